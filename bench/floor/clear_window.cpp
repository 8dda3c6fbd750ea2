// The floor for the game's first frame: a window made as the game makes its own (SDL, GL ES 3,
// the same size), cleared once and shown, then closed. The first-frame figure is the game's
// start-up to its first shown frame divided by this program's. Given a number of seconds it
// keeps showing cleared frames that long before it closes, so that its steady memory can be
// read beside the game's.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/sdl/sdl_window.h"

int main(int argc, char** argv) {
    const double holdSeconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    std::string error;
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open({}, error);
    if (!window) {
        std::fprintf(stderr, "hop_clear_window: %s\n", error.c_str());
        return 1;
    }
    int width = 0, height = 0;
    window->DrawableSize(width, height);
    glViewport(0, 0, width, height);
    glClearColor(0.07f, 0.05f, 0.15f, 1);
    const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(holdSeconds * 1000.0);
    do {
        glClear(GL_COLOR_BUFFER_BIT);
        window->Swap();
        glFinish();
        if (holdSeconds > 0) SDL_Delay(16);
    } while (SDL_GetTicks64() < until);
    return 0;
}
