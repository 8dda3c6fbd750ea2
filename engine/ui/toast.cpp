/*
 * Shows one timed message on a canvas of its own. Of finds or creates the component, Show builds
 * the view on first use, fills it and starts the countdown, and Update runs that down and calls
 * Hide. The remaining time decides whether the toast counts as visible, and the view's active
 * state is switched along with it.
 */
#include "engine/ui/toast.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {
// Above the game and above a full-screen ad: the platform speaks over both.
constexpr int kToastSortOrder = 31000;
constexpr Vec2 kBottom{0.5f, 0}, kCentre{0.5f, 0.5f};
constexpr Vec2 kPillSize{760, 120};
constexpr std::size_t kShortMessage = 28;  // characters that fit the pill's one line
constexpr float kNotePillHeight = 300;
}  // namespace

Toast& Toast::Of(World& world) {
    // Searching first keeps repeated calls on the same toast instead of stacking new ones.
    if (auto* toast = world.FindObjectOfType<Toast>(true)) return *toast;
    SceneObject* o = world.CreateObject("Toast");
    world.DontDestroyOnLoad(o);
    return *o->AddComponent<Toast>();
}

void Toast::Build() {
    World& w = GetWorld();
    SceneObject* root = w.CreateObject("ToastCanvas", &Object());
    root->AddComponent<Canvas>()->sortOrder = kToastSortOrder;
    // Only this child is switched on and off. The toast's own object is left alone, so hiding the
    // pill does not stop Update.
    view_ = w.CreateObject("Pill", root);
    auto* pill = view_->AddComponent<RectTransform>();
    pill->anchorMin = pill->anchorMax = kBottom;
    // Measured from the bottom edge to the pill's centre: the one-line pill spans 370 to 490, the
    // 300-high one 280 to 580.
    pill->anchoredPosition = {0, 430};
    pill->sizeDelta = kPillSize;
    auto* back = view_->AddComponent<Image>();
    back->color = {0.05f, 0.04f, 0.10f, 0.88f};
    back->raycastTarget = false;
    SceneObject* words = w.CreateObject("Message", view_);
    auto* box = words->AddComponent<RectTransform>();
    box->anchorMin = box->anchorMax = kCentre;
    box->sizeDelta = {kPillSize.x - 40, kPillSize.y};
    text_ = words->AddComponent<Text>();
    text_->fontSize = 50;
    text_->fontStyle = FontStyle::Bold;
    view_->SetActive(false);
}

void Toast::Show(std::string_view message, float seconds) {
    if (!view_) Build();
    text_->text = message;
    // A notice of a sentence or two gets a taller pill in smaller type, wrapped.
    const bool note = message.size() > kShortMessage;
    // Both branches are set on every call, since the previous message may have used the other
    // form. A size of 28 keeps the large type, 29 gets the small.
    text_->fontSize = note ? 34 : 50;
    const Vec2 size{kPillSize.x, note ? kNotePillHeight : kPillSize.y};
    view_->GetComponent<RectTransform>()->sizeDelta = size;
    // The text wraps to this box, not to the pill: 720 x 280 for a note, which leaves 20 units
    // free at either side.
    text_->Object().GetComponent<RectTransform>()->sizeDelta = {size.x - 40, size.y - 20};
    secondsLeft_ = seconds;
    // A second Show replaces the message and restarts the clock; zero or negative seconds leave
    // the pill hidden.
    view_->SetActive(seconds > 0);
}

void Toast::Hide() {
    secondsLeft_ = 0;
    // Hide may come before any Show, when there is no view yet.
    if (view_) view_->SetActive(false);
}

// The text stays in the label after hiding, so visibility is checked first. The view returned
// points into the label's string and lasts only until that changes.
std::string_view Toast::Message() const { return Visible() && text_ ? std::string_view(text_->text) : std::string_view(); }

void Toast::Update() {
    if (secondsLeft_ <= 0) return;
    secondsLeft_ -= GetWorld().Time().unscaledDeltaTime;
    // Hide also sets the time back to exactly 0, so tools do not see a negative rest.
    if (secondsLeft_ <= 0) Hide();
}

void Toast::Inspect(FieldWriter& w) const {
    w.Field("visible", Visible());
    w.Field("message", Message());
    w.Field("secondsLeft", secondsLeft_);
}

}  // namespace engine
