// A whole command turn on the task walk with real pads: the command task is
// made from a descriptor naming command_task_decide as its state and
// command_count_frame beside it, and runs through the banner, the choice
// menu (the stick, then A), the eight-direction ring and its way back, to a
// commit, the ready mark and the close.
#include <string>
#include <vector>

#include "command_turn_fixture.h"
#include "velquora/section_006.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

constexpr uint32_t turn_descriptor = hud_descriptors + 0x20;
constexpr uint32_t marker_descriptor = 0x80162650;

// The fixture's task becomes the root and the turn runs in a child made beneath it. command_task
// is then pointed at that child, so inherited helpers such as handler() and task_u8() read the
// live task.
class CommandTurnScenario : public CommandTurnTest {
protected:
    void SetUp() override {
        CommandTurnTest::SetUp();
        // Saved before command_task is overwritten below, because task_alive() needs the parent to
        // search its children.
        root = command_task;
        mem.write_words(turn_descriptor, {0x0302, 0x10, addr::count_frame, addr::decide, 0});
        // The markers' object descriptor: the screen template's id, key, passes and kind.
        mem.write_u32(marker_descriptor + 0x00, 0x78);
        mem.write_u32(marker_descriptor + 0x04, 0x1000);
        mem.write_u16(marker_descriptor + 0x08, 0x0002);
        mem.write_u16(marker_descriptor + 0x0A, 13);
        mem.write_u32(marker_descriptor + 0x0C, 0);
        // The squares give 0.5, 0.75 and 1.5, three distinct values, so the marker checks can tell
        // which scale landed in which field.
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(g::ring_marker_scale + 4 * i, 0.5f + 0.25f * static_cast<float>(i * i));
        // The opponent's kind record: the ring's centre.
        mem.write_f32(kind_b + 0x04, 10.0f);
        mem.write_f32(kind_b + 0x08, 2.0f);
        mem.write_f32(kind_b + 0x0C, -4.0f);
        mem.write_u16(kind_b + 0x12, 100);
        mem.write_u16(record_b + 0x310, 0xFFFF);  // the opponent is always faced
        mem.write_u16(record_a + 0x310, 0xFFFF);
        // Bits 19 and 20 stay clear, which gives the choice menu three items; without the third
        // there would be no item 2 to open the ring.
        mem.write_u32(record_a + 0x30, 0x00040000);  // F bit 2: the banner's techniques
        mem.write_u32(record_b + 0x30, 0x00800000);  // the other side is ready
        mem.write_u8(g::menu_once_latch, 1);
        mem.write_u32(g::overlay20_main_task, 0);
        mem.write_u32(g::overlay20_aux_task, 0);
        command_task = call(velquora::section_6::create_task_address, {root, turn_descriptor}).v0_u32();
        ASSERT_NE(command_task, 0u);
        mem.write_u32(command_task + 0x90, fighter_model_a);
        mem.write_u32(command_task + 0x94, command_pad);
        mem.write_u32(command_task + 0x98, record_a);
        mem.write_u32(command_task + 0x9C, record_b);
    }
    // One walk of the task tree with this frame's pad.
    void frame(uint16_t pressed = 0, int16_t stick_x = 0, int16_t stick_y = 0, uint16_t repeated = 0) {
        pad(pressed, repeated, stick_x, stick_y);
        call(velquora::section_6::run_task_tree_address, {});
        // Cleared after the walk so that a press or a stick push lasts one frame and is not read
        // again by the next state.
        pad(0);
    }
    bool task_alive() const {
        // Children hang from +0x08 of the parent and are linked through +0x00. The child's address
        // is compared and not followed, so the search also works once the task is destroyed.
        for (uint32_t t = mem.u32(root + 0x08); t != 0; t = mem.u32(t + 0x00))
            if (t == command_task) return true;
        return false;
    }
    uint32_t root = 0;
};

struct TurnCase {
    const char* name;
    bool through_ring_back;  // B on the ring, then stick right and A on the menu
    uint8_t cls, action;
    uint32_t technique;
    std::vector<uint32_t> sounds;
};

// By the banner's end 631 and 630 have played. After that 768 marks a cursor move and 260 an A
// that is taken. B on the ring is silent, so the second row has 768 twice running: the ring step,
// then the stick on the rebuilt menu.
TEST_F(CommandTurnScenario, AWholeTurnCommitsAndCloses) {
    const std::vector<TurnCase> cases = {
        {"the ring's direction", false, 14, 7, 0x8038CD70, {631, 630, 768, 260, 768, 260}},
        {"back from the ring, then the right item", true, 15, 0, 0, {631, 630, 768, 260, 768, 768, 260}},
    };
    const uint32_t task_node = command_task;
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case needs a new task, and the first record must lose the ready bit, class,
        // action and technique of the first turn, or the last checks could pass on old values.
        if (command_task == 0) {
            command_task = call(velquora::section_6::create_task_address, {root, turn_descriptor}).v0_u32();
            ASSERT_EQ(command_task, task_node) << "the node comes back to the pool";
            mem.write_u32(command_task + 0x90, fighter_model_a);
            mem.write_u32(command_task + 0x94, command_pad);
            mem.write_u32(command_task + 0x98, record_a);
            mem.write_u32(command_task + 0x9C, record_b);
            mem.write_u8(record_a + 0x31, 0x04);
            for (uint32_t f : {0x2D4u, 0x2D8u}) mem.write_u32(record_a + f, 0);
        }
        sound->clear_calls();
        frame();
        ASSERT_EQ(handler(), addr::banner);
        EXPECT_EQ(mem.u32(g::overlay20_main_task), command_task);
        int banner_frames = 0;
        // The limit of 40 keeps a state that does not advance from hanging the test; the count is
        // then checked exactly.
        while (handler() == addr::banner && banner_frames < 40) {
            frame();
            ++banner_frames;
        }
        EXPECT_EQ(banner_frames, 17) << "the counter passes 16";
        EXPECT_EQ(task_u8(0xA8), 1) << "facing";
        ASSERT_EQ(handler(), addr::choice_menu);
        frame();
        ASSERT_EQ(handler(), addr::choice_input);
        EXPECT_EQ(task_objects().size(), 9u) << "three markers, bars and tags";
        frame(0, 0, 60);  // stick up: item 2
        EXPECT_EQ(task_u8(0xA5), 2);
        frame(button::a);
        ASSERT_EQ(handler(), addr::ring);
        frame();
        ASSERT_EQ(handler(), addr::ring_input);
        const auto objects = task_objects();
        ASSERT_EQ(objects.size(), 10u) << "eight markers, the bar and the tag";
        for (uint32_t i = 0; i < 8; ++i) {
            const uint32_t kind = mem.u32(objects[i] + 0x30);
            EXPECT_EQ(mem.f32(kind + 0x04), 10.0f);
            EXPECT_EQ(mem.f32(kind + 0x08), 3.0f);
            EXPECT_EQ(mem.f32(kind + 0x0C), -4.0f);
            EXPECT_EQ(mem.u16(kind + 0x12), 100 + 1024 * i) << "marker " << i;
            EXPECT_EQ(mem.f32(kind + 0x18), 1.5f) << "the third scale to +0x18";
            EXPECT_EQ(mem.f32(kind + 0x20), 0.5f);
        }
        EXPECT_EQ(mem.u32(g::chosen_bar_object), objects[8]);
        EXPECT_EQ(mem.u32(g::chosen_tag_object), objects[9]);
        // Right is given as a repeated bit, not a pressed one. It steps the ring down, so 0 wraps
        // to 7.
        frame(0, 0, 0, button::right);  // 0 -> 7
        EXPECT_EQ(task_u8(0xA5), 7);
        if (!c.through_ring_back) {
            frame(button::a);
            ASSERT_EQ(handler(), addr::commit_direction);
            frame();
            ASSERT_EQ(handler(), addr::mark_ready);
        } else {
            // B is heeded because facing left +0xA8 at 1. It leads to the menu's build state, so
            // one more frame must pass before the stick is read.
            frame(button::b);
            ASSERT_EQ(handler(), addr::choice_menu);
            frame();
            frame(0, 60, 0);  // stick right: item 1
            EXPECT_EQ(task_u8(0xA5), 1);
            frame(button::a);
            ASSERT_EQ(handler(), addr::commit_blinked);
            // The global points at an array of object pointers, and +4 picks entry 1, the item
            // under the cursor. Byte +0x22 of that tag is its shown flag.
            const uint32_t tag = mem.u32(mem.u32(g::shown_panel_tags) + 4);
            std::string blink;
            while (handler() == addr::commit_blinked && blink.size() < 40) {
                frame();
                // The frame that leaves the state is not sampled, so the string holds 31
                // characters: three shown for counters 1 to 3, then groups of four, ending hidden
                // for 28 to 31.
                if (handler() == addr::commit_blinked) blink += mem.u8(tag + 0x22) != 0 ? '1' : '0';
            }
            EXPECT_EQ(blink, "1110000111100001111000011110000") << "counter 1..31, shown while bit 2 is clear";
            ASSERT_EQ(handler(), addr::mark_ready);
        }
        frame();
        ASSERT_EQ(handler(), addr::close_task);
        frame();
        EXPECT_FALSE(task_alive());
        EXPECT_EQ(mem.u8(record_a + 0x2D8), c.cls);
        EXPECT_EQ(mem.u8(record_a + 0x2D9), c.action);
        EXPECT_EQ(mem.u32(record_a + 0x2D4), c.technique);
        EXPECT_EQ(mem.u8(record_a + 0x31) & 0x87, 0x80) << "ready, bits 16-18 clear";
        EXPECT_EQ(mem.u8(g::menu_once_latch), 0);
        EXPECT_EQ(mem.u32(g::overlay20_main_task), 0u);
        EXPECT_EQ(sounds(), c.sounds);
        // Sends the next case through the creation branch. It has to come after task_alive(),
        // which still compares against the old address.
        command_task = 0;
    }
}

}  // namespace
