#pragma once
#include "engine/core/component.h"

namespace hop {

/// Starts the run on the game scene's first frame.
class Startgame final : public engine::Component {
    HOP_COMPONENT(Startgame)
protected:
    void Start() override;
};

}  // namespace hop
