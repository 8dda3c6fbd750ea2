#pragma once
#include <string_view>
#include <vector>

namespace hop::synth {

/// Renders the named sound effect (one of content::SoundEffects()) as interleaved stereo
/// floats of its designed length, peak at about -1 dBFS; empty for an unknown name.
std::vector<float> RenderEffect(std::string_view name, int sampleRate = 44100);

}  // namespace hop::synth
