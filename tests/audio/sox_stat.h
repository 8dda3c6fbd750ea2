#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/program.h"

namespace hop::testing {

/// What `sox FILE -n stat` reports about a sound file.
struct SoxStat {
    bool ok = false;
    double length = 0, maxAmp = 0, minAmp = 0, rms = 0, maxDelta = 0;
};

/// Runs sox on `wav` (started directly, no shell between) and reads its statistics; with
/// `trimLength` > 0, only of the part from `trimStart` seconds on.
inline SoxStat RunSoxStat(const std::string& wav, double trimStart = 0, double trimLength = 0) {
    SoxStat st;
    std::vector<std::string> args = {"sox", wav, "-n"};
    if (trimLength > 0) {
        args.insert(args.end(), {"trim", std::to_string(trimStart), std::to_string(trimLength)});
    }
    args.push_back("stat");
    const ProgramResult run = RunProgram(std::move(args));  // stat reports on stderr
    if (!run.started) return st;
    const std::string& text = run.output;
    int found = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = line.substr(0, colon);
        const double v = std::atof(line.c_str() + colon + 1);
        if (name.rfind("Length (seconds)", 0) == 0) st.length = v, ++found;
        if (name.rfind("Maximum amplitude", 0) == 0) st.maxAmp = v, ++found;
        if (name.rfind("Minimum amplitude", 0) == 0) st.minAmp = v, ++found;
        if (name.rfind("RMS     amplitude", 0) == 0) st.rms = v, ++found;
        if (name.rfind("Maximum delta", 0) == 0) st.maxDelta = v;
    }
    st.ok = run.status == 0 && found == 4;
    return st;
}

}  // namespace hop::testing
