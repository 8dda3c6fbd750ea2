// Every scene of the game drawn as a player meets it, each saved as a picture in the build
// folder (screenshots/) so a person can look at them: none may be blank or miss an asset.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "engine/render/image_codec.h"
#include "tests/render/render_fixture.h"
#include "tests/scenarios/sim_fixture.h"

namespace hop::testing {
namespace {

namespace fs = std::filesystem;

// Beside the binaries of the build that runs the test: build/<preset>/screenshots.
fs::path ScreenshotFolder() { return fs::path(HOP_BINARY).parent_path() / "screenshots"; }

struct Stop {
    const char* file;
    const char* commands;  // run before the picture, one a line
};

// Each scene a player meets, entered straight away (every frame is drawn, so the road
// through the start-up wait would only cost time).
constexpr const char* kFall =
    "autoplay off\npointer down 500 480\nstep\npointer move 100 480\nstep\npointer up\n"
    "pointer down 500 480\nstep\npointer move 100 480\nstep\npointer up\nstep 90";
constexpr Stop kRoad[] = {
    {"0_startup.png", "load 0\nstep 100"},
    {"1_menu.png", "load 1\nstep 90"},
    {"1_menu_settings.png", "click Canvas/MainMenuPanel/SettingsBtn\nstep 30"},
    // The back key opens the quit panel, and the interstitial over it; it closes on the back key.
    {"1_menu_ad_card.png", "click Canvas/SettingsPanel/Card/BackBtn\nstep 10\nkey back\nstep 30"},
    {"1_menu_ad_card_closable.png", "step 120"},
    {"1_menu_ad_card_closed.png", "key back\nstep 5"},
    {"2_game_start.png", "load Game\nstep 30"},
    {"2_game_play.png", "click Canvas/PlayBtn\nautoplay on\nstep 240"},
    {"2_game_play_later.png", "step 300"},
    {"2_game_revive.png", kFall},
    {"2_game_over.png", "click Canvas/Revive/SkipBtn\nstep 40"},
    {"3_character.png", "load Character\nstep 30"},
    // Windows of other shapes: the portrait game in the middle, bars beside it.
    {"4_landscape_menu.png", "window 960 540\nload 1\nstep 30"},
    {"4_landscape_game.png", "load Game\nstep 30\nclick Canvas/PlayBtn\nstep 120"},
    {"4_tiny_game.png", "window 180 240\nstep 30"},
};

TEST(SceneWalk, EverySceneDrawsAPictureWithEveryAsset) {
    const fs::path data = TestDataFolder("hop_walk");
    fs::remove_all(data);
    Sim sim(app::SimOptions{data, 7, false, true});
    if (!sim.Runner().StartupError().empty()) GTEST_SKIP() << sim.Runner().StartupError();
    KeepGlDriverLoaded();
    fs::create_directories(ScreenshotFolder());
    for (const Stop& stop : kRoad) {
        std::string commands = stop.commands;
        for (std::size_t at = 0; at < commands.size();) {
            const std::size_t end = std::min(commands.find('\n', at), commands.size());
            const std::string line = commands.substr(at, end - at);
            if (line.starts_with("step")) sim.Ask(line);
            else sim.Do(line);
            at = end + 1;
        }
        const fs::path file = ScreenshotFolder() / stop.file;
        const nlohmann::json shot = sim.Ask("shot " + file.string());
        ASSERT_FALSE(shot.contains("error")) << stop.file << ": " << shot.dump();
        const std::string bytes = [&] {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }();
        const auto picture =
            engine::DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(picture) << file;
        EXPECT_GT(DistinctColours(*picture), 300u) << stop.file << " looks blank";
        EXPECT_GT(shot["drawCalls"].get<int>(), 0) << stop.file;
    }
    for (const std::string& line : sim.Runner().GetWorld().Log().Take()) {
        EXPECT_EQ(line.find("Renderer: missing"), std::string::npos) << line;
    }
    fs::remove_all(data);
}

}  // namespace
}  // namespace hop::testing
