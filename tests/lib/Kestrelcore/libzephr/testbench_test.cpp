// The shared test bench itself: argument placement, the memory diff, the
// fakes, and the stand-in seam's rule.
#include <unistd.h>

#include <memory>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "testbench/big_endian_image.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/memory_diff.h"
#include "testbench/section_stand_ins.h"
#include "zephr/func.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"
#include "zephr/traps.h"

namespace {

using testbench::F32;
using testbench::F64;

class TestBench : public testbench::GuestTest {
protected:
    void SetUp() override { zephr::reset_section_registry_for_tests(); }
    void TearDown() override { zephr::reset_section_registry_for_tests(); }
};

TEST_F(TestBench, IntegerArgumentsFillA0ToA3ThenTheStack) {
    testbench::set_o32_args(rdram(), &ctx, {int32_t{-1}, uint32_t{0x80001000}, int32_t{3}, int32_t{4}, int32_t{5},
                                            uint32_t{6}});
    EXPECT_EQ(ctx.r4, ~0ull);
    EXPECT_EQ(ctx.r5, 0xFFFFFFFF80001000ull);
    EXPECT_EQ(ctx.r7, 4u);
    EXPECT_EQ(testbench::stack_word(rdram(), &ctx, 0x10), 5u);
    EXPECT_EQ(testbench::stack_word(rdram(), &ctx, 0x14), 6u);
}

TEST_F(TestBench, LeadingFloatsGoToF12AndF14) {
    testbench::set_o32_args(rdram(), &ctx, {F32{1.5f}, F32{-2.0f}, int32_t{7}});
    EXPECT_EQ(ctx.f12.fl, 1.5f);
    EXPECT_EQ(ctx.f14.fl, -2.0f);
    EXPECT_EQ(ctx.r6, 7u);  // the third word position
}

TEST_F(TestBench, AFloatAfterAnIntegerGoesToAnIntegerRegister) {
    testbench::set_o32_args(rdram(), &ctx, {int32_t{1}, F32{1.0f}});
    EXPECT_EQ(ctx.r5, 0x3F800000u);
}

TEST_F(TestBench, DoublesUseRegisterPairsAndAlignedWords) {
    testbench::set_o32_args(rdram(), &ctx, {F64{1.0}});
    EXPECT_EQ(ctx.f12.u32l, 0u);
    EXPECT_EQ(zephr::odd_fpr_word(&ctx, 13), 0x3FF00000u);
    testbench::set_o32_args(rdram(), &ctx, {int32_t{1}, F64{2.0}});
    EXPECT_EQ(ctx.r6, 0x40000000u);  // high word first, in the aligned pair a2/a3
    EXPECT_EQ(ctx.r7, 0u);
    testbench::set_o32_args(rdram(), &ctx, {int32_t{1}, int64_t{0x123456789ll}});
    EXPECT_EQ(ctx.r6, 1u);
    EXPECT_EQ(ctx.r7, 0x23456789u);
}

void add_a0_a1(uint8_t*, zephr_context* ctx) {
    ctx->r2 = zephr::guest_address(static_cast<uint32_t>(ctx->r4 + ctx->r5));
}

TEST_F(TestBench, CallGuestGoesThroughTheFunctionMap) {
    testbench::register_fake(0x80010000, add_a0_a1);
    auto r = testbench::call_guest(rdram(), &ctx, 0x80010000, {int32_t{0x7FFFFFFF}, int32_t{1}});
    EXPECT_EQ(r.v0, 0xFFFFFFFF80000000ull);
    EXPECT_EQ(r.v0_s32(), INT32_MIN);
}

TEST_F(TestBench, RecordingFakesLogAndAnswerAsScripted) {
    testbench::RecordingFake fake(0x80020000);
    fake.script_returns({5, 6}, -1);
    mem.write_stack_u32(initial_sp + 0x10, 0xABCD);
    auto first = testbench::call_guest(rdram(), &ctx, 0x80020000, {int32_t{1}, int32_t{2}});
    auto second = testbench::call_guest(rdram(), &ctx, 0x80020000, {F32{0.5f}});
    auto third = testbench::call_guest(rdram(), &ctx, 0x80020000);
    EXPECT_EQ(first.v0_s32(), 5);
    EXPECT_EQ(second.v0_s32(), 6);
    EXPECT_EQ(third.v0_s32(), -1);
    ASSERT_EQ(fake.calls().size(), 3u);
    EXPECT_EQ(fake.calls()[0].a1, 2u);
    EXPECT_EQ(fake.calls()[0].stack[0], 0xABCDu);
    EXPECT_EQ(fake.calls()[1].f12, 0.5f);
}

// In the translated-function form, whose padded entry a patch can cover.
ZEPHR_FUNC void return_seven(uint8_t*, zephr_context* ctx) { ctx->r2 = 7; }

TEST_F(TestBench, AnEndedFakeGivesTheAddressBackToWhatItHeld) {
    testbench::register_fake(0x80030000, return_seven);
    {
        testbench::RecordingFake fake(0x80030000);
        fake.script_returns({}, 3);
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, 0x80030000).v0_s32(), 3);
    }
    EXPECT_EQ(zephr::find_mapped_function(0x80030000), &return_seven);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, 0x80030000).v0_s32(), 7);
    {
        testbench::RecordingFake fake(0x80040000);
    }
    EXPECT_EQ(zephr::find_mapped_function(0x80040000), nullptr) << "an address the fake found empty";
    {
        // A mapping made while the fake lived stays.
        testbench::RecordingFake fake(0x80030000);
        testbench::register_fake(0x80030000, add_a0_a1);
    }
    EXPECT_EQ(zephr::find_mapped_function(0x80030000), &add_a0_a1);
}

TEST_F(TestBench, APatchedEntryFakeHeldAsARecordingFakePutsTheEntryBack) {
    testbench::register_fake(0x80030000, return_seven);
    {
        std::unique_ptr<testbench::RecordingFake> fake =
            std::make_unique<testbench::PatchedEntryFake>(0x80030000, return_seven);
        fake->script_returns({}, 4);
        return_seven(rdram(), &ctx);  // the entry itself jumps to the fake
        EXPECT_EQ(ctx.r2, 4u);
    }
    return_seven(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 7u);
}

TEST_F(TestBench, ARecordingFakeCanStandInForANativeWithoutAnAddress) {
    zephr::reset_section_registry_for_tests();
    testbench::RecordingFake fake("osPfsNumFiles_zephr");
    fake.script_returns({9});
    ctx.r4 = 0x11;
    zephr::run_named_stand_in_or_trap(rdram(), &ctx, "osPfsNumFiles_zephr");
    EXPECT_EQ(ctx.r2, 9u);
    ASSERT_EQ(fake.calls().size(), 1u);
    EXPECT_EQ(fake.calls()[0].a0, 0x11u);
    zephr::reset_section_registry_for_tests();
}

TEST_F(TestBench, MemoryDiffReportsOnlyUndeclaredWrites) {
    testbench::MemorySnapshot before(rdram());
    mem.write_u32(0x80001000, 1);
    mem.write_u8(0x80002003, 9);
    mem.write_stack_u32(initial_sp - 8, 7);  // the stack below sp
    auto changes = before.unexpected_changes({{0x80001000, 4}}, initial_sp);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], 0x80002003u);
    EXPECT_TRUE(before.describe_unexpected({{0x80001000, 4}, {0x80002003, 1}}, initial_sp).empty());
}

// The guest stack's range, from 64 KiB below sp to its argument words above
// it, takes no record: the first one written there fails the test; the words
// placed as stack arguments and the writes of a stand-in (the guest code's
// own) do not, nor does a record just outside the range.
TEST_F(TestBench, ARecordOnTheGuestStackFailsTheTest) {
    EXPECT_EQ(stack_begin, 0x806F0000u);
    EXPECT_EQ(stack_end, 0x80700080u);
    EXPECT_NONFATAL_FAILURE(mem.write_u32(initial_sp, 7), "a record written at 0x80700000 lies in the guest stack's range");
    testbench::GuestMemory other;
    other.guard_stack(stack_begin, stack_end);
    EXPECT_NONFATAL_FAILURE(other.write_bytes(stack_begin - 2, {1, 2, 3}), "a record written at 0x806efffe");
    testbench::GuestMemory clean;
    clean.guard_stack(stack_begin, stack_end);
    clean.write_u32(stack_begin - 4, 1);
    clean.write_u32(stack_end, 2);
    clean.write_stack_u32(initial_sp + 0x10, 3);
    {
        const testbench::GuestCodeScope stand_in;
        clean.write_f64(initial_sp - 0x20, 1.5);
    }
    EXPECT_EQ(clean.u32(initial_sp + 0x10), 3u);
}

TEST(BigEndianImageBuilder, WritesInTheCartridgesOrder) {
    testbench::BigEndianImage img;
    img.u32(0x80371240).u16(0x1234).u8(0x56).align(8).put_u32(4, 0xAABBCCDD);
    EXPECT_EQ(img.data(), (std::vector<uint8_t>{0x80, 0x37, 0x12, 0x40, 0xAA, 0xBB, 0xCC, 0xDD}));
}

TEST_F(TestBench, SentinelTablesHoldTheirIndex) {
    mem.write_sentinel_table(0x80030000, 8);
    EXPECT_EQ(mem.u32(0x8003001C), 7u);
}

// The stand-in seam's rule, on a table of its own: two overlays share one
// address, the first with a function not written yet there (its trap), the
// second with a written one; and a patch section.
constexpr uint32_t shared_slot = 0x801BF1A0;
ZEPHR_FUNC void slot_trap(uint8_t* rdram, zephr_context* ctx) {
    zephr::run_stand_in_or_trap(rdram, ctx, shared_slot, slot_trap, "func_801BF1A0_570C30");
}
ZEPHR_FUNC void other_overlays_function(uint8_t*, zephr_context* ctx) { ctx->r2 = 57; }
ZEPHR_FUNC void patch_function(uint8_t*, zephr_context* ctx) { ctx->r2 = 2; }
void tests_own_stand_in(uint8_t*, zephr_context* ctx) { ctx->r2 = 41; }

SectionFunction trap_overlay_functions[] = {{slot_trap, 0x0, 0x20}};
SectionFunction other_overlay_functions[] = {{other_overlays_function, 0x0, 0x20}};
SectionFunction patch_functions[] = {{patch_function, 0x0, 0x20}};

class StandInSeam : public testbench::GuestTest {
protected:
    void SetUp() override {
        zephr::reset_section_registry_for_tests();
        table_[0] = CodeSection{0x570C30, shared_slot, 0x20, trap_overlay_functions, 1, nullptr, 0, 14};
        table_[1] = CodeSection{0x6A1BC0, shared_slot, 0x20, other_overlay_functions, 1, nullptr, 0, 57};
        patches_[0] = CodeSection{0x0, 0x80801000, 0x20, patch_functions, 1, nullptr, 0, 1};
        zephr::register_section_tables(table_, 2, 64);
        static const uint8_t patch_bytes[] = {0, 0, 0, 0};
        zephr::register_patch_sections(patch_bytes, sizeof patch_bytes, patches_, 1);
        zephr::init_section_registry();
        zephr::map_rom_range(0x570C30, static_cast<int32_t>(shared_slot), 0x20);
    }
    void TearDown() override {
        testbench::clear_section_fakes();
        zephr::reset_section_registry_for_tests();
    }
    // Loads the other overlay over the slot, as the file loader would.
    static void load_other_overlay() {
        zephr::evict_range(shared_slot, 0x20);
        zephr::map_rom_range(0x6A1BC0, static_cast<int32_t>(shared_slot), 0x20);
    }

    CodeSection table_[2];
    CodeSection patches_[1];
};

using StandInSeamDeathTest = StandInSeam;

// What a section table holds at the trap's address is the program's own
// resolution, never a stand-in: the trap ends the program as it would without
// the seam, rather than running another section's function there.
TEST_F(StandInSeamDeathTest, ATrapWhoseAddressMapsAnotherSectionsFunctionEndsTheProgram) {
    ASSERT_NE(zephr::installed_stand_in_lookup, nullptr) << "the test programs install the seam";
    load_other_overlay();
    ASSERT_EQ(zephr::get_function(static_cast<int32_t>(shared_slot)), &other_overlays_function);
    EXPECT_EQ(testbench::stand_in_at(static_cast<int32_t>(shared_slot)), nullptr);
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            slot_trap(rdram(), &ctx);  // a direct call, as translated code makes it
        },
        ::testing::ExitedWithCode(1),
        "^Translated function func_801BF1A0_570C30 at 0x801BF1A0 is not implemented yet\n$");
}

TEST_F(StandInSeamDeathTest, ATrapWhoseAddressMapsAPatchFunctionEndsTheProgram) {
    zephr::map_function(static_cast<int32_t>(shared_slot), patch_function);
    EXPECT_EQ(testbench::stand_in_at(static_cast<int32_t>(shared_slot)), nullptr);
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            slot_trap(rdram(), &ctx);
        },
        ::testing::ExitedWithCode(1), "func_801BF1A0_570C30 at 0x801BF1A0 is not implemented yet");
}

// What a test maps itself runs in the trap's place: a function mapped at the
// address, or a stand-in bound to the section's entry while that section is
// loaded there.
TEST_F(StandInSeam, ATestsOwnStandInRunsInPlaceOfTheTrap) {
    zephr::map_function(static_cast<int32_t>(shared_slot), tests_own_stand_in);
    slot_trap(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 41u);

    zephr::map_rom_range(0x570C30, static_cast<int32_t>(shared_slot), 0x20);
    testbench::register_section_fake({14, shared_slot}, tests_own_stand_in);
    ctx.r2 = 0;
    slot_trap(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 41u);
    load_other_overlay();
    EXPECT_EQ(testbench::stand_in_at(static_cast<int32_t>(shared_slot)), nullptr)
        << "the binding waits for its own section";
}

}  // namespace
