// The animated encounter type: the set-up's variants and idle animation, the
// camera ease of variant 0, the about-face of variant 1 (skipped for a player
// already in front), the close-up and the final approach, and variant 2's hop
// back with its own final approach.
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
using encounter_fixture::spawn_record;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace task_fields = velquora::kernel::game_task;

// The handlers form three chains. Variant 0 goes from face_wait through face_ease to close_camera
// and close_final; variants 1 and 3 start at turn_wait and join at close_camera after about_face;
// variant 2 has the four hop_ states to itself.
constexpr uint32_t init_turn = 0x801F5104;
constexpr uint32_t face_wait = 0x801F908C;
constexpr uint32_t face_ease = 0x801F9104;
constexpr uint32_t turn_wait = 0x801F8E4C;
constexpr uint32_t about_face = 0x801F8F3C;
constexpr uint32_t close_camera = 0x801F91C0;
constexpr uint32_t close_final = 0x801F9318;
constexpr uint32_t hop_wait = 0x801F94AC;
constexpr uint32_t hop_jump = 0x801F9524;
constexpr uint32_t hop_follow = 0x801F9664;
constexpr uint32_t hop_final = 0x801F97E0;
// Three words passed to the animation call. The first two go through as they are, while the set-up
// rewrites the third, the speed, each time.
constexpr uint32_t idle_record = 0x80216EC4;
constexpr uint32_t contact_flag = 0x80216F24;
// Three floats drawn at random when the model touches, then added to the camera's position in the
// final approach.
constexpr uint32_t offsets = 0x8021B028;

// The tests after the set-up test put a handler straight into the task and walk from there, so
// each enters its chain midway without running init_turn. SetUp therefore supplies what the set-up
// would have left, such as the trigger radius.
class TurnEncounter : public CutInTest {
protected:
    void SetUp() override {
        CutInTest::SetUp();
        mem.write_words(idle_record, {0x01680300, 0x00040001, 0x00000000});
        mem.write_u32(0x80218CA0, 0x3F400000);  // the idle speed, 0.75
        // Blend rates read by the camera states. 0.25 and 0.5 reappear in the close-up, and 0.125
        // and 0.375 in the hop's final approach, so a mixed-up constant shows in the recorded
        // arguments.
        mem.write_f32(0x80218D18, 1.0f);
        mem.write_f32(0x80218D1C, 0.25f);
        mem.write_f32(0x80218D20, 0.5f);
        mem.write_f32(0x80218D24, 1.0f);
        mem.write_f32(0x80218D28, 1.0f);
        mem.write_f32(0x80218D2C, 0.125f);
        mem.write_f32(0x80218D30, 0.375f);
        mem.write_words(0x80216EE8, {0x01680077, 0x00000010, 0x3F800000});  // face_motion_triple
        rng = std::make_unique<testbench::PatchedEntryFake>(0x8012C6B4, s11::rng_next);
        // Each draw gives 4 unless a test scripts its own values, so the offsets made from the
        // draws are predictable.
        rng->script_returns({}, 4);
        // With a radius of 30, a player 20 units away sets off the wait states and one 60 units
        // away does not.
        mem.write_u8(task + 0xAE, 30);
        // At the origin with yaw 0 the object faces +z, so the sign of the player's z decides
        // between in front and behind.
        place_object(0.0f, 0.0f, 0.0f, 0);
        camera_at({0.0f, 40.0f, 160.0f}, {0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        rng.reset();
        CutInTest::TearDown();
    }
    void start(uint32_t handler) { mem.write_u32(task + task_fields::state_handler, handler); }
    std::unique_ptr<testbench::PatchedEntryFake> rng;
};

TEST_F(TurnEncounter, TheSetUpPicksTheVariantAndStartsTheIdleAnimation) {
    struct Row {
        uint8_t variant;
        uint32_t next;
        uint32_t speed;
    };
    // Variant 3 shares the path of variant 1. Variant 2 alone plays its idle animation at 1.5,
    // twice the 0.75 of the others.
    for (const Row& r : {Row{0, face_wait, 0x3F400000}, Row{1, turn_wait, 0x3F400000}, Row{2, hop_wait, 0x3FC00000},
                         Row{3, turn_wait, 0x3F400000}}) {
        SCOPED_TRACE(int{r.variant});
        mem.write_u8(spawn_record + 0x19, r.variant);
        // A radius of zero asks for the default of 40; the call after the loop shows that a radius
        // already set is kept. The other fields are given the opposite of their expected values,
        // so that each write by the set-up is visible.
        mem.write_u8(task + 0xAE, 0);
        mem.write_u8(task + 0x92, 9);
        mem.write_u16(model_record + 0x78, 0);
        mem.write_u8(contact_flag, 1);
        // Cleared for each row, so a speed left by the row before cannot pass for a fresh one.
        mem.write_u32(idle_record + 8, 0);
        animation->vec5c_by_mask.clear_calls();
        call(init_turn, {task, objects});
        EXPECT_EQ(mem.u32(task + 0xB0), r.next);
        EXPECT_EQ(mem.u32(idle_record + 8), r.speed) << "the speed word is rewritten at every set-up";
        EXPECT_EQ(mem.u8(task + 0xAE), 40);
        EXPECT_EQ(mem.u16(task + 0x3C), 100);
        EXPECT_EQ(mem.u8(task + 0x92), 0);
        EXPECT_EQ(mem.u16(model_record + 0x78), 1);
        EXPECT_EQ(mem.u8(contact_flag), 0);
        ASSERT_EQ(animation->vec5c_by_mask.calls().size(), 1u);
        const auto& c = animation->vec5c_by_mask.calls()[0];
        EXPECT_EQ(c.a0, objects);
        EXPECT_EQ(c.a1, 0x01680300u);
        EXPECT_EQ(c.a2, 0x00040001u);
        EXPECT_EQ(c.a3, r.speed);
        EXPECT_EQ(c.stack[0], 0x1FFFFFu);
    }
    mem.write_u8(task + 0xAE, 12);
    call(init_turn, {task, objects});
    EXPECT_EQ(mem.u8(task + 0xAE), 12) << "a radius is kept";
}

TEST_F(TurnEncounter, VariantZeroEasesTheCameraWhileTheObjectTurnsThenClosesIn) {
    set_player(0.0f, 0.0f, 60.0f, 0);
    start(face_wait);
    walk();
    EXPECT_EQ(state(), face_wait) << "outside the radius";
    set_player(0.0f, 0.0f, 20.0f, 0);
    walk();
    ASSERT_EQ(state(), face_ease) << "installed only on the trigger";
    EXPECT_EQ(mem.u16(gs::address + 0x190), 1);
    // The walk that triggered only changed the state, so the ease's two calls are counted from the
    // next frame.
    EXPECT_EQ(walk_while(face_ease), 2) << "a rate of 1.0 arrives on the second call";
    ASSERT_EQ(state(), close_camera);

    mem.write_u16(task + 0x70, 34);
    sound->clear_calls();
    // The draws 6, 11 and 3 become the offsets 1, 11 and -2: the first and third are lowered by 5,
    // to spread around zero, and the second is used as it is.
    rng->script_returns({6, 11, 3}, 0);
    const int close_up = walk_while(close_camera);
    EXPECT_GT(close_up, 1) << "until the model touches";
    EXPECT_EQ(sound->calls().size(), static_cast<size_t>(close_up)) << "sound 316 while +0x70 is 34";
    for (const auto& c : sound->calls()) EXPECT_EQ(c.a0, 316u);
    EXPECT_EQ(mem.u32(task + 0x54), 1u) << "the encounter task flags";
    ASSERT_EQ(state(), close_final);
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
    EXPECT_FLOAT_EQ(mem.f32(offsets), 1.0f);
    EXPECT_FLOAT_EQ(mem.f32(offsets + 4), 11.0f);
    EXPECT_FLOAT_EQ(mem.f32(offsets + 8), -2.0f);

    const int final_frames = walk_while(close_final);
    EXPECT_GE(final_frames, 20) << "the blend of 20 frames comes first";
    EXPECT_EQ(state(), fight_start);
    EXPECT_NE(mem.u32(0x802170B4), 0u) << "the singleton task";
}

TEST_F(TurnEncounter, VariantOneTurnsHalfRoundWhenThePlayerIsBehind) {
    // 20 units away is inside the radius, and straight behind is half a turn of the 8192-unit
    // circle, or 4096. That is split into 16 frames of 256.
    set_player(0.0f, 0.0f, -20.0f, 0);  // behind the object, which faces +z
    start(turn_wait);
    walk();
    ASSERT_EQ(state(), about_face);
    EXPECT_EQ(mem.u8(task + 0x90), 1) << "the turn side: a turn of 4096";
    EXPECT_EQ(mem.u8(task + 0x91), 0);
    EXPECT_EQ(mem.u8(task + 0x92), 16);
    EXPECT_EQ(mem.s16(task + 0x98), 256);
    const int frames = walk_while(about_face);
    EXPECT_EQ(frames, 16);
    // The yaw counts down from 0 and wraps in sixteen bits, hence the cast of -4096.
    EXPECT_EQ(object_yaw(), static_cast<uint16_t>(-4096)) << "sixteen frames of 256, decreasing";
    ASSERT_EQ(goals(2134).size(), 16u);
    expect_goal(goals(2134)[0], 0x80218AC0, 2134, task, 2, 3.0f, {0.0f, 20.0f, -20.0f}, 3.0f, {0.0f, part_lift, 0.0f},
                0.0f, 35.0f);
    EXPECT_EQ(state(), close_camera);
}

TEST_F(TurnEncounter, APlayerInFrontSkipsTheTurnAndWaitsOnlyForTheCamera) {
    set_player(0.0f, 0.0f, 20.0f, 0);
    start(turn_wait);
    walk();
    ASSERT_EQ(state(), about_face);
    // A nonzero byte at +0x91 marks the turn as not needed, and the frame count at +0x92 stays at
    // 0; when the player is behind, the two are the other way round.
    EXPECT_NE(mem.u8(task + 0x91), 0);
    EXPECT_EQ(mem.u8(task + 0x92), 0);
    // A nonzero answer means that the camera is still on its way. The state ends on the first 0,
    // so these answers make it last three frames.
    neighbours->camera_goal.script_returns({2, 1, 0}, 0);
    EXPECT_EQ(walk_while(about_face), 3);
    EXPECT_EQ(object_yaw(), 0) << "no turn";
    EXPECT_EQ(state(), close_camera);
}

TEST_F(TurnEncounter, TheCloseUpAndFinalApproachPassTheirRates) {
    // The ease is faked to report that it is never done, and the handlers are called directly, so
    // each call leaves one set of arguments to examine.
    testbench::PatchedEntryFake ease(0x801F3C90, s17::camera_step_toward_goal);
    ease.script_returns({}, 1);
    set_player(0.0f, 0.0f, 20.0f, 0);
    call(close_camera, {task, objects});
    ASSERT_EQ(ease.calls().size(), 1u);
    auto word = [](float v) { return std::bit_cast<uint32_t>(v); };
    EXPECT_EQ(ease.calls()[0].a1, word(0.01f));
    EXPECT_EQ(ease.calls()[0].a2, word(0.1f));
    EXPECT_EQ(ease.calls()[0].stack[0], word(23.0f)) << "the eye at the player's y + 23";
    EXPECT_EQ(ease.calls()[0].stack[2], word(0.25f));
    EXPECT_EQ(ease.calls()[0].stack[6], word(0.5f));
    EXPECT_EQ(ease.calls()[0].stack[7], word(35.0f));
    // The two final approaches differ only by their rates.
    mem.write_f32(offsets, 1.0f);
    mem.write_f32(offsets + 4, 2.0f);
    mem.write_f32(offsets + 8, 3.0f);
    struct Row {
        uint32_t handler;
        float a, b;
    };
    for (const Row& r : {Row{close_final, 1.0f, 1.0f}, Row{hop_final, 0.125f, 0.375f}}) {
        ease.clear_calls();
        call(r.handler, {task, objects});
        ASSERT_EQ(ease.calls().size(), 1u);
        // Position x, y and z are in a3 and the first two stack words. With the offsets (1, 2, 3)
        // they come to 1, 7 and 25.
        const auto& c = ease.calls()[0];
        EXPECT_EQ(c.a2, word(r.a));
        EXPECT_EQ(c.stack[2], word(r.b));
        EXPECT_EQ(c.stack[6], word(r.a));
        // The facing (yaw 0) scaled to 22 is (0, 0, 22), then the offsets.
        EXPECT_EQ(c.a3, word(1.0f));
        EXPECT_EQ(c.stack[0], word(0.0f + 5.0f + 0.0f + 2.0f));
        EXPECT_EQ(c.stack[1], word(22.0f + 3.0f));
    }
}

TEST_F(TurnEncounter, TheHopGoesStraightAwayFromTheFacing) {
    struct Row {
        uint16_t yaw;
        Vec v;
    };
    // The yaws face +z, +x and -z in turn, and the hop must have the opposite horizontal direction
    // at length 1, always with 2 upwards.
    for (const Row& r : {Row{0, {0.0f, 2.0f, -1.0f}}, Row{2048, {-1.0f, 2.0f, 0.0f}}, Row{4096, {0.0f, 2.0f, 1.0f}}}) {
        place_object(0.0f, 0.0f, 0.0f, r.yaw);
        // Dirtied beforehand, so that the zero expected in the first and third rows must have been
        // written by the handler.
        mem.write_f32(task + 0x40, 9.0f);
        call(hop_jump, {task, objects});
        EXPECT_EQ(mem.u8(task + 0x3E), 2);
        EXPECT_FLOAT_EQ(mem.f32(task + 0x40), r.v.x) << r.yaw;
        EXPECT_FLOAT_EQ(mem.f32(task + 0x44), r.v.y) << r.yaw;
        EXPECT_FLOAT_EQ(mem.f32(task + 0x48), r.v.z) << r.yaw;
    }
}

TEST_F(TurnEncounter, VariantTwoHopsBackAndTheCameraFollows) {
    set_player(0.0f, 0.0f, 20.0f, 0);
    start(hop_wait);
    walk();
    ASSERT_EQ(state(), hop_jump);
    // The jump state lasts until the camera goal answers 0, here on its second frame.
    neighbours->camera_goal.script_returns({1, 0}, 0);
    EXPECT_EQ(walk_while(hop_jump), 2);
    ASSERT_EQ(state(), hop_follow);
    expect_goal(goals(2272)[0], 0x80218AFC, 2272, task, 2, 3.0f, {0.0f, 22.0f, 20.0f}, 3.0f, {0.0f, part_lift, 0.0f},
                3.0f, 50.0f);
    // In this variant the flag is already up when the hop begins to be followed, before the model
    // has touched.
    EXPECT_EQ(mem.u32(task + 0x54), 1u);

    sound->clear_calls();
    // The halfword at +0x70 decides when the hop ends. At 50 nothing happens; at 51 the sound
    // plays and the x and z speeds are zeroed, while the y speed keeps its 2.
    mem.write_u16(task + 0x70, 50);
    walk();
    EXPECT_TRUE(sound->calls().empty());
    EXPECT_FLOAT_EQ(mem.f32(task + 0x48), -1.0f) << "still hopping";
    mem.write_u16(task + 0x70, 51);
    walk();
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, 316u);
    EXPECT_FLOAT_EQ(mem.f32(task + 0x40), 0.0f);
    EXPECT_FLOAT_EQ(mem.f32(task + 0x48), 0.0f);
    EXPECT_FLOAT_EQ(mem.f32(task + 0x44), 2.0f);
    ASSERT_FALSE(goals(2296).empty());
    expect_goal(goals(2296).back(), 0x80218B38, 2296, task, 1, 10.0f, {0.0f, 22.0f, 20.0f}, 0.0f,
                {0.0f, part_lift, 0.0f}, 0.0f, 50.0f);
    walk_while(hop_follow);
    ASSERT_EQ(state(), hop_final);
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
    // The fixture's fixed draw of 4 comes through unshifted in the y offset, which shows that the
    // hop chain draws its offsets the same way as the close-up.
    EXPECT_FLOAT_EQ(mem.f32(offsets + 4), 4.0f) << "offsets drawn when the model touched";
    walk_while(hop_final);
    EXPECT_EQ(state(), fight_start);
}

}  // namespace
