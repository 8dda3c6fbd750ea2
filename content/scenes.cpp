#include "content/scenes.h"

#include <memory>
#include <string>

#include "content/character_scene.h"
#include "content/game_scene.h"
#include "content/song_catalogue.h"
#include "content/sounds.h"
#include "content/synth/clips.h"
#include "content/themes_content.h"
#include "engine/audio/audio_clip.h"
#include "engine/storage/resources.h"

namespace hop::content {

void Install(engine::World& world) {
    // The start-up scene, the menu and the character scene are built by later work; until
    // then they load as empty scenes so the table and its indices already hold.
    world.AddScene({kStartupScene, "Startup", nullptr});
    world.AddScene({kMenuScene, "MainMenu", nullptr});
    world.AddScene({kGameScene, "Game", BuildGameScene});
    world.AddScene({kCharacterScene, "Character", BuildCharacterScene});

    engine::Resources& res = world.Assets();
    RegisterSoundClips(res);
    RegisterThemes(res);
    for (int i = 0; i < kSongCount; ++i) {
        std::string path = "Songs/" + std::to_string(i);
        // Synthesised when first heard; the clip knows its length before that.
        res.Register(path, [i] { return synth::MakeSongClip(i); });
    }
}

}  // namespace hop::content
