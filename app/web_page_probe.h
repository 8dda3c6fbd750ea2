#pragma once
#include <string>
#include <string_view>

namespace engine {
class World;
class WebPlatform;
}  // namespace engine

namespace hop::app {

/// What the page may read of the game, for the browser tests that play it from outside as
/// a person would: they only look through this, and every move they make is a touch.
/// Positions are the page's CSS pixels.
class WebPageProbe {
public:
    WebPageProbe(engine::World& world, const engine::WebPlatform& platform) : world_(world), platform_(platform) {}
    /// {"state":{...as hop sim's state},"ball":[x,y]|null,"nextTile":[x,y]|null,
    ///  "screenshot":[w,h]|null}: the ball, the tile it comes down on next, and the picture
    /// the game-over screen shows.
    std::string State() const;
    /// {"x","y","width","height","active"} of the object at `path`, or null.
    std::string Where(std::string_view path) const;

private:
    engine::World& world_;
    const engine::WebPlatform& platform_;
};

}  // namespace hop::app
