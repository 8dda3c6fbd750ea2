/*
 * Moves a progress factor between 0 and 1 over time and writes the matching value to one property
 * of the object. The play methods set a direction, Update advances the factor by it and stops at
 * either end, and Apply shapes the factor with the curve and blends the two end values. A
 * direction of 0 means stopped, and Update then leaves the property alone.
 */
#include "engine/ui/tween.h"

#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Keeps the current factor, so turning round halfway continues from there without a jump. Nothing
// is written until the next Update.
void Tween::PlayForward() { direction_ = 1; }
void Tween::PlayReverse() { direction_ = -1; }

void Tween::ResetToBeginning() {
    direction_ = 0;
    factor_ = 0;
    // Update does nothing while stopped, so the start value has to be written here.
    Apply();
}

void Tween::Restart() {
    factor_ = 0;
    direction_ = 1;
    Apply();
}

void Tween::Update() {
    if (direction_ == 0) return;
    // With a duration of 0.25 a frame of 0.05 s adds 0.2, so five frames finish it. A duration of
    // zero or less finishes in one step and avoids the division.
    float step = duration > 0 ? DeltaTime() / duration : 1.0f;
    factor_ += step * static_cast<float>(direction_);
    // With slack: a whole duration of frame times adds up to a hair short of it in floats.
    constexpr float kSlack = 1e-5f;
    if (direction_ > 0 ? factor_ >= 1 - kSlack : factor_ <= kSlack) {
        // Snapping removes overshoot and rounding, and the Apply below still runs once after the
        // stop, so the property gets its end value.
        factor_ = direction_ > 0 ? 1.0f : 0.0f;
        direction_ = 0;
    }
    Apply();
}

void Tween::Apply() {
    float t = factor_;
    switch (curve) {
        case Curve::Linear: break;
        // Slow at both ends: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
        case Curve::EaseInOut: t = t * t * (3 - 2 * t); break;
        // Peaks at `to` when the factor is 0.5 and is back at about 0 when it is 1, so a finished
        // punch rests at `from`.
        case Curve::Punch: t = std::sin(t * kPi); break;
    }
    Transform& tr = GetTransform();
    switch (property) {
        case Property::LocalPosition: tr.SetLocalPosition(from + (to - from) * t); break;
        case Property::LocalScale: tr.SetLocalScale(from + (to - from) * t); break;
        case Property::Color:
            // Only the first component found is coloured; an object with none of them is left
            // unchanged.
            if (auto* r = Object().GetComponent<MeshRenderer>()) {
                r->material.color = Lerp(fromColor, toColor, t);
            } else if (auto* sprite = Object().GetComponent<SpriteRenderer>()) {
                sprite->color = Lerp(fromColor, toColor, t);
            } else if (auto* g = Object().GetComponent<Graphic>()) {
                g->color = Lerp(fromColor, toColor, t);
            }
            break;
        case Property::AnchoredPosition:
            if (auto* rect = Object().GetComponent<RectTransform>()) {
                rect->anchoredPosition = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            }
            break;
        case Property::Alpha: {
            const float a = fromAlpha + (toAlpha - fromAlpha) * t;
            // The group comes first here, so on an object that has one the graphic's own alpha
            // stays untouched.
            if (auto* group = Object().GetComponent<CanvasGroup>()) {
                group->alpha = a;
            } else if (auto* g = Object().GetComponent<Graphic>()) {
                // Writes the alpha channel alone, so the colour set elsewhere survives a fade.
                g->color.a = a;
            } else if (auto* r = Object().GetComponent<MeshRenderer>()) {
                r->material.color.a = a;
            } else if (auto* sprite = Object().GetComponent<SpriteRenderer>()) {
                sprite->color.a = a;
            }
            break;
        }
    }
}

void Tween::Inspect(FieldWriter& w) const {
    // This is the raw progress before the curve: a punch at its peak reports 0.5.
    w.Field("factor", factor_);
    w.Field("isPlaying", IsPlaying());
    w.Field("duration", duration);
}

// ResetToBeginning and Restart change the property during the call, while the two play commands
// show their effect from the next Update.
bool Tween::Call(std::string_view method, const CallArgs& args) {
    args.Expect(0);
    if (method == "PlayForward") {
        PlayForward();
    } else if (method == "PlayReverse") {
        PlayReverse();
    } else if (method == "ResetToBeginning") {
        ResetToBeginning();
    } else if (method == "Restart") {
        Restart();
    } else {
        return false;
    }
    return true;
}

}  // namespace engine
