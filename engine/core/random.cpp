#include "engine/core/random.h"

namespace engine {

namespace {
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t st = seed;
    std::uint64_t a = SplitMix(st);
    std::uint64_t b = SplitMix(st);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextU32() {
    std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float Random::Value() {
    // 24 bits over (2^24 - 1) reaches both 0 and 1 exactly, and every step is a float.
    constexpr float kSteps = 16777215.0f;
    return static_cast<float>(NextU32() >> 8) / kSteps;
}

float Random::Range(float min, float max) {
    float v = min + (max - min) * Value();
    // Rounding may step past an end; hold it inside the closed range.
    if (min <= max) return v < min ? min : (v > max ? max : v);
    return v < max ? max : (v > min ? min : v);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-shift: unbiased enough for a game and branch-free.
    std::uint64_t pick = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(pick));
}

}  // namespace engine
