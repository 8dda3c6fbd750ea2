#include "content/scenes.h"

#include <memory>
#include <string>

#include "ads/ad_initialize.h"
#include "content/art/art_assets.h"
#include "content/character_scene.h"
#include "content/game_scene.h"
#include "content/menu_scene.h"
#include "content/song_catalogue.h"
#include "content/sounds.h"
#include "content/startup_scene.h"
#include "content/synth/clips.h"
#include "content/themes_content.h"
#include "engine/audio/audio_clip.h"
#include "engine/storage/resources.h"

namespace hop::content {

void Install(engine::World& world) {
    // A world with the game's content is an app start of its own: its ads are set up anew,
    // even where an earlier world of this process (a test before) set up its own.
    MarquilGames::adInitialize::initializeOnce = true;
    // The build order is the scene table's: 0 start-up, 1 menu, 2 game, 3 the character scene.
    world.AddScene({kStartupScene, "Startup", BuildStartupScene});
    world.AddScene({kMenuScene, "MainMenu", BuildMenuScene});
    world.AddScene({kGameScene, "Game", BuildGameScene});
    world.AddScene({kCharacterScene, "Character", BuildCharacterScene});

    engine::Resources& res = world.Assets();
    RegisterSoundClips(res);
    art::RegisterArt(res, world.Log().Sink());
    RegisterThemes(res);
    for (int i = 0; i < kSongCount; ++i) {
        std::string path = "Songs/" + std::to_string(i);
        // Synthesised when first heard; the clip knows its length before that.
        res.Register(path, [i] { return synth::MakeSongClip(i); });
    }
}

}  // namespace hop::content
