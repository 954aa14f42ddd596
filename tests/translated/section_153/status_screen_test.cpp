// The status screen on the screen task: the set-up that waits for resource
// 290 and then builds the slots, the picture pair chosen by game_state
// +0xF4, the panel with its value rows (V1, the glyph, V2 in the middle),
// the lower rows, the arrows, the selector, the four captions and the
// numbers, checked call by call and object by object; the page turned by the
// stick with its sound and the slot numbers rebuilt, the selector's pulse,
// and the two exits with hook index 3.
#include "menu_screen_fixture.h"

namespace {

using namespace menu_screens;

// The two handlers the screen task goes through: `setup` stays in task +0x1C until the resource is
// there and the screen is built, then `update` takes its place.
constexpr uint32_t setup = 0x8037F42C, update = 0x8037FCF8;
// These tables lie close together, so an entry too many lands in the next one. `labels` (3 entries
// of 4 bytes) ends at 0x80388D44 where `row_labels` starts, and that table's 4 bytes end where
// `caption_entries` starts.
constexpr uint32_t slot_layout = 0x80388CE0, slot_icons = 0x80388D4C, label_widths = 0x80388D28, labels = 0x80388D38;
constexpr uint32_t label_colors = 0x80388D54, row_label_widths = 0x80388D30, row_labels = 0x80388D44;
constexpr uint32_t caption_entries = 0x80388D48, caption_colors = 0x80388D5C, value_pointers = 0x80388C78;
constexpr uint32_t row_value_pointers = 0x80388C88, page_positions = 0x80388C98, page_values = 0x80388CC0;
constexpr uint32_t page_colors = 0x80388CD0;
constexpr uint32_t selector_word = 0x8038A9A8, caption_word = 0x8038A9A0, digits_word = 0x8038A9A4;
// All values are halfwords: V0..V3 at +0, the rows at +8, and the pages from +16 with 12 bytes
// each, so page 2 starts at +40.
constexpr uint32_t values = 0x80592000;  // V0..V3, the four rows, then four pages of six
constexpr uint32_t phase_counter = 0x801BEC88;

// The digits of a number as spawn_number_digits makes them (style 0 small, 1 large).
void add_number(std::vector<SpriteCall>& calls, uint32_t value, int32_t x, int32_t y, uint32_t style) {
    // Four digits are made whatever the value, the ones first and each further one a step to the
    // left. 56 gives 6, 5, 0, 0, so a number takes four places in the object list even when its
    // leading zeros are hidden.
    for (int32_t i = 0; i < 4; ++i) {
        const uint32_t d = value % 10;
        value /= 10;
        // The digit is picked by the horizontal offset into one strip, its width times the digit:
        // a large 7 starts at 56, a small 7 at 49.
        calls.push_back(style == 1 ? SpriteCall{102, x - 8 * i, y, 8, 12, 8 * d, 0, 255, 541, 9}
                                   : SpriteCall{38, x - 6 * i, y, 7, 8, 7 * d, 0, 255, 541, 8});
    }
}

// The last byte of the palette entry is dropped because the pulse test compares three colour bytes
// of the object's record.
std::vector<uint8_t> rgb(uint32_t entry) {
    std::vector<uint8_t> e = palette_entry(entry);
    e.pop_back();
    return e;
}

// Fills the screen's tables with values that differ by slot, row and page, and builds from the
// same formulas the sprite calls they must lead to. A change to a number in SetUp needs the
// matching change in `screen` or `page_numbers`.
class StatusScreen : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        for (uint32_t s = 0; s < 6; ++s) {
            const uint32_t l = slot_layout + 12 * s;
            // A slot's six halfwords are the icon's width, height, x and y, then the x and y of
            // the frame behind it. Both y values are drawn 20 lower: slot 2 has icon y 120 here
            // and 140 on the screen.
            mem.write_u16(l + 0, static_cast<uint16_t>(20 + s));
            mem.write_u16(l + 2, static_cast<uint16_t>(10 + s));
            mem.write_u16(l + 4, static_cast<uint16_t>(200 + s));
            mem.write_u16(l + 6, static_cast<uint16_t>(100 + 10 * s));
            mem.write_u16(l + 8, static_cast<uint16_t>(190 + s));
            mem.write_u16(l + 10, static_cast<uint16_t>(95 + 10 * s));
            mem.write_u8(slot_icons + s, static_cast<uint8_t>(1 + s));
            // The place of the slot's page number before its fixed offset; `page_numbers` adds 27
            // to x and 35 to y.
            mem.write_u16(page_positions + 4 * s, static_cast<uint16_t>(180 + s));
            mem.write_u16(page_positions + 4 * s + 2, static_cast<uint16_t>(80 + 10 * s));
        }
        for (uint32_t r = 0; r < 3; ++r) {
            mem.write_u16(label_widths + 2 * r, static_cast<uint16_t>(30 + r));
            // The third label comes from another bank than the first two, so a bank taken from the
            // wrong entry shows.
            mem.write_u16(labels + 4 * r, r == 2 ? 526 : 541);
            mem.write_u16(labels + 4 * r + 2, static_cast<uint16_t>(16 + r));
            mem.write_bytes(label_colors + 2 * r, {static_cast<uint8_t>(6 + r), static_cast<uint8_t>(9 + r)});
        }
        for (uint32_t r = 0; r < 4; ++r) {
            mem.write_u16(row_label_widths + 2 * r, static_cast<uint16_t>(40 + r));
            mem.write_u8(row_labels + r, static_cast<uint8_t>(10 + r));
            mem.write_u8(caption_entries + r, static_cast<uint8_t>(18 + r));
            // The second byte, 39, must not reach the screen: the set-up test expects the first
            // byte in both colours of a caption.
            mem.write_bytes(caption_colors + 2 * r, {static_cast<uint8_t>(30 + r), 39});
            // The tables hold addresses, not values, so the screen has to read through them; a
            // zero address is a case of its own, tested below.
            mem.write_u32(value_pointers + 4 * r, values + 2 * r);
            mem.write_u32(row_value_pointers + 4 * r, values + 8 + 2 * r);
            mem.write_u32(page_values + 4 * r, values + 16 + 12 * r);
            mem.write_bytes(page_colors + 2 * r, {static_cast<uint8_t>(20 + r), static_cast<uint8_t>(24 + r)});
        }
        const uint16_t v[4] = {1234, 56, 78, 9012};
        for (uint32_t i = 0; i < 4; ++i) mem.write_u16(values + 2 * i, v[i]);
        for (uint32_t i = 0; i < 4; ++i) mem.write_u16(values + 8 + 2 * i, static_cast<uint16_t>(100 + i));
        // The value names its page and slot: page 3, slot 5 holds 3006.
        for (uint32_t p = 0; p < 4; ++p)
            for (uint32_t s = 0; s < 6; ++s) mem.write_u16(values + 16 + 12 * p + 2 * s, static_cast<uint16_t>(1000 * p + s + 1));
        mem.write_u8(gs + 0xF4, 0);
    }
    void open() { open_screen(setup, update); }
    // The 24 digit sprites of one page, four for each slot. On page 2, slot 3 shows 2004 with its
    // ones digit at (210, 145).
    std::vector<SpriteCall> page_numbers(uint32_t p) const {
        std::vector<SpriteCall> calls;
        for (uint32_t s = 0; s < 6; ++s)
            add_number(calls, 1000 * p + s + 1, static_cast<int32_t>(180 + s + 27), static_cast<int32_t>(80 + 10 * s + 35), 0);
        return calls;
    }
    // The whole screen in the order of creation, which the tests also use as the order of the
    // object list. Since the list starts with `dark`, sprite i is object i + 1; a sprite added
    // here moves all the fixed list indices behind it.
    std::vector<SpriteCall> screen(uint32_t first_picture) const {
        std::vector<SpriteCall> c;
        for (int32_t s = 0; s < 6; ++s) {
            c.push_back({38, 190 + s, 95 + 10 * s + 20, 48, 26, 0, 0, 255, 541, 0});
            c.push_back({102, 200 + s, 100 + 10 * s + 20, static_cast<uint32_t>(20 + s), static_cast<uint32_t>(10 + s), 0, 0, 255,
                         541, static_cast<uint32_t>(1 + s)});
        }
        // The picture pair, sprites 12 and 13: the second entry follows the first, and its y of
        // 157 is 93 plus the upper part's height of 64.
        c.push_back({4, 208, 93, 32, 64, 0, 0, 255, 541, first_picture});
        c.push_back({4, 208, 157, 32, 24, 0, 0, 255, 541, first_picture + 1});
        c.push_back({38, 41, 30, 96, 20, 0, 0, 255, 526, 6});
        c.push_back({38, 57, 33, 64, 16, 0, 0, 255, 541, 22});
        c.push_back({38, 27, 59, 32, 64, 0, 0, 255, 541, 25});
        c.push_back({54, 59, 59, 64, 64, 0, 0, 255, 541, 26});
        c.push_back({38, 123, 59, 32, 64, 0, 0, 255, 541, 27});
        for (int32_t r = 0; r < 3; ++r)
            c.push_back({102, 31, 69 + 16 * r, static_cast<uint32_t>(30 + r), 16, 0, 0, 255, r == 2 ? 526u : 541u,
                         static_cast<uint32_t>(16 + r)});
        for (int32_t r = 0; r < 4; ++r) {
            c.push_back({38, 28, 130 + 16 * r, 120, 14, 0, 0, 255, 541, 15});
            c.push_back({102, 35, 133 + 16 * r, static_cast<uint32_t>(40 + r), 8, 0, 0, 255, 541, static_cast<uint32_t>(10 + r)});
        }
        c.push_back({102, 220, 20, 8, 8, 0, 0, 255, 521, 5});
        c.push_back({230, 220, 48, 8, 8, 0, 8, 255, 521, 5});
        c.push_back({38, 188, 30, 72, 16, 0, 0, 255, 541, 14});
        for (uint32_t p = 0; p < 4; ++p) c.push_back({38, 188, 34, 72, 8, 0, 0, 255, 541, 18 + p});
        add_number(c, 1234, 130, 69, 1);
        // The middle row is made from right to left: V2, the glyph, then V1. V2's four digits
        // reach from 130 down to 106, the glyph fills 98 to 105, and V1 starts at 90.
        add_number(c, 78, 130, 85, 1);
        // The glyph comes from the large digits' strip: offset 80 is the cell after the 9.
        c.push_back({38, 98, 85, 8, 12, 80, 0, 255, 541, 9});
        add_number(c, 56, 90, 85, 1);
        add_number(c, 9012, 130, 101, 1);
        for (int32_t r = 0; r < 4; ++r) add_number(c, static_cast<uint32_t>(100 + r), 124, 134 + 16 * r, 0);
        const std::vector<SpriteCall> pages = page_numbers(0);
        c.insert(c.end(), pages.begin(), pages.end());
        return c;
    }
};

TEST_F(StatusScreen, TheSetUpWaitsForItsResourceThenBuildsTheWholeScreen) {
    // The first request is answered with 0 and the later ones with 1, so the first step has to
    // wait and the second can build.
    loader->script_returns({0}, 1);
    mem.write_u32(task + 0x1C, setup);
    // B and Start are both down while the resource is missing; neither may cause an exit yet.
    step(0x5000);
    EXPECT_EQ(handler(), setup);
    EXPECT_EQ(objects(), (std::vector<uint32_t>{dark}));
    EXPECT_TRUE(exits->calls().empty());
    // Taken after the waiting step, so the comparison covers the step that builds.
    const testbench::MemorySnapshot before(rdram());
    step();
    EXPECT_EQ(screen_changes(before), "");
    ASSERT_EQ(handler(), update);
    EXPECT_EQ(loader->calls().back().a1, 290u);
    const std::vector<SpriteCall> expected = screen(28);
    ASSERT_EQ(sprites->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(sprites->calls[i], expected[i]) << "sprite " << i;
    const std::vector<uint32_t> list = objects();
    // The 94 sprites and `dark` in front of them make 95 objects, the count the other tests rely
    // on.
    ASSERT_EQ(list.size(), 1 + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ShownObject o = shown(list[1 + i]);
        EXPECT_EQ(o.x, expected[i].x) << i;
        EXPECT_EQ(o.y, expected[i].y) << i;
        EXPECT_EQ(o.entry_word, bank_entry_word(expected[i].bank, expected[i].entry)) << i;
    }
    // Colours: icons (12, 0), value-row labels from their table, lower labels (5, 0), arrows (26, 3),
    // the selector's first slot entry 0, each caption its entry twice.
    EXPECT_EQ(shown(list[2]).colour1, 12u);
    EXPECT_EQ(shown(list[20]).colour1, 6u);
    EXPECT_EQ(shown(list[20]).colour2, 9u);
    EXPECT_EQ(shown(list[22]).colour1, 8u);
    EXPECT_EQ(shown(list[24]).colour1, 5u);
    EXPECT_EQ(shown(list[31]).colour2, 3u);
    EXPECT_EQ(mem.u32(selector_word), list[33]);
    EXPECT_EQ(shown(list[33]).colour1, 0u);
    EXPECT_EQ(mem.u32(caption_word), list[34]);
    for (uint32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(shown(list[34 + p]).colour1, 30u + p);
        EXPECT_EQ(shown(list[34 + p]).colour2, 30u + p);
        EXPECT_EQ(shown(list[34 + p]).visible, p == 0) << "caption " << p;
    }
    // The digits: value rows (23, 0), (25, 0) with the glyph, (20, 0); the page numbers (20, 24) of page 0.
    EXPECT_EQ(shown(list[38]).colour1, 23u);
    EXPECT_EQ(shown(list[46]).colour1, 25u);
    EXPECT_EQ(shown(list[51]).colour1, 20u);
    // Object 55 is the first digit of the lower rows: 38 objects come before the numbers, then
    // four digits, four, the glyph, four and four.
    EXPECT_EQ(shown(list[55]).colour1, 1u);
    EXPECT_EQ(mem.u32(digits_word), list[71]);
    EXPECT_EQ(shown(list[71]).colour1, 20u);
    EXPECT_EQ(shown(list[71]).colour2, 24u);
    EXPECT_EQ(mem.u8(task + 0x91), 0u);
}

// A zero in either pointer table stands for the value 0. The digits are still created, so the
// object count and all list positions stay as in the full screen.
TEST_F(StatusScreen, AValueTableWithoutItsAddressShowsZero) {
    mem.write_u32(value_pointers, 0);
    mem.write_u32(page_values, 0);
    open();
    const std::vector<uint32_t> list = objects();
    ASSERT_EQ(list.size(), 95u);
    EXPECT_EQ(shown(list[38]).entry_word, bank_entry_word(541, 9));
    // Halfword +0x2E of the object's record is the offset into the digit strip, and offset 0 is
    // the digit 0.
    EXPECT_EQ(mem.u16(mem.u32(list[38] + 0x30) + 0x2E), 0u) << "V0's ones digit is 0";
    EXPECT_TRUE(shown(list[38]).visible);
    EXPECT_FALSE(shown(list[39]).visible) << "and its leading zeros hidden";
    EXPECT_TRUE(shown(list[71]).visible);
    EXPECT_FALSE(shown(list[72]).visible) << "the page's slot numbers show 0 too";
}

TEST_F(StatusScreen, TheGameByteChoosesThePictures) {
    mem.write_u8(gs + 0xF4, 3);
    open();
    mem.write_u32(task + 0x1C, setup);
    // The objects behind `dark` belong to the first build and are destroyed before the set-up
    // builds the screen again.
    call(s11::destroy_object_chain_address, {mem.u32(dark + 0x10)});
    step();
    ASSERT_GE(sprites->calls.size(), 14u);
    // With the game byte at 3 the pair starts at entry 30; with 0 it starts at 28.
    EXPECT_EQ(sprites->calls[12].entry, 30u);
    EXPECT_EQ(sprites->calls[13].entry, 31u);
}

TEST_F(StatusScreen, TheStickTurnsThePageAndRebuildsTheSlotNumbers) {
    open();
    struct Move {
        uint16_t sticks;
        int8_t page;
    };
    // 0x0800 goes a page back and 0x0400 a page on, both wrapping between 0 and 3. With both bits
    // set (0x0C00) the step back wins: page 1 becomes 0.
    const Move moves[] = {{0x0800, 3}, {0x0400, 0}, {0x0400, 1}, {0x0C00, 0}, {0x0800, 3}, {0x0400, 0}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << std::hex << m.sticks << std::dec << " to page " << int{m.page});
        sprites->calls.clear();
        sounds->clear_calls();
        const testbench::MemorySnapshot before(rdram());
        step(0, m.sticks);
        EXPECT_EQ(screen_changes(before), "");
        EXPECT_EQ(static_cast<int8_t>(mem.u8(task + 0x91)), m.page);
        EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{768}));
        EXPECT_EQ(sprites->calls, page_numbers(static_cast<uint32_t>(m.page)));
        const std::vector<uint32_t> list = objects();
        // The turn creates 24 digits and removes 24, so the total stays at 95 and the new digits
        // again start at index 71.
        EXPECT_EQ(list.size(), 95u) << "the old page's digits went";
        // The stored word has to follow the rebuild, for the next turn starts from it to find the
        // digits it replaces.
        EXPECT_EQ(mem.u32(digits_word), list[71]);
        EXPECT_EQ(shown(list[71]).colour1, 20u + static_cast<uint32_t>(m.page));
        for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(shown(list[34 + p]).visible, static_cast<int8_t>(p) == m.page);
        EXPECT_EQ(mem.u8(task + 0x94), 0u);
    }
    sprites->calls.clear();
    sounds->clear_calls();
    step();
    EXPECT_TRUE(sprites->calls.empty()) << "no turn, no rebuild";
    EXPECT_TRUE(sounds->calls().empty());
}

TEST_F(StatusScreen, TheSelectorPulsesOnPhaseSlotZero) {
    open();
    const uint32_t selector = mem.u32(selector_word);
    // The counter gets a known start, since the expected colours depend on its exact phase: 256 a
    // step, 8192 for the full cycle.
    mem.write_u16(phase_counter, 0);
    step();
    EXPECT_EQ(mem.u16(phase_counter), 256u);
    for (int i = 0; i < 7; ++i) step();
    EXPECT_EQ(mem.u16(phase_counter), 2048u) << "a quarter of the 32-frame cycle";
    const uint32_t r = mem.u32(selector + 0x30);
    EXPECT_EQ(mem.bytes(r + 0x08, 3), rgb(1)) << "(1 + sin) / 2 = 1: palette entry 1";
    // Sixteen more steps bring the counter to 24 * 256 = 6144, where the sine is -1 and the blend
    // (1 - 1) / 2 = 0.
    for (int i = 0; i < 16; ++i) step();
    EXPECT_EQ(mem.bytes(r + 0x08, 3), rgb(0)) << "and at three quarters entry 0";
}

TEST_F(StatusScreen, BRemovesTheScreenAndStartLeaves) {
    open();
    step(0x4000);
    EXPECT_EQ(objects(), (std::vector<uint32_t>{dark}));
    EXPECT_EQ(last_exit(), (std::vector<uint32_t>{task, menu_setup, 3, 0}));
    mem.write_u32(task + 0x1C, setup);
    step();
    // A page turn comes before Start, so the way out also has to remove digits that were rebuilt
    // after the set-up.
    step(0, 0x0400);
    exits->clear_calls();
    // Start takes `dark` away as well, which B leaves standing.
    step(0x1000);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(last_exit(), (std::vector<uint32_t>{task, menu_leave, 3, 1}));
}

}  // namespace
