// start_combatant_action: the route of every action number 0..38.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace section156_rig;

constexpr uint32_t finish_action = 0x80359858, arm_own = 0x803596BC, arm_opponent = 0x8035991C;
// Put in the current-effect word before a call, this value shows afterwards whether the word was
// written at all.
constexpr uint32_t sentinel_task = 0x80309990;

// The four outcomes: hand over to the section-14 start, make an effect task under the acting
// combatant or under its opponent, or end the action at once.
enum class Route { overlay14, own, opponent, end };

// The expected table is spelled out number by number, apart from the guest code. For example 17 is
// handed over, 15 runs on the actor, 19 on the opponent, and 20 falls through to the end.
Route expected_route(uint32_t n) {
    if ((n >= 1 && n <= 12) || (n >= 16 && n <= 18) || (n >= 30 && n <= 32)) return Route::overlay14;
    if (n == 13 || n == 14 || n == 15 || n == 33 || n == 34) return Route::own;
    if (n == 19 || (n >= 35 && n <= 37)) return Route::opponent;
    return Route::end;  // 0, 20-29, 38
}

class ActionStart : public Section156Test, public testing::WithParamInterface<uint32_t> {};

TEST_P(ActionStart, RoutesTheActionNumber) {
    const uint32_t n = GetParam();
    mem.write_u8(record_a + 0x2D9, static_cast<uint8_t>(n));
    mem.write_u32(current_action_effect_task, sentinel_task);
    // A marker handler: the hand-over must leave it in place, while the other three routes must
    // replace it.
    mem.write_u32(task_a + 0x1C, 0x80390000);
    const testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
    const Route route = expected_route(n);
    // The immediate end and the hand-over change nothing of the module's (the
    // section-14 start is a stand-in here).
    if (route == Route::end || route == Route::overlay14) {
        // The handler word is the only place allowed to change. For the hand-over even that stays
        // the same, as the check for the marker below shows.
        EXPECT_EQ(unexpected_changes(before, {{task_a + 0x1C, 4}}), "");
    }
    const std::vector<uint32_t> own_children = children_of(task_a), opponent_children = children_of(task_b);
    switch (route) {
    case Route::overlay14:
        ASSERT_EQ(neighbours->overlay14_start.calls().size(), 1u);
        EXPECT_EQ(neighbours->overlay14_start.calls()[0].a0, task_a);
        EXPECT_EQ(neighbours->overlay14_start.calls()[0].a1, object_array);
        EXPECT_EQ(handler_of(task_a), 0x80390000u);
        break;
    case Route::end:
        EXPECT_EQ(handler_of(task_a), finish_action);
        break;
    case Route::own:
    case Route::opponent: {
        const bool own = route == Route::own;
        EXPECT_EQ(handler_of(task_a), own ? arm_own : arm_opponent);
        // The effect's parent follows the route, while the handler that changes is the acting
        // task's own in both cases.
        const std::vector<uint32_t>& children = own ? own_children : opponent_children;
        ASSERT_EQ(children.size(), 1u);
        const uint32_t effect = children[0];
        EXPECT_EQ(mem.u32(effect + 0x0C), own ? task_a : task_b);
        EXPECT_EQ(mem.u32(current_action_effect_task), effect);
        // The effect task carries the action number in its byte at +0x30.
        EXPECT_EQ(mem.u8(effect + 0x30), n);
        EXPECT_EQ(mem.u32(effect + 0x1C), 0x80358820u) << "the descriptor's state handler";
        EXPECT_EQ(mem.u32(effect + 0x10), 0x00156001u);
        break;
    }
    }
    if (route != Route::own && route != Route::opponent) {
        EXPECT_TRUE(own_children.empty());
        EXPECT_TRUE(opponent_children.empty());
        // With no effect task made, the current-effect word must keep its old value and not be
        // cleared.
        EXPECT_EQ(mem.u32(current_action_effect_task), sentinel_task);
    }
    if (route != Route::overlay14) {
        EXPECT_TRUE(neighbours->overlay14_start.calls().empty());
    }
}
// The end of Range is exclusive, so 39 makes 38 the last number tested.
INSTANTIATE_TEST_SUITE_P(Numbers0To38, ActionStart, testing::Range(0u, 39u));

TEST_F(Section156Test, TheSecondSideReadsItsOwnRecordAndActsOnTheFirst) {
    // The two records hold numbers of different routes. Reading the wrong one would give 13 and
    // arm_own instead of 35 and arm_opponent.
    mem.write_u8(record_a + 0x2D9, 13);
    mem.write_u8(record_b + 0x2D9, 35);
    testbench::call_guest(rdram(), &ctx, 0x80359560, {task_b, object_array});
    EXPECT_EQ(handler_of(task_b), arm_opponent);
    ASSERT_EQ(children_of(task_a).size(), 1u) << "the opponent-motion effect lives under the opponent";
    EXPECT_EQ(mem.u8(children_of(task_a)[0] + 0x30), 35);
}

TEST_F(Section156Test, ANewActionReplacesTheCurrentEffectTaskAndTheOldOneKeepsRunning) {
    mem.write_u8(record_a + 0x2D9, 13);
    testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
    const uint32_t first = mem.u32(current_action_effect_task);
    mem.write_u8(record_a + 0x2D9, 14);
    testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
    const uint32_t second = mem.u32(current_action_effect_task);
    EXPECT_NE(first, second);
    // The second start takes a new node and does not reuse the first. Both effects stay under the
    // combatant with their own numbers, 13 and 14, and only the current-effect word moves on.
    EXPECT_EQ(children_of(task_a).size(), 2u);
    EXPECT_EQ(mem.u8(first + 0x30), 13);
    EXPECT_EQ(mem.u8(second + 0x30), 14);
}

TEST_F(Section156Test, WithoutAFreeTaskNodeTheActionEndsOnTheNextFrame) {
    testbench::PatchedEntryFake create(velquora::section_6::create_task_address, velquora::section_6::create_task);
    // Every create call returns 0, as when no node is free.
    create.script_returns({}, 0);
    // 19 takes the opponent route, so the failed create must have been asked for a child of
    // task_b.
    mem.write_u8(record_a + 0x2D9, 19);
    mem.write_u32(current_action_effect_task, sentinel_task);
    testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
    ASSERT_EQ(create.calls().size(), 1u);
    EXPECT_EQ(create.calls()[0].a0, task_b);
    EXPECT_EQ(create.calls()[0].a1, 0x80385540u);
    // The failed result is stored too: the word becomes 0, unlike an action that ends at once,
    // which leaves the old value.
    EXPECT_EQ(mem.u32(current_action_effect_task), 0u);
    EXPECT_EQ(handler_of(task_a), finish_action);
}

}  // namespace
