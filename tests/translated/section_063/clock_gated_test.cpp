// Section 63's clock-gated handlers on hand rows: thresholds exact to the
// microsecond, the gates that stand for longer tests, the camera drift over
// ten frame steps, the screen picture switched off on both results, and the
// sound timeline with its one gate per call and its frame sounds.
#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "velquora/game_globals.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section63 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

// Sets the event clock to a chosen microsecond, calls one handler at a time and compares its
// result, the memory it leaves and the services it called with expected values. ClockGated::at
// couples the clock and the call for handlers whose result turns on a time. ScreenPictureOff
// builds on it with an object record whose words must be cleared. SoundTimeline stands on the base
// fixture, because its handler also keeps a stage and a counter in module data, and each call's
// outcome depends on those two words as well as on the clock.
class ClockGated : public Section63Test {
protected:
    int32_t at(uint32_t handler, uint64_t microseconds) {
        world->set_clock_us(microseconds);
        return call(here(handler)).v0_s32();
    }
};

TEST_F(ClockGated, ThresholdsAreExactToTheMicrosecond) {
    // Threshold rows come in pairs one microsecond apart: 0x801E64A8 gives 1 at 20'549'999 and 2
    // at 20'550'000, so an off-by-one comparison fails. The handlers listed at 0 and at
    // 500'000'000 must give the same result at both times.
    const struct {
        uint32_t handler;
        uint64_t time;
        int32_t result;
    } cases[] = {
        {0x801E64A8, 20'549'999, 1},  {0x801E64A8, 20'550'000, 2},  {0x801E4EDC, 151'719'998, 9},
        {0x801E4EDC, 151'719'999, 10}, {0x801ED774, 50'000'000, 22}, {0x801ED774, 90'000'000, 22},
        {0x801ED774, 91'916'665, 22}, {0x801ED774, 91'916'666, 23}, {0x801ED774, 130'000'000, 23},
        {0x801ED90C, 0, 25},          {0x801ED90C, 121'216'665, 25}, {0x801ED90C, 121'216'666, 26},
        {0x801E4F28, 0, 11},          {0x801ECCC4, 0, 18},          {0x801F8AB8, 0, 29},
        {0x801E4F28, 500'000'000, 11}, {0x801ECCC4, 500'000'000, 18}, {0x801F8AB8, 500'000'000, 29},
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.handler, c.time), c.result) << std::hex << c.handler << std::dec << " at " << c.time;
}

TEST_F(ClockGated, TypewriterResetLeavesItsWordsBeforeThreeSecondsAndZeroesThemAtThree) {
    // Nonzero seeds make the two outcomes distinguishable: before three seconds 17 and 4 must
    // survive, at three seconds both must read 0.
    mem.write_u32(data(0x1B89C), 17);
    mem.write_u32(data(0x1B8A0), 4);
    EXPECT_EQ(at(0x801E2024, 2'999'999), 0);
    EXPECT_EQ(mem.u32(data(0x1B89C)), 17u);
    EXPECT_EQ(mem.u32(data(0x1B8A0)), 4u);
    EXPECT_EQ(at(0x801E2024, 3'000'000), 1);
    EXPECT_EQ(mem.u32(data(0x1B89C)), 0u);
    EXPECT_EQ(mem.u32(data(0x1B8A0)), 0u);
}

TEST_F(ClockGated, CameraDriftAddsEachStepOncePerFrameStepUntilTwentySeconds) {
    install_camera();
    constexpr uint32_t view = camera_view;
    float expected[6];
    // The six floats start at 1.5, 11.5, up to 51.5, and the same statement keeps a copy in
    // expected, so the model and the guest memory start out equal.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(view + 0x30 + 4 * i, expected[i] = 10.0f * static_cast<float>(i) + 1.5f);
    const uint32_t steps[6] = {0x1A0DC, 0x1A0E0, 0x1A0E4, 0x1A0E8, 0x1A0EC, 0x1A0F0};
    for (int frame = 0; frame < 10; ++frame) {
        // Frames 0 to 9 run at 0 to 9 seconds, all short of the 20 second gate, so each call must
        // return 1 and add one step.
        EXPECT_EQ(at(0x801E1C38, 1'000'000u * static_cast<uint32_t>(frame)), 1);
        // The model adds one step per frame in single precision, as the ten calls do. Adding ten
        // times the step at once could round differently and break the exact comparison below.
        for (uint32_t i = 0; i < 6; ++i) expected[i] += mem.f32(data(steps[i]));
    }
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.f32(view + 0x30 + 4 * i), expected[i]) << i;
    EXPECT_EQ(at(0x801E1C38, 20'000'000), 2);
    // The call at 20 seconds moves the state on without an eleventh step, so the values must still
    // be those the tenth frame left.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.f32(view + 0x30 + 4 * i), expected[i]) << i;
}

TEST_F(ClockGated, CameraDriftWithNoCameraObjectStillTimesItsState) {
    install_camera();
    // A zero holder takes away the object that install_camera has just set up. The results must
    // still go from 19 to 20 at 77'533'333.
    mem.write_u32(velquora::globals::camera_holder, 0);
    EXPECT_EQ(run_handler(here(0x801F321C), 24).v0, 19);
    world->set_clock_us(77'533'333);
    EXPECT_EQ(run_handler(here(0x801F321C), 24).v0, 20);
}

class ScreenPictureOff : public ClockGated {
protected:
    uint32_t record = 0;
    // The base SetUp has to come first, because the record is installed in the memory it prepares.
    // The word at 0x2C lies between the two words the handler clears and serves as a sentinel: a
    // clear that spans 0x28 to 0x33 would destroy it.
    void SetUp() override {
        ClockGated::SetUp();
        record = install_entry_kind_record(velquora::globals::resource_layer_objects, 1);
        mem.write_u32(record + 0x30, 0xC01FE000);
        mem.write_u32(record + 0x28, 0x00001234);
        mem.write_u32(record + 0x2C, 0x2C2C2C2C);
    }
};

TEST_F(ScreenPictureOff, DetachesTheScreenListOnBothResults) {
    for (const auto& [time, result] : {std::pair<uint64_t, int32_t>{43'299'999, 3}, {43'300'000, 4}}) {
        // The previous pass left both words at zero, so they are filled again. Otherwise the
        // second pass would succeed even if the handler wrote nothing.
        mem.write_u32(record + 0x30, 0xC01FE000);
        mem.write_u32(record + 0x28, 0x00001234);
        world->set_clock_us(time);
        const HandlerOutcome out = run_handler(here(0x801E5F10), 24, {{record + 0x28, 4}, {record + 0x30, 4}});
        EXPECT_EQ(out.v0, result) << time;
        EXPECT_EQ(mem.u32(record + 0x30), 0u) << time;
        EXPECT_EQ(mem.u32(record + 0x28), 0u) << time;
        EXPECT_EQ(mem.u32(record + 0x2C), 0x2C2C2C2Cu);
        // The list is asserted before calls[0] is read, so a missing gate call stops the test
        // instead of indexing an empty vector.
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, 43'300'000u);
    }
}

TEST_F(ScreenPictureOff, WithNoScreenObjectOnlyTheGateRuns) {
    mem.write_u32(object_arrays + 4, 0);
    world->set_clock_us(43'300'000);
    EXPECT_EQ(run_handler(here(0x801E5F10), 24).v0, 4);
}

// The stage word and the counter word are adjacent in module data, which is why one eight-byte
// range at 0x19F28 covers both in the run below.
class SoundTimeline : public Section63Test {
protected:
    uint32_t stage() const { return mem.u32(data(0x19F28)); }
    uint32_t counter() const { return mem.u32(data(0x19F2C)); }
};

TEST_F(SoundTimeline, OneGatePerCallThenTheFrameSounds) {
    // Each row is one call. In {1, 54, 54'099'999} the gate passes, 487 plays and the stage
    // becomes 2; then counter 54 plays 491 and becomes 55. At stage 2 with counter 402, one
    // microsecond decides between 498 with result 11 and the frame sound 497 with result 10. The
    // rows with time 0 show that frame sounds follow the counter whether or not the gate passes.
    const struct {
        uint32_t stage, counter;
        uint64_t time;
        std::vector<uint32_t> sounds;
        uint32_t stage_after, counter_after;
        int32_t result;
        size_t clock_calls;
    } cases[] = {
        {0, 0, 52'099'998, {489}, 0, 1, 10, 1},
        {0, 5, 52'099'999, {496}, 1, 6, 10, 1},
        {1, 30, 54'099'998, {490}, 1, 31, 10, 1},
        {1, 54, 54'099'999, {487, 491}, 2, 55, 10, 1},
        {2, 84, 57'099'998, {492}, 2, 85, 10, 1},
        {2, 114, 0, {493}, 2, 115, 10, 1},
        {0, 174, 0, {494}, 0, 175, 10, 1},
        {1, 213, 0, {495}, 1, 214, 10, 1},
        {2, 402, 57'099'999, {498}, 0, 402, 11, 1},  // the third sound ends the run: the counter stays
        {2, 402, 57'099'998, {497}, 2, 403, 10, 1},
        {2, 403, 0, {}, 2, 404, 10, 1},
        {3, 0, 900'000'000, {489}, 3, 1, 10, 0},  // no stage of its own: no gate, only the frame sounds
        {0x63019F28, 29, 900'000'000, {}, 0x63019F28, 30, 10, 0},
    };
    for (const auto& c : cases) {
        mem.write_u32(data(0x19F28), c.stage);
        mem.write_u32(data(0x19F2C), c.counter);
        world->set_clock_us(c.time);
        const HandlerOutcome out = run_handler(here(0x801F9E5C), 24, {{data(0x19F28), 8}});
        EXPECT_EQ(out.v0, c.result) << c.stage << "/" << c.counter;
        EXPECT_EQ(world->sounds(), c.sounds) << c.stage << "/" << c.counter;
        EXPECT_EQ(stage(), c.stage_after) << c.stage << "/" << c.counter;
        EXPECT_EQ(counter(), c.counter_after) << c.stage << "/" << c.counter;
        // Gate calls are counted apart from the sounds, and whatever else was called must be the
        // sound service, so an unexpected service fails the case.
        size_t clock_calls = 0;
        for (const testbench::ServiceCall& call : out.calls) {
            if (call.address == s60::event_clock_reached_us_address) {
                ++clock_calls;
            } else {
                EXPECT_EQ(call.address, s285::play_event_sound_address);
            }
        }
        EXPECT_EQ(clock_calls, c.clock_calls) << c.stage << "/" << c.counter;
    }
}

TEST_F(SoundTimeline, PlaysItsThreeStagesAndEightFrameSoundsOverARun) {
    mem.write_u32(data(0x19F28), 0);
    mem.write_u32(data(0x19F2C), 0);
    std::vector<uint32_t> played;
    int32_t result = 10;
    uint64_t time = 50'000'000;
    // The bound of 1000 frames ends the loop if the handler never returns 11. A gate opens at the
    // first frame not earlier than its time: frame 63 is at 52'099'979, 20 us short of the first
    // one, so 496 waits for frame 64.
    for (int frame = 0; frame < 1000 && result == 10; ++frame, time += 33'333) {
        world->set_clock_us(time);
        // Clearing the log before each call leaves just this frame's sounds to append; without it
        // earlier sounds could be appended again.
        world->clear_log();
        result = call(here(0x801F9E5C)).v0_s32();
        played.insert(played.end(), world->sounds().begin(), world->sounds().end());
    }
    EXPECT_EQ(result, 11);
    // Frame f runs at 50 s + f * 33 333 us with the counter at f: 496 in frame 64 (52 133 312 us), 487 in
    // frame 124, 498 in frame 214, which ends the run before its frame sound.
    EXPECT_EQ(played, (std::vector<uint32_t>{489, 490, 491, 496, 492, 493, 487, 494, 495, 498}));
    // Frames 0 to 213 each add one to the counter, and the ending frame returns before its own
    // increment.
    EXPECT_EQ(counter(), 214u);
}

}  // namespace
}  // namespace section63
