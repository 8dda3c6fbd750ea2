#include "services/share_manager.h"

#include "engine/core/world.h"

namespace MarquilGames {

void ShareManager::Awake() {
    if (Instance && Instance != this) {
        GetWorld().DestroyImmediate(&Object());
        return;
    }
    Instance = this;
    GetWorld().DontDestroyOnLoad(&Object());
}

void ShareManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ShareManager::CreateScreenshot() {
    if (screenshotName.empty()) {
        // Without a name the capture would aim at the data folder itself.
        Log("ShareManager: screenshotName is empty; no screenshot taken");
        return;
    }
    engine::World& world = GetWorld();
    screenshotPath_ = (world.DataFolder() / screenshotName).string();
    world.RequestScreenCapture(screenshotName);
}

void ShareManager::Inspect(engine::FieldWriter& w) const {
    w.Field("screenshotName", screenshotName);
    w.Field("ScreenshotPath", screenshotPath_);
}

bool ShareManager::Call(std::string_view method, const engine::CallArgs& args) {
    if (method == "CreateScreenshot") {
        args.Expect(0);
        CreateScreenshot();
        return true;
    }
    return false;
}

}  // namespace MarquilGames
