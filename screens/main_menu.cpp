/*
 * Runs the main menu: its panels, settings, song previews and the unlocking of songs. Buttons
 * arrive either by name through Btnsfunc or as direct calls, and both ways of starting a game end
 * in StartLoading, which waits and then loads the game scene. Songs are identified by number: it
 * names the asset, the settings key and the list entry. An unlock by video stores the wanted
 * number first, and the reward event later reads it back in afterwatchingrewardedForSongs. Stored
 * settings carry the choices over to later scenes and to a reload of the menu.
 */
#include "screens/main_menu.h"

#include <charconv>

#include "ads/ads_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "run/beat_mode.h"
#include "screens/songs_button.h"
#include "services/coin_manager.h"

namespace hop {

using MarquilGames::AdsManager;

namespace {

constexpr int kGameScene = 2;
constexpr int kCharacterScene = 3;
// The menu scene is loaded afresh on each third unlock; see afterwatchingrewardedForSongs.
constexpr int kUnlocksPerReload = 3;
constexpr const char* kSendAction = "android.intent.action.SEND";

// Accepts null, so a panel may be missing from the scene.
void Show(engine::SceneObject* o, bool visible) {
    if (o) o->SetActive(visible);
}

// Song 4 gives "Songs/4"; HasSong and LoadPreview must build the path the same way.
std::string SongPath(int song) {
    std::string path = "Songs/";
    path += std::to_string(song);
    return path;
}

// Song 4 gives "level4"; the value 1 under it is written on unlocking.
std::string LevelKey(int song) {
    std::string key = "level";
    key += std::to_string(song);
    return key;
}

}  // namespace

// --- life cycle ----------------------------------------------------------------------------

void mainMenu::OnEnable() { AdsManager::SongUnlockRewarded.Add<&mainMenu::SongVideoRewarded>(this); }
// Must name the same method and object as the Add in OnEnable, so that a disabled menu no longer
// receives the reward.
void mainMenu::OnDisable() { AdsManager::SongUnlockRewarded.Remove<&mainMenu::SongVideoRewarded>(this); }

void mainMenu::OnDestroy() {
    // Only the registered menu clears the pointer; the end of a second one leaves it intact.
    if (inst == this) inst = nullptr;
}

// Passes the reward to the registered menu, whose songNumWatchvideo holds the request, or to this
// one if none is registered.
void mainMenu::SongVideoRewarded() { (inst ? inst : this)->afterwatchingrewardedForSongs(); }

// Repairs the stored song first, then picks the one to preview, and only then applies sound and
// beat mode. Later steps rely on the song key holding a number that was checked against the
// library or replaced by kFirstSong.
void mainMenu::Start() {
    engine::StoredSettings& s = Settings();
    if (!s.HasKey(kLastSelectedSongKey)) s.SetInt(kLastSelectedSongKey, kFirstSong);
    const int lastSelected = s.GetInt(kLastSelectedSongKey, kFirstSong);
    if (!HasSong(lastSelected)) {
        // A stored song that is not in the library would leave every run silent.
        Log(menu_log::kLastSelectedInvalid, "mainMenu: lastSelectedSong " + std::to_string(lastSelected) +
                                                " is no song of the library; " + std::to_string(kFirstSong) +
                                                " stored instead");
        s.SetInt(kLastSelectedSongKey, kFirstSong);
    }
    isquit = false;

    // A valid song stored for a video takes precedence over the last selected one. With 3 last
    // selected and 7 stored for a video, 7 is previewed, while 3 remains the song to play.
    int focus = s.GetInt(kLastSelectedSongKey, kFirstSong);
    if (s.HasKey(kSongForVideoKey)) {
        const int forVideo = s.GetInt(kSongForVideoKey, focus);
        if (HasSong(forVideo)) {
            focus = forVideo;
        } else {
            Log(menu_log::kVideoSongInvalid,
                "mainMenu: songselectedforvideo " + std::to_string(forVideo) + " is no song of the library; ignored");
        }
    }
    // LoadPreview returns true only when songPlayer exists, so it can be used here without another
    // check.
    if (LoadPreview(focus)) songPlayer->Play();
    SetPlayButton(focus);
    // Dropped after use, so the video song takes the focus for one visit only.
    s.DeleteKey(kSongForVideoKey);

    // The first menu to start stays registered until it is destroyed.
    if (!inst) inst = this;
    GetWorld().App().neverSleep = true;

    // Stored inverted: 0 means on, so a missing key leaves the sound on.
    isSound = s.GetInt(kSoundKey, 0) == 0;
    // Also pauses the audio system when sound is off, which covers the preview started above.
    ShowSoundState();
    ShowBeatMode();
    if (AdsManager* ads = AdsManager::Instance(GetWorld())) ads->showBanner();
}

void mainMenu::Update() {
    // While one of these panels is open, the Back key is ignored here.
    const bool blocked = (loadinganel && loadinganel->ActiveSelf()) || (settingPanel && settingPanel->ActiveSelf()) ||
                         (privacyPanel && privacyPanel->ActiveSelf());
    if (GetInput().BackPressed() && !blocked) {
        // isquit makes Back a toggle: the first press opens the quit panel, the next returns to
        // the menu.
        if (isquit) {
            Show(MainMenuPanel, true);
            Show(quitPanel, false);
            isquit = false;
        } else {
            Show(MainMenuPanel, false);
            Show(quitPanel, true);
            isquit = true;
            if (AdsManager* ads = AdsManager::Instance(GetWorld())) ads->ShowPriorityInterstitial();
        }
    }
    ShowCoins();
}

void mainMenu::ShowCoins() {
    const int coins = Settings().GetInt(MarquilGames::CoinManager::PPK_COINS, 0);
    // An unchanged balance ends here, so the text is rewritten only when the figure differs.
    if (!Coins || coins == shownCoins_) return;
    // Written in place: the balance is read every frame.
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, coins);
    if (ec != std::errc()) return;
    Coins->text.assign(digits, end);
    shownCoins_ = coins;
}

// --- commands ------------------------------------------------------------------------------

void mainMenu::Btnsfunc(const std::string& name) {
    // Names are compared exactly, case included; an unknown one does nothing and is not logged.
    if (name == "play") {
        StartLoading();
    } else if (name == "quit") {
        Show(MainMenuPanel, false);
        Show(quitPanel, true);
    } else if (name == "yes") {
        GetWorld().Audio().SetPaused(true);
        GetWorld().App().quitRequested = true;
    } else if (name == "no") {
        Show(MainMenuPanel, true);
        Show(quitPanel, false);
    } else if (name == "rateUs") {
        Rate_Us();
    } else if (name == "settings") {
        Show(MainMenuPanel, false);
        Show(settingPanel, true);
    } else if (name == "privacy") {
        Show(privacyPanel, true);
        Show(settingPanel, false);
    } else if (name == "back") {
        // Settings must be tested before privacy. From the privacy panel the first test fails and
        // the second opens settings, one level back. In the reverse order the settings just opened
        // would be closed again by the next test, jumping to the main menu.
        if (settingPanel && settingPanel->ActiveSelf()) {
            Show(MainMenuPanel, true);
            Show(settingPanel, false);
        }
        if (privacyPanel && privacyPanel->ActiveSelf()) {
            Show(privacyPanel, false);
            Show(settingPanel, true);
        }
    } else if (name == "ball") {
        GetWorld().LoadScene(kCharacterScene);
    } else if (name == "watch50") {
        if (AdsManager* ads = AdsManager::Instance(GetWorld())) ads->ShowRewardedVideoForCoins();
    } else if (name == "share") {
        if (engine::PlatformServices* platform = engine::FindPlatformServices(GetWorld())) {
            // Hands the store page to the platform as plain text under the send action; Share_Game
            // uses the separate text share service instead.
            platform->Intents().StartActivity({kSendAction, "text/plain", StorePage()});
        } else {
            Log(menu_log::kNoPlatform, "mainMenu: no platform to share through");
        }
    } else if (name == "sound") {
        ToggleSound();
    } else if (name == "beat") {
        ToggleBeatMode();
    }
}

// Shared by the play command and songsToPlay. Showing the loading panel also blocks the Back key
// in Update while the wait runs.
void mainMenu::StartLoading() {
    Show(MainMenuPanel, false);
    Show(loadinganel, true);
    StartRoutine(Loading());
}

engine::Routine mainMenu::Loading() {
    // The scene change comes after this pause, so the loading panel is seen for kLoadingSeconds.
    co_await engine::Seconds{kLoadingSeconds};
    GetWorld().LoadScene(kGameScene);
}

void mainMenu::ToggleSound() {
    // The click is started before the new state is applied, so it is requested ahead of the pause
    // when sound is turned off.
    if (auto* own = Object().GetComponent<engine::AudioSource>()) own->PlayOneShot(Buttonaudiclip, 1);
    isSound = !isSound;
    // Written inverted, as Start reads it: on is 0, off is 1.
    Settings().SetInt(kSoundKey, isSound ? 0 : 1);
    ShowSoundState();
}

void mainMenu::ShowSoundState() {
    if (soundBtn) {
        // Sprite 0 is the one for sound on, sprite 1 the one for sound off.
        if (auto* image = soundBtn->GetComponent<engine::Image>()) image->sprite = soundONOff[isSound ? 0 : 1];
    }
    GetWorld().Audio().SetPaused(!isSound);
}

void mainMenu::ToggleBeatMode() {
    // Anything other than 1 counts as off, so an absent key or a stray value turns to 1 on the
    // first toggle.
    Settings().SetInt(kBeatModeKey, Settings().GetInt(kBeatModeKey, 0) == 1 ? 0 : 1);
    ShowBeatMode();
}

void mainMenu::ShowBeatMode() {
    if (beatModeText) beatModeText->text = Settings().GetInt(kBeatModeKey, 0) == 1 ? "Beat mode: On" : "Beat mode: Off";
}

// --- songs ---------------------------------------------------------------------------------

bool mainMenu::HasSong(int song) const { return GetWorld().Assets().Has(SongPath(song)); }

// Loads the song's clip into songPlayer without starting it. True guarantees that both the player
// and a clip exist, which callers rely on before Play(); on failure the player keeps its former
// clip.
bool mainMenu::LoadPreview(int song) {
    if (!songPlayer) return false;
    auto* clip = GetWorld().Assets().Load<engine::AudioClip>(SongPath(song));
    if (!clip) {
        Log(menu_log::kPreviewNoClip, "mainMenu: no song at " + SongPath(song) + "; nothing to preview");
        return false;
    }
    songPlayer->clip = clip;
    return true;
}

void mainMenu::OnPlaySongPrev(int song) {
    if (!HasSong(song)) {
        Log(menu_log::kPreviewNoSong, "mainMenu: no song " + std::to_string(song) + " to preview");
        return;
    }
    // Remembered so that a reload of the menu comes back to this song.
    Settings().SetInt(kSongForVideoKey, song);
    if (songPlayer) songPlayer->Stop();
    if (LoadPreview(song)) songPlayer->Play();
    SetPlayButton(song);
}

// Pauses the preview and puts the entry of song `a` back to its stopped look in each list that has
// it.
void mainMenu::Songpause(int a) {
    if (songPlayer) songPlayer->Pause();
    for (engine::SceneObject* list : content_Parent) {
        if (!list) continue;
        for (engine::Transform* child : list->GetTransform().Children()) {
            int song = 0;
            if (!ParseSongNumber(child->Object().Name(), song)) {
                Log(menu_log::kSongEntryUnnamed,
                    "mainMenu: the song entry '" + child->Object().Name() + "' is not named by a song number");
                // Leaves the whole method, so the lists after this one are not searched either.
                return;
            }
            if (song != a) continue;
            if (auto* entry = child->Object().GetComponent<SongsButton>()) entry->StopSong();
            // Leaves this list only; the search goes on in the next one, which may hold the same
            // song.
            break;
        }
    }
}

// Refreshes all entries so that the chosen song alone shows as playing. Unlock state is refreshed
// on each entry before its play or stop state is set.
void mainMenu::SetPlayButton(int songNumber) {
    for (engine::SceneObject* list : content_Parent) {
        if (!list) continue;
        for (engine::Transform* child : list->GetTransform().Children()) {
            engine::SceneObject& o = child->Object();
            auto* entry = o.GetComponent<SongsButton>();
            int song = 0;
            if (!entry || !ParseSongNumber(o.Name(), song)) {
                // Every later entry would show a stale state; the scene must name them all.
                Log(menu_log::kSongEntryInvalid,
                    "mainMenu: the song entry '" + o.Name() + "' is no song entry; the refresh stops there");
                // Returns before ActivateText, so the disc and the song name stay as they were.
                return;
            }
            entry->songsUnlock();
            if (song == songNumber) {
                entry->PlaySong();
            } else {
                entry->StopSong();
            }
        }
    }
    ActivateText(songNumber);
}

// Shows the disc of the chosen song and the name text at the same position. Only discs carry a
// number, so the children of both parents must be in the same order: if disc "4" is the third
// child, the third text is shown.
void mainMenu::ActivateText(int textNumber) {
    if (!songNameText_parent || !cd_parent) return;
    for (std::size_t i = 0; i < songNameText_parent->ChildCount(); ++i) {
        engine::Transform* disc = cd_parent->GetChild(i);
        int song = 0;
        // Covers a disc parent with fewer children than the text parent as well as a badly named
        // disc.
        if (!disc || !ParseSongNumber(disc->Object().Name(), song)) {
            Log(menu_log::kDiscInvalid,
                "mainMenu: disc " + std::to_string(i) + " is missing or not named by a song number");
            return;
        }
        const bool shown = song == textNumber;
        disc->Object().SetActive(shown);
        songNameText_parent->GetChild(i)->Object().SetActive(shown);
    }
}

void mainMenu::songsToPlay(int num) {
    // Checked before anything is stored, so the game scene is never started with a song the
    // library lacks.
    if (!HasSong(num)) {
        Log(menu_log::kPlayNoSong, "mainMenu: no song " + std::to_string(num) + " to play; staying in the menu");
        return;
    }
    // The range tests stand before the lookup, so a number outside the named events is never used
    // as an index; such a song still plays, just without an event.
    if (num >= 0 && num < kAnalyticsSongs && !songEventNames[static_cast<std::size_t>(num)].empty()) {
        if (engine::PlatformServices* platform = engine::FindPlatformServices(GetWorld())) {
            platform->GetAnalytics().CustomEvent(songEventNames[static_cast<std::size_t>(num)]);
        }
    }
    // Must be stored before loading starts, as the choice is handed on through this key.
    Settings().SetInt(kLastSelectedSongKey, num);
    StartLoading();
}

// Notes the song in two places before the ad is asked for: the member serves the reward event, and
// the settings key serves a menu that is loaded again.
void mainMenu::watchVideoforUnlockSongs(int songsnum) {
    if (!HasSong(songsnum)) {
        Log(menu_log::kUnlockNoSong, "mainMenu: no song " + std::to_string(songsnum) + " to unlock");
        return;
    }
    Settings().SetInt(kSongForVideoKey, songsnum);
    songNumWatchvideo = songsnum;
    if (AdsManager* ads = AdsManager::Instance(GetWorld())) ads->ShowRewardedVideoToUnlockSongs();
}

// Marks the song in songNumWatchvideo as unlocked and previews it. UnlockSongs ends here too, so
// the number must be set before calling.
void mainMenu::afterwatchingrewardedForSongs() {
    const int song = songNumWatchvideo;
    if (songPlayer) songPlayer->Stop();
    // Written before SetPlayButton, so the key is in place when songsUnlock() runs on the entries.
    Settings().SetInt(LevelKey(song), 1);
    const bool loaded = LoadPreview(song);
    SetPlayButton(song);
    if (loaded) songPlayer->Play();
    // The first two unlocks only count; the third sets the counter back to 0 and loads the active
    // scene again.
    if (++clearCacheInt >= kUnlocksPerReload) {
        clearCacheInt = 0;
        // The reload finds the song under songselectedforvideo and previews it again.
        if (const engine::SceneEntry* scene = GetWorld().ActiveScene()) GetWorld().LoadScene(scene->buildIndex);
    }
}

// Unlocks the entry after position songindex in the first list, without an ad. The position finds
// the entry, but its name gives the song: with songindex 0 and a second child named "7", song 7 is
// unlocked and songindex becomes 1.
void mainMenu::UnlockSongs() {
    engine::SceneObject* first = content_Parent.empty() ? nullptr : content_Parent.front();
    engine::Transform* next = first ? first->GetTransform().GetChild(static_cast<std::size_t>(songindex + 1)) : nullptr;
    int song = 0;
    if (!next || songindex + 1 < 0 || !ParseSongNumber(next->Object().Name(), song)) {
        Log(menu_log::kUnlockNoNext,
            "mainMenu: no song after position " + std::to_string(songindex) + " of the first list to unlock");
        return;
    }
    // Advanced only after the entry has proved valid, so a failed call can be repeated from the
    // same position.
    ++songindex;
    songNumWatchvideo = song;
    afterwatchingrewardedForSongs();
}

// --- store links ---------------------------------------------------------------------------

std::string mainMenu::StorePage() const {
    // Gives the address, then "?id=", then the package identifier, so the stored address must not
    // carry a query of its own.
    std::string page = storeDetailsAddress;
    page += "?id=";
    page += packageIdentifier;
    return page;
}

void mainMenu::Rate_Us() { engine::OpenURL(GetWorld(), StorePage()); }

void mainMenu::Share_Game() {
    if (engine::PlatformServices* platform = engine::FindPlatformServices(GetWorld())) {
        platform->TextShare().ShareText(shareTitle, StorePage());
    } else {
        Log(menu_log::kNoPlatform, "mainMenu: no platform to share through");
    }
}

void mainMenu::More() { engine::OpenURL(GetWorld(), moreAppsPage); }
void mainMenu::MoreGame() { engine::OpenURL(GetWorld(), moreGamesPage); }

// --- tools ---------------------------------------------------------------------------------

void mainMenu::Inspect(engine::FieldWriter& w) const {
    w.Field("songNameText_parent", songNameText_parent);
    w.Field("cd_parent", cd_parent);
    w.BeginList("content_Parent");
    for (const engine::SceneObject* list : content_Parent) w.Field("", list);
    w.EndList();
    w.Field("songindex", songindex);
    w.Field("MainMenuPanel", MainMenuPanel);
    w.Field("loadinganel", loadinganel);
    w.Field("quitPanel", quitPanel);
    w.Field("settingPanel", settingPanel);
    w.Field("privacyPanel", privacyPanel);
    w.Field("soundBtn", soundBtn);
    w.BeginList("soundONOff");
    for (const engine::Sprite* sprite : soundONOff) w.Field("", sprite ? sprite->name : std::string());
    w.EndList();
    // An unset clip is written as an empty string instead of being followed as a pointer.
    w.Field("Buttonaudiclip", Buttonaudiclip ? Buttonaudiclip->Path() : std::string());
    w.Field("songPlayer", songPlayer);
    w.Field("Coins", Coins);
    w.Field("isquit", isquit);
    w.Field("clearCacheInt", clearCacheInt);
    w.Field("isSound", isSound);
    w.Field("songNumWatchvideo", songNumWatchvideo);
    w.Field("inst", inst);
    w.Field("storePage", StorePage());
}

// Tries the names by argument type: one string for Btnsfunc, one integer for the song operations,
// and none for the rest. A name not matched by the first two groups is left to CallByName, whose
// result is returned.
bool mainMenu::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "Btnsfunc") {
        args.Expect(1);
        Btnsfunc(args.String(0));
        return true;
    }
    using SongOperation = void (mainMenu::*)(int);
    static constexpr std::pair<std::string_view, SongOperation> kSongOperations[] = {
        {"OnPlaySongPrev", &mainMenu::OnPlaySongPrev},
        {"Songpause", &mainMenu::Songpause},
        {"songsToPlay", &mainMenu::songsToPlay},
        {"watchVideoforUnlockSongs", &mainMenu::watchVideoforUnlockSongs},
    };
    for (const auto& [name, op] : kSongOperations) {
        if (name != method) continue;
        // The argument count is checked before the integer is read.
        args.Expect(1);
        (this->*op)(args.Int(0));
        return true;
    }
    static constexpr engine::NamedOperation<mainMenu> kOperations[] = {
        {"UnlockSongs", &mainMenu::UnlockSongs},
        {"afterwatchingrewardedForSongs", &mainMenu::afterwatchingrewardedForSongs},
        {"Share_Game", &mainMenu::Share_Game},
        {"Rate_Us", &mainMenu::Rate_Us},
        {"More", &mainMenu::More},
        {"MoreGame", &mainMenu::MoreGame},
    };
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace hop
