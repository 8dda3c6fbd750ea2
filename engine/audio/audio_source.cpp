/*
 * Keeps the main clip's state as two game-clock times and a flag, and passes each change on to the
 * audio backend if there is one. Without a device, the clock alone therefore still tells whether a
 * clip is playing and how far it has got. One-shots leave no state here: they are only recorded
 * and handed on.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace engine {

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    playing_ = false;
    pausedAt_ = -1;
    // The one-shots go too: nothing may keep pointing at a source that is gone.
    if (auto* backend = GetWorld().Audio().Backend()) backend->Release(*this);
}

void AudioSource::Play() {
    if (!clip) return;
    World& world = GetWorld();
    startedAt_ = world.Time().time;
    pausedAt_ = -1;
    playing_ = true;
    if (world.Audio().Recording()) world.Audio().Record({Object().Path(), clip->Path(), 1, startedAt_, false});
    // Muted, it still plays: unmuting brings it back where it would be.
    if (auto* backend = world.Audio().Backend()) backend->Play(*this, *clip, 1, loop, false);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    pausedAt_ = -1;
    if (auto* backend = GetWorld().Audio().Backend()) backend->Stop(*this);
}

void AudioSource::Pause() {
    // A second Pause must not move pausedAt_, or the time between the two would count as played.
    if (!playing_ || pausedAt_ >= 0) return;
    pausedAt_ = GetWorld().Time().time;
    if (auto* backend = GetWorld().Audio().Backend()) backend->Pause(*this);
}

void AudioSource::UnPause() {
    if (pausedAt_ < 0) return;
    // Moves the start by the length of the pause: started at 10, paused at 12 and resumed at 15,
    // it becomes 13, so 2 seconds have played.
    startedAt_ += GetWorld().Time().time - pausedAt_;
    pausedAt_ = -1;
    if (auto* backend = GetWorld().Audio().Backend()) backend->UnPause(*this);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    World& world = GetWorld();
    if (world.Audio().Recording()) {
        world.Audio().Record({Object().Path(), oneShot->Path(), volumeScale, world.Time().time, true});
    }
    // Unlike the main clip, a one-shot begun while muted is never started, though it is still
    // recorded.
    if (auto* backend = world.Audio().Backend(); backend && !mute) {
        backend->Play(*this, *oneShot, volumeScale, false, true);
    }
}

bool AudioSource::IsPlaying() const {
    if (!playing_ || pausedAt_ >= 0 || !clip) return false;
    if (loop) return true;
    // playing_ stays set when a clip runs out, so the end is found from the clock.
    return GetWorld().Time().time - startedAt_ < clip->Length();
}

double AudioSource::PlayedSeconds() const {
    if (!playing_ || !clip) return 0;
    World& world = GetWorld();
    double heard = 0;
    if (auto* backend = world.Audio().Backend(); backend && backend->MainClipHeard(*this, heard)) return heard;
    return (pausedAt_ >= 0 ? pausedAt_ : world.Time().time) - startedAt_;
}

void AudioSource::Inspect(FieldWriter& w) const {
    w.Field("clip", clip ? clip->Path() : std::string());
    w.Field("volume", volume);
    w.Field("loop", loop);
    w.Field("mute", mute);
    w.Field("isPlaying", IsPlaying());
}

}  // namespace engine
