// The scene-select list on the host task: its set-up frames, both variants'
// lines, the cursor with wrapping and the requests of the chosen entries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

namespace f = testbench::section57_fixture;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t host = 0x80360000;
// The byte that picks the list: 1 for the short one with seven entries, 0 for the long one with
// sixteen.
constexpr uint32_t variant = 0x8008D5AE;

// Apart from the set-up test, which steps a real task, the tests call the draw and update handlers
// directly on a fixed host address. list() has to come first, since drawing puts the cursor back
// at entry 0 and later moves are counted from there. Each update() is then one frame of input.
// Mode requests go to a fake, where requested() reads the arguments of the latest one.
class SceneSelect : public testbench::Section57Test {
protected:
    void list(uint8_t which) {
        mem.write_u8(variant, which);
        call(s57::scene_select_draw_list_address, {host});
    }
    // The list writes game_state +4 after its request in the same frame, so
    // the request's arguments are taken at the call.
    std::vector<uint32_t> requested() const {
        // With no request the result is empty, so a comparison fails cleanly instead of reading a
        // call that does not exist.
        if (mode->calls().empty()) return {};
        const auto& r = mode->calls().back();
        return {r.a0, r.a1, r.a2, r.a3, r.stack[0]};
    }
    void SetUp() override {
        Section57Test::SetUp();
        mode = patched(s11::request_game_mode_address);
    }
    void TearDown() override {
        // Released before the base class tears down, so the patched entry does not outlive its
        // set-up.
        mode.reset();
        Section57Test::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> mode;
    uint16_t cursor() const { return mem.u16(host + 0x92); }
    uint16_t idle() const { return mem.u16(host + 0x90); }
    // The input is set before the call because the handler reads it during the frame. The second
    // value carries the repeat bits, which move the cursor in the same way as a fresh press.
    void update(uint16_t pressed, uint16_t repeat = 0) {
        pad(pressed, repeat);
        call(s57::scene_select_update_address, {host});
    }
};

TEST_F(SceneSelect, SetUpFramesRunTheChainToTheList) {
    boot();
    auto repeat = patched(s6::set_button_repeat_address);
    const uint32_t task = create_root_task(s57::scene_select_init_address);
    mem.write_u32(f::title_main_task, 0);
    // Planted values, so that the zeros after the third frame prove that the view reset wrote
    // them.
    mem.write_u16(0x80089342, 5);
    mem.write_u16(0x80089348, 5);
    frame();
    EXPECT_EQ(mem.u32(f::scene_select_work), task + 0x90);
    ASSERT_NE(mem.u32(task + 0x08), 0u) << "the resident child task";
    EXPECT_EQ(mem.u32(mem.u32(task + 0x08) + 0x10), mem.u32(0x80044090));
    EXPECT_EQ(handler_of(task), s57::scene_select_settle_address);
    frame();
    // The settle handler counts in the halfword that later serves as the idle count, which is why
    // the draw frame has to bring it back to 0.
    EXPECT_EQ(mem.u16(task + 0x90), 1u);
    EXPECT_EQ(handler_of(task), s57::scene_select_reset_view_address);
    frame();
    EXPECT_EQ(mem.u16(0x80089342), 0u);
    EXPECT_EQ(mem.u16(0x80089348), 0u);
    EXPECT_EQ(handler_of(task), s57::scene_select_draw_list_address);
    frame();
    EXPECT_EQ(handler_of(task), s57::scene_select_update_address);
    EXPECT_EQ(mem.u16(task + 0x92), 0u);
    EXPECT_EQ(mem.u16(task + 0x90), 0u);
    // Controller 0's repeat, set by the first and the fourth frame.
    ASSERT_EQ(repeat->calls().size(), 2u);
    for (const auto& r : repeat->calls())
        EXPECT_EQ((std::vector<uint32_t>{r.a0, r.a1, r.a2, r.a3}), (std::vector<uint32_t>{0x0C000C0C, 10, 2, 0}));
}

TEST_F(SceneSelect, ShortListLinesAndMarker) {
    print->clear_calls();
    list(1);
    // The slots go up in twos except for the last, which follows directly after 12, so they cannot
    // be worked out from the entry number.
    const uint32_t slots[] = {2, 4, 6, 8, 10, 12, 13};
    ASSERT_EQ(print->calls().size(), 8u);
    EXPECT_EQ(print->calls()[0].a0, 0u);
    EXPECT_EQ(print->calls()[0].a1, 140u);
    EXPECT_EQ(print->calls()[0].a2, 80u);
    EXPECT_EQ(print->calls()[0].a3, 0x801CE700u);
    for (uint32_t e = 0; e < 7; ++e) {
        const auto& c = print->calls()[1 + e];
        EXPECT_EQ(c.a0, slots[e]) << e;
        EXPECT_EQ(c.a1, 128u);
        EXPECT_EQ(c.a2, 96 + 12 * e);
        EXPECT_EQ(c.a3, 0x801CE70C + 28 * e);
        EXPECT_EQ(c.stack[0], 3u);
        EXPECT_EQ(c.stack[1], 2u);
    }
    print->clear_calls();
    update(0x0800);  // up from 0 wraps to 6
    EXPECT_EQ(cursor(), 6u);
    // The last short entry writes scene 194 here, although choosing it requests 190.
    EXPECT_EQ(mem.u16(game_state + 4), 194u);
    ASSERT_EQ(print->calls().size(), 1u);
    EXPECT_EQ(print->calls()[0].a1, 100u);
    // The marker sits on its entry's line: 96 + 12 x 6 = 168.
    EXPECT_EQ(print->calls()[0].a2, 96u + 72);
    EXPECT_EQ(print->calls()[0].a3, 0x801CE8A8u);
    EXPECT_EQ(print->calls()[0].stack[0], 1u);
}

TEST_F(SceneSelect, LongListWrapsFromItsLastEntryAndMarksEachEntry) {
    print->clear_calls();
    list(0);
    ASSERT_EQ(print->calls().size(), 17u);
    EXPECT_EQ(print->calls()[0].a1, 2000u);
    EXPECT_EQ(print->calls()[0].a2, 25u);
    EXPECT_EQ(print->calls()[16].a0, 17u);
    EXPECT_EQ(print->calls()[16].a2, 190u);
    EXPECT_EQ(print->calls()[13].a3, 0x801CE878u);
    // The lines are not evenly spaced: most are 8 apart, with wider gaps after the first entry,
    // before entry 12 and before the last, so the marker has to take its height from the entry.
    const uint32_t ys[] = {44, 62, 70, 78, 86, 94, 102, 110, 118, 126, 134, 142, 158, 166, 174, 190};
    const uint16_t scenes[] = {260, 0, 10, 20, 30, 40, 50, 60, 75, 80, 90, 100, 140, 150, 154, 190};
    mem.write_u8(game_state + 0xF6, 9);
    // Sixteen steps down visit entries 1 to 15 and then wrap to 0, so each entry is checked once.
    for (uint32_t step = 1; step <= 16; ++step) {
        print->clear_calls();
        update(0, 0x0400);
        const uint32_t e = step % 16;
        EXPECT_EQ(cursor(), e);
        EXPECT_EQ(mem.u16(game_state + 4), scenes[e]) << e;
        ASSERT_EQ(print->calls().size(), 1u);
        EXPECT_EQ(print->calls()[0].a1, 106u);
        EXPECT_EQ(print->calls()[0].a2, ys[e]) << e;
        // Every entry of the long list has a marker text of its own, 8 bytes apart, while the
        // short list's marker is checked at a single address.
        EXPECT_EQ(print->calls()[0].a3, 0x801CE8B0 + 8 * e);
        EXPECT_EQ(print->calls()[0].stack[0], 5u);
        EXPECT_EQ(print->calls()[0].stack[1], 2u);
    }
    EXPECT_EQ(mem.u8(game_state + 0xF6), 0u);
    EXPECT_EQ(idle(), 1u) << "each move clears the idle count, the frame adds one";
}

TEST_F(SceneSelect, SelectionsRequestTheSceneOfThePreviousFrame) {
    struct Case {
        uint8_t variant;
        uint32_t moves_down;
        std::vector<uint32_t> expected;
    };
    // The first argument depends on the list, 7 for the short and 15 for the long, but is 20 for
    // the last entry of either. The fifth is 2 for entry 0 and 0 for the other entries tried.
    const Case cases[] = {
        {1, 0, {7, 0, 0, 0, 2}},
        {1, 3, {7, 110, 0, 0, 0}},
        {1, 6, {20, 190, 0, 0, 0}},
        {0, 0, {15, 260, 0, 0, 2}},
        {0, 8, {15, 75, 0, 0, 0}},
        {0, 15, {20, 190, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        mode->clear_calls();
        list(c.variant);
        update(0);  // the first frame writes entry 0's scene
        for (uint32_t i = 0; i < c.moves_down; ++i) update(0, 0x0400);
        update(0x4000);  // B counts as a selection too
        EXPECT_EQ(requested(), c.expected) << int{c.variant} << " " << c.moves_down;
    }
}

TEST_F(SceneSelect, AConfirmInAMovingFramePassesTheEntryBeforeTheMove) {
    list(1);
    update(0);
    update(0, 0x0400);  // entry 1, scene 260 written
    mode->clear_calls();
    update(0x8000 | 0x0400);  // moves to entry 2 and confirms in the same frame
    EXPECT_EQ(cursor(), 2u);
    EXPECT_EQ(requested(), (std::vector<uint32_t>{7, 260, 0, 0, 0}));
    // The request was made from the scene left by the frame before, 260, and only afterwards was
    // entry 2's scene, 140, written.
    EXPECT_EQ(mem.u16(game_state + 4), 140u);
}

TEST_F(SceneSelect, UpAndDownInOneFrameMoveUpFirst) {
    list(1);
    // Up from 0 wraps to 6 and down wraps back to 0. The two bits of 0x0808 count as one step up,
    // since a second would leave the cursor on 6.
    pad(0x0808, 0x0400);
    // Taken after the input is set, so the comparison covers only what the update itself writes:
    // the two counters at the host's +0x90 and the scene number.
    const testbench::MemorySnapshot before(rdram());
    call(s57::scene_select_update_address, {host});
    EXPECT_EQ(before.describe_unexpected({{host + 0x90, 4}, {game_state + 4, 2}}, sp()), "");
    EXPECT_EQ(cursor(), 0u);
    EXPECT_EQ(idle(), 1u);
}

}  // namespace
