// The command task's first state by the F bits, the model kind and the
// other side's ready bit; the main choice's panel and its buttons.
#include <vector>

#include "command_turn_fixture.h"
#include "velquora/section_020.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

class CommandTurnDecide : public CommandTurnTest {
protected:
    void SetUp() override {
        CommandTurnTest::SetUp();
        ai = patched(0x8022ABD8, velquora::section_20::dispatch_object_type_ai);
        mem.write_u8(g::menu_once_latch, 0);
        mem.write_u32(g::overlay20_main_task, 0);
    }
    // The fake is released before the base fixture is taken down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        ai.reset();
        CommandTurnTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> ai;
};

// The fields from own_status to flag_1a are written before the frame, and those from next on are
// compared after it, with kind and latch among the inputs.
struct DecideCase {
    const char* name;
    uint32_t own_status;   // own word +0x30
    // The guest is big-endian, so +0x33 is the lowest byte of the word at +0x30. It is written
    // after that word and replaces its low byte.
    uint8_t own_low;       // own byte +0x33
    uint32_t other_status; // other word +0x30
    uint8_t other_class;   // other byte +0x2D8
    uint8_t kind;
    uint8_t latch;
    uint16_t mode;
    uint8_t flag_1a;
    uint32_t next;         // handler after the frame
    std::vector<uint32_t> sounds;
    uint8_t own_class;     // own +0x2D8 after
    uint16_t counter;      // +0xAC after
    bool names_main_task;
    size_t ai_calls;
};

TEST_F(CommandTurnDecide, NextStateByFBitsKindAndTheOtherSide) {
    // The case names count the F bits from bit 16, so 0x00020000 is bit 1 and 0x00040000 is bit 2.
    // The field in bits 25-28 is read as a number: 0x08000000 gives 4 and 0x02000000 gives 1. A
    // refused banner or AI turn ends in mark_ready with own class 20 and no sound.
    const std::vector<DecideCase> cases = {
        {"menu opens", 0x00020000, 0, 0, 0, 0, 0, 0, 0, addr::open_main, {629}, 0, 0, true, 0},
        {"menu opens for kind 2 in the 1a mode", 0x00020000, 0, 0, 0, 2, 0, 0, 1, addr::tab_entry, {629}, 0, 0, true, 0},
        {"menu opens in mode 10", 0x00020000, 0, 0, 0, 1, 0, 10, 1, addr::tab_entry, {629}, 0, 0, true, 0},
        {"latch taken: waits", 0x00020000, 0, 0, 0, 0, 1, 0, 0, addr::decide, {}, 0, 0, false, 0},
        {"banner", 0x00040000, 0, 0x00800000, 0, 1, 0, 0, 0, addr::banner, {631}, 0, 0, true, 0},
        {"banner refused by the other's class 11", 0x00040000, 0, 0x00800000, 11, 0, 0, 0, 0, addr::mark_ready, {}, 20, 0, true, 0},
        {"banner refused by own bits 25-28 = 4", 0x08040000, 0, 0x00800000, 0, 0, 0, 0, 0, addr::mark_ready, {}, 20, 0, true, 0},
        {"kind 3 with bit 1", 0x00020000, 0, 0, 0, 3, 0, 0, 0, addr::finish_by_class, {}, 0, 32, false, 0},
        {"the AI chooses", 0, 0, 0x00800000, 0, 0, 0, 0, 0, addr::commit_blinked, {}, 0, 32, false, 1},
        {"bit 2 with kind 3 goes to the AI", 0x00040000, 0, 0x00800000, 0, 3, 0, 0, 0, addr::commit_blinked, {}, 0, 32, false, 1},
        {"the AI refused by own bits 25-28 = 1", 0x02000000, 0, 0x00800000, 0, 4, 0, 0, 0, addr::mark_ready, {}, 20, 0, false, 0},
        {"the AI refused by own +0x33 bit 7", 0, 0x80, 0x00800000, 0, 0, 0, 0, 0, addr::mark_ready, {}, 20, 0, false, 0},
        {"other side still choosing: waits", 0, 0, 0x00010000, 0, 0, 0, 0, 0, addr::decide, {}, 0, 0, false, 0},
        {"other side done: closes", 0x00410000, 0, 0x00400000, 0, 0, 0, 0, 0, addr::close_task, {}, 0, 0, false, 0},
    };
    for (const DecideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one task and one pair of records, so whatever an earlier frame left must
        // go before the inputs are written.
        clear_records();
        sound->clear_calls();
        ai->clear_calls();
        mem.write_u32(record_a + 0x30, c.own_status);
        mem.write_u8(record_a + 0x33, c.own_low);
        mem.write_u32(record_b + 0x30, c.other_status);
        mem.write_u8(record_b + 0x2D8, c.other_class);
        mem.write_u8(fighter_model_a + 0x74, c.kind);
        // Opening the menu takes the latch, so it is set anew for each case; otherwise the second
        // menu case would only wait.
        mem.write_u8(g::menu_once_latch, c.latch);
        // Cleared so that a task named by the case before cannot satisfy the check below.
        mem.write_u32(g::overlay20_main_task, 0);
        set_mode(c.mode);
        mem.write_u8(gs + 0x1A, c.flag_1a);
        // The 7 is neither of the expected results, 0 and 32, so a counter left untouched shows
        // up. Even the cases that wait in the same state expect it cleared.
        mem.write_u16(command_task + 0xAC, 7);
        install(addr::decide);
        run();
        EXPECT_EQ(handler(), c.next);
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_EQ(mem.u8(record_a + 0x2D8), c.own_class);
        EXPECT_EQ(mem.u16(command_task + 0xAC), c.counter);
        // A banner that is refused has still named the main task, while the waiting, AI and
        // closing cases leave it at 0.
        EXPECT_EQ(mem.u32(g::overlay20_main_task), c.names_main_task ? command_task : 0u);
        EXPECT_EQ(ai->calls().size(), c.ai_calls);
        if (c.next == addr::close_task) {
            // The byte at +0x31 holds bits 16-23 of the status word. It goes in as 0x41 and comes
            // out as 0x40, so bit 22 survives the clearing.
            EXPECT_EQ(mem.u8(record_a + 0x31), 0x40) << "own bits 16-18 cleared";
        }
        if (c.next == addr::banner) {
            // The banner state leaves a technique table's address in +0xB0, the word from which
            // the technique rows take their items.
            EXPECT_EQ(mem.u32(command_task + 0xB0), 0x8038CD70u);
        }
    }
}

TEST_F(CommandTurnDecide, OpeningTheMenuSetsUpThePadCameraAndTheLists) {
    mem.write_u32(record_a + 0x30, 0x00020000);
    mem.write_u8(gs + 0x1030, 1);
    // Both words start nonzero, so the zeros expected after the frame prove that opening the menu
    // clears them.
    mem.write_u32(gs + 0x720, 5);
    mem.write_u32(gs + 0xABC, 6);
    // This fake is local to the test, as no other test here looks at the button repeat settings.
    auto repeat = patched(velquora::section_6::set_button_repeat_address, velquora::section_6::set_button_repeat);
    set_mode(11);
    mem.write_u8(gs + 0x1A, 1);
    run(addr::decide);
    ASSERT_EQ(repeat->calls().size(), 1u);
    EXPECT_EQ(repeat->calls()[0].a0, 0x0F000000u);
    EXPECT_EQ(repeat->calls()[0].a1, 8u);
    EXPECT_EQ(repeat->calls()[0].a2, 2u);
    EXPECT_EQ(repeat->calls()[0].a3, 1u) << "the side byte's channel";
    ASSERT_EQ(camera->calls().size(), 1u);
    EXPECT_EQ(camera->calls()[0].a0, 16u);
    ASSERT_EQ(menu_lists->calls().size(), 1u);
    EXPECT_EQ(menu_lists->calls()[0].a0, record_a);
    EXPECT_EQ(mem.u32(gs + 0x720), 0u);
    EXPECT_EQ(mem.u32(gs + 0xABC), 0u);
    EXPECT_EQ(mem.u8(gs + 0x1A), 0) << "modes 10 and 11 leave the 1a mode";
    EXPECT_EQ(mem.u8(g::menu_once_latch), 1);
    // The tab entry is next even though the 1a flag reads 0 once the frame is over.
    EXPECT_EQ(handler(), addr::tab_entry);
}

// Directions come in as repeated buttons, A and B as pressed ones. In the options byte, value 2
// allows left and value 1 allows right. A needs value 1 too and slides the same way as right,
// while B works with no option set.
struct ChoiceCase {
    const char* name;
    uint8_t options;  // +0xA9
    uint16_t pressed, repeated;
    bool negative;    // own +0x38 below 0
    int slide;        // +0xA2 after
    std::vector<uint32_t> sounds;
    uint32_t next;
    // Leaving with B writes 20 here, or 10 when the word at +0x38 is negative. The other buttons
    // leave it at 0.
    uint16_t cancel;  // own +0x44
};

TEST_F(CommandTurnDecide, MainChoiceButtons) {
    const std::vector<ChoiceCase> cases = {
        {"left", 3, 0, button::left, false, 1, {768}, addr::main_choice, 0},
        {"left and B in one frame take left", 3, button::b, button::left, false, 1, {768}, addr::main_choice, 0},
        {"right", 3, 0, button::right, false, -1, {768}, addr::main_choice, 0},
        {"A", 1, button::a, 0, false, -1, {768}, addr::main_choice, 0},
        {"left without its option", 1, 0, button::left, false, 0, {}, addr::main_choice, 0},
        {"right without its option", 2, button::a, button::right, false, 0, {}, addr::main_choice, 0},
        {"B", 0, button::b, 0, false, 0, {}, addr::fade_rows, 20},
        {"B with a negative state word", 0, button::b, 0, true, 0, {}, addr::fade_rows, 10},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel is built again for each case, so the objects of the last one must be gone or
        // the count of six below would be wrong.
        clear_objects();
        mem.write_u32(record_a + 0x38, c.negative ? 0x80000000 : 0);
        mem.write_u16(record_a + 0x44, 0);
        run(addr::open_main);
        ASSERT_EQ(handler(), addr::main_choice);
        const auto objects = task_objects();
        ASSERT_EQ(objects.size(), 6u) << "two icons, two bars, two tags";
        EXPECT_EQ(task_u8(0xA4), 2);
        // Entries 0 and 1 of the array are the icons. The two bars follow at +8 and the two tags
        // at +16, so each pointer names the first entry of its group.
        EXPECT_EQ(mem.u32(g::shown_panel_bars), task_object_array + 8);
        EXPECT_EQ(mem.u32(g::shown_panel_tags), task_object_array + 16);
        // The options are set after the panel has been built, so the choice state reads exactly
        // the value of the case.
        set_task_u8(0xA9, c.options);
        // Only sounds from the button frame are to be compared, not those from opening the panel.
        sound->clear_calls();
        pad(c.pressed, c.repeated);
        run();
        // The slide byte is signed: right and A store 0xFF, which reads as -1.
        EXPECT_EQ(static_cast<int8_t>(task_u8(0xA2)), c.slide);
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_EQ(handler(), c.next);
        EXPECT_EQ(mem.u16(record_a + 0x44), c.cancel);
        if (c.slide == 1) {
            EXPECT_EQ(task_u8(0xA1), 0xFF) << "the left panel's page byte";
        }
        // This covers the B cases as well: the icons are still visible in the frame that hands
        // over to fade_rows.
        if (c.slide == 0) {
            EXPECT_EQ(mem.u8(objects[0] + 0x22), 1) << "icons shown while idle";
            EXPECT_EQ(mem.u8(objects[1] + 0x22), 1);
        }
        // Releases the buttons, so the next case opens its panel with no input held over.
        pad(0);
    }
}

}  // namespace
