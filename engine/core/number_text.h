#pragma once
#include <span>
#include <string>

namespace engine {

// Numbers as text without the C library's printf and strtod, which would cost the page
// 12 KB gzip (their long-double arithmetic is emulated in WebAssembly). The texts are the
// ones printf writes, so stored and logged values read the same on every platform.

/// `value` in decimal: "-42".
std::string IntText(long long value);
/// The same appended to `out`, which allocates nothing once `out` has room.
void AppendInt(std::string& out, long long value);

/// printf's "%.*g": `value` rounded to `precision` (1 to 17) significant digits, trailing
/// zeros dropped, in exponent form ("1.5e-07") when its exponent is below -4 or not below
/// `precision`. "nan", "inf", "-inf" for those. Exact to the last digit for 9 or fewer.
std::string GeneralText(double value, int precision);

/// The shortest of the "%g" texts that reads back as the same float: "0.1", "-2.5", "1e+20".
std::string FloatText(float value);

}  // namespace engine
