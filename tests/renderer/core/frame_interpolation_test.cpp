// Frame interpolation on hand-built workloads: the projection groups of a
// frame, matching by group id, pairing of groups, cameras, world transforms
// by score, vertex velocities and their uploads, tiles and look-ats. The
// uploads go to a buffer uploader on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lumbrix/frame_interpolation.h"
#include "testbench/recorded_workload_ring.h"
#include "testbench/workload_builder.h"

namespace {

using namespace Lumbrix;
using testbench::diagonal;
using testbench::translated;
using testbench::Vertex;
using testbench::WorkloadBuilder;

// The last diagonal element is 0 and m[2][3] is -1, so w comes from z alone. That makes it a
// perspective matrix, unlike the identity that other tests use as their projection.
float4x4 perspectiveMatrix() {
    float4x4 p = diagonal(1.5f, 2.0f, -1.0f, 0.0f);
    p.m[2][3] = -1.0f;
    p.m[3][2] = -2.0f;
    return p;
}

// Runs frames through two records that swap roles, as a renderer would: the one just filled
// becomes the previous one of the next frame. Tests build workloads into ring slots first, call
// frame() in the order the frames should follow each other, and then read the outcome through
// last() and lastMatch().
class FrameInterpolation : public testing::Test, protected testbench::RecordedWorkloadRing {
protected:
    // The device belongs to a base class, and bases are constructed before members, so its address
    // can be handed to the uploader here.
    FrameInterpolation() : uploader(&device) {}

    WorkloadBuilder build(std::uint32_t slot) { return WorkloadBuilder(ring[slot]); }

    // Collects slot `now` into the current record and matches it against
    // the previous record; then the two records change places.
    void frame(std::uint32_t now) {
        // The parity of `turn` picks the record: frame 0 fills records[0] against the still empty
        // records[1], frame 1 fills records[1] against records[0], and so on.
        TransformGroupMatcher& current = records[turn % 2];
        const TransformGroupMatcher& previous = records[(turn + 1) % 2];
        current.collect(ring.get(), &now, 1);
        current.match(&worker, ring.get(), previous, &uploader, uploaded, tilesMoved, lookAtsMatched);
        // The uploads are waited for before control returns to the test, which may read the
        // submitted records or rebuild the vectors they point into.
        uploader.wait();
        turn++;
    }
    // A first frame over the empty slot 3. Matching by id pairs against the
    // id map a workload got when it was itself matched as the current
    // workload, so the frame in slot 0 must be matched against one first.
    void prime() { frame(3); }
    // Collects without matching (the frame before the first match).
    void collectOnly(std::uint32_t now) {
        // The turn advances here too, so the next frame finds this record as its previous one
        // although match() never ran on it.
        records[turn % 2].collect(ring.get(), &now, 1);
        turn++;
    }
    // `turn` already points at the record to fill next, so the other one is the latest: after the
    // first frame turn is 1 and this gives records[0].
    TransformGroupMatcher& last() { return records[(turn + 1) % 2]; }
    // The index is the ring slot, not the position in the collected list. The entry is replaced
    // when the same record is collected again, two frames later, so a reference to it must not be
    // kept beyond that.
    WorkloadMatch& lastMatch(std::uint32_t slot) { return last().workloadMatches[slot]; }
    const std::vector<BufferUploadRecord>& uploads() const { return uploader.submittedRecords(); }

    BufferUploader uploader;
    TransformGroupMatcher records[2];
    unsigned turn = 0;
    bool uploaded = false, tilesMoved = false, lookAtsMatched = false;
};

// --- Projection groups -------------------------------------------------

struct GroupingCase {
    // One row changes one element of the view or the projection matrix by its delta and gives the
    // number of groups that two projections with these cameras must form.
    const char* name;
    float viewDelta;
    float projDelta;
    std::size_t groups;
};

class Grouping : public FrameInterpolation, public testing::WithParamInterface<GroupingCase> {};

TEST_P(Grouping, MatricesWithinOneMillionthShareAGroup) {
    WorkloadBuilder b = build(0);
    const std::uint32_t pair = b.pair();
    float4x4 view = translated(0.0f, 0.0f, 0.0f);
    float4x4 proj = perspectiveMatrix();
    const std::uint32_t first = b.camera(view, proj);
    // Both changed elements start at 0, so the delta is stored at full precision. Added to an
    // element such as 1.5 it would be rounded to the much coarser float steps there and could land
    // on the other side of the tolerance.
    view.m[0][1] += GetParam().viewDelta;
    proj.m[1][0] += GetParam().projDelta;
    const std::uint32_t second = b.camera(view, proj);
    b.projection(pair, first);
    b.projection(pair, second);
    const std::uint32_t slot = 0;
    TransformGroupMatcher record;
    record.collect(ring.get(), &slot, 1);
    EXPECT_EQ(record.perspectiveGroups.size(), GetParam().groups);
    // collect() alone forms groups; the record counts as interpolated after match().
    EXPECT_FALSE(record.interpolated);
}

INSTANTIATE_TEST_SUITE_P(Tolerance, Grouping,
                         testing::Values(GroupingCase{"ViewJoins", 5e-7f, 0.0f, 1},
                                         GroupingCase{"ViewSplits", 2e-6f, 0.0f, 2},
                                         GroupingCase{"ProjectionJoins", 0.0f, 5e-7f, 1},
                                         GroupingCase{"ProjectionSplits", 0.0f, 2e-6f, 2}),
                         [](const auto& row) { return std::string(row.param.name); });

// The first pair is fixed at width 320 and depth image 0x200000, and a row gives the second pair's
// width and depth image and the depth flags of both.
struct PairCase {
    const char* name;
    std::uint16_t widthB;
    std::uint32_t depthB;
    std::uint8_t depthReadA, depthWriteA, depthReadB, depthWriteB;
    bool compatible;
};

class PairCompatibility : public FrameInterpolation, public testing::WithParamInterface<PairCase> {};

TEST_P(PairCompatibility, DecidesWhetherEqualCamerasShareAGroup) {
    const PairCase& c = GetParam();
    WorkloadBuilder b = build(1);
    const std::uint32_t a = b.pair(0x100000, 320, 0x200000, c.depthReadA, c.depthWriteA);
    const std::uint32_t other = b.pair(0x100000, c.widthB, c.depthB, c.depthReadB, c.depthWriteB);
    const std::uint32_t cam = b.camera(identity(), perspectiveMatrix());
    b.projection(a, cam);
    b.projection(other, cam);
    // Asked directly first, then through collect(): both projections use the same camera, so the
    // number of groups depends on the pairs' compatibility alone.
    EXPECT_EQ(framebufferPairsCompatible(ring.get(), {1, a}, {1, other}), c.compatible);
    // A pair is compatible with itself whatever its flags are, including the row with a
    // depth-write flag of 2.
    EXPECT_TRUE(framebufferPairsCompatible(ring.get(), {1, other}, {1, other}));
    const std::uint32_t slot = 1;
    TransformGroupMatcher record;
    record.collect(ring.get(), &slot, 1);
    EXPECT_EQ(record.perspectiveGroups.size(), c.compatible ? 1u : 2u);
}

// A different colour width separates pairs at once. A different depth image does so when both
// pairs use depth, and reading or writing is enough for that: in OtherDepthBothUseDepth the first
// pair only reads and the second only writes.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PairCompatibility,
    testing::Values(PairCase{"SameTargets", 320, 0x200000, 1, 1, 1, 1, true},
                    PairCase{"OtherColorWidth", 640, 0x200000, 1, 1, 1, 1, false},
                    PairCase{"OtherDepthBothUseDepth", 320, 0x300000, 1, 0, 0, 1, false},
                    PairCase{"OtherDepthFirstUsesNone", 320, 0x300000, 0, 0, 1, 1, true},
                    PairCase{"OtherDepthSecondUsesNone", 320, 0x300000, 1, 1, 0, 0, true},
                    // Only a depth-write flag of exactly 1 counts as using depth.
                    PairCase{"DepthWriteTwoIsNoDepth", 320, 0x300000, 1, 1, 0, 2, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FrameInterpolation, AProjectionJoinsTheFirstGroupThatTakesItAndGroupsAreNeverMerged) {
    WorkloadBuilder b = build(0);
    const std::uint32_t p0 = b.pair(0x100000, 320);
    const std::uint32_t p1 = b.pair(0x100000, 640);
    const std::uint32_t p2 = b.pair(0x100000, 320);
    const std::uint32_t cam = b.camera(identity(), perspectiveMatrix());
    const std::uint32_t other = b.camera(translated(1, 0, 0), perspectiveMatrix());
    // Collected pair by pair: (p0, 0) opens group 0, (p0, 1) another
    // camera opens group 1, (p1, 0) has group 1's camera but another width
    // and opens group 2, (p2, 0) joins group 1 (the first that takes it).
    b.projection(p0, other);
    b.projection(p0, cam);
    b.projection(p1, cam);
    b.projection(p2, cam);
    // This has the camera of perspective group 0 and still stays out of it, because orthographic
    // projections are grouped in a list of their own. The rectangle after it joins neither list.
    b.projection(p2, other, Projection::Orthographic);
    b.projection(p2, cam, Projection::Rectangle);
    const std::uint32_t slot = 0;
    TransformGroupMatcher record;
    record.collect(ring.get(), &slot, 1);
    ASSERT_EQ(record.perspectiveGroups.size(), 3u);
    EXPECT_EQ(record.perspectiveGroups[0], (ProjectionGroup{{0, p0, 0}}));
    // A member names the workload slot, the pair and the projection's index within that pair.
    // Equal cameras are not enough: this group and group 2 share theirs and stay apart because of
    // the width.
    EXPECT_EQ(record.perspectiveGroups[1], (ProjectionGroup{{0, p0, 1}, {0, p2, 0}}));
    EXPECT_EQ(record.perspectiveGroups[2], (ProjectionGroup{{0, p1, 0}}));
    ASSERT_EQ(record.orthographicGroups.size(), 1u);
    EXPECT_EQ(record.orthographicGroups[0], (ProjectionGroup{{0, p2, 1}}));
    EXPECT_EQ(record.workloadIndices, std::vector<std::uint32_t>{0});
}

TEST_F(FrameInterpolation, RectanglesAndTrianglesFormNoGroupsAndFourFreshMatchesRemain) {
    WorkloadBuilder b = build(2);
    const std::uint32_t pair = b.pair();
    b.projection(pair, 0, Projection::Rectangle);
    b.projection(pair, 0, Projection::Triangle);
    const std::uint32_t slot = 2;
    TransformGroupMatcher record;
    // The record starts with leftovers, seven entries with one of them matched, so that the check
    // shows collect() both resizing the list to the ring's four slots and clearing what was in it.
    record.workloadMatches.resize(7);
    record.workloadMatches[2].matched = true;
    record.collect(ring.get(), &slot, 1);
    EXPECT_TRUE(record.perspectiveGroups.empty());
    EXPECT_TRUE(record.orthographicGroups.empty());
    ASSERT_EQ(record.workloadMatches.size(), 4u);
    for (const WorkloadMatch& m : record.workloadMatches) {
        EXPECT_FALSE(m.matched);
        EXPECT_TRUE(m.worldMatches.empty());
        EXPECT_EQ(m.previousWorkloadIndex, 0u);
    }
}

TEST_F(FrameInterpolation, SceneLightsGoToPerspectiveMembersOnceEvenWhenTheWorkloadIsCollectedAgain) {
    WorkloadBuilder b = build(0);
    const std::uint32_t pair = b.pair();
    const std::uint32_t cam = b.camera(identity(), perspectiveMatrix());
    const std::uint32_t k0 = b.projection(pair, cam);
    const std::uint32_t k1 = b.projection(pair, cam);
    const std::uint32_t k2 = b.projection(pair, cam, Projection::Orthographic);
    SceneLight game;
    game.diffuseColor[0] = 0.5f;
    // This light is added before collect() and has to stay first. The scene's lights are appended
    // behind it, which makes 1 + 2 = 3 for k0.
    ring[0].framebufferPairs[pair].projections[k0].addLight(game);
    SceneLight scene1, scene2;
    scene1.diffuseColor[0] = 1.0f;
    scene2.diffuseColor[1] = 1.0f;
    ring[0].pointLights = {scene1, scene2};
    const std::uint32_t slot = 0;
    TransformGroupMatcher record;
    // The second round would give k0 five lights and k1 four if collect() appended again without
    // dropping the scene lights it added before.
    for (int repeat = 0; repeat < 2; repeat++) {
        record.collect(ring.get(), &slot, 1);
        const FramebufferPair& p = ring[0].framebufferPairs[pair];
        ASSERT_EQ(p.projections[k0].lightCount, 3u) << "collect " << repeat;
        EXPECT_EQ(p.projections[k0].lights[0].diffuseColor[0], 0.5f);
        EXPECT_EQ(p.projections[k0].lights[1].diffuseColor[0], 1.0f);
        EXPECT_EQ(p.projections[k0].lights[2].diffuseColor[1], 1.0f);
        EXPECT_EQ(p.projections[k1].lightCount, 2u);
        // The orthographic projection shares pair and camera with the others but receives no scene
        // lights.
        EXPECT_EQ(p.projections[k2].lightCount, 0u);
    }
}

TEST_F(FrameInterpolation, TheSceneSettingsAreTheDefaultsAndTheFreeCameraIsAskedOfTheListedWorkloads) {
    TransformGroupMatcher record;
    // With no workload collected there is none to ask, and the answer is no.
    EXPECT_FALSE(record.usesFreeCamera(ring.get()));
    // A value that collect() must replace, which shows that the scene settings are set anew and
    // not kept from an earlier use of the record.
    record.scene.tonemapExposure = 9.0f;
    // Slot 3 asks for the free camera but is not in the first list, so the flag has no effect
    // until the list names that slot.
    ring[3].freeCameraEnabled = 1;
    std::uint32_t slots[] = {1, 2};
    record.collect(ring.get(), slots, 2);
    EXPECT_FALSE(record.usesFreeCamera(ring.get()));
    EXPECT_EQ(record.scene.tonemapExposure, 0.35f);
    EXPECT_EQ(record.scene.lumaUpdateTime, 1.1f);
    EXPECT_TRUE(record.scene.estimateAmbientLight);
    slots[1] = 3;
    record.collect(ring.get(), slots, 2);
    EXPECT_TRUE(record.usesFreeCamera(ring.get()));
}

// --- Pass 1: group ids -------------------------------------------------

TEST_F(FrameInterpolation, GroupIdSevenTwiceAgainstOnceMatchesTheFirstOnly) {
    // No pairs or draw calls are built, so matching by id is the only pass that can find anything
    // for these transforms.
    WorkloadBuilder before = build(0);
    const std::uint32_t g0 = before.group(7);
    const std::uint32_t prev7 = before.world(translated(1, 0, 0), g0);
    WorkloadBuilder now = build(1);
    const std::uint32_t g1 = now.group(7);
    const std::uint32_t zero = now.group(0);
    const std::uint32_t first = now.world(translated(1, 0, 0), g1);
    const std::uint32_t ignored = now.world(translated(5, 0, 0), zero);
    const std::uint32_t second = now.world(translated(2, 0, 0), g1);
    prime();
    frame(0);
    frame(1);
    // Both transforms of id 7 are entered in the order they were added, and the one of id 0 goes
    // to the ignored list instead of the map.
    EXPECT_EQ(ring[1].groupIdMap,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{7, first}, {7, second}}));
    EXPECT_EQ(ring[1].ignoredTransforms, std::vector<std::uint32_t>{ignored});
    const WorkloadMatch& W = lastMatch(1);
    EXPECT_TRUE(W.matched);
    EXPECT_EQ(W.previousWorkloadIndex, 0u);
    // Three transforms were added and there are four entries: index 0 is taken before the first
    // one, which is why single transforms have index 1 in the tests below.
    ASSERT_EQ(W.worldMatches.size(), 4u);
    EXPECT_TRUE(W.worldMatches[first].isMatched);
    EXPECT_EQ(W.worldMatches[first].matchedIndex, prev7);
    // The previous frame has one transform of id 7 and the first took it. A previous transform is
    // given away once, as usedPrevWorld records, so the second goes without.
    EXPECT_FALSE(W.worldMatches[second].isMatched);
    EXPECT_FALSE(W.worldMatches[ignored].isMatched);
    EXPECT_TRUE(W.usedPrevWorld.test(prev7));
    EXPECT_FALSE(uploaded);
}

TEST_F(FrameInterpolation, GroupIdZeroIsNeverMatchedEvenUnchanged) {
    for (std::uint32_t slot : {0u, 1u}) {
        WorkloadBuilder b = build(slot);
        const std::uint32_t pair = b.pair();
        const std::uint32_t cam = b.camera(identity(), identity());
        const std::uint32_t k = b.projection(pair, cam);
        // Both frames hold the same transform under the same draw call, so a match would cost
        // nothing. It is the id 0 of the group that keeps it from being matched.
        const std::uint32_t t = b.world(translated(3, 0, 0), b.group(0, 1));
        b.drawCall(pair, k, static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t));
    }
    frame(0);
    frame(1);
    const WorkloadMatch& W = lastMatch(1);
    EXPECT_FALSE(W.worldMatches[1].isMatched);
    // An unmatched entry keeps its initial values, so matchedIndex 0 means nothing unless
    // isMatched is set.
    EXPECT_EQ(W.worldMatches[1].matchedIndex, 0u);
    EXPECT_EQ(W.worldMatches[1].result.decompose, true);
    EXPECT_EQ(W.worldMatches[1].result.currentSlot, 0);
}

TEST_F(FrameInterpolation, PositionsBeyondThePreviousListStayUnmatched) {
    collectOnly(0);
    // Workloads are paired by their position in the two lists, not by slot number. Slot 1 at
    // position 0 meets slot 0; slot 2 at position 1 finds the previous list, one entry long,
    // already at its end.
    std::uint32_t slots[] = {1, 2};
    TransformGroupMatcher& current = records[turn % 2];
    current.collect(ring.get(), slots, 2);
    current.match(&worker, ring.get(), records[(turn + 1) % 2], &uploader, uploaded, tilesMoved, lookAtsMatched);
    EXPECT_TRUE(current.interpolated);
    EXPECT_TRUE(current.workloadMatches[1].matched);
    EXPECT_EQ(current.workloadMatches[1].previousWorkloadIndex, 0u);
    EXPECT_FALSE(current.workloadMatches[2].matched);
    // Without a partner not even the list of world matches is sized, so code that reads an entry
    // must check `matched` first.
    EXPECT_TRUE(current.workloadMatches[2].worldMatches.empty());
}

// --- Pass 2: pairs of groups -------------------------------------------

TEST_F(FrameInterpolation, ThreeGroupsAgainstTwoFormTwoPairsCheapestFirst) {
    // View x offsets: scores (c0,g0) 3, (c0,g1) 1, (c1,g0) 2, (c1,g1) 5,
    // (c2,g0) 0.5, (c2,g1) 4.5: greedily c2-g0, then c0-g1; c1 is left.
    WorkloadBuilder before = build(0);
    const std::uint32_t bp = before.pair();
    const std::uint32_t g0 = before.camera(translated(0, 0, 0), perspectiveMatrix());
    const std::uint32_t g1 = before.camera(translated(4, 0, 0), perspectiveMatrix());
    before.projection(bp, g0);
    before.projection(bp, g1);
    WorkloadBuilder now = build(1);
    const std::uint32_t np = now.pair();
    const std::uint32_t c0 = now.camera(translated(3, 0, 0), perspectiveMatrix());
    const std::uint32_t c1 = now.camera(translated(-2, 0, 0), perspectiveMatrix());
    const std::uint32_t c2 = now.camera(translated(-0.5f, 0, 0), perspectiveMatrix());
    now.projection(np, c0);
    now.projection(np, c1);
    now.projection(np, c2);
    // prime() is not needed here: pairs of groups are formed from the cameras, not from the id map
    // that slot 0 would lack.
    frame(0);
    frame(1);
    const WorkloadMatch& W = lastMatch(1);
    ASSERT_EQ(W.viewMatches.size(), 4u);
    EXPECT_TRUE(W.viewMatches[c2].isMatched);
    EXPECT_EQ(W.viewMatches[c2].matchedIndex, g0);
    EXPECT_TRUE(W.viewMatches[c0].isMatched);
    EXPECT_EQ(W.viewMatches[c0].matchedIndex, g1);
    // Its best candidate was g0 at a distance of 2, but g0 went to c2 at 0.5 and g1 to c0 at 1.
    // Three groups against two leave one without a partner, and its camera stays unmatched.
    EXPECT_FALSE(W.viewMatches[c1].isMatched);
}

TEST_F(FrameInterpolation, EqualScoresKeepTheOrderOfCurrentThenPreviousIndex) {
    WorkloadBuilder before = build(0);
    const std::uint32_t bp = before.pair();
    // The previous cameras lie at x = 1 and -1 and the current ones at y = 1 and -1, so all four
    // combinations are equally far apart and the order alone decides: c0 takes g0 first, which
    // leaves g1 for c1.
    const std::uint32_t g0 = before.camera(translated(1, 0, 0), perspectiveMatrix());
    const std::uint32_t g1 = before.camera(translated(-1, 0, 0), perspectiveMatrix());
    before.projection(bp, g0);
    before.projection(bp, g1);
    WorkloadBuilder now = build(1);
    const std::uint32_t np = now.pair();
    const std::uint32_t c0 = now.camera(translated(0, 1, 0), perspectiveMatrix());
    const std::uint32_t c1 = now.camera(translated(0, -1, 0), perspectiveMatrix());
    now.projection(np, c0);
    now.projection(np, c1);
    frame(0);
    frame(1);
    const WorkloadMatch& W = lastMatch(1);
    EXPECT_EQ(W.viewMatches[c0].matchedIndex, g0);
    EXPECT_EQ(W.viewMatches[c1].matchedIndex, g1);
}

TEST(MatchScores, TheSortIsStableOverEqualScores) {
    std::vector<MatchScore> scores;
    const float values[] = {2, 1, 2, 0, 1, 2, 0, 1, 1, 2, 0};
    // `current` rises while `previous` falls, so a sort that broke ties by the previous index
    // would turn each run of equal scores round and fail.
    for (std::uint32_t i = 0; i < std::size(values); i++) scores.push_back({i, 10 - i, values[i]});
    sortByScore(scores);
    // The indices of the zeros, then of the ones, then of the twos, each run in the order of
    // insertion.
    const std::uint32_t order[] = {3, 6, 10, 1, 4, 7, 8, 0, 2, 5, 9};
    for (std::size_t i = 0; i < std::size(order); i++) EXPECT_EQ(scores[i].current, order[i]) << i;
    EXPECT_TRUE(lessByScore({0, 0, 1.0f}, {0, 0, 2.0f}));
    // Equal scores are not less than each other in either order, as a strict ordering needs.
    EXPECT_FALSE(lessByScore({0, 0, 2.0f}, {0, 0, 2.0f}));
    // The first index decides and the second counts when the first is equal, so {1, 9} comes
    // before {2, 0}.
    EXPECT_TRUE(lessByKey({1, 9}, {2, 0}));
    EXPECT_TRUE(lessByKey({1, 2}, {1, 3}));
    EXPECT_FALSE(lessByKey({1, 3}, {1, 3}));
}

TEST(DrawCallMultimaps, FindEveryEntryOfAKeyInInsertionOrderWithOrWithoutAGuess) {
    DrawCallMultimap map;
    DrawCall call;
    const std::uint64_t keys[] = {7, 9, 7, 3, 7, 9};
    for (std::uint32_t i = 0; i < std::size(keys); i++) {
        // The entry's number is put into a field of the call, so that fields(3) can be told from
        // the other entries' fields below.
        call.tileIndex = i;
        map.insert(keys[i], DrawCallRef(0, i, false, false, false), call);
    }
    // Lookups come after finish(), once the last entry is in.
    map.finish();
    auto walk = [&](std::uint64_t key, std::uint32_t guess) {
        std::vector<std::uint32_t> found;
        // first() finds the start of the key's chain and `next` leads through the later entries
        // with that key until `none`. The guess is a hint and must not change what is found.
        for (std::uint32_t j = map.first(key, guess); j != DrawCallMultimap::none; j = map.entries()[j].next)
            found.push_back(map.entries()[j].ref.drawCall());
        return found;
    };
    EXPECT_EQ(walk(7, DrawCallMultimap::none), (std::vector<std::uint32_t>{0, 2, 4}));
    EXPECT_EQ(walk(7, 4), (std::vector<std::uint32_t>{0, 2, 4}));  // a right guess starts at the first
    EXPECT_EQ(walk(7, 1), (std::vector<std::uint32_t>{0, 2, 4}));  // a wrong one looks it up
    EXPECT_EQ(walk(9, 5), (std::vector<std::uint32_t>{1, 5}));
    // A guess beyond the six entries is tolerated and falls back to the lookup.
    EXPECT_EQ(walk(3, 99), (std::vector<std::uint32_t>{3}));
    EXPECT_TRUE(walk(8, 0).empty());
    EXPECT_EQ(map.fields(3).tileIndex, 3u);
    // The largest values that fit: 10 bits for the member and 20 for the draw call. With all flags
    // set, none of the parts may spill into another.
    const DrawCallRef ref(1023, (1u << 20) - 1, true, true, true);
    EXPECT_EQ(ref.member(), 1023u);
    EXPECT_EQ(ref.drawCall(), (1u << 20) - 1);
    EXPECT_TRUE(ref.byOrder() && ref.tiles() && ref.tilesAuto);
    // Packed from the low end: 5 in bits 0 to 9, 6 from bit 10 on (6144), and the second flag in
    // bit 31.
    EXPECT_EQ(DrawCallRef(5, 6, false, true, false).bits, 5u | 6u << 10 | 1u << 31);
}

// --- Cameras -----------------------------------------------------------

TEST_F(FrameInterpolation, AnAutomaticCameraIsAlwaysMatchedWithInterpolateModesAndNoDecomposition) {
    WorkloadBuilder before = build(0);
    const std::uint32_t bp = before.pair();
    // The previous camera belongs to group id 9 and the current one to the automatic group. For an
    // automatic camera this difference does not prevent the match.
    const std::uint32_t g = before.camera(translated(0, 0, 0), perspectiveMatrix(), before.group(9));
    before.projection(bp, g);
    WorkloadBuilder now = build(1);
    const std::uint32_t np = now.pair();
    const std::uint32_t c = now.camera(translated(50, 0, 0), perspectiveMatrix());  // group 0: automatic
    now.projection(np, c);
    frame(0);
    frame(1);
    const TransformMatch& e = lastMatch(1).viewMatches[c];
    EXPECT_TRUE(e.isMatched);
    EXPECT_EQ(e.matchedIndex, g);
    EXPECT_TRUE(e.result.interpolateTranslation);  // a jump of 50, but the mode is Interpolate
    EXPECT_TRUE(e.result.interpolateRotation);
    EXPECT_TRUE(e.result.interpolateScale);
    EXPECT_TRUE(e.result.interpolateSkew);
    EXPECT_FALSE(e.result.decompose);
    // With decompose off, no decomposition is stored for the current slot and it stays marked
    // invalid.
    EXPECT_EQ(e.result.decomposed[e.result.currentSlot].valid, 0);
}

TEST_F(FrameInterpolation, ALaterMemberCopiesTheCameraOfTheFirstMemberThatMatched) {
    WorkloadBuilder before = build(0);
    const std::uint32_t bp = before.pair();
    const std::uint32_t b0 = before.camera(identity(), perspectiveMatrix(), before.group(6));
    const std::uint32_t b1 = before.camera(identity(), perspectiveMatrix(), before.group(5));
    before.projection(bp, b0);
    before.projection(bp, b1);
    WorkloadBuilder now = build(1);
    const std::uint32_t np = now.pair();
    const std::uint32_t five = now.group(5);
    const std::uint32_t c0 = now.camera(identity(), perspectiveMatrix(), five);
    const std::uint32_t c1 = now.camera(identity(), perspectiveMatrix(), five);
    const std::uint32_t c2 = now.camera(identity(), perspectiveMatrix(), now.group(0));
    now.projection(np, c0);
    now.projection(np, c1);
    now.projection(np, c2);
    frame(0);
    frame(1);
    // Groups are formed by camera matrices and pairs, so three equal cameras share one group
    // although their matrix groups differ. Within it, members are compared by position: c0 with
    // b0, c1 with b1.
    ASSERT_EQ(last().perspectiveGroups.size(), 1u);
    const WorkloadMatch& W = lastMatch(1);
    EXPECT_FALSE(W.viewMatches[c0].isMatched);  // 5 against 6
    EXPECT_TRUE(W.viewMatches[c1].isMatched);
    EXPECT_EQ(W.viewMatches[c1].matchedIndex, b1);
    // The third member has no partner and its own group is 0: it takes the
    // second member's match whole.
    EXPECT_TRUE(W.viewMatches[c2].isMatched);
    // It was never compared with b1 itself, since the previous group ends after two members.
    EXPECT_EQ(W.viewMatches[c2].matchedIndex, b1);
    EXPECT_EQ(W.viewMatches[c2].result.currentSlot, W.viewMatches[c1].result.currentSlot);
}

// --- World transforms by score -----------------------------------------

class ByScore : public FrameInterpolation {
protected:
    // One pair, an identity camera and one draw call over one world
    // transform per entry (all of the automatic group).
    void frameOf(std::uint32_t slot, const std::vector<float4x4>& transforms, std::vector<std::uint32_t> ids = {}) {
        // The transforms get the indices 1, 2 and so on in the order of the list, and these are
        // the numbers the tests expect in matchedIndex.
        WorkloadBuilder b = build(slot);
        const std::uint32_t pair = b.pair();
        const std::uint32_t cam = b.camera(identity(), identity());
        const std::uint32_t k = b.projection(pair, cam);
        for (std::size_t i = 0; i < transforms.size(); i++) {
            // Without ids the transforms use group index 0, which may be matched by score. With
            // ids each gets a group of its own, whose id then goes into the draw call's key.
            const std::uint32_t group = ids.empty() ? 0 : b.group(ids[i], 1);
            const std::uint32_t t = b.world(transforms[i], group);
            // The last two arguments are the first and last world transform of the call, both
            // included, so this spans a single one.
            b.drawCall(pair, k, static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t));
        }
    }
};

TEST_F(ByScore, TheNearerOfTwoCandidatesWins) {
    // Distances from x = 10 are 10 and 1, so the second transform, index 2, is the nearer.
    frameOf(0, {translated(0, 0, 0), translated(9, 0, 0)});
    frameOf(1, {translated(10, 0, 0)});
    frame(0);
    frame(1);
    const TransformMatch& e = lastMatch(1).worldMatches[1];
    EXPECT_TRUE(e.isMatched);
    EXPECT_EQ(e.matchedIndex, 2u);
}

TEST_F(ByScore, EqualScoresGoToTheLowerPreviousIndex) {
    // 11 and 9 are both 1 away from 10, which leaves the choice to the index.
    frameOf(0, {translated(11, 0, 0), translated(9, 0, 0)});
    frameOf(1, {translated(10, 0, 0)});
    frame(0);
    frame(1);
    EXPECT_EQ(lastMatch(1).worldMatches[1].matchedIndex, 1u);
    EXPECT_TRUE(lastMatch(1).usedPrevWorld.test(1));
    EXPECT_FALSE(lastMatch(1).usedPrevWorld.test(2));
}

TEST_F(ByScore, AGroupsDrawCallsAreKeptForTheNextFrameAndForgottenByTheNextCollect) {
    frameOf(0, {translated(0, 0, 0), translated(9, 0, 0)});
    frameOf(1, {translated(10, 0, 0)});
    // Its x = 11 is 1 away from the transform of slot 1 and belongs to the same automatic group,
    // so the kept draw calls are enough to match it.
    frameOf(2, {translated(11, 0, 0)});
    frame(0);
    frame(1);
    // Frame 1's group was matched as the current one: its draw calls are kept.
    ASSERT_EQ(last().perspectiveCalls.size(), 1u);
    EXPECT_TRUE(last().perspectiveCalls[0].built);
    EXPECT_EQ(last().perspectiveCalls[0].calls.entries().size(), 1u);
    // Frame 2 pairs against them and matches the same way a rebuilt list would.
    frame(2);
    EXPECT_TRUE(lastMatch(2).worldMatches[1].isMatched);
    // Index 1 now refers to slot 1, the frame before, whose list has that single transform.
    EXPECT_EQ(lastMatch(2).worldMatches[1].matchedIndex, 1u);
    const std::uint32_t slot = 1;
    // Three frames have run, so records[0] holds slot 2. Collecting into it must mark its kept
    // calls as not built, or a later match would use the draw calls of another frame.
    records[0].collect(ring.get(), &slot, 1);
    EXPECT_FALSE(records[0].perspectiveCalls[0].built);
}

TEST_F(ByScore, AMirroredTransformIsNeverMatchedByScore) {
    float4x4 mirrored = diagonal(-1, 1, 1, 1);
    // Position and previous candidate agree exactly at x = 10, so the negative x axis, which
    // reverses the handedness, is the one reason to refuse the pair.
    mirrored.m[3][0] = 10.0f;
    frameOf(0, {mirrored});
    frameOf(1, {translated(10, 0, 0)});
    frame(0);
    frame(1);
    EXPECT_FALSE(lastMatch(1).worldMatches[1].isMatched);
}

struct KeyCase {
    const char* name;
    std::uint32_t previousId;
    bool matched;
};

class KeyedByGroups : public ByScore, public testing::WithParamInterface<KeyCase> {};

// The transforms are identical, so distance cannot separate them. As prime() is not called, slot 0
// has no id map either, and a match can come from the draw calls' keys alone.
TEST_P(KeyedByGroups, DrawCallsUnderOtherGroupsGetOtherKeys) {
    frameOf(0, {translated(1, 0, 0)}, {GetParam().previousId});
    frameOf(1, {translated(1, 0, 0)}, {5});
    frame(0);
    frame(1);
    EXPECT_EQ(lastMatch(1).worldMatches[1].isMatched, GetParam().matched);
}

INSTANTIATE_TEST_SUITE_P(Groups, KeyedByGroups,
                         testing::Values(KeyCase{"SameGroup", 5, true}, KeyCase{"OtherGroup", 6, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ByScore, DrawCallsWithEqualKeysButSpansOfOtherLengthsGiveNoPairs) {
    // Chains: 0x100 for one transform; (1 x 33) ^ 0x121 = 0x100 for two.
    WorkloadBuilder before = build(0);
    const std::uint32_t bp = before.pair();
    const std::uint32_t bk = before.projection(bp, before.camera(identity(), identity()));
    const std::uint32_t bt = before.world(translated(1, 0, 0), before.group(0x100, 1));
    before.drawCall(bp, bk, static_cast<std::uint16_t>(bt), static_cast<std::uint16_t>(bt));
    WorkloadBuilder now = build(1);
    const std::uint32_t np = now.pair();
    const std::uint32_t nk = now.projection(np, now.camera(identity(), identity()));
    const std::uint32_t t1 = now.world(translated(1, 0, 0), now.group(1, 1));
    const std::uint32_t t2 = now.world(translated(1, 0, 0), now.group(0x121, 1));
    // The call spans t1 and t2, two transforms against one in the previous frame.
    now.drawCall(np, nk, static_cast<std::uint16_t>(t1), static_cast<std::uint16_t>(t2));
    frame(0);
    frame(1);
    // Had the key been trusted by itself, t1 would have been compared with bt at a distance of 0
    // and matched.
    EXPECT_FALSE(lastMatch(1).worldMatches[t1].isMatched);
    EXPECT_FALSE(lastMatch(1).worldMatches[t2].isMatched);
}

TEST(TransformDistances, TranslationOrientationAndScreenAreMeasured) {
    float4x4 current = translated(4, 3, 0);
    float4x4 previous = translated(1, 0, 0);
    previous.m[0][0] = 0.0f;  // row 0 turned onto y: 1 - 0
    // The row is twice as long as the current one, so an orientation of exactly 1 also shows that
    // the rows' lengths do not enter the result.
    previous.m[0][1] = 2.0f;
    float4x4 viewProj = identity();
    viewProj.m[3][3] = 2.0f;  // w of a translation row becomes 2
    TransformMatch before;
    before.result.lastDelta = {2, 0, 0, 0};  // extrapolated to (3, 0, 0)
    const TransformDistance d = transformDistance(current, viewProj, previous, viewProj, &before);
    EXPECT_TRUE(d.valid);
    // Measured from the extrapolated place: (4, 3) less (3, 0) is (1, 3), so the distance is the
    // root of 10.
    EXPECT_FLOAT_EQ(d.translation, std::sqrt(1.0f + 9.0f));
    EXPECT_FLOAT_EQ(d.orientation, 1.0f);
    // The screen distance uses the previous position as it was, without lastDelta: (4, 3) / 2 and
    // (1, 0) / 2 differ by 1.5 on both axes.
    EXPECT_FLOAT_EQ(d.screen, std::sqrt(1.5f * 1.5f + 1.5f * 1.5f));  // (2, 1.5) against (0.5, 0)
    // The z axis is negated here and not in the current matrix. Such a pair is invalid, and its
    // distances are the largest float, so it loses any comparison for the smallest. The history
    // may be null.
    const TransformDistance none = transformDistance(current, viewProj, diagonal(1, 1, -1, 1), viewProj, nullptr);
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.translation, 3.4028235e38f);
    EXPECT_EQ(none.screen, 3.4028235e38f);
}

// --- Velocities --------------------------------------------------------

class Velocities : public FrameInterpolation {
protected:
    // One world transform of group 7 (matched by id) over `vertices`.
    void frameOf(std::uint32_t slot, const MatrixGroup& g, const std::vector<Vertex>& vertices, float period = 8092.0f) {
        WorkloadBuilder b = build(slot);
        b.world(translated(0, 0, 0), b.group(g), vertices);
        // Texture coordinate differences wrap at this period, set alike for s and t.
        ring[slot].frameOffset[0] = ring[slot].frameOffset[1] = period;
    }
    static MatrixGroup group(std::uint8_t vertex, std::uint8_t texcoord) {
        MatrixGroup g;
        // A fixed id other than 0 makes the transform eligible for the id pass, which is why these
        // tests call prime() before frame(0).
        g.id = 7;
        g.order = 0;
        g.vertex = vertex;
        g.texcoord = texcoord;
        return g;
    }
};

TEST_F(Velocities, MovedPositionsGetTheirDifferenceAndGoUpAsOneFormattedBuffer) {
    frameOf(0, group(1, ComponentMode::Skip), {{1, 2, 3}, {4, 5, 6}});
    frameOf(1, group(1, ComponentMode::Skip), {{1.5f, 2, 1}, {4, 7, 6}});
    prime();
    frame(0);
    frame(1);
    EXPECT_TRUE(lastMatch(1).worldMatches[1].isMatched);
    // Current less previous, three floats per vertex: 1.5 - 1, 2 - 2, 1 - 3, then 0, 7 - 5, 0.
    EXPECT_EQ(ring[1].velocities, (std::vector<float>{0.5f, 0, -2, 0, 2, 0}));
    EXPECT_TRUE(uploaded);
    ASSERT_EQ(uploads().size(), 1u);
    const BufferUploadRecord& r = uploads()[0];
    // The record points into the workload's own vector, so the vector must not be resized while
    // the upload is under way.
    EXPECT_EQ(r.data, ring[1].velocities.data());
    EXPECT_EQ(r.begin, 0u);
    // The range counts floats, not vertices or bytes: two vertices of three floats each.
    EXPECT_EQ(r.end, 6u);
    EXPECT_EQ(r.stride, 4u);
    EXPECT_EQ(r.bufferFlags, torvid::RenderBufferFlags::FORMATTED);
    EXPECT_EQ(r.viewFormats, std::vector<torvid::RenderFormat>{torvid::RenderFormat::R32_FLOAT});
    EXPECT_EQ(r.destination, &ring[1].drawBuffers[1]);
}

TEST_F(Velocities, IdenticalPositionsWriteNothingAndUploadNothing) {
    frameOf(0, group(1, ComponentMode::Skip), {{1, 2, 3}, {4, 5, 6}});
    frameOf(1, group(1, ComponentMode::Skip), {{1, 2, 3}, {4, 5, 6}});
    // Marker values: they survive if the comparison finds no movement and leaves the array alone,
    // and would be lost if zeros were written instead.
    ring[1].velocities.assign(6, 9.0f);
    prime();
    frame(0);
    frame(1);
    EXPECT_TRUE(lastMatch(1).worldMatches[1].isMatched);
    EXPECT_EQ(ring[1].velocities, std::vector<float>(6, 9.0f));
    EXPECT_FALSE(uploaded);
}

TEST_F(Velocities, AutomaticTexcoordsUnderMovedPositionsWriteNothingButStillGoUp) {
    frameOf(0, group(0, ComponentMode::Auto), {{1, 2, 3, 0.0f, 0.0f}});
    // y goes from 2 to 9, so the vertex moved. In automatic mode that rules out a texture scroll,
    // and the change of (1, 2) in the coordinates is not taken as velocity.
    frameOf(1, group(0, ComponentMode::Auto), {{1, 9, 3, 1.0f, 2.0f}});
    prime();
    frame(0);
    frame(1);
    EXPECT_EQ(ring[1].texcoordVelocities, (std::vector<float>{0, 0}));
    EXPECT_EQ(ring[1].velocities, std::vector<float>(3, 0.0f));  // vertex 0: positions untouched
    EXPECT_TRUE(uploaded);
    // Just the texture coordinates go up, one vertex with two floats. The vertex mode is 0, so the
    // position velocities take no part.
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0].destination, &ring[1].drawBuffers[3]);
    EXPECT_EQ(uploads()[0].end, 2u);
}

TEST_F(Velocities, AutomaticTexcoordsUnderStillPositionsGetTheirDifference) {
    // The same coordinates as in the test before, but with the position unchanged: now their
    // change counts as a scroll and is written.
    frameOf(0, group(0, ComponentMode::Auto), {{1, 2, 3, 0.0f, 0.0f}});
    frameOf(1, group(0, ComponentMode::Auto), {{1, 2, 3, 1.0f, 2.0f}});
    prime();
    frame(0);
    frame(1);
    EXPECT_EQ(ring[1].texcoordVelocities, (std::vector<float>{1, 2}));
}

// A row gives the period, the change of s and t between the frames, and the velocities expected
// after wrapping.
struct WrapCase {
    const char* name;
    float period;
    float ds, dt;
    float expectedS, expectedT;
};

class TexcoordWrap : public Velocities, public testing::WithParamInterface<WrapCase> {};

TEST_P(TexcoordWrap, DifferencesWrapIntoHalfAPeriod) {
    const WrapCase& c = GetParam();
    frameOf(0, group(0, ComponentMode::Interpolate), {{0, 0, 0, 1.0f, 1.0f}}, c.period);
    frameOf(1, group(0, ComponentMode::Interpolate), {{0, 0, 0, 1.0f + c.ds, 1.0f + c.dt}}, c.period);
    prime();
    frame(0);
    frame(1);
    // Compared exactly, which works because the values are small whole numbers that floats hold
    // without rounding.
    EXPECT_EQ(ring[1].texcoordVelocities, (std::vector<float>{c.expectedS, c.expectedT}));
}

// With a period of 10 a change of 6 is shorter as 6 - 10 = -4, and 16 needs two periods: 16 - 20 =
// -4. Exactly half a period keeps its sign either way. A period of 0 switches wrapping off.
INSTANTIATE_TEST_SUITE_P(Periods, TexcoordWrap,
                         testing::Values(WrapCase{"SixTenthsBecomeMinusFourTenths", 10.0f, 6.0f, -6.0f, -4.0f, 4.0f},
                                         WrapCase{"HalfAPeriodStays", 10.0f, 5.0f, -5.0f, 5.0f, -5.0f},
                                         WrapCase{"OneAndAHalfPeriodsWrap", 10.0f, 16.0f, 1.0f, -4.0f, 1.0f},
                                         WrapCase{"PeriodZeroKeepsTheDifference", 0.0f, 6.0f, -7.0f, 6.0f, -7.0f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Velocities, OtherVertexCountsGetNoVelocitiesButTheTransformMatches) {
    frameOf(0, group(1, ComponentMode::Interpolate), {{1, 2, 3, 0, 0}, {1, 1, 1, 0, 0}, {2, 2, 2, 0, 0}});
    // Two vertices against three: they cannot be paired one to one, so positions and texture
    // coordinates keep their zeros and nothing is uploaded, while the match by id stands.
    frameOf(1, group(1, ComponentMode::Interpolate), {{5, 5, 5, 1, 1}, {6, 6, 6, 1, 1}});
    prime();
    frame(0);
    frame(1);
    EXPECT_TRUE(lastMatch(1).worldMatches[1].isMatched);
    EXPECT_EQ(ring[1].velocities, std::vector<float>(6, 0.0f));
    EXPECT_EQ(ring[1].texcoordVelocities, std::vector<float>(4, 0.0f));
    EXPECT_FALSE(uploaded);
}

TEST_F(Velocities, TheResultOfThePreviousFrameTravelsWithTheTransform) {
    // The transform stands at x = 0, 20 and 40 in slots 0 to 2, a steady speed that can first be
    // recognised in the third frame.
    for (std::uint32_t slot = 0; slot < 3; slot++) {
        WorkloadBuilder b = build(slot);
        MatrixGroup g = group(0, ComponentMode::Skip);
        b.world(translated(20.0f * static_cast<float>(slot), 0, 0), b.group(g));
    }
    prime();
    frame(0);
    frame(1);
    EXPECT_FALSE(lastMatch(1).worldMatches[1].result.interpolateTranslation);  // 20 after 0
    frame(2);
    const TransformMatch& e = lastMatch(2).worldMatches[1];
    EXPECT_TRUE(e.result.interpolateTranslation);  // 20 after 20
    // 40 - 20, kept so that the next frame can judge its own movement against it.
    EXPECT_EQ(e.result.lastDelta, (float4{20, 0, 0, 0}));
    // The two slots alternate: the current one holds this frame's decomposition and the other
    // still holds the one carried over from the frame before.
    EXPECT_EQ(e.result.decomposed[e.result.currentSlot].translation.x, 40.0f);
    EXPECT_EQ(e.result.decomposed[1 - e.result.currentSlot].translation.x, 20.0f);
}

// --- Tiles and look-ats ------------------------------------------------

class Tiles : public FrameInterpolation {
protected:
    // A frame in slot `slot` with one draw call over one tile.
    void frameOf(std::uint32_t slot, float uls, std::int32_t cms, std::int32_t masks, std::uint8_t tileMode = 1,
                 std::uint64_t texture = 1, std::int32_t address = 0) {
        // run() comes back to slot 0 in its fifth frame, so the slot is emptied first. Otherwise
        // the new tile would be added behind the old one and tileMatches[0] would be the wrong
        // entry.
        ring[slot].reset(slot + 1);
        WorkloadBuilder b = build(slot);
        const std::uint32_t pair = b.pair();
        const std::uint32_t k = b.projection(pair, b.camera(identity(), identity()));
        MatrixGroup g;
        g.tile = tileMode;
        const std::uint32_t t = b.world(identity(), b.group(g));
        RDPTile tile;
        tile.uls = uls;
        // The lower right edge is the same in each frame, so a step in z could only come from
        // mixing up the components.
        tile.lrs = 60.0f;
        tile.cms = cms;
        tile.masks = masks;
        tile.maskt = 16;
        tile.address = address;
        DrawCall& call = b.drawCall(pair, k, static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t));
        call.tileIndex = b.tile(tile, texture);
        call.tileCount = 1;
    }
    // Runs the frames and returns each frame's match of tile 0.
    std::vector<TileMatch> run(const std::vector<float>& uls, std::int32_t cms, std::int32_t masks) {
        std::vector<TileMatch> matches;
        for (std::uint32_t f = 0; f < uls.size(); f++) {
            frameOf(f % 4, uls[f], cms, masks);
            frame(f % 4);
            const WorkloadMatch& W = lastMatch(f % 4);
            // The first frame has no previous workload and may have no tile matches, so a default
            // one stands in. Matches are copied because their record is collected again two frames
            // later.
            matches.push_back(W.tileMatches.empty() ? TileMatch{} : W.tileMatches[0]);
        }
        return matches;
    }
};

// `uls` has one value per frame, while `steps` and `starts` are one shorter, since the first frame
// has nothing to be compared with.
struct TileCase {
    const char* name;
    std::vector<float> uls;
    std::int32_t cms, masks;
    std::vector<float> steps;   // from the second frame on
    std::vector<float> starts;  // from the second frame on
};

class TileSteps : public Tiles, public testing::WithParamInterface<TileCase> {};

TEST_P(TileSteps, AreLearnedFromTheRawDifferenceUnlessUnchanged) {
    const TileCase& c = GetParam();
    const std::vector<TileMatch> m = run(c.uls, c.cms, c.masks);
    EXPECT_FALSE(m[0].isMatched);
    for (std::size_t f = 1; f < m.size(); f++) {
        EXPECT_TRUE(m[f].isMatched) << f;
        EXPECT_FLOAT_EQ(m[f].step.x, c.steps[f - 1]) << "frame " << f;
        // The start is the coordinate less the step known before this frame. In
        // ClampFollowsTheRawDifference that is 104 - 0, then 108.25 - 4 = 104.25, even though the
        // new step is 4.25.
        EXPECT_FLOAT_EQ(m[f].start.x, c.starts[f - 1]) << "frame " << f;
        EXPECT_EQ(m[f].step.z, 0.0f);  // lrs stands still
    }
}

// A mask of 32 gives a wrap period of 4 x 32 = 128. Going from 124 to 0 is a raw difference of
// -124, beyond half of that, so the step of 4 is kept. From 104 to 40 is -64, exactly half, and is
// treated the same way.
INSTANTIATE_TEST_SUITE_P(
    Scrolls, TileSteps,
    testing::Values(
        // +4 a frame through the wrap at 4 x 32: the step stays 4, the start
        // trails the coordinate by 4 from the second match on.
        TileCase{"SteadyScrollThroughTheWrap", {116, 120, 124, 0, 4}, 0, 32, {4, 4, 4, 4}, {120, 120, -4, 0}},
        // Unchanged after rounding keeps the old step (4, not 4.25).
        TileCase{"UnchangedKeepsTheOldStep", {100, 104, 108.25f}, 0, 32, {4, 4}, {104, 104.25f}},
        // Clamped or mirrored: never unchanged, the raw difference is taken.
        TileCase{"ClampFollowsTheRawDifference", {100, 104, 108.25f}, 1, 32, {4, 4.25f}, {104, 104.25f}},
        // Half a wrap period or more is a wrap-around: the old step stays.
        TileCase{"AJumpOfHalfAPeriodKeepsTheStep", {100, 104, 40}, 1, 32, {4, 4}, {104, 36}},
        // Without a mask the step never changes.
        TileCase{"MaskZeroNeverChangesTheStep", {100, 104, 108}, 0, 0, {0, 0}, {104, 108}},
        TileCase{"MaskZeroClampedNeitherChanges", {100, 104, 108}, 2, 0, {0, 0}, {104, 108}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Tiles, AMovedTileSetsTheFlagAndAStillOneDoesNot) {
    frameOf(0, 100, 0, 32);
    frameOf(1, 100, 0, 32);
    frame(0);
    frame(1);
    EXPECT_TRUE(lastMatch(1).tileMatches[0].isMatched);
    // A matched tile is not enough for the flag: both frames have the coordinate 100, so there is
    // no step.
    EXPECT_FALSE(tilesMoved);
    frameOf(2, 104, 0, 32);
    frame(2);
    EXPECT_TRUE(tilesMoved);
}

// A row gives the tile mode of both frames and the previous tile's texture and address. The
// current tile has texture 1 at address 0.
struct TextureCase {
    const char* name;
    std::uint8_t tileMode;
    std::uint64_t previousTexture;
    std::int32_t previousAddress;
    bool matched;
};

class TileTextures : public Tiles, public testing::WithParamInterface<TextureCase> {};

TEST_P(TileTextures, AutomaticTilesPairOnlyOverTheSameTexture) {
    const TextureCase& c = GetParam();
    frameOf(0, 100, 0, 32, c.tileMode, c.previousTexture, c.previousAddress);
    frameOf(1, 100, 0, 32, c.tileMode, 1, 0);
    frame(0);
    frame(1);
    EXPECT_EQ(lastMatch(1).tileMatches[0].isMatched, c.matched);
}

// Mode 2 compares textures and refuses 2 against 1. Mode 1 pairs the tiles whatever their texture
// and address are. Mode 0 pairs none, not even equal ones.
INSTANTIATE_TEST_SUITE_P(Textures, TileTextures,
                         testing::Values(TextureCase{"AutoSameTexture", 2, 1, 0, true},
                                         TextureCase{"AutoOtherTexture", 2, 2, 0, false},
                                         TextureCase{"InterpolateOtherTextureAndAddress", 1, 2, 256, true},
                                         TextureCase{"SkipIsNeverPaired", 0, 1, 0, false}),
                         [](const auto& row) { return std::string(row.param.name); });

struct LookAtCase {
    const char* name;
    std::uint32_t previousMode;
    std::uint32_t currentMode;
    bool matched;
};

class LookAts : public FrameInterpolation, public testing::WithParamInterface<LookAtCase> {
protected:
    void frameOf(std::uint32_t slot, std::uint32_t geometryMode, float x) {
        WorkloadBuilder b = build(slot);
        const std::uint32_t pair = b.pair();
        const std::uint32_t k = b.projection(pair, b.camera(identity(), identity()));
        const std::uint32_t t = b.world(identity(), 0, {{0, 0, 0}});
        // An entry that no draw call refers to. It is equal in both frames and must still be left
        // unmatched, and it moves the one under test to index 1.
        ring[slot].lookAts.push_back(RSPLookAt{{9, 9, 9}, {9, 9, 9}});
        ring[slot].lookAts.push_back(RSPLookAt{{x, 0, 1}, {0, x, 0}});
        // The look-at index sits above the two low bits, so this selects entry 1. It is written
        // for the last vertex, so the vertex has to be added first.
        ring[slot].lookAtIndices.back() = 1 << 2;
        DrawCall& call = b.drawCall(pair, k, static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t));
        // 0x20000 is lighting and 0x40000 texture generation. A call refers to its look-at when
        // both are set.
        call.geometryMode = geometryMode;
    }
};

TEST_P(LookAts, NeedLightingAndTextureGenerationOnBothCalls) {
    const LookAtCase& c = GetParam();
    frameOf(0, c.previousMode, 0.25f);
    frameOf(1, c.currentMode, 1.0f);
    frame(0);
    frame(1);
    const LookAtMatch& e = lastMatch(1).lookAtMatches[1];
    EXPECT_EQ(e.isMatched, c.matched);
    EXPECT_EQ(lookAtsMatched, c.matched);
    EXPECT_FALSE(lastMatch(1).lookAtMatches[0].isMatched);
    if (c.matched) {
        // 1.0 - 0.25 = 0.75, in x for the first vector and in y for the second. The first vector's
        // z is 1 in both frames and gives 0.
        EXPECT_EQ(e.deltaX, (float4{0.75f, 0, 0, 0}));
        EXPECT_EQ(e.deltaY, (float4{0, 0.75f, 0, 0}));
        EXPECT_TRUE(lastMatch(1).usedPrevLookAts.test(1));
    }
}

INSTANTIATE_TEST_SUITE_P(GeometryModes, LookAts,
                         testing::Values(LookAtCase{"Both", 0x60000, 0x60000, true},
                                         LookAtCase{"LightingOnly", 0x20000, 0x20000, false},
                                         LookAtCase{"TextureGenerationOnly", 0x40000, 0x40000, false},
                                         LookAtCase{"OnlyTheCurrentHasBoth", 0x20000, 0x60000, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- Out-of-range indices ----------------------------------------------

TEST_F(ByScore, IndicesOutsideTheirArraysLeaveTheirPairsUnmatched) {
    // Both frames get the same faulty indices, so the current and the previous side of each pair
    // are put to the test.
    for (std::uint32_t slot : {0u, 1u}) {
        WorkloadBuilder b = build(slot);
        const std::uint32_t pair = b.pair();
        const std::uint32_t k = b.projection(pair, b.camera(identity(), identity()));
        const std::uint32_t t = b.world(translated(1, 0, 0), 0, {{0, 0, 0}});
        // The span ends at 40 while the workload has a handful of transforms. The whole call is
        // passed over, including its valid first transform.
        b.drawCall(pair, k, static_cast<std::uint16_t>(t), 40);  // past the transforms
        DrawCall& tiled = b.drawCall(pair, k, static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t), 2);
        tiled.tileIndex = 5;  // no tiles at all
        tiled.tileCount = 1;
        tiled.geometryMode = 0x60000;  // a look-at index past the look-ats
        b.projection(pair, 99);  // a camera that does not exist
    }
    frame(0);
    frame(1);
    EXPECT_TRUE(lastMatch(1).worldMatches[1].isMatched);  // through the second call
    // tileCount claims a tile but the workload's list is empty. The tile part of the call is
    // dropped, and its transforms are still compared.
    EXPECT_TRUE(lastMatch(1).tileMatches.empty());
    EXPECT_FALSE(lookAtsMatched);
    ASSERT_EQ(last().perspectiveGroups.size(), 1u);
    // The projection with camera 99 is left out when the groups are formed, so later passes do not
    // meet its index.
    EXPECT_EQ(last().perspectiveGroups[0].size(), 1u);
}

}  // namespace
