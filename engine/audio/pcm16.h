#pragma once
#include <cstdint>
#include <span>

namespace engine {

/// Float samples to 16-bit PCM, clamped to [-1, 1]: the one conversion both the device
/// upload and WAV files use, so a file holds exactly what the device is given.
std::int16_t ToPcm16(float sample);

/// Converts `in` into `out`, which must be as long.
void ToPcm16(std::span<const float> in, std::span<std::int16_t> out);

}  // namespace engine
