#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace hop {

class ColorsManager;
class TilesColorChanger;

/// What the BgChanger writes to the debug log.
namespace theme_log {
inline constexpr engine::LogCode kNoThemeForSong{"theme.song.missing", engine::Severity::Warning};
inline constexpr engine::LogCode kLayerNoSprite{"theme.layer.noSprite", engine::Severity::Warning};
inline constexpr engine::LogCode kBackgroundMissing{"theme.background.missing", engine::Severity::Warning};
inline constexpr engine::LogCode kColourSetMissing{"theme.colours.missing", engine::Severity::Warning};
}  // namespace theme_log

/// Drives a song's look through a run: every 15 seconds one background layer fades out, the
/// next fades in and every tile blends to the step's colour. Time alone drives it.
class BgChanger final : public engine::Component {
    HOP_COMPONENT(BgChanger)
public:
    static constexpr float kStepSeconds = 15;
    /// The theme step reached: 0 after the start, 1 to 3 after each change. Outlives the
    /// scene, so a reload starts from the step the last run reached.
    static inline int imageNo = 0;

    /// The start tile; it carries a TilesColorChanger.
    engine::SceneObject* firstTile = nullptr;
    /// The selected song's colour set, loaded on the first frame.
    ColorsManager* tiles_Colors = nullptr;
    /// The three background layers, each with a SpriteRenderer and a show/hide Tween.
    std::array<engine::SceneObject*, 3> bgGameObjects{};
    /// Every tile that has registered, in registration order; only grows.
    std::vector<TilesColorChanger*> tilesList;

    /// "BG/<song>/bg1" to "bg3": the picture of background layer 0 to 2.
    static std::string BackgroundPath(int song, int layer);
    /// "Colors/<song>": the template carrying the song's ColorsManager.
    static std::string ColorsPath(int song);

    void AddNewTileToList(TilesColorChanger* tileToAdd);
    void SetStart();
    void ChangeFirst();
    void ChangeSecond();
    void ChangeThird();

    /// Colour `index` of the loaded set; colour 0 for a step past the set's last colour.
    engine::Color TileColor(int index) const;
    /// The song whose theme was loaded (the stored song, or 0 when it has no theme).
    int Song() const { return song_; }

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void Start() override;

private:
    int ThemeSong();
    void LoadBackgrounds();
    void LoadColors();
    void PlayLayer(int layer, bool show);
    void ChangeAllTiles(engine::Color color);

    int song_ = 0;
};

}  // namespace hop
