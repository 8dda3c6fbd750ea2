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

/// The rule of a scene's own managers (the run, its screens, the ball): the newest instance
/// serves; an earlier one still about, left from a scene before, has its object removed.
template <class T>
void TakeOverInstance(T*& instance, T& self) {
    if (instance && instance != &self) self.GetWorld().DestroyImmediate(&instance->Object());
    instance = &self;
}

/// Forgets `self` when it was the instance (from its OnDestroy), whichever rule it came by.
template <class T>
void ReleaseInstance(T*& instance, T& self) {
    if (instance == &self) instance = nullptr;
}

}  // namespace engine
