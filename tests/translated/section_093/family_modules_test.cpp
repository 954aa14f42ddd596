// The family cells that event overlays 90 and 93 added, run by the family
// generator on a small tree of its own: the shot that re-aims the particle
// effect through the module's record, and the bank and buffer loads of up
// to eight banks; the literals they build and the cells they refuse.
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"

namespace {

// Each test feeds one table to the generator through generate, then looks either in rows for the
// literals it built or in errors for the reason it refused.
class FamilyModules93 : public ::testing::Test {
protected:
    void SetUp() override {
        // The section spans 0x3620 bytes from 0x801E1BE0, so it ends at 0x801E5200. The one
        // handler sits 0x468 bytes in, and 0x763BE0 + 0x468 gives the 764048 in its routine name.
        handlers = testbench::write_event_family_tree(folder.path(), "section_093",
                                                      "93\t0x763BE0\t0x801E1BE0\t0x3620\tstated\n",
                                                      "0x801E2048\t-\tfunc_801E2048_764048\t\n");
    }
    // Returns the generator's exit status, 0 when it accepts the table, and refills errors and
    // rows on the way. SetUp must have set handlers first.
    int generate(const std::string& family, const std::string& table, bool variables = true) {
        // A test may call this several times, so the previous call's tables go first; otherwise a
        // leftover family or variables.tsv would take part in this run.
        for (const auto& entry : std::filesystem::directory_iterator(handlers)) std::filesystem::remove(entry.path());
        testbench::write_text_file(handlers / (family + ".tsv"), table);
        // These variables begin at 0x801E5200, just where the section's 0x3620 bytes end. Without
        // this file an effect record at that address is refused.
        if (variables) testbench::write_text_file(handlers / "variables.tsv", "first\tlast\n0x801E5200\t0x801E525B\n");
        const int status = testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(),
                                                                 std::nullopt, errors);
        const auto header = folder.path() / "out" / "include" / "velquora" / "event_overlay" / "section_093_rows.h";
        // The header is read whatever the status was, and a missing one gives an empty string, so
        // a failed search prints no stale text from an earlier call.
        rows = std::filesystem::exists(header) ? testbench::read_text_file(header) : "";
        return status;
    }

    testbench::TempFolder folder;
    std::filesystem::path handlers;
    std::string errors, rows;
};

const std::string shot_header =
    "address\troutine\ttimes\teye_from\teye_to\ttarget_from\ttarget_to\tscalar\tbefore\trecord\tafter\town\tnext\n";
// Fills the thirteen columns of shot_header. Only the steps and the record vary; own state 5 and
// next state 6 stay fixed, and "-" stands for no steps.
std::string shot_row(const std::string& before, const std::string& record, const std::string& after) {
    return "0x801E2048\tscalar_shot\t0.0 4.5\t58.6 [0x801E4FC8] 1.0\t1.0 1.0 1.0\t1.0 1.0 1.0\t1.0 1.0 1.0\t2.0 3.0\t" +
           before + "\t" + record + "\t" + after + "\t5\t6\n";
}

TEST_F(FamilyModules93, AShotWithARecordNamesTheRecordItsSixWordsAndTheStepsAroundIt) {
    ASSERT_EQ(generate("camera_shot_effect_record",
                       shot_header + shot_row("scalar 13.5", "[0x801E5200] 40.0 50.0 -100.0 1.0 [0x801E4FE8] [0x801E4FEC]",
                                              "scalar_restart")),
              0)
        << errors;
    // Fragments are matched, not the whole row, so the shot's sixteen values and the unused step
    // slots stay out of the test. Words are hex floats: 0x1.4p+5 is 1.25 * 32 = 40, and -0x1.9p+6
    // is -100. A bracketed address becomes 0.0f with the address beside it.
    for (const char* literal : {
             "{0x801E2048u, 93, true, {",
             "{{eo::EventAction::Kind::call_floats, 0x8038BE98u, 1u",
             "}}, 1u, 0x801E5200u, {{0x1.4000000000000p+5f, 0u}, {0x1.9000000000000p+5f, 0u}, "
             "{-0x1.9000000000000p+6f, 0u}, {0x1.0000000000000p+0f, 0u}, {0.0f, 0x801E4FE8u}, {0.0f, 0x801E4FECu}}",
             "{{eo::EventAction::Kind::call, 0x8038C158u, 0u",
             "}}, 1u, 5, 6}",
         })
        EXPECT_NE(rows.find(literal), std::string::npos) << literal << "\n" << rows;
}

TEST_F(FamilyModules93, AShotRecordIsRefusedWithoutItsAddressOrItsSixWordsOrOutsideTheModule) {
    // In turn: six words with no address, an address with only five words, and a well-formed
    // record whose address no variables.tsv covers.
    const struct {
        std::string record;
        bool variables;
        std::string message;
    } refused[] = {
        {"40.0 50.0 -100.0 1.0 2.0 3.0", true, "record is [ADDRESS] and six words"},
        {"[0x801E5200] 40.0 50.0 -100.0 1.0 2.0", true, "record is [ADDRESS] and six words"},
        {"[0x801E5200] 40.0 50.0 -100.0 1.0 2.0 3.0", false, "0x801E5200 lies outside section 93"},
    };
    for (const auto& r : refused) {
        EXPECT_NE(generate("camera_shot_effect_record", shot_header + shot_row("-", r.record, "-"), r.variables), 0) << r.record;
        EXPECT_NE(errors.find(r.message), std::string::npos) << errors;
    }
}

TEST_F(FamilyModules93, BankAndBufferLoadsTakeUpToEightBanksAndFourBuffers) {
    const std::string header = "address\tbanks\tbuffers\tn\n";
    const std::string seven = "601:0x8038DD90,605:0x8038DDA8,1087:0x8038DDC0,164:0x8038DDD8,167:0x8038DDF0,"
                              "55:0x8038DE08,56:0x8038DE20";
    ASSERT_EQ(generate("bank_buffer_loads", header + "0x801E2048\t" + seven + "\t1089:0x8038DF70:0x1000\t1\n"), 0) << errors;
    // The last bank followed by 7u shows that all seven were kept in order.
    EXPECT_NE(rows.find("{56u, 0x8038DE20u, false}}, 7u, {{1089u, 0x8038DF70u, 0x1000u, false}}, 1u, 1}"), std::string::npos)
        << rows;
    // A record written @0x... is formed from section 285's entry.
    ASSERT_EQ(generate("bank_buffer_loads", header + "0x801E2048\t601:@0x8038DD90\t1089:@0x8038DF70:0x1000\t1\n"), 0) << errors;
    EXPECT_NE(rows.find("{{601u, 0x8038DD90u, true}}, 1u, {{1089u, 0x8038DF70u, 0x1000u, true}}, 1u, 1}"), std::string::npos)
        << rows;
    // Two more banks on top of the seven make nine, one over the limit.
    EXPECT_NE(generate("bank_buffer_loads",
                       header + "0x801E2048\t" + seven + ",1:0x8038DE38,2:0x8038DE50\t1089:0x8038DF70:0x1000\t1\n"),
              0)
        << "nine banks";
    EXPECT_NE(errors.find("one to 8 of BANK:RECORD"), std::string::npos) << errors;
    EXPECT_NE(generate("bank_buffer_loads", header + "0x801E2048\t1:0x8038DD90\t1:0x8038DF70:1,2:0x8038DF70:1,"
                                                     "3:0x8038DF70:1,4:0x8038DF70:1,5:0x8038DF70:1\t1\n"),
              0)
        << "five buffers";
    EXPECT_NE(errors.find("one to 4 of BANK:RECORD:SIZE"), std::string::npos) << errors;
}

}  // namespace
