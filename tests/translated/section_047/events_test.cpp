// Section 47's burst event, opponent encounter, exit to scene 72 and ride to
// scene 80.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "scene47_fixture.h"

namespace {

using namespace scene47_test;

class Scene47Burst : public Scene47Test {
protected:
    void SetUp() override {
        Scene47Test::SetUp();
        data.f64(0x80246BD8, 600.5);
        data.f64(0x80246BE0, 0.5);
        // The table gets 7, 14 and 21. The push test sets the byte at +0x1D to 1 and expects 14,
        // which shows that this byte picks the entry.
        for (uint32_t i = 0; i < 3; ++i) mem.write_u16(0x80244738 + 2 * i, static_cast<uint16_t>(7 * (i + 1)));
    }
};

TEST_F(Scene47Burst, Flag367SkipsTheEventAndTheTriggerStartsTheStream) {
    set_flag(367);
    const uint32_t skipped = spawn(0x80243260);
    frame();
    EXPECT_EQ(handler(skipped), s47::scene47_burst_idle_address);
    retire(skipped);
    set_flag(367, false);
    const uint32_t t = spawn(0x80243260);
    // The bound on z is inclusive: 700.01 waits, 700 triggers. Two frames are needed first, one
    // for the setup and one for the wait state that refuses the position.
    place_player(410.0f, 700.01f);
    frames(2);
    EXPECT_EQ(handler(t), s47::scene47_burst_wait_player_address);
    place_player(410.0f, 700.0f);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_burst_run_address);
    // These are the starting values of the stream: count 0, interval 1 and 8 at +0x92. The tests
    // below that start in the run state write the interval themselves.
    EXPECT_EQ((std::vector<uint32_t>{mem.u16(t + 0x3C), mem.u16(t + 0x90), mem.u16(t + 0x92)}),
              (std::vector<uint32_t>{0, 1, 8}));
    EXPECT_EQ(a0s(services->sound), (std::vector<uint32_t>{341}));
}

TEST_F(Scene47Burst, TheStreamThinsOutAfterCount60AndEndsAtCount90) {
    const uint32_t t = spawn(0x8024332C);
    mem.write_u16(t + 0x90, 1);
    mem.write_u16(t + 0x92, 8);
    // At x = 0 the player is outside the push band, so only the particle stream is exercised here.
    place_player(0.0f, 0.0f);
    more->rng.script_returns({300, 100, 25}, 0);
    // Counts that emit from 60 on, with the interval growing every second count.
    const std::set<int> late = {60, 63, 64, 70, 72, 84};
    struct Row {
        int count;
        uint16_t value;  // +0x92 after the call
    };
    // The value rises by one at each count divisible by 4, starting with count 0, which gives 9 +
    // c / 4 rounded down: 9 + 14 = 23 at count 59, 9 + 21 = 30 at 84 and 9 + 22 = 31 at 90.
    const Row values[] = {{0, 9}, {3, 9}, {4, 10}, {59, 23}, {60, 24}, {84, 30}, {90, 31}};
    size_t particles = 0;
    for (int c = 0; c <= 90; ++c) {
        SCOPED_TRACE(c);
        frame();
        const bool emitted = more->particle.calls().size() > particles;
        EXPECT_EQ(emitted, c < 60 || late.count(c) != 0);
        if (emitted) {
            // The argument is the negated value as it stands after the call, so the value is
            // raised before the particle is created.
            EXPECT_EQ(static_cast<int32_t>(more->particle.calls().back().stack[10]), -static_cast<int32_t>(mem.u16(t + 0x92)));
        }
        particles = more->particle.calls().size();
        for (const Row& r : values) {
            if (r.count == c) {
                EXPECT_EQ(mem.u16(t + 0x92), r.value);
            }
        }
        if (c < 90) {
            EXPECT_EQ(handler(t), s47::scene47_burst_run_address);
        }
    }
    // Counts 0 to 59 give 60 particles and the thinned part gives 6 more.
    EXPECT_EQ(particles, 66u);
    EXPECT_EQ(handler(t), s47::scene47_burst_idle_address);
    EXPECT_EQ(a0s(services->sound), (std::vector<uint32_t>{416}));
    const RecordedCall& p = more->particle.calls()[0];
    // Argument 10 of the stack is left out because it changes from call to call and was compared
    // inside the loop.
    EXPECT_EQ((std::vector<uint32_t>{bits(p.f12), bits(p.f14), p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2], p.stack[3],
                                     p.stack[4], p.stack[5], p.stack[6], p.stack[7], p.stack[8], p.stack[9], p.stack[11],
                                     p.stack[12], p.stack[13]}),
              (std::vector<uint32_t>{bits(350.0f), bits(40.0f), bits(600.5f), bits(0.0f), bits(0.0f), bits(-12.0f),
                                     bits(0.0f), 255, 230, 0, 255, 0, 0, 180, bits(0.75f), 11, 0}));
}

TEST_F(Scene47Burst, OnlyAPlayerInTheBandIsPushedAndOnlyInTheFirst60Counts) {
    struct Case {
        float x;
        size_t pushes;
    };
    // The band is half open: 320 is pushed, 360 is not. The z of -5000 lies far from the event,
    // which shows that x alone decides.
    for (const Case c : {Case{320.0f, 60}, Case{359.99f, 60}, Case{360.0f, 0}, Case{319.99f, 0}}) {
        SCOPED_TRACE(c.x);
        more->band_push.clear_calls();
        mem.write_u8(gs + 0x1D, 1);
        place_player(c.x, -5000.0f);
        const uint32_t t = spawn(0x8024332C);
        mem.write_u16(t + 0x90, 1);
        // 91 frames cover counts 0 to 90, the whole life of the event. The 60 pushes match the
        // counts before the stream begins to thin out.
        frames(91);
        ASSERT_EQ(more->band_push.calls().size(), c.pushes);
        if (c.pushes != 0) {
            const RecordedCall& b = more->band_push.calls()[0];
            EXPECT_EQ((std::vector<uint32_t>{b.a0, b.a1, b.a2, b.a3}),
                      (std::vector<uint32_t>{4096, bits(0.3f), bits(0.8f), 14}));
        }
        retire(t);
    }
}

class Scene47Opponent : public Scene47Test {
protected:
    void SetUp() override {
        Scene47Test::SetUp();
        // The opponent's task runs an idle handler, so changes to its words come from the scene
        // code under test and not from the opponent itself.
        rival = actor(s47::scene47_barrier_idle_address, 1);
        mem.write_u16(rival.task + 0x28, static_cast<uint16_t>(mem.u16(rival.task + 0x28) | 2));  // a mover's live mark
        more->mover.script_returns({}, static_cast<int32_t>(rival.task));
        // The five points lie 12 bytes apart and each starts with a different x. Reading the float
        // at +0x98 of the opponent's task is then enough to tell which point it was sent to: 1
        // after placing, 7 after the message, 10 during the preparation.
        data.point(0x80244430, 1.0f, 2.0f, 3.0f);
        data.point(0x8024443C, 4.0f, 5.0f, 6.0f);
        data.point(0x80244448, 7.0f, 8.0f, 9.0f);
        data.point(0x80244454, 10.0f, 11.0f, 12.0f);
        data.point(0x80244460, 13.0f, 14.0f, 15.0f);
        data.f32(0x80246BE8, 480.0f);
    }
    testbench::SceneActor rival;
};

// Flag 368 means no opponent is created at all: the mover service is not called and the byte at
// +0xBA2 stays 0.
TEST_F(Scene47Opponent, Flag368LeavesTheSceneWithoutAnOpponent) {
    set_flag(368);
    const uint32_t t = spawn(0x802435B8);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_opponent_idle_address);
    EXPECT_TRUE(more->mover.calls().empty());
    EXPECT_EQ(mem.u8(gs + 0xBA2), 0);
}

TEST_F(Scene47Opponent, TheOpponentIsPlacedAndTheTriggerWaitsForStateBit435) {
    const uint32_t t = spawn(0x802435B8);
    frame();
    EXPECT_EQ(a0s(more->mover), (std::vector<uint32_t>{16471}));
    EXPECT_EQ(mem.u32(opponent_word), rival.task);
    EXPECT_EQ(mem.u8(gs + 0xBA2), 1);
    // Creation and placing take separate frames. The first stores the new task in the opponent
    // word, the second writes its position and angle and sends it off.
    frame();
    EXPECT_EQ(handler(t), s47::scene47_opponent_wait_player_address);
    EXPECT_EQ((std::vector<float>{mem.f32(rival.records[0] + 4), mem.f32(rival.records[0] + 8), mem.f32(rival.records[0] + 12)}),
              (std::vector<float>{-323.1f, 0.0f, 484.2f}));
    EXPECT_EQ(mem.u16(rival.records[0] + 0x12), 3413);
    EXPECT_EQ(mem.f32(rival.task + 0x98), 1.0f) << "on its way to mark A";
    place_player(-200.0f, 480.0f);
    // The player already stands at the trigger, so the byte at +0x435 is the one thing holding the
    // scene back. Clearing it starts the camera turn in the next frame.
    mem.write_u8(gs + 0x435, 1);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_opponent_wait_player_address);
    mem.write_u8(gs + 0x435, 0);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_opponent_turn_camera_address);
    // The support layer is held at count 2 of the camera turn, not at the trigger.
    mem.write_u16(gs + 0x18E, 0);
    more->camera_move.script_returns({1}, 0);
    frames(2);
    EXPECT_EQ(mem.u16(gs + 0x18E), 0);
    EXPECT_TRUE(more->camera_move.calls().empty());
    frame();
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);
    EXPECT_EQ(mem.u16(gs + 0x190), 2);
    EXPECT_EQ(handler(t), s47::scene47_opponent_turn_camera_address);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_opponent_start_talk_address);
}

TEST_F(Scene47Opponent, EachPrepareCountIsMetOnceAndTheFightStartIsRetried) {
    more->mover.script_returns({}, static_cast<int32_t>(rival.task));
    // Starting in the prepare state skips the creation, so the opponent word is filled in by hand.
    mem.write_u32(opponent_word, rival.task);
    const uint32_t t = spawn(0x802439B4);
    mem.write_u16(rival.records[0] + 0x12, 3000);
    int installed = 0;
    // Frame f runs with count f - 1, hence the checks at 61, 136 and 271 for counts 60, 135 and
    // 270.
    for (int f = 1; f <= 271; ++f) {
        frame();
        if (f == 61) {
            EXPECT_EQ(mem.f32(rival.task + 0x98), 10.0f) << "count 60: the first positioning point";
            // Angles wrap at 8192. Here 3000 - 2503 = 497 needs no wrapping, but a second turn
            // would give -2006, masked to 6186, so the repeated check after the loop shows that
            // the turn happened once.
            EXPECT_EQ(mem.u16(rival.records[0] + 0x12), (3000 - 2503) & 0x1FFF);
        }
        if (f == 136) {
            EXPECT_EQ(mem.u8(rival.task + 0x91), 3) << "count 135: mode 3";
            EXPECT_EQ(mem.u16(rival.task + 0x94), 20);
        }
        if (!installed && handler(t) != 0x802439B4u) installed = f;
    }
    EXPECT_EQ(mem.u16(rival.records[0] + 0x12), (3000 - 2503) & 0x1FFF) << "turned once";
    EXPECT_EQ(more->singleton.calls().size(), 1u) << "count 240";
    EXPECT_EQ(installed, 271) << "count 270";
    EXPECT_EQ(handler(t), s47::scene47_opponent_start_fight_address);

    // The fight start is refused twice and then accepted. A refusal must have no side effects, so
    // +0x3A4 is still 0 after two frames; the state simply tries again with the same opponent.
    more->fight.script_returns({0, 0}, 1);
    mem.write_u8(gs + 0xBA2, 1);
    mem.write_u16(gs + 0x02, 0x55);
    mem.write_u16(gs + 0x3A2, 0);
    place_player(100.0f, 0.0f);
    frames(2);
    EXPECT_EQ(handler(t), s47::scene47_opponent_start_fight_address);
    EXPECT_EQ(mem.u16(gs + 0x3A4), 0);
    frame();
    EXPECT_EQ(a0s(more->fight), (std::vector<uint32_t>{rival.task, rival.task, rival.task}));
    EXPECT_EQ(more->save_sounds.calls().size(), 1u);
    // The number stored for the fight is 368, the same flag that makes the setup skip the opponent
    // on a later visit.
    EXPECT_EQ(mem.u16(gs + 0x3A4), 368);
    EXPECT_EQ(mem.u16(gs + 0x3A2), 0x55) << "the written service copies +0x02 for a 0";
    EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{10}));
    EXPECT_EQ(mem.f32(player_record + 4), 60.0f);
    EXPECT_EQ(mem.u8(gs + 0xBA2), 0);
    EXPECT_EQ(handler(t), s47::scene47_opponent_idle_address);
}

TEST_F(Scene47Opponent, TheMessageEndSendsTheOpponentToItsPosition) {
    mem.write_u32(opponent_word, rival.task);
    data.floats(0x80246BFC, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    const uint32_t t = spawn(0x802437F0);
    // Counts 0 to 59 only wait. The message and the camera request both come with count 60, in the
    // 61st frame.
    frames(60);
    EXPECT_EQ(handler(t), s47::scene47_opponent_start_talk_address);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_opponent_talk_address);
    EXPECT_EQ(current_message(), 0x802444D0u);
    const auto r = camera_requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{r[0].tag, r[0].number, r[0].owner, r[0].mode}),
              (std::vector<uint32_t>{0x80246B18, 450, t, 0}));
    // Five of the six numbers are the planted floats. The target's height of 12.5 is not among
    // them and does not come from that table.
    EXPECT_EQ((std::vector<float>{r[0].eye[0], r[0].eye[1], r[0].eye[2], r[0].target[0], r[0].target[1], r[0].target[2]}),
              (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 12.5f, 5.0f}));
    frame();
    EXPECT_EQ(handler(t), s47::scene47_opponent_talk_address);
    end_message();
    frame();
    EXPECT_EQ(handler(t), s47::scene47_opponent_prepare_address);
    EXPECT_EQ(mem.u8(rival.task + 0x91), 3);
    EXPECT_EQ(mem.u16(rival.task + 0x94), 5);
    EXPECT_EQ(mem.f32(rival.task + 0x98), 7.0f);
}

class Scene47Exits : public Scene47Test {};

TEST_F(Scene47Exits, TheExitWaits60FramesThenWalksThePlayerOutToScene72) {
    data.f32(0x80246C10, 250.0f);
    data.floats(0x80246C14, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
    place_player(-65.0f, 250.0f);
    const uint32_t t = spawn(0x80243B10);
    // One setup frame and the 60 delay counts make 61 frames without an effect. The 62nd sets
    // +0x434 to 1 and opens the trigger, and since the player already stands there, the 63rd
    // starts the walk.
    frames(61);
    EXPECT_EQ(handler(t), s47::scene47_exit_delay_address) << "counts 0..59 of the delay";
    EXPECT_EQ(mem.u8(gs + 0x434), 0);
    frame();
    EXPECT_EQ(mem.u8(gs + 0x434), 1);
    EXPECT_EQ(handler(t), s47::scene47_exit_wait_player_address);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_exit_walk_player_address);
    const auto r = camera_requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{r[0].tag, r[0].number, r[0].owner, r[0].mode}),
              (std::vector<uint32_t>{0x80246B64, 585, t, 0}));
    actions_ready();
    frame();
    EXPECT_EQ((std::vector<float>{block_f32(0x00), block_f32(0x04), block_f32(0x08), block_f32(0x14)}),
              (std::vector<float>{-42.0f, 272.0f, 0.0f, 1.0f}));
    EXPECT_EQ((std::vector<uint32_t>{block_u16(0x0C), block_u32(0x10), block_u16(0x18), block_u16(0x1A), block_u16(0x1C)}),
              (std::vector<uint32_t>{0x1100, 0x0168003E, 0, 150, 7168}));
    frame();
    EXPECT_EQ(handler(t), s47::scene47_exit_request_mode_address) << "the walk runs";
    // The mode request waits for the walk to end. The pending byte at +0x17D is cleared first, so
    // that the request is accepted and its values can be read back.
    action_running(0);
    mem.write_u8(gs + 0x17D, 0);
    frame();
    EXPECT_EQ(handler(t), s47::scene47_exit_idle_address);
    EXPECT_EQ(mem.u8(gs + 0x434), 4);
    EXPECT_EQ(mem.u16(gs + 0x04), 72);
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(gs + 0x17C), mem.u8(gs + 0x165), mem.u8(gs + 0x166), mem.u8(gs + 0x180)}),
              (std::vector<uint32_t>{9, 1, 1, 1}));
}

TEST_F(Scene47Exits, TheRideRuns301FramesAndRequestsScene80) {
    data.floats(0x80246C2C, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
    data.f64(0x80246C48, 0.0625);
    data.f64(0x80246C50, 0.125);
    mem.write_u32(gs + 0xDC, 0);
    const uint32_t t = spawn(0x80243D94);
    frame();
    EXPECT_EQ(handler(t), 0x80243D94u) << "no current combatant yet";
    mem.write_u32(gs + 0xDC, player_task);
    // Of 0x41 just the bit 0x40 may be cleared, leaving 0x01. The 3.0 at +0x44 and the player's x
    // of 5 are planted so that their reset to 0 is visible.
    mem.write_u32(player_task + 0x2C, 0x41);
    mem.write_f32(player_task + 0x44, 3.0f);
    place_player(5.0f, 6.0f, 7.0f);
    frame();
    ASSERT_EQ(object_count(t), 1u);
    const uint32_t k = scenery(t, 0);
    EXPECT_EQ(mem.f32(k + 0x08), 20.0f);
    EXPECT_EQ(mem.f32(k + 0x18), 1.0f);
    EXPECT_EQ(mem.u32(k + 0x24) & 0x413, 0x413u);
    EXPECT_EQ(a0s(services->sound), (std::vector<uint32_t>{429}));
    frame();
    EXPECT_EQ(handler(t), s47::scene47_ride_start_action_address);
    EXPECT_EQ(mem.u32(player_task + 0x2C), 0x01u);
    EXPECT_EQ(mem.f32(player_task + 0x44), 0.0f);
    EXPECT_EQ(mem.f32(player_record + 4), 0.0f);
    EXPECT_EQ(mem.u16(player_record + 0x12), 7168);
    const auto r = camera_requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{r[0].tag, r[0].number}), (std::vector<uint32_t>{0x80246B9C, 707}));
    actions_ready();
    frame();
    EXPECT_EQ(running_action(), 4);
    EXPECT_EQ((std::vector<uint32_t>{block_u16(0x00), block_u32(0x04), bits(block_f32(0x08))}),
              (std::vector<uint32_t>{0x1100, 0x01680041, bits(2.0f)}));
    EXPECT_EQ(handler(t), s47::scene47_ride_move_address);
    // The log is emptied once the ride is set up, so the three sounds checked at the end all come
    // from the moving state.
    services->sound.clear_calls();
    mem.write_u8(gs + 0x17D, 0);
    float before_last = 0.0f;
    for (int c = 0; c <= 300; ++c) {
        if (c == 300) before_last = mem.f32(k + 0x08);
        frame();
        if (c == 29) {
            EXPECT_EQ(mem.f32(t + 0x94), 0.0f) << "at rest for the first 30 counts";
            EXPECT_EQ(mem.f32(k + 0x08), 20.0f);
        }
        // At count 30 the first step of -0.0625 is taken. Sixty such steps make exactly -3.75, and
        // because 0.0625 is a power of two, the sums carry no rounding error and can be compared
        // for equality.
        if (c == 30) {
            EXPECT_EQ(mem.f32(t + 0x94), -0.0625f);
        }
        if (c == 239) {
            EXPECT_EQ(mem.f32(t + 0x94), -3.75f) << "60 steps down, then unchanged";
        }
        if (c < 300) {
            EXPECT_EQ(handler(t), s47::scene47_ride_move_address);
        }
    }
    // The height was saved just before the last call. Count 300 ends the ride and requests scene
    // 80 without moving the scenery once more.
    EXPECT_EQ(mem.f32(k + 0x08), before_last) << "not moved at count 300";
    EXPECT_EQ(handler(t), s47::scene47_ride_idle_address);
    EXPECT_EQ(a0s(services->sound), (std::vector<uint32_t>{1638, 427, 10}));
    EXPECT_TRUE(flag(416));
    EXPECT_EQ(mem.u16(gs + 0x06), 33);
    EXPECT_EQ(mem.u16(gs + 0x04), 80);
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(gs + 0x17C), mem.u8(gs + 0x165), mem.u8(gs + 0x166), mem.u8(gs + 0x180)}),
              (std::vector<uint32_t>{16, 1, 1, 2}));
}

TEST_F(Scene47Exits, TheRideHeightWrapsBy20AtTenOrLess) {
    struct Case {
        float height, speed, after;
    };
    // The speed is added first and the sum is compared with 10. 11 - 1 = 10 wraps to 30, 10.5 -
    // 0.25 = 10.25 stays as it is, and 10 with no speed also wraps, so 10 itself counts as
    // reached.
    for (const Case c : {Case{11.0f, -1.0f, 30.0f}, Case{10.5f, -0.25f, 10.25f}, Case{10.0f, 0.0f, 30.0f}}) {
        SCOPED_TRACE(c.height);
        const uint32_t t = spawn(0x80243D94);
        frame();
        mem.write_u32(t + 0x1C, s47::scene47_ride_move_address);
        // Count 100 lies after the speed has settled, so the planted speed is used as written.
        mem.write_u16(t + 0x3C, 100);
        mem.write_f32(t + 0x94, c.speed);
        mem.write_f32(scenery(t, 0) + 0x08, c.height);
        frame();
        EXPECT_EQ(mem.f32(scenery(t, 0) + 0x08), c.after);
        retire(t);
    }
}

}  // namespace
