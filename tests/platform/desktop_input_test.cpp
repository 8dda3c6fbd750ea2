/*
 * Feeds hand-built SDL events to the desktop input layer and checks what the game then sees, with
 * neither a window nor a real clock. Events pass through `SdlInput::Handle`, which records pointer
 * and key changes in an `Input` and returns any request meant for the window. The tests call
 * `BeginFrame` before they query the `Input`, so several events can fall into one frame. The
 * remaining tests check frame pacing on simulated time, the fitting of a portrait frame into a
 * window, and the choice of data folder.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/input.h"
#include "engine/platform/screen_frame.h"
#include "engine/platform/sdl/frame_pacer.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/sdl/sdl_platform.h"

namespace {

// A `which` of 0 stands for an ordinary mouse; passing SDL_TOUCH_MOUSEID marks a press that SDL
// made up from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, unlike mouse events, which carry
// window points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

class DesktopInput : public ::testing::Test {
protected:
    // Two pixels per point, and a frame that fills the drawable from 0,0, so tests on this fixture
    // see scaling but no offset.
    void SetUp() override { sdl.SetSizes(540, 960, 1080, 1920, {0, 0, 1080, 1920}); }  // a high-density display

    engine::WindowRequest Send(const SDL_Event& e) { return sdl.Handle(e, input); }

    // GoogleTest builds a new fixture for each test, so a press left held in one cannot reach the
    // next.
    engine::SdlInput sdl;
    engine::Input input;
};

TEST_F(DesktopInput, MouseDragIsThePointerInDrawablePixels) {
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerDown());
    EXPECT_FLOAT_EQ(input.PointerX(), 200);
    EXPECT_FLOAT_EQ(input.PointerY(), 400);

    Send(MouseMotion(150, 210));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_FLOAT_EQ(input.PointerX(), 300);

    Send(MouseButton(SDL_MOUSEBUTTONUP, 160, 220));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerUp());
    // The release carries its own position, 160 points * 2 = 320, with no motion event needed
    // before it.
    EXPECT_FLOAT_EQ(input.PointerX(), 320);
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(DesktopInput, MotionWithoutAPressAndOtherButtonsAreNotThePointer) {
    Send(MouseMotion(10, 10));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT));
    input.BeginFrame();
    EXPECT_FALSE(input.PointerDown());
    EXPECT_FALSE(input.PointerHeld());
}

// Fractions scale by the drawable size: 0.5 * 1080 = 540 and 0.25 * 1920 = 480, then 0.75 * 1080 =
// 810 after the move. Finger 7 went down first, so it alone steers and ends the drag.
TEST_F(DesktopInput, ATouchCountsOnceAndTheFirstFingerLeads) {
    Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    // SDL also reports the touch as a mouse press: it must not press again.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
    Send(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger is ignored
    input.BeginFrame();
    EXPECT_TRUE(input.PointerDown());
    EXPECT_FLOAT_EQ(input.PointerX(), 540);
    EXPECT_FLOAT_EQ(input.PointerY(), 480);

    Send(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
    Send(Finger(SDL_FINGERMOTION, 7, 0.75f, 0.25f));
    input.BeginFrame();
    EXPECT_FLOAT_EQ(input.PointerX(), 810);

    Send(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerHeld()) << "another finger's lift does not end the drag";
    Send(MouseButton(SDL_MOUSEBUTTONUP, 0, 0, SDL_TOUCH_MOUSEID));
    Send(Finger(SDL_FINGERUP, 7, 0.75f, 0.5f));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerUp());
    EXPECT_FALSE(input.PointerHeld());
}

// The close button does two things at once: it presses back in the `Input` and returns Close.
// SDL_QUIT is checked for its returned request only.
TEST_F(DesktopInput, EscapeAndTheCloseButtonAreTheBackKey) {
    struct Case {
        const char* what;
        SDL_Event event;
        bool back;
        engine::WindowRequest request;
    };
    const Case cases[] = {
        {"escape", Key(SDLK_ESCAPE), true, engine::WindowRequest::None},
        {"android back", Key(SDLK_AC_BACK), true, engine::WindowRequest::None},
        {"escape held down (repeat)", Key(SDLK_ESCAPE, 1), false, engine::WindowRequest::None},
        {"another key", Key(SDLK_SPACE), false, engine::WindowRequest::None},
        {"close button", WindowEvent(SDL_WINDOWEVENT_CLOSE), true, engine::WindowRequest::Close},
    };
    for (const Case& c : cases) {
        // A new `Input` per row keeps one row's back press from showing in the next; the
        // `SdlInput` is shared by all rows.
        engine::Input fresh;
        EXPECT_EQ(sdl.Handle(c.event, fresh), c.request) << c.what;
        fresh.BeginFrame();
        EXPECT_EQ(fresh.BackPressed(), c.back) << c.what;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Send(quit), engine::WindowRequest::Quit);
}

TEST_F(DesktopInput, LosingFocusMidDragLetsGo) {
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    input.BeginFrame();
    EXPECT_EQ(Send(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)), engine::WindowRequest::FocusLost);
    input.BeginFrame();
    // Losing focus ends the drag as a release would, though no button event has arrived.
    EXPECT_TRUE(input.PointerUp());
    // The release that arrives later belongs to a drag already ended.
    Send(MouseButton(SDL_MOUSEBUTTONUP, 100, 200));
    input.BeginFrame();
    EXPECT_FALSE(input.PointerUp());
}

// Time is a plain number here: the pacer is told the current time in seconds and returns how long
// to wait, so nothing sleeps. The longest work, 0.016, stays under the period of about 0.0167, so
// no frame overruns.
TEST(FramePacer, HoldsTheTargetRateOnAverage) {
    engine::FramePacer pacer;
    const double period = 1.0 / 60;
    double now = 0;
    // Frames of uneven work: the waits make up the difference, so starts stay a period apart.
    const double work[] = {0.004, 0.012, 0.001, 0.016, 0.008};
    double firstStart = -1;
    for (int i = 0; i < 50; ++i) {
        now += work[i % 5];
        now += pacer.WaitAfterFrame(now, 60, false);
        // Counting starts after the first wait, so 50 frames span 49 periods.
        if (firstStart < 0) firstStart = now;
    }
    EXPECT_NEAR(now - firstStart, 49 * period, 1e-9);
}

TEST(FramePacer, AnOverrunStartsAFreshScheduleAndVSyncPacesAlone) {
    engine::FramePacer pacer;
    double now = 1;
    now += pacer.WaitAfterFrame(now, 30, false);
    now += 0.5;  // a long stall
    EXPECT_EQ(pacer.WaitAfterFrame(now, 30, false), 0) << "no rush of frames to catch up";
    // The late call at `now` became the new schedule's start, so 0.001 s later the wait is the
    // rest of one 1/30 s period, about 0.0323.
    EXPECT_NEAR(pacer.WaitAfterFrame(now + 0.001, 30, false), 1.0 / 30 - 0.001, 1e-9);
    EXPECT_EQ(pacer.WaitAfterFrame(now, -1, true), 0);
    EXPECT_GT(pacer.WaitAfterFrame(now, -1, false), 0) << "no target and no vSync: the default rate";
}

// Frames range from 9:16 to 9:21. A wider window limits the width: 960x540 gives 540 * 9 / 16 =
// 303.75, rounded to 304, at x (960 - 304) / 2 = 328. A taller one limits the height: 500 wide
// gives 500 * 21 / 9, rounded to 1167, and y 416.5 drops to 416.
TEST(DesktopFrame, EveryWindowShapeGetsTheLargestPortraitFrameCentred) {
    struct Case {
        const char* window;
        int width, height;
        engine::PixelRect frame;
    };
    const Case cases[] = {
        {"a phone's 9:16", 540, 960, {0, 0, 540, 960}},
        {"a taller phone keeps all of it", 1080, 2340, {0, 0, 1080, 2340}},
        {"9:21, the tallest the game lays out for", 900, 2100, {0, 0, 900, 2100}},
        {"taller still: bars above and below", 500, 2000, {0, 416, 500, 1167}},
        {"landscape: bars beside", 960, 540, {328, 0, 304, 540}},
        {"square", 800, 800, {175, 0, 450, 800}},
        {"huge, high density", 3840, 2160, {1312, 0, 1215, 2160}},
        {"tiny", 16, 9, {5, 0, 5, 9}},
        {"one pixel", 1, 1, {0, 0, 1, 1}},
        {"nothing to draw on", 0, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const engine::PixelRect frame = engine::FitPortraitFrame(c.width, c.height);
        EXPECT_EQ(frame, c.frame) << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
        // The empty frame is skipped: in the 0x600 window its leftover height of 600 would fail
        // the centring check.
        if (frame.width > 0) {
            // Inside the window, and centred to a pixel.
            EXPECT_LE(frame.x + frame.width, c.width);
            EXPECT_LE(frame.y + frame.height, c.height);
            // An odd leftover cannot split evenly: 3840 - 1215 - 2 * 1312 leaves 1.
            EXPECT_LE(std::abs(c.width - frame.width - 2 * frame.x), 1);
            EXPECT_LE(std::abs(c.height - frame.height - 2 * frame.y), 1);
        }
    }
}

// The order is `xdg`, then `.local/share` under `home`, then `hop-data` under the third argument.
// Null and empty are both passed over.
TEST(DesktopDataFolder, TheFirstVariableGivenWinsAndAnEmptyOneCountsAsUnset) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/x/data", "/home/ada", "/x/data/hopstudio/hop"},
        {nullptr, "/home/ada", "/home/ada/.local/share/hopstudio/hop"},
        {"", "/home/ada", "/home/ada/.local/share/hopstudio/hop"},
        {nullptr, "", "/work/hop-data"},  // not /.local/share at the file system's root
        {"", "", "/work/hop-data"},
        {nullptr, nullptr, "/work/hop-data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::DesktopDataFolder(c.xdg, c.home, "/work"), std::filesystem::path(c.folder))
            << (c.xdg ? c.xdg : "unset") << " / " << (c.home ? c.home : "unset");
    }
}

TEST(DesktopFrame, PointerPositionsAreTheFramesOwnWhereverItSits) {
    // A landscape window on a high-density display: 960x540 points, 1920x1080 pixels.
    const engine::PixelRect frame = engine::FitPortraitFrame(1920, 1080);
    engine::SdlInput sdl;
    sdl.SetSizes(960, 540, 1920, 1080, frame);
    engine::Input input;
    // The middle of the window is the middle of the frame.
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 480, 270), input);
    input.BeginFrame();
    // Pointer positions count from the frame's corner: 480 points are pixel 960, and a 608-wide
    // frame starts at 656, which leaves 304, half its width.
    EXPECT_FLOAT_EQ(input.PointerX(), static_cast<float>(frame.width) / 2);
    EXPECT_FLOAT_EQ(input.PointerY(), 540);
    sdl.Handle(MouseButton(SDL_MOUSEBUTTONUP, 480, 270), input);
    // A touch at the frame's left edge is at x 0; one on the bar beside it lies outside.
    sdl.Handle(Finger(SDL_FINGERDOWN, 3, static_cast<float>(frame.x) / 1920.0f, 0.5f), input);
    input.BeginFrame();
    // The fraction is divided and scaled back in floats, so the edge is compared with a tolerance.
    EXPECT_NEAR(input.PointerX(), 0, 1e-3);
    sdl.Handle(Finger(SDL_FINGERMOTION, 3, 0.1f, 0.5f), input);
    input.BeginFrame();
    // Positions are not clamped to the frame: 0.1 * 1920 = 192 lies left of its edge, so x turns
    // negative.
    EXPECT_LT(input.PointerX(), 0);
}

}  // namespace
