#include "content/synth/clips.h"

#include <memory>
#include <optional>
#include <string>

#include "content/song_catalogue.h"
#include "content/sounds.h"
#include "content/synth/effects.h"
#include "content/synth/song.h"
#include "content/synth/song_peaks.h"

namespace hop::synth {

namespace {

constexpr int kRate = 44100;

/// A song as the device hears it: made a slice at a time as it plays.
class SongClipStream final : public engine::AudioStream {
public:
    explicit SongClipStream(const SongStream& start) : stream_(start) {}
    long Frames() const override { return stream_.Frames(); }
    void Seek(long frame) override { stream_.Seek(frame); }
    void Read(std::span<float> out) override { stream_.Read(out); }

private:
    SongStream stream_;
};

}  // namespace

std::unique_ptr<engine::AudioClip> MakeSongClip(int index) {
    if (index < 0 || index >= content::kSongCount) return nullptr;
    const content::SongInfo& song = content::Songs()[static_cast<std::size_t>(index)];
    const auto seed = static_cast<std::uint32_t>(index);
    // The first start plays the last bars' tails up to the first frame (a millisecond or
    // so); the stream kept ready there makes every later start (the run plays its song
    // again and again, the menu previews it again) a copy.
    auto ready = std::make_shared<std::optional<SongStream>>();
    const float peak = SongPeak(index);
    return std::make_unique<engine::AudioClip>(
        "Songs/" + std::to_string(index), song.LengthSeconds(), [song, seed] { return RenderSong(song, seed, kRate); },
        [song, seed, peak, ready] {
            if (!*ready) {
                ready->emplace(song, seed, kRate, peak);
                (*ready)->Prepare();
            }
            return std::make_unique<SongClipStream>(**ready);
        },
        kRate, 2);
}

std::unique_ptr<engine::AudioClip> MakeEffectClip(std::string_view name) {
    for (const content::SoundEffect& e : content::SoundEffects()) {
        if (e.name != name) continue;
        std::string key(e.name);
        return std::make_unique<engine::AudioClip>(content::SoundClipPath(e.name), e.lengthSeconds,
                                                   [key] { return RenderEffect(key, kRate); }, kRate, 2);
    }
    return nullptr;
}

}  // namespace hop::synth
