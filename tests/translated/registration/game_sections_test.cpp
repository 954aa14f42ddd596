// The game's generated section table as the program registers it.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/booted_game.h"
#include "velquora/game_code.h"
#include "velquora/patch2.h"
#include "velquora/section_003.h"
#include "velquora/section_006.h"
#include "zephr/boot.h"
#include "zephr/env_switch.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

using GameSections = testbench::BootedGameTest;

TEST_F(GameSections, BootRegistersExactlySections3And6) {
    ASSERT_EQ(zephr::loaded_sections().size(), 2u);
    const auto& first = zephr::get_code_section(zephr::loaded_sections()[0].position);
    const auto& second = zephr::get_code_section(zephr::loaded_sections()[1].position);
    EXPECT_EQ(first.index, 3u);
    EXPECT_EQ(second.index, 6u);
    EXPECT_EQ(zephr::loaded_sections()[0].load_address, static_cast<int32_t>(0x80000400));
    EXPECT_EQ(zephr::loaded_sections()[1].load_address, static_cast<int32_t>(0x80000460));
}

TEST_F(GameSections, EveryFunctionOfTheResidentSectionsResolves) {
    EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(0x80000400)), nullptr);
    const auto& s6 = zephr::get_code_section(zephr::code_sections_by_rom().at(velquora::section_6::rom));
    ASSERT_GT(s6.num_functions, 600u);
    for (uint64_t i = 0; i < s6.num_functions; ++i)
        EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(s6.ram + s6.functions[i].offset)),
                  s6.functions[i].func);
    // Overlays are not there until loaded.
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x801BF1A0)), nullptr);
}

TEST_F(GameSections, TheFileLoaderResolvesToThePatch) {
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x8000469C)), &func_80803114_002114);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x80803114)), &func_80803114_002114);
    EXPECT_EQ(velquora::patch2::load_file, &func_80803114_002114);
    auto patched = zephr::find_patched_game_functions();
    EXPECT_EQ(patched.size(), 4u);
}

TEST_F(GameSections, TableShapeAndAddressSlots) {
    EXPECT_EQ(zephr::game_section_address_count(), 744u);
    EXPECT_EQ(zephr::game_section_addresses()[11], 0x80107830u);
    EXPECT_EQ(zephr::game_section_addresses()[156], 0x80358820u);
    EXPECT_EQ(zephr::get_patch_section_ram(1), 0x80801970);
    EXPECT_EQ(zephr::get_patch_section_ram(2), -1);
    EXPECT_EQ(zephr::get_patch_data().second, 0x2330u);
    // Sorted by ROM offset.
    for (size_t i = 1; i < zephr::num_code_sections(); ++i)
        EXPECT_LT(zephr::get_code_section(i - 1).rom, zephr::get_code_section(i).rom);
}

// The patch data is the port's own MIPS code: each of the six patch functions
// has code at its start, within the room up to the next, and the two
// sections' relocation tables hold only calls (R_MIPS_26) to the natives and
// to the resident game functions, every one of which resolves.
TEST_F(GameSections, ThePatchDataHoldsCodeAtEachPatchFunctionAndItsCallsResolve) {
    const auto [bytes, length] = zephr::get_patch_data();
    ASSERT_EQ(length, 0x2330u);
    const uint32_t starts[] = {0x80801000, 0x80801820, 0x80801970, 0x80802F8C, 0x80803038, 0x80803114};
    const uint32_t rooms_end[] = {0x80801820, 0x80801970, 0x80802F8C, 0x80803038, 0x80803114, 0x80803270};
    const uint32_t section_ram[] = {0x80801000, 0x80801970};
    std::size_t functions = 0;
    for (std::size_t s = 0; s < 2; ++s) {
        EXPECT_EQ(static_cast<uint32_t>(zephr::get_patch_section_ram(s)), section_ram[s]);
        for (std::size_t f = 0; const SectionFunction* entry = zephr::get_patch_function(s, f); ++f, ++functions) {
            ASSERT_LT(functions, 6u);
            const uint32_t address = section_ram[s] + entry->offset;
            EXPECT_EQ(address, starts[functions]);
            EXPECT_GT(entry->rom_size, 8u) << std::hex << address;
            EXPECT_LE(address + entry->rom_size, rooms_end[functions]) << std::hex << address;
            const uint32_t at = address - 0x80801000;
            const uint32_t first_word = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
                                        bytes[at + 3];
            EXPECT_NE(first_word, 0u) << std::hex << address;
        }
        const auto [relocs, count] = zephr::get_patch_section_relocs(s);
        EXPECT_GT(count, 0u);
        for (std::size_t k = 0; k < count; ++k) {
            EXPECT_EQ(relocs[k].type, 4u);
            // The jump's target in the code is the relocation's target.
            const uint32_t at = (section_ram[s] - 0x80801000) + relocs[k].offset;
            const uint32_t word = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
                                  bytes[at + 3];
            EXPECT_EQ(word >> 26, 3u) << "a jal at section offset 0x" << std::hex << relocs[k].offset;
            const uint32_t target = 0x80000000u | ((word & 0x3FFFFFFu) << 2);
            if (relocs[k].target_section == zephr::native_symbol_section) {
                EXPECT_EQ(relocs[k].target_offset, target);
            } else {
                EXPECT_TRUE(relocs[k].target_section == 1 || relocs[k].target_section == 2) << relocs[k].target_section;
                EXPECT_EQ(zephr::get_section_ram(relocs[k].target_section) + relocs[k].target_offset, target);
            }
            EXPECT_NE(zephr::find_function_in_section(relocs[k].target_section, relocs[k].target_offset), nullptr)
                << std::hex << target;
        }
    }
    EXPECT_EQ(functions, 6u);
    // Positions 1 and 2 of the sorted table are the resident sections 6 and 11.
    EXPECT_EQ(zephr::get_code_section(1).index, 6u);
    EXPECT_EQ(zephr::get_code_section(2).index, 11u);
}

TEST_F(GameSections, NativePatchSymbolsAreRegistered) {
    EXPECT_NE(zephr::find_function_in_section(zephr::native_symbol_section, 0x8F000004), nullptr);
    EXPECT_EQ(zephr::find_function_in_section(zephr::native_symbol_section, 0x80000400), nullptr);
}

// The overlay self-tests on the game's own sections 150, 153 and 156, asked
// for all three at once: every check passes, and the registry the game
// booted with is exactly as it was.
TEST_F(GameSections, TheOverlaySelfTestsPassOnTheGamesSectionsAndLeaveTheRegistryAsItWas) {
    zephr::reset_overlays_for_tests();
    const char* const variables[] = {"VQ_SELFTEST_EVICT", "VQ_SELFTEST_DMA_OVERLAY", "VQ_SELFTEST_TAIL_CLIP"};
    for (const char* name : variables) setenv(name, "1", 1);
    const zephr::RegistrySnapshot before = zephr::snapshot_registry();
    ::testing::internal::CaptureStderr();
    zephr::announce_load(0, 0x80000000, 0);  // a range that holds no section
    const std::string lines = ::testing::internal::GetCapturedStderr();
    for (const char* name : variables) unsetenv(name);
    zephr::reset_overlays_for_tests();

    EXPECT_TRUE(zephr::snapshot_registry() == before);
    std::vector<std::string> split;
    for (size_t at = 0; at < lines.size();) {
        const size_t end = lines.find('\n', at);
        split.push_back(lines.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(split.size(), 12u) << lines;
    EXPECT_EQ(split[0],
              "[selftest] a .file_54 load at 803837E0+A5F0 over a loaded .file_56: dropped 0 sections and 22 functions "
              "(expected 0 sections and 22 functions with the fix, 1 section and 0 functions without it)");
    EXPECT_EQ(split[1], "[selftest] cleanup dropped 1 remaining section of .file_56");
    EXPECT_EQ(split[6], "[selftest] cleanup dropped 0 sections of .file_56");
    for (size_t i : {2u, 3u, 4u, 5u, 7u, 8u, 9u, 10u, 11u})
        EXPECT_TRUE(split[i].ends_with(" -- PASS")) << split[i];
}

using GameSectionsDeathTest = GameSections;

TEST_F(GameSectionsDeathTest, AFunctionNotTranslatedYetEndsTheProgramNamingIt) {
    // The console library's inode-chain routine is not translated (its arguments are not known): its trap stands.
    if (velquora_trap_count == 0) GTEST_SKIP() << "every function is translated";
    zephr_func_t* fn = zephr::get_function(static_cast<int32_t>(0x8002A684));
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            fn(rdram(), &ctx);
        },
        ::testing::ExitedWithCode(1),
        "func_8002A684_02B284 \\(__osPfsDeclearPage\\) at 0x8002A684 is not translated: its arguments");
}

}  // namespace

namespace {

void stand_in(uint8_t*, zephr_context* ctx) {
    ctx->r2 = 77;
}

TEST_F(GameSections, ADirectCallOfAnUnwrittenFunctionRunsAMappedStandIn) {
    if (velquora_trap_count == 0) GTEST_SKIP() << "every function is translated";
    zephr_func_t* trap = zephr::get_function(static_cast<int32_t>(0x8002A684));
    zephr::map_function(static_cast<int32_t>(0x8002A684), stand_in);
    trap(rdram(), &ctx);  // as a direct call from translated code would reach it
    EXPECT_EQ(ctx.r2, 77u);
}

}  // namespace

namespace {

// The overlay switches are taken from the environment when the program
// registers the game's sections.
TEST(GameSectionRegistration, TakesTheOverlaySwitchesFromTheEnvironment) {
    zephr::reset_section_registry_for_tests();
    zephr::reset_overlays_for_tests();
    zephr::reset_env_switches_for_tests();
    setenv("VQ_RELOCATE_OVERLAYS", "1", 1);
    velquora::register_game_sections();
    unsetenv("VQ_RELOCATE_OVERLAYS");
    EXPECT_TRUE(zephr::section_relocation());
    zephr::reset_env_switches_for_tests();
    velquora::register_game_sections();
    EXPECT_FALSE(zephr::section_relocation());
    zephr::reset_overlays_for_tests();
    zephr::reset_section_registry_for_tests();
}

}  // namespace
