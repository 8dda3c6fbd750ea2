#pragma once

namespace engine {
class World;
}

namespace hop::content {

/// Creates at the scene root the persistent managers every scene holds: "CoinManager",
/// "SoundManager" (with its AudioSource and clips), "ShareManager" and "CharacterManager"
/// (with the roster). The first of each lives on across loads; later copies remove themselves.
/// The sound clips must be registered first (RegisterSoundClips).
void AddPersistentManagers(engine::World& world);

}  // namespace hop::content
