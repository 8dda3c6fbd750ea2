#pragma once
#include "engine/core/component.h"

namespace hop {

/// Turns a decoration slowly about its own Z axis, a fixed angle every frame.
class animrotate final : public engine::Component {
    HOP_COMPONENT(animrotate)
public:
    /// Degrees about its own Z axis each frame: clockwise as seen along Z.
    static constexpr float kDegreesPerFrame = -0.7f;

protected:
    void Update() override;
};

}  // namespace hop
