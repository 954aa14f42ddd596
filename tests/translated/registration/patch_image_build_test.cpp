// The patch image's build (translated/tools/build_patch_image.py) on a small
// patch section of its own: what it makes of code that calls a native, a game
// function and another patch function, and each fault it stops on, planted.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// One patch section at 0x80801000, 0x100 bytes: `first` at its start with
// room for 0x80 bytes, `second` after it; the image is 0x140 bytes, so the
// initialised state lies at 0x80801100.
constexpr const char* good_first =
    "#include <stdint.h>\n"
    "int native_twice(int);\n"
    "int s6_game_step(int);\n"
    "extern int camera_bias;\n"
    "__attribute__((noinline)) int first(int a) { return native_twice(a) + s6_game_step(a) + camera_bias; }\n";
// The call of first crosses two source files, so the link has to resolve it inside the patch code;
// the first test checks that it leaves no relocation row behind.
constexpr const char* good_second =
    "int first(int);\n"
    "__attribute__((noinline)) int second(int a) { return first(a) + 1; }\n";
// camera_bias has a value and so takes bytes of the image at 0x80801100. camera_scratch has none
// and is expected just past the image, at 0x80801000 + 0x140 = 0x80801140.
constexpr const char* state = "int camera_bias = 7;\nint camera_scratch;\n";

struct Fault {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    const char* first;  // the source of `first`; nullptr leaves it out
    // Looked for as a part of standard error. Where the message goes on with an address that
    // depends on the compiled code, the text stops at its leading digits, as in 0x80801.
    const char* error;  // what the build says
};

class PatchImageBuild : public ::testing::Test {
protected:
    // Writes every input of the build except first.c, which build() adds, so a test picks the
    // source of first and shares the rest.
    void SetUp() override {
        const fs::path m = folder / "manifests";
        fs::create_directories(m);
        fs::create_directories(folder / "mips");
        testbench::write_text_file(m / "sections.tsv",
                                   "section\trom\tram\tsize\tsize_source\n6\t0x001060\t0x80000460\t0x100\tstated\n"
                                   "patch1\t0x000000\t0x80801000\t0x100\tstated\n");
        // The C code calls this function s6_game_step, the section's number before the listed
        // name. It lies at the very start of section 6, which is why its relocation is expected at
        // offset 0.
        testbench::write_text_file(m / "section_006.tsv", "address\tsize\tname\treplaced_by\n0x80000460\t-\tgame_step\t\n");
        // The sizes are left as a dash, so the room of first follows from the next row: 0x80801080
        // - 0x80801000 = 0x80 bytes.
        testbench::write_text_file(m / "patch1.tsv",
                                   "address\tsize\tname\treplaced_by\n0x80801000\t-\tfirst\t\n0x80801080\t-\tsecond\t\n");
        testbench::write_text_file(m / "natives.tsv", "address\tname\n0x8F000004\ttwice\n");
        testbench::write_text_file(m / "globals.tsv", "address\tname\tnote\n0x80801130\tpak_probe_result_map\t\n");
        testbench::write_text_file(folder / "mips" / "second.c", good_second);
        testbench::write_text_file(folder / "mips" / "patch_state.c", state);
    }

    // The build's exit status; its standard error is left in `errors`.
    int build(const char* first) {
        if (first != nullptr) testbench::write_text_file(folder / "mips" / "first.c", first);
        // The paths stand in single quotes so that the shell keeps a path with spaces as one
        // argument. The two output streams go to separate files because the tests search standard
        // error alone.
        const std::string command = std::string("'") + VQ_PYTHON + "' '" + VQ_PATCH_IMAGE_TOOL + "' --manifests '" +
                                    (folder / "manifests").string() + "' --sources '" + (folder / "mips").string() +
                                    "' --out '" + (folder / "out").string() + "' --cc '" + VQ_MIPS_CC + "' --ld '" +
                                    VQ_MIPS_LD + "' --image-size 0x140 > '" + (folder / "stdout.txt").string() +
                                    "' 2> '" + (folder / "stderr.txt").string() + "'";
        // std::system gives a wait status and not the exit code, so it has to be decoded below. A
        // shell that did not exit normally counts as -1, which no test takes for success.
        const int status = std::system(command.c_str());
        errors = testbench::read_text_file(folder / "stderr.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out(const char* name) const { return testbench::read_text_file(folder / "out" / name); }

    testbench::TempFolder folder;
    std::string errors;
};

TEST_F(PatchImageBuild, LinksEachFunctionAtItsAddressWithTheRelocationsOfItsCallsOut) {
    ASSERT_EQ(build(good_first), 0) << errors;
    const std::string layout = out("patch/layout.tsv");
    // first calls the native (absolute, 0xFFFE) and the game function (position 0, offset 0).
    EXPECT_NE(layout.find("function\tpatch1\t0x80801000\t0x"), std::string::npos) << layout;
    EXPECT_NE(layout.find("\t0xFFFE\t0x8F000004\n"), std::string::npos) << layout;
    EXPECT_NE(layout.find("\t0x0\t0x0\n"), std::string::npos) << layout;
    // second's call of first is no relocation: it stays inside the patch code.
    const std::size_t second = layout.find("function\tpatch1\t0x80801080\t");
    // This has to hold before the next search: find() starting at npos finds nothing, and the
    // check for no relocation would then pass without having looked at any row.
    ASSERT_NE(second, std::string::npos) << layout;
    // second is the last function of the layout, so a relocation row after its own row could only
    // be its own.
    EXPECT_EQ(layout.find("reloc", second), std::string::npos) << layout;

    const std::string image = out("patch/image.bin");
    ASSERT_EQ(image.size(), 0x140u);
    EXPECT_NE(image.substr(0, 4), std::string(4, '\0'));
    EXPECT_NE(image.substr(0x80, 4), std::string(4, '\0'));
    // The length is given because the bytes begin with zeros, at which a plain C string would end.
    EXPECT_EQ(image.substr(0x100, 4), std::string("\0\0\0\7", 4)) << "the state's initial value, big-endian";
    const std::string symbols = out("include/velquora/patch_symbols.h");
    // The header splits a state name at its first word: camera_bias becomes bias in the namespace
    // camera.
    EXPECT_NE(symbols.find("namespace velquora::patch_state::camera {\ninline constexpr uint32_t bias = 0x80801100;\n"
                           "inline constexpr uint32_t scratch = 0x80801140;\n"),
              std::string::npos)
        << symbols;
}

class PatchImageFault : public PatchImageBuild, public ::testing::WithParamInterface<Fault> {};

TEST_P(PatchImageFault, StopsTheBuildSayingWhat) {
    if (GetParam().first == nullptr) fs::remove(folder / "mips" / "first.c");
    // A nonzero status alone could come from a broken set-up, such as a missing compiler, so the
    // message is checked as well.
    EXPECT_NE(build(GetParam().first), 0);
    EXPECT_NE(errors.find(GetParam().error), std::string::npos) << errors;
}

// The first case makes 30 volatile stores with differing values, about two instructions each, so
// some 0xF0 bytes against a room of 0x80. In the helper and register cases the + 1 after the call
// keeps it a real call, not a jump at the function's end. The planted jal goes 0x10 past
// game_step's start, while the planted j goes to the start itself and is refused for being a jump.
// The .set noreorder keeps the written nop in the delay slot.
INSTANTIATE_TEST_SUITE_P(
    Planted, PatchImageFault,
    ::testing::Values(
        Fault{"outgrows_its_room",
              "#define S(i) p[(i) * 97] = (i) * 1001;\n"
              "#define T(i) S(i) S(i + 1) S(i + 2) S(i + 3) S(i + 4)\n"
              "__attribute__((noinline)) void first(volatile int* p) { T(0) T(5) T(10) T(15) T(20) T(25) }\n",
              "patch image: the patch function first takes 0x"},
        Fault{"a_helper_not_inlined",
              "static __attribute__((noinline)) int helper(int a) { return a * 3; }\n"
              "__attribute__((noinline)) int first(int a) { return helper(a) + 1; }\n",
              "the code holds the function helper, which no patch manifest lists"},
        Fault{"a_call_to_no_function",
              "__attribute__((noinline)) void first(void) { __asm__ volatile(\".set noreorder\\n jal 0x80000470\\n nop\\n"
              ".set reorder\"); }\n",
              "first calls 0x80000470 at 0x80801"},
        Fault{"a_jump_out_of_itself",
              "__attribute__((noinline)) void first(void) { __asm__ volatile(\".set noreorder\\n j 0x80000460\\n nop\\n"
              ".set reorder\"); }\n",
              "first jumps out of itself at 0x80801"},
        Fault{"a_call_through_a_register",
              "__attribute__((noinline)) int first(int (*f)(int)) { return f(1) + 1; }\n",
              "first calls through a register at 0x80801"},
        Fault{"data_outside_the_state",
              "static int counter;\n__attribute__((noinline)) int first(int a) { return ++counter + a; }\n",
              "the patch code holds code or data outside its functions and patch_state.c"},
        Fault{"an_undefined_name", "int s6_nowhere(int);\n__attribute__((noinline)) int first(int a) { return s6_nowhere(a); }\n",
              "undefined reference to `s6_nowhere'"},
        Fault{"a_listed_function_without_source", nullptr, "the patch function first has no source first.c"}),
    [](const ::testing::TestParamInfo<Fault>& param_info) { return std::string(param_info.param.name); });

}  // namespace
