// The fight command lists A and B: the learned actions of each range in
// order with their table entries, the usable flag by the kind's enabling
// half-word, by the cost against the energy, by the distance and the
// opponent's type, and the class byte that list C sets by the opponent's
// stance and facing.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// Runs the guest list builders on made-up learned bytes and table entries, then decodes the lists
// they leave in game memory. A test marks actions with learn(), sets cost, kind or category in the
// table entries, calls build() and compares what list() reads back. Lists B and C are written to
// the same buffer, so a build of one replaces the other. List C also asks whether the opponent
// faces the side's direction; a fake answers that, and it must be scripted before the build.
constexpr uint32_t list_a = 0x803764CC, list_b = 0x80376708, list_c = 0x80376900;
// Each buffer starts with a count byte; entries of 8 bytes follow from offset 4, a usable byte at
// +0 and a pointer to the action's table entry at +4. Twenty entries end at 4 + 160 = 0xA4, within
// the 0xA8 bytes between the two buffers.
constexpr uint32_t a_count = 0x8038CE18, b_count = 0x8038CEC0;
constexpr uint32_t actions = 0x801842A0;

// Table entries are 28 bytes: action 14 is at actions + 392, or 0x80184428.
uint32_t entry(uint32_t a) { return actions + 28 * a; }

// One decoded list entry; the defaulted comparison lets whole lists be checked at once, order
// included.
struct Listed {
    uint32_t action;
    bool usable;
    bool operator==(const Listed&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Listed& l) { return os << "{" << l.action << ", " << l.usable << "}"; }

class CommandLists : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        faces = std::make_unique<testbench::PatchedEntryFake>(velquora::section_156::opponent_faces_side_direction_address,
                                                              velquora::section_156::opponent_faces_side_direction);
        // Clears cost (+6), kind (+9) and category (+0x10), so an action that a test leaves alone
        // costs nothing and has kind and category 0.
        for (uint32_t a = 14; a <= 76; ++a) {
            mem.write_u8(entry(a) + 6, 0);
            mem.write_u8(entry(a) + 9, 0);
            mem.write_u8(entry(a) + 0x10, 0);
        }
        // Fills both buffers with a pattern, 0x150 bytes in all, so an entry the builder did not
        // write can be told from a written zero. The count bytes start as 0xCC too.
        for (uint32_t i = 0; i < 0xA8 * 2; i += 4) mem.write_u32(a_count + i, 0xCCCCCCCC);
        // The distance, below the limit of 20 that list C applies.
        mem.write_f32(gs + 0xB94, 10.0f);
    }
    void TearDown() override {
        // The fake is removed before the base fixture is torn down, the reverse of the order in
        // SetUp.
        faces.reset();
        Section156Test::TearDown();
    }
    // Learned bytes are 6 apart from record + 0xA8: action 14 has its byte at 0xFC. A value of 1
    // counts as learned; 2 does not.
    void learn(uint32_t record, uint32_t a, uint8_t value = 1) { mem.write_u8(record + 0xA8 + 6 * a, value); }
    void build(uint32_t builder, uint32_t record) { testbench::call_guest(rdram(), &ctx, builder, {record}); }
    // The list's entries as (action, usable); their table words checked on the way.
    std::vector<Listed> list(uint32_t count_byte) const {
        std::vector<Listed> out;
        const uint8_t n = mem.u8(count_byte);
        for (uint32_t i = 0; i < n && i < 20; ++i) {
            const uint32_t at = count_byte + 4 + 8 * i;
            const uint32_t word = mem.u32(at + 4);
            out.push_back({(word - actions) / 28, mem.u8(at) == 1});
            EXPECT_EQ((word - actions) % 28, 0u);
            EXPECT_LE(mem.u8(at), 1);
        }
        return out;
    }
    std::unique_ptr<testbench::PatchedEntryFake> faces;
};

// Actions 13 and 34 lie just outside the range and must not appear. The learned ones come out in
// ascending order although 27 is learned after 33. Kind 2 looks at the half-word at +0x2C0 and
// kind 3 at +0x2C2: zero or above enables, negative disables, so these are signed values.
TEST_F(CommandLists, ListAHoldsTheLearnedActions14To33ByKind) {
    learn(record_a, 13);
    learn(record_a, 34);
    learn(record_a, 15, 2);  // not learned as such
    for (uint32_t a : {14u, 20u, 33u, 27u}) learn(record_a, a);
    mem.write_u8(entry(14) + 9, 2);
    mem.write_u8(entry(20) + 9, 3);
    mem.write_u8(entry(27) + 9, 3);
    mem.write_u8(entry(33) + 9, 1);  // neither 2 nor 3: listed, never usable
    // {s16 +0x2C0, s16 +0x2C2, list}
    const std::tuple<int16_t, int16_t, std::vector<Listed>> rows[] = {
        {0, -1, {{14, true}, {20, false}, {27, false}, {33, false}}},
        {-1, 5, {{14, false}, {20, true}, {27, true}, {33, false}}},
        {-32768, 0, {{14, false}, {20, true}, {27, true}, {33, false}}}};
    for (const auto& [enable_2, enable_3, want] : rows) {
        mem.write_u16(record_a + 0x2C0, static_cast<uint16_t>(enable_2));
        mem.write_u16(record_a + 0x2C2, static_cast<uint16_t>(enable_3));
        testbench::MemorySnapshot before(rdram());
        build(list_a, record_a);
        EXPECT_EQ(list(a_count), want) << enable_2 << " " << enable_3;
        EXPECT_EQ(unexpected_changes(before, {{a_count, 4 + 8 * 20}}), "");
    }
}

TEST_F(CommandLists, ListAWithNothingLearnedIsEmpty) {
    build(list_a, record_b);
    EXPECT_EQ(mem.u8(a_count), 0);
    EXPECT_EQ(mem.u32(a_count + 4), 0xCCCCCCCCu) << "no entry written";
}

// Action 56 lies just below list B's range. The cost at entry + 6 must not exceed the energy at
// record + 0x0A: 10 against 10 is usable, 11 is not. The energy is signed, so at -1 even the
// action that costs 0 is unusable.
TEST_F(CommandLists, ListBByCostAgainstTheEnergy) {
    learn(record_b, 56);
    for (uint32_t a : {57u, 59u, 61u}) learn(record_b, a);
    mem.write_u8(entry(57), 0);
    mem.write_u8(entry(57) + 6, 10);  // equal to the energy: usable
    mem.write_u8(entry(59) + 6, 11);
    mem.write_u8(entry(61) + 6, 0);
    mem.write_u16(record_b + 0x0A, 10);
    build(list_b, record_b);
    EXPECT_EQ(list(b_count), (std::vector<Listed>{{57, true}, {59, false}, {61, true}}));
    mem.write_u16(record_b + 0x0A, static_cast<uint16_t>(-1));
    build(list_b, record_b);
    EXPECT_EQ(list(b_count), (std::vector<Listed>{{57, false}, {59, false}, {61, false}}));
}

// Unlike list A, which writes a zero count, these two builders leave the old count and entries in
// place when nothing qualifies.
TEST_F(CommandLists, ListsBAndCWithNothingToListKeepListB) {
    mem.write_u8(b_count, 2);
    testbench::MemorySnapshot before(rdram());
    build(list_b, record_a);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    learn(record_a, 65);
    mem.write_u8(entry(65) + 0x10, 9);
    faces->script_returns({}, 0);  // category 10 (stance 0, not facing): action 65 is of 9
    // A second snapshot after the setup writes, so the learned byte and the category are not
    // reported as changes of the builder.
    testbench::MemorySnapshot learned(rdram());
    build(list_c, record_a);
    EXPECT_EQ(unexpected_changes(learned, {{record_a + 0x2D8, 1}}), "");
    EXPECT_EQ(mem.u8(record_a + 0x2D8), 7) << "the class byte changes even when nothing is listed";
}

// {opponent stance bits 19-20, facing answer, class, listed actions}
struct CategoryCase {
    uint32_t stance;
    int32_t faces;
    uint8_t klass;
    std::vector<uint32_t> listed;
};
class CommandListC : public CommandLists, public testing::WithParamInterface<CategoryCase> {};
TEST_P(CommandListC, TheOpponentsStanceAndFacingPickTheCategory) {
    const CategoryCase c = GetParam();
    // Indexed by action - 65. Action 73 has category 0 and so is in none of the expected lists.
    const uint8_t category[12] = {9, 7, 8, 10, 9, 7, 8, 10, 0, 9, 7, 8};  // actions 65..76
    for (uint32_t a = 65; a <= 76; ++a) {
        mem.write_u8(entry(a) + 0x10, category[a - 65]);
        learn(record_b, a, a == 69 ? 0 : 1);
    }
    // record_b builds the list here, so its opponent is record_a, whose word at +0x30 carries the
    // stance.
    mem.write_u32(record_a + 0x30, c.stance << 19);
    faces->script_returns({}, c.faces);
    mem.write_u16(record_b + 0x0A, 50);
    build(list_c, record_b);
    EXPECT_EQ(faces->calls().back().a0, record_b);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), c.klass);
    // All are expected usable: the costs are 0 against an energy of 50, and the distance is 10.
    std::vector<Listed> want;
    for (uint32_t a : c.listed) want.push_back({a, true});
    EXPECT_EQ(list(b_count), want);
}
INSTANTIATE_TEST_SUITE_P(Stances, CommandListC, testing::Values(
    CategoryCase{1, 1, 5, {65, 74}},  // category 9; 69 is not learned
    CategoryCase{1, 0, 4, {66, 70, 75}}, CategoryCase{0, 1, 6, {67, 71, 76}}, CategoryCase{2, 0, 7, {68, 72}},
    CategoryCase{3, 1, 6, {67, 71, 76}}));

// The distance must be strictly below 20, while an energy equal to the cost of 20 is enough. Types
// 243 and 247 bracket the excluded range. An unusable action stays in the list with its flag at 0,
// and the class byte stays 6 in every row.
TEST_F(CommandLists, ListCIsUsableOnlyCloseAffordableAndNotAgainstTypes244To246) {
    learn(record_a, 70);
    mem.write_u8(entry(70) + 0x10, 8);
    mem.write_u8(entry(70) + 6, 20);
    faces->script_returns({}, 1);  // stance 0 and facing: category 8
    // {distance, energy, opponent type, usable}
    const std::tuple<float, int16_t, uint16_t, bool> rows[] = {
        {19.99f, 20, 81, true}, {20.0f, 20, 81, false}, {10.0f, 19, 81, false}, {10.0f, 20, 244, false},
        {10.0f, 20, 245, false}, {10.0f, 20, 246, false}, {10.0f, 20, 247, true}, {10.0f, 20, 243, true}};
    for (const auto& [distance, energy, type, usable] : rows) {
        mem.write_f32(gs + 0xB94, distance);
        mem.write_u16(record_a + 0x0A, static_cast<uint16_t>(energy));
        mem.write_u16(task_b + 0x36, type);
        build(list_c, record_a);
        EXPECT_EQ(list(b_count), (std::vector<Listed>{{70, usable}})) << distance << " " << energy << " " << type;
        EXPECT_EQ(mem.u8(record_a + 0x2D8), 6);
    }
}

}  // namespace
