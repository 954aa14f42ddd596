// The director: flag 416 clear parks it on its first frame; flag 416 set waits
// for the player task, then plays the arrival (the shot and the player placed
// on the set-up's second frame only, action 2 on its 31st frame whatever the
// camera answers, action 5 once action 2 is over, then the camera requested
// where it stands, action 1 and section 17's flag set again); the two script
// callbacks signal the side task and start the black fade.
#include <gtest/gtest.h>

#include "scene50_fixture.h"

namespace {

using namespace scene50_test;

constexpr uint32_t overlay17_flag = 0x801E4AA0 + 0x36644;

class Scene50Director : public Scene50Test {
protected:
    void SetUp() override {
        Scene50Test::SetUp();
        data.floats(0x80256F30, {-150.5f, -520.25f, 600.75f, -580.5f, 455.25f, 12.5f});
        mem.write_u8(overlay17_flag, 1);
    }
};

struct BlockRow {
    uint32_t offset;
    int width;  // 2 or 4; a float row compares its bits
    uint32_t value;
};
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(Scene50Director, WithFlag416ClearItIdlesFromItsFirstFrame) {
    const uint32_t t = spawn(s50::scene50_entry_address);
    place_player(1.0f, 2.0f, 3.0f);
    frame();
    EXPECT_EQ(handler(t), s50::scene50_director_idle_address);
    frames(3);
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_EQ(mem.f32(player_record + 0x04), 1.0f);
    EXPECT_EQ(mem.u8(overlay17_flag), 1);
    EXPECT_EQ(mem.u8(game_state + 0x434), 0);
}

TEST_F(Scene50Director, WithFlag416SetItWaitsForThePlayerTaskWithoutClearingTheFlag) {
    set_flag(416);
    mem.write_u32(game_state + 0xDC, 0);
    const uint32_t t = spawn(s50::scene50_entry_address);
    frames(4);
    EXPECT_EQ(handler(t), s50::scene50_entry_address);
    EXPECT_TRUE(flag(416));
    mem.write_u32(game_state + 0xDC, player_task);
    frame();
    EXPECT_EQ(handler(t), s50::scene50_arrival_setup_address);
    EXPECT_FALSE(flag(416));
    EXPECT_EQ(mem.u8(overlay17_flag), 0);
}

TEST_F(Scene50Director, PlaysTheArrivalWithItsShotsAndBothActions) {
    set_flag(416);
    actions_ready();
    services->camera.script_returns({}, 1);  // the camera still moving: the setup does not wait for it
    const uint32_t t = spawn(s50::scene50_entry_address);
    mem.write_u16(t + 0x3C, 77);
    frame();
    ASSERT_EQ(handler(t), s50::scene50_arrival_setup_address);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    frame();  // the state's first frame: nothing yet
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_EQ(mem.u8(game_state + 0x434), 0);
    frame();  // the second frame: the shot, the stage byte, the player, the two halfwords
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const testbench::SeenCameraRequest c = testbench::camera_request(services->camera.calls()[0]);
    EXPECT_EQ(c.tag, 0x80256EB8u);
    EXPECT_EQ(c.number, 153u);
    EXPECT_EQ(c.owner, t);
    EXPECT_EQ(c.mode, 0u);
    EXPECT_EQ(c.kind, 1u);
    EXPECT_EQ(c.eye_time, 0.0f);
    EXPECT_EQ(c.eye[0], -150.5f);
    EXPECT_EQ(c.eye[1], -520.25f);
    EXPECT_EQ(c.eye[2], 600.75f);
    EXPECT_EQ(c.target_time, 0.0f);
    EXPECT_EQ(c.target[0], -231.0f);
    EXPECT_EQ(c.target[1], -580.5f);
    EXPECT_EQ(c.target[2], 455.25f);
    EXPECT_EQ(c.f1, 0.0f);
    EXPECT_EQ(c.f2, 35.0f);
    EXPECT_EQ(c.w1, -1);
    EXPECT_EQ(c.w2, -1);
    EXPECT_EQ(mem.u8(game_state + 0x434), 1);
    EXPECT_EQ(mem.f32(player_record + 0x04), -198.0f);
    EXPECT_EQ(mem.f32(player_record + 0x08), -600.0f);
    EXPECT_EQ(mem.f32(player_record + 0x0C), 478.0f);
    EXPECT_EQ(mem.u16(player_record + 0x12), 7168);
    EXPECT_EQ(mem.u16(game_state + 0x190), 2);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
    actions_ready();
    frames(28);  // frames 3..30: no second shot, no action
    EXPECT_EQ(services->camera.calls().size(), 1u);
    EXPECT_EQ(handler(t), s50::scene50_arrival_setup_address);
    EXPECT_EQ(running_action(), 0);
    frame();  // the 31st frame: action 2
    ASSERT_EQ(handler(t), s50::scene50_arrival_wait_walk_address);
    EXPECT_EQ(mem.u16(t + 0x3C), 31);
    EXPECT_EQ(running_action(), 2);
    for (const BlockRow& r : std::vector<BlockRow>{{0x00, 4, bits(-231.0f)},
                                                   {0x04, 4, bits(12.5f)},
                                                   {0x08, 4, bits(0.0f)},
                                                   {0x0C, 2, 4352},
                                                   {0x10, 4, 0x0168003E},
                                                   {0x14, 4, bits(1.0f)},
                                                   {0x18, 2, 0},
                                                   {0x1A, 2, 150}}) {
        EXPECT_EQ(r.width == 2 ? block_u16(r.offset) : block_u32(r.offset), r.value) << "action 2 +" << r.offset;
    }
    frames(3);  // action 2 runs: nothing
    EXPECT_EQ(handler(t), s50::scene50_arrival_wait_walk_address);
    action_running(0);
    frame();
    ASSERT_EQ(handler(t), s50::scene50_arrival_finish_address);
    EXPECT_EQ(running_action(), 5);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(mem.u8(game_state + 0x434), 4);
    for (const BlockRow& r : std::vector<BlockRow>{
             {0x00, 2, 4096}, {0x04, 4, 0x0410002C}, {0x08, 4, bits(4.0f)}, {0x0C, 2, 30}}) {
        EXPECT_EQ(r.width == 2 ? block_u16(r.offset) : block_u32(r.offset), r.value) << "action 5 +" << r.offset;
    }
    frames(2);  // action 5 runs: nothing
    EXPECT_EQ(handler(t), s50::scene50_arrival_finish_address);
    EXPECT_EQ(services->camera.calls().size(), 1u);
    EXPECT_EQ(mem.u8(overlay17_flag), 0);
    camera_eye(10.5f, 20.25f, -30.75f);
    camera_target(40.5f, -50.25f, 60.75f);
    action_running(0);
    frame();
    EXPECT_EQ(handler(t), s50::scene50_director_idle_address);
    ASSERT_EQ(services->camera.calls().size(), 2u);
    const testbench::SeenCameraRequest back = testbench::camera_request(services->camera.calls()[1]);
    EXPECT_EQ(back.tag, 0x80256EF4u);
    EXPECT_EQ(back.number, 212u);
    EXPECT_EQ(back.owner, t);
    EXPECT_EQ(back.mode, 2u);
    EXPECT_EQ(back.kind, 1u);
    EXPECT_EQ(back.eye[0], 10.5f);
    EXPECT_EQ(back.eye[1], 20.25f);
    EXPECT_EQ(back.eye[2], -30.75f);
    EXPECT_EQ(back.target[0], 40.5f);
    EXPECT_EQ(back.target[1], -50.25f);
    EXPECT_EQ(back.target[2], 60.75f);
    EXPECT_EQ(back.f2, 35.0f);
    EXPECT_EQ(back.w1, -1);
    EXPECT_EQ(running_action(), 1);
    EXPECT_EQ(mem.u8(overlay17_flag), 1);
    frames(3);
    EXPECT_EQ(services->camera.calls().size(), 2u);
    EXPECT_FALSE(flag(416));
}

TEST_F(Scene50Director, TheCallbacksSignalTheSideTaskAndStartTheBlackFade) {
    const uint32_t side = parked();
    mem.write_u32(game_state + 0x1100, side);
    call(s50::scene50_signal_side_task_address);
    EXPECT_EQ(mem.u16(side + 0x92), 1);
    // With no side task stored the signal is skipped.
    mem.write_u32(game_state + 0x1100, 0);
    testbench::MemorySnapshot before(rdram());
    call(s50::scene50_signal_side_task_address);
    EXPECT_EQ(unexpected_changes(before, {}), "");

    const uint32_t slot0 = parked();
    mem.write_u32(game_state + 0x1088, slot0);
    call(s50::scene50_start_black_fade_address);
    ASSERT_EQ(more->fade.calls().size(), 1u);
    const auto& f = more->fade.calls()[0];
    EXPECT_EQ(f.a0, slot0);
    EXPECT_EQ(f.a1, 0u);
    EXPECT_EQ(f.a2, 0u);
    EXPECT_EQ(f.a3, 0u);
    EXPECT_EQ(f.stack[0], 15u);
    EXPECT_EQ(f.stack[1], 0u);
    EXPECT_EQ(f.stack[2], 2u);
    EXPECT_EQ(f.stack[3], 0u);
}

}  // namespace
