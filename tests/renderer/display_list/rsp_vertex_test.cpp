// RSP vertex loading and processing on guest-memory vertex arrays, lights
// and viewports: what each vertex appends to the draw data, the records it
// shares, clip and screen positions, overrides and copy-on-write edits.
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "lumbrix/draw_call.h"
#include "lumbrix/gbi.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"
#include "testbench/rsp_guest_records.h"

namespace {

using namespace Lumbrix;

constexpr std::uint32_t projectionBit = 0x04;
constexpr std::uint32_t loadBit = 0x02;
constexpr std::uint32_t lighting = 0x00020000;
constexpr std::uint32_t fogging = 0x00010000;
constexpr std::uint32_t textureGen = 0x00040000;
constexpr std::uint32_t linearGen = 0x00080000;
constexpr std::uint32_t pointLighting = 0x00400000;

struct Vertex {
    std::int16_t x, y, z, flag, s, t;
    std::uint8_t r, g, b, a;
};

class RSPVertices : public testing::Test {
protected:
    void SetUp() override {
        rdram.assign(1 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, nullptr);
        rsp().matrixProjectionFlag = projectionBit;
        rsp().matrixLoadFlag = loadBit;
        rsp().matrixPushFlag = 0x01;
        workload().addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
        // Cleared after the pair is added, so a bit a test finds set later comes from its own
        // commands.
        state->dirtyMask = 0;
    }
    RSP& rsp() { return *state->rsp; }
    Workload& workload() { return state->currentWorkload(); }

    void guestByte(std::uint32_t address, std::uint8_t value) { testbench::writeGuestByte(rdram.data(), address, value); }
    void guestHalf(std::uint32_t address, std::int16_t value) { testbench::writeGuestHalf(rdram.data(), address, value); }
    void guestWord(std::uint32_t address, std::uint32_t value) { std::memcpy(&rdram[address], &value, 4); }
    // Whole aligned words lie in host order in rdram, so a float can be copied directly, while
    // bytes and halves go through the testbench helpers.
    void guestFloat(std::uint32_t address, float value) { std::memcpy(&rdram[address], &value, 4); }

    // A standard 16-byte vertex at a big-endian guest address.
    void writeVertex(std::uint32_t address, const Vertex& v) {
        const std::int16_t halves[6] = {v.x, v.y, v.z, v.flag, v.s, v.t};
        for (std::uint32_t i = 0; i < 6; i++) guestHalf(address + 2 * i, halves[i]);
        const std::uint8_t color[4] = {v.r, v.g, v.b, v.a};
        for (std::uint32_t i = 0; i < 4; i++) guestByte(address + 12 + i, color[i]);
    }
    void writeVertices(std::uint32_t address, std::uint32_t count) {
        for (std::uint32_t i = 0; i < count; i++) {
            // Each vertex gets its own position and red value, so a test can tell which one was
            // loaded: vertex 1 is (11, 21, -31) with red 0x11.
            const auto k = static_cast<std::int16_t>(i);
            writeVertex(address + 16 * i, {static_cast<std::int16_t>(10 + k), static_cast<std::int16_t>(20 + k),
                                           static_cast<std::int16_t>(-30 - k), 0, 32, 64,
                                           static_cast<std::uint8_t>(0x10 + i), 0x20, 0x30, 0x40});
        }
    }
    void writeFixedMatrix(std::uint32_t address, const float4x4& m) {
        testbench::writeFixedMatrix(rdram.data(), address, m);
    }
    void loadModelView(std::uint32_t address, const float4x4& m) {
        writeFixedMatrix(address, m);
        rsp().matrix(address, loadBit);
    }
    std::size_t vertexCount() { return workload().positions.size() / 3; }

    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    std::unique_ptr<State> state;
};

TEST_F(RSPVertices, LoadsPastTheBufferAreIgnoredWhole) {
    writeVertices(0x1000, 3);
    // The buffer has 256 slots. 254 + 3 = 257 does not fit, and the two vertices that would are
    // dropped as well; 254 + 2 = 256 just fits.
    rsp().setVertex(0x1000, 3, 254);
    EXPECT_EQ(vertexCount(), 0u);
    rsp().setVertex(0x1000, 2, 254);
    EXPECT_EQ(vertexCount(), 2u);
    // vertexIndices maps a slot to the entry's place in the workload's arrays, so slot 254 holds
    // 0, the first vertex appended.
    EXPECT_EQ(rsp().vertexIndices[254], 0u);
    EXPECT_EQ(rsp().vertexIndices[255], 1u);
    rsp().setVertex(0x1000, 1, 256);
    EXPECT_EQ(vertexCount(), 2u);
}

TEST_F(RSPVertices, EveryVertexAppendsItsAttributesAndIndices) {
    writeVertices(0x1000, 2);
    loadModelView(0x3000, identity());
    rsp().setVertex(0x1000, 2, 4);
    const Workload& w = workload();
    ASSERT_EQ(vertexCount(), 2u);
    EXPECT_EQ(w.positions, (std::vector<float>{10, 20, -30, 11, 21, -31}));
    EXPECT_EQ(w.colors, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40, 0x11, 0x20, 0x30, 0x40}));
    EXPECT_EQ(w.velocities, std::vector<float>(6, 0.0f));
    EXPECT_EQ(w.texcoordVelocities, std::vector<float>(4, 0.0f));
    EXPECT_EQ(w.posTransformed.size(), 8u);
    EXPECT_EQ(w.posScreen.size(), 8u);
    EXPECT_EQ(w.worldIndices, (std::vector<std::uint16_t>{1, 1}));
    EXPECT_EQ(w.viewProjIndices, (std::vector<std::uint16_t>{0, 0}));  // no projection set: the neutral one
    EXPECT_EQ(w.fogIndices, (std::vector<std::uint16_t>{0, 0}));
    EXPECT_EQ(w.lightCounts, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(w.lookAtIndices, (std::vector<std::uint16_t>{0, 0}));
    // The first vertices add the projection to the pair.
    EXPECT_EQ(w.framebufferPairs[0].projectionCount, 1u);
    EXPECT_EQ(rsp().pairProjectionIndex, 0);
    EXPECT_FALSE(rsp().vertexUsed.test(4));
}

TEST_F(RSPVertices, LoadsUnderOneMatrixShareTheirWorldTransform) {
    writeVertices(0x1000, 4);
    const float4x4 first = scaleMatrix(2.0f);
    loadModelView(0x3000, first);
    rsp().setVertex(0x1000, 2, 0);
    // 0x1020 is the third vertex of the array. No matrix command came in between, so this load
    // reuses world index 1.
    rsp().setVertex(0x1020, 2, 2);
    ASSERT_EQ(workload().worldTransforms.size(), 2u);  // the neutral entry and one
    EXPECT_EQ(workload().worldTransforms[1], first);
    EXPECT_EQ(workload().worldPhysicalAddresses[1], 0x3000u);
    EXPECT_EQ(workload().worldVertexStarts[1], 0u);

    loadModelView(0x3040, scaleMatrix(3.0f));
    rsp().setVertex(0x1000, 2, 0);
    ASSERT_EQ(workload().worldTransforms.size(), 3u);
    EXPECT_EQ(workload().worldTransforms[2], scaleMatrix(3.0f));
    // The start is the number of vertices in the workload when the transform was added: 2 + 2 = 4.
    EXPECT_EQ(workload().worldVertexStarts[2], 4u);
    EXPECT_EQ(workload().worldIndices, (std::vector<std::uint16_t>{1, 1, 1, 1, 2, 2}));
    // The world transforms by address, in load order.
    EXPECT_EQ(workload().transformIndexByAddress.back(), (std::pair<std::uint32_t, std::uint32_t>{0x3040, 2}));
}

TEST_F(RSPVertices, AForcedProductIsTakenBackThroughTheProjection) {
    writeVertices(0x1000, 1);
    const float4x4 projection = scaleMatrix(0.5f);
    writeFixedMatrix(0x3000, projection);
    rsp().matrix(0x3000, projectionBit | loadBit);
    writeFixedMatrix(0x3040, scaleMatrix(4.0f));
    rsp().forceMatrix(0x3040);
    rsp().setVertex(0x1000, 1, 0);
    // world = forced product x projection inverse = 4 / 0.5.
    ASSERT_EQ(workload().worldTransforms.size(), 2u);
    // Multiplying 8 by the projection's 0.5 gives back the forced 4, so the vertices still end up
    // where the product puts them.
    EXPECT_EQ(workload().worldTransforms[1], scaleMatrix(8.0f));
    EXPECT_TRUE(rsp().projectionInverseValid);
    EXPECT_FALSE(rsp().modelViewProjectionForced);
}

TEST_F(RSPVertices, LightsAreRecordedOncePerChangeWithTheAmbientOne) {
    // Light 0 directional, light 1 a point light, light 2 the ambient one.
    const std::uint8_t light0[16] = {255, 0, 51, 0, 255, 0, 51, 0, 0x80, 0x7F, 0x05, 0, 0, 0, 0, 0};
    // The colour stands twice, with the factors in the spare bytes: 8 (kc) at byte 3, 9 (kl) at
    // byte 7 and 10 (kq) at byte 14. Bytes 8 to 13 are three big-endian signed halves: 0xFF38 =
    // -200, 0x0064 = 100 and 0xFF9C = -100.
    const std::uint8_t light1[16] = {0, 102, 0, 8, 0, 102, 0, 9, 0xFF, 0x38, 0x00, 0x64, 0xFF, 0x9C, 10, 0};
    const std::uint8_t ambient[16] = {17, 34, 51, 0, 17, 34, 51, 0};
    for (std::uint32_t i = 0; i < 16; i++) {
        guestByte(0x2000 + i, light0[i]);
        guestByte(0x2010 + i, light1[i]);
        guestByte(0x2020 + i, ambient[i]);
    }
    GBI gbi;
    gbi.pointLighting = 1;
    rsp().gbi = &gbi;
    rsp().setLight(0, 0x2000);
    rsp().setLight(1, 0x2010);
    rsp().setLight(2, 0x2020);
    rsp().setLightCount(2);
    rsp().setGeometryMode(lighting | pointLighting);
    writeVertices(0x1000, 2);
    rsp().setVertex(0x1000, 1, 0);
    // A second load with unchanged lights shares the first set of records, so three lights serve
    // both vertices: the two that were counted and the ambient one after them.
    rsp().setVertex(0x1010, 1, 1);

    const Workload& w = workload();
    ASSERT_EQ(w.lights.size(), 3u);
    EXPECT_EQ(w.lightCounts, (std::vector<std::uint8_t>{3, 3}));
    EXPECT_EQ(w.lightIndices, (std::vector<std::uint16_t>{0, 0}));
    EXPECT_NE(state->dirtyMask & (1u << DrawAttribute::Lights), 0u);
    // Directional: signed bytes, not normalised; no factors.
    EXPECT_EQ(w.lights[0].col[0], 1.0f);
    EXPECT_EQ(w.lights[0].col[2], 0.2f);
    EXPECT_EQ(w.lights[0].posDir[0], -128.0f);
    EXPECT_EQ(w.lights[0].posDir[1], 127.0f);
    EXPECT_EQ(w.lights[0].posDir[2], 5.0f);
    EXPECT_EQ(w.lights[0].kc, 0u);
    // Point: the three s16 positions and kc, kl, kq.
    EXPECT_EQ(w.lights[1].posDir[0], -200.0f);
    EXPECT_EQ(w.lights[1].posDir[1], 100.0f);
    EXPECT_EQ(w.lights[1].posDir[2], -100.0f);
    EXPECT_EQ(w.lights[1].kc, 8u);
    EXPECT_EQ(w.lights[1].kl, 9u);
    EXPECT_EQ(w.lights[1].kq, 10u);
    EXPECT_EQ(w.lights[2].colc[1], 34.0f / 255.0f);

    // Without the family's point lighting the second light is directional.
    gbi.pointLighting = 0;
    // The RSP reads the family setting through its pointer to gbi, so the change above is seen by
    // the next load. That load appends a second set of three, starting at index 3.
    rsp().setLightCount(2);
    rsp().setVertex(0x1000, 1, 0);
    ASSERT_EQ(w.lights.size(), 6u);
    // The same bytes now read as a direction: the first is 0xFF, -1 as a signed byte, where the
    // point light took 0xFF38 as one half. The factor bytes are ignored too.
    EXPECT_EQ(w.lights[4].posDir[0], -1.0f);
    EXPECT_EQ(w.lights[4].kc, 0u);
    EXPECT_EQ(w.lightIndices.back(), 3u);
}

TEST_F(RSPVertices, FogAndLookAtRecordsFollowTheGeometryMode) {
    writeVertices(0x1000, 1);
    rsp().setGeometryMode(fogging | textureGen);
    rsp().setTexture(0, 0, 1, 0x0800, 0x0400);
    rsp().setVertex(0x1000, 1, 0);
    const Workload& w = workload();
    EXPECT_EQ(w.fogs.size(), 1u);
    EXPECT_EQ(w.fogIndices.back(), 1u);
    EXPECT_EQ(w.lookAtIndices.back(), 0u);  // texture generation needs lighting
    EXPECT_TRUE(w.lookAts.empty());

    // Setting mode bits adds to those already on, so fogging and textureGen remain set beside
    // lighting and linearGen.
    rsp().setGeometryMode(lighting | linearGen);
    rsp().setVertex(0x1000, 1, 0);
    ASSERT_EQ(w.lookAts.size(), 1u);
    // The low bits hold flags and the record number sits above them, so 0 is free to mean no
    // generation.
    EXPECT_EQ(w.lookAtIndices.back(), 3u);  // 4 x 0 + 2 (linear) + 1
    EXPECT_EQ(w.fogs.size(), 1u);           // unchanged fog is shared
    // Generated coordinates do not use the vertex's s and t, so the scales 0x0800 and 0x0400 are
    // stored in their place.
    EXPECT_EQ(w.texcoords[2], 2048.0f);     // the scales themselves
    EXPECT_EQ(w.texcoords[3], 1024.0f);
}

TEST_F(RSPVertices, TextureCoordinatesAreScaledFromS10Point5) {
    writeVertex(0x1000, {0, 0, 0, 0, 32, -64, 0, 0, 0, 0});
    rsp().setTexture(0, 0, 1, 0x8000, 0xFFFF);
    rsp().setVertex(0x1000, 1, 0);
    // s is 32 / 32 x 0x8000 / 65536 = 0.5. For t the largest scale, 0xFFFF, is just short of one,
    // so -64 / 32 does not come out as exactly -2.
    EXPECT_EQ(workload().texcoords[0], 0.5f);
    EXPECT_FLOAT_EQ(workload().texcoords[1], -2.0f * 65535.0f / 65536.0f);
}

TEST_F(RSPVertices, PackedVerticesTakeTheirColourFromTheTable) {
    // x, y, z, byte 6, colour offset 8, s, t.
    for (std::uint32_t i : {0u, 2u, 4u}) guestHalf(0x1000 + i, static_cast<std::int16_t>(100 + i));
    // The last byte of the fourth half is an offset in bytes from the colour base, so this vertex
    // reads its colour at 0x2000 + 8.
    guestByte(0x1007, 8);
    guestHalf(0x1008, 32);
    guestHalf(0x100A, 64);
    for (std::uint32_t k = 0; k < 4; k++) guestByte(0x2008 + k, static_cast<std::uint8_t>(0xA0 + k));
    rsp().setVertexColorBase(0x2000);
    rsp().setVertexPacked(0x1000, 1, 0);
    EXPECT_EQ(workload().positions, (std::vector<float>{100, 102, 104}));
    EXPECT_EQ(workload().colors, (std::vector<std::uint8_t>{0xA0, 0xA1, 0xA2, 0xA3}));
}

TEST_F(RSPVertices, VerticesWithAPreviousPositionCarryVelocities) {
    writeVertex(0x1000, {10, 20, 30, 0, 0, 0, 1, 2, 3, 4});
    // The previous position follows the 16-byte vertex, and velocity is current minus previous: 10
    // - 7 = 3, 20 - 25 = -5, 30 - 30 = 0.
    guestHalf(0x1010, 7);
    guestHalf(0x1012, 25);
    guestHalf(0x1014, 30);
    rsp().setVertexWithVelocity(0x1000, 1, 0);
    EXPECT_EQ(workload().velocities, (std::vector<float>{3, -5, 0}));
    EXPECT_EQ(workload().texcoordVelocities, (std::vector<float>{0, 0}));
    EXPECT_EQ(workload().positions, (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(workload().colors, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(RSPVertices, ClipAndScreenPositionsUseTheProductAndTheViewport) {
    // Projection with w = 2 and a 320 x 240 viewport centred on the screen.
    float4x4 projection = identity();
    // Powers of two are exact in the fixed-point matrix, so the results can be compared for
    // equality. The vertex (128, 64, 2, 1) becomes (1, 1, 1, 2).
    projection.m[0][0] = 1.0f / 128;
    projection.m[1][1] = 1.0f / 64;
    projection.m[2][2] = 0.5f;
    projection.m[3][3] = 2.0f;
    writeFixedMatrix(0x3000, projection);
    rsp().matrix(0x3000, projectionBit | loadBit);
    loadModelView(0x3040, identity());
    // Quarter pixels for x and y, 1/1024 for z: 640 / 4 = 160, 480 / 4 = 120 and 512 / 1024 = 0.5,
    // the same for scale and translation.
    const std::int16_t viewport[8] = {640, 480, 512, 0, 640, 480, 512, 0};
    for (std::uint32_t i = 0; i < 8; i++) guestHalf(0x4000 + 2 * i, viewport[i]);
    rsp().setViewport(0x4000);
    writeVertex(0x1000, {128, 64, 2, 0, 0, 0, 0, 0, 0, 0});
    rsp().setVertex(0x1000, 1, 0);
    const std::vector<float>& clip = workload().posTransformed;
    EXPECT_EQ(clip, (std::vector<float>{1, 1, 1, 2}));
    // x / w x 160 + 160, -y / w x 120 + 120, z / w x 0.5 + 0.5.
    EXPECT_EQ(workload().posScreen, (std::vector<float>{240, 60, 0.75f, 0}));
}

TEST_F(RSPVertices, OverridesReplacePositionsParallelToTheArray) {
    writeVertices(0x1000, 3);
    // Three packed floats per vertex are 12 bytes, against 16 in the vertex array. A load from
    // 0x1010 begins (0x1010 - 0x1000) / 16 = 1 vertex in, so it takes its first position from
    // 0x500C, which holds 1003.
    for (std::uint32_t i = 0; i < 9; i++) guestFloat(0x5000 + 4 * i, 1000.0f + static_cast<float>(i));
    rsp().setVertexOverride(true, 0, 0x5000, 0x1000);
    rsp().setVertexOverride(true, 2, 0x5000, 0x1000);  // no third slot
    rsp().setVertex(0x1010, 2, 0);                     // vertices 1 and 2 of the array
    EXPECT_EQ(workload().positions, (std::vector<float>{1003, 1004, 1005, 1006, 1007, 1008}));
    EXPECT_EQ(workload().velocities, std::vector<float>(6, 0.0f));

    // An array below the base has no override data.
    rsp().setVertexOverride(true, 0, 0x5000, 0x1020);
    rsp().setVertex(0x1000, 1, 0);
    EXPECT_EQ(workload().positions[6], 10.0f);
}

TEST_F(RSPVertices, ModifyVertexCopiesAnEntryATriangleUses) {
    writeVertices(0x1000, 1);
    rsp().setGeometryMode(fogging);
    rsp().setVertex(0x1000, 1, 7);
    ASSERT_EQ(vertexCount(), 1u);
    rsp().vertexUsed.set(7);  // a triangle took entry 0
    // Offset 16 is the colour, with red in the highest byte. Editing in place would recolour the
    // triangle already drawn, so the entry is duplicated and slot 7 moved to the copy.
    rsp().modifyVertex(7, 16, 0x11223344);
    ASSERT_EQ(vertexCount(), 2u);
    const Workload& w = workload();
    EXPECT_EQ(w.colors, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40, 0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(w.fogIndices, (std::vector<std::uint16_t>{1, 0}));
    EXPECT_EQ(w.posScreen.size(), 8u);
    EXPECT_EQ(w.texcoordVelocities.size(), 4u);
    EXPECT_EQ(rsp().vertexIndices[7], 1u);
    EXPECT_FALSE(rsp().vertexUsed.test(7));

    // Unused now: edited in place.
    rsp().modifyVertex(7, 20, 0x0040FFE0);
    EXPECT_EQ(vertexCount(), 2u);
    // Offset 20 packs s and t as signed halves with five fraction bits: 0x0040 / 32 = 2, and
    // 0xFFE0 is -32, giving -1.
    EXPECT_EQ(w.texcoords[2], 2.0f);
    EXPECT_EQ(w.texcoords[3], -1.0f);
    // Offset 24 packs screen x and y in quarter pixels: 0x0028 / 4 = 10, and 0xFFFC is -4, giving
    // -1.
    rsp().modifyVertex(7, 24, 0x0028FFFC);
    EXPECT_EQ(w.posScreen[4], 10.0f);
    EXPECT_EQ(w.posScreen[5], -1.0f);
    // Offset 28 is screen depth in 16.16 fixed point: 0x18000 / 65536 = 1.5.
    rsp().modifyVertex(7, 28, 0x00018000);
    EXPECT_EQ(w.posScreen[6], 1.5f);
    ASSERT_EQ(w.screenOverrides.size(), 2u);
    // Each override keeps the raw word beside a key of twice the vertex index, plus one for depth:
    // vertex 1 gives 2 and 3.
    EXPECT_EQ(w.screenOverrides[0], (std::array<std::uint32_t, 2>{2, 0x0028FFFC}));
    EXPECT_EQ(w.screenOverrides[1], (std::array<std::uint32_t, 2>{3, 0x00018000}));

    // A slot with no entry in this workload, or past the buffer, is left alone.
    rsp().vertexIndices[9] = 50;
    // Entry 50 lies beyond the two vertices present and slot 256 beyond the 256 slots, so neither
    // edit may reach the arrays.
    rsp().modifyVertex(9, 16, 0xFFFFFFFF);
    rsp().modifyVertex(256, 16, 0xFFFFFFFF);
    EXPECT_EQ(vertexCount(), 2u);
    EXPECT_EQ(w.colors[0], 0x10);
}

}  // namespace
