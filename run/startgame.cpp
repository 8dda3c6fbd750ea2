/*
 * Sets a target of 60 frames a second before the GameManager, if present, changes state.
 */
#include "run/startgame.h"

#include "engine/core/world.h"
#include "run/game_manager.h"

namespace hop {

void Startgame::Start() {
    engine::AppSettings& app = GetWorld().App();
    app.vSyncCount = 0;
    app.targetFrameRate = 60;
    if (GameManager::Instance) GameManager::Instance->ChangeMyOwnGameState();
}

}  // namespace hop
