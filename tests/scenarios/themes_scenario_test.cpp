// A song's look over a run and a replay, driven through the scenario runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/scenarios/sim_fixture.h"

namespace hop::testing {
namespace {

using nlohmann::json;

// A test gets a runner on an emptied folder of its own, so the chosen song comes from the test and
// not from settings left behind. The helpers ask the runner afresh on each call, so the same call
// can be compared before and after a step.
class SimThemes : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestDataFolder("hop_themes_scenario");
        std::filesystem::remove_all(dir);
        sim = std::make_unique<Sim>(app::SimOptions{dir, 11, false});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    json Component(const std::string& path, const char* cls) { return sim->Ask("inspect " + path)["components"][cls]; }
    json SetColour(int i) { return Component("BgChanger/Colors", "ColorsManager")["chooseColors"][i]; }
    json FirstTile() { return Component("FirstGround/Bounce/TileTop", "TilesColorChanger"); }
    // Turns a point in time into whole frames of 1/60 s; adding 0.5 rounds to the nearest. From
    // 1/60 s to 17.35 s that is 1040 frames. A time already passed steps nothing.
    void StepTo(double seconds) {
        const double now = sim->Ask("state")["time"];
        const int frames = static_cast<int>((seconds - now) * 60 + 0.5);
        if (frames > 0) sim->Ask("step " + std::to_string(frames));
    }

    std::filesystem::path dir;
    std::unique_ptr<Sim> sim;
};

TEST_F(SimThemes, ARunShowsTheSongsLookAndAReplayAfterTheThirdChangeStartsFromColourZero) {
    // Stored before the load, because the first frame already has to show this song's pictures.
    sim->Do("set lastSelectedSong int 13");
    sim->Do("load Game");
    sim->Ask("step");
    const json changer = Component("BgChanger", "BgChanger");
    EXPECT_EQ(changer["song"], 13);
    EXPECT_EQ(Component("Main Camera/Background1", "SpriteRenderer")["sprite"], "BG/13/bg1");
    EXPECT_EQ(Component("Main Camera/Background3", "SpriteRenderer")["sprite"], "BG/13/bg3");
    sim->Do("click Canvas/PlayBtn");
    sim->Do("autoplay on");

    StepTo(17.35);
    EXPECT_EQ(Component("BgChanger", "BgChanger")["imageNo"], 1);
    EXPECT_EQ(FirstTile()["color"], SetColour(1)) << "colour 1 reached by 17.3 s";
    StepTo(45.2);
    EXPECT_EQ(Component("BgChanger", "BgChanger")["imageNo"], 3);

    // The replay reloads the scene while the step is 3: the tiles set off towards colour 0.
    sim->Do("load Game");
    sim->Ask("step");
    EXPECT_EQ(Component("BgChanger", "BgChanger")["imageNo"], 3) << "kept until the start step";
    const json first = FirstTile();
    EXPECT_FALSE(first["setColorBool"]);
    EXPECT_EQ(first["targetColor"], SetColour(0));
    // The start step falls within these six frames and takes imageNo from 3 back to 0.
    sim->Ask("step 6");
    EXPECT_EQ(Component("BgChanger", "BgChanger")["imageNo"], 0);
    const json log = sim->Ask("log");
    for (const json& code : log["codes"]) {
        EXPECT_FALSE(code.get<std::string>().starts_with("theme.")) << log.dump();
    }
}

}  // namespace
}  // namespace hop::testing
