// The configuration, version, save-file, path and dependency exports for mod
// code, called as translated code calls them: registers in, registers and
// guest memory out, the calling mod's index through a trampoline as the
// binding makes it.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "mod_test_packages.h"
#include "n64zephr/live_generator.h"
#include "testbench/guest_memory.h"
#include "testbench/temp_folder.h"
#include "zephr/mod_context.h"
#include "zephr/mod_heap.h"
#include "zephr/mods.h"
#include "zephr/save_memory.h"
#include "zephr/sections.h"
#include "zephr/user_data_folder.h"

namespace {

namespace fs = std::filesystem;

// Scratch space for string arguments. The call helper overwrites it, so a text lasts only until
// the next call.
constexpr uint32_t text_address = 0x80100000;

class ConfigExports : public testbench::GuestTest {
protected:
    // The mod must be on disk before the scan. As the only one there it gets index 0, which the
    // trampolines and the config calls below rely on.
    void SetUp() override {
        zephr::reset_section_registry_for_tests();
        zephr::register_mod_config_exports();
        manager.emplace(folder.path());
        nlohmann::json changes = mod_test::options_schema();
        changes["version"] = "3.14.15-rc1";
        changes["optional_dependencies"] = {"other"};
        mod_test::folder_mod(folder / "mods" / "my_mod", mod_test::manifest("my_mod", changes));
        // Captured only to keep the scan's lines out of the test log.
        testing::internal::CaptureStdout();
        zephr::scan_mods_folder();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(zephr::get_mod_id(0), "my_mod");
        testing::internal::CaptureStdout();
        zephr::init_zephr_heap(rdram(), 0x81000000);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        for (auto& t : trampolines) t.release();
        manager.reset();
        zephr::forget_zephr_heap();
        zephr::reset_section_registry_for_tests();
    }

    // The export as mod 0 imports it.
    zephr_func_t* bound(const std::string& name) {
        // An export that does not need the calling mod is used as it is. For the others a
        // trampoline with the plain signature passes mod index 0. The code block is kept in
        // trampolines until TearDown, so the returned pointer stays callable for the whole test.
        if (zephr_func_t* plain = zephr::find_base_export(name)) return plain;
        zephr_func_with_arg_t* with_mod = zephr::find_base_export_with_arg(name);
        EXPECT_NE(with_mod, nullptr) << name;
        trampolines.push_back(N64Zephr::make_jit_trampoline(with_mod, 0));
        return trampolines.back().entry;
    }
    // Passes the text's guest address in r4 and returns r2. The other registers keep their values
    // between calls, so a test can preset them or read f0 afterwards.
    uint64_t call(const std::string& name, const std::string& text) {
        mem.write_string(text_address, text.c_str());
        ctx.r4 = zephr::guest_address(text_address);
        bound(name)(rdram(), &ctx);
        return ctx.r2;
    }
    // Reads up to the first zero byte, so address must point at a terminated string.
    std::string guest_string(uint32_t address) const {
        std::string s;
        while (mem.u8(address) != 0) s.push_back(static_cast<char>(mem.u8(address++)));
        return s;
    }
    // Reads a word inside the heap's own data, so this offset depends on the heap's layout. The
    // string tests expect it to rise with a block and to return to its old value once the block is
    // freed.
    uint32_t heap_in_use() const { return mem.u32(0x81000000 + 140); }

    testbench::TempFolder folder;
    std::optional<mod_test::FreshModManager> manager;
    std::vector<N64Zephr::JitCodeBlock> trampolines;
};

TEST_F(ConfigExports, AreRegisteredWithOrWithoutTheCallingMod) {
    for (const char* name : {"zephr_get_config_u32", "zephr_get_config_double", "zephr_get_config_string",
                             "zephr_get_mod_version", "zephr_change_save_file", "zephr_get_mod_file_path",
                             "zephr_is_dependency_met"})
        EXPECT_NE(zephr::find_base_export_with_arg(name), nullptr) << name;
    for (const char* name : {"zephr_free_config_string", "zephr_get_save_file_path", "zephr_get_mod_folder_path"})
        EXPECT_NE(zephr::find_base_export(name), nullptr) << name;
}

struct U32Case {
    const char* name;
    const char* option;
    zephr::ConfigValueVariant value;  // none: the schema default
    // Compared over 64 bits, so a result that is not sign-extended fails.
    uint64_t v0;
};

class ConfigU32 : public ConfigExports, public testing::WithParamInterface<U32Case> {};

TEST_P(ConfigU32, GivesTheValueAsASignExtendedWord) {
    // An empty value means that nothing is set, so the export has to fall back on the schema
    // default.
    if (!std::holds_alternative<std::monostate>(GetParam().value))
        zephr::set_mod_config_value(std::size_t{0}, GetParam().option, GetParam().value);
    EXPECT_EQ(call("zephr_get_config_u32", GetParam().option), GetParam().v0);
}

// Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2, which reads FFFFFFFFFFFFFFFE once
// extended. 1e10 does not fit a word and gives 80000000, also extended. An enum gives its index,
// and a string or unknown option gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigU32,
    testing::Values(U32Case{"number_truncated", "scale", 2.9, 2}, U32Case{"negative_number", "scale", -2.9, 0xFFFFFFFFFFFFFFFEull},
                    U32Case{"number_out_of_range", "scale", 1e10, 0xFFFFFFFF80000000ull},
                    U32Case{"enum_default_index", "quality", std::monostate{}, 1},
                    U32Case{"enum_index", "quality", uint32_t{2}, 2}, U32Case{"string_is_0", "name", std::monostate{}, 0},
                    U32Case{"unknown_option_is_0", "nothing", std::monostate{}, 0}),
    [](const testing::TestParamInfo<U32Case>& param_info) { return std::string(param_info.param.name); });

TEST_F(ConfigExports, DoublesComeInF0) {
    call("zephr_get_config_double", "scale");
    EXPECT_EQ(ctx.f0.d, 1.5);
    call("zephr_get_config_double", "quality");
    EXPECT_EQ(ctx.f0.d, 1.0);
    // A nonzero value is put in f0 first, so the 0.0 below can only come from the call.
    ctx.f0.d = 9.0;
    call("zephr_get_config_double", "name");
    EXPECT_EQ(ctx.f0.d, 0.0);
}

TEST_F(ConfigExports, StringBlocksAreTheLengthRoundedDownToSixteenPlusSixteen) {
    // 15 characters and the terminator fill 16 bytes exactly. A 16th character needs one byte
    // more, and the size goes to 16 + 16 = 32.
    EXPECT_EQ(zephr::guest_string_block_size(15), 16u);
    EXPECT_EQ(zephr::guest_string_block_size(16), 32u);
    EXPECT_EQ(zephr::guest_string_block_size(0), 16u);
}

TEST_F(ConfigExports, AStringIsANewHeapBlockTheModFrees) {
    // 15 characters are the most a 16-byte block can hold with its terminator.
    zephr::set_mod_config_value(std::size_t{0}, "name", std::string("fifteen chars!!"));
    const uint32_t before = heap_in_use();
    const auto block = static_cast<uint32_t>(call("zephr_get_config_string", "name"));
    ASSERT_NE(block, 0u);
    // block keeps only the low 32 bits. The register itself must hold the full sign-extended guest
    // address.
    EXPECT_EQ(ctx.r2, zephr::guest_address(block));
    EXPECT_EQ(guest_string(block), "fifteen chars!!");
    EXPECT_GT(heap_in_use(), before);
    ctx.r4 = zephr::guest_address(block);
    bound("zephr_free_config_string")(rdram(), &ctx);
    EXPECT_EQ(heap_in_use(), before);
    // A number gives 0 and takes nothing; freeing 0 does nothing.
    EXPECT_EQ(call("zephr_get_config_string", "scale"), 0u);
    EXPECT_EQ(heap_in_use(), before);
    ctx.r4 = 0;
    bound("zephr_free_config_string")(rdram(), &ctx);
    EXPECT_EQ(heap_in_use(), before);
}

TEST_F(ConfigExports, WithoutAHeapNoStringIsWritten) {
    zephr::forget_zephr_heap();
    EXPECT_EQ(call("zephr_get_config_string", "name"), 0u);
}

TEST_F(ConfigExports, TheVersionGoesToThreeWords) {
    // The three registers are output pointers for major, minor and patch. The version's "-rc1"
    // suffix has no place in the result.
    ctx.r4 = zephr::guest_address(0x80100100);
    ctx.r5 = zephr::guest_address(0x80100104);
    ctx.r6 = zephr::guest_address(0x80100108);
    bound("zephr_get_mod_version")(rdram(), &ctx);
    EXPECT_EQ(mem.u32(0x80100100), 3u);
    EXPECT_EQ(mem.u32(0x80100104), 14u);
    EXPECT_EQ(mem.u32(0x80100108), 15u);
}

TEST_F(ConfigExports, TheSaveFileMovesToTheModsFolderOfSaves) {
    call("zephr_change_save_file", "slot1");
    EXPECT_EQ(zephr::get_save_file_path(), folder / "saves" / "my_mod" / "slot1.bin");
    const auto block = static_cast<uint32_t>(call("zephr_get_save_file_path", ""));
    EXPECT_EQ(guest_string(block), (folder / "saves" / "my_mod" / "slot1.bin").string());
}

TEST_F(ConfigExports, ASaveFileNameWithFoldersIsRefused) {
    // A valid name goes first, so the loop can show that a refused name leaves the earlier path in
    // place.
    call("zephr_change_save_file", "slot1");
    for (const char* name : {"../escape", "a/b", "..", ".", ""}) {
        testing::internal::CaptureStdout();
        call("zephr_change_save_file", name);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("is not a plain file name"), std::string::npos) << name;
        EXPECT_EQ(zephr::get_save_file_path(), folder / "saves" / "my_mod" / "slot1.bin") << name;
    }
}

TEST_F(ConfigExports, PathsAreAbsoluteGuestStrings) {
    EXPECT_EQ(guest_string(static_cast<uint32_t>(call("zephr_get_mod_folder_path", ""))), (folder / "mods").string());
    EXPECT_EQ(guest_string(static_cast<uint32_t>(call("zephr_get_mod_file_path", ""))),
              (folder / "mods" / "my_mod").string());
}

TEST_F(ConfigExports, ADependencyTheModDoesNotDeclareIsOne) {
    EXPECT_EQ(call("zephr_is_dependency_met", "stranger"), 1u);
    EXPECT_EQ(call("zephr_is_dependency_met", "other"), 2u);  // declared, not loaded
}

TEST_F(ConfigExports, AStringThatRunsOffGuestMemoryEndsTheProgram) {
    // The last word of the 0x20000000-byte segment, at 0x9FFFFFFC. Filling its four bytes with
    // nonzero characters leaves no terminator before the end.
    const uint32_t last = 0x80000000u + 0x20000000u - 4;
    mem.write_u32(last, 0x41414141);
    ctx.r4 = zephr::guest_address(last);
    // Bound outside the exit check, so only the call itself is expected to end the process.
    zephr_func_t* function = bound("zephr_get_config_u32");
    EXPECT_EXIT(function(rdram(), &ctx), testing::ExitedWithCode(1), "outside guest memory");
}

}  // namespace
