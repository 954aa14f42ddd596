// The damage reaction's camera takeover: the shared test (nothing without
// bit 0x8000; otherwise the part mask, the goal ahead of the camera's target
// in every scene, the first camera state), the two camera states (goals
// ahead of the player but in scene 56, the counter, the sounds) and the
// hand-over to the end countdown.
#include <gtest/gtest.h>

#include <bit>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
using testbench::PatchedEntryFake;

// The first four values are code entry points: call_u32 and call_handler run them, and the state
// addresses among them are also what the tests expect to find in the task's handler word at +0x1C.
constexpr uint32_t takeover = 0x8037B9F0, camera_state = 0x8037B64C, camera_end_state = 0x8037B758, countdown = 0x8037B86C;
constexpr uint32_t task = 0x80566000, model = 0x80566200, player = 0x80566300, player_rec = 0x80566400;
constexpr uint32_t camera = 0x80566500, camera_rec = 0x80566600;
constexpr uint32_t frames_byte = 0x8038A93C;


// SetUp links the records the code walks: the task to its model at +0x5C, the player to its record
// through bind_player, and gs + 0xE8 to the camera, whose +0x2C leads to the camera record. The
// coordinates all differ, so a goal built from the wrong source shows up in the numbers.
class DamageCamera : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        mem.write_words(task + 0x5C, {model});
        // This is the offset that gets added to a position to make a goal's target. From the
        // player at (10, 20, 30) it gives (11, 18, 30.5).
        mem.write_words(task + 0x40, {bits(1.0f), bits(-2.0f), bits(0.5f)});
        bind_player(player, player_rec);
        mem.write_words(gs + 0xE8, {camera});
        mem.write_words(camera + 0x2C, {camera_rec});
        mem.write_words(player_rec + 4, {bits(10.0f), bits(20.0f), bits(30.0f)});
        // The first three floats are the camera's position, which each expected goal keeps, and
        // the last three are its target. The takeover adds the task's offset to the target: (7, 8,
        // 9) becomes (8, 6, 9.5).
        mem.write_words(camera_rec + 0x30, {bits(4.0f), bits(5.0f), bits(6.0f), bits(7.0f), bits(8.0f), bits(9.0f)});
    }
    void expect_goal(const testbench::RecordedCall& g, uint32_t tag, uint32_t number, std::array<float, 3> target) {
        expect_camera_goal(g, tag, number, task, 10.0f, {4.0f, 5.0f, 6.0f}, target);
    }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    PatchedEntryFake goal{s11::set_camera_goal_address, s11::set_camera_goal};
};

// 0x7FFF sets all the bits except 0x8000, so no other bit may stand in for the request. The
// snapshot then shows that the call leaves memory untouched, the handler word included.
TEST_F(DamageCamera, WithoutTheRequestTheTestChangesNothing) {
    mem.write_u16(gs + 0xEF0, 0x7FFF);
    mem.write_words(task + 0x1C, {0x12345678});
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(takeover, {task}), 0u);
    EXPECT_TRUE(goal.calls().empty());
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

// Scene 56 gets the same goal as scene 12 here, unlike in the two camera states. The dummy handler
// word makes the installed state visible in each round.
TEST_F(DamageCamera, TheRequestMovesTheTargetAheadInEverySceneAndInstallsTheCameraState) {
    for (const uint16_t scene : {uint16_t{12}, uint16_t{56}}) {
        SCOPED_TRACE(scene);
        goal.clear_calls();
        mem.write_u16(gs + 0x04, scene);
        mem.write_u16(gs + 0xEF0, 0x8000);
        mem.write_words(task + 0x1C, {0x12345678});
        EXPECT_EQ(call_u32(takeover, {task}), 1u);
        ASSERT_EQ(goal.calls().size(), 1u);
        expect_goal(goal.calls()[0], 0x80389730, 956, {8.0f, 6.0f, 9.5f});
        EXPECT_EQ(handler(), camera_state);
    }
}

TEST_F(DamageCamera, ThePartMaskIsSetOnlyWhileTheCharacterOverlayIsLoaded) {
    PatchedEntryFake mask{s17::set_player_part_mask_address, s17::set_player_part_mask};
    mem.write_u16(gs + 0xEF0, 0x8000);
    EXPECT_EQ(call_u32(takeover, {task}), 1u);
    EXPECT_TRUE(mask.calls().empty()) << "no character overlay: the mask is skipped";
    // The second call depends on the request bit having survived the first one, since it isn't
    // written again.
    load_section(17);
    EXPECT_EQ(call_u32(takeover, {task}), 1u);
    ASSERT_EQ(mask.calls().size(), 1u);
    EXPECT_EQ(mask.calls()[0].a0, 30u);
}

TEST_F(DamageCamera, TheTwoCameraStatesLeadIntoTheEndCountdown) {
    PatchedEntryFake scene_sound{s14::play_task_sound_by_scene_address, s14::play_task_sound_by_scene};
    PatchedEntryFake sound{s6::play_sound_alt_address, s6::play_sound_alt};
    PatchedEntryFake step{s6::animate_model_address, s6::animate_model};
    for (const uint16_t scene : {uint16_t{12}, uint16_t{56}}) {
        SCOPED_TRACE(scene);
        for (auto* f : {&goal, &scene_sound, &sound, &step}) f->clear_calls();
        mem.write_u16(gs + 0x04, scene);
        // A non-zero start value makes the reset to 0 visible. It is written again before the end
        // state because each of the two states must clear the byte itself.
        mem.write_u8(frames_byte, 7);
        mem.write_words(task + 0x1C, {camera_state});
        call_handler(camera_state, task);
        EXPECT_EQ(mem.u8(frames_byte), 0u);
        ASSERT_EQ(scene_sound.calls().size(), 1u);
        EXPECT_EQ(scene_sound.calls()[0].a0, task);
        EXPECT_EQ(scene_sound.calls()[0].a1, 6u);
        EXPECT_EQ(handler(), camera_end_state);
        mem.write_u8(frames_byte, 7);
        call_handler(camera_end_state, task);
        ASSERT_EQ(step.calls().size(), 1u);
        EXPECT_EQ(step.calls()[0].a1, model);
        EXPECT_EQ(mem.u8(frames_byte), 0u);
        ASSERT_EQ(sound.calls().size(), 1u);
        EXPECT_EQ(sound.calls()[0].a0, 10u);
        EXPECT_EQ(handler(), countdown);
        // The goals are counted after both states have run, so scene 12 must show one from each,
        // in order, with different tags and numbers but the same target.
        if (scene == 56) {
            EXPECT_TRUE(goal.calls().empty()) << "no camera goals in scene 56";
        } else {
            ASSERT_EQ(goal.calls().size(), 2u);
            expect_goal(goal.calls()[0], 0x8038965C, 878, {11.0f, 18.0f, 30.5f});
            expect_goal(goal.calls()[1], 0x803896A0, 897, {11.0f, 18.0f, 30.5f});
        }
    }
}

}  // namespace
