// The model-entry cycles: entries due by event time, one per frame, the 15-,
// 16- and 5-step wraps, the rest entries, and actor 20's two cycles.
#include "actor_harness.h"

namespace actor_test {
namespace {

class Cycles : public ActorTest {
protected:
    // A table whose step i is due at i seconds and shows mode `mode(i)`.
    template <typename Mode>
    void table(const actors::CycleRow& c, Mode mode) {
        mem.write_f64(c.unit, 1000000.0);
        for (uint32_t i = 0; i < c.steps; ++i) {
            mem.write_f32(c.table + 8 * i, static_cast<float>(i));
            mem.write_u32(c.table + 8 * i + 4, mode(i));
        }
    }
    uint32_t start(uint32_t set_target, const actors::CycleRow& c) {
        if (c.task != 0) mem.write_u32(c.task, task);
        now_us = 0;
        call(set_target, {1u});
        return mem.u32(c.index);
    }
};

TEST_F(Cycles, OverdueEntriesFireOnePerFrame) {
    const auto& c = rows::cycle_02_1;  // actor 2: bank 45, modes 0, 1, 2
    table(c, [](uint32_t i) { return i % 3; });
    EXPECT_EQ(start(0x801CED5C, c), 0u);
    now_us = 4500000;  // steps 0..4 are all due
    for (uint32_t frame = 1; frame <= 5; ++frame) {
        call(0x801CEF20, {task});
        EXPECT_EQ(mem.u32(c.index), frame);
        EXPECT_EQ(set_40->calls().size(), frame);
        EXPECT_EQ(set_40->calls().back().a1, 45u);
        EXPECT_EQ(set_40->calls().back().a2, (frame - 1) % 3);
    }
    call(0x801CEF20, {task});  // step 5 is not due before 5 s
    EXPECT_EQ(mem.u32(c.index), 5u);
}

TEST_F(Cycles, SixteenAndFiveStepCyclesWrapAndRenewTheirMark) {
    // Actor 20's second cycle has five steps.
    const auto& five = rows::cycle_20_2;
    table(five, [](uint32_t) { return 1u; });
    start(0x801D637C, five);
    EXPECT_EQ(mem.u32(0x801DB8A4), 1u);  // the second cycle's start writes 1
    now_us = 10000000;
    for (uint32_t frame = 1; frame <= 4; ++frame) call(0x801D6514, {task});
    EXPECT_EQ(mem.u32(five.index), 4u);
    now_us = 20000000;
    call(0x801D6514, {task});
    EXPECT_EQ(mem.u32(five.index), 0u);
    EXPECT_EQ(mem.u32(five.mark), 0u);
    EXPECT_EQ(mem.u32(five.mark + 4), 20000000u);
    // Actor 21's cycle has sixteen steps on bank 40: modes 0 and 1 show entries 4 and 5.
    const auto& sixteen = rows::cycle_21_1;
    table(sixteen, [](uint32_t i) { return i % 2; });
    mem.write_u32(sixteen.index, 14);
    mem.write_u32(sixteen.mark, 0);
    mem.write_u32(sixteen.mark + 4, 0);
    now_us = 16000000;
    call(0x801D6B48, {task});
    EXPECT_EQ(mem.u32(sixteen.index), 15u);  // step 15 exists
    EXPECT_EQ(set_40->calls().back().a2, 4u);
    call(0x801D6B48, {task});
    EXPECT_EQ(mem.u32(sixteen.index), 0u);
    EXPECT_EQ(set_40->calls().back().a2, 5u);
    EXPECT_EQ(mem.u32(sixteen.mark + 4), 16000000u);
}

TEST_F(Cycles, SetTargetZeroRestsActor21OnEntry4OfBank40AndActor22OnEntry6Of320) {
    mem.write_u32(0x801E1730, task);
    call(0x801D6AB8, {0u});
    ASSERT_EQ(set_40->calls().size(), 1u);
    EXPECT_EQ(set_40->calls()[0].a1, 40u);
    EXPECT_EQ(set_40->calls()[0].a2, 4u);
    mem.write_u32(0x801E1770, task);
    call(0x801D7044, {0u});
    ASSERT_EQ(set_44->calls().size(), 1u);
    EXPECT_EQ(set_44->calls()[0].a1, 320u);
    EXPECT_EQ(set_44->calls()[0].a2, 6u);
}

TEST_F(Cycles, WhenBothOfActor20sCyclesFireTheSecondsEntryStays) {
    release_actors();
    const auto& first = rows::cycle_20_1;
    const auto& second = rows::cycle_20_2;
    table(first, [](uint32_t) { return 0u; });
    table(second, [](uint32_t) { return 1u; });
    start(0x801D637C, second);
    mem.write_u32(first.target, 1);
    mem.write_u32(first.index, 0);
    mem.write_u32(0x801DB89C, 0);
    mem.write_u32(0x801DB8A0, 0);
    now_us = 1000;
    call(0x801D60C8, {task, object_array});
    ASSERT_EQ(set_40->calls().size(), 2u);
    EXPECT_EQ(set_40->calls()[0].a2, 0u);  // the first cycle's step
    EXPECT_EQ(set_40->calls()[1].a2, 1u);  // then the second's, which stays
}

TEST_F(Cycles, ActorOnesRestAndCycleEntriesFollowItsAlternateFace) {
    mem.write_u32(0x801DAC50, task);
    mem.write_u32(0x801DAC84, 1);
    call(0x801CE3D0, {0u});
    EXPECT_EQ(set_40->calls().at(0).a2, 4u);
    mem.write_u32(0x801DAC84, 0);
    call(0x801CE3D0, {0u});
    EXPECT_EQ(set_40->calls().at(1).a2, 0u);
    EXPECT_EQ(mem.u32(0x801DAC58), 0u);
}

}  // namespace
}  // namespace actor_test
