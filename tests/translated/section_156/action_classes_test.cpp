// Section 156's action vocabulary: the facing test of both records, the
// class codes by action number and group byte, the three menu list builders
// and the dispatch of build_combatant_menu_lists.
#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "testbench/overlay_sections.h"
#include "velquora/section_156.h"

namespace {

constexpr uint32_t gs = 0x801BBBF0;
// The two records lie 0x39C bytes apart, record_a at gs + 0x44C and record_b at gs + 0x7E8, so the
// tests' writes to gs + 0xB94 and gs + 0xB98 fall past every record field used here.
constexpr uint32_t record_a = 0x801BC03C, record_b = 0x801BC3D8;
constexpr uint32_t task_a = 0x80300000, task_b = 0x80300400;
constexpr uint32_t object_a = 0x80302000, object_b = 0x80302100;
constexpr uint32_t kind_a = 0x80303000, kind_b = 0x80303100;
constexpr uint32_t actions = 0x801842A0;
// The lists sit 0xA8 (168) bytes apart, which is the length the tests fill with 0xCC before a
// build. A longer fill would run into the next list.
constexpr uint32_t list0 = 0x8038CD70, list1 = 0x8038CE18, list2 = 0x8038CEC0;

constexpr uint32_t opponent_faces = 0x80376300, build_0_13 = 0x803763D4, build_37_56 = 0x803765D4,
                   build_62_64 = 0x803767F4, build_lists = 0x80376B2C, classify = 0x80376BE4, classify_11_12 = 0x80376CCC;
// These three builders are not run for real here: MenuLists patches their entries with fakes and
// checks only whether, and with which record, they are called.
constexpr uint32_t build_14_33 = 0x803764CC, build_57_61 = 0x80376708, build_65_76 = 0x80376900;

// Action entries are 28 bytes each. The tests set byte 6 as the cost, byte 9 as the kind that list
// 0 looks at, and byte 0x10 as the group or set.
uint32_t action_entry(uint32_t a) { return actions + 28 * a; }

// Fixture for calls into section 156 with two combatants in guest memory. The base SetUp has to
// run before the section is loaded and the pointers are written.
class ActionClasses : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        load_section(156);
        // Each side's yaw is reached by a chain of pointers: gs to task, task + 0x24 to object,
        // object + 0x2C to kind, with the yaw at kind + 0x12. A missing link would leave the
        // facing test without its input.
        mem.write_u32(gs + 0xDC, task_a);
        mem.write_u32(gs + 0xEC, task_b);
        mem.write_u32(task_a + 0x24, object_a);
        mem.write_u32(task_b + 0x24, object_b);
        mem.write_u32(object_a + 0x2C, kind_a);
        mem.write_u32(object_b + 0x2C, kind_b);
    }
    testbench::CallResult call(uint32_t address, uint32_t record) { return testbench::call_guest(rdram(), &ctx, address, {record}); }
    uint32_t sp() const { return static_cast<uint32_t>(ctx.r29); }
    // Slots are 6 bytes apart, so action 13 has its byte at record + 0xA8 + 78. Only the value 1
    // makes the builders list the action; 0 and 2 are passed over.
    void own(uint32_t record, uint32_t action, uint8_t slot_byte = 1) { mem.write_u8(record + 0xA8 + 6 * action, slot_byte); }
    void fill(uint32_t address, uint32_t length, uint8_t value) {
        for (uint32_t i = 0; i < length; ++i) mem.write_u8(address + i, value);
    }
    // A list holds its count in byte 0 and 8-byte entries from offset 4: the enable byte first,
    // then three pad bytes, then the pointer to the action entry. Entry 2, for example, has its
    // flag at list + 20 and its pointer at list + 24.
    uint8_t enabled(uint32_t list, uint32_t k) { return mem.u8(list + 4 + 8 * k); }
    uint32_t entry(uint32_t list, uint32_t k) { return mem.u32(list + 4 + 8 * k + 4); }
};

// ---- opponent_faces_side_direction -----------------------------------------

// {record, side facing, the opponent's yaw, faces}
struct FacingCase { uint32_t record; uint16_t side_facing; uint16_t yaw; int faces; };
class Facing : public ActionClasses, public testing::WithParamInterface<FacingCase> {};
TEST_P(Facing, WithinLessThanAQuarterTurnOfTheReference) {
    const FacingCase c = GetParam();
    mem.write_u16(gs + 0xB98, c.side_facing);
    // The opponent of record B is the first side's fighter, of record A the second's.
    mem.write_u16((c.record == record_b ? kind_a : kind_b) + 0x12, c.yaw);
    // The record's own side gets a yaw half a turn away (4096 of 8192). Except in the cases
    // exactly a quarter turn off, reading the wrong side's yaw would therefore flip the answer.
    mem.write_u16((c.record == record_b ? kind_b : kind_a) + 0x12, static_cast<uint16_t>(c.yaw + 4096));
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(opponent_faces, c.record).v0_s32(), c.faces);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
}
// The limit is strict on both sides: 2047 units off the reference still faces, 2048 does not. The
// last case also wraps the reference: 0x1F00 plus a half turn is 0x2F00, which is 0x0F00 on the
// circle, so the yaw is 2000 off.
INSTANTIATE_TEST_SUITE_P(Arcs, Facing, testing::Values(
    // record B: the reference is the side facing itself
    FacingCase{record_b, 0x0100, 0x0100, 1}, FacingCase{record_b, 0x0100, static_cast<uint16_t>(0x0100 - 2047), 1},
    FacingCase{record_b, 0x0100, static_cast<uint16_t>(0x0100 - 2048), 0}, FacingCase{record_b, 0x0100, 0x0100 + 2047, 1},
    FacingCase{record_b, 0x0100, 0x0100 + 2048, 0}, FacingCase{record_b, 0x0100, 0x1100, 0},
    // record A: the side facing plus a half turn
    FacingCase{record_a, 0x0100, 0x1100, 1}, FacingCase{record_a, 0x0100, 0x1100 + 2047, 1},
    FacingCase{record_a, 0x0100, 0x1100 + 2048, 0}, FacingCase{record_a, 0x0100, 0x1100 - 2047, 1},
    FacingCase{record_a, 0x0100, 0x1100 - 2048, 0}, FacingCase{record_a, 0x0100, 0x0100, 0},
    // the 13-bit circle: a yaw a whole turn away is the same direction
    FacingCase{record_b, 0x0100, 0x2100, 1}, FacingCase{record_a, 0x1F00, 0x0F00 + 2000, 1}));

TEST_F(ActionClasses, AnyOtherRecordCountsAsTheFirst) {
    mem.write_u16(gs + 0xB98, 0);
    // With a side facing of 0, record A's reference is 4096. The second side's yaw is set to just
    // that, so the difference is zero and the call returns 1.
    mem.write_u16(kind_b + 0x12, 4096);
    EXPECT_EQ(call(opponent_faces, 0x80100000).v0_s32(), 1);
}

// ---- classify_combatant_action ---------------------------------------------

// {action, group byte of its entry, class written (-1: unchanged)}
struct ClassCase { uint8_t action; uint8_t group; int cls; };
class Classify : public ActionClasses, public testing::WithParamInterface<ClassCase> {};
TEST_P(Classify, ByActionNumberAndGroupByte) {
    const ClassCase c = GetParam();
    // Actions from 78 up are expected to leave the class alone, so they get no group byte. For
    // action 255 the write would land more than 7000 bytes past the table's start.
    if (c.action < 78) mem.write_u8(action_entry(c.action) + 0x10, c.group);
    mem.write_u8(record_a + 0x2D9, c.action);
    // 0xEE is not among the expected class codes, so a class left unwritten can be told from one
    // that was stored.
    mem.write_u8(record_a + 0x2D8, 0xEE);
    testbench::MemorySnapshot before(rdram());
    call(classify, record_a);
    EXPECT_EQ(mem.u8(record_a + 0x2D8), c.cls < 0 ? 0xEE : c.cls);
    EXPECT_EQ(before.describe_unexpected({{record_a + 0x2D8, 1}}, sp()), "");
}
// Below 65 the number alone decides: group 8 is held fixed while the class goes 0, 1, 3, 2, 8 at
// the range edges. From 65 to 77 the group decides, with 8 giving 6, 7 and 3 giving 4, 9 giving 5
// and 10 giving 7.
INSTANTIATE_TEST_SUITE_P(Actions, Classify, testing::Values(
    ClassCase{0, 8, 0}, ClassCase{13, 8, 0}, ClassCase{14, 8, 1}, ClassCase{33, 8, 1}, ClassCase{34, 8, 3},
    ClassCase{36, 8, 3}, ClassCase{37, 8, 2}, ClassCase{61, 8, 2}, ClassCase{62, 8, 8}, ClassCase{64, 8, 8},
    ClassCase{65, 8, 6}, ClassCase{66, 7, 4}, ClassCase{67, 9, 5}, ClassCase{68, 10, 7}, ClassCase{69, 3, 4},
    ClassCase{77, 9, 5}, ClassCase{78, 0, -1}, ClassCase{255, 0, -1}));

TEST_F(ActionClasses, MenuActionsOf20To29AreClass12) {
    // 19 and 30 are the neighbours just outside the range, so an edge moved by one shows up here.
    for (const auto& [action, cls] : {std::pair{19, 11}, std::pair{20, 12}, std::pair{29, 12}, std::pair{30, 11}, std::pair{0, 11}}) {
        mem.write_u8(record_b + 0x2D9, static_cast<uint8_t>(action));
        call(classify_11_12, record_b);
        EXPECT_EQ(mem.u8(record_b + 0x2D8), cls) << action;
    }
}

// ---- list builders -----------------------------------------------------------

TEST_F(ActionClasses, List0ListsOwnedActionsInOrderEnabledByTheirKind) {
    mem.write_u8(action_entry(0) + 9, 0);
    mem.write_u8(action_entry(1) + 9, 1);
    mem.write_u8(action_entry(2) + 9, 2);
    mem.write_u8(action_entry(3) + 9, 0);
    mem.write_u8(action_entry(5) + 9, 0);
    mem.write_u8(action_entry(13) + 9, 1);
    own(record_a, 0);
    own(record_a, 1);
    own(record_a, 2);
    own(record_a, 3, 2);  // learned in a fight, not owned
    own(record_a, 4, 0);
    own(record_a, 5);
    own(record_a, 13);
    own(record_a, 14);    // past the builder's range
    // With these halfwords at 0 and 0xFFFF, actions of kind 1 and 2 are listed but disabled, while
    // those of kind 0 are enabled.
    mem.write_u16(record_a + 0x2BC, 0);
    mem.write_u16(record_a + 0x2BE, 0xFFFF);
    fill(list0, 168, 0xCC);
    testbench::MemorySnapshot before(rdram());
    call(build_0_13, record_a);
    ASSERT_EQ(mem.u8(list0), 5);
    const uint32_t want[] = {0, 1, 2, 5, 13};
    const uint8_t on[] = {1, 0, 0, 1, 0};
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(entry(list0, k), action_entry(want[k])) << k;
        EXPECT_EQ(enabled(list0, k), on[k]) << k;
        EXPECT_EQ(mem.u8(list0 + 4 + 8 * k + 1), 0xCC);  // pad bytes stay
    }
    EXPECT_EQ(mem.u8(list0 + 1), 0xCC);
    EXPECT_EQ(mem.u8(list0 + 4 + 8 * 5), 0xCC);  // nothing past the count
    // The allowed span is the count word plus five entries, 44 bytes. It includes the pad bytes,
    // which is why they are checked one by one above.
    EXPECT_EQ(before.describe_unexpected({{list0, 4 + 8 * 5}}, sp()), "");
}

TEST_F(ActionClasses, List0StoresACountOf0WhenNothingIsOwned) {
    fill(list0, 168, 0xCC);
    call(build_0_13, record_b);
    EXPECT_EQ(mem.u8(list0), 0);
    // The count is stored even when it is 0, but no entry is touched. List 2 behaves differently:
    // its builder leaves the old count standing.
    EXPECT_EQ(mem.u8(list0 + 4), 0xCC);
}

TEST_F(ActionClasses, List2TakesTheActionsOfTheRecordsSetThatItCanAfford) {
    for (uint32_t a = 37; a <= 56; ++a) {
        mem.write_u8(action_entry(a) + 0x10, static_cast<uint8_t>(a & 1));
        mem.write_u8(action_entry(a) + 6, 10);
    }
    // Action 40 costs 11 against an energy of 10. It still takes its place in the list, since cost
    // affects only the enable byte; action 38, at exactly 10, is enabled.
    mem.write_u8(action_entry(40) + 6, 11);
    for (const uint32_t a : {38u, 39u, 40u, 42u, 56u}) own(record_b, a);
    own(record_b, 44, 2);
    mem.write_u16(record_b + 0x0A, 10);
    mem.write_u32(record_b + 0x38, 0);  // set 0: the even actions
    call(build_37_56, record_b);
    ASSERT_EQ(mem.u8(list2), 4);
    const uint32_t want[] = {38, 40, 42, 56};
    const uint8_t on[] = {1, 0, 1, 1};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(entry(list2, k), action_entry(want[k])) << k;
        EXPECT_EQ(enabled(list2, k), on[k]) << k;
    }
    // Bit 28 of the word at +0x38 selects the set. Of the owned actions only 39 is odd, so the
    // rebuilt list shrinks from four entries to one.
    mem.write_u32(record_b + 0x38, 1u << 28);  // set 1: the odd actions
    call(build_37_56, record_b);
    ASSERT_EQ(mem.u8(list2), 1);
    EXPECT_EQ(entry(list2, 0), action_entry(39));
}

TEST_F(ActionClasses, List2KeepsItsCountAndEntriesWhenNothingIsFound) {
    fill(list2, 168, 0xCC);
    testbench::MemorySnapshot before(rdram());
    call(build_37_56, record_a);
    // No byte may change, not even the count, so after an empty search the list still shows
    // whatever an earlier build left there.
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
}

TEST_F(ActionClasses, List1OfActions62To64IsEnabledOnlyBelow20Apart) {
    for (uint32_t a = 62; a <= 64; ++a) {
        own(record_a, a);
        mem.write_u8(action_entry(a) + 6, static_cast<uint8_t>(a - 57));  // 5, 6, 7
    }
    mem.write_u16(record_a + 0x0A, 6);
    // This is the largest float below 20. At exactly 20 the actions stay in the list but all are
    // disabled, whatever their cost.
    mem.write_f32(gs + 0xB94, 19.999998f);
    call(build_62_64, record_a);
    ASSERT_EQ(mem.u8(list1), 3);
    EXPECT_EQ(enabled(list1, 0), 1);
    EXPECT_EQ(enabled(list1, 1), 1);
    EXPECT_EQ(enabled(list1, 2), 0);
    mem.write_f32(gs + 0xB94, 20.0f);
    call(build_62_64, record_a);
    ASSERT_EQ(mem.u8(list1), 3);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(enabled(list1, k), 0);
        EXPECT_EQ(entry(list1, k), action_entry(62 + k));
    }
}

TEST_F(ActionClasses, TheCostTestIsSignedAgainstTheUnsignedCost) {
    own(record_a, 62);
    mem.write_u8(action_entry(62) + 6, 200);
    // Either wrong signedness would enable the action: energy read as unsigned is 65535, and a
    // cost of 200 read as a signed byte is -56, below -1. Energy equal to the cost is enough, as
    // the second call shows.
    mem.write_u16(record_a + 0x0A, 0xFFFF);  // energy -1
    mem.write_f32(gs + 0xB94, 0.0f);
    call(build_62_64, record_a);
    EXPECT_EQ(enabled(list1, 0), 0);
    mem.write_u16(record_a + 0x0A, 200);
    call(build_62_64, record_a);
    EXPECT_EQ(enabled(list1, 0), 1);
}

// ---- build_combatant_menu_lists --------------------------------------------

// {own record, own +0x38, other record's status, list 0 built, list 1 by 62..64, list 2 by 37..56,
//  the other builder called (0: none)}
struct MenuCase { uint32_t record; uint32_t state; uint32_t other_status; bool l0, l1_62, l2_37; uint32_t other_builder; };
// Two inputs choose the builders: the top bit of the record's own word at +0x38, and bits 0x80000
// and 0x100000 of the other record's status at +0x30.
class MenuLists : public ActionClasses, public testing::WithParamInterface<MenuCase> {};
TEST_P(MenuLists, BuildsTheListsOfTheSituation) {
    const MenuCase c = GetParam();
    testbench::PatchedEntryFake b14(build_14_33, velquora::section_156::build_command_list_a), b57(build_57_61, velquora::section_156::build_command_list_b),
        b65(build_65_76, velquora::section_156::build_command_list_c);
    const uint32_t other = c.record == record_a ? record_b : record_a;
    mem.write_u32(c.record + 0x38, c.state);
    mem.write_u32(c.record + 0x30, 0x180000);  // the own stance does not count
    mem.write_u32(other + 0x30, c.other_status);
    // A count of 0xCC is more than any builder could store, so a changed byte means that the
    // list's builder ran.
    for (const uint32_t list : {list0, list1, list2}) mem.write_u8(list, 0xCC);
    // The builder for 37 to 56 writes nothing when it finds no action. Owning one action of each
    // set makes its run visible whichever way bit 28 of the state is set.
    own(c.record, 40);
    own(c.record, 41);  // one of each set
    mem.write_u8(action_entry(41) + 0x10, 1);
    call(build_lists, c.record);
    EXPECT_EQ(mem.u8(list0) != 0xCC, c.l0);
    EXPECT_EQ(mem.u8(list1) != 0xCC, c.l1_62);
    EXPECT_EQ(mem.u8(list2) != 0xCC, c.l2_37);
    for (const auto& [address, fake] : {std::pair{build_14_33, &b14}, std::pair{build_57_61, &b57}, std::pair{build_65_76, &b65}}) {
        ASSERT_EQ(fake->calls().size(), address == c.other_builder ? 1u : 0u) << std::hex << address;
        if (address == c.other_builder) {
            EXPECT_EQ(fake->calls()[0].a0, c.record);
        }
    }
}
// With the top bit set only list 2 is built, by 37 to 56 or, against a status of 0x80000, by 57 to
// 61. With it clear, lists 0 and 1 swap in the same way. 0x00600000 shows that other status bits
// have no effect.
INSTANTIATE_TEST_SUITE_P(Situations, MenuLists, testing::Values(
    MenuCase{record_a, 0x80000000u, 0, false, false, true, 0},
    MenuCase{record_b, 0x90000000u, 0x80000, false, false, false, build_57_61},
    MenuCase{record_a, 0, 0x80000, false, true, false, build_65_76},
    MenuCase{record_b, 0, 0x100000, false, true, false, build_65_76},
    MenuCase{record_a, 0x10000000u, 0, true, false, false, build_14_33},
    MenuCase{record_b, 0, 0x00600000u, true, false, false, build_14_33}));

}  // namespace
