// The screen furniture spawners on the kernel's real object pool: the init
// block each one hands the kind's set-up (as the set-up copied it), the
// texture sizes by bank and entry, the spawn counter, failures with the
// pool exhausted, and the kind-12 sprite's fix-ups.
#include <bit>
#include <cstring>

#include "furniture_fixture.h"

namespace state_test {
namespace {

// The fixture's snapshots hold the init block as it was when the kind's set-up ran. That moment
// matters because each spawner points the one shared template at its own block, and the next spawn
// replaces the pointer.
class Spawners : public FurnitureTest {
protected:
    // The spawns' memory: the heap, the task system, the object array, the
    // template word, the counter and the banks may change.
    std::vector<testbench::GuestRange> spawn_ranges() const {
        // The word at +0x0C of the template is its pointer to the init block, the only part of the
        // template a spawn may change.
        return {{heap_start, heap_size}, {task_state, 0x200}, {object_array, 400}, {screen_template + 0x0C, 4},
                {counter_byte, 1}};
    }
    // Needs at least one snapshot, since back() on an empty vector is undefined. A test that may
    // have spawned nothing must check the size first.
    const Snapshot& last() const { return snapshots.back(); }
};

// Floats that go into integer argument slots are passed as their bit patterns.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// The snapshot holds the block's bytes in guest address order.
uint16_t half_at(const std::vector<uint8_t>& b, uint32_t offset) {
    // Guest order is big-endian: the bytes 0x12, 0x34 read as 0x1234.
    return static_cast<uint16_t>(b[offset] << 8 | b[offset + 1]);
}
uint32_t word_at(const std::vector<uint8_t>& b, uint32_t offset) {
    // The bytes are widened to uint32_t before shifting, because a byte of 0x80 or more promoted
    // to int and shifted by 24 would run into the sign bit.
    return uint32_t{b[offset]} << 24 | uint32_t{b[offset + 1]} << 16 | uint32_t{b[offset + 2]} << 8 | b[offset + 3];
}

TEST_F(Spawners, TwoColorsWritesItsFieldsAndCountsTheObject) {
    mem.write_u8(counter_byte, 4);
    // The arguments after the counter are x, y, width, height, the flags, four colour bytes, the
    // border size and four more colour bytes. The flags reach +0x10 unchanged here, unlike in the
    // one-colour spawner.
    const auto r = call(0x801460C8,
                        {owner, counter_byte, 10u, 20u, 30u, 40u, 0x1234u, 1u, 2u, 3u, 4u, 6u, 5u, 6u, 7u, 8u},
                        spawn_ranges());
    // 0 means success, and only then does the counter go up, here from 4 to 5.
    EXPECT_EQ(r.v0_u32(), 0u);
    EXPECT_EQ(mem.u8(counter_byte), 5);
    ASSERT_EQ(snapshots.size(), 1u);
    const auto& b = last().bytes;
    EXPECT_EQ(mem.bytes(last().block, 0x30), std::vector<uint8_t>(b.begin(), b.begin() + 0x30))
        << "the template points at the spawner's own block, which the set-up copied";
    EXPECT_EQ(half_at(b, 0x00), 10);
    EXPECT_EQ(half_at(b, 0x02), 20);
    EXPECT_EQ(half_at(b, 0x04), 30);
    EXPECT_EQ(half_at(b, 0x06), 40);
    EXPECT_EQ(word_at(b, 0x08), 0x01020304u);
    EXPECT_EQ(half_at(b, 0x10), 0x1234);
    EXPECT_EQ(half_at(b, 0x12), 6);
    EXPECT_EQ(word_at(b, 0x14), 0x05060708u);
    // These offsets are the words this spawner has no argument for. They must be zero, not
    // leftovers from the stack, because the set-up copies the block into the object's record.
    for (uint32_t offset : {0x0Cu, 0x18u, 0x1Cu, 0x20u, 0x24u, 0x28u, 0x2Cu, 0x30u})
        EXPECT_EQ(word_at(b, offset), 0u) << "an unwritten field starts zeroed: " << offset;
    // The object is the template's kind-13 object of the task.
    const auto objects = objects_of(owner);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(mem.u16(objects[0] + 0x2A), 13);
    EXPECT_EQ(mem.u16(objects[0] + 0x20), 0x77);
}

// Of the flags 0xFFFF only bit 0x0002 survives the mask. The border size and the second colour
// have no arguments here and must be zero.
TEST_F(Spawners, OneColorKeepsOnlyFlagTwoAndNoBorder) {
    mem.write_u8(counter_byte, 0);
    call(0x80146178, {owner, counter_byte, 1u, 2u, 3u, 4u, 0xFFFFu, 9u, 8u, 7u, 6u}, spawn_ranges());
    const auto& b = last().bytes;
    EXPECT_EQ(half_at(b, 0x10), 0x0002);
    EXPECT_EQ(half_at(b, 0x12), 0);
    EXPECT_EQ(word_at(b, 0x08), 0x09080706u);
    EXPECT_EQ(word_at(b, 0x14), 0u);
    EXPECT_EQ(mem.u8(counter_byte), 1);
}

// The size expected at +0x28 and +0x2A for a bank and entry: either one fixed for that pair or the
// size of the drawn rectangle.
struct TextureCase {
    uint16_t bank, entry;
    uint16_t texture_width, texture_height;
};
class BankTextures : public Spawners, public testing::WithParamInterface<TextureCase> {};

TEST_P(BankTextures, TakeTheKnownSizeOrTheRectangles) {
    const TextureCase& c = GetParam();
    // Thirty entries are enough for the highest index used by the cases, 26. Each has its own
    // address, 0x0D000000 + 0x100 * i, so a wrong index shows: entry 26 must give 0x0D001A00.
    std::vector<uint32_t> entries(30);
    for (uint32_t i = 0; i < entries.size(); ++i) entries[i] = 0x0D000000 + 0x100 * i;
    write_bank(c.bank, 0x4321, 0x9999, entries);
    mem.write_u8(counter_byte, 0);
    // flags 0x20, x 5, y 6, 17 x 13, s 40, t 3, alpha 128
    const auto r = call(0x80146208, {owner, counter_byte, 0x20u, 5u, 6u, 17u, 13u, 40u, 3u, 128u, uint32_t{c.bank},
                                     uint32_t{c.entry}},
                        spawn_ranges());
    EXPECT_EQ(r.v0_u32(), 0u);
    const auto& b = last().bytes;
    EXPECT_EQ(half_at(b, 0x00), 5);
    EXPECT_EQ(half_at(b, 0x02), 6);
    EXPECT_EQ(half_at(b, 0x04), 17);
    EXPECT_EQ(half_at(b, 0x06), 13);
    // The colour is white with the caller's alpha in the low byte: 128 is 0x80.
    EXPECT_EQ(word_at(b, 0x08), 0xFFFFFF80u);
    // The spawner adds bit 0x04 to the caller's flags: 0x20 becomes 0x24.
    EXPECT_EQ(half_at(b, 0x10), 0x0024);
    EXPECT_EQ(half_at(b, 0x12), 0);
    EXPECT_EQ(half_at(b, 0x18), 0x4321);
    EXPECT_EQ(word_at(b, 0x1C), 0x0D000000u + 0x100u * c.entry);
    EXPECT_EQ(half_at(b, 0x28), c.texture_width);
    EXPECT_EQ(half_at(b, 0x2A), c.texture_height);
    // The block stores t before s although the arguments come as s, t. With 40 and 3 passed, a
    // swap would show.
    EXPECT_EQ(half_at(b, 0x2C), 3) << "t offset";
    EXPECT_EQ(half_at(b, 0x2E), 40) << "s offset";
    // The rectangle's size is stored a second time here, and it stays 17 x 13 even when the
    // texture size before it is a fixed one.
    EXPECT_EQ(half_at(b, 0x30), 17);
    EXPECT_EQ(half_at(b, 0x32), 13);
    EXPECT_EQ(mem.u32(object_array), objects_of(owner).at(0)) << "the object array holds the new object";
}

// 17 x 13 is the drawn rectangle, so those rows take the fallback. Bank 521 has a fixed size for
// entry 3 but not for 1, and bank 544 for entry 2 but not for 3, so the choice depends on the
// entry as well as the bank. Bank 600 shows a bank without a fixed size.
INSTANTIATE_TEST_SUITE_P(Banks, BankTextures,
                         testing::Values(TextureCase{521, 1, 17, 13}, TextureCase{521, 3, 88, 8},
                                         TextureCase{540, 6, 56, 7}, TextureCase{541, 26, 32, 64},
                                         TextureCase{542, 7, 256, 8}, TextureCase{544, 2, 128, 16},
                                         TextureCase{544, 3, 17, 13}, TextureCase{600, 0, 17, 13}));

TEST_F(Spawners, AFailedSpawnReturnsOneKeepsTheCounterAndStillRefreshesTheArray) {
    init_tasks(4, 1, 1, 1);  // one object node
    write_bank(521, 7, 8, {0x11, 0x22});
    const uint32_t first = make_object(owner, 13);
    ASSERT_NE(first, 0u);
    // A wrong value in the first array slot proves the refresh: only a new collection after the
    // failed spawn can put the earlier object back there.
    mem.write_u32(object_array, 0xDEADBEEF);
    mem.write_u8(counter_byte, 1);
    const auto r = call(0x80146208, {owner, counter_byte, 0u, 0u, 0u, 8u, 8u, 0u, 0u, 255u, 521u, 1u}, spawn_ranges());
    // 1 reports the failure. The counter must stay at 1, because it counts objects that were
    // really made.
    EXPECT_EQ(r.v0_u32(), 1u);
    EXPECT_EQ(mem.u8(counter_byte), 1);
    EXPECT_EQ(mem.u32(object_array), first) << "collect_task_objects ran after the failed spawn";
    EXPECT_EQ(objects_of(owner).size(), 1u);
}

TEST_F(Spawners, TwoSpawnersInARowEachSeeTheirOwnBlock) {
    mem.write_u8(counter_byte, 0);
    call(0x80146178, {owner, counter_byte, 1u, 1u, 1u, 1u, 0u, 0x11u, 0x11u, 0x11u, 0x11u}, spawn_ranges());
    call(0x801460C8, {owner, counter_byte, 2u, 2u, 2u, 2u, 1u, 0x22u, 0x22u, 0x22u, 0x22u, 3u, 0x33u, 0x33u, 0x33u, 0x33u},
         spawn_ranges());
    ASSERT_EQ(snapshots.size(), 2u);
    // Each capture must hold its own colour. The first has no second colour, so the zero at +0x14
    // also shows that nothing leaks from one spawner into the other.
    EXPECT_EQ(word_at(snapshots[0].bytes, 0x08), 0x11111111u);
    EXPECT_EQ(word_at(snapshots[0].bytes, 0x14), 0u);
    EXPECT_EQ(word_at(snapshots[1].bytes, 0x08), 0x22222222u);
    EXPECT_EQ(word_at(snapshots[1].bytes, 0x14), 0x33333333u);
    EXPECT_EQ(mem.u8(counter_byte), 2);
    // Each object's record is its own block's image.
    const auto objects = objects_of(owner);
    ASSERT_EQ(objects.size(), 2u);
    // The records still differ after both calls, so the set-up copied each block; a record that
    // only pointed to its block would not be protected from later calls.
    EXPECT_EQ(mem.u32(small_record(objects[0]) + 0x08), 0x11111111u);
    EXPECT_EQ(mem.u32(small_record(objects[1]) + 0x08), 0x22222222u);
}

// This spawner takes no counter. It answers with the number of objects the task has after the
// spawn: one made beforehand plus the new one gives 2.
TEST_F(Spawners, TwoTexturesFillBothAndAnswerTheObjectCount) {
    write_bank(100, 0x0101, 0, {0xA0, 0xA1, 0xA2});
    write_bank(200, 0x0202, 0, {0xB0, 0xB1, 0xB2, 0xB3});
    make_object(owner, 13);
    // flags 1, x 3, y 4, 50 x 60, texture 64 x 32, s 7, t 9, alpha 77, banks 100/2 and 200/3
    const auto r = call(0x8014646C, {owner, 1u, 3u, 4u, 50u, 60u, 64u, 32u, 7u, 9u, 77u, 100u, 2u, 200u, 3u},
                        spawn_ranges());
    EXPECT_EQ(r.v0_u32(), 2u);
    const auto& b = last().bytes;
    // White with alpha 77, which is 0x4D. The flags below gain bit 0x04 as with one texture: 1
    // becomes 5.
    EXPECT_EQ(word_at(b, 0x08), 0xFFFFFF4Du);
    EXPECT_EQ(half_at(b, 0x10), 0x0005);
    // The first texture fills +0x18 and +0x1C from bank 100, entry 2; the second fills +0x20 and
    // +0x24 from bank 200, entry 3.
    EXPECT_EQ(half_at(b, 0x18), 0x0101);
    EXPECT_EQ(word_at(b, 0x1C), 0xA2u);
    EXPECT_EQ(half_at(b, 0x20), 0x0202);
    EXPECT_EQ(word_at(b, 0x24), 0xB3u);
    // Here the texture size is the caller's 64 x 32 and is not looked up by bank and entry.
    EXPECT_EQ(half_at(b, 0x28), 64);
    EXPECT_EQ(half_at(b, 0x2A), 32);
    EXPECT_EQ(half_at(b, 0x2C), 9);
    EXPECT_EQ(half_at(b, 0x2E), 7);
    EXPECT_EQ(half_at(b, 0x30), 50);
    EXPECT_EQ(half_at(b, 0x32), 60);

    // With the pool full the failure is ignored: the count stays.
    init_tasks(4, 1, 1, 1);
    make_object(owner, 13);
    // The return value cannot signal failure here: 1 is the count of the object that already
    // filled the pool, whereas the other spawners return 1 to report a failed spawn.
    EXPECT_EQ(call(0x8014646C, {owner, 1u, 3u, 4u, 50u, 60u, 64u, 32u, 7u, 9u, 77u, 100u, 2u, 200u, 3u},
                   spawn_ranges())
                  .v0_u32(),
              1u);
}

// What a variant number selects: the model address at +0x28 of the record and the scale at +0x18
// and +0x1C.
struct SpriteCase {
    uint8_t variant;
    uint32_t model;
    float scale;
};
class Sprites : public Spawners, public testing::WithParamInterface<SpriteCase> {};

TEST_P(Sprites, BuildTheirInitBlockAndFixUpTheRecord) {
    const SpriteCase& c = GetParam();
    write_bank(521, 0x0AAA, 0x0BBB, {0});
    // Three different scales, so the result shows which word was read: variant 11 takes the
    // second, 24 the third, and another number the first.
    mem.write_f32(0x8018F990, 1.5f);
    mem.write_f32(0x8018F994, 2.5f);
    mem.write_f32(0x8018F998, 3.5f);
    mem.write_u8(counter_byte, 0);
    const auto r = call(0x80146894, {owner, 0xFFFFu, counter_byte, bits(12.0f), bits(-4.0f), uint32_t{c.variant}},
                        spawn_ranges());
    EXPECT_EQ(r.v0_u32(), 0u);
    const auto objects = objects_of(owner);
    ASSERT_EQ(objects.size(), 1u);
    const uint32_t o = objects[0];
    EXPECT_EQ(mem.u16(o + 0x2A), 12);
    EXPECT_EQ(mem.u32(o + 0x24), 0x80000900u);
    EXPECT_EQ(mem.u16(o + 0x28), 0x0400);
    EXPECT_EQ(mem.u16(o + 0x20), 0);
    // The init block as the real kind-12 set-up copied it into the record.
    const uint32_t record = small_record(o);
    EXPECT_EQ(mem.f32(record + 0x04), 12.0f);
    EXPECT_EQ(mem.f32(record + 0x08), -4.0f);
    EXPECT_EQ(mem.f32(record + 0x0C), 0.0f);
    EXPECT_EQ(mem.u16(record + 0x10), 4096);
    EXPECT_EQ(mem.u16(record + 0x12), 0);
    EXPECT_EQ(mem.u16(record + 0x14), 0);
    EXPECT_EQ(mem.u32(record + 0x24), 783u) << "code 15's colour bit is already among them";
    EXPECT_EQ(mem.u16(record + 0x00), 0x0AAA);
    EXPECT_EQ(mem.u16(record + 0x2C), 0x0BBB);
    EXPECT_EQ(mem.u32(record + 0x28), c.model);
    EXPECT_EQ(mem.f32(record + 0x18), c.scale);
    EXPECT_EQ(mem.f32(record + 0x1C), c.scale);
    EXPECT_EQ(mem.f32(record + 0x20), 1.0f);
    // The fix-ups on the made object's record; the alphas stay the set-up's.
    EXPECT_EQ(mem.u32(record + 0x30), 0x801816C0u | 0x40000000u);
    EXPECT_EQ(mem.bytes(record + 0x48, 4), (std::vector<uint8_t>{0, 96, 255, 255}));
    // Only three bytes are compared, because the fourth is the alpha, which belongs to the set-up.
    EXPECT_EQ(mem.bytes(record + 0x4C, 3), (std::vector<uint8_t>{0, 48, 127}));
}

// Variant 7 stands for numbers other than 11 and 24: model 0 and the first scale.
INSTANTIATE_TEST_SUITE_P(Variants, Sprites,
                         testing::Values(SpriteCase{11, 0x80181720, 2.5f}, SpriteCase{24, 0x80181880, 3.5f},
                                         SpriteCase{7, 0, 1.5f}));

TEST_F(Spawners, AFailedSpriteWritesNoKindRecord) {
    init_tasks(4, 1, 1, 1);
    write_bank(521, 1, 2, {0});
    const uint32_t earlier = make_object(owner, 12);
    ASSERT_NE(earlier, 0u);
    const uint32_t record = small_record(earlier);
    // 80 bytes reach past +0x30 and +0x48 to +0x4E, where the fix-ups write. If they ran after a
    // failed spawn, they could land in the record of the earlier object, so the whole range must
    // stay as it was.
    const std::vector<uint8_t> before = mem.bytes(record, 80);
    mem.write_u8(counter_byte, 1);  // the earlier object is index 0
    const auto r = call(0x80146894, {owner, 0u, counter_byte, bits(1.0f), bits(1.0f), 11u},
                        spawn_ranges());
    EXPECT_EQ(r.v0_u32(), 1u);
    EXPECT_EQ(mem.bytes(record, 80), before);
}

TEST_F(Spawners, TheCountedSpawnReportsTheKernelsAnswer) {
    // This routine receives a ready template, so the test sets the block pointer itself; the
    // spawners above do that for their callers.
    mem.write_u32(screen_template + 0x0C, 0x80150000);
    mem.write_u8(counter_byte, 0xFF);
    const auto made = call(0x80146088, {owner, screen_template, counter_byte}, spawn_ranges());
    EXPECT_EQ(made.v0_u32(), 0u);
    EXPECT_EQ(mem.u8(counter_byte), 0) << "the counter is a byte";
    init_tasks(4, 1, 1, 1);
    make_object(owner, 13);
    EXPECT_EQ(call(0x80146088, {owner, screen_template, counter_byte}, spawn_ranges()).v0_u32(), 1u);
    EXPECT_EQ(mem.u8(counter_byte), 0);
}

}  // namespace
}  // namespace state_test
