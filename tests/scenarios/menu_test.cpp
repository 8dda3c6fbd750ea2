// The start-up scene and the main menu, driven through `hop sim` as a player would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screens/main_menu.h"
#include "screens/modal_dialog.h"
#include "themes/cd.h"
#include "tests/scenarios/sim_fixture.h"

namespace hop::testing {
namespace {

using nlohmann::json;

// Drives the start-up scene and the main menu by text commands to a simulator in the same process,
// and reads the outcome back as JSON. A test opens a scene, taps objects by their scene path,
// steps frames and then asks for states, stored values, started clips or recorded platform calls.
// Nothing moves between steps, so waits are checked by counting frames, 60 to a second. Clips and
// platform calls gather until someone asks for them, which is why several tests ask once and drop
// the answer before the action they check.
const std::string kPanel = "Canvas/MainMenuPanel";

class SimMenu : public ::testing::Test {
protected:
    void SetUp() override {
        dir = TestDataFolder("hop_menu_scenario");
        // Values left by a run that was cut short would otherwise reach the first-start checks,
        // such as the one that expects song 17.
        std::filesystem::remove_all(dir);
        // The values fill SimOptions by position, so their order must follow the order in which
        // its fields are declared.
        sim = std::make_unique<Sim>(app::SimOptions{dir, 5, false});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Goes to the menu directly, without the start-up scene's wait, and runs one frame so that
    // what the menu does on starting can be checked. Calling it again builds the menu anew while
    // the stored values stay, which the tests with several cases rely on.
    void OpenMenu() {
        sim->Do("load MainMenu");
        sim->Ask("step");
    }
    // False when the object or one of its parents is off. An unknown path fails the test here, so
    // a misspelt one cannot slip through an EXPECT_FALSE.
    bool Active(const std::string& path) {
        json answer = sim->Ask("inspect " + path);
        EXPECT_FALSE(answer.contains("error")) << path;
        return answer.value("activeInHierarchy", false);
    }
    // The click is followed by one frame, and that frame counts in tests that measure a wait.
    void Tap(const std::string& path) {
        sim->Do("click " + path);
        sim->Ask("step");
    }
    std::string Scene() { return sim->Ask("state")["scene"]["name"]; }
    // A key that has never been stored comes back as JSON null; the unlock test compares it with
    // nullptr.
    json Stored(const std::string& key) { return sim->Ask("get " + key)["value"]; }
    /// Clips started on one source since the last look.
    std::vector<std::string> PlaysOn(const std::string& source) {
        std::vector<std::string> clips;
        // The question names no source, so the plays of the other sources in this answer are spent
        // too and a later call will not see them.
        const json audio = sim->Ask("audio");
        for (const json& p : audio["plays"]) {
            if (p["source"] == source) clips.push_back(p["clip"]);
        }
        return clips;
    }
    /// Steps until the game scene's song starts; the song it played.
    std::string RunSong() {
        // 400 frames are about 6.7 s, enough for the 3-second wait before a run. If no song
        // starts, "none" makes the caller's comparison fail instead of the loop running on.
        for (int i = 0; i < 400; ++i) {
            sim->Ask("step");
            std::vector<std::string> song = PlaysOn("GameManager");
            if (!song.empty()) return song.front();
        }
        return "none";
    }
    engine::World& World() { return sim->Runner().GetWorld(); }
    // Asks the component itself: the disc turns while its cd is enabled. The entry must exist and
    // have a Disc child that carries a cd.
    bool Spinning(const std::string& entry) {
        return World().FindPath(entry + "/Disc")->GetComponent<cd>()->Enabled();
    }

    std::filesystem::path dir;
    std::unique_ptr<Sim> sim;
};

// Seven seconds are 420 frames. The first step and the 419 after it make 420, and the start-up
// scene still stands; frame 421, which is 420 frames after the first, brings the menu.
TEST_F(SimMenu, TheStartupSceneShowsTheMenuSevenSecondsAfterItStartsAndNeverEarlier) {
    sim->Do("load 0");
    sim->Ask("step");
    EXPECT_EQ(Scene(), "Startup");
    EXPECT_FALSE(sim->Ask("state")["coins"].is_null()) << "the persistent managers come with the start-up scene";
    sim->Ask("step 419");  // 7 s of frames, the first frame included: the wait began with it
    EXPECT_EQ(Scene(), "Startup");
    EXPECT_NEAR(sim->Ask("inspect Canvas/ProgressBar/Fill")["localScale"][0].get<float>(), 1.0f, 0.01f);
    sim->Ask("step");  // 7 s after the first frame
    EXPECT_EQ(Scene(), "MainMenu");
    // The scene's name changes in the frame of the load, but the menu starts its song in its own
    // first frame, one step later.
    sim->Ask("step");
    EXPECT_EQ(PlaysOn("MainMenu/SongPlayer"), std::vector<std::string>{"Songs/17"});
    // The managers made by the start-up scene are the ones the menu has.
    EXPECT_EQ(sim->Ask("count CoinManager")["total"], 1);
    EXPECT_EQ(sim->Ask("count AdsManager")["total"], 1);
}

// With an empty data folder nothing is chosen yet, so the menu itself must store a song, and 17 is
// the one it takes.
TEST_F(SimMenu, TheFirstStartStoresSong17AndPreviewsIt) {
    OpenMenu();
    EXPECT_EQ(Stored("lastSelectedSong"), 17);
    EXPECT_EQ(PlaysOn("MainMenu/SongPlayer"), std::vector<std::string>{"Songs/17"});
    // Song 17 stands in All, Popular and Edm: each of its entries shows the pause icon and turns.
    for (const char* list : {"All", "Popular", "Edm"}) {
        const std::string entry = kPanel + "/Lists/" + list + "/17";
        SCOPED_TRACE(entry);
        // activeSelf reads the icon's own switch. Active() would not do here, since an entry in a
        // list whose tab is closed counts as inactive whatever its icons show.
        EXPECT_TRUE(sim->Ask("inspect " + entry + "/PauseButton")["activeSelf"]);
        EXPECT_FALSE(sim->Ask("inspect " + entry + "/PlayButton")["activeSelf"]);
        EXPECT_TRUE(Spinning(entry));
    }
    EXPECT_FALSE(Spinning(kPanel + "/Lists/All/16"));
    // The songs are numbered 0 to 37. Checking each one shows that a single disc and a single
    // title are on, both for song 17.
    for (int song = 0; song < 38; ++song) {
        const std::string n = std::to_string(song);
        EXPECT_EQ(Active(kPanel + "/Discs/" + n), song == 17) << n;
        EXPECT_EQ(Active(kPanel + "/SongTitles/" + n), song == 17) << n;
    }
    // The library opens at the page that holds the song in focus.
    EXPECT_TRUE(Active(kPanel + "/Lists/All/17"));
    // The preview at the start leaves this key unset; a preview the player taps does store its
    // number, as the next test shows.
    EXPECT_FALSE(sim->Ask("get songselectedforvideo")["exists"]);
}

// Two keys are kept apart: songselectedforvideo follows the preview, here 5, while
// lastSelectedSong stays 17 and is what PlayBtn runs. Setting one must not touch the other.
TEST_F(SimMenu, APreviewDoesNotChooseTheSongPlayStartsTheStoredOne) {
    OpenMenu();
    Tap(kPanel + "/Tabs/Edm");
    // Takes the menu's own start of Songs/17 off the list, so the next look holds only what the
    // tap started.
    PlaysOn("MainMenu/SongPlayer");
    Tap(kPanel + "/Lists/Edm/5/PlayButton");
    EXPECT_EQ(PlaysOn("MainMenu/SongPlayer"), std::vector<std::string>{"Songs/5"});
    EXPECT_EQ(Stored("songselectedforvideo"), 5);
    EXPECT_TRUE(Active(kPanel + "/Discs/5"));
    EXPECT_FALSE(Active(kPanel + "/Discs/17"));
    Tap(kPanel + "/Lists/Edm/5/PauseButton");
    EXPECT_TRUE(Active(kPanel + "/Lists/Edm/5/PlayButton"));
    EXPECT_FALSE(sim->Ask("inspect MainMenu/SongPlayer")["components"]["AudioSource"]["isPlaying"]);

    Tap(kPanel + "/PlayBtn");
    EXPECT_TRUE(Active("Canvas/LoadingPanel"));
    EXPECT_FALSE(Active(kPanel));
    EXPECT_EQ(RunSong(), "Songs/17");
    EXPECT_EQ(Stored("lastSelectedSong"), 17);
}

TEST_F(SimMenu, ChoosingASongStoresItRecordsItsEventAndRunsItThreeSecondsLater) {
    struct Case {
        int song;
        std::vector<std::string> events;
    };
    // Songs 5 and 0 each record an event; song 12 has none, and its empty list checks that
    // choosing it records nothing.
    const Case cases[] = {{5, {"song_voltage_garden"}}, {0, {"song_paper_lanterns"}}, {12, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        // Each case after the first begins in the Game scene that the one before it ended in, so
        // the menu has to be loaded again.
        OpenMenu();
        // Drops earlier platform calls, so the analytics read below belong to this choice alone.
        sim->Ask("platform");
        // No frame runs between the call and the two checks after it: the choice is stored and its
        // event recorded at once, and only the run waits.
        sim->Do("call MainMenu mainMenu songsToPlay " + std::to_string(c.song));
        EXPECT_EQ(Stored("lastSelectedSong"), c.song);
        EXPECT_EQ(sim->Ask("platform")["analytics"].get<std::vector<std::string>>(), c.events);
        // One frame short of the 180 that make 3 s; RunSong then steps over the edge.
        sim->Ask("step 179");
        EXPECT_EQ(Scene(), "MainMenu") << "not before the 3-second wait";
        EXPECT_EQ(RunSong(), "Songs/" + std::to_string(c.song));
        EXPECT_EQ(Scene(), "Game");
    }
}

// The rebuilt menu previews song 16, the last one unlocked, although lastSelectedSong is still 17:
// the resumed preview and the chosen song come from different values.
TEST_F(SimMenu, TheThirdVideoUnlockInOneStayReloadsTheMenuAndResumesTheUnlockedSong) {
    OpenMenu();
    sim->Ask("step 90");  // the rewarded video has loaded
    Tap(kPanel + "/Tabs/Pop");
    // Kept only to be compared. The same pointer means the same menu; another one means it was
    // rebuilt, after which this one must not be followed.
    const mainMenu* first = mainMenu::inst;
    const int songs[] = {4, 8, 16};
    for (int i = 0; i < 3; ++i) {
        const std::string entry = kPanel + "/Lists/Pop/" + std::to_string(songs[i]);
        SCOPED_TRACE(entry);
        EXPECT_FALSE(sim->Ask("inspect " + entry)["components"]["Button"]["interactable"]);
        Tap(entry + "/RewardedVideoButton");
        EXPECT_EQ(sim->Ask("ad state")["kind"], "rewarded");
        EXPECT_EQ(Stored("level" + std::to_string(songs[i])), nullptr) << "nothing before the video ends";
        // Empties the list while the video is still on, so the play found after it can only come
        // from the end of the video.
        PlaysOn("MainMenu/SongPlayer");
        sim->Do("ad finish");
        EXPECT_EQ(Stored("level" + std::to_string(songs[i])), 1);
        EXPECT_EQ(PlaysOn("MainMenu/SongPlayer"), std::vector<std::string>{"Songs/" + std::to_string(songs[i])});
        // The third unlock leads to a reload, so its entry's buttons are not checked, and the 90
        // frames for another video would run straight through the reload that the steps after the
        // loop look at.
        if (i < 2) {
            EXPECT_TRUE(Active(entry + "/LevelPlayButton"));
            EXPECT_FALSE(sim->Ask("inspect " + entry + "/RewardedVideoButton")["activeSelf"]);
            EXPECT_TRUE(sim->Ask("inspect " + entry)["components"]["Button"]["interactable"]);
            sim->Ask("step 90");  // the next video loads
            EXPECT_EQ(mainMenu::inst, first) << "no reload before the third unlock";
        }
    }
    sim->Ask("step");  // the reload
    sim->Ask("step");  // the new menu's first frame
    EXPECT_NE(mainMenu::inst, first);
    EXPECT_EQ(Scene(), "MainMenu");
    EXPECT_EQ(PlaysOn("MainMenu/SongPlayer"), std::vector<std::string>{"Songs/16"});
    EXPECT_TRUE(Active(kPanel + "/Discs/16"));
    EXPECT_EQ(sim->Ask("inspect MainMenu")["components"]["mainMenu"]["clearCacheInt"], 0);
    EXPECT_EQ(Stored("lastSelectedSong"), 17) << "an unlock does not choose the song";
}

TEST_F(SimMenu, TheBackKeyOpensAndClosesTheQuitPanelWithAnInterstitial) {
    OpenMenu();
    // Gives the interstitial time to load; the key press below expects one to show at once.
    sim->Ask("step 90");
    sim->Do("key back");
    sim->Ask("step");
    EXPECT_TRUE(Active("Canvas/QuitPanel"));
    EXPECT_FALSE(Active(kPanel));
    EXPECT_EQ(sim->Ask("ad state")["kind"], "interstitial");
    // The ad is ended before the key is pressed again, so the last check proves that closing the
    // panel brings up no second one.
    sim->Do("ad finish");
    sim->Do("key back");
    sim->Ask("step");
    EXPECT_FALSE(Active("Canvas/QuitPanel"));
    EXPECT_TRUE(Active(kPanel));
    EXPECT_EQ(sim->Ask("inspect MainMenu")["components"]["mainMenu"]["isquit"], false);
    EXPECT_FALSE(sim->Ask("ad state")["onScreen"]);
}

TEST_F(SimMenu, TheBackKeyIsIgnoredWhileLoadingSettingsOrPrivacyIsOpen) {
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        const char* open;
    };
    const Case cases[] = {
        {"loading", {kPanel + "/PlayBtn"}, "Canvas/LoadingPanel"},
        {"settings", {kPanel + "/SettingsBtn"}, "Canvas/SettingsPanel"},
        {"privacy", {kPanel + "/SettingsBtn", "Canvas/SettingsPanel/Card/PrivacyBtn"}, "Canvas/PrivacyPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new menu for each case, so that the panel opened by the case before, or the run it was
        // loading, does not carry over.
        OpenMenu();
        for (const std::string& tap : c.taps) Tap(tap);
        // Stops here if the panel did not open, because the key being ignored would then prove
        // nothing.
        ASSERT_TRUE(Active(c.open));
        sim->Do("key back");
        sim->Ask("step");
        EXPECT_TRUE(Active(c.open));
        EXPECT_FALSE(Active("Canvas/QuitPanel"));
        EXPECT_EQ(sim->Ask("inspect MainMenu")["components"]["mainMenu"]["isquit"], false);
    }
}

// Only one of the three panels shows at a time, and leaving privacy returns to settings, not
// straight to the main panel.
TEST_F(SimMenu, BackLeadsFromPrivacyToSettingsToTheMainPanel) {
    OpenMenu();
    Tap(kPanel + "/SettingsBtn");
    Tap("Canvas/SettingsPanel/Card/PrivacyBtn");
    EXPECT_FALSE(Active("Canvas/SettingsPanel"));
    Tap("Canvas/PrivacyPanel/Card/BackBtn");
    EXPECT_TRUE(Active("Canvas/SettingsPanel"));
    EXPECT_FALSE(Active("Canvas/PrivacyPanel"));
    EXPECT_FALSE(Active(kPanel));
    Tap("Canvas/SettingsPanel/Card/BackBtn");
    EXPECT_TRUE(Active(kPanel));
    EXPECT_FALSE(Active("Canvas/SettingsPanel"));
}

TEST_F(SimMenu, QuitAsksFirstAndYesPausesTheAudioAndQuits) {
    OpenMenu();
    Tap(kPanel + "/QuitBtn");
    EXPECT_TRUE(Active("Canvas/QuitPanel"));
    Tap("Canvas/QuitPanel/Card/NoBtn");
    EXPECT_TRUE(Active(kPanel));
    EXPECT_FALSE(sim->Ask("state")["quitRequested"]);
    Tap(kPanel + "/QuitBtn");
    Tap("Canvas/QuitPanel/Card/YesBtn");
    EXPECT_TRUE(sim->Ask("state")["quitRequested"]);
    EXPECT_TRUE(sim->Ask("audio")["paused"]);
}

// The stored value runs opposite to its name: sound 1 means off and 0 means on, so isSound is
// false while 1 is stored. The pause covers all audio and lasts through the run and the way back.
TEST_F(SimMenu, TheMenuSoundSwitchStoredOffPausesAllAudioUntilTurnedOnInTheMenu) {
    // Stored before the menu is loaded, since the menu applies the value as it starts.
    sim->Do("set sound int 1");
    OpenMenu();
    EXPECT_TRUE(sim->Ask("audio")["paused"]);
    EXPECT_EQ(sim->Ask("inspect MainMenu")["components"]["mainMenu"]["isSound"], false);

    Tap(kPanel + "/PlayBtn");
    // With the tap's own frame this makes 186, a little past the 180-frame wait.
    sim->Ask("step 185");
    ASSERT_EQ(Scene(), "Game");
    EXPECT_TRUE(sim->Ask("audio")["paused"]) << "the run stays silent";
    sim->Do("call Canvas UIManager Home");
    // The first step changes the scene, the second is the new menu's first frame, in which the
    // stored switch is applied.
    sim->Ask("step 2");
    ASSERT_EQ(Scene(), "MainMenu");
    EXPECT_TRUE(sim->Ask("audio")["paused"]);

    sim->Ask("audio");
    Tap(kPanel + "/SoundBtn");
    EXPECT_EQ(PlaysOn("MainMenu"), std::vector<std::string>{"Sounds/button"}) << "its click, on the menu's own source";
    EXPECT_FALSE(sim->Ask("audio")["paused"]);
    EXPECT_EQ(Stored("sound"), 0);
    Tap(kPanel + "/SoundBtn");
    EXPECT_TRUE(sim->Ask("audio")["paused"]);
    EXPECT_EQ(Stored("sound"), 1);
}

// An entry's LevelPlayButton leads straight to the run, with no tap on the menu's PlayBtn. The
// count at the end guards against a second CoinManager appearing when scenes are loaded again.
TEST_F(SimMenu, TheRoadFromTheMenuThroughARunBackToTheMenu) {
    OpenMenu();
    Tap(kPanel + "/Lists/All/17/LevelPlayButton");
    EXPECT_EQ(RunSong(), "Songs/17");
    Tap("Canvas/PlayBtn");
    EXPECT_EQ(sim->Ask("state")["gameState"], "Playing");
    sim->Do("call Canvas UIManager Home");
    sim->Ask("step");
    EXPECT_EQ(Scene(), "MainMenu");
    sim->Ask("step");
    EXPECT_EQ(PlaysOn("MainMenu/SongPlayer"), std::vector<std::string>{"Songs/17"});
    EXPECT_TRUE(Active(kPanel));
    EXPECT_EQ(sim->Ask("count CoinManager")["total"], 1);
}

TEST_F(SimMenu, StoreLinksOpenAndShareOurStorePage) {
    OpenMenu();
    sim->Ask("platform");
    Tap(kPanel + "/RateBtn");
    Tap(kPanel + "/ShareBtn");
    sim->Do("call MainMenu mainMenu Share_Game");
    sim->Do("call MainMenu mainMenu More");
    sim->Do("call MainMenu mainMenu MoreGame");
    // Asked for once and kept, because asking again would start from an empty record. The pages in
    // it stand in the order of the calls: rate first, then More and MoreGame.
    const json calls = sim->Ask("platform");
    const std::string page = "https://play.google.com/store/apps/details?id=com.hopstudio.hop";
    ASSERT_EQ(calls["opened"].size(), 3u);
    EXPECT_EQ(calls["opened"][0], page);
    EXPECT_NE(calls["opened"][1], calls["opened"][2]) << "two publisher pages";
    ASSERT_EQ(calls["intents"].size(), 1u);
    EXPECT_EQ(calls["intents"][0]["type"], "text/plain");
    EXPECT_EQ(calls["intents"][0]["text"], page);
    ASSERT_EQ(calls["shared"].size(), 1u);
    EXPECT_EQ(calls["shared"][0]["text"], "Orbit Stairs Endless: Bouncing Sphere Beat Run\n" + page);
}

// A new Choice replaces both callbacks and does not queue behind the old pair. Each callback has
// its own counter, so a call that reaches the wrong one shows up.
TEST_F(SimMenu, ADialogChoiceMadeTwiceKeepsOnlyTheSecondPair) {
    OpenMenu();
    ModalDialog* dialog = ModalDialog::Instance(World());
    ASSERT_NE(dialog, nullptr);
    int firstOk = 0, firstCancel = 0, secondOk = 0, secondCancel = 0;
    dialog->Choice([&] { ++firstOk; }, [&] { ++firstCancel; });
    dialog->Choice([&] { ++secondOk; }, [&] { ++secondCancel; });
    EXPECT_TRUE(Active("Canvas/Dialog/DialogPanel"));
    Tap("Canvas/Dialog/DialogPanel/Card/OkBtn");
    EXPECT_EQ(firstOk + firstCancel, 0);
    EXPECT_EQ(secondOk, 1);
    EXPECT_FALSE(Active("Canvas/Dialog/DialogPanel")) << "the click closes the dialog after its action";

    // Mixes counters from both pairs on purpose: secondCancel reaching exactly 1 shows that the
    // earlier Cancel never ran and that a closed dialog takes a new pair.
    dialog->Choice([&] { ++firstOk; }, [&] { ++secondCancel; });
    Tap("Canvas/Dialog/DialogPanel/Card/CancelBtn");
    EXPECT_EQ(secondCancel, 1);
    EXPECT_EQ(firstOk, 0);
    EXPECT_FALSE(Active("Canvas/Dialog/DialogPanel"));
}

// The library runs from 0 to 37, so 99 lies above it and -4 below. The song that replaces them is
// 17, the one a first start takes, not number 0.
TEST_F(SimMenu, AStoredSongOutsideTheLibraryFallsBackToTheFirstSong) {
    sim->Do("set lastSelectedSong int 99");
    sim->Do("set songselectedforvideo int -4");
    OpenMenu();
    EXPECT_EQ(Stored("lastSelectedSong"), 17);
    EXPECT_EQ(PlaysOn("MainMenu/SongPlayer"), std::vector<std::string>{"Songs/17"});
    // Each line comes with its code and severity at the same index; the lines name what was stored.
    const json log = sim->Ask("log");
    // The blanks around each value make the search match the whole number: " 99 " is not found
    // inside 199.
    const struct {
        const char* code;
        const char* value;
    } expected[] = {{"menu.lastSelected.invalid", " 99 "}, {"menu.videoSong.invalid", " -4 "}};
    for (const auto& e : expected) {
        const std::optional<std::size_t> i = LogIndexOf(log, e.code);
        ASSERT_TRUE(i) << e.code << " in " << log.dump();
        EXPECT_EQ(log["severities"][*i], "warning");
        EXPECT_NE(log["log"][*i].get<std::string>().find(e.value), std::string::npos) << log["log"][*i];
    }
}

}  // namespace
}  // namespace hop::testing
