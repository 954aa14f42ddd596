// The player's walk onto the platform and the step walker (frame by frame
// over a table with a turn-around record, a repeated record and a blended
// one), the after-fight handlers, and the opponent: its actor start, its own
// walker in phases 5 to 7 with the sound and rumble that start the descent,
// and the hand-over to the fight layer.
#include <gtest/gtest.h>

#include "platform_fixture.h"

namespace {

using namespace scene35_test;
namespace pf = platform;

// The walk-in prepares the state the next handlers rely on. Byte +0x39C is saved before it is
// cleared, because the last after-fight handler restores it from there; in the other order the
// saved copy would be 0.
TEST_F(Scene35Walk, TheWalkInSetsTheTargetSavesByte39cAndTakesThePlayersTask) {
    mem.write_u8(gs + 0x39C, 0x5A);
    mem.write_u16(gs + 0xF0C, 0x300);
    mem.write_u32(player_task + 0x2C, 0x381);
    mem.write_f32(player_task + 0x40, 2.0f);
    mem.write_f32(player_task + 0x48, 3.0f);
    testbench::MemorySnapshot before(rdram());
    call_state(walk::start, player_task);
    EXPECT_EQ(mem.f32(gs + 0x198), -10.0f);
    EXPECT_EQ(mem.f32(gs + 0x1A0), 10.0f);
    EXPECT_EQ(mem.u8(walk::saved_39c), 0x5A);
    EXPECT_EQ(mem.u8(gs + 0x39C), 0);
    EXPECT_EQ(mem.u16(gs + 0xF0C), 0);
    // From 0x381 to 0x361 bit 0x80 is cleared and bits 0x60 are set, while 0x300 and 0x1 stay as
    // they were.
    EXPECT_EQ(mem.u32(player_task + 0x2C), 0x361u);
    EXPECT_EQ(mem.u32(player_task + 0x54), 1u);
    EXPECT_EQ(mem.f32(player_task + 0x40), 0.0f);
    EXPECT_EQ(mem.f32(player_task + 0x48), 0.0f);
    EXPECT_EQ(handler(player_task), walk::to_mark);
    // The target's x at +0x198 and z at +0x1A0 are listed but not the word between them. The walk
    // aims in the x/z plane, and a changed word at +0x19C would fail here.
    EXPECT_EQ(unexpected_changes(before, {{gs + 0x198, 4}, {gs + 0x1A0, 4}, {walk::saved_39c, 1}, {gs + 0x39C, 1},
                                          {gs + 0xF0C, 2}, {player_task + 0x1C, 4}, {player_task + 0x2C, 4},
                                          {player_task + 0x40, 4}, {player_task + 0x48, 4}, {player_task + 0x54, 4}}),
              "");
}

// One handler does the whole approach: it turns the player toward the target, runs or blends the
// walk animation, and on arrival hands the task to the step walker and moves phase 1 on to 2.
TEST_F(Scene35Walk, TheWalkTurnsWithTheOffsetOnlyAroundTheTurnWalksAndArrivesWithinThreeInXZ) {
    write_point(gs + 0x198, -10.0f, 0.0f, 10.0f);  // x at +0x198, z at +0x1A0
    place_player(60.0f, 0.0f, 80.0f);
    // The stored yaw with offset O equals the turn from yaw + O without offset, less O.
    mem.write_u16(player_record + 0x12, 0x0500);
    mem.write_u16(gs + 0xF0C, 0);
    call_state(walk::to_mark, player_task);
    const uint32_t without = player_yaw();
    EXPECT_NE(without, 0x0500u) << "turned";
    mem.write_u16(player_record + 0x12, 0x0400);
    mem.write_u16(gs + 0xF0C, 0x0100);
    call_state(walk::to_mark, player_task);
    EXPECT_EQ(player_yaw(), (without - 0x100) & 0xFFFF);
    mem.write_u16(gs + 0xF0C, 0);
    EXPECT_EQ(handler(player_task), walk::to_mark);

    // Walking: the walk record blended over 10, unless it already runs with flags 0x0100 (then a model step).
    services->blend_to_motion_ended.clear_calls();
    services->animate_model_ended.clear_calls();
    call_state(walk::to_mark, player_task);
    ASSERT_EQ(services->blend_to_motion_ended.calls().size(), 1u);
    const auto& b = services->blend_to_motion_ended.calls()[0];
    EXPECT_EQ(b.a1, player_model);
    EXPECT_EQ(b.a2, 0x0168003Eu);
    EXPECT_EQ(b.a3, 0x55u);
    EXPECT_EQ(f32_of(b.stack[0]), 5.0f);
    EXPECT_EQ(b.stack[1] & 0xFFFF, 10u);
    EXPECT_EQ(advances(), 0u);
    mem.write_u32(player_model + 0x1C, 0x0168003E);
    mem.write_u16(player_model + 0x22, 0x0100);
    call_state(walk::to_mark, player_task);
    EXPECT_EQ(advances(), 1u);
    EXPECT_EQ(services->blend_to_motion_ended.calls().size(), 1u);
    mem.write_u16(player_model + 0x22, 0x0101);
    call_state(walk::to_mark, player_task);
    EXPECT_EQ(services->blend_to_motion_ended.calls().size(), 2u) << "flags other than exactly 0x0100 blend";

    // Arrival on x/z alone: 2.9 away in z, far off in y.
    mem.write_u8(walk::index, 7);
    mem.write_u16(gs + 0xEF0, 0x0201);
    mem.write_f32(player_task + 0x40, 1.0f);
    mem.write_f32(player_task + 0x48, 1.0f);
    // z is 12.9 - 10.0 = 2.9 from the target, just inside the limit of 3, and x matches. The y of
    // 500 would rule out arrival if height counted.
    place_player(-10.0f, 500.0f, 12.9f);
    phase(1);
    call_state(walk::to_mark, player_task);
    EXPECT_EQ(handler(player_task), walk::steps);
    EXPECT_EQ(phase(), 2u);
    EXPECT_EQ(mem.u8(walk::index), 0);
    // Arrival adds bit 0x0010 to the word and keeps the 0x0201 that was there. The yaw below is
    // set to the fixed value 0x1800, whatever direction the walk came from.
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x0211);
    EXPECT_EQ(player_yaw(), 0x1800u);
    EXPECT_EQ(mem.f32(player_task + 0x40), 0.0f);
    EXPECT_EQ(mem.f32(player_task + 0x48), 0.0f);
}

// One row is one call of the step walker: the answers its model steps receive (1 means the record
// has ended), then the state expected after the call. The index, the started flag and the yaw
// carry over to the next row, so the rows work only in this order.
struct StepFrame {
    const char* name;
    std::vector<int32_t> advance_answers;  // of this frame's model steps
    uint32_t index;
    uint8_t started;
    size_t advances, blends;
    uint32_t yaw;
    uint32_t phase;
};

// The walker takes an entry's record, steps it until it reports its end, and then moves the index
// on. The new entry is applied on the following call, not on the one that saw the end. The second
// number of an entry is the blend length; 0 applies the record at once.
TEST_F(Scene35Walk, TheStepWalkerAppliesAdvancesRestartsBlendsTurnsAndEndsThePlayersTable) {
    table(walk::table, {{rec_turn, 0}, {rec_b, 0}, {rec_b_again, 0}, {rec_c, 5}});
    mem.write_u8(walk::index, 0);
    mem.write_u16(player_record + 0x12, 0x0200);
    phase(4);
    // The turn of 0x1000 belongs to leaving the turn record: it is added when entry 1 is applied,
    // 0x0200 to 0x1200, and that call steps the model twice. When the same word follows, the
    // started flag drops to 0, since the model's word alone could not show that a new entry has
    // begun. For a different record it stays 1.
    const StepFrame frames[] = {
        {"entry 0 applied at once", {0}, 0, 1, 1, 0, 0x0200, 4},
        {"entry 0 playing", {0}, 0, 1, 1, 0, 0x0200, 4},
        {"entry 0 ends: on to a different record", {1}, 1, 1, 1, 0, 0x0200, 4},
        {"entry 1 applied after the turn record: turned, stepped twice", {0, 0}, 1, 1, 2, 0, 0x1200, 4},
        {"entry 1 ends: the same word follows", {1}, 2, 0, 1, 0, 0x1200, 4},
        {"entry 2 restarts the record, no turn", {0}, 2, 1, 1, 0, 0x1200, 4},
        {"entry 2 ends", {1}, 3, 1, 1, 0, 0x1200, 4},
        {"entry 3 blended over 5", {}, 3, 1, 0, 1, 0x1200, 4},
    };
    for (const StepFrame& f : frames) {
        SCOPED_TRACE(f.name);
        services->animate_model_ended.clear_calls();
        services->blend_to_motion_ended.clear_calls();
        services->animate_model_ended.script_returns(f.advance_answers);
        call_state(walk::steps, player_task);
        EXPECT_EQ(mem.u8(walk::index), f.index);
        EXPECT_EQ(mem.u8(walk::started), f.started);
        EXPECT_EQ(advances(), f.advances);
        EXPECT_EQ(services->blend_to_motion_ended.calls().size(), f.blends);
        EXPECT_EQ(player_yaw(), f.yaw);
        EXPECT_EQ(phase(), f.phase);
        EXPECT_EQ(handler(player_task), walk::steps);
    }
    const auto& b = services->blend_to_motion_ended.calls()[0];
    EXPECT_EQ(b.a2, 0x0348000Cu);
    EXPECT_EQ(b.stack[1] & 0xFFFF, 5u);
    // The blend has brought entry 3's record: its end closes the table, phase 4 -> 5, flag 0x0100 set.
    mem.write_u32(player_model + 0x1C, 0x0348000C);
    mem.write_u16(player_model + 0x22, 0x0201);
    services->animate_model_ended.script_returns({1});
    call_state(walk::steps, player_task);
    EXPECT_EQ(phase(), 5u);
    EXPECT_EQ(mem.u8(walk::index), 3) << "the index stays on the last entry";
    // 0x0201 becomes 0x0101: bit 0x0200 is cleared as 0x0100 is set, and bit 0x0001 is not
    // touched.
    EXPECT_EQ(mem.u16(player_model + 0x22), 0x0101);
    // Applied records reached the model record (set_objects_vec5c_all).
    services->animate_model_ended.script_returns({1});
    // The index stayed on the last entry, so a further call meets the end again. With the phase
    // put back to 4 the same step to 5 follows.
    phase(4);
    call_state(walk::steps, player_task);
    EXPECT_EQ(phase(), 5u) << "the end again moves phase 4 on";
}

// Phase 4 has two more ways on to 5 besides the end of a filled table. Frame 25 of animation
// 0x03480027 does it with sound 536, and an empty entry 0 does it without stepping the model.
// Outside phase 4 the frame rule has no effect, so the sound is not repeated.
TEST_F(Scene35Walk, ThePlayersFrameRuleAndAnEmptyTableMovePhase4To5) {
    struct Row {
        const char* name;
        uint32_t animation;
        uint16_t frame;
        uint32_t phase, next_phase;
        std::vector<uint32_t> sounds;
    };
    const Row rows[] = {
        {"frame 25 of 0x03480027 in phase 4", 0x03480027, 25, 4, 5, {536}},
        {"frame 24", 0x03480027, 24, 4, 4, {}},
        {"phase 5 already", 0x03480027, 25, 5, 5, {}},
    };
    table(walk::table, {{rec_b, 0}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        services->sound.clear_calls();
        mem.write_u8(walk::index, 0);
        mem.write_u32(player_model + 0x1C, row.animation);
        mem.write_u16(player_model + 0x20, row.frame);
        phase(row.phase);
        call_state(walk::steps, player_task);
        EXPECT_EQ(phase(), row.next_phase);
        EXPECT_EQ(sounds(), row.sounds);
    }
    table(walk::table, {});
    phase(4);
    services->animate_model_ended.clear_calls();
    call_state(walk::steps, player_task);
    EXPECT_EQ(phase(), 5u) << "an empty entry 0";
    EXPECT_EQ(advances(), 0u);
}

// Two handlers share the work. The first sets phase 9, which releases the director from its wait
// in phase 8; the second steps the model during the ride and acts when the director reaches phase
// 13.
TEST_F(Scene35Walk, AfterTheFightThePlayerWaitsForPhase13ThenBlendsAndGoesBackToCharacterControl) {
    mem.write_u16(player_model + 0x22, 0x0201);
    phase(8);
    call_state(walk::after_enter, player_task);
    EXPECT_EQ(mem.u16(gs + 0x18E), 2);
    EXPECT_EQ(mem.u16(gs + 0x190), 0);
    EXPECT_EQ(phase(), 9u);
    EXPECT_EQ(mem.u16(player_model + 0x22), 0x0100) << "0x0100 set, 0x0200 and 0x0001 cleared";
    EXPECT_EQ(advances(), 1u);
    EXPECT_EQ(handler(player_task), walk::after_finish);

    for (uint32_t p : {10u, 11u, 12u}) {
        phase(p);
        call_state(walk::after_finish, player_task);
    }
    // One step came from the first handler and one from each of the phases 10, 11 and 12, which
    // makes 4. The animation keeps running while the player waits.
    EXPECT_EQ(advances(), 4u);
    EXPECT_TRUE(services->blend_to_motion_ended.calls().empty());
    EXPECT_EQ(handler(player_task), walk::after_finish);

    // Stands for the byte the walk-in put aside; the hand-back must return it to +0x39C. The word
    // at +0xEFC is likewise a source, copied to the player task's +0x54.
    mem.write_u8(walk::saved_39c, 0x5A);
    mem.write_u32(gs + 0xEFC, 0x00FF00FF);
    phase(13);
    call_state(walk::after_finish, player_task);
    ASSERT_EQ(services->blend_to_motion_ended.calls().size(), 1u);
    EXPECT_EQ(services->blend_to_motion_ended.calls()[0].a2, 0x01680041u);
    EXPECT_EQ(services->blend_to_motion_ended.calls()[0].stack[1] & 0xFFFF, 10u);
    EXPECT_EQ(handler(player_task), walk::after_finish) << "the final record has not arrived";
    // The blend's answer is not enough to finish. The handler looks for the final record in the
    // model, so it blends again each call until this word matches, then restores the player's
    // state and gives the task away.
    mem.write_u32(player_model + 0x1C, 0x01680041);
    call_state(walk::after_finish, player_task);
    EXPECT_EQ(mem.u16(gs + 0x18E), 4);
    EXPECT_EQ(mem.u16(gs + 0x190), 0);
    EXPECT_EQ(mem.u8(gs + 0x39C), 0x5A);
    EXPECT_EQ(mem.u32(player_task + 0x2C), 0x3E0u);
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x80);
    EXPECT_EQ(mem.u32(player_task + 0x54), 0x00FF00FFu);
    ASSERT_EQ(part_points->calls().size(), 1u);
    EXPECT_EQ(part_points->calls()[0].a0, player_task);
    EXPECT_EQ(part_points->calls()[0].a1, 0u);
    EXPECT_EQ(handler(player_task), velquora::section_17::character_control_handler_address);
}

// Three handlers follow one another: the first records its own task for the director, the second
// asks the actor service to make the task an actor and passes the third as the handler to continue
// with.
TEST_F(Scene35Walk, TheOpponentBecomesItsActorAndPlaysItsFirstRecord) {
    const uint32_t t = spawn(opp::spawner);
    frame();
    EXPECT_EQ(mem.u32(pf::opponent), t);
    EXPECT_EQ(handler(t), opp::become_actor);
    call_state(opp::become_actor, t);
    ASSERT_EQ(services->actor.calls().size(), 1u);
    const auto& c = services->actor.calls()[0];
    EXPECT_EQ(c.a0, t);
    EXPECT_EQ(c.a1 & 0xFFFF, 245u);
    EXPECT_EQ(c.a2 & 0xFF, 2u);
    EXPECT_EQ(c.a3 & 0xFF, 3u);
    EXPECT_EQ(c.stack[0], opp::first_motion);

    const testbench::SceneActor a = actor(opp::first_motion, 2);
    // An old index of 4 must not survive, or the opponent would enter its step table in the
    // middle.
    mem.write_u8(opp::index, 4);
    frame();
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);
    EXPECT_EQ(mem.u8(opp::index), 0);
    EXPECT_EQ(mem.u32(a.model + 0x1C), 0x02450001u);
    EXPECT_EQ(mem.u32(a.records[1] + 0x5C), 0x02450001u) << "every part";
    EXPECT_EQ(advances(), 1u);
    EXPECT_EQ(handler(a.task), opp::steps);
}

// The opponent's table is held back until the player's is done, which phase 5 signals. Its own end
// then starts the descent by setting phase 6, and phase 8, set by the director, passes the task to
// the fight start.
TEST_F(Scene35Walk, TheOpponentsWalkerWaitsForPhase5StartsTheDescentOnceAndHandsOverFromPhase8) {
    table(opp::table, {{rec_b, 0}});
    const testbench::SceneActor a = actor(opp::steps, 2);
    mem.write_u8(opp::index, 0);
    mem.write_u16(a.model + 0x22, 0x0001);
    phase(4);
    frame();
    EXPECT_EQ(advances(), 0u) << "below phase 5 nothing";
    EXPECT_EQ(mem.u16(a.model + 0x22), 0x0001);
    phase(5);
    frame();  // applied at once
    EXPECT_EQ(mem.u16(a.model + 0x22) & 1, 0) << "bit 0x0001 cleared in phases 5 to 7";
    EXPECT_EQ(mem.u32(a.model + 0x1C), 0x0348000Bu);
    services->animate_model_ended.script_returns({1});
    services->sound.clear_calls();
    frame();  // the last entry ends in phase 5
    EXPECT_EQ(phase(), 6u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{372});
    ASSERT_EQ(rumble->calls().size(), 1u);
    EXPECT_EQ(rumble->calls()[0].a1, 7u);
    EXPECT_EQ(rumble->calls()[0].a2 & 0xFF, 6u);
    EXPECT_NE(mem.u16(a.model + 0x22) & 0x0100, 0);
    services->animate_model_ended.script_returns({1});
    frame();
    EXPECT_EQ(phase(), 6u);
    // The walker still sees the end of its last entry on later frames. The sound and rumble are
    // tied to the step from phase 5 to 6, so they come once per descent.
    EXPECT_EQ(rumble->calls().size(), 1u) << "the end again in phase 6 repeats nothing";
    EXPECT_EQ(sounds(), std::vector<uint32_t>{372});

    // An empty first entry leaves the opponent idle in phase 5.
    table(opp::table, {});
    phase(5);
    frame();
    EXPECT_EQ(phase(), 5u);

    phase(8);
    frame();
    EXPECT_EQ(handler(a.task), opp::start_fight);
}

// The handler asks the fight layer again on each call until it gets a nonzero answer. Everything
// that changes the player or the game state, apart from byte +0x1034, has to wait for that answer.
TEST_F(Scene35Walk, TheFightStartsOnlyWhenTheFightLayerAcceptsAndLeavesTheAfterFightHandler) {
    const uint32_t t = spawn(opp::start_fight);
    mem.write_u8(gs + 0x1034, 9);
    mem.write_u32(gs + 0xF8, 0);
    mem.write_u16(gs + 0x3A4, 5);
    // Refused first, accepted second, so one task shows both paths. The snapshot before the first
    // call catches a hand-over word or player change written too early.
    fight_layer->script_returns({0, 1});
    testbench::MemorySnapshot before(rdram());
    call_state(opp::start_fight, t);
    EXPECT_EQ(unexpected_changes(before, {{gs + 0x1034, 1}}), "") << "refused: only byte +0x1034";
    EXPECT_EQ(handler(t), opp::start_fight);
    mem.write_u32(gs + 0xEFC, 0x0F0F);
    call_state(opp::start_fight, t);
    EXPECT_EQ(fight_layer->calls().size(), 2u);
    EXPECT_EQ(fight_layer->calls()[1].a0, t);
    // This word is how control returns after the fight: the fight layer later continues the
    // player's task with it, and that handler moves phase 8 on to 9.
    EXPECT_EQ(mem.u32(gs + 0xF8), walk::after_enter);
    EXPECT_EQ(mem.u16(gs + 0x3A4), 0);
    EXPECT_EQ(saved_sounds->calls().size(), 1u);
    ASSERT_EQ(sound_alt->calls().size(), 1u);
    EXPECT_EQ(sound_alt->calls()[0].a0, 10u);
    ASSERT_EQ(word_3a2->calls().size(), 1u);
    EXPECT_EQ(word_3a2->calls()[0].a0, 0u);
    // The player's flag word, +0xEF0 and +0x54 receive the same values as in the final hand-back
    // to character control: 0x3E0, 0x80 and a copy of the word at +0xEFC.
    EXPECT_EQ(mem.u32(player_task + 0x2C), 0x3E0u);
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x80);
    EXPECT_EQ(mem.u32(player_task + 0x54), 0x0F0Fu);
    EXPECT_EQ(part_points->calls().size(), 1u);
}

}  // namespace
