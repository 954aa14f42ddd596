// The placed-actor spawner and the walker: the direction bit helpers, the
// 50-unit test, the walk's sound frames, ray and player checks with the
// 80-frame ignore countdown, the turn at a hit, the watch_state, the step back and
// the realignment onto the line.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "scene26_fixture.h"

namespace {

using namespace scene26_test;
using testbench::SceneActor;

// Runs guest routines at fixed addresses one call or frame at a time and compares guest memory,
// the next handler and the arguments captured by fakes with worked values. Tests usually start a
// walker directly in one state and write the task fields an earlier state would have left, so each
// state is checked without playing through the others. The handlers hand over through those
// fields: the line sum at +0x9C, the ignore countdown at +0xA0, the direction at +0x95 and the
// half-turn flag at +0x90. Memory snapshots are taken after the inputs are written, so they catch
// only the routine's own stray writes.
constexpr uint32_t flag_set_fn = 0x80242F60;
constexpr uint32_t flag_clear_fn = 0x80242F70;
constexpr uint32_t flag_by_direction = 0x80242F80;
constexpr uint32_t within_50 = 0x80242FD0;
constexpr uint32_t walker_spawn = 0x80243070;
constexpr uint32_t walker_init = 0x8024310C;
constexpr uint32_t walk = 0x802431C4;
constexpr uint32_t turn = 0x8024342C;
constexpr uint32_t watch_state = 0x80243578;
constexpr uint32_t step_back = 0x80243688;
constexpr uint32_t realign = 0x8024373C;
constexpr uint32_t sitter_init = 0x8024388C;
constexpr uint32_t walk_anim = 0x80246C64;
constexpr uint32_t turn_anim = 0x80246C70;
constexpr uint32_t watch_anim = 0x80246C7C;
constexpr uint32_t step_back_anim = 0x80246C88;

class Scene26Walker : public Scene26Test {
protected:
    void SetUp() override {
        Scene26Test::SetUp();
        // Gives six 12-byte animation entries distinct first words, so comparing a record with one
        // entry proves which animation was started. The index is shifted into the high byte of the
        // halfword at +6, which leaves bit 0x10 clear until a direction helper sets it.
        for (uint32_t i = 0; i < 6; ++i)
            mem.write_words(walk_anim + 12 * i, {0x00800000 + i, 0x00010000 + (i << 8), 0x3F800000});
        data.f32(0x80249B40, 0.8f);
        data.f64(0x80249B48, 0.263);  // single and double steps differ from 10.0
        data.f64(0x80249B50, 0.25);
        data.f64(0x80249B58, 0.01);
        // Keeps the player far outside the 50-unit range by default, so a walking test sees the
        // watch state only if it moves the player closer.
        place_player(1000.0f, 1000.0f);
    }
    // Builds an actor already in the given state and sets only x and z of its first record.
    // Spawner and init are skipped, so a test must write any task field its state reads.
    SceneActor walker(uint32_t state, float x, float z) {
        const SceneActor a = actor(state);
        mem.write_f32(a.records[0] + 0x04, x);
        mem.write_f32(a.records[0] + 0x0C, z);
        return a;
    }
    // Replaces the random generator with scripted results, which makes the length of a watch
    // predictable.
    PatchedEntryFake rng{s11::rng_next_address, s11::rng_next};
};

TEST_F(Scene26Walker, TheDirectionBitHelpersTouchOnlyBit0x10OfTheRecordsHalfword6) {
    struct Row {
        uint32_t function;
        uint8_t direction;
        uint16_t before, after;
    };
    // Set turns 0x0102 into 0x0112 and clear turns 0xFFFF into 0xFFEF. Through the direction byte,
    // 1 clears the bit, while both 0 and 2 set it.
    for (const Row& r : {Row{flag_set_fn, 0, 0x0102, 0x0112}, Row{flag_clear_fn, 0, 0xFFFF, 0xFFEF},
                         Row{flag_by_direction, 1, 0x0013, 0x0003}, Row{flag_by_direction, 0, 0x0003, 0x0013},
                         Row{flag_by_direction, 2, 0x0000, 0x0010}}) {
        SCOPED_TRACE(testing::Message() << std::hex << r.function << " " << +r.direction);
        const uint32_t t = spawn(walk);
        mem.write_u8(t + 0x95, r.direction);
        mem.write_u16(walk_anim + 6, r.before);
        testbench::MemorySnapshot before(rdram());
        // The direction variant takes the task first because it reads the byte at +0x95; the two
        // plain helpers take only the animation entry.
        if (r.function == flag_by_direction) call(r.function, {t, walk_anim});
        else call(r.function, {walk_anim});
        EXPECT_EQ(unexpected_changes(before, {{walk_anim + 6, 2}}), "");
        EXPECT_EQ(mem.u16(walk_anim + 6), r.after);
        retire(t);
    }
}

TEST_F(Scene26Walker, ThePlayerIsWithin50OnlyStrictlyInsideInXAndInZWhateverY) {
    const SceneActor a = walker(walk, 100.0f, 200.0f);
    struct Row {
        float px, py, pz;
        uint32_t near;
    };
    // The offsets from (100, 200) are 49.9, exactly 50, exactly -50, -49.5 on both axes, and
    // 49.99. The fourth row is about 70 units away in a straight line and still counts as near, so
    // the test is a square per axis and not a radius.
    for (const Row& r : {Row{149.9f, 0.0f, 200.0f, 1}, Row{150.0f, 0.0f, 200.0f, 0}, Row{100.0f, 0.0f, 150.0f, 0},
                         Row{50.5f, 500.0f, 150.5f, 1}, Row{100.0f, 0.0f, 249.99f, 1}}) {
        SCOPED_TRACE(testing::Message() << r.px << "," << r.pz);
        mem.write_f32(player_record + 0x04, r.px);
        mem.write_f32(player_record + 0x08, r.py);
        mem.write_f32(player_record + 0x0C, r.pz);
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(within_50, {a.task}).v0_u32(), r.near);
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

TEST_F(Scene26Walker, TheSpawnerMakesTheWalkerOrTheSitterByVariantAndNothingForOtherVariants) {
    struct Row {
        uint16_t variant;
        uint32_t behaviour;  // 0: no actor
    };
    for (const Row& r : {Row{0, walker_init}, Row{1, sitter_init}, Row{2, 0}, Row{7, 0}}) {
        SCOPED_TRACE(r.variant);
        const uint32_t t = spawn(walker_spawn);
        spawn_record(t, 0x80561F00, 0x0123, 0, 0, 0, r.variant);
        // The call counts below are per row, so calls recorded for the previous variant have to go
        // first.
        services->actor.clear_calls();
        services->bank.clear_calls();
        testbench::MemorySnapshot before(rdram());
        call(walker_spawn, {t, object_array});
        // Bit 0 of the halfword at +0x28 is set and the bank call is made even for variants 2 and
        // 7, which create no actor.
        EXPECT_EQ(unexpected_changes(before, {{t + 0x28, 2}}), "");
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        ASSERT_EQ(services->bank.calls().size(), 1u);
        EXPECT_EQ(services->bank.calls()[0].a1, 0x80127014u);
        if (r.behaviour == 0) {
            EXPECT_TRUE(services->actor.calls().empty());
        } else {
            ASSERT_EQ(services->actor.calls().size(), 1u);
            expect_becomes_actor(services->actor.calls()[0], t, 0x0123, 4, r.behaviour);
        }
        retire(t);
    }
}

TEST_F(Scene26Walker, TheInitClearsItsFieldsStoresItsLineAndStartsTheWalkAnimation) {
    const SceneActor a = walker(walker_init, 10.75f, 20.5f);
    // Fills the fields with 0xEE so that a field the init sets to zero differs from one it leaves
    // alone; the byte at +0x92 must keep the pattern.
    for (uint32_t f = 0x90; f < 0xA4; f += 4) mem.write_u32(a.task + f, 0xEEEEEEEE);
    testbench::MemorySnapshot before(rdram());
    step(walker_init, a.task);
    std::vector<testbench::GuestRange> allowed{{a.task + 0x1C, 4}, {a.task + 0x90, 1}, {a.task + 0x94, 4},
                                               {a.task + 0x9C, 2}, {a.task + 0xA0, 2}, {a.model + 0x78, 2},
                                               {a.model + 0x1C, 12}, {a.model + 0x76, 1}};
    for (uint32_t r : a.records) allowed.push_back({r + 0x5C, 12});
    EXPECT_EQ(unexpected_changes(before, allowed), "");
    EXPECT_EQ(mem.u8(a.task + 0x90), 0);
    EXPECT_EQ(mem.u8(a.task + 0x94), 0);
    EXPECT_EQ(mem.u8(a.task + 0x95), 0);
    EXPECT_EQ(mem.u8(a.task + 0x96), 0);
    EXPECT_EQ(mem.u8(a.task + 0x97), 1);
    EXPECT_EQ(mem.u8(a.task + 0x92), 0xEE);
    // The line is stored as the whole part of x + z: 31.25 becomes 31. Truncating each coordinate
    // first would give 30, so these inputs tell the two orders apart.
    EXPECT_EQ(mem.u16(a.task + 0x9C), 31);  // truncate(20.5 + 10.75)
    EXPECT_EQ(mem.u16(a.task + 0xA0), 0);
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);
    for (uint32_t r : a.records) EXPECT_EQ(mem.u32(r + 0x5C), mem.u32(walk_anim));
    EXPECT_EQ(handler(a.task), walk);
}

TEST_F(Scene26Walker, TheWalkSoundPlaysWhenItsCounterIs0_210_140And70) {
    const SceneActor a = walker(walk, 10.0f, 20.0f);
    std::vector<int> frames_with_sound;
    for (int f = 1; f <= 260; ++f) {
        const size_t n = more->positional.calls().size();
        frame();
        if (more->positional.calls().size() > n) frames_with_sound.push_back(f);
    }
    // The counter is a byte that falls by one per frame and wraps from 0 to 255, so on frame f it
    // holds 257 - f: 210 on frame 47, 140 on 117, 70 on 187 and 0 again on 257. That is why the
    // first gap is 46 frames and the later ones 70.
    EXPECT_EQ(frames_with_sound, (std::vector<int>{1, 47, 117, 187, 257}));
    const auto& c = more->positional.calls()[0];
    EXPECT_EQ(c.f12, 10.0f);
    // The z coordinate travels in an integer register, so the raw float bits are compared, not a
    // converted number.
    EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(20.0f));
    EXPECT_EQ(c.a3, 1630u);
    EXPECT_EQ(c.stack[0], std::bit_cast<uint32_t>(0.8f));
    EXPECT_EQ(c.stack[1], std::bit_cast<uint32_t>(1.0f));
}

TEST_F(Scene26Walker, TheRayFollowsTheLastMovementAndIsZeroLengthForAWalkerThatDidNotMove) {
    const SceneActor a = walker(walk, 10.0f, 20.0f);
    mem.write_u8(a.task + 0x94, 1);
    step(walk, a.task);
    ASSERT_EQ(more->ray.calls().size(), 1u);
    // A copy, not a reference: c is assigned again below, and through a reference that would
    // overwrite the recorded first call.
    auto c = more->ray.calls()[0];
    EXPECT_EQ(c.f12, 10.0f);
    EXPECT_EQ(c.a3, std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(c.stack[1], std::bit_cast<uint32_t>(20.0f));
    // The model moves the walker 3 units along -z: the ray reaches 20 units that way.
    services->animate_model_ended.on_call([&](uint8_t*, zephr_context*) {
        mem.write_f32(a.records[0] + 0x0C, mem.f32(a.records[0] + 0x0C) - 3.0f);
    });
    step(walk, a.task);
    c = more->ray.calls()[1];
    // The ray starts at the position after the model has moved, 20 - 3 = 17, and ends 20 units
    // further on at 17 - 20 = -3, while x stays at 10.
    EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(17.0f));
    EXPECT_EQ(c.a3, std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(c.stack[1], std::bit_cast<uint32_t>(-3.0f));
}

TEST_F(Scene26Walker, ARayHitTurnsTheWalkerAtOnceAndTheTurnFlipsTheDirection) {
    const SceneActor a = walker(walk, 30.5f, 2.0f);
    // The line x + z = 40 and the truncated x of 30 stored at +0x98 on the hit fix the turn's
    // target: x = 30 and z = 40 - 30 = 10.
    mem.write_u16(a.task + 0x9C, 40);
    mem.write_u8(a.task + 0x96, 9);
    mem.write_u16(a.task + 0xA0, 50);
    mem.write_u8(a.task + 0x94, 5);
    more->ray.script_returns({1});
    testbench::MemorySnapshot before(rdram());
    step(walk, a.task);
    EXPECT_EQ(unexpected_changes(before, {{a.task + 0x1C, 4}, {a.task + 0x94, 1}, {a.task + 0x96, 1},
                                          {a.task + 0x98, 2}, {a.task + 0xA0, 2}, {a.model + 0x78, 2}}),
              "");
    EXPECT_EQ(handler(a.task), turn);
    EXPECT_EQ(mem.u16(a.task + 0x98), 30);
    EXPECT_EQ(mem.u8(a.task + 0x96), 0);
    // The ignore countdown still ticks on the frame that hits, from 50 to 49.
    EXPECT_EQ(mem.u16(a.task + 0xA0), 49);
    // The turn: on contact-free frames it eases onto the line at x = 30, z = 10.
    more->contact.script_returns({1, 0, 0});
    step(turn, a.task);
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), 30.5f);
    step(turn, a.task);
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), 30.5f + (30.0f - 30.5f) / 3.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x0C), 2.0f + (10.0f - 2.0f) / 3.0f);
    EXPECT_EQ(handler(a.task), turn);
    // Dirties the walk entry so the end of the turn has something to undo: the halfword at +4 must
    // return to 0, and bit 0x10 must clear because the direction becomes 1.
    mem.write_u16(walk_anim + 4, 0x7777);
    mem.write_u16(walk_anim + 6, 0x0011);
    services->animate_model_ended.script_returns({1});
    step(turn, a.task);
    EXPECT_EQ(handler(a.task), walk);
    EXPECT_EQ(mem.u8(a.task + 0x95), 1);
    EXPECT_EQ(mem.u8(a.task + 0x90), 1);
    EXPECT_EQ(mem.u16(walk_anim + 4), 0);  // u16 at 0x80246C68
    EXPECT_EQ(mem.u16(walk_anim + 6), 0x0001);
    // The record must hold the patched word, so the entry has to be changed before it is copied
    // into the records.
    EXPECT_EQ(mem.u32(a.records[0] + 0x60), mem.u32(walk_anim + 4));
    const auto& c = more->contact.calls()[2];
    EXPECT_EQ(c.a2, mem.u32(turn_anim));
    EXPECT_EQ(c.stack[1], 1u);
    // The next walk frame adds half a turn.
    const uint16_t yaw = mem.u16(a.records[0] + 0x12);
    step(walk, a.task);
    // The turn leaves 1 at +0x90 and the first walk frame uses it up, so the yaw gains 4096 just
    // once. The cast keeps the expected sum within 16 bits when it wraps.
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), static_cast<uint16_t>(yaw + 4096));
    EXPECT_EQ(mem.u8(a.task + 0x90), 0);
}

TEST_F(Scene26Walker, AfterAWatchThePlayerIsNoticedAgainFromThe80thWalkFrame) {
    const SceneActor a = walker(walk, 100.0f, 100.0f);
    rng.script_returns({}, 7);
    mem.write_u16(a.task + 0xA0, 80);
    place_player(110.0f, 90.0f);
    // A countdown of 80 still holds 1 after frame 79, so the player standing 10 units away on both
    // axes is ignored until frame 80 brings it to 0.
    for (int f = 1; f < 80; ++f) {
        frame();
        ASSERT_EQ(handler(a.task), walk) << f;
    }
    frame();
    EXPECT_EQ(handler(a.task), watch_state);
    // The scripted draw of 7, requested with an argument of 120, yields a watch counter of 67.
    EXPECT_EQ(mem.u8(a.task + 0x92), 67);
    EXPECT_EQ(rng.calls().at(0).a0, 120u);
    EXPECT_EQ(mem.u16(a.task + 0x98), 100);
    EXPECT_EQ(mem.u8(a.model + 0x76), 1);
    EXPECT_EQ(mem.u16(a.model + 0x78), 1);
    EXPECT_EQ(mem.u16(watch_anim + 6) & 0x10, 0x10);  // direction 0 sets the bit
}

TEST_F(Scene26Walker, TheWatchEndsWhenItsCounterRunsOutOrThePlayerLeavesThenStepsBackAndRealigns) {
    const SceneActor a = walker(watch_state, 100.0f, 100.0f);
    place_player(110.0f, 90.0f);
    mem.write_u8(a.task + 0x92, 3);
    mem.write_u16(a.task + 0x70, 20);
    services->animate_model_ended.script_returns({0, 1, 1, 1}, 1);
    more->contact.script_returns({1}, 0);
    frames(4);  // contact pending; model quiet; 3 -> 2; 2 -> 1
    EXPECT_EQ(handler(a.task), watch_state);
    EXPECT_EQ(mem.u8(a.task + 0x92), 1);
    EXPECT_EQ(ids(more->sound_alt), (std::vector<uint32_t>{315, 315, 315}));
    frame();  // 1 -> 0: the watch ends although the player is near
    EXPECT_EQ(handler(a.task), step_back);
    EXPECT_EQ(mem.u32(a.records[0] + 0x5C), mem.u32(step_back_anim));
    retire(a.task);

    const SceneActor b = walker(watch_state, 10.0f, 10.0f);
    place_player(20.0f, 0.0f);
    mem.write_u8(b.task + 0x92, 50);
    // Replaces the replies scripted for the first walker, so none left over can reach the second.
    services->animate_model_ended.script_returns({}, 1);
    more->contact.script_returns({}, 0);
    frame();
    EXPECT_EQ(handler(b.task), watch_state);
    place_player(70.0f, 10.0f);
    frame();
    EXPECT_EQ(handler(b.task), step_back);
    // The counter drops from 50 to 49 to 48, so it also ticks on the frame in which the player,
    // now 60 units away in x, ends the watch.
    EXPECT_EQ(mem.u8(b.task + 0x92), 48);

    // Step back along the diagonal (f64 steps) until the model reports.
    services->animate_model_ended.script_returns({0, 1});
    frames(2);
    // The position is stored as a float after each step, so the expected value is rounded twice as
    // well. The inequality below confirms that these inputs really separate double steps from
    // single ones.
    const float once = static_cast<float>(10.0 - 0.263);
    const float twice = static_cast<float>(static_cast<double>(once) - 0.263);
    EXPECT_EQ(mem.f32(b.records[0] + 0x04), twice);
    EXPECT_EQ(mem.f32(b.records[0] + 0x0C), twice);
    EXPECT_NE(twice, 10.0f - 0.263f - 0.263f);
    EXPECT_EQ(handler(b.task), realign);
    // Leaving the step back arms the countdown that makes the following walk ignore the player.
    EXPECT_EQ(mem.u16(b.task + 0xA0), 80);
}

TEST_F(Scene26Walker, TheRealignConvergesOntoTheLineAndWalksOnWithinTheLimit) {
    const SceneActor a = walker(realign, 10.0f, 20.0f);
    mem.write_u16(a.task + 0x9C, 34);  // 4 off the line
    more->contact.script_returns({1}, 0);
    testbench::MemorySnapshot before(rdram());
    step(realign, a.task);
    EXPECT_EQ(unexpected_changes(before, {{a.task + 0x1C, 4}, {a.records[0] + 0x04, 4}, {a.records[0] + 0x0C, 4}}), "");
    // The line is at 34 and x + z is 30, so each axis moves a quarter of the error, 4 * 0.25 = 1.
    // The move happens although the first contact reply is 1, unlike in the turn.
    EXPECT_EQ(mem.f32(a.records[0] + 0x04), 11.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0x0C), 21.0f);
    EXPECT_EQ(handler(a.task), realign);
    int frames_to_walk = 1;
    // Both axes move by a quarter, so the error halves per frame: 4, 2, 1 and so on down to
    // 0.03125 after seven frames, the first value under 0.04. The cap of 100 stops the loop if the
    // state never changes.
    while (handler(a.task) == realign && frames_to_walk < 100) {
        step(realign, a.task);
        ++frames_to_walk;
    }
    EXPECT_EQ(handler(a.task), walk);
    const float e = 34.0f - (mem.f32(a.records[0] + 0x0C) + mem.f32(a.records[0] + 0x04));
    EXPECT_LE(std::fabs(e), 0.04f);
    EXPECT_EQ(mem.u32(a.records[0] + 0x5C), mem.u32(walk_anim));
}

}  // namespace
