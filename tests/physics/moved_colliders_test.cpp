#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

// The step looks only at colliders whose transform changed, and lets a sphere turned in
// place wait for a query: contacts must come out as if everything were looked at every frame.

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 120;

// Records the frames it met the ball in.
class EnterLog : public Component {
    HOP_COMPONENT(EnterLog)
public:
    const int* frame = nullptr;
    std::vector<int> frames;

protected:
    void OnTriggerEnter(Collider&) override { frames.push_back(*frame); }
};

// A still ball with a kinematic body, and a sphere two levels below a root: Root > Holder >
// Target. What moves, turns or changes is the case's.
struct Scene {
    World world;
    int frame = 0;
    SceneObject* ball = nullptr;
    SphereCollider* ballSphere = nullptr;
    SceneObject* root = nullptr;
    SceneObject* holder = nullptr;
    SceneObject* target = nullptr;
    SphereCollider* sphere = nullptr;
    SphereCollider* second = nullptr;  // another sphere on the target, off to one side

    Scene(Vec3 ballAt, Vec3 targetAt) {
        ball = world.CreateObject("Ball");
        ball->GetTransform().SetPosition(ballAt);
        ball->AddComponent<Rigidbody>()->isKinematic = true;
        ballSphere = ball->AddComponent<SphereCollider>();
        ballSphere->isTrigger = true;
        ballSphere->radius = 0.5f;
        root = world.CreateObject("Root");
        holder = world.CreateObject("Holder", root);
        target = world.CreateObject("Target", holder);
        target->GetTransform().SetPosition(targetAt);
        target->AddComponent<EnterLog>()->frame = &frame;
        sphere = target->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.3f;
        second = target->AddComponent<SphereCollider>();
        second->isTrigger = true;
        second->radius = 0.3f;
        second->center = {0, 50, 0};  // far above the ball unless a case brings it down
    }

    // Whether a live collider of the target overlaps the ball, from the shapes as they are.
    bool Touching() const {
        if (!target->ActiveInHierarchy()) return false;
        for (const SphereCollider* s : {sphere, second}) {
            if (!s->Enabled()) continue;
            const float reach = ballSphere->WorldRadius() + s->WorldRadius();
            if ((ballSphere->WorldCenter() - s->WorldCenter()).LengthSquared() <= reach * reach) return true;
        }
        return false;
    }
};

TEST(PhysicsMovedColliders, ContactsComeOutAsIfEverythingWereLookedAt) {
    struct Case {
        const char* name;
        Vec3 ballAt;
        Vec3 targetAt;
        std::function<void(Scene&)> setUp;
        std::function<void(Scene&, int frame)> change;  // before each step
        int enters;                                     // how many the frames must give
    };
    auto slideZ = [](SceneObject* o, float from, float speed) {
        return [=](Scene&, int f) { o->GetTransform().SetLocalPosition({0, 0, from + speed * static_cast<float>(f)}); };
    };
    const std::vector<Case> cases = {
        {"moved only by its parent", {0, 0, 0}, {0, 0, 0}, nullptr,
         [&](Scene& s, int f) { slideZ(s.holder, -6, 0.1f)(s, f); }, 1},
        {"moved only by its grandparent", {0, 0, 0}, {0, 0, 0}, nullptr,
         [&](Scene& s, int f) { slideZ(s.root, -6, 0.1f)(s, f); }, 1},
        {"moved sideways by its parent, through the ball and back", {0, 0, 20}, {0, 0, 20}, nullptr,
         [](Scene& s, int f) {
             s.holder->GetTransform().SetLocalPosition({std::sin(0.05f * static_cast<float>(f)) * 4, 0, 0});
         },
         2},
        {"comes in and stops, touching", {0, 0, 0}, {0, 0, 0}, nullptr,
         [](Scene& s, int f) {
             const float z = f < 50 ? -5 + 0.1f * static_cast<float>(f) : 0.0f;
             s.holder->GetTransform().SetLocalPosition({0, 0, z});
         },
         1},
        {"spinning in place while its parent brings it in", {0, 0, 0}, {0, 0, 0}, nullptr,
         [](Scene& s, int f) {
             s.holder->GetTransform().SetLocalPosition({0, 0, -6 + 0.1f * static_cast<float>(f)});
             s.target->GetTransform().Rotate(Vec3::Up(), 9);
         },
         1},
        {"spinning on a turned, moving tile", {0, 0.2f, 0}, {0, 0.3f, 0},
         [](Scene& s) { s.root->GetTransform().SetRotation(Quat::Euler(-11, 0, 0)); },
         [](Scene& s, int f) {
             s.root->GetTransform().SetPosition({0, 0, -6 + 0.1f * static_cast<float>(f)});
             s.target->GetTransform().Rotate(Vec3::Up(), 9);
         },
         1},
        // The holder is stretched along z: turning the target in place changes its radius,
        // so spinning alone brings it into the ball's cells and out again.
        {"spinning under a stretched parent", {0, 0, 3.45f}, {0, 0, 5.1f},
         [](Scene& s) {
             s.holder->GetTransform().SetLocalScale({1, 1, 4});
             s.target->GetTransform().SetPosition({0, 0, 5.1f});
         },
         [](Scene& s, int) { s.target->GetTransform().Rotate(Vec3::Up(), 6); }, 9},
        // Growing reaches into the ball's cell: the spin must not keep it filed where it was.
        {"spinning while its radius grows", {0, 0, 3.4f}, {0, 0, 5.4f},
         nullptr,
         [](Scene& s, int f) {
             s.target->GetTransform().Rotate(Vec3::Up(), 9);
             s.sphere->radius = 0.3f + 0.02f * static_cast<float>(f);
         },
         1},
        {"switched off while touching and on again", {0, 0, 0}, {0, 0, 0.5f}, nullptr,
         [](Scene& s, int f) {
             s.target->GetTransform().Rotate(Vec3::Up(), 9);
             s.sphere->SetEnabled(f % 40 < 20);
         },
         3},
        {"its object hidden and shown while its parent moves", {0, 0, 0}, {0, 0, 0}, nullptr,
         [](Scene& s, int f) {
             s.holder->GetTransform().SetLocalPosition({0, 0, -1 + 0.01f * static_cast<float>(f)});
             s.target->SetActive(f % 30 < 15);
         },
         3},
        // Two colliders on one transform: dropping either must leave the other watched.
        {"the first collider on its transform goes, then the other moves in", {0, 0, 0}, {0, 0, 0},
         [](Scene& s) {
             s.sphere->SetEnabled(false);
             s.second->center = {};
         },
         [&](Scene& s, int f) { slideZ(s.holder, -6, 0.1f)(s, f); }, 1},
        {"the last collider on its transform goes, then the other moves in", {0, 0, 0}, {0, 0, 0},
         [](Scene& s) { s.second->SetEnabled(false); }, [&](Scene& s, int f) { slideZ(s.holder, -6, 0.1f)(s, f); },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(c.ballAt, c.targetAt);
        if (c.setUp) c.setUp(s);
        std::vector<int> expected;
        bool touching = false;
        for (s.frame = 0; s.frame < kFrames; ++s.frame) {
            c.change(s, s.frame);
            s.world.Step(kDt);
            const bool now = s.Touching();
            if (now && !touching) expected.push_back(s.frame);
            touching = now;
        }
        EXPECT_EQ(static_cast<int>(expected.size()), c.enters) << "the case no longer tests what it says";
        EXPECT_EQ(s.target->GetComponent<EnterLog>()->frames, expected);
        EXPECT_EQ(s.world.Physics().OverlapCount(), touching ? 1u : 0u);
    }
}

}  // namespace
}  // namespace engine
