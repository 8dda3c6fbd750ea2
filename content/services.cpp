/*
 * Creates the game's long-lived manager objects from a table of templates, one named object per
 * entry, and then adds the ads manager. Each template function creates its object, adds the
 * components and sets their starting values before returning it. Adding a manager to the table is
 * enough to have AddPersistentManagers create it.
 */
#include "content/services.h"

#include "content/ads_setup.h"
#include "content/characters.h"
#include "content/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "screens/character_manager.h"
#include "services/coin_manager.h"
#include "services/daily_reward_manager.h"
#include "services/share_manager.h"
#include "services/sound_manager.h"

namespace hop::content {

namespace {

// Each manager is built as one template so its authored values are all in place before its
// Awake runs, whether or not a scene is being built around it.
const engine::Template kManagers[] = {
    {"CoinManager",
     [](engine::World& w) {
         engine::SceneObject* o = w.CreateObject("CoinManager");
         o->AddComponent<MarquilGames::CoinManager>()->initialCoins = 0;
         return o;
     }},
    {"SoundManager",
     [](engine::World& w) {
         engine::SceneObject* o = w.CreateObject("SoundManager");
         auto* sound = o->AddComponent<MarquilGames::SoundManager>();
         o->AddComponent<engine::AudioSource>();
         // Comes after AddComponent because it fills in the sound entries the component already
         // has, looking each up by effect name and loading its clip from the registry.
         AuthorSoundManager(*sound, w.Assets());
         return o;
     }},
    {"ShareManager",
     [](engine::World& w) {
         engine::SceneObject* o = w.CreateObject("ShareManager");
         o->AddComponent<MarquilGames::ShareManager>();
         return o;
     }},
    {"DailyRewardManager",
     [](engine::World& w) {
         engine::SceneObject* o = w.CreateObject("DailyRewardManager");
         o->AddComponent<MarquilGames::DailyRewardManager>();
         return o;
     }},
    {"CharacterManager",
     [](engine::World& w) {
         engine::SceneObject* o = w.CreateObject("CharacterManager");
         // The roster is assigned to the new component here, so characters are added or removed in
         // CharacterTemplates, not in this table.
         o->AddComponent<CharacterManager>()->characters = CharacterTemplates();
         return o;
     }},
};

}  // namespace

void AddPersistentManagers(engine::World& world) {
    // Managers appear in table order, CoinManager first and CharacterManager last, with ads after
    // them all.
    for (const engine::Template& t : kManagers) world.Instantiate(t, {}, {});
    AddAdsManager(world);
}

}  // namespace hop::content
