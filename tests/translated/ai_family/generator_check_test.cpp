// The AI family generator: the committed members and their rows are those of
// the row tables, and a row that would define an address zero or two times,
// one that its section does not list, or a module's second row of a table
// stops the generator naming the row.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "testbench/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Returns the generator's own exit code, or -1 when the shell did not end normally, so a killed
// run cannot pass for 0 or 1. The error text goes to /dev/null; tests see the code alone. The
// arguments are pasted in unquoted, so callers quote their paths themselves.
int run_generator(const std::string& arguments) {
    const std::string command = std::string("'") + VQ_PYTHON + "' '" + VQ_AI_FAMILY_GENERATOR + "' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Replaces the whole file. The stream is a temporary, closed at the end of its statement, so the
// text is on disk before a generator run starts.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(AiFamilyGenerator, TheCommittedMembersAreUpToDate) { EXPECT_EQ(run_generator("--check"), 0); }

// A minimal tree with one section, where one entry row and one move kind row generate without
// error. Each stop test then breaks a single input before calling generate().
class SmallTree : public testing::Test {
protected:
    void SetUp() override {
        const fs::path t = root.path();
        write(t / "translated/manifests/sections.tsv",
              "section\trom\tram\tsize\tsize_source\n165\t0x831F10\t0x8038CFC0\t0x900\tstated\n");
        write(t / "translated/manifests/section_165.tsv",
              "address\tsize\tname\treplaced_by\n0x8038CFC0\t-\tai_entry_165\t\n0x8038D7B8\t-\tai_choose_move_kind_165\t\n"
              "0x8038D900\t-\tai_other_165\t\n");
        write(t / "translated/ai_family/rows/entries.tsv", "section\tshape\tmain_handler\tparam\n165\tstandard\t0x8038CFF4\t-\n");
        // Only the header: a table without rows must be accepted.
        write(t / "translated/ai_family/rows/decision_starts.tsv", "section\taddress\tclear\tbefore\tafter\tchooser\tfollow_up\n");
        move_kinds("165\t0x8038D7B8\tgauge\tkind1,default_action\n");
    }
    // Rewrites the table, header included, so the rows given replace those from SetUp instead of
    // adding to them.
    void move_kinds(const std::string& rows) {
        write(root.path() / "translated/ai_family/rows/move_kinds.tsv", "section\taddress\tshape\tparams\n" + rows);
    }
    int generate(const std::string& extra = "") { return run_generator("--root '" + root.path().string() + "' " + extra); }
    fs::path members() const { return root.path() / "translated/section_165/ai_family_members.cpp"; }
    fs::path row_header() const { return root.path() / "translated/include/velquora/ai_family_rows.h"; }
    // A missing file reads as an empty string, so a search in it fails the expectation.
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    testbench::TempFolder root;
};

TEST_F(SmallTree, WritesEachMemberAsItsOwnFunctionAndOnlyWhenItChanges) {
    ASSERT_EQ(generate(), 0);
    const std::string text = read(members());
    EXPECT_NE(text.find("ZEPHR_FUNC void func_8038CFC0_831F10("), std::string::npos);
    // The second number is the ROM address: 0x8038D7B8 lies 0x7F8 past the section's start, and
    // 0x831F10 + 0x7F8 = 0x832708.
    EXPECT_NE(text.find("ZEPHR_FUNC void func_8038D7B8_832708("), std::string::npos);
    EXPECT_NE(text.find("move_kind(rdram, ctx, rows::module165_move_kind)"), std::string::npos);
    const std::string rows = read(row_header());
    EXPECT_NE(rows.find("module165_move_kind = MoveKindRow{.section = 165, .address = 0x8038D7B8u, .shape = MoveShape::gauge, "
                        ".actions = {MoveAction::kind1, MoveAction::default_action}, .action_count = 2u"),
              std::string::npos);
    EXPECT_NE(rows.find("move_kinds[] = {module165_move_kind}"), std::string::npos);
    const auto written = fs::last_write_time(members());
    // Set back an hour so that a rewrite with the same text would still show in the time, however
    // coarse the file clock is.
    fs::last_write_time(members(), written - std::chrono::hours(1));
    EXPECT_EQ(generate("--check"), 0);
    ASSERT_EQ(generate(), 0);
    EXPECT_EQ(fs::last_write_time(members()), written - std::chrono::hours(1));
}

TEST_F(SmallTree, ARowGeneratedTwiceStops) {
    move_kinds("165\t0x8038D7B8\tgauge\tkind1,default_action\n165\t0x8038D7B8\tcall\tdefault_action\n");
    EXPECT_EQ(generate(), 1);
}

TEST_F(SmallTree, AModulesSecondRowOfATableStops) {
    move_kinds("165\t0x8038D7B8\tgauge\tkind1,default_action\n165\t0x8038D900\tcall\tdefault_action\n");
    EXPECT_EQ(generate(), 1);
}

TEST_F(SmallTree, AnAddressTheManifestDoesNotListStops) {
    // Four bytes past the listed 0x8038D7B8: inside the section's range, but in no manifest row.
    move_kinds("165\t0x8038D7BC\tgauge\tkind1,default_action\n");
    EXPECT_EQ(generate(), 1);
}

TEST_F(SmallTree, AnAddressAlsoWrittenByHandStops) {
    // The same function name that the move kind row generates, so the address would be defined
    // twice.
    write(root.path() / "translated/section_165/own.cpp", "ZEPHR_FUNC void func_8038D7B8_832708(uint8_t* rdram, zephr_context* ctx) {}\n");
    EXPECT_EQ(generate(), 1);
}

TEST_F(SmallTree, AStaleGeneratedFileFailsTheCheck) {
    ASSERT_EQ(generate(), 0);
    // Only the table changes; the files of the first run stay behind and no longer match it until
    // generate() runs again.
    move_kinds("165\t0x8038D7B8\tcall\tdefault_action\n");
    EXPECT_EQ(generate("--check"), 1);
    EXPECT_EQ(generate(), 0);
    EXPECT_EQ(generate("--check"), 0);
}

}  // namespace
