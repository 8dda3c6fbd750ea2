#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/tween.h"
#include "services/share_manager.h"
#include "tests/run/ball_fixture.h"

namespace hop::testing {
namespace {

using engine::Vec3;

// --- steering --------------------------------------------------------------------------------

class BallSteering : public BallSceneTest {};

TEST_F(BallSteering, MovesByTheChangeOfDistanceFromTheAxisTimesGainAndFrameTime) {
    struct Case {
        float from, to;
        float dt;
        float dx;
    };
    // Gain 30: a unit of pointer travel at 60 fps is half a unit of ball travel. The step is
    // the change of |x|, so a drag across x = 0 moves the ball less than the pointer moved.
    const Case cases[] = {
        {2, 3, kFrame, 0.5f},          {3, 2, kFrame, -0.5f},   {-1, 1, kFrame, 0},
        {1, -1, kFrame, 0},            {-2, -3, kFrame, -0.5f}, {0.5f, -1.5f, kFrame, -0.5f},
        {-1.5f, 1, kFrame, 0.25f},     {2, 3, 1.0f / 30, 1.0f}, {2, 2.5f, kFrame, 0.25f},
    };
    LoadAndPlay();
    for (const Case& c : cases) {
        PressAt(c.from);
        Step();
        EXPECT_NEAR(Ball().PointerWorldX(), c.from, 1e-4f);
        const float before = BallPos().x;
        MoveTo(c.to);
        world.Step(c.dt);
        EXPECT_NEAR(BallPos().x - before, c.dx, 1e-4f) << c.from << " -> " << c.to << " at dt " << c.dt;
        Release();
        Step();
    }
}

TEST_F(BallSteering, APressOrAStillFingerMovesNothing) {
    LoadAndPlay();
    const float x = BallPos().x;
    PressAt(3.5f);
    Step();
    EXPECT_FLOAT_EQ(BallPos().x, x) << "the press itself";
    Step(10);
    EXPECT_FLOAT_EQ(BallPos().x, x) << "held still";
    Release();
    Step();
    MoveTo(-1);  // hovering, not held
    Step(3);
    EXPECT_FLOAT_EQ(BallPos().x, x) << "moved without a press";
}

TEST_F(BallSteering, OnlyWhileLiving) {
    LoadAndStart();  // Prepare: the ball waits
    const float x = BallPos().x;
    Drag(2, 3);
    MoveTo(4);
    Step();
    EXPECT_FLOAT_EQ(BallPos().x, x);
    Release();
    Step();
    Gm().PlayGame();
    Drag(2, 3);
    EXPECT_NEAR(BallPos().x, x + 0.5f, 1e-4f);
}

// --- the hop ---------------------------------------------------------------------------------

class BallHop : public BallSceneTest {};

TEST_F(BallHop, ArcOfFivePointsAlongZWithOneFullTurnPerHopInTheSensePattern) {
    // With speed 1 and pathSpace 5 a hop runs 5 along z, tops out bouncingHeight / 2 = 4 above
    // its start at t = 0.5 and lasts 41 frames: 40 points and the start.
    LoadAndPlay();
    ASSERT_EQ(Ball().movingPoints, 40);
    constexpr int kHops = 5;
    const float step = 360.0f / kHopFrames;
    float yaw = Yaw(Ball().GetTransform());
    const float sense = yaw > 0 ? 1.0f : -1.0f;  // the engine's sense of a turn about up
    EXPECT_NEAR(std::fabs(yaw), step, 1e-3f) << "the first point turns the ball at once";
    // Two hops one way, two the other way, and again: rotateLeft runs 1, 2, -1, 0, 1.
    const float senses[kHops] = {1, 1, -1, -1, 1};
    for (int k = 1; k < kHops * kHopFrames; ++k) {
        Step();
        const int hop = k / kHopFrames;
        const float t = static_cast<float>(k % kHopFrames) / 40.0f;
        const Vec3 p = BallPos();
        ASSERT_NEAR(p.z, 5.0f * static_cast<float>(hop) + 5.0f * t, 1e-4f) << "frame " << k;
        ASSERT_NEAR(p.y, 16.0f * t * (1 - t), 1e-4f) << "frame " << k;
        EXPECT_FLOAT_EQ(p.x, 1.5f);
        const float now = Yaw(Ball().GetTransform());
        ASSERT_NEAR(YawDelta(yaw, now), sense * senses[hop] * step, 1e-2f) << "frame " << k << ", hop " << hop + 1;
        yaw = now;
        if (k % kHopFrames == kHopFrames - 1) {
            EXPECT_NEAR(YawDelta(0, now), 0, 0.05f) << "a full turn by the end of hop " << hop + 1;
        }
        // The turn is about the vertical axis alone.
        const Vec3 up = Ball().GetTransform().Rotation() * Vec3::Up();
        EXPECT_NEAR(up.y, 1, 1e-4f);
    }
    EXPECT_EQ(Ball().PlayerState(), PlayerState::Living);
}

TEST_F(BallHop, PointsPerHopFollowTheScoreUntilTheFloorEndsTheRoutine) {
    LoadAndPlay();
    struct Case {
        int score;
        int points;
    };
    // In this order: back to 0 at 49 shows the routine still reads the score; after 500 it
    // has ended and nothing moves the count again.
    const Case cases[] = {{49, 40}, {50, 38}, {0, 40}, {100, 36}, {499, 22}, {500, 20}, {0, 20}, {49, 20}};
    for (const Case& c : cases) {
        Scores().Reset();
        Scores().AddScore(c.score);
        Step();
        EXPECT_EQ(Ball().movingPoints, c.points) << "score " << c.score;
    }
}

TEST_F(BallHop, ANewCountTakesEffectWithTheNextHop) {
    LoadAndPlay();
    Scores().AddScore(500);
    Step();
    ASSERT_EQ(Ball().movingPoints, 20);
    // The hop under way was planned with 40 points: it still lands on frame 41; the next hop
    // has 21 frames.
    std::vector<int> landings;
    float z = Gm().currentZPos;
    for (int k = 2; k <= 41 + 21 + 21; ++k) {
        Step();
        if (Gm().currentZPos != z) landings.push_back(k);
        z = Gm().currentZPos;
    }
    EXPECT_EQ(landings, (std::vector<int>{41, 62, 83}));
}

// --- landings --------------------------------------------------------------------------------

class BallLanding : public BallSceneTest {
protected:
    std::vector<std::string> ActiveTexts() {
        std::vector<std::string> texts;
        for (TextMeshController* t : Gm().listTextMeshControl.items) {
            if (t->Object().ActiveInHierarchy() && t->textMesh) texts.push_back(t->textMesh->text);
        }
        return texts;
    }
};

TEST_F(BallLanding, CentreStreakScoresTwoThreeFourAndAPlainLandingStartsItAgain) {
    // The seeded tiles stand at the ball's x: a ball left alone comes down on their centres.
    // A drag of +0.5 puts it off the centre point but still on the tile.
    struct Hop {
        float steerFrom, steerTo;  // equal: no steering in this hop
        bool centre;
        int points;
    };
    const Hop hops[] = {
        {0, 0, true, 2}, {0, 0, true, 3}, {0, 0, true, 4}, {2, 3, false, 1}, {0, 0, false, 1}, {3, 2, true, 2},
    };
    LoadAndPlay();
    TakeSounds();
    int frame = 0;
    int hopIndex = 0;
    for (const Hop& h : hops) {
        ++hopIndex;
        const int landingFrame = hopIndex * kHopFrames;
        if (h.steerFrom != h.steerTo) {
            Step(10);
            Drag(h.steerFrom, h.steerTo);
            Release();
            frame += 12;
        }
        Step(landingFrame - 1 - frame);
        frame = landingFrame - 1;
        const int scoreBefore = Scores().Score();
        const float farEnd = Gm().currentZPos;
        TakeSounds();
        Step();
        ++frame;
        SCOPED_TRACE("hop " + std::to_string(hopIndex));
        EXPECT_EQ(Scores().Score() - scoreBefore, h.points);
        EXPECT_EQ(Ball().bonusScore, h.points);
        const std::vector<std::string> sounds = TakeSounds();
        EXPECT_EQ(sounds, std::vector<std::string>{h.centre ? "Sounds/hitCenterPoint" : "Sounds/hitGround"});
        // One tile more at the far end, once per landing.
        EXPECT_FLOAT_EQ(Gm().currentZPos, farEnd + 5);
        PathController* landed = TileAt(5.0f * static_cast<float>(hopIndex));
        ASSERT_NE(landed, nullptr);
        engine::Transform* bounce = landed->GetTransform().GetChild(0);
        ASSERT_NE(bounce, nullptr);
        auto* tween = bounce->Object().GetComponent<engine::Tween>();
        ASSERT_NE(tween, nullptr);
        EXPECT_TRUE(tween->IsPlaying()) << "the landed tile bounces";
        if (h.centre) {
            std::string expected = "+";
            expected += std::to_string(h.points);
            std::vector<std::string> texts = ActiveTexts();
            EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
        }
    }
    EXPECT_EQ(Scores().Score(), 2 + 3 + 4 + 1 + 1 + 2);
    // Between landings nothing else scores or lays track.
    const int score = Scores().Score();
    const float farEnd = Gm().currentZPos;
    Step(kHopFrames - 1);
    EXPECT_EQ(Scores().Score(), score);
    EXPECT_FLOAT_EQ(Gm().currentZPos, farEnd);
}

TEST_F(BallLanding, OnlyACentreLandingSplashesAndFadesTheCentrePoint) {
    LoadAndPlay();
    Step(kHopFrames);  // centre landing on the tile at z 5
    PathController* first = TileAt(5);
    ASSERT_NE(first, nullptr);
    Step(5);
    EXPECT_LT(first->centerPointRender->material.color.a, 1.0f);
    ASSERT_EQ(Gm().listColorSplashParticle.items.size(), 1u);
    EXPECT_TRUE(Gm().listColorSplashParticle.items[0]->Object().ActiveInHierarchy());
    EXPECT_NEAR(Gm().listColorSplashParticle.items[0]->GetTransform().Position().z, 5, 0.3f);

    Step(10);
    Drag(2, 3);  // off the centre of the next tile
    Release();
    Step(2 * kHopFrames - (kHopFrames + 5 + 10 + 2));
    PathController* second = TileAt(10);
    ASSERT_NE(second, nullptr);
    Step(5);
    EXPECT_FLOAT_EQ(second->centerPointRender->material.color.a, 1.0f);
    EXPECT_EQ(Gm().listColorSplashParticle.items.size(), 1u);
}

// --- deaths ----------------------------------------------------------------------------------

class BallMiss : public BallSceneTest {};

TEST_F(BallMiss, FallSoundAndScreenshotAtOnceReviveAFrameLaterThenAFreeFallThatStillSteers) {
    StateRecorder states;
    LoadAndStart();
    PathController* next = TileAt(5);
    ASSERT_NE(next, nullptr);
    next->Object().SetActive(false);
    Gm().PlayGame();
    Step(kHopFrames - 1);
    TakeSounds();
    EXPECT_FALSE(std::filesystem::exists(Screenshot()));
    const float farEnd = Gm().currentZPos;

    Step();  // the end of the hop: nothing under the ball
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Sounds/fallDown"});
    ASSERT_NE(MarquilGames::ShareManager::Instance, nullptr);
    EXPECT_EQ(MarquilGames::ShareManager::Instance->ScreenshotPath(), Screenshot().string());
    EXPECT_TRUE(std::filesystem::exists(Screenshot())) << "written after the miss frame";
    EXPECT_EQ(Gm().GameState(), GameState::Playing);
    EXPECT_EQ(Ball().PlayerState(), PlayerState::Living);
    EXPECT_FALSE(Ball().rigid->isKinematic);
    EXPECT_FALSE(Ball().sphereCollider->isTrigger);
    EXPECT_FLOAT_EQ(Ball().lastZPos, 5);
    EXPECT_EQ(Scores().Score(), 0);
    EXPECT_FLOAT_EQ(Gm().currentZPos, farEnd);

    Step();
    EXPECT_EQ(states.states, (std::vector<GameState>{GameState::Prepare, GameState::Playing, GameState::Revive}));
    // A push of 1000 over one physics step, then gravity alone.
    const float g = 9.81f;
    EXPECT_NEAR(Ball().rigid->velocity.y, -(1000 + g) * kFrame, 0.02f);
    const float y = BallPos().y;
    EXPECT_LT(y, 0);
    Step();
    EXPECT_NEAR(Ball().rigid->velocity.y, -(1000 + 2 * g) * kFrame, 0.02f);
    EXPECT_LT(BallPos().y, y);

    const float x = BallPos().x;
    Drag(2, 3);
    EXPECT_NEAR(BallPos().x, x + 0.5f, 1e-4f) << "the falling ball follows the drag";
    EXPECT_EQ(Ball().PlayerState(), PlayerState::Living);
    Step(60);
    EXPECT_EQ(Scores().Score(), 0);
    EXPECT_FLOAT_EQ(Gm().currentZPos, farEnd);
    EXPECT_EQ(states.states.size(), 3u);
}

TEST_F(BallMiss, ASurfaceMoreThanOneAndAHalfBelowTheBallIsAMiss) {
    struct Case {
        float drop;  // how far the next tile stands below where it was seeded
        bool lands;
    };
    // The seeded centre point's top lies 0.465 below the ball's centre; the ray reaches 1.5.
    const Case cases[] = {{0.9f, true}, {1.2f, false}};
    for (const Case& c : cases) {
        LoadAndStart();
        PathController* next = TileAt(5);
        ASSERT_NE(next, nullptr);
        Vec3 p = next->GetTransform().Position();
        next->GetTransform().SetPosition({p.x, p.y - c.drop, p.z});
        Gm().PlayGame();
        TakeSounds();
        Step(kHopFrames);
        EXPECT_EQ(!Has(TakeSounds(), "Sounds/fallDown"), c.lands) << "drop " << c.drop;
    }
}

class BallObstacle : public BallSceneTest {
protected:
    /// An obstacle from the pool, standing at the top of the first hop's arc.
    void PlaceObstacleOnTheArc() {
        engine::SceneObject* obstacle = Gm().GetObstacle();
        ASSERT_NE(obstacle, nullptr);
        obstacle->GetTransform().SetPosition({1.5f, 4, 2.5f});
        obstacle->SetActive(true);
    }
    /// Steps until the ball dies; the frames it took.
    int StepUntilDeath() {
        for (int k = 1; k <= kHopFrames; ++k) {
            Step();
            if (Ball().PlayerState() == PlayerState::Die) return k;
        }
        return -1;
    }
    engine::Mesh tall;  // 2 high: its burst stands 1 above the ball
};

TEST_F(BallObstacle, ExplodesAtOnceHidesAFrameLaterAndFinishesTheHopWithoutScoring) {
    StateRecorder states;
    LoadAndStart();
    tall.boundsMin = {-0.5f, -0.5f, -0.5f};
    tall.boundsMax = {0.5f, 1.5f, 0.5f};
    auto* filter = Ball().Object().GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    filter->mesh = &tall;
    PlaceObstacleOnTheArc();
    Gm().PlayGame();
    TakeSounds();
    const float farEnd = Gm().currentZPos;

    const int contact = StepUntilDeath();
    ASSERT_GT(contact, 0) << "the ball never met the obstacle";
    ASSERT_LT(contact, 40);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"Sounds/explode"});
    EXPECT_TRUE(std::filesystem::exists(Screenshot())) << "captured in the contact frame";
    EXPECT_FLOAT_EQ(Ball().lastZPos, BallPos().z - 0.125f) << "the z of the contact, before this frame's step";
    EXPECT_TRUE(Ball().meshRender->Enabled());
    EXPECT_TRUE(Ball().sphereCollider->Enabled());
    EXPECT_EQ(Gm().GameState(), GameState::Playing);

    // No steering once dead.
    int since = 0;  // frames after the contact frame
    PressAt(2);
    Step();
    ++since;
    EXPECT_FALSE(Ball().meshRender->Enabled());
    EXPECT_FALSE(Ball().sphereCollider->Enabled());
    EXPECT_EQ(Gm().GameState(), GameState::Revive);
    EXPECT_EQ(states.states.back(), GameState::Revive);
    engine::ParticleSystem* burst = Ball().playerExplodeParticle;
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->Object().ActiveInHierarchy());
    EXPECT_TRUE(burst->IsPlaying());
    const Vec3 b = burst->GetTransform().Position();
    const Vec3 ball = BallPos();
    EXPECT_NEAR(b.x, ball.x, 1e-4f);
    EXPECT_NEAR(b.y, ball.y + 1, 1e-4f) << "half the ball's rendered height above it";
    EXPECT_NEAR(b.z, ball.z, 1e-4f);
    const float x = BallPos().x;
    MoveTo(3);
    Step();
    ++since;
    EXPECT_FLOAT_EQ(BallPos().x, x);
    Release();

    // The hidden ball runs out its hop to z 5, with no landing, no score and no new tile.
    const int toHopEnd = kHopFrames - 1 - (contact + since);
    Step(toHopEnd);
    since += toHopEnd;
    EXPECT_NEAR(BallPos().z, 5, 1e-4f);
    Step(20);
    since += 20;
    EXPECT_NEAR(BallPos().z, 5, 1e-4f);
    EXPECT_EQ(Scores().Score(), 0);
    EXPECT_FLOAT_EQ(Gm().currentZPos, farEnd);
    const std::vector<std::string> later = TakeSounds();
    EXPECT_FALSE(Has(later, "Sounds/hitGround") || Has(later, "Sounds/hitCenterPoint") || Has(later, "Sounds/fallDown"));
    EXPECT_EQ(Ball().PlayerState(), PlayerState::Die);

    // The burst lives its start lifetime (1.2 s = 72 frames) from the frame after the contact.
    Step(1 + 71 - since);
    EXPECT_TRUE(burst->Object().ActiveInHierarchy());
    Step(2);
    EXPECT_FALSE(burst->Object().ActiveInHierarchy());
}

// --- the ball's look and its creation ---------------------------------------------------------

class BallLook : public BallSceneTest {};

TEST_F(BallLook, TheSpecialSongWithTheFirstCharacterShowsTheAlternativeModelAllRun) {
    struct Case {
        int song;
        int character;
        bool special;
    };
    const Case cases[] = {{27, 0, true}, {27, 1, false}, {26, 0, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("song " + std::to_string(c.song) + ", character " + std::to_string(c.character));
        world.Settings().SetInt("lastSelectedSong", c.song);
        world.Settings().SetInt("MARQUIL_CURRENT_CHARACTER", c.character);
        LoadAndStart();
        engine::Transform* alt = Ball().GetTransform().GetChild(0);
        ASSERT_NE(alt, nullptr);
        EXPECT_EQ(Ball().meshRender->Enabled(), !c.special) << "Prepare";
        EXPECT_EQ(alt->Object().ActiveSelf(), c.special) << "Prepare";
        Gm().PlayGame();
        Step();
        EXPECT_EQ(Ball().meshRender->Enabled(), !c.special) << "Playing";
        EXPECT_EQ(alt->Object().ActiveSelf(), c.special) << "Playing";

        engine::SceneObject* obstacle = Gm().GetObstacle();
        ASSERT_NE(obstacle, nullptr);
        obstacle->GetTransform().SetPosition({1.5f, 4, 2.5f});
        obstacle->SetActive(true);
        for (int k = 0; k < kHopFrames && Ball().PlayerState() != PlayerState::Die; ++k) Step();
        ASSERT_EQ(Ball().PlayerState(), PlayerState::Die);
        Step(2);
        EXPECT_FALSE(Ball().meshRender->Enabled()) << "after the obstacle";
        EXPECT_EQ(alt->Object().ActiveSelf(), c.special) << "after the obstacle";
        EXPECT_TRUE(Ball().playerExplodeParticle->Object().ActiveSelf());
    }
}

TEST_F(BallLook, WearsTheSelectedCharactersMaterial) {
    world.Settings().SetInt("MARQUIL_CURRENT_CHARACTER", 2);
    LoadAndStart();
    EXPECT_EQ(Ball().meshRender->material.name, "Character/Bolt");
    EXPECT_FALSE(Ball().playerExplodeParticle->Object().ActiveSelf());
    EXPECT_EQ(Ball().movingPoints, Ball().maxMovingPoints);
}

class BallCreation : public BallSceneTest {};

TEST_F(BallCreation, ForgetsTheSongChosenForAVideoAndReplacesAnOlderBall) {
    world.Settings().SetInt("songselectedforvideo", 12);
    Load();
    EXPECT_FALSE(world.Settings().HasKey("songselectedforvideo"));
    PlayerController* first = PlayerController::Instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PlayerState(), PlayerState::Die);

    world.Settings().SetInt("songselectedforvideo", 3);
    engine::SceneObject* other = world.CreateObject("SecondBall");
    auto* second = other->AddComponent<PlayerController>();
    EXPECT_EQ(PlayerController::Instance, second);
    EXPECT_EQ(world.FindPath("Player"), nullptr) << "the older ball went at once";
    EXPECT_FALSE(world.Settings().HasKey("songselectedforvideo"));
}

}  // namespace
}  // namespace hop::testing
