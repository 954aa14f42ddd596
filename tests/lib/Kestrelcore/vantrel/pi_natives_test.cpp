// The PI natives of the game's table, called as translated code calls them:
// through get_function at the console library's addresses, with o32
// arguments; the completion message reaches the guest queue.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/booted_game.h"
#include "game_start_thread.h"
#include "testbench/guest_call.h"
#include "vantrel/message_queues.h"
#include "vantrel/pi_natives.h"
#include "vantrel/threads.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"

namespace vantrel_test {
namespace {

using testbench::call_guest;

// Addresses at which the game's table holds these functions. The tests go through them so that the
// table entry is checked along with the native behind it.
constexpr uint32_t osPiStartDma_address = 0x8002BFA0;
constexpr uint32_t osEPiStartDma_address = 0x800304F0;
constexpr uint32_t osCartRomInit_address = 0x80032BE0;
constexpr uint32_t osWritebackDCacheAll_address = 0x800349E0;
constexpr uint32_t osWritebackDCache_address = 0x80028A90;
constexpr uint32_t osInvalICache_address = 0x80030640;
constexpr uint32_t osInvalDCache_address = 0x800306C0;
constexpr uint32_t osRecvMesg_address = 0x800266B0;
constexpr uint32_t osCreateMesgQueue_address = 0x80030610;

constexpr uint32_t queue = 0x80310000;
constexpr uint32_t ring = 0x80310040;
constexpr uint32_t out = 0x80310100;
constexpr uint32_t request = 0x80310200;
// Deliberately odd, so the copy must work for a guest address that is not aligned to a word or
// even a halfword.
constexpr uint32_t destination = 0x80200001;
// Put in r2 before a call, so that a result of 0 must have been set by the native and not merely
// left there.
constexpr uint64_t untouched = 0x5A5A5A5A5A5A5A5Aull;

class PiNatives : public testbench::BootedGameTest {
protected:
    // The base class boots the game first. Scheduler and external messages are then reset so that
    // no message from an earlier test can reach this queue.
    void SetUp() override {
        BootedGameTest::SetUp();
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        std::vector<uint8_t> image(0x4000);
        // Mixing in the offset's high byte makes the 256-byte pages differ, so reading from the
        // wrong page shows. Offset 0 holds 0x5C, while offset 0x1000 holds 0x00 ^ 0x10 ^ 0x5C =
        // 0x4C.
        for (uint32_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i ^ (i >> 8) ^ 0x5C);
        // The copy for later comparison has to be made here, because the next step moves the image
        // away.
        rom = image;
        zephr::set_rom_contents(std::move(image));
        call_guest(rdram(), &ctx, osCreateMesgQueue_address, {queue, ring, int32_t{4}});
    }
    void TearDown() override {
        zephr::set_rom_contents({});
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        BootedGameTest::TearDown();
    }

    // Receives without blocking; the message or -1.
    int64_t receive() {
        int64_t message = -1;
        on_game_start_thread([&] {
            // Flag 0 means do not wait, and a result other than 0 means the queue was empty. The
            // unsigned word is widened to 64 bits, so no message, not even 0xFFFFFFFF, can be
            // mistaken for the -1.
            if (call_guest(rdram(), &ctx, osRecvMesg_address, {queue, out, int32_t{0}}).v0 == 0) message = mem.u32(out);
        });
        return message;
    }
    // There is no range check: offset + size must stay within the 0x4000 bytes of the image.
    std::vector<uint8_t> rom_bytes(uint32_t offset, uint32_t size) const {
        return {rom.begin() + offset, rom.begin() + offset + size};
    }

    std::vector<uint8_t> rom;
};

struct DeviceCase {
    const char* name;
    uint32_t device_address;
    uint32_t rom_offset;
};

class PiStartDma : public PiNatives, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(PiStartDma, TakesEveryDeviceAddressAsACartridgeOffset) {
    const DeviceCase& c = GetParam();
    ctx.r2 = untouched;
    // Seven arguments: the destination, the size and the queue come after the first four and so
    // travel on the guest stack.
    const auto result = call_guest(rdram(), &ctx, osPiStartDma_address,
                                   {uint32_t{0x80310300}, int32_t{0}, int32_t{0}, c.device_address, destination,
                                    uint32_t{0x13}, queue});
    EXPECT_EQ(result.v0, 0u);
    EXPECT_EQ(mem.bytes(destination, 0x13), rom_bytes(c.rom_offset, 0x13));
    // The completion message is 0. The second receive finds nothing, which proves that the
    // transfer posted exactly one.
    EXPECT_EQ(receive(), 0);
    EXPECT_EQ(receive(), -1);
}

// All three addresses come down to their low 28 bits: 0xB0001000 and the bare 0x00001000 both give
// 0x1000, and 0x10000123 gives 0x123.
INSTANTIATE_TEST_SUITE_P(Addresses, PiStartDma,
                         ::testing::Values(DeviceCase{"uncached_cartridge_address", 0xB0001000, 0x1000},
                                           DeviceCase{"bare_offset", 0x00001000, 0x1000},
                                           DeviceCase{"odd_offset", 0x10000123, 0x123}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PiNatives, PiStartDmaNeverReachesTheSaveRegion) {
    mem.write_u32(0x80200000, 0x11223344);
    call_guest(rdram(), &ctx, osPiStartDma_address,
               {uint32_t{0}, int32_t{0}, int32_t{0}, uint32_t{0x18000000}, uint32_t{0x80200000}, uint32_t{4}, queue});
    EXPECT_EQ(mem.u32(0x80200000), 0x11223344u);  // ROM offset 0x08000000 lies past this image
    // The completion is posted although nothing was copied, so a guest thread waiting on the queue
    // would still wake.
    EXPECT_EQ(receive(), 0);
}

TEST_F(PiNatives, CartRomInitBuildsTheHandleAndEPiStartDmaReadsThroughIt) {
    // Starts as 7 so that the 0 expected below has to be written by the call.
    mem.write_u8(vantrel::cart_handle::address + vantrel::cart_handle::type, 7);
    mem.write_u8(vantrel::cart_handle::address + 5, 0x99);  // a field the runtime leaves alone
    const auto handle = call_guest(rdram(), &ctx, osCartRomInit_address);
    // The handle is a 32-bit guest address sign-extended to the 64-bit register, hence the leading
    // F digits.
    EXPECT_EQ(handle.v0, 0xFFFFFFFF80800000ull);
    EXPECT_EQ(mem.u8(0x80800004), 0);
    EXPECT_EQ(mem.u8(0x80800009), 0);
    EXPECT_EQ(mem.u32(0x8080000C), 0xB0000000u);
    EXPECT_EQ(mem.u8(0x80800005), 0x99);

    // The request holds, word by word, a zero header, the queue, the destination, the device
    // address and the size. The device address is relative to the handle's 0xB0000000 base, so it
    // means ROM offset 0x1000.
    mem.write_words(request, {0, queue, destination, 0x00001000, 0x21});
    ctx.r2 = untouched;
    const auto result = call_guest(rdram(), &ctx, osEPiStartDma_address, {handle.v0_u32(), request, int32_t{0}});
    EXPECT_EQ(result.v0, 0u);
    EXPECT_EQ(mem.bytes(destination, 0x21), rom_bytes(0x1000, 0x21));
    EXPECT_EQ(receive(), 0);
}

// osEPiReadIo and osDriveRomInit have no caller in the game, so no address:
// they are called as the natives they are, with o32 arguments.
struct ReadIoCase {
    const char* name;
    uint32_t base_address;    // the handle's baseAddress word
    uint32_t device_address;
    // When false, the word must keep its marker value and rom_offset is not used.
    bool reads_rom;
    uint32_t rom_offset;
};

class EPiReadIo : public PiNatives, public ::testing::WithParamInterface<ReadIoCase> {};

TEST_P(EPiReadIo, CopiesTheRomWordAtTheHandlesAddressOrLeavesTheWord) {
    const ReadIoCase& c = GetParam();
    constexpr uint32_t handle = 0x80310400;
    constexpr uint32_t word = 0x80310420;
    // The base address at offset 0x0C is the one field of the handle that the test fills in.
    mem.write_u32(handle + 0x0C, c.base_address);
    mem.write_u32(word, 0xDEADBEEF);
    ctx.r2 = untouched;
    testbench::set_o32_args(rdram(), &ctx, {handle, c.device_address, word});
    osEPiReadIo_zephr(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0u);
    if (c.reads_rom) {
        const std::vector<uint8_t> b = rom_bytes(c.rom_offset, 4);
        // Guest words are big-endian, so the first ROM byte goes to the top. At offset 0x1234 the
        // bytes 7A, 7B, 78, 79 make 0x7A7B7879.
        EXPECT_EQ(mem.u32(word), uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]);
    } else {
        EXPECT_EQ(mem.u32(word), 0xDEADBEEFu);
    }
}

// Base and device address are combined, and the base's top three bits do not matter: 0xF0000000
// acts as 0x10000000, the cartridge region. 0xA6000000 becomes 0x06000000 and 0xA8000000 becomes
// 0x08000000, which both lie below it, so no ROM is read.
INSTANTIATE_TEST_SUITE_P(
    Handles, EPiReadIo,
    ::testing::Values(ReadIoCase{"cartridge_base_within_a_page", 0xB0000000, 0x00001234, true, 0x1234},
                      ReadIoCase{"high_bits_of_the_base_masked_off", 0xF0000000, 0x00002F08, true, 0x2F08},
                      ReadIoCase{"device_address_carries_the_region", 0x00000000, 0x10000ABC, true, 0xABC},
                      ReadIoCase{"drive_region_leaves_the_word", 0xA6000000, 0x00000010, false, 0},
                      ReadIoCase{"save_region_leaves_the_word", 0xA8000000, 0x00000010, false, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PiNatives, DriveRomInitBuildsTheDriveHandle) {
    // Type and the byte at offset 9 get wrong values first, so the 1 and 0 expected at 0x80800060
    // and 0x80800065 must come from the call.
    mem.write_u8(0x8080005C + 0x04, 7);
    mem.write_u8(0x8080005C + 0x09, 3);
    mem.write_u8(0x8080005C + 0x05, 0x99);  // a field the runtime leaves alone
    // The word right after the base address at 0x0C; it must survive, which shows that the call
    // does not write beyond that field.
    mem.write_u32(0x8080005C + 0x10, 0x12345678);
    osDriveRomInit_zephr(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0xFFFFFFFF8080005Cull);
    EXPECT_EQ(mem.u8(0x80800060), 1);
    EXPECT_EQ(mem.u8(0x80800065), 0);
    EXPECT_EQ(mem.u32(0x80800068), 0xA6000000u);
    EXPECT_EQ(mem.u8(0x80800061), 0x99);
    EXPECT_EQ(mem.u32(0x8080006C), 0x12345678u);
}

class CacheCall : public PiNatives, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CacheCall, ChangesNoRegister) {
    ctx.r2 = untouched;
    ctx.r4 = 0x80400000;
    ctx.r5 = 0x100;
    // Copied after r2, r4 and r5 are set, so these count as the state to be kept.
    const zephr_context before = ctx;
    // Fetched and called directly instead of through call_guest, so that no argument passing
    // touches the context between the copy and the comparison.
    zephr::get_function(static_cast<int32_t>(GetParam()))(rdram(), &ctx);
    EXPECT_EQ(std::memcmp(&before, &ctx, sizeof ctx), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, CacheCall,
                         ::testing::Values(osWritebackDCache_address, osWritebackDCacheAll_address,
                                           osInvalICache_address, osInvalDCache_address));

}  // namespace
}  // namespace vantrel_test
