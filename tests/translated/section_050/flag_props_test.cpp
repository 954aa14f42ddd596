// The five flag-driven props as one table of their set-ups (the pausable
// call, the model by bank or by the task's type bank, the standard prop look
// or the red marker's own) and their frames on the walk: the drifting prop on
// flag 429, the launched prop on its record's flag (spin by the flag number's
// bit 0, 33 turns, then gone), the sliding prop's z loop, the turning prop's
// six turning frames on flag 428 truncated toward zero.
#include <gtest/gtest.h>

#include "scene50_fixture.h"
#include "velquora/kernel/task_records.h"

namespace {

using namespace scene50_test;

// Shared rig for the props: prop() places a task and fills its placement record, and the tests
// then drive it frame by frame through flags.
class Scene50Props : public Scene50Test {
protected:
    // The four bytes 0x21 to 0x24 come back as the word 0x21222324 in a standard prop's scenery at
    // +0x4C. The double 100.75 is the angle that the turning prop adds each frame.
    void SetUp() override {
        Scene50Test::SetUp();
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(game_state + 0xF32 + i, static_cast<uint8_t>(0x21 + i));
        data.f64(0x80257148, 100.75);
    }
    // Positions are given in tenths, so the defaults put the prop at 12.0, -440.0, 25.0. The
    // record fields are written before the first frame because that frame runs the set-up.
    uint32_t prop(uint32_t setup, uint8_t entry = 7, uint16_t flag_number = 0, uint16_t speed = 0,
                  int16_t z_tenths = 250) {
        const uint32_t t = placed(setup, 120, -4400, z_tenths);
        const uint32_t r = mem.u32(t + 0x38);
        mem.write_u8(r + 0x10, entry);
        mem.write_u16(r + 0x14, flag_number);
        mem.write_u16(r + 0x16, speed);
        return t;
    }
    // Returned unsigned; tests that expect a negative angle cast it to int16_t.
    uint16_t angle(uint32_t t) const { return mem.u16(scenery(t, 0) + 0x10); }
    // Looks only at the head of the free list, so it is true only while the task is the one most
    // recently freed and not yet reused.
    bool destroyed(uint32_t t) const { return mem.u32(velquora::kernel::task_globals::task_free_list) == t; }
};

// Each row runs one set-up for a single frame, then checks the next handler, the counter and the
// one object built.
TEST_F(Scene50Props, TheSetUpsBuildTheirProps) {
    struct Row {
        const char* name;
        uint32_t setup, next;
        bool pausable, standard;
        uint16_t bank;  // the model's bank (its resource id in the rig): 0x502 is the task's type bank
        // prop() writes entry 7 into each record, so the 5 and 2 in the table show that the
        // drifting prop and the red marker do not take their entry from the record.
        uint32_t entry;
        uint16_t counter;
    };
    for (const Row& r : std::vector<Row>{
             {"drifting", s50::scene50_drifting_prop_setup_address, s50::scene50_drifting_prop_update_address, true, true, 0x508, 5, 0},
             {"launched", s50::scene50_launched_prop_setup_address, s50::scene50_launched_prop_wait_address, false, true, 0x502, 7, 0},
             {"sliding", s50::scene50_sliding_prop_setup_address, s50::scene50_sliding_prop_update_address, true, true, 0x502, 7, 0},
             {"turning", s50::scene50_turning_prop_setup_address, s50::scene50_turning_prop_update_address, true, true, 0x502, 7, 5},
             {"red marker", s50::scene50_red_marker_setup_address, s50::scene50_red_marker_idle_address, true, false, 0x507, 2, 0}}) {
        SCOPED_TRACE(r.name);
        const uint32_t t = prop(r.setup);
        frame();
        ASSERT_EQ(object_count(t), 1u);
        EXPECT_EQ(handler(t), r.next);
        // Bit 0 of the halfword at +0x28 is what tells a pausable task from the others; the
        // remaining bits are ignored here.
        EXPECT_EQ(mem.u16(t + 0x28) & 1, r.pausable ? 1 : 0);
        EXPECT_EQ(mem.u16(t + 0x90), r.counter);
        const uint32_t k = scenery(t, 0);
        EXPECT_EQ(mem.u32(k + 0x28), entry_word(r.entry));
        EXPECT_EQ(mem.u16(k + 0x2C) & 0x0FFF, r.bank) << "a resource id of the bank";
        for (uint32_t s : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + s), 1.0f);
        if (r.standard) {
            EXPECT_EQ(mem.f32(k + 0x04), 12.0f);
            EXPECT_EQ(mem.f32(k + 0x08), -440.0f);
            EXPECT_EQ(mem.f32(k + 0x0C), 25.0f);
            EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000C00u);
            EXPECT_EQ(mem.u32(k + 0x30), scene_display);
            EXPECT_EQ(mem.u32(k + 0x24), 0x400u);
            EXPECT_EQ(mem.u32(k + 0x4C), 0x21222324u);
        } else {
            EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000500u);
            EXPECT_EQ(mem.u32(k + 0x30), 0x80250F40u | display_bit);
            EXPECT_EQ(mem.u32(k + 0x24) & 0x300, 0x300u);
            EXPECT_EQ(mem.u32(k + 0x48), 0xFF000000u);
            // The shift drops the lowest byte, so only the upper three bytes are required to be
            // zero.
            EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0u);
        }
        retire(t);
    }
}

// The mover is a fake that answers 1 three times and then 0. An answer of 1 turns the prop by 5,
// and the mover is not called at all while the flag is clear.
TEST_F(Scene50Props, TheDriftingPropMovesOnlyWhileFlag429IsSet) {
    const uint32_t t = prop(s50::scene50_drifting_prop_setup_address);
    frame();
    more->move.script_returns({1, 1, 1, 0}, 0);
    frames(2);
    EXPECT_TRUE(more->move.calls().empty());
    set_flag(429);
    frames(2);
    ASSERT_EQ(more->move.calls().size(), 2u);
    const auto& m = more->move.calls()[0];
    expect_drift_goal(m, t);
    EXPECT_EQ(angle(t), 10);
    set_flag(429, false);  // stops where it is
    frames(3);
    EXPECT_EQ(more->move.calls().size(), 2u);
    set_flag(429);  // goes on toward the same point; arrival stops the turning
    frames(3);
    EXPECT_EQ(more->move.calls().size(), 5u);
    EXPECT_EQ(more->move.calls()[4].a3, bits_of(-741.0f));
    // Three answers of 1 give 3 * 5 = 15. The fourth and fifth calls answer 0 and add nothing,
    // although the mover is still called on those frames.
    EXPECT_EQ(angle(t), 15);
}

// Bit 0 of the flag number picks the direction: 601 is odd and adds 128 a frame, 600 is even and
// subtracts it. Over 33 turns that is 4224 or -4224, the latter stored as 61312 in 16 bits.
TEST_F(Scene50Props, TheLaunchedPropSpinsByItsFlagNumberAndIsDestroyed) {
    struct Case {
        uint16_t flag_number;
        uint16_t after;  // 33 turns of 128 from 0, 16-bit
    };
    for (const Case& c : std::vector<Case>{{601, 4224}, {600, static_cast<uint16_t>(-4224)}}) {
        SCOPED_TRACE(c.flag_number);
        const uint32_t t = prop(s50::scene50_launched_prop_setup_address, 7, c.flag_number, 12);
        frame();
        frames(2);
        EXPECT_EQ(handler(t), s50::scene50_launched_prop_wait_address);
        set_flag(c.flag_number);
        frame();
        ASSERT_EQ(handler(t), s50::scene50_launched_prop_spin_address);
        EXPECT_EQ(mem.u32(t + 0x2C), 0x60u);
        EXPECT_EQ(mem.f32(t + 0x44), 12.0f);
        // The frame that sees the flag only loads the counter and the speed. A count of 32 then
        // gives 33 spinning frames, since the frame that finds it at 0 still turns.
        EXPECT_EQ(mem.u16(t + 0x90), 32);
        const uint32_t k = scenery(t, 0);
        mem.write_u16(k + 0x10, 0);
        frames(32);
        EXPECT_FALSE(destroyed(t));
        // One turn short of the end: 4224 - 128 = 4096 for flag 601, and -4224 + 128 = -4096 for
        // flag 600.
        EXPECT_EQ(mem.u16(k + 0x10), static_cast<uint16_t>(c.after - (c.flag_number & 1 ? 128 : -128)));
        frame();  // the 33rd frame: the last turn, then the task destroyed
        EXPECT_EQ(mem.u16(k + 0x10), c.after);
        EXPECT_TRUE(destroyed(t));
        set_flag(c.flag_number, false);
    }
}

// The prop gains 1.5 a frame and returns to 0 once past 40. From 0, frame 26 reaches 39.0 and
// frame 27 would reach 40.5, so it wraps. The second loop shows that the cycle repeats with the
// same length.
TEST_F(Scene50Props, TheSlidingPropLoopsAlongZ) {
    const uint32_t t = prop(s50::scene50_sliding_prop_setup_address, 7, 0, 0, 1000);
    frame();
    const uint32_t k = scenery(t, 0);
    EXPECT_EQ(mem.f32(k + 0x0C), 100.0f);
    frame();
    EXPECT_EQ(mem.f32(k + 0x0C), 0.0f) << "placed beyond 40: back to 0 at once";
    for (int loop = 0; loop < 2; ++loop) {
        float z = 0.0f;
        for (int f = 1; f <= 26; ++f) {
            frame();
            z = static_cast<float>(static_cast<double>(z) + 1.5);
            ASSERT_EQ(mem.f32(k + 0x0C), z) << f;
        }
        EXPECT_EQ(mem.f32(k + 0x0C), 39.0f);
        frame();  // the 27th frame
        EXPECT_EQ(mem.f32(k + 0x0C), 0.0f);
    }
}

// The truncated angle is what the next frame starts from, so fractions do not add up: -300 +
// 100.75 = -199.25 is kept as -199, and the next sum is -98.25. Rounding down would give -200 at
// the first step instead.
TEST_F(Scene50Props, TheTurningPropTurnsSixFramesOfFlag428) {
    const uint32_t t = prop(s50::scene50_turning_prop_setup_address);
    frame();
    const uint32_t k = scenery(t, 0);
    mem.write_u16(k + 0x10, static_cast<uint16_t>(-300));
    frames(2);
    EXPECT_EQ(static_cast<int16_t>(angle(t)), -300);
    set_flag(428);
    // angle + 100.75 truncated toward zero: -199, -98, 2, 102 ...
    const std::vector<int16_t> expected{-199, -98, 2, 102, 202, 302};
    for (int f = 0; f < 2; ++f) {
        frame();
        EXPECT_EQ(static_cast<int16_t>(angle(t)), expected[static_cast<size_t>(f)]);
    }
    set_flag(428, false);  // holds the angle and the count
    frames(3);
    EXPECT_EQ(static_cast<int16_t>(angle(t)), -98);
    // The counter started at 5 and two turns have brought it to 3; the three frames with the flag
    // clear used up none of it.
    EXPECT_EQ(mem.u16(t + 0x90), 3);
    set_flag(428);
    // Continues at index 2 of the expected angles, so the pause may neither restart the turn nor
    // skip a step.
    for (int f = 2; f < 6; ++f) {
        frame();
        EXPECT_EQ(static_cast<int16_t>(angle(t)), expected[static_cast<size_t>(f)]);
    }
    EXPECT_EQ(handler(t), s50::scene50_turning_prop_idle_address);
    // The sixth turn takes the counter from 0 to -1, which reads as 0xFFFF in 16 bits. Flag 428 is
    // still set during the frames that follow, so it is the idle handler that keeps the angle at
    // 302.
    EXPECT_EQ(mem.u16(t + 0x90), 0xFFFF);
    frames(2);
    EXPECT_EQ(static_cast<int16_t>(angle(t)), 302);
}

// Covers the resting states of the director, the two triggers and the tint switch as well as those
// of the props.
TEST_F(Scene50Props, TheIdleHandlersChangeNothing) {
    for (uint32_t state : {s50::scene50_turning_prop_idle_address, s50::scene50_red_marker_idle_address,
                           s50::scene50_director_idle_address, s50::scene50_proximity_trigger_done_address,
                           s50::scene50_doorway_trigger_done_address, s50::scene50_tint_switch_idle_address}) {
        SCOPED_TRACE(state);
        expect_does_nothing(state);
    }
}

}  // namespace
