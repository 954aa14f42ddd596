// The buffer uploader's staging copy: one batch of 1 to 64 MiB handed to the
// upload thread and copied into its staging buffer, on the Vulkan device of
// this machine (lavapipe here), with the buffers already grown as in a
// steady frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/render_queue_worker.h"
#include "vulkan_interface.h"

namespace {

void BM_StagingCopy(benchmark::State& state) {
    const auto renderInterface = torvid::CreateVulkanInterface();
    const auto device = renderInterface != nullptr ? renderInterface->createDevice("") : nullptr;
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const auto bytes = static_cast<std::uint64_t>(state.range(0)) << 20;
    std::vector<std::uint32_t> source(bytes / 4, 0x5A5A5A5A);
    {
        Lumbrix::RenderQueueWorker worker(device.get(), "Workload Graphics", torvid::RenderCommandListType::DIRECT);
        Lumbrix::BufferUploader uploader(device.get());
        Lumbrix::DrawBufferPair pair;
        const std::vector<Lumbrix::BufferUploadRecord> batch = {
            {source.data(), 0, source.size(), 4, torvid::RenderBufferFlags::STORAGE, {}, &pair}};
        uploader.submit(&worker, batch);
        uploader.wait();
        for (auto _ : state) {
            uploader.submit(&worker, batch);
            uploader.wait();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StagingCopy)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
