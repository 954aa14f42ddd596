// The file loader of the patch image against the port's own, over the game's
// real section table: the file tables in guest memory, a cartridge image with
// plain, odd, empty, compressed and filler-padded files and one that holds a
// code section, the game's ROM transfer by PI DMA with its completion
// message.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "image_differential.h"
#include "testbench/compressed_file_encoder.h"
#include "testbench/resident_sections.h"
#include "testbench/synthetic_rom.h"
#include "vantrel/message_queues.h"
#include "velquora/kernel/cart_records.h"
#include "velquora/kernel/file_records.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"
#include "velquora/section_150.h"
#include "zephr/env_switch.h"
#include "zephr/overlays.h"
#include "zephr/rom_image.h"

namespace {

namespace ft = velquora::kernel::file_tables;
namespace pr = velquora::kernel::pi_records;
namespace s6 = velquora::section_6;

constexpr uint32_t game_loader = 0x8000469C;
constexpr uint32_t destination = 0x80500000;

class FileLoaderImage : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        copy_patch_data();
        zephr::reset_overlays_for_tests();
        zephr::reset_env_switches_for_tests();
        vantrel::reset_external_messages_for_tests();
        std::vector<uint8_t> cart(0x800000, 0);
        uint32_t rom = 0x200000;
        // 1: plain, even; 2: plain, odd, zero-filled after; 3: no ROM data.
        rom = put_plain(cart, 1, rom, testbench::noise(0x100, 1), 0x100);
        rom = put_plain(cart, 2, rom, testbench::noise(0x131, 2), 0x180);
        rom = put_plain(cart, 3, rom, {}, 0x30);
        // 4: compressed, zero-filled after its 0x80 bytes.
        testbench::CompressedFileEncoder encoder(rom);
        encoder.plain_block(testbench::sparse_content(0x80, 4));
        std::copy(encoder.file().begin(), encoder.file().end(), cart.begin() + rom);
        set_file(4, rom | ft::rom_compressed_bit, 0xA0);
        rom = (rom + static_cast<uint32_t>(encoder.file().size()) + 15) & ~15u;
        // 5: as the expanded image holds it, its ROM range padded with filler to 16.
        const std::vector<uint8_t> five = testbench::noise(0x43, 5);
        std::copy(five.begin(), five.end(), cart.begin() + rom);
        for (uint32_t at = rom + 0x43; at < rom + 0x50; ++at) cart[at] = 0xEE;
        set_file(5, rom, 0x43);
        rom += 0x50;
        mem.write_u32(ft::rom_table + 4 * 6, rom);
        // 7: the ROM range of section 150, which the load registers.
        set_file(7, velquora::section_150::rom, velquora::section_150::size);
        mem.write_u32(ft::rom_table + 4 * 8, velquora::section_150::rom + velquora::section_150::size);
        zephr::set_rom_contents(std::move(cart));

        vantrel::osCreateMesgQueue(rdram(), pr::reply_queue, 0x807F0000, 1);
        call(s6::init_pi_handles_address);
    }
    void TearDown() override {
        zephr::set_rom_contents({});
        vantrel::reset_external_messages_for_tests();
        zephr::reset_overlays_for_tests();
        ResidentSectionsTest::TearDown();
    }

    uint32_t put_plain(std::vector<uint8_t>& cart, uint32_t id, uint32_t rom, const std::vector<uint8_t>& bytes,
                       uint32_t ram_size) {
        std::copy(bytes.begin(), bytes.end(), cart.begin() + rom);
        set_file(id, rom, ram_size);
        return rom + static_cast<uint32_t>(bytes.size());
    }
    void set_file(uint32_t id, uint32_t rom_entry, uint32_t ram_size) {
        mem.write_u32(ft::rom_table + 4 * id, rom_entry);
        mem.write_u32(ft::ram_table + 8 * id, 0x80400000 + 0x1000 * id);
        mem.write_u32(ft::ram_table + 8 * id + 4, 0x80400000 + 0x1000 * id + ram_size);
    }
};

struct LoadCase {
    const char* name;
    uint32_t id;
    uint32_t destination;
};

class LoaderAgreement : public FileLoaderImage, public ::testing::WithParamInterface<LoadCase> {};

// The same file loaded twice, through the game's address and then the
// patch's, over memory that shows what the zero fill reaches.
TEST_P(LoaderAgreement, TheImagesLoaderReadsSizesAndAnnouncesAsThePortsDoes) {
    for (uint32_t a = GetParam().destination; a < GetParam().destination + 0x400; a += 4) mem.write_u32(a, 0xCCCCCCCC);
    mem.write_u8(ft::loading_flag, 0x5A);
    patch_image_test::Differential differential(rdram(), &ctx, stack_begin, stack_end);
    std::vector<patch_image_test::Differential::Step> steps;
    for (uint32_t address : {game_loader, velquora::patch2::load_file_address}) {
        steps.push_back([this, address] {
            const auto result = testbench::call_guest(rdram(), &ctx, address, {GetParam().id, GetParam().destination});
            return "end " + std::to_string(result.v0_u32()) + ", loads announced " +
                   std::to_string(zephr::get_overlay_load_count());
        });
    }
    EXPECT_EQ(differential.compare(
                  [] {
                      zephr::reset_overlays_for_tests();
                      vantrel::reset_external_messages_for_tests();
                  },
                  steps),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderAgreement,
    ::testing::Values(LoadCase{"id_0", 0, destination}, LoadCase{"id_625", 625, destination},
                      LoadCase{"id_all_ones", 0xFFFFFFFF, destination}, LoadCase{"plain", 1, destination},
                      LoadCase{"odd", 2, destination + 4}, LoadCase{"no_rom_data", 3, destination},
                      LoadCase{"compressed", 4, destination}, LoadCase{"filler_padded", 5, destination},
                      LoadCase{"code_section", 7, velquora::section_150::link_address}),
    [](const ::testing::TestParamInfo<LoadCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
