#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_id.h"

namespace engine {

class AdMobAds;
class ChartboostAds;
class World;
struct Texture;

/// A span of wall-clock time in 100-nanosecond ticks, the unit stored moments use.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

/// Ticks from 0001-01-01 00:00:00 to the Unix epoch.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
/// The last tick of 9999-12-31, the latest moment the stored form can hold.
inline constexpr std::int64_t kMaxMomentTicks = 3'155'378'975'999'999'999;

/// The device's calendar clock: now in UTC, and the local zone's offset at a moment.
class WallClock {
public:
    virtual ~WallClock() = default;
    /// Now, in UTC, as ticks since 0001-01-01 00:00:00.
    virtual std::int64_t UtcNowTicks() const = 0;
    /// Local time minus UTC at the UTC moment `utcTicks`, in ticks.
    virtual std::int64_t LocalOffsetTicks(std::int64_t utcTicks) const = 0;
};

/// The zone offset the C library gives for a UTC moment (TZ, tzset): what every clock uses.
std::int64_t SystemLocalOffsetTicks(std::int64_t utcTicks);

/// The real clock.
class SystemWallClock final : public WallClock {
public:
    std::int64_t UtcNowTicks() const override;
    std::int64_t LocalOffsetTicks(std::int64_t utcTicks) const override { return SystemLocalOffsetTicks(utcTicks); }
};

/// A clock that stands still until moved; the zone still comes from the C library, so a
/// test that changes TZ sees the change.
class FixedWallClock final : public WallClock {
public:
    explicit FixedWallClock(std::int64_t utcTicks) : now_(utcTicks) {}
    std::int64_t UtcNowTicks() const override { return now_; }
    std::int64_t LocalOffsetTicks(std::int64_t utcTicks) const override { return SystemLocalOffsetTicks(utcTicks); }
    void Set(std::int64_t utcTicks) { now_ = utcTicks; }
    void Advance(TimeSpan span) { now_ += span.count(); }

private:
    std::int64_t now_;
};

/// Opens a link in the browser or the app that handles it.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void OpenURL(std::string_view url) = 0;
};

/// What the share sheet is handed: files with their MIME types (same order), subject, text.
struct ShareRequest {
    std::string subject;
    std::string text;
    std::vector<std::string> files;
    std::vector<std::string> mimes;
};

/// The native-share plugin behind the phone's share sheet.
class NativeSharePlugin {
public:
    virtual ~NativeSharePlugin() = default;
    virtual void Share(const ShareRequest& request) = 0;
};

/// The text-share plugin: it receives the title and the address as one text, a line break between.
class TextSharePlugin {
public:
    virtual ~TextSharePlugin() = default;
    virtual void ShareText(std::string_view title, std::string_view address) = 0;
};

/// The platform's share intent, e.g. action "android.intent.action.SEND", type "text/plain".
struct ShareIntent {
    std::string action;
    std::string type;
    std::string extraText;
};

class ShareIntentLauncher {
public:
    virtual ~ShareIntentLauncher() = default;
    /// Starts the intent from the current activity; no chooser.
    virtual void StartActivity(const ShareIntent& intent) = 0;
};

/// Records custom events by name.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void CustomEvent(std::string_view name) = 0;
};

/// The default display's size in pixels and its density per axis.
struct DisplayMetrics {
    int widthPixels = 0;
    int heightPixels = 0;
    float xdpi = 0;
    float ydpi = 0;
};

class DisplayMetricsSource {
public:
    virtual ~DisplayMetricsSource() = default;
    virtual DisplayMetrics Metrics() const = 0;
};

/// The app's own files, the death's picture among them: the data folder on a desktop, the
/// page's memory in a browser (where nothing outlives the page anyway).
class FileStore {
public:
    virtual ~FileStore() = default;
    /// Whether `path` is a file, counting a picture still on its way there.
    virtual bool IsFile(const std::string& path) = 0;
    /// Keeps the picture as the PNG file `path`, replacing any earlier one. False, with one log
    /// line, when it cannot; the earlier file is then left as it was. A store may write in the
    /// background, and then logs a failure at a later ReportFinished. The picture is shared,
    /// not copied: a screen's is megabytes.
    virtual bool WritePicture(const std::string& path, std::shared_ptr<const Texture> picture, LogSink log) = 0;
    /// Logs what went wrong with pictures written in the background since the last call; the
    /// platform calls it every frame, on the thread that owns the log.
    virtual void ReportFinished() {}
    /// Returns once every picture taken in is written (or has failed); a store that writes in
    /// the call has nothing to wait for.
    virtual void Finish() {}
};

/// Every phone service the game asks for, as one platform provides them.
class PlatformServices {
    HOP_TYPE_ID_ROOT(PlatformServices)
    virtual ~PlatformServices() = default;
    virtual UrlOpener& Urls() = 0;
    virtual NativeSharePlugin& NativeShare() = 0;
    virtual TextSharePlugin& TextShare() = 0;
    virtual ShareIntentLauncher& Intents() = 0;
    virtual Analytics& GetAnalytics() = 0;
    virtual DisplayMetricsSource& Display() = 0;
    virtual WallClock& Clock() = 0;
    virtual FileStore& Files() = 0;
};

/// What the platform's services write to the debug log.
namespace platform_log {
inline constexpr LogCode kNoUrlOpener{"platform.url.noOpener", Severity::Warning};
inline constexpr LogCode kUrlRefused{"platform.url.refused", Severity::Warning};
inline constexpr LogCode kUrlOpenerFailed{"platform.url.openerFailed", Severity::Error};
inline constexpr LogCode kAnalyticsNotKept{"platform.analytics.notKept", Severity::Warning};
inline constexpr LogCode kShareCopied{"platform.share.copied", Severity::Info};
inline constexpr LogCode kShareNoClipboard{"platform.share.noClipboard", Severity::Warning};
inline constexpr LogCode kCaptureSkipped{"platform.capture.skipped", Severity::Warning};
inline constexpr LogCode kCaptureMissing{"platform.capture.missing", Severity::Warning};
inline constexpr LogCode kDataFolder{"platform.dataFolder", Severity::Info};
inline constexpr LogCode kDataFolderFailed{"platform.dataFolder.failed", Severity::Error};
inline constexpr LogCode kCloseAgain{"platform.close.again", Severity::Info};
inline constexpr LogCode kNoVSync{"platform.vsync.refused", Severity::Info};
/// What the player was told on screen about their progress (a file set aside, saves failing).
inline constexpr LogCode kProgressNotice{"platform.progress.notice", Severity::Warning};
inline constexpr LogCode kNoSound{"platform.sound.missing", Severity::Warning};
inline constexpr LogCode kStorageRefused{"platform.storage.refused", Severity::Warning};
}  // namespace platform_log

/// The ad SDKs a platform brings. Empty where it has none: the house network (a full-screen
/// card of our own) stands in for both.
struct AdNetworks {
    std::shared_ptr<AdMobAds> admob;
    std::shared_ptr<ChartboostAds> chartboost;
    explicit operator bool() const { return admob && chartboost; }
};

/// Gives the world its platform services, replacing any earlier ones. They live on a
/// persistent object named "Platform" and go with it, at the latest when the world goes.
PlatformServices& AttachPlatformServices(World& world, std::unique_ptr<PlatformServices> services);
/// The world's platform services, or null when none were attached.
PlatformServices* FindPlatformServices(const World& world);
/// The platform's ad SDKs for the world, kept with its services.
void AttachAdNetworks(World& world, AdNetworks ads);
/// The world's ad SDKs, or null when its platform brought none.
const AdNetworks* FindAdNetworks(const World& world);

/// The world's clock, or the system clock when the world has no platform services.
WallClock& ClockOf(const World& world);
/// Opens `url` through the world's platform; logs and does nothing without one.
void OpenURL(World& world, std::string_view url);

/// Where analytics events go on this machine: one JSON line each in the data folder.
inline constexpr const char* kAnalyticsFile = "analytics.jsonl";
/// Appends one event to the data folder's analytics file; logs when it cannot.
void AppendAnalyticsEvent(World& world, const WallClock& clock, std::string_view name);

}  // namespace engine
