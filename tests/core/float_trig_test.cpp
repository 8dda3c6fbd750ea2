// The page's float trigonometry against the exact values (the C library's double results,
// rounded): within one unit in the last place over every angle a game turns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "engine/core/float_trig.h"

namespace {

/// How many floats apart a and b are.
std::int64_t UlpsApart(float a, float b) {
    // Maps floats to integers that rise with the value, neighbours being 1 apart. Negative floats
    // run backwards as raw bits, so they are flipped: -0.0f has the bits INT32_MIN and becomes 0,
    // the same as 0.0f, and the next float below it becomes -1.
    auto ordered = [](float f) {
        // Widened because two large floats of opposite sign lie further apart than 32 signed bits
        // can count.
        const auto bits = static_cast<std::int64_t>(std::bit_cast<std::int32_t>(f));
        return bits < 0 ? std::int64_t{INT32_MIN} - bits : bits;
    };
    return std::llabs(ordered(a) - ordered(b));
}

struct Function {
    const char* name;
    float (*ours)(float);
    double (*exact)(double);
};
const Function kFunctions[] = {
    {"sin", engine::SinF, [](double x) { return std::sin(x); }},
    {"cos", engine::CosF, [](double x) { return std::cos(x); }},
    {"tan", engine::TanF, [](double x) { return std::tan(x); }},
};

TEST(FloatTrig, WithinOneUlpOfTheExactValueAtEveryScaleOfAngle) {
    std::mt19937 random(4);
    for (const Function& f : kFunctions) {
        for (float range : {1e-6f, 0.1f, 1.0f, 3.2f, 100.0f, 1e4f, 1e6f, 1e8f}) {
            std::uniform_real_distribution<float> angle(-range, range);
            for (int i = 0; i < 20000; ++i) {
                const float x = angle(random);
                const auto exact = static_cast<float>(f.exact(static_cast<double>(x)));
                ASSERT_LE(UlpsApart(f.ours(x), exact), 1) << f.name << "(" << x << ")";
            }
        }
        // Both zeros and the floats nearest to multiples of a quarter turn, where a result near
        // zero or a steep tangent magnifies a slight error in reducing the angle.
        for (float x : {0.0f, -0.0f, 1.5707964f, 3.1415927f, -4.712389f, 6.2831855f}) {
            EXPECT_LE(UlpsApart(f.ours(x), static_cast<float>(f.exact(static_cast<double>(x)))), 1) << f.name << "(" << x << ")";
        }
        EXPECT_TRUE(std::isnan(f.ours(std::numeric_limits<float>::infinity()))) << f.name;
        EXPECT_TRUE(std::isnan(f.ours(std::numeric_limits<float>::quiet_NaN()))) << f.name;
        const float huge = f.ours(3e38f);
        EXPECT_TRUE(std::isfinite(huge)) << f.name << " of a huge angle stays a number";
    }
    // Compared as bits, since == and UlpsApart both take -0.0f and 0.0f for the same.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(engine::SinF(-0.0f)), std::bit_cast<std::uint32_t>(-0.0f));
}

}  // namespace
