// Section 114's hand-written handlers through tables of the scene's cases:
// the empty routine, the camera's state-47 nudge, the light sweep and the
// light machine on the runtime's light routines, the object set-up, the
// object row for n = 0, 1 and 4, and actor 1's sequenced states.
#include <gtest/gtest.h>

#include "section114_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"

namespace section114 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace g = velquora::globals;
using testbench::GuestRange;
using testbench::event_family::bits;
using testbench::event_family::event_object;
using testbench::event_family::object_record;

constexpr uint32_t light_block = 0x801E0BC0;  // ambient, then 16-byte lights from +8
// Light i starts 8 + 16 * i bytes into the block, so light(1) is 0x801E0BD8. The 0x58 bytes that
// the light tests allow for writing are the 8 bytes before the lights plus five lights of 16
// bytes.
constexpr uint32_t light(uint32_t i) { return light_block + 8 + 16 * i; }

class Machines : public Section114Test {
protected:
    std::vector<uint32_t> bytes(uint32_t address, uint32_t count) const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < count; ++i) out.push_back(mem.u8(address + i));
        return out;
    }
    // The three direction bytes are signed, so a stored 0xFF reads as -1 and not as 255.
    std::vector<int> direction(uint32_t i) const {
        return {static_cast<int8_t>(mem.u8(light(i) + 8)), static_cast<int8_t>(mem.u8(light(i) + 9)),
                static_cast<int8_t>(mem.u8(light(i) + 10))};
    }
};

TEST_F(Machines, TheEmptyRoutineChangesNothing) {
    // The result register gets a value of its own before the call. A routine that returned
    // anything would overwrite it, and the snapshot compared with an empty list of allowed ranges
    // reports any byte of memory that changed.
    ctx.r2 = 0x1234;
    const uint32_t entry_sp = sp();
    const testbench::MemorySnapshot before(rdram());
    call(0x801E1BE0, {});
    EXPECT_EQ(ctx.r2, 0x1234u);
    EXPECT_EQ(sp(), entry_sp);
    EXPECT_EQ(before.describe_unexpected({}), "");
}

TEST_F(Machines, StateFortySevenNudgesActorTwoAndSetsTheShotOnceTrackSevenIsAt85AndTheWaitsHold) {
    for (uint32_t a : {s285::set_camera_scalar_address, s285::set_camera_eye_address, s285::set_camera_target_address,
                       s285::start_shot_timer_b_address})
        world->record(285, a);
    build_event_records(2, 0);
    const uint32_t record = testbench::event_family::actor_record(1);
    mem.write_f32(record + 8, 2.5f);
    // The rows differ by one condition at a time: 84 is one state short, 85 without the waits is
    // held by them, 85 with them passes, and 97 shows that the gate asks for at least 85 and not
    // for exactly 85.
    const struct {
        int32_t state;
        bool waits;
        int32_t result;
    } cases[] = {{84, true, 47}, {85, false, 47}, {85, true, 48}, {97, true, 48}};
    for (const auto& c : cases) {
        world->set_state(7, 0, c.state);
        // One wait is armed on the pair (3, 0) for state 4. Putting that pair at 4 satisfies it
        // and putting it at 2 leaves it open, so the real wait test gives the answer here.
        world->arm({{3, 0, 4}});
        world->set_state(3, 0, c.waits ? 4 : 2);
        // A passing case adds 1.0 to this float, so both fields are put back for each row.
        // Otherwise the second passing row would start from 3.5 and end at 4.5.
        mem.write_f32(record + 8, 2.5f);
        mem.write_u16(record + 0x12, 0);
        const HandlerOutcome out = run_framed(0x801E2F04, 24, 0x14, {{record + 8, 4}, {record + 0x12, 2}});
        EXPECT_EQ(out.v0, c.result) << c.state;
        if (c.result == 47) {
            EXPECT_EQ(mem.f32(record + 8), 2.5f);
            // A held call may ask for the track and test the waits, but must not reach the camera.
            // Whether the waits are asked about when the track is short is left open.
            EXPECT_LE(out.calls.size(), 2u);
            continue;
        }
        EXPECT_EQ(mem.f32(record + 8), 3.5f);
        EXPECT_EQ(mem.u16(record + 0x12), 3185u);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::get_event_track_address, s60::event_waits_satisfied_address,
                                         s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                         s285::set_camera_target_address, s285::start_shot_timer_b_address}));
        // Each module float is a distinct sentinel, so a handler that loaded a neighbouring offset
        // would fail here. The third argument of the camera calls travels in a2 as raw float bits,
        // hence the comparison with bits().
        EXPECT_EQ(out.calls[2].f12, float_at(0x8578));
        EXPECT_EQ(out.calls[3].f12, float_at(0x857C));
        EXPECT_EQ(out.calls[3].f14, float_at(0x8580));
        EXPECT_EQ(out.calls[3].a2, bits(100.6f));
        EXPECT_EQ(out.calls[4].f12, float_at(0x8584));
        EXPECT_EQ(out.calls[4].f14, 17.0f);
        EXPECT_EQ(out.calls[4].a2, bits(118.9f));
    }
    // Without actor 2's task the gate keeps waiting and writes nothing.
    mem.write_u32(testbench::event_family::actor_task(0) + 8, 0);
    world->set_state(7, 0, 85);
    // The last row left the pair (3, 0) at state 4 and track 7 is at 85 again, so the missing task
    // is what holds the state. No range is passed as writable, which makes a stray write fail the
    // run.
    EXPECT_EQ(run_framed(0x801E2F04, 24, 0x14).v0, 47);
}

TEST_F(Machines, TheLightSweepTurnsLightZeroWhiteAndPointsItAlongYFromSixteenTo108ThenAgain) {
    mem.write_u32(at(0x7A98), 16);
    std::vector<int> seen;
    for (int call = 0; call < 25; ++call) {
        // The red byte is spoiled before each call, so the white checked below has to be written
        // by that same call and cannot be left over from the one before.
        mem.write_u8(light(0), 7);
        run_framed(0x801E3584, 24, 0x14, {{light_block, 0x58}, {at(0x7A98), 4}});
        EXPECT_EQ(bytes(light(0), 3), (std::vector<uint32_t>{255, 255, 255}));
        const std::vector<int> d = direction(0);
        EXPECT_EQ(d[0], 1);
        EXPECT_EQ(d[2], 1);
        seen.push_back(d[1]);
        // The word holds the y of the next call. After 108 the next step would be 112, which must
        // already have been replaced when the call returns, so a stored 112 fails here.
        EXPECT_LT(mem.s32(at(0x7A98)), 112);
    }
    // From 16 to 108 in steps of 4 there are 24 values, and the 25th call shows the return to 16.
    std::vector<int> expected;
    for (int y = 16; y <= 108; y += 4) expected.push_back(y);
    expected.push_back(16);
    EXPECT_EQ(seen, expected);
}

TEST_F(Machines, TheLightMachineSetsBlackLightsThenSweepsUntil16Point7SecondsAndThenTurnsLightOneOrange) {
    const GuestRange lights{light_block, 0x58};
    const GuestRange count{0x801DAB20, 4};
    // The set-up leaves 16 in the sweep word, and the first sweep step below depends on it: that
    // step points light 0 at y = 16 and stores 20.
    run_framed(0x801E35F0, 32, 0x1C, {lights, count, {at(0x7A98), 4}});
    EXPECT_EQ(mem.u32(0x801DAB20), 2u);
    EXPECT_EQ(bytes(light_block, 3), (std::vector<uint32_t>{82, 45, 1}));
    EXPECT_EQ(bytes(light(0), 3), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(direction(0), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(direction(1), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(mem.u32(at(0x7A98)), 16u);

    // One microsecond before 16.7 seconds the handler keeps state 5 and sweeps, which also turns
    // light 0 white. The black expected after the next call is therefore written anew by the
    // passing step.
    world->set_clock_us(16699999);
    HandlerOutcome out = run_framed(0x801E37A8, 32, 0x1C, {lights, {at(0x7A98), 4}});
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(direction(0), (std::vector<int>{1, 16, 1})) << "a sweep step while the clock has not come";
    EXPECT_EQ(mem.u32(at(0x7A98)), 20u);
    world->set_clock_us(16700000);
    // The sweep word is missing from the writable ranges here, so a passing step that also swept
    // would be reported as an unexpected write, besides failing the check on the value 20.
    out = run_framed(0x801E37A8, 32, 0x1C, {lights});
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(mem.u32(at(0x7A98)), 20u) << "no sweep in the step that passes";
    EXPECT_EQ(direction(0), (std::vector<int>{1, 16, 1}));
    EXPECT_EQ(bytes(light(0), 3), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(bytes(light(1), 3), (std::vector<uint32_t>{255, 153, 0}));
    EXPECT_EQ(direction(1), (std::vector<int>{30, 30, 30}));
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{1617});
}

TEST_F(Machines, TheLightFadeRunsThreeSecondsAndALittleOnTimerOneZero) {
    world->record(60, s60::fade_event_lights_address);
    const HandlerOutcome out = run_framed(0x801E36D0, 72, 0x44);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::fade_event_lights_address});
    // The duration is passed as raw bits: 0x40400000 is 3.0f, and 0x40400002 lies two
    // representable floats above it, about 3.0000005. Comparing with 3.0f would miss that
    // difference.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
              (std::vector<uint32_t>{0, 0, 0x40400002, bits(0.0f)}));
    // The arguments after the four registers are on the stack. They are compared as bit patterns,
    // so each of the eleven floats must match exactly.
    const uint32_t* s = world->recorded(0).stack;
    EXPECT_EQ((std::vector<uint32_t>(s, s + 11)),
              (std::vector<uint32_t>{bits(0.0f), bits(0.0f), bits(255.0f), bits(255.0f), bits(255.0f), bits(1.0f),
                                     bits(119.0f), bits(1.0f), bits(1.0f), bits(119.0f), bits(1.0f)}));
}

TEST_F(Machines, TheObjectSetUpCreatesFiveObjectsAndLinesFourOfThemUpHidden) {
    world->record(6, s6::create_object_address);
    world->record(6, s6::collect_task_objects_address);
    load_section(11);
    world->record(11, s11::set_indexed_object_bank_entry_address);
    build_event_records(0, 5);
    mem.write_u32(g::track3_task_word, 0x80512000);
    // The visible byte starts at 9, a value the set-up does not write. Afterwards 0 means hidden
    // by the set-up and 9 means left alone, which is what object 0 must show.
    for (uint32_t k = 0; k < 5; ++k) mem.write_u8(event_object(k) + 0x22, 9);
    std::vector<GuestRange> allowed;
    for (uint32_t k = 0; k < 5; ++k) allowed.push_back({object_record(k), 0x24}), allowed.push_back({event_object(k) + 0x22, 1});
    const HandlerOutcome out = run_framed(0x801E38F8, 24, 0x14, allowed);
    EXPECT_EQ(out.v0, 2);
    // Eleven calls are five creations, one collection and five bank entries. The collection has to
    // come after the last creation, at index 5, and the bank entries follow it in object order.
    ASSERT_EQ(out.calls.size(), 11u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out.calls[i].address, s6::create_object_address);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[i].a0, out.calls[i].a1}), (std::vector<uint32_t>{0x80512000, at(0x7AE0)}));
    }
    EXPECT_EQ(out.calls[5].address, s6::collect_task_objects_address);
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ((std::vector<uint32_t>{out.calls[6 + k].a1, out.calls[6 + k].a2, out.calls[6 + k].a3}),
                  (std::vector<uint32_t>{k, k == 0 ? 1097u : 166u, 0}));
    // Objects 1 to 4 stand 187 units apart along x, at 187 * (3 - k): 374, 187, 0 and -187. Object
    // 0 stays at the origin with yaw 0 and keeps its visible byte.
    const struct {
        float x, y, z;
        uint32_t yaw, visible;
    } table[5] = {{0, 0, 0, 0, 9}, {374, 5, -51, 4096, 0}, {187, 5, -51, 4096, 0}, {0, 5, -51, 4096, 0},
                  {-187, 5, -51, 4096, 0}};
    for (uint32_t k = 0; k < 5; ++k) {
        const uint32_t r = object_record(k);
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC), mem.f32(r + 0x18),
                                      mem.f32(r + 0x1C), mem.f32(r + 0x20)}),
                  (std::vector<float>{table[k].x, table[k].y, table[k].z, 1, 1, 1}))
            << k;
        EXPECT_EQ(mem.u16(r + 0x12), table[k].yaw) << k;
        EXPECT_EQ(mem.u8(event_object(k) + 0x22), table[k].visible) << k;
    }
}

// Runs each row test with n objects in the row, where the row is objects 1 to n. Five objects
// exist whatever n is, so object 0 and those beyond n serve as witnesses that a handler stays
// inside the row.
class ObjectRow : public Machines, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        Machines::SetUp();
        n = GetParam();
        mem.write_u32(at(row_count), n);
        build_event_records(0, 5);
        for (uint32_t k = 0; k < 5; ++k) {
            // The x of 5000 + k, the yaw 0x777 and the visible byte 9 mark an object as untouched.
            // The x differs for each object, so a value copied from one to another would show as
            // well.
            mem.write_f32(object_record(k) + 4, 5000.0f + static_cast<float>(k));
            mem.write_u16(object_record(k) + 0x12, 0x777);
            mem.write_u8(event_object(k) + 0x22, 9);
        }
    }
    std::vector<GuestRange> records() const {
        std::vector<GuestRange> r;
        // The 0x10 bytes from +4 take in x, y, z and the yaw halfword at +0x12. The visible byte
        // belongs to the object itself and needs its own range.
        for (uint32_t k = 0; k < 5; ++k) r.push_back({object_record(k) + 4, 0x10}), r.push_back({event_object(k) + 0x22, 1});
        return r;
    }
    const float d = float_at(0x7ADC);
    uint32_t n = 0;
};

TEST_P(ObjectRow, AtEightPoint85SecondsTheRowIsShownAndItsLastObjectTurnedToZero) {
    // One microsecond short of 8.85 seconds the state holds, and since no range is allowed the row
    // must not be touched yet.
    world->set_clock_us(8849999);
    EXPECT_EQ(run_framed(0x801E3E88, 24, 0x14).v0, 4);
    world->set_clock_us(8850000);
    EXPECT_EQ(run_framed(0x801E3E88, 24, 0x14, records()).v0, 5);
    for (uint32_t k = 1; k <= 4; ++k) {
        const uint32_t r = object_record(k);
        if (k > n) {
            EXPECT_EQ(mem.f32(r + 4), 5000.0f + static_cast<float>(k)) << k;
            EXPECT_EQ(mem.u8(event_object(k) + 0x22), 9u) << k;
            continue;
        }
        // Object 1 stands at x = -51 and each further one is d along. The object turned to yaw 0
        // is the one with index n, so with n = 1 the first object is also the last and never shows
        // 4096.
        EXPECT_EQ(mem.f32(r + 4), d * static_cast<float>(k - 1) + -51.0f) << k;
        EXPECT_EQ(mem.f32(r + 8), 23.0f);
        EXPECT_EQ(mem.f32(r + 0xC), 167.0f);
        EXPECT_EQ(mem.u16(r + 0x12), k == n ? 0u : 4096u) << k;
        EXPECT_EQ(mem.u8(event_object(k) + 0x22), 1u);
    }
    EXPECT_EQ(mem.u16(object_record(0) + 0x12), n == 0 ? 0u : 0x777u) << "object 0 turns only for an empty row";
}

TEST_P(ObjectRow, TheRowSlides889UnitsTowardsMinusXOnTimerThreeOne) {
    // The image's divisor is 1,600,000 and not 1,000,000, so a handler with a built-in million
    // would miss: 2,400,000 elapsed must give 1.5. The limit does not pass through this divisor
    // and stays at 7,600,000 microseconds.
    const double divisor = row_divisor;
    for (uint64_t elapsed : {uint64_t{0}, uint64_t{2'400'000}, uint64_t{7'600'000 - 8}}) {
        start_timer(3, 1, elapsed);
        EXPECT_EQ(run_framed(0x801E4018, 24, 0x14, records()).v0, 6);
        // The division is done in double and narrowed once, and the second division is done in
        // float. The positions are compared exactly, so the expected value has to round at the
        // same points.
        const float e = static_cast<float>(static_cast<double>(elapsed) / divisor);
        const float f = e / float_at(0x8618);
        for (uint32_t k = 1; k <= 4; ++k) {
            // Each object runs from a to b, and b - a is -889 for all of them because the spacing
            // term is the same in both. The row therefore keeps its spacing as it slides.
            const float a = -51.0f + d * static_cast<float>(k - 1), b = -940.0f + d * static_cast<float>(k - 1);
            EXPECT_EQ(mem.f32(object_record(k) + 4), k <= n ? a + (b - a) * f : 5000.0f + static_cast<float>(k)) << k;
        }
    }
    start_timer(3, 1, 7'600'000);
    // Only the timer table and its count may change in the finishing call. The objects stay where
    // the last sliding call put them and are not set to the end position.
    const std::vector<GuestRange> timers{{testbench::event_world::timer_slots, 32 * 16}, {testbench::event_world::timer_count, 4}};
    EXPECT_EQ(run_framed(0x801E4018, 24, 0x14, timers).v0, 7);
    EXPECT_EQ(world->timer_slot(3, 1), 0u);
}

TEST_P(ObjectRow, StateEightHidesTheRow) {
    EXPECT_EQ(run_framed(0x801E4140, 24, 0x14, records()).v0, 9);
    for (uint32_t k = 0; k <= 4; ++k)
        EXPECT_EQ(mem.u8(event_object(k) + 0x22), k >= 1 && k <= n ? 0u : 9u) << k;
}

// The sizes are the edges: an empty row, a row whose first object is its last, and a row that uses
// all four places.
INSTANTIATE_TEST_SUITE_P(RowSizes, ObjectRow, ::testing::Values(0u, 1u, 4u));

TEST_F(Machines, AMissingRowEntryKeepsTheRowsStateAndWritesNothing) {
    mem.write_u32(at(row_count), 4);
    build_event_records(0, 5);
    // The gap is at object 3 of a row of four, with objects 1 and 2 present before it. They must
    // stay unwritten too, so a handler cannot write as it goes and stop at the gap.
    mem.write_u32(testbench::event_family::object_array + 4 * 3, 0);
    // The clock, and below it the timer, are set so that nothing but the missing entry can hold
    // the states.
    world->set_clock_us(8850000);
    EXPECT_EQ(run_framed(0x801E3E88, 24, 0x14).v0, 4);
    start_timer(3, 1, 1'000'000);
    EXPECT_EQ(run_framed(0x801E4018, 24, 0x14).v0, 6);
    EXPECT_EQ(run_framed(0x801E4140, 24, 0x14).v0, 8);
}

TEST_F(Machines, TheSlideOfObjectOneDividesInDoubleThenNarrows) {
    build_event_records(0, 2);
    const uint32_t x = object_record(1) + 4;
    start_timer(3, 1, 1'000'000);
    EXPECT_EQ(run_framed(0x801E3DD8, 24, 0x14, {{x, 4}}).v0, 3);
    // With a divisor of 3,000,000 the quotient is inexact, so narrowing at another point could
    // change the last bit. The exact comparison below depends on this order.
    const float e = static_cast<float>(1'000'000.0 / slide_divisor);  // 1/3, rounded once
    EXPECT_EQ(mem.f32(x), 198.0f + -93.0f * (e / float_at(0x8608)));
}

// Actor 1's sequenced states: (state, sub-state, ready answer, busy answer) ->
// result, the sub-state after, the post.
struct SequenceCase {
    uint32_t handler;
    int32_t own;
    uint32_t sub;
    int ready, busy;
    int32_t result;
    uint32_t sub_after;
    uint32_t post;  // 0: none
    // In the post call, motion is passed in a1 and p2 in a3.
    uint32_t motion, p2;
    // The rate is the fifth argument, so it is read from the first recorded stack word and
    // compared as bits.
    float rate;
};
constexpr uint32_t timed = 0x801CC4D8, plain = 0x801CC470;
// For the first two handlers the rows mostly give both answers the same value, which tells the two
// tests apart: with 1 and 1 a step waiting for ready passes and one waiting for not busy holds.
// The last step posts and returns the next state but leaves the sub-state as it was. A sub-state
// past the last step holds although both conditions are met.
const SequenceCase sequence_cases[] = {
    {0x801E4568, 8, 0, 0, 0, 8, 0, 0, 0, 0, 0},
    {0x801E4568, 8, 0, 1, 1, 8, 1, timed, 0x04100036, 0, 30.0f},
    {0x801E4568, 8, 1, 1, 1, 8, 1, 0, 0, 0, 0},
    {0x801E4568, 8, 1, 0, 0, 9, 1, plain, 0x04100036, 256, 10.0f},
    {0x801E4568, 8, 2, 1, 0, 8, 2, 0, 0, 0, 0},
    {0x801E47E8, 17, 0, 1, 1, 17, 0, 0, 0, 0, 0},
    {0x801E47E8, 17, 0, 0, 0, 17, 1, plain, 0x0348004D, 0, 6.0f},
    {0x801E47E8, 17, 1, 0, 0, 17, 1, 0, 0, 0, 0},
    {0x801E47E8, 17, 1, 1, 1, 17, 2, timed, 0x0348004E, 0, 5.0f},
    {0x801E47E8, 17, 2, 1, 1, 17, 2, 0, 0, 0, 0},
    {0x801E47E8, 17, 2, 0, 0, 18, 2, plain, 0x0348004E, 256, 10.0f},
    {0x801E47E8, 17, 3, 1, 0, 17, 3, 0, 0, 0, 0},
    {0x801E4B24, 28, 0, 1, 0, 28, 1, timed, 0x0348007A, 0, 30.0f},
    {0x801E4B24, 28, 1, 0, 0, 29, 1, plain, 0x0348007A, 256, 10.0f},
    {0x801E4B24, 28, 1, 0, 1, 28, 1, 0, 0, 0, 0},
    {0x801E4B24, 28, 2, 1, 0, 28, 2, 0, 0, 0, 0},
};

TEST_F(Machines, ActorOnesSequencedStatesPostOneStepPerCall) {
    for (uint32_t a : {s60::event_actor01_is_ready_address, s60::event_actor01_busy_address, s60::post_actor_motion_address,
                       s60::post_actor_timed_motion_address})
        world->record(60, a);
    for (const SequenceCase& c : sequence_cases) {
        mem.write_u32(at(0x7B40), c.sub);
        world->set_answer(s60::event_actor01_is_ready_address, c.ready);
        world->set_answer(s60::event_actor01_busy_address, c.busy);
        const HandlerOutcome out = run_framed(c.handler, 32, 0x1C, {{at(0x7B40), 4}});
        EXPECT_EQ(out.v0, c.result) << std::hex << c.handler << std::dec << " sub " << c.sub;
        EXPECT_EQ(mem.u32(at(0x7B40)), c.sub_after) << std::hex << c.handler << std::dec << " sub " << c.sub;
        std::vector<uint32_t> posts;
        // The queries are filtered out, so the rows fix which posts are made and not how often the
        // actor is asked.
        for (uint32_t a : call_addresses(out.calls))
            if (a == timed || a == plain) posts.push_back(a);
        EXPECT_EQ(posts, c.post ? std::vector<uint32_t>{c.post} : std::vector<uint32_t>{}) << std::hex << c.handler << std::dec << " sub " << c.sub;
        if (c.post) {
            // The post has to be the last call of the step. Its index in the call list also finds
            // its recorded stack.
            const testbench::ServiceCall& p = out.calls.back();
            EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}), (std::vector<uint32_t>{0, c.motion, 0, c.p2}));
            EXPECT_EQ(world->recorded(out.calls.size() - 1).stack[0], bits(c.rate));
        }
    }
}

}  // namespace
}  // namespace section114
