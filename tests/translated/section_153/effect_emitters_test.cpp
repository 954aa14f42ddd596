// The emitting frame routines, every member through get_function: what each
// throws frame by frame (particles, random draws, child effects) and on which
// frame it ends, one fully specified particle per kind compared bit for bit
// with scripted random numbers, the 13-particle ring, and bursts that find no
// free task node.
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "section153_rig.h"
#include "velquora/section_006.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;

// An anchor no float sum rounds the same way in single and in double.
constexpr float ax = 0.3f, ay = 1.7f, az = -2.9f;

// The whole sum is done in double and rounded to float once, at the end; the bit-for-bit
// comparisons depend on that. The draw is turned into a signed number before k is taken off, so a
// small draw gives a negative offset instead of wrapping. With r = 777, k = 500 and an anchor of
// 0.3 the result is 2.77 + 0.3 = 3.07.
float off(float anchor, uint32_t r, int32_t k, double divisor = 100.0) {
    return static_cast<float>(static_cast<double>(static_cast<int32_t>(r) - k) / divisor + static_cast<double>(anchor));
}
// Base and divisor are addresses of doubles read through d_at, not values, so the expected scale
// follows the constants in memory. The quotient and the sum stay in double until the final cast.
float scale_of(uint32_t base, uint32_t divisor, uint32_t r) {
    return static_cast<float>(d_at(base) + static_cast<double>(r) / d_at(divisor));
}
// The bias goes in first, then the sign is turned, then minus is taken off, and the order matters.
// For r = 199, bias 0, negate and minus 5 the result is -1.99 - 5 = -6.99. When r + bias is 0 and
// negate is set, the result is -0.0, which a bitwise comparison tells apart from +0.0.
float vel(uint32_t r, int32_t bias, bool negate = false, double minus = 0.0) {
    double q = static_cast<double>(static_cast<int32_t>(r) + bias) / 100.0;
    if (negate) q = -q;
    return static_cast<float>(q - minus);
}
// Negative alpha steps are compared as unsigned words, so -4 is expected as 0xFFFFFFFC.
uint32_t word(int32_t v) { return static_cast<uint32_t>(v); }

// Lets a table row be written with plain numbers, the step as a signed one.
ParticleCall particle(float x, float y, float z, float vx, float vy, float vz, float rise, std::array<uint32_t, 3> c1,
                      std::array<uint32_t, 3> c2, uint32_t alpha, int32_t step, float scale, uint32_t type) {
    // Positional initialisation: the order here must match the field order of ParticleCall. The
    // closing true is not looked at by expect_same, which leaves the created flag to the tests
    // that run out of task nodes.
    return {x, y, z, vx, vy, vz, rise, {c1[0], c1[1], c1[2]}, {c2[0], c2[1], c2[2]}, alpha, word(step), scale, type, 0, true};
}

// Floats are compared as bit patterns, so a difference in the last bit or in the sign of a zero
// fails, where == would let +0.0 and -0.0 pass as equal. The name array runs parallel to both
// value arrays and must be kept in the same order.
void expect_same(const ParticleCall& got, const ParticleCall& want) {
    const float gf[] = {got.x, got.y, got.z, got.vx, got.vy, got.vz, got.rise, got.scale};
    const float wf[] = {want.x, want.y, want.z, want.vx, want.vy, want.vz, want.rise, want.scale};
    const char* names[] = {"x", "y", "z", "vx", "vy", "vz", "rise", "scale"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(std::bit_cast<uint32_t>(gf[i]), std::bit_cast<uint32_t>(wf[i])) << names[i] << " " << gf[i] << " vs " << wf[i];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got.colour1[i], want.colour1[i]) << "colour 1 " << i;
        EXPECT_EQ(got.colour2[i], want.colour2[i]) << "colour 2 " << i;
    }
    EXPECT_EQ(got.alpha, want.alpha);
    EXPECT_EQ(got.alpha_step, want.alpha_step);
    EXPECT_EQ(got.type, want.type);
    // Checked against a fixed 0 rather than want.variant, so a case that needed another variant
    // could not be expressed through this function.
    EXPECT_EQ(got.variant, 0u);
}

// Fixture for effects started at the common anchor. The player is placed only by tests that ask
// for it, at a position far from the anchor, so a particle built on the wrong one of the two shows
// up at once.
class Emitters : public Section153Test {
protected:
    // The player object of kind 2: its kind record at word +0x2C.
    static constexpr uint32_t player = 0x80570000, player_record = 0x80570100;
    // The table of particle cases repeats these three numbers as literals, because these members
    // are protected and the table is built in a free function. Change both together.
    static constexpr float px = -11.1f, py = 4.4f, pz = 7.7f;
    // Builds the chain a frame routine follows to the player: the pointer at gs + 0xE0, the record
    // pointer at +0x2C of the object, then x, y and z at +4, +8 and +0xC of the record.
    void place_player() {
        mem.write_u32(gs + 0xE0, player);
        mem.write_u32(player + 0x2C, player_record);
        mem.write_f32(player_record + 4, px);
        mem.write_f32(player_record + 8, py);
        mem.write_f32(player_record + 0xC, pz);
    }
    // This overload hides the base one with explicit coordinates, hence the qualified call.
    uint32_t started(uint8_t kind) { return Section153Test::started(kind, ax, ay, az); }
};

// ---- one particle per kind, bit for bit -------------------------------------------------------------

struct ParticleCase {
    const char* name;
    uint8_t kind;
    size_t index;                  // among the particles of the effect's first frame
    // Has to cover the draws of earlier particles in the same frame too, since the expected values
    // index into it from the frame's first draw. It is empty where the expected particle uses no
    // draw.
    std::vector<uint32_t> script;  // the first draws of the frame
    // Receives the same script that was fed to the generator, so each expected value is computed
    // from the draws and not typed in by hand.
    std::function<ParticleCall(const std::vector<uint32_t>& r)> expected;
};

// The table is a function-local static, built on the first call, so it is ready whenever the suite
// instantiation below asks for it.
const std::vector<ParticleCase>& particle_cases() {
    using R = std::vector<uint32_t>;
    static const std::vector<ParticleCase> table = {
        {"ExplosionSpark", 0, 0, {777, 3, 999},
         [](const R& r) {
             // The height is anchored at ay + 1.0f, a sum made before off widens it to double.
             // With r[1] = 3 the y is (3 - 400) / 100 + 2.7 = -1.27.
             return particle(off(ax, r[0], 500), off(ay + 1.0f, r[1], 400), off(az, r[2], 500), 0, 0, 0, 0, {255, 255, 30},
                             {200, 100, 0}, 70, -4, f_at(0x80389B3C), 11);
         }},
        {"ExplosionFireball", 0, 1, {},
         [](const R&) {
             return particle(ax, ay + 6.0f, az, 0, 0, 0, 0, {255, 132, 0}, {148, 20, 0}, 160, -5, f_at(0x80389B40), 14);
         }},
        {"SmokePuff", 1, 0, {13, 187},
         [](const R& r) {
             return particle(off(ax, r[0], 100), ay, off(az, r[1], 100), 0, f_at(0x80389B50), 0, 0, {75, 75, 75}, {50, 50, 50},
                             130, -4, f_at(0x80389B54), 4);
         }},
        {"PlayerSmoke", 2, 0, {599, 0, 19},
         [](const R& r) {
             return particle(off(-11.1f, r[0], 300), 4.4f + 2.0f, off(7.7f, r[1], 300), 0, f_at(0x80389B58), 0, 0, {75, 75, 75},
                             {50, 50, 50}, 130, -4, scale_of(0x80389B68, 0x80389B60, r[2]), 4);
         }},
        {"PlayerEmber", 2, 1, {1, 2, 3, 799, 1, 400},
         [](const R& r) {
             // Here all three terms are added in double before the one rounding, unlike the cases
             // that pass ay plus a constant to off. With r[4] = 1 this is -5.99 + 4.4 + 12 =
             // 10.41. Draws 0 to 2 belong to the smoke particle thrown before this one, so the
             // ember starts at r[3].
             const float y = static_cast<float>(static_cast<double>(static_cast<int32_t>(r[4]) - 600) / 100.0 +
                                                static_cast<double>(4.4f) + 12.0);
             return particle(off(-11.1f, r[3], 400), y, off(7.7f, r[5], 400), 0, 0, 0, 0, {255, 122, 0}, {178, 20, 0}, 100, -6,
                             f_at(0x80389B70), 3);
         }},
        {"FireBurst", 4, 0, {1399, 700, 1},
         [](const R& r) {
             return particle(off(ax, r[0], 700), off(ay + 7.0f, r[1], 700), off(az, r[2], 700), 0, 0, 0, 0, {255, 132, 0},
                             {148, 20, 0}, 100, -4, f_at(0x80389B80), 4);
         }},
        {"FireBurstSmoke", 4, 2, {},
         [](const R&) {
             return particle(ax, ay + 15.0f, az, 0, f_at(0x80389B88), 0, 0, {75, 75, 75}, {50, 50, 50}, 200, -2, 0.5f, 2);
         }},
        {"BigFire", 7, 0, {5, 1500, 800, 39, 17, 11},
         [](const R& r) {
             // Two colour parts are random as well: r[3] = 39 gives a green of 142 + 39 = 181 in
             // the first colour, and r[4] = 17 is used unchanged as the green of the second.
             return particle(off(ax, r[0], 800), off(ay, r[1], 800), off(az, r[2], 800), 0, 0, 0, 0, {255, 142 + r[3], 0},
                             {148, r[4], 0}, 180, -4, scale_of(0x80389B90, 0x80389B98, r[5]), 5);
         }},
        {"SparkBurstSpark", 12, 0, {299, 0, 99, 190, 111},
         [](const R& r) {
             // The third speed is biased by +30 and then negated, so it is negative for every
             // draw: r[2] = 99 gives -(99 + 30) / 100 = -1.29. The other two are centred, from
             // r[0] = 299 giving 1.49 to r[1] = 0 giving -1.5.
             return particle(ax, ay, az, vel(r[0], -150), vel(r[1], -150), vel(r[2], 30, true), f_at(0x80389C04),
                             {255, 64 + r[3], 0}, {r[4], 0, 0}, 180, -18, f_at(0x80389C00), 21);
         }},
        {"BigSparkBurstFlash", 13, 0, {},
         [](const R&) {
             return particle(ax, ay + 2.0f, az, 0, 0, 0, 0, {255, 255, 0}, {255, 128, 0}, 120, -6, f_at(0x80389C18), 4);
         }},
        {"BigSparkBurstSpark", 13, 1, {339, 1, 79, 0, 7},
         [](const R& r) {
             // Although this is the second particle, it reads the script from r[0], because the
             // flash before it makes no draws.
             return particle(ax, ay + 2.0f, az, vel(r[0], -170), vel(r[1], -170), vel(r[2], 30, true), f_at(0x80389C20),
                             {255, 64 + r[3], 0}, {r[4], 0, 0}, 180, -12, f_at(0x80389C1C), 21);
         }},
        {"TwoFramePuffBlack", 14, 0, {0, 199, 100, 39},
         [](const R& r) {
             return particle(off(ax, r[0], 100), off(ay, r[1], 100), off(az, r[2], 100), 0, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, 120, -6,
                             scale_of(0x80389C40, 0x80389C38, r[3]), 1);
         }},
        {"FireField", 15, 0, {1199, 3, 600, 20, 30, 99},
         [](const R& r) {
             // The divisor is 10 instead of 100, so r[0] = 1199 moves x by 59.9 rather than 5.99.
             return particle(off(ax, r[0], 600, 10.0), off(ay, r[1], 600, 10.0), off(az, r[2], 600, 10.0), 0, 0, 0, 0,
                             {255, 142 + r[3], 0}, {148, r[4], 0}, 120, -4, scale_of(0x80389C58, 0x80389C60, r[5]), 5);
         }},
        {"GreenSparkleSecondOfPair", 16, 1, {1, 2, 3, 199, 57, 0},
         [](const R& r) {
             // The first particle of the pair uses up draws 0 to 2. Here r[3] = 199 gives 0.99,
             // r[4] = 57 gives 0.07, and r[5] = 0 gives -1.0, which the negation turns into +1.0.
             return particle(ax, ay, az, vel(r[3], -100), vel(r[4], -50), vel(r[5], -100, true), f_at(0x80389C74), {0, 255, 0},
                             {0, 64, 0}, 220, -14, f_at(0x80389C70), 21);
         }},
        {"BigGreenSparkleSpark", 17, 1, {399, 150, 0},
         [](const R& r) {
             return particle(ax, ay, az, vel(r[0], -200), vel(r[1], -150), vel(r[2], -200, true), f_at(0x80389C90),
                             {255, 255, 255}, {20, 255, 118}, 220, -14, f_at(0x80389C8C), 21);
         }},
        {"GreenFireGlow", 18, 0, {999, 500, 0, 59, 39, 0, 33},
         [](const R& r) {
             // All three parts of the second colour have their own draw: 59, 39 and 0 give 79, 254
             // and 118. The scale then takes the seventh draw.
             return particle(off(ax, r[0], 500), off(ay, r[1], 500), off(az, r[2], 500), 0, 0, 0, 0, {255, 255, 255},
                             {20 + r[3], 215 + r[4], 118 + r[5]}, 160, -4, scale_of(0x80389CB0, 0x80389CA8, r[6]), 16);
         }},
        {"BigGreenFireGlow", 19, 0, {1399, 1, 700, 0, 1, 2, 59},
         [](const R& r) {
             return particle(off(ax, r[0], 700), off(ay, r[1], 700), off(az, r[2], 700), 0, 0, 0, 0, {255, 255, 255},
                             {20 + r[3], 215 + r[4], 118 + r[5]}, 160, -4, scale_of(0x80389CD0, 0x80389CC8, r[6]), 16);
         }},
        {"GoldenFlash", 23, 0, {},
         [](const R&) {
             return particle(ax, ay + 4.0f, az, 0, 0, 0, 0, {255, 243, 34}, {255, 102, 0}, 240, -4, f_at(0x80389D30), 6);
         }},
        {"GoldenParticle", 23, 1, {1599, 599, 0, 39, 3, 19},
         [](const R& r) {
             // Nothing is subtracted from this draw, so the offset is never negative: r[1] = 599
             // gives 5.99 above ay + 3.
             const float y = static_cast<float>(static_cast<double>(r[1]) / 100.0 + static_cast<double>(ay + 3.0f));
             return particle(off(ax, r[0], 800), y, off(az, r[2], 800), 0, 0, 0, 0, {255, 200 + r[3], 30}, {255, 60 + r[4], 0},
                             120, -4, scale_of(0x80389D40, 0x80389D38, r[5]), 13);
         }},
        {"SmallFire", 30, 0, {0, 0, 0, 0, 0, 0},
         [](const R& r) {
             // All draws are zero, which pins the lower end of every range: each offset is -5.0,
             // and the colours stay at their bases of 142 and 0.
             return particle(off(ax, r[0], 500), off(ay, r[1], 500), off(az, r[2], 500), 0, 0, 0, 0, {255, 142, 0}, {148, 0, 0},
                             180, -4, scale_of(0x80389D88, 0x80389D80, r[5]), 13);
         }},
        {"SmokeRingFirst", 31, 0, {},
         [](const R&) {
             // At angle 0 the sine is 0 and the cosine 1, so the half-unit speed lies wholly in
             // vz.
             return particle(ax, ay + 3.0f, az, 0.0f, 0, 0.5f, 0, {255, 255, 255}, {128, 128, 128}, 120, -4, f_at(0x80389DA8), 12);
         }},
        {"RedSparkBurstSpark", 33, 0, {0, 199, 100},
         [](const R& r) {
             // r[2] = 100 cancels the bias exactly, and the negation makes the third speed -0.0.
             // The bitwise comparison therefore also checks that the routine negates the value
             // instead of subtracting the other way round.
             return particle(ax, ay, az, vel(r[0], -100), vel(r[1], -50), vel(r[2], -100, true), f_at(0x80389DC4),
                             {255, 255, 255}, {255, 0, 0}, 220, -14, f_at(0x80389DC0), 21);
         }},
        {"RedSparkBurstGlow", 33, 8, {},
         [](const R&) {
             // Index 8 because the eight sparks come first; the glow itself is fixed and needs no
             // script.
             return particle(ax, ay, az, 0, 0, 0, 0, {255, 255, 255}, {255, 0, 0}, 120, -4, f_at(0x80389DC8), 0);
         }},
        {"VioletSpark", 29, 0, {199, 0, 599},
         [](const R& r) {
             // The first speed is -1.99 - 5 = -6.99 for r[0] = 199. The other two are plain
             // centred draws, -2.5 and 2.99.
             return particle(ax, ay, az, vel(r[0], 0, true, 5.0), vel(r[1], -250), vel(r[2], -300), f_at(0x80389D6C),
                             {255, 255, 255}, {100, 0, 255}, 240, -12, f_at(0x80389D68), 21);
         }},
    };
    return table;
}

class EmitterParticle : public Emitters, public ::testing::WithParamInterface<ParticleCase> {};

// Runs only the first frame of each effect. The recorded particles and draw ranges are cleared
// after the start, so the case's index and script count from the frame routine alone.
TEST_P(EmitterParticle, IsItsParticleBitForBit) {
    const ParticleCase& c = GetParam();
    place_player();
    const uint32_t task = started(c.kind);
    particles->particles.clear();
    rng->ranges.clear();
    rng->script(c.script);
    // Taken after the start and the scripting, so that only writes made by the frame routine count
    // as changes.
    const testbench::MemorySnapshot before(rdram());
    call_handler(frame_routines[c.kind], task);
    // An assertion, not an expectation: the next line indexes the vector and must not run if the
    // particle was never thrown.
    ASSERT_GT(particles->particles.size(), c.index);
    expect_same(particles->particles[c.index], c.expected(c.script));
    // Each pair is a start address and a length. The window in the task begins at +0x2C, so it
    // takes in the frame count at +0x3C; a write outside the three windows fails the case.
    EXPECT_EQ(unexpected_changes(before, {{0x80400000, 0x80000}, {0x800892B0, 0x200}, {task + 0x2C, 0x88}}), "");
}

// The name becomes part of the test name, so names in the table must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Members, EmitterParticle, ::testing::ValuesIn(particle_cases()),
                         [](const ::testing::TestParamInfo<ParticleCase>& p) { return std::string(p.param.name); });

// Guards the rounding rule that off stands for. It searches for a draw where one rounding from
// double and step-by-step single arithmetic give different bits, then requires the routine to
// match the first and differ from the second.
TEST_F(Emitters, AnOffsetIsRoundedOnceFromDoubleNotSummedInSingle) {
    // A draw on which the two roundings of the spark's x part.
    uint32_t r = 0;
    const auto single = [](uint32_t d) { return static_cast<float>(static_cast<int32_t>(d) - 500) / 100.0f + ax; };
    while (r < 1000 && std::bit_cast<uint32_t>(off(ax, r, 500)) == std::bit_cast<uint32_t>(single(r))) ++r;
    // If the anchor were changed to one where both ways agree for all 1000 draws, the test would
    // prove nothing, so it stops here.
    ASSERT_LT(r, 1000u) << "the anchor must tell the two roundings apart";
    const uint32_t task = started(0);
    rng->script({r, 0, 0});
    call_handler(frame_routines[0], task);
    EXPECT_EQ(std::bit_cast<uint32_t>(particles->particles[0].x), std::bit_cast<uint32_t>(off(ax, r, 500)));
    EXPECT_NE(std::bit_cast<uint32_t>(particles->particles[0].x), std::bit_cast<uint32_t>(single(r)));
}

// ---- frame by frame ---------------------------------------------------------------------------------

struct Counts {
    size_t particles, draws;
    // Kinds of the effects newly started in the frame, in the order effects() lists them; the
    // comparison is order-sensitive.
    std::vector<uint32_t> children;
};
struct LifeCase {
    const char* name;
    uint8_t kind;
    uint16_t frames;  // frame-routine calls the effect lives
    // Gives the counts for one frame alone, not a running total; n starts at 0.
    std::function<Counts(uint16_t n)> at;
};

const std::vector<LifeCase>& life_cases() {
    using C = Counts;
    static const std::vector<LifeCase> table = {
        {"Explosion", 0, 5,
         [](uint16_t n) {
             // Over the five frames this gives 2, 1, 2, 1 and 14 particles, 20 in all, with three
             // draws each frame. The extra particles use no draws.
             return C{1u + (n == 0) + (n == 2) + (n == 4 ? 13u : 0u), 3, n == 0 ? std::vector<uint32_t>{20} : std::vector<uint32_t>{}};
         }},
        {"SmokePuffs", 1, 11, [](uint16_t) { return C{1, 2, {}}; }},
        {"PlayerSmoke", 2, 16, [](uint16_t n) { return C{1u + (n <= 4 && n % 2 == 0), 3u + (n <= 4 && n % 2 == 0 ? 3u : 0u), {}}; }},
        {"FireBurst", 4, 6, [](uint16_t n) { return C{1u + (n == 0 ? 2u : 0u), 3, {}}; }},
        {"BigFire", 7, 9,
         [](uint16_t n) { return C{2u + (n == 2 ? 5u : 0u) + (n % 2 == 0), 12u + (n == 2 ? 5u : 0u) + (n % 2 == 0 ? 6u : 0u), {}}; }},
        {"SparkBurst", 12, 7, [](uint16_t n) { return C{1u + (n == 0 ? 16u : 0u), 7u + (n == 0 ? 80u : 0u), {}}; }},
        {"BigSparkBurst", 13, 11, [](uint16_t n) { return C{1u + (n == 0 ? 33u : 0u), 7u + (n == 0 ? 160u : 0u), {}}; }},
        {"TwoFramePuff", 14, 2, [](uint16_t) { return C{1, 4, {}}; }},
        {"FireField", 15, 9,
         [](uint16_t n) { return C{2u + (n == 2 ? 5u : 0u) + (n % 2 == 0), 12u + (n == 2 ? 5u : 0u) + (n % 2 == 0 ? 6u : 0u), {}}; }},
        {"GreenSparkle", 16, 11, [](uint16_t n) { return C{(n == 0 ? 6u : 0u) + (n % 2 == 0), (n == 0 ? 18u : 0u) + (n % 2 == 0 ? 4u : 0u), {}}; }},
        {"BigGreenSparkle", 17, 11, [](uint16_t n) { return C{1u + (n == 0 ? 9u : 0u), 4u + (n == 0 ? 24u : 0u), {}}; }},
        {"GreenFire", 18, 11,
         [](uint16_t n) {
             std::vector<uint32_t> kids;
             if (n % 4 == 0) kids.push_back(21);
             if (n == 0) kids.push_back(20);
             // Frame 0 gives two particles, 13 draws and the children 21 then 20. Frames 4 and 8
             // start only a 21, and odd frames throw one particle with 7 draws.
             return C{1u + (n % 2 == 0), 7u + (n % 2 == 0 ? 6u : 0u), kids};
         }},
        {"BigGreenFire", 19, 11,
         [](uint16_t n) {
             std::vector<uint32_t> kids;
             if (n % 4 == 0) kids.push_back(21);
             if (n == 0) kids.push_back(20);
             return C{1u + (n % 2 == 0), 7u + (n % 2 == 0 ? 6u : 0u), kids};
         }},
        {"GoldenBurst", 23, 9,
         [](uint16_t n) {
             // The flash on frame 0 makes no draws, so that frame has two particles but still six
             // draws. Later even frames throw one particle, and odd frames nothing.
             return C{(n == 0) + (n % 2 == 0 ? 1u : 0u), n % 2 == 0 ? 6u : 0u,
                      n == 0 ? std::vector<uint32_t>{26, 27} : std::vector<uint32_t>{}};
         }},
        {"SmallFire", 30, 6, [](uint16_t n) { return C{(n % 2 == 0) + (n % 4 == 0 ? 1u : 0u), (n % 2 == 0 ? 6u : 0u) + (n % 4 == 0 ? 6u : 0u), {}}; }},
        {"SmokeRing", 31, 5, [](uint16_t n) { return C{n == 0 ? 13u : n == 4 ? 1u : 0u, 0, {}}; }},
        {"RedSparkBurst", 33, 1, [](uint16_t) { return C{9, 24, {}}; }},
        {"VioletBurst", 29, 13, [](uint16_t n) { return C{n == 0 ? 16u : 0u, n == 0 ? 48u : 0u, {}}; }},
        {"OrbitEmitter", 25, 61, [](uint16_t) { return C{0, 1, {24}}; }},
    };
    return table;
}

class EmitterLife : public Emitters, public ::testing::WithParamInterface<LifeCase> {};

// Calls the frame routine directly, once per frame, and compares the growth of each counter with
// the table. Since the life check follows the counts, the last frame must both make its full throw
// and end the effect.
TEST_P(EmitterLife, ThrowsItsParticlesEachFrameAndEndsOnItsLastFrame) {
    const LifeCase& c = GetParam();
    place_player();
    const uint32_t task = started(c.kind);
    for (uint16_t n = 0; n < c.frames; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(alive(task, c.kind));
        const size_t p0 = particles->particles.size(), d0 = rng->draws();
        // Children are recognised by address: whatever is listed after the call but was not in
        // this copy is new, and its kind is the byte at +0x90.
        const std::vector<uint32_t> before = effects();
        call_handler(frame_routines[c.kind], task);
        const Counts want = c.at(n);
        EXPECT_EQ(particles->particles.size() - p0, want.particles);
        EXPECT_EQ(rng->draws() - d0, want.draws);
        std::vector<uint32_t> kids;
        for (uint32_t e : effects())
            if (std::find(before.begin(), before.end(), e) == before.end()) kids.push_back(mem.u8(e + 0x90));
        EXPECT_EQ(kids, want.children);
        EXPECT_EQ(alive(task, c.kind), n + 1 < c.frames) << "ends after its last frame's throw";
    }
}

INSTANTIATE_TEST_SUITE_P(Members, EmitterLife, ::testing::ValuesIn(life_cases()),
                         [](const ::testing::TestParamInfo<LifeCase>& p) { return std::string(p.param.name); });

// ---- edge cases ------------------------------------------------------------------------------------------

TEST_F(Emitters, TheRingHasThirteenParticlesAt682UnitStepsEndingEightShortOfATurn) {
    // The step of 682 is 8192 / 12 rounded down, so the thirteenth particle is at 12 * 682 = 8184,
    // almost on top of the first.
    const uint32_t task = started(31);
    call_handler(frame_routines[31], task);
    ASSERT_EQ(particles->particles.size(), 13u);
    for (uint32_t i = 0; i < 13; ++i) {
        const int32_t a = static_cast<int32_t>(682 * i);
        // The expected speeds come from the program's own sine and cosine routines, so this checks
        // the angles and the halving, not the accuracy of those routines.
        const float s = call(s6::sin_13bit_address, {a}).f0, c = call(s6::cos_13bit_address, {a}).f0;
        EXPECT_EQ(particles->particles[i].vx, static_cast<float>(0.5 * static_cast<double>(s))) << i;
        EXPECT_EQ(particles->particles[i].vz, static_cast<float>(0.5 * static_cast<double>(c))) << i;
        EXPECT_EQ(particles->particles[i].vy, 0.0f);
    }
    const float last_s = call(s6::sin_13bit_address, {int32_t{8184}}).f0;
    EXPECT_LT(last_s, 0.0f) << "the last particle points 8 units short of a full turn";
}

// Failing to get a node must not shorten the loop: skipped draws would shift every later random
// number.
TEST_F(Emitters, ABigSparkBurstMakesAllItsDrawsEvenWithoutAFreeTaskNode) {
    const uint32_t task = started(13);
    exhaust_tasks(32);
    call_handler(frame_routines[13], task);
    EXPECT_EQ(particles->particles.size(), 34u) << "flash, 32 sparks, flame";
    // Five draws for each of the 32 sparks and seven for the flame, 167 in all; the flash has
    // none.
    EXPECT_EQ(rng->draws(), 5u * 32u + 7u);
    for (const ParticleCall& p : particles->particles) EXPECT_FALSE(p.created);
    EXPECT_EQ(mem.u16(task + 0x3C), 1u) << "the count goes on";
}

TEST_F(Emitters, TheExplosionEndsOnItsFifthFrameAlsoWithoutFreeNodes) {
    const uint32_t task = started(0);
    exhaust_tasks(32);
    for (int n = 0; n < 5; ++n) {
        ASSERT_TRUE(alive(task, 0));
        call_handler(frame_routines[0], task);
    }
    EXPECT_FALSE(alive(task, 0));
    // The same totals as in the life table, 2 + 1 + 2 + 1 + 14 particles and 5 * 3 draws, so each
    // attempted throw is still made.
    EXPECT_EQ(particles->particles.size(), 20u);
    EXPECT_EQ(rng->draws(), 15u);
}

TEST_F(Emitters, ThePlayersSmokeFollowsThePlayer) {
    place_player();
    const uint32_t task = started(2);
    call_handler(frame_routines[2], task);
    mem.write_f32(player_record + 4, 500.0f);
    // A draw of 300 cancels the offset of 300, leaving x at exactly the player's new 500.0 and
    // allowing an exact comparison.
    rng->script({300, 0, 0});
    const size_t before = particles->particles.size();
    call_handler(frame_routines[2], task);
    EXPECT_EQ(particles->particles[before].x, 500.0f) << "the moved player, not the effect";
}

TEST_F(Emitters, TheFireFieldSpreadsTenTimesWiderThanTheBigFire) {
    const uint32_t task = started(15);
    rng->script({1200, 0, 0, 0, 0, 0});
    call_handler(frame_routines[15], task);
    EXPECT_EQ(particles->particles[0].x, off(ax, 1200, 600, 10.0));
    // Taking the anchor off again rounds a second time, so this uses a tolerance; the line above
    // holds the exact value. (1200 - 600) / 10 is 60.
    EXPECT_FLOAT_EQ(particles->particles[0].x - ax, 60.0f);
    // The flame of an even frame: its scale 0.5 + s/100 is built in the code.
    const auto& flame = particles->particles.back();
    EXPECT_EQ(flame.vy, f_at(0x80389C6C));
    // Frame 0 makes 18 draws, so the flame's last one has index 17 counted from zero. It lies
    // beyond the six scripted values, and its value comes from the generator's rule for a range of
    // 20.
    EXPECT_EQ(flame.scale, static_cast<float>(0.5 + static_cast<double>(ScriptedRng::rule(17, 20)) / 100.0));
}

TEST_F(Emitters, TheGoldenParticlesNeverFallBelowThreeAboveTheEffect) {
    const uint32_t task = started(23);
    // The second zero is the height draw, the lowest possible, so the particle sits exactly on the
    // floor of its range.
    rng->script({0, 0, 0});
    call_handler(frame_routines[23], task);
    ASSERT_EQ(particles->particles.size(), 2u);
    EXPECT_EQ(particles->particles[1].y, ay + 3.0f);
}

TEST_F(Emitters, TheVioletSparksAllFlyTowardMinusX) {
    const uint32_t task = started(29);
    call_handler(frame_routines[29], task);
    ASSERT_EQ(particles->particles.size(), 16u);
    // The speed is -r / 100 - 5 with r never negative, so -5.0 itself is allowed, for a draw of 0.
    for (const ParticleCall& p : particles->particles) EXPECT_LE(p.vx, -5.0f);
}

}  // namespace

namespace {

using namespace section153_rig;

// Derives straight from the base fixture, so no player can be placed by habit and the start
// position has to be given in full.
class EmittersWithoutTheirAnchors : public Section153Test {};

// With a null player pointer the routine has no position to throw from, yet its frame count must
// go on, or the effect would never end.
TEST_F(EmittersWithoutTheirAnchors, WithoutAPlayerThePlayersSmokeThrowsNothingButStillEndsOnItsSixteenthFrame) {
    mem.write_u32(gs + 0xE0, 0);
    const uint32_t task = started(2, 0.0f, 0.0f, 0.0f);
    for (int n = 0; n < 16; ++n) {
        ASSERT_TRUE(alive(task, 2)) << n;
        call_handler(frame_routines[2], task);
    }
    EXPECT_FALSE(alive(task, 2));
    EXPECT_TRUE(particles->particles.empty());
}

TEST_F(EmittersWithoutTheirAnchors, WithoutItsObjectTheOrbitEmitterStillSendsItsSixtyOneSprites) {
    // Must come before the start, because the emitter asks for its object when it is started; the
    // assertion below confirms it got none.
    exhaust_objects();
    const uint32_t task = started(25, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(object_count(task), 0u);
    size_t sprites = 0;
    for (int n = 0; n < 61; ++n) {
        ASSERT_TRUE(alive(task, 25)) << n;
        const size_t before = effects().size();
        call_handler(frame_routines[25], task);
        // On the last frame the emitter leaves the list while its sprite joins it, so the size
        // alone would show no growth. Adding one for the ended emitter makes that frame count as
        // one sprite like the others.
        sprites += effects().size() + (alive(task, 25) ? 0u : 1u) - before;
    }
    EXPECT_FALSE(alive(task, 25));
    EXPECT_EQ(sprites, 61u);
}

}  // namespace
