#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/beat_timing.h"
#include "content/song_catalogue.h"
#include "engine/audio/audio_source.h"
#include "run/beat_grid.h"
#include "run/beat_mode.h"
#include "tests/run/ball_fixture.h"
#include "tests/scenarios/sim_fixture.h"
#include "tests/support/program.h"

namespace hop::testing {
namespace {

// --- the grid ------------------------------------------------------------------------------

TEST(BeatGrid, SteadyTempoFromTheFirstSampleRepeatingWithThePass) {
    struct Case {
        double bpm, pass;
        long beat;
        double time;
    };
    const Case cases[] = {
        {120, 10, 0, 0},  {120, 10, 1, 0.5},  {120, 10, 19, 9.5}, {120, 10, 20, 10},
        {120, 10, 41, 20.5}, {100, 96, 160, 96},  // song 20: 40 bars of four beats
        {128, 8, 17, 7.96875}, {128, 8, 19, 8.46875},  // a pass of no whole number of beats: 18 a pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpm << " bpm, beat " << c.beat);
        const BeatGrid grid = BeatGrid::Of({c.bpm, {}}, c.pass);
        ASSERT_FALSE(grid.Empty());
        EXPECT_NEAR(grid.BeatTime(c.beat), c.time, 1e-9);
        EXPECT_EQ(grid.FirstBeatFrom(c.time), c.beat);
        EXPECT_EQ(grid.FirstBeatFrom(c.time - 1e-6), c.beat);
        EXPECT_EQ(grid.FirstBeatFrom(c.time + 1e-6), c.beat + 1);
    }
}

TEST(BeatGrid, ListKeepsRisingBeatsWithinThePassAndRepeatsThem) {
    const std::vector<double> found = {0.4, 0.9, 0.8, 1.5, -0.2, 2.6, 3.0, 3.7};  // one out of order, two outside
    const BeatGrid grid = BeatGrid::Of({120, found}, 3.0);  // the list, not the tempo
    ASSERT_EQ(grid.BeatsPerPass(), 4);
    struct Case {
        long beat;
        double time;
    };
    for (const Case& c : {Case{0, 0.4}, Case{1, 0.9}, Case{2, 1.5}, Case{3, 2.6}, Case{4, 3.4}, Case{7, 5.6}, Case{8, 6.4}}) {
        SCOPED_TRACE(c.beat);
        EXPECT_NEAR(grid.BeatTime(c.beat), c.time, 1e-9);
        EXPECT_EQ(grid.FirstBeatFrom(c.time - 0.01), c.beat);
    }
    EXPECT_EQ(grid.FirstBeatFrom(0), 0);
    EXPECT_EQ(grid.FirstBeatFrom(2.9), 4);  // past the pass's last beat: the next pass's first
}

TEST(BeatGrid, NothingToHopOnMakesAnEmptyGrid) {
    EXPECT_TRUE(BeatGrid::Of({0, {}}, 10).Empty());
    EXPECT_TRUE(BeatGrid::Of({120, {}}, 0).Empty());
    EXPECT_TRUE(BeatGrid::Of({}, 10).Empty());
    EXPECT_TRUE(BeatGrid::Of({120, {12, 15}}, 10).Empty());
}

TEST(SongClock, FollowsTheReportNeverGoingBackUnlessTheSongStartedAgain) {
    SongClock clock;
    struct Step {
        double reported, expected;
    };
    // Reports on, one a hair behind (held), a stall's leap (taken), the song from its start.
    for (const Step& s : {Step{0, 0}, Step{0.5, 0.5}, Step{0.499, 0.5}, Step{0.6, 0.6}, Step{0.9, 0.9}, Step{0.02, 0.02}}) {
        EXPECT_DOUBLE_EQ(clock.Follow(s.reported), s.expected) << s.reported;
    }
}

// --- how many beats a hop spans --------------------------------------------------------------

TEST(BeatsPerHop, TwoBeatsUntilTheBallsOwnHopIsShorterThanABeatThenOne) {
    struct Case {
        int bpm;
        int movingPoints;
        int beats;
    };
    // The ball's own hop: movingPoints + 1 frames at 60 a second.
    const Case cases[] = {
        {100, 40, 2}, {100, 36, 2}, {100, 34, 1},  // 0.6 s beats: 37 frames are longer, 35 shorter
        {128, 28, 2}, {128, 26, 1},                // 0.469 s: 29 frames longer, 27 shorter
        {152, 24, 2}, {152, 22, 1}, {152, 20, 1},  // 0.395 s: 25 frames longer, 23 shorter
    };
    PlayerController ball;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpm << " bpm, " << c.movingPoints << " points");
        ball.movingPoints = c.movingPoints;
        EXPECT_EQ(ball.BeatsPerHop(60.0 / c.bpm), c.beats);
    }
}

TEST(BeatsPerHop, EveryBuiltInSongStartsAtTwoBeatsAndEndsAtOne) {
    PlayerController ball;
    for (const content::SongInfo& song : content::Songs()) {
        SCOPED_TRACE(song.title);
        ball.movingPoints = ball.maxMovingPoints;
        EXPECT_EQ(ball.BeatsPerHop(60.0 / song.bpm), 2);
        ball.movingPoints = ball.minMovingPoint;
        EXPECT_EQ(ball.BeatsPerHop(60.0 / song.bpm), 1);
    }
}

// --- landings against the song's clock ---------------------------------------------------------

struct TimingCase {
    const char* label;
    int song;
    app::FramePattern frames;
    double deviceRate = 1;
    int missAfterLandings = 0;
};

class BeatLandings : public ::testing::TestWithParam<TimingCase> {};

// Every landing comes down on a beat of the song as its tempo puts them, on the sound
// device's clock, in the first frame at or after the beat; none is skipped.
TEST_P(BeatLandings, EveryLandingIsOnABeatOfTheSongInTheFrameThatCrossesIt) {
    const TimingCase& c = GetParam();
    app::BeatTimingOptions options;
    options.song = c.song;
    options.seconds = 20;
    options.frames = c.frames;
    options.deviceRate = c.deviceRate;
    options.missAfterLandings = c.missAfterLandings;
    const app::BeatTimingResult r = app::RunBeatTiming(options);
    const double beat = 60.0 / content::Songs()[static_cast<std::size_t>(c.song)].bpm;
    ASSERT_GE(r.landings.size(), static_cast<std::size_t>(20 / (2 * beat) * 0.7));
    // The frame driver steps at 1/60 s: a landing step can come a step after the frame.
    const double longestFrame = std::max(c.frames.seconds + c.frames.unevenBy, c.frames.stallSeconds) +
                                (c.frames.frameDriver ? 1.0 / 60 : 0);
    for (std::size_t i = 0; i < r.landings.size(); ++i) {
        const app::TimedLanding& l = r.landings[i];
        SCOPED_TRACE(::testing::Message() << "landing " << i << " at " << l.beatTime << " s");
        EXPECT_NEAR(l.LandedAt(), l.songBeat, 1e-4);
        EXPECT_GE(l.songAtLanding - l.beatTime, -1e-9);
        EXPECT_LE(l.songAtLanding - l.beatTime, longestFrame * c.deviceRate + 1e-6);
        if (i > 0) {
            const double gap = (l.beatTime - r.landings[i - 1].beatTime) / beat;
            EXPECT_NEAR(gap, std::round(gap), 1e-6) << "whole beats apart";
        }
    }
    if (c.missAfterLandings > 0) {
        EXPECT_GE(r.continues, 1) << r.deaths << " deaths, " << r.landings.size() << " landings";
        EXPECT_LE(r.deaths - r.continues, 1) << "a death at the end of the run waits for its continue";
    }
}

app::FramePattern Frames(double fps, bool driver = true) {
    app::FramePattern f;
    f.seconds = 1.0 / fps;
    f.frameDriver = driver;
    f.stallSeconds = 0;
    return f;
}

app::FramePattern Uneven() {
    app::FramePattern f = Frames(60);
    f.unevenBy = 0.008;
    return f;
}

app::FramePattern Stalls(double seconds, bool driver = true) {
    app::FramePattern f = Frames(60, driver);
    f.stallEvery = 2.5;
    f.stallSeconds = seconds;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    BeatMode, BeatLandings,
    ::testing::Values(TimingCase{"bpm100_fps60", 20, Frames(60)}, TimingCase{"bpm128_fps60", 1, Frames(60)},
                      TimingCase{"bpm152_fps60", 18, Frames(60)}, TimingCase{"bpm100_fps30", 20, Frames(30)},
                      TimingCase{"bpm152_fps30", 18, Frames(30)},
                      TimingCase{"bpm128_steps_of_30fps", 1, Frames(30, false)},
                      TimingCase{"bpm128_uneven", 1, Uneven()}, TimingCase{"bpm140_uneven", 2, Uneven()},
                      TimingCase{"bpm128_stalls_100ms", 1, Stalls(0.1)},
                      TimingCase{"bpm152_stalls_240ms", 18, Stalls(0.24)},
                      TimingCase{"bpm128_stalled_steps_100ms", 1, Stalls(0.1, false)},
                      TimingCase{"bpm128_device_fast", 1, Frames(60), 1.003},
                      TimingCase{"bpm128_device_slow", 1, Frames(60), 0.997},
                      TimingCase{"bpm100_continues", 20, Frames(60), 1, 4},
                      TimingCase{"bpm152_continues_at_30fps", 18, Frames(30), 1, 6}),
    [](const auto& p) { return std::string(p.param.label); });

// --- a run in beat mode and one off it --------------------------------------------------------

class BeatModeRun : public BallSceneTest {
protected:
    void PlaySong(int song, bool beat) {
        world.Settings().SetInt("lastSelectedSong", song);
        if (beat) world.Settings().SetInt(kBeatModeKey, 1);
        LoadAndPlay();
    }
    engine::AudioSource& Song() { return *Gm().Object().GetComponent<engine::AudioSource>(); }
};

TEST_F(BeatModeRun, OffTheSongIsARepeatedOneShotAndTheHopIsFrameLocked) {
    for (int stored : {-1, 0, 7}) {  // absent, off, and a value that is not "on"
        SCOPED_TRACE(stored);
        if (stored >= 0) world.Settings().SetInt(kBeatModeKey, stored);
        PlaySong(20, false);
        EXPECT_FALSE(Gm().BeatMode());
        const std::vector<engine::PlayRecord> plays = world.Audio().TakePlays();
        ASSERT_FALSE(plays.empty());
        EXPECT_TRUE(plays.front().oneShot);
        EXPECT_EQ(Ball().HopPoints().size(), static_cast<std::size_t>(kHopFrames));
        EXPECT_EQ(Ball().LandingBeat(), -1);
    }
}

TEST_F(BeatModeRun, OnTheSongLoopsOnTheSourceAndTheFirstHopComesDownOnAnEvenBeat) {
    PlaySong(20, true);  // 100 bpm: a beat every 0.6 s, two a hop
    ASSERT_TRUE(Gm().BeatMode());
    EXPECT_TRUE(Song().loop);
    EXPECT_TRUE(Song().IsPlaying());
    EXPECT_EQ(Gm().Beats().BeatsPerPass(), 160);
    EXPECT_EQ(Ball().LandingBeat(), 2);
    EXPECT_NEAR(Ball().HopEndTime(), 1.2, 1e-9);
    // Halfway through the hop on the song's clock, the ball is at the top of the arc.
    while (Gm().SongSeconds() < (Ball().HopStartTime() + Ball().HopEndTime()) / 2 - 1e-9) Step();
    EXPECT_NEAR(BallPos().y, 4, 0.15f);
}

// A paused song holds the ball where it is; resumed, the hop lands on its beat of the song.
TEST_F(BeatModeRun, APausedSongHoldsTheHopAndTheLandingStaysOnItsBeat) {
    PlaySong(20, true);
    Step(20);
    const double beat = Ball().HopEndTime();
    Song().Pause();
    const engine::Vec3 held = BallPos();
    Step(90);
    EXPECT_FLOAT_EQ(BallPos().z, held.z);
    Song().UnPause();
    const int score = Scores().Score();
    while (Scores().Score() == score) Step();
    EXPECT_DOUBLE_EQ(Ball().LastLandingBeatTime(), beat);
    EXPECT_LT(Ball().LastLandingClock() - beat, kFrame + 1e-6);
}

// --- the switch, the command line and `set` ---------------------------------------------------

TEST(BeatModeSwitch, TheSettingsPanelSwitchStoresItAndSaysSo) {
    Sim sim;
    sim.Do("load MainMenu");
    sim.Ask("step 5");
    const std::string button = "Canvas/SettingsPanel/Card/BeatModeBtn";
    const std::string label = button + "/Label";
    sim.Do("click Canvas/MainMenuPanel/SettingsBtn");
    sim.Ask("step 5");
    struct Case {
        int stored;
        const char* caption;
    };
    for (const Case& c : {Case{1, "Beat mode: On"}, Case{0, "Beat mode: Off"}, Case{1, "Beat mode: On"}}) {
        sim.Do("click " + button);
        sim.Ask("step 2");
        EXPECT_EQ(sim.Ask("get beatMode")["value"], c.stored);
        EXPECT_NE(sim.Ask("inspect " + label).dump().find(c.caption), std::string::npos) << c.caption;
    }
    // A menu made again shows what is stored.
    sim.Do("load MainMenu");
    sim.Ask("step 5");
    EXPECT_NE(sim.Ask("inspect " + label).dump().find("Beat mode: On"), std::string::npos);
}

TEST(BeatModeSwitch, SetAndTheCommandLineTurnItOnForTheNextRun) {
    struct Case {
        const char* label;
        bool flag;
        const char* set;
        bool on;
    };
    for (const Case& c : {Case{"--beat", true, nullptr, true}, Case{"set on", false, "set beatMode int 1", true},
                          Case{"--beat, then set off", true, "set beatMode int 0", false}}) {
        SCOPED_TRACE(c.label);
        app::SimOptions options;
        options.beat = c.flag;
        Sim sim(options);
        if (c.set) sim.Do(c.set);
        sim.Do("load Game");
        sim.Ask("step");
        EXPECT_EQ(sim.Ask("get beatMode")["value"], c.on ? 1 : 0);
        EXPECT_EQ(GameManager::Instance->BeatMode(), c.on);
    }
}

// The scenario runner's sound device runs the song's clock at its own rate, and the hops follow
// it, not the frames. Like a real device, it tells what it had played by the frame before.
TEST(BeatModeSwitch, TheSimsDeviceSetsTheSongsClock) {
    struct Case {
        const char* rate;
        double expected;
    };
    const double heard = 599.0 / 60;
    for (const Case& c : {Case{"1", heard}, Case{"1.01", heard * 1.01}, Case{"0.99", heard * 0.99}}) {
        SCOPED_TRACE(c.rate);
        app::SimOptions options;
        options.beat = true;
        Sim sim(options);
        sim.Do(std::string("device ") + c.rate);
        sim.Do("set lastSelectedSong int 1");  // 128 bpm
        sim.Do("load Game");
        sim.Ask("step");
        sim.Do("call GameManager GameManager PlayGame");
        sim.Ask("step 600");  // 10 s of frames
        EXPECT_NE(sim.Ask("inspect Player").dump().find("SongNow"), std::string::npos);
        EXPECT_NEAR(PlayerController::Instance->SongNow(), c.expected, 1e-4);
        EXPECT_NEAR(std::fmod(PlayerController::Instance->HopEndTime(), 60.0 / 128), 0, 1e-9);
    }
}

TEST(BeatModeSwitch, TheDesktopFlagIsStoredWhereTheSimReadsIt) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "xvfb-run (Debian package xvfb) is not installed";
    const std::filesystem::path dir = TestDataFolder("hop_beat_flag");
    std::filesystem::remove_all(dir);
    std::string asan = "ASAN_OPTIONS=detect_leaks=0";
    if (const char* mine = std::getenv("ASAN_OPTIONS")) asan = std::string("ASAN_OPTIONS=") + mine + ":detect_leaks=0";
    const ProgramResult window = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 720x1280x24", HOP_BINARY, "--beat",
                                             "--frames", "3", "--data-dir", dir.string()},
                                            {asan});
    ASSERT_EQ(window.status, 0) << window.output;
    const std::filesystem::path script = dir / "ask.sim";
    std::ofstream(script) << "get beatMode\n";
    const ProgramResult sim = RunProgram({HOP_BINARY, "sim", "--data-dir", dir.string(), "--script", script.string()}, {asan});
    ASSERT_EQ(sim.status, 0) << sim.output;
    EXPECT_NE(sim.output.find("\"value\":1"), std::string::npos) << sim.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hop::testing
