// Matching a frame against the previous one: world transforms by group id
// per workload position, then projection groups by camera likeness, then
// the velocity uploads of what moved.
#include <xxhash.h>

#include <algorithm>
#include <cmath>

#include "frame_interpolation_access.h"
#include "lumbrix/frame_interpolation.h"

namespace Lumbrix {

namespace {

// The valid flag separates a range that could not be determined from one that is merely empty.
struct VertexRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool valid = false;
};

// The vertices world transform t transformed: up to the next transform's
// first vertex, the last transform's up to the vertex count.
VertexRange vertexRange(const Workload& w, std::uint32_t t) {
    const std::size_t vertexCount = w.worldIndices.size();
    if (t >= w.worldVertexStarts.size()) return {};
    const std::size_t first = w.worldVertexStarts[t];
    // With starts 0, 4, 10 and 12 vertices, transform 1 covers vertices 4 to 9 and transform 2
    // covers 10 and 11.
    const std::size_t end = t + 1 < w.worldVertexStarts.size() ? w.worldVertexStarts[t + 1] : vertexCount;
    // A position takes three floats and a texture coordinate two. Checking both arrays here lets
    // the hashing and subtraction later index them without further tests.
    if (end < first || end > vertexCount || 3 * end > w.positions.size() || 2 * end > w.texcoords.size()) return {};
    return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end - first), true};
}

// Hashes the raw bits, so 0.0 and -0.0 count as different.
std::uint64_t hashFloats(const std::vector<float>& list, std::size_t first, std::size_t count) {
    return XXH3_64bits(list.data() + first, count * sizeof(float));
}

// A texture-coordinate difference wrapped into half a period either way. A
// period of 0 (the game may set one) keeps the difference as it is.
float wrapped(float d, float period) {
    // With period 32, a difference of 30 becomes -2 and -20 becomes 12; exactly 16 is left alone.
    if (period == 0.0f || !(std::fabs(d) > 0.5f * period)) return d;
    return d - std::round(d / period) * period;
}

// Working storage whose allocations survive from frame to frame. The matcher and
// matchProjectionGroups use the same instance within one call, but different members: the scores
// and group sets belong to the latter, the uploads to the former.
struct MatchScratch {
    VelocityMap velocities;
    std::vector<BufferUploadRecord> uploads;
    std::vector<MatchScore> groupScores;
    BitSet usedCurrentGroups;
    BitSet usedPreviousGroups;
};

MatchScratch& scratch() {
    thread_local MatchScratch s;
    return s;
}

// Describes the whole array as single floats, so begin and end count floats, not vertices. Only
// the pointer is stored: the source vector must not reallocate before the upload thread has copied
// it.
void setUpload(BufferUploadRecord& record, std::vector<float>& source, DrawBufferPair& destination) {
    record.data = source.data();
    record.begin = 0;
    record.end = source.size();
    record.stride = sizeof(float);
    record.bufferFlags = torvid::RenderBufferFlags::FORMATTED;
    record.viewFormats.assign(1, torvid::RenderFormat::R32_FLOAT);
    record.destination = &destination;
}

}  // namespace

void buildGroupIdMap(Workload& w) {
    w.groupIdMap.clear();
    w.ignoredTransforms.clear();
    for (std::uint32_t t = 0; t < w.worldTransforms.size(); t++) {
        const MatrixGroup* g = worldGroup(w, t);
        // Id 0xFFFFFFFF goes into neither list, while id 0 is recorded as ignored. Of the rest
        // only transforms with order 0 enter the map.
        if (g == nullptr || g->id == 0xFFFFFFFF) continue;
        if (g->id == 0) w.ignoredTransforms.push_back(t);
        else if (g->order == 0) w.groupIdMap.emplace_back(g->id, t);
    }
    // Transforms were appended in index order, so ordering by (id, index)
    // keeps equal ids in insertion order.
    std::sort(w.groupIdMap.begin(), w.groupIdMap.end());
}

// Pairs current transform a with previous transform b, then derives per-vertex velocities if their
// vertices correspond. An index outside its array leaves the match and the velocities untouched.
void setTransformMatch(Workload& c, const Workload& p, WorkloadMatch& W, const WorkloadMatch* P, std::uint32_t a,
                       std::uint32_t b, VelocityFlags& changed) {
    const MatrixGroup* group = worldGroup(c, a);
    if (group == nullptr || a >= W.worldMatches.size() || b >= p.worldTransforms.size()) return;
    const MatrixGroup& g = *group;
    TransformMatch& E = W.worldMatches[a];
    const float4x4& Mc = c.worldTransforms[a];
    const float4x4& Mp = p.worldTransforms[b];
    // Carries on from the result b received in its own frame, so the state runs along the chain of
    // matches. It must come before the checks, as it overwrites the whole result.
    if (P != nullptr && b < P->worldMatches.size()) E.result = P->worldMatches[b].result;
    E.result.checkTranslation(Mp, Mc, g.position);
    E.result.checkRotation(Mp, Mc, g.rotation, g.scale, g.skew);
    E.result.setPerspectiveMode(Mp, Mc, g.perspective);
    E.result.storeTransform(Mc, g.decompose);
    E.matchedIndex = b;
    E.isMatched = true;
    // Marks b as taken in the set of previous transforms.
    W.usedPrevWorld.set(b);

    const VertexRange rc = vertexRange(c, a);
    const VertexRange rp = vertexRange(p, b);
    // With differing vertex counts there is no vertex-to-vertex pairing; the transform match above
    // still stands, but no velocities are written.
    if (!rc.valid || !rp.valid || rc.count != rp.count) return;
    const std::uint32_t n = rc.count;
    const std::size_t sc = rc.first;
    const std::size_t sp = rp.first;

    // Stays true when the positions are not hashed, which happens only with vertex 0 and a
    // texcoord mode other than Auto; the flag is consulted only for Auto.
    bool unchanged = true;
    if (g.vertex != 0 || g.texcoord == ComponentMode::Auto) {
        const std::uint64_t hc = hashFloats(c.positions, 3 * sc, 3 * std::size_t{n});
        const std::uint64_t hp = hashFloats(p.positions, 3 * sp, 3 * std::size_t{n});
        unchanged = hc == hp;
        // Equal hashes mean no movement, so neither the subtraction nor an upload is requested for
        // this transform.
        if (g.vertex != 0 && hc != hp && c.velocities.size() >= 3 * (sc + n)) {
            for (std::size_t k = 0; k < 3 * std::size_t{n}; k++)
                c.velocities[3 * sc + k] = c.positions[3 * sc + k] - p.positions[3 * sp + k];
            changed.positions = true;
        }
    }
    if (g.texcoord != ComponentMode::Skip) {
        const std::uint64_t hc = hashFloats(c.texcoords, 2 * sc, 2 * std::size_t{n});
        const std::uint64_t hp = hashFloats(p.texcoords, 2 * sp, 2 * std::size_t{n});
        // In Auto mode texture velocities are written only if the positions stayed the same; other
        // modes reaching this point do not depend on the positions.
        if ((g.texcoord != ComponentMode::Auto || unchanged) && hc != hp && n > 0 &&
            c.texcoordVelocities.size() >= 2 * (sc + n)) {
            const float periodS = c.frameOffset[0];
            const float periodT = c.frameOffset[1];
            for (std::size_t v = 0; v < n; v++) {
                const std::size_t ic = 2 * (sc + v);
                const std::size_t ip = 2 * (sp + v);
                // Wrapping turns a scroll across the texture's edge into a short step instead of a
                // jump of nearly a full period.
                c.texcoordVelocities[ic] = wrapped(c.texcoords[ic] - p.texcoords[ip], periodS);
                c.texcoordVelocities[ic + 1] = wrapped(c.texcoords[ic + 1] - p.texcoords[ip + 1], periodT);
            }
        }
        // Set for every mode but Skip, even if no velocity was written above, so the texture
        // velocity array is uploaded.
        changed.texcoords = true;
    }
}

// Matches without keeping draw calls for the current groups or consulting those of the previous
// ones.
void matchProjectionGroups(const MatchContext& context, const std::vector<ProjectionGroup>& C,
                           const std::vector<ProjectionGroup>& G) {
    matchProjectionGroups(context, C, G, nullptr, nullptr);
}

// Scores every current group against every previous one, then walks the sorted scores and accepts
// a pair only if both sides are still free. Three current and two previous groups give six scores
// and at most two pairs.
void matchProjectionGroups(const MatchContext& context, const std::vector<ProjectionGroup>& C,
                           const std::vector<ProjectionGroup>& G, std::vector<GroupDrawCalls>* currentCalls,
                           const std::vector<GroupDrawCalls>* previousCalls) {
    MatchScratch& s = scratch();
    std::vector<MatchScore>& scores = s.groupScores;
    scores.clear();
    s.usedCurrentGroups.reset(C.size());
    s.usedPreviousGroups.reset(G.size());
    const Workload* workloads = context.workloads;
    for (std::uint32_t i = 0; i < C.size(); i++) {
        // An empty group has no first projection to stand for it, so it is never scored.
        if (C[i].empty()) continue;
        const Workload& wc = workloads[C[i][0].workloadIndex];
        const std::uint32_t tc = projectionOf(workloads, C[i][0]).transformIndex;
        for (std::uint32_t j = 0; j < G.size(); j++) {
            if (G[j].empty()) continue;
            const Workload& wp = workloads[G[j][0].workloadIndex];
            const std::uint32_t tp = projectionOf(workloads, G[j][0]).transformIndex;
            // A group is judged by the camera of its first projection alone, adding the view and
            // projection differences.
            const float score = matrixDifference(wc.viewTransforms[tc], wp.viewTransforms[tp]) +
                                matrixDifference(wc.projTransforms[tc], wp.projTransforms[tp]);
            scores.push_back({i, j, score});
        }
    }
    sortByScore(scores);
    for (const MatchScore& score : scores) {
        // If the pair (0, 1) is taken first, (0, 0) and (2, 1) are passed over, while (1, 0) can
        // still match.
        if (s.usedCurrentGroups.test(score.current) || s.usedPreviousGroups.test(score.previous)) continue;
        // The call lists run parallel to the group lists; a missing or shorter list simply yields
        // null for this pair.
        GroupDrawCalls* kept =
            currentCalls != nullptr && score.current < currentCalls->size() ? &(*currentCalls)[score.current] : nullptr;
        const GroupDrawCalls* before = previousCalls != nullptr && score.previous < previousCalls->size()
                                           ? &(*previousCalls)[score.previous]
                                           : nullptr;
        matchGroupPair(context, C[score.current], G[score.previous], kept, before);
        s.usedCurrentGroups.set(score.current);
        s.usedPreviousGroups.set(score.previous);
    }
}

void TransformGroupMatcher::match(RenderQueueWorker* worker, Workload* workloads, const TransformGroupMatcher& previous,
                                  BufferUploader* uploader, bool& uploaded, bool& tilesMoved, bool& lookAtsMatched) {
    MatchScratch& s = scratch();
    // The outputs are reset before any early return, so the caller never sees values from an
    // earlier frame.
    tilesMoved = false;
    lookAtsMatched = false;
    uploaded = false;
    // Read by the next frame's match through its previous argument, to decide whether this frame's
    // results may be carried on.
    interpolated = true;
    s.velocities.clear();
    if (workloadMatches.size() != workloadSlotCount) {
        workloadMatches.resize(workloadSlotCount);
        for (WorkloadMatch& m : workloadMatches) m.makeFresh();
    }

    // Workloads pair by position in the two lists: with three now and two before, the third gets
    // no match here.
    const std::size_t positions = std::min(workloadIndices.size(), previous.workloadIndices.size());
    for (std::size_t i = 0; i < positions; i++) {
        const std::uint32_t c = workloadIndices[i];
        const std::uint32_t p = previous.workloadIndices[i];
        if (c >= workloadSlotCount || p >= workloadSlotCount) continue;
        Workload& cw = workloads[c];
        const Workload& pw = workloads[p];
        WorkloadMatch& W = workloadMatches[c];
        W.previousWorkloadIndex = p;
        W.matched = true;
        // These lists are sized by the current workload, whereas the used sets below are sized by
        // the previous one, whose entries they mark.
        W.viewMatches.assign(cw.viewProjTransforms.size(), TransformMatch{});
        W.worldMatches.assign(cw.worldTransforms.size(), TransformMatch{});
        W.tileMatches.assign(cw.rdpTiles.size(), TileMatch{});
        W.lookAtMatches.assign(cw.lookAts.size(), LookAtMatch{});
        W.usedPrevWorld.reset(pw.worldTransforms.size());
        W.usedPrevTiles.reset(pw.rdpTiles.size());
        W.usedPrevLookAts.reset(pw.lookAts.size());
        // Only the current map is rebuilt; the previous workload is const, so its map must still
        // be there from an earlier call.
        buildGroupIdMap(cw);
        // Stays null, so that no earlier result is carried on, unless the previous matcher ran and
        // had matched this very slot.
        const WorkloadMatch* P = nullptr;
        if (previous.interpolated && p < previous.workloadMatches.size() && previous.workloadMatches[p].matched)
            P = &previous.workloadMatches[p];

        // Pass 1: both maps ascend by id, so one walk pairs equal ids in
        // insertion order.
        VelocityFlags changed;
        const auto& cm = cw.groupIdMap;
        const auto& pm = pw.groupIdMap;
        // With current ids 5, 5, 7 and previous ids 5, 7, the first 5 pairs, the second is skipped
        // as smaller than 7, and the 7s pair.
        for (std::size_t x = 0, y = 0; !cm.empty() && x < cm.size() && y < pm.size();) {
            if (cm[x].first < pm[y].first) x++;
            else if (pm[y].first < cm[x].first) y++;
            else {
                setTransformMatch(cw, pw, W, P, cm[x].second, pm[y].second, changed);
                x++;
                y++;
            }
        }
        // Merged per slot because pass 2 is handed the same map through its context and works with
        // these flags too.
        if (changed.any()) s.velocities.merge(c, changed);
    }

    // Pass 2, perspective groups with perspective groups only.
    const MatchContext context{workloads, this, &previous, &s.velocities, &tilesMoved, &lookAtsMatched};
    // Runs after the id pass, whose matches and used marks are then already in place.
    matchProjectionGroups(context, perspectiveGroups, previous.perspectiveGroups, &perspectiveCalls,
                          &previous.perspectiveCalls);
    matchProjectionGroups(context, orthographicGroups, previous.orthographicGroups, &orthographicCalls,
                          &previous.orthographicCalls);

    if (s.velocities.empty()) return;
    std::size_t count = 0;
    // Counted first so the list has its final size: up to two records per slot, one for positions
    // and one for texture coordinates.
    for (std::uint32_t slot = 0; slot < workloadSlotCount; slot++)
        count += (s.velocities.at(slot).positions ? 1 : 0) + (s.velocities.at(slot).texcoords ? 1 : 0);
    s.uploads.resize(count);
    std::size_t n = 0;
    for (std::uint32_t slot = 0; slot < workloadSlotCount; slot++) {
        const VelocityFlags flags = s.velocities.at(slot);
        Workload& w = workloads[slot];
        if (flags.positions) setUpload(s.uploads[n++], w.velocities, w.drawBuffers[Workload::VelocitiesBuffer]);
        if (flags.texcoords)
            setUpload(s.uploads[n++], w.texcoordVelocities, w.drawBuffers[Workload::TexcoordVelocitiesBuffer]);
    }
    // The velocities are already in the workloads at this point; without a worker or uploader they
    // just stay on the CPU and uploaded remains false.
    if (worker == nullptr || uploader == nullptr) return;
    // The uploader copies the record list, so the scratch can be reused, but the records still
    // point into the workloads' velocity arrays until its wait returns.
    uploader->submit(worker, s.uploads);
    uploaded = true;
}

}  // namespace Lumbrix
