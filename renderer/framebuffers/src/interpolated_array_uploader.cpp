/*
 * Blends the tile, viewport or look-at arrays of workloads between a previous and a current state,
 * then sends the blended copies to the workloads' draw buffers. One instance handles one kind of
 * array, fixed at construction. setup must run before upload can submit, and interpolate must run
 * before upload with the same context, because upload points at the arrays that interpolate fills.
 * Both walk the workloads through the same filter, so they agree on which ones take part.
 */
#include "lumbrix/interpolated_array_uploader.h"

#include <cstddef>

#include "lumbrix/workload_queue.h"

namespace Lumbrix {

namespace {

// The array goes to the GPU with sizeof(RDPTile) as its stride, so the layout is pinned: uls at
// byte 36, lrt at byte 48, 64 bytes per tile.
static_assert(offsetof(RDPTile, uls) == 9 * 4 && offsetof(RDPTile, lrt) == 12 * 4 && sizeof(RDPTile) == 64);

// t runs from previous at 0 to current at 1: with current 10, previous 6 and t 0.25 the result is
// 4 * 0.25 + 6 = 7.
float towards(float current, float previous, float t) { return (current - previous) * t + previous; }

// Two three-float vectors less (1 - t) of their changes (fourth lanes unused).
void lessChange(const float (&first)[3], const float (&second)[3], const ViewportInterpolationElement& e, float t,
                float (&firstOut)[3], float (&secondOut)[3]) {
    // The records hold a change, not a previous value. A current value of 10 with change 4 at t
    // 0.25 gives 10 - 0.75 * 4 = 7, and t 1 leaves it as it is.
    for (int k = 0; k < 3; k++) {
        firstOut[k] = first[k] - (1.0f - t) * e.scaleChange[k];
        secondOut[k] = second[k] - (1.0f - t) * e.translateChange[k];
    }
}

// The interpolated workloads the context lists; nothing while it is off.
template <typename Visit>
void forInterpolated(const InterpolationContext& context, Visit visit) {
    if (!context.enabled || context.workloadIndices == nullptr || context.interpolations == nullptr) return;
    for (const std::uint32_t w : *context.workloadIndices) {
        // The index reaches into both interpolations and workloads, so one past the queue is
        // skipped before either is read.
        if (w >= WorkloadQueue::size) continue;
        const WorkloadInterpolation& record = context.interpolations[w];
        if (record.flag == 1) visit(context.workloads[w], record);
    }
}

}  // namespace

InterpolatedArrayUploader::InterpolatedArrayUploader(InterpolatedArray kind_) : kind(kind_) {}

InterpolatedArrayUploader::~InterpolatedArrayUploader() {
    requests.clear();
    uploader.reset();
}

void InterpolatedArrayUploader::setup(torvid::RenderDevice* device) {
    // Releases the old uploader before the new one is built; assignment alone would have both
    // alive for a moment.
    uploader.reset();
    uploader = std::make_unique<BufferUploader>(device);
}

void InterpolatedArrayUploader::interpolate(const InterpolationContext& context) {
    const float t = context.t;
    forInterpolated(context, [&](Workload& w, const WorkloadInterpolation& record) {
        if (kind == InterpolatedArray::Tiles) {
            // Copying the whole array first gives it the source's size, which upload relies on,
            // and leaves current values in elements that have no record or whose flag is not 1.
            w.interpRdpTiles = w.rdpTiles;
            for (std::size_t i = 0; i < w.interpRdpTiles.size() && i < record.tiles.size(); i++) {
                const TileInterpolationElement& e = record.tiles[i];
                if (e.flag != 1) continue;
                RDPTile& out = w.interpRdpTiles[i];
                const RDPTile& in = w.rdpTiles[i];
                out.uls = towards(in.uls, e.values[4], t);
                out.ult = towards(in.ult, e.values[5], t);
                out.lrs = towards(in.lrs, e.values[6], t);
                out.lrt = towards(in.lrt, e.values[7], t);
            }
        } else if (kind == InterpolatedArray::Viewports) {
            w.interpViewports = w.viewports;
            for (std::size_t i = 0; i < w.interpViewports.size() && i < record.viewports.size(); i++) {
                const ViewportInterpolationElement& e = record.viewports[i];
                if (e.flag != 1) continue;
                lessChange(w.viewports[i].scale, w.viewports[i].translate, e, t, w.interpViewports[i].scale,
                           w.interpViewports[i].translate);
            }
        } else {
            w.interpLookAts = w.lookAts;
            for (std::size_t i = 0; i < w.interpLookAts.size() && i < record.lookAts.size(); i++) {
                const LookAtInterpolationElement& e = record.lookAts[i];
                if (e.flag != 1) continue;
                // Here scaleChange applies to x and translateChange to y.
                lessChange(w.lookAts[i].x, w.lookAts[i].y, e, t, w.interpLookAts[i].x, w.interpLookAts[i].y);
            }
        }
    });
}

void InterpolatedArrayUploader::upload(const InterpolationContext& context) {
    requests.clear();
    forInterpolated(context, [&](Workload& w, const WorkloadInterpolation&) {
        // The request holds a raw pointer into the interpolated vector, so that vector must not be
        // resized while the uploader can still read it.
        BufferUploadRecord request;
        request.begin = 0;
        request.bufferFlags = torvid::RenderBufferFlags::STORAGE;
        if (kind == InterpolatedArray::Tiles) {
            request.data = w.interpRdpTiles.data();
            request.end = w.rdpTiles.size();
            request.stride = sizeof(RDPTile);
            request.destination = &w.drawBuffers[Workload::RDPTilesBuffer];
        } else if (kind == InterpolatedArray::Viewports) {
            request.data = w.interpViewports.data();
            request.end = w.viewports.size();
            request.stride = sizeof(RSPViewport);
            request.destination = &w.drawBuffers[Workload::ViewportsBuffer];
        } else {
            request.data = w.interpLookAts.data();
            request.end = w.lookAts.size();
            request.stride = sizeof(RSPLookAt);
            request.destination = &w.drawBuffers[Workload::LookAtsBuffer];
        }
        requests.push_back(request);
    });
    if (!requests.empty() && uploader != nullptr && context.worker != nullptr)
        uploader->submit(context.worker, requests);
}

}  // namespace Lumbrix
