// Event actor 15: the hover, the sequence start and the angle routine.
#include <bit>

#include "actor_harness.h"

namespace actor_test {
namespace {

// Calls three guest routines by address and compares guest memory or the returned float with exact
// values. The hover test attaches once, then steps the same state frame by frame, so each
// expectation rests on the steps before it. The sequence start is judged by the words it leaves in
// the part records. The angle routine reads a table, axis values and scales that its fixture
// plants first.
constexpr uint32_t hover = 0x801DB3F4;  // base, offset, velocity, deceleration
constexpr uint32_t tangents = 0x801DB428, axis = 0x801DD558, scales = 0x801DD564;

class Hover : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        mem.write_u32(0x801E14A0, task);
        mem.write_f32(kind(0) + 0x08, 10.0f);
        mem.write_f32(0x801DD53C, 2.0f);  // start: velocity, deceleration
        mem.write_f32(0x801DD540, 1.0f);
        // The sign of the deceleration follows the side: after a downward crossing -0.5 - (-0.25)
        // = -0.25, so the velocity shrinks towards 0 and the part turns back.
        mem.write_f32(0x801DD544, -0.5f);  // after a downward crossing
        mem.write_f32(0x801DD548, -0.25f);
        mem.write_f32(0x801DD54C, 0.75f);  // after an upward crossing
        mem.write_f32(0x801DD550, 0.125f);
    }
    void step() { call(0x801D4068, {task}); }
    float offset() const { return mem.f32(hover + 4); }
};

TEST_F(Hover, AttachTakesTheBaseAndTheParabolaCrossesOnlyWithANonZeroProduct) {
    call(0x801D3750, {3u});
    EXPECT_EQ(mem.u32(0x801DB38C), 3u);
    EXPECT_EQ(mem.f32(hover), 10.0f);
    EXPECT_EQ(offset(), 0.0f);
    step();  // 0 -> 2, velocity 1
    EXPECT_EQ(offset(), 2.0f);
    EXPECT_EQ(mem.f32(kind(0) + 0x08), 12.0f);
    step();  // 2 -> 3, velocity 0
    step();  // 3 -> 3, velocity -1
    step();  // 3 -> 2, velocity -2
    step();  // 2 -> 0: a product of 0 is no crossing; velocity -3
    EXPECT_EQ(offset(), 0.0f);
    EXPECT_EQ(mem.f32(hover + 8), -3.0f);
    step();  // 0 -> -3: still no crossing (the old offset is 0); velocity -4
    EXPECT_EQ(mem.f32(hover + 8), -4.0f);
    step();  // -3 -> -7, velocity -5
    // The planted velocity forces a crossing in one step: -7 + 8 = 1, and -7 x 1 is negative. The
    // pair then replaces the velocity outright, with no deceleration taken off in that step.
    mem.write_f32(hover + 8, 8.0f);
    step();  // -7 -> 1: an upward crossing takes the upward pair
    EXPECT_EQ(offset(), 1.0f);
    EXPECT_EQ(mem.f32(hover + 8), 0.75f);
    EXPECT_EQ(mem.f32(hover + 12), 0.125f);
    mem.write_f32(hover + 8, -2.0f);
    step();  // 1 -> -1: downward
    EXPECT_EQ(mem.f32(hover + 8), -0.5f);
    EXPECT_EQ(mem.f32(hover + 12), -0.25f);
    EXPECT_EQ(mem.f32(kind(0) + 0x08), 9.0f);
    // Detaching clears the word but leaves the part where the last step put it, 10 - 1 = 9, not
    // back at the base.
    call(0x801D3750, {0u});
    EXPECT_EQ(mem.u32(0x801DB38C), 0u);
    EXPECT_EQ(mem.f32(kind(0) + 0x08), 9.0f);
}

TEST_F(Hover, TheSequenceStartStoresThePointAndDarkensEveryDrawnPart) {
    mem.write_u32(0x801DB390, 4);
    mem.write_u32(kind(1) + 0x24, 0x15);
    mem.write_u32(kind(2) + 0x24, 0x10000);
    // An all-ones list entry marks part 3 as not drawn, so its colour must survive.
    mem.write_u32(part_list + 4 * 3, 0xFFFFFFFF);
    mem.write_u32(kind(3) + 0x48, 0x11223344);
    call(0x801D3788, {testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{95.0f}});
    EXPECT_EQ(mem.f32(0x801E14C8), 1.0f);
    EXPECT_EQ(mem.f32(0x801E14CC), 2.0f);
    EXPECT_EQ(mem.f32(0x801E14D0), 95.0f);
    // 0x15 gains bit 0x100 and keeps its other bits.
    EXPECT_EQ(mem.u32(kind(1) + 0x24), 0x115u);
    EXPECT_EQ(mem.u32(kind(1) + 0x30), 0xC01D9360u);
    EXPECT_EQ(mem.u32(kind(2) + 0x30), 0xC01D93B8u);
    EXPECT_EQ(mem.u32(kind(2) + 0x48), 0x000000FFu);
    EXPECT_EQ(mem.u32(kind(3) + 0x48), 0x11223344u);
    EXPECT_EQ(mem.u32(0x801DB390), 0u);
}

class Angle : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // The entries are a plain ramp, not real tangents, so the expected index can be read off
        // the ratio.
        for (uint32_t l = 0; l < 90; ++l) mem.write_f32(tangents + 4 * l, 0.1f * static_cast<float>(l));
        mem.write_f32(axis, 270.0f);
        mem.write_f32(axis + 4, 90.0f);
        mem.write_f32(axis + 8, 180.0f);
        // Four different scales, one per quadrant, make a wrong choice of quadrant show in the
        // result.
        mem.write_f32(scales, 180.0f);  // degrees
        mem.write_f32(scales + 4, 360.0f);
        mem.write_f32(scales + 8, 90.0f);
        mem.write_f32(scales + 12, 1.0f);
    }
    float angle(float a, float b) { return call(0x801D44A4, {testbench::F32{a}, testbench::F32{b}}).f0; }
};

TEST_F(Angle, AxesQuadrantsAndTheLastEntry) {
    EXPECT_EQ(angle(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(angle(0.0f, 3.0f), 0.0f);
    EXPECT_EQ(angle(-2.0f, 0.0f), 270.0f);
    EXPECT_EQ(angle(2.0f, 0.0f), 90.0f);
    EXPECT_EQ(angle(0.0f, -2.0f), 180.0f);
    EXPECT_EQ(angle(1.0f, 4.0f), 3.0f);                     // 0.25 <= entry 3: 3 degrees x 180 / 180
    EXPECT_EQ(angle(1.0f, -4.0f), 354.0f);                  // (180 - 3) x 360 / 180
    EXPECT_EQ(angle(-1.0f, -4.0f), 91.5f);                  // (180 + 3) x 90 / 180
    EXPECT_EQ(angle(-1.0f, 4.0f), static_cast<float>(357.0 / 180.0));  // (360 - 3) x 1 / 180
    EXPECT_EQ(angle(100.0f, 1.0f), 89.0f);                  // past entry 89 (8.9): 89
}

}  // namespace
}  // namespace actor_test
