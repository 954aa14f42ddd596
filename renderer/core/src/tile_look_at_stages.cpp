/*
 * Turns the tile and look-at matches between two frames into per-workload interpolation records
 * and passes them on to the shared arrays. For each workload of the frame, process clears the
 * slot's record, fills it from the matches if there are any, and then interpolates; record uploads
 * the result afterwards. Both stages share the context and the clearing step and differ in the
 * elements they fill.
 */
#include "lumbrix/tile_look_at_stages.h"

namespace Lumbrix {

// The context only borrows pointers into the input and this stage, so it must not outlive either.
InterpolationContext MatchedArrayStage::context(const WorkloadStageInput& input) const {
    InterpolationContext c;
    c.worker = input.worker;
    c.workloads = input.workloads;
    c.workloadIndices = input.frame != nullptr ? &input.frame->workloadIndices : nullptr;
    c.interpolations = interpolations;
    c.enabled = true;
    c.t = input.currentWeight;
    return c;
}

// The record is emptied before the checks, so a slot reused without a match cannot show an earlier
// frame's elements. Callers must have checked the frame pointer and the slot range. A non-null
// result goes together with flag 1.
const WorkloadMatch* MatchedArrayStage::beginRecord(const WorkloadStageInput& input, std::uint32_t slot) {
    WorkloadInterpolation& record = interpolations[slot];
    record.flag = 0;
    record.tiles.clear();
    record.lookAts.clear();
    if (input.previousFrame == nullptr || slot >= input.frame->workloadMatches.size()) return nullptr;
    const WorkloadMatch& match = input.frame->workloadMatches[slot];
    if (!match.matched) return nullptr;
    record.flag = 1;
    return &match;
}

void MatchedArrayStage::record(const WorkloadStageInput& input) {
    if (input.frame == nullptr) return;
    arrays.upload(context(input));
}

void TileInterpolationStage::process(const WorkloadStageInput& input) {
    if (input.frame == nullptr) return;
    for (const std::uint32_t slot : input.frame->workloadIndices) {
        if (slot >= workloadSlotCount) continue;
        const WorkloadMatch* match = beginRecord(input, slot);
        if (match == nullptr) continue;
        std::vector<TileInterpolationElement>& tiles = interpolations[slot].tiles;
        tiles.resize(input.workloads[slot].rdpTiles.size());
        // The shorter list sets the limit; tiles beyond it, and unmatched ones, keep their default
        // element.
        for (std::size_t i = 0; i < tiles.size() && i < match->tileMatches.size(); i++) {
            const TileMatch& m = match->tileMatches[i];
            if (!m.isMatched) continue;
            // Only values 4 to 7 are written, with the matched start; the first four are not
            // filled here.
            for (int k = 0; k < 4; k++) tiles[i].values[4 + k] = m.start[k];
            tiles[i].flag = 1;
        }
    }
    arrays.interpolate(context(input));
}

void LookAtInterpolationStage::process(const WorkloadStageInput& input) {
    if (input.frame == nullptr) return;
    for (const std::uint32_t slot : input.frame->workloadIndices) {
        if (slot >= workloadSlotCount) continue;
        const WorkloadMatch* match = beginRecord(input, slot);
        if (match == nullptr) continue;
        std::vector<LookAtInterpolationElement>& lookAts = interpolations[slot].lookAts;
        lookAts.resize(input.workloads[slot].lookAts.size());
        // As with tiles, the list matches the workload's length, so indices agree even where no
        // match exists.
        for (std::size_t i = 0; i < lookAts.size() && i < match->lookAtMatches.size(); i++) {
            const LookAtMatch& m = match->lookAtMatches[i];
            if (!m.isMatched) continue;
            lookAts[i].scaleChange = m.deltaX;
            lookAts[i].translateChange = m.deltaY;
            lookAts[i].flag = 1;
        }
    }
    arrays.interpolate(context(input));
}

}  // namespace Lumbrix
