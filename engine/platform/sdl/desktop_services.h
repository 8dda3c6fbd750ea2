#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/disk_files.h"
#include "engine/platform/services.h"

struct SDL_Window;

namespace engine {

class World;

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

/// The desktop's phone services: links open in the system's browser, shares go to the
/// clipboard, analytics events are appended to the data folder's log, the display's size and
/// density come from SDL.
class DesktopPlatformServices final : public PlatformServices,
                                      ShareIntentLauncher,
                                      Analytics,
                                      DisplayMetricsSource {
    HOP_TYPE_ID(DesktopPlatformServices, PlatformServices)
    DesktopPlatformServices(World& world, SDL_Window* window);

    UrlOpener& Urls() override { return urls_; }
    NativeSharePlugin& NativeShare() override { return share_; }
    TextSharePlugin& TextShare() override { return share_; }
    ShareIntentLauncher& Intents() override { return *this; }
    Analytics& GetAnalytics() override { return *this; }
    DisplayMetricsSource& Display() override { return *this; }
    WallClock& Clock() override { return clock_; }
    FileStore& Files() override { return files_; }

    /// The desktop has no share intents: the text goes to the clipboard like a share.
    void StartActivity(const ShareIntent& intent) override;
    void CustomEvent(std::string_view name) override;
    DisplayMetrics Metrics() const override;

private:
    World& world_;
    SDL_Window* window_;
    SystemUrlOpener urls_;
    ClipboardShare share_;
    SystemWallClock clock_;
    // The death's picture is encoded and written beside the game, never in its frame.
    DiskFileStore files_{DiskFileStore::Writes::InBackground};
};

}  // namespace engine
