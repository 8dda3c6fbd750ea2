/*
 * Derives a button's state, tints its graphic to match and runs its click listeners. The state is
 * not stored: CurrentState computes it from the interactable flags and the two press flags
 * whenever it is asked, and LateUpdate turns the answer into a tint.
 */
#include "engine/ui/button.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

std::string_view ToString(Button::State state) {
    switch (state) {
        case Button::State::Normal: return "Normal";
        case Button::State::Pressed: return "Pressed";
        case Button::State::Disabled: return "Disabled";
    }
    return "Normal";
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(Object()); }

Button::State Button::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    // Disabled wins over a press. A held press that slides off the button shows Normal, and
    // Pressed again once it slides back.
    return pressed_ && hovered_ ? State::Pressed : State::Normal;
}

bool Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

Rect Button::ScreenRect() const { return LayoutOf(Object()).ScreenRect(); }

void Button::Awake() {
    // A graphic assigned beforehand is kept.
    if (!targetGraphic) targetGraphic = Object().GetComponent<Graphic>();
}

void Button::OnDisable() {
    if (system_) system_->Forget(*this);
    // Cleared so that a button disabled in the middle of a press does not come back looking
    // pressed.
    pressed_ = hovered_ = false;
}

// Asks anew each time because a canvas group above can change without telling the button.
void Button::LateUpdate() {
    if (!targetGraphic) return;
    switch (CurrentState()) {
        case State::Normal: targetGraphic->SetTint(normalColor); break;
        case State::Pressed: targetGraphic->SetTint(pressedColor); break;
        case State::Disabled: targetGraphic->SetTint(disabledColor); break;
    }
}

void Button::Inspect(FieldWriter& w) const {
    w.Field("interactable", interactable);
    w.Field("isInteractable", IsInteractable());
    w.Field("state", ToString(CurrentState()));
    w.Field("listenerCount", static_cast<int>(onClick.ListenerCount()));
    w.Field("targetGraphic", static_cast<const Component*>(targetGraphic));
    WriteField(w, "screenRect", ScreenRect());
}

bool Button::Call(std::string_view method, const CallArgs& args) {
    if (method == "Click") {
        args.Expect(0);
        // A refused click is an error here, while an unknown method just returns false.
        if (!Click()) throw CallError{"the button is not active and interactable"};
    } else if (method == "SetInteractable") {
        args.Expect(1);
        interactable = args.Int(0) != 0;
    } else {
        return false;
    }
    return true;
}

}  // namespace engine
