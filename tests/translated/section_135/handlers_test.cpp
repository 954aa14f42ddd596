// Section 135's handlers: the family rows through their checks, and the
// hand-written ones with their own values: the fourteen-row
// appearance schedule with its sounds and slot steps, the ambient pulse and
// its endpoints, the bank and buffer loads, the slot update and the pan.
#include <gtest/gtest.h>

#include "section135_fixture.h"
#include "velquora/event_overlay/section_135_rows.h"

namespace section135 {
namespace {

namespace rows = velquora::event_overlay::section_135;
namespace eo = velquora::event_overlay;
using testbench::EventCast;

class FamilyHarness : public Section135Test {};

TEST_F(FamilyHarness, ConstantLightObjectAndFadeWaitRows) {
    // The counts are pinned before the loops run, because a range-for over an emptied or shortened
    // table would pass without checking anything. A row added to one of these tables fails here
    // until the number is raised with it.
    ASSERT_EQ(std::size(rows::constant), 4u);
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
    ASSERT_EQ(std::size(rows::light_set_prelude), 1u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
    ASSERT_EQ(std::size(rows::scene_flag_gate), 2u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

class ActionHarness : public Section135Actions {};

TEST_F(ActionHarness, PanInterpolatesItsSixteenValuesAndSoundsAtItsEnd) {
    ASSERT_EQ(std::size(rows::scalar_shot_move_sound), 1u);
    for (const eo::ScalarShotMoveSoundRow& row : rows::scalar_shot_move_sound) check_scalar_shot_move_sound(row);
}

class Handlers : public Section135Test {
protected:
    // Fourteen copies of one address, to compare with the addresses of a call log. It proves how
    // many steps ran but not which slots they took, so the tests that care about order also check
    // a0 of each call.
    std::vector<uint32_t> steps() const { return std::vector<uint32_t>(14, step_effect); }
};

struct Appearance {
    uint32_t n, slot;
    float x, y, z;
    uint32_t sound;
};
// The columns are the frame count that triggers the row, the slot, the position and the sound.
// Slot numbers rise with the frame, and only the first row has sound 1283; the other thirteen
// share 1284. Slots 6 to 13 all stand at x = -130, and they are the same slots that the
// orientation reset turns and scales to one half.
const Appearance schedule[14] = {
    {30, 0, 230.0f, 20.0f, 5.0f, 1283},      {60, 1, 170.0f, 20.0f, 10.0f, 1284},
    {70, 2, 210.0f, 20.0f, -14.0f, 1284},    {90, 3, 250.0f, 20.0f, -9.0f, 1284},
    {95, 4, 260.0f, 20.0f, -9.0f, 1284},     {110, 5, 187.0f, 20.0f, -3.0f, 1284},
    {121, 6, -130.0f, -59.0f, 33.0f, 1284},  {130, 7, -130.0f, -55.0f, -16.0f, 1284},
    {135, 8, -130.0f, -14.0f, -22.0f, 1284}, {170, 9, -130.0f, -35.0f, 4.0f, 1284},
    {190, 10, -130.0f, -101.0f, 32.0f, 1284}, {195, 11, -130.0f, -36.0f, 25.0f, 1284},
    {210, 12, -130.0f, -72.0f, 47.0f, 1284}, {230, 13, -130.0f, -70.0f, 11.0f, 1284},
};

TEST_F(Handlers, ScheduleShowsEachEffectOnItsFrameWithItsSoundThenStepsEverySlot) {
    for (const Appearance& a : schedule) {
        world->set_answer(s60::event_frames_since_address, static_cast<int32_t>(a.n));
        const HandlerOutcome out = run_handler(0x801E3450, 32, {}, 0x1C);
        EXPECT_EQ(out.v0, 3) << a.n;
        // The order matters: the counter is read, the effect is shown, its sound plays and only
        // then do the slots step, so an effect shown on this frame already gets its first step.
        // That makes 3 + 14 = 17 calls, which is why the step of slot i is looked up at index 3 +
        // i below.
        std::vector<uint32_t> expected = {s60::event_frames_since_address, show_effect, s285::play_event_sound_address};
        const std::vector<uint32_t> s = steps();
        expected.insert(expected.end(), s.begin(), s.end());
        ASSERT_EQ(call_addresses(out.calls), expected) << a.n;
        // The pair 3 and 1 is the one the counter was started with by the handler at 0x801E3420,
        // and the one it is stopped with at frame 235. All three must agree, or the schedule would
        // read another counter.
        EXPECT_EQ(out.calls[0].a0, 3u);
        EXPECT_EQ(out.calls[0].a1, 1u);
        const testbench::ServiceCall& show = out.calls[1];
        // The first argument is an integer, so under the MIPS o32 convention x and y travel as raw
        // bits in a2 and a3, and z is the fifth argument, the first word on the stack. Comparing
        // bits rather than floats makes the check exact.
        EXPECT_EQ((std::vector<uint32_t>{show.a0, show.a1, show.a2, show.a3, stack_word(1, 0)}),
                  (std::vector<uint32_t>{a.slot, 1, bits(a.x), bits(a.y), bits(a.z)}))
            << a.n;
        EXPECT_EQ(out.calls[2].a0, a.sound) << a.n;
        for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(out.calls[3 + i].a0, i);
    }
}

TEST_F(Handlers, OtherFramesShowNothingButStillStepTheSlots) {
    // The values lie next to the edges: 29 and 31 around the first effect, 136 just after slot 8,
    // 169 just before slot 9, and 234 and 236 on both sides of the end. At 236 the handler still
    // steps and stays in state 3, so the end is tied to the value 235 itself.
    for (uint32_t n : {0u, 29u, 31u, 136u, 150u, 169u, 234u, 236u}) {
        world->set_answer(s60::event_frames_since_address, static_cast<int32_t>(n));
        const HandlerOutcome out = run_handler(0x801E3450, 32, {}, 0x1C);
        EXPECT_EQ(out.v0, 3) << n;
        std::vector<uint32_t> expected = {s60::event_frames_since_address};
        const std::vector<uint32_t> s = steps();
        expected.insert(expected.end(), s.begin(), s.end());
        EXPECT_EQ(call_addresses(out.calls), expected) << n;
    }
}

TEST_F(Handlers, AFrameValueTheScheduleDoesNotSeeLeavesItsEffectUnshown) {
    // n jumps from 29 to 31 and from 134 to 136: effects 0 and 8 are never shown.
    std::vector<uint32_t> shown;
    for (uint32_t n = 0; n < 235; ++n) {
        // Leaving out these two values imitates a counter that advances by two between calls.
        // Effects are matched on the exact frame and are not caught up later, so slots 0 and 8 are
        // absent from the result while each other slot appears once. The loop stops at 234, short
        // of the ending frame.
        if (n == 30 || n == 135) continue;
        world->set_answer(s60::event_frames_since_address, static_cast<int32_t>(n));
        world->clear_log();
        call(0x801E3450);
        for (const testbench::ServiceCall& c : world->calls())
            if (c.address == show_effect) shown.push_back(c.a0);
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13}));
}

TEST_F(Handlers, ScheduleEndsAtFrameTwoThirtyFiveWithoutStepping) {
    world->set_answer(s60::event_frames_since_address, 235);
    const HandlerOutcome out = run_handler(0x801E3450, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 4);
    // ASSERT rather than EXPECT, because the lines below index the second call and would read past
    // the log if it were missing. No step call may appear here: state 4 belongs to the handler at
    // 0x801E37B8, which does the stepping from then on.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_frames_since_address, s60::stop_event_frame_counter_address}));
    EXPECT_EQ(out.calls[1].a0, 3u);
    EXPECT_EQ(out.calls[1].a1, 1u);
}

TEST_F(Handlers, PulseEndpointsAndItsTurns) {
    struct Case {
        int32_t c, d;
        uint32_t alpha, red, green;
        int32_t next_c, next_d;
    };
    // With g = c / 30 and results cut to whole numbers, the rising rows fit alpha 255g, red 40 +
    // 215g and green 40 - 40g: at c = 15 that gives 127.5, 147.5 and 20, stored as 127, 147 and
    // 20. The falling rows fit alpha 255 - 255g, red 140 - 100g and green 40g. At c = 29 the next
    // step would be 30, so it returns to 0 and the direction flips.
    const Case cases[] = {
        {0, 1, 0, 40, 40, 1, 1},      // rising from the grey
        {0, 0, 255, 140, 0, 1, 0},    // falling from the red
        {15, 1, 127, 147, 20, 16, 1}, // g = 0.5
        {29, 1, 246, 247, 1, 0, 0},   // the last rising step turns
        {29, 0, 8, 43, 38, 0, 1},     // the last falling step turns
    };
    // Offset 0x4B is the last byte of the four-byte colour at +0x48 in the record of element 6, so
    // the pulse changes its alpha and leaves the other three bytes alone.
    const uint32_t alpha = EventCast::record(6) + 0x4B;
    for (const Case& k : cases) {
        mem.write_u32(pulse_step, static_cast<uint32_t>(k.c));
        mem.write_u32(pulse_direction, static_cast<uint32_t>(k.d));
        // Eight bytes from pulse_step cover pulse_direction as well, since the two words are
        // adjacent.
        const HandlerOutcome out = run_handler(0x801E29A8, 24, {{alpha, 1}, {pulse_step, 8}});
        EXPECT_EQ(out.v0, 3);
        EXPECT_EQ(mem.u8(alpha), k.alpha) << k.c << " " << k.d;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::set_event_ambient_color_address});
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{k.red, k.green, k.green}))
            << k.c << " " << k.d;
        EXPECT_EQ(static_cast<int32_t>(mem.u32(pulse_step)), k.next_c);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(pulse_direction)), k.next_d);
    }
}

TEST_F(Handlers, BanksAndTheEffectBufferAreLoadedAndCounted) {
    for (int loaded : {1, 0}) {
        world->set_answer(s60::load_bank_resource_into_buffer_address, loaded);
        // Cleared on each pass so that the size found afterwards was written by this call. With
        // the answer 0 the handler skips the effect-slot call, yet it still writes the size and
        // still returns 1, so a failed load does not hold the machine back.
        mem.write_u32(0x8038DF74, 0);
        const HandlerOutcome out = run_handler(0x801E1EB0, 24, {{0x8038DF74, 4}});
        EXPECT_EQ(out.v0, 1);
        std::vector<uint32_t> expected = {s60::load_bank_resources_address, 0x8038BA70, s60::load_bank_resources_address,
                                          0x8038BA70, s60::load_bank_resources_address, 0x8038BA70,
                                          s60::load_bank_resource_into_buffer_address};
        if (loaded) expected.push_back(s285::next_effect_slot_ok_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        const uint32_t banks[3][2] = {{1123, 0x8038DD90}, {1124, 0x8038DDA8}, {1134, 0x8038DDC0}};
        for (int i = 0; i < 3; ++i) {
            // Each bank load is followed by a call to 0x8038BA70, so the loads sit at indices 0, 2
            // and 4, and the buffer load comes last at 6.
            EXPECT_EQ(out.calls[2 * i].a0, banks[i][0]);
            EXPECT_EQ(out.calls[2 * i].a1, banks[i][1]);
        }
        EXPECT_EQ(out.calls[6].a0, 1135u);
        EXPECT_EQ(out.calls[6].a1, 0x8038DF70u);
        EXPECT_EQ(mem.u32(0x8038DF74), 10240u) << "the buffer's size";
    }
}

TEST_F(Handlers, UpdateStepsTheFourteenSlotsInOrder) {
    const HandlerOutcome out = run_handler(0x801E37B8, 24);
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls), steps());
    for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(out.calls[i].a0, i);
}

TEST_F(Handlers, PanPassesItsValuesAndPlaysSoundFifteenEightyNineAtTheEnd) {
    const uint32_t move = s285::interpolate_camera_shot_scalar_address;
    for (int done : {0, 1}) {
        world->set_answer(move, done);
        const HandlerOutcome out = run_handler(0x801E1CF4, 72, {}, 0x44);
        EXPECT_EQ(out.v0, done ? 3 : 2);
        EXPECT_EQ(out.calls[0].f12, 0.0f);
        EXPECT_EQ(out.calls[0].f14, 3.0f);
        EXPECT_EQ(out.calls[0].a2, bits(float_at(0x801E3B38)));
        EXPECT_EQ(out.calls[0].a3, bits(70.5f));
        // The sixteen values are split by the calling convention: two in f12 and f14, two as bits
        // in a2 and a3, and these twelve on the stack. They are the last coordinate of the
        // starting eye, the whole ending eye, the two targets and the two scalars. The eye is the
        // same at both ends, so the camera turns without moving.
        const float stack[12] = {float_at(0x801E3B3C), float_at(0x801E3B38), 70.5f,
                                 float_at(0x801E3B3C), float_at(0x801E3B40), float_at(0x801E3B44),
                                 float_at(0x801E3B48), 145.0f,               float_at(0x801E3B4C),
                                 float_at(0x801E3B50), 33.0f,                33.0f};
        for (int i = 0; i < 12; ++i) EXPECT_EQ(stack_word(0, i), bits(stack[i])) << i;
        EXPECT_EQ(world->sounds(), done ? std::vector<uint32_t>{1589} : std::vector<uint32_t>{});
    }
}

TEST_F(Handlers, FadeWaitUnblocksInputOnceTheFadeHasEnded) {
    // Both bytes of the halfword are set, so the final check for zero fails if only one of them is
    // cleared. While the byte at 0x801BBD54 is nonzero the handler must leave the halfword as it
    // is and remain in state 1.
    mem.write_u16(0x80089354, 0x0101);
    mem.write_u8(0x801BBD54, 1);
    EXPECT_EQ(run_handler(0x801E388C, 0).v0, 1);
    EXPECT_EQ(mem.u16(0x80089354), 0x0101u);
    mem.write_u8(0x801BBD54, 0);
    EXPECT_EQ(run_handler(0x801E388C, 0, {{0x80089354, 2}}).v0, 2);
    EXPECT_EQ(mem.u16(0x80089354), 0u);
}

}  // namespace
}  // namespace section135
