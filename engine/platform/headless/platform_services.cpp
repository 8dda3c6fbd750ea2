/*
 * Stands in for the phone's services by adding each request to one pending record, which a tool or
 * test reads or takes away. Analytics events go to a log in the data folder as well, stamped by
 * the clock in use. The attach function makes sure a world has one such set of services.
 */
#include "engine/platform/headless/platform_services.h"

#include <utility>

#include "engine/core/world.h"

namespace engine {

// --- headless --------------------------------------------------------------------------------

HeadlessPlatformServices::HeadlessPlatformServices(World& world) : world_(world) {}

// Hands over the record and leaves an empty one, so no call is reported twice.
PlatformCalls HeadlessPlatformServices::TakeCalls() { return std::exchange(pending_, {}); }

void HeadlessPlatformServices::OpenURL(std::string_view url) { pending_.opened.emplace_back(url); }

void HeadlessPlatformServices::Share(const ShareRequest& request) { pending_.shared.push_back(request); }

void HeadlessPlatformServices::ShareText(std::string_view title, std::string_view address) {
    ShareRequest request;
    // Title and address become one text on two lines, recorded in the same list as the full share
    // requests.
    request.text = std::string(title) + "\n" + std::string(address);
    pending_.shared.push_back(std::move(request));
}

void HeadlessPlatformServices::StartActivity(const ShareIntent& intent) { pending_.intents.push_back(intent); }

void HeadlessPlatformServices::CustomEvent(std::string_view name) {
    pending_.analytics.emplace_back(name);
    AppendAnalyticsEvent(world_, Clock(), name);
}

DisplayMetrics HeadlessPlatformServices::Metrics() const {
    const ScreenSize& s = world_.Screen();
    // The screen has a single dpi value, which serves for both axes.
    return {s.width, s.height, s.dpi, s.dpi};
}

HeadlessPlatformServices& AttachHeadlessPlatformServices(World& world) {
    // Asking twice gives the same services: a second set would drop the calls recorded so far.
    if (auto* existing = As<HeadlessPlatformServices>(FindPlatformServices(world))) return *existing;
    auto services = std::make_unique<HeadlessPlatformServices>(world);
    // Taken before the pointer is moved away, since the pointer is null afterwards.
    HeadlessPlatformServices& headless = *services;
    AttachPlatformServices(world, std::move(services));
    return headless;
}

}  // namespace engine
