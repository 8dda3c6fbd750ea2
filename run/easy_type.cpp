/*
 * Computes the easing curves and picks one by its enum value. The in curves are plain powers of t,
 * the out curves are the same turned about the point (0.5, 0.5), and the in-out curves join a
 * scaled half of each at t = 0.5.
 */
#include "run/easy_type.h"

namespace hop {

const char* ToString(LerpType type) {
    // Indexed by the enum's value, so the order must match LerpType; values outside 0 to 12 give
    // Liner.
    static const char* const kNames[] = {"Liner",          "EaseInQuad",     "EaseOutQuad",  "EaseInOutQuad",
                                         "EaseInCubic",    "EaseOutCubic",   "EaseInOutCubic", "EaseInQuart",
                                         "EaseOutQuart",   "EaseInOutQuart", "EaseInQuint",  "EaseOutQuint",
                                         "EaseInOutQuint"};
    int i = static_cast<int>(type);
    return i >= 0 && i <= 12 ? kNames[i] : "Liner";
}

namespace EasyType {

float Liner(float t) { return t; }
float EaseInQuad(float t) { return t * t; }
float EaseOutQuad(float t) { return (2 - t) * t; }
// Both halves meet at t = 0.5: 2 * 0.25 = 0.5 and (4 - 1) * 0.5 - 1 = 0.5.
float EaseInOutQuad(float t) { return t < 0.5f ? 2 * t * t : (4 - 2 * t) * t - 1; }
float EaseInCubic(float t) { return t * t * t; }
float EaseOutCubic(float t) {
    float u = t - 1;
    return u * u * u + 1;
}
float EaseInOutCubic(float t) {
    if (t < 0.5f) return 4 * t * t * t;
    // The 2s in the last two factors make up the 4 of the first half; at t = 0.5 this is -0.5 * 1
    // + 1 = 0.5.
    return (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
}
float EaseInQuart(float t) { return t * t * t * t; }
float EaseOutQuart(float t) {
    float u = t - 1;
    // An even power of u is positive, so it is subtracted here where the cubic and quintic add: t
    // = 0.5 gives 1 - 0.0625 = 0.9375.
    return 1 - u * u * u * u;
}
float EaseInOutQuart(float t) {
    if (t < 0.5f) return 8 * t * t * t * t;
    float u = t - 1;
    return 1 - 8 * u * u * u * u;
}
float EaseInQuint(float t) { return t * t * t * t * t; }
float EaseOutQuint(float t) {
    float u = t - 1;
    return u * u * u * u * u + 1;
}
float EaseInOutQuint(float t) {
    if (t < 0.5f) return 16 * t * t * t * t * t;
    float u = t - 1;
    return 16 * u * u * u * u * u + 1;
}

float MatchedLerpType(LerpType lerpType, float t) {
    switch (lerpType) {
        case LerpType::EaseInQuad: return EaseInQuad(t);
        case LerpType::EaseOutQuad: return EaseOutQuad(t);
        case LerpType::EaseInOutQuad: return EaseInOutQuad(t);
        case LerpType::EaseInCubic: return EaseInCubic(t);
        case LerpType::EaseOutCubic: return EaseOutCubic(t);
        case LerpType::EaseInOutCubic: return EaseInOutCubic(t);
        case LerpType::EaseInQuart: return EaseInQuart(t);
        case LerpType::EaseOutQuart: return EaseOutQuart(t);
        case LerpType::EaseInOutQuart: return EaseInOutQuart(t);
        case LerpType::EaseInQuint: return EaseInQuint(t);
        case LerpType::EaseOutQuint: return EaseOutQuint(t);
        case LerpType::EaseInOutQuint: return EaseInOutQuint(t);
        default: return t;
    }
}

}  // namespace EasyType
}  // namespace hop
