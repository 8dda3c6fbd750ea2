// Numbers written without printf must read exactly as printf writes them: stored files,
// logs and tool answers are compared as text.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "engine/core/number_text.h"

namespace {

std::string Printf(double v, int precision) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    return buf;
}

/// The shortest %g text that reads back as the same float, the slow way.
std::string ShortestByPrintf(float v) {
    for (int precision = 1; precision <= 9; ++precision) {
        const std::string text = Printf(static_cast<double>(v), precision);
        if (std::strtof(text.c_str(), nullptr) == v) return text;
    }
    return Printf(static_cast<double>(v), 9);
}

TEST(NumberText, IntegersReadAsPrintfWritesThem) {
    for (long long v : {0LL, 7LL, -7LL, 1000000LL, LLONG_MAX, LLONG_MIN}) {
        EXPECT_EQ(engine::IntText(v), std::to_string(v));
    }
    std::string out = "+";
    engine::AppendInt(out, 42);
    EXPECT_EQ(out, "+42");
}

TEST(NumberText, EdgeValuesInEveryForm) {
    struct Case {
        double value;
        int precision;
    };
    const Case cases[] = {
        {0.5, 1},      {2.5, 1},     {1.5, 1},        {0.0001, 3},    {0.00001234, 3}, {123456, 6},   {1234567, 6},
        {9.995, 3},    {9.9999, 3},  {99999.5, 5},    {1e20, 1},      {-3.25, 2},      {1e-45, 9},    {3.4028235e38, 9},
        {1.17549435e-38, 9}, {100, 1}, {1234567.25, 8}, {0.1, 9},     {123.456, 4},    {-0.000999, 2}, {1e15, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::GeneralText(c.value, c.precision), Printf(c.value, c.precision))
            << c.value << " at " << c.precision;
    }
    EXPECT_EQ(engine::GeneralText(std::numeric_limits<double>::quiet_NaN(), 3), "nan");
    EXPECT_EQ(engine::GeneralText(-std::numeric_limits<double>::infinity(), 3), "-inf");
    EXPECT_EQ(engine::FloatText(-0.0f), "-0");
    EXPECT_EQ(engine::FloatText(0.1f), "0.1");
    EXPECT_EQ(engine::FloatText(-2.5f), "-2.5");
    EXPECT_EQ(engine::FloatText(1e20f), "1e+20");
}

TEST(NumberText, EveryKindOfFloatMatchesPrintfAtEveryPrecision) {
    // Random bit patterns cover every exponent, denormals included; a fixed seed keeps the
    // run the same every time.
    std::mt19937 random(20261225);
    int checked = 0;
    while (checked < 200000) {
        const auto v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(v) || v == 0) continue;
        ++checked;
        ASSERT_EQ(engine::FloatText(v), ShortestByPrintf(v)) << std::bit_cast<std::uint32_t>(v);
        const int precision = 1 + checked % 9;
        ASSERT_EQ(engine::GeneralText(static_cast<double>(v), precision), Printf(static_cast<double>(v), precision))
            << std::bit_cast<std::uint32_t>(v) << " at " << precision;
    }
    // And the floats a game holds: small decimals that players and authors write.
    for (int i = -100000; i <= 100000; ++i) {
        const float v = static_cast<float>(i) / 1000.0f;
        if (v == 0) continue;
        ASSERT_EQ(engine::FloatText(v), ShortestByPrintf(v)) << i;
    }
}

}  // namespace
