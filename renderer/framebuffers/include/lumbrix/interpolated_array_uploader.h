// The in-between frames of frame interpolation move two arrays of each
// workload a fraction t of the way from the previous state to the current
// one, element by element, and upload the result to the buffers the shaders
// read: the RDP tiles (their four coordinates), the viewports (scale and
// translation) and the look-ats (their x and y directions). One uploader per
// array kind; the workload queue runs each only when its kind is on for the
// frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

// A tile's interpolation: values[4] to values[7] hold the previous uls,
// ult, lrs and lrt (the tile's floats 9 to 12); the flag byte sits at 32.
struct TileInterpolationElement {
    float values[8] = {};
    std::uint8_t flag = 0;  // 1: interpolate
};
static_assert(sizeof(TileInterpolationElement) == 36);

// A viewport's interpolation: the changes of scale and translation since
// the previous state; the flag byte sits at 32.
struct ViewportInterpolationElement {
    float4 scaleChange;
    float4 translateChange;
    std::uint8_t flag = 0;
};
static_assert(sizeof(ViewportInterpolationElement) == 48);

// A look-at's interpolation has the viewport's layout: the change of the x
// direction, then of the y direction, since the previous state.
using LookAtInterpolationElement = ViewportInterpolationElement;

// One workload's interpolation record.
struct WorkloadInterpolation {
    std::uint8_t flag = 0;  // 1: the workload is interpolated
    std::vector<TileInterpolationElement> tiles;
    std::vector<ViewportInterpolationElement> viewports;
    std::vector<LookAtInterpolationElement> lookAts;
};

struct InterpolationContext {
    RenderQueueWorker* worker = nullptr;
    Workload* workloads = nullptr;  // the ring, by workload slot
    const std::vector<std::uint32_t>* workloadIndices = nullptr;  // the presented frame's
    const WorkloadInterpolation* interpolations = nullptr;        // by workload slot
    bool enabled = false;
    float t = 1.0f;  // 0 the previous state, 1 the current one
};

enum class InterpolatedArray { Tiles, Viewports, LookAts };

class InterpolatedArrayUploader {
public:
    explicit InterpolatedArrayUploader(InterpolatedArray kind);
    ~InterpolatedArrayUploader();

    // Replaces the uploader by one on `device`.
    void setup(torvid::RenderDevice* device);
    // Fills the output arrays of the listed interpolated workloads.
    void interpolate(const InterpolationContext& context);
    void upload(const InterpolationContext& context);

    std::unique_ptr<BufferUploader> uploader;
    std::vector<BufferUploadRecord> requests;

private:
    InterpolatedArray kind;
};

}  // namespace Lumbrix
