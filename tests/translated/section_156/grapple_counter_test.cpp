// The counter strike against a grapple: the variant, the start, the strike at
// the unscaled hit frame, the delayed hit reaction and the landing.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// The tests enter the variant function directly and read its return value; the others run as task
// handlers, and three of them are also expected as the handler installed next.
constexpr uint32_t grapple_counter_variant = 0x8036B854, start_grapple_counter = 0x8036BA40;
constexpr uint32_t grapple_counter_handler = 0x8036BBBC, counter_hit_delay_handler = 0x8036BF18;
constexpr uint32_t end_combatant_strike_handler = 0x8036265C;
// The start stores the address of the chosen table entry in counter_entry, and the strike and
// landing read it from there. Tests that skip the start have to write it themselves.
constexpr uint32_t counter_table = 0x803872D0, counter_entry = 0x8038CC64, delay_count = 0x80387AE0;
constexpr uint32_t angle_limit = 0x8038B100, strength_factor = 0x8038B108;
constexpr uint32_t strike_motion = 0x01B00031;

class GrappleCounter : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        spawn = std::make_unique<testbench::PatchedEntryFake>(velquora::section_156::spawn_combatant_effect_address,
                                                              velquora::section_156::spawn_combatant_effect);
        height = std::make_unique<testbench::PatchedEntryFake>(0x80364340, velquora::section_156::classify_point_height_on_body);
        settle = std::make_unique<testbench::PatchedEntryFake>(0x80368E58, velquora::section_156::settle_after_paired_action);
        // With no scripted values the fake returns 2 on every call. That 2 is what the strike must
        // store at +0x321.
        height->script_returns({}, 2);
        mem.write_f64(angle_limit, 1000.0);
        mem.write_f64(strength_factor, 1.5);
        // A 12-byte entry holds the stance byte, the struck part, the hit frame at +2, the turn at
        // +4 and the descriptor address at +8. Part, frame and descriptor all grow with v, so a
        // handler that reads the wrong entry gives a visibly wrong value: entry 1 has part 6,
        // frame 4 and descriptor 11.
        for (uint32_t v = 0; v < 4; ++v) {
            const uint32_t at = counter_table + 12 * v;
            write_descriptor(10 + v, strike_motion + v, 0);
            mem.write_u8(at, 0);
            mem.write_u8(at + 1, static_cast<uint8_t>(5 + v));
            mem.write_u16(at + 2, static_cast<uint16_t>(3 + v));
            mem.write_u16(at + 4, 200);
            mem.write_u32(at + 8, descriptor(10 + v));
        }
        mem.write_u8(model_a + 0x74, 0);
        mem.write_u8(model_b + 0x74, 1);
        mem.write_u16(gs + 0xB98, 0);
    }
    void TearDown() override {
        // The fakes go in the reverse of the order they were made, and before the base class tears
        // down the rig.
        settle.reset();
        height.reset();
        spawn.reset();
        CombatMovesTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> spawn;
    std::unique_ptr<testbench::RecordingFake> height, settle;
};

TEST_F(GrappleCounter, TheVariantByTheGrapplersStateAndTheAngle) {
    // Task b counters task a; its facing is the side facing + 4096.
    const struct {
        uint8_t state;
        uint32_t stance;
        uint16_t yaw;
        uint32_t variant;
    } cases[] = {
        {4, 0, 0, 0}, {5, 0, 0, 2}, {6, 0, 0, 1}, {7, 0, 0, 3}, {9, 0, 0, 0}, {3, 0, 0, 0},
        {8, 1, 4096, 2},           // d 0
        {8, 1, 4096 - 2048, 2},    // d 2048
        {8, 1, 4096 - 2049, 0},
        {8, 1, 4096 + 2049, 0},    // the other way round
        {8, 0, 4096 - 1000, 1},    // d 1000 is not above the limit
        {8, 2, 4096 - 1001, 3},
        {8, 0, 4096 + 1001, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " stance " << c.stance << " yaw " << c.yaw);
        mem.write_u8(record_a + 0x2D8, c.state);
        set_status(record_b, 19, 2, c.stance);
        mem.write_u16(kind_b + 0x12, c.yaw);
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, grapple_counter_variant, {task_b}).v0_u32(), c.variant);
    }
}

TEST_F(GrappleCounter, TheStartPicksTheEntryAndTheStrength) {
    // Below a gauge of 100 no action starts. From 100 on, the input is weighed against the
    // strength: 5 against 5 gives action 4, while for strength 10 the limit is 10 x 1.5 = 15, so
    // 16 gives action 1 and 15 itself gives none.
    const struct {
        uint16_t gauge;
        int16_t strength;
        uint16_t input;
        uint32_t action;
    } cases[] = {{99, 5, 5, 0}, {100, 5, 5, 4}, {100, 10, 16, 1}, {100, 10, 15, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gauge " << c.gauge);
        mem.write_u8(record_a + 0x2D8, 6);  // variant 1
        mem.write_u16(record_b + 0x300, c.gauge);
        mem.write_u16(record_b + 0x08, static_cast<uint16_t>(c.strength));
        mem.write_u16(record_b + 0x302, c.input);
        mem.write_u8(record_b + 0x32, 0xFF);
        mem.write_u8(gs + 0x1030, 0);
        neighbours->actor_action.clear_calls();
        call_handler(start_grapple_counter, task_b);
        // Grappler state 6 selects variant 1, so the stored address is one 12-byte entry into the
        // table.
        EXPECT_EQ(mem.u32(counter_entry), counter_table + 12);
        EXPECT_EQ(mem.u16(model_b + 0x80), 2);
        EXPECT_EQ(mem.u32(model_b + 0x7C), descriptor(11));
        EXPECT_EQ(mem.u8(gs + 0x1030), 1);
        EXPECT_EQ(mem.u8(record_b + 0x2DD), 1);
        EXPECT_EQ(mem.u8(record_b + 0x2D8), 15);
        // From 0xFF the top three bits become 010 while the five below stay set, so 0x5F checks
        // both the new field and the bits that must be kept.
        EXPECT_EQ(mem.u8(record_b + 0x32), 0x5F);
        EXPECT_EQ(handler_of(task_b), grapple_counter_handler);
        ASSERT_EQ(neighbours->actor_action.calls().size(), c.action != 0 ? 1u : 0u);
        if (c.action != 0) {
            EXPECT_EQ(neighbours->actor_action.calls()[0].a2, c.action);
        }
    }
}

// The strike at the entry's hit frame, unscaled by the motion speed.
TEST_F(GrappleCounter, StrikesAtTheUnscaledHitFrame) {
    // Frames 3 and 5 on either side of 4 show that the strike needs the exact frame, not merely
    // one at or past it. The last row has the right frame but sequence state 3, which holds the
    // strike back.
    const struct {
        uint16_t frame;
        uint16_t sequence_state;
        bool strikes;
    } cases[] = {{4, 0, true}, {3, 0, false}, {5, 0, false}, {4, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " state " << c.sequence_state);
        mem.write_u32(counter_entry, counter_table + 12);  // part 6, hit frame 4
        mem.write_u32(model_b + 0x7C, descriptor(11));
        // The motion speed of 2.0 is there to expose scaling: a hit frame multiplied or divided by
        // it would be 8 or 2, and the row with frame 4 would not strike.
        set_motion(model_b, strike_motion + 1, c.frame, 2.0f);
        mem.write_u16(model_b + 0x80, c.sequence_state);
        // A last frame of 30 keeps the motion from ending in this call, so the landing does not
        // run and mix its writes with those of the strike.
        motion->last_frame[strike_motion + 1] = 30;
        // A placeholder handler address: still finding it in the task shows that the struck
        // combatant was left alone.
        mem.write_u32(task_a + 0x1C, 0x80390000);
        mem.write_u8(record_a + 0x2F8, 4);
        spawn->clear_calls();
        combat->mapped_sound.clear_calls();
        call_handler(grapple_counter_handler, task_b);
        ASSERT_EQ(spawn->calls().size(), c.strikes ? 1u : 0u);
        EXPECT_EQ(handler_of(task_a), c.strikes ? counter_hit_delay_handler : 0x80390000u);
        if (!c.strikes) continue;
        EXPECT_EQ(spawn->calls()[0].a0, task_a);
        EXPECT_EQ(spawn->calls()[0].stack[0] & 0xFF, 2u);
        ASSERT_EQ(combat->mapped_sound.calls().size(), 1u);
        EXPECT_EQ(combat->mapped_sound.calls()[0].a1, 948u);
        EXPECT_EQ(mem.u8(record_a + 0x2F8), 0);
        EXPECT_EQ(mem.u8(record_a + 0x2FA), 1);
        EXPECT_EQ(mem.u8(record_a + 0x321), 2) << "the height classification";
        EXPECT_EQ(mem.u8(delay_count), 0);
    }
}

// The strike clears the level at +0x2F8 and the counter, so a fresh hit starts out as set up here.
// Four calls only count. The fifth passes on the bytes at +0x320 and +0x321, turns level 0 into 3
// and resets the counter for the next hit. A level that is already set skips the wait.
TEST_F(GrappleCounter, TheStruckCombatantReactsOnTheFifthFrameOrWhenItsLevelIsSet) {
    mem.write_u8(record_a + 0x2F8, 0);
    mem.write_u8(record_a + 0x320, 1);
    mem.write_u8(record_a + 0x321, 2);
    mem.write_u8(delay_count, 0);
    for (int i = 1; i <= 4; ++i) {
        call_handler(counter_hit_delay_handler, task_a);
        EXPECT_TRUE(neighbours->hit_reaction->calls().empty()) << "frame " << i;
    }
    call_handler(counter_hit_delay_handler, task_a);
    ASSERT_EQ(neighbours->hit_reaction->calls().size(), 1u);
    EXPECT_EQ(neighbours->hit_reaction->calls()[0].a2, 1u);
    EXPECT_EQ(neighbours->hit_reaction->calls()[0].a3, 2u);
    EXPECT_EQ(mem.u8(record_a + 0x2F8), 3);
    EXPECT_EQ(mem.u8(delay_count), 0);
    mem.write_u8(record_a + 0x2F8, 2);
    call_handler(counter_hit_delay_handler, task_a);
    EXPECT_EQ(neighbours->hit_reaction->calls().size(), 2u) << "a set level reacts at once";
}

TEST_F(GrappleCounter, TheLanding) {
    // The turn of 200 is added with mirror bits 2 and subtracted with 3, wrapped to 8192 steps.
    // The third row's motion also changes the bits from 2 to 3, but the yaw still rises to 1200,
    // so the turn uses the bits from before the change. In the row that settles, the yaw stays at
    // 1000 and the turn is handed to the settle routine instead.
    const struct {
        uint8_t stance_byte;
        uint32_t mirror;
        uint32_t id;
        bool settles;
        uint16_t yaw_after;
        uint32_t mirror_after;
    } cases[] = {
        {0x00, 2, strike_motion, false, (1000 + 200) & 0x1FFF, 2},
        {0x00, 3, strike_motion, false, (1000 - 200) & 0x1FFF, 3},
        {0x00, 2, 0x01900110, false, 1200, 3},
        {0x80, 2, strike_motion, true, 1000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stance byte " << int{c.stance_byte} << " mirror " << c.mirror);
        mem.write_u8(counter_table, c.stance_byte);
        mem.write_u32(counter_entry, counter_table);
        mem.write_u32(model_b + 0x7C, descriptor(10));
        // Frame 5 makes the motion end on this call, and it is past entry 0's hit frame of 3, so
        // the landing runs without a strike.
        set_motion(model_b, c.id, 5);
        mem.write_u16(model_b + 0x80, 0);
        set_status(record_b, 21, 2, c.mirror);
        mem.write_u8(record_b + 0x32, 0xFF);
        mem.write_u8(record_a + 0x32, 0x00);
        mem.write_u16(kind_b + 0x12, 1000);
        // An earlier row leaves the end handler installed, so the counter handler is put back;
        // otherwise the last check could pass on an old value.
        mem.write_u32(task_b + 0x1C, grapple_counter_handler);
        settle->clear_calls();
        call_handler(grapple_counter_handler, task_b);
        EXPECT_EQ(mem.u8(record_b + 0x32), 0x0F);
        EXPECT_EQ(mem.u8(record_a + 0x32), 0x10);
        // The top two bits of the entry's stance byte become the stance, so 0x80 is stored as 2.
        EXPECT_EQ((mem.u8(record_b + 0x31) >> 3) & 3, c.stance_byte >> 6);
        ASSERT_EQ(settle->calls().size(), c.settles ? 1u : 0u);
        EXPECT_EQ(mem.u16(kind_b + 0x12), c.yaw_after);
        EXPECT_EQ((mem.u8(record_b + 0x31) >> 5) & 3, c.mirror_after);
        if (c.settles) {
            EXPECT_EQ(settle->calls()[0].a2, 200u);
            EXPECT_EQ(settle->calls()[0].a3, 2u);
        } else {
            EXPECT_EQ(handler_of(task_b), end_combatant_strike_handler);
        }
    }
}

}  // namespace
