/*
 * Builds low-poly coloured meshes out of simple solids. The shape methods work out points and
 * normals in a local space, pass them through a Place and a colour conversion, and hand them on as
 * triangles or quads. All geometry ends in Triangle, which settles the winding and appends to the
 * shared vertex and index lists, so shapes pile up in one mesh in the order they are called. Round
 * solids are mostly profiles handed to Lathe, while the faceted ones give a whole triangle one
 * normal and one colour. Build copies the lists into a finished mesh.
 */
#include "content/art/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace hop::content::art {

using engine::Color;
using engine::MeshVertex;
using engine::Vec2;
using engine::Vec3;

namespace {

// Used to carry normals through a scale, so no component of the divisor may be zero.
Vec3 Divide(Vec3 a, Vec3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }

// A small integer hash: the same seed always gives the same hill.
float Hash01(unsigned n) {
    // Relies on unsigned arithmetic wrapping around. Masking to 31 bits before the division keeps
    // the result within 0 to 1, both ends included.
    n = (n << 13U) ^ n;
    n = n * (n * n * 15731U + 789221U) + 1376312589U;
    return static_cast<float>(n & 0x7fffffffU) / static_cast<float>(0x7fffffff);
}

}  // namespace

// The order is scale, then rotate, then move: the scale acts along the shape's own axes, and the
// rotation turns about the shape's origin.
Vec3 Apply(const Place& place, Vec3 p) { return place.at + place.rotation * engine::Scale(p, place.scale); }

// Stores the colour divided by the builder's tint, since drawing multiplies the two again. A
// wanted 0.41 on a material channel of 0.82 is stored as 0.5. A channel near zero gets 1, because
// no factor could brighten it and the division would blow up. Alpha is passed on undivided.
engine::Rgba8 MeshBuilder::Paint(Color c) const {
    auto relative = [](float want, float material) { return material > 1e-4f ? want / material : 1.0f; };
    return engine::ToRgba8({relative(c.r, tint_.r), relative(c.g, tint_.g), relative(c.b, tint_.b), c.a});
}

MeshVertex MeshBuilder::Vertex(const Place& place, Vec3 p, Vec3 n, Color c) const {
    MeshVertex v;
    v.position = Apply(place, p);
    // Normals take the inverse of the scale, or they would lean off a stretched surface. With
    // scale {2, 1, 1} the normal direction (1, 1, 0) becomes (0.5, 1, 0), which is still square to
    // the widened slope.
    v.normal = (place.rotation * Divide(n, place.scale)).Normalized();
    v.color = Paint(c);
    return v;
}

// Adds three vertices of its own for each triangle and shares none, which lets neighbours differ
// in normal and colour at the same point. Callers need not care about winding, but their normals
// must point outward.
void MeshBuilder::Triangle(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    const Vec3 face = Cross(b.position - a.position, c.position - a.position);
    if (face.Length() < 1e-7f) return;  // slivers at poles and tips carry nothing
    // Indices are 16-bit, so a mesh holds at most 65535 vertices, or 21845 triangles. Triangles
    // past that are left out without a message.
    if (vertices_.size() + 3 > std::numeric_limits<std::uint16_t>::max()) return;
    // When the winding disagrees with the sum of the vertex normals, the second and third vertices
    // are swapped, so the front side follows the normals.
    const bool outward = Dot(face, a.normal + b.normal + c.normal) >= 0;
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(outward ? b : c);
    vertices_.push_back(outward ? c : b);
    indices_.push_back(base);
    indices_.push_back(static_cast<std::uint16_t>(base + 1));
    indices_.push_back(static_cast<std::uint16_t>(base + 2));
}

// Takes finished coordinates, with no Place applied. `inside` must lie on the body's side of the
// triangle's plane, because the normal is flipped to point from it towards the triangle's centre.
void MeshBuilder::FlatTriangle(Vec3 a, Vec3 b, Vec3 c, Color color, Vec3 inside) {
    Vec3 n = Cross(b - a, c - a).Normalized();
    if (Dot(n, (a + b + c) * (1.0f / 3.0f) - inside) < 0) n = -n;
    const engine::Rgba8 paint = Paint(color);
    Triangle({a, n, paint}, {b, n, paint}, {c, n, paint});
}

// The corners must go round the edge in order, as the split runs from a to c. Where two corners
// coincide, as at a pole, one half has no area and Triangle drops it.
void MeshBuilder::Quad(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, const MeshVertex& d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void MeshBuilder::Box(const Place& place, Vec3 size, Color color) {
    const Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            Vec3 n{};
            float* nAxis[3] = {&n.x, &n.y, &n.z};
            *nAxis[axis] = static_cast<float>(sign);
            // The other two axes follow cyclically: for axis 1 (y), u is z and v is x. The sign
            // tables below then walk the four corners round the face.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::array<Vec3, 4> corners{};
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                float c[3] = {0, 0, 0};
                const float hh[3] = {h.x, h.y, h.z};
                c[axis] = static_cast<float>(sign) * hh[axis];
                c[u] = su[k] * hh[u];
                c[v] = sv[k] * hh[v];
                corners[static_cast<std::size_t>(k)] = {c[0], c[1], c[2]};
            }
            Quad(Vertex(place, corners[0], n, color), Vertex(place, corners[1], n, color),
                 Vertex(place, corners[2], n, color), Vertex(place, corners[3], n, color));
        }
    }
}

// Treats the box as a smaller inner box with a ball of `radius` rolled over it. A grid on each of
// the six faces is pushed onto that surface. The radius must be above zero and `steps` at least 1,
// or there is no direction for the normals and the faces stop short of each other.
void MeshBuilder::RoundedBox(const Place& place, Vec3 size, float radius, Color color, int steps) {
    const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    // A radius larger than the smallest half-size would turn the inner box inside out. At the
    // limit that axis has no flat part left.
    radius = std::min({radius, half[0], half[1], half[2]});
    float inner[3];
    for (int i = 0; i < 3; ++i) inner[i] = half[i] - radius;
    // Samples along each axis: the flat part, then the rounded edge in equal angles up to 45
    // degrees; the neighbouring face covers the other half of the edge.
    auto samples = [&](int axis) {
        // The tangent turns equal angles into distances on the flat face. With half-size 0.5,
        // radius 0.1 and two steps, the positive side gets 0.4, about 0.441 and 0.5, which are 0,
        // 22.5 and 45 degrees round the edge.
        std::vector<float> s;
        for (int j = steps; j >= 1; --j)
            s.push_back(-inner[axis] - radius * std::tan(engine::kPi / 4 * static_cast<float>(j) / static_cast<float>(steps)));
        s.push_back(-inner[axis]);
        // With no flat part both ends would be the same sample, giving a strip of no width, so one
        // is left out.
        if (inner[axis] > 1e-5f) s.push_back(inner[axis]);
        for (int j = 1; j <= steps; ++j)
            s.push_back(inner[axis] + radius * std::tan(engine::kPi / 4 * static_cast<float>(j) / static_cast<float>(steps)));
        return s;
    };
    auto surface = [&](float q[3]) {
        float c[3], d[3];
        for (int i = 0; i < 3; ++i) {
            // The nearest point of the inner box is the centre of the rounding; the direction from
            // there to the grid point is the normal. Neighbouring faces share the grid points on
            // their common edge, so they meet without a gap.
            c[i] = std::clamp(q[i], -inner[i], inner[i]);
            d[i] = q[i] - c[i];
        }
        Vec3 n = Vec3{d[0], d[1], d[2]}.Normalized();
        Vec3 p = Vec3{c[0], c[1], c[2]} + n * radius;
        return Vertex(place, p, n, color);
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const std::vector<float> su = samples(u), sv = samples(v);
        for (int sign = -1; sign <= 1; sign += 2) {
            for (std::size_t i = 0; i + 1 < su.size(); ++i) {
                for (std::size_t j = 0; j + 1 < sv.size(); ++j) {
                    MeshVertex corner[4];
                    const std::size_t iu[4] = {i, i + 1, i + 1, i}, iv[4] = {j, j, j + 1, j + 1};
                    for (int k = 0; k < 4; ++k) {
                        float q[3];
                        q[axis] = static_cast<float>(sign) * half[axis];
                        q[u] = su[iu[k]];
                        q[v] = sv[iv[k]];
                        corner[k] = surface(q);
                    }
                    Quad(corner[0], corner[1], corner[2], corner[3]);
                }
            }
        }
    }
}

void MeshBuilder::RoundedSlab(const Place& place, Vec3 size, float cornerRadius, float bevel, Color top,
                              Color side, int cornerSteps, int bevelSteps) {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    // The order of these two clamps matters. The bevel is limited first, so it cannot exceed the
    // upper bound for the corner radius, and the corner radius is then at least the bevel, which
    // keeps pathRadius from going negative.
    bevel = std::min({bevel, hy, hx, hz});
    cornerRadius = std::clamp(cornerRadius, bevel, std::min(hx, hz));
    // The path the bevel is swept along: the plan's outline pulled in by the bevel.
    const float pathRadius = cornerRadius - bevel;
    // For a 3.14 x 0.2 x 1.5 slab with corner 0.3 and bevel 0.06, cx is 1.27 and pathRadius 0.24.
    // The path reaches x = 1.51, and the bevel adds the last 0.06 to make the half-width 1.57.
    const float cx = hx - cornerRadius, cz = hz - cornerRadius;
    struct PathPoint {
        Vec2 at;
        Vec2 out;
    };
    std::vector<PathPoint> path;
    const float cornerX[4] = {cx, -cx, -cx, cx}, cornerZ[4] = {cz, cz, -cz, -cz};
    for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= cornerSteps; ++s) {
            // A corner ends in the direction the next one starts with, so the straight side
            // between them has one constant normal. `cornerSteps` and `bevelSteps` must be at
            // least 1 because both are divisors.
            const float a = (static_cast<float>(corner) + static_cast<float>(s) / static_cast<float>(cornerSteps)) *
                            engine::kPi * 0.5f;
            const Vec2 out{std::cos(a), std::sin(a)};
            path.push_back({{cornerX[corner] + out.x * pathRadius, cornerZ[corner] + out.y * pathRadius}, out});
        }
    }
    // The cross-section: a quarter circle down from the top face, the wall, a quarter circle
    // into the bottom face.
    struct Section {
        float out, y, nOut, nY;
        bool isTop;
    };
    std::vector<Section> section;
    for (int s = 0; s <= bevelSteps; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(bevelSteps) * engine::kPi * 0.5f;
        section.push_back({bevel * std::sin(a), hy - bevel + bevel * std::cos(a), std::sin(a), std::cos(a), s == 0});
    }
    // This arc begins where the wall ends. The wall needs no points of its own: it is the span
    // from the last point of the upper arc to the first point here.
    for (int s = 0; s <= bevelSteps; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(bevelSteps) * engine::kPi * 0.5f;
        section.push_back({bevel * std::cos(a), -hy + bevel - bevel * std::sin(a), std::cos(a), -std::sin(a), false});
    }
    auto at = [&](const PathPoint& p, const Section& s) {
        Vec3 pos{p.at.x + p.out.x * s.out, s.y, p.at.y + p.out.y * s.out};
        Vec3 n{p.out.x * s.nOut, s.nY, p.out.y * s.nOut};
        return Vertex(place, pos, n, s.isTop ? top : side);
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        const PathPoint& a = path[i];
        const PathPoint& b = path[(i + 1) % path.size()];
        for (std::size_t s = 0; s + 1 < section.size(); ++s) {
            // The first section point lies on the top face's edge. Clearing its flag paints the
            // bevel in the side colour right up to there, so the top colour ends in a hard line
            // instead of fading down the bevel.
            Section upper = section[s];
            upper.isTop = false;
            Quad(at(a, upper), at(b, upper), at(b, section[s + 1]), at(a, section[s + 1]));
        }
    }
    // Flat caps, fanned from the centre.
    for (int face = -1; face <= 1; face += 2) {
        const float y = static_cast<float>(face) * hy;
        const Vec3 n{0, static_cast<float>(face), 0};
        const Color c = face > 0 ? top : side;
        const MeshVertex centre = Vertex(place, {0, y, 0}, n, c);
        // The path is the outline where the bevel's offset is zero, so the caps meet the bevel
        // exactly. A fan from the centre works because the outline is convex.
        for (std::size_t i = 0; i < path.size(); ++i) {
            const Vec2 a = path[i].at, b = path[(i + 1) % path.size()].at;
            Triangle(centre, Vertex(place, {a.x, y, a.y}, n, c), Vertex(place, {b.x, y, b.y}, n, c));
        }
    }
}

// Turns a profile of radius and height about the y axis. The profile must run from bottom to top
// round the outside, since its direction decides which way the normals face. Two points at the
// same place are allowed and give a hard change of colour, because the span between them has no
// area.
void MeshBuilder::Lathe(const Place& place, std::span<const ProfilePoint> profile, int segments, bool smooth) {
    if (profile.size() < 2 || segments < 3) return;
    // Outward in the profile's plane for a profile that runs bottom to top around the outside.
    auto segmentNormal = [&](std::size_t i) {
        const float dr = profile[i + 1].radius - profile[i].radius, dy = profile[i + 1].y - profile[i].y;
        const float len = std::sqrt(dr * dr + dy * dy);
        // Rising straight up gives (1, 0), away from the axis; running outward along a floor gives
        // (0, -1), downward; running inward along a lid gives (0, 1), upward.
        return len > 1e-7f ? Vec2{dy / len, -dr / len} : Vec2{0, 0};
    };
    std::vector<Vec2> pointNormal(profile.size());
    for (std::size_t i = 0; i < profile.size(); ++i) {
        Vec2 sum{};
        if (i > 0) sum = sum + segmentNormal(i - 1);
        if (i + 1 < profile.size()) sum = sum + segmentNormal(i);
        const float len = std::sqrt(sum.x * sum.x + sum.y * sum.y);
        // An inner point gets the average direction of its two segments, an end point that of its
        // single one. If they cancel out, straight up stands in, so nothing is divided by zero.
        pointNormal[i] = len > 1e-7f ? sum * (1.0f / len) : Vec2{0, 1};
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vec2 flat = segmentNormal(i);
        // Smoothing concerns only the direction along the profile. Round the axis the normals turn
        // with the angle in both modes, so even a lathe with few segments is shaded as round.
        const Vec2 n0 = smooth ? pointNormal[i] : flat, n1 = smooth ? pointNormal[i + 1] : flat;
        const ProfilePoint& p0 = profile[i];
        const ProfilePoint& p1 = profile[i + 1];
        for (int s = 0; s < segments; ++s) {
            const float a0 = static_cast<float>(s) / static_cast<float>(segments) * 2 * engine::kPi;
            const float a1 = static_cast<float>(s + 1) / static_cast<float>(segments) * 2 * engine::kPi;
            auto v = [&](const ProfilePoint& p, Vec2 n, float a) {
                const float c = std::cos(a), sn = std::sin(a);
                return Vertex(place, {p.radius * c, p.y, p.radius * sn}, {n.x * c, n.y, n.x * sn}, p.color);
            };
            Quad(v(p0, n0, a0), v(p0, n0, a1), v(p1, n1, a1), v(p1, n1, a0));
        }
    }
}

// Makes a unit sphere, so the Place's scale is its radii, and three different values give an
// ellipsoid.
void MeshBuilder::Sphere(const Place& place, Color color, int segments, int rings) {
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float a = -engine::kPi * 0.5f + engine::kPi * static_cast<float>(r) / static_cast<float>(rings);
        profile.push_back({std::cos(a), std::sin(a), color});
    }
    // The cosine of 90 degrees is not exactly zero in floats. Setting it closes the poles to a
    // point on the axis.
    profile.front().radius = profile.back().radius = 0;
    Lathe(place, profile, segments, true);
}

// Centred on the Place, from -height/2 to +height/2 along y.
void MeshBuilder::Cylinder(const Place& place, float radius, float height, Color color, int segments) {
    const float h = height * 0.5f;
    const ProfilePoint profile[] = {{0, -h, color}, {radius, -h, color}, {radius, h, color}, {0, h, color}};
    Lathe(place, profile, segments, false);
}

// Unlike the cylinder it stands on the Place: the base is at y = 0 and the tip at y = height, so a
// rotation swings the tip about the centre of the base.
void MeshBuilder::Cone(const Place& place, float radius, float height, Color color, int segments) {
    const ProfilePoint profile[] = {{0, 0, color}, {radius, 0, color}, {0, height, color}};
    Lathe(place, profile, segments, false);
}

// The ring lies in the x-z plane round the y axis, and its angles run from +x towards +z.
// `fromDeg` must be the smaller angle, since the sweep also decides whether the ring counts as
// closed.
void MeshBuilder::Torus(const Place& place, float major, float minor, Color color, int segments, int sides,
                        float fromDeg, float toDeg) {
    const float a0 = fromDeg * engine::kDegToRad, a1 = toDeg * engine::kDegToRad;
    auto v = [&](int s, int t) {
        const float a = a0 + (a1 - a0) * static_cast<float>(s) / static_cast<float>(segments);
        const float b = 2 * engine::kPi * static_cast<float>(t) / static_cast<float>(sides);
        const Vec3 out{std::cos(a), 0, std::sin(a)};
        const Vec3 n = out * std::cos(b) + Vec3{0, std::sin(b), 0};
        return Vertex(place, out * major + n * minor, n, color);
    };
    for (int s = 0; s < segments; ++s) {
        for (int t = 0; t < sides; ++t) Quad(v(s, t), v(s + 1, t), v(s + 1, t + 1), v(s, t + 1));
    }
    if (toDeg - fromDeg < 359.9f) {
        // An open arc ends in round caps.
        for (float deg : {fromDeg, toDeg}) {
            const float a = deg * engine::kDegToRad;
            Place cap = place;
            cap.at = Apply(place, Vec3{std::cos(a), 0, std::sin(a)} * major);
            // The cap is a unit sphere, so its scale must carry the tube's radius as well as the
            // Place's own scale. It is a whole ball, with the inner half hidden in the tube.
            cap.scale = place.scale * minor;
            Sphere(cap, color, sides, sides / 2 + 1);
        }
    }
}

// Raises an outline in the x-z plane from y = 0 to `height`. The outline may run either way round,
// but every edge must be visible from the average of its points, because both faces are fanned
// from there. A star meets this, a deep crescent may not. The lower face takes the side colour.
void MeshBuilder::Extrude(const Place& place, std::span<const Vec2> outline, float height, Color top, Color side) {
    if (outline.size() < 3) return;
    Vec2 centre{};
    for (Vec2 p : outline) centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(outline.size()));
    for (int face = 0; face <= 1; ++face) {
        const float y = face ? height : 0.0f;
        const Vec3 n{0, face ? 1.0f : -1.0f, 0};
        const Color c = face ? top : side;
        const MeshVertex mid = Vertex(place, {centre.x, y, centre.y}, n, c);
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            Triangle(mid, Vertex(place, {a.x, y, a.y}, n, c), Vertex(place, {b.x, y, b.y}, n, c));
        }
    }
    // Twice the signed area in x-z: its sign says which side of each edge is outside.
    float area = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const float outside = area >= 0 ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // For the points (0,0), (1,0), (0,1) the area sum is 1, and the first edge gets the normal
        // (0, 0, -1), away from the triangle. The reverse order makes both the sum and the edge
        // normals change sign, so the result is the same.
        const Vec3 n = Vec3{b.y - a.y, 0, a.x - b.x}.Normalized() * outside;
        Quad(Vertex(place, {a.x, 0, a.y}, n, side), Vertex(place, {b.x, 0, b.y}, n, side),
             Vertex(place, {b.x, height, b.y}, n, side), Vertex(place, {a.x, height, a.y}, n, side));
    }
}

void MeshBuilder::FacetedSphere(const Place& place, int subdivisions,
                                const std::function<Color(Vec3)>& paint, const std::function<float(Vec3)>& bump) {
    // The golden ratio places the twelve corners of an icosahedron. Each subdivision splits a face
    // in four, so two rounds turn 20 faces into 320.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& p : points) p = p.Normalized();
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<int, int>, int> midpoints;
        auto mid = [&](int a, int b) {
            // The two faces at an edge walk it in opposite directions. Ordering the pair lets the
            // second find the midpoint the first one made, so they share one point.
            const auto key = std::minmax(a, b);
            auto it = midpoints.find(key);
            if (it != midpoints.end()) return it->second;
            points.push_back(((points[static_cast<std::size_t>(a)] + points[static_cast<std::size_t>(b)]) * 0.5f)
                                 .Normalized());
            const int index = static_cast<int>(points.size()) - 1;
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& f : faces) {
            const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }
    std::vector<Vec3> moved(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The bump is taken once per shared point, on the unit sphere before the Place, so
        // neighbouring faces still meet. An empty `bump` leaves the radius at 1, whereas `paint`
        // must be set.
        moved[i] = Apply(place, points[i] * (bump ? bump(points[i]) : 1.0f));
    }
    for (const auto& f : faces) {
        // The colour is chosen by the direction on the plain sphere, so neither the bump nor the
        // Place shifts the pattern.
        const Vec3 dir = (points[static_cast<std::size_t>(f[0])] + points[static_cast<std::size_t>(f[1])] +
                          points[static_cast<std::size_t>(f[2])])
                             .Normalized();
        const Vec3 a = moved[static_cast<std::size_t>(f[0])], b = moved[static_cast<std::size_t>(f[1])],
                   c = moved[static_cast<std::size_t>(f[2])];
        // Faces of a sphere look away from its centre: turn the flat normal that way.
        Vec3 n = Cross(b - a, c - a).Normalized();
        if (Dot(n, (a + b + c) * (1.0f / 3.0f) - place.at) < 0) n = -n;
        const engine::Rgba8 colour = Paint(paint(dir));
        Triangle({a, n, colour}, {b, n, colour}, {c, n, colour});
    }
}

void MeshBuilder::FacetedMound(const Place& place, int segments, unsigned seed, Color base, Color peak) {
    // Rings from the foot up to the summit, each a little jagged.
    const float ringHeight[] = {0.0f, 0.38f, 0.75f};
    const float ringRadius[] = {1.0f, 0.68f, 0.32f};
    std::vector<std::vector<Vec3>> rings;
    for (int r = 0; r < 3; ++r) {
        std::vector<Vec3> ring;
        for (int s = 0; s < segments; ++s) {
            const unsigned key = seed * 7919U + static_cast<unsigned>(r * 131 + s);
            // Above the foot a point moves by at most a quarter of a step either way, so
            // neighbours stay at least half a step apart and cannot change places.
            const float a = (static_cast<float>(s) + (r > 0 ? 0.5f * Hash01(key) - 0.25f : 0.0f)) /
                            static_cast<float>(segments) * 2 * engine::kPi;
            // The factor runs from 0.85 to 1.15, so the radii stay within 0.85 to 1.15, 0.578 to
            // 0.782 and 0.272 to 0.368. These ranges do not overlap, nor do those of the heights,
            // so the rings keep their order.
            const float radius = ringRadius[r] * (0.85f + 0.3f * Hash01(key + 17U));
            const float y = r == 0 ? 0.0f : ringHeight[r] * (0.85f + 0.3f * Hash01(key + 29U));
            ring.push_back(Apply(place, {radius * std::cos(a), y, radius * std::sin(a)}));
        }
        rings.push_back(std::move(ring));
    }
    const Vec3 summit = Apply(place, {0.05f, 1.0f, -0.03f});
    const Vec3 foot = Apply(place, {0, 0, 0});
    const float top = summit.y - foot.y;
    auto shade = [&](Vec3 a, Vec3 b, Vec3 c) {
        // The blend is the facet's mean height as a share of the summit's. Unscaled corners at 0,
        // 0 and 0.38 give about 0.13, close to the base colour. It is measured along y after
        // placing, so the Place should keep the mound upright.
        const float h = top > 1e-5f ? ((a.y + b.y + c.y) / 3.0f - foot.y) / top : 0.0f;
        return engine::Lerp(base, peak, h);
    };
    auto face = [&](Vec3 a, Vec3 b, Vec3 c) {
        // Mound facets face away from its axis and up; the floor faces down.
        Vec3 n = Cross(b - a, c - a).Normalized();
        const Vec3 centre = (a + b + c) * (1.0f / 3.0f);
        // The axis point is taken at the facet's own height, which leaves a purely sideways
        // direction. The small upward part decides for facets centred almost on the axis.
        const Vec3 away = centre - Vec3{foot.x, centre.y, foot.z} + Vec3{0, 0.01f, 0};
        if (Dot(n, away) < 0) n = -n;
        const engine::Rgba8 colour = Paint(shade(a, b, c));
        Triangle({a, n, colour}, {b, n, colour}, {c, n, colour});
    };
    for (int r = 0; r < 2; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int t = (s + 1) % segments;
            const auto& lo = rings[static_cast<std::size_t>(r)];
            const auto& hi = rings[static_cast<std::size_t>(r + 1)];
            // The four corners rarely lie in one plane, so the patch becomes two facets with a
            // normal and shade of their own.
            face(lo[static_cast<std::size_t>(s)], lo[static_cast<std::size_t>(t)], hi[static_cast<std::size_t>(t)]);
            face(lo[static_cast<std::size_t>(s)], hi[static_cast<std::size_t>(t)], hi[static_cast<std::size_t>(s)]);
        }
    }
    const auto& crown = rings[2];
    for (int s = 0; s < segments; ++s) {
        face(crown[static_cast<std::size_t>(s)], crown[static_cast<std::size_t>((s + 1) % segments)], summit);
    }
    const auto& rim = rings[0];
    // The scale can be left out here, since a normal along y keeps its direction when its length
    // changes.
    const Vec3 down = (place.rotation * Vec3{0, -1, 0}).Normalized();
    const engine::Rgba8 floor = Paint(base);
    for (int s = 0; s < segments; ++s) {
        Triangle({foot, down, floor}, {rim[static_cast<std::size_t>(s)], down, floor},
                 {rim[static_cast<std::size_t>((s + 1) % segments)], down, floor});
    }
}

// The lists are copied, so the builder keeps its geometry and can be added to and built again. The
// bounds are worked out last because they depend on the vertices.
std::unique_ptr<engine::Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_unique<engine::Mesh>();
    mesh->name = std::move(name);
    mesh->vertices = vertices_;
    mesh->indices = indices_;
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace hop::content::art
