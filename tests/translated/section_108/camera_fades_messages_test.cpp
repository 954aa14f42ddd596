// Section 108's camera, actor set-up, fade and message handlers with the
// values of their tables: state 0's camera float on every call and its sound
// once, state 21's fixed words at both ends, the waits of track 7 taken
// signed; actor 1's bank loads, slot bindings and task creations, its first
// placement waiting for its object; the two fades behind the busy byte with
// the input block cleared first; the nine wait lists and the message of
// state 24 with its sound.
#include <gtest/gtest.h>

#include <vector>

#include "section108_fixture.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_108_rows.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"

namespace section108 {
namespace {

namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace rows = velquora::event_overlay::section_108;
namespace s6 = velquora::section_6;

constexpr uint32_t input_block = 0x80089354;
constexpr uint32_t shot_float = 0x801BBE8C;

class Handlers108 : public Section108Actions {
protected:
    // Stack word i (sp+0x10 + 4i) of logged call `index` of the last run.
    uint32_t stack_word(size_t index, int i) const { return world->recorded(index).stack[i]; }
    HandlerOutcome run_gated(uint32_t address, std::vector<testbench::GuestRange> allowed = {}) {
        return run_framed(address, eo::gated_actions_frame_size, eo::gated_actions_frame_ra, std::move(allowed));
    }
};

// State 0 writes 5.0 to the camera float (its own service, run as it is); sound 620 and the shot timer
// come on the call that passes, in that order.
TEST_F(Handlers108, CameraStateZeroSetsItsFloatFirstThenPlays620AndStartsTheShotTimer) {
    world->record(285, s285::start_shot_timer_b_address);
    world->set_clock_us(0);
    mem.write_f32(shot_float, -1.0f);
    const HandlerOutcome out = run_gated(0x801E1BE0, {{shot_float, 4}});
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(mem.f32(shot_float), 5.0f);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::play_event_sound_address,
                                     s285::start_shot_timer_b_address}));
    EXPECT_EQ(out.calls[0].a1, 0u);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{620});
}

// State 21's eye z and camera scalar read one word each, so both ends are equal.
TEST_F(Handlers108, StateTwentyOnePassesItsFixedWordsAtBothEnds) {
    world->record(285, s285::interpolate_camera_shot_scalar_address, 0);
    const HandlerOutcome out = run_framed(0x801E2398, 64, 0x3C);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address});
    EXPECT_EQ(out.v0, 21);
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].f14, 4.0f);
    EXPECT_EQ(out.calls[0].a2, bits(-35.6f));
    EXPECT_EQ(out.calls[0].a3, bits(-5.3f));
    const float z = float_at(0x6B58), s = float_at(0x6B5C);
    const std::vector<uint32_t> stack = {bits(z),
                                         bits(-32.0f),
                                         bits(float_at(0x6B60)),
                                         bits(z),
                                         bits(float_at(0x6B64)),
                                         bits(float_at(0x6B68)),
                                         bits(float_at(0x6B6C)),
                                         bits(float_at(0x6B70)),
                                         bits(float_at(0x6B74)),
                                         bits(float_at(0x6B78)),
                                         bits(s),
                                         bits(s)};
    std::vector<uint32_t> seen;
    for (int i = 0; i < 12; ++i) seen.push_back(stack_word(0, i));
    EXPECT_EQ(seen, stack);
}

// The track-progress waits compare track 7's first machine signed and need the waits.
TEST_F(Handlers108, TrackSevenWaitsAreSignedAndNeedSatisfiedWaits) {
    const struct {
        uint32_t address;
        int32_t own;
        int32_t state;
        bool armed;
        int32_t result;
    } cases[] = {{0x801E2110, 14, 30, true, 14}, {0x801E2110, 14, 31, true, 15}, {0x801E2110, 14, 31, false, 14},
                 {0x801E2110, 14, -1, true, 14}, {0x801E6A08, 23, 30, true, 23}, {0x801E6A08, 23, 31, true, 24},
                 {0x801E6A08, 23, 1000, true, 24}, {0x801E21C8, 16, 36, true, 17}};
    for (const auto& c : cases) {
        world->set_state(7, 0, c.state);
        world->set_state(5, 5, 2);
        world->arm(c.armed ? std::vector<testbench::EventWorld::Wait>{{5, 5, 2}} : std::vector<testbench::EventWorld::Wait>{});
        EXPECT_EQ(run_framed(c.address, 24, 0x14).v0, c.result) << std::hex << c.address << std::dec << " " << c.state;
    }
}

// Actor 1's state 0 loads and binds in the table's order; state 1 makes both
// tasks, actor 2's under the host task's first child as it is after the first.
TEST_F(Handlers108, ActorSetUpLoadsBindsAndCreatesInOrder) {
    for (uint32_t a : {s60::load_bank_resources_address, s60::next_actor_slot_ok_address,
                       s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address,
                       s60::release_event_actors_address, 0x801CEDBCu, 0x801CEDC8u})
        world->record(60, a);
    world->record(6, s6::create_task_address);
    HandlerOutcome out = run_gated(0x801E5910);
    EXPECT_EQ(out.v0, 1);
    const std::vector<std::vector<uint32_t>> loads = {
        {s60::load_bank_resources_address, 41, 0x801E0A48},  {s60::next_actor_slot_ok_address},
        {s60::bind_actor_motion_mailbox_address, 0, 0x801DAC70}, {s60::bind_actor_timed_motion_mailbox_address, 0, 0x801DAC74},
        {s60::load_bank_resources_address, 45, 0x801E0A60},  {s60::next_actor_slot_ok_address},
        {s60::bind_actor_motion_mailbox_address, 1, 0x801DAD28}, {s60::bind_actor_timed_motion_mailbox_address, 1, 0x801DAD2C}};
    ASSERT_EQ(out.calls.size(), loads.size());
    for (size_t i = 0; i < loads.size(); ++i) {
        EXPECT_EQ(out.calls[i].address, loads[i][0]) << i;
        if (loads[i].size() == 3) {
            EXPECT_EQ(out.calls[i].a0, loads[i][1]) << i;
            EXPECT_EQ(out.calls[i].a1, loads[i][2]) << i;
        }
    }
    build_event_records(2, 0);
    const uint32_t host = mem.u32(g::actor_layer_task);
    out = run_gated(0x801E59A4);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s6::create_task_address, 0x801CEDBC, 0x801CEDC8,
                                                                 s6::create_task_address, s60::release_event_actors_address}));
    EXPECT_EQ(out.calls[0].a0, host);
    EXPECT_EQ(out.calls[0].a1, 0x801DAC5Cu);
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(out.calls[2].a0, 0u);
    EXPECT_EQ(out.calls[3].a0, mem.u32(host + 8));
    EXPECT_EQ(out.calls[3].a1, 0x801DAD14u);
}

// State 2 waits for actor 1's object, then places it and posts its motion.
TEST_F(Handlers108, ActorOnePlacementWaitsForItsObject) {
    world->record(60, s60::post_actor_motion_address);
    build_event_records(2, 0);
    const uint32_t object_word = testbench::event_family::actor_task(0) + 0x24;
    mem.write_u32(object_word, 0);
    HandlerOutcome out = run_gated(0x801E5A0C);
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());
    build_event_records(2, 0);
    const uint32_t record = testbench::event_family::actor_record(0);
    out = run_gated(0x801E5A0C, {{record + 4, 0xC}, {record + 0x12, 2}});
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.f32(record + 4), -43.0f);
    EXPECT_EQ(mem.f32(record + 8), 0.0f);
    EXPECT_EQ(mem.f32(record + 0xC), 44.0f);
    EXPECT_EQ(mem.u16(record + 0x12), 7022u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3, stack_word(0, 0)}),
              (std::vector<uint32_t>{0, 0x3480048, 0, 256, bits(7.0f)}));
}

// The fades: nothing while a fade runs; at the time the input block is
// cleared before the fade starts with its colour, length, 0 and mode.
TEST_F(Handlers108, FadesWaitForTheBusyByteAndClearTheInputBlockFirst) {
    uint32_t block_at_fade = 0xFFFF;
    world->stand_in_for(285, s285::start_event_screen_fade_address,
                        [&](uint8_t*, zephr_context*) { block_at_fade = mem.u16(input_block); });
    mem.write_u32(g::event_task_word, 0x80654320);
    const struct {
        uint32_t address;
        int32_t own;
        uint64_t time_us;
        std::vector<uint32_t> fade;  // a1..a3, stack +0x10, +0x14, +0x18
    } fades[] = {{0x801E71C0, 0, 1'000'000, {255, 255, 255, 30, 0, 2}}, {0x801E72B8, 6, 22'000'000, {0, 0, 0, 30, 0, 1}}};
    for (const auto& f : fades) {
        mem.write_u16(input_block, 0xFFFF);
        world->set_clock_us(f.time_us + 5'000'000);
        mem.write_u8(g::screen_fade_busy_byte, 1);
        HandlerOutcome out = run_gated(f.address);
        EXPECT_EQ(out.v0, f.own);
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u16(input_block), 0xFFFFu);
        mem.write_u8(g::screen_fade_busy_byte, 0);
        world->set_clock_us(f.time_us - 1);
        EXPECT_EQ(run_gated(f.address).v0, f.own);
        EXPECT_EQ(mem.u16(input_block), 0xFFFFu);
        world->set_clock_us(f.time_us);
        out = run_gated(f.address, {{input_block, 2}});
        EXPECT_EQ(out.v0, f.own + 1);
        EXPECT_EQ(block_at_fade, 0u);
        ASSERT_EQ(call_addresses(out.calls).back(), s285::start_event_screen_fade_address);
        const size_t i = out.calls.size() - 1;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[i].a0, out.calls[i].a1, out.calls[i].a2, out.calls[i].a3,
                                         stack_word(i, 0), stack_word(i, 1), stack_word(i, 2)}),
                  (std::vector<uint32_t>{0x80654320, f.fade[0], f.fade[1], f.fade[2], f.fade[3], f.fade[4], f.fade[5]}));
    }
    // State 1 clears the block again once the first fade has ended; state 7 only waits.
    for (const auto& [address, own, clears] : {std::tuple{0x801E7248u, 1, true}, {0x801E7340u, 7, false}}) {
        mem.write_u16(input_block, 0xFFFF);
        mem.write_u8(g::screen_fade_busy_byte, 1);
        EXPECT_EQ(run_gated(address).v0, own);
        EXPECT_EQ(mem.u16(input_block), 0xFFFFu);
        mem.write_u8(g::screen_fade_busy_byte, 0);
        EXPECT_EQ(run_gated(address, {{input_block, 2}}).v0, own + 1);
        EXPECT_EQ(mem.u16(input_block), clears ? 0u : 0xFFFFu);
    }
}

// The nine waits arms take two triples each from the lists at 0x801E8314 + 24k.
TEST_F(Handlers108, WaitListsFollowEachOtherFromTheirFirstOffset) {
    const uint32_t arms[9] = {0x801E73EC, 0x801E74AC, 0x801E75D0, 0x801E7690, 0x801E77B4,
                              0x801E7874, 0x801E79A0, 0x801E7A60, 0x801E7B84};
    ASSERT_EQ(std::size(rows::arm_waits), 9u);
    for (uint32_t k = 0; k < 9; ++k) {
        const eo::ArmWaitsRow& row = rows::arm_waits[k];
        EXPECT_EQ(row.address, arms[k]);
        EXPECT_EQ(row.list, 0x801E8314u + 24 * k) << k;
        EXPECT_EQ(row.count, 2u);
    }
}

TEST_F(Handlers108, StateTwentyFourStartsItsMessageAndSoundEightInOneCall) {
    const HandlerOutcome out = run_framed(0x801E790C, 24, 0x14);
    EXPECT_EQ(out.v0, 25);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::start_timed_message_address, s285::play_event_sound_address}));
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].a1, 0x801E7E70u);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{8});
}

}  // namespace
}  // namespace section108
