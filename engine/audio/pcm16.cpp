/*
 * Scales both signs by 32767, so -1 becomes -32767 and -32768 never comes out; the span form stops
 * at the shorter span.
 */
#include "engine/audio/pcm16.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::int16_t ToPcm16(float sample) {
    const float c = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(c * 32767.0f));
}

void ToPcm16(std::span<const float> in, std::span<std::int16_t> out) {
    const std::size_t n = std::min(in.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) out[i] = ToPcm16(in[i]);
}

}  // namespace engine
