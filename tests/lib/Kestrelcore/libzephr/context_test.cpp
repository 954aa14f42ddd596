/*
 * Tests the register context that recompiled code works on: its memory layout, the two views of
 * the odd float registers, the status register, and the helpers for arguments and return values. A
 * status write that switches FR also moves f_odd, and odd_fpr_word goes through that choice, so
 * the same register number reaches different storage before and after.
 */
#include <cstddef>
#include <cstdio>
#include <unistd.h>

#include <gtest/gtest.h>

#include "zephr/args.h"
#include "zephr/context.h"
#include "zephr/cop0.h"

namespace {

zephr_context fresh() {
    zephr_context ctx;
    zephr::reset_context(&ctx);
    return ctx;
}

TEST(RegisterContext, LayoutIsTheOneNativeModsSee) {
    // 31 * 8 = 248 and 63 * 8 = 504: the integer registers and then the float registers take 8
    // bytes each. A field inserted earlier would shift the offsets that native mods were built
    // with.
    EXPECT_EQ(offsetof(zephr_context, r31), 248u);
    EXPECT_EQ(offsetof(zephr_context, f31), 504u);
    EXPECT_EQ(offsetof(zephr_context, f_odd), 528u);
    EXPECT_EQ(offsetof(zephr_context, status_reg), 536u);
    EXPECT_EQ(offsetof(zephr_context, fr_bit), 540u);
}

TEST(RegisterContext, OddRegistersAreTheUpperHalvesOfPairsWithFrClear) {
    zephr_context ctx = fresh();
    // 0x3FF00000 is the upper word of the double 1.0, so writing register 1 completes the value
    // held in f0.
    zephr::odd_fpr_word(&ctx, 1) = 0x3FF00000;
    ctx.f0.u32l = 0;
    EXPECT_EQ(ctx.f0.d, 1.0);
    zephr::odd_fpr_word(&ctx, 13) = 0x11111111;
    EXPECT_EQ(ctx.f12.u32h, 0x11111111u);
    EXPECT_EQ(ctx.f13.u64, 0u);
}

TEST(Cop0Status, SwitchingFrRepointsTheOddRegisters) {
    zephr_context ctx = fresh();
    cop0_status_write(&ctx, zephr::status_fr_bit);
    EXPECT_EQ(ctx.fr_bit, 1);
    EXPECT_EQ(ctx.status_reg, zephr::status_fr_bit);
    zephr::odd_fpr_word(&ctx, 1) = 0xCAFEF00D;
    // With FR set, register 1 has storage of its own, and the upper half of f0 must stay
    // untouched.
    EXPECT_EQ(ctx.f1.u32l, 0xCAFEF00Du);
    EXPECT_EQ(ctx.f0.u32h, 0u);
    zephr::odd_fpr_word(&ctx, 31) = 7;
    EXPECT_EQ(ctx.f31.u32l, 7u);

    cop0_status_write(&ctx, 0);
    EXPECT_EQ(ctx.fr_bit, 0);
    zephr::odd_fpr_word(&ctx, 1) = 0x12345678;
    EXPECT_EQ(ctx.f0.u32h, 0x12345678u);
}

TEST(Cop0Status, WritingTheStoredValueChangesNothing) {
    zephr_context ctx = fresh();
    cop0_status_write(&ctx, zephr::status_fr_bit);
    uint32_t* odd = ctx.f_odd;
    cop0_status_write(&ctx, zephr::status_fr_bit);
    EXPECT_EQ(ctx.f_odd, odd);
    EXPECT_EQ(ctx.status_reg, zephr::status_fr_bit);
}

TEST(Cop0Status, ReadIsSignExtended) {
    zephr_context ctx = fresh();
    ctx.status_reg = 0x84000000u;
    EXPECT_EQ(cop0_status_read(&ctx), 0xFFFFFFFF84000000ull);
}

TEST(Cop0StatusDeathTest, ChangingAnotherBitEndsTheProgram) {
    // A death test matches its pattern against standard error, so the child first redirects
    // standard output there. The write changes FR as well, but the message lists just the bit that
    // may not change, 0x1.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the message goes to standard output
            zephr_context ctx = fresh();
            cop0_status_write(&ctx, zephr::status_fr_bit | 0x1);
        },
        ::testing::ExitedWithCode(1), "Unhandled status register bits changed: 0x00000001\n");
}

TEST(ArgumentAccessors, ReadTheLow32BitsAndReturnSignExtended) {
    zephr_context ctx = fresh();
    ctx.r4 = 0xFFFFFFFF80001234ull;
    ctx.r5 = 0x00000000FFFFFFFFull;
    // The bits above 32 are dropped: 0x123456789 reads as 0x23456789.
    ctx.r6 = 0x123456789ull;
    ctx.r7 = 42;
    EXPECT_EQ(zephr::arg_u32(&ctx, 0), 0x80001234u);
    EXPECT_EQ(zephr::arg_s32(&ctx, 1), -1);
    EXPECT_EQ(zephr::arg_u32(&ctx, 2), 0x23456789u);
    EXPECT_EQ(zephr::arg_u32(&ctx, 3), 42u);
    // Even the unsigned return is sign-extended, as the register convention for 32-bit values
    // requires.
    zephr::return_u32(&ctx, 0x80000000u);
    EXPECT_EQ(ctx.r2, 0xFFFFFFFF80000000ull);
    zephr::return_s32(&ctx, 5);
    EXPECT_EQ(ctx.r2, 5u);
    zephr::return_f32(&ctx, 2.5f);
    EXPECT_EQ(ctx.f0.fl, 2.5f);
}

}  // namespace
