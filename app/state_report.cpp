/*
 * Builds one flat JSON object from the world and from the game's singletons, reading them in a
 * single pass and changing nothing. A singleton may be missing, so its pointer is tested before
 * use and its keys are written as null instead of being left out. A reader can therefore count on
 * the same top-level keys in every report.
 */
#include "app/state_report.h"

#include "app/json_writer.h"
#include "engine/core/world.h"
#include "engine/platform/house/house_ads.h"
#include "engine/ui/toast.h"
#include "engine/storage/stored_settings.h"
#include "run/game_manager.h"
#include "run/player_controller.h"
#include "run/score_manager.h"
#include "services/coin_manager.h"

namespace hop::app {

std::string StateReport(engine::World& world, const char* botLevel) {
    JsonWriter json;
    json.BeginObject();
    if (const engine::SceneEntry* scene = world.ActiveScene()) {
        json.BeginObject("scene").Int("index", scene->buildIndex).String("name", scene->name).EndObject();
    } else {
        json.Null("scene");
    }
    json.Int("frame", world.Time().frameCount).Number("time", world.Time().time);
    GameManager* gm = GameManager::Instance;
    auto* scores = MarquilGames::ScoreManager::Instance;
    if (gm) {
        json.String("gameState", ToString(gm->GameState()));
    } else {
        json.Null("gameState");
    }
    if (PlayerController* ball = PlayerController::Instance) {
        json.String("playerState", ToString(ball->PlayerState()));
    } else {
        json.Null("playerState");
    }
    // The three score keys come from one manager, so they turn null together.
    if (scores) {
        json.Int("score", scores->Score()).Int("bestScore", scores->BestScore());
        json.Bool("hasNewBestScore", scores->HasNewBestScore());
    } else {
        json.Null("score").Null("bestScore").Null("hasNewBestScore");
    }
    // The stored balance is the balance of record; the manager's copy may lag behind it.
    if (MarquilGames::CoinManager::Instance) {
        // The manager's presence only decides between a number and null; with no stored balance
        // the number is 0.
        json.Int("coins", world.Settings().GetInt(MarquilGames::CoinManager::PPK_COINS, 0));
    } else {
        json.Null("coins");
    }
    if (gm) {
        json.Bool("isRevived", gm->IsRevived());
    } else {
        json.Null("isRevived");
    }
    // A static flag, readable even when there is no GameManager and `isRevived` is null.
    json.Bool("isRestart", GameManager::isRestart);
    if (botLevel) {
        json.String("autoplay", botLevel);
    } else {
        json.Null("autoplay");
    }
    json.Bool("quitRequested", world.App().quitRequested);
    // What the platform shows over the game: a full-screen ad, a note.
    if (const auto* ads = world.FindObjectOfType<engine::HouseAds>(); ads && ads->network) {
        // False means a network is there with no card up; null means there is no network to ask.
        json.Bool("adOnScreen", ads->network->CardOnScreen());
    } else {
        json.Null("adOnScreen");
    }
    const auto* toast = world.FindObjectOfType<engine::Toast>(true);
    // A toast that exists but is not showing counts as none, so a message already gone is not
    // reported.
    if (toast && toast->Visible()) {
        json.String("toast", toast->Message());
    } else {
        json.Null("toast");
    }
    return json.EndObject().Text();
}


}  // namespace hop::app
