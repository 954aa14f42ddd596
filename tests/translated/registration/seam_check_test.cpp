// The seam check of the build (translated/tools/check_seams.py), run on small
// trees of its own: a literal call to a listed function's start, to a native
// or through a forwarding helper passes; one into the middle of a function, to
// an address no manifest lists, a task handler handed on past a start and a
// family row's call target each fail naming the caller and the address. And
// once on the game's own manifests and family rows with one planted wrong
// address.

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

class SeamCheck : public ::testing::Test {
protected:
    // Section 6 at its real place with two functions (the first 0x10 bytes
    // long) and a native; the natives table lists one patch symbol address.
    static constexpr uint32_t first = velquora::section_6::link_address + 0x5D000;
    static constexpr uint32_t second = velquora::section_6::link_address + 0x5D010;
    static constexpr uint32_t native = velquora::section_6::link_address + 0x5D020;
    static constexpr uint32_t patch_symbol = 0x80002000;

    void SetUp() override {
        registration_test::write_section6_manifests(folder / "manifests", hex(first) + "\t0x10\tfirst_routine\t\n" + hex(second) +
                                                                              "\t-\tfunc_second\t\n" + hex(native) +
                                                                              "\t-\tosProbe_zephr\t\n");
        testbench::write_text_file(folder / "manifests" / "natives.tsv", "address\tname\n" + hex(patch_symbol) + "\tprobe\n");
        std::filesystem::create_directories(folder / "src" / "section_006");
    }

    // A source file of the tree, at src/section_006/<name>.
    void write_source(const std::string& name, const std::string& text) {
        testbench::write_text_file(folder / "src" / "section_006" / name, text);
    }

    // A header of the tree, at src/include/<name>.
    void write_header(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(folder / "src" / "include");
        testbench::write_text_file(folder / "src" / "include" / name, text);
    }

    // The reviewed arguments that may stay unread: none unless a test writes some.
    void write_unread(const std::string& rows) {
        testbench::write_text_file(folder / "unread.tsv", "file\targument\twhy\n" + rows);
    }

    // The check's exit status; its standard error is left in `errors`.
    int check(const std::string& manifests, const std::string& extra = "") {
        std::filesystem::remove(folder / "seams.stamp");
        if (!std::filesystem::exists(folder / "unread.tsv")) write_unread("");
        return registration_test::run_check(std::string("'") + VQ_PYTHON + "' '" + VQ_SEAM_CHECK + "' --manifests '" +
                                                manifests + "' --unread '" + (folder / "unread.tsv").string() +
                                                "' --sources '" + (folder / "src").string() + "' --stamp '" +
                                                (folder / "seams.stamp").string() + "' " + extra,
                                            folder / "stderr.txt", errors);
    }
    int check() { return check((folder / "manifests").string()); }
    bool stamped() const { return std::filesystem::exists(folder / "seams.stamp"); }

    testbench::TempFolder folder;
    std::string errors;
};

// A caller that reaches every kind of good address: a literal start, a named
// constant, the native of the section's table, a patch symbol, and a start
// handed through a helper's parameter and as a task handler.
constexpr const char* good_calls = R"src(#include "velquora/guest.h"
namespace {
constexpr uint32_t second_start = SECOND;
void call_at(uint8_t* rdram, zephr_context* ctx, uint32_t routine) { call_guest(rdram, ctx, LOOKUP_FUNC(routine)); }
}  // namespace
// a call in a comment is not read: LOOKUP_FUNC(0x80000004)
ZEPHR_FUNC void func_GOOD(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, LOOKUP_FUNC(FIRSTu));
    call_guest(rdram, ctx, LOOKUP_FUNC(static_cast<int32_t>(second_start)));
    call_guest(rdram, ctx, LOOKUP_FUNC(NATIVE));
    zephr::get_function(PATCH);
    call_at(rdram, ctx, FIRST);
    call_guest(rdram, ctx, s6::set_task_handler, 0x80400000u, second_start);
    const char* text = "LOOKUP_FUNC(0x80000004)";
    (void)text;
}
)src";

std::string with_addresses(std::string text, uint32_t first, uint32_t second, uint32_t native, uint32_t patch) {
    const std::pair<std::string, uint32_t> marks[] = {{"FIRST", first}, {"SECOND", second}, {"NATIVE", native}, {"PATCH", patch}};
    for (const auto& [mark, value] : marks)
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.replace(at, mark.size(), hex(value));
    return text;
}

TEST_F(SeamCheck, CallsToStartsNativesAndThroughHelpersPass) {
    write_source("good.cpp", with_addresses(good_calls, first, second, native, patch_symbol));
    EXPECT_EQ(check(), 0) << errors;
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(stamped());
}

TEST_F(SeamCheck, APlantedWrongAddressFailsNamingTheCallerAndTheAddress) {
    write_source("good.cpp", with_addresses(good_calls, first, second, native, patch_symbol));
    const std::string inside_first = "inside func_" + hex(first).substr(2) + "_" + [] {
        char rom[8];
        std::snprintf(rom, sizeof rom, "%06X", first - velquora::section_6::link_address + velquora::section_6::rom);
        return std::string(rom);
    }() + " (first_routine) of section 6, 0x8 past its start";
    const Planted cases[] = {
        {"a literal into the middle of a function",
         "ZEPHR_FUNC void func_BAD(uint8_t* rdram, zephr_context* ctx) {\n    call_guest(rdram, ctx, LOOKUP_FUNC(" +
             hex(first + 8) + "));\n}\n",
         "seam check: section_006/bad.cpp:2 (func_BAD) calls " + hex(first + 8) + ": " + inside_first},
        {"a named constant into the middle",
         "constexpr uint32_t wrong = " + hex(first + 8) + ";\nvoid step(uint8_t* rdram, zephr_context* ctx) {\n"
         "    call_guest(rdram, ctx, LOOKUP_FUNC(wrong));\n}\n",
         "seam check: section_006/bad.cpp:3 (step) calls " + hex(first + 8) + ": " + inside_first},
        {"an unlisted address through a helper",
         "void go(uint8_t* r, zephr_context* c, uint32_t at) { call_guest(r, c, LOOKUP_FUNC(at)); }\n"
         "ZEPHR_FUNC void func_BAD(uint8_t* rdram, zephr_context* ctx) {\n    go(rdram, ctx, 0x80700000u);\n}\n",
         "seam check: section_006/bad.cpp:3 (func_BAD) calls 0x80700000: no manifest lists a function there"},
        {"a task handler past a start",
         "ZEPHR_FUNC void func_BAD(uint8_t* rdram, zephr_context* ctx) {\n"
         "    call_guest(rdram, ctx, s6::set_task_handler, 0x80400000u, " +
             hex(first + 8) + "u);\n}\n",
         "seam check: section_006/bad.cpp:2 (func_BAD) calls " + hex(first + 8) + ": " + inside_first},
    };
    for (const Planted& c : cases) {
        write_source("bad.cpp", c.source);
        EXPECT_EQ(check(), 1) << c.what;
        EXPECT_EQ(errors, c.fault + "\n") << c.what;
        EXPECT_FALSE(stamped()) << c.what;
    }
}

// The helpers and forms the game code hands handlers through: a helper two
// includes away (scene_slot.h -> scene_support.h -> sceneNN_access.h), a row
// whose handler cell a family routine installs, and section 20's call(...)
// wrapper around set_task_handler. Each good form passes; each one planted
// with an address four bytes into a function fails naming the caller.
constexpr const char* slot_header = R"src(#pragma once
#include "velquora/guest.h"
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}
)src";
constexpr const char* support_header = R"src(#pragma once
#include "slot.h"
inline void entry(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t state) { set_handler(rdram, ctx, task, state); }
)src";
constexpr const char* access_header = R"src(#pragma once
#include "support.h"
struct ActorRow {
    uint32_t actor;
    uint32_t wait, after_wait;
};
inline void wait_model(uint8_t* rdram, zephr_context* ctx, const ActorRow& row) { entry(rdram, ctx, 0x80400000u, row.after_wait); }
template <typename... Args>
int32_t call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, Args... args) {
    return call_guest(rdram, ctx, function, args...);
}
)src";

TEST_F(SeamCheck, HandlersThroughDeepHelpersRowCellsAndTheCallWrapperAreJudged) {
    write_header("slot.h", slot_header);
    write_header("support.h", support_header);
    write_header("access.h", access_header);
    const auto source = [](uint32_t helped, uint32_t row, uint32_t called) {
        std::string text = "#include \"access.h\"\n"
                           "inline constexpr ActorRow actor_01{.actor = 1, .wait = 0x80400000, .after_wait = ROW};\n"
                           "ZEPHR_FUNC void func_A(uint8_t* rdram, zephr_context* ctx) {\n"
                           "    entry(rdram, ctx, 0x80400000u, HELPED);\n"
                           "}\n"
                           "ZEPHR_FUNC void func_B(uint8_t* rdram, zephr_context* ctx) { wait_model(rdram, ctx, actor_01); }\n"
                           "ZEPHR_FUNC void func_C(uint8_t* rdram, zephr_context* ctx) {\n"
                           "    call(rdram, ctx, s6::set_task_handler, 0x80400000u, CALLED);\n"
                           "}\n";
        const std::pair<std::string, uint32_t> marks[] = {{"HELPED", helped}, {"ROW", row}, {"CALLED", called}};
        for (const auto& [mark, value] : marks) text.replace(text.find(mark), mark.size(), hex(value));
        return text;
    };
    write_source("forms.cpp", source(first, second, first));
    EXPECT_EQ(check(), 0) << errors;
    EXPECT_EQ(errors, "");

    const std::string inside = ": inside func_" + hex(first).substr(2) + "_" + [] {
        char rom[8];
        std::snprintf(rom, sizeof rom, "%06X", first - velquora::section_6::link_address + velquora::section_6::rom);
        return std::string(rom);
    }() + " (first_routine) of section 6, 0x4 past its start\n";
    struct Case {
        const char* what;
        std::string source;
        std::string fault;
    };
    const Case cases[] = {
        {"behind a helper two includes away", source(first + 4, second, first),
         "seam check: section_006/forms.cpp:4 (func_A) calls " + hex(first + 4) + inside},
        {"in a row's handler cell", source(first, first + 4, first),
         "seam check: section_006/forms.cpp:6 (func_B) calls " + hex(first + 4) + inside},
        {"in a call(...) form", source(first, second, first + 4),
         "seam check: section_006/forms.cpp:8 (func_C) calls " + hex(first + 4) + inside},
    };
    for (const Case& c : cases) {
        write_source("forms.cpp", c.source);
        EXPECT_EQ(check(), 1) << c.what;
        EXPECT_EQ(errors, c.fault) << c.what;
        EXPECT_FALSE(stamped()) << c.what;
    }
}

// An argument the check cannot read fails unless the reviewed list names it;
// an entry of the list that matches nothing fails too.
TEST_F(SeamCheck, AnArgumentItCannotReadFailsUnlessListedWithWhy) {
    write_source("read.cpp",
                 "ZEPHR_FUNC void func_R(uint8_t* rdram, zephr_context* ctx) {\n"
                 "    const uint32_t handler = load_u32(rdram, arg_u32(ctx, 0) + 0x1C);\n"
                 "    call_guest(rdram, ctx, LOOKUP_FUNC(handler));\n"
                 "}\n");
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(errors, "seam check: section_006/read.cpp:3 (func_R) hands on handler (load_u32(rdram, arg_u32(ctx, 0) + 0x1C)), "
                      "which the check cannot read as an address (read it as one, or list it with why it is safe in "
                      "unread.tsv)\n");
    write_unread("section_006/*\t*load_u32(*\ta word read at run time\n");
    EXPECT_EQ(check(), 0) << errors;
    write_unread("section_006/*\t*load_u32(*\ta word read at run time\nsection_006/*\trow.next\tnothing hands it on\n");
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(errors, "seam check: unread.tsv: the entry section_006/* row.next matches no argument: take it out\n");
}

TEST_F(SeamCheck, AFamilyRowsCallTargetIsCheckedAsItsRowsCall) {
    const auto calls = folder / "call_targets.tsv";
    testbench::write_text_file(calls, "section\trow\tcell\ttarget\n6\t" + hex(second) + "\tgated_actions\t" + hex(first) + "\n");
    EXPECT_EQ(check((folder / "manifests").string(), "--family-calls '" + calls.string() + "'"), 0) << errors;
    testbench::write_text_file(calls, "section\trow\tcell\ttarget\n6\t" + hex(second) + "\tgated_actions\t" + hex(second + 4) + "\n");
    EXPECT_EQ(check((folder / "manifests").string(), "--family-calls '" + calls.string() + "'"), 1);
    EXPECT_NE(errors.find("seam check: section 6 row " + hex(second) + " (gated_actions) calls " + hex(second + 4) + ": inside func_"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(stamped());
}

// The game's own manifests and family rows pass; one row of section 84 made
// to call 0x801D58C8, four bytes into actor 18's option setter of the event
// runtime, fails naming that row and the address.
TEST_F(SeamCheck, TheGamesOwnRowsPassAndAPlantedAddressAmongThemFails) {
    const std::string rows = testbench::read_text_file(VQ_FAMILY_CALLS);
    ASSERT_NE(rows.find("84\t0x801E507C\tgated_actions\t0x801D58C4\n"), std::string::npos) << "the set-up's call of the setter";
    const auto calls = folder / "call_targets.tsv";
    testbench::write_text_file(calls, rows);
    EXPECT_EQ(check(VQ_GAME_MANIFESTS, "--family-calls '" + calls.string() + "'"), 0) << errors;
    testbench::write_text_file(calls, rows + "84\t0x801E507C\tgated_actions\t0x801D58C8\n");
    EXPECT_EQ(check(VQ_GAME_MANIFESTS, "--family-calls '" + calls.string() + "'"), 1);
    EXPECT_NE(errors.find("seam check: section 84 row 0x801E507C (gated_actions) calls 0x801D58C8: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("inside func_801D58C4_6C8E34 (event_actor18_set_option2) of section 60, 0x4 past its start"),
              std::string::npos)
        << errors;
}

}  // namespace
