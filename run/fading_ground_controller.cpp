/*
 * Scales the copy's x and z by a factor while its height goes to zero, then unhooks it and
 * switches it off.
 */
#include "run/fading_ground_controller.h"

namespace hop {

using engine::Vec3;

void FadingGroundController::FadingGround(float scaleFactor, float fadingTime) {
    if (!render) render = Object().GetComponent<engine::MeshRenderer>();
    // A reused copy is still flat from its last fade, and Fading takes its start scale from here.
    GetTransform().SetLocalScale(Vec3::One());
    StartRoutine(Fading(scaleFactor, fadingTime));
}

engine::Routine FadingGroundController::Fading(float scaleFactor, float fadingTime) {
    engine::Transform& tr = GetTransform();
    const Vec3 startScale = tr.LocalScale();
    const Vec3 endScale{startScale.x * scaleFactor, 0, startScale.z * scaleFactor};
    float t = 0;
    while (t < fadingTime) {
        t += DeltaTime();
        tr.SetLocalScale(engine::Lerp(startScale, endScale, t / fadingTime));
        co_await engine::NextFrame{};
    }
    // Off the tile first, so the free copy no longer moves with it.
    tr.SetParent(nullptr, true);
    Object().SetActive(false);
}

void FadingGroundController::Inspect(engine::FieldWriter& w) const {
    w.Field("render", static_cast<const engine::Component*>(render));
}

}  // namespace hop
