#include "engine/physics/rigidbody.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// A massless body would take an infinite kick; treat it as very light instead.
constexpr float kMinMass = 1e-7f;
}  // namespace

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    const float m = mass > kMinMass ? mass : kMinMass;
    switch (mode) {
        case ForceMode::Force: accumulatedForce_ += force / m; break;
        case ForceMode::Acceleration: accumulatedForce_ += force; break;
        case ForceMode::Impulse: velocity += force / m; break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
}

void Rigidbody::Inspect(FieldWriter& w) const {
    w.Field("enabled", Enabled());
    w.Field("isKinematic", isKinematic);
    w.Field("useGravity", useGravity);
    w.Field("mass", mass);
    w.Field("drag", drag);
    w.Field("velocity", velocity);
}

void Rigidbody::OnEnable() { GetWorld().Physics().Add(*this); }

void Rigidbody::OnDisable() {
    // Forces pushed while it was about to go must not land when it comes back.
    accumulatedForce_ = {};
    GetWorld().Physics().Remove(*this);
}

}  // namespace engine
