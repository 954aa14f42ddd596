// The family modules that event overlay 120 added, run through the generator
// on a small tree of their own: each module's row literal from its cells
// (seven-digit motion ids written with eight digits, module floats as
// sources), and the cells each module refuses.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/temp_folder.h"

namespace {

// Runs the family generator as a separate process on a throwaway tree and checks the header it
// writes or the complaint it prints. SetUp lays down the manifests; generate() then adds one
// family table, runs the command and leaves the error text in errors and the generated header in
// rows, which both tests read straight afterwards. One test pins the row literal that each table
// must give, the other the message for a cell that must be refused.
class FamilyModules : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder / "manifests");
        std::filesystem::create_directories(folder / "tree" / "section_120" / "handlers");
        // These numbers fix the section's address range: 0x801E1BE0 + 0x7130 = 0x801E8D10 is its
        // end, and the refusal cases below rely on it.
        testbench::write_text_file(folder / "manifests" / "sections.tsv",
                                   "section\trom\tram\tsize\tsize_source\n120\t0x7A0BC0\t0x801E1BE0\t0x7130\tstated\n");
        // The one function listed here is the address used by the rows of both tests. Its name
        // carries the ROM offset too: 0x7A0BC0 + (0x801E3AFC - 0x801E1BE0) = 0x7A2ADC.
        testbench::write_text_file(folder / "manifests" / "section_120.tsv",
                                   "address\tsize\tname\treplaced_by\n0x801E3AFC\t-\tfunc_801E3AFC_7A2ADC\t\n");
    }
    // Returns the generator's exit status, or -1 when the process did not exit normally. Each call
    // overwrites errors and rows, so a caller must look at them before the next call.
    int generate(const std::string& family, const std::string& text) {
        const auto path = folder / "tree" / "section_120" / "handlers" / (family + ".tsv");
        testbench::write_text_file(path, text);
        // The paths stand in single quotes so that the shell keeps a path with spaces as one
        // argument; only stderr is redirected to a file.
        const std::string command = std::string("'") + VQ_PYTHON + "' '" + VQ_FAMILY_GENERATOR + "' --manifests '" +
                                    (folder / "manifests").string() + "' --sections-root '" +
                                    (folder / "tree").string() + "' --out '" + (folder / "out").string() +
                                    "' --families '" + VQ_FAMILY_MODULES + "' 2> '" + (folder / "stderr.txt").string() +
                                    "'";
        const int status = std::system(command.c_str());
        errors = testbench::read_text_file(folder / "stderr.txt");
        rows = std::filesystem::exists(rows_file()) ? testbench::read_text_file(rows_file()) : "";
        // The table goes away again, so the next call in the same test finds only its own family
        // in the handlers folder.
        std::filesystem::remove(path);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path rows_file() const {
        return folder / "out" / "include" / "velquora" / "event_overlay" / "section_120_rows.h";
    }

    testbench::TempFolder folder;
    std::string errors, rows;
};

TEST_F(FamilyModules, ReadTheCellsOfEachModule) {
    // The float cells come out as exact hex floats: 10.0 is 0x1.4p+3 (1.25 * 8) and 255.0 is
    // 0x1.fep+7. A "-" cell gives zeros, a bracketed address fills the second member of a float
    // source, and lists carry their length, as the 2u after the two counted actions.
    const struct {
        const char* family;
        const char* table;
        const char* literal;
    } cases[] = {
        {"call_step", "address\tfunction\tn\n0x801E3AFC\t0x801E2EFC\t3\n", "{0x801E3AFCu, 0x801E2EFCu, 3}"},
        {"module_flag_pair", "address\tfirst\tsecond\tn\n0x801E3AFC\t0x801E8130=1\t0x801E8134=0\t2\n",
         "{0x801E3AFCu, 120, {0x801E8130u, 0x801E8134u}, {1u, 0u}, 2}"},
        {"clock_motion_gate", "address\ttime_us\tn\tmotion\n0x801E3AFC\t4300000\t4\ttimed_motion 0 0x1B8003A 0 0 10.0\n",
         "{0x801E3AFCu, 4300000u, 4, {eo::ActorCall::Kind::timed_motion, 0u, 0x01B8003Au, 0u, 0u, "
         "0x1.4000000000000p+3f, 0u, 0u}}"},
        {"motion_clear_word", "address\tbusy\tmotion\tword\tn\n0x801E3AFC\t-\tmotion 2 0x3200039 0 0 3.0\t0x801E8500\t23\n",
         "{0x801E3AFCu, 120, 0x00000000u, {eo::ActorCall::Kind::motion, 2u, 0x03200039u, 0u, 0u, "
         "0x1.8000000000000p+1f, 0u, 0u}, 0x801E8500u, 23}"},
        {"placement_float_sources",
         "address\ttask\tposition\tyaw\tmotion\tn\n0x801E3AFC\t3\t[0x801E8CF8] 0.0 -2.0\t2048\tmotion 2 0x0320003A 0 256 "
         "10.0\t1\n",
         "{0x801E3AFCu, 120, 3u, {{0.0f, 0x801E8CF8u}, {0.0f, 0u}, {-0x1.0000000000000p+1f, 0u}}, 2048, "
         "{eo::ActorCall::Kind::motion, 2u, 0x0320003Au, 0u, 256u, 0x1.4000000000000p+3f, 0u, 0u}, 1}"},
        {"byte_pulse_step",
         "address\tdirection_word\tstep_word\tperiod\tdivisor\tscale\telement\toffset\n0x801E3AFC\t0x801E8150\t0x801E8154"
         "\t30\t30.0\t255.0\t2\t0x4B\n",
         "{0x801E3AFCu, 120, 0x801E8150u, 0x801E8154u, 30, 0x1.e000000000000p+4f, 0x1.fe00000000000p+7f, 2u, 0x4Bu}"},
        {"empty_function", "address\n0x801E3AFC\n", "{0x801E3AFCu}"},
        {"frame_counter_step",
         "address\tkey\tframes\torder\ttargets\tcalls\tn\n0x801E3AFC\t3 1\t17\twrite_first_restart\trecord 3 0x4 float "
         "19.0 -19.0\t-\t2\n",
         "{0x801E3AFCu, 3u, 1u, 17u, true, true, {{eo::FrameCounterTarget::Base::object_record, 3u, 0x4u, false, "
         "0x1.3000000000000p+4f, -0x1.3000000000000p+4f}}, 1u, {0u, 0u}, 0u, 2}"},
        {"counted_step", "address\tword\tlimit\tactions\tn\n0x801E3AFC\t0x801E8150\t31\tsound 515;frame_counter 3 1\t7\n",
         "{0x801E3AFCu, 120, 0x801E8150u, 31, {{eo::CountedAction::Kind::sound, 515u, 0u}, "
         "{eo::CountedAction::Kind::start_frame_counter, 3u, 1u}}, 2u, 7}"},
        {"model_step",
         "address\telement\tstep_word\ttable\tbank\tlength\tdirection\n0x801E3AFC\t6\t0x801E8150\t0x801E87E0\t1133\t8\t"
         "backward\n",
         "{0x801E3AFCu, 120, 6u, 0x801E8150u, 0x801E87E0u, 1133u, 8, false}"},
    };
    for (const auto& c : cases) {
        // An assertion, because rows says nothing about this case unless the run succeeded.
        ASSERT_EQ(generate(c.family, c.table), 0) << c.family << ": " << errors;
        EXPECT_NE(rows.find(c.literal), std::string::npos) << c.family << "\n" << rows;
    }
}

TEST_F(FamilyModules, RefuseCellsOutsideTheirShape) {
    // Each table has one cell out of shape. The two "outside" cases name 0x801F8130 and
    // 0x801E9110, both past the section's end at 0x801E8D10.
    const struct {
        const char* family;
        const char* table;
        const char* message;
    } cases[] = {
        {"module_flag_pair", "address\tfirst\tsecond\tn\n0x801E3AFC\t0x801E8130\t0x801E8134=0\t2\n", "WORD=VALUE"},
        {"module_flag_pair", "address\tfirst\tsecond\tn\n0x801E3AFC\t0x801F8130=1\t0x801E8134=0\t2\n", "outside"},
        {"clock_motion_gate", "address\ttime_us\tn\tmotion\n0x801E3AFC\t1\t4\tvalue 0x801CED5C 1\n", "motion"},
        {"two_phase_motion",
         "address\tword\tready\tbusy\tbefore\ttimed\tmotion\tafter\tn\n0x801E3AFC\t0x801E821C\t0x801CEDE4\t0x801CEDD4\t-"
         "\tmotion 1 0x02A80034 0 0 3.0\tmotion 1 0x02A80034 0 256 10.0\t-\t8\n",
         "timed is timed_motion"},
        {"frame_counter_step",
         "address\tkey\tframes\torder\ttargets\tcalls\tn\n0x801E3AFC\t3 1\t17\tlast\trecord 3 0x4 float 1.0 0.0\t-\t2\n",
         "order"},
        {"model_step",
         "address\telement\tstep_word\ttable\tbank\tlength\tdirection\n0x801E3AFC\t6\t0x801E8150\t0x801E9110\t1133\t8\t"
         "forward\n",
         "outside"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(generate(c.family, c.table), 0) << c.family;
        // A nonzero status alone could also come from a command that failed to start; the message
        // ties the refusal to the intended cell.
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.family << ": " << errors;
    }
}

}  // namespace
