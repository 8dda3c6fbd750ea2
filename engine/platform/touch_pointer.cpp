/*
 * Merges finger and mouse events into one pointer queued on the Input. A press sets fingerDown_ or
 * mouseDown_, never both, and moves and releases count only while their flag is set.
 */
#include "engine/platform/touch_pointer.h"

#include "engine/core/input.h"

namespace engine {

void TouchPointer::FingerDown(std::int64_t finger, float x, float y, Input& input) {
    // Set even for a finger that is then ignored, and not cleared by LetGo.
    sawTouch_ = true;
    if (fingerDown_ || mouseDown_) return;
    fingerDown_ = true;
    finger_ = finger;
    input.QueuePointerDown(x, y);
}

void TouchPointer::FingerMove(std::int64_t finger, float x, float y, Input& input) {
    if (!fingerDown_ || finger != finger_) return;
    input.QueuePointerMove(x, y);
}

void TouchPointer::FingerUp(std::int64_t finger, float x, float y, Input& input) {
    if (!fingerDown_ || finger != finger_) return;
    fingerDown_ = false;
    // QueuePointerUp takes no position, so the move brings the pointer to the lift point first.
    input.QueuePointerMove(x, y);
    input.QueuePointerUp();
}

void TouchPointer::MouseDown(float x, float y, Input& input) {
    // On a touch screen the browser follows each tap with mouse events of its own.
    if (sawTouch_ || fingerDown_ || mouseDown_) return;
    mouseDown_ = true;
    input.QueuePointerDown(x, y);
}

void TouchPointer::MouseMove(float x, float y, Input& input) {
    if (!mouseDown_) return;
    input.QueuePointerMove(x, y);
}

void TouchPointer::MouseUp(float x, float y, Input& input) {
    if (!mouseDown_) return;
    mouseDown_ = false;
    input.QueuePointerMove(x, y);
    input.QueuePointerUp();
}

void TouchPointer::LetGo(Input& input) {
    // At most one flag is set, so one release is enough.
    if (fingerDown_ || mouseDown_) input.QueuePointerUp();
    fingerDown_ = mouseDown_ = false;
}

}  // namespace engine
