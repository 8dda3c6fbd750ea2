/*
 * Text commands go in, a line of JSON or silence comes out, and the tests here check what comes
 * back. Sim::Ask is for commands that answer and Sim::Do for those that must stay silent, so
 * picking the wrong one fails a test by itself. Scripts of several lines go through the runner's
 * Run, whose return value is checked along with its output, and the last test starts the built
 * program as a process of its own. Commands act on what earlier ones left behind, so their order
 * matters: a setting is written before the load that reads it, and a step follows a load before
 * the scene is examined.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/audio/audio_system.h"
#include "tests/scenarios/sim_fixture.h"

namespace hop::testing {
namespace {

using nlohmann::json;

// Ten tiles are seeded ahead of FirstGround, 5 apart, and they are measured from FirstGround's own
// z, so moving the start of the track does not break the test. The game must still be in Prepare
// after the first step and turn to Playing after the call to PlayGame.
TEST(SimStartup, SeedsTheTrackAndWaitsInPrepare) {
    Sim sim;
    EXPECT_EQ(sim.Ask("state")["scene"], nullptr);  // nothing is loaded before the first load
    sim.Do("load Game");
    json step = sim.Ask("step");
    EXPECT_EQ(step["frame"], 1);
    EXPECT_FLOAT_EQ(step["time"].get<float>(), 1.0f / 60);
    json state = sim.Ask("state");
    EXPECT_EQ(state["scene"], (json{{"index", 2}, {"name", "Game"}}));
    EXPECT_EQ(state["gameState"], "Prepare");
    EXPECT_EQ(state["score"], 0);
    EXPECT_EQ(state["isRevived"], false);
    EXPECT_EQ(state["isRestart"], false);
    EXPECT_EQ(state["playerState"], "Prepare");

    // FirstGround carries a PathController too, so the total is 1 + 10 seeded tiles.
    EXPECT_EQ(sim.Ask("count PathController"), (json{{"class", "PathController"}, {"total", 11}, {"active", 11}}));
    json paths = sim.Ask("list PathController")["paths"];
    ASSERT_EQ(paths.size(), 11u);
    const float z0 = sim.Ask("inspect FirstGround")["position"][2];
    std::vector<float> zs;
    for (const json& path : paths) {
        // Its distance to itself is 0 and would shift the expected row 5, 10, ... 50 by one place.
        if (path == "FirstGround") continue;
        json tile = sim.Ask("inspect " + path.get<std::string>());
        EXPECT_FLOAT_EQ(tile["position"][0].get<float>(), 1.5f);
        EXPECT_TRUE(tile["activeInHierarchy"].get<bool>());
        zs.push_back(tile["position"][2].get<float>() - z0);
    }
    // The test does not rely on the list coming in track order. Once sorted, entry i must be 5 *
    // (i + 1), so the last one, i = 9, is 50.
    std::sort(zs.begin(), zs.end());
    for (std::size_t i = 0; i < zs.size(); ++i) EXPECT_FLOAT_EQ(zs[i], 5.0f * static_cast<float>(i + 1));

    json gm = sim.Ask("inspect GameManager")["components"]["GameManager"];
    EXPECT_EQ(gm["gameState"], "Prepare");
    EXPECT_EQ(gm["firstGround"], "FirstGround");
    // The mark stands level with the last seeded tile, 10 * 5 = 50 past FirstGround; the next test
    // shows CreatePath moving it on by 5 a call.
    EXPECT_FLOAT_EQ(gm["currentZPos"].get<float>(), z0 + 50);
    // The song started with the run.
    json audio = sim.Ask("audio");
    ASSERT_EQ(audio["plays"].size(), 1u);
    EXPECT_EQ(audio["plays"][0]["clip"], "Songs/0");
    EXPECT_EQ(audio["paused"], false);

    sim.Do("call GameManager GameManager PlayGame");
    sim.Ask("step 5");
    EXPECT_EQ(sim.Ask("state")["gameState"], "Playing");
}

TEST(SimStartup, CreatePathGrowsTheTrackByTheBandOfTheScore) {
    Sim sim;
    sim.Do("load 2");
    sim.Ask("step");
    struct Case {
        int score;
        bool mayMove;
        float minX, maxX;
    };
    // The first band lays still tiles between 0.6 and 2.4; from 200 on tiles often slide.
    const Case cases[] = {{0, false, 0.6f, 2.4f}, {250, true, 0.0f, 2.5f}};
    // Starts at the 11 tiles of the fresh track and runs on through both cases, since no tile goes
    // away between them: 51 after the first, 91 after the second.
    int tiles = 11;
    for (const Case& c : cases) {
        // Reset comes first so that the score is the case's own and not added to what the case
        // before left.
        sim.Do("call ScoreManager ScoreManager Reset");
        sim.Do("call ScoreManager ScoreManager AddScore " + std::to_string(c.score));
        int sliding = 0;
        for (int i = 0; i < 40; ++i) {
            float zBefore = sim.Ask("inspect GameManager")["components"]["GameManager"]["currentZPos"];
            sim.Do("call GameManager GameManager CreatePath");
            ++tiles;
            json gm = sim.Ask("inspect GameManager")["components"]["GameManager"];
            EXPECT_FLOAT_EQ(gm["currentZPos"].get<float>(), zBefore + 5);
            EXPECT_EQ(sim.Ask("count PathController")["active"], tiles);
        }
        sim.Ask("step");
        // The list holds the tiles of the earlier case as well. They cannot fail the second one,
        // because 0.6 to 2.4 lies inside 0.0 to 2.5; a further case with a narrower range would
        // trip over them.
        const json listed = sim.Ask("list PathController");
        for (const json& path : listed["paths"]) {
            json tile = sim.Ask("inspect " + path.get<std::string>());
            // A sliding tile's x depends on the moment it is looked at, so it is counted and not
            // held to the range.
            if (tile["components"]["PathController"]["moving"] != 0) {
                ++sliding;
                continue;
            }
            float x = tile["position"][0];
            // The exact comparison also passes over a new tile that happens to land on 1.5, which
            // hides nothing: 1.5 lies inside both ranges.
            if (x == 1.5f) continue;  // seeded and start tiles
            EXPECT_GE(x, c.minX - 1e-4f);
            EXPECT_LE(x, c.maxX + 1e-4f);
        }
        if (!c.mayMove) {
            EXPECT_EQ(sliding, 0);
        } else {
            // At least 6 sliding tiles must turn up. Those of the first case add nothing to the
            // count, as that case found 0 sliding.
            EXPECT_GT(sliding, 5);
        }
    }
}

// Refused commands are mixed with accepted ones on a single runner, so the later answers also show
// that an error leaves it working.
TEST(SimProtocol, AnswersQueriesAndReportsErrorsWithoutStopping) {
    Sim sim;
    EXPECT_EQ(sim.Ask("echo hello world"), (json{{"echo", "hello world"}}));
    EXPECT_TRUE(sim.Ask("frobnicate").contains("error"));
    EXPECT_TRUE(sim.Ask("load NoSuchScene").contains("error"));
    EXPECT_TRUE(sim.Ask("step -1").contains("error"));
    EXPECT_TRUE(sim.Ask("dt 0").contains("error"));
    EXPECT_TRUE(sim.Ask("set K float 1").contains("error"));
    // 99999999999 does not fit a 32-bit int; the lowest number that does, -2147483648, is taken
    // further down.
    EXPECT_TRUE(sim.Ask("set K int 99999999999").contains("error"));

    sim.Do("# a comment");
    sim.Do("");
    // A string value runs to the end of the line: blanks, comma and quotes belong to it and need
    // no escaping.
    sim.Do("set Name string two words, \"quoted\"");
    EXPECT_EQ(sim.Ask("get Name"),
              (json{{"key", "Name"}, {"exists", true}, {"type", "string"}, {"value", "two words, \"quoted\""}}));
    sim.Do("set Count int -2147483648");
    EXPECT_EQ(sim.Ask("get Count")["value"], -2147483648LL);
    sim.Do("del Count");
    // Asking for a missing key is no error; the answer keeps the same four fields, with null for
    // type and value.
    EXPECT_EQ(sim.Ask("get Count"), (json{{"key", "Count"}, {"exists", false}, {"type", nullptr}, {"value", nullptr}}));

    sim.Do("load Game");
    sim.Do("dt 0.05");
    EXPECT_EQ(sim.Ask("step 2")["frame"], 2);
    // Two frames ran above and this is the third: 3 * 0.05 = 0.15. 0.05 has no exact binary form,
    // hence the tolerance.
    EXPECT_NEAR(sim.Ask("step")["time"].get<double>(), 0.15, 1e-6);
    sim.Do("seed 7");
    sim.Do("pointer down 10 20");
    sim.Do("pointer move 30 20");
    sim.Do("pointer up");
    sim.Do("key back");
    EXPECT_TRUE(sim.Ask("pointer sideways").contains("error"));
    EXPECT_TRUE(sim.Ask("click Canvas/Revive/SkipBtn").contains("error"));
    EXPECT_TRUE(sim.Ask("inspect No/Such/Object").contains("error"));
    EXPECT_TRUE(sim.Ask("call GameManager GameManager NoSuchMethod").contains("error"));
    EXPECT_TRUE(sim.Ask("call GameManager PathController Move 1 1 0").contains("error"));
    EXPECT_TRUE(sim.Ask("call GameManager GameManager LoadScene Game").contains("error"));

    json found = sim.Ask("find CenterPoint");
    // One CenterPoint for each of the 11 starting tiles.
    EXPECT_EQ(found["paths"].size(), 11u);
    EXPECT_EQ(found["paths"][0], "FirstGround/Bounce/CenterPoint");
    json inspect = sim.Ask("inspect FirstGround/Bounce/CenterPoint");
    EXPECT_EQ(inspect["tag"], "CenterPoint");
    EXPECT_EQ(inspect["children"], json::array());
    EXPECT_EQ(inspect["components"]["MeshRenderer"]["material"], "CenterPoint");
    // The commands refused above were answered on the spot and left nothing in the log.
    EXPECT_EQ(sim.Ask("log")["log"], json::array());
}

/// The commands README's table for `hop sim` documents: the first word of each command in the
/// first column.
std::set<std::string> CommandsInTheReadme() {
    // HOP_SOURCE_DIR comes from the build. If the README cannot be opened, the loop reads nothing
    // and the set stays empty, which shows as a mismatch in the help test.
    std::ifstream readme(std::string(HOP_SOURCE_DIR) + "/README.md");
    std::set<std::string> names;
    bool inTable = false;
    // Group 1 is the leading word inside a pair of backticks, so a span reading step 5 gives step.
    // A span that does not start with a lowercase letter gives no name.
    const std::regex command("`([a-z]+)[^`]*`");
    for (std::string line; std::getline(readme, line);) {
        if (line == "| command | answer |") {
            inTable = true;
            continue;
        }
        if (!inTable || line.starts_with("|---")) continue;
        // The first line without a leading bar ends the table, so tables further down are not
        // read.
        if (!line.starts_with("|")) break;
        // The first column ends at the first bar that is not escaped.
        std::size_t end = 1;
        while (end < line.size() && !(line[end] == '|' && line[end - 1] != '\\')) ++end;
        // Position 0 is the row's opening bar, so the column starts at 1 and is end - 1 characters
        // long.
        const std::string first = line.substr(1, end - 1);
        // A cell may name several commands; each match adds its word, and the set swallows
        // repeats.
        for (std::sregex_iterator it(first.begin(), first.end(), command), last; it != last; ++it) {
            names.insert((*it)[1]);
        }
    }
    return names;
}

TEST(SimProtocol, NumbersThatAreNoNumberOrBeyondAnyUseAreRefusedAndChangeNothing) {
    Sim sim;
    sim.Do("load Game");
    const json before = sim.Ask("step");
    // Not every number here is beyond its type: 3e38 still fits a float and 1000001 an int, yet
    // both are refused. 4294967297 is 2^32 + 1, which cut to 32 bits would pass as scene 1.
    for (const char* line : {"pointer down 3e38 500", "pointer move -1e39 5", "pointer down nan 1", "pointer down inf 1",
                             "dt inf", "dt 1e39", "dt nan", "dt 5", "load 4294967297", "load -1", "step 99999999999",
                             "step 1000001"}) {
        const json answer = sim.Ask(line);
        EXPECT_TRUE(answer.contains("error")) << line << ": " << answer.dump();
    }
    EXPECT_EQ(sim.Ask("state")["scene"]["name"], "Game") << "load 4294967297 loaded no scene";
    // One step after the refused ones must give exactly the next frame, 2 after 1; had one of them
    // run, the number would be higher.
    EXPECT_EQ(sim.Ask("step")["frame"], before["frame"].get<int>() + 1) << "no step ran, at the usual frame time";
    sim.Do("pointer down 100000 -2.5");  // far off the screen, yet a number: taken
    sim.Do("pointer up");
}

TEST(SimProtocol, WithoutADataFolderItMakesAFreshPrivateOneAtOnceAndRemovesIt) {
    std::filesystem::path scratch;
    {
        // Both runners live at the same time, so their folders can be compared. The block ends
        // them before the last check, and the path is kept outside it so that it can still be
        // looked up once they are gone.
        Sim first, second;
        scratch = first.Runner().GetWorld().DataFolder();
        EXPECT_NE(scratch, second.Runner().GetWorld().DataFolder()) << "runs side by side never share one";
        EXPECT_EQ(scratch.filename().string().find("hop-sim-" + std::to_string(::getpid())), std::string::npos)
            << "no name known beforehand";
        struct stat info {};
        // lstat looks at the entry itself and does not follow a link, so S_ISDIR below holds for a
        // real folder alone. The test stops if the call fails, as info would then be unfilled.
        ASSERT_EQ(::lstat(scratch.c_str(), &info), 0) << "made before anything is written: " << scratch;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // 0777 keeps just the permission bits; 0700 is full access for the owner and none for
        // group and others.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    EXPECT_FALSE(std::filesystem::exists(scratch)) << "removed at the end";
}

// The literal below is split after \x80 because a hex escape takes every hex digit that follows,
// and the c would become part of it.
TEST(SimProtocol, AnswersAreJsonWhateverBytesCameIn) {
    Sim sim;
    // Cut sequences, stray continuation bytes, an overlong slash, a surrogate, past U+10FFFF.
    const std::string bad = "a\xC3 b\x80" "c \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xE2\x82 caf\xC3\xA9";
    const json echo = sim.Ask("echo " + bad);
    // Ask parses without exceptions, so text that is no JSON comes back as a discarded value; the
    // test stops here before reading a field of it.
    ASSERT_FALSE(echo.is_discarded()) << "not JSON";
    const std::string back = echo["echo"];
    EXPECT_NE(back.find("\xEF\xBF\xBD"), std::string::npos) << "U+FFFD stands in";
    EXPECT_NE(back.find("caf\xC3\xA9"), std::string::npos) << "good UTF-8 stays as it is";
    EXPECT_TRUE(sim.Ask("load \xFF\xFE").contains("error")) << "an error naming the bytes is JSON too";
}

// One blank parts the word string from the value, and the rest belongs to the value: with two
// leading blanks the line holds three in a row, and two must come back.
TEST(SimProtocol, AStringValueKeepsItsOwnBlanks) {
    Sim sim;
    for (const std::string value : {"  two leading", "trailing two  ", " both ", "\tinner\ttabs\t", ""}) {
        sim.Do("set K string " + value);
        EXPECT_EQ(sim.Ask("get K")["value"], value) << "[" << value << "]";
    }
}

TEST(SimProtocol, ALineLongerThanAMegabyteIsRefusedAndTheNextOneRuns) {
    Sim sim;
    // The first line is 5 + 1048576 + 10 = 1048591 bytes long, just over the limit.
    std::istringstream script("echo " + std::string((1u << 20) + 10, 'x') + "\necho after\n");
    std::ostringstream out;
    // Run goes on past the refused line and still returns 1, so its result tells of an error even
    // when a later line succeeded.
    EXPECT_EQ(sim.Runner().Run(script, out), 1);
    std::istringstream answers(out.str());
    std::string first, second;
    std::getline(answers, first);
    std::getline(answers, second);
    EXPECT_TRUE(json::parse(first).contains("error")) << first.substr(0, 200);
    EXPECT_EQ(json::parse(second), (json{{"echo", "after"}}));
}

TEST(SimProtocol, RecordedPlaysKeepTheLatestAndCountTheDropped) {
    Sim sim;
    engine::AudioSystem& audio = sim.Runner().GetWorld().Audio();
    // Ten more than are kept, so clip0 to clip9 are dropped and clip10 is the oldest left.
    const std::size_t total = engine::AudioSystem::kKeptPlays + 10;
    for (std::size_t i = 0; i < total; ++i) audio.Record({"src", "clip" + std::to_string(i), 1, 0, true});
    const json answer = sim.Ask("audio");
    EXPECT_EQ(answer["dropped"], 10);
    ASSERT_EQ(answer["plays"].size(), engine::AudioSystem::kKeptPlays);
    EXPECT_EQ(answer["plays"].front()["clip"], "clip10") << "the oldest kept first";
    EXPECT_EQ(answer["plays"].back()["clip"], "clip" + std::to_string(total - 1));
    // An answer hands over the count and starts it again: with no new plays in between, the second
    // one says 0.
    EXPECT_EQ(sim.Ask("audio")["dropped"], 0);
}

TEST(SimProtocol, HelpListsEveryCommandOnceAsTheReadmeDoes) {
    Sim sim;
    const json help = sim.Ask("help");
    std::set<std::string> listed;
    for (const json& c : help["commands"]) {
        const std::string name = c["name"];
        // insert reports false when the name was already there, which is how a repeat shows.
        EXPECT_TRUE(listed.insert(name).second) << name << " is listed twice";
        EXPECT_TRUE(c["usage"].get<std::string>().starts_with(name)) << c;
        EXPECT_FALSE(c["about"].get<std::string>().empty()) << name;
        // Help for one command gives the very entry of the full list, still wrapped in an array.
        EXPECT_EQ(sim.Ask("help " + name)["commands"], json::array({c}));
    }
    EXPECT_EQ(sim.Ask("help frobnicate"), (json{{"error", "unknown command: frobnicate"}}));
    // Set equality works both ways: a command the README lacks fails here, and so does a README
    // row that help does not list.
    EXPECT_EQ(listed, CommandsInTheReadme());
}

TEST(SimProtocol, AutoplayPlaysAtTheLevelAskedForAndHumanByDefault) {
    Sim sim;
    sim.Do("load Game");
    sim.Ask("step");
    EXPECT_EQ(sim.Ask("state")["autoplay"], nullptr);
    struct Case {
        const char* line;
        bool refused;
        json playing;  // the level in the state afterwards; null while the bot is off
    };
    // The rows run in order on one runner, and a refused line must leave the level of the row
    // before: wizard is refused while expert plays, so expert stays.
    const Case cases[] = {
        {"autoplay on", false, "human"},
        {"autoplay on expert", false, "expert"},
        {"autoplay on wizard", true, "expert"},
        {"autoplay on expert now", true, "expert"},
        {"autoplay on human", false, "human"},
        {"autoplay off expert", true, "human"},
        {"autoplay", true, "human"},
        {"autoplay off", false, nullptr},
    };
    for (const Case& c : cases) {
        // A refused line answers with an error and so needs Ask; Do would fail on that answer,
        // just as Ask would on the silence of an accepted line.
        if (c.refused) {
            EXPECT_TRUE(sim.Ask(c.line).contains("error")) << c.line;
        } else {
            sim.Do(c.line);
        }
        EXPECT_EQ(sim.Ask("state")["autoplay"], c.playing) << c.line;
    }
}

TEST(SimProtocol, StrictModeStopsAtTheFirstError) {
    Sim lenient;
    std::istringstream script("frobnicate\necho still here\n");
    std::ostringstream out;
    EXPECT_EQ(lenient.Runner().Run(script, out), 1);
    EXPECT_NE(out.str().find("still here"), std::string::npos);

    Sim strict(app::SimOptions{{}, 1, true});
    std::istringstream script2("frobnicate\necho still here\n");
    std::ostringstream out2;
    // Both runs return 1; what tells them apart is whether the line after the error was still
    // carried out.
    EXPECT_EQ(strict.Runner().Run(script2, out2), 1);
    EXPECT_EQ(out2.str().find("still here"), std::string::npos);
}

// The extra word does not keep quit from working. Comparing the whole output also shows that quit
// itself answers nothing.
TEST(SimProtocol, QuitEndsTheRunWithoutReadingFurther) {
    Sim sim;
    std::istringstream script("echo before\nquit now\necho after\n");
    std::ostringstream out;
    EXPECT_EQ(sim.Runner().Run(script, out), 0);
    EXPECT_EQ(out.str(), "{\"echo\":\"before\"}\n");
}

TEST(SimProtocol, TheDataFolderKeepsSettingsAcrossRuns) {
    std::filesystem::path dir = TestDataFolder("hop_sim_data");
    // Process ids come round again, so a folder left by an earlier run is cleared before use.
    std::filesystem::remove_all(dir);
    {
        // The first runner is gone before the second opens the folder, so the 42 has to come from
        // disk and not from memory.
        Sim first(app::SimOptions{dir, 1, false});
        first.Do("set BESTSCORE int 42");
    }
    Sim second(app::SimOptions{dir, 1, false});
    EXPECT_EQ(second.Ask("get BESTSCORE")["value"], 42);
    second.Do("load Game");
    second.Ask("step");
    EXPECT_EQ(second.Ask("state")["bestScore"], 42);
    std::filesystem::remove_all(dir);
}

TEST(SimProcess, RunsAScriptFromTheCommandLine) {
    const std::string script = std::string(HOP_SOURCE_DIR) + "/tests/scenarios/startup.sim";
    const std::string command = std::string(HOP_BINARY) + " sim --strict --seed 3 --script " + script;
    // popen runs the line through the shell and pipes back the program's standard output; its
    // error output does not arrive here.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    // Closed after reading to the end, so that the program can finish writing. 0 means it ended
    // normally with exit code 0.
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    std::istringstream lines(output);
    std::string line;
    json last;
    int answers = 0;
    while (std::getline(lines, line)) {
        last = json::parse(line, nullptr, false);
        ASSERT_FALSE(last.is_discarded()) << line;
        EXPECT_FALSE(last.contains("error")) << line;
        ++answers;
    }
    // Without a lower bound, a run that printed nothing would get through the loop above without a
    // single check.
    EXPECT_GT(answers, 3);
    EXPECT_EQ(last["gameState"], "Playing");
}

}  // namespace
}  // namespace hop::testing
