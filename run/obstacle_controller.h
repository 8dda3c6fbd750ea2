#pragma once
#include "engine/core/component.h"

namespace hop {

/// An obstacle on a tile. The ball dies on it; the recycler clears it away.
class ObstacleController final : public engine::Component {
    HOP_COMPONENT(ObstacleController)
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace hop
