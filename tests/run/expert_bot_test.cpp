// The expert bot: it foresees where a sliding tile stands when the ball comes down, and it
// gets there through the drag alone, clear of the obstacles the tile carries.
#include <gtest/gtest.h>

#include <cmath>

#include "app/autoplay_bot.h"
#include "run/easy_type.h"
#include "tests/run/ball_fixture.h"

namespace hop::testing {

class ExpertBot : public BallSceneTest {
protected:
    /// A fresh run, playing, whose first hop comes down on a tile at x = 0 that starts to
    /// slide as the hop starts, as CreatePath sets a slide going.
    PathController& SlidingFirstTile(float amount, float speed, LerpType curve) {
        LoadAndPlay();
        PathController* tile = TileAt(BallPos().z + 5);
        EXPECT_NE(tile, nullptr);
        const engine::Vec3 p = tile->GetTransform().Position();
        tile->GetTransform().SetPosition({0, p.y, p.z});
        tile->Move(amount, speed, curve);
        return *tile;
    }
    /// An obstacle from the pool on the tile's spot, as CreatePath puts one there.
    void Block(PathController& tile, engine::Transform& spot) {
        engine::SceneObject* obstacle = Gm().GetObstacle();
        ASSERT_NE(obstacle, nullptr);
        obstacle->GetTransform().SetPosition(spot.Position());
        obstacle->GetTransform().SetParent(&tile.GetTransform(), true);
        obstacle->SetActive(true);
    }
    static float X(const PathController& tile) { return tile.GetTransform().Position().x; }

    /// Plays the expert until the hop under way has landed (or the run stopped); the tile's
    /// x over the last frame before the landing, and over the landing frame itself.
    struct Landing {
        float xBefore = 0, xAfter = 0;
        bool landed = false;
    };
    Landing PlayToTheLanding(app::AutoplayBot& bot, const PathController& tile) {
        Landing landing;
        for (int f = 0; f <= kHopFrames && !landing.landed; ++f) {
            landing.xBefore = X(tile);
            bot.BeforeStep(world);
            Step();
            landing.xAfter = X(tile);
            landing.landed = Scores().Score() > 0;
        }
        return landing;
    }
};

TEST_F(ExpertBot, ForeseesWhereASlidingTileIsWhenTheBallComesDownOnEveryCurve) {
    struct Case {
        LerpType curve;
        float amount, speed;
    };
    // The bands' amounts and speeds, and faster: up to three turns within one hop.
    const Case cases[] = {
        {LerpType::Liner, 1.0f, 1.0f},          {LerpType::EaseInQuad, 1.5f, 2.5f},
        {LerpType::EaseOutQuad, 2.4f, 4.5f},    {LerpType::EaseInOutQuad, 2.0f, 3.5f},
        {LerpType::EaseInCubic, 1.2f, 3.0f},    {LerpType::EaseOutCubic, 2.5f, 5.5f},
        {LerpType::EaseInOutCubic, 2.2f, 4.4f}, {LerpType::EaseInQuart, 1.0f, 2.0f},
        {LerpType::EaseOutQuart, 1.8f, 3.0f},   {LerpType::EaseInOutQuart, 2.18f, 4.7f},
        {LerpType::EaseInQuint, 1.4f, 6.0f},    {LerpType::EaseOutQuint, 2.0f, 3.0f},
        {LerpType::EaseInOutQuint, 2.12f, 4.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.curve));
        PathController& tile = SlidingFirstTile(c.amount, c.speed, c.curve);
        app::AutoplayBot bot(1, app::BotLevel::Expert);
        // Foreseen a whole hop ahead, before the first frame of it.
        ASSERT_EQ(Ball().FramesToLanding(), kHopFrames - 1);
        const float foreseen = app::AutoplayBot::LandingX(tile, Ball(), kFrame);
        const int streak = Ball().bonusScore;
        const Landing landing = PlayToTheLanding(bot, tile);
        ASSERT_TRUE(landing.landed);
        // The landing ray meets the tile where it stood before the landing frame moved it on.
        EXPECT_NEAR(landing.xBefore, foreseen, 1e-4f);
        EXPECT_GT(std::fabs(landing.xAfter - landing.xBefore), 0.01f) << "the tile moves on in the landing frame";
        EXPECT_EQ(Ball().bonusScore, streak + 1) << "the ball came down on the centre point";
    }
}

TEST_F(ExpertBot, SteersClearOfObstaclesThatAFastSlideCarriesIntoTheCentre) {
    // Both spots blocked, and the slide at full speed as the ball comes down: within the
    // landing frame the tile moves on by more than the centre point's width, so a ball
    // left over the centre would meet an obstacle as it takes off again.
    PathController& tile = SlidingFirstTile(2.12f, 4.6f, LerpType::EaseInOutQuint);
    Block(tile, *tile.leftPoint);
    Block(tile, *tile.rightPoint);
    app::AutoplayBot bot(1, app::BotLevel::Expert);
    const Landing landing = PlayToTheLanding(bot, tile);
    ASSERT_TRUE(landing.landed);
    ASSERT_GT(std::fabs(landing.xAfter - landing.xBefore), 0.5f);
    for (int f = 0; f < kHopFrames; ++f) {
        bot.BeforeStep(world);
        Step();
    }
    EXPECT_EQ(Ball().PlayerState(), PlayerState::Living);
    EXPECT_EQ(Gm().GameState(), GameState::Playing);
}

}  // namespace hop::testing
