/*
 * Checks HOP_ASSERT in both kinds of build: without NDEBUG a false condition aborts with a
 * message, with it the condition is not even run. The preprocessor picks one half, so a single
 * build tests only that half.
 */
#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include "app/json_writer.h"

namespace hop::testing {
namespace {

#ifndef NDEBUG

TEST(HopAssertDeathTest, ABrokenInvariantAbortsSayingWhereWhatAndWhy) {
    // This style starts the test program afresh for the dying child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int tiles = 3;
    EXPECT_DEATH(HOP_ASSERT(tiles == 4, "every row has four tiles"),
                 "assert_test\\.cpp:[0-9]+: HOP_ASSERT\\(tiles == 4\\) failed: every row has four tiles");
    // Without a reason the message ends right after "failed".
    EXPECT_DEATH(HOP_ASSERT(tiles < 0), "HOP_ASSERT\\(tiles < 0\\) failed\n");
}

TEST(HopAssertDeathTest, AJsonAnswerClosedOutOfTurnStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(app::JsonWriter().EndObject(), "EndObject closes an open object");
    EXPECT_DEATH(app::JsonWriter().BeginObject().EndArray(), "EndArray closes an open array");
}

TEST(HopAssert, AnInvariantThatHoldsIsEvaluatedOnceAndGoesOn) {
    int checks = 0;
    HOP_ASSERT(++checks == 1, "evaluated once");
    EXPECT_EQ(checks, 1);
}

#else

TEST(HopAssert, ReleaseBuildsDoNotEvaluateTheCondition) {
    int checks = 0;
    // An evaluated condition would raise `checks` to 1.
    HOP_ASSERT(++checks == 1, "not evaluated");
    HOP_ASSERT(false);
    EXPECT_EQ(checks, 0);
}

#endif

}  // namespace
}  // namespace hop::testing
