// The whole road from a reset to a running area and on to the next one,
// frame by frame over the kernel's real task walk, heap, task pools and
// resource table, with synthetic segment data: the reset and its first
// request, the field set-up, the area start, the scene tasks, the entry and
// the running state; then a request, the leave transition and the next area.
#include "mode_fixture.h"

namespace {

using namespace mode_test;

constexpr uint32_t reset_root = 0x80164E6C;
constexpr uint32_t area_root = 0x80164E58;
constexpr uint32_t first_area = 118, next_area = 33;

class AreaCycle : public ModeTest {
protected:
    void SetUp() override {
        ModeTest::SetUp();
        for (uint32_t id : {9u, 10u, 55u, 115u, 118u, 126u, 143u}) add_file(id, pattern(0x40, static_cast<uint8_t>(id)), 0x40);
        // The reset's root task runs the area's run state, which finds the
        // first request pending; an area root starts in the area start.
        descriptor(reset_root, 0xE6C, s11::scene_run_handler_address);
        descriptor(area_root, 0xE58, s11::area_start_handler_address);
        for (uint32_t d : {0x80163704u, 0x80164EA0u, 0x80164EB4u, 0x80044434u, 0x800447F0u, 0x80044220u, 0x80183320u})
            descriptor(d, d & 0xFFFFF, 0);
        for (uint32_t area : {first_area, next_area}) {
            mem.write_u16(area_kinds + 2 * area, 1);
            mem.write_u32(scene_table + 4 * area, 0x80392000);
        }
        mem.write_u32(0x80392000 + 0x0C, 0x80392100);  // a script of only its end
        mem.write_u16(0x80392100, 0xFFFF);
        descriptor(0x80100000, 0x1, s11::game_reset_handler_address);
        root_task(0x80100000);
    }
    struct Frame {
        uint8_t state, pending;
        bool operator==(const Frame&) const = default;
    };
    Frame run_frame() {
        next_frame();
        walk();
        return {state_number(), mem.u8(game_state + 0x17D)};
    }
};

TEST_F(AreaCycle, FromAResetToARunningAreaAndOnToTheNext) {
    std::vector<Frame> frames;
    frames.push_back(run_frame());  // the reset: first request, memory rebuilt, the reset root
    EXPECT_EQ(mem.u8(game_state + 0x17C), 36u);
    EXPECT_EQ(mem.u16(game_state + 0x04), first_area);
    EXPECT_EQ(loads.back().id, 55u);
    EXPECT_EQ(loads.back().destination, 0x803837E0u);
    frames.push_back(run_frame());  // state 8 sees the request; no leave transition: switched at once
    frames.push_back(run_frame());  // field set-up: overlays from 0x801BF1A0, file 55 at the heap's top
    const std::vector<uint32_t> ids = loaded_ids();
    const std::vector<uint32_t> field_files(ids.begin() + 1, ids.end());
    EXPECT_EQ(field_files, (std::vector<uint32_t>{9, 10, 55}));
    EXPECT_EQ(loads[1].destination, 0x801BF1A0u);
    EXPECT_EQ(loads[2].destination, 0x801BF1E0u);
    EXPECT_EQ(loads[3].destination, 0x803837E0u);
    EXPECT_EQ(mem.u32(mem.u32(root_word) + 0x10), 0xE58u);
    frames.push_back(run_frame());  // area start: the common files of kind 1
    const std::vector<uint32_t> all = loaded_ids();
    EXPECT_EQ(std::vector<uint32_t>(all.begin() + 4, all.end()), (std::vector<uint32_t>{143, 126, 118, 115}));
    frames.push_back(run_frame());  // the scene tasks and the first scene change
    EXPECT_EQ(mem.u8(game_state + 0x182), 1u);
    frames.push_back(run_frame());  // the entry waits for the scene change
    frames.push_back(run_frame());  // and for the player's object
    mem.write_u32(mem.u32(game_state + 0xDC) + 0x24, 0x80394000);
    frames.push_back(run_frame());  // no enter transition: straight to running
    frames.push_back(run_frame());
    EXPECT_EQ(frames, (std::vector<Frame>{{0, 1}, {8, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {6, 1}, {6, 0}, {8, 0}}));
    EXPECT_EQ(mem.u32(game_state + 0xE0), 0x80394000u);

    // A request with a fade out: state 9 while the fade runs, then the next area.
    ASSERT_EQ(call_u32(s11::request_game_mode_address, {5u, next_area, 0u, 1u, 0u}), 1u);
    frames.clear();
    frames.push_back(run_frame());  // state 8 starts the leave transition
    EXPECT_EQ(mem.u8(game_state + 0x15D), 1u);  // a fade-out of mode 1 started
    EXPECT_EQ(mem.u8(game_state + 0x164), 1u);
    frames.push_back(run_frame());  // state 9 while it runs
    mem.write_u8(game_state + 0x164, 0);
    frames.push_back(run_frame());  // ended: switched to the field set-up
    frames.push_back(run_frame());  // field set-up of the next area
    frames.push_back(run_frame());  // its start
    EXPECT_EQ(frames, (std::vector<Frame>{{8, 1}, {9, 1}, {9, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(mem.u16(game_state + 0x2E), next_area);
}

}  // namespace
