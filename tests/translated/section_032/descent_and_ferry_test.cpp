// The descent (the fall whose speed stops changing at -1.0, the brake, the
// leave with its one mode request and the second model moving off) and the
// ferry callback's states, with its travel rows in section 11's table.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;

// Checks two moving platforms: one that falls, brakes and leaves through its task handler, and a
// ferry driven by a state byte. The descent tests place the platform at a chosen height and speed,
// run frames and compare speed, height, player and camera request exactly. The ferry tests call
// the callback directly, and its return value tells whether the ferry is still under way. Its
// states run 1 (out), 4 (the player's walk), 2 (the player's turn), 3 (back), sharing one float
// that holds the distance travelled or, in state 2, the frames counted.
constexpr uint32_t fall = 0x8024B350;
constexpr uint32_t brake = 0x8024B4C4;
constexpr uint32_t leave = 0x8024B654;
constexpr uint32_t ferry = 0x8024B758;
constexpr uint32_t travel_rows = 0x80182952;

// Steps and limits get values that are exact in binary, so sums over several frames can be
// compared with EXPECT_EQ and no tolerance. View coordinates that are merely passed on are left
// alone and compared through synthetic() at their address.
class Scene32Descent : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        data.f64(0x802593E0, 0.375);  // the fall's step
        data.f64(0x802593F0, 20.0);   // the fall view's height over the platform
        data.f64(0x80259408, -0.5);   // the brake's limit
        data.f64(0x80259410, 0.25);   // the brake's step
        data.f64(0x80259420, 15.0);   // the brake view's height
    }
    // Makes a task in the given state with two scenery objects. Object 1 is the platform, with its
    // height at +0x08 of its record; the speed is kept in the task at +0x44, negative for
    // downward.
    uint32_t descent(uint32_t state, float y, float speed) {
        const uint32_t t = with_scenery(state, 2);
        mem.write_f32(scenery(t, 1) + 0x08, y);
        mem.write_f32(t + 0x44, speed);
        return t;
    }
};

TEST_F(Scene32Descent, TheFallSpeedGrowsUntilItIsAtOrBelowMinusOneAndThePlayerAndTheViewFollowThePlatform) {
    const uint32_t t = descent(fall, -130.0f, 0.0f);
    struct Frame {
        float speed, y;
    };
    // The speed changes first and the height then moves by the new speed: 0 - 0.375 = -0.375 gives
    // -130.375. At -0.75 the speed is still above -1.0, so one more step takes it to -1.125, where
    // it stays; the limit is a test, not a clamp.
    for (const Frame& f : {Frame{-0.375f, -130.375f}, Frame{-0.75f, -131.125f}, Frame{-1.125f, -132.25f},
                           Frame{-1.125f, -133.375f}, Frame{-1.125f, -134.5f}}) {
        frame();
        EXPECT_EQ(mem.f32(t + 0x44), f.speed);
        EXPECT_EQ(mem.f32(scenery(t, 1) + 0x08), f.y);
        EXPECT_EQ(mem.f32(player_record + 0x08), f.y);
        const auto v = camera_request(services->camera.calls().back());
        EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}), (std::vector<uint32_t>{0x80259330, 218, t, 0, 1}));
        EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
                  (std::vector<float>{synthetic(0x802593E8), f.y + 20.0f, synthetic(0x802593F8), synthetic(0x802593FC),
                                      f.y + 20.0f, synthetic(0x80259400)}));
    }
    EXPECT_EQ(services->camera.calls().size(), 5u) << "a request every frame";
    EXPECT_EQ(handler(t), fall);
}

TEST_F(Scene32Descent, TheFrameThatReachesMinus390StartsTheBrakeAndStillMovesThePlayerAndTheView) {
    // One step at -1.125 gives -390.125, just past the threshold. The player's height and the view
    // (-390.125 + 20.0 = -370.125) must follow in that same frame, or both would lag the platform
    // at the change of state.
    const uint32_t t = descent(fall, -389.0f, -1.125f);
    frame();
    EXPECT_EQ(handler(t), brake);
    EXPECT_EQ(mem.f32(player_record + 0x08), -390.125f);
    EXPECT_EQ(camera_request(services->camera.calls().at(0)).eye[1], -370.125f);
}

TEST_F(Scene32Descent, TheBrakeEasesTheSpeedWhileAtOrBelowItsLimitAndStopsBelowMinus410) {
    testbench::PatchedEntryFake rumble{velquora::section_11::set_controller_rumble_address,
                                       velquora::section_11::set_controller_rumble};
    const uint32_t t = descent(brake, -400.0f, -1.125f);
    // A nonzero count is planted so that the zero expected after the change to the leave state
    // proves a reset.
    mem.write_u16(t + 0x3C, 9);
    struct Frame {
        float speed, y;
    };
    // The same order as in the fall: -1.125 is at or below -0.5, so it rises to -0.875 and the
    // height becomes -400.875. From -0.625 one more step gives -0.375, which is above the limit,
    // and the speed then holds.
    for (const Frame& f : {Frame{-0.875f, -400.875f}, Frame{-0.625f, -401.5f}, Frame{-0.375f, -401.875f},
                           Frame{-0.375f, -402.25f}}) {
        frame();
        EXPECT_EQ(mem.f32(t + 0x44), f.speed);
        EXPECT_EQ(mem.f32(player_record + 0x08), f.y);
        const auto v = camera_request(services->camera.calls().back());
        EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number}), (std::vector<uint32_t>{0x80259368, 240}));
        EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
                  (std::vector<float>{synthetic(0x80259418), f.y + 15.0f, synthetic(0x80259428), synthetic(0x8025942C),
                                      f.y + 15.0f, synthetic(0x80259430)}));
    }
    EXPECT_EQ(handler(t), brake);
    EXPECT_TRUE(rumble.calls().empty());
    // Moves the platform close to the end instead of running the many frames between: -409.75 -
    // 0.375 = -410.125, below -410.
    mem.write_f32(scenery(t, 1) + 0x08, -409.75f);
    frame();
    EXPECT_EQ(handler(t), leave);
    EXPECT_EQ(mem.f32(player_record + 0x08), -410.125f);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(services->sound.calls().at(0).a0, 508u);
    ASSERT_EQ(rumble.calls().size(), 1u);
    // The masks keep just the low bits that a halfword or byte argument occupies, so the upper
    // part of the register cannot decide the result.
    EXPECT_EQ((std::vector<uint32_t>{rumble.calls()[0].a0, rumble.calls()[0].a1 & 0xFFFF, rumble.calls()[0].a2 & 0xFF}),
              (std::vector<uint32_t>{0, 1, 10}));
}

TEST_F(Scene32Descent, TheLeaveRequestsMode16OnceAtCount15AndObject0MovesOffFromThatFrame) {
    testbench::PatchedEntryFake request{velquora::section_11::request_game_mode_address,
                                        velquora::section_11::request_game_mode};
    // The request is answered with 0, a refusal, to show that the state neither repeats it nor
    // waits for it before moving the model.
    request.script_returns({}, 0);
    const uint32_t t = descent(leave, -410.0f, 0.0f);
    const uint32_t model = scenery(t, 0);
    mem.write_f32(model + 0x04, 100.0f);
    mem.write_f32(model + 0x0C, 50.0f);
    mem.write_u16(model + 0x12, 2048);  // cos 0, sin 1: forward is -z
    // These frames run counts 0 to 14; the request belongs to the sixteenth frame, at count 15.
    frames(15);
    EXPECT_TRUE(request.calls().empty());
    EXPECT_EQ(mem.f32(model + 0x0C), 50.0f);
    frame();
    ASSERT_EQ(request.calls().size(), 1u);
    const auto& c = request.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1 & 0xFFFF, c.a2 & 0xFF, c.a3 & 0xFF, c.stack[0] & 0xFF}),
              (std::vector<uint32_t>{16, 0x108, 0, 1, 0}));
    // The game state is written in the frame of the request even though the request was refused.
    EXPECT_EQ(mem.u8(game_state + 0x3A6), 1);
    EXPECT_EQ(mem.u16(game_state + 0x04), 0x108);
    ASSERT_EQ(services->sound.calls().size(), 2u);
    EXPECT_EQ(services->sound.calls()[0].a0, 290u);
    EXPECT_EQ(services->sound.calls()[1].a0, 10u);
    EXPECT_EQ(mem.f32(model + 0x0C), 48.5f) << "moved in the frame of the request";
    EXPECT_EQ(mem.f32(model + 0x04), 100.0f);
    // Two more frames at 1.5 each: 48.5 - 3.0 = 45.5.
    frames(2);
    EXPECT_EQ(mem.f32(model + 0x0C), 45.5f);
    EXPECT_EQ(request.calls().size(), 1u) << "a refused request is not repeated";
    EXPECT_EQ(handler(t), leave);
}

// Fixture for direct calls of the ferry callback. The task holds the spawn record at +0x38, the
// type at +0x90, the state byte at +0x93 and the distance at +0x94; the type picks the row of the
// travel table.
class Scene32Ferry : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        actions_ready();
        // Travel rows of types 0 and 2: distance 12 at 4.0 a frame, distance 30 at 2.5.
        mem.write_u16(travel_rows, 12);
        // A row is 20 bytes, with the distance as a halfword at its start and the speed as a float
        // at +2, so type 2 begins at 2 * 20 = 40.
        mem.write_f32(travel_rows + 2, 4.0f);
        mem.write_u16(travel_rows + 40, 30);
        mem.write_f32(travel_rows + 42, 2.5f);
        spawn_record = 0x80561800;
        for (uint32_t i = 0; i < 0x20; i += 4) mem.write_u32(spawn_record + i, 0);
        // Home positions are signed tenths. -1205 is stored as 0xFB4B, so the reader has to extend
        // the sign to get -120.5.
        mem.write_u16(spawn_record + 0x06, static_cast<uint16_t>(-1205));  // home x -120.5
        mem.write_u16(spawn_record + 0x0A, 3001);                          // home z 300.1
    }
    // A ferry task of type `type` in `state` with its object at (x, 0, z) facing `yaw`.
    uint32_t make_ferry(uint8_t type, uint8_t state, float travelled, float x, float z, uint16_t yaw) {
        // The handler address is a filler: the ferry tests run no frames and reach the code
        // through callback().
        const uint32_t t = with_scenery(0x80000000, 1);
        mem.write_u32(t + 0x38, spawn_record);
        mem.write_u8(t + 0x90, type);
        mem.write_u8(t + 0x93, state);
        mem.write_f32(t + 0x94, travelled);
        const uint32_t r = scenery(t, 0);
        mem.write_f32(r + 0x04, x);
        mem.write_f32(r + 0x0C, z);
        mem.write_u16(r + 0x12, yaw);
        return t;
    }
    // Returns the callback's result: 1 while the ferry is under way, 0 in the call that brings it
    // home.
    uint32_t callback(uint32_t t) { return call(ferry, {t, 0u}).v0_u32(); }
    uint32_t spawn_record = 0;
};

TEST_F(Scene32Ferry, TheStateByteSelectsTheStepAndAnyOtherValueIsANoOpThatReturnsOne) {
    for (uint8_t state : {0, 5, 0xFF}) {
        SCOPED_TRACE(state);
        const uint32_t t = make_ferry(0, state, 0.0f, 1.0f, 2.0f, 0);
        // Taken after the ferry is built, so the empty list of allowed changes covers the callback
        // alone.
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(callback(t), 1u);
        EXPECT_EQ(unexpected_changes(before, {}), "");
        retire(t);
    }
}

TEST_F(Scene32Ferry, TravellingOutTheFerryOvershootsWhileTheSupportModuleIsNotReadyThenStartsTheWalk) {
    ActionLog actions;
    const uint32_t t = make_ferry(2, 1, 0.0f, 10.0f, 20.0f, 2048);  // type 2: distance 30 at 2.5; forward is -z
    // Twelve steps of 2.5 make exactly 30.0 and take z from 20.0 to -10.0. The walk has not
    // started although the support module is ready, because the distance is tested before the step
    // and not after it.
    for (int f = 1; f <= 12; ++f) EXPECT_EQ(callback(t), 1u);
    EXPECT_EQ(mem.f32(t + 0x94), 30.0f);
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x0C), -10.0f);
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x04), 10.0f);
    EXPECT_TRUE(actions.started.empty());
    actions_ready(false);
    EXPECT_EQ(callback(t), 1u);
    EXPECT_EQ(mem.f32(t + 0x94), 32.5f) << "past the distance while not ready";
    EXPECT_EQ(mem.u8(t + 0x93), 1);
    actions_ready();
    // Sets up what the start of the walk must undo: bit 0x40 is cleared while 0x800 is kept, and
    // the float at +0x44 goes to zero.
    mem.write_u32(player_task + 0x2C, 0x840);
    mem.write_f32(player_task + 0x44, 3.0f);
    EXPECT_EQ(callback(t), 1u);
    EXPECT_EQ(mem.u8(t + 0x93), 4);
    EXPECT_EQ(mem.f32(t + 0x94), 32.5f) << "no advance on the walk's frame";
    EXPECT_EQ(mem.u32(player_task + 0x2C), 0x800u);
    EXPECT_EQ(mem.f32(player_task + 0x44), 0.0f);
    ASSERT_EQ(actions.started.size(), 1u);
    const StartedAction& w = actions.started[0];
    // Floats are compared as their bits so that one vector can hold fields of different types.
    EXPECT_EQ((std::vector<uint32_t>{w.id, bits_of(w.f32(0)), bits_of(w.f32(4)), bits_of(w.f32(8)), w.u16(0xC), w.u32(0x10),
                                     bits_of(w.f32(0x14)), w.u16(0x18), w.u16(0x1A)}),
              (std::vector<uint32_t>{2, bits_of(synthetic(0x80259434)), bits_of(synthetic(0x80259438)), bits_of(0.0f), 0x1100,
                                     0x0168003E, bits_of(1.0f), 0, 150}));
}

TEST_F(Scene32Ferry, AfterTheWalkThePlayerTurnsFor30FramesThenTheFerryTravelsBackAndSnapsHome) {
    ActionLog actions;
    const uint32_t t = make_ferry(0, 4, 13.0f, 61.0f, 7.0f, 0);  // type 0: distance 12 at 4.0; forward is +x
    action_running(2);
    EXPECT_EQ(callback(t), 1u);
    EXPECT_EQ(mem.u8(t + 0x93), 4) << "the walk still runs";
    // Once the action has ended, the next call starts the turn, moves to state 2 and clears the
    // old distance of 13.0, since the same float now counts frames.
    action_running(0);
    EXPECT_EQ(callback(t), 1u);
    EXPECT_EQ(mem.u8(t + 0x93), 2);
    EXPECT_EQ(mem.f32(t + 0x94), 0.0f);
    ASSERT_EQ(actions.started.size(), 1u);
    const StartedAction& p = actions.started[0];
    EXPECT_EQ((std::vector<uint32_t>{p.id, p.u16(0), p.u32(4), bits_of(p.f32(8)), p.u16(0xC)}),
              (std::vector<uint32_t>{5, 0x1100, 0x0348007A, bits_of(5.0f), 10}));

    place(player_record, 0.0f, 0.0f, 0.0f, 0);
    // Calls 1 to 29 only turn the player and count. The thirtieth changes the state, clears the
    // count, plays the sound and requests the view.
    for (int f = 1; f < 30; ++f) EXPECT_EQ(callback(t), 1u);
    EXPECT_EQ(mem.u8(t + 0x93), 2);
    EXPECT_EQ(mem.f32(t + 0x94), 29.0f) << "the distance counts frames";
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_GT(mem.u16(player_record + 0x12), 0) << "turned toward 0x1000";
    EXPECT_EQ(callback(t), 1u);
    EXPECT_EQ(mem.u8(t + 0x93), 3);
    EXPECT_EQ(mem.f32(t + 0x94), 0.0f);
    EXPECT_EQ(services->sound.calls().at(0).a0, 290u);
    const auto v = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}), (std::vector<uint32_t>{0x802593A0, 324, t, 0, 1}));
    EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
              (std::vector<float>{synthetic(0x80259440), synthetic(0x8025943C), synthetic(0x80259444), synthetic(0x80259448),
                                  synthetic(0x8025943C), synthetic(0x8025944C)}));

    // Back: 4.0 a frame toward -x; the third step reaches 12 and snaps to the spawn point.
    EXPECT_EQ(callback(t), 1u);
    // The ferry faces +x at yaw 0, so going back subtracts: 61.0 - 4.0 = 57.0. The third step
    // would give 49.0, but the distance 12.0 is then reached and the position is replaced by the
    // spawn point.
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x04), 57.0f);
    EXPECT_EQ(callback(t), 1u);
    EXPECT_FALSE(flag(0x80));
    EXPECT_EQ(callback(t), 0u);
    EXPECT_TRUE(flag(0x80));
    // The expected value is divided as a double and then narrowed, because a number such as 300.1
    // has no exact float and must be rounded the same way to compare equal.
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x04), static_cast<float>(-1205 / 10.0));
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x0C), static_cast<float>(3001 / 10.0));
    EXPECT_EQ(mem.u8(t + 0x93), 3) << "the state stays";
}

}  // namespace
