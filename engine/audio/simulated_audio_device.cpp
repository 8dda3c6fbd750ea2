/*
 * Keeps the play position of each source's main clip without making sound: Play files one entry
 * per source, and PlayOn moves the entries on by the time since its last call. Update supplies
 * that time until SetClock is first called, and SetClock alone from then on. Time that passes
 * under a pause is dropped, not made up later.
 */
#include "engine/audio/simulated_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine {

SimulatedAudioDevice::Main* SimulatedAudioDevice::Find(const AudioSource& source) {
    for (Main& m : mains_) {
        if (m.owner == &source) return &m;
    }
    return nullptr;
}

void SimulatedAudioDevice::Play(const AudioSource& source, AudioClip& clip, float /*volumeScale*/, bool loop,
                                bool oneShot) {
    if (oneShot) return;  // heard, not timed
    Main* m = Find(source);
    // A source that plays again reuses its entry, starting from 0 and unpaused.
    if (!m) m = &mains_.emplace_back();
    *m = {&source, clip.Length(), 0, loop, false};
}

void SimulatedAudioDevice::Stop(const AudioSource& source) {
    std::erase_if(mains_, [&](const Main& m) { return m.owner == &source; });
}

void SimulatedAudioDevice::Pause(const AudioSource& source) {
    if (Main* m = Find(source)) m->paused = true;
}

void SimulatedAudioDevice::UnPause(const AudioSource& source) {
    if (Main* m = Find(source)) m->paused = false;
}

void SimulatedAudioDevice::SetClock(double seconds) {
    ownClock_ = true;
    PlayOn(seconds);
}

bool SimulatedAudioDevice::MainClipHeard(const AudioSource& source, double& seconds) {
    const Main* m = Find(source);
    if (!m || paused_) return false;
    // With a step of 0.5, 1.3 heard is reported as 1.0.
    seconds = reportStep_ > 0 ? std::floor(m->heard / reportStep_) * reportStep_ : m->heard;
    return true;
}

double SimulatedAudioDevice::TrueHeard(const AudioSource& source) {
    const Main* m = Find(source);
    return m ? m->heard : 0;
}

void SimulatedAudioDevice::Update(double time) {
    if (!ownClock_) PlayOn(time);
}

void SimulatedAudioDevice::PlayOn(double now) {
    // The first call only sets the starting point, as last_ begins below 0.
    const double played = last_ < 0 ? 0 : (now - last_) * rate_;
    last_ = now;
    if (paused_) return;
    for (Main& m : mains_) {
        if (m.paused) continue;
        m.heard += played;
        if (!m.loop) m.heard = std::min(m.heard, m.length);
    }
}

}  // namespace engine
