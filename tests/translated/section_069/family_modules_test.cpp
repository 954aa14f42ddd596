// The family modules that section 69 added, run through the generator on a
// small tree of their own: each module's row literal from its cells (the
// later machines' timer hold and object group among them), the
// cells each refuses, the start_event_timer_1 action of the built-in gates,
// and the hand-written handlers of a section's subfolders, which count as
// definitions like those at its top.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"
#include "testbench/temp_folder.h"

namespace {

// Feeds small tab-separated tables to the row generator and compares what comes back as text. Each
// test passes a family name and a table to the inherited generate(), checks the status, 0 for
// accepted and 1 for refused, and then searches rows or errors for an expected fragment. Those two
// strings are read straight after the call they belong to. The first two tests loop over case
// tables, while the last one writes sources and a coverage range into the temporary tree before it
// generates.
class Section69FamilyModules : public testbench::EventFamilyModuleTest {
protected:
    // The two listed functions are the only handlers this tree knows, so the tables use 0x801E7F1C
    // and the hand-written source takes the name listed for 0x801E7FB0. In the section row,
    // 0x801E1BE0 plus 0x27230 gives 0x80208E10. The accepted 0x80208DC0 lies below that sum and
    // the refused 0x80208E80 above it, so changing these numbers can turn cases in both loops
    // around. The VQ_ macros must come from the build.
    Section69FamilyModules()
        : EventFamilyModuleTest("section_069", "69\t0x7002A0\t0x801E1BE0\t0x27230\tstated\n",
                                "0x801E7F1C\t-\tfunc_801E7F1C_7065DC\t\n"
                                "0x801E7FB0\t-\tfunc_801E7FB0_706670\t\n",
                                VQ_PYTHON, VQ_FAMILY_GENERATOR, VQ_FAMILY_MODULES) {}
};

// The literals fix how cells are converted. An optional cell of "-" becomes false with a zero
// value, as in the sound of fade_start_sound. A nonzero float is written in hexadecimal so that no
// digit is lost: 13.0 is 1.625 times 8, hence 0x1.a000000000000p+3f. A bracketed address standing
// in for a float fills the second half of its pair and leaves 0.0f in the first.
TEST_F(Section69FamilyModules, ReadTheCellsOfEachModule) {
    const struct {
        // A family appears more than once where a cell has alternatives, such as a time or "-", or
        // a sound or none.
        const char* family;
        // One header line and one row, with tabs between cells. Inside a cell, spaces separate
        // values and a semicolon separates list items, whose number the generator works out
        // itself: two light calls give the 2u after their list.
        const char* table;
        // Compared character by character, so a changed suffix or space fails even when the value
        // is equal. Short lists are padded: "count 1" becomes {1, 0, 0, 0}. In object_group_spawn
        // the last word of an object sets three places: "lit" the flag, a bracketed address the
        // word after the braces, and "shown" turns the final -1 into 1.
        const char* literal;
    } cases[] = {
        {"arm_waits_long", "address\tlist\tcount\tn\n0x801E7F1C\t0x80205AFC\t6\t67\n", "{0x801E7F1Cu, 69, 0x80205AFCu, 6u, 67}"},
        {"ordered_light_calls", "address\ttime_us\tcalls\tn\n0x801E7F1C\t-\tcolor 0 0 200 255; direction 0 0 100 -100\t8\n",
         "{0x801E7F1Cu, false, 0u, {{eo::LightCall::Kind::color, {0, 0, 200, 255}}, "
         "{eo::LightCall::Kind::direction, {0, 0, 100, -100}}}, 2u, 8}"},
        {"ordered_light_calls", "address\ttime_us\tcalls\tn\n0x801E7F1C\t1200000\tcount 1; ambient 135 99 28\t1\n",
         "{0x801E7F1Cu, true, 1200000u, {{eo::LightCall::Kind::count, {1, 0, 0, 0}}, "
         "{eo::LightCall::Kind::ambient, {135, 99, 28, 0}}}, 2u, 1}"},
        {"fade_start_sound", "address\ttest\tcolor\tduration\tmode\tsound\tn\n0x801E7F1C\tyes\t0,0,0\t60\t1\t8\t27\n",
         "{0x801E7F1Cu, true, {0u, 0u, 0u}, 60u, 1u, true, 8u, 27}"},
        {"fade_start_sound", "address\ttest\tcolor\tduration\tmode\tsound\tn\n0x801E7F1C\tno\t255,255,255\t1\t1\t-\t9\n",
         "{0x801E7F1Cu, false, {255u, 255u, 255u}, 1u, 1u, false, 0u, 9}"},
        {"spawn_bank_object", "address\tbank\tobject\tentry\trender\tn\n0x801E7F1C\t728\t0\t0\t0x8017AE98\t2\n",
         "{0x801E7F1Cu, 0u, 728u, 0u, 0x8017AE98u, 2}"},
        {"track_gated_message_start", "address\ttrack\tthreshold\tdelay\trecord\tn\n0x801E7F1C\t4\t2\t0.0\t0x802015D0\t0\n",
         "{0x801E7F1Cu, 69, 4u, 2, 0.0f, 0x802015D0u, 0}"},
        {"clock_effect_c",
         "address\ttime_us\teffects\tn\n0x801E7F1C\t2600000\t0 0.0 13.0 40.0 0 194 0 1.5 [0x80208DC0] 255 255 112 216 32 0 20\t2\n",
         "{0x801E7F1Cu, 69, 2600000u, {{0u, {{0.0f, 0u}, {0x1.a000000000000p+3f, 0u}, {0x1.4000000000000p+5f, 0u}}, "
         "{0u, 194u, 0u}, {{0x1.8000000000000p+0f, 0u}, {0.0f, 0x80208DC0u}}, {255u, 255u, 112u, 216u, 32u, 0u}, 20u}}, 1u, 2}"},
        {"clock_effect_d", "address\ttime_us\tfloats\tvalue\tn\n0x801E7F1C\t8900000\t7.0 38.0 -4.0 18.0 62.0 20.0\t10\t4\n",
         "{0x801E7F1Cu, 69, 8900000u, {{0x1.c000000000000p+2f, 0u}, {0x1.3000000000000p+5f, 0u}, "
         "{-0x1.0000000000000p+2f, 0u}, {0x1.2000000000000p+4f, 0u}, {0x1.f000000000000p+5f, 0u}, "
         "{0x1.4000000000000p+4f, 0u}}, 10u, 4}"},
        {"track_waits_gate", "address\ttrack\tthreshold\tn\taction\n0x801E7F1C\t7\t16\t3\ttimer1 0\n",
         "{0x801E7F1Cu, 69, 7u, 16, 3, {eo::GateAction::Kind::event_timer_1, 0.0f, 0u}}"},
        {"track_waits_level_start", "address\ttrack\tthreshold\tn\tstart\n0x801E7F1C\t7\t144\t7\t0x801CF514 1 5 1.5 127 0 1\n",
         "{0x801E7F1Cu, 7u, 144, 7, {0x801CF514u, 1u, 5u, 0x1.8000000000000p+0f, 127u, 0u, 1u}}"},
        {"phase_timer_hold", "address\tword\ttimer\tseconds\tsound\town\tnext\n0x801E7F1C\t0x80206510\t6 0\t2.0\t-\t4\t5\n",
         "{0x801E7F1Cu, 69, 0x80206510u, 6u, 0u, 0x1.0000000000000p+1f, false, 0u, 4, 5}"},
        {"phase_timer_hold", "address\tword\ttimer\tseconds\tsound\town\tnext\n0x801E7F1C\t0x80206CC8\t8 0\t1.5\t361\t7\t8\n",
         "{0x801E7F1Cu, 69, 0x80206CC8u, 8u, 0u, 0x1.8000000000000p+0f, true, 361u, 7, 8}"},
        {"object_group_spawn",
         "address\tobjects\tn\n0x801E7F1C\t0x8038D88C 729 1 22.0 0.0 -28.0 4096 -; 0x8038D89C 727 0 -22.0 0.0 -28.0 512 lit\t2\n",
         "{0x801E7F1Cu, {{0x8038D88Cu, 729u, 1u, {0x1.6000000000000p+4f, 0.0f, -0x1.c000000000000p+4f, 4096u, false}, "
         "0x00000000u, -1}, {0x8038D89Cu, 727u, 0u, {-0x1.6000000000000p+4f, 0.0f, -0x1.c000000000000p+4f, 512u, true}, "
         "0x00000000u, -1}}, 2u, 2, 69}"},
        {"object_group_spawn",
         "address\tobjects\tn\n0x801E7F1C\t0x8038D88C 729 6 13.0 0.0 -12.0 0 [0x80208DA0]\t2\n",
         "{0x801E7F1Cu, {{0x8038D88Cu, 729u, 6u, {0x1.a000000000000p+3f, 0.0f, -0x1.8000000000000p+3f, 0u, false}, "
         "0x80208DA0u, -1}}, 1u, 2, 69}"},
        {"object_group_spawn", "address\tobjects\tn\n0x801E7F1C\t0x8038D88C 729 5 0.0 0.0 0.0 0 shown\t2\n",
         "{0x801E7F1Cu, {{0x8038D88Cu, 729u, 5u, {0.0f, 0.0f, 0.0f, 0u, false}, 0x00000000u, 1}}, 1u, 2, 69}"},
    };
    for (const auto& c : cases) {
        // Stops the whole test at the first refusal, because rows would then hold nothing worth
        // searching for this case.
        ASSERT_EQ(generate(c.family, c.table), 0) << c.family << ": " << errors;
        // A search rather than an equality, since the generated text holds more than the one row
        // literal.
        EXPECT_NE(rows.find(c.literal), std::string::npos) << c.family << "\n" << rows;
    }
}

// The refusals cover ranges, value counts, unknown words and addresses. A direction of 200 fails
// against 127, although the same number passes as a color above. At 0x80208DE0 the list starts
// below 0x80208E10 but six entries do not fit before it, so the length counts too. The object
// descriptor 0x8038D88C is accepted outside the section; only the bracketed address is held to it.
// Nine objects go one past the limit of eight.
TEST_F(Section69FamilyModules, RefuseCellsOutsideTheirShapes) {
    const struct {
        const char* family;
        const char* table;
        // A fragment particular to the bad cell, which shows that the table was refused for the
        // intended reason and not for another.
        const char* message;
    } cases[] = {
        {"arm_waits_long", "address\tlist\tcount\tn\n0x801E7F1C\t0x80205AFC\t4\t67\n", "outside 5..6"},
        {"arm_waits_long", "address\tlist\tcount\tn\n0x801E7F1C\t0x80208DE0\t6\t67\n", "lies outside section 69"},
        {"ordered_light_calls", "address\ttime_us\tcalls\tn\n0x801E7F1C\t-\tdirection 0 0 200 0\t8\n", "outside -128..127"},
        {"ordered_light_calls", "address\ttime_us\tcalls\tn\n0x801E7F1C\t-\tglow 1\t8\n", "is no light call"},
        {"fade_start_sound", "address\ttest\tcolor\tduration\tmode\tsound\tn\n0x801E7F1C\tyes\t0,0\t60\t1\t-\t4\n", "color is R,G,B"},
        {"clock_effect_c", "address\ttime_us\teffects\tn\n0x801E7F1C\t1\t0 0.0 13.0\t2\n", "an effect has 16 values"},
        {"clock_effect_d", "address\ttime_us\tfloats\tvalue\tn\n0x801E7F1C\t1\t7.0 38.0\t10\t4\n", "6 floats expected"},
        {"track_waits_gate", "address\ttrack\tthreshold\tn\taction\n0x801E7F1C\t7\t16\t3\ttimer1\n", "is no action"},
        {"track_waits_level_start", "address\ttrack\tthreshold\tn\tstart\n0x801E7F1C\t7\t144\t7\t0x801CF514 1 5 1.5 127 0\n",
         "ROUTINE ENABLE KEY SECONDS FROM TO MODE expected"},
        {"track_waits_level_start", "address\ttrack\tthreshold\tn\tstart\n0x801E7F1C\t7\t144\t7\tstart 1 5 1.5 127 0 1\n",
         "is not an address"},
        {"phase_timer_hold", "address\tword\ttimer\tseconds\tsound\town\tnext\n0x801E7F1C\t0x80206510\t6\t2.0\t-\t4\t5\n",
         "timer is KEY_A KEY_B"},
        {"phase_timer_hold", "address\tword\ttimer\tseconds\tsound\town\tnext\n0x801E7F1C\t0x80208E80\t6 0\t2.0\t-\t4\t5\n",
         "lies outside section 69"},
        {"object_group_spawn", "address\tobjects\tn\n0x801E7F1C\t0x8038D88C 729 1 22.0 0.0 -28.0 4096\t2\n",
         "DESCRIPTOR BANK ENTRY X Y Z YAW LIT expected"},
        {"object_group_spawn", "address\tobjects\tn\n0x801E7F1C\t0x8038D88C 729 1 22.0 0.0 -28.0 4096 bright\t2\n",
         "LIT is lit, [ADDRESS], shown, hidden or -"},
        {"object_group_spawn", "address\tobjects\tn\n0x801E7F1C\t0x8038D88C 729 1 0 0 0 0 [0x80208E80]\t2\n",
         "lies outside section 69"},
        {"object_group_spawn",
         "address\tobjects\tn\n0x801E7F1C\t0x8038D88C 729 1 0 0 0 0 -; 0x8038D88C 729 1 0 0 0 0 -; 0x8038D88C 729 1 0 0 0 0 -; "
         "0x8038D88C 729 1 0 0 0 0 -; 0x8038D88C 729 1 0 0 0 0 -; 0x8038D88C 729 1 0 0 0 0 -; 0x8038D88C 729 1 0 0 0 0 -; "
         "0x8038D88C 729 1 0 0 0 0 -; 0x8038D88C 729 1 0 0 0 0 -\t2\n",
         "at most 8 objects"},
    };
    for (const auto& c : cases) {
        // Does not stop the loop, so one table wrongly accepted still leaves the later cases to
        // run.
        EXPECT_EQ(generate(c.family, c.table), 1) << c.family;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.family << ": " << errors;
    }
}

// Two runs over the same tree: the first succeeds only if the subfolder's source is found, the
// second fails only if that source also counts against a row.
TEST_F(Section69FamilyModules, HandWrittenHandlersInASubfolderAreDefinitionsOfTheSection) {
    const auto subfolder = folder / "tree" / "section_069" / "first_half";
    // The folder has to exist before the file is written; missing parents are created along with
    // it.
    std::filesystem::create_directories(subfolder);
    // The function name must match the one listed for 0x801E7FB0 in the fixture, as it ties this
    // source to the address. Nothing here compiles the text.
    testbench::write_text_file(subfolder / "hand.cpp",
                               "ZEPHR_FUNC void func_801E7FB0_706670(uint8_t* rdram, zephr_context* ctx) {}\n");
    // Covered: one address by a row, the other by the subfolder's source.
    testbench::write_text_file(handlers / "coverage.tsv", "first\tlast\n0x801E7F1C\t0x801E7FB0\n");
    // The coverage range takes in both addresses but the table defines only 0x801E7F1C, so a
    // generator that looked only at the section's top folder would find 0x801E7FB0 undefined.
    EXPECT_EQ(generate("constant", "address\tresult\n0x801E7F1C\t67\n"), 0) << errors;
    // A row for the hand-written address is a second definition.
    EXPECT_EQ(generate("constant", "address\tresult\n0x801E7F1C\t67\n0x801E7FB0\t69\n"), 1);
    EXPECT_NE(errors.find("0x801E7FB0 is defined twice"), std::string::npos) << errors;
    // The message must also name the file with its subfolder, so that the clashing definition can
    // be located.
    EXPECT_NE(errors.find("first_half/hand.cpp"), std::string::npos) << errors;
}

}  // namespace
