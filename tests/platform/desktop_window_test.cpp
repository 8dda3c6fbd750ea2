// The desktop game in a real X window (a virtual display): it opens, draws, plays and quits
// by itself, and what it drew is a decodable picture of the game.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/render/image_codec.h"
#include "tests/scenarios/sim_fixture.h"

extern char** environ;

namespace hop::testing {
namespace {

namespace fs = std::filesystem;

/// Runs the program with its arguments (no shell) and returns its exit status, or -1; its
/// standard error goes to `errorFile` when one is given.
int RunProgram(std::vector<std::string> args, const fs::path& errorFile = {}) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errorFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // Under the sanitizer build the child's exit would report what system libraries keep
    // (SDL's D-Bus connection, GL driver modules unloaded before the report can name them);
    // leaks of our own code are checked by the tests that run in this process.
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=detect_leaks=0";
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        if (entry.starts_with("ASAN_OPTIONS=")) asan = std::string(entry) + ":detect_leaks=0";
        else env.emplace_back(entry);
    }
    env.push_back(asan);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    const int status = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 720x1280x24", HOP_BINARY, "--scene", "Game",
                            "--autoplay", "--seed", "5", "--frames", "90", "--shot", shot.string(), "--data-dir",
                            dir.string()});
    ASSERT_EQ(status, 0);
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
    const fs::path dir = TestDataFolder("hop_nodisplay");
    fs::create_directories(dir);
    const fs::path err = dir / "err.txt";
    // env -u takes both display variables away from the child alone.
    const int status = RunProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", HOP_BINARY}, err);
    EXPECT_EQ(status, 1);
    const std::string text = ReadText(err);
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("hop sim"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hop::testing
