#pragma once

#include "engine/ui/rect.h"

namespace engine {
class Camera;
class Resources;
class SceneObject;
class World;
}  // namespace engine

namespace hop::content {

/// Registers every song's look: "BG/<song>/bg1" to "bg3" (pictures painted on first draw)
/// and "Colors/<song>" (a template carrying its ColorsManager), plus the tile top "Tiles/Top".
void RegisterThemes(engine::Resources& resources);
/// Registers song `song`'s look as that of built-in song `look` (a song of the player's own
/// wears one of ours).
void RegisterSongTheme(engine::Resources& resources, int song, int look);

/// The size of a background picture `distance` in front of `camera` that covers its whole
/// view: the picture keeps its shape and is cropped on the long side.
engine::Vec2 FillViewSize(const engine::Camera* camera, float distance);

/// The game scene's theme driver "BgChanger" and its three background layers, which ride
/// with `camera` far behind the track and fill its view; `firstTile` is the start tile.
void BuildThemes(engine::World& world, engine::SceneObject& camera, engine::SceneObject* firstTile);

/// The coloured top face of a tile, under `holder`; `base` is the tile's 3D body, whose
/// tints follow the top's colour.
void AddTileTop(engine::World& world, engine::SceneObject& holder, engine::SceneObject& base);

}  // namespace hop::content
