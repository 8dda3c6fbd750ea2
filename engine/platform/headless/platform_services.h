#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/disk_files.h"
#include "engine/platform/services.h"

namespace engine {

/// The platform calls seen so far, in the order they came.
struct PlatformCalls {
    std::vector<std::string> opened;
    std::vector<ShareRequest> shared;
    std::vector<ShareIntent> intents;
    std::vector<std::string> analytics;
};

/// The headless platform's services: every call is recorded for tools and tests, nothing
/// leaves the process. Analytics events are also appended, one JSON line each, to
/// "analytics.jsonl" in the world's data folder.
class HeadlessPlatformServices final : public PlatformServices,
                                       UrlOpener,
                                       NativeSharePlugin,
                                       TextSharePlugin,
                                       ShareIntentLauncher,
                                       Analytics,
                                       DisplayMetricsSource {
    HOP_TYPE_ID(HeadlessPlatformServices, PlatformServices)
    explicit HeadlessPlatformServices(World& world);

    UrlOpener& Urls() override { return *this; }
    NativeSharePlugin& NativeShare() override { return *this; }
    TextSharePlugin& TextShare() override { return *this; }
    ShareIntentLauncher& Intents() override { return *this; }
    Analytics& GetAnalytics() override { return *this; }
    DisplayMetricsSource& Display() override { return *this; }
    WallClock& Clock() override { return clock_ ? *clock_ : systemClock_; }
    FileStore& Files() override { return files_; }

    /// Replaces the system clock (tests); null restores it. `clock` must outlive its use.
    void SetClock(WallClock* clock) { clock_ = clock; }

    /// Calls since the previous Take.
    PlatformCalls TakeCalls();
    const PlatformCalls& Pending() const { return pending_; }

    void OpenURL(std::string_view url) override;
    void Share(const ShareRequest& request) override;
    void ShareText(std::string_view title, std::string_view address) override;
    void StartActivity(const ShareIntent& intent) override;
    void CustomEvent(std::string_view name) override;
    DisplayMetrics Metrics() const override;

private:
    World& world_;
    SystemWallClock systemClock_;
    WallClock* clock_ = nullptr;
    PlatformCalls pending_;
    DiskFileStore files_;
};

/// The world's headless platform: attached now unless the world has one already.
HeadlessPlatformServices& AttachHeadlessPlatformServices(World& world);

}  // namespace engine
