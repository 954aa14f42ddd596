// The creature's start (the level table of push and hit limit, the shared
// variables reset, the type-248 actor), its body push and event check, and
// its wake-up: flag 318, 80 counted frames and sound 1640, a collision, 160
// frames, yaw 4096 until flag 320 whitens the parts, and the activation.
#include <bit>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
using testbench::CounterKind;
using testbench::CounterRow;

namespace cr = scene41_test::creature;

// Seeds the guest memory that the creature's code reads with values that can be told apart. The
// tests put a creature straight into the state they need instead of playing through the earlier
// ones.
class Scene41Creature : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        // The two floats come back as the fifth argument of the positional sounds: 0.75 for the
        // push sound 1725, 0.5 for the wake sound 1640. Both are exact in binary, so their bits
        // can be compared.
        mem.write_f32(0x8025BF58, 0.75f);
        mem.write_f32(0x8025BF5C, 0.5f);
        // Word i of the table holds 0x11110000 + i, so a loaded value gives its own address away:
        // 0x11110009 is the word at 0x80258D80 + 36 = 0x80258DA4.
        for (uint32_t i = 0; i < 12; ++i) mem.write_u32(0x80258D80 + 4 * i, 0x11110000 + i);
        place_player(1000.0f, 0.0f, 1000.0f);
    }
};

TEST_F(Scene41Creature, TheStartSetsPushAndLimitByTheLevelAndResetsTheSharedVariables) {
    struct Row {
        uint8_t level;
        uint32_t push, limit;
    };
    // Push and limit double with the level up to 2. Level 9 expects the pair of level 2, so an
    // index beyond the last row must be held there.
    for (const Row& r : std::vector<Row>{{0, 40, 3}, {1, 80, 6}, {2, 160, 12}, {9, 160, 12}}) {
        SCOPED_TRACE(int{r.level});
        mem.write_u8(game_state + 0x1D, r.level);
        // Fills the shared variables and the 20-byte records with a non-zero pattern again for
        // each level: a later zero proves a reset, and a surviving 0xA5 proves that a byte was
        // left alone.
        for (uint32_t a = 0x8025C6E0; a < 0x8025C728 + 20 * 9; ++a) mem.write_u8(a, 0xA5);
        const testbench::SceneActor a = creature(cr::start);
        // The first bank request answers 0 and later ones 1, so the first frame has to stop before
        // the variables are written and the second does the whole set-up.
        services->bank.script_returns({0}, 1);
        frame();
        EXPECT_EQ(handler(a.task), cr::start) << "waits for its bank";
        EXPECT_EQ(var_u32(var::hit_limit), 0xA5A5A5A5u);
        frame();
        EXPECT_EQ(services->bank.calls().back().a1, 0x80243F08u) << "the creature's end handler";
        EXPECT_EQ(var_u32(var::push_extra), r.push);
        EXPECT_EQ(var_u32(var::hit_limit), r.limit);
        for (uint32_t b : {var::gone, var::pillar_struck, var::stunned, var::pillar_stage, var::hits, var::burst,
                           var::follow_camera})
            EXPECT_EQ(var_u8(b), 0) << std::hex << b;
        EXPECT_EQ(var_u32(var::cooldown), 0u);
        EXPECT_EQ(var_u32(var::marker), 0u);
        for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(var_u8(var::projectile_slots + 20 * k), 0) << k;
        EXPECT_EQ(var_u8(var::projectile_slots + 20 * 8), 0xA5) << "the ninth record keeps its state";
        EXPECT_EQ(var_u8(var::projectile_slots + 1), 0xA5) << "only the state bytes";
        EXPECT_EQ(var_u32(var::creature_task), a.task);
        EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
        EXPECT_EQ(mem.u16(a.task + 0x28) & 1, 1);
        // One actor request over both frames: the frame spent waiting for the bank must not issue
        // its own.
        ASSERT_EQ(services->actor.calls().size(), 1u);
        const auto& c = services->actor.calls()[0];
        EXPECT_EQ(c.a1, 248u);
        EXPECT_EQ(c.a2, 2u);
        EXPECT_EQ(c.a3, 4u);
        EXPECT_EQ(c.stack[0], cr::wait_318);
        EXPECT_EQ(mem.u16(a.model + 0x78), 1) << "armed";
        retire(a.task);
        services->actor.clear_calls();
    }
}

// The distance is |dx| + |dz| and height plays no part. 4.5 + 5.25 = 9.75 pushes; 5 + 5 = 10 does
// not, although the straight line is only about 7.07; and 9.75 to the side still pushes with the
// player at height 500.
TEST_F(Scene41Creature, TheBodyPushUsesTheTaxicabDistanceBelow10) {
    struct Row {
        float dx, dy, dz;
        bool pushes;
    };
    mem.write_u32(var::push_extra, 160);
    for (const Row& r : std::vector<Row>{{4.5f, 0.0f, 5.25f, true},
                                         {5.0f, 0.0f, 5.0f, false},
                                         {-9.75f, 500.0f, 0.0f, true},
                                         {0.0f, 0.0f, -10.0f, false}}) {
        SCOPED_TRACE(testing::Message() << r.dx << " " << r.dz);
        const testbench::SceneActor a = creature(0x80240C38, 2, 30.0f, -40.0f, 1000);
        mem.write_f32(a.records[0] + 0x08, 7.0f);
        place_player(30.0f + r.dx, r.dy, -40.0f + r.dz);
        EXPECT_EQ(call(cr::push_player, {a.task}).v0_u32(), 0u);
        ASSERT_EQ(push->calls().size(), r.pushes ? 1u : 0u);
        ASSERT_EQ(more->positional.calls().size(), r.pushes ? 1u : 0u);
        if (r.pushes) {
            const auto& p = push->calls()[0];
            EXPECT_EQ(p.a0, 1000u);
            EXPECT_EQ(p.a1, std::bit_cast<uint32_t>(2.0f));
            EXPECT_EQ(p.a2, std::bit_cast<uint32_t>(2.0f));
            EXPECT_EQ(p.a3, 160u);
            const auto& s = more->positional.calls()[0];
            // The calling convention passes the first two floats in f12 and f14 and the third in
            // integer register a2, so x and y compare as floats and z as a bit pattern.
            EXPECT_EQ(s.f12, 30.0f);
            EXPECT_EQ(s.f14, 7.0f);
            EXPECT_EQ(s.a2, std::bit_cast<uint32_t>(-40.0f));
            EXPECT_EQ(s.a3, 1725u);
            EXPECT_EQ(s.stack[0], std::bit_cast<uint32_t>(0.75f));
            EXPECT_EQ(s.stack[1], std::bit_cast<uint32_t>(1.0f));
        }
        retire(a.task);
        push->clear_calls();
        more->positional.clear_calls();
    }
}

// The point (36, 48) lies at the square root of 1296 + 2304, exactly 60, and like (60, 0) it must
// not trigger, while 59.5 does. The check returns 1 and installs the new handler itself, with no
// frame run in between.
TEST_F(Scene41Creature, TheEventCheckFleesTheMainActorStrictlyWithin60) {
    struct Row {
        float ax, az;
        bool flees;
    };
    for (const Row& r : std::vector<Row>{{60.0f, 0.0f, false}, {36.0f, 48.0f, false}, {59.5f, 0.0f, true}, {0.0f, -36.0f, true}}) {
        SCOPED_TRACE(testing::Message() << r.ax << " " << r.az);
        const testbench::SceneActor c = creature(cr::watch);
        main_actor(r.ax, r.az);
        mem.write_u16(c.model + 0x78, 0);
        EXPECT_EQ(call(cr::check_events, {c.task}).v0_u32(), r.flees ? 1u : 0u);
        EXPECT_EQ(handler(c.task), r.flees ? cr::flee_await_landing : cr::watch);
        EXPECT_EQ(mem.u16(c.model + 0x78), r.flees ? 1 : 0);
        retire(c.task);
    }
}

// The cooldown is compared before it is counted up: 128 drops the hit and becomes 129, which is
// enough for a later hit. Accepting sets it back to 0 and raises the hit count. Sound 633 joins
// 1403 only when the new count exceeds the limit, so with limit 3 the step from 2 to 3 plays 1403
// alone and the step from 3 to 4 plays both.
TEST_F(Scene41Creature, AHitIsAcceptedOnlyAfter129ChecksAndPlays633PastTheLimit) {
    struct Row {
        const char* name;
        uint32_t cooldown;
        uint8_t hits;
        std::vector<uint32_t> sounds;
    };
    mem.write_u32(var::hit_limit, 3);
    for (const Row& r : std::vector<Row>{{"dropped at 128", 128, 0, {}},
                                         {"accepted at 129", 129, 0, {1403}},
                                         {"the third hit", 500, 2, {1403}},
                                         {"the fourth hit passes the limit", 129, 3, {1403, 633}},
                                         {"and every one after", 129, 7, {1403, 633}}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor c = creature(cr::watch);
        mem.write_u8(var::burst, 1);
        mem.write_u32(var::cooldown, r.cooldown);
        mem.write_u8(var::hits, r.hits);
        const bool accepted = r.cooldown >= 129;
        EXPECT_EQ(call(cr::check_events, {c.task}).v0_u32(), accepted ? 1u : 0u);
        // A burst is used up whether or not it counts, so a hit that comes too early is lost
        // rather than kept for later.
        EXPECT_EQ(var_u8(var::burst), 0);
        EXPECT_EQ(var_u32(var::cooldown), accepted ? 0u : r.cooldown + 1);
        EXPECT_EQ(var_u8(var::hits), accepted ? r.hits + 1 : r.hits);
        EXPECT_EQ(handler(c.task), accepted ? cr::stunned : cr::watch);
        EXPECT_EQ(a0s(more->sound_alt), r.sounds);
        retire(c.task);
        more->sound_alt.clear_calls();
    }
    // No burst: the check only counts.
    const testbench::SceneActor c = creature(cr::watch);
    mem.write_u32(var::cooldown, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(call(cr::check_events, {c.task}).v0_u32(), 0u);
    EXPECT_EQ(var_u32(var::cooldown), 5u);
}

// Both flags are set and each animation call reports a collision, so the contact test returning 1
// is what holds the five states back.
TEST_F(Scene41Creature, WhileTheContactTestStaysArmedNoWakeStateAdvances) {
    set_flag(318);
    set_flag(320);
    more->contact.script_returns({}, 1);
    services->animate_model_ended.script_returns({}, 1);
    for (uint32_t state : {cr::wait_318, cr::wake_delay, cr::wait_touch, cr::touch_delay, cr::wait_320}) {
        SCOPED_TRACE(state);
        const testbench::SceneActor c = creature(state);
        mem.write_u16(c.task + 0x94, 5);
        mem.write_u16(c.records[0] + 0x12, 100);
        frames(3);
        EXPECT_EQ(handler(c.task), state);
        EXPECT_EQ(mem.u16(c.task + 0x94), 5) << "the countdowns stand still";
        // The state waiting for flag 320 writes its yaw even while it is held back; the other four
        // leave the 100 untouched.
        EXPECT_EQ(mem.u16(c.records[0] + 0x12), state == cr::wait_320 ? 4096 : 100);
        retire(c.task);
    }
}

TEST_F(Scene41Creature, WakesOnFlag318And320AndBecomesActive) {
    const testbench::SceneActor c = creature(cr::wait_318, 13, 5.0f, 6.0f);
    mem.write_f32(c.records[0] + 0x08, 2.0f);
    mem.write_u32(c.records[0] + 0x48, 0x01020304);
    frames(2);
    EXPECT_EQ(handler(c.task), cr::wait_318);
    const auto& first = more->contact.calls()[0];
    EXPECT_EQ(first.a0, object_array);
    EXPECT_EQ(first.a1, c.model);
    EXPECT_EQ(first.a2, 0x11110003u);  // the record at 0x80258D8C
    EXPECT_EQ(first.a3, 0x11110004u);
    EXPECT_EQ(first.stack[0], 0x11110005u);
    EXPECT_EQ(first.stack[1], 20u);
    set_flag(318);
    frame();
    ASSERT_EQ(handler(c.task), cr::wake_delay);
    EXPECT_EQ(mem.u16(c.task + 0x94), 80);
    EXPECT_EQ(mem.u16(c.model + 0x78), 1);
    retire(c.task);
    for (const CounterRow& row :
         {CounterRow{"wake delay", cr::wake_delay, 0x94, CounterKind::countdown_s16, 80, 81, cr::wait_touch, true},
          CounterRow{"touch delay", cr::touch_delay, 0x94, CounterKind::countdown_s16, 160, 161, cr::wait_320, true}})
        run_counter(row);
    EXPECT_EQ(a3s(more->positional), std::vector<uint32_t>{1640});
    EXPECT_EQ(more->positional.calls()[0].stack[0], std::bit_cast<uint32_t>(0.5f));

    const testbench::SceneActor w = creature(cr::wait_touch, 13);
    frames(2);
    EXPECT_EQ(handler(w.task), cr::wait_touch) << "no collision yet";
    services->animate_model_ended.script_returns({1}, 0);
    frame();
    ASSERT_EQ(handler(w.task), cr::touch_delay);
    EXPECT_EQ(mem.u16(w.task + 0x94), 160);
    retire(w.task);

    const testbench::SceneActor f = creature(cr::wait_320, 13);
    mem.write_u32(f.records[0] + 0x48, 0x01020304);
    mem.write_u32(f.records[0] + 0x30, 0x5555);
    frames(2);
    EXPECT_EQ(handler(f.task), cr::wait_320);
    EXPECT_EQ(mem.u16(f.records[0] + 0x12), 4096);
    set_flag(320);
    frame();
    ASSERT_EQ(handler(f.task), cr::activate);
    EXPECT_EQ(mem.u32(f.records[0] + 0x48), 0x01020304u) << "part 0 keeps its look";
    EXPECT_EQ(mem.u32(f.records[0] + 0x30), 0x5555u);
    // The loop starts at 1 because part 0 must keep the marker values written above. The pointer
    // word expected in the other twelve parts is 0x80258DF8 | 0x40000000 = 0xC0258DF8.
    for (uint32_t i = 1; i < 13; ++i) {
        EXPECT_EQ(mem.u32(f.records[i] + 0x48), 0xFFFFFFFFu) << i;
        EXPECT_EQ(mem.u32(f.records[i] + 0x30), 0x80258DF8u | 0x40000000u) << i;
        EXPECT_EQ(mem.u32(f.records[i] + 0x24) & 0x100, 0x100u) << i;
    }
    // Presets one bit of the word: the 0x1E1 expected below is this 0x100 plus 0xE1, so activation
    // must not lose it.
    mem.write_u32(f.task + 0x54, 0x100);
    mem.write_u16(f.model + 0x78, 0);
    frame();
    ASSERT_EQ(handler(f.task), cr::watch);
    EXPECT_EQ(mem.u32(f.model + 0x1C), 0x11110009u);  // the record at 0x80258DA4
    EXPECT_EQ(mem.u32(f.model + 0x20), 0x1111000Au);
    EXPECT_EQ(mem.u32(f.model + 0x24), 0x1111000Bu);
    EXPECT_EQ(mem.u16(f.model + 0x78), 1);
    EXPECT_EQ(mem.u32(f.task + 0x2C) & 0x23E0, 0x23E0u);
    EXPECT_EQ(mem.u32(f.task + 0x4C), 0x1B1B1B00u);
    EXPECT_EQ(mem.u8(f.task + 0x50), 10);
    EXPECT_EQ(mem.u32(f.task + 0x54), 0x1E1u);
    // The registry holds the creature's object and pointers into its live position.
    bool found = false;
    // Searches the three 16-byte entries because the test does not depend on which one is taken.
    // The entry holds the addresses of x, y and z in part 0's record, not copies, so a reader
    // follows the creature as it moves.
    for (uint32_t s = 0x801BEB50; s < 0x801BEB50 + 3 * 16; s += 16) {
        if (mem.u32(s) != f.parts[0]) continue;
        found = true;
        EXPECT_EQ(mem.u32(s + 4), f.records[0] + 0x04);
        EXPECT_EQ(mem.u32(s + 8), f.records[0] + 0x08);
        EXPECT_EQ(mem.u32(s + 12), f.records[0] + 0x0C);
    }
    EXPECT_TRUE(found);
}

}  // namespace
