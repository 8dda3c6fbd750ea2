#pragma once
#include "engine/core/component.h"

namespace engine {

enum class ForceMode {
    Force,           ///< mass-scaled, acts over one physics step
    Acceleration,    ///< like Force, ignoring mass
    Impulse,         ///< mass-scaled velocity change, at once
    VelocityChange,  ///< velocity change, at once
};

/// A body the physics step moves under gravity and forces, unless it is kinematic (then
/// only the game moves it).
class Rigidbody final : public Component {
    HOP_COMPONENT(Rigidbody)
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1;
    float drag = 0;
    Vec3 velocity{};

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    Vec3 accumulatedForce_{};  ///< Force and Acceleration of this step, as accelerations
    Vec3 stepStart_{};         // world position before this step's move
    std::int32_t physicsSlot_ = -1;
};

}  // namespace engine
