#pragma once
#include "engine/core/component.h"

namespace hop {

/// Wanders between four waypoints: on reaching one it heads for one of two others, by a coin
/// toss, so it never goes from waypoint 1 to 4 directly.
class animmoves final : public engine::Component {
    HOP_COMPONENT(animmoves)
public:
    engine::SceneObject* target1 = nullptr;
    engine::SceneObject* target2 = nullptr;
    engine::SceneObject* target3 = nullptr;
    engine::SceneObject* target4 = nullptr;
    float movementSpeed = 0;  ///< units per second
    // The walk state: T1 false heads for 1; T1 with T2, T3 or T4 heads for that waypoint.
    bool T1 = false;
    bool T2 = false;
    bool T3 = false;
    bool T4 = false;

    /// 1 to 4: the waypoint it is heading for.
    int Heading() const;

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void Start() override;
    void Update() override;

private:
    engine::SceneObject* Waypoint(int number) const;
    void HeadFor(int number);
};

}  // namespace hop
