#pragma once
#include <string>

#include "engine/core/component.h"

namespace MarquilGames {

/// What adInitialize writes to the debug log.
namespace ads_log {
inline constexpr engine::LogCode kInitNoManager{"ads.init.noManager", engine::Severity::Warning};
}  // namespace ads_log

/// Hands the ad unit ids to the AdsManager once per app start, and offers the ad controls the
/// scenes bind.
class adInitialize final : public engine::Component {
    HOP_COMPONENT(adInitialize)
public:
    /// Cleared by the first one that sets the ads up.
    static inline bool initializeOnce = true;

    // Unit ids, authored with the scene.
    std::string BannerId;
    std::string InterstitialId;
    std::string admobRewardedVideo;

    void hideInterstitial();
    void requestAdmobRewarded();
    void showAdmobBanner();
    void hideAdmobBanner();
    void showAdmobInterstitial();
    void ShowChartInter();
    void ShowChartRewarded();

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
};

}  // namespace MarquilGames
