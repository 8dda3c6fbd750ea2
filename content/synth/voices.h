#pragma once
#include <cstdint>
#include <span>

#include "content/synth/dsp.h"

namespace hop::synth {

/// A tone instrument: up to two oscillators per note (the second at a ratio of the first),
/// optional unison detune, an ADSR, a low-pass with its own decaying envelope, drive and
/// vibrato.
struct Patch {
    Wave wave = Wave::Saw;
    Wave wave2 = Wave::Sine;
    float mix2 = 0;    ///< level of the second oscillator
    float ratio2 = 1;  ///< its frequency over the first's
    int unison = 1;    ///< voices per oscillator, spread by `detune`
    float detune = 0;  ///< cents between the outer unison voices
    float tune = 0;    ///< cents the whole note is shifted (left and right copies apart)
    float a = 0.005f, d = 0.1f, s = 0.7f, r = 0.08f;
    float cutoff = 8000;      ///< Hz, where the filter settles
    float envCutoff = 0;      ///< Hz added at the note's start, decaying away
    float cutoffDecay = 0.2f; ///< seconds
    float q = 0.707f;
    float drive = 0;  ///< soft-clip pre-gain above 1 when non-zero
    float vibrato = 0;  ///< semitones
    float vibratoHz = 5.5f;
};

/// Plays the notes (MIDI numbers, sounding together through one filter, like a strummed
/// power chord) from frame `start`, held for `gate` seconds plus the release.
void PlayNote(StereoBuffer& out, const Patch& patch, FrameIndex start, float gate, std::span<const float> notes,
              float gain, float pan);

void Kick(StereoBuffer& out, FrameIndex start, float gain, float punch = 1.0f, float tuneHz = 46.0f);
void Snare(StereoBuffer& out, FrameIndex start, float gain, float pan, std::uint32_t seed);
void Hat(StereoBuffer& out, FrameIndex start, float gain, float pan, bool open, std::uint32_t seed);
void Clap(StereoBuffer& out, FrameIndex start, float gain, float pan, std::uint32_t seed);

/// A struck bell: a sine with an inharmonic partial, decaying over `seconds`.
void Bell(StereoBuffer& out, FrameIndex start, float hz, float seconds, float gain, float pan);

}  // namespace hop::synth
