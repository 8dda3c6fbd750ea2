#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_mesh_shading.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/mesh.h"

namespace engine {

struct RenderStats;

/// Every mesh of a frame in two draw calls: the opaque ones, and the see-through ones back to
/// front. Each renderer holds a slot: a stretch of one vertex buffer holding its mesh in the
/// mesh's own space, every vertex marked with the slot's number, and a row of a float texture
/// holding the slot's placement and colour. The vertices go up once, when a slot is made; a
/// frame sends only the rows that changed, and the see-through slots' indices when their order
/// changed. A slot whose renderer has gone is hidden and given to the next renderer of the same
/// mesh, so tiles, coins and props taken from pools cost no vertices again, and a tile fading
/// in or out costs one row a frame. Meshes are known by their address and size: the world's
/// assets outlive what draws them, and a pool that draws another world starts afresh.
class GlMeshPool {
public:
    GlMeshPool() = default;
    ~GlMeshPool();
    GlMeshPool(const GlMeshPool&) = delete;
    GlMeshPool& operator=(const GlMeshPool&) = delete;

    bool Init(std::string& error);
    /// Starts a frame of `owner` (the world drawn): a pool that drew another one starts empty.
    void Begin(const void* owner);
    /// A renderer's mesh this frame, by its registration `serial`; `version` is its
    /// transform's, so an unmoved one is not written again. A colour with alpha below 1 is
    /// see-through, blended in the order of `depth` along the view, farthest first.
    void Add(const Mesh& mesh, std::uint64_t serial, std::uint32_t version, const Mat4& model, Color color, float depth);
    /// Hides the slots nobody added this frame and sends what changed; the bytes sent go to `stats`.
    void Upload(RenderStats& stats);
    /// Draws every opaque slot shown, writing depth, in one call.
    void DrawOpaque(const MeshLighting& lighting, RenderStats& stats);
    /// Draws the see-through slots back to front in one call, with the blending and depth
    /// writes set by the caller.
    void DrawSeeThrough(const MeshLighting& lighting, RenderStats& stats);

    /// Whether a colour is drawn see-through.
    static bool SeeThrough(Color color) { return color.a < kOpaqueAlpha; }

    /// Slots made, shown or hidden: what the buffers hold room for.
    std::size_t Slots() const { return slots_.size(); }

private:
    struct Vertex {
        MeshVertex v;
        std::uint32_t slot;
    };
    static constexpr float kOpaqueAlpha = 0.999f;  // the pool's shader holds the same
    struct Slot {
        const Mesh* mesh = nullptr;
        std::size_t vertexCount = 0, indexCount = 0;
        std::uint32_t firstVertex = 0;
        std::uint64_t serial = 0;  // its renderer's; 0 while free
        std::uint32_t version = 0;
        Color color;
        std::uint64_t seen = 0;  // the frame it was last added in
    };
    struct Owner {
        std::uint64_t serial;
        std::uint32_t slot;
    };
    struct SeeThroughItem {
        float depth;
        std::uint32_t slot;
    };
    /// A slot for a renderer new to the pool: a free one of the same mesh, else a new one.
    std::uint32_t Take(const Mesh& mesh, std::uint64_t serial);
    std::uint32_t Make(const Mesh& mesh);
    /// Hides a slot and frees it for the next renderer of its mesh.
    void Release(std::uint32_t index);
    void WriteRow(std::uint32_t slot, const Mat4& model, Color color);
    void HideRow(std::uint32_t slot);
    void MarkDirty(std::uint32_t slot);
    void Reset();
    /// Grows a GL buffer to hold `bytes`, keeping what it holds.
    static void Grow(GLenum target, GLuint& buffer, std::size_t& capacity, std::size_t used, std::size_t bytes);
    void GrowRows(RenderStats& stats);
    /// Sends the see-through slots' indices, back to front, when their order changed.
    void UploadSeeThrough(RenderStats& stats);
    void Use(const MeshLighting& lighting, bool seeThroughPass);

    GlProgram program_;
    MeshShadingUniforms shading_;
    GLint seeThroughPassLoc_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, seeThroughIbo_ = 0, rowsTexture_ = 0;
    std::size_t vboCapacity_ = 0, iboCapacity_ = 0, seeThroughIboCapacity_ = 0;  // bytes
    std::size_t vertexCount_ = 0, indexCount_ = 0;   // in the buffers
    int textureRows_ = 0;

    const void* owner_ = nullptr;
    std::uint64_t frame_ = 0;
    std::vector<Slot> slots_;
    std::vector<Owner> owners_;  // by serial, which only grows: new ones go at the end
    std::vector<Owner> added_;   // new owners of this frame
    std::vector<std::uint32_t> free_;
    std::vector<float> rows_;  // per slot: the model's three rows, then the colour
    std::uint32_t dirtyFirst_ = UINT32_MAX, dirtyEnd_ = 0;  // the span of slots whose rows changed
    std::vector<std::uint8_t> dirty_;                       // and which of them did
    std::vector<Vertex> newVertices_;  // made this frame, to send
    std::vector<std::uint32_t> newIndices_;
    std::vector<SeeThroughItem> seeThrough_;        // this frame's, sorted in Upload
    std::vector<std::uint32_t> seeThroughOrder_;    // the slots the see-through indices were made for
    std::vector<std::uint32_t> seeThroughIndices_;
    std::size_t freeVertices_ = 0;
    std::size_t opaqueTriangles_ = 0, opaqueSlots_ = 0, seeThroughTriangles_ = 0;  // of the frame
};

}  // namespace engine
