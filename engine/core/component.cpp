/*
 * Switches a component on and off and passes its routines, delayed calls and service lookups to
 * the world that its object belongs to, so the object must be set first.
 */
#include "engine/core/component.h"

#include "engine/core/world.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The world hears only of a change that takes effect now: on an inactive object, before waking
    // or after destruction, just the flag is kept.
    if (destroyed_ || !awoken_ || !object_->ActiveInHierarchy()) return;
    if (enabled) {
        GetWorld().ComponentBecameActive(*this);
    } else {
        GetWorld().ComponentBecameInactive(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) { return GetWorld().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { GetWorld().StopRoutine(handle); }
void Component::StopAllRoutines() { GetWorld().StopRoutinesOf(*this); }
void Component::ScheduleCall(void (Component::*method)(), float delay) { GetWorld().ScheduleCall(*this, method, delay); }
void Component::CancelCall(void (Component::*method)()) { GetWorld().CancelCall(*this, method); }

Random& Component::Rng() const { return GetWorld().Rng(); }
StoredSettings& Component::Settings() const { return GetWorld().Settings(); }
Input& Component::GetInput() const { return GetWorld().GetInput(); }
void Component::Log(LogCode code, std::string_view text) const { GetWorld().Log().Write(code, text); }

}  // namespace engine
