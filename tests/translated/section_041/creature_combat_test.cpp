// The creature's fight states: the watch's distance bands, the facing window
// (511, 7681 and 8190 face; 512, 7680 and 8191 do not), the ready state's
// timer, hit bits and strike range, the attack's strike that hits once per
// window with its quarter-turn push, the previous frame's hit bit that holds
// off the flight, the cool-down and the swing.
#include <bit>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
namespace cr = scene41_test::creature;

// The tests put one creature into a given state, run that state with call_state, and read the
// outcome from the task's handler, its memory words and the calls recorded by the fixture's
// doubles. Rows of a loop share those call logs, so a row retires its creature and clears the logs
// whose size or full contents the next row compares.
class Scene41Combat : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        // Six distinct volume factors, 0.125 to 0.75, let a test tell which table entry a state
        // read: 0.125 is the first, 0.375 the third, 0.625 the fifth. Multiples of 0.125 are exact
        // in binary, so the tests can compare them with EXPECT_EQ.
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(0x8025BF60 + 4 * i, 0.125f * static_cast<float>(i + 1));
        mem.write_u32(var::push_extra, 80);
        // Random draws yield 17 throughout, which makes the timers predictable: the 145 expected
        // on entering the ready state is 128 + 17.
        more->rng.script_returns({}, 17);
    }
    // The creature at the origin with yaw `yaw`, the player at (x, z); 13 parts (part 12 strikes, 6 ends the movement).
    testbench::SceneActor at_origin(uint32_t state, int16_t yaw, float player_x, float player_z) {
        place_player(player_x, 0.0f, player_z);
        return creature(state, 13, 0.0f, 0.0f, yaw);
    }
    // Asks the translated arctangent itself, so the expected directions share its rounding and its
    // 13-bit scale, where 8192 units make a full turn, 4096 a half and 2048 a quarter.
    int16_t direction_to(float x, float z) {
        return static_cast<int16_t>(call(s6::atan2_13bit_address, {testbench::F32{x}, testbench::F32{z}}).v0_s32());
    }
    // The factor is the first stack argument, recorded as a raw word, so its bits are
    // reinterpreted rather than converted as an integer.
    float factor_of(const testbench::RecordedCall& c) { return std::bit_cast<float>(c.stack[0]); }
    // The sounds at the creature so far, the first with its volume factor; the log cleared.
    void expect_sounds(const std::vector<uint32_t>& ids, float factor) {
        EXPECT_EQ(a3s(more->positional), ids);
        // EXPECT_EQ does not stop the test, so the log may still be empty here although a sound
        // was expected; the second condition keeps the index valid. With no expected sounds the
        // factor is ignored, which is why such rows can pass 0.0f.
        if (!ids.empty() && !more->positional.calls().empty()) {
            EXPECT_EQ(factor_of(more->positional.calls()[0]), factor);
        }
        more->positional.clear_calls();
    }
};

TEST_F(Scene41Combat, TheWatchChoosesByThePlayersDistance) {
    struct Row {
        const char* name;
        float player_z;
        uint32_t successor;
    };
    // With the creature at the origin and the player on the z axis, the distance is simply
    // player_z. Only the band from 162 to 234 keeps the watch; both the nearer band and the range
    // beyond 234 lead to face_player.
    for (const Row& r : std::vector<Row>{{"beyond 234", 240.0f, cr::face_player},
                                         {"within 54", 50.0f, cr::close_turn},
                                         {"between 54 and 162", 100.0f, cr::face_player},
                                         {"between 162 and 234", 200.0f, cr::watch}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor c = at_origin(cr::watch, 2000, 0.0f, r.player_z);
        // Cleared first, so that the 1 expected after a change of state must have been written by
        // the state, while a watch that goes on must leave the 0.
        mem.write_u16(c.model + 0x78, 0);
        call_state(cr::watch, c.task);
        EXPECT_EQ(handler(c.task), r.successor);
        if (r.successor == cr::watch) {
            // Offset 0x12 of the first record holds the yaw. The two checks together require a
            // turn that is neither zero nor more than 22 units in one call.
            const int16_t yaw = static_cast<int16_t>(mem.u16(c.records[0] + 0x12));
            EXPECT_NE(yaw, 2000);
            EXPECT_LE(std::abs(yaw - 2000), 22) << "turns by at most 22";
            EXPECT_EQ(mem.u32(c.task + 0x2C) & 0x80, 0x80u);
            EXPECT_EQ(mem.u16(c.model + 0x78), 0);
        } else {
            EXPECT_EQ(mem.u32(c.task + 0x2C) & 0x80, 0u);
            EXPECT_EQ(mem.u16(c.model + 0x78), 1);
        }
        retire(c.task);
    }
}

TEST_F(Scene41Combat, TheFacingWindowIs0To511And7681To8190) {
    const int16_t a = direction_to(0.0f, 100.0f);
    // The values sit on both sides of each edge. The window is not symmetric: 8190, two units
    // short of a full turn, faces the player, but 8191, one unit short, does not. 4096 is the
    // plain case of looking the opposite way.
    for (int d : {0, 511, 7681, 8190, 512, 7680, 8191, 4096}) {
        SCOPED_TRACE(d);
        const bool faces = d <= 511 || (d >= 7681 && d <= 8190);
        // The mask wraps the sum into 0 to 8191. With a direction of 2048, for example, an offset
        // of 7681 gives 9729, which wraps to 1537.
        const testbench::SceneActor c = at_origin(cr::face_player, static_cast<int16_t>((a + d) & 0x1FFF), 0.0f, 100.0f);
        call_state(cr::face_player, c.task);
        EXPECT_EQ(handler(c.task), faces ? cr::await_contact : cr::face_player);
        ASSERT_EQ(more->positional.calls().size(), faces ? 1u : 0u);
        if (faces) {
            EXPECT_EQ(more->positional.calls()[0].a3, 1642u);
            EXPECT_EQ(factor_of(more->positional.calls()[0]), 0.125f);
        }
        retire(c.task);
        more->positional.clear_calls();
    }
}

TEST_F(Scene41Combat, AwaitingContactStartsTheReadyTimerOnACollision) {
    const testbench::SceneActor c = at_origin(cr::await_contact, 0, 0.0f, 100.0f);
    call_state(cr::await_contact, c.task);
    EXPECT_EQ(handler(c.task), cr::await_contact);
    // One scripted 1 and then 0 again: the collision is reported for a single call, and that is
    // enough to leave the state.
    services->animate_model_ended.script_returns({1}, 0);
    call_state(cr::await_contact, c.task);
    EXPECT_EQ(handler(c.task), cr::ready);
    EXPECT_EQ(mem.u16(c.task + 0x94), 145);
    EXPECT_EQ(more->rng.calls().back().a0, 128u);
    // Here the bit is set after the handover, whereas the watch's handovers leave it clear, so the
    // two kinds of transition must not be merged.
    EXPECT_EQ(mem.u32(c.task + 0x2C) & 0x80, 0x80u);
}

TEST_F(Scene41Combat, TheAttackFleesOnNewHitBitsOnly) {
    struct Row {
        const char* name;
        uint32_t previous, bits;
        uint32_t successor;
        std::vector<uint32_t> sounds;
    };
    // In the two held-off rows the earlier word contains 0x08, not the bit that arrives now. So
    // 0x08 in the word at 0x9C holds off the flight for a new 0x10 and a new 0x80 alike.
    for (const Row& r : std::vector<Row>{
             {"bit 0x10", 0, 0x10, cr::flee_await_contact, {823}},
             {"bit 0x80", 0, 0x80, cr::flee_await_landing, {}},
             {"bit 0x10 already there", 0x08, 0x10, cr::attack, {}},
             {"bit 0x80 already there", 0x08, 0x80, cr::attack, {}},
         }) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor c = at_origin(cr::attack, 0, 0.0f, 100.0f);
        mem.write_u32(c.task + 0x9C, r.previous);
        mem.write_u32(c.task + 0x30, r.bits);
        call_state(cr::attack, c.task);
        EXPECT_EQ(handler(c.task), r.successor);
        // The copy is checked in all rows, also where the creature flees, so the update at 0x9C
        // may not depend on which branch the state takes.
        EXPECT_EQ(mem.u32(c.task + 0x9C), r.bits) << "the copy of this frame's word";
        expect_sounds(r.sounds, 0.375f);
        retire(c.task);
    }
}

TEST_F(Scene41Combat, AStrikeHitsOncePerWindowWithAQuarterTurnPush) {
    struct Row {
        const char* name;
        uint32_t state;
        int16_t yaw;
        uint32_t angle;  // a0 of the push
        bool sound;
    };
    // The push angle is the yaw plus 2048. For 1000 that is 3048. For 31000 the sum 33048 is
    // 0x8118, which as a signed 16-bit value is negative and reaches a0 sign-extended as
    // 0xFFFF8118; it is not reduced to 13 bits.
    for (const Row& r : std::vector<Row>{{"attack", cr::attack, 1000, 3048, true},
                                         {"attack, the angle wraps", cr::attack, 31000, 0xFFFF8118, true},
                                         {"swing", cr::swing, 1000, 3048, false}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor c = at_origin(r.state, r.yaw, 40.0f, 40.0f);
        // In the attack and the swing the halfword at 0x94, a countdown in other states, marks the
        // strike window: 1 is open, and a hit sets it to 0.
        mem.write_u16(c.task + 0x94, 1);
        part_point[0] = 30.0f;  // taxicab 9.5 + 10 + 10 from the player at (40, 0, 40)
        part_point[1] = 9.5f;
        part_point[2] = 50.0f;
        call_state(r.state, c.task);
        ASSERT_EQ(push->calls().size(), 1u);
        EXPECT_EQ(push->calls()[0].a0, r.angle);
        EXPECT_EQ(push->calls()[0].a3, 80u);
        EXPECT_EQ(mem.u16(c.task + 0x94), 0);
        EXPECT_EQ(more->part_position.calls()[0].a3, 12u);
        const std::vector<uint32_t> expected_sounds = r.sound ? std::vector<uint32_t>{1725} : std::vector<uint32_t>{};
        EXPECT_EQ(a3s(more->positional), expected_sounds);
        // The striking part and the player have not moved, so the range test would pass again;
        // only the closed window can prevent a second push.
        call_state(r.state, c.task);
        EXPECT_EQ(push->calls().size(), 1u) << "the window is closed";
        retire(c.task);
        push->clear_calls();
        more->positional.clear_calls();
        more->part_position.clear_calls();
    }
    // Out of range (taxicab 30): no hit, the window stays open.
    const testbench::SceneActor c = at_origin(cr::attack, 0, 40.0f, 40.0f);
    mem.write_u16(c.task + 0x94, 1);
    part_point[0] = 30.0f;
    // Half a unit higher than in the rows above, this makes the distance 10 + 10 + 10 = 30 instead
    // of 29.5. The limit is strict: exactly 30 misses.
    part_point[1] = 10.0f;
    part_point[2] = 50.0f;
    call_state(cr::attack, c.task);
    EXPECT_TRUE(push->calls().empty());
    EXPECT_EQ(mem.u16(c.task + 0x94), 1);
}

TEST_F(Scene41Combat, TheMovementsEndOnObjectSixAndTheSecondContactTest) {
    struct Row {
        const char* name;
        uint32_t state;
        int32_t contact_b;
        uint32_t successor;
        uint16_t timer;
        std::vector<uint32_t> sounds;
    };
    // Each movement is run twice with part 6 already finished, so the contact result alone
    // decides. A nonzero result keeps the state, leaves the timer at 0 and plays no sound.
    for (const Row& r : std::vector<Row>{{"attack ends", cr::attack, 0, cr::cool_down, 33, {}},
                                         {"attack held by the contact test", cr::attack, 1, cr::attack, 0, {}},
                                         {"swing ends", cr::swing, 0, cr::pause_then_roam, 64, {1640}},
                                         {"swing held by the contact test", cr::swing, 1, cr::swing, 0, {}}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor c = at_origin(r.state, 0, 0.0f, 100.0f);
        // Part 6 reports the end of its movement through this byte; without it the test could not
        // tell a contact that holds the state from a movement still running.
        mem.write_u8(c.records[6] + 0x6A, 1);
        more->contact_b.script_returns({}, r.contact_b);
        call_state(r.state, c.task);
        EXPECT_EQ(handler(c.task), r.successor);
        EXPECT_EQ(mem.u16(c.task + 0x94), r.timer);
        EXPECT_EQ(a3s(more->positional), r.sounds);
        const auto& b = more->contact_b.calls().back();
        EXPECT_EQ(b.stack[1], 10u);
        EXPECT_EQ(b.stack[2], 0x1C0FFEu);
        std::vector<uint32_t> masks;
        for (const auto& m : more->masked.calls()) masks.push_back(m.a2);
        // The two masks share no bit and together fill 24 bits (0xE3F001 + 0x1C0FFE = 0xFFFFFF).
        // The second group is handled only when the contact test returns 0, and after the first.
        const std::vector<uint32_t> expected_masks =
            r.contact_b ? std::vector<uint32_t>{0xE3F001} : std::vector<uint32_t>{0xE3F001, 0x1C0FFE};
        EXPECT_EQ(masks, expected_masks);
        retire(c.task);
        more->positional.clear_calls();
        more->masked.clear_calls();
    }
}

TEST_F(Scene41Combat, TheReadyCoolDownAndCloseTurnByTimerHitBitsAndRange) {
    struct Row {
        const char* name;
        uint32_t state;
        uint16_t timer;
        uint32_t bits;
        float player_z;
        uint32_t successor;
        uint16_t timer_after;
        std::vector<uint32_t> sounds;
        float factor;
    };
    const int16_t ahead = direction_to(0.0f, 100.0f);
    // The countdown runs even on a frame that changes state, hence 5 becomes 4 in the hit rows,
    // and a timer of 0 ends by wrapping to 0xFFFF. Entering the attack replaces it with 1, an open
    // strike window. Bit 0x08 matters to the cool-down but not to the ready state, and a distance
    // of exactly 72 is still out of reach.
    for (const Row& r : std::vector<Row>{
             {"ready, timer out", cr::ready, 0, 0, 100.0f, cr::flee_await_contact, 0xFFFF, {}, 0.0f},
             {"ready, hit bit 0x10", cr::ready, 5, 0x10, 100.0f, cr::flee_await_landing, 4, {}, 0.0f},
             {"ready, hit bit 0x80", cr::ready, 5, 0x80, 100.0f, cr::flee_await_landing, 4, {}, 0.0f},
             {"ready, other bits", cr::ready, 5, 0x08, 100.0f, cr::ready, 4, {}, 0.0f},
             {"ready, the player within 72", cr::ready, 5, 0, 70.0f, cr::attack, 1, {1645}, 0.25f},
             {"ready, the player at 72", cr::ready, 5, 0, 72.0f, cr::ready, 4, {}, 0.0f},
             {"cool-down, hit bit 0x08", cr::cool_down, 9, 0x08, 100.0f, cr::swing, 64, {}, 0.0f},
             {"cool-down, hit bit 0x80", cr::cool_down, 9, 0x80, 100.0f, cr::swing, 64, {}, 0.0f},
             {"cool-down counts", cr::cool_down, 9, 0, 100.0f, cr::cool_down, 8, {}, 0.0f},
             {"cool-down, the player beyond 180", cr::cool_down, 9, 0, 190.0f, cr::watch, 8, {}, 0.0f},
             {"cool-down runs out", cr::cool_down, 0, 0, 100.0f, cr::watch, 0xFFFF, {}, 0.0f},
             {"close turn facing", cr::close_turn, 0, 0, 100.0f, cr::swing, 1, {1645}, 0.625f},
         }) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor c = at_origin(r.state, ahead, 0.0f, r.player_z);
        mem.write_u16(c.task + 0x94, r.timer);
        mem.write_u32(c.task + 0x30, r.bits);
        call_state(r.state, c.task);
        EXPECT_EQ(handler(c.task), r.successor);
        EXPECT_EQ(mem.u16(c.task + 0x94), r.timer_after);
        // Not every state in the table has to run a contact test, so the arguments are checked
        // only where one was recorded.
        if (!more->contact.calls().empty()) {
            EXPECT_EQ(more->contact.calls().back().a0, object_array) << "the objects after the frame start";
            EXPECT_EQ(more->contact.calls().back().a1, c.model);
        }
        expect_sounds(r.sounds, r.factor);
        retire(c.task);
        more->contact.clear_calls();
    }
    // Half a turn away from the player, far outside the facing window, so a single call cannot
    // complete the turn.
    const testbench::SceneActor c = at_origin(cr::close_turn, static_cast<int16_t>(ahead + 4096), 0.0f, 100.0f);
    call_state(cr::close_turn, c.task);
    EXPECT_EQ(handler(c.task), cr::close_turn) << "still turning";
}

TEST_F(Scene41Combat, EveryStateEndsItsFrameOnTheEventCheck) {
    // Placed once before the loop, about 14 units from the origin, so it stays near for all eight
    // states.
    main_actor(10.0f, 10.0f);  // within 60: every state hands over to the flight
    for (uint32_t state : {cr::watch, cr::face_player, cr::await_contact, cr::ready, cr::attack, cr::cool_down,
                           cr::close_turn, cr::swing}) {
        SCOPED_TRACE(state);
        const testbench::SceneActor c = at_origin(state, 0, 0.0f, 100.0f);
        more->contact.clear_calls();
        call_state(state, c.task);
        EXPECT_EQ(handler(c.task), cr::flee_await_landing);
        // The handover must come before the state's own contact test and end the call; running
        // that test afterwards would let the old state act on a creature that already flees.
        EXPECT_TRUE(more->contact.calls().empty()) << "nothing more that frame";
        retire(c.task);
    }
}

}  // namespace
