#pragma once
#include "engine/core/component.h"
#include "engine/render/mesh_renderer.h"

namespace hop {

/// The copy of a tile's surface a landing leaves behind: it spreads flat and vanishes,
/// then returns to its pool.
class FadingGroundController final : public engine::Component {
    HOP_COMPONENT(FadingGroundController)
public:
    engine::MeshRenderer* render = nullptr;

    void FadingGround(float scaleFactor, float fadingTime);
    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;

private:
    engine::Routine Fading(float scaleFactor, float fadingTime);
};

}  // namespace hop
