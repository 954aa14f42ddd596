// The creature's later states: the pause, the flight (landing, contact, the
// turn away from the main actor, also with no main actor, the rest cut short
// by contact bits 0x88), the stun under its camera and tint until the body
// settles (a count equal to the limit recovers, one above it flickers), the
// recovery, the flicker, the vanishing and the end with the registry entry.
#include <bit>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
namespace cr = scene41_test::creature;
using testbench::CounterKind;
using testbench::CounterRow;

// These tests drive the later states the same way, by direct calls or whole frames, and add one
// device: marked table words that show which contact record a state chose.
class Scene41Flight : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        // Each word carries its own offset in the low half, so a recorded 0x22220054 means that
        // the state used the word at offset 0x54 of this table.
        for (uint32_t i = 0; i < 0x78; i += 4) mem.write_u32(0x80258D80 + i, 0x22220000 + i);
        more->rng.script_returns({}, 17);
        // The player stands on the z axis, so direction_to(0, 100) is the yaw with which a
        // creature at the origin faces the player.
        place_player(0.0f, 0.0f, 100.0f);
    }
    int16_t direction_to(float x, float z) {
        return static_cast<int16_t>(call(s6::atan2_13bit_address, {testbench::F32{x}, testbench::F32{z}}).v0_s32());
    }
    // The record words of the last contact test.
    uint32_t last_contact_record() const { return more->contact.calls().back().a2; }
};

TEST_F(Scene41Flight, ThePauseCountsThenRoams) {
    // A start of 64 takes 65 calls: 64 of them bring the counter to 0, and the state ends on the
    // one that takes it below zero.
    run_counter(CounterRow{"pause", cr::pause_then_roam, 0x94, CounterKind::countdown_s16, 64, 65, cr::watch, true});
    EXPECT_EQ(last_contact_record(), 0x22220000u);  // the record at 0x80258D80
}

TEST_F(Scene41Flight, TheFlightWaitsForTheBodyThenTurnsAwayFromTheMainActor) {
    struct Row {
        const char* name;
        uint32_t state, record_word, successor;
    };
    for (const Row& r : std::vector<Row>{{"landing", cr::flee_await_landing, 0x22220054, cr::flee_await_contact},
                                         {"contact", cr::flee_await_contact, 0x22220018, cr::turn_from_actor}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor c = creature(r.state);
        // The bit is set and the halfword at 0x78 cleared beforehand, so the opposite values
        // expected after the handover must come from the state itself.
        mem.write_u32(c.task + 0x2C, 0x80);
        mem.write_u16(c.model + 0x78, 0);
        call_state(r.state, c.task);
        EXPECT_EQ(handler(c.task), r.state);
        EXPECT_EQ(last_contact_record(), r.record_word);
        EXPECT_EQ(more->contact.calls().back().a0, object_array) << "the objects after the push";
        // The first call saw no end report and kept the state; this single 1 lets the second call
        // go on.
        services->animate_model_ended.script_returns({1}, 0);
        call_state(r.state, c.task);
        EXPECT_EQ(handler(c.task), r.successor);
        EXPECT_EQ(mem.u32(c.task + 0x2C) & 0x80, 0u);
        EXPECT_EQ(mem.u16(c.model + 0x78), 1);
        retire(c.task);
    }
}

TEST_F(Scene41Flight, TheTurnAwayGoesByTheMainActorOrSkipsTheTurnWithoutIt) {
    const testbench::SceneActor c = creature(cr::turn_from_actor);
    main_actor(-30.0f, 45.0f);
    // A return of 1 means the turn is still under way and 0 that it is done, so the first call
    // keeps the state and the second leaves it.
    more->turn_away.script_returns({1, 0}, 0);
    call_state(cr::turn_from_actor, c.task);
    EXPECT_EQ(handler(c.task), cr::turn_from_actor) << "still turning";
    ASSERT_EQ(more->turn_away.calls().size(), 1u);
    const testbench::RecordedCall t = more->turn_away.calls()[0];
    EXPECT_EQ(t.a0, c.task);
    // The position travels as raw float bits in integer registers, x in a1 and z in a2; converting
    // the values to integers would break the comparison.
    EXPECT_EQ(t.a1, std::bit_cast<uint32_t>(-30.0f));
    EXPECT_EQ(t.a2, std::bit_cast<uint32_t>(45.0f));
    EXPECT_EQ(t.a3, 48u);
    // 4096 is half of the 8192 units in a turn, so the creature ends up with its back to the main
    // actor.
    EXPECT_EQ(t.stack[0], 4096u);
    call_state(cr::turn_from_actor, c.task);
    EXPECT_EQ(handler(c.task), cr::rest_then_face_player);
    // The timer is 128 plus the scripted 17; the 64 checked next is the argument of the random
    // draw, not the base.
    EXPECT_EQ(mem.u16(c.task + 0x94), 145);
    EXPECT_EQ(more->rng.calls().back().a0, 64u);
    // No main actor: the turn is skipped and the state goes on.
    mem.write_u32(var::actor_task, 0);
    // The log still holds the two earlier turns and must be emptied before the check that no turn
    // is requested.
    more->turn_away.clear_calls();
    call_state(cr::turn_from_actor, c.task);
    EXPECT_TRUE(more->turn_away.calls().empty());
    EXPECT_EQ(handler(c.task), cr::rest_then_face_player);
}

TEST_F(Scene41Flight, TheRestIsCutShortByContactBitsThenWaitsToFaceThePlayer) {
    const int16_t ahead = direction_to(0.0f, 100.0f);
    // Starting half a turn away keeps the facing test failing, so the timer can be watched on its
    // own before the state is allowed to end.
    const testbench::SceneActor c = creature(cr::rest_then_face_player, 13, 0.0f, 0.0f, static_cast<int16_t>(ahead + 4096));
    mem.write_u16(c.task + 0x94, 50);
    call_state(cr::rest_then_face_player, c.task);
    EXPECT_EQ(mem.u16(c.task + 0x94), 49);
    mem.write_u32(c.task + 0x30, 0x08);
    call_state(cr::rest_then_face_player, c.task);
    EXPECT_EQ(mem.u16(c.task + 0x94), 0) << "cut short";
    EXPECT_EQ(handler(c.task), cr::rest_then_face_player) << "facing away";
    // With the contact bit gone, a timer that stays at 0 shows that the rest itself stops counting
    // there, unlike the pause, which ends by passing below zero.
    mem.write_u32(c.task + 0x30, 0);
    for (int i = 0; i < 3; ++i) call_state(cr::rest_then_face_player, c.task);
    EXPECT_EQ(mem.u16(c.task + 0x94), 0) << "stays at 0 while the facing test repeats";
    mem.write_u16(c.records[0] + 0x12, static_cast<uint16_t>(ahead));
    call_state(cr::rest_then_face_player, c.task);
    EXPECT_EQ(handler(c.task), cr::watch);
    EXPECT_TRUE(more->contact.calls().empty()) << "no contact test in the rest";
}

TEST_F(Scene41Flight, TheStunAimsItsCameraAndTintsUntilTheBodySettles) {
    mem.write_u32(var::hit_limit, 3);
    struct Row {
        const char* name;
        uint8_t hits;
        uint16_t plain;  // game_state u16 +0x30
        uint32_t record_word, successor;
        uint8_t green, blue;
    };
    // With a limit of 3, 3 hits still recover and 4 flicker, so the comparison is strictly
    // greater. The outcome is already visible in the contact record of the first call, at offset
    // 0x60 or 0x6C. Bit 0x0002 of the game-state halfword leaves green and blue at 255.
    for (const Row& r : std::vector<Row>{{"hits at the limit", 3, 0, 0x22220060, cr::recover, 180, 100},
                                         {"hits past the limit", 4, 0, 0x2222006C, cr::flicker, 180, 100},
                                         {"plain tint", 2, 0x0002, 0x22220060, cr::recover, 255, 255}}) {
        SCOPED_TRACE(r.name);
        mem.write_u8(var::hits, r.hits);
        mem.write_u16(game_state + 0x30, r.plain);
        mem.write_u8(var::follow_camera, 1);
        // A nonzero start value shows which path writes here: only the row that goes on to the
        // flicker ends with 0.
        mem.write_u16(game_state + 0xB9A, 3);
        // The position (30, 40) lies exactly 50 from the origin, which keeps the camera arithmetic
        // below free of rounding.
        const testbench::SceneActor c = creature(cr::stunned, 13, 30.0f, 40.0f);
        part_point[0] = 1.0f;
        part_point[1] = 2.0f;
        part_point[2] = 3.0f;
        call_state(cr::stunned, c.task);
        EXPECT_EQ(handler(c.task), cr::stunned);
        EXPECT_EQ(last_contact_record(), r.record_word);
        // The camera target is the position of part 6, which the double reports as the point (1,
        // 2, 3) set above.
        EXPECT_EQ(more->part_position.calls().back().a3, 6u);
        ASSERT_EQ(services->camera.calls().size(), 1u);
        const auto cam = testbench::camera_request(services->camera.calls()[0]);
        EXPECT_EQ(cam.tag, 0x8025BECCu);
        EXPECT_EQ(cam.number, 861u);
        EXPECT_EQ(cam.owner, c.task);
        EXPECT_EQ(cam.mode, 0u);
        EXPECT_EQ(cam.kind, 1u);
        EXPECT_EQ(cam.eye_time, 4.0f);
        // The eye is moved 100 units from the creature toward the origin: 30 - 100 * 30 / 50 = -30
        // here and 40 - 100 * 40 / 50 = -40 for z. A creature exactly at the origin would make
        // this divisor zero.
        EXPECT_EQ(cam.eye[0], 30.0f - 100.0f * 30.0f / 50.0f);
        EXPECT_EQ(cam.eye[1], 230.0f);
        EXPECT_EQ(cam.eye[2], 40.0f - 100.0f * 40.0f / 50.0f);
        EXPECT_EQ(cam.target_time, 4294967296.0f);
        EXPECT_EQ(cam.target[0], 1.0f);
        EXPECT_EQ(cam.target[1], 2.0f);
        EXPECT_EQ(cam.target[2], 3.0f);
        EXPECT_EQ(cam.f1, 0.0f);
        EXPECT_EQ(cam.f2, 35.0f);
        EXPECT_EQ(cam.w1, -1);
        EXPECT_EQ(cam.w2, -1);
        EXPECT_EQ(var_u8(var::follow_camera), 0);
        EXPECT_EQ(var_u8(var::stunned), 1);
        // The tint starts at part 1, and the loop after the second call expects 255 in the same
        // parts, so tinting and restoring must cover the same range.
        for (uint32_t i = 1; i < 13; ++i) {
            EXPECT_EQ(mem.u8(c.records[i] + 0x49), r.green) << i;
            EXPECT_EQ(mem.u8(c.records[i] + 0x4A), r.blue) << i;
        }
        EXPECT_EQ(mem.u8(c.records[0] + 0x49), 0) << "part 0 is not tinted";
        mem.write_u32(c.task + 0x2C, 0x80);
        services->animate_model_ended.script_returns({1}, 0);
        call_state(cr::stunned, c.task);
        EXPECT_EQ(handler(c.task), r.successor);
        for (uint32_t i = 1; i < 13; ++i) {
            EXPECT_EQ(mem.u8(c.records[i] + 0x49), 255) << i;
            EXPECT_EQ(mem.u8(c.records[i] + 0x4A), 255) << i;
        }
        EXPECT_EQ(mem.u32(c.task + 0x2C) & 0x80, 0u);
        EXPECT_EQ(mem.u16(game_state + 0xB9A), r.successor == cr::flicker ? 0 : 3);
        retire(c.task);
        // The next row asserts exactly one camera request, so this row's request must not remain
        // in the log.
        services->camera.clear_calls();
    }
}

TEST_F(Scene41Flight, TheRecoveryWaitsToFaceThePlayer) {
    const int16_t ahead = direction_to(0.0f, 100.0f);
    const testbench::SceneActor c = creature(cr::recover, 13, 0.0f, 0.0f, static_cast<int16_t>(ahead + 4096));
    // Both flags start at 1 so that their clearing is visible. It may happen only when the
    // creature faces the player: the first call must leave the stunned flag set.
    mem.write_u8(var::stunned, 1);
    mem.write_u8(var::burst, 1);
    call_state(cr::recover, c.task);
    EXPECT_EQ(handler(c.task), cr::recover);
    EXPECT_EQ(var_u8(var::stunned), 1);
    mem.write_u16(c.records[0] + 0x12, static_cast<uint16_t>(ahead));
    call_state(cr::recover, c.task);
    EXPECT_EQ(handler(c.task), cr::watch);
    EXPECT_EQ(var_u8(var::follow_camera), 1);
    EXPECT_EQ(var_u8(var::stunned), 0);
    EXPECT_EQ(var_u8(var::burst), 0);
    EXPECT_EQ(last_contact_record(), 0x22220024u);
}

TEST_F(Scene41Flight, TheFlickerVanishAndEndRemoveTheCreature) {
    const testbench::SceneActor c = creature(cr::flicker);
    mem.write_u32(var::creature_task, c.task);
    mem.write_u8(var::stunned, 1);
    // The vanishing has to remove a real entry, so one is registered here for the creature's first
    // part, with pointers to three consecutive words of its first record.
    call(s11::add_registry_entry_address,
         {c.parts[0], uint32_t{0}, c.records[0] + 4, c.records[0] + 8, c.records[0] + 12});
    // Two zeros keep the flicker going for the two frames below; the 1 that follows ends it on the
    // third.
    more->flicker.script_returns({0, 0}, 1);
    frames(2);
    EXPECT_EQ(handler(c.task), cr::flicker);
    const auto& f = more->flicker.calls()[0];
    EXPECT_EQ(f.a0, c.task);
    EXPECT_EQ(f.a1, 255u);
    EXPECT_EQ(f.a2, 64u);
    frame();
    ASSERT_EQ(handler(c.task), cr::vanish);
    frame();
    EXPECT_EQ(handler(c.task), cr::end);
    EXPECT_EQ(var_u8(var::gone), 1);
    EXPECT_EQ(var_u8(var::stunned), 0);
    EXPECT_EQ(var_u32(var::creature_task), 0u);
    EXPECT_EQ(var_u8(var::follow_camera), 1);
    // The three registry slots are 16 bytes apart and begin with the object's address; none may
    // still name the removed part.
    for (uint32_t s = 0x801BEB50; s < 0x801BEB50 + 3 * 16; s += 16) EXPECT_NE(mem.u32(s), c.parts[0]);
    // The vanishing has already cleared this variable, so it is filled again to show that the end
    // state clears it too.
    mem.write_u32(var::creature_task, c.task);
    call_state(cr::end, c.task);  // the second removal finds nothing and is harmless
    EXPECT_EQ(handler(c.task), retire_actor);
    EXPECT_EQ(var_u32(var::creature_task), 0u);
}

}  // namespace
