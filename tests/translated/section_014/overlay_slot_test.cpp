// Section 14 in its shared slot: loaded, every function of its table
// resolves at its address; with section 57 loaded over it, none of them does
// and no fake keyed to section 14 answers; loaded again, they are back. The
// test programs' stand-in seam answers only with what a test bound or mapped,
// never with a section's own function. The data builder reaches the
// section's data and BSS by offset.
#include <gtest/gtest.h>

#include "testbench/section14.h"
#include "velquora/section_014.h"
#include "zephr/sections.h"
#include "zephr/traps.h"

namespace {

using OverlaySlot = testbench::Section14Test;

void answer_41(uint8_t*, zephr_context* ctx) { ctx->r2 = 41; }
// Every function of section 14 is written: the keyed stand-ins are shown on
// functions of the slot's other occupant and of the combat overlay that still trap.
constexpr uint32_t unwritten_57 = 0x801CC748;  // section 57's, in the slot (a showcase step)
constexpr uint32_t unwritten = 0x8021B280;     // section 20's, loaded beside section 14

TEST_F(OverlaySlot, TheSectionSpansItsCodeAndDataUpToItsBss) {
    EXPECT_EQ(velquora::section_14::size, 0x24E70u);
    EXPECT_EQ(velquora::section_14::rom, 0x570C30u);
    EXPECT_EQ(code_section(14).size, 0x24E70u);
    EXPECT_EQ(s14.bss_address(), 0x801E4010u);
    EXPECT_EQ(s14.at(0x21970), 0x801E0B10u);
}

TEST_F(OverlaySlot, LoadedEveryFunctionOfTheSectionResolves) {
    const ::CodeSection& s = code_section(14);
    ASSERT_GT(s.num_functions, 300u);
    for (uint64_t i = 0; i < s.num_functions; ++i)
        EXPECT_EQ(zephr::get_function(static_cast<int32_t>(s.ram + s.functions[i].offset)), s.functions[i].func)
            << std::hex << s.ram + s.functions[i].offset;
    EXPECT_EQ(section_at(0x801C2580), 14);
    EXPECT_EQ(section_at(0x801E4010), -1) << "the BSS is no part of the section's range";
}

TEST_F(OverlaySlot, WithSection57LoadedThereNoSection14FunctionOrFakeAnswers) {
    testbench::register_section_fake({57, unwritten_57}, answer_41);
    ASSERT_NE(zephr::installed_stand_in_lookup(static_cast<int32_t>(unwritten_57)), &answer_41)
        << "section 57's stand-in waits for section 57";

    load_section(57);
    EXPECT_EQ(section_at(0x801C2580), 57);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x801C2580)), nullptr)
        << "section 57 has no function at the action task's address";
    EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(0x801C2580)), &func_801C2580_574010);
    // Both sections have a function at the slot's first address: section 57's answers.
    zephr_func_t* at_base = zephr::find_mapped_function(static_cast<int32_t>(0x801BF1A0));
    ASSERT_NE(at_base, nullptr);
    EXPECT_NE(at_base, &func_801BF1A0_570C30);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x801BF1A0)), at_base);
    EXPECT_EQ(zephr::installed_stand_in_lookup(static_cast<int32_t>(0x801BF1A0)), nullptr)
        << "section 57's own function is the program's: no stand-in";
    EXPECT_EQ(zephr::installed_stand_in_lookup(static_cast<int32_t>(unwritten_57)), &answer_41);

    load_section(14);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x801C2580)), &func_801C2580_574010);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x801BF1A0)), &func_801BF1A0_570C30);
    EXPECT_NE(zephr::installed_stand_in_lookup(static_cast<int32_t>(unwritten_57)), &answer_41);
}

// Section 60 shares the slot too: its functions at the camera-case setter's
// and the play-once handler's addresses answer while it is loaded.
TEST_F(OverlaySlot, WithSection60LoadedItsOwnFunctionsAnswerAtSharedAddresses) {
    for (uint32_t address : {0x801BF1A0u, 0x801C2090u}) {
        ASSERT_EQ(zephr::get_function(static_cast<int32_t>(address)),
                  address == 0x801BF1A0u ? &func_801BF1A0_570C30 : &func_801C2090_573B20);
    }
    load_section(60);
    EXPECT_EQ(section_at(0x801C2090), 60);
    for (uint32_t address : {0x801BF1A0u, 0x801C2090u}) {
        zephr_func_t* f = zephr::find_mapped_function(static_cast<int32_t>(address));
        ASSERT_NE(f, nullptr) << std::hex << address;
        EXPECT_NE(f, &func_801BF1A0_570C30);
        EXPECT_NE(f, &func_801C2090_573B20);
    }
    load_section(14);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x801C2090)), &func_801C2090_573B20);
}

TEST_F(OverlaySlot, AKeyedFakeRunsInPlaceOfAnUnwrittenFunctionUntilItEnds) {
    zephr_func_t* trap = zephr::get_function(static_cast<int32_t>(unwritten));
    {
        testbench::RecordingFake fake({20, unwritten});
        fake.script_returns({5});
        ctx.r4 = 3;
        trap(rdram(), &ctx);  // as a call from translated code reaches it
        ASSERT_EQ(fake.calls().size(), 1u);
        EXPECT_EQ(fake.calls()[0].a0, 3u);
        EXPECT_EQ(ctx.r2, 5u);
    }
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(unwritten)), trap);
    EXPECT_EQ(zephr::installed_stand_in_lookup(static_cast<int32_t>(unwritten)), nullptr)
        << "the binding ended: the section's own trap is no stand-in";
}

TEST_F(OverlaySlot, TheBuilderWritesDataAndBssByOffset) {
    s14.anim_request(0x21970, 0x01680041, 0x1100, 1.5f);
    EXPECT_EQ(mem.u32(0x801E0B10), 0x01680041u);
    EXPECT_EQ(mem.u16(0x801E0B14), 0u);
    EXPECT_EQ(mem.u16(0x801E0B16), 0x1100u);
    EXPECT_EQ(mem.f32(0x801E0B18), 1.5f);
    s14.f64(0x23410, 2.5);
    EXPECT_EQ(mem.f64(0x801E25B0), 2.5);
    s14.u8(0x24E70, 7);
    EXPECT_EQ(mem.u8(0x801E4010), 7u);
    s14.clear_bss();
    EXPECT_EQ(mem.u8(0x801E4010), 0u);
}

}  // namespace
