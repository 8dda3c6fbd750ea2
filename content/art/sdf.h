#pragma once
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

/// Signed distances in the plane: negative inside a shape, positive outside, in the units of
/// the point. Every function here changes by at most the distance the point moves, which the
/// painter relies on to skip whole blocks of pixels far from an edge.
namespace hop::content::art::sdf {

using engine::Vec2;

inline float Length(Vec2 p) { return std::sqrt(p.x * p.x + p.y * p.y); }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

inline float Circle(Vec2 p, Vec2 centre, float radius) { return Length(p - centre) - radius; }

/// A box of half size `half` with corners rounded by `round`.
inline float Box(Vec2 p, Vec2 centre, Vec2 half, float round = 0) {
    const Vec2 q{std::fabs(p.x - centre.x) - half.x + round, std::fabs(p.y - centre.y) - half.y + round};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

/// A stroke from a to b with round ends, `halfWidth` either side.
inline float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-12f), 0.0f, 1.0f);
    return Length(pa - ba * h) - halfWidth;
}

/// Any simple polygon (either winding).
inline float Polygon(Vec2 p, std::span<const Vec2> v) {
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

/// A ring of `radius` drawn `halfWidth` either side.
inline float Ring(Vec2 p, Vec2 centre, float radius, float halfWidth) {
    return std::fabs(Length(p - centre) - radius) - halfWidth;
}

/// Part of a ring, counter-clockwise from `fromDeg` to `toDeg` (0 is +x), with round ends.
inline float Arc(Vec2 p, Vec2 centre, float radius, float halfWidth, float fromDeg, float toDeg) {
    const Vec2 q = p - centre;
    float a = std::atan2(q.y, q.x) * engine::kRadToDeg;
    auto wrap = [](float deg) { return deg - 360.0f * std::floor(deg / 360.0f); };
    const float span = toDeg - fromDeg;
    if (wrap(a - fromDeg) <= span) return std::fabs(Length(q) - radius) - halfWidth;
    auto end = [&](float deg) {
        const float r = deg * engine::kDegToRad;
        return Length(q - Vec2{std::cos(r) * radius, std::sin(r) * radius}) - halfWidth;
    };
    return std::min(end(fromDeg), end(toDeg));
}

inline float Union(float a, float b) { return std::min(a, b); }
inline float Subtract(float from, float cut) { return std::max(from, -cut); }
inline float Intersect(float a, float b) { return std::max(a, b); }

/// `p` turned by `deg` counter-clockwise about `pivot`: draws a shape turned the other way.
inline Vec2 Rotate(Vec2 p, float deg, Vec2 pivot = {}) {
    const float r = deg * engine::kDegToRad, c = std::cos(r), s = std::sin(r);
    const Vec2 q = p - pivot;
    return Vec2{c * q.x - s * q.y, s * q.x + c * q.y} + pivot;
}

/// The corners of a star with `points` tips, counter-clockwise from the first tip at `turnDeg`
/// (90: pointing up), alternating between `outer` and `inner` radius.
inline std::vector<Vec2> StarOutline(Vec2 centre, float outer, float inner, int points, float turnDeg = 90) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = (turnDeg + 180.0f / static_cast<float>(points) * static_cast<float>(i)) * engine::kDegToRad;
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back(centre + Vec2{r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

}  // namespace hop::content::art::sdf
