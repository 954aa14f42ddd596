/*
 * Tests booting a game image and starting a guest thread in it. The fixture registers three code
 * sections and a small patch blob; boot_game_image then fills guest memory and maps the sections
 * that lie in the copied range, and run_thread_entry calls a function that was mapped this way.
 * guest_entry and thread_hook play the game code and leave what they saw in g_entry and g_hook_ran
 * for the tests to check. The section registry, the game list and both globals outlive a single
 * test, so SetUp clears them first.
 */
#include <optional>

#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "zephr/boot.h"
#include "zephr/game_entry.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"

namespace {

struct EntryRecord {
    int calls = 0;
    gpr sp = 0, a0 = 0;
    bool hook_ran_first = false;
    bool fr_clear = false;
};
EntryRecord g_entry;
bool g_hook_ran = false;

void guest_entry(uint8_t*, zephr_context* ctx) {
    ++g_entry.calls;
    g_entry.sp = ctx->r29;
    g_entry.a0 = ctx->r4;
    g_entry.hook_ran_first = g_hook_ran;
    // With FR clear, odd registers live in the upper halves of the even ones, so f_odd has to
    // point into f0 of this very context.
    g_entry.fr_clear = ctx->f_odd == &ctx->f0.u32h && ctx->fr_bit == 0;
}

void thread_hook(uint8_t*, zephr_context* ctx) {
    g_hook_ran = ctx->r29 != 0;  // the stack pointer is already set
}

SectionFunction boot_funcs[] = {{guest_entry, 0, 0x60}};
SectionFunction main_funcs[] = {{guest_entry, 0x10, 0x20}};
SectionFunction far_funcs[] = {{guest_entry, 0, 0x20}};

class BootImage : public testbench::GuestTest {
protected:
    void SetUp() override {
        zephr::reset_section_registry_for_tests();
        zephr::reset_games_for_tests();
        // The table is not in ROM order (0x1060 comes before 0x1000), and lookups must work
        // regardless. The third section starts at ROM 0x200000, beyond the copied range 0x1000 to
        // 0x101000, so booting must leave it unmapped.
        table_[0] = CodeSection{0x1060, 0x80000460, 0x40, main_funcs, 1, nullptr, 0, 6};
        table_[1] = CodeSection{0x1000, 0x80000400, 0x60, boot_funcs, 1, nullptr, 0, 3};
        table_[2] = CodeSection{0x200000, 0x80200000, 0x20, far_funcs, 1, nullptr, 0, 11};
        zephr::register_section_tables(table_, 3, 744);
        // Static storage keeps these bytes alive after SetUp returns, when boot_game_image places
        // them in guest memory.
        static const uint8_t patch[] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
        zephr::register_patch_sections(patch, sizeof patch, nullptr, 0);
        g_entry = {};
        g_hook_ran = false;
    }
    void TearDown() override {
        zephr::reset_section_registry_for_tests();
        zephr::reset_games_for_tests();
    }
    CodeSection table_[3];
};

TEST_F(BootImage, WritesTheBootGlobalsAndThePatchDataAndMapsTheResidentSections) {
    // FR mode and the word at 0x8000030C start out with the opposite of the expected values, so
    // the checks fail if boot merely leaves them alone.
    zephr::set_fr_mode(&ctx, true);
    mem.write_u32(0x8000030C, 0xFFFFFFFF);
    zephr::boot_game_image(rdram(), &ctx, zephr::guest_address(0x80000400));
    EXPECT_EQ(mem.u32(0x80000300), 1u);
    EXPECT_EQ(mem.u32(0x80000308), 0xB0000000u);
    EXPECT_EQ(mem.u32(0x8000030C), 0u);
    EXPECT_EQ(mem.u32(0x80000318), 0x800000u);
    EXPECT_EQ(mem.bytes(0x80801000, 6), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
    EXPECT_EQ(ctx.fr_bit, 0);
    EXPECT_EQ(ctx.f_odd, &ctx.f0.u32h);
    EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(0x80000400)), nullptr);
    // Section start 0x80000460 plus function offset 0x10.
    EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(0x80000470)), nullptr);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x80200000)), nullptr);
    EXPECT_EQ(zephr::loaded_sections().size(), 2u);
}

TEST_F(BootImage, CopiesTheMegabyteAfterTheCartridgeHeaderToTheEntryAddress) {
    std::vector<uint8_t> image(0x101000 + 0x10, 0xEE);
    // i * 7 alone repeats every 256 bytes. Adding the 4 KiB page number makes pages differ, 1 at
    // 0x1000 and 2 at 0x2000, so a copy displaced by whole pages is caught.
    for (uint32_t i = 0x1000; i < 0x101000; ++i) image[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    zephr::set_rom_contents(std::vector<uint8_t>(image));
    mem.write_u32(0x80100400, 0x12345678);  // just past the copied megabyte
    zephr::boot_game_image(rdram(), &ctx, zephr::guest_address(0x80000400));
    zephr::set_rom_contents({});
    EXPECT_EQ(mem.bytes(0x80000400, 0x100000), std::vector<uint8_t>(image.begin() + 0x1000, image.begin() + 0x101000));
    EXPECT_EQ(mem.u32(0x80100400), 0x12345678u);
}

TEST_F(BootImage, ThreadEntryRunsTheFunctionWithAFreshContext) {
    zephr::GameEntry entry;
    entry.game_id = "test.game";
    entry.thread_create_hook = thread_hook;
    zephr::register_game(entry);
    zephr::select_game("test.game");
    zephr::boot_game_image(rdram(), &ctx, zephr::guest_address(0x80000400));

    // The boot above must come first, since it maps 0x80000470. The stack pointer and argument
    // arrive sign-extended to 64 bits.
    zephr::run_thread_entry(rdram(), zephr::guest_address(0x80000470), zephr::guest_address(0x80600000),
                            zephr::guest_address(0x80123456));
    EXPECT_EQ(g_entry.calls, 1);
    EXPECT_EQ(g_entry.sp, 0xFFFFFFFF80600000ull);
    EXPECT_EQ(g_entry.a0, 0xFFFFFFFF80123456ull);
    EXPECT_TRUE(g_entry.hook_ran_first);
    EXPECT_TRUE(g_entry.fr_clear);
}

TEST_F(BootImage, ThreadEntryWithoutASelectedGameThrows) {
    EXPECT_THROW(zephr::run_thread_entry(rdram(), zephr::guest_address(0x80000400), 0, 0), std::bad_optional_access);
}

TEST_F(BootImage, GamesKeepTheirFirstRegistration) {
    zephr::GameEntry first;
    first.game_id = "g";
    first.save_type = 1;
    zephr::GameEntry second = first;
    second.save_type = 5;
    EXPECT_TRUE(zephr::register_game(first));
    // A repeated id still returns true, so the return value does not reveal that the second entry
    // was dropped; the stored save_type of 1 does.
    EXPECT_TRUE(zephr::register_game(second));
    EXPECT_EQ(zephr::find_game("g")->save_type, 1);
    EXPECT_FALSE(zephr::find_game("h").has_value());
    EXPECT_FALSE(zephr::selected_game().has_value());
}

}  // namespace
