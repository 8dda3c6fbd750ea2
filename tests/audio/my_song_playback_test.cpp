// A song of the player's own as the device hears it: streamed from its copy through the real
// OpenAL backend (mixed into memory), sample for sample what the file holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/my_songs_content.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/audio/pcm16.h"
#include "engine/audio/sndfile_reader.h"
#include "engine/core/world.h"
#include "tests/audio/sound_files.h"
#include "tests/support/log_entries.h"

namespace hop::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
// 735 frames, with no remainder, so 90 steps of the game match 66,150 frames of the song exactly.
constexpr int kFrame = kRate / 60;

TEST(MySongPlayback, TheRunHearsTheCopyFromItsFirstSampleOnASliceAtATime) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path folder = fs::path(::testing::TempDir()) / ("hop_my_song_playback-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::vector<float> tune = TestTune(21, kRate, 2, 100);
    ASSERT_TRUE(WriteSoundFile(folder / "0000000000000001.wav", kWav16, kRate, 2, tune));

    LogRecorder logs;
    engine::OpenAlBackend::Options options;
    // Without a worker thread the outcome doesn't hang on timing.
    options.rendering = engine::ClipRenderer::Mode::Synchronous;
    options.log = logs.Sink();
    std::unique_ptr<engine::OpenAlBackend> backend = engine::OpenAlBackend::OpenLoopback(kRate, options);
    if (!backend) GTEST_SKIP() << "no OpenAL loopback device here";
    // Taken before the move below hands ownership to the world; it may be used only while the
    // world holds the backend.
    engine::OpenAlBackend* al = backend.get();
    {
        engine::World world;
        world.Audio().SetBackend(std::move(backend));
        MySong song;
        song.number = 1000;
        song.hash = 1;
        song.file = "0000000000000001.wav";
        // The samples are interleaved stereo, two to a frame.
        song.frames = static_cast<long>(tune.size() / 2);
        song.sampleRate = kRate;
        song.channels = 2;
        content::RegisterMySong(world, song, (folder / song.file).string(), engine::OpenSoundFile);
        auto* clip = world.Assets().Load<engine::AudioClip>("Songs/1000");
        ASSERT_NE(clip, nullptr);
        // Started before the first step, so the first mix must open with sample 0.
        world.CreateObject("GameManager")->AddComponent<engine::AudioSource>()->PlayOneShot(clip, 1);

        std::vector<float> mix(2 * kFrame);
        double worst = 0;
        for (int f = 0; f < 90; ++f) {  // a second and a half
            // The step comes before the mix, because the update is what queues the slices the
            // device then plays.
            world.Step(1.0f / 60.0f);
            al->Render(mix);
            for (std::size_t i = 0; i < mix.size(); ++i) {
                // The file holds 16-bit samples, so the expected value takes the same rounding.
                // Each mix is 1470 samples: f = 2, i = 0 reads tune[2940], the left sample of
                // frame 1470.
                const float expected = static_cast<float>(engine::ToPcm16(tune[static_cast<std::size_t>(f) * mix.size() + i])) / 32768.0f;
                worst = std::max(worst, static_cast<double>(std::fabs(mix[i] - expected)));
            }
        }
        // About six and a half 16-bit steps, room for mixing error but not for a misplaced frame.
        EXPECT_LT(worst, 2e-4);
        EXPECT_EQ(al->UploadedClips(), 0) << "the song is never made whole";
        // What was heard, 0.4 s ahead and one slice: 66,150 + 17,640 + 1024 = 84,814 frames.
        EXPECT_LE(al->StreamedFrames(), 90 * kFrame + kRate * 4 / 10 + 1024) << "made no further ahead than it keeps";
    }
    // Checked after the world is gone, so anything logged while it shuts down counts too.
    EXPECT_TRUE(logs.entries.empty()) << ::testing::PrintToString(logs.entries);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace hop::testing
