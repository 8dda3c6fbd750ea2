#pragma once
#include <cstdint>

namespace engine {

/// The game's one random source (xoshiro128**), seedable so runs and tests repeat.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    /// A float in [0, 1], both ends included.
    float Value();
    /// A float in [min, max], both ends included.
    float Range(float min, float max);
    /// An int in [min, max): the upper end is excluded; an empty range gives min.
    int Range(int min, int max);

    std::uint32_t NextU32();

private:
    std::uint32_t s_[4] = {};
};

}  // namespace engine
