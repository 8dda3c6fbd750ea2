#pragma once
#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class UiSystem;

/// A control that runs its listeners when tapped: pressed and released over it while it is
/// active in the scene and interactable. The UiSystem delivers taps; see there for when.
class Button final : public Component {
    HOP_COMPONENT(Button)
public:
    enum class State { Normal, Pressed, Disabled };

    bool interactable = true;
    /// Tinted by state; the graphic on the button's own object when left empty.
    Graphic* targetGraphic = nullptr;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    UiEvent onClick;

    /// Its own flag and those of the canvas groups above.
    bool IsInteractable() const;
    State CurrentState() const;
    /// Runs the listeners if the button is active and interactable; false when it was not.
    bool Click();
    /// The rect of its object, in screen pixels.
    Rect ScreenRect() const;

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
    /// Click, SetInteractable 0|1.
    bool Call(std::string_view method, const CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    friend class UiSystem;
    UiSystem* system_ = nullptr;  // holds it pressed, or is about to click it
    bool pressed_ = false;        // a press began on it and is still held
    bool hovered_ = false;        // the held pointer is over it
};

std::string_view ToString(Button::State state);

}  // namespace engine
