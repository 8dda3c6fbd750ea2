#pragma once

namespace hop::synth {

/// MeasureSongPeak of the library's song `index` as the game makes it (44.1 kHz, the index
/// as its seed), so that a stream can start at the gain a whole render would end with.
/// A change to the synthesiser changes these: the song tests say which entry is stale and
/// what it must become.
float SongPeak(int index);

}  // namespace hop::synth
