// The bank table: which resource an entry lies in, the 24-bit address the
// resolver builds, the full address of the first-resource variant, binding an
// entry to a kind record, the model slots, a collidable task and the scene
// colour set-up.
#include <memory>

#include "state_fixture.h"

namespace state_test {
namespace {

// One word per bank, so bank 3 is the pointer at +0xC. It leads to a record whose word 0 points at
// the bank's resource tags and whose word 1 points at its entries.
constexpr uint32_t bank_table = 0x80171CEC;
constexpr uint32_t object_array = 0x8008DA88;
constexpr uint32_t resource_table = 0x8008DFC0;  // 256 slots: u16 tag, u32 address at +4
constexpr uint32_t bank_record = 0x80380000, bank_ids = 0x80380100, bank_entries = 0x80380200;
constexpr uint32_t first_base = 0x80250000, second_base = 0x80260000;  // tags 5 and 9

class Banks : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // The real resource table: tag 5 in slot 1, tag 9 in slot 2, every
        // other slot carrying a tag no entry names.
        for (uint32_t slot = 0; slot < 256; ++slot) {
            // Slots are 8 bytes apart. The filler tag must differ from 5, 9 and the 77 used below,
            // or a search by tag could stop at a slot with base 0.
            mem.write_u16(resource_table + 8 * slot, 0xFFFF);
            mem.write_u32(resource_table + 8 * slot + 4, 0);
        }
        mem.write_u16(resource_table + 8 * 1, 5);
        mem.write_u32(resource_table + 8 * 1 + 4, first_base);
        mem.write_u16(resource_table + 8 * 2, 9);
        mem.write_u32(resource_table + 8 * 2 + 4, second_base);
        mem.write_u32(bank_table + 4 * 3, bank_record);
        mem.write_u32(bank_record + 0, bank_ids);
        mem.write_u32(bank_record + 4, bank_entries);
        mem.write_u16(bank_ids + 0, 5);
        mem.write_u16(bank_ids + 2, 9);
        // The top byte is the segment and the low 24 bits the offset. Entries 0 and 1 differ only
        // in the segment's high nibble (0x0D against 0x1D) and must resolve alike.
        mem.write_words(bank_entries, {0x0D001234, 0x1D001234, 0x06001234, 0x00001234, 0x06001230, 0x00FFFFF0});
    }
    // The output word is preset to 0xDEADBEEF, so a resolver that stores nothing fails the
    // comparison instead of passing on an old value.
    uint32_t resolve(uint32_t bank, uint32_t entry) {
        const uint32_t out = 0x80390000;
        mem.write_u32(out, 0xDEADBEEF);
        call(0x8012CF8C, {0u, out, bank, entry}, {{out, 4}});
        return mem.u32(out);
    }
    // Object i of the object array with a large and/or a small kind record.
    uint32_t object(uint32_t i, uint32_t large, uint32_t small) {
        // Objects sit 0x40 bytes apart. A zero at +0x2C or +0x30 means the object has no record of
        // that kind, which the fallback tests depend on.
        const uint32_t o = 0x803A0000 + 0x40 * i;
        mem.write_u32(object_array + 4 * i, o);
        mem.write_u32(o + 0x2C, large);
        mem.write_u32(o + 0x30, small);
        return o;
    }
};

struct ResolveCase {
    uint32_t entry;
    uint32_t address;
    uint16_t tag;
};

TEST_F(Banks, TheEntrysSegmentPicksTheResourceAndTheSumIsMaskedTo24Bits) {
    // Entry 0 is 0x0D001234: segment 0xD selects the second tag, 9, so 0x80260000 + 0x1234 =
    // 0x80261234, and the mask leaves 0x261234. Segments 6 and 0 select the first tag, 5, with
    // base 0x80250000.
    for (const ResolveCase& c : {ResolveCase{0, 0x261234, 9}, ResolveCase{1, 0x261234, 9}, ResolveCase{2, 0x251234, 5},
                                 ResolveCase{3, 0x251234, 5}, ResolveCase{4, 0x251230, 5},
                                 ResolveCase{5, 0x24FFF0, 5}}) {  // 0x8124FFF0 before the mask
        EXPECT_EQ(resolve(3, c.entry), c.address) << c.entry;
    }
    EXPECT_EQ(resolve(0x10003, 4), 0x251230u) << "only the low 16 bits of the bank count";
}

TEST_F(Banks, AMissingTagStillGivesAMaskedAddress) {
    // No slot carries 77, so the base is 0 and only the offset 0x1230 of entry 4 is left.
    mem.write_u16(bank_ids + 0, 77);
    EXPECT_EQ(resolve(3, 4), 0x001230u) << "resource_address gives 0 for a missing tag";
}

TEST_F(Banks, TheFirstResourceVariantGivesTheFullAddress) {
    // The same entry gives 0x251230 through the resolver; here the top byte of the address
    // survives.
    EXPECT_EQ(call(0x8012C97C, {3u, 4u}, {}).v0_u32(), 0x80251230u);
    EXPECT_EQ(call(0x8012C97C, {3u, 0u}, {}).v0_u32(), 0x80251234u) << "segment 0xD is not looked at here";
}

TEST_F(Banks, BindingAnEntryKeepsTheRawWordAndBothTags) {
    const uint32_t large = 0x803B0000, small = 0x803C0000;
    object(2, large, 0);
    object(3, 0, small);
    // Object 2, bank 3, entry 0. The allowed writes are the first word of the record and the eight
    // bytes from +0x28, which take the raw entry word and the second tag.
    auto r = call(0x8012C89C, {0xFFFFFFFFu, 2u, 3u, 0u}, {{large, 4}, {large + 0x28, 8}});
    EXPECT_EQ(r.v0, 9u);
    EXPECT_EQ(mem.u32(large + 0x28), 0x0D001234u);
    EXPECT_EQ(mem.u16(large + 0x00), 5);
    EXPECT_EQ(mem.u16(large + 0x2C), 9);

    // This variant finds its object through the index at task +0x36. Entry 4 has segment 6, which
    // resolves through tag 5, yet 9 is still returned and stored: both tags come from the bank's
    // tag list and not from the entry's segment.
    const uint32_t t = task(0);
    mem.write_u16(t + 0x36, 3);
    r = call(0x8012C784, {t, 3u, 4u}, {{small, 4}, {small + 0x28, 8}});
    EXPECT_EQ(r.v0, 9u);
    EXPECT_EQ(mem.u32(small + 0x28), 0x06001230u) << "the small record when there is no large one";
    EXPECT_EQ(mem.u16(small + 0x2C), 9);
}

TEST_F(Banks, TheModelSlotsFollowTheirRecordRules) {
    const uint32_t t = task(0), large = 0x803B0000, small = 0x803C0000;
    const uint32_t first = object(0, 0, small);
    // These setters reach the object through the pointer at task +0x24, not through an index.
    mem.write_u32(t + 0x24, first);
    call(0x8012D844, {t, 0x10003u, 4u}, {{small + 0x40, 4}});
    EXPECT_EQ(mem.u32(small + 0x40), 0x251230u) << "+0x40 falls back to the small record";
    call(0x8012D894, {t, 3u, 4u}, {}) ;  // +0x44 uses the large record only: none, nothing written

    mem.write_u32(first + 0x2C, large);
    call(0x8012D894, {t, 3u, 0u}, {{large + 0x44, 4}});
    EXPECT_EQ(mem.u32(large + 0x44), 0x261234u);

    // The indexed setter: the record word follows the task's first object.
    const uint32_t other_large = 0x803D0000, other_small = 0x803E0000;
    // Object 5 gets both records, so the address written shows which one was chosen. The index
    // 0x105 passed below must reach it through its low byte, 5.
    object(5, other_large, other_small);
    testbench::CallResult r = call(0x8012D918, {t, 3u, 2u, 0x105u, 0u}, {{other_large + 0x40, 4}});
    (void)r;
    EXPECT_EQ(mem.u32(other_large + 0x40), 0x251234u);
    // With its large record gone, the task's first object switches the setter to object 5's small
    // record, although object 5 still has a large one.
    mem.write_u32(first + 0x2C, 0);
    call(0x8012D918, {t, 3u, 0u, 5u, 0x100u}, {{other_small + 0x40, 4}});
    EXPECT_EQ(mem.u32(other_small + 0x40), 0x261234u) << "selector 0x100 has a low byte of 0: +0x40";
    call(0x8012D918, {t, 3u, 0u, 5u, 7u}, {{other_small + 0x44, 4}});
    EXPECT_EQ(mem.u32(other_small + 0x44), 0x261234u) << "a nonzero selector: +0x44";
    EXPECT_EQ(mem.u32(other_large + 0x44), 0u) << "the object's own large record is not used";
}

TEST_F(Banks, ACollidableTaskGetsItsMeshAndItsObjectsPlacement) {
    const uint32_t t = task(0), small = 0x803C0000;
    // The object has a large record too, but the placement values are put only in the small one,
    // so reading the wrong record would show.
    mem.write_u32(t + 0x24, object(0, 0x803B0000, small));
    mem.write_u32(t + 0x2C, 0x0001);
    mem.write_f32(small + 0x04, 1.5f);
    mem.write_f32(small + 0x08, -2.0f);
    mem.write_f32(small + 0x0C, 300.25f);
    mem.write_u16(small + 0x10, 0x1000);
    mem.write_u16(small + 0x12, 0xFFFF);
    mem.write_u16(small + 0x14, 7);
    // The full word indexes the table: bank 0x10003 is its own entry.
    mem.write_u32(bank_table + 4 * 0x10003, bank_record);

    // The 0x16 bytes from +0x74 are one mesh pointer (4), three floats (12) and three halfwords
    // (6). The flag word at +0x2C keeps its bit 1 and gains 0x800.
    call(0x8012C228, {t, 0x10003u, 0u}, {{t + 0x2C, 4}, {t + 0x74, 0x16}});
    EXPECT_EQ(mem.u32(t + 0x2C), 0x801u);
    EXPECT_EQ(mem.u32(t + 0x74), 0x80251234u) << "the first resource, whatever the segment";
    EXPECT_EQ(mem.f32(t + 0x78), 1.5f);
    EXPECT_EQ(mem.f32(t + 0x7C), -2.0f);
    EXPECT_EQ(mem.f32(t + 0x80), 300.25f);
    EXPECT_EQ(mem.u16(t + 0x84), 0x1000);
    EXPECT_EQ(mem.u16(t + 0x86), 0xFFFF);
    EXPECT_EQ(mem.u16(t + 0x88), 7);
}

TEST_F(Banks, TheSceneColourGoesOntoTheSmallRecord) {
    const uint32_t small = 0x803C0000;
    object(4, 0x803B0000, small);
    // The low bits 3 must survive while 0x400 is added, giving 0x403. The four colour bytes are
    // copied unchanged from the game state to +0x4C.
    mem.write_u32(small + 0x24, 0x00000003);
    mem.write_bytes(game_state + 0xF32, {10, 20, 30, 185});
    call(0x8012C2DC, {4u}, {{small + 0x24, 4}, {small + 0x30, 4}, {small + 0x4C, 4}});
    EXPECT_EQ(mem.u32(small + 0x24), 0x403u);
    EXPECT_EQ(mem.u32(small + 0x30), 0x8017AF38u);
    EXPECT_EQ(mem.bytes(small + 0x4C, 4), (std::vector<uint8_t>{10, 20, 30, 185}));
}

}  // namespace
}  // namespace state_test
