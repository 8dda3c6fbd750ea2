#pragma once
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Resources;
}
namespace MarquilGames {
class SoundManager;
}

namespace hop::content {

/// One sound effect as designed: the SoundManager field it fills, its length and how it sounds
/// (what the synthesiser will make of it).
struct SoundEffect {
    std::string_view name;
    float lengthSeconds;
    std::string_view description;
};

/// The nine effects in the order of SoundManager's fields.
std::span<const SoundEffect> SoundEffects();

/// "Sounds/<name>".
std::string SoundClipPath(std::string_view name);

/// Registers one clip per effect under SoundClipPath(name); paths already registered are kept.
void RegisterSoundClips(engine::Resources& resources);

/// Points the manager's nine sounds at their clips; a sound whose clip is not registered is
/// left without one (the manager then logs and keeps it silent).
void AuthorSoundManager(MarquilGames::SoundManager& manager, engine::Resources& resources);

}  // namespace hop::content
