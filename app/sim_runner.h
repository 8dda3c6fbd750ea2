#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "app/autoplay_bot.h"
#include "engine/core/world.h"

namespace engine {
class HeadlessPlatform;
}

namespace hop::app {

/// Thrown by a command that cannot be carried out; answered as {"error": ...}.
struct SimError {
    std::string message;
};

struct SimOptions {
    std::filesystem::path dataDir;  ///< empty: settings live in memory only
    std::uint64_t seed = 1;
    bool strict = false;            ///< the first error ends the run with a failure
    bool render = false;            ///< draws every frame offscreen (hop sim --render)
};

class SimRendering;

/// The headless scenario runner: the real game at a fixed frame time, driven by one
/// command per line; commands that report answer with one JSON object per line.
class SimRunner {
public:
    explicit SimRunner(SimOptions options);
    ~SimRunner();

    /// Runs one line. Returns false when the run should end (quit, or an error in strict mode).
    bool Execute(std::string_view line, std::ostream& out);
    /// Runs every line of `in`; the exit code of the process.
    int Run(std::istream& in, std::ostream& out);

    engine::World& GetWorld() { return *world_; }
    /// One frame at the runner's frame time, with the bot's input when it plays.
    void StepFrame();

    /// A command added by a subsystem (ads, platform services): it reads the rest of the
    /// line and writes its answer, if any, as one JSON line; it throws SimError to refuse.
    using CommandHandler = std::function<void(std::string_view rest, std::ostream& out)>;
    void AddCommand(std::string verb, CommandHandler handler);
    bool Failed() const { return failed_; }
    /// Why the runner cannot run as asked (--render without a GL context); empty when it can.
    const std::string& StartupError() const { return startupError_; }
    /// The offscreen drawing of --render, or null.
    SimRendering* Rendering() const { return rendering_; }

private:
    struct Command;
    void Dispatch(const std::string& verb, std::string_view rest, std::ostream& out);
    void Step(std::string_view rest, std::ostream& out);
    void Inspect(std::string_view path, std::ostream& out);
    void Count(std::string_view cls, bool listPaths, std::ostream& out);
    void State(std::ostream& out);
    void Call(std::string_view rest, std::ostream& out);

    SimOptions options_;
    std::filesystem::path scratchFolder_;  // the data folder when none was given; removed at the end
    std::unique_ptr<engine::HeadlessPlatform> platform_;  // outlives the world
    SimRendering* rendering_ = nullptr;                    // the platform, when it draws
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<AutoplayBot> bot_;  // set while autoplay is on
    std::string startupError_;
    std::map<std::string, CommandHandler, std::less<>> commands_;
    float dt_ = 1.0f / 60.0f;
    bool failed_ = false;
};

}  // namespace hop::app
