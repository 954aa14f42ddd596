// The timed move family module that section 66's object motions added, run by
// the generator on a small tree of its own: the row literals it builds from
// each kind of update and the cells it refuses.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"
#include "testbench/temp_folder.h"

namespace {

// Checks a Python generator end to end: each case writes one table row into a temporary tree, runs
// the generator over that tree and looks at its exit status. For accepted rows the tests search
// the generated header for the exact row literal. For refused rows they search the error text for
// the message of the intended rule. SetUp must have filled the tree first, because the table goes
// into the folder it returned.
class TimedMoveModule : public ::testing::Test {
protected:
    void SetUp() override {
        // The section row gives start 0x801E1BE0 and 0x13E80. Read as a length, that ends the
        // section at 0x801F5A60, so the 0x801F5A5C of the refusal cases starts inside but leaves
        // four bytes, too few for an eight-byte value.
        handlers = testbench::write_event_family_tree(folder.path(), "section_066",
                                                      "66\t0x6EC420\t0x801E1BE0\t0x13E80\tstated\n",
                                                      "0x801E3A44\t0xD4\tfunc_801E3A44_6EE284\t\n");
    }
    int generate(const std::string& update, const std::string& window = "24000000 26000000",
                 const std::string& divisor = "0x801F5808") {
        // The t0 and n cells are fixed, so 24.0 and the closing 9 of each expected literal come
        // from here and not from the cases.
        testbench::write_text_file(handlers / "clock_window_move.tsv",
                                   "address\tobject\twindow\tt0\tdivisor\tupdate\tn\n0x801E3A44\t1\t" + window +
                                       "\t24.0\t" + divisor + "\t" + update + "\t9\n");
        return testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(), {}, errors);
    }
    std::string rows() const {
        return testbench::read_text_file(folder / "out" / "include" / "velquora" / "event_overlay" / "section_066_rows.h");
    }

    testbench::TempFolder folder;
    std::filesystem::path handlers;
    std::string errors;
};

TEST_F(TimedMoveModule, BuildsTheRowOfEachUpdate) {
    const std::string head = "{0x801E3A44u, 66, 1u, 24000000u, 26000000u, 24.0, 0x801F5808u, eo::ClockWindowMoveRow::Update::";
    // Floats are expected in hexadecimal form, which is exact: 2.5 is 1.25 times 2, hence
    // 0x1.4p+1. A cell of "-" becomes 0.0f.
    const struct {
        const char* update;
        std::string literal;
    } cases[] = {
        {"line x 2.0 -2.5 2.5 double", head + "line, 0x4u, 0x1.0000000000000p+1f, -0x1.4000000000000p+1f, "
                                              "0x1.4000000000000p+1f, true, true, 0x00000000u, 0x00000000u, 0x00000000u, 9}"},
        {"line z 18.0 8.0 - single", head + "line, 0xCu, 0x1.2000000000000p+4f, 0x1.0000000000000p+3f, 0.0f, false, "
                                            "false, 0x00000000u, 0x00000000u, 0x00000000u, 9}"},
        {"turn 9.0 -180.0", head + "turn, 0x0u, 0x1.2000000000000p+3f, -0x1.6800000000000p+7f, 0.0f, false, false, "
                                   "0x00000000u, 0x00000000u, 0x00000000u, 9}"},
        {"rise_spin 9.0 [0x801F5840]", head + "rise_spin, 0x0u, 0x1.2000000000000p+3f, 0.0f, 0.0f, false, false, "
                                              "0x801F5840u, 0x00000000u, 0x00000000u, 9}"},
        {"rise_tilt 9.0 [0x801F5850] [0x801F5858] [0x801F5860]",
         head + "rise_tilt, 0x0u, 0x1.2000000000000p+3f, 0.0f, 0.0f, false, false, 0x801F5850u, 0x801F5858u, "
                "0x801F5860u, 9}"},
    };
    for (const auto& c : cases) {
        // A refused row ends the test here, since a header read afterwards would not belong to
        // this case.
        ASSERT_EQ(generate(c.update), 0) << c.update << ": " << errors;
        EXPECT_NE(rows().find(c.literal), std::string::npos) << c.update << "\n" << rows();
    }
}

TEST_F(TimedMoveModule, RefusesCellsOutOfShape) {
    const struct {
        const char* update;
        const char* window;
        const char* divisor;
        const char* message;
    } cases[] = {
        {"slide x 2.0 1.0 0.0 single", "24000000 26000000", "0x801F5808", "is no update"},
        {"line w 2.0 1.0 0.0 single", "24000000 26000000", "0x801F5808", "is no update"},
        {"line x 2.0 1.0 - double", "24000000 26000000", "0x801F5808", "a double tail adds B"},
        {"turn 9.0 180.0", "26000000 24000000", "0x801F5808", "ends after it starts"},
        {"turn 9.0 180.0", "24000000", "0x801F5808", "window: S E"},
        {"rise_spin 9.0 0x801F5840", "24000000 26000000", "0x801F5808", "is no module value"},
        {"rise_tilt 9.0 [0x801F5850] [0x801F5A5C] [0x801F5860]", "24000000 26000000", "0x801F5808", "outside section 66"},
        {"turn 9.0 180.0", "24000000 26000000", "0x801F5A5C", "outside section 66"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(generate(c.update, c.window, c.divisor), 0) << c.update;
        // Matching the message proves that the intended rule refused the row, not some unrelated
        // failure of the run.
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.update << ": " << errors;
    }
}

}  // namespace
