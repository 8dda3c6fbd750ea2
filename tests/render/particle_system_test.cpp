// A burst's particles worked out from its seed and age, as the renderer uploads them. No GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"

namespace {

using engine::Particle;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kGravity = 9.81f;

class ParticleBurst : public ::testing::Test {
protected:
    void SetUp() override {
        o = world.CreateObject("Burst");
        o->GetTransform().SetPosition(origin);
        system = o->AddComponent<engine::ParticleSystem>();
        system->main.startLifetime = 1;
        system->main.startSpeed = 4;
        system->main.startSize = 0.2f;
        system->main.startColor = {1, 0.5f, 0.25f, 0.8f};
        system->burstCount = 40;
    }
    /// The particles `seconds` after Play.
    std::vector<Particle> After(float seconds) {
        system->Play();
        world.Step(seconds);
        return Live();
    }
    std::vector<Particle> Live() const {
        std::vector<Particle> out;
        system->AppendLiveParticles(out);
        return out;
    }

    const Vec3 origin{2, 1, 5};
    engine::World world;
    engine::SceneObject* o = nullptr;
    engine::ParticleSystem* system = nullptr;
};

TEST_F(ParticleBurst, NothingIsAliveBeforePlayOrAfterTheLongestLife) {
    world.Step(kFrame);
    EXPECT_TRUE(Live().empty()) << "not played";
    EXPECT_EQ(After(kFrame).size(), 40u);
    // Lifetimes spread over 70 % to 100 % of the start lifetime: some go before the end.
    world.Step(0.8f);
    const std::size_t late = Live().size();
    EXPECT_GT(late, 0u);
    EXPECT_LT(late, 40u);
    world.Step(0.25f);
    EXPECT_TRUE(Live().empty()) << "every life is over";
    system->Play();
    world.Step(kFrame);
    system->Stop();
    EXPECT_TRUE(Live().empty()) << "stopped";
    system->Play();
    o->SetActive(false);
    EXPECT_TRUE(Live().empty()) << "inactive";
}

TEST_F(ParticleBurst, AMomentIsTheSameWhenAskedAgainAndEachPlayThrowsAFreshBurst) {
    const std::vector<Particle> a = After(0.2f);
    const std::vector<Particle> b = Live();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(a[i].color, b[i].color);
    }
    const std::vector<Particle> replay = After(0.2f);
    ASSERT_EQ(replay.size(), a.size());
    int moved = 0;
    for (std::size_t i = 0; i < a.size(); ++i) moved += (replay[i].position - a[i].position).Length() > 1e-3f;
    EXPECT_GT(moved, 30) << "a new seed sends the particles elsewhere";
}

// Without gravity each particle flies straight out of the system's position, in a cone of
// 55 degrees about its forward axis, at 45 % to 100 % of the start speed; gravity then pulls
// every one down by the same amount; its facing turns the cone.
TEST_F(ParticleBurst, ParticlesFlyOutInAConeAboutTheForwardAxisAndFall) {
    struct Case {
        const char* what;
        Vec3 turn;  // degrees
        Vec3 forward;
        float gravityModifier;
    } cases[] = {
        {"facing +z", {0, 0, 0}, {0, 0, 1}, 0},
        {"turned to face up", {-90, 0, 0}, {0, 1, 0}, 0},
        {"facing +z, falling", {0, 0, 0}, {0, 0, 1}, 1},
    };
    const float age = 0.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o->GetTransform().SetEulerAngles(c.turn);
        system->main.gravityModifier = c.gravityModifier;
        const std::vector<Particle> live = After(age);
        ASSERT_EQ(live.size(), 40u);
        const Vec3 fall{0, -0.5f * kGravity * c.gravityModifier * age * age, 0};
        float nearest = 1e9f, farthest = 0, widest = 0;  // widest: degrees off the axis
        for (const Particle& p : live) {
            const Vec3 flight = p.position - origin - fall;
            const float distance = flight.Length();
            nearest = std::min(nearest, distance);
            farthest = std::max(farthest, distance);
            const float cosAngle = std::clamp(engine::Dot(flight, c.forward) / distance, -1.0f, 1.0f);
            widest = std::max(widest, std::acos(cosAngle) / engine::kDegToRad);
        }
        EXPECT_GE(nearest, 0.45f * 4 * age - 1e-3f);
        EXPECT_LE(farthest, 4 * age + 1e-3f);
        EXPECT_LE(widest, 55.01f);
        EXPECT_GT(widest, 40.0f) << "the cone is wide";
    }
}

// A particle starts at 70 % to 130 % of the start size and shrinks by 60 % over its life;
// it keeps the start colour, at full alpha until 60 % of its life, then fades to nothing.
TEST_F(ParticleBurst, ParticlesShrinkAndFadeOverTheirLife) {
    const std::vector<Particle> young = After(0.01f);
    for (const Particle& p : young) {
        EXPECT_GE(p.size, 0.7f * 0.2f * (1 - 0.6f * 0.01f / 0.7f) - 1e-5f);
        EXPECT_LE(p.size, 1.3f * 0.2f + 1e-5f);
        EXPECT_EQ(p.color, (engine::Color{1, 0.5f, 0.25f, 0.8f})) << "full strength early on";
    }
    world.Step(0.68f);  // 0.69 s in: past 60 % of every life (at most 1 s), before the end of the shortest
    const std::vector<Particle> old = Live();
    ASSERT_EQ(old.size(), young.size());
    for (std::size_t i = 0; i < old.size(); ++i) {
        EXPECT_LT(old[i].size, young[i].size);
        EXPECT_GE(old[i].size, young[i].size * 0.4f - 1e-5f);
        EXPECT_LT(old[i].color.a, 0.8f);
        EXPECT_GT(old[i].color.a, 0.0f);
        EXPECT_EQ(old[i].color.r, 1.0f);
    }
}

}  // namespace
