/*
 * Combines the settings of the canvas groups between an object and its canvas. Alphas multiply,
 * and a single group that is not interactable locks everything below it. Both answers come from
 * the same upward walk and nothing is cached, so a changed group counts from the next query on.
 */
#include "engine/ui/canvas_group.h"

#include "engine/ui/canvas.h"

namespace engine {

namespace {

/// Visits the enabled groups from the object up to its canvas's object.
template <class Visit>
void ForEachGroupAbove(const SceneObject& object, Visit visit) {
    for (const SceneObject* o = &object; o;) {
        // Only noted here and acted on after the loop, so a group on the canvas's own object is
        // visited whichever of the two components comes first. With no canvas the walk ends at the
        // topmost parent.
        bool atCanvas = false;
        for (const auto& c : o->Components()) {
            if (c->IsDestroyed()) continue;
            if (const auto* group = As<const CanvasGroup>(c.get())) {
                if (group->Enabled()) visit(*group);
            } else if (As<const Canvas>(c.get())) {
                atCanvas = true;
            }
        }
        const Transform* parent = o->GetTransform().Parent();
        o = atCanvas || !parent ? nullptr : &parent->Object();
    }
}

}  // namespace

float CanvasGroup::AlphaAbove(const SceneObject& object) {
    float alpha = 1;
    // A group at 0.5 inside one at 0.8 gives 0.4.
    ForEachGroupAbove(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableAbove(const SceneObject& object) {
    bool interactable = true;
    ForEachGroupAbove(object, [&](const CanvasGroup& g) { interactable = interactable && g.interactable; });
    return interactable;
}

void CanvasGroup::Inspect(FieldWriter& w) const {
    w.Field("alpha", alpha);
    w.Field("interactable", interactable);
    w.Field("blocksRaycasts", blocksRaycasts);
}

bool CanvasGroup::Call(std::string_view method, const CallArgs& args) {
    if (method == "SetAlpha") {
        args.Expect(1);
        alpha = args.Float(0);
    } else if (method == "SetInteractable" || method == "SetBlocksRaycasts") {
        args.Expect(1);
        (method == "SetInteractable" ? interactable : blocksRaycasts) = args.Int(0) != 0;
    } else {
        return false;
    }
    return true;
}

}  // namespace engine
