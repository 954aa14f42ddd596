// Event D and actor 48f: the wait's radius, the walk, the first words that
// take every result, the 22-frame pause, the cue wait; the actor's last view,
// its unwrapped spin and its leave; and the event with the actor on the walk.
#include <algorithm>

#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::SceneActor;

// The task's handler is its current state, so a test can start at any step by spawning a task on
// that address and follow progress by reading the handler back. The addresses are listed in the
// order the event passes through them.
constexpr uint32_t entry = 0x8024A3C0;
constexpr uint32_t wait_player = 0x8024A434;
constexpr uint32_t walk = 0x8024A4EC;
constexpr uint32_t first_words = 0x8024A588;
constexpr uint32_t pause = 0x8024A604;
constexpr uint32_t cue = 0x8024A644;
constexpr uint32_t wait_cue = 0x8024A780;
constexpr uint32_t camera_back = 0x8024A7C8;
constexpr uint32_t rest = 0x8024A984;

// Taking the player over creates a second task from the descriptor at 0x80253474. Starting that
// task at rest gives the tests a known handler to look for.
class Scene32EventD : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        actions_ready();
        data.task_descriptor(0x80253474, 0x71, 5, rest);
    }
};

// Two z values half a unit apart bracket the edge of the radius: -500 is taken, -499.5 is not. The
// velocity, the overlay flag and the counter start non-zero, because a reset of a field that is
// already zero could not be seen.
TEST_F(Scene32EventD, ThePlayerWithin40IsTakenOverOnceWithTheEventMarkedPlayed) {
    struct Case {
        float z;
        bool taken;
    };
    for (const Case& c : {Case{-499.5f, false}, Case{-500.0f, true}}) {
        SCOPED_TRACE(c.z);
        place(player_record, -380.0f, 0.0f, c.z);
        set_flag(0x73);
        mem.write_f32(player_task + 0x40, 3.0f);
        mem.write_u8(overlay17_flag, 1);
        const uint32_t t = spawn(wait_player);
        mem.write_u16(t + 0x3C, 9);
        // Three frames leave room for a second take-over, which would add a second sound call.
        // Actions are not made ready again here, so the event is still at the walk when it is
        // checked.
        frames(3);
        EXPECT_EQ(handler(t), c.taken ? walk : wait_player);
        EXPECT_EQ(flag(0x76), c.taken);
        EXPECT_EQ(flag(0x73), !c.taken);
        if (c.taken) {
            EXPECT_EQ(mem.f32(player_task + 0x40), 0.0f);
            EXPECT_EQ(mem.u16(game_state + 0x190), 2);
            EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
            ASSERT_NE(mem.u32(0x8025A2C0), 0u);
            EXPECT_EQ(handler(mem.u32(0x8025A2C0)), rest);
            EXPECT_EQ(mem.u16(t + 0x3C), 0);
            EXPECT_EQ(mem.u8(overlay17_flag), 0);
            // The log is not cleared between the cases, so one call in total also means that the
            // player outside the radius caused no sound.
            ASSERT_EQ(services->sound.calls().size(), 1u);
            EXPECT_EQ(services->sound.calls()[0].a0, 7u);
        }
        // Without this the first case's task, still waiting, would see the player at -500 in the
        // second case and take him over as well.
        retire(t);
    }
}

TEST_F(Scene32EventD, TheWalkWaitsForActionsAndTheFirstWordsTakeEveryResult) {
    ActionLog actions;
    const uint32_t t = spawn(walk);
    actions_ready(false);
    frames(2);
    EXPECT_TRUE(actions.started.empty());
    actions_ready();
    frame();
    ASSERT_EQ(handler(t), first_words);
    ASSERT_EQ(actions.started.size(), 1u);
    const StartedAction& w = actions.started[0];
    // Floats go in as their bits, so they share one list with the integer fields and have to match
    // exactly.
    EXPECT_EQ((std::vector<uint32_t>{w.id, bits_of(w.f32(0)), bits_of(w.f32(4)), bits_of(w.f32(8)), w.u16(0xC), w.u32(0x10),
                                     bits_of(w.f32(0x14)), w.u16(0x18), w.u16(0x1A)}),
              (std::vector<uint32_t>{2, bits_of(-370.0f), bits_of(-540.0f), bits_of(synthetic(0x802592E0)), 0x1100,
                                     0x0168003E, bits_of(1.0f), 0, 90}));
    ASSERT_EQ(events->music.calls().size(), 1u);
    EXPECT_EQ(events->music.calls()[0].a0, 124u);

    // The 7 is there to be reset: the counter has to read 0 once the pause begins, or the pause
    // would be cut short.
    mem.write_u16(t + 0x3C, 7);
    action_result(3);
    frame();
    EXPECT_EQ(handler(t), first_words);
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 0) << "a result other than 4 is lost";
    frame();
    EXPECT_EQ(handler(t), first_words);
    action_result(4);
    frame();
    EXPECT_EQ(handler(t), pause);
    ASSERT_EQ(actions.started.size(), 2u);
    const StartedAction& p = actions.started[1];
    EXPECT_EQ((std::vector<uint32_t>{p.id, p.u16(0), p.u32(4), bits_of(p.f32(8)), p.u16(0xC)}),
              (std::vector<uint32_t>{3, 0, 0x0348007A, bits_of(10.0f), 20}));
    EXPECT_EQ(current_message(), 0x802534DCu);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    // The pause tests the count before adding to it. Starting from 0, 22 frames bring it to 22 and
    // leave the state alone; the next frame finds 22 and goes on.
    frames(22);
    EXPECT_EQ(handler(t), pause);
    frame();
    EXPECT_EQ(handler(t), cue) << "on the 23rd frame";
}

TEST_F(Scene32EventD, TheCueWaitGoesOnAtTheFirstFrameWithTheFlagAndLeavesItSet) {
    const uint32_t t = spawn(wait_cue);
    frames(3);
    EXPECT_EQ(handler(t), wait_cue);
    EXPECT_TRUE(services->sound.calls().empty());
    set_flag(0x73);
    // Calling the state directly, with the task and the object array as its arguments, gives
    // exactly one run after the flag is set.
    call(wait_cue, {t, object_array});
    EXPECT_EQ(handler(t), camera_back);
    EXPECT_TRUE(flag(0x73));
    EXPECT_EQ(services->sound.calls().at(0).a0, 7u);
}

TEST_F(Scene32EventD, Actor48fsLastViewSetsItsParametersForTheSpin) {
    // With the animation reported as ended from the first query, the view's step is due on the
    // first frame.
    services->animate_model_ended.script_returns({}, 1);
    const SceneActor a = actor(0x8024ADE0);
    mem.write_u32(a.task + 0x2C, 0x20);
    frame();
    EXPECT_EQ(handler(a.task), 0x8024AF34u);
    EXPECT_EQ(mem.u32(a.task + 0x2C), 0x3E0u);
    EXPECT_EQ((std::vector<uint8_t>{mem.u8(a.task + 0x4C), mem.u8(a.task + 0x4D), mem.u8(a.task + 0x4E),
                                    mem.u8(a.task + 0x4F), mem.u8(a.task + 0x50)}),
              (std::vector<uint8_t>{2, 15, 2, 0, 0}));
    EXPECT_EQ(mem.u32(a.task + 0x54), 1u);
    const auto v = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}),
              (std::vector<uint32_t>{0x802592A4, 510, a.task, 0, 1}));
    // Five of the six coordinates are read from constants. Expecting synthetic(address) ties each
    // one to the address it must come from.
    EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
              (std::vector<float>{synthetic(0x80259310), synthetic(0x80259314), synthetic(0x80259318), -75.0f,
                                  synthetic(0x8025931C), synthetic(0x80259320)}));
}

// Two conditions have to hold in the same frame: the angle has reached 0x2400 (9216) and the blend
// query answers 1. The first case waits for the angle, the second for the blend.
TEST_F(Scene32EventD, Actor48fSpinsUnwrappedTo0x2400AndEndsOnlyWhenTheBlendIsCompleteInThatFrame) {
    struct Case {
        const char* name;
        int16_t from;
        std::vector<int32_t> blend;  // the query step's answers, then 1
        int frames;                  // the frame that ends the spin
    };
    for (const Case& c : {Case{"complete from the start", 0x1800, {}, 17},  // 0x1800 + 17 * 182 = 9238 >= 9216
                          Case{"complete late", 0x1800, std::vector<int32_t>(20, 0), 21},
                          Case{"just short", 0x2300, {}, 2}}) {  // 9142 < 9216, then 9324
        SCOPED_TRACE(c.name);
        // Twenty zeros and then 1 make the 21st frame the first with a finished blend. By frame 20
        // the angle is 6144 + 20 * 182 = 9784, past 9216, and it keeps growing until the blend
        // ends.
        services->blend_to_motion_ended.script_returns(c.blend, 1);
        services->blend_to_motion_ended.clear_calls();
        const SceneActor a = actor(0x8024AF34);
        mem.write_u16(a.records[0] + 0x12, static_cast<uint16_t>(c.from));
        mem.write_u16(a.task + 0x3C, 9);
        for (int f = 1; f < c.frames; ++f) {
            frame();
            ASSERT_EQ(handler(a.task), 0x8024AF34u) << "frame " << f;
            EXPECT_EQ(static_cast<int16_t>(mem.u16(a.records[0] + 0x12)), c.from + 182 * f) << "not wrapped";
        }
        frame();
        EXPECT_EQ(handler(a.task), 0x8024B024u);
        // The final angle is fixed, not derived from the one reached: the spins end at 9238, 9966
        // and 9324, and each is set to 0x400.
        EXPECT_EQ(mem.u16(a.records[0] + 0x12), 0x400);
        EXPECT_EQ(part_values(a), vector_at(0x80253494));
        EXPECT_EQ(mem.u16(a.task + 0x3C), 0);
        const auto& q = services->blend_to_motion_ended.calls().back();
        EXPECT_EQ((std::vector<uint32_t>{q.a2, q.a3, q.stack[0], q.stack[1] & 0xFFFF}),
                  (std::vector<uint32_t>{vector_word(0x80253488), vector_word(0x8025348C), vector_word(0x80253490), 20}));
        retire(a.task);
    }
}

TEST_F(Scene32EventD, Actor48fLeavesOnItsOldCount60WithTheFlagSetThenNothingOfItRuns) {
    // The fake records the call in place of the real destroy_task, so the actor's memory can still
    // be read after it has left.
    testbench::PatchedEntryFake destroy{velquora::section_6::destroy_task_address, velquora::section_6::destroy_task};
    const SceneActor a = actor(0x8024B024);
    frames(60);
    EXPECT_FALSE(flag(0x73));
    EXPECT_TRUE(destroy.calls().empty());
    EXPECT_EQ(mem.u16(a.task + 0x3C), 60);
    frame();
    EXPECT_TRUE(flag(0x73));
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, a.task);
    EXPECT_EQ(mem.u16(a.task + 0x3C), 61);
    EXPECT_EQ(services->animate_model_ended.calls().size(), 61u);
}

TEST_F(Scene32EventD, TheEventHandsTheSceneToActor48fAndGoesOnWhenItLeaves) {
    ActionLog actions;
    services->animate_model_ended.script_returns({}, 1);
    services->blend_to_motion_ended.script_returns({}, 1);
    events->camera_move.script_returns({}, 0);
    const uint32_t event = spawn(entry);
    const SceneActor a = actor(0x8024A9C8);
    frames(3);
    EXPECT_EQ(handler(event), wait_player);
    EXPECT_EQ(handler(a.task), 0x8024AA38u) << "the actor waits for its cue";
    EXPECT_EQ((std::vector<float>{mem.f32(a.records[0] + 4), mem.f32(a.records[0] + 8), mem.f32(a.records[0] + 0xC)}),
              (std::vector<float>{-70.0f, -200.0f, -540.0f}));
    place(player_record, -380.0f, 0.0f, -540.0f);
    uint32_t shown = 0;
    int shown_for = 0;
    bool left = false;
    // The limit of 400 frames turns an event that gets stuck into a failed check on its handler
    // instead of an endless loop.
    for (int f = 0; f < 400 && handler(event) != rest; ++f) {
        actions_ready();
        if (handler(event) == first_words) action_result(4);
        // A message is ended on the second pass after the one that first noticed it, so each is on
        // show for a few frames before the scene may go on.
        if (current_message() != 0 && current_message() == shown && ++shown_for >= 2) end_message();
        if (current_message() != shown) {
            shown = current_message();
            shown_for = 0;
        }
        // Sampled before the frame runs, while the actor's task can still hold its leave state;
        // after the leave it no longer would.
        left = left || handler(a.task) == 0x8024B024;
        frame();
    }
    EXPECT_EQ(handler(event), rest);
    EXPECT_TRUE(left);
    EXPECT_TRUE(flag(0x76));
    EXPECT_TRUE(flag(0x73)) << "the actor's flag, left set by the event";
    const auto& tr = trace(event);
    // Repeats are folded, as a state that lasts many frames is traced many times. Starting the
    // list with entry works whether or not the trace includes it.
    std::vector<uint32_t> states{entry};
    for (uint32_t h : tr)
        if (states.back() != h) states.push_back(h);
    EXPECT_EQ(states, (std::vector<uint32_t>{entry, wait_player, walk, first_words, pause, cue, wait_cue, camera_back, rest}));
    std::vector<uint32_t> actor_states{0x8024A9C8};
    for (uint32_t h : trace(a.task))
        if (actor_states.back() != h && h != 0) actor_states.push_back(h);
    // The event's states must match exactly and in order; for the actor it is enough that each of
    // these stops occurs somewhere in its trace.
    const std::vector<uint32_t> talk_stops{0x8024AA38, 0x8024AAC4, 0x8024AC24, 0x8024ACB8, 0x8024AD4C, 0x8024ADE0};
    for (uint32_t stop : talk_stops)
        EXPECT_NE(std::find(actor_states.begin(), actor_states.end(), stop), actor_states.end()) << std::hex << stop;
}

}  // namespace
