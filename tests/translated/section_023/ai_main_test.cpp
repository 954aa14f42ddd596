// The type-41 AI's frame state: its gates, the recovery rule, the modes, the
// low-health branch with its special press, the move with its probes and the
// steering that writes the stick of its side's virtual pad.
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "scene23_fixture.h"
#include "testbench/angle_tables.h"
#include "velquora/section_020.h"

namespace {

using namespace scene23_test;
namespace s20 = velquora::section_20;

constexpr uint32_t ai_main = 0x802417E4;
// The own record and the opponent's. The parent chain built in SetUp makes the AI play side 1, and
// swapping these two would test the thresholds against the wrong fighter.
constexpr uint32_t record_r = 0x801BC03C, record_o = 0x801BC3D8;  // side 1: own record A
constexpr uint32_t pad = 0x801BBC8C;                               // side 1's virtual pad
constexpr uint32_t held = 2, pressed = 4, stick_x = 6, stick_y = 8;
// These offsets are in the AI task's own work area, while the count of special presses at +0xA0 is
// read from the parent task. A test that sets presses on t would not affect the low branch.
constexpr uint32_t step_counter = 0x90, state_91 = 0x91, mode = 0x92, recovering = 0x95;
constexpr uint32_t move_heading = 0x96, guard_counter = 0x9A, tick = 0x9C;
constexpr uint32_t presses = 0xA0;
constexpr uint32_t can_act = 0x00600000;
constexpr uint32_t state_word = velquora::kernel::game_task::state_handler;

// The AI reads records, a distance and its work bytes, and answers through the virtual pad. The
// routines it asks for facing, heading, probes and random draws are replaced by scripted fakes, so
// a row can choose a branch and then check the pad, the mode and the calls made.
class Scene23AiMain : public Scene23Test {
protected:
    void SetUp() override {
        Scene23Test::SetUp();
        testbench::write_angle_tables(rdram());
        const double k[] = {0.5, 0.6, 0.7, 0.3, 0.4, 0.5, 0.45, 0.9};  // K1..K8
        // Pairs each constant with its address by index. The last address skips 8 bytes, from
        // 0x802491C0 to 0x802491D0, so the list cannot be replaced by a base and a step.
        const uint32_t k_at[] = {0x80249190, 0x80249198, 0x802491A0, 0x802491A8,
                                 0x802491B0, 0x802491B8, 0x802491C0, 0x802491D0};
        for (int i = 0; i < 8; ++i) data.f64(k_at[i], k[i]);
        parent = spawn(0);
        t = spawn(0);
        // The AI finds its fighter by going up two links: its own +0x0C gives the parent, and the
        // parent's +0x0C gives the player's task. Both must be set before the first frame.
        mem.write_u32(t + 0x0C, parent);
        mem.write_u32(parent + 0x0C, player_task);  // side 1
        mem.write_u32(player_record + 4, std::bit_cast<uint32_t>(100.0f));  // own fighter at (100, 5, -50)
        mem.write_u32(player_record + 8, std::bit_cast<uint32_t>(5.0f));
        mem.write_u32(player_record + 0xC, std::bit_cast<uint32_t>(-50.0f));
        fresh();
    }
    // Both records healthy (H0 100, H2 100, H4 50, H6 150, H8 100, HA 100), the
    // own one able to act, phase 5 at distance 25, the pad and the AI work
    // cleared, three special presses, every fake's log and script cleared.
    void fresh() {
        // With the constants above, these values put the limits at round numbers: K1 x H8 is 50,
        // K2 x H0 is 60 and K3 x H0 is 70. The rows set fields just at or beside these numbers.
        for (uint32_t r : {record_r, record_o}) {
            for (uint32_t i = 0; i < 0x2E0; i += 4) mem.write_u32(r + i, 0);
            set_h(r, 0x0, 100);
            set_h(r, 0x2, 100);
            set_h(r, 0x4, 50);
            set_h(r, 0x6, 150);
            set_h(r, 0x8, 100);
            set_h(r, 0xA, 100);
        }
        // Has to follow the clearing loop, which covers +0x30 as well. Without these bits a frame
        // stops at the first gate.
        mem.write_u32(record_r + 0x30, can_act);
        for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(pad + i, 0);
        for (uint32_t i = 0x90; i < 0xA0; i += 4) mem.write_u32(t + i, 0);
        mem.write_u8(gs + 0x1031, 5);
        distance(25.0f);
        mem.write_u16(gs + 0x232, 0x0800);  // no camera correction
        mem.write_u8(parent + presses, 3);
        mem.write_u16(parent + 0x9A, 0);
        for (testbench::RecordingFake* f : {&print, &hold_a8, &hold_94, &side_arc, &half_arc, &heading, &circle,
                                            &raycast, &rng}) {
            // Scripts are cleared along with the logs, so results left over from one row cannot
            // reach the next. Until a row scripts something else, the fakes answer 0: not facing,
            // no wall hit, heading 0.
            f->clear_calls();
            f->script_returns({}, 0);
        }
    }
    void set_h(uint32_t r, uint32_t field, int16_t v) { mem.write_u16(r + field, static_cast<uint16_t>(v)); }
    void distance(float d) { mem.write_f32(gs + 0xB90, d); }
    void work(uint32_t field, uint8_t v) { mem.write_u8(t + field, v); }
    uint8_t work_u8(uint32_t field) const { return mem.u8(t + field); }
    int16_t pad_s16(uint32_t field) const { return static_cast<int16_t>(mem.u16(pad + field)); }
    void frame() { call_state(ai_main, t); }
    // The probe's end point is passed as raw float bits, x in the fourth register argument and z
    // in the second stack word. The cast gets the number back, and at() throws if the probe was
    // not made.
    float probe_end_x(size_t n) const { return std::bit_cast<float>(raycast.calls().at(n).a3); }
    float probe_end_z(size_t n) const { return std::bit_cast<float>(raycast.calls().at(n).stack[1]); }

    uint32_t parent = 0, t = 0;
    testbench::PatchedEntryFake print{velquora::section_6::print_text_address, velquora::section_6::print_text};
    testbench::PatchedEntryFake hold_a8{s20::ai_hold_counter_a8_address, s20::ai_hold_counter_a8};
    testbench::PatchedEntryFake hold_94{s20::ai_hold_counter_94_address, s20::ai_hold_counter_94};
    testbench::PatchedEntryFake side_arc{s20::facing_within_side_arc_address, s20::facing_within_side_arc};
    testbench::PatchedEntryFake half_arc{s20::combatant_facing_within_half_arc_address,
                                         s20::combatant_facing_within_half_arc};
    testbench::PatchedEntryFake heading{s20::heading_to_opponent_address, s20::heading_to_opponent};
    testbench::PatchedEntryFake circle{s20::ai_stick_circle_opponent_address, s20::ai_stick_circle_opponent};
    testbench::PatchedEntryFake raycast{velquora::section_11::raycast_nearest_any_surface_address,
                                        velquora::section_11::raycast_nearest_any_surface};
};

TEST_F(Scene23AiMain, TheGatesBeforeTheBranches) {
    // a8_calls and calls_94 show how far the frame came: the first hold counter is asked before
    // the second, and a counter that answers 1 ends the frame there.
    struct Row {
        const char* name;
        std::function<void()> setup;
        size_t a8_calls, calls_94;
        bool goes_on;  // reaches the branches (the heading is asked for)
    };
    // The 4-bit field at bits 25 to 28 stops the frame at 1 and 4 but not at 2. The second counter
    // is asked when HA is at most 0.5 * 100 = 50, or when the parent's value is 32 even though HA
    // is still 100.
    const Row rows[] = {
        {"cannot act", [this] { mem.write_u32(record_r + 0x30, 0x00190000); }, 0, 0, false},
        {"bits 25-28 equal 1", [this] { mem.write_u32(record_r + 0x30, can_act | (1u << 25)); }, 0, 0,
         false},
        {"bits 25-28 equal 4", [this] { mem.write_u32(record_r + 0x30, can_act | (4u << 25)); }, 0, 0,
         false},
        {"bits 25-28 equal 2", [this] { mem.write_u32(record_r + 0x30, can_act | (2u << 25)); }, 1, 0,
         true},
        {"phase 4", [this] { mem.write_u8(gs + 0x1031, 4); }, 0, 0, false},
        {"the hold counter holds", [this] { hold_a8.script_returns({}, 1); }, 1, 0, false},
        {"HA at K1 x H8", [this] { set_h(record_r, 0xA, 50); }, 1, 1, true},
        {"HA above K1 x H8", [this] { set_h(record_r, 0xA, 51); }, 1, 0, true},
        {"the parent's value is 32", [this] { mem.write_u16(parent + 0x9A, 32); }, 1, 1, true},
        {"the second counter holds",
         [this] {
             // HA has to be low here, because with HA at 100 the second counter would not be asked
             // and its scripted 1 would have no effect.
             set_h(record_r, 0xA, 40);
             hold_94.script_returns({}, 1);
         },
         1, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        row.setup();
        // Starts from a value other than 2, so finding 2 afterwards proves that the frame wrote
        // it. This holds even for the rows that stop at the first gate.
        work(state_91, 7);
        frame();
        EXPECT_EQ(print.calls().size(), 1u) << "the prompt every frame";
        EXPECT_EQ(work_u8(state_91), 2u);
        ASSERT_EQ(hold_a8.calls().size(), row.a8_calls);
        if (row.a8_calls) {
            EXPECT_EQ(hold_a8.calls()[0].a0, t);
            EXPECT_EQ(hold_a8.calls()[0].a1, record_r);
            EXPECT_EQ(hold_a8.calls()[0].a2, pad);
            EXPECT_EQ(hold_a8.calls()[0].a3, 5u);
        }
        ASSERT_EQ(hold_94.calls().size(), row.calls_94);
        if (row.calls_94) {
            EXPECT_EQ(hold_94.calls()[0].a3, 10u);
        }
        // The heading to the opponent is asked for after the gates, so a call to it is the sign
        // that the frame went on to the branches.
        EXPECT_EQ(!heading.calls().empty(), row.goes_on);
    }
}

TEST_F(Scene23AiMain, AfterPhaseFiveTheModeIsThreeAndTheFrameStops) {
    // Both bytes start away from their expected values, so the test shows that the frame really
    // sets mode 3 and drops the recovery. It does so before the first hold counter is asked.
    work(mode, 2);
    work(recovering, 1);
    mem.write_u8(gs + 0x1031, 6);
    frame();
    EXPECT_EQ(work_u8(mode), 3u);
    EXPECT_EQ(work_u8(recovering), 0u);
    EXPECT_TRUE(hold_a8.calls().empty());
}

// Close (or recovering) with the own H2 above K2 x H0: the recovery rule, then
// the modes. A frame that reaches the mode-2 stick ends in the trap of
// ai_stick_relative_to_camera, whose half turn is not known.
TEST_F(Scene23AiMain, TheRecoveryRule) {
    struct Row {
        const char* name;
        std::function<void()> setup;
        uint8_t mode, recovering;
        bool stick;  // the frame reaches the mode-2 stick of ai_stick_relative_to_camera
    };
    // A recovery under way ends beyond distance 25, with H6 below 100, or with H2 not below 70
    // while H6 is under 200. With H2 at 65 and H6 at 100 it goes on, and H6 at 200 keeps it going
    // even with H2 at 100.
    const Row rows[] = {
        {"first frame close", [this] { work(recovering, 0); }, 3, 1, false},
        {"flags negative", [this] { mem.write_u32(record_r + 0x38, 0x80000000); }, 3, 1, true},
        {"farther than 25", [this] { distance(25.5f); }, 2, 0, false},
        {"H2 at K3 x H0 and H6 below 200", [] {}, 2, 0, false},
        {"H6 below 100", [this] {
             set_h(record_r, 0x2, 65);
             set_h(record_r, 0x6, 99);
         }, 2, 0, false},
        {"H2 below K3 x H0, H6 100", [this] {
             set_h(record_r, 0x2, 65);
             set_h(record_r, 0x6, 100);
         }, 2, 1, true},
        {"H6 200", [this] { set_h(record_r, 0x6, 200); }, 2, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        // The common start comes before the row's setup so that a row can override it, as the
        // first row does with recovering and the third with the distance.
        distance(15.0f);
        work(recovering, 1);
        work(mode, 2);
        row.setup();
        if (row.stick) {
            // The trap ends the process, so the frame runs in a child and its memory changes do
            // not reach this one. The mode and recovering columns are therefore not compared for
            // these rows. Stdout is sent to stderr because the death test matches its pattern
            // against stderr.
            EXPECT_EXIT(
                {
                    dup2(STDERR_FILENO, STDOUT_FILENO);
                    frame();
                },
                testing::ExitedWithCode(1), "^Routine ai_stick_relative_to_camera has no guest address and is not translated: ");
            continue;
        }
        frame();
        EXPECT_EQ(work_u8(mode), row.mode);
        EXPECT_EQ(work_u8(recovering), row.recovering);
        EXPECT_EQ(pad_s16(stick_x), 0);
        EXPECT_EQ(pad_s16(stick_y), 0);
        EXPECT_TRUE(circle.calls().empty());
    }
}

TEST_F(Scene23AiMain, ModeThreeCirclesOrOpens) {
    struct Row {
        const char* name;
        std::function<void()> setup;
        bool opens;
    };
    // Flags negative take the recovery straight to the modes.
    const auto flags = [this](uint32_t f) { mem.write_u32(record_r + 0x38, f); };
    // The sign bit of the flags leads past the recovery rule. With bit 28 also set (0x90000000)
    // the opening test runs. Without it, or with bits 26 and 27 equal to 1 (0x94000000), H6 alone
    // decides: 99 circles and 100 opens.
    const Row rows[] = {
        {"no opening test, H6 99", [&] { flags(0x80000000); set_h(record_r, 0x6, 99); }, false},
        {"no opening test, H6 100", [&] { flags(0x80000000); set_h(record_r, 0x6, 100); }, true},
        {"bits 26-27 equal 1: no opening test", [&] {
             flags(0x94000000);
             set_h(record_r, 0x6, 100);
         }, true},
        {"not facing", [&] { flags(0x90000000); }, false},
        {"H6 below 30", [&] {
             flags(0x90000000);
             side_arc.script_returns({}, 1);
             set_h(record_r, 0x6, 29);
         }, false},
        {"both strong: final test fails", [&] {
             flags(0x90000000);
             side_arc.script_returns({}, 1);
         }, false},
        {"both strong, H6 equal to H4", [&] {
             // H6 stays at 150 here, so raising H4 from 50 to 150 makes them equal. That single
             // change turns the failing row before it into an opening.
             flags(0x90000000);
             side_arc.script_returns({}, 1);
             set_h(record_r, 0x4, 150);
         }, true},
        {"the opponent in its bits 25-28", [&] {
             flags(0x90000000);
             side_arc.script_returns({}, 1);
             mem.write_u32(record_o + 0x30, 2u << 25);
         }, true},
        {"the opponent guarding at 19", [&] {
             flags(0x90000000);
             side_arc.script_returns({}, 1);
             mem.write_u32(record_o + 0x30, 0x00080000);
             distance(19.0f);
         }, true},
        {"the opponent weakened, H6 250", [&] {
             flags(0x90000000);
             side_arc.script_returns({}, 1);
             // 40 lies between K4 x H0 = 30 and K6 x H0 = 50. In this band the own H6 decides: 250
             // opens and 199 does not.
             set_h(record_o, 0x2, 40);  // at least K4 x H0, below K6 x H0
             set_h(record_r, 0x6, 250);
         }, true},
        {"the opponent weakened, H6 199", [&] {
             flags(0x90000000);
             side_arc.script_returns({}, 1);
             set_h(record_o, 0x2, 40);
             set_h(record_r, 0x6, 199);
         }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        distance(15.0f);
        work(recovering, 1);
        work(mode, 3);
        work(step_counter, 7);
        row.setup();
        frame();
        EXPECT_EQ(work_u8(mode), row.opens ? 4u : 3u);
        // Opening the attack resets the step counter, while circling leaves it alone. The starting
        // 7 makes the two outcomes distinct.
        EXPECT_EQ(work_u8(step_counter), row.opens ? 0u : 7u);
        ASSERT_EQ(circle.calls().size(), row.opens ? 0u : 1u);
        if (!row.opens) {
            EXPECT_EQ(circle.calls()[0].a0, t);
            EXPECT_EQ(circle.calls()[0].a1, pad);
            EXPECT_EQ(circle.calls()[0].a2, 4u);
        }
    }
}

TEST_F(Scene23AiMain, ModeFourAttacks) {
    struct Row {
        const char* name;
        int32_t half_arc;
        uint32_t other_status;
        float d;
        uint8_t record_class;
        bool attacks;
    };
    // A guarding opponent, by either status bit, is attacked at distance 19 but not at 19.5. Class
    // 11 attacks without facing the opponent, though the facing test is still called once.
    const Row rows[] = {
        {"facing, the opponent open", 1, 0, 15.0f, 0, true},
        {"facing, the opponent guarding at 19", 1, 0x00080000, 19.0f, 0, true},
        {"facing, the opponent guarding at 19.5", 1, 0x00100000, 19.5f, 0, false},
        {"not facing", 0, 0, 15.0f, 0, false},
        {"not facing, class 11", 0, 0, 15.0f, 11, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        distance(row.d);
        // At 200 or more H6 keeps the recovery going whatever H2 is. With the default 150 and H2
        // at 100 the rule would end it, and mode 4 would not be reached.
        set_h(record_r, 0x6, 250);  // the recovery goes on to the modes
        work(recovering, 1);
        work(mode, 4);
        work(state_91, 9);
        mem.write_u32(record_o + 0x30, row.other_status);
        mem.write_u8(record_r + 0x2D8, row.record_class);
        half_arc.script_returns({}, row.half_arc);
        frame();
        ASSERT_EQ(half_arc.calls().size(), 1u);
        EXPECT_EQ(half_arc.calls()[0].a0, player_task) << "the combatant task under the parent";
        EXPECT_EQ(mem.u16(pad + pressed), row.attacks ? 0x8000u : 0u);
        EXPECT_EQ(work_u8(mode), row.attacks ? 5u : 4u);
        // An attack sets this byte to 0 after the gates have set it to 2. The starting 9 shows
        // that one of the two writes took place.
        EXPECT_EQ(work_u8(state_91), row.attacks ? 0u : 2u);
        EXPECT_EQ(work_u8(recovering), row.record_class == 11 ? 0u : 1u);
    }
}

TEST_F(Scene23AiMain, ModeFiveGoesBackToTwoAndLaterModesDoNothing) {
    distance(15.0f);
    set_h(record_r, 0x6, 250);
    work(recovering, 1);
    work(mode, 5);
    frame();
    EXPECT_EQ(work_u8(mode), 2u);
    work(mode, 6);
    const testbench::MemorySnapshot before(rdram());
    // This second frame follows the first without a reset, so the recovery is still set up. Mode 6
    // may change nothing but the byte the gates write and the state word, and the pad must stay as
    // it was.
    frame();
    EXPECT_EQ(work_u8(mode), 6u);
    EXPECT_EQ(unexpected_changes(before, {{t + state_91, 1}, {t + state_word, 4}}), "");
}

// H2 at or below K2 x H0 with special presses left.
TEST_F(Scene23AiMain, TheLowBranchPressesOrTurns) {
    struct Row {
        const char* name;
        uint8_t record_class;
        int16_t h6;
        float d;
        int32_t hit;
        bool special;
        size_t probes;
    };
    // The press needs class 11 and H6 above 30. Beyond distance 30 it comes at once, without a
    // probe. Nearer, a probe behind decides: a wall leads to the press and free space to the turn.
    // The first two rows script a hit to show that it is not asked for.
    const Row rows[] = {
        {"not class 11", 0, 150, 25.0f, 1, false, 0},
        {"class 11, H6 30", 11, 30, 25.0f, 1, false, 0},
        {"class 11, farther than 30", 11, 150, 30.5f, 0, true, 0},
        {"class 11, a wall behind", 11, 150, 25.0f, 1, true, 1},
        {"class 11, free behind", 11, 150, 25.0f, 0, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        // 60 is exactly K2 x H0 = 0.6 * 100, so the rows also fix that the low branch includes its
        // limit.
        set_h(record_r, 0x2, 60);
        set_h(record_r, 0x6, row.h6);
        mem.write_u8(record_r + 0x2D8, row.record_class);
        distance(row.d);
        mem.write_u16(t + guard_counter, 0);
        raycast.script_returns({}, row.hit);
        heading.script_returns({}, 0);
        frame();
        ASSERT_EQ(raycast.calls().size(), row.probes);
        // A full turn is 8192 units, so heading 0 plus 4096 points along -x. From the fighter at
        // (100, -50), 20 units that way end at (80, -50).
        if (row.probes) {  // 20 units away from the opponent: heading 0 turned half a turn
            EXPECT_NEAR(probe_end_x(0), 80.0f, 1e-4);
            EXPECT_NEAR(probe_end_z(0), -50.0f, 1e-4);
        }
        if (row.special) {
            EXPECT_EQ(mem.u16(pad + pressed), 0x8000u);
            // A press uses up one of the three in the parent and leaves the stick centred. A turn
            // must leave the count at 3.
            EXPECT_EQ(mem.u8(parent + presses), 2u);
            EXPECT_EQ(pad_s16(stick_x), 0);
        } else {  // the turn: heading + 4096, steered at 80
            EXPECT_EQ(mem.u16(pad + pressed), 0u);
            EXPECT_EQ(mem.u8(parent + presses), 3u);
            EXPECT_EQ(pad_s16(stick_x), 80);
            EXPECT_EQ(pad_s16(stick_y), 0);
            EXPECT_EQ(mem.u16(t + move_heading), 0u);
        }
    }
}

// Far and healthy: the move's probes choose the heading, the steering writes the stick.
TEST_F(Scene23AiMain, TheMoveProbesAndSteers) {
    struct Row {
        const char* name;
        int32_t heading;
        std::vector<int32_t> hits;
        uint16_t camera;  // game_state +0x232
        int16_t x, y;
    };
    // The first three rows end at heading 2048, where a stick of 80 is (0, 80): 1024 + 1024 of
    // wander, 4096 - 2048 to the right with both probes blocked, and 0 + 2048 to the left when
    // that side is free. The last row turns the first one's result by a quarter.
    const Row rows[] = {
        {"free ahead: the wander offset", 1024, {0}, 0x0800, 0, 80},
        {"blocked ahead and to the left", 4096, {1, 1}, 0x0800, 0, 80},
        {"blocked ahead, free to the left", 0, {1, 0}, 0x0800, 0, 80},
        {"with a quarter turn of camera correction", 1024, {0}, 0x0000, 80, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        mem.write_u16(gs + 0x232, row.camera);
        // The upper bytes are filled to show that the low byte alone sets the wander. 16 stands
        // for an angle of 2048, a quarter turn, whose sine of 1 gives an offset of 1024.
        mem.write_u32(t + tick, 0x12345610);  // low byte 16: sine of 2048, times 1024
        heading.script_returns({}, row.heading);
        raycast.script_returns(row.hits, 0);
        const testbench::MemorySnapshot before(rdram());
        frame();
        ASSERT_EQ(raycast.calls().size(), row.hits.size());
        if (row.hits.size() == 2) {  // the second probe 60 units a quarter turn on
            // For heading 4096 the sum is 6144, three quarters of a turn, so the probe ends at
            // (100, -110). For heading 0 it is 2048 and the end is (100, 10). The mask keeps a sum
            // past 8191 within one turn.
            const float a = static_cast<float>((row.heading + 2048) & 0x1FFF) * 6.2831853f / 8192.0f;
            EXPECT_NEAR(probe_end_x(1), 100.0f + 60.0f * std::cos(a), 1e-3);
            EXPECT_NEAR(probe_end_z(1), -50.0f + 60.0f * std::sin(a), 1e-3);
        }
        EXPECT_EQ(heading.calls().size(), 1 + row.hits.size()) << "asked again after each probe";
        EXPECT_EQ(pad_s16(stick_x), row.x);
        EXPECT_EQ(pad_s16(stick_y), row.y);
        EXPECT_EQ(mem.u16(pad + held), 0u);
        EXPECT_EQ(mem.u16(t + move_heading), 0u);
        // The pad, the AI work and the state word the state call sets.
        EXPECT_EQ(unexpected_changes(before, {{pad, 32}, {t + 0x90, 0x10}, {t + state_word, 4}}), "")
            << std::hex << t;
    }
}

TEST_F(Scene23AiMain, TheGuardCounterWalksWithZAndTheRTriggerHolds) {
    struct Row {
        const char* name;
        float d;
        int16_t counter;
        int16_t h6;
        std::vector<int32_t> rng;
        uint16_t held;
        int16_t y;  // the stick at heading 2048
        int16_t counter_after;
        size_t rng_calls;
    };
    // Beyond distance 30 the counter is set to 20 and already counted down in the same frame, so
    // 19 is left. While it runs, Z is held and the stick is halved from 80 to 40. Once it is 0, H6
    // of 200 allows a draw, and a result below 3 holds R with the stick centred.
    const Row rows[] = {
        {"farther than 30: 20 frames of Z", 31.0f, 0, 150, {}, 0x2000, 40, 19, 0},
        {"counting down", 25.0f, 3, 150, {}, 0x2000, 40, 2, 0},
        {"H6 199: no R", 25.0f, 0, 199, {}, 0, 80, 0, 0},
        {"H6 200, the draw below 3: R held", 25.0f, 0, 200, {2}, 0x0010, 0, 0, 1},
        {"H6 200, the draw 3: the stick", 25.0f, 0, 200, {3}, 0, 80, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        distance(row.d);
        set_h(record_r, 0x6, row.h6);
        mem.write_u16(t + guard_counter, static_cast<uint16_t>(row.counter));
        // Low byte 16 and heading 1024 give the same 2048 as in the probe test, so the full stick
        // is (0, 80) and its y value alone shows the scaling.
        mem.write_u32(t + tick, 0x10);
        heading.script_returns({}, 1024);
        // Rows without a script would draw 0, which is below 3. A draw made by mistake at H6 199
        // would therefore hold R and fail the row, besides raising the call count.
        rng.script_returns(row.rng, 0);
        frame();
        EXPECT_EQ(mem.u16(pad + held), row.held);
        EXPECT_EQ(pad_s16(stick_y), row.y);
        EXPECT_EQ(static_cast<int16_t>(mem.u16(t + guard_counter)), row.counter_after);
        ASSERT_EQ(rng.calls().size(), row.rng_calls);
        if (row.rng_calls) {
            EXPECT_EQ(rng.calls()[0].a0, 10u);
        }
    }
}

}  // namespace
