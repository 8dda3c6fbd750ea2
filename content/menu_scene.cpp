/*
 * Builds the main menu in code. BuildMenuScene makes the managers, the menu object with its audio
 * sources, and the canvas, then passes the mainMenu component to one helper for each region of the
 * screen. The helpers create the objects, store pointers to them in mainMenu's fields and bind
 * buttons to calls back into it, into the pager or into the tab component. Order matters:
 * BuildNowPlaying sets the disc and title parents that BuildLibrary reads when the player's own
 * songs are compiled in. The canvas's children are added from back to front: background,
 * decorations, menu, panels, dialog.
 */
#include "content/menu_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/art/art_assets.h"
#include "content/canvas_building.h"
#include "content/my_songs_content.h"
#include "content/services.h"
#include "content/song_catalogue.h"
#include "content/song_library.h"
#include "content/sounds.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "screens/main_menu.h"
#include "screens/modal_dialog.h"
#include "screens/musicselection.h"
#include "screens/my_songs_list.h"
#include "screens/song_pager.h"
#include "screens/songs_button.h"
#include "themes/animmoves.h"
#include "themes/animrotate.h"
#include "themes/arrow_movement.h"
#include "themes/cd.h"
#include "themes/rotate_tile_cd.h"
#include "themes/script.h"

namespace hop::content {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::World;
using namespace menu_palette;

namespace {

// Anchor points as fractions of the parent, with y growing upwards: 1 is the top edge. Things hung
// from kTop therefore take negative y offsets, and things hung from kBottom positive ones.
constexpr Vec2 kTop{0.5f, 1}, kTopLeft{0, 1}, kTopRight{1, 1}, kBottom{0.5f, 0}, kCentre{0.5f, 0.5f};
constexpr Vec2 kLeft{0, 0.5f}, kRight{1, 0.5f};

// Our store page and publisher pages: placeholders of ours until the store listing exists.
constexpr const char* kStoreDetails = "https://play.google.com/store/apps/details";
constexpr const char* kPackage = "com.hopstudio.hop";
constexpr const char* kMoreApps = "https://play.google.com/store/apps/dev?id=0000000000000000000";
constexpr const char* kMoreGames = "https://play.google.com/store/apps/developer?id=Hop+Studio";

// The song lists take the screen below the play control, six rows a page.
constexpr float kRowHeight = 110;
// Six rows of 110 make 660, the height BuildLibrary gives the lists' rect; change one and the
// other has to follow.
constexpr int kRowsPerPage = 6;

Color GenreColor(Genre genre) {
    switch (genre) {
        case Genre::Pop: return {0.98f, 0.45f, 0.70f, 1};
        case Genre::Edm: return {0.30f, 0.85f, 0.95f, 1};
        case Genre::Rock: return {1.00f, 0.55f, 0.25f, 1};
        case Genre::Dance: return {0.66f, 0.45f, 1.00f, 1};
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // can warn when a genre is added without a colour.
    return kButton;
}

// Song 3 gives "Discs/3", so the disc sprites have to be named by the index of the built-in song
// they belong to.
std::string DiscSprite(int song) {
    std::string path = "Discs/";
    path += std::to_string(song);
    return path;
}

/// What every song's row holds: its disc, title and about line, the preview icons and the play
/// button; the row itself plays the song when tapped. `look` is the built-in song whose disc
/// and genre colour it wears.
struct SongRow {
    // The row's own button, so that the caller can switch it off, as BuildEntry does for a locked
    // song.
    engine::Button* row;
    // Holds the pointers to the row's controls; BuildEntry adds the unlock button to them.
    SongsButton* entry;
    // The parent for whatever else the caller hangs on the row.
    SceneObject* object;
};
// Takes two numbers because they can differ. `song` names the row and goes into the tap handlers,
// while `look` indexes Songs() unchecked and must be a valid built-in song. They are equal for a
// built-in song; one of the player's own passes its own number and a clamped theme. The handlers
// keep a reference to `menu`, so it has to outlive the row's buttons.
SongRow BuildSongRow(World& w, mainMenu& menu, SceneObject* list, int song, int look, std::string_view title,
                     const std::string& about) {
    // 110 less 10 leaves a gap of 10 between neighbouring rows. The offset stays zero here: the
    // row height and the first row's y are given to the pager instead.
    engine::RectTransform* rect = AddRect(w, std::to_string(song), list, kTop, {}, {1000, kRowHeight - 10});
    // With the pivot on the top edge, a row's y says where its top lies, so a y of -110 is exactly
    // one row down.
    rect->pivot = {0.5f, 1};
    SceneObject* o = &rect->Object();
    o->AddComponent<engine::Image>()->color = kRow;
    auto* own = o->AddComponent<engine::Button>();
    own->onClick.AddListener([&menu, song] { menu.songsToPlay(song); });
    auto* entry = o->AddComponent<SongsButton>();

    const Genre genre = Songs()[static_cast<std::size_t>(look)].genre;
    engine::Image* disc = AddImage(w, "Disc", o, kLeft, {60, 0}, {80, 80}, GenreColor(genre), DiscSprite(look));
    // The small disc starts with its cd component disabled, unlike the large focus disc, where it
    // stays enabled. The entry gets the disc's object so that it can reach the component.
    disc->Object().AddComponent<cd>()->SetEnabled(false);
    entry->cd_obj = &disc->Object();
    AddText(w, "Title", o, kLeft, {340, 16}, {440, 50}, title, 40, engine::FontStyle::Bold,
            engine::TextAlignment::MiddleLeft);
    AddText(w, "Info", o, kLeft, {340, -24}, {440, 36}, about, 28, engine::FontStyle::Normal,
            engine::TextAlignment::MiddleLeft)
        ->color = kQuiet;

    entry->playButton = &AddButton(w, "PlayButton", o, kRight, {-290, 0}, {80, 80}, kButton, "UI/Play", "",
                                   [&menu, song] { menu.OnPlaySongPrev(song); })
                             ->Object();
    // Pause has the same offset and size as Play and would cover it, so one of the two has to be
    // inactive at a time. A new row starts with Play showing.
    entry->pauseButton = &AddButton(w, "PauseButton", o, kRight, {-290, 0}, {80, 80}, kAccent, "UI/Pause", "",
                                    [&menu, song] { menu.Songpause(song); })
                              ->Object();
    entry->pauseButton->SetActive(false);
    // Does the same as a tap on the row itself, while the Play icon to its left only asks for a
    // preview.
    entry->levelPlayButton = &AddButton(w, "LevelPlayButton", o, kRight, {-115, 0}, {190, 80}, kAccent, "UI/ButtonWide",
                                        "Play", [&menu, song] { menu.songsToPlay(song); })
                                  ->Object();
    return {own, entry, o};
}

/// One song's entry: its disc, title and tempo, the preview icons and the unlock or play button.
void BuildEntry(World& w, mainMenu& menu, SceneObject* list, int song) {
    const SongInfo& info = Songs()[static_cast<std::size_t>(song)];
    const bool free = IsFreeSong(song);
    std::string about(GenreName(info.genre));
    about += "  ";
    about += std::to_string(info.bpm);
    about += " BPM";
    const SongRow row = BuildSongRow(w, menu, list, song, song, info.title, about);
    // The row's own button also plays the song, so hiding the Play button is not enough for a
    // locked song: the row must ignore taps too.
    row.row->interactable = free;
    if (!free) {
        // Takes the same offset and size as the row's Play button, which is hidden below, so
        // either can fill the spot without moving anything else.
        engine::Button* unlock = AddButton(w, "RewardedVideoButton", row.object, kRight, {-115, 0}, {190, 80}, kVideo,
                                           "UI/Video", "Unlock", [&menu, song] { menu.watchVideoforUnlockSongs(song); });
        // A child of the unlock button, so the padlock disappears together with it.
        AddImage(w, "Lock", &unlock->Object(), kLeft, {-18, 28}, {44, 44}, kAccent, "UI/Lock");
        row.entry->rewardedVideoButton = &unlock->Object();
        row.entry->levelPlayButton->SetActive(false);
    }
}

#if HOP_MY_SONGS
/// A song of the player's own: its theme's disc, its title, length and tempo, the preview
/// icons and its play button (the player's own songs need no unlocking).
void BuildMySongEntry(World& w, mainMenu& menu, SceneObject* list, const MySong& song) {
    // "3:05  100 BPM  The Band": as the built-in songs show genre and tempo.
    const long seconds = std::lround(song.Seconds());
    // 185 seconds give 3 and 5, and the extra zero makes "3:05". With a tempo of 100 the line
    // becomes "3:05  100 BPM", 13 bytes, so an artist's name of up to 13 bytes still fits the
    // limit of 26; the two spaces before the name are not counted.
    std::string about = std::to_string(seconds / 60) + (seconds % 60 < 10 ? ":0" : ":") + std::to_string(seconds % 60);
    // A tempo of zero or less leaves the BPM part out, which also leaves more room for the artist.
    if (song.beats.bpm > 0) {
        about += "  ";
        about += std::to_string(static_cast<int>(std::lround(song.beats.bpm)));
        about += " BPM";
    }
    // The artist where there is room for it on the line.
    if (!song.artist.empty() && about.size() + song.artist.size() <= 26) about += "  " + song.artist;
    // Taps use the song's own number while its theme only picks the disc and colour. The clamp
    // keeps a theme outside the range on a real built-in song: -1 becomes 0.
    BuildSongRow(w, menu, list, song.number, std::clamp(song.theme, 0, kSongCount - 1), song.title, about);
}

/// The song in focus shows its disc and title over the play control, one pair per song.
void AddFocusDisc(World& w, SceneObject* discs, SceneObject* titles, int song, int look, std::string_view title) {
    // `look` is not checked here; the caller has to clamp it first, as addEntry in BuildLibrary
    // does.
    const Genre genre = Songs()[static_cast<std::size_t>(look)].genre;
    engine::Image* disc = AddImage(w, std::to_string(song), discs, kCentre, {}, {260, 260}, GenreColor(genre),
                                   DiscSprite(look));
    disc->Object().AddComponent<cd>();
    AddText(w, std::to_string(song), titles, kCentre, {}, {900, 64}, title, 50, engine::FontStyle::Bold);
}
#endif

/// The genre tabs over the lists, and the lists themselves, paged.
void BuildLibrary(World& w, mainMenu& menu, SceneObject* panel) {
    // Stays null unless the loop below meets the Mine list.
    SceneObject* mySongs = nullptr;
    SceneObject* tabs = &AddRect(w, "Tabs", panel, kTop, {0, -1010}, {1020, 80})->Object();
    auto* genres = tabs->AddComponent<musicselection>();

    // The centre lies 330, half the height, below -1070, so the lists run from -1070 to -1730. The
    // page buttons, 60 high and centred on -1770, start 10 below that.
    engine::RectTransform* lists = AddRect(w, "Lists", panel, kTop, {0, -1070 - 330}, {1020, 660});
    auto* pager = lists->Object().AddComponent<SongPager>();
    pager->rowsPerPage = kRowsPerPage;
    pager->rowHeight = kRowHeight;
    pager->firstRowY = 0;

    using Show = void (musicselection::*)();
#if HOP_MY_SONGS
    // Both arrays are indexed by the SongList value. Entry i of each has to belong to list i, and
    // each needs kSongListCount entries; otherwise a tab opens the wrong list or the loop reads
    // past the end.
    constexpr Show kShow[] = {&musicselection::All, &musicselection::Popular, &musicselection::Pop,
                              &musicselection::Edm, &musicselection::Rock,    &musicselection::Dance,
                              &musicselection::Mine};
    SceneObject** slots[] = {&genres->all,  &genres->popular, &genres->pop, &genres->edm,
                             &genres->rock, &genres->dance,   &genres->mine};
#else
    constexpr Show kShow[] = {&musicselection::All, &musicselection::Popular, &musicselection::Pop,
                              &musicselection::Edm, &musicselection::Rock,    &musicselection::Dance};
    SceneObject** slots[] = {&genres->all, &genres->popular, &genres->pop,
                             &genres->edm, &genres->rock,    &genres->dance};
#endif
    // Seven tabs share the row a little narrower than six.
    constexpr float kTabPitch = kSongListCount > 6 ? 145 : 170;
    // Slightly less than the pitch, which leaves gaps of 5 between seven tabs and 10 between six.
    constexpr float kTabWidth = kSongListCount > 6 ? 140 : 160;
    constexpr int kTabFont = kSongListCount > 6 ? 26 : 34;
    // Centres the row on zero: seven tabs start at -145 * 6 / 2 = -435 and six at -170 * 5 / 2 =
    // -425.
    constexpr float kFirstTabX = -kTabPitch * static_cast<float>(kSongListCount - 1) / 2;
    for (int i = 0; i < kSongListCount; ++i) {
        const auto list = static_cast<SongList>(i);
        const float x = kFirstTabX + kTabPitch * static_cast<float>(i);
        // The handler runs long after this function has returned, so it copies the tab's method
        // pointer and index instead of referring to the local array and loop counter.
        engine::Button* tab = AddButton(w, ListName(list), tabs, kCentre, {x, 0}, {kTabWidth, 76}, kCard, "", "",
                                        [genres, i, show = kShow[i]] {
                                            (genres->*show)();
                                            genres->SetProperties(i);
                                        });
        AddImage(w, "Chosen", &tab->Object(), kBottom, {0, 4}, {kTabWidth - 50, 8}, kAccent);
        engine::Text* label = AddText(w, "Label", &tab->Object(), kCentre, {}, {kTabWidth, 76},
                                      list == SongList::Edm ? "EDM" : ListName(list), kTabFont);
        label->raycastTarget = true;  // a tab that is not chosen has no image to take the tap
        // Pushed in list order, so a button's position here is the same i that its tab passes to
        // SetProperties.
        genres->songsButtons.push_back(&tab->Object());

        SceneObject* songs = AddPanel(w, ListName(list), &lists->Object(), Color::Clear());
        *slots[i] = songs;
        menu.content_Parent.push_back(songs);
        // A song that belongs to several lists gets a separate row, with its own buttons, in each
        // of them.
        for (int song : SongsOf(list)) BuildEntry(w, menu, songs, song);
#if HOP_MY_SONGS
        if (list == SongList::Mine) mySongs = songs;
#endif
    }
    // The opening choice has to wait until the loop has filled the list slots and the tab buttons.
    // It repeats by hand what a tap on tab 0 does.
    genres->All();
    genres->SetProperties(0);
#if HOP_MY_SONGS
    // The player's own songs: those in the library now, and those that join while the menu is up.
    SceneObject* discs = &menu.cd_parent->Object();
    SceneObject* titles = &menu.songNameText_parent->Object();
    auto* mine = tabs->AddComponent<MySongsList>();
    mine->list = mySongs;
    mine->menu = &menu;
    mine->genres = genres;
    mine->pager = pager;
    mine->tab = static_cast<int>(SongList::Mine);
    // The component keeps this and can call it after the function has returned, so the local
    // pointers are copied, while `w` and `menu` refer to objects that must outlive it. It takes a
    // number and looks the song up at the time of the call: if the library is missing or no longer
    // has the song, nothing is added.
    mine->addEntry = [&w, &menu, mySongs, discs, titles](int number) {
        const MySong* song = MySongs::Instance ? MySongs::Instance->Find(number) : nullptr;
        if (!song) return;
        BuildMySongEntry(w, menu, mySongs, *song);
        // The built-in songs get their focus discs in BuildNowPlaying; a song of the player's own
        // gets its disc here, together with its row, so the two never come apart.
        AddFocusDisc(w, discs, titles, number, std::clamp(song->theme, 0, kSongCount - 1), song->title);
    };
    engine::Text* hint = AddText(w, "MySongsHint", panel, kTop, {0, -1250}, {900, 200},
                                 "Drop a song file (WAV, FLAC, Ogg, MP3) on the window to play to your own music", 38);
    hint->color = kQuiet;
    mine->emptyHint = &hint->Object();
    hint->Object().SetActive(false);
    // Where nothing can be dropped on a window (the browser), a button beside the list opens
    // the file chooser; the platform answers its tap within the tap itself.
    if (SongPickerOffered()) {
        hint->text = "Tap Add song to play to your own music";
        // Shares the line of the page controls: it starts at x 275, clear of the next-page button,
        // which ends at 245.
        engine::Button* add = AddButton(w, "AddSongBtn", panel, kTop, {390, -1770}, {230, 64}, kAccent,
                                        "UI/ButtonWide", "Add song", [] {});
        mine->picker = &add->Object();
        add->Object().SetActive(false);
    }
    // Has to come after the fields above are set, since adding an entry goes through addEntry and
    // the list it was given.
    mine->AddMissingEntries();
#else
    (void)mySongs;
#endif

    engine::Button* previous = AddButton(w, "PreviousPageBtn", panel, kTop, {-200, -1770}, {90, 60}, kCard,
                                         "UI/ArrowLeft", "", [pager] { pager->PreviousPage(); });
    engine::Button* next = AddButton(w, "NextPageBtn", panel, kTop, {200, -1770}, {90, 60}, kCard, "UI/ArrowRight",
                                     "", [pager] { pager->NextPage(); });
    pager->previousButton = &previous->Object();
    pager->nextButton = &next->Object();
    pager->pageText = AddText(w, "PageText", panel, kTop, {0, -1770}, {240, 60}, "1 / 1", 34);
}

/// The song in focus: its disc over a slow halo, its title, and the play control with its pointer.
void BuildNowPlaying(World& w, mainMenu& menu, SceneObject* panel) {
    // Shares its centre with the discs. At 330 against 260 it shows as a rim 35 wide around the
    // disc in focus.
    engine::Image* halo = AddImage(w, "Halo", panel, kTop, {0, -575}, {330, 330}, {1, 1, 1, 0.12f}, "UI/Panel");
    halo->Object().AddComponent<script>();
    SceneObject* discs = &AddRect(w, "Discs", panel, kTop, {0, -575}, {260, 260})->Object();
    SceneObject* titles = &AddRect(w, "SongTitles", panel, kTop, {0, -780}, {900, 64})->Object();
    // Every song's disc and title are stacked on the same spot, so the menu must show one pair at
    // a time. Both carry the song's number as their name.
    for (int song = 0; song < kSongCount; ++song) {
        const SongInfo& info = Songs()[static_cast<std::size_t>(song)];
        engine::Image* disc = AddImage(w, std::to_string(song), discs, kCentre, {}, {260, 260}, GenreColor(info.genre),
                                       DiscSprite(song));
        disc->Object().AddComponent<cd>();
        AddText(w, std::to_string(song), titles, kCentre, {}, {900, 64}, info.title, 50, engine::FontStyle::Bold);
    }
    // The built-in songs come first under both parents, in index order; BuildLibrary adds the
    // player's own after them.
    menu.cd_parent = &discs->GetTransform();
    menu.songNameText_parent = &titles->GetTransform();

    AddButton(w, "PlayBtn", panel, kTop, {0, -890}, {420, 120}, kAccent, "UI/ButtonWide", "PLAY",
              [&menu] { menu.Btnsfunc("play"); });
    // The pointer nudges towards the play control and springs back.
    engine::RectTransform* target = AddRect(w, "ArrowTarget", panel, kTop, {-245, -890}, {10, 10});
    // Starts 75 to the left of its target, at -320 against -245, which is how far each nudge can
    // carry it.
    engine::Image* arrow = AddImage(w, "Arrow", panel, kTop, {-320, -890}, {80, 64}, kAccent, "UI/ArrowRight");
    // At the end of a nudge the arrow reaches x -205, just over the play button's left edge at
    // -210, and must not take taps meant for the button.
    arrow->raycastTarget = false;
    auto* pointer = arrow->Object().AddComponent<ArrowMovement>();
    pointer->target = &target->GetTransform();
    pointer->movementSpeed = 180;
    pointer->delayTime = 1;
    pointer->timeGap = 0.02f;
}

// The controls at each side hang from their own top corner, so they keep their distance from that
// edge when the canvas width changes.
void BuildTopBar(World& w, mainMenu& menu, SceneObject* panel) {
    // The banner takes the top of the screen; the bar sits below it.
    engine::Image* pill = AddImage(w, "CoinPill", panel, kTopLeft, {190, -200}, {300, 96}, kCard, "UI/Panel");
    engine::Image* coin = AddImage(w, "CoinIcon", &pill->Object(), kLeft, {50, 0}, {70, 70}, kAccent, "UI/Coin");
    coin->Object().AddComponent<RotateTileCd>()->speed = 120;
    menu.Coins = AddText(w, "Coins", &pill->Object(), kLeft, {170, 0}, {170, 80}, "0", 48, engine::FontStyle::Bold,
                         engine::TextAlignment::MiddleLeft);
    // Btnsfunc picks the action by this string, so a misspelt name compiles without complaint;
    // keep it equal to the one Btnsfunc expects.
    AddButton(w, "Watch50Btn", panel, kTopLeft, {445, -200}, {180, 96}, kVideo, "UI/Video", "+50",
              [&menu] { menu.Btnsfunc("watch50"); });
    AddButton(w, "SettingsBtn", panel, kTopRight, {-215, -200}, {96, 96}, kCard, "UI/Settings", "",
              [&menu] { menu.Btnsfunc("settings"); });

    // The sound switch clicks by itself, on the menu's own source, before it may pause everything.
    engine::Image* sound = AddImage(w, "SoundBtn", panel, kTopRight, {-85, -200}, {96, 96}, kCard);
    sound->Object().AddComponent<engine::Button>()->onClick.AddListener([&menu] { menu.Btnsfunc("sound"); });
    menu.soundBtn = &sound->Object();
    // Index 0 is the sprite for sound on and index 1 for sound off; code that picks from the pair
    // depends on this order.
    menu.soundONOff = {FindSprite(w.Assets(), "UI/SoundOn"), FindSprite(w.Assets(), "UI/SoundOff")};
    sound->sprite = menu.soundONOff[0];

    AddText(w, "Title", panel, kTop, {0, -315}, {800, 140}, "hop", 110, engine::FontStyle::Bold);
    AddText(w, "Tagline", panel, kTop, {0, -410}, {800, 50}, "Hop with the music", 36)->color = kQuiet;
}

void BuildBottomBar(World& w, mainMenu& menu, SceneObject* panel) {
    struct Control {
        const char* name;
        const char* sprite;
        const char* caption;
        std::function<void()> run;
    };
    const Control controls[] = {
        {"CharacterBtn", "UI/Character", "Ball", [&menu] { menu.Btnsfunc("ball"); }},
        {"ShareBtn", "UI/Share", "Share", [&menu] { menu.Btnsfunc("share"); }},
        {"RateBtn", "UI/Rate", "Rate", [&menu] { menu.Btnsfunc("rateUs"); }},
        {"MoreBtn", "UI/Gift", "More", [&menu] { menu.More(); }},
        {"QuitBtn", "UI/Quit", "Quit", [&menu] { menu.Btnsfunc("quit"); }},
    };
    // Five buttons 180 apart, centred on zero: -360, -180, 0, 180, 360. A sixth in the table would
    // need a start of -450 to stay centred.
    float x = -360;
    for (const Control& c : controls) {
        AddButton(w, c.name, panel, kBottom, {x, 60}, {150, 100}, kCard, c.sprite, c.caption, c.run);
        x += 180;
    }
}

/// A centred card over a shade that hides the menu behind it.
SceneObject* Overlay(World& w, const char* name, SceneObject* canvas, const char* title, float cardHeight) {
    // The shade is the parent of the card and is what gets returned, so showing or hiding that one
    // object does the same for the whole overlay.
    SceneObject* shade = AddPanel(w, name, canvas, kShade);
    engine::Image* card = AddImage(w, "Card", shade, kCentre, {}, {900, cardHeight}, kCard, "UI/Panel");
    AddText(w, "Title", &card->Object(), kTop, {0, -90}, {800, 100}, title, 64, engine::FontStyle::Bold);
    shade->SetActive(false);
    return shade;
}

// Depends on the name Overlay gives its card, so it suits only panels made by Overlay; the loading
// panel has no such child.
SceneObject* CardOf(SceneObject* overlay) { return overlay->FindChild("Card"); }

// Each panel starts hidden, and the menu gets a pointer to it as the way to open it later.
void BuildPanels(World& w, mainMenu& menu, SceneObject* canvas) {
    SceneObject* loading = AddPanel(w, "LoadingPanel", canvas, kBackground);
    engine::Image* spinner = AddImage(w, "Spinner", loading, kCentre, {0, 120}, {240, 240}, kAccent, art::kSplashDisc);
    spinner->Object().AddComponent<animrotate>();
    AddText(w, "LoadingText", loading, kCentre, {0, -80}, {800, 90}, "Loading...", 60, engine::FontStyle::Bold);
    AddText(w, "Hint", loading, kCentre, {0, -170}, {900, 60}, "Drag to steer, land on the centres", 36)->color = kQuiet;
    loading->SetActive(false);
    menu.loadinganel = loading;

    SceneObject* quit = Overlay(w, "QuitPanel", canvas, "Quit the game?", 520);
    AddButton(w, "YesBtn", CardOf(quit), kBottom, {-200, 110}, {320, 120}, kVideo, "UI/ButtonWide", "Yes",
              [&menu] { menu.Btnsfunc("yes"); });
    AddButton(w, "NoBtn", CardOf(quit), kBottom, {200, 110}, {320, 120}, kButton, "UI/ButtonWide", "No",
              [&menu] { menu.Btnsfunc("no"); });
    menu.quitPanel = quit;

    // The height follows from the rows: five of them, 150 apart from -240, end with the last one's
    // lower edge at -900. The Back button's top is at -965, which leaves 65 between them. Another
    // row needs a card 150 taller.
    SceneObject* settings = Overlay(w, "SettingsPanel", canvas, "Settings", 1130);
    SceneObject* card = CardOf(settings);
    struct Row {
        const char* name;
        const char* sprite;
        const char* caption;
        std::function<void()> run;
    };
    const Row rows[] = {
        {"PrivacyBtn", "UI/Privacy", "Privacy policy", [&menu] { menu.Btnsfunc("privacy"); }},
        {"RateBtn", "UI/Rate", "Rate us", [&menu] { menu.Rate_Us(); }},
        {"ShareBtn", "UI/Share", "Tell a friend", [&menu] { menu.Share_Game(); }},
        {"MoreGamesBtn", "UI/Gift", "More games", [&menu] { menu.MoreGame(); }},
        // Every landing on a beat of the song; the caption says which way it is set.
        {"BeatModeBtn", "UI/Play", "Beat mode: Off", [&menu] { menu.Btnsfunc("beat"); }},
    };
    float y = -240;
    for (const Row& r : rows) {
        AddButton(w, r.name, card, kTop, {0, y}, {700, 120}, kButton, r.sprite, r.caption, r.run);
        y -= 150;
    }
    // The caption has to change with the mode, so the menu needs the text inside the button. If
    // the button or its label is not found, beatModeText is left as it was.
    if (SceneObject* beat = card->FindChild("BeatModeBtn"); SceneObject* label = beat ? beat->FindChild("Label") : nullptr) {
        menu.beatModeText = label->GetComponent<engine::Text>();
    }
    AddButton(w, "BackBtn", card, kBottom, {0, 110}, {320, 110}, kRow, "UI/Back", "Back",
              [&menu] { menu.Btnsfunc("back"); });
    menu.settingPanel = settings;

    SceneObject* privacy = Overlay(w, "PrivacyPanel", canvas, "Privacy", 1200);
    AddText(w, "Body", CardOf(privacy), kCentre, {0, 40}, {720, 760},
            "hop keeps your coins, unlocked songs and settings on this device only. The ads in the game "
            "come from our ad partners, who may use an advertising identifier to choose them. Choosing a "
            "song sends only the song's name to our analytics, never who you are.",
            38, engine::FontStyle::Normal, engine::TextAlignment::UpperLeft);
    // Sends the same "back" as the settings panel's button, so the string does not tell Btnsfunc
    // which panel was open.
    AddButton(w, "BackBtn", CardOf(privacy), kBottom, {0, 110}, {320, 110}, kRow, "UI/Back", "Back",
              [&menu] { menu.Btnsfunc("back"); });
    menu.privacyPanel = privacy;
}

/// A dialog panel any screen may open through ModalDialog; closed until then.
void BuildDialog(World& w, SceneObject* canvas) {
    // The component sits on the holder, which stays active, and only the inner panel is hidden.
    // Hiding the holder instead would switch off the dialog component along with it.
    SceneObject* holder = AddPanel(w, "Dialog", canvas, Color::Clear());
    auto* dialog = holder->AddComponent<ModalDialog>();
    SceneObject* panel = AddPanel(w, "DialogPanel", holder, kShade);
    engine::Image* card = AddImage(w, "Card", panel, kCentre, {}, {860, 480}, kCard, "UI/Panel");
    AddText(w, "Message", &card->Object(), kTop, {0, -130}, {760, 160}, "Are you sure?", 52);
    // Both buttons are made without a handler. The dialog receives the buttons themselves, so what
    // they do can be set for each use.
    dialog->mOkButton = AddButton(w, "OkBtn", &card->Object(), kBottom, {-190, 100}, {300, 110}, kAccent, "UI/ButtonWide",
                                  "OK", nullptr);
    dialog->mCancelButton = AddButton(w, "CancelBtn", &card->Object(), kBottom, {190, 100}, {300, 110}, kRow,
                                      "UI/ButtonWide", "Cancel", nullptr);
    dialog->mModalDialogObject = panel;
    panel->SetActive(false);
}

/// Slow shapes behind the menu: a turning ring, turning stars and a spark that wanders.
void BuildDecorations(World& w, SceneObject* canvas) {
    SceneObject* back = AddPanel(w, "Decorations", canvas, Color::Clear());
    // Centred on the same point as the song discs, so the ring surrounds the disc in focus.
    engine::Image* ring = AddImage(w, "Ring", back, kTop, {0, -575}, {760, 760}, {0.45f, 0.3f, 0.9f, 0.18f},
                                   "UI/Sunburst");
    ring->Object().AddComponent<script>();
    for (int i = 0; i < 2; ++i) {
        engine::Image* star = AddImage(w, i == 0 ? "StarLeft" : "StarRight", back, kTop,
                                       {i == 0 ? -400.0f : 400.0f, i == 0 ? -520.0f : -690.0f}, {70, 70},
                                       {1, 0.9f, 0.5f, 0.5f}, "UI/Sparkle");
        star->Object().AddComponent<animrotate>();
        star->raycastTarget = false;
    }
    auto* spark = AddImage(w, "Spark", back, kTop, {-300, -470}, {40, 40}, {1, 1, 1, 0.7f}, "UI/Sparkle");
    auto* walk = spark->Object().AddComponent<animmoves>();
    // The first waypoint is also where the spark is created, so its walk starts without a jump.
    const Vec2 waypoints[4] = {{-300, -470}, {300, -450}, {-330, -760}, {320, -790}};
    // Waypoint i goes to target i + 1, so the order of the positions above is the order of the
    // targets.
    SceneObject** slots[4] = {&walk->target1, &walk->target2, &walk->target3, &walk->target4};
    for (int i = 0; i < 4; ++i) {
        std::string name = "Waypoint";
        name += std::to_string(i + 1);
        *slots[i] = &AddRect(w, name, back, kTop, waypoints[i], {10, 10})->Object();
    }
    walk->movementSpeed = 60;
    // Ring, stars and spark all give up taps, since they spread across areas where controls lie.
    ring->raycastTarget = false;
    spark->raycastTarget = false;
}

}  // namespace

void BuildMenuScene(World& world) {
    world.App().barColor = kBackground;
    world.CreateObject("EventSystem")->AddComponent<engine::UiSystem>();
    // Here too, so the menu works when it is the first scene loaded (tools, tests).
    AddPersistentManagers(world);

    SceneObject* menuObject = world.CreateObject("MainMenu");
    menuObject->AddComponent<engine::AudioSource>();  // the sound switch's click
    auto* menu = menuObject->AddComponent<mainMenu>();
    // A second source on a child object, so a song preview can loop without sharing the source
    // that plays the click.
    SceneObject* player = world.CreateObject("SongPlayer", menuObject);
    menu->songPlayer = player->AddComponent<engine::AudioSource>();
    menu->songPlayer->loop = true;
    menu->Buttonaudiclip = world.Assets().Load<engine::AudioClip>(SoundClipPath("button"));
    menu->songindex = 3;  // songs 0 to 3 come free
    // Fills only the first kAnalyticsSongs names, so songEventNames has to hold at least that
    // many.
    for (int song = 0; song < mainMenu::kAnalyticsSongs; ++song) {
        menu->songEventNames[static_cast<std::size_t>(song)] = SongEventName(song);
    }
    menu->storeDetailsAddress = kStoreDetails;
    menu->packageIdentifier = kPackage;
    menu->moreAppsPage = kMoreApps;
    menu->moreGamesPage = kMoreGames;

    SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // The background covers the whole canvas, so it must not count as something to tap.
    AddPanel(world, "Background", canvas, kBackground)->GetComponent<engine::Image>()->raycastTarget = false;
    BuildDecorations(world, canvas);
    // Parent of both bars, the song in focus and the library, so hiding it hides them together.
    // The overlays hang from the canvas instead and can stay up without it.
    SceneObject* panel = AddPanel(world, "MainMenuPanel", canvas, Color::Clear());
    menu->MainMenuPanel = panel;
    BuildTopBar(world, *menu, panel);
    BuildNowPlaying(world, *menu, panel);
    BuildLibrary(world, *menu, panel);
    BuildBottomBar(world, *menu, panel);
    BuildPanels(world, *menu, canvas);
    BuildDialog(world, canvas);
}

}  // namespace hop::content
