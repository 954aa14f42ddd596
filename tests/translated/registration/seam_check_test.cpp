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
        testbench::write_text_file(folder / "unread.tsv", "file\targument\tsites\twhy\n" + rows);
    }
    // The game's own targets that are no function start: none unless a test writes some.
    void write_game_targets(const std::string& rows) {
        testbench::write_text_file(folder / "game_targets.tsv", "file\tsites\taddress\twhy\n" + rows);
    }

    // The check's exit status; its standard error is left in `errors`.
    int check(const std::string& manifests, const std::string& extra = "") {
        std::filesystem::remove(folder / "seams.stamp");
        if (!std::filesystem::exists(folder / "unread.tsv")) write_unread("");
        if (!std::filesystem::exists(folder / "game_targets.tsv")) write_game_targets("");
        return registration_test::run_check(std::string("'") + VQ_PYTHON + "' '" + VQ_SEAM_CHECK + "' --manifests '" +
                                                manifests + "' --unread '" + (folder / "unread.tsv").string() +
                                                "' --game-targets '" + (folder / "game_targets.tsv").string() +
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
    write_unread("section_006/*\tload_u32(*)\t*\ta word read at run time\n");
    EXPECT_EQ(check(), 0) << errors;
    write_unread("section_006/*\tload_u32(*)\t*\ta word read at run time\nsection_006/*\trow.next\t*\tnothing hands it on\n");
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(errors, "seam check: unread.tsv: the entry section_006/* row.next (*) matches no argument: take it out\n");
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

// The game's own sources, with the family rows, the excuse list and the list
// of the game's own targets of the tree, pass.
TEST_F(SeamCheck, TheGamesOwnSourcesPass) {
    EXPECT_EQ(registration_test::run_check(std::string("'") + VQ_PYTHON + "' '" + VQ_SEAM_CHECK + "' --manifests '" +
                                               VQ_GAME_MANIFESTS + "' --sources '" + VQ_TRANSLATED_SOURCES +
                                               "' --family-calls '" + VQ_FAMILY_CALLS + "' --unread '" + VQ_SEAM_UNREAD +
                                               "' --game-targets '" + VQ_SEAM_GAME_TARGETS + "'",
                                           folder / "stderr.txt", errors),
              0)
        << errors;
    EXPECT_EQ(errors, "");
}

// The forms the game code hands call targets through, on a small game of
// four sections: section 6, sections 14 and 57 sharing a link address (57's
// first function starts 0x20 into 14's) and section 63 beside them. The good
// tree passes; each plant (file, old text, new text) puts a wrong target into
// one form and fails naming the caller and the address.
class SeamCheckForms : public ::testing::Test {
protected:
    void SetUp() override {
        const auto manifests = folder / "manifests";
        std::filesystem::create_directories(manifests);
        testbench::write_text_file(manifests / "sections.tsv",
                                   "section\trom\tram\tsize\tsize_source\n"
                                   "6\t0x001060\t0x80000460\t0x5D770\tstated\n"
                                   "14\t0x570C30\t0x801BF1A0\t0x24E70\tstated\n"
                                   "57\t0x6A1BC0\t0x801BF1A0\t0x10B50\tstated\n"
                                   "63\t0x6D0BE0\t0x801E1BE0\t0x1B840\tstated\n");
        const std::string header = "address\tsize\tname\treplaced_by\n";
        testbench::write_text_file(manifests / "section_006.tsv", header + "0x80000460\t0x20\tfunc_80000460_001060\t\n");
        testbench::write_text_file(manifests / "section_014.tsv", header + "0x801BF1A0\t0x40\tfunc_801BF1A0_570C30\t\n");
        testbench::write_text_file(manifests / "section_057.tsv", header + "0x801BF1C0\t0x40\tfunc_801BF1C0_6A1BE0\t\n");
        testbench::write_text_file(manifests / "section_063.tsv", header +
                                                                      "0x801E1BE0\t0x40\tfunc_801E1BE0_6D0BE0\t\n"
                                                                      "0x801E1C20\t0x40\tfunc_801E1C20_6D0C20\t\n");
        testbench::write_text_file(manifests / "natives.tsv", "address\tname\n");
        testbench::write_text_file(folder / "unread.tsv", "file\targument\tsites\twhy\n"
                                                          "*\tload_u32(*)\t*\ta word read at run time\n");
        testbench::write_text_file(folder / "game_targets.tsv", "file\tsites\taddress\twhy\n");
        for (const auto& [name, text] : good_tree) write(name, text);
    }

    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((folder / "src" / name).parent_path());
        testbench::write_text_file(folder / "src" / name, text);
    }

    int check() {
        std::filesystem::remove(folder / "seams.stamp");
        return registration_test::run_check(std::string("'") + VQ_PYTHON + "' '" + VQ_SEAM_CHECK + "' --manifests '" +
                                                (folder / "manifests").string() + "' --unread '" +
                                                (folder / "unread.tsv").string() + "' --game-targets '" +
                                                (folder / "game_targets.tsv").string() + "' --sources '" +
                                                (folder / "src").string() + "' --stamp '" +
                                                (folder / "seams.stamp").string() + "'",
                                            folder / "stderr.txt", errors);
    }

    // The good tree: every form with a function start of the section it names.
    static inline const std::pair<std::string, std::string> good_tree[] = {
        {"include/velquora/section_014/field_calls.h",
         "#pragma once\ninline constexpr uint32_t field_entry = 0x801BF1A0;  // section 14's\n"},
        {"section_063/calls63.h", R"src(#pragma once
template <typename... Args>
int32_t call63(uint8_t* rdram, zephr_context* ctx, uint32_t address, Args... args) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(address), args...);
}
inline bool bank_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t end_handler) {
    return call_guest(rdram, ctx, s11::load_task_bank, task, end_handler) == 1;
}
inline void set_word(uint8_t* rdram, uint32_t address, uint32_t value) { store_u32(rdram, address, value); }
)src"},
        {"section_063/forms.cpp", R"src(#include "velquora/section_014/field_calls.h"
#include "calls63.h"
namespace {
constexpr uint32_t setups[] = {0x801E1BE0, 0x801E1C20};
struct Row {
    uint32_t wait, next;
};
constexpr Row row_a{0x801E1BE0, 0x801E1C20};
template <const Row& row>
void row_step(uint8_t* rdram, zephr_context* ctx) { call_guest(rdram, ctx, s6::set_task_handler, 0x80400000u, row.next); }
uint32_t pick(bool b) {
    if (b) return 0x801E1BE0;
    return 0x801E1C20;
}
class Chooser {
public:
    Chooser(uint8_t* rdram, zephr_context* ctx, uint32_t chooser);
    void choose();
private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t chooser_;
};
Chooser::Chooser(uint8_t* rdram, zephr_context* ctx, uint32_t chooser) : rdram_(rdram), ctx_(ctx), chooser_(chooser) {}
void Chooser::choose() { call_guest(rdram_, ctx_, LOOKUP_FUNC(chooser_)); }
}  // namespace
void forms_a(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    call63(rdram, ctx, 0x801E1BE0);
    call63(rdram, ctx, 0x801E1C20, 1u, 2u);
    call_guest(rdram, ctx, s11::create_actor_task, task, 1u, 0u, 0u, 0x801E1BE0u, 0u);
    call_guest(rdram, ctx, s11::load_task_bank, task, 0x801E1C20u);
    call_guest(rdram, ctx, s11::set_task_type_and_load_bank, task, 0x801E1BE0u, 0u, 3u);
    bank_ready(rdram, ctx, task, 0x801E1C20u);
    store_u32(rdram, task + 0x1C, 0x801E1BE0u);
    store_u32(rdram, task + task_field::next_handler, 0x801E1C20u);
    set_word(rdram, task + 0x8C, 0x801E1BE0u);
    call_guest(rdram, ctx, s6::set_task_handler, task, field_entry);
}
void forms_b(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x10, 0x801E1C20u);
    call_guest(rdram, ctx, s11::create_actor_task, task, 1u, 0u, 0u);
    const uint32_t saved = load_u32(rdram, task + 0x1C);
    call_guest(rdram, ctx, LOOKUP_FUNC(task != 0 ? saved : 0x801E1BE0u));
    for (uint32_t setup : setups) call_guest(rdram, ctx, LOOKUP_FUNC(setup));
    row_step<row_a>(rdram, ctx);
    const auto go = [&](uint32_t routine) { call_guest(rdram, ctx, LOOKUP_FUNC(routine)); };
    go(0x801E1C20u);
    call_guest(rdram, ctx, LOOKUP_FUNC(pick(task != 0)));
    Chooser c(rdram, ctx, 0x801E1BE0u);
    c.choose();
}
)src"},
        {"include/velquora/kernel/task_fields.h",
         "#pragma once\nnamespace task_field {\ninline constexpr uint32_t next_handler = 0x64;\n}\n"},
        // A family whose update steps are rows of an array member: the fade and cycle steps
        // call their routine cell, a bank step's words are data (a bank and a part word).
        {"include/velquora/section_063/steps.h", R"src(#pragma once
#include <array>
enum class Step : uint8_t { none, fade, bank_prop, cycle };
struct Extra {
    Step step;
    uint32_t word;
    uint32_t routine;
    uint32_t a, b;
};
struct StepRow {
    uint32_t mailbox;
    std::array<Extra, 3> extras;
};
void update(uint8_t* rdram, zephr_context* ctx, const StepRow& row);
)src"},
        {"include/velquora/section_063/step_rows.h", R"src(#pragma once
#include "velquora/section_063/steps.h"
inline constexpr StepRow actor_01{
    .mailbox = 0x801F0000u,
    .extras = {{{Step::fade, 0x801F0004u, 0x801E1BE0u, 0u, 0u}, {Step::bank_prop, 0x801F0008u, 0x00000000u, 55u, 0x801E1BE4u},
                {Step::cycle, 0x801F000Cu, 0x801E1C20u, 0u, 0u}}},
};
)src"},
        {"section_063/step_family.cpp", R"src(#include "velquora/section_063/steps.h"
namespace {
void run_extra(uint8_t* rdram, zephr_context* ctx, const Extra& x, uint32_t task) {
    if (x.step == Step::fade || x.step == Step::cycle) call_guest(rdram, ctx, LOOKUP_FUNC(x.routine), task);
}
}  // namespace
void update(uint8_t* rdram, zephr_context* ctx, const StepRow& row) {
    const uint32_t task = arg_u32(ctx, 0);
    for (const Extra& x : row.extras) run_extra(rdram, ctx, x, task);
}
)src"},
        {"section_063/step_members.cpp", R"src(#include "velquora/section_063/step_rows.h"
void func_801E1C20_6D0C20(uint8_t* rdram, zephr_context* ctx) { update(rdram, ctx, actor_01); }
)src"},
    };

    testbench::TempFolder folder;
    std::string errors;
};

TEST_F(SeamCheckForms, EveryFormWithAStartOfTheNamedSectionPasses) {
    EXPECT_EQ(check(), 0) << errors;
    EXPECT_EQ(errors, "");
}

TEST_F(SeamCheckForms, AWrongTargetPlantedInAnyFormFailsNamingTheCallerAndTheAddress) {
    const std::string in63 = ": inside func_801E1BE0_6D0BE0 of section 63, 0x8 past its start";
    const std::string in63b = ": inside func_801E1C20_6D0C20 of section 63, 0x8 past its start";
    struct Plant {
        const char* form;
        std::string file, old_text, new_text;
        std::string fault;  // the fault line the check prints
    };
    const Plant plants[] = {
        {"a parameter pack wrapper called with no extra arguments", "section_063/forms.cpp",
         "call63(rdram, ctx, 0x801E1BE0);", "call63(rdram, ctx, 0x801E1BE8);",
         "section_063/forms.cpp:29 (forms_a) calls 0x801E1BE8" + in63},
        {"a parameter pack wrapper called with two extra arguments", "section_063/forms.cpp",
         "call63(rdram, ctx, 0x801E1C20, 1u, 2u);", "call63(rdram, ctx, 0x801E1C28, 1u, 2u);",
         "section_063/forms.cpp:30 (forms_a) calls 0x801E1C28" + in63b},
        {"create_actor_task's running handler, its fifth word", "section_063/forms.cpp", "0u, 0u, 0x801E1BE0u, 0u);",
         "0u, 0u, 0x801E1BE8u, 0u);", "section_063/forms.cpp:31 (forms_a) calls 0x801E1BE8" + in63},
        {"create_actor_task's running handler placed at the caller's stack +0x10", "section_063/forms.cpp",
         "set_stack_argument(rdram, 0x10, 0x801E1C20u);", "set_stack_argument(rdram, 0x10, 0x801E1C28u);",
         "section_063/forms.cpp:43 (forms_b) calls 0x801E1C28" + in63b},
        {"load_task_bank's retire handler", "section_063/forms.cpp", "load_task_bank, task, 0x801E1C20u);",
         "load_task_bank, task, 0x801E1C28u);", "section_063/forms.cpp:32 (forms_a) calls 0x801E1C28" + in63b},
        {"set_task_type_and_load_bank's retire handler", "section_063/forms.cpp", "load_bank, task, 0x801E1BE0u, 0u, 3u);",
         "load_bank, task, 0x801E1BE8u, 0u, 3u);", "section_063/forms.cpp:33 (forms_a) calls 0x801E1BE8" + in63},
        {"a scene helper that forwards the retire handler", "section_063/forms.cpp", "bank_ready(rdram, ctx, task, 0x801E1C20u);",
         "bank_ready(rdram, ctx, task, 0x801E1C28u);", "section_063/forms.cpp:34 (forms_a) calls 0x801E1C28" + in63b},
        {"a store into a task's state handler word (+0x1C)", "section_063/forms.cpp", "task + 0x1C, 0x801E1BE0u);",
         "task + 0x1C, 0x801E1BE8u);", "section_063/forms.cpp:35 (forms_a) calls 0x801E1BE8" + in63},
        {"a store into an actor's next-handler word (+0x64) named as a handler", "section_063/forms.cpp",
         "next_handler, 0x801E1C20u);", "next_handler, 0x801E1C28u);",
         "section_063/forms.cpp:36 (forms_a) calls 0x801E1C28" + in63b},
        {"a store helper's word at +0x8C, the retire handler", "section_063/forms.cpp", "task + 0x8C, 0x801E1BE0u);",
         "task + 0x8C, 0x801E1BE8u);", "section_063/forms.cpp:37 (forms_a) calls 0x801E1BE8" + in63},
        {"a section 14 constant inside a section 14 function where section 57 starts one",
         "include/velquora/section_014/field_calls.h", "field_entry = 0x801BF1A0;", "field_entry = 0x801BF1C0;",
         "section_063/forms.cpp:38 (forms_a) calls 0x801BF1C0: inside func_801BF1A0_570C30 of section 14, 0x20 past its start"},
        {"a literal beside a run-time read", "section_063/forms.cpp", "saved : 0x801E1BE0u));", "saved : 0x801E1BE8u));",
         "section_063/forms.cpp:46 (forms_b) calls 0x801E1BE8" + in63},
        {"an array item read by a range-for whose body stands on its line", "section_063/forms.cpp",
         "setups[] = {0x801E1BE0, 0x801E1C20};", "setups[] = {0x801E1BE0, 0x801E1C28};",
         "section_063/forms.cpp:47 (forms_b) calls 0x801E1C28" + in63b},
        {"a hand-written row handed in as a template argument", "section_063/forms.cpp", "row_a{0x801E1BE0, 0x801E1C20};",
         "row_a{0x801E1BE0, 0x801E1C28};", "section_063/forms.cpp:48 (forms_b) calls 0x801E1C28" + in63b},
        {"a named lambda's argument", "section_063/forms.cpp", "go(0x801E1C20u);", "go(0x801E1C28u);",
         "section_063/forms.cpp:50 (forms_b) calls 0x801E1C28" + in63b},
        {"one of the values a helper of several statements returns", "section_063/forms.cpp", "if (b) return 0x801E1BE0;",
         "if (b) return 0x801E1BE8;", "section_063/forms.cpp:51 (forms_b) calls 0x801E1BE8" + in63},
        {"a member its constructor keeps", "section_063/forms.cpp", "Chooser c(rdram, ctx, 0x801E1BE0u);",
         "Chooser c(rdram, ctx, 0x801E1BE8u);", "section_063/forms.cpp:52 (forms_b) calls 0x801E1BE8" + in63},
        {"the routine cell of an update step, the first item of a row's array member", "include/velquora/section_063/step_rows.h",
         "{Step::fade, 0x801F0004u, 0x801E1BE0u,", "{Step::fade, 0x801F0004u, 0x801E1BE8u,",
         "section_063/step_members.cpp:2 (func_801E1C20_6D0C20) calls 0x801E1BE8" + in63},
        {"the routine cell of an update step past a data step", "include/velquora/section_063/step_rows.h",
         "{Step::cycle, 0x801F000Cu, 0x801E1C20u,", "{Step::cycle, 0x801F000Cu, 0x801E1C28u,",
         "section_063/step_members.cpp:2 (func_801E1C20_6D0C20) calls 0x801E1C28" + in63b},
    };
    for (const Plant& p : plants) {
        std::string text = testbench::read_text_file(folder / "src" / p.file);
        const size_t at = text.find(p.old_text);
        ASSERT_NE(at, std::string::npos) << p.form;
        text.replace(at, p.old_text.size(), p.new_text);
        write(p.file, text);
        EXPECT_EQ(check(), 1) << p.form;
        EXPECT_EQ(errors, "seam check: " + p.fault + "\n") << p.form;
        for (const auto& [name, good] : good_tree) write(name, good);
    }
}

// The lists excuse only what they name: a listed game target passes at its
// site alone, a run-time read excuses itself and not a literal written around
// it, an entry is for the functions it names, and an entry of either list
// that matches nothing fails.
TEST_F(SeamCheckForms, TheListsExcuseOnlyTheSitesTheyName) {
    std::string text = testbench::read_text_file(folder / "src" / "section_063/forms.cpp");
    text.replace(text.find("go(0x801E1C20u);"), 16, "go(0x801E1C28u);");
    write("section_063/forms.cpp", text);
    testbench::write_text_file(folder / "game_targets.tsv",
                               "file\tsites\taddress\twhy\nsection_063/forms.cpp\tforms_b\t0x801E1C28\tthe game's own\n");
    EXPECT_EQ(check(), 0) << errors;
    testbench::write_text_file(folder / "game_targets.tsv",
                               "file\tsites\taddress\twhy\nsection_063/forms.cpp\tforms_a\t0x801E1C28\tthe game's own\n");
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(errors, "seam check: game_targets.tsv: the entry section_063/forms.cpp 0x801E1C28 (forms_a) matches no call: "
                      "take it out\nseam check: section_063/forms.cpp:50 (forms_b) calls 0x801E1C28" +
                          std::string(": inside func_801E1C20_6D0C20 of section 63, 0x8 past its start\n"));

    for (const auto& [name, good] : good_tree) write(name, good);
    testbench::write_text_file(folder / "game_targets.tsv", "file\tsites\taddress\twhy\n");
    // A call of a helper that reads its target at run time plus a literal offset: only the read is excused.
    text = testbench::read_text_file(folder / "src" / "section_063/forms.cpp");
    text.replace(text.find("c.choose();"), 11, "c.choose();\n    call_guest(rdram, ctx, LOOKUP_FUNC(saved + routine_offset));");
    write("section_063/forms.cpp", text);
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(errors, "seam check: section_063/forms.cpp:54 (forms_b) hands on saved + routine_offset (routine_offset), which "
                      "the check cannot read as an address (read it as one, or list it with why it is safe in unread.tsv)\n");
    testbench::write_text_file(folder / "unread.tsv", "file\targument\tsites\twhy\n"
                                                      "*\tload_u32(*)\t*\ta word read at run time\n"
                                                      "section_063/*\tsaved + routine_offset\tforms_a\tnot this site\n");
    EXPECT_EQ(check(), 1);
    EXPECT_NE(errors.find("the entry section_063/* saved + routine_offset (forms_a) matches no argument: take it out"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("section_063/forms.cpp:54 (forms_b) hands on saved + routine_offset"), std::string::npos) << errors;
}

}  // namespace
