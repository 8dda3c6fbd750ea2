#include "run/score_manager.h"

#include "engine/core/math.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#include "services/my_songs.h"

namespace MarquilGames {

void ScoreManager::Awake() { engine::ClaimPersistentInstance(Instance, *this); }

void ScoreManager::Start() { Reset(); }

void ScoreManager::OnDestroy() { engine::ReleaseInstance(Instance, *this); }

void ScoreManager::Reset() {
    score_ = 0;
    // A song of the player's own keeps a best of its own; the built-in songs share one.
    bestScoreKey_ = hop::MySongs::Instance
                        ? hop::MySongs::Instance->BestScoreKeyFor(Settings().GetInt("lastSelectedSong", 0), BESTSCORE)
                        : std::string(BESTSCORE);
    bestScore_ = Settings().GetInt(bestScoreKey_, 0);
    hasNewBestScore_ = false;
}

void ScoreManager::AddScore(int amount) {
    score_ = engine::SaturatingAdd(score_, amount);
    ScoreUpdated.Raise(score_);
    if (score_ > bestScore_) {
        UpdateHighScore(score_);
        hasNewBestScore_ = true;
    } else {
        hasNewBestScore_ = false;
    }
}

void ScoreManager::UpdateHighScore(int newHighScore) {
    if (bestScore_ >= newHighScore) return;
    bestScore_ = newHighScore;
    Settings().SetInt(bestScoreKey_, newHighScore);
    BestScoreUpdated.Raise(bestScore_);
}

void ScoreManager::Inspect(engine::FieldWriter& w) const {
    w.Field("Score", score_);
    w.Field("BestScore", bestScore_);
    w.Field("HasNewBestScore", hasNewBestScore_);
    w.Field("bestScoreKey", bestScoreKey_);
}

bool ScoreManager::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "Reset") {
        args.Expect(0);
        Reset();
    } else if (method == "AddScore") {
        args.Expect(1);
        AddScore(args.Int(0));
    } else if (method == "UpdateHighScore") {
        args.Expect(1);
        UpdateHighScore(args.Int(0));
    } else {
        return false;
    }
    return true;
}

}  // namespace MarquilGames
