#include "content/synth/clips.h"

#include <string>

#include "content/song_catalogue.h"
#include "content/sounds.h"
#include "content/synth/effects.h"
#include "content/synth/song.h"

namespace hop::synth {

namespace {
constexpr int kRate = 44100;
}

std::unique_ptr<engine::AudioClip> MakeSongClip(int index) {
    if (index < 0 || index >= content::kSongCount) return nullptr;
    const content::SongInfo& song = content::Songs()[static_cast<std::size_t>(index)];
    const auto seed = static_cast<std::uint32_t>(index);
    return std::make_unique<engine::AudioClip>(
        "Songs/" + std::to_string(index), song.LengthSeconds(), [song, seed] { return RenderSong(song, seed, kRate); },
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
