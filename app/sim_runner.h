#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    bool beat = false;              ///< turns beat mode on (hop sim --beat), as `set beatMode int 1` does
    /// Songs of the player's own to import at the start (hop sim --song FILE).
    std::vector<std::filesystem::path> songs{};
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

    /// What runs a command: it reads the rest of the line and writes its answer, if any, as one
    /// JSON line; it throws SimError to refuse.
    using CommandHandler = std::function<void(std::string_view rest, std::ostream& out)>;
    /// One command of the runner, built in or added by a subsystem (ads, platform services,
    /// rendering); `help` lists them.
    struct Command {
        std::string name;
        std::string usage;  ///< how it is written: "step [N]"
        std::string about;  ///< what it does, in one line
        CommandHandler run;
    };
    /// Adds a command, or replaces the one of that name where it stands.
    void AddCommand(Command command);
    /// Every command, built-in ones first, in the order they were added.
    const std::vector<Command>& Commands() const { return commands_; }
    bool Failed() const { return failed_; }
    /// Why the runner cannot run as asked (--render without a GL context); empty when it can.
    const std::string& StartupError() const { return startupError_; }
    /// The offscreen drawing of --render, or null.
    SimRendering* Rendering() const { return rendering_; }

private:
    void AddBuiltInCommands();
    void Dispatch(const std::string& verb, std::string_view rest, std::ostream& out);
    // The built-in commands, in the table's order.
    void Load(std::string_view rest, std::ostream& out);
    void Step(std::string_view rest, std::ostream& out);
    void FrameTime(std::string_view rest, std::ostream& out);
    void Seed(std::string_view rest, std::ostream& out);
    void Pointer(std::string_view rest, std::ostream& out);
    void Key(std::string_view rest, std::ostream& out);
    void Click(std::string_view rest, std::ostream& out);
    void Set(std::string_view rest, std::ostream& out);
    void Delete(std::string_view rest, std::ostream& out);
    void Get(std::string_view rest, std::ostream& out);
    void Inspect(std::string_view rest, std::ostream& out);
    void Find(std::string_view rest, std::ostream& out);
    void Count(std::string_view rest, std::ostream& out);
    void List(std::string_view rest, std::ostream& out);
    void State(std::string_view rest, std::ostream& out);
    void Log(std::string_view rest, std::ostream& out);
    void Audio(std::string_view rest, std::ostream& out);
    void Device(std::string_view rest, std::ostream& out);
    void Call(std::string_view rest, std::ostream& out);
    void Autoplay(std::string_view rest, std::ostream& out);
    void Echo(std::string_view rest, std::ostream& out);
    void Help(std::string_view rest, std::ostream& out);
    void Quit(std::string_view rest, std::ostream& out);
    void CountOrList(std::string_view cls, bool listPaths, std::ostream& out);

    SimOptions options_;
    std::string_view line_;  // the line Execute is running, as it came; read only while it runs
    std::filesystem::path scratchFolder_;  // the data folder when none was given; removed at the end
    std::unique_ptr<engine::HeadlessPlatform> platform_;  // outlives the world
    SimRendering* rendering_ = nullptr;                    // the platform, when it draws
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<AutoplayBot> bot_;  // set while autoplay is on
    std::string startupError_;
    std::vector<Command> commands_;
    float dt_ = 1.0f / 60.0f;
    bool failed_ = false;
    bool quitting_ = false;  // set by `quit`
};

}  // namespace hop::app
