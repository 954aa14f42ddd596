// Entry patching on a compiled function in the translated-code style and on
// a generated one: the bytes written, every path into the function reaching
// the new code, and the restore giving back the bytes and the protection.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "entry_patch_fixture.h"
#include "n64zephr/live_generator.h"
#include "testbench/guest_memory.h"
#include "zephr/mod_entry_patch.h"

namespace {

using zephr::mods::EntryWindow;

// The "rwxp" field of /proc/self/maps for the mapping holding `address`.
std::string protection_of(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    std::string found = "unmapped";
    char line[512];
    while (maps != nullptr && std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long long begin = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%llx-%llx %4s", &begin, &end, perms) == 3 && at >= begin && at < end) {
            found = perms;
            break;
        }
    }
    if (maps != nullptr) std::fclose(maps);
    return found;
}

void* entry_of(zephr_func_t* function) { return reinterpret_cast<void*>(function); }

// The patch as the jump should be: 48 B8, the target low byte first, FF E0,
// then the window's last four bytes as they were.
EntryWindow expected_jump(zephr_func_t* target, const EntryWindow& before) {
    EntryWindow want = before;
    const auto address = reinterpret_cast<uint64_t>(target);
    want[0] = 0x48;
    want[1] = 0xB8;
    for (int i = 0; i < 8; ++i) want[2 + i] = static_cast<uint8_t>(address >> (8 * i));
    want[10] = 0xFF;
    want[11] = 0xE0;
    return want;
}

class EntryPatch : public testbench::GuestTest {};

// Held where the compiler cannot see its value, as a pointer the game kept.
zephr_func_t* volatile g_old_pointer = nullptr;

TEST_F(EntryPatch, ACompiledFunctionIsReachedThroughItsNewCodeFromEveryPath) {
    void* entry = entry_of(entry_patch_target);
    g_old_pointer = entry_patch_target;
    const EntryWindow before = zephr::mods::read_entry_window(entry);
    const std::string protection = protection_of(entry);
    ASSERT_EQ(protection, "r-xp");
    // The padding that compiled translated code starts with.
    for (uint8_t byte : before) EXPECT_EQ(byte, 0x90);

    ASSERT_TRUE(zephr::mods::patch_function_entry(entry, entry_patch_replacement));
    EXPECT_EQ(zephr::mods::read_entry_window(entry), expected_jump(entry_patch_replacement, before));
    EXPECT_EQ(protection_of(entry), protection);

    entry_patch_caller(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 102u);
    ctx.r2 = 0;
    g_old_pointer(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 2u);

    ASSERT_TRUE(zephr::mods::restore_function_entry(entry, before));
    EXPECT_EQ(zephr::mods::read_entry_window(entry), before);
    EXPECT_EQ(protection_of(entry), protection);
    entry_patch_caller(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 101u);
}

TEST_F(EntryPatch, AGeneratedFunctionIsPatchedAndRestoredTheSameWay) {
    N64Zephr::TranslationContext context;
    context.sections.resize(1);
    N64Zephr::LiveGenerator generator(1, N64Zephr::LiveGeneratorInputs{});
    generator.emit_function_begin("func_0", 0);
    N64Zephr::InstructionFields fields;
    fields.rt = zephr::reg_v0;
    fields.imm16 = 7;
    generator.emit_unary_operation(
        {N64Zephr::UnaryOp::Plain, N64Zephr::OperandKind::GprRt, N64Zephr::OperandKind::ImmUnsigned, false, false},
        fields);
    generator.emit_return(context, 0);
    generator.emit_function_end();
    N64Zephr::LiveGeneratorOutput output = generator.finish();
    ASSERT_TRUE(output.good);
    zephr_func_t* generated = output.functions[0];
    generated(rdram(), &ctx);
    ASSERT_EQ(ctx.r2, 7u);

    void* entry = entry_of(generated);
    const EntryWindow before = zephr::mods::read_entry_window(entry);
    ASSERT_EQ(protection_of(entry), "r-xp");
    ASSERT_TRUE(zephr::mods::patch_function_entry(entry, entry_patch_replacement));
    EXPECT_EQ(zephr::mods::read_entry_window(entry), expected_jump(entry_patch_replacement, before));
    generated(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 2u);

    ASSERT_TRUE(zephr::mods::restore_function_entry(entry, before));
    EXPECT_EQ(zephr::mods::read_entry_window(entry), before);
    EXPECT_EQ(protection_of(entry), "r-xp");
    generated(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 7u);
}

// A window across two pages of different protection gets each one back.
TEST(EntryPatchPages, AWindowAcrossTwoPagesRestoresEachPagesProtection) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    auto* pages = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    std::memset(pages, 0xCC, 2 * page);
    ASSERT_EQ(mprotect(pages, page, PROT_READ | PROT_EXEC), 0);
    ASSERT_EQ(mprotect(pages + page, page, PROT_READ), 0);
    uint8_t* entry = pages + page - 6;

    ASSERT_TRUE(zephr::mods::patch_function_entry(entry, entry_patch_replacement));
    EntryWindow before;
    before.fill(0xCC);
    EXPECT_EQ(zephr::mods::read_entry_window(entry), expected_jump(entry_patch_replacement, before));
    EXPECT_EQ(protection_of(pages), "r-xp");
    EXPECT_EQ(protection_of(pages + page), "r--p");
    munmap(pages, 2 * page);
}

TEST(EntryPatchPages, AnEntryThatCannotBeMadeWritableIsRefused) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* gone = mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(gone, MAP_FAILED);
    munmap(gone, page);
    EntryWindow saved{};
    EXPECT_FALSE(zephr::mods::patch_function_entry(gone, entry_patch_replacement));
    EXPECT_FALSE(zephr::mods::restore_function_entry(gone, saved));
    EXPECT_FALSE(zephr::mods::patch_function_entry(nullptr, entry_patch_replacement));
}

}  // namespace
