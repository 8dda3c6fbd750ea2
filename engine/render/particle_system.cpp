#include "engine/render/particle_system.h"

#include "engine/core/world.h"

namespace engine {

void ParticleSystem::Play() {
    playedAt_ = GetWorld().Time().time;
    seed_ = GetWorld().Rng().NextU32();
}

void ParticleSystem::Stop() { playedAt_ = -1; }

bool ParticleSystem::IsPlaying() const {
    return playedAt_ >= 0 && Object().ActiveInHierarchy() && Age() < main.duration + main.startLifetime;
}

float ParticleSystem::Age() const {
    return playedAt_ < 0 ? 0.0f : static_cast<float>(GetWorld().Time().time - playedAt_);
}

void ParticleSystem::Inspect(FieldWriter& w) const {
    w.Field("startLifetime", main.startLifetime);
    w.Field("duration", main.duration);
    w.Field("isPlaying", IsPlaying());
}

}  // namespace engine
