#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace hop {
class PathController;
class PlayerController;
}  // namespace hop

namespace hop::app {

/// How well the bot plays: `Human` reacts late and aims a little off; `Expert` reads where a
/// sliding tile will be when the ball comes down and steers clear of obstacles.
enum class BotLevel { Human, Expert };

/// "human" or "expert"; nothing for any other word.
std::optional<BotLevel> ParseBotLevel(std::string_view word);
const char* ToString(BotLevel level);

/// Plays the game as a person would, through the primary pointer only: it reads where the
/// next tile is (and how it slides) and drags so that the ball comes down on its centre
/// point. At the human level it goes for a coin's spot now and then, reacts a few frames
/// late and aims a little off, so it misses sometimes, as people do.
class AutoplayBot {
public:
    struct Skill {
        int reactionFrames = 5;      ///< how late it sees where a tile is
        float aimError = 0.12f;      ///< spread of where it aims, world units
        float maxBallStep = 0.22f;   ///< most it moves the ball in one frame
        float coinGreed = 0.35f;     ///< chance it goes for a coin instead of the centre
    };

    explicit AutoplayBot(std::uint64_t seed = 1, BotLevel level = BotLevel::Human)
        : random_(seed), level_(level) {}
    AutoplayBot(std::uint64_t seed, Skill skill) : random_(seed), skill_(skill) {}

    /// Looks at the world and queues this frame's pointer input; call before each Step.
    void BeforeStep(engine::World& world);
    /// Lets go of the pointer (when turned off mid-drag).
    void Release(engine::World& world);

    BotLevel Level() const { return level_; }
    int Presses() const { return presses_; }

    /// Where `tile` will stand when the ball's landing ray looks for it at the end of the hop
    /// under way: the tile's own slide run ahead to that frame, at `dt` a frame.
    static float LandingX(const PathController& tile, const PlayerController& ball, float dt);

private:
    struct Target {
        const void* tile = nullptr;
        const void* run = nullptr;  // the game manager the tile belonged to
        float aimOffset = 0;  // from the tile's centre, chosen once per tile
    };
    /// Where the finger may go: world x at the pointer's depth, clear of the screen's edges.
    struct GripArea {
        float left = 0, right = 0;
    };
    /// Ball x to keep out of at the end of some frame: an obstacle's box widened by the ball.
    struct Gap {
        float left, right;
    };

    void PlayHuman(engine::World& world, const PlayerController& ball);
    void PlayExpert(engine::World& world, const PlayerController& ball);
    bool PickTarget(engine::World& world, float ballZ);
    /// Where the ball should be at the end of the landing frame, within [from, to]; fills the
    /// gaps of that frame.
    std::optional<float> LandingSpot(const PlayerController& ball, const PathController& tile, float dt, float from,
                                     float to);
    /// The gaps at the end of the frame `ahead` frames from now (1: the coming one).
    void FindGaps(const PlayerController& ball, int ahead, float dt);
    bool Clear(float x) const;
    /// The x in [from, to] that is clear of every gap and nearest to `aim`.
    std::optional<float> ClearX(float from, float to, float aim) const;
    GripArea GripAreaOf(engine::World& world) const;
    void Press(engine::World& world, float pointerX);
    void MovePointer(engine::World& world, float pointerX);
    float ScreenXFor(engine::World& world, float worldX) const;

    engine::Random random_;
    Skill skill_;
    BotLevel level_ = BotLevel::Human;
    Target target_;
    std::array<float, 32> seenX_{};  // the target's x over the last frames
    int seenCount_ = 0;
    std::vector<Gap> gaps_;  // kept between frames: steady play allocates nothing
    bool held_ = false;
    float pointerWorldX_ = 0;
    int presses_ = 0;
};

}  // namespace hop::app
