// The two stages that move what frame interpolation matched besides the
// transforms: the RDP tiles a scrolling texture samples and the look-at
// directions of texture generation. Matching (group pairs) leaves for each
// matched tile where its four coordinates start moving from, and for each
// matched look-at the change of its two directions since the previous
// frame; these stages turn them into per-element interpolation records and
// let the interpolated-array uploads blend the workload's arrays to the
// frame's current weight and send them to the buffers the shaders read.
// Unmatched elements keep their current values.
#pragma once

#include "lumbrix/interpolated_array_uploader.h"
#include "lumbrix/transform_stages.h"

namespace Lumbrix {

// What both stages share: the uploads of one array kind, with their own
// buffer uploader made by `setup` (a second call replaces the first), and
// one interpolation record per workload slot, rebuilt by `process`.
class MatchedArrayStage {
public:
    explicit MatchedArrayStage(InterpolatedArray kind) : arrays(kind) {}

    void setup(torvid::RenderDevice* device) { arrays.setup(device); }
    // Sends the blended arrays of `process` to the GPU.
    void record(const WorkloadStageInput& input);
    // Null before `setup`.
    BufferUploader* uploader() const { return arrays.uploader.get(); }

    WorkloadInterpolation interpolations[workloadSlotCount];
    InterpolatedArrayUploader arrays;

protected:
    InterpolationContext context(const WorkloadStageInput& input) const;
    // The slot's record emptied (flag 0); the matched workload's match, or
    // null when the frame does not interpolate that workload.
    const WorkloadMatch* beginRecord(const WorkloadStageInput& input, std::uint32_t slot);
};

class TileInterpolationStage : public MatchedArrayStage {
public:
    TileInterpolationStage() : MatchedArrayStage(InterpolatedArray::Tiles) {}
    // A matched tile runs from its match's start to its current
    // coordinates.
    void process(const WorkloadStageInput& input);
};

class LookAtInterpolationStage : public MatchedArrayStage {
public:
    LookAtInterpolationStage() : MatchedArrayStage(InterpolatedArray::LookAts) {}
    // A matched look-at runs from its current directions less their change
    // to its current directions.
    void process(const WorkloadStageInput& input);
};

}  // namespace Lumbrix
