// Section 47's hazard clusters (the three arrangements drawn from a scripted
// generator, the stray variant, the nearest-cluster sound rule, particles,
// the contact push, the dormant mode) and the cycling object.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "scene47_fixture.h"

namespace {

using namespace scene47_test;

// The two states of a cluster: setup runs through frame() and hands over to update, while most
// update tests skip setup and call update directly on a task from cluster(). A setup test can
// therefore fail without touching the update tests, and the other way round.
constexpr uint32_t setup = 0x80241FE0;
constexpr uint32_t update = 0x80242BE0;
// The ring objects' angles: quarter turns, so sine and cosine are exactly 0 or +-1.
constexpr uint32_t quarter_turns[] = {0, 2048, 4096, 6144};
// Both tables are indexed by i % 4 in step with quarter_turns. A full turn is 8192 units, so index
// 1 is 2048 with sine 1 and cosine 0, and expected positions need no trigonometry and no rounding
// allowance.
constexpr float sin_of[] = {0.0f, 1.0f, 0.0f, -1.0f};
constexpr float cos_of[] = {1.0f, 0.0f, -1.0f, 0.0f};

// Plants the constants the cluster code reads from guest memory, so that every expected number in
// these tests can be worked out from values shown here. The camera eye sits at the origin, which
// makes a cluster's distance simply the length of its position.
class Scene47Hazards : public Scene47Test {
protected:
    void SetUp() override {
        Scene47Test::SetUp();
        // Object-0 scales and the scale divisors and offsets of the three arrangements.
        data.floats(0x80246A88, {1.5f, 2.5f});
        data.floats(0x80246AA8, {3.5f, 4.5f});
        data.f32(0x80246AC8, 5.5f);
        data.f64(0x80246A90, 4.0);
        data.f64(0x80246A98, 0.1);
        data.f64(0x80246AA0, 0.3);
        data.f64(0x80246AB0, 8.0);
        data.f64(0x80246AB8, 0.2);
        data.f64(0x80246AC0, 0.7);
        data.f64(0x80246AD0, 16.0);
        data.f64(0x80246AD8, 0.05);
        data.f64(0x80246AE0, 0.9);
        data.f32(0x80246AE8, 0.75f);
        data.f64(0x80246AF0, 20.0);
        data.f64(0x80246AF8, 1.5);
        // The tuning columns hold 100, 200 and 300. They differ so that the contact test can tell
        // from the pushed value alone which column was read.
        for (uint32_t i = 0; i < 3; ++i) mem.write_u16(0x802443D8 + 2 * i, static_cast<uint16_t>(100 * (i + 1)));
        camera_eye(0.0f, 0.0f, 0.0f);
        // Starts the shared nearest distance far above that of the clusters placed here, so the
        // first one updated passes the comparison.
        mem.write_f32(nearest, 1000.0f);
    }
    // A set-up cluster in its update state with the given size, counter and sound byte.
    uint32_t cluster(int16_t x10, int16_t y10, int16_t z10, uint8_t mode, float size = 14.0f) {
        // Positions are given in tenths: 105, -20, 333 stands for 10.5, -2.0, 33.3.
        const uint32_t t = placed(update, x10, y10, z10, mode);
        mem.write_f32(t + 0x90, size);
        mem.write_u16(t + 0x3C, 0);
        // A nonzero byte marks the ambient sound as started, so tests about other behaviour do not
        // see a start call. Tests of the start itself set it back to 0.
        mem.write_u8(t + 0x94, 1);
        return t;
    }
};

// One arrangement's expected results, kept apart from the planted constants: divisor and offsets
// give the ring scales, r_ and h_ the radius and height of the inner ring (objects 1 to 5) and the
// outer ring (6 to 13). scale0 and h0 belong to the centre object 0, and n is the range of the
// scale draw.
struct ArrangementRow {
    uint8_t variant;
    float scale0[3];
    float h0;
    uint32_t n;
    double divisor, offset_inner, offset_outer;
    float r_inner, h_inner, r_outer, h_outer;  // r_outer 0: drawn per object
    float size;
};
const ArrangementRow arrangement_rows[] = {
    {0, {1.5f, 2.5f, 1.5f}, 17.0f, 50, 4.0, 0.1, 0.3, 10.0f, 8.0f, 15.0f, 3.0f, 14.0f},
    {1, {3.5f, 4.5f, 3.5f}, 8.0f, 30, 8.0, 0.2, 0.7, 7.0f, 4.0f, 12.0f, 1.5f, 10.0f},
    {2, {5.5f, 5.5f, 5.5f}, 0.0f, 20, 16.0, 0.05, 0.9, 6.0f, 0.0f, 0.0f, 0.0f, 8.0f},
};

// The scripted generator returns its values strictly in call order, so a swapped, missing or extra
// draw shifts every later scale and angle. Arrangements 0 and 1 make 26 draws (13 objects, two
// each); arrangement 2 makes 34, because its eight outer objects draw a radius as well.
TEST_F(Scene47Hazards, EachArrangementDrawsScaleAngleAndRadiusPerRingObjectInOrder) {
    const double cx = 10.5, cy = -2.0, cz = 33.3;
    for (const ArrangementRow& row : arrangement_rows) {
        SCOPED_TRACE(static_cast<int>(row.variant));
        // The recorders live across rows, so old calls must go before this row's arguments are
        // compared with the full expected list.
        more->rng.clear_calls();
        more->animation.clear_calls();
        // Per ring object i: the scale draw i, the angle (quarter turns in turn) and for arrangement 2's outer ring
        // the radius draw 10 * i % 60.
        std::vector<int32_t> script;
        std::vector<uint32_t> expected_args;
        for (uint32_t i = 1; i < 14; ++i) {
            // The scale draw returns i itself, giving each ring object its own scale, so mixed-up
            // objects show.
            script.push_back(static_cast<int32_t>(i));
            script.push_back(static_cast<int32_t>(quarter_turns[i % 4]));
            expected_args.insert(expected_args.end(), {row.n, 8192});
            if (row.variant == 2 && i >= 6) {
                // The radius draw comes third, after scale and angle. For i = 9 it returns 63 % 60
                // = 3, which the check below turns into a radius of 3 / 10 + 10 = 10.3.
                script.push_back(static_cast<int32_t>(7 * i % 60));
                expected_args.push_back(60);
            }
        }
        more->rng.script_returns(script);
        const uint32_t t = placed(setup, 105, -20, 333, row.variant);
        // Junk in the counter and sound byte proves that setup writes the zeros expected below,
        // rather than finding them there.
        mem.write_u16(t + 0x3C, 0x1234);
        mem.write_u8(t + 0x94, 9);
        frame();
        ASSERT_EQ(object_count(t), 14u);
        EXPECT_EQ(a0s(more->rng), expected_args);
        EXPECT_EQ(handler(t), update);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1) << "pausable";
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        EXPECT_EQ(mem.f32(t + 0x90), row.size);
        EXPECT_EQ(mem.u8(t + 0x94), 0);
        const uint32_t k0 = scenery(t, 0);
        EXPECT_EQ((std::vector<float>{mem.f32(k0 + 0x18), mem.f32(k0 + 0x1C), mem.f32(k0 + 0x20)}),
                  (std::vector<float>{row.scale0[0], row.scale0[1], row.scale0[2]}));
        // Object 0 stands on the cluster's own x and z, raised by h0: in arrangement 0 its height
        // is -2 + 17 = 15.
        EXPECT_EQ((std::vector<float>{mem.f32(k0 + 0x04), mem.f32(k0 + 0x08), mem.f32(k0 + 0x0C)}),
                  (std::vector<float>{static_cast<float>(cx), static_cast<float>(cy + static_cast<double>(row.h0)), static_cast<float>(cz)}));
        for (uint32_t i = 1; i < 14; ++i) {
            SCOPED_TRACE(i);
            const bool inner = i < 6;
            const uint32_t k = scenery(t, i);
            // The sum is done in double and rounded to float once at the end; rounding earlier
            // could miss the exact comparison. In arrangement 0, object 4 gets 4 / 4 + 0.1 = 1.1
            // and object 6, the first of the outer ring, 6 / 4 + 0.3 = 1.8.
            const float scale = static_cast<float>(i / row.divisor + (inner ? row.offset_inner : row.offset_outer));
            EXPECT_EQ(mem.f32(k + 0x18), scale);
            EXPECT_EQ(mem.f32(k + 0x1C), scale);
            EXPECT_EQ(mem.f32(k + 0x20), scale);
            float radius = inner ? row.r_inner : row.r_outer;
            if (radius == 0.0f) radius = static_cast<float>((7 * i % 60) / 10.0 + 10.0);
            const float h = inner ? row.h_inner : row.h_outer;
            // The sine times radius is a float product, widened before the double centre is added;
            // keep that order, as the comparison is exact. Object 1 of arrangement 0 lands at x =
            // 10.5 + 10 = 20.5 with z still 33.3.
            EXPECT_EQ(mem.f32(k + 0x04), static_cast<float>(cx + static_cast<double>(sin_of[i % 4] * radius)));
            EXPECT_EQ(mem.f32(k + 0x08), static_cast<float>(cy + static_cast<double>(h)));
            EXPECT_EQ(mem.f32(k + 0x0C), static_cast<float>(cz + static_cast<double>(cos_of[i % 4] * radius)));
        }
        // The task is now in its update state, which draws random numbers of its own for
        // particles, so it must not live on into the next row's frame.
        retire(t);
    }
}

// The object index goes along as the last animation argument and the first model argument, so the
// loop also proves that objects are handled in order 0 to 13.
TEST_F(Scene47Hazards, EveryObjectGetsItsModelAnimationRenderWordsAndColours) {
    const uint32_t t = placed(setup, 0, 0, 0, 0);
    frame();
    ASSERT_EQ(more->animation.calls().size(), 14u);
    for (uint32_t i = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        const RecordedCall& a = more->animation.calls()[i];
        EXPECT_EQ((std::vector<uint32_t>{a.a0, a.a1, a.a2, a.a3, a.stack[0], a.stack[1]}),
                  (std::vector<uint32_t>{t, 1202, 1, bits(1.0f), 1, i}));
        EXPECT_EQ(model_calls()[i], (std::vector<uint32_t>{i, 1202, 0}));
        const uint32_t k = scenery(t, i);
        EXPECT_EQ(mem.u32(object_of(t, i) + 0x24), 0x80000300u);
        EXPECT_EQ(mem.u32(k + 0x24), 0x80300u);
        EXPECT_EQ(mem.u32(k + 0x30), 0xC02442D8u);
        EXPECT_EQ(mem.u32(k + 0x48), 0xFFE600C8u);
        EXPECT_EQ((std::vector<uint8_t>{mem.u8(k + 0x4C), mem.u8(k + 0x4D), mem.u8(k + 0x4E)}),
                  (std::vector<uint8_t>{255, 0, 0}));
    }
}

// With variant 3 the 14 objects still exist, but positions and scales stay 0 and no random number
// is drawn. The counter and size keep their old values; of the three seeded fields only the sound
// byte is cleared, so that step does not depend on the variant.
TEST_F(Scene47Hazards, AnotherVariantPlacesNothingButStillGoesOnToTheUpdate) {
    const uint32_t t = placed(setup, 105, -20, 333, 3);
    mem.write_u16(t + 0x3C, 0x1234);
    mem.write_f32(t + 0x90, 77.0f);
    mem.write_u8(t + 0x94, 9);
    frame();
    ASSERT_EQ(object_count(t), 14u);
    EXPECT_TRUE(more->rng.calls().empty());
    for (uint32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(mem.f32(scenery(t, i) + 0x04), 0.0f);
        EXPECT_EQ(mem.f32(scenery(t, i) + 0x18), 0.0f);
    }
    EXPECT_EQ(mem.u16(t + 0x3C), 0x1234);
    EXPECT_EQ(mem.f32(t + 0x90), 77.0f);
    EXPECT_EQ(mem.u8(t + 0x94), 0);
    EXPECT_EQ(handler(t), update);
}

// Walks the shared distance from 1000 to 10 to 6. The second cluster, also at 10, fails the strict
// comparison and leaves level and pan alone. Once the stored distance is NaN every comparison is
// false, so even the cluster at 6 neither replaces it nor makes a sound call.
TEST_F(Scene47Hazards, OnlyTheStrictlyNearestClusterSteersTheSoundAndNaNIsNeverNearer) {
    const uint32_t a = cluster(100, 0, 0, 0);  // 10 from the eye
    const uint32_t b = cluster(0, 0, 100, 1);  // 10 as well
    const uint32_t c = cluster(0, 60, 0, 0);   // 6
    call(update, {a, object_array});
    call(update, {b, object_array});
    EXPECT_EQ(mem.f32(nearest), 10.0f);
    ASSERT_EQ(more->level.calls().size(), 1u) << "an equal distance does not pass";
    const RecordedCall& v = more->level.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{bits(v.f12), bits(v.f14), v.a2, v.a3, v.stack[0]}),
              (std::vector<uint32_t>{bits(10.0f), bits(0.0f), bits(0.0f), bits(500.0f), 416}));
    ASSERT_EQ(more->pan.calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{bits(more->pan.calls()[0].f12), more->pan.calls()[0].a3}),
              (std::vector<uint32_t>{bits(10.0f), 416}));
    call(update, {c, object_array});
    EXPECT_EQ(mem.f32(nearest), 6.0f);
    EXPECT_EQ(more->level.calls().size(), 2u);
    mem.write_f32(nearest, std::numeric_limits<float>::quiet_NaN());
    call(update, {c, object_array});
    EXPECT_TRUE(std::isnan(mem.f32(nearest)));
    EXPECT_EQ(more->level.calls().size(), 2u);
    EXPECT_EQ(more->pan.calls().size(), 2u);
}

TEST_F(Scene47Hazards, TheAmbientSoundStartsOnceAndWaitsForStateBit435) {
    const uint32_t t = cluster(0, 0, 0, 0);
    mem.write_u8(t + 0x94, 0);
    mem.write_u8(gs + 0x435, 1);
    call(update, {t, object_array});
    EXPECT_TRUE(services->sound.calls().empty());
    EXPECT_EQ(mem.u8(t + 0x94), 0);
    mem.write_u8(gs + 0x435, 0);
    // Two calls but one start: the first sets the byte to 1 and the second sees it. The blocked
    // call above left the byte at 0, so the start was only put off, not lost.
    call(update, {t, object_array});
    call(update, {t, object_array});
    EXPECT_EQ(a0s(services->sound), (std::vector<uint32_t>{416}));
    EXPECT_EQ(mem.u8(t + 0x94), 1);
}

TEST_F(Scene47Hazards, AParticleRisesEveryOtherFrameFromARandomPointNearTheCentre) {
    const uint32_t t = cluster(105, -20, 333, 0, 14.0f);
    // Two particles take three draws each, in the order angle, distance, size. The first has angle
    // 2048 and distance 250 / 100 = 2.5, so it starts at x = 13.0 with z unchanged; the second has
    // angle 4096 and distance 1.0, so x stays 10.5 and z becomes 32.3.
    more->rng.script_returns({2048, 250, 35, 4096, 100, 10});
    for (int f = 0; f < 3; ++f) call(update, {t, object_array});
    EXPECT_EQ(mem.u16(t + 0x3C), 3);
    EXPECT_EQ(a0s(more->rng), (std::vector<uint32_t>{8192, 1000, 70, 8192, 1000, 70}));
    ASSERT_EQ(more->particle.calls().size(), 2u) << "counts 0 and 2";
    const RecordedCall& p = more->particle.calls()[0];
    EXPECT_EQ(p.f12, static_cast<float>(10.5 + static_cast<double>(2.5f * 1.0f)));
    // The start height is the cluster's -2, plus 14, which is the size passed to cluster(), plus a
    // fixed 4: 16 in all.
    EXPECT_EQ(p.f14, static_cast<float>(-2.0 + 14.0 + 4.0));
    EXPECT_EQ(as_float(p.a2), static_cast<float>(33.3 + 0.0));
    EXPECT_EQ(as_float(p.a3), 0.0f);
    // Only two of these come from the constants planted in SetUp: 0.75 directly, and the size 35 /
    // 20 + 1.5 = 3.25 from the third draw.
    EXPECT_EQ((std::vector<uint32_t>{p.stack[0], p.stack[1], p.stack[2], p.stack[3], p.stack[4], p.stack[5], p.stack[6],
                                     p.stack[7], p.stack[8], p.stack[9], p.stack[10], p.stack[11], p.stack[12],
                                     p.stack[13]}),
              (std::vector<uint32_t>{bits(0.75f), bits(0.0f), bits(0.0f), 56, 38, 0, 50, 50, 50, 180,
                                     static_cast<uint32_t>(-4), bits(static_cast<float>(35 / 20.0 + 1.5)), 11, 0}));
    const RecordedCall& q = more->particle.calls()[1];
    EXPECT_EQ(q.f12, 10.5f);
    EXPECT_EQ(as_float(q.a2), static_cast<float>(33.3 - 1.0));
}

// The angle points from the player to the cluster. A player 10 below in z gives 0, one 10 below in
// x gives 2048. The push is asked for even when it reports no contact; only the effect depends on
// its answer.
TEST_F(Scene47Hazards, ContactPushesWithTheTuningColumnsValueAndSpawnsTheHitEffect) {
    struct Case {
        float px, pz;
        uint8_t column;
        int32_t pushed;
        uint32_t angle, value;
    };
    const Case cases[] = {{10.5f, 23.3f, 2, 1, 0, 300}, {0.5f, 33.3f, 0, 1, 2048, 100}, {10.5f, 23.3f, 1, 0, 0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        more->contact_push.clear_calls();
        more->effect.clear_calls();
        more->contact_push.script_returns({c.pushed});
        mem.write_u8(gs + 0x1D, c.column);
        place_player(c.px, c.pz);
        const uint32_t t = cluster(105, -20, 333, 0, 14.0f);
        mem.write_u16(t + 0x3C, 1);  // no particle this frame
        call(update, {t, object_array});
        ASSERT_EQ(more->contact_push.calls().size(), 1u);
        const RecordedCall& p = more->contact_push.calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{bits(p.f12), bits(p.f14), p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2],
                                         p.stack[3]}),
                  (std::vector<uint32_t>{bits(10.5f), bits(-2.0f), bits(33.3f), bits(14.0f), c.angle, bits(1.0f),
                                         bits(1.0f), c.value}));
        if (c.pushed == 1) {
            ASSERT_EQ(more->effect.calls().size(), 1u);
            const RecordedCall& e = more->effect.calls()[0];
            EXPECT_EQ((std::vector<uint32_t>{bits(e.f12), bits(e.f14), e.a2, e.a3, e.stack[0], e.stack[1], e.stack[2]}),
                      (std::vector<uint32_t>{bits(10.5f), bits(-2.0f), bits(33.3f), 0, 0, 0, 2}));
        } else {
            EXPECT_TRUE(more->effect.calls().empty());
        }
        retire(t);
    }
}

// Each effect is armed, so silence proves the early exit: the counter is 0, which would release a
// particle, the sound byte is 0, the push would answer 1, and the distance 0 is below 1000. Mode 2
// is dormant only in update; setup still builds arrangement 2 for it.
TEST_F(Scene47Hazards, ADormantClusterChangesNothingAndCallsNothing) {
    const uint32_t t = cluster(0, 0, 0, 2);
    mem.write_u8(t + 0x94, 0);
    more->contact_push.script_returns({}, 1);
    MemorySnapshot before(rdram());
    call(update, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_TRUE(services->sound.calls().empty());
    EXPECT_TRUE(more->particle.calls().empty());
    EXPECT_TRUE(more->contact_push.calls().empty());
    EXPECT_TRUE(more->level.calls().empty());
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
}

// Derives from the base fixture directly, as this object needs none of the hazard constants.
class Scene47CyclingObject : public Scene47Test {};

TEST_F(Scene47CyclingObject, TheTwoBytesCountUpTogetherAndWrapAfter256Frames) {
    const uint32_t t = spawn(0x802430FC);
    frame();
    ASSERT_EQ(object_count(t), 1u);
    const uint32_t k = scenery(t, 0);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000600u);
    EXPECT_EQ(model_calls(), (std::vector<std::vector<uint32_t>>{{0, 659, 2}}));
    ASSERT_EQ(more->model_slot.calls().size(), 1u);
    const RecordedCall& m = more->model_slot.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}), (std::vector<uint32_t>{t, 659, 3, 0, 0}));
    // Only the two bits in the mask are checked; the rest of the render word is left open.
    EXPECT_EQ(mem.u32(k + 0x24) & 0x4100, 0x4100u);
    EXPECT_EQ(mem.u32(k + 0x30), 0xC0244338u);
    EXPECT_EQ((std::vector<uint8_t>{mem.u8(k + 0x4B), mem.u8(k + 0x4C), mem.u8(k + 0x4D), mem.u8(k + 0x4E), mem.u8(k + 0x4F)}),
              (std::vector<uint8_t>{128, 0, 0, 255, 255}));
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1) << "pausable";
    EXPECT_EQ(handler(t), 0x80243224u);
    // The bytes start at 0 and gain 1 per frame, so frame 255 shows 255 and frame 256 wraps to 0.
    // Comparing them every frame catches a moment of drift that the end values would hide.
    for (int f = 1; f <= 256; ++f) {
        frame();
        ASSERT_EQ(mem.u8(k + 0x4C), mem.u8(k + 0x4D));
        if (f == 255) {
            EXPECT_EQ(mem.u8(k + 0x4C), 255);
        }
    }
    EXPECT_EQ(mem.u8(k + 0x4C), 0);
    EXPECT_EQ(mem.u8(k + 0x4E), 255) << "the other bytes stay";
    frame();
    constexpr uint32_t pause_word = 0x8008D54C;  // bit 0: the game is paused
    // Sets and later clears bit 0 alone, keeping the word's other bits. The count stands at 1
    // here; without the pausable bit three frames would carry it to 4.
    mem.write_u32(pause_word, mem.u32(pause_word) | 1);
    frames(3);
    EXPECT_EQ(mem.u8(k + 0x4C), 1) << "paused";
    EXPECT_EQ(mem.u8(k + 0x4D), 1);
    mem.write_u32(pause_word, mem.u32(pause_word) & ~1u);
    frame();
    EXPECT_EQ(mem.u8(k + 0x4C), 2);
}

}  // namespace
