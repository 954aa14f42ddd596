// Scene module 38's family modules in the generator, run on a small tree of
// their own: a row of each gives its literal, and malformed cells stop the
// generator naming the cell.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"
#include "testbench/temp_folder.h"

namespace {

// Each case lays out a small project tree, writes a single family table into it and runs the real
// generator on that tree. A good row is judged by the header the run writes, a bad one by the exit
// status and the text left in errors.
class Scene38FamilyModules : public ::testing::Test {
protected:
    // The stated section runs from 0x802408F0 for 0x1D4B0 bytes, so it ends at 0x8025DDA0, exactly
    // where variables.tsv begins. Cells such as 0x8025DDB0 therefore lie in the variables' range,
    // while 0x80300000 lies in neither.
    void SetUp() override {
        std::filesystem::create_directories(folder / "manifests");
        std::filesystem::create_directories(handlers());
        testbench::write_text_file(folder / "manifests" / "sections.tsv",
                                   "section\trom\tram\tsize\tsize_source\n38\t0x635BF0\t0x802408F0\t0x1D4B0\tstated\n");
        // Every row in these tests uses this one listed handler address, 0x802450B0, whatever its
        // family.
        testbench::write_text_file(folder / "manifests" / "section_038.tsv",
                                   "address\tsize\tname\treplaced_by\n0x802450B0\t0x340\tbarrier_init_r1a\t\n");
        testbench::write_text_file(handlers() / "variables.tsv", "first\tlast\n0x8025DDA0\t0x8025DE27\n");
    }
    std::filesystem::path handlers() const { return folder / "tree" / "section_038" / "handlers"; }
    // Returns the generator's exit status and leaves its messages in errors. The family's name is
    // also its table's file name.
    int generate(const char* family, const std::string& text) {
        testbench::write_text_file(handlers() / (std::string(family) + ".tsv"), text);
        const int status = testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(),
                                                                 VQ_FAMILY_MODULES, errors);
        // The table goes whatever the status was; a malformed one left behind would still be in
        // the tree for the next family's run.
        std::filesystem::remove(handlers() / (std::string(family) + ".tsv"));
        return status;
    }
    // Read afresh on each call, so it shows the latest run and has to be called after generate().
    std::string rows() const {
        return testbench::read_text_file(folder / "out" / "include" / "velquora" / "event_overlay" / "section_038_rows.h");
    }

    testbench::TempFolder folder;
    std::string errors;
};

// Tabs separate the cells, spaces the parts of a point and commas the colour bytes, so a row must
// keep to this column order.
constexpr const char* spawner_header =
    "address\treturn_flag\tdone_flag\ttrigger_flag\tscene\treturn_point\tclosed\ttrip\twalkup\tcolours\tenv_2a0\tword\tfirst_cue\tidle\n";
constexpr const char* cue_header = "address\tstep\tcamera_angle\teye_y\ttarget_y\ttrip_tag\thold_tag\tlatch\tword\tnext\n";

TEST_F(Scene38FamilyModules, ARowOfEachFamilyGivesItsLiteral) {
    ASSERT_EQ(generate("barrier_spawner", std::string(spawner_header) +
                                              "0x802450B0\t296\t280\t276\t42\t1.0 2.0 3.0 682\t4.0 5.0 [0x8025C900] 682\t"
                                              "6.0 7.0\t8.0 9.0 10.0 682\t1,2,3,4,5,6,-7,8,9,10,11,12,13,14,15,16,17,18,19\t"
                                              "500.0\t0x8025DDB0\t0x80245DCC\t0x80246284\n"),
              0)
        << errors;
    EXPECT_NE(rows().find("{0x802450B0u, 296u, 280u, 276u, 42u, {{0x1.0000000000000p+0f, 0u}"), std::string::npos) << rows();
    // A float source is a pair of value and address. The literal 1.0 above gives its value with
    // address 0, and the bracketed cell gives 0.0f with the address.
    EXPECT_NE(rows().find("{0.0f, 0x8025C900u}"), std::string::npos);
    // 256 - 7 = 249, since the colours are kept as unsigned bytes.
    EXPECT_NE(rows().find("6u, 249u, 8u"), std::string::npos) << "-7 as its byte";
    // By now the spawner table has been removed, so this run has only the cue table.
    ASSERT_EQ(generate("barrier_cue", std::string(cue_header) + "0x802450B0\tclose\t7510\t2.0\t15.0\t0x8025C890 551\t"
                                                                "0x8025C8C8 587\t0x802588F0\t0x8025DDB0\t0x80246284\n"),
              0)
        << errors;
    EXPECT_NE(rows().find("eo::BarrierCueRow::Step::close, 7510u"), std::string::npos) << rows();
}

// The cases share one folder and run in turn, which works because generate() removes each table.
TEST_F(Scene38FamilyModules, MalformedCellsStopTheGenerator) {
    const struct {
        const char* family;
        std::string text;
        // A part of the expected message, not the whole of it.
        const char* message;
    } bad[] = {
        {"barrier_spawner",
         std::string(spawner_header) + "0x802450B0\t296\t280\t276\t42\t1.0 2.0 3.0 682\t4.0 5.0 6.0 682\t6.0 7.0\t"
                                       "8.0 9.0 10.0 682\t1,2,3\t500.0\t0x8025DDB0\t0x80245DCC\t0x80246284\n",
         "19 bytes expected"},
        {"barrier_spawner",
         std::string(spawner_header) + "0x802450B0\t296\t280\t276\t42\t1.0 2.0 682\t4.0 5.0 6.0 682\t6.0 7.0\t"
                                       "8.0 9.0 10.0 682\t1,2,3\t500.0\t0x8025DDB0\t0x80245DCC\t0x80246284\n",
         "X Y Z ANGLE expected"},
        {"barrier_cue",
         std::string(cue_header) + "0x802450B0\tslide\t7510\t2.0\t15.0\t0x8025C890 551\t0x8025C8C8 587\t0x802588F0\t"
                                   "0x8025DDB0\t0x80246284\n",
         "step is one of"},
        {"barrier_cue",
         std::string(cue_header) + "0x802450B0\tclose\t7510\t2.0\t15.0\t0x8025C890\t0x8025C8C8 587\t0x802588F0\t"
                                   "0x8025DDB0\t0x80246284\n",
         "a tag is ADDRESS NUMBER"},
        {"barrier_cue",
         std::string(cue_header) + "0x802450B0\tclose\t7510\t2.0\t15.0\t0x8025C890 551\t0x8025C8C8 587\t0x80300000\t"
                                   "0x8025DDB0\t0x80246284\n",
         "lies outside section 38"},
        {"animated_object_init",
         "address\tsort_key\tbank\tanimation\trender\tdisplay\tplace\trotation\tscale\tcolour_1\tcolour_2\tcounter\tnext\n"
         "0x802450B0\t0x80000300\t3 2\t1 7\t0 0x300\t0x80175C58\tabove 43.0\t-\t1.0 1.0 1.0\tFF FF FF 00\tFF 00 00\tno\t"
         "0x80246284\n",
         "place: fixed X Y Z, anchor DY or player DY"},
        {"room",
         "address\tstep\tbank\tdisplays\tmarkers\ttriggers\twalkups\tdone\tgate\treturns\tmarks\tsound\tcamera\tscene\thandlers\n"
         "0x802450B0\tinit\t763\t0x80258758 0x802587F8\t-364.0 -10.0 0.0 -\t2:279\t-\t280 281 282 283 284\t"
         "-404.0 10.0 0.0 0\t296:1\t276:1\t0.0 0.0 0.0\t0x8025C80C 507 1 2 3 4 5 6\t43\t"
         "0x80244D1C 0x80244E2C 0x80244DF8 0x80245040\n",
         "done: 1 to 4 flags"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.message);
        // The status must be exactly 1, so a run that ends in some other failure does not pass as
        // a rejected cell.
        EXPECT_EQ(generate(c.family, c.text), 1);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

}  // namespace
