/*
 * Passes the global pause on to the device and keeps recent plays in a ring that is put back in
 * order when taken.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

namespace engine {

void AudioSystem::SetPaused(bool paused) {
    paused_ = paused;
    if (backend_) backend_->SetPaused(paused);
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    if (backend_ && paused_) backend_->SetPaused(true);
}

void AudioSystem::Record(PlayRecord record) {
    if (!recording_) return;
    if (plays_.size() < kKeptPlays) {
        plays_.push_back(std::move(record));
        return;
    }
    // After 4098 records, slots 0 and 1 have been overwritten, and next_ and dropped_ are both 2.
    plays_[next_] = std::move(record);
    next_ = (next_ + 1) % kKeptPlays;
    ++dropped_;
}

std::vector<PlayRecord> AudioSystem::TakePlays() {
    std::vector<PlayRecord> taken;
    taken.swap(plays_);
    // Before the ring fills, next_ is 0 and this changes nothing.
    std::rotate(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(next_), taken.end());  // oldest first
    next_ = 0;
    dropped_ = 0;
    return taken;
}

}  // namespace engine
