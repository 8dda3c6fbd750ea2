#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {

/// One live particle as it is drawn: a round spot facing the camera.
struct Particle {
    Vec3 position;
    float size = 0;  ///< across, in world units
    Color color;
};

/// A burst of particles (the coin burst, the colour splash, the ball's explosion). Headless
/// it keeps time only; every particle's path, size and colour follow from the seed and the
/// age, so the particles of a moment are worked out when they are asked for.
class ParticleSystem final : public Component {
    HOP_COMPONENT(ParticleSystem)
public:
    struct MainModule {
        float duration = 1;
        float startLifetime = 1;  ///< seconds a particle lives; the game waits this long
        float startSpeed = 4;
        float startSize = 0.2f;
        Color startColor = Color::White();
        float gravityModifier = 1;
    };
    MainModule main;
    int burstCount = 24;

    void Play();
    void Stop();
    bool IsPlaying() const;
    /// Seconds since the last Play.
    float Age() const;
    std::uint32_t Seed() const { return seed_; }

    /// Appends the particles alive at the system's age, thrown out from where it stands now
    /// in a wide cone about its forward axis; nothing while it is not playing.
    void AppendLiveParticles(std::vector<Particle>& out) const;

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    double playedAt_ = -1;
    std::uint32_t seed_ = 0;
};

}  // namespace engine
