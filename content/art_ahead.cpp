#include "content/art_ahead.h"

#include <chrono>

#include "content/art/art_assets.h"
#include "content/art/painting_ahead.h"
#include "content/art/sprite_atlas.h"
#include "engine/core/world.h"
#include "engine/render/render_registry.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/sprite.h"
#include "screens/main_menu.h"
#include "themes/bg_changer.h"

namespace hop::content {

std::vector<std::string> ArtAhead::Wanted(int song) {
    std::vector<std::string> paths = {std::string(art::kUiAtlas), std::string(art::kDiscAtlas), "Tiles/Top"};
    for (std::string_view mesh : art::GameMeshNames()) paths.push_back(art::MeshPath(mesh));
    // The first layer shows as the run starts; the others fade in later.
    for (int layer = 0; layer < 3; ++layer) paths.push_back(BgChanger::BackgroundPath(song, layer));
    return paths;
}

bool ArtAhead::PaintSlice(engine::World& world) {
    const int song = world.Settings().GetInt(mainMenu::kLastSelectedSongKey, mainMenu::kFirstSong);
    if (song != song_) {
        // Another song chosen: its backgrounds now; what is painted already stays painted.
        song_ = song;
        wanted_ = Wanted(song);
        next_ = 0;
    }
    engine::Resources& res = world.Assets();
    for (; next_ < wanted_.size(); ++next_) {
        const std::string& path = wanted_[next_];
        if (!res.Has(path)) continue;
        const std::string ahead = art::AheadPath(path);
        auto* painting = res.Has(ahead) ? res.Load<art::PaintingAhead>(ahead) : nullptr;
        if (painting && painting->PaintSlice()) return true;
        // Painted (or not painted in slices): making it now is quick, or one slice.
        const bool made = res.IsLoaded(path);
        engine::Asset* asset = res.LoadAsset(path);
        auto* sprite = engine::As<engine::Sprite>(asset);
        if (sprite && sprite->Pending()) {
            sprite->Render();
        } else if (made) {
            continue;
        }
        // Painted: its pixels go to the GPU ahead as well, so the frame that first draws it
        // sends nothing (the disc atlas alone is 13 MB).
        if (sprite) {
            world.Renderables().SendAhead(sprite->texture);
        } else if (auto* atlas = engine::As<art::SpriteAtlas>(asset)) {
            world.Renderables().SendAhead(atlas->texture);
        }
        ++next_;
        return true;
    }
    return false;
}

bool ArtAhead::Paint(engine::World& world, double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(budgetSeconds));
    while (PaintSlice(world)) {
        if (Clock::now() >= end) return true;
    }
    return false;
}

}  // namespace hop::content
