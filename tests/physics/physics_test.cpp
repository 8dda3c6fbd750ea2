/*
 * Exercises the physics world through whole scenes: trigger contacts, rays, collider shapes and
 * rigid bodies. Each test builds its own World, fills it through MakeObject and, where contacts or
 * motion matter, advances it with Step. A Probe on the object notes the trigger enters delivered
 * to it, and the test reads those names back or compares Physics().OverlapCount(). Expected
 * results come from plain geometry, or from slower independent checks such as sampling points and
 * testing each pair in turn. Random scenes use fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// The step length is also part of the arithmetic: 60 steps make one second, and a speed of 120
// covers 2 units in a step.
constexpr float kDt = 1.0f / 60.0f;

// Records the names of the objects it meets; a test may hang behaviour on the call.
class Probe : public Component {
    HOP_COMPONENT(Probe)
public:
    // Names stand in order of arrival and are kept when they repeat, so two meetings with B read
    // {"B", "B"}. They are copies, so they stay readable after the other object has gone.
    std::vector<std::string> entered;
    std::vector<std::string>* log = nullptr;  // "self<other", outliving the objects
    std::function<void(Collider&)> onEnter;

protected:
    void OnTriggerEnter(Collider& other) override {
        entered.push_back(other.Object().Name());
        if (log) log->push_back(Object().Name() + "<" + other.Object().Name());
        // The handler must come last. It may deactivate or destroy either object, so the names are
        // recorded first and nothing here touches the other collider afterwards.
        if (onEnter) onEnter(other);
    }
};

enum class Kind { Sphere, Box };

// Position and angles are world values even when the object gets a parent, because MakeObject
// applies them with the world setters.
struct ShapeDesc {
    Kind kind = Kind::Box;
    Vec3 position{};
    Vec3 size{1, 1, 1};  // a sphere's radius is size.x
    Vec3 euler{};
    bool trigger = true;
};

Collider* AddShape(SceneObject& o, const ShapeDesc& d) {
    Collider* c = nullptr;
    if (d.kind == Kind::Sphere) {
        auto* s = o.AddComponent<SphereCollider>();
        // Only size.x counts for a sphere. That is why the sphere descriptions in the tests leave
        // the other two sizes at zero.
        s->radius = d.size.x;
        c = s;
    } else {
        auto* b = o.AddComponent<BoxCollider>();
        b->size = d.size;
        c = b;
    }
    c->isTrigger = d.trigger;
    return c;
}

// The object is created under its parent first and placed afterwards, so the given position holds
// in the world wherever the parent stands. No body is added here: without Kinematic or a Rigidbody
// of its own or above it, the object can only meet things that do have a body.
SceneObject* MakeObject(World& world, const std::string& name, const ShapeDesc& d, SceneObject* parent = nullptr) {
    SceneObject* o = world.CreateObject(name, parent);
    o->GetTransform().SetPosition(d.position);
    o->GetTransform().SetEulerAngles(d.euler);
    o->AddComponent<Probe>();
    AddShape(*o, d);
    return o;
}

// The component a test put there itself; missing means the test is broken.
template <class T>
T& Part(const SceneObject* o) {
    T* found = o ? o->GetComponent<T>() : nullptr;
    // A reference has to refer to something, so a gtest expectation could not carry on from here.
    // Aborting stops a badly built scene before it gives a misleading result.
    if (!found) std::abort();
    return *found;
}

Probe& ProbeOf(const SceneObject* o) { return Part<Probe>(o); }

// The same guard for objects looked up by path: a missing one ends the run instead of passing a
// null pointer on.
SceneObject& Found(SceneObject* o) {
    if (!o) std::abort();
    return *o;
}

// Unit boxes reach 0.5 from their centre on each axis, so two unturned ones overlap while their
// centres are less than 1 apart on all three axes.
ShapeDesc Trigger(Vec3 p) { return {Kind::Box, p, {1, 1, 1}, {}, true}; }
ShapeDesc Solid(Vec3 p) { return {Kind::Box, p, {1, 1, 1}, {}, false}; }

// A pair needs a body on at least one side; a kinematic one leaves the object where it is.
SceneObject* Kinematic(SceneObject* o) {
    // Returns the object it was given so that the call can be wrapped around MakeObject. Each call
    // adds another Rigidbody, so use it once per object.
    o->AddComponent<Rigidbody>()->isKinematic = true;
    return o;
}

void StepFrames(World& world, int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kDt);
}

// --- trigger contacts --------------------------------------------------------------------

TEST(PhysicsTriggers, OneEnterPerOverlapHoweverLongItLasts) {
    World world;
    SceneObject* a = MakeObject(world, "A", Trigger({0, 0, 0}));
    // B covers 0 to 1 in x and z while A covers -0.5 to 0.5, so they share a quarter of their
    // ground area for the whole 30 steps.
    SceneObject* b = Kinematic(MakeObject(world, "B", Solid({0.5f, 0, 0.5f})));
    StepFrames(world, 30);
    EXPECT_EQ(ProbeOf(a).entered, std::vector<std::string>{"B"});
    EXPECT_EQ(ProbeOf(b).entered, std::vector<std::string>{"A"});
    // The count is of pairs, not of sides: both probes heard an enter, yet this is one overlap.
    EXPECT_EQ(world.Physics().OverlapCount(), 1u);

    // Apart, then together again: a second enter on each side.
    b->GetTransform().SetPosition({0, 0, 10});
    StepFrames(world, 3);
    EXPECT_EQ(world.Physics().OverlapCount(), 0u);
    // At z = 0.9 B starts at 0.4, inside A's edge at 0.5, so a shallow overlap is enough to begin
    // the contact again.
    b->GetTransform().SetPosition({0, 0, 0.9f});
    StepFrames(world, 3);
    EXPECT_EQ(ProbeOf(a).entered, (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(ProbeOf(b).entered, (std::vector<std::string>{"A", "A"}));
}

// Guards against a change that the pair search fails to notice. Each case alters one property,
// some without touching the collider's own transform at all, and both sides must then report.
TEST(PhysicsTriggers, EveryChangeThatBringsShapesTogetherIsSeen) {
    // A at the origin under a holder, B a solid unit box at x = 3 (from 2.5 to 3.5): apart
    // until one thing changes between two steps.
    struct Case {
        // Shown through SCOPED_TRACE, since the cases share the same expectation lines and a
        // failure would otherwise not say which one it came from.
        const char* name;
        ShapeDesc a;
        std::function<void(SceneObject* a, SceneObject* b)> change;
    };
    const ShapeDesc box = Trigger({});
    // Reaches x = 0.5 at first. With radius 2.6 it passes B's near face at 2.5.
    const ShapeDesc ball{Kind::Sphere, {}, {0.5f, 0, 0}, {}, true};
    // Turned 90 degrees about z, the long side stands along y and the rod reaches only x = 0.1.
    // With the angles cleared it lies along x and reaches 5.2 / 2 = 2.6.
    const ShapeDesc standingRod{Kind::Box, {}, {5.2f, 0.2f, 0.2f}, {0, 0, 90}, true};
    // The numbers carry A just past 2.5: a width of 5.2 reaches 2.6, whether set on the box or
    // through the parent's scale, a centre at 2.2 reaches 2.7 and a parent at 2.4 gives 2.9. The
    // "moved" case brings B to 0.9 instead, so that it starts at 0.4.
    const std::vector<Case> cases = {
        {"moved", box, [](SceneObject*, SceneObject* b) { b->GetTransform().SetPosition({0.9f, 0, 0}); }},
        {"radius grown", ball, [](SceneObject* a, SceneObject*) { Part<SphereCollider>(a).radius = 2.6f; }},
        {"box resized", box, [](SceneObject* a, SceneObject*) { Part<BoxCollider>(a).size = {5.2f, 1, 1}; }},
        {"centre shifted", box, [](SceneObject* a, SceneObject*) { Part<BoxCollider>(a).center = {2.2f, 0, 0}; }},
        {"turned", standingRod, [](SceneObject* a, SceneObject*) { a->GetTransform().SetEulerAngles({}); }},
        {"parent scaled", box,
         [](SceneObject* a, SceneObject*) { a->GetTransform().Parent()->SetLocalScale({5.2f, 1, 1}); }},
        {"parent moved", box,
         [](SceneObject* a, SceneObject*) { a->GetTransform().Parent()->SetPosition({2.4f, 0, 0}); }},
        {"made a trigger", {Kind::Box, {}, {1, 1, 1}, {}, false},
         [](SceneObject* a, SceneObject* b) {
             // The shapes are brought together first, while both are still solid, so that the flag
             // alone is left to start the contact.
             b->GetTransform().SetPosition({0.9f, 0, 0});
             a->GetTransform().Root().Object().GetWorld().Step(kDt);  // two solids: nothing yet
             EXPECT_TRUE(ProbeOf(a).entered.empty());
             // Nothing moves between the last step and the next one. The pair must be found from
             // the changed flag alone, although the same two shapes were already overlapping and
             // had been passed over.
             Part<Collider>(a).isTrigger = true;
         }},
    };
    // The body on either side: the changed collider is then the one looking, or the one found.
    for (const Case& c : cases) {
      for (const bool bodyOnA : {false, true}) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(bodyOnA ? "body on A" : "body on B");
        World world;
        SceneObject* holder = world.CreateObject("Holder");
        SceneObject* a = MakeObject(world, "A", c.a, holder);
        SceneObject* b = MakeObject(world, "B", Solid({3, 0, 0}));
        Kinematic(bodyOnA ? a : b);
        // The world has already stepped with the shapes apart, so the change meets whatever the
        // physics world remembers from earlier steps and not a first look at the scene.
        StepFrames(world, 2);
        ASSERT_TRUE(ProbeOf(a).entered.empty());
        c.change(a, b);
        StepFrames(world, 2);
        EXPECT_EQ(ProbeOf(a).entered, std::vector<std::string>{"B"});
        EXPECT_EQ(ProbeOf(b).entered, std::vector<std::string>{"A"});
      }
    }
}

// The risk here is a contact that is lost and found again while both shapes move, which would show
// as extra enters, or one that is dropped, which would show in the overlap count.
TEST(PhysicsTriggers, ThingsMovingTogetherKeepTheirContact) {
    // A sliding tile with its mark on top, a coin spinning on its tile: many frames of
    // motion, one enter, and the contact is still known at the end.
    struct Case {
        const char* name;
        ShapeDesc child;  // placed under the moving parent, next to the parent's own box
        bool touching;
        std::function<void(SceneObject* parent, SceneObject* child, int frame)> move;
    };
    // The mark spans 0.45 to 0.65 in height and the tile's top is near 0.5, so it sinks in by
    // about 0.05. A small error in following the parent would part them.
    const ShapeDesc mark{Kind::Box, {0, 0.55f, 0}, {0.5f, 0.2f, 0.5f}, {}, true};
    // The lowest point is 0.7 - 0.3 = 0.4, inside the tile. Turning a sphere about its own centre
    // changes its transform but not the space it fills.
    const ShapeDesc coin{Kind::Sphere, {0, 0.7f, 0}, {0.3f, 0, 0}, {}, true};
    // The underside is at 1.9, while the tilted tile's highest edge stays below 0.7. The pair
    // shares the motion but must never enter.
    const ShapeDesc aloft{Kind::Box, {0, 2, 0}, {0.5f, 0.2f, 0.5f}, {}, true};
    auto slide = [](SceneObject* parent, SceneObject*, int frame) {
        // x swings between -3 and 3 with the frame number. Only the parent is moved; the child
        // follows through the hierarchy, so its own local values stay as they were.
        parent->GetTransform().SetPosition({std::sin(0.1f * static_cast<float>(frame)) * 3, 0, 100.0f});
    };
    const std::vector<Case> cases = {
        {"mark on a sliding tile", mark, true, slide},
        {"mark above a sliding tile", aloft, false, slide},
        {"coin spinning on a tile", coin, true,
         [](SceneObject*, SceneObject* c, int) { c->GetTransform().Rotate(Vec3::Up(), 7, Space::World); }},
        {"mark on a tile sliding and turning",
         mark, true,
         [](SceneObject* parent, SceneObject*, int frame) {
             parent->GetTransform().SetPositionAndRotation({static_cast<float>(frame) * 0.05f, 0, 100},
                                                           Quat::Euler(-11, static_cast<float>(frame), 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // The tile's body is the child's too (the nearest one above it).
        SceneObject* tile =
            Kinematic(MakeObject(world, "Tile", {Kind::Box, {0, 0, 100}, {1.5f, 1, 1.5f}, {-11, 0, 0}, true}));
        ShapeDesc d = c.child;
        // MakeObject takes world positions, so the case's offset is shifted to where the tile
        // stands, at z = 100.
        d.position = d.position + Vec3{0, 0, 100};
        // The child gets no body of its own. Tile and child therefore hang on one body and must
        // still count as a pair, unlike two colliders on the same object.
        SceneObject* child = MakeObject(world, "Child", d, tile);
        for (int frame = 0; frame < 40; ++frame) {
            // The move comes before the step, so each step sees a transform that has changed since
            // the last one.
            c.move(tile, child, frame);
            world.Step(kDt);
        }
        // Each probe has the one partner, so its number of enters equals the number of pairs, and
        // the same value serves for the overlap count.
        const std::size_t enters = c.touching ? 1 : 0;
        EXPECT_EQ(ProbeOf(tile).entered.size(), enters);
        EXPECT_EQ(ProbeOf(child).entered.size(), enters);
        EXPECT_EQ(world.Physics().OverlapCount(), enters);
        // Lifted off and put back while the parent goes on moving: a fresh enter.
        if (c.touching) {
            // The offset is taken in the parent's space. The parent has travelled since the child
            // was placed, so an old world position would no longer be on the tile.
            const Vec3 rest = child->GetTransform().LocalPosition();
            child->GetTransform().SetLocalPosition(rest + Vec3{0, 5, 0});
            c.move(tile, child, 40);
            // This step is what ends the contact: the child is 5 units up. Without it the lift and
            // the return would cancel out before physics looked.
            world.Step(kDt);
            child->GetTransform().SetLocalPosition(rest);
            c.move(tile, child, 41);
            world.Step(kDt);
            EXPECT_EQ(ProbeOf(tile).entered.size(), 2u);
        }
    }
}

TEST(PhysicsTriggers, LeavingAndComingBackWhileOverlappingEntersAgain) {
    struct Case {
        const char* name;
        // The pointer is passed by reference because one case replaces B with a new object, and
        // the checks after comeBack must read the new one.
        std::function<void(World&, SceneObject*& b)> leave;
        std::function<void(World&, SceneObject*& b)> comeBack;
    };
    const std::vector<Case> cases = {
        {"object deactivated", [](World&, SceneObject*& b) { b->SetActive(false); },
         [](World&, SceneObject*& b) { b->SetActive(true); }},
        {"collider disabled", [](World&, SceneObject*& b) { Part<Collider>(b).SetEnabled(false); },
         [](World&, SceneObject*& b) { Part<Collider>(b).SetEnabled(true); }},
        {"parent deactivated", [](World&, SceneObject*& b) { b->GetTransform().Parent()->Object().SetActive(false); },
         [](World&, SceneObject*& b) { b->GetTransform().Parent()->Object().SetActive(true); }},
        // A new object may reuse the freed address: it still gets an enter of its own.
        {"destroyed and rebuilt", [](World& w, SceneObject*& b) { w.Destroy(b); },
         [](World& w, SceneObject*& b) {
             // The holder is looked up again by path, since the case functions receive only the
             // world and B.
             SceneObject* parent = &Found(w.FindPath("Holder"));
             b = MakeObject(w, "B", Solid({0.5f, 0, 0}), parent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SceneObject* a = Kinematic(MakeObject(world, "A", Trigger({0, 0, 0})));
        // The holder has no collider and stays at the origin. It is there so that one case can
        // switch B off from above.
        SceneObject* holder = world.CreateObject("Holder");
        SceneObject* b = MakeObject(world, "B", Solid({0.5f, 0, 0}), holder);
        StepFrames(world, 2);
        ASSERT_EQ(ProbeOf(a).entered.size(), 1u);

        c.leave(world, b);
        StepFrames(world, 2);
        // Only A's probe and the world are read while B is away. In the destroyed case the pointer
        // must not be used until comeBack has replaced it.
        EXPECT_EQ(ProbeOf(a).entered.size(), 1u);
        EXPECT_EQ(world.Physics().OverlapCount(), 0u);

        c.comeBack(world, b);
        StepFrames(world, 2);
        EXPECT_EQ(ProbeOf(a).entered, (std::vector<std::string>{"B", "B"}));
        // The number differs between cases, so only its presence is checked: a rebuilt B has a new
        // probe with one enter, while a B that was merely switched off has kept its first and
        // holds two.
        EXPECT_FALSE(ProbeOf(b).entered.empty());
    }
}

// No step runs while B is off, so a comparison of the overlaps before and after would see no
// difference. The switch itself has to end the old contact, and the five steps afterwards must
// bring one new enter, not several.
TEST(PhysicsTriggers, SwitchedOffAndOnBetweenStepsEntersAgain) {
    World world;
    SceneObject* a = Kinematic(MakeObject(world, "A", Trigger({0, 0, 0})));
    SceneObject* b = MakeObject(world, "B", Solid({0.5f, 0, 0}));
    StepFrames(world, 2);
    b->SetActive(false);
    b->SetActive(true);
    StepFrames(world, 5);
    EXPECT_EQ(ProbeOf(a).entered, (std::vector<std::string>{"B", "B"}));
}

// Shows which switches silence a whole pair and which silence one listener. The two expected
// counts are separate because a disabled Probe misses the call while the partner still hears it.
TEST(PhysicsTriggers, WhatTakesPart) {
    struct Case {
        const char* name;
        ShapeDesc a;
        ShapeDesc b;
        std::function<void(SceneObject* a, SceneObject* b)> setUp;
        std::size_t enterA;
        std::size_t enterB;
    };
    // The change for cases where the two descriptions already say everything; it keeps the table
    // uniform so the loop can call setUp without a check.
    auto none = [](SceneObject*, SceneObject*) {};
    const std::vector<Case> cases = {
        {"trigger and solid", Trigger({}), Solid({0.5f, 0, 0}), none, 1, 1},
        {"two triggers", Trigger({}), Trigger({0.5f, 0, 0}), none, 1, 1},
        {"two solids", Solid({}), Solid({0.5f, 0, 0}), none, 0, 0},
        {"disabled trigger", Trigger({}), Solid({0.5f, 0, 0}),
         [](SceneObject* a, SceneObject*) { Part<Collider>(a).SetEnabled(false); }, 0, 0},
        {"disabled solid", Trigger({}), Solid({0.5f, 0, 0}),
         [](SceneObject*, SceneObject* b) { Part<Collider>(b).SetEnabled(false); }, 0, 0},
        {"inactive object", Trigger({}), Solid({0.5f, 0, 0}), [](SceneObject*, SceneObject* b) { b->SetActive(false); },
         0, 0},
        // The receiver is switched off, not the collider: only that component misses it.
        {"disabled receiver", Trigger({}), Solid({0.5f, 0, 0}),
         [](SceneObject* a, SceneObject*) { Part<Probe>(a).SetEnabled(false); }, 0, 1},
        {"second trigger on the same object", Trigger({}), Solid({10, 0, 0}),
         [](SceneObject* a, SceneObject*) { a->AddComponent<SphereCollider>()->isTrigger = true; }, 0, 0},
        {"body switched off", Trigger({}), Solid({0.5f, 0, 0}),
         [](SceneObject*, SceneObject* b) { Part<Rigidbody>(b).SetEnabled(false); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SceneObject* a = MakeObject(world, "A", c.a);
        // The only body in the scene sits on B. That is why switching it off in the last case
        // leaves the pair silent, and why the second collider added to A has no partner with B ten
        // units away.
        SceneObject* b = Kinematic(MakeObject(world, "B", c.b));
        // Applied before the first step, so the pair never exists in its unchanged form and no
        // earlier enter can blur the counts.
        c.setUp(a, b);
        StepFrames(world, 5);
        EXPECT_EQ(ProbeOf(a).entered.size(), c.enterA);
        EXPECT_EQ(ProbeOf(b).entered.size(), c.enterB);
    }
}

TEST(PhysicsTriggers, ShapesMeetOnlyWhereTheyTouch) {
    // Every case has overlapping bounds; only the shapes decide.
    struct Case {
        const char* name;
        ShapeDesc a;
        ShapeDesc b;
        bool enter;
    };
    // Two of these touch up to a centre distance of 1, the limit included. Offsets of 0.5 and 0.5
    // give 0.707 and meet; 0.6 on three axes gives 1.039 and misses, though the bounds overlap on
    // each axis.
    const ShapeDesc unitBall{Kind::Sphere, {}, {0.5f, 0, 0}, {}, true};
    // The faces are at 0.5. A ball of radius 0.5 at 0.8 on three axes is 0.3 off each face, so
    // 0.52 from the corner and clear; at 0.7 on two axes it is 0.28 from the edge and touches.
    const ShapeDesc unitBox{Kind::Box, {}, {1, 1, 1}, {}, true};
    // Takes the description by value, so the shared unit shapes stay unchanged from case to case.
    auto at = [](ShapeDesc d, Vec3 p, Vec3 euler = {}) {
        d.position = p;
        d.euler = euler;
        return d;
    };
    // Turned by 45 degrees, two unit boxes face each other along the diagonal and need centres
    // within 1: offsets of 0.8 and 0.8 give 1.13 and miss, 0.6 and 0.6 give 0.85 and meet. On the
    // tilted tile, the box beside it has its underside at 0.15 over the falling half, where the
    // surface is at most about 0.10; the other has it at 0.05 and also covers the rising half.
    const std::vector<Case> cases = {
        {"spheres side by side", unitBall, at(unitBall, {0.5f, 0.5f, 0}), true},
        {"spheres corner to corner", unitBall, at(unitBall, {0.6f, 0.6f, 0.6f}), false},
        {"spheres just touching", unitBall, at(unitBall, {1, 0, 0}), true},
        {"sphere near a box face", unitBox, at(unitBall, {0.95f, 0, 0}), true},
        {"sphere off a box corner", unitBox, at(unitBall, {0.8f, 0.8f, 0.8f}), false},
        {"sphere over a box edge", unitBox, at(unitBall, {0.7f, 0.7f, 0}), true},
        {"sphere off a turned box", at(unitBox, {}, {0, 0, 45}), at(unitBall, {0.8f, 0.8f, 0}), false},
        {"sphere on a turned box", at(unitBox, {}, {0, 0, 45}), at(unitBall, {0, 1.1f, 0}), true},
        {"turned boxes apart", at(unitBox, {}, {0, 0, 45}), at(unitBox, {0.8f, 0.8f, 0}, {0, 0, 45}), false},
        {"turned boxes together", at(unitBox, {}, {0, 0, 45}), at(unitBox, {0.6f, 0.6f, 0}, {0, 0, 45}), true},
        {"box beside a tilted tile", at(ShapeDesc{Kind::Box, {}, {1.57f, 0.2f, 1.5f}, {}, true}, {}, {-11, 0, 0}),
         at(unitBox, {0, 0.65f, -0.5f}), false},
        {"box on a tilted tile", at(ShapeDesc{Kind::Box, {}, {1.57f, 0.2f, 1.5f}, {}, true}, {}, {-11, 0, 0}),
         at(unitBox, {0, 0.55f, 0}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SceneObject* a = MakeObject(world, "A", c.a);
        SceneObject* b = Kinematic(MakeObject(world, "B", c.b));
        // Keeps the table to its purpose. A case whose bounds were apart would be rejected before
        // the exact shape test and prove nothing about it.
        ASSERT_TRUE(Part<Collider>(a).WorldBounds().Overlaps(Part<Collider>(b).WorldBounds()));
        StepFrames(world, 2);
        EXPECT_EQ(ProbeOf(a).entered.size(), c.enter ? 1u : 0u);
        EXPECT_EQ(ProbeOf(b).entered.size(), c.enter ? 1u : 0u);
    }
}

// A box as the test sees it: centre and half-edge vectors in world space.
struct TestBox {
    Vec3 c;
    Vec3 e[3];
};

// Works from the matrix alone, so the later comparison does not lean on the collider's own
// world-space functions.
TestBox BoxOf(const BoxCollider& b) {
    const Mat4& m = b.GetTransform().LocalToWorld();
    TestBox out{m.MultiplyPoint(b.center), {}};
    for (int i = 0; i < 3; ++i) {
        const float half = (i == 0 ? b.size.x : i == 1 ? b.size.y : b.size.z) * 0.5f;
        // The matrix is stored column by column, so entries 4i to 4i + 2 are local axis i in world
        // space, with its scale included. Times half the size this runs from the centre to a face:
        // a size of 2 on an unscaled axis gives a vector of length 1.
        out.e[i] = Vec3{m.m[4 * i], m.m[4 * i + 1], m.m[4 * i + 2]} * half;
    }
    return out;
}

// Projects both boxes on the axis and compares the centre distance with the sum of their
// half-extents. The margin leaves near contacts undecided: for unit boxes along x the sum is 1, so
// a distance of 1.5 separates them and 1.0005 does not. The axis need not have unit length, and
// one near zero never separates because of the fixed 1e-4.
bool SeparatedOn(const TestBox& a, const TestBox& b, Vec3 axis) {
    auto radius = [&](const TestBox& x) {
        return std::fabs(Dot(x.e[0], axis)) + std::fabs(Dot(x.e[1], axis)) + std::fabs(Dot(x.e[2], axis));
    };
    return std::fabs(Dot(b.c - a.c, axis)) > (radius(a) + radius(b)) * 1.001f + 1e-4f;
}

// Finding one separating axis proves the boxes are apart, and finding one shared point proves they
// meet. Failing to find either proves nothing, so such a trial checks only that both sides agree.
TEST(PhysicsTriggers, TurnedBoxesAgreeWithSampling) {
    // Two independent witnesses: a random axis that clearly separates the boxes means no
    // contact; a sampled point of one box inside the other means contact.
    Random rng(99);
    int touching = 0;
    int apart = 0;
    for (int trial = 0; trial < 150; ++trial) {
        World world;
        // Draws the size and the angles from the shared generator, so the order of the calls
        // decides the scene: adding or moving a draw changes all the trials that follow.
        auto place = [&](const char* name, Vec3 at) {
            ShapeDesc d{Kind::Box, at, {rng.Range(0.2f, 2.0f), rng.Range(0.1f, 1.0f), rng.Range(0.2f, 2.0f)},
                        {rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f)}, true};
            return MakeObject(world, name, d);
        };
        SceneObject* a = place("A", {});
        SceneObject* b = Kinematic(place("B", {rng.Range(-1.5f, 1.5f), rng.Range(-1.0f, 1.0f), rng.Range(-1.5f, 1.5f)}));
        // One step has to be enough for a pair that overlaps from the start.
        world.Step(kDt);
        const bool met = !ProbeOf(a).entered.empty();
        EXPECT_EQ(met, !ProbeOf(b).entered.empty());
        const auto& ca = Part<BoxCollider>(a);
        const auto& cb = Part<BoxCollider>(b);
        const TestBox ba = BoxOf(ca);
        const TestBox bb = BoxOf(cb);
        bool separated = false;
        // Stops at the first axis that works, since one is proof enough. The number of draws used
        // thus varies from trial to trial, but the seed still makes the whole run repeatable.
        for (int k = 0; k < 2000 && !separated; ++k) {
            Vec3 axis{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
            separated = SeparatedOn(ba, bb, axis);
        }
        bool sampledInside = false;
        for (int k = 0; k < 4000 && !sampledInside; ++k) {
            // Each factor between -1 and 1 scales one half-edge, so the points cover the solid of
            // B, inside included. A's own ContainsPoint then decides.
            Vec3 p = bb.c + bb.e[0] * rng.Range(-1.0f, 1.0f) + bb.e[1] * rng.Range(-1.0f, 1.0f) +
                     bb.e[2] * rng.Range(-1.0f, 1.0f);
            sampledInside = ca.ContainsPoint(p);
        }
        SCOPED_TRACE(trial);
        if (separated) {
            EXPECT_FALSE(met);
        }
        if (sampledInside) {
            EXPECT_TRUE(met);
        }
        // Undecided trials raise neither count, so the two need not add up to 150.
        touching += sampledInside ? 1 : 0;
        apart += separated ? 1 : 0;
    }
    // Both kinds of case must really have come up.
    EXPECT_GT(touching, 30);
    // Without these minimums the test could pass while its conditional checks were hardly ever
    // reached.
    EXPECT_GT(apart, 30);
}

// Covers handlers that change the scene in the middle of delivery. Pairs not yet delivered must be
// dropped if an object or collider has gone inactive or been destroyed, but kept if it has only
// moved.
TEST(PhysicsTriggers, HandlerTakingAnObjectAwayStopsItsLaterPairs) {
    // A recycler behind a tile that also touches a coin: the recycler's pairs come first
    // (lowest z), and its handler acts on the tile before the tile's other pairs go out.
    struct Case {
        const char* name;
        std::function<void(World&, SceneObject& tile)> act;
        std::vector<std::string> heard;  // besides the recycler's own "Recycler<Tile"
    };
    const std::vector<Case> cases = {
        {"deactivated", [](World&, SceneObject& tile) { tile.SetActive(false); }, {}},
        {"destroyed at once", [](World& w, SceneObject& tile) { w.DestroyImmediate(&tile); }, {}},
        // The child keeps its own collider, so its pairs still count.
        {"collider disabled", [](World&, SceneObject& tile) { Part<Collider>(&tile).SetEnabled(false); },
         {"Recycler<TileChild", "TileChild<Recycler", "TileChild<Coin", "Coin<TileChild"}},
        // Still active: contacts were gathered before any handler ran, so they all arrive.
        {"moved away and reparented",
         [](World& w, SceneObject& tile) {
             // The tile is still active, so its gathered pairs stay valid. Being 500 units away by
             // the next step ends the contacts but adds no new enters to the log.
             tile.GetTransform().SetParent(&Found(w.FindPath("Pool")).GetTransform());
             tile.GetTransform().SetPosition({0, 0, 500});
         },
         {"Tile<Recycler", "Recycler<TileChild", "TileChild<Recycler", "Tile<Coin", "Coin<Tile", "TileChild<Coin",
          "Coin<TileChild"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        std::vector<std::string> log;
        world.CreateObject("Pool");
        // The recycler and the coin carry the bodies (the coin stands in for a ball).
        SceneObject* recycler = Kinematic(MakeObject(world, "Recycler", Trigger({0, 0, -0.6f})));
        // The tile covers z from -0.5 to 0.5 and its child -0.4 to 0.6, so both touch the
        // recycler, which ends at -0.1, and the coin, which starts at 0.1. Recycler and coin do
        // not reach each other, and tile and child are two solids, so four pairs remain.
        SceneObject* tile = MakeObject(world, "Tile", Solid({0, 0, 0}));
        SceneObject* child = MakeObject(world, "TileChild", Solid({0, 0.2f, 0.1f}), tile);
        SceneObject* coin = Kinematic(MakeObject(world, "Coin", Trigger({0, 0, 0.6f})));
        // The four probes share one log, which lets the test compare the whole exchange at once,
        // in the form "self<other".
        for (SceneObject* o : {recycler, tile, child, coin}) ProbeOf(o).log = &log;
        bool acted = false;
        ProbeOf(recycler).onEnter = [&](Collider& other) {
            if (other.Object().Name() == "Tile" && !acted) {
                // Set before acting, so a further enter between the two, now or in a later step,
                // cannot run the action again.
                acted = true;
                // In one case this destroys the collider that was just passed in. Nothing after
                // it, here or in the probe, reads that collider again.
                c.act(world, other.Object());
            }
        };
        world.Step(kDt);
        StepFrames(world, 3);  // a destroyed tile's memory has gone by now
        ASSERT_TRUE(acted);
        std::vector<std::string> expected = c.heard;
        // The probe logs before it calls the handler, so this entry is present whatever the action
        // does.
        expected.push_back("Recycler<Tile");
        std::sort(expected.begin(), expected.end());
        // Both lists are sorted because the test fixes which messages arrive, not their order. A
        // doubled message would still show, as sorting keeps duplicates.
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, expected);
    }
}

// Here the tile switches itself off from its own handler, and it comes back before another step
// has run.
TEST(PhysicsTriggers, RecycledTileEntersAgainAfterReuse) {
    World world;
    SceneObject* recycler = Kinematic(MakeObject(world, "Recycler", Trigger({0, 0, 0})));
    // The tile begins at z = 0.3 and the recycler ends at 0.5, so they overlap from the first
    // step.
    SceneObject* tile = MakeObject(world, "Tile", Trigger({0, 0, 0.8f}));
    ProbeOf(tile).onEnter = [&](Collider& other) {
        if (other.Object().Name() == "Recycler") tile->SetActive(false);
    };
    world.Step(kDt);
    EXPECT_FALSE(tile->ActiveSelf());
    // Back from the pool at the same place, as a pool may do on the very next frame.
    tile->SetActive(true);
    world.Step(kDt);
    // The second entry needs the first contact to be forgotten when the tile went off. If it were
    // only dropped at the next step, the tile would already be back and look as if it had never
    // left.
    EXPECT_EQ(ProbeOf(recycler).entered, (std::vector<std::string>{"Tile", "Tile"}));
}

TEST(PhysicsTriggers, OnlyPairsWithABodyReport) {
    // Two overlapping triggers: silent without a body, heard with one on either side,
    // or on a parent above either of them.
    struct Case {
        const char* name;
        std::function<void(World&, SceneObject* a, SceneObject* b)> setUp;
        std::size_t enters;
    };
    const std::vector<Case> cases = {
        {"no body", [](World&, SceneObject*, SceneObject*) {}, 0},
        {"body on the first", [](World&, SceneObject* a, SceneObject*) { Kinematic(a); }, 1},
        {"body on the second", [](World&, SceneObject*, SceneObject* b) { Kinematic(b); }, 1},
        {"body on both", [](World&, SceneObject* a, SceneObject* b) {
             Kinematic(a);
             Kinematic(b);
         }, 1},
        {"body above the second",
         [](World& w, SceneObject*, SceneObject* b) {
             // The carrier stands at the origin, unturned and unscaled, so putting B under it does
             // not shift B, and the body above is the only thing that changes.
             b->GetTransform().SetParent(&Kinematic(w.CreateObject("Carrier"))->GetTransform());
         },
         1},
        {"falling body", [](World&, SceneObject* a, SceneObject*) { a->AddComponent<Rigidbody>()->useGravity = false; },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SceneObject* a = MakeObject(world, "A", Trigger({0, 0, 0}));
        SceneObject* b = MakeObject(world, "B", Trigger({0.5f, 0, 0.3f}));
        c.setUp(world, a, b);
        StepFrames(world, 5);
        EXPECT_EQ(ProbeOf(a).entered.size(), c.enters);
        EXPECT_EQ(ProbeOf(b).entered.size(), c.enters);
        // With one possible pair, each side's enters and the number of overlaps are the same
        // figure: 0 without a body and 1 with any arrangement of them, two bodies included.
        EXPECT_EQ(world.Physics().OverlapCount(), c.enters);
    }
    // A body arriving later makes the pair begin then; its going ends it.
    World world;
    SceneObject* a = MakeObject(world, "A", Trigger({0, 0, 0}));
    SceneObject* b = MakeObject(world, "B", Trigger({0.5f, 0, 0.3f}));
    StepFrames(world, 3);
    EXPECT_TRUE(ProbeOf(a).entered.empty());
    // The shapes have overlapped for three steps by now. Gaining a body must be noticed as a
    // change, just like a move.
    Kinematic(b);
    StepFrames(world, 3);
    EXPECT_EQ(ProbeOf(a).entered, std::vector<std::string>{"B"});
    // Neither collider moves or goes inactive, so the overlap has to end through the loss of the
    // body alone. Enabling it again then counts as a new contact.
    Part<Rigidbody>(b).SetEnabled(false);
    StepFrames(world, 3);
    EXPECT_EQ(world.Physics().OverlapCount(), 0u);
    Part<Rigidbody>(b).SetEnabled(true);
    StepFrames(world, 3);
    EXPECT_EQ(ProbeOf(a).entered, (std::vector<std::string>{"B", "B"}));
}

// --- against every pair ------------------------------------------------------------------

bool Touch(const Collider& a, const Collider& b) {
    // A slow reference for the sweep: it decides one pair from the shapes alone, without the
    // search under test. As picks out the actual type, so one pointer for each collider is set and
    // the branches below cover the four combinations.
    auto* sa = As<const SphereCollider>(&a);
    auto* sb = As<const SphereCollider>(&b);
    auto* ba = As<const BoxCollider>(&a);
    auto* bb = As<const BoxCollider>(&b);
    if (sa && sb) {
        float r = sa->WorldRadius() + sb->WorldRadius();
        // Squares are compared to save the root, and equality counts as touching: two radii of 0.5
        // meet at a distance of exactly 1.
        return (sa->WorldCenter() - sb->WorldCenter()).LengthSquared() <= r * r;
    }
    auto sphereBox = [](const SphereCollider& s, const BoxCollider& box) {
        Vec3 c = s.WorldCenter();
        // The ball touches when the box point nearest its centre lies within the radius. For a
        // unit box at the origin and a ball of radius 0.5 at x = 0.95 that point is x = 0.5, and
        // 0.45 squared is 0.2025, below 0.25.
        return (c - box.ClosestPoint(c)).LengthSquared() <= s.WorldRadius() * s.WorldRadius();
    };
    if (sa && bb) return sphereBox(*sa, *bb);
    if (ba && sb) return sphereBox(*sb, *ba);
    return a.WorldBounds().Overlaps(b.WorldBounds());  // the scene's boxes are not turned
}

using NamePairs = std::set<std::pair<std::string, std::string>>;

// Puts the names in string order, so both sides of a contact give the same key: o7 and o12 become
// (o12, o7) whichever reports. Names must be unique within a scene for the keys to work.
std::pair<std::string, std::string> Named(const std::string& x, const std::string& y) {
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

NamePairs TouchingPairs(const std::vector<SceneObject*>& objects) {
    NamePairs out;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Starting at i + 1 visits each pair once and never an object with itself.
        for (std::size_t j = i + 1; j < objects.size(); ++j) {
            const auto& a = Part<Collider>(objects[i]);
            const auto& b = Part<Collider>(objects[j]);
            const bool body = a.AttachedRigidbody() || b.AttachedRigidbody();
            // Repeats the three conditions for a contact: a body on either side, a trigger on
            // either side, and shapes that touch. If the engine's rule for pairs changes, this
            // line has to change with it.
            if (body && (a.isTrigger || b.isTrigger) && Touch(a, b)) {
                out.insert(Named(objects[i]->Name(), objects[j]->Name()));
            }
        }
    }
    return out;
}

// Takes the enters every probe saw since the last call; each side must have seen it.
NamePairs TakeEnters(const std::vector<SceneObject*>& objects) {
    // A multiset, because the count matters: both probes report the same contact under one key,
    // which makes two entries.
    std::multiset<std::pair<std::string, std::string>> seen;
    for (SceneObject* o : objects) {
        for (const std::string& other : ProbeOf(o).entered) seen.insert(Named(o->Name(), other));
        // Clearing makes the next call return only what is new. It also covers probes on inactive
        // objects, provided they are in the list passed in.
        ProbeOf(o).entered.clear();
    }
    NamePairs out;
    for (const auto& p : seen) {
        // One entry means that a side was not told, and four mean that the contact entered twice.
        // The loop meets each key once per entry, and the set below reduces them to one.
        EXPECT_EQ(seen.count(p), 2u) << p.first << " / " << p.second;
        out.insert(p);
    }
    return out;
}

// Compares the engine with the pair-by-pair check over several rounds, since errors in kept state
// show up only after objects have moved, left and come back.
TEST(PhysicsSweep, AgreesWithEveryPairOnARandomScene) {
    for (std::uint64_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        World world;
        Random rng(seed);
        std::vector<SceneObject*> objects;
        for (int i = 0; i < 300; ++i) {
            ShapeDesc d;
            // The upper limit of the integer draw is excluded, as the indexing by Range(0, 300)
            // further down relies on too. This is therefore an even choice between 0 and 1.
            d.kind = rng.Range(0, 2) == 0 ? Kind::Sphere : Kind::Box;
            // A long, narrow strip: 150 units along z but only 6 across, so the objects spread out
            // over z and still touch often enough to be useful.
            d.position = {rng.Range(-3.0f, 3.0f), rng.Range(-1.0f, 1.0f), rng.Range(0.0f, 150.0f)};
            d.size = d.kind == Kind::Sphere ? Vec3{rng.Range(0.1f, 1.0f), 0, 0}
                                            : Vec3{rng.Range(0.2f, 3.0f), rng.Range(0.2f, 1.0f), rng.Range(0.2f, 2.0f)};
            // Zero comes up in a third of the draws, which leaves a third of the objects solid.
            // Pairs of two solids are thus part of the scene and must stay silent.
            d.trigger = rng.Range(0, 3) != 0;
            SceneObject* o = MakeObject(world, std::string("o").append(std::to_string(i)), d);
            // Scaled but never turned. The reference treats the bounds of a box as the box itself,
            // which would stop being true if a rotation were added here.
            if (rng.Range(0, 4) == 0) o->GetTransform().SetLocalScale({rng.Range(0.5f, 2.0f), 1, rng.Range(0.5f, 2.0f)});
            // A pair needs a body on one side: a third of the objects carry one.
            if (rng.Range(0, 3) == 0) Kinematic(o);
            objects.push_back(o);
        }
        world.Step(kDt);
        NamePairs before = TouchingPairs(objects);
        ASSERT_GT(before.size(), 15u);  // the scene must actually have contacts
        // On the first step nothing was touching before, so the enters must equal the full set of
        // contacts.
        EXPECT_EQ(TakeEnters(objects), before);
        EXPECT_EQ(world.Physics().OverlapCount(), before.size());

        // Some objects move, some go and come back; only the newly touching pairs enter.
        // A few or many movers, some crossing from one z cell to another.
        const int movesPerRound[] = {2, 40, 7, 150, 1, 25};
        for (int round = 0; round < 6; ++round) {
            std::vector<SceneObject*> cycled;
            for (int k = 0; k < movesPerRound[round]; ++k) {
                // Draws may repeat, so an object can be moved more than once before the step; only
                // its final place counts.
                SceneObject* o = objects[static_cast<std::size_t>(rng.Range(0, 300))];
                Vec3 p = o->GetTransform().Position();
                o->GetTransform().SetPosition(p + Vec3{rng.Range(-1.0f, 1.0f), 0, rng.Range(-3.0f, 3.0f)});
            }
            for (int k = 0; k < 10; ++k) {
                SceneObject* o = objects[static_cast<std::size_t>(rng.Range(0, 300))];
                // The same object may be drawn twice. Skipping it the second time keeps each entry
                // in the list unique.
                if (!o->ActiveSelf()) continue;
                o->SetActive(false);
                cycled.push_back(o);
            }
            world.Step(kDt);
            std::vector<SceneObject*> active;
            // Inactive objects are left out of the reference, as they must not touch anything
            // while they are off.
            for (SceneObject* o : objects) {
                if (o->ActiveSelf()) active.push_back(o);
            }
            NamePairs now = TouchingPairs(active);
            NamePairs fresh;
            // New contacts are those in now but not in before: with {AB, CD} before and {AB, EF}
            // now, only EF is fresh. The algorithm needs sorted input, which std::set provides.
            std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::inserter(fresh, fresh.end()));
            // Asks all the objects and not just the active ones, so an enter wrongly sent to a
            // switched-off object would show up here.
            EXPECT_EQ(TakeEnters(objects), fresh) << "round " << round;
            EXPECT_EQ(world.Physics().OverlapCount(), now.size());
            // Switched on only after the step and the checks, so one step has really seen them
            // gone.
            for (SceneObject* o : cycled) o->SetActive(true);
            before = now;
            // What came back touches anew.
            world.Step(kDt);
            NamePairs after = TouchingPairs(objects);
            NamePairs back;
            // The contacts of the returning objects were missing from the last set, so they appear
            // in this difference and must enter again, even where nothing moved.
            std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(back, back.end()));
            EXPECT_EQ(TakeEnters(objects), back) << "round " << round << " (returns)";
            before = after;
        }
    }
}

// --- rays --------------------------------------------------------------------------------

TEST(PhysicsRaycast, IgnoresTheShapeItStartsIn) {
    World world;
    MakeObject(world, "Ball", {Kind::Sphere, {0, 0, 0}, {0.5f, 0, 0}, {}, false});
    MakeObject(world, "Ground", Solid({0, -1.5f, 0}));
    RaycastHit hit;
    // The ray starts in the middle of the ball, which must not count as a hit. The ground's top is
    // at -1.5 + 0.5 = -1, hence a distance of 1.
    ASSERT_TRUE(world.Physics().Raycast({0, 0, 0}, {0, -1, 0}, 10, &hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Ground");
    EXPECT_NEAR(hit.distance, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.point.y, -1.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    // From the top of the ball, on its surface (where the landing ray starts).
    ASSERT_TRUE(world.Physics().Raycast({0, 0.5f, 0}, {0, -1, 0}, 2, &hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Ground");
    // From 0.5 down to -1 is 1.5. The whole ball lies along the way, so leaving it through the far
    // side must not count as a hit either.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    // From inside the ground only: nothing ahead.
    EXPECT_FALSE(world.Physics().Raycast({0, -1.5f, 0}, {0, -1, 0}, 10, &hit));
    // From a point on the ground's top face, heading in: the ground is where it starts.
    MakeObject(world, "Below", Solid({0, -4, 0}));
    ASSERT_TRUE(world.Physics().Raycast({0.2f, -1, 0.3f}, {0, -1, 0}, 10, &hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Below");
    // The ground spans -1 to -2 and is ignored because the ray starts on its face. The next top is
    // at -4 + 0.5 = -3.5, which is 2.5 below the start.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
}

TEST(PhysicsRaycast, NearestHitWinsWhateverTheOrder) {
    World world;
    // Created out of order on purpose: the nearest is neither the first nor the last, so returning
    // the first or the last hit found would fail.
    for (float y : {-6.0f, -2.0f, -9.0f, -4.0f}) MakeObject(world, std::string("at").append(std::to_string(static_cast<int>(y))), Solid({0, y, 0}));
    MakeObject(world, "Trigger", Trigger({0, -3, 0}));
    RaycastHit hit;
    ASSERT_TRUE(world.Physics().Raycast({0, 0, 0}, {0, -3, 0}, 100, &hit));  // not unit: normalised
    EXPECT_EQ(hit.collider->Object().Name(), "at-2");
    // The distance is in world units and not in multiples of the direction given: the top at -1.5
    // is 1.5 away, where the unnormalised vector would give 0.5.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    // Triggers are hit too.
    ASSERT_TRUE(world.Physics().Raycast({0, -2.4f, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Trigger");
    // The start at -2.4 is inside the box at -2, which is therefore ignored. The trigger's top is
    // at -2.5, so it is 0.1 away and nearer than the solid at -4.
    EXPECT_NEAR(hit.distance, 0.1f, 1e-5f);
}

TEST(PhysicsRaycast, TilesMovedWhileNobodyLookedAreFoundWhereTheyAre) {
    // Tiles far from the body slide for many frames unseen, then some are sent along z;
    // rays and the body must meet them where they are, as in a world built there fresh.
    struct Case {
        const char* what;
        // Applied after the sliding and with no step before the rays, so the query itself has to
        // deal with the new position.
        float finalDz;  // the last move
        float finalDx;
    };
    const Case cases[] = {
        {"slid only", 0, 0.7f}, {"slid, then sent far ahead", 300, 0}, {"slid, then sent back", -30, 0.2f}};
    auto build = [](World& world, Vec3 at) {
        SceneObject* tile = MakeObject(world, "Tile", {Kind::Box, at, {1.5f, 0.2f, 1.5f}, {-11, 0, 0}, true});
        // The mark lies on the tile with the same tilt and is its child. Moving the tile must
        // therefore move both colliders, though only one transform is written.
        MakeObject(world, "Mark", {Kind::Box, at + Vec3{0, 0.12f, 0}, {0.5f, 0.05f, 0.5f}, {-11, 0, 0}, true}, tile);
        return tile;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        // The only body, kept far from the tiles at the start so that nothing makes the physics
        // world look at them while they slide.
        SceneObject* ball = Kinematic(MakeObject(world, "Ball", {Kind::Sphere, {0, 5, 0}, {0.25f, 0, 0}, {}, true}));
        std::vector<SceneObject*> tiles;
        for (int i = 0; i < 6; ++i) tiles.push_back(build(world, {0, 0, 40.0f + 5.0f * static_cast<float>(i)}));
        for (int frame = 0; frame < 90; ++frame) {
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                Transform& t = tiles[i]->GetTransform();
                const Vec3 p = t.Position();
                // Each tile has its own phase, and only x changes. The tiles keep their spacing of
                // 5 along z, so they never run into one another.
                t.SetPosition({std::sin(0.07f * static_cast<float>(frame) + static_cast<float>(i)) * 2, p.y, p.z});
            }
            world.Step(kDt);
        }
        Transform& moved = tiles[2]->GetTransform();
        moved.SetPosition(moved.Position() + Vec3{c.finalDx, 0, c.finalDz});
        const Vec3 at = moved.Position();

        // The reference world holds just this tile, built in its final place, and so has no
        // history that could be out of date.
        World fresh;
        build(fresh, at);
        // The mark is 0.5 wide, so the ray at 0 lands on the mark, while those at -0.6 and 0.3
        // pass beside it and land on the tile.
        for (float dx : {-0.6f, 0.0f, 0.3f}) {
            const Vec3 from{at.x + dx, 3, at.z + 0.1f};
            RaycastHit hit;
            RaycastHit want;
            ASSERT_TRUE(fresh.Physics().Raycast(from, {0, -1, 0}, 10, &want));
            ASSERT_TRUE(world.Physics().Raycast(from, {0, -1, 0}, 10, &hit));
            EXPECT_EQ(hit.collider->Object().Name(), want.collider->Object().Name());
            // The tiles share their names, so the name alone could come from a neighbour.
            // Comparing the root shows that the hit belongs to the one that moved.
            EXPECT_EQ(&hit.collider->Object().GetTransform().Root(), &moved);
            EXPECT_NEAR(hit.distance, want.distance, 1e-5f);
        }
        if (c.finalDz != 0) {
            // Nothing is left behind where it was.
            const Vec3 old{at.x, 3, at.z - c.finalDz + 0.1f};
            RaycastHit hit;
            // A hit as such would be acceptable here. What must not happen is that it still
            // belongs to the tile that has left.
            EXPECT_FALSE(world.Physics().Raycast(old, {0, -1, 0}, 10, &hit) &&
                         &hit.collider->Object().GetTransform().Root() == &moved);
        }
        // The body comes down onto the moved tile: both of its boxes are met.
        ball->GetTransform().SetPosition(at + Vec3{0, 0.1f, 0});
        // Contacts go through the step and not through the ray query, so this checks separately
        // that the pair search has caught up with the move.
        world.Step(kDt);
        std::vector<std::string> met = ProbeOf(ball).entered;
        std::sort(met.begin(), met.end());
        EXPECT_EQ(met, (std::vector<std::string>{"Mark", "Tile"}));
    }
}

TEST(PhysicsRaycast, ReachEndsAtMaxDistance) {
    // The ray starts 0.5 up and reaches 2 units down: a surface 1.5 below the ground line.
    constexpr float kEps = 1e-3f;
    struct Case {
        float surfaceY;
        bool hit;
    };
    // The end of the reach is 0.5 - 2 = -1.5. Two surfaces lie 0.001 on either side of it, which
    // pins the limit closely without depending on rounding at the exact value.
    for (Case c : {Case{-1.5f - kEps, false}, Case{-1.5f + kEps, true}, Case{-0.5f, true}, Case{-3.0f, false}}) {
        SCOPED_TRACE(c.surfaceY);
        World world;
        // The box is 1 high, so its centre goes half a unit below the wanted surface.
        MakeObject(world, "Ground", Solid({0, c.surfaceY - 0.5f, 0}));
        RaycastHit hit;
        EXPECT_EQ(world.Physics().Raycast({0, 0.5f, 0}, {0, -1, 0}, 2, &hit), c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit.distance, 0.5f - c.surfaceY, 1e-4f);
        }
    }
}

TEST(PhysicsRaycast, TurnedAndScaledBoxesAnswerInWorldUnits) {
    // A ray from 10 above a box's centre, straight down.
    struct Case {
        const char* name;
        Vec3 scale;
        Vec3 euler;
        Vec3 parentScale;
        float distance;
        Vec3 normal;
    };
    // For a face tilted by an angle, the vertical way from the centre to the face is the
    // half-height divided by the cosine. With half-height 1 and 30 degrees that is 1.155, so the
    // ray from 10 above travels 8.845.
    const float c30 = std::cos(30 * kDegToRad);
    // The other distances are 10 less half the height after scaling: 1.5 for a side of 3, whether
    // upright or turned up from x, and 2 for a unit box under a parent scaled by 4. The normals
    // must have unit length in spite of the scale.
    const std::vector<Case> cases = {
        {"plain", {1, 1, 1}, {}, {1, 1, 1}, 9.5f, {0, 1, 0}},
        {"tall", {1, 3, 1}, {}, {1, 1, 1}, 8.5f, {0, 1, 0}},
        {"lying on its side", {3, 1, 1}, {0, 0, 90}, {1, 1, 1}, 8.5f, {0, 1, 0}},
        {"turned 30 degrees", {3, 2, 1}, {0, 0, 30}, {1, 1, 1}, 10 - 1 / c30, {-0.5f, c30, 0}},
        {"under a scaled parent", {1, 1, 1}, {}, {4, 4, 4}, 8.0f, {0, 1, 0}},
        {"pitched like a tile", {1.57f, 0.2f, 1.5f}, {-11, 0, 0}, {1, 1, 1},
         10 - 0.1f / std::cos(11 * kDegToRad), {0, std::cos(11 * kDegToRad), -std::sin(11 * kDegToRad)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SceneObject* parent = world.CreateObject("Parent");
        parent->GetTransform().SetLocalScale(c.parentScale);
        SceneObject* box = MakeObject(world, "Box", Solid({0, 0, 0}), parent);
        // Scale and angles are set locally after MakeObject, so that the parent's scale is
        // combined with them and not compensated for.
        box->GetTransform().SetLocalScale(c.scale);
        box->GetTransform().SetLocalEulerAngles(c.euler);
        RaycastHit hit;
        ASSERT_TRUE(world.Physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, &hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.point.y, 10 - c.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f);
        // The same answer from the collider itself, and never beyond its reach.
        RaycastHit own;
        auto* collider = &Part<BoxCollider>(box);
        ASSERT_TRUE(collider->Raycast({{0, 10, 0}, {0, -1, 0}}, 100, own));
        EXPECT_NEAR(own.distance, c.distance, 1e-4f);
        // A reach 0.001 short of the surface must give no hit, which shows that the limit is
        // measured in world units and not in the box's scaled space.
        EXPECT_FALSE(collider->Raycast({{0, 10, 0}, {0, -1, 0}}, c.distance - 1e-3f, own));
    }
}

TEST(PhysicsRaycast, InactiveCollidersAreNotThere) {
    struct Case {
        const char* name;
        std::function<void(SceneObject*)> hide;
    };
    const std::vector<Case> cases = {
        {"object inactive", [](SceneObject* o) { o->SetActive(false); }},
        {"collider disabled", [](SceneObject* o) { Part<Collider>(o).SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SceneObject* near = MakeObject(world, "Near", Solid({0, -2, 0}));
        MakeObject(world, "Far", Solid({0, -5, 0}));
        // No step follows. The ray must see the change at once, or it would still stop at the
        // nearer box.
        c.hide(near);
        RaycastHit hit;
        ASSERT_TRUE(world.Physics().Raycast({0, 0, 0}, {0, -1, 0}, 100, &hit));
        EXPECT_EQ(hit.collider->Object().Name(), "Far");
    }
}

TEST(PhysicsRaycast, NoDirectionNoHit) {
    World world;
    MakeObject(world, "Ground", Solid({0, -2, 0}));
    RaycastHit hit;
    // A zero vector cannot be normalised. The query must answer false and not divide by zero,
    // while the short but real direction below still finds the ground.
    EXPECT_FALSE(world.Physics().Raycast({0, 0, 0}, {0, 0, 0}, 100, &hit));
    EXPECT_TRUE(world.Physics().Raycast({0, 0, 0}, {0, -1e-3f, 0}, 100, &hit));
}

TEST(PhysicsShapes, SurfacePointsAreContained) {
    World world;
    SceneObject* ball = MakeObject(world, "Ball", {Kind::Sphere, {1, 2, 3}, {0.5f, 0, 0}, {}, true});
    ball->GetTransform().SetLocalScale({1, 2, 1});  // the largest axis scales the radius
    SceneObject* box = MakeObject(world, "Box", {Kind::Box, {0, 0, 0}, {2, 1, 1}, {0, 0, 30}, true});
    auto* sphere = &Part<SphereCollider>(ball);
    auto* cube = &Part<BoxCollider>(box);
    // The local radius 0.5 times the largest scale 2 gives 1. The sphere stays round, so it also
    // reaches 1 along x and z, where the scale is 1.
    EXPECT_FLOAT_EQ(sphere->WorldRadius(), 1.0f);
    // The same turn as the box, so a point written in the box's own axes can be carried into the
    // world. The half-sizes there are 1, 0.5 and 0.5.
    Quat turn = Quat::Euler(0, 0, 30);
    struct Case {
        const Collider* collider;
        Vec3 point;
        bool inside;
    };
    // Points on the surface count as inside, corners included. The last two are world points: (1,
    // 0, 0) is (0.866, -0.5, 0) in the box's axes, just on its lower face, while (0.95, 0.5, 0)
    // has 1.07 along the long axis and is outside.
    const std::vector<Case> cases = {
        {sphere, {1, 2, 3}, true},
        {sphere, {2, 2, 3}, true},
        {sphere, {1, 2, 4.01f}, false},
        {cube, turn * Vec3{1, 0, 0}, true},
        {cube, turn * Vec3{1, 0.5f, 0.5f}, true},
        {cube, turn * Vec3{1.01f, 0, 0}, false},
        {cube, Vec3{1, 0, 0}, true},
        {cube, Vec3{0.95f, 0.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
        EXPECT_EQ(c.collider->ContainsPoint(c.point), c.inside);
    }
    // In the box's own axes the point (3, 0.2, 0) is clamped to (1, 0.2, 0): only the coordinate
    // beyond the face changes.
    Vec3 onFace = cube->ClosestPoint(turn * Vec3{3, 0.2f, 0});
    EXPECT_NEAR(Distance(onFace, turn * Vec3{1, 0.2f, 0}), 0.0f, 1e-5f);
    Bounds b = cube->WorldBounds();
    // The bounds of a turned box add up what each half-edge contributes along x: 1 times cos 30
    // plus 0.5 times sin 30, about 1.116.
    EXPECT_NEAR(b.max.x, std::cos(30 * kDegToRad) + 0.5f * std::sin(30 * kDegToRad), 1e-5f);
}

// --- rigid bodies ------------------------------------------------------------------------

TEST(PhysicsBody, KinematicBodiesStayPut) {
    World world;
    SceneObject* o = world.CreateObject("Body");
    o->GetTransform().SetPosition({1, 2, 3});
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->velocity = {0, 5, 0};
    // Velocity and force are both given, so either one leaking into the motion would show. The
    // comparison is exact because a kinematic body must not be written to at all.
    body->AddForce({0, 100, 0});
    StepFrames(world, 30);
    EXPECT_EQ(o->GetTransform().Position(), (Vec3{1, 2, 3}));
}

// Checks the integration against a closed formula. The colliders in two of the cases would stop
// the fall if the body's own parts were treated as ground.
TEST(PhysicsBody, FallsUnderGravity) {
    // Solids that belong to the body itself never hold it up.
    struct Case {
        const char* name;
        std::function<void(World&, SceneObject*)> dress;
    };
    const std::vector<Case> cases = {
        {"bare", [](World&, SceneObject*) {}},
        {"with a solid ball", [](World&, SceneObject* o) { o->AddComponent<SphereCollider>(); }},
        {"ball inside a solid child box",
         [](World& w, SceneObject* o) {
             o->AddComponent<SphereCollider>();
             SceneObject* shell = w.CreateObject("Shell", o);
             shell->GetTransform().SetLocalPosition({0, -0.3f, 0});
             shell->AddComponent<BoxCollider>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        SceneObject* o = world.CreateObject("Body");
        o->GetTransform().SetPosition({0, 100, 0});
        c.dress(world, o);
        auto* body = o->AddComponent<Rigidbody>();
        constexpr int kSteps = 90;
        StepFrames(world, kSteps);
        const float g = world.Physics().gravity.y;
        // Ninety steps are 1.5 seconds. Moving by the new velocity gives g * dt * dt * (1 + 2 +
        // ... + 90), which is 1.1375 g, where the exact fall would be 1.125 g. Changing the order
        // of the velocity and position updates would therefore fail the check below.
        const float t = kSteps * kDt;
        EXPECT_NEAR(body->velocity.y, g * t, 1e-3f);
        // Semi-implicit Euler: each step moves by the velocity it has just reached.
        EXPECT_NEAR(o->GetTransform().Position().y, 100 + g * kDt * kDt * kSteps * (kSteps + 1) / 2, 1e-3f);
        EXPECT_EQ(o->GetTransform().Position().x, 0.0f);
    }
}

// Impulse and VelocityChange act on the velocity inside the call, while Force and Acceleration
// wait for the next step and are multiplied by its length. Force and Impulse divide by the mass:
// 1000 / 4 = 250.
TEST(PhysicsBody, ForceModes) {
    struct Case {
        const char* name;
        ForceMode mode;
        float mass;
        float atOnce;     // change of vertical speed before any step
        float afterStep;  // after one step, and it stays so
    };
    const std::vector<Case> cases = {
        {"force", ForceMode::Force, 1, 0, -1000 * kDt},
        {"force on a heavy body", ForceMode::Force, 4, 0, -250 * kDt},
        {"acceleration ignores mass", ForceMode::Acceleration, 4, 0, -1000 * kDt},
        {"impulse", ForceMode::Impulse, 4, -250, -250},
        {"velocity change ignores mass", ForceMode::VelocityChange, 4, -1000, -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto* body = world.CreateObject("Body")->AddComponent<Rigidbody>();
        body->useGravity = false;
        // The mass has to be set before AddForce, since an impulse uses it during the call.
        body->mass = c.mass;
        body->AddForce({0, -1000, 0}, c.mode);
        EXPECT_FLOAT_EQ(body->velocity.y, c.atOnce);
        world.Step(kDt);
        EXPECT_FLOAT_EQ(body->velocity.y, c.afterStep);
        StepFrames(world, 5);
        // Five further steps must change nothing: a force is used up by the step that applies it
        // and has to be added again to keep acting.
        EXPECT_FLOAT_EQ(body->velocity.y, c.afterStep);
    }
}

// Covers a slow landing, a body fast enough to skip a thin tile between two frames, and a curved
// ground. In each case the ground's top is at 0, so a ball of radius 0.5 rests at 0.5.
TEST(PhysicsBody, FallingBallComesToRestOnTheGround) {
    struct Case {
        const char* name;
        ShapeDesc ground;
        float dropHeight;
        float startSpeed;  // downwards
        float restY;       // the ball's centre at rest
    };
    const std::vector<Case> cases = {
        {"slab", {Kind::Box, {0, -0.5f, 0}, {4, 1, 4}, {}, false}, 3, 0, 0.5f},
        // Two units a frame: one frame it is above the tile, the next well below it.
        {"thin tile, fast ball", {Kind::Box, {0, -0.025f, 0}, {4, 0.05f, 4}, {}, false}, 5, 120, 0.5f},
        {"ball on a ball", {Kind::Sphere, {0, -1, 0}, {1, 0, 0}, {}, false}, 3, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        MakeObject(world, "Ground", c.ground);
        SceneObject* ball = MakeObject(world, "Ball", {Kind::Sphere, {0, c.dropHeight, 0}, {0.5f, 0, 0}, {}, false});
        auto* body = ball->AddComponent<Rigidbody>();
        body->velocity = {0, -c.startSpeed, 0};
        // The lowest height seen after a step. The final height alone would not show a ball that
        // sank into the ground or passed below it and was pushed back up.
        float lowest = c.dropHeight;
        // Four seconds of simulation, enough for the drops from 3 and 5 units to finish and
        // settle.
        for (int i = 0; i < 240; ++i) {
            world.Step(kDt);
            lowest = std::min(lowest, ball->GetTransform().Position().y);
        }
        EXPECT_NEAR(ball->GetTransform().Position().y, c.restY, 1e-3f);
        EXPECT_GT(lowest, c.restY - 0.02f);
        EXPECT_NEAR(body->velocity.y, 0.0f, 1e-3f);
        EXPECT_TRUE(ProbeOf(ball).entered.empty());  // two solids: no trigger contact
    }
}

TEST(PhysicsBody, RollsAlongTheGroundWithoutLosingSpeed) {
    World world;
    MakeObject(world, "Ground", {Kind::Box, {0, -0.5f, 50}, {4, 1, 120}, {}, false});
    // Starts exactly at its resting height of 0.5, so there is no landing and the ground is in
    // contact from the beginning.
    SceneObject* ball = MakeObject(world, "Ball", {Kind::Sphere, {0, 0.5f, 0}, {0.5f, 0, 0}, {}, false});
    auto* body = ball->AddComponent<Rigidbody>();
    body->velocity = {0, 0, 30};  // well over half a radius per frame
    StepFrames(world, 60);
    // Sixty steps at speed 30 cover 30 units, well within the ground, which runs from z = -10 to
    // 110.
    EXPECT_NEAR(ball->GetTransform().Position().z, 30.0f, 1e-2f);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 1e-3f);
    // Gravity presses the ball down at each step, and the contact may take away only that vertical
    // part. Anything lost along z would add up over the 60 steps.
    EXPECT_NEAR(body->velocity.z, 30.0f, 1e-4f);
}

TEST(PhysicsBody, TriggersDoNotHoldBodiesUp) {
    World world;
    SceneObject* zone = MakeObject(world, "Zone", Trigger({0, 0, 0}));
    SceneObject* ball = MakeObject(world, "Ball", {Kind::Sphere, {0, 2, 0}, {0.25f, 0, 0}, {}, false});
    ball->AddComponent<Rigidbody>();
    StepFrames(world, 60);
    // The zone's underside is at -0.5. A ball held up by it would stay near 0.75, so a height
    // below -2 shows that it went right through.
    EXPECT_LT(ball->GetTransform().Position().y, -2.0f);
    // Passing through still counts as one contact: the zone hears the ball once, although it is
    // inside for several steps.
    EXPECT_EQ(ProbeOf(zone).entered, std::vector<std::string>{"Ball"});
}

}  // namespace
}  // namespace engine
