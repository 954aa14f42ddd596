// A pak panel and its rows as the text system sees them: the panel cleared
// and then a status text or two entry rows, every entry form with its lines,
// the rows of the listing window, the five-step scroll of each kind with its
// clipping, and the clip of a row to the panel's band.
#include "pak_screens_fixture.h"

namespace records_test {
namespace {

// The five tables lie back to back, so a record of the wrong size would spill into its neighbour.
// Two 10-byte records fill listing_panels up to row_panels, and two more reach starts. The scroll
// table holds 24 bytes per kind, three start positions and then three step positions, which is why
// steps is starts + 12 and why four kinds end exactly at table_1.
constexpr uint32_t listing_panels = 0x801814B8, row_panels = 0x801814CC, starts = 0x801814E0, steps = 0x801814EC;
constexpr uint32_t table_1 = 0x80181540, table_2 = 0x80181560, scroll_kind = 0x801BEC50, scroll_offset = 0x801BEC52;
constexpr uint32_t entries = 0x80460000;

// A panel record: unread bytes +0, +2 and +6 hold values that would show if read.
std::vector<uint8_t> panel_record(uint8_t w_a, uint8_t w_b, int16_t x, uint8_t base, int16_t status_x) {
    // The halfwords are split by hand, high byte first, the order the guest reads them in: x = 180
    // becomes 0x00, 0xB4.
    return {0xE1, w_a, 0xE2, w_b, static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(x), 0x55, base,
            static_cast<uint8_t>(status_x >> 8), static_cast<uint8_t>(status_x)};
}

// A blanked window still gets a full call: its number, the text address and five zeros.
std::vector<uint32_t> blank(uint32_t window, uint32_t spec) { return {window, spec, 0, 0, 0, 0, 0}; }
// The height of 35 is the same full height from which the clip expectations below start, so the
// two have to change together.
std::vector<uint32_t> entry_window(uint32_t w, int32_t x, int32_t y) {
    return {w, 0x8018F644, static_cast<uint32_t>(x), static_cast<uint32_t>(y), 110, 35, 1, 0, 0, 0, 128, 128, 128, 128, 128};
}
// Guest arguments are 32-bit words, so a negative coordinate is compared by its bit pattern: -16
// becomes 0xFFFFFFF0.
uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }

// Seeds the guest tables with values that differ between panels and between the two panel tables,
// so a routine that takes the wrong record draws a wrong window, line or x. The tests build on the
// numbers set here: panel 0 has windows 1 and 2, lines from 8 and x 40; panel 1 has windows 3 and
// 4, lines from 16 and x 180.
class Listing : public PakScreensTest {
protected:
    void SetUp() override {
        PakScreensTest::SetUp();
        std::vector<uint8_t> panels = panel_record(1, 2, 40, 8, 77);
        for (uint8_t b : panel_record(3, 4, 180, 16, 211)) panels.push_back(b);
        mem.write_bytes(listing_panels, panels);
        // The row records name the windows in the opposite order to the panel records and use
        // another x, so drawing rows from the panel table would show at once.
        std::vector<uint8_t> rows = panel_record(2, 1, 44, 9, 0);
        for (uint8_t b : panel_record(4, 3, 170, 17, 0)) rows.push_back(b);
        mem.write_bytes(row_panels, rows);
        // Both tables get consecutive values, so a printed pair reveals its index: 0x37 with 0x77
        // can only come from index 6.
        for (uint32_t i = 0; i < 8; ++i) mem.write_u8(table_1 + i, static_cast<uint8_t>(0x31 + i));
        for (uint32_t i = 0; i < 32; ++i) mem.write_u8(table_2 + i, static_cast<uint8_t>(0x71 + i));
    }
    // The panel cleared: its seven lines and its two row windows.
    std::vector<TextCall> cleared(uint32_t base, uint32_t w_a, uint32_t w_b) {
        // The order matters, as the two groups of lines are cleared alternately: base 16 gives 16,
        // 20, 17, 21, 18, 22. Line base + 3 is not expected in the log.
        std::vector<TextCall> c;
        for (uint32_t i = 0; i < 3; ++i) {
            c.push_back(P({base + i, 0, 0, 0x8018F49C}));
            c.push_back(P({base + 4 + i, 0, 0, 0x8018F4A0}));
        }
        c.push_back(W(blank(w_a, 0x8018F4A4)));
        c.push_back(W(blank(w_b, 0x8018F4B4)));
        return c;
    }
    // An entry takes 8 bytes, and its first byte selects the form in which the row is drawn.
    void put_entry(uint32_t at, const std::vector<uint8_t>& bytes) { mem.write_bytes(at, bytes); }
};

// f is the address of the status's first text, from which the other texts are reached by fixed
// offsets; 0 means the panel is cleared and nothing more is drawn.
struct StatusText {
    uint32_t status, f;
};
std::ostream& operator<<(std::ostream& os, const StatusText& s) { return os << s.status; }
class StatusTexts : public Listing, public ::testing::WithParamInterface<StatusText> {};

TEST_P(StatusTexts, ClearThePanelThenShowTheStatusCentredOnIt) {
    const StatusText& s = GetParam();
    draw(0x8014307C, {uint32_t{1}, s.status + 0x100, entries});  // panel 1; only the status's low byte counts
    std::vector<TextCall> expected = cleared(16, 3, 4);
    if (s.f != 0) {
        for (const TextCall& c : std::vector<TextCall>{
                 P({16, 1211, 106, s.f, 4}), P({17, 0, 0, s.f + 4}), P({18, 0, 0, s.f + 4}), P({21, 0, 0, s.f + 8}),
                 P({22, 0, 0, s.f + 8}), W(blank(3, s.f + 12)), W(blank(4, s.f + 28))})
            expected.push_back(c);
    }
    EXPECT_EQ(log.size(), expected.size());
    expect_calls(expected);
}

// Statuses 4 and 5 share one set of texts, while 2, 8 and 255 only clear the panel.
const StatusText kStatusTexts[] = {{1, 0x8018F4C4}, {2, 0},   {3, 0x8018F4F0},  {4, 0x8018F548},  {5, 0x8018F548},
                                   {7, 0x8018F574}, {9, 0x8018F5A0}, {14, 0x8018F5CC}, {15, 0x8018F51C},
                                   {253, 0x8018F5F8}, {255, 0}, {8, 0}};
INSTANTIATE_TEST_SUITE_P(Statuses, StatusTexts, ::testing::ValuesIn(kStatusTexts));

TEST_F(Listing, StatusZeroDrawsTheTwoEntriesAsRows) {
    put_entry(entries, {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    draw(0x8014307C, {uint32_t{2}, uint32_t{0}, entries});  // panel 2 acts as panel 0
    std::vector<TextCall> expected = cleared(8, 1, 2);
    for (const TextCall& c : std::vector<TextCall>{W(entry_window(1, 40, 72)), P({4, 0, 0, 0x8018F680}),
                                                   P({5, 44, 82, 0x8018F684, 0}), P({6, 0, 0, 0x8018F69C}),
                                                   W(entry_window(2, 40, 118)), P({8, 0, 0, 0x8018F758}),
                                                   P({9, 44, 128, 0x8018F75C, 0}), P({10, 0, 0, 0x8018F778})})
        expected.push_back(c);
    EXPECT_EQ(log.size(), expected.size());
    expect_calls(expected);
}

using Entries = Listing;

// The clock halfword keeps its low six bits as the second number and the rest as the first: (5 <<
// 6) | 17 is 337 and prints as 5 and 17. The three lines stand at x + 4 and at y - 2, y + 10 and y
// + 22, so a row at (-20, 100) prints at x -16 and y 98, 110 and 122.
TEST_F(Entries, AUsedEntryShowsItsAreaItsByte3AndItsClock) {
    draw(0x8014456C, {uint32_t{3}, int32_t{-20}, uint32_t{100}, uint32_t{1}, uint32_t{0x12}, uint32_t{0x34},
                      uint32_t{(5u << 6) | 17u}, uint32_t{6}, uint32_t{2}});
    expect_calls({W(entry_window(3, -20, 100)), P({12, u(-16), 98, 0x8018F6BC, 0, 0x37, 0x77}),
                  P({13, u(-16), 110, 0x8018F71C, 0, 0x34}), P({14, u(-16), 122, 0x8018F73C, 0, 5, 17})});
    EXPECT_EQ(log.size(), 4u);

    // Area 255 selects a text that takes no table bytes, so index 0 must not show up as 0x31 and
    // 0x71. A clock of 0xFFFF gives the largest pair, 1023 and 63.
    draw(0x8014456C, {uint32_t{1}, uint32_t{10}, uint32_t{20}, uint32_t{1}, uint32_t{255}, uint32_t{9}, uint32_t{0xFFFF},
                      uint32_t{0}, uint32_t{0}});
    expect_calls({W(entry_window(1, 10, 20)), P({4, 14, 18, 0x8018F6A0, 0}), P({5, 14, 30, 0x8018F6DC, 0, 9}),
                  P({6, 14, 42, 0x8018F73C, 0, 0x3FF, 0x3F})});

    draw(0x8014456C, {uint32_t{1}, uint32_t{10}, uint32_t{20}, uint32_t{1}, uint32_t{3}, uint32_t{9}, uint32_t{0},
                      uint32_t{1}, uint32_t{3}});
    expect_calls({W(entry_window(1, 10, 20)), P({4, 14, 18, 0x8018F6BC, 0, 0x32, 0x72}),
                  P({6, 14, 42, 0x8018F73C, 0, 0, 0})});
    EXPECT_EQ(log.size(), 3u) << "byte +7 of 3 leaves line 1 as it was";

    draw(0x8014456C, {uint32_t{1}, uint32_t{10}, uint32_t{20}, uint32_t{1}, uint32_t{0}, uint32_t{0x19}, uint32_t{64},
                      uint32_t{7}, uint32_t{0x101}});  // byte +7 by its low byte: 1
    expect_calls({W(entry_window(1, 10, 20)), P({4, 14, 18, 0x8018F6BC, 0, 0x38, 0x78}),
                  P({5, 14, 30, 0x8018F6FC, 0, 0x19}), P({6, 14, 42, 0x8018F73C, 0, 1, 0})});
}

// One value of the used argument with the lines it must print; an empty list means only the window
// is set.
struct EntryForm {
    uint32_t used;
    std::vector<TextCall> lines;  // after the window, for window 2 at (30, 60)
};
std::ostream& operator<<(std::ostream& os, const EntryForm& f) { return os << f.used; }
class EntryForms : public Listing, public ::testing::WithParamInterface<EntryForm> {};

TEST_P(EntryForms, DrawTheirThreeLines) {
    draw(0x8014456C, {uint32_t{2}, uint32_t{30}, uint32_t{60}, GetParam().used, uint32_t{1}, uint32_t{2}, uint32_t{3},
                      uint32_t{4}, uint32_t{1}});
    std::vector<TextCall> expected{W(entry_window(2, 30, 60))};
    for (const TextCall& c : GetParam().lines) expected.push_back(c);
    EXPECT_EQ(log.size(), expected.size());
    expect_calls(expected);
}

// Forms 0 and 2 print their middle line at (x + 4, y + 10), forms 3 and 4 print two lines at x +
// 1, y + 4 and y + 16. Form 5 prints nothing, which other tests use to get bare windows, and 0x100
// equals form 0 because only the low byte counts.
const EntryForm kEntryForms[] = {
    {0, {P({8, 0, 0, 0x8018F680}), P({9, 34, 70, 0x8018F684, 0}), P({10, 0, 0, 0x8018F69C})}},
    {2, {P({8, 0, 0, 0x8018F758}), P({9, 34, 70, 0x8018F75C, 0}), P({10, 0, 0, 0x8018F778})}},
    {3, {P({8, 31, 64, 0x8018F77C, 0}), P({9, 31, 76, 0x8018F784, 0}), P({10, 0, 0, 0x8018F7A4})}},
    {4, {P({8, 31, 64, 0x8018F7A8, 0}), P({9, 31, 76, 0x8018F7B0, 0}), P({10, 0, 0, 0x8018F7D0})}},
    {5, {}},
    {0x100, {P({8, 0, 0, 0x8018F680}), P({9, 34, 70, 0x8018F684, 0}), P({10, 0, 0, 0x8018F69C})}},
};
INSTANTIATE_TEST_SUITE_P(Used, EntryForms, ::testing::ValuesIn(kEntryForms));

// Window 4 comes before 3 because the row table lists them that way for panel 1. With a second
// argument of 2 the same entries must draw nothing.
TEST_F(Listing, TheListingRowsNeedFlagOne) {
    put_entry(entries, {5, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0});
    draw(0x801439C0, {uint32_t{1}, uint32_t{1}, entries});
    expect_calls({W(entry_window(4, 170, 72)), W(entry_window(3, 170, 118))});
    EXPECT_EQ(log.size(), 2u);
    draw(0x801439C0, {uint32_t{1}, uint32_t{2}, entries});
    EXPECT_TRUE(log.empty());
}

// The clip of one row window to the band 66..158.
struct Clip {
    int32_t y;
    // The visible part of the window; a row wholly outside the band gets 0 for both.
    uint32_t top, height;
    // Negative counts the pixels cut at the top of a line, positive those cut at the bottom.
    int32_t clips[3];
};
std::ostream& operator<<(std::ostream& os, const Clip& c) { return os << c.y; }
class Clips : public Listing, public ::testing::WithParamInterface<Clip> {};

TEST_P(Clips, CutTheWindowAndGiveEachLineItsClip) {
    const Clip& c = GetParam();
    draw(0x80144A4C, {uint32_t{5}, uint32_t{24}, u(c.y), uint32_t{66}, uint32_t{0x1009E}});  // bottom: the low halfword
    std::vector<TextCall> expected{W({5, 0x8018F7D4, 24, c.top, c.height})};
    for (uint32_t k = 0; k < 3; ++k)
        expected.push_back(S({20 + k, 28, u(c.y - 2 + 12 * static_cast<int32_t>(k)), u(c.clips[k]) & 0xFF}));
    expect_calls(expected);
}

// At y 140 the window would end at 175, so 158 - 140 = 18 rows remain; its lines at 138, 150 and
// 162 lose 0, 5 and 17. At y 50 the top moves to 66 and 50 - 66 + 35 = 19 rows remain, with the
// lines at 48 and 60 cut by -18 and -6.
const Clip kClips[] = {{140, 140, 18, {0, 5, 17}}, {50, 66, 19, {-18, -6, 0}}, {160, 0, 0, {13, 25, 37}},
                       {80, 80, 35, {0, 0, 0}}};
INSTANTIATE_TEST_SUITE_P(Rows, Clips, ::testing::ValuesIn(kClips));

// Adds scroll positions that encode their own kind and row, and computes the clip expected for a
// window at any y.
class Scroll : public Listing {
protected:
    void SetUp() override {
        Listing::SetUp();
        for (uint32_t k = 0; k < 4; ++k)
            for (uint32_t i = 0; i < 3; ++i) {
                // Start x is 100 * kind + 10 * row + 1 and step x ends in 5 instead, so 321 can
                // only be the start of kind 3, row 2. Reading the step half by mistake would give
                // 325.
                mem.write_u16(starts + 24 * k + 4 * i, static_cast<uint16_t>(100 * k + 10 * i + 1));
                mem.write_u16(starts + 24 * k + 4 * i + 2, static_cast<uint16_t>(70 + 20 * i + k));
                mem.write_u16(steps + 24 * k + 4 * i, static_cast<uint16_t>(100 * k + 10 * i + 5));
                mem.write_u16(steps + 24 * k + 4 * i + 2, static_cast<uint16_t>(60 + 30 * i + k));
            }
        // The scroll tests pass the third entry, so entries on both sides of it are filled with
        // form 5 too, and a row drawn from a neighbour adds no text lines.
        for (uint32_t e = 0; e < 6; ++e) put_entry(entries + 8 * e, {5, 0, 0, 0, 0, 0, 0, 0});  // window only
    }
    // The calls of clip_entry_lines for window w at (x, y).
    std::vector<TextCall> clip_calls(uint32_t w, int32_t x, int32_t y) {
        int32_t t = y, h = 35;
        if (y < 66) {
            h = y - 66 + 35;
            t = 66;
        }
        if (158 < t + h) h = 158 - t;
        // A window entirely outside the band collapses to top 0 and height 0 rather than keeping a
        // negative height.
        if (h <= 0) h = t = 0;
        std::vector<TextCall> c{W({w, 0x8018F7D4, u(x), u(t), u(h)})};
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t yk = y - 2 + 12 * k;
            int32_t clip = 0;
            if (yk < 66) clip = yk - 66;
            // A line is cut once it reaches past the band's last pixel row: one at 145 gives 0,
            // one at 146 gives 1.
            if (157 < yk + 12) clip = yk + 13 - 158;
            c.push_back(S({4 * w + static_cast<uint32_t>(k), u(x + 4), u(yk), u(clip) & 0xFF}));
        }
        return c;
    }
};

// The kind is twice the panel plus the direction, so panel 1 with direction 1 is kind 3. The kind
// and a starting offset of 6 are left in guest memory, where the step routine picks them up on
// later calls.
TEST_F(Scroll, EachKindStartsItsThreeRowsAndClipsTheOneThatEnters) {
    const uint32_t e = entries + 16;
    struct Start {
        uint32_t panel, direction;
        uint32_t windows[3];
        bool down;
    };
    for (const Start& s : {Start{0, 0, {5, 1, 2}, true}, Start{0, 1, {1, 2, 5}, false}, Start{1, 0, {5, 3, 4}, true},
                           Start{1, 1, {3, 4, 5}, false}}) {
        const uint32_t k = 2 * s.panel + s.direction;
        draw(0x80143AC4, {s.panel, s.direction, e});
        EXPECT_EQ(mem.u8(scroll_kind), k);
        EXPECT_EQ(mem.s16(scroll_offset), 6);
        auto x = [&](uint32_t i) { return static_cast<int32_t>(100 * k + 10 * i + 1); };
        auto y = [&](uint32_t i) { return static_cast<int32_t>(70 + 20 * i + k); };
        std::vector<TextCall> expected;
        for (uint32_t i = 0; i < 3; ++i) {
            expected.push_back(W(entry_window(s.windows[i], x(i), y(i))));
            // Only one row is clipped at the start: the last of the three for kinds 0 and 2, the
            // first for kinds 1 and 3. Its clip calls come directly after its window call.
            if ((s.down && i == 2) || (!s.down && i == 0))
                for (const TextCall& c : clip_calls(s.windows[i], x(i), y(i))) expected.push_back(c);
        }
        EXPECT_EQ(log.size(), expected.size()) << k;
        expect_calls(expected);
    }
}

// The offset runs 6, 14, 22, 30, 38, 46, and the step that reaches 46 returns 1; earlier ones
// return 0. Kinds 0 and 2 subtract the offset from the table's y, the others add it. The offset is
// not reset between steps, so each iteration depends on the one before.
TEST_F(Scroll, FiveStepsOfEightPixelsEndTheScrollAndClearWindow5) {
    for (uint32_t k = 0; k < 4; ++k) {
        mem.write_u8(scroll_kind, static_cast<uint8_t>(k));
        mem.write_u16(scroll_offset, 6);
        const uint32_t kind_windows[4][3] = {{5, 1, 2}, {1, 2, 5}, {5, 3, 4}, {3, 4, 5}};
        const bool down = k == 0 || k == 2;
        for (int32_t offset : {14, 22, 30, 38, 46}) {
            const auto r = draw(0x80143B5C);
            EXPECT_EQ(mem.s16(scroll_offset), offset);
            std::vector<TextCall> expected;
            for (uint32_t i = 0; i < 3; ++i) {
                const int32_t x = static_cast<int32_t>(100 * k + 10 * i + 5), y = static_cast<int32_t>(60 + 30 * i + k);
                for (const TextCall& c : clip_calls(kind_windows[k][i], x, down ? y - offset : y + offset)) expected.push_back(c);
            }
            // Window 5 serves only during the scroll, so the last step blanks it and its four
            // lines, 20 to 23, after the rows have been moved.
            if (offset == 46) {
                expected.push_back(W(blank(5, 0x8018F624)));
                for (uint32_t j = 0; j < 4; ++j) expected.push_back(P({20 + j, 0, 0, 0x8018F634 + 4 * j}));
            }
            EXPECT_EQ(r.v0, offset == 46 ? 1u : 0u) << k << " " << offset;
            EXPECT_EQ(log.size(), expected.size()) << k << " " << offset;
            expect_calls(expected);
        }
    }
}

// Each kind's own starter and step, called as themselves, do what the dispatchers reach them for.
TEST_F(Scroll, TheStartersAndStepsOfEachKindAreTheDispatchersTargets) {
    const uint32_t starter[4] = {0x80143C08, 0x80143E38, 0x8014405C, 0x8014428C};
    const uint32_t step[4] = {0x80143D38, 0x80143F5C, 0x8014418C, 0x801443B0};
    for (uint32_t k = 0; k < 4; ++k) {
        // k / 2 and k % 2 undo the kind formula, so k = 3 asks for panel 1, direction 1.
        draw(0x80143AC4, {k / 2, k % 2, entries + 16});
        const std::vector<TextCall> through_dispatch = log;
        draw(starter[k], {entries + 16});
        EXPECT_EQ(log, through_dispatch) << k;
        mem.write_u8(scroll_kind, static_cast<uint8_t>(k));
        // At 38 the next step is the final one, so the comparison also covers the clearing of
        // window 5 and the return value 1.
        mem.write_u16(scroll_offset, 38);
        const auto dispatched = draw(0x80143B5C);
        const std::vector<TextCall> step_through_dispatch = log;
        // The dispatched step has already advanced the offset, so it must be put back for the
        // direct call to start from the same state.
        mem.write_u16(scroll_offset, 38);
        const auto direct = draw(step[k]);
        EXPECT_EQ(log, step_through_dispatch) << k;
        EXPECT_EQ(direct.v0, 1u);
        EXPECT_EQ(dispatched.v0, 1u);
    }
    draw(0x801444B0, {uint32_t{0x103}});  // only the window's low byte counts
    expect_calls({W(blank(3, 0x8018F624)), P({12, 0, 0, 0x8018F634}), P({13, 0, 0, 0x8018F638}),
                  P({14, 0, 0, 0x8018F63C}), P({15, 0, 0, 0x8018F640})});
}

// Panel 2 with direction 0 gives kind 4. The kind is still stored, but no row is drawn, and a step
// then returns 0 and leaves the offset at 38, so a caller waiting for 1 would not get it.
TEST_F(Scroll, KindFourStartsAndStepsNothing) {
    draw(0x80143AC4, {uint32_t{2}, uint32_t{0}, entries});
    EXPECT_EQ(mem.u8(scroll_kind), 4);
    EXPECT_TRUE(log.empty());
    mem.write_u16(scroll_offset, 38);
    EXPECT_EQ(draw(0x80143B5C).v0, 0u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(mem.s16(scroll_offset), 38);
}

}  // namespace
}  // namespace records_test
