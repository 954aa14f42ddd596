// The ranged impact marker: its start between parts 6 and 32 and its aim
// point ahead and below, the reach test with the opponent's extent added
// unsquared, the path's cone in flight, the single landing and the end.
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

constexpr uint32_t spawn = 0x80372A48, reach_test = 0x80372D9C, fly = 0x80373634;
constexpr uint32_t marker_descriptor = 0x80387C3C, first_state = 0x80372CB0;
constexpr uint32_t heap = 0x80400000, heap_size = 0x80000, task_free_list = 0x8008935C;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Fixture for the marker task. The spawn is tested on its own; the reach and flight tests use a
// marker written by hand, so its path, reach and count are known. The fakes record the hit effect
// and the knockback of a landing.
class RangedMarker : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        kind = std::make_unique<testbench::PatchedEntryFake>(s156::impact_kind_for_action_19_address, s156::impact_kind_for_action_19);
        // Any answer will do as long as it is recognisable: the spawn test looks for this 7 in the
        // marker's byte +0x40.
        kind->script_returns({}, 7);
        hit = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_hit_effect_task_address, s156::spawn_hit_effect_task);
        knockback = std::make_unique<testbench::PatchedEntryFake>(s156::start_combatant_knockback_address, s156::start_combatant_knockback);
        mem.write_words(marker_descriptor, {0x00156601, 0x40, 0, first_state, 0});
        // The largest magnitude is the negative one, so the reach test also shows that signs are
        // dropped before the four figures are compared: the extent is 4.
        extent(0.5f, -4.0f, 2.0f, 1.0f);
    }
    void TearDown() override {
        knockback.reset();
        hit.reset();
        kind.reset();
        Section156Test::TearDown();
    }
    // Expected positions use the guest's own angle routines, so they carry the same rounding as
    // the spawn and can be compared exactly.
    float trig(uint32_t address, int32_t angle) { return testbench::call_guest(rdram(), &ctx, address, {angle}).f0; }
    // The opponent model's figures +0xC8, +0xD0, +0xD4, +0xDC.
    void extent(float c8, float d0, float d4, float dc) {
        mem.write_f32(model_b + 0xC8, c8);
        mem.write_f32(model_b + 0xD0, d0);
        mem.write_f32(model_b + 0xD4, d4);
        mem.write_f32(model_b + 0xDC, dc);
    }
    // A marker of task a flying from (0, 0, 0) to (0, 0, 20) with a reach of 2.
    uint32_t marker(uint16_t count = 0, uint16_t length = 10) {
        const uint32_t m = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, marker_descriptor}).v0_u32();
        mem.write_u32(m + 0x8C, task_a);
        mem.write_u32(m + 0x90, task_b);
        mem.write_u8(m + 0x40, 9);
        mem.write_f32(m + 0x44, 2.0f);
        for (uint32_t i = 0; i < 12; i += 4) mem.write_f32(m + 0x6C + i, 0.0f);
        mem.write_f32(m + 0x80, 0.0f);
        mem.write_f32(m + 0x84, 0.0f);
        mem.write_f32(m + 0x88, 20.0f);
        mem.write_u16(m + 0x4C, count);
        mem.write_u16(m + 0x4E, length);
        mem.write_u32(current_action_effect_task, m);
        return m;
    }
    void test_reach(uint32_t m, float x, float z, float r) {
        // The three floats travel in integer registers here, hence the raw bit patterns.
        testbench::call_guest(rdram(), &ctx, reach_test, {m, bits(x), bits(z), bits(r)});
    }
    bool landed(uint32_t m) const { return mem.u8(m + 0x7C) == 1; }
    std::unique_ptr<testbench::PatchedEntryFake> kind, hit, knockback;
};

TEST_F(RangedMarker, ItStartsBetweenParts6And32AndAimsAheadAndBelow) {
    mem.write_u8(record_a + 0x2D9, 19);
    // Nonzero, so that the spawn's clearing of this byte is visible; the end of the loop sets it
    // again for the next yaw.
    mem.write_u8(record_a + 0x2FA, 2);
    for (int16_t yaw : {0, 2048, 1000}) {
        place(kind_a, 0.0f, 0.0f, 0.0f, yaw);
        // The spawn takes the object array as an argument, so it has to be filled first. Doing
        // this before the snapshot keeps its writes out of the comparison.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
        testbench::MemorySnapshot before(rdram());
        const uint32_t m = testbench::call_guest(rdram(), &ctx, spawn, {task_a, object_array}).v0_u32();
        ASSERT_NE(m, 0u);
        EXPECT_EQ(mem.u32(current_action_effect_task), m);
        EXPECT_EQ(handler_of(m), first_state);
        EXPECT_EQ(kind->calls().back().a0, 19u);
        EXPECT_EQ(mem.u8(m + 0x40), 7);
        // Parts 6 and 32 of the rig: root + (p, 2p, -p); their midpoint (19, 38, -19).
        EXPECT_EQ(std::vector<float>({mem.f32(m + 0x6C), mem.f32(m + 0x70), mem.f32(m + 0x74)}), std::vector<float>({19.0f, 38.0f, -19.0f}));
        // Aim height 0 + 3.5, distance (38 - 3.5) x 1.5 = 51.75 along the yaw.
        const float s = trig(0x8001EAD0, yaw), c = trig(0x8001EB64, yaw);
        EXPECT_EQ(std::vector<float>({mem.f32(m + 0x80), mem.f32(m + 0x84), mem.f32(m + 0x88)}),
                  std::vector<float>({19.0f + s * 51.75f, 3.5f, -19.0f + c * 51.75f})) << yaw;
        EXPECT_EQ(mem.u32(m + 0x8C), task_a);
        EXPECT_EQ(mem.u32(m + 0x90), task_b);
        EXPECT_EQ(mem.u16(m + 0x3C), 0);
        EXPECT_EQ(mem.u8(m + 0x7C), 0);
        EXPECT_EQ(mem.u8(record_a + 0x2FA), 0);
        // Making the task accounts for the heap, the parent's word +0x08 and the free list; the
        // spawn's own writes outside the marker are the current effect word and byte +0x2FA.
        EXPECT_EQ(unexpected_changes(before, {{heap, heap_size}, {task_a + 0x08, 4}, {task_free_list, 4}, {current_action_effect_task, 4},
                                              {record_a + 0x2FA, 1}}),
                  "");
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {m});
        mem.write_u8(record_a + 0x2FA, 2);
    }
}

TEST_F(RangedMarker, AnAimAboveTheStartGoesOneBelowItAndAtLeast20Ahead) {
    // Replaces the rig's part positions with low ones: part 6 at (1, 2, 0) and the other part at
    // (3, 4, 0), whose midpoint is (2, 3, 0). The output address comes in r4 and the part number
    // in the low half of r7.
    neighbours->part_position.on_call([](uint8_t* rdram, zephr_context* c) {
        const auto out = static_cast<uint32_t>(c->r4);
        const bool six = (c->r7 & 0xFFFF) == 6;
        zephr::store_f32(rdram, out, six ? 1.0f : 3.0f);
        zephr::store_f32(rdram, out + 4, six ? 2.0f : 4.0f);
        zephr::store_f32(rdram, out + 8, 0.0f);
    });
    place(kind_a, 0.0f, 0.0f, 0.0f, 0);
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
    const uint32_t m = testbench::call_guest(rdram(), &ctx, spawn, {task_a, object_array}).v0_u32();
    ASSERT_NE(m, 0u);
    // Start (2, 3, 0); 0 + 3.5 is above 3, so the aim height is 2.0 and (3 - 2) x 1.5 rises to 20.
    EXPECT_EQ(std::vector<float>({mem.f32(m + 0x80), mem.f32(m + 0x84), mem.f32(m + 0x88)}),
              std::vector<float>({2.0f + trig(0x8001EAD0, 0) * 20.0f, 2.0f, trig(0x8001EB64, 0) * 20.0f}));
}

TEST_F(RangedMarker, NoTaskNodeLeftClearsTheWord) {
    // A stale nonzero word, so the test can tell a cleared word from one never written. With the
    // free list empty the task cannot be made, and the spawn returns 0 and stores that 0 here.
    mem.write_u32(current_action_effect_task, 0x80309990);
    mem.write_u32(task_free_list, 0);
    testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, spawn, {task_a, object_array}).v0_u32(), 0u);
    EXPECT_EQ(mem.u32(current_action_effect_task), 0u);
    EXPECT_EQ(unexpected_changes(before, {{current_action_effect_task, 4}}), "");
}

// The opponent's extent is the largest of the four magnitudes (4 here) and is added unsquared.
TEST_F(RangedMarker, TheReachTestLandsWithinReachSquaredPlusTheExtent) {
    // {opponent x, z, lands}: reach 2 at (0, 0): 2 x 2 + 4 = 8
    const std::tuple<float, float, bool> rows[] = {{2.0f, 1.9f, true}, {2.0f, 2.0f, false}, {0.0f, 2.8f, true}, {-2.9f, 0.0f, false}};
    for (const auto& [x, z, lands] : rows) {
        hit->clear_calls();
        knockback->clear_calls();
        // Both bytes start at 0 because a landing sets each of them to 1, and an earlier row may
        // have done so.
        mem.write_u8(record_a + 0x2FA, 0);
        mem.write_u8(record_a + 0x2DA, 0);
        // The height of 5 plays no part: counted in, its square of 25 would put every row out of
        // reach.
        place(kind_b, x, 5.0f, z);
        const uint32_t m = marker();
        testbench::MemorySnapshot before(rdram());
        test_reach(m, 0.0f, 0.0f, 2.0f);
        EXPECT_EQ(landed(m), lands) << x << " " << z;
        if (lands) {
            ASSERT_EQ(hit->calls().size(), 1u);
            EXPECT_EQ(hit->calls()[0].a0, task_a);
            EXPECT_EQ(hit->calls()[0].a1, 9u);
            ASSERT_EQ(knockback->calls().size(), 1u);
            // The knockback is started with the marker as its task, while the hit effect above
            // gets the marker's owner and kind 9.
            EXPECT_EQ(knockback->calls()[0].a0, m);
            EXPECT_EQ(mem.u8(record_a + 0x2FA), 1);
            EXPECT_EQ(mem.u8(record_a + 0x2DA), 1);
            // A landed marker is not tested again.
            test_reach(m, 0.0f, 0.0f, 2.0f);
            EXPECT_EQ(hit->calls().size(), 1u);
        } else {
            EXPECT_TRUE(hit->calls().empty());
            EXPECT_EQ(unexpected_changes(before, {}), "");
        }
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {m});
    }
}

// Besides the reach around the aim point, flight tests the distance from the start against 20 x 20
// + 1 = 401 and the angle off the path. The row (0, 25) fails by distance, 625; the rows (15, 5)
// and (0, -10) are at 250 and 100, within range, and fail by the angle.
TEST_F(RangedMarker, InFlightTheOpponentOnThePathWithinRangeLands) {
    extent(0.0f, 1.0f, 0.0f, 0.0f);  // E = 1
    // {opponent x, z, lands}: path (0, 20), so range 20 x 20 + 1; reach 2 at the aim point.
    const std::tuple<float, float, bool> rows[] = {
        {0.0f, 15.0f, true},    // on the path's direction, a = 0, outside the reach of the aim point
        {15.0f, 5.0f, false},   // far off the direction
        {0.0f, 25.0f, false},   // beyond the path
        {0.0f, -10.0f, false},  // behind: half a turn off
        {0.1f, 10.0f, true},    // a small angle inside the half-width
    };
    for (const auto& [x, z, lands] : rows) {
        hit->clear_calls();
        place(kind_b, x, 0.0f, z);
        const uint32_t m = marker(0, 10);
        // The handler is called once with the count at 0 of 10, so what is seen is the test of a
        // single frame, and a landing does not end the flight.
        call_handler(fly, m);
        EXPECT_EQ(landed(m), lands) << x << " " << z;
        EXPECT_EQ(hit->calls().size(), lands ? 1u : 0u);
        EXPECT_EQ(children_of(task_a), (std::vector<uint32_t>{m})) << "it flies on";
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {m});
    }
}

// The flight ends on the call that finds the count equal to the length: at once for length 0, and
// on the second call for length 1. Even with the opponent on the aim point no test is made in so
// short a flight.
TEST_F(RangedMarker, AShortFlightNeverTestsAndEndsWhenItsCountRunsOut) {
    place(kind_b, 0.0f, 0.0f, 20.0f);  // on the aim point
    for (uint16_t length : {0, 1}) {
        const uint32_t m = marker(0, length);
        call_handler(fly, m);
        EXPECT_FALSE(landed(m)) << length;
        EXPECT_TRUE(hit->calls().empty());
        if (length == 1) {
            EXPECT_EQ(children_of(task_a), (std::vector<uint32_t>{m}));
            // The count is advanced by hand because the fly handler itself leaves it as it is when
            // called alone.
            mem.write_u16(m + 0x4C, 1);
            call_handler(fly, m);
        }
        EXPECT_TRUE(children_of(task_a).empty()) << length;
        EXPECT_EQ(mem.u32(current_action_effect_task), 0u);
    }
}

// With length 5 the first call lands. Counts 1 to 4 then change no memory and call no second hit,
// though the opponent still stands on the aim point, and count 5 removes the task as for any other
// flight.
TEST_F(RangedMarker, ALandedMarkerFliesOnWithoutTests) {
    place(kind_b, 0.0f, 0.0f, 20.0f);
    const uint32_t m = marker(0, 5);
    call_handler(fly, m);
    ASSERT_TRUE(landed(m));
    for (uint16_t count = 1; count < 5; ++count) {
        mem.write_u16(m + 0x4C, count);
        testbench::MemorySnapshot before(rdram());
        call_handler(fly, m);
        EXPECT_EQ(unexpected_changes(before, {}), "") << count;
    }
    EXPECT_EQ(hit->calls().size(), 1u);
    mem.write_u16(m + 0x4C, 5);
    call_handler(fly, m);
    EXPECT_TRUE(children_of(task_a).empty());
}

}  // namespace
