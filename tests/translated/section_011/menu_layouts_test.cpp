// The pak screens' layouts: the reset of every text slot and window, the
// four openers after it, and the row highlights with their window tables
// (synthetic window numbers) and colours.
#include "pak_screens_fixture.h"

namespace records_test {
namespace {

// The last four words of a colour call: lit marks the selected row's window, and plain every other
// one.
constexpr uint32_t lit[] = {0, 255, 0, 255}, plain[] = {128, 128, 128, 128};

// The array reference fixes the length at four, so a colour list of another size does not compile.
TextCall colour(uint32_t window, uint32_t spec, const uint32_t (&c)[4]) {
    return W({window, spec, c[0], c[1], c[2], c[3]});
}

// Builds the log that a full reset must leave: 28 text slots, then ten windows, in that order.
// Windows 0 to 7 share one spec address, while 8 and 9 have their own.
std::vector<TextCall> reset_calls() {
    std::vector<TextCall> calls;
    for (uint32_t i = 0; i < 28; ++i) calls.push_back(P({i, 0, 0, texts}));
    for (uint32_t i = 0; i < 10; ++i) {
        std::vector<uint32_t> w{i, i == 8 ? 0x8018F11Cu : i == 9 ? 0x8018F144u : 0x8018F0F4u, 0, 0};
        // Four words are given above, so growing the list to 15 appends the eleven zeros.
        w.resize(15, 0);
        calls.push_back(W(w));
    }
    return calls;
}

using Layouts = PakScreensTest;

TEST_F(Layouts, TheResetBlanksEverySlotThenSetsEveryWindowWithElevenZeroStackWords) {
    draw(0x80142570);
    const std::vector<TextCall> expected = reset_calls();
    // The exact size, 38 calls, catches an extra call as well as a missing one.
    ASSERT_EQ(log.size(), 28u + 8u + 2u);
    EXPECT_EQ(calls_like(expected), expected);
}

// One opener to test; calls holds only what must follow the reset, because the test puts the reset
// list in front.
struct Opener {
    const char* name;
    uint32_t address;
    std::vector<TextCall> calls;
};
// GoogleTest prints a parameter through this operator, so a failing case shows its screen name.
std::ostream& operator<<(std::ostream& os, const Opener& o) { return os << o.name; }

// Gives the 15 words of one drawn window. The last word follows fill: 144 ends in 128, and the
// other value in use, 192, ends in 192.
std::vector<uint32_t> panel(uint32_t window, uint32_t spec, uint32_t x, uint32_t y, uint32_t h, uint32_t fill) {
    return {window, spec, x, y, 122, h, 1, 64, 64, 64, 128, fill, fill, fill, fill == 144 ? 128u : 192u};
}

// The first three openers draw two texts and window 6. The two-player one adds windows 7, 0 and 8,
// which makes a grid with columns at x 32 and 166 and rows at y 66 and 166.
const Opener kOpeners[] = {
    {"load", 0x801426B0,
     {P({7, 2000, 28, 0x8018F16C, 3}), P({11, 38, 48, 0x8018F184, 3}), W(panel(6, 0x8018F194, 32, 66, 92, 144))}},
    {"save", 0x80142778,
     {P({7, 2000, 28, 0x8018F1BC, 3}), P({11, 38, 48, 0x8018F1D4, 3}), W(panel(6, 0x8018F1E4, 32, 66, 92, 144))}},
    {"copy", 0x80142A58,
     {P({7, 2000, 28, 0x8018F2F4, 3}), P({11, 38, 48, 0x8018F30C, 1}), W(panel(6, 0x8018F33C, 32, 66, 92, 144))}},
    {"two_player", 0x80142840,
     {P({7, 2000, 28, 0x8018F20C, 3}), P({11, 38, 48, 0x8018F230, 3}), W(panel(6, 0x8018F254, 32, 66, 92, 144)),
      W(panel(7, 0x8018F27C, 166, 66, 92, 144)), W(panel(0, 0x8018F2A4, 32, 166, 53, 192)),
      W(panel(8, 0x8018F2CC, 166, 166, 53, 192))}},
};

class Openers : public PakScreensTest, public ::testing::WithParamInterface<Opener> {};

TEST_P(Openers, StartFromAFullResetThenDrawTheirLines) {
    draw(GetParam().address);
    // The opener's own calls are appended to the reset list, so the comparison also fails if a
    // line is drawn before the reset is complete.
    std::vector<TextCall> expected = reset_calls();
    for (const TextCall& c : GetParam().calls) expected.push_back(c);
    EXPECT_EQ(calls_like(expected), expected);
}
INSTANTIATE_TEST_SUITE_P(Screens, Openers, ::testing::ValuesIn(kOpeners));

class RowHighlights : public PakScreensTest {
protected:
    void SetUp() override {
        PakScreensTest::SetUp();
        // Panel 0 highlights windows 6 and 9, and panel 1 highlights 3 and 8. The reset pairs are
        // 7 and 5, then 2 and 1. All eight numbers differ, so a read of the wrong pair shows up.
        mem.write_bytes(0x801814B0, {6, 9, 3, 8, 7, 5, 2, 1});  // highlight pairs, then the reset pairs
    }
};

TEST_F(RowHighlights, RowZeroAndOneLightTheirWindowAndRowTwoNeither) {
    draw(0x80142B28, {uint32_t{0}, uint32_t{0x100}});  // only the row's low byte counts
    expect_calls({colour(6, 0x8018F364, lit), colour(9, 0x8018F388, plain)});
    draw(0x80142B28, {uint32_t{2}, uint32_t{1}});  // panel 2 acts as panel 0
    expect_calls({colour(6, 0x8018F370, plain), colour(9, 0x8018F37C, lit)});
    // Windows 3 and 8 get the same plain specs as 6 and 9 did, so the spec depends on the place in
    // the pair and not on the window number.
    draw(0x80142B28, {uint32_t{1}, uint32_t{2}});
    expect_calls({colour(3, 0x8018F370, plain), colour(8, 0x8018F388, plain)});
}

// Each choice has its own run of four specs, 0xC bytes apart. Choice 0 starts at 0x8018F394, and
// the choice that lights window 4 starts three runs later: 0x8018F394 + 3 * 0x30 = 0x8018F424.
TEST_F(RowHighlights, AnyRowLightsOneOfTheFourWindowsWithItsOwnSpecs) {
    draw(0x80142C50, {uint32_t{1}, uint32_t{1}});
    expect_calls({colour(1, 0x8018F424, plain), colour(2, 0x8018F430, plain),
                                                      colour(3, 0x8018F43C, plain), colour(4, 0x8018F448, lit)});
    draw(0x80142C50, {uint32_t{0}, uint32_t{0}});
    expect_calls({colour(1, 0x8018F394, lit), colour(2, 0x8018F3A0, plain),
                                                      colour(3, 0x8018F3AC, plain), colour(4, 0x8018F3B8, plain)});
    // A first argument of 2 lies outside the two groups and must draw nothing, not even plain
    // windows.
    draw(0x80142C50, {uint32_t{2}, uint32_t{0}});
    EXPECT_TRUE(log.empty());
}

TEST_F(RowHighlights, ThePairResetAndTheFourRowResetArePlain) {
    // Argument 3 selects the second reset pair, so window 2 is drawn before window 1.
    draw(0x80142F2C, {uint32_t{3}});
    expect_calls({colour(2, 0x8018F454, plain), colour(1, 0x8018F460, plain)});
    draw(0x80142FC4);
    expect_calls({colour(1, 0x8018F46C, plain), colour(2, 0x8018F478, plain),
                                                      colour(3, 0x8018F484, plain), colour(4, 0x8018F490, plain)});
}

}  // namespace
}  // namespace records_test
