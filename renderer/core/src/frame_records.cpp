// The frame record: the projection groups of a frame and the containers
// the matching passes share.
#include <algorithm>

#include "frame_interpolation_access.h"
#include "lumbrix/frame_interpolation.h"

namespace Lumbrix {

// Rounds up to whole 64-bit words and clears them: 65 bits take 2 words, 0 bits take none.
void BitSet::reset(std::size_t n) {
    count = n;
    words.assign((n + 63) / 64, 0);
}

// The used sets shrink to no bits here, so they need a reset to the right size before a bit is
// marked.
void WorkloadMatch::makeFresh() {
    viewMatches.clear();
    worldMatches.clear();
    tileMatches.clear();
    lookAtMatches.clear();
    usedPrevWorld.reset(0);
    usedPrevTiles.reset(0);
    usedPrevLookAts.reset(0);
    previousWorkloadIndex = 0;
    matched = false;
}

// Compares the score alone, so equal scores count as ties and sortByScore keeps them in their
// incoming order.
bool lessByScore(const MatchScore& a, const MatchScore& b) { return a.score < b.score; }

void sortByScore(std::vector<MatchScore>& scores) {
    // A merge sort over a scratch list of this thread: stable, and without
    // the temporary buffer std::stable_sort asks the heap for every call.
    thread_local std::vector<MatchScore> scratch;
    const std::size_t n = scores.size();
    if (n < 2) return;
    scratch.resize(n);
    // The pointers are taken after the resize, which may move the scratch storage.
    MatchScore* from = scores.data();
    MatchScore* to = scratch.data();
    // Sorted runs double in length with each pass, and the two buffers swap roles. Five scores
    // take passes of width 1, 2 and 4.
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t left = 0; left < n; left += 2 * width) {
            // Both bounds are cut to the list's end. With 5 scores and width 2, the last run
            // starts at 4, has an empty right half and is simply copied.
            const std::size_t middle = std::min(left + width, n);
            const std::size_t right = std::min(left + 2 * width, n);
            // The right run supplies an element only when its score is strictly lower. Taking it
            // on a tie would break the stable order.
            std::size_t i = left, j = middle, k = left;
            while (i < middle && j < right) to[k++] = lessByScore(from[j], from[i]) ? from[j++] : from[i++];
            while (i < middle) to[k++] = from[i++];
            while (j < right) to[k++] = from[j++];
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in the scratch list, as with the three passes
    // for 5 scores, and has to be copied back.
    if (from != scores.data()) std::copy(from, from + n, scores.data());
}

void VelocityMap::clear() {
    for (std::uint32_t i = 0; i < workloadSlotCount; i++) {
        present[i] = false;
        flags[i] = VelocityFlags{};
    }
}

// Flags only turn on here, so several callers can add to one slot in any order. The slot counts as
// present even when both new flags are false, and empty() looks at presence alone.
void VelocityMap::merge(std::uint32_t slot, VelocityFlags more) {
    if (slot >= workloadSlotCount) return;
    present[slot] = true;
    flags[slot].positions = flags[slot].positions || more.positions;
    flags[slot].texcoords = flags[slot].texcoords || more.texcoords;
}

bool VelocityMap::empty() const { return std::none_of(std::begin(present), std::end(present), [](bool b) { return b; }); }

// The hash slots keep their old indices into the emptied list, so finish must run before the next
// lookup.
void DrawCallMultimap::clear() {
    list.clear();
    calls.clear();
}

// Appends to two parallel lists, so an index found in one is valid in the other. The entry joins
// its key's chain only in finish.
void DrawCallMultimap::insert(std::uint64_t key, DrawCallRef ref, const DrawCall& call) {
    list.push_back({key, none, 0, ref});
    // The first face index only names a look-at under lighting and texture
    // generation; it sits on a cache line of its own, read only then.
    constexpr std::uint32_t lookAtBits = (1u << 17) | (1u << 18);
    const bool lookAt = (call.geometryMode & lookAtBits) == lookAtBits;
    calls.push_back({call.minWorldMatrix, call.maxWorldMatrix, call.tileIndex, call.tileCount, call.geometryMode,
                     lookAt ? call.faceIndicesStart : 0});
}

// Builds the hash table over the inserted entries and links those with equal keys in insertion
// order. The size is a power of two, so a mask can replace the modulo, and at least twice the
// entry count, so a probe always meets an empty slot. Nine entries need 32 slots.
void DrawCallMultimap::finish() {
    std::size_t size = 16;
    while (size < 2 * list.size()) size *= 2;
    slots.assign(size, Slot{});
    const std::size_t mask = size - 1;
    for (std::uint32_t i = 0; i < list.size(); i++) {
        std::size_t s = static_cast<std::size_t>(list[i].key) & mask;
        while (slots[s].head != none && list[slots[s].head].key != list[i].key) s = (s + 1) & mask;
        Slot& slot = slots[s];
        if (slot.head == none) {
            slot.head = i;
        } else {
            list[slot.tail].next = i;
        }
        slot.tail = i;
        // Every entry knows the head of its chain, which lets first() answer from any matching
        // guess.
        list[i].head = slot.head;
    }
}

// Returns the first entry of a key's chain, or none. The guess is a list index: when its key
// matches, no hashing is needed, and a wrong or out of range guess costs only the check.
std::uint32_t DrawCallMultimap::first(std::uint64_t key, std::uint32_t guess) const {
    if (guess < list.size() && list[guess].key == key) return list[guess].head;
    // Without a table the mask would wrap to all ones and the probe would read past the end.
    if (slots.empty()) return none;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t s = static_cast<std::size_t>(key) & mask;; s = (s + 1) & mask) {
        if (slots[s].head == none) return none;
        if (list[slots[s].head].key == key) return slots[s].head;
    }
}

bool lessByKey(const std::pair<std::uint32_t, std::uint32_t>& a, const std::pair<std::uint32_t, std::uint32_t>& b) {
    return a.first < b.first || (a.first == b.first && a.second < b.second);
}

void IndexPairSet::finish() {
    // Packed with the current index high, the numbers order as lessByKey does.
    std::sort(pairs.begin(), pairs.end());
    // unique removes only neighbours that are equal, so the sort has to come first.
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

// Two pairs match when their color images agree in address, format, size and width. The depth
// addresses matter only if both pairs use depth, so a pair without depth can match one with it.
bool framebufferPairsCompatible(const Workload* workloads, std::pair<std::uint32_t, std::uint32_t> a,
                                std::pair<std::uint32_t, std::uint32_t> b) {
    if (a == b) return true;
    const FramebufferPair& x = workloads[a.first].framebufferPairs[a.second];
    const FramebufferPair& y = workloads[b.first].framebufferPairs[b.second];
    auto usesDepth = [](const FramebufferPair& pair) { return pair.depthRead != 0 || pair.depthWrite == 1; };
    if (usesDepth(x) && usesDepth(y) && x.depthAddress != y.depthAddress) return false;
    if (x.colorAddress != y.colorAddress || x.colorFmt != y.colorFmt || x.colorSiz != y.colorSiz) return false;
    return x.colorWidth == y.colorWidth;
}

// Compares the candidate with the group's first member only, so small differences cannot add up
// along the group. Both transform indices must be in range, which collect ensures through
// hasCamera before it calls this.
bool projectionJoinsGroup(const Workload* workloads, const ProjectionGroup& group, const ProjectionRef& candidate) {
    if (group.empty()) return false;
    const ProjectionRef& first = group.front();
    if (!framebufferPairsCompatible(workloads, {first.workloadIndex, first.framebufferPairIndex},
                                    {candidate.workloadIndex, candidate.framebufferPairIndex}))
        return false;
    const Workload& fw = workloads[first.workloadIndex];
    const Workload& cw = workloads[candidate.workloadIndex];
    const std::uint32_t ft = projectionOf(workloads, first).transformIndex;
    const std::uint32_t ct = projectionOf(workloads, candidate).transformIndex;
    constexpr float tolerance = 1e-6f;
    if (matrixDifference(fw.viewTransforms[ft], cw.viewTransforms[ct]) > tolerance) return false;
    return matrixDifference(fw.projTransforms[ft], cw.projTransforms[ct]) <= tolerance;
}

void TransformGroupMatcher::releaseGroups(std::vector<ProjectionGroup>& groups) {
    for (ProjectionGroup& group : groups) {
        group.clear();
        spareGroups.push_back(std::move(group));
    }
    groups.clear();
}

// Spare groups were emptied by releaseGroups, so one can be used at once. The returned reference
// lasts only until the list grows again.
ProjectionGroup& TransformGroupMatcher::newGroup(std::vector<ProjectionGroup>& groups) {
    if (spareGroups.empty()) return groups.emplace_back();
    groups.push_back(std::move(spareGroups.back()));
    spareGroups.pop_back();
    return groups.back();
}

// Sorts the frame's projections into perspective and orthographic groups, then gives the
// perspective ones their scene lights and clears the old matches. The lights come second because
// they are handed out by walking the finished groups.
void TransformGroupMatcher::collect(Workload* workloads, const std::uint32_t* indices, std::uint32_t count) {
    interpolated = false;
    // The groups' member lists go to the spare list rather than the heap,
    // so that the next frame's groups reuse them.
    releaseGroups(perspectiveGroups);
    releaseGroups(orthographicGroups);
    workloadIndices.assign(indices, indices + count);

    for (const std::uint32_t w : workloadIndices) {
        if (w >= workloadSlotCount) continue;
        const Workload& workload = workloads[w];
        // The count says how many entries are in use, and the size check keeps the index inside
        // the list.
        for (std::uint32_t p = 0; p < workload.pairCount && p < workload.framebufferPairs.size(); p++) {
            const FramebufferPair& pair = workload.framebufferPairs[p];
            for (std::uint32_t k = 0; k < pair.projectionCount && k < pair.projections.size(); k++) {
                const Projection& projection = pair.projections[k];
                std::vector<ProjectionGroup>* groups = nullptr;
                if (projection.type == Projection::Perspective) groups = &perspectiveGroups;
                else if (projection.type == Projection::Orthographic) groups = &orthographicGroups;
                // A projection whose transform index lies outside the
                // workload's transforms cannot be compared: it is left out.
                if (groups == nullptr || !hasCamera(workload, projection)) continue;
                const ProjectionRef ref{w, p, k};
                // The first fitting group wins, so groups stand in the order in which their first
                // member appeared.
                auto joined = std::find_if(groups->begin(), groups->end(), [&](const ProjectionGroup& group) {
                    return projectionJoinsGroup(workloads, group, ref);
                });
                if (joined != groups->end()) joined->push_back(ref);
                else newGroup(*groups).push_back(ref);
            }
        }
    }

    // Draw calls kept by an earlier frame belong to its groups.
    perspectiveCalls.resize(perspectiveGroups.size());
    orthographicCalls.resize(orthographicGroups.size());
    for (auto* list : {&perspectiveCalls, &orthographicCalls})
        for (GroupDrawCalls& calls : *list) calls.built = false;

    scene = PresetScene();

    for (const ProjectionGroup& group : perspectiveGroups) {
        for (const ProjectionRef& ref : group) {
            Workload& workload = workloads[ref.workloadIndex];
            Projection& projection = workload.framebufferPairs[ref.framebufferPairIndex].projections[ref.projectionIndex];
            // A repeated workload (a paused frame) is collected again: its
            // lists go back to where the scene lights began first.
            if (projection.sceneLightsStart != Projection::noSceneLights)
                projection.lightCount = projection.sceneLightsStart;
            else
                projection.sceneLightsStart = projection.lightCount;
            // If the lights began at 3, a second collection sets the count back to 3 before adding
            // them, so they do not pile up.
            for (const SceneLight& light : workload.pointLights) projection.addLight(light);
        }
    }

    workloadMatches.resize(workloadSlotCount);
    // Every slot is refreshed, including those outside this frame, so no match from an earlier
    // frame survives.
    for (WorkloadMatch& match : workloadMatches) match.makeFresh();
}

// Reads the indices stored by collect, so it answers for the frame collected last. The range check
// comes first because it guards the array access.
bool TransformGroupMatcher::usesFreeCamera(const Workload* workloads) const {
    return std::any_of(workloadIndices.begin(), workloadIndices.end(), [&](std::uint32_t w) {
        return w < workloadSlotCount && workloads[w].freeCameraEnabled != 0;
    });
}

}  // namespace Lumbrix
