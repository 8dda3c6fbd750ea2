/*
 * Simulates a burst without storing any particles. Play records a start time and draws a seed;
 * from then on each particle's position, size and colour are a pure function of the seed, its
 * index and the age. Asking twice at the same moment therefore gives the same answer while the
 * settings and transform stay put.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;

/// A float in [0, 1) from a particle's seed, index and channel: the same every frame.
float Hash01(std::uint32_t seed, std::uint32_t index, std::uint32_t channel) {
    std::uint32_t h = seed ^ (index * 0x9E3779B9u) ^ (channel * 0x85EBCA6Bu);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is
    // 16777215/16777216 and never rounds up to 1.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void ParticleSystem::Play() {
    playedAt_ = GetWorld().Time().time;
    seed_ = GetWorld().Rng().NextU32();
}

void ParticleSystem::Stop() { playedAt_ = -1; }

bool ParticleSystem::IsPlaying() const {
    // With the defaults this stays true for 1 + 1 = 2 seconds, although no particle outlives
    // startLifetime, so a playing system may append nothing.
    return playedAt_ >= 0 && Object().ActiveInHierarchy() && Age() < main.duration + main.startLifetime;
}

float ParticleSystem::Age() const {
    return playedAt_ < 0 ? 0.0f : static_cast<float>(GetWorld().Time().time - playedAt_);
}

void ParticleSystem::AppendLiveParticles(std::vector<Particle>& out) const {
    if (!IsPlaying()) return;
    const Vec3 gravity{0, -kGravity, 0};
    const float cone = std::cos(55.0f * kDegToRad);
    const float age = Age();
    const Transform& t = GetTransform();
    const Vec3 origin = t.Position();
    const Quat rotation = t.Rotation();
    for (int n = 0; n < burstCount; ++n) {
        const auto i = static_cast<std::uint32_t>(n);
        // A burst at play time: each particle's lifetime, direction and speed from the seed.
        const float life = main.startLifetime * Mix(0.7f, 1.0f, Hash01(seed_, i, 4));
        // Passing this test means life is above age, which keeps the division by life below away
        // from zero.
        if (!(age < life)) continue;
        // Mixing the cosine rather than the angle spreads directions evenly over the cone's cap
        // instead of crowding them at its axis. Each property hashes its own channel, so the
        // values vary independently.
        const float cosTheta = Mix(1.0f, cone, Hash01(seed_, i, 0));
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = Hash01(seed_, i, 1) * 2 * kPi;
        const Vec3 dir = rotation * Vec3{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        const float speed = main.startSpeed * Mix(0.45f, 1.0f, Hash01(seed_, i, 2));
        // The direction turns with the object, but gravity is added afterwards and keeps pulling
        // down the world's y axis.
        const Vec3 pos = origin + dir * (speed * age) + gravity * (0.5f * main.gravityModifier * age * age);
        const float f = age / life;
        const float size = main.startSize * Mix(0.7f, 1.3f, Hash01(seed_, i, 3)) * (1 - 0.6f * f);
        // Full strength for most of its life, then fading out over the last 40 %.
        const float fade = f < 0.6f ? 1.0f : std::max(0.0f, 1 - (f - 0.6f) / 0.4f);
        const Color c = main.startColor;
        out.push_back({pos, size, {c.r, c.g, c.b, c.a * fade}});
    }
}

void ParticleSystem::OnEnable() { GetWorld().Renderables().Add(*this); }
void ParticleSystem::OnDisable() { GetWorld().Renderables().Remove(*this); }

void ParticleSystem::Inspect(FieldWriter& w) const {
    w.Field("startLifetime", main.startLifetime);
    w.Field("duration", main.duration);
    w.Field("isPlaying", IsPlaying());
}

}  // namespace engine
