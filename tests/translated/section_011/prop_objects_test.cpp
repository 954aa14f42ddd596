// Prop tasks: the three init handlers (object, placement from the state
// record, the highlight prop) and the highlight handler's light set, slot
// pointers and look-at arguments by set-up selector.
#include <bit>

#include "state_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace state_test {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t lights = 0x801BCD58, slot_index = 0x8008924C, object_array = 0x8008DA88;
constexpr uint32_t object = 0x80311000, large = 0x80312000, small = 0x80313000;
constexpr uint32_t camera = 0x80311100, camera_record = 0x80312100;

// Recorded arguments are raw 32-bit words, so expected floats are compared by bit pattern, without
// tolerance.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class PropObjects : public StateTest {
protected:
    uint32_t t = 0;
    void SetUp() override {
        StateTest::SetUp();
        t = task(0);
    }
    void run(uint32_t address) { testbench::call_guest(rdram(), &ctx, address, {t, object_array}); }
};

class PropInits : public PropObjects {
protected:
    testbench::PatchedEntryFake create{s6::create_object_wrapper_address, s6::create_object_wrapper};
    testbench::PatchedEntryFake collect{s6::collect_task_objects_address, s6::collect_task_objects};
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    void SetUp() override {
        // The list entry appears only when the handler really asks for a creation, and t is read
        // at that moment through the captured fixture.
        PropObjects::SetUp();
        // The object the creation gives: first in the task's list and in the collected array.
        create.on_call([this](uint8_t*, zephr_context*) { mem.write_u32(t + 0x24, object); });
        // Collection does nothing here because the array it would fill is written by hand on the
        // next line.
        collect.on_call([](uint8_t*, zephr_context*) {});
        mem.write_u32(object_array, object);
        // The object points to two further blocks: the placement fields are checked in large, the
        // display data in small.
        mem.write_u32(object + 0x2C, large);
        mem.write_u32(object + 0x30, small);
    }
    // The ASSERT lines keep the [0] accesses from running on an empty list. A failed one leaves
    // only this helper, so the calling test carries on with its own checks.
    void expect_created(uint32_t descriptor, uint32_t next) {
        ASSERT_EQ(create.calls().size(), 1u);
        EXPECT_EQ(create.calls()[0].a0, t);
        EXPECT_EQ(create.calls()[0].a1, descriptor);
        ASSERT_EQ(collect.calls().size(), 1u);
        EXPECT_EQ(collect.calls()[0].a0, t);
        ASSERT_EQ(handler.calls().size(), 1u);
        EXPECT_EQ(handler.calls()[0].a0, t);
        EXPECT_EQ(handler.calls()[0].a1, next);
    }
};

TEST_F(PropInits, PlainPropTakesDescriptorAAndGoesStatic) {
    run(0x801277BC);
    expect_created(0x80164F30, 0x80127918);
}

TEST_F(PropInits, StoredPositionPropIsPlacedTurnedAndScaledFromTheStateRecord) {
    // Stored as 0xFED4. The expected -300.0 needs a sign-extending load; a zero-extending one
    // would give 65236.
    mem.write_u16(game_state + 0x112, static_cast<uint16_t>(-300));
    mem.write_u16(game_state + 0x114, 20);
    mem.write_u16(game_state + 0x116, 7);
    mem.write_u16(game_state + 0x118, 0x1000);
    // Unlike the position, the three halfwords from +0x118 are copied unconverted, so 0xFFFF stays
    // 0xFFFF.
    mem.write_u16(game_state + 0x11A, 0xFFFF);
    mem.write_u16(game_state + 0x11C, 3);
    // One float in guest memory supplies all three scale fields, and 1.75 is exact in binary, so
    // equality holds.
    mem.write_f32(0x8018CC10, 1.75f);
    run(0x80127800);
    expect_created(0x80164F30, 0x80127918);
    EXPECT_EQ(mem.u16(large + 0x00), 115u);
    EXPECT_EQ(mem.u32(large + 0x28), 0x03000210u);
    EXPECT_EQ(mem.f32(large + 0x04), -300.0f);
    EXPECT_EQ(mem.f32(large + 0x08), 20.0f);
    EXPECT_EQ(mem.f32(large + 0x0C), 7.0f);
    EXPECT_EQ(mem.u16(large + 0x10), 0x1000u);
    EXPECT_EQ(mem.u16(large + 0x12), 0xFFFFu);
    EXPECT_EQ(mem.u16(large + 0x14), 3u);
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(large + o), 1.75f) << o;
}

TEST_F(PropInits, AFailedCreationStillInstallsTheHandler) {
    create.on_call([](uint8_t*, zephr_context*) {});
    mem.write_u32(object_array, 0);
    testbench::MemorySnapshot before(rdram());
    run(0x80127800);
    EXPECT_EQ(before.describe_unexpected({}, sp() + 0x100), "");
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a1, 0x80127918u);
}

TEST_F(PropInits, HighlightPropDrawsWithItsDisplayDataAtSortKeyMinusThree) {
    run(0x80127924);
    expect_created(0x80164F40, 0x8012798C);
    EXPECT_EQ(mem.u32(small + 0x30), 0x8017B768u);
    // -3 as a 32-bit two's complement word.
    EXPECT_EQ(mem.u32(object + 0x24), 0xFFFFFFFDu);
}

TEST_F(PropObjects, EmptyHandlersChangeNothing) {
    testbench::MemorySnapshot before(rdram());
    run(0x801277B0);
    run(0x80127918);
    EXPECT_EQ(before.describe_unexpected({}, sp() + 0x100), "");
}

class HighlightLight : public PropObjects {
protected:
    void SetUp() override {
        PropObjects::SetUp();
        mem.write_u32(game_state + 0xE8, camera);
        mem.write_u32(camera + 0x2C, camera_record);
        // Six triples at +0xF20 to +0xF31. The third, fifth and sixth hold bytes of 0x80 and
        // above, which show whether a direction is read as signed.
        const uint8_t sources[] = {1, 2, 3, 10, 11, 12, 0xC0, 0x20, 0x7F, 21, 22, 23, 0x81, 0x05, 0xFE, 0xF0, 0x10, 0x40};
        for (uint32_t i = 0; i < sizeof sources; ++i) mem.write_u8(game_state + 0xF20 + i, sources[i]);
        // The filler tells a byte the handler leaves alone from one it sets to zero, such as the
        // fourth byte after each triple.
        for (uint32_t i = 0; i < 40; ++i) mem.write_u8(lights + i, 0xAA);
    }
    // The first three arguments are pointers in a0 to a2, so the first float travels in a3 and the
    // other 16 words on the stack: 15 floats and two integers in all.
    std::vector<uint32_t> hilite_words(const testbench::RecordedCall& call) {
        std::vector<uint32_t> words{call.a3};
        for (int i = 0; i < 16; ++i) words.push_back(call.stack[i]);
        return words;
    }
};

TEST_F(HighlightLight, FillsTheLightSetFromTheStateRecord) {
    testbench::PatchedEntryFake hilite{s6::guLookAtHilite_address, s6::guLookAtHilite};
    run(0x8012798C);
    // Each colour triple is stored twice with a zero after it, each direction once. The four bytes
    // after the first direction keep the filler.
    const uint8_t expected[40] = {1,  2,  3,  0, 1,  2,  3,  0, 10,   11,   12,   0,    10,   11,   12,   0,    0xC0, 0x20, 0x7F, 0,
                                  0xAA, 0xAA, 0xAA, 0xAA, 21, 22, 23, 0, 21, 22, 23, 0, 0x81, 0x05, 0xFE, 0, 0xAA, 0xAA, 0xAA, 0xAA};
    // Stops at 36 because the last four bytes are not part of what the handler writes.
    for (uint32_t i = 0; i < 36; ++i) EXPECT_EQ(mem.u8(lights + i), expected[i]) << i;
    EXPECT_EQ(mem.u8(lights + 0x24), 0xAA) << "past the record";
}

struct SelectorCase {
    uint16_t selector;
    std::vector<float> words;  // eye xyz, at xyz, up xyz, light 1 xyz, light 2 xyz
};
class HighlightSelectors : public HighlightLight, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(HighlightSelectors, PassesTheViewAndLightsOfTheSelectorIntoTheSlotOfTheFrame) {
    testbench::PatchedEntryFake hilite{s6::guLookAtHilite_address, s6::guLookAtHilite};
    mem.write_u16(game_state + 0x168, GetParam().selector);
    // Slot 1 adds one record size to each base: 32, 16 and 64 bytes. The bases fit two slots,
    // since 0xF90 - 0xF50 is 64, or 2 x 32, and 0xFB0 - 0xF90 is 32, or 2 x 16.
    mem.write_u16(slot_index, 1);
    // Values from 100 to 105 mark the camera's eye and look-at, so a selector with a fixed view is
    // seen not to use them.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 100.0f + static_cast<float>(i));
    run(0x8012798C);
    EXPECT_EQ(mem.u32(0x801BCD48), game_state + 0xF50 + 32);
    EXPECT_EQ(mem.u32(0x801BCD4C), game_state + 0xF90 + 16);
    EXPECT_EQ(mem.u32(0x801BCD50), game_state + 0xFB0 + 64);
    ASSERT_EQ(hilite.calls().size(), 1u);
    const auto& call = hilite.calls()[0];
    EXPECT_EQ(call.a0, game_state + 0xFB0 + 64);
    EXPECT_EQ(call.a1, game_state + 0xF50 + 32);
    EXPECT_EQ(call.a2, game_state + 0xF90 + 16);
    const auto words = hilite_words(call);
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(words[i], bits(GetParam().words[i])) << "word " << i;
    EXPECT_EQ(words[15], 32u);
    EXPECT_EQ(words[16], 32u);
}
// In the last case light 2 is signed as well: 0x81 enters as -127 and 0xFE as -2.
INSTANTIATE_TEST_SUITE_P(
    Selectors, HighlightSelectors,
    ::testing::Values(
        SelectorCase{1, {0, 25, -55, 0, 15, 0, 0, 1, 0, 13, 25, 30, 80, 10, 50}},
        // Light 1 from +0xF2F..+0xF31 (0xF0, 0x10, 0x40), not from the light set's direction.
        SelectorCase{2, {160, 120, 100, 225, 80, 0, 0, 1, 0, -16, 16, 64, 30, 20, -40}},
        // The camera's eye and look-at; 0xC0 enters as -64.
        SelectorCase{0, {100, 101, 102, 103, 104, 105, 0, 1, 0, -64, 32, 127, -127, 5, -2}}));

TEST_F(HighlightLight, SlotZeroWithTheLandedLookAtFillsOnlyTheSlotRecords) {
    mem.write_u16(game_state + 0x168, 1);
    mem.write_u16(slot_index, 0);
    testbench::MemorySnapshot before(rdram());
    run(0x8012798C);
    EXPECT_EQ(before.describe_unexpected({{lights, 40},
                                          {0x801BCD48, 12},
                                          {game_state + 0xF50, 32},
                                          {game_state + 0xF90, 16},
                                          {game_state + 0xFB0, 64}},
                                         sp() + 0x100),
              "");
    EXPECT_NE(mem.u32(game_state + 0xFB0 + 60), 0u) << "the view matrix was written";
    EXPECT_EQ(mem.u32(0x801BCD50), game_state + 0xFB0);
}

// A null camera pointer must stop the handler before the light set and the slot pointers too, not
// just before the look-at call.
TEST_F(HighlightLight, NoCameraChangesNothing) {
    testbench::PatchedEntryFake hilite{s6::guLookAtHilite_address, s6::guLookAtHilite};
    mem.write_u32(game_state + 0xE8, 0);
    testbench::MemorySnapshot before(rdram());
    run(0x8012798C);
    EXPECT_EQ(before.describe_unexpected({}, sp() + 0x100), "");
    EXPECT_TRUE(hilite.calls().empty());
}

}  // namespace
}  // namespace state_test
