// The event actors' generator: the committed members and rows are those of
// the row tables, and a row that would define an address twice, name one the
// manifest lacks, or give a role a word its actor has not, stops it.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "testbench/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the generator through the shell and returns its exit code, or -1 when the shell did not
// exit normally, a value that equals neither the 0 nor the 1 the tests expect. The arguments are
// pasted in unquoted so that they can hold several options, which leaves callers to quote their
// own paths. Error output is discarded, so a test sees only the code.
int run_generator(const std::string& arguments) {
    const std::string command = std::string("'") + VQ_PYTHON + "' '" + VQ_ACTOR_GENERATOR + "' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opening the stream truncates the file, so a second write to a path replaces its text. The
// temporary stream closes at the end of the statement, which puts the text on disk before a
// generator run reads it.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A file that cannot be opened reads as an empty string, so the searches for expected text then
// fail.
std::string read(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Without --root the generator works on its default tree rather than on a temporary one.
TEST(ActorGenerator, TheCommittedMembersAreUpToDate) { EXPECT_EQ(run_generator("--check"), 0); }

class SmallTree : public testing::Test {
protected:
    void SetUp() override {
        const fs::path t = root.path();
        // This pair of bases gives the second number in a function name: 0x801D2C10 - 0x801BF1A0 +
        // 0x6B2710 = 0x6C6180.
        write(t / "translated/manifests/sections.tsv",
              "section\trom\tram\tsize\tsize_source\n60\t0x6B2710\t0x801BF1A0\t0x1E4D0\tstated\n");
        write(t / "translated/manifests/section_060.tsv",
              "address\tsize\tname\treplaced_by\n0x801D2C10\t-\tevent_actor12_is_ready\t\n"
              "0x801D2C5C\t-\tevent_actor12_motion_is\t\n0x801D5E50\t-\tevent_actor19_is_ready\t\n");
        // Actor 12 has a motion address and actor 19 has "-" in that column, the difference the
        // motion_is refusal rests on.
        write(rows() / "actors.tsv",
              "actor\ttask\tobjects\tmailbox\tdone\tposition\tmotion\tfade\tgate\tbank\twait\tafter_wait\tupdate\tentries\t"
              "create_zero\tregistration\tregistry_id\tflicker_reset\tmask\tparts\talt_parts\textras\n"
              "12\t-\t-\t0x801DB314\t0x801DB31C\t0x801E1440\t0x801E1450\t-\t-\t47\t0x801D29C4\t0x801D2A0C\t0x801D2A0C\t-\t-\t-\t-\tno\t-\t-\t-\t-\n"
              "19\t-\t-\t0x801DB7F8\t0x801DB804\t0x801E16D0\t-\t-\t-\t45\t0x801D5BBC\t0x801D5C18\t0x801D5C18\t40:45,0\t0x801DB7E0\t-\t-\tno\t-\t-\t-\t-\n");
        // Only the header is written, so no actor has a cycle and set_target has nothing to refer
        // to.
        write(rows() / "cycles.tsv", "actor\tcycle\ttarget\tmark\tindex\ttable\tunit\tsetter\tbank\tsteps\tmodes\trest\talt\textra\n");
        write(rows() / "props.tsv", "actor\toption1\toption2\tobject\tdescriptor\tpart\tbank\tentry\tscale\n");
        members("12\tis_ready\t0x801D2C10\t-\n12\tmotion_is\t0x801D2C5C\t-\n");
    }
    fs::path rows() const { return root.path() / "translated/section_060/actors/rows"; }
    // Replaces the whole member table, so each call states the full set of members and nothing
    // carries over from the call before.
    void members(const std::string& text) { write(rows() / "members.tsv", "actor\trole\taddress\tparam\n" + text); }
    int generate(const std::string& extra = "") { return run_generator("--root '" + root.path().string() + "' " + extra); }
    fs::path generated() const { return root.path() / "translated/section_060/actors/actor_members.cpp"; }
    testbench::TempFolder root;
};

TEST_F(SmallTree, WritesEachMemberAsItsOwnFunctionAndOnlyWhenItChanges) {
    ASSERT_EQ(generate(), 0);
    const std::string text = read(generated());
    EXPECT_NE(text.find("ZEPHR_FUNC void func_801D2C10_6C6180(uint8_t* rdram, zephr_context* ctx) { "
                        "is_ready(rdram, ctx, actor_12, false); }"),
              std::string::npos);
    EXPECT_NE(text.find("func_801D2C5C_6C61CC"), std::string::npos);
    const std::string rows_header =
        read(root.path() / "translated/include/velquora/section_060/event_actor_rows.h");
    // Actor 19 has no member in the table, yet its row is still written to the header.
    EXPECT_NE(rows_header.find("inline constexpr ActorRow actor_19{"), std::string::npos);
    EXPECT_NE(rows_header.find("{0x801D2C5Cu, Role::motion_is, &actor_12"), std::string::npos);
    const auto written = fs::last_write_time(generated());
    // Moving the time back an hour makes a rewrite visible even where file times are coarse.
    fs::last_write_time(generated(), written - std::chrono::hours(1));
    EXPECT_EQ(generate("--check"), 0);
    ASSERT_EQ(generate(), 0);
    EXPECT_EQ(fs::last_write_time(generated()), written - std::chrono::hours(1));  // unchanged: not rewritten
    members("12\tis_ready\t0x801D2C10\t-\n");
    // The generated files still hold motion_is, which the table has just lost, so the check
    // reports a difference.
    EXPECT_EQ(generate("--check"), 1);
}

TEST_F(SmallTree, RefusesRowsThatWouldDefineAnAddressWronglyOrMissAWord) {
    members("12\tis_ready\t0x801D2C10\t-\n12\tbusy\t0x801D2C10\t-\n");
    EXPECT_EQ(generate(), 1);  // twice
    members("12\tis_ready\t0x801D2C14\t-\n");
    EXPECT_EQ(generate(), 1);  // not in the manifest
    members("19\tmotion_is\t0x801D5E50\t-\n");
    EXPECT_EQ(generate(), 1);  // actor 19 keeps no motion record
    // The address is in the manifest and used once, which leaves the missing cycle as the reason
    // to stop.
    members("19\tset_target\t0x801D5E50\t1\n");
    EXPECT_EQ(generate(), 1);  // no cycle tabled
    // A valid table again, so the definition in hand.cpp is the only conflict.
    members("12\tis_ready\t0x801D2C10\t-\n");
    write(root.path() / "translated/section_060/hand.cpp",
          "ZEPHR_FUNC void func_801D2C10_6C6180(uint8_t* rdram, zephr_context* ctx) {}\n");
    EXPECT_EQ(generate(), 1);  // also written by hand
}

}  // namespace
