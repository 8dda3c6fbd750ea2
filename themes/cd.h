#pragma once
#include "engine/core/component.h"

namespace hop {

/// Turns a song's disc while the song is being previewed, a fixed angle every frame.
class cd final : public engine::Component {
    HOP_COMPONENT(cd)
public:
    /// Degrees about its own Z axis each frame: clockwise as seen along Z.
    static constexpr float kDegreesPerFrame = -1.5f;

protected:
    void Update() override;
};

}  // namespace hop
