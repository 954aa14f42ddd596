// The passes of the Game Start Thread over a stored synthetic cartridge, with
// the mod load and the game's entry function replaced by recording fakes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "testbench/guest_memory.h"
#include "testbench/idle_renderer.h"
#include "testbench/temp_folder.h"
#include "vantrel/callbacks.h"
#include "vantrel/events.h"
#include "vantrel/threads.h"
#include "zephr/error_report.h"
#include "zephr/game_entry.h"
#include "zephr/mods.h"
#include "zephr/rom_image.h"
#include "zephr/rsp.h"
#include "zephr/runtime.h"
#include "zephr/save_memory.h"
#include "zephr/stored_rom.h"
#include "zephr/user_data_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* game_id = "test.game";
constexpr uint32_t entry_address = 0x80000400;

std::vector<std::string> g_messages;
// The counters are atomic because the thread test polls g_loader_calls while the Game Start Thread
// raises it.
std::atomic<int> g_entry_calls{0};
bool g_entry_throws = false;
std::atomic<int> g_loader_calls{0};
std::vector<uint32_t> g_loader_bases;

void record_message(const char* text) { g_messages.emplace_back(text); }

// The error message blocks the Game Start Thread while the main loop goes on;
// the user closes the window meanwhile.
void record_message_and_quit(const char* text) {
    // The message is recorded before the quit, so the test can still see which failure was being
    // shown.
    record_message(text);
    zephr::quit_game();
}

// Stands for the game. Throwing thread_terminated imitates a game thread that is ended from
// outside, which the pass has to take as a normal end.
void entry_function(uint8_t*, zephr_context*) {
    ++g_entry_calls;
    if (g_entry_throws) throw vantrel::thread_terminated();
}

// Sees what an earlier pass left in the context, then leaves something itself.
std::vector<uint64_t> g_registers_at_init;
// The three registers are joined with OR, so a single leftover bit in one of them makes the
// recorded value nonzero. The values written afterwards are what the next pass must not see.
void dirty_on_init(uint8_t*, zephr_context* ctx) {
    g_registers_at_init.push_back(ctx->r9 | ctx->r16 | ctx->r31);
    ctx->r9 = 0x55;
    ctx->r16 = 0x66;
    ctx->r31 = 0x80001234;
}

// Fails the first load with two errors, then lets the mod manager load.
std::vector<zephr::ModLoadErrorDetails> failing_then_real(const std::string& mod_game_id, uint8_t* rdram, uint32_t base,
                                                   uint32_t& bytes_used) {
    // The base is recorded before the real load runs, so a test can check that a second attempt
    // starts at the same address. From the second call on it reports 0x2000 bytes used, which
    // moves the heap.
    g_loader_bases.push_back(base);
    auto errors = zephr::load_mods(mod_game_id, rdram, base, bytes_used);
    if (++g_loader_calls == 1) {
        errors.push_back({"mod.one", zephr::ModLoadError::InvalidGame, "bad header"});
        errors.push_back({"mod.two", zephr::ModLoadError::InvalidRomPatch, ""});
    } else {
        bytes_used = 0x2000;
    }
    return errors;
}

// The image is 0x2000 bytes so that it reaches past 0x1000, where the part copied at boot begins.
// Its first four bytes are the usual start of a big-endian cartridge image.
Bytes cartridge() {
    Bytes image(0x2000);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 37 + 1);
    const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(magic, magic + 4, image.begin());
    return image;
}

class RunGame : public testbench::GuestTest {
protected:
    // Run state, games, mods and events are process-wide, so they are reset here as well as in
    // TearDown. The entry is prepared but not registered: a test may still change it and then
    // calls register_game. Its digest is taken from the same image that store_rom writes.
    void SetUp() override {
        zephr::reset_games_for_tests();
        zephr::reset_valid_roms_for_tests();
        zephr::reset_game_run_state_for_tests();
        zephr::unload_mods_for_tests();
        zephr::reset_mods_for_next_start();
        vantrel::reset_events_for_tests();
        zephr::set_rom_contents({});
        zephr::set_user_data_folder(folder.path());
        zephr::set_show_message_callback(record_message);
        g_messages.clear();
        g_entry_calls = 0;
        g_registers_at_init.clear();
        g_entry_throws = false;
        g_loader_calls = 0;
        g_loader_bases.clear();

        entry.digest = zephr::rom_digest(image);
        entry.game_id = game_id;
        entry.entry_address = entry_address;
        entry.entry_function = entry_function;
        entry.save_type = 1;
    }
    // The exit flag is raised before join_saving_thread, which waits for that thread to finish.
    // The fakes are taken out afterwards, so that none of them stays installed for the next test.
    void TearDown() override {
        vantrel::set_exit_flag();
        zephr::join_saving_thread();
        zephr::reset_saving_for_tests();
        zephr::set_mod_loader(nullptr);
        zephr::set_show_message_callback(nullptr);
        zephr::reset_game_run_state_for_tests();
        zephr::unload_mods_for_tests();
        zephr::reset_mods_for_next_start();
        zephr::reset_games_for_tests();
        vantrel::reset_events_for_tests();
    }

    // Writes the image under the game's id with the ending .z64 into the folder that SetUp made
    // the user data folder.
    void store_rom() const { testbench::write_file(folder / (std::string(game_id) + ".z64"), image); }

    testbench::TempFolder folder;
    const Bytes image = cartridge();
    zephr::GameEntry entry;
};

// A true result ends the Game Start Thread; false means the state is idle again and another start
// may follow. Here the quit comes first, so run_game must return true at once instead of waiting
// for a start.
TEST_F(RunGame, QuitBeforeAnyStartEndsThePassWithoutBooting) {
    zephr::register_game(entry);
    store_rom();
    zephr::quit_game();
    EXPECT_TRUE(zephr::run_game(rdram(), &ctx));
    EXPECT_EQ(g_entry_calls, 0);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(RunGame, AStoredRomThatCannotBeLoadedGoesBackToIdleWithoutBooting) {
    zephr::register_game(entry);  // nothing stored
    zephr::start_game(game_id);
    EXPECT_FALSE(zephr::run_game(rdram(), &ctx));
    EXPECT_EQ(g_messages, std::vector<std::string>{"Error opening stored ROM! Please restart this program."});
    EXPECT_EQ(zephr::game_run_state_value(), zephr::game_state::idle);
    EXPECT_EQ(g_entry_calls, 0);
    EXPECT_EQ(mem.u32(entry_address), 0u);  // no boot image copied
}

// An id without an entry takes the same path as a missing file: one message, then idle.
TEST_F(RunGame, AnUnregisteredGameIdIsAFailedLoadToo) {
    zephr::start_game("no.such.game");
    EXPECT_FALSE(zephr::run_game(rdram(), &ctx));
    EXPECT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(zephr::game_run_state_value(), zephr::game_state::idle);
}

// The entry function throws after it was counted. run_game catches that, shows no message and
// returns true, as it would after a game that simply returned.
TEST_F(RunGame, BootsRunsTheEntryAndEndsQuietlyOnThreadTermination) {
    g_entry_throws = true;
    zephr::register_game(entry);
    store_rom();
    zephr::start_game(game_id);
    EXPECT_TRUE(zephr::run_game(rdram(), &ctx));
    EXPECT_EQ(g_entry_calls, 1);
    EXPECT_TRUE(g_messages.empty());
    // The boot image: the cartridge from 0x1000 at the entry address, and the boot globals.
    EXPECT_EQ(mem.u8(entry_address), image[0x1000]);
    EXPECT_EQ(mem.u8(entry_address + 0x17), image[0x1017]);
    // The boot globals include the memory size, 0x800000 bytes or 8 MiB.
    EXPECT_EQ(mem.u32(0x80000318), 0x800000u);
    // Without mods the heap starts at 0x81000000; its capacity is at +136.
    EXPECT_EQ(mem.u32(0x81000000 + 136), 0x1F000000u - 160u);
    EXPECT_EQ(zephr::get_save_type(), 1);
    EXPECT_EQ(zephr::get_save_file_path(), folder / "saves" / "test.game.bin");
}

// The first pass fails in the mod load and never reaches the entry function; the second starts
// over and boots.
TEST_F(RunGame, AModLoadErrorShowsTheListGoesBackToIdleAndTheNextStartLoadsAnew) {
    entry.mod_game_id = "velquora";
    zephr::register_game(entry);
    store_rom();
    zephr::set_mod_loader(failing_then_real);

    zephr::start_game(game_id);
    EXPECT_FALSE(zephr::run_game(rdram(), &ctx));
    ASSERT_EQ(g_messages.size(), 1u);
    // An error with detail text gets it in parentheses, one with an empty text ends after the
    // description.
    EXPECT_EQ(g_messages[0], "Error loading mods:\n\nmod.one: Invalid game (bad header)\nmod.two: Invalid ROM patch\n");
    EXPECT_EQ(zephr::game_run_state_value(), zephr::game_state::idle);
    EXPECT_EQ(g_entry_calls, 0);

    // The stored ROM disappears between the passes: the second pass loads it
    // again from the start, so it must be there.
    zephr::start_game(game_id);
    EXPECT_TRUE(zephr::run_game(rdram(), &ctx));
    EXPECT_EQ(g_messages.size(), 1u) << g_messages.back();
    EXPECT_EQ(g_entry_calls, 1);
    // Both loads got the same base, so nothing the failed pass used was added to it.
    EXPECT_EQ(g_loader_bases, (std::vector<uint32_t>{0x81000000u, 0x81000000u}));
    // The heap follows the bytes the mods took.
    EXPECT_EQ(mem.u32(0x81002000 + 136), (0x1F000000u - 0x2000u - 160u) & ~31u);
}

// A failed load must leave nothing behind that blocks or replaces the next one: the file is stored
// between the two starts and the second start finds it.
TEST_F(RunGame, ASecondStartAfterAFailedRomLoadBootsOnceTheRomIsThere) {
    zephr::register_game(entry);
    zephr::start_game(game_id);
    EXPECT_FALSE(zephr::run_game(rdram(), &ctx));
    store_rom();
    zephr::start_game(game_id);
    EXPECT_TRUE(zephr::run_game(rdram(), &ctx));
    EXPECT_EQ(g_entry_calls, 1);
}

// A quit that comes while a failed start shows its message finds the state at
// "start requested" and so cannot turn it into "quit before start": the pass
// must end the thread, or the next wait would never end and the shut-down,
// which joins the thread, would hang.
class RunGameQuitDuringFailure : public RunGame, public testing::WithParamInterface<bool> {};

// The same failures return false in the tests above. The quit during the message turns the result
// into true, and the single message shows that the pass did not go round again.
TEST_P(RunGameQuitDuringFailure, EndsTheThreadInsteadOfWaitingAgain) {
    const bool mods_fail = GetParam();
    zephr::set_show_message_callback(record_message_and_quit);
    entry.mod_game_id = "velquora";
    zephr::register_game(entry);
    // Without a stored ROM the pass fails before the mods are loaded, so the failing loader is
    // needed in just one of the two cases.
    if (mods_fail) {
        store_rom();
        zephr::set_mod_loader(failing_then_real);
    }
    zephr::start_game(game_id);
    EXPECT_TRUE(zephr::run_game(rdram(), &ctx));
    EXPECT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_entry_calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, RunGameQuitDuringFailure, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& mods_fail) {
                             return std::string(mods_fail.param ? "mod_load_error" : "stored_rom_missing");
                         });

using RenderingStub = testbench::IdleRenderer;

// The whole thread in a child process: the OS threads it starts run on for
// the rest of the process.
TEST_F(RunGame, TheGameStartThreadZeroesTheContextBeforeEachPassAndEndsAfterTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    entry.mod_game_id = "velquora";
    // The hook runs in both passes, also in the one whose mod load fails, and leaves registers
    // dirty for the following pass to clear.
    entry.on_init_hook = dirty_on_init;
    zephr::register_game(entry);
    store_rom();
    zephr::set_mod_loader(failing_then_real);
    vantrel::RendererCallbacks renderer;
    // The stub stands in for a real renderer, so the thread can come up without a window.
    renderer.create_render_context = [](std::unique_ptr<vantrel::renderer::RendererContext>& out, uint8_t*,
                                        const vantrel::WindowHandle&, bool) {
        out = std::make_unique<RenderingStub>();
    };
    vantrel::preinit_callbacks({}, renderer, {}, {}, {}, {}, {}, {});

    auto run = [&] {
        zephr::start_game(game_id);
        std::thread game_start(zephr::game_start_thread_main, rdram(), vantrel::WindowHandle{});
        // The second start comes from here once the first has gone back to idle.
        while (g_loader_calls == 0 || zephr::is_game_started()) std::this_thread::yield();
        zephr::start_game(game_id);
        game_start.join();
        // Two zeros mean that the hook ran twice and found the registers clean both times,
        // including after it had dirtied them itself.
        const bool ok = g_entry_calls == 1 && g_registers_at_init == std::vector<uint64_t>{0, 0};
        // Ends the child at once, without destructors or exit handlers, because other threads are
        // still running and could use what those would tear down.
        std::_Exit(ok ? 0 : 2);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "Error loading mods:");
}

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// With the address space capped below 4 GiB the guest memory cannot be
// reserved: the start reports it and returns without a Game Start Thread.
TEST_F(RunGame, WhenGuestMemoryCannotBeReservedTheStartReportsItAndReturns) {
    if (sanitized) GTEST_SKIP() << "the sanitizers' shadow memory needs the address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto start = [&] {
        // The cap is 2 GiB and is set in the child, so it does not reach the other tests. Exit
        // code 3 marks a cap that could not be set, apart from 2 for a wrong result.
        const rlimit cap{0x80000000ull, 0x80000000ull};
        if (setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(3);
        vantrel::WindowHandle window;
        vantrel::ErrorCallbacks errors;
        errors.show_message = record_message;
        // The version and the RSP callbacks are checked after this returns, so they have to be in
        // place although the start fails at the memory.
        zephr::runtime_start(zephr::ProjectVersion{1, 2, 3, "-x"}, window, {}, {}, {}, {}, {}, {}, errors, {});
        const zephr::ProjectVersion v = zephr::get_project_version();
        // The OS services were handed the runtime's own RSP start and task run.
        const bool rsp_installed = vantrel::rsp_callbacks().init_rsp == &zephr::init_rsp &&
                                   vantrel::rsp_callbacks().run_rsp_task == &zephr::run_rsp_task;
        std::_Exit(g_messages == std::vector<std::string>{"Failed to allocate memory!"} && v.major == 1 &&
                           v.suffix == "-x" && rsp_installed
                       ? 0
                       : 2);
    };
    EXPECT_EXIT(start(), testing::ExitedWithCode(0), "Failed to allocate memory!");
}

// The numbers and the suffix are compared just for texts that parse; in the other rows they are
// fillers.
struct VersionCase {
    std::string text;
    bool parses;
    int32_t major, minor, patch;
    std::string suffix;
};

// GoogleTest finds this by argument-dependent lookup and prints the text of a failing row instead
// of its raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ProjectVersionParse : public testing::TestWithParam<VersionCase> {};

// The 9s and "-keep" are marks that no row expects from a parse. For "1.0.65536" the first two
// numbers are good, yet they must not reach the output when the third fails.
TEST_P(ProjectVersionParse, ParsesOrLeavesTheOutputUntouched) {
    const VersionCase& c = GetParam();
    zephr::ProjectVersion out{9, 9, 9, "-keep"};
    EXPECT_EQ(zephr::ProjectVersion::from_string(c.text, out), c.parses);
    if (c.parses) {
        EXPECT_EQ(out.major, c.major);
        EXPECT_EQ(out.minor, c.minor);
        EXPECT_EQ(out.patch, c.patch);
        EXPECT_EQ(out.suffix, c.suffix);
    } else {
        EXPECT_EQ(out.major, 9);
        EXPECT_EQ(out.minor, 9);
        EXPECT_EQ(out.patch, 9);
        EXPECT_EQ(out.suffix, "-keep");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ProjectVersionParse,
                         testing::Values(VersionCase{"1.0.1", true, 1, 0, 1, ""},
                                         VersionCase{"1.0.1-beta", true, 1, 0, 1, "-beta"},
                                         VersionCase{"2.10.300+build.7", true, 2, 10, 300, "+build.7"},
                                         VersionCase{"65535.0.65535", true, 65535, 0, 65535, ""},
                                         VersionCase{"00001.0.0", true, 1, 0, 0, ""},
                                         VersionCase{"1.0", false, 0, 0, 0, ""},
                                         VersionCase{"1.0.1x", false, 0, 0, 0, ""},
                                         VersionCase{"1.0.", false, 0, 0, 0, ""},
                                         VersionCase{"1..1", false, 0, 0, 0, ""},
                                         VersionCase{".0.1", false, 0, 0, 0, ""},
                                         VersionCase{"65536.0.1", false, 0, 0, 0, ""},
                                         VersionCase{"1.0.65536", false, 0, 0, 0, ""},
                                         VersionCase{"000001.0.1", false, 0, 0, 0, ""},
                                         VersionCase{"1.+0.1", false, 0, 0, 0, ""},
                                         VersionCase{"1.0.1.2", false, 0, 0, 0, ""},
                                         VersionCase{"", false, 0, 0, 0, ""}));

// Writing does not check the suffix. "0.1.0x" comes out as it is, although from_string would
// refuse a suffix that begins with a letter.
TEST(ProjectVersionText, IsTheThreeNumbersThenTheSuffixAsItIs) {
    const std::pair<zephr::ProjectVersion, const char*> cases[] = {
        {{1, 0, 1, "-dev"}, "1.0.1-dev"},
        {{1, 0, 1, ""}, "1.0.1"},
        {{65535, 10, 300, "+build.7"}, "65535.10.300+build.7"},
        {{0, 1, 0, "x"}, "0.1.0x"},
    };
    for (const auto& [version, text] : cases) EXPECT_EQ(version.to_string(), text);
}

// These values are what a version holds before a parse or an assignment, since a failed parse
// leaves its output as it was.
TEST(ProjectVersionDefault, IsZeroOneZeroWithoutSuffix) {
    const zephr::ProjectVersion version;
    EXPECT_EQ(version.major, 0);
    EXPECT_EQ(version.minor, 1);
    EXPECT_EQ(version.patch, 0);
    EXPECT_EQ(version.suffix, "");
}

}  // namespace
