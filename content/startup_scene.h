#pragma once
#include "engine/core/world.h"

namespace hop::content {

/// The start-up scene (build index 0): creates the managers that outlive every scene, asks for
/// the frame rate, and shows the game's title with a bar that fills over the wait before the
/// main menu comes.
void BuildStartupScene(engine::World& world);

}  // namespace hop::content
