// Long autoplay runs under the sanitizers: many deaths, continues and replays, and pools
// that stop growing once play is steady; and the expert bot's runs, which go on into the
// last band at the fastest hops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/sim_runner.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/score_manager.h"

namespace hop::testing {
namespace {

struct PoolSizes {
    std::size_t tiles, coins, obstacles, fading, texts, coinBursts, splashes;
    bool operator==(const PoolSizes&) const = default;
};

PoolSizes Pools() {
    const GameManager& gm = *GameManager::Instance;
    return {gm.listPathControl.items.size(),         gm.listCoinControl.items.size(),
            gm.listObstacle.items.size(),            gm.listFadingGroundControl.items.size(),
            gm.listTextMeshControl.items.size(),     gm.listCoinExplodeParticle.items.size(),
            gm.listColorSplashParticle.items.size()};
}

void Print(const char* when, const PoolSizes& p, std::size_t objects) {
    std::printf("%s: tiles %zu, coins %zu, obstacles %zu, fading copies %zu, texts %zu, coin bursts %zu, "
                "splashes %zu; %zu scene objects\n",
                when, p.tiles, p.coins, p.obstacles, p.fading, p.texts, p.coinBursts, p.splashes, objects);
}

/// Coins and obstacles stand on the live track until their tile is recycled: a long life now
/// and then carries more of them at once than ever before, so those two pools may still take
/// a copy, but never more than the track has spots for. Every other pool is paced by time.
void ExpectNoPoolGrew(const PoolSizes& warm, const PoolSizes& later) {
    auto pacedByTime = [](PoolSizes p) {
        p.coins = p.obstacles = 0;
        return p;
    };
    EXPECT_EQ(pacedByTime(warm), pacedByTime(later)) << "a pool grew in steady play";
    EXPECT_LE(later.coins, later.tiles);
    EXPECT_LE(later.obstacles, 2 * later.tiles);
}

/// Plays with the bot at `level`; every `missEvery` frames the bot lets go for a while so
/// the ball falls; every death is continued, or (when `replayEvery` deaths have passed) the
/// run ends and the scene is reloaded.
struct Soak {
    explicit Soak(const char* botLevel) : autoplayOn(std::string("autoplay on ") + botLevel) {}

    app::SimRunner runner{app::SimOptions{{}, 7, true}};
    std::string autoplayOn;
    std::ostringstream sink;
    int deaths = 0, continues = 0, replays = 0;
    int lifeStart = 0;    // the score when the life under way began
    int longestLife = 0;  // the most points one life scored
    bool fastestHops = false;

    void Run(const char* line) { ASSERT_TRUE(runner.Execute(line, sink)) << line << ": " << sink.str(); }

    void Start() {
        Run("load Game");
        Run("step");
        Run("call GameManager GameManager PlayGame");
        Run(autoplayOn.c_str());
    }

    void Play(long frames, int missEvery, int replayEvery) {
        bool botOn = true;
        for (long f = 0; f < frames; ++f) {
            runner.StepFrame();
            GameManager* gm = GameManager::Instance;
            ASSERT_NE(gm, nullptr);
            longestLife = std::max(longestLife, MarquilGames::ScoreManager::Instance->Score() - lifeStart);
            const PlayerController& ball = *PlayerController::Instance;
            fastestHops |= botOn && ball.movingPoints == ball.minMovingPoint;
            if (f % missEvery == 0 && botOn) {
                Run("autoplay off");
                botOn = false;
            }
            if (gm->GameState() == GameState::Revive) {
                ++deaths;
                // The revive screen comes up half a second after a death; nobody answers sooner.
                for (int i = 0; i < 45; ++i) runner.StepFrame();
                if (replayEvery > 0 && deaths % replayEvery == 0) {
                    ++replays;
                    Run("call GameManager GameManager GameOver");
                    Run("call GameManager GameManager LoadScene Game 0.5");
                    for (int i = 0; i < 32; ++i) runner.StepFrame();
                    Run("call GameManager GameManager PlayGame");
                } else {
                    ++continues;
                    Run("call GameManager GameManager SetContinueGame");
                    for (int i = 0; i < 37; ++i) runner.StepFrame();  // the glide, then Playing again
                    ASSERT_EQ(GameManager::Instance->GameState(), GameState::Playing);
                }
                lifeStart = MarquilGames::ScoreManager::Instance->Score();
                if (!botOn) {
                    Run(autoplayOn.c_str());
                    botOn = true;
                }
            }
        }
    }
};

TEST(Soak, LongPlayStaysCleanAndPoolsStopGrowing) {
    // The human bot dies every few seconds: many continues, each clearing the track.
    Soak soak("human");
    soak.Start();
    // Steady play in one scene: continues only.
    soak.Play(50000, 9000, 0);
    const PoolSizes warm = Pools();
    Print("after 50000 frames", warm, soak.runner.GetWorld().ObjectCount());
    soak.Play(100000, 9000, 0);
    const PoolSizes later = Pools();
    Print("after 150000 frames", later, soak.runner.GetWorld().ObjectCount());
    ExpectNoPoolGrew(warm, later);
    // Then replays as well: scene reloads between runs.
    soak.Play(50000, 4000, 3);
    Print("after 200000 frames", Pools(), soak.runner.GetWorld().ObjectCount());
    std::printf("deaths %d, continues %d, replays %d, score %d, best %d\n", soak.deaths, soak.continues,
                soak.replays, MarquilGames::ScoreManager::Instance->Score(),
                MarquilGames::ScoreManager::Instance->BestScore());
    EXPECT_GT(soak.continues, 10);
    EXPECT_GT(soak.replays, 2);
}

TEST(Soak, TheExpertPlaysThroughEveryBandToTheFastestHops) {
    Soak soak("expert");
    soak.Start();
    soak.Play(50000, 9000, 0);
    const PoolSizes warm = Pools();
    Print("after 50000 frames", warm, soak.runner.GetWorld().ObjectCount());
    soak.Play(50000, 9000, 0);
    const PoolSizes later = Pools();
    Print("after 100000 frames", later, soak.runner.GetWorld().ObjectCount());
    ExpectNoPoolGrew(warm, later);
    std::printf("deaths %d, continues %d, score %d, best %d, longest life %d\n", soak.deaths, soak.continues,
                MarquilGames::ScoreManager::Instance->Score(), MarquilGames::ScoreManager::Instance->BestScore(),
                soak.longestLife);
    // The runs went through every band to the fastest hops, and not on the back of continues:
    // one life alone scored 500.
    EXPECT_GE(soak.longestLife, 500);
    EXPECT_TRUE(soak.fastestHops);
}

}  // namespace
}  // namespace hop::testing
