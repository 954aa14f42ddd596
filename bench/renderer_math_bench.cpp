// The matrix operations frame interpolation runs per transform: splitting a
// transform into its parts, putting the parts back together, and blending
// two sets of parts (spherically, every part on).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "lumbrix/matrix_math.h"

namespace {

using namespace Lumbrix;

// Distinct transforms, so nothing is folded: turns, scales, shears and moves.
std::vector<float4x4> transforms() {
    std::vector<float4x4> list;
    // The 64 entries are what the & 63 index in the benchmarks relies on. The angle runs from 0 to
    // 6.3, just over one full turn.
    for (int i = 0; i < 64; i++) {
        const float a = 0.1f * static_cast<float>(i);
        float4x4 m;
        m.m[0][0] = std::cos(a) * 2.0f;
        m.m[0][1] = std::sin(a) * 2.0f;
        // The added 0.1 makes the first two rows no longer perpendicular: their dot product is 0.2
        // * cos(a). The determinant of this 2 x 2 block is 2 - 0.2 * sin(a), which stays between
        // 1.8 and 2.2, so the block is never singular.
        m.m[1][0] = -std::sin(a) + 0.1f;
        m.m[1][1] = std::cos(a);
        m.m[2][2] = 1.5f;
        m.m[3][0] = static_cast<float>(i);
        m.m[3][1] = -3.0f;
        m.m[3][2] = 40.0f;
        m.m[3][3] = 1.0f;
        list.push_back(m);
    }
    return list;
}

void BM_Decompose(benchmark::State& state) {
    const std::vector<float4x4> list = transforms();
    std::size_t i = 0;
    for (auto _ : state) {
        DecomposedTransform d = DecomposedTransform::fromMatrix(list[i++ & 63]);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Decompose);

void BM_ComposeTransform(benchmark::State& state) {
    std::vector<DecomposedTransform> parts;
    // The splitting is done before the timed loop, so only the putting together is measured.
    for (const float4x4& m : transforms()) parts.push_back(DecomposedTransform::fromMatrix(m));
    std::size_t i = 0;
    for (auto _ : state) {
        const DecomposedTransform& d = parts[i++ & 63];
        float4x4 m = composeTransform(d.rotation, d.scale, d.skew, d.translation, d.perspective);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ComposeTransform);

void BM_InterpolateDecomposed(benchmark::State& state) {
    std::vector<DecomposedTransform> parts;
    for (const float4x4& m : transforms()) parts.push_back(DecomposedTransform::fromMatrix(m));
    std::size_t i = 0;
    for (auto _ : state) {
        // The counter is read once, so both operands come from the same step. Neighbours are
        // blended, and the mask closes the ring: k = 63 blends entry 63 with entry 0.
        const std::size_t k = i++;
        DecomposedTransform r = interpolateDecomposed(parts[k & 63], parts[(k + 1) & 63], 0.37f, true, true, true,
                                                      true, true, true);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_InterpolateDecomposed);

}  // namespace

BENCHMARK_MAIN();
