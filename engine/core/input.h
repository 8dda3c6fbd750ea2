#pragma once
#include <vector>

namespace engine {

/// One frame's pointer and back key, as the platform reported them.
struct PointerFrame {
    bool down = false;  ///< went down in this frame
    bool held = false;  ///< is down now
    bool up = false;    ///< went up in this frame
    bool back = false;
    float x = 0, y = 0;
};

/// Something shown over the whole game that takes the pointer and the back key while it is
/// up, as a phone's full-screen ad does: the game sees neither until it has gone.
class ModalLayer {
public:
    virtual ~ModalLayer() = default;
    virtual bool Showing() const = 0;
    /// This frame's input, which the game will not see; called while the layer shows.
    virtual void TakeInput(const PointerFrame& frame) = 0;
};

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

    /// Applies the queued events to this frame's state, handing them to the modal layer
    /// instead while it shows.
    void BeginFrame();

    /// Makes `layer` the one that takes the input while it shows, unless another has it.
    /// The layer stays registered until it releases itself, and must do so before it goes.
    void ClaimModal(ModalLayer* layer) {
        if (!modal_) modal_ = layer;
    }
    void ReleaseModal(const ModalLayer* layer) {
        if (modal_ == layer) modal_ = nullptr;
    }
    ModalLayer* Modal() const { return modal_; }

    bool PointerDown() const { return game_.down; }  ///< went down in this frame
    bool PointerHeld() const { return game_.held; }  ///< is down now
    bool PointerUp() const { return game_.up; }      ///< went up in this frame
    float PointerX() const { return x_; }
    float PointerY() const { return y_; }
    bool BackPressed() const { return game_.back; }

private:
    enum class Kind { Down, Move, Up, Back };
    struct Event {
        Kind kind;
        float x, y;
    };
    std::vector<Event> queue_;
    ModalLayer* modal_ = nullptr;
    float x_ = 0, y_ = 0;
    bool held_ = false;      // the pointer as the platform has it
    PointerFrame game_;      // what the game sees this frame
    // A press the modal layer saw: the game does not see the rest of that gesture either.
    bool swallowing_ = false;
};

}  // namespace engine
