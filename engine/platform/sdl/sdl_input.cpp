/*
 * Reduces SDL's mouse and touch events to one pointer on the Input queue, and reports window
 * events to the caller as a WindowRequest. Mouse and finger share that pointer through two flags,
 * of which at most one is set: whichever goes down first owns it until it lifts or the window
 * loses focus. SetSizes supplies the mapping that Handle uses, so it has to run before the first
 * event and again after each resize.
 */
#include "engine/platform/sdl/sdl_input.h"

#include <SDL.h>

#include "engine/core/input.h"

namespace engine {

void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight, PixelRect frame) {
    // An empty window would divide by zero below; the previous mapping stays in force instead.
    if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return;
    // Example: an 800x600 window with a 1600x1200 drawable scales by 2, and a frame starting at x
    // 462 puts mouse x 400 at 400 * 2 - 462 = 338. A touch at 0.5 gives 0.5 * 1600 - 462, the same
    // 338.
    scaleX_ = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
    scaleY_ = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
    drawableWidth_ = static_cast<float>(drawableWidth);
    drawableHeight_ = static_cast<float>(drawableHeight);
    frameX_ = static_cast<float>(frame.x);
    frameY_ = static_cast<float>(frame.y);
}

WindowRequest SdlInput::Handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (fingerDown_ || mouseDown_) break;
            mouseDown_ = true;
            input.QueuePointerDown(MouseX(event.button.x), MouseY(event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            input.QueuePointerMove(MouseX(event.motion.x), MouseY(event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            // A release whose press was ignored, or already ended by a focus loss, must not lift
            // the pointer again.
            if (!mouseDown_) break;
            mouseDown_ = false;
            // QueuePointerUp carries no position, so the final one is queued as a move first.
            input.QueuePointerMove(MouseX(event.button.x), MouseY(event.button.y));
            input.QueuePointerUp();
            break;
        case SDL_FINGERDOWN:
            if (fingerDown_ || mouseDown_) break;
            fingerDown_ = true;
            finger_ = event.tfinger.fingerId;
            input.QueuePointerDown(TouchX(event.tfinger.x), TouchY(event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            // Other fingers are ignored, even after the first lifts: one already resting on the
            // screen sends no new down event.
            if (!fingerDown_ || event.tfinger.fingerId != finger_) break;
            input.QueuePointerMove(TouchX(event.tfinger.x), TouchY(event.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (!fingerDown_ || event.tfinger.fingerId != finger_) break;
            fingerDown_ = false;
            input.QueuePointerMove(TouchX(event.tfinger.x), TouchY(event.tfinger.y));
            input.QueuePointerUp();
            break;
        case SDL_KEYDOWN:
            // Holding the key down counts as one press of back.
            if (event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) input.QueueBack();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    input.QueueBack();
                    return WindowRequest::Close;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A drag cut short by another window would otherwise stay held for ever.
                    if (mouseDown_ || fingerDown_) input.QueuePointerUp();
                    // Clearing both flags makes the late release of that drag find nothing held.
                    mouseDown_ = fingerDown_ = false;
                    return WindowRequest::FocusLost;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    return WindowRequest::Resized;
                default:
                    break;
            }
            break;
        case SDL_QUIT:
            return WindowRequest::Quit;
        default:
            break;
    }
    return WindowRequest::None;
}

}  // namespace engine
