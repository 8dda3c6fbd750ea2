/*
 * Plays effects and music through the one audio source on this object and keeps both player
 * switches in the stored settings. Each effect runs as its own routine, which claims a slot in the
 * sound's play count, starts the clip and holds the slot for part of its length; the count limits
 * overlap and lowers the volume of further copies. Music is tracked by musicState, which decides
 * whether a pause or resume has any effect. A table of member pointers ties the sounds to their
 * names for lookup, log messages and the tools.
 */
#include "services/sound_manager.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"

namespace MarquilGames {

namespace {

// A new Sound member needs a row here too; without one FindSound cannot reach it, Inspect leaves
// it out and NameOf reports it as foreign. The rows hold member pointers, so one table serves
// every instance.
constexpr SoundManager::NamedSound kSounds[] = {
    {"button", &SoundManager::button},
    {"coin", &SoundManager::coin},
    {"hitGround", &SoundManager::hitGround},
    {"hitCenterPoint", &SoundManager::hitCenterPoint},
    {"fallDown", &SoundManager::fallDown},
    {"explode", &SoundManager::explode},
    {"rewarded", &SoundManager::rewarded},
    {"unlock", &SoundManager::unlock},
    {"tick", &SoundManager::tick},
};

// The slot is held while the start of the clip sounds; a new copy may begin over its tail.
constexpr float kSlotShareOfClip = 0.7f;

// Gives a play's slot back when its routine ends, also when the routine is stopped mid-wait
// (the object deactivated or destroyed), so a count can never leak.
struct PlaySlot {
    int& count;
    explicit PlaySlot(int& c) : count(c) { ++count; }
    ~PlaySlot() { --count; }
    // A copy would count down a second time without having counted up, leaving the count at -1
    // after a single play.
    PlaySlot(const PlaySlot&) = delete;
    PlaySlot& operator=(const PlaySlot&) = delete;
};

const char* ToString(SoundManager::PlayingState s) {
    switch (s) {
        case SoundManager::PlayingState::Playing: return "Playing";
        case SoundManager::PlayingState::Paused: return "Paused";
        case SoundManager::PlayingState::Stopped: return "Stopped";
    }
    // Reached only by a value outside the enum, such as one cast from an int.
    return "Stopped";
}

}  // namespace

std::span<const SoundManager::NamedSound> SoundManager::Sounds() { return kSounds; }

SoundManager::Sound* SoundManager::FindSound(std::string_view name) {
    for (const NamedSound& s : kSounds) {
        if (s.name == name) return &(this->*s.field);
    }
    return nullptr;
}

std::string_view SoundManager::NameOf(const Sound& sound) const {
    for (const NamedSound& s : kSounds) {
        // Compares addresses, not contents: two sounds sharing one clip still get their own names,
        // and a copy of a Sound matches none.
        if (&(this->*s.field) == &sound) return s.name;
    }
    return "(not one of the manager's)";
}

// --- lifetime ------------------------------------------------------------------------------

void SoundManager::Awake() { engine::ClaimPersistentInstance(Instance, *this); }

// The switch is kept in the settings, so the source's mute flag has to be brought in line with it
// at the start.
void SoundManager::Start() { SetMute(IsMuted()); }

void SoundManager::OnDestroy() { engine::ReleaseInstance(Instance, *this); }

engine::AudioSource* SoundManager::AudioSource() {
    // Only a found source is remembered. While there is none, each call looks again, so one added
    // later is picked up, but the warning is logged once.
    if (!audioSource_) audioSource_ = Object().GetComponent<engine::AudioSource>();
    if (!audioSource_ && !reportedNoSource_) {
        reportedNoSource_ = true;
        Log(sound_log::kNoAudioSource,
            "SoundManager on " + Object().Path() + " has no AudioSource; sounds and music stay silent");
    }
    return audioSource_;
}

void SoundManager::ReportUnplayable(const Sound& sound, std::string_view why) {
    // Keyed by the record's address and shared by effects and music, so whichever fails first with
    // a sound supplies its single message.
    if (std::find(reportedNoClip_.begin(), reportedNoClip_.end(), &sound) != reportedNoClip_.end()) return;
    reportedNoClip_.push_back(&sound);
    Log(sound_log::kSoundSilent,
        "SoundManager: the sound \"" + std::string(NameOf(sound)) + "\" " + std::string(why) + "; it stays silent");
}

// --- effects -------------------------------------------------------------------------------

void SoundManager::PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    StartRoutine(CRPlaySound(sound, autoScaleVolume, maxVolumeScale));
}

engine::Routine SoundManager::CRPlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale) {
    // With the default limit of 7, an eighth overlapping play is dropped silently. This and the
    // checks below come before the slot is taken, so a refused play never changes the count.
    if (sound.simultaneousPlayCount >= maxSimultaneousSounds) co_return;
    if (!sound.clip) {
        ReportUnplayable(sound, "has no clip");
        co_return;
    }
    engine::AudioSource* source = AudioSource();
    if (!source) co_return;

    // Lives in the coroutine's frame, so it stays held across the wait below. From here on the
    // count includes this play.
    PlaySlot slot(sound.simultaneousPlayCount);
    float volumeScale = maxVolumeScale;
    if (autoScaleVolume && sound.simultaneousPlayCount >= 1) {
        // The first play divides by 1 and keeps full volume, the second gets 1/2 and the seventh
        // 1/7 of maxVolumeScale. Copies already sounding are not turned down.
        volumeScale = maxVolumeScale / static_cast<float>(sound.simultaneousPlayCount);
    }
    // Muted plays still go through here and hold their slot; the source's mute flag silences them.
    source->PlayOneShot(sound.clip, volumeScale);
    // A clip of 2 seconds holds its slot for 2 x 0.7 = 1.4 seconds.
    co_await engine::Seconds{sound.clip->Length() * kSlotShareOfClip};
}

// --- music ---------------------------------------------------------------------------------

void SoundManager::PlayMusic(Sound& music, bool loop) {
    // A request made while music is off is not remembered; turning the switch on later does not
    // start this clip.
    if (IsMusicOff()) return;
    if (!music.clip) {
        ReportUnplayable(music, "has no clip to play as music");
        return;
    }
    engine::AudioSource* source = AudioSource();
    if (!source) return;
    source->clip = music.clip;
    source->loop = loop;
    source->Play();
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    // Leaves a stopped player stopped; marking it Paused would let ResumeMusic treat it as having
    // something to continue.
    if (musicState != PlayingState::Playing) return;
    if (engine::AudioSource* source = AudioSource()) source->Pause();
    musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    if (musicState != PlayingState::Paused) return;
    if (engine::AudioSource* source = AudioSource()) source->UnPause();
    musicState = PlayingState::Playing;
}

void SoundManager::StopMusic() {
    if (engine::AudioSource* source = AudioSource()) source->Stop();
    musicState = PlayingState::Stopped;
}

// --- switches ------------------------------------------------------------------------------

bool SoundManager::IsMuted() const { return Settings().GetInt(MUTE_PREF_KEY, UN_MUTED) == MUTED; }

// Music counts as on until the player has switched it off; any stored value other than MUSIC_OFF
// also reads as on.
bool SoundManager::IsMusicOff() const { return Settings().GetInt(MUSIC_PREF_KEY, MUSIC_ON) == MUSIC_OFF; }

void SoundManager::SetMute(bool isMuted) {
    if (engine::AudioSource* source = AudioSource()) source->mute = isMuted;
}

void SoundManager::ToggleMute() {
    // Read once up front, because IsMuted() gives the opposite answer after the write below.
    const bool wasMuted = IsMuted();
    Settings().SetInt(MUTE_PREF_KEY, wasMuted ? UN_MUTED : MUTED);
    // Handlers run after the setting is stored but before the source's flag changes, so inside one
    // IsMuted() is current and the source's flag is not.
    MuteStatusChanged.Raise(!wasMuted);
    SetMute(!wasMuted);
}

void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        Settings().SetInt(MUSIC_PREF_KEY, MUSIC_ON);
        if (musicState == PlayingState::Paused) ResumeMusic();
        MusicStatusChanged.Raise(true);
    } else {
        Settings().SetInt(MUSIC_PREF_KEY, MUSIC_OFF);
        // Pausing rather than stopping keeps the state at Paused, which is what the other branch
        // looks for to resume.
        if (musicState == PlayingState::Playing) PauseMusic();
        MusicStatusChanged.Raise(false);
    }
}

// --- tools ---------------------------------------------------------------------------------

void SoundManager::Inspect(engine::FieldWriter& w) const {
    w.Field("maxSimultaneousSounds", maxSimultaneousSounds);
    for (const NamedSound& s : kSounds) {
        const Sound& sound = this->*s.field;
        w.BeginRecord(s.name);
        w.Field("clip", sound.clip ? sound.clip->Path() : std::string());
        w.Field("simultaneousPlayCount", sound.simultaneousPlayCount);
        w.EndRecord();
    }
    // Looked up directly because AudioSource() is not const: it caches the result and may log,
    // which an inspection should not do.
    w.Field("audioSource", static_cast<const engine::Component*>(Object().GetComponent<engine::AudioSource>()));
    w.Field("musicState", ToString(musicState));
    w.Field("IsMuted", IsMuted());
    w.Field("IsMusicOff", IsMusicOff());
}

SoundManager::Sound& SoundManager::SoundArg(const engine::CallArgs& args, std::size_t i) {
    const std::string& name = args.String(i);
    Sound* sound = FindSound(name);
    // Throwing lets the callers use the reference without a null check.
    if (!sound) throw engine::CallError{"SoundManager has no sound named " + name};
    return *sound;
}

bool SoundManager::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "PlaySound") {
        // PlaySound <sound> [autoScaleVolume 0|1] [maxVolumeScale]
        if (args.Count() < 1 || args.Count() > 3) args.Expect(1);
        Sound& sound = SoundArg(args, 0);
        // Left-out arguments take the same defaults as PlaySound itself. "PlaySound coin 0 0.5"
        // plays the coin at half volume, however many copies are running.
        bool autoScale = args.Count() < 2 || args.Int(1) != 0;
        float maxVolumeScale = args.Count() < 3 ? 1.0f : args.Float(2);
        PlaySound(sound, autoScale, maxVolumeScale);
        return true;
    }
    if (method == "PlayMusic") {
        // PlayMusic <sound> <loop 0|1>
        args.Expect(2);
        PlayMusic(SoundArg(args, 0), args.Int(1) != 0);
        return true;
    }
    static const engine::NamedOperation<SoundManager> kOperations[] = {
        {"PauseMusic", &SoundManager::PauseMusic}, {"ResumeMusic", &SoundManager::ResumeMusic},
        {"StopMusic", &SoundManager::StopMusic},   {"ToggleMute", &SoundManager::ToggleMute},
        {"ToggleMusic", &SoundManager::ToggleMusic},
    };
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace MarquilGames
