/*
 * Drives the UI through the simulator's text commands and checks both the replies and the
 * listeners that ran. A click command is vetted at once, but its tap reaches the button only in
 * the next step, by way of the pointer. A call to the button's Click skips the pointer and runs
 * the listeners immediately. Every button appends its name to one shared string, which is how the
 * tests tell what was pressed and how often.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas_group.h"
#include "tests/scenarios/sim_fixture.h"
#include "tests/ui/ui_fixture.h"

namespace hop::testing {
namespace {

/// A revive screen built straight into the runner's world: a skip button, a button that is
/// hidden, one that is locked, one under a cover and one slid off the screen.
class UiSimClick : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World& world = sim.Runner().GetWorld();
        world.CreateObject("EventSystem")->AddComponent<engine::UiSystem>();
        auto* canvas = world.CreateObject("Canvas")->AddComponent<engine::Canvas>();
        engine::SceneObject* revive = world.CreateObject("Revive", &canvas->Object());
        revive->AddComponent<engine::RectTransform>()->Stretch();
        // Hands back the button so that the caller can hide or lock it. Positions count from the
        // middle of the screen, in layout units with y up.
        auto button = [&](const char* name, engine::Vec2 at) {
            engine::SceneObject* o = world.CreateObject(name, revive);
            auto* rt = o->AddComponent<engine::RectTransform>();
            rt->anchoredPosition = at;
            rt->sizeDelta = {300, 120};
            o->AddComponent<engine::Image>();
            auto* b = o->AddComponent<engine::Button>();
            // Copies only the pointer to the name, which is enough because every caller passes a
            // string literal.
            b->onClick.AddListener([this, name] { clicked += name; });
            return b;
        };
        button("SkipBtn", {0, -400});
        button("Hidden", {0, 0})->Object().SetActive(false);
        button("Locked", {0, 200})->interactable = false;
        button("Covered", {0, 400});
        // 2000 units are 1000 pixels at half scale, well past the right edge of a 540 pixel
        // screen.
        button("Away", {2000, 0});
        // Created after the button it hides and at the same position, so it lies on top.
        engine::SceneObject* cover = world.CreateObject("Cover", revive);
        cover->AddComponent<engine::RectTransform>()->anchoredPosition = {0, 400};
        cover->AddComponent<engine::Image>();
        // Has no components added, for the case of an object without a button.
        world.CreateObject("Plain", revive);
    }
    Sim sim;
    // Names are appended, so a second press would read "SkipBtnSkipBtn" and fail the comparison.
    std::string clicked;
};

TEST_F(UiSimClick, ClickTapsTheButtonOnTheNextStep) {
    sim.Do("click Canvas/Revive/SkipBtn");
    EXPECT_EQ(clicked, "") << "nothing happens before the frame";
    sim.Ask("step");
    EXPECT_EQ(clicked, "SkipBtn");
    // The tap came through the pointer, so the game's steering would see it as the UI's.
    engine::UiSystem* ui = engine::UiSystem::Find(sim.Runner().GetWorld());
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->ConsumedThisFrame());
    sim.Ask("step");
    EXPECT_EQ(clicked, "SkipBtn") << "once";
    EXPECT_FALSE(ui->ConsumedThisFrame());
}

TEST_F(UiSimClick, ClickRefusesWhatATapCannotReach) {
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"Canvas/Revive/Nothing", "no object at Canvas/Revive/Nothing"},
        {"Canvas/Revive/Plain", "no Button on Canvas/Revive/Plain"},
        {"Canvas/Revive/Hidden", "Canvas/Revive/Hidden is not active in the scene"},
        {"Canvas/Revive/Locked", "the Button on Canvas/Revive/Locked is not interactable"},
        {"Canvas/Revive/Covered", "Canvas/Revive/Covered is covered by Canvas/Revive/Cover"},
        {"Canvas/Revive/Away", "Canvas/Revive/Away is off the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(sim.Ask(std::string("click ") + c.path), (nlohmann::json{{"error", c.error}}));
    }
    // Gives a tap queued by mistake time to arrive before the check.
    sim.Ask("step 2");
    EXPECT_EQ(clicked, "") << "a refused click queues no tap";
}

TEST_F(UiSimClick, ToolsReadAndDriveTheUiThroughInspectAndCall) {
    nlohmann::json skip = sim.Ask("inspect Canvas/Revive/SkipBtn")["components"];
    // The 300x120 button is 150x60 pixels, centred at (270, 480 + 200), which puts its corner at
    // (195, 650).
    EXPECT_EQ(skip["RectTransform"]["screenRect"],
              (nlohmann::json{{"x", 195}, {"y", 650}, {"width", 150}, {"height", 60}}));
    EXPECT_EQ(skip["Button"]["state"], "Normal");
    EXPECT_EQ(skip["Button"]["listenerCount"], 1);
    EXPECT_EQ(skip["Button"]["targetGraphic"], "Canvas/Revive/SkipBtn");
    EXPECT_EQ(skip["Image"]["raycastTarget"], true);

    sim.Do("call Canvas/Revive/SkipBtn Button SetInteractable 0");
    sim.Ask("step");
    EXPECT_EQ(sim.Ask("inspect Canvas/Revive/SkipBtn")["components"]["Button"]["state"], "Disabled");
    EXPECT_EQ(sim.Ask("click Canvas/Revive/SkipBtn"),
              (nlohmann::json{{"error", "the Button on Canvas/Revive/SkipBtn is not interactable"}}));
    sim.Do("call Canvas/Revive/SkipBtn Button SetInteractable 1");
    sim.Do("call Canvas/Revive/SkipBtn Button Click");
    // No step comes between the call and this check, and the earlier refused click added nothing,
    // so the name appears once.
    EXPECT_EQ(clicked, "SkipBtn") << "a tool's Click runs the listeners at once";
    EXPECT_EQ(sim.Ask("call Canvas/Revive/SkipBtn Button Jump"), (nlohmann::json{{"error", "Button has no operation Jump"}}));
}

}  // namespace
}  // namespace hop::testing
