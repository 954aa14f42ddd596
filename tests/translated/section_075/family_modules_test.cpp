// Section 75's family modules (shots with completion actions, angle steps
// ahead of a clock gate, clock-ended keyed-timer turns, seconds-timer ramps,
// keyed-timer gates with actions, step scripts with a positional sound),
// run through the generator on a small tree of their own: each module's row
// literal from its cells, and the cells each refuses.
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"

namespace {

// Drives the row generator with small hand-written tables and checks both outcomes. The first test
// passes well-formed rows and searches the generated text for the initializers they have to give;
// the second passes rows with a bad cell and searches the error text for the reason. The fixture
// declares one section and one function, 0x801E4274, so every row uses that address. A table is a
// header constant followed by one tab-separated row, so a changed column has to be changed in the
// header and in the rows under it.
class Section75FamilyModules : public testbench::EventFamilyModuleTest {
protected:
    // The numbers in the two strings fit together: 0x801E1BE0 plus 0xABA0 ends the section at
    // 0x801EC780, and the handler's offset 0x2694 added to 0x72C430 gives the 0x72EAC4 in its
    // name. The refused divisor 0x801ECF00 relies on that end.
    Section75FamilyModules()
        : EventFamilyModuleTest("section_075", "75\t0x72C430\t0x801E1BE0\t0xABA0\tstated\n",
                                "0x801E4274\t0x104\tfunc_801E4274_72EAC4\t\n", VQ_PYTHON, VQ_FAMILY_GENERATOR,
                                VQ_FAMILY_MODULES) {}
};

// A dash for the first number of the rate cell gives a row without a base, written as false and
// 0.0. A dash in the end cell gives no end angle and a clear address of 0.
const char turn_header[] = "address\telement\ttimer\tend_us\tdivisor\trate\tturn\tend\town\tnext\n";
// The value cell holds two doubles, span then scale, while seconds becomes a float, so the same
// 5.0 appears once with the f suffix and once without.
const char ramp_header[] = "address\telement\ttimer\tseconds\tdivisor\tvalue\tfield\town\tnext\n";
// In the actions cell, timer 3 1 is short for a call of 0x801C0D04 with the arguments 3 and 1.
const char gate_header[] = "address\telement\tstep\ttime_us\tactions\town\tnext\n";
// Semicolons separate the steps; within a step, slashes separate the guard, the comma-separated
// calls and the end. A dash leaves the guard or the calls empty, step 1 stores 1, and next ends
// the script.
const char script_header[] = "address\tword\tsteps\town\tnext\n";
const char timer_header[] = "address\ttimer\tseconds\tactions\town\tnext\n";
// A bracketed component of a point is the address to read that float from; the row keeps it as
// 0.0f paired with the address.
const char shot_header[] = "address\troutine\ttimes\teye_from\teye_to\ttarget_from\ttarget_to\tscalar\tsteps\town\tnext\n";

TEST_F(Section75FamilyModules, ReadTheCellsOfEachModule) {
    const struct {
        const char* family;
        std::string table;
        // A fragment of the generated text is enough. Floating-point values are spelled in
        // hexadecimal, which is exact: 24.0 is 0x1.8p+4, or 1.5 times 16. The camera shot is
        // listed twice with the same table because one literal covers the tail of its row and the
        // other the head.
        const char* literal;
    } cases[] = {
        {"clock_keyed_timer_turn",
         std::string(turn_header) + "0x801E4274\t0\t3 0\t9500000\t[0x801EC6D0]\t24.0 7.0 -18.0\tforward\tangle 7782; clear 0x801EB778\t10\t11\n",
         "{0x801E4274u, 75, 0u, 3u, 0u, 9500000u, 0x801EC6D0u, true, 0x1.8000000000000p+4, 0x1.c000000000000p+2, "
         "-0x1.2000000000000p+4, false, true, 7782u, 0x801EB778u, 10, 11}"},
        {"clock_keyed_timer_turn",
         std::string(turn_header) + "0x801E4274\t1\t3 1\t20500000\t[0x801EC6D8]\t- 4.0 24.0\treverse\t-\t13\t14\n",
         "{0x801E4274u, 75, 1u, 3u, 1u, 20500000u, 0x801EC6D8u, false, 0.0, 0x1.0000000000000p+2, 0x1.8000000000000p+4, "
         "true, false, 0u, 0x00000000u, 13, 14}"},
        {"seconds_timer_object_ramp",
         std::string(ramp_header) + "0x801E4274\t2\t3 2\t5.0\t[0x801EC700]\t5.0 31.0\t0x8\t13\t14\n",
         "{0x801E4274u, 75, 2u, 3u, 2u, 0x1.4000000000000p+2f, 0x801EC700u, 0x1.4000000000000p+2, 0x1.f000000000000p+4, "
         "0x8u, 13, 14}"},
        {"angle_step_clock_gate", std::string(gate_header) + "0x801E4274\t1\t546\t2500000\ttimer 3 1\t8\t9\n",
         "{0x801E4274u, 75, 1u, 546u, 2500000u, {{eo::EventAction::Kind::call, 0x801C0D04u, 2u, {0x3u, 0x1u, 0x0u, 0x0u, "
         "0x0u}, {{0.0f, 0u}, {0.0f, 0u}, {0.0f, 0u}}, 0.0f, 0x0u}}, 1u, 8, 9}"},
        {"camera_shot_steps",
         std::string(shot_header) + "0x801E4274\tshot\t0.0 1.5\t1.0 2.0 [0x801EC470]\t0.0 0.0 0.0\t0.0 0.0 0.0\t0.0 0.0 0.0\t"
                                    "-\tcall 0x8038BED4\t1\t2\n",
         "{{eo::EventAction::Kind::call, 0x8038BED4u, 0u, {0x0u, 0x0u, 0x0u, 0x0u, 0x0u}, {{0.0f, 0u}, {0.0f, 0u}, "
         "{0.0f, 0u}}, 0.0f, 0x0u}}, 1u, 1, 2}"},
        {"camera_shot_steps",
         std::string(shot_header) + "0x801E4274\tshot\t0.0 1.5\t1.0 2.0 [0x801EC470]\t0.0 0.0 0.0\t0.0 0.0 0.0\t0.0 0.0 0.0\t"
                                    "-\tcall 0x8038BED4\t1\t2\n",
         "{0x801E4274u, 75, false, {{0.0f, 0u}, {0x1.8000000000000p+0f, 0u}, {0x1.0000000000000p+0f, 0u}, "
         "{0x1.0000000000000p+1f, 0u}, {0.0f, 0x801EC470u}"},
        // A step's positional sound: id, actor slot, loudness, after the step's end.
        {"step_word_script",
         std::string(script_header) + "0x801E4274\t0x801EB924\tbusy_clear 0x801CE274 / positional 0 1658 [0x801EC71C], "
                                      "motion 0 0x03480019 0 0 2.0 / step 1; - / - / next\t7\t8\n",
         "{{eo::ActorCall::Kind::motion, 0u, 0x03480019u, 0u, 0u, 0x1.0000000000000p+1f, 0u, 0u}}, 1u, false, 1u, false, "
         "{1658u, 0u, {0.0f, 0x801EC71Cu}}}"},
        {"step_word_script", std::string(script_header) + "0x801E4274\t0x801EB924\t- / positional 2 7 1.5 / next\t7\t8\n",
         "{{}, {}, 0u, true, 0u, false, {7u, 2u, {0x1.8000000000000p+0f, 0u}}}"},
        {"seconds_timer_gated_actions", std::string(timer_header) + "0x801E4274\t6 0\t2.5\tunblock; call 0x801C0EB0 6 0\t5\t6\n",
         "{0x801E4274u, 75, 6u, 0u, 0x1.4000000000000p+1f, {{eo::EventAction::Kind::unblock_input, 0x00000000u, 0u, "
         "{0x0u, 0x0u, 0x0u, 0x0u, 0x0u}, {{0.0f, 0u}, {0.0f, 0u}, {0.0f, 0u}}, 0.0f, 0x0u}, {eo::EventAction::Kind::call, "
         "0x801C0EB0u, 2u, {0x6u, 0x0u, 0x0u, 0x0u, 0x0u}, {{0.0f, 0u}, {0.0f, 0u}, {0.0f, 0u}}, 0.0f, 0x0u}}, 2u, 5, 6}"},
    };
    for (const auto& c : cases) {
        // A refused table leaves no rows worth searching, so a failure here ends the test and
        // prints the generator's errors.
        ASSERT_EQ(generate(c.family, c.table), 0) << c.family << ": " << errors;
        EXPECT_NE(rows.find(c.literal), std::string::npos) << c.family << "\n" << rows;
    }
}

TEST_F(Section75FamilyModules, RefuseCellsOutsideTheirShapes) {
    const struct {
        const char* family;
        std::string table;
        // Part of the expected error text. Limits are tried one past the edge: 65536 for a 16-bit
        // step, nine shot steps where eight fit, seven timer actions where six fit. Sound 0 is
        // refused, as id 0 in a step means no sound.
        const char* message;
    } cases[] = {
        {"clock_keyed_timer_turn",
         std::string(turn_header) + "0x801E4274\t0\t3 0\t9500000\t[0x801EC6D0]\t24.0 7.0\tforward\t-\t10\t11\n",
         "rate: BASE SPAN SLOPE"},
        {"clock_keyed_timer_turn",
         std::string(turn_header) + "0x801E4274\t0\t3 0\t9500000\t[0x801EC6D0]\t24.0 7.0 -18.0\tsideways\t-\t10\t11\n",
         "turn: forward or reverse"},
        {"clock_keyed_timer_turn",
         std::string(turn_header) + "0x801E4274\t0\t3 0\t9500000\t[0x801EC6D0]\t24.0 7.0 -18.0\tforward\tangle 1; angle 2\t10\t11\n",
         "is no end step"},
        {"clock_keyed_timer_turn",
         std::string(turn_header) + "0x801E4274\t0\t3 0\t9500000\t[0x801ECF00]\t24.0 7.0 -18.0\tforward\t-\t10\t11\n",
         "outside section 75"},
        {"seconds_timer_object_ramp", std::string(ramp_header) + "0x801E4274\t2\t3 2\t5.0\t[0x801EC700]\t5.0 31.0\t0x10\t13\t14\n",
         "field: 0x4, 0x8 or 0xC"},
        {"seconds_timer_object_ramp", std::string(ramp_header) + "0x801E4274\t2\t3\t5.0\t[0x801EC700]\t5.0 31.0\t0x8\t13\t14\n",
         "timer: KEY_A KEY_B"},
        {"angle_step_clock_gate", std::string(gate_header) + "0x801E4274\t1\t546\t2500000\t-\t8\t9\n",
         "actions: one to 3 actions"},
        {"angle_step_clock_gate", std::string(gate_header) + "0x801E4274\t1\t65536\t2500000\ttimer 3 1\t8\t9\n",
         "outside 0..65535"},
        {"camera_shot_steps",
         std::string(shot_header) + "0x801E4274\tshot\t0.0 1.5\t1.0 2.0 3.0\t0.0 0.0 0.0\t0.0 0.0 0.0\t0.0 0.0 0.0\t-\t"
                                    "sound 1; sound 2; sound 3; sound 4; sound 5; sound 6; sound 7; sound 8; sound 9\t1\t2\n",
         "at most 8 steps"},
        {"camera_shot_steps",
         std::string(shot_header) + "0x801E4274\tshot\t0.0 1.5\t1.0 2.0\t0.0 0.0 0.0\t0.0 0.0 0.0\t0.0 0.0 0.0\t-\t"
                                    "call 0x8038BED4\t1\t2\n",
         "3 floats expected"},
        {"step_word_script", std::string(script_header) + "0x801E4274\t0x801EB924\t- / positional 0 1658 / next\t7\t8\n",
         "positional SLOT SOUND LOUDNESS"},
        {"step_word_script", std::string(script_header) + "0x801E4274\t0x801EB924\t- / positional 0 0 1.0 / next\t7\t8\n",
         "outside 1..65535"},
        {"seconds_timer_gated_actions", std::string(timer_header) + "0x801E4274\t6\t2.5\tunblock\t5\t6\n",
         "timer is KEY_A KEY_B"},
        {"seconds_timer_gated_actions",
         std::string(timer_header) + "0x801E4274\t6 0\t2.5\tunblock; unblock; unblock; unblock; unblock; unblock; unblock\t5\t6\n",
         "at most 6"},
        {"seconds_timer_gated_actions", std::string(timer_header) + "0x801E4274\t6 0\tsoon\tunblock\t5\t6\n", "is not a float"},
    };
    for (const auto& c : cases) {
        // The message is checked along with the status, so a row refused for some other reason
        // does not pass.
        EXPECT_EQ(generate(c.family, c.table), 1) << c.family;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.family << ": " << errors;
    }
}

}  // namespace
