// The message chain of a door with flag 0x20, handler by handler on the door
// task: the answer 0 path (step back, camera restored), an answer equal to
// the door's requirement (the scene request), one below it (the refusal),
// the walk point in front of the door, and the player's turn every frame.
// The answer is the game-state answer byte read through 0x8012FFC0.
#include <cmath>

#include "door_fixture.h"

namespace state_test {
namespace {

namespace s11 = velquora::section_11;
// Drives the door's message chain one handler at a time, running whichever handler address the
// door task currently holds and checking which one it leaves behind. The answer byte picks the
// branch: 0 goes to the step back and the camera restore, while 3, the door's requirement here,
// goes through the walk, the pose, the turn and the check to the scene request. An answer of 2
// fails at the check and, after the refusal message, joins the step back path. Movement is
// verified through the parameter blocks captured for each player action.
constexpr uint32_t start = 0x801506EC, wait = 0x80150734, walk_to = 0x80150794, pose = 0x80150970, face = 0x801509D8,
                   check = 0x80150AB4, refuse = 0x80150B30, refuse_wait = 0x80150B74, step_back = 0x80150BAC,
                   restore = 0x80150C8C, watch = 0x8014C72C, request_scene = 0x8014CDA0;
constexpr uint32_t answer_byte = gs + 0x16;

class DoorMessages : public DoorTest {
protected:
    void SetUp() override {
        DoorTest::SetUp();
        door = make_door();
        walk();
        // The walk above runs the ordinary set-up first, so the slot and models exist before the
        // task's handler is replaced with the start of the chain.
        mem.write_u32(door + 0x1C, start);
        kind = first_kind(door);
        mem.write_f32(kind + 4, 10.0f);
        mem.write_f32(kind + 0xC, 5.0f);
        mem.write_u16(kind + 0x12, 0);
        mem.write_u8(door + 0x92, 1);
        mem.write_u8(door + 0xA6, 3);
        mem.write_u8(gs + 0x435, 1);
        // Distinct values in the two constants show which handler reads which: 1.5 turns up in the
        // walk's block and 0.75 in the step back's.
        mem.write_u32(0x801906EC, fbits(1.5f));
        mem.write_u32(0x801906F0, fbits(0.75f));
        framing = patch(0x8014F400, s11::door_camera_frame_door);
        lerp = patch(0x801FD284, velquora::section_17::lerp_angle_shortest);
        // Returns the second argument (r5) as the result (r2), so the interpolation lands on its
        // target in one call and the player's yaw can be compared exactly.
        lerp->on_call([](uint8_t*, zephr_context* c) { c->r2 = c->r5; });
    }
    void TearDown() override {
        framing.reset();
        lerp.reset();
        DoorTest::TearDown();
    }
    // Calls only the door's current handler, not the whole task walk, so one call stands for one
    // frame of this door.
    void step() { testbench::call_guest(rdram(), &ctx, handler(door), {door, uint32_t{0x8008DA88}}); }
    // Assembles the word from guest byte order, highest byte first. Each byte is widened before
    // shifting so that a top byte of 0x80 or more does not shift into an int's sign bit.
    uint32_t word_of(size_t block, uint32_t o) const {
        const auto& b = blocks.at(block);
        return uint32_t{b[o]} << 24 | uint32_t{b[o + 1]} << 16 | uint32_t{b[o + 2]} << 8 | b[o + 3];
    }
    uint32_t half_of(size_t block, uint32_t o) const { return static_cast<uint32_t>(blocks.at(block)[o] << 8 | blocks.at(block)[o + 1]); }

    uint32_t door = 0, kind = 0;
    std::unique_ptr<testbench::PatchedEntryFake> framing, lerp;
};

TEST_F(DoorMessages, AnswerZeroStepsBackEightAndRestoresTheCamera) {
    mem.write_u8(answer_byte, 0);
    step();
    EXPECT_EQ(framing->calls().size(), 1u);
    ASSERT_EQ(message->calls().size(), 1u);
    EXPECT_EQ(message->calls()[0].a0, 0x801826E0u);
    EXPECT_EQ(handler(door), wait);
    // One 0 and then 1 from there on: the first poll holds the wait handler, the second lets it
    // read the answer.
    idle->script_returns({0}, 1);
    step();
    EXPECT_EQ(handler(door), wait) << "the message is still up";
    step();
    EXPECT_EQ(handler(door), step_back);
    mem.write_u16(player_kind + 0x12, 0);  // facing +z from (15, 0, 5)
    step();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(action->calls()[0].a0, 2u);
    EXPECT_EQ(word_of(0, 0x00), fbits(15.0f));
    // Eight units against the facing: 5 - 8 = -3 on z, with x left at 15.
    EXPECT_EQ(word_of(0, 0x04), fbits(-3.0f));
    EXPECT_EQ(word_of(0, 0x08), fbits(0.75f));
    EXPECT_EQ(half_of(0, 0x0C), 0x1102u);
    EXPECT_EQ(word_of(0, 0x10), 0x01680003u);
    EXPECT_EQ(word_of(0, 0x14), fbits(1.0f));
    EXPECT_EQ(half_of(0, 0x18), 0x1000u);
    EXPECT_EQ(half_of(0, 0x1A), 90u);
    EXPECT_EQ(handler(door), restore);
    action_id->script_returns({1}, 0);
    step();
    EXPECT_EQ(handler(door), restore) << "the step back is still running";
    step();
    EXPECT_EQ(handler(door), watch);
    EXPECT_EQ(action->calls().back().a0, 1u);
    EXPECT_EQ(action->calls().back().a1, 0u);
    ASSERT_EQ(goal->calls().size(), 1u);
    EXPECT_EQ(goal->calls()[0].a0, 0x80190634u);
    EXPECT_EQ(goal->calls()[0].a1, 0x0A20u);
    EXPECT_EQ(goal->calls()[0].a2, door);
    EXPECT_EQ(goal->calls()[0].a3, 2u);
    EXPECT_EQ(goal->calls()[0].stack[2], fbits(100.0f)) << "the camera's own eye";
    EXPECT_EQ(goal->calls()[0].stack[6], fbits(103.0f)) << "and target";
    // SetUp set this bit, so finding it clear shows that the restore ended the passage.
    EXPECT_EQ(mem.u8(gs + 0x435) & 1, 0);
}

TEST_F(DoorMessages, AnAnswerEqualToTheRequirementWalksPosesTurnsAndProceeds) {
    mem.write_u8(answer_byte, 3);
    step();
    step();
    EXPECT_EQ(handler(door), walk_to);
    step();
    // Side 1 at yaw 0: 0.5 x 20 + 2.5 = 12.5 along +z from the door's model at (10, 5).
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(word_of(0, 0x00), fbits(10.0f));
    EXPECT_EQ(word_of(0, 0x04), fbits(17.5f));
    EXPECT_EQ(word_of(0, 0x08), fbits(1.5f));
    EXPECT_EQ(half_of(0, 0x0C), 0x1100u);
    EXPECT_EQ(half_of(0, 0x18), 0u);
    EXPECT_EQ(half_of(0, 0x1A), 90u);
    EXPECT_EQ(handler(door), pose);
    step();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(action->calls()[1].a0, 3u);
    EXPECT_EQ(half_of(1, 0x00), 0u);
    EXPECT_EQ(word_of(1, 0x04), 0x0168002Du);
    EXPECT_EQ(word_of(1, 0x08), fbits(1.0f));
    EXPECT_EQ(half_of(1, 0x0C), 20u);
    EXPECT_EQ(handler(door), face);
    // The player turns every frame while the pose runs.
    action_id->script_returns({1, 1}, 0);
    step();
    step();
    EXPECT_EQ(handler(door), face);
    // The turn target is asked for on both held frames, and once more on the frame that leaves the
    // handler, which makes three calls below.
    EXPECT_EQ(lerp->calls().size(), 2u);
    EXPECT_EQ(lerp->calls()[0].a1, 0x1000u) << "side 1: the opposite of the door's yaw";
    EXPECT_EQ(lerp->calls()[0].a2, fbits(0.1f));
    EXPECT_EQ(mem.u16(player_kind + 0x12), 0x1000);
    step();
    EXPECT_EQ(lerp->calls().size(), 3u);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(action->calls()[2].a0, 4u);
    EXPECT_EQ(half_of(2, 0x00), 0x1000u);
    EXPECT_EQ(word_of(2, 0x08), fbits(3.0f));
    EXPECT_EQ(handler(door), check);
    // A nonzero result is planted so that the zero below can only come from the handler clearing
    // it.
    mem.write_u16(gs + 0x1A4, 9);
    step();
    EXPECT_EQ(sound->calls().at(0).a0, 990u);
    EXPECT_EQ(handler(door), request_scene);
    EXPECT_EQ(mem.u16(gs + 0x1A4), 0) << "the action result is taken";
}

TEST_F(DoorMessages, AnAnswerBelowTheRequirementIsRefused) {
    mem.write_u8(answer_byte, 2);
    // Starting at the check skips the walk, pose and turn, since only the comparison of 2 with the
    // requirement 3 matters here.
    mem.write_u32(door + 0x1C, check);
    step();
    EXPECT_EQ(handler(door), refuse);
    step();
    ASSERT_EQ(sound->calls().size(), 2u);
    // Sound 990 also plays when the answer is accepted; 989 follows it only on the refusal.
    EXPECT_EQ(sound->calls()[0].a0, 990u);
    EXPECT_EQ(sound->calls()[1].a0, 989u);
    EXPECT_EQ(message->calls().back().a0, 0x80182734u);
    EXPECT_EQ(handler(door), refuse_wait);
    idle->script_returns({0}, 1);
    step();
    EXPECT_EQ(handler(door), refuse_wait);
    step();
    // The refusal rejoins the answer 0 path here, so the step back and camera restore serve both.
    EXPECT_EQ(handler(door), step_back);
}

TEST_F(DoorMessages, ASideTwoDoorIsApproachedFromBehindAndFacedAlongItsYaw) {
    mem.write_u8(door + 0x92, 2);
    mem.write_u16(kind + 0x12, 0x800);
    mem.write_u32(door + 0x1C, walk_to);
    step();
    // Side 2: the angle is the yaw turned half a turn (0x1800, along -x).
    EXPECT_EQ(word_of(0, 0x00), fbits(10.0f - 12.5f));
    mem.write_u32(door + 0x1C, face);
    action_id->script_returns({1});
    step();
    // Side 2 faces along the yaw itself, 0x800, where side 1 adds the half turn 0x1000.
    EXPECT_EQ(lerp->calls().at(0).a1, 0x800u);
}

}  // namespace
}  // namespace state_test
