/*
 * Walks an object between four waypoints, one step per frame. Heading() turns the flags into a
 * waypoint number, Waypoint() maps that to an object, and Update() moves towards it; on arrival a
 * random pick from kNext goes to HeadFor(), which rewrites the flags for the next frame. Start()
 * clears them, which makes waypoint 1 the first goal.
 */
#include "themes/animmoves.h"

#include "engine/core/random.h"
#include "themes/decoration_motion.h"

namespace hop {

namespace {
constexpr float kReachedDistance = 5;
// Reached waypoint -> {first choice, second choice}.
constexpr int kNext[5][2] = {{0, 0}, {2, 3}, {1, 3}, {2, 4}, {2, 3}};
}  // namespace

void animmoves::Start() { T1 = T2 = T3 = T4 = false; }

int animmoves::Heading() const {
    if (!T1) return 1;
    if (T2) return 2;
    if (T3) return 3;
    if (T4) return 4;
    return 1;  // T1 alone is no state of the walk; treat it as the start
}

engine::SceneObject* animmoves::Waypoint(int number) const {
    switch (number) {
        case 1: return target1;
        case 2: return target2;
        case 3: return target3;
        default: return target4;
    }
}

void animmoves::HeadFor(int number) {
    T1 = number != 1;
    T2 = number == 2;
    T3 = number == 3;
    T4 = number == 4;
}

void animmoves::Update() {
    const int heading = Heading();
    engine::SceneObject* waypoint = Waypoint(heading);
    // Update() picks a new heading only on arrival, so while this waypoint is unset the object
    // stays put.
    if (!waypoint) return;
    engine::Transform& self = GetTransform();
    const engine::Vec3 goal = DecorationPosition(waypoint->GetTransform());
    const engine::Vec3 now = MoveTowards(DecorationPosition(self), goal, movementSpeed * DeltaTime());
    SetDecorationPosition(self, now);
    // The draw must be 1 or 2, since less 1 it picks a column: at waypoint 2, row {1, 3}, a draw
    // of 2 gives 3.
    if (engine::Distance(now, goal) < kReachedDistance) HeadFor(kNext[heading][Rng().Range(1, 3) - 1]);
}

void animmoves::Inspect(engine::FieldWriter& w) const {
    w.Field("target1", target1);
    w.Field("target2", target2);
    w.Field("target3", target3);
    w.Field("target4", target4);
    w.Field("movementSpeed", movementSpeed);
    w.Field("T1", T1);
    w.Field("T2", T2);
    w.Field("T3", T3);
    w.Field("T4", T4);
    w.Field("heading", Heading());
}

}  // namespace hop
