/*
 * Draws many meshes with one call per pass by keeping their vertices in a shared buffer and each
 * one's model matrix and colour in a texture row the vertex shader reads. A frame runs in order:
 * Begin, Add for each thing drawn, Upload, then the opaque and see-through draws. Slots persist
 * between frames, so still objects cost no upload; one not added again is hidden at Upload and its
 * slot reused for the same mesh. The opaque draw covers the whole pool and lets the shader drop
 * what doesn't belong, while the see-through draw uses its own index list sorted by depth.
 */
#include "engine/render/gl/gl_mesh_pool.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/small_sort.h"
#include "engine/render/gl/render_stats.h"

namespace engine {

namespace {

// The vertex shader has this 64 and the 4 texels below written in as numbers, so they must change
// together. Slot 130 lies in texture row 2, from texel 8 to 11.
constexpr std::uint32_t kSlotsPerRow = 64;
constexpr int kTexelsPerSlot = 4;  // the model's three rows, then the colour
constexpr std::size_t kFloatsPerSlot = kTexelsPerSlot * 4;
constexpr GLsizei kRowTexels = static_cast<GLsizei>(kSlotsPerRow) * kTexelsPerSlot;
// Hidden slots still cost their vertices in every draw: once they outweigh the shown ones
// by this much, the pool is laid out afresh (after a scene change, say).
constexpr std::size_t kFreeVerticesBeforeCompacting = 65536;

// Each vertex carries its slot number, which is how one draw call can give every mesh its own
// matrix and colour. Only three matrix rows are fetched, as the last of an affine matrix is 0, 0,
// 0, 1. A negative alpha marks a hidden slot in both passes.
const char* kPoolVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in uint aSlot;
uniform mat4 uViewProj;
uniform highp sampler2D uSlots;
uniform bool uSeeThroughPass;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
void main() {
    ivec2 at = ivec2(int(aSlot % 64u) * 4, int(aSlot / 64u));
    vec4 r0 = texelFetch(uSlots, at, 0);
    vec4 r1 = texelFetch(uSlots, at + ivec2(1, 0), 0);
    vec4 r2 = texelFetch(uSlots, at + ivec2(2, 0), 0);
    vec4 tint = texelFetch(uSlots, at + ivec2(3, 0), 0);
    vNormal = vec3(0.0);
    vColor = vec4(0.0);
    vWorld = vec3(0.0);
    // The opaque pass draws every slot and skips the see-through ones; the see-through pass
    // is given only its own.
    if (tint.a < 0.0 || (!uSeeThroughPass && tint.a < 0.999)) {
        // Not in this pass: every corner on one point beyond the far plane, nothing to rasterise.
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
        return;
    }
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    // The inverse transpose of rotation x scale, without an inverse: divide by the squared scale.
    vec3 s2 = max(vec3(dot(vec3(r0.x, r1.x, r2.x), vec3(r0.x, r1.x, r2.x)),
                       dot(vec3(r0.y, r1.y, r2.y), vec3(r0.y, r1.y, r2.y)),
                       dot(vec3(r0.z, r1.z, r2.z), vec3(r0.z, r1.z, r2.z))), vec3(1e-8));
    vec3 n = aNormal / s2;
    vNormal = vec3(dot(r0.xyz, n), dot(r1.xyz, n), dot(r2.xyz, n));
    vColor = aColor * tint;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

}  // namespace

GlMeshPool::~GlMeshPool() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (rowsTexture_) glDeleteTextures(1, &rowsTexture_);
}

bool GlMeshPool::Init(std::string& error) {
    if (!program_.Build("pooled mesh shader", kPoolVertex, kMeshFragmentShader, error)) return false;
    shading_.Locate(program_);
    glUseProgram(program_.Id());
    // A uniform can be set only while its program is in use. Unit 0 is the one Use binds the slot
    // texture to.
    glUniform1i(program_.Uniform("uSlots"), 0);
    seeThroughPassLoc_ = program_.Uniform("uSeeThroughPass");
    glGenVertexArrays(1, &vao_);
    // The pool's vertex and main index buffers are not made here: Grow creates them on the first
    // upload that needs them.
    glGenBuffers(1, &seeThroughIbo_);
    glGenTextures(1, &rowsTexture_);
    glBindTexture(GL_TEXTURE_2D, rowsTexture_);
    // Float texels are read whole, never filtered.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    slots_.reserve(512);
    owners_.reserve(512);
    added_.reserve(128);
    free_.reserve(128);
    dirty_.reserve(512);
    newVertices_.reserve(8192);
    newIndices_.reserve(16384);
    seeThrough_.reserve(64);
    seeThroughOrder_.reserve(64);
    seeThroughIndices_.reserve(16384);
    return true;
}

// Forgets the slots but keeps the GPU buffers, the texture and the vectors' capacity for
// refilling. With the counts at zero, new meshes overwrite the buffers from the start. The
// see-through order must go too, or its old slot numbers could match new slots and leave stale
// indices in use.
void GlMeshPool::Reset() {
    slots_.clear();
    owners_.clear();
    added_.clear();
    free_.clear();
    std::fill(rows_.begin(), rows_.end(), 0.0f);
    newVertices_.clear();
    newIndices_.clear();
    seeThroughOrder_.clear();
    vertexCount_ = indexCount_ = 0;
    freeVertices_ = 0;
    std::fill(dirty_.begin(), dirty_.end(), 0);
    dirtyFirst_ = UINT32_MAX;
    dirtyEnd_ = 0;
}

void GlMeshPool::Begin(const void* owner) {
    // Compacting needs both tests. With 70000 free vertices a pool of 100000 is laid out afresh,
    // but one of 200000 is kept, since less than half of it is waste. The owner is only compared
    // by address, never read.
    if (owner != owner_ || (freeVertices_ > kFreeVerticesBeforeCompacting && freeVertices_ * 2 > vertexCount_)) {
        Reset();
    }
    owner_ = owner;
    // A slot counts as live when its seen mark equals this number, so advancing it puts every slot
    // in doubt until Add marks it again.
    ++frame_;
    added_.clear();
    seeThrough_.clear();
}

// Finds the slot that held this serial last frame, or takes one, and rewrites its row only if
// something changed. Serial 0 means a free slot, so callers must not use it. New serials wait in
// added_, which the search doesn't cover, so each must come once a frame. The mesh must live until
// Upload, which may read its indices.
void GlMeshPool::Add(const Mesh& mesh, std::uint64_t serial, std::uint32_t version, const Mat4& model, Color color,
                     float depth) {
    const auto owner = std::lower_bound(owners_.begin(), owners_.end(), serial,
                                        [](const Owner& o, std::uint64_t s) { return o.serial < s; });
    std::uint32_t index;
    // Stays true for any slot just taken: a reused one is still hidden by its alpha of -1 and
    // shows again only once its row is written.
    bool write = true;
    if (owner != owners_.end() && owner->serial == serial) {
        index = owner->slot;
        const Slot& held = slots_[index];
        // A mesh is recognised by address and counts alone; vertices edited in place with the same
        // counts are not uploaded again.
        if (held.mesh == &mesh && held.vertexCount == mesh.vertices.size() && held.indexCount == mesh.indices.size()) {
            write = held.version != version || !(held.color == color);
        } else {
            // Given another mesh: its old slot goes to whoever draws that mesh next.
            Release(index);
            index = Take(mesh, serial);
            // Take leaves owners_ alone, so this iterator is still good. It may grow slots_,
            // though, so references into slots_ from before the call must not be used after it.
            owner->slot = index;
        }
    } else {
        index = Take(mesh, serial);
        added_.push_back({serial, index});
    }
    Slot& slot = slots_[index];
    slot.seen = frame_;
    if (write) {
        slot.version = version;
        slot.color = color;
        WriteRow(index, model, color);
    }
    // This test must agree with the shader's 0.999 limit, or a slot could be drawn in both passes
    // or in neither.
    if (SeeThrough(color)) seeThrough_.push_back({depth, index});
}

// Hides the slot and offers it for reuse; its geometry stays in the buffers. The entry in owners_
// is not touched here: Add points it at another slot, or Upload drops it.
void GlMeshPool::Release(std::uint32_t index) {
    Slot& s = slots_[index];
    s.serial = 0;
    free_.push_back(index);
    freeVertices_ += s.vertexCount;
    HideRow(index);
}

// Prefers a free slot that already holds this mesh, which saves uploading geometry. The last free
// entry fills the gap, as the list's order doesn't matter.
std::uint32_t GlMeshPool::Take(const Mesh& mesh, std::uint64_t serial) {
    std::uint32_t index = UINT32_MAX;
    for (std::size_t i = 0; i < free_.size(); ++i) {
        const Slot& s = slots_[free_[i]];
        if (s.mesh == &mesh && s.vertexCount == mesh.vertices.size() && s.indexCount == mesh.indices.size()) {
            index = free_[i];
            free_[i] = free_.back();
            free_.pop_back();
            freeVertices_ -= s.vertexCount;
            break;
        }
    }
    if (index == UINT32_MAX) index = Make(mesh);
    slots_[index].serial = serial;
    return index;
}

// Adds a slot and queues its geometry for Upload. A slot keeps its mesh and place in the buffers
// until Reset, which is what lets indices be stored ready offset.
std::uint32_t GlMeshPool::Make(const Mesh& mesh) {
    const auto index = static_cast<std::uint32_t>(slots_.size());
    Slot slot;
    slot.mesh = &mesh;
    slot.vertexCount = mesh.vertices.size();
    slot.indexCount = mesh.indices.size();
    // Counts the vertices still queued as well as those uploaded. With 1000 on the GPU and 24
    // queued, the mesh starts at 1024, and its index 2 is stored as 1026.
    slot.firstVertex = static_cast<std::uint32_t>(vertexCount_ + newVertices_.size());
    const std::uint32_t first = slot.firstVertex;
    slots_.push_back(slot);
    if (rows_.size() < slots_.size() * kFloatsPerSlot) rows_.resize(slots_.size() * kFloatsPerSlot, 0.0f);
    for (const MeshVertex& v : mesh.vertices) newVertices_.push_back({v, index});
    for (std::uint16_t k : mesh.indices) newIndices_.push_back(first + k);
    return index;
}

void GlMeshPool::WriteRow(std::uint32_t slot, const Mat4& model, Color color) {
    float* r = &rows_[slot * kFloatsPerSlot];
    for (int row = 0; row < 3; ++row) {
        // The matrix is stored by columns, while the shader wants rows for its dot products, so it
        // is transposed on the way: row 0 takes elements 0, 4, 8 and 12.
        for (int col = 0; col < 4; ++col) *r++ = model.m[col * 4 + row];
    }
    *r++ = color.r;
    *r++ = color.g;
    *r++ = color.b;
    *r = color.a;
    MarkDirty(slot);
}

// The flags say which slots changed, and the first and end marks bound the part Upload has to
// scan.
void GlMeshPool::MarkDirty(std::uint32_t slot) {
    if (dirty_.size() <= slot) dirty_.resize(slots_.size(), 0);
    dirty_[slot] = 1;
    dirtyFirst_ = std::min(dirtyFirst_, slot);
    dirtyEnd_ = std::max(dirtyEnd_, slot + 1);
}

void GlMeshPool::HideRow(std::uint32_t slot) {
    // The slot's last float is its colour's alpha, which the shader tests for being negative.
    rows_[slot * kFloatsPerSlot + kFloatsPerSlot - 1] = -1;
    MarkDirty(slot);
}

// Makes room for `bytes` in total, keeping the first `used` bytes, and leaves the buffer bound to
// the target. Half as much again is allocated, at least 64 KiB, so that steady additions rarely
// reallocate: 100000 bytes needed gives 150000.
void GlMeshPool::Grow(GLenum target, GLuint& buffer, std::size_t& capacity, std::size_t used, std::size_t bytes) {
    if (bytes <= capacity) return;
    const std::size_t grown = std::max<std::size_t>(bytes + bytes / 2, 64 * 1024);
    GLuint bigger = 0;
    glGenBuffers(1, &bigger);
    glBindBuffer(target, bigger);
    glBufferData(target, static_cast<GLsizeiptr>(grown), nullptr, GL_STATIC_DRAW);
    if (buffer && used) {
        // What the old one holds is copied on the GPU: the pool keeps no copy of its own.
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glBindBuffer(GL_COPY_WRITE_BUFFER, bigger);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, static_cast<GLsizeiptr>(used));
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    // Deleted only after its replacement was created, so the two names differ and Upload can tell
    // from the name that the buffer was replaced.
    if (buffer) glDeleteBuffers(1, &buffer);
    buffer = bigger;
    capacity = grown;
    glBindBuffer(target, buffer);
}

void GlMeshPool::GrowRows(RenderStats& stats) {
    // Rounds up to whole texture rows: 257 slots need 5. A texture of 4 rows then doubles to 8, so
    // it is not remade for each new row.
    const int needed = static_cast<int>((slots_.size() + kSlotsPerRow - 1) / kSlotsPerRow);
    if (needed <= textureRows_) return;
    textureRows_ = std::max({needed, textureRows_ * 2, 4});
    // The upload below reads the full texture's worth of floats, so the array must cover the
    // unused slots too.
    rows_.resize(static_cast<std::size_t>(textureRows_) * kSlotsPerRow * kFloatsPerSlot, 0.0f);
    glBindTexture(GL_TEXTURE_2D, rowsTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRowTexels, textureRows_, 0, GL_RGBA, GL_FLOAT, rows_.data());
    stats.uploadBytes += static_cast<std::int64_t>(rows_.size() * sizeof(float));
    // The whole array has just been sent, so no slot is left to send by itself.
    std::fill(dirty_.begin(), dirty_.end(), 0);
    dirtyFirst_ = UINT32_MAX;
    dirtyEnd_ = 0;
}

// Brings the GPU up to date with the frame's Adds. Releasing comes first because hiding a slot
// changes its row, and the rows are sent last.
void GlMeshPool::Upload(RenderStats& stats) {
    opaqueTriangles_ = opaqueSlots_ = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.serial == 0) continue;
        if (s.seen != frame_) {
            // Its renderer has gone: hidden, and free for the next of its mesh.
            Release(static_cast<std::uint32_t>(i));
        } else if (!SeeThrough(s.color)) {
            opaqueTriangles_ += s.indexCount / 3;
            ++opaqueSlots_;
        }
    }
    // A released slot has serial 0 and so no longer matches its owner. The entries must go before
    // the next frame's search, which would otherwise find a slot now free.
    owners_.erase(std::remove_if(owners_.begin(), owners_.end(),
                                 [&](const Owner& o) { return slots_[o.slot].serial != o.serial; }),
                  owners_.end());
    if (!added_.empty()) {
        // New serials are later than every earlier one: the owners stay in order, unless a
        // frame's new ones came out of order, which a few steps of the sort mend.
        const auto bySerial = [](const Owner& x, const Owner& y) { return x.serial < y.serial; };
        owners_.insert(owners_.end(), added_.begin(), added_.end());
        StableSmallSort(owners_.begin(), owners_.end(), bySerial);
        added_.clear();
    }

    // The attribute setup and the index buffer binding are both recorded in the bound vertex
    // array, so it is bound before either is touched.
    glBindVertexArray(vao_);
    if (!newVertices_.empty()) {
        const std::size_t used = vertexCount_ * sizeof(Vertex), bytes = newVertices_.size() * sizeof(Vertex);
        const GLuint before = vbo_;
        Grow(GL_ARRAY_BUFFER, vbo_, vboCapacity_, used, used + bytes);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Attribute pointers remember the buffer they were set with, so a replaced buffer needs
        // them set again.
        if (vbo_ != before) {
            const auto stride = static_cast<GLsizei>(sizeof(Vertex));
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, v.position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, v.normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, v.color)));
            glEnableVertexAttribArray(3);
            // The integer form is required here: the shader declares the slot as uint, and the
            // plain call would feed it floats.
            glVertexAttribIPointer(3, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(offsetof(Vertex, slot)));
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(used), static_cast<GLsizeiptr>(bytes), newVertices_.data());
        vertexCount_ += newVertices_.size();
        stats.uploadBytes += static_cast<std::int64_t>(bytes);
        newVertices_.clear();
    }
    if (!newIndices_.empty()) {
        const std::size_t used = indexCount_ * sizeof(std::uint32_t), bytes = newIndices_.size() * sizeof(std::uint32_t);
        Grow(GL_ELEMENT_ARRAY_BUFFER, ibo_, iboCapacity_, used, used + bytes);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);  // the vertex array may hold the see-through indices
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(used), static_cast<GLsizeiptr>(bytes),
                        newIndices_.data());
        indexCount_ += newIndices_.size();
        stats.uploadBytes += static_cast<std::int64_t>(bytes);
        newIndices_.clear();
    }
    // Unbound before the see-through indices are bound, so that they don't replace the pool's own
    // in this vertex array.
    glBindVertexArray(0);

    UploadSeeThrough(stats);
    GrowRows(stats);  // a new texture sends every row
    if (dirtyFirst_ < dirtyEnd_) {
        glBindTexture(GL_TEXTURE_2D, rowsTexture_);
        // Each run of changed slots within a texture row goes up alone: the moving props are
        // few and far apart among the still tiles.
        for (std::uint32_t first = dirtyFirst_; first < dirtyEnd_;) {
            if (!dirty_[first]) {
                ++first;
                continue;
            }
            // An upload one texel row high cannot wrap, so runs are cut at the row's end. Changed
            // slots 62 to 66 go up as 62 and 63 in row 0, then 64 to 66 in row 1.
            const std::uint32_t rowEnd = (first / kSlotsPerRow + 1) * kSlotsPerRow;
            std::uint32_t end = first + 1;
            while (end < dirtyEnd_ && end < rowEnd && dirty_[end]) ++end;
            glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>((first % kSlotsPerRow) * kTexelsPerSlot),
                            static_cast<GLint>(first / kSlotsPerRow), static_cast<GLsizei>((end - first) * kTexelsPerSlot),
                            1, GL_RGBA, GL_FLOAT, &rows_[first * kFloatsPerSlot]);
            stats.uploadBytes += static_cast<std::int64_t>((end - first) * kFloatsPerSlot * sizeof(float));
            std::fill(dirty_.begin() + first, dirty_.begin() + end, 0);
            first = end;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    dirtyFirst_ = UINT32_MAX;
    dirtyEnd_ = 0;
}

// Sorts the see-through slots for blending back to front and rebuilds their index list, but only
// if the order differs from the last one sent. Movement that leaves the order alone costs no index
// upload.
void GlMeshPool::UploadSeeThrough(RenderStats& stats) {
    // Farthest first; ties by slot, so that the order holds from frame to frame.
    StableSmallSort(seeThrough_.begin(), seeThrough_.end(), [](const SeeThroughItem& a, const SeeThroughItem& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.slot < b.slot;
    });
    seeThroughTriangles_ = 0;
    bool same = seeThrough_.size() == seeThroughOrder_.size();
    for (std::size_t i = 0; i < seeThrough_.size(); ++i) {
        seeThroughTriangles_ += slots_[seeThrough_[i].slot].indexCount / 3;
        same = same && seeThroughOrder_[i] == seeThrough_[i].slot;
    }
    // The old indices still hold, since a slot's geometry never moves between resets.
    if (same) return;
    seeThroughOrder_.clear();
    seeThroughIndices_.clear();
    for (const SeeThroughItem& item : seeThrough_) {
        const Slot& slot = slots_[item.slot];
        seeThroughOrder_.push_back(item.slot);
        for (std::uint16_t k : slot.mesh->indices) seeThroughIndices_.push_back(slot.firstVertex + k);
    }
    if (seeThroughIndices_.empty()) return;
    const std::size_t bytes = seeThroughIndices_.size() * sizeof(std::uint32_t);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, seeThroughIbo_);
    if (bytes > seeThroughIboCapacity_) {
        // Doubles what is needed, with a floor of 16 KiB: 10000 bytes give 20000. Old contents may
        // be lost, as the whole list is written next.
        seeThroughIboCapacity_ = std::max<std::size_t>(bytes * 2, 16 * 1024);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(seeThroughIboCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), seeThroughIndices_.data());
    stats.uploadBytes += static_cast<std::int64_t>(bytes);
}

void GlMeshPool::Use(const MeshLighting& lighting, bool seeThroughPass) {
    glUseProgram(program_.Id());
    shading_.Set(lighting);
    glUniform1i(seeThroughPassLoc_, seeThroughPass ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, rowsTexture_);
    glBindVertexArray(vao_);
}

void GlMeshPool::DrawOpaque(const MeshLighting& lighting, RenderStats& stats) {
    if (opaqueSlots_ == 0) return;
    Use(lighting, false);
    // The vertex array may still hold the see-through indices from the other pass, so the index
    // buffer is bound before each draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // Draws hidden and see-through slots too, which the shader collapses to a point. The
    // statistics below count only the opaque ones.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    ++stats.drawCalls;
    stats.triangles += static_cast<std::int64_t>(opaqueTriangles_);
    stats.instances += static_cast<int>(opaqueSlots_);
}

void GlMeshPool::DrawSeeThrough(const MeshLighting& lighting, RenderStats& stats) {
    if (seeThrough_.empty()) return;
    Use(lighting, true);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, seeThroughIbo_);
    // When the order was unchanged, the index list is the one kept from an earlier frame, so its
    // size is still the right count.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(seeThroughIndices_.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    ++stats.drawCalls;
    stats.triangles += static_cast<std::int64_t>(seeThroughTriangles_);
    stats.instances += static_cast<int>(seeThrough_.size());
}

}  // namespace engine
