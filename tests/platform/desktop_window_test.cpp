// The desktop game in a real X window (a virtual display): it opens, draws, plays and quits
// by itself, and what it drew is a decodable picture of the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/image_codec.h"
#include "tests/audio/sound_files.h"
#include "tests/scenarios/sim_fixture.h"
#include "tests/support/program.h"

namespace hop::testing {
namespace {

namespace fs = std::filesystem;

/// The game, started directly. Under the sanitizer build its exit would report what system
/// libraries keep (SDL's D-Bus connection, GL driver modules unloaded before the report can
/// name them); leaks of our own code are checked by the tests that run in this process.
ProgramResult RunGame(std::vector<std::string> args) {
    std::string asan = "ASAN_OPTIONS=detect_leaks=0";
    if (const char* mine = std::getenv("ASAN_OPTIONS")) asan = std::string("ASAN_OPTIONS=") + mine + ":detect_leaks=0";
    return RunProgram(std::move(args), {asan});
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Installed(const char* program) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        if (access((std::string(dir) + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

TEST(DesktopWindow, OpensOnADisplayPlaysAndQuitsAfterItsFrames) {
    if (!Installed("xvfb-run")) GTEST_SKIP() << "xvfb-run (Debian package xvfb) is not installed";
    const fs::path dir = TestDataFolder("hop_window");
    fs::remove_all(dir);
    const fs::path shot = dir / "last.png";
    const ProgramResult run = RunGame({"xvfb-run", "-a", "-s", "-screen 0 720x1280x24", HOP_BINARY, "--scene", "Game",
                            "--autoplay", "--seed", "5", "--frames", "90", "--shot", shot.string(), "--data-dir",
                            dir.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string bytes = ReadText(shot);
    const auto decoded = engine::DecodeImage(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(decoded) << shot;
    const engine::Texture& picture = *decoded;
    EXPECT_EQ(picture.width, 540);
    EXPECT_EQ(picture.height, 960);
    // The start screen over the track: a real picture, not a cleared frame.
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < picture.height; y += 7) {
        for (int x = 0; x < picture.width; x += 7) {
            const engine::Rgba8 p = picture.Pixel(x, y);
            const std::uint32_t key = (p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3);
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
    }
    EXPECT_GT(seen.size(), 100u);
    fs::remove_all(dir);
}

TEST(DesktopWindow, WithoutADisplaySaysSoInOneLine) {
    // env -u takes both display variables away from the child alone.
    const ProgramResult run = RunGame({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", HOP_BINARY});
    EXPECT_EQ(run.status, 1);
    const std::string& text = run.output;
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("hop sim"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

/// The lines of the game's state it printed, in order.
std::vector<nlohmann::json> States(const std::string& output) {
    std::vector<nlohmann::json> states;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("{\"scene\"")) states.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return states;
}

/// Plays `actions` (one replay line each) in a real window under a virtual display.
ProgramResult PlayInWindow(const fs::path& dir, const std::string& actions, long frames) {
    fs::create_directories(dir);
    const fs::path script = dir / "replay.txt";
    std::ofstream(script) << actions;
    return RunGame({"xvfb-run", "-a", "-s", "-screen 0 1280x1280x24", HOP_BINARY, "--scene", "1", "--seed", "3",
                    "--frames", std::to_string(frames), "--replay", script.string(), "--data-dir",
                    (dir / "data").string()});
}

TEST(DesktopWindow, AFileDroppedOnTheWindowJoinsMySongsAndIsThereAfterARestart) {
    if (!Installed("xvfb-run")) GTEST_SKIP() << "xvfb-run (Debian package xvfb) is not installed";
    const fs::path dir = TestDataFolder("hop_window_drop");
    fs::remove_all(dir);
    fs::create_directories(dir / "songs");
    const fs::path song = dir / "songs" / "Dropped Tune.wav";
    ASSERT_TRUE(WriteSoundFile(song, kWav16, 44100, 2, TestTune(22, 44100, 2), "Dropped Tune"));
    const fs::path noise = dir / "songs" / "noise.wav";
    WriteBytes(noise, "not a song", 3000);
    // The import runs on a worker while the frames go on; a second is far more than it takes.
    const ProgramResult run = PlayInWindow(dir, "5 drop " + noise.string() + "\n10 drop " + song.string() + "\n", 70);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("noise.wav does not decode"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"Dropped Tune\" added as song 1000"), std::string::npos) << run.output;
    const std::string list = ReadText(dir / "data" / "my_songs" / "songs.txt");
    EXPECT_NE(list.find("Dropped Tune"), std::string::npos) << list;
    // Started again, the menu lists it in My songs.
    const ProgramResult again = PlayInWindow(dir, "3 state\n", 5);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("My songs:"), std::string::npos) << again.output;  // nothing skipped, nothing missing
    fs::remove_all(dir);
}

TEST(DesktopWindow, ALandscapeWindowKeepsTheGamePortraitAndItsAdCardClosesUnderTheMouse) {
    if (!Installed("xvfb-run")) GTEST_SKIP() << "xvfb-run (Debian package xvfb) is not installed";
    const fs::path dir = TestDataFolder("hop_window_landscape");
    fs::remove_all(dir);
    // A 960x540 window holds a 304x540 frame from x 328; the quit panel's Yes lies at
    // (424, 312) of the window, under the interstitial while it shows.
    const ProgramResult run = PlayInWindow(dir,
                                           "1 size 960 540\n"
                                           "90 state\n"
                                           "90 shot " + (dir / "menu.png").string() + "\n"
                                           "100 key back\n"    // the quit panel, with its interstitial
                                           "110 state\n"
                                           "120 tap 424 312\n" // during the countdown: nothing
                                           "130 state\n"
                                           "270 tap 424 312\n" // "Tap to close"
                                           "280 state\n"
                                           "290 tap 424 312\n" // now Yes itself: the game quits
                                           "400 state\n",
                                           600);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<nlohmann::json> states = States(run.output);
    ASSERT_EQ(states.size(), 4u) << "the game should have quit before frame 400:\n" << run.output;
    EXPECT_EQ(states[0]["adOnScreen"], false);
    EXPECT_EQ(states[1]["adOnScreen"], true);
    EXPECT_EQ(states[2]["adOnScreen"], true) << "a tap during the countdown closed the card";
    EXPECT_EQ(states[2]["quitRequested"], false) << "the tap went through the card to Yes";
    EXPECT_EQ(states[3]["adOnScreen"], false) << "the tap on the closable card did not close it";
    EXPECT_EQ(states[3]["quitRequested"], false) << "the closing tap went through to Yes";

    const std::string bytes = ReadText(dir / "menu.png");
    const auto picture = engine::DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 304) << "the game's frame, without the bars";
    EXPECT_EQ(picture->height, 540);
    fs::remove_all(dir);
}

TEST(DesktopWindow, TheCloseButtonSaysPressAgainAndASecondPressQuits) {
    if (!Installed("xvfb-run")) GTEST_SKIP() << "xvfb-run (Debian package xvfb) is not installed";
    const fs::path dir = TestDataFolder("hop_window_close");
    fs::remove_all(dir);
    const ProgramResult run = PlayInWindow(dir,
                                           "60 close\n"
                                           "61 state\n"
                                           "80 close\n"
                                           "300 state\n",
                                           400);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<nlohmann::json> states = States(run.output);
    ASSERT_EQ(states.size(), 1u) << "the second press should have quit:\n" << run.output;
    EXPECT_EQ(states[0]["toast"], "Press again to quit");
    fs::remove_all(dir);
}

TEST(DesktopWindow, TakesTheBotsLevelAsTheWordAfterAutoplay) {
    struct Case {
        std::vector<std::string> options;
        int status;  // 1: read, and stopped for want of a display; 2: refused
        const char* says;
    };
    const Case cases[] = {
        {{"--autoplay"}, 1, "no display"},
        {{"--autoplay", "human", "--seed", "5"}, 1, "no display"},
        {{"--autoplay", "expert"}, 1, "no display"},
        {{"--autoplay", "--scene", "Game"}, 1, "no display"},
        {{"--autoplay", "wizard"}, 2, "--autoplay plays as human or expert, not wizard"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", HOP_BINARY};
        std::string line = "hop";
        for (const std::string& option : c.options) {
            args.push_back(option);
            line += " " + option;
        }
        const ProgramResult run = RunGame(args);
        EXPECT_EQ(run.status, c.status) << line << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << line << ": " << run.output;
    }
}

}  // namespace
}  // namespace hop::testing
