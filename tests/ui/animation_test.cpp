/*
 * Steps animated UI objects by whole frames and compares their properties with values worked out
 * by hand. The Animator tests share a fixture with two named states, whose tracks drive the
 * group's position and scale and the label's alpha, and they cover playing, holding, restarting
 * and the choice of clock. The Tween test runs one property at a time forwards and then backwards,
 * in a fresh UI world for each case. Durations are chosen as whole numbers of 1/60 s frames, so
 * the tests can name the frame on which an animation ends.
 */
#include <gtest/gtest.h>

#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "tests/ui/ui_fixture.h"

namespace hop::testing {
namespace {

using engine::AnimationState;
using engine::AnimationTrack;
using engine::Animator;
using engine::Vec2;

/// A settings group that slides in from below and fades its label, as a fold-out does.
class UiAnimator : public ::testing::Test {
protected:
    // Track paths are relative to the animator's object: the empty path is the group itself and
    // "Label" is its child. SlideIn lasts 30 frames and SlideOut 45.
    void SetUp() override {
        group = ui.Place("Settings", ui.canvas, {0, 0, 400, 400});
        label = ui.Place("Label", group, {0, 0, 400, 100})->Object().AddComponent<engine::Text>();
        animator = group->Object().AddComponent<Animator>();
        animator->states = {
            {"SlideIn", 0.5f, AnimationState::Ease::Linear,
             {AnimationTrack::Move("", {0, -400}, {0, 100}), AnimationTrack::Fade("Label", 0, 1)}},
            {"SlideOut", 0.75f, AnimationState::Ease::EaseInOut,
             {AnimationTrack::Move("", {0, 100}, {0, -400}), AnimationTrack::Resize("", {1, 1, 1}, {0.5f, 0.5f, 1})}},
        };
    }
    UiWorld ui;
    engine::RectTransform* group = nullptr;
    engine::Text* label = nullptr;
    Animator* animator = nullptr;
};

// Play applies the first values before any frame has run, so an object never shows one frame of
// its old pose.
TEST_F(UiAnimator, AStateReachesItsEndValuesAfterItsDurationAndHolds) {
    ASSERT_TRUE(animator->Play("SlideIn"));
    EXPECT_EQ(animator->CurrentState(), "SlideIn");
    EXPECT_EQ(group->anchoredPosition, (Vec2{0, -400})) << "the first values apply at once";
    EXPECT_FLOAT_EQ(label->color.a, 0);

    ui.Step(15);  // half way, on a linear ease
    // 15 frames are 0.25 s of 0.5 s. On the linear ease that gives y = -400 + 0.5 * 500 = -150 and
    // an alpha of 0.5.
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(group->anchoredPosition.y, -150, 1e-2f);
    EXPECT_NEAR(label->color.a, 0.5f, 1e-4f);
    EXPECT_TRUE(animator->IsPlaying());

    ui.Step(15);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1);
    EXPECT_EQ(group->anchoredPosition, (Vec2{0, 100}));
    EXPECT_FLOAT_EQ(label->color.a, 1);
    ExpectRect(group->ScreenRect(), {0, 710, 200, 200});

    // Playing the current state again leaves it at its end; another state starts over.
    EXPECT_TRUE(animator->Play("SlideIn"));
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1);
    // 45 frames of 1/60 s add up to a hair under 0.75 s in floats: still the whole state.
    EXPECT_TRUE(animator->Play("SlideOut"));
    ui.Step(44);
    EXPECT_TRUE(animator->IsPlaying());
    ui.Step(1);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(animator->CurrentState(), "SlideOut");
    EXPECT_EQ(group->anchoredPosition, (Vec2{0, -400}));
    EXPECT_EQ(group->GetTransform().LocalScale(), (engine::Vec3{0.5f, 0.5f, 1}));
    // An unknown name is refused by the return value, and the state that was current stays
    // current.
    EXPECT_FALSE(animator->Play("Missing"));
    EXPECT_EQ(animator->CurrentState(), "SlideOut");
}

TEST_F(UiAnimator, TheDefaultStatePlaysWheneverTheObjectIsShown) {
    animator->defaultState = "SlideIn";
    // The default state starts when the object becomes active. The object was active before
    // `defaultState` was set, so it has to be hidden and shown once.
    group->Object().SetActive(false);
    group->Object().SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "SlideIn");
    EXPECT_EQ(group->anchoredPosition, (Vec2{0, -400}));
    ui.Step(30);
    EXPECT_EQ(group->anchoredPosition, (Vec2{0, 100}));
    group->Object().SetActive(false);
    group->Object().SetActive(true);
    EXPECT_EQ(group->anchoredPosition, (Vec2{0, -400})) << "shown again, it slides in again";
}

// With a CanvasGroup on the target, a fade track writes the group's alpha in place of the
// graphic's colour.
TEST_F(UiAnimator, AlphaGoesToTheCanvasGroupWhenThereIsOne) {
    auto* fade = label->Object().AddComponent<engine::CanvasGroup>();
    animator->Play("SlideIn");
    ui.Step(30);
    EXPECT_FLOAT_EQ(fade->alpha, 1);
    // The start time of 0 forces a restart. Without it, playing the state that is already current
    // would leave it at its end.
    animator->Play("SlideIn", 0);
    EXPECT_FLOAT_EQ(fade->alpha, 0);
    EXPECT_FLOAT_EQ(label->color.a, 1) << "the label's own colour is left alone";
}

// With the time scale at 0 the first 30 frames add nothing, so the state is still at its start
// when the clock is switched. The next 30 frames then play the whole 0.5 s.
TEST_F(UiAnimator, TheUnscaledClockRunsWhileTheGameIsPaused) {
    ui.world.Time().timeScale = 0;
    animator->Play("SlideIn");
    ui.Step(30);
    EXPECT_EQ(group->anchoredPosition, (Vec2{0, -400}));
    animator->unscaledTime = true;
    ui.Step(30);
    EXPECT_EQ(group->anchoredPosition, (Vec2{0, 100}));
}

// Each case sets every from and to pair, but only the chosen property may be driven.
TEST(UiTween, UiPropertiesPlayForwardAndBackward) {
    struct Case {
        const char* what;
        engine::Tween::Property property;
        bool withGroup;
    };
    const Case cases[] = {
        {"anchored position", engine::Tween::Property::AnchoredPosition, false},
        {"alpha of an image", engine::Tween::Property::Alpha, false},
        {"alpha of a canvas group", engine::Tween::Property::Alpha, true},
        {"colour of an image", engine::Tween::Property::Color, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiWorld ui;
        engine::RectTransform* rt = ui.Place("Badge", ui.canvas, {0, 0, 100, 100});
        auto* image = rt->Object().AddComponent<engine::Image>();
        engine::CanvasGroup* group = c.withGroup ? rt->Object().AddComponent<engine::CanvasGroup>() : nullptr;
        auto* tween = rt->Object().AddComponent<engine::Tween>();
        tween->property = c.property;
        tween->from = {0, 0, 0};
        tween->to = {200, -100, 0};
        tween->fromAlpha = 1;
        tween->toAlpha = 0.2f;
        tween->fromColor = engine::Color::White();
        tween->toColor = {0, 0, 1, 1};
        tween->duration = 0.75f;  // 45 frames, whose sum falls a hair short of it in floats
        // What the property reads at the tween's start (0) and end (1).
        auto expectAt = [&](float end) {
            // Expected values are linear in `end`. Alpha goes from 1 to 0.2, hence 1 - 0.8 * end,
            // and a third of the way the position is about (66.7, -33.3).
            switch (c.property) {
                case engine::Tween::Property::AnchoredPosition:
                    EXPECT_NEAR(rt->anchoredPosition.x, 200 * end, 1e-3f);
                    EXPECT_NEAR(rt->anchoredPosition.y, -100 * end, 1e-3f);
                    break;
                case engine::Tween::Property::Alpha:
                    EXPECT_NEAR(group ? group->alpha : image->color.a, 1 - 0.8f * end, 1e-5f);
                    // The drawn alpha must be the same whether the fade sits on the image or on
                    // the group above it.
                    EXPECT_NEAR(image->DrawColor().a, 1 - 0.8f * end, 1e-5f);
                    break;
                default:
                    EXPECT_NEAR(image->color.r, 1 - end, 1e-5f);
                    // White and blue both have full blue, so this channel must not move while red
                    // falls to 0.
                    EXPECT_NEAR(image->color.b, 1, 1e-5f);
                    break;
            }
        };
        tween->PlayForward();
        ui.Step(15);
        EXPECT_TRUE(tween->IsPlaying());
        expectAt(1.0f / 3);
        ui.Step(30);
        EXPECT_FALSE(tween->IsPlaying()) << "done after its duration";
        expectAt(1);
        // Starts from the end value the forward run left, and needs the same 45 frames to get
        // back.
        tween->PlayReverse();
        ui.Step(45);
        EXPECT_FALSE(tween->IsPlaying());
        expectAt(0);
    }
}

}  // namespace
}  // namespace hop::testing
