// The family modules that section 63 added beside the generator, run by the
// generator on a small tree of their own: the row literals they build and the
// cells they refuse.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"
#include "testbench/temp_folder.h"

namespace {

// Gives each test a throwaway project folder that holds just enough for one generator run: two
// manifests, a variables range and an empty handlers directory. SetUp writes the fixed files, a
// test then adds one family table under handlers(), calls generate(), and reads either rows() on
// success or errors on refusal. The folder and the error text are shared by all cases within a
// test, so a case has to remove its table before the next one runs.
class FamilyModules : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so no test sees another's tables or output.
    // It leaves out the family tables, which the test loops write one at a time.
    void SetUp() override {
        std::filesystem::create_directories(folder / "manifests");
        // The path is three levels deep below the folder, and create_directories makes the missing
        // parents too. It has to come before variables.tsv and the family tables are written
        // there.
        std::filesystem::create_directories(handlers());
        // The section's image runs from 0x801E1BE0 for 0x1B840 bytes, so it ends just before
        // 0x801FD420. The cases depend on these bounds: 0x801E1000 lies below the start and must
        // be refused.
        testbench::write_text_file(folder / "manifests" / "sections.tsv",
                                   "section\trom\tram\tsize\tsize_source\n63\t0x6D0BE0\t0x801E1BE0\t0x1B840\tstated\n");
        // These three handlers are the ones the case tables name in their address column, so a new
        // case has to use one of them or add its handler here. The second number in each name is
        // the rom address: 0x801E1C38 is 0x58 past the section's start, and 0x6D0BE0 + 0x58 =
        // 0x6D0C38.
        testbench::write_text_file(folder / "manifests" / "section_063.tsv",
                                   "address\tsize\tname\treplaced_by\n"
                                   "0x801E1C38\t0xF0\tfunc_801E1C38_6D0C38\t\n"
                                   "0x801E2024\t0x50\tfunc_801E2024_6D1024\t\n"
                                   "0x801EA4BC\t0x20\tfunc_801EA4BC_6D94BC\t\n");
        // The variables start where the image ends, and the last address is inclusive. The word at
        // 0x801FD4B0 is therefore the final one inside the section, which a copy step below uses
        // as its target, while 0x801FD4B4 is the first address outside and serves as the refused
        // value in several cases.
        testbench::write_text_file(handlers() / "variables.tsv", "first\tlast\n0x801FD420\t0x801FD4B3\n");
    }
    std::filesystem::path handlers() const { return folder / "tree" / "section_063" / "handlers"; }
    // The generator with the families of the source tree.
    int generate() { return testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(), {}, errors); }
    // Returns the whole generated header as text. Call it only after generate() has returned 0,
    // because the folder outlives a single case and could still hold the header of an earlier one.
    std::string rows() const {
        return testbench::read_text_file(folder / "out" / "include" / "velquora" / "event_overlay" / "section_063_rows.h");
    }

    testbench::TempFolder folder;
    // Receives the generator's messages from generate(). One test prints it when a run fails
    // unexpectedly, the other searches it for the expected refusal.
    std::string errors;
};

// Pins how cells become row literals. A bracketed address gives {0.0f, address} and a plain number
// gives {value, 0u}, written as a hex float: 15.5 is 0x1.f p+3, or 1.9375 * 8. Short lists are
// padded and carry a count, so two cleared words fill four slots with a count of 2. A track of -2
// is stored as 0xFFFFFFFE.
TEST_F(FamilyModules, BuildTheRowsOfTheirTables) {
    const struct {
        const char* family;
        const char* table;
        // The exact text expected, spacing included. In placements a mask tells a given cell from
        // a dash, since both can store zero: x alone gives 0x1, three coordinates and the fourth
        // cell give 0xF, and "- - - 0 rgba 0 0 0 255" gives 0x18, bit 3 for the given 0 and bit 4
        // for the colour. In a drift, "=" stores address 0 with the flag true, while "-" stores
        // zeros with the flag false.
        const char* literal;
    } cases[] = {
        {"clock_gate_clears", "address\ttime_us\twords\tn\n0x801E2024\t3000000\t0x801FD47C,0x801FD480\t0\n",
         "{0x801E2024u, 63, 3000000u, {0x801FD47Cu, 0x801FD480u, 0x00000000u, 0x00000000u}, 2u, 0}"},
        {"module_copy_step", "address\tfrom\tto\tn\n0x801EA4BC\t0x801FC7F4\t0x801FD4B0\t4\n",
         "{0x801EA4BCu, 63, 0x801FC7F4u, 0x801FD4B0u, 4}"},
        {"camera_drift_gate",
         "address\ttime_us\teye\ttarget\tn\n0x801E1C38\t20000000\t0x801FBCBC 0x801FBCC0 0x801FBCC4\t-\t1\n",
         "{0x801E1C38u, 63, 20000000u, {0x801FBCBCu, 0x801FBCC0u, 0x801FBCC4u}, {0u, 0u, 0u}, 1}"},
        {"clock_sound_gate", "address\ttime_us\tsounds\tclears\tn\n0x801E1C38\t42099999\t1689\t0x801FBB08,0x801FBB0C\t9\n",
         "{0x801E1C38u, 63, 42099999u, {1689u, 0u}, 1u, {0x801FBB08u, 0x801FBB0Cu}, 2u, 9}"},
        {"clock_sound_gate", "address\ttime_us\tsounds\tclears\tn\n0x801E2024\t21000000\t1683,256\t-\t5\n",
         "{0x801E2024u, 63, 21000000u, {1683u, 256u}, 2u, {0x00000000u, 0x00000000u}, 0u, 5}"},
        {"two_stage_clock_sounds",
         "address\tstage_word\tfirst\tsecond\tn\n0x801E1C38\t0x801FB748\t112916666 473\t114916666 474\t27\n",
         "{0x801E1C38u, 63, 0x801FB748u, {112916666u, 473u}, {114916666u, 474u}, 27}"},
        {"fade_cue",
         "address\tconditions\ttime_us\tunblocks_input\tcolor\tduration\tmode\tn\n"
         "0x801E1C38\tidle;T\t77533333\tyes\t255,255,255\t15\t2\t4\n",
         "{0x801E1C38u, {eo::FadeCondition::fade_idle, eo::FadeCondition::clock}, 2u, 77533333u, true, {255u, 255u, 255u}, "
         "15u, 2u, 4}"},
        {"fade_cue",
         "address\tconditions\ttime_us\tunblocks_input\tcolor\tduration\tmode\tn\n"
         "0x801E2024\tidle\t-\tno\t0,0,0\t2\t1\t0\n",
         "{0x801E2024u, {eo::FadeCondition::fade_idle, eo::FadeCondition::fade_idle}, 1u, 0u, false, {0u, 0u, 0u}, 2u, 1u, 0}"},
        {"clock_gated_placement",
         "address\ttime_us\tpassed\twaiting\tn\n0x801E1C38\t37900000\tchain 1 [0x801FC868] 15.5 [0x801FC86C] 6144\t-\t3\n",
         "{0x801E1C38u, 63, 37900000u, {eo::PlacementTarget::chain_actor, 1u, {{0.0f, 0x801FC868u}, "
         "{0x1.f000000000000p+3f, 0u}, {0.0f, 0x801FC86Cu}}, 6144u, 0xFu, {0u, 0u, 0u, 0u}}, {}, 3}"},
        {"clock_gated_placement",
         "address\ttime_us\tpassed\twaiting\tn\n0x801E2024\t70533333\tobject 3 5120.0 - - -\t"
         "object 4 - - - 0 rgba 0 0 0 255\t4\n",
         "{0x801E2024u, 63, 70533333u, {eo::PlacementTarget::module_object, 3u, {{0x1.4000000000000p+12f, 0u}, {0.0f, 0u}, "
         "{0.0f, 0u}}, 0u, 0x1u, {0u, 0u, 0u, 0u}}, {eo::PlacementTarget::module_object, 4u, {{0.0f, 0u}, {0.0f, 0u}, "
         "{0.0f, 0u}}, 0u, 0x18u, {0u, 0u, 0u, 255u}}, 4}"},
        {"ordered_gate_motion",
         "address\tgates\tactions\tn\n0x801E1C38\tobject 1; clock 3500000\tmotion 0 0x01B80001 0 256 1.0\t2\n",
         "{0x801E1C38u, 63, {{eo::CueGate::Kind::object, 1u}, {eo::CueGate::Kind::clock, 3500000u}}, 2u, "
         "{{eo::CueAction::Kind::motion, 0u, 0x01B80001u, 0u, 256u, {0x1.0000000000000p+0f, 0u}, 0u, 0u}, {}, {}}, 1u, 2}"},
        {"ordered_gate_motion",
         "address\tgates\tactions\tn\n0x801E2024\ttrack -2; height 1\ttimed_motion 4 0x01B8000E 23 0 [0x801FC904]; "
         "clear 0x801FB1DC; heading 2 0x801FD478\t11\n",
         "{0x801E2024u, 63, {{eo::CueGate::Kind::track_state, 0xFFFFFFFEu}, {eo::CueGate::Kind::height, 1u}}, 2u, "
         "{{eo::CueAction::Kind::timed_motion, 4u, 0x01B8000Eu, 23u, 0u, {0.0f, 0x801FC904u}, 0u, 0u}, "
         "{eo::CueAction::Kind::clear_word, 0u, 0u, 0u, 0u, {}, 0u, 0x801FB1DCu}, "
         "{eo::CueAction::Kind::heading, 0u, 0u, 0u, 0u, {}, 2u, 0x801FD478u}}, 3u, 11}"},
        {"ordered_gate_motion", "address\tgates\tactions\tn\n0x801EA4BC\t-\tcopy_height 1 0x801FB9CC\t2\n",
         "{0x801EA4BCu, 63, {{}, {}}, 0u, {{eo::CueAction::Kind::copy_height, 0u, 0u, 0u, 0u, {}, 1u, 0x801FB9CCu}, {}, {}}, "
         "1u, 2}"},
        {"ordered_gate_place_post",
         "address\tgates\tactor\tposition\tyaw\tmotion\tn\n0x801E1C38\tclock 72000000\t5\t-206.0 0.0 [0x801FC904]\t7149\t"
         "motion 4 0x01B8000B 0 4096 [0x801FC904]\t3\n",
         "{0x801E1C38u, 63, {{eo::CueGate::Kind::clock, 72000000u}, {}}, 1u, 5u, {{-0x1.9c00000000000p+7f, 0u}, {0.0f, 0u}, "
         "{0.0f, 0x801FC904u}}, 7149u, {eo::CueAction::Kind::motion, 4u, 0x01B8000Bu, 0u, 4096u, {0.0f, 0x801FC904u}, 0u, 0u}, 3}"},
        {"clock_shot_drift",
         "address\ttime_us\teye\ttarget\teye_drift\ttarget_drift\tn\n"
         "0x801E1C38\t29099999\t2.0 [0x801FBCBC] 2.0\t[0x801FBCC0] 2.0 2.0\t= 0x801FBCC4 0x801FBCC8\t-\t8\n",
         "{0x801E1C38u, 63, 29099999u, {{0x1.0000000000000p+1f, 0u}, {0.0f, 0x801FBCBCu}, {0x1.0000000000000p+1f, 0u}}, "
         "{{0.0f, 0x801FBCC0u}, {0x1.0000000000000p+1f, 0u}, {0x1.0000000000000p+1f, 0u}}, true, {0u, 0x801FBCC4u, "
         "0x801FBCC8u}, false, {0u, 0u, 0u}, 8}"},
        {"clock_camera_path",
         "address\tend_us\tat_end\town\tscale\tlength\teye_x\teye_y\teye_z\ttarget_x\ttarget_y\ttarget_z\n"
         "0x801E1C38\t93916666\t20\t19\t[0x801FC488]\t2.0\t[0x801FC4A0] [0x801FC498]\t14.0 -0.5\t1.0 -\t"
         "[0x801FC4C8] -\t0.5 -\t0.5 -\n",
         "{0x801E1C38u, 63, 93916666u, 20, 19, 0x801FC488u, {0x1.0000000000000p+1, 0u}, {{0.0, 0x801FC4A0u}, "
         "{0x1.c000000000000p+3, 0u}, {0x1.0000000000000p+0, 0u}, {0.0, 0x801FC4C8u}, {0x1.0000000000000p-1, 0u}, "
         "{0x1.0000000000000p-1, 0u}}, {{0.0, 0x801FC498u}, {-0x1.0000000000000p-1, 0u}, {0.0, 0u}, {0.0, 0u}, "
         "{0.0, 0u}, {0.0, 0u}}}"},
    };
    for (const auto& c : cases) {
        testbench::write_text_file(handlers() / (std::string(c.family) + ".tsv"), c.table);
        // Stops the test on a failed run, since the header read next would not belong to this
        // case.
        ASSERT_EQ(generate(), 0) << c.family << ": " << errors;
        // A substring search, so the row's place in the header and the text around it stay free to
        // change.
        EXPECT_NE(rows().find(c.literal), std::string::npos) << c.family << "\n" << rows();
        // The next case may be of another family yet name the same handler, as the camera drift
        // and the first sound gate both do with 0x801E1C38. A table left behind would then be
        // generated along with it.
        std::filesystem::remove(handlers() / (std::string(c.family) + ".tsv"));
    }
}

// Each table has a cell just out of shape or range, such as five words where four fit, a yaw of
// 65536 against a limit of 65535, or an object placement with three cells instead of four. Some
// break a rule between cells: a fade cue with only the idle condition may not give a time. Others
// are well formed elsewhere but not here, like a plain 2.0, which length accepts and scale
// refuses.
TEST_F(FamilyModules, RefuseCellsOutOfShape) {
    const struct {
        const char* family;
        const char* table;
        // A fragment of the refusal, not its full wording. Several cases share one, so the failure
        // output also names the family.
        const char* message;
    } cases[] = {
        {"clock_gate_clears",
         "address\ttime_us\twords\tn\n0x801E2024\t3000000\t0x801FD47C,0x801FD480,0x801FD484,0x801FD488,0x801FD48C\t0\n",
         "one to four words"},
        {"clock_gate_clears", "address\ttime_us\twords\tn\n0x801E2024\t3000000\t0x801FD4B4\t0\n", "lies outside section 63"},
        {"module_copy_step", "address\tfrom\tto\tn\n0x801EA4BC\t0x801E1000\t0x801FD4B0\t4\n", "lies outside section 63"},
        {"camera_drift_gate", "address\ttime_us\teye\ttarget\tn\n0x801E1C38\t20000000\t-\t-\t1\n",
         "three step addresses"},
        {"camera_drift_gate",
         "address\ttime_us\teye\ttarget\tn\n0x801E1C38\t20000000\t0x801FBCBC 0x801FBCC0\t-\t1\n", "three step addresses"},
        {"clock_sound_gate", "address\ttime_us\tsounds\tclears\tn\n0x801E1C38\t1\t1,2,3\t-\t0\n", "one or two sounds"},
        {"clock_sound_gate", "address\ttime_us\tsounds\tclears\tn\n0x801E1C38\t1\t1\t0x801FD4B4\t0\n",
         "lies outside section 63"},
        {"two_stage_clock_sounds", "address\tstage_word\tfirst\tsecond\tn\n0x801E1C38\t0x801FB748\t1\t2 3\t27\n",
         "TIME_US SOUND expected"},
        {"fade_cue",
         "address\tconditions\ttime_us\tunblocks_input\tcolor\tduration\tmode\tn\n0x801E1C38\tT;T\t1\tyes\t0,0,0\t1\t1\t0\n",
         "conditions are idle"},
        {"fade_cue",
         "address\tconditions\ttime_us\tunblocks_input\tcolor\tduration\tmode\tn\n0x801E1C38\tidle\t5\tyes\t0,0,0\t1\t1\t0\n",
         "time_us is given exactly when T"},
        {"clock_gated_placement", "address\ttime_us\tpassed\twaiting\tn\n0x801E1C38\t1\tactor 1 1 2 3 4\t-\t0\n",
         "is no placement"},
        {"clock_gated_placement", "address\ttime_us\tpassed\twaiting\tn\n0x801E1C38\t1\tobject 1 1 2 3\t-\t0\n",
         "is no placement"},
        {"ordered_gate_motion", "address\tgates\tactions\tn\n0x801E1C38\tclock 1; clock 2; clock 3\tclear 0x801FB1DC\t0\n",
         "at most two gates"},
        {"ordered_gate_motion", "address\tgates\tactions\tn\n0x801E1C38\tweather 3\tclear 0x801FB1DC\t0\n", "is no gate"},
        {"ordered_gate_motion", "address\tgates\tactions\tn\n0x801E1C38\t-\tclear 0x801FD4B4\t0\n", "lies outside section 63"},
        {"ordered_gate_motion", "address\tgates\tactions\tn\n0x801E1C38\t-\tvalue 0x801C0000 1\t0\n", "is no cue action"},
        {"ordered_gate_place_post",
         "address\tgates\tactor\tposition\tyaw\tmotion\tn\n0x801E1C38\tobject 1\t1\t1.0 2.0 3.0\t0\tclear 0x801FB1DC\t0\n",
         "a motion or a timed motion"},
        {"ordered_gate_place_post",
         "address\tgates\tactor\tposition\tyaw\tmotion\tn\n0x801E1C38\tobject 1\t1\t1.0 2.0 3.0\t65536\t"
         "motion 0 1 0 0 1.0\t0\n",
         "outside 0..65535"},
        {"clock_shot_drift",
         "address\ttime_us\teye\ttarget\teye_drift\ttarget_drift\tn\n0x801E1C38\t1\t1.0 1.0 1.0\t1.0 1.0 1.0\t"
         "0x801FBCBC =\t-\t0\n",
         "three step addresses or ="},
        {"clock_shot_drift",
         "address\ttime_us\teye\ttarget\teye_drift\ttarget_drift\tn\n0x801E1C38\t1\t1.0 1.0\t1.0 1.0 1.0\t-\t-\t0\n",
         "3 floats expected"},
        {"clock_shot_drift",
         "address\ttime_us\teye\ttarget\teye_drift\ttarget_drift\tn\n0x801E1C38\t1\t1.0 1.0 1.0\t1.0 1.0 1.0\t"
         "0x801FD4B4 = =\t-\t0\n",
         "lies outside section 63"},
        {"clock_camera_path",
         "address\tend_us\tat_end\town\tscale\tlength\teye_x\teye_y\teye_z\ttarget_x\ttarget_y\ttarget_z\n"
         "0x801E1C38\t1\t2\t1\t[0x801FC488]\t2.0\t1.0\t1.0 -\t1.0 -\t1.0 -\t1.0 -\t1.0 -\n",
         "BASE RATE expected"},
        {"clock_camera_path",
         "address\tend_us\tat_end\town\tscale\tlength\teye_x\teye_y\teye_z\ttarget_x\ttarget_y\ttarget_z\n"
         "0x801E1C38\t1\t2\t1\t2.0\t2.0\t1.0 -\t1.0 -\t1.0 -\t1.0 -\t1.0 -\t1.0 -\n",
         "scale: [ADDRESS]"},
    };
    for (const auto& c : cases) {
        testbench::write_text_file(handlers() / (std::string(c.family) + ".tsv"), c.table);
        // Expects instead of asserting, so that a table wrongly accepted still reaches the removal
        // below and the remaining cases still run.
        EXPECT_EQ(generate(), 1) << c.family;
        // The exit status alone would also be 1 for an unrelated mistake in the table, so the
        // message shows that the intended cell was refused.
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.family << ": " << errors;
        // Without this the refused table would stay in the folder, and the next run could fail
        // because of it and not because of its own case.
        std::filesystem::remove(handlers() / (std::string(c.family) + ".tsv"));
    }
}

}  // namespace
