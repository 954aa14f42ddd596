// Section 69's closing machines where their tables give more than a family
// row: the screen machine's frameless state 0 with its two words, its
// sixteen-call count before the white fade, its colour transition and the
// wait for its end; the effect-d timeline's six spawns and its late start;
// the five-actor set-up's banks, bindings and task chain; the positioning
// handlers; the times one microsecond short of a tenth; the two-message
// machine's opening; and the sound machine's two-phase step.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "closing_machines_handlers.h"
#include "screen_fixture.h"
#include "velquora/event_overlay/section_069_rows.h"

namespace section69 {
namespace {

namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace rows = velquora::event_overlay::section_69;
using testbench::EventCast;
using testbench::GuestRange;

// Runs the closing handlers by address against prepared guest memory, a set clock and recorded
// services, then checks three things: the state returned in v0, the services called in order with
// their arguments, and the words left in memory. A handler that must wait returns its own state
// number, and one that is done returns the next. Most tests call one handler directly, while two
// put whole tables on a stepper and follow the state from frame to frame. These three words are
// the machines' own memory between calls, so a test sets them before it runs a handler that reads
// them.
constexpr uint32_t screen_phase = 0x80207500, screen_counter = 0x80207504, sound_phase = 0x80207D60;

// Adds to the screen fixture the section 60 services these machines call, so that their calls are
// logged and their answers can be set, and an object chain for the handlers that place actors.
class ClosingMachines69 : public ScreenTest69 {
protected:
    std::vector<uint32_t> live_services() const override { return {s6::create_task_address}; }
    void SetUp() override {
        // The base set-up has to come first, since the lines after it already use world and cast.
        ScreenTest69::SetUp();
        for (uint32_t a : {s60::start_color_transition_address, s60::get_color_transition_task_address,
                           s60::clear_color_transition_address, s60::spawn_event_effect_d_address,
                           s60::event_actor11_set_option1_address, s60::event_actor11_set_option2_address,
                           s60::event_actor05_set_option1_address, s60::event_actor05_set_option2_address,
                           s60::event_actor05_set_option3_address, s60::event_actor01_is_ready_address,
                           s60::event_actor11_is_ready_address, s60::event_actor13_is_ready_address,
                           s60::event_actor06_is_ready_address, s60::event_actor06_busy_address})
            world->record(60, a);
        // Seven covers the task numbers used below: 0 as the parent of the first created task and
        // 1 to 5 for the placed actors.
        cast.build_chain(7);
    }
};

// ---- the screen machine ---------------------------------------------------------------------

// State 0 opens no frame and changes only the two words, and only with the fade byte clear.
TEST_F(ClosingMachines69, TheScreenMachinesStateZeroClearsItsTwoWordsOnlyOnceNoFadeRuns) {
    // 0x80 is there beside 1 to show that the whole byte is tested: a check of the lowest bit, or
    // a signed test for above zero, would take it for clear.
    for (const uint8_t byte : {uint8_t{1}, uint8_t{0x80}, uint8_t{0}}) {
        SCOPED_TRACE(int{byte});
        mem.write_u8(fade_byte, byte);
        // Both words are filled again on each pass with different patterns, so a partial clear or
        // a write made during a running fade shows up.
        mem.write_u32(screen_phase, 0x11111111);
        mem.write_u32(screen_counter, 0x22222222);
        // The words are adjacent, so one 8-byte range starting at the phase covers the counter at
        // +4 as well.
        const HandlerOutcome out = run_handler(0x801F99B0, 0, {{screen_phase, 8}});
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(out.v0, byte == 0 ? 1 : 0);
        EXPECT_EQ(mem.u32(screen_phase), byte == 0 ? 0u : 0x11111111u);
        EXPECT_EQ(mem.u32(screen_counter), byte == 0 ? 0u : 0x22222222u);
    }
}

TEST_F(ClosingMachines69, TheScreenMachinesStateOneCountsSixteenCallsThenStartsTheWhiteFadeAndWaitsForIt) {
    const auto step = [&] {
        return run_handler(0x801F99E8, 40, with_below(40, {{screen_phase, 8}, {input_block, 2}}), 0x24);
    };
    mem.write_u32(screen_phase, 0);
    mem.write_u32(screen_counter, 0);
    // A non-zero half-word is planted first; its survival through 15 calls shows that the clear
    // belongs to the 16th call and not to the counting.
    mem.write_u16(input_block, 0x3344);
    for (uint32_t call = 1; call <= 15; ++call) {
        const HandlerOutcome out = step();
        EXPECT_EQ(out.v0, 1) << call;
        EXPECT_TRUE(out.calls.empty()) << call;
        EXPECT_EQ(mem.u32(screen_counter), call);
    }
    EXPECT_EQ(mem.u16(input_block), 0x3344u);
    // The 16th: the half-word cleared, the white fade under the event task, still 1.
    HandlerOutcome out = step();
    // The state stays 1 although the fade has been started: the wait for its end is kept in the
    // phase word, which goes from 0 to 1, and not in a state of its own.
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_event_screen_fade_address});
    EXPECT_EQ(args(out.calls[0]),
              (std::vector<uint32_t>{event_task, 255, 255, 255}));
    EXPECT_EQ(stack(0, 3), (std::vector<uint32_t>{30, 0, 2}));
    EXPECT_EQ(mem.u16(input_block), 0u);
    EXPECT_EQ(mem.u32(screen_phase), 1u);
    // Phase 1: 1 while the fade byte is set, the half-word left alone; 2 once it clears.
    mem.write_u8(fade_byte, 1);
    // The 16th call has already zeroed the half-word, so a new value is needed to see that waiting
    // leaves it alone and that leaving the state clears it a second time.
    mem.write_u16(input_block, 0x5566);
    out = step();
    EXPECT_EQ(out.v0, 1);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u16(input_block), 0x5566u);
    mem.write_u8(fade_byte, 0);
    out = step();
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u16(input_block), 0u);
}

TEST_F(ClosingMachines69, TheScreenMachinesCountIsUnsignedAndOtherPhasesStayInOne) {
    // The counter is raised first and compared with 16 afterwards: 14 becomes 15 and nothing
    // starts, 15 becomes 16 and the fade starts. In the third row 0xFFFFFFF1 would be -15 as a
    // signed number and would start nothing.
    const struct {
        uint32_t phase, counter;
        bool fades;
        uint32_t counter_after;
    } cases[] = {
        {0, 14, false, 15},
        {0, 15, true, 16},
        {0, 0xFFFFFFF0u, true, 0xFFFFFFF1u},  // negative as signed, far above 16 unsigned
        {2, 40, false, 40},
        {0xFFFFFFFFu, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.phase << " " << c.counter);
        // With the fade byte clear, phase 1 would return 2. The 1 expected for phases 2 and
        // 0xFFFFFFFF therefore shows that they are not handled as the waiting phase.
        mem.write_u8(fade_byte, 0);
        mem.write_u32(screen_phase, c.phase);
        mem.write_u32(screen_counter, c.counter);
        const HandlerOutcome out = run_handler(0x801F99E8, 40, with_below(40, {{screen_phase, 8}, {input_block, 2}}), 0x24);
        EXPECT_EQ(out.v0, 1);
        EXPECT_EQ(out.calls.size(), c.fades ? 1u : 0u);
        EXPECT_EQ(mem.u32(screen_counter), c.counter_after);
        EXPECT_EQ(mem.u32(screen_phase), c.fades ? 1u : c.phase);
    }
}

TEST_F(ClosingMachines69, TheColourTransitionStartsOneMicrosecondShortOfThreePointEightSecondsAndEndsWithItsClear) {
    // The clock test passes on equality: at 3,799,998 the handler asks the clock and returns 3,
    // and at 3,799,999 it also starts the transition and returns 4.
    for (const uint64_t t : {3'799'998u, 3'799'999u}) {
        world->set_clock_us(t);
        const HandlerOutcome out = run_handler(0x801F9AB8, 40, below(40), 0x24);
        const bool starts = t == 3'799'999u;
        EXPECT_EQ(out.v0, starts ? 4 : 3) << t;
        std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
        if (starts) expected.push_back(s60::start_color_transition_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ(out.calls[0].a1, 3'799'999u);
        if (!starts) continue;
        EXPECT_EQ(args(out.calls[1]),
                  (std::vector<uint32_t>{255, 255, 255, 127}));
        // Four arguments travel in a0 to a3 and the other five are read from the stack of the
        // second logged call, index 1, because the clock query is index 0.
        EXPECT_EQ(stack(1, 5), (std::vector<uint32_t>{255, 255, 255, 0, 90}));
    }
    // State 4: 4 while the transition runs, its clear and 5 once it has run its length.
    for (const int32_t running : {1, 0}) {
        // A non-zero answer from the task query means the transition is still running. The clear
        // may follow only a zero answer, otherwise it would cut the transition short.
        world->set_answer(s60::get_color_transition_task_address, running);
        const HandlerOutcome out = run_handler(0x801F9B30, 32, below(32), 0x1C);
        EXPECT_EQ(out.v0, running ? 4 : 5);
        std::vector<uint32_t> expected = {s60::get_color_transition_task_address};
        if (!running) expected.push_back(s60::clear_color_transition_address);
        EXPECT_EQ(call_addresses(out.calls), expected);
    }
}

TEST_F(ClosingMachines69, TheScreenMachinesBlackFadeStartsNothingWhileTheFadeByteIsSet) {
    mem.write_u16(input_block, 0x3344);
    mem.write_u8(fade_byte, 1);
    HandlerOutcome out = run_handler(0x801F9BD4, 40, with_below(40, {{input_block, 2}}), 0x24);
    // State 7 does nothing at all while another fade runs, not even the half-word clear. Once the
    // byte is clear, it clears, starts the fade and returns 8 in the same call, without waiting
    // for the new fade to end.
    EXPECT_EQ(out.v0, 7);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u16(input_block), 0x3344u);
    mem.write_u8(fade_byte, 0);
    out = run_handler(0x801F9BD4, 40, with_below(40, {{input_block, 2}}), 0x24);
    EXPECT_EQ(out.v0, 8);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_event_screen_fade_address});
    EXPECT_EQ(args(out.calls[0]),
              (std::vector<uint32_t>{event_task, 0, 0, 0}));
    EXPECT_EQ(stack(0, 3), (std::vector<uint32_t>{30, 0, 1}));
    EXPECT_EQ(mem.u16(input_block), 0u);
}

// ---- the effect-d timeline --------------------------------------------------------------------

struct EffectD {
    // One row per spawning state: the handler, the clock time in microseconds it waits for and the
    // arguments it must then pass.
    uint32_t handler, time_us;
    // In argument order. Under the MIPS o32 convention the first two arrive in f12 and f14, the
    // next two as raw bits in a2 and a3, and the fifth on the stack.
    float floats[5];
    bool sixth_from_module;  // the float at 0x80208DE0
    // Ignored when sixth_from_module is set; the 0.0f in the last row is only a filler.
    float sixth;
    // The handler's state number, returned while it waits; after the spawn it returns own + 1.
    int32_t own;
};
constexpr EffectD effects_d[] = {
    {0x801FFA44, 4'800'000, {0.0f, 30.0f, 15.0f, 0.0f, 0.0f}, false, 0.0f, 1},
    {0x801FFAAC, 5'400'000, {-7.0f, 27.0f, 15.0f, 0.0f, 0.0f}, false, 0.0f, 2},
    {0x801FFB1C, 6'400'000, {0.0f, 30.0f, 6.0f, 0.0f, 0.0f}, false, 9.0f, 3},
    {0x801FFB8C, 8'900'000, {7.0f, 38.0f, -4.0f, 18.0f, 62.0f}, false, 20.0f, 4},
    {0x801FFC08, 9'700'000, {2.0f, 33.0f, 6.0f, 43.0f, 77.0f}, false, 43.0f, 5},
    {0x801FFC84, 10'500'000, {7.0f, 34.0f, 14.0f, 290.0f, 65.0f}, true, 0.0f, 6},
};

TEST_F(ClosingMachines69, EachEffectDStateWaitsForItsTimeThenSpawnsItsSixFloatsAndTheValueTen) {
    // Ties this list to the shared rows by count, so a row added or removed there fails here until
    // the cases follow.
    ASSERT_EQ(std::size(rows::clock_effect_d), std::size(effects_d));
    for (const EffectD& e : effects_d) {
        SCOPED_TRACE(::testing::Message() << std::hex << e.handler);
        // The last row's sixth float is read from guest memory, so the expected value follows the
        // loaded module instead of a copied constant.
        const float sixth = e.sixth_from_module ? mem.f32(0x80208DE0) : e.sixth;
        // One microsecond before the time and the time itself: for the first row 4,799,999 gives
        // only the clock query and state 1, while 4,800,000 spawns and gives 2.
        for (const uint64_t t : {uint64_t{e.time_us} - 1, uint64_t{e.time_us}}) {
            world->set_clock_us(t);
            const HandlerOutcome out = run_handler(e.handler, 40, below(40), 0x24);
            const bool spawns = t == e.time_us;
            EXPECT_EQ(out.v0, spawns ? e.own + 1 : e.own);
            std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
            if (spawns) expected.push_back(s60::spawn_event_effect_d_address);
            ASSERT_EQ(call_addresses(out.calls), expected);
            EXPECT_EQ(out.calls[0].a1, e.time_us);
            if (!spawns) continue;
            EXPECT_EQ(out.calls[1].f12, e.floats[0]);
            EXPECT_EQ(out.calls[1].f14, e.floats[1]);
            EXPECT_EQ(out.calls[1].a2, bits(e.floats[2]));
            EXPECT_EQ(out.calls[1].a3, bits(e.floats[3]));
            // Stack words are compared as bit patterns since the log holds raw words. For
            // 0x801FFB8C the whole call is f12 = 7, f14 = 38, a2 and a3 the bits of -4 and 18,
            // then the bits of 62 and 20 and the integer 10 on the stack.
            EXPECT_EQ(stack(1, 3), (std::vector<uint32_t>{bits(e.floats[4]), bits(sixth), 10}));
        }
    }
}

TEST_F(ClosingMachines69, TheEffectDTimelineSpawnsNothingBeforeFourPointEightSecondsAndALateStartTakesOneEffectPerCall) {
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 100'000);
    // The first two numbers are the track and the machine within it, the same pair that set_state
    // and state take below.
    stepper.add({7, 3, std::vector<uint32_t>(std::begin(effect_d_timeline), std::end(effect_d_timeline))});
    world->set_state(7, 3, 0);
    // Counts over the whole log, so the log has to be cleared before each frame for the result to
    // mean spawns in that frame.
    const auto spawns = [&] {
        size_t n = 0;
        for (const testbench::ServiceCall& c : world->calls()) n += c.address == s60::spawn_event_effect_d_address;
        return n;
    };
    // 0 to 4.7 s: state 0 hands on to 1, which waits and spawns nothing.
    world->set_clock_us(0);
    // Frames are a tenth of a second apart, so 48 of them run at 0.0 to 4.7 s. A 49th would run at
    // 4.8 s, which is the first effect's time, and would spawn.
    for (int frame = 0; frame < 48; ++frame) {
        world->clear_log();
        ASSERT_TRUE(stepper.frame());
        EXPECT_EQ(spawns(), 0u) << frame;
    }
    EXPECT_EQ(world->state(7, 3), 1);
    // Started late: states 1 to 6 one effect per call, 7 to 12 without waiting, then 13 for good.
    world->set_clock_us(30'000'000);
    std::vector<int32_t> seen;
    for (int frame = 0; frame < 16; ++frame) {
        world->clear_log();
        // The state is noted before the frame runs, so it names the handler whose spawns are
        // counted on the next lines.
        seen.push_back(world->state(7, 3));
        ASSERT_TRUE(stepper.frame());
        EXPECT_EQ(spawns(), seen.back() >= 1 && seen.back() <= 6 ? 1u : 0u) << seen.back();
    }
    // Twelve frames lead from 1 to 12 and the last four all find 13. Although all six times have
    // passed, the effects are not caught up in one frame, because a frame runs one handler of the
    // machine.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 13, 13}));
}

// ---- the five actors --------------------------------------------------------------------------

TEST_F(ClosingMachines69, TheSetUpLoadsBankFortySevenOnceForSlotsZeroAndOneAndCountsFourSlots) {
    const HandlerOutcome out = run_handler(0x801FFDD0, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 1);
    const uint32_t bank = s60::load_bank_resources_address, next = s60::next_actor_slot_ok_address;
    const uint32_t motion = s60::bind_actor_motion_mailbox_address, timed = s60::bind_actor_timed_motion_mailbox_address;
    const ExpectedCall counted = {next, 0, 0, 0};
    // The order is part of the check. Each slot's timed mailbox lies 4 bytes after its motion
    // mailbox, as in 0x801DB314 and 0x801DB318. Slot 1 is bound without a bank load or a slot
    // count of its own, which is why five bound slots give four of each.
    expect_calls(out.calls, {
        {bank, 47, 0x801E0A48},  counted,                {motion, 0, 0x801DB314}, {timed, 0, 0x801DB318},
        {motion, 1, 0x801DB334}, {timed, 1, 0x801DB338}, {bank, 41, 0x801E0A60},  counted,
        {motion, 2, 0x801DAC70}, {timed, 2, 0x801DAC74}, {bank, 50, 0x801E0A78},  counted,
        {motion, 3, 0x801DB258}, {timed, 3, 0x801DB25C}, {bank, 87, 0x801E0A90},  counted,
        {motion, 4, 0x801DAF18}, {timed, 4, 0x801DAF1C},
    });
}

TEST_F(ClosingMachines69, EachActorTaskIsCreatedUnderTheTaskFoundBelowThePreviousParentAtThatCall) {
    // Created tasks are placed from this address at steps of 0x100. Five are made, the last at
    // 0x80708400, so the 0x500 bytes allowed below hold them all, and the word at +8 of task 0 may
    // change as the first is linked under it.
    link_created_tasks(0x80708000);
    const HandlerOutcome out =
        run_handler(0x801FFEF4, 32, with_below(32, {{EventCast::task(0) + 8, 4}, {0x80708000, 0x500}}), 0x1C);
    EXPECT_EQ(out.v0, 2);
    const uint32_t create = s6::create_task_address;
    const auto zero = [](uint32_t service) { return ExpectedCall{service, 0, 0, 1}; };
    // Each create after the first takes the task just made as its parent, so looking all parents
    // up beforehand would give wrong ones. The second argument lies 0x14 below the slot's motion
    // mailbox from the set-up: 0x801DB300 against 0x801DB314. Options are set right after the
    // create they follow here, and the release of the actors comes last.
    expect_calls(out.calls, {
        {create, EventCast::task(0), 0x801DB300}, {create, 0x80708000, 0x801DB320}, {create, 0x80708100, 0x801DAC5C},
        zero(s60::event_actor11_set_option1_address), zero(s60::event_actor11_set_option2_address),
        {create, 0x80708200, 0x801DB244}, zero(s60::event_actor05_set_option3_address),
        zero(s60::event_actor05_set_option1_address), zero(s60::event_actor05_set_option2_address),
        {create, 0x80708300, 0x801DAF04}, {s60::release_event_actors_address, 0, 0, 0},
    });
}

// One row per handler that places an actor: the record it writes and the motion it posts.
struct Positioning {
    uint32_t handler;
    // Number in the object chain; in these rows it is one more than the actor slot the motion is
    // posted to.
    uint32_t task;
    float x, y, z;  // where the word below is 0
    // Guest addresses of floats to be read from the module, or 0 when the literal above applies.
    // There is none for y because y is 0 in all five rows.
    uint32_t x_word, z_word;
    uint16_t yaw;
    uint32_t slot, motion, p1, p2;
    float speed;
    // State returned while the object is absent; own + 1 follows once the record is written.
    int32_t own;
};
// The third row reads: 0x80200298 places task 3 at x = 5120, y = 0 and the z stored at 0x80208DF0,
// turns it to yaw 7418, then posts motion 0x03480016 to slot 2 with 0, 1 and speed 1.0, going from
// state 1 to 2.
constexpr Positioning positionings[] = {
    {0x801FFFD4, 1, 0.0f, 0.0f, 0.0f, 0x80208DE4, 0x80208DE8, 7987, 0, 0x0320001A, 0, 0, 1.0f, 2},
    {0x80200130, 2, 5120.0f, 0.0f, 0.0f, 0, 0x80208DEC, 0, 1, 0x0320001A, 0, 0, 1.0f, 1},
    {0x80200298, 3, 5120.0f, 0.0f, 0.0f, 0, 0x80208DF0, 7418, 2, 0x03480016, 0, 1, 1.0f, 1},
    {0x802005CC, 4, -1.0f, 0.0f, 0.0f, 0, 0x80208E00, 4096, 3, 0x03200007, 0, 0, 5.0f, 1},
    {0x8020099C, 5, 6.5f, 0.0f, 56.5f, 0, 0, 0, 4, 0x03480013, 0, 1, 1.0f, 1},
};

TEST_F(ClosingMachines69, APositioningHandlerWaitsForItsObjectThenWritesTheRecordAndPostsInOneCall) {
    for (const Positioning& p : positionings) {
        SCOPED_TRACE(::testing::Message() << std::hex << p.handler);
        cast.build_chain(7);
        const uint32_t k = EventCast::kind(p.task);
        cast.remove_object(p.task);
        // With the object removed only the handler's own stack frame is in the allowed ranges, so
        // a record write made before the object test would be caught.
        HandlerOutcome out = run_handler(p.handler, 32, below(32), 0x1C);
        EXPECT_EQ(out.v0, p.own);
        EXPECT_TRUE(out.calls.empty());
        cast.build_chain(7);
        std::vector<uint32_t> kind_before;
        for (uint32_t i = 0; i < 0x20; i += 4) kind_before.push_back(mem.u32(k + i));
        // Only the three floats at +4, +8 and +0xC and the half-word at +0x12 may change; the rest
        // of the record must stay as it was.
        out = run_handler(p.handler, 32, with_below(32, {{k + 4, 12}, {k + 0x12, 2}}), 0x1C);
        EXPECT_EQ(out.v0, p.own + 1);
        EXPECT_EQ(mem.f32(k + 4), p.x_word ? mem.f32(p.x_word) : p.x);
        EXPECT_EQ(mem.f32(k + 8), p.y);
        EXPECT_EQ(mem.f32(k + 0xC), p.z_word ? mem.f32(p.z_word) : p.z);
        EXPECT_EQ(mem.u16(k + 0x12), p.yaw);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
        EXPECT_EQ(args(out.calls[0]),
                  (std::vector<uint32_t>{p.slot, p.motion, p.p1, p.p2}));
        // The speed is the fifth argument, so it is found as raw bits in the first stack word.
        EXPECT_EQ(world->recorded(0).stack[0], bits(p.speed));
    }
}

TEST_F(ClosingMachines69, ActorOnesSecondPlacingAtTenPointEightSecondsDoesNotTestItsObject) {
    const uint32_t k = EventCast::kind(3);
    // This time is an exact tenth: 10,799,999 still waits, unlike the clock tests further down
    // that pass one microsecond early.
    world->set_clock_us(10'799'999);
    HandlerOutcome out = run_handler(0x802003A0, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(10'800'000);
    out = run_handler(0x802003A0, 32, with_below(32, {{k + 4, 12}, {k + 0x12, 2}}), 0x1C);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ((std::vector<float>{mem.f32(k + 4), mem.f32(k + 8), mem.f32(k + 0xC)}),
              (std::vector<float>{mem.f32(0x80208DF4), mem.f32(0x80208DF8), mem.f32(0x80208DFC)}));
    EXPECT_EQ(mem.u16(k + 0x12), 0u);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_motion_address}));
    // The same motion as in the first placing, but with 4096 in the place of 1 and at speed 4.0
    // instead of 1.0.
    EXPECT_EQ(args(out.calls[1]),
              (std::vector<uint32_t>{2, 0x03480016, 0, 4096}));
    EXPECT_EQ(world->recorded(1).stack[0], bits(4.0f));
    // Without the object the state still moves on and nothing is written through address 0.
    cast.remove_object(3);
    out = run_handler(0x802003A0, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 5);
}

// ---- times one microsecond short ------------------------------------------------------------

TEST_F(ClosingMachines69, TheClockTestsOneMicrosecondShortOfTheirTenthsPassAtThatMicrosecond) {
    // Each row gives the handler, its time, its state number, the frame size and ra value for
    // run_handler, and the services that must follow the clock query once it passes.
    const struct {
        uint32_t handler, time_us;
        int32_t own;
        uint32_t frame, ra;
        std::vector<uint32_t> then;
    } cases[] = {
        {0x80200BDC, 26'799'999, 3, 24, 0x14, {}},
        {0x802004C4, 16'799'999, 6, 32, 0x1C, {s60::post_actor_motion_address}},
        {0x802010C4, 27'299'999, 4, 24, 0x14, {s285::play_event_sound_address}},
        {0x80200878, 0, 9, 32, 0x1C, {s60::post_actor_motion_address}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.handler);
        for (const uint64_t t : {uint64_t{c.time_us} - 1, uint64_t{c.time_us}, uint64_t{c.time_us} + 1}) {
            // For time 0 the first value of t wraps round to the largest 64-bit number and is
            // skipped here. The values 0 and 1 remain, and both run with the clock at 0.
            if (c.time_us == 0 && t > 1) continue;
            world->set_clock_us(c.time_us == 0 ? 0 : t);
            const HandlerOutcome out = run_handler(c.handler, c.frame, below(c.frame), c.ra);
            const bool passes = c.time_us == 0 || t >= c.time_us;
            EXPECT_EQ(out.v0, passes ? c.own + 1 : c.own) << t;
            std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
            if (passes) expected.insert(expected.end(), c.then.begin(), c.then.end());
            ASSERT_EQ(call_addresses(out.calls), expected) << t;
            // The time is expected in a1 with a0 at 0, in the waiting case as well as in the
            // passing one.
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, c.time_us}));
        }
    }
    // What passes at those times: actor 1's third motion, sound 10, actor 11's motion at time 0.
    world->set_clock_us(30'000'000);
    HandlerOutcome out = run_handler(0x802004C4, 32, below(32), 0x1C);
    EXPECT_EQ(args(out.calls[1]),
              (std::vector<uint32_t>{2, 0x03480017, 0, 0}));
    EXPECT_EQ(world->recorded(1).stack[0], bits(2.5f));
    out = run_handler(0x802010C4, 24, below(24));
    EXPECT_EQ(out.calls[1].a0, 10u);
    out = run_handler(0x80200878, 32, below(32), 0x1C);
    EXPECT_EQ(args(out.calls[1]),
              (std::vector<uint32_t>{3, 0x03200015, 0, 0}));
    EXPECT_EQ(world->recorded(1).stack[0], bits(2.0f));
}

// ---- the two-message machine's opening ------------------------------------------------------

TEST_F(ClosingMachines69, TheTwoMessageMachineStartsItsMessageAndSoundEightFromTrackSixsStateTwoWithoutTheWaits) {
    // An armed wait that is not met would hold back a handler that looked at it; the start at
    // track states 2 and 6 shows that this one does not.
    world->arm({{5, 0, 9}});  // not met
    // The comparison is signed and means 2 or more: -1 must wait, though as an unsigned number it
    // would pass, and 6 shows that the state need not be exactly 2.
    for (const int32_t state : {-1, 0, 1, 2, 6}) {
        SCOPED_TRACE(state);
        world->set_state(6, 0, state);
        // Machine 1 of the same track is set to 9, so a handler reading the wrong machine would
        // start the message even in the cases that have to wait.
        world->set_state(6, 1, 9);  // another machine of the track does not count
        const HandlerOutcome out = run_handler(0x80200CCC, 24, below(24));
        EXPECT_EQ(out.v0, state >= 2 ? 1 : 0);
        std::vector<uint32_t> expected = {s60::get_event_track_address};
        if (state >= 2) expected.insert(expected.end(), {s285::start_timed_message_address, s285::play_event_sound_address});
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ(out.calls[0].a0, 6u);
        if (state < 2) continue;
        // The float argument also uses up the first argument position, so the message address is
        // in a1 and not in a0.
        EXPECT_EQ(out.calls[1].f12, 0.0f);
        EXPECT_EQ(out.calls[1].a1, 0x80205378u);
        EXPECT_EQ(out.calls[2].a0, 8u);
    }
}

// ---- the sound machine ------------------------------------------------------------------------

TEST_F(ClosingMachines69, TheSoundMachinesStepPlaysThreeSixtyFiveThenOneSeventeenAtTwoSecondsAndThreeSixtySixAtFourPointThree) {
    // Phase 0 waits for 2.0 s, plays 365 and then 117 and moves only the phase. Phase 1 waits for
    // 4.3 s, plays 366 and moves the state to 4, leaving the phase at 1. With another phase the
    // handler does not even ask the clock and keeps returning 3, however late it is.
    const struct {
        uint32_t phase;
        uint64_t clock_us;
        int32_t v0;
        bool asks_clock;
        std::vector<uint32_t> sounds;
        uint32_t phase_after;
    } cases[] = {
        {0, 1'999'999, 3, true, {}, 0},
        {0, 2'000'000, 3, true, {365, 117}, 1},
        {1, 4'299'999, 3, true, {}, 1},
        {1, 4'300'000, 4, true, {366}, 1},
        {2, 9'000'000, 3, false, {}, 2},
        {0xFFFFFFFFu, 9'000'000, 3, false, {}, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.phase << " at " << c.clock_us);
        mem.write_u32(sound_phase, c.phase);
        world->set_clock_us(c.clock_us);
        const HandlerOutcome out = run_handler(0x80201024, 32, with_below(32, {{sound_phase, 4}}), 0x1C);
        EXPECT_EQ(out.v0, c.v0);
        std::vector<uint32_t> expected;
        if (c.asks_clock) expected.push_back(s60::event_clock_reached_us_address);
        for (size_t i = 0; i < c.sounds.size(); ++i) expected.push_back(s285::play_event_sound_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        if (c.asks_clock) {
            // The time asked for depends on the phase, so a row also shows that the handler read
            // the phase word before its clock query.
            EXPECT_EQ(out.calls[0].a1, c.phase == 0 ? 2'000'000u : 4'300'000u);
        }
        for (size_t i = 0; i < c.sounds.size(); ++i) EXPECT_EQ(out.calls[1 + i].a0, c.sounds[i]);
        EXPECT_EQ(mem.u32(sound_phase), c.phase_after);
    }
    // Both times already past: the two steps take two calls.
    mem.write_u32(sound_phase, 0);
    // Five seconds is past both times, yet the first call stops after phase 0: it returns 3 with
    // the phase at 1, and 366 is left to the second call.
    world->set_clock_us(5'000'000);
    EXPECT_EQ(run_handler(0x80201024, 32, with_below(32, {{sound_phase, 4}}), 0x1C).v0, 3);
    EXPECT_EQ(mem.u32(sound_phase), 1u);
    const HandlerOutcome second = run_handler(0x80201024, 32, with_below(32, {{sound_phase, 4}}), 0x1C);
    EXPECT_EQ(second.v0, 4);
    ASSERT_EQ(second.calls.size(), 2u);
    EXPECT_EQ(second.calls[1].a0, 366u);
}

// ---- the machines played with every condition met -------------------------------------------

// Each machine on the stepper alone, with track 4 past state 1, tracks 6 and 7
// far on, a met wait set armed (the two-message machine's own lists point at
// it), every actor ready and actor 6's mailbox empty, every object present,
// no fade running and the clock at 30 s: each state hands on to the next one
// of its table in one frame, but the sound step, which takes two, down to the
// idle end, which keeps itself.
TEST_F(ClosingMachines69, EachMachineStepsThroughItsStatesToItsIdleEndOnceEveryConditionHolds) {
    std::vector<uint32_t> slot5 = {0x801F92B4};  // its state 0, the track-4 gate before this range
    slot5.insert(slot5.end(), std::begin(slot5_states_1_to_16), std::end(slot5_states_1_to_16));
    const auto table = [](const auto& machine) { return std::vector<uint32_t>(std::begin(machine), std::end(machine)); };
    // Builds 0, 1, ... last, the path of a machine that spends one frame in each state.
    const auto run_of = [](int32_t last) {
        std::vector<int32_t> states;
        for (int32_t s = 0; s <= last; ++s) states.push_back(s);
        return states;
    };
    // The sound path becomes 0, 1, 2, 3, 3, 4, 5, 6, 7, since the first frame in state 3 moves
    // only the phase.
    std::vector<int32_t> sound = run_of(7);
    sound.insert(sound.begin() + 3, 3);  // state 3: its first phase, then its second
    const struct {
        const char* name;
        std::vector<uint32_t> handlers;
        // The last entry is the state the machine has to stay in. It need not be the end of the
        // table: actor 1 rests at 8 with eleven handlers listed.
        std::vector<int32_t> states;  // the states of the frames until the idle end
    } machines[] = {
        {"slot 5", slot5, run_of(16)},
        {"slot 6", table(slot6_machine), run_of(8)},
        {"five-actor set-up", table(five_actor_setup), run_of(5)},
        {"actor 13", table(actor13_machine), run_of(4)},
        {"actor 1", table(actor1_machine), run_of(8)},
        {"actor 11", table(actor11_machine), run_of(11)},
        {"actor 5", table(actor5_machine), run_of(4)},
        {"fade", table(closing_fade_machine), run_of(7)},
        {"two messages", table(two_message_machine), run_of(14)},
        {"sound", table(closing_sound_machine), sound},
    };
    for (uint32_t list : {0x80207CECu, 0x80207CF8u, 0x80207D04u, 0x80207D10u}) write_waits(list, {{5, 0, 9}});
    // Replaces the live creation with one that returns 0 in r2, the return register, so the set-up
    // machine passes through its states without adding tasks to the chain.
    world->stand_in_for(6, s6::create_task_address, [](uint8_t*, zephr_context* c) { c->r2 = 0; });
    for (uint32_t ready : {s60::event_actor06_is_ready_address, s60::event_actor12_is_ready_address,
                           s60::event_actor13_is_ready_address, s60::event_actor01_is_ready_address,
                           s60::event_actor11_is_ready_address})
        world->set_answer(ready, 1);
    world->set_answer(s60::event_actor06_busy_address, 0);
    world->set_message_length(1);
    for (const auto& m : machines) {
        SCOPED_TRACE(m.name);
        cast.build_chain(7);
        mem.write_u8(fade_byte, 0);
        // Has to be 0 before the sound machine runs: starting from phase 1 it would leave state 3
        // after one frame and the expected second 3 would be missing.
        mem.write_u32(sound_phase, 0);
        world->set_state(4, 0, 2);
        world->set_state(6, 0, 2);
        world->set_state(7, 0, 99);
        // Track 5's machine 0 at state 9 is what the wait {5, 0, 9} asks for, both in the armed
        // set and in the four lists written above.
        world->set_state(5, 0, 9);
        world->arm({{5, 0, 9}});
        // Set again for each machine because stepping moves the clock on; each run thus starts
        // from the same 30 s.
        world->set_clock_us(30'000'000);
        testbench::MachineStepper stepper(*world, rdram(), &ctx, 16'667);
        // Whichever machine is under test runs as track 2, machine 4, away from tracks 4 to 7,
        // whose states serve as its conditions.
        stepper.add({2, 4, m.handlers});
        world->set_state(2, 4, 0);
        std::vector<int32_t> seen;
        // Three frames more than the path needs show that the final state keeps itself. The fade
        // machine, for example, runs 11 frames and must give 0 to 7 followed by 7, 7, 7.
        for (size_t frame = 0; frame < m.states.size() + 3; ++frame) {
            seen.push_back(world->state(2, 4));
            ASSERT_TRUE(stepper.frame());
        }
        std::vector<int32_t> expected = m.states;
        expected.insert(expected.end(), 3, m.states.back());
        EXPECT_EQ(seen, expected);
    }
}

}  // namespace
}  // namespace section69
