// The stop check of the build (translated/tools/check_stops.py), run on small
// trees of its own: the code's stops through a partly written function's trap
// and a named stop pass, and so do the stop entry points in comments, strings
// and longer names; a call of a runtime stop entry point, a trap that no
// partly row gives, a partly row whose trap no code calls and a named stop
// that no code names each fail, naming the file and line or the row. And once
// on the game's own manifests and sources, which pass.
#include <cstdint>
#include <cstdio>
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

    // A source of section 6; PARTLY stands for the symbol of the partly row's function.
    void write_source(const std::string& name, std::string text) {
        for (size_t at = text.find("PARTLY"); at != std::string::npos; at = text.find("PARTLY")) text.replace(at, 6, partly_symbol());
        testbench::write_text_file(folder / "src" / "section_006" / name, text);
    }
    // The ends the tree of EachEndTheCheckReadsPlanted... carries out, each where it stands.
    static std::string listed_ends() {
        return "switch_error\tsection_006/ends.cpp\t" + partly_symbol() + "\tthe game's jump table\n"
               "exit_with_error\tsection_006/ends.cpp\thalt\tthe game's halt\n"
               "exit_with_error\tsection_006/ends.cpp\tframe_full\tthe guard's end\n"
               "frame_full\tsection_006/ends.cpp\tdraw\tthe guard at the frame's end\n"
               "report_hardware_register_access\tsection_006/ends.cpp\traw_dma\tits first read is a hardware register\n"
               "__osSiGetAccess\tsection_006/ends.cpp\tpak_read\tthe game's pak driver\n";
    }
    static std::string partly_symbol() {
        char rom[8];
        std::snprintf(rom, sizeof rom, "%06X", partly - velquora::section_6::link_address + velquora::section_6::rom);
        return "func_" + hex(partly).substr(2) + "_" + rom;
    }

    // The listed ends (game_ends.tsv) of a test's tree.
    void write_game_ends(const std::string& rows) {
        testbench::write_text_file(folder / "game_ends.tsv", "end\tfile\tsites\twhy\n" + rows);
    }

    // The check's exit status; its standard error is left in `errors`.
    int check(const std::string& manifests, const std::string& sources, const std::string& game_ends) {
        std::filesystem::remove(folder / "stops.stamp");
        return registration_test::run_check(std::string("'") + VQ_PYTHON + "' '" + VQ_STOP_CHECK + "' --manifests '" +
                                                manifests + "' --sources '" + sources + "' --game-ends '" + game_ends +
                                                "' --stamp '" + (folder / "stops.stamp").string() + "'",
                                            folder / "stderr.txt", errors);
    }
    int check() {
        if (!std::filesystem::exists(folder / "game_ends.tsv")) write_game_ends("");
        return check((folder / "manifests").string(), (folder / "src").string(), (folder / "game_ends.tsv").string());
    }
    bool stamped() const { return std::filesystem::exists(folder / "stops.stamp"); }

    testbench::TempFolder folder;
    std::string errors;
};

// The counted stops, and the stop entry points where they are no call: in a
// comment, a string, a longer name, and the tools (which are not game code).
constexpr const char* counted_stops = R"src(#include "velquora/named_stops.h"
// a stop in a comment is not read: zephr::unimplemented_function("x", 0x80000000, "r");
/* nor in a block comment: run_named_stand_in_or_stop(rdram, ctx, "x", "r"); other_trap(); */
ZEPHR_FUNC void PARTLY(uint8_t* rdram, zephr_context* ctx) {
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
    // (the names are now faults in any form, so the line is that of the name)
    const Planted cases[] = {
        {"the trap of an unlisted reason",
         "void step(uint8_t*, zephr_context*) {\n    zephr::unimplemented_function(\"step\", 0x80001000, \"why\");\n}\n",
         "stop check: section_006/bad.cpp:2 (step) names unimplemented_function" + uncounted},
        {"a named stop's body written by hand, its name split from its arguments",
         "void settle(uint8_t* rdram, zephr_context* ctx) {\n    zephr::run_named_stand_in_or_stop\n"
         "        (rdram, ctx, \"settle\", \"its rule is not described\");\n}\n",
         "stop check: section_006/bad.cpp:2 (settle) names run_named_stand_in_or_stop" + uncounted},
        {"a trap body in the code",
         "ZEPHR_FUNC void func_BAD(uint8_t* rdram, zephr_context* ctx) { zephr::run_stand_in_or_trap(rdram, ctx, 0x80001000, "
         "func_BAD, \"func_BAD\"); }\n",
         "stop check: section_006/bad.cpp:1 (func_BAD) names run_stand_in_or_trap" + uncounted},
        {"a native's by-name trap",
         "\nvoid probe(uint8_t* rdram, zephr_context* ctx) { zephr::run_named_stand_in_or_trap(rdram, ctx, \"osProbe_zephr\"); }\n",
         "stop check: section_006/bad.cpp:2 (probe) names run_named_stand_in_or_trap" + uncounted},
        {"a trap that no partly row gives",
         "void step(uint8_t*, zephr_context*) {\n\n    other_trap( );\n}\n",
         "stop check: section_006/bad.cpp:3 (step) names other_trap, which no partly row of trap_reasons.tsv gives"},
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
    EXPECT_EQ(check(VQ_GAME_MANIFESTS, VQ_TRANSLATED_SOURCES, VQ_GAME_ENDS), 0) << errors;
    EXPECT_EQ(errors, "");
}

// Each end of the program the check reads, planted into a tree whose stops
// are all counted or listed: each plant (file, old text, new text) fails
// naming the file and line. The listed ends stand in named functions: the
// jump table, the halt, a [[noreturn]] guard of the tree and its one call, a
// library routine's hardware-register report and the pak driver's serial
// access. The tree's own functions and variables named like a library end (a
// raise(), an exit constant), a member named like an end, the guard's own
// declaration and definition, a using-declaration and a function whose
// attribute list has no noreturn are none.
constexpr const char* ends_tree = R"src(#include "velquora/named_stops.h"
namespace own {
constexpr uint32_t exit = 0x80001000;
void raise(uint8_t* rdram, uint32_t v) { store_u32(rdram, exit, v); }
}  // namespace own
ZEPHR_FUNC void PARTLY(uint8_t* rdram, zephr_context* ctx) {
    if (arg_u32(ctx, 0) == 0) velquora::section_6::probe_partly_trap();
    velquora::probe::refresh_values(rdram, ctx);
    own::raise(rdram, own::exit);
    if (arg_u32(ctx, 1) > 3) switch_error(__func__, 0x80001000, 0x80002000);
}
void halt(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mask = 0x8000'0000u;
    store_u32(rdram, 0x80001000, mask);
    zephr::exit_with_error(__FILE__, __LINE__, "halt", 1);
}
void other(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, 0x80001000, 1);
}
// A guard of the tree's own that never returns, and the one place that calls it.
[[noreturn]] void frame_full(uint32_t at);
void frame_full(uint32_t at) { zephr::exit_with_error(__FILE__, __LINE__, "frame_full", static_cast<int>(at)); }
void draw(uint8_t* rdram, uint32_t at) {
    if (at >= 0x80002000) frame_full(at);
    store_u32(rdram, at, 0);
}
// A library routine that would reach a hardware register, and the game's pak driver.
using velquora::game::report_hardware_register_access;
ZEPHR_FUNC void raw_dma(uint8_t*, zephr_context*) { report_hardware_register_access("raw_dma"); }
ZEPHR_FUNC void pak_read(uint8_t* rdram, zephr_context* ctx) { __osSiGetAccess(rdram, ctx); }
// A member of the same name is none of them.
void record(Recorder& recorder) { recorder.report_hardware_register_access("record"); }
// An attribute list without noreturn makes no end.
[[gnu::cold, nodiscard]] int slow_path(uint32_t at);
void slow(uint8_t* rdram) { store_u32(rdram, 0x80001000, static_cast<uint32_t>(slow_path(0x80001000))); }
)src";

TEST_F(StopCheck, EachEndTheCheckReadsPlantedFailsNamingTheFileAndLine) {
    write_game_ends(listed_ends());
    write_source("ends.cpp", ends_tree);
    // A guard declared in another file of the tree, which nothing calls yet.
    write_source("guards.h", "#pragma once\n[[gnu::cold, gnu::noreturn]] void give_up_elsewhere(const char* why);\n");
    ASSERT_EQ(check(), 0) << errors;
    const std::string unlisted = ", which neither the trap report counts nor game_ends.tsv lists";
    const std::string uncounted = ", a stop that no trap_reasons.tsv or named_stops.tsv row counts";
    struct Plant {
        const char* form;
        std::string old_text, new_text;
        std::string fault;
    };
    const std::string other = "    store_u32(rdram, 0x80001000, 1);";
    // A function declared noreturn in an attribute list, on the line before `other`, which calls it.
    const std::string other_function = "void other(uint8_t* rdram, zephr_context* ctx) {\n" + other;
    const auto declared_then_called = [&](const std::string& attributes) {
        return attributes + " void give_up();\nvoid other(uint8_t* rdram, zephr_context* ctx) {\n    give_up();";
    };
    const Plant plants[] = {
        {"a stop entry through a pointer", other, "    auto* stop = &zephr::unimplemented_function;",
         "section_006/ends.cpp:18 (other) names unimplemented_function" + uncounted},
        {"a stop entry through a reference", other, "    auto& stop = zephr::run_stand_in_or_trap;",
         "section_006/ends.cpp:18 (other) names run_stand_in_or_trap" + uncounted},
        {"a stop entry through a macro", "void other(", "#define STOP zephr::run_named_stand_in_or_stop\nvoid other(",
         "section_006/ends.cpp:17 names run_named_stand_in_or_stop" + uncounted},
        {"exit_with_error outside its listed function", other, "    zephr::exit_with_error(__FILE__, __LINE__, \"other\", 1);",
         "section_006/ends.cpp:18 (other) ends the program through exit_with_error" + unlisted},
        {"std::exit", other, "    std::exit(1);", "section_006/ends.cpp:18 (other) ends the program through exit" + unlisted},
        {"exit", other, "    exit(2);", "section_006/ends.cpp:18 (other) ends the program through exit" + unlisted},
        {"abort", other, "    abort();", "section_006/ends.cpp:18 (other) ends the program through abort" + unlisted},
        {"_Exit", other, "    ::_Exit(1);", "section_006/ends.cpp:18 (other) ends the program through _Exit" + unlisted},
        {"quick_exit", other, "    std::quick_exit(0);",
         "section_006/ends.cpp:18 (other) ends the program through quick_exit" + unlisted},
        {"std::terminate", other, "    std::terminate();",
         "section_006/ends.cpp:18 (other) ends the program through terminate" + unlisted},
        {"a throw", other, "    throw 1;", "section_006/ends.cpp:18 (other) ends the program through throw" + unlisted},
        {"a pointer to abort", other, "    void (*end)() = &std::abort;",
         "section_006/ends.cpp:18 (other) ends the program through abort (not called where it stands)" + unlisted},
        {"a MIPS break that the list does not give", other, "    do_break(0x80001000);",
         "section_006/ends.cpp:18 (other) ends the program through do_break" + unlisted},
        {"a jump-table error in a routine the list does not name", other, "    switch_error(__func__, 0x80001000, 0x80002000);",
         "section_006/ends.cpp:18 (other) ends the program through switch_error" + unlisted},
        {"a new call of the hardware-register report", other, "    report_hardware_register_access(\"other\");",
         "section_006/ends.cpp:18 (other) ends the program through report_hardware_register_access" + unlisted},
        {"a new call of the hardware-register report by its namespace", other,
         "    velquora::game::report_hardware_register_access(\"other\");",
         "section_006/ends.cpp:18 (other) ends the program through report_hardware_register_access" + unlisted},
        {"a new call of the serial-access native", other, "    __osSiGetAccess(rdram, ctx);",
         "section_006/ends.cpp:18 (other) ends the program through __osSiGetAccess" + unlisted},
        {"a call of the other serial-access native", other, "    __osSiRelAccess(rdram, ctx);",
         "section_006/ends.cpp:18 (other) ends the program through __osSiRelAccess" + unlisted},
        {"a new call of a function of the tree declared [[noreturn]]", other, "    frame_full(0x80001000);",
         "section_006/ends.cpp:18 (other) ends the program through frame_full" + unlisted},
        {"a pointer to a [[noreturn]] function of the tree", other, "    void (*end)(uint32_t) = &frame_full;",
         "section_006/ends.cpp:18 (other) ends the program through frame_full (not called where it stands)" + unlisted},
        {"a call of a function declared [[noreturn, gnu::cold]]", other_function,
         declared_then_called("[[noreturn, gnu::cold]]"), "section_006/ends.cpp:19 (other) ends the program through give_up" + unlisted},
        {"a call of a function declared [[gnu::noreturn]]", other_function, declared_then_called("[[gnu::noreturn]]"),
         "section_006/ends.cpp:19 (other) ends the program through give_up" + unlisted},
        {"a call of a function declared [[using gnu: cold, noreturn]]", other_function,
         declared_then_called("[[using gnu: cold, noreturn]]"),
         "section_006/ends.cpp:19 (other) ends the program through give_up" + unlisted},
        {"a call of a function declared noreturn in another file of the tree", other, "    give_up_elsewhere(\"other\");",
         "section_006/ends.cpp:18 (other) ends the program through give_up_elsewhere" + unlisted},
        {"a call of a function declared noreturn after another attribute list", other_function,
         declared_then_called("[[gnu::cold]] [[noreturn]]"),
         "section_006/ends.cpp:19 (other) ends the program through give_up" + unlisted},
        {"a partly routine's trap called from another routine", other, "    velquora::section_6::probe_partly_trap();",
         "section_006/ends.cpp:18 (other) names probe_partly_trap, the trap of section 6 address " + hex(partly) +
             ", outside that row's function " + partly_symbol()},
        {"a digit separator before a stop entry", other,
         "    const uint32_t a = 0x8000'0000u; zephr::unimplemented_function(\"o\", a, \"r\"); const uint32_t b = 0x1'0u;",
         "section_006/ends.cpp:18 (other) names unimplemented_function" + uncounted},
        {"a raw string before a stop entry", other,
         "    const char* t = R\"(say \"hi)\"; zephr::unimplemented_function(t, 0, \"r\"); const char* u = \"x\";",
         "section_006/ends.cpp:18 (other) names unimplemented_function" + uncounted},
        {"a named stop named only by an unrelated identifier", "velquora::probe::refresh_values(rdram, ctx);",
         "const uint32_t refresh_values = 0; (void)refresh_values;",
         "named_stops.tsv: no source names velquora::probe::refresh_values"},
    };
    for (const Plant& p : plants) {
        std::string text = ends_tree;
        const size_t at = text.find(p.old_text);
        ASSERT_NE(at, std::string::npos) << p.form;
        text.replace(at, p.old_text.size(), p.new_text);
        write_source("ends.cpp", text);
        EXPECT_EQ(check(), 1) << p.form;
        EXPECT_EQ(errors, "stop check: " + p.fault + "\n") << p.form;
        EXPECT_FALSE(stamped()) << p.form;
    }
    // A listed end that the code no longer has fails naming the entry.
    write_source("ends.cpp", ends_tree);
    write_game_ends(listed_ends() + "do_break\tsection_006/ends.cpp\tother\ta break the code does not have\n");
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(errors, "stop check: game_ends.tsv: the entry do_break section_006/ends.cpp (other) matches no end in the "
                      "code: take it out\n");
}

}  // namespace
