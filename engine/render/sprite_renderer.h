#pragma once
#include "engine/core/component.h"
#include "engine/ui/sprite.h"

namespace engine {

/// A sprite drawn in the world on the object's x-y plane (the background layers): `size`
/// world units wide and high, centred on the object, tinted by `color`. Lower
/// `sortingOrder` draws first; sprites draw behind the meshes of the same camera.
class SpriteRenderer final : public Component {
    HOP_COMPONENT(SpriteRenderer)
public:
    const Sprite* sprite = nullptr;  ///< an asset: the registry or the scene keeps it alive
    Color color = Color::White();
    Vec2 size{1, 1};
    int sortingOrder = 0;

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
