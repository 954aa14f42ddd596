// The family modules that event overlays 132, 135 and 141 added, run by the
// family generator on a small tree of their own: the literals they build
// from their cells, and the cells they refuse.
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"

namespace {

// Runs the generator on a temporary tree holding one family table at a time. GoogleTest builds a
// new fixture for each test, so the tests do not share a folder, but the cases looped over within
// one test do.
class FamilyModules : public ::testing::Test {
protected:
    void SetUp() override {
        // The tree lists a single handler, 0x801E4434, which is why every table row in these tests
        // uses that address.
        handlers = testbench::write_event_family_tree(folder.path(), "section_132",
                                                      "132\t0x7BC160\t0x801E1BE0\t0x5B80\tstated\n",
                                                      "0x801E4434\t-\tfunc_801E4434_7BE9B4\t\n");
    }
    // Writes the table under the family's name, runs the generator and returns its exit status.
    // The generated header is left in rows and the diagnostics in errors, both replaced by the
    // next call.
    int generate(const std::string& family, const std::string& table) {
        // Clears out the table of the previous case, so that a result or an error can come only
        // from the family being tried.
        for (const auto& entry : std::filesystem::directory_iterator(handlers)) std::filesystem::remove(entry.path());
        testbench::write_text_file(handlers / (family + ".tsv"), table);
        const int status = testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(),
                                                                 std::nullopt, errors);
        const auto header = folder.path() / "out" / "include" / "velquora" / "event_overlay" / "section_132_rows.h";
        // A missing header becomes an empty string, so a later search fails as an ordinary
        // expectation instead of a file error.
        rows = std::filesystem::exists(header) ? testbench::read_text_file(header) : "";
        return status;
    }

    testbench::TempFolder folder;
    std::filesystem::path handlers;
    std::string errors, rows;
};

TEST_F(FamilyModules, ReadTheCellsOfEachModule) {
    // Each literal is the C++ text expected for its cells. Floats come out in hexadecimal, which
    // is exact: 20.0 becomes 0x1.4p+4, or 1.25 times 16. A bracketed address becomes a zero
    // constant paired with that address. Call arguments are padded to five, so "4 0" gives a count
    // of 2 and then 4, 0, 0, 0, 0.
    const struct {
        const char* family;
        const char* table;
        const char* literal;
    } cases[] = {
        {"track_gated_actions",
         "address\ttrack\tmachine\tthreshold\twaiting\tactions\town\tnext\n"
         "0x801E4434\t4\t2\t-3\tset 0x801E57E8 0\tcall 0x801C1000 4 0; timed_motion 0 0x01680040 0 0 20.0\t15\t16\n",
         "{0x801E4434u, 132, 4u, 2u, -3, {{eo::EventAction::Kind::set_word, 0x801E57E8u, 0u, {0x0u, 0x0u, 0x0u, 0x0u, "
         "0x0u}, {{0.0f, 0u}, {0.0f, 0u}, {0.0f, 0u}}, 0.0f, 0x0u}}, 1u, {{eo::EventAction::Kind::call, 0x801C1000u, 2u, "
         "{0x4u, 0x0u, 0x0u, 0x0u, 0x0u}, {{0.0f, 0u}, {0.0f, 0u}, {0.0f, 0u}}, 0.0f, 0x0u}, "
         "{eo::EventAction::Kind::post, 0x801CC4D8u, 4u, {0x0u, 0x1680040u, 0x0u, 0x0u, 0x0u}, {{0.0f, 0u}, {0.0f, 0u}, "
         "{0.0f, 0u}}, 0x1.4000000000000p+4f, 0x0u}}, 2u, 15, 16}"},
        {"scalar_shot_move_sound",
         "address\ttimes\teye_from\teye_to\ttarget_from\ttarget_to\tscalar\town\tnext\tsound\n"
         "0x801E4434\t0.0 3.0\t1.0 2.0 [0x801E5000]\t1.0 2.0 3.0\t4.0 5.0 6.0\t4.0 5.0 6.0\t33.0 33.0\t2\t3\t1589\n",
         "{0x801E4434u, 132, {{0.0f, 0u}, {0x1.8000000000000p+1f, 0u}, {0x1.0000000000000p+0f, 0u}, "
         "{0x1.0000000000000p+1f, 0u}, {0.0f, 0x801E5000u}"},
        {"object_angle_step", "address\telement\tstep\tn\n0x801E4434\t6\t34\t3\n", "{0x801E4434u, 6u, 34u, 3}"},
        {"module_word_pair_routine", "address\tfirst\tsecond\n0x801E4434\t0x801E5804=0\t0x801E5808=1\n",
         "{0x801E4434u, 132, {0x801E5804u, 0x801E5808u}, {0u, 1u}, 0}"},
        {"frame_counter_step", "address\tkey\tframes\torder\ttargets\tcalls\tn\n0x801E4434\t3 1\t5\ttest_first_restart\t-\t-\t3\n",
         "{0x801E4434u, 3u, 1u, 5u, false, true, {}, 0u, {0u, 0u}, 0u, 3}"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(generate(c.family, c.table), 0) << c.family << ": " << errors;
        // A substring search, so text around the row may change freely. The scalar_shot_move_sound
        // literal stops partway through its row.
        EXPECT_NE(rows.find(c.literal), std::string::npos) << c.family << "\n" << rows;
    }
    // By now rows holds the header of the last case, so case 1 is generated again to check the end
    // of its row: own 2, next 3 and sound 1589. The index relies on the order of the cases above.
    ASSERT_EQ(generate("scalar_shot_move_sound", cases[1].table), 0);
    EXPECT_NE(rows.find("2, 3}, 1589u}"), std::string::npos) << rows;
}

TEST_F(FamilyModules, RefuseCellsOutsideTheirShape) {
    // Each table has one cell that breaks a rule, several of them by the smallest step: seven
    // actions where six are allowed, five records where four are, and 65536, one more than 16 bits
    // can hold. The message is just a fragment of the expected diagnostic.
    const struct {
        const char* family;
        const char* table;
        const char* message;
    } cases[] = {
        {"track_gated_actions",
         "address\ttrack\tmachine\tthreshold\twaiting\tactions\town\tnext\n0x801E4434\t9\t0\t1\t-\t-\t1\t2\n", "outside"},
        {"track_gated_actions",
         "address\ttrack\tmachine\tthreshold\twaiting\tactions\town\tnext\n0x801E4434\t1\t0\t1\t-\t"
         "sound 1; sound 2; sound 3; sound 4; sound 5; sound 6; sound 7\t1\t2\n",
         "at most 6"},
        {"track_gated_actions",
         "address\ttrack\tmachine\tthreshold\twaiting\tactions\town\tnext\n0x801E4434\t1\t0\t1\t-\tjump 3\t1\t2\n",
         "no action"},
        {"object_angle_step", "address\telement\tstep\tn\n0x801E4434\t6\t65536\t3\n", "outside"},
        {"module_word_pair_routine", "address\tfirst\tsecond\n0x801E4434\t0x801E5804\t0x801E5808=1\n", "WORD=VALUE"},
        {"frame_counter_step",
         "address\tkey\tframes\torder\ttargets\tcalls\tn\n0x801E4434\t3 1\t5\ttest_first\t"
         "record 1 0 byte 1 0;record 1 0 byte 1 0;record 1 0 byte 1 0;record 1 0 byte 1 0;record 1 0 byte 1 0\t-\t3\n",
         "at most four"},
    };
    for (const auto& c : cases) {
        // A non-zero status alone could come from any failure, even one in starting the generator,
        // so the message is checked as well to show that the intended rule refused the cell.
        // Neither check is fatal, so the remaining cases still run.
        EXPECT_NE(generate(c.family, c.table), 0) << c.family;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.family << ": " << errors;
    }
}

}  // namespace
