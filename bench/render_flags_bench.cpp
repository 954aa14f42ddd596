// The render-flag pass of a closing workload: 1000 calls over three
// projections (perspective, orthographic, rectangle), each with one or two
// texture tiles and a shader request to the raster shader cache (log off).
// Reports calls per second; the pass appends to the workload's lists, which
// are emptied between iterations as the next workload's reset does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/state.h"
#include "testbench/lumbrix_fakes.h"

namespace {

using namespace Lumbrix;

constexpr std::uint32_t callsPerWorkload = 1000;

void BM_RenderFlags(benchmark::State& bench) {
    testbench::lumbrix_fakes::log().clear();
    testbench::lumbrix_fakes::log().recording = false;
    std::vector<std::uint8_t> rdram(1 << 20);
    std::uint32_t mi = 0;
    RasterShaderCache cache{1, 1};
    auto state = std::make_unique<State>(rdram.data(), &mi, nullptr);
    state->external.rasterShaderCache = &cache;
    Workload& workload = state->currentWorkload();
    workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
    FramebufferPair& pair = workload.currentFramebufferPair();
    const std::uint32_t types[3] = {Projection::Perspective, Projection::Orthographic, Projection::Rectangle};
    for (std::uint32_t p = 0; p < 3; p++) {
        pair.addProjection(p, types[p]);
        for (std::uint32_t i = p * callsPerWorkload / 3; i < (p + 1) * callsPerWorkload / 3 + (p == 2 ? 1 : 0); i++) {
            DrawCall call;
            call.triangleCount = 2;
            // The call number sits in the low bits, below the fixed top byte, so every call has
            // its own combine word.
            call.combine[0] = 0xFC000000 | i;
            call.combine[1] = 1u << 6;
            // Parity sets bit 20 and every third call sets bit 16: call 3 has both, call 4 has
            // neither. With the one-in-five choice of otherModeL, the mix of modes repeats every
            // 30 calls.
            call.otherModeH = (i % 2) << 20 | (i % 3 == 0 ? 1u << 16 : 0);
            call.otherModeL = (i % 5 == 0 ? 0x00504000u : 0x00000030u);
            call.geometryMode = 0x3200;
            call.cullBothMask = 0x3000;
            call.shadingSmoothMask = 0x200;
            call.rectDsdx = static_cast<std::int16_t>(i % 2 == 0 ? 0x400 : 0x800);
            call.rectDtdy = 0x400;
            // Must be read before the loop below adds this call's tiles, as it is the index of the
            // first one. Calls 0, 1 and 2 get indices 0, 1 and 3, with 1, 2 and 1 tiles. Each tile
            // is pushed to both rdpTiles and drawCallTiles, so one index serves both lists.
            call.tileIndex = static_cast<std::uint32_t>(workload.rdpTiles.size());
            call.tileCount = 1 + i % 2;
            for (std::uint32_t t = 0; t < call.tileCount; t++) {
                RDPTile tile;
                // The second tile of an odd call gets 1 here and the first gets 0, so the two are
                // not identical.
                tile.cms = static_cast<std::int32_t>(t);
                tile.nativeSampler = 5;
                workload.rdpTiles.push_back(tile);
                DrawCallTile drawTile;
                drawTile.valid = 1;
                workload.drawCallTiles.push_back(drawTile);
            }
            pair.addDrawCall(call);
        }
    }
    for (auto _ : bench) {
        // Only the lists the pass fills are emptied. The calls and tiles built above stay, so
        // every iteration works on the same input.
        workload.rdpParams.clear();
        workload.renderParams.clear();
        state->computeRenderFlags(workload);
        benchmark::DoNotOptimize(workload.renderParams.data());
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * callsPerWorkload);
    bench.counters["calls_per_second"] =
        benchmark::Counter(static_cast<double>(bench.iterations()) * callsPerWorkload, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFlags);

}  // namespace

BENCHMARK_MAIN();
