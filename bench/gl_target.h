#pragma once
// What the benchmarks that draw share: an offscreen GL context with a renderer, and the CPU
// time of the calling thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/thread_cpu.h"
#include "engine/core/world.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/offscreen_gl_context.h"

namespace hop::bench {

/// A context and a renderer for the world's screen, or a skip with the reason.
struct GlTarget {
    std::unique_ptr<engine::OffscreenGlContext> context;
    std::unique_ptr<engine::GlRenderer> renderer;

    bool Make(engine::World& world, benchmark::State& state) {
        std::string error;
        context = engine::OffscreenGlContext::Create(error);
        if (!context) {
            state.SkipWithError(("no GL ES 3 context: " + error).c_str());
            return false;
        }
        renderer = std::make_unique<engine::GlRenderer>();
        if (!renderer->Init()) {
            state.SkipWithError(renderer->Error().c_str());
            return false;
        }
        if (!context->BindTarget(world.Screen().width, world.Screen().height, error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        return true;
    }
};

}  // namespace hop::bench
