#pragma once
#include "engine/audio/beat_tracker.h"

namespace hop::content {

/// Where song `song`'s beats fall: a song of the player's own has the beats its analysis
/// found and kept. A built-in song keeps its tempo exactly and has its first
/// beat on its first sample (the synthesiser starts every bar on a beat, and a song is whole
/// bars), so its tempo alone says it; a song with no beats known has neither.
engine::BeatAnalysis SongBeats(int song);

}  // namespace hop::content
