// The game's cartridge and SRAM transfers, over the runtime's PI DMA: the
// handles, the request record, the cache calls, the reply that the transfer
// waits for, and an SRAM round trip through the save image.
#include <atomic>

#include "file_loading_fixture.h"
#include "testbench/temp_folder.h"
#include "vantrel/pi_natives.h"
#include "zephr/game_entry.h"
#include "zephr/save_memory.h"
#include "zephr/user_data_folder.h"

namespace kernel_file_test {
namespace {

namespace pr = velquora::kernel::pi_records;

// Runs the game's PI handle setup and its ROM and SRAM transfers as guest calls, then checks what
// they leave behind. Each test calls a routine by its address and reads the results from guest
// memory, from the list of DMA calls or from recording fakes. The ROM tests share a byte pattern
// that the fixture puts in the cartridge image. The SRAM test also needs a selected game, a save
// type and started saving before its first transfer, and it stops saving through a flag shared
// with the callback below.
std::atomic<bool> g_saving_done{false};
bool saving_done() { return g_saving_done.load(); }

class CartTransfers : public FileLoadingTest {
protected:
    void SetUp() override {
        FileLoadingTest::SetUp();
        // Since 5 is odd, 256 consecutive bytes are all different, so a copy shifted by a few
        // bytes cannot match. Offset 0x2003, for example, holds 3 * 5 + 1 = 16.
        for (uint32_t i = 0; i < 0x1000; ++i) cart[0x2000 + i] = static_cast<uint8_t>(i * 5 + 1);
    }
    void TearDown() override {
        FileLoadingTest::TearDown();
    }
    // Messages still waiting in the reply queue; a transfer that has taken its own reply leaves 0.
    uint32_t reply_count() const { return mem.u32(pr::reply_queue + vantrel::os_mesg_queue::valid_count); }
};

constexpr uint32_t pi_handle_list = 0x8004AB2C;  // the console library's list head
constexpr uint32_t earlier_handle = 0x80600100;

TEST_F(CartTransfers, TheHandlesAreTheCartridgeHandleAndTheSramHandleLinkedOnce) {
    // The handle word is cleared and the list head seeded, so the values checked below must come
    // from the call.
    mem.write_u32(pr::cart_handle, 0);
    mem.write_u32(pi_handle_list, earlier_handle);
    call(s6::init_pi_handles_address);
    EXPECT_EQ(mem.u32(pr::cart_handle), vantrel::cart_handle::address);
    EXPECT_EQ(mem.u32(0x8080000C), 0xB0000000u);
    EXPECT_EQ(mem.u32(pr::sram_handle), pr::sram_handle_record);
    constexpr uint32_t h = pr::sram_handle_record;
    EXPECT_EQ(mem.bytes(h + 4, 6), (std::vector<uint8_t>{3, 5, 13, 2, 12, 1}));
    EXPECT_EQ(mem.u32(h + 0x0C), 0xA8000000u);
    EXPECT_EQ(mem.u32(h + 0x10), 0u);
    EXPECT_EQ(mem.bytes(h + 0x14, 96), std::vector<uint8_t>(96, 0));
    EXPECT_EQ(mem.u32(pi_handle_list), h);  // linked at the front of the list
    // Offset 0 is the link to the next handle. It holds the former head, so handles linked earlier
    // stay reachable.
    EXPECT_EQ(mem.u32(h), earlier_handle);

    // The 9 differs from the 3 that setup writes here, and the list head is changed too, so a
    // second setup or a second link would show.
    mem.write_u8(h + 4, 9);  // set up already: left as it is, not linked again
    mem.write_u32(pi_handle_list, 0x80700000);
    EXPECT_EQ(call_u32(s6::init_sram_handle_address), h);
    EXPECT_EQ(mem.u8(h + 4), 9);
    EXPECT_EQ(mem.u32(pi_handle_list), 0x80700000u);
}

TEST_F(CartTransfers, ARomReadFillsTheRequestMaintainsTheCacheAndWaitsForTheReply) {
    // Address, offset and size are all odd, to show that nothing is rounded: 0x101 bytes from
    // 0x2003 end just before 0x2104.
    call(s6::dma_read_rom_address, {uint32_t{0x2003}, uint32_t{0x80400001}, uint32_t{0x101}});
    EXPECT_EQ(mem.bytes(0x80400001, 0x101), std::vector<uint8_t>(cart.begin() + 0x2003, cart.begin() + 0x2104));
    EXPECT_EQ(mem.u8(pr::io_request + pr::request_priority), 0);
    EXPECT_EQ(mem.u32(pr::io_request + pr::request_reply_queue), pr::reply_queue);
    EXPECT_EQ(mem.u32(pr::io_request + pr::request_ram_address), 0x80400001u);
    EXPECT_EQ(mem.u32(pr::io_request + pr::request_device_address), 0x2003u);
    EXPECT_EQ(mem.u32(pr::io_request + pr::request_size), 0x101u);
    EXPECT_EQ(reply_count(), 0u);  // the reply was taken
    ASSERT_EQ(dma_calls.size(), 1u);
    EXPECT_EQ(dma_calls[0].rom, 0x2003u);
}

// One transfer direction, 0 for a read and 1 for a write, with the number of calls expected to
// each of the two invalidate routines.
struct CacheCase {
    const char* name;
    uint32_t direction;
    std::size_t invalidations;
};

class CacheCalls : public CartTransfers, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(CacheCalls, AReadInvalidatesBothCachesAWriteOnlyWritesBack) {
    const CacheCase& c = GetParam();
    testbench::RecordingFake writeback(0x80028A90), inval_d(0x800306C0), inval_i(0x80030640);
    // A device address in the ROM region, so a write is refused after the cache calls.
    if (c.direction == 0) {
        call(s6::pi_transfer_address, {mem.u32(pr::cart_handle), c.direction, uint32_t{0x80400000}, uint32_t{0x2000},
                                       uint32_t{0x40}});
    } else {
        // The exception leaves the routine only after its cache calls, so the fakes already hold
        // what is checked below.
        EXPECT_THROW(call(s6::pi_transfer_address, {mem.u32(pr::cart_handle), c.direction, uint32_t{0x80400000},
                                                    uint32_t{0x2000}, uint32_t{0x40}}),
                     std::runtime_error);
    }
    // Both directions write the data cache back, over exactly the range passed in.
    ASSERT_EQ(writeback.calls().size(), 1u);
    EXPECT_EQ(writeback.calls()[0].a0, 0x80400000u);
    EXPECT_EQ(writeback.calls()[0].a1, 0x40u);
    EXPECT_EQ(inval_d.calls().size(), c.invalidations);
    EXPECT_EQ(inval_i.calls().size(), c.invalidations);
    // A write records no invalidation, so there is no first call to look at.
    if (c.invalidations) {
        EXPECT_EQ(inval_i.calls()[0].a1, 0x40u);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, CacheCalls,
                         ::testing::Values(CacheCase{"read", 0, 1}, CacheCase{"write", 1, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(CartTransfers, ASizeOfZeroStillSendsARequestAndWaitsForItsReply) {
    // A marker at the destination, which must survive because a size of 0 copies nothing.
    mem.write_u32(0x80400000, 0x11223344);
    call(s6::dma_read_rom_address, {uint32_t{0x2000}, uint32_t{0x80400000}, uint32_t{0}});
    EXPECT_EQ(mem.u32(0x80400000), 0x11223344u);
    ASSERT_EQ(dma_calls.size(), 1u);
    EXPECT_EQ(dma_calls[0].size, 0u);
    EXPECT_EQ(reply_count(), 0u);
}

TEST_F(CartTransfers, SramWrittenIsReadBackUnchanged) {
    // Declared first, so the folder outlives the saving thread that is joined at the end.
    testbench::TempFolder folder;
    zephr::reset_games_for_tests();
    zephr::reset_saving_for_tests();
    zephr::set_user_data_folder(folder.path());
    zephr::GameEntry entry;
    entry.game_id = "cart.test";
    zephr::register_game(entry);
    zephr::select_game("cart.test");
    zephr::set_save_type(3);
    // Cleared before saving starts, since a repeated run in the same process would find it still
    // true.
    g_saving_done = false;
    zephr::init_saving(rdram(), saving_done);

    call(s6::init_pi_handles_address);
    const std::vector<uint8_t> data = pattern(0x83, 0x21);
    mem.write_bytes(0x80400003, data);
    // The write takes the RAM address first and the read takes the SRAM offset first. Reading back
    // to a different buffer keeps the untouched source from passing as the result.
    call(s6::sram_write_address, {uint32_t{0x80400003}, uint32_t{0x105}, uint32_t{0x83}});
    call(s6::sram_read_address, {uint32_t{0x105}, uint32_t{0x80500001}, uint32_t{0x83}});
    EXPECT_EQ(mem.bytes(0x80500001, 0x83), data);
    EXPECT_EQ(reply_count(), 0u);

    // Set before the join, because the saving code learns through the callback that it may finish.
    g_saving_done = true;
    zephr::join_saving_thread();
    zephr::reset_saving_for_tests();
    zephr::reset_games_for_tests();
}

}  // namespace
}  // namespace kernel_file_test
