// PI DMA from the ROM image: byte placement, the completion message after
// the copy, the regions and their failures, and the offer of every ROM read
// to the overlay claim.
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "zephr/env_switch.h"
#include "zephr/game_entry.h"
#include "zephr/memory.h"
#include "zephr/overlays.h"
#include "zephr/pi_dma.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"

namespace {

struct Posted {
    uint32_t queue, message;
    uint8_t first_byte;  // the first destination byte when the message was posted
};
// The poster is a plain function without a context argument, so it reaches the running test
// through these globals.
std::vector<Posted>* g_posted = nullptr;
uint8_t* g_rdram = nullptr;
// Must be set before a transfer that posts, since record_post reads the byte at this address;
// read() does so.
uint32_t g_destination = 0;

// Runs inside do_dma. Sampling the destination at that moment, instead of after the call, is what
// shows whether the copy came before the message.
void record_post(uint32_t queue, uint32_t message) {
    g_posted->push_back({queue, message, zephr::load_u8(g_rdram, g_destination)});
}

constexpr uint32_t queue = 0x80310000;
constexpr uint32_t rom_size = 0x20000;

// The tests compare this function's address and do not run it. It sits 0x10 bytes into its
// section, so it is mapped at 0x80100010.
__attribute__((noipa)) void overlay_function(uint8_t*, zephr_context*) {}
SectionFunction overlay_funcs[] = {{overlay_function, 0x10, 0x20}};

class PiDma : public testbench::GuestTest {
protected:
    // The term i * 13 repeats after 256 bytes, and i >> 8 shifts each such block: byte 0x1000 is
    // 0x10 while byte 0x1100 is 0x11. A copy taken from a neighbouring block therefore shows. The
    // pattern is kept in rom before the image is moved away, since the tests need it for
    // comparison.
    void SetUp() override {
        g_posted = &posted;
        g_rdram = rdram();
        std::vector<uint8_t> image(rom_size);
        for (uint32_t i = 0; i < rom_size; ++i) image[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
        rom = image;
        zephr::set_rom_contents(std::move(image));
        previous_poster_ = zephr::set_dma_completion_poster(record_post);
        zephr::reset_section_registry_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::reset_env_switches_for_tests();
        table_[0] = CodeSection{0x8000, 0x80100000, 0x1000, overlay_funcs, 1, nullptr, 0, 5};
        zephr::register_section_tables(table_, 1, 8);
        zephr::init_section_registry();
    }
    // The earlier poster goes back in before g_posted is cleared, as record_post dereferences that
    // pointer without a check.
    void TearDown() override {
        for (const char* name : set_variables_) unsetenv(name);
        zephr::reset_env_switches_for_tests();
        zephr::reset_section_registry_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::set_rom_contents({});
        zephr::set_dma_completion_poster(previous_poster_);
        g_posted = nullptr;
    }
    void set_env(const char* name) {
        setenv(name, "1", 1);
        set_variables_.push_back(name);
    }
    // ROM offsets are addressed from 0x10000000 on the PI bus. The final 0 means a read into guest
    // memory; a 1 means a write.
    void read(uint32_t destination, uint32_t rom_offset, uint32_t size) {
        g_destination = destination;
        zephr::do_dma(rdram(), queue, zephr::guest_address(destination), 0x10000000 + rom_offset, size, 0);
    }
    std::vector<uint8_t> rom_bytes(uint32_t offset, uint32_t size) const {
        return {rom.begin() + offset, rom.begin() + offset + size};
    }

    std::vector<uint8_t> rom;
    std::vector<Posted> posted;
    CodeSection table_[1];
    std::vector<const char*> set_variables_;
    zephr::DmaCompletionPoster previous_poster_ = nullptr;
};

struct PlacementCase {
    uint32_t destination, rom_offset, size;
};

class Placement : public PiDma, public ::testing::WithParamInterface<PlacementCase> {};

// Guard values surround the destination, and the bytes directly before and after it are set to
// 0xEE last. For 0x80200001 with size 7 these are 0x80200000 and 0x80200008, both in words that a
// copy by whole words could spoil.
TEST_P(Placement, EveryByteLandsAtItsOwnGuestByteAddress) {
    const PlacementCase& c = GetParam();
    mem.write_u32((c.destination - 4) & ~3u, 0xA5A5A5A5);
    mem.write_u32((c.destination + c.size + 4) & ~3u, 0x5A5A5A5A);
    mem.write_u8(c.destination - 1, 0xEE);
    mem.write_u8(c.destination + c.size, 0xEE);
    read(c.destination, c.rom_offset, c.size);
    EXPECT_EQ(mem.bytes(c.destination, c.size), rom_bytes(c.rom_offset, c.size));
    EXPECT_EQ(mem.u8(c.destination - 1), 0xEE);
    EXPECT_EQ(mem.u8(c.destination + c.size), 0xEE);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].queue, queue);
    EXPECT_EQ(posted[0].message, 0u);
    // Queued after the copy: the data were in place when it was posted.
    EXPECT_EQ(posted[0].first_byte, rom[c.rom_offset]);
}

// Besides the plain aligned case, the rows have destination and ROM offset in different byte
// lanes, a single byte, and a length that is no multiple of four.
INSTANTIATE_TEST_SUITE_P(Alignments, Placement,
                         ::testing::Values(PlacementCase{0x80200000, 0x1000, 0x100}, PlacementCase{0x80200001, 0x1003, 0x7},
                                           PlacementCase{0x80200003, 0x1002, 0x1}, PlacementCase{0x80200002, 0x0, 0x2003}));

// The copy against the plain byte-by-byte one: same host bytes for every
// alignment of destination and ROM offset and lengths around whole words.
struct CopyCase {
    // A lane is the byte's position within its 32-bit word, 0 to 3.
    uint32_t destination_lane, rom_lane, length;
};

class CopyAgainstBytes : public PiDma, public ::testing::WithParamInterface<CopyCase> {};

// Two areas get the same background. One then receives the data through single store_u8 calls, the
// other through rom_copy_to_guest, and the areas must match over the full span, including the
// untouched bytes around the data.
TEST_P(CopyAgainstBytes, LeavesTheSameHostBytes) {
    const CopyCase& c = GetParam();
    // The span has to hold the farthest byte: 8 + 3 + 0x2003 = 0x200E, below 0x2100. The bases are
    // 0x40000 apart, so the areas do not overlap.
    constexpr uint32_t reference_base = 0x80200000, copy_base = 0x80240000, span = 0x2100;
    for (uint32_t a = 0; a < span; a += 4) {
        // The background depends on the offset and not on the address, which makes both areas
        // equal at the start and neighbouring words different.
        mem.write_u32(reference_base + a, 0xC3C3C3C3u ^ a);
        mem.write_u32(copy_base + a, 0xC3C3C3C3u ^ a);
    }
    const uint32_t rom_offset = 0x1000 + c.rom_lane;
    for (uint32_t i = 0; i < c.length; ++i)
        zephr::store_u8(rdram(), reference_base + 8 + c.destination_lane + i, rom[rom_offset + i]);
    zephr::rom_copy_to_guest(rdram(), zephr::guest_address(copy_base + 8 + c.destination_lane),
                             zephr::pi_rom_base + rom_offset, c.length);
    EXPECT_EQ(mem.bytes(reference_base, span), mem.bytes(copy_base, span));
    // Compares the raw host memory too, where the bytes of a guest word may be stored in another
    // order than the guest sees.
    EXPECT_EQ(std::memcmp(zephr::guest_ptr(rdram(), zephr::guest_address(reference_base)),
                          zephr::guest_ptr(rdram(), zephr::guest_address(copy_base)), span),
              0);
}

// Builds 4 * 4 * 13 = 208 cases. Lengths 0 to 9 cover copies that end before, at and just after a
// word boundary in each pairing of lanes.
std::vector<CopyCase> copy_cases() {
    std::vector<CopyCase> cases;
    for (uint32_t destination_lane = 0; destination_lane < 4; ++destination_lane)
        for (uint32_t rom_lane = 0; rom_lane < 4; ++rom_lane)
            for (uint32_t length : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 0x41u, 0x1000u, 0x2003u})
                cases.push_back({destination_lane, rom_lane, length});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Lanes, CopyAgainstBytes, ::testing::ValuesIn(copy_cases()), [](const auto& row) {
    return "destination" + std::to_string(row.param.destination_lane) + "_rom" + std::to_string(row.param.rom_lane) +
           "_length" + std::to_string(row.param.length);
});

// The completion has to come even with nothing to copy, because a guest that waits on the queue
// would otherwise wait forever.
TEST_F(PiDma, AReadOfLengthZeroCopiesNothingAndStillCompletes) {
    mem.write_u32(0x80200000, 0x11223344);
    read(0x80200000, 0x100, 0);
    EXPECT_EQ(mem.u32(0x80200000), 0x11223344u);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(PiDma, AReadPastTheImageStopsAtItsEnd) {
    mem.write_u32(0x80200000, 0x11223344);
    mem.write_u32(0x80200004, 0x55667788);
    // Two of the eight bytes exist in the image. The upper half of the first word changes, its
    // lower half 0x3344 and the next word stay as they were.
    read(0x80200000, rom_size - 2, 8);
    EXPECT_EQ(mem.bytes(0x80200000, 2), rom_bytes(rom_size - 2, 2));
    EXPECT_EQ(mem.u16(0x80200002), 0x3344u);
    EXPECT_EQ(mem.u32(0x80200004), 0x55667788u);
    // This read starts beyond the image, so it copies nothing, but like the shortened one it posts
    // its completion.
    read(0x80200004, rom_size + 0x100, 4);
    EXPECT_EQ(mem.u32(0x80200004), 0x55667788u);
    EXPECT_EQ(posted.size(), 2u);
}

TEST_F(PiDma, TheWordReadCopiesFourBytes) {
    zephr::rom_read_word_to_guest(rdram(), zephr::guest_address(0x80200000), 0x10000000 + 0x40);
    EXPECT_EQ(mem.bytes(0x80200000, 4), rom_bytes(0x40, 4));
}

// The exception leaves do_dma before a completion is posted.
TEST_F(PiDma, AWriteToTheRomThrows) {
    EXPECT_THROW(zephr::do_dma(rdram(), queue, zephr::guest_address(0x80200000), 0x10000000, 4, 1), std::runtime_error);
    EXPECT_TRUE(posted.empty());
}

// Both directions warn and return without posting a completion. 0x07FFFFFF is the last address
// below the save region, which the next test reaches at 0x08000100.
TEST_F(PiDma, TheUnknownRegionOnlyWarns) {
    ::testing::internal::CaptureStderr();
    zephr::do_dma(rdram(), queue, zephr::guest_address(0x80200000), 0x05000000, 4, 0);
    zephr::do_dma(rdram(), queue, zephr::guest_address(0x80200000), 0x07FFFFFF, 4, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[WARN] PI DMA read from unknown region, phys address 0x05000000\n"
              "[WARN] PI DMA write to unknown region, phys address 0x07FFFFFF\n");
    EXPECT_TRUE(posted.empty());
}

class PiDmaDeath : public PiDma {};

// The threadsafe style runs the test again in a new process, so SetUp and the save type below are
// repeated there before the call that exits. Save type 1 has no SRAM, and both directions must
// refuse it.
TEST_F(PiDmaDeath, TheSaveRegionWithoutSramEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zephr::reset_games_for_tests();
    zephr::set_save_type(1);
    EXPECT_EXIT(zephr::do_dma(rdram(), queue, zephr::guest_address(0x80200000), 0x08000100, 4, 0),
                ::testing::ExitedWithCode(1), "Attempted to use SRAM saving with other save type");
    EXPECT_EXIT(zephr::do_dma(rdram(), queue, zephr::guest_address(0x80200000), 0x08000100, 4, 1),
                ::testing::ExitedWithCode(1), "Attempted to use SRAM saving with other save type");
}

// The section is 0x1000 bytes and arrives in two halves. The first read prints nothing; the second
// completes it, and the line names the whole section as well as the read that finished it.
TEST_F(PiDma, AReadThatCompletesAnUnannouncedSectionIsClaimedAndSaysSo) {
    ::testing::internal::CaptureStderr();
    read(0x80100000, 0x8000, 0x800);
    read(0x80100800, 0x8800, 0x800);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[overlay] claimed an unannounced load: rom 00008000 -> ram 80100000 size 00001000 (completed by a DMA of "
              "00000800 bytes at rom 00008800)\n");
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x80100010)), overlay_function);
    EXPECT_EQ(posted.size(), 2u);
}

TEST_F(PiDma, ADeclinedReadIsTracedOnlyWithDmaTracing) {
    ::testing::internal::CaptureStderr();
    // Offset 0x8100 is 0x100 into the section, so the destination implies the base 0x80089518 -
    // 0x100 = 0x80089418 instead of 0x80100000. This read also fixes the tracing switch as off.
    read(0x80089518, 0x8100, 0x100);
    set_env("VQ_TRACE_DMA");
    read(0x80089518, 0x8100, 0x100);  // read once, at the first ROM read: still off
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    zephr::reset_env_switches_for_tests();  // a fresh process with the variable
    ::testing::internal::CaptureStderr();
    read(0x80089518, 0x8100, 0x100);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[dma] rom 00008100 -> ram 80089518 size 00000100\n"
              "[overlay] declined an unannounced load: rom 00008100 size 00000100 implies base 80089418, which is not "
              "the section's link address\n");
}

// The read covers the whole section at its link address and would be claimed by default. With the
// switch set the bytes still arrive, but no function is mapped and no line is printed.
TEST_F(PiDma, WithoutOverlayRegistrationNoClaimIsMade) {
    set_env("VQ_NO_DMA_OVERLAY_REGISTER");
    ::testing::internal::CaptureStderr();
    read(0x80100000, 0x8000, 0x1000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x80100010)), nullptr);
    EXPECT_EQ(mem.bytes(0x80100000, 0x1000), rom_bytes(0x8000, 0x1000));
}

}  // namespace
