#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {
class AudioSource;
}

namespace MarquilGames {

/// What the SoundManager writes to the debug log.
namespace sound_log {
inline constexpr engine::LogCode kNoAudioSource{"sound.noSource", engine::Severity::Warning};
/// A sound without a clip to play, said once per sound.
inline constexpr engine::LogCode kSoundSilent{"sound.silent", engine::Severity::Warning};
}  // namespace sound_log

/// The game's sound effects and its small music player, all on one audio source. Copies of one
/// effect may overlap up to a limit, each further copy quieter; the mute switch (effects only)
/// and the music switch live in the stored settings. Lives across scene loads; a later copy
/// removes itself.
class SoundManager final : public engine::Component {
    HOP_COMPONENT(SoundManager)
public:
    /// One effect as authored: its clip and how many of its plays are still counted as running.
    struct Sound {
        engine::AudioClip* clip = nullptr;
        int simultaneousPlayCount = 0;
    };
    enum class PlayingState : int { Playing = 0, Paused = 1, Stopped = 2 };
    using OnMuteStatusChanged = engine::Handler<bool>;   ///< takes isMuted
    using OnMusicStatusChanged = engine::Handler<bool>;  ///< takes isOn

    static constexpr const char* MUTE_PREF_KEY = "MutePreference";
    static constexpr int MUTED = 1;
    static constexpr int UN_MUTED = 0;
    static constexpr const char* MUSIC_PREF_KEY = "MusicPreference";
    static constexpr int MUSIC_OFF = 0;
    static constexpr int MUSIC_ON = 1;

    static inline SoundManager* Instance = nullptr;
    /// Raised by ToggleMute with the new mute state.
    static inline engine::Event<bool> MuteStatusChanged;
    /// Raised by ToggleMusic with the new music state.
    static inline engine::Event<bool> MusicStatusChanged;

    /// Most copies of one sound that may be in progress at once.
    int maxSimultaneousSounds = 7;
    Sound button;
    Sound coin;
    Sound hitGround;
    Sound hitCenterPoint;
    Sound fallDown;
    Sound explode;
    Sound rewarded;
    Sound unlock;
    Sound tick;
    PlayingState musicState = PlayingState::Stopped;

    /// The nine sounds by their field names, in declaration order.
    struct NamedSound {
        std::string_view name;
        Sound SoundManager::*field;
    };
    static std::span<const NamedSound> Sounds();
    /// The sound with this field name, or null.
    Sound* FindSound(std::string_view name);

    /// The audio source on this object, looked up on first use; null if it has none.
    engine::AudioSource* AudioSource();

    /// Starts CRPlaySound and returns at once. `sound` must outlive the play (the manager's
    /// own records do).
    void PlaySound(Sound& sound, bool autoScaleVolume = true, float maxVolumeScale = 1);
    /// Plays `music.clip` on the source from its start unless the music switch is off.
    void PlayMusic(Sound& music, bool loop);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();

    bool IsMuted() const;
    bool IsMusicOff() const;
    void ToggleMute();
    /// Turning the music on only resumes a paused player; it never starts a stopped one.
    void ToggleMusic();

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine CRPlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale);
    void SetMute(bool isMuted);
    /// Logs once per sound that it cannot be played, so a missing clip does not flood the log.
    void ReportUnplayable(const Sound& sound, std::string_view why);
    std::string_view NameOf(const Sound& sound) const;
    Sound& SoundArg(const engine::CallArgs& args, std::size_t i);

    engine::AudioSource* audioSource_ = nullptr;
    bool reportedNoSource_ = false;
    std::vector<const Sound*> reportedNoClip_;
};

}  // namespace MarquilGames
