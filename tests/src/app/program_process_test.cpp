// The program as a process: the process tests' build of it (the real main
// with the test program entry) started with arguments, environment and
// working directory of each case, its status and output checked.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "mod_source.h"
#include "process_test_rom.h"
#include "testbench/mips_encoder.h"
#include "platform/file_dialog.h"
#include "testbench/await.h"
#include "testbench/temp_folder.h"
#include "testbench/zip_builder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using velquora_test::process_test_rom;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

struct RunResult {
    int status = -1;
    std::string err;
    std::string out;
};

class ProgramProcess : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
        fs::create_directories(home());
        fs::create_directories(work());
        env_["HOME"] = home().string();
        env_["XDG_DATA_HOME"] = xdg().string();
        env_["SDL_AUDIODRIVER"] = "dummy";
    }

    fs::path home() const { return folder.path() / "home"; }
    fs::path xdg() const { return folder.path() / "xdg"; }
    fs::path work() const { return folder.path() / "work"; }
    fs::path data() const { return xdg() / "Velquora"; }

    void set_env(const std::string& name, const std::string& value) { env_[name] = value; }
    void unset_env(const std::string& name) { env_.erase(name); }

    // The inherited environment without VQ_ switches and the folders of the
    // user, then this case's variables.
    std::vector<std::string> environment() const {
        std::map<std::string, std::string> all;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            const auto eq = entry.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = entry.substr(0, eq);
            if (name.rfind("VQ_", 0) == 0 || name == "XDG_DATA_HOME" || name == "HOME") continue;
            all[name] = entry.substr(eq + 1);
        }
        for (const auto& [name, value] : env_) all[name] = value;
        std::vector<std::string> out;
        for (const auto& [name, value] : all) out.push_back(name + "=" + value);
        return out;
    }

    // The program copied into a folder of its own, so files beside it can be
    // laid per case; runs after this one start that copy.
    fs::path copy_program() {
        const fs::path bin = folder.path() / "bin";
        fs::create_directories(bin);
        program_ = bin / fs::path(VQ_PROCESS_TEST_PROGRAM).filename();
        fs::copy_file(VQ_PROCESS_TEST_PROGRAM, program_);
        return bin;
    }

    RunResult run(const std::vector<std::string>& args) const { return finish(start(args)); }

    // Starts the program; finish waits for it to end.
    pid_t start(const std::vector<std::string>& args) const {
        const std::vector<std::string> env_text = environment();
        const std::string program = program_.string();
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        const pid_t pid = fork();
        if (pid == 0) {
            const int err = open(err_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int out = open(out_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || out < 0 || chdir(work().c_str()) != 0) _exit(120);
            if (address_space_cap_ != 0) {
                const rlimit cap{address_space_cap_, address_space_cap_};
                if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(122);
            }
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            execve(argv[0], argv.data(), envp.data());
            _exit(121);
        }
        return pid;
    }
    RunResult finish(pid_t pid) const {
        RunResult result;
        int wait_status = 0;
        if (pid > 0 && waitpid(pid, &wait_status, 0) == pid)
            result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
        result.err = testbench::read_text_file(err_path());
        result.out = testbench::read_text_file(out_path());
        // The program ends with _Exit, which skips the sanitizers' own exit
        // status, so their reports are looked for in its output.
        for (const char* report : {"WARNING: ThreadSanitizer", "ERROR: AddressSanitizer", "runtime error:"})
            EXPECT_EQ(result.err.find(report), std::string::npos) << result.err;
        return result;
    }
    fs::path err_path() const { return folder.path() / "stderr.txt"; }
    fs::path out_path() const { return folder.path() / "stdout.txt"; }

    fs::path write_rom(const std::string& name, const std::vector<uint8_t>& image) const {
        const fs::path path = folder.path() / name;
        testbench::write_file(path, image);
        return path;
    }

    testbench::TempFolder folder;

    // Runs another build of the program from here on.
    void use_program(const fs::path& program) { program_ = program; }

    // Caps the program's address space (bytes), so large reservations fail.
    void cap_address_space(rlim_t bytes) { address_space_cap_ = bytes; }

private:
    std::map<std::string, std::string> env_;
    rlim_t address_space_cap_ = 0;
    fs::path program_ = VQ_PROCESS_TEST_PROGRAM;
};

// The lines in the order given, each after the one before.
void expect_in_order(const std::string& text, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << line << "\" in\n" << text;
        at = found + line.size();
    }
}

const std::vector<std::string> full_run_lines = {
    "[launcher] VQ_AUTOSTART set -- skipping the launcher.\n",
    "[test] renderer created for a window: yes\n",
    "[test] entry function runs\n",
    "[test] answers: 10 20 30\n",
    "[test] main thread ended and was joined\n",
    "[test] quit requested\n",
    "[test] renderer shut down\n",
    "[test] runtime returned; guest thread contexts alive: 2\n",
};

// An ordinary exit (main returns): the exit handler that the run registered
// in main goes first, then the UI's two from the program's start, the event
// queue's before the state's; the program says nothing after them (a
// sanitizer's report at exit may).
void expect_the_exit_handlers_ran_last(const std::string& err) {
    const std::vector<std::string> lines = {"[test] exit handler registered in main\n",
                                            "[test] UI exit handler: UI event queue destroyed\n",
                                            "[test] UI exit handler: no UI state left\n"};
    expect_in_order(err, lines);
    EXPECT_EQ(err.rfind("[test] "), err.rfind(lines.back())) << err;
}

// The end of a run is at once: no exit handler runs.
void expect_no_exit_handler_ran(const std::string& err) {
    EXPECT_EQ(err.find("exit handler"), std::string::npos) << err;
}

// The names of the host threads left when the runtime returned.
std::vector<std::string> threads_left(const std::string& err) {
    std::vector<std::string> names;
    const std::string tag = "[test] thread: ";
    for (std::size_t at = err.find(tag); at != std::string::npos; at = err.find(tag, at)) {
        at += tag.size();
        names.push_back(err.substr(at, err.find('\n', at) - at));
    }
    return names;
}

// A thread takes the name of the thread that made it, and the Game Start
// Thread makes all the threads the runtime joins (the graphics, SP task and
// VI threads, the thread cleaner, the save thread): any of them, or the Game
// Start Thread itself, still there would show as "Game Start Thre". The timer
// thread, blocked guest threads ("[Game] n") and SDL's threads stay.
void expect_the_runtime_threads_joined(const std::string& err) {
    const std::vector<std::string> names = threads_left(err);
    EXPECT_FALSE(names.empty()) << err;
    EXPECT_EQ(std::count(names.begin(), names.end(), "Game Start Thre"), 0) << err;
}

TEST_F(ProgramProcess, AValidRomIsStoredAndAutostartRunsTheGameToAnOrderlyEnd) {
    set_env("VQ_AUTOSTART", "1");
    const RunResult first = run({write_rom("dump.z64", process_test_rom()).string()});
    EXPECT_EQ(first.status, 0) << first.err;
    expect_in_order(first.err, full_run_lines);
    expect_the_runtime_threads_joined(first.err);
    expect_no_exit_handler_ran(first.err);
    EXPECT_EQ(testbench::read_file(data() / "velquora.us.z64"), process_test_rom());
    for (const char* name : {"general.json", "graphics.json", "controls.json", "sound.json", "mods", "mod_config"})
        EXPECT_TRUE(fs::exists(data() / name)) << name;

    // The stored copy alone is enough from now on.
    const RunResult second = run({});
    EXPECT_EQ(second.status, 0) << second.err;
    expect_in_order(second.err, full_run_lines);
}

// A game thread that the game's timer wakes after the quit runs game code
// while the process ends. The end is at once, so that code meets nothing
// already destroyed: an end through the exit handlers and static
// destructors crashed in most such runs. Three runs, as that is a matter of
// timing.
TEST_F(ProgramProcess, AGameThreadThatATimerWakesAfterTheQuitDoesNotDisturbTheEnd) {
    set_env("VQ_AUTOSTART", "1");
    set_env("VQ_TEST_TIMER_AFTER_QUIT", "1");
    const std::string dump = write_rom("dump.z64", process_test_rom()).string();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const RunResult result = run({dump});
        EXPECT_EQ(result.status, 0) << result.err;
        expect_in_order(result.err, {"[test] quit requested\n", "[test] timer woke a game thread after the quit\n"});
        expect_no_exit_handler_ran(result.err);
    }
}

std::string mod_manifest(const std::string& id, const std::string& more = "") {
    return R"({"game_id": "velquora", "id": ")" + id + R"(", "display_name": ")" + id +
           R"(", "version": "1.0.0", "authors": [], "minimum_zephr_version": "0.0.1")" + more + "}";
}

// A mods folder laid out before the start: the scan's lines at start, and a
// setting changed less than a second before quitting is in its file after it.
TEST_F(ProgramProcess, TheModsFolderIsScannedAndAChangedSettingSurvivesQuitting) {
    const fs::path mods = data() / "mods";
    fs::create_directories(mods);
    testbench::write_file(mods / "A.zpm", testbench::build_zip({{"mod.json", mod_manifest("a"), true, {}}}));
    testbench::write_entries_to_folder(
        mods / "B", {{"mod.json",
                      mod_manifest("b", R"(, "config_schema": {"options": [{"id": "name", "name": "Name",
                                       "type": "String", "default": "first"}]})"),
                      false,
                      {}}});
    testbench::write_text_file(mods / "notes.txt", "not a mod");
    fs::create_directories(mods / "D");
    set_env("VQ_TEST_QUIT_WHEN_IDLE", "1");
    set_env("VQ_TEST_SET_MOD_OPTION", "b:name:changed");

    const RunResult first = run({});
    EXPECT_EQ(first.status, 0) << first.err;
    expect_in_order(first.out, {"Opening mod A\n", "Opening mod B\n", "Opening mod D\n",
                                "Skipping non-mod notes.txt\n",
                                "Error opening mod " + (mods / "D").string() + ": Mod is missing a mod.json ()\n"});
    expect_in_order(first.err, {"[test] mod option before: first\n", "[test] still waiting for a start\n"});
    EXPECT_NE(testbench::read_text_file(data() / "mod_config" / "b.json").find("\"name\": \"changed\""),
              std::string::npos);

    const RunResult second = run({});
    EXPECT_EQ(second.status, 0) << second.err;
    expect_in_order(second.err, {"[test] mod option before: changed\n"});
}

TEST_F(ProgramProcess, WithoutArgumentOrStoredRomTheProgramWaitsUntilItIsClosed) {
    set_env("VQ_TEST_QUIT_WHEN_IDLE", "1");
    const RunResult result = run({});
    EXPECT_EQ(result.status, 0) << result.err;
    expect_in_order(result.err, {"[test] renderer created for a window: yes\n", "[test] still waiting for a start\n",
                                 "[test] renderer shut down\n",
                                 "[test] runtime returned; guest thread contexts alive: 0\n"});
    expect_the_runtime_threads_joined(result.err);
    expect_no_exit_handler_ran(result.err);
    EXPECT_EQ(result.err.find("[test] entry function runs"), std::string::npos);
}

using testbench::await;

// xdotool with its arguments; its standard output, empty when it failed.
// Each call is bounded: a focus wait (--sync) can block for ever when another
// test's window keeps the focus.
std::string xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"timeout", "5", "xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = -1;
    std::string output;
    if (!platform::run_command(argv, status, output) || status != 0) return {};
    return output.empty() ? std::string("\n") : output;
}

// A folder mod whose MIPS code reads its own option through the mod API and
// replaces the game function that the entry then calls directly.
TEST_F(ProgramProcess, AModReplacesAGameFunctionAndReadsItsOptionThroughTheModApi) {
    namespace m = testbench::mips;
    using namespace mod_load_test;
    ModSource code;
    code.add_section(0x80F00000,
                     {{m::lui(m::a0, 0), m::addiu(m::a0, m::a0, 0), m::jal(0), m::nop(), m::jr(m::ra), m::nop()}},
                     {'l', 'e', 'v', 'e', 'l', 0, 0, 0});
    code.reloc(0, 0, reloc_hi16, 0x18, local_section);
    code.reloc(0, 4, reloc_lo16, 0x18, local_section);
    code.import("zephr_get_config_u32", code.dependency("*"));
    code.reloc(0, 8, reloc_26, 0, import_section);
    code.replace(0, 0x1000, 0x80000400);
    code.write(data() / "mods" / "m",
               mod_manifest("m", R"(, "config_schema": {"options": [{"id": "level", "name": "Level",
                                 "type": "Number", "default": 7}]})"));
    set_env("VQ_AUTOSTART", "1");
    set_env("VQ_TEST_MOD_GAME_FUNCTION", "1");
    const RunResult result = run({write_rom("dump.z64", process_test_rom()).string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Loading mod m\n"), std::string::npos) << result.out;
    expect_in_order(result.err, {"[test] entry function runs\n", "[test] game function gives 7\n",
                                 "[test] answers: 10 20 30\n"});
}

// A mod with code cannot be switched on or off while the game runs. The Mods
// tab opened before the start offers installing, rescanning and the mod's
// switch; once the game has started the event pump tells the mod menu so,
// once, and the tab opened in play has all three disabled (the real
// renderer draws the UI; its driver is not built for the sanitizers).
TEST_F(ProgramProcess, OnceTheGameHasStartedTheModsTabLocksInstallingRescanningAndACodeModsSwitch) {
    if (sanitized) GTEST_SKIP() << "the renderer's driver is not instrumented";
    namespace m = testbench::mips;
    using namespace mod_load_test;
    ModSource code;
    code.add_section(0x80F00000, {{m::addiu(m::v0, m::zero, 5), m::jr(m::ra), m::nop()}}, {});
    code.replace(0, 0x1000, 0x80000400);
    code.write(data() / "mods" / "locked", mod_manifest("locked"));
    set_env("VQ_TEST_MOD_GAME_FUNCTION", "1");
    set_env("VQ_TEST_REAL_RENDERER", "1");
    set_env("VQ_TEST_MOD_MENU_IN_PLAY", "1");
    const RunResult result = run({write_rom("dump.z64", process_test_rom()).string()});
    EXPECT_EQ(result.status, 0) << result.err;
    expect_in_order(result.err, {"[test] mods tab before the start: install 1, refresh 1, switch 1\n",
                                 "[test] entry function runs\n", "[test] game function gives 5\n",
                                 "[test] frame submitted\n",
                                 "[test] mods tab in play: install 0, refresh 0, switch 0\n",
                                 "[test] update_mod_menu calls: 1\n",
                                 "[test] update_mod_menu calls at the end: 1\n"});
}

// The key goes in through the X server as a user's would, to the window that
// has the focus; the game's controller thread sees Space as A and its
// release as nothing held.
TEST_F(ProgramProcess, AKeyPressedIntoTheWindowReachesTheGamesControllerReadAsItsButton) {
    ASSERT_FALSE(xdotool({"version"}).empty()) << "xdotool is needed (deps/debian-packages.txt)";
    set_env("VQ_AUTOSTART", "1");
    set_env("VQ_TEST_READ_CONTROLLER", "1");
    const pid_t pid = start({write_rom("dump.z64", process_test_rom()).string()});
    ASSERT_GT(pid, 0);
    const auto printed = [&](const char* line) {
        return testbench::read_text_file(err_path()).find(line) != std::string::npos;
    };
    std::string window;
    const bool reading = await([&] { return printed("[test] reading controller 0"); }) && await([&] {
        window = xdotool({"search", "--all", "--pid", std::to_string(pid), "--name", "^Velquora: Zephred$"});
        window = window.substr(0, window.find('\n'));
        return !window.empty();
    });
    // Other tests' windows may take the focus meanwhile, which releases the
    // key (and a key pressed then goes to them): the press is tried again.
    bool pressed = false;
    if (reading) {
        for (int attempt = 0; attempt < 6 && !pressed; ++attempt) {
            xdotool({"windowfocus", "--sync", window});
            xdotool({"keydown", "space"});
            for (int i = 0; i < 200 && !pressed; ++i) {
                pressed = printed("[test] controller 0 buttons 0x8000");
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_FALSE(xdotool({"keyup", "space"}).empty());
        }
    } else {
        kill(pid, SIGKILL);
    }
    const RunResult result = finish(pid);
    EXPECT_TRUE(reading) << result.err;
    EXPECT_TRUE(pressed) << result.err;
    EXPECT_EQ(result.status, 0) << result.err;
    expect_in_order(result.err, {"[test] entry function runs\n", "[test] reading controller 0, pattern 0x01\n",
                                 "[test] controller 0 buttons 0x8000\n", "[test] controller 0 buttons 0x0000\n",
                                 "[test] main thread ended and was joined\n", "[test] quit requested\n"});
}

TEST_F(ProgramProcess, AutostartWithoutAStoredRomEndsWithStatusOne) {
    set_env("VQ_AUTOSTART", "");
    const RunResult result = run({});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(std::string("VQ_AUTOSTART is set but no validated ROM is stored. Pass the retail ROM "
                                          "once:\n  ") +
                              VQ_PROCESS_TEST_PROGRAM + " \"/path/to/Velquora (USA).z64\"\n"),
              std::string::npos)
        << result.err;
    expect_the_exit_handlers_ran_last(result.err);
}

TEST_F(ProgramProcess, AStoredRomThatNoLongerMatchesIsDeletedAndAutostartFails) {
    std::vector<uint8_t> changed = process_test_rom();
    changed[0x100] ^= 0xFF;
    fs::create_directories(data());
    testbench::write_file(data() / "velquora.us.z64", changed);
    set_env("VQ_AUTOSTART", "1");
    EXPECT_EQ(run({}).status, 1);
    EXPECT_FALSE(fs::exists(data() / "velquora.us.z64"));
}

// SDL starts only its audio, joystick and game-controller parts; an audio
// driver that does not exist makes that fail before anything else is done.
TEST_F(ProgramProcess, WhenSdlCannotStartTheProgramSaysWhyAndEndsWithStatusOne) {
    set_env("SDL_AUDIODRIVER", "no_such_driver");
    set_env("VQ_AUTOSTART", "1");
    // SDL's half-done start leaves a D-Bus buffer behind that no pointer
    // reaches any more; under AddressSanitizer that would be reported at exit.
    set_env("ASAN_OPTIONS", "detect_leaks=0");
    const RunResult result = run({write_rom("dump.z64", process_test_rom()).string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Failed to initialize SDL: Audio target 'no_such_driver' not available\n");
    EXPECT_FALSE(fs::exists(data()));
}

// The runtime returns at once when it cannot reserve guest memory; a start
// that never ran is no success.
TEST_F(ProgramProcess, WhenGuestMemoryCannotBeReservedTheProgramSaysSoAndEndsWithStatusOne) {
    if (sanitized) GTEST_SKIP() << "the sanitizers' shadow memory needs the address space";
    cap_address_space(0x80000000ull);
    set_env("VQ_AUTOSTART", "1");
    const RunResult result = run({write_rom("dump.z64", process_test_rom()).string()});
    EXPECT_EQ(result.status, 1) << result.err;
    expect_in_order(result.err, {"[launcher] VQ_AUTOSTART set -- skipping the launcher.\n",
                                 "Failed to allocate memory!\n", "[message] Failed to allocate memory!\n",
                                 "[test] message box: Failed to allocate memory!\n"});
    EXPECT_EQ(result.err.find("[test] entry function runs"), std::string::npos);
}

struct MappingCase {
    const char* name;
    const char* file;  // nullptr: no file beside the program
    std::string before_path;
    std::string after_path;  // the joystick count is the machine's
};
void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class ProgramControllerMappings : public ProgramProcess, public testing::WithParamInterface<MappingCase> {};

// Either way the start goes on to the window and the wait.
TEST_P(ProgramControllerMappings, AreLoadedFromBesideTheProgramOrReported) {
    const MappingCase& c = GetParam();
    const fs::path database = copy_program() / "zephrcontrollerdb.txt";
    if (c.file != nullptr) testbench::write_text_file(database, c.file);
    set_env("VQ_TEST_QUIT_WHEN_IDLE", "1");
    const RunResult result = run({});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string expected = c.before_path + database.string() + c.after_path;
    EXPECT_NE(result.err.find(expected), std::string::npos) << "expected: " << expected << "\nin:\n" << result.err;
    expect_in_order(result.err, {expected, c.file != nullptr ? " joystick(s) attached\n" : "\n",
                                 "[test] still waiting for a start\n"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramControllerMappings,
    testing::Values(
        MappingCase{"two_mappings",
                    "# two pads\n"
                    "03000000341200007856000001000000,First Pad,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n"
                    "03000000341200007956000001000000,Second Pad,a:b0,b:b1,platform:Linux,\n",
                    "[input] 2 controller mappings from ", ", "},
        MappingCase{"no_file", nullptr, "[input] failed to load controller mappings from ", ": Couldn't open "}),
    [](const testing::TestParamInfo<MappingCase>& c) { return std::string(c.param.name); });

struct RejectedRom {
    const char* name;
    int code;
    bool valid_rom_stored_before;
};
void PrintTo(const RejectedRom& c, std::ostream* os) { *os << c.name; }

class ProgramRejectsRom : public ProgramProcess, public testing::WithParamInterface<RejectedRom> {};

TEST_P(ProgramRejectsRom, PrintsTheCheckResultAndEndsWithStatusOne) {
    const RejectedRom& c = GetParam();
    if (c.valid_rom_stored_before) {
        fs::create_directories(data());
        testbench::write_file(data() / "velquora.us.z64", process_test_rom());
    }
    fs::path dump;
    switch (c.code) {
        case 1: dump = folder.path() / "missing.z64"; break;
        case 2: dump = write_rom("text.z64", {'n', 'o', 't', ' ', 'a', ' ', 'r', 'o', 'm'}); break;
        default: {
            std::vector<uint8_t> other = process_test_rom();
            other[0x20] = 'X';
            other[0x200] ^= 1;
            dump = write_rom("other.z64", other);
        }
    }
    set_env("VQ_AUTOSTART", "1");  // never reached
    const RunResult result = run({dump.string(), "ignored-second-argument"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("ROM validation failed for " + dump.string() + " (error " + std::to_string(c.code) +
                              ").\nThis port wants an unmodified NTSC-U (USA) cartridge dump, sha1 " +
                              velquora_test::process_test_sha1 + ".\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("[test] entry function runs"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Dumps, ProgramRejectsRom,
                         testing::Values(RejectedRom{"missing_file", 1, false}, RejectedRom{"not_a_rom", 2, false},
                                         RejectedRom{"another_game", 3, false},
                                         RejectedRom{"another_game_over_a_valid_stored_rom", 3, true}),
                         [](const testing::TestParamInfo<RejectedRom>& rom) { return std::string(rom.param.name); });

// A build without the expected digests cannot accept any dump: it says so,
// names the two build settings and shows the offered dump's own digests (of
// its big-endian image, whatever order the file has).
TEST_F(ProgramProcess, ABuildWithoutTheExpectedDigestShowsTheOfferedDumpsDigests) {
    use_program(VQ_PROCESS_TEST_PROGRAM_NO_DIGEST);
    std::vector<uint8_t> other = process_test_rom();
    other[0x200] ^= 1;
    const fs::path big_endian = write_rom("big_endian.z64", other);
    std::vector<uint8_t> swapped = other;
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    const fs::path dump = write_rom("swapped.v64", swapped);

    char xxh3[19];
    std::snprintf(xxh3, sizeof xxh3, "0x%016llx", static_cast<unsigned long long>(XXH3_64bits(other.data(), other.size())));
    const std::string sha1 = testbench::sha1sum_of(big_endian);
    ASSERT_EQ(sha1.size(), 40u);

    const RunResult result = run({dump.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("ROM validation failed for " + dump.string() + " (error 5).\n"
                              "This build has no expected digest of the NTSC-U (USA) cartridge dump: it was built "
                              "without the settings VQ_ROM_XXH3 and VQ_ROM_SHA1, so no dump can pass the check.\n"
                              "The dump offered has, in big-endian order, XXH3-64 " + std::string(xxh3) +
                              " and SHA-1 " + sha1 + ".\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("build with -DVQ_ROM_XXH3=" + std::string(xxh3) + " -DVQ_ROM_SHA1=" + sha1 + ".\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("sha1 ."), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(data() / "velquora.us.z64"));
}

TEST_F(ProgramProcess, ABuildWithoutTheExpectedDigestSaysWhenTheFileIsNoDump) {
    use_program(VQ_PROCESS_TEST_PROGRAM_NO_DIGEST);
    const fs::path dump = write_rom("text.z64", {'n', 'o', 't', ' ', 'a', ' ', 'r', 'o', 'm'});
    const RunResult result = run({dump.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("ROM validation failed for " + dump.string() + " (error 2).\nThis build has no expected "
                              "digest"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("The file offered is not a cartridge dump that could be read, so it has no digests.\n"),
              std::string::npos)
        << result.err;
}

TEST_F(ProgramProcess, WithoutXdgDataHomeTheUserDataLivesUnderTheHomeFolder) {
    unset_env("XDG_DATA_HOME");
    set_env("VQ_TEST_QUIT_WHEN_IDLE", "1");
    const RunResult result = run({write_rom("dump.z64", process_test_rom()).string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(home() / ".local/share/Velquora/velquora.us.z64"));
    EXPECT_TRUE(fs::exists(home() / ".local/share/Velquora/general.json"));
    EXPECT_FALSE(fs::exists(xdg()));
}

TEST_F(ProgramProcess, APortableMarkerKeepsEveryFileInTheWorkingDirectory) {
    testbench::write_text_file(work() / "portable.txt", "");
    set_env("VQ_AUTOSTART", "1");
    const RunResult result = run({write_rom("dump.z64", process_test_rom()).string()});
    EXPECT_EQ(result.status, 0) << result.err;
    expect_in_order(result.err, full_run_lines);
    EXPECT_EQ(testbench::read_file(work() / "velquora.us.z64"), process_test_rom());
    for (const char* name : {"general.json", "graphics.json", "controls.json", "sound.json", "mods"})
        EXPECT_TRUE(fs::exists(work() / name)) << name;
    // A first run leaves the four settings files with their defaults.
    for (const char* name : {"general.json", "graphics.json", "controls.json", "sound.json"})
        EXPECT_EQ(testbench::read_text_file(work() / name),
                  testbench::read_text_file(fs::path(VQ_SETTINGS_GOLDEN_DIR) / name))
            << name;
    EXPECT_FALSE(fs::exists(data()));
}

}  // namespace
