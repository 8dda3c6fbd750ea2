#include "engine/audio/audio_system.h"

namespace engine {

void AudioSystem::SetPaused(bool paused) {
    paused_ = paused;
    if (backend_) backend_->SetPaused(paused);
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    if (backend_ && paused_) backend_->SetPaused(true);
}

std::vector<PlayRecord> AudioSystem::TakePlays() {
    std::vector<PlayRecord> taken;
    taken.swap(plays_);
    return taken;
}

}  // namespace engine
