/*
 * Steps the loaded game scene frame by frame and checks the run's start-up, its state changes, the
 * repeating song, the tile pool and the score. The start-up runs in the first frame after a load,
 * so tests that need other authored values or settings call Load, change them and only then Step;
 * the rest use LoadAndStart. Gm() and Scores() look up the current instance on each call. After a
 * second load Gm() is therefore a new manager, while Scores() is still the first one.
 */
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/storage/stored_settings.h"
#include "screens/ui_manager.h"
#include "tests/run/game_fixture.h"

namespace hop::testing {
namespace {

using engine::Vec3;

class RunStartup : public GameSceneTest {};

TEST_F(RunStartup, NewManagerStartsInGameOverAndAnnouncesPrepareOnce) {
    // Recording starts before the load, so an announcement made while the scene loads would be
    // caught too.
    StateRecorder recorder;
    Load();
    EXPECT_EQ(Gm().GameState(), GameState::GameOver);
    EXPECT_TRUE(recorder.states.empty());
    // Five frames rather than one, to show that Prepare isn't announced again on later frames.
    Step(5);
    EXPECT_EQ(recorder.states, std::vector<GameState>{GameState::Prepare});
    EXPECT_EQ(Gm().GameState(), GameState::Prepare);
}

TEST_F(RunStartup, SeedsTenTilesAheadOfTheStartTile) {
    LoadAndStart();
    const float z0 = Gm().firstGround->GetTransform().Position().z;
    std::vector<PathController*> tiles = ActiveTiles();
    ASSERT_EQ(tiles.size(), 11u);  // the start tile and ten seeded ones
    EXPECT_EQ(tiles[0]->Object().Name(), "FirstGround");
    // The start tile comes first in the pool, so index i is also the number of 5-unit steps from
    // it: tile 1 stands at z0 + 5, tile 10 at z0 + 50.
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        Vec3 p = tiles[i]->GetTransform().Position();
        EXPECT_FLOAT_EQ(p.x, 1.5f);
        EXPECT_FLOAT_EQ(p.y, Gm().GroundBottomPosition());
        EXPECT_FLOAT_EQ(p.z, z0 + 5.0f * static_cast<float>(i));
        EXPECT_EQ(tiles[i]->GetTransform().GetChild(0)->GetChild(0)->LocalScale(), Vec3(1.57f, 0.9f, 1.5f));
        // Seeded tiles stand still and carry nothing.
        EXPECT_FALSE(tiles[i]->moving);
        for (const engine::Transform* c : tiles[i]->GetTransform().Children()) {
            EXPECT_FALSE(c->Object().CompareTag("Coin") || c->Object().CompareTag("Finish"));
        }
    }
    // currentZPos ends on the last tile placed (10 * 5 = 50), not on the next free spot.
    EXPECT_FLOAT_EQ(Gm().currentZPos, z0 + 50);
}

TEST_F(RunStartup, NoSeededTilesStillActivatesTheStartTile) {
    Load();
    Gm().groundNumber = 0;
    // Switched off by hand, so that finding it active after the step can only be the start-up's
    // doing, even with no tiles to seed.
    Gm().firstGround->SetActive(false);
    Step();
    EXPECT_TRUE(Gm().firstGround->ActiveSelf());
    EXPECT_EQ(ActiveTiles().size(), 1u);
}

TEST_F(RunStartup, EveryLoadTurnsVSyncOffAndAsksForSixtyFps) {
    for (int load = 0; load < 2; ++load) {
        // Both values are spoiled before each load; otherwise the second pass could succeed on
        // what the first one left behind.
        world.App().vSyncCount = 1;
        world.App().targetFrameRate = 30;
        LoadAndStart();
        EXPECT_EQ(world.App().vSyncCount, 0);
        EXPECT_EQ(world.App().targetFrameRate, 60);
    }
}

TEST_F(RunStartup, PublishesTheTuningAndClearsIsRevived) {
    Load();
    // Set between the load and the first frame, because the accessors checked below give what the
    // start-up took from these fields.
    Gm().groundLargeScale = 3;
    Gm().objectFadingTime = 0.25f;
    Gm().reviveWaitTime = 7;
    Step();
    EXPECT_FLOAT_EQ(Gm().GroundLargeScale(), 3);
    EXPECT_FLOAT_EQ(Gm().ObjectFadingTime(), 0.25f);
    EXPECT_EQ(Gm().ReviveWaitTime(), 7);
    EXPECT_FALSE(Gm().IsRevived());
    EXPECT_FLOAT_EQ(Gm().GroundBottomPosition(), Gm().firstGround->GetTransform().Position().y);
}

class RunTransitions : public GameSceneTest {};

TEST_F(RunTransitions, RepeatedStatesAreAnnouncedOnce) {
    LoadAndStart();
    StateRecorder recorder;
    Gm().PlayGame();
    Gm().Revive();
    Gm().Revive();
    Gm().GameOver();
    Gm().GameOver();
    // Five calls give three entries: the second Revive and the second GameOver change nothing and
    // so announce nothing.
    EXPECT_EQ(recorder.states, (std::vector<GameState>{GameState::Playing, GameState::Revive, GameState::GameOver}));
}

TEST_F(RunTransitions, IsRestartLastsFromGameOverUntilTheNextStartup) {
    LoadAndStart();
    Gm().GameOver();
    EXPECT_TRUE(GameManager::isRestart);
    // Loading alone doesn't clear the flag, so the new run's first frame can still read it; that
    // frame's start-up then resets it.
    Load();  // the replay: a new GameManager
    EXPECT_TRUE(GameManager::isRestart);
    Step();
    EXPECT_FALSE(GameManager::isRestart);
    EXPECT_EQ(Gm().GameState(), GameState::Prepare);
}

TEST_F(RunTransitions, LoadSceneWaitsItsDelayAndChangesNoState) {
    LoadAndStart();
    // Kept only to compare addresses. It must not be dereferenced once the new scene has loaded.
    GameManager* first = &Gm();
    Gm().PlayGame();
    Gm().LoadScene("Game", 0.5f);
    // 29 frames are about 0.483 s, just short of the 0.5 s delay.
    Step(29);
    EXPECT_EQ(GameManager::Instance, first);
    EXPECT_EQ(Gm().GameState(), GameState::Playing);
    Step(1);  // 30 frames = 0.5 s: the load happens at the end of this frame
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_NE(GameManager::Instance, first);
    EXPECT_EQ(Gm().GameState(), GameState::GameOver);  // the new scene's start-up runs next frame
}

/// A newer manager of the run's own kind serves at once, and the older one's object goes.
template <class T>
void ExpectNewerReplacesOlder(engine::World& world, const char* name) {
    SCOPED_TRACE(name);
    ASSERT_NE(T::Instance, nullptr);
    // Fetched before the newer component is added, since Instance changes within AddComponent,
    // with no frame in between.
    engine::SceneObject* olderObject = &T::Instance->Object();
    T* newer = world.CreateObject(std::string(name) + "2")->template AddComponent<T>();
    EXPECT_EQ(T::Instance, newer);
    EXPECT_TRUE(olderObject->IsDestroyed());
}

TEST_F(RunTransitions, ANewerManagerReplacesTheOlderOne) {
    LoadAndStart();
    ExpectNewerReplacesOlder<GameManager>(world, "GameManager");
    ExpectNewerReplacesOlder<UIManager>(world, "UIManager");
}

class RunSong : public GameSceneTest {};

TEST_F(RunSong, PlaysTheStoredSongOnRepeatReadingTheIndexEachTime) {
    Load();
    // With no stored choice the run falls back to song 0.
    world.Settings().DeleteKey("lastSelectedSong");
    Step();
    std::vector<engine::PlayRecord> plays = world.Audio().TakePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Songs/0");
    EXPECT_EQ(plays[0].source, "GameManager");
    EXPECT_FLOAT_EQ(plays[0].volumeScale, 1);

    // Changed while song 0 is still playing: the new index must wait for the repeat and not cut
    // the clip short.
    world.Settings().SetInt("lastSelectedSong", 12);
    auto* clip0 = world.Assets().Load<engine::AudioClip>("Songs/0");
    ASSERT_NE(clip0, nullptr);
    // Rounded up to whole frames, then bracketed by two on either side. A 10.01 s clip gives 601
    // frames: silence is expected for 599 more steps, and the next song within the following 4.
    const int frames = static_cast<int>(std::ceil(clip0->Length() / kFrame));
    Step(frames - 2);
    EXPECT_TRUE(world.Audio().TakePlays().empty());
    Step(4);
    plays = world.Audio().TakePlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Songs/12");
    // The first play began in frame one, hence the extra kFrame; the repeat can fall up to a frame
    // off the clip's exact end.
    EXPECT_NEAR(plays[0].time, static_cast<double>(kFrame) + clip0->Length(), kFrame);
}

TEST_F(RunSong, AMissingClipLeavesTheRunSilentWithALogLine) {
    Load();
    world.Settings().SetInt("lastSelectedSong", 99);
    Step();
    EXPECT_TRUE(world.Audio().TakePlays().empty());
    const std::vector<engine::LogEntry> log = world.Log().TakeEntries();
    // Searched by code because the start-up may log other entries as well.
    const auto said = std::find_if(log.begin(), log.end(), [](const engine::LogEntry& e) { return e.code == run_log::kNoSong; });
    ASSERT_NE(said, log.end());
    EXPECT_NE(said->text.find("Songs/99"), std::string::npos) << *said;
    EXPECT_EQ(Gm().GameState(), GameState::Prepare);
}

class TilePool : public GameSceneTest {};

TEST_F(TilePool, ReusesTheFreeTileAndGrowsOnlyWhenNoneIsFree) {
    LoadAndStart();
    std::size_t size = Gm().listPathControl.items.size();
    PathController* tile = ActiveTiles()[3];
    tile->Object().SetActive(false);
    EXPECT_EQ(Gm().GetPathControl(), tile);
    EXPECT_EQ(Gm().listPathControl.items.size(), size);

    // With every tile active again the pool has to grow. The new tile comes back inactive and at
    // the origin, so the caller has to place it and switch it on.
    tile->Object().SetActive(true);
    PathController* fresh = Gm().GetPathControl();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Gm().listPathControl.items.size(), size + 1);
    EXPECT_FALSE(fresh->Object().ActiveSelf());
    EXPECT_EQ(fresh->GetTransform().Position(), Vec3::Zero());
    Vec3 euler = fresh->GetTransform().EulerAngles();
    // A tilt of -11 degrees, read back in the 0 to 360 range.
    EXPECT_NEAR(euler.x, 349, 1e-3);
    EXPECT_NEAR(euler.y, 0, 1e-3);
    EXPECT_NEAR(euler.z, 0, 1e-3);
}

TEST_F(TilePool, ATileUnderAnInactiveParentCountsAsFree) {
    LoadAndStart();
    PathController* tile = ActiveTiles()[2];
    engine::SceneObject* holder = world.CreateObject("Holder");
    tile->GetTransform().SetParent(&holder->GetTransform());
    // The tile's own flag stays on, so only a check of the whole hierarchy finds it free.
    holder->SetActive(false);
    EXPECT_TRUE(tile->Object().ActiveSelf());
    EXPECT_EQ(Gm().GetPathControl(), tile);
}

class ScoreKeeping : public GameSceneTest {};

TEST_F(ScoreKeeping, AddScoreWritesTheBestAsItRises) {
    world.Settings().SetInt("BESTSCORE", 10);
    LoadAndStart();
    std::vector<std::pair<char, int>> events;
    // Both events go into one list, tagged 's' or 'b', so that their order relative to each other
    // can be checked.
    struct Listener {
        std::vector<std::pair<char, int>>* events;
        void OnScore(int s) { events->push_back({'s', s}); }
        void OnBest(int s) { events->push_back({'b', s}); }
    } listener{&events};
    MarquilGames::ScoreManager::ScoreUpdated.Add<&Listener::OnScore>(&listener);
    MarquilGames::ScoreManager::BestScoreUpdated.Add<&Listener::OnBest>(&listener);

    struct Case {
        int add, score, best;
        bool newBest;
    };
    // Starting from a best of 10: 6 stays below it, 11 and 12 each raise it, and adding 0 only
    // equals it, which turns the new-best flag off again.
    const Case cases[] = {{6, 6, 10, false}, {5, 11, 11, true}, {1, 12, 12, true}, {0, 12, 12, false}};
    EXPECT_EQ(Scores().Score(), 0);
    EXPECT_EQ(Scores().BestScore(), 10);
    for (const Case& c : cases) {
        Scores().AddScore(c.add);
        EXPECT_EQ(Scores().Score(), c.score) << "after +" << c.add;
        EXPECT_EQ(Scores().BestScore(), c.best);
        EXPECT_EQ(Scores().HasNewBestScore(), c.newBest);
        EXPECT_EQ(world.Settings().GetInt("BESTSCORE"), c.best);
    }
    using E = std::pair<char, int>;
    // The score is announced before the best, and adding 0 still announces the score.
    EXPECT_EQ(events, (std::vector<E>{{'s', 6}, {'s', 11}, {'b', 11}, {'s', 12}, {'b', 12}, {'s', 12}}));
    // The events are static and outlive this test, so the local listener has to be removed before
    // it goes out of scope.
    MarquilGames::ScoreManager::ScoreUpdated.Remove<&Listener::OnScore>(&listener);
    MarquilGames::ScoreManager::BestScoreUpdated.Remove<&Listener::OnBest>(&listener);

    // An equal value is no new best and raises nothing.
    events.clear();
    MarquilGames::ScoreManager::BestScoreUpdated.Add<&Listener::OnBest>(&listener);
    Scores().UpdateHighScore(12);
    EXPECT_TRUE(events.empty());
    MarquilGames::ScoreManager::BestScoreUpdated.Remove<&Listener::OnBest>(&listener);
}

TEST_F(ScoreKeeping, TheScoreStopsAtItsLargestInsteadOfWrapping) {
    LoadAndStart();
    Scores().AddScore(INT_MAX - 1);
    // Only 1 is left below INT_MAX, so 4 of these 5 points are dropped.
    Scores().AddScore(5);
    EXPECT_EQ(Scores().Score(), INT_MAX);
    EXPECT_EQ(world.Settings().GetInt("BESTSCORE"), INT_MAX);
}

TEST_F(ScoreKeeping, AFreshInstallStartsFromZero) {
    LoadAndStart();
    EXPECT_EQ(Scores().BestScore(), 0);
    Scores().AddScore(1);
    // The default of -1 tells a stored 1 from a key that was never written.
    EXPECT_EQ(world.Settings().GetInt("BESTSCORE", -1), 1);
}

// The opposite rule to GameManager's: here the older instance stays and the newcomer goes.
TEST_F(ScoreKeeping, TheFirstManagerSurvivesReloadsAndALaterCopyGoes) {
    LoadAndStart();
    MarquilGames::ScoreManager* first = &Scores();
    Scores().AddScore(7);
    Load();  // the new scene brings its own copy, which removes itself
    EXPECT_EQ(&Scores(), first);
    EXPECT_EQ(Scores().Score(), 7);  // untouched until the next start-up
    int managers = 0;
    world.ForEachObject([&](engine::SceneObject& o) {
        // A copy that has removed itself may still be visited, so destroyed objects are left out
        // of the count.
        if (auto* s = o.GetComponent<MarquilGames::ScoreManager>(); s && !o.IsDestroyed()) ++managers;
    });
    EXPECT_EQ(managers, 1);
    // The start-up, not the load, sets the score back to zero.
    Step();
    EXPECT_EQ(Scores().Score(), 0);
}

}  // namespace
}  // namespace hop::testing
