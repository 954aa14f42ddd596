// The character-control overlay's bank-object spawner with the item window's
// three frame pieces: the init block each piece hands the kind-13 set-up, the
// counter, and a failed spawn, on the kernel's real object pool.
#include <vector>

#include "../section_011/furniture_fixture.h"
#include "velquora/section_017.h"
#include "zephr/overlays.h"

namespace state_test {
namespace {

constexpr uint32_t spawner = 0x802169AC;

// Guest memory is big-endian, so the byte at the lower offset is the high one.
uint16_t half_at(const std::vector<uint8_t>& b, uint32_t offset) {
    return static_cast<uint16_t>(b[offset] << 8 | b[offset + 1]);
}
uint32_t word_at(const std::vector<uint8_t>& b, uint32_t offset) {
    // Each high byte is widened to uint32_t before its shift; as a promoted int, a byte of 0x80 or
    // more shifted by 24 would reach the sign bit.
    return uint32_t{b[offset]} << 24 | uint32_t{b[offset + 1]} << 16 | uint32_t{b[offset + 2]} << 8 | b[offset + 3];
}

// The fields stand in the order the spawner takes them after the owner and the counter. In the
// table below the pieces meet without a gap in y: 80 + 16 = 96 and 96 + 128 = 224.
struct Piece {
    uint32_t x, y, width, height, flags, s, t, alpha, bank, entry;
};
// The item window's frame: top, middle and bottom.
constexpr Piece pieces[3] = {{102, 80, 166, 16, 32, 0, 0, 255, 203, 0},
                             {118, 96, 166, 128, 32, 0, 0, 255, 203, 1},
                             {102, 224, 166, 16, 32, 0, 0, 255, 203, 2}};

class OverlaySpawner : public FurnitureTest {
protected:
    void SetUp() override {
        FurnitureTest::SetUp();
        zephr::announce_load(velquora::section_17::rom, velquora::section_17::link_address, velquora::section_17::size);
        // The three words are the bank's entries 0 to 2; the one a piece picks by its entry turns
        // up at 0x1C of its init block.
        write_bank(203, 0x0CB0, 0x0CB1, {0x0E000100, 0x0E000200, 0x0E000300});
    }
    std::vector<testbench::GuestRange> spawn_ranges() const {
        return {{heap_start, heap_size}, {task_state, 0x200}, {object_array, 400}, {screen_template + 0x0C, 4},
                {counter_byte, 1}};
    }
    testbench::CallResult spawn(const Piece& p) {
        // The counter is passed by address, because the spawner raises it itself when a spawn
        // succeeds.
        return call(spawner, {owner, counter_byte, p.x, p.y, p.width, p.height, p.flags, p.s, p.t, p.alpha, p.bank, p.entry},
                    spawn_ranges());
    }
};

TEST_F(OverlaySpawner, TheThreeFramePiecesAreTexturedRectanglesOfBank203) {
    // Starting from 0 makes the final 3 a count of the successful spawns and puts the third object
    // in word 2 of the array, which is checked at the end.
    mem.write_u8(counter_byte, 0);
    for (const Piece& p : pieces) EXPECT_EQ(spawn(p).v0_u32(), 0u);
    EXPECT_EQ(mem.u8(counter_byte), 3);
    ASSERT_EQ(snapshots.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const auto& b = snapshots[i].bytes;
        EXPECT_EQ(half_at(b, 0x00), pieces[i].x);
        EXPECT_EQ(half_at(b, 0x02), pieces[i].y);
        EXPECT_EQ(half_at(b, 0x04), 166);
        EXPECT_EQ(half_at(b, 0x06), pieces[i].height);
        EXPECT_EQ(word_at(b, 0x08), 0xFFFFFFFFu) << "white, alpha 255";
        // The pieces pass 32, which is 0x20; the spawner adds bit 0x04.
        EXPECT_EQ(half_at(b, 0x10), 0x0024) << "the flags with the textured bit";
        EXPECT_EQ(half_at(b, 0x12), 0);
        EXPECT_EQ(half_at(b, 0x18), 0x0CB0);
        EXPECT_EQ(word_at(b, 0x1C), 0x0E000100u + 0x100u * i);
        // Bank 203 has no texture size of its own here: the piece's size is the texture's.
        EXPECT_EQ(half_at(b, 0x28), 166);
        EXPECT_EQ(half_at(b, 0x2A), pieces[i].height);
        EXPECT_EQ(half_at(b, 0x2C), 0);
        EXPECT_EQ(half_at(b, 0x2E), 0);
        EXPECT_EQ(half_at(b, 0x30), 166);
        EXPECT_EQ(half_at(b, 0x32), pieces[i].height);
    }
    EXPECT_EQ(objects_of(owner).size(), 3u);
    EXPECT_EQ(mem.u32(object_array + 8), objects_of(owner).at(2)) << "the object array holds the new pieces";
}

TEST_F(OverlaySpawner, ATextureOffsetAndAlphaGoWhereTheResidentSpawnerPutsThem) {
    mem.write_u8(counter_byte, 0);
    // s and t differ because the block stores them the other way round from the arguments, t at
    // 0x2C and s at 0x2E. An alpha of 0x180 does not fit a byte and is cut to 0x80.
    spawn({5, 6, 17, 13, 0x20, 40, 3, 0x180, 203, 1});
    const auto& b = snapshots.at(0).bytes;
    EXPECT_EQ(word_at(b, 0x08), 0xFFFFFF80u) << "the low byte of the alpha word";
    EXPECT_EQ(half_at(b, 0x2C), 3) << "t offset";
    EXPECT_EQ(half_at(b, 0x2E), 40) << "s offset";
}

TEST_F(OverlaySpawner, AFailedSpawnReturnsOneAndKeepsTheCounter) {
    init_tasks(4, 1, 1, 1);  // one object node
    // Written again after init_tasks, so that the bank is in place for the smaller pool and the
    // second spawn fails for want of a node.
    write_bank(203, 0x0CB0, 0x0CB1, {0x0E000100, 0x0E000200, 0x0E000300});
    mem.write_u8(counter_byte, 0);
    EXPECT_EQ(spawn(pieces[0]).v0_u32(), 0u);
    EXPECT_EQ(mem.u8(counter_byte), 1);
    // The return value is a failure flag: 0 is success. The counter stays at 1, so it still agrees
    // with the number of objects the owner has.
    EXPECT_EQ(spawn(pieces[1]).v0_u32(), 1u);
    EXPECT_EQ(mem.u8(counter_byte), 1);
    EXPECT_EQ(objects_of(owner).size(), 1u);
}

}  // namespace
}  // namespace state_test
