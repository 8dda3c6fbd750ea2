#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/texture.h"

namespace engine {

struct RenderStats;

/// Textured, tinted quads in one stream: UI rects, glyphs, sprites. Up to eight textures are
/// bound at once and each corner says which it samples (or none, for a plain rect), so a
/// whole screen of rects, texts and images is usually one draw call.
class GlQuadBatch {
public:
    struct Corner {
        Vec3 position;
        float u = 0, v = 0;
    };

    GlQuadBatch() = default;
    ~GlQuadBatch();
    GlQuadBatch(const GlQuadBatch&) = delete;
    GlQuadBatch& operator=(const GlQuadBatch&) = delete;

    bool Init(std::string& error);
    /// Starts a run of quads drawn through `transform` (to clip space); `stats` counts the draws.
    void Begin(const Mat4& transform, RenderStats& stats);
    /// Corners in order around the quad; `texture` 0 draws the colour alone.
    void Add(const std::array<Corner, 4>& corners, Rgba8 color, GLuint texture);
    /// A screen-aligned rect (x right, y down) with a texture region given by its corners' u and v.
    void AddRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba8 color,
                 GLuint texture);
    /// Draws what was added since Begin or the last flush.
    void Flush();

private:
    // GL ES 3 promises 16 fragment texture units; 8 keep a screen of several atlases, fonts
    // and painted sprites one draw.
    static constexpr int kSlots = 8;
    static constexpr std::size_t kMaxQuads = 16384;  // 16-bit indices
    struct Vertex {
        float x, y, z;
        float u, v;
        Rgba8 color;
        float slot;
    };
    void EnsureIndices(std::size_t quads);

    GlProgram program_;
    GLint transformLoc_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, blank_ = 0;
    std::size_t vboCapacity_ = 0;  // bytes
    std::size_t indexQuads_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
    std::array<GLuint, kSlots> slots_{};
    int slotsUsed_ = 0;
    Mat4 transform_;
    RenderStats* stats_ = nullptr;
};

}  // namespace engine
