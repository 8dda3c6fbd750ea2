#pragma once
#include "engine/core/component.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"

namespace hop {

/// The floating "+N" of a centre landing: it rises and fades, then returns to its pool.
class TextMeshController final : public engine::Component {
    HOP_COMPONENT(TextMeshController)
public:
    /// How far the text rises, whatever its speed.
    static constexpr float kRise = 5;

    engine::TextMesh* textMesh = nullptr;
    engine::MeshRenderer* render = nullptr;

    void SetScoreAndMoveUp(int bonusScore, float movingUpSpeed);
    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;

private:
    engine::Routine MovingUp(float speed);
};

}  // namespace hop
