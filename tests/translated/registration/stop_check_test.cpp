// The stop check of the build (translated/tools/check_stops.py), run on small
// trees of its own: the code's stops through a partly written function's trap
// and a named stop pass, and so do the stop entry points in comments, strings
// and longer names; a call of a runtime stop entry point, a trap that no
// partly row gives, a partly row whose trap no code calls and a named stop
// that no code names each fail, naming the file and line or the row. And once
// on the game's own manifests and sources, which pass.
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "section6_manifests.h"
#include "testbench/temp_folder.h"
#include "velquora/section_006.h"

namespace {

using registration_test::hex;
using registration_test::Planted;

class StopCheck : public ::testing::Test {
protected:
    // Section 6 with a function written up to where its description stops
    // (its partly row) and a plain one; one named stop.
    static constexpr uint32_t partly = velquora::section_6::link_address + 0x5D000;
    static constexpr uint32_t plain = velquora::section_6::link_address + 0x5D010;

    void SetUp() override {
        registration_test::write_section6_manifests(folder / "manifests",
                                                    hex(partly) + "\t-\tprobe_partly\t\n" + hex(plain) + "\t-\tfunc_plain\t\n");
        testbench::write_text_file(folder / "manifests" / "trap_reasons.tsv",
                                   "section\taddress\treason\twritten\n6\t" + hex(partly) + "\tits end is not described\tpartly\n");
        testbench::write_text_file(folder / "manifests" / "named_stops.tsv",
                                   "symbol\treason\nvelquora::probe::refresh_values\tits rule is not described\n");
        std::filesystem::create_directories(folder / "src" / "section_006");
        std::filesystem::create_directories(folder / "src" / "tools");
    }

    void write_source(const std::string& name, const std::string& text) {
        testbench::write_text_file(folder / "src" / "section_006" / name, text);
    }

    // The check's exit status; its standard error is left in `errors`.
    int check(const std::string& manifests, const std::string& sources) {
        std::filesystem::remove(folder / "stops.stamp");
        return registration_test::run_check(std::string("'") + VQ_PYTHON + "' '" + VQ_STOP_CHECK + "' --manifests '" +
                                                manifests + "' --sources '" + sources + "' --stamp '" +
                                                (folder / "stops.stamp").string() + "'",
                                            folder / "stderr.txt", errors);
    }
    int check() { return check((folder / "manifests").string(), (folder / "src").string()); }
    bool stamped() const { return std::filesystem::exists(folder / "stops.stamp"); }

    testbench::TempFolder folder;
    std::string errors;
};

// The counted stops, and the stop entry points where they are no call: in a
// comment, a string, a longer name, and the tools (which are not game code).
constexpr const char* counted_stops = R"src(#include "velquora/named_stops.h"
// a stop in a comment is not read: zephr::unimplemented_function("x", 0x80000000, "r");
/* nor in a block comment: run_named_stand_in_or_stop(rdram, ctx, "x", "r"); other_trap(); */
ZEPHR_FUNC void func_GOOD(uint8_t* rdram, zephr_context* ctx) {
    if (arg_u32(ctx, 0) == 0) velquora::section_6::probe_partly_trap();
    velquora::probe::refresh_values(rdram, ctx);
    const char* text = "run_stand_in_or_trap(rdram, ctx, 0, nullptr, \"x\")";
    count_unimplemented_function_calls(text);
    my_run_named_stand_in_or_trap(rdram, ctx, text);
}
)src";

TEST_F(StopCheck, TheCountedStopsPassAndTheEntryPointsOutsideTheCodeAreNotCalls) {
    write_source("good.cpp", counted_stops);
    testbench::write_text_file(folder / "src" / "tools" / "gen.py.h", "zephr::unimplemented_function(\"t\", 0, \"r\");\n");
    EXPECT_EQ(check(), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(stamped());
}

TEST_F(StopCheck, APlantedStopOutsideTheRowsFailsNamingTheFileAndLine) {
    write_source("good.cpp", counted_stops);
    const std::string uncounted = ", a stop that no trap_reasons.tsv or named_stops.tsv row counts";
    const Planted cases[] = {
        {"the trap of an unlisted reason",
         "void step(uint8_t*, zephr_context*) {\n    zephr::unimplemented_function(\"step\", 0x80001000, \"why\");\n}\n",
         "stop check: section_006/bad.cpp:2 calls unimplemented_function" + uncounted},
        {"a named stop's body written by hand, its name split from its arguments",
         "void settle(uint8_t* rdram, zephr_context* ctx) {\n    zephr::run_named_stand_in_or_stop\n"
         "        (rdram, ctx, \"settle\", \"its rule is not described\");\n}\n",
         "stop check: section_006/bad.cpp:2 calls run_named_stand_in_or_stop" + uncounted},
        {"a trap body in the code",
         "ZEPHR_FUNC void func_BAD(uint8_t* rdram, zephr_context* ctx) { zephr::run_stand_in_or_trap(rdram, ctx, 0x80001000, "
         "func_BAD, \"func_BAD\"); }\n",
         "stop check: section_006/bad.cpp:1 calls run_stand_in_or_trap" + uncounted},
        {"a native's by-name trap",
         "\nvoid probe(uint8_t* rdram, zephr_context* ctx) { zephr::run_named_stand_in_or_trap(rdram, ctx, \"osProbe_zephr\"); }\n",
         "stop check: section_006/bad.cpp:2 calls run_named_stand_in_or_trap" + uncounted},
        {"a trap that no partly row gives",
         "void step(uint8_t*, zephr_context*) {\n\n    other_trap( );\n}\n",
         "stop check: section_006/bad.cpp:3 calls other_trap(), which no partly row of trap_reasons.tsv gives"},
    };
    for (const Planted& c : cases) {
        write_source("bad.cpp", c.source);
        EXPECT_EQ(check(), 1) << c.what;
        EXPECT_EQ(errors, c.fault + "\n") << c.what;
        EXPECT_FALSE(stamped()) << c.what;
    }
}

// A row that no code reaches would count a stop that cannot happen; a name in
// a comment does not reach it.
TEST_F(StopCheck, ARowThatNoCodeReachesFailsNamingTheRow) {
    write_source("good.cpp",
                 "// velquora::section_6::probe_partly_trap(); velquora::probe::refresh_values(rdram, ctx);\n"
                 "void step(uint8_t*, zephr_context*) {}\n");
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(errors, "stop check: trap_reasons.tsv: section 6 address " + hex(partly) +
                          " is written in part, but no source calls probe_partly_trap()\n"
                          "stop check: named_stops.tsv: no source names velquora::probe::refresh_values\n");
    EXPECT_FALSE(stamped());
}

TEST_F(StopCheck, TheGamesOwnSourcesPass) {
    EXPECT_EQ(check(VQ_GAME_MANIFESTS, VQ_TRANSLATED_SOURCES), 0) << errors;
    EXPECT_EQ(errors, "");
}

}  // namespace
