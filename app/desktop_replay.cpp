/*
 * Turns a text script of timed actions into input for the window. Load parses the script into one
 * list sorted by frame, and Play then walks that list with a cursor that only moves forward, so
 * Load has to come first and frames have to be passed in rising order. Mouse, key, close and drop
 * actions become SDL events, a resize acts on the window directly, and shots and state requests go
 * back to the caller, who carries them out.
 */
#include "app/desktop_replay.h"

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/platform/sdl/sdl_window.h"

namespace hop::app {

namespace {

// A person's tap lasts a few frames; a press and release in one frame is a tool's.
constexpr long kTapFrames = 2;

void PushButton(SDL_Window* window, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushMotion(SDL_Window* window, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.which = 0;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// Press and release go out together from one struct, since SDL_PushEvent copies the event it is
// given.
void PushKey(SDL_Window* window, SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void PushClose(SDL_Window* window) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

/// A file let go over the window, as a file manager's drag ends; SDL frees the path.
void PushDrop(SDL_Window* window, const std::filesystem::path& file) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.windowID = SDL_GetWindowID(window);
    // The copy has to come from SDL's allocator to match SDL_free; when it fails, nothing is
    // queued.
    e.drop.file = SDL_strdup(file.c_str());
    if (e.drop.file) SDL_PushEvent(&e);
}

}  // namespace

// Stops at the first bad line. Actions read before it stay in the list unsorted, so after false
// the object is not fit to play.
bool DesktopReplay::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The cut is made wherever the # stands, so a file path in a script cannot contain one.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Action a;
        std::string verb;
        // This also fails on a blank or comment-only line, which is skipped; anything else without
        // a leading number is an error.
        if (!(words >> a.frame)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            error = file.string() + ":" + std::to_string(number) + ": a line starts with its frame";
            return false;
        }
        words >> verb;
        bool ok = a.frame >= 1;
        if (verb == "down" || verb == "move" || verb == "up" || verb == "tap") {
            ok = ok && static_cast<bool>(words >> a.x >> a.y);
            a.kind = verb == "down" || verb == "tap" ? Kind::Down : verb == "move" ? Kind::Move : Kind::Up;
            // "10 tap 5 6" stores a Down at frame 10 here, then turns the same action into an Up
            // at frame 12 for the shared push below.
            if (ok && verb == "tap") {
                actions_.push_back(a);
                a.frame += kTapFrames;
                a.kind = Kind::Up;
            }
        } else if (verb == "key") {
            std::string key;
            ok = ok && static_cast<bool>(words >> key) && key == "back";
            a.kind = Kind::Back;
        } else if (verb == "close") {
            a.kind = Kind::Close;
        } else if (verb == "size") {
            ok = ok && static_cast<bool>(words >> a.x >> a.y) && a.x > 0 && a.y > 0;
            a.kind = Kind::Size;
        } else if (verb == "state") {
            a.kind = Kind::State;
        } else if (verb == "drop") {
            // The rest of the line is the path, blanks and all.
            std::string path;
            std::getline(words >> std::ws, path);
            while (!path.empty() && (path.back() == ' ' || path.back() == '\r')) path.pop_back();
            ok = ok && !path.empty();
            a.kind = Kind::Drop;
            a.file = path;
        } else if (verb == "shot") {
            std::string path;
            // Unlike a drop's path, this one ends at the first blank.
            ok = ok && static_cast<bool>(words >> path);
            a.kind = Kind::Shot;
            a.file = path;
        } else {
            ok = false;
        }
        if (!ok) {
            error = file.string() + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        actions_.push_back(a);
    }
    // A tap's release can precede earlier frames in the list: a tap at 10, then a move at 11, is
    // stored as 10, 12, 11. Stability keeps actions of one frame in script order.
    std::stable_sort(actions_.begin(), actions_.end(), [](const Action& a, const Action& b) { return a.frame < b.frame; });
    return true;
}

// The returned reference is to a member that the next call clears.
const DesktopReplay::Requests& DesktopReplay::Play(long frame, engine::SdlWindow& window) {
    requests_ = {};
    SDL_Window* handle = window.Handle();
    // With <= rather than ==, actions of a skipped frame are played late instead of blocking the
    // cursor.
    for (; next_ < actions_.size() && actions_[next_].frame <= frame; ++next_) {
        const Action& a = actions_[next_];
        switch (a.kind) {
            case Kind::Down:
                // The motion goes first so the pointer is already in place when the press arrives.
                PushMotion(handle, a.x, a.y);
                PushButton(handle, true, a.x, a.y);
                break;
            case Kind::Move: PushMotion(handle, a.x, a.y); break;
            case Kind::Up: PushButton(handle, false, a.x, a.y); break;
            case Kind::Back: PushKey(handle, SDLK_ESCAPE); break;
            case Kind::Close: PushClose(handle); break;
            case Kind::Size: SDL_SetWindowSize(handle, a.x, a.y); break;
            case Kind::Shot: requests_.shots.push_back(a.file); break;
            case Kind::State: requests_.state = true; break;
            case Kind::Drop: PushDrop(handle, a.file); break;
        }
    }
    return requests_;
}

}  // namespace hop::app
