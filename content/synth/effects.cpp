// Sample loops are the hot path: the build optimises this file in debug builds too.
#include "content/synth/effects.h"

#include <array>
#include <cmath>

#include "content/sounds.h"
#include "content/synth/voices.h"

namespace hop::synth {

namespace {

// Truncates to whole frames. A voice that would run past the effect's end is cut there, because
// the buffer RenderEffect makes does not loop.
int Span(const StereoBuffer& out, float seconds) { return static_cast<int>(seconds * out.Rate()); }

// A pitched body that drops from `from` to `to` Hz: thumps and booms.
void Drop(StereoBuffer& out, float start, float from, float to, float fall, float decay, float length, float gain) {
    const float rate = out.Rate();
    Osc o;
    Decay pitch(rate, fall);
    Decay amp(rate, decay);
    // Capturing by reference works because this buffer has no score: Voice runs the lambda to its
    // end before it returns. A scoring buffer would keep the lambda after these locals are gone.
    out.Voice(out.At(start), Span(out, length), gain, 0.0f, [&] {
        // The first sample is at `from`, and after `fall` seconds about 37 % of the gap is left:
        // 140 to 55 Hz with a fall of 0.03 s is near 86 Hz by then.
        o.SetHz(to + (from - to) * pitch.Next(), rate);
        // Clipping comes before the decay, so the tone keeps its colour as it fades instead of
        // turning into a pure sine.
        return SoftClip(1.5f * o.Next(Wave::Sine)) * amp.Next();
    });
}

// Filtered noise with an exponential decay: clicks, snaps, bursts.
void Burst(StereoBuffer& out, float start, float hz, float q, float decay, float length, float gain, bool high,
           std::uint32_t seed) {
    const float rate = out.Rate();
    Noise noise(seed);
    Svf f(rate, hz, q);
    Decay amp(rate, decay);
    out.Voice(out.At(start), Span(out, length), gain, 0.0f, [&] {
        f.Process(noise.Next());
        return (high ? f.high : f.band) * amp.Next();
    });
}

void Tone(StereoBuffer& out, float start, float hz, float decay, float length, float gain, float pan = 0.0f) {
    const float rate = out.Rate();
    Osc o;
    o.SetHz(hz, rate);
    // The decay is a time constant, not a length: a 0.018 s decay over a 0.1 s voice ends at about
    // 0.4 % of its level.
    Decay amp(rate, decay);
    out.Voice(out.At(start), Span(out, length), gain, pan, [&] { return o.Next(Wave::Sine) * amp.Next(); });
}

void Brass(StereoBuffer& out, float start, float note, float gate, float gain) {
    Patch p;
    p.wave = Wave::Saw;
    p.wave2 = Wave::Square;
    p.mix2 = 0.5f;
    p.unison = 2;
    p.detune = 10;
    p.a = 0.015f;
    p.d = 0.1f;
    p.s = 0.7f;
    p.r = 0.12f;
    p.cutoff = 1800;
    p.envCutoff = 3000;
    p.cutoffDecay = 0.1f;
    p.vibrato = 0.1f;
    PlayNote(out, p, out.At(start), gate, std::span<const float>(&note, 1), gain, 0.0f);
}

// Writes the voices of one effect. The gains count relative to each other, since RenderEffect
// normalises the sum. A name without a branch leaves the buffer silent, so a new entry in
// SoundEffects() needs its branch here too.
void Make(std::string_view name, StereoBuffer& out) {
    const float rate = out.Rate();
    if (name == "button") {
        Tone(out, 0.0f, 620, 0.018f, 0.1f, 0.8f);                      // wood
        Burst(out, 0.0f, 2500, 1.5f, 0.004f, 0.03f, 0.9f, false, 5);  // the click
        Tone(out, 0.004f, 4200, 0.03f, 0.11f, 0.18f, 0.3f);           // sparkle
    } else if (name == "coin") {
        Bell(out, out.At(0.0f), 1318.5f, 0.16f, 0.7f, -0.1f);
        Bell(out, out.At(0.07f), 1975.5f, 0.27f, 0.8f, 0.1f);
    } else if (name == "hitGround") {
        Drop(out, 0.0f, 140, 55, 0.03f, 0.05f, 0.17f, 0.9f);
        Burst(out, 0.0f, 300, 0.7f, 0.02f, 0.1f, 0.8f, false, 9);
    } else if (name == "hitCenterPoint") {
        Drop(out, 0.0f, 140, 55, 0.03f, 0.05f, 0.17f, 0.8f);
        Bell(out, out.At(0.01f), 1568.0f, 0.38f, 0.6f, -0.2f);
        Bell(out, out.At(0.03f), 2349.3f, 0.36f, 0.4f, 0.2f);
    } else if (name == "fallDown") {
        Osc o;
        Osc lfo;
        lfo.SetHz(7, rate);
        Noise noise(21);
        OnePole air(rate, 900);
        const int length = Span(out, 0.89f);
        int i = 0;
        out.Voice(FrameIndex(0), length, 0.8f, 0.0f, [&] {
            const float t = static_cast<float>(i) / rate;
            // The pitch glides down exponentially, from 1500 Hz to about 277 Hz at 0.89 s, with a
            // 1 % wobble seven times a second.
            o.SetHz(1500.0f * std::exp(-1.9f * t) * (1.0f + 0.01f * lfo.Next(Wave::Sine)), rate);
            const float fade = std::min(1.0f, t / 0.02f) * (1.0f - static_cast<float>(i) / static_cast<float>(length));
            ++i;
            return (o.Next(Wave::Sine) + 0.25f * air.Low(noise.Next())) * fade;
        });
    } else if (name == "explode") {
        Noise noise(33);
        Svf f(rate, 6000, 0.8f);
        Decay sweep(rate, 0.15f);
        Decay amp(rate, 0.22f);
        int i = 0;
        out.Voice(FrameIndex(0), Span(out, 0.79f), 0.9f, 0.0f, [&] {
            // Retuning costs a tangent, so it happens on one sample in sixteen. It reads the
            // sweep's level without advancing it; the Next below advances it per sample, so the
            // sweep's speed does not depend on this interval.
            if ((i++ & 15) == 0) f.Tune(200.0f + 6000.0f * sweep.level);
            sweep.Next();
            f.Process(noise.Next());
            return f.low * amp.Next();
        });
        Drop(out, 0.0f, 80, 30, 0.08f, 0.3f, 0.79f, 0.9f);
    } else if (name == "rewarded") {
        constexpr std::array<float, 3> kNotes = {79, 84, 88};  // G5 C6 E6
        for (std::size_t k = 0; k < 3; ++k) {
            const float start = 0.12f * static_cast<float>(k);
            const float gate = k == 2 ? 0.75f : 0.1f;
            Brass(out, start, kNotes[k], gate, 0.45f);
            Bell(out, out.At(start), MidiHz(kNotes[k] + 24), 0.35f, 0.12f, k % 2 ? 0.5f : -0.5f);
        }
        // Shimmer: a scatter of faint high bells over the held note.
        for (int k = 0; k < 8; ++k) {
            const float t = 0.3f + 0.07f * static_cast<float>(k);
            // Steps of five modulo twelve give 0, 5, 10, 3, 8, 1, 6, 11: scattered notes without a
            // repeat.
            Bell(out, out.At(t), MidiHz(100.0f + static_cast<float>((k * 5) % 12)), 0.25f, 0.07f, (k % 2 ? 0.6f : -0.6f));
        }
    } else if (name == "unlock") {
        Burst(out, 0.0f, 5000, 0.9f, 0.005f, 0.04f, 0.9f, true, 41);  // the snap
        Drop(out, 0.0f, 300, 180, 0.01f, 0.012f, 0.05f, 0.6f);
        constexpr std::array<float, 4> kArp = {84, 88, 91, 96};  // C E G C
        for (std::size_t k = 0; k < 4; ++k) {
            Bell(out, out.At(0.12f + 0.1f * static_cast<float>(k)), MidiHz(kArp[k]), k == 3 ? 0.42f : 0.5f, 0.5f,
                 -0.3f + 0.2f * static_cast<float>(k));
        }
    } else if (name == "tick") {
        Burst(out, 0.0f, 6000, 0.8f, 0.003f, 0.02f, 0.8f, true, 51);
        Tone(out, 0.0f, 3000, 0.006f, 0.03f, 0.5f);
    }
}

}  // namespace

std::vector<float> RenderEffect(std::string_view name, int sampleRate) {
    for (const content::SoundEffect& e : content::SoundEffects()) {
        if (e.name != name) continue;
        const int frames = static_cast<int>(std::lround(e.lengthSeconds * static_cast<float>(sampleRate)));
        StereoBuffer out(frames, static_cast<float>(sampleRate), false);
        Make(name, out);
        // Close on silence whatever still rings.
        std::vector<float>& data = out.Data();
        // The fade runs inwards from the last frame, which is multiplied by exactly zero. The min
        // keeps the index from going below zero in an effect shorter than 5 ms.
        const int fade = std::min(frames, static_cast<int>(0.005f * static_cast<float>(sampleRate)));
        for (int i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            const auto f = static_cast<std::size_t>(frames - 1 - i);
            data[f * 2] *= g;
            data[f * 2 + 1] *= g;
        }
        // Comes after the fade, so the peak is measured on the samples that are really returned.
        Normalise(data);
        // `data` is a reference into the buffer, so without the move this return would copy the
        // samples.
        return std::move(data);
    }
    return {};
}

}  // namespace hop::synth
