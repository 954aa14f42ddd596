// The sub-screens' return to the main menu, the idle handlers, the attract
// demo start and the small vector and text routines.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

using testbench::MemorySnapshot;
namespace f = testbench::section57_fixture;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

constexpr uint32_t game_state = 0x801BBBF0;
// Stands in for the title task. Its handler is the word at +0x1C and its countdown the halfword at
// +0x3C.
constexpr uint32_t title = 0x80360000;

// The routines are called directly at their addresses, without a running task. Where side effects
// matter, a memory snapshot is taken just before the call and compared afterwards with a list of
// the ranges that may change, so a stray write fails the test even if the checked values are
// right.
class SharedRoutines : public testbench::Section57Test {};

TEST_F(SharedRoutines, BackToMainMenuReprintsTheMenuAndRestartsItsCountdown) {
    struct Case {
        uint16_t flags;
        uint32_t fifth_text;
        bool with_argument;
    };
    // Of these flag values only 1 selects the plain last line. With 3 or 0 the other text is
    // printed, and it takes an extra argument of 6.
    for (const Case c : {Case{1, 0x801CF160, false}, Case{3, 0x801CF170, true}, Case{0, 0x801CF170, true}}) {
        print->clear_calls();
        mem.write_u16(0x80037754, c.flags);
        mem.write_u8(f::title_menu_cursor, 3);
        mem.write_u16(title + 0x3C, 5);
        const MemorySnapshot before(rdram());
        call(s57::back_to_main_menu_address, {title});
        // Only the handler and the countdown may change, so the menu cursor must still be 3 when
        // the menu returns.
        EXPECT_EQ(before.describe_unexpected({{title + 0x1C, 4}, {title + 0x3C, 2}}, sp()), "");
        EXPECT_EQ(mem.u16(title + 0x3C), 900u);
        EXPECT_EQ(handler_of(title), 0x801C1DB8u);
        ASSERT_EQ(print->calls().size(), 6u);
        const uint32_t texts[] = {0x801CF110, 0x801CF120, 0x801CF130, 0x801CF140, 0x801CF150, c.fifth_text};
        // Slot 0 marks the line under the cursor: entries start at 118 and are 10 apart, so cursor
        // 3 gives 118 + 3 x 10 = 148, the same height as slot 4.
        const uint32_t ys[] = {148, 118, 128, 138, 148, 158};
        for (uint32_t i = 0; i < 6; ++i) {
            const auto& p = print->calls()[i];
            EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}), (std::vector<uint32_t>{i, 2000, ys[i], texts[i]}));
        }
        if (c.with_argument) {
            EXPECT_EQ(print->calls()[5].stack[0], 6u);
        }
    }
}

TEST_F(SharedRoutines, IdleHandlersChangeNothing) {
    for (uint32_t idle : {0x801C3934u, 0x801C3CD0u, 0x801C40ECu, 0x801C43B0u, 0x801C47C4u, 0x801C4954u,
                          0x801C56ACu, 0x801C59F4u}) {
        // The handler is stored before the snapshot, so an idle routine that installed another one
        // would be reported as a change.
        mem.write_u32(title + 0x1C, idle);
        const MemorySnapshot before(rdram());
        for (int i = 0; i < 3; ++i) call(idle, {title, uint32_t{0x8008DA88}});
        EXPECT_EQ(before.describe_unexpected({}, sp()), "") << std::hex << idle;
    }
}

TEST_F(SharedRoutines, AttractDemoRunsTheIndexedEntryAndClearsTheRecords) {
    auto flags_b = patched(s11::clear_flag_array_b_address);
    auto flags_c = patched(s11::clear_flag_array_c_address);
    auto flags = patched(s11::game_flags_clear_all_address);
    auto defaults = patched(s11::reset_game_records_to_defaults_address);
    auto repeat = patched(s6::clear_button_repeat_all_address);
    struct Case {
        uint16_t index;
        uint32_t entry;
    };
    // Entries 0 to 3 are used as they are, and a larger index such as 4 or 200 falls back to entry
    // 0.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{4, 0}, Case{200, 0}}) {
        clear_request();
        mem.write_u16(game_state + 0x178, c.index);
        mem.write_u8(game_state + 0x17, 9);
        call(s57::start_attract_demo_address);
        // The five request values come from the entry chosen, each offset by its number, so a mix
        // of two entries would not match.
        EXPECT_EQ(request(), (std::vector<uint32_t>{10 + c.entry, 100 + c.entry, 20 + c.entry, 1, 30 + c.entry}))
            << c.index;
        // The next index is stored without wrapping: after entry 3 it is 4, which the following
        // start turns into 0.
        EXPECT_EQ(mem.u16(game_state + 0x178), c.entry + 1);
        EXPECT_EQ(mem.u8(game_state + 0x17), 0u) << "the option bytes are reset";
    }
    for (const auto* fake : {flags_b.get(), flags_c.get(), flags.get(), defaults.get(), repeat.get()})
        EXPECT_EQ(fake->calls().size(), 4u);
}

TEST_F(SharedRoutines, TextSlotsZeroToNineAreBlanked) {
    print->clear_calls();
    call(s57::clear_text_slots_0_9_address);
    ASSERT_EQ(print->calls().size(), 10u);
    // All ten slots receive the same text at position 0, 0, in rising order.
    for (uint32_t i = 0; i < 10; ++i) {
        const auto& p = print->calls()[i];
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}), (std::vector<uint32_t>{i, 0, 0, 0x801CF2A0}));
    }
}

TEST_F(SharedRoutines, VectorRoutines) {
    constexpr uint32_t dst = 0x80370000, src = 0x80370010, rec = 0x80370020;
    mem.write_f32(dst, 1.0f);
    mem.write_f32(dst + 4, -2.0f);
    mem.write_f32(dst + 8, 3.0f);
    mem.write_f32(src, 4.0f);
    mem.write_f32(src + 4, 0.5f);
    mem.write_f32(src + 8, -8.0f);
    // The scale is passed as its bit pattern in an integer register. A scale of zero must leave
    // dst as it was, which also keeps the starting values for the next call.
    call(s57::vec3_add_scaled_address, {dst, src, std::bit_cast<uint32_t>(0.0f)});
    EXPECT_EQ(mem.f32(dst), 1.0f);
    EXPECT_EQ(mem.f32(dst + 4), -2.0f);
    EXPECT_EQ(mem.f32(dst + 8), 3.0f);
    const MemorySnapshot before(rdram());
    call(s57::vec3_add_scaled_address, {dst, src, std::bit_cast<uint32_t>(0.5f)});
    // dst gains src times 0.5: 1 + 2 = 3, -2 + 0.25 = -1.75 and 3 - 4 = -1. These values are exact
    // in binary, so plain equality is enough.
    EXPECT_EQ(mem.f32(dst), 3.0f);
    EXPECT_EQ(mem.f32(dst + 4), -1.75f);
    EXPECT_EQ(mem.f32(dst + 8), -1.0f);
    EXPECT_EQ(before.describe_unexpected({{dst, 12}}, sp()), "") << "src unchanged";
    // Light directions at length 125.
    for (uint32_t i = 0; i < 12; i += 4) mem.write_f32(src + i, 0.0f);
    mem.write_f32(dst, 0.0f);
    mem.write_f32(dst + 4, 0.0f);
    mem.write_f32(dst + 8, 10.0f);
    call(s57::set_light_dir_from_points_address, {src, dst, rec});
    // The direction runs from the first point to the second and is scaled to length 125, so the
    // distance of 10 does not matter and only z is set.
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(rec + 8), mem.u8(rec + 9), mem.u8(rec + 10)}),
              (std::vector<uint32_t>{0, 0, 125}));
    mem.write_f32(dst + 4, -10.0f);
    mem.write_f32(dst + 8, 0.0f);
    call(s57::set_light_dir_from_points_address, {src, dst, rec});
    // The components are signed bytes: -125 is stored as 256 - 125 = 131, or 0x83.
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(rec + 8), mem.u8(rec + 9), mem.u8(rec + 10)}),
              (std::vector<uint32_t>{0, 0x83, 0}));
}

}  // namespace
