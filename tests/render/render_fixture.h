#pragma once
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_gl_context.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"

namespace hop::testing {

/// Mesa frees part of what it holds only when its driver is unloaded, which happens when
/// the context goes; kept loaded, that memory stays reachable at exit and LeakSanitizer
/// reports only leaks of ours. Applies to the GL driver's own libraries alone.
inline void KeepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            const bool driver = path.find("/dri/") != std::string_view::npos ||
                                path.find("libEGL_mesa") != std::string_view::npos ||
                                path.find("libgallium") != std::string_view::npos ||
                                path.find("libglapi") != std::string_view::npos;
            if (driver) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

/// An offscreen context, or a skip with the reason where this machine cannot make one.
#define HOP_REQUIRE_GL(context)                                                   \
    do {                                                                          \
        std::string glError_;                                                     \
        context = engine::OffscreenGlContext::Create(glError_);                   \
        if (!context) GTEST_SKIP() << "no GL ES 3 context: " << glError_;         \
        KeepGlDriverLoaded();                                                     \
    } while (false)

/// An axis-aligned box centred on the origin, flat-shaded, white.
inline std::unique_ptr<engine::Mesh> MakeBox(engine::Vec3 size, std::string name = "Box") {
    auto mesh = std::make_unique<engine::Mesh>();
    mesh->name = std::move(name);
    const engine::Vec3 h = size * 0.5f;
    const engine::Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const engine::Vec3& n : normals) {
        // Two axes across the face, from the normal.
        const engine::Vec3 a = std::fabs(n.y) > 0.5f ? engine::Vec3{1, 0, 0} : engine::Vec3{0, 1, 0};
        const engine::Vec3 b = engine::Cross(n, a);
        const auto base = static_cast<std::uint16_t>(mesh->vertices.size());
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            engine::Vec3 p = n + a * su[i] + b * sv[i];
            mesh->vertices.push_back({engine::Scale(p, h), n, {255, 255, 255, 255}});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) mesh->indices.push_back(static_cast<std::uint16_t>(base + i));
    }
    mesh->RecalculateBounds();
    return mesh;
}

/// A UV sphere of this radius, smooth-shaded, white.
inline std::unique_ptr<engine::Mesh> MakeSphere(float radius, int rings = 12, int segments = 18) {
    auto mesh = std::make_unique<engine::Mesh>();
    mesh->name = "Sphere";
    for (int r = 0; r <= rings; ++r) {
        const float theta = engine::kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const engine::Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            mesh->vertices.push_back({n * radius, n, {255, 255, 255, 255}});
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint16_t>(r * (segments + 1) + s);
            const auto b = static_cast<std::uint16_t>(a + segments + 1);
            for (std::uint16_t i : {a, b, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 1), b,
                                    static_cast<std::uint16_t>(b + 1)}) {
                mesh->indices.push_back(i);
            }
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

/// A font whose every glyph is a solid block, so laid-out text shows as filled cells.
inline std::unique_ptr<engine::Font> MakeBlockFont(std::string name) {
    constexpr int kCell = 16;
    auto font = std::make_unique<engine::Font>();
    font->name = std::move(name);
    font->bakedPixelSize = kCell;
    font->ascent = 13;
    font->lineHeight = 18;
    font->atlas = std::make_shared<engine::Texture>(kCell, kCell, engine::Rgba8{255, 255, 255, 255});
    for (engine::Glyph& g : font->glyphs) g = {0, 0, 12, 14, 1, -13, 14};
    font->glyphs[0] = {0, 0, 0, 0, 0, 0, 8};  // the space stays blank
    return font;
}

/// Distinct colours of a frame.
inline std::size_t DistinctColours(const engine::Texture& frame) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < frame.pixels.size(); i += 4) {
        seen.insert(static_cast<std::uint32_t>(frame.pixels[i]) << 16 | static_cast<std::uint32_t>(frame.pixels[i + 1]) << 8 |
                    frame.pixels[i + 2]);
    }
    return seen.size();
}

/// Its strongest channel: 0 red, 1 green, 2 blue; -1 when no channel leads clearly.
inline int DominantChannel(engine::Rgba8 p, int margin = 40) {
    const int c[3] = {p.r, p.g, p.b};
    for (int i = 0; i < 3; ++i) {
        if (c[i] > c[(i + 1) % 3] + margin && c[i] > c[(i + 2) % 3] + margin) return i;
    }
    return -1;
}

}  // namespace hop::testing
