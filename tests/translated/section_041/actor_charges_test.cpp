// The large actor's charges: one probe table run by both charge states (a
// hit within 40 ignored, the pillar ahead rams, bits 0x50 stun, the probe
// skipped after contact bits 0x88), the timers' ends, the facing window of
// the face states, the settle waits, and the ram's stages up to the finale.
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;

// These tests run the states of an actor's charge one frame at a time and check where each hands
// over. A state is the address held in the task's word +0x1C: a case builds an actor in one state,
// plants the inputs in guest memory and in the fakes' scripted returns, runs a single frame, then
// reads back the handler, the timer and the recorded calls. The order covered is turn to a goal,
// wait, travel or charge, then ram the pillar or recover. The fakes and guest memory are shared by
// all rows of a test, so rows clear the call logs they count and retire their tasks.
constexpr uint32_t face_start_point = 0x80245A4C, start_point_await = 0x80245B90, go_to_start_point = 0x80245C58,
                   face_charge_lane = 0x80245D78, charge_await = 0x80245EBC, charge_ahead = 0x80245F84,
                   face_for_charge = 0x802462CC, windup = 0x80246410, charge_at_player = 0x80246488,
                   ram_pillar = 0x80246814, hold_camera = 0x802472C8, await_touch_c = 0x80247420,
                   finale_begin = 0x802475F0, director = 0x8024564C;
// The charge compares the task that the ray hit with the word stored here, so a test chooses
// "pillar" or "something else" by what it writes to this address.
constexpr uint32_t pillar_task = 0x8025C6F4;

// Floats that reach a call through an integer register or the stack are recorded as raw words, so
// expectations convert the float to its bit pattern first.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Adds fakes for the ray cast, the screen shake and the state request to the shared scene fixture,
// so no real collision geometry is needed to steer a charge.
class Scene41Charges : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        // The ray fake reports only hit or no hit. The hit point and the hit task are read from
        // the game state, so each test writes them there itself.
        ray = std::make_unique<PatchedEntryFake>(s11::raycast_nearest_skip_surfaces_3_address,
                                                 s11::raycast_nearest_skip_surfaces_3);
        shake = std::make_unique<PatchedEntryFake>(s11::start_screen_shake_address, s11::start_screen_shake);
        request = std::make_unique<PatchedEntryFake>(s11::request_state_18e_address, s11::request_state_18e);
        // Five neighbouring volume words get distinct values from 0.5 to 4.5. A sound's volume
        // then shows which word the state read: for example 2.5 can only come from the third.
        for (uint32_t i = 0; i < 5; ++i) mem.write_f32(0x8025C59C + 4 * i, 0.5f + static_cast<float>(i));
        // Each random draw answers 10, which makes a drawn timer predictable: 64 + 10 = 74.
        more->rng.script_returns({}, 10);
        // The camera aimed at the obstacle looks at a part of the actor, and these three values
        // are the position expected back as its target.
        part_point[0] = 7.0f;
        part_point[1] = 8.0f;
        part_point[2] = 9.0f;
    }
    // The patches are taken off before the base fixture is torn down, the reverse of SetUp, which
    // adds them on top of a finished base.
    void TearDown() override {
        ray.reset();
        shake.reset();
        request.reset();
        Scene41Test::TearDown();
    }
    // Asks the game's own arctangent for the yaw from the origin toward (x, z), so expected angles
    // carry the same rounding as the states under test. A full turn is 8192 units.
    int16_t direction(float x, float z) {
        return static_cast<int16_t>(call(s6::atan2_13bit_address, {testbench::F32{x}, testbench::F32{z}}).v0_s32());
    }
    // The actor at (30, 0, 40) with yaw 0 (its probe runs toward +z).
    testbench::SceneActor charger(uint32_t state) {
        // Only x and z are placed. The distances in the tables are measured from here: a hit at z
        // 85 is 45 ahead, and a player at z 202 is 162 away.
        const testbench::SceneActor a = actor(state, 1);
        mem.write_f32(a.records[0] + 0x04, 30.0f);
        mem.write_f32(a.records[0] + 0x0C, 40.0f);
        return a;
    }
    std::unique_ptr<PatchedEntryFake> ray, shake, request;
};

// Both charges must give the same answer to each row, differing only in camera tag, camera number
// and volume. The rows also fix the order of the decisions: a previous contact skips everything, a
// far pillar beats the stun bits, and the stun bits count whether or not the ray hit.
TEST_F(Scene41Charges, TheProbeOfBothChargesRamsTheDistantPillarAndStunsOnBits0x50) {
    struct Member {
        const char* name;
        uint32_t state, tag, number;
        float volume;
    };
    // The volumes tie each charge to its own word of the table filled in SetUp: 2.5 is the third
    // word and 4.5 the fifth.
    const Member members[] = {{"charge ahead", charge_ahead, 0x8025C0D4, 784, 2.5f},
                              {"charge at player", charge_at_player, 0x8025C16C, 880, 4.5f}};
    struct Row {
        const char* name;
        bool hit;
        float hx, hz;  // the ray's hit point
        bool pillar;   // the hit task is the pillar
        uint32_t contact, previous;
        bool ray_cast, camera;
        uint32_t next;  // 0: stays
    };
    // The distance limit is strict: 85 - 40 = 45 counts as an obstacle, while 80 - 40 = 40 is
    // ignored. The last two rows carry contact 0x50 and still stay, because the stun is skipped
    // together with the probe.
    const std::vector<Row> rows{
        {"pillar 45 ahead", true, 30.0f, 85.0f, true, 0, 0, true, true, ram_pillar},
        {"pillar exactly 40 ahead", true, 30.0f, 80.0f, true, 0, 0, true, false, 0},
        {"other task 45 ahead", true, 30.0f, 85.0f, false, 0, 0, true, true, 0},
        {"no hit", false, 0.0f, 0.0f, true, 0, 0, true, false, 0},
        {"no hit, contact bit 0x10", false, 0.0f, 0.0f, false, 0x10, 0, true, false, hold_camera},
        {"near hit, contact bit 0x40", true, 30.0f, 70.0f, true, 0x40, 0, true, false, hold_camera},
        {"pillar ahead before the stun bits", true, 30.0f, 85.0f, true, 0x50, 0, true, true, ram_pillar},
        {"previous contact 0x08: no probe", true, 30.0f, 85.0f, true, 0x50, 0x08, false, false, 0},
        {"previous contact 0x80: no probe", true, 30.0f, 85.0f, true, 0x50, 0x80, false, false, 0},
    };
    for (const Member& m : members) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(m.name) + ": " + r.name);
            const testbench::SceneActor a = charger(m.state);
            // A second live task gives the "other task" rows a pillar word that differs from the
            // hit task.
            const uint32_t other = spawn(0x80240C38);
            mem.write_u32(pillar_task, r.pillar ? 0x80312340 : other);
            // These three words stand for the ray's result: the task it hit, then the x and z of
            // the hit point.
            mem.write_u32(game_state + 0x38C, 0x80312340);
            mem.write_f32(game_state + 0x368, r.hx);
            mem.write_f32(game_state + 0x370, r.hz);
            ray->script_returns({r.hit ? 1 : 0}, 0);
            mem.write_u32(a.task + 0x30, r.contact);
            // Word +0x9C holds the contact bits of the frame before. Either 0x08 or 0x80 in it
            // turns the probe off for this frame.
            mem.write_u32(a.task + 0x9C, r.previous);
            mem.write_u16(a.task + 0x94, 20);
            // With the follow camera on, the frame start makes one camera request of its own. That
            // is why the counts below are 1 or 2 and never 0.
            mem.write_u8(var::follow_camera, 1);
            // The player stands 100 units ahead, inside 162, so the charge at the player does not
            // leave for the director and hide the probe's result.
            place_player(30.0f, 0.0f, 140.0f);
            // Calls from the set-up and from earlier rows must go before the frame runs, since the
            // checks below count exact numbers of calls.
            ray->clear_calls();
            services->camera.clear_calls();
            more->positional.clear_calls();
            shake->clear_calls();
            call_state(m.state, a.task);
            EXPECT_EQ(handler(a.task), r.next == 0 ? m.state : r.next);
            ASSERT_EQ(ray->calls().size(), r.ray_cast ? 1u : 0u);
            if (r.ray_cast) {
                const auto& c = ray->calls()[0];
                // The ray runs from (30, 20, 40) to (30, 20, 90): 50 units along the yaw, at
                // height 20. The first two floats arrive in f12 and f14, the next two in a2 and
                // a3, and the rest on the stack.
                EXPECT_EQ(c.f12, 30.0f);
                EXPECT_EQ(c.f14, 20.0f);
                EXPECT_EQ(c.a2, bits(40.0f));
                EXPECT_EQ(c.a3, bits(30.0f));
                EXPECT_EQ(c.stack[0], bits(20.0f));
                EXPECT_EQ(c.stack[1], bits(90.0f));
            }
            // The frame start's follow camera comes first (it is on), then the probe's look at the obstacle.
            ASSERT_EQ(services->camera.calls().size(), r.camera ? 2u : 1u);
            // The look at the obstacle also switches the follow camera off, so that later frames
            // do not pull the view back to the player.
            EXPECT_EQ(var_u8(var::follow_camera), r.camera ? 0 : 1);
            if (r.camera) {
                const testbench::SeenCameraRequest q = testbench::camera_request(services->camera.calls().back());
                EXPECT_EQ(q.tag, m.tag);
                EXPECT_EQ(q.number, m.number);
                EXPECT_EQ(q.owner, a.task);
                EXPECT_EQ(q.kind, 1u);
                EXPECT_EQ(q.eye_time, 4.0f);
                // The actor at (30, 40) is 50 units from the centre, which gives the direction
                // (0.6, 0.8). Going 150 units that way subtracts (90, 120) and leaves (-60, -80).
                EXPECT_EQ(q.eye[0], -60.0f);  // 150 units from the actor towards the centre, at 230
                EXPECT_EQ(q.eye[1], 230.0f);
                EXPECT_EQ(q.eye[2], -80.0f);
                EXPECT_EQ(q.target[0], 7.0f);  // part 6
                EXPECT_EQ(q.target[2], 9.0f);
            }
            // Only the stun makes noise and shakes the screen. Ramming the pillar is silent here
            // because its effects belong to the next state.
            const bool stunned = r.next == hold_camera;
            ASSERT_EQ(more->positional.calls().size(), stunned ? 1u : 0u);
            ASSERT_EQ(shake->calls().size(), stunned ? 1u : 0u);
            if (stunned) {
                EXPECT_EQ(more->positional.calls()[0].a3, 823u);
                EXPECT_EQ(more->positional.calls()[0].stack[0], bits(m.volume));
                const auto& j = shake->calls()[0];
                EXPECT_EQ(j.f12, 2.0f);
                EXPECT_EQ(j.a2, 30u);
                EXPECT_EQ(j.a3, bits(0.7f));
                EXPECT_EQ(j.stack[0], bits(5.0f));
            }
            // Staying counts the timer down and saves this frame's contact word as the next
            // frame's "previous" one. This is how bits 0x88 seen in one frame suppress the probe
            // in the following frame.
            if (r.next == 0) {
                EXPECT_EQ(mem.u16(a.task + 0x94), 19) << "the timer runs";
                EXPECT_EQ(mem.u32(a.task + 0x9C), r.contact) << "the contact word remembered";
            } else {
                // A hand-over happens before the timer is counted, so it keeps its 20. The stun
                // leaves the contact test armed, while the ram leaves it at 0.
                EXPECT_EQ(mem.u16(a.task + 0x94), 20);
                EXPECT_EQ(mem.u16(a.model + 0x78), stunned ? 1 : 0);
            }
            retire(a.task);
            retire(other);
        }
    }
}

// The timer is lowered first and the charge ends once it drops below zero: 3 becomes 2 and goes
// on, 0 becomes 0xFFFF and ends. The time-out also wins over distance, as the third row shows with
// its player 360 units away.
TEST_F(Scene41Charges, TheTimersEndInTheRecoveryAndThePlayerChargeLeavesBeyond162Disarmed) {
    struct Row {
        const char* name;
        uint32_t state;
        uint16_t timer;
        float pz;  // the player at (30, 0, pz)
        uint32_t next;
        uint16_t timer_after, armed;
    };
    // Only the charge at the player looks at the distance. It leaves at 202 - 40 = 162 and goes on
    // at 161, while the lane charge ignores a player 360 away.
    const std::vector<Row> rows{
        {"lane charge, timer out", charge_ahead, 0, 140.0f, await_touch_c, 0xFFFF, 1},
        {"lane charge, player far", charge_ahead, 3, 400.0f, charge_ahead, 2, 0},
        {"player charge, timer out", charge_at_player, 0, 400.0f, await_touch_c, 0xFFFF, 1},
        {"player charge, exactly 162 away", charge_at_player, 3, 202.0f, director, 2, 0},
        {"player charge, within 162", charge_at_player, 3, 201.0f, charge_at_player, 2, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = charger(r.state);
        // The ray never hits in this test, so a change of state can come only from the timer or
        // the distance.
        ray->script_returns({}, 0);
        mem.write_u16(a.task + 0x94, r.timer);
        // The time-out rows enter with the contact test armed and must leave it armed. The other
        // rows are put back to 0 below, which shows that neither staying nor the hand-over to the
        // director arms it.
        mem.write_u16(a.model + 0x78, 1);
        place_player(30.0f, 0.0f, r.pz);
        if (r.next != await_touch_c) mem.write_u16(a.model + 0x78, 0);
        call_state(r.state, a.task);
        EXPECT_EQ(handler(a.task), r.next);
        EXPECT_EQ(mem.u16(a.task + 0x94), r.timer_after);
        EXPECT_EQ(mem.u16(a.model + 0x78), r.armed);
        retire(a.task);
    }
    // The director hand-over disarms a contact test that was armed.
    const testbench::SceneActor a = charger(charge_at_player);
    mem.write_u16(a.task + 0x94, 3);
    mem.write_u16(a.model + 0x78, 1);
    place_player(30.0f, 0.0f, 400.0f);
    call_state(charge_at_player, a.task);
    EXPECT_EQ(handler(a.task), director);
    EXPECT_EQ(mem.u16(a.model + 0x78), 0);
}

// The error between yaw and goal is taken modulo 8192. Facing means 0 to 511 or 7681 to 8190,
// about 22.5 degrees to either side, and the table pins both edges of each range.
TEST_F(Scene41Charges, TheFaceStatesUseTheFacingWindow) {
    struct Member {
        const char* name;
        uint32_t state;
        float gx, gz;  // the goal (for the player charge: the player)
        uint32_t next;
        float volume;
    };
    const Member members[] = {{"start point", face_start_point, 0.0f, 350.0f, start_point_await, 0.5f},
                              {"charge lane", face_charge_lane, 0.0f, 420.0f, charge_await, 1.5f},
                              {"player", face_for_charge, 200.0f, -100.0f, windup, 3.5f}};
    struct Row {
        uint16_t e;
        bool faces;
    };
    // 8191, one unit to the other side, does not count as facing although 8190 does. A rewrite
    // using an absolute angle difference would fail on this row.
    const Row rows[] = {{0, true},     {511, true},   {512, false},  {7680, false},
                        {7681, true},  {8190, true},  {8191, false}};
    for (const Member& m : members) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(m.name) + " e " + std::to_string(r.e));
            const testbench::SceneActor a = actor(m.state, 1);
            place_player(m.gx, 0.0f, m.gz);
            // For the two fixed goals the player is moved far off to one side, so a state that
            // aimed at the player instead of its goal would miss the window.
            if (m.state != face_for_charge) place_player(500.0f, 0.0f, -500.0f);
            // The yaw is set to the goal's direction plus the row's error and wrapped to 13 bits,
            // because the sum can pass 8191.
            mem.write_u16(a.records[0] + 0x12, static_cast<uint16_t>((direction(m.gx, m.gz) + r.e) & 0x1FFF));
            mem.write_u32(var::marker, 1);
            more->positional.clear_calls();
            call_state(m.state, a.task);
            EXPECT_EQ(handler(a.task), r.faces ? m.next : m.state);
            // The marker is hidden in each of these frames, whether or not the actor already faces
            // its goal.
            EXPECT_EQ(var_u32(var::marker), 0u);
            ASSERT_EQ(more->positional.calls().size(), r.faces ? 1u : 0u);
            if (r.faces) {
                EXPECT_EQ(more->positional.calls()[0].a3, 1642u);
                EXPECT_EQ(more->positional.calls()[0].stack[0], bits(m.volume));
                EXPECT_EQ(mem.u16(a.model + 0x78), 1);
            }
            retire(a.task);
        }
    }
}

// The three states draw the length of the coming run as they leave. The first two need the body
// collision to answer first, while the wind-up leaves on its first frame.
TEST_F(Scene41Charges, TheSettleWaitsAndTheWindupStartATimedCharge) {
    struct Row {
        const char* name;
        uint32_t state, next;
        bool needs_collision;
    };
    for (const Row& r : {Row{"start point", start_point_await, go_to_start_point, true},
                         Row{"charge lane", charge_await, charge_ahead, true},
                         Row{"wind-up", windup, charge_at_player, false}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = actor(r.state, 1);
        // An arbitrary contact word must turn up in +0x9C after the hand-over, so the next state
        // starts with a defined "previous contact" instead of an old one.
        mem.write_u32(a.task + 0x30, 0x1234);
        place_player(500.0f, 0.0f, 500.0f);
        if (r.needs_collision) {
            call_state(r.state, a.task);
            EXPECT_EQ(handler(a.task), r.state) << "no collision yet";
            services->animate_model_ended.script_returns({1}, 0);
        }
        call_state(r.state, a.task);
        EXPECT_EQ(handler(a.task), r.next);
        EXPECT_EQ(mem.u16(a.task + 0x94), 74) << "64 + rng_next(64)";
        // The log is not cleared between rows, so only the latest draw belongs to this one.
        EXPECT_EQ(more->rng.calls().back().a0, 64u);
        EXPECT_EQ(mem.u32(a.task + 0x9C), 0x1234u);
        EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
        EXPECT_EQ(mem.u16(a.model + 0x78), 1);
        services->animate_model_ended.script_returns({}, 0);
        retire(a.task);
    }
}

// The start point is (0, 350), and the distance is |x| + |z - 350|, which must be below 40. (20,
// 369) gives 20 + 19 = 39 and arrives; (20, 370) gives 40 and does not.
TEST_F(Scene41Charges, TheSteerToTheStartPointEndsWithinATaxicab40) {
    struct Row {
        float x, z;
        bool arrived;
    };
    for (const Row& r : {Row{20.0f, 370.0f, false}, Row{20.0f, 369.0f, true}, Row{-39.0f, 350.0f, true},
                         Row{0.0f, 310.0f, false}}) {
        SCOPED_TRACE(std::to_string(r.x) + ", " + std::to_string(r.z));
        const testbench::SceneActor a = actor(go_to_start_point, 1);
        mem.write_f32(a.records[0] + 0x04, r.x);
        mem.write_f32(a.records[0] + 0x0C, r.z);
        place_player(500.0f, 0.0f, -500.0f);
        call_state(go_to_start_point, a.task);
        EXPECT_EQ(handler(a.task), r.arrived ? face_charge_lane : go_to_start_point);
        retire(a.task);
    }
}

// A ram counts when contact bit 0x08 is set. Stages 0 and 2 go up by one and lead to the held
// camera; stage 3 becomes 4, makes the one state request and starts the finale.
TEST_F(Scene41Charges, EachRamRaisesThePillarStageAndTheFourthBeginsTheFinale) {
    // A stand-in pillar: a task word whose first object's word +0x30 is its kind record.
    const uint32_t pillar = 0x80579000, po = 0x80579100, pr = 0x80579200;
    mem.write_u32(pillar + 0x24, po);
    mem.write_u32(po + 0x30, pr);
    mem.write_u32(pillar_task, pillar);
    struct Row {
        uint8_t stage;
        uint32_t next;
        uint8_t after;
        size_t requests;
    };
    for (const Row& r : {Row{0, hold_camera, 1, 0}, Row{2, hold_camera, 3, 0}, Row{3, finale_begin, 4, 1}}) {
        SCOPED_TRACE(int{r.stage});
        const testbench::SceneActor a = actor(ram_pillar, 1);
        mem.write_u8(var::pillar_stage, r.stage);
        mem.write_u32(a.task + 0x30, 0x08);
        place_player(500.0f, 0.0f, 500.0f);
        request->clear_calls();
        more->sound_alt.clear_calls();
        call_state(ram_pillar, a.task);
        EXPECT_EQ(handler(a.task), r.next);
        EXPECT_EQ(var_u8(var::pillar_stage), r.after);
        ASSERT_EQ(request->calls().size(), r.requests);
        if (r.requests != 0) {
            EXPECT_EQ(request->calls()[0].a0, 0u);
        }
        EXPECT_EQ(a0s(more->sound_alt), std::vector<uint32_t>{565});
        EXPECT_EQ(mem.u16(a.model + 0x78), 1);
        retire(a.task);
    }
    // No hit: the actor steers at the pillar by at most 128 a frame.
    mem.write_f32(pr + 0x04, 300.0f);
    mem.write_f32(pr + 0x0C, 0.0f);
    const testbench::SceneActor a = actor(ram_pillar, 1);
    mem.write_u8(var::pillar_stage, 1);
    const int16_t toward = direction(300.0f, 0.0f);
    // Starting 1000 units off, the actor may correct only 128 in one frame, so 872 remain and the
    // stage does not move.
    mem.write_u16(a.records[0] + 0x12, static_cast<uint16_t>(toward + 1000));
    call_state(ram_pillar, a.task);
    EXPECT_EQ(handler(a.task), ram_pillar);
    EXPECT_EQ(var_u8(var::pillar_stage), 1);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(a.records[0] + 0x12)), toward + 1000 - 128);
}

// Compares guest memory before and after one frame. The list of permitted ranges is shared by all
// rows, so it bounds what the states may touch together and does not show which state writes which
// field.
TEST_F(Scene41Charges, EveryChargeStateWritesOnlyItsFields) {
    using testbench::GuestRange;
    struct Row {
        const char* name;
        uint32_t state;
        bool collide, pillar_hit;
        uint32_t contact;
        uint32_t next;  // 0: stays
    };
    // The actor at (30, 40) with yaw 0 already faces both fixed goals: the start point is 30
    // across and 310 ahead, about 5.5 degrees or 126 units, well inside 511. It is too far from
    // that point to arrive, so the steer state stays.
    const std::vector<Row> rows{
        {"face start point (facing it)", face_start_point, false, false, 0, start_point_await},
        {"start point await", start_point_await, true, false, 0, go_to_start_point},
        {"go to start point", go_to_start_point, false, false, 0, 0},
        {"face charge lane (facing it)", face_charge_lane, false, false, 0, charge_await},
        {"charge await", charge_await, true, false, 0, charge_ahead},
        {"charge ahead at the pillar", charge_ahead, false, true, 0, ram_pillar},
        {"face player for charge (facing)", face_for_charge, false, false, 0, windup},
        {"wind-up", windup, false, false, 0, charge_at_player},
        {"charge at player", charge_at_player, false, false, 0, 0},
        {"ram, fourth hit", ram_pillar, false, false, 0x08, finale_begin},
    };
    const uint32_t pillar = 0x80579000;
    mem.write_u32(pillar_task, pillar);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = charger(r.state);
        mem.write_u16(a.task + 0x94, 20);
        mem.write_u32(a.task + 0x30, r.contact);
        // Stage 3 matters only to the ram row, where one more hit reaches the finale.
        mem.write_u8(var::pillar_stage, 3);
        mem.write_u8(var::follow_camera, 1);
        mem.write_u32(game_state + 0x38C, pillar);
        mem.write_f32(game_state + 0x368, 30.0f);
        mem.write_f32(game_state + 0x370, 85.0f);
        ray->script_returns({r.pillar_hit ? 1 : 0}, 0);
        services->animate_model_ended.script_returns({r.collide ? 1 : 0}, 0);
        place_player(30.0f, 0.0f, 140.0f);
        // The handler word is written and the objects are collected before the snapshot, so those
        // writes are not charged to the state itself.
        mem.write_u32(a.task + 0x1C, r.state);
        call(s6::collect_task_objects_address, {a.task});
        testbench::MemorySnapshot before(rdram());
        call(r.state, {a.task, object_array});
        // An empty string means that nothing outside these ranges changed. The four bytes at
        // record +0x10 include the yaw halfword at +0x12.
        EXPECT_EQ(unexpected_changes(before, {{a.task + 0x1C, 4}, {a.task + 0x2C, 4}, {a.task + 0x94, 2},
                                              {a.task + 0x9C, 4}, {a.model + 0x78, 2}, {a.records[0] + 0x10, 4},
                                              {var::marker, 4}, {var::follow_camera, 1}, {var::pillar_stage, 1}}),
                  "");
        EXPECT_EQ(handler(a.task), r.next == 0 ? r.state : r.next);
        retire(a.task);
    }
}

}  // namespace
