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
    /// Where the tile will stand after `frames` more frames of `dt`: its slide, run ahead on
    /// a copy by the same step the slide takes each frame.
    engine::Vec3 PositionAfter(int frames, float dt) const;
    /// The centre point grows by GroundLargeScale and fades out over ObjectFadingTime.
    engine::Routine FadingCenterPoint();

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    /// Where a slide is in its swing: all that its next frames depend on.
    struct Slide {
        float amount = 0;
        float legTime = 0;  ///< seconds from one side to the other (the first leg starts mid-way)
        float t = 0;        ///< seconds into the current leg
        engine::Vec3 startPos;
        engine::Vec3 endPos;
        LerpType lerpType = LerpType::Liner;
        /// One frame of `dt` from `position`, where the tile stands: the tile's next position.
        engine::Vec3 Advance(engine::Vec3 position, float dt);
    };

    engine::Routine MovingLeftAndRight(float amount, float speed, LerpType lerpType);
    engine::Routine MovingToCenter(float time);
    void Recycle();

    Slide slide_;
    bool sliding_ = false;  // the slide's routine runs; it stops with the object
    std::vector<engine::MeshRenderer*> scratchRenderers_;  // reused by every recycling
    std::vector<FadingGroundController*> scratchFades_;
};

}  // namespace hop
