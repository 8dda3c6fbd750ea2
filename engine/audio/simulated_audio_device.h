#pragma once
#include <vector>

#include "engine/audio/audio_system.h"

namespace engine {

/// A sound device for headless runs that plays nothing but keeps time as a real one does:
/// each source's main clip is heard on the device's own clock, which follows the game's
/// unless it is told the time (a real device goes on through a stall whose time the game's
/// clock lets go). Tests skew it and make it report in steps, as a device that mixes a
/// period at a time does.
class SimulatedAudioDevice final : public AudioBackend {
public:
    /// Device seconds per game second (1: in step with the game).
    void SetRate(double rate) { rate_ = rate; }
    /// The device's clock stands at `seconds` (real time, say) from now on, not the game's:
    /// what plays is heard on to there at once.
    void SetClock(double seconds);
    /// Positions are reported rounded down to whole steps of `seconds` (0: exactly).
    void SetReportStep(double seconds) { reportStep_ = seconds; }

    void Play(const AudioSource& source, AudioClip& clip, float volumeScale, bool loop, bool oneShot) override;
    void Stop(const AudioSource& source) override;
    void Pause(const AudioSource& source) override;
    void UnPause(const AudioSource& source) override;
    void Release(const AudioSource& source) override { Stop(source); }
    void SetPaused(bool paused) override { paused_ = paused; }
    bool MainClipHeard(const AudioSource& source, double& seconds) override;
    /// Where the source's main clip really is, whatever the reports are rounded to (0: none).
    double TrueHeard(const AudioSource& source);
    void Update(double time) override;

private:
    struct Main {
        const AudioSource* owner = nullptr;
        double length = 0;
        double heard = 0;
        bool loop = false;
        bool paused = false;
    };
    Main* Find(const AudioSource& source);
    void PlayOn(double now);

    std::vector<Main> mains_;
    double rate_ = 1;
    bool ownClock_ = false;
    double reportStep_ = 0;
    double last_ = -1;
    bool paused_ = false;
};

}  // namespace engine
