// Section 93's actor machines' hand-written states and its screen fade with
// the module's own numbers: the frame counts of actors 21 and 22 (54th call,
// 86th call and 35 calls later), the two actors' tasks, the bank loads and
// mailbox bindings, and the black fade at half a second once no fade runs.
#include <gtest/gtest.h>

#include <vector>

#include "section93_fixture.h"
#include "testbench/event_setup_checks.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"

namespace section93 {
namespace {

namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

class Actors93 : public Section93Test {};

// Actor 21: from a count of 0 state 11 returns 11 on 53 calls and 12 on the
// 54th, with set_target(1) and sound 0x632 on that call only; state 12 then
// counts on to 75. Actor 22: state 39 passes on the 86th call with
// set_target(1) and sound 0x633, state 40 35 calls later with set_target(0).
TEST_F(Actors93, FrameCountsSwitchTheTargetsOnTheirCall) {
    const uint32_t sound = s285::play_event_sound_address;
    const struct {
        const char* name;
        uint32_t handler, word;
        int32_t own;
        uint32_t start;
        int calls;
        uint32_t set_target, flag;
        bool sounds;
        uint32_t sound_id;
    } cases[] = {
        {"actor 21 on", 0x801E3E88, 0x3190, 11, 0, 54, s60::event_actor21_set_target_address, 1, true, 0x632},
        {"actor 21 off", 0x801E3EEC, 0x3190, 12, 54, 22, s60::event_actor21_set_target_address, 0, false, 0},
        {"actor 22 on", 0x801E4944, 0x31D8, 39, 0, 86, s60::event_actor22_set_target_address, 1, true, 0x633},
        {"actor 22 off", 0x801E49A0, 0x31D8, 40, 86, 35, s60::event_actor22_set_target_address, 0, false, 0},
    };
    world->record(285, sound);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mem.write_u32(at(c.word), c.start);
        int calls = 0;
        HandlerOutcome out{};
        do {
            out = run_handler(c.handler, 24, with_service_frames_below({{at(c.word), 4}}, 24));
            ++calls;
            if (out.v0 == c.own) {
                EXPECT_TRUE(out.calls.empty()) << calls;
            }
        } while (out.v0 == c.own && calls < 300);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(out.v0, c.own + 1);
        EXPECT_EQ(mem.u32(at(c.word)), c.start + static_cast<uint32_t>(calls)) << "stored on the passing call too";
        std::vector<uint32_t> expected{c.set_target};
        if (c.sounds) expected.push_back(sound);
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ(out.calls[0].a0, c.flag);
        if (c.sounds) {
            EXPECT_EQ(out.calls[1].a0, c.sound_id);
        }
    }
}

// State 0: banks 44 and 322 into 0x801E0A48 and 0x801E0A60, each with a slot
// counted and slots 0 and 1 bound to actor 21's mailboxes (0x801DB968,
// 0x801DB96C) and actor 22's (0x801DBA24, 0x801DBA28); 1. State 1: actor
// 21's task (0x801DB954) under the host task, actor 22's (0x801DBA10) under
// its first child as it stands after that creation, the actors released; 2.
TEST_F(Actors93, TheActorsBanksMailboxesAndTasks) {
    for (uint32_t a : {s60::load_bank_resources_address, s60::next_actor_slot_ok_address,
                       s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address,
                       s60::release_event_actors_address})
        world->record(60, a);
    HandlerOutcome out = run_handler(0x801E3A38, eo::gated_actions_frame_size, with_service_frames_below({}, eo::gated_actions_frame_size), eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 1);
    const std::vector<std::vector<uint32_t>> expected = {
        {s60::load_bank_resources_address, 44, 0x801E0A48}, {s60::next_actor_slot_ok_address},
        {s60::bind_actor_motion_mailbox_address, 0, 0x801DB968}, {s60::bind_actor_timed_motion_mailbox_address, 0, 0x801DB96C},
        {s60::load_bank_resources_address, 322, 0x801E0A60}, {s60::next_actor_slot_ok_address},
        {s60::bind_actor_motion_mailbox_address, 1, 0x801DBA24}, {s60::bind_actor_timed_motion_mailbox_address, 1, 0x801DBA28},
    };
    ASSERT_EQ(out.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        std::vector<uint32_t> got{out.calls[i].address};
        if (expected[i].size() > 1) got.insert(got.end(), {out.calls[i].a0, out.calls[i].a1});
        EXPECT_EQ(got, expected[i]) << i;
    }

    constexpr uint32_t host = 0x80670000, child = 0x80670800;
    mem.write_u32(velquora::globals::actor_layer_task, host);
    mem.write_u32(host + 8, 0);
    // The first creation links actor 21's task as the host's first child.
    world->stand_in_for(6, s6::create_task_address, [&](uint8_t* rdram, zephr_context* c) {
        if (static_cast<uint32_t>(c->r5) == 0x801DB954) velquora::guest::store_u32(rdram, host + 8, child);
        c->r2 = 0;
    });
    out = run_handler(0x801E3ACC, 24, with_service_frames_below({{host + 8, 4}}, 24));
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s6::create_task_address, s6::create_task_address, s60::release_event_actors_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[1].a0, out.calls[1].a1}),
              (std::vector<uint32_t>{host, 0x801DB954, child, 0x801DBA10}));
}

// The fade: nothing while a fade runs, even past 0.5 s; with none running,
// the clock tested against 500,000 µs, and on reach the input-block
// halfword cleared and the black fade (event task, 0, 0, 0, 30, 0, 2); 1.
TEST_F(Actors93, TheBlackFadeStartsAtHalfASecondOnceNoFadeRuns) {
    constexpr uint32_t input_block = 0x80089354, fade_byte = 0x801BBD54, event_task = 0x80655000;
    mem.write_u32(velquora::globals::event_task_word, event_task);
    world->record(285, s285::start_event_screen_fade_address);
    const uint32_t fade = s285::start_event_screen_fade_address, clock = s60::event_clock_reached_us_address;
    const struct {
        bool fade_running;
        uint64_t time_us;
        int32_t v0;
        std::vector<uint32_t> calls;
    } cases[] = {
        {true, 600'000, 0, {}},
        {false, 499'999, 0, {clock}},
        {false, 500'000, 1, {clock, fade}},
    };
    for (const auto& c : cases) {
        mem.write_u8(fade_byte, c.fade_running ? 1 : 0);
        mem.write_u16(input_block, 0x0101);
        world->set_clock_us(c.time_us);
        const HandlerOutcome out = run_handler(0x801E4A04, 40, {{input_block, 2}}, 0x24);
        EXPECT_EQ(out.v0, c.v0) << c.time_us;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << c.time_us;
        const bool fades = c.calls.size() == 2;
        EXPECT_EQ(mem.u16(input_block), fades ? 0u : 0x0101u) << c.time_us;
        if (!c.calls.empty()) {
            EXPECT_EQ(out.calls[0].a1, 500'000u);
        }
        if (fades) testbench::expect_screen_fade(out.calls[1], world->recorded(1), event_task, 0, 0, 0, 30, 2);
    }
}

}  // namespace
}  // namespace section93
