// The main handlers of modules 261 (keep away) and 264: the watch, the
// retreat with its probes and weave, the charge and strike states of 261;
// 264's horizontal-distance movement, side-steps, periodic press and the
// unambiguous cases of its close states. cam_rel is 0 (camera heading
// 0x800) and the heading to the opponent 0: offset 0 is the stick (-R, 0).
#include <gtest/gtest.h>

#include <bit>

#include "main_handlers_harness.h"
#include "testbench/memory_diff.h"

namespace ai_family_test {
namespace {

class KeepAwayTest : public MainHandlerTest {
protected:
    void load(uint16_t module) {
        load_module(module);
        place_own_fighter();
        heading->script_returns({}, 0);
        handler_ = module == 261 ? 0x8038CFF8 : 0x8038CFF4;
        mem.write_u16(record_b + 0x04, 100);
    }
    void run() { frame(handler_); }
    float probe_x(size_t n) const { return std::bit_cast<float>(raycast->calls().at(n).a3); }
    float probe_z(size_t n) const { return std::bit_cast<float>(raycast->calls().at(n).stack[1]); }
    void expect_stick(int16_t x, int16_t y) const {
        EXPECT_EQ(pad_s16(stick_x), x);
        EXPECT_EQ(pad_s16(stick_y), y);
    }
    void mark_stick() {
        mem.write_u16(pad_b + stick_x, 7);
        mem.write_u16(pad_b + stick_y, 7);
    }
    uint32_t handler_ = 0;
};

// ---- module 261 -----------------------------------------------------------------------------

class Module261 : public KeepAwayTest {
protected:
    void SetUp() override {
        KeepAwayTest::SetUp();
        load(261);
    }
};

TEST_F(Module261, GatesOnItsStanceBits) {
    distance(50.0f);
    mem.write_u32(record_b + 0x30, 0x00080000);
    testbench::MemorySnapshot before(rdram());
    run();
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
    mem.write_u32(record_b + 0x30, 0);  // bits 21-22 clear do not stop it
    run();
    EXPECT_EQ(u8_of(ai_substate), 1);
    ASSERT_EQ(hold94->calls().size(), 1u);
    EXPECT_EQ(hold94->calls()[0].a3, 10u);
}

TEST_F(Module261, TheWatchStartsBelowFifteen) {
    distance(15.0f);  // exactly 15: no watch, the retreat runs
    mem.write_u8(record_b + 0x33, 0x1F);
    raycast->script_returns({0});
    run();
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(raycast->calls().size(), 1u);
    distance(14.9f);
    work_u8(ai_substate, 2);
    mark_stick();
    run();
    EXPECT_EQ(u8_of(ai_engaged), 40);
    EXPECT_EQ(u8_of(ai_substate), 0);
    EXPECT_EQ(mem.u8(record_b + 0x390), 1);
    EXPECT_EQ(mem.u8(record_b + 0x33), 0x07);
    expect_stick(7, 7);
    distance(20.0f);
    raycast->script_returns({0});
    run();  // the watch counts down while the retreat goes on
    EXPECT_EQ(u8_of(ai_engaged), 39);
    EXPECT_EQ(mem.u8(record_b + 0x390), 0);
}

TEST_F(Module261, AtFortyItCountsDownInsteadOfRetreating) {
    distance(40.0f);
    work_u8(ai_step_counter, 2);
    run();
    EXPECT_EQ(u8_of(ai_step_counter), 1);
    EXPECT_EQ(u8_of(ai_substate), 0);
    EXPECT_TRUE(raycast->calls().empty());
    work_u8(ai_step_counter, 0);
    run();
    EXPECT_EQ(u8_of(ai_substate), 1);
}

TEST_F(Module261, AFreeRetreatWeavesByTheRoll) {
    distance(39.9f);
    mem.write_u32(control_task + ai_tick, 0xAB08);  // 256 x 8 = a quarter turn: +1024
    raycast->script_returns({0});
    run();
    ASSERT_EQ(raycast->calls().size(), 1u);
    EXPECT_NEAR(probe_x(0), 60.0f, 1e-4);  // 40 behind, h XOR 4096
    EXPECT_NEAR(probe_z(0), -50.0f, 1e-3);
    EXPECT_EQ(pad_u16(held), 0x2000);
    expect_stick(28, -28);  // 40 at 5120
}

TEST_F(Module261, ABlockedRetreatTakesTheSecondFreeSide) {
    struct Case {
        std::vector<int32_t> casts;
        int16_t x, y;
    };
    const Case cases[] = {
        {{1, 0, 0}, -28, -28},  // both free: h - 1024 wins
        {{1, 0, 1}, -28, 28},   // h + 1024
        {{1, 1, 0}, -28, -28},
        {{1, 1, 1}, 7, 7},      // all blocked: the stick keeps its angle
    };
    for (const Case& c : cases) {
        distance(20.0f);
        raycast->clear_calls();
        raycast->script_returns(c.casts);
        mark_stick();
        mem.write_u16(pad_b + held, 0);
        run();
        ASSERT_EQ(raycast->calls().size(), 3u);
        expect_stick(c.x, c.y);
        EXPECT_EQ(pad_u16(held), 0x2000);
    }
}

TEST_F(Module261, ChargeAndStrike) {
    distance(50.0f);
    work_u8(ai_substate, 1);
    gauge(79);
    run();
    EXPECT_EQ(u8_of(ai_substate), 1);
    gauge(80);
    run();
    EXPECT_EQ(u8_of(ai_substate), 2);
    EXPECT_EQ(u8_of(ai_step_counter), 20);
    EXPECT_EQ(mem.u8(record_b + 0x390), 5);
    run();  // the mode byte keeps the countdown going
    EXPECT_EQ(u8_of(ai_step_counter), 19);
    mem.write_u8(record_b + 0x390, 0);
    run();  // neither the strike bits nor the mode byte: back to keeping away
    EXPECT_EQ(u8_of(ai_substate), 0);
    work_u8(ai_substate, 2);
    work_u8(ai_step_counter, 0);
    gauge(100);
    run();
    EXPECT_EQ(u8_of(ai_substate), 3);
    facing->script_returns({0});
    mark_stick();
    run();  // not facing: nothing at all
    EXPECT_EQ(pad_u16(pressed), 0);
    expect_stick(7, 7);
    mem.write_u32(record_b + 0x30, can_act | 0x10);  // bits 3-4 equal 2
    facing->script_returns({1});
    work_u8(ai_state, 1);
    run();
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(u8_of(ai_step_counter), 120);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_EQ(mem.u8(record_b + 0x33) & 0x18, 0x18);
    EXPECT_EQ(u8_of(ai_substate), 3);
}

// ---- module 264 -----------------------------------------------------------------------------

class Module264 : public KeepAwayTest {
protected:
    void SetUp() override {
        KeepAwayTest::SetUp();
        load(264);
        mem.write_u16(gs + 0x30, 0x0101);  // not a multiple of 10, low byte below 241
    }
    void hd(float v) { mem.write_f32(gs + 0xB94, v); }
};

TEST_F(Module264, TheFarApproachByTheHorizontalDistance) {
    hd(30.5f);
    gauge(100);
    run();
    EXPECT_EQ(pad_u16(held), 0x2000);
    expect_stick(-40, 0);
    EXPECT_TRUE(raycast->calls().empty());
    clear_pad();
    work_s16(ai_timer_98, 3);
    run();
    EXPECT_EQ(s16_of(ai_timer_98), 2);
    EXPECT_EQ(pad_u16(held), 0);
    expect_stick(-80, 0);
}

TEST_F(Module264, SeventyTakesTheCloseSideStepSixtyNineTheFarBranch) {
    hd(19.9f);
    gauge(70);
    work_s16(ai_timer_98, 5);
    raycast->script_returns({0});
    run();
    EXPECT_EQ(s16_of(ai_timer_98), 5);
    EXPECT_EQ(raycast->calls().size(), 1u);
    gauge(69);
    raycast->script_returns({0});
    run();
    EXPECT_EQ(s16_of(ai_timer_98), 20);
    EXPECT_EQ(raycast->calls().size(), 2u);
    hd(20.0f);  // at 20 the branch counts as far
    gauge(100);
    work_s16(ai_timer_98, 5);
    raycast->script_returns({0});
    run();
    EXPECT_EQ(s16_of(ai_timer_98), 20);
}

TEST_F(Module264, TheSideStepDirection) {
    struct Case {
        int16_t g;
        uint16_t frames;
        uint32_t status;
        int32_t cast;
        int16_t x, y;
    };
    const Case cases[] = {
        {100, 0x0101, can_act, 0, -80, 0},               // full gauge: s 0, straight in
        {70, 0x0101, can_act | 0x01000000, 0, 0, 80},    // bit 0x100 of the status halfword: h + 2048
        {70, 0x0101, can_act, 0, 0, -80},                // h - 2048
        {70, 0x0101, can_act, 1, 7, 7},                  // blocked: the stick is left
        {70, 0x0014, can_act, 0, -80, 0},                // hd > 14 on a tenth frame: s 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        hd(15.0f);
        gauge(c.g);
        mem.write_u16(gs + 0x30, c.frames);
        mem.write_u32(record_b + 0x30, c.status);
        raycast->script_returns({c.cast});
        mark_stick();
        run();
        expect_stick(c.x, c.y);
    }
}

TEST_F(Module264, ThePeriodicPressInFifteenOf256) {
    for (const uint16_t low : {240, 241, 255}) {
        SCOPED_TRACE(low);
        clear_pad();
        hd(30.5f);
        mem.write_u16(gs + 0x30, static_cast<uint16_t>(0x0300 | low));
        run();
        EXPECT_EQ(pad_u16(pressed), low >= 241 ? 0x4000 : 0);
        EXPECT_EQ(pad_s16(stick_x), low >= 241 ? 0 : -40);
    }
}

TEST_F(Module264, TheOpening) {
    struct Case {
        uint32_t w38;
        uint16_t h9a;
        uint8_t state, cls;
        uint16_t pressed;
        uint8_t counter, substate;
        size_t strikes;
    };
    const Case cases[] = {
        {0x80000000, 0, 0, 0, 0, 20, 3, 0}, {0, 5, 0, 0, 0x0010, 20, 3, 0}, {0, 3, 2, 0, 0, 9, 3, 0},
        {0, 4, 0, 2, 0, 9, 3, 0},           {0, 4, 0, 0, 0, 9, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h9a);
        clear_pad();
        buttons->clear_calls();
        work_u8(ai_substate, 1);
        work_u8(ai_step_counter, 9);
        work_u8(ai_state, c.state);
        work_s16(ai_timer_9a, static_cast<int16_t>(c.h9a));
        mem.write_u32(record_b + 0x38, c.w38);
        mem.write_u8(record_b + 0x2D8, c.cls);
        run();
        EXPECT_EQ(pad_u16(pressed), c.pressed);
        EXPECT_EQ(u8_of(ai_step_counter), c.counter);
        EXPECT_EQ(u8_of(ai_substate), c.substate);
        EXPECT_EQ(buttons->calls().size(), c.strikes);
    }
}

TEST_F(Module264, RecoverAndCounter) {
    work_u8(ai_substate, 3);
    hd(25.0f);  // exactly 25 stays
    run();
    EXPECT_EQ(u8_of(ai_substate), 3);
    hd(25.5f);
    run();
    EXPECT_EQ(u8_of(ai_substate), 0);
    work_u8(ai_substate, 3);
    hd(10.0f);
    gauge(100);
    work_u8(ai_state, 1);
    mem.write_u8(record_b + 0x32, 0x02);
    facing->script_returns({1});
    run();
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u8(record_b + 0x32), 0);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_NE(mem.u8(record_b + 0x391), 0);
    EXPECT_EQ(s16_of(ai_timer_9a), 1);
    // word +0x38 negative, bit 28 clear, bits 26-27 equal 1: the gesture, stored without the camera term
    mem.write_u16(gs + 0x232, 0x0900);  // cam_rel 0x1F00
    atan2->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0x0400; });
    mem.write_u32(record_b + 0x38, 0x84000000);
    clear_pad();
    run();
    EXPECT_EQ(mem.u8(record_b + 0x328), 3);
    EXPECT_EQ(mem.u16(record_b + 0x32A), 0x0400);
    EXPECT_EQ(pad_u16(pressed), 0);
}

}  // namespace
}  // namespace ai_family_test
