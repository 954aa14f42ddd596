// Section 69's one-off set-up, camera and object handlers: the binding of
// the seven actor slots, the bank step on section 285's own bank counter,
// the opening sound with the shot timer, the held shot that the event clock
// releases, the screen-fade gates, and the two animations of the event
// object table on the runtime's keyed timers.
#include <gtest/gtest.h>

#include <bit>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;

using SetUps69 = Section69Test;

// The calls fall into three runs: bank 284 is loaded before slot 0, bank 47 before slots 1 to 4
// and bank 48 before slots 5 and 6, with a next_actor_slot_ok call between a load and the first
// binding after it.
TEST_F(SetUps69, TheBindingStepLoadsThreeBanksAndBindsTimedMotionsOnlyForSlotsZeroToThree) {
    const HandlerOutcome out = run_handler(0x801E36F8, 24, below(24));
    EXPECT_EQ(out.v0, 1);
    const uint32_t load = s60::load_bank_resources_address, next = s60::next_actor_slot_ok_address,
                   motion = s60::bind_actor_motion_mailbox_address, timed = s60::bind_actor_timed_motion_mailbox_address;
    // A timed mailbox lies four bytes after the motion mailbox of its slot, as 0x801DB314 and
    // 0x801DB318 for slot 1, and the motion mailboxes of slots 1 to 4 are 0x20 apart.
    const struct {
        uint32_t service, a0, a1;
    } expected[] = {
        {load, 284, 0x801E0A48}, {next, 0, 0},           {motion, 0, 0x801DAECC}, {timed, 0, 0x801DAED0},
        {load, 47, 0x801E0A60},  {next, 0, 0},           {motion, 1, 0x801DB314}, {timed, 1, 0x801DB318},
        {motion, 2, 0x801DB334}, {timed, 2, 0x801DB338}, {motion, 3, 0x801DB354}, {timed, 3, 0x801DB358},
        {motion, 4, 0x801DB374}, {load, 48, 0x801E0A78}, {next, 0, 0},           {motion, 5, 0x801DADFC},
        {motion, 6, 0x801DB5A8},
    };
    // The size must match before the loop, which indexes the log by the table's rows and would
    // read past the end of a shorter one.
    ASSERT_EQ(out.calls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(out.calls[i].address, expected[i].service) << "call " << i;
        // The zeros in these rows are fillers: the argument registers at this call are not part of
        // the check.
        if (expected[i].service == next) continue;
        EXPECT_EQ(out.calls[i].a0, expected[i].a0) << "call " << i;
        EXPECT_EQ(out.calls[i].a1, expected[i].a1) << "call " << i;
    }
    std::vector<uint32_t> timed_slots;
    for (const ServiceCall& c : out.calls)
        if (c.address == timed) timed_slots.push_back(c.a0);
    EXPECT_EQ(timed_slots, (std::vector<uint32_t>{0, 1, 2, 3}));
}

// The bank step with section 285's counter as written: both records counted
// whatever the first count answers, and the step's result unchanged.
class BankStep69 : public Section69Test {
protected:
    // The count runs as written so the counter word really changes; SetUp has its calls logged as
    // well, since the order check needs to see them between the recorded bank loads.
    std::vector<uint32_t> live_services() const override { return {s285::count_bank_record_address}; }
    void SetUp() override {
        Section69Test::SetUp();
        world->log_calls_of(285, s285::count_bank_record_address);
    }
};

TEST_F(BankStep69, CountsBothRecordsEvenWhenTheFirstCountIsAlreadyFull) {
    constexpr uint32_t count_word = 0x8038D870;
    // The starts must end at 2, 21 and 27: the step neither stops after the first count nor clamps
    // the word.
    for (const uint32_t before : {0u, 19u, 25u}) {
        mem.write_u32(count_word, before);
        const HandlerOutcome out = run_handler(0x801E3014, 24, {{count_word, 4}, below(24)[0]});
        EXPECT_EQ(out.v0, 1) << before;
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::load_bank_resources_address, s285::count_bank_record_address,
                                         s60::load_bank_resources_address, s285::count_bank_record_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[2].a0, out.calls[2].a1}),
                  (std::vector<uint32_t>{726, 0x8038DD90, 727, 0x8038DDA8}));
        EXPECT_EQ(mem.u32(count_word), before + 2) << before;
    }
}

TEST_F(SetUps69, TheOpeningStepPlaysItsSoundThenStartsTheShotTimer) {
    const HandlerOutcome out = run_handler(0x801E1C00, 24);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::play_event_sound_address, s285::start_shot_timer_address}));
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{113});
}

TEST_F(SetUps69, TheHeldShotIsPinnedEveryCallUntilTwoSecondsAndReleasedWithoutSettingTheCamera) {
    constexpr uint32_t handler = 0x801E96E8;
    for (const uint64_t us : {uint64_t{0}, uint64_t{1'999'999}}) {
        world->set_clock_us(us);
        // The synthetic image holds 2906.5 here, so the two passes must hand 2907.5 and then
        // 2908.5 to the eye; a value kept from the first pass would fail the second.
        mem.write_f32(0x80208868, mem.f32(0x80208868) + 1.0f);  // read at every call
        const HandlerOutcome out = run_handler(handler, 24);
        EXPECT_EQ(out.v0, 0) << us;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::set_camera_eye_address,
                                                                     s285::set_camera_target_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 2'000'000}));
        EXPECT_EQ(out.calls[1].f12, mem.f32(0x80208868));
        EXPECT_EQ(out.calls[1].f14, 72.5f);
        // The third coordinate is compared as raw bits because the calling convention passes the
        // first two floats in f12 and f14 and the third in the integer register a2.
        EXPECT_EQ(out.calls[1].a2, 0x41EA6666u);  // 29.3
        EXPECT_EQ(out.calls[2].f12, 1.0f);
        EXPECT_EQ(out.calls[2].f14, mem.f32(0x8020886C));
        EXPECT_EQ(out.calls[2].a2, std::bit_cast<uint32_t>(-4.0f));
        EXPECT_TRUE(world->sounds().empty());
    }
    // The limit itself counts as reached: 1,999,999 still returns 0 and pins the camera, 2,000,000
    // returns 1.
    world->set_clock_us(2'000'000);
    const HandlerOutcome out = run_handler(handler, 24);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::play_event_sound_address,
                                                                 s285::start_shot_timer_address}));
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{114});
}

TEST_F(SetUps69, FadeGatesEndTheInputBlockAndStartABlackSixtyFrameModeTwoFadeOnlyWhenNoFadeRuns) {
    using namespace testbench::event_form;
    mem.write_u32(event_task_word, 0x80655500);
    // The second number is the state the gate returns while a fade runs; starting its own fade
    // returns the next one, so 0 gives 1 and 15 gives 16.
    for (const auto& [gate, n] : {std::pair{0x801E674Cu, 0}, std::pair{0x801E6BA0u, 15}}) {
        // Both bytes are set so that clearing either one shows. The blocked run gets no range for
        // them, the passing run exactly these two bytes.
        mem.write_u16(input_block, 0x0101);
        mem.write_u8(fade_byte, 1);
        HandlerOutcome out = run_handler(gate, 40, {}, 0x24);
        EXPECT_EQ(out.v0, n) << std::hex << gate;
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u16(input_block), 0x0101u);
        mem.write_u8(fade_byte, 0);
        out = run_handler(gate, 40, {{input_block, 2}}, 0x24);
        EXPECT_EQ(out.v0, n + 1) << std::hex << gate;
        EXPECT_EQ(mem.u16(input_block), 0u);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_event_screen_fade_address});
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
                  (std::vector<uint32_t>{0x80655500, 0, 0, 0}));
        // Arguments past the fourth travel on the stack: 60 frames, a zero and mode 2.
        EXPECT_EQ((std::vector<uint32_t>{stack_word(0, 0), stack_word(0, 1), stack_word(0, 2)}), (std::vector<uint32_t>{60, 0, 2}));
    }
}

// The two animations of the event object table on the keyed timers (3, 1)
// and (3, 4), whose seconds come from the module's double divisors.
class ObjectAnimations69 : public Section69Test {
protected:
    void SetUp() override {
        Section69Test::SetUp();
        cast.build_objects(6);
        // The synthetic image leaves float sentinels in these two doubles, so elapsed time would
        // be scaled by a meaningless number. With a million in both, 750,000 microseconds count as
        // 0.75 seconds.
        mem.write_f64(0x802089A0, 1'000'000.0);
        mem.write_f64(0x802089A8, 1'000'000.0);
        world->set_clock_us(0);
    }
    HandlerOutcome step(uint32_t address, uint32_t phase_word, GuestRange field) {
        // The handler may write one field of its entry, its phase word, the timer table and its
        // frame; a store to a neighbouring field falls outside the list.
        return run_handler(address, 24,
                           {field, {phase_word, 4}, {testbench::event_world::timer_count, 4},
                            {testbench::event_world::timer_slots, 32 * 16}, below(24)[0]});
    }
};

TEST_F(ObjectAnimations69, EntryOneTurnsHalfATurnInThreeSecondsAndKeepsItsLastYaw) {
    constexpr uint32_t handler = 0x801EB470, phase = 0x802061E8;
    const uint32_t yaw = EventCast::record(1) + 0x12;
    mem.write_u32(phase, 0);
    mem.write_u16(yaw, 0x7777);
    HandlerOutcome out = step(handler, phase, {yaw, 2});
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.u16(yaw), 0x7777u);  // no yaw on the first call
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::start_event_timer_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{3, 1}));
    EXPECT_EQ(mem.u32(phase), 1u);

    // The yaw is the elapsed time times 4096 over three seconds, cut to a whole number: 0.75 s
    // gives 1024, and 2.999992 s gives 4095.99, stored as 4095.
    const struct {
        uint64_t us;
        uint32_t yaw;
    } turning[] = {{0, 0}, {750'000, 1024}, {1'500'000, 2048}, {2'999'992, 4095}};
    for (const auto& c : turning) {
        world->set_clock_us(c.us);
        out = step(handler, phase, {yaw, 2});
        EXPECT_EQ(out.v0, 3) << c.us;
        EXPECT_EQ(mem.u16(yaw), c.yaw) << c.us;
        EXPECT_NE(world->timer_slot(3, 1), 0u);
    }
    EXPECT_EQ(mem.u16(EventCast::record(1) + 0x10), 0x5C01u);  // the half-word beside the yaw stays

    // The ending call stops the timer and writes no final yaw, so the entry rests at the 4095 of
    // the last turning call and never gets 4096.
    world->set_clock_us(3'000'000);
    out = step(handler, phase, {yaw, 2});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(mem.u16(yaw), 4095u);
    EXPECT_EQ(world->timer_slot(3, 1), 0u);  // stopped
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address}));
    EXPECT_EQ(out.calls[0].a2, 0x40400000u);  // 3.0

    mem.write_u32(phase, 2);
    out = step(handler, phase, {yaw, 2});
    EXPECT_EQ(out.v0, 3);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(ObjectAnimations69, EntryFourWaitsOneAndAHalfSecondsThenIsLoweredToAnAbsoluteHeight) {
    constexpr uint32_t handler = 0x801EB798, phase = 0x80206230;
    const uint32_t y = EventCast::record(4) + 8;
    mem.write_u32(phase, 0);
    // A start height of 100 separates an absolute result from a relative one: a handler that added
    // its offset to the old height would give 88.5 below instead of -11.5.
    mem.write_f32(y, 100.0f);
    EXPECT_EQ(step(handler, phase, {y, 4}).v0, 3);
    EXPECT_EQ(mem.u32(phase), 1u);
    for (const uint64_t us : {uint64_t{0}, uint64_t{750'000}, uint64_t{1'499'992}}) {
        world->set_clock_us(us);
        EXPECT_EQ(step(handler, phase, {y, 4}).v0, 3) << us;
        EXPECT_EQ(mem.f32(y), 100.0f) << us;  // nothing written while waiting
        EXPECT_EQ(mem.u32(phase), 1u);
    }
    // At 1.5 s the timer starts again and phase 2 begins; still no height.
    world->set_clock_us(1'500'000);
    HandlerOutcome out = step(handler, phase, {y, 4});
    EXPECT_EQ(out.v0, 3);
    // The same key (3, 4) times both halves, so it is stopped before it is started again and the
    // lowering counts from zero.
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address,
                                                                 s60::start_event_timer_address}));
    EXPECT_EQ(out.calls[0].a2, 0x3FC00000u);  // 1.5
    EXPECT_EQ(mem.u32(phase), 2u);
    EXPECT_EQ(mem.f32(y), 100.0f);

    // The lowering is measured from the restart at 1.5 s and goes 23 units down over another 1.5
    // s: 0.75 s in is half the way, -11.5, and 1.125 s in is three quarters, -17.25.
    world->set_clock_us(2'250'000);
    EXPECT_EQ(step(handler, phase, {y, 4}).v0, 3);
    EXPECT_EQ(mem.f32(y), -11.5f);
    world->set_clock_us(2'625'000);
    EXPECT_EQ(step(handler, phase, {y, 4}).v0, 3);
    EXPECT_EQ(mem.f32(y), -17.25f);

    // The ending call writes no height either, so the entry stays at -17.25 and not at -23.
    world->set_clock_us(3'000'000);
    out = step(handler, phase, {y, 4});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(mem.f32(y), -17.25f);
    EXPECT_EQ(world->timer_slot(3, 4), 0u);
}

TEST_F(ObjectAnimations69, AMissingEntrySkipsTheWriteAndKeepsTheStates) {
    mem.write_u32(testbench::event_cast::kernel_object_array + 4 * 1, 0);
    mem.write_u32(testbench::event_cast::kernel_object_array + 4 * 4, 0);
    // Both phases are set straight to the moving one, 1 for the turn and 2 for the lowering, which
    // skips the calls that would have started the timers.
    mem.write_u32(0x802061E8, 1);
    mem.write_u32(0x80206230, 2);
    // The timers are therefore started by hand at clock 0, with the key in r4 and r5; at 0.75 s
    // both animations are then still under way.
    zephr::get_function(static_cast<int32_t>(s60::start_event_timer_address))(rdram(), &(ctx.r4 = 3, ctx.r5 = 1, ctx));
    zephr::get_function(static_cast<int32_t>(s60::start_event_timer_address))(rdram(), &(ctx.r4 = 3, ctx.r5 = 4, ctx));
    world->set_clock_us(750'000);
    // Neither a record field nor a phase word is listed, so the handlers may change only the timer
    // table and their frame here.
    const std::vector<GuestRange> timers = {{testbench::event_world::timer_count, 4},
                                            {testbench::event_world::timer_slots, 32 * 16}, below(24)[0]};
    EXPECT_EQ(run_handler(0x801EB470, 24, timers).v0, 3);
    EXPECT_EQ(run_handler(0x801EB798, 24, timers).v0, 3);
}

}  // namespace
}  // namespace section69
