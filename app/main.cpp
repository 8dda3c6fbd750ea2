// The one binary of the game: `hop` plays, `hop sim` runs scenarios headless.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app/headless_demo.h"
#include "app/sim_runner.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: hop                 play (today: a headless run that prints its state)\n"
                 "       hop sim [--data-dir DIR] [--seed N] [--script FILE] [--strict] [--render]\n"
                 "                           run scenario commands from FILE or stdin\n");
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
            char* end = nullptr;
            const char* text = value("--seed");
            options.seed = std::strtoull(text, &end, 10);
            if (*end != '\0') {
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
    if (argc >= 2) {
        std::fprintf(stderr, "hop: unknown command %s\n", argv[1]);
        Usage();
        return 2;
    }
    return hop::app::RunHeadlessDemo(std::cout);
}
