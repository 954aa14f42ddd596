// Placed-object behaviours on a bare task with one object and its 80-byte
// kind record: spin, marker tracking, the flag and mode colliders, the wait
// pair and its sounds, the alpha pulse, the height ramp and the steady turn,
// and the placed actor's animation step.
#include <cmath>

#include "placed_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "zephr/sections.h"

namespace state_test {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;

constexpr uint32_t spawn = placed_spawn, object = placed_object, kind = placed_kind, large = 0x80313000;
constexpr uint32_t objects = placed_objects;

class PlacedBehaviours : public PlacedTaskTest {
protected:
    // The wait pair and the collider chosen by state both read this byte, so a test switches modes
    // between two runs by rewriting it.
    void set_mode_byte(uint8_t v) { mem.write_u8(game_state + 0x3A0, v); }
};

TEST_F(PlacedBehaviours, IdleChangesNothing) {
    testbench::MemorySnapshot before(rdram());
    run(0x80135320);
    EXPECT_EQ(before.describe_unexpected({}, sp() + 0x100), "");
}

TEST_F(PlacedBehaviours, SpinCopiesTheSceneColourAndWrapsItsSumsAtSixteenBits) {
    for (uint32_t i = 0; i < 4; ++i) mem.write_u8(game_state + 0xF32 + i, static_cast<uint8_t>(0x11 * (i + 1)));
    mem.write_u16(kind + 0x10, 0xFFF0);
    mem.write_u16(kind + 0x12, 0x1FF0);
    mem.write_u16(kind + 0x14, 5);
    // The steps are signed words, as the builder leaves them for types 5 and 10. 0xFFF0 + 0x20
    // drops its carry to give 0x0010, 0x1FF0 + 0x20 stays 0x2010 where a 13-bit mask would give
    // 0x0010, and 5 - 10 is stored as 0xFFFB.
    mem.write_u32(t + 0x90, 0x20);
    mem.write_u32(t + 0x94, 0x20);
    mem.write_u32(t + 0x98, static_cast<uint32_t>(-10));
    run(0x8013532C);
    EXPECT_EQ(mem.u32(kind + 0x4C), 0x11223344u);
    EXPECT_EQ(mem.u16(kind + 0x10), 0x0010u) << "16-bit wrap";
    EXPECT_EQ(mem.u16(kind + 0x12), 0x2010u) << "not reduced to 13 bits";
    EXPECT_EQ(mem.u16(kind + 0x14), 0xFFFBu);
}

TEST_F(PlacedBehaviours, TrackMarkerFollowsThePointWheneverItChanges) {
    mem.write_u8(spawn + 0x11, 3);
    // Point 3 lies 6 bytes into three parallel halfword arrays, one per coordinate. The negative x
    // shows that the halfwords are sign-extended before they become floats, with no scaling by
    // tenths.
    mem.write_u16(game_state + 0x11E + 6, static_cast<uint16_t>(-120));
    mem.write_u16(game_state + 0x130 + 6, 45);
    mem.write_u16(game_state + 0x142 + 6, 7);
    run(0x80135420);
    EXPECT_EQ(mem.f32(kind + 0x04), -120.0f);
    EXPECT_EQ(mem.f32(kind + 0x08), 45.0f);
    EXPECT_EQ(mem.f32(kind + 0x0C), 7.0f);
    mem.write_u16(game_state + 0x130 + 6, 46);
    run(0x80135420);
    EXPECT_EQ(mem.f32(kind + 0x08), 46.0f);
}

TEST_F(PlacedBehaviours, FlagColliderClearsTheWholeWordAndSetsOnlyBit800) {
    mem.write_u16(spawn + 0x14, 13);  // flag 13: byte 1, mask 0x20
    mem.write_u32(t + 0x2C, 0x00000C01);
    run(0x801354CC);
    EXPECT_EQ(mem.u32(t + 0x2C), 0u) << "flag clear: the whole word";
    mem.write_u8(flags_main + 1, 0x20);
    run(0x801354CC);
    EXPECT_EQ(mem.u32(t + 0x2C), 0x800u);
    // 0x401 with 0x800 added gives 0xC01, so the set path is an OR that keeps other bits, whereas
    // the clear path above wiped 0xC01 to 0.
    mem.write_u32(t + 0x2C, 0x401);
    run(0x801354CC);
    EXPECT_EQ(mem.u32(t + 0x2C), 0xC01u);
}

TEST_F(PlacedBehaviours, WaitPairTurnsEachFrameAndSoundsOnEnteringAndLeavingTheFightMode) {
    testbench::PatchedEntryFake sound{s6::play_sound_address, s6::play_sound};
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    // With this overlay mapped at its link address the leaving step makes its cue call; the next
    // test leaves it unmapped and gets none.
    zephr::map_rom_range(s17::rom, static_cast<int32_t>(s17::link_address), s17::size);
    testbench::RecordingFake cue{s17::set_sound_cue_address};
    mem.write_u16(kind + 0x10, 2);
    set_mode_byte(0);
    run(0x80135520);
    // The angle loses 4 on each run: 2 becomes -2, which is 0xFFFE, then 0xFFFA and 0xFFF6. The
    // turn is still made on the frame that enters the mode.
    EXPECT_EQ(mem.u16(kind + 0x10), 0xFFFEu);
    EXPECT_TRUE(sound.calls().empty());
    set_mode_byte(1);
    run(0x80135520);
    EXPECT_EQ(mem.u16(kind + 0x10), 0xFFFAu);
    ASSERT_EQ(sound.calls().size(), 1u);
    EXPECT_EQ(sound.calls()[0].a0, 1716u);
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a0, t);
    EXPECT_EQ(handler.calls()[0].a1, 0x8013557Cu);

    run(0x8013557C);  // still in the mode
    EXPECT_EQ(mem.u16(kind + 0x10), 0xFFF6u);
    EXPECT_TRUE(cue.calls().empty());
    set_mode_byte(0);
    run(0x8013557C);
    ASSERT_EQ(cue.calls().size(), 1u);
    EXPECT_EQ(cue.calls()[0].a0, 505u);
    EXPECT_EQ(cue.calls()[0].a1, 3u);
    EXPECT_EQ(cue.calls()[0].a2, 0u);
    EXPECT_EQ(handler.calls().back().a1, 0x80135520u);
}

TEST_F(PlacedBehaviours, LeavingTheModeWithoutTheCueOverlaySkipsOnlyTheCue) {
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    testbench::RecordingFake cue{s17::set_sound_cue_address};
    set_mode_byte(0);
    run(0x8013557C);
    EXPECT_TRUE(cue.calls().empty());
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a1, 0x80135520u);
}

struct StateCase {
    uint8_t mode, phase;
    uint32_t entry;
};
class ColliderByState : public PlacedBehaviours, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ColliderByState, TakesTheEntryByModeFromTheBankBelowTheTasksOwn) {
    testbench::PatchedEntryFake bank{s11::get_bank_entry_address_address, s11::get_bank_entry_address};
    bank.script_returns({static_cast<int32_t>(0x80450000u)});
    // The bank asked for is one less than the task's own, 21 - 1 = 20. The record offers 6 and 9
    // as entries, different values so that the case shows which byte was taken.
    mem.write_u16(t + 0x36, 21);
    mem.write_u8(spawn + 0x15, 6);
    mem.write_u8(spawn + 0x16, 9);
    mem.write_u32(t + 0x2C, 0x800);
    set_mode_byte(GetParam().mode);
    mem.write_u8(game_state + 0x1031, GetParam().phase);
    run(0x801355D8);
    ASSERT_EQ(bank.calls().size(), 1u);
    EXPECT_EQ(bank.calls()[0].a0, 20u);
    EXPECT_EQ(bank.calls()[0].a1, GetParam().entry);
    EXPECT_EQ(mem.u32(t + 0x74), 0x80450000u);
    EXPECT_EQ(mem.u32(t + 0x2C), 0x800u) << "the collidable bit is left alone";
}
// Among these cases only mode 1 with phase 0 takes the byte at 0x16, which is 9. A later phase or
// another mode takes the byte at 0x15.
INSTANTIATE_TEST_SUITE_P(Modes, ColliderByState,
                         ::testing::Values(StateCase{1, 0, 9}, StateCase{1, 14, 6}, StateCase{0, 0, 6},
                                           StateCase{2, 5, 6}));

// The alpha pulse, frame by frame: (counter before, direction before, alpha written).
TEST_F(PlacedBehaviours, PulseRunsATriangleWaveOverTheCounter) {
    mem.write_u8(spawn + 0x12, 10);
    mem.write_u8(spawn + 0x13, 110);
    mem.write_u8(spawn + 0x14, 3);
    // f = (n + 1) / 4: 10 + 100 f = 35, 60, 85, 110; then falling from 3.
    const uint8_t alphas[] = {35, 60, 85, 110, 85, 60, 35, 60};
    // Both arrays hold the state after the run. The counter rises to 3, where the direction turns
    // to falling, and at 0 it turns back, so the wave repeats every 6 frames, twice the length.
    const int16_t counters[] = {1, 2, 3, 2, 1, 0, 1, 2};
    const uint16_t falling[] = {0, 0, 1, 1, 1, 0, 0, 0};
    for (int frame = 0; frame < 8; ++frame) {
        run(0x80135678);
        EXPECT_EQ(mem.u8(kind + 0x4B), alphas[frame]) << frame;
        EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x5C)), counters[frame]) << frame;
        EXPECT_EQ(mem.u16(t + 0x5E), falling[frame]) << frame;
    }
}

TEST_F(PlacedBehaviours, PulseOfLengthZeroStaysAtTheHighAlpha) {
    mem.write_u8(spawn + 0x12, 10);
    mem.write_u8(spawn + 0x13, 200);
    mem.write_u8(spawn + 0x14, 0);
    // f = (0 + 1) / (0 + 1) = 1, so the alpha is the high one at once. The counter is at both ends
    // of its range together, hence the direction flips on each run while the counter stays at 0.
    for (int frame = 0; frame < 4; ++frame) {
        run(0x80135678);
        EXPECT_EQ(mem.u8(kind + 0x4B), 200) << frame;
        EXPECT_EQ(mem.u16(t + 0x5C), 0u) << frame;
        EXPECT_EQ(mem.u16(t + 0x5E), frame % 2 == 0 ? 1u : 0u) << frame;
    }
}

TEST_F(PlacedBehaviours, PulseRoundsHalvesToTheEvenNeighbour) {
    // n = 0, N = 3: f = 0.25; 0 + 10 * 0.25 = 2.5 -> 2; 0 + 14 * 0.25 = 3.5 -> 4.
    mem.write_u8(spawn + 0x14, 3);
    mem.write_u8(spawn + 0x13, 10);
    run(0x80135678);
    EXPECT_EQ(mem.u8(kind + 0x4B), 2);
    // The first run moved the counter to 1; putting it back to 0 keeps f at 0.25 for the second
    // half.
    mem.write_u16(t + 0x5C, 0);
    mem.write_u8(spawn + 0x13, 14);
    run(0x80135678);
    EXPECT_EQ(mem.u8(kind + 0x4B), 4);
}

TEST_F(PlacedBehaviours, RampClimbsInFifthsFromTheStartHeightAndRepeats) {
    mem.write_u16(spawn + 0x08, 100);  // 10.0 units
    mem.write_u8(spawn + 0x19, 4);
    mem.write_u8(spawn + 0x1B, 60);
    // The start is in tenths but the target byte is in whole units: 10 + (60 - 10) * (n + 1) / 5.
    // The counter goes back to 0 on reaching 4, so the height runs 20, 30, 40, 50 and 60 itself is
    // not reached.
    const float heights[] = {20.0f, 30.0f, 40.0f, 50.0f, 20.0f, 30.0f};
    const int16_t counters[] = {1, 2, 3, 0, 1, 2};
    for (int frame = 0; frame < 6; ++frame) {
        run(0x8013581C);
        EXPECT_FLOAT_EQ(mem.f32(kind + 0x08), heights[frame]) << frame;
        EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x5C)), counters[frame]) << frame;
    }
}

TEST_F(PlacedBehaviours, RampOfLengthZeroSitsAtTheTarget) {
    mem.write_u16(spawn + 0x08, static_cast<uint16_t>(-35));
    mem.write_u8(spawn + 0x19, 0);
    mem.write_u8(spawn + 0x1B, 12);
    run(0x8013581C);
    EXPECT_EQ(mem.f32(kind + 0x08), 12.0f);
    EXPECT_EQ(mem.u16(t + 0x5C), 0u);
}

TEST_F(PlacedBehaviours, TurnByPeriodThreeTurns2730AFrameWithinThirteenBits) {
    mem.write_u8(spawn + 0x19, 3);
    mem.write_u16(kind + 0x12, 0);
    // A full turn is 8192, and 8192 / 3 is cut to 2730. The fourth run reaches 10920, which wraps
    // to 2728, so the lost fraction makes each cycle drift a little.
    run(0x801358FC);
    EXPECT_EQ(mem.u16(kind + 0x12), 2730u);
    run(0x801358FC);
    run(0x801358FC);
    EXPECT_EQ(mem.u16(kind + 0x12), 8190u);
    run(0x801358FC);
    EXPECT_EQ(mem.u16(kind + 0x12), (8190u + 2730u) & 0x1FFFu);
    mem.write_u8(spawn + 0x19, 0);
    run(0x801358FC);
    EXPECT_EQ(mem.u16(kind + 0x12), (8190u + 2730u) & 0x1FFFu) << "period 0 does nothing";
}

TEST_F(PlacedBehaviours, PlacedActorStepsItsAnimationThenCopiesTheTilt) {
    testbench::PatchedEntryFake animate{s6::animate_model_address, s6::animate_model};
    // The word at 0x5C, whose upper half is a counter for the pulse and the ramp, is here the
    // address handed to the animation call.
    mem.write_u32(t + 0x5C, 0x801BE000);
    mem.write_u32(object + 0x2C, large);
    mem.write_u16(spawn + 0x14, 0x0123);
    mem.write_u16(spawn + 0x16, 0xFE00);
    run(0x801353C0);
    ASSERT_EQ(animate.calls().size(), 1u);
    EXPECT_EQ(animate.calls()[0].a0, objects);
    EXPECT_EQ(animate.calls()[0].a1, 0x801BE000u);
    EXPECT_EQ(mem.u16(large + 0x10), 0x0123u);
    EXPECT_EQ(mem.u16(large + 0x14), 0xFE00u);
    // The tilt goes to the outer two halfwords; the one between them must keep its value.
    EXPECT_EQ(mem.u16(large + 0x12), 0u);
}

}  // namespace
}  // namespace state_test
