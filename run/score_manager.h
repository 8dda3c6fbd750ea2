#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace MarquilGames {

/// The score of the current run and the best score ever, which it keeps in the stored
/// settings. Lives across scene loads; a later copy removes itself.
class ScoreManager final : public engine::Component {
    HOP_COMPONENT(ScoreManager)
public:
    static inline ScoreManager* Instance = nullptr;
    static inline engine::Event<int> ScoreUpdated;
    static inline engine::Event<int> BestScoreUpdated;
    static constexpr const char* BESTSCORE = "BESTSCORE";

    int Score() const { return score_; }
    int BestScore() const { return bestScore_; }
    /// Whether the last AddScore lifted the score above the best held before it.
    bool HasNewBestScore() const { return hasNewBestScore_; }

    /// Also picks the key of the best score: BESTSCORE, or a song of the player's own's key.
    void Reset();
    void AddScore(int amount);
    void UpdateHighScore(int newHighScore);

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int score_ = 0;
    int bestScore_ = 0;
    bool hasNewBestScore_ = false;
#if HOP_MY_SONGS
    std::string bestScoreKey_ = BESTSCORE;
#endif
};

}  // namespace MarquilGames
