#pragma once
#include "engine/core/component.h"

namespace engine {

/// An authored animation of one property of its object, played forward (from `from` to
/// `to`) or backward, once. UI objects animate their anchored position (x and y of
/// `from` and `to`), their colour or their alpha.
class Tween final : public Component {
    HOP_COMPONENT(Tween)
public:
    enum class Property {
        LocalPosition,
        LocalScale,
        Color,             ///< the mesh renderer's material colour, else the sprite's, else the UI graphic's
        AnchoredPosition,  ///< the RectTransform's
        Alpha,             ///< the CanvasGroup's, else the UI graphic's, the material's or the sprite's alpha
    };
    enum class Curve {
        Linear,
        EaseInOut,
        Punch,  ///< out to `to` and back to `from`: a bounce
    };

    Property property = Property::LocalScale;
    Curve curve = Curve::Linear;
    Vec3 from{1, 1, 1};
    Vec3 to{1, 1, 1};
    engine::Color fromColor = engine::Color::White();
    engine::Color toColor = engine::Color::White();
    float fromAlpha = 1;
    float toAlpha = 1;
    float duration = 0.25f;

    void PlayForward();
    void PlayReverse();
    /// Back to the start, stopped.
    void ResetToBeginning();
    /// From the start, forward: what a landing does to its tile.
    void Restart();
    bool IsPlaying() const { return direction_ != 0; }
    /// 0 at `from`, 1 at `to`.
    float Factor() const { return factor_; }

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Update() override;

private:
    void Apply();
    float factor_ = 0;
    int direction_ = 0;
};

}  // namespace engine
