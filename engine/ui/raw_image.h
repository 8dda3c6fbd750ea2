#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

/// A texture the game makes at run time (the screenshot of a death), drawn as it is.
class RawImage final : public Graphic {
    HOP_COMPONENT_OF(RawImage, Graphic)
public:
    /// The part of the texture shown, as fractions of its size, origin at its top left.
    Rect uvRect{0, 0, 1, 1};

    const Texture* GetTexture() const { return texture_.get(); }
    const std::shared_ptr<const Texture>& SharedTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<const Texture> texture);
    /// Takes the image over; an empty one clears the texture.
    void SetTexture(std::optional<Texture> texture);
    /// Bumped by every SetTexture, so a renderer knows when to upload again.
    std::uint32_t TextureVersion() const { return textureVersion_; }

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const CallArgs& args) HOP_TOOL_OVERRIDE;

private:
    std::shared_ptr<const Texture> texture_;
    std::uint32_t textureVersion_ = 0;
};

}  // namespace engine
