#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "engine/platform/memory_files.h"
#include "engine/platform/services.h"

namespace engine {

/// The phone's services in its browser: links open in a new tab (noopener), sharing goes
/// to the phone's share sheet (Web Share, with the screenshot as a PNG where the browser
/// takes files, else the text and link, else the clipboard with a "Copied" note), analytics
/// events go to the console and a short ring in storage, the display's metrics come from
/// the page.
class WebPlatformServices final : public PlatformServices,
                                  UrlOpener,
                                  NativeSharePlugin,
                                  TextSharePlugin,
                                  ShareIntentLauncher,
                                  Analytics,
                                  DisplayMetricsSource {
    HOP_TYPE_ID(WebPlatformServices, PlatformServices)

    /// Reads back the pixels of a picture kept on the GPU.
    using PixelReader = std::function<std::shared_ptr<const Texture>(const Texture&)>;
    explicit WebPlatformServices(PixelReader readPixels) : readPixels_(std::move(readPixels)) {}

    UrlOpener& Urls() override { return *this; }
    NativeSharePlugin& NativeShare() override { return *this; }
    TextSharePlugin& TextShare() override { return *this; }
    ShareIntentLauncher& Intents() override { return *this; }
    Analytics& GetAnalytics() override { return *this; }
    DisplayMetricsSource& Display() override { return *this; }
    WallClock& Clock() override { return clock_; }
    /// The page keeps its pictures in memory: nothing of them outlives it anyway.
    FileStore& Files() override { return files_; }

    void OpenURL(std::string_view url) override;
    void Share(const ShareRequest& request) override;
    void ShareText(std::string_view title, std::string_view address) override;
    void StartActivity(const ShareIntent& intent) override;
    void CustomEvent(std::string_view name) override;
    DisplayMetrics Metrics() const override;

private:
    SystemWallClock clock_;
    MemoryFileStore files_;
    PixelReader readPixels_;
};

}  // namespace engine
