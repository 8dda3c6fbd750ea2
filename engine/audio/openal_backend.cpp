#include "engine/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
// OpenAL Soft's extensions: a loopback device for the tests, telling a lost device, sources
// that skip panning. The browser's OpenAL has none of them; it plays all the same.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define HOP_OPENAL_SOFT 1
#else
#define HOP_OPENAL_SOFT 0
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/pcm16.h"

namespace engine {

namespace {

ALCdevice* Device(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Context(void* p) { return static_cast<ALCcontext*>(p); }

// How often a lost device is looked for again: opening one can take a while.
constexpr double kRetrySeconds = 2.0;

ALenum FormatOf(const AudioClip& clip) { return clip.Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open(Options options) {
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(Kind::Playback, 0, std::move(options)));
    if (!backend->OpenDevice()) {
        backend->Say(audio_log::kNoDevice, "No audio device: the game runs in silence");
        return nullptr;
    }
    return backend;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int sampleRate, Options options) {
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(Kind::Loopback, sampleRate, std::move(options)));
    if (!backend->OpenDevice()) {
        backend->Say(audio_log::kNoLoopback,
                     "OpenAL has no loopback device (ALC_SOFT_loopback) at " + std::to_string(sampleRate) + " Hz");
        return nullptr;
    }
    return backend;
}

OpenAlBackend::OpenAlBackend(Kind kind, int sampleRate, Options options)
    : kind_(kind),
      sampleRate_(sampleRate),
      options_(std::move(options)),
      renderer_(options_.rendering, [](ClipRenderer::Job& job) { UploadPcm(job); }) {
    clips_.reserve(64);
    voices_.reserve(static_cast<std::size_t>(std::max(1, options_.voices)));
    batch_.reserve(voices_.capacity());
    options_.streamSliceFrames = std::max(64, options_.streamSliceFrames);
    options_.streamSlicesPerUpdate = std::max(1, options_.streamSlicesPerUpdate);
    slice_.resize(static_cast<std::size_t>(options_.streamSliceFrames) * 2);
    pcm_.resize(slice_.size());
}

OpenAlBackend::~OpenAlBackend() {
    // The worker may hold a job of ours: let it finish before the entries go.
    renderer_.Finish();
    CloseDevice();
}

void OpenAlBackend::Say(LogCode code, std::string_view line) const {
    if (options_.log) options_.log(code, line);
}

// --- the device --------------------------------------------------------------------------

bool OpenAlBackend::OpenDevice() {
    if (kind_ == Kind::Playback) {
        device_ = alcOpenDevice(nullptr);
        if (!device_) return false;
#if HOP_OPENAL_SOFT
        // No effect sends: the game uses none, and each of its 256 voices would carry room for
        // them (0.8 MB).
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
        context_ = alcCreateContext(Device(device_), attributes);
#else
        context_ = alcCreateContext(Device(device_), nullptr);
#endif
    } else {
#if !HOP_OPENAL_SOFT
        return false;
#else
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        if (!openLoopback || !supported) return false;
        device_ = openLoopback(nullptr);
        if (!device_) return false;
        if (!supported(Device(device_), sampleRate_, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            alcCloseDevice(Device(device_));
            device_ = nullptr;
            return false;
        }
        // Plain stereo at the clips' rate with nothing shaping the mix: what goes in comes out.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, sampleRate_, ALC_HRTF_SOFT, ALC_FALSE,
                                     ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
        context_ = alcCreateContext(Device(device_), attributes);
#endif
    }
    if (!context_ || !alcMakeContextCurrent(Context(context_))) {
        if (context_) alcDestroyContext(Context(context_));
        context_ = nullptr;
        alcCloseDevice(Device(device_));
        device_ = nullptr;
        return false;
    }
    canTellDisconnect_ = alcIsExtensionPresent(Device(device_), "ALC_EXT_disconnect") == ALC_TRUE;
    directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;

    // The pool: every AL source the game will use, made now so steady play makes none.
    const std::size_t wanted = voices_.capacity();
    const bool fresh = voices_.empty();
    for (std::size_t i = 0; i < wanted; ++i) {
        ALuint id = 0;
        alGetError();
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) break;  // the device allows fewer
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(id, AL_POSITION, 0, 0, 0);
        alSourcef(id, AL_ROLLOFF_FACTOR, 0);
#if HOP_OPENAL_SOFT
        if (directChannels_) alSourcei(id, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
#endif
        if (fresh) voices_.push_back(Voice{});
        if (i < voices_.size()) voices_[i].source = id;
    }
    return true;
}

void OpenAlBackend::CloseDevice() {
    if (!context_) return;
    for (Voice& v : voices_) {
        if (v.source) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        v.source = 0;
        for (auto [buffer, frames] : v.feed.queue) alDeleteBuffers(1, &buffer);
        v.feed.queue.clear();
        v.feed.queued = 0;
    }
    for (auto& e : clips_) {
        if (e->buffer) alDeleteBuffers(1, &e->buffer);
        e->buffer = 0;
        if (e->job && e->job->Done() && e->job->buffer) alDeleteBuffers(1, &e->job->buffer);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
    context_ = nullptr;
    device_ = nullptr;
}

bool OpenAlBackend::Reopen() {
    renderer_.Finish();  // no job may be half made while the entries are reset
    CloseDevice();
    for (auto& e : clips_) e->job.reset();
    if (!OpenDevice()) return false;
    for (Voice& v : voices_) {
        if (!v.owner) continue;
        // The new device has none of our buffers: every sound waits for its upload, then
        // goes on where the game's clock says it would be (the run's song is a one-shot).
        v.waiting = true;
        v.gain = -1;
        if (!Streamed(v)) EntryFor(*v.asset);
    }
    return true;
}

void OpenAlBackend::CheckDevice(double time) {
    if (kind_ != Kind::Playback) return;
    if (context_ && canTellDisconnect_) {
        ALCint connected = ALC_TRUE;
#if HOP_OPENAL_SOFT
        alcGetIntegerv(Device(device_), ALC_CONNECTED, 1, &connected);
#endif
        if (connected) return;
        Say(audio_log::kDeviceLost, "The audio device went away; trying to reopen it");
        if (Reopen()) {
            Say(audio_log::kDeviceReopened, "Audio device reopened");
            return;
        }
        retryAt_ = time + kRetrySeconds;
        return;
    }
    if (!context_ && time >= retryAt_) {
        if (Reopen()) {
            Say(audio_log::kDeviceReopened, "Audio device reopened");
        } else {
            retryAt_ = time + kRetrySeconds;
        }
    }
}

// --- clips ---------------------------------------------------------------------------------

OpenAlBackend::ClipEntry& OpenAlBackend::EntryFor(AudioClip& clip) {
    ClipEntry* entry = nullptr;
    for (auto& e : clips_) {
        if (e->clip == &clip) entry = e.get();
    }
    if (!entry) {
        clips_.push_back(std::make_unique<ClipEntry>());  // once per clip: the cache fills
        entry = clips_.back().get();
        entry->clip = &clip;
    }
    if (!entry->buffer && !entry->job && context_) {
        entry->job = std::make_unique<ClipRenderer::Job>();
        entry->job->clip = &clip;
        renderer_.Request(*entry->job);
        if (entry->job->Done()) Adopt(*entry);
    }
    return *entry;
}

void OpenAlBackend::UploadPcm(ClipRenderer::Job& job) {
    // OpenAL is thread-safe and the context is the process's: the worker may upload.
    const AudioClip& clip = *job.clip;
    const ALenum format = FormatOf(clip);
    alGetError();
    alGenBuffers(1, &job.buffer);
    if (!job.pcm.empty()) {
        alBufferData(job.buffer, format, job.pcm.data(), static_cast<ALsizei>(job.pcm.size() * sizeof(std::int16_t)),
                     clip.SampleRate());
    }
    job.failed = job.pcm.empty() || (clip.Channels() != 1 && clip.Channels() != 2) || alGetError() != AL_NO_ERROR;
    if (job.failed) job.frames = 0;  // kept as it is: silent, rather than made again and again
    job.pcm = {};
}

void OpenAlBackend::Adopt(ClipEntry& entry) {
    if (entry.job->failed) {
        Say(audio_log::kUploadFailed, "Audio clip " + entry.clip->Path() + " could not be uploaded; it stays silent");
    }
    entry.buffer = entry.job->buffer;
    entry.frames = entry.job->frames;
    entry.bytes = static_cast<std::size_t>(entry.frames) * static_cast<std::size_t>(entry.clip->Channels()) * 2;
    entry.job.reset();
    KeepWithinBudget(entry);
}

void OpenAlBackend::KeepWithinBudget(const ClipEntry& keep) {
    std::size_t total = 0;
    for (const auto& e : clips_) total += e->buffer ? e->bytes : 0;
    while (total > options_.clipBudgetBytes) {
        ClipEntry* oldest = nullptr;
        for (auto& e : clips_) {
            if (!e->buffer || e->bytes == 0 || e.get() == &keep) continue;
            const bool inUse = std::any_of(voices_.begin(), voices_.end(),
                                           [&](const Voice& v) { return v.owner && v.clip == e.get(); });
            if (!inUse && (!oldest || e->lastPlayed < oldest->lastPlayed)) oldest = e.get();
        }
        if (!oldest) return;  // everything over the budget is playing
        alDeleteBuffers(1, &oldest->buffer);
        total -= oldest->bytes;
        oldest->buffer = 0;
        oldest->frames = 0;
        oldest->bytes = 0;
    }
}

// --- voices --------------------------------------------------------------------------------

float OpenAlBackend::GainOf(const Voice& v) const {
    return v.owner->mute ? 0.0f : std::max(0.0f, v.owner->volume * v.volumeScale);
}

OpenAlBackend::Voice* OpenAlBackend::MainVoice(const AudioSource& source) {
    for (Voice& v : voices_) {
        if (v.owner == &source && v.main) return &v;
    }
    return nullptr;
}

OpenAlBackend::Voice* OpenAlBackend::FreeVoice() {
    for (Voice& v : voices_) {
        if (!v.owner && (v.source || !context_)) return &v;  // without a device, a main clip waits for one
    }
    // All busy: the one-shot nearest its end gives way (a song played as a one-shot is the
    // last to go); a main clip never does.
    Voice* victim = nullptr;
    double victimLeft = 0;
    for (Voice& v : voices_) {
        if (!v.owner || v.main || !v.source) continue;
        const double left = v.asset->Length() - static_cast<double>(Heard(v)) / v.asset->SampleRate();
        if (!victim || left < victimLeft || (left == victimLeft && v.order < victim->order)) {
            victim = &v;
            victimLeft = left;
        }
    }
    if (victim) Free(*victim);
    return victim;
}

void OpenAlBackend::Free(Voice& v) {
    if (v.source) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
    }
    DropFeed(v);
    v.owner = nullptr;
    v.asset = nullptr;
    v.clip = nullptr;
    v.waiting = false;
}

void OpenAlBackend::Bind(Voice& v, double offsetSeconds) {
    const long frames = v.clip->frames;
    long offset = std::max(0L, std::lround(offsetSeconds * v.asset->SampleRate()));
    if (v.loop && frames > 0) offset %= frames;
    if (offset >= frames) {
        Free(v);  // silent, or it would have ended already
        return;
    }
    v.waiting = false;
    v.gain = GainOf(v);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(v.clip->buffer));
    alSourcei(v.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    alSourcef(v.source, AL_GAIN, v.gain);
    alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(offset));
    // Held while paused; resuming plays it from this offset.
    if (ShouldPlay(v)) alSourcePlay(v.source);
}

void OpenAlBackend::Play(const AudioSource& source, AudioClip& clip, float volumeScale, bool loop, bool oneShot) {
    Voice* v = nullptr;
    if (!oneShot) {
        v = MainVoice(source);
        if (v) Free(*v);
    }
    if (!v) v = FreeVoice();
    if (!v) return;  // every voice carries a main clip
    ClipEntry* entry = nullptr;
    if (!clip.Streams()) {
        entry = &EntryFor(clip);
        entry->lastPlayed = nextOrder_;
    }
    v->owner = &source;
    v->asset = &clip;
    v->clip = entry;
    v->main = !oneShot;
    v->loop = loop && !oneShot;
    v->paused = false;
    v->volumeScale = volumeScale;
    v->order = nextOrder_++;
    v->askedAt = -1;
    v->wraps = 0;
    v->lastHeard = 0;
    v->reported = -1;
    // A stream starts in Update, where the frame's slices are made.
    if (entry && entry->buffer) {
        Bind(*v, 0);
    } else {
        v->waiting = true;
    }
}

void OpenAlBackend::Stop(const AudioSource& source) {
    if (Voice* v = MainVoice(source)) Free(*v);
}

void OpenAlBackend::Pause(const AudioSource& source) {
    Voice* v = MainVoice(source);
    if (!v || v->paused) return;
    v->paused = true;
    if (!v->waiting) alSourcePause(v->source);
}

void OpenAlBackend::UnPause(const AudioSource& source) {
    Voice* v = MainVoice(source);
    if (!v || !v->paused) return;
    v->paused = false;
    if (!v->waiting && ShouldPlay(*v)) alSourcePlay(v->source);
}

void OpenAlBackend::Release(const AudioSource& source) {
    for (Voice& v : voices_) {
        if (v.owner == &source) Free(v);
    }
}

void OpenAlBackend::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!context_) return;
    // Every voice in one call, so they stop and start again together.
    batch_.clear();
    for (const Voice& v : voices_) {
        if (v.owner && !v.waiting && !v.paused) batch_.push_back(v.source);
    }
    if (batch_.empty()) return;
    if (paused) {
        alSourcePausev(static_cast<ALsizei>(batch_.size()), batch_.data());
    } else {
        alSourcePlayv(static_cast<ALsizei>(batch_.size()), batch_.data());
    }
}

bool OpenAlBackend::MainClipHeard(const AudioSource& source, double& seconds) {
    Voice* v = MainVoice(source);
    if (!v || v->waiting || paused_ || !context_) return false;
    long heard = Heard(*v);  // a stream counts on past its end by itself
    if (!Streamed(*v) && v->loop) {
        if (heard < v->lastHeard) ++v->wraps;
        v->lastHeard = heard;
        heard += v->wraps * v->clip->frames;
    }
    seconds = static_cast<double>(heard) / v->asset->SampleRate();
#if HOP_OPENAL_SOFT
    // The browser's OpenAL reads the audio clock as it is asked, a few milliseconds at a time.
    if (kind_ != Kind::Playback) return true;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (heard != v->reported) {
        v->reported = heard;
        v->reportedAt = now;
    } else if (ShouldPlay(*v)) {
        seconds += std::min(now - v->reportedAt, kCarrySeconds);
    }
#endif
    return true;
}

void OpenAlBackend::Update(double time) {
    CheckDevice(time);
    if (!context_) return;
    for (auto& e : clips_) {
        if (e->job && e->job->Done()) Adopt(*e);
    }
    int started = 0;
    for (Voice& v : voices_) {
        if (!v.owner) continue;
        if (v.askedAt < 0) v.askedAt = time;
        if (v.waiting) {
            // In step with the clock the game has run on meanwhile.
            if (Streamed(v)) {
                StartStream(v, time - v.askedAt, time);
                ++started;
            } else if (v.clip->buffer) {
                Bind(v, time - v.askedAt);
            } else {
                continue;
            }
            if (!v.owner) continue;
        }
        const float gain = GainOf(v);
        if (gain != v.gain) {
            v.gain = gain;
            alSourcef(v.source, AL_GAIN, gain);
        }
        if (Streamed(v)) {
            Reclaim(v, time);
        } else if (ShouldPlay(v)) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) Free(v);  // played to its end
        }
    }
    // The frame's slices: each to the stream nearest to running dry, until all are far
    // enough ahead or the frame has made its share. A paused stream is not heard, so it
    // stays ahead and costs nothing. A stream's start has cost its frame the voices it
    // caught up with: that frame makes each new stream its first slice and no more.
    const int share = started > 0 ? started : options_.streamSlicesPerUpdate;
    for (int made = 0; made < share; ++made) {
        Voice* neediest = nullptr;
        long least = 0;
        for (Voice& v : voices_) {
            if (!v.owner || !Streamed(v) || v.waiting || StreamDone(v)) continue;
            const long a = Ahead(v);
            const long wanted = std::max(1L, std::lround(options_.streamAheadSeconds * v.asset->SampleRate()));
            if (a < wanted && (!neediest || a < least)) {
                neediest = &v;
                least = a;
            }
        }
        if (!neediest) break;
        QueueSlice(*neediest);
    }
    for (Voice& v : voices_) {
        if (!v.owner || !Streamed(v) || v.waiting || !ShouldPlay(v)) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) continue;
        if (!v.feed.queue.empty()) {
            alSourcePlay(v.source);  // its first slice, or its next after running dry
        } else if (StreamDone(v)) {
            Free(v);  // played to its end
        }
    }
}

// --- streams -------------------------------------------------------------------------------

void OpenAlBackend::StartStream(Voice& v, double offsetSeconds, double time) {
    Feed& feed = v.feed;
    const bool reopened = feed.stream != nullptr;  // the device went away under it
    if (!reopened) feed.stream = v.asset->OpenStream();
    feed.frames = feed.stream ? feed.stream->Frames() : 0;
    long offset = std::max(0L, std::lround(offsetSeconds * v.asset->SampleRate()));
    if (v.loop && feed.frames > 0) offset %= feed.frames;
    if (feed.frames <= 0 || (v.asset->Channels() != 1 && v.asset->Channels() != 2)) {
        Say(audio_log::kStreamFailed, "Audio clip " + v.asset->Path() + " could not be streamed; it stays silent");
        Free(v);
        return;
    }
    if (offset >= feed.frames) {
        Free(v);  // it would have ended already
        return;
    }
    if (offset > 0 || reopened) feed.stream->Seek(offset);
    feed.cursor = offset;
    feed.heard = offset;
    feed.heardAt = time;
    v.waiting = false;
    v.gain = GainOf(v);
    alSourcei(v.source, AL_BUFFER, 0);
    alSourcei(v.source, AL_LOOPING, AL_FALSE);  // the stream loops itself
    alSourcef(v.source, AL_GAIN, v.gain);
}

long OpenAlBackend::Ahead(const Voice& v) const {
    if (v.feed.queue.empty()) return 0;
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);  // into the oldest buffer still queued
    return std::max(0L, v.feed.queued - offset);
}

long OpenAlBackend::Heard(const Voice& v) const {
    if (Streamed(v)) return v.feed.cursor - Ahead(v);
    ALint played = 0;
    if (!v.waiting) alGetSourcei(v.source, AL_SAMPLE_OFFSET, &played);
    return played;
}

void OpenAlBackend::Reclaim(Voice& v, double time) {
    Feed& feed = v.feed;
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint k = 0; k < processed && !feed.queue.empty(); ++k) {
        auto [buffer, frames] = feed.queue.front();
        alSourceUnqueueBuffers(v.source, 1, &buffer);
        alDeleteBuffers(1, &buffer);
        feed.queue.erase(feed.queue.begin());
        feed.queued -= frames;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || !ShouldPlay(v)) {
        if (state == AL_PLAYING) feed.heard = Heard(v);
        feed.heardAt = time;  // held: the clock does not move it on
        return;
    }
    if (!feed.queue.empty() || StreamDone(v)) return;
    // It ran dry (a frame longer than the queue): pick up where the clock has gone on to,
    // so the song stays in step with the game.
    const long due = feed.heard + std::lround((time - feed.heardAt) * v.asset->SampleRate());
    feed.heard = feed.cursor;
    feed.heardAt = time;
    if (due <= feed.cursor) return;
    if (!v.loop && due >= feed.frames) {
        feed.cursor = feed.frames;
        return;
    }
    feed.cursor = due;
    feed.heard = due;
    feed.stream->Seek(due % feed.frames);
}

void OpenAlBackend::QueueSlice(Voice& v) {
    Feed& feed = v.feed;
    const AudioClip& clip = *v.asset;
    long frames = options_.streamSliceFrames;
    if (!v.loop) frames = std::min(frames, feed.frames - feed.cursor);
    const auto samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(clip.Channels());
    const std::span<float> slice(slice_.data(), samples);
    feed.stream->Read(slice);
    ToPcm16(slice, pcm_);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, FormatOf(clip), pcm_.data(), static_cast<ALsizei>(samples * sizeof(std::int16_t)),
                 clip.SampleRate());
    alSourceQueueBuffers(v.source, 1, &buffer);
    feed.queue.emplace_back(buffer, static_cast<int>(frames));
    feed.queued += frames;
    feed.cursor += frames;
    streamedFrames_ += frames;
}

void OpenAlBackend::DropFeed(Voice& v) {
    // The source is stopped and its queue detached: the buffers can go.
    for (auto [buffer, frames] : v.feed.queue) alDeleteBuffers(1, &buffer);
    v.feed.queue.clear();
    v.feed.queued = 0;
    v.feed.stream.reset();
}

void OpenAlBackend::Render(std::span<float> out) {
    if (kind_ != Kind::Loopback || !device_) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
#if HOP_OPENAL_SOFT
    static const auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    render(Device(device_), out.data(), static_cast<ALCsizei>(out.size() / 2));
#endif
}

int OpenAlBackend::BusyVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.owner; }));
}

int OpenAlBackend::StreamBuffers() const {
    std::size_t n = 0;
    for (const Voice& v : voices_) n += v.feed.queue.size();
    return static_cast<int>(n);
}

int OpenAlBackend::UploadedClips() const {
    return static_cast<int>(std::count_if(clips_.begin(), clips_.end(), [](const auto& e) { return e->buffer != 0; }));
}

}  // namespace engine
