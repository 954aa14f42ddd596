/*
 * Builds the matrices used to draw frames that fall between two guest frames, and queues them for
 * upload. Each stage's process walks the frame's workloads, blends matched transforms with those
 * of the previous frame at the current and previous weights, and stores the results in the
 * workload. Its upload then points records at those arrays and submits them, so process must run
 * first. Unmatched transforms keep their recorded value, and projections may also be narrowed for
 * widescreen or replaced by the free camera.
 */
#include "lumbrix/transform_stages.h"

#include <xmmintrin.h>

#include <cmath>

#include "frame_interpolation_access.h"

namespace Lumbrix {

namespace {

constexpr std::uint16_t centredOrigin = 0x800;

// The stages always blend rotations spherically.
float4x4 blended(const TransformMatch& m, float weight, const float4x4& previous, const float4x4& current) {
    return m.result.interpolate(weight, previous, current, true);
}

bool projectionBlend(const TransformMatch& m) {
    return m.result.interpolateTranslation || m.result.interpolateRotation;
}

// Points are row vectors here, as in view * proj, so column 0 produces clip-space x and only the
// horizontal axis is scaled.
void scaleColumn0(float4x4& m, float h) {
    for (auto& row : m.m) row[0] *= h;
}

// Null means nothing to interpolate from. A non-null result has a previous index within the slot
// range, so callers may index the workloads with it directly.
const WorkloadMatch* matchOf(const WorkloadStageInput& input, std::uint32_t w) {
    if (input.previousFrame == nullptr || w >= input.frame->workloadMatches.size()) return nullptr;
    const WorkloadMatch& match = input.frame->workloadMatches[w];
    return match.matched && match.previousWorkloadIndex < workloadSlotCount ? &match : nullptr;
}

// The viewport in quarter pixels, from its scale, translation and clip
// ratios; coordinates round half away from zero.
FixedRect viewportRectangle(const RSPViewport& v, const std::array<std::int16_t, 4>& c) {
    auto quarter = [](float x) { return static_cast<std::int32_t>(std::lround(x * 4.0f)); };
    // With translation 160, scale 160 and ratios 1 and -1, the edges are 0 and 320 pixels, or 0
    // and 1280 in quarters. The ratios may have either sign order, so the corners are sorted at
    // the end.
    const std::int32_t xa = quarter(v.translate[0] - c[0] * v.scale[0]);
    const std::int32_t ya = quarter(v.translate[1] - c[1] * v.scale[1]);
    const std::int32_t xb = quarter(v.translate[0] - c[2] * v.scale[0]);
    const std::int32_t yb = quarter(v.translate[1] - c[3] * v.scale[1]);
    return FixedRect(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb));
}

// The widescreen factor of a projection: 1 / aspectRatioScale where the
// game asks for it, or in automatic mode where the projection covers the
// pair's width with a wide, centred viewport.
float widescreenFactor(const WorkloadStageInput& input, const Workload& W, const FramebufferPair& pair,
                       const Projection& R) {
    const std::uint32_t t = R.transformIndex;
    const MatrixGroup* group = cameraGroup(W, t);
    // A projection without a group counts as aspect 1 and keeps its factor of 1. Aspect 2 is
    // widened unconditionally, and only 0 goes through the geometric tests below.
    const std::uint8_t aspect = group != nullptr ? group->aspect : 1;
    // A scale of 4/3 gives 0.75, which narrows the image's x range to make room at the sides.
    const float widened = 1.0f / input.aspectRatioScale;
    if (aspect == 2) return widened;
    if (aspect != 0) return 1.0f;
    // Perspective and orthographic projections are judged by the part of the viewport inside the
    // scissor; other types by the scissor alone.
    FixedRect r = R.scissor;
    if (R.type == Projection::Perspective || R.type == Projection::Orthographic) {
        if (t >= W.viewports.size() || t >= W.viewportClipRatios.size()) return 1.0f;
        r = r.intersection(viewportRectangle(W.viewports[t], W.viewportClipRatios[t]));
    }
    if (r.isEmpty()) return 1.0f;
    // Stopping short of either edge of the drawn area suggests a partial view, such as an inset,
    // which keeps its shape.
    if (r.ulx > pair.drawnRect.ulx || r.lrx < pair.drawnRect.lrx) return 1.0f;
    if (r.width(1, 1) <= r.height(1, 1)) return 1.0f;
    if (t >= W.viewportOrigins.size() || W.viewportOrigins[t] != centredOrigin) return 1.0f;
    return widened;
}

// The record holds pointers to the vector's data and the destination, so the vector must not grow
// or go away before the record is submitted. The range is counted in matrices, with the stride
// giving their byte size.
BufferUploadRecord storageRecord(const std::vector<float4x4>& data, std::size_t count, DrawBufferPair& destination) {
    BufferUploadRecord record;
    record.data = data.data();
    record.begin = 0;
    record.end = count;
    record.stride = sizeof(float4x4);
    record.bufferFlags = torvid::RenderBufferFlags::STORAGE;
    record.destination = &destination;
    return record;
}

}  // namespace

// This is the matrix that keeps normals perpendicular to surfaces under uneven scaling: a scale of
// 2 in x becomes 0.5. The aligned loads and stores need each row on a 16-byte boundary.
float4x4 inverseTranspose(const float4x4& m) {
    float4x4 r = inverse(m);
    __m128 r0 = _mm_load_ps(r.m[0]), r1 = _mm_load_ps(r.m[1]), r2 = _mm_load_ps(r.m[2]), r3 = _mm_load_ps(r.m[3]);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_store_ps(r.m[0], r0);
    _mm_store_ps(r.m[1], r1);
    _mm_store_ps(r.m[2], r2);
    _mm_store_ps(r.m[3], r3);
    return r;
}

void TransformStage::setup(torvid::RenderDevice* device) { uploader = std::make_unique<BufferUploader>(device); }

// Without a setup call or a worker nothing is sent, so process can still be used for its CPU
// results alone.
void TransformStage::submit(const WorkloadStageInput& input) {
    if (uploader != nullptr && input.worker != nullptr) uploader->submit(input.worker, uploads);
}

void WorldTransformStage::process(const WorkloadStageInput& input) {
    for (const std::uint32_t w : input.frame->workloadIndices) {
        if (w >= workloadSlotCount) continue;
        Workload& W = input.workloads[w];
        W.interpWorldTransforms.clear();
        W.invTWorldTransforms.clear();
        W.prevWorldTransforms.clear();
        const WorkloadMatch* match = matchOf(input, w);
        // Remembered for upload, which must know whether the interpolated arrays were filled or
        // left empty for this slot.
        interpolatedSlots[w] = match != nullptr;
        if (match == nullptr) {
            // Without a match, only the normal matrices are built; upload then takes the recorded
            // transforms for both the current and previous buffers.
            for (const float4x4& m : W.worldTransforms) W.invTWorldTransforms.push_back(inverseTranspose(m));
            continue;
        }
        const Workload& P = input.workloads[match->previousWorkloadIndex];
        for (std::size_t i = 0; i < W.worldTransforms.size(); i++) {
            const float4x4& B = W.worldTransforms[i];
            const TransformMatch* m = i < match->worldMatches.size() ? &match->worldMatches[i] : nullptr;
            if (m != nullptr && m->isMatched && m->matchedIndex < P.worldTransforms.size()) {
                const float4x4& A = P.worldTransforms[m->matchedIndex];
                // Both poses are blended between the same A and B and differ only in weight, so
                // the step from previous to current follows the same path.
                const float4x4 previous = blended(*m, input.previousWeight, A, B);
                const float4x4 current = blended(*m, input.currentWeight, A, B);
                W.interpWorldTransforms.push_back(current);
                W.invTWorldTransforms.push_back(inverseTranspose(current));
                W.prevWorldTransforms.push_back(previous);
            } else {
                // Every array gets an entry even without a match, so indices stay aligned with
                // worldTransforms. Equal current and previous poses mean no motion.
                W.interpWorldTransforms.push_back(B);
                W.invTWorldTransforms.push_back(inverseTranspose(B));
                W.prevWorldTransforms.push_back(B);
            }
        }
    }
}

void WorldTransformStage::upload(const WorkloadStageInput& input) {
    uploads.clear();
    for (const std::uint32_t w : input.frame->workloadIndices) {
        if (w >= workloadSlotCount) continue;
        Workload& W = input.workloads[w];
        const std::size_t n = W.worldTransforms.size();
        const bool built = interpolatedSlots[w];
        // An unmatched slot has empty interpolated arrays while n still counts the recorded ones,
        // so reading the wrong array here would run past its end.
        uploads.push_back(storageRecord(built ? W.interpWorldTransforms : W.worldTransforms, n,
                                        W.drawBuffers[Workload::WorldTransformsBuffer]));
        uploads.push_back(storageRecord(built ? W.prevWorldTransforms : W.worldTransforms, n,
                                        W.drawBuffers[Workload::PrevWorldTransformsBuffer]));
        uploads.push_back(storageRecord(W.invTWorldTransforms, n, W.drawBuffers[Workload::InvTWorldTransformsBuffer]));
    }
    submit(input);
}

void ViewProjectionStage::process(const WorkloadStageInput& input) {
    for (const std::uint32_t w : input.frame->workloadIndices) {
        if (w >= workloadSlotCount) continue;
        Workload& W = input.workloads[w];
        // Starting from full copies gives every transform a valid value, including those that no
        // grouped projection reaches below.
        W.interpViewTransforms = W.viewTransforms;
        W.prevViewTransforms = W.viewTransforms;
        W.interpProjTransforms = W.projTransforms;
        W.prevProjTransforms = W.projTransforms;
        W.interpViewProjTransforms = W.viewProjTransforms;
        W.prevViewProjTransforms = W.viewProjTransforms;
    }
    // The group's position is passed on because the free camera is aimed at one perspective group
    // by that number.
    for (std::uint32_t g = 0; g < input.frame->perspectiveGroups.size(); g++)
        for (const ProjectionRef& ref : input.frame->perspectiveGroups[g]) processProjection(input, ref, g);
    for (std::uint32_t g = 0; g < input.frame->orthographicGroups.size(); g++)
        for (const ProjectionRef& ref : input.frame->orthographicGroups[g]) processProjection(input, ref, g);
}

void ViewProjectionStage::processProjection(const WorkloadStageInput& input, const ProjectionRef& ref,
                                            std::uint32_t groupPosition) {
    if (ref.workloadIndex >= workloadSlotCount) return;
    Workload& W = input.workloads[ref.workloadIndex];
    const FramebufferPair& J = W.framebufferPairs[ref.framebufferPairIndex];
    const Projection& R = J.projections[ref.projectionIndex];
    const std::uint32_t t = R.transformIndex;
    // The index is checked here once, before the arrays copied in process are indexed with it.
    if (R.scissor.isNull() || !hasCamera(W, R) || t >= W.interpViewTransforms.size()) return;

    const TransformMatch* m = nullptr;
    const Workload* P = nullptr;
    const WorkloadMatch* match = matchOf(input, ref.workloadIndex);
    // An active free camera turns matching off; otherwise its view would be blended with the
    // game's previous camera.
    if (match != nullptr && W.freeCameraEnabled == 0 && t < match->viewMatches.size() &&
        match->viewMatches[t].isMatched) {
        P = &input.workloads[match->previousWorkloadIndex];
        m = &match->viewMatches[t];
        // The match is dropped unless its index fits both previous arrays, since the view and the
        // projection are read with the same index.
        if (m->matchedIndex >= P->viewTransforms.size() || m->matchedIndex >= P->projTransforms.size()) m = nullptr;
    }

    const float h = widescreenFactor(input, W, J, R);
    float4x4& view = W.interpViewTransforms[t];
    float4x4& proj = W.interpProjTransforms[t];
    float4x4& prevView = W.prevViewTransforms[t];
    float4x4& prevProj = W.prevProjTransforms[t];
    // Several projections can share one transform. Restoring the recorded matrices first keeps the
    // widescreen factor and the blend from being applied twice.
    view = W.viewTransforms[t];
    proj = W.projTransforms[t];
    W.interpViewProjTransforms[t] = W.viewProjTransforms[t];
    if (W.freeCameraEnabled == 1 && R.type == Projection::Perspective && groupPosition == W.freeCameraGroup) {
        view = W.freeCameraView;
        proj = W.freeCameraProj;
    }
    scaleColumn0(proj, h);

    if (m != nullptr) {
        const float4x4 previousView = P->viewTransforms[m->matchedIndex];
        // A copy is needed because view is overwritten next; without it prevView would be blended
        // from an already blended matrix.
        const float4x4 currentView = view;
        view = blended(*m, input.currentWeight, previousView, currentView);
        prevView = blended(*m, input.previousWeight, previousView, currentView);
        if (projectionBlend(*m)) {
            float4x4 previousProj = P->projTransforms[m->matchedIndex];
            // The previous projection gets the same factor, so the blend does not drift between a
            // narrowed and an unnarrowed image.
            scaleColumn0(previousProj, h);
            const float4x4 currentProj = proj;
            proj = lerpMatrix(previousProj, currentProj, input.currentWeight);
            prevProj = lerpMatrix(previousProj, currentProj, input.previousWeight);
        } else {
            // The projection is not blended here, so both steps share the current one and only the
            // view moves.
            prevProj = proj;
        }
    } else {
        // Without a match, the previous matrices equal the current ones, including any free camera
        // or widescreen change, so the camera shows no motion.
        prevView = view;
        prevProj = proj;
    }
    // The products are rebuilt because either factor may have changed; blending the recorded
    // products instead would not match the separate view and projection.
    W.interpViewProjTransforms[t] = view * proj;
    W.prevViewProjTransforms[t] = prevView * prevProj;
}

void ViewProjectionStage::upload(const WorkloadStageInput& input) {
    uploads.clear();
    for (const std::uint32_t w : input.frame->workloadIndices) {
        if (w >= workloadSlotCount) continue;
        Workload& W = input.workloads[w];
        // The count comes from the recorded list, which equals the interpolated one's length only
        // after process has copied it.
        uploads.push_back(storageRecord(W.interpViewProjTransforms, W.viewProjTransforms.size(),
                                        W.drawBuffers[Workload::ViewProjTransformsBuffer]));
    }
    submit(input);
}

}  // namespace Lumbrix
