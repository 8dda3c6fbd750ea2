#pragma once
#include <memory>
#include <string>

#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_readback.h"
#include "engine/render/texture.h"

namespace engine {

/// A GL ES 3.0 context without a screen, for tests and tools: a hidden SDL window holds the
/// context, and frames are drawn into a framebuffer of their own size.
class OffscreenGlContext {
public:
    /// Null, with the reason in `error`, where no context can be made (no GL driver, no
    /// video driver at all).
    static std::unique_ptr<OffscreenGlContext> Create(std::string& error);
    ~OffscreenGlContext();
    OffscreenGlContext(const OffscreenGlContext&) = delete;
    OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

    bool MakeCurrent();
    /// Binds a colour and depth target of this size, remade only when the size changes.
    /// False, saying why in `error`, when the driver refuses it.
    bool BindTarget(int width, int height, std::string& error);
    int TargetWidth() const { return width_; }
    int TargetHeight() const { return height_; }

private:
    OffscreenGlContext() = default;
    void ReleaseTarget();

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool videoStarted_ = false;  // SDL's video is counted: each context starts and stops it once
};

}  // namespace engine
