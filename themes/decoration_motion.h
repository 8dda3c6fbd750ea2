#pragma once
#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace hop {

/// Moves `current` straight towards `target` by at most `maxDistanceDelta`, never past it.
engine::Vec3 MoveTowards(engine::Vec3 current, engine::Vec3 target, float maxDistanceDelta);

/// Where a decoration stands: a UI object's pivot in its canvas's layout units (y up), since a
/// UI object is placed by its rect; any other object's world position.
engine::Vec3 DecorationPosition(const engine::Transform& t);
/// Puts the decoration at `p`, in the space DecorationPosition reads.
void SetDecorationPosition(engine::Transform& t, engine::Vec3 p);

}  // namespace hop
