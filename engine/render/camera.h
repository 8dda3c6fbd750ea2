#pragma once
#include "engine/core/component.h"

namespace engine {

/// A perspective camera looking along its object's +z. The main camera is the one tagged
/// "MainCamera".
class Camera final : public Component {
    HOP_COMPONENT(Camera)
public:
    float fieldOfView = 60;  ///< vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1};

    /// Screen pixels (origin top left) and a depth in front of the camera to a world point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    /// A world point to screen pixels (origin top left) and its depth in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    float Aspect() const;
    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
