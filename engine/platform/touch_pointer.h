#pragma once
#include <cstdint>

namespace engine {

class Input;

/// The game's one pointer out of a touch screen and a mouse: the first finger down leads
/// until it lifts and every other finger is ignored; the mouse leads only while no finger is
/// down, and a browser's mouse events that merely echo a touch are dropped so a touch
/// counts once. Positions are in the pixels of the game's frame.
class TouchPointer {
public:
    void FingerDown(std::int64_t finger, float x, float y, Input& input);
    void FingerMove(std::int64_t finger, float x, float y, Input& input);
    /// A lift, or the platform taking the touch away (a cancel).
    void FingerUp(std::int64_t finger, float x, float y, Input& input);
    void MouseDown(float x, float y, Input& input);
    void MouseMove(float x, float y, Input& input);
    void MouseUp(float x, float y, Input& input);
    /// Focus or the page went away mid-gesture: let go.
    void LetGo(Input& input);

    /// Whether a finger has touched since the page loaded: the mouse events a browser makes
    /// up after a touch are not the player's.
    bool SawTouch() const { return sawTouch_; }

private:
    bool fingerDown_ = false;
    bool mouseDown_ = false;
    bool sawTouch_ = false;
    std::int64_t finger_ = 0;
};

}  // namespace engine
