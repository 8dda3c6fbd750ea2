/*
 * Draws the headless game offscreen and adds the commands `shot` and `window`. Without a window
 * set, the target has the world's screen size. With one, the target is the whole window and the
 * game is drawn in a portrait frame inside it. `shot` draws the current state, reads the pixels
 * back and writes them as a PNG.
 */
#include "app/sim_render_commands.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "app/json_writer.h"
#include "app/sim_runner.h"
#include "app/sim_words.h"
#include "engine/core/world.h"
#include "engine/platform/screen_frame.h"
#include "engine/render/image_codec.h"

namespace hop::app {

std::unique_ptr<SimRendering> SimRendering::Create(std::filesystem::path dataFolder, bool settingsOnDisk,
                                                   std::string& error) {
    std::unique_ptr<SimRendering> r(new SimRendering(std::move(dataFolder), settingsOnDisk));
    // The context comes first because the renderer's Init needs one to work with. On failure
    // Create has put the reason in `error`.
    r->context_ = engine::OffscreenGlContext::Create(error);
    if (!r->context_) return nullptr;
    r->renderer_ = std::make_unique<engine::GlRenderer>();
    if (!r->renderer_->Init()) {
        // The renderer's own message is copied out here, because the renderer is destroyed on
        // return.
        error = "the renderer could not start: " + r->renderer_->Error();
        return nullptr;
    }
    return r;
}

std::optional<engine::Texture> SimRendering::CaptureScreen(engine::World& world) { return renderer_->Capture(world); }

SimRendering::~SimRendering() {
    // GL objects go while their context is current.
    if (context_) context_->MakeCurrent();
    renderer_.reset();
}

bool SimRendering::DrawFrame(engine::World& world) {
    const engine::ScreenSize& screen = world.Screen();
    // The size is read on every frame, so a changed screen or window takes effect at the next
    // draw.
    const int width = HasWindow() ? windowWidth_ : screen.width;
    const int height = HasWindow() ? windowHeight_ : screen.height;
    std::string error;
    if (!context_->BindTarget(width, height, error)) {
        // A target that keeps failing for the same reason would log on each frame. Only a message
        // that differs from the last one is written.
        if (error != targetError_) world.Log().Write(sim_log::kRenderTargetFailed, "Render: " + error);
        targetError_ = error;
        return false;
    }
    // After a good frame the same failure counts as new and is logged again.
    targetError_.clear();
    if (HasWindow()) {
        renderer_->Render(world, width, height, engine::FitPortraitFrame(width, height));
    } else {
        renderer_->Render(world, width, height);
    }
    return true;
}

namespace {

void Shot(engine::World& world, SimRendering* rendering, std::string_view rest, std::ostream& out) {
    rest = Trim(rest);
    // The command exists without --render too, so that it can explain what it needs.
    if (!rendering) throw SimError{"shot needs hop sim --render"};
    if (rest.empty()) throw SimError{"shot FILE"};
    // Drawn again from the current state: a scene loaded since the last step shows too.
    if (!rendering->DrawFrame(world)) throw SimError{"shot: the frame could not be drawn"};
    const engine::GlRenderer& r = rendering->Renderer();
    engine::Texture frame;
    // The read must cover the same area DrawFrame has just drawn: the full window, bars included,
    // or the renderer's frame.
    if (rendering->HasWindow()) {
        engine::ReadFramebuffer(rendering->WindowWidth(), rendering->WindowHeight(), frame);
    } else {
        engine::ReadFramebuffer(r.FrameWidth(), r.FrameHeight(), frame);
    }
    const std::filesystem::path file{std::string(rest)};
    if (!engine::WritePngAtomically(frame, file, world.Log().Sink())) {
        throw SimError{"shot: could not write " + file.string()};
    }
    const engine::RenderStats& s = r.Stats();
    JsonWriter json;
    json.BeginObject()
        .String("shot", file.string())
        .Int("width", frame.width)
        .Int("height", frame.height)
        .Int("drawCalls", s.drawCalls)
        .Int("triangles", s.triangles)
        .Int("instances", s.instances)
        .EndObject();
    out << json.Text() << '\n' << std::flush;
}

void Window(engine::World& world, SimRendering* rendering, std::string_view rest) {
    int width = 0, height = 0;
    // sscanf needs text that ends in a null character, which a string_view does not promise.
    const std::string words(rest);
    if (std::sscanf(words.c_str(), "%d %d", &width, &height) != 2 || width < 1 || height < 1 || width > 8192 ||
        height > 8192) {
        throw SimError{"window W H (1 to 8192 pixels each)"};
    }
    // The world's screen becomes the frame, not the window, so the game lays itself out for the
    // part it is shown in.
    const engine::PixelRect frame = engine::FitPortraitFrame(width, height);
    world.Screen().width = frame.width;
    world.Screen().height = frame.height;
    // Without rendering there is no target to resize, but the world's screen has changed all the
    // same.
    if (rendering) rendering->SetWindow(width, height);
}

}  // namespace

// `rendering` may be null and is not owned. The commands keep the pointer, so it must stay valid
// for as long as they can run.
void InstallRenderCommands(SimRunner& runner, SimRendering* rendering) {
    engine::World& world = runner.GetWorld();
    runner.AddCommand(
        {"shot", "shot FILE",
         "answers {\"shot\",\"width\",\"height\",\"drawCalls\",\"triangles\",\"instances\"} after "
         "writing the current frame, drawn, to FILE as a PNG (needs --render)",
         [&world, rendering](std::string_view rest, std::ostream& out) { Shot(world, rendering, rest, out); }});
    runner.AddCommand({"window", "window W H",
                       "the game as a window of W x H pixels holds it: the screen becomes the portrait frame that fits",
                       [&world, rendering](std::string_view rest, std::ostream&) { Window(world, rendering, rest); }});
}

}  // namespace hop::app
