// Picking the draw calls under a point of a frame of 100,000 triangles in
// 1,000 perspective draw calls (the point hits a few of them).
#include <benchmark/benchmark.h>

#include <memory>

#include "lumbrix/draw_call_picking.h"
#include "lumbrix/workload.h"

namespace {

using namespace Lumbrix;

// Builds one workload outside the timed loop, with unshared vertices for every triangle, then
// repeats the same pick at (160.5, 120.5). The projection reference stays usable because no
// projection is added after it is taken.
void BM_PickDrawCalls(benchmark::State& state) {
    auto w = std::make_unique<Workload>();
    w->addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    w->currentFramebufferPair().addProjection(0, Projection::Perspective);
    Projection& projection = w->currentFramebufferPair().projections[0];
    const std::uint32_t calls = 1000, triangles = 100;
    for (std::uint32_t c = 0; c < calls; ++c) {
        DrawCall call;
        call.triangleCount = triangles;
        // Taken before this call's indices are appended: call 0 starts at 0, call 1 at 300.
        call.faceIndicesStart = static_cast<std::uint32_t>(w->faceIndices.size());
        for (std::uint32_t t = 0; t < triangles; ++t) {
            // Small triangles spread over a 320 x 240 picture.
            const float x = static_cast<float>((c * 37 + t * 13) % 310), y = static_cast<float>((c * 11 + t * 7) % 230);
            const float corners[3][2] = {{x, y}, {x + 8, y}, {x, y + 8}};
            for (const auto& corner : corners) {
                // Each vertex takes four floats, so size / 4 is the index of the vertex inserted
                // next; pushing the index after the insert would make it one too high.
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
    // Picks once more, since hits holds the sum over all iterations.
    state.counters["hits"] = static_cast<double>(pickDrawCalls(*w, 160.5f, 120.5f).size());
    state.SetItemsProcessed(state.iterations() * calls * triangles);
}
BENCHMARK(BM_PickDrawCalls);

}  // namespace

BENCHMARK_MAIN();
