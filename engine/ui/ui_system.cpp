/*
 * Turns the pointer of a frame into button clicks and finds what lies under a point. Refresh does
 * its work once per frame number and passes presses and releases to Press and Release; these move
 * a button from pressed_ to pendingClick_, and Update clicks it from there. Neither slot owns its
 * button, and a button's system_ points here as long as one of the two names it, so slots and link
 * must change together. The canvas list is sorted again before each walk, from the top for hits
 * and from the bottom for drawing.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

UiSystem* UiSystem::Find(const World& world) {
    UiSystem* found = nullptr;
    // The walk goes on to its end, so once one is found the lambda turns the remaining objects
    // away and the first match stays.
    world.ForEachObject([&](SceneObject& o) {
        if (found || !o.ActiveInHierarchy()) return;
        if (auto* ui = o.GetComponent<UiSystem>(); ui && ui->IsActiveAndEnabled()) found = ui;
    });
    return found;
}

// --- canvases and buttons ------------------------------------------------------------------

void UiSystem::OnEnable() {
    GetWorld().ForEachObject([this](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (const auto& c : o.Components()) {
            if (auto* canvas = As<Canvas>(c.get()); canvas && canvas->IsActiveAndEnabled()) {
                Register(*canvas);
            }
        }
    });
}

void UiSystem::OnDisable() {
    for (Canvas* c : canvases_) c->system_ = nullptr;
    canvases_.clear();
    // Copied first because Forget empties both slots when they name the same button, as they do
    // when it is released and pressed again in one frame.
    Button* pressed = pressed_;
    Button* pending = pendingClick_;
    if (pressed) Forget(*pressed);
    if (pending && pending != pressed) Forget(*pending);
    gestureOnUi_ = consumed_ = false;
    refreshedFrame_ = overFrame_ = -1;
}

void UiSystem::Register(Canvas& canvas) {
    if (canvas.system_ == this) return;
    if (canvas.system_) canvas.system_->Unregister(canvas);
    canvas.system_ = this;
    // The number grows with each registration, so a canvas that left and came back ranks above
    // others of the same sort order.
    canvas.registration_ = ++registrations_;
    canvases_.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    canvas.system_ = nullptr;
}

void UiSystem::Forget(Button& button) {
    if (pressed_ == &button) pressed_ = nullptr;
    if (pendingClick_ == &button) pendingClick_ = nullptr;
    button.system_ = nullptr;
    button.pressed_ = button.hovered_ = false;
}

void UiSystem::Hold(Button* button) {
    if (pressed_ == button) return;
    if (Button* old = pressed_) {
        pressed_ = nullptr;
        old->pressed_ = old->hovered_ = false;
        // A button still waiting for its click keeps its link until Update has taken it.
        if (old != pendingClick_) old->system_ = nullptr;
    }
    pressed_ = button;
    if (button) {
        button->system_ = this;
        button->pressed_ = button->hovered_ = true;
    }
}

void UiSystem::SortCanvases() const {
    // Sort orders may change at any time; an insertion sort keeps the nearly sorted list cheap.
    auto below = [](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->registration_ < b->registration_;
    };
    // Canvases with sort orders 0, 5, 0, registered in that order, end as first, third, second:
    // the third slides below the 5 and stops at its equal, which registered earlier.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        std::size_t j = i;
        for (; j > 0 && below(c, canvases_[j - 1]); --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
}

// --- queries -------------------------------------------------------------------------------

UiHit UiSystem::Raycast(Vec2 screenPoint) const {
    SortCanvases();
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        if (!(*it)->IsActiveAndEnabled()) continue;
        if (UiHit hit = (*it)->Raycast(screenPoint)) return hit;
    }
    return {};
}

void UiSystem::CollectDrawList(std::vector<UiDrawItem>& out) const {
    out.clear();
    SortCanvases();
    for (const Canvas* c : canvases_) {
        if (c->IsActiveAndEnabled()) c->CollectDrawList(out);
    }
}

bool UiSystem::PointerOverUi() {
    const Input& in = GetInput();
    const Vec2 p{in.PointerX(), in.PointerY()};
    const std::int64_t frame = GetWorld().Time().frameCount;
    // The answer holds for one frame and one position, so a change in the UI shows here once
    // either differs.
    if (overFrame_ != frame || !(overPoint_ == p)) {
        over_ = static_cast<bool>(Raycast(p));
        overFrame_ = frame;
        overPoint_ = p;
    }
    return over_;
}

bool UiSystem::ConsumedThisFrame() {
    Refresh();
    return consumed_;
}

// --- the frame -----------------------------------------------------------------------------

void UiSystem::Refresh() {
    const std::int64_t frame = GetWorld().Time().frameCount;
    if (frame == refreshedFrame_) return;
    refreshedFrame_ = frame;

    const Input& in = GetInput();
    const Vec2 p{in.PointerX(), in.PointerY()};
    const bool down = in.PointerDown(), up = in.PointerUp(), held = in.PointerHeld();
    // This covers the frames between press and release; Press and Release add their own frames to
    // it.
    consumed_ = held && !down && !up && gestureOnUi_;
    if (down && up && held) {
        // Released and pressed again within the frame: the old gesture ends first.
        Release(p);
        Press(p);
    } else if (!held && !up && !down && gestureOnUi_) {
        // Taken away without a release (something went up over the whole game): no click.
        gestureOnUi_ = false;
        Hold(nullptr);
    } else {
        // A quick tap has both flags without held: pressing first gives Release a button to find.
        if (down) Press(p);
        if (up) Release(p);
    }
    if (pressed_) pressed_->hovered_ = pressed_->ScreenRect().Contains(p);
}

void UiSystem::Press(Vec2 point) {
    const UiHit hit = Raycast(point);
    gestureOnUi_ = static_cast<bool>(hit);
    consumed_ = consumed_ || gestureOnUi_;
    // A hit on something other than an interactable button still claims the gesture but holds
    // nothing, so no click follows.
    Hold(hit.button && hit.button->IsInteractable() ? hit.button : nullptr);
}

void UiSystem::Release(Vec2 point) {
    // Read before the flag is cleared, so the release frame itself still belongs to the UI.
    consumed_ = consumed_ || gestureOnUi_;
    gestureOnUi_ = false;
    Button* pressed = pressed_;
    if (!pressed) return;
    Hold(nullptr);
    // The release must land on the pressed button again, with nothing over it there.
    if (Raycast(point).button != pressed || !pressed->IsInteractable()) return;
    // One click at most can wait, so a newer one on another button replaces it.
    if (pendingClick_ && pendingClick_ != pressed) Forget(*pendingClick_);
    pendingClick_ = pressed;
    pressed->system_ = this;
}

void UiSystem::Update() {
    Refresh();
    if (Button* button = pendingClick_) {
        // The slot and the link are settled before Click, as no member may be touched after it.
        // The link stays if the button was pressed again within the frame, when pressed_ still
        // names it.
        pendingClick_ = nullptr;
        if (button != pressed_) button->system_ = nullptr;
        button->Click();  // listeners may disable or destroy anything, this system included
    }
}

void UiSystem::Inspect(FieldWriter& w) const {
    w.Field("canvasCount", static_cast<int>(canvases_.size()));
    const Input& in = GetInput();
    w.Field("pointerOverUi", static_cast<bool>(Raycast({in.PointerX(), in.PointerY()})));
    w.Field("consumedThisFrame", consumed_);
    w.Field("pressedButton", static_cast<const Component*>(pressed_));
}

// --- tools ---------------------------------------------------------------------------------

TapPoint FindTapPoint(const SceneObject& object) {
    TapPoint tap;
    const std::string path = object.Path();
    auto fail = [&](std::initializer_list<std::string_view> parts) {
        for (std::string_view s : parts) tap.error += s;
        return tap;
    };
    const Button* button = object.GetComponent<Button>();
    if (!button) return fail({"no Button on ", path});
    if (!object.ActiveInHierarchy()) return fail({path, " is not active in the scene"});
    if (!button->Enabled()) return fail({"the Button on ", path, " is disabled"});
    if (!button->IsInteractable()) return fail({"the Button on ", path, " is not interactable"});
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) return fail({path, " has no RectTransform"});
    if (!rect->GetCanvas()) return fail({path, " is not on a canvas"});
    World& world = object.GetWorld();
    const UiSystem* ui = UiSystem::Find(world);
    if (!ui) return fail({"no UiSystem in the scene takes taps"});

    const ScreenSize& screen = world.Screen();
    // The tap goes to the middle of the visible part: a button from x = -100 to 300 on a wider
    // screen shows from 0 to 300 and is tapped at 150.
    const Rect onScreen =
        Intersect(rect->ScreenRect(), {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)});
    if (onScreen.Empty()) return fail({path, " is off the screen"});
    tap.point = onScreen.Center();
    const UiHit hit = ui->Raycast(tap.point);
    // The same raycast a real press uses decides. By now point is set even on failure, so callers
    // go by error.
    if (hit.button != button) {
        if (hit) return fail({path, " is covered by ", hit.target->Path()});
        return fail({"a tap on ", path, " does not reach it (its canvas or a canvas group above lets taps through)"});
    }
    return tap;
}

}  // namespace engine
