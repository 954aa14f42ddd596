// The departure events: the scene-84 event's actor set-up with sound 1476,
// its script start with the three side tasks registered (slot 2, slot 3, the
// side-task word; consecutive serials, the bank value handed on), a pool
// that gives no task (nothing written through it, the event goes on), and the
// mode request repeated every frame until it is taken; the scene-90 event's
// camera mirror on every frame of its script, its flag-678 sounds by
// u16 game_state +0x30, and its departure with sound 7 every frame.
#include <gtest/gtest.h>

#include "scene50_fixture.h"

namespace {

using namespace scene50_test;

// Sets up the game state that both departure events read: a partner task at +0x40, another task at
// +0x44, and three task descriptors for the side tasks. The tests then take each event through
// loading, script start, script run and departure, either by frames or by calling one state
// directly. Scripted answers of the neighbouring services decide when a state may move on, and the
// outcome is read from the game state and the recorded calls.
class Scene50Departures : public Scene50Test {
protected:
    void SetUp() override {
        Scene50Test::SetUp();
        partner = parked();
        mem.write_u32(game_state + 0x40, partner);
        mem.write_u32(game_state + 0x44, parked());
        // Each descriptor has its own id and number, and the first two also their own argument
        // words, so a swapped descriptor or a misplaced argument shows in the checks.
        data.task_descriptor(0x8024F230, 0xA1, 3, s50::scene50_director_idle_address, 0x11, 0x12);
        data.task_descriptor(0x8024F244, 0xB2, 4, s50::scene50_director_idle_address, 0x21, 0x22);
        data.task_descriptor(0x8024F258, 0xC3, 5, s50::scene50_director_idle_address);
    }
    // The mode request as the game state holds it: mode, pending, scene, the two bytes, the fifth.
    void expect_request(uint8_t mode, uint16_t scene, uint8_t b1, uint8_t b2, uint8_t fifth) {
        EXPECT_EQ(mem.u8(game_state + 0x17C), mode);
        EXPECT_EQ(mem.u8(game_state + 0x17D), 1);
        EXPECT_EQ(mem.u16(game_state + 0x04), scene);
        EXPECT_EQ(mem.u8(game_state + 0x165), b1);
        EXPECT_EQ(mem.u8(game_state + 0x166), b2);
        EXPECT_EQ(mem.u8(game_state + 0x180), fifth);
    }
    uint32_t partner = 0;
};

TEST_F(Scene50Departures, TheLoadsMakeTheTaskAnActorOfItsSpawnType) {
    struct Case {
        uint32_t load, behaviour;
        std::vector<uint32_t> sounds;
    };
    for (const Case& c : std::vector<Case>{{s50::scene50_scene84_event_load_address, s50::scene50_scene84_event_start_address, {1476}},
                                           {s50::scene50_scene90_event_load_address, s50::scene50_scene90_event_start_address, {}}}) {
        SCOPED_TRACE(c.load);
        const uint32_t t = placed(c.load);
        mem.write_u16(mem.u32(t + 0x38) + 0x02, 0x0077);
        // The bank answers 0 once and 1 from then on, so the first frame must leave the task
        // waiting without an actor and the second must create it.
        services->bank.script_returns({0}, 1);
        frame();
        EXPECT_TRUE(services->actor.calls().empty());
        frame();
        ASSERT_EQ(services->actor.calls().size(), 1u);
        const auto& a = services->actor.calls()[0];
        EXPECT_EQ(a.a0, t);
        EXPECT_EQ(a.a1, 0x77u);
        EXPECT_EQ(a.a2, 2u);
        EXPECT_EQ(a.a3, 4u);
        EXPECT_EQ(a.stack[0], c.behaviour);
        // The last bank call has to carry the actor's retire function as its second argument.
        EXPECT_EQ(services->bank.calls().back().a1, retire_actor);
        EXPECT_EQ(mem.u32(t + 0x18), 0x8012E5B0u);
        EXPECT_EQ(mem.u32(t + 0x20), 0x8012E6BCu);
        EXPECT_EQ(a0s(more->sound_alt), c.sounds);
        retire(t);
        services->actor.clear_calls();
        more->sound_alt.clear_calls();
    }
}

TEST_F(Scene50Departures, TheScene84StartRegistersItsThreeSideTasks) {
    const uint32_t a = parked();
    const uint32_t b = parked();
    // The answers are handed out in call order, so the first side task becomes a and the second b.
    // The third does not go through this service and is read back from the side-task word.
    more->from_descriptor.script_returns({static_cast<int32_t>(a), static_cast<int32_t>(b)}, 0);
    // The counter starts just below a byte boundary. The tasks keep only its low byte, so 0x1FE,
    // 0x1FF and 0x200 become 0xFE, 0xFF and 0x00, while the 16-bit counter carries on to 0x201.
    mem.write_u16(game_state + 0x104, 0x01FE);
    const uint32_t t = spawn(s50::scene50_scene84_event_start_address);
    mem.write_u16(t + 0x72, 0x0A0B);
    frame();
    EXPECT_EQ(handler(t), s50::scene50_scene84_event_wait_slots_address);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
    ASSERT_EQ(scripts->init.calls().size(), 1u);
    EXPECT_EQ(scripts->init.calls()[0].a1, 0x8024823Cu);
    EXPECT_EQ(mem.u32(game_state + 0x1088), t);
    EXPECT_EQ(mem.u32(game_state + 0x10A0), partner);
    ASSERT_EQ(more->from_descriptor.calls().size(), 2u);
    // The call passes the words in a different order from the descriptor as set up above: id,
    // number, first argument word, handler, second argument word.
    const std::vector<std::vector<uint32_t>> words{{0xA1, 3, 0x11, s50::scene50_director_idle_address, 0x12},
                                                   {0xB2, 4, 0x21, s50::scene50_director_idle_address, 0x22}};
    for (size_t k = 0; k < 2; ++k) {
        const auto& c = more->from_descriptor.calls()[k];
        EXPECT_EQ(c.a0, t);
        EXPECT_EQ((std::vector<uint32_t>{c.a1, c.a2, c.a3, c.stack[0], c.stack[1]}), words[k]);
        EXPECT_EQ(c.stack[2] & 0xFF, 3u) << "layer 3";
    }
    // The slots are 0x18 bytes apart from +0x1088: the event itself, the partner, then side tasks
    // A and B. Side task C has its own word at +0x1100.
    EXPECT_EQ(mem.u32(game_state + 0x10B8), a);
    EXPECT_EQ(mem.u32(game_state + 0x10D0), b);
    const uint32_t c = mem.u32(game_state + 0x1100);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(mem.u32(c + 0x10), 0xC3u) << "side task C made from its descriptor";
    EXPECT_EQ(mem.u8(a + 0x35), 0xFE);
    EXPECT_EQ(mem.u8(b + 0x35), 0xFF);
    EXPECT_EQ(mem.u8(c + 0x35), 0x00);
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x0201) << "the counter rises by 3";
    EXPECT_EQ(mem.u16(b + 0x90), 0x0A0B);
    EXPECT_EQ(mem.u16(c + 0x90), 0x0A0B);
    EXPECT_EQ(mem.u16(a + 0x90), 0) << "side task A gets no bank value";
    // The signal callback now reaches side task C.
    call(s50::scene50_signal_side_task_address);
    EXPECT_EQ(mem.u16(c + 0x92), 1);
}

TEST_F(Scene50Departures, WithAnExhaustedPoolTheSideTasksGetNoFieldsAndTheEventGoesOn) {
    PatchedEntryFake no_task{s6::create_task_address, s6::create_task};  // answers 0: no free record
    mem.write_u16(game_state + 0x104, 0x0010);
    // A non-zero filler makes it visible that the event stores the failed creation's 0 here
    // instead of leaving the old word.
    mem.write_u32(game_state + 0x1100, 0x5555);
    const uint32_t t = spawn(s50::scene50_scene84_event_start_address);
    // Taken after all preparation and followed by a direct call of the state, so the comparison
    // covers this one state and not the rest of a frame.
    testbench::MemorySnapshot before(rdram());
    call_state(s50::scene50_scene84_event_start_address, t);
    // The only writes allowed are the task's handler and flag words, the four slots (24 words) and
    // the side-task word. A field written through a null task would show up as a change elsewhere.
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x28, 2}, {game_state + 0x1088, 24 * 4},
                                          {game_state + 0x1100, 4}}),
              "");
    EXPECT_EQ(mem.u32(game_state + 0x10B8), 0u);
    EXPECT_EQ(mem.u32(game_state + 0x10D0), 0u);
    EXPECT_EQ(mem.u32(game_state + 0x1100), 0u);
    // The counter stays at 0x0010: no serial is used up when no task was made.
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x0010);
    EXPECT_EQ(handler(t), s50::scene50_scene84_event_wait_slots_address);
}

TEST_F(Scene50Departures, TheScene84EventRunsItsScriptAndRepeatsItsRequestUntilTaken) {
    const uint32_t t = spawn(s50::scene50_scene84_event_wait_slots_address);
    scripts->ready.script_returns({0}, 1);
    frame();
    EXPECT_EQ(handler(t), s50::scene50_scene84_event_wait_slots_address);
    frame();
    ASSERT_EQ(handler(t), s50::scene50_scene84_event_run_script_address);
    // The script reports 0 for its first frame and 1 for its second, so the event should leave the
    // run state after exactly two frames.
    scripts->run.script_returns({0, 1}, 0);
    frames(2);
    ASSERT_EQ(handler(t), s50::scene50_scene84_event_depart_address);
    mem.write_u8(loader_busy, 1);  // refused
    frames(2);
    // The halfword at +0x06 is already written while the request is refused; the pending byte and
    // the scene stay 0 until the loader is free.
    EXPECT_EQ(mem.u16(game_state + 0x06), 1);
    EXPECT_EQ(mem.u8(game_state + 0x17D), 0);
    EXPECT_EQ(mem.u16(game_state + 0x04), 0);
    mem.write_u8(loader_busy, 0);
    frame();
    expect_request(30, 84, 6, 1, 1);
    // Acceptance does not change the handler: the task stays in its depart state.
    EXPECT_EQ(handler(t), s50::scene50_scene84_event_depart_address);
}

TEST_F(Scene50Departures, TheScene90EventMirrorsTheCameraAndAddsItsFlag678Sounds) {
    const uint32_t t = spawn(s50::scene50_scene90_event_start_address);
    // Ready answers 0 throughout, yet the start state asks once and still moves on, unlike the
    // scene-84 event, which waits in its slot state for a non-zero answer.
    scripts->ready.script_returns({}, 0);
    frame();
    EXPECT_EQ(scripts->init.calls()[0].a1, 0x8024F26Cu);
    EXPECT_EQ(scripts->ready.calls().size(), 1u);
    EXPECT_EQ(mem.u32(game_state + 0x1088), t);
    EXPECT_EQ(mem.u32(game_state + 0x10A0), partner);
    ASSERT_EQ(handler(t), s50::scene50_scene90_event_next_address);
    frame();
    ASSERT_EQ(handler(t), s50::scene50_scene90_event_run_script_address);
    struct Case {
        uint16_t k;
        bool flag678;
        std::vector<uint32_t> sounds;
    };
    // In these cases sound 1659 goes with the multiples of 10 and sound 1726 with the multiples of
    // 8; 0, 40 and 80 are both and give the two in that order. The last two rows repeat matching
    // values with the flag clear, which must stay silent.
    for (const Case& c : std::vector<Case>{{0, true, {1659, 1726}},
                                           {40, true, {1659, 1726}},
                                           {80, true, {1659, 1726}},
                                           {10, true, {1659}},
                                           {30, true, {1659}},
                                           {8, true, {1726}},
                                           {16, true, {1726}},
                                           {7, true, {}},
                                           {41, true, {}},
                                           {40, false, {}},
                                           {10, false, {}}}) {
        SCOPED_TRACE(c.k);
        set_flag(678, c.flag678);
        mem.write_u16(game_state + 0x30, c.k);
        // The eye's z changes with the case, so a mirror that was not refreshed in this frame
        // would show the previous value.
        camera_eye(-1.2345f, 2.5f, 1000.0f + c.k);
        camera_target(0.0019f, -7.75f, 33.3333f);
        frame();
        EXPECT_EQ(a0s(more->sound_alt), c.sounds);
        more->sound_alt.clear_calls();
        // Coordinates are stored as integers in thousandths, cut toward zero: -1.2345 becomes
        // -1234 and not -1235, and 0.0019 becomes 1. The eye fills the first three words and the
        // target the next three.
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x104C)), -1234);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x1050)), 2500);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x1054)), 1000000 + 1000 * c.k);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x1058)), 1);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x105C)), -7750);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x1060)), 33333);
    }
    EXPECT_EQ(handler(t), s50::scene50_scene90_event_run_script_address);
    // The value at +0x30 is still 10 from the last case, so with the flag set the script's final
    // frame would add sound 1659 to the list checked at the end.
    set_flag(678, false);
    camera_eye(5.0f, 6.0f, 7.0f);
    scripts->run.script_returns({1}, 0);
    frame();  // the script's last frame still mirrors the camera
    EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x104C)), 5000);
    ASSERT_EQ(handler(t), s50::scene50_scene90_event_depart_address);
    mem.write_u8(loader_busy, 1);
    frames(2);
    EXPECT_EQ(mem.u8(game_state + 0x17D), 0);
    mem.write_u8(loader_busy, 0);
    frame();
    expect_request(15, 90, 6, 2, 2);
    // Two refused frames and the accepted one each play the sound, which makes three entries; the
    // loop cleared everything recorded earlier.
    EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{7, 7, 7}));
}

}  // namespace
