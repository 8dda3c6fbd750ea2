#include "engine/platform/services.h"

#include <chrono>
#include <ctime>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/component.h"
#include "engine/core/file_io.h"
#include "engine/core/json_text.h"
#include "engine/core/world.h"

namespace engine {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;

// The world's services live on a persistent object so they go with the world; the list only
// makes the lookup cheap (the daily reward reads the clock every frame), and holds one entry
// a live world: a process has one or two. World.h stays as it is: the host adds itself on
// creation and removes itself when it goes.
class PlatformHost;
struct HostEntry {
    const World* world;
    PlatformHost* host;
};
std::vector<HostEntry>& Hosts() {
    static std::vector<HostEntry> hosts;
    return hosts;
}
HostEntry* FindHost(const World* world) {
    for (HostEntry& e : Hosts()) {
        if (e.world == world) return &e;
    }
    return nullptr;
}

class PlatformHost final : public Component {
    HOP_COMPONENT(PlatformHost)
public:
    explicit PlatformHost(const World& world) : world_(&world) {
        if (HostEntry* e = FindHost(world_)) {
            e->host = this;
        } else {
            Hosts().push_back({world_, this});
        }
    }
    ~PlatformHost() override { Forget(); }

    std::unique_ptr<PlatformServices> services;
    AdNetworks ads;

protected:
    void OnDestroy() override { Forget(); }

private:
    void Forget() {
        std::erase_if(Hosts(), [this](const HostEntry& e) { return e.world == world_ && e.host == this; });
    }
    const World* world_;
};

PlatformHost& HostOf(World& world) {
    if (HostEntry* e = FindHost(&world)) return *e->host;
    SceneObject* object = world.CreateObject("Platform");
    world.DontDestroyOnLoad(object);
    return *object->AddComponent<PlatformHost>(world);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// --- clocks ----------------------------------------------------------------------------------

#ifdef __EMSCRIPTEN__
// The page asks the browser's own calendar: the C library's zone code and the JavaScript behind
// it would weigh more in the download, for the same answer. Minutes east of UTC at the moment;
// 0 outside the dates JavaScript can hold.
EM_JS(double, hop_zone_minutes, (double unixMs), { return -new Date(unixMs).getTimezoneOffset() || 0; });

std::int64_t SystemLocalOffsetTicks(std::int64_t utcTicks) {
    constexpr std::int64_t kTicksPerMs = kTicksPerSecond / 1000;
    const double minutes = hop_zone_minutes(static_cast<double>(FloorDiv(utcTicks - kUnixEpochTicks, kTicksPerMs)));
    return static_cast<std::int64_t>(minutes) * 60 * kTicksPerSecond;
}
#else
std::int64_t SystemLocalOffsetTicks(std::int64_t utcTicks) {
    const std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcTicks - kUnixEpochTicks, kTicksPerSecond));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;  // outside the C library's range: call it UTC
    return static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
}
#endif

std::int64_t SystemWallClock::UtcNowTicks() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<TimeSpan>(sinceEpoch).count();
}

// --- the world's services --------------------------------------------------------------------

PlatformServices& AttachPlatformServices(World& world, std::unique_ptr<PlatformServices> services) {
    PlatformServices& attached = *services;
    HostOf(world).services = std::move(services);
    return attached;
}

PlatformServices* FindPlatformServices(const World& world) {
    const HostEntry* e = FindHost(&world);
    return e ? e->host->services.get() : nullptr;
}

void AttachAdNetworks(World& world, AdNetworks ads) { HostOf(world).ads = std::move(ads); }

const AdNetworks* FindAdNetworks(const World& world) {
    const HostEntry* e = FindHost(&world);
    return e && e->host->ads ? &e->host->ads : nullptr;
}

WallClock& ClockOf(const World& world) {
    static SystemWallClock system;
    PlatformServices* services = FindPlatformServices(world);
    return services ? services->Clock() : system;
}

void OpenURL(World& world, std::string_view url) {
    PlatformServices* services = FindPlatformServices(world);
    if (!services) {
        world.Log().Write(platform_log::kNoUrlOpener, "Platform: no URL opener; not opened: " + std::string(url));
        return;
    }
    services->Urls().OpenURL(url);
}

void AppendAnalyticsEvent(World& world, const WallClock& clock, std::string_view name) {
    const std::filesystem::path file = world.DataFolder() / kAnalyticsFile;
    const std::string line = "{\"event\":\"" + JsonEscape(name) + "\",\"utcTicks\":" +
                             std::to_string(clock.UtcNowTicks()) + ",\"frame\":" +
                             std::to_string(world.Time().frameCount) + "}\n";
    if (!AppendToFile(file, line)) world.Log().Write(platform_log::kAnalyticsNotKept, "Analytics: could not append to " + file.string() + "; the event is only kept in memory");
}

}  // namespace engine
