#pragma once
#include "engine/core/world.h"

namespace hop::content {

/// Build indices and names of the four scenes.
enum SceneIndex { kStartupScene = 0, kMenuScene = 1, kGameScene = 2, kCharacterScene = 3 };

/// Fills the world's scene table and resource registry with the game's content.
void Install(engine::World& world);

}  // namespace hop::content
