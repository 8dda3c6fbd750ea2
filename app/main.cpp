// The one binary of the game: `hop` plays, `hop sim` runs scenarios headless.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/autoplay_bot.h"
#include "app/desktop_app.h"
#include "app/headless_demo.h"
#include "app/sim_runner.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: hop [--autoplay [human|expert]] [--scene INDEX|NAME] [--data-dir DIR] [--seed N]\n"
                 "           [--frames N [--shot FILE]] [--replay FILE] [--beat] [--song FILE]...\n"
                 "                           play in a window (the bot plays with --autoplay: as a\n"
                 "                           person would, or as an expert that reads every slide;\n"
                 "                           --frames quits after N frames, writing the last to FILE;\n"
                 "                           --replay plays the mouse, keys and window actions in FILE;\n"
                 "                           --beat turns beat mode on: every landing on a beat;\n"
                 "                           --song brings an audio file into My songs, as a drop does)\n"
                 "       hop demo            the bot plays headless and prints the run's state\n"
                 "       hop sim [--data-dir DIR] [--seed N] [--script FILE] [--strict] [--render] [--beat]\n"
                 "               [--song FILE]...\n"
                 "                           run scenario commands from FILE or stdin\n");
}

// A decimal number and nothing else (strtoull alone would take "-1" or " 7").
bool ParseCount(const char* text, std::uint64_t& value) {
    // The first character must be a digit, which also refuses an empty string.
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    // strtoull reports overflow only through errno and never clears it, so an old error would
    // otherwise refuse a good number. With 64 bits, 18446744073709551616 is one too many and fails
    // here.
    errno = 0;
    value = std::strtoull(text, &end, 10);
    // Text left after the digits, as in "12x", makes the whole word invalid.
    return errno == 0 && *end == '\0';
}

/// Walks a command's options; what a malformed one gets is a message and exit code 2.
class Options {
public:
    // Starts one before the first option because Next moves forward before it reads.
    Options(const char* command, int first, int argc, char** argv)
        : command_(command), at_(first - 1), argc_(argc), argv_(argv) {}
    /// The next option, or null after the last.
    const char* Next() { return ++at_ < argc_ ? argv_[at_] : nullptr; }
    /// The value after the current option.
    const char* Value() {
        // Takes the next word whatever it looks like, so a value may begin with a dash. Only the
        // end of the arguments is an error, and Fail then names the option still at at_.
        if (at_ + 1 >= argc_) Fail("needs a value");
        return argv_[++at_];
    }
    /// The word after the current option when there is one that is not an option itself.
    const char* OptionalValue() {
        // A word that begins with a dash is left for Next. In "--autoplay --seed 3" the level is
        // absent and --seed is read as its own option.
        if (at_ + 1 >= argc_ || argv_[at_ + 1][0] == '-') return nullptr;
        return argv_[++at_];
    }
    /// The value after the current option as a count within [least, most].
    std::uint64_t Count(std::uint64_t least, std::uint64_t most) {
        const char* text = Value();
        std::uint64_t n = 0;
        if (!ParseCount(text, n) || n < least || n > most) {
            // Value has already moved at_ onto the number, so the option's name is one place back.
            std::fprintf(stderr, "%s: %s wants a number from %llu to %llu, not %s\n", command_, argv_[at_ - 1],
                         static_cast<unsigned long long>(least), static_cast<unsigned long long>(most), text);
            std::exit(2);
        }
        return n;
    }
    // Ends the process, so the option loops need no error path of their own.
    [[noreturn]] void Unknown() {
        std::fprintf(stderr, "%s: unknown option %s\n", command_, argv_[at_]);
        Usage();
        std::exit(2);
    }

private:
    [[noreturn]] void Fail(const char* what) {
        std::fprintf(stderr, "%s: %s %s\n", command_, argv_[at_], what);
        std::exit(2);
    }

    const char* command_;
    // Index of the argument read last, whether it was an option or its value.
    int at_;
    int argc_;
    char** argv_;
};

// All 64 bits set, 18446744073709551615, used as the upper bound so that every value ParseCount
// can read is a valid seed.
constexpr std::uint64_t kAnySeed = ~std::uint64_t{0};

// Gathers the window options and hands them to RunDesktop, whose result is the exit code. Options
// may come in any order. A repeated one overwrites its earlier value, except --song, which adds to
// a list.
int RunWindow(int argc, char** argv) {
    hop::app::DesktopOptions options;
    Options args("hop", 1, argc, argv);
    while (const char* option = args.Next()) {
        const std::string_view arg = option;
        if (arg == "--autoplay") {
            options.autoplay = true;
            // The level is optional: without a word after --autoplay, botLevel keeps the default
            // from DesktopOptions. A word that is there must name a level, or the process ends
            // with code 2.
            if (const char* word = args.OptionalValue()) {
                const std::optional<hop::app::BotLevel> level = hop::app::ParseBotLevel(word);
                if (!level) {
                    std::fprintf(stderr, "hop: --autoplay plays as human or expert, not %s\n", word);
                    std::exit(2);
                }
                options.botLevel = *level;
            }
        } else if (arg == "--scene") {
            options.scene = args.Value();
        } else if (arg == "--data-dir") {
            options.dataDir = args.Value();
        } else if (arg == "--seed") {
            options.seed = args.Count(0, kAnySeed);
        } else if (arg == "--frames") {
            // The upper bound of 100000000 fits even a 32-bit long, so the cast cannot lose
            // digits.
            options.frames = static_cast<long>(args.Count(1, 100'000'000));
        } else if (arg == "--shot") {
            options.shot = args.Value();
        } else if (arg == "--replay") {
            options.replay = args.Value();
        } else if (arg == "--beat") {
            options.beat = true;
        } else if (arg == "--song") {
            options.songs.emplace_back(args.Value());
        } else {
            args.Unknown();
        }
    }
    return hop::app::RunDesktop(options, std::cerr);
}

// Reads the options of `hop sim`, then runs commands from the script or from stdin. Exit code 2
// means the run never started, through a bad option, a failed setup or an unreadable script. 0 and
// 1 come from Run and say whether a command failed.
int RunSim(int argc, char** argv) {
    hop::app::SimOptions options;
    const char* script = nullptr;
    // Starts at index 2, because argument 1 is the word "sim" itself.
    Options args("hop sim", 2, argc, argv);
    while (const char* option = args.Next()) {
        const std::string_view arg = option;
        if (arg == "--data-dir") {
            options.dataDir = args.Value();
        } else if (arg == "--seed") {
            options.seed = args.Count(0, kAnySeed);
        } else if (arg == "--script") {
            script = args.Value();
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--render") {
            options.render = true;
        } else if (arg == "--beat") {
            options.beat = true;
        } else if (arg == "--song") {
            options.songs.emplace_back(args.Value());
        } else {
            args.Unknown();
        }
    }
    hop::app::SimRunner runner(options);
    // The constructor records a setup problem instead of throwing, so it has to be asked for
    // before the first command runs.
    if (!runner.StartupError().empty()) {
        std::fprintf(stderr, "hop sim: %s\n", runner.StartupError().c_str());
        return 2;
    }
    if (script) {
        std::ifstream in(script);
        if (!in) {
            std::fprintf(stderr, "hop sim: cannot read %s: %s\n", script, std::strerror(errno));
            return 2;
        }
        return runner.Run(in, std::cout);
    }
    return runner.Run(std::cin, std::cout);
}

}  // namespace

// Picks the mode from the first argument alone. Anything that is not a mode word or a help flag
// goes to RunWindow, which starts again at argument 1, so a mistyped mode is reported as an
// unknown option. With no arguments the window opens with its defaults.
int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "sim") return RunSim(argc, argv);
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        Usage();
        return 0;
    }
    if (argc >= 2 && std::string_view(argv[1]) == "demo") return hop::app::RunHeadlessDemo(std::cout);
    return RunWindow(argc, argv);
}
