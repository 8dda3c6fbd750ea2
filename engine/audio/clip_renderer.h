#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class AudioClip;

/// Makes clips' samples, ready for the device as 16-bit PCM, away from the frame: on a
/// worker thread on the desktop, or at once where there are no threads (the browser).
class ClipRenderer {
public:
    enum class Mode {
        Worker,       ///< one background thread; requests return at once
        Synchronous,  ///< a request renders before it returns (no threads; deterministic)
    };

    /// One clip to make. The requester owns it and keeps it alive until Done() (or until
    /// the renderer is gone); `pcm` belongs to the renderer until then.
    struct Job {
        AudioClip* clip = nullptr;
        std::vector<std::int16_t> pcm;
        long frames = 0;      ///< length of `pcm` in frames
        unsigned buffer = 0;  ///< what the deliverer made of `pcm` (the device's handle)
        bool failed = false;  ///< the deliverer could not hand the samples on
        /// Set once `pcm` holds the clip's samples. Any thread.
        bool Done() const { return done.load(std::memory_order_acquire); }

        std::atomic<bool> done{false};
    };

    /// Hands a made job on (to the device) on the thread that made it, so a large upload
    /// does not land in a frame either.
    using Deliver = std::function<void(Job&)>;

    explicit ClipRenderer(Mode mode, Deliver deliver = {});
    ~ClipRenderer();
    ClipRenderer(const ClipRenderer&) = delete;
    ClipRenderer& operator=(const ClipRenderer&) = delete;

    Mode GetMode() const { return mode_; }
    /// Queues the job (Worker) or runs it now (Synchronous).
    void Request(Job& job);
    /// Waits until every job requested so far is done.
    void Finish();

private:
    void Run(Job& job);
    void Work();

    Mode mode_;
    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Job*> queue_;  // guarded by mutex_
    bool busy_ = false;        // guarded by mutex_: the worker is running a job
    bool quit_ = false;        // guarded by mutex_
    std::thread worker_;
};

}  // namespace engine
