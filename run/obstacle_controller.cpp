/*
 * Deactivates the obstacle, without destroying it, when a collider tagged "Respawn" enters its
 * trigger.
 */
#include "run/obstacle_controller.h"

#include "engine/physics/collider.h"

namespace hop {

void ObstacleController::OnTriggerEnter(engine::Collider& other) {
    if (other.Object().CompareTag("Respawn")) Object().SetActive(false);
}

}  // namespace hop
