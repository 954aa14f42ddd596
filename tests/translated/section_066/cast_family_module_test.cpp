// The five-phase motion family of section 66's cast, run by the generator on
// a small tree of its own: the row literal it builds and the cells it refuses.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"
#include "testbench/temp_folder.h"

namespace {

// Feeds the event family generator a one-row table for a five-phase motion series and checks
// either the C++ it writes or the message with which it refuses the row. The fixture first lays
// out a small source tree; generate() then adds the table and runs the generator, and rows() reads
// the resulting header, so it is useful only after a run that returned 0.
constexpr const char* header = "address\tword\tbusy\tready\trelease\tmotions\tn\n";
// Four motions separated by semicolons, one for each of the phases 0 to 3. The first number of
// each is the slot and the last the speed.
constexpr const char* series =
    "timed_motion 2 0x03200016 0 0 5.0; motion 2 0x03200016 0 0 6.0; motion 2 0x03200016 0 0 6.0; "
    "timed_motion 2 0x03200000 0 0 5.0";

class FivePhaseModule : public ::testing::Test {
protected:
    void SetUp() override {
        handlers = testbench::write_event_family_tree(folder.path(), "section_066", "66\t0x6EC420\t0x801E1BE0\t0x13E80\tstated\n",
                                                      "0x801E678C\t0x160\tfunc_801E678C_6F0FCC\t\n");
    }
    // Returns the generator's exit status and leaves its messages in errors, which both tests
    // read.
    int generate(const std::string& row) {
        testbench::write_text_file(handlers / "five_phase_timed_motions.tsv", std::string(header) + row + "\n");
        return testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(), {}, errors);
    }
    std::string rows() const {
        return testbench::read_text_file(folder.path() / "out" / "include" / "velquora" / "event_overlay" / "section_066_rows.h");
    }

    testbench::TempFolder folder;
    std::filesystem::path handlers;
    std::string errors;
};

TEST_F(FivePhaseModule, BuildsTheRowOfASeries) {
    ASSERT_EQ(generate(std::string("0x801E678C\t0x801F3F08\t0x801D277C\t0x801D278C\tvalue 0x801D271C 0\t") + series + "\t10"), 0)
        << errors;
    // Speeds are expected as hexadecimal floats, which are exact: 0x1.4p+2 is 1.25 * 4 = 5.0 and
    // 0x1.8p+2 is 1.5 * 4 = 6.0.
    EXPECT_NE(rows().find("{0x801E678Cu, 66, 0x801F3F08u, 0x801D277Cu, 0x801D278Cu, "
                          "{eo::ActorCall::Kind::value, 0u, 0u, 0u, 0u, 0.0f, 0x801D271Cu, 0u}, "
                          "{{eo::ActorCall::Kind::timed_motion, 2u, 0x03200016u, 0u, 0u, 0x1.4000000000000p+2f, 0u, 0u}, "
                          "{eo::ActorCall::Kind::motion, 2u, 0x03200016u, 0u, 0u, 0x1.8000000000000p+2f, 0u, 0u}, "
                          "{eo::ActorCall::Kind::motion, 2u, 0x03200016u, 0u, 0u, 0x1.8000000000000p+2f, 0u, 0u}, "
                          "{eo::ActorCall::Kind::timed_motion, 2u, 0x03200000u, 0u, 0u, 0x1.4000000000000p+2f, 0u, 0u}}, 10}"),
              std::string::npos)
        << rows();
    EXPECT_NE(testbench::read_text_file(folder.path() / "out" / "event_overlay" / "section_066_five_phase_timed_motions.cpp")
                  .find("func_801E678C_6F0FCC"),
              std::string::npos);
}

TEST_F(FivePhaseModule, RefusesSeriesOutOfShape) {
    // Each case spoils one cell of the accepted row. In the last, the section starts at 0x801E1BE0
    // and is 0x13E80 long, so 0x801F5A60 is the first address past its end.
    const struct {
        std::string row;
        const char* message;
    } cases[] = {
        {std::string("0x801E678C\t0x801F3F08\t0x801D277C\t0x801D278C\tmotion 2 1 0 0 1.0\t") + series + "\t10",
         "the release is a value call"},
        {"0x801E678C\t0x801F3F08\t0x801D277C\t0x801D278C\tvalue 0x801D271C 0\ttimed_motion 2 1 0 0 1.0\t10",
         "four motions"},
        {"0x801E678C\t0x801F3F08\t0x801D277C\t0x801D278C\tvalue 0x801D271C 0\tmotion 2 1 0 0 1.0; motion 2 1 0 0 1.0; "
         "motion 2 1 0 0 1.0; timed_motion 2 1 0 0 1.0\t10",
         "phase 0 is a timed_motion"},
        {std::string("0x801E678C\t0x801F5A60\t0x801D277C\t0x801D278C\tvalue 0x801D271C 0\t") + series + "\t10",
         "lies outside section 66"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(generate(c.row), 1) << c.message;
        // The status alone would not tell which rule refused the row, so the message is checked
        // too.
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

}  // namespace
