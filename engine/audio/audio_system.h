#pragma once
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
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioSource& source, AudioClip& clip, float volume, bool loop, bool oneShot) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    virtual void SetPaused(bool paused) = 0;
};

/// The world's audio: the global pause, the record of plays and the optional device.
class AudioSystem {
public:
    bool Paused() const { return paused_; }
    /// Pauses or resumes every sound at once.
    void SetPaused(bool paused);
    void SetBackend(AudioBackend* backend) { backend_ = backend; }
    AudioBackend* Backend() const { return backend_; }

    /// Whether plays are recorded for tools and tests (off in the game: a record costs
    /// strings, and nobody would read them).
    bool Recording() const { return recording_; }
    void SetRecording(bool on) { recording_ = on; }
    void Record(PlayRecord record) {
        if (recording_) plays_.push_back(std::move(record));
    }
    /// Plays since the previous call.
    std::vector<PlayRecord> TakePlays();

private:
    bool paused_ = false;
    bool recording_ = false;
    AudioBackend* backend_ = nullptr;
    std::vector<PlayRecord> plays_;
};

}  // namespace engine
