// Traps that say why their function is not translated: the generated traps of
// the game's tables end the program with the function's name and the reason,
// those without a reason as before; and the generator's checks of the reason
// table, run on small manifests of their own.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "section6_manifests.h"
#include "testbench/child_process.h"
#include "testbench/temp_folder.h"
#include "velquora/section_006.h"
#include "velquora/section_017.h"
#include "velquora/section_020.h"

namespace {

// One expected trap. `name` has to be spelled exactly as the trap prints it, with the second name
// in parentheses where there is one, because the pointer carries no name to check against.
struct TrapCase {
    zephr_func_t* trap;
    const char* name;
    uint32_t address;
};

// These texts are compared as part of a whole output line, so a change of wording in the reasons
// given to the traps has to be made here too.
constexpr const char* behaviour_handler = "the field-object behaviour handler's body is not described";
constexpr const char* fight_layer = "the fight layer's body is not described";

using registration_test::hex;

// Gives the complete expected line, newline included: a case named "f" with the reason "r" becomes
// "Translated function f at", its address as `hex` writes it, then "is not translated: r".
std::string reason_line(const TrapCase& c, const char* reason) {
    return std::string("Translated function ") + c.name + " at " + hex(c.address) + " is not translated: " + reason + "\n";
}

// Calls the trap in a child process, since a trap ends the program that runs it and would take the
// remaining tests along.
void expect_trap_line(const TrapCase& c, const std::string& line) {
    const testbench::ChildOutcome outcome = testbench::run_in_child([&] {
        // The trap gets a zeroed context and no guest memory at all, so it has to reach its
        // message without reading through the memory pointer.
        zephr_context ctx{};
        c.trap(nullptr, &ctx);
    });
    EXPECT_TRUE(outcome.exited) << c.name;
    EXPECT_EQ(outcome.status, 1) << c.name;
    // An exact comparison: additional text before or after the line fails as well as a missing or
    // wrong reason.
    EXPECT_EQ(outcome.out, line);
}

TEST(TrapReasons, EveryNamedTrapEndsTheProgramWithItsNameAndReason) {
    // Fifteen handlers share one reason. Each symbol stands twice, as the function to call and as
    // the text to expect, so a new row needs both along with the address.
    const std::vector<TrapCase> behaviour_handlers = {
        {func_80209698_5BA698, "func_80209698_5BA698", 0x80209698}, {func_8020A7D4_5BB7D4, "func_8020A7D4_5BB7D4", 0x8020A7D4},
        {func_8020BCE0_5BCCE0, "func_8020BCE0_5BCCE0", 0x8020BCE0}, {func_8020CBC0_5BDBC0, "func_8020CBC0_5BDBC0", 0x8020CBC0},
        {func_8020D5DC_5BE5DC, "func_8020D5DC_5BE5DC", 0x8020D5DC}, {func_8020E81C_5BF81C, "func_8020E81C_5BF81C", 0x8020E81C},
        {func_8020EB94_5BFB94, "func_8020EB94_5BFB94", 0x8020EB94}, {func_8020F4D4_5C04D4, "func_8020F4D4_5C04D4", 0x8020F4D4},
        {func_80210160_5C1160, "func_80210160_5C1160", 0x80210160}, {func_802113B4_5C23B4, "func_802113B4_5C23B4", 0x802113B4},
        {func_80211E34_5C2E34, "func_80211E34_5C2E34", 0x80211E34}, {func_80212A50_5C3A50, "func_80212A50_5C3A50", 0x80212A50},
        {func_80213594_5C4594, "func_80213594_5C4594", 0x80213594}, {func_80215604_5C6604, "func_80215604_5C6604", 0x80215604},
        {func_80216188_5C7188, "func_80216188_5C7188", 0x80216188},
    };
    for (const TrapCase& c : behaviour_handlers) expect_trap_line(c, reason_line(c, behaviour_handler));
    // The code calls this function by its plain name, but its message starts with the symbol made
    // of the address and puts the plain name behind it in parentheses.
    const TrapCase notify{velquora::section_20::combatant_part_bounds_notify,
                          "func_802261CC_5D702C (combatant_part_bounds_notify)", 0x802261CC};
    expect_trap_line(notify, reason_line(notify, fight_layer));
    const TrapCase step{velquora::section_20::combatant_step_action_state,
                        "func_80222450_5D32B0 (combatant_step_action_state)", 0x80222450};
    // The adjacent literals are joined without a separator into one line of output, so the space
    // at the end of each piece belongs to the expected text.
    expect_trap_line(step, reason_line(step, "it starts the reaction waits of sub-states 1 and 4 when the combatant's "
                                             "reaction sub-state is 1 or 4 and the opponent is in the fight, and it is "
                                             "skipped while the fight phase is 15; how those steps stand against its "
                                             "other branches, and the next state it picks after an action, are not "
                                             "described"));
    const TrapCase fight{velquora::section_20::combatant_fight_handler, "func_8021D8D0_5CE730 (combatant_fight_handler)",
                         0x8021D8D0};
    expect_trap_line(fight, reason_line(fight, "the fight's running state is not described"));
}

// The build's trap report: every trap of the combat overlay (section 20) is
// listed with what is missing, and the list holds as many as the section's
// count of traps.
TEST(TrapReasons, EveryTrapOfTheCombatOverlaySaysWhatIsMissing) {
    std::istringstream report(testbench::read_text_file(VQ_TRAP_REPORT));
    std::string line;
    // The -1 stands for a count not found: a report without a counting row for section 20 then
    // fails both checks at the end, where a 0 would equal an empty list.
    int counted = -1, listed = 0;
    // Rows starting with "20" and a tab occur in both halves of the report. Before the "stops: "
    // line such a row holds the section's counts; after it, each one is a single stop.
    bool in_stops = false;
    while (std::getline(report, line)) {
        // `rfind` with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        if (line.rfind("stops: ", 0) == 0) {
            in_stops = true;
        } else if (line.rfind("20\t", 0) == 0 && !in_stops) {
            // The number of traps is the last column: from "20", "40" and "7" separated by tabs,
            // the text after the last tab is "7" and `counted` becomes 7.
            counted = std::stoi(line.substr(line.rfind('\t') + 1));
        } else if (line.rfind("20\t", 0) == 0 && line.find("(written up to there)") == std::string::npos) {
            ++listed;
            EXPECT_EQ(line.find("not written yet"), std::string::npos) << line;
        }
    }
    // Without this, a section with a count of 0 and no rows would pass the comparison below with
    // nothing examined.
    EXPECT_GT(counted, 0);
    EXPECT_EQ(listed, counted);
}

// Every stop of the game's tables says why it stops: the report lists no
// trap whose reason is missing. That the report's rows are every place the
// code can stop is the stop check's, read from the sources (stop_check_test.cpp).
TEST(TrapReasons, EveryStopOfTheGameSaysWhy) {
    std::istringstream report(testbench::read_text_file(VQ_TRAP_REPORT));
    std::string line;
    bool in_stops = false;
    int stops = 0;
    while (std::getline(report, line)) {
        // The "stops: " line sets the flag and is then skipped itself by the next test, together
        // with the column header and blank lines, so only rows for actual stops are counted.
        if (line.rfind("stops: ", 0) == 0) in_stops = true;
        if (!in_stops || line.rfind("section\t", 0) == 0 || line.rfind("stops: ", 0) == 0 || line.empty()) continue;
        ++stops;
        EXPECT_EQ(line.find("not written yet"), std::string::npos) << line;
    }
    // Keeps the test from passing on a report whose list is absent or empty, as the loop would
    // then have checked no row.
    EXPECT_GT(stops, 0);
}

TEST(TrapReasons, TheControllerPaksInodeRoutineNamesItsReason) {
    // The expected line is written out in full and not built by `reason_line`, so a mistake shared
    // by that helper and the other expectations would show here.
    expect_trap_line({func_8002A684_02B284, "func_8002A684_02B284 (__osPfsDeclearPage)", 0x8002A684},
                     "Translated function func_8002A684_02B284 (__osPfsDeclearPage) at 0x8002A684 is not translated: "
                     "its arguments and how many pages it reserves are not described; no translated code calls it\n");
}

// The generator on a one-section game: section 6 at its real place, with one
// written function (the scheduler's set-up, defined in this test program),
// two unwritten ones and a native. "Written" is read from this program's own
// symbols, as the build reads it from the compiled objects.
class TrapReasonGenerator : public ::testing::Test {
protected:
    // The three addresses lie 0x10 apart, which leaves `plain` + 4 inside the section but listed
    // nowhere; the test of bad rows relies on that.
    static constexpr uint32_t plain = velquora::section_6::link_address + 0x5D000;
    static constexpr uint32_t named = velquora::section_6::link_address + 0x5D010;
    static constexpr uint32_t native = velquora::section_6::link_address + 0x5D020;

    void SetUp() override {
        std::filesystem::create_directories(folder / "manifests");
        // `snprintf` would cut a longer text without an error. The three lines come to about 110
        // characters, so a further section row still fits, but several would need a larger buffer.
        char sections[200];
        std::snprintf(sections, sizeof sections,
                      "section\trom\tram\tsize\tsize_source\n6\t0x%06X\t0x%08X\t0x%X\tstated\n"
                      "patch2\t0x000970\t0x80801970\t0x1900\tstated\n",
                      velquora::section_6::rom, velquora::section_6::link_address, velquora::section_6::size);
        testbench::write_text_file(folder / "manifests" / "sections.tsv", sections);
        // With no arguments neither function is marked as replaced; a test that wants a
        // replacement calls this again and overwrites the table.
        write_section_6();
        // The port's file loader, written in this program.
        testbench::write_text_file(folder / "manifests" / "patch2.tsv",
                                   "address\tsize\tname\treplaced_by\n0x80803114\t-\tload_file\t\n");
        testbench::write_text_file(folder / "manifests" / "natives.tsv", "address\tname\n");
        testbench::write_text_file(folder / "manifests" / "globals.tsv", "address\tname\tnote\n");
        // The patch image and its layout as the image build leaves them.
        testbench::write_text_file(folder / "patch.bin", std::string(16, '\0'));
        testbench::write_text_file(folder / "layout.tsv",
                                   "kind\tsection\tat\tvalue\ttarget_offset\nfunction\tpatch2\t0x80803114\t0x10\t\n");
        // The link is resolved here because the generator runs as another process: there,
        // /proc/self/exe would name the Python interpreter and not this test program.
        testbench::write_text_file(folder / "objects.txt", std::filesystem::read_symlink("/proc/self/exe").string() + "\n");
    }

    // Section 6's rows; the plain function, or the written one, can be marked
    // as replaced by the patch code at `replaced_by`.
    void write_section_6(const std::string& plain_replaced_by = "", const std::string& written_replaced_by = "") {
        testbench::write_text_file(folder / "manifests" / "section_006.tsv",
                                   "address\tsize\tname\treplaced_by\n" + hex(velquora::section_6::scheduler_init_address) +
                                       "\t-\tscheduler_init\t" + written_replaced_by + "\n" + hex(plain) +
                                       "\t-\tfunc_plain\t" + plain_replaced_by + "\n" + hex(named) +
                                       "\t-\tprobe_named\t\n" + hex(native) + "\t-\tosProbe_zephr\t\n");
    }

    // The symbol the generator is expected to form: the address, then the offset in the game
    // image, found by moving the address from the section's link address to its `rom`. For `plain`
    // the second number is `rom` + 0x5D000. The address must not lie below the link address, or
    // the subtraction wraps.
    static std::string symbol(uint32_t address) {
        char text[32];
        std::snprintf(text, sizeof text, "func_%08X_%06X", address,
                      address - velquora::section_6::link_address + velquora::section_6::rom);
        return text;
    }

    // Replaces the reason table. The header names four columns, but a row may end after the
    // reason; the fourth cell is needed only to mark a function as partly written.
    void write_reasons(const std::string& rows) {
        testbench::write_text_file(folder / "manifests" / "trap_reasons.tsv", "section\taddress\treason\twritten\n" + rows);
    }

    // The generator's exit status (the tables step, or the headers step);
    // its standard error is left in `errors`.
    int generate(bool headers = false) {
        // The text begins with the quote that closes the generator's path in the command below, so
        // the option itself stays outside the quotes.
        const std::string step = headers ? "' --headers" : "' --tables";
        const std::string command = std::string("'") + VQ_PYTHON + "' '" + VQ_SECTION_GENERATOR + step + " --manifests '" +
                                    (folder / "manifests").string() + "' --out '" + (folder / "out").string() +
                                    "' --objects '" + (folder / "objects.txt").string() + "' --patch-data '" +
                                    (folder / "patch.bin").string() + "' --patch-layout '" +
                                    (folder / "layout.tsv").string() + "' > '" + (folder / "stdout.txt").string() +
                                    "' 2> '" + (folder / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        errors = testbench::read_text_file(folder / "stderr.txt");
        // `std::system` returns a wait status, not the exit code. A run that did not exit normally
        // gives -1, which keeps a crash apart from the exit code 1 that the tests expect for a
        // refused table.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Reads the file again at each call, so a test sees the outcome of its latest run.
    std::string table() const { return testbench::read_text_file(folder / "out" / "tables" / "section_006.cpp"); }
    std::string report() const { return testbench::read_text_file(folder / "out" / "trap_report.txt"); }

    testbench::TempFolder folder;
    std::string errors;
};

// Both forms of trap in one table: a reason becomes the last argument, with its quotes escaped for
// C++, and a function without a row gets the same call with that argument left out.
TEST_F(TrapReasonGenerator, ATrapWithAReasonPassesItOnAndOneWithoutStaysAsItWas) {
    write_reasons("6\t" + hex(plain) + "\tthe \"plain\" body is not described\n");
    ASSERT_EQ(generate(), 0) << errors;
    const std::string text = table();
    EXPECT_NE(text.find("ZEPHR_FUNC void " + symbol(plain) + "(uint8_t* rdram, zephr_context* ctx) "
                        "{ zephr::run_stand_in_or_trap(rdram, ctx, " + hex(plain) + ", " + symbol(plain) + ", \"" +
                        symbol(plain) + "\", \"the \\\"plain\\\" body is not described\"); }\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ZEPHR_FUNC void " + symbol(named) + "(uint8_t* rdram, zephr_context* ctx) "
                        "{ zephr::run_stand_in_or_trap(rdram, ctx, " + hex(named) + ", " + symbol(named) + ", \"" +
                        symbol(named) + " (probe_named)\"); }\n"),
              std::string::npos)
        << text;
    // The written function and the native get no trap; the report counts as before.
    EXPECT_EQ(text.find("ZEPHR_FUNC void " + symbol(velquora::section_6::scheduler_init_address)), std::string::npos);
    EXPECT_EQ(text.find("ZEPHR_FUNC void osProbe_zephr"), std::string::npos);
    // The columns are the section, the functions that have a body and the traps. The written
    // function and the native make 2, `plain` and `named` make the other 2.
    EXPECT_NE(testbench::read_text_file(folder / "out" / "trap_report.txt").find("\n6\t2\t2\n"), std::string::npos);
}

TEST_F(TrapReasonGenerator, TheTableIsRewrittenOnlyWhenItsContentChanges) {
    write_reasons("6\t" + hex(plain) + "\tfirst reason\n");
    ASSERT_EQ(generate(), 0) << errors;
    const auto path = folder / "out" / "tables" / "section_006.cpp";
    // A date a full day back makes a rewrite visible even if the runs follow each other faster
    // than the file system's time stamps can tell apart.
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(path, long_ago);
    // The inputs are the same as before, so this run has to succeed and still leave the file
    // untouched; otherwise everything that depends on the table would be rebuilt for nothing.
    ASSERT_EQ(generate(), 0) << errors;
    EXPECT_EQ(std::filesystem::last_write_time(path), long_ago);

    write_reasons("6\t" + hex(plain) + "\tsecond reason\n");
    ASSERT_EQ(generate(), 0) << errors;
    EXPECT_NE(std::filesystem::last_write_time(path), long_ago);
    EXPECT_NE(table().find("\"second reason\""), std::string::npos);
    EXPECT_EQ(table().find("\"first reason\""), std::string::npos);
}

// A game function that the patch code replaces gets a body that runs its
// replacement, so a direct call and the function map run the same code, and
// it is no trap: a reason for it is refused like one for a written function.
TEST_F(TrapReasonGenerator, AReplacedFunctionsBodyRunsItsReplacementAndIsNoTrap) {
    write_section_6("0x80803114");
    write_reasons("");
    ASSERT_EQ(generate(), 0) << errors;
    const std::string text = table();
    // The replacement's symbol follows from the patch2 row in `SetUp`: 0x80803114 - 0x80801970 is
    // 0x17A4, and adding the image offset 0x970 gives 0x2114, hence func_80803114_002114.
    EXPECT_NE(text.find("ZEPHR_FUNC void " + symbol(plain) +
                        "(uint8_t* rdram, zephr_context* ctx) { func_80803114_002114(rdram, ctx); }\n"),
              std::string::npos)
        << text;
    // The entry keeps the game function's place, 0x5D000 from the section's start, but points
    // straight at the replacement.
    EXPECT_NE(text.find("    {func_80803114_002114, 0x5D000, 0x10},\n"), std::string::npos) << "the table's entry";
    EXPECT_EQ(text.find("run_stand_in_or_trap(rdram, ctx, " + hex(plain)), std::string::npos);
    // Compared with the usual 2 and 2, `plain` has moved from the traps to the functions with a
    // body, which leaves `named` as the only trap.
    EXPECT_NE(testbench::read_text_file(folder / "out" / "trap_report.txt").find("\n6\t3\t1\n"), std::string::npos);

    // The section table still marks `plain` as replaced, so the added reason is the one change
    // that turns the successful run into a refused one.
    write_reasons("6\t" + hex(plain) + "\tr\n");
    EXPECT_EQ(generate(), 1);
    EXPECT_NE(errors.find("section 6 address " + hex(plain) + ": the function has no trap"), std::string::npos)
        << errors;
}

TEST_F(TrapReasonGenerator, AReplacedFunctionThatIsWrittenAsWellStopsTheGenerator) {
    // The first argument stays empty so that `plain` remains an ordinary trap and the conflict can
    // come only from the written function.
    write_section_6("", "0x80803114");
    write_reasons("");
    EXPECT_EQ(generate(), 1);
    const std::string written = symbol(velquora::section_6::scheduler_init_address);
    EXPECT_NE(errors.find(written + " is written, but the patch code at 0x80803114 replaces it"), std::string::npos)
        << errors;
    // The folder is new for this test and this was its only run, so a table found here would have
    // been written despite the conflict.
    EXPECT_FALSE(std::filesystem::exists(folder / "out" / "tables" / "section_006.cpp"));
}

// The report lists every stop: each trap of a listed function with its
// reason (or that it is not written yet), then each named stop; the named
// stops are declared by the headers step and given their bodies by the
// tables step.
TEST_F(TrapReasonGenerator, TheReportListsEveryStopAndTheNamedStopsGetTheirBodies) {
    write_reasons("6\t" + hex(plain) + "\tthe plain body is not described\n");
    // Covers a comment line ahead of the header, a symbol inside a namespace and one without, and
    // a reason that contains quotes.
    testbench::write_text_file(folder / "manifests" / "named_stops.tsv",
                               "# two routines without an address\nsymbol\treason\n"
                               "velquora::probe::refresh_values\tits rule is not described\n"
                               "settle_all\tthe \"settle\" rule is not described\n");
    testbench::write_text_file(folder / "manifests" / "globals.tsv", "address\tname\tnote\n");
    ASSERT_EQ(generate(), 0) << errors;
    const std::string report = testbench::read_text_file(folder / "out" / "trap_report.txt");
    EXPECT_NE(report.find("2 traps remain; 2 named stops without a guest address;"), std::string::npos) << report;
    // The total of 4 is the 2 traps plus the 2 named stops. Named stops have "-" for section and
    // address, and the reasons appear here as typed, without the escapes that the C++ output
    // needs.
    EXPECT_NE(report.find("\nstops: 4\nsection\taddress\tfunction\treason\n"
                          "6\t" + hex(plain) + "\t" + symbol(plain) + "\tthe plain body is not described\n"
                          "6\t" + hex(named) + "\t" + symbol(named) + " (probe_named)\tnot written yet\n"
                          "-\t-\tvelquora::probe::refresh_values\tits rule is not described\n"
                          "-\t-\tsettle_all\tthe \"settle\" rule is not described\n"),
              std::string::npos)
        << report;
    const std::string bodies = testbench::read_text_file(folder / "out" / "tables" / "named_stops.cpp");
    // The qualified symbol is split: its front part becomes the enclosing namespace and only
    // "refresh_values" is passed on as the name, while the report keeps the full symbol.
    EXPECT_NE(bodies.find("namespace velquora::probe {\n"
                          "void refresh_values(uint8_t* rdram, zephr_context* ctx) { zephr::run_named_stand_in_or_stop(rdram, ctx, "
                          "\"refresh_values\", \"its rule is not described\"); }\n}  // namespace velquora::probe\n"),
              std::string::npos)
        << bodies;
    // A symbol without a namespace is defined with no namespace block around it.
    EXPECT_NE(bodies.find("void settle_all(uint8_t* rdram, zephr_context* ctx) { zephr::run_named_stand_in_or_stop(rdram, ctx, "
                          "\"settle_all\", \"the \\\"settle\\\" rule is not described\"); }\n"),
              std::string::npos)
        << bodies;
    // Run by hand and not through `generate(true)`, which also passes the objects and the patch
    // files. This shows that the headers step works from the manifests alone, before anything has
    // been compiled.
    const std::string headers_command = std::string("'") + VQ_PYTHON + "' '" + VQ_SECTION_GENERATOR + "' --headers --manifests '" +
                                        (folder / "manifests").string() + "' --out '" + (folder / "out").string() + "'";
    ASSERT_EQ(std::system(headers_command.c_str()), 0);
    const std::string header = testbench::read_text_file(folder / "out" / "include" / "velquora" / "named_stops.h");
    // The declaration has to agree with the body in namespace and parameters, or callers that
    // include the header would not link to it.
    EXPECT_NE(header.find("namespace velquora::probe {\nvoid refresh_values(uint8_t* rdram, zephr_context* ctx);\n}"),
              std::string::npos)
        << header;
    EXPECT_NE(header.find("\nvoid settle_all(uint8_t* rdram, zephr_context* ctx);\n"), std::string::npos) << header;
}

// `error` holds the message after the "trap_reasons.tsv: " prefix, which the test adds itself. The
// texts are strings because they are put together from addresses at run time.
struct BadRow {
    const char* what;
    std::string rows;
    std::string error;
};

TEST_F(TrapReasonGenerator, ARowThatNamesNoTrapStopsTheGeneratorBeforeItWritesATable) {
    const std::string written = hex(velquora::section_6::scheduler_init_address);
    // Each case breaks one rule. A second row for an address is refused even though its reason
    // differs, and a written function with "yes" in the last cell is reported for that cell and
    // not for having no trap, so the cell's value is checked first.
    const std::vector<BadRow> cases = {
        {"unlisted address", "6\t" + hex(plain + 4) + "\tr\n",
         "section 6 address " + hex(plain + 4) + ": not a listed function of that section"},
        {"no such section", "17\t" + hex(plain) + "\tr\n",
         "section 17 address " + hex(plain) + ": not a listed function of that section"},
        {"written function", "6\t" + written + "\tr\n", "section 6 address " + written + ": the function has no trap"},
        {"native", "6\t" + hex(native) + "\tr\n", "section 6 address " + hex(native) + ": the function has no trap"},
        {"given twice", "6\t" + hex(plain) + "\tr\n6\t" + hex(plain) + "\ts\n",
         "section 6 address " + hex(plain) + ": given twice"},
        {"empty reason", "6\t" + hex(plain) + "\t\n", "section 6 address " + hex(plain) + ": the reason is empty"},
        {"not an address", "6\tplain\tr\n", "section 6 address plain: the address is not hexadecimal"},
        {"unwritten function marked written in part", "6\t" + hex(plain) + "\tr\tpartly\n",
         "section 6 address " + hex(plain) + ": the function is marked written in part but is not written"},
        {"unknown written cell", "6\t" + written + "\tr\tyes\n",
         "section 6 address " + written + ": the written cell is neither empty nor \"partly\""},
    };
    for (const BadRow& c : cases) {
        // Clears what the previous case may have left, so the checks for absent files below speak
        // for this case alone.
        std::filesystem::remove_all(folder / "out");
        write_reasons(c.rows);
        EXPECT_EQ(generate(), 1) << c.what;
        EXPECT_NE(errors.find("trap_reasons.tsv: " + c.error), std::string::npos) << c.what << ": " << errors;
        EXPECT_FALSE(std::filesystem::exists(folder / "out" / "tables" / "section_006.cpp")) << c.what;
        // The stamp must be absent too, so that a refused reason table does not look like a
        // finished step.
        EXPECT_FALSE(std::filesystem::exists(folder / "out" / "tables.stamp")) << c.what;
    }
}

TEST_F(TrapReasonGenerator, TheReportListsEveryTrapWithItsReasonAndThePartlyWrittenOnes) {
    const std::string written = hex(velquora::section_6::scheduler_init_address);
    // The same row without "partly" is refused, as a written function has no trap; the mark turns
    // the reason into a note on where the translation stops.
    write_reasons("6\t" + hex(plain) + "\tthe plain body is not described\n6\t" + written +
                  "\tits last step is not described\tpartly\n");
    ASSERT_EQ(generate(), 0) << errors;
    const std::string text = report();
    // Three stops: the two traps first, then the partly written function with the ending that the
    // combat overlay's test above uses to leave such rows out of its count.
    EXPECT_NE(text.find("\nstops: 3\nsection\taddress\tfunction\treason\n"
                        "6\t" + hex(plain) + "\t" + symbol(plain) + "\tthe plain body is not described\n"
                        "6\t" + hex(named) + "\t" + symbol(named) + " (probe_named)\tnot written yet\n"
                        "6\t" + written + "\t" + symbol(velquora::section_6::scheduler_init_address) +
                        " (scheduler_init)\tits last step is not described (written up to there)\n"),
              std::string::npos)
        << text;
    // The written function keeps its own translation: the table holds no trap for it.
    EXPECT_EQ(table().find("ZEPHR_FUNC void " + symbol(velquora::section_6::scheduler_init_address)), std::string::npos);
}

TEST_F(TrapReasonGenerator, APartlyWrittenFunctionGetsItsOwnTrapInTheSectionHeader) {
    const std::string written = hex(velquora::section_6::scheduler_init_address);
    write_reasons("6\t" + written + "\tits \"last\" step is not described\tpartly\n6\t" + hex(plain) + "\tr\n");
    // The headers step is the one that matters here: the written function's own source needs this
    // trap declared before it can be compiled.
    ASSERT_EQ(generate(true), 0) << errors;
    const std::string header = testbench::read_text_file(folder / "out" / "include" / "velquora" / "section_006.h");
    // The generated trap calls `zephr::unimplemented_function`, so the header has to bring in its
    // declaration for every source that includes it.
    EXPECT_NE(header.find("#include \"zephr/traps.h\"\n"), std::string::npos) << header;
    // The trap is named after the function, scheduler_init giving scheduler_init_trap. It takes no
    // arguments, is inline so that several sources can include the header, and is marked as not
    // returning, so no code is needed after a call to it.
    EXPECT_NE(header.find("[[noreturn]] inline void scheduler_init_trap() { zephr::unimplemented_function(\"" +
                          symbol(velquora::section_6::scheduler_init_address) + " (scheduler_init)\", " + written +
                          ", \"its \\\"last\\\" step is not described\"); }\n"),
              std::string::npos)
        << header;
    EXPECT_EQ(header.find("func_plain_trap"), std::string::npos) << "a plain row's trap is the table's";
}

}  // namespace
