// The frame debugger's work without its windows: picking the draw calls
// under a point of a frame of 100,000 triangles in 1,000 perspective draw
// calls (the point hits a few), and the pass that tints and counts a frame
// of 3,000 draw calls each time the debugger draws.
#include <benchmark/benchmark.h>

#include <memory>

#include "lumbrix/draw_call_picking.h"
#include "lumbrix/frame_pass.h"
#include "lumbrix/workload.h"

namespace {

using namespace Lumbrix;

void BM_PickDrawCalls(benchmark::State& state) {
    auto w = std::make_unique<Workload>();
    w->addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    w->currentFramebufferPair().addProjection(0, Projection::Perspective);
    Projection& projection = w->currentFramebufferPair().projections[0];
    const std::uint32_t calls = 1000, triangles = 100;
    for (std::uint32_t c = 0; c < calls; ++c) {
        DrawCall call;
        call.triangleCount = triangles;
        call.faceIndicesStart = static_cast<std::uint32_t>(w->faceIndices.size());
        for (std::uint32_t t = 0; t < triangles; ++t) {
            // Small triangles spread over a 320 x 240 picture.
            const float x = static_cast<float>((c * 37 + t * 13) % 310), y = static_cast<float>((c * 11 + t * 7) % 230);
            const float corners[3][2] = {{x, y}, {x + 8, y}, {x, y + 8}};
            for (const auto& corner : corners) {
                w->faceIndices.push_back(static_cast<std::uint32_t>(w->posScreen.size() / 4));
                w->posScreen.insert(w->posScreen.end(), {corner[0], corner[1], 0.5f, 0.0f});
            }
        }
        projection.addDrawCall(call);
        w->drawCallCounter++;
    }
    std::size_t hits = 0;
    for (auto _ : state) {
        hits += pickDrawCalls(*w, 160.5f, 120.5f).size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(pickDrawCalls(*w, 160.5f, 120.5f).size());
    state.SetItemsProcessed(state.iterations() * calls * triangles);
}
BENCHMARK(BM_PickDrawCalls);

// 3,000 draw calls in 30 projections of 3 pairs, two tiles each, tinted by
// native sampling (range 0) or by transform group (range 1).
void BM_FramePass(benchmark::State& state) {
    auto w = std::make_unique<Workload>();
    for (int p = 0; p < 3; ++p) {
        w->addFramebufferPair(0x00100000u + 0x10000u * static_cast<std::uint32_t>(p), 0, 2, 320, 0x00200000);
        for (int j = 0; j < 10; ++j) {
            w->currentFramebufferPair().addProjection(0, Projection::Perspective);
            for (int k = 0; k < 100; ++k) {
                DrawCall call;
                call.triangleCount = 20;
                call.tileIndex = static_cast<std::uint32_t>(w->rdpTiles.size());
                call.tileCount = 2;
                call.minWorldMatrix = static_cast<std::uint16_t>(k % 50);
                for (int t = 0; t < 2; ++t) {
                    RDPTile tile{};
                    tile.nativeSampler = static_cast<std::uint32_t>((k + t) % 3);
                    w->rdpTiles.push_back(tile);
                }
                w->currentFramebufferPair().addDrawCall(call);
                w->drawCallCounter++;
            }
        }
    }
    w->matrixGroups.resize(10);
    for (std::uint32_t g = 0; g < 10; ++g) w->matrixGroups[g].id = g == 9 ? 0xFFFFFFFFu : g;
    for (std::uint32_t m = 0; m < 50; ++m) w->worldGroupIndices.push_back(m % 10);
    FrameDebuggerView view;
    view.viewNativeSamplers = state.range(0) == 0;
    view.viewTransformGroups = state.range(0) == 1;
    view.viewFramebuffer = 1;
    std::uint32_t triangles = 0;
    for (auto _ : state) {
        triangles += runFramePass(*w, view).triangles;
        benchmark::DoNotOptimize(triangles);
    }
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_FramePass)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
