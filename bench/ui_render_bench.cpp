// RenderGeometry of the UI render interface on a recording device: calls
// per second, and heap allocations per call (reported as a counter; the
// target is 0).
#include <benchmark/benchmark.h>

#include <vector>

#include "testbench/allocation_counter.h"
#include "testbench/fake_ui_device.h"
#include "zephrui/rml_render_interface.h"

namespace {

void RenderGeometry(benchmark::State& state) {
    testbench::RecordingRenderInterface render_interface(torvid::RenderShaderFormat::SPIRV);
    uitest::FakeUiDevice device;
    testbench::RecordingCommandList list;  // drops the commands a draw records
    zephrui::RmlRenderInterface_Lumbrix ui;
    ui.init(&render_interface, &device);
    Rml::RenderInterface* rml = ui.get_rml_interface();
    const Rml::Colourb c{255, 255, 255, 255};
    Rml::Vertex vertices[4] = {{{0, 0}, c, {0, 0}}, {{8, 0}, c, {1, 0}}, {{8, 8}, c, {1, 1}}, {{0, 8}, c, {0, 1}}};
    int indices[6] = {0, 1, 2, 0, 2, 3};
    constexpr int draws_per_frame = 100;
    // One frame first, so the white texture and grown buffers exist.
    ui.start(&list, 1280, 720);
    for (int i = 0; i < draws_per_frame; ++i) rml->RenderGeometry(vertices, 4, indices, 6, 0, {0, 0});
    ui.end(&list, nullptr);
    std::uint64_t allocations = 0, calls = 0;
    for (auto _ : state) {
        ui.start(&list, 1280, 720);
        const std::uint64_t before = testbench::thread_allocations();
        for (int i = 0; i < draws_per_frame; ++i) rml->RenderGeometry(vertices, 4, indices, 6, 0, {1, 2});
        allocations += testbench::thread_allocations() - before;
        calls += draws_per_frame;
        ui.end(&list, nullptr);
        list.barrierCalls.clear();
    }
    state.counters["calls_per_second"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["allocations_per_call"] = static_cast<double>(allocations) / static_cast<double>(calls);
}
BENCHMARK(RenderGeometry);

}  // namespace

BENCHMARK_MAIN();
