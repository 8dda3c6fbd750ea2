#pragma once
#include <string>

#include "engine/core/component.h"

namespace MarquilGames {

/// Takes the screenshot of a death and remembers where it lies, for the game-over screen and
/// the share sheet. Lives across scene loads; a later copy removes itself.
class ShareManager final : public engine::Component {
    HOP_COMPONENT(ShareManager)
public:
    static inline ShareManager* Instance = nullptr;

    /// File name of the screenshot inside the app's data folder.
    std::string screenshotName = "screenshot.png";

    /// Full path of the last screenshot; empty until the first one.
    const std::string& ScreenshotPath() const { return screenshotPath_; }

    /// Captures this frame, once drawn, into screenshotName, replacing the previous picture.
    void CreateScreenshot();

    void Inspect(engine::FieldWriter& w) const override;
    bool Call(std::string_view method, const engine::CallArgs& args) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string screenshotPath_;
};

}  // namespace MarquilGames
