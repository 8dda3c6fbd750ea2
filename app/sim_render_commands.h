#pragma once
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_gl_context.h"

namespace engine {
class World;
}

namespace hop::app {

class SimRunner;

/// What the offscreen drawing writes to the debug log.
namespace sim_log {
inline constexpr engine::LogCode kRenderTargetFailed{"sim.render.targetFailed", engine::Severity::Error};
}  // namespace sim_log

/// `hop sim --render`: the headless platform with every frame drawn offscreen at the world's
/// screen size, and the screen capture reading back the frame as drawn.
class SimRendering final : public engine::HeadlessPlatform {
public:
    /// Null, saying why in `error`, when there is no GL context to draw with.
    static std::unique_ptr<SimRendering> Create(std::filesystem::path dataFolder, bool settingsOnDisk,
                                                std::string& error);
    ~SimRendering() override;

    void Draw(engine::World& world) override { DrawFrame(world); }
    std::optional<engine::Texture> CaptureScreen(engine::World& world) override;
    /// Draws the world's current state; false (and logs) when the frame cannot be drawn.
    bool DrawFrame(engine::World& world);
    const engine::GlRenderer& Renderer() const { return *renderer_; }
    /// From now on frames are drawn into a window of this many pixels, the world's screen
    /// being the game's frame inside it.
    void SetWindow(int width, int height) { windowWidth_ = width, windowHeight_ = height; }
    bool HasWindow() const { return windowWidth_ > 0; }
    int WindowWidth() const { return windowWidth_; }
    int WindowHeight() const { return windowHeight_; }

private:
    using HeadlessPlatform::HeadlessPlatform;
    int windowWidth_ = 0, windowHeight_ = 0;  // 0: the world's screen is the whole target
    std::unique_ptr<engine::OffscreenGlContext> context_;
    std::unique_ptr<engine::GlRenderer> renderer_;
    std::string targetError_;  // the last target failure logged, so it is logged once
};

/// Adds `shot FILE`: draws the current state and writes it to FILE as a PNG, answering
/// {"shot","width","height","drawCalls","triangles","instances"}. Without `rendering`
/// (no --render) it answers an error. And `window W H`: the game as a window of that shape
/// would hold it (the world's screen becomes the portrait frame that fits; `shot` then
/// writes the whole window, bars included).
void InstallRenderCommands(SimRunner& runner, SimRendering* rendering);

}  // namespace hop::app
