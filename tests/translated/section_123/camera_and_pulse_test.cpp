// Section 123's camera move, shot-timer start, shots, light set-up, bank
// loads, colour pulse with its reset and the object set-up, with the values
// of the event's own description.
#include <gtest/gtest.h>

#include "section123_fixture.h"
#include "velquora/game_globals.h"

namespace section123 {
namespace {

namespace g = velquora::globals;
using testbench::EventCast;

// Checks the camera, light, bank-load and object handlers of section 123, and the colour pulse
// that two of its routines step and reset. Handlers go through run_handler and are judged by v0,
// their calls and guest memory, while the pulse routines go through run_routine and are judged by
// calls and memory alone. The pulse keeps its state in three section words, which set_pulse writes
// before a step and the tests read back after it. The step changes the phase first and then moves
// object 8 by the new phase, but only from state 2 of track 3 on, so tests of the lights hold that
// track lower.
class CameraAndPulse : public Section123Test {
protected:
    // Offsets for at() of three adjacent words. The cases below show phase 0 as the pause, 1 as
    // the rise, 2 as the fall and 3 as a value the step leaves alone.
    static constexpr uint32_t phase = 0x8A48, step = 0x8A4C, counter = 0x8A50;
    void set_pulse(int32_t p, int32_t c, int32_t w) {
        mem.write_u32(at(phase), static_cast<uint32_t>(p));
        mem.write_u32(at(step), static_cast<uint32_t>(c));
        mem.write_u32(at(counter), static_cast<uint32_t>(w));
    }
    // The two light colours the step set, in order (empty when none).
    std::vector<std::vector<uint32_t>> colours(const std::vector<testbench::ServiceCall>& calls) const {
        // Track queries and object calls are dropped, so a result can be compared with the light
        // colours alone: light number, then red, green and blue.
        std::vector<std::vector<uint32_t>> out;
        for (const auto& c : calls)
            if (c.address == s60::set_event_light_color_address) out.push_back({c.a0, c.a1, c.a2, c.a3});
        return out;
    }
    // The byte at +0x22 of this object shows it when 1 and hides it when 0. The moving float is at
    // +0x8 of its record.
    uint32_t pulse_object() const { return EventCast::array_object(8); }
    uint32_t pulse_record() const { return EventCast::record(8); }
};

TEST_F(CameraAndPulse, CameraMoveHoldsXZAndTheScalarWhileYMovesOverFourSeconds) {
    const uint32_t k1 = EventCast::kind(1);
    // A non-zero start value lets the first round show that the handler clears this word.
    mem.write_f32(k1 + 0xC, 7.5f);
    for (int done : {0, 1}) {
        // The answer of the interpolation decides the outcome: 0 keeps the state at 1 with a
        // single call, 1 adds sound 508 and gives 2.
        world->set_answer(s285::interpolate_camera_shot_scalar_address, done);
        const HandlerOutcome out = run_handler(0x801E1CBC, 72, {{k1 + 0xC, 4}}, 0x44);
        EXPECT_EQ(out.v0, done ? 2 : 1);
        EXPECT_EQ(mem.u32(k1 + 0xC), 0u);
        ASSERT_EQ(out.calls.size(), done ? 2u : 1u);
        const auto& c = out.calls[0];
        EXPECT_EQ(c.address, s285::interpolate_camera_shot_scalar_address);
        // After two floats in f12 and f14 the convention puts the next ones in a2 and a3 as raw
        // bits and the rest on the stack, hence the mix of float and bits comparisons. f14 is the
        // length of four seconds.
        EXPECT_EQ(c.f12, 0.0f);
        EXPECT_EQ(c.f14, 4.0f);
        EXPECT_EQ(c.a2, bits(0.0f));
        EXPECT_EQ(c.a3, bits(-1.9f));
        // Taken together with a2 and a3, the words form pairs of points. The first runs from (0,
        // -1.9, 0x96DC) to (0, 0x96E8, 0x96DC) and the second from (0, 0x96EC, 0x96E0) to (0,
        // 0x96F0, 0x96E0), hex standing for the float at that offset. The final pair is the
        // scalar, with the same start and end.
        const float stack[12] = {float_at(0x96DC), 0.0f, float_at(0x96E8), float_at(0x96DC),
                                 0.0f, float_at(0x96EC), float_at(0x96E0), 0.0f,
                                 float_at(0x96F0), float_at(0x96E0), float_at(0x96E4), float_at(0x96E4)};
        for (int i = 0; i < 12; ++i) EXPECT_EQ(stack_word(0, i), bits(stack[i])) << "stack word " << i;
        if (done) {
            EXPECT_EQ(out.calls[1].address, s285::play_event_sound_address);
            EXPECT_EQ(out.calls[1].a0, 508u);
        }
    }
}

TEST_F(CameraAndPulse, CameraMoveWaitsWithoutMovingWhileC1HasNoObject) {
    cast.remove_object(1);
    const HandlerOutcome out = run_handler(0x801E1CBC, 72, {}, 0x44);
    EXPECT_EQ(out.v0, 1);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(CameraAndPulse, ShotTimerStartsWhenMachineTwoOfTrackFourReachesTen) {
    // The test is a signed "at least 10": 9 waits, 10 and 30 pass, and -1 waits, although as an
    // unsigned number it would be far above 10.
    for (const auto& [state, expected] : {std::pair{9, 16}, {10, 17}, {-1, 16}, {30, 17}}) {
        world->set_state(4, 2, state);
        // Machine 0 stands well above the threshold, so reading it in place of machine 2 would
        // make the 9 and -1 cases fail.
        world->set_state(4, 0, 50);
        const HandlerOutcome out = run_handler(0x801E2234, 24, {{sp() - 24 - 0x200, 0x200}});
        EXPECT_EQ(out.v0, expected) << state;
        EXPECT_EQ(calls_of(s285::start_shot_timer_b_address).size(), expected == 17 ? 1u : 0u) << state;
    }
}

TEST_F(CameraAndPulse, TrackZeroHandlerGivesThreeFromStateOne) {
    // The threshold is 1 and the comparison is signed, so 0 and -4 both stay at 2.
    for (const auto& [state, expected] : {std::pair{1, 3}, {0, 2}, {-4, 2}, {6, 3}}) {
        world->set_state(0, 0, state);
        EXPECT_EQ(run_handler(0x801E2870, 24, {{sp() - 24 - 0x200, 0x200}}).v0, expected) << state;
    }
}

// One expected camera shot. next is the v0 the handler gives once the shot is set.
struct ShotCase {
    uint32_t handler;
    float scalar, eye[3], target[3];
    int32_t next;
};

TEST_F(CameraAndPulse, ShotsSetTheScalarThenTheEyeThenTheTarget) {
    const ShotCase cases[] = {
        {0x801E20DC, float_at(0x9750), {18.5f, float_at(0x9754), 200.6f}, {float_at(0x9758), 25.0f, 208.5f}, 12},
        {0x801E21B8, float_at(0x975C), {float_at(0x9760), float_at(0x9764), 186.0f},
         {float_at(0x9768), float_at(0x976C), 207.0f}, 16},
        {0x801E24C0, float_at(0x979C), {-17.5f, float_at(0x97A0), 51.0f}, {0.0f, 14.5f, 45.4f}, 25},
        {0x801E25C8, float_at(0x97A4), {float_at(0x97A8), float_at(0x97AC), 78.3f},
         {float_at(0x97B0), float_at(0x97B4), 100.0f}, 28},
        {0x801E26D4, float_at(0x97B8), {0.0f, 13.0f, 80.3f}, {0.0f, float_at(0x97BC), 95.2f}, 31},
    };
    // This is exactly the limit of the gated shot at 0x801E21B8, so that handler passes on its
    // first call.
    world->set_clock_us(1'500'000);
    for (const ShotCase& s : cases) {
        const HandlerOutcome out = run_handler(s.handler, 32, {}, 0x1C);
        EXPECT_EQ(out.v0, s.next) << std::hex << s.handler;
        // Clock queries are filtered out so that one three-call check fits shots with and without
        // a clock gate.
        std::vector<testbench::ServiceCall> shot;
        for (const auto& c : out.calls)
            if (c.address != s60::event_clock_reached_us_address) shot.push_back(c);
        ASSERT_EQ(call_addresses(shot), (std::vector<uint32_t>{s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                                          s285::set_camera_target_address}))
            << std::hex << s.handler;
        EXPECT_EQ(shot[0].f12, s.scalar);
        // x and y travel in f12 and f14, while z goes in a2 as raw bits.
        EXPECT_EQ(shot[1].f12, s.eye[0]);
        EXPECT_EQ(shot[1].f14, s.eye[1]);
        EXPECT_EQ(shot[1].a2, bits(s.eye[2]));
        EXPECT_EQ(shot[2].f12, s.target[0]);
        EXPECT_EQ(shot[2].f14, s.target[1]);
        EXPECT_EQ(shot[2].a2, bits(s.target[2]));
    }
}

TEST_F(CameraAndPulse, GatedShotWaitsUntilExactlyOnePointFiveSeconds) {
    // One microsecond early the clock query is the only call and the state stays 15. At the limit
    // it is followed by the three camera calls, which makes four.
    world->set_clock_us(1'499'999);
    HandlerOutcome out = run_handler(0x801E21B8, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 15);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 1'500'000u);
    world->set_clock_us(1'500'000);
    out = run_handler(0x801E21B8, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 16);
    EXPECT_EQ(out.calls.size(), 4u);
}

TEST_F(CameraAndPulse, LightSetHasTwoBlackDirectionalLightsColourFirst) {
    const HandlerOutcome out = run_handler(0x801E27E4, 24);
    EXPECT_EQ(out.v0, 2);
    const auto color = s60::set_event_light_color_address;
    const auto direction = s60::set_event_light_direction_address;
    // Registers are compared as unsigned words, so a direction of -64 is expected as 0xFFFFFFC0.
    const auto b = [](int32_t v) { return static_cast<uint32_t>(v); };
    // A row is the service address followed by its arguments. Rows differ in length because the
    // comparison below stops at the row's end, which leaves registers a service is given no value
    // for unchecked.
    const std::vector<std::vector<uint32_t>> expected = {
        {s60::set_event_light_count_address, 2},
        {color, 0, 0, 0, 0}, {direction, 0, 0, 0, b(-64)},
        {color, 1, 0, 0, 0}, {direction, 1, 0, 64, 32},
        {s60::set_event_ambient_color_address, 0, 0, 0},
    };
    ASSERT_EQ(out.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& c = out.calls[i];
        const uint32_t got[] = {c.address, c.a0, c.a1, c.a2, c.a3};
        for (size_t k = 0; k < expected[i].size(); ++k) EXPECT_EQ(got[k], expected[i][k]) << i << " " << k;
    }
}

TEST_F(CameraAndPulse, BankLoadsLoadTheirBanksInOrderEachCountedInTheSecond) {
    // This handler loads one bank and counts nothing, whereas the next one follows each of its
    // three loads with a count.
    HandlerOutcome out = run_handler(0x801E3404, 24);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::load_bank_resources_address});
    EXPECT_EQ(out.calls[0].a0, 1126u);
    EXPECT_EQ(out.calls[0].a1, 0x8038DD68u);
    out = run_handler(0x801E35B0, 24);
    EXPECT_EQ(out.v0, 1);
    const auto load = s60::load_bank_resources_address, count = s285::count_bank_record_address;
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{load, count, load, count, load, count}));
    const uint32_t banks[][2] = {{1128, 0x8038DD90}, {1129, 0x8038DDA8}, {1125, 0x8038DDC0}};
    // Loads sit at the even positions 0, 2 and 4, and the counts between them are checked by
    // address alone.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out.calls[2 * i].a0, banks[i][0]);
        EXPECT_EQ(out.calls[2 * i].a1, banks[i][1]);
    }
}

// p and c are the phase and step before the call, next_p and next_c those after it. An empty
// lights list means that no colour may be set.
struct PulseCase {
    int32_t p, c;
    std::vector<std::vector<uint32_t>> lights;  // light, r, g, b
    int32_t next_p, next_c;
};

TEST_F(CameraAndPulse, ColourPulseStepsByPhaseAndStep) {
    // The lights rise to (255, 103, 128) and (113, 0, 246) in 25ths, cut to whole numbers. Step 1
    // of the rise gives 255 / 25 = 10.2, so 10, and step 24 gives 244.8, so 244. The fall uses 25
    // - c, so its step 24 equals step 1 of the rise. The pause ends at step 14 and the other two
    // phases at step 24, each setting the step back to 0.
    const PulseCase cases[] = {
        {1, 1, {{0, 10, 4, 5}, {1, 4, 0, 9}}, 1, 2},
        {1, 24, {{0, 244, 98, 122}, {1, 108, 0, 236}}, 2, 0},
        {2, 0, {{0, 255, 103, 128}, {1, 113, 0, 246}}, 2, 1},
        {2, 24, {{0, 10, 4, 5}, {1, 4, 0, 9}}, 0, 0},
        {1, 0, {{0, 0, 0, 0}, {1, 0, 0, 0}}, 1, 1},
        {0, 14, {}, 1, 0},
        {0, 3, {}, 0, 4},
        {3, 7, {}, 3, 7},
    };
    world->set_state(3, 0, 0);
    for (const PulseCase& pc : cases) {
        set_pulse(pc.p, pc.c, 5);
        const auto calls = run_routine(colour_pulse);
        EXPECT_EQ(colours(calls), pc.lights) << pc.p << "/" << pc.c;
        EXPECT_EQ(static_cast<int32_t>(mem.u32(at(phase))), pc.next_p) << pc.p << "/" << pc.c;
        EXPECT_EQ(static_cast<int32_t>(mem.u32(at(step))), pc.next_c) << pc.p << "/" << pc.c;
        EXPECT_EQ(mem.u32(at(counter)), 5u);  // no object step below state 2 of track 3
    }
}

TEST_F(CameraAndPulse, ObjectStepUsesThePhaseAfterThisStepsChange) {
    world->set_state(3, 0, 2);
    mem.write_u8(pulse_object() + 0x22, 0);
    // The phase goes from 0 to 1 within this call. No colour is set, as the lights still follow
    // the old phase, but the object is shown because its part already sees phase 1.
    set_pulse(0, 14, 9);  // the step that ends the pause
    auto calls = run_routine(colour_pulse);
    EXPECT_TRUE(colours(calls).empty());
    EXPECT_EQ(call_addresses(calls), (std::vector<uint32_t>{s60::get_event_track_address, collect_task_objects_address}));
    EXPECT_EQ(calls[1].a0, mem.u32(g::track3_task_word));
    EXPECT_EQ(mem.u8(pulse_object() + 0x22), 1u);
    // The float uses the counter before it is raised: 9 / 50 * -30 + 30 = 24.6, and then 9 becomes
    // 10. The comparison is exact, so the order of the float operations matters.
    EXPECT_EQ(mem.f32(pulse_record() + 0x8), 9.0f / 50.0f * -30.0f + 30.0f);
    EXPECT_EQ(mem.u32(at(counter)), 10u);

    set_pulse(2, 24, 25);  // the step that ends the fall: phase 0 resets W and hides the object
    // The 77 is a marker. It must survive, because in phase 0 the object is hidden and the counter
    // cleared without the float being written.
    mem.write_f32(pulse_record() + 0x8, 77.0f);
    run_routine(colour_pulse);
    EXPECT_EQ(mem.u32(at(counter)), 0u);
    EXPECT_EQ(mem.u8(pulse_object() + 0x22), 0u);
    EXPECT_EQ(mem.f32(pulse_record() + 0x8), 77.0f);
}

TEST_F(CameraAndPulse, ObjectFloatIsFifteenAtW25AndGoesBelowZeroPastFifty) {
    world->set_state(3, 0, 5);
    // Nothing clamps the value: 25 gives half of 30, 0 gives the full 30, and 60 gives 1.2 * -30 +
    // 30 = -6. Step 3 of the rise keeps the phase at 1 throughout.
    for (const auto& [w, expected] : {std::pair{25, 15.0f}, {0, 30.0f}, {60, -6.0f}}) {
        set_pulse(1, 3, w);
        run_routine(colour_pulse);
        EXPECT_FLOAT_EQ(mem.f32(pulse_record() + 0x8), expected) << w;
        EXPECT_EQ(mem.u32(at(counter)), static_cast<uint32_t>(w + 1));
    }
}

TEST_F(CameraAndPulse, ResetBlacksOutBothLightsAndRestartsThePause) {
    // All three words start non-zero, so each zero below has to come from the reset.
    set_pulse(2, 11, 40);
    const auto calls = run_routine(pulse_reset);
    EXPECT_EQ(colours(calls), (std::vector<std::vector<uint32_t>>{{0, 0, 0, 0}, {1, 0, 0, 0}}));
    EXPECT_EQ(mem.u32(at(phase)), 0u);
    EXPECT_EQ(mem.u32(at(step)), 0u);
    EXPECT_EQ(mem.u32(at(counter)), 0u);
}

TEST_F(CameraAndPulse, TrackOneAtTwoResetsThePulse) {
    // The reset is a routine of the section itself and has to be recorded for calls_of to find the
    // handler's call to it.
    world->record(section, pulse_reset);
    world->set_state(1, 0, 1);
    HandlerOutcome out = run_handler(0x801E32F0, 24, {{sp() - 24 - 0x200, 0x200}});
    EXPECT_EQ(out.v0, 0);
    EXPECT_TRUE(calls_of(pulse_reset).empty());
    world->set_state(1, 0, 2);
    out = run_handler(0x801E32F0, 24, {{sp() - 24 - 0x200, 0x200}});
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(calls_of(pulse_reset).size(), 1u);
}

TEST_F(CameraAndPulse, ObjectSetUpGolden) {
    // The record is reached in steps: the objects word gives the array, its first entry the
    // object, and the object's word at +0x2C the kind record. All four have to be set before the
    // handler runs.
    constexpr uint32_t task = 0x80512000, array = 0x80514000, object = 0x80515000, kind = 0x80516000;
    mem.write_u32(g::track2_task_word, task);
    mem.write_u32(g::track2_objects_word, array);
    mem.write_u32(array, object);
    mem.write_u32(object + 0x2C, kind);
    // Every word holds its own offset under a marker, so a stray write anywhere in the 0x50 bytes
    // shows up in the final comparison.
    for (uint32_t i = 0; i < 0x50; i += 4) mem.write_u32(kind + i, 0xAB000000u | i);
    const HandlerOutcome out = run_handler(0x801E3438, 24, {{kind, 0x50}});
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{create_object_address, collect_task_objects_address,
                                                           set_indexed_object_bank_entry_address}));
    EXPECT_EQ(out.calls[0].a0, task);
    EXPECT_EQ(out.calls[0].a1, 0x8038D830u);
    EXPECT_EQ(out.calls[1].a0, task);
    // 1126 is the bank that the handler at 0x801E3404 loads.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
              (std::vector<uint32_t>{task, 0, 1126, 0}));
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 0x50; i += 4) expected.push_back(0xAB000000u | i);
    expected[0x4 / 4] = 0;
    expected[0x8 / 4] = 0;
    expected[0xC / 4] = 0;
    // Guest memory is big-endian, so the half-word at +0x12 is the low half of the word at +0x10.
    // Clearing it turns 0xAB000010 into 0xAB000000.
    expected[0x10 / 4] = (0xAB000000u | 0x10) & 0xFFFF0000u;  // u16 +0x12 := 0
    expected[0x18 / 4] = expected[0x1C / 4] = expected[0x20 / 4] = bits(1.0f);
    expected[0x30 / 4] = 0x8017AE98u;
    for (uint32_t i = 0; i < 0x50; i += 4) EXPECT_EQ(mem.u32(kind + i), expected[i / 4]) << std::hex << i;
}

}  // namespace
}  // namespace section123
