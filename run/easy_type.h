#pragma once

namespace hop {

/// The easing curve of a sliding tile.
enum class LerpType {
    Liner = 0,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
};

const char* ToString(LerpType type);

/// Easing polynomials mapping 0 to 0 and 1 to 1. Inputs are not clamped: callers clamp
/// the result when they interpolate.
namespace EasyType {
float Liner(float t);
float EaseInQuad(float t);
float EaseOutQuad(float t);
float EaseInOutQuad(float t);
float EaseInCubic(float t);
float EaseOutCubic(float t);
float EaseInOutCubic(float t);
float EaseInQuart(float t);
float EaseOutQuart(float t);
float EaseInOutQuart(float t);
float EaseInQuint(float t);
float EaseOutQuint(float t);
float EaseInOutQuint(float t);
/// The curve named by `lerpType`; anything outside 1 to 12 is linear.
float MatchedLerpType(LerpType lerpType, float t);
}  // namespace EasyType

}  // namespace hop
