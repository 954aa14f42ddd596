// The spark emitters on scripted random draws: the pattern choice and its
// starting values, the drifting field (a start counter of 1 emits at once,
// grey and bright particles, the grey emission's skipped flag test), the
// stream's kinds and speed, the four-particle burst, the two point emitters,
// and the empty idle handlers.
#include <bit>

#include "placed_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace state_test {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// The selecting handler and the five patterns it can start, numbered 0 to 4 in the order drift,
// stream, burst_once, point, point_b.
constexpr uint32_t select = 0x80137D00, drift = 0x80137E10, stream = 0x801381D0, burst_once = 0x801383CC;
constexpr uint32_t point = 0x801387CC, point_b = 0x80138B90;
// The end states, one for each pattern in the same order.
constexpr uint32_t idle_a = 0x801381C4, idle_b = 0x801383C0, idle_c = 0x801387C0, idle_d = 0x80138B84, idle_e = 0x80138F48;
constexpr uint32_t spawn = placed_spawn, flag = 13;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// One recorded spawn call with its arguments sorted into fields; particle() fills it.
struct Particle {
    float x, y, z, vx, vy, vz;
    uint32_t colour[7];  // red, green, blue, second red, green, blue, alpha
    uint8_t alpha_change;
    float scale;
    uint32_t kind;
};

// Handlers are called directly with run(), and the fake for set_task_handler records each
// requested change of state. A switch therefore shows in last_handler(), and the test itself
// decides which handler runs next.
class SparkEmitters : public PlacedTaskTest {
protected:
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    testbench::PatchedEntryFake rng{s11::rng_next_address, s11::rng_next};
    testbench::PatchedEntryFake particles{s11::spawn_task_from_table_75c40_address, s11::spawn_task_from_table_75c40};
    void SetUp() override {
        PlacedTaskTest::SetUp();
        // The flag is set by default, so a test that wants an emitter to stop clears it.
        mem.write_u16(spawn + 0x10, flag);
        set_flag(true);
        // Distinct constants, so a result shows which one was used: 40.0 and -60.0 are the
        // starting x of drift and stream, 0.5 and -0.25 the grey drift steps, 1.5 and 2.0 the
        // bright ones, -1.0 and 0.125 the stream's steps.
        mem.write_f32(0x8018DCB4, 40.0f);
        mem.write_f32(0x8018DCB8, -60.0f);
        mem.write_f64(0x8018DCC0, 0.5);
        mem.write_f64(0x8018DCC8, -0.25);
        mem.write_f64(0x8018DCD0, 1.5);
        mem.write_f64(0x8018DCD8, 2.0);
        mem.write_f64(0x8018DCE0, -1.0);
        mem.write_f64(0x8018DCE8, 0.125);
        mem.write_f32(0x8018DCF0, 0.75f);
        mem.write_f32(0x8018DCF4, 2.5f);
        mem.write_f32(0x8018DCF8, 3.5f);
        // The spawn point in signed tenths: 10.0, -2.0 and 5.5.
        mem.write_u16(spawn + 0x06, 100);
        mem.write_u16(spawn + 0x08, static_cast<uint16_t>(-20));
        mem.write_u16(spawn + 0x0A, 55);
    }
    void set_flag(bool on) { mem.write_u8(flags_main + 1, on ? 0x20 : 0); }
    // Returns 0 when no change of handler was requested, which lets a pattern case use 0 for
    // staying put.
    uint32_t last_handler() const { return handler.calls().empty() ? 0 : handler.calls().back().a1; }
    // The first two floats arrive in f12 and f14; the later ones come as raw words in a2, a3 and
    // on the stack and are cast back. The fall and loop arguments are checked here, so every
    // particle a test reads is covered.
    Particle particle(size_t i) const {
        const auto& c = particles.calls().at(i);
        Particle p{};
        p.x = c.f12;
        p.y = c.f14;
        p.z = std::bit_cast<float>(c.a2);
        p.vx = std::bit_cast<float>(c.a3);
        p.vy = std::bit_cast<float>(c.stack[0]);
        p.vz = std::bit_cast<float>(c.stack[1]);
        EXPECT_EQ(c.stack[2], bits(0.0f)) << "no fall";
        for (int k = 0; k < 7; ++k) p.colour[k] = c.stack[3 + k];
        p.alpha_change = static_cast<uint8_t>(c.stack[10]);
        p.scale = std::bit_cast<float>(c.stack[11]);
        p.kind = c.stack[12];
        EXPECT_EQ(c.stack[13], 0u) << "no loop";
        return p;
    }
    // The grey look takes no colour draws; all seven values are fixed.
    static void expect_grey(const Particle& p) {
        const uint32_t grey[] = {75, 75, 75, 50, 50, 50, 128};
        for (int k = 0; k < 7; ++k) EXPECT_EQ(p.colour[k], grey[k]) << k;
        EXPECT_EQ(p.alpha_change, 8);
    }
    // The bright look of the draws g, b1, b2, b3.
    static void expect_bright(const Particle& p, uint32_t g, uint32_t b1, uint32_t b2, uint32_t b3) {
        // The first draw is the blue of the first colour. The next is added to 224, and with the
        // limit of 31 asked for it the sum stays within a byte.
        const uint32_t bright[] = {255, 255, g, 224 + b1, b2, b3, 255};
        for (int k = 0; k < 7; ++k) EXPECT_EQ(p.colour[k], bright[k]) << k;
        EXPECT_EQ(p.alpha_change, 8);
    }
};

struct PatternCase {
    uint16_t pattern;
    uint32_t next;
};
class PatternChoice : public SparkEmitters, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternChoice, TheFlagStartsThePattern) {
    mem.write_u16(spawn + 0x12, GetParam().pattern);
    // Tried first with the flag clear, when even a valid pattern must not start.
    set_flag(false);
    run(select);
    EXPECT_TRUE(handler.calls().empty());
    set_flag(true);
    run(select);
    EXPECT_EQ(last_handler(), GetParam().next);
}
// 5 and 0xFFFF lie outside the five patterns, so the selector requests no handler even with the
// flag set.
INSTANTIATE_TEST_SUITE_P(Patterns, PatternChoice,
                         ::testing::Values(PatternCase{0, drift}, PatternCase{1, stream}, PatternCase{2, burst_once},
                                           PatternCase{3, point}, PatternCase{4, point_b}, PatternCase{5, 0},
                                           PatternCase{0xFFFF, 0}));

TEST_F(SparkEmitters, TheDriftAndStreamStartFromTheirData) {
    mem.write_u16(spawn + 0x16, 77);
    run(select);
    EXPECT_EQ(mem.f32(t + 0x94), 40.0f);
    EXPECT_EQ(mem.f32(t + 0x98), -996.0f);
    EXPECT_EQ(mem.u16(t + 0x9E), 77u);
    mem.write_u16(spawn + 0x12, 1);
    // A value the record does not hold, so that it shows whether the stream overwrites the counter
    // as the drift does.
    mem.write_u16(t + 0x9E, 5);
    run(select);
    EXPECT_EQ(mem.f32(t + 0x94), -60.0f);
    EXPECT_EQ(mem.u16(t + 0x9E), 5u) << "the stream keeps its counter";
}

TEST_F(SparkEmitters, DriftWithACounterOfOneEmitsAtOnceAndAGreyEmissionSkipsTheFlagTest) {
    // The counter goes from 1 to 2, and the drift emits when it is even. A record value of 0 would
    // wait one frame.
    mem.write_u16(spawn + 0x16, 1);
    run(select);
    // The draws are the look, three position offsets and the scale. x is 3 + 40.5 - 10 = 33.5,
    // where 40.5 is the start 40.0 plus the grey step 0.5.
    rng.script_returns({4 /* & 3 = 0: grey */, 3, 4, 5, 6});
    // Cleared before the emitting frame, so that staying in drift proves the test was skipped. The
    // next frame, which emits nothing, does test the flag and goes idle.
    set_flag(false);
    run(drift);
    ASSERT_EQ(particles.calls().size(), 1u);
    const Particle p = particle(0);
    EXPECT_EQ(p.x, 3.0f + 40.5f - 10.0f);
    EXPECT_EQ(p.y, 14.0f) << "4 + 20 - 10: a height of the field, not of the emitter";
    EXPECT_EQ(p.z, 5.0f + -996.25f - 10.0f);
    EXPECT_EQ(p.vx, 0.0f);
    expect_grey(p);
    EXPECT_EQ(p.scale, static_cast<float>(6 / 20.0));
    EXPECT_EQ(p.kind, 10u);
    EXPECT_EQ(mem.u16(t + 0x9C), 0xFFFFu);
    EXPECT_EQ(mem.u16(t + 0x9E), 2u);
    EXPECT_EQ(last_handler(), drift) << "no flag test in a grey frame";
    run(drift);  // n = 3: no emission, the flag test
    EXPECT_EQ(particles.calls().size(), 1u);
    EXPECT_EQ(last_handler(), idle_a);
}

TEST_F(SparkEmitters, DriftBrightParticlesTakeKinds11To13) {
    run(select);  // counter 0: the first frame (n = 1) waits
    // 0x7E & 3 = 2 selects kind 10 + 2 = 12. The waiting frame draws nothing, so the script is
    // still whole when the second frame emits.
    rng.script_returns({0x7E /* & 3 = 2 */, 1, 2, 3, 100, 4, 5, 6, 12});
    run(drift);
    EXPECT_TRUE(particles.calls().empty());
    run(drift);
    ASSERT_EQ(particles.calls().size(), 1u);
    const Particle p = particle(0);
    EXPECT_EQ(p.kind, 12u);
    expect_bright(p, 100, 4, 5, 6);
    EXPECT_EQ(p.scale, static_cast<float>(12 / 40.0));
    // 41.5 is 40.0 plus the bright step 1.5, and -994.0 is -996.0 + 2.0, so the waiting frame did
    // not move the field.
    EXPECT_EQ(p.x, 1.0f + 41.5f - 10.0f);
    EXPECT_EQ(p.z, 3.0f + -994.0f - 10.0f);
    EXPECT_EQ(rng.calls()[0].a0, 123u);
    EXPECT_EQ(rng.calls()[4].a0, 128u);
    EXPECT_EQ(rng.calls()[5].a0, 31u);
    EXPECT_EQ(rng.calls()[8].a0, 15u);
    EXPECT_EQ(last_handler(), drift) << "the flag is still set";
}

TEST_F(SparkEmitters, TheStreamEmitsEveryEighthFrameWithKinds5430) {
    mem.write_u16(spawn + 0x12, 1);
    run(select);
    // An empty script makes every draw 9, so all five particles get the same look and just the
    // kind varies.
    rng.script_returns({}, 9);
    // 40 frames at one particle in eight give five, one more than the four kinds, so the fifth
    // shows the cycle starting again at 5.
    for (int frame = 1; frame <= 40; ++frame) run(stream);
    ASSERT_EQ(particles.calls().size(), 5u);
    const uint32_t kinds[] = {5, 4, 3, 0, 5};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(particle(i).kind, kinds[i]) << i;
    const Particle p = particle(0);
    // -60.0 - 1.0 = -61.0 and -996.0 + 0.125 = -995.875: one step has been taken by the first
    // emission, not eight.
    EXPECT_EQ(p.x, -61.0f);
    EXPECT_EQ(p.y, 10.0f);
    EXPECT_EQ(p.z, -995.875f);
    EXPECT_EQ(p.vx, -0.152f);
    EXPECT_EQ(p.vy, 0.0f);
    EXPECT_EQ(p.vz, 0.75f);
    EXPECT_EQ(p.scale, static_cast<float>(9 / 10.0));
    expect_bright(p, 9, 9, 9, 9);
    set_flag(false);
    run(stream);
    EXPECT_EQ(last_handler(), idle_b);
}

TEST_F(SparkEmitters, TheBurstEmitsExactlyFourParticlesEvenWithTheFlagCleared) {
    set_flag(false);
    // Four draws for each of the three bright particles; the grey fourth one needs none.
    rng.script_returns({1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24});
    run(burst_once);
    ASSERT_EQ(particles.calls().size(), 4u);
    const float px = static_cast<float>(100 / 10.0), py = static_cast<float>(-20 / 10.0), pz = static_cast<float>(55 / 10.0);
    const struct {
        float y, scale;
        // The heights alternate between the spawn point and 20 units above it. 2.5 and 3.5 are the
        // constants from SetUp.
        uint32_t kind;
    } rows[] = {{py, 1.0f, 14}, {py + 20.0f, 2.5f, 11}, {py, 3.5f, 8}, {py + 20.0f, 1.0f, 10}};
    for (size_t i = 0; i < 4; ++i) {
        const Particle p = particle(i);
        EXPECT_EQ(p.x, px) << i;
        EXPECT_EQ(p.y, rows[i].y) << i;
        EXPECT_EQ(p.z, pz) << i;
        EXPECT_EQ(p.scale, rows[i].scale) << i;
        EXPECT_EQ(p.kind, rows[i].kind) << i;
    }
    expect_bright(particle(0), 1, 2, 3, 4);
    expect_bright(particle(1), 11, 12, 13, 14);
    expect_bright(particle(2), 21, 22, 23, 24);
    expect_grey(particle(3));
    // A single call does all the work and goes idle, without looking at the flag.
    EXPECT_EQ(last_handler(), idle_c);
}

// The two point emitters behave alike and differ in their idle handler and in the particle kinds
// they use.
struct PointCase {
    uint32_t handler, idle, grey_kind, bright_kinds[3];
};
class PointEmitters : public SparkEmitters, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointEmitters, EveryThirdFrameAParticleNearTheSpawnPoint) {
    const PointCase& c = GetParam();
    // A bright particle takes nine draws: look, three offsets, four colour values, scale. The grey
    // one takes five: look, three offsets, scale.
    rng.script_returns({1 /* bright, first kind */, 2, 3, 4, 50, 1, 2, 3, 9, 0 /* grey */, 5, 6, 7, 8});
    run(c.handler);
    run(c.handler);
    EXPECT_TRUE(particles.calls().empty());
    run(c.handler);  // n = 3
    ASSERT_EQ(particles.calls().size(), 1u);
    const double px = 100 / 10.0f, py = -20 / 10.0f, pz = 55 / 10.0f;
    Particle p = particle(0);
    EXPECT_EQ(p.kind, c.bright_kinds[0]);
    expect_bright(p, 50, 1, 2, 3);
    EXPECT_EQ(p.scale, static_cast<float>(9 / 30.0));
    // The offset draw is centred by subtracting 5: 2 + 10.0 - 5 = 7.0. It is computed in double
    // and narrowed once.
    EXPECT_EQ(p.x, static_cast<float>(2 + px - 5.0));
    EXPECT_EQ(p.y, static_cast<float>(3 + py - 5.0));
    EXPECT_EQ(p.z, static_cast<float>(pz + 4 - 5.0));
    EXPECT_EQ(rng.calls()[1].a0, 10u);
    EXPECT_EQ(mem.u16(t + 0x9C), 0xFFFFu);
    run(c.handler);
    run(c.handler);
    // Cleared between frames 5 and 6, so the grey emission in frame 6 must ignore it and frame 7
    // is the first to go idle.
    set_flag(false);
    run(c.handler);  // n = 6: grey, the flag test skipped
    ASSERT_EQ(particles.calls().size(), 2u);
    p = particle(1);
    EXPECT_EQ(p.kind, c.grey_kind);
    expect_grey(p);
    EXPECT_EQ(p.scale, static_cast<float>(8 / 20.0));
    EXPECT_EQ(handler.calls().size(), 0u);
    run(c.handler);
    EXPECT_EQ(last_handler(), c.idle);
    for (uint32_t bright = 1; bright <= 3; ++bright) {
        rng.script_returns({static_cast<int32_t>(bright), 0, 0, 0, 0, 0, 0, 0, 0});
        // A counter of 2 becomes 3 in the next run, which emits at once without two waiting
        // frames.
        mem.write_u16(t + 0x9E, 2);
        particles.clear_calls();
        run(c.handler);
        EXPECT_EQ(particle(0).kind, c.bright_kinds[bright - 1]) << bright;
    }
}
// Grey kind first, then the kinds for looks 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Kinds, PointEmitters,
                         ::testing::Values(PointCase{point, idle_d, 10, {9, 12, 13}}, PointCase{point_b, idle_e, 2, {1, 4, 5}}));

TEST_F(SparkEmitters, IdleHandlersChangeNothing) {
    // Each idle handler is called directly with the task and its objects; none may ask for another
    // handler, so a finished emitter stays finished.
    for (uint32_t idle : {idle_a, idle_b, idle_c, idle_d, idle_e}) call(idle, {t, placed_objects}, {});
    EXPECT_TRUE(handler.calls().empty());
}

}  // namespace
}  // namespace state_test
