#pragma once
#include "engine/core/world.h"

namespace hop::content::art {

/// Dresses one stretch of the surroundings, `length` long along +z from the patch's origin,
/// with floating cubes beside the track and low-poly hills further out and below it. The
/// layout is fixed, so a run's random draws stay those of the track.
void DressEnvironmentPatch(engine::World& world, engine::SceneObject& patch, float length);

}  // namespace hop::content::art
