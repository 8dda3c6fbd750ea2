#include "engine/core/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;

/// v × 10^k, rounded once where 10^|k| is exact and a few times beyond (tiny or huge floats).
double ScaleByPowerOfTen(double v, int k) {
    while (k > kLargestExactPower) v *= kExactPowers[kLargestExactPower], k -= kLargestExactPower;
    while (k < -kLargestExactPower) v /= kExactPowers[kLargestExactPower], k += kLargestExactPower;
    return k >= 0 ? v * kExactPowers[k] : v / kExactPowers[-k];
}

/// |v| (finite, non-zero) as `precision` significant digits: digits × 10^(exponent -
/// precision + 1), digits in [10^(precision-1), 10^precision).
struct Decimal {
    std::uint64_t digits;
    int exponent;  // of the first digit
};

Decimal RoundToDigits(double v, int precision) {
    v = std::fabs(v);
    int exponent = static_cast<int>(std::floor(std::log10(v)));
    const auto low = static_cast<std::uint64_t>(kExactPowers[precision - 1]);
    const auto high = static_cast<std::uint64_t>(kExactPowers[precision]);
    for (;;) {
        // nearbyint rounds a tie to even, as printf does with an exact tie.
        const auto digits = static_cast<std::uint64_t>(std::nearbyint(ScaleByPowerOfTen(v, precision - 1 - exponent)));
        if (digits >= high) {
            if (digits == high) return {low, exponent + 1};  // 9.99 rounds up to 10.0
            ++exponent;
        } else if (digits < low) {
            --exponent;  // log10 guessed one too high
        } else {
            return {digits, exponent};
        }
    }
}

/// What a reader makes of the decimal, as a double.
double ValueOf(Decimal d, int precision, bool negative) {
    const double v = ScaleByPowerOfTen(static_cast<double>(d.digits), d.exponent - precision + 1);
    return negative ? -v : v;
}

/// The "%g" form of the decimal.
std::string Format(Decimal d, int precision, bool negative) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, d.digits).ptr;
    int count = static_cast<int>(end - digits);
    while (count > 1 && digits[count - 1] == '0') --count;  // %g drops trailing zeros

    std::string out;
    if (negative) out += '-';
    if (d.exponent >= -4 && d.exponent < precision) {
        if (d.exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
            out.append(digits, static_cast<std::size_t>(count));
        } else {
            const int whole = d.exponent + 1;
            out.append(digits, static_cast<std::size_t>(std::min(whole, count)));
            if (count < whole) out.append(static_cast<std::size_t>(whole - count), '0');
            if (count > whole) out.append(1, '.').append(digits + whole, static_cast<std::size_t>(count - whole));
        }
        return out;
    }
    out += digits[0];
    if (count > 1) out.append(1, '.').append(digits + 1, static_cast<std::size_t>(count - 1));
    out += d.exponent < 0 ? "e-" : "e+";
    const int e = std::abs(d.exponent);
    if (e < 10) out += '0';
    AppendInt(out, e);
    return out;
}

std::string SpecialText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    return std::signbit(value) ? "-0" : "0";
}

}  // namespace

std::string IntText(long long value) {
    std::string out;
    AppendInt(out, value);
    return out;
}

void AppendInt(std::string& out, long long value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

std::string GeneralText(double value, int precision) {
    if (!std::isfinite(value) || value == 0) return SpecialText(value);
    precision = std::clamp(precision, 1, 17);
    return Format(RoundToDigits(value, precision), precision, std::signbit(value));
}

std::string FloatText(float value) {
    const auto v = static_cast<double>(value);
    if (!std::isfinite(v) || v == 0) return SpecialText(v);
    // Nine digits always read back as the same float; fewer often do.
    for (int precision = 1; precision < 9; ++precision) {
        const Decimal d = RoundToDigits(v, precision);
        if (static_cast<float>(ValueOf(d, precision, std::signbit(v))) == value) {
            return Format(d, precision, std::signbit(v));
        }
    }
    return Format(RoundToDigits(v, 9), 9, std::signbit(v));
}

}  // namespace engine
