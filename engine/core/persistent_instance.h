#pragma once
#include "engine/core/world.h"

namespace engine {

/// The rule of the game's persistent services: the first instance serves for the rest of
/// the program and survives scene loads; a later copy, brought by a scene that holds one
/// too, removes its own object at once. True when `self` is the one that serves.
template <class T>
bool ClaimPersistentInstance(T*& instance, T& self) {
    if (instance && instance != &self) {
        self.GetWorld().DestroyImmediate(&self.Object());
        return false;
    }
    instance = &self;
    self.GetWorld().DontDestroyOnLoad(&self.Object());
    return true;
}

/// Forgets `self` when it was the instance (from its OnDestroy).
template <class T>
void ReleaseInstance(T*& instance, T& self) {
    if (instance == &self) instance = nullptr;
}

}  // namespace engine
