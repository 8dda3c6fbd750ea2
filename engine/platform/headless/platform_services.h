#pragma once
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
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
public:
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";

    explicit HeadlessPlatformServices(World& world);

    UrlOpener& Urls() override { return *this; }
    NativeSharePlugin& NativeShare() override { return *this; }
    TextSharePlugin& TextShare() override { return *this; }
    ShareIntentLauncher& Intents() override { return *this; }
    Analytics& GetAnalytics() override { return *this; }
    DisplayMetricsSource& Display() override { return *this; }
    WallClock& Clock() override { return clock_ ? *clock_ : systemClock_; }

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
};

/// The world's headless platform: attached now unless the world has one already.
HeadlessPlatformServices& AttachHeadlessPlatformServices(World& world);

/// The desktop's URL opener: starts the system opener ("xdg-open") with the link as its one
/// argument, never through a shell. Only http, https and mailto links are passed on.
class SystemUrlOpener final : public UrlOpener {
public:
    explicit SystemUrlOpener(LogSink log, std::string program = "xdg-open");
    ~SystemUrlOpener() override;
    SystemUrlOpener(const SystemUrlOpener&) = delete;
    SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;

    void OpenURL(std::string_view url) override;
    /// Whether a link may be handed to the opener: a known scheme, no control bytes.
    static bool Openable(std::string_view url);
    /// Waits until every opener started so far has exited (shutdown, tests).
    void WaitForChildren();

private:
    void Reap();

    LogSink log_;
    std::string program_;
    std::vector<pid_t> children_;
};

/// The desktop's share sheet: the text goes to the clipboard through "xclip" (argument
/// vector, text on its stdin); without it the text is written to the log so the player can
/// copy it. Files are named in the log line.
class ClipboardShare final : public NativeSharePlugin, public TextSharePlugin {
public:
    explicit ClipboardShare(LogSink log, std::string program = "xclip");
    void Share(const ShareRequest& request) override;
    void ShareText(std::string_view title, std::string_view address) override;

private:
    bool CopyToClipboard(std::string_view text);

    LogSink log_;
    std::string program_;
};

}  // namespace engine
