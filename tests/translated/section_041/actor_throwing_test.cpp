// The large actor's throws: the marker facing window (639 and 7553 count, 640
// and 8191 do not), the straight shot with its slot, the cases that start
// nothing, the volley's timing with the player's point in each slot, the full
// slot table, the intro's shortcuts and the camera onto the volley point, and
// the rest and end.
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
using testbench::GuestRange;

// Covers two chains of states that both end in the director: aim_at_marker and after_shot for a
// single shot, and volley_aim, windup, fire, await_touch, rest and volley_end for a volley. A
// throw needs two things, a free entry in a table of nine slots and a task from descriptor
// creation, which is faked and hands out tasks spawned beforehand. The task keeps its slot's index
// and the slot keeps the target point, so the two must agree. The countdown at 0x90 serves windup
// and fire, and the one at 0x94 the rest. Slots and scripted answers outlive a case, so the loops
// free and retire what they used.
constexpr uint32_t aim_at_marker = 0x80247C54, after_shot = 0x80247EB0, volley_aim = 0x80247FEC,
                   windup = 0x80248280, fire = 0x80248484, await_touch = 0x80248738, rest = 0x802487AC,
                   volley_end = 0x80248860;
constexpr uint32_t director = 0x8024564C, await_flag_320 = 0x802454C4;
constexpr uint32_t marker_point = 0x8025C70C, volley_count = 0x80258FD8, sound_set = 0x8025C7E8;
constexpr uint32_t parked = 0x80240C38;  // an empty handler of the module

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class Scene41Throwing : public Scene41Test {
protected:
    // The defaults make a shot due: the player at (5, 110) is 5 and 10 units from the marker point
    // at (0, 100), and 25 + 100 = 125 is below the 400 written here. Tests then break one
    // condition at a time.
    void SetUp() override {
        Scene41Test::SetUp();
        // Each record's words hold their own addresses, so a recorded argument tells which record
        // it came from.
        for (uint32_t v : {0x80258F0Cu, 0x80258F24u, 0x80258F30u, 0x80258F3Cu}) mem.write_words(v, {v, v + 4, v + 8});
        // The five words of a descriptor return as a1, a2, a3 and the first two stack words of the
        // creation call. The 0x4101 and 0x4102 tell the straight shot from the volley's throws.
        mem.write_words(0x80258EA4, {0x4101, 3, 0, 0x802492E8, 0});
        mem.write_words(0x80258EB8, {0x4102, 3, 0, 0x8024AAEC, 0});
        mem.write_f32(0x8025C5D0, 400.0f);  // the shot: the player within 20 of the marker point
        mem.write_f32(0x8025C5D4, 1.5f);
        mem.write_f32(0x8025C5D8, 2.5f);
        set_marker(0.0f, 200.0f, 100.0f, 1234.9f);
        place_player(5.0f, 200.0f, 110.0f);
        // The rest takes its length from this answer, so the fixed 21 makes its frame count
        // predictable.
        more->rng.script_returns({}, 21);
    }
    void set_marker(float x, float y, float z, float yaw) {
        mem.write_f32(marker_point, x);
        mem.write_f32(marker_point + 4, y);
        mem.write_f32(marker_point + 8, z);
        mem.write_f32(marker_point + 12, yaw);
    }
    // Uses the guest's own arctangent, so the expected angles carry the same rounding as the
    // tested code. The direction is from the origin, where thrower() places the actor.
    int16_t direction_to(float x, float z) {
        return static_cast<int16_t>(call(s6::atan2_13bit_address, {testbench::F32{x}, testbench::F32{z}}).v0_s32());
    }
    // The actor at the origin with yaw `yaw` (8 parts: part 6 is the volley point).
    testbench::SceneActor thrower(uint32_t state, int16_t yaw = 0) {
        const testbench::SceneActor a = creature(state, 8, 0.0f, 0.0f, yaw);
        // The setup state normally stores this; a thrower starts in a later state, so it is filled
        // in here.
        mem.write_u32(var::actor_task, a.task);
        return a;
    }
    // Tasks the descriptor creation hands out, in order.
    std::vector<uint32_t> made(int n) {
        // The tasks are real, so the throw can write into them. Once the n answers are used up the
        // fake returns 0, meaning no task, so a throw too many cannot reuse one.
        std::vector<uint32_t> out;
        std::vector<int32_t> answers;
        for (int i = 0; i < n; ++i) {
            out.push_back(spawn(parked));
            answers.push_back(static_cast<int32_t>(out.back()));
        }
        more->from_descriptor.script_returns(answers, 0);
        return out;
    }
    // An entry is 20 bytes: a state byte, then words at 4, 8 and 12 for the point and at 16 for
    // the yaw. Entry 3 starts 60 bytes in.
    uint32_t slot(uint32_t n) const { return var::projectile_slots + 20 * n; }
    // Uses 2 because a throw marks its slot with 1, so the entries taken here stay distinct from
    // new ones.
    void take_slots(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) mem.write_u8(slot(i), 2);
    }
    void eye_at(float x, float y, float z) {
        mem.write_f32(camera_record + 0x30, x);
        mem.write_f32(camera_record + 0x34, y);
        mem.write_f32(camera_record + 0x38, z);
    }
};

TEST_F(Scene41Throwing, TheMarkerFacingWindowIs639) {
    const int16_t toward = direction_to(0.0f, 100.0f);
    struct Row {
        uint32_t d;
        bool facing;
    };
    // The difference is taken modulo 8192, so 7553 is 639 to the other side: 8192 - 639. The rows
    // on each side of 639 and 7553 fix the window to a single step.
    for (const Row& r : {Row{0, true}, Row{639, true}, Row{7553, true}, Row{8190, true}, Row{640, false},
                         Row{7552, false}, Row{8191, false}}) {
        SCOPED_TRACE(r.d);
        // The mask keeps the yaw within 13 bits when direction and offset pass 8191.
        const testbench::SceneActor a = thrower(aim_at_marker, static_cast<int16_t>((toward + r.d) & 0x1FFF));
        const std::vector<uint32_t> tasks = made(1);
        more->from_descriptor.clear_calls();
        call_state(aim_at_marker, a.task);
        EXPECT_EQ(handler(a.task), r.facing ? after_shot : aim_at_marker);
        EXPECT_EQ(more->from_descriptor.calls().size(), r.facing ? 1u : 0u);
        EXPECT_EQ(mem.u16(a.model + 0x78), r.facing ? 1 : 0);
        // The marker is shown whether or not the shot starts, unlike the arming above, which comes
        // with the shot.
        EXPECT_EQ(var_u32(var::marker), 1u);
        // Frees the slot the shot took, so each row starts with an empty table.
        mem.write_u8(slot(0), 0);
        retire(tasks[0]);
        retire(a.task);
    }
}

TEST_F(Scene41Throwing, TheStraightShotTakesTheFirstFreeSlotWithTheMarkerPointTruncated) {
    // The fractions show rounding toward zero: -10.75 is stored as -10, where rounding down would
    // give -11. The yaw 1234.9 likewise becomes 1234.
    set_marker(-10.75f, 200.5f, 100.25f, 1234.9f);
    // Moved along with the marker to stay in range: 5.75 and 9.75 away, 33.0625 + 95.0625 =
    // 128.125, below 400.
    place_player(-5.0f, 200.0f, 110.0f);
    const testbench::SceneActor a = thrower(aim_at_marker, direction_to(-10.75f, 100.25f));
    take_slots(3);
    const std::vector<uint32_t> tasks = made(1);
    call_state(aim_at_marker, a.task);
    ASSERT_EQ(handler(a.task), after_shot);
    ASSERT_EQ(more->from_descriptor.calls().size(), 1u);
    const auto& c = more->from_descriptor.calls()[0];
    EXPECT_EQ(c.a0, a.task);
    EXPECT_EQ(c.a1, 0x4101u);
    EXPECT_EQ(c.a2, 3u);
    EXPECT_EQ(c.a3, 0u);
    EXPECT_EQ(c.stack[0], 0x802492E8u);
    EXPECT_EQ(c.stack[1], 0u);
    EXPECT_EQ(c.stack[2], 3u) << "layer 3";
    // The task's copy of its slot number, the only link from the projectile to its target point.
    // Slots 0 to 2 were taken, so 3 is the first free one.
    EXPECT_EQ(mem.u16(tasks[0] + 0x90), 3);
    EXPECT_EQ(mem.u8(slot(3)), 1);
    EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(3) + 4)), -10);
    EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(3) + 8)), 200);
    EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(3) + 12)), 100);
    EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(3) + 16)), 1234);
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), static_cast<uint16_t>(direction_to(-10.75f, 100.25f))) << "no turn";

    // After the shot: on touch, sound 1737 and the director.
    services->animate_model_ended.script_returns({0, 1}, 0);
    // The first answer is 0, so the state stays and raises bit 0x80. The second is 1, so it clears
    // the bit, plays the sound and leaves.
    call_state(after_shot, a.task);
    EXPECT_EQ(handler(a.task), after_shot);
    EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
    call_state(after_shot, a.task);
    EXPECT_EQ(handler(a.task), director);
    EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0u);
    ASSERT_EQ(more->positional.calls().size(), 1u);
    EXPECT_EQ(more->positional.calls()[0].a3, 1737u);
    EXPECT_EQ(more->positional.calls()[0].stack[0], bits(1.5f));
}

TEST_F(Scene41Throwing, NoShotKeepsTurningTowardThePlayer) {
    struct Row {
        const char* name;
        float px, pz;  // the player
        uint32_t taken;
        bool task_made;
        bool asked;  // the descriptor creation was called
    };
    // One refusal for each condition, in the order they are met. At 20 units the square is exactly
    // 400, which is not below it. With a full table no task is asked for, so none is created
    // without a slot. In the last row the creation is asked and returns 0.
    const std::vector<Row> rows{
        {"player exactly 20 from the point", 20.0f, 100.0f, 0, true, false},
        {"all nine slots taken", 5.0f, 110.0f, 9, true, false},
        {"no task returned", 5.0f, 110.0f, 0, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        place_player(r.px, 200.0f, r.pz);
        // An offset of 300 is well inside the 639 window, so a refusal comes from the row's own
        // condition and not from the facing.
        const int16_t yaw = static_cast<int16_t>(direction_to(0.0f, 100.0f) + 300);  // facing the point, not the player
        const testbench::SceneActor a = thrower(aim_at_marker, yaw);
        take_slots(r.taken);
        std::vector<uint32_t> tasks;
        if (r.task_made) tasks = made(1);
        else more->from_descriptor.script_returns({}, 0);
        more->from_descriptor.clear_calls();
        call_state(aim_at_marker, a.task);
        EXPECT_EQ(handler(a.task), aim_at_marker);
        EXPECT_EQ(more->from_descriptor.calls().size(), r.asked ? 1u : 0u);
        EXPECT_EQ(mem.u16(a.model + 0x78), 1) << "facing arms";
        EXPECT_NE(mem.u16(a.records[0] + 0x12), static_cast<uint16_t>(yaw)) << "turned toward the player";
        // Also covers the failed creation: the slot it had found must still read 0, or each
        // failure would use up an entry.
        for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem.u8(slot(i)), i < r.taken ? 2 : 0);
        for (uint32_t t : tasks) retire(t);
        for (uint32_t i = 0; i < 9; ++i) mem.write_u8(slot(i), 0);
        retire(a.task);
    }
}

TEST_F(Scene41Throwing, TheVolleyThrowsAtTimer36_24_12And0WithThePlayersPointInEachSlot) {
    const testbench::SceneActor a = thrower(fire);
    // The state acts on the timer before counting it down, so frame f sees 41 - f. Frame 5 sees 36
    // and frame 41 sees 0.
    mem.write_u16(a.task + 0x90, 40);
    mem.write_u32(volley_count, 0);
    eye_at(0.0f, 0.0f, 0.0f);
    const std::vector<uint32_t> tasks = made(4);
    std::vector<int> throw_frames;
    for (int f = 1; f <= 41; ++f) {
        // The player's point and yaw change every frame, so each slot shows on which frame it was
        // filled. Frame 5 has x 50.5, stored as 50, and the fixed z -3.5 is stored as -3.
        place_player(10.0f * static_cast<float>(f) + 0.5f, 200.75f, -3.5f);
        // Stored as a halfword, so -5 is 0xFFFB. The slot must hold it sign-extended as -5, not as
        // 65531.
        mem.write_u16(player_record + 0x12, static_cast<uint16_t>(-f));
        // A throw is noticed by the growing number of creation calls, so the test needs no
        // knowledge of the timer.
        const size_t before = more->from_descriptor.calls().size();
        frame();
        if (more->from_descriptor.calls().size() != before) throw_frames.push_back(f);
        if (f < 41) {
            ASSERT_EQ(handler(a.task), fire) << f;
        }
    }
    EXPECT_EQ(throw_frames, (std::vector<int>{5, 17, 29, 41})) << "timer values 36, 24, 12, 0";
    EXPECT_EQ(handler(a.task), await_touch);
    // The last frame still counts down, taking 0 to 0xFFFF. The next state must not take this
    // halfword for a fresh timer.
    EXPECT_EQ(mem.u16(a.task + 0x90), 0xFFFF);
    EXPECT_EQ(mem.u32(volley_count), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(more->from_descriptor.calls()[i].a1, 0x4102u);
        EXPECT_EQ(more->from_descriptor.calls()[i].stack[0], 0x8024AAECu);
        EXPECT_EQ(more->from_descriptor.calls()[i].stack[2], 3u);
        // Two separate numbers: 0x90 is the slot and 0x9A the place in the volley. They agree here
        // only because the table was empty.
        EXPECT_EQ(mem.u16(tasks[i] + 0x90), i);
        EXPECT_EQ(mem.u16(tasks[i] + 0x9A), i);
        const int f = throw_frames[i];
        EXPECT_EQ(mem.u8(slot(i)), 1);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(i) + 4)), 10 * f);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(i) + 8)), 200);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(i) + 12)), -3);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(i) + 16)), -f) << "the yaw as a signed word";
    }
    EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
    EXPECT_EQ(services->animate_model_ended.calls().size(), 41u) << "a body collision every frame";
    EXPECT_TRUE(more->contact.calls().empty()) << "no contact test";
}

TEST_F(Scene41Throwing, AFullSlotTableSkipsThrowsAndTheNextVolleyCountsFromZero) {
    const testbench::SceneActor a = thrower(fire);
    mem.write_u16(a.task + 0x90, 40);
    // Leaves slots 7 and 8. The throws due at timer 36 and 24 take them; those at 12 and 0 find no
    // slot and do not ask for a task.
    take_slots(7);
    const std::vector<uint32_t> tasks = made(4);
    frames(41);
    EXPECT_EQ(handler(a.task), await_touch) << "the volley still ends after 41 frames";
    EXPECT_EQ(more->from_descriptor.calls().size(), 2u) << "two free slots";
    EXPECT_EQ(mem.u32(volley_count), 2u);
    EXPECT_EQ(mem.u16(tasks[0] + 0x90), 7);
    EXPECT_EQ(mem.u16(tasks[1] + 0x90), 8);
    // A failed start takes nothing: the index is not used up.
    const testbench::SceneActor b = thrower(fire);
    // Starting at 12 makes throws due on frames 1 and 13. The first is answered 0 and the second
    // gets a task.
    for (uint32_t i = 0; i < 9; ++i) mem.write_u8(slot(i), 0);
    mem.write_u16(b.task + 0x90, 12);
    mem.write_u32(volley_count, 0);
    // Marked with 0x55 so that the 0 expected below must have been written by the throw.
    mem.write_u16(tasks[2] + 0x90, 0x55);
    more->from_descriptor.script_returns({0, static_cast<int32_t>(tasks[2])}, 0);
    frames(13);
    // The count includes the two calls of the first volley: 2 + 2 = 4.
    EXPECT_EQ(more->from_descriptor.calls().size(), 4u);
    EXPECT_EQ(mem.u32(volley_count), 1u);
    // The failed throw did not advance the volley count, so the next one is still number 0.
    EXPECT_EQ(mem.u16(tasks[2] + 0x9A), 0);
    EXPECT_EQ(mem.u16(tasks[2] + 0x90), 0) << "slot 0 again after the failed start";
    // The aim of the next volley counts from 0 again.
    retire(b.task);
    const testbench::SceneActor c = thrower(volley_aim);
    mem.write_u32(volley_count, 3);
    call_state(volley_aim, c.task);
    EXPECT_EQ(mem.u32(volley_count), 0u);
}

TEST_F(Scene41Throwing, TheAimSetsTheVolleyPointAndMovesTheCameraUnlessTheIntroRuns) {
    part_point[0] = 30.0f;
    part_point[1] = 250.0f;
    part_point[2] = 40.0f;
    place_player(0.0f, 200.0f, 150.0f);  // in line with the marker point: facing it, the turn has nothing to do
    struct Row {
        const char* name;
        uint8_t intro;
        int16_t off;       // yaw minus the direction to the marker point
        float eye_x, eye_z;
        uint32_t next;     // 0: stays
        bool point_set, camera;
        uint8_t follow;    // after (9: untouched)
        bool turned;
    };
    // Eye distance is |dx| + |dz| from (30, 40): (80, 41) gives 50 + 1 = 51 and the camera moves,
    // (55, 15) gives 25 + 25 = 50 and it does not. Height is left out, as 7 against 250 would
    // otherwise move it every time. The facing window ends at 511, narrower than the single shot's
    // 639.
    const std::vector<Row> rows{
        {"facing, eye 51 away", 0, 0, 80.0f, 41.0f, windup, true, true, 0, false},
        {"facing, eye exactly 50 away", 0, 0, 55.0f, 15.0f, windup, true, false, 9, false},
        {"facing at 511", 0, 511, 500.0f, 500.0f, windup, true, true, 0, true},
        {"not facing at 512", 0, 512, 500.0f, 500.0f, 0, false, false, 9, true},
        {"intro, not facing", 1, 2000, 500.0f, 500.0f, windup, false, false, 9, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int16_t yaw = static_cast<int16_t>((direction_to(0.0f, 100.0f) + r.off) & 0x1FFF);
        const testbench::SceneActor a = thrower(volley_aim, yaw);
        mem.write_u8(sound_set, r.intro);
        // Neither 9 here nor the -1.0 in the volley point is written by the state, so a skipped
        // step can be told from one that wrote 0.
        mem.write_u8(var::follow_camera, 9);
        mem.write_u32(var::marker, 1);
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(var::volley + 4 * i, -1.0f);
        eye_at(r.eye_x, 7.0f, r.eye_z);
        mem.write_f32(camera_record + 0x34, 7.0f);
        services->camera.clear_calls();
        more->part_position.clear_calls();
        call_state(volley_aim, a.task);
        EXPECT_EQ(handler(a.task), r.next == 0 ? volley_aim : r.next);
        EXPECT_EQ(var_u32(var::marker), 0u);
        // The 32 is the wind-up's countdown, set only on the handover. The state that stays keeps
        // the 0 it started with.
        EXPECT_EQ(mem.u16(a.task + 0x90), r.next != 0 ? 32 : 0);
        EXPECT_EQ(mem.u16(a.model + 0x78), r.next != 0 ? 1 : 0);
        EXPECT_EQ(mem.f32(var::volley), r.point_set ? 30.0f : -1.0f);
        EXPECT_EQ(mem.f32(var::volley + 8), r.point_set ? 40.0f : -1.0f);
        if (r.point_set) {
            EXPECT_EQ(more->part_position.calls().back().a3, 6u);
        }
        ASSERT_EQ(services->camera.calls().size(), r.camera ? 1u : 0u);
        if (r.camera) {
            // The request keeps the eye where it already is and turns only the target onto the
            // volley point, so the view swings without travelling. The follow camera is switched
            // off with it; otherwise its own request could compete with this one.
            const testbench::SeenCameraRequest q = testbench::camera_request(services->camera.calls()[0]);
            EXPECT_EQ(q.tag, 0x8025C414u);
            EXPECT_EQ(q.number, 1437u);
            EXPECT_EQ(q.owner, a.task);
            EXPECT_EQ(q.kind, 1u);
            EXPECT_EQ(q.eye_time, 4.0f);
            EXPECT_EQ(q.eye[0], r.eye_x);
            EXPECT_EQ(q.eye[1], 7.0f);
            EXPECT_EQ(q.eye[2], r.eye_z);
            EXPECT_EQ(q.target_time, 4294967296.0f);
            EXPECT_EQ(q.target[0], 30.0f);
            EXPECT_EQ(q.target[1], 250.0f);
            EXPECT_EQ(q.target[2], 40.0f);
            EXPECT_EQ(q.f1, 0.0f);
            EXPECT_EQ(q.f2, 35.0f);
            EXPECT_EQ(q.w1, -1);
            EXPECT_EQ(q.w2, -1);
        }
        EXPECT_EQ(var_u8(var::follow_camera), r.follow);
        // At 511 the actor still turns on the frame it hands over, while in the intro it does not
        // turn at all.
        EXPECT_EQ(mem.u16(a.records[0] + 0x12) != static_cast<uint16_t>(yaw), r.turned);
        retire(a.task);
    }
}

TEST_F(Scene41Throwing, TheWindUpAndThrowsMoveTheCameraOntoTheVolleyPoint) {
    mem.write_f32(var::volley, 100.0f);
    mem.write_f32(var::volley + 4, 50.0f);
    mem.write_f32(var::volley + 8, 0.0f);
    eye_at(0.0f, 10.0f, 0.0f);
    struct Row {
        const char* name;
        uint32_t state;
        uint8_t intro;
        uint32_t tag, number;  // 0: no camera
    };
    // The eye is 100 units from the volley point on x, beyond the 50 limit, so a camera request is
    // due in each row. The intro silences it in fire but not in the wind-up.
    for (const Row& r : {Row{"wind-up", windup, 0, 0x8025C468, 1454}, Row{"wind-up, intro", windup, 1, 0x8025C468, 1454},
                         Row{"fire", fire, 0, 0x8025C4C0, 1481}, Row{"fire, intro", fire, 1, 0, 0}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = thrower(r.state);
        mem.write_u8(sound_set, r.intro);
        // At 5 neither state ends, and fire throws only at 36, 24, 12 and 0, so one call shows
        // just the camera, the bit and the countdown.
        mem.write_u16(a.task + 0x90, 5);
        services->camera.clear_calls();
        call_state(r.state, a.task);
        ASSERT_EQ(services->camera.calls().size(), r.tag != 0 ? 1u : 0u);
        if (r.tag != 0) {
            const testbench::SeenCameraRequest q = testbench::camera_request(services->camera.calls()[0]);
            EXPECT_EQ(q.tag, r.tag);
            EXPECT_EQ(q.number, r.number);
            EXPECT_EQ(q.eye[1], 10.0f);
            EXPECT_EQ(q.target[0], 100.0f);
            EXPECT_EQ(q.target[1], 50.0f);
        }
        EXPECT_EQ(mem.u16(a.task + 0x90), 4);
        EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
        retire(a.task);
    }
    // The wind-up's end: armed, the throws' timer 40, the work bit cleared, sound 1737.
    const testbench::SceneActor a = thrower(windup);
    // The timer is 0 in a new task, so a single call reaches the end of the wind-up.
    call_state(windup, a.task);
    EXPECT_EQ(handler(a.task), fire);
    EXPECT_EQ(mem.u16(a.task + 0x90), 40);
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);
    EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0u);
    ASSERT_EQ(more->positional.calls().size(), 1u);
    EXPECT_EQ(more->positional.calls()[0].a3, 1737u);
    EXPECT_EQ(more->positional.calls()[0].stack[0], bits(2.5f));
}

TEST_F(Scene41Throwing, AfterTheThrowsTheTouchTheRestAndTheEnd) {
    const testbench::SceneActor a = thrower(await_touch);
    mem.write_u32(a.task + 0x2C, 0x80);
    mem.write_u8(var::follow_camera, 0);
    // One frame without a touch, then one with it. The follow camera comes back only with the
    // touch.
    services->animate_model_ended.script_returns({0, 1}, 0);
    frame();
    EXPECT_EQ(handler(a.task), await_touch);
    frame();
    EXPECT_EQ(handler(a.task), rest);
    EXPECT_EQ(var_u8(var::follow_camera), 1);
    EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0u);
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);
    more->contact.script_returns({1}, 0);
    frame();
    EXPECT_EQ(handler(a.task), rest) << "its contact test first";
    frame();
    EXPECT_EQ(handler(a.task), volley_end);
    // The rest's length is the random answer itself, drawn with the argument 64.
    EXPECT_EQ(mem.u16(a.task + 0x94), 21);
    EXPECT_EQ(more->rng.calls().back().a0, 64u);
    // Both are cleared so that the values checked at the end must come from volley_end.
    mem.write_u16(a.model + 0x78, 0);
    mem.write_u32(var::marker, 0);
    // A count of 21 lasts 22 frames: 21 frames bring it to 0, and the next one sees the 0, counts
    // on to 0xFFFF and leaves.
    frames(21);
    EXPECT_EQ(handler(a.task), volley_end);
    frame();
    EXPECT_EQ(handler(a.task), director);
    EXPECT_EQ(mem.u16(a.task + 0x94), 0xFFFF);
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);
    EXPECT_EQ(var_u32(var::marker), 1u);
    // During the intro the end goes back to the intro's flag-320 wait, the marker left hidden.
    const testbench::SceneActor b = thrower(volley_end);
    // The sound_set byte chooses the way out: 1 returns to the intro's wait, and 0, as above, goes
    // to the director and shows the marker.
    mem.write_u8(sound_set, 1);
    mem.write_u32(var::marker, 0);
    call_state(volley_end, b.task);
    EXPECT_EQ(handler(b.task), await_flag_320);
    EXPECT_EQ(var_u32(var::marker), 0u);
}

TEST_F(Scene41Throwing, EachStateWritesOnlyItsFields) {
    struct Row {
        const char* name;
        uint32_t state;
        uint16_t timer;
        bool touch;
        uint32_t next;
    };
    // Far from the volley point, so the states that can move the camera take that path too and
    // have its writes checked.
    eye_at(500.0f, 0.0f, 500.0f);
    part_point[0] = 1.0f;
    for (const Row& r : {Row{"aim at marker", aim_at_marker, 0, false, after_shot},
                         Row{"after shot", after_shot, 0, true, director}, Row{"volley aim", volley_aim, 0, false, windup},
                         Row{"wind-up", windup, 0, false, fire}, Row{"fire", fire, 0, false, await_touch},
                         Row{"await touch", await_touch, 0, true, rest}, Row{"rest", rest, 0, false, volley_end},
                         Row{"end", volley_end, 0, false, director}}) {
        SCOPED_TRACE(r.name);
        // Facing the marker point lets both aiming states finish in one call, as the zero timers
        // and the touch answer do for the others.
        const testbench::SceneActor a = thrower(r.state, direction_to(0.0f, 100.0f));
        const std::vector<uint32_t> tasks = made(1);
        mem.write_u16(a.task + 0x90, r.timer);
        services->animate_model_ended.script_returns({}, r.touch ? 1 : 0);
        // A direct call skips the scheduler, so the handler and the object list are prepared here,
        // ahead of the snapshot.
        mem.write_u32(a.task + 0x1C, r.state);
        call(s6::collect_task_objects_address, {a.task});
        testbench::MemorySnapshot before(rdram());
        call(r.state, {a.task, object_array});
        // Only slot 0 and the one prepared task are allowed, since a single call can throw at most
        // once. A write to another slot fails.
        const std::vector<GuestRange> allowed{
            {a.task + 0x1C, 4},      {a.task + 0x2C, 4},      {a.task + 0x90, 2},  {a.task + 0x94, 2},
            {a.model + 0x78, 2},     {a.records[0] + 0x12, 2}, {var::marker, 4},    {var::follow_camera, 1},
            {var::volley, 12},       {volley_count, 4},       {slot(0), 20},       {tasks[0] + 0x90, 2},
            {tasks[0] + 0x9A, 2}};
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(a.task), r.next);
        // The touch answer is set back to 0 and the slots are freed, because both would otherwise
        // carry over into the next state's row.
        services->animate_model_ended.script_returns({}, 0);
        for (uint32_t i = 0; i < 9; ++i) mem.write_u8(slot(i), 0);
        retire(tasks[0]);
        retire(a.task);
    }
}

}  // namespace
