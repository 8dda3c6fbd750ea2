#pragma once
#include "engine/core/component.h"

namespace engine {
class SpriteRenderer;
class MeshRenderer;
}  // namespace engine

namespace hop {

class BgChanger;

/// What a tile's colour changer writes to the debug log.
namespace theme_log {
inline constexpr engine::LogCode kTileNoSprite{"theme.tile.noSprite", engine::Severity::Warning};
inline constexpr engine::LogCode kTileNoBgChanger{"theme.tile.noBgChanger", engine::Severity::Warning};
inline constexpr engine::LogCode kTileNoColours{"theme.tile.noColours", engine::Severity::Warning};
}  // namespace theme_log

/// On a tile's top sprite: blends the sprite (and the tint of the tile's 3D base) to the
/// theme's colour over 2.3 seconds whenever the background changes.
class TilesColorChanger final : public engine::Component {
    HOP_COMPONENT(TilesColorChanger)
public:
    static constexpr float kBlendTime = 2.3f;
    static constexpr const char* kTint1 = "_TintRGBA_Color_1";
    static constexpr const char* kTint2 = "_TintRGBA_Color_2";
    /// The alpha the base's tints carry during and after a blend.
    static constexpr float kBaseAlpha = 0.4f;

    /// Seconds left in the current blend.
    float timeLeft = kBlendTime;
    engine::Color targetColor;
    /// True while idle.
    bool setColorBool = true;
    /// The tile's 3D base, whose material carries the two tints; optional.
    engine::SceneObject* basement3d = nullptr;

    /// Starts a blend to `colorToChange`, from the sprite's current colour.
    void ChangeTileColor(engine::Color colorToChange);
    /// A blend to colour 0 of the theme's set.
    void CheckBgColor();

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    BgChanger* FindBgChanger();
    void SetTints(engine::Color tint);

    BgChanger* changer_ = nullptr;
    engine::SpriteRenderer* sprite_ = nullptr;
    bool registered_ = false;  // with the scene's BgChanger
    engine::MeshRenderer* base_ = nullptr;
};

}  // namespace hop
