#pragma once
#include "engine/core/world.h"

namespace hop {

/// Removes whatever enters its volume: old environment pieces behind the ball.
class utilityScript final : public engine::Component {
    HOP_COMPONENT(utilityScript)
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace hop
