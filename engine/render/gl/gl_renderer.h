#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_mesh_pool.h"
#include "engine/render/gl/gl_mesh_shading.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_quad_batch.h"
#include "engine/render/gl/gl_texture_cache.h"
#include "engine/render/gl/render_stats.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/platform/screen_frame.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Camera;
class Canvas;
class Font;
class Mesh;
class SpriteRenderer;
class TextMesh;
class World;
class Sprite;

/// Draws a world into the current GL ES 3 context: the main camera's clear colour, the
/// background sprites, the opaque meshes lit in one call from a pool that keeps their
/// vertices on the GPU, the world's sprites, the see-through meshes back to front, the
/// particles, then the floating texts and the UI canvases on top. Everything is gathered into
/// buffers kept from frame to frame, so steady play allocates nothing and creates no GL objects.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Builds the shaders and buffers in the current context; false, with `Error()` set, when
    /// the driver refuses them.
    bool Init();
    const std::string& Error() const { return error_; }
    /// Draws one frame into the bound framebuffer, over `width` x `height` drawable pixels.
    /// The world's screen size lays out the frame; the viewport stretches it to the drawable.
    void Render(World& world, int width, int height);
    /// The same into `frame`, a part of the drawable; the rest shows the world's bar colour.
    void Render(World& world, int drawableWidth, int drawableHeight, PixelRect frame);

    /// The world's frame as this renderer last drew it, without the bars: the platform's
    /// screen capture. Nullopt, with a log line, when this frame of the world was not drawn.
    std::optional<Texture> Capture(World& world);
    /// The same frame copied into a texture on the GPU, which draws it from there (a
    /// RawImage showing it costs no upload). Its pixels are read back too when `withPixels`;
    /// otherwise it holds only its size until ReadPixels. Null, with a log line, when this
    /// frame was not drawn.
    std::shared_ptr<const Texture> CapturePicture(World& world, bool withPixels);
    /// The pixels of a picture CapturePicture kept on the GPU: read back now, a stall of
    /// the GL worth taking only when they are needed (a share). Null for a texture this
    /// renderer does not hold.
    std::shared_ptr<const Texture> ReadPixels(const Texture& picture);

    const RenderStats& Stats() const { return stats_; }
    /// Bytes of the textures waiting to be sent ahead (RenderRegistry::SendAhead) that a
    /// frame sends after drawing: a few rows of an atlas, well under a millisecond.
    std::size_t aheadBytesPerFrame = 512 * 1024;
    /// The world frame last drawn (-1 before the first), and the size of the game's frame
    /// it was drawn at.
    std::int64_t RenderedFrame() const { return renderedFrame_; }
    int FrameWidth() const { return frame_.width; }
    int FrameHeight() const { return frame_.height; }

private:
    struct SpriteItem {
        const SpriteRenderer* renderer;
        int order;
        std::size_t sceneIndex;  // ties keep scene order
    };
    struct TextItem {
        const TextMesh* text;
        Color color;
    };
    struct CanvasItem {
        const Canvas* canvas;
        std::size_t sceneIndex;
    };

    /// Sends the next rows of the textures waiting to go ahead of their first draw.
    void SendAhead(World& world);
    /// Whether this frame of the world was drawn and can be captured; logs why not.
    bool CanCapture(World& world) const;
    /// Reads what the world's registry holds into this frame's lists.
    void Gather(World& world);
    using SpriteList = std::vector<SpriteItem>;
    void DrawSprites(SpriteList::const_iterator first, SpriteList::const_iterator last);
    void DrawParticles(std::size_t firstFloat);
    void DrawTextMeshes(World& world);
    void DrawCanvases(World& world);
    void AddTurnedRect(Quat rotation, const Rect& r, float u0, float v0, float u1, float v1, Rgba8 color, GLuint texture);
    const Font* FontFor(World& world, bool bold);
    /// Adds the glyphs of laid-out lines to the quad batch.
    void AddGlyphs(const Font& font, const std::vector<TextLine>& lines, float pixelSize, Rgba8 color);
    GLuint SpriteTexture(const Sprite& sprite);
    GLuint FontTexture(const Font& font);
    /// One log line the first time an asset of this kind and name is found missing.
    void ReportMissing(World& world, std::string_view kind, std::string_view name);

    std::string error_;
    bool ready_ = false;
    RenderStats stats_;
    std::int64_t renderedFrame_ = -1;
    PixelRect frame_;  // the game's part of the drawable
    int drawableHeight_ = 0;

    GlMeshPool pool_;
    GlProgram particleProgram_;
    GLint particleViewProj_ = -1, particleRight_ = -1, particleUp_ = -1;
    GLuint instanceVbo_ = 0;
    GLuint copyFramebuffer_ = 0;  // for copying the frame into a picture and reading one back
    std::size_t instanceCapacity_ = 0;  // bytes
    GLuint particleVao_ = 0, particleQuadVbo_ = 0;
    GlQuadBatch quads_;
    GlTextureCache textures_;

    // Gathered per frame; their memory is kept.
    const Camera* camera_ = nullptr;
    Mat4 view_, viewProj_;
    MeshLighting lighting_;
    Vec3 cameraPos_, cameraRight_, cameraUp_, cameraForward_;
    float screenW_ = 1, screenH_ = 1;
    std::vector<SpriteItem> sprites_;
    std::vector<TextItem> texts_;
    std::vector<Particle> particles_;
    std::vector<CanvasItem> canvases_;
    std::vector<UiDrawItem> uiItems_;
    std::vector<float> instanceData_;
    std::vector<TextLine> lines_;  // of the 3D text being laid out
    World* world_ = nullptr;

    const void* fontRegistry_ = nullptr;  // the registry the fonts below came from
    const Font* regular_ = nullptr;
    const Font* bold_ = nullptr;

    std::vector<std::string> reported_;  // "kind|name" of every missing asset logged
};

}  // namespace engine
