#include "engine/core/input.h"

namespace engine {

void Input::BeginFrame() {
    downThisFrame_ = upThisFrame_ = backThisFrame_ = false;
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Kind::Down:
                if (!held_) downThisFrame_ = true;
                held_ = true;
                x_ = e.x;
                y_ = e.y;
                break;
            case Kind::Move:
                x_ = e.x;
                y_ = e.y;
                break;
            case Kind::Up:
                if (held_) upThisFrame_ = true;
                held_ = false;
                break;
            case Kind::Back:
                backThisFrame_ = true;
                break;
        }
    }
    queue_.clear();
}

}  // namespace engine
