// The theme cycle of the game scene and the blend of one tile, at a fixed frame time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/core/template_asset.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/tween.h"
#include "engine/storage/stored_settings.h"
#include "tests/run/game_fixture.h"
#include "themes/bg_changer.h"
#include "themes/colors_manager.h"
#include "themes/tiles_color_changer.h"
#include "tests/support/log_entries.h"

namespace hop::testing {
namespace {

using engine::Color;

// Each channel gets its own non-fatal check, so one bad colour reports every channel that is off,
// with `what` naming the spot. A tolerance of 0 asks for the exact value, which callers use where
// a blend must have landed on its target and not merely near it.
void ExpectColor(Color actual, Color expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

// --- one tile against a hand-made driver -----------------------------------------------------

/// A driver named "BgChanger" with a known colour set and one tile whose base has a material.
class TileBlend : public ::testing::Test {
protected:
    // At 60 frames a second the 2.3 s blend takes 138 frames. The checkpoint fractions below are
    // counted against that number.
    static constexpr float kFrame = 1.0f / 60.0f;
    // Three pure primaries, so a wrong target shows up in a different channel. The template
    // builder in SetUp reads this array through `this`; it is declared before `world`, so it is
    // destroyed after it.
    const Color kSet[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

    // The order matters here: the colour set has to be registered before the first step, because
    // the driver loads it then, and the tile is made only after the driver's start step, so that
    // step cannot recolour it.
    void SetUp() override {
        // The step counter is static and would otherwise carry over from whichever test ran before
        // in the same process.
        BgChanger::imageNo = 0;
        engine::SceneObject* driver = world.CreateObject("BgChanger");
        changer = driver->AddComponent<BgChanger>();
        world.Assets().Register("Colors/0", [this] {
            return std::make_unique<engine::TemplateAsset>(engine::Template{"Colors", [this](engine::World& w) {
                engine::SceneObject* o = w.CreateObject("Colors");
                o->AddComponent<ColorsManager>()->chooseColors.assign(std::begin(kSet), std::end(kSet));
                return o;
            }});
        });
        // The driver's first frame loads the set; its start step 0.1 s later has passed
        // before the tile comes, and the first change is 15 s away.
        Step(10);
        // The base is the parent of the tile's top. The blend colours the sprite on the top and
        // tints the material on the base, which the tile reaches through `basement3d`.
        base = world.CreateObject("Base");
        base->AddComponent<engine::MeshRenderer>();
        engine::SceneObject* top = world.CreateObject("Top", base);
        sprite = top->AddComponent<engine::SpriteRenderer>();
        // Mid grey is none of the three set colours, so a tile that kept its colour cannot be
        // mistaken for one that blended.
        sprite->color = {0.5f, 0.5f, 0.5f, 1};
        tile = top->AddComponent<TilesColorChanger>();
        tile->basement3d = base;
        Step();  // the tile's first frame registers it
    }
    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    // Reads the material afresh on each call, so it gives the tint as of the last step.
    Color Tint(const char* name) { return base->GetComponent<engine::MeshRenderer>()->material.GetColor(name); }

    engine::World world;
    BgChanger* changer = nullptr;
    engine::SceneObject* base = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    TilesColorChanger* tile = nullptr;
};

// Registration gives the tile a target but starts no blend. The proof is that the target is
// already colour 0 while the sprite is still grey half a second later.
TEST_F(TileBlend, ATileMadeAfterAStepKeepsItsColourAndWearsBlueTintsUntilABlend) {
    ASSERT_EQ(changer->tilesList.size(), 1u);
    EXPECT_EQ(changer->tilesList[0], tile);
    // True means the tile is at rest; the blend tests see it turn false while a blend runs.
    EXPECT_TRUE(tile->setColorBool);
    ExpectColor(tile->targetColor, kSet[0], 0, "target set without a blend");
    // Thirty frames are 30/138 of a blend, about a fifth of the way, so a blend started by mistake
    // would have moved the grey visibly.
    Step(30);
    ExpectColor(sprite->color, {0.5f, 0.5f, 0.5f, 1}, 0, "own colour kept");
    for (const char* tint : {TilesColorChanger::kTint1, TilesColorChanger::kTint2}) {
        ExpectColor(Tint(tint), {0, 0, 1, 1}, 0, tint);
    }
}

// The steps add up to 23 + 46 + 46 + 24 = 139 frames, one more than the 138 of the blend, so a
// float sum that falls slightly short of 2.3 s still finishes.
TEST_F(TileBlend, ABlendRunsStraightToTheTargetIn2Point3SecondsWithTintsAtAlpha04) {
    // A copy, since the sprite's colour changes from the first blended frame on and each
    // checkpoint is measured from the start.
    const Color from = sprite->color;
    tile->ChangeTileColor(kSet[1]);
    // Checkpoints of the straight line from the start colour, whatever the frame rate.
    const struct {
        int frames;
        float fraction;
    } checkpoints[] = {{23, 23 / 138.0f}, {46, 69 / 138.0f}, {46, 115 / 138.0f}};
    for (const auto& c : checkpoints) {
        Step(c.frames);
        ExpectColor(sprite->color, engine::Lerp(from, kSet[1], c.fraction), 2e-3f, "mid blend");
        EXPECT_FALSE(tile->setColorBool);
        EXPECT_FLOAT_EQ(Tint(TilesColorChanger::kTint1).a, TilesColorChanger::kBaseAlpha);
    }
    Step(24);
    ExpectColor(sprite->color, kSet[1], 0, "arrived");
    EXPECT_TRUE(tile->setColorBool);
    // The countdown is back at its full length once the blend ends, ready for the next one.
    EXPECT_FLOAT_EQ(tile->timeLeft, TilesColorChanger::kBlendTime);
    ExpectColor(Tint(TilesColorChanger::kTint2), {0, 1, 0, 0.4f}, 1e-6f, "tint after the blend");
}

// Halfway from grey to green is about (0.25, 0.75, 0.25). The second blend must start there, so
// its own halfway point is about (0.125, 0.375, 0.625), not the middle between grey and blue.
TEST_F(TileBlend, AStepDuringABlendRestartsFromTheCurrentColour) {
    tile->ChangeTileColor(kSet[1]);
    Step(69);  // halfway
    const Color halfway = sprite->color;
    tile->ChangeTileColor(kSet[2]);
    // The new blend gets the full 2.3 s, not the 1.15 s the first one had left.
    EXPECT_FLOAT_EQ(tile->timeLeft, TilesColorChanger::kBlendTime);
    Step(69);
    ExpectColor(sprite->color, engine::Lerp(halfway, kSet[2], 0.5f), 2e-3f, "from where it was");
    Step(70);
    ExpectColor(sprite->color, kSet[2], 0, "the new target");
}

// Covers a frame of exactly the blend time, one slightly over and one far over: the colour must
// not overshoot. Together with SetUp's 11 frames they last about 14.98 s, just under the driver's
// first change at 15 s, so another long frame in this list would bring that change into the test.
TEST_F(TileBlend, AFrameLongerThanTheBlendEndsItOnTheExactTarget) {
    const float longFrames[] = {2.3f, 2.5f, 10.0f};
    for (float dt : longFrames) {
        // The previous round ended on blue; without this reset the next one would start on its
        // target and prove nothing.
        sprite->color = {0.5f, 0.5f, 0.5f, 1};
        tile->ChangeTileColor(kSet[2]);
        Step(1, dt);
        ExpectColor(sprite->color, kSet[2], 0, "one long frame");
        EXPECT_TRUE(tile->setColorBool);
    }
}

// With the step counter at 0 the call picks colour 0. The sprite starts on blue so that there is
// something to blend.
TEST_F(TileBlend, CheckBgColorBlendsToColourZero) {
    sprite->color = kSet[2];
    tile->CheckBgColor();
    EXPECT_FALSE(tile->setColorBool);
    Step(139);
    ExpectColor(sprite->color, kSet[0], 0, "colour 0");
}

// The last step of 3 s is longer than a whole blend, so a blend that started without a driver
// would have finished and changed the colour.
TEST(TileBlendWithoutDriver, ATileWithoutABgChangerLogsAndKeepsItsColour) {
    engine::World world;
    engine::SceneObject* top = world.CreateObject("Top");
    auto* sprite = top->AddComponent<engine::SpriteRenderer>();
    sprite->color = {0.2f, 0.3f, 0.4f, 1};
    auto* tile = top->AddComponent<TilesColorChanger>();
    world.Step(1.0f / 60);
    tile->CheckBgColor();
    world.Step(3);
    EXPECT_EQ(sprite->color, (Color{0.2f, 0.3f, 0.4f, 1}));
    const std::vector<engine::LogEntry> lines = world.Log().TakeEntries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].code, theme_log::kTileNoBgChanger) << lines[0];
}

// --- the game scene's cycle ----------------------------------------------------------------

class ThemeCycle : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        BgChanger::imageNo = 0;
    }
    // Looked up on every call instead of being kept, because a test may load the scene several
    // times and each load brings another object.
    BgChanger& Changer() { return *world.FindPath("BgChanger")->GetComponent<BgChanger>(); }
    // Runs whole frames and only forwards, so it may end up to a frame past the target. The small
    // slack keeps a clock that sums to just under the target from costing an extra frame.
    void StepUntil(double seconds) {
        while (world.Time().time < seconds - 1e-6) Step();
    }
    engine::Tween& Layer(int i) { return *Changer().bgGameObjects[static_cast<std::size_t>(i)]->GetComponent<engine::Tween>(); }
    /// How far each layer's fade has come: 1 shown, 0 hidden.
    std::vector<float> LayerFactors() { return {Layer(0).Factor(), Layer(1).Factor(), Layer(2).Factor()}; }
    // Taken from the set the scene loaded, so the expectations follow the theme's real colours.
    Color Set(int i) { return Changer().tiles_Colors->chooseColors[static_cast<std::size_t>(i)]; }
    engine::SpriteRenderer& FirstTop() {
        return *world.FindPath("FirstGround/Bounce/TileTop")->GetComponent<engine::SpriteRenderer>();
    }
};

// The counter goes 0, 1, 2, 3 and then back to 1. Step 3 shows layer 0 and colour 0 again, which
// is why the 61.5 s row equals the 16.5 s row.
TEST_F(ThemeCycle, StepsComeAt15_30And45SecondsAndThenRepeat) {
    LoadAndStart();
    ASSERT_NE(Changer().tiles_Colors, nullptr);
    ASSERT_GE(Changer().tilesList.size(), 11u);  // the start tile and the ten seeded ones
    // Just before and after each step, and once the layers' fades have settled.
    const struct {
        double at;
        int imageNo;
        int shown;   // the layer on show once the fades settle; -1 while they run
        int colour;  // what the tiles blend to
    } steps[] = {{13.0, 0, 0, 0},  {14.98, 0, -1, 0}, {15.04, 1, -1, 1}, {16.5, 1, 1, 1},
                 {29.98, 1, -1, 1}, {30.04, 2, -1, 2}, {31.5, 2, 2, 2},   {45.04, 3, -1, 0},
                 {46.5, 3, 0, 0},   {61.5, 1, 1, 1},   {76.5, 2, 2, 2}};
    for (const auto& s : steps) {
        StepUntil(s.at);
        const std::string when = "at " + std::to_string(s.at) + " s";
        EXPECT_EQ(BgChanger::imageNo, s.imageNo) << when;
        for (TilesColorChanger* tile : Changer().tilesList) ExpectColor(tile->targetColor, Set(s.colour), 0, when);
        // Only the layer check is skipped while fades run; the counter and the targets have been
        // checked by then.
        if (s.shown < 0) continue;
        const std::vector<float> factors = LayerFactors();
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(factors[static_cast<std::size_t>(layer)], layer == s.shown ? 1.0f : 0.0f) << when << " layer " << layer;
        }
    }
}

// The change at 15 s plus a blend of 2.3 s gives 17.3 s. The two checks sit about three frames
// either side of it.
TEST_F(ThemeCycle, TilesReachColourOneAt17Point3Seconds) {
    LoadAndStart();
    StepUntil(17.25);
    EXPECT_NE(FirstTop().color, Set(1));
    EXPECT_FALSE(Changer().tilesList.front()->setColorBool);
    StepUntil(17.35);
    for (TilesColorChanger* tile : Changer().tilesList) {
        EXPECT_EQ(tile->Object().GetComponent<engine::SpriteRenderer>()->color, Set(1)) << tile->Object().Path();
        EXPECT_TRUE(tile->setColorBool);
    }
}

// The static counter outlives a scene, so tiles of the next scene begin by blending to its colour.
// Each round sets it by hand instead of playing through the changes.
TEST_F(ThemeCycle, AReloadStartsTheTilesFromTheStepTheLastSceneReached) {
    // After the third change the step is 3, whose colour is colour 0 again.
    const struct {
        int imageNo;
        int colour;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}};
    for (const auto& c : cases) {
        // Has to come before the load, since the tiles read the counter as they start.
        BgChanger::imageNo = c.imageNo;
        LoadAndStart();
        // Every tile of the track, the seeded ones too, not only the start tile.
        ASSERT_GE(Changer().tilesList.size(), 11u) << c.imageNo;
        for (TilesColorChanger* tile : Changer().tilesList) {
            EXPECT_FALSE(tile->setColorBool) << c.imageNo << " " << tile->Object().Path();
            ExpectColor(tile->targetColor, Set(c.colour), 0, "imageNo " + std::to_string(c.imageNo) + " " + tile->Object().Path());
        }
        // SetStart 0.1 s later puts every tile on colour 0 and the step back to 0.
        Step(7);
        // Seven frames are about 0.117 s, just past the 0.1 s delay.
        EXPECT_EQ(BgChanger::imageNo, 0);
        for (TilesColorChanger* tile : Changer().tilesList) ExpectColor(tile->targetColor, Set(0), 0, "after SetStart");
    }
}

TEST_F(ThemeCycle, ASongWithoutAThemeFallsBackToSongZeroWithALogLine) {
    world.Settings().SetInt("lastSelectedSong", 99);
    LoadAndStart();
    EXPECT_EQ(Changer().Song(), 0);
    auto* layer = Changer().bgGameObjects[0]->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(layer->sprite, nullptr);
    EXPECT_EQ(layer->sprite->name, "BG/0/bg1");
    // Filtered by code, so other lines logged while loading do not matter; the text must still
    // name the song that was asked for.
    const std::vector<engine::LogEntry> noTheme = WithCode(world.Log().TakeEntries(), theme_log::kNoThemeForSong);
    ASSERT_FALSE(noTheme.empty());
    EXPECT_NE(noTheme[0].text.find("99"), std::string::npos) << noTheme[0];
}

TEST_F(ThemeCycle, BackgroundsAreNotPaintedByAHeadlessRun) {
    world.Settings().SetInt("lastSelectedSong", 12);
    LoadAndStart();
    for (int layer = 0; layer < 3; ++layer) {
        const engine::Sprite* sprite = Changer().bgGameObjects[static_cast<std::size_t>(layer)]
                                           ->GetComponent<engine::SpriteRenderer>()->sprite;
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name, "BG/12/bg" + std::to_string(layer + 1));
        EXPECT_TRUE(sprite->Pending()) << "painted although nothing draws";
    }
    // What a renderer does on first draw.
    const engine::Sprite* first = Changer().bgGameObjects[0]->GetComponent<engine::SpriteRenderer>()->sprite;
    // Called by hand, this turns the pending sprite into one with a valid texture, showing that
    // the painting was put off and not lost.
    first->Render();
    ASSERT_TRUE(first->texture);
    EXPECT_TRUE(first->texture->Valid());
    EXPECT_FALSE(first->Pending());
}

}  // namespace
}  // namespace hop::testing
