// The family harness of section 144: every row of every family table through
// its family's check, with the row counts of the tables.
#include <gtest/gtest.h>

#include "section144_fixture.h"
#include "velquora/event_overlay/section_144_rows.h"
#include <algorithm>

namespace section144 {
namespace {

namespace rows = velquora::event_overlay::section_144;
namespace eo = velquora::event_overlay;
using testbench::EventCast;
using testbench::MemorySnapshot;

class FamilyHarness : public Section144Test {};

TEST_F(FamilyHarness, BlinkerResetsStoreTheirCounterThenTheirFlag) {
    ASSERT_EQ(std::size(rows::module_word_pair_routine), 2u);
    for (const eo::ModuleFlagPairRow& row : rows::module_word_pair_routine) check_module_word_pair_routine(row);
}

TEST_F(FamilyHarness, FadeChoiceGoesOnOnlyWhileNoFadeRuns) {
    ASSERT_EQ(std::size(rows::scene_flag_gate), 1u);
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
    // Any non-zero fade-running byte keeps 7; only 0 gives 8.
    for (const auto& [byte, expected] : {std::pair{0u, 8}, {1u, 7}, {0x80u, 7}, {0xFFu, 7}}) {
        mem.write_u8(0x801BBD54, static_cast<uint8_t>(byte));
        const HandlerOutcome out = run_handler(0x801E6BF8, 0);
        EXPECT_EQ(out.v0, expected) << byte;
        EXPECT_TRUE(out.calls.empty());
    }
}

// Both blinkers from their reset: the alpha byte of their set object over a
// full rise and fall, with the counter and flag after each call.
TEST_F(FamilyHarness, BlinkersRampTheirAlphaUpAndDownOverThirtyOneCallsEach) {
    ASSERT_EQ(std::size(rows::counter_flag_byte_ramp), 2u);
    struct Blinker {
        uint32_t reset, step, counter, flag, element;
    };
    const Blinker blinkers[] = {{0x801E3630, blink_a_step, blink_a_counter, blink_a_flag, 6},
                                {0x801E3814, blink_b_step, blink_b_counter, blink_b_flag, 7}};
    struct Call {
        uint32_t call;
        uint8_t alpha;
        int32_t counter;
        uint32_t flag;
    };
    const Call calls[] = {{1, 0, 1, 1},    {2, 8, 2, 1},    {3, 17, 3, 1},   {30, 246, 30, 1}, {31, 255, 0, 0},
                          {32, 255, 1, 0}, {33, 246, 2, 0}, {62, 0, 0, 1},   {63, 0, 1, 1}};
    for (const Blinker& b : blinkers) {
        ASSERT_TRUE(std::any_of(std::begin(rows::counter_flag_byte_ramp), std::end(rows::counter_flag_byte_ramp),
                                [&](const eo::CounterFlagByteRampRow& r) { return r.address == b.step; }));
        const uint32_t record = EventCast::record(b.element), other = EventCast::record(b.element == 6 ? 7 : 6);
        mem.write_u32(b.counter, 0x55);
        mem.write_u32(b.flag, 0);
        zephr::get_function(static_cast<int32_t>(b.reset))(rdram(), &ctx);
        ASSERT_EQ(mem.u32(b.counter), 0u);
        ASSERT_EQ(mem.u32(b.flag), 1u);
        const uint8_t other_alpha = mem.u8(other + 0x4B);
        size_t next = 0;
        for (uint32_t call = 1; call <= 63 && next < std::size(calls); ++call) {
            const MemorySnapshot before(rdram());
            const uint32_t entry_sp = sp();
            zephr::get_function(static_cast<int32_t>(b.step))(rdram(), &ctx);
            EXPECT_EQ(sp(), entry_sp);
            EXPECT_EQ(before.describe_unexpected({{record + 0x4B, 1}, {b.counter, 4}, {b.flag, 4}}, entry_sp, 0), "")
                << std::hex << b.step << std::dec << " call " << call;
            if (calls[next].call != call) continue;
            EXPECT_EQ(mem.u8(record + 0x4B), calls[next].alpha) << std::hex << b.step << std::dec << " call " << call;
            EXPECT_EQ(mem.s32(b.counter), calls[next].counter) << std::hex << b.step << std::dec << " call " << call;
            EXPECT_EQ(mem.u32(b.flag), calls[next].flag) << std::hex << b.step << std::dec << " call " << call;
            ++next;
        }
        EXPECT_EQ(next, std::size(calls));
        EXPECT_EQ(mem.u8(other + 0x4B), other_alpha) << "the other blinker's object is left alone";
        EXPECT_TRUE(world->calls().empty());
    }
}

TEST_F(FamilyHarness, ABlinkerWithoutItsObjectStillCounts) {
    mem.write_u32(testbench::event_cast::kernel_object_array + 4 * 6, 0);
    mem.write_u32(blink_a_counter, 30);
    mem.write_u32(blink_a_flag, 1);
    const MemorySnapshot before(rdram());
    zephr::get_function(static_cast<int32_t>(blink_a_step))(rdram(), &ctx);
    EXPECT_EQ(mem.u32(blink_a_counter), 0u);
    EXPECT_EQ(mem.u32(blink_a_flag), 0u);
    EXPECT_EQ(before.describe_unexpected({{blink_a_counter, 4}, {blink_a_flag, 4}}, sp(), 0), "");
}

class ActionHarness : public Section144Actions {};

TEST_F(ActionHarness, LightStatesStepBothBlinkersAndThePulseInOrder) {
    ASSERT_EQ(std::size(rows::gated_actions), 3u);
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

}  // namespace
}  // namespace section144
