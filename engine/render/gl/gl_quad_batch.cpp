/*
 * Gathers textured and plain quads on the CPU and draws them in as few calls as the texture slots
 * and the quad limit allow. Begin sets the transform and the stats to count into, Add and AddRect
 * append four vertices a quad, and Flush uploads and draws what has gathered. Add also flushes by
 * itself when the batch is full, so quads are drawn in the order they were added. Init must have
 * succeeded before anything is drawn, and a last Flush is needed to draw the remainder.
 */
#include "engine/render/gl/gl_quad_batch.h"

#include <cstddef>
#include <string>

#include "engine/render/gl/gl_texture_cache.h"
#include "engine/render/gl/render_stats.h"

namespace engine {

namespace {

// The slot travels as a float equal at a quad's four corners, so interpolation keeps it near a
// whole number and the fragment shader compares against halves: slot 3 fails 3.5, passes 2.5 and
// reads uTex3.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out float vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = aSlot;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// Sampler arrays take only constant indices in GLSL ES 3.00, hence the chain.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vSlot;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform sampler2D uTex3;
uniform sampler2D uTex4;
uniform sampler2D uTex5;
uniform sampler2D uTex6;
uniform sampler2D uTex7;
out vec4 outColor;
void main() {
    vec4 t = vec4(1.0);
    if (vSlot > 6.5) t = texture(uTex7, vUv);
    else if (vSlot > 5.5) t = texture(uTex6, vUv);
    else if (vSlot > 4.5) t = texture(uTex5, vUv);
    else if (vSlot > 3.5) t = texture(uTex4, vUv);
    else if (vSlot > 2.5) t = texture(uTex3, vUv);
    else if (vSlot > 1.5) t = texture(uTex2, vUv);
    else if (vSlot > 0.5) t = texture(uTex1, vUv);
    else if (vSlot > -0.5) t = texture(uTex0, vUv);
    outColor = vColor * t;
    if (outColor.a < 0.002) discard;
}
)";

}  // namespace

GlQuadBatch::~GlQuadBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (blank_) glDeleteTextures(1, &blank_);
}

bool GlQuadBatch::Init(std::string& error) {
    if (!program_.Build("quad shader", kVertex, kFragment, error)) return false;
    transformLoc_ = program_.Uniform("uTransform");
    glUseProgram(program_.Id());
    // Sampler uniforms are kept by the program in use, so setting unit i for uTex i once here
    // lasts for every later draw.
    for (int i = 0; i < kSlots; ++i) glUniform1i(program_.Uniform(("uTex" + std::to_string(i)).c_str()), i);
    // Software drivers build a shader for each mix of textures bound to its units, so every
    // unit a batch leaves empty holds this one texel: the mix changes less, and a run's first
    // frames build fewer shaders.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &blank_);
    glBindTexture(GL_TEXTURE_2D, blank_);
    GlTextureCache::SetSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this index binding, so Flush needs only to bind the array to get
    // its indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalized bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, slot)));
    glBindVertexArray(0);
    vertices_.reserve(4096);
    EnsureIndices(1024);
    return true;
}

// Grows the shared index buffer by doubling, up to kMaxQuads. The pattern depends only on a quad's
// position, so it is rebuilt on growth alone: 3000 quads from a room of 1024 ask for 4096 before
// the cap.
void GlQuadBatch::EnsureIndices(std::size_t quads) {
    if (quads <= indexQuads_) return;
    std::size_t want = indexQuads_ ? indexQuads_ : 1024;
    while (want < quads) want *= 2;
    if (want > kMaxQuads) want = kMaxQuads;
    indices_.resize(want * 6);
    for (std::size_t q = 0; q < want; ++q) {
        // Quad 2 starts at vertex 8 and gets 8, 9, 10 and 8, 10, 11. Indices are 16-bit, so the
        // last vertex must not pass 65535, which leaves room for 16384 quads at most.
        const auto base = static_cast<std::uint16_t>(q * 4);
        std::uint16_t* i = &indices_[q * 6];
        i[0] = base;
        i[1] = static_cast<std::uint16_t>(base + 1);
        i[2] = static_cast<std::uint16_t>(base + 2);
        i[3] = base;
        i[4] = static_cast<std::uint16_t>(base + 2);
        i[5] = static_cast<std::uint16_t>(base + 3);
    }
    // The index binding belongs to the bound vertex array, so ours must be bound first or another
    // one's would change.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint16_t)),
                 indices_.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    indexQuads_ = want;
}

// Drops quads not yet flushed, so Flush before starting again. The address of `stats` is kept, and
// it must stay valid through the last Flush.
void GlQuadBatch::Begin(const Mat4& transform, RenderStats& stats) {
    vertices_.clear();
    slotsUsed_ = 0;
    transform_ = transform;
    stats_ = &stats;
}

void GlQuadBatch::Add(const std::array<Corner, 4>& corners, Rgba8 color, GLuint texture) {
    // Comes before the slot lookup because Flush empties the slot table; a slot found earlier
    // would point at nothing.
    if (vertices_.size() / 4 >= kMaxQuads) Flush();
    // -1 fails every test in the fragment shader, leaving the texel white, so the quad shows its
    // plain colour.
    float slot = -1;
    if (texture) {
        int found = -1;
        for (int i = 0; i < slotsUsed_; ++i) {
            if (slots_[static_cast<std::size_t>(i)] == texture) found = i;
        }
        if (found < 0) {
            // With the table full, a new texture draws what has gathered and then takes slot 0 of
            // the next batch.
            if (slotsUsed_ == kSlots) Flush();
            found = slotsUsed_++;
            slots_[static_cast<std::size_t>(found)] = texture;
        }
        slot = static_cast<float>(found);
    }
    for (const Corner& c : corners) vertices_.push_back({c.position.x, c.position.y, c.position.z, c.u, c.v, color, slot});
}

void GlQuadBatch::AddRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba8 color,
                          GLuint texture) {
    // Corners run around the edge, as the indices expect: both triangles share the diagonal from
    // the first to the third.
    Add({Corner{{x0, y0, 0}, u0, v0}, Corner{{x1, y0, 0}, u1, v0}, Corner{{x1, y1, 0}, u1, v1},
         Corner{{x0, y1, 0}, u0, v1}},
        color, texture);
}

void GlQuadBatch::Flush() {
    if (vertices_.empty()) {
        slotsUsed_ = 0;
        return;
    }
    const std::size_t quads = vertices_.size() / 4;
    // Must precede the vertex array binding below, since growing the indices ends by unbinding it.
    EnsureIndices(quads);
    glUseProgram(program_.Id());
    glUniformMatrix4fv(transformLoc_, 1, GL_FALSE, transform_.m);
    for (int i = 0; i < kSlots; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        // Textures are bound here and not in Add, so a texture must live until its batch is
        // flushed.
        glBindTexture(GL_TEXTURE_2D, i < slotsUsed_ ? slots_[static_cast<std::size_t>(i)] : blank_);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    // Room is doubled past the need, so 1000 bytes reserve 2000 and slightly larger batches fit
    // without a new allocation. The old contents can go, as each flush writes from offset 0.
    if (bytes > vboCapacity_) {
        vboCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    if (stats_) {
        ++stats_->drawCalls;
        stats_->uploadBytes += static_cast<std::int64_t>(bytes);
        stats_->triangles += static_cast<std::int64_t>(quads * 2);
    }
    vertices_.clear();
    slotsUsed_ = 0;
}

}  // namespace engine
