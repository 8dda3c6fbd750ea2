#pragma once
#include <memory>
#include <string>

#include "engine/core/log.h"

struct SDL_Window;

namespace engine {

/// What the window asks for.
struct WindowOptions {
    std::string title = "hop";
    int width = 540;   ///< in screen coordinates; portrait like a phone
    int height = 960;
    bool hidden = false;
};

/// The desktop window with its OpenGL ES 3.0 context, current on the calling thread. SDL's
/// video subsystem lives as long as the window.
class SdlWindow {
public:
    /// Null, with the reason in `error`, when SDL or the GL context cannot start.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// The video driver SDL chose ("x11", "wayland", "offscreen" ...).
    const std::string& Driver() const { return driver_; }
    /// SDL's offscreen driver draws into memory only: nobody would see the window.
    bool Invisible() const { return driver_ == "offscreen" || driver_ == "dummy"; }

    /// The drawable's size in pixels (larger than the window's on a high-density display).
    void DrawableSize(int& width, int& height) const;
    /// The window's size in screen coordinates, where mouse positions are reported.
    void WindowSize(int& width, int& height) const;
    /// Turns waiting for the display's refresh on or off; false if the driver refuses.
    bool SetVSync(bool on);
    void Swap();
    SDL_Window* Handle() const { return window_; }

private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::string driver_;
};

}  // namespace engine
