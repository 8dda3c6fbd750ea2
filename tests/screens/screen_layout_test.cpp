// Every screen a player meets, reached through taps, looked at in every shape the game's
// frame takes: nothing overlaps, no words run out of their box, nothing is cut or lies
// under the banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/screen_frame.h"
#include "tests/scenarios/sim_fixture.h"
#include "tests/ui/screen_audit.h"

namespace hop::testing {
namespace {

// The frames the game gets from windows of every kind: a phone at 9:16, 9:19.5 and 9:21,
// and a landscape window, a tiny one and a huge high-density one (each fitted to portrait).
struct Window {
    const char* name;
    int width, height;
};
constexpr Window kWindows[] = {
    {"540x960", 540, 960},       {"1080x2340", 1080, 2340}, {"720x1680", 720, 1680},
    {"landscape 960x540", 960, 540}, {"tiny 90x160", 90, 160}, {"huge 3840x2160 HiDPI", 3840, 2160},
};

struct Stop {
    const char* screen;
    std::vector<const char*> commands;  // from the screen before, as a player gets there
};

/// Drags the ball off the track, as a player who overshoots would, and waits for the
/// revive screen.
void FallAndWaitForRevive(Sim& sim) {
    sim.DragOffTrack();
    for (int i = 0; i < 90 && sim.Ask("state")["gameState"] != "Revive"; ++i) sim.Ask("step");
    sim.Ask("step 40");
}

/// Taps the ad card's close button where it shows, as a player would.
void TapAdClose(Sim& sim) {
    const nlohmann::json rect =
        sim.Ask("inspect AdsManager/AdCard/Shade/Panel/Close")["components"]["RectTransform"]["screenRect"];
    const float x = rect["x"].get<float>() + rect["width"].get<float>() / 2;
    const float y = rect["y"].get<float>() + rect["height"].get<float>() / 2;
    sim.Do("pointer down " + std::to_string(x) + " " + std::to_string(y));
    sim.Ask("step 3");
    sim.Do("pointer up");
    sim.Ask("step");
}

void Play(Sim& sim, const std::vector<const char*>& commands) {
    for (const char* line : commands) {
        const std::string command = line;
        if (command.starts_with("step") || command.starts_with("ad state")) {
            sim.Ask(command);
        } else if (command == "fall") {
            FallAndWaitForRevive(sim);
        } else if (command == "tap the ad's close button") {
            TapAdClose(sim);
        } else {
            sim.Do(command);
        }
    }
}

/// Each fault once, with the windows it shows in and where it was in the first of them.
void AuditInEveryWindow(Sim& sim, const char* screen) {
    struct Seen {
        std::string what, windows, where;
    };
    std::vector<Seen> seen;
    engine::World& world = sim.Runner().GetWorld();
    const engine::ScreenSize before = world.Screen();
    for (const Window& window : kWindows) {
        const engine::PixelRect frame = engine::FitPortraitFrame(window.width, window.height);
        world.Screen().width = frame.width;
        world.Screen().height = frame.height;
        for (const Fault& fault : AuditScreen(world)) {
            auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.what == fault.what; });
            if (it == seen.end()) {
                seen.push_back({fault.what, window.name, fault.where + " in " + window.name});
            } else if (it->windows.find(window.name) == std::string::npos) {
                it->windows += std::string(", ") + window.name;
            }
        }
    }
    world.Screen() = before;
    for (const Seen& s : seen) ADD_FAILURE() << screen << ": " << s.what << " (" << s.where << "; seen in " << s.windows << ")";
}

TEST(ScreenLayout, EveryScreenFitsEveryWindowShape) {
    const std::filesystem::path dir = TestDataFolder("hop_layout");
    std::filesystem::remove_all(dir);
    Sim sim(app::SimOptions{dir, 11, false});
    const Stop road[] = {
        {"start-up", {"load 0", "step 60"}},
        {"menu", {"load 1", "step 90"}},
        {"menu settings", {"click Canvas/MainMenuPanel/SettingsBtn", "step 30"}},
        {"privacy", {"click Canvas/SettingsPanel/Card/PrivacyBtn", "step 30"}},
        {"menu again", {"click Canvas/PrivacyPanel/Card/BackBtn", "step 5", "click Canvas/SettingsPanel/Card/BackBtn", "step 30"}},
        {"quit panel's ad", {"key back", "step 20"}},
        {"quit panel", {"step 150", "tap the ad's close button", "step 5"}},
        {"loading", {"click Canvas/QuitPanel/Card/NoBtn", "step 5", "click Canvas/MainMenuPanel/PlayBtn", "step 20"}},
        {"run start", {"load Game", "step 30"}},
        {"run settings", {"click Canvas/SettingBtn", "step 30"}},
        {"run services", {"click Canvas/SettingsGroup/BackBtn", "step 30"}},
        {"playing", {"click Canvas/PlayBtn", "step 90"}},
        {"revive", {"fall"}},
        {"rewarded video", {"click Canvas/Revive/WatchVideoBtn", "step 30"}},
        {"revive after the video", {"tap the ad's close button", "step 5"}},
        {"game over", {"click Canvas/Revive/SkipBtn", "step 40"}},
        {"daily reward", {"click Canvas/GameOver/DailyRewardBtn", "step 60"}},
        {"characters", {"load Character", "step 30"}},
    };
    for (const Stop& stop : road) {
        SCOPED_TRACE(stop.screen);
        Play(sim, stop.commands);
        AuditInEveryWindow(sim, stop.screen);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hop::testing
