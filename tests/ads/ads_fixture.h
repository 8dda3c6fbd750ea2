#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_initialize.h"
#include "ads/ads_manager.h"
#include "content/ads_setup.h"
#include "engine/core/world.h"
#include "engine/platform/house/house_ads.h"
#include "engine/storage/stored_settings.h"
#include "tests/support/log_entries.h"

namespace hop::testing {

/// A fresh app start holding the ads as authored, at a fixed frame time; stored settings in memory.
class AdsWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr const char* kCoins = "MARQUIL_COINS";

    explicit AdsWorld(bool withAds = true) {
        MarquilGames::adInitialize::initializeOnce = true;
        if (withAds) AddAds();
    }
    AdsWorld(const AdsWorld&) = delete;
    AdsWorld& operator=(const AdsWorld&) = delete;

    /// The ads objects of the app's first scene, before its first frame.
    void AddAds() { content::AddAdsManager(world); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }
    /// Past the house network's one-second loads.
    void Settle() { StepSeconds(1.1); }

    MarquilGames::AdsManager& Ads() { return *MarquilGames::AdsManager::_instance; }
    engine::HouseAdNetwork& Net() { return *Ads().Object().GetComponent<engine::HouseAds>()->network; }
    engine::StoredSettings& Settings() { return world.Settings(); }
    int Coins() { return Settings().GetInt(kCoins, 0); }

    /// Log entries since the previous call.
    std::vector<engine::LogEntry> Logs() { return world.Log().TakeEntries(); }
    /// Calls recorded by the network that start with `prefix`.
    long CallsStartingWith(std::string_view prefix) {
        const auto& calls = Net().Calls();
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
    /// "network kind" of the card on screen, or "" when none is.
    std::string CardOnScreen() {
        auto card = Net().OnScreen();
        if (!card) return "";
        return std::string(engine::AdNetworkName(card->network)) + " " + std::string(engine::AdKindName(card->kind));
    }

    engine::World world;
};

}  // namespace hop::testing
