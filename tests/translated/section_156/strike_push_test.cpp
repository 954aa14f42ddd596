// The strike's push: the stored direction and count, the push from the
// striker's limb movement, the contact feedback, and the push carried out
// frame by frame. Task a strikes, task b is pushed.
#include <bit>

#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_014.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// Guest addresses of the routines under test. The first three are called with explicit argument
// lists, while step_push runs through call_handler, the way a task's own handler does.
constexpr uint32_t set_push = 0x803671A0, push_from_strike = 0x80367288, contact_feedback = 0x803673B4;
constexpr uint32_t step_push = 0x80367460;

// Fixture that lets the push routines themselves run against guest memory, while the limb lookup,
// the contact effect and the burst task are faked. The limb's movement is thereby a known vector,
// and the calls to the faked routines can be counted.
class StrikePush : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        // These three fakes of the rig are released because the tests need the routines behind
        // them to run and write the records.
        neighbours->push.reset();
        combat->push_from_strike.reset();
        combat->contact_feedback.reset();
        stand_ins = std::make_unique<StandIns>();
        // The lookup returns its result through the pointer in r4, so the fake has to store three
        // consecutive floats there; the caller reads them back as the limb's present position.
        stand_ins->limb.on_call([](uint8_t* rdram, zephr_context* c) {
            const uint32_t out = static_cast<uint32_t>(c->r4);
            zephr::store_f32(rdram, out, 11.0f);
            zephr::store_f32(rdram, out + 4, 22.0f);
            zephr::store_f32(rdram, out + 8, 33.0f);
        });
        // The earlier limb position in the striker's record, which the push subtracts from the
        // present one. Dividing the difference by its horizontal length of 5 gives the direction
        // (0.6, 0.4, 0.8).
        mem.write_f32(record_a + 0x314, 8.0f);
        mem.write_f32(record_a + 0x318, 20.0f);
        mem.write_f32(record_a + 0x31C, 29.0f);
    }
    void TearDown() override {
        // Released before the base fixture is torn down, the reverse of the order in SetUp.
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    // Layout of a stored push: the frames left as one byte at 0x365, then the direction as three
    // floats from 0x368.
    void write_push(uint32_t record, uint8_t frames, float x, float y, float z) {
        mem.write_u8(record + 0x365, frames);
        mem.write_f32(record + 0x368, x);
        mem.write_f32(record + 0x36C, y);
        mem.write_f32(record + 0x370, z);
    }
    // The guest's own sine and cosine supply the expected values. Angles are in units of which
    // 4096 make half a turn.
    float sin13(int32_t a) { return testbench::call_guest(rdram(), &ctx, velquora::section_6::sin_13bit_address, {a}).f0; }
    float cos13(int32_t a) { return testbench::call_guest(rdram(), &ctx, velquora::section_6::cos_13bit_address, {a}).f0; }

    struct StandIns {
        testbench::PatchedEntryFake limb{s156::get_strike_limb_position_address, s156::get_strike_limb_position};
        testbench::PatchedEntryFake effect{s156::spawn_combatant_effect_address, s156::spawn_combatant_effect};
        testbench::PatchedEntryFake burst{velquora::section_14::create_burst_task_address, velquora::section_14::create_burst_task};
    };
    std::unique_ptr<StandIns> stand_ins;
};

TEST_F(StrikePush, ThePushIsTheUnitHorizontalDirectionOrStraightBack) {
    const struct {
        float dx, dy, dz;
        // Passed as a full word but stored as a byte, so 0x1FF arrives as 0xFF.
        uint32_t frames;
        int16_t yaw;
        // When set, the row's x, y and z are not read; the expected direction is worked out from
        // yaw and y must be 0.
        bool back;
        float x, y, z;
        uint8_t count;
    } cases[] = {
        {3.0f, 4.0f, 4.0f, 8, 0, false, 0.6f, 0.8f, 0.8f, 8},   // the vertical part over the horizontal length: can exceed 1
        {-1.5f, 0.0f, 2.0f, 3, 0, false, -0.6f, 0.0f, 0.8f, 3},
        {0.0f, 5.0f, 1.0f, 4, 1000, true, 0, 0, 0, 4},           // length exactly 1.0: straight back, no vertical part
        {0.0f, 9.0f, 0.0f, 2, 6000, true, 0, 0, 0, 2},
        {3.0f, 0.0f, 4.0f, 0, 0, false, 0.6f, 0.0f, 0.8f, 0},    // a count of 0: a direction, no push
        {3.0f, 0.0f, 4.0f, 0x1FF, 0, false, 0.6f, 0.0f, 0.8f, 0xFF},
    };
    for (const auto& c : cases) {
        mem.write_u16(kind_b + 0x12, static_cast<uint16_t>(c.yaw));
        // Fills the fields with values that no row expects, so that a field left unwritten fails
        // the comparison.
        write_push(record_b, 9, 7.0f, 7.0f, 7.0f);
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, set_push,
                              {task_b, record_b, testbench::F32{c.dx}, testbench::F32{c.dy}, testbench::F32{c.dz}, c.frames});
        // Apart from the push fields, the eight bytes at r29 + 0x10 may change: the fifth and
        // sixth arguments, dz and the count, do not fit in the four argument registers and are
        // passed on the stack.
        EXPECT_EQ(unexpected_changes(before, {{record_b + 0x365, 1}, {record_b + 0x368, 12},
                                              {static_cast<uint32_t>(ctx.r29) + 0x10, 8}}),
                  "");
        // Adding 4096 turns the yaw by half a turn: a yaw of 1000 is looked up as 5096.
        const float x = c.back ? sin13(c.yaw + 4096) : c.x, z = c.back ? cos13(c.yaw + 4096) : c.z;
        EXPECT_FLOAT_EQ(mem.f32(record_b + 0x368), x) << c.dx << " " << c.dz;
        EXPECT_FLOAT_EQ(mem.f32(record_b + 0x36C), c.back ? 0.0f : c.y) << c.dx << " " << c.dz;
        EXPECT_FLOAT_EQ(mem.f32(record_b + 0x370), z) << c.dx << " " << c.dz;
        EXPECT_EQ(mem.u8(record_b + 0x365), c.count);
    }
    // The back direction is the one opposite the facing (sin, cos of the yaw).
    mem.write_u16(kind_b + 0x12, 1000);
    // A zero vector has no direction to normalise, so it takes the same fallback without a
    // division by zero.
    testbench::call_guest(rdram(), &ctx, set_push, {task_b, record_b, testbench::F32{0.0f}, testbench::F32{0.0f}, testbench::F32{0.0f}, 1u});
    EXPECT_NEAR(mem.f32(record_b + 0x368), -sin13(1000), 1e-6);
    EXPECT_NEAR(mem.f32(record_b + 0x370), -cos13(1000), 1e-6);
}

TEST_F(StrikePush, TheOpponentIsPushedAlongTheLimbsMovement) {
    // States on both sides of 9 and 10, which have a branch of their own in the next test.
    for (uint8_t state : {0, 8, 11}) {
        mem.write_u8(record_a + 0x2D8, state);
        // Cleared in each round, so that the result of the previous state cannot satisfy the
        // checks.
        write_push(record_b, 0, 0, 0, 0);
        testbench::call_guest(rdram(), &ctx, push_from_strike, {task_a, object_array, 0x10Eu});
        // (11, 22, 33) - (8, 20, 29) = (3, 2, 4): horizontal length 5.
        EXPECT_FLOAT_EQ(mem.f32(record_b + 0x368), 0.6f) << int{state};
        EXPECT_FLOAT_EQ(mem.f32(record_b + 0x36C), 0.4f);
        EXPECT_FLOAT_EQ(mem.f32(record_b + 0x370), 0.8f);
        EXPECT_EQ(mem.u8(record_b + 0x365), 0x0E) << "the low byte of the count";
        ASSERT_FALSE(stand_ins->limb.calls().empty());
        // The log grows over the three rounds, hence the last entry. The task whose limb is looked
        // up is the striker, not the opponent.
        EXPECT_EQ(stand_ins->limb.calls().back().a1, task_a);
    }
}

TEST_F(StrikePush, InStates9And10OnlyTheListedPushFieldsAreCleared) {
    for (uint8_t state : {9, 10}) {
        mem.write_u8(record_a + 0x2D8, state);
        // Both records start with distinct nonzero values, so a cleared field can be told from one
        // that was kept. The count of 10 passed below ends up in neither record.
        write_push(record_a, 6, 1.0f, 2.0f, 3.0f);
        write_push(record_b, 7, 4.0f, 5.0f, 6.0f);
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, push_from_strike, {task_a, object_array, 10u});
        EXPECT_EQ(mem.u8(record_a + 0x365), 0);
        EXPECT_EQ(mem.f32(record_a + 0x368), 0.0f);
        EXPECT_EQ(mem.f32(record_a + 0x36C), 2.0f) << "the striker's y stays";
        EXPECT_EQ(mem.f32(record_a + 0x370), 0.0f);
        EXPECT_EQ(mem.u8(record_b + 0x365), 7) << "the opponent's count stays";
        EXPECT_EQ(mem.f32(record_b + 0x368), 4.0f);
        EXPECT_EQ(mem.f32(record_b + 0x36C), 5.0f);
        EXPECT_EQ(mem.f32(record_b + 0x370), 0.0f) << "only the opponent's z is cleared";
        EXPECT_EQ(unexpected_changes(before, {{record_a + 0x365, 1}, {record_a + 0x368, 4}, {record_a + 0x370, 4},
                                              {record_b + 0x370, 4}}),
                  "");
    }
}

// The strength 0x10C is cut to its low byte 0x0C for both the rumble and the push count, and the
// push direction comes from the same limb movement as in a direct call of push_from_strike.
TEST_F(StrikePush, TheContactFeedbackMarksTheLimbAndPushesWithItsStrength) {
    testbench::call_guest(rdram(), &ctx, contact_feedback, {task_a, object_array, 0x10Cu});
    ASSERT_EQ(stand_ins->effect.calls().size(), 1u);
    const testbench::RecordedCall& e = stand_ins->effect.calls()[0];
    EXPECT_EQ(e.a0, task_b);
    // The position floats travel in integer registers after the task argument, so their bits are
    // reinterpreted rather than converted.
    EXPECT_EQ(std::bit_cast<float>(e.a1), 11.0f);
    EXPECT_EQ(std::bit_cast<float>(e.a2), 22.0f);
    EXPECT_EQ(std::bit_cast<float>(e.a3), 33.0f);
    EXPECT_EQ(e.stack[0], 0u) << "kind 0";
    EXPECT_EQ(neighbours->sounds(), std::vector<uint32_t>{940});
    ASSERT_EQ(neighbours->rumble->calls().size(), 1u);
    EXPECT_EQ(neighbours->rumble->calls()[0].a0, task_b);
    EXPECT_EQ(neighbours->rumble->calls()[0].a1, 0x0Cu);
    EXPECT_EQ(neighbours->rumble->calls()[0].a2, 2u);
    EXPECT_EQ(mem.u8(record_b + 0x365), 0x0C);
    EXPECT_FLOAT_EQ(mem.f32(record_b + 0x368), 0.6f);
}

// A frame moves the target by count / 15 of the direction and then lowers the count. For n = 5
// that is (5 + 4 + 3 + 2 + 1) / 15 = 1, the same as 5 * 6 / 30, so x goes from 10 to 10.6 and z
// from 20 to 19.2.
TEST_F(StrikePush, APushOfNFramesCoversNTimesNPlusOneOver30) {
    for (uint8_t n : {1, 5, 15}) {
        // The large y component would show up at once if the step applied it to the position.
        write_push(record_b, n, 0.6f, 9.0f, -0.8f);
        place(kind_b, 10.0f, 3.0f, 20.0f, 0);
        stand_ins->burst.clear_calls();
        // The three extra calls run with a count of 0: they must not move the target, create a
        // burst or wrap the byte to 255.
        for (int i = 0; i < n + 3; ++i) call_handler(step_push, task_b);
        const float distance = n * (n + 1) / 30.0f;
        // The tolerance allows for rounding that builds up over as many as 15 float additions.
        EXPECT_NEAR(mem.f32(kind_b + 0x04), 10.0f + 0.6f * distance, 1e-4) << int{n};
        EXPECT_EQ(mem.f32(kind_b + 0x08), 3.0f) << "no vertical movement";
        EXPECT_NEAR(mem.f32(kind_b + 0x0C), 20.0f - 0.8f * distance, 1e-4) << int{n};
        EXPECT_EQ(mem.u8(record_b + 0x365), 0);
        ASSERT_EQ(stand_ins->burst.calls().size(), n) << "a burst each pushed frame";
        EXPECT_EQ(stand_ins->burst.calls()[0].a0, task_b);
    }
    // The first frame moves by n / 15 of the direction.
    write_push(record_b, 6, 1.0f, 0.0f, 0.0f);
    place(kind_b, 0.0f, 0.0f, 0.0f, 0);
    const testbench::MemorySnapshot before(rdram());
    call_handler(step_push, task_b);
    EXPECT_FLOAT_EQ(mem.f32(kind_b + 0x04), 0.4f);
    EXPECT_EQ(mem.u8(record_b + 0x365), 5);
    // The y position is left out of the permitted changes, so the step may not write a different
    // value there.
    EXPECT_EQ(unexpected_changes(before, {{kind_b + 0x04, 4}, {kind_b + 0x0C, 4}, {record_b + 0x365, 1}}), "");
}

}  // namespace
