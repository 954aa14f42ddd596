// The RSP's matrix stacks and projection records, its light, fog, look-at,
// viewport and texture setters, and its transform groups, on guest-memory
// matrices, lights and viewports.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"
#include "testbench/rsp_guest_records.h"

namespace {

using namespace Lumbrix;

// The tests' own encoding of the matrix() flags: SetUp gives the RSP the same three values, so
// both sides agree on them. With a bit left out, matrix() targets the modelview, multiplies or
// leaves the depth alone.
constexpr std::uint32_t projectionBit = 0x04;
constexpr std::uint32_t loadBit = 0x02;
constexpr std::uint32_t pushBit = 0x01;

// Fills the matrix row by row, so a translation is written as values 12 to 14, the start of the
// fourth row. It needs exactly sixteen values, because the index has no bound of its own: a
// seventeenth would go to row 4.
float4x4 rows(std::initializer_list<float> values) {
    float4x4 m;
    int i = 0;
    for (float v : values) {
        m.m[i / 4][i % 4] = v;
        i++;
    }
    return m;
}

// Gives each test a State of its own on 1 MiB of zeroed guest memory. A test writes guest records
// into rdram, calls the RSP with their addresses and then looks at the RSP's public fields or at
// the lists of the current workload.
class RSPGeometry : public testing::Test {
protected:
    void SetUp() override {
        // The zero fill matters, since some tests read records they have not written and expect
        // zeros. The vector must have its final size before the State takes its raw pointer;
        // growing it later would move the storage.
        rdram.assign(1 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, nullptr);
        rsp().matrixProjectionFlag = projectionBit;
        rsp().matrixLoadFlag = loadBit;
        rsp().matrixPushFlag = pushBit;
        // Tests that address through segment 6 replace this base with their own.
        rsp().setSegment(6, 0x00040000);
        // addProjection() enters its record in the current framebuffer pair, so a pair has to be
        // there before a test calls it.
        workload().addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    }
    RSP& rsp() { return *state->rsp; }
    Workload& workload() { return state->currentWorkload(); }

    // Guest matrices are fixed point with 16 fraction bits. Values such as 0.25 or -5 survive the
    // trip exactly and can be compared with EXPECT_EQ, while 0.01 or a cosine is rounded and needs
    // expectNear.
    void writeFixedMatrix(std::uint32_t address, const float4x4& m) {
        testbench::writeFixedMatrix(rdram.data(), address, m);
    }
    // A guest byte or half-word at its big-endian address.
    void guestByte(std::uint32_t address, std::uint8_t value) { testbench::writeGuestByte(rdram.data(), address, value); }
    void guestHalf(std::uint32_t address, std::int16_t value) { testbench::writeGuestHalf(rdram.data(), address, value); }

    // The tolerance is absolute and applies to each element; a failure prints the row and column.
    static void expectNear(const float4x4& actual, const float4x4& expected, float tolerance) {
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << r << "," << c;
    }

    // Members are destroyed in reverse order, so the State goes first, while the memory and the
    // interrupt word it was given pointers to still exist.
    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    std::unique_ptr<State> state;
};

// ---- Matrices ----

TEST_F(RSPGeometry, AnOrthographicLoadKeepsAnIdentityView) {
    // The last column is 0, 0, 0, 1, so w stays 1 and nothing here is a perspective. Such a matrix
    // is kept whole as the projection factor, its translation included, and the view factor is
    // left as identity.
    const float4x4 ortho = rows({0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, -0.001f, 0, -1, 1, 0, 1});
    writeFixedMatrix(0x1000, ortho);
    rsp().matrix(0x1000, projectionBit | loadBit);
    // Rounding to 1/65536 moves an element by about 0.000015 at most, well inside the tolerance.
    expectNear(rsp().projectionStack[0], ortho, 1e-4f);
    expectNear(rsp().projectionProjStack[0], ortho, 1e-4f);
    EXPECT_EQ(rsp().projectionViewStack[0], identity());
    EXPECT_EQ(rsp().projectionType(), 2u);
    // The address names segment 0, whose base is still zero, so the segmented and the resolved
    // address are equal.
    EXPECT_EQ(rsp().projectionSegmentedAddresses[0], 0x1000u);
    EXPECT_EQ(rsp().projectionPhysicalAddresses[0], 0x1000u);
    EXPECT_TRUE(rsp().projectionChanged);
    EXPECT_TRUE(rsp().modelViewProjectionDirty);
    EXPECT_EQ(rsp().projectionDepth, 1);  // a load never pushes the projection
}

TEST_F(RSPGeometry, APerspectiveLoadSplitsIntoViewAndProjection) {
    // A camera turned 30 degrees about y and moved, times a perspective.
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    // The rotation fills the upper 3x3 and the camera's move the fourth row, as vectors are rows
    // and multiply from the left.
    const float4x4 view = rows({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 3, -2, -10, 1});
    // The -1 in the last column makes w the negated view z. In the product the fourth row becomes
    // 3 * 1.5 = 4.5, -2 * 2 = -4, -10 * -1.25 - 4.5 = 8 and w = 10, and the load has to recover
    // both factors from that.
    const float4x4 perspective = rows({1.5f, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1.25f, -1, 0, 0, -4.5f, 0});
    writeFixedMatrix(0x2000, view * perspective);
    // Segment 6 starts at 0x1000 and the address adds the offset 0x1000, which gives the 0x2000
    // written above. The segmented form is recorded next to the resolved one.
    rsp().setSegment(6, 0x1000);
    rsp().matrix(0x06001000, projectionBit | loadBit);
    // Both factors are computed from elements that were already rounded to fixed point, so they
    // get a wider tolerance than a matrix that is only read back.
    expectNear(rsp().projectionViewStack[0], view, 2e-3f);
    expectNear(rsp().projectionProjStack[0], perspective, 2e-3f);
    EXPECT_EQ(rsp().projectionType(), 1u);
    EXPECT_EQ(rsp().projectionSegmentedAddresses[0], 0x06001000u);
    EXPECT_EQ(rsp().projectionPhysicalAddresses[0], 0x2000u);
}

TEST_F(RSPGeometry, MultiplyingTheProjectionMovesTheViewOrOnlyRecords) {
    const float4x4 ortho = rows({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    writeFixedMatrix(0x1000, ortho);
    rsp().matrix(0x1000, projectionBit | loadBit);

    writeFixedMatrix(0x1040, identity());
    // The load has set both flags; they are cleared so that the checks below see what the multiply
    // does by itself.
    rsp().projectionChanged = false;
    rsp().modelViewProjectionDirty = false;
    // Multiplying by identity leaves the three matrices as they are, yet it still counts as a
    // change and replaces the recorded address with that of the latest matrix.
    rsp().matrix(0x1040, projectionBit);
    EXPECT_EQ(rsp().projectionStack[0], ortho);
    EXPECT_EQ(rsp().projectionProjStack[0], ortho);
    EXPECT_EQ(rsp().projectionViewStack[0], identity());
    EXPECT_EQ(rsp().projectionPhysicalAddresses[0], 0x1040u);
    EXPECT_TRUE(rsp().projectionChanged);
    EXPECT_TRUE(rsp().modelViewProjectionDirty);

    // An affine factor is the camera's: view and full projection change.
    const float4x4 move = rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 8, 0, 1});
    writeFixedMatrix(0x1080, move);
    rsp().matrix(0x1080, projectionBit);
    // The new factor goes on the left, so its move is scaled by the old projection: 4 * 0.5 = 2
    // and 8 * 0.25 = 2 in the fourth row. The projection factor stays as loaded and the view takes
    // up the move.
    EXPECT_EQ(rsp().projectionStack[0], move * ortho);
    EXPECT_EQ(rsp().projectionViewStack[0], move);
    EXPECT_EQ(rsp().projectionProjStack[0], ortho);
}

TEST_F(RSPGeometry, InsertMatrixSetsIntegerThenFractionHalves) {
    // The starting values have fractions of 0.25 and 0.5, which must survive when only the integer
    // halves are replaced.
    rsp().modelViewProjection.m[3][0] = 5.25f;
    rsp().modelViewProjection.m[3][1] = 7.5f;
    // The first 32 bytes of a matrix hold the integer halves, two bytes per element. Offset 0x18
    // is byte 24 and so element 12, m[3][0], and one word covers that element and the next.
    rsp().insertMatrix(0x18, 0x00010002);
    EXPECT_EQ(rsp().modelViewProjection.m[3][0], 1.25f);
    EXPECT_EQ(rsp().modelViewProjection.m[3][1], 2.5f);
    EXPECT_TRUE(rsp().modelViewProjectionForced);
    // The fraction halves start at 0x20, so 0x38 reaches the same two elements: 0x8000 / 65536 =
    // 0.5 and 0x4000 / 65536 = 0.25 are joined to the integers 1 and 2.
    rsp().insertMatrix(0x38, 0x80004000);
    EXPECT_EQ(rsp().modelViewProjection.m[3][0], 1.5f);
    EXPECT_EQ(rsp().modelViewProjection.m[3][1], 2.25f);

    // Below 0: the full projection of the level, then the top modelview.
    rsp().projectionChanged = false;
    // As a signed offset this is -64, the first byte of the 64-byte projection, which lies just
    // before the product. Elements 0 and 1 get the integers 3 and 4.
    rsp().insertMatrix(0xFFFFFFC0, 0x00030004);
    EXPECT_EQ(rsp().projectionStack[0].m[0][0], 3.0f);
    EXPECT_EQ(rsp().projectionStack[0].m[0][1], 4.0f);
    EXPECT_TRUE(rsp().projectionChanged);
    // This is -120, and the modelview begins at -128. The integer halves are signed, so 0xFFFF
    // becomes -1.
    rsp().insertMatrix(0xFFFFFF88, 0xFFFF0002);  // 8 bytes into the modelview: row 1
    EXPECT_EQ(rsp().modelViewStack[0].m[1][0], -1.0f);
    EXPECT_EQ(rsp().modelViewStack[0].m[1][1], 2.0f);

    // Past the three matrices nothing changes.
    const float4x4 before = rsp().modelViewProjection;
    // The product takes offsets 0 to 0x3F, so 0x40 is the first one outside it.
    rsp().insertMatrix(0x40, 0x00090009);
    EXPECT_EQ(rsp().modelViewProjection, before);
}

TEST_F(RSPGeometry, TheModelviewStackSaturatesAtThirtyTwo) {
    // The stack starts at depth 1, so 31 pushes fill it. Push i loads scale i into level i, which
    // makes the levels distinguishable: level 30 holds scale 30.
    for (int i = 1; i <= 31; i++) {
        writeFixedMatrix(0x1000, scaleMatrix(static_cast<float>(i)));
        rsp().matrix(0x1000, pushBit | loadBit);
    }
    ASSERT_EQ(rsp().modelViewDepth, 32);
    const float4x4 below = rsp().modelViewStack[30];
    writeFixedMatrix(0x1040, scaleMatrix(40.0f));
    // At full depth the push is dropped but the load still happens. It overwrites the top, scale
    // 31, in place and must leave level 30 alone.
    rsp().matrix(0x1040, pushBit | loadBit);
    EXPECT_EQ(rsp().modelViewDepth, 32);
    EXPECT_EQ(rsp().modelViewStack[31], scaleMatrix(40.0f));
    EXPECT_EQ(rsp().modelViewStack[30], below);
    EXPECT_EQ(rsp().modelViewPhysicalAddresses[31], 0x1040u);

    // A multiply applies the new matrix first.
    writeFixedMatrix(0x1080, scaleMatrix(0.5f));
    // No flag is set, so this multiplies the top modelview in place: 0.5 * 40 gives a scale of 20.
    rsp().matrix(0x1080, 0);
    EXPECT_EQ(rsp().modelViewStack[31], scaleMatrix(0.5f) * scaleMatrix(40.0f));
}

TEST_F(RSPGeometry, PoppingPastTheBottomStopsAtOne) {
    writeFixedMatrix(0x1000, identity());
    rsp().matrix(0x1000, pushBit | loadBit);
    ASSERT_EQ(rsp().modelViewDepth, 2);
    rsp().modelViewProjectionDirty = false;
    // The count is cut to what can be popped: from depth 2 one level goes and the other two pops
    // are ignored.
    rsp().popMatrix(3);
    EXPECT_EQ(rsp().modelViewDepth, 1);
    EXPECT_TRUE(rsp().modelViewProjectionDirty);
    rsp().modelViewProjectionDirty = false;
    // At depth 1 the top does not change, so the product is not marked for recomputation.
    rsp().popMatrix(1);
    EXPECT_FALSE(rsp().modelViewProjectionDirty);
}

TEST_F(RSPGeometry, TheProjectionStackPushesAndPopsItsFourMatrices) {
    const float4x4 ortho = rows({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    writeFixedMatrix(0x1000, ortho);
    rsp().matrix(0x1000, projectionBit | loadBit);
    // A push returns the index of the new level, here 1, while a pop below returns the depth that
    // is left.
    EXPECT_EQ(rsp().pushProjectionMatrix(), 1);
    EXPECT_EQ(rsp().projectionStack[1], ortho);
    EXPECT_EQ(rsp().projectionPhysicalAddresses[1], 0x1000u);
    // Nineteen further pushes on a depth of 2 run into the limit of 16.
    for (int i = 2; i <= 20; i++) rsp().pushProjectionMatrix();
    EXPECT_EQ(rsp().projectionDepth, 16);
    rsp().projectionChanged = false;
    EXPECT_EQ(rsp().popProjectionMatrix(), 15);
    EXPECT_TRUE(rsp().projectionChanged);
    while (rsp().projectionDepth > 1) rsp().popProjectionMatrix();
    rsp().projectionChanged = false;
    // The bottom level cannot be popped: the depth stays 1 and no change is reported.
    EXPECT_EQ(rsp().popProjectionMatrix(), 1);
    EXPECT_FALSE(rsp().projectionChanged);
}

TEST_F(RSPGeometry, TheProductIsModelviewThenProjectionOrForced) {
    writeFixedMatrix(0x1000, scaleMatrix(2.0f));
    rsp().matrix(0x1000, loadBit);
    const float4x4 move = rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 8, 0, 1});
    writeFixedMatrix(0x1040, move);
    rsp().matrix(0x1040, projectionBit | loadBit);
    rsp().computeModelViewProjection();
    // The order shows in the fourth row: with the modelview first, the move stays 4, 8. The other
    // way round, the scale would double it to 8, 16.
    EXPECT_EQ(rsp().modelViewProjection, scaleMatrix(2.0f) * move);
    EXPECT_FALSE(rsp().modelViewProjectionDirty);

    writeFixedMatrix(0x1080, scaleMatrix(3.0f));
    // The matrix read from guest memory becomes the product itself, marked as forced and with no
    // recomputation outstanding.
    rsp().forceMatrix(0x1080);
    EXPECT_EQ(rsp().modelViewProjection, scaleMatrix(3.0f));
    EXPECT_TRUE(rsp().modelViewProjectionForced);
    EXPECT_FALSE(rsp().modelViewProjectionDirty);
}

TEST_F(RSPGeometry, AProjectionRecordIsAddedOncePerChange) {
    const float4x4 ortho = rows({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    writeFixedMatrix(0x1000, ortho);
    rsp().matrix(0x1000, projectionBit | loadBit);
    rsp().setClipRatios(2);
    // Appends one entry to each of the parallel view, projection and product lists, and
    // viewProjIndex then points at it. The group index stays 0, because no projection group has
    // been defined.
    rsp().addProjection(Projection::Orthographic);

    // Index 0 of every list is the workload's neutral entry.
    ASSERT_EQ(workload().viewTransforms.size(), 2u);
    EXPECT_EQ(rsp().viewProjIndex, 1);
    EXPECT_EQ(workload().viewTransforms[1], identity());
    EXPECT_EQ(workload().projTransforms[1], ortho);
    EXPECT_EQ(workload().viewProjTransforms[1], ortho);
    EXPECT_EQ(workload().viewProjGroupIndices[1], 0u);
    EXPECT_EQ(workload().viewportClipRatios[1], (std::array<std::int16_t, 4>{2, 2, -2, -2}));
    // 0x0800 is the starting origin, which stands for no origin: with it a viewport is not
    // shifted.
    EXPECT_EQ(workload().viewportOrigins[1], 0x0800);
    ASSERT_EQ(workload().viewports.size(), 2u);
    // Pairs the guest address of the latest projection matrix with its record. The edit form of
    // matrixGroup() later finds recorded transforms through this list.
    EXPECT_EQ(workload().transformIndexByAddress,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x1000, 1}}));
    // Both flags are used up by the record. That is why the second addProjection() below, with
    // nothing changed in between, adds no entry.
    EXPECT_FALSE(rsp().projectionChanged);
    EXPECT_FALSE(rsp().viewportChanged);
    const FramebufferPair& pair = workload().currentFramebufferPair();
    ASSERT_GE(pair.projectionCount, 1u);
    EXPECT_EQ(pair.projections[rsp().pairProjectionIndex].type, Projection::Orthographic);
    EXPECT_EQ(pair.projections[rsp().pairProjectionIndex].transformIndex, 1u);

    rsp().addProjection(Projection::Orthographic);
    EXPECT_EQ(workload().viewTransforms.size(), 2u);  // nothing changed
}

TEST_F(RSPGeometry, TheDeclaredCameraIsTakenOutOfTheRecords) {
    const float4x4 camera = rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1});
    for (int i = 0; i < 16; i++) {
        const float v = camera.m[i / 4][i % 4];
        // The declared camera is sixteen floats in host byte order, not a fixed-point matrix, so
        // the values are copied without conversion.
        std::memcpy(&rdram[0x3000 + 4 * i], &v, 4);
    }
    rsp().setViewMatrix(0x3000);
    EXPECT_EQ(rsp().extendedView, camera);
    const float4x4 move = rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1});
    // The inverse of a move by -5 is a move by +5. It is computed when the camera is declared and
    // applied when a projection is recorded.
    EXPECT_EQ(rsp().extendedViewInverse, move);
    EXPECT_EQ(rsp().extendedViewProjectionInverse, move);

    const float4x4 merged = rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1});
    writeFixedMatrix(0x1000, merged);
    rsp().matrix(0x1000, projectionBit | loadBit);  // orthographic: the view factor is identity
    rsp().addProjection(Projection::Orthographic);
    // The stored view is the inverse camera times the view factor, here identity, so the +5 move
    // is left. In the product it meets the -5 of the loaded matrix and both cancel out to
    // identity.
    EXPECT_EQ(workload().viewTransforms[1], move);
    EXPECT_EQ(workload().viewProjTransforms[1], identity());
}

// ---- Lights, fog, look-at, viewport, texture ----

TEST_F(RSPGeometry, TheRecordsHaveTheShadersLayouts) {
    // The structures have to be tightly packed floats. With a padding float after each group of
    // three, the viewport would take 32 bytes instead of 24 and translate would start at 16
    // instead of 12.
    EXPECT_EQ(sizeof(RSPViewport), 24u);
    EXPECT_EQ(offsetof(RSPViewport, translate), 12u);
    EXPECT_EQ(sizeof(RSPFog), 8u);
    EXPECT_EQ(offsetof(RSPFog, offset), 4u);
    EXPECT_EQ(sizeof(RSPLight), 48u);
    EXPECT_EQ(offsetof(RSPLight, col), 12u);
    EXPECT_EQ(offsetof(RSPLight, colc), 24u);
    EXPECT_EQ(offsetof(RSPLight, kc), 36u);
    EXPECT_EQ(offsetof(RSPLight, kl), 40u);
    EXPECT_EQ(offsetof(RSPLight, kq), 44u);
    EXPECT_EQ(sizeof(RSPLookAt), 24u);
    EXPECT_EQ(offsetof(RSPLookAt, y), 12u);

    RSPViewport viewport{{1, 2, 3}, {4, 5, 6}};
    float words[6];
    std::memcpy(words, &viewport, sizeof(words));
    EXPECT_EQ(words[3], 4.0f);
}

TEST_F(RSPGeometry, AViewportIsReadInQuarterPixelsAndShiftedByTheOrigin) {
    // Four scale values and then four translations. X and y are divided by 4, so 640 becomes 160
    // pixels; z is divided by 1024. The fourth value of each half has no place in RSPViewport.
    const std::int16_t v[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    for (int i = 0; i < 8; i++) guestHalf(0x4000 + 2 * static_cast<std::uint32_t>(i), v[i]);
    rsp().setViewport(0x4000);
    // A reference, so the checks after the second setViewport() see the new values without
    // fetching the entry again.
    const RSPViewport& r = rsp().viewportStack[0];
    EXPECT_EQ(r.scale[0], 160.0f);
    EXPECT_EQ(r.scale[1], 120.0f);
    EXPECT_EQ(r.scale[2], 511.0f / 1024.0f);
    EXPECT_EQ(r.translate[0], 160.0f);
    EXPECT_EQ(r.translate[1], 120.0f);
    EXPECT_EQ(r.translate[2], 511.0f / 1024.0f);
    EXPECT_TRUE(rsp().viewportChanged);
    EXPECT_EQ(rsp().viewportOrigins[0], 0x0800);

    // An origin of 1024 on a 320-wide image moves x by 1280 quarter pixels;
    // the offsets are added after it.
    state->rdp->colorImage.width = 320;
    // The offsets are signed quarter pixels, so 0xFFFC is -4. With them x becomes (640 + 1280 + 8)
    // / 4 = 482 and y (480 - 4) / 4 = 119.
    rsp().setViewportOrigin(1024, 8, 0xFFFC);
    rsp().setViewport(0x4000);
    EXPECT_EQ(r.translate[0], (640.0f + 1280.0f + 8.0f) / 4.0f);
    EXPECT_EQ(r.translate[1], (480.0f - 4.0f) / 4.0f);
    EXPECT_EQ(rsp().viewportOrigins[0], 1024);
}

TEST_F(RSPGeometry, ViewportsPushAndPopWithTheirOrigins) {
    rsp().viewportChanged = false;
    EXPECT_EQ(rsp().popViewport(), 1);
    EXPECT_FALSE(rsp().viewportChanged);
    rsp().viewportStack[0].scale[0] = 7.0f;
    // Returns the new depth, unlike the projection push. The new level is a copy of the old top,
    // so a push reports no change.
    EXPECT_EQ(rsp().pushViewport(), 2);
    EXPECT_EQ(rsp().viewportStack[1].scale[0], 7.0f);
    EXPECT_EQ(rsp().viewportOrigins[1], 0x0800);
    EXPECT_FALSE(rsp().viewportChanged);
    for (int i = 0; i < 20; i++) rsp().pushViewport();
    EXPECT_EQ(rsp().viewportDepth, 16);
    // The level below holds the same values here, yet the pop still marks a change.
    EXPECT_EQ(rsp().popViewport(), 15);
    EXPECT_TRUE(rsp().viewportChanged);
}

TEST_F(RSPGeometry, FogIsSignedAndLookAtIsNormalised) {
    rsp().fogChanged = false;
    // Both arguments are 16-bit signed values: 0xFF00 is -256.
    rsp().setFog(0xFF00, 0x0100);
    EXPECT_EQ(rsp().fog.mul, -256.0f);
    EXPECT_EQ(rsp().fog.offset, 256.0f);
    EXPECT_TRUE(rsp().fogChanged);

    // The direction bytes sit at offset 8 of the record. Being normalised, (10, 0, 0) becomes (1,
    // 0, 0).
    guestByte(0x5008, 10);
    rsp().setLookAt(false, 0x5000);
    EXPECT_EQ(rsp().lookAt.x[0], 1.0f);
    EXPECT_EQ(rsp().lookAt.x[1], 0.0f);
    EXPECT_EQ(rsp().lookAt.x[2], 0.0f);
    guestByte(0x5028, 0xFD);  // -3, 4 (a 3-4-5 triangle)
    guestByte(0x5029, 4);
    // The flag picks the vector: true sets y, false x. The length is 5, so the result is -3 / 5
    // and 4 / 5.
    rsp().setLookAt(true, 0x5020);
    EXPECT_FLOAT_EQ(rsp().lookAt.y[0], -0.6f);
    EXPECT_FLOAT_EQ(rsp().lookAt.y[1], 0.8f);
    // A zero vector has no direction, and dividing by its length of zero would give NaN.
    rsp().setLookAt(true, 0x5040);  // all zero stays zero
    EXPECT_EQ(rsp().lookAt.y[0], 0.0f);
    EXPECT_EQ(rsp().lookAt.y[1], 0.0f);
    EXPECT_FALSE(std::isnan(rsp().lookAt.y[2]));
    EXPECT_EQ(rsp().lookAt.x[0], 1.0f);  // x untouched

    const float x[3] = {0, 1, 0};
    const float y[3] = {1, 0, 0};
    rsp().lookAtChanged = false;
    rsp().setLookAtVectors(x, y);
    EXPECT_EQ(rsp().lookAt.x[1], 1.0f);
    EXPECT_EQ(rsp().lookAt.y[0], 1.0f);
    EXPECT_TRUE(rsp().lookAtChanged);
}

TEST_F(RSPGeometry, LightsAreCopiedAndOutOfRangeSlotsIgnored) {
    // Sixteen different bytes, so a swapped or misplaced one shows. The light is compared with raw
    // guest memory, which means it is copied in memory order.
    for (std::uint32_t i = 0; i < 16; i++) guestByte(0x6000 + i, static_cast<std::uint8_t>(0x10 + i));
    rsp().setLight(2, 0x6000);
    EXPECT_EQ(std::memcmp(rsp().lights[2], &rdram[0x6000], 16), 0);
    EXPECT_TRUE(rsp().lightsChanged);

    std::uint8_t before[8][16];
    std::memcpy(before, rsp().lights, sizeof(before));
    // There are eight slots, 0 to 7. The snapshot covers them all, so a write that wrapped round
    // to another slot would be noticed too.
    rsp().setLight(8, 0x6000);
    rsp().setLightColor(9, 0x11223344);
    EXPECT_EQ(std::memcmp(before, rsp().lights, sizeof(before)), 0);

    rsp().setLightColor(0x103, 0xAABBCCDD);  // the low byte picks the light
    // The colour is stored twice, in the first two words of the light.
    std::uint32_t words[2];
    std::memcpy(words, rsp().lights[3], 8);
    EXPECT_EQ(words[0], 0xAABBCCDDu);
    EXPECT_EQ(words[1], 0xAABBCCDDu);

    rsp().setLightCount(2);
    EXPECT_EQ(rsp().lightCount, 2u);
    // The count is clamped to 7, one less than the number of slots.
    rsp().setLightCount(9);
    EXPECT_EQ(rsp().lightCount, 7u);
}

TEST_F(RSPGeometry, ClipRatiosAndTextureState) {
    rsp().viewportChanged = false;
    // One value sets all four ratios, the last two negated. A change of ratio is reported through
    // the viewport's flag, as the ratios are recorded with the viewport.
    rsp().setClipRatios(3);
    EXPECT_EQ(rsp().clipRatios[0], 3);
    EXPECT_EQ(rsp().clipRatios[1], 3);
    EXPECT_EQ(rsp().clipRatios[2], -3);
    EXPECT_EQ(rsp().clipRatios[3], -3);
    EXPECT_TRUE(rsp().viewportChanged);
    rsp().setClipRatio(4, 9);  // no fifth ratio
    EXPECT_EQ(rsp().clipRatios[3], -3);

    // The second argument is the highest level, so 7 means eight levels. The scales are unsigned:
    // 0x8000 must read back as 32768.
    rsp().setTexture(5, 7, 1, 0x8000, 0x4000);
    EXPECT_EQ(rsp().textureTile, 5);
    EXPECT_EQ(rsp().textureLevels, 8);
    EXPECT_EQ(rsp().textureOn, 1);
    EXPECT_EQ(rsp().textureScaleS, 0x8000);
    EXPECT_EQ(rsp().textureScaleT, 0x4000);
}

// ---- Transform groups ----

TEST_F(RSPGeometry, ADefineWithoutAPushReplacesTheTop) {
    // After the id come the push and projection flags, then thirteen settings that reach the
    // group's fields in the same order. The last argument selects the edit form.
    rsp().matrixGroup(0x42, false, true, 0, 1, 1, 0, 0, 1, 2, 1, 0, 1, 0, 2, 1, false);
    EXPECT_EQ(rsp().projectionGroupDepth, 1);
    const TransformGroup& top = rsp().projectionGroups[0];
    EXPECT_EQ(top, (TransformGroup{0x42, 0, 1, 1, 0, 0, 1, 2, 1, 0, 1, 0, 2, 1}));
    EXPECT_TRUE(rsp().projectionGroupPending);
    EXPECT_FALSE(rsp().modelViewGroupPending);

    // Here the push flag is set, so the bottom group keeps its starting id of 0xFFFFFFFF. The two
    // stacks are independent.
    rsp().matrixGroup(0x43, true, false, 1, 2, 2, 2, 2, 2, 0, 0, 2, 2, 1, 0, 0, false);
    EXPECT_EQ(rsp().modelViewGroupDepth, 2);
    EXPECT_EQ(rsp().modelViewGroups[1].id, 0x43u);
    EXPECT_EQ(rsp().modelViewGroups[0].id, 0xFFFFFFFFu);

    // The pending projection group is recorded with the next projection.
    writeFixedMatrix(0x1000, identity());
    // addProjection() records only after a change, and this load provides one.
    rsp().matrix(0x1000, projectionBit | loadBit);
    rsp().addProjection(Projection::Orthographic);
    ASSERT_EQ(workload().matrixGroups.size(), 2u);
    EXPECT_EQ(workload().matrixGroups[1].id, 0x42u);
    // Group 0 is the neutral entry, so the new group gets index 1, and the projection record
    // refers to it by that index.
    EXPECT_EQ(rsp().projectionGroupIndex, 1);
    EXPECT_EQ(workload().viewProjGroupIndices[1], 1u);
    EXPECT_FALSE(rsp().projectionGroupPending);
}

TEST_F(RSPGeometry, TheEditFormChangesOnlyEditableRecordedGroups) {
    // Two projection records from 0x1000: group 1 editable, group 2 not.
    auto& w = workload();
    TransformGroup editable;
    editable.id = 7;
    editable.edit = 1;
    TransformGroup locked;
    locked.id = 8;
    w.matrixGroups = {TransformGroup(), editable, locked};
    w.viewProjGroupIndices = {0, 1, 2};
    // The same record number can lead to different groups: record 1 is group 1 in the projection
    // list but group 2 in the world list.
    w.worldGroupIndices = {0, 2};
    w.transformIndexByAddress = {{0x1000, 1}, {0x1000, 2}, {0x2000, 0}};

    rsp().setSegment(6, 0x0F00);
    // In the edit form the first argument is an address, not an id: 0x0F00 + 0x100 = 0x1000. Each
    // transform recorded from there is followed to its group, and groups without the edit mark are
    // passed over.
    rsp().matrixGroup(0x06000100, true, true, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, true);
    EXPECT_EQ(w.matrixGroups[1], (TransformGroup{7, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0}));  // id kept
    EXPECT_EQ(w.matrixGroups[2], locked);
    EXPECT_EQ(rsp().projectionGroupDepth, 1);  // no push in the edit form
    EXPECT_FALSE(rsp().projectionGroupPending);

    // For the modelview the world list picks the group: its record 1 is
    // group 2, editable now; group 1 keeps the first edit.
    w.matrixGroups[2].edit = 1;
    w.transformIndexByAddress = {{0x1000, 1}};
    // The projection flag is false, so record 1 is looked up in the world list and leads to group
    // 2, whose position setting becomes 0.
    rsp().matrixGroup(0x06000100, false, false, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, true);
    EXPECT_EQ(w.matrixGroups[2].position, 0);
    EXPECT_EQ(w.matrixGroups[2].id, 8u);
    EXPECT_EQ(w.matrixGroups[1].position, 1);
}

TEST_F(RSPGeometry, PoppingGroupsStopsAtTheBottom) {
    rsp().popMatrixGroup(1, false);
    EXPECT_EQ(rsp().modelViewGroupDepth, 1);
    EXPECT_FALSE(rsp().modelViewGroupPending);
    rsp().matrixGroup(1, true, false, 1, 2, 2, 2, 2, 2, 0, 0, 2, 2, 1, 0, 0, false);
    rsp().matrixGroup(2, true, false, 1, 2, 2, 2, 2, 2, 0, 0, 2, 2, 1, 0, 0, false);
    // The two defines above have set the flag, so it is cleared to show that the pop sets it
    // again.
    rsp().modelViewGroupPending = false;
    // From depth 3 only two levels can go. The group now on top differs from the one defined last,
    // so it is pending again.
    rsp().popMatrixGroup(5, false);
    EXPECT_EQ(rsp().modelViewGroupDepth, 1);
    EXPECT_TRUE(rsp().modelViewGroupPending);
}

}  // namespace
