#pragma once
#include <vector>

namespace engine {

/// The primary pointer (first touch or left mouse button) and the back key. The platform
/// queues what happened; the world applies the queue at the start of each frame, so a
/// frame sees a press, a hold and a release as separate facts.
class Input {
public:
    // Fed by the platform, in screen pixels with the origin at the top left.
    void QueuePointerDown(float x, float y) { queue_.push_back({Kind::Down, x, y}); }
    void QueuePointerMove(float x, float y) { queue_.push_back({Kind::Move, x, y}); }
    void QueuePointerUp() { queue_.push_back({Kind::Up, x_, y_}); }
    void QueueBack() { queue_.push_back({Kind::Back, x_, y_}); }

    /// Applies the queued events to this frame's state.
    void BeginFrame();

    bool PointerDown() const { return downThisFrame_; }  ///< went down in this frame
    bool PointerHeld() const { return held_; }           ///< is down now
    bool PointerUp() const { return upThisFrame_; }      ///< went up in this frame
    float PointerX() const { return x_; }
    float PointerY() const { return y_; }
    bool BackPressed() const { return backThisFrame_; }

private:
    enum class Kind { Down, Move, Up, Back };
    struct Event {
        Kind kind;
        float x, y;
    };
    std::vector<Event> queue_;
    float x_ = 0, y_ = 0;
    bool held_ = false;
    bool downThisFrame_ = false;
    bool upThisFrame_ = false;
    bool backThisFrame_ = false;
};

}  // namespace engine
