// The game scene drawn as it plays, through `hop sim --render`: what the player sees, the
// drawn screenshot of a death, and the `shot` command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/sim_render_commands.h"
#include "engine/render/camera.h"
#include "engine/render/image_codec.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/raw_image.h"
#include "run/game_manager.h"
#include "run/path_controller.h"
#include "run/player_controller.h"
#include "themes/tiles_color_changer.h"
#include "tests/render/render_fixture.h"
#include "tests/scenarios/sim_fixture.h"
#include "tests/support/program.h"

namespace hop::testing {
namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vec3;

const Color kBallColor{1, 0.1f, 0.1f, 1};
const Color kTileColor{0.1f, 1, 0.1f, 1};

/// Paints the ball and the tiles (bodies and tops) in colours nothing else in the scene has, before every
/// frame is drawn: pools bring new tiles as play goes on.
void Paint(engine::World& world) {
    world.ForEachObject([](engine::SceneObject& o) {
        // A tile's coloured top lies over its body.
        if (auto* top = o.GetComponent<engine::SpriteRenderer>(); top && o.GetComponent<TilesColorChanger>()) {
            top->color = kTileColor;
        }
        auto* renderer = o.GetComponent<engine::MeshRenderer>();
        if (!renderer) return;
        if (o.CompareTag("Player")) renderer->material.color = kBallColor;
        if (o.GetComponent<PathController>()) renderer->material.color = kTileColor;
    });
}

class GameFrames : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestDataFolder("hop_render");
        fs::remove_all(dir);
        sim = std::make_unique<Sim>(app::SimOptions{dir, 3, false, true});
        if (!sim->Runner().StartupError().empty()) GTEST_SKIP() << sim->Runner().StartupError();
        KeepGlDriverLoaded();
        engine::World& world = sim->Runner().GetWorld();
        auto draw = world.onRender;
        world.onRender = [draw](engine::World& w) {
            Paint(w);
            draw(w);
        };
        sim->Do("load Game");
        sim->Ask("step");
    }
    void TearDown() override {
        sim.reset();
        fs::remove_all(dir);
    }
    engine::World& World() { return sim->Runner().GetWorld(); }
    const engine::GlRenderer& Renderer() { return sim->Runner().Rendering()->Renderer(); }
    engine::Texture Frame() {
        engine::Texture frame;
        engine::ReadFramebuffer(Renderer().FrameWidth(), Renderer().FrameHeight(), frame);
        return frame;
    }
    void Play(int frames) {
        sim->Do("click Canvas/PlayBtn");
        sim->Do("autoplay on");
        sim->Ask("step " + std::to_string(frames));
    }
    /// Plays a little, steers off the track and waits for the revive offer.
    void DieAfterAFewHops() {
        Play(30);
        sim->Do("autoplay off");
        sim->DragOffTrack();
        for (int i = 0; i < 120 && sim->Ask("state")["gameState"] != "Revive"; ++i) sim->Ask("step");
        ASSERT_EQ(sim->Ask("state")["gameState"], "Revive");
    }
    /// Declines the revive offer and gives the game-over screen's picture.
    const engine::Texture* GameOverPicture() {
        sim->Ask("step 40");  // the revive offer comes up after half a second
        sim->Do("click Canvas/Revive/SkipBtn");
        sim->Ask("step 40");
        return World().FindPath("Canvas/GameOver/Screenshot")->GetComponent<engine::RawImage>()->GetTexture();
    }

    fs::path dir;
    std::unique_ptr<Sim> sim;
};

TEST_F(GameFrames, AFrameOfPlayShowsTheBallAndTheTilesWhereTheCameraSeesThem) {
    Play(150);
    ASSERT_EQ(PlayerController::Instance->PlayerState(), PlayerState::Living);
    const engine::Texture frame = Frame();
    ASSERT_EQ(frame.width, World().Screen().width);
    EXPECT_GT(DistinctColours(frame), 200u);
    const engine::Camera& camera = *World().MainCamera();
    const Vec3 ball = camera.WorldToScreenPoint(PlayerController::Instance->GetTransform().Position());

    // Splashes may fly over the ball's middle: most of a small patch there is the ball's red.
    int red = 0;
    for (int dy = -6; dy <= 6; dy += 3) {
        for (int dx = -6; dx <= 6; dx += 3) {
            red += DominantChannel(frame.Pixel(static_cast<int>(ball.x) + dx, static_cast<int>(ball.y) + dy)) == 0;
        }
    }
    EXPECT_GE(red, 20) << "around (" << ball.x << ", " << ball.y << ")";

    // Each tile ahead of the ball (a landed one is under its fading copy), on its near half,
    // clear of the centre point and of what stands on the tile.
    const float ballZ = PlayerController::Instance->GetTransform().Position().z;
    const auto width = static_cast<float>(frame.width);
    const auto height = static_cast<float>(frame.height);
    int checked = 0, green = 0;
    for (PathController* tile : GameManager::Instance->listPathControl.items) {
        if (!tile->Object().ActiveInHierarchy() || tile->GetTransform().Position().z < ballZ + 0.5f) continue;
        const Vec3 s = camera.WorldToScreenPoint(tile->GetTransform().TransformPoint({0, 0.1f, -0.5f}));
        const bool onScreen = s.x > 20 && s.x < width - 20 && s.y > height * 0.24f && s.y < height - 20;
        const bool besideBall = std::abs(s.x - ball.x) < 40 && std::abs(s.y - ball.y) < 40;
        if (!onScreen || besideBall || s.z > 25) continue;
        ++checked;
        green += DominantChannel(frame.Pixel(static_cast<int>(s.x), static_cast<int>(s.y))) == 1;
    }
    EXPECT_GE(checked, 2);
    EXPECT_EQ(green, checked);
    // In play: six draw calls at most, every tile one instance among many.
    EXPECT_LE(Renderer().Stats().drawCalls, 6);
    EXPECT_GT(Renderer().Stats().instances, 20);
}

/// pngcheck's verdict on a file: its exit status.
int PngCheck(const fs::path& file) { return RunProgram({"pngcheck", "-q", file.string()}).status; }

TEST_F(GameFrames, TheScreenshotOfADeathIsTheDrawnFrameAndTheGameOverScreenShowsIt) {
    DieAfterAFewHops();
    const fs::path shot = dir / "screenshot.png";
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_EQ(PngCheck(shot), 0);
    std::optional<engine::Texture> picture = engine::LoadImageFile(shot, [](std::string_view) {});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, World().Screen().width);
    EXPECT_EQ(picture->height, World().Screen().height);
    EXPECT_GT(DistinctColours(*picture), 100u);  // the scene as drawn, not a cleared screen

    const engine::Texture* shown = GameOverPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixels, picture->pixels);
    auto* raw = World().FindPath("Canvas/GameOver/Screenshot")->GetComponent<engine::RawImage>();
    // And the drawn game-over screen shows it: the middle of its rect is the picture's.
    const engine::Texture frame = Frame();
    const engine::Rect r = raw->ScreenRect();
    std::size_t inside = 0;
    std::set<std::uint32_t> colours;
    for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.YMax()) - 2; y += 3) {
        for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.XMax()) - 2; x += 3) {
            const engine::Rgba8 p = frame.Pixel(x, y);
            colours.insert(static_cast<std::uint32_t>(p.r) << 16 | static_cast<std::uint32_t>(p.g) << 8 | p.b);
            ++inside;
        }
    }
    EXPECT_GT(inside, 0u);
    EXPECT_GT(colours.size(), 30u);
}

TEST_F(GameFrames, TheGameOverScreenShowsTheDeathEvenWhenItsFileCannotBeWritten) {
    // A folder where the picture's temporary file would go: the write fails, as on a full or
    // read-only disk, whoever runs the test.
    fs::create_directories(dir / "screenshot.png.tmp");
    DieAfterAFewHops();
    EXPECT_FALSE(fs::exists(dir / "screenshot.png"));
    const engine::Texture* shown = GameOverPicture();
    ASSERT_NE(shown, nullptr) << "not a blank rectangle";
    EXPECT_EQ(shown->width, World().Screen().width);
    EXPECT_GT(DistinctColours(*shown), 100u);
}

TEST_F(GameFrames, TheGameOverScreenNeverReadsThePictureBackFromItsFile) {
    DieAfterAFewHops();
    // Replaced behind the game's back by a tiny file whose header claims 16384 x 16384 pixels
    // (a gigabyte decoded): the screen shows what was captured, and nothing is decoded.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 29);
    png.append(171, '\0');
    std::ofstream(dir / "screenshot.png", std::ios::binary | std::ios::trunc) << png;
    const engine::Texture* shown = GameOverPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, World().Screen().width);
    EXPECT_EQ(shown->height, World().Screen().height);
    EXPECT_GT(DistinctColours(*shown), 100u);
}

TEST_F(GameFrames, ShotWritesTheCurrentFrame) {
    const fs::path file = dir / "frames" / "start.png";
    nlohmann::json answer = sim->Ask("shot " + file.string());
    EXPECT_EQ(answer["shot"], file.string());
    EXPECT_EQ(answer["width"], World().Screen().width);
    EXPECT_GE(answer["drawCalls"].get<int>(), 2);
    EXPECT_EQ(PngCheck(file), 0);
    std::optional<engine::Texture> picture = engine::LoadImageFile(file, [](std::string_view) {});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, Frame().pixels);
    EXPECT_TRUE(sim->Ask("shot").contains("error"));
}

TEST(SimShot, WithoutRenderShotIsAnError) {
    Sim sim;
    nlohmann::json answer = sim.Ask("shot frame.png");
    EXPECT_EQ(answer["error"], "shot needs hop sim --render");
    EXPECT_FALSE(fs::exists("frame.png"));
}

}  // namespace
}  // namespace hop::testing
