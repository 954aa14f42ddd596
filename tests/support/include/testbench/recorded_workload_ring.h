// The frame-interpolation stage tests' setting: a ring of four workloads,
// the recording device, and the workload queue's worker on that device, the
// three the stages are handed before a frame is processed.
#pragma once

#include <memory>

#include "lumbrix/render_queue_worker.h"
#include "lumbrix/workload.h"
#include "testbench/recording_render_device.h"

namespace testbench {

struct RecordedWorkloadRing {
    std::unique_ptr<Lumbrix::Workload[]> ring{new Lumbrix::Workload[4]};
    RecordingRenderDevice device;
    Lumbrix::RenderQueueWorker worker{&device, "Workload Graphics", torvid::RenderCommandListType::DIRECT};
};

}  // namespace testbench
