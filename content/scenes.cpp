#include "content/scenes.h"

#include <memory>
#include <string>

#include "content/game_scene.h"
#include "content/song_catalogue.h"
#include "content/sounds.h"
#include "engine/audio/audio_clip.h"
#include "engine/storage/resources.h"

namespace hop::content {

void Install(engine::World& world) {
    // The start-up scene, the menu and the character scene are built by later work; until
    // then they load as empty scenes so the table and its indices already hold.
    world.AddScene({kStartupScene, "Startup", nullptr});
    world.AddScene({kMenuScene, "MainMenu", nullptr});
    world.AddScene({kGameScene, "Game", BuildGameScene});
    world.AddScene({kCharacterScene, "Character", nullptr});

    engine::Resources& res = world.Assets();
    RegisterSoundClips(res);
    for (int i = 0; i < kSongCount; ++i) {
        std::string path = "Songs/" + std::to_string(i);
        float length = Songs()[static_cast<std::size_t>(i)].LengthSeconds();
        res.Register(path, [path, length] { return std::make_unique<engine::AudioClip>(path, length); });
    }
}

}  // namespace hop::content
