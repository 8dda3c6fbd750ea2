// The one binary of the game: `hop` plays, `hop sim` runs scenarios headless.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app/desktop_app.h"
#include "app/headless_demo.h"
#include "app/sim_runner.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: hop [--autoplay] [--scene INDEX|NAME] [--data-dir DIR] [--seed N]\n"
                 "           [--frames N [--shot FILE]]\n"
                 "                           play in a window (the bot plays with --autoplay;\n"
                 "                           --frames quits after N frames, writing the last to FILE)\n"
                 "       hop demo            the bot plays headless and prints the run's state\n"
                 "       hop sim [--data-dir DIR] [--seed N] [--script FILE] [--strict] [--render]\n"
                 "                           run scenario commands from FILE or stdin\n");
}

// A decimal number and nothing else (strtoull alone would take "-1" or " 7").
bool ParseCount(const char* text, std::uint64_t& value) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && *end == '\0';
}

int RunWindow(int argc, char** argv) {
    hop::app::DesktopOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "hop: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--scene") {
            options.scene = value("--scene");
        } else if (arg == "--data-dir") {
            options.dataDir = value("--data-dir");
        } else if (arg == "--seed") {
            const char* text = value("--seed");
            if (!ParseCount(text, options.seed)) {
                std::fprintf(stderr, "hop: --seed wants a number, not %s\n", text);
                return 2;
            }
        } else if (arg == "--frames") {
            const char* text = value("--frames");
            std::uint64_t frames = 0;
            if (!ParseCount(text, frames) || frames == 0 || frames > 100'000'000) {
                std::fprintf(stderr, "hop: --frames wants a positive number, not %s\n", text);
                return 2;
            }
            options.frames = static_cast<long>(frames);
        } else if (arg == "--shot") {
            options.shot = value("--shot");
        } else {
            std::fprintf(stderr, "hop: unknown option %s\n", argv[i]);
            Usage();
            return 2;
        }
    }
    return hop::app::RunDesktop(options, std::cerr);
}

int RunSim(int argc, char** argv) {
    hop::app::SimOptions options;
    const char* script = nullptr;
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "hop sim: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--data-dir") {
            options.dataDir = value("--data-dir");
        } else if (arg == "--seed") {
            const char* text = value("--seed");
            if (!ParseCount(text, options.seed)) {
                std::fprintf(stderr, "hop sim: --seed wants a number, not %s\n", text);
                return 2;
            }
        } else if (arg == "--script") {
            script = value("--script");
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--render") {
            options.render = true;
        } else {
            std::fprintf(stderr, "hop sim: unknown option %s\n", argv[i]);
            Usage();
            return 2;
        }
    }
    hop::app::SimRunner runner(options);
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

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "sim") return RunSim(argc, argv);
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        Usage();
        return 0;
    }
    if (argc >= 2 && std::string_view(argv[1]) == "demo") return hop::app::RunHeadlessDemo(std::cout);
    return RunWindow(argc, argv);
}
