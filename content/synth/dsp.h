#pragma once
#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <memory>
#include <numbers>
#include <type_traits>
#include <utility>
#include <vector>

// Building blocks of our synth: cheap oscillators, envelopes, filters, noise and the
// buffer voices mix into.
namespace hop::synth {

/// sin(2*pi*phase) for phase in [0, 1); about 0.1 % off, plenty for tones.
inline float FastSin(float phase) {
    float q = phase + 0.25f;
    if (q >= 1.0f) q -= 1.0f;
    const float x = q < 0.5f ? 4.0f * q - 1.0f : 3.0f - 4.0f * q;  // triangle in step with the sine
    const float t = x * 0.5f * std::numbers::pi_v<float>;  // -pi/2..pi/2
    const float t2 = t * t;
    return t * (1.0f - t2 * (1.0f / 6.0f - t2 * (1.0f / 120.0f - t2 * (1.0f / 5040.0f))));
}

inline float MidiHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

/// Soft clipper: linear near zero, flattens toward +-1.
inline float SoftClip(float x) {
    x = std::clamp(x, -3.0f, 3.0f);
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

enum class Wave { Sine, Saw, Square, Triangle };

/// Phase-accumulating oscillator; saw and square are smoothed at their edges (polyBLEP).
struct Osc {
    float phase = 0;
    float inc = 0;

    void SetHz(float hz, float rate) { inc = std::clamp(hz / rate, 0.0f, 0.45f); }
    void SetInc(float cycles) { inc = std::clamp(cycles, 0.0f, 0.45f); }
    static float Blep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }
    /// The next sample; the wave as a template argument keeps inner loops branch-light.
    template <Wave W>
    float Next() {
        const float t = phase;
        float s = 0;
        if constexpr (W == Wave::Sine) {
            s = FastSin(t);
        } else if constexpr (W == Wave::Saw) {
            s = 2.0f * t - 1.0f - Blep(t, inc);
        } else if constexpr (W == Wave::Square) {
            float t2 = t + 0.5f;
            if (t2 >= 1.0f) t2 -= 1.0f;
            s = (t < 0.5f ? 1.0f : -1.0f) + Blep(t, inc) - Blep(t2, inc);
        } else {
            s = 1.0f - 4.0f * std::fabs(t - 0.5f);
        }
        phase += inc;
        if (phase >= 1.0f) phase -= 1.0f;
        return s;
    }
    float Next(Wave w) {
        switch (w) {
            case Wave::Sine: return Next<Wave::Sine>();
            case Wave::Saw: return Next<Wave::Saw>();
            case Wave::Square: return Next<Wave::Square>();
            case Wave::Triangle: break;
        }
        return Next<Wave::Triangle>();
    }
};

/// Linear attack, decay to sustain, release after the gate; Length() covers the release.
class Adsr {
public:
    Adsr(float rate, float a, float d, float s, float r, float gate)
        : a_(std::max(1, static_cast<int>(a * rate))),
          d_(std::max(1, static_cast<int>(d * rate))),
          r_(std::max(1, static_cast<int>(r * rate))),
          gate_(std::max(1, static_cast<int>(gate * rate))),
          s_(s),
          up_(1.0f / static_cast<float>(a_)),
          down_((1.0f - s) / static_cast<float>(d_)) {}
    int Length() const { return gate_ + r_; }
    float Next() {
        if (i_ == gate_) release_ = v_ / static_cast<float>(r_);  // release from wherever the gate left it
        if (i_ < gate_) {
            if (i_ < a_) {
                v_ = static_cast<float>(i_) * up_;
            } else if (i_ < a_ + d_) {
                v_ = 1.0f - down_ * static_cast<float>(i_ - a_);
            } else {
                v_ = s_;
            }
        } else {
            v_ = std::max(0.0f, v_ - release_);
        }
        ++i_;
        return v_;
    }

private:
    int a_, d_, r_, gate_;
    float s_;
    float up_, down_;
    float v_ = 0;
    float release_ = 0;
    int i_ = 0;
};

/// Exponential decay from 1 with the given time constant.
struct Decay {
    float level = 1;
    float k = 1;
    Decay(float rate, float seconds) : k(std::exp(-1.0f / (seconds * rate))) {}
    float Next() {
        const float v = level;
        level *= k;
        return v;
    }
};

/// One-pole low-pass; High() gives the complement.
struct OnePole {
    float a = 1;
    float z = 0;
    OnePole(float rate, float hz) : a(1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * hz / rate)) {}
    float Low(float x) { return z += a * (x - z); }
    float High(float x) { return x - Low(x); }
};

/// State-variable filter (trapezoidal); cutoff may move every sample, retuned lazily.
class Svf {
public:
    Svf(float rate, float hz, float q) : rate_(rate), k_(1.0f / q) { Tune(hz); }
    void Tune(float hz) {
        const float g = std::tan(std::numbers::pi_v<float> * std::clamp(hz, 20.0f, 0.45f * rate_) / rate_);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    void Process(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        low = v2;
        band = v1;
        high = x - k_ * v1 - v2;
    }
    float low = 0, band = 0, high = 0;

private:
    float rate_;
    float k_;
    float a1_ = 0, a2_ = 0, a3_ = 0;
    float ic1_ = 0, ic2_ = 0;
};

/// White noise in [-1, 1], reproducible from its seed.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed * 2654435761u + 0x9e3779b9u) {
        if (state == 0) state = 1;
    }
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
    }
};

/// Small deterministic generator for musical choices.
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    bool Chance(float p) { return static_cast<float>(Next() % 10000u) < p * 10000.0f; }
};

/// A position in a buffer, in frames (one sample per channel). A type of its own so that a
/// time in seconds cannot be passed where a voice wants its start: StereoBuffer::At converts.
class FrameIndex {
public:
    constexpr explicit FrameIndex(long frame) : frame_(frame) {}
    template <std::floating_point T>
    FrameIndex(T) = delete;
    constexpr long Value() const { return frame_; }
    constexpr FrameIndex operator+(long frames) const { return FrameIndex(frame_ + frames); }

private:
    long frame_;
};

/// How a voice lies in the mix: its length, its gain on each side and its fades. A voice
/// mixed at once and one mixed a slice at a time both go through it, so both give the same
/// samples to the bit. Every voice fades in over 1 ms and out over 4 ms so nothing starts
/// or stops on a step.
struct VoiceShape {
    VoiceShape(int frames, float gain, float pan, float rate)
        : length(frames),
          fadeIn(std::max(1, static_cast<int>(0.001f * rate))),
          fadeOut(std::max(1, static_cast<int>(0.004f * rate))),
          inFade(1.0f / static_cast<float>(fadeIn)),
          outFade(1.0f / static_cast<float>(fadeOut)) {
        const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
        left = gain * std::cos(angle) * std::numbers::sqrt2_v<float>;
        right = gain * std::sin(angle) * std::numbers::sqrt2_v<float>;
    }
    /// Sample `i` of the voice, `s`, with the fades applied.
    float Faded(float s, int i) const {
        if (i < fadeIn) s *= static_cast<float>(i) * inFade;
        const int remaining = length - 1 - i;
        if (remaining < fadeOut) s *= static_cast<float>(remaining) * outFade;
        return s;
    }

    int length;
    int fadeIn, fadeOut;
    float inFade, outFade;
    float left = 0, right = 0;
};

/// A voice's samples, made a block at a time; its state carries from block to block.
class VoiceSound {
public:
    virtual ~VoiceSound() = default;
    virtual void Fill(float* out, int n) = 0;
    /// The voice as it stands: its copy goes on with the same samples.
    virtual std::unique_ptr<VoiceSound> Clone() const = 0;
};

template <class F>
class VoiceSoundOf final : public VoiceSound {
public:
    explicit VoiceSoundOf(F next) : next_(std::move(next)) {}
    void Fill(float* out, int n) override {
        for (int k = 0; k < n; ++k) out[k] = next_();
    }
    std::unique_ptr<VoiceSound> Clone() const override { return std::make_unique<VoiceSoundOf>(*this); }

private:
    F next_;
};

/// A voice written but not mixed yet: a stream mixes it when its slices come.
struct ScoredVoice {
    long start;  ///< frame from the start of the performance (before any wrap)
    VoiceShape shape;
    std::unique_ptr<VoiceSound> sound;
};

/// Interleaved stereo the voices add into. A looping buffer wraps what runs past its end
/// into its start, so a song's tails ring on into the next pass and the seam is seamless;
/// otherwise the overhang is dropped. A scoring buffer holds no samples: it hands each voice
/// to its score instead, for a stream to mix later (the voice's sound must then own its
/// state: capture by value).
class StereoBuffer {
public:
    StereoBuffer(int frames, float rate, bool loop)
        : frames_(frames), rate_(rate), loop_(loop), data_(static_cast<std::size_t>(frames) * 2, 0.0f) {}
    /// A looping buffer of `frames` whose voices go to `score`.
    StereoBuffer(int frames, float rate, std::vector<ScoredVoice>* score)
        : frames_(frames), rate_(rate), loop_(true), score_(score) {}

    int Frames() const { return frames_; }
    float Rate() const { return rate_; }
    std::vector<float>& Data() { return data_; }
    /// The frame `seconds` into the buffer.
    FrameIndex At(float seconds) const { return FrameIndex(std::lround(seconds * rate_)); }

    /// Adds a mono voice from `start` for `length` frames, panned (-1 left .. 1 right).
    template <class F>
    void Voice(FrameIndex start, int length, float gain, float pan, F&& next) {
        if (frames_ <= 0 || length <= 0) return;
        length = std::min(length, frames_);
        const VoiceShape shape(length, gain, pan, rate_);
        if (score_) {
            score_->push_back({start.Value(), shape, std::make_unique<VoiceSoundOf<std::decay_t<F>>>(std::forward<F>(next))});
            return;
        }
        long j = start.Value() % frames_;
        if (j < 0) j += frames_;
        // Render in blocks into a local scratch so the voice's state stays in registers.
        constexpr int kBlock = 256;
        float block[kBlock];
        for (int i0 = 0; i0 < length; i0 += kBlock) {
            const int n = std::min(kBlock, length - i0);
            for (int k = 0; k < n; ++k) block[k] = next();
            for (int k = 0; k < n; ++k) {
                const float s = shape.Faded(block[k], i0 + k);
                if (j >= frames_) {
                    if (!loop_) return;
                    j -= frames_;
                }
                data_[static_cast<std::size_t>(j) * 2] += s * shape.left;
                data_[static_cast<std::size_t>(j) * 2 + 1] += s * shape.right;
                ++j;
            }
        }
    }

private:
    int frames_;
    float rate_;
    bool loop_;
    std::vector<float> data_;
    std::vector<ScoredVoice>* score_ = nullptr;
};

/// The loudest magnitude among the samples: what Normalise scales to its peak.
inline float PeakOf(const std::vector<float>& samples) {
    float m = 0;
    for (float s : samples) m = std::max(m, std::fabs(s));
    return m;
}

/// The gain that takes a mix whose loudest sample is `loudest` to `peak`.
inline float NormalisingGain(float loudest, float peak = 0.891f) { return peak / loudest; }

/// Scales the samples so the loudest is at `peak` (about -1 dBFS by default).
inline void Normalise(std::vector<float>& samples, float peak = 0.891f) {
    const float m = PeakOf(samples);
    if (m <= 0) return;
    const float g = NormalisingGain(m, peak);
    for (float& s : samples) s *= g;
}

}  // namespace hop::synth
