// The game's file loader, in a program without the stand-in seam, as the
// program runs it: a direct call of the game's entry and a call from the
// game's own loading glue both run the port's loader, which reads the file
// from the cartridge.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/resident_sections.h"
#include "testbench/test_cartridge.h"
#include "velquora/kernel/file_records.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"
#include "zephr/sections.h"
#include "zephr/traps.h"

namespace {

namespace s6 = velquora::section_6;

constexpr uint32_t game_loader = 0x8000469C;
constexpr uint32_t load_area_word = 0x801BBC10;
constexpr uint32_t loading_flag = 0x8008DC18;
constexpr uint32_t destination = 0x80310008;
constexpr uint32_t file = 3, rom_size = 0x80, ram_size = 0x200;

class FileLoading : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        ASSERT_EQ(zephr::installed_stand_in_lookup, nullptr) << "this program runs without the stand-in seam";
        for (uint32_t i = 0; i < rom_size; ++i) bytes.push_back(static_cast<uint8_t>(0x11 + 3 * i));
        cartridge.add_file(file, bytes, ram_size);
        for (uint32_t a = destination; a < destination + ram_size + 8; a += 4) mem.write_u32(a, 0xCCCCCCCC);
        mem.write_u8(loading_flag, 0x5E);
    }
    // What the port's loader leaves: the file's bytes, zeros up to its RAM
    // size and nothing past it, the loading flag down, one transfer from the
    // file's place in ROM.
    void expect_file_loaded() {
        EXPECT_EQ(mem.bytes(destination, rom_size), bytes);
        EXPECT_EQ(mem.bytes(destination + rom_size, ram_size - rom_size), std::vector<uint8_t>(ram_size - rom_size, 0));
        EXPECT_EQ(mem.u32(destination + ram_size), 0xCCCCCCCCu);
        EXPECT_EQ(mem.u8(loading_flag), 0u);
        ASSERT_EQ(cartridge.transfers.size(), 1u);
        EXPECT_EQ(cartridge.transfers[0].rom, cartridge.rom_of(file));
        EXPECT_EQ(cartridge.file_loads, (std::vector<testbench::FileLoad>{{file, destination, rom_size}}));
    }

    testbench::TestCartridge cartridge{mem};
    std::vector<uint8_t> bytes;
};

TEST_F(FileLoading, TheGamesLoaderAddressRunsThePortsLoader) {
    EXPECT_EQ(zephr::find_function_by_rom(s6::rom, game_loader), velquora::patch2::load_file);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(game_loader)), velquora::patch2::load_file);
    ctx.r4 = file;
    ctx.r5 = zephr::guest_address(destination);
    func_8000469C_00529C(rdram(), &ctx);  // the game's symbol, called directly as the game's code calls it
    EXPECT_EQ(static_cast<uint32_t>(ctx.r2), destination + ram_size);
    expect_file_loaded();
}

TEST_F(FileLoading, TheGamesLoadingGlueReachesThePortsLoader) {
    mem.write_u32(load_area_word, destination - 5);  // aligned up to a multiple of 8
    EXPECT_EQ(call_u32(s6::load_file_to_load_area_address, {file}), destination);
    expect_file_loaded();
}

TEST_F(FileLoading, AnIdOutsideTheFilesIsAnsweredZeroAndReadsNothing) {
    for (uint32_t id : {0u, 625u}) {
        ctx.r4 = id;
        ctx.r5 = zephr::guest_address(destination);
        func_8000469C_00529C(rdram(), &ctx);
        EXPECT_EQ(ctx.r2, 0u) << id;
    }
    EXPECT_TRUE(cartridge.transfers.empty());
    EXPECT_EQ(mem.u32(destination), 0xCCCCCCCCu);
    EXPECT_EQ(mem.u8(loading_flag), 0x5Eu);
}

}  // namespace
