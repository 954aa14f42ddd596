// The family modules that event overlays 138 and 144 added, run by the family
// generator on a small tree of their own: the literals they build from their
// cells, and the cells they refuse.
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"

namespace {

// Each generate call rebuilds the input of one generator run: it empties the handlers folder,
// writes a single table named after the family, runs the generator on the temporary tree and reads
// back the section's row header. The exit status is returned, while rows and errors stay in the
// fixture for the assertions. The header is read whatever the status was, so a test looks at the
// status before it relies on rows.
class RampAndPulseModules : public ::testing::Test {
protected:
    void SetUp() override {
        handlers = testbench::write_event_family_tree(folder.path(), "section_144",
                                                      "144\t0x7CDAA0\t0x801E1BE0\t0x7DB0\tstated\n",
                                                      "0x801E3648\t-\tfunc_801E3648_7CF508\t\n");
    }
    int generate(const std::string& family, const std::string& table) {
        // The cases of one test share this folder. Without the removal, the table of an earlier
        // family would still be there when the next one runs.
        for (const auto& entry : std::filesystem::directory_iterator(handlers)) std::filesystem::remove(entry.path());
        testbench::write_text_file(handlers / (family + ".tsv"), table);
        const int status = testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(),
                                                                 std::nullopt, errors);
        const auto header = folder.path() / "out" / "include" / "velquora" / "event_overlay" / "section_144_rows.h";
        rows = std::filesystem::exists(header) ? testbench::read_text_file(header) : "";
        return status;
    }

    testbench::TempFolder folder;
    std::filesystem::path handlers;
    std::string errors, rows;
};

TEST_F(RampAndPulseModules, ReadTheCellsOfEachModule) {
    const struct {
        const char* family;
        const char* table;
        const char* literal;
    } cases[] = {
        {"counter_flag_byte_ramp", "address\tcounter\tflag\telement\toffset\n0x801E3648\t0x801E9238\t0x801E923C\t6\t0x4B\n",
         "{0x801E3648u, 144, 0x801E9238u, 0x801E923Cu, 6u, 0x4Bu}"},
        {"counter_flag_ambient_pulse", "address\tcounter\tflag\tcolours\n0x801E3648\t0x801E72EC\t0x801E72F0\t0x801E72F4\n",
         "{0x801E3648u, 144, 0x801E72ECu, 0x801E72F0u, 0x801E72F4u}"},
    };
    for (const auto& c : cases) {
        // This is an ASSERT so that rows is not searched after a failed run.
        ASSERT_EQ(generate(c.family, c.table), 0) << c.family << ": " << errors;
        EXPECT_NE(rows.find(c.literal), std::string::npos) << c.family << "\n" << rows;
    }
}

TEST_F(RampAndPulseModules, RefuseCellsOutsideTheirShape) {
    // Each row differs in one cell from a row the test above accepts: offset 0x50 for 0x4B,
    // element 64 for 6, counter 0x80100000 for 0x801E72EC. The refusal can therefore be put down
    // to that cell.
    const struct {
        const char* family;
        const char* table;
    } cases[] = {
        {"counter_flag_byte_ramp", "address\tcounter\tflag\telement\toffset\n0x801E3648\t0x801E9238\t0x801E923C\t6\t0x50\n"},
        {"counter_flag_byte_ramp", "address\tcounter\tflag\telement\toffset\n0x801E3648\t0x801E9238\t0x801E923C\t64\t0x4B\n"},
        {"counter_flag_ambient_pulse", "address\tcounter\tflag\tcolours\n0x801E3648\t0x80100000\t0x801E72F0\t0x801E72F4\n"},
    };
    for (const auto& c : cases) EXPECT_NE(generate(c.family, c.table), 0) << c.family << "\n" << c.table;
}

}  // namespace
