// How decoders move the command cursor: display-list calls and branches,
// the end of a list, the texture rectangle's halves, the raw RDP
// rectangle and triangle, and the extended command set.
#include <cstring>

#include "decoder_fixture.h"
#include "testbench/paletted_rectangles_frame.h"

namespace decoder_tests {
namespace {

namespace gbi = testbench::gbi;

constexpr std::uint32_t mainList = 0x00100000;
constexpr std::uint32_t otherList = 0x00110000;
constexpr std::uint32_t thirdList = 0x00120000;

class ControlFlow : public DecoderTest {
protected:
    void SetUp() override {
        DecoderTest::SetUp();
        selectMicrocode("F3DEX2.fifo 2.05");
    }
    std::uint32_t fillColor() const { return state->rdp->fillColorStack[0]; }
};

TEST_F(ControlFlow, ACallReturnsAfterTheCallingCommand) {
    list(otherList).command(gbi::setFillColor(0x11)).command(gbi::endDisplayList());
    run(list(mainList)
            .command(gbi::displayList(otherList))
            .command(gbi::setFillColor(0x22))
            .command(gbi::endDisplayList()));
    EXPECT_EQ(fillColor(), 0x22u);  // the call ran, and so did the command after it
    EXPECT_TRUE(state->displayListStack.empty());
}

TEST_F(ControlFlow, ABranchPushesNothingSoItsEndReturnsToTheCallersCaller) {
    // main calls A; A branches to B; B's end returns to main after the call.
    list(thirdList).command(gbi::setFillColor(0x33)).command(gbi::endDisplayList());
    list(otherList)
        .command(gbi::branchList(thirdList))
        .command(gbi::setFillColor(0x44))  // never reached
        .command(gbi::endDisplayList());
    EXPECT_EQ(gbi::branchList(thirdList).w0, 0xDE010000u);
    run(list(mainList)
            .command(gbi::displayList(otherList))
            .command(gbi::setEnvColor(0x55))
            .command(gbi::endDisplayList()));
    EXPECT_EQ(fillColor(), 0x33u);
    EXPECT_EQ(state->rdp->envColorStack[0][0], 0.0f);
    EXPECT_EQ(state->rdp->envColorStack[0][3], 0x55 / 255.0f);
}

TEST_F(ControlFlow, AnEndWithAnEmptyStackEndsTheList) {
    run(list(mainList).command(0xDF000000, 0).command(gbi::setFillColor(0x66)).command(gbi::endDisplayList()));
    EXPECT_EQ(fillColor(), 0u);
}

TEST_F(ControlFlow, ATextureRectangleTakesTheNextTwoCommandsWhateverTheyHold) {
    state->rsp->setOtherMode(0, 0);
    // The halves are fill-colour commands here: they carry s, t and the
    // steps, and are not run.
    run(list(mainList)
            .command(0xE4040040, 0x02010020)  // tile 2, (0x10, 0x20) to (0x40, 0x40)
            .command(0xF7000000, 0x00400020)  // s 0x40, t 0x20
            .command(0xF7000000, 0x08000200)  // dsdx 0x800, dtdy 0x200
            .command(gbi::setEnvColor(0x77))
            .command(gbi::endDisplayList()));
    EXPECT_EQ(fillColor(), 0u);
    EXPECT_EQ(state->drawCall.rect, FixedRect(0x10, 0x20, 0x40, 0x40));
    EXPECT_EQ(state->drawCall.rectDsdx, 0x800);
    EXPECT_EQ(state->drawCall.rectDtdy, 0x200);
    EXPECT_EQ(state->drawCall.textureTile, 2);
    EXPECT_EQ(state->rdp->envColorStack[0][3], 0x77 / 255.0f);  // the command after the halves ran
    const testbench::GbiCommand encoded = gbi::textureRectangle(0x10, 0x20, 0x40, 0x40, 2);
    EXPECT_EQ(encoded.w0, 0xE4040040u);
    EXPECT_EQ(encoded.w1, 0x02010020u);
}

TEST_F(ControlFlow, ATextureRectangleAtTheEndOfGuestMemoryEndsTheList) {
    const std::uint32_t last = static_cast<std::uint32_t>(zephr::guest_memory_usable - 8);
    list(last).command(0xE4040040, 0x02010020);
    run(list(mainList).command(gbi::branchList(last)));
    EXPECT_EQ(state->drawCall.triangleCount, 0u);
}

TEST_F(ControlFlow, AMicrocodeLoadSwitchesTheTableForTheRestOfTheList) {
    // The new microcode's data address comes from the last G_RDPHALF_1.
    selectMicrocode("F3DEX2.fifo 2.04H", text + 0x20000, data + 0x20000);
    selectMicrocode("F3DEX2.fifo 2.05");
    ASSERT_EQ(interpreter.currentGBI->flagH(), 0);
    rsp().modelViewProjection.m[0][0] = 7.0f;
    run(list(mainList)
            .command(gbi::rdpHalf1(data + 0x20000))
            .command(0xDD000000, text + 0x20000)
            .command(0xD5000001, 0)  // recomputes the product only under the H build
            .command(gbi::endDisplayList()));
    EXPECT_EQ(interpreter.ucodeTextAddress, text + 0x20000);
    EXPECT_EQ(interpreter.currentGBI->flagH(), 1);
    EXPECT_NE(rsp().modelViewProjection.m[0][0], 7.0f);
}

// Raw RDP buffers go through the family-1 table.
class RawCommands : public DecoderTest {
protected:
    void SetUp() override {
        DecoderTest::SetUp();
        rdp().setGBI(interpreter.gbiManager.getRawRDPGBI());
        rdp().setOtherMode(0, 0);
    }
    void feed(const std::vector<std::uint32_t>& words) {
        bytes.resize(words.size() * 4);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        interpreter.processRDPLists(0, bytes.data(), bytes.data() + bytes.size());
    }
    std::vector<std::uint8_t> bytes;
};

TEST_F(RawCommands, TheTextureRectangleIs128BitsLong) {
    // s and t in the second word's high half, the steps in its low half;
    // a fill-colour command follows and runs.
    feed({0x24040040, 0x02010020, 0x00400020, 0x08000200, 0x37000000, 0x00000099});
    EXPECT_EQ(state->drawCall.rect, FixedRect(0x10, 0x20, 0x40, 0x40));
    EXPECT_EQ(state->drawCall.rectDsdx, 0x800);
    EXPECT_EQ(state->drawCall.rectDtdy, 0x200);
    EXPECT_EQ(rdp().fillColorStack[0], 0x99u);
}

TEST_F(RawCommands, AnUnshadedUntexturedTriangleIsFourWordsWithZeroAttributes) {
    // YL 40, YM 20, YH 0 (2 fraction bits); XL 30; XH 10 with slope 0.5.
    feed({0x08000000 | (40 * 4), (20u * 4) << 16 | 0, 30u << 16, 0, 10u << 16, 0x8000, 0, 0, 0x37000000, 0x5});
    const Workload& w = workload();
    ASSERT_EQ(w.rawPositions.size(), 12u);
    const std::vector<float> expected = {10, 0, 0, 1, 30, 40, 0, 1, 30, 20, 0, 1};
    EXPECT_EQ(w.rawPositions, expected);
    EXPECT_EQ(w.rawTexcoords, std::vector<float>(6, 0.0f));
    EXPECT_EQ(w.rawColors, std::vector<float>(12, 0.0f));
    EXPECT_EQ(rdp().fillColorStack[0], 0x5u);  // the command after its four words ran
}

TEST_F(RawCommands, PerspectiveTexturingDividesByW) {
    rdp().setOtherMode(1u << 19, 0);
    std::vector<std::uint32_t> words = {0x0A000000 | (8 * 4), (4u * 4) << 16, 8u << 16, 0, 0, 0, 0, 0};
    // Texture block: S 2.0, T 1.0, W 0.5 (0x8000 as a fraction), no slopes.
    std::vector<std::uint32_t> texture(16, 0);
    texture[0] = 0x00020001;  // S and T integer halves
    texture[1] = 0x00000000;  // W integer half 0
    texture[5] = 0x80000000;  // W fraction half
    words.insert(words.end(), texture.begin(), texture.end());
    feed(words);
    const Workload& w = workload();
    ASSERT_EQ(w.rawPositions.size(), 12u);
    EXPECT_FLOAT_EQ(w.rawPositions[3], 65536000.0f / 0.5f);
    EXPECT_FLOAT_EQ(w.rawTexcoords[0], 2.0f / 0.5f * 1024.0f);
    EXPECT_FLOAT_EQ(w.rawTexcoords[1], 1.0f / 0.5f * 1024.0f);
}

class Extended : public DecoderTest {
protected:
    void SetUp() override {
        DecoderTest::SetUp();
        selectMicrocode("F3DEX2.fifo 2.05");
    }
    // The control command at F3DEX2's no-operation opcode.
    static testbench::GbiCommand control(std::uint32_t sub, std::uint32_t value) {
        return gbi::noOperation(0x4C5864, sub << 28 | value);
    }
};

TEST_F(Extended, TheControlCommandEnablesAnOpcodeAndOp20ConsumesTheNextCommand) {
    EXPECT_EQ(control(1, 0x64).w0, 0xE04C5864u);
    EXPECT_EQ(control(1, 0x64).w1, 0x10000064u);
    // Two vertices with velocities (24 bytes each) at 0x00130000.
    run(list(mainList)
            .command(0xE04C5864, 0x10000064)
            .command(0x64000014, 0x00000200)  // count 2, first slot 0
            .command(0xF7000000, 0x00130000)  // the address, not a fill colour
            .command(gbi::endDisplayList()));
    EXPECT_EQ(state->extendedOpcode, 0x64);
    EXPECT_EQ(workload().velocities.size(), 2u * 3);
    EXPECT_EQ(state->rdp->fillColorStack[0], 0u);
}

TEST_F(Extended, SubCommand2GivesTheOpcodeBackToTheMicrocode) {
    // 0x1F7: only the low byte names the opcode.
    run(list(mainList)
            .command(control(1, 0x1F7))
            .command(0xF7000009, 30)  // op 9: the frame rate
            .command(control(2, 0))
            .command(0xF7000009, 0x12345678)  // G_SETFILLCOLOR again
            .command(gbi::endDisplayList()));
    EXPECT_EQ(state->refreshRateOverride, 30);
    EXPECT_EQ(state->rdp->fillColorStack[0], 0x12345678u);
    EXPECT_EQ(state->extendedOpcode, 0);
}

TEST_F(Extended, WithoutTheMagicTheNoOperationStaysOne) {
    run(list(mainList).command(0xE0000000, 0x100000F7).command(0xF7000000, 0x21).command(gbi::endDisplayList()));
    EXPECT_EQ(state->extendedOpcode, 0);
    EXPECT_EQ(state->rdp->fillColorStack[0], 0x21u);
}

TEST_F(Extended, SubCommand0WritesOne) {
    mem.write_u32(0x80150000u, 0xDEADBEEF);
    run(list(mainList).command(control(0, 0x00150000)).command(gbi::endDisplayList()));
    EXPECT_EQ(mem.u32(0x80150000u), 1u);
}

TEST_F(Extended, SubCommand3CallsAndTheTargetsEndReturns) {
    list(otherList).command(gbi::setEnvColor(0x10)).command(gbi::endDisplayList());
    run(list(mainList).command(control(3, otherList)).command(gbi::setFillColor(7)).command(gbi::endDisplayList()));
    EXPECT_EQ(state->rdp->fillColorStack[0], 7u);
    EXPECT_EQ(state->rdp->envColorStack[0][3], 0x10 / 255.0f);
}

TEST_F(Extended, SubCommand4Branches) {
    list(otherList).command(gbi::setEnvColor(0x10)).command(gbi::endDisplayList());
    run(list(mainList).command(control(4, otherList)).command(gbi::setFillColor(7)).command(gbi::endDisplayList()));
    EXPECT_EQ(state->rdp->fillColorStack[0], 0u);
    EXPECT_EQ(state->rdp->envColorStack[0][3], 0x10 / 255.0f);
}

TEST_F(Extended, OperationsAbove50AreIgnored) {
    run(list(mainList)
            .command(control(1, 0x64))
            .command(0x64000033, 0x20)  // 51
            .command(0x640000FF, 0x20)
            .command(gbi::setFillColor(3))
            .command(gbi::endDisplayList()));
    EXPECT_EQ(state->rdp->fillColorStack[0], 3u);
}

TEST_F(Extended, Op43ScalesBy2ToTheMinus10) {
    run(list(mainList).command(control(1, 0x64)).command(0x6400002B, 2048).command(gbi::endDisplayList()));
    EXPECT_EQ(state->renderScale, 2.0f);
}

TEST_F(Extended, Op50DividesBy4AndDefaultsTo8092) {
    EXPECT_EQ(state->frameOffset[0], 8092.0f);
    EXPECT_EQ(state->frameOffset[1], 8092.0f);
    run(list(mainList).command(control(1, 0x64)).command(0x64000032, 0xFFF80010).command(gbi::endDisplayList()));
    EXPECT_EQ(state->frameOffset[0], -2.0f);
    EXPECT_EQ(state->frameOffset[1], 4.0f);
}

TEST_F(Extended, Op47KeepsNearClippingWithBit0) {
    run(list(mainList).command(control(1, 0x64)).command(0x6400002F, 0).command(gbi::endDisplayList()));
    EXPECT_TRUE(state->rsp->noN);
    run(list(mainList).command(control(1, 0x64)).command(0x6400002F, 1).command(gbi::endDisplayList()));
    EXPECT_FALSE(state->rsp->noN);
}

TEST_F(Extended, PushesAndPopsReachTheirStacks) {
    run(list(mainList)
            .command(control(1, 0x64))
            .command(0x64000025, 0)  // push fill colour
            .command(gbi::setFillColor(9))
            .command(0x64000019, 0)  // push other mode
            .command(0x64000017, 0)  // push scissor
            .command(gbi::endDisplayList()));
    EXPECT_EQ(state->rdp->stackSizes[RDP::FillColorStack], 2);
    EXPECT_EQ(state->rdp->stackSizes[RDP::ScissorStack], 2);
    EXPECT_EQ(state->rsp->otherModeDepth, 2);
    run(list(mainList).command(0x64000026, 0).command(0x6400001A, 0).command(gbi::endDisplayList()));
    EXPECT_EQ(state->rdp->stackSizes[RDP::FillColorStack], 1);
    EXPECT_EQ(state->rsp->otherModeDepth, 1);
}

TEST_F(Extended, TheMatrixGroupTakesItsSettingsFromTheNextCommand) {
    // push, mode 1, pos 3, order 2, edit 1.
    const std::uint32_t settings = 1u | 1u << 2 | 3u << 3 | 2u << 17 | 1u << 19;
    run(list(mainList)
            .command(control(1, 0x64))
            .command(0x6400000C, 0x1234)
            .command(0xF7000000 | settings, 0)
            .command(gbi::endDisplayList()));
    EXPECT_EQ(state->rsp->modelViewGroupDepth, 2);
    const TransformGroup& group = state->rsp->modelViewGroups[1];
    EXPECT_EQ(group.id, 0x1234u);
    EXPECT_EQ(group.position, 3);
    EXPECT_EQ(group.order, 2);
    EXPECT_EQ(group.edit, 1);
    EXPECT_EQ(state->rdp->fillColorStack[0], 0u);
}

}  // namespace
}  // namespace decoder_tests

namespace decoder_tests {
namespace {

// A pending call keeps its texture state across a full sync; its tile
// records must be those of the new workload.
TEST_F(RawCommands, ATexturedCallAfterAFullSyncHasTilesOfTheNewWorkload) {
    const std::vector<std::uint32_t> triangle = {0x0A000000 | (8 * 4), (4u * 4) << 16, 8u << 16, 0, 0, 0, 0, 0,
                                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    rdp().setColorImage(0, 2, 320, 0x00300000);
    rdp().setCombine(std::uint64_t{0xFFFFFFFF} << 32 | 0xFC121824);  // samples texture 0
    rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    std::vector<std::uint32_t> words = triangle;
    words.insert(words.end(), {0x29000000, 0});  // full sync
    words.insert(words.end(), triangle.begin(), triangle.end());
    words.insert(words.end(), {0x29000000, 0});
    feed(words);
    for (const Workload& w : state->workloadQueue().workloads) {
        for (std::uint32_t p = 0; p < w.pairCount; ++p) {
            const FramebufferPair& pair = w.framebufferPairs[p];
            for (std::uint32_t j = 0; j < pair.projectionCount; ++j) {
                for (std::uint32_t k = 0; k < pair.projections[j].drawCallCount; ++k) {
                    const DrawCall& call = pair.projections[j].drawCalls[k];
                    EXPECT_LE(call.tileIndex + call.tileCount, w.drawCallTiles.size());
                    EXPECT_GT(call.tileCount, 0u);
                }
            }
        }
    }
}

// An untextured call holds an empty tile range where the next call's tiles
// begin, in every workload: the replay resolves each rectangle's tile after
// its own loads, so the same frame run again hashes the same two textures.
TEST_F(ControlFlow, EachRectangleOfARepeatedFrameHashesItsOwnLoads) {
    using testbench::PalettedRectanglesFrame;
    std::uint64_t textures[2][2] = {};
    for (auto& frame : textures) {
        run(PalettedRectanglesFrame::write(mem));
        const Workload& w = state->workloadQueue().workloads[state->lastWorkloadIndex];
        ASSERT_EQ(w.pairCount, 1u);
        const Projection& projection = w.framebufferPairs[0].projections[0];
        ASSERT_EQ(projection.drawCallCount, 3u);  // the fill, then the two rectangles
        const DrawCall& fill = projection.drawCalls[0];
        EXPECT_EQ(fill.tileIndex, 0u);
        EXPECT_EQ(fill.tileCount, 0u);
        ASSERT_EQ(w.drawCallTiles.size(), 2u);
        for (std::uint32_t k = 0; k < 2; k++) {
            EXPECT_EQ(projection.drawCalls[1 + k].tileIndex, k);
            EXPECT_EQ(projection.drawCalls[1 + k].tileCount, 1u);
            frame[k] = w.drawCallTiles[k].texture;
        }
    }
    EXPECT_NE(textures[0][0], textures[0][1]);
    EXPECT_EQ(textures[1][0], textures[0][0]);
    EXPECT_EQ(textures[1][1], textures[0][1]);
}

}  // namespace
}  // namespace decoder_tests
