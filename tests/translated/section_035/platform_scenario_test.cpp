// A whole visit of the platform on the task walk: the player (a pool actor)
// steps near the mark, section 14's dispatcher hands the player's task to the
// module, the walk, the step tables of player and opponent, the gate, the
// descent, the fight (the fight layer is a stand-in that later calls the word
// the module left in game_state +0xF8), the ride to the bottom, the opening
// gate and character control again; then a return visit below the shaft.
// Also: the module's slot handler and push query resolve only while section
// 35 is loaded.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform_fixture.h"
#include "zephr/func.h"

namespace {

using namespace scene35_test;
namespace pf = platform;

constexpr uint32_t dispatcher = 0x801C1970;  // section 14's dispatch_request_mode_handler

class Scene35Visit : public Scene35Walk {
protected:
    void SetUp() override {
        Scene35Walk::SetUp();
        // The player: a pool actor on the walk, in an idle state until the module takes it.
        const testbench::SceneActor p = actor(m35::idle, 1);
        player_task = p.task;
        player_object = p.parts[0];
        player_record = p.records[0];
        player_model = p.model;
        mem.write_u32(gs + 0xDC, player_task);
        mem.write_u32(gs + 0xE0, player_object);
        // The actor service makes the calling task the actor and continues with the handler it was given.
        services->actor.on_call([this](uint8_t*, zephr_context* c) {
            mem.write_u32(static_cast<uint32_t>(c->r4) + 0x1C, mem.u32(static_cast<uint32_t>(c->r29) + 0x10));
            c->r2 = c->r4;
        });
        // A motion ends on its first step; a blend brings the model to its motion at once.
        services->animate_model_ended.script_returns({}, 1);
        services->blend_to_motion_ended.on_call([this](uint8_t*, zephr_context* c) {
            mem.write_u32(static_cast<uint32_t>(c->r5) + 0x1C, static_cast<uint32_t>(c->r6));
            c->r2 = 1;
        });
        // The fight layer takes both tasks into its own (here idle) handler.
        fight_layer->on_call([this](uint8_t*, zephr_context* c) {
            mem.write_u32(static_cast<uint32_t>(c->r4) + 0x1C, m35::idle);
            mem.write_u32(player_task + 0x1C, m35::idle);
            c->r2 = 1;
        });
        record(rec_b, 0x03480042, 0x22, 2.0f);  // the player's first record: the one the director waits for
        table(walk::table, {{rec_b, 0}, {rec_c, 0}});
        table(opp::table, {{rec_turn, 0}});
        shot_list({{{0, 0, 0}, {0, 0, 0}, 0x03, 2}, {{0, 0, 0}, {0, 0, 0}, 0x00, 0}});
    }
    // Frames until the phase is `p`; the number of frames, or -1.
    int frames_to_phase(uint32_t p, int limit = 400) {
        for (int f = 1; f <= limit; ++f) {
            frame();
            if (phase() == p) return f;
        }
        return -1;
    }
};

TEST_F(Scene35Visit, AFullRideFromTheMarkThroughTheFightToCharacterControlThenAReturnVisitRests) {
    const uint32_t t = platform_task(pf::setup, 100, -400, 200, 0);  // the platform at (10, -40, 20), gate z 50
    const testbench::SceneActor opponent = actor(opp::spawner, 2);
    place_player(60.0f, -40.0f, 10.0f);
    frames(3);
    EXPECT_EQ(handler(t), pf::director);
    EXPECT_EQ(mem.u32(pf::opponent), opponent.task);
    EXPECT_EQ(handler(opponent.task), opp::steps) << "the actor started and played its first record";
    EXPECT_EQ(phase(), 0u);

    place_player(10.0f, -40.0f, 10.0f);
    EXPECT_EQ(frames_to_phase(1), 1);
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);
    EXPECT_EQ(mem.u16(gs + 0x190), 0);
    // Character control stops the player, moves the request on to state 2 and gives the task to the dispatcher.
    mem.write_u16(gs + 0x18E, 2);
    mem.write_u32(player_task + 0x1C, dispatcher);
    frame();
    EXPECT_EQ(handler(player_task), walk::start);
    frame();
    EXPECT_EQ(handler(player_task), walk::to_mark);
    frames(2);
    EXPECT_EQ(phase(), 1u) << "walking";
    place_player(-10.0f, -40.0f, 11.0f);  // the walk has brought the player to the mark
    EXPECT_GE(frames_to_phase(3, 5), 1) << "the steps start (phase 2) and the first record closes the gate";
    // The gate slides 40.0 at 0.5 a frame; the player's table has ended, so the player's task (running after
    // the platform's) moves phase 4 on to 5 in the same frame.
    EXPECT_EQ(frames_to_phase(5, 100), 80);
    const float top = mem.f32(record_of(t, 0) + 8);
    EXPECT_GE(frames_to_phase(6, 10), 1) << "the opponent's table ends and starts the descent";
    const std::vector<uint32_t> played = sounds();
    EXPECT_NE(std::find(played.begin(), played.end(), 372u), played.end());
    ASSERT_EQ(rumble->calls().size(), 1u);
    EXPECT_EQ(rumble->calls()[0].a1, 7u);
    EXPECT_EQ(rumble->calls()[0].a2 & 0xFF, 6u);

    // Speeds 0.25, 0.5, 0.75, then 1.0: from y -40 the frame that starts at or below -150 is the 113th
    // (1.5 + 109 = 110.5 travelled); phase 7 then moves both to the fight position on the 114th.
    EXPECT_EQ(top, -40.0f);
    EXPECT_EQ(frames_to_phase(8, 300), 114);
    EXPECT_EQ(mem.f32(player_record + 8), -180.0f);
    frames(2);  // the opponent's walker sees phase 8, then its fight start is accepted
    EXPECT_EQ(handler(opponent.task), m35::idle) << "the fight layer runs it";
    EXPECT_EQ(mem.u32(gs + 0xF8), walk::after_enter);
    EXPECT_EQ(mem.u32(player_task + 0x2C), 0x3E0u);

    // The fight ends: the fight layer calls the word it was left.
    frames(5);
    EXPECT_EQ(phase(), 8u);
    mem.write_u32(player_task + 0x1C, mem.u32(gs + 0xF8));
    EXPECT_GE(frames_to_phase(11, 4), 1);
    EXPECT_EQ(handler(player_task), walk::after_finish);
    EXPECT_EQ(mem.f32(player_record + 8), -270.0f);
    EXPECT_GT(frames_to_phase(12, 200), 1) << "the ride to the bottom";
    EXPECT_EQ(mem.f32(record_of(t, 0) + 8), -520.0f);
    EXPECT_EQ(mem.f32(record_of(t, 0) + 0xC), 490.0f);
    EXPECT_EQ(frames_to_phase(13, 100), 60) << "the gate opens from 490 to 520";
    // The player's task (priority 10) runs after the platform's (20): it takes the final record in that frame.
    EXPECT_EQ(handler(player_task), velquora::section_17::character_control_handler_address);
    EXPECT_EQ(mem.u16(gs + 0x18E), 4);
    mem.write_u32(player_task + 0x1C, m35::idle);  // character control is not part of this scene
    retire(opponent.task);
    retire(t);

    // A return visit: the player is below the shaft when the new platform task runs.
    place_player(10.0f, -401.0f, 10.0f);
    const uint32_t again = platform_task(pf::setup, 100, -400, 200, 0);
    const uint32_t opponent_again = spawn(m35::idle);
    mem.write_u32(pf::opponent, opponent_again);
    frames(2);
    EXPECT_EQ(phase(), 14u);
    EXPECT_EQ(mem.f32(record_of(again, 0) + 8), -520.0f);
    EXPECT_EQ(mem.f32(record_of(again, 0) + 0xC), 490.0f);
    frames(3);
    EXPECT_EQ(phase(), 14u);
}

TEST_F(Scene35Visit, TheSlotHandlerAndThePushQueryResolveOnlyWhileSection35IsLoaded) {
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(walk::start)), velquora::section_35::scene35_start_walk_in);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(0x80247294)), velquora::section_35::scene35_flow_surface_push);
    // Section 47 loads over the slot: its load evicts section 35, and its 0x6370 bytes end before both addresses.
    EXPECT_EXIT(
        {
            load_scene(47);
            mem.write_u16(gs + 0x18E, 2);
            mem.write_u16(gs + 0x190, 0);
            call_state(dispatcher, player_task);
            call(handler(player_task), {player_task, testbench::scene_modules::object_array});
        },
        ::testing::ExitedWithCode(1), "Failed to find function at 0x802488E8");
}

}  // namespace
