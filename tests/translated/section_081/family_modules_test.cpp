// Section 81's family modules (the step script on a module word, the
// clock-gated fade with a colour transition), run through the generator on a
// small tree of their own: each module's row literal from its cells, and the
// cells each refuses.
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"

namespace {

// The base class receives the section's line and a single function entry, 0x801E52B0, so every
// table in these tests uses that address for its row. The interpreter, generator and module paths
// come from build macros, which must be defined for this to compile.
class Section81FamilyModules : public testbench::EventFamilyModuleTest {
protected:
    Section81FamilyModules()
        : EventFamilyModuleTest("section_081", "81\t0x738220\t0x801E1BE0\t0x9DE0\tstated\n",
                                "0x801E52B0\t0x140\tfunc_801E52B0_73B8F0\t\n", VQ_PYTHON, VQ_FAMILY_GENERATOR,
                                VQ_FAMILY_MODULES) {}
};

// Each table is one of these tab-separated headers plus one row. The steps cell packs a whole
// script: semicolons separate steps, and slashes separate a step's guard, its calls and what
// follows.
const char script_header[] = "address\tword\tsteps\town\tnext\n";
const char fade_header[] = "address\ttime_us\tfade\ttransition\town\tnext\n";

// The cases cover the optional parts as well as the full forms. A dash for the calls yields an
// empty list with count 0, "fall" sets the last flag of a step, and "clear" leaves both colours
// and the length at zero. The guard busy_clear becomes test_zero, while ready becomes
// test_nonzero.
TEST_F(Section81FamilyModules, ReadTheCellsOfEachModule) {
    const struct {
        const char* family;
        std::string table;
        const char* literal;
    } cases[] = {
        {"step_word_script",
         std::string(script_header) + "0x801E52B0\t0x801EADAC\tclock 6500000 / timed_motion 1 0x02A8005A 0 0 30.0 / step 1 fall; "
                                      "busy_clear 0x801CEDD4 / motion 1 0x02A8005A 0 1 1.0, value 0x801CED5C 1 / next\t10\t11\n",
         "{0x801E52B0u, 81, 0x801EADACu, {{{eo::GateCondition::Kind::clock, 0u, 6500000u}, {{eo::ActorCall::Kind::timed_motion, "
         "1u, 0x02A8005Au, 0u, 0u, 0x1.e000000000000p+4f, 0u, 0u}}, 1u, false, 1u, true}, "
         "{{eo::GateCondition::Kind::test_zero, 0x801CEDD4u, 0u}, {{eo::ActorCall::Kind::motion, 1u, 0x02A8005Au, 0u, 1u, "
         "0x1.0000000000000p+0f, 0u, 0u}, {eo::ActorCall::Kind::value, 0u, 0u, 0u, 0u, 0.0f, 0x801CED5Cu, 1u}}, 2u, true, 0u, "
         "false}}, 2u, 10, 11}"},
        {"step_word_script", std::string(script_header) + "0x801E52B0\t0x801EADAC\tready 0x801D2C10 / - / next\t4\t5\n",
         "{0x801E52B0u, 81, 0x801EADACu, {{{eo::GateCondition::Kind::test_nonzero, 0x801D2C10u, 0u}, {}, 0u, true, 0u, false}}, "
         "1u, 4, 5}"},
        {"clock_fade_color_transition",
         std::string(fade_header) + "0x801E52B0\t3000000\t255,255,255 30 2\tstart 255,255,255,0 255,255,255,127 30\t8\t9\n",
         "{0x801E52B0u, 3000000u, {255u, 255u, 255u}, 30u, 2u, eo::ClockFadeColorTransitionRow::Transition::start, "
         "{255u, 255u, 255u, 0u}, {255u, 255u, 255u, 127u}, 30u, 8, 9}"},
        {"clock_fade_color_transition", std::string(fade_header) + "0x801E52B0\t10000000\t1,2,3 30 2\tclear\t12\t13\n",
         "{0x801E52B0u, 10000000u, {1u, 2u, 3u}, 30u, 2u, eo::ClockFadeColorTransitionRow::Transition::clear, {0u, 0u, 0u, 0u}, "
         "{0u, 0u, 0u, 0u}, 0u, 12, 13}"},
    };
    for (const auto& c : cases) {
        // A failed generation stops the test with the generator's own errors, since there would be
        // no row worth searching.
        ASSERT_EQ(generate(c.family, c.table), 0) << c.family << ": " << errors;
        // The literal is matched as a substring, so its spacing and number format must agree
        // exactly with the generated text. Floats are written in hexadecimal: 30.0 is 1.875 times
        // 16, hence 0x1.e000000000000p+4f.
        EXPECT_NE(rows.find(c.literal), std::string::npos) << c.family << "\n" << rows;
    }
}

// The refused word 0x801FADAC differs from the accepted 0x801EADAC by one digit, which puts it
// 0x191CC past the section's address 0x801E1BE0 instead of 0x91CC.
TEST_F(Section81FamilyModules, RefuseCellsOutsideTheirShapes) {
    // Seven copies of this step exceed the limit of six. Its target, step 1, exists in a script
    // that long, so the count is what gets refused. In a script of one step the same target is out
    // of range, because only step 0 exists, hence "outside 0..0".
    const std::string step = "- / motion 2 0x03200034 0 0 4.0 / step 1";
    const struct {
        const char* family;
        std::string table;
        const char* message;
    } cases[] = {
        {"step_word_script", std::string(script_header) + "0x801E52B0\t0x801EADAC\t" + step + "; " + step + "; " + step + "; " + step +
                                 "; " + step + "; " + step + "; " + step + "\t4\t5\n",
         "one to 6 steps"},
        {"step_word_script", std::string(script_header) + "0x801E52B0\t0x801EADAC\t- / - / step 1\t4\t5\n", "outside 0..0"},
        {"step_word_script", std::string(script_header) + "0x801E52B0\t0x801EADAC\t- / - / step 0 jump\t4\t5\n", "is no step end"},
        {"step_word_script", std::string(script_header) + "0x801E52B0\t0x801EADAC\tscene_clear / - / next\t4\t5\n", "is no guard"},
        {"step_word_script", std::string(script_header) + "0x801E52B0\t0x801EADAC\t- / motion 2 1 0 0 1.0 / next / more\t4\t5\n",
         "GUARD / CALLS / THEN"},
        {"step_word_script",
         std::string(script_header) + "0x801E52B0\t0x801EADAC\t- / motion 2 1 0 0 1.0, motion 2 1 0 0 1.0, motion 2 1 0 0 1.0 / next\t4\t5\n",
         "at most 2 calls"},
        {"step_word_script", std::string(script_header) + "0x801E52B0\t0x801FADAC\t- / - / next\t4\t5\n", "outside section 81"},
        {"clock_fade_color_transition", std::string(fade_header) + "0x801E52B0\t3000000\t255,255 30 2\tclear\t8\t9\n",
         "3 comma-separated bytes"},
        {"clock_fade_color_transition", std::string(fade_header) + "0x801E52B0\t3000000\t255,255,255 30 2\tstart 1,2,3,4 30\t8\t9\n",
         "transition: start|set"},
        {"clock_fade_color_transition", std::string(fade_header) + "0x801E52B0\t3000000\t255,255,255 30\tclear\t8\t9\n",
         "fade: R,G,B DURATION MODE"},
    };
    for (const auto& c : cases) {
        // EXPECT keeps the loop going, so one wrongly accepted table does not hide the results of
        // the rest.
        EXPECT_EQ(generate(c.family, c.table), 1) << c.family << " " << c.message;
        // The exit code alone would be satisfied by a refusal for some other reason; the message
        // fragment ties each failure to the cell the case spoils.
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.family << ": " << errors;
    }
}

}  // namespace
