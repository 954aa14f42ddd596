// The shot-block states: a cut to the block every frame, then the drift by the
// state's doubles and the shake (+0.5 on even frames, -0.5 on odd), the
// request word truncated into the cut before its own drift, the early work by
// frame (object 5's lift and spawns, the stand tests, A's walk at frame 30, the
// spin of object 3 through the low 16 bits and its spawns), and each state's
// exit frame with its new block, actions, counter 0 and next state.
#include <cmath>

#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;

// Helpers for driving one state at a time: a test writes the pool values the state will read,
// makes a task on that state with scene_task, runs frames, compares the block, the task's fields
// and the calls the fakes recorded, and retires the task. Frames count from n = 0, so frames(15)
// runs n = 0 to 14, and a state that leaves at n needs n + 1 frames.
class Scene147ShotBlock : public Scene147Test {
protected:
    // Eye x, y, z come first, then target x, y, z, so index 1 is eye y and index 4 is target y.
    std::vector<float> the_block() const { return {block(0), block(1), block(2), block(3), block(4), block(5)}; }
    // Drift doubles at `at`, one per block float (0 = unchanged), written into the pool.
    void drifts(const std::vector<std::pair<uint32_t, double>>& values) {
        for (const auto& [a, v] : values) data.f64(a, v);
    }
    // The first two floats of a spawn arrive in float registers, the next two as bit patterns in
    // integer registers, which is why a2 and a3 go through float_of. Calls keep their order, so
    // comparing the result also checks count and sequence.
    std::vector<std::vector<float>> spawns(const RecordingFake& f) const {
        std::vector<std::vector<float>> out;
        for (const auto& c : f.calls()) out.push_back({c.f12, c.f14, float_of(c.a2), float_of(c.a3)});
        return out;
    }
    // The sum is made in double and rounded to float once. Adding in float could round differently
    // and break the exact comparisons in the tests.
    static float stepped(float v, double d) { return static_cast<float>(static_cast<double>(v) + d); }
};

TEST_F(Scene147ShotBlock, ShakeDriftCutsDriftsShakesAndLeavesWithTwoCuts) {
    const uint32_t drift_at[6] = {0x802483D8, 0x802483E0, 0x802483E8, 0x802483F0, 0x802483F8, 0x80248400};
    const double d[6] = {0.25, -0.125, 0.5, 0.0625, 1.0, -2.0};
    for (int i = 0; i < 6; ++i) data.f64(drift_at[i], d[i]);
    // Six distinct values make the order of the new block visible: 11 ends up in both eye y and
    // target x, and 16 in none of its floats.
    data.floats(0x80248408, {11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f});
    std::vector<float> expect{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    set_block(expect);
    const uint32_t t = scene_task(s147::scene147_shake_drift_address);
    for (int n = 0; n <= 44; ++n) {
        // Without this, calls()[0] would stay the request of frame 0 and the size check would fail
        // from frame 1 on.
        services->camera.clear_calls();
        frame();
        ASSERT_EQ(services->camera.calls().size(), 1u);
        const auto c = testbench::camera_request(services->camera.calls()[0]);
        EXPECT_EQ(c.number, 1264u);
        // Eye y starts at 2.0, so frame 0 cuts with 2.0 and then stores 2.0 - 0.125 + 0.5 = 2.375;
        // frame 1 cuts with 2.375 and stores 2.375 - 0.125 - 0.5 = 1.75.
        EXPECT_EQ(c.eye[1], expect[1]) << n;  // the cut shows the block before this frame's drift
        for (int i = 0; i < 6; ++i) expect[i] = stepped(expect[i], d[i]);
        // The shake touches eye y alone and is a second step with its own rounding. Over an even
        // and an odd frame it cancels, leaving just the two drifts.
        expect[1] = stepped(expect[1], n % 2 == 0 ? 0.5 : -0.5);
        // An ASSERT, because each frame builds on the last and one wrong value would make the
        // following frames fail too.
        ASSERT_EQ(the_block(), expect) << n;
    }
    EXPECT_EQ(handler(t), s147::scene147_shake_drift_address);
    services->camera.clear_calls();
    frame();  // n = 45: the exit
    // The exit frame still issues the state's own cut, 1264, before it loads the new block and
    // cuts to it with 1286.
    EXPECT_EQ(camera_tags(), (std::vector<uint32_t>{1264, 1286}));
    EXPECT_EQ(the_block(), (std::vector<float>{12.0f, 11.0f, 13.0f, 11.0f, 14.0f, 15.0f}));  // [0C], [08], [10], [08], [14], [18]
    const auto second = testbench::camera_request(services->camera.calls()[1]);
    EXPECT_EQ((std::vector<float>{second.eye[0], second.eye[1], second.eye[2]}), (std::vector<float>{12.0f, 11.0f, 13.0f}));
    EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_b, point(30), 0}}));
    EXPECT_EQ(messages(), (std::vector<uint32_t>{0x802470B0}));
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    EXPECT_EQ(handler(t), s147::scene147_shake_drift_state_2_address);
    retire(t);
}

TEST_F(Scene147ShotBlock, TheRequestWordGoesIntoTheCutTruncatedBeforeItsDrift) {
    data.f64(0x802484C8, 1.0);
    // Truncation goes toward zero: 3.9 gives 3, -3.9 gives -3 where rounding down would give -4,
    // and 0.5 gives 0.
    for (float w : {3.9f, -3.9f, 0.5f}) {
        SCOPED_TRACE(w);
        const uint32_t t = scene_task(s147::scene147_move5_and_spawn_address);
        // Frame 20 lies after the lift and the spawns (n = 0 to 17) and before the exit at 24, so
        // the frame under test is a plain one.
        mem.write_u16(t + 0x3C, 20);
        mem.write_f32(t + 0xA0, w);
        services->camera.clear_calls();
        frame();
        const auto c = testbench::camera_request(services->camera.calls().at(0));
        EXPECT_EQ(c.number, 1430u);
        EXPECT_EQ(c.f2, 58.5f);
        EXPECT_EQ(c.w1, 0);
        EXPECT_EQ(c.w2, static_cast<int32_t>(std::trunc(w)));
        // The task keeps the fraction: from 3.9 the cut gets 3 while the stored word moves on to
        // 4.9.
        EXPECT_EQ(mem.f32(t + 0xA0), stepped(w, 1.0));
        retire(t);
    }
}

TEST_F(Scene147ShotBlock, Object5RisesThenTheEffectsSpawnAndTheStateLeavesAt24) {
    data.f64(0x80248490, 0.25);
    // The first six floats become the block at the exit; the seventh, 42.5, becomes the request
    // word at +0xA0.
    data.floats(0x802484D0, {1, 2, 3, 4, 5, 6, 42.5f});
    const uint32_t t = scene_task(s147::scene147_move5_and_spawn_address);
    const uint32_t r5 = scenery(t, 5);
    mem.write_f32(r5 + 0x08, 10.0f);
    mem.write_f32(t + 0x94, 2.0f);
    // Set beforehand so that the exit's clearing of this byte can be seen.
    mem.write_u8(t + 0x90, 1);
    float y = 10.0f, speed = 2.0f;
    for (int n = 0; n < 15; ++n) {
        frame();
        // The height takes the speed before the speed is lowered. From 10.0 and 2.0, fifteen
        // frames add 15 x 2.0 - 0.25 x (0 + 1 + ... + 14) = 3.75, giving height 13.75 and speed
        // -1.75.
        y += speed;
        speed = stepped(speed, -0.25);
    }
    EXPECT_EQ(mem.f32(r5 + 0x08), y);
    EXPECT_EQ(mem.f32(t + 0x94), speed);
    EXPECT_TRUE(more->effect_a.calls().empty());
    frames(3);  // n = 15, 16, 17
    // One spawn per frame, in this order, and a single sound for the three.
    EXPECT_EQ(spawns(more->effect_a), (std::vector<std::vector<float>>{{0.0f, 7.0f, -12.0f, 0.2f},
                                                                       {5.0f, 13.0f, -13.0f, 0.2f},
                                                                       {0.0f, 11.0f, -13.0f, 0.2f}}));
    EXPECT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 412u);
    EXPECT_EQ(mem.f32(r5 + 0x08), y);  // no more lift
    frames(6);  // n = 18 .. 23
    EXPECT_EQ(handler(t), s147::scene147_move5_and_spawn_address);
    frame();  // n = 24
    EXPECT_EQ(handler(t), s147::scene147_move_a_and_hide_address);
    EXPECT_EQ(the_block(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(more->place.calls().size(), 1u);
    EXPECT_EQ(more->place.calls()[0].a0, actor_a);
    EXPECT_EQ(float_of(more->place.calls()[0].a3), -110.0f);
    EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_a, point(7), 0}}));
    EXPECT_EQ(mem.u8(t + 0x90), 0u);
    EXPECT_EQ(mem.f32(t + 0xA0), 42.5f);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    retire(t);
}

TEST_F(Scene147ShotBlock, StandTestsMoveActorAWheneverTheirActorStands) {
    // One row per state: whose standing is tested, the point A is sent to, the frame n of the exit
    // and the state installed there.
    struct Case {
        uint32_t state;
        uint32_t tested;  // 0: A, 1: B
        uint32_t to;
        int exit_frame;
        uint32_t next;
    };
    const Case cases[] = {
        {s147::scene147_move_a_and_hide_address, 0, 8, 40, s147::scene147_spawn_cycle_address},
        {s147::scene147_spawn_cycle_address, 1, 9, 45, s147::scene147_shake_drift_state_3_address},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.to);
        const uint32_t tested = k.tested == 0 ? actor_a : actor_b;
        // Only the tested actor reads as standing (0); any other reads 1. A state that asked about
        // the wrong actor would therefore make no move2 request.
        more->moving.on_call([tested](uint8_t*, zephr_context* c) { c->r2 = static_cast<uint32_t>(c->r4) == tested ? 0 : 1; });
        // The fakes outlive the task of one case, so their records are emptied before the next.
        more->move2.clear_calls();
        more->walk.clear_calls();
        more->effect_a.clear_calls();
        const uint32_t t = scene_task(k.state);
        frames(3);
        // The request is repeated on each frame the actor stands, so three frames give three equal
        // moves.
        EXPECT_EQ(moves(more->move2, true), (std::vector<Move>(3, Move{actor_a, point(k.to), 10})));
        EXPECT_EQ(mem.u8(t + 0x90), 1u);
        // Three frames have already run, so this stops after n = exit_frame - 1, the last frame
        // still in the state.
        frames(k.exit_frame - 3);
        EXPECT_EQ(handler(t), k.state);
        frame();
        EXPECT_EQ(handler(t), k.next);
        EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_a, point(k.to), 0}}));
        if (k.to == 8) {
            EXPECT_EQ(mem.u8(object_of(t, 5) + 0x22), 0u);
            EXPECT_EQ(mem.u8(t + 0x90), 0u);
            EXPECT_EQ(block(1), 2.0f);
        } else {
            // Spawns at n = 0, 4, 8, ..., 44 by n mod 16.
            const std::vector<float> at0{23.0f, 13.0f, -13.0f, 0.5f}, at4{-13.0f, 13.0f, -13.0f, 0.5f},
                at8{21.0f, 52.0f, -16.0f, 0.4f}, at12{0.0f, 56.0f, 10.0f, 0.5f};
            // Twelve spawns, the last at n = 44, where 44 mod 16 = 12; the exit frame, 45, is no
            // multiple of 4 and adds none.
            EXPECT_EQ(spawns(more->effect_a),
                      (std::vector<std::vector<float>>{at0, at4, at8, at12, at0, at4, at8, at12, at0, at4, at8, at12}));
            EXPECT_EQ(block(2), -126.0f);
        }
        retire(t);
    }
}

TEST_F(Scene147ShotBlock, PanAndSpawnBSendsAAtFrame30AndSpawnsFiveAtFrame65) {
    data.f64(0x80248638, 0.5);
    data.f64(0x80248640, -0.25);
    data.f64(0x80248648, 1.0);
    data.f64(0x80248650, 2.0);
    // Eye y is 10 and target y 30, a distance of 20 that has to survive the pan.
    set_block({0, 10, 20, 0, 30, 40});
    const uint32_t t = scene_task(s147::scene147_pan_and_spawn_b_address);
    mem.write_u8(t + 0x90, 1);
    frames(30);
    EXPECT_TRUE(more->walk.calls().empty());
    frame();  // n = 30
    EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_a, point(12), 0}}));
    EXPECT_EQ(block(4) - block(1), 20.0f);  // eye y and target y pan together
    frames(34);
    EXPECT_EQ(handler(t), s147::scene147_pan_and_spawn_b_address);
    EXPECT_TRUE(more->effect_b.calls().empty());
    frame();  // n = 65
    EXPECT_EQ(handler(t), s147::scene147_reveal_burst_state_address);
    EXPECT_EQ(spawns(more->effect_b), (std::vector<std::vector<float>>{{3.0f, 19.0f, 85.0f, 0.4f},
                                                                       {-18.0f, 21.0f, 86.0f, 0.4f},
                                                                       {1.0f, 31.0f, 88.0f, 0.4f},
                                                                       {23.0f, 23.0f, 89.0f, 0.4f},
                                                                       {-10.0f, 46.0f, 90.0f, 0.4f}}));
    EXPECT_EQ(messages(), (std::vector<uint32_t>{0x8024712C}));
    // The record still holds the walk of frame 30, so the exit's walk to point 11 comes second.
    EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_a, point(12), 0}, {actor_a, point(11), 0}}));
    EXPECT_EQ(block(4), 17.5f);
    EXPECT_EQ(mem.u8(t + 0x90), 0u);
    retire(t);
}

TEST_F(Scene147ShotBlock, ShakeTalkAMovesEyeAndTargetTogether) {
    // With the drifts at zero just the shake is left: 10 goes to 10.5 on even frames and back to
    // 10 on odd ones, and target y follows by the same amount.
    data.f64(0x802486C0, 0.0);
    data.f64(0x802486C8, 0.0);
    data.f64(0x802486D0, 0.0);
    set_block({0, 10, 0, 0, 4, 0});
    const uint32_t t = scene_task(s147::scene147_shake_talk_a_address);
    for (int n = 0; n < 4; ++n) {
        frame();
        EXPECT_EQ(block(1), n % 2 == 0 ? 10.5f : 10.0f);
        EXPECT_EQ(block(4), n % 2 == 0 ? 4.5f : 4.0f);
    }
    frames(41);  // n = 4 .. 44
    EXPECT_EQ(handler(t), s147::scene147_shake_talk_a_address);
    frame();
    EXPECT_EQ(handler(t), s147::scene147_shake_talk_b_address);
    EXPECT_EQ(block(0), -2.5f);
    EXPECT_EQ(messages(), (std::vector<uint32_t>{0x80247188}));
    EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_b, point(17), 0}}));
    retire(t);
}

TEST_F(Scene147ShotBlock, ShakeTalkBWaitsForTheMessageAndBStandingOnce) {
    set_block({0, 10, 0, 0, 4, 0});
    // A current message holds the state; end_message below takes that condition away, leaving B's
    // standing as the one still to be met.
    mem.write_u32(testbench::scene_modules::current_message, 0x80246000);
    const uint32_t t = scene_task(s147::scene147_shake_talk_b_address);
    for (int n = 0; n < 4; ++n) {
        frame();
        EXPECT_EQ(block(1), n % 2 == 0 ? 10.5f : 10.0f);  // two heights 1.0 apart, no drift
        EXPECT_EQ(block(4), 4.0f);
    }
    end_message();
    frames(2);
    EXPECT_EQ(handler(t), s147::scene147_shake_talk_b_address);  // B never stood: no flag
    // One reading of 0 and 1 from then on: a single standing frame is enough, and the state leaves
    // in that same frame.
    more->moving.script_returns({0}, 1);
    frame();
    EXPECT_EQ(handler(t), s147::scene147_shake_message_state_1_address);
    EXPECT_EQ(moves(more->turn, true), (std::vector<Move>{{actor_b, point(15), 20}}));
    EXPECT_EQ(messages(), (std::vector<uint32_t>{0x80247208}));
    EXPECT_EQ(mem.u8(t + 0x90), 0u);
    retire(t);
}

TEST_F(Scene147ShotBlock, TalkSendBLeavesOnTheIdleMessageWithTheFlagAsItWas) {
    const uint32_t t = scene_task(s147::scene147_talk_send_b_address);
    // The flag starts at 1 because this exit, unlike several others here, must leave it alone.
    mem.write_u8(t + 0x90, 1);
    frame();
    EXPECT_EQ(handler(t), s147::scene147_shake_message_state_2_address);
    EXPECT_EQ(the_block()[2], 40.0f);
    EXPECT_EQ(the_block()[5], 52.5f);
    EXPECT_EQ(messages(), (std::vector<uint32_t>{0x802472D4}));
    EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_b, point(28), 0}}));
    EXPECT_EQ(mem.u8(t + 0x90), 1u);
    retire(t);
}

TEST_F(Scene147ShotBlock, DriftStartSpinLeavesAt15WithTheSpinStarted) {
    data.f32(0x8024878C, 1234.5f);
    const uint32_t t = scene_task(s147::scene147_drift_start_spin_address);
    // A leftover speed, so that the reset to 0 at the exit shows.
    mem.write_f32(t + 0x9C, 9.0f);
    frames(15);
    EXPECT_EQ(handler(t), s147::scene147_drift_start_spin_address);
    frame();
    EXPECT_EQ(handler(t), s147::scene147_spin_and_spawn_address);
    EXPECT_EQ(mem.f32(t + 0x98), 1234.5f);
    EXPECT_EQ(mem.f32(t + 0x9C), 0.0f);
    EXPECT_EQ(services->sound.calls().at(0).a0, 414u);
    EXPECT_EQ((std::vector<float>{block(0), block(2), block(5)}), (std::vector<float>{3.5f, -55.5f, 48.5f}));
    retire(t);
}

TEST_F(Scene147ShotBlock, TheSpinAngleReachesObject3ThroughItsLow16Bits) {
    struct Case {
        float angle;
        uint16_t word;
    };
    // The fraction is dropped and the low 16 bits kept: 70000 - 65536 = 4464. From -1.0 down the
    // word is 0xFFFF whatever the size, so -700.0 does not give 0xFD44, the low bits of -700; -0.5
    // truncates to 0 first.
    const Case cases[] = {{65536.5f, 0}, {70000.0f, 4464}, {300.9f, 300}, {-0.5f, 0}, {-1.0f, 0xFFFF}, {-700.0f, 0xFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const uint32_t t = scene_task(s147::scene147_spin_and_spawn_address);
        mem.write_f32(t + 0x98, c.angle);
        frame();
        EXPECT_EQ(mem.u16(scenery(t, 3) + 0x14), c.word);
        retire(t);
    }
}

TEST_F(Scene147ShotBlock, SpinAndSpawnSpinsUntil41SpawnsFrom42AndLeavesAt60) {
    data.f64(0x80248790, 0.5);
    const uint32_t t = scene_task(s147::scene147_spin_and_spawn_address);
    float angle = 0.0f, speed = 0.0f;
    for (int n = 0; n < 42; ++n) {
        frame();
        // The angle takes the speed before it grows, so the first frame adds nothing; after 42
        // frames the angle is 0.5 x (0 + 1 + ... + 41) = 430.5.
        angle += speed;
        speed = stepped(speed, 0.5);
    }
    EXPECT_EQ(mem.f32(t + 0x98), angle);
    EXPECT_TRUE(more->effect_a.calls().empty());
    frames(18);  // n = 42 .. 59
    EXPECT_EQ(mem.f32(t + 0x98), angle);  // the spin has stopped
    EXPECT_EQ(services->sound.calls().at(0).a0, 415u);
    const std::vector<float> s0{7.0f, 11.0f, 44.0f, 0.3f}, s4{-17.0f, 11.0f, 45.0f, 0.3f}, s8{-2.0f, 18.0f, 47.0f, 0.3f};
    // A spawn each fourth frame from 42, going round three positions, so the first comes back
    // after 12 frames.
    EXPECT_EQ(spawns(more->effect_a), (std::vector<std::vector<float>>{s0, s4, s8, s0, s4}));  // 42, 46, 50, 54, 58
    EXPECT_EQ(handler(t), s147::scene147_spin_and_spawn_address);
    frame();  // n = 60
    EXPECT_EQ(handler(t), s147::scene147_closing_state_address);
    EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_a, point(12), 0}}));
    retire(t);
}

}  // namespace
