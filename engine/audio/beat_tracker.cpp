#include "engine/audio/beat_tracker.h"

#include "engine/core/float_trig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

// The signal is first brought down to about 22 kHz (an integer step, so a sum of a few
// samples): what marks a beat lies below its 11 kHz, and it halves the work at 44.1 and 48 kHz.
constexpr double kAnalysisRate = 22050;
constexpr int kWindow = 512;  // samples of the reduced signal a spectrum looks at (23 ms)
constexpr int kHop = 128;     // between spectra (5.8 ms): the beats' resolution
constexpr int kBins = kWindow / 2;
constexpr int kFluxLag = 2;   // spectra apart that an onset's rise is measured over
constexpr int kBandsPerOctave = 4;
constexpr int kMaxBands = 40;
// A band's log power counts from a floor 40 dB under the recent loudest spectrum: what is
// much quieter than the music around it (a hat's tail under a kick) moves nothing.
constexpr float kFloorShare = 1e-4f;
constexpr double kLoudnessMemory = 10;  // seconds for the recent loudest to fall by 1/e
constexpr float kPowerFloor = 1e-6f;    // below any sound: a full-scale sine puts ~1.6e4 in its band

constexpr int kMinSampleRate = 8000;  // below it a window is too long to place a beat
constexpr double kMinBpm = 60;
constexpr double kMaxBpm = 200;
constexpr float kPriorBpm = 120;
constexpr float kPriorOctaves = 1.0f;   // the prior's width (one standard deviation)
constexpr double kMinSeconds = 4;       // shorter input has too few beats to find a tempo in
constexpr double kMinRegularity = 0.1;  // of the envelope's power, how well it repeats at the period
// What a step off the period costs, times the squared log of its ratio to the period, in
// the envelope's deviations: a slip by half a beat costs as much as ~160 typical onsets,
// so a breakdown's off-beat hats do not pull the beats over; a 1% drift costs 0.1 a beat.
constexpr double kTightness = 1000;
// What the finishing work's items cost, in the steps the beat placement weighs (each a
// subtraction and a comparison, ~1 ns here), as measured: a spectrum's local mean, its
// scaling or centring (a division, a sum), and how many of the self-match's multiply-adds,
// which run several at once, take as long as a step.
constexpr long kLocalMeanCost = 10;
constexpr long kScaleCost = 4;
constexpr std::size_t kMatchesPerStep = 8;

constexpr double kPi = 3.14159265358979323846;

/// Two real windows at once through one complex transform of kWindow points: the first
/// as its real part, the second as its imaginary part. Decimation in frequency, so the
/// windows go in as they are and the bins come out in bit-reversed order.
class PairSpectrum {
public:
    PairSpectrum() {
        // Each pass's twiddles side by side (the pass on halves of h at h - 1), so that its
        // butterflies run over consecutive memory.
        for (int h = 1; h < kWindow; h <<= 1) {
            for (int k = 0; k < h; ++k) {
                cos_[static_cast<std::size_t>(h - 1 + k)] = SinF(static_cast<float>(kPi * k / h + kPi / 2));
                sin_[static_cast<std::size_t>(h - 1 + k)] = -SinF(static_cast<float>(kPi * k / h));
            }
        }
        for (int k = 0; k < kWindow; ++k) {
            int r = 0;
            for (int b = 1, v = k; b < kWindow; b <<= 1, v >>= 1) r = (r << 1) | (v & 1);
            reverse_[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(r);
        }
    }

    /// Takes one window of samples, times `window`: the first of the pair or the second.
    void Take(const float* samples, const float* window, bool second) {
        float* to = second ? im_.data() : re_.data();
        for (std::size_t k = 0; k < kWindow; ++k) to[k] = samples[k] * window[k];
    }

    /// Power at bins 0..kBins-1 of the two windows taken, which it then forgets.
    void Power(float* powerA, float* powerB) {
        float* re = re_.data();
        float* im = im_.data();
        for (std::size_t h = kWindow / 2; h >= 4; h /= 2) {
            for (std::size_t start = 0; start < kWindow; start += 2 * h) {
                Butterflies(re + start, im + start, re + start + h, im + start + h, cos_.data() + h - 1, sin_.data() + h - 1, h);
            }
        }
        // The last two passes at once, four points at a time: their twiddles are 1 and -i.
        for (std::size_t g = 0; g < kWindow; g += 4) {
            const float ar = re[g] + re[g + 2], ai = im[g] + im[g + 2];
            const float br = re[g + 1] + re[g + 3], bi = im[g + 1] + im[g + 3];
            const float cr = re[g] - re[g + 2], ci = im[g] - im[g + 2];
            const float dr = im[g + 1] - im[g + 3], di = re[g + 3] - re[g + 1];
            re[g] = ar + br;
            im[g] = ai + bi;
            re[g + 1] = ar - br;
            im[g + 1] = ai - bi;
            re[g + 2] = cr + dr;
            im[g + 2] = ci + di;
            re[g + 3] = cr - dr;
            im[g + 3] = ci - di;
        }
        // Z = A + iB with A, B real: A[k] = (Z[k] + conj Z[N-k]) / 2, B[k] = (Z[k] - conj Z[N-k]) / 2i.
        for (std::size_t k = 0; k < kBins; ++k) {
            const std::size_t p = reverse_[k], m = reverse_[(kWindow - k) % kWindow];
            const float ar = re[p] + re[m], ai = im[p] - im[m];
            const float br = im[p] + im[m], bi = re[m] - re[p];
            powerA[k] = 0.25f * (ar * ar + ai * ai);
            powerB[k] = 0.25f * (br * br + bi * bi);
        }
    }

private:
    // The runs never overlap: said so, the compiler makes this vector code.
    static void Butterflies(float* __restrict lowRe, float* __restrict lowIm, float* __restrict highRe,
                            float* __restrict highIm, const float* __restrict c, const float* __restrict s, std::size_t h) {
        for (std::size_t k = 0; k < h; ++k) {
            const float dr = lowRe[k] - highRe[k], di = lowIm[k] - highIm[k];
            lowRe[k] += highRe[k];
            lowIm[k] += highIm[k];
            highRe[k] = dr * c[k] - di * s[k];
            highIm[k] = dr * s[k] + di * c[k];
        }
    }

    std::array<float, kWindow - 1> cos_{}, sin_{};
    std::array<std::uint16_t, kWindow> reverse_{};
    std::array<float, kWindow> re_{}, im_{};
};

// The page has the float exponential and logarithm of base 2 already; these keep to them.
constexpr float kLog2OfE = 1.44269504f;
float Exp(float x) { return std::exp2(x * kLog2OfE); }
float Log(float x) { return std::log2(x) / kLog2OfE; }

}  // namespace

struct BeatTracker::State {
    explicit State(int sampleRate)
        : rate(std::max(1, sampleRate)),
          reduce(std::max(1, static_cast<int>(std::lround(rate / kAnalysisRate)))),
          reduceScale(1.0f / static_cast<float>(reduce)) {
        for (int k = 0; k < kWindow; ++k) {
            const auto s = SinF(static_cast<float>(kPi * (k + 0.5) / kWindow));
            window[static_cast<std::size_t>(k)] = s * s;  // Hann
        }
        // Bands a quarter octave wide, but never narrower than a bin; the DC bin is left out.
        int low = 1;
        for (int j = 1; low < kBins && bandCount < kMaxBands; ++j) {
            const int high = std::min(kBins, std::max(low + 1, static_cast<int>(std::lround(std::exp2(static_cast<float>(j) / kBandsPerOctave)))));
            if (high <= low) continue;
            bandEdge[static_cast<std::size_t>(bandCount)] = low;
            bandEdge[static_cast<std::size_t>(++bandCount)] = high;
            low = high;
        }
        loudnessDecay = Exp(static_cast<float>(-1.0 / (kLoudnessMemory * FramesPerSecond())));
        Reset();
    }

    void Reset() {
        // Half a window of silence before the first sample: spectrum n is centred on sample n * kHop.
        samples.fill(0.0f);
        filled = kWindow / 2;
        reducedSum = 0;
        reducedCount = 0;
        hasPending = false;
        for (auto& bands : history) bands.fill(Log(kPowerFloor));
        loudness = 0;
        historyAt = 0;
        onset.clear();
        energy.clear();
        loudest = 0;
        energyTotal = 0;
        finishing = {};
    }

    void Feed(std::span<const float> mono) {
        if (rate < kMinSampleRate) return;
        float sum = reducedSum;
        int count = reducedCount;
        for (float x : mono) {
            sum += x;
            if (++count < reduce) continue;
            samples[filled++] = std::isfinite(sum) ? sum * reduceScale : 0.0f;  // a broken decoder's NaN: silence
            sum = 0;
            count = 0;
            if (filled == kWindow) {
                Window();
                std::copy(samples.begin() + kHop, samples.end(), samples.begin());
                filled -= kHop;
            }
        }
        reducedSum = sum;
        reducedCount = count;
    }

    /// Takes the window now in `samples`; spectra are made two at a time.
    void Window() {
        spectrum.Take(samples.data(), window.data(), hasPending);
        if (!hasPending) {
            hasPending = true;
            return;
        }
        hasPending = false;
        spectrum.Power(powerA.data(), powerB.data());
        AddSpectrum(powerA);
        AddSpectrum(powerB);
    }

    /// The onset strength of one spectrum: how much louder each band got than kFluxLag
    /// spectra ago, in log power, summed over the bands where it rose.
    void AddSpectrum(const std::array<float, kBins>& power) {
        std::array<float, kMaxBands>& level = history[historyAt];  // kFluxLag spectra ago, then now
        std::array<float, kMaxBands> band{};
        float total = 0;
        for (std::size_t b = 0; b < static_cast<std::size_t>(bandCount); ++b) {
            for (int k = bandEdge[b]; k < bandEdge[b + 1]; ++k) band[b] += power[static_cast<std::size_t>(k)];
            total += band[b];
        }
        loudness = std::max(total, loudness * loudnessDecay);
        const float floor = std::max(kPowerFloor, loudness * kFloorShare);
        float rise = 0;
        for (std::size_t b = 0; b < static_cast<std::size_t>(bandCount); ++b) {
            const float now = Log(band[b] + floor);
            rise += std::max(0.0f, now - level[b]);
            level[b] = now;
        }
        historyAt = (historyAt + 1) % history.size();
        if (energy.empty() || loudest < total) loudest = total;
        energyTotal += total;
        onset.push_back(rise);
        energy.push_back(total);
    }

    // The analysis runs in stages, each over its items (spectra, lags) and able to stop
    // between any two, so that it can be spread over frames. The items are done in the order
    // one whole pass would do them, so any spreading gives the same analysis.
    enum Stage { kFeeding, kLocalMean, kScale, kCentre, kMatch, kTempo, kPlace, kLast, kDone };

    struct Finishing {
        int stage = kFeeding;
        std::size_t at = 0, end = 0;  // the stage's next item, and one past its last
        std::size_t n = 0;            // spectra
        double fps = 0;
        std::size_t reach = 0, from = 0, to = 0;  // the local mean's window: onset[from, to)
        double near = 0, sum = 0, squares = 0, deviation = 0, total = 0, mean = 0, power = 0;
        std::size_t shortest = 0, longest = 0, lags = 0;  // the beat periods looked at, in spectra
        std::size_t nearest = 0, farthest = 0;            // the steps a chain of beats may take
        double period = 0;
        std::vector<float> strength;  // the onset envelope above its local mean, in deviations
        std::vector<float> centred, match, cost, score;
        std::vector<std::ptrdiff_t> previous;
        BeatAnalysis result;
    };

    bool FinishStep(long budget) {
        Finishing& f = finishing;
        if (f.stage == kFeeding) Begin(kLocalMean);
        while (f.stage != kDone) {
            Run(budget);
            while (f.stage != kDone && f.at == f.end) Begin(f.stage + 1);
            if (budget <= 0) break;
        }
        return f.stage != kDone;
    }

    double FinishProgress() const {
        // Where each stage starts, by its share of the time.
        static constexpr std::array<double, kDone + 2> kStart{0, 0, 0.06, 0.08, 0.1, 0.28, 0.28, 0.99, 1, 1};
        const Finishing& f = finishing;
        const double within = f.end > 0 ? static_cast<double>(f.at) / static_cast<double>(f.end) : 0;
        return kStart[f.stage] + (kStart[f.stage + 1] - kStart[f.stage]) * within;
    }

    BeatAnalysis TakeResult() {
        BeatAnalysis analysis = std::move(finishing.result);
        Reset();
        return analysis;
    }

    double FramesPerSecond() const { return rate / static_cast<double>(reduce) / kHop; }

    /// Enters `stage`: what lies between the items of the one before and its own.
    void Begin(int stage) {
        Finishing& f = finishing;
        f.stage = stage;
        f.at = 0;
        f.end = 1;
        const double n = static_cast<double>(f.n);
        switch (stage) {
            case kLocalMean:
                if (hasPending) {
                    samples.fill(0.0f);
                    spectrum.Take(samples.data(), window.data(), true);
                    spectrum.Power(powerA.data(), powerB.data());
                    AddSpectrum(powerA);
                    hasPending = false;
                }
                f.n = onset.size();
                f.fps = FramesPerSecond();
                // Too short, or silence (or not numbers): nothing to find.
                if (rate < kMinSampleRate || static_cast<double>(f.n) < kMinSeconds * f.fps || !(loudest > kPowerFloor)) return Begin(kDone);
                f.reach = static_cast<std::size_t>(std::lround(0.25 * f.fps));
                f.strength = std::vector<float>(f.n);
                f.end = f.n;
                return;
            case kScale: {
                const double mean = f.sum / n;
                f.deviation = std::sqrt(std::max(0.0, f.squares / n - mean * mean));
                if (!(f.deviation > 1e-9)) return Begin(kDone);  // it never moves
                f.end = f.n;
                return;
            }
            case kCentre:
                f.mean = f.total / n;
                f.centred = std::vector<float>(f.n);
                f.end = f.n;
                return;
            case kMatch:
                f.shortest = static_cast<std::size_t>(std::ceil(60.0 * f.fps / kMaxBpm));
                f.longest = static_cast<std::size_t>(std::floor(60.0 * f.fps / kMinBpm));
                f.lags = std::min(f.n - 1, 2 * f.longest + 2);
                f.match = std::vector<float>(f.lags + 1);
                f.at = f.shortest / 2;
                f.end = f.lags + 1;
                return;
            case kTempo:
                f.centred = {};
                return;
            case kPlace:
                if (f.period <= 0) return Begin(kDone);
                f.nearest = static_cast<std::size_t>(std::max(1L, std::lround(f.period / 2)));
                f.farthest = static_cast<std::size_t>(std::lround(f.period * 2));
                f.cost = std::vector<float>(f.farthest + 1);
                for (std::size_t d = f.nearest; d <= f.farthest; ++d) {
                    const float stretch = Log(static_cast<float>(static_cast<double>(d) / f.period));
                    f.cost[d] = static_cast<float>(kTightness) * stretch * stretch;
                }
                f.score = std::vector<float>(f.n);
                f.previous = std::vector<std::ptrdiff_t>(f.n, -1);
                f.end = f.n;
                return;
            default: return;
        }
    }

    /// Runs the stage's items, at least one, while the budget lasts; each says what it cost,
    /// in the steps the beat placement weighs.
    template <class Item>
    void Loop(long& budget, Item item) {
        std::size_t i = finishing.at;
        do budget -= item(i++);
        while (i < finishing.end && budget > 0);
        finishing.at = i;
    }

    void Run(long& budget) {
        Finishing& f = finishing;
        switch (f.stage) {
            case kLocalMean:
                return Loop(budget, [&](std::size_t i) {
                    for (; f.to < std::min(f.n, i + f.reach + 1); ++f.to) f.near += onset[f.to];
                    for (; f.from + f.reach < i; ++f.from) f.near -= onset[f.from];
                    const double v = std::max(0.0, onset[i] - f.near / static_cast<double>(f.to - f.from));
                    f.strength[i] = static_cast<float>(v);
                    f.sum += v;
                    f.squares += v * v;
                    return kLocalMeanCost;
                });
            case kScale:
                return Loop(budget, [&](std::size_t i) {
                    f.strength[i] = static_cast<float>(f.strength[i] / f.deviation);
                    f.total += f.strength[i];
                    return kScaleCost;
                });
            case kCentre:
                return Loop(budget, [&](std::size_t i) {
                    f.centred[i] = static_cast<float>(f.strength[i] - f.mean);
                    f.power += double{f.centred[i]} * f.centred[i];
                    return kScaleCost;
                });
            case kMatch:
                return Loop(budget, [&](std::size_t lag) {
                    f.match[lag] = Match(f.centred, lag);
                    return static_cast<long>((f.n - lag) / kMatchesPerStep) + 1;
                });
            case kTempo:
                f.period = Period();
                budget -= static_cast<long>(f.lags);
                break;
            case kPlace:
                return Loop(budget, [&](std::size_t i) { return Place(i); });
            default:
                f.result = Beats();
                budget -= static_cast<long>(f.n / kMatchesPerStep);
                break;
        }
        ++f.at;
    }

    /// How well the envelope matches itself `lag` spectra on.
    static float Match(const std::vector<float>& centred, std::size_t lag) {
        // Eight running sums side by side, which the compiler makes vector code.
        std::array<float, 8> sums{};
        const std::size_t count = centred.size() - lag, whole = count / 8 * 8;
        for (std::size_t i = 0; i < whole; i += 8) {
            for (std::size_t j = 0; j < 8; ++j) sums[j] += centred[i + j] * centred[i + j + lag];
        }
        double sum = 0;
        for (std::size_t i = whole; i < count; ++i) sum += centred[i] * centred[i + lag];
        for (float part : sums) sum += part;
        return static_cast<float>(sum / static_cast<double>(count));
    }

    /// The beat period in spectra: the lag at which the envelope best matches itself,
    /// weighed by how likely the tempo is; 0 when nothing repeats.
    double Period() const {
        const Finishing& f = finishing;
        const std::vector<float>& match = f.match;
        auto at = [&](double lag) {  // linearly between lags
            const auto i = static_cast<std::size_t>(lag);
            if (i + 1 > f.lags) return 0.0f;
            const auto t = static_cast<float>(lag - static_cast<double>(i));
            return match[i] * (1 - t) + match[i + 1] * t;
        };
        double best = 0;
        float bestScore = 0;
        for (std::size_t lag = f.shortest; lag <= std::min(f.longest, f.lags); ++lag) {
            const float octaves = std::log2(60.0f * static_cast<float>(f.fps) / static_cast<float>(lag) / kPriorBpm) / kPriorOctaves;
            const float score = Exp(-0.5f * octaves * octaves) * (match[lag] + 0.5f * at(2.0 * static_cast<double>(lag)));
            if (score > bestScore) {
                bestScore = score;
                best = static_cast<double>(lag);
            }
        }
        if (best == 0) return 0;
        // Noise matches itself at no lag: ~0.015 of its power, against 0.4 and more in songs.
        if (!(match[static_cast<std::size_t>(best)] > kMinRegularity * f.power / static_cast<double>(f.n))) return 0;
        // Twice as fast when the half lag repeats nearly as well: the beat, not every other one.
        if (60.0 * f.fps / (best / 2) <= kMaxBpm && at(best / 2) > 0.8f * match[static_cast<std::size_t>(best)]) best /= 2;
        // Between lags: the peak's vertex.
        const auto i = static_cast<std::size_t>(std::lround(best));
        if (i >= 1 && i + 1 <= f.lags) {
            const double l = match[i - 1], c = match[i], r = match[i + 1];
            const double curve = l - 2 * c + r;
            if (curve < 0) best = static_cast<double>(i) + std::max(-0.5, std::min(0.5, 0.5 * (l - r) / curve));
        }
        return best;
    }

    /// The best chain of beats ending at spectrum i: the one that lands on the most onset
    /// while keeping each step close to the period (dynamic programming over every spectrum).
    long Place(std::size_t i) {
        Finishing& f = finishing;
        float best = 0;
        std::ptrdiff_t from = -1;
        for (std::size_t d = f.nearest; d <= f.farthest && d <= i; ++d) {
            const float s = f.score[i - d] - f.cost[d];
            if (from < 0 || s > best) {
                best = s;
                from = static_cast<std::ptrdiff_t>(i - d);
            }
        }
        // A chain may also start here: the first beats come after whatever precedes them.
        f.score[i] = f.strength[i] + std::max(0.0f, from >= 0 ? best : 0.0f);
        f.previous[i] = from;
        return static_cast<long>(std::min(f.farthest, i) + 2 - std::min(f.nearest, i + 1));
    }

    /// The beats, in seconds, of the best chain that ends within a period of the end, less
    /// those laid through silence before the music starts and after it ends (more than 4
    /// spectra from anything 50 dB under the mean power or louder).
    BeatAnalysis Beats() const {
        const Finishing& f = finishing;
        const std::size_t tail = std::min(f.n, static_cast<std::size_t>(std::ceil(f.period)));
        std::size_t last = f.n - tail;
        for (std::size_t i = f.n - tail; i < f.n; ++i) {
            if (f.score[i] > f.score[last]) last = i;
        }
        std::vector<std::size_t> frames;
        for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(last); i >= 0; i = f.previous[static_cast<std::size_t>(i)]) {
            frames.push_back(static_cast<std::size_t>(i));
        }
        std::reverse(frames.begin(), frames.end());

        const double quiet = std::max(double{kPowerFloor}, energyTotal / static_cast<double>(energy.size()) * 1e-5);
        std::size_t first = 0, end = energy.size();
        while (first < end && energy[first] < quiet) ++first;
        while (end > first && energy[end - 1] < quiet) --end;
        std::size_t kept = 0;
        for (std::size_t s : frames) {
            if (s + 4 >= first && s < end + 4) frames[kept++] = s;
        }
        frames.resize(kept);
        if (frames.size() < 2) return {};

        BeatAnalysis analysis;
        const double secondsPerFrame = 1.0 / f.fps;
        const double delay = (reduce - 1) / 2.0 / rate;  // the reducing sum's centre
        for (std::size_t s : frames) analysis.beats.push_back(static_cast<double>(s) * secondsPerFrame + delay);
        analysis.bpm = 60.0 * static_cast<double>(frames.size() - 1) / (analysis.beats.back() - analysis.beats.front());
        return analysis;
    }

    double rate;
    int reduce;  // input samples summed into one of the analysed signal
    float reduceScale;
    std::array<float, kWindow> window{};
    std::array<int, kMaxBands + 1> bandEdge{};
    int bandCount = 0;
    float loudnessDecay = 1;
    float loudness = 0;  // the recent peak of a spectrum's total power
    PairSpectrum spectrum;

    std::array<float, kWindow> samples{};  // the reduced signal from the next window's start
    std::size_t filled = 0;
    float reducedSum = 0;
    int reducedCount = 0;
    bool hasPending = false;
    std::array<float, kBins> powerA{}, powerB{};
    std::array<std::array<float, kMaxBands>, kFluxLag> history{};  // log band power of the last spectra
    std::size_t historyAt = 0;

    std::vector<float> onset;   // per spectrum
    std::vector<float> energy;  // per spectrum, its total power
    float loudest = 0;          // of the spectra's total powers
    double energyTotal = 0;
    Finishing finishing;
};

BeatTracker::BeatTracker(int sampleRate) : state_(std::make_unique<State>(sampleRate)) {}
BeatTracker::~BeatTracker() = default;
BeatTracker::BeatTracker(BeatTracker&&) noexcept = default;
BeatTracker& BeatTracker::operator=(BeatTracker&&) noexcept = default;

void BeatTracker::Feed(std::span<const float> mono) { state_->Feed(mono); }
bool BeatTracker::FinishStep(long budget) { return state_->FinishStep(budget); }
double BeatTracker::FinishProgress() const { return state_->FinishProgress(); }
BeatAnalysis BeatTracker::TakeResult() { return state_->TakeResult(); }

BeatAnalysis BeatTracker::Finish() {
    while (FinishStep(std::numeric_limits<long>::max())) {
    }
    return TakeResult();
}

double BeatFMeasure(std::span<const double> estimate, std::span<const double> reference, double tolerance) {
    if (estimate.empty() && reference.empty()) return 1;
    if (estimate.empty() || reference.empty()) return 0;
    std::vector<double> e(estimate.begin(), estimate.end()), r(reference.begin(), reference.end());
    std::sort(e.begin(), e.end());
    std::sort(r.begin(), r.end());
    // In time order, each reference takes the earliest estimate still free within reach:
    // with windows all the same width that is a largest one-to-one matching.
    std::size_t matched = 0;
    for (std::size_t i = 0, j = 0; i < e.size() && j < r.size();) {
        if (e[i] < r[j] - tolerance) {
            ++i;
        } else if (e[i] > r[j] + tolerance) {
            ++j;
        } else {
            ++matched;
            ++i;
            ++j;
        }
    }
    return 2.0 * static_cast<double>(matched) / static_cast<double>(e.size() + r.size());
}

}  // namespace engine
