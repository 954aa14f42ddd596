// The light-flash task: the side's lighting record and light set copy, the
// pulse of the ambient colour by the flash counters in fight phase 5, and
// the end that takes the lighting away.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/memory_diff.h"

namespace {

using namespace section156_rig;

constexpr uint32_t begin = 0x8035A070, update = 0x8035A120, end = 0x8035A310;
constexpr uint32_t descriptor = 0x80390400;
constexpr uint32_t scene_lights = gs + 0x1168;
// The two copies lie 40 bytes apart, the size of the light set, so side a's copy ends where side
// b's begins.
constexpr uint32_t copy_a = 0x8038CBC0, copy_b = 0x8038CBE8;

class LightFlash : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        // The fourth word is the handler a new task starts with. The tests call the handlers by
        // hand and look at the task's handler word to see which one comes next.
        mem.write_words(descriptor, {0x00156010, 3, 0, begin, 0});
        // A byte tells its own offset, so a shifted or short copy would show; byte 3 is 0x43,
        // which the pulse tests look for again.
        for (uint32_t i = 0; i < 40; ++i) mem.write_u8(scene_lights + i, static_cast<uint8_t>(0x40 + i));
        mem.write_u8(gs + 0x1031, 5);
    }
    uint32_t flash_under(uint32_t task) {
        return testbench::call_guest(rdram(), &ctx, 0x80005670, {task, descriptor}).v0_u32();
    }
};

TEST_F(LightFlash, BeginCopiesTheSceneLightsAndLightsTheSidesFirstObject) {
    for (uint32_t side = 0; side < 2; ++side) {
        const uint32_t task = side == 0 ? task_a : task_b, kind = side == 0 ? kind_a : kind_b;
        const uint32_t copy = side == 0 ? copy_a : copy_b, lighting = side == 0 ? 0x803854D0 : 0x80385508;
        const uint32_t flash = flash_under(task);
        testbench::MemorySnapshot before(rdram());
        call_handler(begin, flash);
        // Begin may write three things: the side's light set copy, the lighting pointer of its
        // first object and the task's next handler. The scene's own lights must stay as they are.
        EXPECT_EQ(unexpected_changes(before, {{copy, 40}, {kind + 0x34, 4}, {flash + 0x1C, 4}}), "");
        for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(mem.u8(copy + i), 0x40 + i) << i;
        EXPECT_EQ(mem.u32(kind + 0x34), lighting);
        EXPECT_EQ(handler_of(flash), update);
    }
}

// One update step: the status bits and both counters before and after, and the colour that
// results. a is the word at +0x32E and b the one at +0x330.
struct PulseCase {
    uint8_t bits;  // status byte +0x33
    uint16_t a, b;
    uint16_t a_after, b_after;
    uint8_t bits_after;
    uint8_t rgb[3];
};
class Pulse : public LightFlash, public testing::WithParamInterface<PulseCase> {};
// The colour follows the counter after its decrement: 11 becomes 10 and gives plain grey 128, 21
// becomes 20 and gives the full colour. A counter already at 0 does not clear its bit; running
// from 1 to 0 does. With bit 5 alone, full red shows that counter B's 10 was not used, as that
// would give grey.
TEST_P(Pulse, CountsDownAndColoursTheAmbientLight) {
    const PulseCase c = GetParam();
    const uint32_t flash = flash_under(task_b);
    call_handler(begin, flash);
    mem.write_u8(record_b + 0x33, c.bits);
    mem.write_u16(record_b + 0x32E, c.a);
    mem.write_u16(record_b + 0x330, c.b);
    call_handler(update, flash);
    EXPECT_EQ(mem.u16(record_b + 0x32E), c.a_after);
    EXPECT_EQ(mem.u16(record_b + 0x330), c.b_after);
    EXPECT_EQ(mem.u8(record_b + 0x33), c.bits_after);
    // The colour is stored twice, at +0 and +4, and both places must agree.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mem.u8(copy_b + i), c.rgb[i]) << i;
        EXPECT_EQ(mem.u8(copy_b + 4 + i), c.rgb[i]) << i;
    }
    EXPECT_EQ(mem.u8(copy_b + 3), 0x43) << "the byte between colour and copy stays";
    EXPECT_EQ(handler_of(flash), update);
}
INSTANTIATE_TEST_SUITE_P(Counters, Pulse, testing::Values(
    // c = 0, 10, 20 with bit 6 alone (orange): t = 1, 0, 1. (Only whole
    // results: how lerp_u8 rounds between them is section 14's.)
    PulseCase{0x40, 0, 0, 0, 0, 0x40, {255, 96, 0}},
    PulseCase{0x40, 11, 0, 10, 0, 0x40, {128, 128, 128}},
    PulseCase{0x40, 21, 0, 20, 0, 0x40, {255, 96, 0}},
    // Both bits: yellow; counter A at 0 lets counter B lead.
    PulseCase{0x60, 0, 21, 0, 20, 0x60, {255, 255, 0}},
    PulseCase{0x60, 11, 30, 10, 29, 0x60, {128, 128, 128}},
    // Bit 5 alone: red, counter A still read first.
    PulseCase{0x20, 21, 11, 21, 10, 0x20, {255, 0, 0}},
    // Counter A runs out: bit 6 clears, bit 5 keeps the flash red.
    PulseCase{0x60, 1, 11, 0, 10, 0x20, {128, 128, 128}}));

TEST_F(LightFlash, BothBitsClearEndsTheFlash) {
    const uint32_t flash = flash_under(task_a);
    call_handler(begin, flash);
    // Bit 6 is the only flash bit set here, so counter A running out leaves neither. Bit 0 belongs
    // to something else and must survive.
    mem.write_u8(record_a + 0x33, 0x41);
    mem.write_u16(record_a + 0x32E, 1);
    mem.write_u16(record_a + 0x330, 7);
    call_handler(update, flash);
    EXPECT_EQ(mem.u8(record_a + 0x33), 0x01);
    // The update only hands over to the end handler. The lighting pointer, counter B and the task
    // itself are dealt with when that handler runs.
    EXPECT_EQ(handler_of(flash), end);
    call_handler(end, flash);
    EXPECT_EQ(mem.u32(kind_a + 0x34), 0u);
    EXPECT_EQ(mem.u16(record_a + 0x330), 0);
    EXPECT_TRUE(children_of(task_a).empty());
}

TEST_F(LightFlash, OutsidePhase5NothingRuns) {
    const uint32_t flash = flash_under(task_a);
    call_handler(begin, flash);
    mem.write_u8(record_a + 0x33, 0x40);
    mem.write_u16(record_a + 0x32E, 5);
    // Neither the counters nor the colour nor the handler may move, so a flash is held and not
    // lost while the phase is another one.
    for (uint8_t phase : {4, 6, 15}) {
        mem.write_u8(gs + 0x1031, phase);
        testbench::MemorySnapshot before(rdram());
        call_handler(update, flash);
        EXPECT_EQ(unexpected_changes(before, {}), "") << int{phase};
    }
}

TEST_F(LightFlash, EndClearsTheFlashBitsAndCountersWhateverTheyHold) {
    const uint32_t flash = flash_under(task_b);
    call_handler(begin, flash);
    mem.write_u8(record_b + 0x33, 0xFF);
    mem.write_u16(record_b + 0x32E, 9);
    mem.write_u16(record_b + 0x330, 9);
    call_handler(end, flash);
    // 0xFF becomes 0x9F: bits 5 and 6 go, and the other six keep their values.
    EXPECT_EQ(mem.u8(record_b + 0x33), 0x9F);
    EXPECT_EQ(mem.u16(record_b + 0x32E), 0);
    EXPECT_EQ(mem.u32(kind_b + 0x34), 0u);
    EXPECT_TRUE(children_of(task_b).empty());
}

}  // namespace
