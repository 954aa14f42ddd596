// The pause word and the three task flag bits.
#include <cstdint>

#include "engine_fixture.h"

namespace engine_test {
namespace {

// Checks small routines that set, clear and test single bits, first in the global pause word and
// then in the flag half-word of a task record. Most calls go through call_changing with the ranges
// that may change, an empty list meaning none, so a stray write shows up as well as a wrong bit.
// The flag tests run one body over three sets of routine addresses, and the last tests mix the
// flags and pass a null task.
constexpr uint32_t touch_pause_word = 0x8001F6D0;
constexpr uint32_t pause_tasks = 0x8001F6E4;
constexpr uint32_t resume_tasks = 0x8001F6FC;
constexpr uint32_t tasks_paused = 0x8001F718;
constexpr uint32_t touch_task_flags = 0x8001F740;

constexpr uint32_t pause_word = 0x8008D54C;
constexpr uint32_t task = 0x80300000;
constexpr uint32_t flags = task + 0x28;  // GameTask +0x28, u16

using PauseFlags = EngineTest;

TEST_F(PauseFlags, PauseAndResumeTouchOnlyBitZeroOfThePauseWord) {
    // Bit 0 is clear and the other bits are mixed, so both a lost bit and an extra one would show.
    mem.write_u32(pause_word, 0xA5A5A5A4);
    call_changing(pause_tasks, {}, {{pause_word, 4}});
    EXPECT_EQ(mem.u32(pause_word), 0xA5A5A5A5u);
    // Filled with a non-zero value so that the 0 read afterwards must come from the routine, which
    // clears r3 beside its answer in v0.
    ctx.r3 = 0x77;
    EXPECT_EQ(call_changing(tasks_paused, {}, {}).v0, 1u);
    EXPECT_EQ(ctx.r3, 0u);
    call_changing(resume_tasks, {}, {{pause_word, 4}});
    EXPECT_EQ(mem.u32(pause_word), 0xA5A5A5A4u);
    EXPECT_EQ(call(tasks_paused).v0, 0u);
}

// The pause is one bit, not a count: the second pause changes nothing, and a single resume undoes
// both.
TEST_F(PauseFlags, PausingTwiceAndResumingOnceLeavesTheGameUnpaused) {
    call(pause_tasks);
    call(pause_tasks);
    call(resume_tasks);
    EXPECT_EQ(call(tasks_paused).v0, 0u);
}

TEST_F(PauseFlags, TheTouchRoutinesWriteBackWhatTheyRead) {
    mem.write_u32(pause_word, 0x12345679);
    mem.write_u16(flags, 0xBEEF);
    call_changing(touch_pause_word, {}, {});
    call_changing(touch_task_flags, {task}, {});
    EXPECT_EQ(mem.u32(pause_word), 0x12345679u);
    EXPECT_EQ(mem.u16(flags), 0xBEEF);
}

struct FlagCase {
    const char* name;
    uint32_t set, clear, test;
    uint16_t bit;
};

class TaskFlag : public PauseFlags, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(TaskFlag, SetClearAndTestTheirOwnBitOnly) {
    const FlagCase& c = GetParam();
    mem.write_u16(flags + 2, 0x5A5A);  // the half-word beside it stays
    // The low four bits are clear, so setting bit 0x4 gives 0xF0F4. The clear later starts from
    // 0xFFFF, where the same bit leaves 0xFFFB.
    mem.write_u16(flags, 0xF0F0);
    call_changing(c.set, {task}, {{flags, 2}});
    EXPECT_EQ(mem.u16(flags), 0xF0F0 | c.bit);
    ctx.r3 = 0x77;
    EXPECT_EQ(call_changing(c.test, {task}, {}).v0, 1u);
    EXPECT_EQ(ctx.r3, 0u);
    mem.write_u16(flags, static_cast<uint16_t>(0xFFFF));
    call(c.clear, {task});
    EXPECT_EQ(mem.u16(flags), static_cast<uint16_t>(0xFFFF & ~c.bit));
    EXPECT_EQ(call(c.test, {task}).v0, 0u);
    EXPECT_EQ(mem.u16(flags + 2), 0x5A5A);
}

INSTANTIATE_TEST_SUITE_P(Bits, TaskFlag,
                         ::testing::Values(FlagCase{"pausable", 0x8001F74C, 0x8001F75C, 0x8001F76C, 0x1},
                                           FlagCase{"flag1", 0x8001F790, 0x8001F7A0, 0x8001F7B0, 0x2},
                                           FlagCase{"flag2", 0x8001F7D4, 0x8001F7E4, 0x8001F7F4, 0x4}),
                         case_name<FlagCase>);

TEST_F(PauseFlags, EachFlagLeavesTheOthers) {
    call(0x8001F790, {task});  // flag 1
    EXPECT_EQ(call(0x8001F76C, {task}).v0, 0u);
    call(0x8001F74C, {task});  // pausable
    call(0x8001F7E4, {task});  // clear flag 2 (already clear)
    // 0x1 from pausable plus 0x2 from flag 1. Clearing flag 2 while it is already clear must not
    // toggle it on.
    EXPECT_EQ(mem.u16(flags), 0x3);
    EXPECT_EQ(call(0x8001F7B0, {task}).v0, 1u);
    EXPECT_EQ(call(0x8001F7F4, {task}).v0, 0u);
}

TEST_F(PauseFlags, NoTaskIsLeftAloneAndAnswersZero) {
    // With address 0 as the task, the set, clear and touch routines must not write at all, and the
    // tests must answer 0.
    for (uint32_t routine : {0x8001F74Cu, 0x8001F75Cu, 0x8001F790u, 0x8001F7A0u, 0x8001F7D4u, 0x8001F7E4u, 0x8001F740u})
        call_changing(routine, {0u}, {});
    for (uint32_t routine : {0x8001F76Cu, 0x8001F7B0u, 0x8001F7F4u}) EXPECT_EQ(call(routine, {0u}).v0, 0u);
}

}  // namespace
}  // namespace engine_test
