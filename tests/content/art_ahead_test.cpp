/*
 * Checks that art painted piece by piece or ahead of its first use ends up pixel for pixel the
 * same as art painted in one go. The first group drives the paintings directly: PaintSlice is
 * called until it returns false, Finish hands over the result, and that is compared with a fresh
 * render from the one-shot painter. The second group lets ArtAhead work against a world with the
 * game's content installed, then inspects what the world's assets hold. It covers painting that
 * runs to the end, a change of song afterwards, and a menu or a draw that needs the art while
 * slices are still outstanding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/art/art_assets.h"
#include "content/art/painting_ahead.h"
#include "content/art/song_discs.h"
#include "content/art/startup_art.h"
#include "content/art/sprite_atlas.h"
#include "content/art/ui_sprites.h"
#include "content/art_ahead.h"
#include "content/background_art.h"
#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/sprite.h"
#include "run/game_manager.h"
#include "screens/main_menu.h"

namespace hop::testing {
namespace {

namespace art = content::art;

/// Paints an atlas a slice at a time, as the frames' spare time does.
std::unique_ptr<art::SpriteAtlas> PaintInSlices(std::unique_ptr<art::AtlasPainting> painting) {
    // The call does the work and its result ends the loop, so the body stays empty. False means
    // nothing was left to paint, which Done must then confirm before Finish is called.
    while (painting->PaintSlice()) {
    }
    EXPECT_TRUE(painting->Done());
    return painting->Finish();
}

// The region counts are asserted before the loop because it indexes both lists by the same i; a
// failed ASSERT returns from this helper only, and the calling test goes on. Regions are compared
// in order, so the same sprites packed in a different order count as a difference. Pixels are
// compared inside EXPECT_TRUE, so a mismatch prints the short message and not two whole buffers.
void ExpectSameAtlas(const art::SpriteAtlas& sliced, const art::SpriteAtlas& whole) {
    ASSERT_EQ(sliced.regions.size(), whole.regions.size());
    for (std::size_t i = 0; i < whole.regions.size(); ++i) {
        EXPECT_EQ(sliced.regions[i].name, whole.regions[i].name);
        EXPECT_EQ(sliced.regions[i].rect, whole.regions[i].rect) << whole.regions[i].name;
    }
    ASSERT_TRUE(sliced.texture && whole.texture);
    EXPECT_TRUE(sliced.texture->Valid());
    EXPECT_EQ(sliced.texture->width, whole.texture->width);
    EXPECT_EQ(sliced.texture->height, whole.texture->height);
    EXPECT_TRUE(sliced.texture->pixels == whole.texture->pixels) << "the slices painted other pixels";
}

TEST(ArtInSlices, AnAtlasPaintedInSlicesIsTheAtlasPaintedInOneGo) {
    // Holds functions and not finished atlases, so each atlas is painted inside the loop, under
    // the trace that names its case.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<art::SpriteAtlas>()> whole;
        std::function<std::unique_ptr<art::AtlasPainting>()> sliced;
    };
    const Case cases[] = {
        {"UI", art::MakeUiAtlas, [] { return art::BeginUiAtlas(); }},
        {"Discs", art::MakeDiscAtlas, [] { return art::BeginDiscAtlas(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameAtlas(*PaintInSlices(c.sliced()), *c.whole());
    }
}

TEST(ArtInSlices, AnAtlasFinishedPartWayPaintsWhatIsLeft) {
    std::unique_ptr<art::AtlasPainting> painting = art::BeginUiAtlas();
    // Each of the 40 calls must report work left, so the painting is certain to be unfinished when
    // Finish is called below and has to paint the remainder itself.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(painting->PaintSlice());
    EXPECT_FALSE(painting->Done());
    ExpectSameAtlas(*painting->Finish(), *art::MakeUiAtlas());
}

TEST(ArtInSlices, ABackgroundPaintedInSlicesIsTheBackgroundPaintedInOneGo) {
    // Songs of each genre, each layer, and a size that no band divides.
    struct Case {
        int song, layer, width, height;
    };
    const Case cases[] = {{0, 0, content::kBackgroundWidth, content::kBackgroundHeight},
                          {1, 1, content::kBackgroundWidth, content::kBackgroundHeight},
                          {2, 2, content::kBackgroundWidth, content::kBackgroundHeight},
                          {3, 0, content::kBackgroundWidth, content::kBackgroundHeight},
                          {17, 1, content::kBackgroundWidth, content::kBackgroundHeight},
                          {26, 2, content::kBackgroundWidth, content::kBackgroundHeight},
                          {35, 0, content::kBackgroundWidth, content::kBackgroundHeight},
                          {6, 1, 101, 157}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "song " << c.song << " layer " << c.layer);
        content::BackgroundPainting painting(c.song, c.layer, c.width, c.height);
        int slices = 0;
        while (painting.PaintSlice()) ++slices;
        // Only calls that returned true are counted, so the last call, which returns false, is not
        // in the number: at least 11 must have reported more to do.
        EXPECT_GT(slices, 10) << "painted in too few slices to share frames";
        EXPECT_TRUE(painting.Done());
        const engine::Texture sliced = painting.Finish();
        const engine::Texture whole = content::PaintBackground(c.song, c.layer, c.width, c.height);
        ASSERT_TRUE(sliced.Valid());
        EXPECT_EQ(sliced.width, whole.width);
        EXPECT_EQ(sliced.height, whole.height);
        EXPECT_TRUE(sliced.pixels == whole.pixels) << "the slices painted other pixels";
    }
}

TEST(ArtInSlices, TheStartUpArtPaintedOnAWorkerIsTheArtTheRegistryPaints) {
    art::StartupArt early = art::StartupArt::Begin();
    // Two separate registries: the first is given the early art, the second has to paint its own
    // on demand, which provides the reference to compare with.
    engine::Resources ahead, onDemand;
    std::vector<std::string> log;
    art::RegisterArt(ahead, [&log](engine::LogCode, std::string_view line) { log.emplace_back(line); });
    art::RegisterArt(onDemand, {});
    // Has to come before the first Load from this registry, or the load would paint the art on
    // demand and the test would compare two ordinary renders.
    early.Install(ahead);
    const auto* disc = ahead.Load<art::SpriteAtlas>(art::kSplashDiscAtlas);
    ASSERT_NE(disc, nullptr);
    ExpectSameAtlas(*disc, *onDemand.Load<art::SpriteAtlas>(art::kSplashDiscAtlas));
    for (std::string_view path : {art::kRegularFont, art::kBoldFont}) {
        SCOPED_TRACE(path);
        const auto* font = ahead.Load<engine::Font>(path);
        const auto* baked = onDemand.Load<engine::Font>(path);
        // All four pointers are checked together, since the lines below dereference both fonts and
        // both atlases.
        ASSERT_TRUE(font && baked && font->atlas && baked->atlas);
        EXPECT_EQ(font->name, baked->name);
        EXPECT_EQ(font->lineHeight, baked->lineHeight);
        EXPECT_TRUE(font->atlas->pixels == baked->atlas->pixels);
        EXPECT_EQ(font->LineWidth("Hop with the music", 48), baked->LineWidth("Hop with the music", 48));
    }
    // The sprite the scene shows comes from the atlas painted early.
    const auto* sprite = ahead.Load<engine::Sprite>(art::kSplashDisc);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture, disc->texture);
    EXPECT_TRUE(log.empty());
}

// --- painting ahead in a game ------------------------------------------------------------------

class ArtAheadInGame : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and outlives a test, so it is reset here to keep one test's state out
        // of the next.
        GameManager::isRestart = false;
        content::Install(world);
        // The stored selection decides which song's backgrounds ArtAhead paints, so it is set
        // before any slice is asked for.
        world.Settings().SetInt(mainMenu::kLastSelectedSongKey, kSong);
    }
    /// Paints slices until nothing is left; how many it took.
    int PaintAll() {
        int slices = 0;
        while (ahead.PaintSlice(world)) {
            if (++slices > 100000) break;  // a painting that never ends fails below
        }
        return slices;
    }
    // Drops entries of Info severity and returns the rest, so an empty result means nothing more
    // than information was logged.
    std::vector<engine::LogEntry> Problems() {
        std::vector<engine::LogEntry> entries = world.Log().TakeEntries();
        std::erase_if(entries, [](const engine::LogEntry& e) { return e.code.GetSeverity() == engine::Severity::Info; });
        return entries;
    }

    // The tests spell this number out in paths such as BG/12/bg2, so a change here must be made
    // there too.
    static constexpr int kSong = 12;
    // Declared before the ArtAhead member, so it is destroyed after it.
    engine::World world;
    content::ArtAhead ahead;
};

TEST_F(ArtAheadInGame, PaintsWhatTheMenuAndARunShowAndThenStops) {
    const int slices = PaintAll();
    EXPECT_GT(slices, 100) << "painted in pieces too big to share frames";
    EXPECT_FALSE(ahead.PaintSlice(world)) << "nothing is left once all is painted";
    for (const std::string& path : content::ArtAhead::Wanted(kSong)) {
        SCOPED_TRACE(path);
        // Asked before Load, because Load can create a missing asset itself and would hide that it
        // was never painted ahead.
        EXPECT_TRUE(world.Assets().IsLoaded(path));
        // A wanted path that does not load as a sprite gets only the check above.
        if (const auto* sprite = world.Assets().Load<engine::Sprite>(path)) {
            EXPECT_FALSE(sprite->Pending());
        }
    }
    const auto* discs = world.Assets().Load<art::SpriteAtlas>(art::kDiscAtlas);
    ASSERT_NE(discs, nullptr);
    ExpectSameAtlas(*discs, *art::MakeDiscAtlas());
    // Paths count layers from 1 and PaintBackground from 0, so bg2 is compared with layer 1.
    const auto* background = world.Assets().Load<engine::Sprite>("BG/12/bg2");
    ASSERT_TRUE(background && background->texture);
    EXPECT_TRUE(background->texture->pixels == content::PaintBackground(kSong, 1).pixels);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(ArtAheadInGame, AnotherSongChosenHasItsBackgroundsPaintedToo) {
    PaintAll();
    // Only the setting changes; ArtAhead is not told, so its next PaintSlice has to notice the new
    // song by itself.
    world.Settings().SetInt(mainMenu::kLastSelectedSongKey, 30);
    EXPECT_TRUE(ahead.PaintSlice(world)) << "the new song's backgrounds wait";
    PaintAll();
    for (int layer = 1; layer <= 3; ++layer) {
        const auto* sprite = world.Assets().Load<engine::Sprite>("BG/30/bg" + std::to_string(layer));
        ASSERT_NE(sprite, nullptr);
        EXPECT_FALSE(sprite->Pending()) << layer;
    }
}

TEST_F(ArtAheadInGame, AMenuEnteredBeforeTheSlicesFinishedShowsWholeArt) {
    // Part of the UI atlas painted, the discs not begun.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(ahead.PaintSlice(world));
    // A partly painted atlas must not count as loaded, otherwise the menu could show it with
    // sprites missing.
    EXPECT_FALSE(world.Assets().IsLoaded(art::kUiAtlas));
    ASSERT_TRUE(world.LoadSceneNow(content::kMenuScene));
    world.Step(1.0f / 60);
    const auto* ui = world.Assets().Load<art::SpriteAtlas>(art::kUiAtlas);
    const auto* discs = world.Assets().Load<art::SpriteAtlas>(art::kDiscAtlas);
    ASSERT_TRUE(ui && discs);
    ExpectSameAtlas(*ui, *art::MakeUiAtlas());
    ExpectSameAtlas(*discs, *art::MakeDiscAtlas());
    // Painting ahead goes on with what is still missing, and paints nothing twice.
    PaintAll();
    // Compares addresses: the atlas the menu loaded must still be the registered one after the
    // remaining slices, not a replacement.
    EXPECT_EQ(world.Assets().Load<art::SpriteAtlas>(art::kUiAtlas), ui);
    ExpectSameAtlas(*ui, *art::MakeUiAtlas());
    EXPECT_TRUE(Problems().empty());
}

TEST_F(ArtAheadInGame, ABackgroundDrawnBeforeItsSlicesFinishedIsWhole) {
    const std::string path = "BG/12/bg1";
    // Loads the painting behind the sprite directly, so the test can advance this one background
    // without ArtAhead choosing the order.
    auto* painting = world.Assets().Load<art::PaintingAhead>(art::AheadPath(path));
    ASSERT_NE(painting, nullptr);
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(painting->PaintSlice());
    const auto* sprite = world.Assets().Load<engine::Sprite>(path);
    ASSERT_NE(sprite, nullptr);
    // After 25 slices the sprite exists but has no finished picture; Render must complete the
    // begun painting, which the last PaintSlice below confirms by returning false.
    EXPECT_TRUE(sprite->Pending());
    sprite->Render();  // what its first draw does
    ASSERT_TRUE(sprite->texture);
    EXPECT_TRUE(sprite->texture->pixels == content::PaintBackground(kSong, 0).pixels);
    EXPECT_FALSE(painting->PaintSlice()) << "a painting finished by its first use has nothing left";
    EXPECT_TRUE(Problems().empty());
}

}  // namespace
}  // namespace hop::testing
