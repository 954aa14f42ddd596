// The doors' passage hooks on a door of width 16 and speed 2.0 at yaw 0 with
// its spawn at (100, 0, 50) tenths: opening frame by frame, the walk start
// (and its refusal), the camera on the frame whose counter was 5.0, the end
// of the walk, the snap or the closing frames, each family's leaves, the
// four-leaf door's handshake, and the walk starter's parameter block.
#include <cstring>

#include "door_fixture.h"

namespace state_test {
namespace {

namespace s11 = velquora::section_11;
constexpr uint32_t slide = 0x8014D2E0, slide_quick = 0x8014ECD0, lift = 0x8014D6BC, lift_on_result = 0x8014F070,
                   slide_pair = 0x8014D978, lift_three = 0x8014DF54, four_leaf = 0x8014E3C8, arm = 0x8014D2D0,
                   walk_starter = 0x8014F358, camera_start = 0x8014F940;
constexpr uint32_t leaf_array = 0x80404000;  // the object array handed to the hooks

class DoorHooks : public DoorTest {
protected:
    // The door is placed at (10, 0, 5), the spawn record's tenths divided by ten, so a snap back
    // to the spawn gives the same numbers. State 1 with counter 0 starts each test at the first
    // opening frame.
    void SetUp() override {
        DoorTest::SetUp();
        door = make_door();
        walk();  // set-up: models at their records
        kind = first_kind(door);
        put(kind, 10.0f, 0.0f, 5.0f);
        mem.write_u16(kind + 0x12, 0);
        // Builds the chain the hooks follow: array word to object, then the object's word at 0x30
        // to its record. The records lie 0x50 apart.
        for (uint32_t i = 0; i < 4; ++i) {
            mem.write_u32(leaf_array + 4 * i, leaf_objects + 0x40 * i);
            mem.write_u32(leaf_objects + 0x40 * i + 0x30, leaf_records + 0x50 * i);
            put(leaf(i), 10.0f, 0.0f, 5.0f);
        }
        mem.write_f32(gs + 0x198, 10.0f);
        mem.write_f32(gs + 0x1A0, 37.0f);
        walker = patch(0x8014F358, s11::start_overlay14_action_2);
        walker->script_returns({}, 1);
        camera = patch(camera_start, s11::door_camera_start);
        mem.write_u8(door + 0x93, 1);
        mem.write_f32(door + 0x94, 0.0f);
    }
    void TearDown() override {
        walker.reset();
        camera.reset();
        DoorTest::TearDown();
    }
    void put(uint32_t record, float x, float y, float z) {
        mem.write_f32(record + 4, x);
        mem.write_f32(record + 8, y);
        mem.write_f32(record + 0xC, z);
    }
    uint32_t leaf(uint32_t i) const { return leaf_records + 0x50 * i; }
    int32_t run_hook(uint32_t address) {
        return testbench::call_guest(rdram(), &ctx, address, {door, leaf_array}).v0_s32();
    }
    uint8_t state() const { return mem.u8(door + 0x93); }
    float counter() const { return mem.f32(door + 0x94); }

    static constexpr uint32_t leaf_objects = 0x80405000, leaf_records = 0x80406000;
    uint32_t door = 0, kind = 0;
    std::unique_ptr<testbench::PatchedEntryFake> walker, camera;
};

TEST_F(DoorHooks, TheSlideOpensInEightFramesStartsTheWalkAndTheCameraAtCountFiveAndSnapsShut) {
    // Eight frames at speed 2.0 cover the width of 16, and the walk is requested in the eighth.
    for (int f = 1; f <= 8; ++f) {
        EXPECT_EQ(run_hook(slide), 1);
        EXPECT_EQ(mem.f32(kind + 4), 10.0f + 2.0f * static_cast<float>(f)) << f;  // x 12 .. 26
        EXPECT_EQ(mem.f32(kind + 0xC), 5.0f);
    }
    ASSERT_EQ(walker->calls().size(), 1u);
    EXPECT_EQ(walker->calls()[0].f12, 10.0f);
    // The walk is given the game state's position at 0x198 and 0x1A0, here (10, 37).
    EXPECT_EQ(walker->calls()[0].f14, 37.0f);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(counter(), 0.0f);
    action_id->script_returns({}, 1);  // the walk runs
    // In state 2 the counter rises by one per frame. These five calls see 0 to 4, and the sixth
    // sees 5 and starts the camera.
    for (int f = 0; f < 5; ++f) EXPECT_EQ(run_hook(slide), 1);
    EXPECT_TRUE(camera->calls().empty());
    EXPECT_EQ(run_hook(slide), 1);  // the counter was 5.0
    ASSERT_EQ(camera->calls().size(), 1u);
    EXPECT_EQ(camera->calls()[0].a0, door);
    // The start is tied to that one count, so a later frame must not repeat it.
    run_hook(slide);
    EXPECT_EQ(camera->calls().size(), 1u);
    action_id->script_returns({}, 0);  // the walk has ended
    blocks.clear();
    // One frame sees the walk's end, issues action 1 without a block, snaps the leaf and returns
    // 0.
    EXPECT_EQ(run_hook(slide), 0);
    ASSERT_EQ(action->calls().size(), 1u);
    EXPECT_EQ(action->calls()[0].a0, 1u);
    EXPECT_EQ(action->calls()[0].a1, 0u);
    EXPECT_EQ(mem.f32(kind + 4), 10.0f) << "snapped to spawn x / 10";
    EXPECT_EQ(mem.f32(kind + 0xC), 5.0f);
}

TEST_F(DoorHooks, ARefusedWalkKeepsTheLeafMovingAndRetries) {
    walker->script_returns({}, 0);
    for (int f = 0; f < 10; ++f) EXPECT_EQ(run_hook(slide), 1);
    EXPECT_EQ(state(), 1);
    // The counter reaches 16, 18 and 20 on these frames, and each one at or past the width asks
    // again. The leaf meanwhile runs on to 10 + 20 = 30.
    EXPECT_EQ(walker->calls().size(), 3u) << "frames 8, 9 and 10";
    EXPECT_EQ(counter(), 20.0f);
    EXPECT_EQ(mem.f32(kind + 4), 30.0f);
}

TEST_F(DoorHooks, WithFlagOneTheLeafSlidesBackInAsManyFrames) {
    mem.write_u8(door + 0x91, 0x01);
    for (int f = 0; f < 8; ++f) run_hook(slide);
    // This frame only changes state; the leaf is still at 26 and first moves back on the next
    // call.
    EXPECT_EQ(run_hook(slide), 1);  // action id 0 at once: action 1, closing
    EXPECT_EQ(state(), 3);
    for (int f = 1; f <= 7; ++f) {
        EXPECT_EQ(run_hook(slide), 1);
        EXPECT_EQ(mem.f32(kind + 4), 26.0f - 2.0f * static_cast<float>(f));
    }
    EXPECT_EQ(run_hook(slide), 0);
    EXPECT_EQ(mem.f32(kind + 4), 10.0f);
}

TEST_F(DoorHooks, TheSlideMovesAlongTheYaw) {
    mem.write_u16(kind + 0x12, 0x800);  // a quarter turn: cos 0, sin 1
    run_hook(slide);
    EXPECT_NEAR(mem.f32(kind + 4), 10.0f, 1e-6f);
    // The leaf moves along the cosine on x and against the sine on z, so z goes from 5 to 3.
    EXPECT_NEAR(mem.f32(kind + 0xC), 3.0f, 1e-6f);
}

TEST_F(DoorHooks, TheQuickSlideNeverStartsTheCamera) {
    for (int f = 0; f < 8; ++f) run_hook(slide_quick);
    // Seven waiting frames take in the count at which the plain slide starts the camera, so the
    // empty camera log means something.
    action_id->script_returns({1, 1, 1, 1, 1, 1, 1}, 0);
    for (int f = 0; f < 7; ++f) EXPECT_EQ(run_hook(slide_quick), 1);
    EXPECT_EQ(run_hook(slide_quick), 0);
    EXPECT_TRUE(camera->calls().empty());
    EXPECT_EQ(counter(), 0.0f);
}

TEST_F(DoorHooks, TheLiftsRaiseTheLeafAndTheResultLiftWaitsForResultFour) {
    for (int f = 0; f < 8; ++f) run_hook(lift_on_result);
    EXPECT_EQ(mem.f32(kind + 8), 16.0f);
    EXPECT_EQ(mem.f32(kind + 4), 10.0f);
    // Any result is cleared when read, but only 4 ends the wait. That is why the test has to write
    // the word again for the next call.
    mem.write_u16(gs + 0x1A4, 3);
    EXPECT_EQ(run_hook(lift_on_result), 1);
    EXPECT_EQ(mem.u16(gs + 0x1A4), 0) << "the result is taken every frame";
    mem.write_u16(gs + 0x1A4, 4);
    EXPECT_EQ(run_hook(lift_on_result), 0);
    EXPECT_EQ(mem.f32(kind + 8), 0.0f) << "snapped to spawn y / 10";
}

TEST_F(DoorHooks, ThePairSlidesItsTwoLeavesApart) {
    // Three frames at 2.0 move the leaves 6 each way, to 16 and 4.
    for (int f = 0; f < 3; ++f) run_hook(slide_pair);
    EXPECT_EQ(mem.f32(leaf(0) + 4), 16.0f);
    EXPECT_EQ(mem.f32(leaf(1) + 4), 4.0f);
    EXPECT_EQ(counter(), 6.0f);
}

TEST_F(DoorHooks, TheThreePartLiftRaisesAThirdTwoThirdsAndAll) {
    for (int f = 0; f < 3; ++f) run_hook(lift_three);
    // The counter is 6 after three frames, and the leaves get 6/3, 12/3 and the full 6.
    EXPECT_NEAR(mem.f32(leaf(0) + 8), 2.0f, 1e-5f);
    EXPECT_NEAR(mem.f32(leaf(1) + 8), 4.0f, 1e-5f);
    EXPECT_NEAR(mem.f32(leaf(2) + 8), 6.0f, 1e-5f);
}

TEST_F(DoorHooks, OtherStatesChangeNothing) {
    // 7 is a state the slide does not handle: it still returns 1, but moves nothing.
    mem.write_u8(door + 0x93, 7);
    EXPECT_EQ(run_hook(slide), 1);
    EXPECT_EQ(mem.f32(kind + 4), 10.0f);
}

// The handshake byte at gs + 0x434 is shared with the other side. The test writes 1 and 4 as that
// side, and the door answers with 2, 3 when open, 5, and 0 once shut.
TEST_F(DoorHooks, TheFourLeafDoorFollowsItsHandshake) {
    testbench::call_guest(rdram(), &ctx, arm, {door, leaf_array});
    EXPECT_EQ(state(), 4);
    mem.write_u16(door_type_3 + 0x12, 77);
    // The word at door + 0x74 is moved to door + 0x98 and zeroed while the door is open, then put
    // back when closing begins.
    const uint32_t parked = mem.u32(door + 0x74);
    EXPECT_EQ(run_hook(four_leaf), 1);
    EXPECT_EQ(state(), 4) << "waits for handshake 1";
    mem.write_u8(gs + 0x434, 1);
    EXPECT_EQ(run_hook(four_leaf), 1);
    EXPECT_EQ(mem.u8(gs + 0x434), 2);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(mem.u32(door + 0x74), 0u);
    EXPECT_EQ(mem.u32(door + 0x98), parked);
    EXPECT_EQ(sound->calls().at(0).a0, 77u);
    // Opening: leaves 0 and 1 every frame, 2 and 3 from counter 6.0 on; done at width + 6 = 22.
    int frames = 0;
    // The limit of 20 frames keeps the loop from hanging should the state never leave 1.
    while (state() == 1 && frames < 20) {
        run_hook(four_leaf);
        ++frames;
    }
    // 22 at speed 2.0 takes 11 frames. Leaves 0 and 1 move in all of them, 22 each; leaves 2 and 3
    // miss the first three and move 16.
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(mem.u8(gs + 0x434), 3);
    EXPECT_EQ(mem.f32(leaf(0) + 4), 32.0f);
    EXPECT_EQ(mem.f32(leaf(1) + 4), -12.0f);
    EXPECT_EQ(mem.f32(leaf(2) + 4), 26.0f) << "six units behind";
    EXPECT_EQ(mem.f32(leaf(3) + 4), -6.0f);
    EXPECT_EQ(run_hook(four_leaf), 1);
    EXPECT_EQ(state(), 2) << "waits for handshake 4";
    mem.write_u8(gs + 0x434, 4);
    run_hook(four_leaf);
    EXPECT_EQ(mem.u8(gs + 0x434), 5);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(mem.u32(door + 0x74), parked);
    // Closing: leaves 2 and 3 stop 6.0 earlier; the last frame snaps all four.
    for (int f = 0; f < 10; ++f) EXPECT_EQ(run_hook(four_leaf), 1);
    // Ten closing frames bring leaf 0 from 32 to 12, while leaf 2 was already home after eight.
    EXPECT_EQ(mem.f32(leaf(0) + 4), 12.0f);
    EXPECT_EQ(mem.f32(leaf(2) + 4), 10.0f);
    EXPECT_EQ(run_hook(four_leaf), 0);
    EXPECT_EQ(mem.u8(gs + 0x434), 0);
    // Back in state 4, the door is ready for the next handshake.
    EXPECT_EQ(state(), 4);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.f32(leaf(i) + 4), 10.0f) << i;
}

// Uses the plain door fixture, so the walk starter is not replaced and only the action call it
// makes is recorded.
class WalkStarter : public DoorTest {};

TEST_F(WalkStarter, WritesItsBlockAndFreesTheCombatant) {
    mem.write_u32(0x80190680, fbits(1.75f));
    // With all bits set, the result below shows that exactly one bit, 0x40, is cleared.
    mem.write_u32(combatant + 0x2C, 0xFFFFFFFF);
    mem.write_u32(combatant + 0x44, 0x1234);
    testbench::PatchedEntryFake mask(velquora::section_14::override_current_combatant_part_mask_address,
                                     velquora::section_14::override_current_combatant_part_mask);
    // The stack below the caller is filled with a marker, so bytes not written show.
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    for (uint32_t a = sp - 0x100; a < sp; a += 4) mem.write_stack_u32(a, 0xA5A5A5A5);
    const auto r = testbench::call_guest(rdram(), &ctx, walk_starter, {testbench::F32{12.5f}, testbench::F32{-3.0f}});
    EXPECT_EQ(r.v0_s32(), 1);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(action->calls()[0].a0, 2u);
    const auto& b = blocks[0];
    // Guest memory is big-endian, so the copied bytes are put together with the highest first.
    auto word = [&](uint32_t o) { return uint32_t{b[o]} << 24 | uint32_t{b[o + 1]} << 16 | uint32_t{b[o + 2]} << 8 | b[o + 3]; };
    auto half = [&](uint32_t o) { return static_cast<uint32_t>(b[o] << 8 | b[o + 1]); };
    EXPECT_EQ(word(0x00), fbits(12.5f));
    EXPECT_EQ(word(0x04), fbits(-3.0f));
    EXPECT_EQ(word(0x08), fbits(1.75f));
    EXPECT_EQ(half(0x0C), 0x1100u);
    EXPECT_EQ(half(0x0E), 0xA5A5u) << "not written";
    EXPECT_EQ(word(0x10), 0x0168003Fu);
    EXPECT_EQ(word(0x14), fbits(1.0f));
    EXPECT_EQ(half(0x18), 0u);
    EXPECT_EQ(half(0x1A), 60u);
    EXPECT_EQ(word(0x1C), 0xA5A5A5A5u) << "not written";
    ASSERT_EQ(mask.calls().size(), 1u);
    EXPECT_EQ(mask.calls()[0].a0, 0u);
    EXPECT_EQ(mem.u32(combatant + 0x2C), 0xFFFFFFBFu);
    EXPECT_EQ(mem.u32(combatant + 0x44), 0u);
}

TEST_F(WalkStarter, ARefusedWalkChangesNothingElse) {
    action->script_returns({}, 0);
    mem.write_u32(combatant + 0x44, 0x1234);
    const auto r = testbench::call_guest(rdram(), &ctx, walk_starter, {testbench::F32{1.0f}, testbench::F32{2.0f}});
    EXPECT_EQ(r.v0_s32(), 0);
    // After a refusal the combatant's word keeps its value, so it may be cleared only once the
    // action has been accepted.
    EXPECT_EQ(mem.u32(combatant + 0x44), 0x1234u);
}

}  // namespace
}  // namespace state_test
