#pragma once
#include "engine/core/world.h"

namespace hop::content {

/// What building the run screens writes to the debug log.
namespace content_log {
inline constexpr engine::LogCode kRunScreenNoImage{"content.runScreens.noImage", engine::Severity::Warning};
}  // namespace content_log

/// The screens over a run, as the editor would lay them out on a portrait canvas: the start
/// control and hint, the score display, the revive offer, the game-over screen and the
/// settings and services buttons, all bound to the run screens' operations. The UI system
/// is made here too, so build this before anything else that reads the pointer.
void BuildRunScreens(engine::World& world);

}  // namespace hop::content
