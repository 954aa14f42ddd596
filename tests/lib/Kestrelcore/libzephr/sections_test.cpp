/*
 * Checks the registry that binds guest addresses to native functions, using small tables whose
 * functions only record that they ran. The fixture registers the game table and the patch table
 * and then initialises the registry, which sorts the game sections by ROM address; the tests name
 * sections by their position in that order. Tests map sections or ROM ranges, then look up or call
 * what an address holds and compare it with the expected marker. The registry is shared by the
 * whole process, so the fixture resets it before and after each test.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "zephr/func.h"
#include "zephr/sections.h"

namespace {

// Not cleared between tests, so it says something only after a call made in the same test.
int g_last_called = 0;
// Each N gives a function with its own address, so tests can tell functions apart by pointer as
// well as by the number a call leaves behind.
template <int N>
void marker(uint8_t*, zephr_context*) {
    g_last_called = N;
}

// A small game table, deliberately out of ROM order (the registry sorts it):
// section 3 at ROM 0x1000 (one function), section 6 at ROM 0x1060 (three),
// section 11 beyond the first megabyte, and two overlays sharing one address.
SectionFunction s3_funcs[] = {{marker<1>, 0x0, 0x60}};
// The last function has size zero, yet it must be callable once the section is mapped: 0x80000460
// + 0x60 = 0x800004C0.
SectionFunction s6_funcs[] = {{marker<2>, 0x0, 0x20}, {marker<3>, 0x20, 0x40}, {marker<4>, 0x60, 0x0}};
SectionFunction s11_funcs[] = {{marker<5>, 0x0, 0x10}};
SectionFunction s14_funcs[] = {{marker<6>, 0x0, 0x10}, {marker<7>, 0x10, 0x10}};
SectionFunction s57_funcs[] = {{marker<8>, 0x0, 0x20}};
SectionReloc s6_relocs[] = {{0x10, 0x4, 6, 4}};
SectionFunction patch_funcs[] = {{marker<9>, 0x0, 0x20}, {marker<10>, 0x20, 0x20}};

// The index is the last field of CodeSection but comes before the relocations here, so that a
// section without relocations can leave both trailing arguments out.
CodeSection make_table_entry(uint32_t rom, uint32_t ram, uint32_t size, SectionFunction* f, uint64_t n, uint64_t index,
                             SectionReloc* r = nullptr, uint64_t nr = 0) {
    return CodeSection{rom, ram, size, f, n, r, nr, index};
}

class SectionRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        zephr::reset_section_registry_for_tests();
        table_[0] = make_table_entry(0x4E6F40, 0x80107830, 0x100, s11_funcs, 1, 11);
        table_[1] = make_table_entry(0x1060, 0x80000460, 0x80, s6_funcs, 3, 6, s6_relocs, 1);
        table_[2] = make_table_entry(0x1000, 0x80000400, 0x60, s3_funcs, 1, 3);
        table_[3] = make_table_entry(0x570C30, 0x801BF1A0, 0x20, s14_funcs, 2, 14);
        table_[4] = make_table_entry(0x600000, 0x801BF1A0, 0x20, s57_funcs, 1, 57);
        patches_[0] = make_table_entry(0x0, 0x80801000, 0x40, patch_funcs, 2, 1);
        // 744 counts address slots, not sections. A slot is found by a section's index, so the
        // count has to exceed the highest index in the table, 57.
        zephr::register_section_tables(table_, 5, 744);
        // Static storage keeps the bytes alive after SetUp returns, for the tests that read the
        // patch data later.
        static const uint8_t patch_bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05};
        zephr::register_patch_sections(patch_bytes, sizeof patch_bytes, patches_, 1);
        zephr::init_section_registry();
    }
    // The tables are members of the fixture and die with it, so the registry is reset while they
    // still exist.
    void TearDown() override { zephr::reset_section_registry_for_tests(); }

    size_t position_of(uint32_t rom) { return zephr::code_sections_by_rom().at(rom); }

    CodeSection table_[5];
    CodeSection patches_[1];
};

// The markers ignore both arguments, so null will do. An address that holds no function ends the
// program here instead of returning.
void call(uint32_t address) {
    zephr::get_function(static_cast<int32_t>(address))(nullptr, nullptr);
}

// Positions and slots are numbered differently: section 6 has position 1 after the sort, but its
// address is in slot 6.
TEST_F(SectionRegistry, InitSortsByRomAndFillsTheAddressSlots) {
    EXPECT_EQ(position_of(0x1000), 0u);
    EXPECT_EQ(position_of(0x1060), 1u);
    EXPECT_EQ(zephr::get_section_ram(0), 0x80000400u);
    EXPECT_EQ(zephr::game_section_address_count(), 744u);
    EXPECT_EQ(zephr::game_section_addresses()[6], 0x80000460u);
    EXPECT_EQ(zephr::game_section_addresses()[57], 0x801BF1A0u);
    EXPECT_EQ(zephr::game_section_addresses()[7], 0u);  // a data section
}

// Nothing is mapped first. The address is the patch section's 0x80801000 plus the second
// function's offset 0x20.
TEST_F(SectionRegistry, PatchFunctionsResolveFromTheStart) {
    call(0x80801020);
    EXPECT_EQ(g_last_called, 10);
}

// The range ends at ROM 0x101000, so sections 3 and 6 lie inside and section 11, at 0x4E6F40, does
// not. 0x80000480 is section 6's address plus 0x20, hence marker 3.
TEST_F(SectionRegistry, MapRomRangeRegistersExactlyTheSectionsInside) {
    zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
    ASSERT_EQ(zephr::loaded_sections().size(), 2u);
    EXPECT_EQ(zephr::loaded_sections()[0].position, 0u);
    EXPECT_EQ(zephr::loaded_sections()[1].position, 1u);
    call(0x80000400);
    EXPECT_EQ(g_last_called, 1);
    call(0x80000480);
    EXPECT_EQ(g_last_called, 3);
    call(0x800004C0);
    EXPECT_EQ(g_last_called, 4);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x80107830)), nullptr);
}

TEST_F(SectionRegistry, AStraddlingSectionIsNotRegistered) {
    // [0x1010, 0x10E0) holds section 6 whole but only the tail of section 3.
    zephr::map_rom_range(0x1010, static_cast<int32_t>(0x80000410), 0xD0);
    ASSERT_EQ(zephr::loaded_sections().size(), 1u);
    EXPECT_EQ(zephr::loaded_sections()[0].position, 1u);
    // A range that ends inside section 6 registers nothing of it.
    zephr::map_rom_range(0x1060, static_cast<int32_t>(0x80000460), 0x40);
    // The range stops at ROM 0x10A0 while section 6 runs to 0x10E0, so the count stays at the one
    // section of the first call.
    EXPECT_EQ(zephr::loaded_sections().size(), 1u);
}

// Functions follow the address given to the call, 0x80200000 + 0x20, and the link address of the
// same function stays empty.
TEST_F(SectionRegistry, MapRomRangeAtAnotherAddressShiftsEveryFunction) {
    zephr::map_rom_range(0x1060, static_cast<int32_t>(0x80200000), 0x80);
    call(0x80200020);
    EXPECT_EQ(g_last_called, 3);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x80000480)), nullptr);
}

// The list of loaded sections records both mappings, while the function map still resolves the
// address to one function.
TEST_F(SectionRegistry, TheSameSectionTwiceKeepsOneFunctionPerAddress) {
    zephr::map_section(1, static_cast<int32_t>(0x80000460));
    zephr::map_section(1, static_cast<int32_t>(0x80000460));
    EXPECT_EQ(zephr::loaded_sections().size(), 2u);
    call(0x80000460);
    EXPECT_EQ(g_last_called, 2);
}

TEST_F(SectionRegistry, OverlaysSharingAnAddressReplaceEachOther) {
    const size_t s14 = position_of(0x570C30), s57 = position_of(0x600000);
    zephr::map_section(s14, static_cast<int32_t>(0x801BF1A0));
    call(0x801BF1A0);
    EXPECT_EQ(g_last_called, 6);
    zephr::map_section(s57, static_cast<int32_t>(0x801BF1A0));
    call(0x801BF1A0);
    EXPECT_EQ(g_last_called, 8);
}

// The functions move in either case; the switch decides whether the section's address slot
// follows. Turning it on does not touch earlier mappings, so the section is mapped again.
TEST_F(SectionRegistry, RelocationSwitchOffKeepsLinkAddresses) {
    zephr::map_section(1, static_cast<int32_t>(0x80300000));
    EXPECT_EQ(zephr::game_section_addresses()[6], 0x80000460u);
    zephr::set_section_relocation(true);
    zephr::map_section(1, static_cast<int32_t>(0x80300000));
    EXPECT_EQ(zephr::game_section_addresses()[6], 0x80300000u);
}

TEST_F(SectionRegistry, RelocationHalvesFromTheAddressSlot) {
    // 0x80000460 + 0x7FA0 = 0x80008400: the low half is negative, so the high half rounds up.
    EXPECT_EQ(RELOC_HI16(6, 0x7FA0), 0x80010000u);
    EXPECT_EQ(RELOC_LO16(6, 0x7FA0), -0x7C00);
    // Here the low half, 0x0470, is positive, so the high half stays 0x80000000 and the two add up
    // to the address.
    EXPECT_EQ(RELOC_HI16(6, 0x10) + static_cast<uint32_t>(RELOC_LO16(6, 0x10)), 0x80000470u);
}

TEST_F(SectionRegistry, MapFunctionInsertsAndReplaces) {
    EXPECT_EQ(zephr::find_mapped_function(0x12345), nullptr);
    zephr::map_function(0x12345, marker<1>);
    EXPECT_EQ(zephr::find_mapped_function(0x12345), &marker<1>);
    zephr::map_function(0x12345, marker<2>);
    // For a mapped address both lookups agree; they differ on an empty one, where
    // find_mapped_function gives null and get_function exits.
    EXPECT_EQ(zephr::get_function(0x12345), &marker<2>);
    zephr::unmap_function(0x12345);
    EXPECT_EQ(zephr::find_mapped_function(0x12345), nullptr);
}

TEST_F(SectionRegistry, SectionFunctionSearches) {
    EXPECT_EQ(zephr::find_section_function(1, 0x20)->func, &marker<3>);
    EXPECT_EQ(zephr::find_section_function(1, 0x24), nullptr);   // no function starts there
    EXPECT_EQ(zephr::find_section_function(1, 0x80), nullptr);   // not below the size
    EXPECT_EQ(zephr::find_section_function(9, 0x0), nullptr);    // no such position
    // No section is mapped in this test: the search uses the section's ROM start and the link
    // address, 0x80000460 + 0x20.
    EXPECT_EQ(zephr::find_function_by_rom(0x1060, 0x80000480), &marker<3>);
    EXPECT_EQ(zephr::find_function_by_rom(0x1234, 0x80000480), nullptr);
    auto relocs = zephr::get_section_relocs(1);
    EXPECT_EQ(relocs.second, 1u);
    EXPECT_EQ(relocs.first[0].offset, 0x10u);
    EXPECT_EQ(zephr::get_section_relocs(40).second, 0u);
}

// The table ends at the null entry. 0x8F000008 lies in the native range but is not registered, and
// 0x80000400 is a game address outside it; both give null.
TEST_F(SectionRegistry, NativePatchSymbolsResolveOnlyInTheirRange) {
    const ManualPatchSymbol symbols[] = {{0x8F000004, marker<7>}, {0, nullptr}};
    zephr::overlays::register_manual_patch_symbols(symbols);
    EXPECT_EQ(zephr::find_function_in_section(0xFFFE, 0x8F000004), &marker<7>);
    EXPECT_EQ(zephr::find_function_in_section(0xFFFE, 0x80000400), nullptr);
    EXPECT_EQ(zephr::find_function_in_section(0xFFFE, 0x8F000008), nullptr);
    EXPECT_TRUE(zephr::is_native_symbol_address(0x8FFFFFFF));
    EXPECT_FALSE(zephr::is_native_symbol_address(0x90000000));
}

TEST_F(SectionRegistry, PatchTableQueries) {
    EXPECT_EQ(zephr::get_patch_section_ram(0), 0x80801000);
    EXPECT_EQ(zephr::get_patch_section_ram(2), -1);
    // A missing section is reported as -1 because 0 is a real answer: the one patch section has
    // ROM address 0.
    EXPECT_EQ(zephr::get_patch_section_rom(1), -1);
    EXPECT_EQ(zephr::get_patch_function(0, 1)->func, &marker<10>);
    EXPECT_EQ(zephr::get_patch_function(0, 2), nullptr);
    EXPECT_EQ(zephr::find_patch_function(0, 0x20)->func, &marker<10>);
    EXPECT_EQ(zephr::get_patch_data().second, 5u);
    EXPECT_EQ(zephr::patch_sections_by_rom().at(0), 0);
}

TEST_F(SectionRegistry, PatchedGameFunctionsAreThoseInBothTables) {
    s6_funcs[0].func = marker<9>;  // the patch stands in the game's table
    auto patched = zephr::find_patched_game_functions();
    // The table is shared with the other tests, so it is restored before the first assertion,
    // which would leave the test early on failure.
    s6_funcs[0].func = marker<2>;
    ASSERT_EQ(patched.size(), 1u);
    // The pair is a place in the patch table, section 0 and function 0; the game section that
    // holds the function has position 1.
    EXPECT_EQ(patched.at(&marker<9>), std::make_pair(size_t{0}, size_t{0}));
}

TEST_F(SectionRegistry, PatchExportsBindByLinkAddress) {
    const PatchExport exports[] = {{"patch_second", 0x80801020}, {"nowhere", 0x80900000}, {nullptr, 0}};
    zephr::register_patch_exports(exports);
    EXPECT_EQ(zephr::find_base_export("patch_second"), &marker<10>);
    EXPECT_EQ(zephr::find_base_export("nowhere"), nullptr);
}

// The first registration wins, unlike map_function, which replaces. Exports with an extra argument
// are kept apart, so a plain name is not found among them.
TEST_F(SectionRegistry, BaseExportsKeepTheirFirstFunction) {
    zephr::register_base_export("zephr_alloc", marker<1>);
    zephr::register_base_export("zephr_alloc", marker<2>);
    EXPECT_EQ(zephr::find_base_export("zephr_alloc"), &marker<1>);
    EXPECT_EQ(zephr::find_base_export("missing"), nullptr);
    auto with_arg = [](uint8_t*, zephr_context*, uint64_t) {};
    zephr::register_base_export_with_arg("cfg", with_arg);
    EXPECT_NE(zephr::find_base_export_with_arg("cfg"), nullptr);
    EXPECT_EQ(zephr::find_base_export_with_arg("zephr_alloc"), nullptr);
}

// The second "a" keeps number 0 but uses up number 2, so "c" gets 3 and the count is 4, one more
// than the distinct names.
TEST_F(SectionRegistry, RepeatedEventNamesKeepTheirNumberAndUseUpTheNext) {
    const char* const names[] = {"a", "b", "a", "c", nullptr};
    zephr::register_base_event_names(names);
    EXPECT_EQ(zephr::find_base_event("a"), 0);
    EXPECT_EQ(zephr::find_base_event("b"), 1);
    EXPECT_EQ(zephr::find_base_event("c"), 3);
    EXPECT_EQ(zephr::find_base_event("d"), -1);
    EXPECT_EQ(zephr::count_base_events(), 4u);
}

TEST_F(SectionRegistry, PatchDataLandsInGuestMemoryByteForByte) {
    testbench::GuestMemory mem;
    zephr::copy_patch_data(mem.rdram(), 0x80801000);
    EXPECT_EQ(mem.bytes(0x80801000, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(mem.u32(0x80801000), 0x01020304u);
}

using SectionRegistryDeathTest = SectionRegistry;

TEST_F(SectionRegistryDeathTest, AMissedLookupEndsTheProgram) {
    EXPECT_EXIT(zephr::get_function(static_cast<int32_t>(0x801BF1A0)), ::testing::ExitedWithCode(1),
                "Failed to find function at 0x801BF1A0\n");
}

TEST_F(SectionRegistryDeathTest, ADuplicateNativeSymbolIsFatal) {
    const ManualPatchSymbol symbols[] = {{0x8F000000, marker<1>}, {0x8F000000, marker<2>}, {0, nullptr}};
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            zephr::overlays::register_manual_patch_symbols(symbols);
        },
        ::testing::ExitedWithCode(1),
        "Duplicate manual patch symbol address: 8F000000\n"
        "Duplicate manual patch symbol address \\(syms.ld\\)!\n"
        "Exiting with exit status '1'. Function zephr::overlays::register_manual_patch_symbols");
}

}  // namespace
