// The scene family generator: the committed members and rows are those of
// the row tables, and a row naming a state its manifest lacks, an address
// generated twice or also written by hand, or a datum outside its section's
// image stops the generator.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "testbench/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the generator through the shell and gives its exit code, or -1 when it did not exit
// normally, for example when a signal ended it. The arguments go into the command unquoted, so a
// caller has to quote a path itself.
int run_generator(const std::string& arguments) {
    const std::string command =
        std::string("'") + VQ_PYTHON + "' '" + VQ_SCENE_FAMILY_GENERATOR + "' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Replaces the whole file, making its parent folders first. The stream is a temporary, closed at
// the end of the statement, so the text is on disk before the generator starts.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(SceneFamilyGenerator, TheCommittedMembersAreUpToDate) { EXPECT_EQ(run_generator("--check"), 0); }

// A small source tree of one section, 77, whose image covers 0x802408F0 up to 0x802418F0, with one
// valid typed actor row and the other two row tables holding only their headers.
class SceneFamilyTree : public testing::Test {
protected:
    void SetUp() override {
        const fs::path t = root.path();
        write(t / "translated/manifests/sections.tsv",
              "section\trom\tram\tsize\tsize_source\n77\t0x100000\t0x802408F0\t0x1000\tstated\n");
        write(t / "translated/manifests/section_077.tsv",
              "address\tsize\tname\treplaced_by\n0x80240900\t-\tscene77_actor_load\t\n"
              "0x80240940\t-\tscene77_actor_create\t\n0x80240980\t-\tscene77_actor_idle\t\n");
        write(t / "translated/scene_family/rows/light_column.tsv", std::string(column_header) + "\n");
        write(t / "translated/scene_family/rows/glow_actor.tsv",
              "section\tname\ttype\tdisplay\tcore_depth\tgrowth\tshrink\tend\tcleared_slot\n");
        typed("77\tscene77_actor\t50\tscene77_actor_idle\n");
    }
    // Replaces the typed actor table with its header and these rows. Each row brings its own
    // newline, and an empty string leaves the table without rows.
    void typed(const std::string& rows) {
        write(root.path() / "translated/scene_family/rows/typed_actor.tsv", "section\tname\ttype\tbehaviour\n" + rows);
    }
    int generate(const std::string& extra = "") { return run_generator("--root '" + root.path().string() + "' " + extra); }
    fs::path members() const { return root.path() / "translated/section_077/scene_family_members.cpp"; }
    // The order of these columns is also the order of the cells in the light column rows below, so
    // a change here needs the same change there.
    static constexpr const char* column_header =
        "section\tname\tslot\tx\tz\tcolumn_y\tring_base\tscale_a\tscale_b\tscale_c\tstretch\twidening\tring_top\t"
        "ring_restart\tring_display\tcolumn_display\tflash_display\tend";
    testbench::TempFolder root;
};

TEST_F(SceneFamilyTree, WritesEachStateAsItsOwnFunctionAndOnlyWhenItChanges) {
    ASSERT_EQ(generate(), 0);
    std::ifstream in(members());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second number is the state's ROM address: 0x100000 + (0x80240900 - 0x802408F0) =
    // 0x100010.
    EXPECT_NE(text.find("ZEPHR_FUNC void func_80240900_100010("), std::string::npos);
    EXPECT_NE(text.find("typed_actor_create(rdram, ctx, rows::scene77_actor)"), std::string::npos);
    const auto written = fs::last_write_time(members());
    // Set an hour back, so that a rewrite shows in the file's time however coarse the file
    // system's clock is.
    fs::last_write_time(members(), written - std::chrono::hours(1));
    EXPECT_EQ(generate("--check"), 0);
    ASSERT_EQ(generate(), 0);
    EXPECT_EQ(fs::last_write_time(members()), written - std::chrono::hours(1));
}

TEST_F(SceneFamilyTree, ARowTheGeneratorCannotTakeStops) {
    struct Case {
        const char* name;
        std::string typed_rows;
        std::string hand_written;
        std::string column_rows;
    };
    // The cells from slot to ring_restart; a row adds the section and name before them, and the
    // three display blocks and the end after them.
    const std::string column_values = "\t3\t1.0\t2.0\t3.0\t4.0\t5.0\t6.0\t7.0\t8.0\t9.0\t21.0\t3.0\t";
    for (const Case& c : std::vector<Case>{
             {"state not listed", "77\tscene77_other\t50\tscene77_actor_idle\n", "", ""},
             {"generated twice", "77\tscene77_actor\t50\tscene77_actor_idle\n77\tscene77_actor\t49\tscene77_actor_idle\n",
              "", ""},
             {"also written by hand", "77\tscene77_actor\t50\tscene77_actor_idle\n",
              "ZEPHR_FUNC void func_80240940_100050(uint8_t* rdram, zephr_context* ctx) {}\n", ""},
             {"datum outside the image", "", "",
              "77\tscene77_column" + column_values + "0x80250000\t0x80240A00\t0x80240A10\thold\n"},
             {"bad value", "", "", "77\tscene77_column\t3\tf32@x\t2.0\t3.0\t4.0\t5.0\t6.0\t7.0\t8.0\t9.0\t21.0\t3.0\t"
                                   "0x80240A00\t0x80240A00\t0x80240A10\thold\n"},
         }) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the tree is reset by hand for each; otherwise a light
        // column row would stay for the next case.
        SetUp();
        typed(c.typed_rows);
        if (!c.hand_written.empty()) write(root.path() / "translated/section_077/own.cpp", c.hand_written);
        if (!c.column_rows.empty())
            write(root.path() / "translated/scene_family/rows/light_column.tsv",
                  std::string(column_header) + "\n" + c.column_rows);
        // Exactly 1, since a shell that cannot find the interpreter gives 127 and a run ended by a
        // signal gives -1.
        EXPECT_EQ(generate(), 1);
        // The reset does not touch this file, so it would carry over into the next case. Removing
        // it when it was never written does nothing.
        fs::remove(root.path() / "translated/section_077/own.cpp");
    }
}

}  // namespace
