// The two actors at the lift: the type-48 actor's steps and loop, the type-45
// actor's pacing with its rhythm of sounds and its flag 0x77 exit, and both
// chains on the walk through the states they share with the gate sequence.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::SceneActor;

constexpr uint32_t p1 = 0x8025294C, p2 = 0x80252958, p3 = 0x80252964, p5 = 0x80252970, p4 = 0x8025297C,
                   p6 = 0x80252994;
constexpr uint32_t q2 = 0x802529B8, q3 = 0x802529C4;

constexpr uint32_t place48 = 0x802466A4, first_end = 0x80246760, second_end = 0x802467FC, loop_end = 0x80246874,
                   loop_back = 0x80246920, wait_end = 0x802469F8, return_blend = 0x80246A44,
                   wait_signal48 = 0x80246B38, timed_blend = 0x80246C20, restart = 0x80246CDC,
                   final_blend = 0x80246D34, touch_reset = 0x80246E34, hold_signal = 0x80246EB8,
                   turn_reach = 0x80246F44, finish = 0x802470E0;
constexpr uint32_t place45 = 0x80247184, wait_signal45 = 0x8024723C, wait_end45 = 0x80247284, reach45 = 0x802472D4,
                   pacing = 0x80247380, move_out = 0x80247498, cycle = 0x80247568, move_back = 0x8024763C,
                   leave = 0x8024770C, collide = 0x802477B0;

class Scene32LiftActors : public Scene32Events {
protected:
    void eye_z(float z) { mem.write_f32(camera_record + 0x38, z); }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> r;
        for (const auto& c : services->sound.calls()) r.push_back(c.a0);
        return r;
    }
    // The blends asked for so far: the three words and the length.
    std::vector<uint32_t> blend(size_t i) const {
        const auto& c = services->blend_to_motion_ended.calls().at(i);
        return {c.a2, c.a3, c.stack[0], c.stack[1] & 0xFFFF};
    }
    static std::vector<uint32_t> blend_of(uint32_t vector, uint32_t frames) {
        auto v = vector_at(vector);
        v.push_back(frames);
        return v;
    }
    void reset_marks(const SceneActor& a) {
        for (uint32_t r : a.records) mem.write_f32(r + 0x50, 3.0f);
        mem.write_u8(a.model + 0x76, 0);
    }
    bool parts_reset(const SceneActor& a) const {
        for (uint32_t r : a.records)
            if (mem.f32(r + 0x50) != 0.0f) return false;
        return mem.u8(a.model + 0x76) == 1;
    }
    // The distinct states a task went through, in order.
    std::vector<uint32_t> states_of(uint32_t task) {
        std::vector<uint32_t> states;
        for (uint32_t h : trace(task))
            if (states.empty() || states.back() != h) states.push_back(h);
        return states;
    }
};

TEST_F(Scene32LiftActors, TheType48ActorIsPlacedBesideThePlatformWithItsFirstPartValues) {
    const SceneActor a = actor(place48);
    mem.write_u16(a.task + 0x90, 9);
    frame();
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), -278.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x08), -125.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x0C), synthetic(0x80258BB0));
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 4096);
    EXPECT_EQ(part_values(a), vector_at(p1));
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);
    EXPECT_EQ(handler(a.task), first_end);
}

TEST_F(Scene32LiftActors, TheFirstMotionEndAdvancesOnlyAtCounts0And1) {
    struct Row {
        uint16_t counter;
        int contact;
        bool advances;
        uint16_t counter_after;
    };
    for (const Row& row : {Row{0, 1, true, 1}, Row{1, 1, true, 2}, Row{2, 1, false, 3}, Row{7, 1, false, 8},
                           Row{0, 0, false, 0}}) {
        SCOPED_TRACE(testing::Message() << row.counter << " contact " << row.contact);
        services->sound.clear_calls();
        services->animate_model_ended.script_returns({row.contact});
        const SceneActor a = actor(first_end);
        mem.write_u16(a.task + 0x90, row.counter);
        frame();
        EXPECT_EQ(handler(a.task), row.advances ? second_end : first_end);
        EXPECT_EQ(mem.u16(a.task + 0x90), row.counter_after);
        EXPECT_EQ(part_values(a), row.advances ? vector_at(p2) : (std::vector<uint32_t>{0, 0, 0}));
        EXPECT_EQ(sounds(), row.advances ? std::vector<uint32_t>{1639} : std::vector<uint32_t>{});
        retire(a.task);
    }
}

TEST_F(Scene32LiftActors, TheBlendsAfter30FramesStartOnThe31stCallAndSoundOnlyWithTheEyeShortOfZ500) {
    struct Row {
        uint32_t state, vector, frames, next;
        bool clears_counter;
        float eye;
    };
    services->blend_to_motion_ended.script_returns({}, 1);
    for (const Row& row : {Row{return_blend, p1, 20, wait_signal48, false, 499.9f},
                           Row{return_blend, p1, 20, wait_signal48, false, 500.0f},
                           Row{final_blend, p6, 15, touch_reset, true, 100.0f},
                           Row{final_blend, p6, 15, touch_reset, true, 800.0f}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state << std::dec << " eye z " << row.eye);
        eye_z(row.eye);
        services->sound.clear_calls();
        services->blend_to_motion_ended.clear_calls();
        const SceneActor a = actor(row.state);
        frames(30);
        EXPECT_TRUE(services->blend_to_motion_ended.calls().empty());
        EXPECT_EQ(handler(a.task), row.state);
        frame();
        ASSERT_EQ(services->blend_to_motion_ended.calls().size(), 1u);
        EXPECT_EQ(blend(0), blend_of(row.vector, row.frames));
        EXPECT_EQ(part_values(a), vector_at(row.vector));
        EXPECT_EQ(sounds(), row.eye < 500.0f ? std::vector<uint32_t>{437} : std::vector<uint32_t>{});
        EXPECT_EQ(mem.u16(a.task + 0x90), row.clears_counter ? 0 : 31);
        EXPECT_EQ(handler(a.task), row.next);
        retire(a.task);
    }
}

TEST_F(Scene32LiftActors, TheSignalWaitTakesFlag0x73OnAMotionEndOrReappliesTheFirstPartValues) {
    eye_z(100.0f);
    services->animate_model_ended.script_returns({}, 1);
    const SceneActor a = actor(wait_signal48);
    frames(3);
    EXPECT_EQ(handler(a.task), wait_signal48);
    EXPECT_EQ(part_values(a), vector_at(p1));
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{437, 437, 437})) << "the near sound on every motion end";
    services->sound.clear_calls();
    reset_marks(a);
    mem.write_u16(a.task + 0x90, 12);
    set_flag(0x73);
    frame();
    EXPECT_FALSE(flag(0x73));
    EXPECT_TRUE(parts_reset(a));
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{1639});
    EXPECT_EQ(handler(a.task), timed_blend);
}

TEST_F(Scene32LiftActors, TheTimedBlendAndTheHoldBlendEveryFrameWithoutUsingTheAnswer) {
    const SceneActor a = actor(timed_blend);
    frames(30);
    EXPECT_EQ(handler(a.task), timed_blend);
    frame();
    EXPECT_EQ(services->blend_to_motion_ended.calls().size(), 31u);
    EXPECT_EQ(blend(30), blend_of(p5, 15));
    EXPECT_EQ(part_values(a), vector_at(p4));
    EXPECT_EQ(handler(a.task), restart);
    retire(a.task);

    services->blend_to_motion_ended.clear_calls();
    services->blend_to_motion_ended.script_returns({}, 1);
    const SceneActor h = actor(hold_signal);
    mem.write_u16(h.task + 0x90, 5);
    frames(2);
    EXPECT_EQ(handler(h.task), hold_signal) << "a complete blend alone does not lead on";
    set_flag(0x73);
    frame();
    EXPECT_EQ(blend(2), blend_of(p1, 15));
    EXPECT_FALSE(flag(0x73));
    EXPECT_EQ(mem.u16(h.task + 0x90), 0);
    EXPECT_EQ(handler(h.task), turn_reach);
}

// The type-48 actor on the walk: every motion and blend ends at once; flag 0x73 is given once the loop has run.
TEST_F(Scene32LiftActors, TheType48ChainLoopsWhileFlag0x73IsClearAndEndsInTheFinishState) {
    eye_z(100.0f);
    services->animate_model_ended.script_returns({}, 1);
    services->blend_to_motion_ended.script_returns({}, 1);
    const SceneActor a = actor(place48);
    bool looped = false;
    for (int f = 0; f < 400 && handler(a.task) != finish; ++f) {
        looped = looped || handler(a.task) == loop_back;
        const uint32_t h = handler(a.task);
        if (looped && (h == loop_end || h == wait_signal48)) set_flag(0x73);
        frame();
    }
    const std::vector<uint32_t> expected{first_end,   second_end, loop_end,    loop_back,   first_end,  second_end,
                                         loop_end,    wait_end,   return_blend, wait_signal48, timed_blend, restart,
                                         final_blend, touch_reset, hold_signal, turn_reach, finish};
    EXPECT_EQ(states_of(a.task), expected);
}

TEST_F(Scene32LiftActors, TheRhythmCounterStandsStillWhileTheEyeIsAtZ500OrMoreButContactAndFlagGoOn) {
    eye_z(100.0f);
    const SceneActor a = actor(cycle);
    frames(80);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{439, 439, 439}));
    EXPECT_EQ(mem.u16(a.task + 0x3C), 80);
    services->sound.clear_calls();
    mem.write_u16(a.task + 0x3C, 41);
    frame();
    frame();
    EXPECT_EQ(sounds(), std::vector<uint32_t>{439}) << "at count 42, which stores 43";
    EXPECT_EQ(mem.u16(a.task + 0x3C), 43);

    services->sound.clear_calls();
    services->animate_model_ended.clear_calls();
    eye_z(500.0f);
    mem.write_u16(a.task + 0x3C, 42);
    frames(3);
    EXPECT_EQ(mem.u16(a.task + 0x3C), 42);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(services->animate_model_ended.calls().size(), 3u);
    set_flag(0x77);
    frame();
    EXPECT_EQ(handler(a.task), leave);
    EXPECT_FALSE(flag(0x77));
}

TEST_F(Scene32LiftActors, Flag0x77BeatsThePacingStatesOwnNextStateInTheSameFrame) {
    struct Row {
        uint32_t state, own_next;
        bool flag_set;
    };
    services->animate_model_ended.script_returns({}, 1);
    services->blend_to_motion_ended.script_returns({}, 1);
    eye_z(900.0f);
    for (const Row& row : {Row{move_out, cycle, false}, Row{move_out, cycle, true}, Row{cycle, move_back, false},
                           Row{cycle, move_back, true}, Row{move_back, pacing, false}, Row{move_back, pacing, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state << (row.flag_set ? " flag" : ""));
        set_flag(0x77, row.flag_set);
        const SceneActor a = actor(row.state);
        mem.write_u16(a.task + 0x3C, 9);
        mem.write_u16(a.task + 0x92, 9);
        reset_marks(a);
        frame();
        EXPECT_EQ(handler(a.task), row.flag_set ? leave : row.own_next);
        EXPECT_FALSE(flag(0x77));
        // The own step's other effects happen whatever the flag.
        if (row.state == move_out) {
            EXPECT_EQ(part_values(a), vector_at(q3));
            EXPECT_EQ(mem.u16(a.task + 0x3C), 0);
        }
        if (row.state == cycle) {
            EXPECT_TRUE(parts_reset(a));
        }
        if (row.state == move_back) {
            EXPECT_EQ(part_values(a), vector_at(q2));
            EXPECT_EQ(mem.u16(a.task + 0x92), 0);
        }
        retire(a.task);
    }
}

// The type-45 actor on the walk: the signal, then pacing (two contacts re-target, the third moves out), the cycle,
// back to pacing, and flag 0x77 in the second pacing sends it to its last state.
TEST_F(Scene32LiftActors, TheType45ChainPacesUntilFlag0x77SendsItToItsLastState) {
    eye_z(100.0f);
    services->animate_model_ended.script_returns({}, 1);
    services->blend_to_motion_ended.script_returns({}, 1);
    const SceneActor a = actor(place45);
    frames(3);
    EXPECT_EQ(handler(a.task), wait_signal45);
    set_flag(0x77);
    int pacings = 0;
    uint32_t before = 0;
    for (int f = 0; f < 100 && handler(a.task) != collide; ++f) {
        if (handler(a.task) == pacing && before != pacing && ++pacings == 2) set_flag(0x77);
        before = handler(a.task);
        frame();
    }
    const std::vector<uint32_t> expected{wait_signal45, wait_end45, reach45, pacing, move_out,
                                         cycle,         move_back,  pacing,  leave,  collide};
    EXPECT_EQ(states_of(a.task), expected);
    EXPECT_EQ(part_values(a), vector_at(0x802529D0)) << "the last part values";
}

}  // namespace
