#include "engine/render/gl/offscreen_gl_context.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace engine {

namespace {

// A window is only needed to hold the context; frames go to our own framebuffer.
constexpr int kWindowSize = 16;

/// Starts SDL's video with this driver (null: SDL's own choice); the hint is put back after.
bool TryVideoDriver(const char* driver, std::string& tried) {
    const char* previous = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string saved = previous ? previous : "";
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, previous ? saved.c_str() : nullptr);
    if (ok) return true;
    if (!tried.empty()) tried += "; ";
    tried += driver ? driver : "the default video driver";
    tried += ": ";
    tried += SDL_GetError();
    return false;
}

}  // namespace

std::unique_ptr<OffscreenGlContext> OffscreenGlContext::Create(std::string& error) {
    error.clear();
    // The offscreen driver first: a display, if there is one, is not ours to open.
    std::string tried;
    if (!TryVideoDriver("offscreen", tried) && !TryVideoDriver(nullptr, tried)) {
        error = "no video driver for a GL context (" + tried + ")";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    std::unique_ptr<OffscreenGlContext> ctx(new OffscreenGlContext());
    ctx->videoStarted_ = true;
    // The GL driver stays loaded until the process ends, however many contexts come and go:
    // unloading it leaves its thread-local storage behind in every thread's table, which
    // LeakSanitizer then reads at exit and crashes on; and loading it again costs each
    // context tens of milliseconds.
    static const bool driverKept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverKept;
    ctx->window_ = SDL_CreateWindow("hop offscreen", 0, 0, kWindowSize, kWindowSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!ctx->window_) {
        error = "no window for a GL context: ";
        error += SDL_GetError();
        return nullptr;
    }
    ctx->context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(ctx->window_));
    if (!ctx->context_) {
        error = "no GL ES 3.0 context: ";
        error += SDL_GetError();
        return nullptr;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        error = "the GL context is not GL ES 3 (";
        error += version ? version : "no version";
        error += ")";
        return nullptr;
    }
    return ctx;
}

OffscreenGlContext::~OffscreenGlContext() {
    if (context_) {
        MakeCurrent();
        ReleaseTarget();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenGlContext::MakeCurrent() {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

void OffscreenGlContext::ReleaseTarget() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool OffscreenGlContext::BindTarget(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "a framebuffer of " + std::to_string(width) + "x" + std::to_string(height) + " cannot be drawn";
        return false;
    }
    if (framebuffer_ && width == width_ && height == height_) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }
    ReleaseTarget();
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the driver refused a framebuffer of " + std::to_string(width) + "x" + std::to_string(height);
        ReleaseTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace engine
