/*
 * Maps points between screen pixels and world space through a perspective set by the camera's
 * transform, field of view and the world's screen size. The two conversions undo each other for
 * points off the camera's own plane. While enabled, the camera is registered with its world.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/world.h"

namespace engine {

float Camera::Aspect() const {
    const ScreenSize& s = GetWorld().Screen();
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const ScreenSize& s = GetWorld().Screen();
    float halfH = std::tan(fieldOfView * kDegToRad * 0.5f);
    float halfW = halfH * Aspect();
    // Normalised device coordinates: x right, y up, both in [-1, 1].
    float ndcX = s.width > 0 ? 2.0f * screen.x / static_cast<float>(s.width) - 1.0f : 0.0f;
    float ndcY = s.height > 0 ? 1.0f - 2.0f * screen.y / static_cast<float>(s.height) : 0.0f;
    // Depth is measured along the view axis, not along the ray. At 60 degrees halfH is about
    // 0.577, so depth 10 puts the top edge 5.77 units up.
    Vec3 local{ndcX * halfW * screen.z, ndcY * halfH * screen.z, screen.z};
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const ScreenSize& s = GetWorld().Screen();
    const Transform& t = GetTransform();
    Vec3 local = t.Rotation().Inverse() * (world - t.Position());
    float halfH = std::tan(fieldOfView * kDegToRad * 0.5f);
    float halfW = halfH * Aspect();
    // Avoids dividing by zero in the camera's plane. Points behind keep a negative z, and their x
    // and y come out mirrored, so z must be checked first.
    if (std::fabs(local.z) < 1e-6f) return {0, 0, local.z};
    float ndcX = local.x / (local.z * halfW);
    float ndcY = local.y / (local.z * halfH);
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(s.width), (1.0f - ndcY) * 0.5f * static_cast<float>(s.height),
            local.z};
}

void Camera::OnEnable() { GetWorld().RegisterCamera(this); }
void Camera::OnDisable() { GetWorld().UnregisterCamera(this); }

void Camera::Inspect(FieldWriter& w) const {
    w.Field("fieldOfView", fieldOfView);
    w.Field("nearClip", nearClip);
    w.Field("farClip", farClip);
    w.Field("backgroundColor", backgroundColor);
}

}  // namespace engine
