/*
 * Prepares a workload for the frame debugger: limits the view settings to what the frame contains,
 * totals the frame, tints its calls and resolves messages into a selection. The tint lives in each
 * call's highlightColor, which the frame pass rewrites for all calls but the hovered one.
 * highlightDrawCall sets that one separately. Selections use the same three nested indices as
 * picking.
 */
#include "lumbrix/frame_pass.h"

#include <algorithm>

#include "lumbrix/workload.h"

namespace Lumbrix {

namespace {

std::uint32_t nativeSamplerTint(const Workload& w, const DrawCall& call) {
    if (call.tileCount == 0) return DebuggerTint::noTiles();
    std::uint32_t native = 0;
    for (std::uint32_t i = 0; i < call.tileCount; ++i) {
        const std::size_t index = static_cast<std::size_t>(call.tileIndex) + i;
        // A tile index beyond the array counts as not native, so a call with such a tile can never
        // be reported as all native. Two native tiles out of three give the "some" tint.
        if (index < w.rdpTiles.size() && w.rdpTiles[index].nativeSampler != 0) ++native;
    }
    if (native == call.tileCount) return DebuggerTint::allNative();
    return native > 0 ? DebuggerTint::someNative() : DebuggerTint::noneNative();
}

std::uint32_t transformGroupTint(const Workload& w, const DrawCall& call) {
    const std::uint32_t matrix = call.minWorldMatrix;
    // A matrix without a recorded group counts as one without an ID.
    std::uint32_t id = 0xFFFFFFFFu;
    // Two lookups, each checked: the matrix index gives a group index, and that gives the group
    // whose ID is used.
    if (matrix < w.worldGroupIndices.size() && w.worldGroupIndices[matrix] < w.matrixGroups.size())
        id = w.matrixGroups[w.worldGroupIndices[matrix]].id;
    // Without an ID the tint is derived from the matrix index instead. ID 0 has a tint of its own.
    if (id == 0xFFFFFFFFu) return DebuggerTint::ungrouped(matrix);
    return id == 0 ? DebuggerTint::groupZero() : DebuggerTint::group(id);
}

}  // namespace

void clampViewSettings(FrameDebuggerView& view, const Workload& w) {
    const std::int32_t lastPair = static_cast<std::int32_t>(w.pairCount) - 1;
    // -1 means no framebuffer is chosen. An empty workload makes lastPair -1; the max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    view.viewFramebuffer = std::clamp(view.viewFramebuffer, -1, std::max(lastPair, -1));
    if (view.viewFramebuffer < 0) view.viewDepth = false;
    // The upper limit is the call count itself, not the last index: with 10 calls, values from -1
    // to 10 are accepted.
    view.viewDrawCall = std::clamp(view.viewDrawCall, -1, static_cast<std::int32_t>(w.drawCallCounter));
}

FrameTotals runFramePass(Workload& w, FrameDebuggerView& view) {
    FrameTotals totals;
    totals.framebufferPairs = w.pairCount;
    for (std::uint32_t p = 0; p < w.pairCount && p < w.framebufferPairs.size(); ++p) {
        FramebufferPair& pair = w.framebufferPairs[p];
        // viewAddress is written only when the chosen pair is reached, and otherwise keeps its
        // previous value.
        if (static_cast<std::int32_t>(p) == view.viewFramebuffer)
            view.viewAddress = view.viewDepth ? pair.depthAddress : pair.colorAddress;
        // The last pair always counts as a synchronization, others only when flagged. Three pairs
        // with just the first flagged give 2, and a flagged last pair is not counted twice.
        if (p + 1 == w.pairCount || pair.syncRequired != 0) ++totals.rdramSynchronizations;
        for (std::uint32_t j = 0; j < pair.projectionCount; ++j) {
            Projection& projection = pair.projections[j];
            totals.drawCalls += projection.drawCallCount;
            for (std::uint32_t k = 0; k < projection.drawCallCount; ++k) {
                DrawCall& call = projection.drawCalls[k];
                totals.triangles += call.triangleCount;
                // The hovered call keeps its color, so a tint set by highlightDrawCall is not
                // overwritten. The skip comes after the totals so that the call is still counted.
                if (view.hovered && *view.hovered == CallIndices{p, j, k}) continue;
                // The sampler view wins if both views are on. Calls that get no tint are reset to
                // 0, which clears colors left from an earlier pass.
                if (view.viewNativeSamplers) call.highlightColor = nativeSamplerTint(w, call);
                else if (view.viewTransformGroups && projection.isPerspectiveOrOrthographic())
                    call.highlightColor = transformGroupTint(w, call);
                else call.highlightColor = 0;
            }
        }
    }
    return totals;
}

void highlightDrawCall(Workload& w, const CallIndices& call) {
    if (!callExists(w, call)) return;
    w.framebufferPairs[call.framebufferPairIndex].projections[call.projectionIndex].drawCalls[call.drawCallIndex]
        .highlightColor = DebuggerTint::hovered();
}

// A draw call message carries the three indices directly. Other kinds carry one index into a
// frame-wide list, so the calls are searched for the range containing it. If none does, only
// revealSelection changes.
void selectMessage(const Workload& w, const WorkloadMessage& message, DebuggerSelection& selection) {
    selection.revealSelection = true;
    if (message.kind == WorkloadMessage::DrawCall) {
        selection.selected = {message.index0, message.index1, message.index2};
        selection.selectedLoadOperation = -1;
        selection.selectedTextureTile = -1;
        return;
    }
    const bool tile = message.kind == WorkloadMessage::TextureTile;
    const std::uint64_t index = message.index0;
    for (std::uint32_t p = 0; p < w.pairCount && p < w.framebufferPairs.size(); ++p) {
        const FramebufferPair& pair = w.framebufferPairs[p];
        for (std::uint32_t j = 0; j < pair.projectionCount; ++j) {
            const Projection& projection = pair.projections[j];
            for (std::uint32_t k = 0; k < projection.drawCallCount; ++k) {
                const DrawCall& call = projection.drawCalls[k];
                const std::uint64_t first = tile ? call.tileIndex : call.loadOperationIndex;
                const std::uint64_t count = tile ? call.tileCount : call.loadOperationCount;
                // The range is half open: first = 5 and count = 3 cover 5 to 7, and a count of 0
                // matches nothing. The scan continues after a match, so with overlapping ranges
                // the last call is selected.
                if (index < first || index >= first + count) continue;
                (tile ? selection.selectedTextureTile : selection.selectedLoadOperation) =
                    static_cast<std::int32_t>(index);
                selection.selected = {p, j, k};
            }
        }
    }
}

}  // namespace Lumbrix
