#pragma once
#include "engine/core/component.h"

namespace engine {

/// A burst of particles (the coin burst, the colour splash, the ball's explosion). Headless
/// it keeps time only; the renderer draws the live particles from the same state.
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

    void Inspect(FieldWriter& w) const override;

private:
    double playedAt_ = -1;
    std::uint32_t seed_ = 0;
};

}  // namespace engine
