/*
 * Makes the headless screen capture, a single-colour picture written straight to a PNG file, and
 * hooks it into the world together with the recording services.
 */
#include "engine/platform/headless/headless_capture.h"

#include <string>

#include "engine/core/world.h"
#include "engine/platform/headless/platform_services.h"
#include "engine/render/camera.h"
#include "engine/render/image_codec.h"

namespace engine {

bool CaptureClearFrame(World& world, const std::filesystem::path& file) {
    const ScreenSize& screen = world.Screen();
    // An empty screen is logged and gives false before any texture is made, so a file already
    // there stays untouched.
    if (screen.width <= 0 || screen.height <= 0) {
        world.Log().Write("Screen capture to " + file.string() + " skipped: the screen is " +
                          std::to_string(screen.width) + "x" + std::to_string(screen.height));
        return false;
    }
    const Camera* camera = world.MainCamera();
    Rgba8 clear = ToRgba8(camera ? camera->backgroundColor : Color::Black());
    clear.a = 255;  // a screen has no transparency
    return WritePngAtomically(Texture(screen.width, screen.height, clear), file, world.Log().Sink());
}

void InstallHeadlessPlatform(World& world) {
    // From here on the world's capture hook runs the function above.
    world.captureScreen = CaptureClearFrame;
    AttachHeadlessPlatformServices(world);
}

}  // namespace engine
