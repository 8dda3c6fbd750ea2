#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class SdlWindow;
}

namespace hop::app {

/// A recorded session for the desktop window: at given frames it puts mouse, key and window
/// events into SDL's own queue, where the window's input handling takes them as it takes a
/// person's. One action a line, `#` starts a comment:
///
///   FRAME down X Y | move X Y | up X Y   the left button, in window coordinates
///   FRAME tap X Y                         down in this frame, up two frames later
///   FRAME key back                        the Escape key
///   FRAME close                           the window's close button
///   FRAME size W H                        the window resized
///   FRAME shot FILE                       the frame written to FILE as a PNG once drawn
///   FRAME state                           the game's state printed as one JSON line after the frame
class DesktopReplay {
public:
    /// Reads `file`; false with `error` set for a line it cannot read.
    bool Load(const std::filesystem::path& file, std::string& error);

    /// What a frame asks for besides its events.
    struct Requests {
        std::vector<std::filesystem::path> shots;
        bool state = false;
    };
    /// Queues the events of `frame` (counted from 1) in SDL's queue.
    const Requests& Play(long frame, engine::SdlWindow& window);
    /// The last frame that has an action.
    long LastFrame() const { return actions_.empty() ? 0 : actions_.back().frame; }

private:
    enum class Kind { Down, Move, Up, Back, Close, Size, Shot, State, Drop };
    struct Action {
        long frame = 0;
        Kind kind = Kind::Down;
        int x = 0, y = 0;
        std::filesystem::path file;
    };
    std::vector<Action> actions_;  // by frame
    std::size_t next_ = 0;
    Requests requests_;
};

}  // namespace hop::app
