#include "engine/core/input.h"

namespace engine {

void Input::BeginFrame() {
    PointerFrame frame;
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Kind::Down:
                if (!held_) frame.down = true;
                held_ = true;
                x_ = e.x;
                y_ = e.y;
                break;
            case Kind::Move:
                x_ = e.x;
                y_ = e.y;
                break;
            case Kind::Up:
                if (held_) frame.up = true;
                held_ = false;
                break;
            case Kind::Back:
                frame.back = true;
                break;
        }
    }
    queue_.clear();
    frame.held = held_;
    frame.x = x_;
    frame.y = y_;

    if (modal_ && modal_->Showing()) {
        // A gesture the game was following simply stops: it sees no release, so nothing
        // under the layer is clicked by a finger that lifts on the layer.
        swallowing_ = held_;
        game_ = {};
        game_.x = x_;
        game_.y = y_;
        modal_->TakeInput(frame);
        return;
    }
    if (swallowing_) {
        // The finger that was on the layer is still down, or lifts in this frame: neither is
        // the game's.
        swallowing_ = held_ && !frame.up;
        game_ = {};
        game_.back = frame.back;
        game_.x = x_;
        game_.y = y_;
        return;
    }
    game_ = frame;
}

}  // namespace engine
