// The support layer of translated code: accessors in their byte lanes, the
// register forms, the o32 placement of a call's arguments as a recording fake
// sees them, and the results a function leaves.
#include <gtest/gtest.h>

#include <cstdint>

#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace {

// Each test starts from the memory and register context that GuestTest supplies as mem and ctx.
class GuestSupport : public testbench::GuestTest {};

constexpr uint32_t record = 0x80100000;
constexpr uint32_t fake_address = 0x80030000;

TEST_F(GuestSupport, AccessorsKeepTheByteLanesAndTheHighWordFirst) {
    store_u32(rdram(), record, 0x11223344);
    // The word is big-endian as the guest sees it: its high byte 0x11 is at the lowest address.
    // The byte store at +1 therefore replaces 0x22 and leaves 0x11AB3344.
    EXPECT_EQ(mem.u8(record), 0x11);
    EXPECT_EQ(mem.u8(record + 3), 0x44);
    EXPECT_EQ(load_u16(rdram(), record + 2), 0x3344);
    store_u8(rdram(), record + 1, 0xAB);
    EXPECT_EQ(mem.u32(record), 0x11AB3344u);
    store_f64(rdram(), record + 8, 1.0);  // 0x3FF00000_00000000
    EXPECT_EQ(mem.u32(record + 8), 0x3FF00000u);
    EXPECT_EQ(mem.u32(record + 12), 0u);
    EXPECT_EQ(load_f64(rdram(), record + 8), 1.0);
    store_u64(rdram(), record + 16, 0x0102030405060708ull);
    EXPECT_EQ(mem.u32(record + 16), 0x01020304u);
    EXPECT_EQ(load_s8(rdram(), record + 1), static_cast<int8_t>(0xAB));
}

TEST_F(GuestSupport, AnAddressCountsByItsLow32BitsInEitherForm) {
    store_u32(rdram(), record, 7);
    // Registers are 64 bits wide and hold a 32-bit address sign-extended, so the accessors have to
    // ignore the upper half. The same rule makes 0xFFFFFFFF00000000 count as missing below: its
    // low word is zero.
    ctx.r4 = 0xFFFFFFFF80100000ull;  // the address as a register holds it
    EXPECT_EQ(load_u32(rdram(), ctx.r4), 7u);
    EXPECT_EQ(load_u32(rdram(), uint32_t{record}), 7u);
    EXPECT_EQ(guest_word(0x80000000u), 0xFFFFFFFF80000000ull);
    EXPECT_EQ(guest_word(0x7FFFFFFFu), 0x7FFFFFFFull);
    EXPECT_TRUE(missing(0));
    EXPECT_TRUE(missing(0xFFFFFFFF00000000ull));
    EXPECT_FALSE(missing(ctx.r4));
}

TEST_F(GuestSupport, AStoredAngleKeepsItsLow16Bits) {
    // Angles are read back as signed halfwords: 0x8000 becomes -32768, and 0x1FFFF loses its top
    // bit, leaves 0xFFFF and reads as -1.
    store_angle(rdram(), record, 0x8000);
    EXPECT_EQ(load_angle(rdram(), record), -0x8000);
    store_angle(rdram(), record, 0x1FFFF);
    EXPECT_EQ(load_angle(rdram(), record), -1);
    store_angle(rdram(), record, -2);
    EXPECT_EQ(mem.u16(record), 0xFFFEu);
}

TEST_F(GuestSupport, ThirteenArgumentWordsAfterTwoFloatsReachTheStack) {
    testbench::RecordingFake fake(fake_address);
    // The frame makes room for the outgoing words. The floats use up word slots 0 and 1, 3 and 4
    // go to a2 and a3, and the other eleven start at sp + 0x10 and end at 0x10 + 44 = 0x3C, inside
    // the 0x48 bytes.
    GuestFrame frame(&ctx, 0x48);
    call_guest(rdram(), &ctx, fake.function(), 1.5f, -2.5f, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    ASSERT_EQ(fake.calls().size(), 1u);
    const testbench::RecordedCall& c = fake.calls()[0];
    EXPECT_EQ(c.f12, 1.5f);
    EXPECT_EQ(c.f14, -2.5f);
    EXPECT_EQ(c.a2, 3u);
    EXPECT_EQ(c.a3, 4u);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(c.stack[i], static_cast<uint32_t>(5 + i)) << i;
}

TEST_F(GuestSupport, DoublesGoToThePairsOrToAlignedWords) {
    testbench::RecordingFake fake(fake_address);
    GuestFrame frame(&ctx, 0x20);
    call_guest(rdram(), &ctx, fake.function(), 0.1, -2.0);
    call_guest(rdram(), &ctx, fake.function(), 1, 1.0);               // after an integer: a2/a3, high word first
    // Three integers fill words 0 to 2. A double must start on an even word, so it takes stack
    // words 4 and 5 at sp + 0x10.
    call_guest(rdram(), &ctx, fake.function(), 1, 2, 3, DoubleWord{0x1122334455667788ull});
    call_guest(rdram(), &ctx, fake.function(), 1, 0.5f);              // a float after an integer: its bits in a1
    ASSERT_EQ(fake.calls().size(), 4u);
    EXPECT_EQ(fake.calls()[0].f12_double, 0.1);
    EXPECT_EQ(fake.calls()[0].f14_double, -2.0);
    EXPECT_EQ(fake.calls()[1].a2, 0x3FF00000u);
    EXPECT_EQ(fake.calls()[1].a3, 0u);
    EXPECT_EQ(fake.calls()[2].stack[0], 0x11223344u);  // words 4 and 5: the pair skips a3
    EXPECT_EQ(fake.calls()[2].stack[1], 0x55667788u);
    EXPECT_EQ(fake.calls()[3].a1, 0x3F000000u);
}

TEST_F(GuestSupport, IntegerArgumentsAreSignExtendedIntoTheRegisters) {
    testbench::RecordingFake fake(fake_address);
    // Sign extension goes by bit 31 even for an unsigned argument, so 0x80001000 also gets an
    // upper half of ones.
    call_guest(rdram(), &ctx, fake.function(), -1, 0x80001000u);
    EXPECT_EQ(ctx.r4, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(ctx.r5, 0xFFFFFFFF80001000ull);
}

void leave_a_double(uint8_t*, zephr_context* ctx) { return_f64(ctx, -3.25); }
void leave_a_long(uint8_t*, zephr_context* ctx) { return_s64(ctx, -2); }
void leave_a_float(uint8_t*, zephr_context* ctx) { return_f32(ctx, 0.75f); }

TEST_F(GuestSupport, ResultsComeBackFromV0V1AndF0) {
    EXPECT_EQ(call_guest_f64(rdram(), &ctx, leave_a_double), -3.25);
    EXPECT_EQ(call_guest_f32(rdram(), &ctx, leave_a_float), 0.75f);
    call_guest(rdram(), &ctx, leave_a_long);
    // A 64-bit result is split, high word in v0 and low word in v1, each sign-extended separately:
    // -2 gives 0xFFFFFFFF and 0xFFFFFFFE.
    EXPECT_EQ(ctx.r2, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(ctx.r3, 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ(result_s64(&ctx), -2);
}

TEST_F(GuestSupport, DoublesFollowTheFrMode) {
    // With true, the high word of a double goes to the low half of the next register, f13. With
    // false, it goes to the upper half of the same register, as f14 shows.
    zephr::set_fr_mode(&ctx, true);
    set_f64(&ctx, 12, 1.0);
    EXPECT_EQ(ctx.f12.u32l, 0u);
    EXPECT_EQ(ctx.f13.u32l, 0x3FF00000u);
    EXPECT_EQ(arg_f64(&ctx, 0), 1.0);
    zephr::set_fr_mode(&ctx, false);
    set_f64(&ctx, 14, 1.0);
    EXPECT_EQ(ctx.f14.u32h, 0x3FF00000u);
}

TEST_F(GuestSupport, AFrameLowersSpAndGivesItBack) {
    const gpr sp = ctx.r29;
    {
        // The inner scope matters: sp is given back when the frame is destroyed. While it lives,
        // 0x10 above the lowered sp is initial_sp - 0x20 + 0x10, which is also where argument word
        // 4, the first one on the stack, is read.
        GuestFrame frame(&ctx, 0x20);
        EXPECT_EQ(ctx.r29, sp - 0x20);
        EXPECT_EQ(frame.at(0x10), guest_word(initial_sp - 0x10));
        frame.set_stack_argument(rdram(), 0x10, 9);
        EXPECT_EQ(arg_word(rdram(), &ctx, 4), 9u);
    }
    EXPECT_EQ(ctx.r29, sp);
}

}  // namespace
