#include "engine/audio/openal_backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/pcm16.h"
#include "engine/core/world.h"
#include "tests/support/log_entries.h"

namespace hop::testing {
namespace {

constexpr int kRate = 44100;
constexpr int kFrame = kRate / 60;  // 735 frames mixed per game frame
constexpr float kLevel = 0.25f;

/// The level a float sample comes back at after the 16-bit upload.
float Heard(float x) { return static_cast<float>(engine::ToPcm16(x)) / 32768.0f; }

/// A clip of `seconds` whose frame i holds sample(i) on both channels.
std::unique_ptr<engine::AudioClip> MakeClip(std::string path, float seconds, float (*sample)(int)) {
    const int frames = static_cast<int>(std::lround(seconds * kRate));
    return std::make_unique<engine::AudioClip>(std::move(path), seconds, [frames, sample] {
        std::vector<float> s(static_cast<std::size_t>(frames) * 2);
        for (int i = 0; i < frames; ++i) s[2 * static_cast<std::size_t>(i)] = s[2 * static_cast<std::size_t>(i) + 1] = sample(i);
        return s;
    });
}

float Flat(int) { return kLevel; }
float Ramp(int i) { return static_cast<float>(i % 2205) / 2205.0f * 0.5f; }  // 0 .. 0.5 over 50 ms
/// The ramp on a staircase of eight steps (0.4 s): a frame out of place shows, a period too.
float Stairs(long i) { return Ramp(static_cast<int>(i % 2205)) + 0.025f * static_cast<float>((i / 2205) % 8); }
float Falling(long i) { return -Stairs(i); }

/// A stream of `sample` over `frames`, going on from the start past the end.
class SampleStream final : public engine::AudioStream {
public:
    SampleStream(long frames, float (*sample)(long)) : frames_(frames), sample_(sample) {}
    long Frames() const override { return frames_; }
    void Seek(long frame) override { at_ = frame; }
    void Read(std::span<float> out) override {
        for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
            out[i] = out[i + 1] = sample_(at_);
            at_ = (at_ + 1) % frames_;
        }
    }

private:
    long frames_;
    float (*sample_)(long);
    long at_ = 0;
};

/// A clip of one second that streams, as songs do (and is made whole only if asked).
constexpr long kStreamFrames = kRate;

std::unique_ptr<engine::AudioClip> MakeStreamedClip(std::string path, float (*sample)(long)) {
    return std::make_unique<engine::AudioClip>(
        std::move(path), 1.0f,
        [sample] {
            std::vector<float> s(2 * kStreamFrames);
            for (long i = 0; i < kStreamFrames; ++i) s[2 * static_cast<std::size_t>(i)] = s[2 * static_cast<std::size_t>(i) + 1] = sample(i);
            return s;
        },
        [sample] { return std::make_unique<SampleStream>(kStreamFrames, sample); });
}

/// A world whose sound goes through the real backend into memory, one game frame at a time.
class AudioOpenAl : public ::testing::Test {
protected:
    void SetUp() override { Attach(engine::ClipRenderer::Mode::Synchronous); }

    void Attach(engine::ClipRenderer::Mode mode, int voices = 8, std::size_t budget = std::size_t{64} << 20) {
        engine::OpenAlBackend::Options options;
        options.voices = voices;
        options.clipBudgetBytes = budget;
        options.rendering = mode;
        options.log = logs.Sink();
        auto backend = engine::OpenAlBackend::OpenLoopback(kRate, options);
        ASSERT_NE(backend, nullptr) << (logs.entries.empty() ? "" : logs.entries.back().text);
        al = backend.get();
        world.Audio().SetBackend(std::move(backend));
        source = world.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    }

    /// Runs `frames` game frames and mixes each one; returns the left channel heard.
    std::vector<float> Step(int frames = 1) {
        std::vector<float> left;
        std::vector<float> mix(2 * kFrame);
        for (int f = 0; f < frames; ++f) {
            world.Step(1.0f / 60.0f);
            al->Render(mix);
            for (int i = 0; i < kFrame; ++i) left.push_back(mix[2 * static_cast<std::size_t>(i)]);
        }
        return left;
    }
    /// The 50 ms ramp looped on `source`, and the long ramp as a one-shot on another source,
    /// as the run plays its song.
    void PlayLoopUnderASong() {
        source->clip = ramp.get();
        source->loop = true;
        source->Play();
        world.CreateObject("Song")->AddComponent<engine::AudioSource>()->PlayOneShot(longRamp.get());
    }
    static float Peak(const std::vector<float>& s) {
        float m = 0;
        for (float v : s) m = std::max(m, std::fabs(v));
        return m;
    }

    // Clips outlive the world, as the resource registry's do.
    std::unique_ptr<engine::AudioClip> flat = MakeClip("Sounds/flat", 0.2f, Flat);
    std::unique_ptr<engine::AudioClip> ramp = MakeClip("Songs/ramp", 0.05f, Ramp);
    std::unique_ptr<engine::AudioClip> longRamp = MakeClip("Songs/long", 2.0f, Ramp);
    LogRecorder logs;
    engine::World world;
    engine::OpenAlBackend* al = nullptr;
    engine::AudioSource* source = nullptr;
};

struct OverlapCase {
    const char* label;
    float volume;
    std::vector<float> scales;
};

class AudioOpenAlOverlap : public AudioOpenAl, public ::testing::WithParamInterface<OverlapCase> {};

// One-shots started together add up at the source's volume times each one's scale, for
// the length of the clip, and then the voices are free again.
TEST_P(AudioOpenAlOverlap, OneShotsAddAtTheirScalesForTheirLength) {
    const OverlapCase& c = GetParam();
    source->volume = c.volume;
    for (float scale : c.scales) source->PlayOneShot(flat.get(), scale);
    const std::vector<float> heard = Step(15);  // 0.25 s: the 0.2 s clip and some silence
    float expected = 0;
    for (float scale : c.scales) expected += c.volume * scale * Heard(kLevel);
    EXPECT_NEAR(heard[0], expected, 1e-4);
    EXPECT_NEAR(heard[kRate / 10], expected, 1e-4);
    EXPECT_NEAR(heard[static_cast<std::size_t>(kRate / 5 - 1)], expected, 1e-4);
    EXPECT_NEAR(heard[static_cast<std::size_t>(kRate / 5 + 10)], 0.0f, 1e-6);
    EXPECT_EQ(al->BusyVoices(), 0);
    EXPECT_EQ(al->UploadedClips(), 1);  // once, however often it plays
}

INSTANTIATE_TEST_SUITE_P(AudioOpenAl, AudioOpenAlOverlap,
                         ::testing::Values(OverlapCase{"one", 1, {1}}, OverlapCase{"halved", 1, {1, 0.5f}},
                                           OverlapCase{"thirds", 1, {1, 0.5f, 1.0f / 3}},
                                           OverlapCase{"quietSource", 0.5f, {1, 0.5f}}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(AudioOpenAl, LoopedMainClipRepeatsWithoutAGap) {
    source->clip = ramp.get();
    source->loop = true;
    source->Play();
    const std::vector<float> heard = Step(12);  // 0.2 s: four passes of the 50 ms clip
    double worst = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        worst = std::max(worst, static_cast<double>(std::fabs(heard[i] - Heard(Ramp(static_cast<int>(i))))));
    }
    EXPECT_LT(worst, 1e-4);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioOpenAl, PausedSourceResumesWhereItStopped) {
    source->clip = longRamp.get();
    source->Play();
    const std::vector<float> before = Step(3);
    source->Pause();
    const std::vector<float> paused = Step(5);
    source->UnPause();
    const std::vector<float> after = Step(2);
    EXPECT_EQ(Peak(paused), 0.0f);
    // The first frame after the pause carries on from the last one before it.
    EXPECT_NEAR(after[0], Heard(Ramp(3 * kFrame)), 1e-4);
    EXPECT_NEAR(before.back(), Heard(Ramp(3 * kFrame - 1)), 1e-4);
}

TEST_F(AudioOpenAl, GlobalPauseSilencesEverythingAndHoldsWhatStartsMeanwhile) {
    source->clip = longRamp.get();
    source->Play();
    auto* other = world.CreateObject("Other")->AddComponent<engine::AudioSource>();
    other->PlayOneShot(flat.get());
    Step(2);
    world.Audio().SetPaused(true);
    other->PlayOneShot(flat.get(), 0.5f);  // started while paused: held, not lost
    EXPECT_EQ(Peak(Step(6)), 0.0f);
    world.Audio().SetPaused(false);
    const std::vector<float> after = Step(1);
    // The main clip goes on from frame 2; the first one-shot from frame 2; the held one from its start.
    EXPECT_NEAR(after[0], Heard(Ramp(2 * kFrame)) + Heard(kLevel) * 1.5f, 2e-4);
}

TEST_F(AudioOpenAl, MuteSilencesTheSourceWhileItKeepsItsPlace) {
    source->clip = longRamp.get();
    source->loop = true;
    source->Play();
    Step(2);
    source->mute = true;
    const std::vector<float> muted = Step(3);
    source->mute = false;
    const std::vector<float> after = Step(2);
    // OpenAL fades a change of gain over the frame it is mixed in, so as not to click.
    EXPECT_EQ(Peak(std::vector<float>(muted.begin() + kFrame, muted.end())), 0.0f);
    EXPECT_NEAR(after[kFrame + 1], Heard(Ramp(6 * kFrame + 1)), 1e-4);
}

TEST_F(AudioOpenAl, StopAndDisableSilenceTheSource) {
    source->clip = longRamp.get();
    source->Play();
    Step(1);
    source->Stop();
    EXPECT_EQ(Peak(Step(2)), 0.0f);
    source->Play();
    source->PlayOneShot(flat.get());
    Step(1);
    source->Object().SetActive(false);  // one-shots go with it
    EXPECT_EQ(Peak(Step(2)), 0.0f);
    EXPECT_EQ(al->BusyVoices(), 0);
}

// The run's song is a long one-shot: a flood of effects takes the voices nearest their end.
TEST_F(AudioOpenAl, FullPoolGivesUpTheOneShotsNearestTheirEndNeverTheMainClip) {
    PlayLoopUnderASong();
    for (int i = 0; i < 3 * al->VoiceCount(); ++i) source->PlayOneShot(flat.get(), 0.01f);
    const std::vector<float> heard = Step(1);
    EXPECT_EQ(al->BusyVoices(), al->VoiceCount());
    const float effects = static_cast<float>(al->VoiceCount() - 2) * 0.01f * Heard(kLevel);
    EXPECT_NEAR(heard[100], 2 * Heard(Ramp(100)) + effects, 2e-4);
}

// On the desktop the samples are made on a worker: the frame goes on while they are made,
// and the clip starts once they are ready, at the point the game's clock has reached.
TEST_F(AudioOpenAl, ClipMadeOnTheWorkerStartsWhenReadyInStepWithTheClock) {
    world.Audio().SetBackend(nullptr);
    source->Object().SetActive(false);
    Attach(engine::ClipRenderer::Mode::Worker);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    engine::AudioClip slow("Songs/slow", 2.0f, [released] {
        released.wait();  // the synthesiser, as slow as the test wants it
        std::vector<float> s(2 * 2 * kRate);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = Ramp(static_cast<int>(i / 2));
        return s;
    });
    source->clip = &slow;
    source->loop = true;
    source->Play();
    EXPECT_EQ(Peak(Step(4)), 0.0f);  // would hang here if the frame waited
    EXPECT_TRUE(slow.Pending());
    release.set_value();
    al->FinishRendering();
    const std::vector<float> heard = Step(2);
    // Asked for in frame 1 of 5: four frames of the clock have gone by when it starts (and
    // OpenAL fades a start from within a clip in over its first frame).
    EXPECT_NEAR(heard[kFrame + 1], Heard(Ramp(5 * kFrame + 1)), 1e-4);
    EXPECT_TRUE(slow.Pending()) << "the device's copy is the only one kept";
    world.Audio().SetBackend(nullptr);  // before `slow` goes
}

// A budget a little over the long clip alone: with 16-bit stereo the 2 s ramp takes
// 352,800 bytes and the 0.2 s flat clip 35,280.
class AudioOpenAlBudget : public AudioOpenAl {
protected:
    void SetUp() override { Attach(engine::ClipRenderer::Mode::Synchronous, 8, 360'000); }
};

// Device memory holds to its budget by dropping the clips played longest ago; a dropped
// clip is made again when it plays next, and a clip that is playing is never dropped.
TEST_F(AudioOpenAlBudget, IdleClipsPastTheBudgetAreDroppedAndMadeAgain) {
    auto* song = world.CreateObject("Song")->AddComponent<engine::AudioSource>();
    source->PlayOneShot(flat.get());
    Step(15);  // the flat clip is over
    song->PlayOneShot(longRamp.get());
    Step();
    EXPECT_EQ(al->UploadedClips(), 1) << "the idle flat clip made room for the song";

    source->PlayOneShot(flat.get());
    const std::vector<float> heard = Step();
    EXPECT_EQ(al->UploadedClips(), 2) << "over the budget, but the song is playing";
    EXPECT_GT(Peak(heard), Heard(kLevel) * 0.9f) << "the flat clip was made again and heard";

    Step(130);  // both are over; the song was played before the flat clip
    source->PlayOneShot(ramp.get());
    Step();
    EXPECT_EQ(al->UploadedClips(), 2) << "the song, played longest ago, went";
    song->PlayOneShot(longRamp.get());
    EXPECT_GT(Peak(Step()), 0.0f);
}

TEST_F(AudioOpenAl, ReopenedDeviceGoesOnWhereTheClockSays) {
    PlayLoopUnderASong();
    Step(2);
    ASSERT_TRUE(al->Reopen());
    EXPECT_EQ(al->UploadedClips(), 2);  // again, on the new device
    const std::vector<float> heard = Step(2);
    // Both started in frame 1 and come back two frames on (faded in over the first frame).
    for (std::size_t i : {std::size_t{kFrame + 1}, std::size_t{kFrame + 400}}) {
        EXPECT_NEAR(heard[i], 2 * Heard(Ramp(static_cast<int>(2 * kFrame + i))), 2e-4) << i;
    }
}

TEST_F(AudioOpenAl, ClipWithoutSamplesIsOneLogLineAndSilence) {
    engine::AudioClip broken("Songs/broken", 1.0f, [] { return std::vector<float>{}; });
    source->clip = &broken;
    source->Play();
    source->PlayOneShot(&broken);
    source->PlayOneShot(&broken);
    EXPECT_EQ(Peak(Step(2)), 0.0f);
    EXPECT_EQ(al->BusyVoices(), 0);
    EXPECT_EQ(CodesOf(logs.entries), std::vector<std::string>{"audio.clip.uploadFailed"});
    for (const engine::LogEntry& e : logs.entries) EXPECT_NE(e.text.find("Songs/broken"), std::string::npos) << e;
    world.Audio().SetBackend(nullptr);  // before `broken` goes
}

// ---- streamed clips (songs): made a slice at a time in Update, on the calling thread ----

class AudioOpenAlStream : public AudioOpenAl {
protected:
    /// The largest gap between two heard frames and what the clip holds there, from `first`.
    static double Worst(const std::vector<float>& heard, float (*sample)(long), long first = 0, std::size_t from = 0) {
        double worst = 0;
        for (std::size_t i = from; i < heard.size(); ++i) {
            const long frame = (first + static_cast<long>(i)) % kRate;
            worst = std::max(worst, static_cast<double>(std::fabs(heard[i] - Heard(sample(frame)))));
        }
        return worst;
    }
    /// AL buffers a stream may hold: its 0.4 s ahead, the slice that crossed it and the one heard.
    static int MostBuffers() { return (kRate * 4 / 10 + 1023) / 1024 + 2; }

    std::unique_ptr<engine::AudioClip> stairs = MakeStreamedClip("Songs/stairs", Stairs);
    std::unique_ptr<engine::AudioClip> falling = MakeStreamedClip("Songs/falling", Falling);
};

// Heard from the frame it is asked for, with no gap between slices or across the seam, and
// no frame makes more than its three slices however far behind the queue is.
TEST_F(AudioOpenAlStream, LoopIsHeardFromItsFirstFrameAcrossItsSeamsAFewSlicesAFrame) {
    source->clip = stairs.get();
    source->loop = true;
    source->Play();
    std::vector<float> heard;
    long most = 0;
    int buffers = 0;
    for (int f = 0; f < 150; ++f) {  // 2.5 s: two seams
        const long before = al->StreamedFrames();
        const std::vector<float> frame = Step();
        heard.insert(heard.end(), frame.begin(), frame.end());
        most = std::max(most, al->StreamedFrames() - before);
        buffers = std::max(buffers, al->StreamBuffers());
    }
    EXPECT_LT(Worst(heard, Stairs), 1e-4);
    EXPECT_LE(most, 3 * 1024);
    EXPECT_LE(buffers, MostBuffers());
    EXPECT_LE(al->StreamedFrames(), 150 * kFrame + kRate * 4 / 10 + 1024) << "made no further ahead than it keeps";
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(al->UploadedClips(), 0) << "a streamed clip is never made whole";
    EXPECT_TRUE(stairs->Pending());
}

// The device's own count of what it played of a looped main clip, across a stream's slices
// and its seams, and across the passes of a clip in one buffer: what beat mode times by.
TEST_F(AudioOpenAlStream, PlayedSecondsCountsWhatTheDeviceMixedOnThroughTheLoops) {
    struct Case {
        const char* label;
        engine::AudioClip* clip;
    };
    for (const Case& c : {Case{"streamed, 1 s", stairs.get()}, Case{"one buffer, 50 ms", ramp.get()}}) {
        SCOPED_TRACE(c.label);
        source->clip = c.clip;
        source->loop = true;
        source->Play();
        double worst = 0;
        for (int f = 1; f <= 150; ++f) {  // 2.5 s: two seams of the stream, fifty of the short clip
            Step();
            worst = std::max(worst, std::fabs(source->PlayedSeconds() - static_cast<double>(f * kFrame) / kRate));
        }
        EXPECT_LT(worst, 0.5 / kRate);
        source->Stop();
    }
}

// Two songs at once (a preview that gives way to another) share the frame's slices; both
// start at once, the one nearer to running dry served first.
TEST_F(AudioOpenAlStream, TwoStreamsStartTogetherAndShareTheFrame) {
    source->clip = stairs.get();
    source->loop = true;
    source->Play();
    world.CreateObject("Other")->AddComponent<engine::AudioSource>()->PlayOneShot(stairs.get(), 0.5f);
    const std::vector<float> heard = Step(60);
    double worst = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        worst = std::max(worst, static_cast<double>(std::fabs(heard[i] - 1.5f * Heard(Stairs(static_cast<long>(i))))));
    }
    EXPECT_LT(worst, 2e-4);
}

struct StreamPauseCase {
    const char* label;
    bool global;  ///< the world's pause rather than the source's
};

class AudioOpenAlStreamPause : public AudioOpenAlStream, public ::testing::WithParamInterface<StreamPauseCase> {};

// A paused song keeps its queue and makes nothing more, however long the pause; it goes on
// from the frame it stopped on.
TEST_P(AudioOpenAlStreamPause, PausedStreamMakesNothingAndResumesInPlace) {
    const bool global = GetParam().global;
    source->clip = stairs.get();
    source->loop = true;
    source->Play();
    Step(3);
    global ? world.Audio().SetPaused(true) : source->Pause();
    EXPECT_EQ(Peak(Step(30)), 0.0f);
    const long made = al->StreamedFrames();
    Step(300);
    EXPECT_EQ(al->StreamedFrames(), made) << "nothing made while paused, once the queue is full";
    EXPECT_LE(made, 3 * kFrame + kRate * 4 / 10 + 1024);
    global ? world.Audio().SetPaused(false) : source->UnPause();
    const std::vector<float> after = Step(30);
    EXPECT_LT(Worst(after, Stairs, 3 * kFrame), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(AudioOpenAlStream, AudioOpenAlStreamPause,
                         ::testing::Values(StreamPauseCase{"source", false}, StreamPauseCase{"global", true}),
                         [](const auto& p) { return std::string(p.param.label); });

// Stopped mid-song, a stream gives its buffers back at once; the next song, and one that
// replaces a song still playing, start at their own start.
TEST_F(AudioOpenAlStream, StopReleasesTheQueueAndTheNextSongStartsAtItsStart) {
    source->clip = stairs.get();
    source->loop = true;
    source->Play();
    Step(20);
    ASSERT_GT(al->StreamBuffers(), 0);
    source->Stop();
    EXPECT_EQ(al->StreamBuffers(), 0);
    EXPECT_EQ(al->BusyVoices(), 0);
    EXPECT_EQ(Peak(Step(2)), 0.0f);

    source->clip = falling.get();
    source->Play();
    EXPECT_LT(Worst(Step(20), Falling), 1e-4);
    source->clip = stairs.get();
    source->Play();  // the song switched without a stop
    EXPECT_LT(Worst(Step(20), Stairs), 1e-4);
    EXPECT_LE(al->StreamBuffers(), MostBuffers()) << "the replaced song's queue went with it";
    source->Object().SetActive(false);
    EXPECT_EQ(al->StreamBuffers(), 0);
}

// The run's song is a one-shot: it streams to its last frame, then its voice is free.
TEST_F(AudioOpenAlStream, OneShotPlaysToItsEndAndLetsGo) {
    source->PlayOneShot(stairs.get());
    const std::vector<float> heard = Step(66);  // 1.1 s
    EXPECT_LT(Worst(std::vector<float>(heard.begin(), heard.begin() + kRate), Stairs), 1e-4);
    EXPECT_EQ(Peak(std::vector<float>(heard.begin() + kRate, heard.end())), 0.0f);
    EXPECT_EQ(al->BusyVoices(), 0);
    EXPECT_EQ(al->StreamBuffers(), 0);
    EXPECT_EQ(al->StreamedFrames(), kRate) << "not a frame made past its end";
}

TEST_F(AudioOpenAlStream, MutedStreamKeepsItsPlace) {
    source->clip = stairs.get();
    source->loop = true;
    source->Play();
    Step(2);
    source->mute = true;
    const std::vector<float> muted = Step(3);
    source->mute = false;
    const std::vector<float> after = Step(2);
    EXPECT_EQ(Peak(std::vector<float>(muted.begin() + kFrame, muted.end())), 0.0f);
    EXPECT_LT(Worst(after, Stairs, 5 * kFrame, kFrame), 1e-4);  // OpenAL fades the gain back over a frame
}

class AudioOpenAlStreamReopen : public AudioOpenAlStream, public ::testing::WithParamInterface<int> {};

// A lost device takes the queue with it; on the new one the song goes on where the clock
// says, also when that is its first frame again (60 frames: one pass of the loop).
TEST_P(AudioOpenAlStreamReopen, ReopenedDeviceStreamsOnWhereTheClockSays) {
    const int frames = GetParam();
    source->clip = stairs.get();
    source->loop = true;
    source->Play();
    Step(frames);
    ASSERT_TRUE(al->Reopen());
    EXPECT_EQ(al->StreamBuffers(), 0);
    const std::vector<float> heard = Step(2);
    EXPECT_LT(Worst(heard, Stairs, frames * kFrame, kFrame), 1e-4);  // faded in over the first frame
}

INSTANTIATE_TEST_SUITE_P(AudioOpenAlStream, AudioOpenAlStreamReopen, ::testing::Values(2, 60));

// A frame longer than the queue (the device mixed on while the game stood still): the
// song is silent for the rest of it and then goes on where the clock says, in step with the run.
TEST_F(AudioOpenAlStream, RunningDryPicksUpWhereTheClockHasGone) {
    source->clip = stairs.get();
    source->loop = true;
    source->Play();
    Step(30);
    std::vector<float> stall(2 * static_cast<std::size_t>(kRate * 6 / 10));
    al->Render(stall);
    world.Step(0.6f);
    std::vector<float> mix(2 * kFrame);
    al->Render(mix);
    std::vector<float> heard;
    for (int i = 0; i < kFrame; ++i) heard.push_back(mix[2 * static_cast<std::size_t>(i)]);
    // Started at the first frame's update; this update is 29 frames and 0.6 s later.
    EXPECT_LT(Worst(heard, Stairs, 29 * kFrame + kRate * 6 / 10), 1e-4);
    EXPECT_LT(Worst(Step(30), Stairs, 30 * kFrame + kRate * 6 / 10), 1e-4);
}

// This machine has no sound card: opening the default device gives silence and one line.
TEST(AudioOpenAlDevice, MissingDeviceIsOneLogLineAndNoBackend) {
    LogRecorder logs;
    engine::OpenAlBackend::Options options;
    options.log = logs.Sink();
    std::unique_ptr<engine::OpenAlBackend> backend = engine::OpenAlBackend::Open(options);
    if (backend) GTEST_SKIP() << "this machine has an audio device";
    EXPECT_EQ(CodesOf(logs.entries), std::vector<std::string>{"audio.device.missing"});
}

}  // namespace
}  // namespace hop::testing
