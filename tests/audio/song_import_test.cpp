// Decoding a song of the player's own and analysing it: what passes, what is turned away and
// why, the hash of its audio, and the stream the run plays it from.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/file_audio_stream.h"
#include "engine/audio/sndfile_reader.h"
#include "engine/audio/song_analysis.h"
#include "tests/audio/sound_files.h"

namespace hop::testing {
namespace {

namespace fs = std::filesystem;
using engine::SongProblem;

// Each test gets a fresh directory, writes its sound files there and hands them to the reader, the
// analysis or the stream. Analyse runs one file through to the end, so a caller has only the
// verdict, the detail and the result to look at.
class SongImportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests running at the same time in separate
        // processes out of each other's directories.
        dir = fs::path(::testing::TempDir()) / ("hop_song_import-" + std::string(info->name()) + "-" +
                                                 std::to_string(::getpid()));
        // Clears what an earlier run that never reached TearDown may have left under the same
        // name; an absent path is no error here.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Decodes and analyses `file` in slices of `slice` frames.
    static engine::SongAnalysis Analyse(const fs::path& file, long slice = 44100) {
        std::string error;
        // A failed open is not checked here: the analysis gets the reader and the error text
        // together, and the cases for missing or undecodable files expect it to end with a problem
        // and a detail.
        std::unique_ptr<engine::AudioFileReader> reader = engine::OpenSoundFile(file, error);
        engine::SongAnalysis analysis(std::move(reader), error);
        // The work is all in the condition: Step reports whether there is more to do, and the
        // verdict is read only after it has returned false.
        while (analysis.Step(slice)) {
        }
        return analysis;
    }

    fs::path dir;
};

struct BadFile {
    const char* label;
    std::function<void(const fs::path&)> make;  // writes the fixture; none: the path stays absent
    const char* name;
    SongProblem problem;
};

TEST_F(SongImportFiles, FilesThatAreNoSongToPlayToAreTurnedAwaySayingWhy) {
    // The numbers sit just past each limit. The whisper has gain 0.0005 and the tune peaks at no
    // more than 1.1 times its gain, so it stays below 0.00055, about -65 dB. Sixteen minutes at
    // 1000 Hz are 960,000 one-byte samples, over the fifteen minutes that would be 900,000.
    const std::vector<BadFile> cases = {
        {"garbage bytes under a song's name",
         [](const fs::path& f) { WriteBytes(f, "not audio at all \x01\x02\x03", 50000); }, "noise.mp3",
         SongProblem::DoesNotDecode},
        {"an empty file", [](const fs::path& f) { WriteBytes(f, " ", 0); }, "empty.wav", SongProblem::DoesNotDecode},
        {"a file that is not there", nullptr, "missing.ogg", SongProblem::DoesNotDecode},
        {"a folder", [](const fs::path& f) { fs::create_directories(f); }, "folder.flac", SongProblem::DoesNotDecode},
        {"a WAV header with no samples",
         [](const fs::path& f) { ASSERT_TRUE(WriteSoundFile(f, kWav16, 44100, 2, {})); }, "hollow.wav",
         SongProblem::DoesNotDecode},
        {"five seconds", [](const fs::path& f) { ASSERT_TRUE(WriteSoundFile(f, kWav16, 44100, 2, TestTune(5, 44100, 2))); },
         "short.wav", SongProblem::TooShort},
        {"a second under the shortest",
         [](const fs::path& f) { ASSERT_TRUE(WriteSoundFile(f, kFlac16, 22050, 1, TestTune(19, 22050, 1))); },
         "nineteen.flac", SongProblem::TooShort},
        {"half a minute of silence",
         [](const fs::path& f) { ASSERT_TRUE(WriteSoundFile(f, kWav16, 44100, 2, std::vector<float>(44100 * 2 * 30))); },
         "silence.wav", SongProblem::Silent},
        {"a whisper under -60 dB",
         [](const fs::path& f) { ASSERT_TRUE(WriteSoundFile(f, kWav16, 44100, 1, TestTune(25, 44100, 1, 120, 0.0005f))); },
         "whisper.wav", SongProblem::Silent},
        // Sixteen minutes at a low rate: a small file whose header tells the truth.
        {"sixteen minutes",
         [](const fs::path& f) { ASSERT_TRUE(WriteSoundFile(f, kWavU8, 1000, 1, TestTune(16 * 60, 1000, 1, 120))); },
         "long.wav", SongProblem::TooLong},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path file = dir / c.name;
        // Calling an empty std::function would throw, hence the test. An ASSERT that fails inside
        // make leaves only that lambda: the failure is recorded and the loop still analyses the
        // path.
        if (c.make) c.make(file);
        const engine::SongAnalysis analysis = Analyse(file);
        EXPECT_TRUE(analysis.Done());
        EXPECT_EQ(analysis.Problem(), c.problem) << engine::SongProblemName(analysis.Problem()) << ": " << analysis.Detail();
        EXPECT_FALSE(analysis.Detail().empty());
    }
}

TEST_F(SongImportFiles, AHeaderClaimingMoreThanTheLongestIsTurnedAwayBeforeDecoding) {
    // A WAV whose data chunk says sixteen minutes; only a second of it is there.
    const fs::path file = dir / "claims.wav";
    ASSERT_TRUE(WriteSoundFile(file, kWavU8, 1000, 1, TestTune(16 * 60, 1000, 1)));
    // Keeps the 44 header bytes and 1000 one-byte samples, one second at 1000 Hz. The header is
    // not rewritten, so its data length still says 960,000.
    fs::resize_file(file, 44 + 1000);
    std::string error;
    std::unique_ptr<engine::AudioFileReader> reader = engine::OpenSoundFile(file, error);
    ASSERT_TRUE(reader) << error;
    // Taken before the reader is moved into the analysis, after which this pointer is null. The
    // claim picks the branch below: 960,000 frames exceed the limit of 900,000, a trimmed claim
    // does not.
    const long claimed = reader->ClaimedFrames();
    engine::SongAnalysis analysis(std::move(reader));
    if (claimed > 15 * 60 * 1000) {
        EXPECT_TRUE(analysis.Done());  // nothing to step
        EXPECT_EQ(analysis.Problem(), SongProblem::TooLong);
    } else {
        // This libsndfile trims the claim to what the file holds: it is then too short.
        while (analysis.Step(4096)) {
        }
        EXPECT_EQ(analysis.Problem(), SongProblem::TooShort);
    }
}

struct GoodFile {
    const char* name;
    int format;
    int rate;
    int channels;
    const char* title;  // written as a tag; empty: none
    bool lossless;
};

TEST_F(SongImportFiles, EveryFormatDecodesWithItsLengthLoudnessAndTags) {
    const GoodFile cases[] = {
        {"tune.wav", kWav16, 44100, 2, "Wave Title", true},
        {"tune.flac", kFlac16, 48000, 2, "Flac Title", true},
        {"tune.ogg", kOgg, 44100, 2, "Vorbis Title", false},
        {"tune.mp3", kMp3, 44100, 2, "", false},
        {"mono.wav", kWav16, 22050, 1, "", true},
        {"six.wav", kWav16, 44100, 6, "", true},
    };
    for (const GoodFile& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        // An empty title makes WriteSoundFile set no tag, so those cases also check that the
        // analysis reports an empty title.
        ASSERT_TRUE(WriteSoundFile(file, c.format, c.rate, c.channels, TestTune(25, c.rate, c.channels), c.title));
        const engine::SongAnalysis analysis = Analyse(file);
        ASSERT_EQ(analysis.Problem(), SongProblem::None) << analysis.Detail();
        const engine::AnalysedSong& song = analysis.Result();
        EXPECT_EQ(song.sampleRate, c.rate);
        EXPECT_EQ(song.channels, c.channels);
        // Lossy coders add their own padding at the ends.
        EXPECT_NEAR(song.Seconds(), 25.0, c.lossless ? 1e-6 : 0.2);
        EXPECT_EQ(song.title, c.title);
        EXPECT_GT(song.peak, 0.2f);
        EXPECT_LT(song.peak, 1.0f);
        // The bounds are wide on purpose. At gain 0.5 the chord alone has an RMS of 0.1, or -20
        // dB, and the short clicks raise the first channel to roughly -19.5 dB; later channels are
        // panned lower.
        EXPECT_GT(song.rmsDb, -30.0f);
        EXPECT_LT(song.rmsDb, -6.0f);
        EXPECT_DOUBLE_EQ(analysis.Progress(), 1.0);
    }
}

TEST_F(SongImportFiles, TheHashIsOfTheAudioNotOfTheFileOrHowItWasRead) {
    // Twenty-two seconds leave room for the case at another rate: the same 970,200 frames labelled
    // 48000 Hz last only about 20.2 s, which must still pass as long enough.
    const std::vector<float> tune = TestTune(22, 44100, 2);
    ASSERT_TRUE(WriteSoundFile(dir / "a.wav", kWav16, 44100, 2, tune, "One title"));
    ASSERT_TRUE(WriteSoundFile(dir / "b.flac", kFlac16, 44100, 2, tune, "Another title"));
    std::vector<float> touched = tune;
    // A change of 0.01 is about 328 steps of a 16-bit sample, so it survives the rounding when the
    // file is written.
    touched[touched.size() / 2] += 0.01f;
    ASSERT_TRUE(WriteSoundFile(dir / "touched.wav", kWav16, 44100, 2, touched));
    ASSERT_TRUE(WriteSoundFile(dir / "slower.wav", kWav16, 48000, 2, tune));
    ASSERT_TRUE(WriteSoundFile(dir / "quieter.wav", kWav16, 44100, 2, TestTune(22, 44100, 2, 120, 0.4f)));

    const engine::SongAnalysis whole = Analyse(dir / "a.wav");
    const std::uint64_t wav = whole.Result().hash;
    struct Case {
        const char* label;
        fs::path file;
        long slice;
        bool same;
    };
    const Case cases[] = {
        {"the same file in small slices", dir / "a.wav", 777, true},
        {"the same file in one go", dir / "a.wav", 10'000'000, true},
        {"the same audio as FLAC with another title", dir / "b.flac", 44100, true},
        {"one sample changed", dir / "touched.wav", 44100, false},
        {"the same samples at another rate", dir / "slower.wav", 44100, false},
        {"the tune quieter", dir / "quieter.wav", 44100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const engine::SongAnalysis analysis = Analyse(c.file, c.slice);
        ASSERT_EQ(analysis.Problem(), SongProblem::None) << analysis.Detail();
        // Comparing the equality with the flag checks both directions: equal where the audio is
        // the same, different where it is not.
        EXPECT_EQ(analysis.Result().hash == wav, c.same);
        if (c.same) {
            EXPECT_EQ(analysis.Result().beats.beats, whole.Result().beats.beats);
        }
    }
}

// The beats are found after the last sample is read, a step at a time too: the bar keeps
// filling through them.
TEST_F(SongImportFiles, ProgressRisesEveryStepToTheEnd) {
    const fs::path file = dir / "tune.wav";
    ASSERT_TRUE(WriteSoundFile(file, kWav16, 44100, 2, TestTune(25, 44100, 2)));
    std::string error;
    engine::SongAnalysis analysis(engine::OpenSoundFile(file, error), error);
    // Holds progress only after steps that left more to do. The last step returns false, so its
    // 1.0 is not in here and is checked separately.
    std::vector<double> seen;
    while (analysis.Step(4096)) seen.push_back(analysis.Progress());
    ASSERT_EQ(analysis.Problem(), SongProblem::None) << analysis.Detail();
    EXPECT_FALSE(analysis.Result().beats.beats.empty());
    // Without enough entries the loop over neighbouring pairs would pass while comparing nothing.
    ASSERT_GT(seen.size(), 2u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "step " << i;
    EXPECT_LT(seen.back(), 1.0);
    EXPECT_EQ(analysis.Progress(), 1.0);
}

TEST_F(SongImportFiles, TheStreamPlaysTheFileAsDecodedThenStartsAgain) {
    const fs::path file = dir / "loop.wav";
    const std::vector<float> tune = TestTune(21, 8000, 2);
    ASSERT_TRUE(WriteSoundFile(file, kWav16, 8000, 2, tune));
    const long frames = static_cast<long>(tune.size() / 2);
    std::string error;
    engine::FileAudioStream stream(engine::OpenSoundFile(file, error), frames);
    ASSERT_EQ(stream.Frames(), frames);

    // Read in slices that do not divide the song, over its end and into its second time.
    std::vector<float> heard;
    std::vector<float> slice(2 * 1000);
    // Goes on for at least 3000 frames, 6000 samples, of the second pass: the range the second
    // comparison below indexes.
    while (heard.size() < tune.size() + 3000 * 2) {
        stream.Read(slice);
        heard.insert(heard.end(), slice.begin(), slice.end());
    }
    const float step = 1.0f / 32768.0f;  // what 16 bits keep of a sample
    // The odd strides land on left and right samples in turn, so both channels are checked without
    // visiting every sample.
    for (std::size_t i = 0; i < tune.size(); i += 997) ASSERT_NEAR(heard[i], tune[i], step) << i;
    for (std::size_t i = 0; i < 6000; i += 13) ASSERT_NEAR(heard[tune.size() + i], tune[i], step) << i;

    stream.Seek(frames - 10);
    std::vector<float> across(2 * 20);
    stream.Read(across);
    // Seek counts frames, the vectors count samples: ten stereo frames before the end are the last
    // 20 samples, and index 20 is where the song begins again.
    EXPECT_NEAR(across[0], tune[tune.size() - 20], step);
    EXPECT_NEAR(across[20], tune[0], step);  // the eleventh frame is the song's first again
}

TEST_F(SongImportFiles, AStreamOfACopyThatEndsEarlyGoesOnInSilence) {
    const fs::path file = dir / "cut.wav";
    ASSERT_TRUE(WriteSoundFile(file, kWav16, 8000, 1, TestTune(2, 8000, 1)));
    std::string error;
    // The song was 3 s when analysed; the file now holds 2 s.
    engine::FileAudioStream stream(engine::OpenSoundFile(file, error), 3 * 8000);
    // Exactly one pass of the 24,000 frames the stream was told of, so the next read begins at the
    // song's start.
    std::vector<float> out(3 * 8000);
    stream.Read(out);
    for (std::size_t i = 2 * 8000; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
    std::vector<float> again(100);
    stream.Read(again);
    // The tune's first sample is sin(0), which is zero, so a second one is needed: at frame 50 the
    // click is near its crest and the sample is about 0.25.
    EXPECT_NE(again[0] + again[50], 0.0f);  // started again from the file's beginning
}

}  // namespace
}  // namespace hop::testing
