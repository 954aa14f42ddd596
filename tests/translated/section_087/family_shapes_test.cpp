// The shape of the scene-flag gate that asks scene_flag_byte_set, run on the
// rows of the one module that has its members (event overlay 81's nine
// gates, as its table gives them): the flag query first, then the clock, the
// colour-transition test, the unblock, the fade and the sound as each row
// names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section87_fixture.h"
#include "velquora/event_overlay/object_angle_step.h"
#include "velquora/event_overlay/scene_flag_query_gate.h"
#include "velquora/game_globals.h"
#include "velquora/section_285.h"

namespace section87 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

class FlagQueryShapes : public Section87Test {
protected:
    void SetUp() override {
        Section87Test::SetUp();
        world->record(285, s285::scene_flag_byte_set_address);
        world->record(60, s60::get_color_transition_task_address);
        mem.write_u32(velquora::globals::event_task_word, 0x80655500);
    }
    // The routine run as its member would run: the home words kept, the ra
    // slot of its frame written, sp restored; gives v0.
    int32_t run(const eo::SceneFlagQueryGateRow& row) {
        ctx.r4 = 0x1234;
        ctx.r5 = 0x5678;
        ctx.r31 = 0xFFFFFFFF8000ABC0ull;
        const uint32_t entry_sp = sp();
        world->clear_log();
        eo::scene_flag_query_gate(rdram(), &ctx, row);
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_EQ(mem.u32(entry_sp), 0x1234u);
        EXPECT_EQ(mem.u32(entry_sp + 4), 0x5678u);
        EXPECT_EQ(mem.u32(entry_sp - (row.fades ? 40 : 24) + (row.fades ? 0x24 : 0x14)), 0x8000ABC0u);
        return static_cast<int32_t>(ctx.r2);
    }
};

constexpr eo::SceneFlagQueryGateRow rows81[] = {
    {0x801E6A44, true, 1000000, false, true, true, {0, 0, 0}, 30, 2, 116, 0, 1},
    {0x801E6AD0, false, 0, false, true, false, {0, 0, 0}, 0, 0, 0, 1, 2},
    {0x801E6B78, false, 0, false, true, true, {255, 255, 255}, 30, 1, 0, 6, 7},
    {0x801E6BE0, false, 0, false, false, false, {0, 0, 0}, 0, 0, 0, 7, 8},
    {0x801E6CC0, false, 0, true, true, false, {0, 0, 0}, 0, 0, 0, 9, 10},
    {0x801E6DC0, false, 0, true, false, false, {0, 0, 0}, 0, 0, 0, 11, 12},
    {0x801E6E8C, false, 0, false, true, false, {0, 0, 0}, 0, 0, 0, 13, 14},
    {0x801E6F18, false, 0, false, true, true, {0, 0, 0}, 30, 1, 10, 16, 17},
    {0x801E6F88, false, 0, false, false, false, {0, 0, 0}, 0, 0, 0, 17, 18},
};

TEST_F(FlagQueryShapes, EachGateAsksTheFlagFirstAndRunsItsStepsInOrderOnlyWhenAllHold) {
    const uint32_t input_block = velquora::globals::input_block_half;
    for (const auto& row : rows81) {
        const struct {
            bool flag, clock, transition;
        } cases[] = {{true, true, false}, {false, false, false}, {false, true, true}, {false, true, false}};
        for (const auto& c : cases) {
            world->set_answer(s285::scene_flag_byte_set_address, c.flag ? 1 : 0);
            world->set_answer(s60::get_color_transition_task_address, c.transition ? 0x80612000 : 0);
            world->set_clock_us(c.clock ? row.microseconds : row.microseconds - 1);
            mem.write_u16(input_block, 0x0101);
            const int32_t v0 = run(row);
            const std::string at = std::to_string(row.address) + (c.flag ? " flag" : "") + (c.clock ? "" : " early") +
                                   (c.transition ? " transition" : "");
            std::vector<uint32_t> order = {s285::scene_flag_byte_set_address};
            bool passes = !c.flag;
            if (passes && row.clocked) {
                order.push_back(s60::event_clock_reached_us_address);
                passes = c.clock;
            }
            if (passes && row.tests_transition) {
                order.push_back(s60::get_color_transition_task_address);
                passes = !c.transition;
            }
            if (passes && row.fades) order.push_back(s285::start_event_screen_fade_address);
            if (passes && row.sound != 0) order.push_back(s285::play_event_sound_address);
            EXPECT_EQ(v0, passes ? row.next : row.own) << at;
            ASSERT_EQ(world->call_addresses(), order) << at;
            EXPECT_EQ(mem.u16(input_block), passes && row.unblocks_input ? 0u : 0x0101u) << at;
            if (!passes) continue;
            if (row.fades) {
                const size_t fade = order.size() - (row.sound != 0 ? 2 : 1);
                const testbench::ServiceCall& f = world->calls()[fade];
                EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3}),
                          (std::vector<uint32_t>{0x80655500, row.color[0], row.color[1], row.color[2]}));
                EXPECT_EQ((std::vector<uint32_t>{stack_word(fade, 0), stack_word(fade, 1), stack_word(fade, 2)}),
                          (std::vector<uint32_t>{30, 0, row.mode}));
            }
            if (row.sound != 0) {
                EXPECT_EQ(world->sounds(), std::vector<uint32_t>{row.sound});
            }
        }
    }
}

// The half-word nudge of an event object's yaw is the object angle step:
// object i's record (its word +0x30) takes d at +0x12 with the 16-bit wrap,
// frameless; 0x7FF0 + 546 wraps to a negative half-word.
TEST_F(FlagQueryShapes, TheHalfWordNudgeIsTheObjectAngleStepAndWraps) {
    cast.build_objects(2);
    const struct {
        uint32_t object;
        int32_t d;
        uint16_t from;
        int16_t to;
    } cases[] = {{0, 546, 0x7FF0, static_cast<int16_t>(0x8212)}, {1, -546, 0x8000, static_cast<int16_t>(0x7DDE)},
                 {1, 546, 0, 546}};
    for (const auto& c : cases) {
        const uint32_t record = testbench::EventCast::record(c.object);
        mem.write_u16(record + 0x12, c.from);
        const uint32_t other = testbench::EventCast::record(1 - c.object);
        mem.write_u16(other + 0x12, 0x1111);
        ctx.r4 = 0x1234;
        ctx.r5 = 0x5678;
        const uint32_t entry_sp = sp();
        eo::object_angle_step(rdram(), &ctx, eo::ObjectAngleStepRow{0x801E2000, c.object, static_cast<uint32_t>(c.d) & 0xFFFF, 7});
        EXPECT_EQ(static_cast<int32_t>(ctx.r2), 7);
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_EQ(static_cast<int16_t>(mem.u16(record + 0x12)), c.to) << c.from << " " << c.d;
        EXPECT_EQ(mem.u16(other + 0x12), 0x1111u);
    }
}

}  // namespace
}  // namespace section87
