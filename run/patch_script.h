#pragma once
#include "engine/core/world.h"

namespace hop {

/// Streams the surroundings: when the ball passes this volume, a copy of the environment
/// piece is put at `InstPoint`.
class PatchScript final : public engine::Component {
    HOP_COMPONENT(PatchScript)
public:
    engine::SceneObject* InstPoint = nullptr;
    engine::Template Env_Patch;

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace hop
