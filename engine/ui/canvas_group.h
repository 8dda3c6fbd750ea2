#pragma once
#include "engine/core/component.h"

namespace engine {

/// Fades, locks or lets taps through a whole subtree at once: screens that come and go.
class CanvasGroup final : public Component {
    HOP_COMPONENT(CanvasGroup)
public:
    CanvasGroup() { ++live_; }
    ~CanvasGroup() override { --live_; }
    CanvasGroup(const CanvasGroup&) = delete;
    CanvasGroup& operator=(const CanvasGroup&) = delete;

    float alpha = 1;
    /// False: the buttons below are not interactable, though they still take taps.
    bool interactable = true;
    /// False: taps go through the subtree to whatever lies behind it.
    bool blocksRaycasts = true;

    /// The product of the alphas of the enabled groups at and above the object, up to its canvas.
    static float AlphaAt(const SceneObject& object) { return live_ == 0 ? 1.0f : AlphaAbove(object); }
    /// False when an enabled group at or above the object, up to its canvas, is not interactable.
    static bool InteractableAt(const SceneObject& object) { return live_ == 0 || InteractableAbove(object); }

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const CallArgs& args) HOP_TOOL_OVERRIDE;

private:
    // The walks, out of line: while no group exists the answers above are a load and a compare.
    static float AlphaAbove(const SceneObject& object);
    static bool InteractableAbove(const SceneObject& object);

    // Groups in existence, enabled or not. Every button asks every frame whether a group above
    // locks it; while no group exists at all (the game makes none) that needs no walk.
    static inline int live_ = 0;
};

}  // namespace engine
