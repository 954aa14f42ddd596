// The sliding task moves that hand the player to overlay-14 actions, each run
// on the landed walk under the move machine's stand-in from sub-state 1 to
// its end with v0 checked every frame: the slide's step, direction and end,
// the snap back from tenths, the walk in (and its retry), the poses, the
// result 4, the closing camera goal, flag 122, the return with its sound.
#include "task_move_fixture.h"

namespace move_test {
namespace {

// Sets up a move with its handler, distance and step, then runs frames until the return value
// drops from 1 to 0. The moves share one shape: slide the first object out, wait in sub-state 2
// for a result, a flag or the end of an action, then slide or snap the object back. Actions are
// followed through game_state, with the number of the current one at + 0x1B2 and a result at +
// 0x1A4 that the move takes by zeroing it.
constexpr uint32_t pose_flag11 = 0x801D7F18, walk_camera_a = 0x801D8948, walk_camera_b = 0x801D8D8C,
                   walk_flag122 = 0x801D91D0, walk_return = 0x801D996C;

class SlidingMoves : public TaskMoveTest {};

struct YawCase {
    uint16_t yaw;
    float dx, dz;  // per frame
};
class SlideOut : public SlidingMoves, public ::testing::WithParamInterface<YawCase> {};
TEST_P(SlideOut, StepsAlongTheYawAndEndsOnTheFifthFrame) {
    move(3, pose_flag11, 10, 2.0f);
    mover(3, 1, GetParam().yaw);
    const uint32_t q = record(0);
    // The timer grows by the step of 2.0, so after four frames it reads 8.0, short of the distance
    // 10. At yaw 0 the object has then gone from x = 10 to 18; at yaw 2048, a quarter turn, from z
    // = 20 to 12.
    EXPECT_EQ(frames(4), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(sub_state(), 1u);
    EXPECT_EQ(timer(), 8.0f);
    EXPECT_NEAR(mem.f32(q + 0x04), 10.0f + 4 * GetParam().dx, 1e-5);
    EXPECT_NEAR(mem.f32(q + 0x0C), 20.0f + 4 * GetParam().dz, 1e-5);
    EXPECT_EQ(frames(1), (std::vector<int32_t>{1}));
    EXPECT_EQ(sub_state(), 2u) << "timer 10.0 >= 10.0 on the fifth frame";
    EXPECT_EQ(timer(), 0.0f);
    EXPECT_EQ(mem.f32(record(1) + 0x04), 10.0f) << "only the first object slides";
}
INSTANTIATE_TEST_SUITE_P(Yaws, SlideOut, ::testing::Values(YawCase{0, 2.0f, 0.0f}, YawCase{2048, 0.0f, -2.0f}));

TEST_F(SlidingMoves, AnObjectOfAnotherKindIsNotMovedButTheMoveGoesOn) {
    move(3, pose_flag11, 10, 2.0f);
    mover(3, 1);
    // Clearing the word at + 0x30 makes the object one of another kind. The timer does not depend
    // on it, so sub-state 2 comes after the same five frames.
    mem.write_u32(objects_of(task)[0] + 0x30, 0);
    EXPECT_EQ(frames(5), (std::vector<int32_t>(5, 1)));
    EXPECT_EQ(sub_state(), 2u);
}

TEST_F(SlidingMoves, ThePoseStartsOnceAtTwelveLooksAtFlag11FromTwentyAndEndsInMove14) {
    move(3, pose_flag11, 10, 2.0f);
    move(14, 0, 0, 0.0f);
    mover(3, 1);
    mem.write_u32(task + 0x98, 0xC0110000);
    frames(5);
    ASSERT_EQ(sub_state(), 2u);
    std::vector<uint16_t> numbers;
    for (int f = 0; f < 20; ++f) {
        frames(1);
        numbers.push_back(action_number());
    }
    EXPECT_EQ(numbers[11], 0u) << "timer 11 -> 12";
    EXPECT_EQ(numbers[12], 3u) << "the frame the timer goes from 12 to 13";
    EXPECT_EQ(mem.u16(game_state + 0x1B8), 4096u);
    EXPECT_EQ(mem.u32(game_state + 0x1BC), 0x04100045u);
    EXPECT_EQ(mem.f32(game_state + 0x1C0), 1.0f);
    EXPECT_EQ(mem.u16(game_state + 0x1C4), 10u);
    EXPECT_EQ(timer(), 20.0f) << "twelve counts, the jump to 13, seven more";
    // Zeroing the action number makes a second start visible, because it would put 3 back.
    mem.write_u16(game_state + 0x1B2, 0);
    EXPECT_TRUE(flag_test->calls().empty()) << "flag 11 only from 20.0";
    frames(3);
    EXPECT_EQ(flag_test->calls().size(), 3u);
    EXPECT_EQ(action_number(), 0u) << "started exactly once";
    EXPECT_EQ(sub_state(), 2u);
    flags.insert(11);
    frames(1);
    EXPECT_EQ(flag_test->calls().back().a0, 11u);
    ASSERT_EQ(sub_state(), 3u);
    action_result(4);
    // Distance 10 at 2.0 a frame takes five frames back, and the fifth returns 0. Here x ends at
    // its starting 10.0, not at the 12.3 that the snapping moves reach.
    EXPECT_EQ(frames(5), (std::vector<int32_t>{1, 1, 1, 1, 0}));
    EXPECT_EQ(mem.f32(record(0) + 0x04), 10.0f) << "slid back";
    EXPECT_EQ(mem.u8(task + 0x90), 14u);
    EXPECT_EQ(mem.u16(task + 0xA0), 8u);
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 0u) << "the result is taken";
    EXPECT_EQ(mem.u32(task + 0x74), 0xC0110000u);
    EXPECT_TRUE(ended());
}

struct CameraCase {
    uint32_t handler, tag_offset, tag_number;
};
class WalkCamera : public SlidingMoves, public ::testing::WithParamInterface<CameraCase> {};
TEST_P(WalkCamera, WalksInPosesSlidesBackAndClosesWithTheCameraGoal) {
    const auto& c = GetParam();
    move(5, c.handler, 4, 2.0f);
    mover(5, 1);
    mem.write_f32(game_state + 0x328, 1.0f), mem.write_f32(game_state + 0x32C, 2.0f), mem.write_f32(game_state + 0x330, 3.0f);
    const uint32_t player = 0x80691000, player_record = 0x80691100;
    for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(player + i, 0);
    mem.write_u32(player + 0x2C, player_record);
    mem.write_f32(player_record + 0x04, 40.0f), mem.write_f32(player_record + 0x08, 5.0f), mem.write_f32(player_record + 0x0C, 60.0f);
    mem.write_u32(game_state + 0xE0, player);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 1}));
    ASSERT_EQ(walk->calls().size(), 1u);
    EXPECT_EQ(walk->calls()[0].f12, 7.5f);
    EXPECT_EQ(walk->calls()[0].f14, -3.5f);
    ASSERT_EQ(sub_state(), 2u);
    action_result(1);
    EXPECT_EQ(frames(3), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(sub_state(), 2u) << "a result other than 4 waits";
    action_result(4);
    frames(1);
    EXPECT_EQ(sub_state(), 3u);
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 0u) << "4 is consumed";
    EXPECT_EQ(action_number(), 3u);
    EXPECT_EQ(mem.u32(game_state + 0x1BC), 0x01680041u);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(sub_state(), 4u);
    // The object began at x = 10.0, so sliding out and back alone would end there. Reading 12.3
    // proves that the stored position replaced the slid one.
    EXPECT_FLOAT_EQ(mem.f32(record(0) + 0x04), 12.3f) << "snapped back from tenths";
    EXPECT_FLOAT_EQ(mem.f32(record(0) + 0x0C), -6.7f);
    EXPECT_EQ(frames(90), std::vector<int32_t>(90, 1));
    EXPECT_TRUE(camera_goal->calls().empty());
    EXPECT_EQ(frames(1), (std::vector<int32_t>{0})) << "the 91st frame";
    ASSERT_EQ(camera_goal->calls().size(), 1u);
    const auto& g = camera_goal->calls()[0];
    EXPECT_EQ(g.a0, 0x801BF1A0u + c.tag_offset);
    EXPECT_EQ(g.a1, c.tag_number);
    EXPECT_EQ(g.a2, task);
    EXPECT_EQ(g.a3, 2u);
    // Thirteen stack words follow the four registers. The values 1, 2, 3 come from game_state +
    // 0x328 onward, and the player's x and z come through unchanged as 40 and 60.
    const std::vector<uint32_t> words(g.stack, g.stack + 13);
    EXPECT_EQ(words, (std::vector<uint32_t>{1, 0, bits(1.0f), bits(2.0f), bits(3.0f), 0, bits(40.0f), bits(20.0f), bits(60.0f), 0,
                                            bits(35.0f), 0xFFFFFFFF, 0xFFFFFFFF}));
    EXPECT_EQ(action_number(), 1u) << "start_overlay14_action(1, 0) hands back";
    EXPECT_TRUE(ended());
}
INSTANTIATE_TEST_SUITE_P(Tags, WalkCamera,
                         ::testing::Values(CameraCase{walk_camera_a, 0x247F4, 1206}, CameraCase{walk_camera_b, 0x24834, 1290}));

TEST_F(SlidingMoves, ARefusedWalkIsRetriedEachFrameWhileTheObjectSlidesOn) {
    move(5, walk_camera_a, 4, 2.0f);
    mover(5, 1);
    // Two refusals, then 1 for later calls. Distance 4 is reached in frame 2, where the first try
    // fails; frame 3 fails too and frame 4 succeeds. The object moves 2.0 in each of the four
    // frames, from 10 to 18.
    walk->script_returns({0, 0}, 1);
    EXPECT_EQ(frames(4), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(walk->calls().size(), 3u);
    EXPECT_EQ(sub_state(), 2u);
    EXPECT_EQ(mem.f32(record(0) + 0x04), 18.0f) << "two steps beyond the distance";
}

struct Flag122Case {
    bool flag;
    uint8_t move_flags;
    std::vector<int32_t> v0s;  // from the frame the result 4 arrives
};
class WalkFlag122 : public SlidingMoves, public ::testing::WithParamInterface<Flag122Case> {};
TEST_P(WalkFlag122, CountsPastFiveAndEndsBySnapOrSlideBack) {
    const auto& c = GetParam();
    move(6, walk_flag122, 4, 2.0f);
    mover(6, 1);
    mem.write_u8(task + 0x91, c.move_flags);
    if (c.flag) flags.insert(122);
    frames(2);
    ASSERT_EQ(sub_state(), 2u);
    // The timer runs on past 5, so the approach, made when flag 122 is set, happens once and is
    // not repeated in the later frames.
    frames(8);
    EXPECT_EQ(approach->calls().size(), c.flag ? 1u : 0u);
    if (c.flag) {
        EXPECT_EQ(approach->calls()[0].a0, task);
    }
    EXPECT_EQ(timer(), 8.0f) << "1..5, then 6, 7, 8";
    action_result(4);
    EXPECT_EQ(frames(static_cast<uint32_t>(c.v0s.size())), c.v0s);
    EXPECT_EQ(action_number(), 1u);
    EXPECT_FLOAT_EQ(mem.f32(record(0) + 0x04), 12.3f);
    EXPECT_TRUE(ended());
}
// Flag 122 decides whether the approach is made, and the byte at task + 0x91 decides the ending.
// With 0 the move ends in the frame the result arrives; with 1 that frame returns 1 and two frames
// of sliding back follow, 4 at 2.0 a frame.
INSTANTIATE_TEST_SUITE_P(Flags, WalkFlag122,
                         ::testing::Values(Flag122Case{false, 0, {0}}, Flag122Case{true, 0, {0}},
                                           Flag122Case{true, 1, {1, 1, 0}}));

TEST_F(SlidingMoves, TheReturnInDirectionTwoSnapsBackOnceNoActionRuns) {
    move(7, walk_return, 4, 2.0f, 0, 296);
    mover(7, 1);
    mem.write_u8(task + 0x92, 2);
    frames(2);
    ASSERT_EQ(sub_state(), 2u);
    // While the action number is not 0 the move waits; once it is 0 the next frame snaps back and
    // returns 0. Direction 2 plays no sound although id 296 is set.
    mem.write_u16(game_state + 0x1B2, 2);  // the walk runs
    EXPECT_EQ(frames(7), std::vector<int32_t>(7, 1));
    EXPECT_EQ(approach->calls().size(), 1u) << "at timer 5";
    mem.write_u16(game_state + 0x1B2, 0);
    EXPECT_EQ(frames(1), (std::vector<int32_t>{0}));
    EXPECT_EQ(action_number(), 1u);
    EXPECT_FLOAT_EQ(mem.f32(record(0) + 0x04), 12.3f);
    EXPECT_TRUE(point_sound->calls().empty());
}

TEST_F(SlidingMoves, TheReturnInDirectionOnePlaysTheReplacedSoundAndSlidesBackAtTwiceTheStep) {
    move(7, walk_return, 8, 2.0f, 0, 296);
    mover(7, 1);
    mem.write_u8(task + 0x92, 1);
    frames(4);
    ASSERT_EQ(sub_state(), 2u);
    EXPECT_EQ(frames(1), (std::vector<int32_t>{1}));
    EXPECT_TRUE(approach->calls().empty());
    ASSERT_EQ(sub_state(), 3u);
    ASSERT_EQ(point_sound->calls().size(), 1u);
    // The sound is placed at the stored position and not at the object, which has slid 8 away from
    // its start. The third coordinate travels in an integer register, hence the bit cast.
    const auto& s = point_sound->calls()[0];
    EXPECT_FLOAT_EQ(s.f12, 12.3f);
    EXPECT_FLOAT_EQ(s.f14, 4.5f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(s.a2), -6.7f);
    EXPECT_EQ(s.a3, bits(500.0f));
    EXPECT_EQ(s.stack[0], 542u);
    const float x = mem.f32(record(0) + 0x04);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{1, 0})) << "4.0 a frame over 8";
    EXPECT_NE(mem.f32(record(0) + 0x04), x - 8.0f) << "snapped back at the end";
    EXPECT_FLOAT_EQ(mem.f32(record(0) + 0x04), 12.3f);
}

struct SoundCase {
    uint16_t id;
    std::vector<uint32_t> played;
};
class ReturnSounds : public SlidingMoves, public ::testing::WithParamInterface<SoundCase> {};
TEST_P(ReturnSounds, AreReplacedOrPlayedAsTheyAre) {
    move(7, walk_return, 2, 2.0f, 0, GetParam().id);
    mover(7, 1);
    mem.write_u8(task + 0x92, 1);
    // One frame covers distance 2 at 2.0 and the next plays the sound, so two frames are enough.
    // Ids 295 and 296 are swapped for 541 and 542, 300 goes through as it is, and 0 plays nothing.
    frames(2);
    std::vector<uint32_t> played;
    for (const auto& c : point_sound->calls()) played.push_back(c.stack[0]);
    EXPECT_EQ(played, GetParam().played);
}
INSTANTIATE_TEST_SUITE_P(Ids, ReturnSounds,
                         ::testing::Values(SoundCase{295, {541}}, SoundCase{296, {542}}, SoundCase{300, {300}}, SoundCase{0, {}}));

}  // namespace
}  // namespace move_test
