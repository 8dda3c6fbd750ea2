// How far the bot gets: the score of a run's first life over 20 seeds, at each level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/sim_runner.h"
#include "engine/audio/audio_system.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/score_manager.h"

namespace {

using hop::GameManager;
using hop::app::BotLevel;
using MarquilGames::ScoreManager;

constexpr int kSeeds = 20;
// A life that outlasts two minutes of play ends there: by then it hops at the fastest pace
// through the last band.
constexpr long kMostFrames = 2 * 60 * 60;

struct Life {
    int score = 0;
    bool alive = false;  // still playing at the end of the two minutes
};

/// One run with the default bands, from its start to the first death.
Life PlayFirstLife(BotLevel level, std::uint64_t seed) {
    hop::app::SimRunner runner(hop::app::SimOptions{{}, seed, true});
    runner.GetWorld().Audio().SetRecording(false);
    std::ostringstream sink;
    const std::string autoplay = std::string("autoplay on ") + hop::app::ToString(level);
    for (const char* line : {"load Game", "step", "call GameManager GameManager PlayGame", autoplay.c_str()}) {
        runner.Execute(line, sink);
    }
    for (long f = 0; f < kMostFrames; ++f) {
        runner.StepFrame();
        if (GameManager::Instance->GameState() != hop::GameState::Playing) return {ScoreManager::Instance->Score(), false};
    }
    return {ScoreManager::Instance->Score(), true};
}

void BM_AutoplayFirstLife(benchmark::State& state, BotLevel level) {
    std::vector<Life> lives;
    for (auto _ : state) {
        lives.clear();
        for (int seed = 1; seed <= kSeeds; ++seed) lives.push_back(PlayFirstLife(level, static_cast<std::uint64_t>(seed)));
    }
    std::vector<int> scores;
    for (const Life& life : lives) scores.push_back(life.score);
    std::sort(scores.begin(), scores.end());
    const std::size_t n = scores.size();
    state.counters["seeds"] = static_cast<double>(n);
    state.counters["median_score"] = 0.5 * (scores[(n - 1) / 2] + scores[n / 2]);
    state.counters["min_score"] = scores.front();
    state.counters["max_score"] = scores.back();
    state.counters["reached_500"] =
        static_cast<double>(std::count_if(scores.begin(), scores.end(), [](int s) { return s >= 500; }));
    state.counters["alive_at_2min"] =
        static_cast<double>(std::count_if(lives.begin(), lives.end(), [](const Life& l) { return l.alive; }));
}
BENCHMARK_CAPTURE(BM_AutoplayFirstLife, human, BotLevel::Human)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutoplayFirstLife, expert, BotLevel::Expert)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
