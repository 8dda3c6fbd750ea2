/*
 * Checks which camera a world reports as its main one, and how a camera converts points between
 * screen and world. Screen points are in pixels on a 540 by 960 view with y growing downwards, and
 * their z is the depth along the camera's forward axis. Tests build their own world and cameras,
 * so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/storage/resources.h"

namespace {

using engine::Camera;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = 1e-3f) {
    // The tolerance applies to each axis separately. A NaN coordinate fails too, as comparisons
    // with it are false.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

Camera* MakeCamera(engine::World& world, const char* name, bool tagged) {
    SceneObject* o = world.CreateObject(name);
    if (tagged) o->SetTag("MainCamera");
    return o->AddComponent<Camera>();
}

TEST(EngineMainCamera, IsTheActiveEnabledCameraTaggedMain) {
    struct Case {
        const char* what;
        // Runs once both cameras exist and gets the tagged one.
        std::function<void(engine::World&, Camera& tagged)> change;
        bool found;
    };
    const Case cases[] = {
        {"as made", [](engine::World&, Camera&) {}, true},
        {"object inactive", [](engine::World&, Camera& c) { c.Object().SetActive(false); }, false},
        {"object back on",
         [](engine::World&, Camera& c) {
             c.Object().SetActive(false);
             c.Object().SetActive(true);
         },
         true},
        {"component disabled", [](engine::World&, Camera& c) { c.SetEnabled(false); }, false},
        {"tag taken off", [](engine::World&, Camera& c) { c.Object().SetTag("Untagged"); }, false},
        {"destroyed", [](engine::World& w, Camera& c) { w.DestroyImmediate(&c.Object()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        // Made first and left alone, so a lookup that fell back on just any camera would return
        // this one where nothing is expected.
        MakeCamera(world, "Untagged Camera", false);
        Camera* main = MakeCamera(world, "Main Camera", true);
        c.change(world, *main);
        // After the "destroyed" case `main` points at a dead object. It is not used then, because
        // `found` is false and null is expected.
        EXPECT_EQ(world.MainCamera(), c.found ? main : nullptr);
    }
}

TEST(EngineMainCamera, NoneWithoutATaggedCamera) {
    engine::World world;
    EXPECT_EQ(world.MainCamera(), nullptr);
    MakeCamera(world, "Camera", false);
    EXPECT_EQ(world.MainCamera(), nullptr);
}

TEST(EngineMainCamera, CameraUnderAnInactiveParentDoesNotCount) {
    engine::World world;
    SceneObject* rig = world.CreateObject("Rig");
    SceneObject* o = world.CreateObject("Main Camera", rig);
    o->SetTag("MainCamera");
    Camera* cam = o->AddComponent<Camera>();
    // The camera's own object stays switched on here; only its parent is off, so the lookup has to
    // consider the whole chain of parents.
    rig->SetActive(false);
    EXPECT_EQ(world.MainCamera(), nullptr);
    rig->SetActive(true);
    EXPECT_EQ(world.MainCamera(), cam);
}

class EngineCameraProjection : public ::testing::Test {
protected:
    // Each call adds another camera tagged as main, so a test placing several in turn removes the
    // last one first.
    Camera* Place(Vec3 position, Quat rotation) {
        Camera* cam = MakeCamera(world, "Main Camera", true);
        cam->GetTransform().SetPositionAndRotation(position, rotation);
        return cam;
    }
    engine::World world;
};

TEST_F(EngineCameraProjection, ScreenCentreLiesStraightAhead) {
    for (Quat rotation : {Quat::Identity(), Quat::Euler(30, 45, 0), Quat::Euler(-10, 200, 15)}) {
        Camera* cam = Place({1, 6, -8}, rotation);
        Vec3 forward = rotation * Vec3::Forward();
        // (270, 480) is the middle of the view, so whatever the rotation, the point lies exactly
        // 10 units along forward.
        EXPECT_TRUE(Near(cam->ScreenToWorldPoint({270, 480, 10}), Vec3{1, 6, -8} + forward * 10));
        world.DestroyImmediate(&cam->Object());
    }
}

TEST_F(EngineCameraProjection, ScreenEdgesFollowTheVerticalFieldOfView) {
    Camera* cam = Place({0, 0, 0}, Quat::Identity());
    cam->fieldOfView = 60;
    // Half of the 60 degree angle spans tan(30°) * 10 = 5.77 units at depth 10. The width follows
    // from the aspect ratio: 5.77 * 540 / 960 = 3.25.
    const float halfHeight = std::tan(30.0f * engine::kDegToRad) * 10;
    const float halfWidth = halfHeight * 540.0f / 960.0f;
    // Row 0 is the top of the screen, hence the positive world y.
    EXPECT_TRUE(Near(cam->ScreenToWorldPoint({270, 0, 10}), {0, halfHeight, 10}));
    EXPECT_TRUE(Near(cam->ScreenToWorldPoint({270, 960, 10}), {0, -halfHeight, 10}));
    EXPECT_TRUE(Near(cam->ScreenToWorldPoint({540, 480, 10}), {halfWidth, 0, 10}));
    EXPECT_TRUE(Near(cam->ScreenToWorldPoint({0, 480, 10}), {-halfWidth, 0, 10}));
}

TEST_F(EngineCameraProjection, ScreenYGrowsDownwards) {
    Camera* cam = Place({0, 3, -10}, Quat::Identity());
    Vec3 centre = cam->ScreenToWorldPoint({270, 480, 10});
    Vec3 above = cam->ScreenToWorldPoint({270, 100, 10});
    Vec3 right = cam->ScreenToWorldPoint({500, 480, 10});
    EXPECT_GT(above.y, centre.y);
    EXPECT_GT(right.x, centre.x);
    // The camera is at y = 3 and looks level, so the origin is below its line of sight and must
    // land in the lower half, past row 480.
    Vec3 lowPoint = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_GT(lowPoint.y, 480);
}

TEST_F(EngineCameraProjection, WorldToScreenUndoesScreenToWorld) {
    Camera* cam = Place({2, 9, -12}, Quat::Euler(35, -20, 0));
    // Takes in the centre, two opposite corners and depths from 3.5 to 60, since an error in the
    // division by depth could stay hidden at a single depth.
    const Vec3 screens[] = {{270, 480, 10}, {0, 0, 5}, {540, 960, 20}, {100, 700, 3.5f}, {480, 120, 60}};
    for (Vec3 s : screens) {
        SCOPED_TRACE(testing::Message() << s.x << ", " << s.y << ", " << s.z);
        Vec3 w = cam->ScreenToWorldPoint(s);
        // The tolerance is wider because x and y are pixels here, and the round trip through a
        // rotated camera adds up float error.
        EXPECT_TRUE(Near(cam->WorldToScreenPoint(w), s, 2e-2f));
    }
    // A point straight ahead of the camera at depth d reads as the centre at depth d.
    Vec3 ahead = Vec3{2, 9, -12} + Quat::Euler(35, -20, 0) * Vec3{0, 0, 7};
    EXPECT_TRUE(Near(cam->WorldToScreenPoint(ahead), {270, 480, 7}, 2e-2f));
}

}  // namespace
