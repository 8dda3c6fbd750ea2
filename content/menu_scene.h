#pragma once
#include "engine/core/world.h"

namespace hop::content {

/// The main menu as authored on a 1080x1920 portrait canvas: the song in focus with its
/// spinning disc, the play control, the genre tabs over the paged song lists, the coin and
/// sound controls, and the loading, quit, settings and privacy panels.
void BuildMenuScene(engine::World& world);

}  // namespace hop::content
