#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "content/song_catalogue.h"
#include "content/sounds.h"
#include "content/synth/clips.h"
#include "content/synth/effects.h"
#include "content/synth/song.h"
#include "content/synth/song_peaks.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal_backend.h"
#include "engine/audio/pcm16.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/world.h"
#include "tests/audio/sox_stat.h"

namespace hop::testing {
namespace {

using content::Songs;

// Renders cost; each (song, rate) is made once for the whole suite.
const std::vector<float>& Rendered(int index, int rate) {
    static std::map<std::pair<int, int>, std::vector<float>> cache;
    auto key = std::make_pair(index, rate);
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, synth::RenderSong(Songs()[static_cast<std::size_t>(index)],
                                                  static_cast<std::uint32_t>(index), rate))
                 .first;
    }
    return it->second;
}

constexpr int kLowRate = 2000;  // enough to check structure; cheap under the sanitisers

float Peak(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
}

float Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

/// Normalised correlation of the first `n` interleaved samples.
double Correlation(const std::vector<float>& a, const std::vector<float>& b, std::size_t n) {
    n = std::min({n, a.size(), b.size()});
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb + 1e-30);
}

double Quantile(std::vector<double> v, double q) {
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

/// How the loop seam compares with the song's own motion, per channel: the jump and the
/// change of slope from the last frame into the first, against the 99.9th percentile of
/// the same quantities inside the song (two passes played back to back).
struct Seam {
    double jump, typicalJump, bend, typicalBend;
};

/// `s` is one pass; what is heard after its last frame is `s` again unless `after` is given
/// (at least one frame of it: how a stream goes on past the end).
Seam MeasureSeam(const std::vector<float>& s, int channel, const std::vector<float>* after = nullptr) {
    const std::size_t frames = s.size() / 2;
    const auto c = static_cast<std::size_t>(channel);
    auto x = [&](std::size_t f) {
        if (f >= frames && after) return static_cast<double>((*after)[(f - frames) * 2 + c]);
        return static_cast<double>(s[(f % frames) * 2 + c]);
    };
    std::vector<double> jumps, bends;
    jumps.reserve(frames / 3 + 1);
    bends.reserve(frames / 3 + 1);
    for (std::size_t f = 1; f + 1 < frames; f += 3) {  // every third frame is a fair sample
        jumps.push_back(std::fabs(x(f + 1) - x(f)));
        bends.push_back(std::fabs(x(f + 1) - 2 * x(f) + x(f - 1)));
    }
    const std::size_t last = frames - 1;
    return {std::fabs(x(frames) - x(last)), Quantile(jumps, 0.999), std::fabs(x(frames) - 2 * x(last) + x(last - 1)),
            Quantile(bends, 0.999)};
}

// ---- sox ----

/// What the player hears of `clip` for `seconds`: played on a source (looped or as a
/// one-shot) through the real OpenAL backend, mixed into memory on its loopback device a
/// game frame at a time, as the game runs it (a song streams: each frame queues its slices).
std::vector<float> HeardThroughTheDevice(engine::AudioClip& clip, bool loop, double seconds) {
    engine::World world;
    engine::OpenAlBackend::Options options;
    options.rendering = engine::ClipRenderer::Mode::Synchronous;
    auto backend = engine::OpenAlBackend::OpenLoopback(clip.SampleRate(), options);
    if (!backend) return {};
    engine::OpenAlBackend* al = backend.get();
    world.Audio().SetBackend(std::move(backend));
    auto* source = world.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    if (loop) {
        source->clip = &clip;
        source->loop = true;
        source->Play();
    } else {
        source->PlayOneShot(&clip);
    }
    std::vector<float> mix(2 * static_cast<std::size_t>(std::lround(seconds * clip.SampleRate())));
    const std::size_t frame = 2 * static_cast<std::size_t>(clip.SampleRate() / 60);
    for (std::size_t at = 0; at < mix.size(); at += frame) {
        world.Step(1.0f / 60.0f);
        al->Render(std::span<float>(mix).subspan(at, std::min(frame, mix.size() - at)));
    }
    return mix;
}

struct WavCase {
    const char* label;
    std::unique_ptr<engine::AudioClip> (*make)();
    float minRms;
    bool loop;
};

class AudioWavSox : public ::testing::TestWithParam<WavCase> {};

// The clips the game registers, as the device plays them, written to WAV through the same
// 16-bit conversion as the upload, then read by sox. A looped song is heard across its seam.
TEST_P(AudioWavSox, HeardClipIsAudibleUnclippedAndLoopsWithoutAJump) {
    const WavCase& c = GetParam();
    std::unique_ptr<engine::AudioClip> clip = c.make();
    ASSERT_NE(clip, nullptr);
    const double seam = static_cast<double>(clip->Samples().size() / 2) / clip->SampleRate();
    const double seconds = c.loop ? seam + 0.25 : seam;
    const std::vector<float> heard = HeardThroughTheDevice(*clip, c.loop, seconds);
    ASSERT_FALSE(heard.empty()) << "no OpenAL loopback device";
    const std::string wav = ::testing::TempDir() + "hop_" + c.label + ".wav";
    ASSERT_TRUE(engine::WriteWav(wav, heard, clip->SampleRate(), 2));
    const SoxStat st = RunSoxStat(wav);
    ASSERT_TRUE(st.ok) << "sox could not read " << wav << " (is sox installed?)";
    EXPECT_NEAR(st.length, seconds, 0.001);
    EXPECT_GT(st.rms, c.minRms);
    EXPECT_LT(st.maxAmp, 1.0);
    EXPECT_GT(st.minAmp, -1.0);
    // Peak-normalised to about -1 dBFS, and the device adds nothing.
    EXPECT_NEAR(std::max(st.maxAmp, -st.minAmp), 0.891, 0.01);
    if (c.loop) {
        // The 10 ms around the seam move no faster than the song does elsewhere.
        const SoxStat joint = RunSoxStat(wav, seam - 0.005, 0.01);
        ASSERT_TRUE(joint.ok);
        std::vector<double> deltas;
        for (std::size_t i = 2; i < heard.size(); i += 2) deltas.push_back(std::fabs(heard[i] - heard[i - 2]));
        EXPECT_LE(joint.maxDelta, Quantile(deltas, 0.999) + 1.0 / 32768) << "at " << seam << " s";
        // And the second pass begins on the seam's very frame: no gap, no drift.
        const std::size_t wrap = clip->Samples().size();
        float worst = 0;
        for (std::size_t i = 0; wrap + i < heard.size(); ++i) worst = std::max(worst, std::fabs(heard[wrap + i] - heard[i]));
        EXPECT_LT(worst, 1e-6f);
    }
    std::remove(wav.c_str());
}

INSTANTIATE_TEST_SUITE_P(AudioClips, AudioWavSox,
                         ::testing::Values(WavCase{"song_edm", [] { return synth::MakeSongClip(1); }, 0.08f, true},
                                           WavCase{"effect_explode", [] { return synth::MakeEffectClip("explode"); }, 0.03f, false},
                                           WavCase{"effect_coin", [] { return synth::MakeEffectClip("coin"); }, 0.03f, false}),
                         [](const auto& p) { return std::string(p.param.label); });

// A game song as the device hears it, streamed a slice at a time: its whole render as the
// 16-bit PCM a whole upload would carry, frame for frame (song 3 sums two buses).
TEST(AudioSongDevice, StreamedSongIsHeardAsItsWholeRender) {
    std::unique_ptr<engine::AudioClip> clip = synth::MakeSongClip(3);
    const std::vector<float> heard = HeardThroughTheDevice(*clip, false, 3.0);
    ASSERT_FALSE(heard.empty()) << "no OpenAL loopback device";
    const std::vector<float>& whole = clip->Samples();
    float worst = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        worst = std::max(worst, std::fabs(heard[i] - static_cast<float>(engine::ToPcm16(whole[i])) / 32768.0f));
    }
    EXPECT_EQ(worst, 0.0f);
}

TEST(AudioWav, WritesSixteenBitPcmThatSoxReadsBack) {
    const std::vector<float> samples = {0.0f, 0.5f, -1.0f, 2.0f, 0.25f, -0.25f};  // three stereo frames
    const std::string wav = ::testing::TempDir() + "hop_tiny.wav";
    ASSERT_TRUE(engine::WriteWav(wav, samples, 8000, 2));
    FILE* f = std::fopen(wav.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char bytes[64] = {};
    const std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    ASSERT_EQ(n, 44u + samples.size() * 2);
    auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return static_cast<unsigned>(u16(at) | (u16(at + 2) << 16)); };
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "RIFF");
    EXPECT_EQ(u16(20), 1);      // PCM
    EXPECT_EQ(u16(22), 2);      // channels
    EXPECT_EQ(u32(24), 8000u);  // rate
    EXPECT_EQ(u16(34), 16);     // bits
    EXPECT_EQ(u32(40), samples.size() * 2);
    auto s16 = [&](std::size_t i) { return static_cast<short>(u16(44 + 2 * i)); };
    EXPECT_EQ(s16(1), 16384);
    EXPECT_EQ(s16(2), -32767);
    EXPECT_EQ(s16(3), 32767);  // clamped
    const SoxStat st = RunSoxStat(wav);
    ASSERT_TRUE(st.ok);
    EXPECT_NEAR(st.length, 3.0 / 8000.0, 1e-6);
    std::remove(wav.c_str());
}

TEST(AudioWav, FailsOnAnUnwritablePath) {
    EXPECT_FALSE(engine::WriteWav("/nonexistent-dir/x.wav", std::vector<float>{0.0f, 0.0f}, 44100, 2));
}

// ---- songs ----

TEST(AudioSong, EverySongRendersItsLengthAudiblyAndLoopsWithoutAJump) {
    for (int i = 0; i < content::kSongCount; ++i) {
        const content::SongInfo& song = Songs()[static_cast<std::size_t>(i)];
        SCOPED_TRACE(std::string(song.title));
        const std::vector<float>& s = Rendered(i, kLowRate);
        ASSERT_EQ(s.size() % 2, 0u);
        EXPECT_NEAR(static_cast<double>(s.size() / 2), song.LengthSeconds() * kLowRate, 1.0);
        EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_NEAR(Peak(s), 0.891f, 0.005f);
        EXPECT_GT(Rms(s), 0.08f);
        for (int ch = 0; ch < 2; ++ch) {
            const Seam seam = MeasureSeam(s, ch);
            EXPECT_LE(seam.jump, seam.typicalJump) << "channel " << ch;
            EXPECT_LE(seam.bend, seam.typicalBend) << "channel " << ch;
        }
    }
}

// At the real rate a click hides less well: the pumping EDM mix (also the sox case above),
// as the device hears it, streamed in its slices on past the end into the next pass.
class AudioSongSeam : public ::testing::TestWithParam<int> {};

TEST_P(AudioSongSeam, LastFrameFlowsIntoTheFirstAtFullRate) {
    const int index = GetParam();
    const content::SongInfo& song = Songs()[static_cast<std::size_t>(index)];
    synth::SongStream stream(song, static_cast<std::uint32_t>(index), 44100, synth::SongPeak(index));
    const auto frames = static_cast<std::size_t>(synth::SongFrames(song, 44100));
    std::vector<float> heard(2 * (frames + 1));
    for (std::size_t at = 0; at < heard.size(); at += 2048) {
        stream.Read(std::span<float>(heard).subspan(at, std::min<std::size_t>(2048, heard.size() - at)));
    }
    const std::vector<float> s(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(2 * frames));
    const std::vector<float> after(heard.begin() + static_cast<std::ptrdiff_t>(2 * frames), heard.end());
    for (int ch = 0; ch < 2; ++ch) {
        const Seam seam = MeasureSeam(s, ch, &after);
        EXPECT_LE(seam.jump, seam.typicalJump) << "channel " << ch;
        EXPECT_LE(seam.bend, seam.typicalBend) << "channel " << ch;
        EXPECT_LT(seam.jump, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(AudioFullRate, AudioSongSeam, ::testing::Values(1));

// The looped render against a performance of three passes from silence: the middle pass
// has heard the song's end ring into its start, as a player looping the clip does. A seam
// that does not carry the tails over, or anything that drifts from pass to pass, differs.
class AudioSongLoop : public ::testing::TestWithParam<int> {};

TEST_P(AudioSongLoop, LoopedRenderMatchesTheSecondPassOfAPerformance) {
    const int index = GetParam();
    const content::SongInfo& song = Songs()[static_cast<std::size_t>(index)];
    const std::vector<float>& looped = Rendered(index, kLowRate);
    const std::vector<float> played = synth::RenderSongPasses(song, static_cast<std::uint32_t>(index), kLowRate, 3);
    ASSERT_EQ(played.size(), 3 * looped.size());
    const std::size_t n = looped.size();
    double ab = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(played[n + i]) * looped[i];
        bb += static_cast<double>(looped[i]) * looped[i];
    }
    const double gain = ab / bb;  // each render is normalised to its own peak
    double worst = 0;
    std::size_t where = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = std::fabs(played[n + i] - gain * looped[i]);
        if (d > worst) worst = d, where = i;
    }
    EXPECT_LT(worst, 1e-3) << "at frame " << where / 2 << " of " << n / 2;
}

INSTANTIATE_TEST_SUITE_P(AudioOnePerGenre, AudioSongLoop, ::testing::Values(0, 1, 2, 3));

TEST(AudioSong, SameSongAndSeedRenderIdentically) {
    const content::SongInfo& song = Songs()[5];
    EXPECT_EQ(synth::RenderSong(song, 5, kLowRate), synth::RenderSong(song, 5, kLowRate));
}

/// The song folded to mono: what the correlation below compares.
std::vector<float> Mono(const std::vector<float>& s) {
    std::vector<float> m(s.size() / 2);
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = s[2 * i] + s[2 * i + 1];
    return m;
}

TEST(AudioSong, SongsOfAGenreDifferFromEachOther) {
    // Several songs share genre, tempo and key; their seeds must still set them apart. The
    // same kick on the same beat keeps two such songs partly alike; a copy scores ~1.
    std::vector<std::vector<float>> mono;
    for (int i = 0; i < content::kSongCount; ++i) mono.push_back(Mono(Rendered(i, kLowRate)));
    for (std::size_t a = 0; a < mono.size(); ++a) {
        for (std::size_t b = a + 1; b < mono.size(); ++b) {
            if (Songs()[a].genre != Songs()[b].genre) continue;
            EXPECT_LT(std::fabs(Correlation(mono[a], mono[b], SIZE_MAX)), 0.8)
                << Songs()[a].title << " vs " << Songs()[b].title;
        }
    }
}

TEST(AudioSong, SeedChangesTheSong) {
    const content::SongInfo& song = Songs()[0];
    const std::vector<float> other = synth::RenderSong(song, 1234, kLowRate);
    ASSERT_EQ(other.size(), Rendered(0, kLowRate).size());
    // Same tempo, key and drums; the tune and progression differ.
    EXPECT_LT(Correlation(other, Rendered(0, kLowRate), other.size()), 0.9);
}

TEST(AudioSong, SongIsNotOneBarOnRepeat) {
    // Intro, verse and chorus sound different: compare bar loudness over the song.
    for (int i : {0, 1, 2, 3}) {
        const content::SongInfo& song = Songs()[static_cast<std::size_t>(i)];
        const std::vector<float>& s = Rendered(i, kLowRate);
        const auto bar = static_cast<std::size_t>(2.0 * kLowRate * 4 * 60 / song.bpm);
        float quietest = 1, loudest = 0;
        for (std::size_t b = 0; b + 1 < static_cast<std::size_t>(song.bars); ++b) {
            const float r = Rms(s, b * bar, (b + 1) * bar);
            quietest = std::min(quietest, r);
            loudest = std::max(loudest, r);
        }
        EXPECT_GT(loudest, quietest * 1.3f) << song.title;
    }
}

// ---- effects ----

class AudioEffect : public ::testing::TestWithParam<content::SoundEffect> {};

TEST_P(AudioEffect, HasItsLengthSoundsAndStartsAndEndsInSilence) {
    const content::SoundEffect& e = GetParam();
    const std::vector<float> s = synth::RenderEffect(e.name, 44100);
    ASSERT_EQ(s.size(), 2 * static_cast<std::size_t>(std::lround(e.lengthSeconds * 44100.0f)));
    EXPECT_NEAR(Peak(s), 0.891f, 0.005f);
    EXPECT_GT(Rms(s), 0.02f);
    for (std::size_t k : {std::size_t{0}, std::size_t{1}, s.size() - 2, s.size() - 1}) EXPECT_LT(std::fabs(s[k]), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(AudioAll, AudioEffect, ::testing::ValuesIn(content::SoundEffects().begin(), content::SoundEffects().end()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(AudioEffects, UnknownNameRendersNothing) {
    EXPECT_TRUE(synth::RenderEffect("nope").empty());
    EXPECT_EQ(synth::MakeEffectClip("nope"), nullptr);
}

// ---- onsets ----

/// The mono mix's energy at `hz` over the `window` seconds from `from` (silence before the
/// start): the envelope of the notes at that pitch, whatever else sounds beside them.
double EnergyAt(const std::vector<float>& s, int rate, double hz, double from, double window) {
    const auto frames = static_cast<long>(s.size() / 2);
    const long first = std::lround(from * rate);
    const long n = std::lround(window * rate);
    const double w = 2 * std::numbers::pi * hz / rate;
    double re = 0, im = 0;
    for (long i = std::max(0L, -first); i < n && first + i < frames; ++i) {
        const auto f = static_cast<std::size_t>(first + i);
        const double x = static_cast<double>(s[2 * f]) + s[2 * f + 1];
        re += x * std::cos(w * static_cast<double>(i));
        im -= x * std::sin(w * static_cast<double>(i));
    }
    return re * re + im * im;
}

constexpr double kEnvelopeWindow = 0.01;  // seconds; long enough to tell notes 100 Hz apart
constexpr double kOnsetSearch = 0.025;    // seconds either side of the designed start
constexpr double kOnsetTolerance = 0.003;  // seconds

/// How far from the designed starts the energy at `hz`, summed over all of them, peaks. A
/// note that decays from its start peaks on it; one that started elsewhere puts the peak at
/// the search's edge, or where another note at that pitch begins.
double PeakLag(const std::vector<float>& s, int rate, double hz, const std::vector<double>& starts) {
    constexpr double kHop = 0.00025;
    double best = -1, lag = 0;
    for (double d = -kOnsetSearch; d <= kOnsetSearch; d += kHop) {
        double e = 0;
        for (double t : starts) e += EnergyAt(s, rate, hz, t + d, kEnvelopeWindow);
        if (e > best) best = e, lag = d;
    }
    return lag;
}

/// Bells are followed by their inharmonic partial, 2.76 times the pitch: the fanfare's brass
/// and the thumps have overtones on the bells' fundamentals, none on that partial.
constexpr double kBellPartial = 2.76;

struct BellNote {
    double seconds;
    double hz;
};

struct EffectBells {
    const char* effect;
    std::vector<BellNote> bells;
};

class AudioEffectOnsets : public ::testing::TestWithParam<EffectBells> {};

// Each bell of a sequenced effect starts where it was written, a peak of its own.
TEST_P(AudioEffectOnsets, EachBellStartsAtItsDesignedTime) {
    const EffectBells& c = GetParam();
    const std::vector<float> s = synth::RenderEffect(c.effect, 44100);
    ASSERT_FALSE(s.empty());
    for (const BellNote& bell : c.bells) {
        EXPECT_NEAR(PeakLag(s, 44100, bell.hz * kBellPartial, {bell.seconds}), 0.0, kOnsetTolerance)
            << bell.hz << " Hz at " << bell.seconds << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(
    AudioSequencedEffects, AudioEffectOnsets,
    ::testing::Values(EffectBells{"coin", {{0.0, 1318.5}, {0.07, 1975.5}}},  // E6 then B6
                      EffectBells{"hitCenterPoint", {{0.01, 1568.0}, {0.03, 2349.3}}},  // G6 and D7 over the thump
                      // Two octaves over the fanfare's brass (G7 C8 E8), then the shimmer.
                      EffectBells{"rewarded", {{0.0, 3136.0}, {0.12, 4186.0}, {0.24, 5274.0}, {0.30, 2637.0},
                                               {0.37, 3520.0}, {0.44, 4698.6}, {0.51, 3136.0}, {0.58, 4186.0},
                                               {0.65, 2793.8}, {0.72, 3729.3}, {0.79, 4978.0}}},
                      EffectBells{"unlock", {{0.12, 1046.5}, {0.22, 1318.5}, {0.32, 1568.0}, {0.42, 2093.0}}}),  // C E G C
    [](const auto& p) { return std::string(p.param.effect); });

struct SongKick {
    int song;
    double hz;  ///< where the kick's pitch starts before it falls
};

class AudioSongOnsets : public ::testing::TestWithParam<SongKick> {};

// The kick on every downbeat from the first verse up to the breakdown (bars 4 to 27). One
// hit alone is lost among the other voices at that pitch; summed over the bars, the
// envelope keeps what lands on the beat.
TEST_P(AudioSongOnsets, KickLandsOnEveryDownbeat) {
    const SongKick& c = GetParam();
    const content::SongInfo& song = Songs()[static_cast<std::size_t>(c.song)];
    std::vector<double> downbeats;
    for (int bar = 4; bar < 28; ++bar) downbeats.push_back(bar * 4 * 60.0 / song.bpm);
    EXPECT_NEAR(PeakLag(Rendered(c.song, kLowRate), kLowRate, c.hz, downbeats), 0.0, kOnsetTolerance) << song.title;
}

INSTANTIATE_TEST_SUITE_P(AudioOnePerGenre, AudioSongOnsets,
                         ::testing::Values(SongKick{0, 170}, SongKick{1, 170}, SongKick{2, 190},  // rock hits harder
                                           SongKick{3, 170}));

// ---- lazy clips ----

TEST(AudioClipLazy, GeneratorRunsOnceOnFirstUse) {
    int runs = 0;
    engine::AudioClip clip("Sounds/test", 0.5f, [&runs] {
        ++runs;
        return std::vector<float>(10, 0.25f);
    });
    EXPECT_FLOAT_EQ(clip.Length(), 0.5f);
    EXPECT_TRUE(clip.Pending());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(clip.Samples().size(), 10u);
    EXPECT_EQ(clip.Samples().size(), 10u);
    clip.Render();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(clip.Pending());
}

TEST(AudioClipLazy, LengthOnlyClipStaysEmpty) {
    engine::AudioClip clip("Songs/0", 2.0f);
    EXPECT_FALSE(clip.Pending());
    EXPECT_TRUE(clip.Samples().empty());
}

TEST(AudioClipLazy, GameClipsCarryPathAndLengthWithoutSynthesising) {
    for (int i = 0; i < content::kSongCount; ++i) {
        std::unique_ptr<engine::AudioClip> clip = synth::MakeSongClip(i);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Path(), "Songs/" + std::to_string(i));
        EXPECT_FLOAT_EQ(clip->Length(), Songs()[static_cast<std::size_t>(i)].LengthSeconds());
        EXPECT_EQ(clip->SampleRate(), 44100);
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_TRUE(clip->Pending());
    }
    for (const content::SoundEffect& e : content::SoundEffects()) {
        std::unique_ptr<engine::AudioClip> clip = synth::MakeEffectClip(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Path(), content::SoundClipPath(e.name));
        EXPECT_FLOAT_EQ(clip->Length(), e.lengthSeconds);
        EXPECT_TRUE(clip->Pending());
    }
    EXPECT_EQ(synth::MakeSongClip(-1), nullptr);
    EXPECT_EQ(synth::MakeSongClip(content::kSongCount), nullptr);
}

TEST(AudioClipLazy, RenderedClipMatchesTheDirectRender) {
    std::unique_ptr<engine::AudioClip> clip = synth::MakeEffectClip("unlock");
    EXPECT_EQ(clip->Samples(), synth::RenderEffect("unlock", 44100));
}

}  // namespace
}  // namespace hop::testing
