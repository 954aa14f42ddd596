// Section 63's camera moves: the move that reports its end as a family row,
// the timed moves behind clock gates, the move chains on their stage words
// (with the frame holds) and the sixteen arguments of a move by position.
#include <bit>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/event_action_family_harness.h"
#include "velquora/event_overlay/scalar_shot_move.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/section_060.h"
#include "velquora/section_006.h"
#include "velquora/section_285.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;
using testbench::event_family::bits;

// These guest addresses are what the tests compare against: a run's call log is reduced to its
// addresses and matched, in order, with lists built from these names.
constexpr uint32_t move = s285::interpolate_camera_shot_scalar_address;
constexpr uint32_t restart = s285::start_shot_timer_b_address;
constexpr uint32_t clock = s60::event_clock_reached_us_address;
constexpr uint32_t eye = s285::set_camera_eye_address, target = s285::set_camera_target_address;
constexpr uint32_t fov = s285::set_camera_scalar_address, sound = s285::play_event_sound_address;
const uint32_t post = eo::service_address(eo::Service::post_actor_motion);

// Fixture for the shot handlers. It logs the camera services, runs a handler in its frame and
// compares the logged calls, the returned number and the guest memory with expected values.
class CameraMoves : public testbench::ActionFamilyHarness {
protected:
    CameraMoves() : ActionFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
    void SetUp() override {
        ActionFamilyHarness::SetUp();
        // `clock` is not in this list although the expected logs contain it. A test that expects
        // the collect call registers that one itself.
        for (uint32_t a : {move, restart, eye, target, fov, post, s285::set_shot_global_float_address, sound}) record_once(a);
    }
    // All handlers started through here share one frame size and one return address slot. A
    // handler with another frame has to go through `run_framed` directly, as the last cut does.
    // `allowed` names the guest ranges the handler may touch, so a stage word that moves on has to
    // be passed in.
    HandlerOutcome run(uint32_t handler, std::vector<GuestRange> allowed = {}) {
        return run_framed(here(handler), eo::scalar_shot_move_frame_size, eo::scalar_shot_move_frame_ra, allowed);
    }
    // Expected values are read back from the handler's own data block, so a check proves that the
    // word at this offset reached this argument, whatever value the image holds there.
    float at(uint32_t offset) { return mem.f32(data(offset)); }
    // The sixteen floats of the move call logged at `index`: f12, f14, a2, a3, then twelve stack words.
    void expect_move(size_t index, const std::vector<float>& v, const char* what) {
        const testbench::ServiceCall& c = world->calls().at(index);
        ASSERT_EQ(c.address, move) << what;
        EXPECT_EQ(c.f12, v[0]) << what;
        EXPECT_EQ(c.f14, v[1]) << what;
        EXPECT_EQ(c.a2, bits(v[2])) << what;
        EXPECT_EQ(c.a3, bits(v[3])) << what;
        for (size_t i = 0; i < 12; ++i) EXPECT_EQ(world->recorded(index).stack[i], bits(v[4 + i])) << what << " word " << i;
    }

    // One call of a chain handler: the stage word before it, the move's answer (0 still running, 1
    // ended), the clock in microseconds, then the expected return value, stage word and calls in
    // order.
    struct StageCase {
        uint32_t stage;
        int32_t move_ends;
        uint64_t us;
        int32_t result;
        uint32_t stage_after;
        std::vector<uint32_t> calls;
    };
    // The stage word is rewritten before every case, so a case does not depend on where the
    // previous one left the chain. The eight writable bytes cover the stage word and the word
    // after it, which for 0x197B4 is the hold counter at 0x197B8.
    void run_chain(uint32_t handler, uint32_t stage_offset, const std::vector<StageCase>& cases) {
        const uint32_t stage = data(stage_offset);
        for (const StageCase& c : cases) {
            mem.write_u32(stage, c.stage);
            world->set_answer(move, c.move_ends);
            world->set_clock_us(c.us);
            const HandlerOutcome out = run(handler, {{stage, 8}, {0x80702000, 0x400}});
            EXPECT_EQ(out.v0, c.result) << std::hex << handler << std::dec << " stage " << c.stage << " end " << c.move_ends;
            EXPECT_EQ(mem.u32(stage), c.stage_after) << std::hex << handler << std::dec << " stage " << c.stage;
            EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << handler << std::dec << " stage " << c.stage;
        }
    }
};

TEST_F(CameraMoves, TheMoveThatReportsItsEndIsAFamilyRow) {
    // The count is asserted first because the next check indexes element 0 and the test covers
    // just that row.
    ASSERT_EQ(std::size(rows::scalar_shot_move), 1u);
    check_scalar_shot_move(rows::scalar_shot_move[0]);
    world->set_answer(move, 0);
    run(0x801E33C4);
    expect_move(0, {0.0f, 4.0f, at(0x1A398), 17.8f, at(0x1A3A0), at(0x1A3A4), at(0x1A3A8), at(0x1A3AC), at(0x1A3B0),
                    at(0x1A3B4), at(0x1A39C), at(0x1A3B8), at(0x1A398), at(0x1A39C), 40.0f, at(0x1A3BC)},
                "M7");
}

TEST_F(CameraMoves, MovesPassTheirRecordsByPosition) {
    // The stage word selects which move the handler issues: 0 gives M1 here, and 1 gives M2 from
    // the same handler below.
    mem.write_u32(data(0x193F8), 0);
    run(0x801E2378);
    expect_move(0, {0.0f, at(0x1A0FC), -15.0f, at(0x1A0F4), at(0x1A100), at(0x1A104), at(0x1A0F4), at(0x1A108),
                    at(0x1A10C), 12.5f, at(0x1A110), -19.5f, at(0x1A114), at(0x1A118), at(0x1A0F8), at(0x1A0F8)},
                "M1");
    mem.write_u32(data(0x193F8), 1);
    run(0x801E2378);
    expect_move(0, {0.0f, 7.25f, -18.3f, 20.4f, at(0x1A120), at(0x1A124), at(0x1A128), at(0x1A12C), at(0x1A11C), 17.0f,
                    14.0f, at(0x1A11C), 17.0f, 14.0f, 30.0f, 30.0f},
                "M2");
    // At time 0 the 46'300'000 gate of this handler is still closed, so it issues the move. The
    // clock query is logged first, which puts the move at index 1 instead of 0.
    world->set_clock_us(0);
    run(0x801E2738);
    expect_move(1, {0.0f, 3.0f, -18.1f, 20.5f, at(0x1A168), -19.0f, at(0x1A16C), at(0x1A170), at(0x1A174), at(0x1A178),
                    at(0x1A17C), at(0x1A180), at(0x1A184), at(0x1A188), 25.5f, 21.0f},
                "M3");
    mem.write_u32(data(0x197B4), 1);
    run(0x801E8044);
    expect_move(0, {0.0f, 2.0f, -216.8f, 16.6f, -10.5f, at(0x1A758), at(0x1A75C), -10.5f, at(0x1A750), at(0x1A760), -10.0f,
                    at(0x1A750), at(0x1A764), at(0x1A768), at(0x1A754), at(0x1A754)},
                "M10");
    // Stage 4 is the last of this chain's stages that issues a move; stage 5 waits on the clock.
    mem.write_u32(data(0x19C18), 4);
    run(0x801F26C0);
    expect_move(0, {0.0f, at(0x1B438), 2.5f, 103.5f, at(0x1B43C), 1.0f, 30.5f, -1.5f, at(0x1B428), at(0x1B42C), at(0x1B430),
                    at(0x1B428), at(0x1B42C), at(0x1B430), at(0x1B434), at(0x1B434)},
                "M21");
    mem.write_u32(data(0x19C18), 2);
    run(0x801F2458);
    expect_move(0, {0.0f, at(0x1B368), -60.3f, 56.2f, at(0x1B36C), at(0x1B370), at(0x1B374), 49.0f, at(0x1B35C),
                    at(0x1B360), at(0x1B364), at(0x1B35C), at(0x1B360), at(0x1B364), 41.5f, 41.5f},
                "M16");
}

// For the clocked handlers the time decides: 801E2738 keeps returning 4 at 46'299'999 even though
// the move reports its end, stops issuing the move at 46'300'000, and returns 5 from 46'800'000.
// 801E7BB8 is the contrast: it reads no clock, and the move's answer alone takes it from 8 to 9.
TEST_F(CameraMoves, GatedMovesStopAtTheirTimeWhateverTheMoveSays) {
    const struct {
        uint32_t handler;
        uint64_t us;
        int32_t move_ends;
        int32_t result;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0x801E2738, 46'299'999, 1, 4, {clock, move}},
        {0x801E2738, 46'300'000, 0, 4, {clock, clock}},
        {0x801E2738, 46'800'000, 0, 5, {clock, clock}},
        {0x801E2BC4, 110'969'999, 1, 9, {clock, move}},
        {0x801E2BC4, 110'970'000, 0, 10, {clock}},
        {0x801E7BB8, 0, 0, 8, {move}},
        {0x801E7BB8, 0, 1, 9, {move, eye, target, fov}},
    };
    for (const auto& c : cases) {
        world->set_clock_us(c.us);
        world->set_answer(move, c.move_ends);
        const HandlerOutcome out = run(c.handler);
        EXPECT_EQ(out.v0, c.result) << std::hex << c.handler << std::dec << " at " << c.us;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.handler << std::dec << " at " << c.us;
    }
    // Run again with the move ended to look at the arguments. Call 0 is the move, so 1, 2 and 3
    // are eye, target and fov.
    world->set_answer(move, 1);
    const HandlerOutcome out = run(0x801E7BB8);
    EXPECT_EQ(out.calls[1].f12, 100.5f);
    EXPECT_EQ(out.calls[1].f14, at(0x1A6C8));
    EXPECT_EQ(out.calls[1].a2, bits(-16.6f));
    EXPECT_EQ(out.calls[2].f12, at(0x1A6CC));
    EXPECT_EQ(out.calls[2].a2, bits(-11.5f));
    EXPECT_EQ(out.calls[3].f12, at(0x1A6D4));
}

TEST_F(CameraMoves, TheFirstChainsStepThroughTheirStages) {
    // The end of the last stage shows in the return value, 2 instead of 1, while the stage word
    // stays at 1. A stage past the last one makes no call, returns the waiting value and leaves
    // the word alone.
    run_chain(0x801E2378, 0x193F8,
              {{0, 0, 0, 1, 0, {move}},
               {0, 1, 0, 1, 1, {move, restart}},
               {1, 0, 0, 1, 1, {move}},
               {1, 1, 0, 2, 1, {move, fov, sound, eye, target}},
               {2, 1, 0, 1, 2, {}}});
    // This chain uses the same stage word as the previous one and also leaves it at 1 when it
    // ends. It therefore depends on the hand-over 801E2980, which clears the word, to start at
    // stage 0.
    run_chain(0x801E2A08, 0x193F8,
              {{0, 0, 0, 8, 0, {move}},
               {0, 1, 0, 8, 1, {move, restart}},
               {1, 0, 0, 8, 1, {move}},
               {1, 1, 0, 9, 1, {move, restart}},
               {7, 1, 0, 8, 7, {}}});
    // Here the last stage puts the word back to 0 as it returns 13. The six-stage chain, which
    // returns 13 while it runs, uses this same word and so finds it at its first stage.
    run_chain(0x801F2458, 0x19C18,
              {{0, 1, 0, 12, 1, {move, restart}},
               {1, 1, 0, 12, 2, {move, restart}},
               {2, 0, 0, 12, 2, {move}},
               {2, 1, 0, 13, 0, {move, restart}},
               {3, 1, 0, 12, 3, {}}});
    // Stage 2 is a wait, not a move: one microsecond short of 78'666'666 it asks the clock and
    // nothing else. Stage 1 accordingly ends without restarting the move timer.
    run_chain(0x801E8044, 0x197B4,
              {{0, 1, 0, 13, 1, {move, restart}},
               {1, 1, 0, 13, 2, {move}},
               {2, 1, 78'666'665, 13, 2, {clock}},
               {2, 1, 78'666'666, 14, 0, {clock, post, fov, eye, target, restart}},
               {3, 1, 0, 13, 3, {}}});
}

TEST_F(CameraMoves, TheNineStageChainHoldsEachShotForEightCalls) {
    const uint32_t counter = data(0x197B8);
    // Stage 3 has a single exit, at 83'666'666, and it goes straight to 8, so stages 4 to 7 are
    // entered here by writing the word. 0xFFFFFFFF checks that a word which would be -1 as a
    // signed number counts as out of range, not as a low stage.
    run_chain(0x801E8324, 0x197B4,
              {{0, 1, 0, 14, 1, {move, restart}},
               {1, 1, 0, 14, 2, {move, restart}},
               {2, 1, 0, 14, 3, {move}},
               {3, 1, 83'666'665, 14, 3, {clock}},
               {3, 1, 83'666'666, 14, 8, {clock, fov}},
               {4, 1, 0, 14, 5, {eye, target}},
               {6, 1, 0, 14, 7, {eye, target}},
               {8, 1, 0, 15, 8, {eye, target}},
               {9, 1, 0, 14, 9, {}},
               {0xFFFFFFFF, 1, 0, 14, 0xFFFFFFFF, {}}});
    // Each hold is entered through the stage before it, because that stage is what zeroes the
    // counter. For hold 5, calls 1 to 7 leave the stage at 5 with the counter at 1 to 7, and call
    // 8 moves it to 6. The counter stays at 8 until stage 6 zeroes it for hold 7.
    for (const auto& [hold, next] : {std::pair<uint32_t, uint32_t>{5, 6}, {7, 8}}) {
        mem.write_u32(data(0x197B4), hold - 1);
        run(0x801E8324, {{data(0x197B4), 8}});
        EXPECT_EQ(mem.s32(counter), 0);
        for (int call = 1; call <= 8; ++call) {
            EXPECT_EQ(run(0x801E8324, {{data(0x197B4), 8}}).v0, 14);
            EXPECT_EQ(mem.s32(counter), call);
            EXPECT_EQ(mem.u32(data(0x197B4)), call < 8 ? hold : next) << "hold " << hold << " call " << call;
        }
    }
}

TEST_F(CameraMoves, TheSixStageChainEndsWithTheShotAndBothActors) {
    // Stage 5 is tested here just before its time; its passing case needs actor records and
    // follows separately. 0x80000000 sets the sign bit alone, to show that such a word is also
    // treated as out of range.
    run_chain(0x801F26C0, 0x19C18,
              {{0, 1, 0, 13, 1, {move, restart}},
               {1, 1, 0, 13, 2, {move, restart}},
               {2, 1, 0, 13, 3, {move, restart}},
               {3, 0, 0, 13, 3, {move}},
               {3, 1, 0, 13, 4, {move, restart}},
               {4, 1, 0, 13, 5, {move}},
               {5, 1, 57'099'998, 13, 5, {clock}},
               {6, 1, 0, 13, 6, {}},
               {0x80000000, 1, 0, 13, 0x80000000, {}}});
    // Two records must exist before the run, because the closing step writes both actors and posts
    // a motion for each.
    build_event_records(2, 0);
    mem.write_u32(data(0x19C18), 5);
    world->set_clock_us(57'099'999);
    const HandlerOutcome out = run(0x801F26C0, {{0x80702000, 0x200}});
    EXPECT_EQ(out.v0, 14);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, fov, eye, target, post, post}));
    const uint32_t first = testbench::event_family::actor_record(0), second = testbench::event_family::actor_record(1);
    EXPECT_EQ(mem.f32(first + 4), -2.0f);
    EXPECT_EQ(mem.f32(first + 8), 0.0f);
    EXPECT_EQ(mem.f32(first + 0xC), at(0x1B454));
    EXPECT_EQ(mem.u16(first + 0x12), 2457u);
    EXPECT_EQ(mem.f32(second + 4), 5120.0f);
    EXPECT_EQ(mem.f32(second + 0xC), at(0x1B458));
    EXPECT_EQ(mem.u16(second + 0x12), 0x1800u);
    // Calls 4 and 5 are the two posts, and `a0` tells the actors apart: 0 for the first, 1 for the
    // second.
    EXPECT_EQ(out.calls[4].a0, 0u);
    EXPECT_EQ(out.calls[4].a1, 0x02A80018u);
    EXPECT_EQ(out.calls[4].a3, 0x1000u);
    EXPECT_EQ(out.calls[5].a0, 1u);
    EXPECT_EQ(out.calls[5].a1, 0x01900001u);
    EXPECT_EQ(out.calls[5].a3, 256u);
}

TEST_F(CameraMoves, HandOversStartTheMoveTimerOnceTheirTimeHasCome) {
    world->record(6, velquora::section_6::collect_task_objects_address);
    const uint32_t collect = velquora::section_6::collect_task_objects_address;
    const uint32_t near = s285::set_shot_global_float_address;
    // Each handler runs one microsecond before its time and exactly at it, which pins the
    // comparison as "reached", not "passed". The camera calls differ: 801E22F4 makes them before
    // asking the clock, 801E2980 and 801E975C just while waiting, 801F21F8 just on passing.
    // 801E975C is the one that passes without restarting the timer.
    const struct {
        uint32_t handler;
        uint64_t us;
        int32_t result;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0x801E22F4, 3'499'999, 0, {near, eye, target, clock}},
        {0x801E22F4, 3'500'000, 1, {near, eye, target, clock, restart}},
        {0x801E26A0, 43'299'999, 3, {clock}},
        {0x801E26A0, 43'300'000, 4, {clock, eye, target, sound, collect, restart}},
        {0x801E2980, 73'299'999, 7, {clock, eye, target}},
        {0x801E2980, 73'300'000, 8, {clock, restart}},
        {0x801E7F9C, 74'666'665, 12, {clock}},
        {0x801E7F9C, 74'666'666, 13, {clock, restart}},
        {0x801E975C, 117'416'665, 28, {clock, eye, target}},
        {0x801E975C, 117'416'666, 29, {clock}},
        {0x801F21F8, 42'099'998, 11, {clock}},
        {0x801F21F8, 42'099'999, 12, {clock, eye, target, post, post, restart}},
    };
    for (const auto& c : cases) {
        world->set_clock_us(c.us);
        // The handlers use different stage words, so all three are opened for every case.
        const HandlerOutcome out = run(c.handler, {{data(0x193F8), 4}, {data(0x197B4), 4}, {data(0x19C18), 4}});
        EXPECT_EQ(out.v0, c.result) << std::hex << c.handler << std::dec << " at " << c.us;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.handler << std::dec << " at " << c.us;
    }
}

TEST_F(CameraMoves, TheHandOversClearTheirStageWords) {
    const struct {
        uint32_t handler;
        uint64_t us;
        uint32_t stage;
    } cases[] = {{0x801E22F4, 3'500'000, 0x193F8}, {0x801E2980, 73'300'000, 0x193F8},
                 {0x801E7F9C, 74'666'666, 0x197B4}, {0x801F21F8, 42'099'999, 0x19C18}};
    for (const auto& c : cases) {
        // The word is set to 5 before both passes, so the early run shows it is kept and the run
        // on time shows it is cleared. Clearing it too early would restart a chain; not clearing
        // it would start the next chain in a later stage.
        for (const bool passes : {false, true}) {
            mem.write_u32(data(c.stage), 5);
            world->set_clock_us(passes ? c.us : c.us - 1);
            run(c.handler, {{data(c.stage), 4}});
            EXPECT_EQ(mem.u32(data(c.stage)), passes ? 0u : 5u) << std::hex << c.handler;
        }
    }
}

TEST_F(CameraMoves, TheCutHidesObjectSixOfTheCollectedTask) {
    world->record(6, velquora::section_6::collect_task_objects_address);
    // The handler has to hand this task address to the collect call, checked below as `a0` of call
    // 4. The slot at 0x8008DAA0 is filled by hand with an object address, and the flag byte at
    // +0x22 starts at 1 so that its clearing is visible. Just that one byte is opened for writing.
    mem.write_u32(velquora::globals::track3_task_word, 0x80512300);
    mem.write_u32(0x8008DAA0, 0x80513000);
    mem.write_u8(0x80513000 + 0x22, 1);
    world->set_clock_us(43'300'000);
    const HandlerOutcome out = run(0x801E26A0, {{0x80513022, 1}});
    EXPECT_EQ(mem.u8(0x80513022), 0u);
    ASSERT_EQ(out.calls.size(), 6u);
    EXPECT_EQ(out.calls[4].a0, 0x80512300u);
    EXPECT_EQ(out.calls[1].f12, at(0x1A15C));
    EXPECT_EQ(out.calls[1].f14, 21.5f);
    EXPECT_EQ(out.calls[1].a2, bits(27.0f));
    EXPECT_EQ(out.calls[2].a2, bits(0.16f));
    EXPECT_EQ(out.calls[3].a0, 1684u);
}

TEST_F(CameraMoves, HandOverDriftsAddTheirStepsPerCall) {
    // The handler reaches the view by pointers: holder to camera object, then the word at +0x2C to
    // the view, whose six floats start at +0x30.
    mem.write_u32(velquora::globals::camera_holder, camera_object);
    mem.write_u32(camera_object + 0x2C, camera_view);
    const float start[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_view + 0x30 + 4 * i, start[i]);
    mem.write_f32(data(0x1A734), 0.5f);
    mem.write_f32(data(0x1A738), -0.25f);
    // Time 0 keeps the hand-over waiting, which is when it drifts. After two calls the second
    // float is 2 + 2 * 0.5 = 3 and the third is 3 - 2 * 0.25 = 2.5. The steps are exact binary
    // fractions, so exact comparison holds.
    world->set_clock_us(0);
    for (int call = 0; call < 2; ++call) run(0x801E7F9C, {{camera_view + 0x30, 12}});
    EXPECT_EQ(mem.f32(camera_view + 0x30), 1.0f + 2 * 0.09375f);
    EXPECT_EQ(mem.f32(camera_view + 0x34), 3.0f);
    EXPECT_EQ(mem.f32(camera_view + 0x38), 2.5f);
    const uint32_t steps[6] = {0x1B300, 0x1B304, 0x1B308, 0x1B30C, 0x1B310, 0x1B314};
    // The start values are written again because the first handler has moved three of them. Every
    // slot gets a different step, 0.125 up to 0.75, so a step added to the wrong float would show:
    // the last must read 6 + 0.75 = 6.75 after one call.
    for (uint32_t i = 0; i < 6; ++i) {
        mem.write_f32(data(steps[i]), 0.125f * static_cast<float>(i + 1));
        mem.write_f32(camera_view + 0x30 + 4 * i, start[i]);
    }
    run(0x801F21F8, {{camera_view + 0x30, 24}});
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(mem.f32(camera_view + 0x30 + 4 * i), start[i] + 0.125f * static_cast<float>(i + 1)) << i;
}

TEST_F(CameraMoves, TheLastCutPlacesTheFirstActorAndPostsItsMotion) {
    build_event_records(1, 0);
    world->set_clock_us(151'919'999);
    // This handler has its own frame, 32 bytes with the return address at 0x1C, so it bypasses
    // `run`.
    const HandlerOutcome out = run_framed(here(0x801E32A8), 32, 0x1C, {{0x80702000, 0x100}});
    EXPECT_EQ(out.v0, 13);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, fov, eye, target, post, restart}));
    EXPECT_EQ(out.calls[1].f12, 40.0f);
    EXPECT_EQ(out.calls[4].a1, 0x01B80014u);
    EXPECT_EQ(out.calls[4].a3, 0x1100u);
    const uint32_t record = testbench::event_family::actor_record(0);
    EXPECT_EQ(mem.f32(record + 4), at(0x1A394));
    EXPECT_EQ(mem.f32(record + 0xC), 8.0f);
    // One microsecond earlier it must still return 12. No writable range is passed this time,
    // since a waiting call has no actor to place.
    world->set_clock_us(151'919'998);
    EXPECT_EQ(run_framed(here(0x801E32A8), 32, 0x1C).v0, 12);
}

}  // namespace
}  // namespace section63
