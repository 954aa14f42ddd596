// The options screen on the screen task: the twelve accessors through the
// module's two tables with their encodings; the set-up that waits for
// resource 292 and then builds the title, the grid and the cursor arrow,
// reads the choices and prints the eighteen texts; the cursor and choice
// moves with their sounds, the cursor row's setter every frame, and the two
// exits with hook index 5.
#include "menu_screen_fixture.h"
#include "velquora/section_153.h"

namespace {

using namespace menu_screens;

constexpr uint32_t setup = 0x803809A4, update = 0x80380C5C;
// Each accessor table holds six words, one function pointer per row, with the setters directly
// behind the getters. The text table has three pointers per row, so its rows are 12 bytes apart.
constexpr uint32_t getters = 0x80388BD0, setters = 0x80388BE8, row_texts = 0x80388C18;
constexpr uint32_t choices = 0x8038A950, title_word = 0x8038A99C, grid_word = 0x8038A9C8, arrow_word = 0x8038A9C0;
constexpr uint32_t getter_addresses[6] = {0x8037F138, 0x8037F15C, 0x8037F184, 0x8037F1AC, 0x8037F1D0, 0x8037F1F8};
constexpr uint32_t setter_addresses[6] = {0x8037F220, 0x8037F258, 0x8037F290, 0x8037F2C8, 0x8037F300, 0x8037F338};
// Indexed by row. The bytes aren't consecutive: +0x1A is skipped and row 3 uses a separate
// address, so a row's byte can't be computed from its number.
constexpr uint32_t option_bytes[6] = {gs + 0x17, gs + 0x18, gs + 0x19, 0x8017DCCC, gs + 0x1B, gs + 0x1C};
// Gives every text its own address, so a swapped row or column shows in the arguments. Row 2, text
// 1 is 0x80591210.
constexpr uint32_t text(uint32_t row, uint32_t k) { return 0x80591000 + 0x100 * row + 0x10 * k; }

// Fills the tables and option bytes that the set-up reads, so that both choices occur among the
// six rows when the screen opens.
class OptionsScreen : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        for (uint32_t i = 0; i < 6; ++i) {
            mem.write_u32(getters + 4 * i, getter_addresses[i]);
            mem.write_u32(setters + 4 * i, setter_addresses[i]);
            mem.write_words(row_texts + 12 * i, {text(i, 0), text(i, 1), text(i, 2)});
        }
        // Choice 1 on rows 0, 2, 4; choice 2 on rows 1, 3, 5.
        for (uint32_t i = 0; i < 6; ++i) mem.write_u8(option_bytes[i], 0xEE);
        // Rows 1, 3 and 5 keep 0xEE, which their getters report as choice 2. Row 0 needs 0 for
        // choice 1, while rows 2 and 4 need 1, because the encodings differ by row.
        mem.write_u8(option_bytes[0], 0);
        mem.write_u8(option_bytes[2], 1);
        mem.write_u8(option_bytes[4], 1);
    }
    void open() { open_screen(setup, update); }
    uint8_t choice(uint32_t i) const { return mem.u8(choices + i); }
};

TEST_F(OptionsScreen, TheAccessorsReadAndWriteTheirBytes) {
    struct Getter {
        uint32_t row;
        uint8_t byte;
        uint32_t result;
    };
    // Rows 0 and 3 read zero as choice 1 and nonzero as choice 2. The other rows read 1 as choice
    // 1 and the other tested values as choice 2, so a getter doesn't return anything outside 1 and
    // 2 here.
    const Getter gets[] = {{0, 0, 1}, {0, 1, 2}, {0, 0xFF, 2}, {1, 1, 1}, {1, 0xFF, 2}, {1, 0, 2}, {2, 1, 1}, {2, 2, 2},
                           {3, 0, 1}, {3, 1, 2}, {4, 1, 1}, {4, 0, 2}, {5, 1, 1}, {5, 9, 2}};
    for (const Getter& g : gets) {
        mem.write_u8(option_bytes[g.row], g.byte);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(mem.u32(getters + 4 * g.row)), g.result) << "row " << g.row << " byte " << int{g.byte};
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
    struct Setter {
        uint32_t row, choice;
        uint8_t stored;
    };
    // Choice 2 is stored as 1 on rows 0 and 3, as 0xFF on rows 1 and 2, and as 0 on rows 4 and 5.
    // On row 1, choices 0 and 3 leave the planted 0xEE alone, and 0x101 counts as 1 because only
    // the low byte matters.
    const Setter sets[] = {{0, 1, 0},    {0, 2, 1},    {1, 1, 1}, {1, 2, 0xFF}, {2, 2, 0xFF}, {2, 1, 1},
                           {3, 1, 0},    {3, 2, 1},    {4, 1, 1}, {4, 2, 0},    {5, 1, 1},    {5, 2, 0},
                           {1, 0, 0xEE}, {1, 3, 0xEE}, {1, 0x101, 1}};
    for (const Setter& s : sets) {
        mem.write_u8(option_bytes[s.row], 0xEE);
        const testbench::MemorySnapshot before(rdram());
        call(mem.u32(setters + 4 * s.row), {s.choice});
        EXPECT_EQ(mem.u8(option_bytes[s.row]), s.stored) << "row " << s.row << " choice " << s.choice;
        EXPECT_EQ(unexpected_changes(before, {{option_bytes[s.row], 1}}), "");
    }
}

TEST_F(OptionsScreen, TheSetUpWaitsForItsResourceAndBuildsTheScreen) {
    // The loader answers 0 twice and 1 from then on, so the first two frames must leave the set-up
    // installed and the third one builds.
    loader->script_returns({0, 0}, 1);
    mem.write_u32(task + 0x1C, setup);
    step(0x5000);  // B and START are not read while the resource is missing
    step();
    EXPECT_EQ(handler(), setup);
    EXPECT_EQ(objects(), (std::vector<uint32_t>{dark}));
    EXPECT_TRUE(exits->calls().empty());
    ASSERT_EQ(loader->calls().size(), 2u);
    EXPECT_EQ(loader->calls()[0].a0, task);
    EXPECT_EQ(loader->calls()[0].a1, 292u);
    // A 7 can't come from a getter, so finding it afterwards proves that the null table entry was
    // skipped and the choice byte not written.
    mem.write_u8(choices + 3, 7);
    mem.write_u32(getters + 12, 0);  // row 3 keeps what it held
    // A stale cursor row from an earlier visit, which the set-up must bring back to 0.
    mem.write_u8(task + 0x96, 4);
    const testbench::MemorySnapshot before(rdram());
    step();
    EXPECT_EQ(screen_changes(before), "");
    EXPECT_EQ(handler(), update);
    // Two title sprites, then twelve grid boxes and the arrow make fifteen, and the dark rectangle
    // brings the object list to sixteen. Grid rows are 20 apart from y 70, so row 5 lies at 170.
    std::vector<SpriteCall> expected = {{38, 112, 37, 96, 20, 0, 0, 255, 526, 6}, {102, 128, 40, 64, 16, 0, 0, 255, 543, 0}};
    for (int32_t i = 0; i < 6; ++i) {
        expected.push_back({102, 148, 70 + 20 * i, 64, 16, 0, 0, 255, 543, 1});
        expected.push_back({102, 218, 70 + 20 * i, 64, 16, 0, 0, 255, 543, 1});
    }
    expected.push_back({102, 42, 74, 8, 8, 0, 0, 255, 521, 6});
    EXPECT_EQ(sprites->calls, expected);
    const std::vector<uint32_t> list = objects();
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list[0], dark);
    EXPECT_EQ(mem.u32(title_word), list[1]);
    // The stored word is the first grid box only. The boxes of row i follow at list positions 3 +
    // 2i and 4 + 2i, an order the checks below rely on.
    EXPECT_EQ(mem.u32(grid_word), list[3]);
    EXPECT_EQ(mem.u32(arrow_word), list[15]);
    EXPECT_EQ(shown(list[2]).colour1, 1u);
    EXPECT_EQ(shown(list[15]).colour1, 26u);
    EXPECT_EQ(shown(list[15]).colour2, 3u);
    EXPECT_EQ(mem.u8(task + 0x96), 0u);
    EXPECT_EQ(mem.bytes(choices, 6), (std::vector<uint8_t>{1, 2, 1, 7, 1, 2}));
    // The grid: the chosen box of each row (16, 17), the other (2, 0); row 0 bright, the others dim.
    for (uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ShownObject l = shown(list[3 + 2 * i]), r = shown(list[4 + 2 * i]);
        // Row 3 holds the planted 7, which is neither choice, so both of its boxes are expected in
        // the unchosen colours.
        const uint8_t c = choice(i);
        EXPECT_EQ(l.colour1, c == 1 ? 16u : 2u);
        EXPECT_EQ(l.colour2, c == 1 ? 17u : 0u);
        EXPECT_EQ(r.colour1, c == 2 ? 16u : 2u);
        const uint32_t alpha = i == 0 ? 255 : 110;
        EXPECT_EQ(mem.u8(mem.u32(list[3 + 2 * i] + 0x30) + 0xB), alpha);
        EXPECT_EQ(mem.u8(mem.u32(list[4 + 2 * i] + 0x30) + 0xB), alpha);
    }
    // The eighteen texts.
    ASSERT_EQ(texts->calls().size(), 18u);
    // Each row prints its name, left and right text in turn, in slots 2 + 3i to 4 + 3i, so row 5
    // ends at slot 19. Row 0 is the bright row with choice 1, which is why its right text stays at
    // 110.
    for (uint32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const uint32_t y = 70 + 20 * i;
        const auto& t = texts->calls()[3 * i];
        const auto& l = texts->calls()[3 * i + 1];
        const auto& r = texts->calls()[3 * i + 2];
        EXPECT_EQ(std::vector<uint32_t>({t.a0, t.a1, t.a2, t.a3, t.stack[0], t.stack[1], t.stack[2]}),
                  std::vector<uint32_t>({2 + 3 * i, 55, y, 0x80389A0C, i == 0 ? 255u : 110u, 0, text(i, 0)}));
        EXPECT_EQ(std::vector<uint32_t>({l.a0, l.a1, l.a2, l.a3, l.stack[0], l.stack[1], l.stack[2]}),
                  std::vector<uint32_t>({3 + 3 * i, 1180, y, 0x80389A14, i == 0 ? 255u : 110u, 0, text(i, 1)}));
        EXPECT_EQ(std::vector<uint32_t>({r.a0, r.a1, r.a2, r.a3, r.stack[0], r.stack[1], r.stack[2]}),
                  std::vector<uint32_t>({4 + 3 * i, 1250, y, 0x80389A1C, 110u, 0, text(i, 2)}));
    }
}

TEST_F(OptionsScreen, TheCursorAndTheChoicesMoveWithTheirSounds) {
    open();
    step(0, 0x0800);
    EXPECT_EQ(mem.u8(task + 0x96), 0u) << "up on row 0 does nothing";
    EXPECT_TRUE(sounds->calls().empty());
    // 0x0C00 is up and down together. Up can't move from row 0, and that must not swallow the down
    // direction.
    step(0, 0x0C00);
    EXPECT_EQ(mem.u8(task + 0x96), 1u) << "up on row 0 with down moves down";
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{768}));
    sounds->clear_calls();
    step(0, 0x0100);
    EXPECT_EQ(choice(1), 2u);
    EXPECT_TRUE(sounds->calls().empty()) << "right on choice 2 plays nothing";
    // Goes back to choice 1 first, so that the next step to the right is a real change and has a
    // sound and an option byte to check.
    step(0, 0x0200);
    const testbench::MemorySnapshot before(rdram());
    step(0, 0x0100);
    // Moving the choice also runs the row's setter in the same frame, so the game state byte at
    // +0x18 changes along with the screen.
    EXPECT_EQ(screen_changes(before, {{gs + 0x18, 1}}), "") << "the cursor row's option byte and the screen only";
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{768, 768}));
    EXPECT_EQ(mem.u8(gs + 0x18), 0xFFu) << "choice 2 of the row of +0x18 stores 0xFF";
    step(0, 0x0200);
    EXPECT_EQ(mem.u8(gs + 0x18), 1u);
    // Four steps would reach row 5 from row 1; the two extra ones check that the cursor neither
    // wraps nor runs past the tables.
    for (int i = 0; i < 6; ++i) step(0, 0x0400);
    EXPECT_EQ(mem.u8(task + 0x96), 5u) << "down stops on row 5";
    // The arrow follows the cursor row.
    EXPECT_EQ(shown(mem.u32(arrow_word)).y, 74 + 20 * 5);
}

TEST_F(OptionsScreen, TheCursorRowsSetterRunsEveryFrame) {
    open();
    // Installed after the screen is open, so the count covers just the steps below. No stick or
    // button is pressed in them, which shows that the setter doesn't wait for a change.
    testbench::PatchedEntryFake set_17(setter_addresses[0], velquora::section_153::set_option_17);
    step();
    step();
    ASSERT_EQ(set_17.calls().size(), 2u);
    // Only the low byte is compared, matching the setter, which ignores the upper bits of its
    // argument.
    EXPECT_EQ(set_17.calls()[1].a0 & 0xFF, 1u) << "with the row's current choice";
    mem.write_u32(setters, 0);
    step();
    EXPECT_EQ(set_17.calls().size(), 2u) << "a row without a setter writes nothing";
}

TEST_F(OptionsScreen, BReturnsToTheMenuAndStartLeavesThePauseScreen) {
    open();
    step(0x4000);
    EXPECT_EQ(last_exit(), (std::vector<uint32_t>{task, menu_setup, 5, 0}));
    EXPECT_EQ(objects(), (std::vector<uint32_t>{dark})) << "the dark rectangle survives";
    // Guards the subtraction in the next check, which would wrap around if fewer than 26 texts had
    // been recorded.
    ASSERT_GE(texts->calls().size(), 26u);
    EXPECT_EQ(texts->calls()[texts->calls().size() - 26].a0, 2u) << "slots 2 to 27 blanked";
    EXPECT_EQ(texts->calls().back().a0, 27u);

    // The exit routine is a recording fake in this fixture, so the set-up has to be installed by
    // hand to open the screen a second time.
    mem.write_u32(task + 0x1C, setup);
    step();
    exits->clear_calls();
    step(0x1000);
    EXPECT_EQ(last_exit(), (std::vector<uint32_t>{task, menu_leave, 5, 1}));
    EXPECT_TRUE(objects().empty()) << "START clears every object of the task";
}

}  // namespace
