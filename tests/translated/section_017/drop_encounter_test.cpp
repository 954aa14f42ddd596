// The encounter type that drops from above: the set-up's height and
// visibility, the slow turn while waiting, the trigger beneath the object,
// the camera looking up, the fall to the landing height, the landing and the
// final approach to the fight.
#include <gtest/gtest.h>

#include <vector>

#include "cut_in_fixture.h"

namespace {

using cut_in_fixture::CutInTest;
using cut_in_fixture::fight_start;
using cut_in_fixture::part_lift;
using cut_in_fixture::Vec;
using encounter_fixture::model_record;
using encounter_fixture::objects;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace task_fields = velquora::kernel::game_task;

// State handlers in the order an encounter holds them: init_drop hands over to wait_under, then
// camera_up, fall, wait_touch and drop_final, which ends in fight_start. The tests tell how far
// the task has come by comparing its handler word with these addresses.
constexpr uint32_t init_drop = 0x801F4C4C;
constexpr uint32_t wait_under = 0x801F9974;
constexpr uint32_t camera_up = 0x801F9A8C;
constexpr uint32_t fall = 0x801F9BC8;
constexpr uint32_t wait_touch = 0x801F9D68;
constexpr uint32_t drop_final = 0x801F9EC4;
// Both records are three words long. The halfword at +6 is the low half of the second word, the
// flags that reach the animation call as a2.
constexpr uint32_t pose_record = 0x80216ED0;
constexpr uint32_t landing_record = 0x80216EDC;
constexpr uint32_t contact_flag = 0x80216F24;

// Tests here drive the handlers frame by frame through walk(), with ground depth and random
// numbers scripted, so each height and trigger is exact.
class DropEncounter : public CutInTest {
protected:
    void SetUp() override {
        CutInTest::SetUp();
        probe = std::make_unique<testbench::PatchedEntryFake>(0x801F3F70, s17::probe_ground_depth_below_task);
        rng = std::make_unique<testbench::PatchedEntryFake>(0x8012C6B4, s11::rng_next);
        rng->script_returns({}, 4);
        mem.write_words(pose_record, {0x01680400, 0x00000000, 0x3F800000});
        mem.write_words(landing_record, {0x01680401, 0x00000002, 0x3F800000});
        mem.write_words(0x80216EE8, {0x01680077, 0x00000010, 0x3F800000});  // face_motion_triple
        // init_drop is expected to store 35 here. Tests that begin in wait_under skip it, so the
        // value has to be in place already.
        mem.write_u8(task + 0xAE, 35);
        camera_at({0.0f, 40.0f, 160.0f}, {0.0f, 0.0f, 0.0f});
    }
    // Without these resets the two fakes would live until the fixture object is destroyed, which
    // is after the base TearDown has run.
    void TearDown() override {
        rng.reset();
        probe.reset();
        CutInTest::TearDown();
    }
    // Enters a state without running init_drop, so the caller must first write what the set-up
    // would have left, above all the height at +0x92.
    void start(uint32_t handler) { mem.write_u32(task + task_fields::state_handler, handler); }
    std::unique_ptr<testbench::PatchedEntryFake> probe, rng;
};

TEST_F(DropEncounter, TheSetUpMeasuresTheHeightAndHidesAnObjectAbove200) {
    struct Row {
        int32_t depth;
        uint8_t visible;
    };
    // 201 and 200 straddle the visibility limit: exactly 200 still shows the object. 151 and 40
    // lie on either side of the 150 limit that matters at the trigger, and show that the set-up
    // plays its pose at both heights.
    for (const Row& r : {Row{201, 0}, Row{200, 1}, Row{151, 1}, Row{40, 1}}) {
        SCOPED_TRACE(r.depth);
        place_object(0.0f, 250.0f, 0.0f, 0);
        probe->script_returns({r.depth}, 0);
        // Each field starts at a value other than the one mostly expected after the call, so a
        // result left over from the previous row cannot pass for a fresh write.
        mem.write_u8(object + 0x22, 1);
        mem.write_u8(task + 0xAE, 0);
        mem.write_u8(contact_flag, 1);
        mem.write_u16(pose_record + 6, 0);
        animation->vec5c_by_mask.clear_calls();
        call(init_drop, {task, objects});
        EXPECT_EQ(mem.s16(task + 0x92), r.depth);
        EXPECT_EQ(mem.u8(object + 0x22), r.visible);
        EXPECT_EQ(mem.u8(task + 0xAE), 35);
        EXPECT_EQ(mem.u8(task + 0x3E), 3);
        // The landing height is the ground found by the probe plus 3: for a depth of 200 that is
        // 250 - 200 + 3 = 53.
        EXPECT_FLOAT_EQ(mem.f32(task + 0x94), 250.0f - static_cast<float>(r.depth) + 3.0f);
        EXPECT_EQ(mem.u16(pose_record + 6), 1);
        ASSERT_EQ(animation->vec5c_by_mask.calls().size(), 1u);
        EXPECT_EQ(animation->vec5c_by_mask.calls()[0].a2, 0x00000001u) << "the pose with flags 1";
        EXPECT_EQ(animation->vec5c_by_mask.calls()[0].stack[0], 0x1FFFFFu);
        EXPECT_EQ(mem.u32(task + 0xB0), wait_under);
        EXPECT_EQ(mem.u8(contact_flag), 0);
    }
}

TEST_F(DropEncounter, TheDropFromTheTriggerToTheFight) {
    // Height 180 is above 150 but not above 200, so the object is hidden by hand two lines down to
    // let the trigger's reveal be seen.
    place_object(0.0f, 180.0f, 0.0f, 0);
    mem.write_u16(task + 0x92, 180);
    mem.write_u8(object + 0x22, 0);
    set_player(60.0f, 0.0f, 0.0f, 0);  // to the side, outside the radius
    start(wait_under);
    walk();
    EXPECT_EQ(state(), wait_under);
    EXPECT_EQ(object_yaw(), 64) << "turning 64 a frame toward the player";
    walk();
    EXPECT_EQ(object_yaw(), 128);
    // The player passes beneath: 180 above, below 180 + 10.
    set_player(0.0f, 0.0f, 5.0f, 0);
    // The probe now answers 175 while +0x92 still holds 180, which proves that the trigger
    // measures again instead of reusing the stored height.
    probe->script_returns({175}, 0);
    animation->vec5c_by_mask.clear_calls();
    walk();
    ASSERT_EQ(state(), camera_up);
    EXPECT_EQ(object_yaw(), 128) << "no turn on the trigger frame";
    EXPECT_EQ(mem.u8(object + 0x22), 1);
    EXPECT_EQ(mem.s16(task + 0x92), 175);
    // This gives 8, the height the fall is later expected to snap to.
    EXPECT_FLOAT_EQ(mem.f32(task + 0x94), 180.0f - 175.0f + 3.0f);
    EXPECT_EQ(mem.u16(gs::address + 0x190), 1);
    ASSERT_EQ(animation->vec5c_by_mask.calls().size(), 1u) << "above 150: the idle pose again at the trigger";
    EXPECT_EQ(animation->vec5c_by_mask.calls()[0].a2, 0u) << "with flags 0";

    // A goal result of 1 keeps camera_up waiting and 0 lets it go on, hence two frames and two
    // recorded goals.
    neighbours->camera_goal.script_returns({1, 0}, 0);
    // A leftover speed that the arrival must clear; otherwise the fall would begin with an upward
    // 1.5.
    mem.write_f32(task + 0x44, 1.5f);
    mem.write_u8(task + 0x3E, 3);
    EXPECT_EQ(walk_while(camera_up), 2);
    ASSERT_EQ(state(), fall);
    ASSERT_EQ(goals(2386).size(), 2u);
    // The eye is 20 above the player at (0, 0, 5), and the target is part 6, at 180 + part_lift =
    // 185.
    expect_goal(goals(2386)[0], 0x80218B74, 2386, task, 2, 3.0f, {0.0f, 20.0f, 5.0f}, 4294967296.0f,
                {0.0f, 185.0f, 0.0f}, 3.0f, 35.0f);
    EXPECT_EQ(goals(2386)[0].stack[5], 0x4F800000u) << "2^32: no target speed";
    EXPECT_EQ(animation->vec5c_by_mask.calls().size(), 1u) << "not again at the arrival";
    EXPECT_FLOAT_EQ(mem.f32(task + 0x44), 0.0f);

    // The fall: the movement pass is stood in for by lowering the object 40 a frame.
    sound->clear_calls();
    float y = 180.0f;
    int frames = 0;
    // The object is lowered only after a walk that stays in fall, so each walk judges the height
    // left by the frame before. The limit of 20 ends the loop if the landing never comes.
    while (state() == fall && frames < 20) {
        walk();
        ++frames;
        if (state() == fall) {
            EXPECT_NE(mem.u32(task + 0x2C) & 0x20, 0u);
            EXPECT_LT(mem.f32(task + 0x44), 0.0f) << "gravity";
            y -= 40.0f;
            mem.write_f32(record + 8, y);
        }
    }
    EXPECT_EQ(frames, 6) << "180 to 20 in four steps of 40, then below 8 on the fifth, landing on the sixth";
    ASSERT_EQ(state(), wait_touch);
    EXPECT_EQ(mem.f32(record + 8), 8.0f) << "snapped to the landing height";
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, 316u);
    ASSERT_FALSE(animation->vec5c_all.calls().empty());
    EXPECT_EQ(animation->vec5c_all.calls().back().a1, 0x01680401u) << "the landing animation";
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
    EXPECT_EQ(mem.u32(task + 0x54), 1u);

    // The camera holds on the target it has: the landing frame's, at the object's height then (-20) + 5.
    const uint32_t k = character.camera_record(mem);
    // Read back from the camera record, where the fixture's goal fake copies every goal. A target
    // of -15 means the landing frame took part 6's position before the snap; after it, the target
    // would be 8 + 5 = 13.
    const Vec target{mem.f32(k + 0x3C), mem.f32(k + 0x40), mem.f32(k + 0x44)};
    EXPECT_FLOAT_EQ(target.y, -15.0f);
    const int touch = walk_while(wait_touch);
    EXPECT_GE(touch, 1);
    ASSERT_EQ(state(), drop_final);
    expect_goal(goals(2438).front(), 0x80218BEC, 2438, task, 1, 3.0f, {0.0f, 20.0f, 5.0f}, 3.0f, target, 0.0f, 35.0f);

    // The fight handler is a recorder, so the task stays on fight_start once it gets there.
    walk_while(drop_final);
    EXPECT_EQ(state(), fight_start);
    ASSERT_FALSE(goals(2470).empty());
    const auto& g = goals(2470).front();
    EXPECT_EQ(g.stack[0], 2u);
    EXPECT_EQ(g.stack[1], std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(g.stack[9], std::bit_cast<uint32_t>(3.0f));
    // SetUp cleared this word, so a nonzero value means a singleton task was started on the way to
    // the fight.
    EXPECT_NE(mem.u32(0x802170B4), 0u);
}

TEST_F(DropEncounter, ALowObjectTakesItsIdlePoseWhenTheCameraArrives) {
    place_object(0.0f, 120.0f, 0.0f, 0);
    mem.write_u16(task + 0x92, 120);
    set_player(0.0f, 0.0f, 5.0f, 0);
    // The second measurement gives 120 as well, keeping the height below the 150 limit at the
    // trigger.
    probe->script_returns({}, 120);
    start(wait_under);
    animation->vec5c_by_mask.clear_calls();
    walk();
    ASSERT_EQ(state(), camera_up);
    EXPECT_TRUE(animation->vec5c_by_mask.calls().empty());
    // No goal results are scripted here, so camera_up lasts a single frame. The pose skipped at
    // the trigger has to be played in it, before the fall.
    walk();
    EXPECT_EQ(state(), fall);
    EXPECT_EQ(animation->vec5c_by_mask.calls().size(), 1u);
}

}  // namespace
