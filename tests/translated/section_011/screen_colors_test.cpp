// Palette colours, the eased blend and alpha pulse over the colour phases,
// and the explicit RGBA setters, on objects of kinds 12, 13 and another.
#include <cmath>

#include "furniture_fixture.h"

namespace state_test {
namespace {

constexpr uint32_t phases = 0x801BEC88;

class Colors : public FurnitureTest {
protected:
    void SetUp() override {
        FurnitureTest::SetUp();
        // Entry i = (i, 2i, 3i, 4i); entries 40 and 41 the blend's ends.
        for (uint32_t i = 0; i < 64; ++i)
            mem.write_bytes(palette + 4 * i, {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), uint8_t(4 * i)});
        mem.write_bytes(palette + 4 * 40, {0, 100, 255, 9});
        mem.write_bytes(palette + 4 * 41, {255, 0, 0, 9});
        mem.write_bytes(palette + 4 * 34, {77, 77, 77, 77});
    }
    std::vector<testbench::GuestRange> record_of(uint32_t object) const { return {{small_record(object), 80}}; }
};

struct SlotCase {
    uint16_t kind;
    uint32_t slot1, slot2;  // record offsets; 0: none
};
class PaletteSlots : public Colors, public testing::WithParamInterface<SlotCase> {};

TEST_P(PaletteSlots, TakeTheEntryIntoTheKindsSlots) {
    const SlotCase& c = GetParam();
    const uint32_t o = make_object(owner, c.kind == 1 ? 12 : c.kind, 0xEE);
    if (c.kind == 1) mem.write_u16(o + 0x2A, 1);  // an object of another kind with the same record
    const uint32_t r = small_record(o);
    const std::vector<uint8_t> before = mem.bytes(r, 80);
    call(0x801451C0, {o, 0x105u}, record_of(o));  // the byte 5
    call(0x80145268, {o, 7u}, record_of(o));
    std::vector<uint8_t> expected = before;
    if (c.slot1 != 0) {
        for (uint32_t k = 0; k < 4; ++k) expected[c.slot1 + k] = static_cast<uint8_t>(5 * (k + 1));
        for (uint32_t k = 0; k < 4; ++k) expected[c.slot2 + k] = static_cast<uint8_t>(7 * (k + 1));
    }
    EXPECT_EQ(mem.bytes(r, 80), expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PaletteSlots,
                         testing::Values(SlotCase{12, 0x48, 0x4C}, SlotCase{13, 0x08, 0x0C}, SlotCase{1, 0, 0}));

TEST_F(Colors, BothSlotsAndTheTasksLastObject) {
    const uint32_t first = make_object(owner, 13);
    const uint32_t last = make_object(owner, 13);
    call(0x80145348, {owner, 3u, 4u}, {{small_record(last), 80}, {object_array, 400}, {task_state, 0x200}});
    EXPECT_EQ(mem.bytes(small_record(last) + 8, 8), (std::vector<uint8_t>{3, 6, 9, 12, 4, 8, 12, 16}));
    EXPECT_EQ(mem.bytes(small_record(first) + 8, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    call(0x80145310, {first, 1u, 2u}, record_of(first));
    EXPECT_EQ(mem.bytes(small_record(first) + 8, 8), (std::vector<uint8_t>{1, 2, 3, 4, 2, 4, 6, 8}));
}

TEST_F(Colors, FillSetsTheFivePhases) {
    call(0x80145390, {0x1234u}, {{phases, 10}});
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(mem.u16(phases + 2 * i), 0x1234);
}

// Slot 1 blends 40 -> 41, slot 2 41 -> 40; t from the stored phase after the step.
struct BlendCase {
    const char* name;
    uint16_t phase;  // stored before
    int16_t step;
    uint8_t a, d;    // 34 leaves a slot alone
    uint16_t next_phase;
    std::vector<uint8_t> slot1, slot2;  // RGB after
};
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }
class Blends : public Colors, public testing::WithParamInterface<BlendCase> {};

TEST_P(Blends, EaseEachSlotBetweenItsEntries) {
    const BlendCase& c = GetParam();
    const uint32_t o = make_object(owner, 12, 0xEE);
    const uint32_t r = small_record(o);
    mem.write_u16(phases + 2 * 3, c.phase);
    const auto result = call(0x801453CC, {o, static_cast<uint32_t>(static_cast<uint16_t>(c.step)), 3u, uint32_t{c.a},
                                          41u, uint32_t{c.d}, 40u},
                             {{r, 80}, {phases + 6, 2}});
    EXPECT_EQ(result.v0_u32(), c.next_phase);
    EXPECT_EQ(mem.u16(phases + 6), c.next_phase);
    EXPECT_EQ(mem.bytes(r + 0x48, 3), c.slot1);
    EXPECT_EQ(mem.bytes(r + 0x4C, 3), c.slot2);
    EXPECT_EQ(mem.u8(r + 0x4B), 255) << "alphas untouched";
    EXPECT_EQ(mem.u8(r + 0x4F), 0xEE);
}

// A kind-12 object's slot 1 is the set-up's black, its slot 2 the record's 0xEE.
INSTANTIATE_TEST_SUITE_P(
    Phases, Blends,
    testing::Values(
        // t = 0.5 at phase 0: 127.5, 50 and 127.5 truncate toward zero.
        BlendCase{"middle", 0, 0, 40, 41, 0, {127, 50, 127}, {127, 50, 127}},
        // t = 1 at a quarter turn: the end entries.
        BlendCase{"end", 2000, 48, 40, 41, 2048, {255, 0, 0}, {0, 100, 255}},
        // t = 0 at three quarters: the start entries.
        BlendCase{"start", 6144, 0, 40, 41, 6144, {0, 100, 255}, {255, 0, 0}},
        // The phase wraps at 8192: 0x1FF0 + 0x20 = 0x0010.
        BlendCase{"wrap", 0x1FF0, 0x20, 34, 34, 0x0010, {0, 0, 0}, {0xEE, 0xEE, 0xEE}},
        BlendCase{"slot_1_only", 2048, 0, 40, 34, 2048, {255, 0, 0}, {0xEE, 0xEE, 0xEE}},
        BlendCase{"slot_2_only", 2048, 0, 34, 41, 2048, {0, 0, 0}, {0, 100, 255}}),
    [](const testing::TestParamInfo<BlendCase>& c) { return std::string(c.param.name); });

TEST_F(Colors, ABlendOfAnotherKindOnlyAdvancesThePhase) {
    const uint32_t o = make_object(owner, 13, 0xEE);
    mem.write_u16(o + 0x2A, 5);
    const std::vector<uint8_t> before = mem.bytes(small_record(o), 80);
    EXPECT_EQ(call(0x801453CC, {o, 16u, 0u, 40u, 41u, 41u, 40u}, {{phases, 2}}).v0_u32(), 16u);
    EXPECT_EQ(mem.bytes(small_record(o), 80), before);
}

TEST_F(Colors, APulseSetsTheAlphaOfTheFillOrSlotOne) {
    const uint32_t rect = make_object(owner, 13, 0xEE);
    const uint32_t model = make_object(owner, 12, 0xEE);
    // Phase 1024: t = (sin(pi / 4) + 1) / 2 in double, then x 255 in single.
    const float s = mem.f32(sine_table + 4 * 1024);
    const float t = static_cast<float>((static_cast<double>(s) + 1.0) * 0.5);
    const auto expected = static_cast<uint8_t>(std::trunc(t * 255.0f));
    mem.write_u16(phases + 2, 1000);
    call(0x80145E78, {rect, 24u, 1u}, {{small_record(rect), 80}, {phases + 2, 2}});
    EXPECT_EQ(mem.u8(small_record(rect) + 0x0B), expected);
    EXPECT_EQ(mem.u8(small_record(rect) + 0x4B), 0xEE);
    mem.write_u16(phases + 2, 1024);
    EXPECT_EQ(call(0x80145E78, {model, 0u, 1u}, {{small_record(model), 80}, {phases + 2, 2}}).v0_u32(), 1024u);
    EXPECT_EQ(mem.u8(small_record(model) + 0x4B), expected);
}

TEST_F(Colors, TheRgbaSettersWriteTheRecordsBytesFromFourtyEightOnAnyKind) {
    const uint32_t rect = make_object(owner, 13, 0xEE);
    const uint32_t r = small_record(rect);
    call(0x80147250, {rect, 1u, 2u, 3u, 4u}, record_of(rect));
    call(0x801472C0, {rect, 5u, 6u, 7u, 8u}, record_of(rect));
    EXPECT_EQ(mem.bytes(r + 0x48, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(mem.bytes(r + 0x08, 4), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE})) << "not the fill colour";
    // A large record at +0x2C is the one written.
    const uint32_t large = 0x80160000;
    mem.write_u32(rect + 0x2C, large);
    call(0x80147250, {rect, 9u, 9u, 9u, 9u}, {{large + 0x48, 4}});
    EXPECT_EQ(mem.u32(large + 0x48), 0x09090909u);
    mem.write_u32(rect + 0x2C, 0);

    const uint32_t second = make_object(owner, 12, 0xEE);
    call(0x80147370, {owner, 10u, 20u, 30u, 40u}, {{r + 0x48, 4}, {small_record(second) + 0x48, 4}});
    EXPECT_EQ(mem.u32(r + 0x48), 0x0A141E28u);
    EXPECT_EQ(mem.u32(small_record(second) + 0x48), 0x0A141E28u);
}

}  // namespace
}  // namespace state_test
