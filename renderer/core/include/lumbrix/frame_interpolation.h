// Frame interpolation's record of one game frame and its comparison with the
// frame before. `collect` gathers a frame's perspective and orthographic
// projections into groups that share one camera and one framebuffer;
// `match` pairs the frame with the previous one: world transforms by group
// id, projection groups by camera likeness, then inside each pair of groups
// the cameras, the world transforms of draw calls with the same render
// state, texture tiles and look-at vectors. It writes vertex velocities
// into the current workload and hands them to the buffer uploader. The
// workload thread alone uses these records; its scratch lists live per
// thread and are emptied, not freed, so a steady frame allocates nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/matrix_math.h"
#include "lumbrix/preset_scene.h"
#include "lumbrix/transform_match_result.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

// How a component of a matrix group takes part.
namespace ComponentMode {
constexpr std::uint8_t Skip = 0;
constexpr std::uint8_t Interpolate = 1;
constexpr std::uint8_t Auto = 2;
}  // namespace ComponentMode

// The slots of the workload ring.
constexpr std::uint32_t workloadSlotCount = 4;

struct ProjectionRef {
    std::uint32_t workloadIndex = 0;
    std::uint32_t framebufferPairIndex = 0;
    std::uint32_t projectionIndex = 0;
    bool operator==(const ProjectionRef&) const = default;
};

// Projections sharing one camera, in collection order; the first member
// stands for the group.
using ProjectionGroup = std::vector<ProjectionRef>;

struct TransformMatch {
    TransformMatchResult result;
    std::uint32_t matchedIndex = 0;  // in the previous workload's array
    bool isMatched = false;
};

struct TileMatch {
    float4 step;   // per-frame movement of uls, ult, lrs, lrt
    float4 start;  // where the interpolation of those four starts
    bool isMatched = false;
};

struct LookAtMatch {
    float4 deltaX;
    float4 deltaY;
    bool isMatched = false;
};

class BitSet {
public:
    // `n` bits, all clear; storage is kept.
    void reset(std::size_t n);
    bool test(std::size_t i) const { return i < count && (words[i >> 6] >> (i & 63) & 1) != 0; }
    void set(std::size_t i) {
        if (i < count) words[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
    std::size_t size() const { return count; }

private:
    std::vector<std::uint64_t> words;
    std::size_t count = 0;
};

// One workload of the frame against the workload at the same position of
// the previous frame.
struct WorkloadMatch {
    std::vector<TransformMatch> viewMatches;   // per view-projection transform
    std::vector<TransformMatch> worldMatches;  // per world transform
    std::vector<TileMatch> tileMatches;        // per RDP tile
    std::vector<LookAtMatch> lookAtMatches;    // per look-at
    BitSet usedPrevWorld;
    BitSet usedPrevTiles;
    BitSet usedPrevLookAts;
    std::uint32_t previousWorkloadIndex = 0;
    bool matched = false;

    // Empty arrays and bit sets (their storage kept), nothing matched.
    void makeFresh();
};

struct MatchScore {
    std::uint32_t current = 0;
    std::uint32_t previous = 0;
    float score = 0.0f;
};

bool lessByScore(const MatchScore& a, const MatchScore& b);
// Ascending by score; equal scores keep the order they were appended in.
void sortByScore(std::vector<MatchScore>& scores);

// Whether positions or texture coordinates of a workload got velocities.
struct VelocityFlags {
    bool positions = false;
    bool texcoords = false;
    bool any() const { return positions || texcoords; }
};

// Velocity flags per workload slot, walked in slot order.
class VelocityMap {
public:
    void clear();
    void merge(std::uint32_t slot, VelocityFlags flags);
    bool empty() const;
    bool contains(std::uint32_t slot) const { return slot < workloadSlotCount && present[slot]; }
    VelocityFlags at(std::uint32_t slot) const { return contains(slot) ? flags[slot] : VelocityFlags{}; }

private:
    bool present[workloadSlotCount] = {};
    VelocityFlags flags[workloadSlotCount];
};

// A draw call found under its render-state key: the member of its group,
// its index in the member's projection, and what its transforms allow.
struct DrawCallRef {
    static constexpr std::uint32_t memberLimit = 1u << 10;
    static constexpr std::uint32_t drawCallLimit = 1u << 20;

    std::uint32_t bits = 0;  // member 0-9, draw call 10-29, byOrder 30, tiles 31
    bool tilesAuto = false;

    DrawCallRef() = default;
    DrawCallRef(std::uint32_t member, std::uint32_t drawCall, bool byOrder, bool tiles, bool tilesAuto_)
        : bits((member & 0x3FF) | (drawCall & 0xFFFFF) << 10 | (byOrder ? 1u << 30 : 0u) | (tiles ? 1u << 31 : 0u)),
          tilesAuto(tilesAuto_) {}
    std::uint32_t member() const { return bits & 0x3FF; }
    std::uint32_t drawCall() const { return bits >> 10 & 0xFFFFF; }
    bool byOrder() const { return (bits >> 30 & 1) != 0; }
    bool tiles() const { return (bits >> 31) != 0; }
};

// Draw calls by key hash; equal keys in insertion order. Entries are
// appended, then `finish` indexes them by key (an open-addressing table over
// storage kept from frame to frame). The draw-call fields the pairing reads
// are copied out as they are appended, so that following a key stays within
// this map rather than jumping through the workloads' draw calls.
class DrawCallMultimap {
public:
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t next = 0;  // the next entry with this key, or `none`
        std::uint32_t head = 0;  // the first entry with this key
        DrawCallRef ref;
    };
    struct CallFields {
        std::uint16_t minWorldMatrix = 0;
        std::uint16_t maxWorldMatrix = 0;
        std::uint32_t tileIndex = 0;
        std::uint32_t tileCount = 0;
        std::uint32_t geometryMode = 0;
        std::uint32_t faceIndicesStart = 0;
    };
    static constexpr std::uint32_t none = 0xFFFFFFFF;

    void clear();
    void insert(std::uint64_t key, DrawCallRef ref, const DrawCall& call);
    void finish();
    // Entries in insertion order.
    const std::vector<Entry>& entries() const { return list; }
    const CallFields& fields(std::uint32_t index) const { return calls[index]; }
    // The first entry with `key` (follow `next` for the others), or `none`.
    // `guess` is an entry that may carry the key: two frames' draw calls
    // mostly come in the same order, and a right guess spares the look-up.
    std::uint32_t first(std::uint64_t key, std::uint32_t guess = none) const;

private:
    // The key of a slot is that of its head entry.
    struct Slot {
        std::uint32_t head = none;
        std::uint32_t tail = none;
    };
    std::vector<Entry> list;
    std::vector<CallFields> calls;
    std::vector<Slot> slots;  // a power of two, at least twice the entries
};

// Ordered set of (current, previous) index pairs: appended, then ordered
// (first element, then second) and made unique by `finish`. Pairs are kept
// packed, current in the high half.
class IndexPairSet {
public:
    void clear() { pairs.clear(); }
    void add(std::uint32_t current, std::uint32_t previous) {
        pairs.push_back(std::uint64_t{current} << 32 | previous);
    }
    void finish();
    const std::vector<std::uint64_t>& sorted() const { return pairs; }
    static std::uint32_t currentOf(std::uint64_t pair) { return static_cast<std::uint32_t>(pair >> 32); }
    static std::uint32_t previousOf(std::uint64_t pair) { return static_cast<std::uint32_t>(pair); }

private:
    std::vector<std::uint64_t> pairs;
};

// A group's draw calls by key, kept with the frame record that built them
// while it matched as the current frame: the next frame finds them there as
// the previous frame's instead of reading the draw calls again.
struct GroupDrawCalls {
    DrawCallMultimap calls;
    bool built = false;
};

bool lessByKey(const std::pair<std::uint32_t, std::uint32_t>& a, const std::pair<std::uint32_t, std::uint32_t>& b);

struct TransformDistance {
    float translation = 3.4028235e38f;
    float orientation = 3.4028235e38f;
    float screen = 3.4028235e38f;
    bool valid = false;
};

// The 28 key bytes: both combine words, both other-mode words, the geometry
// mode, the triangle count and the chain of the group ids under the call.
std::uint64_t drawCallKeyHash(const std::uint32_t key[7]);

class TransformGroupMatcher;

// What pass 2 and the group-pair matching work on.
struct MatchContext {
    Workload* workloads = nullptr;
    TransformGroupMatcher* current = nullptr;
    const TransformGroupMatcher* previous = nullptr;
    VelocityMap* velocities = nullptr;
    bool* tilesMoved = nullptr;
    bool* lookAtsMatched = nullptr;
};

class TransformGroupMatcher {
public:
    PresetScene scene;
    std::vector<WorkloadMatch> workloadMatches;  // four after `collect`, by workload slot
    std::vector<ProjectionGroup> perspectiveGroups;
    std::vector<ProjectionGroup> orthographicGroups;
    std::vector<std::uint32_t> workloadIndices;
    bool interpolated = false;
    // Parallel to the two group lists.
    std::vector<GroupDrawCalls> perspectiveCalls;
    std::vector<GroupDrawCalls> orthographicCalls;

    // Rebuilds the record from the given workload slots.
    void collect(Workload* workloads, const std::uint32_t* indices, std::uint32_t count);
    bool usesFreeCamera(const Workload* workloads) const;
    // Matches this record against `previous` (another record). The velocity
    // uploads go to `uploader` on `worker`'s device.
    void match(RenderQueueWorker* worker, Workload* workloads, const TransformGroupMatcher& previous,
               BufferUploader* uploader, bool& uploaded, bool& tilesMoved, bool& lookAtsMatched);

private:
    void releaseGroups(std::vector<ProjectionGroup>& groups);
    ProjectionGroup& newGroup(std::vector<ProjectionGroup>& groups);
    // Member lists of groups of earlier frames, kept for their storage.
    std::vector<ProjectionGroup> spareGroups;
};

bool framebufferPairsCompatible(const Workload* workloads, std::pair<std::uint32_t, std::uint32_t> a,
                                std::pair<std::uint32_t, std::uint32_t> b);
bool projectionJoinsGroup(const Workload* workloads, const ProjectionGroup& group, const ProjectionRef& candidate);

// Rebuilds `groupIdMap` and `ignoredTransforms` of `workload`.
void buildGroupIdMap(Workload& workload);
// Fills W.worldMatches[currentIndex] from world transform `currentIndex` of
// `current` and `previousIndex` of `previous`; P is the previous frame's
// match of the previous workload, or null.
void setTransformMatch(Workload& current, const Workload& previous, WorkloadMatch& W, const WorkloadMatch* P,
                       std::uint32_t currentIndex, std::uint32_t previousIndex, VelocityFlags& changed);
void matchProjectionGroups(const MatchContext& context, const std::vector<ProjectionGroup>& currentGroups,
                           const std::vector<ProjectionGroup>& previousGroups);
// The same, keeping the current groups' draw calls in `currentCalls` and
// reusing those of `previousCalls` that were kept (either may be null).
void matchProjectionGroups(const MatchContext& context, const std::vector<ProjectionGroup>& currentGroups,
                           const std::vector<ProjectionGroup>& previousGroups,
                           std::vector<GroupDrawCalls>* currentCalls, const std::vector<GroupDrawCalls>* previousCalls);
void matchGroupPair(const MatchContext& context, const ProjectionGroup& C, const ProjectionGroup& G);
void matchGroupPair(const MatchContext& context, const ProjectionGroup& C, const ProjectionGroup& G,
                    GroupDrawCalls* currentCalls, const GroupDrawCalls* previousCalls);
// Adds every draw call of one projection (member `member` of its group).
void addDrawCallRefs(DrawCallMultimap& multimap, std::uint32_t member, const Workload& workload,
                     const Projection& projection);
TransformDistance transformDistance(const float4x4& currentWorld, const float4x4& currentViewProj,
                                    const float4x4& previousWorld, const float4x4& previousViewProj,
                                    const TransformMatch* previousMatch);

}  // namespace Lumbrix
