// An actor's launch kinds as velocities along the player's facing (the kinds
// that keep or add to the vertical speed, the quarter turns of kind 9, the
// yaw read anew), the seven model points kept while the actor is drawn and
// the matrix words cleared while it is hidden, and the fade's steps of 25
// with its ends, the parts it skips and the fight phases that pause it.
#include <memory>

#include "actor_parts_fixture.h"

namespace actor_parts_test {
namespace {

// Guest addresses the launch reads. The player pointer goes into game_state + 0xE0, its kind block
// into player + 0x2C, and the yaw is the half-word at player_kind + 0x12. The digits in the other
// names are the launch kinds that use them: the rise values are 32-bit floats, the x and z factors
// are doubles and take eight bytes each.
constexpr uint32_t player = 0x80340000, player_kind = 0x80341000;
constexpr uint32_t rise_1 = 0x8018D564, rise_2 = 0x8018D568, rise_10 = 0x8018D590;
constexpr uint32_t f5x = 0x8018D570, f5z = 0x8018D578, f8x = 0x8018D580, f8z = 0x8018D588;
constexpr uint32_t f10x = 0x8018D598, f10z = 0x8018D5A0;

// Multiplies in double and rounds to float once. The velocities are compared for exact equality,
// so a product taken in single precision could differ in its last bit, for example with 0.3, which
// has no exact binary form.
float scaled(float v, double f) { return static_cast<float>(static_cast<double>(v) * f); }

class Launch : public ActorPartsTest {
protected:
    void SetUp() override {
        ActorPartsTest::SetUp();
        mem.write_u32(game_state + 0xE0, player);
        mem.write_u32(player + 0x2C, player_kind);
        mem.write_u16(player_kind + 0x12, 0x0123);
        mem.write_f32(rise_1, 1.25f);
        mem.write_f32(rise_2, 3.5f);
        mem.write_f32(rise_10, 4.5f);
        mem.write_f64(f5x, 1.5);
        mem.write_f64(f5z, 1.75);
        mem.write_f64(f8x, 3.0);
        mem.write_f64(f8z, 3.25);
        mem.write_f64(f10x, 0.3);
        mem.write_f64(f10z, 0.7);
        sin.on_call([](uint8_t*, zephr_context* c) { c->f0.fl = 0.6f; });
        cos.on_call([](uint8_t*, zephr_context* c) { c->f0.fl = 0.8f; });
    }
    // `also` is what a stand-in itself writes.
    std::array<float, 3> launch(uint8_t kind, std::vector<testbench::GuestRange> also = {}) {
        // Seeds the velocity with 7, 9 and 11, so a component that the kind leaves alone can be
        // told from one it sets or adds to.
        mem.write_u8(task + 0x3F, kind);
        mem.write_f32(task + 0x40, 7.0f);
        mem.write_f32(task + 0x44, 9.0f);
        mem.write_f32(task + 0x48, 11.0f);
        // Dropping earlier calls lets a test count only those of this launch.
        sin.clear_calls();
        cos.clear_calls();
        // Thirteen bytes may change: the kind byte at 0x3F and the three floats from 0x40 to 0x4B.
        also.push_back({task + 0x3F, 13});
        call(s11::apply_launch_impulse_address, {task}, also);
        EXPECT_EQ(mem.u8(task + 0x3F), 0u) << int{kind};
        return {mem.f32(task + 0x40), mem.f32(task + 0x44), mem.f32(task + 0x48)};
    }
    testbench::PatchedEntryFake sin{s6::sin_13bit_address, s6::sin_13bit};
    testbench::PatchedEntryFake cos{s6::cos_13bit_address, s6::cos_13bit};
};

struct LaunchCase {
    uint8_t kind;
    std::array<float, 3> velocity;
};

TEST_F(Launch, EachKindSetsItsVelocityAndTheRequestIsConsumed) {
    using V = std::array<float, 3>;
    // Expected results, starting from 7, 9, 11. Kind 7 adds 2 to the vertical speed, giving 11,
    // while kinds 5, 6 and 8 keep the 9. Kind 4 gives 0.6 x 2.5 = 1.5 across and 0.8 x 2.5 = 2
    // along. Kinds 0, 12 and 255 change nothing but are still consumed. Kind 9 has its own test.
    const LaunchCase cases[] = {
        {0, V{7, 9, 11}},
        {1, V{0.6f, 1.25f, 0.8f}},
        {2, V{0, 3.5f, 0}},
        {3, V{0, 3, 0}},
        {4, V{scaled(0.6f, 2.5), 2.5f, scaled(0.8f, 2.5)}},
        {5, V{scaled(0.6f, 1.5), 9, scaled(0.8f, 1.75)}},
        {6, V{0.6f, 9, 0.8f}},
        {7, V{7, 11, 11}},
        {8, V{scaled(0.6f, 3.0), 9, scaled(0.8f, 3.25)}},
        {10, V{scaled(0.6f, 0.3), 4.5f, scaled(0.8f, 0.7)}},
        {11, V{scaled(0.6f, 0.5), 2.5f, scaled(0.8f, 0.5)}},
        {12, V{7, 9, 11}},
        {255, V{7, 9, 11}},
    };
    for (const LaunchCase& c : cases) {
        EXPECT_EQ(launch(c.kind), c.velocity) << int{c.kind};
        // Only kinds 1, 4 to 6 and 8 to 11 need the facing; the others must not call sine at all.
        const bool faces = c.kind == 1 || (c.kind >= 4 && c.kind <= 11 && c.kind != 7);
        EXPECT_EQ(sin.calls().size(), faces ? 1u : 0u) << int{c.kind};
        if (faces) {
            EXPECT_EQ(sin.calls()[0].a0, 0x0123u);
            EXPECT_EQ(cos.calls()[0].a0, 0x0123u);
        }
    }
}

TEST_F(Launch, KindNineTurnsTheFacingByQuarterTurnsAndTheYawIsReadAnewForEachCall) {
    mem.write_u16(player_kind + 0x12, 0x7000);
    mem.write_u16(game_state + 0x190, 3);
    EXPECT_EQ(launch(9), (std::array<float, 3>{1.2f, 2.0f, 1.6f}));
    EXPECT_EQ(sin.calls()[0].a0, static_cast<uint32_t>(int32_t{-30720})) << "0x7000 + 3 x 2048, as a signed half-word";
    mem.write_u16(player_kind + 0x12, 0x0100);
    sin.on_call([](uint8_t* rdram, zephr_context* c) {
        zephr::store_u16(rdram, player_kind + 0x12, 0x0200);
        c->f0.fl = 0.6f;
    });
    launch(6, {{player_kind + 0x12, 2}});
    EXPECT_EQ(sin.calls()[0].a0, 0x0100u);
    EXPECT_EQ(cos.calls()[0].a0, 0x0200u);
}

// ---- reference points ------------------------------------------------------------------------

class ReferencePoints : public ActorPartsTest {
protected:
    void SetUp() override {
        ActorPartsTest::SetUp();
        mem.write_u32(object_of(0) + 0x1C, 0x80390000);  // the root has a matrix
        mem.write_u8(object_of(0) + 0x22, 1);
        mem.write_u8(task + 0x63, 1);
        mem.write_u16(game_state + 0x2C, 5);
        mem.write_f32(kind_of(0) + 0x04, 1.5f);
        mem.write_f32(kind_of(0) + 0x08, -2.5f);
        mem.write_f32(kind_of(0) + 0x0C, 3.25f);
        // Each part gets its own nonzero matrix word, so a cleared word stands out from an
        // untouched one.
        for (uint32_t i = 1; i < 25; ++i) mem.write_u32(object_of(i) + 0x1C, 0x80390000 + 0x40 * i);
    }
    void update() { testbench::call_guest(rdram(), &ctx, s11::update_actor_reference_points_address, {parts, record}); }
    testbench::PatchedEntryFake position{s11::get_part_world_position_address, s11::get_part_world_position};
    testbench::PatchedEntryFake bounds{s14::update_model_part_bounds_address, s14::update_model_part_bounds};
};

TEST_F(ReferencePoints, ADrawnActorKeepsItsRootAndSevenModelPointsInItsParts) {
    update();
    EXPECT_EQ(mem.f32(record + 0xA4), 1.5f);
    EXPECT_EQ(mem.f32(record + 0xA8), -2.5f);
    EXPECT_EQ(mem.f32(record + 0xAC), 3.25f);
    // Each pair is the part whose kind block gives the address in a0 (+ 0xA4), and the number
    // passed in a3. The order of the calls is checked too.
    const std::array<uint32_t, 2> expected[] = {{9, 28}, {12, 29}, {15, 30}, {18, 31}, {6, 32}, {1, 25}, {24, 33}};
    ASSERT_EQ(position.calls().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const auto& c = position.calls()[i];
        EXPECT_EQ(c.a0, kind_of(expected[i][0]) + 0xA4) << i;
        EXPECT_EQ(c.a1, parts);
        EXPECT_EQ(c.a2, record);
        EXPECT_EQ(c.a3, expected[i][1]) << i;
    }
    ASSERT_EQ(bounds.calls().size(), 1u);
    EXPECT_EQ(bounds.calls()[0].a0, parts);
    EXPECT_EQ(bounds.calls()[0].a1, record);
    position.clear_calls();
    model(22);
    update();
    EXPECT_EQ(position.calls().size(), 6u) << "part 24's point needs 23 parts";
}

TEST_F(ReferencePoints, AHiddenActorClearsItsPartsMatrixWordsAndThenStops) {
    model(20);
    mem.write_u8(object_of(0) + 0x22, 0);
    update();
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(mem.u32(object_of(i) + 0x1C), 0u) << i;
    EXPECT_NE(mem.u32(object_of(20) + 0x1C), 0u) << "past the part count";
    EXPECT_TRUE(position.calls().empty());
    // The first update stored 1.5 in the record although the actor was hidden, then cleared the
    // root's own matrix word. The second update therefore stops before copying the new 99.
    mem.write_f32(kind_of(0) + 0x04, 99.0f);
    update();
    EXPECT_EQ(mem.f32(record + 0xA4), 1.5f) << "no root matrix: nothing";
}

TEST_F(ReferencePoints, NothingBeforeStartUpOrOutsideTheMovingSceneKinds) {
    for (uint16_t scene : {0, 2, 12}) {
        mem.write_u16(game_state + 0x2C, scene);
        update();
    }
    // Scene 15 is accepted, so only the zero byte at task + 0x63 holds this update back. Setting
    // it to 1 below brings all seven calls.
    mem.write_u16(game_state + 0x2C, 15);
    mem.write_u8(task + 0x63, 0);
    update();
    EXPECT_TRUE(position.calls().empty());
    EXPECT_EQ(mem.f32(record + 0xA4), 0.0f);
    mem.write_u8(task + 0x63, 1);
    update();
    EXPECT_EQ(position.calls().size(), 7u);
}

// ---- the fade --------------------------------------------------------------------------------

class Fade : public ActorPartsTest {
protected:
    void SetUp() override {
        ActorPartsTest::SetUp();
        model(4);
        mem.write_u32(part_table_ + 4 * 2, 0xFFFFFFFF);  // part 2 has no display list
        for (uint32_t i = 0; i < 4; ++i) {
            // Known starting values: the flags must end as 0x0003 | 0x0100 = 0x0103, keeping the
            // old bits, and the word at 0x30 shows whether a part was touched.
            mem.write_u32(kind_of(i) + 0x24, 0x0003);
            mem.write_u32(kind_of(i) + 0x30, 0x12345678);
        }
        mem.write_u8(game_state + 0x3A0, 0);
    }
    // Runs one fade step with the same alpha in all four parts and returns the new state. Allowed
    // to change are the state byte and, in each kind block, bytes 0x24 to 0x4B, which end with the
    // alpha.
    uint8_t step(uint8_t fade_state, uint8_t alpha) {
        mem.write_u8(record + 0x9C, fade_state);
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(kind_of(i) + 0x4B, alpha);
        std::vector<testbench::GuestRange> allowed{{record + 0x9C, 1}};
        for (uint32_t i = 0; i < 4; ++i) allowed.push_back({kind_of(i) + 0x24, 0x28});
        call(s11::update_actor_fade_address, {task, parts}, allowed);
        return mem.u8(record + 0x9C);
    }
};

struct FadeCase {
    uint8_t state, alpha, next_state, next_alpha;
};

TEST_F(Fade, TheFadeStepsByTwentyFiveAndEndsAtZeroOrTwoFiftyFive) {
    // State 1 fades out and ends in 2, state 3 fades in and ends in 0. The cases sit on either
    // side of each end: 26 - 25 = 1 goes on but 25 - 25 = 0 finishes, and 229 + 25 = 254 goes on
    // but 230 + 25 = 255 finishes.
    for (const FadeCase& c : {FadeCase{1, 26, 1, 1}, FadeCase{1, 25, 2, 0}, FadeCase{1, 255, 1, 230}, FadeCase{3, 229, 3, 254},
                              FadeCase{3, 230, 0, 255}, FadeCase{3, 0, 3, 25}}) {
        EXPECT_EQ(step(c.state, c.alpha), c.next_state) << int{c.state} << " from " << int{c.alpha};
        for (uint32_t k : {1u, 3u}) {
            EXPECT_EQ(mem.u8(kind_of(k) + 0x4B), c.next_alpha) << int{c.state} << " from " << int{c.alpha};
            EXPECT_EQ(mem.u32(kind_of(k) + 0x30), 0x40000000u | 0x8017BAD8u);
            EXPECT_EQ(mem.u32(kind_of(k) + 0x24), 0x0103u);
        }
        EXPECT_EQ(mem.u8(kind_of(2) + 0x4B), c.alpha) << "a part without a display list keeps its alpha";
        EXPECT_EQ(mem.u32(kind_of(2) + 0x30), 0x12345678u);
        EXPECT_EQ(mem.u8(kind_of(0) + 0x4B), c.alpha) << "the root is not faded";
    }
}

TEST_F(Fade, OpaqueAndFadedOutActorsAndPausedFightPhasesChangeNothing) {
    EXPECT_EQ(step(0, 100), 0u);
    EXPECT_EQ(step(2, 100), 2u);
    EXPECT_EQ(mem.u8(kind_of(1) + 0x4B), 100u);
    // With this byte at 1 the phase at 0x1031 decides whether the fade runs. A paused step leaves
    // the state at 1 as well as the alpha.
    mem.write_u8(game_state + 0x3A0, 1);
    for (uint8_t phase : {0, 10, 200}) {
        mem.write_u8(game_state + 0x1031, phase);
        EXPECT_EQ(step(1, 100), 1u);
        EXPECT_EQ(mem.u8(kind_of(1) + 0x4B), 100u) << int{phase};
    }
    mem.write_u8(game_state + 0x1031, 9);
    step(1, 100);
    EXPECT_EQ(mem.u8(kind_of(1) + 0x4B), 75u) << "phases 1..9 fade";
    // With only the root left there is no part to step, so part 1 keeps its 10 while the state
    // still moves from 1 to 2.
    model(1);
    mem.write_u8(game_state + 0x3A0, 0);
    EXPECT_EQ(step(1, 10), 2u) << "one part: only the state";
    EXPECT_EQ(mem.u8(kind_of(1) + 0x4B), 10u);
}

}  // namespace
}  // namespace actor_parts_test
