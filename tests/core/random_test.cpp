/*
 * Checks the random generator by drawing from it in bulk: equal seeds must give equal sequences,
 * float ranges include both ends, and integer ranges leave out the upper one. Each test seeds its
 * own generators with fixed numbers, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"

namespace {

using engine::Random;

constexpr int kDraws = 1'000'000;

TEST(EngineRandom, SeedRepeatsTheSequence) {
    Random a(42);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 100; ++i) first.push_back(a.NextU32());
    std::vector<float> firstValues;
    // These floats follow 100 integer draws from the same generator, so the replay below has to
    // draw the same kinds in the same order.
    for (int i = 0; i < 100; ++i) firstValues.push_back(a.Range(-1.0f, 1.0f));

    a.Seed(42);
    Random b(42);
    for (int i = 0; i < 100; ++i) {
        std::uint32_t v = a.NextU32();
        EXPECT_EQ(v, first[static_cast<std::size_t>(i)]);
        EXPECT_EQ(b.NextU32(), v);
    }
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(-1.0f, 1.0f), firstValues[static_cast<std::size_t>(i)]);

    Random other(43);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += other.NextU32() == first[static_cast<std::size_t>(i)];
    // Two unrelated 32-bit sequences agree at a given place about once in four billion draws, so
    // even one match would be rare.
    EXPECT_LT(same, 3);
}

TEST(EngineRandom, SeedZeroStillProduces) {
    Random r(0);
    std::uint32_t any = 0;
    for (int i = 0; i < 8; ++i) any |= r.NextU32();
    EXPECT_NE(any, 0u);
}

TEST(EngineRandom, FloatsStayInsideTheClosedRangeAndReachItsEnds) {
    struct Case {
        float min, max;
    };
    // {0, 1} is Value() itself; a reversed range holds between its ends too.
    const Case cases[] = {{0, 1}, {-3, 7}, {0.25f, 0.5f}, {100, 100.001f}, {5, -5}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        Random r(7);
        const float lo = std::min(c.min, c.max);
        const float hi = std::max(c.min, c.max);
        // Each extreme starts at the opposite end, so the first draw replaces it and an end that
        // is not approached shows up below.
        float seenLo = hi;
        float seenHi = lo;
        for (int i = 0; i < kDraws; ++i) {
            float v = (c.min == 0 && c.max == 1) ? r.Value() : r.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // A million draws come within a few millionths of each end.
        const float slack = std::max((hi - lo) * 2e-5f, std::nextafter(hi, 2 * hi + 1) - hi);
        // For 100..100.001 the scaled width is about 2e-8, far less than the gap between
        // neighbouring floats there, so slack becomes one float step instead. The same happens for
        // 2..2, whose width is zero.
        EXPECT_LE(seenLo - lo, slack);
        EXPECT_LE(hi - seenHi, slack);
    }
}

TEST(EngineRandom, IntsExcludeTheUpperEndAndCoverTheRest) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 10}, {-5, 3}, {0, 1}, {1000, 1007}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        Random r(11);
        const int span = c.max - c.min;
        // One counter for each value that may be drawn: for -5..3 the span is 8, -5 counts at
        // index 0 and 2 at index 7.
        std::vector<int> hits(static_cast<std::size_t>(span), 0);
        constexpr int kIntDraws = 200'000;
        for (int i = 0; i < kIntDraws; ++i) {
            int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++hits[static_cast<std::size_t>(v - c.min)];
        }
        // For 0..10 each value is expected 20000 times, give or take 1000.
        const double expected = static_cast<double>(kIntDraws) / span;
        for (int h : hits) EXPECT_NEAR(h, expected, expected * 0.05);
    }
}

TEST(EngineRandom, EmptyIntRangeGivesItsLowerEnd) {
    Random r(3);
    for (int i = 0; i < 100; ++i) {
        // The first argument is returned, not the smaller one: Range(7, 3) gives 7. Float ranges
        // differ, as they accept reversed ends.
        EXPECT_EQ(r.Range(5, 5), 5);
        EXPECT_EQ(r.Range(7, 3), 7);
    }
}

TEST(EngineRandom, WidestIntRangeStaysBelowItsTop) {
    Random r(5);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 10'000; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int.
        int v = r.Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

}  // namespace
