/*
 * Lays tiles by calling CreatePath directly and reads back what each call left on the track. A
 * test usually replaces movingPlatformConfig with bands of its own, calls CreatePath and inspects
 * the newest tile. Frequencies of 0 and 1 take chance out of whether something appears, so what
 * remains random is the side it stands on. The fixture starts the game but no test here plays it,
 * so no landing adds tiles between a call and its check.
 */
#include <gtest/gtest.h>

#include <climits>

#include "run/coin_controller.h"
#include "run/obstacle_controller.h"
#include "tests/run/game_fixture.h"

namespace hop::testing {
namespace {

using engine::Vec3;

/// What CreatePath put on a tile: which spots hold a coin or an obstacle.
struct Pickups {
    // Counts rather than flags, so that two coins on one spot show up as 2 instead of passing for
    // one.
    int coinsLeft = 0, coinsRight = 0, obstaclesLeft = 0, obstaclesRight = 0;
};

class TrackGeneration : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadAndStart();
    }

    // The fixed numbers matter to the moving test: a standing tile's x must fall within 1 to 2,
    // and the last 3 bounds how far a slide's first frame may carry it.
    static MovingPlatformConfig Band(int min, int max, float coin, float obstacle, float moving) {
        return {min, max, coin, obstacle, moving, 1.0f, 2.0f, 1.0f, 3.0f, {LerpType::Liner, LerpType::EaseInQuad}};
    }

    // Sorts the tile's active pickups by comparing their world x with that of the two spots, to
    // within 1e-4.
    Pickups PickupsOf(PathController& tile) {
        Pickups p;
        float leftX = tile.leftPoint->Position().x;
        float rightX = tile.rightPoint->Position().x;
        for (const engine::Transform* c : tile.GetTransform().Children()) {
            const engine::SceneObject& o = c->Object();
            const bool isCoin = o.GetComponent<CoinController>() != nullptr;
            const bool isObstacle = o.GetComponent<ObstacleController>() != nullptr;
            // A collected coin stays a child of its tile, inactive, and must not be counted.
            if (!o.ActiveInHierarchy() || !(isCoin || isObstacle)) continue;
            bool left = std::fabs(c->Position().x - leftX) < 1e-4f;
            bool right = std::fabs(c->Position().x - rightX) < 1e-4f;
            // Exactly one spot must match. ASSERT cannot be used in a function that returns a
            // value, so after a failure the count goes on, and a pickup that matches neither spot
            // is added to the right.
            EXPECT_TRUE(left != right) << "a pickup off both spots";
            if (isCoin) (left ? p.coinsLeft : p.coinsRight)++;
            if (isObstacle) (left ? p.obstaclesLeft : p.obstaclesRight)++;
        }
        return p;
    }
};

TEST_F(TrackGeneration, TheScoreChoosesTheFirstBandHoldingIt) {
    // Both bands name 50, and the expected results give it to the second, so MaxScore is
    // exclusive: 49 gets a coin, 50 an obstacle, and 100000 falls past the last band.
    Gm().movingPlatformConfig = {Band(0, 50, 1, 0, 0), Band(50, 100000, 0, 1, 0)};
    struct Case {
        int score;
        bool placesTile;
        bool coin;
    };
    const Case cases[] = {{49, true, true}, {50, true, false}, {99999, true, false}, {100000, false, false}};
    for (const Case& c : cases) {
        Scores().Reset();
        Scores().AddScore(c.score);
        float zBefore = Gm().currentZPos;
        std::size_t before = ActiveTiles().size();
        Gm().CreatePath();
        EXPECT_EQ(ActiveTiles().size(), before + (c.placesTile ? 1 : 0)) << "score " << c.score;
        // With no tile laid, LastTile would return an older one, so the pickup check is skipped.
        if (!c.placesTile) {
            EXPECT_FLOAT_EQ(Gm().currentZPos, zBefore);
            continue;
        }
        EXPECT_FLOAT_EQ(Gm().currentZPos, zBefore + 5);
        Pickups p = PickupsOf(*LastTile());
        EXPECT_EQ(p.coinsLeft + p.coinsRight, c.coin ? 1 : 0) << "score " << c.score;
    }
}

TEST_F(TrackGeneration, EmptyBandsAddNothing) {
    Gm().movingPlatformConfig.clear();
    std::size_t before = ActiveTiles().size();
    Gm().CreatePath();
    EXPECT_EQ(ActiveTiles().size(), before);
}

TEST_F(TrackGeneration, PickupFrequenciesDecideWhatStandsOnWhichSpot) {
    struct Case {
        const char* name;
        float coin, obstacle;
    };
    const Case cases[] = {{"coins only", 1, 0}, {"obstacles only", 0, 1}, {"both", 1, 1}, {"nothing", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One band over the whole score range, so the score plays no part in the outcome.
        Gm().movingPlatformConfig = {Band(0, INT_MAX, c.coin, c.obstacle, 0)};
        int left = 0, right = 0, doubles = 0;
        constexpr int kTiles = 200;
        for (int i = 0; i < kTiles; ++i) {
            Gm().CreatePath();
            Pickups p = PickupsOf(*LastTile());
            if (c.coin == 1 && c.obstacle == 0) {
                ASSERT_EQ(p.coinsLeft + p.coinsRight, 1);
                ASSERT_EQ(p.obstaclesLeft + p.obstaclesRight, 0);
                (p.coinsLeft ? left : right)++;
            } else if (c.coin == 0 && c.obstacle == 1) {
                ASSERT_EQ(p.coinsLeft + p.coinsRight, 0);
                ASSERT_EQ(p.obstaclesRight, 1);  // never a lone obstacle on the left
                (p.obstaclesLeft ? doubles : right)++;
            } else if (c.coin == 1 && c.obstacle == 1) {
                ASSERT_EQ(p.coinsLeft + p.coinsRight, 1);
                ASSERT_EQ(p.obstaclesLeft + p.obstaclesRight, 1);
                // With each sum already 1, this equality forces opposite sides: a coin on the left
                // means an obstacle on the right and none on the left.
                ASSERT_EQ(p.coinsLeft, p.obstaclesRight);  // always on opposite spots
                (p.coinsLeft ? left : right)++;
            } else {
                ASSERT_EQ(p.coinsLeft + p.coinsRight + p.obstaclesLeft + p.obstaclesRight, 0);
            }
        }
        // Each side needs more than 50 of 200. If the sides are equally likely, 100 are expected
        // with a standard deviation of about 7, so chance alone hardly ever fails this.
        if (c.coin == 1) {
            EXPECT_GT(left, kTiles / 4);
            EXPECT_GT(right, kTiles / 4);
        }
        // Here left stays 0, because a tile has either a lone obstacle on the right or one on both
        // spots; the two outcomes are doubles and right.
        if (c.coin == 0 && c.obstacle == 1) {
            EXPECT_GT(doubles, kTiles / 4);
            EXPECT_GT(right, kTiles / 4);
        }
    }
}

TEST_F(TrackGeneration, MovingFrequencyDecidesBetweenStandingAndSliding) {
    for (float moving : {0.0f, 1.0f}) {
        Gm().movingPlatformConfig = {Band(0, INT_MAX, 0, 0, moving)};
        for (int i = 0; i < 20; ++i) {
            Gm().CreatePath();
            PathController* tile = LastTile();
            float x = tile->GetTransform().Position().x;
            if (moving == 0) {
                EXPECT_GE(x, 1.0f);
                EXPECT_LE(x, 2.0f);
                EXPECT_FALSE(tile->moving);
            } else {
                // Placed at the centre; the slide's first step has already run, one frame's worth.
                EXPECT_LE(std::fabs(x), 3.0f * kFrame + 1e-5f);
                EXPECT_TRUE(tile->moving);
            }
            // The scale of this inner child must be the same for standing and sliding tiles.
            EXPECT_EQ(tile->GetTransform().GetChild(0)->GetChild(0)->LocalScale(), Vec3(1.57f, 0.9f, 1.5f));
        }
    }
}

TEST_F(TrackGeneration, ReusesTheOneFreeTileAndItsCollectedCoin) {
    Gm().movingPlatformConfig = {Band(0, INT_MAX, 1, 0, 0)};
    Gm().CreatePath();
    PathController* first = LastTile();
    // The final count of one coin in the pool relies on this being the first coin made. If the
    // list were empty, at would throw and fail the test.
    CoinController* coin = Gm().listCoinControl.items.at(0);
    ASSERT_TRUE(coin->Object().ActiveInHierarchy());
    // The ball takes the coin: it stays on its tile, inactive, free for the pool.
    coin->Object().SetActive(false);
    EXPECT_TRUE(coin->GetTransform().Parent() == &first->GetTransform());

    // Switching off one tile leaves a single free entry in the pool. The size is taken afterwards,
    // and since the list keeps inactive tiles too, an unchanged size means nothing new was
    // created.
    PathController* spare = ActiveTiles()[4];
    spare->Object().SetActive(false);
    std::size_t tiles = Gm().listPathControl.items.size();
    Gm().CreatePath();
    EXPECT_EQ(LastTile(), spare);
    EXPECT_EQ(Gm().listPathControl.items.size(), tiles);
    EXPECT_EQ(Gm().listCoinControl.items.size(), 1u);
    // The coin has to change parents from the first tile to the reused one, as well as become
    // active again.
    EXPECT_TRUE(coin->GetTransform().Parent() == &spare->GetTransform());
    EXPECT_TRUE(coin->Object().ActiveInHierarchy());
}

TEST_F(TrackGeneration, TheDefaultBandsCoverEveryReachableScore) {
    const auto& bands = Gm().movingPlatformConfig;
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().MinScore, 0);
    // MaxScore is exclusive, so each band must begin exactly where the previous one ends; a higher
    // start would leave scores for which no tile is laid.
    for (std::size_t i = 1; i < bands.size(); ++i) EXPECT_EQ(bands[i].MinScore, bands[i - 1].MaxScore);
    EXPECT_EQ(bands.back().MaxScore, INT_MAX);
    for (const MovingPlatformConfig& b : bands) {
        // The moving ranges and curves are required just of bands that can produce sliding tiles.
        if (b.MovingFrequency <= 0) continue;
        EXPECT_GT(b.MinMovingAmount, 0);
        EXPECT_GT(b.MinMovingSpeed, 0);
        EXPECT_FALSE(b.LerpType.empty());
    }
}

}  // namespace
}  // namespace hop::testing
