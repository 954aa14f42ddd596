// The title backdrop's display list, command by command, and its object.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

namespace f = testbench::section57_fixture;
namespace s6 = velquora::section_6;
namespace s57 = velquora::section_57;

constexpr uint32_t tile_pixels = 0x80280000;  // resource 121

// Registers the pixel resource and the table of tile offsets the set-up reads, then compares the
// list it writes with one built independently here. The list is 14 opening commands, 15 tiles of
// 10 commands and 2 closing ones, 166 in all, each two words long.
class Backdrop : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        boot();
        call(s6::add_resource_address, {uint32_t{121}, tile_pixels});
        for (uint32_t i = 0; i < 15; ++i) mem.write_u32(0x801CC858 + 4 * i, 0x01000000 + 0x1000 * i);  // offsets, high byte dropped
        // The owner starts with handler 0, so it does nothing in a frame until a test gives it a
        // handler.
        owner = create_root_task(0);
    }
    // The expected list from the table of commands, the tiles column by column.
    static std::vector<uint32_t> expected_list(uint32_t scissor) {
        std::vector<uint32_t> w = {0xE7000000, 0,          0xE3000A01, 0,          0xE3000C00, 0x00080000,
                                   0xD9F1FBFF, 0,          0xED000000, scissor,    0xE200001C, 0x0F0A4000,
                                   0xFCFFFFFF, 0xFFFCF67B, 0xD7000002, 0xFFFFFFFF, 0xE3000F00, 0,
                                   0xE2001E01, 0,          0xF9000000, 1,          0xE3001201, 0x00002000,
                                   0xE3001001, 0,          0xE3000C00, 0};
        for (uint32_t c = 0; c < 5; ++c)
            for (uint32_t r = 0; r < 3; ++r) {
                // Five columns of 64 and three rows of 32 cover x 0 to 320 and y 56 to 152.
                const uint32_t x0 = 64 * c, x1 = x0 + 64, y0 = 56 + 32 * r, y1 = y0 + 32;
                // Tiles are emitted down each column, but their pixels are numbered along the
                // rows: column 2, row 1 is tile 5 * 1 + 2 = 7, at 0x80287000. Rectangle corners
                // are scaled by 4, so x 64 is stored as 0x100.
                const std::vector<uint32_t> tile = {
                    0xFD100000, tile_pixels + 0x1000 * (5 * r + c), 0xF5100000, 0x0709C260, 0xE6000000, 0,
                    0xF3000000, 0x077FF080, 0xE7000000, 0, 0xF5102000, 0x0009C260, 0xF2000000, 0x000FC07C,
                    0xE4000000 | (x1 * 4) << 12 | (y1 * 4), (x0 * 4) << 12 | (y0 * 4), 0xE1000000, 0,
                    0xF1000000, 0x04000400};
                w.insert(w.end(), tile.begin(), tile.end());
            }
        w.insert(w.end(), {0xD7000000, 0x80008000, 0xDF000000, 0});
        return w;
    }
    std::vector<uint32_t> written_list(uint32_t block) const {
        std::vector<uint32_t> w;
        for (uint32_t i = 0; i < 166 * 2; ++i) w.push_back(mem.u32(block + 4 * i));
        return w;
    }
    uint32_t owner = 0;
};

TEST_F(Backdrop, TheDisplayListHas166CommandsAndTheScissorFollowsTheMemory) {
    for (const auto& [expanded, scissor] : {std::pair<uint16_t, uint32_t>{1, 0x009FC77C}, {0, 0x004FC3BC}}) {
        // The flag has to be written before the frame, because the set-up picks the scissor word
        // while it builds the list.
        mem.write_u16(0x80037758, expanded);
        const uint32_t task = create_root_task(s57::backdrop_setup_address);
        frame();
        EXPECT_EQ(handler_of(task), s57::backdrop_idle_address);
        const uint32_t backdrop = mem.u32(task + 0x24);
        // Stops here on a null object, since the reads below follow pointers from it: object to
        // record at +0x30, then record to block at +0x28.
        ASSERT_NE(backdrop, 0u);
        EXPECT_EQ(mem.u16(backdrop + 0x28), 0x80u);
        EXPECT_EQ(mem.u32(backdrop + 0x24), 0x80000600u);
        const uint32_t record = mem.u32(backdrop + 0x30);
        EXPECT_EQ(mem.u16(record), 0u);
        const uint32_t block = mem.u32(record + 0x28);
        ASSERT_NE(block, 0u);
        const auto list = written_list(block);
        EXPECT_EQ(list, expected_list(scissor));
        // The first tile rectangle: x 0..64, y 56..88; the last x 256..320, y 120..152.
        EXPECT_EQ(list[2 * (14 + 7)], 0xE4100160u);
        EXPECT_EQ(list[2 * (14 + 7) + 1], 0x000000E0u);
        // Skips the 14 opening commands and 14 whole tiles; the rectangle is the eighth command of
        // a tile, hence the 7.
        EXPECT_EQ(list[2 * (14 + 14 * 10 + 7)], 0xE4500260u);
        EXPECT_EQ(list[2 * (14 + 14 * 10 + 7) + 1], 0x004001E0u);
        EXPECT_EQ(mem.u32(block + 166 * 8), 0u) << "the rest of the block stays zero";
    }
}

// Covers the set-up when no object can be created: it must return before asking for the list's
// memory and leave its own handler in place, so that the next frame runs it again.
TEST_F(Backdrop, AFailedCreationAllocatesNothingAndTriesAgain) {
    auto create = patched(s6::create_object_address);
    auto alloc = patched(s6::heap_alloc_zeroed_address);
    // The owner was created with handler 0; storing the set-up's address first gives the final
    // check a value that must survive the call.
    mem.write_u32(owner + 0x1C, s57::backdrop_setup_address);
    call(s57::backdrop_setup_address, {owner, uint32_t{0x8008DA88}});
    // Guards the two lines below, because back() on an empty record is undefined.
    ASSERT_FALSE(create->calls().empty());
    EXPECT_EQ(create->calls().back().a0, owner);
    EXPECT_EQ(create->calls().back().a1, 0x80164F40u);
    EXPECT_TRUE(alloc->calls().empty());
    EXPECT_EQ(handler_of(owner), s57::backdrop_setup_address);
}

}  // namespace
