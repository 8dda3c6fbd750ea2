#pragma once
#include "engine/core/component.h"

namespace hop {

/// Turns a backdrop ring very slowly about its own Z axis, a fixed angle every frame.
class script final : public engine::Component {
    HOP_COMPONENT(script)
public:
    /// Degrees about its own Z axis each frame: clockwise as seen along Z.
    static constexpr float kDegreesPerFrame = -0.5f;

protected:
    void Update() override;
};

}  // namespace hop
