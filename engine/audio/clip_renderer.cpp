/*
 * Renders clips to 16-bit PCM, either within Request itself or one by one on a worker thread that
 * shares the queue and its flags with callers under one mutex; jobs are queued as bare pointers,
 * so each must outlive its rendering.
 */
#include "engine/audio/clip_renderer.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/pcm16.h"

namespace engine {

ClipRenderer::ClipRenderer(Mode mode, Deliver deliver) : mode_(mode), deliver_(std::move(deliver)) {
    queue_.reserve(64);
    if (mode_ == Mode::Worker) worker_ = std::thread([this] { Work(); });
}

ClipRenderer::~ClipRenderer() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void ClipRenderer::Run(Job& job) {
    const std::vector<float> samples = job.clip->MakeSamples();
    job.pcm.resize(samples.size());
    ToPcm16(samples, job.pcm);
    job.frames = static_cast<long>(samples.size()) / std::max(1, job.clip->Channels());
    if (deliver_) deliver_(job);
    // Set last, with release order: a thread that reads true with acquire also sees the finished
    // pcm and frames.
    job.done.store(true, std::memory_order_release);
}

void ClipRenderer::Request(Job& job) {
    if (mode_ == Mode::Synchronous) {
        Run(job);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&job);
    }
    wake_.notify_one();
}

void ClipRenderer::Finish() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ClipRenderer::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
        // Quitting comes before the queue: jobs still waiting are dropped, and their done is not
        // set.
        if (quit_) return;
        // First asked, first made: the song that was started before the one after it.
        Job* job = queue_.front();
        queue_.erase(queue_.begin());
        // Set under the same lock that removed the job, or Finish could see an empty queue while
        // it still renders.
        busy_ = true;
        lock.unlock();
        Run(*job);
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace engine
