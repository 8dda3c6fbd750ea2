#pragma once
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace hop::synth {

/// "Songs/<index>" with the catalogue length; its samples are synthesised on first use, or
/// streamed as it plays (the device's way: a whole song at once would stall a frame).
/// Null for an index outside the catalogue.
std::unique_ptr<engine::AudioClip> MakeSongClip(int index);

/// "Sounds/<name>" with the designed length; synthesised on first use. Null for an
/// unknown name.
std::unique_ptr<engine::AudioClip> MakeEffectClip(std::string_view name);

}  // namespace hop::synth
