#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace hop {

/// What the main menu writes to the debug log.
namespace menu_log {
inline constexpr engine::LogCode kLastSelectedInvalid{"menu.lastSelected.invalid", engine::Severity::Warning};
inline constexpr engine::LogCode kVideoSongInvalid{"menu.videoSong.invalid", engine::Severity::Warning};
inline constexpr engine::LogCode kNoPlatform{"menu.share.noPlatform", engine::Severity::Warning};
inline constexpr engine::LogCode kPreviewNoClip{"menu.preview.noClip", engine::Severity::Warning};
inline constexpr engine::LogCode kPreviewNoSong{"menu.preview.noSong", engine::Severity::Warning};
inline constexpr engine::LogCode kSongEntryUnnamed{"menu.songEntry.unnamed", engine::Severity::Warning};
inline constexpr engine::LogCode kSongEntryInvalid{"menu.songEntry.invalid", engine::Severity::Warning};
inline constexpr engine::LogCode kDiscInvalid{"menu.disc.invalid", engine::Severity::Warning};
inline constexpr engine::LogCode kPlayNoSong{"menu.play.noSong", engine::Severity::Warning};
inline constexpr engine::LogCode kUnlockNoSong{"menu.unlock.noSong", engine::Severity::Warning};
inline constexpr engine::LogCode kUnlockNoNext{"menu.unlock.noNext", engine::Severity::Warning};
}  // namespace menu_log

/// The main menu's controller: previews songs, keeps their lock state, unlocks a song after
/// its rewarded video, starts a run with the chosen song, and runs the menu's panels, its
/// sound switch, the back key and the coin display.
class mainMenu final : public engine::Component {
    HOP_COMPONENT(mainMenu)
public:
    static constexpr const char* kLastSelectedSongKey = "lastSelectedSong";
    static constexpr const char* kSongForVideoKey = "songselectedforvideo";
    static constexpr const char* kSoundKey = "sound";
    static constexpr int kFirstSong = 17;
    static constexpr float kLoadingSeconds = 3;
    static constexpr int kAnalyticsSongs = 10;

    /// The menu's sound switch is on; survives scene loads.
    static inline bool isSound = true;
    /// The song a rewarded video will unlock.
    static inline int songNumWatchvideo = 0;
    /// The live menu: the latest that has run its first frame.
    static inline mainMenu* inst = nullptr;

    engine::Transform* songNameText_parent = nullptr;
    engine::Transform* cd_parent = nullptr;
    /// The song lists; the first one is what UnlockSongs walks.
    std::vector<engine::SceneObject*> content_Parent;
    /// Position in the first list of the last song UnlockSongs unlocked.
    int songindex = 0;
    engine::SceneObject* MainMenuPanel = nullptr;
    engine::SceneObject* loadinganel = nullptr;
    engine::SceneObject* quitPanel = nullptr;
    engine::SceneObject* settingPanel = nullptr;
    engine::SceneObject* privacyPanel = nullptr;
    engine::SceneObject* soundBtn = nullptr;
    /// 0: sound on, 1: sound off.
    std::array<const engine::Sprite*, 2> soundONOff{};
    engine::AudioClip* Buttonaudiclip = nullptr;
    engine::AudioSource* songPlayer = nullptr;
    engine::Text* Coins = nullptr;
    /// The settings panel's beat-mode switch shows its state in this caption.
    engine::Text* beatModeText = nullptr;
    bool isquit = false;
    /// Video unlocks since this menu was loaded, modulo 3.
    int clearCacheInt = 0;

    // Configuration authored with the scene.
    /// Analytics event of songsToPlay for songs 0 to 9.
    std::array<std::string, kAnalyticsSongs> songEventNames;
    /// The store's details address; the page adds "?id=" and our package identifier.
    std::string storeDetailsAddress;
    std::string packageIdentifier;
    std::string shareTitle = "Orbit Stairs Endless: Bouncing Sphere Beat Run";
    std::string moreAppsPage;   ///< opened by More()
    std::string moreGamesPage;  ///< opened by MoreGame()

    /// Runs the menu command `name` ("play", "quit", "yes", "no", "rateUs", "settings",
    /// "privacy", "back", "ball", "watch50", "share", "sound", "beat"); any other name does nothing.
    void Btnsfunc(const std::string& name);
    void OnPlaySongPrev(int song);
    void Songpause(int a);
    /// Starts a run with song `num` after the loading wait.
    void songsToPlay(int num);
    void watchVideoforUnlockSongs(int songsnum);
    /// Unlocks the next song of the first list, without a video.
    void UnlockSongs();
    /// Unlocks and previews songNumWatchvideo: the reward of its video.
    void afterwatchingrewardedForSongs();
    void Share_Game();
    void Rate_Us();
    void More();
    void MoreGame();

    /// Our store details page.
    std::string StorePage() const;

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    void SongVideoRewarded();
    void SetPlayButton(int songNumber);
    void ActivateText(int textNumber);
    engine::Routine Loading();
    void StartLoading();
    void ToggleSound();
    void ShowSoundState();
    void ToggleBeatMode();
    void ShowBeatMode();
    /// Loads "Songs/<song>" into the preview player; false (logged) when there is no such song.
    bool LoadPreview(int song);
    bool HasSong(int song) const;
    void ShowCoins();

    int shownCoins_ = -1;
};

}  // namespace hop
