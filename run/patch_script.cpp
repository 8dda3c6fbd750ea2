/*
 * Places an unrotated copy of Env_Patch at InstPoint's position whenever a "Player" collider
 * enters; with no InstPoint set, nothing is spawned.
 */
#include "run/patch_script.h"

#include "engine/physics/collider.h"

namespace hop {

void PatchScript::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("Player") || !InstPoint) return;
    GetWorld().Instantiate(Env_Patch, InstPoint->GetTransform().Position(), engine::Quat::Identity());
}

void PatchScript::Inspect(engine::FieldWriter& w) const {
    w.Field("InstPoint", InstPoint);
    w.Field("Env_Patch", Env_Patch.name);
}

}  // namespace hop
