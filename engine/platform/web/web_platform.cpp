#include "engine/platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/world.h"
#include "engine/platform/web/local_storage.h"
#include "engine/platform/web/web_services.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/toast.h"

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kSettingsKey = "hop.settings";
// The one platform of the page, for the handlers the page calls by name.
engine::WebPlatform* page = nullptr;

}  // namespace

// clang-format off
// Browsers start sound suspended until a gesture: resume it from inside one. (WebAl is the
// page's OpenAL, engine/platform/web/openal.js.)
EM_JS(int, hop_resume_audio, (), {
    const audio = WebAl.audio;
    if (audio && audio.state !== "running") audio.resume();
    return audio ? 1 : 0;
});

// The phone"s back gesture (and the browser"s back button) would leave the page: an entry
// of our own in the history takes it, and comes back each time, so it reaches the game.
EM_JS(void, hop_trap_back, (), {
    history["pushState"]({ hop: 1 }, "");
    window.addEventListener("popstate", () => {
        history["pushState"]({ hop: 1 }, "");
        Module["_hop_web_back"]();
    });
    window.addEventListener("pagehide", () => Module["_hop_web_hidden"](1));
    // The sound's state for the browser tests, as the page sees it.
    Module["hopAudioStates"] = () => (WebAl.audio ? [WebAl.audio.state] : []);
    Module["hopNote"] = (text) => {
        const n = lengthBytesUTF8(text) + 1, p = _malloc(n);
        stringToUTF8(text, p, n);
        Module["_hop_web_note"](p);
        _free(p);
    };
});
// clang-format on

extern "C" {
EMSCRIPTEN_KEEPALIVE void hop_web_back() {
    if (page) page->Back();
}
EMSCRIPTEN_KEEPALIVE void hop_web_hidden(int hidden) {
    if (page) page->Hidden(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void hop_web_note(const char* text) {
    if (page) page->Note(text);
}
}

namespace engine {

namespace {

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* platform = static_cast<WebPlatform*>(self);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        platform->Touch(type, t.identifier, static_cast<double>(t.targetX), static_cast<double>(t.targetY));
    }
    return EM_TRUE;  // no scrolling, zooming, long-press menu or made-up mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    if (e->button != 0) return EM_FALSE;
    static_cast<WebPlatform*>(self)->Mouse(type, static_cast<double>(e->targetX), static_cast<double>(e->targetY));
    return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    if (e->repeat || std::string_view(e->key) != "Escape") return EM_FALSE;
    static_cast<WebPlatform*>(self)->Back();
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<WebPlatform*>(self)->Hidden(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

namespace {

/// The canvas's size in device pixels, as it is laid out now.
void LaidOutSize(int& width, int& height, double& ratio) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    ratio = emscripten_get_device_pixel_ratio();
    width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
}

/// Gives the canvas that many pixels. Only a change is made: any new size, even the same
/// one, makes the browser throw the drawing buffer away and allocate it anew.
void SizeCanvas(int width, int height) {
    int now[2] = {0, 0};
    emscripten_get_canvas_element_size(kCanvas, &now[0], &now[1]);
    if (now[0] != width || now[1] != height) emscripten_set_canvas_element_size(kCanvas, width, height);
}

}  // namespace

std::unique_ptr<WebPlatform> WebPlatform::Open(std::string& error) {
    std::unique_ptr<WebPlatform> p(new WebPlatform());
    // Sized before its context is made, so the drawing buffer is allocated once.
    int width = 0, height = 0;
    double ratio = 1;
    LaidOutSize(width, height, ratio);
    SizeCanvas(width, height);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "this browser gives no WebGL 2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    p->context_ = static_cast<int>(context);
    if (!p->renderer_.Init()) {
        error = "the renderer could not start: " + p->renderer_.Error();
        return nullptr;
    }
    return p;
}

WebPlatform::~WebPlatform() {
    if (page == this) page = nullptr;
}

std::unique_ptr<SettingsBackend> WebPlatform::MakeSettingsBackend(LogSink log) {
    storageRefused_ = !LocalStorageSettingsBackend::Available();
    if (storageRefused_) {
        if (log) log(platform_log::kStorageRefused, "Settings: this browser keeps nothing for the page; progress lasts this visit only");
        return nullptr;
    }
    return std::make_unique<LocalStorageSettingsBackend>(kSettingsKey, std::move(log));
}

std::unique_ptr<PlatformServices> WebPlatform::MakeServices(World&) {
    return std::make_unique<WebPlatformServices>(
        [this](const Texture& picture) { return renderer_.ReadPixels(picture); });
}

std::unique_ptr<AudioBackend> WebPlatform::MakeAudioBackend(LogSink log) {
    OpenAlBackend::Options sound;
    sound.rendering = ClipRenderer::Mode::Synchronous;  // a page has no threads
    sound.log = std::move(log);
    return OpenAlBackend::Open(sound);
}

void WebPlatform::Listen(World& world) {
    world_ = &world;
    page = this;
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    hop_trap_back();
    // Until a tap lets the page make sound, the player is asked for one.
    Toast::Of(world).Show("Tap to start", 1e9f);
}

double WebPlatform::Now() { return emscripten_get_now() / 1000.0; }

float WebPlatform::FrameX(double cssX) const {
    return static_cast<float>(cssX * pixelRatio_) - static_cast<float>(frame_.x);
}

float WebPlatform::FrameY(double cssY) const {
    return static_cast<float>(cssY * pixelRatio_) - static_cast<float>(frame_.y);
}

void WebPlatform::Touch(int type, long finger, double cssX, double cssY) {
    if (!world_) return;
    Input& input = world_->GetInput();
    const float x = FrameX(cssX), y = FrameY(cssY);
    switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            UnlockAudio();
            pointer_.FingerDown(finger, x, y, input);
            if (onPointer) onPointer(PointerPhase::Down, x, y);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: pointer_.FingerMove(finger, x, y, input); break;
        default:
            pointer_.FingerUp(finger, x, y, input);
            if (onPointer) onPointer(type == EMSCRIPTEN_EVENT_TOUCHEND ? PointerPhase::Up : PointerPhase::Cancelled, x, y);
            break;
    }
}

void WebPlatform::Mouse(int type, double cssX, double cssY) {
    if (!world_) return;
    Input& input = world_->GetInput();
    const float x = FrameX(cssX), y = FrameY(cssY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            UnlockAudio();
            pointer_.MouseDown(x, y, input);
            if (onPointer) onPointer(PointerPhase::Down, x, y);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: pointer_.MouseMove(x, y, input); break;
        default:
            pointer_.MouseUp(x, y, input);
            if (onPointer) onPointer(PointerPhase::Up, x, y);
            break;
    }
}

void WebPlatform::UnlockAudio() {
    // Inside the gesture's own handler, where the browser allows sound to start.
    if (audioUnlocked_ || !world_) return;
    hop_resume_audio();
    audioUnlocked_ = true;
    Toast::Of(*world_).Hide();
}

void WebPlatform::Back() {
    if (world_) world_->GetInput().QueueBack();
}

void WebPlatform::Hidden(bool hidden) {
    if (!world_) return;
    // Leaving the page: keep the progress, stop the sound; coming back: sound as it was.
    if (hidden) {
        pausedBeforeHiding_ = world_->Audio().Paused();
        world_->Audio().SetPaused(true);
        world_->Settings().Save();
        pointer_.LetGo(world_->GetInput());
    } else {
        world_->Audio().SetPaused(pausedBeforeHiding_);
    }
}

void WebPlatform::Note(const char* text) {
    if (world_) Toast::Of(*world_).Show(text, 2.0f);
}

void WebPlatform::Fit(World& world) {
    int width = 0, height = 0;
    double ratio = 1;
    LaidOutSize(width, height, ratio);
    if (width == drawableWidth_ && height == drawableHeight_ && ratio == pixelRatio_) return;
    drawableWidth_ = width;
    drawableHeight_ = height;
    pixelRatio_ = ratio;
    SizeCanvas(width, height);
    frame_ = FitPortraitFrame(width, height);
    world.Screen().width = std::max(1, frame_.width);
    world.Screen().height = std::max(1, frame_.height);
    world.Screen().dpi = static_cast<float>(160.0 * ratio);
}

bool WebPlatform::PumpEvents(World& world) {
    Fit(world);  // a resize or a turn of the phone applies at once
    if (storageRefused_ && !saidStorageRefused_) {
        Toast::Of(world).Show("Progress will not be kept on this device", 5.0f);
        saidStorageRefused_ = true;
    }
    return true;
}

void WebPlatform::Draw(World& world) { renderer_.Render(world, drawableWidth_, drawableHeight_, frame_); }

std::optional<Texture> WebPlatform::CaptureScreen(World& world) { return renderer_.Capture(world); }

std::shared_ptr<const Texture> WebPlatform::CapturePicture(World& world) {
    return renderer_.CapturePicture(world, false);
}

}  // namespace engine
