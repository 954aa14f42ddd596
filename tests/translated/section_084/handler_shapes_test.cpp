// The six handler shapes the module's rows add to the family library, each
// run as its routine on a row written here from the shape's own words: the
// clock-timer handler, the clock-gated actor cue with further steps, the
// actor target handler (plain and gated), the camera shot with its A-path
// steps (plain and scalar), the object placement and the actor placement.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "section84_fixture.h"
#include "velquora/event_overlay/actor_placement_post.h"
#include "velquora/event_overlay/actor_target.h"
#include "velquora/event_overlay/camera_shot_steps.h"
#include "velquora/event_overlay/clock_object_placement.h"
#include "velquora/event_overlay/clock_timer_start.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/game_globals.h"

namespace section84 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

eo::FloatSource constant(float value) { return {value, 0}; }
eo::FloatSource word(uint32_t offset) { return {0.0f, at(offset)}; }

eo::ActorCall motion(eo::ActorCall::Kind kind, uint32_t slot, uint32_t id, uint32_t p1, uint32_t p2, float value) {
    return {kind, slot, id, p1, p2, value, 0, 0};
}
eo::EventAction call_step(uint32_t address, std::vector<uint32_t> words) {
    eo::EventAction a{};
    a.kind = eo::EventAction::Kind::call;
    a.address = address;
    a.count = static_cast<uint32_t>(words.size());
    for (size_t i = 0; i < words.size(); ++i) a.words[i] = words[i];
    return a;
}
eo::EventAction store_step(uint32_t offset, uint32_t value) {
    eo::EventAction a{};
    a.kind = eo::EventAction::Kind::set_word;
    a.address = at(offset);
    a.words[0] = value;
    return a;
}
eo::EventAction scalar_step(float value) {
    eo::EventAction a{};
    a.kind = eo::EventAction::Kind::call_floats;
    a.address = s285::set_camera_scalar_address;
    a.count = 1;
    a.floats[0] = constant(value);
    return a;
}

class HandlerShapes84 : public Section84Test {
protected:
    void SetUp() override {
        Section84Test::SetUp();
        world->record(60, s60::start_event_frame_counter_address);
    }
};

// The clock-timer start: the clock short of T returns B and starts nothing; at
// T the timer starts (the keyed timer with its keys, or the shot timer by
// either routine) with the sound before it, or after it where the row says so,
// and A.
TEST_F(HandlerShapes84, ClockTimerStartsItsTimerWithTheSoundOnTheRowsSideOnlyOnceTheClockHolds) {
    using Timer = eo::ClockTimerStartRow::Timer;
    const struct {
        eo::ClockTimerStartRow row;
        std::vector<uint32_t> passing;  // the calls after the clock's
    } cases[] = {
        {{0x801F6000, 14'600'000, Timer::shot, 0, 0, false, 0, false, 59, 60}, {s285::start_shot_timer_address}},
        {{0x801F6000, 12'000'000, Timer::keyed, 3, 2, true, 432, true, 8, 9},
         {s60::start_event_timer_address, s285::play_event_sound_address}},
        {{0x801F6000, 2'500'000, Timer::keyed, 3, 1, false, 0, false, 1, 2}, {s60::start_event_timer_address}},
        {{0x801F6000, 1'000'000, Timer::scalar_shot, 0, 0, true, 0x280, false, 16, 17},
         {s285::play_event_sound_address, s285::start_shot_timer_b_address}},
    };
    for (const auto& c : cases) {
        world->set_clock_us(c.row.microseconds - 1);
        EXPECT_EQ(run_family(eo::clock_timer_start, c.row, 24, 0x14), c.row.own);
        EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        world->set_clock_us(c.row.microseconds);
        EXPECT_EQ(run_family(eo::clock_timer_start, c.row, 24, 0x14), c.row.next);
        std::vector<uint32_t> expected{s60::event_clock_reached_us_address};
        expected.insert(expected.end(), c.passing.begin(), c.passing.end());
        ASSERT_EQ(world->call_addresses(), expected) << c.row.microseconds;
        EXPECT_EQ((std::vector<uint32_t>{world->calls()[0].a0, world->calls()[0].a1}),
                  (std::vector<uint32_t>{0, c.row.microseconds}));
        for (const testbench::ServiceCall& call : world->calls()) {
            if (call.address == s285::play_event_sound_address) {
                EXPECT_EQ(call.a0, c.row.sound);
            }
            if (call.address == s60::start_event_timer_address) {
                EXPECT_EQ((std::vector<uint32_t>{call.a0, call.a1}), (std::vector<uint32_t>{c.row.key1, c.row.key2}));
                EXPECT_NE(world->timer_slot(c.row.key1, c.row.key2), 0u) << "the timer runs";
            }
        }
    }
    // T = 0 holds at the first step: the event time is never below 0.
    world->set_clock_us(0);
    const eo::ClockTimerStartRow at_zero{0x801F6000, 0, Timer::shot, 0, 0, true, 120, false, 43, 44};
    EXPECT_EQ(run_family(eo::clock_timer_start, at_zero, 24, 0x14), 44);
    EXPECT_EQ(world->call_addresses(), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                              s285::play_event_sound_address, s285::start_shot_timer_address}));
}

// The clock-gated cue, a gated action list with one clock condition: before
// T, B and nothing else (the phase word keeps its value); at T the steps
// before the post, the post (its value at sp+0x10), the store of 0 and the
// frame-counter start after it, and A.
TEST_F(HandlerShapes84, ClockGatedCuePostsAndMakesItsStepsInOrderOnlyOnceTheClockHolds) {
    eo::GatedActionsRow row{};
    row.address = 0x801F6000;
    row.section = section;
    row.gate[0] = {eo::GateCondition::Kind::clock, 0, 5'000'000};
    row.gate_count = 1;
    eo::EventAction timed_post{};
    timed_post.kind = eo::EventAction::Kind::post;
    timed_post.address = s60::post_actor_timed_motion_address;
    timed_post.count = 4;
    timed_post.words[1] = 0x0348002F;
    timed_post.rate = 15.0f;
    row.actions[0] = call_step(s285::play_event_sound_address, {0x282});
    row.actions[1] = timed_post;
    row.actions[2] = store_step(0x110F8, 0);
    row.actions[3] = call_step(s60::start_event_frame_counter_address, {4, 2});
    row.action_count = 4;
    row.own = 28;
    row.next = 29;
    mem.write_u32(at(0x110F8), 3);
    world->set_clock_us(4'999'999);
    EXPECT_EQ(run_family(eo::gated_actions, row, 32, 0x1C), 28);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.u32(at(0x110F8)), 3u);

    world->set_clock_us(5'000'000);
    world->set_answer(s60::post_actor_timed_motion_address, 0);  // a failed post still takes A
    EXPECT_EQ(run_family(eo::gated_actions, row, 32, 0x1C), 29);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::play_event_sound_address,
                                     s60::post_actor_timed_motion_address, s60::start_event_frame_counter_address}));
    EXPECT_EQ(world->calls()[1].a0, 0x282u);
    const testbench::ServiceCall& post = world->calls()[2];
    EXPECT_EQ((std::vector<uint32_t>{post.a0, post.a1, post.a2, post.a3}), (std::vector<uint32_t>{0, 0x0348002F, 0, 0}));
    EXPECT_EQ(stack_words(2, 1), std::vector<uint32_t>{bits(15.0f)});
    EXPECT_EQ((std::vector<uint32_t>{world->calls()[3].a0, world->calls()[3].a1}), (std::vector<uint32_t>{4, 2}));
    EXPECT_EQ(mem.u32(at(0x110F8)), 0u);
}

// The actor target, plain: the post first, then the target call with x and the
// store of 0 in the row's order, N. Gated: the ready query 0 gives B with
// nothing else; non-zero calls the target routine with x and gives A.
TEST_F(HandlerShapes84, ActorTargetPostsThenCallsAndStoresInTheRowsOrderAndTheGatedOneWaitsForReady) {
    uint32_t word_at_call = 0;
    world->stand_in_for(60, s60::event_actor01_set_target_address,
                        [&](uint8_t*, zephr_context*) { word_at_call = mem.u32(at(0x111D4)); });
    const eo::ActorCall timed = motion(eo::ActorCall::Kind::timed_motion, 2, 0x03200044, 0, 0, 5.0f);
    const struct {
        bool store_first;
        uint32_t word_seen;
    } orders[] = {{false, 7}, {true, 0}};
    for (const auto& o : orders) {
        const eo::ActorTargetRow row{0x801F6000, section, s60::event_actor01_set_target_address, 1, timed, at(0x111D4),
                                     o.store_first, 0, 0, 40};
        mem.write_u32(at(0x111D4), 7);
        EXPECT_EQ(run_family(eo::actor_target, row, 32, 0x1C), 40);
        ASSERT_EQ(world->call_addresses(),
                  (std::vector<uint32_t>{s60::post_actor_timed_motion_address, s60::event_actor01_set_target_address}));
        EXPECT_EQ((std::vector<uint32_t>{world->calls()[0].a0, world->calls()[0].a1}), (std::vector<uint32_t>{2, 0x03200044}));
        EXPECT_EQ(stack_words(0, 1), std::vector<uint32_t>{bits(5.0f)});
        EXPECT_EQ(world->calls()[1].a0, 1u);
        EXPECT_EQ(word_at_call, o.word_seen) << o.store_first;
        EXPECT_EQ(mem.u32(at(0x111D4)), 0u);
    }
    // No post, no store: the target call alone in the small frame.
    const eo::ActorTargetRow bare{0x801F6000, section, s60::event_actor01_set_target_address, 0, {}, 0, false, 0, 0, 4};
    EXPECT_EQ(run_family(eo::actor_target, bare, 24, 0x14), 4);
    ASSERT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_actor01_set_target_address});
    EXPECT_EQ(world->calls()[0].a0, 0u);

    const eo::ActorTargetRow gated{0x801F6000, section, s60::event_actor17_set_target_address, 0, {}, 0, false,
                                   s60::event_actor17_is_ready_address, 11, 12};
    world->set_answer(s60::event_actor17_is_ready_address, 0);
    EXPECT_EQ(run_family(eo::actor_target, gated, 24, 0x14), 11);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_actor17_is_ready_address});
    world->set_answer(s60::event_actor17_is_ready_address, 1);
    EXPECT_EQ(run_family(eo::actor_target, gated, 24, 0x14), 12);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::event_actor17_is_ready_address, s60::event_actor17_set_target_address}));
    EXPECT_EQ(world->calls()[1].a0, 0u);
}

// The camera shot: the interpolation's 0 gives B and calls nothing more; its 1
// runs the steps in the row's order (here the restart, then the scalar 31.0)
// and gives A. The floats go f12, f14, a2, a3 and the stack; a module float is
// read in the call. The scalar routine takes the two scalars after the target.
TEST_F(HandlerShapes84, CameraShotMakesItsStepsInOrderOnlyInTheCallThatEndsTheShot) {
    eo::CameraShotStepsRow row{};
    row.address = 0x801F6000;
    row.section = section;
    const eo::FloatSource values[16] = {constant(0.0f),  constant(1.5f),  constant(-1.5f), constant(57.6f),
                                        constant(19.0f), word(0x12CA0),   constant(34.0f), word(0x12CA4),
                                        constant(12.0f), word(0x12CA8),   word(0x12CAC),   word(0x12CB0),
                                        word(0x12CB4),   word(0x12CB8),   {},              {}};
    for (int i = 0; i < 16; ++i) row.values[i] = values[i];
    row.steps[0] = call_step(s285::start_shot_timer_address, {});
    row.steps[1] = scalar_step(31.0f);
    row.step_count = 2;
    row.own = 17;
    row.next = 18;
    mem.write_f32(at(0x12CA0), 2.25f);
    for (int done = 0; done < 2; ++done) {
        world->set_answer(s285::interpolate_camera_shot_address, done);
        EXPECT_EQ(run_family(eo::camera_shot_steps, row, 64, 0x3C), done ? 18 : 17);
        std::vector<uint32_t> expected{s285::interpolate_camera_shot_address};
        if (done) expected.insert(expected.end(), {s285::start_shot_timer_address, s285::set_camera_scalar_address});
        ASSERT_EQ(world->call_addresses(), expected);
        const testbench::ServiceCall& c = world->calls()[0];
        EXPECT_EQ((std::vector<float>{c.f12, c.f14}), (std::vector<float>{0.0f, 1.5f}));
        EXPECT_EQ((std::vector<uint32_t>{c.a2, c.a3}), (std::vector<uint32_t>{bits(-1.5f), bits(57.6f)}));
        EXPECT_EQ(stack_words(0, 10),
                  (std::vector<uint32_t>{bits(19.0f), bits(2.25f), bits(34.0f), bits(float_at(0x12CA4)), bits(12.0f),
                                         bits(float_at(0x12CA8)), bits(float_at(0x12CAC)), bits(float_at(0x12CB0)),
                                         bits(float_at(0x12CB4)), bits(float_at(0x12CB8))}));
        if (done) {
            EXPECT_EQ(world->calls()[2].f12, 31.0f);
        }
    }

    // The scalar routine: sixteen floats, the restart by start_scalar_shot_timer.
    row.scalar = true;
    row.values[14] = word(0x12CFC);
    row.values[15] = constant(4.0f);
    row.steps[0] = call_step(s285::start_shot_timer_b_address, {});
    row.step_count = 1;
    world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
    EXPECT_EQ(run_family(eo::camera_shot_steps, row, 72, 0x44), 18);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address, s285::start_shot_timer_b_address}));
    EXPECT_EQ(stack_words(0, 12).back(), bits(4.0f));
    EXPECT_EQ(stack_words(0, 12)[10], bits(float_at(0x12CFC)));
}

// The object placement: the clock short of T writes nothing; at T object k's
// kind record (+0x30) gets x, y, z and the u16 yaw, then the visible byte 1
// where the row shows it (left alone where it does not).
TEST_F(HandlerShapes84, ObjectPlacementWritesItsObjectOnlyInTheCallThatSeesTheTime) {
    namespace g = velquora::globals;
    const uint32_t array = 0x80650000, object = 0x80650100, record = 0x80650200;
    mem.write_u32(g::track3_objects_word, array);
    mem.write_u32(array + 4 * 3, object);
    mem.write_u32(object + 0x30, record);
    const uint32_t sentinel = 0x5E5E5E5E;
    const struct {
        bool shows;
        uint8_t visible_after;
    } cases[] = {{true, 1}, {false, 0x77}};
    for (const auto& c : cases) {
        for (uint32_t o = 4; o < 0x14; o += 4) mem.write_u32(record + o, sentinel);
        mem.write_u8(object + 0x22, 0x77);
        const eo::ClockObjectPlacementRow row{0x801F6000, section, 5'500'000, 3,
                                              {constant(49.0f), word(0x12B4C), constant(49.0f)}, 6144, c.shows, 8, 9};
        world->set_clock_us(5'499'999);
        EXPECT_EQ(run_family(eo::clock_object_placement, row, 24, 0x14), 8);
        EXPECT_EQ(mem.u32(record + 4), sentinel);
        EXPECT_EQ(mem.u32(record + 0x10), sentinel);
        EXPECT_EQ(mem.u8(object + 0x22), 0x77);
        world->set_clock_us(5'500'000);
        EXPECT_EQ(run_family(eo::clock_object_placement, row, 24, 0x14), 9);
        EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ((std::vector<float>{mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)}),
                  (std::vector<float>{49.0f, float_at(0x12B4C), 49.0f}));
        EXPECT_EQ(mem.u16(record + 0x12), 6144u);
        EXPECT_EQ(mem.u16(record + 0x10), 0x5E5Eu) << "only the yaw's half-word";
        EXPECT_EQ(mem.u8(object + 0x22), c.visible_after) << c.shows;
    }
}

// The actor placement: the guard gives B and writes and posts nothing while the
// chain task has no object; the clock gate gives B before T; otherwise the
// given fields (a '-' field is not written), the steps before the post, the
// post, the steps after it, and A (N without a gate).
TEST_F(HandlerShapes84, ActorPlacementGatesWritesTheGivenFieldsThenPostsBetweenItsSteps) {
    namespace g = velquora::globals;
    using Gate = eo::ActorPlacementPostRow::Gate;
    // The chain: the track-4 task, chain task 1, chain task 2 (the actor's).
    const uint32_t root = 0x80660000, task1 = 0x80660100, task2 = 0x80660200, object = 0x80660300, record = 0x80660400;
    mem.write_u32(g::actor_layer_task, root);
    mem.write_u32(root + 8, task1);
    mem.write_u32(task1 + 8, task2);
    mem.write_u32(task1 + 0x24, 0x80660500);  // another actor's object
    mem.write_u32(object + 0x2C, record);
    const uint32_t sentinel = 0x5E5E5E5E;

    eo::ActorPlacementPostRow row{};
    row.address = 0x801F6000;
    row.section = section;
    row.chain = 2;
    row.position[0] = constant(-62.5f);
    row.position[2] = word(0x12B50);
    row.yaw = 0x1800;
    row.fields = 1 | 4 | 8;  // y not written
    row.post = motion(eo::ActorCall::Kind::motion, 1, 0x0348008E, 0, 1, 1.0f);
    row.steps.before[0] = call_step(s60::event_actor18_set_option1_address, {1});
    row.steps.before_count = 1;
    row.steps.after[0] = call_step(s60::start_event_timer_address, {4, 0});
    row.steps.after[1] = store_step(0x4E7C, 0);
    row.steps.after_count = 2;
    row.own = 6;
    row.next = 7;
    const auto reset = [&] {
        for (uint32_t o = 4; o < 0x14; o += 4) mem.write_u32(record + o, sentinel);
        mem.write_u32(at(0x4E7C), 9);
    };
    const std::vector<uint32_t> acting = {s60::event_actor18_set_option1_address, s60::post_actor_motion_address,
                                          s60::start_event_timer_address};
    const auto expect_written = [&] {
        EXPECT_EQ(mem.f32(record + 4), -62.5f);
        EXPECT_EQ(mem.u32(record + 8), sentinel) << "y is not the row's";
        EXPECT_EQ(mem.f32(record + 0xC), float_at(0x12B50));
        EXPECT_EQ(mem.u16(record + 0x12), 0x1800u);
        EXPECT_EQ(mem.u32(at(0x4E7C)), 0u);
    };

    // The guard: no object yet, then the object.
    row.gate = Gate::guard;
    reset();
    EXPECT_EQ(run_family(eo::actor_placement_post, row, 32, 0x1C), 6);
    EXPECT_TRUE(world->call_addresses().empty());
    EXPECT_EQ(mem.u32(record + 4), sentinel);
    EXPECT_EQ(mem.u32(at(0x4E7C)), 9u);
    mem.write_u32(task2 + 0x24, object);
    EXPECT_EQ(run_family(eo::actor_placement_post, row, 32, 0x1C), 7);
    EXPECT_EQ(world->call_addresses(), acting);
    expect_written();
    const testbench::ServiceCall& post = world->calls()[1];
    EXPECT_EQ((std::vector<uint32_t>{post.a0, post.a1, post.a2, post.a3}), (std::vector<uint32_t>{1, 0x0348008E, 0, 1}));
    EXPECT_EQ(stack_words(1, 1), std::vector<uint32_t>{bits(1.0f)});

    // The clock: short of T nothing, at T the same.
    row.gate = Gate::clock;
    row.microseconds = 15'400'000;
    reset();
    world->set_clock_us(15'399'999);
    EXPECT_EQ(run_family(eo::actor_placement_post, row, 32, 0x1C), 6);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.u32(record + 4), sentinel);
    world->set_clock_us(15'400'000);
    EXPECT_EQ(run_family(eo::actor_placement_post, row, 32, 0x1C), 7);
    std::vector<uint32_t> clocked{s60::event_clock_reached_us_address};
    clocked.insert(clocked.end(), acting.begin(), acting.end());
    EXPECT_EQ(world->call_addresses(), clocked);
    expect_written();

    // No gate: N.
    row.gate = Gate::none;
    row.next = 3;
    reset();
    EXPECT_EQ(run_family(eo::actor_placement_post, row, 32, 0x1C), 3);
    EXPECT_EQ(world->call_addresses(), acting);
    expect_written();
}

// Every store of a placement follows the chain again: an x store that
// rewrites the object link sends the z store to the new object's record.
TEST_F(HandlerShapes84, ActorPlacementFollowsTheChainAgainForEveryStore) {
    namespace g = velquora::globals;
    const uint32_t root = 0x80670000, task1 = 0x80670100, object = 0x80670200;
    // The record lies over task 1's first-object word: x lands on that word.
    const uint32_t record = task1 + 0x24 - 4;
    const float moved_to = std::bit_cast<float>(0x80670400u);  // the bits of a second object's address
    const uint32_t second_record = 0x80670600;
    mem.write_u32(g::actor_layer_task, root);
    mem.write_u32(root + 8, task1);
    mem.write_u32(task1 + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    mem.write_u32(0x80670400 + 0x2C, second_record);
    eo::ActorPlacementPostRow row{};
    row.address = 0x801F6000;
    row.section = section;
    row.gate = eo::ActorPlacementPostRow::Gate::none;
    row.chain = 1;
    row.position[0] = constant(moved_to);
    row.position[2] = constant(-96.0f);
    row.fields = 1 | 4;
    row.post = motion(eo::ActorCall::Kind::motion, 0, 0x0348007A, 0, 0x100, 10.0f);
    row.next = 3;
    EXPECT_EQ(run_family(eo::actor_placement_post, row, 32, 0x1C), 3);
    EXPECT_EQ(mem.u32(task1 + 0x24), 0x80670400u);
    EXPECT_EQ(mem.f32(second_record + 0xC), -96.0f);
}

}  // namespace
}  // namespace section84
