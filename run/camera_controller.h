#pragma once
#include "engine/core/component.h"

namespace hop {

/// Keeps the game camera its starting distance behind the ball along z while a run is
/// played, with a damped motion; never follows sideways or up and down.
class CameraController final : public engine::Component {
    HOP_COMPONENT(CameraController)
public:
    /// The camera's centre line, where a continue glides it back to.
    static constexpr float kCenterX = 1.56f;

    float smoothTime = 0.2f;
    engine::Vec3 velocity{};
    float originalZDistance = 0;

    /// Glides the camera's x to the centre line in `time` seconds.
    void MoveToCenter(float time);

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine MovingToCenter(float time);
};

}  // namespace hop
