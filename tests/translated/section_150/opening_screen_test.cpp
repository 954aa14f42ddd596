// Section 150's opening image screen on the kernel's task walk: the start
// frame (the screen object with its heap list, the features call, sound 1,
// the variables), the timeline with no button (A 21/169/28, B 81/97/21 and
// the end on the next frame: frame interval 2 and the task replaced by the
// second segment's next task), START ignored during the input delay and
// then skipping, the display list decoded word by word with and without the
// expansion memory, a list that would pass its 47 commands, and the small
// task that makes one object and idles.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/memory_diff.h"
#include "testbench/overlay_sections.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

// Declared at global scope, because inside the unnamed namespace below it would name a different
// function with internal linkage, and the features fake needs the address of the real one.
ZEPHR_FUNC void osViSetSpecialFeatures_zephr(uint8_t* rdram, zephr_context* ctx);

namespace {

namespace s6 = velquora::section_6;
namespace task_globals = velquora::kernel::task_globals;
using testbench::PatchedEntryFake;

constexpr uint32_t screen_object_start = 0x803839A0, screen_object_idle = 0x803839DC;
constexpr uint32_t image_screen_start = 0x803839E8, image_screen_frame = 0x80383AD4;
constexpr uint32_t build_list = 0x80383E54;
// The screen's variables. The two state words count upward: for A, 0 is the fade-in, 1 the hold, 2
// the fade-out and 3 gone; for B, 1 is the fade-in, 2 the hold, 3 the fade-out and 4 done.
constexpr uint32_t finished = 0x8038DBB0, a_counter = 0x8038DBB4, a_state = 0x8038DBB8, a_visible = 0x8038DBBC;
constexpr uint32_t a_alpha = 0x8038DBC0, b_counter = 0x8038DBC4, input_delay = 0x8038DBC8, b_state = 0x8038DBCC;
constexpr uint32_t b_visible = 0x8038DBD0, b_alpha = 0x8038DBD4, background_visible = 0x8038DBD8;
constexpr uint32_t write_pointer = 0x8038DDC0, list_buffer = 0x8038DDC4;
constexpr uint32_t setup_list = 0x8038DBE0;
constexpr uint32_t bg_headers = 0x8038DBA4, bg_palette = 0x8038BD30, bg_rects = 0x8038D73C;
constexpr uint32_t a_headers = 0x8038DAFC, a_palette = 0x80385070, a_rects = 0x8038BF30;
constexpr uint32_t b_headers = 0x8038DB44, b_palette = 0x80387D30, b_rects = 0x8038D2BC;
constexpr uint32_t screen_descriptor = 0x80164F30, next_descriptor = 0x80164E30, one_object_descriptor = 0x8038DCAC;
constexpr uint32_t frame_interval = 0x8017AA90, controller_0_pressed = 0x80089478, expansion = 0x80037758;
constexpr uint32_t root_descriptors = 0x80520000;
constexpr uint32_t texels_bg = 0x80600000, texels_a = 0x80601000, texels_b = 0x80602000;

// Runs the real task system over a loaded section 150, with fakes for the features call, the sound
// call and the next task's first state. A test either calls start_screen and steps the task walk
// with frame, or sets list_buffer and the visibility words by hand and calls build_list directly.
class OpeningScreen : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        map_second_segment();
        load_section(150);
        testbench::init_game_heap(rdram(), &ctx, 0x80400000, 0x80000);
        mem.write_u32(task_globals::task_root + 0x14, 0xFFFFFFFF);
        mem.write_u32(task_globals::object_root + 0x24, 0xFFFFFFFF);
        call(s6::init_task_system_address, {uint32_t{40}, uint32_t{40}, uint32_t{2}, uint32_t{4}, uint32_t{40}});
        // Clears the words from finished through list_buffer, both included. The setup list lies
        // inside this range, which does no harm here because the tests compare its address in the
        // display list and not its contents.
        for (uint32_t a = finished; a < list_buffer + 4; a += 4) mem.write_u32(a, 0);
        // The low half of a descriptor's first word turns up in the object made from it, at +0x20:
        // 0x0F30 here and 0x0CAC for the one below.
        mem.write_words(screen_descriptor, {0x0150F30, 0x100, 0x00010009, 0});
        mem.write_words(one_object_descriptor, {0x0150CAC, 0x200, 0x00010009, 0});
        // The first word identifies the task, and the fourth is its first state, here the address
        // the next_state fake answers at.
        mem.write_words(next_descriptor, {0x00164E30, 0x10, 0, 0x80580000, 0});
        next_state = std::make_unique<testbench::RecordingFake>(0x80580000u);
        features = std::make_unique<PatchedEntryFake>(0x80032890u, osViSetSpecialFeatures_zephr);
        sounds = std::make_unique<PatchedEntryFake>(s6::play_sound_alt_address, s6::play_sound_alt);
        mem.write_u16(expansion, 0);
        mem.write_u16(controller_0_pressed, 0);
        // Each image: one texture header and one rectangle that loads it and ends the list.
        write_image(bg_headers, bg_rects, texels_bg, 0);
        write_image(a_headers, a_rects, texels_a, 1);
        write_image(b_headers, b_rects, texels_b, 2);
    }
    // The fakes go in reverse order of their making and before the base class tears down the
    // environment they were installed in.
    void TearDown() override {
        sounds.reset();
        features.reset();
        next_state.reset();
        OverlaySectionsTest::TearDown();
    }
    // A header holds width, height and, at +8, the texel address. A rectangle holds a flag byte,
    // width and height in pixels, then x, y and the two texture coordinates as 16-bit values.
    // Image n is 16 + 8n texels wide and sits at x = 10n, which keeps the three apart.
    void write_image(uint32_t headers, uint32_t rects, uint32_t texels, uint32_t n) {
        mem.write_u16(headers, static_cast<uint16_t>(16 + 8 * n));
        mem.write_u16(headers + 2, 8);
        mem.write_u32(headers + 8, texels);
        // 0x90 joins two flags: 0x10 loads the next texture and 0x80 marks the last rectangle.
        mem.write_bytes(rects, {0x90, 16, 8, 0});
        mem.write_u16(rects + 4, static_cast<uint16_t>(10 * n));
        mem.write_u16(rects + 6, 20);
        mem.write_u16(rects + 8, 0);
        mem.write_u16(rects + 10, 0);
    }
    // The screen task as the start-up chain makes it.
    uint32_t start_screen(uint32_t first_state) {
        // The first word is what replaced() looks for later, and the fourth is the state the new
        // task begins in.
        mem.write_words(root_descriptors, {0x00150C84, 0x20, 0, first_state, 0});
        task = call_u32(s6::create_root_task_address, {root_descriptors});
        return task;
    }
    // The press is there for one walk of the task tree and then cleared, so holding a button over
    // several frames means passing it each time.
    void frame(uint16_t buttons = 0) {
        mem.write_u16(controller_0_pressed, buttons);
        call(s6::run_task_tree_address);
        mem.write_u16(controller_0_pressed, 0);
    }
    void frames_n(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Stops at the first alpha at or above the wanted one; the limit of 300 keeps a fade that
    // never gets there from hanging the test.
    void frames_until_alpha(uint8_t alpha) {
        for (int i = 0; i < 300 && mem.u8(b_alpha) < alpha; ++i) frame();
    }
    // Replacing a task keeps its node and changes the word at +0x10, so the saved address stays
    // usable afterwards.
    bool replaced() const { return mem.u32(task + 0x10) != 0x00150C84u; }
    // The write pointer is the end, not included, so the result is right only after the list
    // builder has run on the buffer that list_buffer names.
    std::vector<uint32_t> list() const {
        std::vector<uint32_t> words;
        for (uint32_t p = mem.u32(list_buffer); p < mem.u32(write_pointer); p += 4) words.push_back(mem.u32(p));
        return words;
    }

    uint32_t task = 0;
    std::unique_ptr<testbench::RecordingFake> next_state;
    std::unique_ptr<PatchedEntryFake> features, sounds;
};

TEST_F(OpeningScreen, TheStartFrameMakesTheScreenObjectAndItsList) {
    mem.write_u32(a_visible, 0);
    mem.write_u32(b_visible, 0);
    mem.write_u32(background_visible, 0);
    start_screen(image_screen_start);
    frame();
    const uint32_t buffer = mem.u32(list_buffer);
    ASSERT_NE(buffer, 0u);
    EXPECT_GE(buffer, 0x80400000u);
    const uint32_t object = mem.u32(task + 0x24);
    ASSERT_NE(object, 0u);
    EXPECT_EQ(mem.u16(object + 0x20), 0x0F30u);
    EXPECT_EQ(mem.u16(object + 0x28), 2u);
    const uint32_t record = mem.u32(object + 0x2C);
    // The record keeps the buffer's address with bit 30 set: 0x80400000 would be stored as
    // 0xC0400000.
    EXPECT_EQ(mem.u32(record + 0x28), buffer | 0x40000000u);
    EXPECT_EQ(mem.u16(record + 0x00), 0u);
    ASSERT_EQ(features->calls().size(), 1u);
    EXPECT_EQ(features->calls()[0].a0, 6u);
    ASSERT_EQ(sounds->calls().size(), 1u);
    EXPECT_EQ(sounds->calls()[0].a0, 1u);
    EXPECT_EQ(mem.u32(input_delay), 20u);
    EXPECT_EQ(mem.u32(a_state), 0u);
    EXPECT_EQ(mem.u32(b_state), 0u);
    EXPECT_EQ(mem.u32(a_visible), 0u) << "the visibility words are left as they were";
    EXPECT_EQ(mem.u32(task + 0x1C), image_screen_frame);
    EXPECT_EQ(list(), (std::vector<uint32_t>{0xDF000000, 0})) << "nothing visible yet: the end command only";
}

TEST_F(OpeningScreen, WithoutButtonsTheImagesRunTheirTimes) {
    start_screen(image_screen_start);
    frame();
    // After frame n of the screen's per-frame state, the first n at which each step shows.
    int a_full = 0, a_hold_end = 0, a_gone = 0, b_full = 0, b_fade = 0, b_done = 0, end = 0, bg_on = 0, bg_off = 0;
    for (int n = 1; n <= 500 && end == 0; ++n) {
        // Read before the frame so that the step from hold (1) to fade-out (2) is caught on the
        // frame it happens.
        const uint32_t before_a = mem.u32(a_state);
        frame();
        // Checked before the variables are read, since from this frame on the node belongs to the
        // next task.
        if (replaced()) {
            end = n;
            break;
        }
        if (!a_full && mem.u8(a_alpha) == 255) a_full = n;
        if (before_a == 1 && mem.u32(a_state) == 2) a_hold_end = n;
        if (!a_gone && mem.u32(a_state) == 3) a_gone = n;
        if (!b_full && mem.u8(b_alpha) == 255) b_full = n;
        if (!b_fade && mem.u32(b_state) == 3) b_fade = n;
        if (!b_done && mem.u32(b_state) == 4) b_done = n;
        if (!bg_on && mem.u32(background_visible) == 1) bg_on = n;
        // The word is also 0 before the background first appears, so the switch-off counts only
        // once bg_on is set.
        if (bg_on && !bg_off && mem.u32(background_visible) == 0) bg_off = n;
    }
    EXPECT_EQ(a_full, 21) << "A fades in over 21 frames";
    EXPECT_EQ(a_hold_end, 21 + 169) << "and holds 169";
    EXPECT_EQ(a_gone, 190 + 28) << "and fades out over 28";
    EXPECT_EQ(b_full, 218 + 80) << "B fades in over 81 frames, the first the frame A is gone";
    EXPECT_EQ(b_fade, 298 + 97) << "holds 97";
    EXPECT_EQ(b_done, 395 + 21) << "fades out over 21";
    EXPECT_EQ(end, 417) << "and the next frame ends the screen";
    EXPECT_EQ(bg_on, 22) << "the background from A's hold";
    EXPECT_EQ(bg_off, 299) << "to B's hold";
    EXPECT_EQ(mem.u32(frame_interval), 2u);
    // One sound from the start frame and one more by the end of the timeline.
    EXPECT_EQ(sounds->calls().size(), 2u);
    ASSERT_NE(task, 0u);
    EXPECT_EQ(mem.u32(task + 0x10), 0x00164E30u) << "the new task of the second segment in the node";
    frame();
    EXPECT_FALSE(next_state->calls().empty());
}

TEST_F(OpeningScreen, StartIsIgnoredDuringTheInputDelayAndThenSkipsToBsHold) {
    start_screen(image_screen_start);
    frame();
    // The start frame set the delay to 20, so these presses use it up while the fade goes on at 12
    // per frame: 20 x 12 = 240.
    for (int n = 1; n <= 20; ++n) frame(0x1000);
    EXPECT_EQ(mem.u32(a_state), 0u) << "START in the first 20 frames is ignored";
    EXPECT_EQ(mem.u8(a_alpha), 240u);
    frame(0x1000);  // during A's fade-in
    EXPECT_EQ(mem.u32(a_visible), 0u) << "A hidden at once";
    EXPECT_EQ(mem.u32(b_state), 2u);
    EXPECT_EQ(mem.u8(b_alpha), 255u);
    EXPECT_EQ(mem.u32(b_visible), 1u);
    // Starts at 1 because the frame that skipped has already done the first frame of the hold; 96
    // more bring the fade-out.
    int hold = 1;
    while (mem.u32(b_state) == 2 && hold < 200) {
        frame();
        ++hold;
    }
    EXPECT_EQ(hold, 97) << "the hold lasts 97 frames";
}

TEST_F(OpeningScreen, StartDuringBsFadeInHoldsAndDuringItsHoldFadesOut) {
    start_screen(image_screen_start);
    frame();
    // Jumps straight to B's fade-in by hand: no input delay left, A gone, B in state 1.
    mem.write_u32(input_delay, 0);
    mem.write_u32(a_state, 3);
    mem.write_u32(b_state, 1);
    frames_until_alpha(30);
    frame(0x1000);
    EXPECT_EQ(mem.u32(b_state), 2u);
    EXPECT_EQ(mem.u8(b_alpha), 255u) << "the hold at full alpha";
    frames_n(5);
    frame(0x1000);
    EXPECT_EQ(mem.u32(b_state), 3u);
    // 255 - 12 = 243: the press changes the state and takes the first fade step in one frame.
    EXPECT_EQ(mem.u8(b_alpha), 243u) << "the fade-out started in the same frame";
    frame(0x1000);
    EXPECT_EQ(mem.u32(b_state), 3u) << "START does nothing more in the fade-out";
}

TEST_F(OpeningScreen, TheListIsDecodedWordByWord) {
    // The background: one header of 40 x 30 texels and two rectangles, the first loading it.
    mem.write_u16(bg_headers, 40);
    mem.write_u16(bg_headers + 2, 30);
    mem.write_u32(bg_headers + 8, texels_bg);
    mem.write_bytes(bg_rects, {0x10, 20, 30, 0});
    mem.write_u16(bg_rects + 4, 10);
    mem.write_u16(bg_rects + 6, 12);
    mem.write_u16(bg_rects + 8, 0x0020);
    mem.write_u16(bg_rects + 10, 0x0040);
    // The flag 0x80 without 0x10 ends the list but loads nothing, so this rectangle draws from the
    // texture already loaded and adds three commands instead of ten.
    mem.write_bytes(bg_rects + 12, {0x80, 20, 30, 0});
    mem.write_u16(bg_rects + 16, 30);
    mem.write_u16(bg_rects + 18, 12);
    mem.write_u16(bg_rects + 20, 0x0280);
    mem.write_u16(bg_rects + 22, 0x0040);
    mem.write_u32(background_visible, 1);
    const uint32_t buffer = 0x80610000;
    mem.write_u32(list_buffer, buffer);
    for (int expanded = 0; expanded < 2; ++expanded) {
        SCOPED_TRACE(expanded ? "expansion memory" : "4 MB");
        mem.write_u16(expansion, static_cast<uint16_t>(expanded));
        // With expansion memory the screen coordinates double and the texture step halves, 0x0400
        // to 0x0200, so the same texels cover the larger rectangle.
        const uint32_t k = expanded ? 2 : 1;
        // Packs x above y in 12 bits each, in quarter pixels. A rectangle command gives its lower
        // right corner first: 10 + 20 and 12 + 30 make 4 x 30 = 0x78 and 4 x 42 = 0xA8, so the
        // word is 0xE40780A8 at scale 1.
        const auto corner = [](uint32_t x, uint32_t y) { return (x & 0xFFF) << 12 | (y & 0xFFF); };
        // texels (40 x 30 + 1) / 2 = 600: lrs 599; dxt (0x800 + 5 - 1) / 5 = 410; line (40 + 7) / 8 = 5.
        const std::vector<uint32_t> expected = {
            0xDE000000, setup_list, 0xFA000000, 0xFFFFFFFF,
            0xFD100000, bg_palette, 0xE8000000, 0, 0xF5000100, 0x07000000, 0xE6000000, 0,
            0xF0000000, 0x073FC000, 0xE7000000, 0,
            0xFD500000, texels_bg, 0xF5500000, 0x07064190, 0xE6000000, 0,
            0xF3000000, 0x07000000 + (599u << 12) + 410u, 0xE7000000, 0,
            0xF5480000 | (5u << 9), 0x00064190, 0xF2000000, (39u << 14) | 116u,
            0xE4000000 | corner(4 * 30 * k, 4 * 42 * k), corner(4 * 10 * k, 4 * 12 * k), 0xE1000000, 0x00200040,
            0xF1000000, expanded ? 0x02000200u : 0x04000400u,
            0xE4000000 | corner(4 * 50 * k, 4 * 42 * k), corner(4 * 30 * k, 4 * 12 * k), 0xE1000000, 0x02800040,
            0xF1000000, expanded ? 0x02000200u : 0x04000400u,
            0xDF000000, 0};
        // The fill comes before the snapshot, so the comparison below sees just what the builder
        // wrote: the 44 words of the list and the write pointer.
        for (uint32_t a = buffer; a < buffer + 0x200; a += 4) mem.write_u32(a, 0xEEEEEEEE);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(build_list, {0u, buffer}), buffer + 4 * static_cast<uint32_t>(expected.size()));
        EXPECT_EQ(list(), expected);
        EXPECT_EQ(before.describe_unexpected({{buffer, 4 * static_cast<uint32_t>(expected.size())}, {write_pointer, 4}},
                                             static_cast<uint32_t>(ctx.r29)),
                  "");
    }
}

TEST_F(OpeningScreen, ATextureLoadOfAWideImageStopsAtTheLoadLimits) {
    // 256 x 32 texels: 4096 texels, lrs 0x7FF; width/8 = 32, dxt (0x800 + 31) / 32 = 64.
    // 4 x 2: width/8 is 0, taken as 1: dxt 0x800 masked to 12 bits.
    struct Case {
        uint16_t width, height;
        uint32_t load, line;
    };
    // For 256 x 32, (8192 + 1) / 2 - 1 = 4095 is held at 0x7FF, and the line is (256 + 7) / 8 =
    // 32. For 4 x 2, (8 + 1) / 2 - 1 = 3 stays under the limit, and the line is 11 / 8 = 1.
    const Case cases[] = {{256, 32, 0x07000000 + (0x7FFu << 12) + 64u, 32u}, {4, 2, 0x07000000 + (3u << 12) + 0x800u, 1u}};
    for (const Case& c : cases) {
        mem.write_u16(bg_headers, c.width);
        mem.write_u16(bg_headers + 2, c.height);
        mem.write_u32(background_visible, 1);
        mem.write_u32(list_buffer, 0x80610000);
        call(build_list, {0u, 0x80610000u});
        const std::vector<uint32_t> words = list();
        // Ends the test here if the list is too short for the indexes below.
        ASSERT_GE(words.size(), 30u);
        EXPECT_EQ(words[23], c.load) << c.width;
        EXPECT_EQ(words[26], 0xF5480000u | (c.line << 9)) << c.width;
    }
}

TEST_F(OpeningScreen, AListThatWouldPassItsCommandsEndsAtTheLast) {
    // Image A with twelve rectangles, the first five loading a texture: 8 + 5 x 10 + 7 x 3 commands, far past 47.
    for (uint32_t i = 0; i < 5; ++i) mem.write_words(a_headers + 12 * i, {0x00100008, 0, texels_a});
    for (uint32_t i = 0; i < 12; ++i)
        mem.write_bytes(a_rects + 12 * i, {static_cast<uint8_t>((i < 5 ? 0x10 : 0) | (i == 11 ? 0x80 : 0)), 16, 8, 0});
    mem.write_u32(a_visible, 1);
    mem.write_u8(a_alpha, 0x80);
    const uint32_t buffer = 0x80610000;
    mem.write_u32(list_buffer, buffer);
    for (uint32_t a = buffer; a < buffer + 0x400; a += 4) mem.write_u32(a, 0xEEEEEEEE);
    // 47 commands of 8 bytes are 376 bytes, or 94 words.
    EXPECT_EQ(call_u32(build_list, {0u, buffer}), buffer + 376);
    const std::vector<uint32_t> words = list();
    ASSERT_EQ(words.size(), 94u);
    EXPECT_EQ(words[3], 0xFFFFFF80u);
    // Eight commands open the image and three rectangles take ten each, 38 so far; the fourth
    // needs seven to load its texture, which puts its draw command at 46, word 90. The end command
    // takes the last place, so the two that would follow the draw are dropped.
    EXPECT_EQ(words[90], 0xE4000000u | ((4u * 16) << 12) | (4u * 8)) << "the 46th command: the fourth rectangle";
    EXPECT_EQ(words[92], 0xDF000000u);
    EXPECT_EQ(words[93], 0u);
    EXPECT_EQ(mem.u32(buffer + 376), 0xEEEEEEEEu) << "nothing past the buffer";
}

TEST_F(OpeningScreen, TheOtherTaskMakesOneObjectAndIdles) {
    start_screen(screen_object_start);
    frame();
    const uint32_t object = mem.u32(task + 0x24);
    ASSERT_NE(object, 0u);
    EXPECT_EQ(mem.u16(object + 0x20), 0x0CACu);
    EXPECT_EQ(mem.u32(object + 0x10), 0u) << "one object only";
    EXPECT_EQ(mem.u32(task + 0x1C), screen_object_idle);
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    const testbench::MemorySnapshot before(rdram());
    // Called directly, the idle state stores its two arguments in the caller's argument slots at
    // sp and sp + 4 and changes nothing else.
    call(screen_object_idle, {0x11111111u, 0x22222222u});
    EXPECT_EQ(mem.u32(sp), 0x11111111u);
    EXPECT_EQ(mem.u32(sp + 4), 0x22222222u);
    EXPECT_EQ(before.describe_unexpected({{sp, 8}}, sp), "");
    // Further frames must keep the same object rather than make another.
    frames_n(3);
    EXPECT_EQ(mem.u32(task + 0x24), object);
}

}  // namespace
