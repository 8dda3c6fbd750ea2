#pragma once
#include "engine/core/component.h"

namespace hop {

/// Asks for the scene's frame rate on its first frame.
class FPSController final : public engine::Component {
    HOP_COMPONENT(FPSController)
public:
    int targetFps = 60;

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void Start() override;
};

}  // namespace hop
