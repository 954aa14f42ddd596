// Section 66's camera handlers outside the families: the park shot held until
// 1.5 s, the opening glide with its clock gate at 5.5 s, the gate that resets
// the shot counter at 4 s and the four-shot flight over that counter. The
// camera services are recorders, so every float each call passes shows in its
// register or stack slot; the module floats are the fixture's distinct values.
#include <bit>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "section66_fixture.h"
#include "velquora/event_overlay/families.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section66 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;
using testbench::ServiceCall;

// Entry addresses of the handlers under test, and of the guest word that two of them share:
// counter_reset zeroes shot_counter at 4 s and returns 36, the value flight returns on each call,
// and flight then reads the counter to choose its shot.
constexpr uint32_t park = 0x801E1BE0, glide = 0x801E1C60, counter_reset = 0x801E2920, flight = 0x801E296C;
constexpr uint32_t shot_counter = 0x801F3A80;

// The log keeps f12 and f14 as floats but a2, a3 and the stack slots as raw words, so an expected
// float has to become its bit pattern before it can be compared with those.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

// A float argument as the handler takes it: a decimal constant or a module float.
struct Arg {
    float constant;
    // Guest address of the float, or 0 to use the constant instead. Zero is therefore reserved and
    // cannot name a module word.
    uint32_t module_word;
};
constexpr Arg c(float value) { return {value, 0}; }
constexpr Arg f(uint32_t word) { return {0.0f, word}; }

// Shared checks for the camera handlers. A test sets the clock or a service's answer, runs one
// handler, then compares its result, the order of its calls and the floats those calls carried.
class CameraShots : public Section66Test {
protected:
    void SetUp() override {
        Section66Test::SetUp();
        // The base set-up must come first, because these registrations go into the world it
        // prepares. The clock and track services are not in this list, though the tests find them
        // in the call log as well.
        for (uint32_t a : {s285::set_camera_eye_address, s285::set_camera_target_address, s285::start_shot_timer_address,
                           s285::interpolate_camera_shot_address, s285::set_shot_global_float_address})
            world->record(285, a);
    }
    // Reads guest memory when the check runs, not when the handler ran. A test that rewrites a
    // module word before a run thus gets the new value as its expectation, but a write between the
    // run and the check would spoil the comparison.
    float value(const Arg& arg) const { return arg.module_word ? mem.f32(arg.module_word) : arg.constant; }
    void expect_triple(const ServiceCall& call, uint32_t service, const Arg (&xyz)[3]) {
        EXPECT_EQ(call.address, service);
        EXPECT_EQ(call.f12, value(xyz[0]));
        EXPECT_EQ(call.f14, value(xyz[1]));
        // By the MIPS o32 convention the first two float arguments travel in f12 and f14, and the
        // third goes in the integer register a2 as raw bits.
        EXPECT_EQ(call.a2, bits(value(xyz[2])));
    }
    // The fourteen floats: f12, f14, a2, a3, then sp+0x10 to +0x34.
    void expect_interpolation(size_t index, const Arg (&args)[14]) {
        // Uses at(), so a missing call throws here instead of reading past the end of the log.
        const ServiceCall& call = world->calls().at(index);
        EXPECT_EQ(call.address, s285::interpolate_camera_shot_address);
        EXPECT_EQ(call.f12, value(args[0]));
        EXPECT_EQ(call.f14, value(args[1]));
        EXPECT_EQ(call.a2, bits(value(args[2])));
        EXPECT_EQ(call.a3, bits(value(args[3])));
        // Stack word i lies at sp+0x10+4*i and holds argument 4+i: i = 0 is args[4] at sp+0x10,
        // and i = 9 is args[13] at sp+0x34.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(world->recorded(index).stack[i], bits(value(args[4 + i]))) << "sp+" << 0x10 + 4 * i;
    }
    // For handlers that pass fourteen floats: ten of them go on the stack up to sp+0x37, so the
    // frame is 64 bytes where the simpler handlers have 24.
    HandlerOutcome run_wide(uint32_t address, std::vector<GuestRange> allowed = {}) {
        return run_handler(address, 64, std::move(allowed), 0x3C);
    }
    // Used by two handlers: the park shot sets this eye on each call, and the glide sets it once
    // it has ended and its clock gate has passed.
    static constexpr Arg park_eye[3] = {c(5120.0f), c(7.0f), c(4.6f)};
};

TEST_F(CameraShots, ParkShotIsSetOnEveryCallUntilTheClockPassesOneAndAHalfSeconds) {
    const Arg target[3] = {c(5120.0f), f(0x801F564C), c(16.5f)};
    // One microsecond short of the limit. Together with the run at exactly 1,500,000 this pins the
    // gate as inclusive: 1,499,999 gives 0 and 1,500,000 gives 1.
    world->set_clock_us(1'499'999);
    HandlerOutcome out = run_handler(park, 24);
    EXPECT_EQ(out.v0, 0);
    // The shot is set before the clock is asked, so the call that passes the gate still sets eye
    // and target and only then starts the timer.
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::set_camera_eye_address, s285::set_camera_target_address,
                                                                s60::event_clock_reached_us_address}));
    expect_triple(out.calls[0], s285::set_camera_eye_address, park_eye);
    expect_triple(out.calls[1], s285::set_camera_target_address, target);
    EXPECT_EQ(out.calls[0].a2, 0x40933333u);  // 4.6
    EXPECT_EQ(out.calls[2].a0, 0u);
    EXPECT_EQ(out.calls[2].a1, 1'500'000u);
    mem.write_f32(0x801F564C, -2.25f);  // read again at the next call
    world->set_clock_us(1'500'000);
    out = run_handler(park, 24);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::set_camera_eye_address, s285::set_camera_target_address,
                                                                s60::event_clock_reached_us_address, s285::start_shot_timer_address}));
    EXPECT_EQ(out.calls[1].f14, -2.25f);
}

TEST_F(CameraShots, OpeningGlideAsksTheClockOnlyOnceTheGlideHasEnded) {
    // The word 0x801F5650 fills both args[6] and args[9], so a single write to it must show up in
    // two stack slots, stack[2] and stack[5].
    const Arg glide_args[14] = {c(0.0f), c(4.0f), c(-19.4f), c(7.0f), f(0x801F5654), f(0x801F5658), f(0x801F5650), c(-1.5f),
                                f(0x801F565C), f(0x801F5650), c(16.5f), c(-1.0f), c(14.0f), f(0x801F5660)};
    // The clock is already well past 5.5 s, so staying at 1 without a clock call shows that the
    // interpolation's answer of 0 ends the handler early.
    world->set_clock_us(9'000'000);
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    HandlerOutcome out = run_wide(glide);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_address});
    expect_interpolation(0, glide_args);

    world->set_answer(s285::interpolate_camera_shot_address, 1);
    // Now the glide has ended but the clock is one microsecond short. The result is still 1, so
    // both conditions are needed to move on.
    world->set_clock_us(5'499'999);
    out = run_wide(glide);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::interpolate_camera_shot_address, s60::event_clock_reached_us_address}));
    EXPECT_EQ(out.calls[1].a1, 5'500'000u);

    mem.write_f32(0x801F5650, 3.5f);  // eye-end y and target-start y, read at every call
    world->set_clock_us(5'500'000);
    out = run_wide(glide);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::interpolate_camera_shot_address, s60::event_clock_reached_us_address,
                                                                s285::set_camera_eye_address, s285::set_camera_target_address}));
    expect_interpolation(0, glide_args);
    EXPECT_EQ(world->recorded(0).stack[2], bits(3.5f));  // eye end y
    EXPECT_EQ(world->recorded(0).stack[5], bits(3.5f));  // target start y
    expect_triple(out.calls[2], s285::set_camera_eye_address, park_eye);
    // Same x and z as the park shot's target, but y comes from 0x801F5664 where the park shot
    // reads 0x801F564C.
    const Arg target[3] = {c(5120.0f), f(0x801F5664), c(16.5f)};
    expect_triple(out.calls[3], s285::set_camera_target_address, target);
}

TEST_F(CameraShots, CounterResetGateZeroesTheShotCounterAndStartsTheTimerAtFourSeconds) {
    // A nonzero start value lets the test tell a counter left alone before 4 s from one that was
    // zeroed.
    mem.write_u32(shot_counter, 3);
    world->set_clock_us(3'999'999);
    HandlerOutcome out = run_handler(counter_reset, 24);
    EXPECT_EQ(out.v0, 35);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 4'000'000u);
    EXPECT_EQ(mem.u32(shot_counter), 3u);
    world->set_clock_us(4'000'000);
    // Only this run names the counter's four bytes as an allowed range, since the run before the
    // limit must not write them.
    out = run_handler(counter_reset, 24, {{shot_counter, 4}});
    EXPECT_EQ(out.v0, 36);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_address}));
    EXPECT_EQ(mem.u32(shot_counter), 0u);
}

TEST_F(CameraShots, FlightFliesTheShotOfItsCounterAndMovesOnWhenItEnds) {
    // One row per counter value, in the argument order of expect_interpolation. In rows 0 and 1
    // args[8] to args[10] repeat as args[11] to args[13], so that triple stands still during the
    // shot; in rows 2 and 3 the two triples differ.
    const Arg shots[4][14] = {
        {c(0.0f), c(6.0f), c(-0.6f), c(10.6f), f(0x801F5768), f(0x801F576C), f(0x801F5770), f(0x801F5774),
         f(0x801F575C), f(0x801F5760), f(0x801F5764), f(0x801F575C), f(0x801F5760), f(0x801F5764)},
        {c(0.0f), c(2.0f), c(24.1f), c(7.4f), f(0x801F5780), f(0x801F5784), f(0x801F5788), f(0x801F578C),
         c(18.5f), f(0x801F5778), f(0x801F577C), c(18.5f), f(0x801F5778), f(0x801F577C)},
        {c(0.0f), c(6.0f), c(4.7f), c(42.6f), f(0x801F5790), f(0x801F5794), f(0x801F5798), c(-18.5f),
         f(0x801F579C), c(26.5f), f(0x801F57A0), f(0x801F57A4), f(0x801F57A8), c(-40.0f)},
        {c(0.0f), c(4.0f), c(-4.4f), c(2.4f), f(0x801F57AC), f(0x801F57B0), f(0x801F57B4), c(64.0f),
         f(0x801F57B8), f(0x801F57BC), f(0x801F57C0), f(0x801F57C4), f(0x801F57C8), f(0x801F57CC)},
    };
    for (uint32_t shot = 0; shot < 4; ++shot) {
        for (int done : {0, 1}) {
            // Written again for each answer, because a finished shot below 3 advances the counter
            // and would leave the next pass on the wrong shot.
            mem.write_u32(shot_counter, shot);
            world->set_answer(s285::interpolate_camera_shot_address, done);
            const HandlerOutcome out = run_wide(flight, {{shot_counter, 4}});
            // The result is 36 for each shot, finished or not, so progress shows in the counter
            // and not in the returned state.
            EXPECT_EQ(out.v0, 36);
            std::vector<uint32_t> expected{s285::set_shot_global_float_address, s285::interpolate_camera_shot_address};
            // Ending shots 0 to 2 restarts the timer for the next shot. Ending shot 3 has no
            // successor, so the global float is set a second time instead, from 5.0 to 10.0.
            if (done) expected.push_back(shot < 3 ? s285::start_shot_timer_address : s285::set_shot_global_float_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << "shot " << shot << " done " << done;
            EXPECT_EQ(out.calls[0].f12, 5.0f);
            expect_interpolation(1, shots[shot]);
            if (done && shot == 3) {
                EXPECT_EQ(out.calls[2].f12, 10.0f);
            }
            // The condition groups as (done && shot < 3): a finished shot 2 leaves 3, while a
            // finished shot 3 leaves 3 as well, so the counter does not run past the last shot
            // here.
            EXPECT_EQ(mem.u32(shot_counter), done && shot < 3 ? shot + 1 : shot) << "shot " << shot;
        }
    }
}

TEST_F(CameraShots, FlightPastItsLastShotOnlySetsTheGlobalFloat) {
    // 4 is the first value past the table. 0xFFFFFFFF would be -1 if read as signed, so it catches
    // a bounds test that compares signed and takes it for a valid shot.
    for (uint32_t shot : {4u, 5u, 0xFFFFFFFFu}) {
        mem.write_u32(shot_counter, shot);
        // No allowed range is passed, as the counter must keep its value on this path.
        const HandlerOutcome out = run_wide(flight);
        EXPECT_EQ(out.v0, 36);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::set_shot_global_float_address});
        EXPECT_EQ(out.calls[0].f12, 5.0f);
        EXPECT_EQ(mem.u32(shot_counter), shot);
    }
}

// The order is the reverse of the park shot's: the clock is asked first, so the call that passes
// the gate at 200,000 us sets no eye or target and just starts the timer.
TEST_F(CameraShots, HoldGateSetsTheHeldShotUntilTheClockPassesThenOnlyStartsTheTimer) {
    constexpr uint32_t hold = 0x801EA8FC;
    world->set_clock_us(199'999);
    HandlerOutcome out = run_handler(hold, 24);
    EXPECT_EQ(out.v0, 0);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::set_camera_eye_address,
                                                                s285::set_camera_target_address}));
    EXPECT_EQ(out.calls[0].a1, 200'000u);
    const Arg eye[3] = {f(0x801F5904), f(0x801F5908), c(30.3f)}, target[3] = {c(1.0f), f(0x801F590C), c(-2.3f)};
    expect_triple(out.calls[1], s285::set_camera_eye_address, eye);
    expect_triple(out.calls[2], s285::set_camera_target_address, target);
    EXPECT_EQ(out.calls[1].a2, 0x41F26666u);
    EXPECT_EQ(out.calls[2].a2, 0xC0133333u);
    world->set_clock_us(200'000);
    out = run_handler(hold, 24);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_address}));
}

TEST_F(CameraShots, CameraMoveGlidesFromTheHeldShotOverTheModuleEndTime) {
    constexpr uint32_t move = 0x801EA97C;
    const Arg args[14] = {c(0.0f), f(0x801F5910), c(-9.7f), c(-41.6f), f(0x801F5914), c(12.0f), f(0x801F5918),
                          f(0x801F591C), c(1.0f), f(0x801F5920), f(0x801F5924), f(0x801F5928), c(43.0f), c(-28.0f)};
    for (int done : {0, 1}) {
        world->set_answer(s285::interpolate_camera_shot_address, done);
        const HandlerOutcome out = run_wide(move);
        // The interpolation's answer alone decides the result, 1 while it runs and 2 once it is
        // done; neither the clock nor the timer is called.
        EXPECT_EQ(out.v0, done ? 2 : 1);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_address});
        expect_interpolation(0, args);
        EXPECT_EQ(out.calls[0].a2, 0xC11B3333u);
        EXPECT_EQ(out.calls[0].a3, 0xC2266666u);
        // stack[9] is the last of the fourteen arguments, args[13], here -28.0.
        EXPECT_EQ(world->recorded(0).stack[9], 0xC1E00000u);
    }
}

TEST_F(CameraShots, TimerStepsOnlyStartTheShotTimer) {
    // Each pair is a handler and its fixed result. Those results, 9 and 5, are also what the moves
    // at 0x801EC00C and 0x801EF224 return while unfinished, so the timer is started before the
    // state in which each move runs.
    for (const auto& [address, result] : {std::pair{0x801EBFE4u, 9}, std::pair{0x801EF1FCu, 5}}) {
        const HandlerOutcome out = run_handler(address, 24);
        EXPECT_EQ(out.v0, result);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_shot_timer_address});
    }
}

// The camera machine's shots, its slot-2 gate on track 4 and its eye-only move,
// with the handlers' own constants by bit pattern.
TEST_F(CameraShots, CameraMachineShotsPassTheirConstantsAndModuleFloats) {
    HandlerOutcome out = run_handler(0x801EBD18, 24);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::set_camera_eye_address, s285::set_camera_target_address}));
    const Arg eye1[3] = {f(0x801F5948), f(0x801F594C), c(-3.0f)}, target1[3] = {f(0x801F5950), f(0x801F5954), c(-24.3f)};
    expect_triple(out.calls[0], s285::set_camera_eye_address, eye1);
    expect_triple(out.calls[1], s285::set_camera_target_address, target1);
    EXPECT_EQ(out.calls[0].a2, 0xC0400000u);
    EXPECT_EQ(out.calls[1].a2, 0xC1C26666u);

    // The third floats are checked by pattern: 0xC089999A is -4.3 for the eye and 0xC1BC0000 is
    // -23.5 for the target.
    out = run_handler(0x801EBEE4, 24);
    EXPECT_EQ(out.v0, 6);
    ASSERT_EQ(out.calls.size(), 2u);
    EXPECT_EQ(out.calls[0].a2, 0xC089999Au);
    EXPECT_EQ(out.calls[1].a2, 0xC1BC0000u);
    EXPECT_EQ(out.calls[1].f14, mem.f32(0x801F596C));

    // The track lookup uses stack of its own below the handler's 24-byte frame. This range starts
    // at sp - 24 - service_frames and ends where that frame begins, so those writes are permitted.
    const std::vector<GuestRange> frames = {{sp() - 24 - testbench::event_handler_call::service_frames,
                                             testbench::event_handler_call::service_frames}};
    // Slot 0 is far ahead while slot 2 is at 7, and the handler waits with 2. Below, slot 0 is at
    // -1 and slot 2 at 8, and it goes on with 3, so a gate that read the wrong slot would fail in
    // both runs.
    world->set_state(4, 0, 100);  // the first machine does not count
    world->set_state(4, 2, 7);
    out = run_handler(0x801EBDC4, 24, frames);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    EXPECT_EQ(out.calls[0].a0, 4u);
    world->set_state(4, 0, -1);
    world->set_state(4, 2, 8);
    out = run_handler(0x801EBDC4, 24, frames);
    EXPECT_EQ(out.v0, 3);
    ASSERT_EQ(out.calls.size(), 3u);
    EXPECT_EQ(out.calls[1].f12, 11.0f);
    EXPECT_EQ(out.calls[1].f14, mem.f32(0x801F5958));
    EXPECT_EQ(out.calls[1].a2, 0xC1D26666u);
    EXPECT_EQ(out.calls[2].f12, mem.f32(0x801F595C));
    EXPECT_EQ(out.calls[2].f14, 13.5f);
    EXPECT_EQ(out.calls[2].a2, 0xC1F33333u);

    // args[8] to args[10] are the same as args[11] to args[13], which keeps the target fixed while
    // the eye moves.
    const Arg move[14] = {c(0.0f), c(3.0f), c(16.4f), c(9.6f), f(0x801F5978), f(0x801F597C), f(0x801F5980), f(0x801F5984),
                          f(0x801F5970), f(0x801F5974), c(-23.5f), f(0x801F5970), f(0x801F5974), c(-23.5f)};
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    out = run_wide(0x801EC00C);
    EXPECT_EQ(out.v0, 9);
    expect_interpolation(0, move);
    EXPECT_EQ(out.calls[0].a2, 0x41833333u);
    EXPECT_EQ(out.calls[0].a3, 0x4119999Au);
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    EXPECT_EQ(run_wide(0x801EC00C).v0, 10);
}

// The second camera machine on track 7: its two fixed shots and its two
// moves, with the handlers' own constants by bit pattern.
TEST_F(CameraShots, SecondCameraMachineShotsAndMovesPassTheirConstantsAndModuleFloats) {
    HandlerOutcome out = run_handler(0x801EF0AC, 24);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(out.calls.size(), 2u);
    // Compared as bit patterns because float equality would accept -0.0 for 0.0. The eye is
    // (-5120, 0, 20), and the next check has the target at (-5120, 0, 0).
    EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[0].f12), bits(out.calls[0].f14), out.calls[0].a2}),
              (std::vector<uint32_t>{0xC5A00000u, 0u, 0x41A00000u}));
    EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[1].f12), bits(out.calls[1].f14), out.calls[1].a2}),
              (std::vector<uint32_t>{0xC5A00000u, 0u, 0u}));
    out = run_handler(0x801EF150, 24);
    EXPECT_EQ(out.v0, 3);
    const Arg eye[3] = {f(0x801F59B8), c(71.0f), c(-7.6f)}, target[3] = {f(0x801F59BC), f(0x801F59C0), c(-23.0f)};
    expect_triple(out.calls.at(0), s285::set_camera_eye_address, eye);
    expect_triple(out.calls.at(1), s285::set_camera_target_address, target);
    EXPECT_EQ(out.calls[0].a2, 0xC0F33333u);

    const Arg first[14] = {c(0.0f), c(10.0f), c(28.4f), c(71.0f), f(0x801F59C4), f(0x801F59C8), c(44.5f), c(-9.0f),
                           f(0x801F59CC), f(0x801F59D0), c(-23.0f), f(0x801F59D4), f(0x801F59D8), f(0x801F59DC)};
    // The second argument is a module float here, where the first move passes the constant 10.0.
    const Arg second[14] = {c(0.0f), f(0x801F59E0), c(1.6f), c(9.8f), f(0x801F59E4), f(0x801F59E8), f(0x801F59EC), c(-35.0f),
                            f(0x801F59F0), f(0x801F59F4), c(-17.0f), f(0x801F59F8), c(17.5f), f(0x801F59FC)};
    // The first move is run unfinished and stays at 5; the second is run finished and goes on to
    // 11. Index 0 serves for both because each run begins with an empty call log.
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    EXPECT_EQ(run_wide(0x801EF224).v0, 5);
    expect_interpolation(0, first);
    EXPECT_EQ(world->calls()[0].a2, 0x41E33333u);
    EXPECT_EQ(world->recorded(0).stack[2], 0x42320000u);
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    EXPECT_EQ(run_wide(0x801EF3A4).v0, 11);
    expect_interpolation(0, second);
    EXPECT_EQ(world->calls()[0].a2, 0x3FCCCCCDu);
    EXPECT_EQ(world->calls()[0].a3, 0x411CCCCDu);
    EXPECT_EQ(world->recorded(0).stack[8], 0x418C0000u);

    // This gate opens at 3,799,999 us, one microsecond before 3.8 s, so testing around the round
    // number would not find its edge.
    world->set_clock_us(3'799'998);
    out = run_handler(0x801EF358, 24);
    EXPECT_EQ(out.v0, 9);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(3'799'999);
    out = run_handler(0x801EF358, 24);
    EXPECT_EQ(out.v0, 10);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_address}));
}

}  // namespace
}  // namespace section66
