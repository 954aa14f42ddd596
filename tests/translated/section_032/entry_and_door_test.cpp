// The module's entry and the double door, state by state and as one scene on the walk.
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using scene32_test::object_array;
using testbench::camera_request;

constexpr uint32_t entry = 0x802408F0;
constexpr uint32_t setup = 0x80240930;
constexpr uint32_t wait_player = 0x80240C00;
constexpr uint32_t door_open = 0x80240E14;
constexpr uint32_t opened_camera = 0x80241130;
constexpr uint32_t message_done = 0x80241214;
constexpr uint32_t camera_return = 0x802412F8;
constexpr uint32_t bounce_back = 0x8024148C;
constexpr uint32_t door_message = 0x80252014;

// The waiting state (written elsewhere) as its contract says: the player
// within 8.0 of the door point (50.0, 444.0) takes control and goes to the
// bounce-back (flag 111) or the opening.
void wait_player_stand_in(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = static_cast<uint32_t>(ctx->r4);
    const uint32_t gs = testbench::scene_modules::game_state;
    // Two pointers are followed from the game state to the player's record, which holds x at +4
    // and z at +0xC.
    const uint32_t record = zephr::load_u32(rdram, zephr::load_u32(rdram, gs + 0xE0) + 0x2C);
    const float dx = zephr::load_f32(rdram, record + 4) - 50.0f;
    const float dz = zephr::load_f32(rdram, record + 0xC) - 444.0f;
    // Squares are compared to avoid a root, and a distance of exactly 8.0 counts as inside: z
    // 452.0 gives 64.0 and passes, z 453.0 gives 81.0 and does not.
    if (dx * dx + dz * dz > 64.0f) return;
    zephr::store_u16(rdram, gs + 0x190, 2);
    zephr::store_u16(rdram, gs + 0x18E, 1);
    // The next state counts frames from here; the bounce-back needs a zero start to reach its end
    // on the twenty-second frame.
    zephr::store_u16(rdram, task + 0x3C, 0);
    // Flags are packed eight to a byte: 111 is bit 7 of byte 13. The shift binds tighter than the
    // mask, so the bit is moved down before it is tested.
    const bool open = (zephr::load_u8(rdram, testbench::scene_modules::game_flags + (111 >> 3)) >> (111 & 7) & 1) != 0;
    zephr::store_u32(rdram, task + 0x1C, open ? bounce_back : door_open);
}
// Replaces the whole opening with a single frame that passes on to the camera shot.
void door_open_stand_in(uint8_t* rdram, zephr_context* ctx) {
    zephr::store_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x1C, opened_camera);
}
// Closes the cycle in one frame by going back to the player wait.
void camera_return_stand_in(uint8_t* rdram, zephr_context* ctx) {
    zephr::store_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x1C, wait_player);
}

// The two float tables hold different number ranges, 11 to 17 for the opened shot and 21 to 25 for
// the cut after the message, so a camera request shows which table it read.
class Scene32Door : public scene32_test::Scene32Test {
protected:
    void SetUp() override {
        Scene32Test::SetUp();
        data.floats(0x80258250, {11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 17.0f});
        data.floats(0x8025826C, {21.0f, 22.0f, 23.0f, 24.0f, 25.0f});
        mem.write_bytes(game_state + 0xF32, {0x11, 0x22, 0x33, 0x44});
        services->render_setup.script_returns({}, static_cast<int32_t>(0x80561230));
        write_bank(646, 0x0646, 0x1646);
    }
    void TearDown() override {
        // The fakes are members and would otherwise live until the fixture object is destroyed,
        // which is after the base has torn down.
        door_states.clear();
        Scene32Test::TearDown();
    }
    // The door's other states are written: their stand-ins answer through the patched entries.
    void stand_in_the_door_states() {
        namespace s32 = velquora::section_32;
        const std::pair<zephr_func_t*, zephr_func_t*> states[] = {
            {s32::scene32_gate_wait_for_player, wait_player_stand_in},
            {s32::scene32_gate_open_sequence, door_open_stand_in},
            {s32::scene32_gate_camera_return, camera_return_stand_in}};
        // Matched by index with the pairs above, so both arrays must keep the same order.
        const uint32_t addresses[] = {wait_player, door_open, camera_return};
        for (size_t i = 0; i < 3; ++i) {
            // Held by pointer so that a fake stays at its address when the vector grows.
            door_states.push_back(std::make_unique<testbench::PatchedEntryFake>(addresses[i], states[i].first));
            door_states.back()->on_call(states[i].second);
        }
    }
    std::vector<std::unique_ptr<testbench::PatchedEntryFake>> door_states;
    // Walks the task's object list: the head at +0x24, the next object at +0x10, the record at
    // +0x30. There is no end check, so i must be below the number of objects.
    uint32_t leaf(uint32_t task, int i) const {
        uint32_t o = mem.u32(task + 0x24);
        for (int k = 0; k < i; ++k) o = mem.u32(o + 0x10);
        return mem.u32(o + 0x30);
    }
};

TEST_F(Scene32Door, TheEntryWaitsForTheBankAndThenInstallsTheSetUpChangingNothingElse) {
    const uint32_t task = spawn(entry);
    services->bank.script_returns({0, 1});
    // The snapshot is renewed before each call, so the waiting call may change nothing and the
    // second only the four bytes of the handler.
    testbench::MemorySnapshot before(rdram());
    call(entry, {task, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(handler(task), entry);
    ASSERT_EQ(services->bank.calls().size(), 1u);
    EXPECT_EQ(services->bank.calls()[0].a1, 0x80126EACu);

    testbench::MemorySnapshot second(rdram());
    call(entry, {task, object_array});
    EXPECT_EQ(unexpected_changes(second, {{task + 0x1C, 4}}), "");
    EXPECT_EQ(handler(task), setup);
}

TEST_F(Scene32Door, TheSetUpPlacesTwoClosedLeavesOrOpenOnesWhenFlag111IsSet) {
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "flag 111 set" : "flag 111 clear");
        set_flag(111, opened);
        const uint32_t task = spawn(setup);
        call(setup, {task, object_array});
        EXPECT_EQ(handler(task), wait_player);
        for (int i = 0; i < 2; ++i) {
            const uint32_t r = leaf(task, i);
            ASSERT_NE(r, 0u);
            EXPECT_EQ(mem.u32(r + 0x24), 19u | 0x400u);
            EXPECT_EQ(mem.u32(r + 0x30), 0x80561230u);
            for (uint32_t s : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(r + s), 1.0f);
            EXPECT_EQ(mem.f32(r + 0x04), 50.0f);
            EXPECT_EQ(mem.f32(r + 0x08), 5.0f);
            EXPECT_EQ(mem.f32(r + 0x0C), 444.0f);
            // The four bytes that SetUp puts in the game state arrive as one big-endian word.
            EXPECT_EQ(mem.u32(r + 0x4C), 0x11223344u);
            EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u * static_cast<uint32_t>(i)) << "entry i of bank 646";
        }
        // 0xF800 is -2048 as a signed halfword, so the open leaves stand a quarter turn apart from
        // closed in opposite directions.
        EXPECT_EQ(mem.u16(leaf(task, 0) + 0x12), opened ? 0xF800 : 0);
        EXPECT_EQ(mem.u16(leaf(task, 1) + 0x12), opened ? 2048 : 0);
        // The leaves' sort key replaces the descriptor's.
        EXPECT_EQ(mem.u32(mem.u32(task + 0x24) + 0x24), 0x80000C00u);
    }
}

TEST_F(Scene32Door, TheOpenedCameraRequestsItsShotEachFrameAndStartsTheMessageOnArrival) {
    const uint32_t task = spawn(opened_camera);
    // Both 1 and 2 mean that the camera has not arrived; only 0 lets the message start.
    services->camera.script_returns({1, 2, 0});
    call(opened_camera, {task, object_array});
    call(opened_camera, {task, object_array});
    EXPECT_EQ(handler(task), opened_camera);
    EXPECT_EQ(current_message(), 0u);
    call(opened_camera, {task, object_array});
    EXPECT_EQ(current_message(), door_message);
    EXPECT_EQ(handler(task), message_done);
    const auto r = camera_request(services->camera.calls().at(2));
    EXPECT_EQ(r.tag, 0x80258140u);
    EXPECT_EQ(r.number, 335u);
    EXPECT_EQ(r.owner, task);
    EXPECT_EQ(r.mode, 0u);
    EXPECT_EQ(r.kind, 2u);
    EXPECT_EQ(r.eye_time, 11.0f);
    EXPECT_EQ(r.eye[0], 12.0f);
    EXPECT_EQ(r.eye[2], 14.0f);
    EXPECT_EQ(r.target_time, 15.0f);
    EXPECT_EQ(r.target[1], 17.0f);
    // The table supplies seven floats, the last being the target's y; 450.0 for z comes from
    // outside it.
    EXPECT_EQ(r.target[2], 450.0f);
    EXPECT_EQ(r.f2, 35.0f);
    EXPECT_EQ(r.w1, -1);
    EXPECT_EQ(r.w2, -1);
}

TEST_F(Scene32Door, TheMessageDoneStateWaitsForNoActionAndNoMessageThenCutsAndSetsFlag111WhateverTheCameraSays) {
    const uint32_t task = spawn(message_done);
    actions_ready();
    // The camera never reports arrival here, yet the state must still move on, since this request
    // is a cut whose answer is not awaited.
    services->camera.script_returns({}, 2);
    // The two blockers are tried one at a time: first a message with no action running, then an
    // action with no message. Neither may request the camera.
    mem.write_u32(testbench::scene_modules::current_message, 0x80252014);
    call(message_done, {task, object_array});
    action_running(3);
    end_message();
    call(message_done, {task, object_array});
    EXPECT_EQ(handler(task), message_done);
    EXPECT_TRUE(services->camera.calls().empty());
    action_running(0);
    call(message_done, {task, object_array});
    EXPECT_EQ(handler(task), camera_return);
    EXPECT_TRUE(flag(111));
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(r.tag, 0x8025817Cu);
    EXPECT_EQ(r.number, 351u);
    EXPECT_EQ(r.mode, 2u);
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.eye_time, 0.0f);
    EXPECT_EQ(r.eye[0], 21.0f);
    EXPECT_EQ(r.target[1], 25.0f);
    EXPECT_EQ(r.target[2], 450.0f);
}

TEST_F(Scene32Door, TheBounceBackTurnsThePlayerOnItsFirstFrameOnlyAndOnTheTwentySecondRequestsAction3AndTheMessage) {
    const uint32_t task = spawn(bounce_back);
    actions_ready();
    place(player_record, 50.0f, 5.0f, 440.0f, 0);
    // Stops one call short of the end. The turn to 4096, half a circle, and the 10.0 step from
    // 440.0 to 450.0 happen in the first call; repeated, the step would have carried z much
    // further.
    for (int f = 1; f <= 21; ++f) call(bounce_back, {task, object_array});
    EXPECT_EQ(mem.u16(player_record + 0x12), 4096);
    EXPECT_EQ(mem.f32(player_record + 0x0C), 450.0f) << "moved once";
    EXPECT_EQ(handler(task), bounce_back);
    EXPECT_EQ(running_action(), 0);
    call(bounce_back, {task, object_array});
    EXPECT_EQ(handler(task), message_done);
    EXPECT_EQ(running_action(), 3);
    EXPECT_EQ(block_u16(0x00), 0);
    EXPECT_EQ(block_u32(0x04), 0x01680041u);
    EXPECT_EQ(block_f32(0x08), 1.0f);
    EXPECT_EQ(block_u16(0x0C), 10);
    EXPECT_EQ(current_message(), door_message);
}

TEST_F(Scene32Door, ASceneOnTheWalkOpensTheDoorOnceAndTurnsThePlayerBackTheSecondTime) {
    stand_in_the_door_states();
    // Two refusals keep the entry waiting for two frames; the third frame installs the set-up and
    // the fourth builds the leaves.
    services->bank.script_returns({0, 0}, 1);
    const uint32_t task = spawn(entry);
    frames(2);
    EXPECT_EQ(mem.u32(task + 0x24), 0u) << "no object before the bank";
    frames(2);
    EXPECT_EQ(trace(task), (std::vector<uint32_t>{entry, entry, setup, wait_player}));
    EXPECT_EQ(mem.u16(leaf(task, 0) + 0x12), 0);

    // The player walks in: 9.0 units away, then 8.0.
    place(player_record, 50.0f, 5.0f, 453.0f);
    frame();
    EXPECT_EQ(handler(task), wait_player);
    place(player_record, 50.0f, 5.0f, 452.0f);
    // Two frames of movement and then arrival, so the opened shot lasts three frames; the default
    // of 0 answers the later cut.
    services->camera.script_returns({1, 1, 0}, 0);
    frame();
    EXPECT_EQ(handler(task), door_open);
    frame();
    EXPECT_EQ(handler(task), opened_camera);
    frames(2);
    EXPECT_EQ(handler(task), opened_camera);
    EXPECT_EQ(current_message(), 0u);
    frame();
    EXPECT_EQ(handler(task), message_done);
    EXPECT_EQ(current_message(), door_message);
    actions_ready();
    frame();
    EXPECT_EQ(handler(task), message_done) << "the message is still shown";
    end_message();
    EXPECT_FALSE(flag(111));
    frame();
    EXPECT_TRUE(flag(111));
    EXPECT_EQ(handler(task), camera_return);
    frame();
    EXPECT_EQ(handler(task), wait_player);

    // Back at the door, now open: the player is turned back.
    frame();
    // The player still stands at 452.0, within 8.0 of the door point, so the wait ends in its
    // first frame, and flag 111 now picks the bounce-back.
    EXPECT_EQ(handler(task), bounce_back);
    frames(22);
    EXPECT_EQ(handler(task), message_done);
    EXPECT_EQ(mem.u16(player_record + 0x12), 4096);
    // 452.0 + 10.0 = 462.0, which is 18.0 from the door point and so outside the radius that would
    // trigger the door again.
    EXPECT_EQ(mem.f32(player_record + 0x0C), 462.0f);
    EXPECT_EQ(current_message(), door_message);
}

}  // namespace
