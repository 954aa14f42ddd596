// Loading the enabled mods at a game start, over the real section registry
// with test-built game sections (translated-style host functions with their
// MIPS twins in a small ROM image, and one base patch section) and mods that
// are folders holding hand-assembled MIPS code and its symbol file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "mod_source.h"
#include "testbench/bps_builder.h"
#include "testbench/guest_memory.h"
#include "testbench/mips_encoder.h"
#include "testbench/temp_folder.h"
#include "zephr/mod_context.h"
#include "zephr/mod_events.h"
#include "zephr/mod_hooks.h"
#include "zephr/mods.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"
#include "zephr/user_data_folder.h"

namespace mod_load_test {
namespace {

namespace fs = std::filesystem;
namespace m = testbench::mips;
using zephr::CodeModLoadError;
using zephr::ModLoadError;
using zephr::ModLoadErrorDetails;
using Json = nlohmann::json;

// Mods are linked here but loaded from 0x81000000 on, so an address that was not relocated shows
// up as a wrong value.
constexpr uint32_t mod_vram = 0x80F00000;
constexpr uint32_t game_add_vram = game_section_vram + 0x20;
constexpr uint32_t game_native_vram = game_section_vram + 0x40;
constexpr uint32_t game_double_vram = game_section_vram + 0x60;

// Builds the text a load error carries: the message of the code, then a colon and the detail.
// Without a detail the colon is left out too.
std::string code_text(CodeModLoadError code, const std::string& detail = "") {
    std::string text = zephr::code_mod_load_error_text(code);
    if (!detail.empty()) text += ":" + detail;
    return text;
}

void triple(uint8_t*, zephr_context* ctx) { ctx->r2 = ctx->r4 * 3; }
// The added 1000 keeps the answer for mod 0 apart from a v0 that nobody wrote.
void report_mod_index(uint8_t*, zephr_context* ctx, uint64_t mod_index) { ctx->r2 = mod_index + 1000; }

// Functions of mod code.
std::vector<uint32_t> returns(int16_t value) { return {m::jr(m::ra), m::addiu(m::v0, m::zero, value)}; }
// Four words, so several of these in one section start 16 bytes apart. The jal at offset 0 has no
// target of its own and needs a relocation there.
std::vector<uint32_t> calls_first_reloc() { return {m::jal(0), m::nop(), m::jr(m::ra), m::nop()}; }
// The opposite of game_add, so the result shows which one ran: 5 and 3 give 2 here and 8 in the
// game's function.
std::vector<uint32_t> subtracts() { return {m::jr(m::ra), m::subu(m::v0, m::a0, m::a1)}; }
// Stores a0 (at entry) or v0 (at return) to the guest word at `address`.
std::vector<uint32_t> stores(m::Reg reg, uint32_t address) {
    // The offset of sw is sign-extended, so the low half of the address must stay below 0x8000, as
    // in 0x80100010. A larger one would store 64 KiB too low. The code overwrites t0 and leaves a0
    // and v0 alone.
    return {m::lui(m::t0, address >> 16), m::sw(reg, static_cast<int32_t>(address & 0xFFFF), m::t0), m::jr(m::ra),
            m::nop()};
}

// Fixture for a complete load: tests write mods into a temporary folder, call load() and then run
// game or mod functions through call(). Registry, ROM image and mod manager are set up afresh for
// each test.
class ModLoad : public testbench::GuestTest {
protected:
    void SetUp() override {
        register_game_fixture();
        zephr::register_base_export("test_triple", triple);
        zephr::register_base_export_with_arg("test_mod_index", report_mod_index);
        manager.emplace(folder.path());
    }
    void TearDown() override {
        // The manager goes first, while the registry and ROM image that its loaded mods were bound
        // to are still in place.
        manager.reset();
        zephr::reset_section_registry_for_tests();
        zephr::set_rom_contents({});
    }
    fs::path mods() const { return folder / "mods"; }

    // Scans the mods folder (unless mods are loaded: a scan would release
    // their code) and loads.
    std::vector<ModLoadErrorDetails> load(uint32_t& used, const zephr::GameEntry* game = nullptr) {
        // Everything the scan and the load print is kept in load_output, for tests that check
        // messages and for explaining a failed assertion.
        testing::internal::CaptureStdout();
        if (zephr::mod_context().loaded_game_index() == zephr::no_game_index) zephr::scan_mods_folder();
        zephr::GameEntry entry;
        entry.mod_game_id = "velquora";
        // Sections are placed from 0x81000000 upward, and `used` receives the room they took,
        // including the gaps between them.
        auto errors = zephr::load_mods(game ? *game : entry, rdram(), 0x81000000, used);
        load_output = testing::internal::GetCapturedStdout();
        return errors;
    }
    std::vector<ModLoadErrorDetails> load() {
        uint32_t used = 0;
        return load(used);
    }
    // One error of a mod's code step.
    void expect_code_error(const std::vector<ModLoadErrorDetails>& errors, const std::string& mod_id,
                           CodeModLoadError code, const std::string& detail = "") {
        // A failing ASSERT leaves this helper but not the calling test, whose later checks still
        // run.
        ASSERT_EQ(errors.size(), 1u) << load_output;
        EXPECT_EQ(errors[0].mod_id, mod_id);
        EXPECT_EQ(errors[0].error, ModLoadError::CodeLoadFailed);
        EXPECT_EQ(errors[0].details, code_text(code, detail));
    }
    // Runs a host or translated function with two arguments and returns v0. The context is kept
    // between calls, so other registers, such as v1, can be read afterwards.
    uint64_t call(zephr_func_t* function, uint64_t a0 = 0, uint64_t a1 = 0) {
        ctx.r4 = a0;
        ctx.r5 = a1;
        function(rdram(), &ctx);
        return ctx.r2;
    }
    // Guest addresses are passed sign-extended. Without the cast to int32_t, 0x81000000 would
    // reach a wider parameter as a positive number.
    zephr_func_t* mod_function(uint32_t guest_address) { return zephr::find_mapped_function(static_cast<int32_t>(guest_address)); }

    testbench::TempFolder folder;
    // Optional so that it can be made after the game tables are registered and destroyed before
    // they are reset.
    std::optional<mod_test::FreshModManager> manager;
    std::string load_output;
};

// ---- the load (admission, ROM patch, failure and a second load) -------------

TEST_F(ModLoad, AnAutoEnabledDependencyIsLoadedLikeAnEnabledMod) {
    mod_test::folder_mod(mods() / "a", mod_test::manifest("a", {{"dependencies", {"b:1.0.0"}}}));
    // b is off by default and gets loaded because a requires it. The output checked below also
    // shows that a comes before b.
    mod_test::folder_mod(mods() / "b", mod_test::manifest("b", {{"enabled_by_default", false}}));
    EXPECT_TRUE(load().empty());
    EXPECT_NE(load_output.find("Loading mod a\nLoading mod b\n"), std::string::npos) << load_output;
    EXPECT_NE(zephr::mod_context().loaded_mod("b"), nullptr);
}

TEST_F(ModLoad, TwoRomPatchesConflictAndNothingLoads) {
    const std::vector<uint8_t> rom = game_rom_image();
    // The patch copies the whole ROM unchanged. Two patches conflict because both are present, not
    // because their bytes differ.
    const std::vector<uint8_t> patch = testbench::BpsBuilder(rom, rom.size()).source_read(rom.size()).build(rom);
    mod_test::folder_mod(mods() / "a", mod_test::manifest("a"), {{"patch.bps", ModSource::text(patch), false, {}}});
    mod_test::folder_mod(mods() / "b", mod_test::manifest("b"), {{"patch.bps", ModSource::text(patch), false, {}}});
    const auto errors = load();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].mod_id, "b");
    EXPECT_EQ(errors[0].error, ModLoadError::RomPatchConflict);
    EXPECT_EQ(errors[0].details, "conflicts with Mod a");
    // The conflict stops the load as a whole, so mod a, which had no error itself, is not loaded
    // either.
    EXPECT_EQ(zephr::mod_context().loaded_game_index(), zephr::no_game_index);
    EXPECT_EQ(zephr::mod_context().loaded_mod("a"), nullptr);
}

TEST_F(ModLoad, TheRomPatchReplacesTheImageAndHooksReadThePatchedCode) {
    // The patch turns game_double's twin (addu v0, a0, a0: 00 84 10 21) into
    // addu v0, a0, a1 (00 85 10 21).
    std::vector<uint8_t> patched = game_rom_image();
    // game_double starts at ROM 0x1060 + 0x60 = 0x10C0. Its addu is the second word, at 0x10C4,
    // and the byte that names the second operand follows at 0x10C5.
    patched[0x10C5] = 0x85;
    const std::vector<uint8_t> rom = game_rom_image();
    // Three actions cover the image: 0x10C5 bytes taken from the same place, one new byte, then
    // the remaining 0x2000 - 0x10C6 = 0xF3A bytes copied from the source.
    const std::vector<uint8_t> patch = testbench::BpsBuilder(rom, patched.size())
                                           .source_read(0x10C5)
                                           .target_read({patched[0x10C5]})
                                           .source_copy(0x10C6, patched.size() - 0x10C6)
                                           .build(patched);
    ModSource code;
    code.add_section(mod_vram, {stores(m::a0, 0x80100000)});
    // The hook is what makes the patch visible in a call. The host function game_double is
    // compiled and would still give 5 + 5 = 10, while the version translated from the patched ROM
    // gives 5 + 7.
    code.hook(0, game_section_rom, game_double_vram, false);
    code.write(mods() / "a", mod_test::manifest("a"), {{"patch.bps", ModSource::text(patch), false, {}}});
    ASSERT_TRUE(load().empty()) << load_output;
    EXPECT_EQ(std::vector<uint8_t>(zephr::get_rom().begin(), zephr::get_rom().end()), patched);
    EXPECT_EQ(call(game_double, 5, 7), 12u);  // the translated-again function runs the patched twin
    EXPECT_EQ(mem.u32(0x80100000), 5u);
}

TEST_F(ModLoad, ABadPatchIsAnInvalidRomPatch) {
    const std::vector<uint8_t> rom = game_rom_image();
    const std::vector<uint8_t> patch =
        testbench::BpsBuilder(rom, rom.size()).source_read(rom.size()).target_crc(1).build(rom);
    mod_test::folder_mod(mods() / "a", mod_test::manifest("a"), {{"patch.bps", ModSource::text(patch), false, {}}});
    const auto errors = load();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].error, ModLoadError::InvalidRomPatch);
    EXPECT_EQ(errors[0].details, "");
    EXPECT_EQ(std::vector<uint8_t>(zephr::get_rom().begin(), zephr::get_rom().end()), rom);
}

TEST_F(ModLoad, ANewerRuntimeVersionIsRequiredAndOtherAdmissionErrorsAreListedToo) {
    mod_test::folder_mod(mods() / "a", mod_test::manifest("a", {{"minimum_zephr_version", "9.0.0-beta"}}));
    mod_test::folder_mod(mods() / "b", mod_test::manifest("b"));
    mod_test::folder_mod(mods() / "c", mod_test::manifest("c", {{"minimum_zephr_version", "0.2.0"}}));
    // b has no minimum version and must not be listed. Finding both a and c shows that checking
    // goes on after the first mod that is refused.
    const auto errors = load();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].mod_id, "a");
    EXPECT_EQ(errors[0].error, ModLoadError::NewerVersionRequired);
    EXPECT_EQ(errors[0].details, "9.0.0-beta");
    EXPECT_EQ(errors[1].mod_id, "c");
    EXPECT_EQ(errors[1].details, "0.2.0");
}

TEST_F(ModLoad, AFailedLoadThenACleanSecondLoad) {
    // The mod holds a valid replacement as well as an import that cannot be found. Comparing
    // registry snapshots and calling game_add shows that nothing of the valid part stays behind.
    ModSource code;
    code.add_section(mod_vram, {subtracts()});
    code.replace(0, game_section_rom, game_add_vram);
    code.import("nope", code.dependency("*"));  // fails the binding
    // This second section gives the import a caller. The relocation at its offset 0 points the jal
    // at import 0.
    code.add_section(mod_vram + 0x1000, {calls_first_reloc()});
    code.reloc(1, 0, reloc_26, 0, import_section);
    code.write(mods() / "a", mod_test::manifest("a"));
    const zephr::RegistrySnapshot before = zephr::snapshot_registry();
    expect_code_error(load(), "a", CodeModLoadError::ImportNotFound, "*:nope");
    EXPECT_EQ(zephr::snapshot_registry(), before);
    EXPECT_EQ(call(game_add, 5, 3), 8u);  // not replaced

    fs::remove_all(mods() / "a");
    ModSource good;
    good.add_section(mod_vram, {subtracts()});
    good.replace(0, game_section_rom, game_add_vram);
    good.write(mods() / "a", mod_test::manifest("a"));
    uint32_t used = 0;
    ASSERT_TRUE(load(used).empty()) << load_output;
    // The eight bytes of code round up to 0x10, and the gap of 0x400 follows.
    EXPECT_EQ(used, 0x410u);
    EXPECT_EQ(call(game_add, 5, 3), 2u);
    // A second load after a success places nothing and reports the same size.
    used = 0;
    EXPECT_TRUE(load(used).empty());
    EXPECT_NE(load_output.find("Mods already loaded!\n"), std::string::npos);
    EXPECT_EQ(used, 0x410u);
    // Unloading gives the entry back.
    zephr::unload_mods_for_tests();
    EXPECT_EQ(call(game_add, 5, 3), 8u);
}

// ---- placement ------------------------------------------------------------

TEST_F(ModLoad, SectionsArePlacedSixteenByteAlignedAKilobyteApart) {
    // The first section takes 0x10 + 0x400 = 0x410 bytes, which puts the second at 0x81000410. Its
    // 0x21 bytes round up to 0x30 and take 0x430, for 0x840 in all.
    ModSource code;
    code.add_section(mod_vram, {}, std::vector<uint8_t>(0x10, 0xAB));
    code.add_section(mod_vram + 0x100, {}, std::vector<uint8_t>(0x21, 0xCD));
    code.write(mods() / "a", mod_test::manifest("a"));
    uint32_t used = 0;
    ASSERT_TRUE(load(used).empty()) << load_output;
    EXPECT_EQ(used, 0x840u);
    const zephr::ModHandle* mod = zephr::mod_context().loaded_mod("a");
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->section_load_addresses, (std::vector<uint32_t>{0x81000000, 0x81000410}));
}

TEST_F(ModLoad, BytesKeepTheirGuestOrderBssIsZeroedAndDataWordsAreRelocated) {
    // Guest memory is filled with ones where the bss will lie, so the zeros found later must come
    // from the load.
    mem.write_u32(0x8100000C, 0xFFFFFFFF);  // bss must be cleared
    mem.write_u32(0x81000010, 0xFFFFFFFF);
    ModSource code;
    // Data: bytes 01..07, then a word holding mod_vram + 0x20 (section 1's data address), relocated.
    const uint32_t linked = mod_vram + 0x1000 + 4;
    // Twelve bytes of data followed by eight of bss, so the bss covers offsets 0xC to 0x13. The
    // last data word is written byte by byte in big-endian order, like a linked binary.
    code.add_section(mod_vram, {}, {1, 2, 3, 4, 5, 6, 7, 0, uint8_t(linked >> 24), uint8_t(linked >> 16),
                                     uint8_t(linked >> 8), uint8_t(linked)},
                     8);
    // Relocates the word at offset 8 against offset 4 of section 1. With that section at
    // 0x81000420, the word becomes 0x81000424.
    code.reloc(0, 8, reloc_32, 4, local_section | 1);
    code.add_section(mod_vram + 0x1000, {}, {9, 9, 9, 9, 9, 9, 9, 9});
    // A fixed section stays at its own address and takes no room.
    code.add_section(0x80200000, {}, {0x55, 0x66, 0x77, 0x88}, 0, 3);
    code.write(mods() / "a", mod_test::manifest("a"));
    uint32_t used = 0;
    ASSERT_TRUE(load(used).empty()) << load_output;
    EXPECT_EQ(mem.bytes(0x81000000, 7), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    // Section 1 went to 0x81000420 (0x81000000 + 0xC + 8 rounded to 0x20, + 0x400).
    const zephr::ModHandle* mod = zephr::mod_context().loaded_mod("a");
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->section_load_addresses,
              (std::vector<uint32_t>{0x81000000, 0x81000420, 0x80200000}));
    EXPECT_EQ(mem.u32(0x81000008), 0x81000424u);
    EXPECT_EQ(mem.u32(0x8100000C), 0u);  // bss
    EXPECT_EQ(mem.u32(0x81000010), 0u);
    // Section 0 takes 0x14 rounded to 0x20 plus 0x400, and section 1 takes 0x10 plus 0x400. The
    // fixed section adds nothing.
    EXPECT_EQ(used, 0x410u + 0x420u);
}

// Says which of the two code files are written and which error the load must then report.
struct FileCase {
    const char* name;
    bool syms;
    bool binary;
    CodeModLoadError code;
};

class ModCodeFiles : public ModLoad, public testing::WithParamInterface<FileCase> {};

TEST_P(ModCodeFiles, AreBothNeeded) {
    // The files are written one by one instead of through code.write(), so that either can be left
    // out. The code itself is valid, which leaves the absent file as the cause of the error.
    ModSource code;
    code.add_section(mod_vram, {returns(1)});
    std::vector<testbench::ZipEntry> files;
    if (GetParam().syms) files.push_back({"mod_syms.bin", ModSource::text(code.syms.bytes()), false, {}});
    if (GetParam().binary) files.push_back({"mod_binary.bin", ModSource::text(code.binary), false, {}});
    mod_test::folder_mod(mods() / "a", mod_test::manifest("a"), files);
    expect_code_error(load(), "a", GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Files, ModCodeFiles,
                         testing::Values(FileCase{"binary_only", false, true, CodeModLoadError::BinaryWithoutSymbolFile},
                                         FileCase{"symbols_only", true, false,
                                                  CodeModLoadError::SymbolFileWithoutBinary}),
                         [](const testing::TestParamInfo<FileCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(ModLoad, ADependencyOfTheCodeMustBeInTheManifest) {
    // "*" stands for the base exports and "." for the mod itself, so neither needs a manifest
    // entry. "other" is a real mod id and must be declared, and it is the one reported.
    ModSource code;
    code.add_section(mod_vram, {calls_first_reloc()});
    code.dependency("*");
    code.dependency(".");
    code.import("helper", code.dependency("other"));
    code.reloc(0, 0, reloc_26, 0, import_section);
    code.write(mods() / "a", mod_test::manifest("a"));
    expect_code_error(load(), "a", CodeModLoadError::DependencyNotInManifest, "other");
}

// ---- binding ----------------------------------------------------------------

TEST_F(ModLoad, ImportsBindToBaseExportsOwnExportsAndOtherModsExports) {
    // Mod b exports a function returning 7, while a has four calling functions, each bound to a
    // different kind of import, and a fifth that returns 9 and is its own export.
    ModSource b;
    b.add_section(mod_vram, {returns(7)});
    b.export_function(0, "seven");
    b.write(mods() / "b", mod_test::manifest("b"));

    ModSource a;
    a.add_section(mod_vram, {calls_first_reloc(), calls_first_reloc(), calls_first_reloc(), calls_first_reloc(),
                             returns(9)});
    const uint32_t star = a.dependency("*");
    a.import("test_triple", star);
    a.import("test_mod_index", star);
    a.import("nine", a.dependency("."));
    a.import("seven", a.dependency("b"));
    // Imports are numbered in the order they were added. Function i starts at byte i * 16 and its
    // jal is bound to import i, so reordering the imports changes what each function calls.
    for (uint32_t i = 0; i < 4; ++i) a.reloc(0, i * 16, reloc_26, i, import_section);
    a.export_function(4, "nine");
    a.write(mods() / "a", mod_test::manifest("a", {{"dependencies", {"b"}}}));

    uint32_t used = 0;
    ASSERT_TRUE(load(used).empty()) << load_output;
    // a is mod 0 (opened first) at 0x81000000; b follows it.
    EXPECT_EQ(used, 0x450u + 0x410u);
    EXPECT_EQ(call(mod_function(0x81000000), 4), 12u);
    EXPECT_EQ(call(mod_function(0x81000010)), 1000u);  // the calling mod's index, through a trampoline
    // One of the four imports expects a mod index as an extra argument, and that one needs a
    // trampoline. The other three are called directly.
    EXPECT_EQ(zephr::mod_context().trampoline_count(), 1u);
    EXPECT_EQ(call(mod_function(0x81000020)), 9u);
    EXPECT_EQ(call(mod_function(0x81000030)), 7u);
    EXPECT_EQ(call(mod_function(0x81000450)), 7u);  // b's own function is registered too
}

TEST_F(ModLoad, AReferenceToAGameSectionReadsThatSectionsAddress) {
    ModSource a;
    // The lui and addiu pair builds an address from two relocated halves. The target is 0x80000460
    // + 0x20 = 0x80000480, which v0 holds sign-extended to 64 bits.
    a.add_section(mod_vram, {{m::lui(m::v0, 0), m::addiu(m::v0, m::v0, 0), m::jr(m::ra), m::nop()}});
    a.reloc(0, 0, reloc_hi16, 0x20, game_section_rom);
    a.reloc(0, 4, reloc_lo16, 0x20, game_section_rom);
    a.write(mods() / "a", mod_test::manifest("a"));
    ASSERT_TRUE(load().empty()) << load_output;
    EXPECT_EQ(call(mod_function(0x81000000)), 0xFFFFFFFF80000480u);  // game_add's address
}

// One import that cannot be bound: the dependency and function it asks for, the manifest fields to
// change, and the expected error with its detail.
struct ImportCase {
    const char* name;
    const char* dependency;
    const char* function;
    Json manifest_changes;
    CodeModLoadError code;
    const char* detail;
};

class ModImports : public ModLoad, public testing::WithParamInterface<ImportCase> {};

TEST_P(ModImports, ThatCannotBeBoundFailTheMod) {
    ModSource a;
    a.add_section(mod_vram, {calls_first_reloc()});
    a.import(GetParam().function, a.dependency(GetParam().dependency));
    a.reloc(0, 0, reloc_26, 0, import_section);
    a.write(mods() / "a", mod_test::manifest("a", GetParam().manifest_changes));
    // b is there in each case and exports nothing. So "other_missing" fails on the function name,
    // while "undeclared" fails earlier, on a dependency the manifest lacks.
    mod_test::folder_mod(mods() / "b", mod_test::manifest("b"));
    expect_code_error(load(), "a", GetParam().code, GetParam().detail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModImports,
    testing::Values(ImportCase{"base_missing", "*", "nope", Json::object(), CodeModLoadError::ImportNotFound, "*:nope"},
                    ImportCase{"own_missing", ".", "nope", Json::object(), CodeModLoadError::ImportNotFound, ".:nope"},
                    ImportCase{"other_missing", "b", "nope", Json{{"dependencies", {"b"}}},
                               CodeModLoadError::ImportNotFound, "b:nope"},
                    ImportCase{"undeclared", "c", "f", Json::object(), CodeModLoadError::DependencyNotInManifest,
                               "c"}),
    [](const testing::TestParamInfo<ImportCase>& param_info) { return std::string(param_info.param.name); });

// The load succeeds although c is absent, and the import is bound to code that reports the problem
// if it is ever called. A mod can therefore carry optional calls as long as it does not reach
// them.
TEST_F(ModLoad, AnImportFromAnAbsentOptionalDependencyEndsTheProgramWhenCalled) {
    ModSource a;
    a.add_section(mod_vram, {calls_first_reloc()});
    a.import("f", a.dependency("c"));
    a.reloc(0, 0, reloc_26, 0, import_section);
    a.write(mods() / "a", mod_test::manifest("a", {{"optional_dependencies", {"c"}}}));
    ASSERT_TRUE(load().empty()) << load_output;
    zephr_func_t* function = mod_function(0x81000000);
    // The call runs in a child process, since it ends the program. The expected text is a regular
    // expression, hence the escaped final dot.
    EXPECT_EXIT(call(function), testing::ExitedWithCode(1),
                "Fatal error in mod \"Mod a\": Called function \"f\" in unmet optional dependency \"c\"\\.");
}

TEST_F(ModLoad, CallbacksRunWhenTheirEventIsTriggered) {
    ModSource a;  // triggers its own event "ping" from function 0
    a.add_section(mod_vram, {calls_first_reloc()});
    a.event("ping");
    // Points the jal at event 0 of the mod itself, so calling the function triggers the event
    // instead of an ordinary callee.
    a.reloc(0, 0, reloc_26, 0, event_section);
    a.write(mods() / "a", mod_test::manifest("a"));
    ModSource b;  // b's function 0 listens and stores a0
    b.add_section(mod_vram, {stores(m::a0, 0x80100010)});
    b.callback(b.dependency("a"), "ping", 0);
    b.write(mods() / "b", mod_test::manifest("b", {{"dependencies", {"a"}}}));
    ModSource c;  // an optional dependency that is not there: left out
    c.add_section(mod_vram, {returns(0)});
    c.callback(c.dependency("gone"), "ping", 0);
    c.write(mods() / "c", mod_test::manifest("c", {{"optional_dependencies", {"gone"}}}));
    ASSERT_TRUE(load().empty()) << load_output;
    // Only a declares an event, so the count rises by one. Callbacks add none, neither b's nor the
    // one c registers for the missing mod.
    EXPECT_EQ(zephr::mod_context().event_count(), zephr::count_base_events() + 1);
    // The trigger passes the caller's registers on, so the 0x44 given in a0 reaches b's callback,
    // which stores it.
    call(mod_function(0x81000000), 0x44);
    EXPECT_EQ(mem.u32(0x80100010), 0x44u);
}

// ---- replacements and hooks ----------------------------------------------------

TEST_F(ModLoad, AReplacementTakesDirectCallsFromCompiledCode) {
    ModSource a;
    a.add_section(mod_vram, {subtracts()});
    a.replace(0, game_section_rom, game_add_vram);
    a.write(mods() / "a", mod_test::manifest("a"));
    ASSERT_TRUE(load().empty()) << load_output;
    // calls_game_add is compiled with a direct call to game_add, so the replacement must act at
    // the entry of that function. It gives 10 - 4 = 6 instead of 14.
    EXPECT_EQ(call(calls_game_add, 10, 4), 6u);
    // Set after the call in calls_game_add, which shows that the replacement returned to its
    // caller.
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(zephr::mod_context().patched_function_count(), 1u);
}

TEST_F(ModLoad, WhileModsAreLoadedAScanKeepsThem) {
    ModSource a;
    a.add_section(mod_vram, {subtracts()});
    a.replace(0, game_section_rom, game_add_vram);
    a.write(mods() / "a", mod_test::manifest("a"));
    ASSERT_TRUE(load().empty()) << load_output;
    // With the folder gone, a scan that really ran would lose the mod, and its code with it.
    fs::remove_all(mods() / "a");
    testing::internal::CaptureStdout();
    // Called directly, because load() skips the scan while mods are loaded and would never reach
    // the case under test.
    zephr::scan_mods_folder();
    zephr::clear_opened_mods();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Mods are loaded; the mods folder is scanned again"),
              std::string::npos);
    EXPECT_EQ(zephr::get_mod_id(0), "a");
    EXPECT_EQ(call(game_add, 10, 4), 6u);  // the mod's code still runs
}

TEST_F(ModLoad, TheSecondModReplacingAFunctionConflicts) {
    // Both mods replace the same function with equal code. The first keeps its claim, and the
    // error belongs to b and names a in its detail.
    for (const char* id : {"a", "b"}) {
        ModSource code;
        code.add_section(mod_vram, {subtracts()});
        code.replace(0, game_section_rom, game_add_vram);
        code.write(mods() / id, mod_test::manifest(id));
    }
    expect_code_error(load(), "b", CodeModLoadError::ConflictsWithOtherMod, "a");
    EXPECT_EQ(call(game_add, 5, 3), 8u);  // the failed load gave the entry back
}

TEST_F(ModLoad, ReplacingABasePatchNeedsTheFlag) {
    ModSource a;
    a.add_section(mod_vram, {returns(1)});
    // The section's first function is game_patched, which the base patch section already replaces.
    // That makes it a patch on top of a patch, unlike the other replacements here.
    a.replace(0, game_section_rom, game_section_vram);
    a.write(mods() / "a", mod_test::manifest("a"));
    expect_code_error(load(), "a", CodeModLoadError::ReplacesBasePatch, "section: 0x1060 func: 0x80000460");

    // After a failed load no mods count as loaded, so the next load() scans again and finds the
    // new contents of the folder.
    fs::remove_all(mods() / "a");
    ModSource allowed;
    allowed.add_section(mod_vram, {returns(1)});
    // The last argument is the flag that permits replacing a base patch. With it the call gives
    // the mod's 1 instead of 3 + 50 = 53.
    allowed.replace(0, game_section_rom, game_section_vram, 1);
    allowed.write(mods() / "a", mod_test::manifest("a"));
    ASSERT_TRUE(load().empty()) << load_output;
    EXPECT_EQ(call(game_patched, 3), 1u);
}

TEST_F(ModLoad, EntryAndReturnHooksShareOneTranslatedAgainFunction) {
    ModSource a;
    // Function 0 stores a0 and function 1 stores v0, at different addresses, so each hook leaves
    // its own trace.
    a.add_section(mod_vram, {stores(m::a0, 0x80100000), stores(m::v0, 0x80100004)});
    a.hook(0, game_section_rom, game_double_vram, false);
    a.hook(1, game_section_rom, game_double_vram, true);
    a.write(mods() / "a", mod_test::manifest("a"));
    ASSERT_TRUE(load().empty()) << load_output;
    // Entry and return are separate slots even though they belong to one game function.
    EXPECT_EQ(zephr::mod_context().hook_slot_count(), 2u);
    EXPECT_EQ(call(game_double, 21), 42u);
    EXPECT_EQ(mem.u32(0x80100000), 21u);
    EXPECT_EQ(mem.u32(0x80100004), 42u);
    zephr::unload_mods_for_tests();  // the entry gets its bytes back
    // Cleared before the second call: a hook that was still active would store 2 here.
    mem.write_u32(0x80100000, 0);
    EXPECT_EQ(call(game_double, 2), 4u);
    EXPECT_EQ(mem.u32(0x80100000), 0u);
}

TEST_F(ModLoad, ATranslatedAgainFunctionsRelocatedCallReachesTheReplacement) {
    ModSource r;
    r.add_section(mod_vram, {subtracts()});
    r.replace(0, game_section_rom, game_add_vram);
    r.write(mods() / "a", mod_test::manifest("a"));
    ModSource h;
    h.add_section(mod_vram, {stores(m::a0, 0x80100000)});
    // Hooks game_add_doubled, at offset 0x80, which forces it to be translated again from the ROM.
    // Its jal is relocated to game_add, and mod a has replaced that function.
    h.hook(0, game_section_rom, game_section_vram + 0x80, false);
    h.write(mods() / "b", mod_test::manifest("b"));
    ASSERT_TRUE(load().empty()) << load_output;
    // Had the call reached the game's own game_add, the result would be 2 * (9 + 2) = 22.
    EXPECT_EQ(call(game_add_doubled, 9, 2), 14u);  // 2 * (9 - 2)
    EXPECT_EQ(mem.u32(0x80100000), 9u);
}

// The replaced function's own code no longer runs, so the hook must be built into the code of the
// mod that replaces it. The result 9 - 2 = 7 and the stored 9 show that both take effect in one
// call.
TEST_F(ModLoad, AHookOnAReplacedFunctionIsRunByTheReplacingMod) {
    ModSource r;
    r.add_section(mod_vram, {subtracts()});
    r.replace(0, game_section_rom, game_add_vram);
    r.write(mods() / "a", mod_test::manifest("a"));
    ModSource h;
    h.add_section(mod_vram, {stores(m::a0, 0x80100000)});
    h.hook(0, game_section_rom, game_add_vram, false);
    h.write(mods() / "b", mod_test::manifest("b"));
    ASSERT_TRUE(load().empty()) << load_output;
    EXPECT_EQ(call(game_add, 9, 2), 7u);
    EXPECT_EQ(mem.u32(0x80100000), 9u);
}

TEST_F(ModLoad, AHookOnABasePatchedFunctionTranslatesThePatchCodeAgain) {
    ModSource a;
    a.add_section(mod_vram, {stores(m::a0, 0x80100000)});
    // The hook names the game section and address, although the code that runs there belongs to
    // the base patch section. The case "zero_patch_code" further down shows that the patch image
    // is what gets read.
    a.hook(0, game_section_rom, game_section_vram, false);
    a.write(mods() / "a", mod_test::manifest("a"));
    ASSERT_TRUE(load().empty()) << load_output;
    // 8 + 50, the result of the patch code, with the hook having stored a0 on the way in.
    EXPECT_EQ(call(game_patched, 8), 58u);
    EXPECT_EQ(mem.u32(0x80100000), 8u);
}

// The section and address a hook names, with the error and detail expected for them.
struct HookCase {
    const char* name;
    uint32_t section_rom;
    uint32_t vram;
    CodeModLoadError code;
    const char* detail;
};

class ModHookErrors : public ModLoad, public testing::WithParamInterface<HookCase> {};

TEST_P(ModHookErrors, FailTheLoadWithoutAMod) {
    ModSource a;
    a.add_section(mod_vram, {returns(0)});
    a.hook(0, GetParam().section_rom, GetParam().vram, false);
    a.write(mods() / "a", mod_test::manifest("a"));
    const zephr::RegistrySnapshot before = zephr::snapshot_registry();
    // The error carries an empty mod id, so it is not attributed to the mod that asked for the
    // hook. The registry must be unchanged afterwards.
    expect_code_error(load(), "", GetParam().code, GetParam().detail);
    EXPECT_EQ(zephr::snapshot_registry(), before);
}

// The first case names a ROM address with no section. The second points 0x10 into the section,
// where no function starts: game_patched ends there and game_add begins at 0x20. The third is in
// the table with size 0, so it has no code to translate.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModHookErrors,
    testing::Values(HookCase{"no_section", 0x9999, 0x80000480, CodeModLoadError::HookedFunctionMissing,
                             "section: 0x9999 func: 0x80000480"},
                    HookCase{"no_function", game_section_rom, game_section_vram + 0x10,
                             CodeModLoadError::HookedFunctionMissing, "section: 0x1060 func: 0x80000470"},
                    HookCase{"native", game_section_rom, game_native_vram, CodeModLoadError::FunctionNotHookable,
                             "section: 0x1060 func: 0x800004a0"}),
    [](const testing::TestParamInfo<HookCase>& param_info) { return std::string(param_info.param.name); });

// A hooked function is translated again only from code that its image
// holds: one whose bytes are zero, or that lies past the image's end, is
// refused by name and its entry stays as it was.
struct MissingCodeCase {
    const char* name;
    uint32_t hooked;
    // The flags pick the damage: zeros over game_double in the ROM, a ROM that ends inside it, or
    // a patch image of zeros.
    bool zero_game_code, short_game_image, zero_patch_image;
    const char* detail;
};

class HooksOnMissingCode : public ModLoad, public testing::WithParamInterface<MissingCodeCase> {};

TEST_P(HooksOnMissingCode, AreRefusedNamingTheFunction) {
    const MissingCodeCase& c = GetParam();
    std::vector<uint8_t> rom = game_rom_image();
    // Covers exactly the 0x10 bytes of game_double, which start at 0x1060 + 0x60 = 0x10C0.
    if (c.zero_game_code) std::fill(rom.begin() + 0x10C0, rom.begin() + 0x10D0, 0);
    // Ends the image eight bytes into game_double. Its two real instructions are still there, but
    // the function's 0x10 bytes reach to 0x10D0, so it is refused all the same.
    if (c.short_game_image) rom.resize(0x10C8);
    zephr::set_rom_contents(std::move(rom));
    // Must happen before the load, which is when the function is translated again. The patch table
    // keeps its entry, and the bytes behind it are now zero.
    if (c.zero_patch_image) replace_patch_image(std::vector<uint8_t>(0x10, 0));
    ModSource a;
    a.add_section(mod_vram, {stores(m::a0, 0x80100000)});
    a.hook(0, game_section_rom, c.hooked, false);
    a.write(mods() / "a", mod_test::manifest("a"));
    expect_code_error(load(), "", CodeModLoadError::FunctionNotHookable, c.detail);
    // The game's own function still answers, and the hook did not run.
    EXPECT_EQ(call(c.hooked == game_double_vram ? game_double : game_patched, 4), c.hooked == game_double_vram ? 8u : 54u);
    EXPECT_EQ(mem.u32(0x80100000), 0u);
}

// In the patch case the detail names section 0x0 and address 0x80801000. The error describes the
// function whose code was looked up, not the game address that the hook gave.
INSTANTIATE_TEST_SUITE_P(
    Cases, HooksOnMissingCode,
    testing::Values(MissingCodeCase{"zero_game_code", game_double_vram, true, false, false,
                                    "section: 0x1060 func: 0x800004c0"},
                    MissingCodeCase{"past_the_game_image", game_double_vram, false, true, false,
                                    "section: 0x1060 func: 0x800004c0"},
                    MissingCodeCase{"zero_patch_code", game_section_vram, false, false, true,
                                    "section: 0x0 func: 0x80801000"}),
    [](const testing::TestParamInfo<MissingCodeCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(ModLoad, HooksNeedAGameImage) {
    ModSource a;
    a.add_section(mod_vram, {returns(0)});
    a.hook(0, game_section_rom, game_double_vram, false);
    a.write(mods() / "a", mod_test::manifest("a"));
    zephr::GameEntry compressed;
    compressed.mod_game_id = "velquora";
    compressed.compressed = true;  // and no decompression hook: no image to translate from
    uint32_t used = 0;
    // Unlike the errors about one function above, this one is reported under the id of the mod
    // that has the hook.
    expect_code_error(load(used, &compressed), "a", CodeModLoadError::HooksUnavailable);
}

// ---- offline-translated packages ------------------------------------------------

class OfflineMods : public ModLoad {
protected:
    // "x.offline.zpm" with eight functions (0 named mod_named_entry, as the
    // fixture library exports it); function 3 replaces game_add. The fixture
    // library `library` ships beside it as "x.offline.so" (none when empty).
    void write_package(const std::string& library) {
        ModSource code;
        // Each function is two words, so function n starts at byte 8 * n. In the binary all of
        // them return 0, so any other result comes from the library.
        code.add_section(mod_vram, std::vector<std::vector<uint32_t>>(8, returns(0)));
        code.export_function(0, "mod_named_entry");
        code.replace(3, game_section_rom, game_add_vram);
        // The symbol file and binary are still packed, because they describe the sections, exports
        // and replacements. The library supplies the functions that run.
        mod_test::zip_mod(mods() / "x.offline.zpm", mod_test::manifest("x"),
                          {{"mod_syms.bin", ModSource::text(code.syms.bytes()), false, {}},
                           {"mod_binary.bin", ModSource::text(code.binary), false, {}}});
        if (!library.empty())
            fs::copy_file(fs::path(VQ_NATIVE_MOD_DIR) / (library + ".so"), mods() / "x.offline.so");
    }
};

TEST_F(OfflineMods, TakeTheirFunctionsFromTheLibraryBesideThePackage) {
    write_package("good_code");
    ASSERT_TRUE(load().empty()) << load_output;
    EXPECT_EQ(call(game_add, 1, 2), 3u);  // the library's mod_func_3
    // Function 7 lies at 0x81000000 + 0x38 and answers 7, where the packed MIPS code would answer
    // 0.
    EXPECT_EQ(call(mod_function(0x81000000 + 8 * 7)), 7u);
}

TEST_F(OfflineMods, ReportTheirLibrarysProblems) {
    write_package("");
    expect_code_error(load(), "x", CodeModLoadError::OfflineLibraryLoadFailed, (mods() / "x.offline.so").string());
    // The package from the first load is used again, and only the library is added. The first
    // error gives the full path that was tried, the second the file name and the version found.
    fs::copy_file(fs::path(VQ_NATIVE_MOD_DIR) / "version_two.so", mods() / "x.offline.so");
    expect_code_error(load(), "x", CodeModLoadError::LibraryApiVersionUnsupported, "x.offline.so:2");
}

// A replacing mod has to run the hooks of the function it replaces, as a mod translated at load
// time does. Library code is already compiled, so the load fails and blames x, which replaces the
// function, not y, which hooks it.
TEST_F(OfflineMods, CannotRunHooksOfTheFunctionsTheyReplace) {
    write_package("good_code");
    ModSource h;
    h.add_section(mod_vram, {returns(0)});
    h.hook(0, game_section_rom, game_add_vram, false);
    h.write(mods() / "y", mod_test::manifest("y"));
    expect_code_error(load(), "x", CodeModLoadError::OfflineModFunctionHooked);
}

// ---- dependency checks ------------------------------------------------------------

struct DependencyCase {
    const char* name;
    Json a_changes;
    const char* b_version;  // nullptr: no b
    std::vector<std::pair<ModLoadError, std::string>> problems;
};

class ModDependencies : public ModLoad, public testing::WithParamInterface<DependencyCase> {};

TEST_P(ModDependencies, AreCheckedByVersion) {
    mod_test::folder_mod(mods() / "a", mod_test::manifest("a", GetParam().a_changes));
    if (GetParam().b_version)
        mod_test::folder_mod(mods() / "b", mod_test::manifest("b", {{"version", GetParam().b_version}}));
    const auto errors = load();
    // The sizes are compared with ASSERT because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(errors.size(), GetParam().problems.size()) << load_output;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].mod_id, "a");
        EXPECT_EQ(errors[i].error, GetParam().problems[i].first);
        EXPECT_EQ(errors[i].details, GetParam().problems[i].second);
    }
}

// "numeric_order" needs versions compared as numbers: 1.10.0 satisfies 1.2.0, although it sorts
// before it as text. An absent optional dependency gives no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModDependencies,
    testing::Values(DependencyCase{"numeric_order", {{"dependencies", {"b:1.2.0"}}}, "1.10.0", {}},
                    DependencyCase{"too_old",
                                   {{"dependencies", {"b:2.0.0"}}},
                                   "1.9.9",
                                   {{ModLoadError::WrongDependencyVersion, "requires mod \"b\" 2.0.0, got 1.9.9"}}},
                    DependencyCase{"missing", {{"dependencies", {"b"}}}, nullptr, {{ModLoadError::MissingDependency, "b"}}},
                    DependencyCase{"optional_only", {{"optional_dependencies", {"c"}}}, nullptr, {}}),
    [](const testing::TestParamInfo<DependencyCase>& param_info) { return std::string(param_info.param.name); });

// Loading must end although a and b require each other. c is outside the cycle and cannot be
// toggled either, and its optional dependency is missing.
TEST_F(ModLoad, ACycleOfDependenciesLoadsBothAndNeitherToggles) {
    mod_test::folder_mod(mods() / "a", mod_test::manifest("a", {{"dependencies", {"b"}}}));
    mod_test::folder_mod(mods() / "b", mod_test::manifest("b", {{"dependencies", {"a"}}}));
    mod_test::folder_mod(mods() / "c", mod_test::manifest("c", {{"optional_dependencies", {"z"}}}));
    ASSERT_TRUE(load().empty()) << load_output;
    for (const char* id : {"a", "b", "c"}) {
        const zephr::ModHandle* mod = zephr::mod_context().loaded_mod(id);
        ASSERT_NE(mod, nullptr) << id;
        EXPECT_FALSE(mod->runtime_toggleable) << id;
    }
    // The first argument is the index of the mod in opening order, so 2 is c and 0 is a. A mod
    // that is loaded but not declared as a dependency, such as c for a, has a status of its own.
    EXPECT_EQ(zephr::get_dependency_status(2, "z"), zephr::mod_dependency_missing);
    EXPECT_EQ(zephr::get_dependency_status(0, "b"), zephr::mod_dependency_met);
    EXPECT_EQ(zephr::get_dependency_status(0, "c"), zephr::mod_dependency_not_declared);
}

// ---- hostile mods -----------------------------------------------------------------

struct HostileCase {
    // `write` receives the folder to create for mod a and fills it with one kind of malformed
    // content. The load must answer with `error` and exactly these details.
    const char* name;
    std::function<void(const fs::path&)> write;
    ModLoadError error;
    std::string details;
};

class HostileMods : public ModLoad, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileMods, FailTheirModAndLeaveTheRegistry) {
    GetParam().write(mods() / "a");
    // Taken after the mod is written and before the load, so any difference later comes from the
    // load itself.
    const zephr::RegistrySnapshot before = zephr::snapshot_registry();
    const auto errors = load();
    ASSERT_EQ(errors.size(), 1u) << load_output;
    EXPECT_EQ(errors[0].mod_id, "a");
    EXPECT_EQ(errors[0].error, GetParam().error);
    EXPECT_EQ(errors[0].details, GetParam().details);
    EXPECT_EQ(zephr::snapshot_registry(), before);
    EXPECT_EQ(zephr::mod_context().loaded_game_index(), zephr::no_game_index);
}

// Common start of several expected details. Cases that report more append a colon and the specific
// reason.
const std::string parse_failed = zephr::code_mod_load_error_text(CodeModLoadError::SymbolFileParseFailed);

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileMods,
    testing::Values(
        HostileCase{"section_past_the_image",
                    [](const fs::path& path) {
                        ModSource code;
                        code.add_section(mod_vram, {returns(1)});
                        // Changed after add_section(), so the symbol file claims 0x1000 bytes
                        // while the binary keeps its real length.
                        code.syms.sections[0].size = 0x1000;  // the image holds 8 bytes
                        code.write(path, mod_test::manifest("a"));
                    },
                    ModLoadError::CodeLoadFailed, parse_failed},
        HostileCase{"section_past_guest_memory",
                    [](const fs::path& path) {
                        ModSource code;
                        // The bss adds 512 MiB to an eight-byte section. Nothing of that size is
                        // in the files, so the limit has to be checked against guest memory.
                        code.add_section(mod_vram, {returns(1)}, {}, 0x20000000);  // bss past the end
                        code.write(path, mod_test::manifest("a"));
                    },
                    ModLoadError::CodeLoadFailed, parse_failed + ":section 0 does not fit in guest memory"},
        HostileCase{"relocation_outside_its_section",
                    [](const fs::path& path) {
                        ModSource code;
                        code.add_section(mod_vram, {returns(1)});
                        // The section has eight bytes, so a word at offset 0x100 would be written
                        // outside it.
                        code.reloc(0, 0x100, reloc_32, 0, local_section);
                        code.write(path, mod_test::manifest("a"));
                    },
                    ModLoadError::CodeLoadFailed, parse_failed},
        HostileCase{"oversize_binary",
                    [](const fs::path& path) {
                        ModSource code;
                        code.add_section(mod_vram, {returns(1)});
                        code.write(path, mod_test::manifest("a"));
                        // One byte more than 64 MiB. The file is grown after a valid mod was
                        // written, so its size is the sole defect.
                        fs::resize_file(path / "mod_binary.bin", (64u << 20) + 1);
                    },
                    ModLoadError::CodeLoadFailed, parse_failed + ":mod_binary.bin is too large"},
        HostileCase{"bps_huge_target",
                    [](const fs::path& path) {
                        const std::vector<uint8_t> rom = game_rom_image();
                        const auto patch =
                            testbench::BpsBuilder(rom, uint64_t{1} << 36).source_read(rom.size()).build(rom);
                        mod_test::folder_mod(path, mod_test::manifest("a"),
                                             {{"patch.bps", ModSource::text(patch), false, {}}});
                    },
                    ModLoadError::InvalidRomPatch, ""},
        HostileCase{"bps_bad_checksum",
                    [](const fs::path& path) {
                        const std::vector<uint8_t> rom = game_rom_image();
                        auto patch = testbench::BpsBuilder(rom, rom.size()).source_read(rom.size()).build(rom);
                        // A BPS file ends with three CRC32 values, the last over the patch itself.
                        // Flipping the final byte breaks that one and leaves the source and target
                        // checksums correct.
                        patch.back() ^= 0xFF;
                        mod_test::folder_mod(path, mod_test::manifest("a"),
                                             {{"patch.bps", ModSource::text(patch), false, {}}});
                    },
                    ModLoadError::InvalidRomPatch, ""}),
    [](const testing::TestParamInfo<HostileCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace mod_load_test
