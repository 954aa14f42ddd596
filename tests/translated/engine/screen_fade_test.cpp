// The screen fade frame by frame on the real task walk and frame driver: the
// fade task's states over each mode, the alpha the rectangle is drawn with on
// every frame, the wait for a frame buffer flip, the hold, the end of the
// fade with the camera mode it started stopped, the letterboxed band, and
// the starts that change nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/display_list_probe.h"
#include "testbench/fakes.h"
#include "testbench/frame_stepper.h"
#include "testbench/memory_diff.h"
#include "testbench/resident_sections.h"
#include "velquora/section_011.h"

namespace fade_test {
namespace {

using testbench::DisplayCommand;

// Addresses as the game defines them.
constexpr uint32_t start_screen_fade = 0x8001E978;
constexpr uint32_t reset_screen_fade = 0x8001EAA4;
constexpr uint32_t fade_phase_probe = 0x8001EA48;
constexpr uint32_t fade_phase_probe_2 = 0x8001EA74;
constexpr uint32_t fade_task_start = 0x8001E4C0;
constexpr uint32_t start_camera_mode_task = 0x80116E80;
constexpr uint32_t stop_camera_mode_task = 0x801170DC;
// Guest memory for two descriptors that the fade code reads. SetUp fills them, and the fourth word
// of the first is the address of the task's first state.
constexpr uint32_t task_descriptor = 0x800448E0;
constexpr uint32_t object_descriptor = 0x800448F4;
// The fade's state is one small block. The three half-words here are adjacent, so the reset test
// can name them as a single 6-byte range, and the colour that follows takes three bytes.
constexpr uint32_t duration = 0x801BBD44, hold = 0x801BBD46, counter = 0x801BBD48;
// The low bits of flags keep the mode, 0x80 says the fade is active, and the 0x30 bits give the
// phase: 0x30 fading out, 0x20 fading in, 0 holding. So 0xB3 is mode 3 fading out and 0x83 is mode
// 3 holding.
constexpr uint32_t colour = 0x801BBD4A, flags = 0x801BBD4D, pass_select = 0x801BBD4E;
constexpr uint32_t fade_task = 0x801BBD50, started = 0x801BBD54;
constexpr uint32_t frame_slot = 0x8008934C, display_suspend = 0x80089354;
// Both must be set, and the colour must not be black, for the rectangle to shrink to the
// letterboxed band.
constexpr uint32_t expansion_flag = 0x80037758, display_option = 0x801760B4;
constexpr uint32_t view_data = 0x80300000;

// Defaults for the arguments of start_screen_fade, so that a test names only the values it is
// about. Designated initializers must follow the order of the fields.
struct Fade {
    uint8_t red = 0x20, green = 0x40, blue = 0x60;
    uint16_t duration = 10, hold = 0;
    uint8_t mode = 2, pass_select = 0;
};

// Sets up the frame driver, a parent task and the views, and reads the fade back from guest memory
// and the frame's display list. The camera mode routines are replaced by recording fakes, so tests
// check which mode was started or stopped without running them.
class ScreenFade : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        // Fakes register into the fresh section registry.
        camera_start_ = std::make_unique<testbench::PatchedEntryFake>(start_camera_mode_task,
                                                                     velquora::section_11::start_camera_mode_task);
        camera_stop_ = std::make_unique<testbench::PatchedEntryFake>(stop_camera_mode_task,
                                                                    velquora::section_11::stop_camera_mode_task);
        // The driver has to be booted before tasks and objects can be created from its pools.
        frames.boot(pools());
        mem.write_words(task_descriptor, {0x0F00, 7, 0, fade_task_start, 0});
        mem.write_words(object_descriptor, {0x0F01, 0x1000, 0x0000000D, 0});
        parent = frames.create_task();
        mem.write_u32(view_data, 7);  // a screen view that calls no set-up list
        // One view for each pass the fade can use: pass_select 0 goes with pass 4 and pass_select
        // 1 with pass 128.
        for (uint16_t pass : {uint16_t{0x0004}, uint16_t{0x0080}})
            frames.create_object(parent, {.key = 0xFFFFFFFF, .pass_mask = pass, .kind = 5, .kind_data = view_data});
    }
    // Called from SetUp, not from a constructor, so an override in a derived fixture takes effect.
    virtual testbench::FramePools pools() const { return {}; }

    // Only queues the fade: the task's first state, which makes the rectangle and sets the active
    // bit, runs in the next step().
    void start(const Fade& f) {
        call(start_screen_fade, {parent, uint32_t{f.red}, uint32_t{f.green}, uint32_t{f.blue}, uint32_t{f.duration},
                                 uint32_t{f.hold}, uint32_t{f.mode}, uint32_t{f.pass_select}});
    }
    uint32_t sp() const { return static_cast<uint32_t>(ctx.r29); }
    // The caller's argument words 4 to 7, which the call itself places.
    testbench::GuestRange stack_arguments() const { return {sp() + 0x10, 0x10}; }
    // One frame; the alpha the fade's rectangle was drawn with, -1 when it was not drawn.
    int step() {
        frames.step();
        // The last such command in the list is taken as the fade's, and the low byte of its second
        // word is the alpha.
        const auto colours = testbench::commands_with_opcode(frames.frame_list(), 0xFA);
        return colours.empty() ? -1 : static_cast<int>(colours.back().w1 & 0xFF);
    }
    // Gives one value per frame, so a list's length and order check the timing as well as the
    // alphas.
    std::vector<int> steps(int n) {
        std::vector<int> drawn;
        for (int i = 0; i < n; ++i) drawn.push_back(step());
        return drawn;
    }
    // Follows the task to its object at +0x24 and the object to its rectangle at +0x30. It gives 0
    // when there is no task or no object, so tests assert a nonzero result before reading fields.
    uint32_t rectangle() const {
        const uint32_t task = mem.u32(fade_task);
        const uint32_t object = task == 0 ? 0 : mem.u32(task + 0x24);
        return object == 0 ? 0 : mem.u32(object + 0x30);
    }
    // The render mode the rectangle was last drawn with.
    uint32_t drawn_render_mode() const {
        const auto modes = testbench::commands_with_opcode(frames.frame_list(), 0xE2);
        return modes.empty() ? 0 : modes.back().w1;
    }

    testbench::FrameStepper frames{mem, ctx};
    const testbench::RecordingFake& camera_start() const { return *camera_start_; }
    const testbench::RecordingFake& camera_stop() const { return *camera_stop_; }
    uint32_t parent = 0;

private:
    // The fixture owns the fakes, so they last until the test ends.
    std::unique_ptr<testbench::PatchedEntryFake> camera_start_, camera_stop_;
};

// k x 255 / D for k = from down to (or up to) `to`.
std::vector<int> alphas(int from, int to, int d) {
    std::vector<int> a;
    // Both ends are included and the division truncates: alphas(29, 1, 30) runs from 7395 / 30 =
    // 246 down to 255 / 30 = 8. The divisor must not be 0.
    for (int k = from; from <= to ? k <= to : k >= to; k += from <= to ? 1 : -1) a.push_back(k * 255 / d);
    return a;
}
std::vector<int> repeated(int value, int n) { return std::vector<int>(static_cast<size_t>(n), value); }
std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(ScreenFade, AStartRecordsTheFadeAndCreatesItsTask) {
    // A marker value: the start leaves an old count in place, so resetting it is up to the task.
    mem.write_u16(counter, 0x1234);
    start({.red = 1, .green = 2, .blue = 3, .duration = 30, .hold = 5, .mode = 3, .pass_select = 9});
    EXPECT_NE(mem.u32(fade_task), 0u);
    EXPECT_EQ(mem.u32(mem.u32(fade_task) + 0x1C), fade_task_start) << "the descriptor's first state";
    EXPECT_EQ(mem.u8(started), 1);
    EXPECT_EQ(mem.u16(duration), 30);
    EXPECT_EQ(mem.u16(hold), 5);
    EXPECT_EQ(mem.bytes(colour, 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(mem.u8(flags), 3);
    EXPECT_EQ(mem.u8(pass_select), 9);
    EXPECT_EQ(mem.u16(counter), 0x1234) << "the counter is not touched";
    // The camera mode is started by the task's first frame, not by the start itself.
    EXPECT_TRUE(camera_start().calls().empty());
}

TEST_F(ScreenFade, ModeTwoFadesInFromFullColourOverThirtyFrames) {
    start({.duration = 30, .mode = 2});
    EXPECT_EQ(step(), 255);
    EXPECT_EQ(drawn_render_mode(), 0x0F0A4000u) << "opaque on the first frame";
    // 0xA2 is active, fading in, mode 2.
    EXPECT_EQ(mem.u8(flags), 0xA2);
    ASSERT_EQ(camera_start().calls().size(), 1u);
    EXPECT_EQ(camera_start().calls()[0].a0, 4u);
    // Frame k of the fade-in is drawn at (30 - k) x 255 / 30. Frame 30 would have alpha 0, and the
    // fade removes itself there instead of drawing.
    const std::vector<int> fading = steps(29);
    EXPECT_EQ(fading, alphas(29, 1, 30));
    EXPECT_EQ(fading.front(), 246);
    EXPECT_EQ(fading.back(), 8);
    EXPECT_EQ(drawn_render_mode(), 0x00504340u) << "translucent, coverage saving";
    EXPECT_NE(mem.u32(fade_task), 0u);
    EXPECT_TRUE(camera_stop().calls().empty());

    EXPECT_EQ(step(), -1) << "removed on the thirtieth frame of the fade-in";
    EXPECT_EQ(mem.u32(fade_task), 0u);
    EXPECT_EQ(mem.u8(started), 0);
    EXPECT_EQ(mem.u8(flags), 2) << "the mode is kept, active bit and phase cleared";
    EXPECT_EQ(mem.u16(display_suspend), 0);
    ASSERT_EQ(camera_stop().calls().size(), 1u);
    EXPECT_EQ(camera_stop().calls()[0].a0, 4u);
    EXPECT_EQ(step(), -1);
}

TEST_F(ScreenFade, ModeThreeFadesOutWaitsForTheFlipHoldsAndFadesIn) {
    start({.duration = 10, .hold = 20, .mode = 3});
    // The 43 frames are 1 undrawn, 9 rising, 1 reaching full colour, 1 seeing the flip, 20 of
    // hold, 9 falling, the one that removes the fade and one after it.
    const std::vector<int> drawn = steps(43);
    // The first frame makes the rectangle at alpha 0, translucent: not drawn.
    EXPECT_EQ(drawn, joined({{-1}, alphas(1, 9, 10), {255}, {255}, repeated(255, 20), alphas(9, 1, 10), {-1, -1}}));
    EXPECT_EQ(mem.u32(fade_task), 0u);
    EXPECT_EQ(mem.u8(flags), 3);
}

TEST_F(ScreenFade, TheFadeOutWaitsWhileTheFrameSlotStays) {
    start({.duration = 10, .hold = 20, .mode = 3});
    steps(11);  // the start, then ten frames to full colour
    EXPECT_EQ(mem.u8(flags), 0xB3);
    // The task saves the slot when it reaches full colour. The frame then ends with a flip, so the
    // live slot is already the other one.
    EXPECT_EQ(mem.u8(0x80044914), mem.u16(frame_slot) ^ 1) << "the slot of the full-colour frame";
    for (int i = 0; i < 3; ++i) {
        // Each step flips the slot again, so it has to be put back every time for the task to see
        // no flip.
        mem.write_u16(frame_slot, mem.u8(0x80044914));  // no flip yet
        EXPECT_EQ(step(), 255);
        EXPECT_EQ(mem.u8(flags), 0xB3) << "still fading out";
        EXPECT_EQ(mem.u16(counter), 11 + i) << "the counter keeps rising";
    }
    // The slot is left alone this time, so the task sees the flip from the previous step and moves
    // on to the hold, which starts its count at 0.
    EXPECT_EQ(step(), 255);
    EXPECT_EQ(mem.u8(flags), 0x83) << "holding after the flip";
    EXPECT_EQ(mem.u16(counter), 0);
}

TEST_F(ScreenFade, ModeOneEndsWithTheDisplaySuspendedAndStopsTheCameraModeItStarted) {
    start({.duration = 4, .mode = 1, .pass_select = 1});
    // With duration 4 the alphas are 63, 127 and 191, then 255 on the frame that reaches full
    // colour and 255 again on the one that sees the flip.
    EXPECT_EQ(steps(6), joined({{-1}, alphas(1, 3, 4), {255, 255}}));
    ASSERT_EQ(camera_start().calls().size(), 1u);
    EXPECT_EQ(camera_start().calls()[0].a0, 128u);
    EXPECT_EQ(mem.u16(mem.u32(mem.u32(fade_task) + 0x24) + 0x28), 128) << "drawn in pass 128";
    step();  // the hold state: the display is suspended, the frame not drawn
    EXPECT_EQ(mem.u16(display_suspend), 2);
    EXPECT_NE(mem.u32(fade_task), 0u);
    step();  // the task walk still runs: the fade ends
    EXPECT_EQ(mem.u32(fade_task), 0u);
    // Mode 1 leaves no mode bits behind, unlike modes 2 and 3, which keep theirs after the end.
    EXPECT_EQ(mem.u8(flags), 0);
    EXPECT_EQ(mem.u8(started), 0);
    // The display stays suspended after the task has gone; the end of the fade does not lift it.
    EXPECT_EQ(mem.u16(display_suspend), 2);
    ASSERT_EQ(camera_stop().calls().size(), 1u);
    EXPECT_EQ(camera_stop().calls()[0].a0, 128u) << "the mode it started, not 4";
}

TEST_F(ScreenFade, ModeZeroWithoutHoldStaysCovered) {
    start({.hold = 0, .mode = 0});
    // In this mode a hold of 0 means no time limit, so the task stays in the hold phase and 0x80
    // is active with no phase and mode 0.
    EXPECT_EQ(steps(60), repeated(255, 60));
    EXPECT_EQ(mem.u8(flags), 0x80);
    EXPECT_NE(mem.u32(fade_task), 0u);
    EXPECT_EQ(mem.u8(started), 1);
}

TEST_F(ScreenFade, ModeZeroHoldsThenFadesIn) {
    start({.duration = 2, .hold = 3, .mode = 0});
    // One opening frame and three of hold are at full colour, then 1 x 255 / 2 = 127. The second
    // fade-in frame would be clear and ends the fade.
    EXPECT_EQ(steps(6), (std::vector<int>{255, 255, 255, 255, 127, -1}));
    EXPECT_EQ(mem.u32(fade_task), 0u);
    EXPECT_EQ(mem.u16(display_suspend), 0);
}

// One screen set-up and the top and height that the rectangle should get with it.
struct BandCase {
    const char* name;
    bool expanded;
    uint8_t option;
    uint8_t red, green, blue;
    int16_t y, height;
};
class Band : public ScreenFade, public ::testing::WithParamInterface<BandCase> {};

TEST_P(Band, ALetterboxedScreenGetsTheColouredBand) {
    const BandCase& c = GetParam();
    mem.write_u16(expansion_flag, c.expanded ? 1 : 0);
    mem.write_u8(display_option, c.option);
    // Mode 2 starts at full colour, which is why the alpha byte below is 255.
    start({.red = c.red, .green = c.green, .blue = c.blue, .mode = 2});
    // The rectangle does not exist until the task's first state has run.
    step();
    const uint32_t r = rectangle();
    ASSERT_NE(r, 0u);
    EXPECT_EQ(mem.s16(r + 0), 0);
    EXPECT_EQ(mem.s16(r + 2), c.y);
    EXPECT_EQ(mem.s16(r + 4), 320);
    EXPECT_EQ(mem.s16(r + 6), c.height);
    EXPECT_EQ(mem.bytes(r + 8, 4), (std::vector<uint8_t>{c.red, c.green, c.blue, 255}));
}

INSTANTIATE_TEST_SUITE_P(Screens, Band,
                         ::testing::Values(BandCase{"ColouredLetterboxed", true, 1, 0, 0, 1, 45, 150},
                                           BandCase{"BlackLetterboxed", true, 1, 0, 0, 0, 0, 240},
                                           BandCase{"ColouredFullScreen", true, 0, 200, 0, 0, 0, 240},
                                           BandCase{"ColouredAtFourMegabytes", false, 1, 0, 9, 0, 0, 240}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(ScreenFade, TheRectangleIsTranslucentWhenItStartsClear) {
    // Mode 3 opens with a fade-out, so the rectangle is made at alpha 0. It exists in memory
    // although this frame does not draw it.
    start({.duration = 5, .mode = 3});
    step();
    const uint32_t r = rectangle();
    ASSERT_NE(r, 0u);
    EXPECT_EQ(mem.u8(r + 11), 0);
    EXPECT_EQ(mem.u16(r + 16), 0x1002);
    EXPECT_EQ(mem.u16(r + 18), 0);
    EXPECT_EQ(mem.f32(r + 0x34), 1.0f);
}

TEST_F(ScreenFade, ASecondStartWhileActiveChangesNothing) {
    start({.duration = 10, .mode = 2});
    // The active bit is set on the task's first frame. Without this step the second start would be
    // accepted, as the next test shows.
    step();
    testbench::MemorySnapshot before(rdram());
    start({.red = 0xFF, .duration = 3, .mode = 1, .pass_select = 1});
    // Only the argument words that the caller itself puts on the stack may differ.
    EXPECT_EQ(before.describe_unexpected({stack_arguments()}, sp()), "");
}

TEST_F(ScreenFade, ASecondStartBeforeTheFirstFrameMakesASecondTask) {
    start({.duration = 10, .mode = 2});
    const uint32_t first = mem.u32(fade_task);
    // A start is refused by the active bit, not by a nonzero fade_task. The second one therefore
    // replaces the recorded colour and the task address, and the first task is no longer named
    // there.
    start({.red = 0xFF, .duration = 3, .mode = 1});
    EXPECT_NE(mem.u32(fade_task), first);
    EXPECT_NE(mem.u32(fade_task), 0u);
    EXPECT_EQ(mem.u8(colour), 0xFF);
}

TEST_F(ScreenFade, ResetForgetsTheTaskFlagsAndTimingOnly) {
    start({.duration = 10, .hold = 4, .mode = 3, .pass_select = 1});
    step();
    const uint32_t task = mem.u32(fade_task);
    testbench::MemorySnapshot before(rdram());
    call(reset_screen_fade);
    // The 6 bytes cover duration, hold and counter. The colour, pass_select and started lie
    // outside the allowed ranges, so they have to survive the reset.
    EXPECT_EQ(before.describe_unexpected({{duration, 6}, {flags, 1}, {fade_task, 4}}, static_cast<uint32_t>(ctx.r29)),
              "");
    EXPECT_EQ(mem.u32(fade_task), 0u);
    EXPECT_EQ(mem.u8(flags), 0);
    EXPECT_EQ(mem.u16(duration), 0);
    EXPECT_EQ(mem.u16(hold), 0);
    EXPECT_EQ(mem.u16(counter), 0);
    EXPECT_EQ(mem.u8(started), 1);
    // The task keeps its state routine after the reset, so clearing fade_task only makes the
    // fade's own record lose it.
    EXPECT_NE(mem.u32(task + 0x1C), 0u) << "the task is not destroyed";
}

// Checks only that the probes write nothing; their results are not looked at.
TEST_F(ScreenFade, TheProbesReadTheFlagsAndWriteNothing) {
    mem.write_u8(flags, 0xB3);
    for (uint32_t probe : {fade_phase_probe, fade_phase_probe_2}) {
        testbench::MemorySnapshot before(rdram());
        call(probe);
        EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "") << std::hex << probe;
    }
}

TEST_F(ScreenFade, InputIsBlockedWhileTheFadeIsActive) {
    start({.duration = 3, .mode = 2});
    step();
    // Called as a host function on the same context, so the guest's return value is read from r2.
    velquora::section_11::is_input_blocked(rdram(), &ctx);
    EXPECT_EQ(static_cast<int32_t>(ctx.r2), 1);
    // Two frames at 170 and 85, then the one that removes the fade and with it the block on input.
    steps(3);
    velquora::section_11::is_input_blocked(rdram(), &ctx);
    EXPECT_EQ(static_cast<int32_t>(ctx.r2), 0);
}

// A duration of 0 would divide by zero in a fade-in: it ends on its first frame.
TEST_F(ScreenFade, ModeTwoWithoutDurationEndsOnItsFirstFadeInFrame) {
    start({.duration = 0, .mode = 2});
    // The 255 is the opening frame, which makes the rectangle opaque before any fade-in step runs.
    EXPECT_EQ(steps(3), (std::vector<int>{255, -1, -1}));
    EXPECT_EQ(mem.u32(fade_task), 0u);
}

// A fade-out of duration 0 is at full colour on its first frame and saves the slot there.
TEST_F(ScreenFade, ModeThreeWithoutDurationStillWaitsForTheFlip) {
    start({.duration = 0, .hold = 1, .mode = 3});
    EXPECT_EQ(steps(2), (std::vector<int>{-1, 255}));
    EXPECT_EQ(mem.u8(0x80044914), mem.u16(frame_slot) ^ 1);
    EXPECT_EQ(mem.u8(flags), 0xB3);
    // The first 255 is the frame that sees the flip and the second is the single hold frame. The
    // fade-in then ends on its first frame without drawing, because the duration is 0.
    EXPECT_EQ(steps(4), (std::vector<int>{255, 255, -1, -1}));
    EXPECT_EQ(mem.u32(fade_task), 0u);
}

// Leaves no room for a fade task: the parent created in SetUp takes the only one in the pool.
class NoTaskLeft : public ScreenFade {
protected:
    testbench::FramePools pools() const override { return {.tasks = 1}; }
};

TEST_F(NoTaskLeft, AFailedCreateLeavesOnlyTheTaskAddress) {
    // A nonzero marker, so that the 0 found below must have been written by the failed start.
    mem.write_u32(fade_task, 0x12345678);
    testbench::MemorySnapshot before(rdram());
    start({.red = 5, .duration = 10, .mode = 2});
    EXPECT_EQ(mem.u32(fade_task), 0u);
    // The colour, timing, flags and started keep their old values, so a start that finds no free
    // task does not leave a fade marked as running.
    EXPECT_EQ(before.describe_unexpected({{fade_task, 4}, stack_arguments()}, sp()), "");
}

}  // namespace
}  // namespace fade_test
