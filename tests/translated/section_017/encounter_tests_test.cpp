// The encounter objects' small services: contact, facing and zone tests, who
// saw whom, the random-step turn, the wander target, the vectors, the ground
// probe and the gravity step.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "encounter_fixture.h"

namespace {

using encounter_fixture::EncounterTest;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;

// Calls guest routines one at a time, by address, on memory the fixture fills with an object, its
// task and record, the player and the spawn point. Most tests put the values just inside and just
// outside a limit, then read the answer from the return value, from task fields or from a small
// vector buffer. Angles take 0x2000 steps for a full circle, with 0 along +z. Where a random roll
// or a ray decides the outcome, a fake of that neighbour gives an answer the test picks. Memory
// snapshots around a call show which bytes it wrote.
constexpr uint32_t probe_ground = 0x801F3F70;
constexpr uint32_t touches = 0x801F3FFC;
constexpr uint32_t under_within = 0x801F40BC;
constexpr uint32_t under_outside = 0x801F4170;
constexpr uint32_t spawn_position = 0x801F4208;
constexpr uint32_t spawn_as_target = 0x801F4284;
constexpr uint32_t wander_target = 0x801F42E4;
constexpr uint32_t in_circle = 0x801F442C;
constexpr uint32_t in_square = 0x801F4514;
constexpr uint32_t vector_to = 0x801F45E4;
constexpr uint32_t difference = 0x801F4620;
constexpr uint32_t heading_of = 0x801F4658;
constexpr uint32_t offset_20 = 0x801F467C;
constexpr uint32_t turn_needed = 0x801F46DC;
constexpr uint32_t random_turn = 0x801F474C;
constexpr uint32_t task_in_front = 0x801F47EC;
constexpr uint32_t player_in_front = 0x801F48C8;
constexpr uint32_t turn_side = 0x801F49E0;
constexpr uint32_t seen_flag = 0x801F4A48;
constexpr uint32_t above_150 = 0x801F53C4;
constexpr uint32_t advantage = 0x801F53E8;
constexpr uint32_t gravity = 0x801F5294;
constexpr uint32_t contact_flag = 0x80216F24;
// Result buffer of the vector routines: x, y and z as floats at +0, +4 and +8. The turn_needed
// call uses its first four bytes as two halfwords instead.
constexpr uint32_t out = 0x80547300;

class EncounterServices : public EncounterTest {
protected:
    // The routine answers in two places, the return value and the byte at contact_flag, so a test
    // that reads the byte has to clear it before the call.
    uint32_t touch(float radius) { return call_u32(touches, {task, testbench::F32{radius}}); }
};

// At (3, y, 4) the player is 5 units away on the ground, well within the radius of 10, so the
// height alone decides each row. The limit is 15 either way and strict: 14.9 touches, 15.0 does
// not. With bit 0x200 set in the state halfword the limit becomes 25.
TEST_F(EncounterServices, ContactNeedsTheRadiusAndAHeightWithin15Or25) {
    struct Row {
        float player_y;
        uint16_t flags;
        uint32_t contact;
    };
    // 0x1DFF sets the low 13 bits except 0x200. At a height of 24.9 it still gives no contact, so
    // none of those other bits widens the limit.
    for (const Row& r : {Row{14.9f, 0, 1}, Row{15.0f, 0, 0}, Row{-14.9f, 0, 1}, Row{24.9f, 0x200, 1},
                         Row{25.0f, 0x200, 0}, Row{24.9f, 0x1DFF, 0}}) {
        // Without this a 1 left by the row before could pass for, or spoil, the result of this
        // one.
        mem.write_u8(contact_flag, 0);
        mem.write_u16(gs::address + 0xEF0, r.flags);
        set_player(3.0f, r.player_y, 4.0f, 0);
        EXPECT_EQ(touch(10.0f), r.contact) << r.player_y << " " << r.flags;
        EXPECT_EQ(mem.u8(contact_flag), r.contact);
    }
    // 6 and 8 give a ground distance of exactly 10, and the comparison with the radius is strict.
    set_player(6.0f, 0.0f, 8.0f, 0);  // exactly at the radius: not within
    EXPECT_EQ(touch(10.0f), 0u);
    EXPECT_EQ(mem.u8(contact_flag), 0);
}

// Here dy is the object's height minus the player's, 50 at the start, and the ground distance is
// 1. Both routines share the height idea but take opposite sides of the radius: under_within needs
// the distance inside it, under_outside needs it outside.
TEST_F(EncounterServices, TheUnderTestsTakeTheHeightBelowTheObject) {
    place_object(0.0f, 50.0f, 0.0f, 0);
    set_player(0.0f, 0.0f, 1.0f, 0);
    mem.write_u16(task + 0x92, 40);
    EXPECT_EQ(call_u32(under_within, {task, testbench::F32{10.0f}}), 0u) << "dy 50 is not below 40 + 10";
    // One more in the halfword lifts the limit from 50 to 51, and a dy of 50 now passes the strict
    // comparison.
    mem.write_u16(task + 0x92, 41);
    EXPECT_EQ(call_u32(under_within, {task, testbench::F32{10.0f}}), 1u);
    EXPECT_EQ(call_u32(under_outside, {task, testbench::F32{10.0f}}), 0u) << "within the radius: never";
    EXPECT_EQ(call_u32(under_outside, {task, testbench::F32{0.5f}}), 1u) << "outside it, dy 50 < 60";
    set_player(0.0f, -10.0f, 1.0f, 0);
    EXPECT_EQ(call_u32(under_outside, {task, testbench::F32{0.5f}}), 0u) << "dy 60";
    // With both at height 50 the player is not below the object, so the test fails although the
    // radius and the upper limit are met.
    set_player(0.0f, 50.0f, 1.0f, 0);
    EXPECT_EQ(call_u32(under_within, {task, testbench::F32{10.0f}}), 0u) << "dy 0";
}

// Replaces the random source, so the rolls, and with them the yaws and targets, are known numbers.
class RandomTurn : public EncounterServices {
protected:
    void SetUp() override {
        EncounterServices::SetUp();
        rng = std::make_unique<testbench::PatchedEntryFake>(0x8012C6B4, s11::rng_next);
        // With an empty list each roll gives the fallback, 7. A test that needs different rolls in
        // sequence scripts its own list.
        rng->script_returns({}, 7);
    }
    void TearDown() override {
        // The fake goes before the base fixture is torn down, the reverse of the set-up order.
        rng.reset();
        EncounterServices::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> rng;
};

// A turn below 100 leaves the yaw alone. From 100 up to the half circle, 4096, the roll is added:
// turn 100 starts at yaw 8092 and ends at 8099. Beyond 4096 the other way is shorter and the roll
// is subtracted, with no dead zone: turn 8191 starts at yaw 1 and wraps to 8186.
TEST_F(RandomTurn, TurnsByARandomPartOfTheStepWithADeadZoneOnOneSide) {
    struct Row {
        uint32_t turn;
        uint16_t yaw_after;
    };
    // The point straight ahead on +z has heading 0, so the yaw is -turn.
    for (const Row& r : {Row{50, 8142}, Row{99, 8093}, Row{100, 8099}, Row{4096, 4103}, Row{4097, 4088},
                         Row{8150, 35}, Row{8191, 8186}}) {
        // The count of one roll below is per row, so the calls of the row before have to go.
        rng->clear_calls();
        place_object(0.0f, 0.0f, 0.0f, static_cast<uint16_t>((0x2000 - r.turn) & 0x1FFF));
        // The low half of 0xFFFF012C is 300. The set upper half shows that it is dropped before
        // the roll is asked for.
        call(random_turn, {task, uint32_t{0xFFFF012C}, testbench::F32{0.0f}, testbench::F32{100.0f}});
        EXPECT_EQ(object_yaw(), r.yaw_after) << r.turn;
        ASSERT_EQ(rng->calls().size(), 1u) << "the roll is made in the dead zone too";
        EXPECT_EQ(rng->calls()[0].a0, 300u) << "the step as a signed half";
    }
}

// The halfword at task + 0x98 counts the calls, and the hundredth one rolls once for x and once
// for z. Half the range is taken off each roll, so range 20 moves the target by -10 and up around
// the spawn point.
TEST_F(RandomTurn, TheWanderTargetIsChosenOnlyOnTheHundredthCall) {
    spawn_at(105, 0, -205);
    // Marker values: a target written too early would differ from them and show up in the snapshot
    // comparison.
    mem.write_u16(task + 0x94, 0x1111);
    mem.write_u16(task + 0x96, 0x2222);
    rng->script_returns({7, 3});
    for (int i = 1; i <= 99; ++i) {
        const testbench::MemorySnapshot before(rdram());
        call(wander_target, {task, uint32_t{20}});
        // Up to the 99th call the two counter bytes are the one change allowed.
        ASSERT_EQ(unexpected_changes(before, {{task + 0x98, 2}}), "") << i;
    }
    EXPECT_EQ(rng->calls().size(), 0u);
    call(wander_target, {task, uint32_t{20}});
    ASSERT_EQ(rng->calls().size(), 2u);
    EXPECT_EQ(rng->calls()[0].a0, 20u);
    // 7 - 10 is -3, and 10.5 - 3 = 7.5 is cut to 7. In z, 3 - 10 is -7, and -20.5 - 7 = -27.5 is
    // cut toward zero to -27.
    EXPECT_EQ(mem.s16(task + 0x94), 7) << "trunc(10.5 + trunc(7 - 10))";
    EXPECT_EQ(mem.s16(task + 0x96), -27) << "trunc(-20.5 + trunc(3 - 10))";
}

TEST_F(EncounterServices, RangesZeroAndOneGiveNoOffset) {
    spawn_at(105, 0, -205);
    for (uint32_t range : {0u, 1u}) {
        // Sets the counter so that the very next call is the hundredth and picks a target, for
        // both ranges.
        mem.write_u16(task + 0x98, 99);
        call(wander_target, {task, range});
        // With no offset the target is the spawn point cut toward zero: 10.5 gives 10 and -20.5
        // gives -20, not -21.
        EXPECT_EQ(mem.s16(task + 0x94), 10) << range;
        EXPECT_EQ(mem.s16(task + 0x96), -20) << range;
    }
}

// Puts a scripted floor in place of the ray cast. The object stands at height 100, a number
// floor_at repeats when it works out how far a segment reaches, so the two must be changed
// together.
class GroundProbe : public EncounterServices {
protected:
    void SetUp() override {
        EncounterServices::SetUp();
        cast = std::make_unique<testbench::PatchedEntryFake>(0x8010843C, s11::raycast_nearest_any_surface);
        place_object(1.0f, 100.0f, 2.0f, 0);
    }
    void TearDown() override {
        cast.reset();
        EncounterServices::TearDown();
    }
    // A floor `depth` below the object answers every segment that reaches it.
    void floor_at(float depth) {
        // The lower end's y is the fifth argument and so lies on the stack at sp + 0x10. The depth
        // is captured by value because the fake runs after floor_at has returned.
        cast->on_call([depth](uint8_t* rdram, zephr_context* call_ctx) {
            const float y1 = std::bit_cast<float>(zephr::load_u32(rdram, static_cast<uint32_t>(call_ctx->r29) + 0x10));
            call_ctx->r2 = 100.0f - y1 >= depth ? 1 : 0;
        });
    }
    std::unique_ptr<testbench::PatchedEntryFake> cast;
};

// The probe lengthens a vertical segment by 2 until it hits. With the floor at 7, lengths 0 to 6
// miss and 8 hits, which gives 8 - 1 = 7.
TEST_F(GroundProbe, AnswersTheFirstEvenLengthThatHitsLessOne) {
    floor_at(7.0f);
    EXPECT_EQ(call(probe_ground, {task}).v0_s32(), 7);
    ASSERT_EQ(cast->calls().size(), 5u) << "lengths 0, 2, 4, 6, 8";
    EXPECT_EQ(cast->calls()[4].f12, 1.0f);
    EXPECT_EQ(cast->calls()[4].f14, 100.0f);
    EXPECT_EQ(cast->calls()[4].a2, std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(cast->calls()[4].a3, std::bit_cast<uint32_t>(1.0f));
    // The segment's end is 8 below the object: 100 - 8 = 92, with x and z the same as at the
    // start.
    EXPECT_EQ(cast->calls()[4].stack[0], std::bit_cast<uint32_t>(92.0f));
    EXPECT_EQ(cast->calls()[4].stack[1], std::bit_cast<uint32_t>(2.0f));
}

TEST_F(GroundProbe, NoGroundGives499AndGroundAtTheObjectMinusOne) {
    floor_at(1000.0f);
    const testbench::MemorySnapshot before(rdram());
    // 250 casts cover the lengths 0 to 498. The length then stands at 500, and less one that is
    // 499, so a caller sees no ground as a large distance.
    EXPECT_EQ(call(probe_ground, {task}).v0_s32(), 499);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(cast->calls().size(), 250u);
    cast->clear_calls();
    floor_at(0.0f);
    // The floor at depth 0 is hit by the first segment, of length 0, and 0 - 1 is -1.
    EXPECT_EQ(call(probe_ground, {task}).v0_s32(), -1);
}

// A turn of up to 2502 steps to either side, about 110 degrees, counts as in front. At yaw 5690
// the turn to the player at heading 0 is 8192 - 5690 = 2502, and at 5689 it is 2503.
TEST_F(EncounterServices, FacingLimitsAre2502And2503) {
    set_player(0.0f, 0.0f, 100.0f, 0);
    struct Row {
        uint16_t object_yaw;
        uint32_t in_front;
    };
    for (const Row& r : {Row{5690, 1}, Row{5689, 0}, Row{2502, 1}, Row{2503, 0}, Row{0, 1}}) {
        place_object(0.0f, 0.0f, 0.0f, r.object_yaw);
        EXPECT_EQ(call_u32(player_in_front, {task, uint32_t{30}}), r.in_front) << r.object_yaw;
    }
    place_object(0.0f, 29.5f, 0.0f, 0);
    EXPECT_EQ(call_u32(player_in_front, {task, uint32_t{30}}), 1u);
    // A height difference of 29.5 passes a gap of 30 but not the 16 that is left of 0x110.
    EXPECT_EQ(call_u32(player_in_front, {task, uint32_t{0x110}}), 0u) << "the gap is a byte: 0x10 = 16, not 272";
    place_object(0.0f, 30.0f, 0.0f, 0);
    EXPECT_EQ(call_u32(player_in_front, {task, uint32_t{30}}), 0u);
    place_object(0.0f, 0.0f, 0.0f, 0);
    // The player at +z looks back along -z (4096) to face the object.
    for (const Row& r : {Row{1594, 1}, Row{1593, 0}, Row{6598, 1}, Row{6599, 0}}) {
        // In this loop the row's object_yaw holds the player's yaw. The same limits lie around
        // 4096: 4096 - 2502 = 1594 and 4096 + 2502 = 6598.
        set_player(0.0f, 0.0f, 100.0f, static_cast<int16_t>(r.object_yaw));
        EXPECT_EQ(call_u32(task_in_front, {task}), r.in_front) << r.object_yaw;
    }
}

// The object at yaw 0 and the player at yaw 4096 look at each other. Both facing or neither facing
// gives 0, the object alone facing gives 1, and the player alone facing gives 2.
TEST_F(EncounterServices, TheAdvantageIsWhoFacedTheOther) {
    struct Row {
        uint16_t object_yaw;
        int16_t player_yaw;
        uint32_t advantage;
    };
    for (const Row& r : {Row{0, 4096, 0}, Row{4096, 0, 0}, Row{0, 0, 1}, Row{4096, 4096, 2}}) {
        place_object(0.0f, 0.0f, 0.0f, r.object_yaw);
        set_player(0.0f, 0.0f, 100.0f, r.player_yaw);
        EXPECT_EQ(call_u32(advantage, {task}), r.advantage) << r.object_yaw << " " << r.player_yaw;
    }
}

// A sighting sets the byte at +0x93 and loads 60 into the byte at +0x92. Each call without a
// sighting takes one off, and the flag is cleared by the call that finds the count already at 0.
TEST_F(EncounterServices, TheSeenFlagHoldsForExactly60CallsAfterTheLastSighting) {
    set_player(0.0f, 0.0f, 100.0f, 0);
    place_object(0.0f, 0.0f, 0.0f, 0);
    call(seen_flag, {task});
    EXPECT_EQ(mem.u8(task + 0x93), 1);
    EXPECT_EQ(mem.u8(task + 0x92), 60);
    place_object(0.0f, 0.0f, 0.0f, 4096);  // looking away
    for (int i = 1; i <= 60; ++i) {
        call(seen_flag, {task});
        ASSERT_EQ(mem.u8(task + 0x93), 1) << i;
    }
    EXPECT_EQ(mem.u8(task + 0x92), 0);
    call(seen_flag, {task});
    EXPECT_EQ(mem.u8(task + 0x93), 0) << "cleared on the 61st";
}

// The step byte counts in units of 0.04, so 25 takes 1.0 off the speed. The speed stops at -10:
// -9.5 - 1.0 would be -10.5. With 4 in the contact word a falling speed slower than -0.5 becomes
// -0.5: step 5 gives -0.4, then -0.5. A speed of 0 stays 0, and -0.6 is kept.
TEST_F(EncounterServices, GravityStepsAndHoldsAtLeastHalfAUnitOnASurface) {
    struct Row {
        uint8_t step;
        float v;
        uint32_t contact;
        float after;
    };
    for (const Row& r : {Row{0, -0.2f, 4, -0.5f}, Row{0, -0.2f, 0, -0.2f}, Row{5, -0.2f, 4, -0.5f},
                         Row{25, -9.5f, 0, -10.0f}, Row{25, 0.5f, 4, static_cast<float>(0.5 - 1.0)},
                         Row{0, 0.0f, 4, 0.0f}, Row{10, -0.2f, 4, static_cast<float>(static_cast<double>(-0.2f) - 0.4)}}) {
        mem.write_u8(task + 0x3E, r.step);
        mem.write_f32(task + 0x44, r.v);
        mem.write_u32(task + 0x30, r.contact);
        const testbench::MemorySnapshot before(rdram());
        call(gravity, {task});
        EXPECT_EQ(unexpected_changes(before, {{task + 0x44, 4}}), "");
        EXPECT_EQ(mem.f32(task + 0x44), r.after) << int{r.step} << " " << r.v << " " << r.contact;
    }
}

// The player is 6 and 8 away from the spawn point, so the circle sees a distance of 10 while the
// square sees the larger offset, 8. Both limits are strict.
TEST_F(EncounterServices, ZonesAroundTheSpawnPoint) {
    spawn_at(105, 0, -205);  // (10.5, -20.5)
    set_player(10.5f + 6.0f, 0.0f, -20.5f + 8.0f, 0);
    EXPECT_EQ(call_u32(in_circle, {task, testbench::F32{10.01f}}), 1u);
    EXPECT_EQ(call_u32(in_circle, {task, testbench::F32{10.0f}}), 0u) << "strictly within";
    // The radius of 20 leaves room on the ground, so these two calls hang on the height alone,
    // with 25 as the strict limit.
    place_object(0.0f, 25.0f, 0.0f, 0);
    EXPECT_EQ(call_u32(in_circle, {task, testbench::F32{20.0f}}), 0u) << "25 in height";
    place_object(0.0f, 24.9f, 0.0f, 0);
    EXPECT_EQ(call_u32(in_circle, {task, testbench::F32{20.0f}}), 1u);
    EXPECT_EQ(call_u32(in_square, {task, testbench::F32{8.01f}}), 1u);
    EXPECT_EQ(call_u32(in_square, {task, testbench::F32{8.0f}}), 0u);
    place_object(0.0f, 500.0f, 0.0f, 0);
    EXPECT_EQ(call_u32(in_square, {task, testbench::F32{8.01f}}), 1u) << "no height test";
}

TEST_F(EncounterServices, TheVectorServicesAndTheSpawnPoint) {
    spawn_at(105, -33, -205);
    place_object(1.0f, 2.0f, 3.0f, 0x0123);
    testbench::MemorySnapshot before(rdram());
    // Spawn coordinates are stored as whole tenths, so 105 becomes 10.5.
    call(spawn_position, {task, out});
    EXPECT_EQ(mem.f32(out), static_cast<float>(105.0 / 10.0));
    EXPECT_EQ(mem.f32(out + 4), static_cast<float>(-33.0 / 10.0));
    EXPECT_EQ(mem.f32(out + 8), static_cast<float>(-205.0 / 10.0));
    EXPECT_EQ(unexpected_changes(before, {{out, 12}}), "");
    call(spawn_as_target, {task});
    EXPECT_EQ(mem.s16(task + 0x94), 10);
    EXPECT_EQ(mem.s16(task + 0x96), -20);
    // Takes the point's x and z minus the object's, 11 - 1 and -7 - 3, and sets y to 0.
    call(vector_to, {task, out, testbench::F32{11.0f}, testbench::F32{-7.0f}});
    EXPECT_EQ(mem.f32(out), 10.0f);
    EXPECT_EQ(mem.f32(out + 4), 0.0f);
    EXPECT_EQ(mem.f32(out + 8), -10.0f);
    EXPECT_EQ(call_u32(heading_of, {out}), 3072u) << "atan2(10, -10)";
    call(difference, {out, testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}, testbench::F32{11.0f},
                      testbench::F32{12.5f}, testbench::F32{-3.0f}});
    EXPECT_EQ(mem.f32(out), 10.0f);
    EXPECT_EQ(mem.f32(out + 4), 10.5f);
    EXPECT_EQ(mem.f32(out + 8), -6.0f);
    // 0x800 is a quarter of the circle, so the vector of length 20 lies along +x.
    call(offset_20, {uint32_t{0x800}, out});
    EXPECT_EQ(mem.f32(out), 20.0f);
    EXPECT_EQ(mem.f32(out + 8), 0.0f);
    before = testbench::MemorySnapshot(rdram());
    // Two halfwords are written: the object's own yaw, then the turn to the point. The point lies
    // straight along +z, so the turn is 0 - 0x123 wrapped to 0x1FFF, which is 7901.
    call(turn_needed, {task, out, out + 2, testbench::F32{1.0f}, testbench::F32{100.0f}});
    EXPECT_EQ(unexpected_changes(before, {{out, 4}}), "");
    EXPECT_EQ(mem.u16(out), 0x0123);
    EXPECT_EQ(mem.u16(out + 2), (0x2000 - 0x0123) & 0x1FFF);
    set_player(1.0f, 0.0f, 100.0f, 0);
    // A turn above the half circle answers 1, one below it answers 0.
    EXPECT_EQ(call_u32(turn_side, {task}), 1u) << "a turn of 7901";
    place_object(1.0f, 2.0f, 3.0f, 0x1F00);
    EXPECT_EQ(call_u32(turn_side, {task}), 0u) << "a turn of 256";
    mem.write_u16(task + 0x92, 150);
    EXPECT_EQ(call_u32(above_150, {task}), 0u);
    mem.write_u16(task + 0x92, 151);
    EXPECT_EQ(call_u32(above_150, {task}), 1u);
}

// Runs on the RandomTurn fixture so that the roll comes from the fake and nothing the random
// source might store can enter the comparisons.
TEST_F(RandomTurn, TheQueriesWriteNothingAndTheOthersOnlyTheirFields) {
    spawn_at(105, 0, -205);
    place_object(1.0f, 2.0f, 3.0f, 0x0123);
    set_player(0.0f, 40.0f, 100.0f, 4096);  // no contact: 38 above
    testbench::MemorySnapshot before(rdram());
    for (uint32_t address : {touches, under_within, under_outside, in_circle, in_square})
        call(address, {task, testbench::F32{10.0f}});
    // The test itself fills the vector for heading_of after the snapshot, which is why the buffer
    // is in the allowed range.
    mem.write_f32(out, 1.0f);
    mem.write_f32(out + 8, 1.0f);
    for (uint32_t address : {task_in_front, turn_side, above_150, advantage}) call(address, {task});
    call(player_in_front, {task, uint32_t{10}});
    call(heading_of, {out});
    EXPECT_EQ(unexpected_changes(before, {{out, 12}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(vector_to, {task, out, testbench::F32{1.0f}, testbench::F32{2.0f}});
    call(difference, {out, testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}, testbench::F32{4.0f},
                      testbench::F32{5.0f}, testbench::F32{6.0f}});
    call(offset_20, {uint32_t{0x123}, out});
    EXPECT_EQ(unexpected_changes(before, {{out, 12}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(spawn_as_target, {task});
    EXPECT_EQ(unexpected_changes(before, {{task + 0x94, 4}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(random_turn, {task, uint32_t{300}, testbench::F32{50.0f}, testbench::F32{50.0f}});
    EXPECT_EQ(unexpected_changes(before, {{record + 0x12, 2}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(seen_flag, {task});
    EXPECT_EQ(unexpected_changes(before, {{task + 0x92, 2}}), "");
    // Now the player is about 2.2 away on the ground and 1 below, so the contact case can show its
    // single written byte.
    set_player(3.0f, 1.0f, 4.0f, 0);
    before = testbench::MemorySnapshot(rdram());
    EXPECT_EQ(call_u32(touches, {task, testbench::F32{10.0f}}), 1u);
    EXPECT_EQ(unexpected_changes(before, {{0x80216F24, 1}}), "") << "contact: only the contact flag";
}

}  // namespace
