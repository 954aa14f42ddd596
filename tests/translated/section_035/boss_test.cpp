// The boss controller: per-state frame tables on a body whose model parts
// answer distinct points, the common tail (embers, the close-range trigger,
// hits, following the body) seeing the state the step set, appearing on a
// first and a later visit, and the defeat.
#include <gtest/gtest.h>

#include "boss_fixture.h"

namespace {

using namespace scene35_test;
namespace bp = boss_points;

// A row gives the starting state, counter and positions, then the state, counter and recorded
// calls expected after one update. Rows are filled by position, so the order of the members
// matters; lists left out at the end stay empty and then assert that no such call was made.
struct StepRow {
    const char* name;
    uint8_t state;
    uint16_t counter;
    float x = 0.0f;  // the boss's (and its body's) x
    float player_x = 500.0f, player_y = 0.0f;
    uint8_t next_state;
    uint16_t next_counter;
    std::vector<Move> moves = {};
    std::vector<uint32_t> snds = {}, sounds = {}, children = {}, particles = {}, effects = {};
};

TEST_F(Scene35Boss, EachStatesFrameTableGivesItsSoundsSpawnsMovesAndNextState) {
    // State 7 at 90 spawns sixteen children of kind 32, the same fan that the defeat test checks
    // one by one.
    const std::vector<uint32_t> sixteen(16, 32);
    // Many rows come in pairs around a limit. State 13 at 59 merely counts to 60, while at 60 it
    // goes to state 9 with the counter at 0; state 14 stays at x -249 and leaves at -250. The
    // states marked "tail only" keep their counter, and so does state 11 while the player is
    // outside its area.
    const StepRow rows[] = {
        {"9 at 20", 9, 20, 0, 500, 0, 9, 21, {}, {382}},
        {"9 at 45", 9, 45, 0, 500, 0, 9, 46, {}, {}, {}, {9}, {11}},
        {"9 at 90", 9, 90, 0, 500, 0, 9, 91, {}, {}, {}, {9}, {11}},
        {"9 at 84", 9, 84, 0, 500, 0, 9, 85, {}, {}, {}, {14}},
        {"9 at 105", 9, 105, 0, 500, 0, 9, 106, {{bp::point_f8, 10}}},
        {"9 at 73: no footstep before 105", 9, 73, 0, 500, 0, 9, 74},
        {"9 at 127: footstep", 9, 127, 0, 500, 0, 9, 128, {}, {385}},
        {"9 at 151: footstep", 9, 151, 0, 500, 0, 9, 152, {}, {385}},
        {"9 at 135", 9, 135, 0, 500, 0, 15, 0, {{bp::point_04, 10}}, {383}, {}, {}, {}, {25}},
        {"11: player in the area", 11, 7, 0, 30.0f, -40.0f, 12, 0, {{bp::point_04, 20}}, {}, {7}},
        {"11: player x 30.5", 11, 7, 0, 30.5f, -20.0f, 11, 7},
        {"11: player y -9.5", 11, 7, 0, 0.0f, -9.5f, 11, 7},
        {"11: player y -40.5", 11, 7, 0, 0.0f, -40.5f, 11, 7},
        {"12 at 20", 12, 20, 0, 500, 0, 12, 21, {}, {382}},
        {"12 at 30", 12, 30, 0, 500, 0, 12, 31, {}, {959}, {}, {}, {11, 11}},
        {"12 at 44", 12, 44, 0, 500, 0, 12, 45, {}, {}, {}, {}, {11, 11}},
        {"12 at 45", 12, 45, 0, 500, 0, 12, 46},
        {"12 at 60", 12, 60, 0, 500, 0, 13, 0, {{bp::point_ec, 20}}, {}, {62}},
        {"13 at 59", 13, 59, 0, 500, 0, 13, 60},
        {"13 at 22: footstep", 13, 22, 0, 500, 0, 13, 23, {}, {385}},
        {"13 at 46: footstep", 13, 46, 0, 500, 0, 13, 47, {}, {385}},
        {"13 at 60", 13, 60, 0, 500, 0, 9, 0, {{bp::point_04, 20}}},
        {"14 at x -249", 14, 5, -249.0f, 500, 0, 14, 6},
        {"14 at x -250", 14, 5, -250.0f, 500, 0, 13, 0, {{bp::point_ec, 20}}},
        {"15 at 59", 15, 59, 0, 500, 0, 15, 60},
        {"15 at 60", 15, 60, 0, 500, 0, 15, 61, {}, {}, {}, {10}},
        {"15 at 61", 15, 61, 0, 500, 0, 15, 62},
        {"15 at 70", 15, 70, 0, 500, 0, 15, 71, {}, {}, {}, {10}},
        {"15 at 75", 15, 75, 0, 500, 0, 17, 0, {{bp::fan_exit, 10}}},
        {"16 at 12: only the move", 16, 12, 0, 500, 0, 16, 13, {{bp::bomb, 5}}},
        {"16 at 37", 16, 37, 0, 500, 0, 16, 38, {}, {}, {}, {12}, {}, {29}},
        {"16 at 57", 16, 57, 0, 500, 0, 16, 58, {}, {}, {}, {12}, {}, {29}},
        {"16 at 75", 16, 75, 0, 500, 0, 14, 0, {{bp::point_f8, 10}}},
        {"17 at 0", 17, 0, 0, 500, 0, 17, 1, {}, {}, {}, {13, 13}, {9}},
        {"17 at 2", 17, 2, 0, 500, 0, 17, 3, {}, {}, {}, {13}, {9}},
        {"17 at 3", 17, 3, 0, 500, 0, 17, 4},
        {"17 at 70", 17, 70, 0, 500, 0, 16, 0, {{bp::first_walk, 10}}, {}, {}, {13}, {9}},
        {"18 at 2", 18, 2, 0, 500, 0, 18, 3},
        {"18 at 3", 18, 3, 0, 500, 0, 18, 4},
        {"18 at 4", 18, 4, 0, 500, 0, 18, 5, {}, {}, {}, {}, {11}},
        {"18 at 45", 18, 45, 0, 500, 0, 9, 0, {{bp::point_04, 20}}},
        {"7 at 0", 7, 0, 0, 500, 0, 7, 1, {}, {}, {}, {}, {11, 11}},
        {"7 at 14", 7, 14, 0, 500, 0, 7, 15, {}, {}, {}, {}, {11, 11}},
        {"7 at 15", 7, 15, 0, 500, 0, 7, 16},
        {"7 at 60", 7, 60, 0, 500, 0, 7, 61, {}, {}, {7}},
        {"7 at 90", 7, 90, 0, 500, 0, 8, 0, {}, {}, {}, sixteen},
        {"2: tail only", 2, 5, 0, 500, 0, 2, 5},
        {"6: tail only", 6, 5, 0, 500, 0, 6, 5},
        {"8: tail only", 8, 5, 0, 500, 0, 8, 5},
        {"10: tail only", 10, 5, 0, 500, 0, 10, 5},
        {"19: tail only", 19, 5, 0, 500, 0, 19, 5},
    };
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.name);
        clear_records();
        in_state(row.state, row.counter);
        // Set again for each row since the update raises it to 2. Neither the start value nor the
        // state of a row then adds an ember to the particle list.
        mem.write_u16(controller + 0x92, 1);
        at(row.x, -30.0f, 0.0f);
        // The body gets the same point as the controller, because the tail copies the body's
        // position back into the controller.
        body_at(row.x, -30.0f, 0.0f);
        place_player(row.player_x, row.player_y, 0.0f);
        // The player's default x of 500 keeps the close-range trigger out of the rows, so state
        // and moves come from the step itself.
        update();
        EXPECT_EQ(state(), row.next_state);
        EXPECT_EQ(counter(), row.next_counter);
        EXPECT_EQ(moves(), row.moves);
        EXPECT_EQ(sounds_by_distance(), row.snds);
        EXPECT_EQ(plain_sounds(), row.sounds);
        EXPECT_EQ(child_kinds(), row.children);
        EXPECT_EQ(particle_kinds(), row.particles);
        EXPECT_EQ(effect_kinds(), row.effects);
        EXPECT_EQ(mem.u16(controller + 0x92), 2) << "the free counter runs in the tail";
    }
}

// The check that the answer is 1 sits inside update(). Here the free counter tells whether the
// tail ran: 5 stays 5 in states 0 and 1 and becomes 6 in states 2 to 25.
TEST_F(Scene35Boss, EveryStateAnswers1AndOnlyStates0And1SkipTheTail) {
    for (uint8_t s = 0; s <= 25; ++s) {
        SCOPED_TRACE(static_cast<int>(s));
        in_state(s, 0);
        mem.write_u16(controller + 0x92, 5);
        update();
        EXPECT_EQ(mem.u16(controller + 0x92), s <= 1 ? 5 : 6);
    }
}

TEST_F(Scene35Boss, TheTailSeesTheStateTheStepJustSet) {
    // 13 goes to 9 at 60; with the player close the tail's trigger takes it to 18 in the same frame.
    in_state(13, 60);
    // 35.0 is the last x at which the trigger fires with the boss at x 0.
    place_player(35.0f, 0.0f, 0.0f);
    update();
    EXPECT_EQ(state(), 18u);
    EXPECT_EQ(counter(), 0u);
    // The order shows who made each move: first the step on leaving 13, then the tail's trigger.
    // Running the tail on the old state would give one transition per frame and lose the second
    // move.
    EXPECT_EQ(moves(), (std::vector<Move>{{bp::point_04, 20}, {bp::close_attack, 10}}));
    EXPECT_EQ(sounds_by_distance(), (std::vector<uint32_t>{384}));

    // 11 goes to 12: the embers, skipped in 11, run in 12.
    clear_records();
    in_state(11, 0);
    // 8 is a multiple of four, so an ember is due as soon as the state allows it.
    mem.write_u16(controller + 0x92, 8);
    place_player(30.0f, -10.0f, 0.0f);
    update();
    EXPECT_EQ(state(), 12u);
    EXPECT_EQ(particle_kinds(), (std::vector<uint32_t>{21}));

    // A hit that ends the fight makes state 7 in the tail; the following step of the tail sees it.
    clear_records();
    in_state(9, 0);
    place_player(500.0f, 0.0f, 0.0f);
    // One hit point left and a nonzero answer from the hit query end the fight in this update.
    mem.write_u8(controller + 0xB0, 1);
    hits->script_returns({static_cast<int32_t>(0x80720000)});
    update();
    EXPECT_EQ(state(), 7u);
}

// Only an upper limit in x counts: with the boss at x 0 the player triggers it at 35.0 and also
// far on the other side at -400, but not at 35.5. States 12, 15 and 18 ignore even a player at x
// 0.
TEST_F(Scene35Boss, TheCloseRangeTriggerIsOneSidedInXAndOnlyIn9And13And14) {
    struct Row {
        uint8_t state;
        float player_x;
        bool triggers;
    };
    for (const Row& row : {Row{9, 35.0f, true}, Row{13, -400.0f, true}, Row{14, 20.0f, true}, Row{9, 35.5f, false},
                           Row{12, 0.0f, false}, Row{15, 0.0f, false}, Row{18, 0.0f, false}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.state) << " " << row.player_x);
        clear_records();
        in_state(row.state, 1);
        // The z of 300 is far from the boss's 0 and still does not prevent the trigger, so z plays
        // no part in it.
        place_player(row.player_x, 0.0f, 300.0f);
        update();
        // The state alone would not do for the row that starts in 18. Its counter starts at 1, so
        // a 0 there means that the trigger has restarted the attack, and anything else that it has
        // not.
        EXPECT_EQ(state() == 18 && counter() == 0, row.triggers);
    }
}

TEST_F(Scene35Boss, EmbersComeOnEveryFourthFreeTickExceptIn7And8And11) {
    struct Row {
        uint8_t state;
        uint16_t tick;
        bool ember;
    };
    // The tick is tested before it is raised: 0, 8 and 0xFFFC (65532) divide by four and give an
    // ember, 6 does not. Tick 4 would also give one, but states 7, 8 and 11 suppress it.
    for (const Row& row : {Row{2, 0, true}, Row{10, 0xFFFC, true}, Row{4, 6, false}, Row{7, 4, false}, Row{8, 4, false},
                           Row{11, 4, false}, Row{5, 8, true}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.state) << " tick " << row.tick);
        clear_records();
        in_state(row.state, 20);
        mem.write_u16(controller + 0x92, row.tick);
        update();
        const auto kinds = particle_kinds();
        // Counts kind 21 alone, so particles from the state's own step cannot disturb the result.
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 21u), row.ember ? 1 : 0);
        if (row.ember) {
            // The tail runs after the step, so the ember is the last particle recorded.
            const SeenParticle e = seen_particles().back();
            EXPECT_EQ(e.position[0], 106.0f + 4.5f) << "part 6's x + 4.5";
            EXPECT_EQ(e.position[1], 206.0f);
            EXPECT_EQ(e.position[2], 306.0f);
            EXPECT_EQ(std::vector<uint8_t>(e.bytes, e.bytes + 7), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 240}));
            EXPECT_EQ(e.fade, -10);
            EXPECT_EQ(e.size, 0.375f);
        }
    }
}

TEST_F(Scene35Boss, HitsCostOneHitPointAreIgnoredIn7And8AndHitPointsOfZeroWrapTo255) {
    const uint32_t shot = 0x80720000;
    // Three different values at +0x90, +0x94 and +0x98 of the projectile, so the effect's position
    // can be traced back to it.
    mem.write_f32(shot + 0x90, 7.0f);
    mem.write_f32(shot + 0x94, 8.0f);
    mem.write_f32(shot + 0x98, 9.0f);
    struct Row {
        uint8_t state, hit_points;
        bool costs;
        uint8_t after;
    };
    // The hit points are a byte that is lowered before it is compared with zero: 3 becomes 2, and
    // 0 becomes 255, which does not count as a defeat.
    for (const Row& row : {Row{9, 3, true, 2}, Row{2, 0, true, 255}, Row{7, 3, false, 3}, Row{8, 3, false, 3}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.state) << " hp " << static_cast<int>(row.hit_points));
        clear_records();
        // At 100 the step of state 9 adds no effect and no plain sound, so the ones recorded
        // belong to the hit.
        in_state(row.state, 100);
        mem.write_u8(controller + 0xB0, row.hit_points);
        hits->script_returns({static_cast<int32_t>(shot)});
        update();
        // The query is made in states 7 and 8 too; it is the answer that has no consequence there,
        // and the projectile is not released.
        ASSERT_EQ(hits->calls().size(), 1u);
        EXPECT_EQ(hits->calls()[0].a0, controller);
        EXPECT_EQ(mem.u8(controller + 0xB0), row.after);
        EXPECT_EQ(release->calls().size(), row.costs ? 1u : 0u);
        if (!row.costs) continue;
        EXPECT_EQ(release->calls()[0].a0, shot);
        EXPECT_EQ(state(), row.state) << "the fight goes on";
        EXPECT_EQ(plain_sounds(), (std::vector<uint32_t>{937}));
        ASSERT_EQ(effects->calls().size(), 1u);
        const auto& e = effects->calls()[0];
        EXPECT_EQ(e.f12, 7.0f);
        EXPECT_EQ(e.f14, 8.0f);
        // After two floats in f12 and f14 the third float argument travels in an integer register,
        // so its bits are turned back into a float here and in the later tests.
        EXPECT_EQ(f32_of(e.a2), 9.0f);
        EXPECT_EQ(e.stack[2] & 0xFF, 17u);
    }
}

// With one hit point left, the hit takes the boss from state 14 to 7 within the tail. The flag
// 0xBE set here is the one that a later visit and the trigger area read.
TEST_F(Scene35Boss, TheLastHitPointSetsTheDefeatFlagMovesTheBodyAndLeavesTheRegistry) {
    mem.write_u8(controller + 0xB0, 1);
    in_state(14, 40);
    hits->script_returns({static_cast<int32_t>(0x80720000)});
    update();
    EXPECT_EQ(state(), 7u);
    EXPECT_EQ(counter(), 0u);
    EXPECT_EQ(moves(), (std::vector<Move>{{bp::defeat, 30}}));
    EXPECT_EQ(sounds_by_distance(), (std::vector<uint32_t>{381}));
    EXPECT_TRUE(flag(0xBE));
    // The later visit sets the same entry at +0x74, so the defeated boss is set up alike on both
    // paths.
    EXPECT_EQ(mem.u32(controller + 0x74), bank_entry_address(247, 3));
    ASSERT_EQ(registry_remove->calls().size(), 1u);
    // Removal has to name the same object and coordinate addresses that were passed when the boss
    // joined.
    expect_registry_call(registry_remove->calls()[0]);
    EXPECT_EQ(release->calls().size(), 1u);
}

TEST_F(Scene35Boss, TheDefeatPlacesTheTwoRewardsFansOutSixteenChildrenAndStartsTheVictoryMusic) {
    at(10.0f, -30.0f, 4.0f);
    body_at(10.0f, -30.0f, 4.0f);
    in_state(7, 90);
    update();
    EXPECT_EQ(state(), 8u);
    ASSERT_EQ(placements->calls().size(), 2u);
    // The first reward lies 20 below the boss's y (-30 - 20 = -50) with x and z unchanged. Its
    // number 0x8075 is the one a later visit looks up to find where the boss fell.
    const auto& a = placements->calls()[0];
    EXPECT_EQ(a.f12, 10.0f);
    EXPECT_EQ(a.f14, -50.0f);
    EXPECT_EQ(f32_of(a.a2), 4.0f);
    EXPECT_EQ(a.a3, 0u);
    EXPECT_EQ(a.stack[0], 0x8075u);
    EXPECT_EQ(a.stack[1], 0u);
    EXPECT_EQ(a.stack[2], 2u);
    const auto& b = placements->calls()[1];
    // The second reward keeps the height and lies 18 to the side: 10 - 18 = -8.
    EXPECT_EQ(b.f12, -8.0f);
    EXPECT_EQ(b.f14, -30.0f);
    EXPECT_EQ(b.stack[0], 0x8074u);
    EXPECT_EQ(b.stack[1], 12u);
    EXPECT_EQ(b.stack[2], 0u);
    ASSERT_EQ(children->calls().size(), 16u);
    ASSERT_EQ(self_destroy->calls().size(), 16u);
    // The children share one origin, 5 beyond the boss's x, and differ in the word for +0xA2. It
    // starts at 0x400 and grows by 0x88, so child 15 gets 0x400 + 0x7F8 = 0xBF8.
    for (uint32_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const auto& c = children->calls()[i];
        EXPECT_EQ(c.f12, 15.0f);
        EXPECT_EQ(c.f14, -30.0f);
        EXPECT_EQ(f32_of(c.a2), 4.0f);
        EXPECT_EQ(f32_of(c.a3), 0.0f);
        EXPECT_EQ(c.stack[2], 0u) << "+0xA0";
        EXPECT_EQ(c.stack[3], 0x400u + 0x88 * i) << "+0xA2";
        EXPECT_EQ(c.stack[4], 0u) << "+0xA4";
        EXPECT_EQ(c.stack[5], 32u);
        EXPECT_EQ(c.stack[6], 2u) << "+0xAC";
        EXPECT_EQ(c.stack[7], 0u) << "+0xA8";
        EXPECT_EQ(self_destroy->calls()[i].a0, 0x80710000u + 0x100 * (i + 1));
        EXPECT_EQ(self_destroy->calls()[i].a1, controller);
    }
    EXPECT_EQ(children->calls()[15].stack[3], 0xBF8u);
    std::vector<uint32_t> tunes;
    for (const auto& c : music->calls()) tunes.push_back(c.a0);
    // Both music calls come from this one update, and their order is part of the check.
    EXPECT_EQ(tunes, (std::vector<uint32_t>{0x36, 0x3D}));
}

TEST_F(Scene35Boss, TheDefeatSpraysTakeTheirSpreadsFromTheDrawsAndTheModuleDoubles) {
    at(10.0f, -30.0f, 4.0f);
    body_at(10.0f, -30.0f, 4.0f);
    in_state(7, 3);
    // Each spray takes two draws, first the one for its x speed and then the one for its size. The
    // speed draw is centred by taking 20 off: 30 gives 10 / 100.0 and 10 gives -10 / 100.0.
    random->script_returns({30, 50, 10, 20});
    update();
    EXPECT_EQ(draws(), (std::vector<uint32_t>{40, 100, 40, 100}));
    const auto p = seen_particles();
    ASSERT_EQ(p.size(), 2u);
    // The boss stands at (10, -30, 4), so the first spray starts at offset (-7, 25, 12). The
    // second mirrors it in z: 4 - 12 = -8, with the z speed reversed.
    EXPECT_EQ(p[0].position[0], 3.0f);
    EXPECT_EQ(p[0].position[1], -5.0f);
    EXPECT_EQ(p[0].position[2], 16.0f);
    EXPECT_EQ(p[0].speed[0], static_cast<float>(10 / 100.0));
    EXPECT_EQ(p[0].speed[1], 0.0f);
    EXPECT_EQ(p[0].speed[2], 1.5f);
    EXPECT_EQ(p[0].size, 1.0f) << "0.5 + 50 / 100.0";
    EXPECT_EQ(std::vector<uint8_t>(p[0].bytes, p[0].bytes + 7), (std::vector<uint8_t>{255, 255, 255, 64, 64, 128, 160}));
    EXPECT_EQ(p[0].fade, -8);
    EXPECT_EQ(p[0].kind, 11u);
    EXPECT_EQ(p[1].position[2], -8.0f);
    EXPECT_EQ(p[1].speed[0], static_cast<float>(-10 / 100.0));
    EXPECT_EQ(p[1].speed[2], -1.5f);
    // The second spray has its own base and divisor: 0.25 + 20 / 50.0 = 0.65.
    EXPECT_EQ(p[1].size, static_cast<float>(0.25 + 20 / 50.0));
}

TEST_F(Scene35Boss, TheRoarSpraysAndTheYellowSparkAndItsChild) {
    in_state(12, 31);
    // Again two draws per spray, here for the vertical speed and then the size. The first spray
    // gets -(0.2 + 0.5) = -0.7 and size 2.0, the second -(0.4 + 0.75) = -1.15 and size 3.0.
    random->script_returns({20, 25, 40, 10});
    update();
    auto p = seen_particles();
    ASSERT_EQ(p.size(), 2u);
    // With the boss at (0, -30, 0) this is an offset of (-5, 14, 4); the second spray differs in
    // z, at -4.
    EXPECT_EQ(p[0].position[0], -5.0f);
    EXPECT_EQ(p[0].position[1], -16.0f);
    EXPECT_EQ(p[0].position[2], 4.0f);
    EXPECT_EQ(p[0].speed[0], -1.0f);
    EXPECT_EQ(p[0].speed[1], static_cast<float>(-(20 / 100.0 + 0.5)));
    EXPECT_EQ(p[0].speed[2], 1.0f);
    EXPECT_EQ(p[0].size, 2.0f) << "1.0 + 25 / 25.0";
    EXPECT_EQ(p[1].position[2], -4.0f);
    EXPECT_EQ(p[1].speed[1], static_cast<float>(-(40 / 100.0 + 0.75)));
    EXPECT_EQ(p[1].speed[2], -1.0f);
    EXPECT_EQ(p[1].size, 3.0f) << "2.0 + 10 / 10.0";

    clear_records();
    // 60 lies between the ticks 45 and 90 of the step table, which both give this spark and child.
    in_state(9, 60);
    update();
    p = seen_particles();
    ASSERT_EQ(p.size(), 1u);
    // The spark appears at x - 10 and y + 35, and the child spawned with it 5 lower.
    EXPECT_EQ(p[0].position[0], -10.0f);
    EXPECT_EQ(p[0].position[1], 5.0f);
    EXPECT_EQ(std::vector<uint8_t>(p[0].bytes, p[0].bytes + 7), (std::vector<uint8_t>{255, 243, 34, 255, 102, 0, 100}));
    EXPECT_EQ(p[0].fade, -6);
    EXPECT_EQ(p[0].size, 0.25f);
    ASSERT_EQ(children->calls().size(), 1u);
    EXPECT_EQ(children->calls()[0].f12, -10.0f);
    EXPECT_EQ(children->calls()[0].f14, 0.0f) << "y + 30";
    EXPECT_EQ(children->calls()[0].stack[5], 9u);
}

TEST_F(Scene35Boss, TheAttackChildrenComeFromTheBodysParts) {
    // Ground wave (state 9 at 84) from part 6.
    in_state(9, 84);
    update();
    ASSERT_EQ(children->calls().size(), 1u);
    // A copy, not a reference: clear_records() empties the call list below while c is used again
    // for later calls.
    auto c = children->calls()[0];
    // Part 6 answers (106, 206, 306), so the wave starts 6 further in x and 1 lower in y.
    EXPECT_EQ(c.f12, 112.0f);
    EXPECT_EQ(c.f14, 205.0f);
    EXPECT_EQ(f32_of(c.a2), 306.0f);
    EXPECT_EQ(f32_of(c.a3), 0.5f);
    EXPECT_EQ(f32_of(c.stack[0]), 1.25f);
    EXPECT_EQ(f32_of(c.stack[1]), 0.0f);

    // The fan (state 15): six shots at +0x8B6 .. +0x666 from (x + 15, y + 15, z).
    std::vector<uint32_t> angles;
    // Eleven single updates cover the ticks 60 to 70. Each sets the state anew, and the angles are
    // gathered outside the records that are cleared in between.
    for (uint16_t k = 0; k <= 10; ++k) {
        clear_records();
        in_state(15, static_cast<uint16_t>(60 + k));
        update();
        for (const auto& call : children->calls()) {
            angles.push_back(call.stack[3]);
            EXPECT_EQ(call.f12, 15.0f);
            EXPECT_EQ(call.f14, -15.0f);
        }
    }
    // The steps are not even: 0x72, 0x89, 0x72, 0x71 and 0x72. The values are therefore listed
    // rather than computed.
    EXPECT_EQ(angles, (std::vector<uint32_t>{0x8B6, 0x844, 0x7BB, 0x749, 0x6D8, 0x666}));

    // The bombs (state 16) from parts 12 and 9, with their effects.
    for (auto [start, part, dz] : {std::tuple{37, 12u, 3.0f}, std::tuple{57, 9u, -3.0f}}) {
        // Both bombs leave at the part's x + 5 and its own y, with z shifted by 3 in opposite
        // directions. Part 12 gives (117, 212, 315) and part 9 gives (114, 209, 306); the effect
        // shares x and z with its bomb.
        SCOPED_TRACE(start);
        clear_records();
        in_state(16, static_cast<uint16_t>(start));
        update();
        ASSERT_EQ(children->calls().size(), 1u);
        c = children->calls()[0];
        const float px = 105.0f + static_cast<float>(part);
        EXPECT_EQ(c.f12, px);
        EXPECT_EQ(c.f14, 200.0f + static_cast<float>(part));
        EXPECT_EQ(f32_of(c.a2), 300.0f + static_cast<float>(part) + dz);
        ASSERT_EQ(effects->calls().size(), 1u);
        EXPECT_EQ(effects->calls()[0].f12, px);
        EXPECT_EQ(f32_of(effects->calls()[0].a2), 300.0f + static_cast<float>(part) + dz);
    }

    // The red spray (state 17 at 0): the spark, the random child drawn after it, the fixed child.
    clear_records();
    in_state(17, 0);
    // The draw of 60 out of 160 gives the first child 60 / 100.0 + 1.5 = 2.1. The draw of 120 out
    // of 180 is centred by taking 90 off, which leaves 30 / 100.0.
    random->script_returns({60, 120});
    update();
    EXPECT_EQ(draws(), (std::vector<uint32_t>{160, 180}));
    auto p = seen_particles();
    ASSERT_EQ(p.size(), 1u);
    // The spark sits 6 beyond part 6 in x, while the first child starts at the part's own x of
    // 106.
    EXPECT_EQ(p[0].position[0], 112.0f);
    EXPECT_EQ(std::vector<uint8_t>(p[0].bytes, p[0].bytes + 7), (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 160}));
    EXPECT_EQ(p[0].fade, -2);
    EXPECT_EQ(p[0].size, 0.625f);
    EXPECT_EQ(p[0].kind, 9u);
    ASSERT_EQ(children->calls().size(), 2u);
    c = children->calls()[0];
    EXPECT_EQ(c.f12, 106.0f);
    EXPECT_EQ(f32_of(c.a3), static_cast<float>(60 / 100.0 + 1.5));
    EXPECT_EQ(f32_of(c.stack[0]), 2.25f);
    EXPECT_EQ(f32_of(c.stack[1]), static_cast<float>(30 / 100.0));
    // The second child uses no draw: its values are fixed at 6.0, 3.5 and 0.
    c = children->calls()[1];
    EXPECT_EQ(f32_of(c.a3), 6.0f);
    EXPECT_EQ(f32_of(c.stack[0]), 3.5f);
    EXPECT_EQ(f32_of(c.stack[1]), 0.0f);
}

TEST_F(Scene35Boss, TheCloseAttackProbesTwiceAndOnAHitMarksTheMidpointAndPlaysSound557) {
    place_player(500.0f, 7.0f, 2.0f);
    struct Row {
        std::vector<int32_t> probes;
        bool impact;
    };
    // The script length is also the number of probes expected. Two misses use both probes, a hit
    // on the first makes the second unnecessary, and a miss followed by a hit still marks the
    // impact.
    for (const Row& row : {Row{{0, 0}, false}, Row{{1}, true}, Row{{0, 1}, true}}) {
        SCOPED_TRACE(row.probes.size());
        clear_records();
        probe->script_returns(row.probes, 0);
        in_state(18, 4);
        update();
        ASSERT_EQ(probe->calls().size(), row.probes.size());
        EXPECT_EQ(tuning_rows, std::vector<uint32_t>(row.probes.size(), 21u)) << "the tuning row is the child kind";
        for (size_t i = 0; i < row.probes.size(); ++i) {
            const auto& c = probe->calls()[i];
            // Part 12 answers x 112, so the probes start at 118 and then 113, with the same y and
            // z.
            EXPECT_EQ(c.f12, i == 0 ? 118.0f : 113.0f) << "part 12's x + 6, then + 1";
            EXPECT_EQ(c.f14, 212.0f);
            EXPECT_EQ(f32_of(c.a2), 312.0f);
            EXPECT_EQ(f32_of(c.a3), 3.5f);
            EXPECT_EQ(c.stack[0], 0x800u);
            EXPECT_EQ(f32_of(c.stack[1]), 2.5f);
            EXPECT_EQ(f32_of(c.stack[2]), 1.0f);
            EXPECT_EQ(c.stack[3], 75u) << "0.5 * 150.0";
        }
        const auto p = seen_particles();
        // The green spark comes first whether or not a probe hits; the impact adds a second
        // particle.
        ASSERT_EQ(p.size(), row.impact ? 2u : 1u);
        EXPECT_EQ(p[0].kind, 11u) << "the green spark";
        EXPECT_EQ(p[0].position[0], 118.0f);
        EXPECT_EQ(std::vector<uint8_t>(p[0].bytes, p[0].bytes + 7), (std::vector<uint8_t>{255, 255, 255, 0, 255, 0, 180}));
        EXPECT_EQ(p[0].size, 0.875f);
        if (!row.impact) {
            EXPECT_TRUE(snd->calls().empty());
            continue;
        }
        EXPECT_EQ(p[1].kind, 22u);
        // The midpoint between the player and the first probe's start: x (500 + 118) / 2 = 309, y
        // (7 + 9 + 212) / 2 = 114, z (2 + 312) / 2 = 157. The + 6 stays even when it was the
        // second probe that hit.
        EXPECT_EQ(p[1].position[0], (500.0f + 112.0f + 6.0f) * 0.5f);
        EXPECT_EQ(p[1].position[1], (7.0f + 9.0f + 212.0f) * 0.5f);
        EXPECT_EQ(p[1].position[2], (2.0f + 312.0f) * 0.5f);
        EXPECT_EQ(std::vector<uint8_t>(p[1].bytes, p[1].bytes + 7), (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 210}));
        EXPECT_EQ(p[1].size, 1.125f);
        ASSERT_EQ(snd->calls().size(), 1u);
        // The sound is placed at the player, 10 above the y of 7, and not at the midpoint of the
        // particle.
        EXPECT_EQ(snd->calls()[0].f12, 500.0f);
        EXPECT_EQ(snd->calls()[0].f14, 17.0f);
        EXPECT_EQ(f32_of(snd->calls()[0].a2), 2.0f);
        EXPECT_EQ(snd->calls()[0].a3, 557u);
    }
}

// The object array is shared. update() fills it with the controller's objects, a part query needs
// the body's, and whatever runs afterwards in the same update expects the controller's again.
TEST_F(Scene35Boss, APartQueryCollectsTheBodysObjectsAndThenTheControllersAgain) {
    in_state(17, 1);
    update();
    ASSERT_FALSE(part_arrays.empty());
    // This word was saved during the query; by now the array itself has changed back.
    EXPECT_EQ(part_arrays[0], body.parts[0]) << "the query sees the body's parts";
    ASSERT_EQ(parts->calls().size(), 1u);
    EXPECT_EQ(parts->calls()[0].a1, object_array);
    EXPECT_EQ(parts->calls()[0].a2, body.model);
    EXPECT_EQ(parts->calls()[0].a3, 6u);
    EXPECT_EQ(mem.u32(object_array), mem.u32(controller + 0x24)) << "the controller's objects afterwards";
}

TEST_F(Scene35Boss, FromState2OnTheControllerFollowsTheBodyIntoItsCollisionSpriteAndTheBossX) {
    body_at(-120.0f, 15.0f, 44.0f);
    mem.write_u16(controller + 0xA0, 1);
    mem.write_u16(controller + 0xA2, 0x800);
    mem.write_u16(controller + 0xA4, 3);
    // State 2 has no step of its own, so what changes here comes from the tail.
    in_state(2, 0);
    update();
    // One point travels from the body's first record to the controller's position, its copy at
    // +0x78 and the sprite record, and its x to boss_x as well.
    for (uint32_t base : {controller + 0x94, controller + 0x78, sprite + 4}) {
        EXPECT_EQ(mem.f32(base), -120.0f);
        EXPECT_EQ(mem.f32(base + 4), 15.0f);
        EXPECT_EQ(mem.f32(base + 8), 44.0f);
    }
    EXPECT_EQ(mem.f32(m35::boss_x), -120.0f);
    // The three angles start in the controller at +0xA0 and are copied from there, not taken from
    // the body.
    for (uint32_t base : {controller + 0x84, sprite + 0x10}) {
        EXPECT_EQ(mem.u16(base), 1);
        EXPECT_EQ(mem.u16(base + 2), 0x800);
        EXPECT_EQ(mem.u16(base + 4), 3);
    }
    // A body that cannot move reports nothing: the boss keeps where it was.
    mem.write_u8(body.task + 0x90, 1);
    body_at(999.0f, 999.0f, 999.0f);
    // The update still runs its tail, but the 999s reach neither the controller nor boss_x.
    update();
    EXPECT_EQ(mem.f32(controller + 0x94), -120.0f);
    EXPECT_EQ(mem.f32(m35::boss_x), -120.0f);
}

TEST_F(Scene35Boss, OnAFirstVisitTheBossAppearsAt30WhenTheBodyCanMoveAndJoinsTheRegistry) {
    at(-50.0f, -30.0f, 20.0f);
    mem.write_u16(controller + 0xA2, 0x1234);
    // At 29 the update only counts. At 30 the boss would appear but for the blocked body, and at
    // 31 it does once the body is free, so 30 is a minimum and not an exact tick.
    in_state(1, 29);
    update();
    EXPECT_EQ(state(), 1u);
    EXPECT_EQ(counter(), 30u);
    mem.write_u8(body.task + 0x90, 1);  // cannot move: waits
    update();
    EXPECT_EQ(state(), 1u);
    EXPECT_EQ(counter(), 31u);
    EXPECT_TRUE(walk->calls().empty());
    mem.write_u8(body.task + 0x90, 0);
    update();
    EXPECT_EQ(state(), 11u);
    EXPECT_EQ(counter(), 32u) << "not reset by state 1";
    // The controller's angle at +0xA2 and its position are written into the body's first record
    // before the walk starts, so the body begins where the boss was placed.
    EXPECT_EQ(mem.u16(body.records[0] + 0x12), 0x1234);
    EXPECT_EQ(mem.f32(body.records[0] + 4), -50.0f);
    EXPECT_EQ(mem.f32(body.records[0] + 0xC), 20.0f);
    ASSERT_EQ(walk->calls().size(), 1u);
    EXPECT_EQ(walk->calls()[0].a0, body.task);
    EXPECT_EQ(walk->calls()[0].a1, bp::first_walk);
    ASSERT_EQ(registry_add->calls().size(), 1u);
    expect_registry_call(registry_add->calls()[0]);
    // Still the 1 from SetUp after three updates, even though the last of them moved on to state
    // 11.
    EXPECT_EQ(mem.u16(controller + 0x92), 1) << "state 1 never reaches the tail";
}

TEST_F(Scene35Boss, ALaterVisitAfterTheDefeatAppearsAtTheRewardsXAndZInState8WithoutTheRegistry) {
    // The flag the defeat sets. With it state 1 takes the other path: state 8, a different walk
    // point and no registry entry.
    set_flag(0xBE);
    for (bool reward_there : {true, false}) {
        SCOPED_TRACE(reward_there);
        clear_records();
        at(-50.0f, -30.0f, 20.0f);
        in_state(1, 30);
        placement_position->script_returns({reward_there ? 1 : 0});
        placement_position->on_call([](uint8_t* rdram, zephr_context* c) {
            const uint32_t out = static_cast<uint32_t>(c->r5);
            zephr::store_f32(rdram, out, 77.0f);
            zephr::store_f32(rdram, out + 4, 88.0f);
            zephr::store_f32(rdram, out + 8, 99.0f);
        });
        update();
        EXPECT_EQ(state(), 8u);
        ASSERT_EQ(placement_position->calls().size(), 1u);
        EXPECT_EQ(placement_position->calls()[0].a0, 0x8075u);
        EXPECT_EQ(mem.u32(controller + 0x74), bank_entry_address(247, 3));
        const float x = reward_there ? 77.0f : -50.0f, z = reward_there ? 99.0f : 20.0f;
        EXPECT_EQ(mem.f32(controller + 0x94), x);
        // The 88 written for y is not used even when the reward is found.
        EXPECT_EQ(mem.f32(controller + 0x98), -30.0f) << "y stays";
        EXPECT_EQ(mem.f32(controller + 0x9C), z);
        EXPECT_EQ(mem.f32(body.records[0] + 4), x);
        EXPECT_EQ(mem.f32(body.records[0] + 0xC), z);
        ASSERT_EQ(walk->calls().size(), 1u);
        EXPECT_EQ(walk->calls()[0].a1, bp::defeated_walk);
        EXPECT_TRUE(registry_add->calls().empty());
    }
}

TEST_F(Scene35Boss, TheTriggerAreaTakesThePlayerOverAndTheRoarStartsTheFightUnlessTheBossWasDefeated) {
    for (bool defeated : {false, true}) {
        SCOPED_TRACE(defeated);
        // The flags and both halfwords are put back for each pass, since the first pass leaves
        // 0xBD set and the halfwords at 1 and 2.
        set_flag(0xBE, defeated);
        set_flag(0xBD, false);
        mem.write_u16(gs + 0x18E, 0);
        mem.write_u16(gs + 0x190, 0);
        clear_records();
        in_state(11, 0);
        place_player(0.0f, -20.0f, 0.0f);
        update();
        EXPECT_EQ(state(), 12u);
        // The state goes from 11 to 12 in both passes; a boss already defeated just leaves these
        // two halfwords alone.
        EXPECT_EQ(mem.u16(gs + 0x190), defeated ? 0 : 2);
        EXPECT_EQ(mem.u16(gs + 0x18E), defeated ? 0 : 1);
        // The player must be far away for the next update. The step sets state 13, and with the
        // player at x 0 the tail's trigger would turn that into 18 in the same frame.
        place_player(500.0f, 0.0f, 0.0f);
        in_state(12, 60);
        update();
        EXPECT_EQ(state(), 13u);
        EXPECT_EQ(flag(0xBD), !defeated);
        // The action and the flag 0xBD go together: both happen when the fight starts and neither
        // does after a defeat.
        ASSERT_EQ(action->calls().size(), defeated ? 0u : 1u);
        if (!defeated) {
            EXPECT_EQ(action->calls()[0].a0, 1u);
            EXPECT_EQ(action->calls()[0].a1, 0u) << "no parameter block";
        }
    }
}

}  // namespace
