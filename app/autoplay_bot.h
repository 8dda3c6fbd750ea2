#pragma once
#include <array>
#include <cstdint>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace hop::app {

/// Plays the game as a person would, through the primary pointer only: it reads where the
/// next tile is (and how it slides) and drags so that the ball comes down on its centre
/// point, or on a coin's spot now and then. It reacts a few frames late and aims a little
/// off, so it misses sometimes, as people do.
class AutoplayBot {
public:
    struct Skill {
        int reactionFrames = 5;      ///< how late it sees where a tile is
        float aimError = 0.12f;      ///< spread of where it aims, world units
        float maxBallStep = 0.22f;   ///< most it moves the ball in one frame
        float coinGreed = 0.35f;     ///< chance it goes for a coin instead of the centre
    };

    explicit AutoplayBot(std::uint64_t seed = 1) : random_(seed) {}
    AutoplayBot(std::uint64_t seed, Skill skill) : random_(seed), skill_(skill) {}

    /// Looks at the world and queues this frame's pointer input; call before each Step.
    void BeforeStep(engine::World& world);
    /// Lets go of the pointer (when turned off mid-drag).
    void Release(engine::World& world);

    int Presses() const { return presses_; }

private:
    struct Target {
        const void* tile = nullptr;
        const void* run = nullptr;  // the game manager the tile belonged to
        float aimOffset = 0;  // from the tile's centre, chosen once per tile
    };
    bool PickTarget(engine::World& world, float ballZ);
    float ScreenXFor(engine::World& world, float worldX) const;

    engine::Random random_;
    Skill skill_;
    Target target_;
    std::array<float, 32> seenX_{};  // the target's x over the last frames
    int seenCount_ = 0;
    bool held_ = false;
    float pointerWorldX_ = 0;
    int presses_ = 0;
};

}  // namespace hop::app
