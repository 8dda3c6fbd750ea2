// The scenario runner's line reader against any bytes: every line gets at most one answer,
// and every answer is one line of valid JSON.
//
//   build/fuzz/fuzz/hop_fuzz_sim_line WORK_DIR fuzz/corpus/sim
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/sim_runner.h"
#include "app/sim_words.h"
#include "engine/core/world.h"

namespace {

hop::app::SimRunner& Runner() {
    static auto* runner = new hop::app::SimRunner(hop::app::SimOptions{});
    return *runner;
}

/// Runs of many frames say nothing new about the reader and would slow the search to a crawl.
bool TooSlow(std::string_view line) {
    std::string_view rest = line;
    const std::string verb = hop::app::NextWord(rest);
    return verb == "autoplay" || verb == "quit" || (verb == "step" && rest.size() > 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (int lines = 0; !input.empty() && lines < 8; ++lines) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
        if (TooSlow(line)) continue;
        std::ostringstream out;
        Runner().Execute(line, out);
        const std::string answer = out.str();
        if (answer.empty()) continue;
        if (answer.back() != '\n' || answer.find('\n') != answer.size() - 1) __builtin_trap();
        if (!nlohmann::json::accept(answer)) __builtin_trap();
    }
    Runner().GetWorld().Log().TakeEntries();  // kept until asked for: nobody asks here
    return 0;
}
