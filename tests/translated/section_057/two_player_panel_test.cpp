// The two-player screen's support routines and a player's panel: the
// confirmation tests, the slot setters, the arrows' and items' colours, the
// alpha from the card angle, the panel's construction and flip-in, and its
// input (rows, adjustment, confirm, cancel and quit).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

using testbench::MemorySnapshot;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

using namespace testbench::section57_fixture::two_player;

// The tests on fake panels use this address as a bare task record and write its fields by hand.
// The construction test makes a real task instead.
constexpr uint32_t panel = 0x80360000;  // a panel task record

// The routines under test reach a panel through per-player pointers to the first item, arrow,
// badge and root, and then follow the objects' links. This fixture builds those lists in plain
// memory, so colours, alpha and input can be tested without running set-up first.
class TwoPlayerPanel : public testbench::Section57Test {
protected:
    // Objects without a task: a chain along word +0x10, each with its
    // record (object word +0x30) 0x60 bytes apart.
    uint32_t fake_chain(uint32_t first, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t o = first + 0x40 * i;
            mem.write_u32(o + 0x10, i + 1 < count ? o + 0x40 : 0);
            mem.write_u32(o + 0x2C, 0);
            mem.write_u32(o + 0x30, first + 0x1000 + 0x60 * i);
        }
        return first;
    }
    uint32_t record(uint32_t o) const { return mem.u32(o + 0x30); }
    // The walk stops by count and does not test for a zero link, so count must not be larger than
    // the list.
    std::vector<uint32_t> chain(uint32_t first, uint32_t count) const {
        std::vector<uint32_t> o;
        for (uint32_t x = first; o.size() < count; x = mem.u32(x + 0x10)) o.push_back(x);
        return o;
    }
    // Player p's panel: ten items, four arrows and the badge, its root at `angle`.
    void fake_panel(uint32_t p, int16_t angle = 4096) {
        const uint32_t base = 0x80370000 + 0x4000 * p;
        mem.write_u32(panel_items + 4 * p, fake_chain(base, 10));
        mem.write_u32(panel_arrows + 4 * p, fake_chain(base + 0x800, 4));
        mem.write_u32(panel_badge + 4 * p, fake_chain(base + 0xC00, 1));
        mem.write_u32(panel_root + 4 * p, fake_chain(base + 0xE00, 1));
        mem.write_u16(record(base + 0xE00) + 0x10, static_cast<uint16_t>(angle));
        mem.write_u8(panel + 0x90, static_cast<uint8_t>(p));
    }
    // Colours are words with red in the highest byte and alpha in the lowest. The alpha of the
    // first colour is therefore the byte at +0x4B.
    uint32_t colour1(uint32_t o) const { return mem.u32(record(o) + 0x48); }
    uint32_t colour2(uint32_t o) const { return mem.u32(record(o) + 0x4C); }
    // Player p confirmed with figure `id`.
    void ready(uint32_t p, uint32_t word, uint16_t id) {
        mem.write_u32(player_ready + 4 * p, word);
        mem.write_u16(figure_id + 2 * p, id);
    }
};

// A conflict needs the other player's ready word to be exactly 1 and both figure ids to be equal,
// so a ready word of 2 does not count. The quit flag is looser: any nonzero word is set, and the
// answer is reduced to 1.
TEST_F(TwoPlayerPanel, ConfirmationAndQuitTests) {
    struct Case {
        uint32_t ready1;
        uint16_t id0, id1;
        uint32_t same_for_0;
    };
    for (const Case c : {Case{1, 7, 7, 1}, Case{1, 7, 8, 0}, Case{0, 7, 7, 0}, Case{2, 7, 7, 0}}) {
        ready(0, 0, c.id0);
        ready(1, c.ready1, c.id1);
        EXPECT_EQ(call_u32(s57::other_player_confirmed_same_address, {uint32_t{0}}), c.same_for_0) << c.ready1;
        EXPECT_EQ(call_u32(s57::other_player_confirmed_same_address, {uint32_t{1}}), 0u) << "player 0 is not ready";
    }
    // The player argument is a byte.
    ready(0, 1, 5);
    ready(1, 0, 5);
    EXPECT_EQ(call_u32(s57::other_player_confirmed_same_address, {uint32_t{0x101}}), 1u);
    struct Ready {
        uint32_t r0, r1, both;
    };
    for (const Ready r : {Ready{1, 1, 1}, Ready{1, 0, 0}, Ready{0, 1, 0}, Ready{1, 2, 0}, Ready{2, 2, 0}}) {
        mem.write_u32(player_ready, r.r0);
        mem.write_u32(player_ready + 4, r.r1);
        EXPECT_EQ(call_u32(s57::both_players_ready_address), r.both) << r.r0 << r.r1;
    }
    // 0x100 has a zero low byte, so it shows that the whole word is tested.
    for (const uint32_t q : {0u, 1u, 0x100u}) {
        mem.write_u32(quit_requested, q);
        EXPECT_EQ(call_u32(s57::exit_flag_set_address), q != 0 ? 1u : 0u);
    }
}

// Each setter writes a bank value and a key made of bank x 0x10000 + entry x 0x100. For bank 553
// (0x229) and entry 14 the key is 0x02290E00. The second call adds 0x10000 to both arguments and
// must give a key without those extra bits.
TEST_F(TwoPlayerPanel, BankSlotSettersAndTheBadgeModel) {
    bank(553, 0x1234, 0x5678);
    const uint32_t o = fake_chain(0x80370000, 1);
    const uint32_t r = record(o);
    const MemorySnapshot before(rdram());
    call(s57::set_object_bank_slot_18_address, {o, uint32_t{553}, uint32_t{14}});
    call(s57::set_object_bank_slot_20_address, {o, uint32_t{0x10000 + 553}, uint32_t{0x10000 + 13}});
    // The two setters together may change just the 16 bytes from +0x18 to +0x27, apart from the
    // stack.
    EXPECT_EQ(before.describe_unexpected({{r + 0x18, 0x10}}, sp()), "");
    EXPECT_EQ(mem.u16(r + 0x18), 0x1234u);
    EXPECT_EQ(mem.u32(r + 0x1C), 0x10000u * 553 + 0x100 * 14);
    EXPECT_EQ(mem.u16(r + 0x20), 0x1234u) << "bank and entry are halfwords";
    EXPECT_EQ(mem.u32(r + 0x24), 0x10000u * 553 + 0x100 * 13);

    auto model = patched(s11::set_indexed_object_model_address_address);
    mem.write_u8(panel + 0x90, 1);
    // The two players have different badge positions, so the 17 in the recorded call proves that
    // the entry for player 1 was read.
    mem.write_u8(panel_badge_index, 9);
    mem.write_u8(panel_badge_index + 1, 17);
    for (const uint32_t k : {0u, 1u}) {
        model->clear_calls();
        call(s57::set_player_panel_model_address, {panel, k});
        ASSERT_EQ(model->calls().size(), 1u);
        const auto& c = model->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0]}),
                  (std::vector<uint32_t>{panel, 553, 6 + k, 17, 0}));
    }
}

// The four arrows form two pairs: 0 and 1 belong to row 1, 2 and 3 to row 2. On rows 3 and 4 no
// pair is lit. The snapshot checks that a call touches nothing but the two colour words of these
// arrows.
TEST_F(TwoPlayerPanel, CursorRowsLightTheCurrentRowsArrows) {
    constexpr uint32_t lit1 = 0xFFCFCFFF, lit2 = 0xFF2020FF, unlit1 = 0x603030FF, unlit2 = 0x400000FF;
    fake_panel(1);
    const auto arrows = chain(mem.u32(panel_arrows + 4), 4);
    for (const int row : {1, 2, 3, 4}) {
        mem.write_u8(panel_row + 1, static_cast<uint8_t>(row));
        const MemorySnapshot before(rdram());
        call(s57::color_player_cursor_rows_address, {panel});
        std::vector<testbench::GuestRange> allowed;
        for (uint32_t i = 0; i < 4; ++i) {
            // The division gives row 1 for i = 0 and 1 and row 2 for i = 2 and 3.
            const bool lit = row == static_cast<int>(1 + i / 2);
            EXPECT_EQ(colour1(arrows[i]), lit ? lit1 : unlit1) << row << " arrow " << i;
            EXPECT_EQ(colour2(arrows[i]), lit ? lit2 : unlit2) << row << " arrow " << i;
            allowed.push_back({record(arrows[i]) + 0x48, 8});
        }
        EXPECT_EQ(before.describe_unexpected(allowed, sp()), "");
    }
}

// The ten items are five pairs. Pair 0 is the header with fixed colours, and pair i belongs to row
// i, with a highlight followed by a face. The current row shows its highlight and takes its
// colours from two tables, while the other rows hide theirs and turn grey. Being ready or in
// conflict changes row 3, and a conflict also dims the badge on whichever row the cursor is.
TEST_F(TwoPlayerPanel, ItemColoursFollowRowReadinessAndConflict) {
    for (uint32_t i = 0; i < 6; ++i)
        mem.write_bytes(0x801CD03C + 3 * i, {static_cast<uint8_t>(10 * i + 1), static_cast<uint8_t>(10 * i + 2),
                                             static_cast<uint8_t>(10 * i + 3)});
    for (uint32_t i = 0; i < 5; ++i)
        mem.write_bytes(0x801CD050 + 3 * i, {static_cast<uint8_t>(100 + i), static_cast<uint8_t>(110 + i),
                                             static_cast<uint8_t>(120 + i)});
    // Builds the colour word expected from entry i of the first table. Entry 1 holds 11, 12, 13,
    // so with alpha 0x70 the word is 0x0B0C0D70.
    auto c_of = [](uint32_t i, uint32_t alpha) { return (10 * i + 1) << 24 | (10 * i + 2) << 16 | (10 * i + 3) << 8 | alpha; };
    // The same for the second table, whose colours are fully opaque. Entry 1 holds 101, 111, 121
    // and gives 0x656F79FF.
    auto d_of = [](uint32_t i) { return (100 + i) << 24 | (110 + i) << 16 | (120 + i) << 8 | 0xFF; };
    fake_panel(0);
    const auto items = chain(mem.u32(panel_items), 10);
    const uint32_t badge = mem.u32(panel_badge);
    struct Case {
        int row;
        uint32_t ready0, ready1;  // player 1 ready with the same figure: a conflict for player 0
        uint32_t a_c1, a_c2, b_c1, b_c2;  // the current row's pair
        uint32_t badge_c1, badge_c2;
    };
    // Row 3 has three states. Normally it uses entry 3, when the player is ready it uses entry 5
    // with a black second colour, and in a conflict it is grey and the badge is darkest. The last
    // case keeps the same conflict on row 1, where the row keeps its normal colours and the badge
    // is dimmed less.
    const Case cases[] = {
        {1, 0, 0, c_of(1, 0x70), c_of(1, 0xFF), c_of(1, 0xFF), d_of(1), 0xFFFFFFFF, 0xB0B0B0FF},
        {2, 0, 0, c_of(2, 0x70), c_of(2, 0xFF), c_of(2, 0xFF), d_of(2), 0xFFFFFFFF, 0xB0B0B0FF},
        {4, 0, 0, c_of(4, 0x70), c_of(4, 0xFF), c_of(4, 0xFF), d_of(4), 0xFFFFFFFF, 0xB0B0B0FF},
        {3, 0, 0, c_of(3, 0x70), c_of(3, 0xFF), c_of(3, 0xFF), d_of(3), 0xFFFFFFFF, 0xB0B0B0FF},
        {3, 1, 0, c_of(5, 0x70), c_of(5, 0xFF), c_of(5, 0xFF), 0x000000FF, 0xFFFFFFFF, 0xB0B0B0FF},
        {3, 0, 1, 0x383838C0, 0x383838FF, 0x505050FF, 0x000000FF, 0x00000080, 0x000000FF},
        {1, 0, 1, c_of(1, 0x70), c_of(1, 0xFF), c_of(1, 0xFF), d_of(1), 0x505050FF, 0x404040FF},
    };
    for (const Case& c : cases) {
        mem.write_u8(panel_row, static_cast<uint8_t>(c.row));
        // Both players have figure 40, so setting ready1 to 1 is enough to make a conflict for
        // player 0.
        ready(0, c.ready0, 40);
        ready(1, c.ready1, 40);
        // 7 is neither of the two values the routine writes, so it shows which items were left
        // alone: the header keeps it, a current highlight becomes 1 and the others become 0.
        for (uint32_t o : items) mem.write_u8(o + 0x22, 7);
        call(s57::color_player_panel_items_address, {panel});
        const std::string at = "row " + std::to_string(c.row) + " ready " + std::to_string(c.ready0) + "/" +
                               std::to_string(c.ready1);
        EXPECT_EQ(colour1(items[0]), 0x20A00070u) << at;
        EXPECT_EQ(colour2(items[0]), 0x20A000FFu) << at;
        EXPECT_EQ(colour1(items[1]), 0x40A000FFu) << at;
        EXPECT_EQ(colour2(items[1]), 0x40A000FFu) << at;
        EXPECT_EQ(mem.u8(items[0] + 0x22), 7u) << "the header's visibility is kept";
        for (int i = 1; i <= 4; ++i) {
            const uint32_t a = items[2 * i], b = items[2 * i + 1];
            if (i == c.row) {
                EXPECT_EQ(mem.u8(a + 0x22), 1u) << at;
                EXPECT_EQ(colour1(a), c.a_c1) << at;
                EXPECT_EQ(colour2(a), c.a_c2) << at;
                EXPECT_EQ(colour1(b), c.b_c1) << at;
                EXPECT_EQ(colour2(b), c.b_c2) << at;
            } else {
                EXPECT_EQ(mem.u8(a + 0x22), 0u) << at << " row " << i;
                EXPECT_EQ(colour1(b), 0x505050FFu) << at << " row " << i;
                EXPECT_EQ(colour2(b), 0x000000FFu) << at << " row " << i;
            }
        }
        EXPECT_EQ(colour1(badge), c.badge_c1) << at;
        EXPECT_EQ(colour2(badge), c.badge_c2) << at;
    }
}

// Faces and arrows fade with the turn of the card, while highlights keep their own alpha. A full
// turn is 8192, so 3072 is 135 degrees and gives 255 x 0.707 = 180.3, stored as 180. Positive and
// negative angles give the same result, and 6144 is 270 degrees, edge-on again.
TEST_F(TwoPlayerPanel, AlphaFollowsTheCardAngle) {
    fake_panel(1);
    struct Case {
        int16_t angle;
        uint32_t alpha;
    };
    // 0 within a quarter turn of edge-on; -255 x cos of the angle beyond (cos 135 degrees: 180.3).
    const Case cases[] = {{0, 0},        {2047, 0},    {2048, 0},     {3072, 180},  {4096, 255},  {-4096, 255},
                          {-1000, 0},    {5120, 180},  {6144, 0},     {8192, 0},    {-2048, 0},   {-3072, 180}};
    const auto items = chain(mem.u32(panel_items + 4), 10);
    const auto arrows = chain(mem.u32(panel_arrows + 4), 4);
    for (const Case c : cases) {
        mem.write_u16(record(mem.u32(panel_root + 4)) + 0x10, static_cast<uint16_t>(c.angle));
        // 0x55 is not a result of any case, so a byte that was not written stands out.
        for (uint32_t o : items) mem.write_u8(record(o) + 0x4B, 0x55);
        for (uint32_t o : arrows) mem.write_u8(record(o) + 0x4B, 0x55);
        const MemorySnapshot before(rdram());
        // This routine takes the player number and finds the root through the pointer table,
        // unlike the colour routines, which take the panel task.
        call(s57::set_player_panel_alpha_address, {uint32_t{1}});
        std::vector<testbench::GuestRange> allowed;
        for (uint32_t j = 0; j < 5; ++j) {
            EXPECT_EQ(mem.u8(record(items[2 * j + 1]) + 0x4B), c.alpha) << c.angle << " face " << j;
            EXPECT_EQ(mem.u8(record(items[2 * j]) + 0x4B), 0x55u) << "highlights keep their alpha";
            allowed.push_back({record(items[2 * j + 1]) + 0x4B, 1});
        }
        for (uint32_t o : arrows) {
            EXPECT_EQ(mem.u8(record(o) + 0x4B), c.alpha) << c.angle;
            allowed.push_back({record(o) + 0x4B, 1});
        }
        EXPECT_EQ(before.describe_unexpected(allowed, sp()), "") << c.angle;
    }
}

// Here the panel is a real task built by its own set-up handler. The tables that set-up reads get
// values that differ for each entry and axis, so a wrong index or a swapped coordinate changes the
// result.
class PanelBuild : public TwoPlayerPanel {
protected:
    void SetUp() override {
        TwoPlayerPanel::SetUp();
        boot();
        bank(553, 70, 71);
        two_player_image();
        for (uint32_t p = 0; p < 2; ++p) {
            // For player 1 this gives 10.5 x 2 + i, which is the position 21, 22, 23. The colour
            // bytes on the next line become 12, 22, 33, or 0x0C1621 in the root's colour word.
            for (uint32_t i = 0; i < 3; ++i) mem.write_f32(0x801CCF68 + 12 * p + 4 * i, 10.5f * (p + 1) + i);
            mem.write_bytes(0x801CCF80 + 3 * p, {static_cast<uint8_t>(11 + p), 22, 33});
        }
        mem.write_f32(0x801CF3A0, 1.5f);
        mem.write_f64(0x801CF3A8, 0.125);
        for (uint32_t j = 0; j < 5; ++j)
            for (uint32_t i = 0; i < 3; ++i) {
                // Most of these values have no exact float form, so the comparisons below also
                // depend on the order and precision of the arithmetic. The position table is
                // shared by both items of a pair, and the two tables after it hold the scales of
                // highlights and faces.
                mem.write_f32(0x801CCFC4 + 12 * j + 4 * i, 0.1f * static_cast<float>(j + 1) + 0.01f * i);
                mem.write_f32(0x801CCF88 + 12 * j + 4 * i, 2.0f + j + 0.25f * i);
                mem.write_f32(0x801CD000 + 12 * j + 4 * i, 3.0f + j + 0.5f * i);
            }
        for (uint32_t j = 0; j < 4; ++j)
            for (uint32_t i = 0; i < 3; ++i) mem.write_f32(0x801CD064 + 12 * j + 4 * i, 0.3f * static_cast<float>(j) - 0.1f * i);
    }
    // Follows the links from the task to the zero at the end, so the test can count the objects.
    // The limit of 64 keeps a circular list from hanging the test.
    std::vector<uint32_t> objects(uint32_t t) const {
        std::vector<uint32_t> o;
        for (uint32_t x = mem.u32(t + 0x24); x != 0 && o.size() < 64; x = mem.u32(x + 0x10)) o.push_back(x);
        return o;
    }
    std::vector<float> vec(uint32_t at) const { return {mem.f32(at), mem.f32(at + 4), mem.f32(at + 8)}; }
};

// One frame builds the card with its children and hands over to the flip. The flip then turns the
// root until it faces the viewer, draws the first text line and installs the input handler. The
// model setter is a fake, so its request is checked by its arguments.
TEST_F(PanelBuild, SetupMakesTheCardAndItsSeventeenChildrenThenFlipsIn) {
    auto repeat = patched(s6::set_button_repeat_address);
    auto model = patched(s11::set_indexed_object_model_address_address);
    const uint32_t t = create_root_task(s57::player_panel_setup_address);
    mem.write_u8(t + 0x90, 1);
    mem.write_u8(0x8017DD27, 42);  // player 1's record byte of the counter line
    frame();
    ASSERT_EQ(handler_of(t), s57::player_panel_flip_in_address);
    ASSERT_EQ(repeat->calls().size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{repeat->calls()[0].a0, repeat->calls()[0].a1, repeat->calls()[0].a2,
                                     repeat->calls()[0].a3}),
              (std::vector<uint32_t>{0x0F000F0F, 10, 2, 1}));
    EXPECT_EQ((std::vector<uint32_t>{repeat->calls()[1].a0, repeat->calls()[1].a1, repeat->calls()[1].a2,
                                     repeat->calls()[1].a3}),
              (std::vector<uint32_t>{0x0F00EF1F, 10, 2, 3}));
    const auto o = objects(t);
    ASSERT_EQ(o.size(), 18u);
    // The creation order is the root, five pairs of highlight and face, four arrows, and three
    // more objects of which the last is the badge. The per-player pointers checked below depend on
    // this order: items start at 1, arrows at 11, and the badge is 17.
    const uint32_t entries[18] = {0, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 3, 3, 3, 3, 8, 4, 5};
    for (uint32_t i = 0; i < 18; ++i) {
        EXPECT_EQ(mem.u32(record(o[i]) + 0x28), 0x10000u * 553 + 0x100 * entries[i]) << "object " << i;
        EXPECT_EQ(mem.u16(o[i] + 0x28), 16u) << "descriptor value 16";
        if (i > 0) {
            // Word +0x0C names the parent object, so the children follow the root when the card
            // turns.
            EXPECT_EQ(mem.u32(o[i] + 0x0C), o[0]) << "a child of the root";
            EXPECT_EQ(mem.u32(record(o[i]) + 0x24) & 0x40300, 0x40300u) << i;
            EXPECT_EQ(mem.u32(record(o[i]) + 0x30), 0xC01CCE00u) << i;
        }
    }
    const uint32_t root = record(o[0]);
    EXPECT_EQ(mem.u32(root + 0x24) & 0x300, 0x300u);
    EXPECT_EQ(mem.u32(root + 0x30), 0xC01CCD78u);
    EXPECT_EQ(vec(root + 0x04), (std::vector<float>{21.0f, 22.0f, 23.0f}));
    EXPECT_EQ(vec(root + 0x18), (std::vector<float>{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(mem.u32(root + 0x48), 0x0C1621FFu);
    EXPECT_EQ(mem.u32(root + 0x4C), 0x000000FFu);
    for (uint32_t j = 0; j < 5; ++j) {
        const float x = mem.f32(0x801CCFC4 + 12 * j), y = mem.f32(0x801CCFC4 + 12 * j + 4),
                    z = mem.f32(0x801CCFC4 + 12 * j + 8);
        // A highlight lies at the same x and y as its face but 0.125 x 100 = 12.5 lower in z. The
        // subtraction is done in double before narrowing, and the expected value repeats that.
        const float depth = static_cast<float>((static_cast<double>(z) - 0.125) * 100.0);
        EXPECT_EQ(vec(record(o[1 + 2 * j]) + 0x04), (std::vector<float>{100.0f * x, 100.0f * y, depth})) << j;
        EXPECT_EQ(vec(record(o[2 + 2 * j]) + 0x04), (std::vector<float>{100.0f * x, 100.0f * y, 100.0f * z})) << j;
        EXPECT_EQ(vec(record(o[1 + 2 * j]) + 0x18), vec(0x801CCF88 + 12 * j));
        EXPECT_EQ(vec(record(o[2 + 2 * j]) + 0x18), vec(0x801CD000 + 12 * j));
    }
    for (uint32_t j = 0; j < 4; ++j) {
        const auto p = vec(0x801CD064 + 12 * j);
        EXPECT_EQ(vec(record(o[11 + j]) + 0x04), (std::vector<float>{100.0f * p[0], 100.0f * p[1], 100.0f * p[2]}));
        // The second arrow of each pair is turned by 4096, a half turn, so one model serves for
        // both directions.
        EXPECT_EQ(mem.u16(record(o[11 + j]) + 0x14), j % 2 == 1 ? 4096u : 0u) << j;
        EXPECT_EQ(vec(record(o[11 + j]) + 0x18), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    }
    EXPECT_EQ(mem.u32(record(o[15]) + 0x4C), 0xAAAA00FFu);
    EXPECT_EQ(mem.u32(record(o[16]) + 0x4C), 0x0080FFFFu);
    EXPECT_EQ(mem.u32(record(o[15]) + 0x48), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(record(o[17]) + 0x48), 0xFFFFFFFFu);
    ASSERT_EQ(model->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{model->calls()[0].a0, model->calls()[0].a1, model->calls()[0].a2,
                                     model->calls()[0].a3, model->calls()[0].stack[0]}),
              (std::vector<uint32_t>{t, 553, 6, 17, 0}));
    EXPECT_EQ(mem.u32(panel_root + 4), o[0]);
    EXPECT_EQ(mem.u32(panel_items + 4), o[1]);
    EXPECT_EQ(mem.u32(panel_arrows + 4), o[11]);
    EXPECT_EQ(mem.u32(panel_badge + 4), o[17]);
    // The stored index is the badge's position in the object list, and the model request above
    // carries the same 17.
    EXPECT_EQ(mem.u8(panel_badge_index + 1), 17u);
    EXPECT_EQ(mem.u8(panel_row + 1), 1u);
    EXPECT_EQ(mem.u16(root + 0x10), 0u);
    EXPECT_EQ(mem.u8(record(o[2]) + 0x4B), 0u) << "turned away: transparent";
    // The lit colour is 0xFFCFCFFF, but its alpha is 0 here. So the alpha must be applied after
    // the row colours, which would otherwise overwrite it with 0xFF.
    EXPECT_EQ(mem.u32(record(o[11]) + 0x48), 0xFFCFCF00u) << "row 1's arrows lit, transparent";

    // The flip: 341 a frame; in the 13th frame past -4096 it faces the viewer.
    print->clear_calls();
    // Twelve frames turn the card by 12 x 341 = 4092, just short of the half turn. The next step
    // would reach -4433, so the angle is set to 4096, which faces the same way as -4096.
    for (int f = 1; f <= 12; ++f) frame();
    EXPECT_EQ(static_cast<int16_t>(mem.u16(root + 0x10)), -4092);
    EXPECT_EQ(handler_of(t), s57::player_panel_flip_in_address);
    EXPECT_EQ(mem.u8(record(o[2]) + 0x4B), 254u) << "-4092: 255 x 0.999995, truncated";
    EXPECT_TRUE(print->calls().empty());
    frame();
    EXPECT_EQ(mem.u16(root + 0x10), 4096u);
    EXPECT_EQ(handler_of(t), s57::player_panel_input_address);
    // The line appears in the same frame in which the flip ends. Its x is 1000 + 21 from the root
    // position, and 42 is the byte written to player 1's record above.
    ASSERT_EQ(print->calls().size(), 1u);
    const auto& line = print->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{line.a0, line.a1, line.a2, line.a3, line.stack[0]}),
              (std::vector<uint32_t>{1, 1021, 130, 0x801CF300, 42}));
    EXPECT_EQ(mem.u8(record(o[4]) + 0x4B), 255u);
}

// Panel input on a fake panel of player 0.
class PanelInput : public TwoPlayerPanel {
protected:
    void SetUp() override {
        TwoPlayerPanel::SetUp();
        fake_panel(0);
        // The fraction is dropped when text is placed, so 60.75 gives the x value 1060 expected in
        // the row test.
        mem.write_f32(0x801CCF68, 60.75f);
        mem.write_u32(panel + 0x1C, s57::player_panel_input_address);
        model = patched(s57::set_player_panel_model_address);
        sound = patched(s6::play_sound_alt_address);
        plain_sound = patched(s6::play_sound_address);
    }
    void TearDown() override {
        model.reset();
        sound.reset();
        plain_sound.reset();
        TwoPlayerPanel::TearDown();
    }
    // Lists the calls to one of the two sound entries. The other entry is checked on its own in
    // the quit test.
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> s;
        for (const auto& c : sound->calls()) s.push_back(c.a0);
        return s;
    }
    void clear() {
        model->clear_calls();
        sound->clear_calls();
        plain_sound->clear_calls();
        print->clear_calls();
    }
    std::unique_ptr<testbench::PatchedEntryFake> model, sound, plain_sound;
};

// Up and down move between rows 1 and 3 without wrapping. Row 4 is entered with right from row 3
// and left with left or up, both of which lead back to 3. A moves on from rows 1 and 2. Directions
// are given as repeated input and A as a new press. One sound is played for a real move and none
// when the row stays.
TEST_F(PanelInput, RowRules) {
    constexpr uint16_t up = 0x0800, down = 0x0400, left = 0x0200, right = 0x0100, a = 0x8000;
    struct Case {
        int row;
        uint16_t fresh, rep;
        int after;
        bool moved;
    };
    // With down and right together on row 3, down has nowhere to go and right still moves to row
    // 4, with a single sound.
    const Case cases[] = {
        {1, 0, up, 1, false},         {2, 0, up, 1, true},        {4, 0, up, 3, true},
        {3, 0, down, 3, false},       {2, 0, down, 3, true},      {1, a, 0, 2, true},
        {2, a, 0, 3, true},           {3, 0, right, 4, true},     {4, 0, left, 3, true},
        {1, 0, right, 1, false},      {1, 0, left, 1, false},     {3, 0, left, 3, false},
        {4, 0, right, 4, false},      {3, 0, down | right, 4, true}, {1, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        clear();
        mem.write_u8(panel_row, static_cast<uint8_t>(c.row));
        mem.write_u8(player_adjust, 0);
        pad_of(0, c.fresh, c.rep);
        pad_of(1, 0xFFFF, 0xFFFF);  // the other controller is not read
        call(s57::player_panel_input_address, {panel, uint32_t{0x8008DA88}});
        EXPECT_EQ(static_cast<int>(mem.u8(panel_row)), c.after) << c.row << " " << c.fresh << " " << c.rep;
        EXPECT_EQ(sounds(), c.moved ? std::vector<uint32_t>{768} : std::vector<uint32_t>{}) << c.row << " " << c.rep;
        EXPECT_EQ(mem.u32(player_ready), 0u);
        EXPECT_EQ(handler_of(panel), s57::player_panel_input_address);
        ASSERT_EQ(print->calls().size(), 1u);
        const auto& line = print->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{line.a0, line.a1, line.a2, line.a3, line.stack[0], line.stack[1]}),
                  (std::vector<uint32_t>{4, 1060, 171, 0x801CF314, c.after == 2 ? 255u : 120u, 0}));
    }
}

// The value is a signed byte kept between -10 and 10. Right is applied before left: from 10 with
// both pressed, right is stopped at 10 and left then gives 9, whereas the other order would end at
// 10.
TEST_F(PanelInput, AdjustmentStaysWithinTenEitherWay) {
    constexpr uint16_t left = 0x0200, right = 0x0100;
    struct Case {
        int8_t before;
        uint16_t rep;
        int8_t after;
        uint32_t text;
    };
    // The text depends on the value after the step. A positive value uses one format, and zero or
    // a negative value uses the other, so going from 1 to 0 already switches it.
    const Case cases[] = {{9, right, 10, 0x801CF30C},  {10, right, 10, 0x801CF30C}, {-9, left, -10, 0x801CF314},
                          {-10, left, -10, 0x801CF314}, {0, left | right, 0, 0x801CF314}, {0, right, 1, 0x801CF30C},
                          {1, left, 0, 0x801CF314},     {10, left | right, 9, 0x801CF30C}};
    for (const Case& c : cases) {
        clear();
        mem.write_u8(panel_row, 2);
        mem.write_u8(player_adjust, static_cast<uint8_t>(c.before));
        pad_of(0, 0, c.rep);
        call(s57::player_panel_input_address, {panel, uint32_t{0x8008DA88}});
        EXPECT_EQ(static_cast<int8_t>(mem.u8(player_adjust)), c.after) << int{c.before} << " " << c.rep;
        EXPECT_TRUE(sounds().empty()) << "changing the adjustment plays no sound";
        ASSERT_EQ(print->calls().size(), 1u);
        EXPECT_EQ(print->calls()[0].a3, c.text);
        EXPECT_EQ(print->calls()[0].stack[0], 255u);
        // The byte must be sign-extended for printing: -10 is stored as 0xF6 and has to arrive as
        // -10, not as 246.
        EXPECT_EQ(static_cast<int32_t>(print->calls()[0].stack[1]), c.after);
    }
    // Away from row 2 the adjustment does not move.
    mem.write_u8(panel_row, 1);
    mem.write_u8(player_adjust, 3);
    pad_of(0, 0, right);
    call(s57::player_panel_input_address, {panel, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u8(player_adjust), 3u);
}

// Follows one player through the refusal, the confirmation and the cancellation. Each step uses
// the memory left by the one before, so the steps cannot be reordered.
TEST_F(PanelInput, ConfirmCancelAndConflict) {
    constexpr uint16_t a = 0x8000, b = 0x4000;
    // A on row 3 while the other confirmed player has the same figure: refused, no sound.
    mem.write_u8(panel_row, 3);
    ready(0, 0, 31);
    ready(1, 1, 31);
    pad_of(0, a, 0);
    call(s57::player_panel_input_address, {panel, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(player_ready), 0u);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(model->calls().empty());
    EXPECT_EQ(handler_of(panel), s57::player_panel_input_address);
    // Another figure: confirmed.
    clear();
    mem.write_u16(figure_id, 32);
    // Starts at the other player, so the 0 expected after the confirmation must have been written
    // by the handler.
    mem.write_u8(last_confirmed_player, 1);
    // A is still set from the first step, because no frame runs in between to change the pad. Only
    // the figure id differs from the refused attempt.
    call(s57::player_panel_input_address, {panel, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(player_ready), 1u);
    EXPECT_EQ(mem.u8(last_confirmed_player), 0u);
    ASSERT_EQ(model->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{model->calls()[0].a0, model->calls()[0].a1}), (std::vector<uint32_t>{panel, 1}));
    EXPECT_EQ(sounds(), std::vector<uint32_t>{260});
    EXPECT_EQ(handler_of(panel), s57::player_panel_confirmed_address);
    // Both ready: B is refused.
    clear();
    pad_of(0, b, 0);
    // Once both players are ready, the choice is final and B must have no effect. The empty list
    // of allowed ranges demands that the handler changes no memory outside the stack.
    const MemorySnapshot before(rdram());
    call(s57::player_panel_confirmed_address, {panel, uint32_t{0x8008DA88}});
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
    // The other not ready: B cancels.
    mem.write_u32(player_ready + 4, 0);
    // B as repeated input must not cancel, so a button held down since before has no effect.
    pad_of(0, 0, b);
    call(s57::player_panel_confirmed_address, {panel, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(player_ready), 1u) << "B only when newly pressed";
    pad_of(0, b, 0);
    call(s57::player_panel_confirmed_address, {panel, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(player_ready), 0u);
    ASSERT_EQ(model->calls().size(), 1u);
    // Model 0 is requested again, the counterpart of the 1 requested on confirmation.
    EXPECT_EQ(model->calls()[0].a1, 0u);
    EXPECT_EQ(handler_of(panel), s57::player_panel_input_address);
}

// A on row 4 sets the quit flag, plays a sound through each of the two entries and starts a count
// of 20. Twenty calls bring the count to 0 without a request. The mode change is requested by call
// 21, which finds the count already at 0.
TEST_F(PanelInput, QuitRowCountsDownToModeTwentyEight) {
    mem.write_u8(panel_row, 4);
    pad_of(0, 0x8000, 0);
    call(s57::player_panel_input_address, {panel, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(quit_requested), 1u);
    EXPECT_EQ(mem.u16(panel + 0x3C), 20u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{260});
    ASSERT_EQ(plain_sound->calls().size(), 1u);
    EXPECT_EQ(plain_sound->calls()[0].a0, 7u);
    EXPECT_EQ(handler_of(panel), s57::two_player_quit_countdown_address);
    for (int f = 0; f < 20; ++f) call(s57::two_player_quit_countdown_address, {panel, uint32_t{0x8008DA88}});
    EXPECT_EQ(request(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(mem.u16(panel + 0x3C), 0u);
    call(s57::two_player_quit_countdown_address, {panel, uint32_t{0x8008DA88}});
    EXPECT_EQ(request(), (std::vector<uint32_t>{28, 190, 1, 1, 0}));
    EXPECT_EQ(handler_of(panel), s57::two_player_quit_countdown_address) << "the handler stays";
}

}  // namespace
