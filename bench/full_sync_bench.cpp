// A full sync with rendering to RAM and `copyWithGPU` off over 1, 8 and 32
// framebuffer pairs, on the Vulkan device (lavapipe in this setup): every
// pair is a batch of its own, recorded, submitted and waited for before its
// write back. The framebuffer renderer and manager are the tests' recording
// classes (log off), so the time is the State's work plus one submit and
// wait per batch. Counters: submits and waits per frame; the time of an
// iteration is the wall time of one frame's full sync.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/state.h"
#include "testbench/lumbrix_fakes.h"
#include "vulkan_interface.h"

namespace {

using namespace Lumbrix;

void BM_FullSyncRenderToRAM(benchmark::State& bench) {
    const auto pairs = static_cast<std::uint32_t>(bench.range(0));
    auto& log = testbench::lumbrix_fakes::log();
    log.clear();
    log.recording = true;  // the batch count is read from the log
    const auto renderInterface = torvid::CreateVulkanInterface();
    const auto device = renderInterface != nullptr ? renderInterface->createDevice("") : nullptr;
    if (device == nullptr) {
        bench.SkipWithError("no Vulkan device");
        return;
    }
    {
        RenderQueueWorker worker(device.get(), "Framebuffer Graphics", torvid::RenderCommandListType::DIRECT);
        BufferUploader drawData(device.get());
        BufferUploader transforms(device.get());
        std::vector<std::uint8_t> rdram(16 << 20);
        std::uint32_t mi = 0;
        EmulatorConfiguration emulator;
        emulator.renderToRAM = true;
        emulator.copyWithGPU = false;
        auto state = std::make_unique<State>(rdram.data(), &mi, nullptr);
        StateExternal& e = state->external;
        e.framebufferGraphicsWorker = &worker;
        e.drawDataUploader = &drawData;
        e.transformsUploader = &transforms;
        e.emulatorConfig = &emulator;
        state->framebufferRenderer = std::make_unique<FramebufferRenderer>(nullptr, nullptr);
        state->drawDescriptorSets = std::make_unique<DrawDescriptorSets>(nullptr);

        std::uint64_t batches = 0;
        std::uint64_t frames = 0;
        for (auto _ : bench) {
            bench.PauseTiming();
            WorkloadQueue& queue = state->workloadQueue();
            queue.barrierCursor = (queue.writeCursor + WorkloadQueue::size - 1) % WorkloadQueue::size;
            testbench::lumbrix_fakes::drawPairs(*state, pairs, 0x00100000, 0x00F00000);
            log.calls.clear();
            bench.ResumeTiming();
            state->fullSync();
            bench.PauseTiming();
            for (const auto& call : log.calls) batches += call == "waitForUploads" ? 1 : 0;
            frames++;
            bench.ResumeTiming();
        }
        // One execute and one wait per batch.
        bench.counters["submits_per_frame"] = static_cast<double>(batches) / static_cast<double>(frames);
        bench.counters["waits_per_frame"] = static_cast<double>(batches) / static_cast<double>(frames);
        state.reset();
    }
    log.clear();
}
BENCHMARK(BM_FullSyncRenderToRAM)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
