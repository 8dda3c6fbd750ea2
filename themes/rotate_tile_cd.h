#pragma once
#include "engine/core/component.h"

namespace hop {

/// Spins about its up direction at `speed` degrees per second, whatever the frame rate.
class RotateTileCd final : public engine::Component {
    HOP_COMPONENT(RotateTileCd)
public:
    float speed = 11;

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void Update() override;
};

}  // namespace hop
