// A song of the player's own from a file in the test's folder, through `hop sim` as a player
// meets it: brought in, found in the menu's My songs list, played in a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/audio/sound_files.h"
#include "tests/scenarios/sim_fixture.h"
#include "tests/support/program.h"

namespace hop::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Follows a sound file of the player's own from being brought in to being played in a run. The
// fixture writes a short tagged tune at 128 beats a minute, and each test builds its own
// simulator, because the song may come from the options, an import command or the real program's
// command line. The number the song is given then names its menu entry, its disc, its clip and the
// stored choice, so tests read it from the answer and never assume it. PlaysOf counts clip starts
// in one audio answer, which covers the time since the previous one.
int PlaysOf(const json& audio, const std::string& source, const std::string& clip) {
    return static_cast<int>(std::count_if(audio["plays"].begin(), audio["plays"].end(), [&](const json& p) {
        return p["source"] == source && p["clip"] == clip;
    }));
}

// The song's file lies in songs and the simulator's own storage in data, both under one folder
// that goes with the test.
class MySongsScenario : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestDataFolder("hop_my_songs_scenario");
        fs::remove_all(dir);
        fs::create_directories(dir / "songs");
        song = dir / "songs" / "Road Trip.ogg";
        // The title and the file name both hold a blank, which the import has to keep whole. If
        // writing fails, the assertion keeps the test's body from running.
        ASSERT_TRUE(WriteSoundFile(song, kOgg, 44100, 2, TestTune(24, 44100, 2, 128), "Road Trip", "The Testers"));
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    fs::path song;
};

TEST_F(MySongsScenario, ASongGivenOnTheCommandLineIsPlayedFromTheMenuAndLoopsInTheRun) {
    Sim sim(app::SimOptions{.dataDir = dir / "data", .seed = 3, .songs = {song}});
    sim.Do("load 0");
    // The start-up scene gives way to the menu at frame 421, so 430 leaves a few frames for the
    // menu to settle.
    sim.Ask("step 430");  // the menu
    const json songs = sim.Ask("songs");
    ASSERT_EQ(songs["songs"].size(), 1u) << songs;
    EXPECT_EQ(songs["songs"][0]["title"], "Road Trip");
    EXPECT_EQ(songs["songs"][0]["artist"], "The Testers");
    const int number = songs["songs"][0]["number"];
    const std::string entry = "Canvas/MainMenuPanel/Lists/My songs/" + std::to_string(number);

    sim.Do("click Canvas/MainMenuPanel/Tabs/My songs");
    sim.Ask("step");
    EXPECT_EQ(sim.Ask("inspect Canvas/MainMenuPanel/Lists/My songs")["activeSelf"], true);
    EXPECT_EQ(sim.Ask("inspect " + entry)["activeInHierarchy"], true);
    EXPECT_EQ(sim.Ask("inspect Canvas/MainMenuPanel/MySongsHint")["activeSelf"], false);

    // Drops the plays so far, so the count after loading holds just the run's own start.
    sim.Ask("audio");
    sim.Do("click " + entry + "/LevelPlayButton");
    // The wait takes 180 of these frames.
    sim.Ask("step 200");  // the loading wait and the game scene's first frame
    EXPECT_EQ(sim.Ask("state")["scene"]["name"], "Game");
    EXPECT_EQ(sim.Ask("get lastSelectedSong")["value"], number);
    const std::string clip = "Songs/" + std::to_string(number);
    EXPECT_EQ(PlaysOf(sim.Ask("audio"), "GameManager", clip), 1);

    sim.Do("call GameManager GameManager PlayGame");
    sim.Do("autoplay on expert");
    sim.Ask("step 1600");  // 27 s: past the song's end, so it has started again
    const json state = sim.Ask("state");
    EXPECT_GT(state["score"].get<int>(), 0) << state;
    // The audio question before the run already took the first start, so the one play counted here
    // must be the repeat.
    EXPECT_EQ(PlaysOf(sim.Ask("audio"), "GameManager", clip), 1);  // the second time round
    // The best score of a song like this is kept under the song's hash, and the shared BESTSCORE
    // stays unset.
    const json best = sim.Ask("get hop.mySongBest." + songs["songs"][0]["hash"].get<std::string>());
    EXPECT_EQ(best["value"], state["bestScore"]) << best;
    EXPECT_EQ(sim.Ask("get BESTSCORE")["exists"], false);
}

// The same way into the run as above, but with beat set. The grid of the run must then be taken
// from the beats found in this file, not from a built-in song.
TEST_F(MySongsScenario, InBeatModeTheRunHopsOnTheBeatsTheSongsAnalysisFound) {
    Sim sim(app::SimOptions{.dataDir = dir / "data", .seed = 3, .beat = true, .songs = {song}});
    sim.Do("load 0");
    sim.Ask("step 430");
    const json songs = sim.Ask("songs");
    ASSERT_EQ(songs["songs"].size(), 1u) << songs;
    const json& mine = songs["songs"][0];
    // The checks that follow rest on this tempo, so a wrong one ends the test here.
    ASSERT_NEAR(mine["bpm"].get<double>(), 128, 1) << mine;
    const int number = mine["number"];

    sim.Do("click Canvas/MainMenuPanel/Tabs/My songs");
    sim.Ask("step");
    sim.Do("click Canvas/MainMenuPanel/Lists/My songs/" + std::to_string(number) + "/LevelPlayButton");
    sim.Ask("step 200");
    ASSERT_EQ(sim.Ask("state")["scene"]["name"], "Game");
    const json manager = sim.Ask("inspect GameManager")["components"]["GameManager"];
    EXPECT_EQ(manager["BeatMode"], true) << manager;
    EXPECT_EQ(manager["BeatsPerPass"], mine["beats"]) << "the grid is the song's own beats";

    sim.Do("call GameManager GameManager PlayGame");
    sim.Do("autoplay on expert");
    sim.Ask("step 600");
    const json player = sim.Ask("inspect Player")["components"]["PlayerController"];
    // At 128 beats a minute a beat lasts 60 / 128 = 0.469 s, and two make 0.9375 s. The tolerance
    // of 0.02 s is just over one frame.
    const double hop = player["HopEndTime"].get<double>() - player["HopStartTime"].get<double>();
    EXPECT_NEAR(hop, 2 * 60.0 / 128, 0.02) << player;  // two of its beats a hop at the start
    EXPECT_GT(sim.Ask("state")["score"].get<int>(), 0);
}

TEST_F(MySongsScenario, ASongBroughtInWhileTheMenuIsUpOpensItsListAndPlays) {
    Sim sim(app::SimOptions{.dataDir = dir / "data", .seed = 3});
    sim.Do("load 0");
    sim.Ask("step 430");
    sim.Do("click Canvas/MainMenuPanel/Tabs/My songs");
    sim.Ask("step");
    EXPECT_EQ(sim.Ask("inspect Canvas/MainMenuPanel/MySongsHint")["activeSelf"], true);
    // Leaves the My songs list, so that finding it open later can only be the work of the import.
    sim.Do("click Canvas/MainMenuPanel/Tabs/All");
    sim.Ask("step");
    sim.Ask("audio");

    sim.Do("import " + song.string());  // a name with a blank in it, taken whole
    // Leaves the import some frames to finish and the menu some to show it.
    sim.Ask("step 10");
    const json songs = sim.Ask("songs");
    ASSERT_EQ(songs["songs"].size(), 1u) << sim.Ask("log");
    const int number = songs["songs"][0]["number"];
    EXPECT_EQ(sim.Ask("inspect Canvas/MainMenuPanel/Lists/My songs")["activeSelf"], true);
    EXPECT_EQ(sim.Ask("inspect Canvas/MainMenuPanel/MySongsHint")["activeSelf"], false);
    // The import also starts a preview of the new song, just as a tap on its entry would.
    EXPECT_EQ(PlaysOf(sim.Ask("audio"), "MainMenu/SongPlayer", "Songs/" + std::to_string(number)), 1);
    EXPECT_EQ(sim.Ask("state")["toast"], "Added to My songs: Road Trip");
    EXPECT_EQ(sim.Ask("inspect Canvas/MainMenuPanel/Discs/" + std::to_string(number))["activeSelf"], true);

    // Brought in again: nothing added, and the player is told.
    sim.Do("import " + song.string());
    sim.Ask("step 10");
    EXPECT_EQ(sim.Ask("songs")["songs"].size(), 1u);
    EXPECT_EQ(sim.Ask("state")["toast"], "Road Trip is in My songs already");
}

TEST_F(MySongsScenario, TheCommandLineOptionOfHopSimImportsTheFile) {
    const fs::path script = dir / "songs.sim";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the program reads it.
    std::ofstream(script) << "load 0\nstep 5\nsongs\n";
    const ProgramResult run = RunProgram({HOP_BINARY, "sim", "--data-dir", (dir / "data").string(), "--song",
                                          song.string(), "--script", script.string()});
    // The exit status and output mean something only if the program started at all.
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\"title\":\"Road Trip\""), std::string::npos) << run.output;
    // Shows that the song list was written to the given data folder.
    EXPECT_TRUE(fs::exists(dir / "data" / "my_songs" / "songs.txt"));
}

}  // namespace
}  // namespace hop::testing
