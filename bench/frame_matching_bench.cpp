// Frame interpolation's matching, once per game frame: two workloads of N
// world transforms (every eighth matched by group id with vertex
// velocities, the rest by drawing order) and D draw calls under one camera
// group of four projections, collected and matched against each other in
// turn as the workload thread does. Velocity uploads go through a buffer
// uploader whose device keeps its buffers in host memory. The tests'
// allocation counter counts this thread's heap allocations in the frames
// after six warm-up frames (allocs_per_frame 0: a steady frame allocates
// nothing; allocs_warm_up shows the counter at work).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "lumbrix/frame_interpolation.h"
#include "testbench/allocation_counter.h"
#include "testbench/recording_render_device.h"
#include "testbench/workload_builder.h"

namespace {

using namespace Lumbrix;

class HostBuffer final : public torvid::RenderBuffer {
public:
    explicit HostBuffer(std::uint64_t size) : bytes(size) {}
    void* map(std::uint32_t, const torvid::RenderRange*) override { return bytes.data(); }
    void unmap(std::uint32_t, const torvid::RenderRange*) override {}
    std::unique_ptr<torvid::RenderBufferFormattedView> createBufferFormattedView(torvid::RenderFormat) override {
        return nullptr;
    }
    void setName(const std::string&) override {}
    std::uint64_t getDeviceAddress() const override { return 0; }

private:
    std::vector<std::uint8_t> bytes;
};

class HostDevice final : public testbench::RecordingRenderDevice {
public:
    std::unique_ptr<torvid::RenderBuffer> createBuffer(const torvid::RenderBufferDesc& desc) override {
        return std::make_unique<HostBuffer>(desc.size);
    }
};

void buildFrame(Workload& w, std::uint32_t transforms, std::uint32_t drawCalls, float moved) {
    testbench::WorkloadBuilder b(w);
    const std::uint32_t pair = b.pair();
    const std::uint32_t camera = b.camera(testbench::translated(0, 0, -moved), identity());
    std::uint32_t projections[4];
    for (std::uint32_t& k : projections) k = b.projection(pair, camera);
    for (std::uint32_t t = 1; t <= transforms; t++) {
        MatrixGroup g;
        g.id = t;
        g.order = t % 8 == 0 ? 0 : 1;
        g.vertex = t % 8 == 0 ? 1 : 0;
        const float x = static_cast<float>(t);
        std::vector<testbench::Vertex> vertices;
        for (int v = 0; v < 4; v++) vertices.push_back({x + moved, static_cast<float>(v), moved, 0.5f, 0.5f});
        b.world(testbench::translated(x + moved, 0, 0), b.group(g), vertices);
    }
    for (std::uint32_t d = 0; d < drawCalls; d++) {
        const auto t = static_cast<std::uint16_t>(1 + d % transforms);
        DrawCall& call = b.drawCall(pair, projections[d % 4], t, t, 2);
        call.combine[0] ^= d / transforms;
    }
}

void BM_MatchFrame(benchmark::State& bench) {
    const auto transforms = static_cast<std::uint32_t>(bench.range(0));
    const auto drawCalls = static_cast<std::uint32_t>(bench.range(1));
    std::unique_ptr<Workload[]> ring(new Workload[4]);
    buildFrame(ring[0], transforms, drawCalls, 0.0f);
    buildFrame(ring[1], transforms, drawCalls, 0.25f);
    HostDevice device;
    RenderQueueWorker worker(&device, "Workload Graphics", torvid::RenderCommandListType::DIRECT);
    BufferUploader uploader(&device);
    TransformGroupMatcher records[2];
    bool uploaded = false, tilesMoved = false, lookAtsMatched = false;
    std::uint32_t frame = 0;
    auto runFrame = [&] {
        const std::uint32_t slot = frame % 2;
        TransformGroupMatcher& current = records[slot];
        current.collect(ring.get(), &slot, 1);
        current.match(&worker, ring.get(), records[1 - slot], &uploader, uploaded, tilesMoved, lookAtsMatched);
        uploader.wait();
        frame++;
    };
    // Six frames give both records both roles with sized match records.
    const std::uint64_t start = testbench::thread_allocations();
    for (int warmUp = 0; warmUp < 6; warmUp++) runFrame();
    const std::uint64_t warmUpAllocations = testbench::thread_allocations() - start;
    std::uint64_t counted = 0, countedFrames = 0;
    for (auto _ : bench) {
        const std::uint64_t before = testbench::thread_allocations();
        runFrame();
        counted += testbench::thread_allocations() - before;
        countedFrames++;
    }
    if (!uploaded) bench.SkipWithError("no velocities were uploaded");
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * drawCalls);
    bench.counters["allocs_warm_up"] = benchmark::Counter(static_cast<double>(warmUpAllocations));
    bench.counters["allocs_per_frame"] =
        benchmark::Counter(countedFrames == 0 ? 0.0 : static_cast<double>(counted) / static_cast<double>(countedFrames));
}
BENCHMARK(BM_MatchFrame)
    ->Args({100, 1000})
    ->Args({200, 2000})
    ->Args({400, 4000})
    ->Args({800, 8000})
    ->Args({1600, 16000})
    ->Args({5000, 20000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
