#pragma once
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/world.h"
#include "run/game_state.h"
#include "run/moving_platform_config.h"
#include "run/coin_controller.h"
#include "run/path_controller.h"
#include "run/pool.h"

namespace hop {

/// Owns one run of the game scene: its state with the announcement of every change, the
/// start-up (song, score, seeded track), the track generator with its pools, and the
/// delayed scene loads.
class GameManager final : public engine::Component {
    HOP_COMPONENT(GameManager)
public:
    static inline GameManager* Instance = nullptr;
    /// Raised with the new state after every change of the run state.
    static inline engine::Event<hop::GameState> GameStateChanged;
    /// True from the end of a run until the next start-up: tells a replay from a first entry.
    static inline bool isRestart = false;

    // Tuning, authored with the scene.
    hop::GameState gameState = hop::GameState::GameOver;
    int reviveWaitTime = 3;
    float groundLargeScale = 4;
    float objectFadingTime = 1;
    engine::SceneObject* firstGround = nullptr;
    int pathSpace = 5;
    int groundNumber = 10;
    float currentZPos = 0;
    engine::Template groundPrefab;
    std::vector<MovingPlatformConfig> movingPlatformConfig;
    engine::Template coinPrefab;
    engine::Template obstaclePrefab;

    // Pools.
    Pool<PathController> listPathControl;
    Pool<CoinController> listCoinControl;
    Pool<engine::SceneObject> listObstacle;

    hop::GameState GameState() const { return gameState; }
    float GroundBottomPosition() const { return groundBottomPosition_; }
    float GroundLargeScale() const { return groundLargeScale_; }
    float ObjectFadingTime() const { return objectFadingTime_; }
    int ReviveWaitTime() const { return reviveWaitTime_; }
    bool IsRevived() const { return isRevived_; }

    /// The start-up of a run: song, score reset, Prepare, seeded track.
    void ChangeMyOwnGameState();
    /// A free tile from the pool, inactive.
    PathController* GetPathControl();
    CoinController* GetCoinControl();
    engine::SceneObject* GetObstacle();
    /// Adds one tile at the far end of the track, chosen by the difficulty band of the score.
    void CreatePath();

    void PlayGame();
    void Revive();
    void ChangeReviveBool();
    void GameOver();
    /// Loads `sceneName` after `delay` seconds; nothing cancels it.
    void LoadScene(std::string sceneName, float delay);

    void Inspect(engine::FieldWriter& w) const override;
    bool Call(std::string_view method, const engine::CallArgs& args) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetGameState(hop::GameState state);
    void playSong();
    engine::Routine LoadingScene(std::string sceneName, float delay);
    /// The first band, in order, holding `score`; null when none does.
    const MovingPlatformConfig* BandFor(int score) const;
    void PlaceOnSpot(engine::SceneObject& item, engine::Transform& spot, PathController& tile);

    float groundBottomPosition_ = 0;
    float groundLargeScale_ = 4;
    float objectFadingTime_ = 1;
    int reviveWaitTime_ = 3;
    bool isRevived_ = false;
};

}  // namespace hop
