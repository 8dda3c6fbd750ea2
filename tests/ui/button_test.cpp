/*
 * Feeds pointer input to a small UI world frame by frame and checks which button clicks, who
 * receives a tap, and what game code and the draw list see. Most tests are tables: a row names its
 * input or its layout, and the loop below builds a fresh UiWorld for it, so no press leaks from
 * one row to the next. Input is given before the step that processes it, and listeners run during
 * that step, in the UiSystem's update. Rects are in canvas units measured from the top, while
 * pointer positions are in screen pixels measured from the bottom, at two units to the pixel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "tests/ui/ui_fixture.h"

namespace hop::testing {
namespace {

using engine::Button;
using engine::Rect;
using engine::Vec2;

// A 400x200 button whose screen rect is (170, 430, 200, 100).
constexpr Rect kButtonRect{340, 860, 400, 200};
// The centre of the button's screen rect.
constexpr Vec2 kInside{270, 480};
// Also on the button, whose screen rect spans x 170 to 370 and y 430 to 530, but away from the
// centre.
constexpr Vec2 kInsideToo{200, 510};
constexpr Vec2 kOutside{50, 50};

using FrameInput = std::function<void(UiWorld&)>;

// These helpers only describe input; nothing happens until the test loop calls the result with a
// world. The point is captured by value, so the function can be kept in a table.
FrameInput Down(Vec2 p) { return [p](UiWorld& ui) { ui.Down(p); }; }
FrameInput Move(Vec2 p) { return [p](UiWorld& ui) { ui.Move(p); }; }
FrameInput Up() { return [](UiWorld& ui) { ui.Up(); }; }
FrameInput Idle() { return [](UiWorld&) {}; }
// Both events arrive before the next step, so the system has to handle a press and its release
// within one frame.
FrameInput Tap(Vec2 p) {
    return [p](UiWorld& ui) {
        ui.Down(p);
        ui.Up();
    };
}
// The order of the arguments is the order of the events: release then press is a click followed by
// a new hold.
FrameInput Both(FrameInput a, FrameInput b) {
    return [a, b](UiWorld& ui) {
        a(ui);
        b(ui);
    };
}

// A click needs the press and the release both over the button. Where the pointer went in between
// does not matter, so dragging off and back still clicks.
TEST(UiTap, AButtonClicksOnceWhenPressedAndReleasedOverIt) {
    struct Case {
        const char* what;
        // Entry f is fed in just before step f, and `clicksAfter[f]` is compared right after it,
        // so the two lists must have the same length.
        std::vector<FrameInput> frames;
        std::vector<int> clicksAfter;  // after each frame
    };
    // In the last row, frame 2 both releases and presses again: the release gives click 1 at once,
    // and the new press gives click 2 when it ends in frame 3.
    const Case cases[] = {
        {"down and up in one frame", {Tap(kInside), Idle()}, {1, 1}},
        {"press, hold, release", {Down(kInside), Idle(), Up(), Idle()}, {0, 0, 1, 1}},
        {"released somewhere else on it", {Down(kInside), Move(kInsideToo), Up()}, {0, 0, 1}},
        {"pressed on it, released outside", {Down(kInside), Move(kOutside), Up()}, {0, 0, 0}},
        {"pressed outside, released on it", {Down(kOutside), Move(kInside), Up()}, {0, 0, 0}},
        {"dragged off and back before the release", {Down(kInside), Move(kOutside), Move(kInside), Up()},
         {0, 0, 0, 1}},
        {"two taps", {Tap(kInside), Idle(), Tap(kInside)}, {1, 1, 2}},
        {"released and pressed again within a frame", {Down(kInside), Both(Up(), Down(kInside)), Up()}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiWorld ui;
        int clicks = 0;
        ui.AddButton("Button", ui.canvas, kButtonRect, clicks);
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            c.frames[f](ui);
            ui.Step();
            EXPECT_EQ(clicks, c.clicksAfter[f]) << "after frame " << f + 1;
        }
    }
}

// Every way of switching a button off is tried at two moments. The second is the harder one, since
// the system already holds the button as pressed and must let go of it without a click.
TEST(UiTap, ADeafButtonIgnoresTheTap) {
    struct Deafness {
        const char* what;
        std::function<void(UiWorld&, Button&)> apply;
    };
    const Deafness deafness[] = {
        {"not interactable", [](UiWorld&, Button& b) { b.interactable = false; }},
        {"its object inactive", [](UiWorld&, Button& b) { b.Object().SetActive(false); }},
        {"its panel inactive", [](UiWorld&, Button& b) { b.GetTransform().Parent()->Object().SetActive(false); }},
        {"the Button disabled", [](UiWorld&, Button& b) { b.SetEnabled(false); }},
        {"a canvas group above not interactable",
         [](UiWorld&, Button& b) {
             b.GetTransform().Parent()->Object().AddComponent<engine::CanvasGroup>()->interactable = false;
         }},
        {"its canvas disabled", [](UiWorld& ui, Button&) { ui.canvas->SetEnabled(false); }},
        {"destroyed", [](UiWorld& ui, Button& b) { ui.world.Destroy(&b.Object()); }},
    };
    // Deaf before the press, or made deaf while the finger is down.
    for (bool betweenPressAndRelease : {false, true}) {
        for (const Deafness& d : deafness) {
            SCOPED_TRACE(d.what);
            SCOPED_TRACE(betweenPressAndRelease ? "between press and release" : "before the press");
            UiWorld ui;
            int clicks = 0;
            // The panel covers the whole canvas and exists so that the rows about a parent have
            // one to act on.
            engine::RectTransform* panel = ui.Place("Panel", ui.canvas, {0, 0, 1080, 1920});
            Button* button = ui.AddButton("Button", panel, kButtonRect, clicks);
            ui.Step();
            if (!betweenPressAndRelease) d.apply(ui, *button);
            ui.Down(kInside);
            ui.Step();
            if (betweenPressAndRelease) {
                d.apply(ui, *button);
                ui.Step();  // a destroyed button's memory goes at the end of this frame
            }
            ui.Up();
            ui.Step(2);
            EXPECT_EQ(clicks, 0);
            // The held button must be forgotten as well, above all in the destroyed row, where the
            // pointer would outlive its object.
            EXPECT_EQ(ui.ui->PressedButton(), nullptr);
        }
    }
}

TEST(UiTap, TheSystemMayGoWhileAButtonIsHeld) {
    // Whichever goes first, the other must not reach it afterwards (ASan watches).
    UiWorld ui;
    int clicks = 0;
    Button* button = ui.AddButton("Button", ui.canvas, kButtonRect, clicks);
    ui.Down(kInside);
    ui.Step();
    ASSERT_EQ(ui.ui->PressedButton(), button);
    // The system's object is gone after the next step, so `ui.ui` must not be used from here on.
    ui.world.Destroy(&ui.ui->Object());
    ui.Step();
    // Hiding a held button makes it drop its press, which is where it could reach for the system
    // that no longer exists.
    button->Object().SetActive(false);
    button->Object().SetActive(true);
    ui.Up();
    ui.Step();
    EXPECT_EQ(clicks, 0);
    // The press was dropped, so the button does not stay stuck in its pressed look.
    EXPECT_EQ(button->CurrentState(), Button::State::Normal);
}

/// Records which listener ran.
struct Recorder {
    std::vector<std::string> log;
    // Separate methods are needed because a member listener is identified by its method together
    // with its object.
    void A() { log.push_back("A"); }
    void B() { log.push_back("B"); }
    void C() { log.push_back("C"); }
};

// Listeners run in the order they were added, bound methods and lambdas alike, and removing one
// keeps the order of the rest.
TEST(UiListeners, ListenersRunInOrderAndCanBeRemovedOrReplaced) {
    UiWorld ui;
    int clicks = 0;
    Button* button = ui.AddButton("Button", ui.canvas, kButtonRect, clicks);
    Recorder rec;
    engine::UiEvent& onClick = button->onClick;
    // AddButton has already attached a listener that counts into `clicks`; it is removed so that
    // only the recorder's listeners remain.
    onClick.RemoveAllListeners();
    onClick.AddListener<&Recorder::A>(&rec);
    onClick.AddListener<&Recorder::B>(&rec);
    onClick.AddListener([&rec] { rec.log.push_back("bound 7"); });
    ui.Tap(kInside);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"A", "B", "bound 7"}));
    EXPECT_EQ(clicks, 0) << "RemoveAllListeners took the fixture's counter away";

    rec.log.clear();
    // Needs the same method and the same object as the AddListener call, and leaves B and the
    // lambda in place.
    onClick.RemoveListener<&Recorder::A>(&rec);
    ui.Tap(kInside);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"B", "bound 7"}));

    // A screen rebinding the button: only the new listener runs.
    rec.log.clear();
    onClick.RemoveAllListeners();
    onClick.AddListener<&Recorder::C>(&rec);
    ui.Tap(kInside);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"C"}));
    EXPECT_EQ(onClick.ListenerCount(), 1u);
}

// A click runs the listeners it began with, even if one of them rewrites the list. The first tap
// therefore logs "rebind" and "B", and the second only "A".
TEST(UiListeners, ARebindFromInsideAClickTakesEffectOnTheNextClick) {
    UiWorld ui;
    int clicks = 0;
    Button* button = ui.AddButton("Button", ui.canvas, kButtonRect, clicks);
    Recorder rec;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] {
        rec.log.push_back("rebind");
        // This removes the very lambda that is running, along with B, which is still waiting for
        // its turn.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener<&Recorder::A>(&rec);
    });
    button->onClick.AddListener<&Recorder::B>(&rec);
    ui.Tap(kInside);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"rebind", "B"}));
    ui.Tap(kInside);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"rebind", "B", "A"}));
}

// Each row builds a stack around kInside and names which counter goes up and whether the UI took
// the tap. A tap can be consumed without any click, as when a plain image covers the button.
TEST(UiTopmost, TheTopmostTargetTakesTheTap) {
    // Everything overlaps at kInside; `lower` is drawn first.
    struct Expect {
        int lower, upper;
        bool consumed;
    };
    struct Case {
        const char* what;
        // The counters are passed by reference because the buttons' listeners write to them after
        // `build` has returned.
        std::function<void(UiWorld&, int& lower, int& upper)> build;
        Expect expect;
    };
    const Case cases[] = {
        {"the later sibling",
         [](UiWorld& ui, int& lower, int& upper) {
             ui.AddButton("Lower", ui.canvas, kButtonRect, lower);
             // On screen this is (220, 410, 200, 100), shifted from the lower button but still
             // over kInside.
             ui.AddButton("Upper", ui.canvas, {440, 900, 400, 200}, upper);
         },
         {0, 1, true}},
        {"a child over its parent",
         [](UiWorld& ui, int& lower, int& upper) {
             Button* parent = ui.AddButton("Lower", ui.canvas, kButtonRect, lower);
             // A child's rect is relative to its parent: 340 + 100 = 440 units puts its left edge
             // at 220 pixels, so it also covers kInside.
             ui.AddButton("Upper", parent, {100, 0, 200, 200}, upper);
         },
         {0, 1, true}},
        {"a later sibling over an earlier one's child",
         [](UiWorld& ui, int& lower, int& upper) {
             // The lower button sits one level deeper, yet the later sibling wins: order among
             // siblings counts before depth.
             engine::RectTransform* first = ui.Place("First", ui.canvas, {0, 0, 1080, 1920});
             ui.AddButton("Lower", first, kButtonRect, lower);
             ui.AddButton("Upper", ui.canvas, kButtonRect, upper);
         },
         {0, 1, true}},
        {"a higher sort order beats a later canvas",
         [](UiWorld& ui, int& lower, int& upper) {
             // The canvas that was created first wins here, since 2 beats the later canvas's 1.
             ui.canvas->sortOrder = 2;
             ui.AddButton("Upper", ui.canvas, kButtonRect, upper);
             engine::Canvas* later = ui.AddCanvas("Later", 1);
             ui.AddButton("Lower", later, kButtonRect, lower);
         },
         {0, 1, true}},
        {"with equal sort orders the later canvas",
         [](UiWorld& ui, int& lower, int& upper) {
             ui.AddButton("Lower", ui.canvas, kButtonRect, lower);
             engine::Canvas* later = ui.AddCanvas("Later", 0);
             ui.AddButton("Upper", later, kButtonRect, upper);
         },
         {0, 1, true}},
        {"an image over the button blocks it",
         [](UiWorld& ui, int& lower, int&) {
             ui.AddButton("Lower", ui.canvas, kButtonRect, lower);
             // The cover has no button of its own and is a sibling, so the tap stops there and
             // reaches nobody.
             ui.Place("Cover", ui.canvas, kButtonRect)->Object().AddComponent<engine::Image>();
         },
         {0, 0, true}},
        {"an image that takes no taps lets it through",
         [](UiWorld& ui, int& lower, int&) {
             ui.AddButton("Lower", ui.canvas, kButtonRect, lower);
             ui.Place("Cover", ui.canvas, kButtonRect)->Object().AddComponent<engine::Image>()->raycastTarget = false;
         },
         {1, 0, true}},
        {"a disabled image lets it through",
         [](UiWorld& ui, int& lower, int&) {
             ui.AddButton("Lower", ui.canvas, kButtonRect, lower);
             ui.Place("Cover", ui.canvas, kButtonRect)->Object().AddComponent<engine::Image>()->SetEnabled(false);
         },
         {1, 0, true}},
        {"a label over the button lets it through",
         [](UiWorld& ui, int& lower, int&) {
             ui.AddButton("Lower", ui.canvas, kButtonRect, lower);
             // A Text takes no taps unless told to, so a caption needs no extra setting to leave
             // its button usable.
             ui.Place("Label", ui.canvas, kButtonRect)->Object().AddComponent<engine::Text>()->text = "Play";
         },
         {1, 0, true}},
        {"a canvas group that lets taps through",
         [](UiWorld& ui, int& lower, int& upper) {
             ui.AddButton("Lower", ui.canvas, kButtonRect, lower);
             engine::RectTransform* panel = ui.Place("Panel", ui.canvas, {0, 0, 1080, 1920});
             // The setting reaches down to everything under the panel, so the upper button is
             // skipped although nothing on the button itself says so.
             panel->Object().AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
             ui.AddButton("Upper", panel, kButtonRect, upper);
         },
         {1, 0, true}},
        {"an icon on the button belongs to it",
         [](UiWorld& ui, int& lower, int&) {
             Button* b = ui.AddButton("Lower", ui.canvas, kButtonRect, lower);
             // Unlike the cover above, this image is a child of the button, so a tap that lands on
             // it is passed up to the button.
             ui.Place("Icon", b, {0, 0, 400, 200})->Object().AddComponent<engine::Image>();
         },
         {1, 0, true}},
        {"a hidden cover",
         [](UiWorld& ui, int& lower, int& upper) {
             ui.AddButton("Lower", ui.canvas, kButtonRect, lower);
             ui.AddButton("Upper", ui.canvas, kButtonRect, upper)->Object().SetActive(false);
         },
         {1, 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiWorld ui;
        int lower = 0, upper = 0;
        c.build(ui, lower, upper);
        // Press and release fall in the same frame, so the consumed flag read after the step
        // belongs to that very gesture.
        ui.Down(kInside);
        ui.Up();
        ui.Step();
        EXPECT_EQ(lower, c.expect.lower);
        EXPECT_EQ(upper, c.expect.upper);
        EXPECT_EQ(ui.ui->ConsumedThisFrame(), c.expect.consumed);
    }
}

/// Game code reading the pointer in its Update, as the ball's steering does.
class PointerProbe : public engine::Component {
    HOP_COMPONENT(PointerProbe)
public:
    struct Seen {
        bool consumed, over;
        int clicks;
        // Lets a whole recorded sequence be compared with the expected one in a single check.
        bool operator==(const Seen&) const = default;
    };
    // Both pointers must be set before the first step, since Update reads through them without a
    // test.
    engine::UiSystem* ui = nullptr;
    const int* clicks = nullptr;
    std::vector<Seen> frames;

protected:
    // Adds one entry per frame. What it sees depends on whether it runs before or after the
    // UiSystem in that frame, and the tests below pin down both orders.
    void Update() override { frames.push_back({ui->ConsumedThisFrame(), ui->PointerOverUi(), *clicks}); }
};

// Makes a failed comparison print readable fields.
std::ostream& operator<<(std::ostream& os, const PointerProbe::Seen& s) {
    return os << "{consumed " << s.consumed << ", over " << s.over << ", clicks " << s.clicks << "}";
}

// Where the press began decides who owns the gesture, up to and including the release frame.
// `consumed` and `over` are independent: a drag that leaves the button is consumed but not over
// the UI, and one that enters it is over but not consumed.
TEST(UiConsumed, AGestureThatBeganOnTheUiIsTheUisInEachOfItsFrames) {
    struct Case {
        const char* what;
        bool interactable;
        std::vector<FrameInput> frames;
        std::vector<PointerProbe::Seen> seen;  // by a probe whose Update runs before the UiSystem's
    };
    // In the first row the click shows only in the second frame, because the probe has already run
    // when the listeners fire. `over` stays true there, as the pointer remains where it was
    // lifted.
    const Case cases[] = {
        {"a tap on the button", true, {Tap(kInside), Idle()}, {{true, true, 0}, {false, true, 1}}},
        {"a tap on empty space", true, {Tap(kOutside), Idle()}, {{false, false, 0}, {false, false, 0}}},
        {"a press on the button dragged off", true, {Down(kInside), Move(kOutside), Up(), Idle()},
         {{true, true, 0}, {true, false, 0}, {true, false, 0}, {false, false, 0}}},
        {"a press on empty space dragged over the button", true, {Down(kOutside), Move(kInside), Up(), Idle()},
         {{false, false, 0}, {false, true, 0}, {false, true, 0}, {false, true, 0}}},
        {"a tap on a button that is not interactable", false, {Tap(kInside)}, {{true, true, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiWorld ui;
        int clicks = 0;
        ui.AddButton("Button", ui.canvas, kButtonRect, clicks)->interactable = c.interactable;
        auto* probe = ui.world.CreateObject("Probe")->AddComponent<PointerProbe>();
        probe->ui = ui.ui;
        probe->clicks = &clicks;
        // Re-enabling puts the UiSystem after the probe in the per-frame list.
        ui.ui->SetEnabled(false);
        ui.ui->SetEnabled(true);
        for (const FrameInput& f : c.frames) {
            f(ui);
            ui.Step();
        }
        EXPECT_EQ(probe->frames, c.seen);
    }
}

// The counterpart to the test above: with the probe after the system, the release frame already
// shows one click, not the frame after it.
TEST(UiConsumed, ListenersRunInTheUiSystemsUpdateOfTheReleaseFrame) {
    // The UiSystem is built first, so game code after it sees the click in the same frame.
    UiWorld ui;
    int clicks = 0;
    ui.AddButton("Button", ui.canvas, kButtonRect, clicks);
    auto* after = ui.world.CreateObject("Game")->AddComponent<PointerProbe>();
    after->ui = ui.ui;
    after->clicks = &clicks;
    ui.Down(kInside);
    ui.Step();
    ui.Up();
    ui.Step();
    EXPECT_EQ(after->frames, (std::vector<PointerProbe::Seen>{{true, true, 0}, {true, true, 1}}));
}

TEST(UiButtonState, TheTargetGraphicIsTintedByState) {
    UiWorld ui;
    int clicks = 0;
    Button* button = ui.AddButton("Button", ui.canvas, kButtonRect, clicks);
    button->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->disabledColor = {1, 1, 1, 0.25f};
    auto* image = button->Object().GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(button->targetGraphic, image);
    // The state's colour is multiplied into the image's own. Red under the pressed grey gives
    // (0.5, 0, 0, 1), and under the disabled colour it keeps its red with an alpha of 0.25.
    image->color = {1, 0, 0, 1};

    struct Step {
        const char* what;
        FrameInput input;
        Button::State state;
        engine::Color drawColor;
    };
    const Step steps[] = {
        {"idle", Idle(), Button::State::Normal, {1, 0, 0, 1}},
        {"pressed", Down(kInside), Button::State::Pressed, {0.5f, 0, 0, 1}},
        {"dragged off", Move(kOutside), Button::State::Normal, {1, 0, 0, 1}},
        {"back over it", Move(kInside), Button::State::Pressed, {0.5f, 0, 0, 1}},
        {"released", Up(), Button::State::Normal, {1, 0, 0, 1}},
        {"not interactable", [&](UiWorld&) { button->interactable = false; }, Button::State::Disabled,
         {1, 0, 0, 0.25f}},
    };
    // All rows share one world, so their order matters: the "dragged off" and "back over it" rows
    // rely on the press made before them.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.input(ui);
        ui.Step();
        EXPECT_EQ(button->CurrentState(), s.state);
        EXPECT_EQ(image->DrawColor(), s.drawColor);
    }
}

// Drawing and tapping must agree on one order, or a tap would go to something other than what is
// seen on top.
TEST(UiDrawList, GraphicsDrawInTheOrderTapsSeeThemFromTheBack) {
    UiWorld ui;
    // The overlay goes in first but on the canvas with the higher sort order, so it has to come
    // last in the list.
    engine::Canvas* top = ui.AddCanvas("Top", 1);
    ui.canvas->sortOrder = 0;
    auto add = [&](const char* name, engine::Component* parent, Rect r) {
        auto* image = ui.Place(name, parent, r)->Object().AddComponent<engine::Image>();
        return image;
    };
    engine::Image* overlay = add("Overlay", top, {0, 0, 1080, 400});
    engine::Image* panel = add("Panel", ui.canvas, {0, 0, 1080, 1920});
    panel->Object().AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    engine::Image* icon = add("Icon", panel, {100, 1000, 200, 200});
    engine::Image* later = add("Later", ui.canvas, {0, 0, 1080, 1920});
    // It is drawn above the panel and the icon, yet taps pass through it; without this line it
    // would take the two lower taps below.
    later->raycastTarget = false;

    std::vector<engine::UiDrawItem> items;
    ui.ui->CollectDrawList(items);
    std::vector<const engine::Graphic*> order;
    for (const auto& item : items) order.push_back(item.graphic);
    EXPECT_EQ(order, (std::vector<const engine::Graphic*>{panel, icon, later, overlay}));
    EXPECT_FLOAT_EQ(items[1].color.a, 0.5f) << "the panel's group fades its icon";
    // From (100, 1000, 200, 200) in canvas units: x is 100 / 2 = 50, and y is (1920 - 1000 - 200)
    // / 2 = 360, counted from the bottom.
    ExpectRect(items[1].screenRect, {50, 360, 100, 100});
    EXPECT_EQ(items[3].sortOrder, 1);

    // Taps see the same stack from the front: the overlay, then the icon (`later` takes none).
    EXPECT_EQ(ui.ui->Raycast({100, 900}).target, &overlay->Object());
    EXPECT_EQ(ui.ui->Raycast({100, 400}).target, &icon->Object());
    // This point is right of the icon and below the overlay, so only the panel is left to take it.
    EXPECT_EQ(ui.ui->Raycast({400, 300}).target, &panel->Object());
}

}  // namespace
}  // namespace hop::testing
