// Quake sequence B's frame as a table of frame events (sounds, part starts,
// rumble rows, tint bands, camera rows), its shake rate, the single request at
// 1020, and the routines both quakes share: the fall speed step (never below
// -10.0), the sine offset (through sin_13bit of the 16-bit product) and the
// second blink pattern.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;

// The block is packed: eleven 16-bit part counters fill 0x16 bytes up to the sequence number at
// 0x802528E6, eleven float fall speeds follow from 0x802528E8, and their 44 bytes end where the
// saved tint bytes begin. Part i therefore has its counter at counters + 2 * i and its speed at
// 0x802528E8 + 4 * i.
constexpr uint32_t counters = 0x802528D0;
constexpr uint32_t sequence = 0x802528E6;
constexpr uint32_t saved = 0x80252914;

class Scene53CollapseB : public Scene53Test {
protected:
    void SetUp() override {
        Scene53Test::SetUp();
        mem.write_u8(game_state + 0xF5, 1);
        // Each float equals its position in the list, so an expected value names its word: 7.0 is
        // the seventh, at 0x80252870 + 24 = 0x80252888.
        data.floats(0x80252870, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f});
        for (uint32_t b = 0; b < 3; ++b) mem.write_u8(saved + b, static_cast<uint8_t>(20 + b));
        effects = std::make_unique<PatchedEntryFake>(s53::scene53_quake_b_spawn_effects_address,
                                                     s53::scene53_quake_b_spawn_effects);
        sine = std::make_unique<PatchedEntryFake>(s53::scene53_sine_offset_address, s53::scene53_sine_offset);
        // Stands in for the sine with a fixed 0.5, so the result is the base plus half the
        // amplitude whatever the frame. The amplitude arrives as raw float bits in r6, the third
        // argument register.
        sine->on_call([](uint8_t*, zephr_context* c) {
            c->f0.fl = c->f12.fl + float_of(static_cast<uint32_t>(c->r6)) * 0.5f;
        });
    }
    // The fakes are dropped here because members are otherwise destroyed only after TearDown has
    // ended, when the base fixture has already been taken down.
    void TearDown() override {
        sine.reset();
        effects.reset();
        Scene53Test::TearDown();
    }
    // Starts directly in the frame routine and gives the task its eleven objects, one for each
    // part. No set-up runs, so tests write the sequence number and the counters themselves.
    uint32_t runner() {
        const uint32_t t = spawn(s53::scene53_collapse_b_frame_address);
        for (int i = 0; i < 11; ++i) call(s6::create_object_wrapper_address, {t, testbench::scene_modules::scenery_descriptor});
        return t;
    }
    std::unique_ptr<PatchedEntryFake> effects, sine;
};

TEST_F(Scene53CollapseB, TheFrameEvents) {
    struct Row {
        uint16_t n;
        std::vector<uint32_t> sounds;
        std::vector<uint32_t> started;   // parts set to 1 (then counted to 2 in the same frame)
        std::vector<uint32_t> rumble;    // pattern, frames
        int tint;                        // 0 saved, 1 red, 2 unchanged, 3 eased
        float eye[3], target_y_base, amplitude;
    };
    const float F88 = 7.0f, F84 = 6.0f;  // the floats written at 0x80252888 and 0x80252884
    // The shake adds half the amplitude to the eye's y and to the target's y. At 190 the amplitude
    // is 2.0, so the eye is at -736.0 + 1.0 and the target at 9.0 + 1.0. Bit 0x40 of the number
    // does not decide the tint in every band: it is set in 90 and 120, which keep the saved tint,
    // and clear in 190, which is red.
    const Row rows[] = {
        {90, {625}, {}, {0, 60}, 0, {F88, -736.0f, -106.0f}, 11.0f, 0.0f},
        {120, {}, {}, {}, 0, {F88, -736.0f + 0.25f, -106.0f}, 10.0f, 0.5f},
        {150, {626}, {}, {3, 90}, 0, {F88, -736.0f + 0.5f, -106.0f}, 10.0f, 1.0f},
        {190, {}, {2}, {}, 1, {F88, -736.0f + 1.0f, -106.0f}, 9.0f, 2.0f},
        {250, {}, {}, {1, 50}, 0, {F88, -736.0f + 1.0f, -106.0f}, 9.0f, 2.0f},
        {300, {}, {3}, {3, 200}, 0, {F88, -736.0f + 1.0f, -106.0f}, 9.0f, 2.0f},
        {310, {}, {9}, {}, 0, {F88, -736.0f + 1.5f, -106.0f}, 8.0f, 3.0f},
        {340, {}, {0, 7}, {}, 1, {F88, -736.0f + 1.5f, -106.0f}, 8.0f, 3.0f},
        {448, {626}, {}, {}, 1, {F88, -736.0f + 1.5f, -106.0f}, 8.0f, 3.0f},
        {500, {}, {}, {1, 30}, 2, {F88, -736.0f + 1.5f, -106.0f}, 8.0f, 3.0f},
        {530, {}, {1, 8}, {7, 10}, 3, {F84, 4.0f + 1.5f, 320.0f}, 5.0f, 3.0f},
        {830, {}, {}, {0, 50}, 3, {F84, 4.0f + 1.5f, 320.0f}, 5.0f, 3.0f},
        {840, {}, {6}, {}, 3, {-78.0f, 1.0f + 1.5f, 3.0f}, 2.0f, 3.0f},
        {960, {627}, {}, {7, 10}, 3, {-78.0f, 1.0f + 1.5f, 3.0f}, 2.0f, 3.0f},
    };
    more->rumble.clear_calls();
    testbench::PatchedEntryFake blink{s53::scene53_blink_pattern_a_address, s53::scene53_blink_pattern_a};
    // Held at 1 so that no row depends on the pattern's own on and off counts.
    blink.script_returns({}, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        // A started part is left at 2 and would go on counting in the next row, so every row
        // begins with all parts at 0, which means not started.
        for (uint32_t i = 0; i < 11; ++i) mem.write_u16(counters + 2 * i, 0);
        // 77 is none of the saved or red values, so a tint that was left alone can be told from
        // one that was written again.
        for (uint32_t b = 0; b < 3; ++b) set_env(b, 77);
        const uint32_t t = runner();
        mem.write_u16(sequence, r.n);
        services->sound.clear_calls();
        more->rumble.clear_calls();
        services->camera.clear_calls();
        frame();
        std::vector<uint32_t> sounds;
        for (const auto& c : services->sound.calls()) sounds.push_back(c.a0);
        EXPECT_EQ(sounds, r.sounds);
        for (uint32_t i = 0; i < 11; ++i) {
            const bool started = std::find(r.started.begin(), r.started.end(), i) != r.started.end();
            EXPECT_EQ(mem.u16(counters + 2 * i), started ? 2u : 0u) << "part " << i;
        }
        std::vector<uint32_t> rumble;
        for (const auto& c : more->rumble.calls()) rumble.insert(rumble.end(), {c.a1, c.a2});
        EXPECT_EQ(rumble, r.rumble);
        switch (r.tint) {
        case 0: EXPECT_EQ((std::vector<int>{env(0), env(1), env(2)}), (std::vector<int>{20, 21, 22})); break;
        case 1: EXPECT_EQ((std::vector<int>{env(0), env(1), env(2)}), (std::vector<int>{255, 100, 100})); break;
        case 2: EXPECT_EQ((std::vector<int>{env(0), env(1), env(2)}), (std::vector<int>{77, 77, 77})); break;
        default: EXPECT_NE(env(0), 77u); break;
        }
        ASSERT_EQ(services->camera.calls().size(), 1u);
        const auto g = testbench::camera_request(services->camera.calls()[0]);
        EXPECT_EQ(g.tag, 0x8025272Cu);
        EXPECT_EQ(g.number, 579u);
        EXPECT_EQ(g.kind, 1u);
        EXPECT_EQ(g.eye_time, 10.0f);
        EXPECT_EQ((std::vector<float>{g.eye[0], g.eye[1], g.eye[2]}), (std::vector<float>{r.eye[0], r.eye[1], r.eye[2]}));
        EXPECT_EQ(g.target[1], r.target_y_base + r.amplitude * 0.5f);
        EXPECT_EQ(mem.u16(sequence), r.n + 1);
        retire(t);
    }
}

TEST_F(Scene53CollapseB, TheTintBlinksIn64FrameBandsAndHoldsAt500) {
    const uint32_t t = runner();
    // Two frames handle 318 and 319 and the third handles 320, where the tint turns red. 500 is
    // 0x1F4 and has bit 0x40 set as well, so red there does not by itself prove the hold; the row
    // for 500 in the table above does, by starting from 77.
    mem.write_u16(sequence, 318);  // 318: bit 0x40 clear; 320 (0x140): set
    frames(2);
    EXPECT_EQ(env(0), 20u);
    frame();
    EXPECT_EQ(env(0), 255u);
    mem.write_u16(sequence, 499);  // 499 = 0x1F3: bit 0x40 set
    frame();
    EXPECT_EQ(env(0), 255u);
    frame();  // 500: unchanged
    EXPECT_EQ(env(0), 255u);
    retire(t);
}

TEST_F(Scene53CollapseB, ItRequestsScene93OnceAt1020AndKeepsCounting) {
    const uint32_t t = runner();
    // Four frames handle 1019 to 1022: one before the request, the one that makes it, and two
    // after it that must not repeat it.
    mem.write_u16(sequence, 1019);
    frames(4);
    ASSERT_EQ(more->mode.calls().size(), 1u);
    const auto& m = more->mode.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}), (std::vector<uint32_t>{15, 93, 2, 2, 2}));
    EXPECT_EQ(mem.u16(game_state + 0x02), 4u);
    std::vector<uint32_t> sounds;
    for (const auto& c : services->sound.calls()) sounds.push_back(c.a0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 1727u), 1);
    EXPECT_EQ(mem.u16(sequence), 1023u);
    retire(t);
}

TEST_F(Scene53CollapseB, NothingAdvancesWithoutThePlayerObjectOrThePlayByte) {
    const uint32_t t = runner();
    mem.write_u16(sequence, 400);
    mem.write_u8(game_state + 0xF5, 0);
    frames(2);
    EXPECT_EQ(mem.u16(sequence), 400u);
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_TRUE(effects->calls().empty());
    mem.write_u8(game_state + 0xF5, 1);
    frame();
    EXPECT_EQ(mem.u16(sequence), 401u);
    ASSERT_EQ(effects->calls().size(), 1u);
    // The effects receive the number as it was before the frame's increment, 400, while the stored
    // one is already 401.
    EXPECT_EQ(effects->calls()[0].a0, 400u);
    retire(t);
}

TEST_F(Scene53CollapseB, APartWaits20FramesShakes60AndThenFalls) {
    sine.reset();  // the real sine offset
    data.f64(0x80252620, -1.5);
    const uint32_t t = runner();
    // From 10 this test handles numbers up to 100 only, below 190, the first row above that starts
    // a part, so part 4 moves alone.
    mem.write_u16(sequence, 10);
    mem.write_u16(counters + 2 * 4, 1);
    mem.write_f32(0x802528E8 + 16, 0.0f);
    const uint32_t r = scenery(t, 4);
    mem.write_f32(r + 0x08, 100.0f);
    frames(20);  // waiting: k = 1..20
    EXPECT_EQ(mem.f32(r + 0x08), 100.0f);
    std::vector<float> ys;
    // The offset is added to the current height, not to a fixed base. Rate 2048 is a quarter of
    // the 8192 steps in a turn, so the heights go 101, 101, 100, 100 and each four frames sum to
    // nothing. The 56 frames that follow are 14 whole turns and leave the part near 100.0.
    for (int i = 0; i < 4; ++i) {
        frame();
        ys.push_back(mem.f32(r + 0x08));
    }
    // k - 20 = 1, 2, 3, 4 at rate 2048: +1, 0, -1, 0 of sin_13bit.
    EXPECT_NEAR(ys[0], 101.0f, 1e-4);
    EXPECT_NEAR(ys[1], 101.0f, 1e-4);
    EXPECT_NEAR(ys[2], 100.0f, 1e-4);
    EXPECT_NEAR(ys[3], 100.0f, 1e-4);
    frames(56);  // the rest of the shake: k = 25..80
    const float before = mem.f32(r + 0x08);
    frame();  // k = 81: falling, speed 0 - 1.5
    EXPECT_EQ(mem.f32(0x802528E8 + 16), -1.5f);
    EXPECT_EQ(mem.f32(r + 0x08), before - 1.5f);
    // Ten more steps of -1.5 would give -16.5; the limit is met at the seventh step in all, where
    // -10.5 becomes -10.0.
    frames(10);
    EXPECT_EQ(mem.f32(0x802528E8 + 16), -10.0f);  // never below -10
    retire(t);
}

TEST_F(Scene53CollapseB, TheSharedRoutines) {
    data.f64(0x80252620, -0.75);
    // -9.5 - 0.75 would be -10.25 and is held at -10.0. The limit works downwards only: 30.0
    // simply becomes 29.25.
    EXPECT_EQ(call(s53::scene53_fall_speed_step_address, {testbench::F32{-2.0f}}).f0, -2.75f);
    EXPECT_EQ(call(s53::scene53_fall_speed_step_address, {testbench::F32{-9.5f}}).f0, -10.0f);
    EXPECT_EQ(call(s53::scene53_fall_speed_step_address, {testbench::F32{30.0f}}).f0, 29.25f);
    sine.reset();
    testbench::PatchedEntryFake sin13{s6::sin_13bit_address, s6::sin_13bit};
    sin13.on_call([](uint8_t*, zephr_context* c) { c->f0.fl = 0.5f; });
    // The counter and the rate both carry bits above the low 16, which must not matter: 3 * 0x5000
    // = 0xF000 is what reaches the sine, not cut down to 13 bits first. The result is 10.0 + 4.0 *
    // 0.5 = 12.0.
    const auto r = call(s53::scene53_sine_offset_address,
                        {testbench::F32{10.0f}, uint32_t{0x10003}, bits_of(4.0f), uint32_t{0x25000}});
    EXPECT_EQ(r.f0, 12.0f);
    EXPECT_EQ(sin13.calls().at(0).a0, (3u * 0x5000u) & 0xFFFFu);
    struct Case {
        uint32_t counter, on;
    };
    // Neighbouring counters pin four of the edges: on at 2 and off at 3, on at 9 and off at 10, on
    // at 49 and off at 50, off at 59 and on at 60. The last case has a bit set above the low 16
    // and must still answer on.
    for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{3, 0}, Case{5, 1}, Case{9, 1}, Case{10, 0}, Case{18, 1},
                          Case{21, 0}, Case{23, 1}, Case{26, 0}, Case{36, 1}, Case{40, 0}, Case{44, 1}, Case{49, 1},
                          Case{50, 0}, Case{59, 0}, Case{60, 1}, Case{0x10000 + 62, 1}}) {
        EXPECT_EQ(call(s53::scene53_blink_pattern_a_address, {c.counter}).v0_u32(), c.on) << c.counter;
    }
}

}  // namespace
