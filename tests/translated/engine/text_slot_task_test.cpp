// The text-slot task, made from a task descriptor and run by the kernel's own
// task walk: its two first states binding one object to each of the 28 text
// slots, its per-frame copy of the changed slots, and the two slot routines.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/frame_stepper.h"
#include "testbench/memory_diff.h"
#include "testbench/resident_sections.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

namespace s6 = velquora::section_6;

// Addresses as the game defines them, written out here.
constexpr uint32_t slots = 0x8008EF70;
// Eight header bytes, ten of style, then 33 glyph entries of eight bytes: 8 + 10 + 264 = 282.
constexpr uint32_t slot_size = 282;
constexpr uint32_t text_task_start = 0x8001AA50;
constexpr uint32_t text_task_start_with_camera = 0x8001ADD4;
constexpr uint32_t text_task_update = 0x8001B0B0;
constexpr uint32_t text_slot_address = 0x8001B154;
constexpr uint32_t set_text_position = 0x8001B194;
constexpr uint32_t start_camera_mode_task = 0x80116E80;
constexpr uint32_t text_area_descriptor = 0x8004444C;
constexpr uint32_t message_words = 0x801077C0;
constexpr uint32_t expansion_flag = 0x80037758;

// The guest addresses of what a first state copies from: ten style bytes, eight glyph list bytes
// and eight pointers to object descriptors.
struct Templates {
    uint32_t style, glyphs, descriptors;
};
constexpr Templates first_variant{0x800444E0, 0x800444EC, 0x800444F4};
constexpr Templates camera_variant{0x80044514, 0x80044520, 0x80044528};

uint32_t slot_at(uint32_t i) { return slots + slot_size * i; }

class TextSlotTask : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        frames.boot();
        // A filler found in no template, so that bytes the task leaves alone can be told from
        // those it clears or copies.
        for (uint32_t i = 0; i < 28 * slot_size; ++i) mem.write_u8(slots + i, 0xEE);
        for (uint32_t i = 0; i < 0x40; ++i) mem.write_u8(message_words + i, 0x5A);
        // The two variants get different bytes and ids (0x10 and 0x0900, 0x60 and 0x0A00), so a
        // state that read the other one's templates would fail.
        seed(first_variant, 0x10, 0x0900);
        seed(camera_variant, 0x60, 0x0A00);
        // The text-area object: kind 10 here, whose set-up hides it, so that its showing is the task's.
        mem.write_words(text_area_descriptor, {0x0B00, 0x30, 0x8000000A, 0});
    }
    // Templates of bytes from `first`, and eight object descriptors of kind 9 with ids id_base + box.
    void seed(const Templates& t, uint8_t first, uint32_t id_base) {
        for (uint32_t i = 0; i < 10; ++i) mem.write_u8(t.style + i, static_cast<uint8_t>(first + i));
        for (uint32_t i = 0; i < 8; ++i) mem.write_u8(t.glyphs + i, static_cast<uint8_t>(first + 0x20 + i));
        for (uint32_t b = 0; b < 8; ++b) {
            // Ids 0x0900 and 0x0A00 put the two sets at 0x80320900 and 0x80320A00, sixteen bytes
            // per descriptor, so they do not overlap. Box 3 of the first set is at 0x80320930 with
            // id 0x0903.
            const uint32_t d = 0x80320000 + 0x100 * (id_base >> 8) + 0x10 * b;
            mem.write_words(d, {id_base + b, 0x20, 0x80000009, 0});
            mem.write_u32(t.descriptors + 4 * b, d);
        }
    }
    // Creating the task only records its first state; the frame step is what runs it. On return
    // the slots are bound and the next state is set.
    uint32_t start_task(uint32_t first_state) {
        mem.write_words(0x80330000, {0x0C00, 4, 0, first_state, 0});
        const uint32_t t = call_u32(s6::create_root_task_address, {0x80330000u});
        frames.step();
        return t;
    }
    std::vector<uint32_t> task_objects(uint32_t t) const {
        std::vector<uint32_t> out;
        // Follows the task's object list from its head at 0x24 through each object's link at 0x10.
        // The order matters to the callers, who take position i as slot i.
        for (uint32_t o = mem.u32(t + 0x24); o != 0; o = mem.u32(o + 0x10)) out.push_back(o);
        return out;
    }
    uint32_t record(uint32_t object) const { return mem.u32(object + 0x2C); }

    // The caller must first check that there are at least 28 objects, since they are indexed here
    // without a test.
    void expect_bound(const std::vector<uint32_t>& objects, uint8_t template_first, uint32_t id_base) {
        for (uint32_t i = 0; i < 28; ++i) {
            const uint32_t s = slot_at(i);
            EXPECT_EQ(mem.bytes(s, 8), std::vector<uint8_t>(8, 0)) << "slot " << i;
            for (uint32_t k = 0; k < 10; ++k) EXPECT_EQ(mem.u8(s + 8 + k), template_first + k) << "slot " << i;
            for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(mem.u8(s + 18 + k), template_first + 0x20 + k) << "slot " << i;
            EXPECT_EQ(mem.u8(s + 26), 0xEEu) << "the glyph list template is eight bytes";
            const uint32_t o = objects[i];
            // Four slots share a box, so slot 27 takes box 6 and the eighth descriptor goes
            // unused.
            EXPECT_EQ(mem.u16(o + 0x20), (id_base + i / 4) & 0xFFFF) << "slot " << i << " takes box " << i / 4;
            EXPECT_EQ(mem.u8(o + 0x22), 0u);
            const uint32_t r = record(o);
            EXPECT_EQ(mem.bytes(r, 11), std::vector<uint8_t>(11, 0));
            // The low bit of the slot number picks one of the two planes in the texture its pair
            // shares.
            EXPECT_EQ(mem.u8(r + 11), i & 1);
            // Both addresses advance once per two slots: slot 5 gets 0x800F51C0 + 2 * 0x700 =
            // 0x800F5FC0 and 0x800FB3C0 + 2 * 0xE00 = 0x800FCFC0.
            EXPECT_EQ(mem.u32(r + 12), 0x800F51C0 + 0x700 * (i / 2));
            EXPECT_EQ(mem.u32(r + 16), 0x800FB3C0 + 0xE00 * (i / 2));
            // The object points into the slot itself, so later writes to the style or the glyph
            // entries reach it without a copy.
            EXPECT_EQ(mem.u32(r + 20), s + 8);
            EXPECT_EQ(mem.u32(r + 24), s + 18);
        }
        EXPECT_EQ(mem.bytes(message_words, 32), std::vector<uint8_t>(32, 0));
        EXPECT_EQ(mem.u8(message_words + 32), 0x5Au) << "the glyph pair after the eight words";
    }

    testbench::FrameStepper frames{mem, ctx};

};

class FirstVariant : public TextSlotTask, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstVariant, BindsTheSlotsAndShowsTheTextAreaRectangle) {
    const bool expanded = GetParam();
    // Must be set before the task starts, as the first state chooses the rectangle from it.
    mem.write_u16(expansion_flag, expanded ? 1 : 0);
    const uint32_t t = start_task(text_task_start);
    const auto objects = task_objects(t);
    ASSERT_EQ(objects.size(), 29u);
    expect_bound(objects, 0x10, 0x0900);
    // The text area is made after the 28 slot objects and so ends the list.
    const uint32_t area = objects[28];
    EXPECT_EQ(mem.u16(area + 0x20), 0x0B00u);
    EXPECT_EQ(mem.u8(area + 0x22), 1u);
    const std::vector<uint16_t> rect = {mem.u16(record(area)), mem.u16(record(area) + 2), mem.u16(record(area) + 4),
                                        mem.u16(record(area) + 6)};
    // With the flag set each coordinate is doubled: 304 by 232 becomes 608 by 464.
    EXPECT_EQ(rect, expanded ? (std::vector<uint16_t>{32, 16, 608, 464}) : (std::vector<uint16_t>{16, 8, 304, 232}));
    EXPECT_EQ(mem.u32(t + 0x1C), text_task_update);
}

INSTANTIATE_TEST_SUITE_P(Memory, FirstVariant, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Expanded" : "FourMegabytes"; });

TEST_F(TextSlotTask, TheCameraVariantStartsCameraModeEightFirstAndHasNoTextArea) {
    uint32_t slot_byte_at_camera = 0;
    // The fake has to be in place before start_task, whose frame step makes the call.
    testbench::PatchedEntryFake camera(start_camera_mode_task, velquora::section_11::start_camera_mode_task);
    // Samples a style byte during the call. It reads 0xEE while slot 0 is untouched and would read
    // 0x60 once its template was copied.
    camera.on_call([&](uint8_t*, zephr_context*) { slot_byte_at_camera = mem.u8(slot_at(0) + 8); });
    const uint32_t t = start_task(text_task_start_with_camera);
    ASSERT_EQ(camera.calls().size(), 1u);
    EXPECT_EQ(camera.calls()[0].a0, 8u);
    EXPECT_EQ(slot_byte_at_camera, 0xEEu) << "before any slot is set";
    const auto objects = task_objects(t);
    ASSERT_EQ(objects.size(), 28u);
    expect_bound(objects, 0x60, 0x0A00);
    EXPECT_EQ(mem.u32(t + 0x1C), text_task_update);
}

TEST_F(TextSlotTask, TheUpdateCopiesOnlyChangedSlotsOnce) {
    const uint32_t t = start_task(text_task_start);
    const auto objects = task_objects(t);
    ASSERT_EQ(objects.size(), 29u);
    for (uint32_t i : {3u, 4u}) {
        // A different value in each field, so the checks below show which ones the update writes
        // and which it skips.
        mem.write_bytes(record(objects[i]), {0x11, 0x11, 0x22, 0x22, 0x33, 0x44, 0x55, 0x55, 0x66, 0x66, 0x77});
    }
    // Slot 3 changed twice before the task runs; slot 4 carries values but no change.
    call(set_text_position, {3u, 40u, 50u, 9u});
    call(set_text_position, {3u, static_cast<uint32_t>(-6), 70u, 9u});
    mem.write_u16(slot_at(3) + 6, 0x1234);
    // Byte 0, the changed mark, is 0 although a position is present, so the update must pass this
    // slot by.
    mem.write_bytes(slot_at(4), {0, 1, 0, 5, 0, 5, 0, 5});
    const auto untouched = mem.bytes(record(objects[4]), 184);
    testbench::MemorySnapshot before(rdram());
    frames.step();
    const uint32_t r = record(objects[3]);
    // Clearing the mark is what keeps the next frame from copying the slot again.
    EXPECT_EQ(mem.u8(slot_at(3)), 0u);
    EXPECT_EQ(mem.u8(objects[3] + 0x22), 1u);
    // The values of the second call count, as the slot keeps only the latest. The fourth argument,
    // 9, is not in the record: it went to the slot's first style byte, which the object reaches by
    // pointer.
    EXPECT_EQ(mem.s16(r), -6);
    EXPECT_EQ(mem.s16(r + 2), 70);
    EXPECT_EQ(mem.u8(r + 4), 0u);
    EXPECT_EQ(mem.u16(r + 6), 0u);
    EXPECT_EQ(mem.u16(r + 8), 0x1234u);
    EXPECT_EQ(mem.u8(r + 10), 0u);
    EXPECT_EQ(mem.u8(r + 5), 0x44u) << "the byte between is kept";
    EXPECT_EQ(mem.bytes(record(objects[4]), 184), untouched);
    EXPECT_EQ(mem.u8(objects[4] + 0x22), 0u);

    // Copied once: the next frame leaves the object as it is.
    mem.write_u16(r, 99);
    frames.step();
    EXPECT_EQ(mem.s16(r), 99);
}

struct AddressCase {
    uint32_t slot, expected;
};
class TextSlotAddress : public testbench::ResidentSectionsTest, public ::testing::WithParamInterface<AddressCase> {};
TEST_P(TextSlotAddress, AnswersTheRecordInsideTheTable) {
    EXPECT_EQ(call_u32(text_slot_address, {GetParam().slot}), GetParam().expected);
}
// The last slot is 0x8008EF70 + 27 * 282 = 0x80090D2E. The whole word is checked here: 0x100 gives
// 0 and is not cut to slot 0.
INSTANTIATE_TEST_SUITE_P(Slots, TextSlotAddress,
                         ::testing::Values(AddressCase{0, 0x8008EF70}, AddressCase{27, 0x80090D2E}, AddressCase{28, 0},
                                           AddressCase{0x100, 0}, AddressCase{0xFFFFFFFF, 0}));

class SetTextPosition : public testbench::ResidentSectionsTest {};

TEST_F(SetTextPosition, XOfTwoThousandKeepsXAndTheRestIsSet) {
    mem.write_bytes(slot_at(5), {0, 0, 0x01, 0x23, 0, 0, 0, 0, 0});
    // The slot and the last argument count by their low bytes, 5 and 0xF7. An x of 2000 leaves the
    // stored 0x0123 alone, while y is still set to -4, or 0xFFFC.
    call(set_text_position, {0x105u, 2000u, static_cast<uint32_t>(-4), 0x1F7u});
    EXPECT_EQ(mem.bytes(slot_at(5), 9), (std::vector<uint8_t>{1, 1, 0x01, 0x23, 0xFF, 0xFC, 0, 0, 0xF7}));
    // One below the special value is an ordinary x and is stored.
    call(set_text_position, {5u, 1999u, 3u, 0u});
    EXPECT_EQ(mem.s16(slot_at(5) + 2), 1999);
}

TEST_F(SetTextPosition, ASlotPastTheTableChangesNothing) {
    testbench::MemorySnapshot before(rdram());
    // 28 is the first number past the table and 255 the largest a byte can hold.
    for (uint32_t slot : {28u, 255u}) call(set_text_position, {slot, 10u, 20u, 1u});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

}  // namespace
