#pragma once

namespace engine {
class World;
}

namespace hop::content {

/// Creates at the scene root "AdsManager" (with its house-ad network wired in as both ad
/// networks) and "adInitialize" with our ad unit ids. The first manager lives on across
/// loads and a later copy removes itself; the ads are set up once per app start.
void AddAdsManager(engine::World& world);

}  // namespace hop::content
