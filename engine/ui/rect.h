#pragma once
#include <string_view>

#include "engine/core/inspect.h"
#include "engine/core/math.h"

namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

/// Component-wise product.
inline constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }

/// An axis-aligned rectangle: its corner with the smallest coordinates and its size. On
/// screen that corner is the top left (y grows downwards); in layout units the bottom left.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Half-open on the far edges, so two rects that share an edge never both hold a point.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x < XMax() && p.y >= y && p.y < YMax(); }
    constexpr bool Empty() const { return !(width > 0 && height > 0); }
    constexpr bool operator==(const Rect&) const = default;
};

/// The overlap of two rects; empty (zero size) when they do not overlap.
inline Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    if (!(x1 > x0 && y1 > y0)) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Tools read 2D values as [x, y] and rects as {x, y, width, height}.
inline void WriteField(FieldWriter& w, std::string_view name, Vec2 v) {
    w.BeginList(name);
    w.Field("", v.x);
    w.Field("", v.y);
    w.EndList();
}

inline void WriteField(FieldWriter& w, std::string_view name, const Rect& r) {
    w.BeginRecord(name);
    w.Field("x", r.x);
    w.Field("y", r.y);
    w.Field("width", r.width);
    w.Field("height", r.height);
    w.EndRecord();
}

}  // namespace engine
