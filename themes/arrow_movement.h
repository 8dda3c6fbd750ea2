#pragma once
#include "engine/core/component.h"

namespace hop {

/// A pointer that hops towards its target once every `timeGap` seconds and jumps back to
/// where it started once it is within 1 unit of it.
class ArrowMovement final : public engine::Component {
    HOP_COMPONENT(ArrowMovement)
public:
    engine::Transform* target = nullptr;
    float movementSpeed = 0;  ///< units per second
    float delayTime = 0;      ///< seconds before the first hop
    float timeGap = 0;        ///< seconds between hops
    engine::Transform* arrow = nullptr;
    engine::Vec3 startPos{};

    /// One hop, then the next one is booked.
    void MoveArrow();

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Start() override;

private:
    // Where it started, seen from its target: a resized screen moves both together, so the
    // start is found again from where the target is now.
    engine::Vec3 startFromTarget_{};
};

}  // namespace hop
