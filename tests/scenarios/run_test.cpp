// A whole run through the scenario runner, as a player (or the bot) would play it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/scenarios/sim_fixture.h"

namespace hop::testing {
namespace {

using nlohmann::json;

/// Points a hop has at a given score with the authored tuning.
int MovingPoints(int score) { return std::max(20, 40 - 2 * (score / 50)); }

int CountPlays(const json& audio, const std::string& clip) {
    return static_cast<int>(std::count_if(audio["plays"].begin(), audio["plays"].end(),
                                          [&](const json& p) { return p["clip"] == clip; }));
}

class SimRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestDataFolder("hop_run_scenario");
        std::filesystem::remove_all(dir);
        sim = std::make_unique<Sim>(app::SimOptions{dir, 5, false});
        sim->Do("load Game");
        sim->Ask("step");
        sim->Do("call GameManager GameManager PlayGame");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    json State() { return sim->Ask("state"); }

    std::filesystem::path dir;
    std::unique_ptr<Sim> sim;
};

TEST_F(SimRun, LandingsScoreStreaksAndHopsShortenWithTheScore) {
    sim->Do("autoplay on");
    int score = 0, streak = 1, longest = 1, landings = 0;
    int lastLanding = 1;           // frame of the previous landing (the run began at frame 1)
    int scoreBeforePrevious = 0;   // the score that planned the hop now under way
    int scoreAtPrevious = 0;
    int coinPlays = 0;
    for (int frame = 2; frame <= 6000 && landings < 150; ++frame) {
        sim->Ask("step");
        coinPlays += CountPlays(sim->Ask("audio"), "Sounds/coin");
        json state = State();
        if (state["gameState"] == "Revive") {
            sim->Do("call GameManager GameManager SetContinueGame");
            for (int i = 0; i < 36; ++i) sim->Ask("step");
            frame += 36;
            lastLanding = -1;  // the hop after a continue starts with the glide's end
            continue;
        }
        int now = state["score"];
        if (now == score) continue;
        const int delta = now - score;
        // A plain landing scores 1 and ends a streak; a centre landing scores one more than the last.
        if (delta == 1) {
            streak = 1;
        } else {
            ASSERT_EQ(delta, streak + 1) << "at frame " << frame;
            streak = delta;
            longest = std::max(longest, streak);
        }
        if (lastLanding > 0) {
            // The hop was planned at the previous landing, with the points the score before it gave.
            EXPECT_EQ(frame - lastLanding, MovingPoints(scoreBeforePrevious) + 1)
                << "hop ending at frame " << frame << ", score " << now;
        }
        scoreBeforePrevious = scoreAtPrevious;
        scoreAtPrevious = now;
        score = now;
        lastLanding = frame;
        ++landings;
    }
    EXPECT_GE(landings, 150);
    EXPECT_GE(longest, 4) << "the bot should land on centre points in a row now and then";
    EXPECT_GT(score, 100) << "hops should have shortened on the way";
    // Each coin taken raised the stored balance by exactly one.
    EXPECT_GT(coinPlays, 0);
    EXPECT_EQ(sim->Ask("get MARQUIL_COINS")["value"], coinPlays);
    EXPECT_EQ(State()["coins"], coinPlays);
}

TEST_F(SimRun, AMissFallsCapturesAndHandsOverToReviveThenAContinueResumes) {
    // A few plain hops first, then the ball is dragged off the track mid-hop.
    sim->Ask("step 100");
    sim->Ask("audio");
    sim->DragOffTrack();
    int missFrame = 0;
    for (int i = 0; i < 60 && !missFrame; ++i) {
        json step = sim->Ask("step");
        if (CountPlays(sim->Ask("audio"), "Sounds/fallDown") == 1) missFrame = step["frame"];
    }
    ASSERT_GT(missFrame, 0) << "the ball never fell";
    // The miss frame: the fall sound, the screenshot written after the frame, still Playing.
    EXPECT_EQ(State()["gameState"], "Playing");
    EXPECT_TRUE(std::filesystem::exists(dir / "screenshot.png"));
    json ball = sim->Ask("inspect Player");
    const float deathZ = ball["components"]["PlayerController"]["lastZPos"];
    EXPECT_EQ(ball["components"]["PlayerController"]["playerState"], "Living");
    sim->Ask("step");
    EXPECT_EQ(State()["gameState"], "Revive");
    // The ball falls under gravity meanwhile.
    sim->Ask("step 20");
    EXPECT_LT(sim->Ask("inspect Player")["position"][1].get<float>(), -1.0f);

    // The continue: pickups gone at once, tiles and camera back to the centre in 0.5 s,
    // Playing 0.6 s after the grant, the ball back where it died.
    sim->Do("call GameManager GameManager SetContinueGame");
    EXPECT_EQ(sim->Ask("count CoinController")["active"], 0);
    EXPECT_EQ(sim->Ask("count ObstacleController")["active"], 0);
    EXPECT_EQ(State()["isRevived"], true);
    sim->Ask("step 30");
    const json tiles = sim->Ask("list PathController");
    for (const json& path : tiles["paths"]) {
        json tile = sim->Ask("inspect " + path.get<std::string>());
        if (tile["activeInHierarchy"]) {
            EXPECT_FLOAT_EQ(tile["position"][0].get<float>(), 0) << path;
        }
    }
    EXPECT_FLOAT_EQ(sim->Ask("inspect Main Camera")["position"][0].get<float>(), 1.56f);
    sim->Ask("step 5");
    EXPECT_EQ(State()["gameState"], "Revive");
    sim->Ask("step");
    EXPECT_EQ(State()["gameState"], "Playing");
    json back = sim->Ask("inspect Player");
    EXPECT_FLOAT_EQ(back["position"][0].get<float>(), 1.5f);
    EXPECT_FLOAT_EQ(back["position"][2].get<float>(), deathZ);

    // A second death: Revive again; the flag was still set for it and is cleared right after.
    sim->DragOffTrack();
    for (int i = 0; i < 80 && State()["gameState"] != "Revive"; ++i) sim->Ask("step");
    EXPECT_EQ(State()["gameState"], "Revive");
    EXPECT_EQ(State()["isRevived"], false);
}

TEST_F(SimRun, AfterAContinueTheBallLandsOnEveryGlidedTileWithoutBeingSteered) {
    // The player watched a video for this life: the tiles come back at x = 0 and the ball at
    // x = 1.5, and a player who does not touch the screen at once must still land.
    sim->Ask("step 100");
    sim->DragOffTrack();
    for (int i = 0; i < 80 && State()["gameState"] != "Revive"; ++i) sim->Ask("step");
    ASSERT_EQ(State()["gameState"], "Revive");
    const float deathZ = sim->Ask("inspect Player")["components"]["PlayerController"]["lastZPos"];
    sim->Do("call GameManager GameManager SetContinueGame");
    sim->Ask("step 36");
    ASSERT_EQ(State()["gameState"], "Playing");

    int glidedAhead = 0;
    const json tiles = sim->Ask("list PathController");
    for (const json& path : tiles["paths"]) {
        json tile = sim->Ask("inspect " + path.get<std::string>());
        if (tile["activeInHierarchy"] && tile["position"][2].get<float>() > deathZ + 1) ++glidedAhead;
    }
    ASSERT_GE(glidedAhead, 3);
    int score = State()["score"];
    for (int landing = 1; landing <= glidedAhead; ++landing) {
        int frame = 0;
        for (; frame < 60 && State()["score"] == score; ++frame) {
            sim->Ask("step");
            ASSERT_EQ(State()["gameState"], "Playing") << "the ball fell before landing " << landing;
        }
        ASSERT_LT(frame, 60) << "no landing " << landing;
        EXPECT_EQ(State()["score"], score + 1) << "landing " << landing << " should be a plain one, at the tile's edge";
        score = State()["score"];
    }
}

}  // namespace
}  // namespace hop::testing
