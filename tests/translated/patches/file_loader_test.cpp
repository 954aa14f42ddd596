// The port's file loader over the whole path: the game's file tables in
// guest memory, a cartridge image with overlay files, a section table of its
// own with two overlays at one address, the eviction and announcement
// natives as the loader calls them, the game's ROM transfer by PI DMA with its
// completion message, and calls into the overlays through LOOKUP_FUNC.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/compressed_file_encoder.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/synthetic_rom.h"
#include "vantrel/message_queues.h"
#include "velquora/kernel/cart_records.h"
#include "velquora/game_code.h"
#include "velquora/kernel/file_records.h"
#include "velquora/patch2.h"
#include "velquora/rom_expansion.h"
#include "velquora/section_006.h"
#include "zephr/env_switch.h"
#include "zephr/func.h"
#include "zephr/overlays.h"
#include "zephr/pi_dma.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"

namespace {

namespace ft = velquora::kernel::file_tables;
namespace pr = velquora::kernel::pi_records;
namespace s6 = velquora::section_6;

template <int N>
__attribute__((noipa)) void marker(uint8_t*, zephr_context* ctx) {
    ctx->r2 = N;
}

constexpr uint32_t slot = 0x80400000;  // shared by overlays A and B
constexpr uint32_t a_rom = 0x200000;   // file 10: section A alone
constexpr uint32_t b_rom = 0x200100;   // file 11: section B alone
constexpr uint32_t c_ram = 0x80480000;  // section C lies 0x100 bytes into file 12
constexpr uint32_t a_size = 0x100, b_size = 0x80, c_size = 0x40;

SectionFunction a_funcs[] = {{marker<10>, 0x0, 0x40}, {marker<11>, 0x40, 0x40}, {marker<12>, 0x80, 0x80}};
SectionFunction b_funcs[] = {{marker<20>, 0x0, 0x20}, {marker<21>, 0x20, 0x60}};
SectionFunction c_funcs[] = {{marker<30>, 0x0, 0x20}, {marker<31>, 0x20, 0x20}};

struct Transfer {
    uint32_t rom, ram, size;
    uint8_t loading_flag;
};
std::vector<Transfer>* g_transfers = nullptr;
uint8_t* g_rdram = nullptr;
zephr::DmaCompletionPoster g_forward = nullptr;

// Records each ROM transfer from the game's request record when its
// completion is posted, then posts it the runtime's way.
void record_completion(uint32_t queue, uint32_t message) {
    const uint32_t request = pr::io_request;
    g_transfers->push_back({zephr::load_u32(g_rdram, request + pr::request_device_address),
                            zephr::load_u32(g_rdram, request + pr::request_ram_address),
                            zephr::load_u32(g_rdram, request + pr::request_size), zephr::load_u8(g_rdram, ft::loading_flag)});
    g_forward(queue, message);
}

class FileLoader : public testbench::GuestTest {
protected:
    void SetUp() override {
        g_transfers = &transfers;
        g_rdram = rdram();
        zephr::reset_section_registry_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::reset_env_switches_for_tests();
        vantrel::reset_external_messages_for_tests();
        // The section table's rom fields are the files' offsets in the image
        // the loader reads.
        // Files 10 to 13 follow each other in the image, each from a
        // multiple of 16, the bytes between one file's end and the next
        // file's start being filler.
        cart.assign(0x210000, 0);
        a_bytes = testbench::noise(a_size, 1);
        std::copy(a_bytes.begin(), a_bytes.end(), cart.begin() + a_rom);
        b_bytes = testbench::noise(b_size, 2);
        std::copy(b_bytes.begin(), b_bytes.end(), cart.begin() + b_rom);
        file12 = b_rom + b_size;
        c_rom = file12 + 0x100;
        c_bytes = testbench::noise(0x100 + c_size + 0x31, 3);  // odd length
        std::copy(c_bytes.begin(), c_bytes.end(), cart.begin() + file12);
        file13 = aligned(file12 + static_cast<uint32_t>(c_bytes.size()));
        for (uint32_t at = file12 + static_cast<uint32_t>(c_bytes.size()); at < file13; ++at) cart[at] = 0xEE;
        d_bytes = testbench::sparse_content(0x80, 4);
        testbench::CompressedFileEncoder encoder(file13);
        encoder.plain_block(d_bytes);
        const std::vector<uint8_t>& d_stored = encoder.file();
        std::copy(d_stored.begin(), d_stored.end(), cart.begin() + file13);
        const uint32_t file14 = aligned(file13 + static_cast<uint32_t>(d_stored.size()));

        set_file(10, a_rom, 0x100);
        set_file(11, b_rom, b_size);
        set_file(12, file12, static_cast<uint32_t>(c_bytes.size()));
        set_file(13, file13 | ft::rom_compressed_bit, 0xA0);
        set_file(14, file14, 0x30);  // no ROM data: zeros only
        mem.write_u32(ft::rom_table + 4 * 15, file14);
        zephr::set_rom_contents(std::vector<uint8_t>(cart));

        // The section table's rom fields are the files' offsets in the image
        // the loader reads.
        table_[0] = CodeSection{a_rom, slot, a_size, a_funcs, 3, nullptr, 0, 40};
        table_[1] = CodeSection{c_rom, c_ram, c_size, c_funcs, 2, nullptr, 0, 42};
        table_[2] = CodeSection{b_rom, slot, b_size, b_funcs, 2, nullptr, 0, 41};
        register_table();

        g_forward = zephr::set_dma_completion_poster(record_completion);
        vantrel::osCreateMesgQueue(rdram(), pr::reply_queue, 0x807F0000, 1);
        call(s6::init_pi_handles_address);
    }
    void TearDown() override {
        for (const char* name : set_variables_) unsetenv(name);
        zephr::reset_env_switches_for_tests();
        zephr::set_dma_completion_poster(g_forward);
        zephr::set_rom_contents({});
        vantrel::reset_external_messages_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::reset_section_registry_for_tests();
        g_transfers = nullptr;
    }

    // This test's sections, and the resident entries the tests call by address.
    void register_table() {
        cache_.clear();
        zephr::register_section_tables(table_, 3, 64);
        zephr::init_section_registry();
        // The console library's data (the PI handle list) is reached through
        // the resident segment's address slot.
        zephr::game_section_addresses()[6] = velquora::section_6::link_address;
        for (uint32_t address : {0x80028A90u, 0x800306C0u, 0x80030640u})
            cache_.push_back(std::make_unique<testbench::RecordingFake>(address));
        zephr::map_function(static_cast<int32_t>(0x8000469C), velquora::patch2::load_file);
        zephr::map_function(static_cast<int32_t>(s6::dma_read_rom_address), s6::dma_read_rom);
        zephr::map_function(static_cast<int32_t>(s6::init_pi_handles_address), s6::init_pi_handles);
    }
    static uint32_t aligned(uint32_t rom) { return (rom + 15) & ~15u; }
    // The ROM entry of a file (the next file's entry ends it) and its RAM size.
    void set_file(uint32_t id, uint32_t rom_entry, uint32_t ram_size) {
        mem.write_u32(ft::rom_table + 4 * id, rom_entry);
        mem.write_u32(ft::ram_table + 8 * id, 0x81000000 + 0x1000 * id);
        mem.write_u32(ft::ram_table + 8 * id + 4, 0x81000000 + 0x1000 * id + ram_size);
    }
    void set_env(const char* name) {
        setenv(name, "1", 1);
        set_variables_.push_back(name);
    }

    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        const gpr sp = ctx.r29;
        const auto result = testbench::call_guest(rdram(), &ctx, address, args);
        EXPECT_EQ(ctx.r29, sp);
        return result;
    }
    // The game's loader entry, which runs the port's loader.
    uint32_t load(uint32_t id, uint32_t destination) {
        return static_cast<uint32_t>(testbench::call_guest(rdram(), &ctx, 0x8000469C, {id, destination}).v0);
    }
    uint32_t reply_count() const { return mem.u32(pr::reply_queue + vantrel::os_mesg_queue::valid_count); }

    // What answers a call through each address of the slot; 0 where nothing is registered.
    int through_lookup(uint32_t address) {
        if (!zephr::find_mapped_function(static_cast<int32_t>(address))) return 0;
        LOOKUP_FUNC(address)(rdram(), &ctx);
        return static_cast<int>(ctx.r2);
    }
    std::vector<int> slot_functions() {
        return {through_lookup(slot), through_lookup(slot + 0x20), through_lookup(slot + 0x40),
                through_lookup(slot + 0x80)};
    }

    std::vector<uint8_t> cart, a_bytes, b_bytes, c_bytes, d_bytes;
    uint32_t file12 = 0, c_rom = 0, file13 = 0;
    std::vector<Transfer> transfers;
    CodeSection table_[3];
    std::vector<std::unique_ptr<testbench::RecordingFake>> cache_;
    std::vector<const char*> set_variables_;
};

TEST_F(FileLoader, TheGamesLoaderAddressResolvesToThePortsLoader) {
    zephr::reset_section_registry_for_tests();
    velquora::register_game_sections();
    velquora::register_game_patches();
    zephr::init_section_registry();
    zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400u), 0x100000);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x8000469C)), velquora::patch2::load_file);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(velquora::patch2::load_file_address)),
              velquora::patch2::load_file);
}

TEST_F(FileLoader, AnIdOutside1To624ChangesNothing) {
    for (uint32_t id : {0u, 625u, 0xFFFFFFFFu}) {
        mem.write_u8(ft::loading_flag, 0x5A);
        EXPECT_EQ(load(id, slot), 0u) << id;
        EXPECT_EQ(mem.u8(ft::loading_flag), 0x5A);
    }
    EXPECT_TRUE(transfers.empty());
    EXPECT_TRUE(zephr::loaded_sections().empty());
    EXPECT_EQ(zephr::get_overlay_load_count(), 0u);
}

TEST_F(FileLoader, AFileWithoutRomDataIsOnlyZeroFilled) {
    for (uint32_t a = 0x80500000; a < 0x80500040; a += 4) mem.write_u32(a, 0xCCCCCCCC);
    EXPECT_EQ(load(14, 0x80500000), 0x80500030u);
    EXPECT_EQ(mem.bytes(0x80500000, 0x30), std::vector<uint8_t>(0x30, 0));
    EXPECT_EQ(mem.u32(0x80500030), 0xCCCCCCCCu);
    EXPECT_TRUE(transfers.empty());
    EXPECT_EQ(zephr::get_overlay_load_count(), 0u);
    EXPECT_EQ(mem.u8(ft::loading_flag), 0);
}

TEST_F(FileLoader, AnOddFileIsReadWithOneMoreByteAndItsFillerStaysOut) {
    const uint32_t at = 0x80500000, length = static_cast<uint32_t>(c_bytes.size());
    for (uint32_t a = at; a < at + 0x200; a += 4) mem.write_u32(a, 0xCCCCCCCC);
    EXPECT_EQ(load(12, at), at + length);
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].rom, file12);
    EXPECT_EQ(transfers[0].ram, at);
    EXPECT_EQ(transfers[0].size, length + 1);  // the RAM size made even, not the ROM range with its filler
    EXPECT_EQ(transfers[0].loading_flag, 1);
    EXPECT_EQ(mem.u8(ft::loading_flag), 0);
    EXPECT_EQ(mem.bytes(at, length), c_bytes);
    EXPECT_EQ(mem.u8(at + length), 0xEE);  // the one byte of the even rounding
    EXPECT_EQ(mem.bytes(at + length + 1, 8), std::vector<uint8_t>(8, 0xCC));
    EXPECT_EQ(reply_count(), 0u);
    // The section inside the file resolves at the matching offset from the destination.
    EXPECT_EQ(through_lookup(at + 0x100), 30);
    EXPECT_EQ(through_lookup(at + 0x120), 31);
}

TEST_F(FileLoader, ACompressedFileIsDecodedAndZeroFilledToItsRamSize) {
    const uint32_t at = 0x80500000;
    for (uint32_t a = at; a < at + 0x100; a += 4) mem.write_u32(a, 0xCCCCCCCC);
    EXPECT_EQ(load(13, at), at + 0xA0);
    EXPECT_EQ(mem.bytes(at, 0x80), d_bytes);
    EXPECT_EQ(mem.bytes(at + 0x80, 0x20), std::vector<uint8_t>(0x20, 0));
    EXPECT_EQ(mem.u32(at + 0xA0), 0xCCCCCCCCu);
    ASSERT_FALSE(transfers.empty());
    EXPECT_EQ(transfers[0].rom, file13);
    EXPECT_EQ(transfers[0].ram, velquora::kernel::rom_stream::buffer);
    EXPECT_EQ(zephr::get_overlay_load_count(), 1u);
}

// A file as the decompression hook leaves it: its RAM size runs past its
// bytes and past the next multiple of 16, and the load leaves zeros there.
TEST_F(FileLoader, AFileOfTheExpandedImageIsFollowedByZerosUpToItsRamSize) {
    testbench::RomImageBuilder builder;
    const std::vector<uint8_t> content = testbench::mixed_content(0x83, 5);
    builder.compressed_file([&](testbench::CompressedFileEncoder& e) { e.plain_block(content); });
    builder.plain_file(testbench::noise(0x40, 6));
    const testbench::SyntheticRom rom = builder.build();
    std::string error;
    std::vector<uint8_t> expanded = velquora::expand_rom(rom.image, std::nullopt, error);
    ASSERT_FALSE(expanded.empty()) << error;
    zephr::set_rom_contents(std::move(expanded));
    // The game's table as the expanded image holds it: file 20 is the image's file 1.
    set_file(20, rom.expanded_offsets[1], 0xA0);
    mem.write_u32(ft::rom_table + 4 * 21, rom.expanded_offsets[2]);
    const uint32_t at = 0x80500000;
    for (uint32_t a = at; a < at + 0x100; a += 4) mem.write_u32(a, 0xCCCCCCCC);
    EXPECT_EQ(load(20, at), at + 0xA0);
    EXPECT_EQ(mem.bytes(at, 0x83), content);
    EXPECT_EQ(mem.bytes(at + 0x83, 0xA0 - 0x83), std::vector<uint8_t>(0xA0 - 0x83, 0));
    EXPECT_EQ(mem.u32(at + 0xA0), 0xCCCCCCCCu);
}

// The whole road of two overlays that share one address.
TEST_F(FileLoader, OverlaysLoadedOverEachOtherLeaveExactlyTheRightFunctions) {
    EXPECT_EQ(load(10, slot), slot + 0x100);
    EXPECT_EQ(mem.bytes(slot, a_size), a_bytes);
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));

    EXPECT_EQ(load(10, slot), slot + 0x100);  // the same again: evicted whole, registered anew
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));
    EXPECT_EQ(zephr::loaded_sections().size(), 1u);

    load(11, slot);  // B over A's first half: A keeps only its last function
    EXPECT_EQ(mem.bytes(slot, b_size), b_bytes);
    EXPECT_EQ(slot_functions(), (std::vector<int>{20, 21, 0, 12}));

    load(10, slot);  // A over B: B is covered and goes whole
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));
    EXPECT_EQ(zephr::loaded_sections().size(), 1u);
    EXPECT_EQ(zephr::get_overlay_load_count(), 4u);
    EXPECT_EQ(reply_count(), 0u);
}

TEST_F(FileLoader, AnUnannouncedChunkedReadIsClaimedOnceAtItsLastChunk) {
    ::testing::internal::CaptureStderr();
    for (uint32_t offset = 0; offset < a_size; offset += 0x40) {
        EXPECT_EQ(through_lookup(slot + 0x40), 0) << "before the chunk at " << offset;
        call(s6::dma_read_rom_address, {a_rom + offset, slot + offset, uint32_t{0x40}});
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[overlay] claimed an unannounced load: rom 00200000 -> ram 80400000 size 00000100 (completed by a DMA "
              "of 00000040 bytes at rom 002000C0)\n");
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));
    EXPECT_EQ(mem.bytes(slot, a_size), a_bytes);
    // Read again whole: listed and intact, nothing claimed or repaired.
    ::testing::internal::CaptureStderr();
    call(s6::dma_read_rom_address, {a_rom, slot, a_size});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(zephr::take_repaired_function_count(), 0u);
    EXPECT_EQ(zephr::loaded_sections().size(), 1u);
}

TEST_F(FileLoader, ReadingAClippedSectionAgainRepairsIt) {
    load(10, slot);
    load(11, slot);
    ASSERT_EQ(slot_functions(), (std::vector<int>{20, 21, 0, 12}));
    call(s6::dma_read_rom_address, {a_rom, slot, a_size});  // the game reads A again by itself
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));
    EXPECT_EQ(zephr::take_repaired_function_count(), 2u);  // A's first two functions
}

struct StartSwitchCase {
    const char* variable;
    std::vector<int> after_b_over_a;
};

class LoaderSwitch : public FileLoader, public ::testing::WithParamInterface<StartSwitchCase> {};

// The switches are taken when the program registers the game's sections.
TEST_P(LoaderSwitch, TakesEffectFromTheGamesRegistration) {
    const StartSwitchCase& c = GetParam();
    set_env(c.variable);
    velquora::register_game_sections();
    unsetenv(c.variable);
    register_table();  // this test's table again
    load(10, slot);
    load(11, slot);
    EXPECT_EQ(slot_functions(), c.after_b_over_a);
}

INSTANTIATE_TEST_SUITE_P(Variables, LoaderSwitch,
                         ::testing::Values(StartSwitchCase{"VQ_UNRELATED_SWITCH", {20, 21, 0, 12}},
                                           StartSwitchCase{"VQ_EVICT_WHOLE_SECTION", {20, 21, 0, 0}}),
                         [](const auto& row) { return std::string(row.param.variable); });

TEST_F(FileLoader, WithNoEvictTheLoaderOnlyAnnounces) {
    set_env("VQ_NO_EVICT");
    load(10, slot);
    load(11, slot);
    EXPECT_EQ(slot_functions(), (std::vector<int>{20, 21, 11, 12}));
    EXPECT_EQ(zephr::loaded_sections().size(), 2u);
}

}  // namespace
