// The code handle that translates a mod's MIPS functions when it is made:
// its slots, the binding of reference calls and imports through the real
// section registry, its section table, the hook slots it runs, and a body
// that cannot be translated.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "n64zephr/context.h"
#include "testbench/guest_memory.h"
#include "testbench/mips_encoder.h"
#include "testbench/mips_function_builder.h"
#include "zephr/mod_code_handle.h"
#include "zephr/mod_hooks.h"
#include "zephr/sections.h"

namespace {

namespace m = testbench::mips;
using zephr::CodeModLoadError;
using zephr::mods::LiveZephrilerCodeHandle;
using zephr::mods::ModCodeHandleInputs;

// Link address of the mod's single section. Relocation addresses below are this base plus a byte
// offset into the code, so mod_base + 8 is the third instruction.
constexpr uint32_t mod_base = 0x81000000;

// The game side: one section (ROM 0x1000, guest 0x80000400) with a function at
// offset 0x1a0 that the mod calls by reference.
int g_game_calls = 0;
// Adds 100 where imported() multiplies by 3, so the value left in v0 tells which host function a
// translated call reached: a0 = 4 gives 104 here and 12 there.
void game_function(uint8_t*, zephr_context* ctx) {
    ++g_game_calls;
    ctx->r2 = ctx->r4 + 100;
}
SectionFunction g_game_functions[] = {{game_function, 0x1a0, 0x20}};

int g_import_calls = 0;
void imported(uint8_t*, zephr_context* ctx) {
    ++g_import_calls;
    ctx->r2 = ctx->r4 * 3;
}

// Both hooks append to this one vector, so it records their order as well as the register each
// saw: 0x100 plus a0 at entry, 0x200 plus v0 at return.
std::vector<uint64_t> g_hook_order;
void entry_hook(uint8_t*, zephr_context* ctx) { g_hook_order.push_back(0x100 + ctx->r4); }
void return_hook(uint8_t*, zephr_context* ctx) { g_hook_order.push_back(0x200 + ctx->r2); }

// Each test fills `context` with functions and relocations first and makes the handle afterwards,
// because the constructor translates whatever the context holds at that moment.
class LiveCodeHandle : public testbench::GuestTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process, so tables from an earlier test must go
        // before this section is registered.
        zephr::reset_section_registry_for_tests();
        // The section carries number 3 but sits at place 0 of the table. The relocations and
        // inputs() below refer to it by place, not by number.
        game_[0] = CodeSection{0x1000, 0x80000400, 0x200, g_game_functions, 1, nullptr, 0, 3};
        zephr::register_section_tables(game_, 1, 4);
        zephr::init_section_registry();
        context.sections.resize(1);
        context.sections[0].vram = mod_base;
        context.sections[0].relocatable = true;
        context.section_functions.resize(1);
        g_game_calls = g_import_calls = 0;
        g_hook_order.clear();
    }
    void TearDown() override {
        // The handle is a local of the test body and is already destroyed here, so no translated
        // function outlives the hook slots and registry cleared now.
        zephr::mods::clear_hook_table();
        zephr::reset_section_registry_for_tests();
    }

    size_t add_function(const std::vector<uint32_t>& words) {
        return testbench::add_mips_function(context, "", words);
    }
    // Type 4 is R_MIPS_26, the 26-bit target of a jal. The tests encode jal(0) and let this entry
    // name the callee by section and offset, or by symbol index for an import.
    void add_call_reloc(uint32_t address, uint16_t section, uint32_t offset, uint32_t symbol = 0) {
        context.sections[0].relocs.push_back(
            {.address = address, .target_section_offset = offset, .symbol_index = symbol, .target_section = section,
             .type = 4, .reference_symbol = true});
    }
    // The array is static so that it outlives the returned inputs.
    static ModCodeHandleInputs inputs(uint32_t base_event_index = 0) {
        static const uint32_t addresses[1] = {0x80000400};  // the game section, by its place
        return zephr::mods::runtime_code_load_inputs(base_event_index, addresses);
    }

    // Kept as a member so that the registered table stays alive until TearDown resets the
    // registry.
    CodeSection game_[1];
    N64Zephr::TranslationContext context;
};

// The delay slot sets a0 to 5 before the callee runs, so game_function leaves 5 + 100 = 105 in v0.
TEST_F(LiveCodeHandle, AReferenceCallIsBoundToTheGameFunction) {
    using namespace m;
    // jal <game function>; delay slot a0 = 5; return.
    add_function({jal(0), addiu(a0, zero, 5), jr(ra), nop()});
    add_call_reloc(mod_base, 0, 0x1a0);
    LiveZephrilerCodeHandle handle(context, inputs(17), {}, {}, {}, false);
    ASSERT_TRUE(handle.is_good());
    EXPECT_EQ(handle.api_version(), 1u);
    EXPECT_EQ(handle.first_event_index(), 17u);
    std::string detail;
    // Binding has to come before the call: translation alone leaves the reference to the game
    // function unresolved.
    ASSERT_EQ(handle.bind_reference_symbols(context, detail, {}), CodeModLoadError::Good);
    ctx.r29 = initial_sp;
    handle.function_at(0)(rdram(), &ctx);
    EXPECT_EQ(g_game_calls, 1);
    EXPECT_EQ(ctx.r2, 105u);
}

// The first call resolves and the second names a section that was never registered, so the message
// must describe the second. The section is printed in hex without a prefix, the offset with one.
TEST_F(LiveCodeHandle, AGameFunctionTheRuntimeLacksIsNamed) {
    using namespace m;
    add_function({jal(0), nop(), jal(0), nop(), jr(ra), nop()});
    add_call_reloc(mod_base, 0, 0x1a0);
    add_call_reloc(mod_base + 8, 0x1f, 0x1a0);
    LiveZephrilerCodeHandle handle(context, inputs(), {}, {}, {}, false);
    ASSERT_TRUE(handle.is_good());
    std::string detail;
    EXPECT_EQ(handle.bind_reference_symbols(context, detail, {}), CodeModLoadError::ReferenceSymbolMissing);
    EXPECT_EQ(detail, "section: 1f func offset: 0x1a0");
}

// An import is filled in by set_import() under its symbol index, without bind_reference_symbols().
// The delay slot passes 4, and imported() returns 12.
TEST_F(LiveCodeHandle, AnImportCallsWhatSetImportGave) {
    using namespace m;
    context.import_symbols.resize(1);
    add_function({jal(0), addiu(a0, zero, 4), jr(ra), nop()});
    add_call_reloc(mod_base, N64Zephr::section_import, 0, 0);
    LiveZephrilerCodeHandle handle(context, inputs(), {}, {}, {}, false);
    ASSERT_TRUE(handle.is_good());
    handle.set_import(0, imported);
    handle.function_at(0)(rdram(), &ctx);
    EXPECT_EQ(g_import_calls, 1);
    EXPECT_EQ(ctx.r2, 12u);
}

// The low half is sign-extended when added, so the high half must carry. For 0x81008010 the low
// half 0x8010 counts as -0x7FF0, and 0x81010000 - 0x7FF0 gives the address back.
TEST_F(LiveCodeHandle, HiLoRelocationsReadTheSectionAddressItWasGiven) {
    using namespace m;
    // v0 = %hi(section + 0x10) << 16 + %lo(section + 0x10)
    add_function({lui(v0, 0), addiu(v0, v0, 0), jr(ra), nop()});
    context.sections[0].relocs.push_back({.address = mod_base, .target_section_offset = 0x10, .target_section = 0,
                                          .type = 5, .reference_symbol = false});
    context.sections[0].relocs.push_back({.address = mod_base + 4, .target_section_offset = 0x10,
                                          .target_section = 0, .type = 6, .reference_symbol = false});
    LiveZephrilerCodeHandle handle(context, inputs(), {}, {}, {}, false);
    ASSERT_TRUE(handle.is_good());
    ASSERT_NE(handle.section_addresses(), nullptr);
    EXPECT_EQ(handle.section_addresses()->size(), 1u);
    // The address is set after translation and still takes effect, so the translated code reads
    // the table when it runs instead of holding a constant.
    handle.set_section_address(0, 0x81008000);
    handle.function_at(0)(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0xFFFFFFFF81008010u);
    EXPECT_EQ(handle.function_at(1), nullptr);
}

// With a0 = 7 the entry hook records 0x107. The delay slot then sets v0 to 8, and the return hook
// records 0x208, so it runs after the delay slot of the jr.
TEST_F(LiveCodeHandle, EntryAndReturnHookSlotsRunAroundTheBody) {
    using namespace m;
    add_function({jr(ra), addiu(v0, a0, 1)});
    zephr::mods::resize_hook_table(2);
    zephr::mods::set_hook_slot_at_return(1, true);
    zephr::mods::add_hook(0, 0, entry_hook);
    zephr::mods::add_hook(1, 0, return_hook);
    // Each pair is a function index and a hook slot: function 0 runs slot 0 at entry and slot 1 at
    // return.
    LiveZephrilerCodeHandle handle(context, inputs(), {{0, 0}}, {{0, 1}}, {}, false);
    ASSERT_TRUE(handle.is_good());
    ctx.r4 = 7;
    handle.function_at(0)(rdram(), &ctx);
    EXPECT_EQ(g_hook_order, (std::vector<uint64_t>{0x107, 0x208}));
    EXPECT_EQ(ctx.r2, 8u);
}

TEST_F(LiveCodeHandle, APatchHasNoSectionTableOfItsOwn) {
    using namespace m;
    add_function({jr(ra), addiu(v0, zero, 3)});
    LiveZephrilerCodeHandle handle(context, inputs(), {}, {}, {0}, true);
    ASSERT_TRUE(handle.is_good());
    EXPECT_EQ(handle.section_addresses(), nullptr);
    handle.set_section_address(0, 0x81000000);  // nothing to write: ignored
    handle.function_at(0)(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 3u);
}

// The first function is valid, yet one untranslatable neighbour makes the whole handle unusable.
TEST_F(LiveCodeHandle, AFunctionThatCannotBeTranslatedMakesItNotGood) {
    using namespace m;
    add_function({jr(ra), nop()});
    add_function({tlbp(), jr(ra), nop()});
    // The capture has to surround the constructor, since translation and its error message happen
    // there.
    testing::internal::CaptureStderr();
    LiveZephrilerCodeHandle handle(context, inputs(), {}, {}, {}, false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(handle.is_good());
    EXPECT_NE(err.find("Unhandled instruction: tlbp"), std::string::npos) << err;
}

}  // namespace
