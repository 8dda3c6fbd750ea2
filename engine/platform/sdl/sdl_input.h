#pragma once
#include <cstdint>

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
/// in drawable pixels with the origin at the top left. The first finger down is the
/// pointer until it lifts; a touch's synthetic mouse events are ignored so each touch
/// counts once; the mouse is the pointer while no finger is down.
class SdlInput {
public:
    /// Sizes for mapping: mouse positions come in window coordinates, touches as fractions.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    WindowRequest Handle(const SDL_Event& event, Input& input);

private:
    float MouseX(int x) const { return static_cast<float>(x) * scaleX_; }
    float MouseY(int y) const { return static_cast<float>(y) * scaleY_; }

    float scaleX_ = 1, scaleY_ = 1;
    float drawableWidth_ = 1, drawableHeight_ = 1;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    std::int64_t finger_ = 0;
};

}  // namespace engine
