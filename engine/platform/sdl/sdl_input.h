#pragma once
#include <cstdint>

#include "engine/platform/screen_frame.h"

union SDL_Event;

namespace engine {

class Input;

/// What an event asks of the app besides input.
enum class WindowRequest {
    None,
    Close,      ///< the window's close button: given to the game as the back key too
    Quit,       ///< the session or a signal ends the program
    FocusLost,  ///< a good moment to save
    Resized,
};

/// Turns SDL's mouse, touch and key events into the game's primary pointer and back key,
/// in the pixels of the game's frame with the origin at its top left (a press on the bars
/// beside the frame lies outside it). The first finger down is the pointer until it lifts;
/// a touch's synthetic mouse events are ignored so each touch counts once; the mouse is the
/// pointer while no finger is down.
class SdlInput {
public:
    /// Sizes for mapping: mouse positions come in window coordinates, touches as fractions
    /// of the drawable; `frame` is where the game lies in the drawable.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight, PixelRect frame);
    WindowRequest Handle(const SDL_Event& event, Input& input);

private:
    float MouseX(int x) const { return static_cast<float>(x) * scaleX_ - frameX_; }
    float MouseY(int y) const { return static_cast<float>(y) * scaleY_ - frameY_; }
    float TouchX(float x) const { return x * drawableWidth_ - frameX_; }
    float TouchY(float y) const { return y * drawableHeight_ - frameY_; }

    float scaleX_ = 1, scaleY_ = 1;
    float drawableWidth_ = 1, drawableHeight_ = 1;
    float frameX_ = 0, frameY_ = 0;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    std::int64_t finger_ = 0;
};

}  // namespace engine
