// The song library's components on small hand-built scenes, and the menu as authored.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "content/scenes.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "screens/main_menu.h"
#include "screens/modal_dialog.h"
#include "screens/musicselection.h"
#include "screens/songs_button.h"
#include "themes/cd.h"
#include "tests/support/log_entries.h"

namespace hop::testing {
namespace {

// One frame at 60 frames a second, in seconds. The menu tests step the world by it once, after the
// scene is built and before the first command.
constexpr float kFrame = 1.0f / 60.0f;

// A null pointer counts as not shown, so a test can ask about a rewardedVideoButton that MakeEntry
// left unset.
bool Shown(const engine::SceneObject* o) { return o && o->ActiveSelf(); }

/// One song entry as the menu authors it: named by its number, with its own button.
SongsButton* MakeEntry(engine::World& w, engine::SceneObject* list, const std::string& name, bool withVideoButton,
                       bool interactable) {
    // The object's name carries the song number: an entry named "12" is unlocked by the key
    // "level12", and the menu finds entries to mark by the same number.
    engine::SceneObject* o = w.CreateObject(name, list);
    o->AddComponent<engine::Button>()->interactable = interactable;
    auto* entry = o->AddComponent<SongsButton>();
    entry->playButton = w.CreateObject("PlayButton", o);
    entry->pauseButton = w.CreateObject("PauseButton", o);
    entry->cd_obj = w.CreateObject("Disc", o);
    entry->cd_obj->AddComponent<cd>();
    entry->levelPlayButton = w.CreateObject("LevelPlayButton", o);
    if (withVideoButton) {
        entry->rewardedVideoButton = w.CreateObject("RewardedVideoButton", o);
        // A locked entry starts with the video button in place of the level play button.
        // songsUnlock has to swap the two, so the starting state must be the opposite of the
        // unlocked one.
        entry->levelPlayButton->SetActive(false);
    }
    return entry;
}

// songsUnlock reads the stored key for the entry's number and takes only the value 1 as unlocked;
// an absent key, 0 and 2 all leave the entry locked. On an entry without a video button it leaves
// the button's interactable flag alone, even when the key is 1.
TEST(ScreensSongsButton, AnUnlockShowsThePlayButtonOnlyOnEntriesThatHaveAVideoButton) {
    struct Case {
        const char* name;
        bool videoButton;
        int stored;  // under "level12"; -1: absent
        bool videoShown, playShown, interactable;
    };
    const Case cases[] = {
        {"locked, no key", true, -1, true, false, false},
        {"locked, key 0", true, 0, true, false, false},
        {"locked, key 2", true, 2, true, false, false},
        {"unlocked by key", true, 1, false, true, true},
        {"free entry keeps its state", false, 1, false, true, false},
    };
    // Each case starts with interactable false, so a true at the end can only come from
    // songsUnlock.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World w;
        // A negative value skips the write, which keeps "no key" apart from a stored 0.
        if (c.stored >= 0) w.Settings().SetInt("level12", c.stored);
        SongsButton* entry = MakeEntry(w, nullptr, "12", c.videoButton, false);
        entry->songsUnlock();
        EXPECT_EQ(Shown(entry->rewardedVideoButton), c.videoShown);
        EXPECT_EQ(Shown(entry->levelPlayButton), c.playShown);
        EXPECT_EQ(entry->Object().GetComponent<engine::Button>()->interactable, c.interactable);
    }
}

// PlaySong and StopSong are opposites: one of the two icons shows at a time, and the cd component
// is enabled exactly while the pause icon shows. There is no menu or audio source in this world,
// so the entry must manage its own look without them.
TEST(ScreensSongsButton, PlaySongShowsThePauseIconAndTurnsTheDisc) {
    engine::World w;
    SongsButton* entry = MakeEntry(w, nullptr, "3", true, false);
    entry->PlaySong();
    EXPECT_FALSE(Shown(entry->playButton));
    EXPECT_TRUE(Shown(entry->pauseButton));
    EXPECT_TRUE(entry->cd_obj->GetComponent<cd>()->Enabled());
    entry->StopSong();
    EXPECT_TRUE(Shown(entry->playButton));
    EXPECT_FALSE(Shown(entry->pauseButton));
    EXPECT_FALSE(entry->cd_obj->GetComponent<cd>()->Enabled());
}

// ParseSongNumber returns whether the whole name is a number and writes the value through its
// second argument. Signs, leading spaces and trailing letters are refused, and so is 99999999999,
// which does not fit in a 32-bit int.
TEST(ScreensSongsButton, SongNumbersArePlainDecimalNames) {
    const std::pair<const char*, int> good[] = {{"0", 0}, {"17", 17}, {"37", 37}};
    for (auto [name, number] : good) {
        // Starting from -1 makes the "0" case meaningful, since a parser that wrote nothing would
        // leave -1 and not 0.
        int n = -1;
        EXPECT_TRUE(ParseSongNumber(name, n)) << name;
        EXPECT_EQ(n, number);
    }
    for (const char* bad : {"", "x", "12a", "-3", " 4", "+5", "99999999999"}) {
        int n = -1;
        EXPECT_FALSE(ParseSongNumber(bad, n)) << bad;
    }
}

/// A menu over two lists on a bare world, with clips registered for songs 0 to 9.
class ScreensMenu : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 10; ++i) {
            std::string path = "Songs/" + std::to_string(i);
            // The factory captures path by value because the string ends with this loop pass,
            // while the factory stays registered. The clip carries the same path, which the tests
            // later compare with songPlayer->clip->Path().
            world.Assets().Register(path, [path] { return std::make_unique<engine::AudioClip>(path, 60.0f); });
        }
        engine::SceneObject* o = world.CreateObject("MainMenu");
        // This source sits on the menu's own object and is separate from songPlayer below, which
        // is the one previews play on.
        o->AddComponent<engine::AudioSource>();
        menu = o->AddComponent<mainMenu>();
        menu->songPlayer = world.CreateObject("SongPlayer", o)->AddComponent<engine::AudioSource>();
        discs = world.CreateObject("Discs");
        titles = world.CreateObject("Titles");
        menu->cd_parent = &discs->GetTransform();
        menu->songNameText_parent = &titles->GetTransform();
        // The order matters: Entry takes a position in content_Parent, and UnlockSongs walks the
        // list at position 0.
        for (const char* list : {"All", "Pop"}) menu->content_Parent.push_back(world.CreateObject(list));
    }
    // One flag sets two things that go together: a locked entry has a video button and a button
    // that is not interactable, a free one has neither a video button nor a disabled button.
    SongsButton* Entry(int list, const std::string& name, bool locked = true) {
        return MakeEntry(world, menu->content_Parent[static_cast<std::size_t>(list)], name, locked, !locked);
    }
    // Discs and titles are two parallel sets of objects matched by song number, so each name is
    // created under both parents.
    void Disc(const std::string& name) {
        world.CreateObject(name, discs);
        world.CreateObject(name, titles);
    }

    engine::World world;
    mainMenu* menu = nullptr;
    engine::SceneObject* discs = nullptr;
    engine::SceneObject* titles = nullptr;
};

// A song can stand in several lists, here song 5 in both, and a preview or pause must change all
// its entries together, or the lists would show different icons for one song.
TEST_F(ScreensMenu, APreviewMarksEveryEntryOfTheSongAndShowsOnlyItsDisc) {
    SongsButton* a2 = Entry(0, "2");
    SongsButton* a5 = Entry(0, "5");
    SongsButton* p5 = Entry(1, "5");
    for (const char* n : {"2", "5", "7"}) Disc(n);
    world.Step(kFrame);
    // The argument is the song number, not a position: song 5 is the second entry of the first
    // list and the first entry of the second.
    menu->OnPlaySongPrev(5);
    EXPECT_TRUE(Shown(a5->pauseButton));
    EXPECT_TRUE(Shown(p5->pauseButton));
    EXPECT_FALSE(Shown(a2->pauseButton));
    EXPECT_EQ(menu->songPlayer->clip->Path(), "Songs/5");
    EXPECT_TRUE(menu->songPlayer->IsPlaying());
    // The default of -1 cannot be mistaken for song 5, so this passes only if the preview stored
    // its song.
    EXPECT_EQ(world.Settings().GetInt("songselectedforvideo", -1), 5);
    EXPECT_FALSE(Shown(discs->FindChild("2")));
    EXPECT_TRUE(Shown(discs->FindChild("5")));
    EXPECT_TRUE(Shown(titles->FindChild("5")));
    EXPECT_FALSE(Shown(titles->FindChild("7")));

    // Pausing goes by song number too, and turns the entries in both lists back to the play icon.
    menu->Songpause(5);
    EXPECT_FALSE(menu->songPlayer->IsPlaying());
    EXPECT_TRUE(Shown(a5->playButton));
    EXPECT_TRUE(Shown(p5->playButton));
}

// The refresh walks a list in order and gives up at the first name that is no song number. Entry
// "2" comes before "Song3" and is updated; entry "4" comes after it and keeps the pause icon it
// was given by hand.
TEST_F(ScreensMenu, AnEntryNotNamedBySongNumberStopsTheRefreshThereWithALogLine) {
    SongsButton* before = Entry(0, "2");
    Entry(0, "Song3");
    SongsButton* after = Entry(0, "4");
    after->PlaySong();  // stale state the refresh would have cleared
    world.Step(kFrame);
    // Drops whatever building the scene logged, so the lines read below come from OnPlaySongPrev.
    world.Log().Take();
    menu->OnPlaySongPrev(2);
    EXPECT_TRUE(Shown(before->pauseButton));
    EXPECT_TRUE(Shown(after->pauseButton)) << "left as it was";
    const std::vector<engine::LogEntry> log = world.Log().TakeEntries();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().code, menu_log::kSongEntryInvalid) << log.back();
    EXPECT_NE(log.back().text.find("'Song3'"), std::string::npos) << log.back();
}

// songindex is a position in the first list, while the names are song numbers, and the two differ
// here on purpose. UnlockSongs moves on first and then unlocks: from position 1 it goes to 2,
// finds the entry "6", stores level6 as 1 and previews Songs/6. The next call reaches position 3,
// song 9.
TEST_F(ScreensMenu, UnlockSongsWalksTheFirstListFromSongindex) {
    for (const char* n : {"0", "1", "6", "9"}) Entry(0, n);
    menu->songindex = 1;
    world.Step(kFrame);
    menu->UnlockSongs();
    EXPECT_EQ(menu->songindex, 2);
    // songNumWatchvideo is a static member, so it belongs to no single menu. It holds the song's
    // number, 6, not its position, 2.
    EXPECT_EQ(mainMenu::songNumWatchvideo, 6);
    EXPECT_EQ(world.Settings().GetInt("level6", 0), 1);
    EXPECT_EQ(menu->songPlayer->clip->Path(), "Songs/6");
    menu->UnlockSongs();
    EXPECT_EQ(world.Settings().GetInt("level9", 0), 1);
    // Past the end of the list: nothing to unlock, and a line that says so.
    world.Log().Take();
    menu->UnlockSongs();
    // The index stays at 3, the last entry, when there is no next one, so repeated calls cannot
    // push it past the end of the list.
    EXPECT_EQ(menu->songindex, 3);
    EXPECT_EQ(CodesOf(world.Log().TakeEntries()), std::vector<std::string>{"menu.unlock.noNext"});
}

TEST_F(ScreensMenu, TheMenuCommandsMoveBetweenPanelsAndUnknownOnesDoNothing) {
    // The loop runs over the addresses of the menu's fields, so each assignment fills the field
    // itself and not a copy of the pointer.
    for (engine::SceneObject** panel : {&menu->MainMenuPanel, &menu->loadinganel, &menu->quitPanel,
                                        &menu->settingPanel, &menu->privacyPanel}) {
        *panel = world.CreateObject("Panel");
    }
    for (engine::SceneObject* hidden : {menu->loadinganel, menu->quitPanel, menu->settingPanel, menu->privacyPanel}) {
        hidden->SetActive(false);
    }
    world.Step(kFrame);
    // Gives one digit per panel in a fixed order, so a failed step shows the state of all five
    // panels at once.
    auto panels = [&] {
        std::string s;
        for (engine::SceneObject* p :
             {menu->MainMenuPanel, menu->loadinganel, menu->quitPanel, menu->settingPanel, menu->privacyPanel}) {
            s += p->ActiveSelf() ? '1' : '0';
        }
        return s;
    };
    struct Step {
        const char* command;
        const char* panels;  // main, loading, quit, settings, privacy
    };
    // The steps share one menu and build on each other, so their order matters. "Play" with a
    // capital does nothing because commands are case-sensitive. "back" goes from privacy to
    // settings, then to the main panel, where another "back" changes nothing. "play" comes last
    // because it leaves the menu on the loading panel.
    const Step steps[] = {
        {"Play", "10000"},  {"quit", "00100"},     {"no", "10000"},   {"settings", "00010"}, {"privacy", "00001"},
        {"back", "00010"},  {"back", "10000"},     {"back", "10000"}, {"", "10000"},         {"play", "01000"},
    };
    for (const Step& s : steps) {
        menu->Btnsfunc(s.command);
        EXPECT_EQ(panels(), s.panels) << "after \"" << s.command << "\"";
    }
    EXPECT_FALSE(menu->isquit) << "only the back key sets it";
}

TEST(ScreensMusicSelection, OneListShownAndOneTabHighlighted) {
    engine::World w;
    auto* genres = w.CreateObject("Tabs")->AddComponent<musicselection>();
    // This order must match both the shows array and the order of the tabs, because a single index
    // picks the list, the method and the tab below.
    engine::SceneObject** lists[] = {&genres->all, &genres->popular, &genres->pop,
                                     &genres->edm, &genres->rock,    &genres->dance};
    for (engine::SceneObject** list : lists) *list = w.CreateObject("List");
    for (int i = 0; i < 6; ++i) {
        engine::SceneObject* tab = w.CreateObject("Tab");
        tab->AddComponent<engine::Image>();
        // The checks reach the children by position, so "Chosen" must be created first, as child
        // 0, and "Label" second, as child 1.
        w.CreateObject("Chosen", tab);
        w.CreateObject("Label", tab)->AddComponent<engine::Text>();
        genres->songsButtons.push_back(tab);
    }
    using Show = void (musicselection::*)();
    const std::array<Show, 6> shows = {&musicselection::All, &musicselection::Popular, &musicselection::Pop,
                                       &musicselection::Edm, &musicselection::Rock,    &musicselection::Dance};
    // All six choices run on the same object, so each pass after the first also proves that the
    // previous list and tab were switched off. The Show method picks the list and SetProperties
    // the tab, so both calls are needed.
    for (int chosen = 0; chosen < 6; ++chosen) {
        SCOPED_TRACE(chosen);
        const Show show = shows[static_cast<std::size_t>(chosen)];
        (genres->*show)();
        genres->SetProperties(chosen);
        for (int i = 0; i < 6; ++i) {
            engine::SceneObject* tab = genres->songsButtons[static_cast<std::size_t>(i)];
            EXPECT_EQ((*lists[i])->ActiveSelf(), i == chosen);
            EXPECT_EQ(tab->GetComponent<engine::Image>()->Enabled(), i == chosen);
            EXPECT_EQ(tab->GetTransform().GetChild(0)->Object().ActiveSelf(), i == chosen);
            const auto style = tab->GetTransform().GetChild(1)->Object().GetComponent<engine::Text>()->fontStyle;
            EXPECT_EQ(style, i == chosen ? engine::FontStyle::Bold : engine::FontStyle::Normal);
        }
    }
}

// Asking for the dialog when none exists gives null and does not create one, so callers must check
// the result. Comparing the full log also shows that exactly one line is written.
TEST(ScreensModalDialog, WithoutADialogInstanceLogsTheLineAndReturnsNone) {
    engine::World w;
    EXPECT_EQ(ModalDialog::Instance(w), nullptr);
    EXPECT_EQ(
        w.Log().TakeEntries(),
        (std::vector<engine::LogEntry>{
            {dialog_log::kMissing, "There needs to be one active GdrpDialog script on a GameObject in your scene."}}));
}

// The menu as authored, with the game's art or with stand-ins registered over it.
class ScreensMenuScene : public ::testing::Test {
protected:
    void Load(bool withArt) {
        // The game's own content goes in first, the test's sprites are registered over it, and
        // only then is the scene loaded. Each sprite is named after its path, which is how
        // SpriteOf tells it from the game's own; one texture serves them all because only names
        // are compared.
        content::Install(world);
        if (withArt) {
            auto texture = std::make_shared<engine::Texture>();
            for (const char* path : {"UI/SoundOn", "UI/SoundOff", "Discs/5", "UI/Play"}) {
                world.Assets().Register(path, [path, texture] { return std::make_unique<engine::Sprite>(path, texture); });
            }
        }
        ASSERT_TRUE(world.LoadSceneNow(content::kMenuScene));
        world.Step(kFrame);
    }
    // The path must lead to an object with an Image. Only a missing sprite is handled, and it
    // gives an empty name.
    std::string SpriteOf(const std::string& path) {
        const engine::Sprite* s = world.FindPath(path)->GetComponent<engine::Image>()->sprite;
        return s ? s->name : "";
    }
    engine::World world;
};

// The "sound" command is a toggle that must keep three things in step: the button's image, the
// audio system's paused state and the stored "sound" value, where 1 means off.
TEST_F(ScreensMenuScene, ImagesShowTheArtRegisteredUnderTheirPaths) {
    Load(true);
    EXPECT_EQ(SpriteOf("Canvas/MainMenuPanel/Discs/5"), "Discs/5");
    EXPECT_EQ(SpriteOf("Canvas/MainMenuPanel/Discs/6"), "6") << "the game's own disc, where none was put in its place";
    EXPECT_EQ(SpriteOf("Canvas/MainMenuPanel/Lists/All/5/PlayButton/Icon"), "UI/Play");
    EXPECT_EQ(SpriteOf("Canvas/MainMenuPanel/SoundBtn"), "UI/SoundOn");
    mainMenu::inst->Btnsfunc("sound");
    EXPECT_EQ(SpriteOf("Canvas/MainMenuPanel/SoundBtn"), "UI/SoundOff");
    EXPECT_TRUE(world.Audio().Paused());
    EXPECT_EQ(world.Settings().GetInt("sound", 0), 1);
    mainMenu::inst->Btnsfunc("sound");
    EXPECT_EQ(SpriteOf("Canvas/MainMenuPanel/SoundBtn"), "UI/SoundOn");
    EXPECT_FALSE(world.Audio().Paused());
}

TEST_F(ScreensMenuScene, EverySongStandsInAllAndInItsGenreEntriesNamedByNumber) {
    Load(false);
    const mainMenu* menu = mainMenu::inst;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->content_Parent.size(), 7u);
    EXPECT_EQ(menu->content_Parent[0]->Name(), "All");
    // The player's own songs come last; without a library of them the list stands empty.
    EXPECT_EQ(menu->content_Parent[6]->Name(), "My songs");
    EXPECT_EQ(menu->content_Parent[6]->GetTransform().ChildCount(), 0u);
    // One counter for each song, numbered 0 to 37.
    std::vector<int> seen(38, 0);
    for (const engine::SceneObject* list : menu->content_Parent) {
        for (const engine::Transform* child : list->GetTransform().Children()) {
            int song = -1;
            // The check is fatal because song is used as an index into seen a few lines down, and
            // a failed parse could leave it at -1.
            ASSERT_TRUE(ParseSongNumber(child->Object().Name(), song));
            ASSERT_NE(child->Object().GetComponent<SongsButton>(), nullptr);
            // Popular repeats songs that already stand in a genre list, so it is left out of the
            // count. What remains is one entry in All and one in a genre, which makes 2.
            if (list->Name() != "Popular") ++seen[static_cast<std::size_t>(song)];
        }
    }
    for (int count : seen) EXPECT_EQ(count, 2) << "All and one genre list";
    EXPECT_EQ(menu->cd_parent->ChildCount(), 38u);
    EXPECT_EQ(menu->songNameText_parent->ChildCount(), 38u);
    // Song 17, the first start's song, needs no video.
    EXPECT_TRUE(world.FindPath("Canvas/MainMenuPanel/Lists/All/17/LevelPlayButton")->ActiveSelf());
    // The object does not exist at all for a song that needs no video, which is different from
    // being present but hidden.
    EXPECT_EQ(world.FindPath("Canvas/MainMenuPanel/Lists/All/17/RewardedVideoButton"), nullptr);
}

}  // namespace
}  // namespace hop::testing
