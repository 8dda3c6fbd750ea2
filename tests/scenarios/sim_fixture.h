#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/sim_runner.h"

namespace hop::testing {

/// A data folder for this test alone: ctest runs tests side by side, each in a process of
/// its own, and a shared folder would be emptied under a neighbour's feet.
inline std::filesystem::path TestDataFolder(const char* what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = what;
    name += '-';
    name += info ? info->test_suite_name() : "test";
    name += '.';
    name += info ? info->name() : "case";
    name += '-';
    name += std::to_string(::getpid());
    return std::filesystem::path(::testing::TempDir()) / name;
}

/// Where the first entry of `code` sits in an answer to `log` (its line and severity share the
/// index); none when no entry has that code.
inline std::optional<std::size_t> LogIndexOf(const nlohmann::json& log, std::string_view code) {
    const nlohmann::json& codes = log["codes"];
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == code) return i;
    }
    return std::nullopt;
}

/// Drives the scenario runner line by line and reads its answers as JSON.
class Sim {
public:
    explicit Sim(app::SimOptions options = {}) : runner_(std::move(options)) {}

    /// A command that answers: its one JSON line.
    nlohmann::json Ask(const std::string& line) {
        std::ostringstream out;
        runner_.Execute(line, out);
        std::string text = out.str();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << line << " answered: " << text;
        return nlohmann::json::parse(text, nullptr, false);
    }
    /// A command that answers nothing when it succeeds.
    void Do(const std::string& line) {
        std::ostringstream out;
        runner_.Execute(line, out);
        EXPECT_EQ(out.str(), "") << line;
    }
    app::SimRunner& Runner() { return runner_; }

    /// Drags the ball far to the left within the hop under way, as a player who overshoots
    /// would, so that it comes down beside the track.
    void DragOffTrack() {
        for (int i = 0; i < 3; ++i) {
            Do("pointer down 500 480");
            Ask("step");
            Do("pointer move 100 480");
            Ask("step");
            Do("pointer up");
        }
    }

private:
    app::SimRunner runner_;
};

}  // namespace hop::testing
