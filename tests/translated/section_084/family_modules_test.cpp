// Section 84's family modules (the clock-timed effect-b cue and the handler
// shapes), run through the generator on a small tree of its own: the row
// literal from its cells, and the cells it refuses.
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"

namespace {

// Supplies generate() and the rows and errors text that the tests read after it. In these tests
// generate() gives 0 for an accepted table, with the literals in rows, and 1 for a refused one,
// with the reason in errors.
class Section84FamilyModules : public testbench::EventFamilyModuleTest {
protected:
    // The one function listed is 0x801E4C2C, so every table below uses that address. Its numbers
    // must agree with the section line: 0x801E4C2C - 0x801E1BE0 = 0x304C, and 0x742000 + 0x304C =
    // 0x74504C, the suffix of the function's name.
    Section84FamilyModules()
        : EventFamilyModuleTest("section_084", "84\t0x742000\t0x801E1BE0\t0x12F10\tstated\n",
                                "0x801E4C2C\t0x138\tfunc_801E4C2C_74504C\t\n", VQ_PYTHON, VQ_FAMILY_GENERATOR,
                                VQ_FAMILY_MODULES) {}
};

// Tabs separate the columns, so an effects cell can use spaces between its values and "; " between
// effects.
const char effect_header[] = "address\ttime_us\teffects\town\tnext\n";
// Seventeen values: kind, three of position, three of rotation, two scales, six colour bytes,
// parameter and cycles. A bracketed address stands for a float held in the module, a bare number
// for the float itself.
const std::string effect = "2 -8.0 14.0 [0x801F47A0] 0 335 0 [0x801F47E4] 0.5 200 100 40 255 255 255 3 1";
// Each float becomes a pair of value and address, with one of the two zero here: -8.0 gives
// {-0x1.0p+3f, 0u}, while [0x801F47A0] gives {0.0f, 0x801F47A0u}. The comparison is textual, so
// digits, suffixes and spacing must match exactly.
const char effect_literal[] =
    "{2u, {{-0x1.0000000000000p+3f, 0u}, {0x1.c000000000000p+3f, 0u}, {0.0f, 0x801F47A0u}}, {0u, 335u, 0u}, "
    "{{0.0f, 0x801F47E4u}, {0x1.0000000000000p-1f, 0u}}, {200u, 100u, 40u, 255u, 255u, 255u}, 3u, 1u}";

TEST_F(Section84FamilyModules, ReadTheEffectCueCells) {
    ASSERT_EQ(generate("clock_effect_b", std::string(effect_header) + "0x801E4C2C\t12100000\t" + effect + "\t8\t9\n"), 0) << errors;
    // The 1u after the effect list is the effect count, which comes from the cell's contents and
    // has no column of its own.
    EXPECT_NE(rows.find(std::string("{0x801E4C2Cu, 84, 12100000u, {") + effect_literal + "}, 1u, 8, 9}"), std::string::npos)
        << rows;
    ASSERT_EQ(generate("clock_effect_b", std::string(effect_header) + "0x801E4C2C\t12100000\t" + effect + "; " + effect + "\t8\t9\n"),
              0)
        << errors;
    // Two effects in one cell must stay in order inside one list and raise the count to 2u.
    EXPECT_NE(rows.find(std::string("{") + effect_literal + ", " + effect_literal + "}, 2u, 8, 9}"), std::string::npos) << rows;
}

TEST_F(Section84FamilyModules, RefuseEffectCellsOutsideTheShape) {
    // The first cell stops after the parameter, so it has 16 values. The second has four effects,
    // one over the limit. The third has all 17 values, but its address lies 0x112BC0 past the load
    // address, whereas the accepted 0x801F47A0 lies 0x12BC0 past it.
    const struct {
        std::string effects;
        const char* message;
    } cases[] = {
        {"2 -8.0 14.0 -39.0 0 335 0 1.0 1.0 200 100 40 255 255 255 3", "an effect has 17 values"},
        {effect + "; " + effect + "; " + effect + "; " + effect, "one to three effects"},
        {"2 -8.0 14.0 [0x802F47A0] 0 335 0 1.0 1.0 200 100 40 255 255 255 3 1", "outside section 84"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(generate("clock_effect_b", std::string(effect_header) + "0x801E4C2C\t12100000\t" + c.effects + "\t8\t9\n"), 1)
            << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

// The handler-shape modules: cells to row fields, the store order and the
// gated variant, the placement's gate, fields and steps.
TEST_F(Section84FamilyModules, ReadTheHandlerShapeCells) {
    // In the placement row, z is "-" and becomes {0.0f, 0u}, the same text as a literal zero, so
    // the mask 0xB (x = 1, y = 2, yaw = 8) is what marks z as not written. Elsewhere "store_first"
    // becomes true, "432 after" sets both the plays-sound and sound-after flags, and yaw 0x1800 is
    // printed as 6144u.
    const struct {
        const char* family;
        std::string table;
        const char* literal;
    } cases[] = {
        {"actor_target",
         "address\ttarget\tx\tpost\tstore\torder\tready\town\tnext\n"
         "0x801E4C2C\t0x801D5938\t1\ttimed_motion 2 0x03200044 0 0 5.0\t0x801F2DB4\tstore_first\t-\t-\t40\n",
         "{0x801E4C2Cu, 84, 0x801D5938u, 1u, {eo::ActorCall::Kind::timed_motion, 2u, 0x03200044u, 0u, 0u, "
         "0x1.4000000000000p+2f, 0u, 0u}, 0x801F2DB4u, true, 0x00000000u, 0, 40}"},
        {"actor_target",
         "address\ttarget\tx\tpost\tstore\torder\tready\town\tnext\n0x801E4C2C\t0x801D51F0\t0\t-\t-\t-\t0x801D51A4\t11\t12\n",
         "{0x801E4C2Cu, 84, 0x801D51F0u, 0u, {}, 0x00000000u, false, 0x801D51A4u, 11, 12}"},
        {"clock_timer_start", "address\ttime_us\tsound\ttimer\town\tnext\n0x801E4C2C\t12000000\t432 after\t3 2\t8\t9\n",
         "{0x801E4C2Cu, 12000000u, eo::ClockTimerStartRow::Timer::keyed, 3u, 2u, true, 432u, true, 8, 9}"},
        {"clock_object_placement",
         "address\ttime_us\tobject\tposition\tyaw\tshow\town\tnext\n0x801E4C2C\t3000000\t2\t49.0 158.0 [0x801F44F4]\t0x1800\tyes\t5\t6\n",
         "{0x801E4C2Cu, 84, 3000000u, 2u, {{0x1.8800000000000p+5f, 0u}, {0x1.3c00000000000p+7f, 0u}, {0.0f, 0x801F44F4u}}, "
         "6144u, true, 5, 6}"},
        {"actor_placement_post",
         "address\tgate\tchain\tposition\tyaw\tpost\tbefore\tafter\town\tnext\n"
         "0x801E4C2C\tclock 15400000\t2\t[0x801F44F4] -1.0 -\t0\tmotion 1 0x03480080 0 256 10.0\t-\tset 0x801F2CD8 0\t6\t7\n",
         "{0x801E4C2Cu, 84, eo::ActorPlacementPostRow::Gate::clock, 15400000u, 2u, {{0.0f, 0x801F44F4u}, "
         "{-0x1.0000000000000p+0f, 0u}, {0.0f, 0u}}, 0u, 0xBu, {eo::ActorCall::Kind::motion, 1u, 0x03480080u, 0u, 256u, "
         "0x1.4000000000000p+3f, 0u, 0u}, {{}, 0u, {{eo::EventAction::Kind::set_word, 0x801F2CD8u, 0u, {0x0u, 0x0u, 0x0u, "
         "0x0u, 0x0u}, {{0.0f, 0u}, {0.0f, 0u}, {0.0f, 0u}}, 0.0f, 0x0u}}, 1u}, 6, 7}"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(generate(c.family, c.table), 0) << errors;
        EXPECT_NE(rows.find(c.literal), std::string::npos) << c.family << "\n" << rows;
    }
}

TEST_F(Section84FamilyModules, RefuseHandlerShapeCellsOutsideTheirShapes) {
    // These prefixes end in the middle of a row: target already fills address and target, while
    // shot and place fill only the address. Each case must supply the remaining cells in header
    // order.
    const char target[] = "address\ttarget\tx\tpost\tstore\torder\tready\town\tnext\n0x801E4C2C\t0x801D5938\t";
    const char shot[] = "address\troutine\ttimes\teye_from\teye_to\ttarget_from\ttarget_to\tscalar\tsteps\town\tnext\n0x801E4C2C\t";
    const char place[] = "address\tgate\tchain\tposition\tyaw\tpost\tbefore\tafter\town\tnext\n0x801E4C2C\t";
    const struct {
        const char* family;
        std::string table;
        const char* message;
    } cases[] = {
        {"actor_target", std::string(target) + "1\t-\t0x801F2DB4\t-\t-\t-\t40\n", "order is target_first or store_first"},
        {"actor_target", std::string(target) + "1\t-\t0x801F2DB4\ttarget_first\t0x801D51A4\t11\t12\n",
         "the gated variant posts and stores nothing"},
        {"actor_target", std::string(target) + "1\t-\t-\t-\t-\t39\t40\n", "own is a state exactly in the gated variant"},
        {"clock_timer_start", "address\ttime_us\tsound\ttimer\town\tnext\n0x801E4C2C\t0\t120 before\tshot\t43\t44\n", "sound is -"},
        {"clock_timer_start", "address\ttime_us\tsound\ttimer\town\tnext\n0x801E4C2C\t0\t-\tcamera\t43\t44\n", "timer is shot"},
        {"camera_shot_steps", std::string(shot) + "scalar_shot\t0.0 1.0\t0 0 0\t0 0 0\t0 0 0\t0 0 0\t-\t-\t1\t2\n",
         "a scalar shot gives FROM TO"},
        {"camera_shot_steps", std::string(shot) + "shot\t0.0 1.0\t0 0 0\t0 0 0\t0 0 0\t0 0 0\t-\tplace 0 1.0 - - -\t1\t2\n",
         "a step places only untested records"},
        {"actor_placement_post", std::string(place) + "-\t1\t1.0 - -\t-\tmotion 0 0x0348007A 0 256 10.0\t-\t-\t2\t3\n",
         "own is a state exactly where there is a gate"},
        {"actor_placement_post", std::string(place) + "guard\t1\t1.0 - -\t-\ttimed_motion 0 0x0348007A 0 0 10.0\t-\t-\t2\t3\n",
         "posts with post_actor_motion"},
        {"actor_placement_post",
         std::string(place) + "guard\t1\t1.0 - -\t-\tmotion 0 1 0 0 1.0\t-\tsound 1; sound 2; sound 3; sound 4; sound 5\t2\t3\n",
         "at most 4 steps"},
    };
    // Status 1 alone would also result from some other bad cell, so the message fragment shows
    // that the intended rule refused the row. EXPECT lets the later cases run after one fails.
    for (const auto& c : cases) {
        EXPECT_EQ(generate(c.family, c.table), 1) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

}  // namespace
