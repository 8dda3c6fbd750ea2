#pragma once
// The keys the kill test's writer saves and the test checks: one definition for both.
#include <string>

namespace hop::testing {

constexpr int kFillerKeys = 400;

inline std::string FillerKey(int index) { return "fill/" + std::to_string(index); }

inline std::string FillerValue(int counter, int index) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string unit = "c";
    unit += std::to_string(counter);
    unit += "-k";
    unit += std::to_string(index);
    unit += '|';
    std::string value;
    while (value.size() < 150) value += unit;
    return value;
}

}  // namespace hop::testing
