#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "run/coin_controller.h"
#include "run/fading_ground_controller.h"
#include "run/easy_type.h"
#include "tests/run/game_fixture.h"

namespace hop::testing {
namespace {

using engine::Color;
using engine::Vec3;

TEST(EasingCurves, MapZeroToZeroAndOneToOne) {
    for (int i = 0; i <= 12; ++i) {
        auto type = static_cast<LerpType>(i);
        EXPECT_NEAR(EasyType::MatchedLerpType(type, 0), 0, 1e-6) << ToString(type);
        EXPECT_NEAR(EasyType::MatchedLerpType(type, 1), 1, 1e-6) << ToString(type);
    }
}

TEST(EasingCurves, KnownValues) {
    struct Case {
        LerpType type;
        float t, value;
    };
    const Case cases[] = {
        {LerpType::EaseInOutCubic, 0.25f, 0.0625f}, {LerpType::EaseInOutCubic, 0.75f, 0.9375f},
        {LerpType::EaseInQuad, 0.5f, 0.25f},        {LerpType::EaseOutQuad, 0.5f, 0.75f},
        {LerpType::EaseInOutQuad, 0.25f, 0.125f},   {LerpType::EaseInOutQuad, 0.75f, 0.875f},
        {LerpType::EaseOutCubic, 0.5f, 0.875f},     {LerpType::EaseInOutQuart, 0.25f, 0.03125f},
        {LerpType::EaseOutQuart, 0.5f, 0.9375f},    {LerpType::EaseInOutQuint, 0.75f, 0.984375f},
        {LerpType::EaseInQuint, 0.5f, 0.03125f},    {LerpType::EaseOutQuint, 0.5f, 0.96875f},
        // Overshooting the end of a leg: these curves fall a little short of 1 ...
        {LerpType::EaseOutQuad, 1.1f, 0.99f},       {LerpType::EaseInOutQuart, 1.1f, 0.9992f},
        // ... and unknown curves are linear.
        {static_cast<LerpType>(0), 0.3f, 0.3f},     {static_cast<LerpType>(13), 0.3f, 0.3f},
        {static_cast<LerpType>(-1), 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EasyType::MatchedLerpType(c.type, c.t), c.value, 1e-5) << static_cast<int>(c.type) << " at " << c.t;
    }
}

class Tile : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadAndStart();
        tile = ActiveTiles().back();
        tile->GetTransform().SetPosition({0, 0, 200});
        Step();
    }
    float X() const { return tile->GetTransform().Position().x; }
    PathController* tile = nullptr;
};

TEST_F(Tile, SlidesFromTheCentreThenSwingsBetweenBothSides) {
    tile->Move(2, 4, LerpType::EaseInOutQuad);  // one leg every 0.5 s
    Step(30);
    // Within a frame's step of the leg's end, whichever frame the float clock rounds into.
    const float firstEnd = std::round(X() / 2) * 2;
    EXPECT_NEAR(std::fabs(firstEnd), 2, 0);
    EXPECT_NEAR(X(), firstEnd, 0.02f);
    for (int leg = 0; leg < 4; ++leg) {
        Step(30);
        // Every later leg heads for the opposite side; the eased curve may stop a hair short.
        float expected = (leg % 2 == 0 ? -firstEnd : firstEnd);
        EXPECT_NEAR(X(), expected, 0.02f) << "leg " << leg + 2;
    }
}

TEST_F(Tile, ALegStartingAtTheCentreHeadsRight) {
    // Seeds whose first draw sends the first leg left and right both end up alternating;
    // a leg that starts at exactly x = 0 goes to +amount.
    tile->Move(1, 100, LerpType::Liner);  // a leg lasts 0.01 s: one frame each
    Step(1);
    float afterFirst = X();
    EXPECT_NEAR(std::fabs(afterFirst), 1, 1e-5);
    tile->GetTransform().SetPosition({0, 0, 200});
    Step(1);
    EXPECT_NEAR(X(), 1, 1e-5);
}

TEST_F(Tile, NonPositiveAmountOrSpeedLeavesTheTileStill) {
    for (auto [amount, speed] : {std::pair{0.0f, 1.0f}, {1.0f, 0.0f}, {-1.0f, 2.0f}}) {
        tile->Move(amount, speed, LerpType::Liner);
        Step(10);
        EXPECT_FLOAT_EQ(X(), 0);
    }
}

TEST_F(Tile, CentrePointGrowsAndFadesWithTheDefaults) {
    tile->GetTransform().SetLocalScale({1, 1, 1});
    Color start = tile->centerPointRender->material.color;
    tile->StartRoutine(tile->FadingCenterPoint());
    Step(29);  // the routine's first step ran at once: 30 frame times = 0.5 s
    EXPECT_NEAR(tile->centerPoint->GetTransform().LocalScale().x, 2.5f, 1e-3);
    EXPECT_NEAR(tile->centerPointRender->material.color.a, start.a * 0.5f, 1e-3);
    Step(40);
    EXPECT_NEAR(tile->centerPoint->GetTransform().LocalScale().x, 4, 1e-4);
    EXPECT_NEAR(tile->centerPointRender->material.color.a, 0, 1e-6);
    EXPECT_FLOAT_EQ(tile->centerPointRender->material.color.r, start.r);
}

TEST_F(Tile, RecyclingRestoresTheLookAndDropsPickups) {
    tile->Move(1.5f, 3, LerpType::Liner);
    tile->groundRender->material.color = {0, 0, 1, 1};
    tile->StartRoutine(tile->FadingCenterPoint());
    Step(10);
    Gm().movingPlatformConfig = {{0, INT_MAX, 1, 1, 0, 1, 1, 1, 1, {LerpType::Liner}}};
    // Put a coin and an obstacle on this tile the way the track does.
    CoinController* coin = Gm().GetCoinControl();
    engine::SceneObject* obstacle = Gm().GetObstacle();
    coin->GetTransform().SetParent(&tile->GetTransform());
    obstacle->GetTransform().SetParent(&tile->GetTransform());
    coin->Object().SetActive(true);
    obstacle->SetActive(true);
    // And a landing's fading copy, still spreading when the tile goes.
    Gm().CreateFadingGround(tile->GetTransform().Position(), true, &tile->GetTransform());
    FadingGroundController* fade = Gm().listFadingGroundControl.items.at(0);
    ASSERT_TRUE(fade->GetTransform().IsChildOf(tile->GetTransform()));

    // The recycler reaches the tile.
    engine::SceneObject* recycler = world.FindPath("Main Camera/Recycler");
    recycler->GetTransform().SetPosition(tile->GetTransform().Position());
    Step();

    EXPECT_FALSE(tile->Object().ActiveSelf());
    EXPECT_EQ(tile->GetTransform().Position(), Vec3::Zero());
    EXPECT_EQ(tile->groundRender->material.color, tile->groundOriginalColor);
    EXPECT_EQ(tile->centerPointRender->material.color, tile->centerPointOriginalColor);
    EXPECT_EQ(tile->centerPoint->GetTransform().LocalScale(), Vec3::One());
    for (engine::SceneObject* pickup : {&coin->Object(), obstacle, &fade->Object()}) {
        EXPECT_FALSE(pickup->ActiveSelf()) << pickup->Name();
        EXPECT_EQ(pickup->GetTransform().Parent(), nullptr) << pickup->Name();
    }
    // The slide and the fade stopped with the deactivation.
    recycler->GetTransform().SetPosition({0, -0.6f, -8});
    tile->Object().SetActive(true);
    Step(30);
    EXPECT_EQ(tile->GetTransform().Position(), Vec3::Zero());
    EXPECT_EQ(tile->centerPoint->GetTransform().LocalScale(), Vec3::One());
}

TEST_F(Tile, OtherTagsDoNotRecycle) {
    engine::SceneObject* other = world.CreateObject("Other");
    other->SetTag("Finish");
    auto* box = other->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    other->GetTransform().SetPosition(tile->GetTransform().Position());
    Step();
    EXPECT_TRUE(tile->Object().ActiveSelf());
}

TEST_F(Tile, ColoursAreRecordedOnceOnTheFirstFrame) {
    // Later trips through the pool keep the first recorded colours.
    Color original = tile->groundOriginalColor;
    tile->groundRender->material.color = {0.1f, 0.2f, 0.3f, 1};
    tile->Object().SetActive(false);
    tile->Object().SetActive(true);
    Step();
    EXPECT_EQ(tile->groundOriginalColor, original);
}

}  // namespace
}  // namespace hop::testing
