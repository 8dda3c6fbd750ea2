#include "engine/core/float_trig.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kTwoOverPi = 0.63661977236758134308;
// pi/2 split: its first 25 bits, so that k times it is exact for any k below 2^28, and the rest.
constexpr double kHalfPiHigh = 1.57079631090164184570;
constexpr double kHalfPiLow = 1.58932547735281966916e-08;

// Beyond this the reduction would lose the angle: the functions give 0 (1 for the cosine).
constexpr float kLargestAngle = 4e8f;

/// x = k * pi/2 + r with |r| <= pi/4; gives k's last two bits.
int Reduce(float x, double& r) {
    if (!(std::fabs(x) < kLargestAngle)) {
        r = 0;
        return 0;
    }
    const auto v = static_cast<double>(x);
    const double k = std::nearbyint(v * kTwoOverPi);
    r = (v - k * kHalfPiHigh) - k * kHalfPiLow;
    return static_cast<int>(static_cast<long long>(k) & 3);
}

// Taylor series, which on |r| <= pi/4 err by under 1e-11: far below a float's resolution.
double SinNear(double r) {
    const double r2 = r * r;
    return r * (1 + r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800))))));
}
double CosNear(double r) {
    const double r2 = r * r;
    return 1 + r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 + r2 / 479001600)))));
}

}  // namespace

float SinF(float x) {
    if (!std::isfinite(x)) return x - x;  // NaN, as the library gives
    if (x == 0) return x;                 // keeps the sign of a zero
    double r = 0;
    switch (Reduce(x, r)) {
        case 0: return static_cast<float>(SinNear(r));
        case 1: return static_cast<float>(CosNear(r));
        case 2: return static_cast<float>(-SinNear(r));
        default: return static_cast<float>(-CosNear(r));
    }
}

float CosF(float x) {
    if (!std::isfinite(x)) return x - x;
    double r = 0;
    switch (Reduce(x, r)) {
        case 0: return static_cast<float>(CosNear(r));
        case 1: return static_cast<float>(-SinNear(r));
        case 2: return static_cast<float>(-CosNear(r));
        default: return static_cast<float>(SinNear(r));
    }
}

float TanF(float x) {
    if (!std::isfinite(x)) return x - x;
    if (x == 0) return x;
    double r = 0;
    const int quadrant = Reduce(x, r);
    const double s = SinNear(r), c = CosNear(r);
    return static_cast<float>(quadrant % 2 == 0 ? s / c : -c / s);
}

}  // namespace engine
