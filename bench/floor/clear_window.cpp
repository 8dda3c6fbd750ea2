// The floor for the game's first frame: a window made as the game makes its own (SDL, GL ES 3,
// the same size), cleared once and shown, then closed. The first-frame figure is the game's
// start-up to its first shown frame divided by this program's.
#include <GLES3/gl3.h>

#include <cstdio>
#include <string>

#include "engine/platform/sdl/sdl_window.h"

int main() {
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
    glClear(GL_COLOR_BUFFER_BIT);
    window->Swap();
    glFinish();
    return 0;
}
