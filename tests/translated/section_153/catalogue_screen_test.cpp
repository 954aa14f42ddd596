// The catalogue screen on the screen task: the category menu (built after
// resource 291, its highlight and moves, A/B/START ignored in a frame with
// stick movement), A lifting the chosen box, the entry lists of synthetic
// records with 0, 10 and 12 present and one with more than the list holds,
// scrolling (also up and down in one frame), B sliding the box back; then
// category 3's topic menu, its sequence pages (page p: p names, p - 1 arrows)
// and topic pages, and the exits with hook index 4.
#include <string>

#include "menu_screen_fixture.h"

namespace {

using namespace menu_screens;

// These are the values handler() is compared with to tell which state the screen is in. An
// ordinary category goes through setup, category_menu, rise, list_setup and list_update, then back
// by return_slide. Category 3 leaves rise for topic_menu instead, and from there opens
// sequence_page or topic_page.
constexpr uint32_t setup = 0x8037FE88, category_menu = 0x8037FED4, rise = 0x803800C4, list_setup = 0x80380168;
constexpr uint32_t list_update = 0x803803E4, return_slide = 0x803804F0, topic_menu = 0x80380584;
constexpr uint32_t sequence_page = 0x80380778, topic_page = 0x80380908;
constexpr uint32_t label_entries = 0x80388C00, range_starts = 0x80388CD8, range_ends = 0x80388CDC;
constexpr uint32_t topic_titles = 0x80388C04, records = 0x80183CE0, names = 0x80184140;
// From entry_list to title_word there are 60 bytes: 59 record indices and the closing 255. One
// more index would overwrite title_word.
constexpr uint32_t entry_list = 0x8038A960, title_word = 0x8038A99C, box_word = 0x8038A9B0, label_word = 0x8038A9B4;
constexpr uint32_t anchor_word = 0x8038A9C4, arrow_word = 0x8038A9C0, topic_box_word = 0x8038A9B8;
constexpr uint32_t name_texts = 0x80593000;
// Gives each chain element an address of its own, so a printed pointer tells which element was
// asked for. Length 3, variant 1, position 2 gives 0x80594312. Variant and position must stay
// below 16, or two elements could share an address.
constexpr uint32_t chain_name(uint32_t length, uint32_t variant, uint32_t position) {
    return 0x80594000 + 0x100 * length + 0x10 * variant + position;
}

class CatalogueScreen : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        mem.write_bytes(label_entries, {11, 12, 13, 14});
        // Category 0: records 0..19, none present; 1: 20..39, ten present; 2: 40..59, twelve present.
        mem.write_bytes(range_starts, {0, 20, 40, 60});
        // The ends are exclusive: category 1 covers 20 up to but not including 40.
        mem.write_bytes(range_ends, {20, 40, 60, 80});
        // 180 records end before the name table (0x80184140).
        for (uint32_t i = 0; i < 180; ++i) {
            // Category 1 has its odd records present, 21 to 39, so its list must skip gaps.
            // Category 2 has an unbroken run, 40 to 51, followed by eight absent ones.
            const bool present = (i >= 20 && i < 40 && i % 2 == 1) || (i >= 40 && i < 52);
            // A record is six bytes. Byte 0 marks it present and byte 3 is the number printed
            // beside the name, so record 21 shows 121. The cast wraps from record 156 on, beyond
            // the rows whose numbers the tests compare.
            mem.write_bytes(records + 6 * i, {static_cast<uint8_t>(present ? 1 : 0), 0, 0, static_cast<uint8_t>(i + 100), 0, 0});
            mem.write_u32(names + 4 * i, name_texts + 0x20 * i);
            const std::string name = "E" + std::to_string(i);
            mem.write_string(name_texts + 0x20 * i, name.c_str());
        }
        // Just the title pointers are set up; the tests compare addresses, not title text.
        for (uint32_t j = 0; j < 5; ++j) mem.write_u32(topic_titles + 4 * j, 0x80595000 + 0x10 * j);
        chains = std::make_unique<testbench::PatchedEntryFake>(s11::get_sequence_entry_word_address, s11::get_sequence_entry_word);
        chains->on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t length = static_cast<uint32_t>(c->r4) & 0xFF, variant = static_cast<uint32_t>(c->r5) & 0xFF;
            const uint32_t position = static_cast<uint32_t>(c->r6) & 0xFF;
            // Variants 0 and 1 are as long as the length asked for, which the sequence pages use.
            // From variant 2 on, the length comes from topic_chain_length, so a test can set it.
            // Positions at or past the limit answer 0, which ends the chain.
            const uint32_t limit = variant >= 2 ? topic_chain_length : length;
            c->r2 = position < limit ? static_cast<int32_t>(chain_name(length, variant, position)) : 0;
        });
        // A row's name buffer is reused for the next row: keep its text as print_text got it.
        texts->on_call([this](uint8_t* rdram, zephr_context* c) {
            std::string text;
            // The format address in r7 marks a named row. Just for that format is the third stack
            // word, at sp + 0x18, followed as a pointer to text; under other formats it may hold
            // something else.
            if (static_cast<uint32_t>(c->r7) == 0x803899FCu)
                for (uint32_t a = zephr::load_u32(rdram, static_cast<uint32_t>(c->r29) + 0x18); zephr::load_u8(rdram, a) != 0; ++a)
                    text += static_cast<char>(zephr::load_u8(rdram, a));
            // An entry is added for each call, empty when it is not a named row, so the newest
            // entries line up one to one with the newest calls in the log.
            printed.push_back(text);
        });
    }
    void TearDown() override {
        // The patch was made after the base SetUp, so it is released before the base TearDown.
        chains.reset();
        MenuScreenTest::TearDown();
    }
    void open() {
        // Byte 0x97 of the task holds the chosen category. It is cleared here because tests that
        // open the screen repeatedly would otherwise start on the last choice.
        mem.write_u8(task + 0x97, 0);
        open_screen(setup, category_menu);
    }
    // From the category menu: category c chosen and the slide run to its end.
    void choose(int8_t c) {
        mem.write_u8(task + 0x97, static_cast<uint8_t>(c));
        step(0x8000);
        // A failed ASSERT leaves this helper but not the test that called it, so callers check
        // handler() again afterwards.
        ASSERT_EQ(handler(), rise);
        // The limit of 40 frames turns a slide that does not end into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 40 && handler() == rise; ++i) step();
    }
    // The category menu as spawn_category_menu builds it, and its colours for the chosen category.
    void expect_category_menu(int8_t chosen) {
        const std::vector<uint32_t> list = objects();
        // Eleven objects: the dark one, two more before the boxes, four boxes from index 3 and
        // four labels from index 7. The box and label words point at the first of each four.
        ASSERT_EQ(list.size(), 11u);
        EXPECT_EQ(list[0], dark);
        EXPECT_EQ(mem.u32(title_word), list[1]);
        EXPECT_EQ(mem.u32(box_word), list[3]);
        EXPECT_EQ(mem.u32(label_word), list[7]);
        EXPECT_EQ(shown(list[2]).colour1, 1u);
        for (int32_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown(list[3 + i]).y, 75 + 30 * i);
            EXPECT_EQ(shown(list[3 + i]).entry_word, bank_entry_word(542, 1));
            EXPECT_EQ(shown(list[7 + i]).entry_word, bank_entry_word(542, 11 + i));
            EXPECT_EQ(shown(list[3 + i]).colour1, i == chosen ? 16u : 2u);
            EXPECT_EQ(shown(list[3 + i]).colour2, i == chosen ? 17u : 0u);
            EXPECT_EQ(shown(list[7 + i]).colour1, i == chosen ? 1u : 2u);
        }
    }
    // The printed rows of the list, slot 2.. in order: the name shown, or "" for a blank row.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (size_t k = 0; k < texts->calls().size(); ++k) {
            const auto& c = texts->calls()[k];
            // Slots 2 to 11 are the ten list rows; other slots hold text that is not part of the
            // list.
            if (c.a0 < 2 || c.a0 > 11) continue;
            if (c.a3 == 0x80389A08) {
                out.push_back("");
                continue;
            }
            EXPECT_EQ(c.a3, 0x803899FCu);
            EXPECT_EQ(c.a1, 55u);
            // Rows are 13 apart, from y 70 in slot 2 to y 187 in slot 11.
            EXPECT_EQ(c.a2, 70 + 13 * (c.a0 - 2));
            EXPECT_EQ(c.stack[0], 255u);
            EXPECT_EQ(c.stack[1], 0u);
            // The call log gets cleared during a test but printed keeps growing, so the index
            // counts from the end. With 40 texts kept and 12 calls in the log, call 2 has text 30.
            const std::string& padded = printed[printed.size() - texts->calls().size() + k];
            // The name is padded to a fixed width; it ends at the first space or at the 0xA1 that
            // starts the half-width filler.
            const std::string name = padded.substr(0, padded.find_first_of(" \xA1"));
            out.push_back(name + "#" + std::to_string(c.stack[3]));
        }
        return out;
    }
    bool visible(uint32_t object) const { return mem.u8(object + 0x22) != 0; }

    // Read by the fake at the time of each call, so a test may change it between pages.
    uint32_t topic_chain_length = 5;
    std::vector<std::string> printed;
    std::unique_ptr<testbench::PatchedEntryFake> chains;
};

TEST_F(CatalogueScreen, TheCategoryMenuIsBuiltOnceItsResourceIsLoaded) {
    // The loader answers 0 twice and 1 from then on, so the menu may not be built before the third
    // step.
    loader->script_returns({0, 0}, 1);
    mem.write_u8(task + 0x97, 0);
    mem.write_u32(task + 0x1C, setup);
    // B and START together (0x4000 and 0x1000) while the resource is still loading must not leave
    // the screen.
    step(0x5000);
    step();
    EXPECT_EQ(objects(), (std::vector<uint32_t>{dark}));
    EXPECT_TRUE(exits->calls().empty());
    step();
    EXPECT_EQ(handler(), category_menu);
    EXPECT_EQ(loader->calls().back().a1, 291u);
    // Ten sprites: two fixed ones, four boxes at y 75, 105, 135 and 165, then four labels at the
    // same heights. The label entries 11 to 14 are the bytes SetUp wrote at label_entries.
    std::vector<SpriteCall> expected = {{38, 112, 37, 96, 20, 0, 0, 255, 526, 6}, {102, 112, 40, 96, 16, 0, 0, 255, 542, 0}};
    for (int32_t i = 0; i < 4; ++i) expected.push_back({102, 120, 75 + 30 * i, 80, 16, 0, 0, 255, 542, 1});
    for (int32_t i = 0; i < 4; ++i) expected.push_back({102, 120, 75 + 30 * i, 80, 16, 0, 0, 255, 542, 11u + static_cast<uint32_t>(i)});
    EXPECT_EQ(sprites->calls, expected);
    expect_category_menu(0);
}

TEST_F(CatalogueScreen, TheHighlightMovesAndButtonsWaitForAStillStick) {
    open();
    step(0x8000, 0x0800);
    EXPECT_EQ(mem.u8(task + 0x97), 0u) << "up on category 0 does nothing";
    EXPECT_TRUE(sounds->calls().empty());
    EXPECT_EQ(handler(), category_menu) << "A is not read with the stick moving";
    // Four moves down from category 0: three reach category 3 and the fourth is ignored, which is
    // why three sounds are expected. B is pressed in the same frames.
    for (int i = 0; i < 4; ++i) step(0x4000, 0x0400);
    EXPECT_EQ(mem.u8(task + 0x97), 3u);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{768, 768, 768})) << "down on category 3 plays nothing";
    EXPECT_TRUE(exits->calls().empty()) << "B is not read with the stick moving";
    expect_category_menu(3);
    step(0, 0x0800);
    expect_category_menu(2);
}

TEST_F(CatalogueScreen, AKeepsTheChosenBoxAndLiftsIt) {
    open();
    mem.write_u8(task + 0x97, 2);
    step(0x8000);
    EXPECT_EQ(handler(), rise);
    const std::vector<uint32_t> list = objects();
    ASSERT_EQ(list.size(), 3u);
    // The box and label words, which pointed at the first of four, now point at the kept pair: y
    // 135 is 75 + 2 * 30, and entry 13 is 11 + 2.
    EXPECT_EQ(list[1], mem.u32(box_word));
    EXPECT_EQ(list[2], mem.u32(label_word));
    EXPECT_EQ(shown(list[1]).y, 135);
    EXPECT_EQ(shown(list[2]).entry_word, bank_entry_word(542, 13));
    EXPECT_EQ(mem.u32(anchor_word), dark);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{260}));
    int frames = 0;
    while (handler() == rise && frames < 40) {
        step();
        ++frames;
    }
    EXPECT_EQ(handler(), list_setup);
    EXPECT_EQ(shown(mem.u32(box_word)).y, 40);
}

TEST_F(CatalogueScreen, EntryListsOfNoneTenAndTwelvePresentRecords) {
    struct Case {
        int8_t category;
        uint32_t count;
        bool down_arrow;
    };
    // With ten rows on screen, these are an empty list, one that exactly fills it and one that
    // needs scrolling; the down arrow belongs to the last alone.
    const Case cases[] = {{0, 0, false}, {1, 10, false}, {2, 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.category});
        open();
        choose(c.category);
        ASSERT_EQ(handler(), list_setup);
        clear_logs();
        // Taken after the slide, so the check covers just what the list setup step writes.
        const testbench::MemorySnapshot before(rdram());
        step();
        EXPECT_EQ(screen_changes(before), "");
        EXPECT_EQ(handler(), list_update);
        EXPECT_EQ(mem.u8(task + 0x95), c.count);
        EXPECT_EQ(mem.u8(entry_list + c.count), 255u);
        std::vector<std::string> expected;
        for (uint32_t r = 0; r < 10; ++r) {
            if (r >= c.count) {
                expected.push_back("");
                continue;
            }
            // Turns a row into a record index: in category 1 row 3 is record 27, in category 2 it
            // is record 43.
            const uint32_t i = c.category == 1 ? 21 + 2 * r : 40 + r;
            EXPECT_EQ(mem.u8(entry_list + r), i);
            expected.push_back("E" + std::to_string(i) + "#" + std::to_string(i + 100));
        }
        EXPECT_EQ(rows(), expected);
        if (c.count > 0) {
            // Three characters: 245 - 30 = 215 tenths, the half filler and 21 spaces.
            EXPECT_EQ(printed[printed.size() - texts->calls().size()], expected[0].substr(0, 3) + "\xA1\xB8" + std::string(21, ' '));
        }
        ASSERT_EQ(sprites->calls.size(), 5u);
        EXPECT_EQ(sprites->calls[1], (SpriteCall{118, 32, 68, 256, 136, 0, 0, 255, 542, 7}));
        EXPECT_EQ(sprites->calls[4], (SpriteCall{230, 41, 190, 8, 8, 0, 8, 255, 521, 5}));
        // arrow_word points at the up arrow; the down arrow is the next object in the chain,
        // reached through the link at 0x10.
        const uint32_t up = mem.u32(arrow_word);
        EXPECT_FALSE(visible(up));
        EXPECT_FALSE(visible(mem.u32(up + 0x10))) << "both arrows start hidden";
        // The arrows get their visibility in the update state, so one more frame is needed after
        // the setup.
        step();
        EXPECT_FALSE(visible(up)) << "at the top";
        EXPECT_EQ(visible(mem.u32(up + 0x10)), c.down_arrow);
        step(0x4000);
        EXPECT_EQ(handler(), return_slide);
        for (int i = 0; i < 40 && handler() == return_slide; ++i) step();
        EXPECT_EQ(handler(), category_menu);
        expect_category_menu(c.category);
        // Removes the objects linked after the dark one, so the next case opens on a screen
        // without leftovers.
        call(s11::destroy_object_chain_address, {mem.u32(dark + 0x10)});
    }
}

TEST_F(CatalogueScreen, TwelveEntriesScrollTwoRows) {
    open();
    choose(2);
    step();
    clear_logs();
    step(0, 0x0800);
    // Byte 0x96 holds the first row shown. With 12 entries and 10 rows it runs from 0 to 2.
    EXPECT_EQ(mem.u8(task + 0x96), 0u);
    EXPECT_TRUE(sounds->calls().empty());
    // 0x0C00 is up (0x0800) and down (0x0400) in one frame.
    step(0, 0x0C00);
    EXPECT_EQ(mem.u8(task + 0x96), 1u) << "at the top only the step down happens";
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{768}));
    sounds->clear_calls();
    texts->clear_calls();
    step(0, 0x0C00);
    EXPECT_EQ(mem.u8(task + 0x96), 1u) << "in the middle up and down cancel";
    EXPECT_TRUE(sounds->calls().empty());
    // No text calls: a cancelled move must not redraw the rows either.
    EXPECT_TRUE(texts->calls().empty());
    step(0, 0x0400);
    // The first of these two moves reaches row 2 and the second is refused at the end, so one
    // sound is expected for both.
    step(0, 0x0400);
    EXPECT_EQ(mem.u8(task + 0x96), 2u) << "the last page starts at row 2";
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{768}));
    const std::vector<std::string> shown_rows = rows();
    ASSERT_EQ(shown_rows.size(), 10u);
    EXPECT_EQ(shown_rows.front(), "E42#142");
    EXPECT_EQ(shown_rows.back(), "E51#151");
    const uint32_t up = mem.u32(arrow_word);
    EXPECT_TRUE(visible(up));
    EXPECT_FALSE(visible(mem.u32(up + 0x10))) << "the down arrow hides at the end";
    step(0x1000);
    EXPECT_EQ(last_exit(), (std::vector<uint32_t>{task, menu_leave, 4, 1}));
}

TEST_F(CatalogueScreen, AListNeverPassesItsFiftyNineIndices) {
    // Category 2 now covers 100 up to 170, and all 70 records are marked present, eleven more than
    // the list can hold.
    mem.write_bytes(range_starts, {0, 20, 100, 60});
    mem.write_bytes(range_ends, {20, 40, 170, 80});
    for (uint32_t i = 100; i < 170; ++i) mem.write_u8(records + 6 * i, 1);
    // A marker in the word right behind the list, to show whether the closing 255 or an index
    // spills over.
    mem.write_u32(title_word, 0x12345678);
    mem.write_u8(task + 0x97, 2);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(0x8037ED08, {task, object_array}), 59u);
    // The list is cut, not refused: its 59 indices are records 100 to 158, and the 255 takes byte
    // 59, the last one before title_word.
    EXPECT_EQ(mem.u8(entry_list + 58), 158u);
    EXPECT_EQ(mem.u8(entry_list + 59), 255u);
    EXPECT_EQ(mem.u32(title_word), 0x12345678u) << "the word after the list is untouched";
    // The builder may change the list and the first-row byte 0x96. The entry count at 0x95 is not
    // among the allowed changes; the count comes back as the return value.
    EXPECT_EQ(unexpected_changes(before, {{entry_list, 60}, {task + 0x96, 1}}), "");
}

TEST_F(CatalogueScreen, BAndStartOnTheCategoryMenu) {
    open();
    step(0x4000);
    // B keeps the dark object and exits to menu_setup with 0 as the last argument, while START
    // below removes the dark object too and exits to menu_leave with 1.
    EXPECT_EQ(objects(), (std::vector<uint32_t>{dark}));
    EXPECT_EQ(last_exit(), (std::vector<uint32_t>{task, menu_setup, 4, 0}));
    open();
    step(0x1000);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(last_exit(), (std::vector<uint32_t>{task, menu_leave, 4, 1}));
}

// ---- category 3: the topic menu and its pages ------------------------------------------

class CatalogueTopics : public CatalogueScreen {
protected:
    void to_topic_menu() {
        open();
        choose(3);
        ASSERT_EQ(handler(), topic_menu);
    }
    // The titles printed by the last show_topic_menu: (slot, y, format, brightness).
    void expect_titles(int8_t chosen) {
        // The log may hold earlier drawings of the menu, so the last five calls are the ones
        // compared.
        const auto& calls = texts->calls();
        ASSERT_GE(calls.size(), 5u);
        for (uint32_t j = 0; j < 5; ++j) {
            const auto& c = calls[calls.size() - 5 + j];
            SCOPED_TRACE(j);
            const bool on = static_cast<int8_t>(j) == chosen;
            EXPECT_EQ(std::vector<uint32_t>({c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2]}),
                      std::vector<uint32_t>({2 + j, 2000, 75 + 22 * j, on ? 0x803899D0u : 0x803899D8u, on ? 255u : 130u, 0,
                                             0x80595000 + 0x10 * j}));
            EXPECT_EQ(shown(objects()[3 + j]).colour1, on ? 16u : 2u);
        }
    }
    // The names a page printed and the arrows shown under them.
    uint32_t names_printed() const {
        // This counts over the whole log, so the log must be cleared before the page is drawn, or
        // the names of earlier pages are counted too.
        uint32_t n = 0;
        for (const auto& c : texts->calls())
            if (c.a0 >= 4 && c.a0 <= 8 && (c.a3 == 0x803899ECu || c.a3 == 0x803899F4u)) ++n;
        return n;
    }
    uint32_t row_arrows_shown() const {
        uint32_t n = 0;
        for (uint32_t o : objects()) {
            const ShownObject s = shown(o);
            // The row arrows are told apart from the page's other objects by their x of 156.
            if (s.x == 156 && visible(o)) ++n;
        }
        return n;
    }
};

TEST_F(CatalogueTopics, CategoryThreeOpensTheTopicMenu) {
    to_topic_menu();
    // Byte 0x97 is used again here: it held category 3 and now holds the topic, starting at 0.
    // Leaving the menu has to turn it back into a category.
    EXPECT_EQ(mem.u8(task + 0x97), 0u);
    const std::vector<uint32_t> list = objects();
    // Thirteen objects: the dark one, the category's box and label, five topic boxes from index 3
    // and five markers from index 8.
    ASSERT_EQ(list.size(), 13u);
    EXPECT_EQ(mem.u32(box_word), list[1]);
    EXPECT_EQ(shown(list[1]).y, 40);
    EXPECT_EQ(shown(list[1]).colour1, 16u);
    EXPECT_EQ(shown(list[2]).entry_word, bank_entry_word(542, 14));
    EXPECT_EQ(mem.u32(topic_box_word), list[3]);
    for (uint32_t j = 0; j < 5; ++j) {
        EXPECT_EQ(shown(list[3 + j]).y, static_cast<int32_t>(75 + 22 * j));
        EXPECT_FALSE(visible(list[8 + j])) << "marker " << j << " stays hidden";
        // SetUp provides four label entries, 11 to 14, so the fifth marker's entry is not
        // compared.
        if (j < 4) {
            EXPECT_EQ(shown(list[8 + j]).entry_word, bank_entry_word(542, 11 + j));
        }
    }
    expect_titles(0);
}

TEST_F(CatalogueTopics, TheTopicMovesAndIgnoresButtonsWithAMovingStick) {
    to_topic_menu();
    clear_logs();
    const testbench::MemorySnapshot before(rdram());
    step(0x8000, 0x0800);
    EXPECT_EQ(screen_changes(before), "");
    EXPECT_EQ(handler(), topic_menu);
    EXPECT_TRUE(sounds->calls().empty());
    expect_titles(0);
    for (int i = 0; i < 5; ++i) step(0x4000, 0x0400);
    EXPECT_EQ(mem.u8(task + 0x97), 4u);
    // Parentheses, not braces: this is four copies of 768. The fifth move down is refused on topic
    // 4 and plays nothing.
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>(4, 768)));
    EXPECT_EQ(handler(), topic_menu);
    expect_titles(4);
}

TEST_F(CatalogueTopics, SequencePagesShowPNamesAndPMinusOneArrows) {
    to_topic_menu();
    mem.write_u8(task + 0x97, 1);
    clear_logs();
    const testbench::MemorySnapshot before(rdram());
    step(0x8000);
    EXPECT_EQ(screen_changes(before), "");
    EXPECT_EQ(handler(), sequence_page);
    // Byte 0x91 holds the page number, which is also the length of the chains shown; it begins at
    // 2.
    EXPECT_EQ(mem.u8(task + 0x91), 2u);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{260}));
    const auto& title = texts->calls()[26];  // after the 26 blanked slots
    EXPECT_EQ(std::vector<uint32_t>({title.a0, title.a1, title.a2, title.a3, title.stack[0], title.stack[2]}),
              std::vector<uint32_t>({2, 2000, 40, 0x80389A24, 255, 0x80595010}));
    for (uint32_t p = 2; p <= 5; ++p) {
        SCOPED_TRACE(p);
        if (p > 2) {
            // names_printed and the page number search read the whole log, so it has to hold this
            // page alone.
            texts->clear_calls();
            sounds->clear_calls();
            step(0, 0x0100);
            EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{768}));
        }
        EXPECT_EQ(mem.u8(task + 0x91), p);
        EXPECT_EQ(names_printed(), p);
        EXPECT_EQ(row_arrows_shown(), p - 1);
        const uint32_t left = mem.u32(arrow_word);
        // The left arrow is hidden on the first page, 2, and the right arrow on the last, 5.
        EXPECT_EQ(visible(left), p != 2);
        EXPECT_EQ(visible(mem.u32(left + 0x10)), p != 5);
        bool number = false;
        for (const auto& c : texts->calls())
            if (c.a0 == 3 && c.a3 == 0x803899E0u && c.stack[1] == p) number = true;
        EXPECT_TRUE(number) << "the page number";
        for (const auto& c : texts->calls())
            if (c.a3 == 0x803899ECu) {
                // Names start in slot 4, so the slot less 4 is the position: on page 3, slot 5
                // must show 0x80594311.
                EXPECT_EQ(c.stack[2], chain_name(p, 1, c.a0 - 4));
            }
    }
    sounds->clear_calls();
    step(0, 0x0100);
    EXPECT_EQ(mem.u8(task + 0x91), 5u) << "right on page 5 does nothing";
    EXPECT_TRUE(sounds->calls().empty());
    // From page 5 the first three moves reach page 2 and the fourth is refused, leaving three
    // sounds.
    for (int i = 0; i < 4; ++i) step(0, 0x0200);
    EXPECT_EQ(mem.u8(task + 0x91), 2u) << "left stops on page 2";
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>(3, 768)));
    // B: the topic menu again, the open topic chosen.
    texts->clear_calls();
    step(0x4000);
    EXPECT_EQ(handler(), topic_menu);
    expect_titles(1);
}

TEST_F(CatalogueTopics, ATopicPageShowsItsChain) {
    for (uint32_t k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        topic_chain_length = k;
        to_topic_menu();
        mem.write_u8(task + 0x97, 3);
        clear_logs();
        step(0x8000);
        EXPECT_EQ(handler(), topic_page);
        EXPECT_EQ(names_printed(), k);
        EXPECT_EQ(row_arrows_shown(), k - 1);
        step(0x4000);
        EXPECT_EQ(handler(), topic_menu);
        expect_titles(3);
        call(s11::destroy_object_chain_address, {mem.u32(dark + 0x10)});
    }
}

TEST_F(CatalogueTopics, BOnTheTopicMenuSlidesBackToCategoryThree) {
    to_topic_menu();
    mem.write_u8(task + 0x97, 2);
    step(0x4000);
    EXPECT_EQ(handler(), return_slide);
    // The topic 2 chosen above is replaced by category 3, so the category menu comes back with the
    // right box lit.
    EXPECT_EQ(mem.u8(task + 0x97), 3u);
    EXPECT_EQ(objects().size(), 3u) << "the category box and label stay";
    for (int i = 0; i < 40 && handler() == return_slide; ++i) step();
    EXPECT_EQ(handler(), category_menu);
    expect_category_menu(3);
    // Opens category 3 a second time, to show that the box and words left by the slide back still
    // work.
    step(0x8000);
    for (int i = 0; i < 40 && handler() == rise; ++i) step();
    ASSERT_EQ(handler(), topic_menu);
    step(0x1000);
    EXPECT_EQ(last_exit(), (std::vector<uint32_t>{task, menu_leave, 4, 1}));
}

}  // namespace
