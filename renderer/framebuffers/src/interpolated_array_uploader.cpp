#include "lumbrix/interpolated_array_uploader.h"

#include <cstddef>

#include "lumbrix/workload_queue.h"

namespace Lumbrix {

namespace {

static_assert(offsetof(RDPTile, uls) == 9 * 4 && offsetof(RDPTile, lrt) == 12 * 4 && sizeof(RDPTile) == 64);

float towards(float current, float previous, float t) { return (current - previous) * t + previous; }

// The interpolated workloads the context lists; nothing while it is off.
template <typename Visit>
void forInterpolated(const InterpolationContext& context, Visit visit) {
    if (!context.enabled || context.workloadIndices == nullptr || context.interpolations == nullptr) return;
    for (const std::uint32_t w : *context.workloadIndices) {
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
    uploader.reset();
    uploader = std::make_unique<BufferUploader>(device);
}

void InterpolatedArrayUploader::interpolate(const InterpolationContext& context) {
    const float t = context.t;
    forInterpolated(context, [&](Workload& w, const WorkloadInterpolation& record) {
        if (kind == InterpolatedArray::Tiles) {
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
        } else {
            w.interpViewports = w.viewports;
            for (std::size_t i = 0; i < w.interpViewports.size() && i < record.viewports.size(); i++) {
                const ViewportInterpolationElement& e = record.viewports[i];
                if (e.flag != 1) continue;
                RSPViewport& out = w.interpViewports[i];
                const RSPViewport& in = w.viewports[i];
                for (int k = 0; k < 3; k++) {
                    out.scale[k] = in.scale[k] - (1.0f - t) * e.scaleChange[k];
                    out.translate[k] = in.translate[k] - (1.0f - t) * e.translateChange[k];
                }
            }
        }
    });
}

void InterpolatedArrayUploader::upload(const InterpolationContext& context) {
    requests.clear();
    forInterpolated(context, [&](Workload& w, const WorkloadInterpolation&) {
        BufferUploadRecord request;
        request.begin = 0;
        request.bufferFlags = torvid::RenderBufferFlags::STORAGE;
        if (kind == InterpolatedArray::Tiles) {
            request.data = w.interpRdpTiles.data();
            request.end = w.rdpTiles.size();
            request.stride = sizeof(RDPTile);
            request.destination = &w.drawBuffers[Workload::RDPTilesBuffer];
        } else {
            request.data = w.interpViewports.data();
            request.end = w.viewports.size();
            request.stride = sizeof(RSPViewport);
            request.destination = &w.drawBuffers[Workload::ViewportsBuffer];
        }
        requests.push_back(request);
    });
    if (!requests.empty() && uploader != nullptr && context.worker != nullptr)
        uploader->submit(context.worker, requests);
}

}  // namespace Lumbrix
