// Sample loops are the hot path: the build optimises this file in debug builds too.
#include "content/synth/voices.h"

#include <array>

namespace hop::synth {

namespace {

/// The sum of `n` oscillators' next samples, in order.
template <Wave W>
float SumOf(std::array<Osc, 12>& osc, int n) {
    float s = 0;
    for (int k = 0; k < n; ++k) s += osc[k].template Next<W>();
    return s;
}

// Picks the wave at run time with one switch a call. Triangle leaves the switch for the final
// return, so every path gives a result.
float SumOf(std::array<Osc, 12>& osc, int n, Wave w) {
    switch (w) {
        case Wave::Sine: return SumOf<Wave::Sine>(osc, n);
        case Wave::Saw: return SumOf<Wave::Saw>(osc, n);
        case Wave::Square: return SumOf<Wave::Square>(osc, n);
        case Wave::Triangle: break;
    }
    return SumOf<Wave::Triangle>(osc, n);
}

// The first wave is a template argument, as it sounds in every sample; the second, mixed in by
// a few patches, is switched on per sample, which keeps one copy of the voice a wave.
template <Wave W1>
void PlayNoteWith(StereoBuffer& out, const Patch& p, FrameIndex start, float gate, std::span<const float> notes,
                  float gain, float pan) {
    const float rate = out.Rate();
    constexpr int kMax = 12;
    std::array<Osc, kMax> osc1{};
    std::array<Osc, kMax> osc2{};
    std::array<float, kMax> inc1{};
    std::array<float, kMax> inc2{};
    int n = 0;
    // At three voices a note, four notes fill the 12 slots; voices past that are dropped by the n
    // < kMax test.
    const int unison = std::clamp(p.unison, 1, 3);
    std::uint32_t spread = 0x1234567u;
    for (float note : notes) {
        for (int u = 0; u < unison && n < kMax; ++u, ++n) {
            // Spaced evenly about the note: with detune 12 and unison 3 the offsets are -6, 0 and
            // 6 cents. A single voice is handled apart, as unison - 1 would divide by zero.
            const float cents = unison == 1 ? 0.0f : p.detune * (static_cast<float>(u) / static_cast<float>(unison - 1) - 0.5f);
            const float hz = MidiHz(note + (cents + p.tune) / 100.0f);
            osc1[n].SetHz(hz, rate);
            osc2[n].SetHz(hz * p.ratio2, rate);
            // Spread start phases so unison voices don't start in lockstep.
            spread = spread * 1664525u + 1013904223u;
            // The top 24 bits over 2^24 give a phase from 0 up to, but not including, 1, which a
            // float holds exactly. As `spread` starts from a constant, the same notes get the same
            // phases every time.
            osc1[n].phase = static_cast<float>(spread >> 8) / 16777216.0f;
            osc2[n].phase = osc1[n].phase;
            inc1[n] = osc1[n].inc;
            inc2[n] = osc2[n].inc;
        }
    }
    // Without notes there is no voice to add, and `norm` below would divide by zero.
    if (n == 0) return;
    Adsr env(rate, p.a, p.d, p.s, p.r, gate);
    Svf filter(rate, p.cutoff + p.envCutoff, p.q);
    Decay cutEnv(rate, p.cutoffDecay);
    Osc lfo;
    lfo.SetHz(p.vibratoHz, rate / 16.0f);  // stepped once per 16 samples
    const float norm = 1.0f / static_cast<float>(n);
    const bool moving = p.envCutoff != 0.0f;
    const float pre = p.drive > 0 ? p.drive : 1.0f;
    // Makes up for the drive's change of level: with drive 2, an input of 1 comes out as
    // SoftClip(2) / SoftClip(2) = 1. Above 3 the divisor stays at SoftClip(3).
    const float post = p.drive > 0 ? 1.0f / SoftClip(std::min(pre, 3.0f)) : 1.0f;
    const float vibDelay = 0.25f * rate;  // vibrato eases in after the attack
    int i = 0;
    // The lambda holds copies of the patch, oscillators, filter and envelopes, so the voice needs
    // neither `p` nor `notes` once this call returns.
    out.Voice(start, env.Length(), gain, pan, [=]() mutable {
        if ((i & 15) == 0) {
            if (moving) filter.Tune(p.cutoff + p.envCutoff * cutEnv.level);
            if (p.vibrato > 0) {
                const float depth = p.vibrato * std::min(1.0f, static_cast<float>(i) / vibDelay);
                // Semitones over 12 are octaves: a bend of 12 would double the frequency, and 0
                // leaves it alone.
                const float f = std::exp2(depth * lfo.Next(Wave::Sine) / 12.0f);
                for (int k = 0; k < n; ++k) {
                    // Scaled from the stored base, not from the current increment, or each bend
                    // would pile onto the last.
                    osc1[k].inc = inc1[k] * f;
                    osc2[k].inc = inc2[k] * f;
                }
            }
        }
        // Steps every sample although it is read only every 16th, so the decay keeps its time in
        // seconds.
        if (moving) cutEnv.Next();
        float s = SumOf<W1>(osc1, n);
        if (p.mix2 != 0.0f) s += p.mix2 * SumOf(osc2, n, p.wave2);
        // Averaged before the drive, so that a chord does not hit the clipper harder just for
        // having more notes.
        s *= norm;
        if (p.drive > 0) s = SoftClip(s * pre) * post;
        filter.Process(s);
        ++i;
        return filter.low * env.Next();
    });
}

}  // namespace

// Chooses the wave once a note, outside the sample loop.
void PlayNote(StereoBuffer& out, const Patch& p, FrameIndex start, float gate, std::span<const float> notes,
              float gain, float pan) {
    switch (p.wave) {
        case Wave::Sine: return PlayNoteWith<Wave::Sine>(out, p, start, gate, notes, gain, pan);
        case Wave::Saw: return PlayNoteWith<Wave::Saw>(out, p, start, gate, notes, gain, pan);
        case Wave::Square: return PlayNoteWith<Wave::Square>(out, p, start, gate, notes, gain, pan);
        case Wave::Triangle: return PlayNoteWith<Wave::Triangle>(out, p, start, gate, notes, gain, pan);
    }
}

// A sine whose pitch drops quickly onto `tuneHz`, with a short filtered noise click on top. The
// noise seed is fixed, so equal arguments give equal kicks.
void Kick(StereoBuffer& out, FrameIndex start, float gain, float punch, float tuneHz) {
    const float rate = out.Rate();
    Osc body;
    Decay pitch(rate, 0.032f);
    Decay amp(rate, 0.16f);
    Decay click(rate, 0.003f);
    Noise noise(77);
    OnePole clickTone(rate, 3000);
    const float perSample = 1.0f / rate;
    out.Voice(start, static_cast<int>(0.42f * rate), gain, 0.0f, [=]() mutable {
        // With the default punch and tuning, a pitch level of 1 gives 166 Hz, 0.5 gives 106 and 0
        // gives 46.
        body.SetInc((tuneHz + 120.0f * punch * pitch.Next()) * perSample);
        // Added after the soft clip below, so the body's level does not squash the click.
        const float c = clickTone.Low(noise.Next()) * click.Next() * 0.6f;
        return SoftClip(1.3f * body.Next(Wave::Sine) * amp.Next()) + c;
    });
}

void Snare(StereoBuffer& out, FrameIndex start, float gain, float pan, std::uint32_t seed) {
    const float rate = out.Rate();
    Osc tone;
    tone.SetHz(190, rate);
    Decay toneAmp(rate, 0.05f);
    Decay noiseAmp(rate, 0.11f);
    Noise noise(seed);
    Svf band(rate, 3500, 0.8f);
    out.Voice(start, static_cast<int>(0.32f * rate), gain, pan, [=]() mutable {
        band.Process(noise.Next());
        // The triangle gives the drum's pitch and fades sooner than the noise, which is left as
        // the tail.
        return 0.55f * tone.Next(Wave::Triangle) * toneAmp.Next() + 0.9f * (band.band + 0.4f * band.high) * noiseAmp.Next();
    });
}

void Hat(StereoBuffer& out, FrameIndex start, float gain, float pan, bool open, std::uint32_t seed) {
    const float rate = out.Rate();
    Decay amp(rate, open ? 0.14f : 0.028f);
    Noise noise(seed);
    Svf filter(rate, 8500, 1.2f);
    out.Voice(start, static_cast<int>((open ? 0.35f : 0.1f) * rate), gain, pan, [=]() mutable {
        filter.Process(noise.Next());
        return filter.high * amp.Next();
    });
}

void Clap(StereoBuffer& out, FrameIndex start, float gain, float pan, std::uint32_t seed) {
    const float rate = out.Rate();
    Noise noise(seed);
    Svf filter(rate, 1300, 1.8f);
    Decay tail(rate, 0.09f);
    // At 44.1 kHz a slap is 463 samples, so the tail takes over at sample 1389.
    const int burst = static_cast<int>(0.0105f * rate);
    int i = 0;
    out.Voice(start, static_cast<int>(0.3f * rate), gain, pan, [=]() mutable {
        filter.Process(noise.Next());
        // Three quick slaps, then the room.
        float e;
        if (i < 3 * burst) {
            // Each slap falls from 1 to just above 0.2, then jumps back to 1 as the remainder
            // wraps.
            e = 1.0f - 0.8f * static_cast<float>(i % burst) / static_cast<float>(burst);
        } else {
            // The tail's decay is first stepped here, so it starts only when the slaps are over.
            e = 0.8f * tail.Next();
        }
        ++i;
        return 2.2f * filter.band * e;
    });
}

void Bell(StereoBuffer& out, FrameIndex start, float hz, float seconds, float gain, float pan) {
    const float rate = out.Rate();
    Osc a, b, c;
    a.SetHz(hz, rate);
    b.SetHz(hz * 2.76f, rate);
    c.SetHz(hz * 5.4f, rate);
    // Higher partials die sooner: a two-second bell gets decay times of 0.7, 0.24 and 0.1 seconds.
    Decay da(rate, seconds * 0.35f);
    Decay db(rate, seconds * 0.12f);
    Decay dc(rate, seconds * 0.05f);
    out.Voice(start, static_cast<int>(seconds * rate), gain, pan, [=]() mutable {
        return 0.7f * a.Next(Wave::Sine) * da.Next() + 0.35f * b.Next(Wave::Sine) * db.Next() +
               0.15f * c.Next(Wave::Sine) * dc.Next();
    });
}

}  // namespace hop::synth
