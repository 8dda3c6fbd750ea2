/*
 * Destroys the whole object that owns an entering collider, not just the collider.
 */
#include "run/utility_script.h"

#include "engine/physics/collider.h"

namespace hop {

void utilityScript::OnTriggerEnter(engine::Collider& other) { GetWorld().Destroy(&other.Object()); }

}  // namespace hop
