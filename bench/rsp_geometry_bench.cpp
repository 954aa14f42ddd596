// The RSP's geometry path into a frame's draw data: loads of 32 standard
// vertices (lit and fogged, under a matrix that changes every 8 loads) and
// triangles over them, frame after frame; each frame resets the workload as
// the full sync does. The tests' allocation counter counts this thread's heap
// allocations in the frames after the first three (allocs_per_frame: 0 means
// a steady frame allocates nothing once the workload's arrays have grown).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"
#include "testbench/allocation_counter.h"
#include "testbench/lumbrix_fakes.h"
#include "testbench/rsp_guest_records.h"

namespace {

using namespace Lumbrix;

constexpr std::uint32_t verticesAddress = 0x10000;
constexpr std::uint32_t matricesAddress = 0x20000;
constexpr std::uint32_t viewportAddress = 0x30000;
constexpr std::uint32_t lightsAddress = 0x30100;
constexpr int loadsPerFrame = 256;
constexpr int trianglesPerLoad = 30;

void guestHalf(std::vector<std::uint8_t>& rdram, std::uint32_t address, std::int16_t value) {
    testbench::writeGuestHalf(rdram.data(), address, value);
}

// Guest data: 32 vertices on a grid, fixed-point scale matrices, a
// 320 x 240 viewport, two lights.
void writeScene(std::vector<std::uint8_t>& rdram) {
    for (std::uint32_t v = 0; v < 32; v++) {
        const std::uint32_t a = verticesAddress + 16 * v;
        guestHalf(rdram, a, static_cast<std::int16_t>((v % 8) * 10));
        guestHalf(rdram, a + 2, static_cast<std::int16_t>((v / 8) * 10));
        guestHalf(rdram, a + 4, -100);
        guestHalf(rdram, a + 8, static_cast<std::int16_t>(v * 32));
        guestHalf(rdram, a + 10, static_cast<std::int16_t>(v * 16));
        rdram[(a + 12) ^ 3] = 0x7F;
    }
    for (std::uint32_t m = 0; m < 8; m++)
        testbench::writeFixedMatrix(rdram.data(), matricesAddress + 64 * m, scaleMatrix(static_cast<float>(1 + m)));
    const std::int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    for (std::uint32_t i = 0; i < 8; i++) guestHalf(rdram, viewportAddress + 2 * i, viewport[i]);
    for (std::uint32_t i = 0; i < 48; i++) rdram[lightsAddress + i] = static_cast<std::uint8_t>(i * 5);
}

struct Scene {
    std::vector<std::uint8_t> rdram = std::vector<std::uint8_t>(1 << 20);
    std::uint32_t mi = 0;
    State state{rdram.data(), &mi, nullptr};

    Scene() {
        testbench::lumbrix_fakes::log().clear();
        testbench::lumbrix_fakes::log().recording = false;
        writeScene(rdram);
        RSP& rsp = *state.rsp;
        rsp.matrixProjectionFlag = 0x04;
        rsp.matrixLoadFlag = 0x02;
        rsp.cullBothMask = 0x600;
        rsp.cullFrontValue = 0x200;
        rsp.setGeometryMode(0x00030400);  // lighting, fog, back culling
        rsp.setLight(0, lightsAddress);
        rsp.setLight(1, lightsAddress + 16);
        rsp.setLightCount(1);
        state.rdp->setColorImage(0, 2, 320, 0x00100000);
        state.rdp->setDepthImage(0x00200000);
    }
    ~Scene() { testbench::lumbrix_fakes::log().clear(); }

    // One frame: `loads` loads of 32 vertices, each followed by `triangles`
    // triangles over them; then the workload is reset.
    void frame(int loads, int triangles, std::uint64_t id) {
        RSP& rsp = *state.rsp;
        rsp.matrix(matricesAddress, 0x04 | 0x02);
        rsp.setViewport(viewportAddress);
        for (int l = 0; l < loads; l++) {
            if (l % 8 == 0) rsp.matrix(matricesAddress + 64 * static_cast<std::uint32_t>((l / 8) % 8), 0x02);
            rsp.setVertex(verticesAddress, 32, 0);
            for (int t = 0; t < triangles; t++) {
                const auto a = static_cast<std::uint32_t>(t % 24);
                rsp.drawTriangle(a, a + 1, a + 8);
            }
        }
        state.flush();
        state.currentWorkload().reset(id);
        state.rdp->colorImageChanged = true;
        rsp.pairProjectionIndex = -1;
        rsp.lightsChanged = rsp.fogChanged = rsp.lookAtChanged = true;
    }
};

void run(benchmark::State& bench, int loads, int triangles, std::int64_t itemsPerFrame) {
    Scene scene;
    std::uint64_t id = 0;
    const std::uint64_t start = testbench::thread_allocations();
    scene.frame(loads, triangles, ++id);
    const std::uint64_t firstFrame = testbench::thread_allocations() - start;
    for (int warmUp = 1; warmUp < 3; warmUp++) scene.frame(loads, triangles, ++id);
    std::uint64_t counted = 0;
    std::uint64_t frames = 0;
    for (auto _ : bench) {
        const std::uint64_t before = testbench::thread_allocations();
        scene.frame(loads, triangles, ++id);
        counted += testbench::thread_allocations() - before;
        frames++;
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * itemsPerFrame);
    bench.counters["allocs_first_frame"] = benchmark::Counter(static_cast<double>(firstFrame));
    bench.counters["allocs_per_frame"] =
        benchmark::Counter(frames == 0 ? 0.0 : static_cast<double>(counted) / static_cast<double>(frames));
}

// Vertices per second through loads of 32.
void BM_VertexLoads(benchmark::State& bench) { run(bench, loadsPerFrame, 0, loadsPerFrame * 32); }
BENCHMARK(BM_VertexLoads)->Unit(benchmark::kMicrosecond);

// Triangles per second into the draw data (with the loads they need).
void BM_Triangles(benchmark::State& bench) {
    run(bench, loadsPerFrame, trianglesPerLoad, loadsPerFrame * trianglesPerLoad);
}
BENCHMARK(BM_Triangles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
