// The slide and walk family modules, run through the generator on a small
// tree of their own: each module's row literal from its cells, and the cells
// each refuses.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"
#include "testbench/temp_folder.h"

namespace {

class Section87FamilyModules : public testbench::EventFamilyModuleTest {
protected:
    // The function list of this tree names a single handler, 0x801E34C4, so each table below puts
    // its row at that address, even where the cells belong to another handler. The module starts
    // at 0x801E1BE0 and spans 0x7B50 bytes, so it ends at 0x801E9730; the refused address below
    // depends on that end.
    Section87FamilyModules()
        : EventFamilyModuleTest("section_087", "87\t0x754F10\t0x801E1BE0\t0x7B50\tstated\n",
                                "0x801E34C4\t0xE8\tfunc_801E34C4_7587F4\t\n",
                                VQ_PYTHON, VQ_FAMILY_GENERATOR, VQ_FAMILY_MODULES) {}
};

// Tabs separate cells and spaces separate the parts within a cell, so a slide row needs ten cells
// in this order and a walk row nine.
const char slide_header[] = "address\tobject\ttimer\tdivisor\tx\tz\tend_us\torder\town\tnext\n";
const char walk_header[] = "address\tslot\tready\tcounter\tx\tz\tfootsteps\town\tnext\n";

// In the x and z cells a bracketed address becomes a source with constant 0 and that address, and
// a plain number becomes a constant with address 0. So "[0x801E9508] 10.5" gives {0.0,
// 0x801E9508u} and {0x1.5000000000000p+3, 0u}, as 1.3125 * 8 = 10.5. The divisor cell differs: it
// holds both an address and a value, and both reach the row.
TEST_F(Section87FamilyModules, ReadTheCellsOfEachModule) {
    // The three slide rows differ in their order cell. With end_first the end position stays zero,
    // move_first sets its flag and two end addresses, and timer_first turns the "-" of end_us into
    // 0 and appends two fields after own and next. In the walk rows a "-" for the footsteps
    // becomes {}.
    const struct {
        const char* family;
        std::string table;
        // The text is matched character by character, so numbers are given in the hexadecimal form
        // the generator writes, and the u and f suffixes count too.
        const char* literal;
    } cases[] = {
        {"slide_object_on_timer",
         std::string(slide_header) +
             "0x801E34C4\t1\t3 1\t[0x801E9500] 0.5\t[0x801E9508] 10.5\tdouble [0x801E9510] 10.5\t3000000\tend_first\t2\t3\n",
         "{0x801E34C4u, 87, 1u, 3u, 1u, 0x801E9500u, 0x1.0000000000000p-1, {0.0, 0x801E9508u}, {0x1.5000000000000p+3, 0u}, "
         "true, {0.0, 0x801E9510u}, {0x1.5000000000000p+3, 0u}, 3000000u, false, 0x00000000u, 0x00000000u, 2, 3}"},
        {"slide_object_on_timer",
         std::string(slide_header) + "0x801E34C4\t2\t3 2\t[0x801E9548] 0.5\t[0x801E9550] 10.5\tsingle 280.0 10.0\t12500000\t"
                                     "move_first [0x801E9554] [0x801E9558]\t9\t10\n",
         "{0x801E34C4u, 87, 2u, 3u, 2u, 0x801E9548u, 0x1.0000000000000p-1, {0.0, 0x801E9550u}, {0x1.5000000000000p+3, 0u}, "
         "false, {0x1.1800000000000p+8, 0u}, {0x1.4000000000000p+3, 0u}, 12500000u, true, 0x801E9554u, 0x801E9558u, 9, 10}"},
        {"slide_object_on_timer",
         std::string(slide_header) + "0x801E34C4\t5\t3 5\t[0x801E95F0] 1.0\t[0x801E95FC] [0x801E95F8]\t"
                                     "single [0x801E9600] [0x801E95F8]\t-\ttimer_first 1.0\t5\t6\n",
         "{0x801E34C4u, 87, 5u, 3u, 5u, 0x801E95F0u, 0x1.0000000000000p+0, {0.0, 0x801E95FCu}, {0.0, 0x801E95F8u}, "
         "false, {0.0, 0x801E9600u}, {0.0, 0x801E95F8u}, 0u, false, 0x00000000u, 0x00000000u, 5, 6, true, "
         "0x1.0000000000000p+0f}"},
        {"actor_walk_frames",
         std::string(walk_header) + "0x801E34C4\t0\t0x801CE284\t0 55\t[0x801E961C] -2.25\t[0x801E9624] [0x801E9620]\t"
                                    "0x801CE2D0 0x02A80023 30 50 1637 [0x801E9628] 1.0\t21\t22\n",
         "{0x801E34C4u, 87, 0u, 0x801CE284u, 0u, 55u, {0.0f, 0x801E961Cu}, {-0x1.2000000000000p+1f, 0u}, "
         "{0.0f, 0x801E9624u}, {0.0f, 0x801E9620u}, {0x801CE2D0u, 0x02A80023u, 30u, 50u, 1637u, {0.0f, 0x801E9628u}, "
         "0x1.0000000000000p+0f}, 21, 22}"},
        {"actor_walk_frames",
         std::string(walk_header) + "0x801E34C4\t2\t0x801D0408\t2 55\t[0x801E96F8] [0x801E96F4]\t[0x801E96FC] 3.5\t-\t16\t17\n",
         "{0x801E34C4u, 87, 2u, 0x801D0408u, 2u, 55u, {0.0f, 0x801E96F8u}, {0.0f, 0x801E96F4u}, {0.0f, 0x801E96FCu}, "
         "{0x1.c000000000000p+1f, 0u}, {}, 16, 17}"},
        {"scene_flag_query_gate",
         "address\ttime_us\ttransition_test\tunblocks_input\tfade\tsound\town\tnext\n"
         "0x801E34C4\t1000000\tno\tyes\t0,0,0 30 2\t116\t0\t1\n",
         "{0x801E34C4u, true, 1000000u, false, true, true, {0u, 0u, 0u}, 30u, 2u, 116u, 0, 1}"},
        {"scene_flag_query_gate",
         "address\ttime_us\ttransition_test\tunblocks_input\tfade\tsound\town\tnext\n"
         "0x801E34C4\t-\tyes\tno\t-\t-\t11\t12\n",
         "{0x801E34C4u, false, 0u, true, false, false, {0u, 0u, 0u}, 0u, 0u, 0u, 11, 12}"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(generate(c.family, c.table), 0) << c.family << ": " << errors;
        // This is a search and not a comparison, so whatever the generator writes around the row
        // does not matter.
        EXPECT_NE(rows.find(c.literal), std::string::npos) << c.family << "\n" << rows;
    }
}

TEST_F(Section87FamilyModules, RefuseCellsOutsideTheirShapes) {
    // The divisor is a double of eight bytes, and at 0x801E972C only four are left before the
    // module's end at 0x801E9730. The rule for end_us is tried from both sides: a time given with
    // timer_first, and a "-" given with end_first. A walk over 0 frames falls just under the
    // lowest count allowed, and the bad footsteps and fade cells each lack parts.
    const struct {
        const char* family;
        std::string table;
        const char* message;
    } cases[] = {
        {"slide_object_on_timer",
         std::string(slide_header) + "0x801E34C4\t1\t3 1\t[0x801E9500] 0.5\t1.0 2.0\tquad 1.0 2.0\t1\tend_first\t2\t3\n",
         "z: single|double BASE SCALE"},
        {"slide_object_on_timer",
         std::string(slide_header) + "0x801E34C4\t1\t3 1\t[0x801E972C] 0.5\t1.0 2.0\tsingle 1.0 2.0\t1\tend_first\t2\t3\n",
         "outside section 87"},
        {"slide_object_on_timer",
         std::string(slide_header) + "0x801E34C4\t1\t3 1\t[0x801E9500] 0.5\t1.0 2.0\tsingle 1.0 2.0\t1\tmove_first 1.0 2.0\t2\t3\n",
         "the end position is two module floats"},
        {"slide_object_on_timer",
         std::string(slide_header) + "0x801E34C4\t5\t3 5\t[0x801E9500] 1.0\t1.0 2.0\tsingle 1.0 2.0\t1000000\ttimer_first 1.0\t5\t6\n",
         "end_us is - exactly for timer_first"},
        {"slide_object_on_timer",
         std::string(slide_header) + "0x801E34C4\t5\t3 5\t[0x801E9500] 1.0\t1.0 2.0\tsingle 1.0 2.0\t-\tend_first\t5\t6\n",
         "end_us is - exactly for timer_first"},
        {"actor_walk_frames", std::string(walk_header) + "0x801E34C4\t0\t0x801CE284\t0 0\t1.0 2.0\t1.0 2.0\t-\t1\t2\n",
         "outside 1..65535"},
        {"actor_walk_frames",
         std::string(walk_header) + "0x801E34C4\t0\t0x801CE284\t0 55\t1.0 2.0\t1.0 2.0\t0x801CE2D0 0x02A80023 30 50\t1\t2\n",
         "footsteps: - or MOTION_IS"},
        {"scene_flag_query_gate",
         "address\ttime_us\ttransition_test\tunblocks_input\tfade\tsound\town\tnext\n"
         "0x801E34C4\t-\tno\tyes\t0,0 30 2\t-\t0\t1\n",
         "fade: R,G,B DURATION MODE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(generate(c.family, c.table), 1) << c.family;
        // The message is checked as well as the result, since a table refused for some other
        // reason would also give 1.
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.family << ": " << errors;
    }
}

// The actor set-up of six actors is one gated action row of twenty-four
// actions (bank, slot, two mailboxes per actor); a twenty-fifth is refused.
TEST_F(Section87FamilyModules, AGatedActionRowBindsUpToSixActors) {
    // Each actor adds four entries, so six actors give 6 * 4 = 24. There are six mailbox
    // addresses, and a larger argument would read past the end of that array.
    const auto bind = [](int actors) {
        std::string actions;
        const char* mailboxes[] = {"0x801DAC70", "0x801DAD28", "0x801DB314", "0x801DB660", "0x801DB334", "0x801DB354"};
        for (int k = 0; k < actors; ++k) {
            // The separator goes before each actor except the first, so the text ends without one
            // and a caller can append a further entry with its own.
            if (k) actions += "; ";
            actions += "bank 41 0x801E0A48; next_actor_slot; bind_motion " + std::to_string(k) + " " + mailboxes[k] +
                       "; bind_timed " + std::to_string(k) + " " + mailboxes[k];
        }
        return actions;
    };
    // The string stops inside the row, after its first four cells; the actions cell and the own
    // and next cells are appended for each run.
    const std::string header = "address\tbefore\tgate\twaiting\tactions\town\tnext\n0x801E34C4\t-\t-\t-\t";
    ASSERT_EQ(generate("gated_actions", header + bind(6) + "\t0\t1\n"), 0) << errors;
    // The row literal ends with the number of actions, followed by own and next.
    EXPECT_NE(rows.find("24u, 0, 1}"), std::string::npos) << rows;
    // One entry on top of six full actors makes 25, the smallest number over the limit. The
    // message checked next shows that the count is the reason for the refusal, not the added
    // action.
    EXPECT_EQ(generate("gated_actions", header + bind(6) + "; release_actors\t0\t1\n"), 1);
    EXPECT_NE(errors.find("actions: at most 24 entries"), std::string::npos) << errors;
}

}  // namespace
