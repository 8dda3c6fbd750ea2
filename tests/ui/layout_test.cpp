/*
 * Pins down how layout values become screen rects: anchors, pivot, position and size delta are
 * resolved against the parent's rect, scaled by the canvas, and flipped from y up to y down. Each
 * test builds objects under the fixture's canvas, then compares screen rects with figures worked
 * out by hand. The later tests alter the screen, canvas or hierarchy between reads, so they also
 * check that a rect read earlier does not linger.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/ui/ui_fixture.h"

namespace hop::testing {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;

// Filled by position in the tables below, so the field order matters. Anchors are fractions of the
// parent's rect, and the size delta is added to the span between them: -80 on a full stretch
// leaves 40 units free on each side.
struct Placement {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

// Sets all five fields, so no default of the component can leak into an expected rect.
void Apply(RectTransform& rt, const Placement& p) {
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.anchoredPosition = p.anchoredPosition;
    rt.sizeDelta = p.sizeDelta;
}

class UiLayout : public ::testing::Test {
protected:
    // Takes any component as parent, so a rect can hang from the canvas or from another rect.
    RectTransform* Add(const char* name, engine::Component* parent, const Placement& p) {
        auto* rt = ui.world.CreateObject(name, &parent->Object())->AddComponent<RectTransform>();
        Apply(*rt, p);
        return rt;
    }
    // Built anew for each test, so a changed screen or match does not carry over.
    UiWorld ui;
};

TEST_F(UiLayout, AnchorsAndPivotsPlaceRectsOnTheScreen) {
    // Layout units are reference pixels, y up; screen rects are pixels from the top left.
    struct Case {
        const char* what;
        Placement placement;
        Rect screen;
    };
    // For the quarter anchor, the point is (270, 480) units. The pivot puts the left edge 100 to
    // its left and the top 50 above it, at (170, 530). At half scale, measured from the top, that
    // is x 85 and y (1920 - 530) / 2 = 695.
    const Case cases[] = {
        {"stretched over the canvas", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 540, 960}},
        {"stretched, 40 units in on every side", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80}}, {20, 20, 500, 920}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100}}, {0, 910, 100, 50}},
        {"top-right corner, inset", {{1, 1}, {1, 1}, {1, 1}, {-20, -40}, {200, 100}}, {430, 20, 100, 50}},
        {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}}, {170, 430, 200, 100}},
        {"centre anchor, top-left pivot", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {100, -50}, {400, 200}},
         {320, 505, 200, 100}},
        {"a bar across the top", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}}, {0, 0, 540, 75}},
        {"a column down the left, 50 units short at each end", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {120, -100}},
         {0, 25, 60, 910}},
        {"anchored at a quarter, pivot offset", {{0.25f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}, {0, 0}, {400, 200}},
         {85, 695, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = Add("Rect", ui.canvas, c.placement);
        ExpectRect(rt->ScreenRect(), c.screen);
    }
}

TEST_F(UiLayout, ChildrenLayOutInTheirParentsRect) {
    // A 600x800 panel in the middle, a body 50 units inside it, a badge on the body's top
    // right corner hanging half outside.
    RectTransform* panel = Add("Panel", ui.canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 800}});
    RectTransform* body = Add("Body", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}});
    RectTransform* badge = Add("Badge", body, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {80, 80}});
    ExpectRect(panel->ScreenRect(), {120, 280, 300, 400});
    ExpectRect(body->ScreenRect(), {145, 305, 250, 350});
    ExpectRect(badge->ScreenRect(), {375, 285, 40, 40});
    // Size is in layout units, not pixels: 600 - 100 = 500 here, against 250 pixels on the screen.
    EXPECT_FLOAT_EQ(body->Size().x, 500);
    EXPECT_FLOAT_EQ(body->Size().y, 700);

    // Scaling the panel about its pivot (its centre) takes its children along.
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(panel->ScreenRect(), {195, 380, 150, 200});
    // The 25 pixel inset halves as well: 195 + 12.5 = 207.5.
    ExpectRect(body->ScreenRect(), {207.5f, 392.5f, 125, 175});
    ExpectRect(badge->ScreenRect(), {322.5f, 382.5f, 20, 20});

    // An object without a RectTransform between them passes its parent's rect on.
    engine::SceneObject* plain = ui.world.CreateObject("Plain", &body->Object());
    auto* inPlain = ui.world.CreateObject("InPlain", plain)->AddComponent<RectTransform>();
    inPlain->Stretch();
    ExpectRect(inPlain->ScreenRect(), body->ScreenRect());
    EXPECT_EQ(inPlain->GetCanvas(), ui.canvas);
}

TEST_F(UiLayout, TheCanvasScalesTheReferenceToTheScreenByTheMatch) {
    // A taller phone: 540x1200 against the 1080x1920 reference (ratios 0.5 wide, 0.625 tall).
    ui.world.Screen() = {540, 1200, 160};
    struct Case {
        float match;
        float factor;
    };
    // A match between the ends blends the ratios as a geometric mean: halfway gives about 0.559,
    // not the average 0.5625.
    const Case cases[] = {{0, 0.5f}, {1, 0.625f}, {0.5f, std::sqrt(0.5f * 0.625f)}};
    RectTransform* corner = Add("TopRight", ui.canvas, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 100}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        ui.canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(ui.canvas->ScaleFactor(), c.factor, 1e-5f);
        // The canvas grows in units to fill the screen: at factor 0.5 it is 1080x2400, taller than
        // its reference.
        EXPECT_NEAR(ui.canvas->Size().x, 540 / c.factor, 1e-2f);
        EXPECT_NEAR(ui.canvas->Size().y, 1200 / c.factor, 1e-2f);
        // A corner rect stays in its corner of the screen, at the canvas's scale.
        ExpectRect(corner->ScreenRect(), {540 - 200 * c.factor, 0, 200 * c.factor, 100 * c.factor});
    }
}

TEST_F(UiLayout, TheCachedRectFollowsEveryChangeUpTheChain) {
    RectTransform* panel = Add("Panel", ui.canvas, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400}});
    RectTransform* item = Add("Item", panel, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}});
    RectTransform* other = Add("Other", ui.canvas, {{0, 0}, {0, 0}, {0, 0}, {600, 600}, {200, 200}});
    struct Case {
        const char* what;
        std::function<void()> change;
        Rect item;
    };
    // Changes pile up, so the order of the cases matters. By the scale case the item's left and
    // top edges are 400 and 400 units from the panel's pivot. Doubled, and raised by the panel's
    // 200, they give x 800 / 2 = 400 and y 960 - 1000 / 2 = 460.
    const Case cases[] = {
        {"as built", [] {}, {150, 760, 50, 50}},
        {"its own position", [&] { item->anchoredPosition = {-100, 0}; }, {100, 760, 50, 50}},
        {"its parent's size", [&] { panel->sizeDelta = {600, 400}; }, {200, 760, 50, 50}},
        {"its parent's position", [&] { panel->anchoredPosition = {0, 200}; }, {200, 660, 50, 50}},
        {"its parent's scale", [&] { panel->GetTransform().SetLocalScale({2, 2, 1}); }, {400, 460, 100, 100}},
        {"the screen", [&] { ui.world.Screen() = {1080, 1920, 160}; }, {800, 920, 200, 200}},
        {"the reference", [&] { ui.canvas->referenceResolution = {540, 960}; }, {1600, -80, 400, 400}},
        {"a new parent", [&] { item->GetTransform().SetParent(&other->GetTransform(), false); },
         {1200, 320, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Reading after every change gives each case an earlier result that would show if it were
        // kept too long.
        ExpectRect(item->ScreenRect(), c.item);
    }
}

}  // namespace
}  // namespace hop::testing
