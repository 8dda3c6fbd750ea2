/*
 * Hops an object towards its target on a timer instead of every frame. Start() records the start
 * as an offset from the target and books MoveArrow(), which books itself again after each run, so
 * delayTime applies once and timeGap from then on.
 */
#include "themes/arrow_movement.h"

#include "themes/decoration_motion.h"

namespace hop {

void ArrowMovement::Start() {
    arrow = &GetTransform();
    startPos = DecorationPosition(*arrow);
    if (target) startFromTarget_ = startPos - DecorationPosition(*target);
    Invoke(&ArrowMovement::MoveArrow, delayTime);
}

void ArrowMovement::MoveArrow() {
    if (arrow && target) {
        const engine::Vec3 goal = DecorationPosition(*target);
        startPos = goal + startFromTarget_;
        // The step is scaled by DeltaTime(), not timeGap: at speed 300 and a delta of 0.02, a hop
        // covers at most 6 units.
        const engine::Vec3 next = MoveTowards(DecorationPosition(*arrow), goal, movementSpeed * DeltaTime());
        SetDecorationPosition(*arrow, engine::Distance(next, goal) < 1 ? startPos : next);
    }
    // Booked outside the check, so the timer keeps running while arrow or target is unset.
    Invoke(&ArrowMovement::MoveArrow, timeGap);
}

void ArrowMovement::Inspect(engine::FieldWriter& w) const {
    w.Field("target", target);
    w.Field("movementSpeed", movementSpeed);
    w.Field("delayTime", delayTime);
    w.Field("timeGap", timeGap);
    w.Field("arrow", arrow);
    w.Field("startPos", startPos);
    if (arrow) w.Field("position", DecorationPosition(*arrow));
}

bool ArrowMovement::Call(std::string_view method, const engine::CallArgs& args) {
    static constexpr engine::NamedOperation<ArrowMovement> kOperations[] = {{"MoveArrow", &ArrowMovement::MoveArrow}};
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace hop
