#pragma once
#include "engine/core/world.h"

namespace hop::content {

/// The character scene as authored: the persistent managers, a camera over the carousel
/// with the selected song's backdrop, the carousel of the roster and its controls on a
/// 1080x1920 portrait canvas.
void BuildCharacterScene(engine::World& world);

}  // namespace hop::content
