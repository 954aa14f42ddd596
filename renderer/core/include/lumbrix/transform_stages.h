// The two stages that turn a workload's transforms into what the shaders
// read before the workload thread records a frame. The view-projection
// stage makes each projection's view, projection and product at the current
// and at the previous interpolation weight (widescreen correction, the
// frame debugger's free camera, frame interpolation) and uploads the
// products; the world transform stage makes every world transform at both
// weights with the transposed inverse of the current one and uploads the
// three arrays. Without an interpolated frame the matrices pass through.
#pragma once

#include <memory>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/frame_interpolation.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

struct WorkloadStageInput {
    RenderQueueWorker* worker = nullptr;
    Workload* workloads = nullptr;  // the ring, by workload slot
    const TransformGroupMatcher* frame = nullptr;
    const TransformGroupMatcher* previousFrame = nullptr;  // null when there is none
    float currentWeight = 1.0f;
    float previousWeight = 0.0f;
    float aspectRatioScale = 1.0f;  // output aspect ratio over the game's
};

// The transpose of the general inverse; a singular matrix gives non-finite
// entries.
float4x4 inverseTranspose(const float4x4& m);

// What both stages own: an uploader made by `setup` (a second call
// replaces the first) and the records of their last upload.
class TransformStage {
public:
    void setup(torvid::RenderDevice* device);

    std::unique_ptr<BufferUploader> uploader;
    std::vector<BufferUploadRecord> uploads;

protected:
    void submit(const WorkloadStageInput& input);
};

class WorldTransformStage : public TransformStage {
public:
    void process(const WorkloadStageInput& input);
    void upload(const WorkloadStageInput& input);

private:
    // Whether `process` built the blended arrays of a workload slot.
    bool interpolatedSlots[workloadSlotCount] = {};
};

class ViewProjectionStage : public TransformStage {
public:
    void process(const WorkloadStageInput& input);
    void upload(const WorkloadStageInput& input);

private:
    void processProjection(const WorkloadStageInput& input, const ProjectionRef& ref, std::uint32_t groupPosition);
};

}  // namespace Lumbrix
