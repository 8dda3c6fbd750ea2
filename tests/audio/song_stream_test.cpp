#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <span>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/song_catalogue.h"
#include "content/synth/clips.h"
#include "content/synth/song.h"
#include "content/synth/song_peaks.h"
#include "engine/audio/audio_clip.h"

namespace hop::testing {
namespace {

using content::Songs;

const content::SongInfo& Song(int index) { return Songs()[static_cast<std::size_t>(index)]; }

constexpr int kLowRate = 2000;  // every song, cheaply under the sanitisers
constexpr int kRate = 44100;

// A whole render costs; each (song, rate) is made once for the suite.
const std::vector<float>& Whole(int index, int rate) {
    static std::map<std::pair<int, int>, std::vector<float>> cache;
    auto [it, fresh] = cache.try_emplace({index, rate});
    if (fresh) it->second = synth::RenderSong(Song(index), static_cast<std::uint32_t>(index), rate);
    return it->second;
}

/// The stream's gain as the game sets it: the table at the real rate, measured elsewhere.
synth::SongStream Stream(int index, int rate) {
    const auto seed = static_cast<std::uint32_t>(index);
    const float peak = rate == kRate ? synth::SongPeak(index) : synth::MeasureSongPeak(Song(index), seed, rate);
    return synth::SongStream(Song(index), seed, rate, peak);
}

/// `frames` frames read from the stream's position in slices whose lengths cycle through `slices`.
std::vector<float> Read(synth::SongStream& stream, long frames, const std::vector<int>& slices) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    std::size_t at = 0;
    for (std::size_t k = 0; at < out.size(); ++k) {
        const std::size_t n = std::min(out.size() - at, 2 * static_cast<std::size_t>(slices[k % slices.size()]));
        stream.Read(std::span<float>(out).subspan(at, n));
        at += n;
    }
    return out;
}

/// The first sample where `heard` differs from the whole render played from `from` on
/// (looping), or -1: exact float equality, the stream's promise.
long FirstDifference(const std::vector<float>& heard, const std::vector<float>& whole, long from) {
    const auto n = static_cast<long>(whole.size());
    for (long i = 0; i < static_cast<long>(heard.size()); ++i) {
        const float expected = whole[static_cast<std::size_t>((2 * from + i) % n)];
        if (heard[static_cast<std::size_t>(i)] != expected) return i;
    }
    return -1;
}

// The table the game's streams take their gain from holds what a whole render measures.
class AudioSongPeakTable : public ::testing::TestWithParam<int> {};

TEST_P(AudioSongPeakTable, HoldsTheWholeRendersPeak) {
    const int index = GetParam();
    const float measured = synth::MeasureSongPeak(Song(index), static_cast<std::uint32_t>(index), kRate);
    char entry[32];
    std::snprintf(entry, sizeof entry, "%a", static_cast<double>(measured));
    EXPECT_EQ(synth::SongPeak(index), measured) << "song " << index << ": the table's entry must become " << entry << "f";
}

INSTANTIATE_TEST_SUITE_P(AudioEverySong, AudioSongPeakTable, ::testing::Range(0, content::kSongCount));

// Every song streamed in ragged slices, on past its end into the next pass, is its whole
// render to the bit: the voices carry their state from slice to slice and sum in the
// whole render's order, and the tails of the last bars ring into the first.
TEST(AudioSongStream, EverySongStreamsItsWholeRenderBitForBit) {
    for (int i = 0; i < content::kSongCount; ++i) {
        SCOPED_TRACE(std::string(Song(i).title));
        synth::SongStream stream = Stream(i, kLowRate);
        const std::vector<float>& whole = Whole(i, kLowRate);
        ASSERT_EQ(2 * static_cast<std::size_t>(stream.Frames()), whole.size());
        const std::vector<float> heard = Read(stream, stream.Frames() + stream.Frames() / 3, {1, 93, 7, 700, 64});
        EXPECT_EQ(FirstDifference(heard, whole, 0), -1);
    }
}

struct StreamCase {
    const char* label;
    int song;
    double from;  ///< seconds into the song the stream is sought to (0: as opened)
    double seconds;
    std::vector<int> slices;
};

class AudioSongStreamAtFullRate : public ::testing::TestWithParam<StreamCase> {};

// At the real rate, in the device's slices and in odd ones, from the start and from where a
// seek lands (the voices already sounding there are played up to it first).
TEST_P(AudioSongStreamAtFullRate, SlicesAreTheWholeRender) {
    const StreamCase& c = GetParam();
    synth::SongStream stream = Stream(c.song, kRate);
    const long from = std::lround(c.from * kRate);
    if (from > 0) stream.Seek(from);
    const std::vector<float> heard = Read(stream, std::lround(c.seconds * kRate), c.slices);
    const long at = FirstDifference(heard, Whole(c.song, kRate), from);
    EXPECT_EQ(at, -1) << "frame " << from + at / 2 << " of the song";
}

INSTANTIATE_TEST_SUITE_P(
    AudioOnePerGenre, AudioSongStreamAtFullRate,
    ::testing::Values(StreamCase{"pop", 0, 0, 3, {1024}}, StreamCase{"edm", 1, 0, 3, {1024}},
                      StreamCase{"rock", 2, 0, 2, {735, 4096, 1}}, StreamCase{"dance", 3, 0, 2, {2048}},
                      // Into a held chord of the breakdown, mid-bar.
                      StreamCase{"edmMidSong", 1, 47.3, 2, {1024}},
                      // The last tenth of a second and on through the seam.
                      StreamCase{"danceOverTheSeam", 3, 102.2, 1, {1024, 333}},
                      StreamCase{"popAfterALoop", 0, 102.857 + 1.5, 1, {1024}}),
    [](const auto& p) { return std::string(p.param.label); });

// A stream sought back to where it already was makes the same frames again.
TEST(AudioSongStream, SeekingBackReplaysTheSameFrames) {
    synth::SongStream stream = Stream(5, kLowRate);
    const std::vector<float> first = Read(stream, 5 * kLowRate, {100});
    stream.Seek(2 * kLowRate);
    const std::vector<float> again = Read(stream, 3 * kLowRate, {37});
    EXPECT_EQ(std::vector<float>(first.begin() + 4 * kLowRate, first.end()), again);
}

// A game song's clip keeps a stream ready at its first frame after the first start: every
// start after it is a copy of that, and every one streams the whole render.
TEST(AudioSongStream, EveryStartOfAGameSongsClipIsItsWholeRender) {
    std::unique_ptr<engine::AudioClip> clip = synth::MakeSongClip(1);
    const std::vector<float>& whole = Whole(1, kRate);
    std::unique_ptr<engine::AudioStream> first = clip->OpenStream();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Frames(), synth::SongFrames(Song(1), kRate));
    std::vector<float> a(2 * 44100), b(2 * 44100);
    first->Read(std::span<float>(a).first(2048));
    std::unique_ptr<engine::AudioStream> second = clip->OpenStream();  // while the first plays on
    second->Read(b);
    first->Read(std::span<float>(a).subspan(2048));
    EXPECT_EQ(FirstDifference(a, whole, 0), -1);
    EXPECT_EQ(FirstDifference(b, whole, 0), -1);
    EXPECT_TRUE(clip->Pending()) << "streaming made nothing whole";
}

}  // namespace
}  // namespace hop::testing
