// The ring of four workloads between the State, which fills the slot at the
// write cursor on the graphics thread, and the workload thread, which takes
// slots at the process cursor and frees them through the barrier cursor.
// The "Lumbrix Workload" thread renders each workload, once per output
// frame when frames are interpolated up to the target rate, and hands the
// frames to the present thread; the "Lumbrix Idle" thread keeps the GPU
// busy with a tiny dispatch every millisecond while the setting asks.
//
// Lock order, outermost first: processMutex -> the shared state's mutex ->
// presentMutex; targetsResetMutex -> targetLookupMutex; idleMutex.
// cursorMutex and presentMutex are never held together; recordMutex is
// taken inside the render routine.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "lumbrix/frame_interpolation.h"
#include "lumbrix/frame_pacing.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/render_target.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/tile_look_at_stages.h"
#include "lumbrix/timers.h"
#include "lumbrix/transform_stages.h"
#include "lumbrix/workload.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class BufferUploader;
class PresentQueue;
class RasterShaderCache;
class ShaderLibrary;
class TextureCache;
struct RendererSharedState;

// The sample count of the render targets' multisampling record.
inline std::uint32_t sampleCountOf(const torvid::RenderMultisampling& record) {
    return static_cast<std::uint32_t>(record.sampleCount);
}

// What one call of the render routine works on, besides the queue.
struct RenderWorkloadsInput {
    const TransformGroupMatcher* frame = nullptr;
    const TransformGroupMatcher* previousFrame = nullptr;
    const WorkloadConfiguration* configuration = nullptr;
    DebuggerView debuggerView;
    float currentWeight = 1.0f;
    float previousWeight = 0.0f;
    float dt = 0.0f;
    RenderTargetKey presentKey;
    std::int32_t presentPairIndex = -1;
    RenderTarget* interpolatedTarget = nullptr;
    std::uint32_t targetSlot = 0;  // 1-based, 0 when none
    bool uploaded = false;
    bool tilesMoved = false;
    bool lookAtsMatched = false;
};

// What `prepareTargets` finds for the pair being handled.
struct PairContext {
    Framebuffer* colorFramebuffer = nullptr;
    Framebuffer* depthFramebuffer = nullptr;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float resolutionScale[2] = {1.0f, 1.0f};
    std::int32_t downsampleMultiplier = 1;
    std::uint32_t scaledWidth = 0;
    std::uint32_t scaledHeight = 0;
    std::uint32_t misalignX = 0;
    std::uint32_t targetWidth = 0;
    std::uint32_t targetHeight = 0;
    // The framebuffer object's key: both targets' keys and the colour
    // target's interpolation slot.
    RenderFramebufferKey keys;
    std::uint32_t colorTargetSlot = 0;
    bool drawn = false;
};

class WorkloadQueue {
public:
    static constexpr std::uint32_t size = 4;

    struct External {
        torvid::RenderDevice* device = nullptr;
        RenderQueueWorker* workloadGraphicsWorker = nullptr;
        BufferUploader* bufferUploaders[3] = {};
        PresentQueue* presentQueue = nullptr;
        RendererSharedState* sharedState = nullptr;
        RasterShaderCache* rasterShaderCache = nullptr;
        TextureCache* textureCache = nullptr;
        ShaderLibrary* shaderLibrary = nullptr;
        std::int32_t graphicsAPI = 4;
    };

    External ext;
    Workload workloads[size];
    std::uint32_t processCursor = 0;
    std::uint32_t writeCursor = 0;
    std::uint32_t barrierCursor = 3;  // the write cursor never moves onto it
    std::mutex cursorMutex;
    std::condition_variable cursorCondition;
    std::uint64_t processedWorkloadId = 0;
    std::uint64_t lastPresentId = 0;
    std::mutex idMutex;
    std::condition_variable idCondition;
    std::thread workloadThread;
    std::thread idleThread;
    bool idleWorkActive = false;
    // The workload being processed took a changed user configuration; a
    // change made while it runs stays pending for the next workload.
    bool userConfigTaken = false;
    std::mutex idleMutex;
    std::condition_variable idleCondition;
    // Held while the workload worker's command list is recorded and run.
    std::mutex recordMutex;
    std::mutex processMutex;  // held while one workload is processed
    std::atomic<bool> running{false};
    std::atomic<bool> toggleFlag{false};
    std::atomic<bool> ubershadersOnly{false};
    std::atomic<bool> ubershadersVisible{false};
    std::unique_ptr<FramebufferRenderer> framebufferRenderer;
    std::unique_ptr<RenderFramebufferCache> framebufferStorage;
    ViewProjectionStage viewProjectionStage;
    WorldTransformStage worldTransformStage;
    TileInterpolationStage tileInterpolationStage;
    LookAtInterpolationStage lookAtInterpolationStage;
    std::unique_ptr<DrawDescriptorSets> drawDescriptorSets;
    std::unique_ptr<DrawWorldDescriptorSet> interpolatedDescriptorSet;
    std::unique_ptr<RenderTarget> sharedDepthTarget;
    std::unique_ptr<torvid::RenderQueryPool> queryPool;
    ScratchTexturePool scratchTexturePool;
    ProfilingTimer recordTimer{120};
    ProfilingTimer gpuTimer{120};
    ProfilingTimer matchingTimer{120};
    ProfilingTimer workloadTimer{120};
    TransformGroupMatcher frames[2];
    std::uint32_t previousFrameIndex = 1;
    std::uint32_t currentFrameIndex = 0;
    // The frame arithmetic that survives from workload to workload.
    FrameRateState rateState;

    WorkloadQueue();
    ~WorkloadQueue();
    WorkloadQueue(const WorkloadQueue&) = delete;
    WorkloadQueue& operator=(const WorkloadQueue&) = delete;

    void reset();
    // Hands the slot at the write cursor over; spins while the next slot is
    // the barrier.
    void advanceWriteCursor();
    // Queues the last written slot again (a paused frame).
    void repeatLastWorkload();
    std::uint32_t lastWrittenIndex() const { return writeCursor == 0 ? size - 1 : writeCursor - 1; }
    // Returns when no workload is being processed.
    void waitForIdle();
    void waitForWorkloadId(std::uint64_t id);
    // The consumer's side of a processed workload: its id counts as rendered.
    void setProcessedWorkloadId(std::uint64_t id);

    Workload& currentWorkload() { return workloads[writeCursor]; }

    // Makes the GPU objects, then starts the workload and idle threads.
    void start(const External& external);
    // Clears `running`, wakes every wait, joins both threads (the destructor
    // does this first).
    void stop();
    // Drops what depends on the sample count; call after `waitForIdle`.
    void resetMultisampling();

    // The render routine: one output frame of the frame record's workloads.
    void renderWorkloads(const RenderWorkloadsInput& input);
    // Fills `pair` for pair `pairIndex` of `workload`; false when it draws nothing.
    bool prepareTargets(const Workload& workload, std::uint32_t pairIndex, const WorkloadConfiguration& configuration,
                        const RenderWorkloadsInput& input, PairContext& pair);
    // Step 3 of a workload: the configuration from the shared state, and
    // what a swap-chain resize or a discard destroys.
    WorkloadConfiguration updateConfiguration(const Workload& workload);

private:
    void workloadLoop();
    void idleLoop();
    void processWorkload(std::uint32_t index);

    // Working sets of the render routine, reused from call to call.
    std::set<RenderTarget*> resizedTargets;
    std::vector<std::pair<RenderTarget*, RenderTarget*>> targetPairs;
    std::vector<BufferUploader*> waitUploaders;
    std::vector<PairContext> pairContexts;
    std::vector<BufferUploadRecord> tileRecords;
};

}  // namespace Lumbrix
