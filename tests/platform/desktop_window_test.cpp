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
#include <string>
#include <vector>

#include "engine/render/image_codec.h"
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
