// The enter and leave transition starters by type, with the hold halfword
// they leave, and the spawners of the panel and pair transitions on the
// kernel's real task system.
#include "../kernel/task_tree_fixture.h"
#include "state_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using state_test::game_state;

// The starters' hold halfword. start() seeds it with 0x7777, so a starter that leaves it alone can
// be told from one that stores 0.
constexpr uint32_t hold = 0x80089354;
constexpr uint32_t fade_descriptor = 0x800448E0;
constexpr uint32_t panel_descriptor = 0x80178C10, pair_a = 0x80178CB4, pair_b = 0x80178CC8;

class Transitions : public kernel_test::TaskTreeTest {
protected:
    uint32_t parent = 0;
    void SetUp() override {
        kernel_test::TaskTreeTest::SetUp();
        zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                             velquora::section_11::size);
        // Type 3 needs the most room here: five panels on enter and five more on leave, which with
        // the parent take eleven tasks.
        init({.tasks = 12});
        parent = root_task(10);
        mem.write_u32(game_state + 0x44, parent);  // layer 3's parent
        // A descriptor's first word becomes the task's id at +0x10. Four different ids let the
        // tests tell which spawner made a task.
        mem.write_words(panel_descriptor, {0x601, 1, 0, 0, 0});
        mem.write_words(pair_a, {0x602, 1, 0, 0, 0});
        mem.write_words(pair_b, {0x603, 1, 0, 0, 0});
        mem.write_words(fade_descriptor, {0xFADE, 1, 0, 0, 0});
    }
    // Runs one starter with its type byte at the offset it reads, 0x165 for enter and 0x166 for
    // leave. The bytes at +0x164 and +0x15D are dirtied again on each run, so a 1 or 2 found there
    // afterwards was stored by that starter.
    uint32_t start(uint32_t function, uint8_t type, uint32_t type_offset) {
        mem.write_u8(game_state + type_offset, type);
        mem.write_u16(hold, 0x7777);
        mem.write_u8(game_state + 0x164, 9);
        mem.write_u8(game_state + 0x15D, 0x80);
        return testbench::call_guest(rdram(), &ctx, function, {parent}).v0_u32();
    }
    // The transition tasks made under the parent, the fade's own task aside.
    std::vector<uint32_t> made() const {
        std::vector<uint32_t> tasks;
        // Walks the child list that begins at the parent's +0x08. Without the id test below, the
        // fade task of an enter with type 2 would be counted.
        for (uint32_t t : siblings_from(mem.u32(parent + 0x08)))
            if (mem.u32(t + 0x10) != 0xFADE) tasks.push_back(t);
        return tasks;
    }
};

// Expected results of one type. The task count is for a single starter, so after enter and leave
// it doubles: type 3 gives 5, then 10.
struct StarterCase {
    uint8_t type;
    uint32_t enter_v0, enter_hold, leave_v0, leave_hold;
    std::size_t tasks;
};
class Starters : public Transitions, public ::testing::WithParamInterface<StarterCase> {};

TEST_P(Starters, TheTypeChoosesTheEffectAndTheHold) {
    const StarterCase c = GetParam();
    EXPECT_EQ(start(s11::start_scene_enter_transition_address, c.type, 0x165), c.enter_v0);
    EXPECT_EQ(mem.u16(hold), c.enter_hold);
    EXPECT_EQ(made().size(), c.tasks);
    EXPECT_EQ(start(s11::start_scene_leave_transition_address, c.type, 0x166), c.leave_v0);
    EXPECT_EQ(mem.u16(hold), c.leave_hold);
    EXPECT_EQ(made().size(), 2 * c.tasks);
}
// Types 7 and 255 lie past the handled ones: enter still clears the hold, while leave keeps the
// 0x7777 seed. Type 6 starts nothing and returns 0, yet sets the hold to 2 both ways.
INSTANTIATE_TEST_SUITE_P(Types, Starters,
                         ::testing::Values(StarterCase{0, 0, 0, 0, 0, 0}, StarterCase{1, 1, 2, 1, 0, 0},
                                           StarterCase{2, 1, 2, 1, 0, 0}, StarterCase{3, 1, 0, 1, 0, 5},
                                           StarterCase{4, 1, 0, 1, 0, 2}, StarterCase{5, 1, 0, 1, 0, 2},
                                           StarterCase{6, 0, 2, 0, 2, 0}, StarterCase{7, 0, 0, 0, 0x7777, 0},
                                           StarterCase{255, 0, 0, 0, 0x7777, 0}));

TEST_F(Transitions, TheEnterFadeResetsTheFadeFirstTheLeaveFadeOnlyClearsItsBytes) {
    // A fade still marked running with a task: the enter fade resets it and starts its own.
    mem.write_u32(game_state + 0x160, 0x80123450);
    EXPECT_EQ(start(s11::start_scene_enter_transition_address, 2, 0x165), 1u);
    const uint32_t enter_task = mem.u32(game_state + 0x160);
    // The stale task word must be replaced, which shows that a fade marked as running does not
    // block the new one.
    ASSERT_NE(enter_task, 0x80123450u);
    EXPECT_EQ(mem.u32(enter_task + 0x0C), parent);
    EXPECT_EQ(mem.u16(game_state + 0x154), 15u);  // duration
    EXPECT_EQ(mem.u16(game_state + 0x156), 0u);
    EXPECT_EQ(mem.u8(game_state + 0x15A), 255u);
    EXPECT_EQ(mem.u8(game_state + 0x15B), 255u);
    EXPECT_EQ(mem.u8(game_state + 0x15C), 255u);
    EXPECT_EQ(mem.u8(game_state + 0x15D), 2u);    // fade mode 2
    EXPECT_EQ(mem.u8(game_state + 0x164), 1u);

    // The leave fade clears the running and mode bytes only: a new black fade of mode 1.
    EXPECT_EQ(start(s11::start_scene_leave_transition_address, 1, 0x166), 1u);
    // The enter fade left 255 in the colour bytes, so 0 here proves that the leave starter stored
    // its own colour.
    EXPECT_EQ(mem.u8(game_state + 0x15A), 0u);
    EXPECT_EQ(mem.u8(game_state + 0x15D), 1u);
    EXPECT_EQ(mem.u16(game_state + 0x154), 15u);
    EXPECT_EQ(mem.u8(game_state + 0x164), 1u);
}

TEST_F(Transitions, PanelsCarryTheirIndexAndTheDirectionFlag) {
    // The spawner returns the last panel it made, hence index 4 in the check below.
    const uint32_t last = testbench::call_guest(rdram(), &ctx, s11::spawn_panel_transition_address, {parent, 0u}).v0_u32();
    const auto panels = made();
    ASSERT_EQ(panels.size(), 5u);
    std::vector<uint16_t> indexes;
    for (uint32_t p : panels) {
        // The stored flag is the reverse of the argument: direction 0 stores 1 and direction 1
        // stores 0.
        EXPECT_EQ(mem.u16(p + 0x92), 1u);
        EXPECT_EQ(mem.u32(p + 0x10), 0x601u);
        EXPECT_EQ(mem.u8(p + 0x34), 3u);
        indexes.push_back(mem.u16(p + 0x98));
    }
    EXPECT_EQ(mem.u16(last + 0x98), 4u);
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (std::vector<uint16_t>{0, 1, 2, 3, 4}));
    testbench::call_guest(rdram(), &ctx, s11::spawn_panel_transition_address, {parent, 1u});
    int leaving = 0;
    // made() now returns ten panels. The first five were checked to hold 1, so the five zeros
    // belong to the second call.
    for (uint32_t p : made()) leaving += mem.u16(p + 0x92) == 0 ? 1 : 0;
    EXPECT_EQ(leaving, 5);
}

TEST_F(Transitions, PairsMarkTheFirstTaskWithTheDirectionAndTheSecondWithTwo) {
    for (auto [function, id] : {std::pair{s11::spawn_pair_transition_a_address, 0x602u},
                                std::pair{s11::spawn_pair_transition_b_address, 0x603u}}) {
        const uint32_t second = testbench::call_guest(rdram(), &ctx, function, {parent, 1u}).v0_u32();
        ASSERT_NE(second, 0u);
        EXPECT_EQ(mem.u32(second + 0x10), id);
        // The returned task is the second of the pair. The first holds the direction, 1 here, so
        // two pairs sort to 1, 1, 2, 2.
        EXPECT_EQ(mem.u8(second + 0x90), 2u);
    }
    std::vector<uint8_t> roles;
    for (uint32_t t : made()) roles.push_back(mem.u8(t + 0x90));
    std::sort(roles.begin(), roles.end());
    EXPECT_EQ(roles, (std::vector<uint8_t>{1, 1, 2, 2}));
}

TEST_F(Transitions, OtherDirectionsMakeNothingAndFailedCreationsDoNotStopThePanels) {
    for (uint32_t f : {s11::spawn_panel_transition_address, s11::spawn_pair_transition_a_address,
                       s11::spawn_pair_transition_b_address})
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, f, {parent, 2u}).v0_u32(), 0u);
    EXPECT_TRUE(made().empty());
    while (count_free_tasks() > 3) root_task(1);
    // Three free tasks serve panels 0 to 2 and the last two creations fail. The result is that of
    // the last attempt, so it is 0 although three panels exist.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::spawn_panel_transition_address, {parent, 0u}).v0_u32(), 0u);
    EXPECT_EQ(made().size(), 3u);
}

}  // namespace
