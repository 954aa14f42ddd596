// The family generator's checks, run on small trees of their own: an address
// that is defined twice or not at all, a row for an address the manifest does
// not list, a bad cell; and a second run that rewrites nothing.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testbench/event_family_generator.h"
#include "testbench/temp_folder.h"

namespace {

// Runs a Python generator on a temporary folder and checks its exit status, its error text and the
// files it writes. SetUp writes the manifests and one table; a test then adds or replaces tables,
// family modules or sources and calls generate(). Tab-separated rows pass through a family's cell
// readers and become row literals in one header per section, with a source of functions for each
// family. expect_literal and expect_failure do a whole round for one table and delete it
// afterwards, so that a loop can use one address again and again.
class FamilyGenerator : public ::testing::Test {
protected:
    // Describes section 66 with three functions of 0x10 bytes. The constant table defines the
    // first two and leaves 0x801E9E98 free, so that a test can give it a row without a clash.
    void SetUp() override {
        std::filesystem::create_directories(folder / "manifests");
        std::filesystem::create_directories(folder / "tree" / "section_066" / "handlers");
        std::filesystem::create_directories(folder / "families");
        // The image starts at 0x801E1BE0 and is 0x13E80 bytes long, so it ends at 0x801F5A60. The
        // tests that expect an address to lie outside the section rest on these two numbers.
        testbench::write_text_file(folder / "manifests" / "sections.tsv",
                                   "section\trom\tram\tsize\tsize_source\n66\t0x6EC420\t0x801E1BE0\t0x13E80\tstated\n");
        // The names listed here come back in the generated sources, which is how the tests find a
        // function.
        testbench::write_text_file(folder / "manifests" / "section_066.tsv",
                                   "address\tsize\tname\treplaced_by\n"
                                   "0x801E9E78\t0x10\tfunc_801E9E78_6F46B8\t\n"
                                   "0x801E9E88\t0x10\tfunc_801E9E88_6F46C8\t\n"
                                   "0x801E9E98\t0x10\tfunc_801E9E98_6F46D8\t\n");
        table("constant", "address\tresult\n0x801E9E78\t104\n0x801E9E88\t105\n");
    }
    // The file's name is the family's name, so a second call for the same family replaces its
    // table, SetUp's constant table included.
    void table(const std::string& family, const std::string& text) {
        testbench::write_text_file(folder / "tree" / "section_066" / "handlers" / (family + ".tsv"), text);
    }
    // The family modules come from a folder of the test's own, so the
    // families of the tree's sections do not enter these runs.
    int generate(const std::filesystem::path& families = {}) {
        // An empty path stands for the test's own families folder. The result is 0 for a run that
        // succeeds and 1 for one that is refused, and `errors` receives the text of the refusal.
        return testbench::run_event_family_generator(VQ_PYTHON, VQ_FAMILY_GENERATOR, folder.path(),
                                                     families.empty() ? folder / "families" : families, errors);
    }
    // A table of one row of `family` gives `literal` in the rows header.
    void expect_literal(const char* family, const char* text, const char* literal,
                        const std::filesystem::path& families = {}) {
        table(family, text);
        ASSERT_EQ(generate(families), 0) << family << ": " << errors;
        const std::string rows = testbench::read_text_file(folder / "out" / "include" / "velquora" / "event_overlay" /
                                                           "section_066_rows.h");
        EXPECT_NE(rows.find(literal), std::string::npos) << family << "\n" << rows;
        // The table must go before the next case: the cases share 0x801E9E98, and two tables that
        // hold it would stop the run as a double definition.
        std::filesystem::remove(folder / "tree" / "section_066" / "handlers" / (std::string(family) + ".tsv"));
    }
    // A table of one row of `family` stops the generator with `message`.
    void expect_failure(const char* family, const char* text, const char* message,
                        const std::filesystem::path& families = {}) {
        table(family, text);
        // EXPECT rather than ASSERT, so that the table is still removed below when the run does
        // not end as expected.
        EXPECT_EQ(generate(families), 1) << family;
        EXPECT_NE(errors.find(message), std::string::npos) << errors;
        std::filesystem::remove(folder / "tree" / "section_066" / "handlers" / (std::string(family) + ".tsv"));
    }
    std::filesystem::path member_file() const { return folder / "out" / "event_overlay" / "section_066_constant.cpp"; }

    testbench::TempFolder folder;
    std::string errors;
};

TEST_F(FamilyGenerator, WritesOneRegisteredFunctionPerRow) {
    ASSERT_EQ(generate(), 0) << errors;
    const std::string members = testbench::read_text_file(member_file());
    EXPECT_NE(members.find("ZEPHR_FUNC void func_801E9E78_6F46B8("), std::string::npos);
    EXPECT_NE(members.find("ZEPHR_FUNC void func_801E9E88_6F46C8("), std::string::npos);
    // The functions go to a source and the cells to this header: the row for 0x801E9E78 with
    // result 104 becomes {0x801E9E78u, 104}.
    const std::string rows = testbench::read_text_file(folder / "out" / "include" / "velquora" / "event_overlay" /
                                                       "section_066_rows.h");
    EXPECT_NE(rows.find("{0x801E9E78u, 104}"), std::string::npos);
    EXPECT_NE(rows.find("{0x801E9E88u, 105}"), std::string::npos);
}

// The literals show how cells are brought to a fixed form. A list is padded and counted: sounds
// 355,10 become {355u, 10u, 0u, 0u} and 2u. Floats are rounded to single precision and written in
// hexadecimal, so -24.3 becomes -0x1.84cccc0000000p+4f. In the placement row a mask tells which
// coordinates were given: "- 2.0 -" yields 0x2u for y, and the absent x and z are written as 0.0f.
TEST_F(FamilyGenerator, ReadsTheCellsOfEveryFamily) {
    const struct {
        const char* family;
        const char* table;
        // Coordinates in shot_setup are pairs of a number and an address. -3.0 fills the number
        // and leaves address 0u, while [0x801F5948] leaves 0.0f and fills the address.
        const char* literal;
    } cases[] = {
        {"arm_waits", "address\tlist\tcount\tn\tclears_first\n0x801E9E98\t0x801F4158\t3\t6\tyes\n",
         "{0x801E9E98u, 66, 0x801F4158u, 3u, 6, true}"},
        {"clock_gate", "address\ttime_us\tn\taction\n0x801E9E98\t13500000\t2\tsound 289\n",
         "{0x801E9E98u, 66, 13500000u, 2, {eo::GateAction::Kind::sound, 0.0f, 289u}}"},
        {"timed_message_start", "address\tdelay\trecord\tn\tclears_first\n0x801E9E98\t0.5\t0x801F20D0\t12\tno\n",
         "{0x801E9E98u, 66, 0x1.0000000000000p-1f, 0x801F20D0u, 12, false}"},
        {"track_copy_gate", "address\ttrack\tthreshold\tn\taction\n0x801E9E98\t4\t2\t0\tclear 0x801F3E38\n",
         "{0x801E9E98u, 66, 4u, 2, 0, {eo::GateAction::Kind::clear_word, 0.0f, 0x801F3E38u}}"},
        {"sound_step", "address\tsounds\tn\n0x801E9E98\t355,10\t1\n", "{0x801E9E98u, {355u, 10u, 0u, 0u}, 2u, 1}"},
        {"machine_slot_gate", "address\ttrack\tmachine\tthreshold\tn\n0x801E9E98\t4\t3\t4\t1\n",
         "{0x801E9E98u, 4u, 3u, 4, 1}"},
        {"track_waits_gate", "address\ttrack\tthreshold\tn\taction\n0x801E9E98\t7\t4\t4\tshot_timer\n",
         "{0x801E9E98u, 66, 7u, 4, 4, {eo::GateAction::Kind::shot_timer, 0.0f, 0u}}"},
        {"module_flag", "address\tword\tvalue\tn\n0x801E9E98\t0x801F45A4\t0\t9\n", "{0x801E9E98u, 66, 0x801F45A4u, 0u, 9}"},
        {"scene_flag_gate", "address\tn\tunblocks_input\tfade\n0x801E9E98\t1\tyes\t-\n",
         "{0x801E9E98u, 1, true, false, 0u, 0u}"},
        {"scene_flag_gate", "address\tn\tunblocks_input\tfade\n0x801E9E98\t0\tyes\t60 2\n",
         "{0x801E9E98u, 0, true, true, 60u, 2u}"},
        {"bank_load", "address\tloads\tn\n0x801E9E98\t726:0x8038DD90:counted,727:0x8038DDA8:counted\t1\n",
         "{0x801E9E98u, {{726u, 0x8038DD90u, true, false}, {727u, 0x8038DDA8u, true, false}}, 2u, 1}"},
        {"bank_load", "address\tloads\tn\n0x801E9E98\t648:@0x8038DD68\t1\n",
         "{0x801E9E98u, {{648u, 0x8038DD68u, false, true}}, 1u, 1}"},
        {"actor_step", "address\tcalls\tn\n0x801E9E98\tvalue 0x801D271C 1; motion 2 0x03200004 0 0 3.0\t7\n",
         "{0x801E9E98u, {{eo::ActorCall::Kind::value, 0u, 0u, 0u, 0u, 0.0f, 0x801D271Cu, 1u}, "
         "{eo::ActorCall::Kind::motion, 2u, 0x03200004u, 0u, 0u, 0x1.8000000000000p+1f, 0u, 0u}}, 2u, 7}"},
        {"actor_gate", "address\ttest\tpasses_on\targuments\tn\taction\n0x801E9E98\t0x801D3260\tzero\t-\t5\t-\n",
         "{0x801E9E98u, 0x801D3260u, true, false, 0x00000000u, 0u, 5, {}}"},
        {"shot_setup", "address\teye\ttarget\tshot_timer\tn\n0x801E9E98\t[0x801F5948] [0x801F594C] -3.0\t1 2 -24.3\tyes\t1\n",
         "{0x801E9E98u, 66, {{0.0f, 0x801F5948u}, {0.0f, 0x801F594Cu}, {-0x1.8000000000000p+1f, 0u}}, "
         "{{0x1.0000000000000p+0f, 0u}, {0x1.0000000000000p+1f, 0u}, {-0x1.84cccc0000000p+4f, 0u}}, true, 1}"},
        {"light_set", "address\tcount\tlights\tambient\tn\n0x801E9E98\t1\t102 229 255 7 -7 -100\t120 120 120\t2\n",
         "{0x801E9E98u, 1u, {{{102u, 229u, 255u}, {7, -7, -100}}}, {120u, 120u, 120u}, 2}"},
        {"placement", "address\ttask\tkind\tposition\tyaw\tmotion\tn\n0x801E9E98\t4\tstep\t- 2.0 -\t-\t-\t9\n",
         "{0x801E9E98u, 4u, false, {0.0f, 0x1.0000000000000p+1f, 0.0f}, 0, 0x2u, {}, 9}"},
    };
    for (const auto& c : cases) expect_literal(c.family, c.table, c.literal);
}

// A family module: its columns, row struct, routine and header, and the row
// literal it builds from the generator's cell readers.
constexpr const char* pulse_family =
    "COLUMNS = ['address', 'track', 'n']\n"
    "ROW = 'PulseRow'\n"
    "ROUTINE = 'pulse_step'\n"
    "HEADER = 'velquora/event_overlay/pulse.h'\n"
    "def literal(row, section, in_module, cells):\n"
    "    if row['track'] == '7':\n"
    "        raise cells.RowError('track 7 is taken')\n"
    "    return '{0x%08Xu, %d, %du, %d}' % (cells.hex_address(row['address']), section,\n"
    "                                     cells.integer(row['track'], 0, 8), cells.state(row['n']))\n";

TEST_F(FamilyGenerator, AFamilyModuleAddsAFamily) {
    // The module's file name gives the family's name: pulse.py serves pulse.tsv, and the name
    // returns in the array pulse[] and in section_066_pulse.cpp.
    testbench::write_text_file(folder / "families" / "pulse.py", pulse_family);
    table("pulse", "address\ttrack\tn\n0x801E9E98\t3\t11\n");
    ASSERT_EQ(generate(), 0) << errors;
    const std::string rows = testbench::read_text_file(folder / "out" / "include" / "velquora" / "event_overlay" /
                                                       "section_066_rows.h");
    EXPECT_NE(rows.find("#include \"velquora/event_overlay/pulse.h\""), std::string::npos) << rows;
    EXPECT_NE(rows.find("inline constexpr eo::PulseRow pulse[] = {"), std::string::npos) << rows;
    EXPECT_NE(rows.find("{0x801E9E98u, 66, 3u, 11}"), std::string::npos) << rows;
    const std::string members =
        testbench::read_text_file(folder / "out" / "event_overlay" / "section_066_pulse.cpp");
    // The function takes its name from the manifest and passes row 0, the table's one row, to the
    // routine that the module names in ROUTINE.
    EXPECT_NE(members.find("ZEPHR_FUNC void func_801E9E98_6F46D8("), std::string::npos) << members;
    EXPECT_NE(members.find("velquora::event_overlay::pulse_step(rdram, ctx, rows::pulse[0]);"), std::string::npos)
        << members;
}

TEST_F(FamilyGenerator, FailsOnABadFamilyModule) {
    const struct {
        const char* file;
        const char* text;
        // Null where the module itself must be refused, so that the failure does not depend on a
        // table that uses it.
        const char* table;
        const char* message;
    } cases[] = {
        {"constant.py", pulse_family, nullptr, "constant is a built-in family"},
        {"pulse.py", "COLUMNS = ['address']\nROW = 'R'\nHEADER = 'h.h'\n", nullptr, "defines no ROUTINE, literal"},
        {"pulse.py", "COLUMNS = ['n']\nROW = 'R'\nROUTINE = 'r'\nHEADER = 'h.h'\ndef literal(*a): return ''\n",
         nullptr, "COLUMNS must start with 'address'"},
        {"pulse.py", pulse_family, "address\ttrack\tn\n0x801E9E98\t7\t1\n", "pulse.tsv:2: track 7 is taken"},
        {"pulse.py", pulse_family, "address\ttrack\tn\n0x801E9E98\t9\t1\n", "pulse.tsv:2: 9 is outside 0..8"},
    };
    for (const auto& c : cases) {
        testbench::write_text_file(folder / "families" / c.file, c.text);
        if (c.table) table("pulse", c.table);
        EXPECT_EQ(generate(), 1) << c.file;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // Both files go before the next case, or a refused module would stop that run too. Where
        // no table was written, remove finds no file and just returns false.
        std::filesystem::remove(folder / "families" / c.file);
        std::filesystem::remove(folder / "tree" / "section_066" / "handlers" / "pulse.tsv");
    }
}

// The family modules beside the generator: their cells and row literals.
TEST_F(FamilyGenerator, ReadsTheCellsOfTheFamilyModules) {
    // These runs read the modules that lie beside the generator script instead of the test's own
    // folder.
    const std::filesystem::path modules = std::filesystem::path(VQ_FAMILY_GENERATOR).parent_path() / "event_families";
    const struct {
        const char* family;
        const char* table;
        // The gated_actions literal is one action out of a longer row, which works because the
        // header is searched for a part. In quadratic_timer a dash for the time becomes 0u, and
        // "cast 1" becomes Target::cast_task with 1u.
        const char* literal;
    } cases[] = {
        {"quadratic_timer", "address\tshape\ttime_us\ttarget\tbase\tn\n0x801E9E98\tstart\t26000000\tobject 0\t0x801F3BA0\t9\n",
         "{0x801E9E98u, 66, eo::QuadraticRow::Shape::start, 26000000u, eo::QuadraticRow::Target::event_object, 0u, "
         "0x801F3BA0u, 9}"},
        {"quadratic_timer", "address\tshape\ttime_us\ttarget\tbase\tn\n0x801E9E98\tfollow_step\t-\tcast 1\t0x801F3BD4\t11\n",
         "{0x801E9E98u, 66, eo::QuadraticRow::Shape::follow_step, 0u, eo::QuadraticRow::Target::cast_task, 1u, "
         "0x801F3BD4u, 11}"},
        {"clock_shot_setup", "address\ttime_us\teye\ttarget\tshot_timer\tn\n0x801E9E98\t500\t1 2 3\t[0x801F5948] 0 0\tyes\t39\n",
         "{0x801E9E98u, 500u, {0x801E9E98u, 66, {{0x1.0000000000000p+0f, 0u}, {0x1.0000000000000p+1f, 0u}, "
         "{0x1.8000000000000p+1f, 0u}}, {{0.0f, 0x801F5948u}, {0.0f, 0u}, {0.0f, 0u}}, true, 0}, 39}"},
        {"gated_actions",
         "address\tbefore\tgate\twaiting\tactions\town\tnext\n0x801E9E98\t-\tclock 4000000\t-\tplace_untested 4 1.0 - - -\t5\t6\n",
         "{eo::EventAction::Kind::place, 0x00000000u, 0u, {0x4u, 0x0u, 0x0u, 0x0u, 0x0u}, {{0x1.0000000000000p+0f, 0u}, "
         "{0.0f, 0u}, {0.0f, 0u}}, 0.0f, 0x21u}"},
    };
    for (const auto& c : cases) expect_literal(c.family, c.table, c.literal, modules);
    const struct {
        const char* family;
        const char* text;
        // Each row holds one cell to be refused: a shape that does not exist, a clock time on a
        // step, a target that is neither object nor cast, and a base past the end of the image.
        const char* message;
    } bad[] = {
        {"quadratic_timer", "address\tshape\ttime_us\ttarget\tbase\tn\n0x801E9E98\tfall\t0\tobject 0\t0x801F3BA0\t9\n",
         "shape is one of"},
        {"quadratic_timer", "address\tshape\ttime_us\ttarget\tbase\tn\n0x801E9E98\tlead_step\t5\tobject 0\t0x801F3BA0\t9\n",
         "a step has no clock time"},
        {"quadratic_timer", "address\tshape\ttime_us\ttarget\tbase\tn\n0x801E9E98\tstart\t0\tactor 0\t0x801F3BA0\t9\n",
         "target is object K or cast K"},
        {"quadratic_timer", "address\tshape\ttime_us\ttarget\tbase\tn\n0x801E9E98\tstart\t0\tobject 0\t0x80300000\t9\n",
         "lies outside section 66"},
    };
    for (const auto& c : bad) expect_failure(c.family, c.text, c.message, modules);
}

TEST_F(FamilyGenerator, ASecondRunRewritesNothing) {
    ASSERT_EQ(generate(), 0) << errors;
    const auto first = std::filesystem::last_write_time(member_file());
    // Moves the stamp back an hour, so that a rewrite, which would stamp the present time, stands
    // out. Comparing the stamps of two quick runs could miss a rewrite within the clock's
    // resolution.
    std::filesystem::last_write_time(member_file(), first - std::chrono::hours(1));
    ASSERT_EQ(generate(), 0) << errors;
    EXPECT_EQ(std::filesystem::last_write_time(member_file()), first - std::chrono::hours(1));
}

TEST_F(FamilyGenerator, FailsOnAnAddressDefinedTwice) {
    table("waits_gate", "address\tn\n0x801E9E88\t4\n");
    EXPECT_EQ(generate(), 1);
    EXPECT_NE(errors.find("0x801E9E88 is defined twice"), std::string::npos) << errors;

    // A table without rows defines nothing, so the clash above is gone and the next failure has to
    // come from the source file.
    table("waits_gate", "address\tn\n");
    // A function written by hand counts as a definition too. This one meets the constant table's
    // row for 0x801E9E78.
    testbench::write_text_file(folder / "tree" / "section_066" / "hand.cpp",
                               "ZEPHR_FUNC void func_801E9E78_6F46B8(uint8_t* rdram, zephr_context* ctx) {}\n");
    EXPECT_EQ(generate(), 1);
    EXPECT_NE(errors.find("0x801E9E78 is defined twice"), std::string::npos) << errors;
}

TEST_F(FamilyGenerator, FailsOnACoveredAddressDefinedByNothing) {
    // Coverage demands that the listed functions from first to last, both included, are defined.
    // 0x801E9E98 is the end of this range and has no row. Without this table the same gap is
    // accepted, as the plain runs of the other tests show.
    testbench::write_text_file(folder / "tree" / "section_066" / "handlers" / "coverage.tsv",
                               "first\tlast\n0x801E9E78\t0x801E9E98\n");
    EXPECT_EQ(generate(), 1);
    EXPECT_NE(errors.find("0x801E9E98 of section 66 is defined by no row and no source"), std::string::npos) << errors;
    table("constant", "address\tresult\n0x801E9E78\t104\n0x801E9E88\t105\n0x801E9E98\t106\n");
    EXPECT_EQ(generate(), 0) << errors;
}

TEST_F(FamilyGenerator, RowsMayNameTheWordsPastTheImageThatVariablesListsOnly) {
    // Section 66's image ends at 0x801F5A60.
    const std::string past_image = "address\tword\tvalue\tn\n0x801E9E98\t0x801F5A64\t0\t9\n";
    table("module_flag", past_image);
    EXPECT_EQ(generate(), 1);
    EXPECT_NE(errors.find("0x801F5A64 lies outside section 66"), std::string::npos) << errors;
    const std::filesystem::path variables = folder / "tree" / "section_066" / "handlers" / "variables.tsv";
    // The last address is part of the range: 0x801F5A60 to 0x801F5A73 is 0x14 bytes, or five
    // words. 0x801F5A64 falls inside, and 0x801F5A74, tried below, is the first word outside.
    testbench::write_text_file(variables, "first\tlast\n0x801F5A60\t0x801F5A73\n");
    ASSERT_EQ(generate(), 0) << errors;
    // variables.tsv lies among the family tables but is not one of them, so no source may come
    // from it.
    EXPECT_FALSE(std::filesystem::exists(folder / "out" / "event_overlay" / "section_066_variables.cpp"));
    const std::string rows = testbench::read_text_file(folder / "out" / "include" / "velquora" / "event_overlay" /
                                                       "section_066_rows.h");
    EXPECT_NE(rows.find("{0x801E9E98u, 66, 0x801F5A64u, 0u, 9}"), std::string::npos) << rows;
    table("module_flag", "address\tword\tvalue\tn\n0x801E9E98\t0x801F5A74\t0\t9\n");
    EXPECT_EQ(generate(), 1);
    EXPECT_NE(errors.find("0x801F5A74 lies outside section 66"), std::string::npos) << errors;
    // A range that is not past the image is refused.
    testbench::write_text_file(variables, "first\tlast\n0x801F5A00\t0x801F5A73\n");
    // Goes back to a word that the new range does contain, so that the range itself is what stops
    // the run.
    table("module_flag", past_image);
    EXPECT_EQ(generate(), 1);
    EXPECT_NE(errors.find("variables.tsv:2: 0x801F5A00..0x801F5A73 is not past the image"), std::string::npos) << errors;
}

TEST_F(FamilyGenerator, FailsOnARowTheManifestDoesNotList) {
    // 0x801E9E7C lies inside the first function, 4 bytes after its start. Being within a listed
    // function is not enough: a row has to name an address the manifest gives.
    table("constant", "address\tresult\n0x801E9E7C\t104\n");
    EXPECT_EQ(generate(), 1);
    EXPECT_NE(errors.find("0x801E9E7C is not a listed function of section 66"), std::string::npos) << errors;
}

TEST_F(FamilyGenerator, FailsOnCellsThatDoNotParse) {
    const struct {
        const char* family;
        const char* text;
        // Several cells come close to being valid: a count of 5 against 1..4, track 9 against
        // 0..8, a sound without its number, an address in lower-case hex, and a column called
        // state where waits_gate has n.
        const char* message;
    } cases[] = {
        {"arm_waits", "address\tlist\tcount\tn\tclears_first\n0x801E9E98\t0x801F4134\t5\t4\tno\n", "5 is outside 1..4"},
        {"arm_waits", "address\tlist\tcount\tn\tclears_first\n0x801E9E98\t0x80300000\t1\t4\tno\n", "lies outside section 66"},
        {"clock_gate", "address\ttime_us\tn\taction\n0x801E9E98\t5500000\t0\tsound\n", "is no action"},
        {"track_copy_gate", "address\ttrack\tthreshold\tn\taction\n0x801E9E98\t9\t2\t0\t-\n", "9 is outside 0..8"},
        {"waits_gate", "address\tn\n0x801e9e98\t4\n", "is not an address"},
        {"waits_gate", "address\tstate\n0x801E9E98\t4\n", "the columns are"},
    };
    for (const auto& c : cases) expect_failure(c.family, c.text, c.message);
}

}  // namespace
