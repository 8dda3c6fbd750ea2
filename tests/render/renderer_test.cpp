// The GL renderer drawing into an offscreen context: what a frame shows and what it costs.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "tests/render/render_fixture.h"

namespace hop::testing {
namespace {

using engine::Color;
using engine::Rgba8;
using engine::Vec3;

const Color kClear{0.1f, 0.1f, 0.15f, 1};

/// A small world with a camera at the origin looking along +z, and a canvas over a
/// 200x300 screen (the reference resolution, so one layout unit a pixel).
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        HOP_REQUIRE_GL(context);
        renderer = std::make_unique<engine::GlRenderer>();
        ASSERT_TRUE(renderer->Init()) << renderer->Error();
        world.Screen().width = 200;
        world.Screen().height = 300;
        engine::SceneObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        camera->backgroundColor = kClear;
        canvas = world.CreateObject("Canvas")->AddComponent<engine::Canvas>();
        canvas->referenceResolution = {200, 300};
    }

    engine::Texture Draw() { return DrawWith(*renderer); }
    engine::Texture DrawWith(engine::GlRenderer& r) {
        std::string error;
        EXPECT_TRUE(context->BindTarget(world.Screen().width, world.Screen().height, error)) << error;
        r.Render(world, world.Screen().width, world.Screen().height);
        engine::Texture frame;
        engine::ReadFramebuffer(world.Screen().width, world.Screen().height, frame);
        return frame;
    }

    engine::MeshRenderer* AddMesh(const char* name, engine::Mesh* mesh, Vec3 position, Color color) {
        engine::SceneObject* o = world.CreateObject(name);
        o->GetTransform().SetPosition(position);
        o->AddComponent<engine::MeshFilter>()->mesh = mesh;
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->material.color = color;
        return r;
    }

    engine::SpriteRenderer* AddSprite(const char* name, engine::Sprite* sprite, Vec3 position, engine::Vec2 size,
                                      int sortingOrder) {
        engine::SceneObject* o = world.CreateObject(name);
        o->GetTransform().SetPosition(position);
        auto* s = o->AddComponent<engine::SpriteRenderer>();
        s->sprite = sprite;
        s->size = size;
        s->sortingOrder = sortingOrder;
        return s;
    }

    /// A rect from the canvas's top-left corner, in screen pixels here.
    engine::SceneObject* Place(const char* name, engine::Rect r, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = world.CreateObject(name, parent ? parent : &canvas->Object());
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->anchoredPosition = {r.x, -r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }

    std::unique_ptr<engine::OffscreenGlContext> context;
    std::unique_ptr<engine::GlRenderer> renderer;
    engine::World world;
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
};

TEST_F(RenderTest, MeshesAreDrawnWhereTheCameraProjectsThemInTheirColours) {
    auto box = MakeBox({1, 1, 1});
    auto sphere = MakeSphere(0.5f);
    struct Case {
        const char* name;
        engine::Mesh* mesh;
        Vec3 position;
        Color color;
        int channel;
    } cases[] = {
        {"RedBall", sphere.get(), {-1.2f, 0.8f, 8}, {1, 0.1f, 0.1f, 1}, 0},
        {"GreenTile", box.get(), {1.3f, -1.0f, 6}, {0.1f, 1, 0.1f, 1}, 1},
        {"BlueTile", box.get(), {0.5f, 2.0f, 12}, {0.1f, 0.2f, 1, 1}, 2},
    };
    for (const Case& c : cases) AddMesh(c.name, c.mesh, c.position, c.color);
    const engine::Texture frame = Draw();
    for (const Case& c : cases) {
        const Vec3 s = camera->WorldToScreenPoint(c.position);
        const Rgba8 p = frame.Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_EQ(DominantChannel(p), c.channel)
            << c.name << " at (" << s.x << ", " << s.y << ") shows " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    // Lit and shaded, not flat: many colours, and the clear colour where nothing is.
    EXPECT_GT(DistinctColours(frame), 40u);
    EXPECT_EQ(frame.Pixel(2, 2), engine::ToRgba8(kClear));
}

TEST_F(RenderTest, NearerMeshesHideFartherOnes) {
    auto box = MakeBox({1, 1, 1});
    // Drawn in scene order far after near: only the depth test keeps the near one in front.
    AddMesh("Near", box.get(), {0, 0, 5}, {1, 0.1f, 0.1f, 1});
    AddMesh("Far", box.get(), {0, 0, 7}, {0.1f, 1, 0.1f, 1});
    const engine::Texture frame = Draw();
    EXPECT_EQ(DominantChannel(frame.Pixel(100, 150)), 0);
}

TEST_F(RenderTest, SeeThroughMeshesBlendFarthestFirst) {
    auto box = MakeBox({1, 1, 1});
    // Near before far in scene order, and neither writes depth: drawn in that order, the far
    // one would blend over the near one.
    engine::MeshRenderer* red = AddMesh("Red", box.get(), {0, 0, 5}, {1, 0.1f, 0.1f, 0.6f});
    AddMesh("Green", box.get(), {0, 0, 7}, {0.1f, 1, 0.1f, 0.6f});
    EXPECT_EQ(DominantChannel(Draw().Pixel(100, 150)), 0) << "the red one in front";
    red->GetTransform().SetPosition({0, 0, 9});
    EXPECT_EQ(DominantChannel(Draw().Pixel(100, 150)), 1) << "the green one in front once the red moved behind it";
}

TEST_F(RenderTest, OnlyActiveObjectsWithEnabledRenderersDraw) {
    auto box = MakeBox({1, 1, 1});
    engine::MeshRenderer* disabled = AddMesh("Disabled", box.get(), {-1, 0, 6}, {1, 0, 0, 1});
    disabled->SetEnabled(false);
    engine::MeshRenderer* hiddenParent = AddMesh("Parent", box.get(), {1, 0, 6}, {0, 1, 0, 1});
    engine::SceneObject* child = world.CreateObject("Child", &hiddenParent->Object());
    child->AddComponent<engine::MeshFilter>()->mesh = box.get();
    child->AddComponent<engine::MeshRenderer>();
    hiddenParent->Object().SetActive(false);
    const engine::Texture frame = Draw();
    EXPECT_EQ(DistinctColours(frame), 1u);
    EXPECT_EQ(renderer->Stats().instances, 0);
}

TEST_F(RenderTest, EveryOpaqueMeshIsOneDrawCallAndTheUiIsOneBatch) {
    auto box = MakeBox({0.3f, 0.3f, 0.3f});
    auto sphere = MakeSphere(0.15f);
    for (int i = 0; i < 100; ++i) {
        AddMesh("Box", box.get(), {static_cast<float>(i % 10) * 0.7f - 3.2f, static_cast<float>(i / 10) * 0.4f - 2, 10},
                {1, 0.5f, 0.2f, 1});
    }
    for (int i = 0; i < 10; ++i) AddMesh("Ball", sphere.get(), {static_cast<float>(i) - 4.5f, 3, 10}, {0.2f, 0.6f, 1, 1});
    // Props seen once each: not worth a call apiece.
    std::vector<std::unique_ptr<engine::Mesh>> props;
    for (int i = 0; i < 3; ++i) {
        props.push_back(MakeBox({0.2f, 0.4f + 0.1f * static_cast<float>(i), 0.2f}));
        AddMesh("Prop", props.back().get(), {static_cast<float>(i) - 1, -3, 10}, {0.9f, 0.9f, 0.9f, 1});
    }
    world.Assets().Register("Fonts/Regular", [] { return MakeBlockFont("Regular"); });
    world.Assets().Register("Fonts/Bold", [] { return MakeBlockFont("Bold"); });
    auto atlas = std::make_shared<engine::Texture>(8, 8, Rgba8{255, 255, 255, 255});
    engine::Sprite a("A", atlas, {0, 0, 4, 4}), b("B", atlas, {4, 4, 4, 4});
    for (int i = 0; i < 6; ++i) {
        auto* image = Place("Icon", {10.0f + 30 * static_cast<float>(i), 10, 20, 20})->AddComponent<engine::Image>();
        image->sprite = i % 2 ? &a : &b;
        auto* label = Place("Label", {10.0f + 30 * static_cast<float>(i), 40, 30, 20})->AddComponent<engine::Text>();
        label->text = "ok";
        label->fontStyle = i % 2 ? engine::FontStyle::Bold : engine::FontStyle::Normal;
        Place("Plain", {10.0f + 30 * static_cast<float>(i), 70, 20, 20})->AddComponent<engine::Image>();
    }
    Draw();
    const engine::RenderStats first = renderer->Stats();
    EXPECT_EQ(first.drawCalls, 2);  // boxes, spheres and props together, and the whole UI
    EXPECT_EQ(first.instances, 113);
    EXPECT_EQ(first.textureUploads, 3);  // the atlas and the two fonts
    Draw();
    EXPECT_EQ(renderer->Stats().drawCalls, 2);
    EXPECT_EQ(renderer->Stats().textureUploads, 0);  // uploaded once
}

// Meshes keep their vertices on the GPU from frame to frame: a frame sends only the placements
// and colours that changed, and a renderer back from a pool takes a slot of its mesh without
// sending vertices again. The frame is always the one a renderer drawing the scene from
// scratch draws.
TEST_F(RenderTest, AFrameSendsOnlyWhatChanged) {
    auto box = MakeBox({0.5f, 0.5f, 0.5f});
    auto ball = MakeSphere(0.3f);
    const int boxVertices = static_cast<int>(box->vertices.size());
    const int ballVertices = static_cast<int>(ball->vertices.size());
    std::vector<engine::MeshRenderer*> boxes, balls;
    for (int i = 0; i < 3; ++i) {
        boxes.push_back(AddMesh("Box", box.get(), {static_cast<float>(i) - 1, -1, 8}, {0.9f, 0.4f, 0.2f, 1}));
    }
    engine::MeshRenderer* holder = AddMesh("Holder", box.get(), {0, 1.2f, 8}, {0.3f, 0.3f, 0.9f, 1});
    for (int i = 0; i < 2; ++i) {
        const Vec3 at{static_cast<float>(i) * 1.4f - 0.7f, 0.2f, 7};
        balls.push_back(AddMesh("Ball", ball.get(), at, {0.2f, 0.9f, 0.3f, 1}));
    }
    balls[1]->GetTransform().SetParent(&holder->GetTransform());
    engine::MeshRenderer* glass = AddMesh("Glass", box.get(), {0.3f, 0, 6}, {1, 1, 1, 0.5f});
    // What a frame may send: a slot's placement and colour is a row of 16 floats, a vertex
    // 32 bytes.
    constexpr std::int64_t kRow = 64, kVertex = 32;
    const std::int64_t boxBytes = boxVertices * kVertex, ballBytes = ballVertices * kVertex;
    const std::int64_t all = 5 * boxBytes + 2 * ballBytes;
    struct Case {
        const char* what;
        std::function<void()> change;
        std::int64_t leastBytes, mostBytes;
    } cases[] = {
        {"the first frame", [] {}, all, std::numeric_limits<std::int64_t>::max()},
        {"nothing changed", [] {}, 0, 0},
        {"a box moved", [&] { boxes[1]->GetTransform().SetPosition({0, -1.5f, 8}); }, kRow, kRow},
        {"a box recoloured", [&] { boxes[2]->material.color = {0.2f, 0.2f, 0.2f, 1}; }, kRow, kRow},
        // The holder's slot and its child's, and at most the one between them.
        {"a parent turned, carrying its child", [&] { holder->GetTransform().SetEulerAngles({0, 0, 30}); }, 2 * kRow,
         3 * kRow},
        {"the see-through box faded", [&] { glass->material.color.a = 0.3f; }, kRow, kRow},
        {"the see-through box made opaque", [&] { glass->material.color.a = 1; }, kRow, kRow},
        {"and see-through again", [&] { glass->material.color.a = 0.5f; }, kRow, kRow + boxBytes},
        {"a box hidden", [&] { boxes[0]->Object().SetActive(false); }, kRow, kRow},
        {"nothing changed after that", [] {}, 0, 0},
        {"the box shown again, in the slot it left", [&] { boxes[0]->Object().SetActive(true); }, kRow, kRow},
        {"a ball given the box's mesh, a slot of its own",
         [&] { balls[0]->Object().GetComponent<engine::MeshFilter>()->mesh = box.get(); }, boxBytes, boxBytes * 2},
        {"a box disabled", [&] { boxes[2]->SetEnabled(false); }, kRow, kRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const engine::Texture frame = Draw();
        const engine::RenderStats stats = renderer->Stats();
        EXPECT_GE(stats.uploadBytes, c.leastBytes);
        EXPECT_LE(stats.uploadBytes, c.mostBytes);
        engine::GlRenderer fresh;
        ASSERT_TRUE(fresh.Init()) << fresh.Error();
        const engine::Texture expected = DrawWith(fresh);
        EXPECT_EQ(stats.drawCalls, fresh.Stats().drawCalls);
        EXPECT_TRUE(frame.pixels == expected.pixels) << "the kept buffers draw another picture";
    }
}

// A texture sent ahead goes up a band of rows a frame; the frame that first draws it sends only
// what is still to go, and it draws whole either way.
TEST_F(RenderTest, ATextureSentAheadGoesUpInBandsAndDrawsWholeWhenFirstDrawn) {
    constexpr int kSize = 64;
    constexpr std::int64_t kRowBytes = kSize * 4;
    struct Case {
        int framesAhead;
        std::int64_t leftToSend;  // bytes of it the drawing frame sends
    } cases[] = {{0, kSize * kRowBytes}, {1, (kSize - 16) * kRowBytes}, {4, 0}, {10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesAhead);
        engine::GlRenderer r;
        ASSERT_TRUE(r.Init()) << r.Error();
        r.aheadBytesPerFrame = 16 * kRowBytes;
        // Top half red, bottom half blue: a band missing would show as black.
        auto texture = std::make_shared<engine::Texture>(kSize, kSize, Rgba8{255, 0, 0, 255});
        for (int y = kSize / 2; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) texture->SetPixel(x, y, {0, 0, 255, 255});
        }
        world.Renderables().SendAhead(texture);
        for (int i = 0; i < c.framesAhead; ++i) DrawWith(r);
        engine::Sprite sprite("Sent", texture);
        engine::SceneObject* shown = Place("Shown", {0, 0, 200, 300});
        shown->AddComponent<engine::Image>()->sprite = &sprite;
        const engine::Texture frame = DrawWith(r);
        EXPECT_EQ(r.Stats().textureBytes, c.leftToSend);
        EXPECT_EQ(DominantChannel(frame.Pixel(100, 60)), 0);
        EXPECT_EQ(DominantChannel(frame.Pixel(100, 240)), 2);
        world.DestroyImmediate(shown);
        world.Renderables().Ahead().clear();
    }
}

TEST_F(RenderTest, UiImagesAndTextsAppearAtTheirRects) {
    world.Assets().Register("Fonts/Regular", [] { return MakeBlockFont("Regular"); });
    // A two-colour atlas: the sprite shows only its blue half.
    auto atlas = std::make_shared<engine::Texture>(4, 2, Rgba8{255, 0, 0, 255});
    for (int y = 0; y < 2; ++y) {
        for (int x = 2; x < 4; ++x) atlas->SetPixel(x, y, {0, 0, 255, 255});
    }
    engine::Sprite blue("Blue", atlas, {2, 0, 2, 2});
    auto* plain = Place("Plain", {10, 10, 60, 40})->AddComponent<engine::Image>();
    plain->color = {1, 0, 1, 1};
    Place("Sprite", {100, 10, 60, 40})->AddComponent<engine::Image>()->sprite = &blue;
    struct Case {
        engine::TextAlignment alignment;
        float inkX;  // where the text's ink must be, as a fraction of the rect's width
    } cases[] = {{engine::TextAlignment::UpperLeft, 0.1f},
                 {engine::TextAlignment::MiddleCenter, 0.5f},
                 {engine::TextAlignment::LowerRight, 0.9f}};
    const engine::Rect textRect{10, 100, 180, 40};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        auto* text = Place("Text", textRect)->AddComponent<engine::Text>();
        text->text = "ab";
        text->fontSize = 20;
        text->alignment = c.alignment;
        text->color = {0, 1, 0, 1};
        const engine::Texture frame = Draw();
        EXPECT_EQ(frame.Pixel(40, 30), (Rgba8{255, 0, 255, 255}));
        EXPECT_EQ(DominantChannel(frame.Pixel(130, 30)), 2);
        EXPECT_EQ(frame.Pixel(85, 30), engine::ToRgba8(kClear));  // between the two images
        // The text's ink: green inside its rect at its alignment's side, nothing outside it.
        int inkLeft = 1000, inkRight = -1, outside = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                if (frame.Pixel(x, y) != Rgba8{0, 255, 0, 255}) continue;
                if (textRect.Contains({static_cast<float>(x), static_cast<float>(y)})) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                } else {
                    ++outside;
                }
            }
        }
        ASSERT_GE(inkRight, inkLeft) << "no text drawn";
        EXPECT_EQ(outside, 0);
        const float inkCentre = (static_cast<float>(inkLeft + inkRight) * 0.5f - textRect.x) / textRect.width;
        EXPECT_NEAR(inkCentre, c.inkX, 0.12f);
        world.DestroyImmediate(&text->Object());
    }
}

TEST_F(RenderTest, CanvasGroupAlphaFadesItsSubtree) {
    engine::SceneObject* panel = Place("Panel", {0, 0, 200, 300});
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    Place("Image", {50, 50, 100, 100}, panel)->AddComponent<engine::Image>()->color = {1, 1, 1, 1};
    group->alpha = 0;
    EXPECT_EQ(Draw().Pixel(100, 100), engine::ToRgba8(kClear));
    group->alpha = 0.5f;
    const Rgba8 half = Draw().Pixel(100, 100);
    EXPECT_NEAR(half.r, (255 + 26) / 2, 3);
}

TEST_F(RenderTest, ARawImageShowsItsTextureAndANewOneOnceSet) {
    auto* raw = Place("Shot", {20, 20, 160, 260})->AddComponent<engine::RawImage>();
    raw->SetTexture(std::optional<engine::Texture>(engine::Texture(4, 4, {255, 0, 0, 255})));
    EXPECT_EQ(DominantChannel(Draw().Pixel(100, 150)), 0);
    raw->SetTexture(std::optional<engine::Texture>(engine::Texture(8, 8, {0, 255, 0, 255})));
    EXPECT_EQ(DominantChannel(Draw().Pixel(100, 150)), 1);
    EXPECT_EQ(renderer->Stats().textureUploads, 1);
    // The same picture set again (the game-over screen is shown by two paths) is not sent again.
    raw->SetTexture(raw->SharedTexture());
    Draw();
    EXPECT_EQ(renderer->Stats().textureUploads, 0);
}

// A death's picture can stay on the GPU: copied there from the frame, shown from there by a
// RawImage with nothing uploaded, and read back only when its pixels are wanted (a share).
TEST_F(RenderTest, APictureKeptOnTheGpuShowsAndReadsBackAsTheFrameWasDrawn) {
    auto box = MakeBox({1, 1, 1});
    AddMesh("Red", box.get(), {-1, 0.5f, 6}, {1, 0.1f, 0.1f, 1});
    AddMesh("Green", box.get(), {1, -0.5f, 6}, {0.1f, 1, 0.1f, 1});
    Draw();
    const std::optional<engine::Texture> read = renderer->Capture(world);
    ASSERT_TRUE(read && read->Valid());
    ASSERT_NE(DistinctColours(*read), 1u);
    const std::shared_ptr<const engine::Texture> withPixels = renderer->CapturePicture(world, true);
    ASSERT_TRUE(withPixels);
    EXPECT_TRUE(withPixels->pixels == read->pixels);
    const std::shared_ptr<const engine::Texture> kept = renderer->CapturePicture(world, false);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->Valid()) << "no pixels until they are asked for";
    EXPECT_EQ(kept->width, read->width);
    EXPECT_EQ(kept->height, read->height);
    const std::shared_ptr<const engine::Texture> readBack = renderer->ReadPixels(*kept);
    ASSERT_TRUE(readBack);
    EXPECT_TRUE(readBack->pixels == read->pixels) << "read back upside down or from another frame";

    // Shown over the whole screen, in place of the meshes it was taken of.
    world.FindAllByName("Red").front()->SetActive(false);
    world.FindAllByName("Green").front()->SetActive(false);
    auto* raw = Place("Shot", {0, 0, 200, 300})->AddComponent<engine::RawImage>();
    raw->SetTexture(kept);
    const engine::Texture shown = Draw();
    EXPECT_EQ(renderer->Stats().textureUploads, 0);
    EXPECT_TRUE(shown.pixels == read->pixels) << "the kept picture shows another one";
    // A renderer that never kept it has nothing to read back.
    engine::GlRenderer other;
    ASSERT_TRUE(other.Init()) << other.Error();
    EXPECT_EQ(other.ReadPixels(*kept), nullptr);
}

// Once uploaded, a painted sprite's pixels live on the GPU alone; a new renderer (as after a
// lost context) has them painted again and draws the same frame.
TEST_F(RenderTest, APaintedSpriteGivesUpItsPixelsAndIsPaintedAgainForANewRenderer) {
    int paints = 0;
    engine::Sprite painted("Painted", 4, 4, [&paints] {
        ++paints;
        engine::Texture t(4, 4, Rgba8{255, 0, 0, 255});
        for (int y = 0; y < 4; ++y) t.SetPixel(3, y, {0, 0, 255, 255});
        return t;
    });
    Place("Image", {20, 20, 160, 160})->AddComponent<engine::Image>()->sprite = &painted;
    const engine::Texture first = Draw();
    EXPECT_EQ(DominantChannel(first.Pixel(40, 100)), 0);
    EXPECT_EQ(DominantChannel(first.Pixel(170, 100)), 2);
    ASSERT_NE(painted.texture, nullptr);
    EXPECT_FALSE(painted.texture->HasPixels()) << "the GPU's copy is the only one";
    Draw();
    EXPECT_EQ(paints, 1);

    renderer = std::make_unique<engine::GlRenderer>();
    ASSERT_TRUE(renderer->Init()) << renderer->Error();
    EXPECT_EQ(Draw().pixels, first.pixels);
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(renderer->Stats().textureUploads, 1);
    EXPECT_FALSE(painted.texture->HasPixels());
}

// A texture that cannot be painted again draws as its plain colour, and is not tried again
// every frame.
TEST_F(RenderTest, ATextureWhoseRepaintFailsDrawsPlainAndIsTriedOnce) {
    auto lost = std::make_shared<engine::Texture>();
    lost->width = lost->height = 4;
    int repaints = 0;
    lost->repaint = [&repaints] {
        ++repaints;
        return std::vector<std::uint8_t>{};
    };
    engine::Sprite sprite("Lost", lost);
    auto* image = Place("Image", {20, 20, 160, 160})->AddComponent<engine::Image>();
    image->sprite = &sprite;
    image->color = {0, 1, 0, 1};
    EXPECT_EQ(Draw().Pixel(100, 100), (Rgba8{0, 255, 0, 255}));
    Draw();
    EXPECT_EQ(repaints, 1);
}

// Fonts are baked into masks: a glyph drawn from one has exactly the pixels of the same
// glyph in an RGBA atlas of white.
TEST_F(RenderTest, AMaskFontDrawsTheSamePixelsAsAnRgbaAtlasOfWhite) {
    world.Assets().Register("Fonts/Regular", [] { return MakeBlockFont("Regular"); });
    engine::Font* font = world.Assets().Load<engine::Font>("Fonts/Regular");
    ASSERT_NE(font, nullptr);
    // Coverage ramps across and down the cell, so that filtering between texels shows.
    engine::Texture mask = engine::Texture::Mask(16, 16);
    engine::Texture rgba(16, 16, Rgba8{255, 255, 255, 0});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Rgba8 p{255, 255, 255, static_cast<std::uint8_t>((x * 16 + y * 7) % 256)};
            mask.SetPixel(x, y, p);
            rgba.SetPixel(x, y, p);
        }
    }
    auto* text = Place("Text", {10, 100, 180, 80})->AddComponent<engine::Text>();
    text->text = "ab";
    text->fontSize = 60;
    text->color = {1, 0.8f, 0.2f, 1};
    font->atlas = std::make_shared<engine::Texture>(rgba);
    const engine::Texture fromRgba = Draw();
    font->atlas = std::make_shared<engine::Texture>(mask);
    const engine::Texture fromMask = Draw();
    EXPECT_GT(DistinctColours(fromMask), 10u) << "the ramp shows";
    EXPECT_EQ(fromMask.pixels, fromRgba.pixels);
}

// Up to eight textures share the UI's one draw call; a ninth starts another.
TEST_F(RenderTest, EightTexturesShareOneUiDrawCall) {
    struct Case {
        int textures;
        int drawCalls;
    } cases[] = {{8, 1}, {9, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textures);
        std::vector<std::unique_ptr<engine::Sprite>> sprites;
        std::vector<engine::SceneObject*> images;
        for (int i = 0; i < c.textures; ++i) {
            const auto shade = static_cast<std::uint8_t>(20 + 25 * i);
            sprites.push_back(std::make_unique<engine::Sprite>(
                "Swatch", std::make_shared<engine::Texture>(2, 2, Rgba8{shade, 0, 255, 255})));
            images.push_back(Place("Swatch", {5.0f + 21 * static_cast<float>(i), 10, 20, 20}));
            images.back()->AddComponent<engine::Image>()->sprite = sprites.back().get();
        }
        const engine::Texture frame = Draw();
        EXPECT_EQ(renderer->Stats().drawCalls, c.drawCalls);
        for (int i = 0; i < c.textures; ++i) {
            EXPECT_EQ(frame.Pixel(15 + 21 * i, 20), (Rgba8{static_cast<std::uint8_t>(20 + 25 * i), 0, 255, 255})) << i;
        }
        for (engine::SceneObject* o : images) world.DestroyImmediate(o);
    }
}

TEST_F(RenderTest, BackgroundSpritesDrawBehindMeshesByTheirSortingOrder) {
    auto box = MakeBox({1, 1, 1});
    AddMesh("Tile", box.get(), {0, 0, 6}, {0.1f, 1, 0.1f, 1});
    auto red = std::make_shared<engine::Texture>(2, 2, Rgba8{255, 0, 0, 255});
    auto blue = std::make_shared<engine::Texture>(2, 2, Rgba8{0, 0, 255, 255});
    engine::Sprite redSprite("Red", red), blueSprite("Blue", blue);
    // Blue is later in the scene but sorted first: red, drawn after it, covers it.
    AddSprite("Red", &redSprite, {0, 0, 50}, {200, 200}, 2);
    AddSprite("Blue", &blueSprite, {0, 0, 50}, {200, 200}, 1);
    const engine::Texture frame = Draw();
    EXPECT_EQ(DominantChannel(frame.Pixel(100, 150)), 1);  // the mesh in front of both
    EXPECT_EQ(DominantChannel(frame.Pixel(5, 5)), 0);
}

// A backdrop layer waiting for its theme is clear: it changes no pixel, and is not rasterised.
TEST_F(RenderTest, AClearSpriteIsNotDrawn) {
    auto red = std::make_shared<engine::Texture>(2, 2, Rgba8{255, 0, 0, 255});
    auto blue = std::make_shared<engine::Texture>(2, 2, Rgba8{0, 0, 255, 255});
    engine::Sprite redSprite("Red", red), blueSprite("Blue", blue);
    AddSprite("Red", &redSprite, {0, 0, 50}, {200, 200}, -2);
    engine::SpriteRenderer* over = AddSprite("Blue", &blueSprite, {0, 0, 50}, {200, 200}, -1);
    EXPECT_EQ(DominantChannel(Draw().Pixel(5, 5)), 2) << "blue over red";
    const auto bothDrawn = renderer->Stats().triangles;
    over->color.a = 0;
    EXPECT_EQ(DominantChannel(Draw().Pixel(5, 5)), 0) << "red, with nothing over it";
    EXPECT_EQ(renderer->Stats().triangles, bothDrawn - 2) << "one quad fewer";
}

// A mesh faded all the way out (a tile gone by) changes no pixel either.
TEST_F(RenderTest, AClearMeshIsNotDrawn) {
    auto box = MakeBox({1, 1, 1});
    engine::MeshRenderer* faded = AddMesh("Faded", box.get(), {0, 0, 6}, {1, 0.1f, 0.1f, 0.5f});
    EXPECT_EQ(DominantChannel(Draw().Pixel(100, 150)), 0);
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    faded->material.color.a = 0;
    EXPECT_EQ(Draw().Pixel(100, 150), engine::ToRgba8(kClear));
    EXPECT_EQ(renderer->Stats().drawCalls, 0);
    EXPECT_EQ(renderer->Stats().triangles, 0);
}

// A sprite with a negative order is the backdrop, behind every mesh wherever it stands; one
// with order 0 or more stands in the world (a tile's top) and hides what lies behind it.
TEST_F(RenderTest, BackdropSpritesGoBehindAndWorldSpritesAreDepthTested) {
    auto box = MakeBox({1, 1, 1});
    AddMesh("Far", box.get(), {-1, 0, 8}, {0.1f, 1, 0.1f, 1});
    AddMesh("Near", box.get(), {1, 0, 4}, {0.1f, 1, 0.1f, 1});
    auto red = std::make_shared<engine::Texture>(2, 2, Rgba8{255, 0, 0, 255});
    engine::Sprite redSprite("Red", red);
    // Both between the two boxes.
    AddSprite("Backdrop", &redSprite, {-1, 0, 6}, {3, 3}, -1);
    AddSprite("InTheWorld", &redSprite, {1, 0, 6}, {3, 3}, 0);
    const engine::Texture frame = Draw();
    auto at = [&](Vec3 p) {
        const Vec3 s = camera->WorldToScreenPoint(p);
        return DominantChannel(frame.Pixel(static_cast<int>(s.x), static_cast<int>(s.y)));
    };
    EXPECT_EQ(at({-1, 0, 8}), 1) << "the backdrop stays behind the far box";
    EXPECT_EQ(at({1, 0, 4}), 1) << "the near box stands in front of the world sprite";
    EXPECT_EQ(at({1, 1.2f, 6}), 0) << "the world sprite beside the near box";
}

// A UI image turned about z (a spinning disc) is drawn turned about its centre.
TEST_F(RenderTest, ATurnedUiImageIsDrawnTurned) {
    engine::SceneObject* o = Place("Disc", {50, 100, 100, 100});
    o->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
    EXPECT_EQ(DominantChannel(Draw().Pixel(53, 103)), 0) << "upright: the corner is filled";
    o->GetTransform().SetLocalEulerAngles({0, 0, 45});
    const engine::Texture frame = Draw();
    EXPECT_EQ(frame.Pixel(53, 103), engine::ToRgba8(kClear)) << "turned: the corner is empty";
    EXPECT_EQ(DominantChannel(frame.Pixel(100, 150)), 0);
    EXPECT_EQ(DominantChannel(frame.Pixel(100, 88)), 0) << "the turned square's tip stands above the rect";
}

TEST_F(RenderTest, ParticlesOfAPlayingSystemAreDrawnTheSameEveryTime) {
    engine::SceneObject* o = world.CreateObject("Burst");
    o->GetTransform().SetPosition({0, 0, 8});
    auto* p = o->AddComponent<engine::ParticleSystem>();
    p->main.startColor = {1, 0.9f, 0.2f, 1};
    p->main.startSize = 0.5f;
    p->main.gravityModifier = 0;
    p->burstCount = 30;
    world.Step(1.0f / 60);
    EXPECT_EQ(Draw().Pixel(100, 150), engine::ToRgba8(kClear));  // not played yet
    p->Play();
    world.Step(0.1f);
    const engine::Texture a = Draw();
    EXPECT_EQ(renderer->Stats().instances, 30);
    EXPECT_GT(DistinctColours(a), 5u);
    const engine::Texture b = Draw();
    EXPECT_EQ(a.pixels, b.pixels);
    world.Step(p->main.duration + p->main.startLifetime);  // every particle has lived out
    Draw();
    EXPECT_EQ(renderer->Stats().instances, 0);
}

TEST_F(RenderTest, MissingAssetsAreReportedOnceAndTheRestIsDrawn) {
    auto box = MakeBox({1, 1, 1});
    AddMesh("Drawn", box.get(), {0, 0, 6}, {0.1f, 1, 0.1f, 1});
    for (int i = 0; i < 3; ++i) {
        auto* r = AddMesh("NoMesh", nullptr, {0, 0, 6}, {1, 0, 0, 1});
        r->material.name = "Ground";
    }
    world.CreateObject("NoSprite")->AddComponent<engine::SpriteRenderer>();
    Place("Label", {0, 0, 100, 50})->AddComponent<engine::Text>()->text = "no font";
    world.Log().Take();
    engine::Texture frame = Draw();
    frame = Draw();
    EXPECT_EQ(DominantChannel(frame.Pixel(100, 150)), 1);
    std::vector<std::string> lines = world.Log().Take();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Renderer: missing font \"Fonts/Bold\"; drawing without it",
                         "Renderer: missing font \"Fonts/Regular\"; drawing without it",
                         "Renderer: missing mesh for the material \"Ground\"; drawing without it",
                         "Renderer: missing sprite \"NoSprite\"; drawing without it",
                     }));
}

TEST(OffscreenGlContext, SaysWhyWhenNoVideoDriverCanBeHad) {
    // An unknown driver named in the environment outranks the offscreen one we ask for.
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    const std::string previous = saved ? saved : "";
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    auto context = engine::OffscreenGlContext::Create(error);
    if (saved) {
        ::setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    } else {
        ::unsetenv("SDL_VIDEODRIVER");
    }
    EXPECT_EQ(context, nullptr);
    EXPECT_NE(error.find("no video driver"), std::string::npos) << error;
}

}  // namespace
}  // namespace hop::testing
