/*
 * Schedules the main menu from the first frame of its scene. The timer and the by-name call share
 * LoadMainMenu, so the menu can also be opened without waiting.
 */
#include "screens/loading.h"

#include "engine/core/world.h"

namespace hop {

namespace {
constexpr int kMainMenuScene = 1;
}

void Loading::Start() { Invoke(&Loading::LoadMainMenu, kWaitSeconds); }

void Loading::LoadMainMenu() { GetWorld().LoadScene(kMainMenuScene); }

bool Loading::Call(std::string_view method, const engine::CallArgs& args) {
    static constexpr engine::NamedOperation<Loading> kOperations[] = {{"LoadMainMenu", &Loading::LoadMainMenu}};
    return engine::CallByName(*this, kOperations, method, args);
}

}  // namespace hop
