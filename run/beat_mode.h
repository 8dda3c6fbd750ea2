#pragma once

namespace hop {

/// The stored switch that puts every landing on a beat of the song: 1 on, 0 (or absent) off.
inline constexpr const char* kBeatModeKey = "beatMode";

}  // namespace hop
