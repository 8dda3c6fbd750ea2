#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "run/game_manager.h"
#include "run/score_manager.h"

namespace hop::testing {

/// A world with the game's content; the game scene is loaded on request so a test can
/// change authored values before the first frame runs the start-up.
class GameSceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        GameManager::isRestart = false;
        world.Audio().SetRecording(true);
        content::Install(world);
    }

    void Load() { ASSERT_TRUE(world.LoadSceneNow(content::kGameScene)); }
    /// Loads the game scene and runs its first frame (the run's start-up).
    void LoadAndStart() {
        Load();
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }

    GameManager& Gm() { return *GameManager::Instance; }
    MarquilGames::ScoreManager& Scores() { return *MarquilGames::ScoreManager::Instance; }

    /// Active tiles in pool order.
    std::vector<PathController*> ActiveTiles() {
        std::vector<PathController*> tiles;
        for (PathController* t : Gm().listPathControl.items) {
            if (t->Object().ActiveInHierarchy()) tiles.push_back(t);
        }
        return tiles;
    }

    /// The tile placed last (the one with the greatest z).
    PathController* LastTile() {
        PathController* last = nullptr;
        for (PathController* t : ActiveTiles()) {
            if (!last || t->GetTransform().Position().z > last->GetTransform().Position().z) last = t;
        }
        return last;
    }

    engine::World world;
};

/// Records every announced run state while alive.
struct StateRecorder {
    StateRecorder() { GameManager::GameStateChanged.Add<&StateRecorder::OnState>(this); }
    ~StateRecorder() { GameManager::GameStateChanged.Remove<&StateRecorder::OnState>(this); }
    StateRecorder(const StateRecorder&) = delete;
    StateRecorder& operator=(const StateRecorder&) = delete;
    void OnState(GameState s) { states.push_back(s); }
    std::vector<GameState> states;
};

}  // namespace hop::testing
