// The family modules of the gated action list, the camera move with a scalar,
// the timer gate with an interpolated float and the light fade, run by the
// family generator on a small tree of their own: the literals they build from
// their cells, and the cells they refuse.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/temp_folder.h"

namespace {

// Runs the real generator as a child process on a small private tree. SetUp writes the manifests,
// generate() puts one table in place and runs the tool, and `rows` and `errors` carry the outcome
// to the assertions.
class FamilyModules : public ::testing::Test {
protected:
    // The handlers folder has to exist before generate() is called, because iterating a missing
    // directory throws.
    void SetUp() override {
        std::filesystem::create_directories(folder / "manifests");
        std::filesystem::create_directories(folder / "tree" / "section_111" / "handlers");
        // The start 0x801E1BE0 and the size 0x34D0 put the end of the section at 0x801E50B0. The
        // address refusals tested below depend on these two numbers.
        testbench::write_text_file(folder / "manifests" / "sections.tsv",
                                   "section\trom\tram\tsize\tsize_source\n111\t0x788DB0\t0x801E1BE0\t0x34D0\tstated\n");
        // This is the one function the manifest lists, and the tables below all use its address
        // for their row.
        testbench::write_text_file(folder / "manifests" / "section_111.tsv",
                                   "address\tsize\tname\treplaced_by\n0x801E1CF8\t-\tfunc_801E1CF8_788EC8\t\n");
    }
    // Generates the tree with one table; gives the exit status, the rows
    // header in `rows` and the errors in `errors`.
    int generate(const std::string& family, const std::string& table) {
        const auto handlers = folder / "tree" / "section_111" / "handlers";
        // One test may call generate() several times with different families, so earlier tables
        // are removed first. The out folder is not emptied, so `rows` describes the current table
        // only when the status is 0; after a refusal the tests look at `errors` alone.
        for (const auto& entry : std::filesystem::directory_iterator(handlers)) std::filesystem::remove(entry.path());
        testbench::write_text_file(handlers / (family + ".tsv"), table);
        // The single quotes keep paths with spaces in one piece for the shell. Redirecting the
        // error stream truncates the file on each run, so `errors` never carries over from an
        // earlier one.
        const std::string command = std::string("'") + VQ_PYTHON + "' '" + VQ_FAMILY_GENERATOR + "' --manifests '" +
                                    (folder / "manifests").string() + "' --sections-root '" +
                                    (folder / "tree").string() + "' --out '" + (folder / "out").string() + "' 2> '" +
                                    (folder / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        errors = testbench::read_text_file(folder / "stderr.txt");
        const auto header = folder / "out" / "include" / "velquora" / "event_overlay" / "section_111_rows.h";
        // A header that was not produced gives an empty string, so the searches in the tests fail
        // with a readable message instead of an error from reading the file.
        rows = std::filesystem::exists(header) ? testbench::read_text_file(header) : "";
        // std::system returns a wait status, not the exit code. A child that did not exit normally
        // gives -1, which matches neither the 0 nor the 1 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testbench::TempFolder folder;
    std::string rows, errors;
};

// Seven columns, so each row below needs seven cells. A lone '-' is an empty cell, and ';'
// separates several entries within one cell.
constexpr const char* gated_header = "address\tbefore\tgate\twaiting\tactions\town\tnext\n";

TEST_F(FamilyModules, TheGatedActionListReadsItsConditionsAndActions) {
    // Each literal is a fragment searched for in the generated header. Floats appear in
    // hexadecimal, so 5.0 is 0x1.4p+2 and 23 is 0x1.7p+4, and -63 becomes 0xFFFFFFC1. A float pair
    // holds a value and an address: a bracketed cell fills the address and leaves the value 0. The
    // last word of place and object marks which optional cells were given: x, y and the rotation
    // but no z make bits 0, 1 and 3, or 0xB.
    const struct {
        const char* row;
        const char* literal;
    } cases[] = {
        {"0x801E1CF8\tshot_float 5.0\tclock 0\t-\tcamera_timer\t0\t1\n",
         "{0x801E1CF8u, 111, {{eo::EventAction::Kind::call_floats, 0x8038BEC8u, 1u, {0x0u, 0x0u, 0x0u, 0x0u, 0x0u}, "
         "{{0x1.4000000000000p+2f, 0u}, {0.0f, 0u}, {0.0f, 0u}}, 0.0f, 0x0u}}, 1u, "
         "{{eo::GateCondition::Kind::clock, 0u, 0u}}, 1u, {}, 0u, {{eo::EventAction::Kind::call, 0x8038C158u, 0u, "
         "{0x0u, 0x0u, 0x0u, 0x0u, 0x0u}, {{0.0f, 0u}, {0.0f, 0u}, {0.0f, 0u}}, 0.0f, 0x0u}}, 1u, 0, 1}"},
        {"0x801E1CF8\t-\tscene_clear; busy_clear 0x801CE274\t-\tlight_direction 1 60 -63 1\t3\t4\n",
         "{{eo::GateCondition::Kind::scene_clear, 0u, 0u}, {eo::GateCondition::Kind::test_zero, 0x801CE274u, 0u}}, 2u"},
        {"0x801E1CF8\t-\t-\t-\tlight_direction 1 60 -63 1\t3\t4\n",
         "{eo::EventAction::Kind::call, 0x801CCEC8u, 4u, {0x1u, 0x3Cu, 0xFFFFFFC1u, 0x1u, 0x0u}"},
        {"0x801E1CF8\t-\t-\t-\tplace 1 [0x801E5088] 0.0 - 0x1638; motion 1 0x02A80035 0 16 5.0\t4\t5\n",
         "{eo::EventAction::Kind::place, 0x00000000u, 0u, {0x1u, 0x1638u, 0x0u, 0x0u, 0x0u}, "
         "{{0.0f, 0x801E5088u}, {0.0f, 0u}, {0.0f, 0u}}, 0.0f, 0xBu}, {eo::EventAction::Kind::post, 0x801CC470u, 4u, "
         "{0x1u, 0x2A80035u, 0x0u, 0x10u, 0x0u}, {{0.0f, 0u}, {0.0f, 0u}, {0.0f, 0u}}, 0x1.4000000000000p+2f, 0x0u}"},
        {"0x801E1CF8\t-\t-\t-\tobject 2 - 23 - - 1; set 0x801E4E70 7; task 0x801DAD14 1; fade 255 255 255 15 1\t1\t2\n",
         "{eo::EventAction::Kind::object, 0x00000000u, 0u, {0x2u, 0x0u, 0x1u, 0x0u, 0x0u}, {{0.0f, 0u}, "
         "{0x1.7000000000000p+4f, 0u}, {0.0f, 0u}}, 0.0f, 0x12u}, {eo::EventAction::Kind::set_word, 0x801E4E70u, 0u, "
         "{0x7u, 0x0u, 0x0u, 0x0u, 0x0u}"},
        {"0x801E1CF8\t-\t-\t-\tcall_floats 0x801D3788 0.0 -1.5 95.0\t1\t2\n",
         "{eo::EventAction::Kind::call_floats, 0x801D3788u, 3u, {0x0u, 0x0u, 0x0u, 0x0u, 0x0u}, "
         "{{0.0f, 0u}, {-0x1.8000000000000p+0f, 0u}, {0x1.7c00000000000p+6f, 0u}}, 0.0f, 0x0u}"},
    };
    for (const auto& c : cases) {
        // A refused table stops the test and prints the generator's errors, since there would be
        // no fresh header to search.
        ASSERT_EQ(generate("gated_actions", std::string(gated_header) + c.row), 0) << errors;
        EXPECT_NE(rows.find(c.literal), std::string::npos) << c.row << "\n" << rows;
    }
}

TEST_F(FamilyModules, TheGatedActionListRefusesWhatItCannotDo) {
    // Each row breaks one rule, and the message is the part of the error text that names it.
    // 0x80000000 lies below the section's start, and two floats are refused although the accepted
    // rows above pass one or three.
    const struct {
        const char* row;
        const char* message;
    } cases[] = {
        {"0x801E1CF8\t-\tclock\t-\t-\t0\t1\n", "is no condition"},
        {"0x801E1CF8\t-\tclock 1; clock 2; clock 3\t-\t-\t0\t1\n", "gate: at most 2 entries"},
        {"0x801E1CF8\t-\t-\t-\tjump 3\t0\t1\n", "'jump 3' is no action"},
        {"0x801E1CF8\t-\t-\t-\ttimer 3\t0\t1\n", "timer takes 2 values, not 1"},
        {"0x801E1CF8\t-\t-\t-\tset 0x80000000 1\t0\t1\n", "lies outside section 111"},
        {"0x801E1CF8\t-\t-\t-\tmotion 10 0x1 0 0 1.0\t0\t1\n", "10 is outside 0..9"},
        {"0x801E1CF8\t-\t-\t-\tcall_floats 0x801D3788 0.0 95.0\t0\t1\n", "one float or three"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(generate("gated_actions", std::string(gated_header) + c.row), 1) << c.row;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

TEST_F(FamilyModules, TheOtherModulesReadTheirCells) {
    // The times cell mixes a plain number with a module float, so the expected pairs are {0.0f,
    // 0u} and {0.0f, 0x801E4FE4u}.
    ASSERT_EQ(generate("scalar_shot_move",
                       "address\ttimes\teye_from\teye_to\ttarget_from\ttarget_to\tscalar\town\tnext\n"
                       "0x801E1CF8\t0 [0x801E4FE4]\t1 2 3\t4 5 6\t7 8 9\t10 11 12\t13 14\t7\t8\n"),
              0)
        << errors;
    EXPECT_NE(rows.find("{0x801E1CF8u, 111, {{0.0f, 0u}, {0.0f, 0x801E4FE4u}, {0x1.0000000000000p+0f, 0u}"),
              std::string::npos)
        << rows;
    // The last scalar, 14, is written as 0x1.cp+3 and is followed directly by the own and next
    // states, which shows that all sixteen floats were read in order.
    EXPECT_NE(rows.find("{0x1.c000000000000p+3f, 0u}}, 7, 8}"), std::string::npos) << rows;
    // The same row with one time in place of two has to be refused.
    EXPECT_EQ(generate("scalar_shot_move",
                       "address\ttimes\teye_from\teye_to\ttarget_from\ttarget_to\tscalar\town\tnext\n"
                       "0x801E1CF8\t0\t1 2 3\t4 5 6\t7 8 9\t10 11 12\t13 14\t7\t8\n"),
              1);
    EXPECT_NE(errors.find("2 floats expected"), std::string::npos) << errors;

    ASSERT_EQ(generate("timer_lerp_gate",
                       "address\tkeys\tseconds\tdivisor\tspan\tscale\toffset\ttarget\tsound\town\tnext\n"
                       "0x801E1CF8\t3 0\t2.5\t0x801E5010\t2.5\t13.0\t-32.0\tobject 0 0x8\t595\t3\t4\n"),
              0)
        << errors;
    // The divisor stays an address because it is read from module data at run time, while 2.5, 13
    // and -32 become literals. The target `object 0 0x8` turns into false, 0 and 0x8.
    EXPECT_NE(rows.find("{0x801E1CF8u, 111, 3u, 0u, 0x1.4000000000000p+1f, 0x801E5010u, {0x1.4000000000000p+1f, 0u}, "
                        "0x1.a000000000000p+3f, {-0x1.0000000000000p+5f, 0u}, false, 0u, 0x8u, 595u, 3, 4}"),
              std::string::npos)
        << rows;
    // The offset may also be a module float.
    ASSERT_EQ(generate("timer_lerp_gate",
                       "address\tkeys\tseconds\tdivisor\tspan\tscale\toffset\ttarget\tsound\town\tnext\n"
                       "0x801E1CF8\t3 0\t2.5\t0x801E5010\t2.5\t13.0\t[0x801E5018]\tobject 0 0x8\t-\t3\t4\n"),
              0)
        << errors;
    // An empty sound cell comes out as sound 0.
    EXPECT_NE(rows.find("0x1.a000000000000p+3f, {0.0f, 0x801E5018u}, false, 0u, 0x8u, 0u, 3, 4}"), std::string::npos)
        << rows;
    // The divisor is an eight-byte double. At 0x801E50AC it starts inside the section but would
    // end at 0x801E50B4, past 0x801E50B0, so the check has to include the width and not just the
    // start.
    EXPECT_EQ(generate("timer_lerp_gate",
                       "address\tkeys\tseconds\tdivisor\tspan\tscale\toffset\ttarget\tsound\town\tnext\n"
                       "0x801E1CF8\t3 0\t2.5\t0x801E50AC\t2.5\t13.0\t-32.0\tobject 0 0x8\t-\t3\t4\n"),
              1);
    EXPECT_NE(errors.find("lies outside section 111"), std::string::npos) << "a divisor running past the image";

    ASSERT_EQ(generate("light_fade_gate",
                       "address\tlight\tkey\tseconds\tcolour_from\tcolour_to\tdirection_from\tdirection_to\town\tnext\n"
                       "0x801E1CF8\t0\t0\t0x40400002\t0 0 0\t255 255 255\t1 119 1\t1 119 1\t3\t4\n"),
              0)
        << errors;
    // The seconds cell gave raw float bits: 0x40400002 is two steps above 3.0 and must come out
    // exactly as 0x1.800004p+1, without rounding to 3. 255 is 0x1.fep+7.
    EXPECT_NE(rows.find("{0x801E1CF8u, 0u, 0u, 0x1.8000040000000p+1f, {0.0f, 0.0f, 0.0f, 0x1.fe00000000000p+7f"),
              std::string::npos)
        << rows;
}

}  // namespace
