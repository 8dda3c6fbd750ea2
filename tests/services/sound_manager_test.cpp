/*
 * Checks the sound manager's rules: how many copies of a sound may overlap and how loud each is,
 * when a slot comes free, and how the mute and music switches act on the audio source, the stored
 * settings and the player's state. The fixture builds a manager with short clips in a stepped
 * world, and the audio system records each play instead of the tests listening for it. Taking
 * those records empties them, so the order of plays, steps and reads matters. Time moves only
 * through Step, which makes the slot timings exact to the frame. Tests that need a different
 * start, such as a stored mute or no audio source, build their own world.
 */
#include "services/sound_manager.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "services_fixture.h"

namespace hop::testing {
namespace {

using MarquilGames::SoundManager;
using State = SoundManager::PlayingState;

// The fixture leaves some sounds, such as `explode`, without a clip, and the test for silent
// sounds relies on that.
class ServicesSoundManager : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    /// A manager with its audio source (unless told otherwise), after its first frame.
    void Build(bool withSource = true) {
        engine::SceneObject* o = w.world.CreateObject("SoundManager");
        sm = o->AddComponent<SoundManager>();
        // Adding the source after the manager is fine, because the manager looks it up in the
        // first frame, which comes with the Step below.
        if (withSource) source = o->AddComponent<engine::AudioSource>();
        sm->coin.clip = &coinClip;
        sm->hitGround.clip = &groundClip;
        sm->button.clip = &musicClip;
        w.Step();
    }

    /// The one-shots started since the previous call, as volume scales of `clip`.
    std::vector<float> OneShotVolumes(const engine::AudioClip& clip) {
        std::vector<float> volumes;
        // Takes all recorded plays and keeps only those of `clip`; plays of other clips are lost
        // to later calls. Calls that ignore the result use this to clear the record.
        for (const engine::PlayRecord& p : w.world.Audio().TakePlays()) {
            if (p.oneShot && p.clip == clip.Path()) volumes.push_back(p.volumeScale);
        }
        return volumes;
    }
    void Play(SoundManager::Sound& s, int times = 1) {
        // Passes automatic scaling and a full maximum volume, so the nth overlapping copy is
        // expected at 1/n.
        for (int i = 0; i < times; ++i) sm->PlaySound(s, true, 1);
    }

    // Declared before the world, so they outlive it.
    engine::AudioClip coinClip{"Sounds/coin", 1.0f};    // its slot is held for 0.7 s = 42 frames
    engine::AudioClip groundClip{"Sounds/hitGround", 0.5f};
    engine::AudioClip musicClip{"Music/menu", 30.0f};
    ServicesWorld w;
    SoundManager* sm = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST_F(ServicesSoundManager, FreshInstallIsAudibleWithTheMusicSwitchOn) {
    EXPECT_FALSE(sm->IsMuted());
    EXPECT_FALSE(sm->IsMusicOff());
    EXPECT_FALSE(source->mute);
    EXPECT_EQ(sm->musicState, State::Stopped);
    EXPECT_EQ(sm->maxSimultaneousSounds, 7);
}

// The setting has to be written before the manager's first frame, which the fixture's set-up would
// already have run; hence the separate world. Until that frame the source is still unmuted.
TEST(ServicesSoundManagerStart, StoredMuteAppliesFromTheFirstFrame) {
    ServicesWorld w;
    w.Settings().SetInt(SoundManager::MUTE_PREF_KEY, SoundManager::MUTED);
    engine::SceneObject* o = w.world.CreateObject("SoundManager");
    o->AddComponent<SoundManager>();
    auto* source = o->AddComponent<engine::AudioSource>();
    EXPECT_FALSE(source->mute);
    w.Step();
    EXPECT_TRUE(source->mute);
}

// The limit counts copies of one sound, not all sounds together: with the coin at its seven, the
// ground hit still plays as a first copy at full volume. The dropped eighth play leaves no record
// and doesn't raise the count.
TEST_F(ServicesSoundManager, EighthOverlappingCopyIsDroppedWhileOtherSoundsStillPlay) {
    Play(sm->coin, 8);
    EXPECT_EQ(OneShotVolumes(coinClip), (std::vector<float>{1.0f, 1.0f / 2, 1.0f / 3, 1.0f / 4, 1.0f / 5, 1.0f / 6,
                                                             1.0f / 7}));
    EXPECT_EQ(sm->coin.simultaneousPlayCount, 7);

    Play(sm->hitGround);
    EXPECT_EQ(OneShotVolumes(groundClip), std::vector<float>{1.0f});
    EXPECT_EQ(sm->hitGround.simultaneousPlayCount, 1);
}

// Counted in frames from the first play: copies start at 0 and 20, and the first slot comes free
// at 42. The play at 42 is thus the second copy again, at 0.5, and five more fill all seven. The
// next slot to come free is the one taken at 20, at frame 62: at 61 a play is still dropped, at 62
// it goes through as the seventh copy, at 1/7.
TEST_F(ServicesSoundManager, SlotIsFreedAfterSeventyPercentOfTheClip) {
    Play(sm->coin);
    w.Step(20);
    Play(sm->coin);  // the first is still counted
    EXPECT_EQ(OneShotVolumes(coinClip), (std::vector<float>{1.0f, 0.5f}));

    w.Step(22);  // 42 frames = 0.7 s after the first play
    EXPECT_EQ(sm->coin.simultaneousPlayCount, 1);
    Play(sm->coin);  // the first clip's tail still sounds, yet its slot is free again
    EXPECT_EQ(OneShotVolumes(coinClip), std::vector<float>{0.5f});

    // Full house: nothing more until the oldest slot comes free.
    Play(sm->coin, 5);
    ASSERT_EQ(sm->coin.simultaneousPlayCount, 7);
    // Clears the records of the five filling plays, so the emptiness check below sees only the
    // refused one.
    OneShotVolumes(coinClip);
    w.Step(19);  // 41 frames after the second play
    Play(sm->coin);
    EXPECT_TRUE(OneShotVolumes(coinClip).empty());
    w.Step(1);
    EXPECT_EQ(sm->coin.simultaneousPlayCount, 6);
    Play(sm->coin);
    EXPECT_EQ(OneShotVolumes(coinClip), std::vector<float>{1.0f / 7});

    // The newest copy started just now, so 42 more frames outlast every slot still held.
    w.Step(42);
    EXPECT_EQ(sm->coin.simultaneousPlayCount, 0);
}

// With automatic scaling the nth copy gets the maximum divided by n, so 0.6 gives 0.6, 0.3 and
// 0.2; without it each copy gets the maximum itself.
struct VolumeCase {
    const char* name;
    bool autoScale;
    float maxVolumeScale;
    std::vector<float> expected;  // for three overlapping copies
};
// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }


// Reuses the fixture's set-up and adds the parameter access that TEST_P needs.
class ServicesSoundVolume : public ServicesSoundManager, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(ServicesSoundVolume, OverlappingCopiesScaleTheirVolume) {
    const VolumeCase& c = GetParam();
    for (int i = 0; i < 3; ++i) sm->PlaySound(sm->coin, c.autoScale, c.maxVolumeScale);
    std::vector<float> got = OneShotVolumes(coinClip);
    ASSERT_EQ(got.size(), c.expected.size());
    // Compares with a small tolerance, since a quotient such as 0.6/3 need not be exactly the
    // float 0.2.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "copy " << i;
}

// The last argument turns each case's name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Services, ServicesSoundVolume,
                         ::testing::Values(VolumeCase{"AutoFull", true, 1.0f, {1.0f, 0.5f, 1.0f / 3}},
                                           VolumeCase{"AutoReduced", true, 0.6f, {0.6f, 0.3f, 0.2f}},
                                           VolumeCase{"Fixed", false, 0.8f, {0.8f, 0.8f, 0.8f}}),
                         [](const auto& p) { return std::string(p.param.name); });

// Muting sets a flag on the source and doesn't skip the play, so the limit of seven and the
// 42-frame release work just as they do with sound on.
TEST_F(ServicesSoundManager, MutedPlaysStillRunAndHoldTheirSlots) {
    sm->ToggleMute();
    ASSERT_TRUE(source->mute);
    Play(sm->coin, 8);
    EXPECT_EQ(OneShotVolumes(coinClip).size(), 7u);  // recorded, silenced by the source's flag
    EXPECT_EQ(sm->coin.simultaneousPlayCount, 7);
    w.Step(42);
    EXPECT_EQ(sm->coin.simultaneousPlayCount, 0);
}

TEST_F(ServicesSoundManager, ToggleMuteTwiceReturnsToTheFirstStateAndStoresEachStep) {
    engine::SceneObject* song = w.world.CreateObject("Song");
    auto* songSource = song->AddComponent<engine::AudioSource>();
    // The event carries the new muted state, so two toggles from a fresh start raise true and then
    // false.
    EventRecorder<bool> raised(SoundManager::MuteStatusChanged);

    sm->ToggleMute();
    EXPECT_TRUE(sm->IsMuted());
    EXPECT_EQ(w.Settings().GetInt(SoundManager::MUTE_PREF_KEY, -1), SoundManager::MUTED);
    EXPECT_TRUE(source->mute);
    EXPECT_FALSE(songSource->mute);  // the run's song plays on its own source

    sm->ToggleMute();
    EXPECT_FALSE(sm->IsMuted());
    EXPECT_EQ(w.Settings().GetInt(SoundManager::MUTE_PREF_KEY, -1), SoundManager::UN_MUTED);
    EXPECT_FALSE(source->mute);
    EXPECT_EQ(raised.values, (std::vector<bool>{true, false}));
}

TEST_F(ServicesSoundManager, MusicSwitchWhileStoppedOnlyStoresTheSwitch) {
    EventRecorder<bool> raised(SoundManager::MusicStatusChanged);
    // Clears earlier records, so the empty list below speaks for the two toggles alone.
    w.world.Audio().TakePlays();

    sm->ToggleMusic();
    EXPECT_EQ(w.Settings().GetInt(SoundManager::MUSIC_PREF_KEY, -1), SoundManager::MUSIC_OFF);
    EXPECT_EQ(sm->musicState, State::Stopped);
    sm->ToggleMusic();
    EXPECT_EQ(w.Settings().GetInt(SoundManager::MUSIC_PREF_KEY, -1), SoundManager::MUSIC_ON);
    EXPECT_EQ(sm->musicState, State::Stopped);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(w.world.Audio().TakePlays().empty());
    // The value tells whether music is now on, the opposite sense to the mute event: switching off
    // raises false.
    EXPECT_EQ(raised.values, (std::vector<bool>{false, true}));
}

// Walks one player through its states in order; each step starts from the state the previous one
// left. Pausing works only from Playing and resuming only from Paused, so the other calls must
// change nothing.
TEST_F(ServicesSoundManager, MusicPlayerFollowsItsTransitions) {
    sm->PauseMusic();
    sm->ResumeMusic();
    EXPECT_EQ(sm->musicState, State::Stopped);  // neither moves a stopped player

    sm->PlayMusic(sm->button, true);
    EXPECT_EQ(sm->musicState, State::Playing);
    EXPECT_EQ(source->clip, &musicClip);
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->IsPlaying());
    sm->ResumeMusic();
    EXPECT_EQ(sm->musicState, State::Playing);

    sm->ToggleMusic();  // off: a playing player pauses
    EXPECT_EQ(sm->musicState, State::Paused);
    EXPECT_FALSE(source->IsPlaying());
    sm->PlayMusic(sm->button, false);  // the switch is off: nothing changes
    EXPECT_EQ(sm->musicState, State::Paused);
    // The refused call asked for no looping, so a loop flag that is still true shows that it left
    // the source untouched.
    EXPECT_TRUE(source->loop);
    sm->PauseMusic();
    EXPECT_EQ(sm->musicState, State::Paused);

    sm->ToggleMusic();  // on: a paused player resumes
    EXPECT_EQ(sm->musicState, State::Playing);
    EXPECT_TRUE(source->IsPlaying());

    sm->StopMusic();
    EXPECT_EQ(sm->musicState, State::Stopped);
    EXPECT_FALSE(source->IsPlaying());
}

// Compare the paused player above: here nothing was playing, so the refused request leaves no
// state behind and starts nothing on the source.
TEST_F(ServicesSoundManager, PlayMusicWithTheSwitchOffLeavesAStoppedPlayerStopped) {
    sm->ToggleMusic();
    w.world.Audio().TakePlays();
    sm->PlayMusic(sm->button, true);
    EXPECT_EQ(sm->musicState, State::Stopped);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(w.world.Audio().TakePlays().empty());
}

TEST_F(ServicesSoundManager, SoundWithoutAClipIsSkippedWithOneLogLineAndNoLeakedSlot) {
    ASSERT_EQ(sm->explode.clip, nullptr);
    w.Logs();
    // Three attempts, two as a sound and one as music, share a single log line that names the
    // sound. A count of zero shows that no slot stays taken by a play that never started.
    sm->PlaySound(sm->explode, true, 1);
    sm->PlaySound(sm->explode, true, 1);
    sm->PlayMusic(sm->explode, true);
    EXPECT_EQ(sm->explode.simultaneousPlayCount, 0);
    EXPECT_EQ(sm->musicState, State::Stopped);
    EXPECT_TRUE(w.world.Audio().TakePlays().empty());
    const std::vector<engine::LogEntry> lines = w.LogsWith(MarquilGames::sound_log::kSoundSilent);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("\"explode\""), std::string::npos) << lines[0];

    Play(sm->coin);  // the others are unaffected
    EXPECT_EQ(OneShotVolumes(coinClip), std::vector<float>{1.0f});
}

// The clip is declared before the world so that it outlives it. Both a play and a mute toggle need
// the source, yet its absence is logged once in all.
TEST(ServicesSoundManagerNoSource, PlaysAreSkippedWithOneLogLine) {
    engine::AudioClip clip{"Sounds/coin", 1.0f};
    ServicesWorld w;
    auto* sm = w.world.CreateObject("SoundManager")->AddComponent<SoundManager>();
    sm->coin.clip = &clip;
    w.Step();  // Start looks the source up
    sm->PlaySound(sm->coin, true, 1);
    sm->ToggleMute();
    EXPECT_EQ(sm->coin.simultaneousPlayCount, 0);
    EXPECT_TRUE(w.world.Audio().TakePlays().empty());
    EXPECT_EQ(w.LogsWith(MarquilGames::sound_log::kNoAudioSource).size(), 1u);
}

TEST_F(ServicesSoundManager, StoppedPlaysGiveTheirSlotsBack) {
    Play(sm->coin, 3);
    ASSERT_EQ(sm->coin.simultaneousPlayCount, 3);
    // Slots are normally given back by timed routines, which end with the object's deactivation.
    // The count must drop at once, with no frame in between, or those slots would stay taken after
    // the object is active again.
    sm->Object().SetActive(false);  // ends every routine on the object
    EXPECT_EQ(sm->coin.simultaneousPlayCount, 0);
    sm->Object().SetActive(true);
    OneShotVolumes(coinClip);
    // Full volume proves that this is counted as the first copy, not the fourth.
    Play(sm->coin);
    EXPECT_EQ(OneShotVolumes(coinClip), std::vector<float>{1.0f});
}

// The duplicate is already marked destroyed when AddComponent returns, before any frame runs, and
// it must not take over Instance or reset the counts of the manager in use. After a frame only one
// object of that name is found.
TEST_F(ServicesSoundManager, SecondManagerIsDestroyedAtOnceAndTheFirstKeepsItsCounts) {
    Play(sm->coin, 2);
    engine::SceneObject* later = w.world.CreateObject("SoundManager");
    later->AddComponent<SoundManager>();
    EXPECT_TRUE(later->IsDestroyed());
    EXPECT_EQ(SoundManager::Instance, sm);
    EXPECT_TRUE(sm->Object().IsPersistent());
    EXPECT_EQ(sm->coin.simultaneousPlayCount, 2);
    w.Step();
    EXPECT_EQ(w.world.FindAllByName("SoundManager").size(), 1u);
}

TEST_F(ServicesSoundManager, ToolCallsReachTheOperations) {
    EXPECT_TRUE(sm->Call("PlaySound", engine::CallArgs({"coin"})));
    // The arguments are the sound's name, the automatic scaling switch and the maximum volume.
    // This is the second overlapping copy, so with scaling it would play at 0.125; 0.25 shows that
    // the "0" was heeded.
    EXPECT_TRUE(sm->Call("PlaySound", engine::CallArgs({"coin", "0", "0.25"})));
    EXPECT_EQ(OneShotVolumes(coinClip), (std::vector<float>{1.0f, 0.25f}));
    // An unknown sound name throws, while an unknown operation, as in the last line of this test,
    // just returns false.
    EXPECT_THROW(sm->Call("PlaySound", engine::CallArgs({"trumpet"})), engine::CallError);

    EXPECT_TRUE(sm->Call("ToggleMute", engine::CallArgs()));
    EXPECT_TRUE(sm->IsMuted());
    // The manager is muted at this point, yet the music still enters Playing: mute and the music
    // switch are independent.
    EXPECT_TRUE(sm->Call("PlayMusic", engine::CallArgs({"button", "1"})));
    EXPECT_EQ(sm->musicState, State::Playing);
    EXPECT_TRUE(sm->Call("ToggleMusic", engine::CallArgs()));
    EXPECT_EQ(sm->musicState, State::Paused);
    EXPECT_TRUE(sm->Call("StopMusic", engine::CallArgs()));
    EXPECT_EQ(sm->musicState, State::Stopped);
    EXPECT_FALSE(sm->Call("Louder", engine::CallArgs()));
}

}  // namespace
}  // namespace hop::testing
