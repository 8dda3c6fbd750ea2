#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/render/mesh_renderer.h"
#include "run/easy_type.h"

namespace hop {

class FadingGroundController;

/// A tile of the track: it may slide from side to side, fades its centre point after a
/// centre landing and returns itself to the pool, clean, when it meets the recycler.
class PathController final : public engine::Component {
    HOP_COMPONENT(PathController)
public:
    engine::SceneObject* centerPoint = nullptr;
    engine::Transform* rightPoint = nullptr;
    engine::Transform* leftPoint = nullptr;
    engine::MeshRenderer* groundRender = nullptr;
    engine::MeshRenderer* centerPointRender = nullptr;
    engine::RoutineHandle moving;
    engine::Color centerPointOriginalColor = engine::Color::White();
    engine::Color groundOriginalColor = engine::Color::White();

    /// Slides between -amount and +amount at `speed` with the given curve, until the tile
    /// is recentred or recycled. A non-positive amount or speed leaves the tile still.
    void Move(float amount, float speed, LerpType lerpType);
    /// Stops the slide and glides the tile to x = 0 in `time` seconds.
    void MoveToCenter(float time);
    /// The centre point grows by GroundLargeScale and fades out over ObjectFadingTime.
    engine::Routine FadingCenterPoint();

    void Inspect(engine::FieldWriter& w) const override;
    bool Call(std::string_view method, const engine::CallArgs& args) override;

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine MovingLeftAndRight(float amount, float speed, LerpType lerpType);
    engine::Routine MovingToCenter(float time);
    void Recycle();

    std::vector<engine::MeshRenderer*> scratchRenderers_;  // reused by every recycling
    std::vector<FadingGroundController*> scratchFades_;
};

}  // namespace hop
