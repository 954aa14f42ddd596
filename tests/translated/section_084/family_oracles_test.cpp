// Section 84's family oracles: for each family whose rows the module's
// harnesses run (the gated action list with its clock cues, the clock-timer
// start, the actor target, the actor placement with its post), the first row
// of the module's table and a member with an unusual value, as their
// handlers' descriptions give them. The harnesses take what they expect
// from the rows; these literals do not, so a wrong cell in one of these rows
// fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/actor_placement_post.h"
#include "velquora/event_overlay/actor_target.h"
#include "velquora/event_overlay/clock_timer_start.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_084_rows.h"

namespace section84 {
namespace {

namespace rows = velquora::event_overlay::section_84;
namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using Motion = eo::ActorCall::Kind;
using testbench::LiteralAction;
using testbench::LiteralFloat;
using testbench::module_float;
using testbench::row_at;

constexpr uint32_t post_motion = 0x801CC470, post_timed_motion = 0x801CC4D8, play_sound = 0x8038D28C;

// The first list of the table (the clock at 14 s clears 0x801F2CD8) and three
// clock cues: the one at time 0, the timed motion with its phase word
// cleared after it, the sound 0x282 before the motion.
TEST(FamilyOracles84, GatedActionListsAndTheirClockCues) {
    const struct {
        uint32_t handler;
        uint32_t clock_us;
        std::vector<LiteralAction> actions;
        int32_t own, next;
    } members[] = {
        {0x801E547C, 14'000'000, {{Act::set_word, 0x801F2CD8, {0}}}, 6, 7},
        {0x801E5A08, 0, {{Act::post, post_motion, {0, 0x0348002E, 0, 0}, 5.0f}}, 26, 27},
        {0x801E5A78, 5'000'000,
         {{Act::post, post_timed_motion, {0, 0x0348002F, 0, 0}, 15.0f}, {Act::set_word, 0x801F2CD8, {0}}}, 28, 29},
        {0x801E5C78, 12'500'000, {{Act::call, play_sound, {0x282}}, {Act::post, post_motion, {0, 0x03480032, 0, 0}, 2.0f}},
         33, 34},
    };
    for (const auto& m : members) {
        const eo::GatedActionsRow* row = row_at(rows::gated_actions, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 84) << std::hex << m.handler;
        EXPECT_EQ(row->before_count, 0u) << std::hex << m.handler;
        EXPECT_EQ(row->waiting_count, 0u) << std::hex << m.handler;
        ASSERT_EQ(row->gate_count, 1u) << std::hex << m.handler;
        EXPECT_EQ(row->gate[0].kind, eo::GateCondition::Kind::clock) << std::hex << m.handler;
        EXPECT_EQ(row->gate[0].value, m.clock_us) << std::hex << m.handler;
        testbench::expect_actions(row->actions, row->action_count, m.actions, m.handler);
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

// 0x801E2BC4 plays sound 120 and starts the shot timer at time 0 (43, 44);
// 0x801E905C plays 0x280 before it (16, 17); 0x801E3744 waits 14.6 s and
// plays nothing (59, 60).
TEST(FamilyOracles84, ClockTimerStarts) {
    using Timer = eo::ClockTimerStartRow::Timer;
    const struct {
        uint32_t handler, clock_us;
        bool plays;
        uint32_t sound;
        int32_t own, next;
    } members[] = {{0x801E2BC4, 0, true, 120, 43, 44}, {0x801E905C, 0, true, 0x280, 16, 17},
                   {0x801E3744, 14'600'000, false, 0, 59, 60}};
    for (const auto& m : members) {
        const eo::ClockTimerStartRow* row = row_at(rows::clock_timer_start, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->microseconds, m.clock_us) << std::hex << m.handler;
        EXPECT_EQ(row->timer, Timer::shot) << std::hex << m.handler;
        EXPECT_EQ(row->plays_sound, m.plays) << std::hex << m.handler;
        if (m.plays) {
            EXPECT_EQ(row->sound, m.sound) << std::hex << m.handler;
            EXPECT_FALSE(row->sound_after) << std::hex << m.handler;
        }
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

// The targets through 0x801D5938 with x = 1: the first posts its timed
// motion 0x0320003E at 30.0 and clears 0x801F2DB4 before the target call
// (11); 0x801E7004 clears it after the call (40); 0x801E6D54 posts
// nothing (31).
TEST(FamilyOracles84, ActorTargets) {
    const struct {
        uint32_t handler;
        testbench::LiteralMotion post;
        bool store_first;
        int32_t next;
    } members[] = {
        {0x801E6308, {Motion::timed_motion, 2, 0x0320003E, 0, 0, 30.0f}, true, 11},
        {0x801E7004, {Motion::timed_motion, 2, 0x03200044, 0, 0, 5.0f}, false, 40},
        {0x801E6D54, {Motion::none}, true, 31},
    };
    for (const auto& m : members) {
        const eo::ActorTargetRow* row = row_at(rows::actor_target, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 84) << std::hex << m.handler;
        EXPECT_EQ(row->target, 0x801D5938u) << std::hex << m.handler;
        EXPECT_EQ(row->x, 1u) << std::hex << m.handler;
        testbench::expect_motion(row->post, m.post, m.handler);
        EXPECT_EQ(row->store, 0x801F2DB4u) << std::hex << m.handler;
        EXPECT_EQ(row->store_first, m.store_first) << std::hex << m.handler;
        EXPECT_EQ(row->ready, 0u) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

// The first placement (guarded, chain actor 3 at three module floats, yaw
// 0, motion 0x0320003C of slot 2 with p2 = 1; 1, 2) and the one without a
// gate whose yaw is 5916 and which calls 0x801D58D0 with 0 after its post
// (17).
TEST(FamilyOracles84, ActorPlacementsWithTheirPosts) {
    using Gate = eo::ActorPlacementPostRow::Gate;
    const struct {
        uint32_t handler;
        Gate gate;
        uint32_t chain;
        std::vector<LiteralFloat> position;
        uint32_t yaw;
        testbench::LiteralMotion post;
        std::vector<LiteralAction> after;
        int32_t own, next;
    } members[] = {
        {0x801E6018, Gate::guard, 3, {module_float(0x801F4828), module_float(0x801F482C), module_float(0x801F4830)}, 0,
         {Motion::motion, 2, 0x0320003C, 0, 1, 1.0f}, {}, 1, 2},
        {0x801EDBF0, Gate::none, 3, {LiteralFloat{35.0f}, LiteralFloat{0.0f}, module_float(0x801F4AD8)}, 5916,
         {Motion::motion, 2, 0x03200052, 0, 1, 1.0f}, {{Act::call, 0x801D58D0, {0}}}, 0, 17},
    };
    for (const auto& m : members) {
        const eo::ActorPlacementPostRow* row = row_at(rows::actor_placement_post, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 84) << std::hex << m.handler;
        EXPECT_EQ(row->gate, m.gate) << std::hex << m.handler;
        EXPECT_EQ(row->chain, m.chain) << std::hex << m.handler;
        testbench::expect_float_sources(row->position, 3, m.position, m.handler, "position");
        EXPECT_EQ(row->yaw, m.yaw) << std::hex << m.handler;
        EXPECT_EQ(row->fields, 0xFu) << std::hex << m.handler;  // x, y, z and yaw all written
        testbench::expect_motion(row->post, m.post, m.handler);
        testbench::expect_actions(row->steps.before, row->steps.before_count, {}, m.handler);
        testbench::expect_actions(row->steps.after, row->steps.after_count, m.after, m.handler);
        if (m.gate != Gate::none) {
            EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        }
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section84
