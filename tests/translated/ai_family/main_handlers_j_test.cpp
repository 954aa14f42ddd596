// The main handler of module 159: the close-range sub-states, the probing far
// range (weave, detour, both probes blocked) and the weak retreat that its
// decision task's mode byte allows. cam_rel is 0 (camera heading 0x800), the
// own fighter stands at (100, 5, -50).
#include <gtest/gtest.h>

#include <bit>

#include "main_handlers_harness.h"
#include "testbench/memory_diff.h"

namespace ai_family_test {
namespace {

constexpr uint32_t handler_159 = 0x8038CFF4;

class Module159 : public MainHandlerTest {
protected:
    void SetUp() override {
        MainHandlerTest::SetUp();
        load_module(159);
        place_own_fighter();
        heading->script_returns({}, 0);  // probes toward +x, stick (-R, 0)
        mem.write_u16(record_b + 0x00, 100);
        mem.write_u16(record_b + 0x02, 100);
        mem.write_u8(decision_task + 0xA0, 3);
    }
    void weak() { mem.write_u16(record_b + 0x02, 20); }  // a fifth of 100
    float probe_x(size_t n) const { return std::bit_cast<float>(raycast->calls().at(n).a3); }
    float probe_z(size_t n) const { return std::bit_cast<float>(raycast->calls().at(n).stack[1]); }
    void expect_stick(int16_t x, int16_t y) const {
        EXPECT_EQ(pad_s16(stick_x), x);
        EXPECT_EQ(pad_s16(stick_y), y);
    }
};

TEST_F(Module159, TheHoldCounterOfTheFrame) {
    distance(40.0f);
    hold94->script_returns({2});
    frame(handler_159);
    ASSERT_EQ(hold94->calls().size(), 1u);
    EXPECT_EQ(hold94->calls()[0].a3, 30u);
    EXPECT_TRUE(raycast->calls().empty());
    expect_stick(0, 0);
}

struct Weave159 {
    uint32_t word_9c;
    int16_t x, y;
};
class Weave : public Module159, public testing::WithParamInterface<Weave159> {};
TEST_P(Weave, AFreeWayAheadWeavesByTheLowByteOfTheWord) {
    distance(40.0f);
    work_s16(ai_timer_9a, 0);
    mem.write_u32(control_task + ai_tick, GetParam().word_9c);
    raycast->script_returns({0});
    frame(handler_159);
    ASSERT_EQ(raycast->calls().size(), 1u);  // 20 ahead: toward +x
    EXPECT_NEAR(probe_x(0), 120.0f, 1e-4);
    EXPECT_NEAR(probe_z(0), -50.0f, 1e-4);
    expect_stick(GetParam().x, GetParam().y);
    EXPECT_EQ(s16_of(ai_wander_heading), 0);  // consumed within the frame
    EXPECT_EQ(mem.u32(control_task + ai_tick), GetParam().word_9c);
    EXPECT_EQ(pad_u16(held), 0);
}
// 128 times the low byte: 16 is a quarter turn (+1024), 48 three quarters
// (-1024), 80 wraps to a quarter turn, 0 and 32 weave by nothing.
INSTANTIATE_TEST_SUITE_P(Module159, Weave,
                         testing::Values(Weave159{0x12345610, -56, 56}, Weave159{0x00000030, -56, -56},
                                         Weave159{0x00000050, -56, 56}, Weave159{0xFFFFFF00, -80, 0},
                                         Weave159{0x00000020, -80, 0}));

struct Detour159 {
    std::vector<int32_t> casts;
    float d;
    int16_t counter;
    uint16_t held;
    int16_t x, y;
};
class Detour : public Module159, public testing::WithParamInterface<Detour159> {};
TEST_P(Detour, ABlockedWayTurnsAQuarter) {
    const Detour159 c = GetParam();
    heading->script_returns({}, 0x800);  // toward +z
    distance(c.d);
    raycast->script_returns(c.casts);
    frame(handler_159);
    ASSERT_EQ(raycast->calls().size(), 2u);
    EXPECT_NEAR(probe_x(0), 100.0f, 1e-4);  // 20 toward +z
    EXPECT_NEAR(probe_z(0), -30.0f, 1e-4);
    EXPECT_NEAR(probe_x(1), 40.0f, 1e-4);  // 60 at h + 2048 (0x1000: -x)
    EXPECT_NEAR(probe_z(1), -50.0f, 1e-3);
    EXPECT_EQ(s16_of(ai_timer_9a), c.counter);
    EXPECT_EQ(pad_u16(held), c.held);
    expect_stick(c.x, c.y);
}
INSTANTIATE_TEST_SUITE_P(Module159, Detour,
                         testing::Values(Detour159{{1, 0}, 50.0f, 0, 0, 80, 0},         // h + 2048, no Z at 50
                                         Detour159{{1, 1}, 40.0f, 0, 0, -80, 0},        // both blocked: h - 2048
                                         Detour159{{1, 0}, 50.5f, 19, 0x2000, 40, 0}));  // beyond 50: Z, R 40

TEST_F(Module159, TheApproachCounterRunsOutAfterADetour) {
    distance(40.0f);
    work_s16(ai_timer_9a, 1);
    raycast->script_returns({0});
    frame(handler_159);
    EXPECT_EQ(s16_of(ai_timer_9a), 0);
    EXPECT_EQ(pad_u16(held), 0x2000);
    expect_stick(-40, 0);
    clear_pad();
    raycast->script_returns({0});
    frame(handler_159);
    EXPECT_EQ(s16_of(ai_timer_9a), 0);
    EXPECT_EQ(pad_u16(held), 0);
    expect_stick(-80, 0);
}

struct Retreat159 {
    float d;
    int16_t g;
    std::vector<int32_t> casts;
    size_t probes;
    uint16_t pressed;
    int16_t x;  // of the stick away from the opponent, 0 when not steering
};
class Retreat : public Module159, public testing::WithParamInterface<Retreat159> {};
TEST_P(Retreat, AWeakCombatantBacksAwayOrStrikes) {
    const Retreat159 c = GetParam();
    weak();
    close_engaged(2, c.d);  // close range too: the retreat wins
    gauge(c.g);
    work_s16(ai_timer_9a, 7);
    raycast->script_returns(c.casts);
    frame(handler_159);
    ASSERT_EQ(raycast->calls().size(), c.probes);
    if (c.probes == 1) {
        EXPECT_NEAR(probe_x(0), 80.0f, 1e-4);  // 20 behind: h + 4096
        EXPECT_NEAR(probe_z(0), -50.0f, 1e-3);
    }
    EXPECT_EQ(pad_u16(pressed), c.pressed);
    expect_stick(c.x, 0);
    EXPECT_EQ(s16_of(ai_timer_9a), c.x != 0 ? 0 : 7);
    EXPECT_EQ(u8_of(ai_substate), 2);
}
INSTANTIATE_TEST_SUITE_P(Module159, Retreat,
                         testing::Values(Retreat159{30.5f, 31, {}, 0, 0x8000, 0},    // still far: strike
                                         Retreat159{30.0f, 31, {1}, 1, 0x8000, 0},   // cornered: strike
                                         Retreat159{10.0f, 31, {0}, 1, 0, 80},       // room behind: away
                                         Retreat159{30.5f, 30, {}, 0, 0, 80}));      // low gauge: away

TEST_F(Module159, TheRetreatNeedsWeaknessAndTheModeByte) {
    mem.write_u16(record_b + 0x00, 104);  // a fifth is 20
    mem.write_u16(record_b + 0x02, 21);
    distance(10.0f);
    frame(handler_159);  // not weak: close range engages
    EXPECT_EQ(u8_of(ai_engaged), 1);
    mem.write_u16(record_b + 0x02, 20);
    mem.write_u8(decision_task + 0xA0, 0);
    frame(handler_159);  // weak, mode 0: close range goes on
    EXPECT_TRUE(raycast->calls().empty());
    mem.write_u8(decision_task + 0xA0, 3);
    gauge(10);
    frame(handler_159);
    EXPECT_TRUE(raycast->calls().empty());
    expect_stick(80, 0);
}

TEST_F(Module159, CloseRangeEntryCheckAndLeave) {
    distance(14.9f);
    frame(handler_159);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    EXPECT_EQ(u8_of(ai_substate), 1);
    EXPECT_TRUE(circle->calls().empty());
    // the opponent check needs +0x2D1 of 5 besides the stance or state 2
    gauge(100);
    mem.write_u32(record_a + 0x30, 2u << 25);
    mem.write_u8(record_a + 0x2D1, 4);
    frame(handler_159);
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(circle->calls().size() + buttons->calls().size(), 1u);
    mem.write_u8(record_a + 0x2D1, 5);
    frame(handler_159);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(circle->calls().size() + buttons->calls().size(), 1u);
    mem.write_u32(record_a + 0x30, 0);
    distance(20.5f);
    frame(handler_159);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(u8_of(ai_substate), 0);
}

TEST_F(Module159, TheSubStates) {
    close_engaged(1, 20.0f);  // exactly 20 stays close
    gauge(70);
    frame(handler_159);
    EXPECT_EQ(circle->calls().size(), 1u);
    gauge(71);
    frame(handler_159);
    EXPECT_EQ(buttons->calls().size(), 1u);
    EXPECT_EQ(u8_of(ai_state), 1);
    EXPECT_EQ(u8_of(ai_substate), 2);

    work_u8(ai_state, 2);  // the engagement byte 2: state 3, sub-state 3
    gauge(100);
    work_u8(ai_step_counter, 9);
    mem.write_u8(record_b + 0x32, 0x47);
    facing->script_returns({1});
    frame(handler_159);
    EXPECT_EQ(u8_of(ai_state), 3);
    EXPECT_EQ(u8_of(ai_substate), 4);
    EXPECT_EQ(u8_of(ai_step_counter), 0);
    EXPECT_EQ(pad_u16(pressed), 0);
    frame(handler_159);  // strike without a facing test
    EXPECT_EQ(facing->calls().size(), 1u);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u8(record_b + 0x32), 0x44);
    EXPECT_EQ(u8_of(ai_state), 0);
    EXPECT_EQ(u8_of(ai_substate), 5);
    frame(handler_159);  // one frame of recovery
    EXPECT_EQ(u8_of(ai_substate), 1);

    close_engaged(3);
    gauge(99);
    frame(handler_159);
    EXPECT_EQ(circle->calls().size(), 2u);
    EXPECT_EQ(u8_of(ai_substate), 3);
}

}  // namespace
}  // namespace ai_family_test
