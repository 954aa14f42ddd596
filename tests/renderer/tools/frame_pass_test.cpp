// The frame debugger's pass over a synthetic frame: tints by native texture
// sampling and by transform group, the totals, the viewed image's address,
// the view clamps and the hovered call.
#include <gtest/gtest.h>

#include <memory>

#include "lumbrix/frame_pass.h"
#include "lumbrix/workload.h"

namespace {

using namespace Lumbrix;

class FramePass : public testing::Test {
protected:
    void SetUp() override { w = std::make_unique<Workload>(); }
    FramebufferPair& pair(std::uint32_t color, std::uint32_t depth) {
        w->addFramebufferPair(color, 0, 2, 320, depth);
        return w->currentFramebufferPair();
    }
    // A new call's address; `at` finds it (adding calls moves the records).
    CallIndices call(std::uint32_t type, std::uint32_t triangles = 1) {
        FramebufferPair& p = w->currentFramebufferPair();
        // A run of calls of one type shares a projection, and a change of type opens the next. Two
        // perspective calls in a row therefore differ only in their last index.
        if (p.projectionCount == 0 || p.projections[p.projectionCount - 1].type != type) p.addProjection(0, type);
        DrawCall c;
        c.triangleCount = triangles;
        // A leftover colour that no tint uses, so an expected 0 proves that the pass cleared the
        // call rather than skipped it.
        c.highlightColor = 0x12345678;
        p.addDrawCall(c);
        w->drawCallCounter++;
        return {w->pairCount - 1, p.projectionCount - 1, p.projections[p.projectionCount - 1].drawCallCount - 1};
    }
    // Looks the record up anew on each use, because a reference kept across an added call may no
    // longer be valid.
    DrawCall& at(const CallIndices& c) {
        return w->framebufferPairs[c.framebufferPairIndex].projections[c.projectionIndex].drawCalls[c.drawCallIndex];
    }
    // Tiles with the given native-sampling values, for `c`.
    void tiles(const CallIndices& indices, std::initializer_list<std::uint32_t> native) {
        DrawCall& c = at(indices);
        // Has to be read before the new tiles are appended: the old size is the index of the first
        // one.
        c.tileIndex = static_cast<std::uint32_t>(w->rdpTiles.size());
        c.tileCount = static_cast<std::uint32_t>(native.size());
        for (std::uint32_t n : native) {
            RDPTile tile{};
            tile.nativeSampler = n;
            w->rdpTiles.push_back(tile);
        }
    }
    std::unique_ptr<Workload> w;
    FrameDebuggerView view;
};

// Red is the highest byte and alpha the lowest, so opaque-looking magenta at half alpha is FF 00
// FF 7F.
TEST_F(FramePass, FixedTintsArePackedRedFirst) {
    // Alpha 0.5 is 127.5, which the renderer's colour packing takes to 127.
    EXPECT_EQ(DebuggerTint::hovered(), 0xFF00FF7Fu);
    EXPECT_EQ(DebuggerTint::groupZero(), 0x4040407Fu);
    EXPECT_EQ(DebuggerTint::allNative(), 0x40BF407Fu);
    EXPECT_EQ(DebuggerTint::someNative(), 0x4040BF7Fu);
    EXPECT_EQ(DebuggerTint::noneNative(), 0xBF40407Fu);
    // Two steps of state x 1664525 + 1013904223 from the seed.
    EXPECT_EQ(DebuggerTint::ungrouped(7), 0x0036587Fu);
    EXPECT_EQ(DebuggerTint::group(42), 0xAB26007Fu);
}

// A nonzero value counts as native: {1, 4} is all, {0, 4} is some and {0} is none. A call without
// tiles gets a tint of its own, even a rectangle, which the group view would leave untinted. Both
// views are on, so the result also shows which one takes precedence.
TEST_F(FramePass, NativeSamplerTintsWinOverTransformGroups) {
    pair(0x100000, 0x200000);
    const CallIndices none = call(Projection::Rectangle);
    const CallIndices all = call(Projection::Perspective);
    tiles(all, {1, 4});
    const CallIndices some = call(Projection::Perspective);
    tiles(some, {0, 4});
    const CallIndices neither = call(Projection::Perspective);
    tiles(neither, {0});
    view.viewNativeSamplers = true;
    view.viewTransformGroups = true;
    runFramePass(*w, view);
    EXPECT_EQ(at(none).highlightColor, DebuggerTint::noTiles());
    EXPECT_EQ(at(all).highlightColor, DebuggerTint::allNative());
    EXPECT_EQ(at(some).highlightColor, DebuggerTint::someNative());
    EXPECT_EQ(at(neither).highlightColor, DebuggerTint::noneNative());
}

// The tint is found through two tables: the call's lowest world matrix picks a group index, and
// that index picks the group's ID. Matrix 1 leads to group 1 and ID 42. Matrix 7 leads to group 2,
// whose ID of all ones means no group, so the tint comes from the matrix number 7 instead. The
// rectangle's colour is cleared.
TEST_F(FramePass, TransformGroupTintsOnlyForPerspectiveAndOrthographic) {
    pair(0x100000, 0x200000);
    w->matrixGroups.resize(3);
    w->matrixGroups[0].id = 0;
    w->matrixGroups[1].id = 42;
    w->matrixGroups[2].id = 0xFFFFFFFFu;
    w->worldGroupIndices = {0, 1, 2, 2, 2, 2, 2, 2};
    const CallIndices zero = call(Projection::Perspective);
    const CallIndices named = call(Projection::Orthographic);
    const CallIndices ungrouped = call(Projection::Perspective);
    const CallIndices rectangle = call(Projection::Rectangle);
    at(zero).minWorldMatrix = 0;
    at(named).minWorldMatrix = 1;
    at(ungrouped).minWorldMatrix = 7;
    view.viewTransformGroups = true;
    runFramePass(*w, view);
    EXPECT_EQ(at(zero).highlightColor, DebuggerTint::groupZero());
    EXPECT_EQ(at(named).highlightColor, DebuggerTint::group(42));
    EXPECT_EQ(at(ungrouped).highlightColor, DebuggerTint::ungrouped(7));
    EXPECT_EQ(at(rectangle).highlightColor, 0u);
    view.viewTransformGroups = false;
    // A second pass with the view off has to remove the tints of the first, as they are stored in
    // the calls themselves.
    runFramePass(*w, view);
    EXPECT_EQ(at(zero).highlightColor, 0u);
}

TEST_F(FramePass, TotalsCountTheLastPairAsASynchronisation) {
    // The helper returns a reference into the workload, so the flag lands on the stored pair.
    pair(0x100000, 0x200000).syncRequired = 1;
    call(Projection::Perspective, 10);
    call(Projection::Perspective, 5);
    pair(0x110000, 0x210000);
    call(Projection::Rectangle, 2);
    pair(0x120000, 0x220000);
    call(Projection::Triangle, 1);
    FrameTotals totals = runFramePass(*w, view);
    EXPECT_EQ(totals.drawCalls, 4u);
    // 10 + 5 + 2 + 1, taken across the three pairs.
    EXPECT_EQ(totals.triangles, 18u);
    EXPECT_EQ(totals.framebufferPairs, 3u);
    EXPECT_EQ(totals.rdramSynchronizations, 2u);  // the flagged pair and the last one
}

TEST_F(FramePass, ViewAddressClampsAndTheHoveredCall) {
    pair(0x100000, 0x200000);
    const CallIndices first = call(Projection::Perspective);
    pair(0x110000, 0x210000);
    call(Projection::Perspective);
    view.viewFramebuffer = 5;
    view.viewDepth = true;
    view.viewDrawCall = 9;
    clampViewSettings(view, *w);
    // With two pairs the framebuffer stops at the last index, 1, but the draw-call setting stops
    // at 2, which is the number of calls and not the last index.
    EXPECT_EQ(view.viewFramebuffer, 1);
    EXPECT_EQ(view.viewDrawCall, 2);
    runFramePass(*w, view);
    // The depth switch chooses which of the viewed pair's two addresses is reported; turning it
    // off gives the colour address of the same pair.
    EXPECT_EQ(view.viewAddress, 0x210000u);
    view.viewDepth = false;
    runFramePass(*w, view);
    EXPECT_EQ(view.viewAddress, 0x110000u);

    // The hovered call keeps its highlight through the pass; nothing hovered
    // is not the first call.
    highlightDrawCall(*w, {0, 0, 0});
    // The pass resets the colour of calls it does not tint, so the highlight survives only if the
    // view names the call as hovered.
    view.hovered = CallIndices{0, 0, 0};
    runFramePass(*w, view);
    EXPECT_EQ(at(first).highlightColor, DebuggerTint::hovered());
    // An empty optional is needed for "nothing hovered", because {0, 0, 0} is a real call.
    view.hovered.reset();
    runFramePass(*w, view);
    EXPECT_EQ(at(first).highlightColor, 0u);
    highlightDrawCall(*w, {4, 0, 0});  // stale indices change nothing

    // Without pairs no index is valid, so the framebuffer becomes -1 and the depth view is
    // switched off. The pass must then accept -1 without looking up a pair.
    Workload empty;
    view.viewFramebuffer = 3;
    clampViewSettings(view, empty);
    EXPECT_EQ(view.viewFramebuffer, -1);
    EXPECT_FALSE(view.viewDepth);
    EXPECT_EQ(runFramePass(empty, view).drawCalls, 0u);
}

// A message about a tile or a load is traced back to a call by index range. Call a holds tiles 0
// and 1 and b holds 1 and 2, so tile 1 is in both and the later call wins. Call c holds loads 5 to
// 7, and 7 is the last one inside. One selection is carried through all the steps.
TEST_F(FramePass, WarningsMoveTheSelection) {
    pair(0x100000, 0x200000);
    const CallIndices a = call(Projection::Perspective);
    const CallIndices b = call(Projection::Perspective);
    pair(0x110000, 0x210000);
    const CallIndices c = call(Projection::Rectangle);
    at(a).tileIndex = 0;
    at(a).tileCount = 2;
    at(b).tileIndex = 1;  // overlaps a's second tile
    at(b).tileCount = 2;
    at(c).loadOperationIndex = 5;
    at(c).loadOperationCount = 3;
    DebuggerSelection selection;

    WorkloadMessage tile;
    tile.kind = WorkloadMessage::TextureTile;
    tile.index0 = 1;
    selectMessage(*w, tile, selection);
    EXPECT_EQ(selection.selected, b);  // the last call holding the tile
    EXPECT_EQ(selection.selectedTextureTile, 1);
    EXPECT_TRUE(selection.revealSelection);

    WorkloadMessage load;
    load.kind = WorkloadMessage::LoadOperation;
    load.index0 = 7;
    selectMessage(*w, load, selection);
    EXPECT_EQ(selection.selected, c);
    EXPECT_EQ(selection.selectedLoadOperation, 7);

    // Here the three indices are the pair, the projection and the call, so 0, 0, 1 is b directly.
    // Choosing a call drops the tile and load picked before.
    WorkloadMessage drawCall;
    drawCall.kind = WorkloadMessage::DrawCall;
    drawCall.index0 = 0;
    drawCall.index1 = 0;
    drawCall.index2 = 1;
    selectMessage(*w, drawCall, selection);
    EXPECT_EQ(selection.selected, b);
    EXPECT_EQ(selection.selectedLoadOperation, -1);
    EXPECT_EQ(selection.selectedTextureTile, -1);

    load.index0 = 99;  // no call holds it: the selection stays
    selectMessage(*w, load, selection);
    EXPECT_EQ(selection.selected, b);
    EXPECT_EQ(selection.selectedLoadOperation, -1);
}

}  // namespace
