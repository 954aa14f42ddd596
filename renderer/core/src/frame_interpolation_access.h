// Checked reads of a workload's records for the frame-interpolation passes:
// the matcher meets indices the display lists produced, and an index
// outside its array leaves the pair it belongs to unmatched.
#pragma once

#include <cstdint>

#include "lumbrix/frame_interpolation.h"

namespace Lumbrix {

inline const Projection& projectionOf(const Workload* workloads, const ProjectionRef& ref) {
    return workloads[ref.workloadIndex].framebufferPairs[ref.framebufferPairIndex].projections[ref.projectionIndex];
}

// The projection's transform index names a view, a projection and a
// view-projection transform and the camera's group.
inline bool hasCamera(const Workload& w, const Projection& projection) {
    const std::uint32_t t = projection.transformIndex;
    return t < w.viewTransforms.size() && t < w.projTransforms.size() && t < w.viewProjTransforms.size() &&
           t < w.viewProjGroupIndices.size() && w.viewProjGroupIndices[t] < w.matrixGroups.size();
}

inline const MatrixGroup* cameraGroup(const Workload& w, std::uint32_t t) {
    if (t >= w.viewProjGroupIndices.size() || w.viewProjGroupIndices[t] >= w.matrixGroups.size()) return nullptr;
    return &w.matrixGroups[w.viewProjGroupIndices[t]];
}

inline const MatrixGroup* worldGroup(const Workload& w, std::uint32_t t) {
    if (t >= w.worldTransforms.size() || t >= w.worldGroupIndices.size() ||
        w.worldGroupIndices[t] >= w.matrixGroups.size())
        return nullptr;
    return &w.matrixGroups[w.worldGroupIndices[t]];
}

}  // namespace Lumbrix
