// The game's pace against the display's: fixed steps whatever the refresh rate, the jitter
// or a stall, each display frame drawn once.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "app/sim_runner.h"
#include "engine/core/frame_driver.h"
#include "engine/core/world.h"
#include "engine/core/random.h"
#include "run/player_controller.h"

namespace {

/// Display frame times: a refresh rate, a jitter (a fraction of the period, either way)
/// and stalls (a frame that takes this long, every so many frames).
struct Display {
    const char* name;
    double hz;
    double jitter = 0;
    double stallSeconds = 0;
    int stallEvery = 0;
};

constexpr Display kDisplays[] = {
    {"50 Hz", 50},
    {"60 Hz", 60},
    {"75 Hz", 75},
    {"90 Hz", 90},
    {"120 Hz", 120},
    {"144 Hz", 144},
    {"60 Hz, jittered", 60, 0.3},
    {"144 Hz, jittered", 144, 0.4},
    {"60 Hz with stalls", 60, 0.1, 0.5, 97},
    {"90 Hz with long stalls", 90, 0.2, 3.0, 211},
};

/// The display's clock: the time of its next frame.
class DisplayClock {
public:
    explicit DisplayClock(const Display& d) : d_(d), random_(11) {}
    double Next() {
        ++frames_;
        double period = 1.0 / d_.hz * (1 + d_.jitter * (2 * random_.Value() - 1));
        if (d_.stallEvery > 0 && frames_ % d_.stallEvery == 0) period = d_.stallSeconds;
        now_ += period;
        return now_;
    }
    double Now() const { return now_; }
    bool Stalls() const { return d_.stallEvery > 0; }

private:
    const Display& d_;
    engine::Random random_;
    double now_ = 100;
    long frames_ = 0;
};

TEST(FrameDriver, EveryDisplayGetsSixtyStepsASecondAndEachFrameDrawnOnce) {
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(d.name);
        engine::World world;
        int draws = 0;
        world.onRender = [&](engine::World&) { ++draws; };
        engine::FrameDriver driver(world);
        DisplayClock clock(d);
        int frames = 0, most = 0;
        const double start = clock.Next();
        driver.Frame(start);
        ++frames;
        while (clock.Now() - start < 10) {
            most = std::max(most, driver.Frame(clock.Next()));
            ++frames;
        }
        EXPECT_EQ(draws, frames) << "one picture per display frame";
        EXPECT_LE(most, engine::FrameDriver::kMaxSteps);
        if (!clock.Stalls()) {
            // The game's clock keeps to the wall's, within a step.
            EXPECT_NEAR(static_cast<double>(world.Time().frameCount), 1 + 600.0, 1.5);
            EXPECT_NEAR(world.Time().time, 1.0 / 60 + 10, 1.5 / 60);
        } else {
            // A stall is not caught up on: the game goes on where it was.
            EXPECT_LT(world.Time().frameCount, 600);
        }
    }
}

TEST(FrameDriver, AClockThatStepsBackRunsNoStepAndStillDraws) {
    engine::World world;
    int draws = 0;
    world.onRender = [&](engine::World&) { ++draws; };
    engine::FrameDriver driver(world);
    EXPECT_EQ(driver.Frame(10), 1) << "the first frame steps once";
    EXPECT_EQ(driver.Frame(9), 0);
    EXPECT_EQ(driver.Frame(9 + 1.0 / 60), 1);
    EXPECT_EQ(driver.Frame(60), engine::FrameDriver::kMaxSteps) << "a stall runs a few steps, not fifty seconds";
    EXPECT_EQ(draws, 4);
}

/// The ball's place after ten seconds of play, the run steered the same way step by step
/// (the finger moves with the steps, as the bot's does), on the given display.
engine::Vec3 BallAfterTenSecondsOfPlay(const Display& d) {
    hop::app::SimRunner runner(hop::app::SimOptions{{}, 21, false});
    std::ostringstream sink;
    for (const char* line : {"load Game", "step", "call GameManager GameManager PlayGame"}) runner.Execute(line, sink);
    engine::World& world = runner.GetWorld();
    engine::FrameDriver driver(world);
    const std::int64_t first = world.Time().frameCount;
    bool seen = false;
    engine::Vec3 at;
    driver.beforeStep = [&](engine::World& w) {
        const std::int64_t step = w.Time().frameCount - first;
        if (step == 600) {
            // Ten seconds of play are behind: a display frame may go on with a step or two.
            at = hop::PlayerController::Instance->GetTransform().Position();
            seen = true;
        }
        const float x = 270 + 120 * std::sin(static_cast<float>(step) * 0.05f);
        if (step == 0) w.GetInput().QueuePointerDown(x, 700);
        else w.GetInput().QueuePointerMove(x, 700);
    };
    DisplayClock clock(d);
    while (!seen) driver.Frame(clock.Next());
    return at;
}

TEST(FrameDriver, TheBallIsWhereItIsAfterTenSecondsOfPlayAtEveryRate) {
    const engine::Vec3 reference = BallAfterTenSecondsOfPlay(kDisplays[1]);
    EXPECT_GT(reference.z, 10) << "the run went somewhere";
    for (const Display& d : kDisplays) {
        SCOPED_TRACE(d.name);
        const engine::Vec3 at = BallAfterTenSecondsOfPlay(d);
        EXPECT_FLOAT_EQ(at.x, reference.x);
        EXPECT_FLOAT_EQ(at.y, reference.y);
        EXPECT_FLOAT_EQ(at.z, reference.z);
    }
}

}  // namespace
