// The type parts of the residue-driven main handlers of modules 198, 201 and
// 210. cam_rel is 0 (camera heading 0x800) and the heading toward the
// opponent 0x800: toward gives the stick (0, L).
#include <gtest/gtest.h>

#include "main_handlers_harness.h"

namespace ai_family_test {
namespace {

constexpr uint32_t handler = 0x8038CFF4;  // all three modules
// This byte lies at a fixed address that close_engaged leaves alone, so a test may set it before
// the close setup and still find it there.
constexpr uint32_t cycle_counter = 0x8038DAC0;

class ResidueTest : public MainHandlerTest {
protected:
    // Must run after the base SetUp. The empty script leaves 0x800 as the heading's standing
    // answer, which the stick expectations rely on.
    void load(uint16_t section) {
        load_module(section);
        heading->script_returns({}, 0x800);
    }
    void under_way(uint32_t status2) { mem.write_u32(record_b + 0x38, status2); }
    // {tick & 0x3F, stick y, held, pressed, circle mask or 0} over one window each
    struct Window { uint32_t tick; int16_t y; uint16_t held, pressed; uint32_t circle; };
    // Runs each tick at cycle 0 and cycle 3, so tick 10 is tried as 10 and as 3 * 64 + 10 = 202;
    // equal results show that the low six bits decide. The pad and the circle calls are cleared
    // before each frame so that nothing carries over. Calls to buttons are not cleared and add up
    // across the windows.
    void expect_windows(std::initializer_list<Window> windows) {
        for (const auto& w : windows) {
            for (uint32_t cycle : {0u, 3u}) {
                clear_pad();
                circle->clear_calls();
                mem.write_u32(control_task + ai_tick, cycle * 64 + w.tick);
                frame(handler);
                EXPECT_EQ(pad_s16(stick_y), w.y) << w.tick;
                EXPECT_EQ(pad_u16(held), w.held) << w.tick;
                EXPECT_EQ(pad_u16(pressed), w.pressed) << w.tick;
                EXPECT_EQ(circle->calls().empty() ? 0u : circle->calls()[0].a2, w.circle) << w.tick;
            }
        }
    }
};

// ---- module 198 -----------------------------------------------------------------------------

class Module198 : public ResidueTest {
protected:
    void SetUp() override {
        ResidueTest::SetUp();
        load(198);
        distance(40.0f);
    }
};

TEST_F(Module198, FarWindowsWithAFullGauge) {
    gauge(100);
    expect_windows({{0, 80, 0, 0, 0}, {9, 80, 0, 0, 0}, {10, 0, 0, 0, 0}, {33, 0, 0, 0, 0}, {63, 0, 0, 0, 0}});
    // The ten window frames before this one were not cleared from buttons, so a count of 1 also
    // proves that none of them started the action, not even tick 33 right beside it.
    mem.write_u32(control_task + ai_tick, 32);
    frame(handler);
    EXPECT_EQ(buttons->calls().size(), 1u);
    mem.write_u8(record_b + 0x32, 1);
    frame(handler);  // action bits not 0: no action
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_state), 0);
}

// A full turn is 0x2000, so the wander heading 0x1800 is three quarters of a turn, opposite the
// heading 0x800. Its cosine 0 and sine -1, scaled by 2, are the atan2 arguments 0 and -2.
TEST_F(Module198, FarRandomGestureWithALowGaugeAndNothingBetween) {
    gauge(49);
    rng->script_returns({1});
    atan2->script_returns({0x1ABC});
    frame(handler);
    EXPECT_EQ(s16_of(ai_wander_heading), 0x1800);
    EXPECT_EQ(mem.u8(record_b + 0x328), 3);
    EXPECT_EQ(mem.u16(record_b + 0x32A), 0x1ABC);  // no cam_rel correction
    EXPECT_NEAR(atan2->calls()[0].f12, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(atan2->calls()[0].f14, -2.0f);
    gauge(50);
    // Taken after gauge(50), or that setup write would be reported as a change. A gauge of 50 is
    // no longer low and not yet full, so the frame must leave memory as it was.
    testbench::MemorySnapshot before(rdram());
    frame(handler);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
}

TEST_F(Module198, AResidueOneStaggerKeepsTheStepCount) {
    close_engaged(1);
    // A value other than 0 makes it visible if entering the stagger resets the counter.
    work_u8(ai_step_counter, 31);
    mem.write_u8(record_b + 0x2FC, 5);  // & 3 = 1
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x0010);
    EXPECT_EQ(u8_of(ai_substate), 3);
    EXPECT_EQ(u8_of(ai_step_counter), 31);
    under_way(0x80000000u);
    frame(handler);  // ends at once
    EXPECT_EQ(u8_of(ai_substate), 4);
    close_engaged(1);
    // Clears the status left from the stagger, so that the new choice starts with no action under
    // way.
    under_way(0);
    mem.write_u8(record_b + 0x2FC, 7);  // & 3 = 3: the gesture step
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 5);
    under_way(0x80000000u);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 5);
    EXPECT_EQ(u8_of(ai_step_counter), 1);
    // Bit 31 alone kept the gesture step waiting and counting; with bit 28 set as well it moves on
    // to substate 4.
    under_way(0x90000000u);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 4);
}

// ---- module 201 -----------------------------------------------------------------------------

class Module201 : public ResidueTest {
protected:
    void SetUp() override {
        ResidueTest::SetUp();
        load(201);
    }
};

// The choice k is the cycle counter plus the byte at 0x2FC: 0 + 1, 1 + 1, then 2 + 1. The counter
// goes up when a stagger or gesture step ends, not while the step is still waiting, so successive
// choices differ although the byte stays at 1.
TEST_F(Module201, TheCycleCounterTurnsTheChoice) {
    mem.write_u8(cycle_counter, 0);
    mem.write_u8(record_b + 0x2FC, 1);
    gauge(70);
    close_engaged(1);
    frame(handler);  // k = 1: press, stagger
    EXPECT_EQ(pad_u16(pressed), 0x0010);
    EXPECT_EQ(u8_of(ai_substate), 3);
    frame(handler);  // the stagger ends: choose, next cycle
    EXPECT_EQ(u8_of(ai_substate), 1);
    EXPECT_EQ(mem.u8(cycle_counter), 1);
    frame(handler);  // k = 2: the gesture step
    EXPECT_EQ(u8_of(ai_substate), 5);
    under_way(0x20000000u);
    frame(handler);  // bit 31 clear but bits 29-30 set: stays
    EXPECT_EQ(u8_of(ai_substate), 5);
    EXPECT_EQ(mem.u8(cycle_counter), 1);
    under_way(0);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 1);
    EXPECT_EQ(mem.u8(cycle_counter), 2);
    frame(handler);  // k = 3: the action, ai_state untouched
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_substate), 2);
    EXPECT_EQ(u8_of(ai_state), 0);
    mem.write_u8(cycle_counter, 0xFF);
    close_engaged(3);
    frame(handler);  // wraps
    EXPECT_EQ(mem.u8(cycle_counter), 0);
}

// A distance of 22 is already far enough to leave close range. With the field in record_a set, the
// frame presses and stays engaged; once the field is cleared, the same distance ends the
// engagement.
TEST_F(Module201, TheCounterRuleComesBeforeLeaving) {
    gauge(100);
    mem.write_u32(record_a + 0x30, 2u << 25);
    close_engaged(1, 22.0f);
    frame(handler);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    mem.write_u32(record_a + 0x30, 0);
    frame(handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
}

TEST_F(Module201, FarWindows) {
    distance(40.0f);
    // Ticks 0 to 9 run at full stick, 10 to 48 leave the pad alone, and 49 to 63 walk at 40 while
    // holding 0x2000.
    expect_windows({{0, 80, 0, 0, 0}, {9, 80, 0, 0, 0}, {10, 0, 0, 0, 0}, {48, 0, 0, 0, 0}, {49, 40, 0x2000, 0, 0},
                    {63, 40, 0x2000, 0, 0}});
}

// ---- module 210 -----------------------------------------------------------------------------

class Module210 : public ResidueTest {
protected:
    void SetUp() override {
        ResidueTest::SetUp();
        load(210);
    }
};

// Below 70 the pattern byte has no influence: five frames give five circle calls and stay in
// substate 1. At 70 the byte selects the step, and 5 and 9 share substate 2 without a press.
TEST_F(Module210, ALowGaugeOnlyCircles) {
    gauge(69);
    for (uint8_t pattern : {0, 1, 2, 3, 4}) {
        close_engaged(1);
        mem.write_u8(record_b + 0x2FC, pattern);
        frame(handler);
        EXPECT_EQ(u8_of(ai_substate), 1);
    }
    EXPECT_EQ(circle->calls().size(), 5u);
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_TRUE(buttons->calls().empty());
    gauge(70);
    struct { uint8_t pattern, substate; uint16_t press; } cases[] = {{6, 3, 0x10}, {8, 5, 0x10}, {5, 2, 0}, {9, 2, 0}};
    for (const auto& c : cases) {
        clear_pad();
        close_engaged(1);
        mem.write_u8(record_b + 0x2FC, c.pattern);
        frame(handler);
        EXPECT_EQ(u8_of(ai_substate), c.substate) << int(c.pattern);
        EXPECT_EQ(pad_u16(pressed), c.press) << int(c.pattern);
    }
}

TEST_F(Module210, TheFinishAtTheGaugeMaximumSetsTheClass) {
    // The class is set when the gauge equals the maximum field, not a fixed 100: 100 of 120 still
    // presses but leaves the class alone. So does a full gauge while bit 31 of the status is set.
    // The starting values 3 and 7 differ from the written 10 and 0, so an untouched byte can be
    // told from a written one.
    struct { int16_t g, max; uint32_t status2; bool marks; } cases[] = {
        {100, 100, 0, true}, {120, 120, 0, true}, {100, 120, 0, false}, {100, 100, 0x80000000u, false}};
    for (const auto& c : cases) {
        close_engaged(4);
        gauge(c.g);
        mem.write_u16(record_b + 0x04, static_cast<uint16_t>(c.max));
        mem.write_u8(record_b + 0x2D8, 3);
        mem.write_u8(record_b + 0x2D9, 7);
        under_way(c.status2);
        mem.write_u8(control_task + ai_state, 0);
        facing->script_returns({1});
        frame(handler);
        EXPECT_EQ(pad_u16(pressed), 0x8000);
        EXPECT_EQ(mem.u8(record_b + 0x2D8), c.marks ? 10 : 3) << c.g << " " << c.max;
        EXPECT_EQ(mem.u8(record_b + 0x2D9), c.marks ? 0 : 7);
    }
}

TEST_F(Module210, TheWaitGoesToTheFinishWhileUnderWay) {
    close_engaged(2);
    under_way(0x80000000u);
    mem.write_u8(record_b + 0x32, 1);
    frame(handler);
    EXPECT_EQ(u8_of(ai_substate), 4);
}

TEST_F(Module210, FarWindows) {
    distance(40.0f);
    // The circle window, ticks 0 to 31, shows up in the recorded call with argument 0x20, while
    // the pad stays at 0. From 32 the handler walks, and from 48 it presses 0x4000 with the stick
    // at rest.
    expect_windows({{0, 0, 0, 0, 0x20}, {31, 0, 0, 0, 0x20}, {32, 40, 0x2000, 0, 0}, {47, 40, 0x2000, 0, 0},
                    {48, 0, 0, 0x4000, 0}, {63, 0, 0, 0x4000, 0}});
}

}  // namespace
}  // namespace ai_family_test
