/*
 * Names the game's short sound effects, registers a clip for each, and points the sound manager's
 * entries at those clips. The one effect table drives both steps, and SoundClipPath gives both the
 * same key. RegisterSoundClips has to run before AuthorSoundManager, which loads what was
 * registered.
 */
#include "content/sounds.h"

#include <memory>

#include "content/synth/clips.h"
#include "engine/audio/audio_clip.h"
#include "engine/storage/resources.h"
#include "services/sound_manager.h"

namespace hop::content {

namespace {

// Short and bright: they play over the song, several at a time.
constexpr SoundEffect kEffects[] = {
    {"button", 0.12f, "a soft wooden click with a little high sparkle"},
    {"coin", 0.35f, "two quick rising bell notes, a fifth apart"},
    {"hitGround", 0.18f, "a muted rubbery thump"},
    {"hitCenterPoint", 0.40f, "a thump with a bright chime ringing on top"},
    {"fallDown", 0.90f, "a long falling whistle that fades out"},
    {"explode", 0.80f, "a burst of noise with a low boom decaying under it"},
    {"rewarded", 1.20f, "a three-note rising fanfare with a shimmer"},
    {"unlock", 1.00f, "a padlock snap followed by a major arpeggio"},
    {"tick", 0.05f, "a tiny dry tick"},
};

}  // namespace

std::span<const SoundEffect> SoundEffects() { return kEffects; }

std::string SoundClipPath(std::string_view name) { return "Sounds/" + std::string(name); }

void RegisterSoundClips(engine::Resources& resources) {
    for (const SoundEffect& e : kEffects) {
        std::string path = SoundClipPath(e.name);
        // Registering again would remake the clip under the persistent SoundManager's pointers.
        if (resources.Has(path)) continue;
        // The factory owns its copy of the name, since it can run after this loop has ended. Only
        // the name is passed on, not the length or description.
        std::string name(e.name);
        resources.Register(path, [name] { return synth::MakeEffectClip(name); });
    }
}

void AuthorSoundManager(MarquilGames::SoundManager& manager, engine::Resources& resources) {
    for (const SoundEffect& e : kEffects) {
        // An effect the manager has no entry for is skipped, and entries not named in the table
        // keep their clip.
        if (MarquilGames::SoundManager::Sound* sound = manager.FindSound(e.name)) {
            sound->clip = resources.Load<engine::AudioClip>(SoundClipPath(e.name));
        }
    }
}

}  // namespace hop::content
