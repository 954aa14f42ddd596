// Section 75's six objects: their set-up, object 0's and object 1's turns
// (fixed steps, the slowing turn, the counted slow turn with object 1's
// fading colour byte, the new colour at 16.5 s, the reverse turns) and the
// rises of objects 2 and 3.
#include <gtest/gtest.h>

#include <cmath>

#include "section75_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

namespace section75 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;

// Truncation toward zero of a float whose value fits.
int32_t trunc32(float value) { return static_cast<int32_t>(std::trunc(static_cast<double>(value))); }
// Truncates toward zero, then keeps the low eight bits, so 126.9 gives 126 and 256.0 gives 0. A
// truncated value below zero gives 0xFF, but -0.5 truncates to negative zero, which is not below
// 0.0, and so gives 0.
uint32_t colour_byte(float value) {
    const double t = std::trunc(static_cast<double>(value));
    return t < 0.0 ? 0xFFu : static_cast<uint32_t>(static_cast<int64_t>(t)) & 0xFFu;
}

// Adds access to the angle, an unsigned halfword at +0x12 of an object's record. It wraps modulo
// 65536, so expected angles have to be cast to uint16_t before they are compared.
class Objects75 : public Section75Test {
protected:
    uint16_t angle(uint32_t k) const { return mem.u16(EventCast::record(k) + 0x12); }
    void set_angle(uint32_t k, uint16_t value) { mem.write_u16(EventCast::record(k) + 0x12, value); }
    // Two bytes and no more: passed as the writes a handler may make, this range leaves the
    // record's other fields out.
    std::vector<testbench::GuestRange> angle_of(uint32_t k) const { return {{EventCast::record(k) + 0x12, 2}}; }
};

// ---- the set-up --------------------------------------------------------------------------

constexpr uint32_t owner_task = 0x80650000;

TEST_F(Objects75, TheSixObjectsAreCreatedDressedAndPlaced) {
    cast.build_objects(6);
    mem.write_u32(0x8038D8CC, owner_task);
    // Seeded with a non-zero byte so that the 0 expected at +0x22 afterwards has to come from a
    // store by the handler.
    for (uint32_t k = 0; k < 6; ++k) mem.write_u8(EventCast::record(k) + 0x22, 0xAB);
    std::vector<testbench::GuestRange> allowed = below(24);
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t r = EventCast::record(k);
        // The same ranges are granted to all six records although +0x24, +0x30 and +0x48 are not
        // written in each of them; the pattern comparisons at the end tell the records apart.
        // +0x40 is left out on purpose.
        for (const testbench::GuestRange g : {testbench::GuestRange{r + 4, 12}, {r + 0x12, 2}, {r + 0x18, 12}, {r + 0x22, 1},
                                              {r + 0x24, 4}, {r + 0x30, 4}, {r + 0x48, 4}})
            allowed.push_back(g);
    }
    const HandlerOutcome out = run_handler(0x801E3BAC, 24, allowed);
    EXPECT_EQ(out.v0, 2);
    // Fifteen calls in all: creates at 0 to 5, the collect at 6, bank entries at 7 to 9, the
    // resolve at 10, bank entries at 11 to 13 and the sound at 14. The indices used below depend
    // on this order, hence the ASSERT on it.
    std::vector<uint32_t> order(6, s6::create_object_address);
    order.push_back(s6::collect_task_objects_address);
    for (int i = 0; i < 3; ++i) order.push_back(s11::set_indexed_object_bank_entry_address);
    order.push_back(s11::resolve_bank_entry_address_address);
    for (int i = 0; i < 3; ++i) order.push_back(s11::set_indexed_object_bank_entry_address);
    order.push_back(s285::play_event_sound_address);
    ASSERT_EQ(call_addresses(out.calls), order);
    const uint32_t descriptors[6] = {0x8038D88C, 0x8038D89C, 0x8038D89C, 0x8038D89C, 0x8038D89C, 0x8038D88C};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(out.calls[i].a0, owner_task);
        EXPECT_EQ(out.calls[i].a1, descriptors[i]) << i;
    }
    EXPECT_EQ(out.calls[6].a0, owner_task);
    const auto args = [&](size_t i) {
        return std::vector<uint32_t>{out.calls[i].a0, out.calls[i].a1, out.calls[i].a2, out.calls[i].a3};
    };
    EXPECT_EQ(args(7), (std::vector<uint32_t>{owner_task, 0, 1162, 0}));
    EXPECT_EQ(args(8), (std::vector<uint32_t>{owner_task, 1, 1162, 1}));
    EXPECT_EQ(args(9), (std::vector<uint32_t>{owner_task, 2, 1162, 2}));
    // Object 2 is served twice: entry 2 goes in by its index, then entry 4 is resolved with the
    // address of its +0x40 as the second argument where the neighbouring calls pass an index.
    EXPECT_EQ(args(10), (std::vector<uint32_t>{owner_task, EventCast::record(2) + 0x40, 1162, 4}));
    EXPECT_EQ(args(11), (std::vector<uint32_t>{owner_task, 3, 1162, 3}));
    EXPECT_EQ(args(12), (std::vector<uint32_t>{owner_task, 4, 727, 0}));
    EXPECT_EQ(args(13), (std::vector<uint32_t>{owner_task, 5, 722, 0}));
    EXPECT_EQ(out.calls[14].a0, 590u);

    const struct {
        float x, y, z;
        // True where the handler also stores +0x24, +0x30 and +0x48; objects 1 and 4 are the two
        // such records.
        bool lit;
    } expected[6] = {{0, 0, -42, false}, {0, 0, -42, true}, {0, 0, 0, false},
                     {0, 0, 0, false},   {0, 15, -41, true}, {0, 8, -42, false}};
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t r = EventCast::record(k);
        // The fill that build_objects leaves in a record: object number in bits 16 and up, field
        // offset at the bottom. A word still equal to it was not overwritten, for example
        // 0x5C030024 at +0x24 of object 3.
        const uint32_t pattern = 0x5C000000u | k << 16;
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}),
                  (std::vector<float>{expected[k].x, expected[k].y, expected[k].z}))
            << k;
        EXPECT_EQ(mem.u16(r + 0x12), 0u) << k;
        EXPECT_EQ((std::vector<float>{mem.f32(r + 0x18), mem.f32(r + 0x1C), mem.f32(r + 0x20)}),
                  (std::vector<float>{1.0f, 1.0f, 1.0f}))
            << k;
        // Byte +0x22 lies in the scale float +0x20 (1.0: 0x3F800000), so it is 0 in every record.
        EXPECT_EQ(mem.u8(r + 0x22), 0u) << k;
        EXPECT_EQ(mem.u32(r + 0x24), expected[k].lit ? 256u : pattern | 0x24) << k;
        // The last byte of 0x66E5E57F, at +0x4B, is 0x7F or 127, the value from which object 1's
        // slow turn later counts down.
        EXPECT_EQ(mem.u32(r + 0x48), expected[k].lit ? 0x66E5E57Fu : pattern | 0x48) << k;
        // Object 2 has its own data word, formed from the module's address; the next test moves
        // the module to show that. The unlit records other than object 2 keep the fill here.
        const uint32_t render = k == 2 ? 0xC01EB6D0u : expected[k].lit ? 0xC01D9110u : pattern | 0x30;
        EXPECT_EQ(mem.u32(r + 0x30), render) << k;
        EXPECT_EQ(mem.u32(r + 0x40), pattern | 0x40) << k << ": the resolve service fills +0x40, not the handler";
    }
}

// Object 2's +0x30 follows the module where it is loaded.
TEST_F(Objects75, ObjectTwosDataWordIsFormedFromTheModulesEntry) {
    cast.build_objects(6);
    mem.write_u32(0x8038D8CC, owner_task);
    uint32_t* entries = zephr::game_section_addresses();
    const uint32_t saved = entries[75];
    // With the module's entry at 0x80300000 the expected word is 0x80309AF0 with bit 30 set,
    // 0xC0309AF0. A handler using a constant address would still give 0xC01EB6D0.
    entries[75] = 0x80300000;
    func_801E3BAC_72E3FC(rdram(), &ctx);
    // The entry is put back straight after the call, before anything is checked, because the table
    // outlives this test's use of it.
    entries[75] = saved;
    EXPECT_EQ(static_cast<int32_t>(ctx.r2), 2);
    EXPECT_EQ(mem.u32(EventCast::record(2) + 0x30), (0x80300000u + 0x9AF0u) | 0x40000000u);
}

// ---- the turns ---------------------------------------------------------------------------

TEST_F(Objects75, AStepOfPlus546At0x7FF0WrapsToANegativeAngle) {
    // 0x7FF0 is 32752, and 32752 + 546 = 33298 or 0x8212, which reads as -32238 when taken as
    // signed. The addition must wrap, not clamp at 0x7FFF.
    cast.build_objects(2);
    set_angle(0, 0x7FF0);
    EXPECT_EQ(run_handler(0x801E40CC, 0, angle_of(0)).v0, 3);
    EXPECT_EQ(angle(0), 0x7FF0u + 546u);
    EXPECT_LT(static_cast<int16_t>(angle(0)), 0);
}

// The slowing turn of object 0 with the module's numbers: t = elapsed /
// +0xAAF0, d = (float)(24 + (t / 7) * -18), the step trunc(d * 2048 / 90);
// past t = 9.33 s d is negative and the step truncates toward zero.
TEST_F(Objects75, TheSlowingTurnStepsByTheDegreesOfItsTime) {
    stand_in_motion_services({}, {});
    cast.build_objects(2);
    // One microsecond short of 9.5 s, the time at which the same handler leaves state 10, so the
    // timer's value alone sets the step here.
    world->set_clock_us(9'499'999);
    const struct {
        double t;
        int32_t step;  // worked by hand from the formula
    } cases[] = {{0.0, 546}, {3.5, 341}, {7.0, 136}, {10.5, -68}};
    for (const auto& c : cases) {
        elapsed_us = static_cast<uint64_t>(c.t * turn0_divisor);
        // Worked from elapsed_us after its cut to whole microseconds, not from c.t, so the test
        // rounds as the handler does. For t = 3.5, d = 24 - 9 = 15 and 15 * 2048 / 90 = 341.3,
        // step 341; for t = 10.5, d = -3 and -68.3 gives -68.
        const float d = static_cast<float>(24.0 + (static_cast<double>(elapsed_us) / turn0_divisor / 7.0) * -18.0);
        // Holds the hand-worked step against the formula first, so a mistake in the table shows up
        // here and not as a handler failure.
        ASSERT_EQ(trunc32(d * 2048.0f / 90.0f), c.step) << c.t;
        set_angle(0, 1000);
        const HandlerOutcome out = run_handler(0x801E4274, 24, with_timers(angle_of(0)));
        EXPECT_EQ(out.v0, 10);
        EXPECT_EQ(angle(0), static_cast<uint16_t>(1000 + c.step)) << c.t;
    }
}

// The spin from the slowing turn's end: 7782, then 119 calls of +136 on the
// counter +0x9B98 and a 120th that moves on without a write.
TEST_F(Objects75, TheCountedSlowTurnMakes119StepsThenMovesOn) {
    cast.build_objects(2);
    start_timer_at(3, 0, 2'500'000);
    // Any non-zero count would do: it shows that the change of state clears the counter, without
    // which the 119 steps would come out short.
    mem.write_u32(at(0x9B98), 55);
    world->set_clock_us(9'500'000);
    HandlerOutcome out = run_handler(0x801E4274, 24, with_timers({{EventCast::record(0) + 0x12, 2}, {at(0x9B98), 4}}));
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(angle(0), 7782u);
    EXPECT_EQ(mem.u32(at(0x9B98)), 0u);
    EXPECT_EQ(world->timer_slot(3, 0), 0u);
    for (uint32_t call = 1; call <= 119; ++call) {
        // Each of these calls adds 136 and raises the counter while the state stays 11; no service
        // is called, so the turn depends on the number of calls and not on the clock.
        out = run_handler(0x801E4378, 0, {{EventCast::record(0) + 0x12, 2}, {at(0x9B98), 4}});
        ASSERT_EQ(out.v0, 11) << call;
        EXPECT_TRUE(out.calls.empty());
    }
    EXPECT_EQ(angle(0), 7782u + 119u * 136u);
    // The angle's range is left out this time, so the 120th call may write the counter and nothing
    // else. The angle stays at 7782 + 16184 = 23966 and the counter is left at 120, not cleared.
    out = run_handler(0x801E4378, 0, {{at(0x9B98), 4}});
    EXPECT_EQ(out.v0, 12);
    EXPECT_EQ(angle(0), 7782u + 119u * 136u);
    EXPECT_EQ(mem.u32(at(0x9B98)), 120u);
}

// Both handlers return their own state number on repeated calls. From 100 the first step gives
// -446, stored as 65090, and the third gives -1538, stored as 63998.
TEST_F(Objects75, TheLastReverseStepsKeepTurningInTheirOwnState) {
    cast.build_objects(2);
    for (const auto& [address, k, own] : {std::tuple{0x801E4584u, 0u, 17}, std::tuple{0x801E4CBCu, 1u, 16}}) {
        set_angle(k, 100);
        for (int call = 1; call <= 3; ++call) {
            EXPECT_EQ(run_handler(address, 0, angle_of(k)).v0, own);
            EXPECT_EQ(angle(k), static_cast<uint16_t>(100 - 546 * call)) << std::hex << address;
        }
    }
}

// Object 1's fourth colour byte in its slow turn: 127 + (c * -127) / 120.
TEST_F(Objects75, TheFourthColourByteFallsWithTheCount) {
    cast.build_objects(2);
    const uint32_t byte = EventCast::record(1) + 0x4B;
    // The sum is truncated, not the quotient: c = 1 gives 127 - 1.06 = 125.94 and so 125, where an
    // integer quotient of -1 would give 126. c = 60 gives 63.5 and so 63.
    const struct {
        uint32_t c, value;
    } cases[] = {{1, 125}, {60, 63}, {119, 1}};
    for (const auto& c : cases) {
        // The handler raises the counter before using it, so the word is set to one less than the
        // count under test.
        mem.write_u32(at(0x9BF0), c.c - 1);
        set_angle(1, 0);
        EXPECT_EQ(run_handler(0x801E48C4, 0, {{at(0x9BF0), 4}, {byte, 1}, {EventCast::record(1) + 0x12, 2}}).v0, 10);
        EXPECT_EQ(mem.u8(byte), c.value) << c.c;
        EXPECT_EQ(angle(1), 136u);
        EXPECT_EQ(mem.u32(at(0x9BF0)), c.c);
    }
    mem.write_u8(byte, 9);
    mem.write_u32(at(0x9BF0), 119);
    EXPECT_EQ(run_handler(0x801E48C4, 0, {{at(0x9BF0), 4}}).v0, 11);
    EXPECT_EQ(mem.u8(byte), 9u) << "the 120th call writes no byte";
    // Left from the last pass of the loop: the call that moves on to state 11 does not turn the
    // object either.
    EXPECT_EQ(angle(1), 136u);
}

TEST_F(Objects75, ObjectOnesNewColourAtSixteenPointFiveSeconds) {
    cast.build_objects(2);
    const uint32_t r = EventCast::record(1);
    mem.write_u32(r + 0x48, 0x11223344);
    world->set_clock_us(16'499'999);
    HandlerOutcome out = run_handler(0x801E49E4, 24, below(24));
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.u32(r + 0x48), 0x11223344u);
    world->set_clock_us(16'500'000);
    // Three bytes, not four: the new colour must leave +0x4B alone, so 0x11223344 becomes
    // 0xFFFF0044 with its 0x44 kept. The timer (3, 1) started here is the one state 12 reads.
    out = run_handler(0x801E49E4, 24, with_timers({{r + 0x48, 3}}));
    EXPECT_EQ(out.v0, 12);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::start_event_timer_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{3, 1}));
    EXPECT_EQ(mem.u32(r + 0x48), 0xFFFF0044u);
}

// Object 1's reverse turn and rising byte, both from one read of timer
// (3, 1): d = (float)((t / 4) * 24) with t = e / +0xAB08, the byte from
// (float)(+0xAB18 * (t2 / 4)) with t2 = e / +0xAB10; at 20.5 s the byte 127.
TEST_F(Objects75, TheReverseTurnWithTheRisingColourByte) {
    stand_in_motion_services({}, {});
    cast.build_objects(2);
    const uint32_t r = EventCast::record(1);
    world->set_clock_us(20'499'999);
    for (const uint64_t e : {uint64_t{0}, uint64_t{1'234'567}, uint64_t{3'900'000}}) {
        elapsed_us = e;
        set_angle(1, 5000);
        const HandlerOutcome out = run_handler(0x801E4A6C, 24, with_timers({{r + 0x12, 2}, {r + 0x4B, 1}}));
        EXPECT_EQ(out.v0, 12);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::event_timer_elapsed_us_address}));
        const double t = static_cast<double>(e) / reverse1_divisor;
        // The degrees are worked in double and narrowed to float before the scaling; another order
        // could round across a whole number. At t = 2, 12 degrees give 273.07, so the angle falls
        // by 273.
        const int32_t step = trunc32(static_cast<float>(t / 4.0 * 24.0) * 2048.0f / 90.0f);
        EXPECT_EQ(angle(1), static_cast<uint16_t>(5000 - step)) << e;
        const double t2 = static_cast<double>(e) / colour1_divisor;
        EXPECT_EQ(mem.u8(r + 0x4B), colour_byte(static_cast<float>(colour1_slope * (t2 / 4.0)))) << e;
    }
    world->set_clock_us(20'500'000);
    set_angle(1, 5000);
    // The angle's range is missing because the closing call stores the byte and stops the timer
    // but takes no turn; the byte is set to 127 outright.
    const HandlerOutcome out = run_handler(0x801E4A6C, 24, with_timers({{r + 0x4B, 1}}));
    EXPECT_EQ(out.v0, 13);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::stop_event_timer_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{3, 1}));
    EXPECT_EQ(mem.u8(r + 0x4B), 127u);
    EXPECT_EQ(angle(1), 5000u);
}

// ---- the rises ---------------------------------------------------------------------------

// From 2.0 s of event time each rise's timer runs; its object's y is
// (float)((t / 5) * 31) on each call until five seconds of the timer, and the
// end leaves the last value, below 31.0 with these divisors.
TEST_F(Objects75, TheRisesEndOnTheTimerAndKeepTheirLastValue) {
    cast.build_objects(4);
    for (const auto& [start, rise, k, divisor] : {std::tuple{0x801E4E1Cu, 0x801E4E68u, 2u, rise2_divisor},
                                                   std::tuple{0x801E5014u, 0x801E5060u, 3u, rise3_divisor}}) {
        const uint32_t y = EventCast::record(k) + 8;
        mem.write_f32(y, 0.0f);
        int32_t state = 12;
        float last = 0.0f;
        // The clock moves 0.3 s a pass. The start handler first passes at 2.1 s, the timer reads
        // 4.8 s at 6.9 s and 5.1 s at 7.2 s, so the rise ends before the 8 s bound, which only
        // stops a handler that never finishes.
        for (uint64_t now = 0; now <= 8'000'000 && state != 14; now += 300'000) {
            world->set_clock_us(now);
            if (state == 12) {
                state = run_handler(start, 32, with_timers({}), 0x1C).v0;
                EXPECT_EQ(state, now >= 2'000'000 ? 13 : 12) << now;
                // Start and rise take separate passes, so the first rise sees a timer of 0.3 s and
                // y is already above zero.
                continue;
            }
            // Read before the handler runs, because its last call stops the timer and clears the
            // slot.
            const uint64_t e = timer_elapsed_us(3, k);
            const HandlerOutcome out = run_handler(rise, 24, with_timers({{y, 4}}));
            state = out.v0;
            if (e >= 5'000'000) {
                EXPECT_EQ(state, 14) << now;
                // The ending call stores no height of its own, so y is not snapped to 31.0 and
                // keeps what the previous call left.
                EXPECT_EQ(mem.f32(y), last);
                EXPECT_EQ(world->timer_slot(3, k), 0u);
            } else {
                EXPECT_EQ(state, 13) << now;
                last = static_cast<float>(static_cast<double>(e) / divisor / 5.0 * 31.0);
                EXPECT_EQ(mem.f32(y), last) << now;
            }
        }
        EXPECT_EQ(state, 14);
        EXPECT_LT(mem.f32(y), 31.0f);
        EXPECT_GT(mem.f32(y), 0.0f);
    }
}

}  // namespace
}  // namespace section75
