// The raster shader cache's costs: building specialized raster shaders
// (specializing both sources and making the pipeline on the recording
// device, so the specializer's work is what is measured) on one thread and
// on every thread, and one submission of a description already seen.
#include <benchmark/benchmark.h>

#include <thread>

#include "lumbrix/raster_shader.h"
#include "lumbrix/raster_shader_cache.h"
#include "testbench/recording_render_device.h"

namespace {

using namespace Lumbrix;

RasterSpirvSources& sources() {
    static RasterSpirvSources parsed;
    static const bool done = parseRasterSpirvSources(parsed);
    (void)done;
    return parsed;
}

void BM_BuildSpecializedShader(benchmark::State& state) {
    testbench::RecordingRenderDevice device;
    const RasterSpirvSources& parsed = sources();
    std::uint32_t n = std::uint32_t(state.thread_index()) << 20;
    for (auto _ : state) {
        const ShaderDescription description{0x00FFFE04u + (n & 15), 0xFFFFF3F8u, 0x00550048u | ((n >> 4) & 3) << 4,
                                            0x00000000u, (n & 1) << 3};
        RasterShader shader(&device, description, nullptr, torvid::RenderShaderFormat::SPIRV, {}, nullptr, parsed);
        benchmark::DoNotOptimize(shader.pipeline.get());
        n++;
    }
    state.counters["specializations_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildSpecializedShader)->Threads(1)->UseRealTime();
BENCHMARK(BM_BuildSpecializedShader)->Threads(int(std::max(1u, std::thread::hardware_concurrency())))->UseRealTime();

void BM_SubmitSeenDescription(benchmark::State& state) {
    RasterShaderCache cache(0, 1);
    const ShaderDescription description{1, 2, 3, 4, 5};
    cache.submit(description);
    for (auto _ : state) cache.submit(description);
}
BENCHMARK(BM_SubmitSeenDescription);

}  // namespace

BENCHMARK_MAIN();
