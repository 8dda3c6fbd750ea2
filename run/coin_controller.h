#pragma once
#include "engine/core/component.h"

namespace hop {

/// A coin lying on a tile: it spins, and the ball takes it.
class CoinController final : public engine::Component {
    HOP_COMPONENT(CoinController)
public:
    /// Degrees per second about the coin's own up axis.
    static constexpr float kSpinSpeed = 200;

protected:
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace hop
