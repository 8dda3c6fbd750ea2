#pragma once
#include <vector>

#include "engine/core/world.h"
#include "run/moving_platform_config.h"

namespace hop::content {

/// The game scene as authored: managers, camera, the start tile, the recycler and the
/// track's templates and difficulty bands.
void BuildGameScene(engine::World& world);

engine::Template TileTemplate();
engine::Template CoinTemplate();
engine::Template ObstacleTemplate();
engine::Template FadingGroundTemplate();
engine::Template TextMeshTemplate();
/// The difficulty bands, covering every score a run can reach.
std::vector<MovingPlatformConfig> DifficultyBands();

/// Builds one tile (also the scene's start tile) at the root, active.
engine::SceneObject* BuildTile(engine::World& world, const char* name);

}  // namespace hop::content
