#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_renderer.h"
#include "engine/core/log.h"

namespace engine {

/// What the sound backend writes to its log.
namespace audio_log {
inline constexpr LogCode kNoDevice{"audio.device.missing", Severity::Warning};
inline constexpr LogCode kNoLoopback{"audio.loopback.missing", Severity::Error};
inline constexpr LogCode kDeviceLost{"audio.device.lost", Severity::Warning};
inline constexpr LogCode kDeviceReopened{"audio.device.reopened", Severity::Info};
inline constexpr LogCode kUploadFailed{"audio.clip.uploadFailed", Severity::Error};
inline constexpr LogCode kStreamFailed{"audio.stream.failed", Severity::Error};
}  // namespace audio_log

/// Sound through OpenAL Soft (the desktop) or the browser's OpenAL. A fixed pool of AL
/// sources, made when the device opens, carries every sound: a source's main clip (looped
/// in place, so without a gap) and its one-shots. Each clip is uploaded once, as 16-bit PCM
/// made by the clip renderer, and kept. A clip that is not made yet starts when it is
/// ready, at the point the game's clock has reached since it was asked for; the frame
/// never waits for it. A clip that streams (a song) is not kept: Update makes it a slice
/// at a time on the calling thread, a bounded number of slices a frame, and queues the
/// slices on its AL source a little ahead of what is heard; it starts in the frame it is
/// asked for. One backend at a time per process: it owns the current AL context.
class OpenAlBackend final : public AudioBackend {
public:
    struct Options {
        /// AL sources in the pool: the most sounds heard at once.
        int voices = 32;
        /// Worker on the desktop; Synchronous where there are no threads (and in tests).
        ClipRenderer::Mode rendering = ClipRenderer::Mode::Worker;
        /// Where the backend says what went wrong (no device, a lost device).
        LogSink log;
        /// Device memory for clips not playing: past it the least recently played are
        /// dropped, and made again when next played. Songs stream and are never kept; every
        /// sound effect together is under 1 MB, so this only bounds a long clip that does
        /// not stream (a whole song is ~18 MB).
        std::size_t clipBudgetBytes = std::size_t{8} << 20;
        /// A streamed clip is queued in slices of this many frames (23 ms at 44.1 kHz)...
        int streamSliceFrames = 1024;
        /// ...kept this far ahead of what is heard (the longest frame it rides out)...
        double streamAheadSeconds = 0.4;
        /// ...made at most this many a frame, all streams together: what a frame can cost
        /// (a song's slice takes well under 0.1 ms here, a few times that in a phone's
        /// browser). A frame that starts a stream makes it one slice, nothing else.
        int streamSlicesPerUpdate = 3;
    };

    /// The default output device; null, after one log line, when there is none.
    static std::unique_ptr<OpenAlBackend> Open(Options options);
    /// A device that mixes into memory at `sampleRate` (stereo floats, no limiter): what
    /// the tests hear through Render. Null, after a log line, without ALC_SOFT_loopback.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int sampleRate, Options options);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    void Play(const AudioSource& source, AudioClip& clip, float volumeScale, bool loop, bool oneShot) override;
    void Stop(const AudioSource& source) override;
    void Pause(const AudioSource& source) override;
    void UnPause(const AudioSource& source) override;
    void Release(const AudioSource& source) override;
    void SetPaused(bool paused) override;
    /// OpenAL Soft moves a voice's offset a mixing period at a time; between the moves a
    /// playing device carries it on by real time, up to kCarrySeconds, so the position runs
    /// smoothly from frame to frame. (A loopback device mixes only when told: no carrying.)
    bool MainClipHeard(const AudioSource& source, double& seconds) override;
    static constexpr double kCarrySeconds = 0.05;
    void Update(double time) override;

    /// Loopback only: mixes the next out.size() / 2 frames into `out` (interleaved stereo).
    void Render(std::span<float> out);
    /// Closes the device and opens a new one of the same kind; what was playing goes on
    /// once its clip is uploaded anew, where the game's clock says it would be (time spent
    /// paused is not counted out). False (and silence) when no device opens; Update then
    /// keeps trying every few seconds.
    bool Reopen();
    /// Waits until every clip asked for is made (tools and tests; never in the frame).
    void FinishRendering() { renderer_.Finish(); }

    /// Whether the device is open (false after it went away, until it is back).
    bool HasDevice() const { return context_ != nullptr; }
    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    /// Voices carrying a sound (also the ones waiting for their clip).
    int BusyVoices() const;
    /// Clips uploaded to the device.
    int UploadedClips() const;
    /// AL buffers that streamed clips hold queued on their sources.
    int StreamBuffers() const;
    /// Frames that streams have made since the backend was made.
    long StreamedFrames() const { return streamedFrames_; }

private:
    struct ClipEntry {
        AudioClip* clip = nullptr;
        unsigned buffer = 0;  // AL buffer; 0 until uploaded
        long frames = 0;      // in the buffer; 0: the clip could not be uploaded and stays silent
        std::size_t bytes = 0;       // of the buffer
        std::uint64_t lastPlayed = 0;  // the order of the last play that used it
        std::unique_ptr<ClipRenderer::Job> job;  // while the samples are being made
    };
    /// What a voice playing a streamed clip has made and queued.
    struct Feed {
        std::unique_ptr<AudioStream> stream;
        long frames = 0;  // the clip's
        long cursor = 0;  // the clip frame the next slice starts at, counting on past the end when looped
        std::vector<std::pair<unsigned, int>> queue;  // AL buffers on the source, oldest first, and their frames
        long queued = 0;  // frames in `queue`
        long heard = 0;   // the clip frame heard at `heardAt`, to pick up after running dry
        double heardAt = 0;
    };
    struct Voice {
        unsigned source = 0;
        const AudioSource* owner = nullptr;  // null: free
        AudioClip* asset = nullptr;
        ClipEntry* clip = nullptr;  // null while streamed
        Feed feed;                  // while streamed
        bool main = false;
        bool loop = false;
        bool paused = false;   // by its source
        bool waiting = false;  // for its clip
        float volumeScale = 1;
        float gain = -1;       // what AL was last told
        double askedAt = -1;   // game time of the frame it was asked for (-1: this frame)
        long wraps = 0;        // a looped clip in one buffer: passes heard to their end...
        long lastHeard = 0;    // ...told from its offset going back
        long reported = -1;    // the offset last read, and when (steady clock, seconds)
        double reportedAt = 0;
        std::uint64_t order = 0;
    };
    enum class Kind { Playback, Loopback };

    OpenAlBackend(Kind kind, int sampleRate, Options options);
    bool OpenDevice();
    void CloseDevice();
    void Say(LogCode code, std::string_view line) const;

    ClipEntry& EntryFor(AudioClip& clip);
    /// Makes the job's AL buffer from its samples; any thread.
    static void UploadPcm(ClipRenderer::Job& job);
    /// Takes a finished job's buffer into the cache; the main thread.
    void Adopt(ClipEntry& entry);
    /// Drops idle clips' buffers, least recently played first, until the budget holds.
    void KeepWithinBudget(const ClipEntry& keep);
    Voice* MainVoice(const AudioSource& source);
    Voice* FreeVoice();
    void Free(Voice& v);
    void Bind(Voice& v, double offsetSeconds);
    float GainOf(const Voice& v) const;
    bool ShouldPlay(const Voice& v) const { return !v.paused && !paused_; }
    void CheckDevice(double time);

    static bool Streamed(const Voice& v) { return v.clip == nullptr; }
    /// Opens the voice's stream `offsetSeconds` into the clip; it plays once a slice is queued.
    void StartStream(Voice& v, double offsetSeconds, double time);
    /// Frames queued on a streamed voice and not heard yet.
    long Ahead(const Voice& v) const;
    /// The clip frame a voice is heard at (counting on past the end when looped).
    long Heard(const Voice& v) const;
    /// Takes back the slices heard; after running dry, skips what the clock went on to.
    void Reclaim(Voice& v, double time);
    /// Makes the voice's next slice and queues it.
    void QueueSlice(Voice& v);
    bool StreamDone(const Voice& v) const { return !v.loop && v.feed.cursor >= v.feed.frames; }
    void DropFeed(Voice& v);

    Kind kind_;
    int sampleRate_;
    Options options_;
    ClipRenderer renderer_;
    // ALCdevice* and ALCcontext*: their struct names differ between OpenAL Soft and the
    // browser's OpenAL, so the header keeps them opaque.
    void* device_ = nullptr;
    void* context_ = nullptr;
    bool directChannels_ = false;
    bool canTellDisconnect_ = false;
    bool paused_ = false;
    double retryAt_ = -1;  // game time of the next reopen try while the device is lost
    std::uint64_t nextOrder_ = 0;
    std::vector<std::unique_ptr<ClipEntry>> clips_;
    std::vector<Voice> voices_;
    std::vector<unsigned> batch_;  // scratch for pausing and resuming every voice at once
    std::vector<float> slice_;         // scratch: a slice as the stream makes it
    std::vector<std::int16_t> pcm_;    // scratch: the slice as the device takes it
    long streamedFrames_ = 0;
};

}  // namespace engine
