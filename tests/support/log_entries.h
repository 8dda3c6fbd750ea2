#pragma once
// Tests look at what was logged by code: the wording of most lines may change. Where the
// wording is the game's own (the ad, share and dialog lines), they pin the exact text too.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace hop::testing {

/// How many entries carry `code`.
inline long CountCode(const std::vector<engine::LogEntry>& entries, engine::LogCode code) {
    return std::count_if(entries.begin(), entries.end(), [&](const engine::LogEntry& e) { return e.code == code; });
}

/// How many entries carry `code` and read exactly `text`.
inline long CountLine(const std::vector<engine::LogEntry>& entries, engine::LogCode code, std::string_view text) {
    return std::count_if(entries.begin(), entries.end(),
                         [&](const engine::LogEntry& e) { return e.code == code && e.text == text; });
}

/// The entries that carry `code`.
inline std::vector<engine::LogEntry> WithCode(std::vector<engine::LogEntry> entries, engine::LogCode code) {
    std::erase_if(entries, [&](const engine::LogEntry& e) { return e.code != code; });
    return entries;
}

/// The codes' names, in the order they were logged.
inline std::vector<std::string> CodesOf(const std::vector<engine::LogEntry>& entries) {
    std::vector<std::string> codes;
    for (const engine::LogEntry& e : entries) codes.emplace_back(e.code.Id());
    return codes;
}

/// A sink for the subsystems that log without a world: keeps what they write.
struct LogRecorder {
    std::vector<engine::LogEntry> entries;
    engine::LogSink Sink() {
        return [this](engine::LogCode code, std::string_view text) { entries.push_back({code, std::string(text)}); };
    }
};

}  // namespace hop::testing
