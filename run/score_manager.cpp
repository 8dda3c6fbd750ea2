/*
 * Counts the score of a run and keeps the best one in the stored settings. Reset loads the stored
 * best, AddScore raises the total and hands any new best to UpdateHighScore, which saves it at
 * once. Two static events tell listeners of changes.
 */
#include "run/score_manager.h"

#include "engine/core/math.h"
#include "engine/core/persistent_instance.h"
#include "engine/core/world.h"
#include "engine/storage/stored_settings.h"
#if HOP_MY_SONGS
#include "services/my_songs.h"
#endif

namespace MarquilGames {

void ScoreManager::Awake() { engine::ClaimPersistentInstance(Instance, *this); }

void ScoreManager::Start() { Reset(); }

void ScoreManager::OnDestroy() { engine::ReleaseInstance(Instance, *this); }

// Raises no event, so listeners are not told that the score went back to 0.
void ScoreManager::Reset() {
    score_ = 0;
#if HOP_MY_SONGS
    // A song of the player's own keeps a best of its own; the built-in songs share one.
    bestScoreKey_ = hop::MySongs::Instance
                        ? hop::MySongs::Instance->BestScoreKeyFor(Settings().GetInt("lastSelectedSong", 0), BESTSCORE)
                        : std::string(BESTSCORE);
    bestScore_ = Settings().GetInt(bestScoreKey_, 0);
#else
    bestScore_ = Settings().GetInt(BESTSCORE, 0);
#endif
    hasNewBestScore_ = false;
}

// The sum saturates instead of overflowing. ScoreUpdated goes out before the best is compared, so
// its listeners still read the old best. With a best of 10, going from 9 to 12 stores 12 and sets
// the flag; equalling the best does not.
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

// Ignores values that do not beat the best, so the stored score never drops here.
void ScoreManager::UpdateHighScore(int newHighScore) {
    if (bestScore_ >= newHighScore) return;
    bestScore_ = newHighScore;
#if HOP_MY_SONGS
    Settings().SetInt(bestScoreKey_, newHighScore);
#else
    Settings().SetInt(BESTSCORE, newHighScore);
#endif
    BestScoreUpdated.Raise(bestScore_);
}

void ScoreManager::Inspect(engine::FieldWriter& w) const {
    w.Field("Score", score_);
    w.Field("BestScore", bestScore_);
    w.Field("HasNewBestScore", hasNewBestScore_);
#if HOP_MY_SONGS
    w.Field("bestScoreKey", bestScoreKey_);
#endif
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
