// Matching inside a pair of projection groups: the members' cameras, then
// the world transforms, tiles and look-ats of draw calls whose render state
// and transform groups hash alike.
#include <xxhash.h>

#include <cmath>

#include "frame_interpolation_access.h"
#include "lumbrix/frame_interpolation.h"

namespace Lumbrix {

namespace {

constexpr float largestFloat = 3.4028235e38f;
constexpr std::uint32_t automaticId = 0xFFFFFFFF;
constexpr std::uint32_t lightingBit = 1u << 17;
constexpr std::uint32_t textureGenerationBit = 1u << 18;

// Working buffers that outlive a single group pair. matchGroupPair clears or refills each one
// before it reads it, so no pair sees what another left behind.
struct PairScratch {
    DrawCallMultimap currentCalls;
    DrawCallMultimap previousCalls;
    IndexPairSet transformPairs;
    IndexPairSet tilePairs;
    IndexPairSet lookAtPairs;
    std::vector<MatchScore> transformScores;
    // Per current transform index, the previous index last added with it:
    // the draw calls under one transform propose the same pair many times.
    std::vector<std::uint32_t> lastPairedWith;
};

// One set per thread, so threads do not share buffers. A matchGroupPair call nested inside another
// on the same thread would overwrite the outer call's pairs.
PairScratch& scratch() {
    thread_local PairScratch s;
    return s;
}

float length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// Determinant of the upper left 3x3 part, the axes without the translation. transformDistance
// needs just its sign, which tells a mirrored transform from an unmirrored one.
float determinant3(const float4x4& m) {
    const auto& a = m.m;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

float4 rowTimes(const float4& v, const float4x4& m) {
    float4 r;
    for (int j = 0; j < 4; j++) r[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + v.w * m.m[3][j];
    return r;
}

// Takes row 3 of world, its translation, through viewProj. A w closer to zero than 1e-6 would blow
// up the quotient, so such a point is left undivided.
float4 projected(const float4x4& world, const float4x4& viewProj) {
    float4 p = rowTimes(world.row(3), viewProj);
    if (std::fabs(p.w) >= 1e-6f) p = {p.x / p.w, p.y / p.w, p.z / p.w, 1.0f};
    return p;
}

// A reference holds a member's position in its group, not a workload index, so it must be resolved
// against the group it was built from.
const Workload& workloadOf(const Workload* workloads, const ProjectionGroup& group, DrawCallRef ref) {
    return workloads[group[ref.member()].workloadIndex];
}

// The look-at index of a draw call: that of the vertex its first corner
// names, in look-at records. Null when an index is outside its array.
bool lookAtIndex(const Workload& w, const DrawCallMultimap::CallFields& call, std::uint32_t& index) {
    if (call.faceIndicesStart >= w.faceIndices.size()) return false;
    const std::uint32_t vertex = w.faceIndices[call.faceIndicesStart];
    if (vertex >= w.lookAtIndices.size()) return false;
    // The record index sits above the two lowest bits, so 13 becomes 3.
    index = static_cast<std::uint32_t>(w.lookAtIndices[vertex] >> 2);
    return index < w.lookAts.size();
}

bool tilesInRange(const Workload& w, const DrawCallMultimap::CallFields& call) {
    // The sum is taken in 64 bits because in 32 bits a start of 0xFFFFFFFF plus a count of 2 would
    // wrap to 1 and pass. Both arrays are checked since the same index later reads drawCallTiles
    // in addPairs and rdpTiles in matchTile.
    const std::uint64_t end = std::uint64_t{call.tileIndex} + call.tileCount;
    return end <= w.rdpTiles.size() && end <= w.drawCallTiles.size();
}

// Turns two draw calls with equal keys into candidate index pairs. Nothing is matched yet:
// matchGroupPair decides among the candidates once the draw calls have been walked.
void addPairs(const MatchContext& context, const ProjectionGroup& C, const ProjectionGroup& G, std::uint32_t ia,
              std::uint32_t ib, const DrawCallMultimap& now, const DrawCallMultimap& before, PairScratch& s) {
    const Workload* workloads = context.workloads;
    const DrawCallRef a = now.entries()[ia].ref;
    const DrawCallRef b = before.entries()[ib].ref;
    const DrawCallMultimap::CallFields& da = now.fields(ia);
    const DrawCallMultimap::CallFields& db = before.fields(ib);
    const Workload& wa = workloadOf(workloads, C, a);
    const Workload& wb = workloadOf(workloads, G, b);

    // Signed spans make a range whose minimum lies above its maximum negative, and the test below
    // leaves it out.
    const int spanA = static_cast<int>(da.maxWorldMatrix) - static_cast<int>(da.minWorldMatrix);
    const int spanB = static_cast<int>(db.maxWorldMatrix) - static_cast<int>(db.minWorldMatrix);
    // Transforms pair by position, so the ranges must be equally long: 4..6 against 10..12
    // proposes (4, 10), (5, 11) and (6, 12).
    if (a.byOrder() && b.byOrder() && spanA == spanB && spanA >= 0) {
        for (int i = 0; i <= spanA; i++) {
            const std::uint32_t ta = da.minWorldMatrix + static_cast<std::uint32_t>(i);
            const std::uint32_t tb = db.minWorldMatrix + static_cast<std::uint32_t>(i);
            const MatrixGroup* ga = worldGroup(wa, ta);
            const MatrixGroup* gb = worldGroup(wb, tb);
            if (ga == nullptr || gb == nullptr || ga->id != gb->id) continue;
            // One qualifying transform is enough for byOrder(), so each is tested again here:
            // automatic ids pass, others need a nonzero id and order 1.
            if (ga->id != automaticId && (ga->id == 0 || ga->order != 1)) continue;
            if (ta < s.lastPairedWith.size()) {
                if (s.lastPairedWith[ta] == tb) continue;
                s.lastPairedWith[ta] = tb;
            }
            s.transformPairs.add(ta, tb);
        }
    }

    if (da.tileCount == db.tileCount && da.tileCount > 0 && a.tiles() && b.tiles() && tilesInRange(wa, da) &&
        tilesInRange(wb, db)) {
        for (std::uint32_t i = 0; i < da.tileCount; i++) {
            const std::uint32_t xa = da.tileIndex + i;
            const std::uint32_t xb = db.tileIndex + i;
            // Textures must agree only where both sides are automatic; otherwise position alone
            // makes the pair.
            if (a.tilesAuto && b.tilesAuto && wa.drawCallTiles[xa].texture != wb.drawCallTiles[xb].texture) continue;
            s.tilePairs.add(xa, xb);
        }
    }

    const std::uint32_t lookAtBits = lightingBit | textureGenerationBit;
    std::uint32_t la = 0, lb = 0;
    if ((da.geometryMode & lookAtBits) == lookAtBits && (db.geometryMode & lookAtBits) == lookAtBits &&
        lookAtIndex(wa, da, la) && lookAtIndex(wb, db, lb))
        s.lookAtPairs.add(la, lb);
}

// Even indices lie on the s axis and odd ones on t, the split by which matchTile picks its
// per-axis fields.
float coordinate(const RDPTile& t, int i) {
    switch (i) {
    case 0: return t.uls;
    case 1: return t.ult;
    case 2: return t.lrs;
    default: return t.lrt;
    }
}

// Leaves out the four corner coordinates, since their change is what matchTile measures.
bool sameTileSetUp(const RDPTile& a, const RDPTile& b) {
    return a.fmt == b.fmt && a.siz == b.siz && a.stride == b.stride && a.masks == b.masks && a.maskt == b.maskt &&
           a.cms == b.cms && a.cmt == b.cmt && a.shifts == b.shifts && a.shiftt == b.shiftt;
}

// The % operator keeps the sign of v, so a negative remainder is lifted by one period: -3 with
// period 128 gives 125.
std::int64_t wrappedInto(std::int64_t v, std::int64_t period) {
    const std::int64_t r = v % period;
    return r < 0 ? r + period : r;
}

// Matches one tile pair and derives a start and a step per coordinate. The first fitting pair
// takes both tiles, and later pairs naming either are ignored.
void matchTile(const Workload& c, const Workload& p, WorkloadMatch& W, const WorkloadMatch* P, std::uint32_t xa,
               std::uint32_t xb, bool& tilesMoved) {
    if (xa >= W.tileMatches.size() || xa >= c.rdpTiles.size() || xb >= p.rdpTiles.size()) return;
    TileMatch& e = W.tileMatches[xa];
    if (e.isMatched || W.usedPrevTiles.test(xb)) return;
    const RDPTile& A = c.rdpTiles[xa];
    const RDPTile& B = p.rdpTiles[xb];
    if (!sameTileSetUp(A, B)) return;
    // Copying the whole previous record brings over the step measured last time, which old then
    // holds.
    if (P != nullptr && xb < P->tileMatches.size()) e = P->tileMatches[xb];
    const float4 old = e.step;
    bool moved = false;
    for (int i = 0; i < 4; i++) {
        const bool sAxis = i % 2 == 0;
        const std::int64_t m = sAxis ? A.masks : A.maskt;
        const std::int32_t cm = sAxis ? A.cms : A.cmt;
        const float ai = coordinate(A, i);
        const float bi = coordinate(B, i);
        const auto ra = static_cast<std::int64_t>(std::round(ai));
        const auto rb = static_cast<std::int64_t>(std::round(bi + old[i]));
        bool same = false;
        // With cm zero and a mask, coordinates a multiple of 4 * m apart count as the same place.
        // For m = 32, bi = 128, old step 2 and ai = 2, both 130 and 2 wrap to 2, so the step stays
        // 2 instead of becoming -126.
        if (cm == 0) same = m != 0 ? wrappedInto(ra, 4 * m) == wrappedInto(rb, 4 * m) : ra == rb;
        const float diff = ai - bi;
        e.start[i] = ai - old[i];
        // A new difference replaces the old step only if the old step missed and the move is under
        // 2 * m. With m = 32 and old step 0, going from 8 to 10 sets the step to 2, while a jump
        // of 70 leaves it at 0. A zero m always keeps the old step.
        e.step[i] = !same && std::fabs(diff) < 2.0f * static_cast<float>(m) ? diff : old[i];
        if (diff != 0.0f) moved = true;
    }
    e.isMatched = true;
    W.usedPrevTiles.set(xb);
    if (moved) tilesMoved = true;
}

}  // namespace

// Equal hashes stand for equal keys from here on: addPairs does not compare the seven values
// again.
std::uint64_t drawCallKeyHash(const std::uint32_t key[7]) { return XXH3_64bits(key, 7 * sizeof(std::uint32_t)); }

// Both groups go through this function, so their keys have the same layout and calls of one can be
// looked up among those of the other.
void addDrawCallRefs(DrawCallMultimap& multimap, std::uint32_t member, const Workload& w, const Projection& projection) {
    // Beyond the widths of a reference the draw calls stay unmatched.
    if (member >= DrawCallRef::memberLimit) return;
    const std::uint32_t calls = std::min<std::uint32_t>(projection.drawCallCount, DrawCallRef::drawCallLimit);
    const std::uint32_t available = std::min<std::uint32_t>(calls, static_cast<std::uint32_t>(projection.drawCalls.size()));
    for (std::uint32_t d = 0; d < available; d++) {
        const DrawCall& call = projection.drawCalls[d];
        // Draw calls are large records read a few fields at a time: fetch
        // those fields of a call ahead while this one is hashed.
        if (d + 6 < available) {
            const DrawCall& ahead = projection.drawCalls[d + 6];
            __builtin_prefetch(&ahead.minWorldMatrix);
            __builtin_prefetch(&ahead.combine);
            __builtin_prefetch(&ahead.tileIndex);
            __builtin_prefetch(&ahead.geometryMode);
        }
        std::uint32_t chain = 0;
        bool byOrder = false, tiles = false, tilesAuto = false, inRange = true;
        for (std::uint32_t t = call.minWorldMatrix; t <= call.maxWorldMatrix; t++) {
            const MatrixGroup* g = worldGroup(w, t);
            if (g == nullptr) {
                inRange = false;
                break;
            }
            // Multiplying before the xor makes the chain depend on order: ids 5 then 7 give 162, 7
            // then 5 give 226.
            chain = (chain * 33) ^ g->id;
            byOrder = byOrder || g->id == automaticId || (g->order == 1 && g->id != 0);
            tiles = tiles || g->tile != ComponentMode::Skip;
            tilesAuto = tilesAuto || g->tile == ComponentMode::Auto;
        }
        // One transform without a group drops the whole call, as its key would cover just part of
        // the range.
        if (!inRange) continue;
        const std::uint32_t key[7] = {call.combine[0], call.combine[1], call.otherModeL,    call.otherModeH,
                                      call.geometryMode, call.triangleCount, chain};
        multimap.insert(drawCallKeyHash(key), DrawCallRef(member, d, byOrder, tiles, tilesAuto), call);
    }
}

TransformDistance transformDistance(const float4x4& Mc, const float4x4& Vc, const float4x4& Mp, const float4x4& Vp,
                                    const TransformMatch* prev) {
    TransformDistance d;
    // A negative product means that exactly one of the two is mirrored. The early return does not
    // set valid, which the caller tests before scoring the pair.
    if (determinant3(Mp) * determinant3(Mc) < 0.0f) return d;

    // Adding the last movement compares against where the transform was heading: from x = 10 with
    // a last delta of 2, a current x of 12 is at distance 0 and one of 10 at distance 2.
    float4 predicted = Mp.row(3);
    if (prev != nullptr) {
        const float4& delta = prev->result.lastDelta;
        predicted = {predicted.x + delta.x, predicted.y + delta.y, predicted.z + delta.z, predicted.w};
    }
    d.translation = length3(Mc.m[3][0] - predicted.x, Mc.m[3][1] - predicted.y, Mc.m[3][2] - predicted.z);

    d.orientation = 0.0f;
    // Each axis adds 1 minus the cosine of its turn, with scale divided out. A quarter turn about
    // one axis gives 0 + 1 + 1 = 2. A zero-length axis gives NaN, which matchGroupPair keeps out
    // of the score.
    for (int k = 0; k < 3; k++) {
        const float lc = length3(Mc.m[k][0], Mc.m[k][1], Mc.m[k][2]);
        const float lp = length3(Mp.m[k][0], Mp.m[k][1], Mp.m[k][2]);
        const float dot = (Mc.m[k][0] / lc) * (Mp.m[k][0] / lp) + (Mc.m[k][1] / lc) * (Mp.m[k][1] / lp) +
                          (Mc.m[k][2] / lc) * (Mp.m[k][2] / lp);
        d.orientation += 1.0f - dot;
    }

    const float4 sp = projected(Mp, Vp);
    const float4 sc = projected(Mc, Vc);
    d.screen = length3(sc.x - sp.x, sc.y - sp.y, sc.z - sp.z);
    d.valid = true;
    return d;
}

void matchGroupPair(const MatchContext& context, const ProjectionGroup& C, const ProjectionGroup& G) {
    matchGroupPair(context, C, G, nullptr, nullptr);
}

void matchGroupPair(const MatchContext& context, const ProjectionGroup& C, const ProjectionGroup& G,
                    GroupDrawCalls* currentCalls, const GroupDrawCalls* previousCalls) {
    if (C.empty() || G.empty()) return;
    PairScratch& s = scratch();
    Workload* workloads = context.workloads;
    // The first members' workloads stand for the whole groups in the later stages: indices found
    // under any member are looked up in these two.
    const std::uint32_t c = C[0].workloadIndex;
    const std::uint32_t p = G[0].workloadIndex;
    WorkloadMatch& W = context.current->workloadMatches[c];
    const TransformGroupMatcher& previous = *context.previous;
    const WorkloadMatch* P = nullptr;
    if (previous.interpolated && p < previous.workloadMatches.size() && previous.workloadMatches[p].matched)
        P = &previous.workloadMatches[p];

    // Cameras: the first member whose camera matches decides for the
    // members after it.
    DrawCallMultimap& now = currentCalls != nullptr ? currentCalls->calls : s.currentCalls;
    now.clear();
    bool carried = false;
    std::uint32_t k = 0;
    for (std::uint32_t f = 0; f < C.size(); f++) {
        const Workload& w = workloads[C[f].workloadIndex];
        const Projection& proj = projectionOf(workloads, C[f]);
        // Runs ahead of the continue statements, so a member's draw calls are collected even when
        // its camera is skipped.
        addDrawCallRefs(now, f, w, proj);
        const std::uint32_t t = proj.transformIndex;
        if (t >= W.viewMatches.size()) continue;
        if (carried) {
            W.viewMatches[t] = W.viewMatches[k];
            continue;
        }
        if (f >= G.size()) continue;
        TransformMatch& e = W.viewMatches[t];
        if (e.isMatched) {
            carried = true;
            k = t;
            continue;
        }
        const Workload& q = workloads[G[f].workloadIndex];
        const std::uint32_t rt = projectionOf(workloads, G[f]).transformIndex;
        const MatrixGroup* gc = cameraGroup(w, t);
        const MatrixGroup* gp = cameraGroup(q, rt);
        if (gc == nullptr || gp == nullptr || rt >= q.viewTransforms.size()) continue;
        MatrixGroup modes = *gc;
        bool matched = false;
        // An automatic camera pairs with the member at the same position whatever that one's id,
        // and overrides the group's modes. Otherwise a nonzero id must be equal on both sides, and
        // id 0 does not match.
        if (gc->id == automaticId) {
            matched = true;
            modes.position = modes.rotation = modes.scale = modes.skew = ComponentMode::Interpolate;
            modes.decompose = 0;
        } else if (gc->id != 0) {
            matched = gp->id == gc->id;
        }
        // carried stays false here, so the next member still gets its own try.
        if (!matched) {
            e.result = TransformMatchResult();
            continue;
        }
        if (P != nullptr && rt < P->viewMatches.size()) e.result = P->viewMatches[rt].result;
        const float4x4& Vp = q.viewTransforms[rt];
        const float4x4& Vc = w.viewTransforms[t];
        e.result.checkTranslation(Vp, Vc, modes.position);
        e.result.checkRotation(Vp, Vc, modes.rotation, modes.scale, modes.skew);
        e.result.storeTransform(Vc, modes.decompose);
        e.matchedIndex = rt;
        e.isMatched = true;
        carried = true;
        k = t;
    }
    // The walk below looks keys up in the previous calls alone, so a scratch map is left
    // unfinished here. A caller's map is finished and marked built, so that it can serve as
    // previousCalls later.
    if (currentCalls != nullptr) {
        now.finish();
        currentCalls->built = true;
    }
    // A kept map saves the rebuild. Its references hold member positions, so it must have been
    // built from the members of G in the same order.
    const DrawCallMultimap* kept = previousCalls != nullptr && previousCalls->built ? &previousCalls->calls : nullptr;
    if (kept == nullptr) {
        s.previousCalls.clear();
        for (std::uint32_t g = 0; g < G.size(); g++)
            addDrawCallRefs(s.previousCalls, g, workloads[G[g].workloadIndex], projectionOf(workloads, G[g]));
        s.previousCalls.finish();
    }
    const DrawCallMultimap& before = kept != nullptr ? *kept : s.previousCalls;

    // Candidate pairs from draw calls with equal keys. The pair sets order
    // what is found, so the walk may follow the current calls in any order.
    s.transformPairs.clear();
    s.tilePairs.clear();
    s.lookAtPairs.clear();
    // With each slot at none, the first partner proposed for a transform is not mistaken for a
    // repeat.
    s.lastPairedWith.assign(workloads[c].worldTransforms.size(), DrawCallMultimap::none);
    const auto& current = now.entries();
    const auto& earlier = before.entries();
    // Each current call meets each previous call with its key, so 3 equal calls against 4 run
    // addPairs 12 times.
    for (std::uint32_t i = 0; i < current.size(); i++)
        for (std::uint32_t j = before.first(current[i].key, i); j != DrawCallMultimap::none; j = earlier[j].next)
            addPairs(context, C, G, i, j, now, before, s);
    s.transformPairs.finish();
    s.tilePairs.finish();
    s.lookAtPairs.finish();

    // World transforms, cheapest pairs first.
    Workload& cw = workloads[c];
    const Workload& pw = workloads[p];
    const std::uint32_t ct = projectionOf(workloads, C[0]).transformIndex;
    const std::uint32_t pt = projectionOf(workloads, G[0]).transformIndex;
    // Screen distance needs both view-projections, taken from the groups' first cameras. If either
    // is out of range the world transforms stay unmatched, but tiles and look-ats are still
    // handled.
    if (ct < cw.viewProjTransforms.size() && pt < pw.viewProjTransforms.size()) {
        const float4x4& Vc = cw.viewProjTransforms[ct];
        const float4x4& Vp = pw.viewProjTransforms[pt];
        std::vector<MatchScore>& scores = s.transformScores;
        scores.clear();
        for (const std::uint64_t pair : s.transformPairs.sorted()) {
            const std::uint32_t ta = IndexPairSet::currentOf(pair);
            const std::uint32_t tb = IndexPairSet::previousOf(pair);
            if (ta >= cw.worldTransforms.size() || tb >= pw.worldTransforms.size()) continue;
            const TransformMatch* prev = P != nullptr && tb < P->worldMatches.size() ? &P->worldMatches[tb] : nullptr;
            const TransformDistance d = transformDistance(cw.worldTransforms[ta], Vc, pw.worldTransforms[tb], Vp, prev);
            if (!d.valid) continue;
            // Infinity and NaN both fail the less-than test, so a translation of 2, an orientation
            // of NaN and a screen distance of 0.5 score 2.5.
            float score = 0.0f;
            for (const float part : {d.translation, d.orientation, d.screen})
                if (part < largestFloat) score += part;
            scores.push_back({ta, tb, score});
        }
        sortByScore(scores);
        VelocityFlags changed;
        // Greedy choice: a pair is passed over once either side is taken. With scores (0,0) = 1,
        // (0,1) = 2, (1,0) = 3 and (1,1) = 9 it settles on (0,0) and (1,1), not on the smallest
        // total.
        for (const MatchScore& score : scores) {
            if (score.current >= W.worldMatches.size() || W.worldMatches[score.current].isMatched ||
                W.usedPrevWorld.test(score.previous))
                continue;
            setTransformMatch(cw, pw, W, P, score.current, score.previous, changed);
        }
        if (changed.any() && context.velocities != nullptr) context.velocities->merge(c, changed);
    }

    for (const std::uint64_t pair : s.tilePairs.sorted())
        matchTile(cw, pw, W, P, IndexPairSet::currentOf(pair), IndexPairSet::previousOf(pair), *context.tilesMoved);

    // Look-ats have no score, so the first pair in sorted order whose two sides are free wins.
    for (const std::uint64_t pair : s.lookAtPairs.sorted()) {
        const std::uint32_t la = IndexPairSet::currentOf(pair);
        const std::uint32_t lb = IndexPairSet::previousOf(pair);
        if (la >= W.lookAtMatches.size() || la >= cw.lookAts.size() || lb >= pw.lookAts.size()) continue;
        LookAtMatch& e = W.lookAtMatches[la];
        if (e.isMatched || W.usedPrevLookAts.test(lb)) continue;
        const RSPLookAt& lookAtNow = cw.lookAts[la];
        const RSPLookAt& lookAtBefore = pw.lookAts[lb];
        e.deltaX = {lookAtNow.x[0] - lookAtBefore.x[0], lookAtNow.x[1] - lookAtBefore.x[1], lookAtNow.x[2] - lookAtBefore.x[2], 0.0f};
        e.deltaY = {lookAtNow.y[0] - lookAtBefore.y[0], lookAtNow.y[1] - lookAtBefore.y[1], lookAtNow.y[2] - lookAtBefore.y[2], 0.0f};
        e.isMatched = true;
        W.usedPrevLookAts.set(lb);
        *context.lookAtsMatched = true;
    }
}

}  // namespace Lumbrix
