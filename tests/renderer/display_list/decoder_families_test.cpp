// The F3D-style families and the sprite microcodes. Their database rows
// are not shipped, so each test sets the family's record up directly.
#include <cstring>

#include "decoder_fixture.h"
#include "lumbrix/matrix_math.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/workload_queue.h"
#include "testbench/rsp_guest_records.h"

namespace decoder_tests {
namespace {

constexpr std::uint32_t mainList = 0x00100000;
constexpr std::uint32_t vertexData = 0x00130000;
constexpr std::uint32_t f3dEnd = 0xB8000000;

class F3DFamilies : public DecoderTest {
protected:
    void SetUp() override {
        DecoderTest::SetUp();
        testbench::writeFixedMatrix(mem.rdram(), 0x00120000, identity());
        // Six vertices in a fan so no triangle is degenerate.
        const std::int16_t points[6][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-10, 5}, {5, -10}};
        for (std::uint32_t v = 0; v < 6; ++v) {
            mem.write_u16(0x80000000u + vertexData + 16 * v, static_cast<std::uint16_t>(points[v][0]));
            mem.write_u16(0x80000000u + vertexData + 16 * v + 2, static_cast<std::uint16_t>(points[v][1]));
        }
    }
    // F3D G_VTX of six vertices into slots 0 to 5, after a colour image.
    testbench::DisplayListBuilder withVertices() {
        testbench::DisplayListBuilder b = list(mainList);
        b.command(0xFF10013F, 0x00300000).command(0xB6000000, 0xFFFFFFFF).command(0x04500060, vertexData);
        return b;
    }
    std::vector<std::uint32_t> faces() const { return state->currentWorkload().faceIndices; }
};

TEST_F(F3DFamilies, F3DTriangleIndicesAreStoredTimesTen) {
    useFamily(FamilyF3D);
    run(withVertices().command(0xBF000000, 0x00000A14).command(f3dEnd, 0));
    EXPECT_EQ(faces(), (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST_F(F3DFamilies, F3DMoveMemMatrixConsumesFourCommands) {
    useFamily(FamilyF3D);
    run(list(mainList)
            .command(0x039E0040, 0x00120000)
            .command(0xF7000000, 1)
            .command(0xF7000000, 2)
            .command(0xF7000000, 3)
            .command(0xF7000000, 4)
            .command(f3dEnd, 0));
    EXPECT_TRUE(rsp().modelViewProjectionForced);
    EXPECT_EQ(rdp().fillColorStack[0], 4u);
}

TEST_F(F3DFamilies, F3DMoveMemOddIndexDoesNothing) {
    useFamily(FamilyF3D);
    run(list(mainList).command(0x03830010, 0x00120000).command(f3dEnd, 0));
    for (const auto& light : rsp().lights) {
        for (std::uint8_t byte : light) EXPECT_EQ(byte, 0);
    }
    EXPECT_FALSE(rsp().modelViewProjectionForced);
}

TEST_F(F3DFamilies, GE007TakesBDAsMoveWord) {
    // G_MW_SEGMENT: segment 5 (offset 20).
    useFamily(FamilyF3D);
    run(list(mainList).command(0xBD001406, 0x00123450).command(f3dEnd, 0));
    EXPECT_EQ(rsp().segments[5], 0u);
    useFamily(FamilyF3DGE007);
    run(list(mainList).command(0xBD001406, 0x00123450).command(f3dEnd, 0));
    EXPECT_EQ(rsp().segments[5], 0x00123450u);
}

TEST_F(F3DFamilies, TheFourTriangleCommandTakesNibbles) {
    useFamily(FamilyF3DGE007);
    run(withVertices().command(0xB1000045, 0x00003210).command(f3dEnd, 0));
    EXPECT_EQ(faces(), (std::vector<std::uint32_t>{0, 1, 5, 2, 3, 4}));
}

TEST_F(F3DFamilies, WaveRaceIgnoresB4AndTakesB3AsTheFirstHalf) {
    useFamily(FamilyF3DWaveRace);
    run(list(mainList).command(0xB4000000, 5).command(0xB3000000, 7).command(0xB2000000, 9).command(f3dEnd, 0));
    EXPECT_EQ(state->rdpHalf1, 7u);
    EXPECT_EQ(state->rdpHalf2, 9u);
}

TEST_F(F3DFamilies, F3DEXTrianglesUseDoubledIndices) {
    useFamily(FamilyF3DEX);
    // F3DEX G_VTX: count w0[10..15], first slot w0[17..23].
    run(list(mainList)
            .command(0xFF10013F, 0x00300000)
            .command(0xB6000000, 0xFFFFFFFF)
            .command(0x04001860, vertexData)
            .command(0xB1000204, 0x00060802)  // (0, 1, 2) and (3, 4, 1)
            .command(f3dEnd, 0));
    EXPECT_EQ(faces(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 1}));
}

TEST_F(F3DFamilies, OtherModeFieldsPastTheWordAreSaturated) {
    // F3D keeps length and shift as bytes: a length of 255 is the whole
    // word, a shift of 200 none of it.
    useFamily(FamilyF3D);
    rsp().setOtherMode(0x0000FFFF, 0);
    run(list(mainList).command(0xBA0000FF, 0x12340000).command(f3dEnd, 0));
    EXPECT_EQ(rsp().otherMode().high, 0x12340000u);
    run(list(mainList).command(0xBA00C801, 0x00000001).command(f3dEnd, 0));
    EXPECT_EQ(rsp().otherMode().high, 0x12340001u);
}

TEST_F(F3DFamilies, TheDefaultHookSetsLookAtAndFog) {
    useFamily(FamilyF3D);
    interpreter.currentGBI->frameStartHook(*state);
    EXPECT_EQ(rsp().lookAt.x[1], 1.0f);
    EXPECT_EQ(rsp().lookAt.y[0], 1.0f);
    EXPECT_EQ(rsp().fog.mul, 256.0f);
    EXPECT_EQ(rsp().fog.offset, 0.0f);
}

// The sprite microcodes.
class Sprites : public DecoderTest {
protected:
    static constexpr std::uint32_t record = 0x00140000;
    static constexpr std::uint32_t image = 0x00150000;
    // The RDP's other modes with the copy cycle type (bits 20-21 of the high
    // word = 2), in which a rectangle samples tile 0.
    static constexpr std::uint32_t copyMode = 0xEF200000;

    void SetUp() override {
        DecoderTest::SetUp();
        enhancement.framebufferFastPath = false;
        useFamily(FamilyS2DEX);
    }
    void TearDown() override {
        state.reset();  // before the texture cache it may use
        DecoderTest::TearDown();
    }
    void writeHalves(std::uint32_t address, const std::vector<std::uint16_t>& halves) {
        for (std::size_t i = 0; i < halves.size(); ++i) {
            mem.write_u16(0x80000000u + address + 2 * static_cast<std::uint32_t>(i), halves[i]);
        }
    }
    // A background record in the console's layout (16-bit fields in
    // order, big-endian).
    void writeBackground(std::uint16_t frameX, std::uint16_t scaleW, std::uint16_t scaleH) {
        writeHalves(record, {0, 1280, frameX, 1280, 0, 960, 0, 960});
        mem.write_u32(0x80000000u + record + 16, image);
        writeHalves(record + 20, {0, 0x0002, 0, 0, scaleW, scaleH});
        mem.write_u32(0x80000000u + record + 32, 0);
    }
    // Fast path on, and a texture pack that replaces the background's whole
    // image: the load's digest is the 240 rows of 640 bytes as they lie in
    // guest memory, then siz, fmt, imageLoad and imagePal. Returns it.
    std::uint64_t replaceBackground() {
        enhancement.framebufferFastPath = true;
        writeBackground(0, 0, 128);
        writeHalves(record + 20, {0x0123, 0x0002, 0x0045, 0, 0, 128});  // imageLoad 0x123, imagePal 0x45
        XXH3_state_t* stream = XXH3_createState();
        XXH3_64bits_reset(stream);
        XXH3_64bits_update(stream, mem.rdram() + image, 640 * 240);
        const std::uint8_t siz = 2, fmt = 0;
        const std::uint16_t load = 0x123, palette = 0x45;
        XXH3_64bits_update(stream, &siz, 1);
        XXH3_64bits_update(stream, &fmt, 1);
        XXH3_64bits_update(stream, &load, 2);
        XXH3_64bits_update(stream, &palette, 2);
        const std::uint64_t digest = XXH3_64bits_digest(stream);
        XXH3_freeState(stream);
        cache = std::make_unique<TextureCache>(nullptr, nullptr, 1, nullptr);
        cache->addReplacementLevel({digest});
        StateExternal external;
        external.interpreter = &interpreter;
        external.enhancementConfig = &enhancement;
        external.emulatorConfig = &emulator;
        external.textureCache = cache.get();
        state->setup(external);
        return digest;
    }
    // Ends the frame; the finished workload with its S2D commands read as
    // the frame debugger reads them.
    Workload& finishFrame() {
        state->fullSync();
        Workload& frame = state->workloadQueue().workloads[state->lastWorkloadIndex % WorkloadQueue::size];
        frame.collectS2DCommands();
        return frame;
    }
    testbench::DisplayListBuilder withImages() {
        testbench::DisplayListBuilder b = list(mainList);
        b.command(0xFF10013F, 0x00300000).command(0xED000000, 0x005003C0);  // scissor 320 × 240
        return b;
    }

    std::unique_ptr<TextureCache> cache;
};

TEST_F(Sprites, ACopiedBackgroundIsDrawnInStripsOfTmemRows) {
    writeBackground(0, 0, 128);  // tmemH 128: 32 rows
    run(withImages().command(0x02000000, record).command(f3dEnd, 0));
    const std::vector<LoadOperation>& loads = workload().loadOperations;
    ASSERT_EQ(loads.size(), 7u);  // 240 rows make 7 strips; the last 16 rows are not drawn
    for (std::uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(loads[i].ult, 128 * i);
        EXPECT_EQ(loads[i].lrs, 1276);
        EXPECT_EQ(loads[i].lrt, 128 * i + 124);
        EXPECT_EQ(loads[i].textureImage.address, image);
    }
    EXPECT_EQ(workload().rawPositions.size(), 7u * 24);
    EXPECT_EQ(rdp().tiles[0].line, 80);  // 320 16-bit texels in 64-bit words
}

TEST_F(Sprites, ACopiedBackgroundOf8BitTexelsHasRowsIn64BitWords) {
    writeBackground(0, 0, 128);
    writeHalves(record + 20, {0, 0x0001, 0, 0, 0, 128});  // 8-bit texels
    run(withImages().command(0x02000000, record).command(f3dEnd, 0));
    EXPECT_EQ(rdp().tiles[0].line, 40);  // 320 bytes a row
    EXPECT_EQ(rdp().tiles[7].line, 40);
}

TEST_F(Sprites, WithTheFastPathTheStripsFormOneCallGroup) {
    enhancement.framebufferFastPath = true;  // nothing replaces the image: it is still drawn in strips
    writeBackground(0, 0, 128);
    run(withImages().command(0x02000000, record).command(f3dEnd, 0));
    EXPECT_EQ(workload().loadOperations.size(), 7u);
    ASSERT_EQ(workload().callGroups.size(), 1u);
    EXPECT_EQ(workload().callGroups[0].owner, mem.rdram() + record);
}

TEST_F(Sprites, WithTheFastPathAReplacedBackgroundIsOneRectangle) {
    replaceBackground();
    run(withImages().command(0x02000000, record).command(f3dEnd, 0));
    const std::vector<LoadOperation>& loads = workload().loadOperations;
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].lrs, 1276);
    EXPECT_EQ(loads[0].lrt, 956);
    EXPECT_EQ(workload().rawPositions.size(), 24u);
    EXPECT_EQ(rdp().tileReplacementHashes[0], 0u);  // cleared after the rectangle
    ASSERT_EQ(workload().callGroups.size(), 1u);
}

// The finished frame's S2D commands, as the frame debugger reads them once
// the frame's loads have been replayed.
TEST_F(Sprites, AReplacedBackgroundIsOneS2DCommandWithItsLoadsHash) {
    const std::uint64_t digest = replaceBackground();
    run(withImages().command(copyMode, 0).command(0x02000000, record).command(f3dEnd, 0));
    const Workload& frame = finishFrame();
    ASSERT_EQ(frame.s2dCommands.size(), 1u);
    const S2DCommand& command = frame.s2dCommands[0];
    EXPECT_EQ(command.pairIndex, 0u);
    EXPECT_EQ(command.projectionIndex, 0u);
    EXPECT_EQ(command.callIndex, 0u);
    EXPECT_EQ(command.callCount, 1u);
    EXPECT_EQ(command.textureHash, digest);
}

TEST_F(Sprites, ABackgroundInStripsIsOneS2DCommandOverAllItsStrips) {
    enhancement.framebufferFastPath = true;
    writeBackground(0, 0, 128);
    run(withImages().command(copyMode, 0).command(0x02000000, record).command(f3dEnd, 0));
    const Workload& frame = finishFrame();
    ASSERT_EQ(frame.s2dCommands.size(), 1u);
    const S2DCommand& command = frame.s2dCommands[0];
    EXPECT_EQ(command.callIndex, 0u);
    EXPECT_EQ(command.callCount, 7u);  // 240 rows in strips of 32
    // The first strip's TMEM hash, known once the loads were replayed.
    EXPECT_NE(command.textureHash, 0u);
    const DrawCall& first = frame.framebufferPairs[0].projections[0].drawCalls[0];
    EXPECT_EQ(command.textureHash, frame.drawCallTiles[first.tileIndex].texture);
}

TEST_F(Sprites, AScaledBackgroundTakesScaleZeroAsOne) {
    const auto drawn = [&](std::uint16_t scale) {
        state = std::make_unique<State>(mem.rdram(), &miInterrupt, nullptr);
        StateExternal external;
        external.interpreter = &interpreter;
        external.enhancementConfig = &enhancement;
        external.emulatorConfig = &emulator;
        state->setup(external);
        interpreter.setState(state.get());
        useFamily(FamilyS2DEX);
        writeBackground(0, scale, scale);
        run(withImages().command(0x01000000, record).command(f3dEnd, 0));
        std::vector<std::uint32_t> summary;
        for (const LoadOperation& load : workload().loadOperations) {
            summary.insert(summary.end(), {load.textureImage.address, load.lrs, load.lrt, load.tile.tmem});
        }
        summary.push_back(static_cast<std::uint32_t>(workload().rawPositions.size()));
        return summary;
    };
    const std::vector<std::uint32_t> zero = drawn(0);
    EXPECT_GT(zero.size(), 1u);
    EXPECT_GT(zero.back(), 0u);
    EXPECT_EQ(zero, drawn(1));
}

TEST_F(Sprites, AScaledBackgroundAtScaleOneLoadsWhatTmemHolds) {
    // 320 16-bit texels a row take 80 TMEM words plus one, so 512 words
    // hold 6 rows: 40 loads of 6 rows, one after the other in the image.
    writeBackground(0, 1024, 1024);
    run(withImages().command(0x01000000, record).command(f3dEnd, 0));
    const std::vector<LoadOperation>& loads = workload().loadOperations;
    ASSERT_EQ(loads.size(), 40u);
    for (std::uint32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(loads[i].textureImage.address, image + i * 6 * 640) << i;
        EXPECT_EQ(loads[i].lrs, 81 * 16 - 16);
        EXPECT_EQ(loads[i].lrt, 6 * 4 - 1);
        EXPECT_EQ(loads[i].tile.line, 81);
    }
    EXPECT_EQ(workload().rawPositions.size(), 40u * 24);
}

TEST_F(Sprites, AScaledBackgroundOutsideTheScissorDoesNothing) {
    writeBackground(400 * 4, 1024, 1024);
    const ImageRecord before = rdp().textureImage;
    run(withImages().command(0x01000000, record).command(f3dEnd, 0));
    EXPECT_TRUE(workload().loadOperations.empty());
    EXPECT_TRUE(workload().rawPositions.empty());
    EXPECT_EQ(rdp().textureImage, before);
}

TEST_F(Sprites, AnObjectLoadIsSkippedWhileItsStatusMatches) {
    const std::uint32_t object = 0x00160000;
    const auto writeObject = [&](std::uint16_t sid) {
        mem.write_u32(0x80000000u + object, 0x34);  // a tile load
        mem.write_u32(0x80000000u + object + 4, 0x00170000);
        writeHalves(object + 8, {0, 63, 4, sid});
        mem.write_u32(0x80000000u + object + 16, 1);  // flag
        mem.write_u32(0x80000000u + object + 20, 1);  // mask
    };
    const auto load = [&] { run(list(mainList).command(0xC1000017, object).command(f3dEnd, 0)); };
    writeObject(0);
    load();
    EXPECT_EQ(rdp().textureImage.address, 0x00170000u);
    EXPECT_EQ(workload().loadOperations.size(), 1u);
    // Now flag equals mask AND status: nothing is loaded again.
    rdp().setTextureImage(0, 2, 1, 0x00180000);
    load();
    EXPECT_EQ(rdp().textureImage.address, 0x00180000u);
    EXPECT_EQ(workload().loadOperations.size(), 1u);
    // A status index past the four words loads every time.
    writeObject(16);
    load();
    load();
    EXPECT_EQ(workload().loadOperations.size(), 3u);
}

TEST_F(Sprites, RdpHalf0IsATextureRectangleOnlyBeforeTheFirstHalf) {
    rsp().setOtherMode(0, 0);
    run(withImages()
            .command(0xE4040040, 0x00010020)
            .command(0xB4000000, 0)
            .command(0xB3000000, 0x04000400)
            .command(f3dEnd, 0));
    EXPECT_EQ(workload().rawPositions.size(), 24u);
    run(list(mainList).command(0xE4040040, 0x00010020).command(0xB3000000, 0x99).command(f3dEnd, 0));
    EXPECT_EQ(workload().rawPositions.size(), 24u);
    EXPECT_EQ(state->rdpHalf2, 0x99u);  // the next command ran as itself
}

TEST_F(Sprites, S2DEX2TakesE1AsTheFirstHalf) {
    useFamily(FamilyS2DEX2);
    rsp().setOtherMode(0, 0);
    run(withImages()
            .command(0xE4040040, 0x00010020)
            .command(0xB4000000, 0)
            .command(0xF1000000, 0x04000400)
            .command(0xDF000000, 0));
    EXPECT_EQ(workload().rawPositions.size(), 0u);
    run(list(mainList)
            .command(0xE4040040, 0x00010020)
            .command(0xE1000000, 0)
            .command(0xF1000000, 0x04000400)
            .command(0xDF000000, 0));
    EXPECT_EQ(workload().rawPositions.size(), 24u);
}

TEST_F(Sprites, S2DEX2HooksResetTheObjectState) {
    useFamily(FamilyS2DEX2);
    rsp().objRenderMode = 5;
    rsp().objectMemory[3] = 9;
    interpreter.currentGBI->frameStartHook(*state);
    EXPECT_EQ(rsp().objRenderMode, 0u);
    EXPECT_EQ(rsp().objectMemory[3], 0);
    EXPECT_EQ(rsp().objectMemory[272], 0x80);
}

}  // namespace
}  // namespace decoder_tests
