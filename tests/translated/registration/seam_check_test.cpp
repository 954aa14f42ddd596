// The seam check of the build (translated/tools/check_seams.py), run on small
// trees of its own: a literal call to a listed function's start, to a native
// or through a forwarding helper passes; one into the middle of a function, to
// an address no manifest lists, a task handler handed on past a start and a
// family row's call target each fail naming the caller and the address. The
// services that take a handler are known from their code in each tree (a
// small task kernel). And once on the game's own manifests and family rows
// with one planted wrong address.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "section6_manifests.h"
#include "testbench/temp_folder.h"
#include "velquora/section_006.h"

namespace {

using registration_test::hex;
using registration_test::Planted;

// The symbol of a section 6 function at `address`: func_ADDR_ROM.
std::string section6_symbol(uint32_t address) {
    // The longest symbol takes 5 + 8 + 1 + 6 characters and the closing zero, 21 bytes in all.
    char symbol[32];
    // The ROM part is the address moved from the section's link address to its ROM start. With a
    // link address of 0x80000460 and ROM 0x001060, 0x80000480 gives 0x001080 and so
    // func_80000480_001080.
    std::snprintf(symbol, sizeof symbol, "func_%08X_%06X", address,
                  address - velquora::section_6::link_address + velquora::section_6::rom);
    return symbol;
}

// The task kernel a test tree's handlers are judged by: set_task_handler
// (`set_handler`) stores its a1 into the task's state handler word, and the
// task walk (`walk`) calls the pre, state and post handler words. The check
// knows set_task_handler's handler from this code, not from a list.
std::string task_kernel_source(const std::string& walk, const std::string& set_handler) {
    // The walk reaches the handler words through a loop over three offsets and a helper that adds
    // the offset, so the check has to follow both to learn which words are called. The helper's
    // handler is a word read at run time, which is why the lists of unread arguments in these
    // tests have to excuse it. Both symbols come from the caller, since they must match the
    // manifest rows of the tree at hand.
    return "#include \"velquora/guest.h\"\n#include \"velquora/kernel/task_records.h\"\n"
           "namespace task = velquora::kernel::game_task;\nnamespace {\n"
           "void call_handler(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t offset) {\n"
           "    const uint32_t handler = load_u32(rdram, t + offset);\n"
           "    if (handler != 0) call_guest(rdram, ctx, LOOKUP_FUNC(handler), t);\n}\n}  // namespace\n"
           "// run_task_tree()\n"
           "ZEPHR_FUNC void " + walk + "(uint8_t* rdram, zephr_context* ctx) {\n"
           "    const uint32_t t = load_u32(rdram, 0x80400000);\n"
           "    for (uint32_t offset : {task::pre_handler, task::state_handler, task::post_handler})\n"
           "        call_handler(rdram, ctx, t, offset);\n}\n"
           "// set_task_handler(task, handler)\n"
           "ZEPHR_FUNC void " + set_handler + "(uint8_t* rdram, zephr_context* ctx) {\n"
           "    store_u32(rdram, arg_u32(ctx, 0) + task::state_handler, arg_u32(ctx, 1));\n}\n";
}

// Holds one small tree for each test. SetUp writes the manifests and the task kernel, the test
// adds its sources and, where it needs them, its own lists, and check() runs the tool on the
// result. A later check() in the same test sees the files left by the earlier one, so a source
// written again under the same name replaces the old one while the others stay.
class SeamCheck : public ::testing::Test {
protected:
    // Section 6 at its real place with two functions (the first 0x10 bytes
    // long), a native, and the task kernel's set_task_handler and task walk;
    // the natives table lists one patch symbol address.
    static constexpr uint32_t first = velquora::section_6::link_address + 0x5D000;
    // Starts exactly where first ends, at 0x5D000 + 0x10. The planted addresses first + 4 and
    // first + 8 therefore lie inside first and short of this start.
    static constexpr uint32_t second = velquora::section_6::link_address + 0x5D010;
    // Has a row in the section's own manifest like a translated function, but under an
    // osProbe_zephr name, so a call of it tests the section's natives.
    static constexpr uint32_t native = velquora::section_6::link_address + 0x5D020;
    // Its row and the symbol in the kernel source are both made from this address, which ties the
    // name s6::set_task_handler to the code that stores the handler.
    static constexpr uint32_t set_handler = velquora::section_6::link_address + 0x5D030;
    static constexpr uint32_t task_walk = velquora::section_6::link_address + 0x5D040;
    // Has no row in the section 6 manifest. It is listed in natives.tsv alone, so a call of it
    // passes through that table or not at all.
    static constexpr uint32_t patch_symbol = 0x80002000;

    // The directory of the sources has to exist before write_kernel(), because write_source() does
    // not create it.
    void SetUp() override {
        registration_test::write_section6_manifests(
            folder / "manifests", hex(first) + "\t0x10\tfirst_routine\t\n" + hex(second) + "\t-\tfunc_second\t\n" + hex(native) +
                                      "\t-\tosProbe_zephr\t\n" + hex(set_handler) + "\t0x10\tset_task_handler\t\n" +
                                      hex(task_walk) + "\t0x10\trun_task_tree\t\n");
        // Written after the section manifests, into the same folder, so that the one --manifests
        // argument covers both kinds of table.
        testbench::write_text_file(folder / "manifests" / "natives.tsv", "address\tname\n" + hex(patch_symbol) + "\tprobe\n");
        std::filesystem::create_directories(folder / "src" / "section_006");
        write_kernel();
    }

    // The task kernel (task_kernel_source) and the headers it includes.
    void write_kernel() {
        // The tree is read as text and not compiled, so the header needs just the alias by which
        // the sources say s6. No header of the tree declares s6::set_task_handler; the manifest is
        // where that name is listed.
        write_header("velquora/guest.h", "#pragma once\nnamespace s6 = velquora::section_6;\n");
        // These offsets decide what counts as a handler word. set_task_handler writes 0x1C and the
        // walk calls 0x18, 0x1C and 0x20, so the argument it stores ends up being called.
        write_header("velquora/kernel/task_records.h",
                     "#pragma once\nnamespace velquora::kernel::game_task {\n"
                     "inline constexpr uint32_t pre_handler = 0x18, state_handler = 0x1C, post_handler = 0x20;\n}\n");
        // The file name matters: write_unread() excuses the handler read in
        // section_006/task_kernel.cpp by that path.
        write_source("task_kernel.cpp", task_kernel_source(section6_symbol(task_walk), section6_symbol(set_handler)));
    }

    // A source file of the tree, at src/section_006/<name>.
    void write_source(const std::string& name, const std::string& text) {
        testbench::write_text_file(folder / "src" / "section_006" / name, text);
    }

    // A header of the tree, at src/include/<name>.
    void write_header(const std::string& name, const std::string& text) {
        // A header's name may hold folders of its own, as velquora/kernel/task_records.h does, so
        // the parents are made first.
        std::filesystem::create_directories((folder / "src" / "include" / name).parent_path());
        testbench::write_text_file(folder / "src" / "include" / name, text);
    }

    // The reviewed arguments that may stay unread: the task walk's read of the
    // handler word, and what a test writes.
    void write_unread(const std::string& rows) {
        // The kernel's row goes in front of the test's rows on each call. Without it every tree
        // here would fail on the walk's own read. The file is written anew, so a test that wants
        // to keep an earlier row has to pass it again.
        testbench::write_text_file(folder / "unread.tsv",
                                   "file\targument\tsites\twhy\n"
                                   "section_006/task_kernel.cpp\tload_u32(*)\tcall_handler\tthe task's handler word at run time\n" +
                                       rows);
    }
    // The game's own targets that are no function start: none unless a test writes some.
    void write_game_targets(const std::string& rows) {
        testbench::write_text_file(folder / "game_targets.tsv", "file\tsites\taddress\twhy\n" + rows);
    }

    // The check's exit status; its standard error is left in `errors`.
    int check(const std::string& manifests, const std::string& extra = "") {
        // The stamp of an earlier run would make stamped() true for a run that failed, so it goes
        // before the tool starts.
        std::filesystem::remove(folder / "seams.stamp");
        // The default lists are written only where no file exists yet. A list that a test wrote
        // before the call stays in force, and it stays for the later calls of that test too.
        if (!std::filesystem::exists(folder / "unread.tsv")) write_unread("");
        if (!std::filesystem::exists(folder / "game_targets.tsv")) write_game_targets("");
        // extra is added outside the quotes, so a caller quotes the paths in it on its own, as the
        // tests with --family-calls do.
        return registration_test::run_check(std::string("'") + VQ_PYTHON + "' '" + VQ_SEAM_CHECK + "' --manifests '" +
                                                manifests + "' --unread '" + (folder / "unread.tsv").string() +
                                                "' --game-targets '" + (folder / "game_targets.tsv").string() +
                                                "' --sources '" + (folder / "src").string() + "' --stamp '" +
                                                (folder / "seams.stamp").string() + "' " + extra,
                                            folder / "stderr.txt", errors);
    }
    // Runs on the tree's own manifests. The other form is for a test that puts the game's
    // manifests in their place.
    int check() { return check((folder / "manifests").string()); }
    // Tells of the last check() alone, because each run removes the stamp first.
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

// Takes the text by value and edits that copy, so the shared template stays as it is and can be
// filled in again.
std::string with_addresses(std::string text, uint32_t first, uint32_t second, uint32_t native, uint32_t patch) {
    const std::pair<std::string, uint32_t> marks[] = {{"FIRST", first}, {"SECOND", second}, {"NATIVE", native}, {"PATCH", patch}};
    // Each mark is replaced until none is left, since FIRST stands in the template twice. This
    // ends because a hex number never contains a mark. The search minds case, so second_start is
    // left alone while SECOND is replaced.
    for (const auto& [mark, value] : marks)
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.replace(at, mark.size(), hex(value));
    return text;
}

// The template also holds 0x80000004 in a comment and in a string literal. No manifest of the tree
// lists it, so the check passes only if it reads neither of them as a call.
TEST_F(SeamCheck, CallsToStartsNativesAndThroughHelpersPass) {
    write_source("good.cpp", with_addresses(good_calls, first, second, native, patch_symbol));
    EXPECT_EQ(check(), 0) << errors;
    // Exit status 0 alone would let a warning through; nothing at all may be printed for a good
    // tree.
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(stamped());
}

// The good source stays in the tree beside the bad one. Since the output is compared whole, the
// test also shows that the good calls add no line of their own when another file fails.
TEST_F(SeamCheck, APlantedWrongAddressFailsNamingTheCallerAndTheAddress) {
    write_source("good.cpp", with_addresses(good_calls, first, second, native, patch_symbol));
    // Builds the ending that three of the four cases share. substr(2) drops the 0x of the address,
    // and the lambda gives the six ROM digits, so the symbol has the same form as
    // section6_symbol() makes.
    const std::string inside_first = "inside func_" + hex(first).substr(2) + "_" + [] {
        // Six hex digits and the closing zero need seven bytes.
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
         "#include \"velquora/guest.h\"\nZEPHR_FUNC void func_BAD(uint8_t* rdram, zephr_context* ctx) {\n"
         "    call_guest(rdram, ctx, s6::set_task_handler, 0x80400000u, " +
             hex(first + 8) + "u);\n}\n",
         "seam check: section_006/bad.cpp:3 (func_BAD) calls " + hex(first + 8) + ": " + inside_first},
    };
    for (const Planted& c : cases) {
        // Written under the same name each time, so one case's fault cannot reach the next.
        write_source("bad.cpp", c.source);
        EXPECT_EQ(check(), 1) << c.what;
        // The whole output is compared, so a second report of the same address or a fault in
        // another file fails the case as well.
        EXPECT_EQ(errors, c.fault + "\n") << c.what;
        // A stamp left after a fault could make a build take the check for done.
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
// Adds one more step between the caller and set_task_handler. The parameter changes its name on
// the way, from state to handler, so the value has to be followed by its position in the call.
constexpr const char* support_header = R"src(#pragma once
#include "slot.h"
inline void entry(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t state) { set_handler(rdram, ctx, task, state); }
)src";
// wait_model() reads the handler from a row it gets by reference, so its value is known only where
// a caller names the row. The wait cell of the row below holds 0x80400000, which is no function,
// and that passes because no code calls through it. The call() wrapper hides the handler in a
// parameter pack behind the function it is given.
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

// The three forms stand in one source, and each case spoils one of them while the other two keep
// good starts. An exact match of the output then shows which form was judged.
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
        // Each mark occurs once, so one replacement is enough. A mark missing from the text would
        // make replace() throw, because find() would give npos.
        for (const auto& [mark, value] : marks) text.replace(text.find(mark), mark.size(), hex(value));
        return text;
    };
    // The good tree comes first, so a later failure can be laid to the planted address and not to
    // a form the check cannot follow.
    write_source("forms.cpp", source(first, second, first));
    EXPECT_EQ(check(), 0) << errors;
    EXPECT_EQ(errors, "");

    // The same ending as in the test above, but for four bytes past the start and with the newline
    // already in it, so the expected texts below are compared without adding one.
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
        // Replaces the good text or the previous case under the same name, so a single version of
        // forms.cpp exists at any time.
        write_source("forms.cpp", c.source);
        EXPECT_EQ(check(), 1) << c.what;
        EXPECT_EQ(errors, c.fault) << c.what;
        EXPECT_FALSE(stamped()) << c.what;
    }
}

// An argument the check cannot read fails unless the reviewed list names it;
// an entry of the list that matches nothing fails too.
TEST_F(SeamCheck, AnArgumentItCannotReadFailsUnlessListedWithWhy) {
    // The handler comes from the task's own word at run time, so no address can be read from the
    // source. The file has no include because the check judges it as text.
    write_source("read.cpp",
                 "ZEPHR_FUNC void func_R(uint8_t* rdram, zephr_context* ctx) {\n"
                 "    const uint32_t handler = load_u32(rdram, arg_u32(ctx, 0) + 0x1C);\n"
                 "    call_guest(rdram, ctx, LOOKUP_FUNC(handler));\n"
                 "}\n");
    EXPECT_EQ(check(), 1);
    // The message gives both the name handed on and the expression behind it. The entry added
    // below matches that expression, load_u32(*), and not the name handler.
    EXPECT_EQ(errors, "seam check: section_006/read.cpp:3 (func_R) hands on handler (load_u32(rdram, arg_u32(ctx, 0) + 0x1C)), "
                      "which the check cannot read as an address (read it as one, or list it with why it is safe in "
                      "unread.tsv)\n");
    // The stars stand for any file of the folder, any argument of load_u32 and any site. The entry
    // passes because it matches this read.
    write_unread("section_006/*\tload_u32(*)\t*\ta word read at run time\n");
    EXPECT_EQ(check(), 0) << errors;
    // The first row is repeated because the file is written anew; without it the old fault would
    // come back and hide what the second row does. No source of the tree hands on row.next, so
    // that row matches nothing.
    write_unread("section_006/*\tload_u32(*)\t*\ta word read at run time\nsection_006/*\trow.next\t*\tnothing hands it on\n");
    EXPECT_EQ(check(), 1);
    // An entry without a match is a fault in itself, which keeps the list from excusing an
    // argument that might be written later.
    EXPECT_EQ(errors, "seam check: unread.tsv: the entry section_006/* row.next (*) matches no argument: take it out\n");
}

// A family row holds its call target in a table and not in C++ code, so the table is handed in by
// --family-calls and the fault names the row and the cell in place of a file and a line.
TEST_F(SeamCheck, AFamilyRowsCallTargetIsCheckedAsItsRowsCall) {
    const auto calls = folder / "call_targets.tsv";
    // The row at second calls first, which is a listed start.
    testbench::write_text_file(calls, "section\trow\tcell\ttarget\n6\t" + hex(second) + "\tgated_actions\t" + hex(first) + "\n");
    EXPECT_EQ(check((folder / "manifests").string(), "--family-calls '" + calls.string() + "'"), 0) << errors;
    // second has a dash for its size, so the manifest states no end for it. An address four bytes
    // past its start still counts as inside it and not as free space.
    testbench::write_text_file(calls, "section\trow\tcell\ttarget\n6\t" + hex(second) + "\tgated_actions\t" + hex(second + 4) + "\n");
    EXPECT_EQ(check((folder / "manifests").string(), "--family-calls '" + calls.string() + "'"), 1);
    // Only the part up to the function's symbol is looked for, which leaves the wording after it
    // to the tests that compare whole messages.
    EXPECT_NE(errors.find("seam check: section 6 row " + hex(second) + " (gated_actions) calls " + hex(second + 4) + ": inside func_"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(stamped());
}

// The game's own manifests and family rows pass; one row of section 84 made
// to call 0x801D58C8, four bytes into actor 18's option setter of the event
// runtime, fails naming that row and the address.
TEST_F(SeamCheck, TheGamesOwnRowsPassAndAPlantedAddressAmongThemFails) {
    // The tables of the real tree are read and a changed copy goes to the test's folder, so
    // nothing in the tree itself is written.
    const std::string rows = testbench::read_text_file(VQ_FAMILY_CALLS);
    // The planted row copies this one but for its target. If the real row were gone, the planted
    // one would no longer stand for a slip in a call the game makes, so the test stops here.
    ASSERT_NE(rows.find("84\t0x801E507C\tgated_actions\t0x801D58C4\n"), std::string::npos) << "the set-up's call of the setter";
    const auto calls = folder / "call_targets.tsv";
    testbench::write_text_file(calls, rows);
    // The unchanged rows run first. A failure here lies in the game's tables or in the check, not
    // in the planted row.
    EXPECT_EQ(check(VQ_GAME_MANIFESTS, "--family-calls '" + calls.string() + "'"), 0) << errors;
    // The wrong row is added beside the real one, so the good call is still there and the message
    // must be about the extra target: 0x801D58C8 - 0x801D58C4 = 4.
    testbench::write_text_file(calls, rows + "84\t0x801E507C\tgated_actions\t0x801D58C8\n");
    EXPECT_EQ(check(VQ_GAME_MANIFESTS, "--family-calls '" + calls.string() + "'"), 1);
    // The row belongs to section 84 while the target lies in section 60, so the two parts of the
    // message are looked for one by one: who calls, and what the address falls into.
    EXPECT_NE(errors.find("seam check: section 84 row 0x801E507C (gated_actions) calls 0x801D58C8: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("inside func_801D58C4_6C8E34 (event_actor18_set_option2) of section 60, 0x4 past its start"),
              std::string::npos)
        << errors;
}

// The game's own sources, with the family rows, the excuse list and the list
// of the game's own targets of the tree, pass.
TEST_F(SeamCheck, TheGamesOwnSourcesPass) {
    // Calls run_check() directly because check() would bring in the test folder's sources and
    // lists. No stamp is asked for, so the exit status and the empty output are the whole result.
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
// five sections: section 6 with the task kernel (set_task_handler and the
// task walk), section 11 with the services whose arguments reach a handler
// word, sections 14 and 57 sharing a link address (57's first function starts
// 0x20 into 14's) and section 63 beside them. The good tree passes; each plant
// (file, old text, new text) puts a wrong target into one form and fails
// naming the caller and the address.
class SeamCheckForms : public ::testing::Test {
protected:
    // Writes the good tree whole, lists included. The tests then change a single place in it and
    // put it back, so what stands here is the common starting point of every case.
    void SetUp() override {
        const auto manifests = folder / "manifests";
        std::filesystem::create_directories(manifests);
        // Sections 14 and 57 both start at 0x801BF1A0 with different ROM addresses. An address
        // there says nothing about its section by itself, which is what the section 14 constant in
        // the good tree is for.
        testbench::write_text_file(manifests / "sections.tsv",
                                   "section\trom\tram\tsize\tsize_source\n"
                                   "6\t0x001060\t0x80000460\t0x5D770\tstated\n"
                                   "11\t0x4E6F40\t0x80107830\t0x89CF0\tstated\n"
                                   "14\t0x570C30\t0x801BF1A0\t0x24E70\tstated\n"
                                   "57\t0x6A1BC0\t0x801BF1A0\t0x10B50\tstated\n"
                                   "63\t0x6D0BE0\t0x801E1BE0\t0x1B840\tstated\n");
        const std::string header = "address\tsize\tname\treplaced_by\n";
        // The three functions fill 0x60 bytes without a gap. The last two are the ones the kernel
        // source defines, under symbols made from these addresses and ROM 0x001060 onwards.
        testbench::write_text_file(manifests / "section_006.tsv", header +
                                                                      "0x80000460\t0x20\tfunc_80000460_001060\t\n"
                                                                      "0x80000480\t0x20\tset_task_handler\t\n"
                                                                      "0x800004A0\t0x20\trun_task_tree\t\n");
        // The services of section 11 whose arguments reach a sink, each 0x40 bytes from 0x80107830.
        std::string services;
        // The order of the names below fixes the addresses, and services.cpp has to use the same
        // ones in its symbols. load_task_bank is third, so it lies at 0x80107830 + 2 * 0x40 =
        // 0x801078B0, with ROM 0x4E6F40 + 0x80 = 0x4E6FC0. A name put in or moved shifts all that
        // follow, and their symbols must change with them.
        uint32_t service = 0x80107830;
        for (const char* name : {"create_actor_task", "create_actor_task_default", "load_task_bank", "set_task_type_and_load_bank",
                                 "actor_start", "retire_step", "start_task_delayed", "delayed_step", "goal_step_then",
                                 "finish_goal_move", "face_test", "return_step"}) {
            services += hex(service) + "\t0x40\t" + name + "\t\n";
            service += 0x40;
        }
        testbench::write_text_file(manifests / "section_011.tsv", header + services);
        // The services read the first two words and call what they hold or hand it to
        // set_task_handler. delayed_data is stored by start_task_delayed and read by none of them,
        // so an address put there is no call target.
        testbench::write_text_file(manifests / "globals.tsv", "address\tname\tnote\n"
                                                              "0x801BBAD4\tsurface_filter\tthe predicate the face tests call\n"
                                                              "0x801BED10\tdelayed_next_handler\tthe delayed step's next handler\n"
                                                              "0x801BED14\tdelayed_data\ta word of data\n");
        // This function covers 0x801BF1A0 up to 0x801BF1E0, so section 57's start at 0x801BF1C0
        // falls 0x20 into it. The same number is thus a start in one section and the middle of a
        // function in the other.
        testbench::write_text_file(manifests / "section_014.tsv", header + "0x801BF1A0\t0x40\tfunc_801BF1A0_570C30\t\n");
        testbench::write_text_file(manifests / "section_057.tsv", header + "0x801BF1C0\t0x40\tfunc_801BF1C0_6A1BE0\t\n");
        // The two functions lie side by side, 0x40 bytes each. A plant eight bytes past either
        // start stays inside that function.
        testbench::write_text_file(manifests / "section_063.tsv", header +
                                                                      "0x801E1BE0\t0x40\tfunc_801E1BE0_6D0BE0\t\n"
                                                                      "0x801E1C20\t0x40\tfunc_801E1C20_6D0C20\t\n");
        testbench::write_text_file(manifests / "natives.tsv", "address\tname\n");
        // One broad row excuses the run-time reads of the kernel, the services and forms.cpp
        // alike. It excuses the read alone, so a literal beside it, as in the conditional call of
        // forms_b, is still judged.
        testbench::write_text_file(folder / "unread.tsv", "file\targument\tsites\twhy\n"
                                                          "*\tload_u32(*)\t*\ta word read at run time\n");
        testbench::write_text_file(folder / "game_targets.tsv", "file\tsites\taddress\twhy\n");
        // Comes last in the set-up, though the order does not matter to the check, which runs
        // after all files are there.
        for (const auto& [name, text] : good_tree) write(name, text);
    }

    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((folder / "src" / name).parent_path());
        testbench::write_text_file(folder / "src" / name, text);
    }

    // Replaces the first `old_text` in the tree's file by `new_text`; false when the file has none.
    bool plant(const std::string& name, const std::string& old_text, const std::string& new_text) {
        // Works on the file as it stands now and not on the good text, so several plants in one
        // file add up until the good tree is written back.
        std::string text = testbench::read_text_file(folder / "src" / name);
        // Just the first place is replaced, so an old text has to be long enough to mark one form.
        // 0x801E1BE0u alone stands in many of them, which is why the cases give the words around
        // it.
        const size_t at = text.find(old_text);
        // The result has to be checked by the caller. A text that no longer occurs would leave the
        // good tree in place, and a case that expects a pass would then prove nothing.
        if (at == std::string::npos) return false;
        text.replace(at, old_text.size(), new_text);
        write(name, text);
        return true;
    }

    int check() {
        // Clears the result of the run before, as the other fixture's check() does. This one
        // writes no default lists, because SetUp has already put them there.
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
#include "velquora/guest.h"
#include "velquora/section_011/task_layouts.h"
namespace task_field = velquora::section11::actor_task;
namespace combatant = velquora::section11::combatant;
namespace model_block = velquora::section11::model_block;
namespace g = velquora::globals;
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
namespace {
constexpr uint32_t task_routine = 0x8C;  // the task's retire routine, by this file's own name
constexpr uint32_t return_word = 0xB0;   // the task's return handler, by this file's own name
constexpr uint32_t countdown = 0xB0;     // a count this file keeps in the same word of its own task
struct Step {
    uint32_t kind, next;
};
constexpr Step step(uint32_t next) { return {1, next}; }
const std::array<Step, 2> steps = [] {
    std::array<Step, 2> t{};
    t[0] = step(0x801E1BE0u);
    t[1] = step(0u);
    t[1].next = 0x801E1C20u;
    return t;
}();
class Keeper {
public:
    Keeper(uint8_t* rdram, uint32_t own);
    void keep(uint32_t t) const { store_u32(rdram_, t + return_word, own_); }
private:
    uint8_t* rdram_;
    uint32_t own_;
};
Keeper::Keeper(uint8_t* rdram, uint32_t own) : rdram_(rdram), own_(own) {}
void delayed(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t handler) {
    call_guest(rdram, ctx, s11::start_task_delayed, t, handler, 0u);
}
void become(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t next) {
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x10, next);
    call_guest(rdram, ctx, s11::create_actor_task_default, t, 5u, 2u, 0u);
}
template <typename... Args>
int32_t call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, Args... args) {
    return call_guest(rdram, ctx, function, args...);
}
}  // namespace
void forms_c(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1);
    call_guest(rdram, ctx, s11::start_task_delayed, task, 0x801E1BE0u, 0x801F0000u);
    delayed(rdram, ctx, task, 0x801E1C20u);
    call(rdram, ctx, s11::start_task_delayed, task, 0x801E1BE0u, 0x801F0004u);
    call_guest(rdram, ctx, s11::goal_step_then, task, 0x801E1BE0u, 0x801E1C20u);
    become(rdram, ctx, task, 0x801E1BE0u);
    store_u32(rdram, g::surface_filter, 0x801E1C20u);
    store_u32(rdram, task + task_routine, 0x801E1BE0u);
    store_u32(rdram, record + combatant::return_handler, 0x801E1C20u);
    const uint32_t pre = task + 0x18;
    store_u32(rdram, pre, 0x801E1BE0u);
    const Keeper keeper(rdram, 0x801E1C20u);
    keeper.keep(task);
    for (const Step& s : steps) call_guest(rdram, ctx, s6::set_task_handler, task, s.next);
    store_u32(rdram, record + model_block::motion_id, 0x01900045u);
    store_u32(rdram, task + countdown, 60u);
}
)src"},
        // The kernel: set_task_handler stores its a1 into the task's state handler
        // word; the task walk calls the pre, state and post handler words.
        {"include/velquora/guest.h", "#pragma once\nnamespace s6 = velquora::section_6;\nnamespace s11 = velquora::section_11;\n"},
        {"include/velquora/kernel/task_records.h", R"src(#pragma once
namespace velquora::kernel::game_task {
inline constexpr uint32_t pre_handler = 0x18, state_handler = 0x1C, post_handler = 0x20;
}
)src"},
        {"kernel/task_kernel.cpp", task_kernel_source("func_800004A0_0010A0", "func_80000480_001080")},
        // Section 11's records: an actor's next handler, a task's retire routine, a
        // combatant record's return handler, and a model block's motion id (a
        // word at a task handler's offset that no code calls through).
        {"include/velquora/section_011/task_layouts.h", R"src(#pragma once
namespace velquora::section11::actor_task {
inline constexpr uint32_t next_handler = 0x64;
}
namespace velquora::section11::spawned_task {
inline constexpr uint32_t retire_handler = 0x8C;
}
namespace velquora::section11::combatant {
inline constexpr uint32_t return_handler = 0x324;
}
namespace velquora::section11::model_block {
inline constexpr uint32_t motion_id = 0x1C;
}
)src"},
        // The services, whose handler arguments are known from what their code does with them.
        {"section_011/services.cpp", R"src(#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/task_layouts.h"
namespace g = velquora::globals;
namespace task = velquora::kernel::game_task;
namespace actor = velquora::section11::actor_task;
namespace spawned = velquora::section11::spawned_task;
namespace combatant = velquora::section11::combatant;
namespace {
void arm_retire(uint8_t* rdram, uint32_t t, uint32_t handler) { store_u32(rdram, t + spawned::retire_handler, handler); }
}  // namespace
// create_actor_task(owner, type, flags, side, next handler, value)
ZEPHR_FUNC void func_80107830_4E6F40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), next = arg_word(rdram, ctx, 4);
    store_u32(rdram, t + actor::next_handler, next);
}
// create_actor_task_default(owner, type, flags, side, next handler)
ZEPHR_FUNC void func_80107870_4E6F80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t next = arg_word(rdram, ctx, 4);
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x10, next);
    call_guest(rdram, ctx, s11::create_actor_task, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3));
}
// load_task_bank(task, retire handler)
ZEPHR_FUNC void func_801078B0_4E6FC0(uint8_t* rdram, zephr_context* ctx) { arm_retire(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1)); }
// set_task_type_and_load_bank(task, retire handler, mask, type)
ZEPHR_FUNC void func_801078F0_4E7000(uint8_t* rdram, zephr_context* ctx) { arm_retire(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1)); }
// actor_start(task): the actor goes on with its next handler
ZEPHR_FUNC void func_80107930_4E7040(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    call_guest(rdram, ctx, s6::set_task_handler, t, load_u32(rdram, t + actor::next_handler));
}
// retire_step(task): the retire routine becomes the state handler
ZEPHR_FUNC void func_80107970_4E7080(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t state = t + task::state_handler;
    store_u32(rdram, state, load_u32(rdram, t + spawned::retire_handler));
}
// start_task_delayed(task, next handler, data): the next handler after a wait
ZEPHR_FUNC void func_801079B0_4E70C0(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, g::delayed_next_handler, arg_u32(ctx, 1));
    store_u32(rdram, g::delayed_data, arg_u32(ctx, 2));
    call_guest(rdram, ctx, s6::set_task_handler, arg_u32(ctx, 0), s11::delayed_step_address);
}
// delayed_step(task)
ZEPHR_FUNC void func_801079F0_4E7100(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::set_task_handler, arg_u32(ctx, 0), load_u32(rdram, g::delayed_next_handler));
}
// goal_step_then(task, handler while moving, handler at the end)
ZEPHR_FUNC void func_80107A30_4E7140(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), moving = arg_u32(ctx, 1), done = arg_u32(ctx, 2);
    if (load_u8(rdram, 0x80400000) != 0) call_guest(rdram, ctx, s6::set_task_handler, t, moving);
    else call_guest(rdram, ctx, s11::finish_goal_move, t, done);
}
// finish_goal_move(task, handler)
ZEPHR_FUNC void func_80107A70_4E7180(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::set_task_handler, arg_u32(ctx, 0), arg_u32(ctx, 1));
}
// face_test(face): asks the predicate surface_filter holds
ZEPHR_FUNC void func_80107AB0_4E71C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t predicate = load_u32(rdram, g::surface_filter);
    return_s32(ctx, call_guest(rdram, ctx, LOOKUP_FUNC(predicate), arg_u32(ctx, 0)));
}
// return_step(task, record): back to the record's return handler
ZEPHR_FUNC void func_80107AF0_4E7200(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::set_task_handler, arg_u32(ctx, 0), load_u32(rdram, arg_u32(ctx, 1) + combatant::return_handler));
}
)src"},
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

// The good tree also holds values that must not be taken for calls. The bank_prop step carries
// 0x801E1BE4, four bytes into a function, but run_extra() calls the routine cell of fade and cycle
// steps alone. motion_id is stored at offset 0x1C, the same as the state handler, and countdown
// stores 60 at the same offset 0xB0 as return_word. A check that went by the offset or by the look
// of a number would fail here.
TEST_F(SeamCheckForms, EveryFormWithAStartOfTheNamedSectionPasses) {
    EXPECT_EQ(check(), 0) << errors;
    EXPECT_EQ(errors, "");
}

// Each case spoils one form of the good tree and expects one line for it, which names the place
// that chose the address. For a table or a member that place is often not where the wrong number
// is written.
TEST_F(SeamCheckForms, AWrongTargetPlantedInAnyFormFailsNamingTheCallerAndTheAddress) {
    // Nearly every plant moves a start by eight bytes, 0x801E1BE0 to 0x801E1BE8 or 0x801E1C20 to
    // 0x801E1C28, so these two endings serve all cases but the one about section 14.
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
        {"a store into an actor's next-handler word (+0x64), which the actor's start hands to set_task_handler", "section_063/forms.cpp",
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
        // Sinks found from the code: a routine's argument that reaches a sink is one at its calls.
        {"a routine's argument stored into a global word that a later state hands to set_task_handler",
         "section_063/forms.cpp", "task, 0x801E1BE0u, 0x801F0000u);", "task, 0x801E1BE8u, 0x801F0000u);",
         "section_063/forms.cpp:94 (forms_c) calls 0x801E1BE8" + in63},
        {"a helper's parameter that it hands to that routine", "section_063/forms.cpp",
         "delayed(rdram, ctx, task, 0x801E1C20u);", "delayed(rdram, ctx, task, 0x801E1C28u);",
         "section_063/forms.cpp:95 (forms_c) calls 0x801E1C28" + in63b},
        {"a wrapper that takes the routine and forwards its arguments as a pack", "section_063/forms.cpp",
         "task, 0x801E1BE0u, 0x801F0004u);", "task, 0x801E1BE8u, 0x801F0004u);",
         "section_063/forms.cpp:96 (forms_c) calls 0x801E1BE8" + in63},
        {"a routine's argument that it hands to set_task_handler", "section_063/forms.cpp",
         "goal_step_then, task, 0x801E1BE0u, 0x801E1C20u);", "goal_step_then, task, 0x801E1BE8u, 0x801E1C20u);",
         "section_063/forms.cpp:97 (forms_c) calls 0x801E1BE8" + in63},
        {"a routine's argument that it hands to another routine's sink argument", "section_063/forms.cpp",
         "goal_step_then, task, 0x801E1BE0u, 0x801E1C20u);", "goal_step_then, task, 0x801E1BE0u, 0x801E1C28u);",
         "section_063/forms.cpp:97 (forms_c) calls 0x801E1C28" + in63b},
        {"create_actor_task_default's running handler, placed at stack +0x10 by a helper", "section_063/forms.cpp",
         "become(rdram, ctx, task, 0x801E1BE0u);", "become(rdram, ctx, task, 0x801E1BE8u);",
         "section_063/forms.cpp:98 (forms_c) calls 0x801E1BE8" + in63},
        {"a store into a global word that the code calls through", "section_063/forms.cpp",
         "g::surface_filter, 0x801E1C20u);", "g::surface_filter, 0x801E1C28u);",
         "section_063/forms.cpp:99 (forms_c) calls 0x801E1C28" + in63b},
        {"a task's retire routine (+0x8C) by the file's own constant", "section_063/forms.cpp",
         "task + task_routine, 0x801E1BE0u);", "task + task_routine, 0x801E1BE8u);",
         "section_063/forms.cpp:100 (forms_c) calls 0x801E1BE8" + in63},
        {"a record's return handler by a header's layout that the code calls it through", "section_063/forms.cpp",
         "combatant::return_handler, 0x801E1C20u);", "combatant::return_handler, 0x801E1C28u);",
         "section_063/forms.cpp:101 (forms_c) calls 0x801E1C28" + in63b},
        {"a store through an address held in a local", "section_063/forms.cpp", "store_u32(rdram, pre, 0x801E1BE0u);",
         "store_u32(rdram, pre, 0x801E1BE8u);", "section_063/forms.cpp:103 (forms_c) calls 0x801E1BE8" + in63},
        {"a task's return handler (+0xB0) by the file's own constant, kept by a constructor", "section_063/forms.cpp",
         "keeper(rdram, 0x801E1C20u);", "keeper(rdram, 0x801E1C28u);",
         "section_063/forms.cpp:104 (forms_c) calls 0x801E1C28" + in63b},
        {"an item of a lambda-filled table, made by a helper", "section_063/forms.cpp", "t[0] = step(0x801E1BE0u);",
         "t[0] = step(0x801E1BE8u);", "section_063/forms.cpp:106 (forms_c) calls 0x801E1BE8" + in63},
        {"a field of an item of a lambda-filled table, set on its own", "section_063/forms.cpp", "t[1].next = 0x801E1C20u;",
         "t[1].next = 0x801E1C28u;", "section_063/forms.cpp:106 (forms_c) calls 0x801E1C28" + in63b},
    };
    for (const Plant& p : plants) {
        // Stops the test if the old text is gone, since the tree would then be the good one and
        // the checks below would fail for a misleading reason.
        ASSERT_TRUE(plant(p.file, p.old_text, p.new_text)) << p.form;
        EXPECT_EQ(check(), 1) << p.form;
        // One plant has to give exactly one line. The output is compared whole, so a value that
        // reaches a sink along two paths may not be reported twice.
        EXPECT_EQ(errors, "seam check: " + p.fault + "\n") << p.form;
        // All files are written back and not just the changed one, so a plant in a header is
        // undone in the same way as one in a source.
        for (const auto& [name, good] : good_tree) write(name, good);
    }
}

// What the check judges is found from the code: an address handed where no
// code calls it passes however wrong it is, and a service's handler argument
// is one only while the service's code stores it into a word that is called.
TEST_F(SeamCheckForms, AnAddressThatNoCodeCallsPassesAndTheServicesAreKnownByTheirCode) {
    // The same three texts as plant() takes, without an expected fault, because the cases here
    // have to pass.
    struct Edit {
        std::string file, old_text, new_text;
    };
    struct Case {
        const char* what;
        // Applied together before a single check(), for a case that needs both a changed service
        // and a wrong address.
        std::vector<Edit> edits;
    };
    // The first case puts 0x801E1BE8 into start_task_delayed's third argument, which goes to
    // delayed_data; the test above shows the same value failing as the second argument. The second
    // case stores it at 0x1C of a model block, which no code calls. The third makes
    // set_task_handler store to 0x2C, while the walk still calls 0x18, 0x1C and 0x20. The table
    // item 0x801E1C28, a fault in the test above, then reaches no called word and passes.
    const Case cases[] = {
        {"an argument of a routine that hands it to no sink",
         {{"section_063/forms.cpp", "task, 0x801E1BE0u, 0x801F0000u);", "task, 0x801E1BE0u, 0x801E1BE8u);"}}},
        {"a word at a task handler's offset in a header's layout that no code calls through",
         {{"section_063/forms.cpp", "model_block::motion_id, 0x01900045u);", "model_block::motion_id, 0x801E1BE8u);"}}},
        {"a handler given to set_task_handler once its code keeps a1 in a word no walk calls",
         {{"kernel/task_kernel.cpp", "arg_u32(ctx, 0) + task::state_handler, arg_u32(ctx, 1)", "arg_u32(ctx, 0) + 0x2C, arg_u32(ctx, 1)"},
          {"section_063/forms.cpp", "t[1].next = 0x801E1C20u;", "t[1].next = 0x801E1C28u;"}}},
    };
    for (const Case& c : cases) {
        // The edits are made one after another on the same tree, so a later one sees what an
        // earlier one wrote.
        for (const Edit& e : c.edits) ASSERT_TRUE(plant(e.file, e.old_text, e.new_text)) << c.what;
        EXPECT_EQ(check(), 0) << c.what;
        EXPECT_EQ(errors, "") << c.what;
        // Needed most after the third case: with the changed kernel left in place, handlers given
        // to set_task_handler would no longer be judged in a case added after it.
        for (const auto& [name, good] : good_tree) write(name, good);
    }
}

// The lists excuse only what they name: a listed game target passes at its
// site alone, a run-time read excuses itself and not a literal written around
// it, an entry is for the functions it names, and an entry of either list
// that matches nothing fails.
TEST_F(SeamCheckForms, TheListsExcuseOnlyTheSitesTheyName) {
    ASSERT_TRUE(plant("section_063/forms.cpp", "go(0x801E1C20u);", "go(0x801E1C28u);"));
    testbench::write_text_file(folder / "game_targets.tsv",
                               "file\tsites\taddress\twhy\nsection_063/forms.cpp\tforms_b\t0x801E1C28\tthe game's own\n");
    EXPECT_EQ(check(), 0) << errors;
    // The entry now names forms_a, which does not call 0x801E1C28. The call in forms_b is no
    // longer excused and the entry matches nothing, so one wrong word gives two faults.
    testbench::write_text_file(folder / "game_targets.tsv",
                               "file\tsites\taddress\twhy\nsection_063/forms.cpp\tforms_a\t0x801E1C28\tthe game's own\n");
    EXPECT_EQ(check(), 1);
    // The unmatched entry is expected before the call, so the order of the two lines is part of
    // what is compared.
    EXPECT_EQ(errors, "seam check: game_targets.tsv: the entry section_063/forms.cpp 0x801E1C28 (forms_a) matches no call: "
                      "take it out\nseam check: section_063/forms.cpp:50 (forms_b) calls 0x801E1C28" +
                          std::string(": inside func_801E1C20_6D0C20 of section 63, 0x8 past its start\n"));

    // The planted call and its list entry are both taken back before the second half. Either one
    // left over would add a fault of its own to the output compared below.
    for (const auto& [name, good] : good_tree) write(name, good);
    testbench::write_text_file(folder / "game_targets.tsv", "file\tsites\taddress\twhy\n");
    // A call of a helper that reads its target at run time plus a literal offset: only the read is excused.
    ASSERT_TRUE(plant("section_063/forms.cpp", "c.choose();",
                      "c.choose();\n    call_guest(rdram, ctx, LOOKUP_FUNC(saved + routine_offset));"));
    // saved is a load_u32 that the broad row of unread.tsv excuses. routine_offset is declared
    // nowhere in the tree, so the sum still has a part the check cannot read.
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(errors, "seam check: section_063/forms.cpp:54 (forms_b) hands on saved + routine_offset (routine_offset), which "
                      "the check cannot read as an address (read it as one, or list it with why it is safe in unread.tsv)\n");
    // The new entry gives the right file and the right argument but names forms_a, while the call
    // stands in forms_b. The broad row is written again because this replaces the whole list.
    testbench::write_text_file(folder / "unread.tsv", "file\targument\tsites\twhy\n"
                                                      "*\tload_u32(*)\t*\ta word read at run time\n"
                                                      "section_063/*\tsaved + routine_offset\tforms_a\tnot this site\n");
    EXPECT_EQ(check(), 1);
    // Both faults are looked for as parts of the output and not compared whole, so their order and
    // the rest of their wording are left open here.
    EXPECT_NE(errors.find("the entry section_063/* saved + routine_offset (forms_a) matches no argument: take it out"),
              std::string::npos)
        << errors;
    // The call is still reported although an entry spells out its argument exactly, which shows
    // that the site column binds as much as the argument does.
    EXPECT_NE(errors.find("section_063/forms.cpp:54 (forms_b) hands on saved + routine_offset"), std::string::npos) << errors;
}

}  // namespace
