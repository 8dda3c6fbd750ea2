#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "run/coin_controller.h"
#include "run/obstacle_controller.h"
#include "tests/run/ball_fixture.h"

namespace hop::testing {
namespace {

using engine::Vec3;

/// Every announced run state with what IsRevived read while it was handled.
struct ReviveRecorder {
    ReviveRecorder() { GameManager::GameStateChanged.Add<&ReviveRecorder::OnState>(this); }
    ~ReviveRecorder() { GameManager::GameStateChanged.Remove<&ReviveRecorder::OnState>(this); }
    ReviveRecorder(const ReviveRecorder&) = delete;
    ReviveRecorder& operator=(const ReviveRecorder&) = delete;
    void OnState(GameState s) { seen.emplace_back(s, GameManager::Instance->IsRevived()); }
    std::vector<std::pair<GameState, bool>> seen;
};

class ContinueTest : public BallSceneTest {
protected:
    enum class Death { Miss, Obstacle };

    /// Plays until the run is in Revive: a miss at the end of the second hop (the tile at
    /// z 10 is gone; the first hop scores a centre landing), or an obstacle on the first arc.
    void PlayUntilDeath(Death how) {
        LoadAndStart();
        if (how == Death::Miss) {
            PathController* gap = TileAt(10);
            ASSERT_NE(gap, nullptr);
            gap->Object().SetActive(false);
        } else {
            engine::SceneObject* obstacle = Gm().GetObstacle();
            ASSERT_NE(obstacle, nullptr);
            obstacle->GetTransform().SetPosition({1.5f, 4, 2.5f});
            obstacle->SetActive(true);
        }
        Gm().PlayGame();
        for (int k = 0; k < 3 * kHopFrames && Gm().GameState() != GameState::Revive; ++k) Step();
        ASSERT_EQ(Gm().GameState(), GameState::Revive);
    }

    /// A coin on the left spot and an obstacle on the right spot of `tile`, as the track puts them.
    void Dress(PathController& tile) {
        CoinController* coin = Gm().GetCoinControl();
        engine::SceneObject* obstacle = Gm().GetObstacle();
        ASSERT_NE(coin, nullptr);
        ASSERT_NE(obstacle, nullptr);
        for (auto [o, spot] : {std::pair{&coin->Object(), tile.leftPoint}, {obstacle, tile.rightPoint}}) {
            o->GetTransform().SetPosition(spot->Position());
            o->GetTransform().SetParent(&tile.GetTransform(), true);
            o->SetActive(true);
        }
    }
};

TEST_F(ContinueTest, ClearsPickupsGlidesTilesAndCameraAndPlaysOnFromTheZOfTheDeath) {
    for (Death how : {Death::Miss, Death::Obstacle}) {
        SCOPED_TRACE(how == Death::Miss ? "after a miss" : "after an obstacle");
        PlayUntilDeath(how);
        const float deathZ = Ball().lastZPos;
        if (how == Death::Miss) {
            EXPECT_FLOAT_EQ(deathZ, 10);
        } else {
            EXPECT_GT(deathZ, 0);
            EXPECT_LT(deathZ, 2.5f);
        }
        // Something on several tiles, a sliding tile, one tile off to the side, the camera off centre.
        std::vector<PathController*> tiles = ActiveTiles();
        ASSERT_GE(tiles.size(), 8u);
        for (std::size_t i = 3; i < 6; ++i) Dress(*tiles[i]);
        tiles[6]->Move(2, 4, LerpType::Liner);
        Vec3 off = tiles[7]->GetTransform().Position();
        tiles[7]->GetTransform().SetPosition({-1.25f, off.y, off.z});
        Step(3);
        const Vec3 cam = CamPos();
        Cam().GetTransform().SetPosition({3.56f, cam.y, cam.z});
        std::map<const PathController*, Vec3> before;
        for (PathController* t : ActiveTiles()) before[t] = t->GetTransform().Position();

        // However the ball was left turned, play resumes upright and facing along the track.
        Ball().GetTransform().SetRotation(engine::Quat::Euler(20, 45, 0));

        ReviveRecorder states;
        Gm().SetContinueGame();
        EXPECT_TRUE(Gm().IsRevived());
        for (CoinController* c : Gm().listCoinControl.items) EXPECT_FALSE(c->Object().ActiveSelf());
        for (engine::SceneObject* o : Gm().listObstacle.items) EXPECT_FALSE(o->ActiveSelf());
        for (std::size_t i = 3; i < 6; ++i) {
            int pickups = 0;
            for (const engine::Transform* c : tiles[i]->GetTransform().Children()) {
                if (c->Object().CompareTag("Coin") || c->Object().CompareTag("Finish")) ++pickups;
            }
            EXPECT_EQ(pickups, 2) << "the cleared pickups stay on their tile";
        }

        Step(29);  // the glide's first step ran in the grant: 0.5 s
        for (PathController* t : ActiveTiles()) {
            const Vec3 p = t->GetTransform().Position();
            EXPECT_NEAR(p.x, 0, 1e-4f) << t->Object().Name();
            if (auto it = before.find(t); it != before.end()) {
                EXPECT_FLOAT_EQ(p.y, it->second.y);
                EXPECT_FLOAT_EQ(p.z, it->second.z);
            }
        }
        for (const auto& [t, p] : before) EXPECT_TRUE(t->Object().ActiveInHierarchy()) << t->Object().Name();
        EXPECT_NEAR(CamPos().x, 1.56f, 1e-4f);
        EXPECT_EQ(Gm().GameState(), GameState::Revive);

        Step(6);  // 0.35 + 0.25: 0.6 s after the grant, less a frame
        EXPECT_EQ(Gm().GameState(), GameState::Revive);
        Step();
        EXPECT_EQ(Gm().GameState(), GameState::Playing);
        EXPECT_EQ(states.seen, (std::vector<std::pair<GameState, bool>>{{GameState::Playing, true}}));
        EXPECT_EQ(BallPos(), Vec3(1.5f, 0, deathZ));
        EXPECT_EQ(Ball().PlayerState(), PlayerState::Living);
        EXPECT_TRUE(Ball().rigid->isKinematic);
        EXPECT_TRUE(Ball().sphereCollider->Enabled());
        EXPECT_TRUE(Ball().sphereCollider->isTrigger);
        EXPECT_TRUE(Ball().meshRender->Enabled());
        EXPECT_NEAR(Yaw(Ball().GetTransform()), 360.0f / kHopFrames, 1e-3f) << "rotation reset, first point turned";
        EXPECT_NEAR((Ball().GetTransform().Rotation() * Vec3::Up()).y, 1, 1e-5f);

        // The slide is over for good, and the ball hops on from where it died.
        Step(20);
        EXPECT_NEAR(tiles[6]->GetTransform().Position().x, 0, 1e-4f);
        EXPECT_NEAR(BallPos().z, deathZ + 2.5f, 1e-4f);
        EXPECT_NEAR(BallPos().y, 4, 1e-4f);
    }
}

TEST_F(ContinueTest, TheStreakGoesOnAfterTheContinue) {
    PlayUntilDeath(Death::Miss);
    ASSERT_EQ(Scores().Score(), 2);
    Gm().SetContinueGame();
    Step(36);
    ASSERT_EQ(Gm().GameState(), GameState::Playing);
    // The tiles now stand at x 0 and the ball at 1.5: steer it over (|0| - |3| is 3, times 0.5).
    Drag(3, 0);
    Release();
    EXPECT_NEAR(BallPos().x, 0, 1e-4f);
    Step(kHopFrames - 2);
    EXPECT_EQ(Scores().Score(), 2 + 3);
}

TEST_F(ContinueTest, AContinueGrantedBeforeTheFatalHopEndsLeavesOneHopRoutine) {
    // An obstacle met as the ball leaves a tile: the hop under way runs on for most of a hop,
    // longer than a continue granted at once takes to resume play.
    LoadAndPlay();
    for (int k = 0; k <= kHopFrames && Scores().Score() == 0; ++k) Step();
    ASSERT_GT(Scores().Score(), 0) << "the first landing";
    engine::SceneObject* obstacle = Gm().GetObstacle();
    ASSERT_NE(obstacle, nullptr);
    obstacle->GetTransform().SetPosition(BallPos() + Vec3{0, 0.4f, 0.3f});
    obstacle->SetActive(true);
    for (int k = 0; k < 10 && Gm().GameState() != GameState::Revive; ++k) Step();
    ASSERT_EQ(Gm().GameState(), GameState::Revive);
    Gm().SetContinueGame();
    Step(36);
    ASSERT_EQ(Gm().GameState(), GameState::Playing);

    // Unsteered, the ball lands on the edge of each recentred tile: one plain landing a hop.
    std::vector<int> landingFrames;
    int score = Scores().Score();
    for (int frame = 1; frame <= 3 * kHopFrames; ++frame) {
        Step();
        if (Scores().Score() == score) continue;
        EXPECT_EQ(Scores().Score(), score + 1) << "frame " << frame;
        score = Scores().Score();
        landingFrames.push_back(frame);
    }
    EXPECT_EQ(landingFrames, (std::vector<int>{kHopFrames, 2 * kHopFrames, 3 * kHopFrames}));
    EXPECT_EQ(Gm().GameState(), GameState::Playing);
}

TEST_F(ContinueTest, ASecondDeathStillSeesIsRevivedWhileReviveIsAnnounced) {
    ReviveRecorder states;
    PlayUntilDeath(Death::Miss);
    EXPECT_EQ(states.seen.back(), std::make_pair(GameState::Revive, false)) << "the first life";
    Gm().SetContinueGame();
    Step(36);
    ASSERT_EQ(Gm().GameState(), GameState::Playing);
    // Steered off the recentred tiles (to x 4.5), the ball misses at the end of its hop.
    Drag(0, 6);
    Release();
    Step(kHopFrames - 2);
    EXPECT_EQ(Gm().GameState(), GameState::Playing);
    EXPECT_TRUE(Gm().IsRevived());
    Step();
    EXPECT_EQ(states.seen.back(), std::make_pair(GameState::Revive, true)) << "the continued life";
    EXPECT_FALSE(Gm().IsRevived());
}

class ContinueOrder : public BallSceneTest {};

TEST_F(ContinueOrder, ArrangedListHoldsEveryActiveTileNearestFirstKeepingSceneOrderAmongEquals) {
    LoadAndStart();
    // 300 tiles over z 0 to 1500, each z held by three of them, some of them inactive.
    std::vector<PathController*> made = ActiveTiles();
    while (made.size() < 300) {
        PathController* t = Gm().GetPathControl();
        ASSERT_NE(t, nullptr);
        t->Object().SetActive(true);
        made.push_back(t);
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        const float z = static_cast<float>((i * 37) % 100) * 15.0f;
        made[i]->GetTransform().SetPosition({static_cast<float>(i % 3), -0.6f, z});
    }
    for (std::size_t i = 7; i < made.size(); i += 41) made[i]->Object().SetActive(false);

    std::map<const PathController*, int> sceneOrder;
    int n = 0;
    world.ForEachObject([&](engine::SceneObject& o) {
        if (auto* t = o.GetComponent<PathController>()) sceneOrder[t] = n;
        ++n;
    });
    std::vector<PathController*> expected;
    for (PathController* t : made) {
        if (t->Object().ActiveInHierarchy()) expected.push_back(t);
    }
    std::sort(expected.begin(), expected.end(), [&](PathController* a, PathController* b) {
        return std::tuple(a->GetTransform().Position().z, sceneOrder[a]) <
               std::tuple(b->GetTransform().Position().z, sceneOrder[b]);
    });
    const std::vector<PathController*> got = Gm().ArrangedList();
    EXPECT_EQ(got.size(), 300u - 8u);
    EXPECT_EQ(got, expected);
}

class ContinueTileGlide : public BallSceneTest {
protected:
    void SetUp() override {
        BallSceneTest::SetUp();
        LoadAndStart();
        tile = ActiveTiles().back();
        tile->GetTransform().SetPosition({0, -0.6f, 200});
        tile->Move(2, 4, LerpType::Liner);
        Step(10);
    }
    float X() { return tile->GetTransform().Position().x; }
    PathController* tile = nullptr;
};

TEST_F(ContinueTileGlide, StopsTheSlideAndReachesTheCentreInItsTimeThenStays) {
    const float startX = X();
    ASSERT_GT(std::fabs(startX), 0.3f) << "sliding";
    tile->MoveToCenter(0.5f);
    for (int k = 1; k <= 30; ++k) {
        EXPECT_NEAR(X(), startX * (1 - static_cast<float>(k) / 30), 1e-4f) << "step " << k;
        if (k < 30) Step();
    }
    Step(60);
    EXPECT_NEAR(X(), 0, 1e-6f) << "the slide does not come back";
    EXPECT_FLOAT_EQ(tile->GetTransform().Position().z, 200);
}

TEST_F(ContinueTileGlide, EndsExactlyOnTheCentreWhenFramesDoNotDivideItsTime) {
    tile->GetTransform().SetPosition({1.8f, -0.6f, 200});
    tile->MoveToCenter(0.5f);
    for (int i = 0; i < 10; ++i) world.Step(0.07f);  // 0.49 s, then 0.56 s: past the end
    EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(ContinueTileGlide, NoTimeMovesNothingButStillStopsTheSlide) {
    float z = 220;
    for (float time : {0.0f, -0.5f}) {
        PathController* other = ActiveTiles()[2];
        ASSERT_NE(other, tile);
        other->GetTransform().SetPosition({0, -0.6f, z});
        z += 20;
        other->Move(2, 4, LerpType::Liner);
        Step(7);
        const float x = other->GetTransform().Position().x;
        ASSERT_NE(x, 0);
        other->MoveToCenter(time);
        Step(30);
        EXPECT_FLOAT_EQ(other->GetTransform().Position().x, x) << "time " << time;
    }
}

}  // namespace
}  // namespace hop::testing
