// The type parts of the main handlers of modules 222, 234, 219 and 258.
// cam_rel is 0 (camera heading 0x800) and the heading toward the opponent
// 0x800 unless a test says otherwise: toward gives (0, L), away (0, -L).
#include <gtest/gtest.h>

#include "main_handlers_harness.h"

namespace ai_family_test {
namespace {

// Drives four modules' handlers frame by frame through gestures, weaving, wall probes and escapes,
// and checks the pad, the timers and the records they write. The fixture links two object chains:
// one gives the probes a position, the other holds the own side's heading. Faked services answer
// from scripts, so a test decides whether a probe hits or the opponent is in the arc. Timers and
// stick values persist between frames, which is why many steps rewrite a timer or clear the pad
// before the next call.
constexpr uint32_t own_object = 0x80320300, own_kind = 0x80320400;
constexpr uint32_t own_model = 0x80321000;  // the harness's model record of both tasks
// Equal addresses do not clash, since a test loads just one module; only module 219 has its
// handler elsewhere.
constexpr uint32_t handler_222 = 0x8038CFF4, handler_234 = 0x8038CFF4, handler_219 = 0x8038D000, handler_258 = 0x8038CFF4;

class LateHandlers : public MainHandlerTest {
protected:
    void load(uint16_t section) {
        load_module(section);
        heading->script_returns({}, 0x800);
        place_own_fighter();
        // A second chain beside the one from place_own_fighter(): task to object to kind, whose
        // halfword at +0x12 the module 219 tests set as the own heading.
        mem.write_u32(task_b + 0x24, own_object);
        mem.write_u32(own_object + 0x2C, own_kind);
    }
};

// ---- module 222 -----------------------------------------------------------------------------

TEST_F(LateHandlers, Module222GesturesUpCloseWithALowGauge) {
    load(222);
    close_engaged(1);
    gauge(70);
    frame(handler_222);
    EXPECT_EQ(mem.u8(record_b + 0x328), 3);
    EXPECT_EQ(s16_of(ai_timer_98), 30);
    EXPECT_FLOAT_EQ(atan2->calls().at(0).f14, -4.0f);  // away: 0x800 + 4096
    EXPECT_TRUE(buttons->calls().empty() && circle->calls().empty());
    // Zeroed so that a second gesture would show. With the timer at 30 the gesture is passed over
    // and the handler goes on to choose.
    mem.write_u8(record_b + 0x328, 0);
    frame(handler_222);  // the timer stays 30 at close range: the choose step runs
    EXPECT_EQ(mem.u8(record_b + 0x328), 0);
    EXPECT_EQ(s16_of(ai_timer_98), 30);
    EXPECT_EQ(buttons->calls().size(), 1u);
}

TEST_F(LateHandlers, Module222FarStickAndTheFarTimerDistance) {
    load(222);
    // Sets the far limit that this test relies on: 30.0 lies below it, 45.5 just above, where the
    // run value 0x2000 and the timer appear.
    mem.write_f64(0x8038DB00, 45.0);
    distance(30.0f);
    frame(handler_222);  // timer 0, gauge low: no stick
    EXPECT_EQ(pad_s16(stick_y), 0);
    gauge(100);
    frame(handler_222);
    EXPECT_EQ(pad_s16(stick_y), 80);
    gauge(0);
    distance(45.5f);
    clear_pad();
    frame(handler_222);
    EXPECT_EQ(pad_u16(held), 0x2000);
    EXPECT_EQ(pad_s16(stick_y), 40);
    EXPECT_EQ(s16_of(ai_timer_98), 14);
}

TEST_F(LateHandlers, Module222ModeByteInPlaceOfAnAction) {
    load(222);
    // A running timer keeps the gesture out of the way, so the frame reaches the choice that the
    // full gauge decides.
    work_s16(ai_timer_98, 30);
    close_engaged(1);
    gauge(100);
    frame(handler_222);
    EXPECT_EQ(mem.u8(record_b + 0x390), 1);
    EXPECT_EQ(mem.u16(record_b + 0x44), 50);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_TRUE(buttons->calls().empty());
    for (uint8_t bits : {0x08, 0x10}) {
        close_engaged(1);
        mem.write_u8(record_b + 0x33, bits);
        // Taken after the setup writes, so the empty expected list demands that the frame itself
        // leaves nothing changed. Either bit alone has to stop the handler this early.
        testbench::MemorySnapshot before(rdram());
        frame(handler_222);  // returns after the hold counter
        EXPECT_EQ(before.describe_unexpected({}, sp()), "");
    }
    // No new close_engaged() is needed: the frames above changed nothing, so the handler is still
    // engaged in sub-state 1.
    mem.write_u8(record_b + 0x33, 0x18);  // both: cleared, and it goes on
    frame(handler_222);
    EXPECT_EQ(mem.u8(record_b + 0x33), 0);
}

// ---- module 234 -----------------------------------------------------------------------------

TEST_F(LateHandlers, Module234WeavesInAndOut) {
    load(234);
    distance(45.0f);
    work_s16(ai_timer_98, 7);
    // Length 80 turned by an eighth of a circle gives 80 * 0.707 = 56 on both axes. Ticks 16 and
    // 48 lean to opposite sides and tick 0 goes straight in.
    struct { uint32_t tick; int16_t timer; int16_t x, y; } cases[] = {
        {16, 0, 56, 56}, {48, 0, -56, 56}, {0, 0, 0, 80}};
    for (const auto& c : cases) {
        // A value the handler does not use here, so reading 1 afterwards proves a write on each
        // pass.
        mem.write_u8(own_model + 0x9C, 9);
        mem.write_u32(control_task + ai_tick, c.tick);
        frame(handler_234);
        EXPECT_EQ(s16_of(ai_timer_98), 0);
        EXPECT_EQ(mem.u8(own_model + 0x9C), 1);
        EXPECT_EQ(pad_s16(stick_x), c.x) << c.tick;
        EXPECT_EQ(pad_s16(stick_y), c.y) << c.tick;
    }
    distance(30.0f);
    // Within range the timer picks the stage: 75 backs off at full stick, 110 sets the pose byte
    // to 3, and 120 leaves the stick at rest.
    work_s16(ai_timer_98, 75);
    mem.write_u32(control_task + ai_tick, 0);
    frame(handler_234);
    EXPECT_EQ(pad_s16(stick_y), -80);  // retreat
    work_s16(ai_timer_98, 110);
    frame(handler_234);
    EXPECT_EQ(mem.u8(own_model + 0x9C), 3);
    // Without this the stick of -80 from the retreat would still be in the pad and hide that the
    // last stage pushes nothing.
    clear_pad();
    work_s16(ai_timer_98, 120);
    frame(handler_234);
    EXPECT_EQ(pad_s16(stick_y), 0);
}

TEST_F(LateHandlers, Module234WaitsForThePoseByte) {
    load(234);
    close_engaged(2);
    // Third byte of the big-endian status word, so this sets bit 9 and leaves the can_act bits
    // alone.
    mem.write_u8(record_b + 0x32, 2);
    frame(handler_234);
    EXPECT_EQ(mem.u8(own_model + 0x9C), 3);
    EXPECT_EQ(u8_of(ai_substate), 3);
    for (int i = 0; i < 5; ++i) frame(handler_234);
    EXPECT_EQ(u8_of(ai_substate), 3);
    // Five frames did not move the sub-state on. The handler waits for this byte to reach zero,
    // and here the test has to clear it; sub-state 4 follows one frame later, the circling one
    // frame after that.
    mem.write_u8(own_model + 0x9C, 0);
    frame(handler_234);
    EXPECT_EQ(u8_of(ai_substate), 4);
    frame(handler_234);
    ASSERT_EQ(circle->calls().size(), 1u);
    EXPECT_EQ(circle->calls()[0].a2, 16u);
}

// ---- module 219 -----------------------------------------------------------------------------

TEST_F(LateHandlers, Module219TurnsEverySixtySecondFrame) {
    load(219);
    distance(50.0f);
    mem.write_u16(own_kind + 0x12, 0x0123);
    // The subtraction wraps to 0xF123; adding 0x1000 in 16 bits gives 0x0123 again, equal to the
    // own heading, so the difference e is exactly 0.
    mem.write_u16(gs + 0xB98, static_cast<uint16_t>(0x0123 - 0x1000));  // second side: + 0x1000, e = 0
    std::vector<int> turns;
    for (int f = 0; f < 130; ++f) {
        const int16_t before = s16_of(ai_wander_heading);
        frame(handler_219);
        if (s16_of(ai_wander_heading) != before) {
            turns.push_back(f);
            EXPECT_EQ(s16_of(ai_wander_heading), before + 2048);  // e = 0: +2048
        }
    }
    // Frames count from 0, so the 62nd frame is index 61 and the next turn comes at 61 + 62 = 123.
    // A third would fall on 185, past the 130 frames run.
    EXPECT_EQ(turns, (std::vector<int>{61, 123}));
    EXPECT_EQ(pad_u16(held), 0x2000);
}

TEST_F(LateHandlers, Module219TurnsAwayFromTheSideFacingOnAHit) {
    load(219);
    distance(50.0f);
    mem.write_u16(own_kind + 0x12, 0);
    // 0x1100 is 4352, beyond the signed 13-bit limit of 4095, so it wraps to 4352 - 8192 = -3840.
    // A negative e turns by +2048, as e = 0 does, and a positive one by -2048.
    mem.write_u16(gs + 0xB98, 0x0100);  // e = 0x1100 - 0: negative in 13 bits
    // A probe hit turns at once, without waiting for the 62 frames. The script covers one answer,
    // so it is set again for the second frame.
    raycast->script_returns({1});
    frame(handler_219);
    EXPECT_EQ(s16_of(ai_wander_heading), 2048);
    mem.write_u16(gs + 0xB98, static_cast<uint16_t>(0x0100 - 0x1000));  // e = 0x100: positive
    raycast->script_returns({1});
    frame(handler_219);
    EXPECT_EQ(s16_of(ai_wander_heading), 0);
    EXPECT_EQ(s16_of(ai_wander_steps), 0);
}

TEST_F(LateHandlers, Module219PressesWhenTheOpponentComesIntoItsArc) {
    load(219);
    gauge(100);
    distance(39.5f);
    // The first facing test fails and the second passes, so the press can only come from the later
    // one.
    facing->script_returns({0, 1});
    frame(handler_219);  // the second facing test, after the stick
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(s16_of(ai_timer_98), 100);
    clear_pad();
    facing->script_returns({}, 1);
    frame(handler_219);  // blocked by the timer: still roaming (d >= 20)
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(s16_of(ai_timer_98), 99);
    distance(10.0f);
    work_s16(ai_timer_98, 0);
    frame(handler_219);  // close: engage
    EXPECT_EQ(u8_of(ai_engaged), 1);
    gauge(0);
    for (int i = 0; i < 3; ++i) {
        clear_pad();
        frame(handler_219);
        // The timer that blocked the press while roaming does not block it here: it reads 30 after
        // the third press.
        EXPECT_EQ(pad_u16(pressed), 0x8000);  // no gauge test, every frame
        EXPECT_EQ(pad_u16(held), 0);
    }
    EXPECT_EQ(s16_of(ai_timer_98), 30);
}

// ---- module 258 -----------------------------------------------------------------------------

TEST_F(LateHandlers, Module258EscapesForFiftyFrames) {
    load(258);
    gauge(40);
    distance(30.0f);
    // The two answers serve the probes in order: 0x800 + 4096 is blocked, then 0x800 + 6144 = 8192
    // is free and wraps to heading 0.
    raycast->script_returns({1, 0});  // straight away blocked, 6144 free
    frame(handler_258);
    EXPECT_EQ(pad_s16(stick_x), 0);
    EXPECT_EQ(pad_s16(stick_y), 0);
    EXPECT_EQ(s16_of(ai_timer_98), 50);
    EXPECT_EQ(s16_of(ai_wander_heading), (0x800 + 6144) & 0x1FFF);
    // The chosen heading is held for as long as the timer runs, with no new probe: the count is
    // still the two from the first frame. Frame 51 searches again.
    for (int i = 0; i < 50; ++i) {
        clear_pad();
        frame(handler_258);
        ASSERT_EQ(pad_u16(held), 0x2000) << i;
        EXPECT_EQ(pad_s16(stick_x), -40);  // angle 0
    }
    EXPECT_EQ(raycast->calls().size(), 2u);
    raycast->script_returns({1, 1, 1});
    frame(handler_258);  // the next search: every way blocked, straight away
    EXPECT_EQ(s16_of(ai_wander_heading), 0x1800);
    distance(60.0f);
    work_s16(ai_timer_98, 0);
    clear_pad();
    // At 60 units with the timer at 0 the handler has nothing to do, so no byte outside the
    // expected list may differ.
    testbench::MemorySnapshot before(rdram());
    frame(handler_258);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
}

TEST_F(LateHandlers, Module258FullGaugeWalksInOrSpendsItsBudget) {
    load(258);
    // A counter kept in the decision task, not in the control task's work area, so it is addressed
    // directly.
    constexpr uint32_t budget = decision_task + 0x98;
    gauge(100);
    distance(30.0f);
    frame(handler_258);
    EXPECT_EQ(pad_u16(held), 0x2000);
    EXPECT_EQ(pad_s16(stick_y), 40);
    distance(41.0f);
    facing->script_returns({}, 1);
    mem.write_u8(record_b + 0x2FC, 7);
    mem.write_u16(budget, 3);
    clear_pad();
    frame(handler_258);
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(mem.u16(budget), 2);
    // With the budget at zero the same distance, facing and gauge no longer give a press; the
    // handler runs in instead.
    mem.write_u16(budget, 0);
    clear_pad();
    frame(handler_258);
    EXPECT_EQ(pad_u16(pressed), 0);
    EXPECT_EQ(pad_u16(held), 0x2000);
}

}  // namespace
}  // namespace ai_family_test
