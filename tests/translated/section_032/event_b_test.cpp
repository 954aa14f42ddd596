// Event B: the set-up's fields, the cut-scene start under its fade, the
// counted motion steps as tables (the jump-table handler's cases and the
// counts past its table), and the scene with actors 48c and 87b through the
// three hand-overs on flag 0x73 to actor 48c's request for game mode 16.
#include <algorithm>

#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::SceneActor;

// Runs event B's states one at a time, then the whole scene. Its task passes through the handlers
// below in the order they are listed, keeps its step count in the halfword at task +0x3C, and
// raises flag 0x73 each time it hands over to actor 48c. Most single-state tests write that count
// themselves and either call the handler once or run frames, while an action log records what was
// started. The step states begin a new action only when none is running, so a test that wants
// progress must leave the action idle.
constexpr uint32_t setup = 0x80243420;
constexpr uint32_t start_cutscene = 0x80243678;
constexpr uint32_t repeat_motion = 0x8024381C;
constexpr uint32_t motion_cycle = 0x802438D8;
constexpr uint32_t wait_signal = 0x802439EC;
constexpr uint32_t jump_table_steps = 0x80243A78;
constexpr uint32_t wait_50 = 0x80243CF8;
constexpr uint32_t final_steps = 0x80243D84;
// The end state, in which the event stays. The fixture also uses it as the handler of the three
// tasks that the set-up spawns, so those tasks have somewhere valid to stand.
constexpr uint32_t rest = 0x80243F64;

// An action as the test expects it: id and block {u16 +0, u32 +4, f32 +8, u16 +0xC (-1: not written)}.
struct Action {
    uint32_t id;
    uint16_t mode;
    uint32_t motion;
    float rate;
    int frames = -1;
};
// The rate is compared by its bits, which lets it share one vector with the integers and demands
// an exact match.
void expect_action(const StartedAction& seen, const Action& a) {
    EXPECT_EQ((std::vector<uint32_t>{seen.id, seen.u16(0), seen.u32(4), bits_of(seen.f32(8))}),
              (std::vector<uint32_t>{a.id, a.mode, a.motion, bits_of(a.rate)}));
    // The sign decides: -1 leaves +0xC uncompared, while an expected 0 would still be checked.
    if (a.frames >= 0) {
        EXPECT_EQ(seen.u16(0xC), a.frames);
    }
}

class Scene32EventB : public Scene32Events {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the lines after it use the data and the
        // action state it prepares.
        Scene32Events::SetUp();
        actions_ready();
        // The event's set-up spawns its three tasks from these descriptors. Their handler is the
        // one the set-up test later finds in each spawned task.
        for (uint32_t d : {0x802523C4u, 0x802523D8u, 0x802523ECu}) data.task_descriptor(d, 0x70, 5, rest);
    }
};

TEST_F(Scene32EventB, TheSetUpMakesTheGroundObjectCollidableThroughItsTaskAndTakesThePlayerOver) {
    // Both flags and the overlay byte are set beforehand so that clearing them can be seen. A 0x73
    // or 0x77 left over from earlier would otherwise release a waiting actor before its partner
    // had signalled.
    set_flag(0x73);
    set_flag(0x77);
    mem.write_u8(overlay17_flag, 1);
    const uint32_t t = spawn(setup, 10, 660);
    mem.write_u32(t + 0x2C, 0x20);
    // One direct call with the task and the object array runs this handler alone, without a frame
    // for the other tasks.
    call(setup, {t, object_array});
    EXPECT_EQ(handler(t), start_cutscene);
    ASSERT_EQ(object_count(t), 1u);
    const uint32_t r = scenery(t, 0);
    EXPECT_EQ(mem.u32(r + 0x28), 0x10u) << "bank 660 entry 0";
    EXPECT_EQ(mem.u32(r + 0x24) & 0x413, 0x413u);
    EXPECT_EQ(mem.u32(r + 0x30), render_setup);
    EXPECT_EQ(mem.u32(r + 0x4C), 0x11223344u);
    // The 0x20 written before the call survives: 0x20 | 0x800 = 0x820. A plain store would have
    // lost it.
    EXPECT_EQ(mem.u32(t + 0x2C), 0x820u) << "bit 0x800 or-ed in";
    // Entry 1 of the bank belongs to the task, whereas the visible object above uses entry 0. The
    // expected address comes from the program's own lookup function.
    EXPECT_EQ(mem.u32(t + 0x74), call(velquora::section_11::get_bank_entry_address_address, {660u, 1u}).v0_u32());
    EXPECT_EQ((std::vector<float>{mem.f32(t + 0x78), mem.f32(t + 0x7C), mem.f32(t + 0x80)}),
              (std::vector<float>{-42.0f, 0.0f, 272.0f}));
    EXPECT_EQ((std::vector<uint16_t>{mem.u16(t + 0x84), mem.u16(t + 0x86), mem.u16(t + 0x88)}),
              (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_EQ(mem.u16(game_state + 0x190), 2);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
    EXPECT_FALSE(flag(0x73));
    EXPECT_FALSE(flag(0x77));
    // Three module words keep the addresses of the spawned tasks. The null test comes first
    // because a zero word would send the handler lookup to a wrong address.
    for (uint32_t word : {0x8025A280u, 0x8025A284u, 0x8025A288u}) {
        ASSERT_NE(mem.u32(word), 0u);
        EXPECT_EQ(handler(mem.u32(word)), rest);
    }
    EXPECT_EQ(mem.u8(overlay17_flag), 0);
    EXPECT_EQ(services->sound.calls().at(0).a0, 429u);
}

TEST_F(Scene32EventB, TheCutScenePlacesThePlayerTakesView1AndFadesInFromBlack) {
    ActionLog actions;
    const uint32_t t = spawn(start_cutscene);
    // A stale step count and stale input are planted here; the state has to zero both, since the
    // steps that follow count from 0.
    mem.write_u16(t + 0x3C, 8);
    mem.write_u16(input_block, 2);
    action_running(3);  // no readiness test
    call(start_cutscene, {t, object_array});
    EXPECT_EQ(handler(t), repeat_motion);
    EXPECT_EQ((std::vector<float>{mem.f32(player_record + 4), mem.f32(player_record + 8), mem.f32(player_record + 0xC)}),
              (std::vector<float>{synthetic(0x80258700), 0.0f, synthetic(0x80258704)}));
    // Angles have 13 bits, 8192 to a full turn, so 7168 is seven eighths of a turn.
    EXPECT_EQ(mem.u16(player_record + 0x12), 7168);
    const auto v = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.mode, v.kind}), (std::vector<uint32_t>{0x80258640, 356, 0, 1}));
    EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
              (std::vector<float>{synthetic(0x80258708), 16.0f, synthetic(0x8025870C), synthetic(0x80258710),
                                  synthetic(0x80258714), synthetic(0x80258718)}));
    ASSERT_EQ(actions.started.size(), 1u);
    expect_action(actions.started[0], {4, 0x1000, 0x04100036, 10.0f});
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(mem.u16(input_block), 0);
    ASSERT_EQ(events->fade.calls().size(), 1u);
    const auto& f = events->fade.calls()[0];
    // Four arguments come in registers and four on the stack. The first is the event's own task.
    EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3, f.stack[0], f.stack[1], f.stack[2], f.stack[3]}),
              (std::vector<uint32_t>{t, 0, 0, 0, 30, 0, 2, 0}));
}

// Counts actions across three states. The start plays the first motion once; four frames of the
// repeat state add it three more times and then the second motion; three frames of the cycle add
// first, second, first. That makes 1 + 4 + 3 = 8 starts.
TEST_F(Scene32EventB, FourOfTheFirstMotionPlayBeforeTheSecondAndTheCycleEndsInTheFirstHandOver) {
    ActionLog actions;
    const uint32_t t = spawn(start_cutscene);
    frame();
    action_running(4);
    frames(3);
    EXPECT_EQ(actions.started.size(), 1u) << "the steps wait while an action runs";
    action_running(0);
    frames(4);
    EXPECT_EQ(handler(t), motion_cycle);
    frames(3);
    EXPECT_EQ(handler(t), wait_signal);
    const Action first{4, 0x1000, 0x04100036, 10.0f};
    const Action second{4, 0x1000, 0x04100027, 6.0f};
    const std::vector<Action> expected{first, first, first, first, second, first, second, first};
    ASSERT_EQ(actions.started.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        expect_action(actions.started[i], expected[i]);
    }
    // Message, flag and counter reset all belong to the frame that starts the eighth action, so
    // the actor can take the signal while the motion is still playing.
    EXPECT_EQ(current_message(), 0x80252454u);
    EXPECT_TRUE(flag(0x73));
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    frame();
    EXPECT_EQ(handler(t), wait_signal) << "the event's own message keeps it waiting";
}

TEST_F(Scene32EventB, TheJumpTableHandlerRunsItsFiveCasesByCountAndCountsOnPastTheTable) {
    ActionLog actions;
    struct Case {
        uint16_t f;
        std::vector<Action> actions;
        uint32_t next;
        uint16_t counter_after;
        bool signal;
    };
    // Counts 0 to 4 each start one action. Only count 4 leaves the state, signals and resets the
    // counter. Larger counts start nothing and just add one, so a counter that got past 4 would
    // never leave by itself within the values tried.
    const std::vector<Case> cases{{0, {{4, 0x1010, 0x01B8000B, 5.0f}}, jump_table_steps, 1, false},
                                  {1, {{3, 0x1000, 0x04100024, 1.0f, 10}}, jump_table_steps, 2, false},
                                  {2, {{4, 0x1000, 0x04100024, 5.0f}}, jump_table_steps, 3, false},
                                  {3, {{3, 0, 0x0348007A, 1.0f, 20}}, jump_table_steps, 4, false},
                                  {4, {{4, 0x1100, 0x0348007A, 8.0f}}, wait_50, 0, true},
                                  {5, {}, jump_table_steps, 6, false},
                                  {6, {}, jump_table_steps, 7, false},
                                  {0xFFFE, {}, jump_table_steps, 0xFFFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        actions.started.clear();
        services->camera.clear_calls();
        // The row for count 4 raises the flag, and the rows after it expect to find it down.
        set_flag(0x73, false);
        place(player_record, 0.0f, 0.0f, 0.0f, 1000);
        const uint32_t t = spawn(jump_table_steps);
        mem.write_u16(t + 0x3C, c.f);
        call(jump_table_steps, {t, object_array});
        EXPECT_EQ(handler(t), c.next);
        EXPECT_EQ(mem.u16(t + 0x3C), c.counter_after);
        // Count 4 turns the player once per call, from 1000 to 898. At the other counts the yaw
        // stays as placed.
        EXPECT_EQ(mem.u16(player_record + 0x12), c.f == 4 ? 1000 - 102 : 1000);
        ASSERT_EQ(actions.started.size(), c.actions.size());
        for (size_t i = 0; i < c.actions.size(); ++i) expect_action(actions.started[i], c.actions[i]);
        EXPECT_EQ(flag(0x73), c.signal);
        if (c.f == 4) {
            const auto v = camera_request(services->camera.calls().at(0));
            EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number}), (std::vector<uint32_t>{0x80258680, 532}));
            EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
                      (std::vector<float>{synthetic(0x80258730), synthetic(0x80258734), synthetic(0x80258738), -51.0f,
                                          synthetic(0x8025873C), synthetic(0x80258740)}));
        } else {
            EXPECT_TRUE(services->camera.calls().empty());
        }
        retire(t);
    }
}

// The turn comes before the test for a running action, so it goes on while the step itself waits.
// Five frames give 1000 - 5 * 102 = 490 with the counter still at 4, which makes the total turn
// depend on how long the action lasts.
TEST_F(Scene32EventB, ThePlayerTurnsWhileTheCounterStandsAt4EvenWhileAnActionRuns) {
    const uint32_t t = spawn(jump_table_steps);
    mem.write_u16(t + 0x3C, 4);
    place(player_record, 0.0f, 0.0f, 0.0f, 1000);
    action_running(3);
    frames(5);
    EXPECT_EQ(mem.u16(player_record + 0x12), 1000 - 5 * 102);
    EXPECT_EQ(mem.u16(t + 0x3C), 4);
    EXPECT_EQ(handler(t), jump_table_steps);
}

TEST_F(Scene32EventB, TheFinalStepsEndWithView3AndTheThirdHandOver) {
    ActionLog actions;
    struct Case {
        uint16_t f;
        std::vector<Action> actions;
        uint32_t next;
        bool signal;
    };
    // Count 3 is the one that starts no action but changes the view, signals and goes to rest.
    // Count 4 lies past the steps and does nothing except count.
    const std::vector<Case> cases{{0, {{4, 0x1000, 0x04100044, 6.0f}}, final_steps, false},
                                  {1, {{3, 0x1000, 0x04100026, 1.0f, 10}}, final_steps, false},
                                  {2, {{4, 0x1000, 0x04100026, 6.0f}}, final_steps, false},
                                  {3, {}, rest, true},
                                  {4, {}, final_steps, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        actions.started.clear();
        services->camera.clear_calls();
        set_flag(0x73, false);
        const uint32_t t = spawn(final_steps);
        mem.write_u16(t + 0x3C, c.f);
        call(final_steps, {t, object_array});
        EXPECT_EQ(handler(t), c.next);
        // Unlike the jump-table state, this one does not reset its counter when it leaves: count 3
        // ends as 4.
        EXPECT_EQ(mem.u16(t + 0x3C), c.f + 1);
        ASSERT_EQ(actions.started.size(), c.actions.size());
        for (size_t i = 0; i < c.actions.size(); ++i) expect_action(actions.started[i], c.actions[i]);
        EXPECT_EQ(flag(0x73), c.signal);
        EXPECT_EQ(services->camera.calls().size(), c.signal ? 1u : 0u);
        if (c.signal) {
            const auto v = camera_request(services->camera.calls()[0]);
            EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number}), (std::vector<uint32_t>{0x802586C0, 621}));
            EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
                      (std::vector<float>{-64.5f, synthetic(0x80258744), synthetic(0x80258748), synthetic(0x8025874C),
                                          15.5f, synthetic(0x80258750)}));
        }
        retire(t);
    }
}

TEST_F(Scene32EventB, TheSceneHandsOverToActor48cThreeTimesAndEndsWithItsRequestForMode16) {
    ActionLog actions;
    services->animate_model_ended.script_returns({}, 1);
    services->blend_to_motion_ended.script_returns({}, 1);
    // All three tasks exist before the first frame, so the set-up clears 0x73 and 0x77 while the
    // actors are still in their placement states.
    const uint32_t event = spawn(setup, 10, 660);
    const SceneActor c48 = actor(0x80243FA8);
    const SceneActor b87 = actor(0x80243290);
    uint32_t shown = 0;
    int shown_for = 0;
    int requested = -1;
    // Plays the reader. A message is noticed in the pass after it starts, counted to 1 in the next
    // and closed in the one after, so it stays open for two full frames. The limit of 900 keeps a
    // stuck scene from looping for ever.
    for (int f = 0; f < 900 && requested < 0; ++f) {
        if (current_message() != 0 && current_message() == shown && ++shown_for >= 2) end_message();
        if (current_message() != shown) {
            shown = current_message();
            shown_for = 0;
        }
        frame();
        if (mem.u8(game_state + 0x17D) != 0) requested = f;
    }
    ASSERT_GE(requested, 0) << "no mode request";
    // The request is not replaced in this test, so its arguments are read back from the game
    // state. They are the same 16, 268, 6, 1 and 0 that the replaced request records in the
    // actor's own test.
    EXPECT_EQ(mem.u8(game_state + 0x17C), 16);
    EXPECT_EQ(mem.u16(game_state + 0x04), 268);
    EXPECT_EQ(mem.u8(game_state + 0x165), 6);
    EXPECT_EQ(mem.u8(game_state + 0x166), 1);
    EXPECT_EQ(mem.u8(game_state + 0x180), 0);
    EXPECT_EQ(handler(c48.task), 0x80244610u);
    EXPECT_EQ(handler(event), rest);
    EXPECT_EQ(handler(b87.task), 0x80243414u) << "actor 48c's signal woke actor 87b";
    // Folds a trace of one handler per frame into the list of distinct states in order. A trace
    // begins with the handler left after the first frame, so the starting state is put in front by
    // hand.
    const auto states_of = [](uint32_t first_state, const std::vector<uint32_t>& tr) {
        std::vector<uint32_t> r{first_state};
        for (uint32_t h : tr)
            if (r.back() != h) r.push_back(h);
        return r;
    };
    EXPECT_EQ(states_of(setup, trace(event)),
              (std::vector<uint32_t>{setup, start_cutscene, repeat_motion, motion_cycle, wait_signal, jump_table_steps,
                                     wait_50, final_steps, rest}));
    EXPECT_EQ(states_of(0x80243FA8, trace(c48.task)),
              (std::vector<uint32_t>{0x80243FA8, 0x80244060, 0x802440EC, 0x80244138, 0x802441A8, 0x80244240, 0x802442A0,
                                     0x80244320, 0x8024436C, 0x8024443C, 0x802444F8, 0x8024458C, 0x80244610}));
    // Each of the event's three signals is answered by actor 48c before the event goes on.
    const auto first = [](const std::vector<uint32_t>& tr, uint32_t h) {
        return std::find(tr.begin(), tr.end(), h) - tr.begin();
    };
    // Both tasks were spawned before the first frame, so equal indices mean the same frame. A
    // signal may be taken in the frame it is raised, hence "greater or equal", but the event must
    // go on strictly later than the answer.
    const auto& ev = trace(event);
    const auto& ac = trace(c48.task);
    EXPECT_GE(first(ac, 0x802440EC), first(ev, wait_signal));   // first signal taken
    EXPECT_GT(first(ev, jump_table_steps), first(ac, 0x80244138));  // answered before the event goes on
    EXPECT_GE(first(ac, 0x80244240), first(ev, wait_50));          // second signal taken
    EXPECT_GE(first(ac, 0x80244320), first(ev, rest));             // third signal taken
    EXPECT_FALSE(flag(0x73));
}

}  // namespace
