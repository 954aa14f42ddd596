// The framebuffer renderer: the CPU time of `addFramebuffer` for one pair of
// about 2,000 draw calls (a 3D projection, a run of full-width strips and
// small anchored rectangles, widened to 16:9) on the recording device, which
// makes its objects on the host; and the frame rate of the synthetic F3DEX2
// frame decoded and rendered to RAM at 320 x 240 on the Vulkan device
// (lavapipe in this setup), one frame per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "first_frame_rig.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/workload.h"
#include "testbench/recording_render_device.h"
#include "vulkan_interface.h"

namespace {

using namespace Lumbrix;

// Measures the framebuffer renderer in two ways: the CPU cost of turning one large framebuffer
// pair into instances, and the wall time of a whole rendered frame. The first benchmark builds its
// targets, workload and parameters once, then repeats only begin() and addFramebuffer() on them.
// The second needs a working Vulkan device, renders one frame untimed to warm up, and then times
// further frames on the same rig. Both give rates per second as well as times.
void BM_AddFramebuffer(benchmark::State& bench) {
    testbench::RecordingRenderInterface renderInterface(torvid::RenderShaderFormat::SPIRV);
    testbench::RecordingRenderDevice device;
    device.makesResources = true;
    ShaderLibrary library(false, false);
    library.setupCommonShaders(&renderInterface, &device);
    RenderQueueWorker worker(&device, "Framebuffer Graphics", torvid::RenderCommandListType::DIRECT);
    RenderTargetManager targets;
    RenderTarget* colour = targets.get({0x100000, 320, 2, 1});
    colour->resize(&worker, 427, 240);
    RenderTarget* depth = targets.get({0x200000, 320, 2, 2});
    depth->resize(&worker, 427, 240);
    RenderFramebufferCache cache(&device);
    // The key repeats the colour and depth keys used for the targets above, so the entry describes
    // the same two targets.
    RenderFramebufferEntry& entry = cache.get({{0x100000, 320, 2, 1}, {0x200000, 320, 2, 2}, 0}, colour, depth);

    Workload workload;
    workload.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
    FramebufferPair& pair = workload.currentFramebufferPair();
    pair.drawColorRect = FixedRect(0, 0, 1280, 960);
    // Scale and translation are both (160, 120), so the viewport spans x from 0 to 320 and y from
    // 0 to 240.
    workload.viewports.push_back(RSPViewport{{160.0f, 120.0f, 511.0f}, {160.0f, 120.0f, 511.0f}});
    workload.viewportClipRatios.push_back({2, 2, -2, -2});
    workload.viewportOrigins.push_back(2048);
    // Takes whole pixels and stores quarter pixels: call(80, 0, 160, 1, 2048) gives the rectangle
    // (320, 0, 640, 4). The scissor stays the full 320 x 240 area, 1280 x 960 in the same units.
    const auto call = [](int x0, int y0, int x1, int y1, std::uint16_t origin) {
        DrawCall c;
        c.rect = FixedRect(x0 * 4, y0 * 4, x1 * 4, y1 * 4);
        c.scissor = FixedRect(0, 0, 1280, 960);
        c.rectLeftOrigin = c.rectRightOrigin = origin;
        c.triangleCount = 2;
        c.renderParams.omL = 0x20;
        return c;
    };
    // Refers to the viewport pushed last, so the three viewport vectors must be filled before this
    // line.
    pair.addProjection(std::uint32_t(workload.viewports.size() - 1), Projection::Perspective);
    for (int i = 0; i < 1200; i++) pair.addDrawCall(call(0, 0, 320, 240, 2048));
    pair.addProjection(0, Projection::Rectangle);
    // Four 80-pixel strips side by side cover one 320-pixel row, then the next row starts. i = 5
    // gives x 80 to 160 on row 1, and the 400 strips fill rows 0 to 99.
    for (int i = 0; i < 400; i++) pair.addDrawCall(call((i % 4) * 80, (i / 4) % 240, (i % 4) * 80 + 80, (i / 4) % 240 + 1, 2048));
    // 16 x 16 rectangles with x from 0 to 299, so the rightmost edge is 315. The origin alternates
    // between 0 and 1024, so neighbouring calls never share one.
    for (int i = 0; i < 400; i++) pair.addDrawCall(call(i % 300, 10, i % 300 + 16, 26, std::uint16_t(i % 2 == 0 ? 0 : 1024)));

    FramebufferRenderer renderer(&worker, &library);
    renderer.twoDMode = twoDAspectOff;
    FramebufferRenderer::AddFramebufferParams params;
    params.worker = &worker;
    params.targets = &entry;
    params.workload = &workload;
    params.nativeWidth = 320;
    params.targetWidth = 427;
    params.targetHeight = 240;
    // The horizontal scale equals targetAspect / nativeAspect: (16/9) / (4/3) = 4/3.
    params.resolutionScale[0] = 4.0f / 3.0f;
    params.nativeAspect = 4.0f / 3.0f;
    params.targetAspect = 16.0f / 9.0f;
    params.extendedFraction = 1.0f;
    for (auto _ : bench) {
        renderer.begin(&worker, false, 1.0f, targets.multisampling);
        renderer.addFramebuffer(params);
        benchmark::DoNotOptimize(renderer.instances.data());
    }
    bench.counters["draw_calls"] = double(pair.callCount);
    bench.counters["instances"] = double(renderer.instances.size());
    // The library multiplies this value by the iteration count and divides by the elapsed time,
    // giving draw calls per second.
    bench.counters["calls_per_s"] =
        benchmark::Counter(double(pair.callCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AddFramebuffer)->Unit(benchmark::kMicrosecond);

void BM_FixtureFrame(benchmark::State& bench) {
    const auto renderInterface = torvid::CreateVulkanInterface();
    const auto device = renderInterface != nullptr ? renderInterface->createDevice("") : nullptr;
    if (device == nullptr) {
        bench.SkipWithError("no Vulkan device");
        return;
    }
    {
        // The rig works through raw pointers to the interface and the device, so its scope ends
        // before either is destroyed.
        first_frame::Rig rig(renderInterface.get(), device.get());
        if (std::string error = rig.renderFrame(); !error.empty()) {  // warm up: pipelines, targets
            bench.SkipWithError(error.c_str());
            return;
        }
        for (auto _ : bench) rig.renderFrame();
        bench.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    }
}
// Wall time is needed because rendering work and waits outside this thread do not show in its CPU
// time.
BENCHMARK(BM_FixtureFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
