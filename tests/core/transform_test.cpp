/*
 * Exercises transforms in a scene hierarchy: conversion between local and world space,
 * reparenting, Euler angles, and the cached matrices with the version counters that announce
 * changes. Many of the tests share a fixture with a three-level chain, change it through the
 * setters and read world values back. Results are held against a value composed by hand, a freshly
 * built chain or a reading taken before the change. Tests of the counters read the leaf's matrix
 * first, so that a later difference in the counter can be put down to the change under test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/storage/resources.h"

namespace {

using engine::Mat4;
using engine::Quat;
using engine::SceneObject;
using engine::Space;
using engine::Transform;
using engine::Vec3;

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    // Each axis is judged on its own, so a point off by just under the tolerance on all three
    // still passes. A NaN makes its comparison false and so fails.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

/// Same turn, whichever of the two quaternions names it.
::testing::AssertionResult SameRotation(Quat a, Quat b, float tol = 1e-4f) {
    // A quaternion and its negation are the same turn with opposite components, so comparing
    // components would reject equal rotations. Where the three basis axes end up settles the
    // rotation completely.
    for (Vec3 axis : {Vec3::Right(), Vec3::Up(), Vec3::Forward()}) {
        if (!Near(a * axis, b * axis, tol)) {
            return ::testing::AssertionFailure() << "quaternions (" << a.x << ", " << a.y << ", " << a.z << ", "
                                                 << a.w << ") and (" << b.x << ", " << b.y << ", " << b.z << ", "
                                                 << b.w << ") turn axes differently";
        }
    }
    return ::testing::AssertionSuccess();
}

/// Degrees apart on the circle.
float AngleGap(float a, float b) {
    // The remainder can be the long way round, so the shorter arc is taken: 359.9 and 0.1 differ
    // by 359.8, which becomes 0.2.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::fmin(d, 360.0f - d);
}

// The world owns the objects and the pointers only refer into it. GoogleTest builds a new fixture
// for each test, so a test may move or reparent the chain freely.
class EngineTransform : public ::testing::Test {
protected:
    void SetUp() override {
        parent = &world.CreateObject("P")->GetTransform();
        parent->SetPosition({1, 2, 3});
        parent->SetRotation(Quat::Euler(10, 40, -20));
        // The scale differs per axis on purpose: the child's 30 degree yaw beneath it mixes
        // stretched axes, so the matrices below the parent can't be reduced to a plain turn and
        // scale.
        parent->SetLocalScale({2, 3, 0.5f});
        child = &world.CreateObject("C", &parent->Object())->GetTransform();
        child->SetLocalPosition({1, -1, 2});
        child->SetLocalRotation(Quat::Euler(0, 30, 0));
        grandchild = &world.CreateObject("G", &child->Object())->GetTransform();
        grandchild->SetLocalPosition({0.5f, 0, 0});
    }

    engine::World world;
    Transform* parent = nullptr;
    Transform* child = nullptr;
    Transform* grandchild = nullptr;
};

TEST_F(EngineTransform, PointsRoundTripThroughRotatedScaledParents) {
    const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};
    // The child and grandchild inherit the parent's uneven stretch, so the inverse has to undo the
    // whole chain. Both orders of the two conversions are tried.
    for (Transform* t : {parent, child, grandchild}) {
        SCOPED_TRACE(t->Object().Name());
        for (Vec3 p : points) {
            EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(p)), p));
            EXPECT_TRUE(Near(t->TransformPoint(t->InverseTransformPoint(p)), p));
        }
    }
    // Scale, then turn, then move.
    Vec3 local{1, -1, 2};
    // Scaling (1, -1, 2) by (2, 3, 0.5) gives (2, -3, 1), which is then turned and offset by (1,
    // 2, 3). The same point is the child's local position, so this value also serves as the
    // child's world position below.
    Vec3 expected = Vec3{1, 2, 3} + Quat::Euler(10, 40, -20) * engine::Scale({2, 3, 0.5f}, local);
    EXPECT_TRUE(Near(parent->TransformPoint(local), expected));
    EXPECT_TRUE(Near(child->Position(), expected));
    EXPECT_TRUE(Near(grandchild->Position(), child->TransformPoint({0.5f, 0, 0})));
}

TEST_F(EngineTransform, WorldSettersUnderAParentLandInWorldSpace) {
    const Vec3 target{-3, 8, 0.25f};
    const Quat turn = Quat::Euler(15, -70, 5);
    // The child goes first, so the grandchild is tested under a parent that has already been moved
    // to (4, 4, 4).
    for (Transform* t : {child, grandchild}) {
        SCOPED_TRACE(t->Object().Name());
        t->SetPosition(target);
        EXPECT_TRUE(Near(t->Position(), target));
        // Sending the stored local position back through the parent shows that the setter
        // converted the target instead of storing it unchanged.
        EXPECT_TRUE(Near(t->Parent()->TransformPoint(t->LocalPosition()), target));
        t->SetRotation(turn);
        EXPECT_TRUE(SameRotation(t->Rotation(), turn));
        t->SetPositionAndRotation({4, 4, 4}, Quat::Identity());
        EXPECT_TRUE(Near(t->Position(), {4, 4, 4}));
        EXPECT_TRUE(SameRotation(t->Rotation(), Quat::Identity()));
    }
}

TEST_F(EngineTransform, SetParentCanKeepTheWorldPlacement) {
    struct Case {
        const char* what;
        Quat parentRotation;
        Vec3 parentScale;
        Quat objectRotation;
    };
    // A turned object under a non-uniformly scaled, turned parent would need skew, which a
    // transform can't hold; the cases stay inside what it can.
    const Case cases[] = {
        {"turned parent, uniform scale", Quat::Euler(30, -45, 10), {2, 2, 2}, Quat::Euler(20, 50, 10)},
        {"stretched parent, no turns", Quat::Identity(), {1, 2, 4}, Quat::Identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform& p = world.CreateObject("newParent")->GetTransform();
        p.SetPositionAndRotation({-2, 5, 1}, c.parentRotation);
        p.SetLocalScale(c.parentScale);
        Transform& o = world.CreateObject("mover")->GetTransform();
        // The object is still a root here, so these world values and the local scale below are
        // also its world placement before the move.
        o.SetPositionAndRotation({3, -1, 4}, c.objectRotation);
        o.SetLocalScale({1, 2, 0.5f});

        // Keeping the world placement means recomputing the local values. In the stretched case
        // the offset (5, -6, 3) from the parent is divided by (1, 2, 4), giving a local position
        // of (5, -3, 0.75).
        o.SetParent(&p, true);
        EXPECT_EQ(o.Parent(), &p);
        EXPECT_TRUE(Near(o.Position(), {3, -1, 4}));
        EXPECT_TRUE(SameRotation(o.Rotation(), c.objectRotation));
        // The local scale must shrink to make up for the parent: under the uniform scale of 2 it
        // becomes (0.5, 1, 0.25), and the product is (1, 2, 0.5) again.
        EXPECT_TRUE(Near(o.LossyScale(), {1, 2, 0.5f}));

        // A null parent makes the object a root, where local and world scale are the same thing,
        // so LocalScale can be checked directly.
        o.SetParent(nullptr, true);
        EXPECT_EQ(o.Parent(), nullptr);
        EXPECT_TRUE(Near(o.Position(), {3, -1, 4}));
        EXPECT_TRUE(SameRotation(o.Rotation(), c.objectRotation));
        EXPECT_TRUE(Near(o.LocalScale(), {1, 2, 0.5f}));
        // Both objects are separate roots by now, so each is destroyed on its own before the next
        // case.
        world.DestroyImmediate(&p.Object());
        world.DestroyImmediate(&o.Object());
    }
}

TEST_F(EngineTransform, SetParentCanKeepTheLocalValues) {
    Transform& o = world.CreateObject("mover")->GetTransform();
    o.SetPositionAndRotation({3, -1, 4}, Quat::Euler(20, 50, 10));
    o.SetLocalScale({1, 2, 0.5f});
    o.SetParent(child, false);
    EXPECT_TRUE(Near(o.LocalPosition(), {3, -1, 4}));
    EXPECT_TRUE(SameRotation(o.LocalRotation(), Quat::Euler(20, 50, 10)));
    EXPECT_TRUE(Near(o.LocalScale(), {1, 2, 0.5f}));
    // With the local values untouched, the old world position is reinterpreted as a point in the
    // child's space, so the object moves in the world.
    EXPECT_TRUE(Near(o.Position(), child->TransformPoint({3, -1, 4})));
    EXPECT_TRUE(SameRotation(o.Rotation(), child->Rotation() * Quat::Euler(20, 50, 10)));
}

TEST_F(EngineTransform, SetParentRefusesLoops) {
    // The first call would hang the chain below its own end and the second would make the parent
    // its own parent. Both must leave the hierarchy as it was, with a single root.
    parent->SetParent(grandchild);
    parent->SetParent(parent);
    EXPECT_EQ(parent->Parent(), nullptr);
    EXPECT_EQ(grandchild->Parent(), child);
    EXPECT_EQ(world.Roots().size(), 1u);
}

TEST_F(EngineTransform, RootAndAncestry) {
    EXPECT_EQ(&grandchild->Root(), parent);
    // A root is its own Root, so callers get a valid reference for any transform.
    EXPECT_EQ(&parent->Root(), parent);
    EXPECT_TRUE(grandchild->IsChildOf(*parent));
    EXPECT_FALSE(parent->IsChildOf(*grandchild));
    // Detaching the child takes its subtree along: the grandchild stays below it, and its path now
    // starts at the child's name.
    child->SetParent(nullptr);
    EXPECT_EQ(&grandchild->Root(), child);
    EXPECT_EQ(world.FindPath("C/G"), &grandchild->Object());
}

TEST(EngineEulerAngles, ReadBackInTheZeroTo360Range) {
    struct Case {
        Vec3 in;
        Vec3 reads;
    };
    // Pitch 45 with yaw and roll of 180 is the same turn as a pitch of 135 alone; the expected
    // reading is the triple whose pitch stays within a quarter turn of level.
    const Case cases[] = {
        {{-11, 0, 0}, {349, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{0, -90, 0}, {0, 270, 0}},
        {{370, 0, 0}, {10, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{80, 200, 10}, {80, 200, 10}},
        {{-80, 10, 350}, {280, 10, 350}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-0.5f, -0.5f, -0.5f}, {359.5f, 359.5f, 359.5f}},
        {{45, 180, 180}, {45, 180, 180}},
        {{12, 359.9f, 0.1f}, {12, 359.9f, 0.1f}},
    };
    engine::World world;
    Transform& t = world.CreateObject("t")->GetTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y << ", " << c.in.z);
        t.SetEulerAngles(c.in);
        Vec3 got = t.EulerAngles();
        // The range needs its own check because AngleGap treats 0 and 360 as equal. Adding 360 to
        // a tiny negative float can round to exactly 360, which the upper bound excludes.
        for (float v : {got.x, got.y, got.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        EXPECT_LT(AngleGap(got.x, c.reads.x), 2e-3f) << got.x;
        EXPECT_LT(AngleGap(got.y, c.reads.y), 2e-3f) << got.y;
        EXPECT_LT(AngleGap(got.z, c.reads.z), 2e-3f) << got.z;
        EXPECT_TRUE(SameRotation(Quat::Euler(got), Quat::Euler(c.in)));
    }
}

// At a pitch of 90 or -90, yaw and roll turn about the same line, so many triples name one turn:
// (90, 10, 25) equals (90, 345, 0). The angles themselves are therefore not compared, just the
// turns they produce.
TEST(EngineEulerAngles, StraightUpOrDownStillNamesTheSameTurn) {
    for (Vec3 in : {Vec3{90, 30, 0}, Vec3{-90, 0, 40}, Vec3{90, 10, 25}}) {
        SCOPED_TRACE(testing::Message() << in.x << ", " << in.y << ", " << in.z);
        Vec3 got = Quat::Euler(in).EulerAngles();
        EXPECT_TRUE(SameRotation(Quat::Euler(got), Quat::Euler(in), 1e-3f));
    }
}

TEST(EngineEulerAngles, AxesTurnTheWayTheEditorShows) {
    // Positive yaw turns forward to the right; positive pitch tips it down; roll is applied first.
    EXPECT_TRUE(Near(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right()));
    EXPECT_TRUE(Near(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down()));
    EXPECT_TRUE(Near(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up()));
    // The rightmost factor acts first, so the product rolls, then pitches, then yaws.
    Quat composed = Quat::AngleAxis(60, Vec3::Up()) * Quat::AngleAxis(30, Vec3::Right()) *
                    Quat::AngleAxis(-20, Vec3::Forward());
    EXPECT_TRUE(SameRotation(Quat::Euler(30, 60, -20), composed));
}

TEST_F(EngineTransform, RotateAboutWorldUpComesFullCircle) {
    child->SetRotation(Quat::Euler(20, 30, 10));
    const Quat start = child->Rotation();
    const Vec3 where = child->Position();
    // Each step is about 8.78 degrees, a value that floats can't hold exactly, so 41 steps also
    // show whether rounding builds up beyond the tolerance.
    const float step = 360.0f / 41.0f;
    child->Rotate(Vec3::Up(), step, Space::World);
    // A turn about a world axis multiplies from the left, even though the child sits under a
    // turned parent.
    EXPECT_TRUE(SameRotation(child->Rotation(), Quat::AngleAxis(step, Vec3::Up()) * start));
    // One step was already taken above, so counting from 1 adds the remaining 40.
    for (int i = 1; i < 41; ++i) child->Rotate(Vec3::Up(), step, Space::World);
    EXPECT_TRUE(SameRotation(child->Rotation(), start, 1e-4f));
    EXPECT_TRUE(Near(child->Position(), where));
}

TEST_F(EngineTransform, RotateInOwnAxes) {
    const Quat start = child->Rotation();
    child->Rotate(Vec3::Right(), 25, Space::Self);
    // A turn about the object's own axis multiplies from the right, the opposite side from a world
    // turn.
    EXPECT_TRUE(SameRotation(child->Rotation(), start * Quat::AngleAxis(25, Vec3::Right())));
}

TEST_F(EngineTransform, ChildFollowsWhateverWasReadBefore) {
    // What was read before the parent moves decides which cached matrices are clean.
    struct Case {
        const char* what;
        bool readParent, readChild, readGrandchild;
    };
    const Case cases[] = {{"nothing read", false, false, false},
                          {"parent read", true, false, false},
                          {"child read", false, true, false},
                          {"grandchild read", false, false, true},
                          {"all read", true, true, true}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        if (c.readParent) parent->LocalToWorld();
        if (c.readChild) child->LocalToWorld();
        if (c.readGrandchild) grandchild->LocalToWorld();
        const std::uint32_t versionBefore = grandchild->Version();
        // A new version is demanded only where this round has read the grandchild itself. If its
        // matrix were already out of date, there might be no new change to announce.
        const bool grandchildWasClean = c.readGrandchild;

        // The round number makes every move a real change: the first position is (1, -2, 0.5), the
        // second (2, -4, 0.5).
        const Vec3 newPosition{static_cast<float>(round), -2.0f * static_cast<float>(round), 0.5f};
        const Quat newRotation = Quat::Euler(5.0f * static_cast<float>(round), 17, 0);
        parent->SetPosition(newPosition);
        // This read can leave the parent up to date while those below it still wait, and the
        // following changes must reach them all the same.
        parent->LocalToWorld();  // read the parent alone between two changes
        parent->SetRotation(newRotation);
        parent->SetLocalScale({1, 1.5f, 2});

        // The same chain built fresh has no cache history to go wrong.
        engine::World fresh;
        Transform& p = fresh.CreateObject("P")->GetTransform();
        p.SetPositionAndRotation(newPosition, newRotation);
        p.SetLocalScale({1, 1.5f, 2});
        Transform& ch = fresh.CreateObject("C", &p.Object())->GetTransform();
        // Moving the parent leaves the local values below it alone, so they can be copied to give
        // the fresh chain the same shape.
        ch.SetLocalPosition(child->LocalPosition());
        ch.SetLocalRotation(child->LocalRotation());
        Transform& g = fresh.CreateObject("G", &ch.Object())->GetTransform();
        g.SetLocalPosition(grandchild->LocalPosition());

        EXPECT_TRUE(Near(grandchild->Position(), g.Position()));
        EXPECT_TRUE(Near(child->Position(), ch.Position()));
        EXPECT_TRUE(Near(grandchild->TransformPoint({1, 1, 1}), g.TransformPoint({1, 1, 1})));
        if (grandchildWasClean) {
            EXPECT_NE(grandchild->Version(), versionBefore);
        }
    }
}

TEST_F(EngineTransform, ReparentingTellsCachesBelow) {
    grandchild->LocalToWorld();
    const std::uint32_t before = grandchild->Version();
    Transform& other = world.CreateObject("other")->GetTransform();
    other.SetPosition({100, 0, 0});
    child->SetParent(&other, false);
    // The grandchild kept its own parent and local values; the change two levels up must still
    // show in its version, before the test asks for its position again.
    EXPECT_NE(grandchild->Version(), before);
    // The new parent has no turn or scale, so the child stands at (101, -1, 2). Its 30 degree yaw
    // carries the half unit to about (0.433, 0, -0.25), putting the grandchild near (101.433, -1,
    // 1.75).
    EXPECT_TRUE(Near(grandchild->Position(), other.TransformPoint(child->LocalPosition()) +
                                                 child->Rotation() * Vec3{0.5f, 0, 0}));
}

TEST(EngineTransformZVersion, SidewaysMovesKeepItAndEverythingElseBumpsIt) {
    // A cache filed by z may skip what only moved sideways; anything else must tell it.
    struct Case {
        const char* what;
        float parentTiltX, parentTurnY;  // degrees; the mover is the child when either is set
        Vec3 move;                       // added to the mover's local position
        bool turn;                       // the mover also turns
        bool keepsZ;
    };
    // Under a tilt about x the child's x axis stays level in z, but rising by 1 shifts z by
    // sin(-11 degrees), about -0.19. Under a 30 degree turn about y, sliding 1.5 in x shifts z by
    // -0.75.
    const Case cases[] = {
        {"a root slides in x", 0, 0, {1.5f, 0, 0}, false, true},
        {"a root rises in y", 0, 0, {0, 2, 0}, false, true},
        {"a root steps along z", 0, 0, {0, 0, 0.25f}, false, false},
        {"a root turns in place", 0, 0, {}, true, false},
        {"a child slides in x under a parent tilted about x", -11, 0, {1.5f, 0, 0}, false, true},
        {"a child rises in y under a parent tilted about x", -11, 0, {0, 1, 0}, false, false},
        {"a child slides in x under a parent turned about y", 0, 30, {1.5f, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        Transform& root = world.CreateObject("R")->GetTransform();
        root.SetPositionAndRotation({0, 0, 40}, Quat::Euler(c.parentTiltX, c.parentTurnY, 0));
        const bool childMoves = c.parentTiltX != 0 || c.parentTurnY != 0;
        // Without a tilted or turned parent the root itself moves and the leaf hangs directly from
        // it; otherwise a child is put between them.
        Transform& mover = childMoves ? world.CreateObject("M", &root.Object())->GetTransform() : root;
        Transform& leaf = world.CreateObject("L", &mover.Object())->GetTransform();
        leaf.SetLocalPosition({0.3f, 0.5f, -0.2f});
        // Taken by value so the old numbers survive the move. Reading the matrix before the two
        // versions also settles any pending update from the setup.
        const Mat4 before = leaf.LocalToWorld();
        const std::uint32_t version = leaf.Version();
        const std::uint32_t zVersion = leaf.ZVersion();
        mover.SetLocalPosition(mover.LocalPosition() + c.move);
        if (c.turn) mover.Rotate(Vec3::Up(), 30);
        EXPECT_NE(leaf.Version(), version);
        // This works both ways: a kept z must leave the counter alone, and a changed z must move
        // it.
        EXPECT_EQ(leaf.ZVersion() == zVersion, c.keepsZ);
        if (c.keepsZ) {
            const Mat4& after = leaf.LocalToWorld();
            // These four entries produce world z, with 14 holding the offset. They are compared
            // exactly, because an unchanged z version promises the same numbers, not merely close
            // ones.
            for (int i : {2, 6, 10, 14}) EXPECT_EQ(after.m[i], before.m[i]) << "z row entry " << i;
        }
    }
}

TEST(EngineTransformZVersion, NoWorldZChangesUnseenWhateverWasRead) {
    // Random moves, turns and reads on a chain: whenever a leaf's z row has changed, its
    // z version has too, however the dirty marks stood when the change came.
    engine::World world;
    // The fixed seed repeats the same sequence on each run, so a reported step can be reached
    // again.
    engine::Random rng(11);
    Transform* chain[3];
    chain[0] = &world.CreateObject("A")->GetTransform();
    chain[1] = &world.CreateObject("B", &chain[0]->Object())->GetTransform();
    chain[2] = &world.CreateObject("C", &chain[1]->Object())->GetTransform();
    // All turns in this test are about x, so the x axes of the whole chain stay free of z and a
    // slide in x remains sideways at every level.
    chain[0]->SetRotation(Quat::Euler(-11, 0, 0));
    chain[1]->SetLocalPosition({0, 0.5f, 0});
    chain[2]->SetLocalPosition({0.4f, 0.3f, 0.2f});
    // Calling this also refreshes the leaf's matrix, so a check changes the very state under test.
    auto zRow = [&] {
        const Mat4& m = chain[2]->LocalToWorld();
        return std::array<float, 4>{m.m[2], m.m[6], m.m[10], m.m[14]};
    };
    std::array<float, 4> seen = zRow();
    std::uint32_t seenVersion = chain[2]->ZVersion();
    int sideways = 0;
    for (int step = 0; step < 3000; ++step) {
        // The upper bound has to be exclusive, as the result indexes an array of three.
        Transform& t = *chain[rng.Range(0, 3)];
        const float pick = rng.Value();
        const Vec3 p = t.LocalPosition();
        if (pick < 0.5f) {
            t.SetLocalPosition({p.x + rng.Range(-1.0f, 1.0f), p.y, p.z});
            ++sideways;
        } else if (pick < 0.6f) {
            t.SetLocalPosition({p.x, p.y + rng.Range(-1.0f, 1.0f), p.z});
        } else if (pick < 0.7f) {
            t.SetLocalPosition({p.x, p.y, p.z + rng.Range(-1.0f, 1.0f)});
        } else if (pick < 0.75f) {
            t.Rotate(Vec3::Right(), rng.Range(-5.0f, 5.0f));
        } else if (pick < 0.8f) {
            // The scale is replaced, not multiplied, so it stays around 0.5 to 2 however many
            // steps pass.
            t.SetLocalScale(Vec3::One() * rng.Range(0.5f, 2.0f));
        } else {
            t.LocalToWorld();  // a reader in between cleans part of the chain
        }
        // Checking after only about three steps in ten lets several changes pile up between
        // readings.
        if (rng.Value() < 0.3f) {
            const std::array<float, 4> now = zRow();
            // The rule runs one way: a new version with the same z is merely a wasted refresh, but
            // the same version with a different z would leave a cache wrong.
            if (chain[2]->ZVersion() == seenVersion) {
                ASSERT_EQ(now, seen) << "z changed unseen at step " << step;
            }
            // Both are renewed together, so the next comparison covers just the steps since this
            // one.
            seen = now;
            seenVersion = chain[2]->ZVersion();
        }
    }
    // About 1500 sideways moves are expected from 3000 steps; this guards against a run that
    // hardly touches the case the z version exists for.
    EXPECT_GT(sideways, 1000);
}

/// Records the placement its OnEnable saw.
class PlacementProbe : public engine::Component {
    HOP_COMPONENT(PlacementProbe)
public:
    Vec3 seenPosition{};
    Vec3 seenLocalPosition{};
    Quat seenRotation{};
    int enables = 0;

protected:
    // The values are copied during the call, so they preserve what the hook could see even if the
    // placement changes afterwards.
    void OnEnable() override {
        ++enables;
        seenPosition = GetTransform().Position();
        seenLocalPosition = GetTransform().LocalPosition();
        seenRotation = GetTransform().Rotation();
    }
};

TEST(EngineTransformHooks, OnEnableFromAReparentSeesTheNewPlacement) {
    // A pooled object waits under an inactive holder and is handed to an active parent.
    struct Case {
        const char* what;
        bool worldPositionStays;
    };
    const Case cases[] = {{"keeping local values", false}, {"keeping the world placement", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        SceneObject* pool = world.CreateObject("pool");
        pool->GetTransform().SetPositionAndRotation({5, 0, 0}, Quat::Euler(0, 90, 0));
        // The holder is switched off before the item and its probe exist, so adding the probe does
        // not enable it.
        pool->SetActive(false);
        SceneObject* item = world.CreateObject("item", pool);
        // The holder's 90 degree yaw turns this offset into (0, 0, -1), so the item waits at (5,
        // 0, -1) in the world.
        item->GetTransform().SetLocalPosition({1, 0, 0});
        auto* probe = item->AddComponent<PlacementProbe>();
        const Vec3 worldBefore = item->GetTransform().Position();
        const Quat rotationBefore = item->GetTransform().Rotation();

        SceneObject* track = world.CreateObject("track");
        track->GetTransform().SetPosition({0, 10, 0});
        item->GetTransform().SetParent(&track->GetTransform(), c.worldPositionStays);
        // Exactly one call shows that the reparent triggered the hook, and did so once. Without it
        // the probe would hold its default values and the comparisons would mean nothing.
        ASSERT_EQ(probe->enables, 1);

        Transform& t = item->GetTransform();
        // A hook that ran after the new parent was linked but before the local values were settled
        // would have recorded a different placement from this final one.
        EXPECT_TRUE(Near(probe->seenPosition, t.Position()));
        EXPECT_TRUE(Near(probe->seenLocalPosition, t.LocalPosition()));
        EXPECT_TRUE(SameRotation(probe->seenRotation, t.Rotation()));
        if (c.worldPositionStays) {
            EXPECT_TRUE(Near(t.Position(), worldBefore));
            EXPECT_TRUE(SameRotation(t.Rotation(), rotationBefore));
        } else {
            // The track has no turn, so the kept local (1, 0, 0) is simply added to (0, 10, 0).
            EXPECT_TRUE(Near(t.Position(), {1, 10, 0}));
        }
    }
}

}  // namespace
