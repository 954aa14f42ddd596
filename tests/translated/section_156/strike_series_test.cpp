// The strike series: the start of the strike motion with its loop flag by
// the strike limit, the strike point of each motion word, the marker of each
// row, the loop cleared once the strikes exceed the limit, and the end with
// the type's default motion for models of more than 21 parts.
#include <bit>

#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// The handlers in their order of running: wait_ready installs series when the approach motion
// ends, and series installs end_multi_impact when the strike motion has run out.
constexpr uint32_t wait_ready = 0x8036FEA4, series = 0x8036FF7C, end_multi_impact = 0x8035C4C0;
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Fixture that fakes the three marker routines separately, so a test can tell from the recorded
// calls which one a motion word selected. Stepping of the motion frames is left to the rig.
class StrikeSeries : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        wide = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_impact_marker_parts_6_32_address, s156::spawn_impact_marker_parts_6_32);
        body = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_impact_marker_parts_12_9_address, s156::spawn_impact_marker_parts_12_9);
        at_part = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_impact_marker_at_part_address, s156::spawn_impact_marker_at_part);
        all_parts = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::set_objects_vec5c_all_address,
                                                                  velquora::section_11::set_objects_vec5c_all);
        by_mask = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::set_objects_vec5c_by_mask_address,
                                                                velquora::section_11::set_objects_vec5c_by_mask);
        type_motion = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::get_actor_type_part_values_address,
                                                                    velquora::section_11::get_actor_type_part_values);
        loop_off = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::clear_model_flags_0300_address,
                                                                 velquora::section_6::clear_model_flags_0300);
        // Writes three distinct words through the pointer in r4; the test of the motion's end
        // expects them as the second to fourth arguments of the masked update.
        type_motion->on_call([](uint8_t* rdram, zephr_context* c) {
            const auto out = static_cast<uint32_t>(c->r4);
            zephr::store_u32(rdram, out, 0x01230045);
            zephr::store_u32(rdram, out + 4, 0x00000007);
            zephr::store_u32(rdram, out + 8, 0x3F000000);
        });
        mem.write_f32(record_a + 0x10, 1.25f);
    }
    // Releases the fakes in the reverse order of their creation, before the base fixture goes.
    void TearDown() override {
        loop_off.reset();
        type_motion.reset();
        by_mask.reset();
        all_parts.reset();
        at_part.reset();
        body.reset();
        wide.reset();
        CombatMovesTest::TearDown();
    }
    // Sums the three marker routines, so a check for 1 also rules out a second marker of another
    // kind.
    size_t markers() const { return wide->calls().size() + body->calls().size() + at_part->calls().size(); }
    // Counts only sound 934, so other sounds played in the same call do not disturb the check.
    size_t strike_sounds() const {
        size_t n = 0;
        for (uint32_t id : neighbours->sounds()) n += id == 934 ? 1 : 0;
        return n;
    }
    std::unique_ptr<testbench::PatchedEntryFake> wide, body, at_part, all_parts, by_mask, type_motion, loop_off;
};

// The limit is a signed byte, and the rows with a nonzero limit, -1 included, get the loop flag
// 0x0100. Mirror bits of 3 add 0x0010 independently, so a limit of 1 with both bits set gives
// 0x0110.
TEST_F(StrikeSeries, TheStrikeMotionStartsWhenTheApproachEndsWithTheLoopFlagByTheLimit) {
    // {s8 +0x374, mirror bits, flags}
    const std::tuple<int8_t, uint8_t, uint32_t> rows[] = {{0, 0, 0x0000}, {2, 0, 0x0100}, {-1, 0, 0x0100}, {0, 3, 0x0010}, {1, 3, 0x0110}};
    for (const auto& [limit, mirror, flags] : rows) {
        all_parts->clear_calls();
        // An unrelated address in the handler slot makes it visible that the first call leaves the
        // slot alone.
        mem.write_u32(task_a + 0x1C, 0x80300FF0);
        mem.write_u8(record_a + 0x374, static_cast<uint8_t>(limit));
        // The mirror bits sit at bits 5 and 6 of this byte, so 3 is stored as 0x60.
        mem.write_u8(record_a + 0x31, static_cast<uint8_t>(mirror << 5));
        mem.write_u8(record_a + 0x392, 1);
        set_motion(model_a, 0x01900001, 4);
        call_handler(wait_ready, task_a);  // frame 5 of 6: the approach goes on
        EXPECT_EQ(mem.u8(record_a + 0x392), 0);
        EXPECT_TRUE(all_parts->calls().empty());
        EXPECT_EQ(handler_of(task_a), 0x80300FF0u);
        // This call reaches frame 6, the end of the approach, which starts the strike motion and
        // changes the state together.
        call_handler(wait_ready, task_a);
        ASSERT_EQ(all_parts->calls().size(), 1u) << int{limit};
        const testbench::RecordedCall& c = all_parts->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{object_array, 0x03200064, flags, bits(3.0f)}))
            << int{limit} << " " << int{mirror};
        EXPECT_EQ(handler_of(task_a), series);
    }
}

// {motion, flags, speed, frame, strikes, marker: 'w' parts 6/32, 'b' parts 12/9, part number for the single-part marker}
struct PointCase {
    uint32_t motion;
    // With 0x10 set, the single-part marker goes to part 29 instead of 28.
    uint16_t flags;
    float speed;
    // The model's frame before the call. The strike is tested against this value and not against
    // the frame the call steps to.
    uint16_t frame;
    bool strikes;
    char marker;
    // Read only for rows with the single-part marker, those marked 'p'.
    uint32_t part;
};
// The strike frame is the speed times a factor chosen by the motion word, truncated: 4 for
// 0x03200064, 2 for 0x019100AF and 16 for the other three words. At speed 1.5 the first of these
// therefore strikes on frame 6 and no longer on frame 4.
class StrikePoints : public StrikeSeries, public testing::WithParamInterface<PointCase> {};
TEST_P(StrikePoints, OnlyTheRowOfTheMotionWordIsTested) {
    const PointCase c = GetParam();
    // A limit of 5 keeps the single strike of this test below the point where the loop flag would
    // be cleared.
    mem.write_u8(record_a + 0x374, static_cast<uint8_t>(5));
    set_motion(model_a, c.motion, c.frame, c.speed);
    mem.write_u16(model_a + 0x22, static_cast<uint16_t>(c.flags | 0x0100));
    // The striker's side byte: model kind 3 keeps it at game_state+0x231.
    mem.write_u8(model_a + 0x74, 3);
    mem.write_u8(gs + 0x230, 0);
    mem.write_u8(gs + 0x231, 0);
    call_handler(series, task_a);
    // The side byte is set to 1 whether or not the row strikes, and the byte for the other model
    // kind stays 0.
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(gs + 0x230), mem.u8(gs + 0x231)}), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(markers(), c.strikes ? 1u : 0u);
    EXPECT_EQ(strike_sounds(), c.strikes ? 1u : 0u);
    // The strike count in the record rises in step with the marker and the sound.
    EXPECT_EQ(mem.u8(record_a + 0x32D), c.strikes ? 1 : 0);
    if (!c.strikes) return;
    if (c.marker == 'w') {
        ASSERT_EQ(wide->calls().size(), 1u);
        EXPECT_EQ(wide->calls()[0].a0, task_a);
        EXPECT_EQ(wide->calls()[0].a1, object_array);
    } else if (c.marker == 'b') {
        ASSERT_EQ(body->calls().size(), 1u);
        EXPECT_EQ(body->calls()[0].a1, object_array);
    } else {
        ASSERT_EQ(at_part->calls().size(), 1u);
        EXPECT_EQ(at_part->calls()[0].a2, c.part);
    }
}
// Several rows that must not strike use a frame on which another motion word would, such as 16
// with 0x03200064, so testing the wrong row is caught.
INSTANTIATE_TEST_SUITE_P(Rows, StrikePoints, testing::Values(
    PointCase{0x03200064, 0, 1.0f, 4, true, 'b', 0}, PointCase{0x03200064, 0, 1.0f, 16, false, 'b', 0},
    PointCase{0x03200064, 0, 1.5f, 6, true, 'b', 0}, PointCase{0x03200064, 0, 1.5f, 4, false, 'b', 0},
    PointCase{0x019100AF, 0, 1.0f, 2, true, 'p', 28}, PointCase{0x019100AF, 0x10, 1.0f, 2, true, 'p', 29},
    PointCase{0x019100AF, 0, 1.0f, 16, false, 'p', 0},  // equal to speed x 16.0 but not x 2.0
    PointCase{0x01910004, 0, 1.0f, 16, true, 'w', 0}, PointCase{0x01910004, 0, 1.0f, 4, false, 'w', 0},
    PointCase{0x019100A1, 0, 1.0f, 16, true, 'w', 0}, PointCase{0x01900001, 0, 1.0f, 16, true, 'p', 28},
    PointCase{0x01900001, 0x10, 0.5f, 8, true, 'p', 29}, PointCase{0x01900001, 0, 0.5f, 16, false, 'p', 0},
    PointCase{0x01900001, 0, 1.3f, 20, true, 'p', 28}));  // 1.3 x 16 = 20.8 truncates to 20

// The count is raised first and then compared. With a limit of 2, counts 1 and 2 keep the loop and
// 3 clears it. The limit is signed, so a count of 8 exceeds -1 where it would not exceed 255; the
// count is unsigned, so 201 exceeds 127 where -55 would not.
TEST_F(StrikeSeries, TheLoopFlagIsClearedOnceTheStrikesExceedTheLimit) {
    // {limit, strikes done before, clears}
    const std::tuple<int8_t, uint8_t, bool> rows[] = {{0, 0, true}, {2, 0, false}, {2, 1, false}, {2, 2, true},
                                                      {-1, 0, true}, {-1, 7, true}, {127, 200, true}};
    for (const auto& [limit, done, clears] : rows) {
        loop_off->clear_calls();
        mem.write_u8(record_a + 0x374, static_cast<uint8_t>(limit));
        mem.write_u8(record_a + 0x32D, done);
        // Frame 4 is the strike frame of this motion, so the single call below adds one strike.
        set_motion(model_a, 0x03200064, 4);
        mem.write_u16(model_a + 0x22, 0x0100);
        call_handler(series, task_a);
        EXPECT_EQ(mem.u8(record_a + 0x32D), static_cast<uint8_t>(done + 1));
        ASSERT_EQ(loop_off->calls().size(), clears ? 1u : 0u) << int{limit} << " " << int{done};
        if (clears) {
            // The routine receives the address of the flags halfword itself, not that of the
            // model.
            EXPECT_EQ(loop_off->calls()[0].a1, model_a + 0x22);
        }
    }
}

TEST_F(StrikeSeries, TheMotionsEndHandsTheTaskToTheMultiImpactEnd) {
    // The two sides of the boundary: the default motion is applied from 22 parts on and not at 21.
    for (uint16_t parts : {21, 22}) {
        by_mask->clear_calls();
        type_motion->clear_calls();
        mem.write_u16(model_a + 0x0C, parts);
        // Put back in each round, since the previous one leaves the end state in this slot.
        mem.write_u32(task_a + 0x1C, series);
        set_motion(model_a, 0x03200064, 4);
        // Without the loop flag the motion can run out instead of starting over.
        mem.write_u16(model_a + 0x22, 0);
        // With 7 as the last frame the three calls step 4 to 5, 5 to 6 and 6 to 7, and only the
        // last of them ends the motion.
        model_motion->last_frame[0x03200064] = 7;
        call_handler(series, task_a);  // the strike at frame 4, stepping to 5
        call_handler(series, task_a);
        EXPECT_EQ(handler_of(task_a), series);
        call_handler(series, task_a);  // 6 -> 7: the motion has run out
        EXPECT_EQ(handler_of(task_a), end_multi_impact);
        if (parts == 22) {
            ASSERT_EQ(type_motion->calls().size(), 1u);
            EXPECT_EQ(type_motion->calls()[0].a1, task_a);
            ASSERT_EQ(by_mask->calls().size(), 1u);
            const testbench::RecordedCall& c = by_mask->calls()[0];
            // The type's three words are passed on unchanged, followed by the part mask 0x180000
            // on the stack.
            EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0]}),
                      (std::vector<uint32_t>{object_array, 0x01230045, 0x00000007, 0x3F000000, 0x180000}));
        } else {
            EXPECT_TRUE(type_motion->calls().empty());
            EXPECT_TRUE(by_mask->calls().empty());
        }
    }
}

TEST_F(StrikeSeries, AFrameWithoutAStrikeChangesOnlyTheFrameMarkerTheModelsFrameAndTheSideByte) {
    // Frame 9 is not the strike frame of this motion, so no marker, sound or count may result.
    set_motion(model_a, 0x03200064, 9);
    mem.write_u16(model_a + 0x22, 0x0100);
    mem.write_u8(record_a + 0x392, 1);
    mem.write_u8(gs + 0x230, 0);
    testbench::MemorySnapshot before(rdram());
    call_handler(series, task_a);
    // The strike count and the handler slot are not among the permitted changes, so both must stay
    // as they were.
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x392, 1}, {model_a + 0x20, 2}, {gs + 0x230, 1}}), "");
    EXPECT_EQ(mem.u8(gs + 0x230), 1) << "the side byte of model kind 0";
    EXPECT_EQ(mem.u8(record_a + 0x392), 0);
    // Taken before set_motion, so the eight bytes permitted from model_a + 0x1C cover the test's
    // own change of motion as well as the frame step. Frame 1 is far from the end of the approach,
    // and the handler must not change.
    testbench::MemorySnapshot ready(rdram());
    set_motion(model_a, 0x01900001, 1);
    call_handler(wait_ready, task_a);
    EXPECT_EQ(unexpected_changes(ready, {{record_a + 0x392, 1}, {model_a + 0x1C, 8}}), "");
}

}  // namespace
