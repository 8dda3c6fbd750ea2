#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/storage/resources.h"
#include "engine/ui/sprite.h"

namespace hop::content::art {

/// What the generated art writes to the debug log.
namespace art_log {
inline constexpr engine::LogCode kAssetFailed{"art.asset.failed", engine::Severity::Error};
}  // namespace art_log

// Where the generated art lives in the registry.
inline constexpr std::string_view kRegularFont = "Fonts/Regular";
inline constexpr std::string_view kBoldFont = "Fonts/Bold";
inline constexpr std::string_view kUiAtlas = "Atlases/UI";
inline constexpr std::string_view kDiscAtlas = "Atlases/Discs";
/// The start-up scene's one disc on its own, so the first frame need not paint the library's.
inline constexpr std::string_view kSplashDiscAtlas = "Atlases/SplashDisc";
inline constexpr std::string_view kSplashDisc = "Discs/Splash";
/// Material colours the templates author for meshes painted in colour: the meshes' vertex
/// colours are relative to them, so the two must agree.
inline constexpr engine::Color kCoinMaterial{1.0f, 0.82f, 0.2f, 1};
inline constexpr engine::Color kAlternativeBallMaterial{0.1f, 0.9f, 0.8f, 1};
/// The em size the fonts are baked at.
inline constexpr float kFontPixelSize = 64;

/// "Meshes/" + name, for the game's own meshes and "Characters/<name>".
std::string MeshPath(std::string_view name);
std::string CharacterMeshPath(std::string_view characterName);
/// "UI/" + name.
std::string UiSpritePath(std::string_view name);
/// "Discs/" + the song number.
std::string DiscPath(int songNumber);

/// The names of the game's meshes under "Meshes/" (the characters' come from the roster).
std::span<const std::string_view> GameMeshNames();

/// The game's typeface (DejaVu Sans), regular or bold, baked at kFontPixelSize.
std::unique_ptr<engine::Font> BakeGameFont(bool bold, const engine::LogSink& log);

/// Registers every generated mesh, sprite, disc and font under its path. Nothing is made
/// until it is first loaded; sprites of one atlas share its texture, painted once.
/// `log` hears of art that could not be made.
void RegisterArt(engine::Resources& res, engine::LogSink log);

/// The registered mesh, or null. A path the registry knows but cannot make is logged; an
/// unknown one (content not installed, as in tests of parts alone) is not.
engine::Mesh* LoadMesh(engine::World& world, std::string_view name);
/// The registered model of a roster character, or null, logged like LoadMesh.
engine::Mesh* LoadCharacterMesh(engine::World& world, std::string_view characterName);
/// The registered UI sprite, or null, logged like LoadMesh.
const engine::Sprite* LoadUiSprite(engine::World& world, std::string_view name);

}  // namespace hop::content::art
