#pragma once
#include <memory>
#include <string>

#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_gl_context.h"

namespace engine {
class World;
}

namespace hop::app {

class SimRunner;

/// `hop sim --render`: every frame drawn offscreen at the world's screen size, and the
/// world's screen capture reading back the frame as drawn.
class SimRendering {
public:
    /// Null, saying why in `error`, when there is no GL context to draw with.
    static std::unique_ptr<SimRendering> Create(engine::World& world, std::string& error);
    ~SimRendering();

    /// Draws the world's current state; false (and logs) when the frame cannot be drawn.
    bool Draw(engine::World& world);
    const engine::GlRenderer& Renderer() const { return *renderer_; }

private:
    SimRendering() = default;
    std::unique_ptr<engine::OffscreenGlContext> context_;
    std::unique_ptr<engine::GlRenderer> renderer_;
    std::string targetError_;  // the last target failure logged, so it is logged once
};

/// Adds `shot FILE`: draws the current state and writes it to FILE as a PNG, answering
/// {"shot","width","height","drawCalls","triangles","instances"}. Without `rendering`
/// (no --render) it answers an error.
void InstallRenderCommands(SimRunner& runner, SimRendering* rendering);

}  // namespace hop::app
