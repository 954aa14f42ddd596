// The tab window's record, queries, code entry with its notice popup, and
// its drawing, with section 23 loaded beside section 20 for the code and
// technique numbers.
#include <string>
#include <vector>

#include "command_turn_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "velquora/section_023.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// Guest address of the tab window's record. The tests reach the window's state as offsets from
// here, and the other constants in this block that are passed to call() or compared with handler()
// are guest code addresses.
constexpr uint32_t win = 0x80240880;
constexpr uint32_t layout = 0x8023A2BC, select_entry = 0x8023A398, find_code = 0x8023A3C4, tab1_ok = 0x8023A424;
constexpr uint32_t tab4_ok = 0x8023A4AC, entry_enabled = 0x8023A4EC, composed_ready = 0x8023A51C;
constexpr uint32_t next_tab = 0x8023B4FC, previous_tab = 0x8023B550, label_present = 0x8023B57C, store_choice = 0x8023B5B4;
constexpr uint32_t read_cbutton = 0x8023ADBC, read_code = 0x8023AE34, notice_active = 0x8023A210, spawn_notice = 0x8023A234;
constexpr uint32_t notice_entry = 0x8023C084, notice_hold = 0x8023C134, notice_fade = 0x8023C1A4;
constexpr uint32_t print_labels = 0x8023B148, load_labels = 0x8023AFD0, load_page = 0x8023B2E8, print_page = 0x8023B3CC;
constexpr uint32_t code_icons = 0x8023A790, modifier_marks = 0x8023A9D8, open_list = 0x8023B608, tab_arrows = 0x8023A5D4;
constexpr uint32_t list_table = 0x8038CE18, names = 0x80309800;

// The window code keeps its state in one fixed record, so a test presets fields, calls a routine
// by address and reads the same fields back. Tests that need list entries write them first, either
// as a table with write_list or straight into the record.
class TabWindow : public CommandTurnTest {
protected:
    void SetUp() override {
        CommandTurnTest::SetUp();
        load_section(23);
        // Clears 27 words, +0x00 to +0x6B, and leaves +0x6C alone. The two typed digits at +0x6A
        // and +0x6B become 0 here, although an empty digit is 255, so a test that types codes has
        // to set both to 255 first.
        for (uint32_t i = 0; i < 0x6C; i += 4) mem.write_u32(win + i, 0);
        // A nonzero word here counts as a live popup, and presses are ignored while one is up. It
        // has to be zero before a test of code entry begins.
        mem.write_u32(g::notice_task, 0);
        mem.write_u32(g::overlay20_main_task, command_task);
    }
    uint8_t w8(uint32_t field) const { return mem.u8(win + field); }
    void set_w8(uint32_t field, int v) { mem.write_u8(win + field, static_cast<uint8_t>(v)); }
    // A list of `count` entries; entry i's technique is action record actions[i] with
    // its name "Ni" through two pointers.
    void write_list(const std::vector<uint8_t>& flags, const std::vector<uint8_t>& actions) {
        // The count byte comes from flags, so actions must hold at least as many items. Entries
        // follow at +4 in steps of 8: the flag byte at +0 and the technique pointer at +4.
        mem.write_u8(list_table, static_cast<uint8_t>(flags.size()));
        for (uint32_t i = 0; i < flags.size(); ++i) {
            // For entry 1 with action 53, e is 0x8038CE24, technique is 0x801842A0 + 28 * 53 =
            // 0x8018486C and name is 0x80309810. Entries that share an action share one technique
            // record, so the last of them decides its name.
            const uint32_t e = list_table + 4 + 8 * i, technique = action_entry(actions[i]), name = names + 0x10 * i;
            mem.write_u8(e, flags[i]);
            mem.write_u32(e + 4, technique);
            mem.write_u32(technique, name);
            mem.write_u32(name, name + 4);
            // The text starts 4 bytes into the 16-byte name block, after the pointer to it, and
            // ends in zeros. Expected text addresses are therefore names + 0x10 * i + 4.
            mem.write_bytes(name + 4, {'N', static_cast<uint8_t>('0' + i), 0, 0});
            // Stores the action's own number at +0x0A of its record. select_entry is expected to
            // return this number, so a wrong entry or a wrong pointer shows up as a wrong result.
            mem.write_u8(technique + 10, actions[i]);
        }
    }
    // The texts printed (with `format` when given; clear_text_lines prints its empty lines too).
    std::vector<std::vector<uint32_t>> prints(uint32_t format = 0) const {
        std::vector<std::vector<uint32_t>> out;
        // Each row keeps the argument order of the call: x at index 1, y at 2, the format at 3,
        // the brightness or colour at 4 and the text pointer at 6. The tests below index into rows
        // by these positions.
        for (const auto& c : print->calls())
            if (format == 0 || c.a3 == format) out.push_back({c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2]});
        return out;
    }
};

TEST_F(TabWindow, LayoutBySide) {
    struct Case { uint8_t side, flag_1a; std::vector<int> expected; };  // cursor x, y, anchor x, y, palettes, entry
    // The cursor, palettes and entry byte follow the side. On side 0 the flag moves just the
    // anchor, from (126, 71) to (200, 195), while the cursor stays at (26, 52).
    const std::vector<Case> cases = {{1, 1, {261, 163, 186, 170, 13, 32, 1}}, {0, 0, {26, 52, 126, 71, 3, 4, 0}},
                                     {0, 1, {26, 52, 200, 195, 3, 4, 0}}};
    for (const Case& c : cases) {
        mem.write_u8(gs + 0x1030, c.side);
        mem.write_u8(gs + 0x1A, c.flag_1a);
        // Taken after the inputs are written, so the comparison below sees the changes made by the
        // call and not those of the test.
        const testbench::MemorySnapshot before(rdram());
        call(layout, {});
        const std::vector<int> got = {mem.u16(win + 0x10), mem.u16(win + 0x12), mem.u16(win + 0x14), mem.u16(win + 0x16),
                                      w8(0x18), w8(0x19), w8(0x1A)};
        EXPECT_EQ(got, c.expected) << int{c.side} << int{c.flag_1a};
        EXPECT_EQ(w8(0x6A), 255);
        EXPECT_EQ(w8(0x6B), 255);
        // The first range is four halfwords and three bytes, 8 + 3 = 0x0B, and the second is the
        // two typed digits. A write outside these two ranges fails the test.
        EXPECT_EQ(changes(before, {{win + 0x10, 0x0B}, {win + 0x6A, 2}}), "");
    }
}

TEST_F(TabWindow, QueriesOfTheList) {
    // An empty list finds nothing.
    EXPECT_EQ(call(find_code, {uint32_t{0}}).v0_u32(), 255u);
    set_w8(0x23, 3);
    // Code 12 appears at indexes 0 and 2 and the lookup must give 0, so the first match wins. Code
    // 0 must give 255 although the bytes after the third code are 0, which shows that the count at
    // +0x23 ends the search.
    mem.write_bytes(win + 0x51, {12, 40, 12});
    mem.write_bytes(win + 0x38, {0, 1, 1});
    const std::vector<std::pair<uint32_t, uint32_t>> found = {{12, 0}, {40, 1}, {13, 255}, {0, 255}};
    for (const auto& [code, index] : found) EXPECT_EQ(call(find_code, {code}).v0_u32(), index) << code;
    EXPECT_EQ(call(entry_enabled, {uint32_t{0}}).v0_u32(), 0u);
    EXPECT_EQ(call(entry_enabled, {uint32_t{2}}).v0_u32(), 1u);
    write_list({1, 1}, {40, 53});
    // select_entry finds the entry through this list pointer, so it has to be set before the call.
    // Besides returning the action number, the call points the record's current technique at
    // +0x2D4 to the chosen entry.
    mem.write_u32(win + 0x0C, list_table);
    EXPECT_EQ(call(select_entry, {command_task, uint32_t{1}}).v0_u32(), 53u);
    EXPECT_EQ(mem.u32(record_a + 0x2D4), action_entry(53));
}

TEST_F(TabWindow, TabNavigation) {
    struct Case { int tab; uint32_t k; uint32_t next; };
    // From tab 0 the choice matters: k = 3 leads to tab 4, while 1, 2 and 4 lead to tab 1. The
    // longer path then runs 1, 2, 3, 5, and tab 4 goes straight to 5.
    const std::vector<Case> cases = {{0, 3, 4}, {0, 1, 1}, {0, 2, 1}, {0, 4, 1}, {1, 2, 2}, {2, 4, 3}, {3, 1, 5}, {4, 5, 5}};
    for (const Case& c : cases) {
        set_w8(0x20, c.tab);
        EXPECT_EQ(call(next_tab, {c.k}).v0_u32(), c.next) << c.tab << "," << c.k;
    }
    // Going back undoes the path taken and not the numbering: tab 4 returns to 0, where it was
    // entered from, and not to 3.
    const std::vector<std::pair<int, uint32_t>> back = {{4, 0}, {3, 2}, {1, 0}};
    for (const auto& [tab, previous] : back) {
        set_w8(0x20, tab);
        EXPECT_EQ(call(previous_tab, {}).v0_u32(), previous) << tab;
    }
    set_w8(0x20, 2);
    // Choices sit in consecutive bytes from +0x1B, one for each tab, so tab 2 writes +0x1D. k
    // counts from 1 and the stored value from 0, hence 4 becomes 3.
    call(store_choice, {uint32_t{4}});
    EXPECT_EQ(w8(0x1D), 3) << "C button index k - 1 on tab 2";
    mem.write_bytes(names, {'A', 0, 0, 0});
    mem.write_u32(win + 0x24, names);      // label 1
    // Label k has its pointer at +0x24 + 4 * (k - 1). This one points at the zero byte after the
    // letter, an empty string, and must count as absent just like the null pointer of label 5.
    mem.write_u32(win + 0x28, names + 1);  // label 2: empty
    mem.write_u32(win + 0x34, 0);          // label 5: none
    EXPECT_EQ(call(label_present, {uint32_t{1}}).v0_u32(), 1u);
    EXPECT_EQ(call(label_present, {uint32_t{2}}).v0_u32(), 0u);
    EXPECT_EQ(call(label_present, {uint32_t{5}}).v0_u32(), 0u);
}

TEST_F(TabWindow, RefusalTests) {
    auto slot = patched(0x802333FC, velquora::section_20::status_slot_not_triggered);
    // The three scripted results go to the first three calls, and later calls get 1. Two cases
    // make no call, so case three gets 1, case four 0, case five 1 and the last the default.
    // Reordering the cases would change their expected results.
    slot->script_returns({1, 0, 1}, 1);
    struct Case { uint32_t choice; uint8_t tab0; uint32_t result; std::vector<uint32_t> slots; };
    // Choices 0 and 2 are refused without asking about a slot. For 1 and 3 the slot is 2 + 2 *
    // tab0 + (choice - 1) / 2, so choice 3 with tab0 = 1 asks for slot 2 + 2 + 1 = 5, and the
    // slot's answer is the result.
    const std::vector<Case> cases = {{0, 0, 0, {}}, {2, 1, 0, {}}, {1, 0, 1, {2}}, {3, 0, 0, {3}}, {3, 1, 1, {5}}, {1, 1, 1, {4}}};
    for (const Case& c : cases) {
        slot->clear_calls();
        set_w8(0x1B, c.tab0);
        EXPECT_EQ(call(tab1_ok, {command_task, c.choice}).v0_u32(), c.result) << c.choice;
        std::vector<uint32_t> slots;
        for (const auto& k : slot->calls()) {
            EXPECT_EQ(k.a0, record_a);
            slots.push_back(k.a1);
        }
        EXPECT_EQ(slots, c.slots) << c.choice;
    }
    auto levels = patched(velquora::section_11::action_sequence_usable_address, velquora::section_11::action_sequence_usable);
    levels->script_returns({1, 0});
    EXPECT_EQ(call(tab4_ok, {command_task, uint32_t{3}}).v0_u32(), 1u);
    EXPECT_EQ(call(tab4_ok, {command_task, uint32_t{4}}).v0_u32(), 0u);
    ASSERT_EQ(levels->calls().size(), 2u);
    EXPECT_EQ(levels->calls()[0].a1, 0u) << "(3 + 2) mod 5";
    EXPECT_EQ(levels->calls()[1].a1, 1u);
}

TEST_F(TabWindow, ComposedActionHalvesTheTab1Choice) {
    auto compose = patched(0x80243E50, velquora::section_23::scene23_action_index);
    // The faked index 7 decides which move entry is tested: the byte at 0xA8 + 6 * 7 = 0xD2 of the
    // record. A value of 1 there makes the action ready, and 2 does not.
    compose->script_returns({}, 7);
    mem.write_u8(record_a + 0xA8 + 6 * 7, 1);
    struct Case { uint8_t tab1; uint32_t halved; };
    // The second argument is (tab1 - 1) / 2 rounded toward zero: 0 gives -1 / 2 = 0, 2 gives 1 / 2
    // = 0 and 3 gives 1. The case of 0 matters because an arithmetic right shift would turn -1
    // into -1 and not 0.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 1}}) {
        compose->clear_calls();
        mem.write_bytes(win + 0x1B, {1, c.tab1, 2, 3});
        EXPECT_EQ(call(composed_ready, {command_task, uint32_t{2}}).v0_u32(), 1u);
        ASSERT_EQ(compose->calls().size(), 1u);
        const auto& k = compose->calls()[0];
        // The last argument is the 2 passed in the call and not the 3 stored at +0x1E. The routine
        // can thus test a choice before it is stored.
        EXPECT_EQ((std::vector<uint32_t>{k.a0, k.a1, k.a2, k.a3}), (std::vector<uint32_t>{1u, c.halved, 2u, 2u})) << int{c.tab1};
    }
    mem.write_u8(record_a + 0xA8 + 6 * 7, 2);
    EXPECT_EQ(call(composed_ready, {command_task, uint32_t{2}}).v0_u32(), 0u);
}

TEST_F(TabWindow, CButtonsPickLabels) {
    struct Case { uint16_t pressed, held; int tab; uint32_t k; };
    // When several C buttons are pressed together the higher number wins: up, left and down give
    // 4, up and right give 2. Z with C-left becomes label 5 on tab 4 but stays 4 on tab 3, and R
    // does not have that effect.
    const std::vector<Case> cases = {
        {0, button::z, 0, 0},
        {button::c_up, 0, 0, 1},
        {button::c_right, 0, 0, 2},
        {button::c_down, 0, 0, 3},
        {button::c_left, 0, 0, 4},
        {button::c_up | button::c_left | button::c_down, 0, 0, 4},
        {button::c_up | button::c_right, 0, 0, 2},
        {button::c_left, button::z, 4, 5},
        {button::c_left, button::z, 3, 4},
        {button::c_left, button::r, 4, 4},
    };
    for (const Case& c : cases) {
        set_w8(0x20, c.tab);
        pad(c.pressed, 0, 0, 0, c.held);
        EXPECT_EQ(call(read_cbutton, {command_task}).v0_u32(), c.k) << c.pressed << "/" << c.held << " tab " << c.tab;
    }
}

TEST_F(TabWindow, CodeEntryAndTheNoticePopup) {
    set_w8(0x23, 3);
    // A code is ten times the first digit plus the second, so 12 is typed as 1, 2 and 43 as 4, 3.
    // Code 30 belongs to the disabled entry and is typed as C-left (3), then C-up (0).
    mem.write_bytes(win + 0x51, {12, 43, 30});
    mem.write_bytes(win + 0x38, {1, 1, 0});
    auto notice = patched(velquora::section_11::create_task_from_descriptor_address, velquora::section_11::create_task_from_descriptor);
    // The created task's address goes into the notice global. Being nonzero, it makes
    // notice_active report 1 and blocks a second popup.
    notice->script_returns({}, 0x80301800);
    struct Step { uint16_t pressed, held; uint32_t result; int first, second; size_t notices; };
    // The digits after each frame.
    const std::vector<std::pair<const char*, std::vector<Step>>> runs = {
        {"Z alone types nothing, then 1 2 names entry 0",
         {{0, button::z, 0, 255, 255, 0}, {button::c_right, 0, 0, 1, 255, 0}, {button::c_down, button::r, 1, 1, 2, 0}}},
        {"C-up with R is 4, then C-left 3 names entry 1",
         {{button::c_up, button::r, 0, 4, 255, 0}, {button::c_left, button::z, 1, 4, 3, 0}}},
        {"a disabled entry shows the popup", {{button::c_left, 0, 0, 3, 255, 0}, {button::c_up, 0, 0, 255, 255, 1}}},
        {"presses during the popup are lost", {{button::c_up, 0, 0, 255, 255, 1}, {button::c_up, 0, 0, 255, 255, 1}}},
    };
    for (const auto& [name, steps] : runs) {
        SCOPED_TRACE(name);
        // The last run must start from what the disabled entry left behind, so its digits are not
        // reset here. The order of the runs matters, because its lost presses depend on the popup
        // made by the run before.
        if (std::string(name).find("lost") == std::string::npos) {
            set_w8(0x6A, 255);
            set_w8(0x6B, 255);
        }
        for (const Step& s : steps) {
            pad(s.pressed, 0, 0, 0, s.held);
            EXPECT_EQ(call(read_code, {command_task}).v0_u32(), s.result);
            EXPECT_EQ(w8(0x6A), s.first);
            EXPECT_EQ(w8(0x6B), s.second);
            // The log is not cleared between runs, so this is a running total. Staying at 1
            // through the last run proves that no further popup was created.
            EXPECT_EQ(notice->calls().size(), s.notices);
        }
    }
    EXPECT_EQ(mem.u32(g::notice_task), 0x80301800u);
    EXPECT_EQ(call(notice_active, {}).v0_u32(), 1u);
    EXPECT_EQ(call(spawn_notice, {}).v0_u32(), 0u) << "one popup at a time";
    const auto& made = notice->calls()[0];
    EXPECT_EQ(made.stack[2], 8u) << "layer 8";
}

TEST_F(TabWindow, NoticePopupHoldsSixteenFramesAndFades) {
    // The popup's routines run on the command task, so the global must name that task. The end of
    // the test can then check that the fade clears it.
    mem.write_u32(g::notice_task, command_task);
    auto stop = patched(velquora::section_11::stop_camera_mode_task_address, velquora::section_11::stop_camera_mode_task);
    auto destroy = patched(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
    run(notice_entry);
    ASSERT_EQ(camera->calls().size(), 1u);
    EXPECT_EQ(camera->calls()[0].a0, 4u);
    ASSERT_EQ(task_objects().size(), 1u);
    EXPECT_EQ(mem.u16(task_objects()[0] + 0x28), 4);
    EXPECT_EQ(mem.u16(command_task + 0x3C), 15);
    int hold = 0;
    // The counter starts at 15 and the state is left on the run that finds it used up, so the
    // values 15 to 0 make 16 runs. The bound of 40 turns a state that does not end into a failed
    // count and not an endless loop.
    while (handler() == notice_hold && hold < 40) {
        run();
        ++hold;
    }
    EXPECT_EQ(hold, 16);
    EXPECT_EQ(handler(), notice_fade);
    // The brightness byte lies behind the object's pointer at +0x30, so it is reached in two
    // steps. Starting from 100 keeps the fade to four runs.
    const uint32_t alpha = mem.u32(task_objects()[0] + 0x30) + 0x0B;
    mem.write_u8(alpha, 100);
    std::vector<int> fading;
    while (destroy->calls().empty() && fading.size() < 10) {
        run();
        fading.push_back(mem.u8(alpha));
    }
    // Each run takes off 25 until 25 is left. The fourth run destroys the task without another
    // step, which is why 25 appears twice and 0 does not appear.
    EXPECT_EQ(fading, (std::vector<int>{75, 50, 25, 25}));
    EXPECT_EQ(mem.u32(g::notice_task), 0u);
    ASSERT_EQ(stop->calls().size(), 1u);
    // The 4 given to the stop call is the same number that the entry state passed to the camera
    // call, so the popup ends the mode it began.
    EXPECT_EQ(stop->calls()[0].a0, 4u);
}

TEST_F(TabWindow, ListPagesCodesAndMarks) {
    // Six entries: codes 0, 40 (disabled), 43, 10, 23 and 41 from their actions.
    write_list({1, 0, 1, 1, 1, 1}, {37, 53, 56, 41, 48, 54});
    mem.write_bytes(g::code_icon_entries, {20, 21, 22, 23});
    call(open_list, {command_task, list_table});
    EXPECT_EQ(w8(0x23), 6);
    EXPECT_EQ(w8(0x22), 1) << "(6 - 1) / 4";
    EXPECT_EQ(w8(0x20), 0);
    EXPECT_EQ(w8(0x6A), 255);
    EXPECT_EQ(mem.u32(win + 0x0C), list_table);
    const std::vector<uint8_t> codes = {0, 40, 43, 10, 23, 41};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(w8(0x51 + i), codes[i]) << i;
    EXPECT_EQ(mem.u32(record_a + 0x2D4), action_entry(54)) << "the last entry's technique";
    // Page 1: entries 4 and 5, then the default label.
    set_w8(0x20, 1);
    mem.write_bytes(g::empty_list_label, {0});
    call(load_page, {});
    // Page p shows entries 4 * p to 4 * p + 3, so the first slot of page 1 is entry 4, with its
    // text at names + 0x40 + 4. Slots 2 and 3 would be entries 6 and 7, past the count of 6, and
    // get the default label.
    EXPECT_EQ(mem.u32(win + 0x24), names + 0x44);
    EXPECT_EQ(mem.u32(win + 0x28), names + 0x54);
    EXPECT_EQ(mem.u32(win + 0x2C), g::empty_list_label);
    EXPECT_EQ(mem.u32(win + 0x30), g::empty_list_label);
    print->clear_calls();
    call(modifier_marks, {uint32_t{200}});
    const auto marks = prints(g::code_modifier_format);
    ASSERT_EQ(marks.size(), 1u) << "only entry 5's code 41 needs the mark on this page";
    // The entry is in row 1 of the page: the first argument is 4 + 1 = 5 and y is 80 + 20 * 1 =
    // 100. The row is counted within the page and not within the list.
    EXPECT_EQ(marks[0], (std::vector<uint32_t>{5, 209, 100, g::code_modifier_format, 200, 4, g::code_modifier_text}));
    // Page 0's icons: C-up (the tens digit 4 masked to 0) then the ones digit.
    set_w8(0x20, 0);
    const size_t before = task_objects().size();
    call(code_icons, {command_task});
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), before + 8);
    EXPECT_EQ(mem.u32(win + 0x08), objects[before]);
    // Two icons for each of four rows, at x 225 and 242, with y = 81 + 20 * row. Icons 2 * row and
    // 2 * row + 1 belong to one entry, so the disabled entry 1 owns objects 2 and 3.
    const std::vector<std::vector<int16_t>> places = {{225, 81}, {242, 81}, {225, 101}, {242, 101},
                                                      {225, 121}, {242, 121}, {225, 141}, {242, 141}};
    for (size_t i = 0; i < 8; ++i) {
        const auto gm = geometry(objects[before + i]);
        EXPECT_EQ((std::vector<int16_t>{gm[0], gm[1]}), places[i]) << "icon " << i;
    }
    EXPECT_EQ(mem.u8(objects[before + 2] + 0x22), 0) << "the disabled entry's icons are hidden";
    EXPECT_EQ(mem.u8(objects[before + 3] + 0x22), 0);
    EXPECT_EQ(mem.u8(objects[before + 4] + 0x22), 1);
    print->clear_calls();
    call(modifier_marks, {uint32_t{255}});
    const auto page0_marks = prints(g::code_modifier_format);
    ASSERT_EQ(page0_marks.size(), 1u) << "40 is disabled; 43 gets the mark";
    EXPECT_EQ(page0_marks[0][0], 6u);
    EXPECT_EQ(page0_marks[0][1], 209u);
    // The label pointers still hold page 1's texts although the tab byte is already 0. They are
    // loaded again so that print_page shows the names of the page being tested.
    call(load_page, {});
    print->clear_calls();
    call(print_page, {uint32_t{180}});
    ASSERT_EQ(prints().size(), 4u);
    EXPECT_EQ(prints()[0], (std::vector<uint32_t>{0, 63, 80, g::list_line_format, 180, 0, names + 4}));
    // A disabled entry keeps its row and name but uses the other format, and its brightness
    // argument is 3 whatever brightness was passed in.
    EXPECT_EQ(prints()[1], (std::vector<uint32_t>{1, 63, 100, g::list_line_format_disabled, 3, 0, names + 0x14}));
    EXPECT_EQ(prints()[3][2], 140u);
}

TEST_F(TabWindow, LabelsByTabAndTheirDimming) {
    for (uint32_t i = 0; i < 20; ++i) mem.write_u32(g::tab_label_table + 4 * i, 0x80309900 + 0x10 * i);
    // The offsets are signed bytes: 0xEC is -20 and, in the y table, 0xF6 is -10. Read as
    // unsigned, 0xEC would put label 3 at 236 to the right of the anchor and not 20 to the left.
    mem.write_bytes(g::tab_label_x_offsets, {0, 20, 0, 0xEC});
    mem.write_bytes(g::tab_label_y_offsets, {0xF6, 0, 10, 0});
    mem.write_u16(win + 0x14, 126);
    mem.write_u16(win + 0x16, 71);
    call(load_labels, {uint32_t{0}});
    EXPECT_EQ(mem.u32(win + 0x24), 0x80309900u);
    EXPECT_EQ(mem.u32(win + 0x2C), g::tab0_label_2_low) << "a gauge below 200";
    mem.write_u16(record_a + 0x06, 200);
    mem.write_u32(record_b + 0x30, 0x00080000);
    call(load_labels, {uint32_t{0}});
    // With the gauge at 200 and the other record's bit 0x00080000 set, labels 0 to 2 come from the
    // stance texts. Label 3 still comes from the table, at 0x80309900 + 0x10 * 3.
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(win + 0x24), mem.u32(win + 0x28), mem.u32(win + 0x2C), mem.u32(win + 0x30)}),
              (std::vector<uint32_t>{g::tab0_stance_label_0, g::tab0_stance_label_1, g::tab0_stance_label_2, 0x80309930}));
    call(load_labels, {uint32_t{4}});
    EXPECT_EQ(mem.u32(win + 0x24), 0x80309900u + 0x10 * 16);
    EXPECT_EQ(mem.u32(win + 0x34), g::tab4_fifth_label);
    // Tab 1 dims labels 0 and 2 always: brightness 150 prints them in colour 0, 200 in 50.
    set_w8(0x20, 1);
    auto slot = patched(0x802333FC, velquora::section_20::status_slot_not_triggered);
    slot->script_returns({}, 1);
    // The dimmed colour is the brightness less 150, held at 0: 200 gives 50, while 150 and 100
    // give 0. Without that floor, 100 would go below zero.
    for (const auto& [b, dim] : std::vector<std::pair<uint32_t, uint32_t>>{{150, 0}, {200, 50}, {100, 0}}) {
        print->clear_calls();
        call(print_labels, {command_task, b});
        ASSERT_EQ(prints().size(), 4u);
        const std::vector<uint32_t> colours = {prints()[0][4], prints()[1][4], prints()[2][4], prints()[3][4]};
        EXPECT_EQ(colours, (std::vector<uint32_t>{dim, b, dim, b})) << b;
        EXPECT_EQ(prints()[1][1], 126u + 20 + 1000);
        EXPECT_EQ(prints()[3][1], 126u - 20 + 1000);
        EXPECT_EQ(prints()[0][2], 61u);
        EXPECT_EQ(prints()[0][3], g::tab_label_format);
    }
}

TEST_F(TabWindow, ArrowsAroundTheAnchor) {
    mem.write_u16(win + 0x14, 126);
    mem.write_u16(win + 0x16, 71);
    const size_t before = task_objects().size();
    call(tab_arrows, {command_task});
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), before + 4);
    EXPECT_EQ(mem.u32(win + 0x08), objects[before]);
    // The four places are 10 units above, right, below and left of (118, 63), which is the anchor
    // less 8 on both axes. For the first, 71 - 8 - 10 = 53.
    const std::vector<std::vector<int16_t>> places = {{118, 53}, {128, 63}, {118, 73}, {108, 63}};
    for (size_t i = 0; i < 4; ++i) {
        const auto gm = geometry(objects[before + i]);
        EXPECT_EQ((std::vector<int16_t>{gm[0], gm[1]}), places[i]) << "arrow " << i;
    }
}

}  // namespace

namespace {

using namespace fight_test;

TEST_F(TabWindow, ListsPast25EntriesKeepTheRecordsBounds) {
    // 27 entries, every one enabled with code 10 (action 41); the record holds 25.
    std::vector<uint8_t> flags(27, 1), actions(27, 41);
    write_list(flags, actions);
    // The record has 25 flags at +0x38 to +0x50 and 25 codes at +0x51 to +0x69. An unbounded copy
    // would write flag 25 over the first code and code 25 over the typed digit at +0x6A, and entry
    // 27 would reach this marker.
    mem.write_u32(win + 0x6C, 0xA5A5A5A5);
    call(open_list, {command_task, list_table});
    EXPECT_EQ(w8(0x23), 27);
    EXPECT_EQ(w8(0x22), 6) << "(27 - 1) / 4";
    EXPECT_EQ(w8(0x69), 10) << "entry 24's code";
    EXPECT_EQ(mem.u32(win + 0x6C), 0xA5A5A5A5u) << "nothing past +0x69";
    EXPECT_EQ(w8(0x6A), 255);
    EXPECT_EQ(w8(0x6B), 255);
    // Entries 25 and 26 have neither flag nor code.
    set_w8(0x20, 6);
    print->clear_calls();
    call(print_page, {uint32_t{255}});
    // The last page shows entries 24..27: 24 is enabled, 25 and 26 have no flag, 27 is past the list.
    EXPECT_EQ(prints(velquora::globals::list_line_format).size(), 1u);
    const auto lines = prints(velquora::globals::list_line_format_disabled);
    ASSERT_EQ(lines.size(), 3u);
    // The first of the disabled lines is row 1, entry 25. Entries with no stored flag are drawn as
    // disabled, although the list itself enables them.
    EXPECT_EQ(lines[0][0], 1u);
}

}  // namespace

namespace {

using namespace fight_test;

TEST_F(TabWindow, CursorColoursSeparatorAndTab3Test) {
    constexpr uint32_t pulse = 0x8023AD74, steady = 0x8023B5D4, separator = 0x8023AB40, tab3_ready = 0x8023A5A4;
    auto blend = patched(velquora::section_11::blend_object_colors_address, velquora::section_11::blend_object_colors);
    auto colours = patched(velquora::section_11::set_object_colors_from_palette_address,
                           velquora::section_11::set_object_colors_from_palette);
    // Without a cursor object both are idle.
    call(pulse, {});
    call(steady, {});
    EXPECT_TRUE(blend->calls().empty());
    EXPECT_TRUE(colours->calls().empty());
    mem.write_u32(win + 0x00, object_a);
    set_w8(0x18, 13);
    set_w8(0x19, 32);
    call(pulse, {});
    ASSERT_EQ(blend->calls().size(), 1u);
    const auto& b = blend->calls()[0];
    // The blend takes the second palette from +0x19 before the first from +0x18. The steady colour
    // uses just the first, so swapping the two bytes would break both checks.
    EXPECT_EQ((std::vector<uint32_t>{b.a0, b.a1, b.a2, b.a3, b.stack[0], b.stack[1], b.stack[2]}),
              (std::vector<uint32_t>{object_a, 256, 4, 32, 13, 0, 0}));
    call(steady, {});
    ASSERT_EQ(colours->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{colours->calls()[0].a0, colours->calls()[0].a1, colours->calls()[0].a2}),
              (std::vector<uint32_t>{object_a, 13, 1}));
    // The separator: 84 x 2 at (77, 204).
    const size_t before = task_objects().size();
    call(separator, {command_task});
    ASSERT_EQ(task_objects().size(), before + 1);
    EXPECT_EQ(geometry(task_objects().back()), (std::vector<int16_t>{77, 204, 84, 2}));
    // Tab 3's test is the composed test with tab 3's choice.
    auto compose = patched(0x80243E50, velquora::section_23::scene23_action_index);
    compose->script_returns({}, 4);
    mem.write_bytes(win + 0x1B, {1, 3, 2, 1});
    // The faked index is 4, so the tested byte is at 0xA8 + 6 * 4 = 0xA8 + 24. With 0 there the
    // result must be 0, as it is for the value 2 in the composed test.
    mem.write_u8(record_a + 0xA8 + 24, 1);
    EXPECT_EQ(call(tab3_ready, {command_task}).v0_u32(), 1u);
    ASSERT_EQ(compose->calls().size(), 1u);
    EXPECT_EQ(compose->calls()[0].a1, 1u) << "(3 - 1) / 2";
    EXPECT_EQ(compose->calls()[0].a3, 1u) << "tab 3's choice";
    mem.write_u8(record_a + 0xA8 + 24, 0);
    EXPECT_EQ(call(tab3_ready, {command_task}).v0_u32(), 0u);
}

}  // namespace
