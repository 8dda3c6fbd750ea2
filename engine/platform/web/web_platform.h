#pragma once
#include <memory>
#include <string>

#include "engine/platform/platform.h"
#include "engine/platform/screen_frame.h"
#include "engine/platform/touch_pointer.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine {

/// A phone's browser: the page's canvas filled in portrait at the device's pixel ratio (bars
/// beside the game on a wide screen), WebGL 2, the first finger as the pointer (the mouse
/// on a desktop browser), Escape and the phone's back gesture as the back key, sound
/// through the browser's OpenAL once the first tap unlocks it, the settings in
/// localStorage, the frame the browser's own.
class WebPlatform final : public Platform {
public:
    /// The canvas's WebGL 2 context and its renderer; null, saying why in `error`.
    static std::unique_ptr<WebPlatform> Open(std::string& error);
    ~WebPlatform() override;

    std::unique_ptr<SettingsBackend> MakeSettingsBackend(LogSink log) override;
    std::filesystem::path DataFolder() override { return "/hop"; }
    std::unique_ptr<PlatformServices> MakeServices(World& world) override;
    std::unique_ptr<AudioBackend> MakeAudioBackend(LogSink log) override;

    double Now() override;
    bool PumpEvents(World& world) override;
    void Draw(World& world) override;
    void Present() override {}
    std::optional<Texture> CaptureScreen(World& world) override;
    /// Kept on the GPU: a phone's death frame neither reads the screen back nor turns and
    /// uploads it again; a share reads it back.
    std::shared_ptr<const Texture> CapturePicture(World& world) override;

    enum class PointerPhase { Down, Up, Cancelled };
    /// Called from within the page's own pointer handlers, where the browser lets a tap open
    /// what only a tap may (a file chooser): where in the frame, in its pixels.
    void (*onPointer)(PointerPhase phase, float x, float y) = nullptr;

    /// Starts taking the page's events for `world`; once, after InstallPlatform.
    void Listen(World& world);
    /// Where the game's frame lies in the canvas, in its pixels, and CSS pixels to them.
    const PixelRect& Frame() const { return frame_; }
    double PixelRatio() const { return pixelRatio_; }

    // Called from the page's event handlers.
    void Touch(int eventType, long finger, double cssX, double cssY);
    void Mouse(int eventType, double cssX, double cssY);
    void Back();
    void Hidden(bool hidden);
    void Note(const char* text);

private:
    WebPlatform() = default;
    void Fit(World& world);
    void UnlockAudio();
    float FrameX(double cssX) const;
    float FrameY(double cssY) const;

    GlRenderer renderer_;
    TouchPointer pointer_;
    World* world_ = nullptr;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    int drawableWidth_ = 0, drawableHeight_ = 0;
    double pixelRatio_ = 1;
    PixelRect frame_;
    bool storageRefused_ = false;
    bool saidStorageRefused_ = false;
    bool audioUnlocked_ = false;
    bool pausedBeforeHiding_ = false;
};

}  // namespace engine
