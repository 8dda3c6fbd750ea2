#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/platform/platform.h"
#include "engine/platform/screen_frame.h"
#include "engine/platform/sdl/frame_pacer.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"

namespace engine {

/// Where the desktop keeps the player's files: $XDG_DATA_HOME/hopstudio/hop, else
/// $HOME/.local/share/hopstudio/hop, else hop-data in `current`. A variable set but empty
/// counts as unset: taken as given it would put the folder at the file system's root.
std::filesystem::path DesktopDataFolder(const char* xdgDataHome, const char* home, const std::filesystem::path& current);

/// The desktop: a resizable portrait window through SDL2 with a GL ES 3 context, the game
/// drawn in a portrait frame with bars beside it, the mouse (or the first finger) as the
/// pointer, Escape and the close button as the back key (a second press of the close button
/// within three seconds quits, and the first says so on screen), sound through OpenAL Soft,
/// the settings in a file in the data folder, the frames paced to the game's target rate
/// where vSync does not.
class SdlPlatform final : public Platform {
public:
    struct Options {
        /// Where progress is kept; empty: the user's data folder for the game.
        std::filesystem::path dataFolder;
        /// The clock moves one game step a frame, whatever the wall says (recorded sessions).
        bool fixedSteps = false;
    };

    /// The window and its renderer; null, saying why in one line on `err`, without a display
    /// or a GL context.
    static std::unique_ptr<SdlPlatform> Open(const Options& options, std::ostream& err);
    ~SdlPlatform() override;

    /// A file dropped on the window, as its path (from the frame's events).
    std::function<void(const std::filesystem::path&)> onFileDropped;

    std::unique_ptr<SettingsBackend> MakeSettingsBackend(LogSink log) override;
    std::filesystem::path DataFolder() override { return dataFolder_; }
    std::unique_ptr<PlatformServices> MakeServices(World& world) override;
    std::unique_ptr<AudioBackend> MakeAudioBackend(LogSink log) override;

    double Now() override;
    bool PumpEvents(World& world) override;
    void Draw(World& world) override;
    void Present() override;
    std::optional<Texture> CaptureScreen(World& world) override;
    /// Read back for the file written in the background, and kept on the GPU as well, so
    /// that showing it costs no upload.
    std::shared_ptr<const Texture> CapturePicture(World& world) override;

    /// Says in the world's log where progress is kept, or that it cannot be.
    void ReportDataFolder(World& world) const;
    SdlWindow& Window() { return *window_; }

private:
    SdlPlatform() = default;
    void FitToWindow(World& world);

    std::unique_ptr<SdlWindow> window_;
    GlRenderer renderer_;
    SdlInput input_;
    FramePacer pacer_;
    std::filesystem::path dataFolder_;
    std::string dataFolderError_;
    int lockFd_ = -2;  // the data folder's lock while held; -1: another copy holds it
    World* world_ = nullptr;  // the one the last frame was for: its frame rate paces the loop
    int drawableWidth_ = 0, drawableHeight_ = 0;
    PixelRect frame_;
    bool fitted_ = false;
    bool fixedSteps_ = false;
    long steps_ = 0;
    int vSyncAsked_ = -1;       // what the game last asked for
    bool vSyncActive_ = false;  // whether the display really paces the swaps
    bool vSyncRefused_ = false;
    double lastClose_ = -1e9;
};

}  // namespace engine
