/*
 * Checks that the engine's log keeps entries in the order written, each with its code, and passes
 * them to an echo as they arrive. The first test takes one log through peeking, taking and no
 * longer keeping. The second writes through sinks that accept a code, accept text only, or hold
 * nothing.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/log_entries.h"

namespace hop::testing {
namespace {

constexpr engine::LogCode kTileLost{"test.tile.lost", engine::Severity::Warning};
constexpr engine::LogCode kSaveFailed{"test.save.failed", engine::Severity::Error};

TEST(DebugLog, KeepsEachEntryWithItsCodeUntilTakenAndEchoesItAtOnce) {
    engine::DebugLog log;
    LogRecorder echo;
    log.SetEcho(echo.Sink());
    log.Write(kTileLost, "tile 3 fell off");
    log.Write("a line of no subsystem");
    log.Write(kSaveFailed, "disk full");
    // The line written without a code is expected under kGeneralLog, so entries can be compared
    // whole.
    const std::vector<engine::LogEntry> written = {
        {kTileLost, "tile 3 fell off"}, {engine::kGeneralLog, "a line of no subsystem"}, {kSaveFailed, "disk full"}};
    EXPECT_EQ(echo.entries, written);
    // Pending leaves the entries in place, so it has to be compared before TakeEntries empties the
    // log.
    EXPECT_EQ(log.Pending(), written);
    EXPECT_EQ(log.TakeEntries(), written);
    EXPECT_TRUE(log.TakeEntries().empty()) << "taken once";

    // The texts alone, for the readers that only want the lines.
    log.Write(kTileLost, "tile 4 fell off");
    EXPECT_EQ(log.Take(), std::vector<std::string>{"tile 4 fell off"});
    EXPECT_TRUE(log.Pending().empty());

    // Not keeping (the desktop game) still echoes.
    log.SetKeeping(false);
    log.Write(kSaveFailed, "disk full again");
    EXPECT_TRUE(log.Pending().empty());
    // Only the last echoed entry is compared, since the recorder still holds the four from before.
    EXPECT_EQ(echo.entries.back(), (engine::LogEntry{kSaveFailed, "disk full again"}));
}

TEST(LogSink, PassesTheCodeOnOrDropsItForAWriterOfTextOnly) {
    engine::DebugLog log;
    const engine::LogSink coded = log.Sink();
    coded(kSaveFailed, "from a subsystem");
    coded("no code of its own");
    EXPECT_EQ(log.TakeEntries(), (std::vector<engine::LogEntry>{{kSaveFailed, "from a subsystem"},
                                                                {engine::kGeneralLog, "no code of its own"}}));

    std::vector<std::string> lines;
    // The callable has no parameter for a code, so kTileLost is dropped and only the text arrives.
    const engine::LogSink plain = [&lines](std::string_view text) { lines.emplace_back(text); };
    plain(kTileLost, "coded");
    plain("plain");
    EXPECT_EQ(lines, (std::vector<std::string>{"coded", "plain"}));

    const engine::LogSink none;
    EXPECT_FALSE(none);
    none(kTileLost, "goes nowhere");  // and does not fail
    EXPECT_TRUE(coded);
}

}  // namespace
}  // namespace hop::testing
