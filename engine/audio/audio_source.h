#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

/// Plays clips at this object: one main clip (Play, Stop, loop) and any number of
/// overlapping one-shots.
class AudioSource final : public Component {
    HOP_COMPONENT(AudioSource)
public:
    AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
    /// Whether the main clip is playing (not paused, not finished).
    bool IsPlaying() const;
    /// Seconds of the main clip played since Play, counting on past the end when it loops:
    /// what the device reports having played, or else what the game's clock says it would
    /// have (silence, a global pause, no device). 0 when nothing plays.
    double PlayedSeconds() const;
    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    double startedAt_ = 0;    // game clock when the main clip (re)started
    double pausedAt_ = -1;    // >= 0 while paused
    bool playing_ = false;
};

}  // namespace engine
