// The State's hot path: one draw call after another through flushIfDirty,
// the capture of changed state (with one texture tile) and flush, over the
// recording RSP, RDP and framebuffer manager with their log off. Frames of
// 1000 calls; each frame closes its pair and resets the workload as the
// full sync does. The tests' allocation counter counts this thread's heap
// allocations in the frames after the first three (allocs_per_frame: 0 means
// a steady frame allocates nothing; allocs_first_frame shows the counter at
// work).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "lumbrix/state.h"
#include "testbench/allocation_counter.h"
#include "testbench/display_list_script.h"
#include "testbench/lumbrix_fakes.h"

namespace {

using namespace Lumbrix;

constexpr int callsPerFrame = 1000;

void BM_DrawCalls(benchmark::State& bench) {
    testbench::lumbrix_fakes::log().clear();
    testbench::lumbrix_fakes::log().recording = false;
    std::vector<std::uint8_t> rdram(8 << 20);
    std::uint32_t mi = 0;
    State state(rdram.data(), &mi, nullptr);
    testbench::DisplayListScript script(state);
    TileDescriptor tile;
    tile.siz = 2;
    tile.line = 8;
    tile.masks = tile.maskt = 5;
    tile.lrs = tile.lrt = 124;
    state.rdp->tiles[0] = tile;
    state.rsp->textureOn = 1;
    state.rsp->textureLevels = 1;
    // One cycle, colour d1 = TEXEL0: one tile per call.
    script.setCombine(0xFC000000, 1u << 6);
    script.setOtherMode(0, 0x30);
    script.setScissor(FixedRect(0, 0, 1280, 960));
    script.setColorImage(0, 2, 320, 0x00100000);
    script.setDepthImage(0x00200000);

    std::uint64_t frame = 0;
    std::uint64_t counted = 0;
    std::uint64_t countedFrames = 0;
    auto runFrame = [&] {
        Workload& workload = state.currentWorkload();
        for (int i = 0; i < callsPerFrame; i++) {
            // A texture change before every call: the tile is captured anew.
            state.markDirty(DrawAttribute::Texture);
            script.triangles(2, 1, Projection::Perspective, FixedRect(0, 0, 400, 400));
        }
        script.finish();
        workload.reset(++frame);
        state.rdp->colorImageChanged = true;
    };
    // The first frame grows the lists: it shows the hook counts.
    const std::uint64_t start = testbench::thread_allocations();
    runFrame();
    const std::uint64_t firstFrame = testbench::thread_allocations() - start;
    for (int warmUp = 1; warmUp < 3; warmUp++) runFrame();
    for (auto _ : bench) {
        const std::uint64_t before = testbench::thread_allocations();
        runFrame();
        counted += testbench::thread_allocations() - before;
        countedFrames++;
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * callsPerFrame);
    bench.counters["allocs_first_frame"] = benchmark::Counter(static_cast<double>(firstFrame));
    bench.counters["allocs_per_frame"] =
        benchmark::Counter(countedFrames == 0 ? 0.0 : static_cast<double>(counted) / static_cast<double>(countedFrames));
    testbench::lumbrix_fakes::log().clear();
}
BENCHMARK(BM_DrawCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
