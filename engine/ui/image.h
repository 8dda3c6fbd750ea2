#pragma once
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

/// A sprite, tinted by its colour; a plain rect of its colour when it has no sprite.
class Image final : public Graphic {
    HOP_COMPONENT_OF(Image, Graphic)
public:
    const Sprite* sprite = nullptr;  ///< an asset: the registry or the scene keeps it alive

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const CallArgs& args) HOP_TOOL_OVERRIDE;
};

}  // namespace engine
