// The level list slot screen: the prompt's toggle and confirm, the slot
// choice (up or down with left or right in one frame, the row wrapping, the
// colours of the rows), storing a list in a slot, and the exit. The input is
// the virtual pad at game_state +0x9C.
#include <string>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// The three states of the screen, and between them the routine that stores a list. The prompt
// leads to the slot choice or straight to the exit, and the slot choice ends in the exit.
constexpr uint32_t prompt = 0x8037F8C4, slot_select = 0x8037FAF4, store_slot = 0x8037F448, screen_exit = 0x8037FEE4;
// Two 16-bit fields of the virtual pad. The states take directions from the edges at +0x0C and the
// confirming button from +0x04.
constexpr uint32_t pad_pressed = 0x801BBBF0 + 0x9C + 0x04, pad_edges = 0x801BBBF0 + 0x9C + 0x0C;
// A stored list takes seven bytes, a count followed by six entries, so slot 1 begins at slots + 7.
constexpr uint32_t slots = 0x8017DF14, descriptor = 0x80387FE0, array = 0x80303F00;

class LevelSlotScreen : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        // With destruction only recorded, a screen's memory stays readable after its exit and the
        // arguments can be checked.
        destroy = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_task_address, s6::destroy_task);
        destroy_object = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_object_address, s6::destroy_object);
        print = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_address, s6::print_text);
        sound = std::make_unique<testbench::PatchedEntryFake>(s6::play_sound_address, s6::play_sound);
        box = std::make_unique<testbench::PatchedEntryFake>(s11::spawn_object_two_colors_address, s11::spawn_object_two_colors);
        repeat = std::make_unique<testbench::PatchedEntryFake>(s6::set_button_repeat_address, s6::set_button_repeat);
        // The store routine is replaced as well, so the slot choice can be tested by the arguments
        // it passes. The test of the routine itself has to release this fake first.
        store = std::make_unique<testbench::PatchedEntryFake>(s156::store_level_list_in_slot_address, s156::store_level_list_in_slot);
        // Recognisable marker words; the second one turns up again among the arguments of the row
        // prints.
        mem.write_words(0x80389794, {0x11111111, 0x22222222});
        // The fourth word is the handler a new screen starts with.
        mem.write_words(descriptor, {0x00157B01, 0x40, 0, prompt, 0});
        // Eight distinct object addresses, 0x40 apart, so a destroyed object can be traced to its
        // index: object 2 is 0x80306080.
        for (uint32_t i = 0; i < 8; ++i) mem.write_u32(array + 4 * i, 0x80306000 + 0x40 * i);
    }
    void TearDown() override {
        store.reset();
        repeat.reset();
        box.reset();
        sound.reset();
        print.reset();
        destroy_object.reset();
        destroy.reset();
        Section156Test::TearDown();
    }
    uint32_t screen() { return new_task(task_a, descriptor); }
    // Runs one state for one frame with the given input. The pad is cleared afterwards so that a
    // button cannot leak into the next call.
    void run(uint32_t state, uint32_t t, uint16_t edges, uint16_t pressed) {
        mem.write_u16(pad_edges, edges);
        mem.write_u16(pad_pressed, pressed);
        testbench::call_guest(rdram(), &ctx, state, {t, array});
        mem.write_u16(pad_edges, 0);
        mem.write_u16(pad_pressed, 0);
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> ids;
        for (const testbench::RecordedCall& c : sound->calls()) ids.push_back(c.a0);
        return ids;
    }
    // The four register arguments and the first four stack arguments of print i, in one list that
    // can be compared at once.
    std::vector<uint32_t> marks(size_t i) const {
        const testbench::RecordedCall& p = print->calls()[i];
        return {p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2], p.stack[3]};
    }
    std::unique_ptr<testbench::PatchedEntryFake> destroy, destroy_object, print, sound, box, repeat, store;
};

TEST_F(LevelSlotScreen, ThePromptTogglesAndConfirms) {
    const uint32_t t = screen();
    mem.write_u32(t + 0x1C, prompt);
    // Right sets the choice byte +0x91 to 1 and left sets it back to 0, each with one sound and
    // one new print.
    run(prompt, t, 0x0100, 0);
    EXPECT_EQ(mem.u8(t + 0x91), 1);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{0x300}));
    EXPECT_EQ(marks(0), (std::vector<uint32_t>{2, 192, 181, 0x8038BCC0, 0, 3, 1, 0}));
    run(prompt, t, 0x0200, 0);
    EXPECT_EQ(mem.u8(t + 0x91), 0);
    // Compared with the print before, the two pairs at the end have traded places: 0, 3, 1, 0 for
    // choice 1 becomes 1, 0, 0, 3 for choice 0.
    EXPECT_EQ(marks(1), (std::vector<uint32_t>{2, 192, 181, 0x8038BCC0, 1, 0, 0, 3}));
    run(prompt, t, 0x0800, 0x4000);
    EXPECT_EQ(sounds().size(), 2u) << "up and B do nothing here";
    EXPECT_EQ(mem.u32(t + 0x1C), prompt);
    // A leftover row, so that the reset to 0 on confirming can be seen.
    mem.write_u8(t + 0x90, 2);
    print->clear_calls();
    run(prompt, t, 0, 0x8000);
    EXPECT_EQ(mem.u8(t + 0x90), 0);
    ASSERT_EQ(destroy_object->calls().size(), 1u);
    EXPECT_EQ(destroy_object->calls()[0].a0, 0x80306080u) << "object 2 of the array";
    // Confirming prints four times. The checks below cover the last three.
    ASSERT_EQ(print->calls().size(), 4u);
    EXPECT_EQ((std::vector<uint32_t>{print->calls()[1].a0, print->calls()[1].a3}), (std::vector<uint32_t>{6, 0x8038BCD4}));
    EXPECT_EQ((std::vector<uint32_t>{print->calls()[2].a0, print->calls()[2].a3}), (std::vector<uint32_t>{7, 0x8038BCD8}));
    EXPECT_EQ((std::vector<uint32_t>{print->calls()[3].a0, print->calls()[3].a1, print->calls()[3].a2, print->calls()[3].a3, print->calls()[3].stack[0],
                                     print->calls()[3].stack[1]}),
              (std::vector<uint32_t>{1, 66, 87, 0x8038BCDC, 4, 0}));
    ASSERT_EQ(box->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{box->calls()[0].a2, box->calls()[0].a3, box->calls()[0].stack[0], box->calls()[0].stack[1]}),
              (std::vector<uint32_t>{60, 120, 168, 40}));
    ASSERT_EQ(repeat->calls().size(), 1u);
    // The mask holds 0x0C00, up and down together, in both of its halves, so repeating applies to
    // moving between rows and not to left and right.
    EXPECT_EQ((std::vector<uint32_t>{repeat->calls()[0].a0, repeat->calls()[0].a1, repeat->calls()[0].a2, repeat->calls()[0].a3}),
              (std::vector<uint32_t>{0x0C000C00, 10, 3, 0}));
    EXPECT_EQ(mem.u32(t + 0x1C), slot_select);
    const uint32_t t2 = screen();
    // Choice 1 is the way out: the same button leads to the exit without passing through the slot
    // choice.
    mem.write_u8(t2 + 0x91, 1);
    run(prompt, t2, 0, 0x8000);
    EXPECT_EQ(mem.u32(t2 + 0x1C), screen_exit);
}

TEST_F(LevelSlotScreen, TheSlotChoice) {
    // The three stored lists, shown through the glyph texts (the first byte of
    // 0x8018E2FC for entries below 14, of 0x8018E300 from 14 on).
    mem.write_u8(0x8018E2FC, 'a');
    mem.write_u8(0x8018E300, 'b');
    // Three slots of seven bytes. Slot 0 has the two entries 13 and 14, one on each side of the
    // limit, and so reads "ab"; slot 1 has the single entry 30, "b"; slot 2 has 1, 2 and 77,
    // "aab".
    mem.write_bytes(slots, {2, 13, 14, 0, 0, 0, 0, 1, 30, 0, 0, 0, 0, 0, 3, 1, 2, 77, 0, 0, 0});
    const char* texts[3] = {"ab", "b", "aab"};
    // {row, choice, edges, row after, choice after, sounds}
    const std::tuple<uint8_t, uint8_t, uint16_t, uint8_t, uint8_t, size_t> rows[] = {
        {1, 0, 0x0800 | 0x0200, 0, 1, 2}, {0, 0, 0x0800, 2, 0, 1}, {2, 0, 0x0400, 0, 0, 1},
        {1, 1, 0x0800 | 0x0400, 0, 1, 1}, {1, 0, 0x0200 | 0x0100, 1, 1, 1}, {2, 1, 0, 2, 1, 0}};
    // Up and left in one frame both act, with a sound each: row 1 to 0 and choice 0 to 1. Up from
    // row 0 wraps to 2, and down from 2 wraps to 0. Up wins over down when both are given, and
    // left with right moves the choice once.
    for (const auto& [r, c, edges, r_after, c_after, n] : rows) {
        sound->clear_calls();
        print->clear_calls();
        const uint32_t t = screen();
        mem.write_u8(t + 0x90, r);
        mem.write_u8(t + 0x91, c);
        run(slot_select, t, edges, 0);
        EXPECT_EQ(mem.u8(t + 0x90), r_after) << std::hex << edges;
        EXPECT_EQ(mem.u8(t + 0x91), c_after) << std::hex << edges;
        EXPECT_EQ(sound->calls().size(), n) << std::hex << edges;
        // One heading and two texts for each of three rows. They are printed on each call, even in
        // the last case, which has no input.
        ASSERT_EQ(print->calls().size(), 7u);
        EXPECT_EQ(print->calls()[0].a3, 0x8038BD28u);
        for (uint32_t i = 0; i < 3; ++i) {
            // Colour 0 marks the selected row, but only while the choice is 0. With choice 1 all
            // three rows are drawn in colour 3.
            const uint32_t colour = i == r_after && c_after == 0 ? 0 : 3;
            // The text buffers lie six bytes apart. The last value is taken from the recorded call
            // itself, so this comparison leaves it open.
            EXPECT_EQ(marks(1 + 2 * i), (std::vector<uint32_t>{3 + i, 66, 121 + 12 * i, (i == 0 ? 0x8038BD3C : i == 1 ? 0x8038BD44 : 0x8038BD4C), 1, colour,
                                                               0x801BEB20 + 6 * i, marks(1 + 2 * i)[7]}));
            EXPECT_EQ(marks(2 + 2 * i), (std::vector<uint32_t>{6 + i, 122, 121 + 12 * i, (i == 0 ? 0x8038BD54 : i == 1 ? 0x8038BD60 : 0x8038BD6C), 1, colour,
                                                               0x22222222, marks(2 + 2 * i)[7]}));
        }
        for (uint32_t i = 0; i < 3; ++i) {
            std::string text;
            // Reads up to the terminating zero, and at most six bytes, so an unterminated buffer
            // cannot run on into the next row's text.
            for (uint32_t a = 0x801BEB20 + 6 * i; mem.u8(a) != 0 && text.size() < 6; ++a) text.push_back(static_cast<char>(mem.u8(a)));
            EXPECT_EQ(text, texts[i]) << "slot " << i << " of the first record's table";
        }
    }
}

TEST_F(LevelSlotScreen, AStoresWithTheFirstChoiceOnly) {
    // Both choices play the same sound and lead to the exit; the store call is the one difference
    // between them.
    for (uint8_t c : {uint8_t{0}, uint8_t{1}}) {
        sound->clear_calls();
        store->clear_calls();
        const uint32_t t = screen();
        mem.write_u8(t + 0x90, 2);
        mem.write_u8(t + 0x91, c);
        run(slot_select, t, 0, 0x8000);
        EXPECT_EQ(sounds(), (std::vector<uint32_t>{0x104}));
        EXPECT_EQ(store->calls().size(), c == 0 ? 1u : 0u);
        if (c == 0) {
            // The selected row is passed as the slot number, together with the record that holds
            // the list.
            EXPECT_EQ((std::vector<uint32_t>{store->calls()[0].a0, store->calls()[0].a1}), (std::vector<uint32_t>{2, record_a}));
        }
        EXPECT_EQ(mem.u32(t + 0x1C), screen_exit);
    }
}

TEST_F(LevelSlotScreen, StoringAListInASlot) {
    // Releases the fake, so that the call below reaches the routine itself.
    store.reset();
    // {count, slot bytes after}
    const std::pair<uint8_t, std::vector<uint8_t>> rows[] = {
        {0, {1, 9, 9, 9, 9, 9, 9}}, {3, {4, 21, 22, 23, 24, 9, 9}}, {4, {5, 21, 22, 23, 24, 25, 9}}, {7, {8, 9, 9, 9, 9, 9, 9}}};
    for (const auto& [count, after] : rows) {
        // Filling the slot with 9 separates written bytes from untouched ones.
        mem.write_bytes(slots + 7, {9, 9, 9, 9, 9, 9, 9});
        // The slot's first byte becomes the record's count plus one. With a count of 3 it is 4,
        // and the four entries 21 to 24 follow; with 0 or 7 the entry bytes keep their 9.
        mem.write_u8(record_a + 0x375, count);
        mem.write_bytes(record_a + 0x378, {21, 22, 23, 24, 25, 26});
        testbench::call_guest(rdram(), &ctx, store_slot, {uint32_t{1}, record_a});
        std::vector<uint8_t> got;
        for (uint32_t i = 0; i < 7; ++i) got.push_back(mem.u8(slots + 7 + i));
        EXPECT_EQ(got, after) << int{count};
        // Slot 1 was the target, so a wrong stride or base address would show up here.
        EXPECT_EQ(mem.u8(slots), 0) << "slot 0 untouched";
    }
}

TEST_F(LevelSlotScreen, TheExitHandsTheOwnerBack) {
    testbench::PatchedEntryFake clear(s6::clear_button_repeat_address, s6::clear_button_repeat);
    const uint32_t t = screen();
    // The screen keeps its owner at +0x94. Here that is task_b, not the parent task_a, so the
    // handler below must be installed through this field.
    mem.write_u32(t + 0x94, task_b);
    testbench::call_guest(rdram(), &ctx, screen_exit, {t});
    ASSERT_EQ(clear.calls().size(), 1u);
    EXPECT_EQ(clear.calls()[0].a0, 0u);
    ASSERT_EQ(print->calls().size(), 8u);
    // Text ids 1 to 8 are each printed once more, with strings four bytes apart. They include the
    // ids checked for the prompt and the slot rows.
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ((std::vector<uint32_t>{print->calls()[i].a0, print->calls()[i].a3}), (std::vector<uint32_t>{i + 1, 0x8038BD78 + 4 * i}));
    // The owner gets its next handler from the exit, and only then can it go on after the screen
    // is gone.
    EXPECT_EQ(mem.u32(task_b + 0x1C), 0x8021C934u);
    ASSERT_EQ(destroy->calls().size(), 1u);
    EXPECT_EQ(destroy->calls()[0].a0, t);
}

}  // namespace
