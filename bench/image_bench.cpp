// What a death costs: the screenshot's PNG encoding of a phone-sized frame.
#include <benchmark/benchmark.h>

#include "engine/render/image_codec.h"
#include "engine/render/texture.h"

namespace {

void BM_EncodeScreenshot(benchmark::State& state) {
    engine::Texture frame(540, 960, engine::Rgba8{26, 26, 38, 255});
    // A band of detail across the middle, as a frame of play has.
    for (int y = 400; y < 560; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(x)) * 4;
            frame.pixels[i] = static_cast<std::uint8_t>(x * 7 + y);
            frame.pixels[i + 1] = static_cast<std::uint8_t>(x ^ y);
        }
    }
    std::vector<std::uint8_t> png;
    for (auto _ : state) {
        engine::EncodePng(frame, png);
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EncodeScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
