#include <gtest/gtest.h>

#include <string>

#include "tests/run/ball_fixture.h"

namespace hop::testing {
namespace {

using engine::Vec3;

class CameraFollow : public BallSceneTest {
protected:
    void SetCamZ(float z) {
        Vec3 p = CamPos();
        Cam().GetTransform().SetPosition({p.x, p.y, z});
    }
    void SetCamX(float x) {
        Vec3 p = CamPos();
        Cam().GetTransform().SetPosition({x, p.y, p.z});
    }
};

TEST_F(CameraFollow, DistanceIsTakenOnTheFirstFrameFromTheAbsoluteZs) {
    struct Case {
        float cameraZ, ballZ, distance;
    };
    const Case cases[] = {
        {-7, 0, 7},   // as authored
        {-10, 0, 10},
        {-2, 5, 3},   // the absolute values come first: not the gap of 7
        {3, -4, 1},
    };
    for (const Case& c : cases) {
        Load();
        SetCamZ(c.cameraZ);
        Ball().GetTransform().SetPosition({1.5f, 0, c.ballZ});
        Step();
        EXPECT_FLOAT_EQ(Cam().originalZDistance, c.distance) << "camera " << c.cameraZ << ", ball " << c.ballZ;
    }
}

TEST_F(CameraFollow, TargetLiesTheExcessOrTheShortfallAhead) {
    struct Case {
        float cameraZ, ballZ, advance;
    };
    // With a distance of 10: the ball 13 ahead pulls the camera 3 forward; the ball only 7
    // ahead still pushes it 3 forward; 4 ahead pushes it 6, past the ball.
    const Case cases[] = {{-6, 7, 3}, {-2, 5, 3}, {-3, 7, 0}, {0, 4, 6}};
    for (const Case& c : cases) {
        LoadAndStart();
        Cam().originalZDistance = 10;
        Cam().smoothTime = 0;  // the damped step lands on its target in one frame
        Cam().velocity = {};
        SetCamZ(c.cameraZ);
        Ball().lastZPos = c.ballZ;  // where Playing puts the ball
        const Vec3 before = CamPos();
        Gm().PlayGame();
        Step();
        const Vec3 after = CamPos();
        SCOPED_TRACE("camera " + std::to_string(c.cameraZ) + ", ball " + std::to_string(c.ballZ));
        EXPECT_NEAR(after.z - before.z, c.advance, 1e-3f);
        EXPECT_FLOAT_EQ(after.x, before.x);
        EXPECT_FLOAT_EQ(after.y, before.y);
    }
}

TEST_F(CameraFollow, EasesForwardWithoutSideOrUpMotion) {
    LoadAndStart();
    Cam().originalZDistance = 10;
    SetCamZ(-6);
    Ball().lastZPos = 7;
    Gm().PlayGame();
    const Vec3 before = CamPos();
    Step();
    const Vec3 after = CamPos();
    EXPECT_GT(after.z, before.z);
    EXPECT_LT(after.z, before.z + 3) << "a damped step falls short of its target";
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(Cam().velocity.x, 0);
    EXPECT_FLOAT_EQ(Cam().velocity.y, 0);
    EXPECT_GT(Cam().velocity.z, 0);
}

TEST_F(CameraFollow, FollowsTheBallAlongARunAndHoldsStillOutsidePlaying) {
    LoadAndStart();
    // In Prepare the camera ignores a ball far ahead.
    Ball().GetTransform().SetPosition({1.5f, 0, 20});
    const Vec3 waiting = CamPos();
    Step(30);
    EXPECT_EQ(CamPos(), waiting);
    Ball().GetTransform().SetPosition({1.5f, 0, 0});

    Gm().PlayGame();
    Step(5 * kHopFrames);  // five hops: 25 along z
    EXPECT_NEAR(BallPos().z - CamPos().z, Cam().originalZDistance, 1.5f) << "about its distance behind";
    EXPECT_FLOAT_EQ(CamPos().x, waiting.x);
    EXPECT_FLOAT_EQ(CamPos().y, waiting.y);

    for (GameState paused : {GameState::Revive, GameState::GameOver}) {
        if (paused == GameState::Revive) Gm().Revive();
        if (paused == GameState::GameOver) Gm().GameOver();
        const Vec3 held = CamPos();
        const Vec3 velocity = Cam().velocity;
        Step(30);  // the ball hops on meanwhile
        EXPECT_EQ(CamPos(), held) << ToString(paused);
        EXPECT_EQ(Cam().velocity, velocity) << "kept for the next follow step";
    }
}

TEST_F(CameraFollow, MoveToCenterGlidesXLinearlyWhileTheFollowKeepsZ) {
    LoadAndPlay();
    Step(10);
    SetCamX(3.56f);
    const float y = CamPos().y;
    const float z = CamPos().z;
    Cam().MoveToCenter(0.5f);
    // The first step runs at once: one frame of the half second.
    EXPECT_NEAR(CamPos().x, 3.56f - 2.0f / 30, 1e-4f);
    Step(14);  // 0.25 s
    EXPECT_NEAR(CamPos().x, 2.56f, 1e-4f);
    Step(15);  // 0.5 s
    EXPECT_NEAR(CamPos().x, 1.56f, 1e-4f);
    Step(30);
    EXPECT_NEAR(CamPos().x, 1.56f, 1e-4f) << "and stays";
    EXPECT_FLOAT_EQ(CamPos().y, y);
    EXPECT_GT(CamPos().z, z) << "the follow went on beside the glide";
}

TEST_F(CameraFollow, MoveToCenterEndsExactlyOnTheCentreLineWhenFramesDoNotDivideItsTime) {
    LoadAndStart();
    SetCamX(3.56f);
    Cam().MoveToCenter(0.5f);
    for (int i = 0; i < 10; ++i) world.Step(0.07f);  // the last step overshoots the half second
    EXPECT_FLOAT_EQ(CamPos().x, 1.56f);
}

TEST_F(CameraFollow, MoveToCenterWithNoTimeMovesNothing) {
    for (float time : {0.0f, -0.5f}) {
        LoadAndStart();
        SetCamX(3.56f);
        Cam().MoveToCenter(time);
        Step(5);
        EXPECT_FLOAT_EQ(CamPos().x, 3.56f) << "time " << time;
    }
}

}  // namespace
}  // namespace hop::testing
