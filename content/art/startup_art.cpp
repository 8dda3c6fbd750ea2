#include "content/art/startup_art.h"

#include <string>

#include "content/art/art_assets.h"
#include "content/art/song_discs.h"

namespace hop::content::art {

namespace {

/// Registers `asset`, made already, under `path`; a null one leaves the path as it was.
template <class T>
void RegisterMade(engine::Resources& res, std::string_view path, std::unique_ptr<T> asset) {
    if (!asset) return;
    auto held = std::make_shared<std::unique_ptr<T>>(std::move(asset));
    res.Register(std::string(path), [held]() -> std::unique_ptr<engine::Asset> { return std::move(*held); });
}

}  // namespace

StartupArt StartupArt::Begin() {
    StartupArt art;
    art.painted_ = std::async(std::launch::async, [] {
        // Failures are not said here: the registry's own makers say them, on the game's thread.
        const engine::LogSink quiet;
        return Painted{MakeSplashDiscAtlas(),
                       BakeGameFont(false, quiet), BakeGameFont(true, quiet)};
    });
    return art;
}

void StartupArt::Install(engine::Resources& res) {
    if (!painted_.valid()) return;
    Painted painted = painted_.get();
    RegisterMade(res, kSplashDiscAtlas, std::move(painted.splash));
    RegisterMade(res, kRegularFont, std::move(painted.regular));
    RegisterMade(res, kBoldFont, std::move(painted.bold));
}

}  // namespace hop::content::art
