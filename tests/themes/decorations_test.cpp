// The menu decorations' motion laws, at fixed frame times.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "themes/animmoves.h"
#include "themes/animrotate.h"
#include "themes/arrow_movement.h"
#include "themes/cd.h"
#include "themes/decoration_motion.h"
#include "themes/rotate_tile_cd.h"
#include "themes/script.h"

namespace hop::testing {
namespace {

using engine::Vec3;

// Speeds in these tests are chosen against this step: a speed of 60 moves one unit a frame, 600
// moves ten.
constexpr float kFrame = 1.0f / 60.0f;

// The tolerance holds for each axis by itself, not for the distance between the points.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// The same orientation: q and -q turn alike.
void ExpectSameRotation(engine::Quat q, engine::Quat expected) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and its
    // absolute value treats q and -q alike. The tolerance lets through a difference of about 1.6
    // degrees, so smaller errors go unnoticed.
    EXPECT_NEAR(std::fabs(q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w), 1, 1e-4f);
}

TEST(ThemesMoveTowards, StepsStraightAtTheTargetAndNeverPastIt) {
    struct Case {
        Vec3 from, to;
        float maxStep;
        Vec3 expected;
    };
    // In the second row the target is 5 away, so a step of 2.5 covers half of each axis. The
    // fourth row starts on its target, where dividing by the distance would give NaN.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},
        {{0, 0, 0}, {3, 4, 0}, 2.5f, {1.5f, 2, 0}},  // along the diagonal
        {{0, 0, 0}, {1, 0, 0}, 5, {1, 0, 0}},        // would overshoot: stops on it
        {{2, 2, 2}, {2, 2, 2}, 1, {2, 2, 2}},
        {{0, 0, 0}, {5, 0, 0}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) ExpectNear(MoveTowards(c.from, c.to, c.maxStep), c.expected);
}

// Owns a fresh world for each test and steps it at the fixed frame time, so hop times can be
// counted in whole frames.
class ThemesArrow : public ::testing::Test {
protected:
    engine::Transform& Make(const char* name, Vec3 at) {
        engine::SceneObject* o = world.CreateObject(name);
        o->GetTransform().SetPosition(at);
        return o->GetTransform();
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    engine::World world;
};

TEST_F(ThemesArrow, HopsOncePerGapAndJumpsBackWithinOneUnitOfTheTarget) {
    engine::Transform& target = Make("Target", {3.5f, 0, 0});
    // Start runs in the first step, so the target and timings are filled in between adding the
    // component and stepping.
    auto* arrow = world.CreateObject("Arrow")->AddComponent<ArrowMovement>();
    arrow->target = &target;
    arrow->movementSpeed = 60;  // one unit a hop at 60 frames per second
    arrow->delayTime = 1;
    arrow->timeGap = 0.5f;
    Step(1);
    // Nothing here assigns `arrow->arrow`; by the end of the first frame the component has pointed
    // it at its own transform.
    EXPECT_EQ(arrow->arrow, &arrow->GetTransform());
    // Hop times: 1 s after the first frame, then every half second.
    struct Expect {
        int frames;  // stepped before looking
        float x;
    };
    // The frame counts add up from the one already stepped, so the looks fall on frames 60, 61,
    // 90, 91, 121 and 151. Each hop is pinned from both sides: still 0 on frame 60, 1 on frame 61.
    // A third hop would reach 3, half a unit from the target, so frame 121 shows the start again
    // and frame 151 the first hop of the next round.
    const Expect path[] = {{59, 0}, {1, 1}, {29, 1}, {1, 2}, {30, 0} /* 2.5 is within 1 of 3.5 */, {30, 1}};
    for (const Expect& e : path) {
        Step(e.frames);
        EXPECT_NEAR(arrow->GetTransform().Position().x, e.x, 1e-4f) << "frame " << world.Time().frameCount;
    }
}

TEST_F(ThemesArrow, ATargetCloserThanOneUnitKeepsItAtItsStart) {
    engine::Transform& target = Make("Target", {0.6f, 0, 0});
    engine::SceneObject* o = world.CreateObject("Arrow");
    o->GetTransform().SetPosition({0, 2, 0});
    // Lifts the target to the arrow's height, which makes the gap 0.6. Left at height 0 it would
    // be about 2.1 away and the arrow would have room to walk. The height of 2 also tells a return
    // to the start from a return to the origin.
    target.SetPosition({0.6f, 2, 0});
    auto* arrow = o->AddComponent<ArrowMovement>();
    arrow->target = &target;
    arrow->movementSpeed = 6;
    arrow->timeGap = 0;
    // Looks after every frame, since a hop that showed for one frame before the jump back would be
    // missed by a single look at the end.
    for (int i = 0; i < 30; ++i) {
        Step(1);
        ExpectNear(o->GetTransform().Position(), {0, 2, 0});
    }
}

TEST_F(ThemesArrow, OnAUiObjectItMovesTheRectInCanvasUnits) {
    world.CreateObject("Canvas")->AddComponent<engine::Canvas>();
    engine::SceneObject* canvas = world.FindPath("Canvas");
    // The parent is the canvas, so `anchoredPosition` is measured in its layout units.
    auto place = [&](const char* name, engine::Vec2 at) {
        auto* rt = world.CreateObject(name, canvas)->AddComponent<engine::RectTransform>();
        rt->anchoredPosition = at;
        return rt;
    };
    engine::RectTransform* target = place("Target", {100, 0});
    engine::RectTransform* rect = place("Arrow", {0, 0});
    auto* arrow = rect->Object().AddComponent<ArrowMovement>();
    arrow->target = &target->GetTransform();
    arrow->movementSpeed = 600;  // 10 layout units a hop
    arrow->timeGap = 0;
    Step(1);  // Start books the first hop for the next frame
    // Three frames with no gap between hops make three hops of 10.
    Step(3);
    EXPECT_NEAR(rect->anchoredPosition.x, 30, 1e-3f);
    // Compares a difference of positions, 30 - 100, so it doesn't matter where DecorationPosition
    // puts its origin.
    EXPECT_NEAR(DecorationPosition(rect->GetTransform()).x - DecorationPosition(target->GetTransform()).x, -70, 1e-3f);
}

TEST_F(ThemesArrow, AfterTheScreenChangesShapeItSpringsBackBesideItsTarget) {
    // Both hang from the top of a canvas that grows taller when the window does.
    world.CreateObject("Canvas")->AddComponent<engine::Canvas>();
    engine::SceneObject* canvas = world.FindPath("Canvas");
    auto place = [&](const char* name, engine::Vec2 at) {
        auto* rt = world.CreateObject(name, canvas)->AddComponent<engine::RectTransform>();
        // With both anchors on the top edge, an unchanged `anchoredPosition` keeps its distance
        // from the top while its place relative to the canvas's other edges shifts with the
        // height.
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->anchoredPosition = at;
        return rt;
    };
    engine::RectTransform* target = place("Target", {100, -300});
    engine::RectTransform* rect = place("Arrow", {0, -300});
    auto* arrow = rect->Object().AddComponent<ArrowMovement>();
    arrow->target = &target->GetTransform();
    arrow->movementSpeed = 600;  // 10 layout units a hop
    arrow->timeGap = 0;
    Step(1);
    Step(3);
    // Resized only after the first frames, so the arrow's start was taken under the old shape. A
    // start remembered as a fixed point would now be at the wrong height.
    world.Screen().height = 1300;  // 540 x 960 becomes 540 x 1300
    // Within one unit of its target it jumps back to where it started, beside the target.
    for (int i = 0; i < 12; ++i) {
        // The arrow stands at x = 30, so the seventh of these hops reaches 100 and triggers the
        // jump back. Twelve steps cover the walk there, the return and some hops after it.
        Step(1);
        EXPECT_NEAR(rect->anchoredPosition.y, -300, 1e-3f) << "it went back to where the old screen had its start";
    }
}

// Puts waypoints 1 to 4 on the corners of a square with sides of 100 and the walker in its middle,
// about 71 units from each.
class ThemesWander : public ::testing::Test {
protected:
    void SetUp() override {
        const Vec3 at[4] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}};
        walker = world.CreateObject("Spark")->AddComponent<animmoves>();
        // Addresses of the four separately named fields, so that one loop can fill them in
        // waypoint order.
        engine::SceneObject** slots[4] = {&walker->target1, &walker->target2, &walker->target3, &walker->target4};
        for (int i = 0; i < 4; ++i) {
            *slots[i] = world.CreateObject("Waypoint");
            (*slots[i])->GetTransform().SetPosition(at[i] * spread);
        }
        walker->GetTransform().SetPosition({50, 50, 0});
    }
    float spread = 1;
    engine::World world;
    animmoves* walker = nullptr;
};

TEST_F(ThemesWander, WithNoSpeedItStandsStillHeadingForWaypointOne) {
    // Without movement the walker stays far outside the five units at which it would switch, so
    // the heading can't change.
    walker->movementSpeed = 0;
    walker->T1 = walker->T3 = true;  // the first frame resets the walk
    for (int i = 0; i < 120; ++i) world.Step(kFrame);
    ExpectNear(walker->GetTransform().Position(), {50, 50, 0});
    EXPECT_EQ(walker->Heading(), 1);
    EXPECT_FALSE(walker->T1 || walker->T2 || walker->T3 || walker->T4);
}

TEST_F(ThemesWander, ItWalksOnlyTheAllowedLegsAndTakesBothChoices) {
    // Allowed (reached, next) pairs: waypoint 4 only ever comes from 3.
    const std::set<std::pair<int, int>> allowed = {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 2}, {3, 4}, {4, 2}, {4, 3}};
    // A frame covers 100 units, the length of a side; the diagonal of about 141 takes two.
    walker->movementSpeed = 6000;  // a waypoint every frame or two
    // A fixed seed makes the random choices the same on every run, so 4000 frames either show all
    // the legs or fail repeatably.
    world.Rng().Seed(7);
    std::set<std::pair<int, int>> seen;
    int heading = 1;
    for (int i = 0; i < 4000; ++i) {
        world.Step(kFrame);
        const int now = walker->Heading();
        // The old heading is the waypoint just reached, which makes old and new one leg. This
        // counts on at most one switch a frame: two would be recorded as a single leg that may not
        // be allowed.
        if (now != heading) {
            EXPECT_TRUE(allowed.count({heading, now})) << heading << " -> " << now;
            seen.insert({heading, now});
            heading = now;
        }
    }
    // Equality works both ways: no leg outside the list was walked, and each one in it was taken
    // at least once.
    EXPECT_EQ(seen, allowed);
}

TEST_F(ThemesWander, WaypointsWithinFiveUnitsSwitchTargetOnConsecutiveFrames) {
    walker->movementSpeed = 1;
    walker->GetTransform().SetPosition({0, 0, 0});
    for (engine::SceneObject* w : {walker->target1, walker->target2, walker->target3, walker->target4}) {
        // The far corner moves from (100, 100) to (2, 2). At speed 1 the walker covers about a
        // sixth of a unit in ten frames, so it stays within reach of all four.
        w->GetTransform().SetPosition(w->GetTransform().Position() * 0.02f);  // all within 2.9 units
    }
    int switches = 0;
    int heading = walker->Heading();
    for (int i = 0; i < 10; ++i) {
        world.Step(kFrame);
        if (walker->Heading() != heading) ++switches;
        heading = walker->Heading();
    }
    // Ten out of ten means the very first frame switches too.
    EXPECT_EQ(switches, 10);
}

TEST(ThemesSpinners, FixedSpinnersTurnAFixedAnglePerFrameWhateverTheFrameTime) {
    struct Case {
        const char* name;
        float degreesPerFrame;
        // The lambdas capture nothing and so convert to plain function pointers, letting one table
        // hold different component types.
        engine::Component* (*add)(engine::SceneObject&);
    };
    const Case cases[] = {
        {"animrotate", -0.7f, [](engine::SceneObject& o) -> engine::Component* { return o.AddComponent<animrotate>(); }},
        {"cd", -1.5f, [](engine::SceneObject& o) -> engine::Component* { return o.AddComponent<cd>(); }},
        {"script", -0.5f, [](engine::SceneObject& o) -> engine::Component* { return o.AddComponent<script>(); }},
    };
    for (const Case& c : cases) {
        // Forty frames last two thirds of a second at the first rate and two seconds at the
        // second. The angle has to match all the same: animrotate ends at -28 degrees both times,
        // where scaling by frame time would make them differ threefold.
        for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
            SCOPED_TRACE(std::string(c.name) + " at dt " + std::to_string(dt));
            engine::World world;
            engine::SceneObject* o = world.CreateObject(c.name);
            c.add(*o);
            for (int i = 0; i < 40; ++i) world.Step(dt);
            const engine::Quat expected = engine::Quat::Euler(0, 0, c.degreesPerFrame * 40);
            ExpectSameRotation(o->GetTransform().LocalRotation(), expected);
        }
    }
}

TEST(ThemesSpinners, RotateTileCdTurnsAboutItsUpAtSpeedDegreesPerSecond) {
    struct Case {
        const char* name;
        Vec3 startEuler;
        float speed;
        float dt;
    };
    const Case cases[] = {
        {"upright, default speed", {0, 0, 0}, 11, 1.0f / 60.0f},
        {"upright, slower frames", {0, 0, 0}, 11, 1.0f / 15.0f},
        {"upright, fast", {0, 0, 0}, 90, 1.0f / 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::SceneObject* o = world.CreateObject("Tile");
        o->GetTransform().SetEulerAngles(c.startEuler);
        o->AddComponent<RotateTileCd>()->speed = c.speed;
        // Rounded, not truncated, because the float division may land just under 60 and lose a
        // frame.
        const int frames = static_cast<int>(std::lround(1.0f / c.dt));
        for (int i = 0; i < frames; ++i) world.Step(c.dt);
        // One second: speed degrees about its own (and the world's) Y.
        const engine::Quat expected = engine::Quat::Euler(0, c.speed, 0);
        ExpectSameRotation(o->GetTransform().LocalRotation(), expected);
    }
    // Pins the default on a bare component, since the cases above set the speed themselves.
    EXPECT_EQ(RotateTileCd{}.speed, 11);
}

// Pins an oddity of the motion: the up vector is used as a set of Euler angles, not as an axis.
// Here up is (0, 0, 1), so half a second at 30 gives the angles (0, 0, 15), a turn about the
// object's own Z. Upright objects can't show the difference.
TEST(ThemesSpinners, RotateTileCdOnATiltedObjectTakesItsWorldUpAsEulerAngles) {
    engine::World world;
    engine::SceneObject* o = world.CreateObject("Tile");
    o->GetTransform().SetEulerAngles({90, 0, 0});  // its up now points along world Z
    o->AddComponent<RotateTileCd>()->speed = 30;
    const engine::Quat before = o->GetTransform().LocalRotation();
    const Vec3 up = before * Vec3::Up();
    world.Step(0.5f);
    // The turn is multiplied on the right, so it applies in the object's own axes.
    const engine::Quat expected = before * engine::Quat::Euler(up * 15.0f);
    ExpectSameRotation(o->GetTransform().LocalRotation(), expected);
    // Checks the premise: if the tilt gave another up, the expected rotation would prove something
    // else.
    ExpectNear(up, {0, 0, 1});
}

}  // namespace
}  // namespace hop::testing
