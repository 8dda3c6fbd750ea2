/*
 * Draws a world's frame: Render clears, takes the camera's vectors, gathers meshes, sprites, texts
 * and canvases from the world's registry, draws the 3D scene, then lays 3D texts and UI over it in
 * screen pixels as one run of quads. Gathering measures depth from the camera, so the camera is
 * read first. Sprites, texts and UI share one quad batch, and a run is flushed before GL state
 * changes. Init has to succeed before anything but the clear is drawn. The captures work from the
 * rectangle and frame number Render leaves behind, and ReadPixels can fetch a captured picture's
 * pixels later.
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/core/small_sort.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/gl/gl_readback.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Render appends this many floats per particle and DrawParticles takes its stride from it, so the
// shader's two vec4 inputs, the insert and this number have to change together.
constexpr int kParticleInstanceFloats = 8;  // centre and size, colour
// 3D texts: a line is this many world units tall per unit of characterSize x fontSize.
constexpr float kTextMeshEmPerUnit = 1.0f / 28.0f;

// Builds a quad that faces the camera: the corner, -1 to 1 on both axes, is carried along the
// camera's right and up by half the size. A particle of size 2 thus reaches 1 unit from its centre
// to either side. The corner also goes to the fragment shader, as the place within the disc.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = iColor;
    vec3 p = iCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * iCenterSize.w);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// r is the squared distance from the centre, so the discard cuts the quad to a disc. Alpha holds
// up to r 0.45, about 0.67 of the radius, then fades to nothing at the rim. The colour is
// brightened by up to 35 percent towards the centre and capped at 1.
const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float a = vColor.a * (1.0 - smoothstep(0.45, 1.0, r));
    outColor = vec4(min(vColor.rgb * (1.0 + 0.35 * (1.0 - r)), vec3(1.0)), a);
}
)";

/// A world to view matrix for a camera at `pos` whose axes are right, up and forward.
Mat4 ViewMatrix(Vec3 pos, Vec3 right, Vec3 up, Vec3 forward) {
    Mat4 v;
    const Vec3 rows[3] = {right, up, forward};
    for (int r = 0; r < 3; ++r) {
        v.m[0 + r] = rows[r].x;
        v.m[4 + r] = rows[r].y;
        v.m[8 + r] = rows[r].z;
        // Puts the camera at the origin of view space: for a point at pos the axis part and this
        // term cancel to 0. The matrix is column-major, so the translation sits in m[12] to m[14].
        v.m[12 + r] = -Dot(rows[r], pos);
    }
    return v;
}

/// The camera's perspective, looking along +z as Camera::WorldToScreenPoint does.
Mat4 Projection(const Camera& camera, float aspect) {
    const float halfH = std::tan(camera.fieldOfView * kDegToRad * 0.5f);
    const float halfW = halfH * aspect;
    // With both clip planes at 0 these two lines give n 0.001 and f 0.002, which keeps f - n below
    // from being zero.
    const float n = std::max(camera.nearClip, 1e-3f);
    const float f = std::max(camera.farClip, n + 1e-3f);
    Mat4 p;
    p.m[0] = 1 / halfW;
    p.m[5] = 1 / halfH;
    // Clip w is the view depth, since forward is +z here. With n 1 and f 3, m[10] is 2 and m[14]
    // is -3: depth 1 gives -1 / 1 = -1 and depth 3 gives 3 / 3 = 1, the two ends of GL's depth
    // range.
    p.m[10] = (f + n) / (f - n);
    p.m[11] = 1;
    p.m[14] = -2 * f * n / (f - n);
    p.m[15] = 0;
    return p;
}

/// Screen pixels (origin top left) to clip space.
Mat4 Ortho(float width, float height) {
    Mat4 o;
    o.m[0] = 2 / width;
    // Negative because clip space's y points up: on a screen 600 high, y 0 maps to 1 and y 600 to
    // 1 - 2 = -1.
    o.m[5] = -2 / height;
    o.m[12] = -1;
    o.m[13] = 1;
    return o;
}

// How far a tint at full alpha takes a surface to its colour: all the way would wash out
// the shading painted into the mesh.
constexpr float kTintStrength = 0.5f;

/// A font with its atlas, at a size that shows.
bool CanDraw(const Font& font, float pixelSize) {
    // AddGlyphs divides by bakedPixelSize and reads the atlas without checks of its own, so both
    // its callers test here first.
    return font.bakedPixelSize > 0 && font.atlas && font.atlas->Valid() && pixelSize > 0;
}

Color TintedColor(const Material& material) {
    if (material.colors.empty()) return material.color;
    // A tile base's two tints shade it towards the theme's colour by their alpha; both are
    // always set alike, so the first stands for the pair.
    static constexpr std::string_view kTint = "_TintRGBA_Color_1";
    const Color tint = material.GetColor(kTint, Color::Clear());  // none: alpha 0, no shade
    // Each channel is scaled by a mix of 1 and the tint. A tint with red 0.2 and alpha 1 gives k
    // 0.5, so red is scaled by 0.5 + 0.5 * 0.2 = 0.6. The material's own alpha passes through
    // unchanged, and Gather uses it to leave out faded meshes.
    const float k = Clamp01(tint.a) * kTintStrength;
    const Color& c = material.color;
    return {c.r * (1 - k + k * tint.r), c.g * (1 - k + k * tint.g), c.b * (1 - k + k * tint.b), c.a};
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // GL never hands out 0 as a name, so these tests pass over what was not made. The deletes need
    // the GL context to be current still.
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (copyFramebuffer_) glDeleteFramebuffers(1, &copyFramebuffer_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (particleQuadVbo_) glDeleteBuffers(1, &particleQuadVbo_);
}

bool GlRenderer::Init() {
    error_.clear();
    // The parts are built in turn and the first to fail stops the rest. Render then still clears
    // the frame, but returns before it draws anything.
    if (!pool_.Init(error_) ||
        !particleProgram_.Build("particle shader", kParticleVertex, kParticleFragment, error_) || !quads_.Init(error_)) {
        ready_ = false;
        return false;
    }
    particleViewProj_ = particleProgram_.Uniform("uViewProj");
    particleRight_ = particleProgram_.Uniform("uRight");
    particleUp_ = particleProgram_.Uniform("uUp");

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleQuadVbo_);
    // The corners run around the edge because DrawParticles draws them as a triangle fan; the
    // order of a strip would fold the quad.
    const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Attributes 1 and 2 step once per particle instead of once per vertex. Their pointers are
    // left to DrawParticles, which sets them at the draw because the start offset is its argument.
    glEnableVertexAttribArray(1);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    sprites_.reserve(16);
    texts_.reserve(16);
    particles_.reserve(512);
    canvases_.reserve(8);
    uiItems_.reserve(128);
    instanceData_.reserve(16384);
    lines_.reserve(16);
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error_ = "GL error " + std::to_string(status) + " while making the renderer's buffers";
        return false;
    }
    ready_ = true;
    return true;
}

// --- gathering -------------------------------------------------------------------------------

void GlRenderer::Gather(World& world) {
    pool_.Begin(&world);
    // These lists point at the world's components instead of copying them, so they are refilled
    // each frame and must not be read once the world has changed.
    sprites_.clear();
    texts_.clear();
    canvases_.clear();
    RenderRegistry& registry = world.Renderables();
    registry.PrepareFrame();
    for (const RenderRegistry::MeshEntry& e : registry.Meshes()) {
        // An object draws through its first renderer, and an enabled 3D text on it shows
        // instead of its mesh.
        if (!e.first || (e.text && e.text->Enabled())) continue;
        const MeshRenderer& renderer = *e.component;
        const Mesh* mesh = e.filter ? e.filter->mesh : nullptr;
        if (!mesh || mesh->indices.empty()) {
            // There may be no mesh to ask for a name, so the material's name identifies the object
            // in the log.
            ReportMissing(world, "mesh for the material", renderer.material.name);
            continue;
        }
        const Transform& t = renderer.GetTransform();
        const Color color = TintedColor(renderer.material);
        if (color.a <= 0) continue;  // faded out: blended, it would change no pixel
        // Distance along the view direction, not in a straight line. It needs cameraPos_ and
        // cameraForward_ set beforehand; with no main camera they are stale, but then the pool is
        // not drawn either.
        const float depth = Dot(t.Position() - cameraPos_, cameraForward_);
        pool_.Add(*mesh, e.serial, t.Version(), t.LocalToWorld(), color, depth);
    }
    // The registry's lists are in scene order: an entry's place breaks the ties.
    const auto& sprites = registry.Sprites();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // Sprites blend over what is behind them and write no depth: a clear one changes no
        // pixel (a backdrop layer waiting for its theme is one), and is a draw call saved.
        if (sprites[i].component->color.a <= 0) continue;
        sprites_.push_back({sprites[i].component, sprites[i].component->sortingOrder, i});
    }
    for (const RenderRegistry::TextEntry& e : registry.Texts()) {
        // A 3D text shows through its renderer: no renderer, or a disabled one, hides it.
        if (!e.renderer) {
            // With no renderer there is no material to take a colour from, so the glyphs go in
            // white.
            texts_.push_back({e.component, Color::White()});
        } else if (e.renderer->Enabled()) {
            texts_.push_back({e.component, e.renderer->material.color});
        }
    }
    const auto& canvases = registry.Canvases();
    for (std::size_t i = 0; i < canvases.size(); ++i) canvases_.push_back({canvases[i].component, i});
}

// Logs a missing asset the first time it is met and keeps a key of kind, bar and name to stay
// silent afterwards. For "font" and "Fonts/Bold" the key has 4 + 1 + 10 = 15 characters. The
// length is compared first, so reading the bar at r[kind.size()] stays inside the string.
void GlRenderer::ReportMissing(World& world, std::string_view kind, std::string_view name) {
    // Asked every frame for every object without its asset: compared in place, no strings made.
    for (const std::string& r : reported_) {
        if (r.size() == kind.size() + 1 + name.size() && r.compare(0, kind.size(), kind) == 0 &&
            r[kind.size()] == '|' && r.compare(kind.size() + 1, name.size(), name) == 0) {
            return;
        }
    }
    std::string key(kind);
    key.append("|").append(name);
    reported_.push_back(std::move(key));
    std::string line = "Renderer: missing ";
    line.append(kind).append(" \"").append(name).append("\"; drawing without it");
    world.Log().Write(line);
}

// --- the frame -------------------------------------------------------------------------------

void GlRenderer::Render(World& world, int width, int height) { Render(world, width, height, {0, 0, width, height}); }

void GlRenderer::Render(World& world, int drawableWidth, int drawableHeight, PixelRect frame) {
    stats_ = {};
    // The cache's counters run on from frame to frame, so their values now are subtracted at the
    // end to get this frame's share.
    const std::size_t uploadsBefore = textures_.Uploads();
    const std::int64_t uploadedBefore = textures_.UploadedBytes();
    // Kept for after the call: the captures take their rectangle from these, and CanCapture
    // compares the world and frame number to tell whether this frame was drawn.
    world_ = &world;
    frame_ = frame;
    drawableHeight_ = drawableHeight;
    renderedFrame_ = world.Time().frameCount;
    if (drawableWidth <= 0 || drawableHeight <= 0 || frame.width <= 0 || frame.height <= 0) {
        // The frame number is already noted above, so the empty rectangle is what makes CanCapture
        // refuse.
        frame_ = {};
        return;
    }
    // glClear obeys the depth mask: were it still off from earlier GL work, the depth clear below
    // would do nothing.
    glDepthMask(GL_TRUE);
    const bool bars = frame != PixelRect{0, 0, drawableWidth, drawableHeight};
    if (bars) {
        // The whole window in the bars' colour first, then the game's frame inside it.
        const Color bar = world.App().barColor;
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClearColor(bar.r, bar.g, bar.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // A clear ignores the viewport and is held in by the scissor alone; without it the
        // camera's background would cover the bars.
        glEnable(GL_SCISSOR_TEST);
        // The frame's y counts down from the top and GL's counts up from the bottom. In a drawable
        // 1000 high, a frame at y 100 and 700 high starts at GL y 1000 - 100 - 700 = 200.
        glScissor(frame.x, drawableHeight - frame.y - frame.height, frame.width, frame.height);
    }
    glViewport(frame.x, drawableHeight - frame.y - frame.height, frame.width, frame.height);
    const ScreenSize& screen = world.Screen();
    // The world's screen size may differ from the frame's pixels. The aspect, 3D texts and UI work
    // in these units and the viewport stretches them over the frame: on a 400 wide screen in an
    // 800 wide frame, a UI pixel covers two.
    screenW_ = static_cast<float>(screen.width > 0 ? screen.width : frame.width);
    screenH_ = static_cast<float>(screen.height > 0 ? screen.height : frame.height);

    camera_ = world.MainCamera();
    Color clear = camera_ ? camera_->backgroundColor : Color::Black();
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Triangles are clipped to the viewport anyway, so the scissor is needed just for the clear.
    if (bars) glDisable(GL_SCISSOR_TEST);
    if (!ready_) return;

    if (camera_) {
        const Transform& t = camera_->GetTransform();
        const Quat r = t.Rotation();
        cameraPos_ = t.Position();
        cameraRight_ = r * Vec3::Right();
        cameraUp_ = r * Vec3::Up();
        cameraForward_ = r * Vec3::Forward();
        view_ = ViewMatrix(cameraPos_, cameraRight_, cameraUp_, cameraForward_);
        // Applied from right to left: a world point goes through the view first, then the
        // projection.
        viewProj_ = Projection(*camera_, screenW_ / screenH_) * view_;
        // The fog closes in towards the far end of the view, softly.
        const float far = std::min(camera_->farClip, 90.0f);
        // A far clip of 1000 is cut to 90 and gives 27 and 90 as the last two values; one of 50
        // gives 15 and 50.
        lighting_ = {viewProj_, cameraPos_, Vec3{-0.35f, 0.85f, -0.4f}.Normalized(), camera_->backgroundColor,
                     far * 0.3f, far};
    }
    Gather(world);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the frame stays opaque over the cleared 1: a source alpha
    // of 0.5 leaves 0.5 + 1 * 0.5 = 1. With the colour's factors it would leave 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (camera_) {
        pool_.Upload(stats_);
        instanceData_.clear();
        particles_.clear();
        for (const auto& e : world.Renderables().Particles()) e.component->AppendLiveParticles(particles_);
        for (const Particle& p : particles_) {
            instanceData_.insert(instanceData_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r,
                                                       p.color.g, p.color.b, p.color.a});
        }
        const std::size_t bytes = instanceData_.size() * sizeof(float);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Grows to twice the need, at least 64 KB, so that a rising particle count seldom makes a
        // new buffer: 3000 particles take 96000 bytes and get 192000. The null data just reserves
        // room, which the next call fills.
        if (bytes > instanceCapacity_) {
            instanceCapacity_ = std::max<std::size_t>(bytes * 2, 64 * 1024);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
        stats_.uploadBytes += static_cast<std::int64_t>(bytes);

        // Sprites with a negative order are the backdrop, behind everything; the others stand
        // in the world (a tile's coloured top) and are depth tested against the meshes.
        StableSmallSort(sprites_.begin(), sprites_.end(), [](const SpriteItem& a, const SpriteItem& b) {
            return a.order != b.order ? a.order < b.order : a.sceneIndex < b.sceneIndex;
        });
        // Relies on the sort above: orders -2, -1, 0, 5 split into two backdrop sprites and two in
        // the world.
        const auto firstInWorld = std::find_if(sprites_.begin(), sprites_.end(),
                                               [](const SpriteItem& item) { return item.order >= 0; });
        // With the depth test off GL writes no depth either, so the backdrop leaves the cleared
        // depth for the meshes to draw over.
        glDisable(GL_DEPTH_TEST);
        DrawSprites(sprites_.begin(), firstInWorld);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // Opaque meshes come before the blended things because they fill the depth buffer that
        // world sprites, see-through meshes and particles are tested against.
        pool_.DrawOpaque(lighting_, stats_);
        glEnable(GL_BLEND);
        // From here things are tested against depth but write none, so a see-through surface
        // cannot hide one behind it that is drawn later.
        glDepthMask(GL_FALSE);
        DrawSprites(firstInWorld, sprites_.end());
        pool_.DrawSeeThrough(lighting_, stats_);
        DrawParticles(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }

    // Screen space from here: 3D texts and the canvases, in one stream of quads.
    quads_.Begin(Ortho(screenW_, screenH_), stats_);
    // The depth test is off, so the order of adding is the order on screen: the canvases, added
    // next, lie over the 3D texts.
    if (camera_) DrawTextMeshes(world);
    DrawCanvases(world);
    quads_.Flush();
    // Keeps an index buffer bound by later GL code from being recorded in the vertex array used
    // last.
    glBindVertexArray(0);
    SendAhead(world);
    // Taken after SendAhead, so that the textures it sends count towards this frame.
    stats_.textureUploads = static_cast<int>(textures_.Uploads() - uploadsBefore);
    stats_.textureBytes = textures_.UploadedBytes() - uploadedBefore;
    stats_.uploadBytes += stats_.textureBytes;
}

// Spreads the upload of waiting textures over frames, within aheadBytesPerFrame for each. An entry
// leaves the queue when its texture is gone or UploadAhead returns true; otherwise it stays at the
// front and is asked again.
void GlRenderer::SendAhead(World& world) {
    auto& ahead = world.Renderables().Ahead();
    std::size_t budget = aheadBytesPerFrame;
    while (!ahead.empty() && budget > 0) {
        std::shared_ptr<const Texture> texture = ahead.front().lock();
        const std::int64_t before = textures_.UploadedBytes();
        if (!texture || textures_.UploadAhead(texture, budget)) ahead.erase(ahead.begin());
        const auto sent = static_cast<std::size_t>(textures_.UploadedBytes() - before);
        // Charging at least 1 ends the loop even if calls send nothing. Taking no more than is
        // left keeps the unsigned budget from wrapping: 300 bytes sent from a budget of 200 leave
        // 0.
        budget -= std::min(budget, std::max<std::size_t>(sent, 1));
    }
}

// --- screen capture --------------------------------------------------------------------------

bool GlRenderer::CanCapture(World& world) const {
    // The captures read whatever the framebuffer holds now, so the last Render must have been for
    // this world and its current frame; otherwise the pixels could belong to another picture.
    if (renderedFrame_ != world.Time().frameCount || world_ != &world) {
        world.Log().Write("Screen capture skipped: this frame was not drawn");
        return false;
    }
    if (frame_.width <= 0 || frame_.height <= 0) {
        world.Log().Write("Screen capture skipped: nothing was drawn");
        return false;
    }
    return true;
}

std::optional<Texture> GlRenderer::Capture(World& world) {
    if (!CanCapture(world)) return std::nullopt;
    // The game's frame only, without the bars around it.
    Texture picture;
    // ReadFramebuffer takes the bottom-left corner in GL's coordinates, hence the same turn of y
    // as in Render.
    ReadFramebuffer(frame_.x, drawableHeight_ - frame_.y - frame_.height, frame_.width, frame_.height, picture);
    return picture;
}

// Copies the frame into a new GL texture without a trip through main memory. Unless withPixels is
// set, the returned texture has its size but no pixels, and ReadPixels can fetch them later.
// Returns null when CanCapture refuses.
std::shared_ptr<const Texture> GlRenderer::CapturePicture(World& world, bool withPixels) {
    if (!CanCapture(world)) return nullptr;
    auto picture = std::make_shared<Texture>();
    const int x = frame_.x, y = drawableHeight_ - frame_.y - frame_.height, w = frame_.width, h = frame_.height;
    if (withPixels) {
        ReadFramebuffer(x, y, w, h, *picture);
    } else {
        picture->width = w;
        picture->height = h;
    }
    GLint drawn = 0;  // the framebuffer the frame went to: the window's, or a test's own
    // Asked before the copy's framebuffer is bound, so that the frame can be the source of the
    // blit and be bound again after it.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
    const GLuint copy = textures_.Adopt(picture);
    glBindTexture(GL_TEXTURE_2D, copy);
    // Reserves storage without pixels; the texture needs it before it can be drawn into, and the
    // blit fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GlTextureCache::SetSampling();
    glBindTexture(GL_TEXTURE_2D, 0);
    // Made on first need and kept. Copies are attached to it in turn, and ReadPixels borrows it.
    if (!copyFramebuffer_) glGenFramebuffers(1, &copyFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFramebuffer_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawn));
    // Turned upside down on the way, so that the texture's first row is the picture's top,
    // as it is for every texture uploaded from pixels.
    glBlitFramebuffer(x, y, x + w, y + h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // GL_FRAMEBUFFER sets the read and draw sides together, so one call puts both on the
    // framebuffer the frame went to.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawn));
    return picture;
}

// Returns a separate texture with the picture's pixels: a plain copy if the picture is Valid, else
// a read of the GL texture the cache holds for it. The result is null if the cache has none, if no
// capture has made the framebuffer yet, or if the size is empty.
std::shared_ptr<const Texture> GlRenderer::ReadPixels(const Texture& picture) {
    if (picture.Valid()) return std::make_shared<const Texture>(picture);
    const GLuint name = textures_.Find(picture);
    if (!name || !copyFramebuffer_ || picture.width <= 0 || picture.height <= 0) return nullptr;
    GLint drawn = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
    glBindFramebuffer(GL_FRAMEBUFFER, copyFramebuffer_);
    // The framebuffer may still have another picture attached from the last capture or read, so
    // this one is attached anew.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    auto pixels = std::make_shared<Texture>();
    ReadFramebuffer(0, 0, picture.width, picture.height, *pixels, true);  // copied upright
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawn));
    return pixels;
}

// Draws one part of the sorted list in its order, under the blend and depth state the caller has
// set.
void GlRenderer::DrawSprites(SpriteList::const_iterator first, SpriteList::const_iterator last) {
    if (first == last) return;
    quads_.Begin(viewProj_, stats_);
    for (auto it = first; it != last; ++it) {
        const SpriteRenderer& s = *it->renderer;
        if (s.sprite) s.sprite->Render();  // a painted sprite gets its pixels when first drawn
        // Tested after Render above has had its chance to supply the pixels.
        if (!s.sprite || !s.sprite->texture || !s.sprite->texture->Valid()) {
            ReportMissing(*world_, "sprite", s.Object().Name());
            continue;
        }
        const Texture& tex = *s.sprite->texture;
        const Rect& r = s.sprite->region;
        // The region is in pixels and the quad wants fractions: 64 pixels from x 32 in a texture
        // 256 wide give u 0.125 to 0.375.
        const float u0 = r.x / static_cast<float>(tex.width), u1 = r.XMax() / static_cast<float>(tex.width);
        const float v0 = r.y / static_cast<float>(tex.height), v1 = r.YMax() / static_cast<float>(tex.height);
        const Mat4& m = s.GetTransform().LocalToWorld();
        const float hx = s.size.x * 0.5f, hy = s.size.y * 0.5f;
        // The upper corners, +hy, take v0: the world's y points up, while a texture's first row is
        // the picture's top.
        quads_.Add({GlQuadBatch::Corner{m.MultiplyPoint({-hx, hy, 0}), u0, v0},
                    GlQuadBatch::Corner{m.MultiplyPoint({hx, hy, 0}), u1, v0},
                    GlQuadBatch::Corner{m.MultiplyPoint({hx, -hy, 0}), u1, v1},
                    GlQuadBatch::Corner{m.MultiplyPoint({-hx, -hy, 0}), u0, v1}},
                   ToRgba8(s.color), textures_.Get(s.sprite->texture));
    }
    // Render changes blend and depth state between its calls here, so quads left waiting would be
    // drawn under the wrong state.
    quads_.Flush();
}

// Draws the particles from firstFloat to the end of instanceData_ in one instanced call. The data
// must be in instanceVbo_ already and firstFloat a multiple of 8: of 24 floats, a start at 8 draws
// two particles.
void GlRenderer::DrawParticles(std::size_t firstFloat) {
    const std::size_t count = (instanceData_.size() - firstFloat) / kParticleInstanceFloats;
    if (count == 0) return;
    glUseProgram(particleProgram_.Id());
    glUniformMatrix4fv(particleViewProj_, 1, GL_FALSE, viewProj_.m);
    glUniform3f(particleRight_, cameraRight_.x, cameraRight_.y, cameraRight_.z);
    glUniform3f(particleUp_, cameraUp_.x, cameraUp_.y, cameraUp_.z);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(kParticleInstanceFloats * sizeof(float));
    const std::size_t base = firstFloat * sizeof(float);
    // With a buffer bound the pointer is a byte offset into it, and the call records that buffer,
    // so instanceVbo_ has to be bound first. The colour starts 16 bytes after the centre.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 4 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(count));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(count);
    stats_.triangles += static_cast<std::int64_t>(count) * 2;
}

// --- screen space ------------------------------------------------------------------------------

const Font* GlRenderer::FontFor(World& world, bool bold) {
    // The fonts are looked up once per asset registry and the pointers kept, so a font missing at
    // that moment is not asked for again until the registry changes.
    if (fontRegistry_ != &world.Assets()) {
        fontRegistry_ = &world.Assets();
        regular_ = world.Assets().Load<Font>("Fonts/Regular");
        bold_ = world.Assets().Load<Font>("Fonts/Bold");
        if (!regular_) ReportMissing(world, "font", "Fonts/Regular");
        if (!bold_) ReportMissing(world, "font", "Fonts/Bold");
    }
    if (bold && bold_) return bold_;
    // A missing weight falls back to the other; null comes back only if both are missing.
    return regular_ ? regular_ : bold_;
}

GLuint GlRenderer::FontTexture(const Font& font) { return textures_.Get(font.atlas); }

void GlRenderer::AddGlyphs(const Font& font, const std::vector<TextLine>& lines, float pixelSize, Rgba8 color) {
    const GLuint texture = FontTexture(font);
    // Glyph measures are in pixels at the baked size. A font baked at 64 and drawn at 16 has s
    // 0.25, so a glyph 40 wide covers 10.
    const float s = pixelSize / font.bakedPixelSize;
    const float atlasW = static_cast<float>(font.atlas->width), atlasH = static_cast<float>(font.atlas->height);
    for (const TextLine& line : lines) {
        float pen = line.x;
        for (char ch : line.text) {
            // char may be signed; the cast keeps a byte such as 0xE9 at 233 instead of -23.
            const Glyph& g = font.Find(static_cast<unsigned char>(ch));
            if (g.width > 0 && g.height > 0) {
                const float x0 = pen + g.offsetX * s, y0 = line.baseline + g.offsetY * s;
                quads_.AddRect(x0, y0, x0 + static_cast<float>(g.width) * s, y0 + static_cast<float>(g.height) * s,
                               static_cast<float>(g.atlasX) / atlasW, static_cast<float>(g.atlasY) / atlasH,
                               static_cast<float>(g.atlasX + g.width) / atlasW,
                               static_cast<float>(g.atlasY + g.height) / atlasH, color, texture);
            }
            // Outside the size test, so that a glyph without pixels, as a space usually is, still
            // moves the pen.
            pen += g.advance * s;
        }
    }
}

void GlRenderer::DrawTextMeshes(World& world) {
    if (texts_.empty()) return;
    const Font* font = FontFor(world, false);
    if (!font) return;
    const float halfH = std::tan(camera_->fieldOfView * kDegToRad * 0.5f);
    for (const TextItem& item : texts_) {
        const TextMesh* t = item.text;
        if (t->text.empty()) continue;
        const Transform& tr = t->GetTransform();
        const Vec3 p = tr.Position();
        const float depth = Dot(p - cameraPos_, cameraForward_);
        // With a near clip of 0 or more this also keeps zero and negative depths out of the
        // divisions below.
        if (depth <= camera_->nearClip) continue;
        // Facing the camera, a flat text projects to a rect scaled by its depth alone.
        const float x = Dot(p - cameraPos_, cameraRight_), y = Dot(p - cameraPos_, cameraUp_);
        const float halfW = halfH * screenW_ / screenH_;
        // Projects by hand to -1 to 1, then to pixels. On a screen 800 wide, with depth 10 and
        // halfW 1, x 5 gives (0.5 + 1) * 0.5 * 800 = 600. The next line subtracts instead, as
        // screen y points down.
        const float sx = (x / (depth * halfW) + 1) * 0.5f * screenW_;
        const float sy = (1 - y / (depth * halfH)) * 0.5f * screenH_;
        // Half the screen's height spans halfH * depth world units: 600 pixels, halfH 0.5 and
        // depth 10 give 300 / 5 = 60 pixels per unit.
        const float pixelsPerUnit = screenH_ * 0.5f / (halfH * depth);
        // characterSize 1 at fontSize 28 comes to 1 world unit before the object's scale. The
        // absolute value keeps the size positive for a mirrored object.
        const float em = t->characterSize * static_cast<float>(t->fontSize) * kTextMeshEmPerUnit *
                         std::fabs(tr.LossyScale().y);
        // It moves and scales with its depth every frame: laid out afresh each time.
        const float pixelSize = em * pixelsPerUnit;
        if (!CanDraw(*font, pixelSize)) continue;
        // The rect has no size, so centring in it puts the text's middle on the projected point.
        LayOutText(*font, t->text, {sx, sy, 0, 0}, pixelSize, TextAlignment::MiddleCenter, lines_);
        AddGlyphs(*font, lines_, pixelSize, ToRgba8(item.color));
    }
}

void GlRenderer::DrawCanvases(World& world) {
    if (canvases_.empty()) return;
    StableSmallSort(canvases_.begin(), canvases_.end(), [](const CanvasItem& a, const CanvasItem& b) {
        return a.canvas->sortOrder != b.canvas->sortOrder ? a.canvas->sortOrder < b.canvas->sortOrder
                                                          : a.sceneIndex < b.sceneIndex;
    });
    // UI layout works in the world's screen pixels, which the overlay maps to the drawable.
    for (const CanvasItem& ci : canvases_) {
        uiItems_.clear();
        ci.canvas->CollectDrawList(uiItems_);
        const float scale = ci.canvas->ScaleFactor();
        for (const UiDrawItem& item : uiItems_) {
            const Rect& r = item.screenRect;
            if (r.Empty() || item.color.a <= 0) continue;
            const Rgba8 color = ToRgba8(item.color);
            if (auto* text = As<const Text>(item.graphic)) {
                // Bold alone asks for the other font; the remaining styles ask for the regular
                // one.
                const Font* font = FontFor(world, text->fontStyle == FontStyle::Bold);
                const float pixelSize = static_cast<float>(text->fontSize) * scale;
                if (font && CanDraw(*font, pixelSize)) {
                    AddGlyphs(*font, text->LaidOut(*font, r, scale), pixelSize, color);
                }
            } else if (auto* image = As<const Image>(item.graphic)) {
                // Texture 0 draws the colour alone, so an image with no sprite, or one whose
                // sprite has no valid texture, shows as a plain rect.
                GLuint tex = 0;
                float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
                if (const Sprite* sprite = image->sprite) {
                    sprite->Render();
                    if (sprite->texture && sprite->texture->Valid()) {
                        tex = textures_.Get(sprite->texture);
                        const float w = static_cast<float>(sprite->texture->width);
                        const float h = static_cast<float>(sprite->texture->height);
                        u0 = sprite->region.x / w;
                        v0 = sprite->region.y / h;
                        u1 = sprite->region.XMax() / w;
                        v1 = sprite->region.YMax() / h;
                    } else {
                        ReportMissing(world, "sprite texture", sprite->name);
                    }
                }
                AddTurnedRect(item.graphic->GetTransform().Rotation(), r, u0, v0, u1, v1, color, tex);
            } else if (auto* raw = As<const RawImage>(item.graphic)) {
                const GLuint tex = textures_.Get(raw->SharedTexture(), raw->TextureVersion());
                // Passed on as fractions of the texture, unlike a sprite's region, which is in
                // pixels. The object's rotation is not applied to raw images.
                const Rect& uv = raw->uvRect;
                quads_.AddRect(r.x, r.y, r.XMax(), r.YMax(), uv.x, uv.y, uv.XMax(), uv.YMax(), color, tex);
            }
        }
    }
}

void GlRenderer::AddTurnedRect(Quat rotation, const Rect& r, float u0, float v0, float u1, float v1, Rgba8 color,
                               GLuint texture) {
    // The UI lays rects out upright; a turn about z (a spinning disc) turns the quad about
    // its centre. Screen y points down, so a turn that is anticlockwise on a y-up canvas
    // is anticlockwise on screen too.
    const Vec3 across = rotation * Vec3{1, 0, 0};
    if (std::fabs(across.y) < 1e-6f) {
        quads_.AddRect(r.x, r.y, r.XMax(), r.YMax(), u0, v0, u1, v1, color, texture);
        return;
    }
    // Going through the angle makes c and s a pure turn, even if a tilt out of the plane has
    // shortened across.
    const float angle = std::atan2(across.y, across.x);
    const float c = std::cos(angle), s = std::sin(angle);
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    const float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // Turns an offset from the centre, with y down. For a quarter turn, c 0 and s 1, the point
    // (hx, 0) to the right goes to (cx, cy - hx), straight above the centre.
    auto at = [&](float dx, float dy, float u, float v) {
        return GlQuadBatch::Corner{{cx + dx * c + dy * s, cy - dx * s + dy * c, 0}, u, v};
    };
    // The corners go around the edge, as Add needs, and keep their own u and v, so the picture
    // turns with the rect.
    quads_.Add({at(-hx, -hy, u0, v0), at(hx, -hy, u1, v0), at(hx, hy, u1, v1), at(-hx, hy, u0, v1)}, color, texture);
}

}  // namespace engine
