#include "app/beat_timing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "app/autoplay_bot.h"
#include "app/sim_runner.h"
#include "content/song_catalogue.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/simulated_audio_device.h"
#include "engine/core/frame_driver.h"
#include "engine/storage/stored_settings.h"
#include "run/beat_mode.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/score_manager.h"

namespace hop::app {

namespace {

double Worst(const std::vector<TimedLanding>& landings, double (*of)(const TimedLanding&)) {
    double worst = 0;
    for (const TimedLanding& l : landings) worst = std::max(worst, std::fabs(of(l)));
    return worst * 1000;
}

double Mean(const std::vector<TimedLanding>& landings, double (*of)(const TimedLanding&)) {
    if (landings.empty()) return 0;
    double sum = 0;
    for (const TimedLanding& l : landings) sum += std::fabs(of(l));
    return sum / static_cast<double>(landings.size()) * 1000;
}

double Offset(const TimedLanding& l) { return l.LandedAt() - l.songBeat; }
double Late(const TimedLanding& l) { return l.songAtLanding - l.beatTime; }

/// The nearest beat to `t` on the song's own terms: a beat every 60 / bpm seconds from its
/// first sample, starting again with every pass of the song.
double NearestSongBeat(const content::SongInfo& song, double t) {
    const double pass = static_cast<double>(song.LengthSeconds());
    const double beat = 60.0 / song.bpm;
    const double passStart = std::floor(t / pass) * pass;
    const double k = std::round((t - passStart) / beat);
    return passStart + std::min(k * beat, pass);
}

/// Takes away the tiles the hop under way could come down on; false when there are none.
bool TakeAwayLandingTiles(const PlayerController& ball) {
    const GameManager* gm = GameManager::Instance;
    if (!gm || ball.HopPoints().empty()) return false;
    const float z = ball.HopPoints().back().z;
    bool taken = false;
    for (PathController* tile : gm->listPathControl.items) {
        if (tile->Object().ActiveInHierarchy() && std::fabs(tile->GetTransform().Position().z - z) < 4) {
            tile->Object().SetActive(false);
            taken = true;
        }
    }
    return taken;
}

}  // namespace

double BeatTimingResult::WorstOffsetMs() const { return Worst(landings, Offset); }
double BeatTimingResult::MeanOffsetMs() const { return Mean(landings, Offset); }
double BeatTimingResult::WorstLateMs() const { return Worst(landings, Late); }
double BeatTimingResult::MeanLateMs() const { return Mean(landings, Late); }

BeatTimingResult RunBeatTiming(const BeatTimingOptions& options) {
    BeatTimingResult result;
    SimOptions simOptions;
    simOptions.seed = options.seed;
    SimRunner runner(simOptions);
    engine::World& world = runner.GetWorld();
    world.Audio().SetRecording(false);
    auto owned = std::make_unique<engine::SimulatedAudioDevice>();
    engine::SimulatedAudioDevice& device = *owned;
    device.SetRate(options.deviceRate);
    device.SetReportStep(options.deviceReportStep);
    world.Audio().SetBackend(std::move(owned));
    world.Settings().SetInt(kBeatModeKey, options.beatMode ? 1 : 0);
    world.Settings().SetInt("lastSelectedSong", options.song);
    const content::SongInfo& song = content::Songs()[static_cast<std::size_t>(options.song)];

    std::ostringstream quiet;
    runner.Execute("load Game", quiet);
    AutoplayBot bot(options.seed, BotLevel::Expert);
    engine::FrameDriver driver(world);
    driver.beforeStep = [&bot](engine::World& w) { bot.BeforeStep(w); };

    double realNow = 0;
    double nextStall = options.frames.stallEvery;
    long frame = 0;
    int reviveFrames = 0;
    double lastBeat = -1;
    double songStartedAt = -1;
    int lastScore = 0;
    int landingsThisLife = 0;
    bool played = false;
    const engine::AudioSource* songSource = nullptr;
    for (;;) {
        // The frame's time: steady, uneven by a fixed pattern, or a stall now and then.
        double dt = options.frames.seconds;
        if (options.frames.unevenBy > 0) {
            static constexpr double kPattern[] = {0.9, -0.4, 0.1, -1.0, 0.6, -0.2, 1.0, -0.7};
            dt += options.frames.unevenBy * kPattern[frame % 8];
        }
        if (options.frames.stallEvery > 0 && realNow >= nextStall) {
            dt = options.frames.stallSeconds;
            nextStall += options.frames.stallEvery;
        }
        ++frame;
        realNow += dt;
        device.SetClock(realNow);
        if (options.frames.frameDriver) {
            driver.Frame(realNow);
        } else {
            bot.BeforeStep(world);
            world.Step(static_cast<float>(dt));
        }

        GameManager* gm = GameManager::Instance;
        PlayerController* ball = PlayerController::Instance;
        if (!gm || !ball) continue;
        if (!songSource) songSource = gm->Object().GetComponent<engine::AudioSource>();
        if (!played) {
            gm->PlayGame();
            played = true;
            continue;
        }
        // Off the beat the song is a one-shot started again and again by the game's clock; at
        // steady frames that is real time from the run's first frame.
        if (songStartedAt < 0) songStartedAt = realNow - dt;
        const double songNow =
            options.beatMode ? (songSource ? device.TrueHeard(*songSource) : 0) : realNow - songStartedAt;
        if (songNow >= options.seconds) break;
        if (options.beatMode && ball->LastLandingBeatTime() != lastBeat && ball->LastLandingBeatTime() >= 0) {
            lastBeat = ball->LastLandingBeatTime();
            result.landings.push_back({lastBeat, 0, songNow, ball->LastLandingClock()});
            result.landings.back().songBeat = NearestSongBeat(song, result.landings.back().LandedAt());
            ++landingsThisLife;
        }
        // Off the beat, a landing is the frame whose score went up, whenever it falls.
        const int score = MarquilGames::ScoreManager::Instance ? MarquilGames::ScoreManager::Instance->Score() : 0;
        if (!options.beatMode && score > lastScore) {
            result.landings.push_back({songNow, NearestSongBeat(song, songNow), songNow, songNow});
        }
        lastScore = score;
        // A miss on purpose: the tile the ball is coming down on goes.
        if (options.missAfterLandings > 0 && landingsThisLife >= options.missAfterLandings &&
            gm->GameState() == GameState::Playing && ball->HopEndTime() > ball->SongNow() + 0.2) {
            if (TakeAwayLandingTiles(*ball)) landingsThisLife = 0;
        }
        if (gm->GameState() == GameState::Revive) {
            if (reviveFrames++ == 0) ++result.deaths;
            // The rewarded video takes a while; the song plays on meanwhile.
            if (reviveFrames == 60) {
                gm->SetContinueGame();
                ++result.continues;
            }
        } else {
            reviveFrames = 0;
        }
    }
    result.songSeconds = options.beatMode ? (songSource ? device.TrueHeard(*songSource) : 0) : realNow - songStartedAt;
    return result;
}

}  // namespace hop::app
