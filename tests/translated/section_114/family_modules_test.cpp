// The family modules that section 114 added beside the generator (the
// sub-state sequence and the message start with a sound), run by the
// generator on a small tree of their own: the row literals they build and the
// cells they refuse.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"
#include "testbench/temp_folder.h"

namespace {

// Runs the row generator on a temporary source tree holding one small table, then looks at the
// header it wrote or the error it reported. SetUp builds the tree, generate swaps in a table and
// runs the tool, and rows reads the result, so rows is meaningful only after a generate that
// returned 0.
class FamilyModules : public ::testing::Test {
protected:
    void SetUp() override {
        // The section line and the handler line must agree: 0x801E54C0 lies 0x38E0 past the
        // module's 0x801E1BE0, and 0x78C280 + 0x38E0 gives the 0x78FB60 in the function's name.
        handlers = testbench::write_event_family_tree(folder.path(), "section_114",
                                                      "114\t0x78C280\t0x801E1BE0\t0x8630\tstated\n",
                                                      "0x801E54C0\t-\tfunc_801E54C0_78FB60\t\n");
    }
    // The generator with the families of the source tree, on one table.
    int generate(const std::string& family, const std::string& table) {
        // The tests call generate once per case on the same tree, so the previous case's table has
        // to go or it would be generated again.
        for (const auto& entry : std::filesystem::directory_iterator(handlers)) std::filesystem::remove(entry.path());
        // The file's name carries the family, which is how a table is matched to its module.
        testbench::write_text_file(handlers / (family + ".tsv"), table);
        return testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(), {}, errors);
    }
    std::string rows() const {
        return testbench::read_text_file(folder / "out" / "include" / "velquora" / "event_overlay" / "section_114_rows.h");
    }

    testbench::TempFolder folder;
    std::filesystem::path handlers;
    std::string errors;
};

constexpr const char* sequence_header = "address\tword\tstep0\tstep1\tstep2\tstep3\town\tnext\n";

TEST_F(FamilyModules, BuildTheRowsOfTheirTables) {
    // In the first case 9100000 becomes 0x008ADAE0 and 4.0 becomes the exact hex float 0x1.0p+2. A
    // bare "-" cell yields an absent step, while "-: - => next" yields a step with no test and no
    // calls whose flag is true in place of a numbered target.
    const struct {
        const char* family;
        std::string table;
        const char* literal;
    } cases[] = {
        {"sub_state_sequence",
         std::string(sequence_header) +
             "0x801E54C0\t0x801E9800\tclock 9100000: motion 1 0x03480066 0 0 4.0 => 1\t"
             "ready 0x801CEDE4: value 0x801CED5C 0; timed_motion 1 0x02A80029 0 0 20.0 => 2\t-\t-: - => next\t6\t7\n",
         "{0x801E54C0u, 114, 0x801E9800u, {{eo::SequenceStep::Test::clock, 0x008ADAE0u, "
         "{{eo::ActorCall::Kind::motion, 1u, 0x03480066u, 0u, 0u, 0x1.0000000000000p+2f, 0u, 0u}, {}}, 1u, false, 1u}, "
         "{eo::SequenceStep::Test::ready, 0x801CEDE4u, {{eo::ActorCall::Kind::value, 0u, 0u, 0u, 0u, 0.0f, 0x801CED5Cu, "
         "0u}, {eo::ActorCall::Kind::timed_motion, 1u, 0x02A80029u, 0u, 0u, 0x1.4000000000000p+4f, 0u, 0u}}, 2u, false, "
         "2u}, {eo::SequenceStep::Test::absent, 0u, {}, 0u, false, 0u}, {eo::SequenceStep::Test::none, 0x00000000u, "
         "{{}, {}}, 0u, true, 0u}}, 6, 7}"},
        {"message_start_sound", "address\tdelay\trecord\tsound\tn\n0x801E54C0\t0.0\t0x801E8EC0\t123\t9\n",
         "{0x801E54C0u, 114, 0.0f, 0x801E8EC0u, 123u, 9}"},
    };
    for (const auto& c : cases) {
        // Without a successful run there is no header for this case to search, so the test stops
        // and shows the generator's errors.
        ASSERT_EQ(generate(c.family, c.table), 0) << c.family << ": " << errors;
        EXPECT_NE(rows().find(c.literal), std::string::npos) << c.family << "\n" << rows();
    }
}

TEST_F(FamilyModules, RefuseCellsOutOfShape) {
    // The other cells are all well formed, so a refusal can come only from the step passed in.
    const auto sequence = [](const std::string& step0) {
        return std::string(sequence_header) + "0x801E54C0\t0x801E9800\t" + step0 + "\t-\t-\t-\t6\t7\n";
    };
    // The sequence cells fail one rule each: a missing colon, an unknown test, three calls, an
    // unknown call, a target that is neither a number nor "next", and an address outside the
    // module. The module ends at 0x801E1BE0 + 0x8630 = 0x801EA210, so 0x801EA800 is out.
    const struct {
        const char* family;
        std::string table;
        const char* message;
    } cases[] = {
        {"sub_state_sequence", sequence("ready 0x801CEDE4 timed_motion 1 0x02A80029 0 0 5.0"), "is no step"},
        {"sub_state_sequence", sequence("busy 0x801CEDD4: - => 1"), "is no test"},
        {"sub_state_sequence",
         sequence("-: value 0x801CED5C 0; value 0x801CED5C 1; value 0x801CED5C 0 => 1"), "at most two calls"},
        {"sub_state_sequence", sequence("-: post 1 2 => 1"), "is no actor call"},
        {"sub_state_sequence", sequence("-: - => later"), "later"},
        {"sub_state_sequence",
         std::string(sequence_header) + "0x801E54C0\t0x801EA800\t-: - => 1\t-\t-\t-\t6\t7\n", "lies outside section 114"},
        {"message_start_sound", "address\tdelay\trecord\tsound\tn\n0x801E54C0\t0.0\t0x801E8EC0\t70000\t9\n", "70000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(generate(c.family, c.table), 1) << c.table;
        // Exit status 1 is the same for every refusal, so the message has to show that the
        // intended rule caught the cell.
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.table << ": " << errors;
    }
}

}  // namespace
