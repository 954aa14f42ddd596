// The frame-capture transitions on the kernel's task walk: the picture's
// display list by memory size (read back as command words), the fade's
// timeline from alpha 254 to the release frames, the strips' lists and their
// 63 motion frames, the drawing hold of both pairs' variant 1, the camera
// task and the extra object of variant 2, a failed object creation, and a
// heap without room for the lists.
#include <vector>

#include "state_fixture.h"
#include "transition_fixture.h"
#include "testbench/angle_tables.h"
#include "testbench/display_list_probe.h"
#include "velquora/section_011.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using state_test::game_state;
using testbench::DisplayCommand;

// SetUp gives this descriptor the id 0x55, and the strips' variant 2 test looks for that id on the
// one object it creates.
constexpr uint32_t strips_extra_descriptor = 0x80178CA4;
// Two neighbouring halfwords, so they are written as 16 bits each; a 32-bit write to the first
// would overwrite the second as well.
constexpr uint32_t draw_control = 0x80089354, two_buffers = 0x80089356;
constexpr uint32_t framebuffer_index = 0x8005CD48;
// Halfword mode switch, 1 for the expansion cases and 0 for the standard ones; the set-up handlers
// take their sizes and addresses from it.
constexpr uint32_t high_resolution = 0x80037758;
// Addresses of the first handlers. A task whose handler still equals one of these after a walk has
// not advanced and runs its set-up again on the next walk.
constexpr uint32_t fade_setup = 0x80132358, strips_setup = 0x80132F18;

class FrameCapture : public state_test::TransitionTaskTest {
protected:
    void SetUp() override {
        state_test::TransitionTaskTest::SetUp();
        // 100 objects leave room for the largest case, the 78 strips of the expansion mode, and
        // still give fill_objects a small enough pool to exhaust.
        set_up_transitions({.tasks = 10, .objects = 100, .large_records = 4, .small_records = 100});
        mem.write_u32(strips_extra_descriptor + kernel_test::object_descriptor::id, 0x55);
        mem.write_u16(strips_extra_descriptor + kernel_test::object_descriptor::kind, 12);
        testbench::write_angle_tables(rdram());
        // The fade's step per frame. 12.25 has an exact binary form, so the levels 127, 114.75,
        // 102.5 and so on carry no rounding error and can be compared for equality.
        mem.write_f64(0x8018D760, 12.25);
        mem.write_f32(0x8018D768, 1.5f);
        // This value and the three after it come back in the StripCase rows: 2 as both standard
        // scales, 3 and 4 as the expansion scales, and -20 as the expansion y.
        mem.write_f32(0x8018D76C, 2.0f);
        mem.write_f32(0x8018D770, 3.0f);
        mem.write_f32(0x8018D774, 4.0f);
        mem.write_f32(0x8018D778, -20.0f);
        // Both halfwords start at 0, so a later 1 or 2 can only come from the transition under
        // test.
        mem.write_u16(draw_control, 0);
        mem.write_u16(two_buffers, 0);
        set_wide(false);
    }
    void set_wide(bool wide) { mem.write_u16(high_resolution, wide ? 1 : 0); }
    // Makes a root task whose first handler is `setup`. The id grows with the number of top-level
    // tasks, and the variant byte must be in place before the first walk because the set-up
    // handler branches on it. The fade later keeps its release counter in the halfword at the same
    // offset.
    uint32_t pair_task(uint32_t setup, uint8_t variant) {
        const uint32_t t = root_task(10 + static_cast<uint32_t>(top_level_tasks().size()), 0x300, setup);
        mem.write_u8(t + 0x90, variant);
        return t;
    }
    // The handler that the next walk will run; the tests follow a task's progress by comparing
    // this word.
    uint32_t handler_of(uint32_t task) const { return mem.u32(task + 0x1C); }
    // The record that holds an object's list pointer, position, scale, angles and alpha; the
    // object itself only points to it.
    uint32_t kind_of(uint32_t object) const { return mem.u32(object + 0x30); }
    // The size of the allocated heap block that holds `address`, 0 when none does.
    uint32_t heap_block_holding(uint32_t address) const {
        // The lower bound is tested first, so the unsigned subtraction cannot wrap, and no end
        // address that might overflow is computed.
        for (const testbench::HeapBlock& b : testbench::game_heap_blocks(mem))
            if (address >= b.start && address - b.start < b.size) return b.size;
        // Heap blocks are never reported with this value when they hold the address, so the tests
        // read 0 as "freed".
        return 0;
    }
    // Fills the object pool but for `left` objects; answers the fillers.
    std::vector<uint32_t> fill_objects(uint32_t left) {
        // The fillers belong to a task of their own, so they do not show up among the objects of
        // the task under test.
        const uint32_t holder = root_task(2, 0x500);
        std::vector<uint32_t> fillers;
        // Creates objects until the pool answers 0. This finds the real limit, whatever the
        // fixture has already taken.
        for (uint32_t o; (o = object(holder, 1, 12)) != 0;) fillers.push_back(o);
        // Gives back the newest fillers one at a time. `left` must not exceed the number of
        // fillers, since back() and pop_back() need a non-empty vector.
        for (uint32_t i = 0; i < left; ++i) {
            destroy_object(fillers.back());
            fillers.pop_back();
        }
        return fillers;
    }
};

// ---- the fade --------------------------------------------------------------------

struct PictureCase {
    bool wide;
    // The counts depend on each other: commands = 14 + 10 * strips + 2, so 39 strips give 406 and
    // 153 give 1546. Likewise last_bottom = lines * strips, 6 * 39 = 234 or 3 * 153 = 459.
    uint32_t commands, buffer_size, strips, image, scissor, last_bottom;
    // Whole command words that differ between the two modes; `lines` is the height of one strip of
    // the picture in rows.
    uint32_t tile_7, load_block, tile_0_w0, tile_0_w1, tile_size, rectangle, lines;
};
std::ostream& operator<<(std::ostream& os, const PictureCase& c) { return os << (c.wide ? "expansion" : "standard"); }

class CapturePicture : public FrameCapture, public ::testing::WithParamInterface<PictureCase> {};

// One walk runs the set-up, after which the buffer is read back as commands and compared in four
// parts: the 14 opening commands, ten per strip, the two closing ones, and the zeros behind them.
TEST_P(CapturePicture, SetUpWritesTheWholePictureListIntoItsBuffer) {
    const PictureCase& c = GetParam();
    // The mode has to be set before the walk, because the set-up picks the list's layout from it.
    set_wide(c.wide);
    const uint32_t t = pair_task(fade_setup, 0);
    walk();
    const uint32_t picture = mem.u32(t + 0x24);
    ASSERT_NE(picture, 0u);
    const uint32_t k = kind_of(picture);
    const uint32_t buffer = mem.u32(t + 0x98);
    // The object's record and the task point at the same buffer: the first is drawn from, the
    // second is what the release step has to free.
    EXPECT_EQ(mem.u32(k + 0x28), buffer);
    EXPECT_EQ(mem.u16(picture + 0x28), 4u);
    EXPECT_EQ(mem.u32(picture + 0x24), 0x80000600u);
    // Only this bit is compared; the other flags of the word are left open.
    EXPECT_EQ(mem.u32(k + 0x24) & 0x100, 0x100u);
    EXPECT_EQ(mem.u16(k + 0x00), 0u);
    EXPECT_EQ(mem.f32(t + 0x94), 127.0f);
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x20, 0x20u);
    // The flag goes up in the set-up and comes down again in the show step on the following walk.
    EXPECT_EQ(mem.u8(game_state + 0x164), 1);
    EXPECT_EQ(handler_of(t), 0x80132D74u);
    // At least the requested size, since the allocator may hand out a somewhat larger block.
    EXPECT_GE(heap_block_holding(buffer), c.buffer_size) << "the list's heap block";

    // Reads the whole buffer and not just the used part, so that the tail can be checked too:
    // 0x1000 bytes are 512 commands, 0x4000 are 2048.
    const auto list = testbench::read_display_list(mem, buffer, buffer + c.buffer_size);
    std::vector<DisplayCommand> used(list.begin(), list.begin() + c.commands);
    // Checks the table's command count against the list's size in bytes: 406 * 8 = 3248 and 1546 *
    // 8 = 12368.
    EXPECT_EQ(c.commands * 8, c.wide ? 12368u : 3248u);
    const std::vector<DisplayCommand> head = {
        {0xE7000000, 0},          {0xE3000A01, 0},          {0xE3000C00, 0x00080000}, {0xD9F1FBFF, 0},
        {0xED000000, c.scissor},  {0xE200001C, 0x00504340}, {0xFCFFFFFF, 0xFFFCF67B}, {0xD7000002, 0xFFFFFFFF},
        {0xE3000F00, 0},          {0xE2001E01, 0},          {0xF9000000, 0x00000001}, {0xE3001201, 0x00002000},
        {0xE3001001, 0},          {0xE3000C00, 0}};
    EXPECT_EQ(std::vector<DisplayCommand>(used.begin(), used.begin() + 14), head);
    // The first three strips show the step from one to the next, and the last shows that it holds
    // to the end of the picture.
    for (uint32_t n : {0u, 1u, 2u, c.strips - 1}) {
        // For the last standard strip, n = 38, this gives rows 228 to 234, and its source starts
        // 3840 * 38 bytes into the image. The rectangle command carries both edges multiplied by
        // 4.
        const uint32_t top = c.lines * n, bottom = c.lines * (n + 1);
        const std::vector<DisplayCommand> group = {
            {0xFD100000, c.image + 3840 * n}, {0xF5100000, c.tile_7},     {0xE6000000, 0},
            {0xF3000000, c.load_block},       {0xE7000000, 0},            {c.tile_0_w0, c.tile_0_w1},
            {0xF2000000, c.tile_size},        {c.rectangle | (4 * bottom), 4 * top},
            {0xE1000000, 0},                  {0xF1000000, 0x04000400}};
        // Group n lies at commands 14 + 10n to 23 + 10n. For n = 38 that is 394 to 403, which
        // leaves 404 and 405 for the closing pair.
        EXPECT_EQ(std::vector<DisplayCommand>(used.begin() + 14 + 10 * n, used.begin() + 24 + 10 * n), group) << n;
    }
    // Counts the rectangles over the full list, which also covers the strips that the loop above
    // does not sample.
    EXPECT_EQ(testbench::commands_with_opcode(used, 0xE4).size(), c.strips);
    // The low 12 bits of the rectangle's first word hold its bottom edge times 4, so 936 for row
    // 234.
    EXPECT_EQ(testbench::commands_with_opcode(used, 0xE4).back().w0 & 0xFFF, 4 * c.last_bottom);
    EXPECT_EQ(used[c.commands - 2], (DisplayCommand{0xD7000000, 0x80008000}));
    EXPECT_EQ(used[c.commands - 1], (DisplayCommand{0xDF000000, 0}));
    // A stray command behind the end would not be drawn, but it would mean that the writer ran too
    // far; the unused rest of the block must stay zero.
    for (uint32_t i = c.commands; i < list.size(); ++i) ASSERT_EQ(list[i], DisplayCommand{}) << "past the end: " << i;
}
INSTANTIATE_TEST_SUITE_P(
    Memory, CapturePicture,
    ::testing::Values(PictureCase{false, 406, 0x1000, 39, 0x803DA800, 0x004FC3BC, 234, 0x07098290, 0x0777F01A,
                                  0xF510A000, 0x00098290, 0x004FC014, 0xE4500000, 6},
                      PictureCase{true, 1546, 0x4000, 153, 0x80600000, 0x009FC77C, 459, 0x070982A0, 0x0777F00D,
                                  0xF5114000, 0x000982A0, 0x009FC008, 0xE4A00000, 3}));

// Walks the task through its life: one set-up run, one show run, eleven fade runs and six release
// runs.
TEST_F(FrameCapture, FadeRunsFromAlpha254UntilTheLevelReachesOneAndAHalfThenReleasesAfterSixRuns) {
    const uint32_t t = pair_task(fade_setup, 0);
    walk();  // set-up
    const uint32_t picture = mem.u32(t + 0x24);
    const uint32_t k = kind_of(picture);
    const uint32_t buffer = mem.u32(t + 0x98);
    // Shows that the block is allocated now, so that the 0 at the end of the test really means it
    // was freed.
    ASSERT_NE(heap_block_holding(buffer), 0u);
    // The show step lowers the transition flag, raises the two-buffer halfword and hands over to
    // the fade step; no alpha is expected to change yet.
    walk();  // show
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
    EXPECT_EQ(mem.u16(two_buffers), 1u);
    EXPECT_EQ(handler_of(t), 0x80132DB0u);
    // Levels 127 - 12.25 f: twice each, to nearest with ties to even.
    const uint8_t alphas[] = {254, 230, 205, 180, 156, 132, 107, 82, 58, 34, 9};
    // The array holds bytes, so sizeof is also the number of frames, 11. Frame 2 has level 114.75,
    // doubled 229.5, which rounds to the even 230; frame 4 has 90.25, doubled 180.5, which rounds
    // down to 180.
    for (uint32_t frame = 0; frame < sizeof alphas; ++frame) {
        walk();
        EXPECT_EQ(mem.u8(k + 0x4B), alphas[frame]) << frame;
        // On the last fade frame the alpha is still written, but the picture's byte at +0x22 and
        // the two-buffer halfword drop to 0 in the same run.
        const bool last = frame + 1 == sizeof alphas;
        EXPECT_EQ(mem.u8(picture + 0x22), last ? 0 : 1) << frame;
        EXPECT_EQ(mem.u16(two_buffers), last ? 0u : 1u) << frame;
    }
    // 127 - 11 * 12.25 = -7.75. After ten frames the level was 4.5, still above 1.5, so an
    // eleventh frame had to run.
    EXPECT_EQ(mem.f32(t + 0x94), -7.75f);
    EXPECT_EQ(mem.u16(t + 0x90), 5u);
    EXPECT_EQ(handler_of(t), 0x80132ED0u);
    // The counter goes from 5 to 0 in five runs and the task outlives each of them. `left` must be
    // signed, or the loop would never end.
    for (int16_t left = 4; left >= 0; --left) {
        walk();
        ASSERT_TRUE(alive(t));
        EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x90)), left);
    }
    walk();  // the sixth run frees the list and ends the task
    EXPECT_FALSE(alive(t));
    EXPECT_EQ(heap_block_holding(buffer), 0u) << "the list's block is freed";
}

// A missing object is not an error for the fade: the handler stays on the set-up, which tries
// again on the next walk.
TEST_F(FrameCapture, FadeSetUpWithoutAFreeObjectRunsAgainNextFrame) {
    std::vector<uint32_t> fillers = fill_objects(0);
    const uint32_t t = pair_task(fade_setup, 0);
    walk();
    EXPECT_EQ(handler_of(t), fade_setup);
    // The flag is already up although no picture exists yet, so it must not be read as "the
    // picture is ready".
    EXPECT_EQ(mem.u8(game_state + 0x164), 1);
    // One free object is enough, as the fade shows its whole picture with a single one.
    destroy_object(fillers.back());
    walk();
    EXPECT_EQ(handler_of(t), 0x80132D74u);
}

TEST_F(FrameCapture, FadeVariantTwoStartsTheCameraModeFourTaskAndIdles) {
    // Replaces the routine while `camera` is in scope and records its calls, so no real camera
    // task is started.
    testbench::PatchedEntryFake camera{s11::start_camera_mode_task_address, s11::start_camera_mode_task};
    const uint32_t t = pair_task(fade_setup, 2);
    walk();
    ASSERT_EQ(camera.calls().size(), 1u);
    EXPECT_EQ(camera.calls()[0].a0, 4u);
    EXPECT_EQ(handler_of(t), 0x8013234Cu);
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
    // A second walk shows that the idle handler neither ends the task nor starts the camera again.
    walk();
    EXPECT_TRUE(alive(t));
    EXPECT_EQ(camera.calls().size(), 1u);
}

struct OtherVariantCase {
    uint32_t setup;
};
class OtherVariant : public FrameCapture, public ::testing::WithParamInterface<OtherVariantCase> {};

TEST_P(OtherVariant, OnlySetsTheTransitionFlag) {
    // 3 stands for a variant with no branch of its own; both set-ups raise the flag, create no
    // object and stay installed.
    const uint32_t t = pair_task(GetParam().setup, 3);
    walk();
    EXPECT_EQ(mem.u8(game_state + 0x164), 1);
    EXPECT_EQ(handler_of(t), GetParam().setup);
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
}
INSTANTIATE_TEST_SUITE_P(Pairs, OtherVariant, ::testing::Values(OtherVariantCase{fade_setup}, OtherVariantCase{strips_setup}));

struct WaitCase {
    uint32_t setup, wait_handler;
};
class DrawingHold : public FrameCapture, public ::testing::WithParamInterface<WaitCase> {};

// The task ends only when the frame buffer index is 0. The test passes it 1 and then 2 first, and
// both must leave the drawing halfwords untouched.
TEST_P(DrawingHold, VariantOneWaitsForTheFirstFrameBufferThenHoldsObjectDrawingAndEnds) {
    // A non-zero index keeps the wait step waiting; with 0 here the hold could take effect before
    // the waiting was seen.
    mem.write_u32(framebuffer_index, 1);
    const uint32_t t = pair_task(GetParam().setup, 1);
    walk();
    EXPECT_EQ(handler_of(t), GetParam().wait_handler);
    EXPECT_EQ(mem.u8(game_state + 0x164), 1);
    walk();
    mem.write_u32(framebuffer_index, 2);
    walk();
    EXPECT_TRUE(alive(t));
    EXPECT_EQ(mem.u16(draw_control), 0u);
    EXPECT_EQ(mem.u16(two_buffers), 0u);
    mem.write_u32(framebuffer_index, 0);
    walk();
    EXPECT_FALSE(alive(t));
    // Both halfwords are set and the transition flag is cleared in the run that ends the task, so
    // the hold outlives the task that asked for it.
    EXPECT_EQ(mem.u16(draw_control), 2u);
    EXPECT_EQ(mem.u16(two_buffers), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
}
INSTANTIATE_TEST_SUITE_P(Pairs, DrawingHold,
                         ::testing::Values(WaitCase{fade_setup, 0x80132D28}, WaitCase{strips_setup, 0x80133458}));

struct NoHeapCase {
    uint32_t setup;
};
class NoHeapForTheLists : public FrameCapture, public ::testing::WithParamInterface<NoHeapCase> {};

TEST_P(NoHeapForTheLists, EndsTheTaskWithoutAPictureAndClearsTheFlags) {
    testbench::PatchedEntryFake alloc{s6::heap_alloc_zeroed_address, s6::heap_alloc_zeroed};
    // The allocator answers null on its one call. Unlike a lack of objects, this is not retried:
    // the task ends.
    alloc.script_returns({0});
    // Starts at 1 so that the 0 expected below proves a write and not merely the initial state.
    mem.write_u16(two_buffers, 1);
    const uint32_t t = pair_task(GetParam().setup, 0);
    // Taken after the task is made and before it runs. An equal count afterwards means that
    // whatever objects the set-up took are back on the free list.
    const uint32_t free_objects_before = free_list_length(velquora::kernel::task_globals::object_free_list);
    walk();
    ASSERT_EQ(alloc.calls().size(), 1u);
    EXPECT_FALSE(alive(t));
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
    EXPECT_EQ(mem.u16(two_buffers), 0u);
    EXPECT_EQ(free_list_length(velquora::kernel::task_globals::object_free_list), free_objects_before) << "its objects went with it";
}
INSTANTIATE_TEST_SUITE_P(Pairs, NoHeapForTheLists, ::testing::Values(NoHeapCase{fade_setup}, NoHeapCase{strips_setup}));

// ---- the strips ------------------------------------------------------------------

struct StripCase {
    bool wide;
    // `n` is the number of the last strip, not the count: 38 stands for 39 strips and 77 for 78.
    uint32_t n, buffer_size, image, image_stride, vertices;
    uint32_t tile_7, load_block, tile_0_w0, tile_0_w1, tile_size;
    float scale_x, scale_y, y;
};
std::ostream& operator<<(std::ostream& os, const StripCase& c) { return os << (c.wide ? "expansion" : "standard"); }

class CaptureStrips : public FrameCapture, public ::testing::WithParamInterface<StripCase> {};

// One list of 11 commands takes 88 bytes, so strip i finds its list at buffer + 88 * i. The test
// checks each object's record first and then three of the lists in full.
TEST_P(CaptureStrips, SetUpMakesOneObjectAndOneElevenCommandListPerStrip) {
    const StripCase& c = GetParam();
    set_wide(c.wide);
    const uint32_t t = pair_task(strips_setup, 0);
    walk();
    EXPECT_EQ(mem.u8(t + 0x91), c.n);
    const std::vector<uint32_t> strips = task_objects(t);
    // Stops the test here if the count is wrong, because the loop below indexes up to strips[n].
    ASSERT_EQ(strips.size(), c.n + 1);
    const uint32_t buffer = mem.u32(t + 0x98);
    // Read as a signed halfword; the fade keeps a float at the same offset of its task. 126 is
    // half of the first motion frame's alpha, 252.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x94)), 126);
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x20, 0x20u);
    EXPECT_EQ(mem.u8(game_state + 0x164), 1);
    EXPECT_EQ(handler_of(t), 0x8013341Cu);
    for (uint32_t i = 0; i <= c.n; ++i) {
        const uint32_t o = strips[i], k = kind_of(o);
        ASSERT_EQ(mem.u32(k + 0x28), buffer + 88 * i) << i;
        EXPECT_EQ(mem.u16(o + 0x28), 1u);
        EXPECT_EQ(mem.u32(o + 0x24), 0x80000600u);
        EXPECT_EQ(mem.u32(k + 0x30), 0xC0178CE0u);
        EXPECT_EQ(mem.u32(k + 0x24) & 0x100, 0x100u);
        EXPECT_EQ(mem.u16(k + 0x00), 0u);
        EXPECT_EQ(mem.f32(k + 0x18), c.scale_x);
        EXPECT_EQ(mem.f32(k + 0x1C), c.scale_y);
        EXPECT_EQ(mem.f32(k + 0x20), 1.5f);
        EXPECT_EQ(mem.f32(k + 0x04), 0.0f);
        EXPECT_EQ(mem.f32(k + 0x08), c.y);
        EXPECT_EQ(mem.f32(k + 0x0C), 0.0f);
        // The starting angle, half of a turn of 8192 units; the motion frames add to it, and strip
        // 0 keeps it.
        EXPECT_EQ(mem.u16(k + 0x12), 0x1000u);
    }
    // The second entry proves the strides and the last one that they hold to the end. Vertices
    // advance by 64 bytes a strip, so the standard table covers 39 * 64 = 0x9C0 bytes and ends at
    // 0x80179708, where the expansion table starts.
    for (uint32_t i : {0u, 1u, c.n}) {
        const uint32_t at = buffer + 88 * i;
        const std::vector<DisplayCommand> expected = {
            {0xFD100000, c.image + c.image_stride * i}, {0xF5100000, c.tile_7}, {0xE6000000, 0},
            {0xF3000000, c.load_block},                 {0xE7000000, 0},        {c.tile_0_w0, c.tile_0_w1},
            {0xF2000000, c.tile_size},                  {0x01004008, c.vertices + 64 * i},
            {0x06000204, 0x00020604},                   {0xD7000000, 0x80008000}, {0xDF000000, 0}};
        EXPECT_EQ(testbench::read_display_list(mem, at, at + 88), expected) << i;
    }
    EXPECT_EQ(88 * (c.n + 1), c.wide ? 6864u : 3432u);
    // The lists fill 3432 of 4096 bytes, or 6864 of 8192; the remainder must still be zero.
    const auto rest = testbench::read_display_list(mem, buffer + 88 * (c.n + 1), buffer + c.buffer_size);
    for (const DisplayCommand& command : rest) ASSERT_EQ(command, DisplayCommand{}) << "inside the buffer, past the lists";
    EXPECT_GE(heap_block_holding(buffer), c.buffer_size);
}
INSTANTIATE_TEST_SUITE_P(
    Memory, CaptureStrips,
    ::testing::Values(StripCase{false, 38, 0x1000, 0x803DA800, 3840, 0x80178D48, 0x07098290, 0x0777F01A, 0xF510A000,
                                0x00098290, 0x004FC014, 2.0f, 2.0f, 0.0f},
                      StripCase{true, 77, 0x2000, 0x80600000, 7680, 0x80179708, 0x070982A0, 0x0777F00D, 0xF5114000,
                                0x000982A0, 0x009FC008, 3.0f, 4.0f, -20.0f}));

class StripMotion : public FrameCapture {
protected:
    // Asks the game's own routine instead of std::sin, so that the expected floats come from the
    // same angle tables and can be compared for exact equality.
    float sine(int32_t angle) {
        return testbench::call_guest(rdram(), &ctx, s6::sin_13bit_address, {static_cast<uint32_t>(angle)}).f0;
    }
    float cosine(int32_t angle) {
        return testbench::call_guest(rdram(), &ctx, s6::cos_13bit_address, {static_cast<uint32_t>(angle)}).f0;
    }
};

// Strip 1 is followed closely, strip 0 serves as the one that must not move, and strip 38 shows
// that the last one gets the same alpha.
TEST_F(StripMotion, SixtyThreeFramesFromAlpha252To4ThenTheTaskEnds) {
    const uint32_t t = pair_task(strips_setup, 0);
    walk();  // set-up
    const std::vector<uint32_t> strips = task_objects(t);
    ASSERT_EQ(strips.size(), 39u);
    // The record addresses are fetched while the objects live, since strip 1's record is read once
    // more after the task has ended.
    const uint32_t k0 = kind_of(strips[0]), k1 = kind_of(strips[1]);
    // Remembered because the motion must leave strip 0's alpha as it was, whatever value that is.
    const uint8_t first_alpha = mem.u8(k0 + 0x4B);
    const uint32_t buffer = mem.u32(t + 0x98);
    walk();  // show
    EXPECT_EQ(mem.u16(two_buffers), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
    EXPECT_EQ(handler_of(t), 0x801334A4u);

    // Clears two of the angles, so that after one frame they hold exactly that frame's step.
    mem.write_u16(k1 + 0x10, 0);
    mem.write_u16(k1 + 0x14, 0);
    // The integer division drops the remainder. Strip 1 then moves along angle 430 = 2 * 215 and
    // spins by angle 322, which is 215 * 3 / 2 with the half dropped.
    walk();  // motion frame 1: o = 8192 / 38 = 215
    EXPECT_EQ(mem.u16(t + 0x96), 1u);
    EXPECT_EQ(mem.u8(k1 + 0x4B), 252);
    EXPECT_EQ(mem.u8(kind_of(strips[38]) + 0x4B), 252);
    EXPECT_EQ(mem.f32(k1 + 0x04), sine(430));
    EXPECT_EQ(mem.f32(k1 + 0x08), cosine(430));
    EXPECT_EQ(mem.f32(k1 + 0x0C), 1.0f);
    // The cast cuts toward zero, so a negative step loses its fraction upward; rounding to nearest
    // would miss by one for some angles.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(k1 + 0x10)), static_cast<int16_t>(56.0f * sine(322)));
    // This angle starts at 4096 rather than 0. The product is formed in single precision and the
    // sum in double precision before the fraction is cut, and the expectation has to follow that
    // order.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(k1 + 0x12)),
              static_cast<int16_t>(static_cast<int32_t>(4096.0 + static_cast<double>(56.0f * cosine(322)))));
    EXPECT_EQ(static_cast<int16_t>(mem.u16(k1 + 0x14)), static_cast<int16_t>(56.0f * cosine(322)));
    walk();  // frame 2: the same step again
    // The position accumulates the same step, while the alpha falls by 4 from 252 to 248.
    EXPECT_EQ(mem.f32(k1 + 0x04), sine(430) + sine(430));
    EXPECT_EQ(mem.f32(k1 + 0x0C), 2.0f);
    EXPECT_EQ(mem.u8(k1 + 0x4B), 248);
    // Sixty more walks bring the motion to frame 62, the last one after which the task is still
    // alive.
    for (int frame = 3; frame <= 62; ++frame) walk();
    ASSERT_TRUE(alive(t));
    EXPECT_EQ(mem.f32(k0 + 0x04), 0.0f) << "strip 0 stays";
    EXPECT_EQ(mem.f32(k0 + 0x0C), 0.0f);
    EXPECT_EQ(mem.u8(k0 + 0x4B), first_alpha);
    EXPECT_EQ(mem.u16(k0 + 0x12), 0x1000u);
    EXPECT_EQ(mem.u16(two_buffers), 1u);
    // The alpha has fallen 62 times by 4: 252 - 248 = 4. The same run clears the two-buffer
    // halfword, frees the lists and ends the task.
    walk();  // frame 63
    EXPECT_FALSE(alive(t));
    EXPECT_EQ(mem.u16(two_buffers), 0u);
    EXPECT_EQ(heap_block_holding(buffer), 0u) << "the lists' block is freed";
    EXPECT_EQ(mem.u8(k1 + 0x4B), 4) << "the last frame's alpha stays in the freed record";
}

TEST_F(StripMotion, InTheExpansionModeStrip38PlusJFliesLikeStripJ) {
    set_wide(true);
    const uint32_t t = pair_task(strips_setup, 0);
    walk();  // set-up
    walk();  // show
    const std::vector<uint32_t> strips = task_objects(t);
    ASSERT_EQ(strips.size(), 78u);
    // Clears this angle on all strips, so that the comparison at the end sees one step from 0 and
    // not two different starting values.
    for (uint32_t o : strips) mem.write_u16(kind_of(o) + 0x10, 0);
    walk();  // one motion frame
    // The pairs are 1 and 39, 5 and 43, 39 and 77; the last one reaches the final strip.
    for (uint32_t j : {1u, 5u, 39u}) {
        const uint32_t a = kind_of(strips[j]), b = kind_of(strips[38 + j]);
        EXPECT_EQ(mem.f32(b + 0x04), mem.f32(a + 0x04)) << j;
        EXPECT_EQ(mem.f32(b + 0x08), mem.f32(a + 0x08)) << j;
        EXPECT_EQ(mem.f32(b + 0x0C), 1.0f) << j;
    }
    // Its spin angle is half a turn on: the sine's sign flips.
    const uint32_t a = kind_of(strips[1]), b = kind_of(strips[39]);
    // Cutting toward zero works alike for both signs, so the two halfwords are exact negatives.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(b + 0x10)), -static_cast<int16_t>(mem.u16(a + 0x10)));
}

TEST_F(FrameCapture, StripRetryCreatesOnlyTheMissingObjects) {
    // Ten free objects against the 39 needed stop the set-up partway.
    std::vector<uint32_t> fillers = fill_objects(10);
    const uint32_t t = pair_task(strips_setup, 0);
    walk();
    EXPECT_EQ(task_objects(t).size(), 10u);
    EXPECT_EQ(handler_of(t), strips_setup);
    walk();
    EXPECT_EQ(task_objects(t).size(), 10u) << "nothing free: nothing more";
    // Frees 40 although only 29 are missing, so that a set-up which counted wrongly would have
    // objects to spare and would show it.
    for (int i = 0; i < 40; ++i) {
        destroy_object(fillers.back());
        fillers.pop_back();
    }
    // The retry keeps the ten strips it has, adds the other 29 and only then moves on to the show
    // step.
    walk();
    EXPECT_EQ(task_objects(t).size(), 39u) << "never more than N + 1";
    EXPECT_EQ(handler_of(t), 0x8013341Cu);
}

TEST_F(FrameCapture, StripVariantTwoAddsOneObjectAndIdles) {
    const uint32_t t = pair_task(strips_setup, 2);
    walk();
    ASSERT_EQ(task_objects(t).size(), 1u);
    // The id comes from the extra descriptor that SetUp filled in, which shows that the object was
    // made from that one.
    EXPECT_EQ(mem.u16(task_objects(t)[0] + 0x20), 0x55u);
    EXPECT_EQ(handler_of(t), 0x80133730u);
    // The last strip's number is stored even in this variant, though no strips are made.
    EXPECT_EQ(mem.u8(t + 0x91), 38u);
    EXPECT_EQ(mem.u8(game_state + 0x164), 0);
    walk();
    EXPECT_EQ(task_objects(t).size(), 1u) << "once";
}

}  // namespace
