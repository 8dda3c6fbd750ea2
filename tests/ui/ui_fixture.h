#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace hop::testing {

inline constexpr float kUiFrame = 1.0f / 60.0f;

inline std::string Show(const engine::Rect& r) {
    std::ostringstream os;
    os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
    return os.str();
}

inline void ExpectRect(const engine::Rect& actual, const engine::Rect& expected) {
    constexpr float kTolerance = 1e-3f;
    const std::string both = Show(actual) + " vs " + Show(expected);
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << both;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << both;
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << both;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << both;
}

/// The default 540x960 screen with the UI system built first and one canvas at the
/// 1080x1920 reference: two layout units a pixel, y up from the bottom.
class UiWorld {
public:
    UiWorld() {
        ui = world.CreateObject("EventSystem")->AddComponent<engine::UiSystem>();
        canvas = AddCanvas("Canvas", 0);
    }

    engine::Canvas* AddCanvas(std::string name, int sortOrder) {
        auto* c = world.CreateObject(std::move(name))->AddComponent<engine::Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }
    /// A rect pinned to the parent's bottom left; `r` is in layout units from that corner.
    engine::RectTransform* Place(std::string name, engine::Component* parent, engine::Rect r) {
        engine::SceneObject* o = world.CreateObject(std::move(name), &parent->Object());
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return rt;
    }
    /// An image with a button that counts its clicks.
    engine::Button* AddButton(std::string name, engine::Component* parent, engine::Rect r, int& clicks) {
        engine::RectTransform* rt = Place(std::move(name), parent, r);
        rt->Object().AddComponent<engine::Image>();
        auto* b = rt->Object().AddComponent<engine::Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }

    void Down(engine::Vec2 p) { world.GetInput().QueuePointerDown(p.x, p.y); }
    void Move(engine::Vec2 p) { world.GetInput().QueuePointerMove(p.x, p.y); }
    void Up() { world.GetInput().QueuePointerUp(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kUiFrame);
    }
    /// Down and up within the next frame.
    void Tap(engine::Vec2 p) {
        Down(p);
        Up();
        Step();
    }

    engine::World world;
    engine::UiSystem* ui = nullptr;
    engine::Canvas* canvas = nullptr;
};

}  // namespace hop::testing
