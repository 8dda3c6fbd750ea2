#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;

/// One clip started on a source: what the scenario runner's `audio` reports.
struct PlayRecord {
    std::string source;  ///< path of the source's object
    std::string clip;    ///< the clip's resource path
    float volumeScale = 1;
    double time = 0;     ///< game time of the start
    bool oneShot = true;
};

/// Where clips are heard: the desktop's and the browser's audio device. Headless has none.
/// A source has one main clip (Play, Stop, Pause, UnPause) and any number of one-shots;
/// the backend reads the source's volume and mute flag itself, every frame.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` as the source's main clip (replacing the one before) or as a one-shot
    /// at `volumeScale` of the source's volume.
    virtual void Play(const AudioSource& source, AudioClip& clip, float volumeScale, bool loop, bool oneShot) = 0;
    /// Stops the source's main clip.
    virtual void Stop(const AudioSource& source) = 0;
    virtual void Pause(const AudioSource& source) = 0;
    virtual void UnPause(const AudioSource& source) = 0;
    /// Stops everything the source plays and forgets it (it is being disabled or destroyed).
    virtual void Release(const AudioSource& source) = 0;
    virtual void SetPaused(bool paused) = 0;
    /// How far into the source's main clip the device has played, in seconds, counting on
    /// past the end when it loops; false while the device is not playing it (no device,
    /// paused, its first samples not made yet): then the game's clock stands in.
    virtual bool MainClipHeard(const AudioSource& /*source*/, double& /*seconds*/) { return false; }
    /// Once a frame, at `time` seconds of unscaled game time: starts clips whose samples have
    /// become ready, follows volume and mute, notices a lost device.
    virtual void Update(double time) = 0;
};

/// The world's audio: the global pause, the record of plays and the optional device.
class AudioSystem {
public:
    bool Paused() const { return paused_; }
    /// Pauses or resumes every sound at once.
    void SetPaused(bool paused);
    /// Where sound is heard from now on (null: nowhere); the world keeps it, so it outlives
    /// every source and goes before the clips. The global pause carries over.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* Backend() const { return backend_.get(); }
    /// Once a frame: lets the backend catch up (see AudioBackend::Update).
    void Update(double time) {
        if (backend_) backend_->Update(time);
    }

    /// Whether plays are recorded for tools and tests (off in the game: a record costs
    /// strings, and nobody would read them).
    bool Recording() const { return recording_; }
    void SetRecording(bool on) { recording_ = on; }
    /// Keeps the latest kKeptPlays: a long run nobody asks about drops the oldest.
    void Record(PlayRecord record);
    static constexpr std::size_t kKeptPlays = 4096;
    /// Plays since the previous call (the latest kKeptPlays of them).
    std::vector<PlayRecord> TakePlays();
    /// Plays dropped since the previous TakePlays, the oldest first, to keep within kKeptPlays.
    std::size_t DroppedPlays() const { return dropped_; }

private:
    bool paused_ = false;
    bool recording_ = false;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<PlayRecord> plays_;  // a ring once full: plays_[next_] is the oldest
    std::size_t next_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace engine
