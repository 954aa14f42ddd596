// The stance fall: the turn windows, the fall motion by stance, the status
// bits held through the fall and the hand-over when it has ended.
#include <gtest/gtest.h>

#include "velquora/section_156.h"

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"

namespace {

using namespace section156_rig;

constexpr uint32_t start_stance_fall = 0x8036D30C, stance_fall_handler = 0x8036D7FC;
constexpr uint32_t fall_request = 0x80387AF0, return_to_neutral = 0x80222E84;

class StanceFall : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        recovery = std::make_unique<testbench::PatchedEntryFake>(0x80365FE0, velquora::section_156::start_combatant_stance_recovery);
        // No case expects the id in this request, so the motion id found on the model must come
        // from the stance. Frame 2, flags 4 and speed 1.25 are expected on the model unchanged.
        mem.write_words(fall_request, {0x0BAD0001, 0x00020004, std::bit_cast<uint32_t>(1.25f)});
    }
    void TearDown() override {
        recovery.reset();
        CombatMovesTest::TearDown();
    }
    // Byte +0x31 holds bits 23..16 of the big-endian status word at +0x30, so its bits 3 and 4 are
    // the word's bits 19 and 20, the field the cases set with set_status.
    uint32_t stance(uint32_t record) const { return (mem.u8(record + 0x31) >> 3) & 3; }
    std::unique_ptr<testbench::RecordingFake> recovery;
};

TEST_F(StanceFall, TheTurnWindowAndTheFallMotion) {
    // For the ids 0x0190001E to 0x01900023 the rows fit a window of 4 x speed < frame < 20 x
    // speed, both ends excluded. A turn takes stance 0 or 2 to 1 and stance 1 to 3, and the fall
    // motion goes by the stance after it: stance 2 at frame 5 turns, becomes 1 and falls with
    // 0x0190013A, while at frame 4 it stays 2 and gets 0x0190013B.
    const struct {
        uint32_t id;
        uint16_t frame;
        float speed;
        uint32_t stance_before;
        bool turns;
        uint32_t stance_after, fall;
    } cases[] = {
        {0x01900020, 4, 1.0f, 2, false, 2, 0x0190013B},  // exactly scaled 4: outside
        {0x01900020, 5, 1.0f, 2, true, 1, 0x0190013A},
        {0x01900020, 19, 1.0f, 0, true, 1, 0x0190013A},
        {0x01900020, 20, 1.0f, 3, false, 3, 0x0190013D},  // exactly scaled 20
        {0x0190001F, 9, 2.0f, 2, true, 1, 0x0190013A},    // scaled 8 < 9 < 40
        {0x0190001F, 8, 2.0f, 2, false, 2, 0x0190013B},
        {0x0190001E, 8, 1.0f, 1, true, 3, 0x0190013D},
        {0x01900021, 21, 1.0f, 1, false, 1, 0x0190013A},
        {0x01900022, 10, 0.5f, 0, false, 0, 0x0190013A},  // scaled 2 < 10, but not below scaled 10
        {0x01900023, 9, 0.5f, 2, true, 1, 0x0190013A},
        {0x01900024, 10, 1.0f, 2, false, 2, 0x0190013B},  // no window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << std::dec << " frame " << c.frame << " speed " << c.speed);
        set_motion(model_b, c.id, c.frame, c.speed);
        set_status(record_b, 19, 2, c.stance_before);
        set_status(record_b, 21, 2, 3);
        mem.write_u8(record_b + 0x30, 0x00);
        mem.write_u8(record_b + 0x38, 0xF3);
        mem.write_u16(kind_b + 0x12, 6000);
        call_handler(start_stance_fall, task_b);
        // The turn adds half of a range of 8192 and wraps: 6000 + 4096 = 10096, which leaves 1904.
        EXPECT_EQ(mem.u16(kind_b + 0x12), c.turns ? (6000 + 4096) & 0x1FFF : 6000);
        EXPECT_EQ(stance(record_b), c.stance_after);
        EXPECT_EQ(mem.u32(model_b + 0x1C), c.fall);
        EXPECT_EQ(mem.u32(model_b + 0x20), 0x00020004u) << "the request's frame and flags";
        EXPECT_EQ(mem.f32(model_b + 0x24), 1.25f);
        EXPECT_EQ(mem.u32(kind_b + 0x5C), c.fall) << "every part";
        EXPECT_EQ(mem.u8(record_b + 0x30), 0x81);
        EXPECT_EQ((mem.u8(record_b + 0x31) >> 5) & 3, 0) << "mirror bits cleared";
        EXPECT_EQ(mem.u8(record_b + 0x38), 0x03);
        EXPECT_EQ(handler_of(task_b), stance_fall_handler);
    }
}

TEST_F(StanceFall, TheEndOfTheFall) {
    enum Next { neutral, recover };
    // Health of zero or less, or a down value already set, leads to neutral; the rest recover. A
    // down value of 0 becomes 1 when health has run out, but 1 and 2 are kept as they were. The
    // rumble stops in the rows where the other state is 8, not in those with 12 or 19.
    const struct {
        int16_t health;
        uint32_t down;
        uint8_t other_state;
        Next next;
        uint32_t down_after;
        uint8_t bit31;
        size_t stops;
    } cases[] = {
        {100, 0, 8, recover, 0, 0, 1}, {0, 0, 8, neutral, 1, 1, 1}, {-5, 0, 12, neutral, 1, 1, 0},
        {100, 2, 19, neutral, 2, 1, 0}, {100, 1, 8, neutral, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "health " << c.health << " down " << c.down << " other state " << int{c.other_state});
        mem.write_u16(record_b + 0x02, static_cast<uint16_t>(c.health));
        mem.write_u8(record_b + 0x30, 0x00);
        // The down field is bits 29 and 30 of the status word, inside byte +0x30, so it has to be
        // set after that byte is zeroed.
        set_status(record_b, 29, 2, c.down);
        mem.write_u8(record_a + 0x2D8, c.other_state);
        mem.write_u32(task_b + 0x1C, stance_fall_handler);
        // Starting at frame 4 gives one call that is still falling and a second one that ends the
        // fall.
        set_motion(model_b, 0x0190013A, 4);
        combat->stop_rumble.clear_calls();
        recovery->clear_calls();
        call_handler(stance_fall_handler, task_b);
        EXPECT_EQ(mem.u8(record_b + 0x30) & 0x81, 0x81) << "held during the fall";
        EXPECT_EQ(handler_of(task_b), stance_fall_handler);
        call_handler(stance_fall_handler, task_b);  // frame 6: the motion ends
        EXPECT_EQ(combat->stop_rumble.calls().size(), c.stops);
        EXPECT_EQ(mem.u8(record_b + 0x30) & 0x01, 0);
        // Bit 31 outlives the fall only for a combatant that stays down; bit 24 is dropped in both
        // outcomes.
        EXPECT_EQ(mem.u8(record_b + 0x30) >> 7, c.bit31);
        EXPECT_EQ((mem.u8(record_b + 0x30) >> 5) & 3, c.down_after);
        EXPECT_EQ(recovery->calls().size(), c.next == recover ? 1u : 0u);
        if (c.next == neutral) {
            EXPECT_EQ(handler_of(task_b), return_to_neutral);
        } else {
            EXPECT_EQ(recovery->calls()[0].a0, task_b);
        }
    }
}

}  // namespace
