// The character tasks' before and after handlers as call orders over every
// step they take (no objects, frozen player motion, fight phases, side kind
// 4), the player's midpoint and ground ray, the fight steps' conditions, the
// subscene retirement with its suspension bit and the carry on surface 40.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "actor_parts_fixture.h"
#include "velquora/section_017.h"
#include "velquora/section_020.h"

namespace actor_parts_test {
namespace {

namespace s17 = velquora::section_17;
namespace s20 = velquora::section_20;

using Log = std::vector<std::string>;

class ActorHandlers : public ActorPartsTest {
protected:
    void SetUp() override {
        ActorPartsTest::SetUp();
        load_section(17);
        load_section(20);
        // These names are the words of the expected lists, the keys of `fakes` and what
        // under_test() is compared with, so a renamed step has to change in all three places. A
        // step that is not listed here runs for real and leaves no word in the log.
        const std::pair<const char*, std::pair<uint32_t, zephr_func_t*>> written[] = {
            {"retire", {s11::check_subscene_retire_address, s11::check_subscene_retire}},
            {"part points", {s14::update_task_part_points_address, s14::update_task_part_points}},
            {"reference points", {s11::update_actor_reference_points_address, s11::update_actor_reference_points}},
            {"face", {s11::update_actor_face_address, s11::update_actor_face}},
            {"sounds", {s14::update_actor_sounds_address, s14::update_actor_sounds}},
            {"animation", {s11::update_task_animation_address, s11::update_task_animation}},
            {"fight steps", {s11::run_combat_hooks_address, s11::run_combat_hooks}},
            {"launch", {s11::apply_launch_impulse_address, s11::apply_launch_impulse}},
            {"gravity with pull", {s11::apply_task_gravity_with_ground_pull_address, s11::apply_task_gravity_with_ground_pull}},
            {"gravity", {s11::apply_task_gravity_address, s11::apply_task_gravity}},
            {"velocity", {s11::apply_task_velocity_address, s11::apply_task_velocity}},
            {"drift", {s11::apply_scene_drift_address, s11::apply_scene_drift}},
            {"carry", {s11::apply_carry_offset_address, s11::apply_carry_offset}},
            {"ground ray", {s11::raycast_nearest_alt_any_surface_address, s11::raycast_nearest_alt_any_surface}},
            {"contact", {s14::update_task_contact_flags_address, s14::update_task_contact_flags}},
            {"fade", {s11::update_actor_fade_address, s11::update_actor_fade}},
            {"previous position", {s11::save_task_previous_position_address, s11::save_task_previous_position}},
            {"points", {s11::build_task_part_points_address, s11::build_task_part_points}},
            {"collide", {s11::collide_task_with_environment_address, s11::collide_task_with_environment}},
            {"sweep", {s14::sweep_model_bounds_push_back_address, s14::sweep_model_bounds_push_back}},
        };
        for (const auto& [name, entry] : written) {
            if (name == under_test()) continue;
            auto fake = std::make_unique<testbench::PatchedEntryFake>(entry.first, entry.second);
            const std::string n = name;
            fake->on_call([this, n](uint8_t*, zephr_context*) { log.push_back(n); });
            fakes[n] = std::move(fake);
        }
        // The side step is replaced through its section address and kept outside the map, so its
        // arguments are read from side_step and not through last().
        side_step = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{20, s20::combatant_side_step_address});
        side_step->on_call([this](uint8_t*, zephr_context*) { log.push_back("side step"); });
        // The starting state lets the handlers run in full: no fight, no freeze bit, the flag at
        // +0xF5 on, the root shown, side kind 0. What a test changes stays changed for its later
        // runs until it is written back.
        mem.write_u8(game_state + 0x3A0, 0);
        mem.write_u16(game_state + 0xEF0, 0);
        mem.write_u8(game_state + 0xF5, 1);
        mem.write_u8(object_of(0) + 0x22, 1);
        mem.write_u8(record + 0x74, 0);
        mem.write_u32(game_state + 0xE0, object_of(0));
    }
    // The step a fixture runs for real instead of standing in for it.
    virtual std::string under_test() const { return ""; }
    void TearDown() override {
        side_step.reset();
        fakes.clear();
        ActorPartsTest::TearDown();
    }
    Log run(uint32_t handler) {
        log.clear();
        testbench::call_guest(rdram(), &ctx, handler, {task, parts});
        return log;
    }
    // Enters the fight as well as setting the phase: the phase byte has no effect on the handlers'
    // lists until +0x3A0 is set. Going back to phase 5 restores the full lists without leaving the
    // fight.
    void fight(uint8_t phase) {
        mem.write_u8(game_state + 0x3A0, 1);
        mem.write_u8(game_state + 0x1031, phase);
    }
    // Needs at least one recorded call under that name, since back() of an empty list is
    // undefined.
    const testbench::RecordedCall& last(const std::string& name) { return fakes.at(name)->calls().back(); }

    Log log;
    std::map<std::string, std::unique_ptr<testbench::PatchedEntryFake>> fakes;
    std::unique_ptr<testbench::RecordingFake> side_step;
};

// The order is part of the contract. The part points follow the ground ray because a hit moves the
// root, and the fade has to stay last here for without_fade() to remove the right word.
const Log player_motion = {"animation", "fight steps", "launch",     "gravity with pull", "velocity", "drift",
                           "carry",     "ground ray",  "part points", "contact",           "fade"};
// Reference points come first, unlike in the player's think step, and are the one step left in
// fight phases 0 and 14.
const Log actor_think = {"reference points", "previous position", "retire", "face", "sounds"};
// The fight steps lead because they still run in phases 0, 8 and 14, where everything after them
// is skipped. The animation comes after the collision here, while the player's motion starts with
// it.
const Log actor_motion = {"fight steps", "gravity", "velocity", "drift", "points", "collide", "animation", "fade"};
// Works on its own copy of the list and drops the last word, so the list passed in must not be
// empty.
Log without_fade(Log l) {
    l.pop_back();
    return l;
}

TEST_F(ActorHandlers, ThePlayersPairRunsItsStepsInOrder) {
    EXPECT_EQ(run(s11::player_think_handler_address), (Log{"retire", "part points", "reference points", "face", "sounds"}));
    // The second argument tells the two uses of this step apart: 0 from the think handler, 1 from
    // the motion handler below.
    EXPECT_EQ(last("part points").a1, 0u);
    EXPECT_EQ(last("reference points").a0, parts);
    EXPECT_EQ(last("reference points").a1, record);
    EXPECT_EQ(last("sounds").a1, record);
    EXPECT_EQ(run(s11::player_motion_handler_address), player_motion);
    EXPECT_EQ(last("part points").a1, 1u);
    EXPECT_EQ(last("fade").a1, parts);
    // With +0xF5 clear the think handler stops after the part points. The flag stays clear for the
    // rest of this test, which is why the later think lists are short while the motion lists are
    // still complete.
    mem.write_u8(game_state + 0xF5, 0);
    EXPECT_EQ(run(s11::player_think_handler_address), (Log{"retire", "part points"}));
    // Bit 0x10 is the freeze: it takes the part points out of the think step too and leaves the
    // retirement check running.
    mem.write_u16(game_state + 0xEF0, 0x10);
    EXPECT_EQ(run(s11::player_think_handler_address), (Log{"retire"}));
    EXPECT_EQ(run(s11::player_motion_handler_address), (Log{"animation"})) << "frozen: only the animation";
    mem.write_u16(game_state + 0xEF0, 0);
    // For the player these phases cost just the fade; the other actors lose nearly their whole
    // motion in them.
    for (uint8_t phase : {0, 8, 14}) {
        fight(phase);
        EXPECT_EQ(run(s11::player_motion_handler_address), without_fade(player_motion)) << int{phase};
    }
    fight(5);
    EXPECT_EQ(run(s11::player_motion_handler_address), player_motion);
    // The motion handler gives up before its first step when the task has no first object, but the
    // think handler does not look at it for these two steps.
    mem.write_u32(task + 0x24, 0);
    EXPECT_EQ(run(s11::player_motion_handler_address), Log{}) << "no objects";
    EXPECT_EQ(run(s11::player_think_handler_address), (Log{"retire", "part points"})) << "no objects: the think step still runs";
}

TEST_F(ActorHandlers, TheActorsPairStopsOutsideTheMovingFightPhases) {
    EXPECT_EQ(run(s11::actor_think_handler_address), actor_think);
    EXPECT_EQ(run(s11::actor_motion_handler_address), actor_motion);
    EXPECT_EQ(last("points").a1, 1u);
    // Phase 8 separates the two handlers: the think step ignores it, the motion step treats it
    // like 0 and 14.
    fight(8);
    EXPECT_EQ(run(s11::actor_think_handler_address), actor_think) << "phase 8 thinks";
    EXPECT_EQ(run(s11::actor_motion_handler_address), (Log{"fight steps"})) << "but does not move";
    for (uint8_t phase : {0, 14}) {
        fight(phase);
        EXPECT_EQ(run(s11::actor_think_handler_address), (Log{"reference points"})) << int{phase};
        EXPECT_EQ(run(s11::actor_motion_handler_address), (Log{"fight steps"})) << int{phase};
    }
    fight(5);
    EXPECT_EQ(run(s11::actor_think_handler_address), actor_think);
    EXPECT_EQ(run(s11::actor_motion_handler_address), actor_motion);
    // Unlike the player's and the basic think handlers, this one also stops without objects,
    // before the retirement check.
    mem.write_u32(task + 0x24, 0);
    EXPECT_EQ(run(s11::actor_think_handler_address), Log{});
    EXPECT_EQ(run(s11::actor_motion_handler_address), Log{});
}

// The basic pair has no reference points, face, sounds, fight steps or fade, and it checks for
// retirement before saving the previous position, the reverse of the actor's order.
TEST_F(ActorHandlers, TheBasicPairThinksEvenWithoutObjects) {
    EXPECT_EQ(run(s11::basic_think_handler_address), (Log{"retire", "previous position"}));
    EXPECT_EQ(run(s11::basic_motion_handler_address),
              (Log{"animation", "gravity", "velocity", "drift", "points", "collide"}));
    mem.write_u32(task + 0x24, 0);
    EXPECT_EQ(run(s11::basic_think_handler_address), (Log{"retire", "previous position"}));
    EXPECT_EQ(run(s11::basic_motion_handler_address), Log{});
}

// Leaves the fight steps real, so the log shows the calls they make themselves.
class FightSteps : public ActorHandlers {
    std::string under_test() const override { return "fight steps"; }
};

TEST_F(FightSteps, NeedBothStartedFightersAMovingPhaseAndASideOtherThanFour) {
    const uint32_t other = 0x80310000;
    // Restores every condition, so each spoiler below breaks exactly one. Without the reset an
    // earlier spoiler would still be in force and hide whether the next one counts.
    const auto ready = [&] {
        fight(5);
        mem.write_u32(game_state + 0xDC, task);
        mem.write_u32(game_state + 0xE0, object_of(0));
        mem.write_u32(game_state + 0xEC, other);
        mem.write_u32(game_state + 0xF0, 0x80311000);
        mem.write_u8(task + 0x63, 1);
        mem.write_u8(other + 0x63, 1);
        mem.write_u8(record + 0x74, 1);
    };
    ready();
    EXPECT_EQ(run(s11::run_combat_hooks_address), (Log{"side step", "sweep"}));
    EXPECT_EQ(side_step->calls().back().a0, task);
    EXPECT_EQ(side_step->calls().back().a1, parts);
    const std::vector<std::pair<const char*, std::function<void()>>> spoilers = {
        {"side kind 4", [&] { mem.write_u8(record + 0x74, 4); }},
        {"not in combat", [&] { mem.write_u8(game_state + 0x3A0, 0); }},
        {"phase 0", [&] { mem.write_u8(game_state + 0x1031, 0); }},
        {"phase 14", [&] { mem.write_u8(game_state + 0x1031, 14); }},
        {"no side A task", [&] { mem.write_u32(game_state + 0xDC, 0); }},
        {"no player object", [&] { mem.write_u32(game_state + 0xE0, 0); }},
        {"side A not started", [&] { mem.write_u8(task + 0x63, 0); }},
        {"no side B task", [&] { mem.write_u32(game_state + 0xEC, 0); }},
        {"no side B object", [&] { mem.write_u32(game_state + 0xF0, 0); }},
        {"side B not started", [&] { mem.write_u8(other + 0x63, 0); }},
    };
    for (const auto& [name, spoil] : spoilers) {
        ready();
        spoil();
        EXPECT_EQ(run(s11::run_combat_hooks_address), Log{}) << name;
    }
    ready();
    // The last moving phase: 13 still runs both steps, 14 above runs none.
    mem.write_u8(game_state + 0x1031, 13);
    EXPECT_EQ(run(s11::run_combat_hooks_address), (Log{"side step", "sweep"})) << "phase 13";
}

TEST_F(ActorHandlers, ThePlayersMidpointIsBetweenTwoPointsOfPartSixOnTheirSideOnly) {
    const uint32_t k = kind_of(6);
    mem.write_words(k + 0x98, {bits(1.0f), bits(2.0f), bits(3.0f)});
    mem.write_words(k + 0xA4, {bits(4.0f), bits(6.0f), bits(9.5f)});
    run(s11::player_think_handler_address);
    EXPECT_EQ(mem.f32(game_state + 0x238), 2.5f);
    EXPECT_EQ(mem.f32(game_state + 0x23C), 4.0f);
    EXPECT_EQ(mem.f32(game_state + 0x240), 6.25f);
    mem.write_u8(record + 0x74, 1);
    run(s11::player_think_handler_address);
    EXPECT_EQ(mem.f32(game_state + 0x238), 0.0f) << "cleared, not rebuilt, for side kind 1";
    mem.write_u8(record + 0x74, 2);
    mem.write_u8(object_of(0) + 0x22, 0);
    run(s11::player_think_handler_address);
    EXPECT_EQ(mem.f32(game_state + 0x23C), 0.0f) << "a hidden root";
}

TEST_F(ActorHandlers, AGroundRayHitPutsThePlayerOnItsPoint) {
    mem.write_u32(game_state + 0xE0, object_of(0));
    mem.write_words(kind_of(0) + 0x04, {bits(1.0f), bits(2.0f), bits(3.0f)});
    mem.write_words(game_state + 0x374, {bits(10.0f), bits(-20.0f), bits(30.0f)});
    fakes.at("ground ray")->script_returns({0});
    run(s11::player_motion_handler_address);
    // The calling convention passes the first two floats in f12 and f14 and the third as raw bits
    // in an integer register, hence the comparison of z with bits().
    EXPECT_EQ(last("ground ray").f12, 1.0f);
    EXPECT_EQ(last("ground ray").f14, 2.0f);
    EXPECT_EQ(last("ground ray").a2, bits(3.0f));
    EXPECT_EQ(mem.f32(kind_of(0) + 0x08), 2.0f) << "a miss leaves the position";
    fakes.at("ground ray")->script_returns({1});
    run(s11::player_motion_handler_address);
    EXPECT_EQ(mem.f32(kind_of(0) + 0x04), 10.0f);
    EXPECT_EQ(mem.f32(kind_of(0) + 0x08), -20.0f);
    EXPECT_EQ(mem.f32(kind_of(0) + 0x0C), 30.0f);
}

class SubsceneRetire : public ActorHandlers {
    std::string under_test() const override { return "retire"; }
};

TEST_F(SubsceneRetire, ARequestNamingTheTasksGroupRetiresIt) {
    mem.write_u32(task + 0x8C, 0x80171111);
    // Rebuilds all inputs for each case. Both handler words start with bit 0x00800000 set, which
    // marks them suspended: 0x80172222 becomes 0x80972222. The ranges passed to call() are the
    // fields the check may touch. The counter at +0xFE goes from 7 to 8 in every case, with or
    // without objects.
    const auto retire = [&](uint32_t flags, uint16_t request, uint16_t mask, bool with_objects) {
        mem.write_u32(task + 0x24, with_objects ? object_of(0) : 0);
        mem.write_u32(task + 0x2C, flags);
        mem.write_u16(game_state + 0x184, request);
        mem.write_u16(task + 0x72, mask);
        mem.write_u32(task + 0x1C, 0x80172222 | 0x00800000);
        mem.write_u32(task + 0x20, 0x80173333 | 0x00800000);
        mem.write_words(game_state + 0x438, {bits(1.0f), bits(2.0f), bits(3.0f)});
        mem.write_u16(game_state + 0xFE, 7);
        call(s11::check_subscene_retire_address, {task},
             {{game_state + 0xFE, 2}, {task + 0x1C, 8}, {game_state + 0x438, 12}});
        EXPECT_EQ(mem.u16(game_state + 0xFE), 8u);
    };
    // Request 0x0C and mask 0x04 share bit 0x04, and flag 0x8000 is set, so the word from +0x8C
    // replaces the handler at +0x1C. The drift is left alone on this path.
    retire(0x8000, 0x0C, 0x04, true);
    EXPECT_EQ(mem.u32(task + 0x1C), 0x80171111u) << "the retire handler runs next";
    EXPECT_EQ(mem.u32(task + 0x20), 0x80973333u) << "handler C stays suspended";
    EXPECT_EQ(mem.f32(game_state + 0x438), 1.0f);
    // Each case misses one requirement: no request, no common bit (0x0C and 0x03 give 0), and flag
    // 0x8000 missing.
    for (const auto& [flags, request, mask] : {std::tuple{0x8000u, 0, 0xFFFF}, std::tuple{0x8000u, 0x0C, 0x03},
                                               std::tuple{0x0u, 0x0C, 0x04}}) {
        retire(flags, static_cast<uint16_t>(request), static_cast<uint16_t>(mask), true);
        EXPECT_EQ(mem.u32(task + 0x1C), 0x80172222u) << "running on: both suspension bits cleared";
        EXPECT_EQ(mem.u32(task + 0x20), 0x80173333u);
        EXPECT_EQ(mem.f32(game_state + 0x43C), 0.0f) << "and the drift cleared";
    }
    retire(0x8000, 0x0C, 0x03, false);
    EXPECT_EQ(mem.u32(task + 0x1C), 0x80972222u) << "without objects nothing else changes";
    EXPECT_EQ(mem.f32(game_state + 0x43C), 2.0f);
}

class Carry : public ActorHandlers {
    std::string under_test() const override { return "carry"; }
};

TEST_F(Carry, ThePlayerRidesASurfaceOfTypeFortyOnly) {
    mem.write_u32(game_state + 0xDC, task);
    mem.write_words(game_state + 0x390, {bits(0.5f), bits(-1.0f), bits(2.0f)});
    mem.write_words(kind_of(0) + 0x04, {bits(1.0f), bits(2.0f), bits(3.0f)});
    const auto carry = [&] {
        call(s11::apply_carry_offset_address, {task}, {{kind_of(0) + 0x04, 12}});
        return std::array<float, 3>{mem.f32(kind_of(0) + 4), mem.f32(kind_of(0) + 8), mem.f32(kind_of(0) + 12)};
    };
    using P = std::array<float, 3>;
    mem.write_u8(game_state + 0xEF6, 39);
    EXPECT_EQ(carry(), (P{1.0f, 2.0f, 3.0f}));
    // Type 40 adds the carry offset to the root: 1 + 0.5, 2 - 1 and 3 + 2. The later cases expect
    // the same position, so a second addition would show.
    mem.write_u8(game_state + 0xEF6, 40);
    EXPECT_EQ(carry(), (P{1.5f, 1.0f, 5.0f}));
    mem.write_u32(game_state + 0xDC, 0x80310000);
    EXPECT_EQ(carry(), (P{1.5f, 1.0f, 5.0f})) << "not the player's task";
    mem.write_u32(game_state + 0xDC, task);
    load_section(63);  // another module over the character-control overlay's surface query
    EXPECT_EQ(carry(), (P{1.5f, 1.0f, 5.0f}));
    load_section(17);
    // A first object with only the small record.
    mem.write_u32(object_of(0) + 0x2C, 0);
    mem.write_u32(object_of(0) + 0x30, kind_of(1));
    mem.write_words(kind_of(1) + 0x04, {bits(0.0f), bits(0.0f), bits(0.0f)});
    call(s11::apply_carry_offset_address, {task}, {{kind_of(1) + 0x04, 12}});
    EXPECT_EQ(mem.f32(kind_of(1) + 0x08), -1.0f);
}

}  // namespace
}  // namespace actor_parts_test
