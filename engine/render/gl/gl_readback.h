#pragma once
#include "engine/render/gl/gl_api.h"
#include "engine/render/texture.h"

namespace engine {

/// Reads the bound framebuffer's `width` x `height` pixels into `out`, rows from the top
/// down and opaque (a screen has no transparency). Reuses `out`'s memory.
void ReadFramebuffer(int width, int height, Texture& out);
/// The same for the part whose bottom-left corner is at `x`, `y` (GL's window coordinates).
/// A framebuffer whose rows already run from the top (a texture a picture was copied into
/// upright) is read with `upright`, as it lies.
void ReadFramebuffer(int x, int y, int width, int height, Texture& out, bool upright = false);

}  // namespace engine
