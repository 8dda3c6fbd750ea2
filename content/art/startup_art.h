#pragma once
#include <future>
#include <memory>

#include "content/art/sprite_atlas.h"
#include "engine/render/font.h"
#include "engine/storage/resources.h"

namespace hop::content::art {

/// The art the start-up scene's first frame draws (its disc, and the two fonts it writes
/// with), painted on a worker thread while the window opens, so that the first frame finds
/// them ready instead of painting them itself.
class StartupArt {
public:
    /// Starts painting; nothing it touches is shared.
    static StartupArt Begin();
    /// Puts what was painted in the registry in place of painting it there, waiting for the
    /// worker if it is still at it; call after RegisterArt. A font that could not be baked is
    /// left to the registry, which says why when it is loaded.
    void Install(engine::Resources& res);

private:
    struct Painted {
        std::unique_ptr<SpriteAtlas> splash;
        std::unique_ptr<engine::Font> regular, bold;
    };
    std::future<Painted> painted_;
};

}  // namespace hop::content::art
