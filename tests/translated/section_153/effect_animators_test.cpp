// The animating frame routines (sprite animators, held glows, the orbit
// emitter's own object, the violet burst's spheres, the empty routine), every
// member through get_function with a memory diff each frame: the alpha of
// object 0 frame by frame to the frame the effect ends, and the moves, scales,
// turns and colours each member makes.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <optional>

#include "section153_rig.h"
#include "velquora/section_006.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;

// None of the three has an exact binary form, so a sum rounded at the wrong point is more likely
// to show up than with round numbers.
constexpr float ax = 0.3f, ay = 1.7f, az = -2.9f;

// A single widened to double, the step added, the sum stored as a single.
float plus(float v, double step) { return static_cast<float>(static_cast<double>(v) + step); }

// Shared helpers for the frame routines: an effect is started by its kind at a fixed position, and
// later frames go through the routine table. The expected values are worked out beside it in the
// same precision and order.
class Animators : public Section153Test {
protected:
    uint32_t started(uint8_t kind, float vy = 0.0f) { return Section153Test::started(kind, ax, ay, az, vy); }
    // Alpha is the last byte of the colour word at +0x48. That is why the colour checks mask with
    // 0xFFFFFF00: the alpha may change in the same frame.
    uint8_t alpha(uint32_t task) const { return mem.u8(object_record(task) + 0x4B); }
    void set_alpha(uint32_t task, uint8_t a) { mem.write_u8(object_record(task) + 0x4B, a); }
    // The routine is looked up by the kind byte at task +0x90, so a test also covers the table
    // entry for its kind.
    void run(uint32_t task) { call_handler(frame_routines[mem.u8(task + 0x90)], task); }
    // Flag 315 is bit 3 of byte 39, flag 305 bit 1 of byte 38. The whole byte is stored, so a
    // second flag within the same byte would erase the first.
    void set_flag(uint32_t flag) { mem.write_u8(0x8008DC20 + (flag >> 3), static_cast<uint8_t>(1u << (flag & 7))); }
    // The expected angles go through the program's own sine and cosine, which take 8192 units to
    // the turn, so the comparison does not depend on another library's rounding.
    float sin13(int32_t a) { return call(s6::sin_13bit_address, {a}).f0; }
    float cos13(int32_t a) { return call(s6::cos_13bit_address, {a}).f0; }
};

// ---- alpha traces -----------------------------------------------------------------------------------

// In by `in` while the counter is below `until`, held at `until`, out by `out` after, ending below `out`.
std::vector<uint8_t> in_hold_out(uint8_t start, int in, int until, int out) {
    std::vector<uint8_t> a;
    int v = start;
    for (int n = 0;; ++n) {
        if (n < until) v = (v + in) & 0xFF;
        else if (n > until) v = (v - out) & 0xFF;
        a.push_back(static_cast<uint8_t>(v));
        if (n > until && v < out) return a;
    }
}
// The last value is the first one below the step: 172 by 6 ends at 4. When the start is a multiple
// of the step the trace runs to 0, as with 192 by 16, because a value equal to the step still
// continues.
std::vector<uint8_t> fade(uint8_t start, int out) {
    std::vector<uint8_t> a;
    for (int v = start;;) {
        v = (v - out) & 0xFF;
        a.push_back(static_cast<uint8_t>(v));
        if (v < out) return a;
    }
}
// Kinds 5 and 8: in by 32 (8-bit) until above 223, then 255, out by 10.
std::vector<uint8_t> flash(uint8_t start) {
    std::vector<uint8_t> a;
    int v = start;
    do {
        v = (v + 32) & 0xFF;
        if (v > 223) v = 255;
        a.push_back(static_cast<uint8_t>(v));
    } while (v != 255);
    const std::vector<uint8_t> rest = fade(255, 10);
    a.insert(a.end(), rest.begin(), rest.end());
    return a;
}

struct AlphaCase {
    const char* name;
    uint8_t kind;
    // Empty means that the effect keeps the alpha its start routine gave it; the trace then has to
    // begin from that value, such as 172 for kind 3.
    std::optional<uint8_t> start_alpha;  // written after the start routine, else the start routine's
    std::vector<uint32_t> flags;         // game flags set from the start
    std::function<std::vector<uint8_t>()> trace;
};

const std::vector<AlphaCase>& alpha_cases() {
    static const std::vector<AlphaCase> table = {
        {"FadingSprite", 3, std::nullopt, {}, [] { return fade(172, 6); }},
        {"FlashFromZeroReaches255OnItsSeventhFrame", 5, 0, {}, [] { return flash(0); }},
        {"FlashFromItsStart", 5, std::nullopt, {}, [] { return flash(128); }},
        {"StreakWrapsFromItsOpaqueStart", 8, std::nullopt, {}, [] { return flash(255); }},
        {"SpinningColumn", 10, std::nullopt, {}, [] {
             std::vector<uint8_t> a;
             int v = 0;
             // Eight frames up by 16 reach 128, which holds until frame 46. From frame 47 it falls
             // by 4, so 32 more frames end it at 0 on frame 78.
             for (int k = 1;; ++k) {
                 if (k < 9) v += 16;
                 else if (k >= 47) v -= 4;
                 a.push_back(static_cast<uint8_t>(v));
                 if (k >= 47 && v < 4) return a;
             }
         }},
        {"TintedRingEndsOnItsTwelfthFrame", 11, std::nullopt, {}, [] { return in_hold_out(0, 60, 4, 32); }},
        {"Ring", 20, std::nullopt, {}, [] { return in_hold_out(0, 60, 4, 32); }},
        {"TumblingShape", 21, std::nullopt, {}, [] { return in_hold_out(0, 50, 4, 24); }},
        {"ColourRampFlashFloorsAtZero", 22, std::nullopt, {}, [] {
             std::vector<uint8_t> a;
             for (int v = 140;;) {
                 // This fade stops at zero instead of wrapping: 140 falls to 12 in eight frames,
                 // and the ninth gives 0 and ends the effect.
                 v = v < 16 ? 0 : v - 16;
                 a.push_back(static_cast<uint8_t>(v));
                 if (v == 0) return a;
             }
         }},
        {"OrbitingSpriteEndsAtN14", 24, std::nullopt, {}, [] { return in_hold_out(0, 60, 4, 24); }},
        {"SwellSprite", 26, std::nullopt, {}, [] {
             // The alpha stands at 192 for the eight frames in which the sprite grows, then falls
             // by 6 to 0.
             std::vector<uint8_t> a(8, 192);
             const std::vector<uint8_t> rest = fade(192, 6);
             a.insert(a.end(), rest.begin(), rest.end());
             return a;
         }},
        {"SpinningDisc", 27, std::nullopt, {}, [] { return in_hold_out(0, 55, 4, 16); }},
        {"GrowingFade", 32, std::nullopt, {}, [] { return fade(192, 16); }},
        {"CyclingGlowWithItsFlagSet", 6, std::nullopt, {315}, [] {
             std::vector<uint8_t> a;
             for (int v = 8; v <= 240; v += 8) a.push_back(static_cast<uint8_t>(v));
             a.push_back(255);  // the 31st frame: 248 is above 247
             // With its flag already set the glow turns round as soon as it reaches 255. The steps
             // of 2 then pass through odd numbers and end at 1.
             for (int v = 253; v >= 1; v -= 2) a.push_back(static_cast<uint8_t>(v));
             return a;
         }},
        {"PulsingGlowWithItsFlagSetNeverRises", 9, std::nullopt, {305}, [] {
             // The alpha stays 0 through these nine frames. The first subtraction of 2 then wraps
             // to 254, so the fade runs almost the full range although the glow never became
             // visible.
             std::vector<uint8_t> a(4 + 3 + 1 + 1, 0);  // countdown 7: eight frames growing, one shrinking
             for (int v = 254; v >= 0; v -= 2) a.push_back(static_cast<uint8_t>(v));
             return a;
         }},
        {"VioletBurstWraps", 29, 40, {}, [] {
             std::vector<uint8_t> a;
             for (int v = 40;;) {
                 v = (v - 16) & 0xFF;
                 a.push_back(static_cast<uint8_t>(v));
                 // Unlike the plain fades, this one also ends when the value equals its step. From
                 // 40 it gives 24 and then 8.
                 if (v <= 16) return a;
             }
         }},
    };
    return table;
}

class AnimatorAlpha : public Animators, public ::testing::WithParamInterface<AlphaCase> {};

// Runs the effect until it ends and compares the whole alpha sequence. Each frame is also checked
// for writes outside the permitted ranges, which include the task's bytes from +0x2C to +0xB3.
TEST_P(AnimatorAlpha, FadesFrameByFrameToTheFrameItEnds) {
    const AlphaCase& c = GetParam();
    for (uint32_t flag : c.flags) set_flag(flag);
    rng->script({3});  // kind 9's countdown: 4 + 3
    const uint32_t task = started(c.kind);
    if (c.start_alpha) set_alpha(task, *c.start_alpha);
    const std::vector<uint8_t> want = c.trace();
    std::vector<uint8_t> got;
    // One frame more than the trace is allowed, so an effect that lives too long fails through an
    // extra value instead of looping without end.
    for (size_t f = 0; f < want.size() + 1 && alive(task, c.kind); ++f) {
        // The record's address is taken before the frame, since the task may be gone after it. The
        // last alpha can still be read at that address.
        const uint32_t k = object_record(task);
        const testbench::MemorySnapshot before(rdram());
        run(task);
        EXPECT_EQ(unexpected_changes(before, {{0x80400000, 0x80000}, {0x800892B0, 0x200}, {task + 0x2C, 0x88}}), "") << f;
        got.push_back(mem.u8(k + 0x4B));
    }
    EXPECT_EQ(got, want);
    EXPECT_FALSE(alive(task, c.kind));
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Members, AnimatorAlpha, ::testing::ValuesIn(alpha_cases()),
                         [](const ::testing::TestParamInfo<AlphaCase>& p) { return std::string(p.param.name); });

// ---- the members' moves -----------------------------------------------------------------------------------

TEST_F(Animators, TheFadingSpriteFollowsTheEffectAndStretchesInZ) {
    const uint32_t task = started(3);
    const uint32_t k = object_record(task);
    // The scale is carried along and rounded to single after each step, as the routine does;
    // multiplying the step by the frame number could round differently.
    float z_scale = mem.f32(k + 0x20);
    for (int f = 0; f < 3; ++f) {
        mem.write_f32(task + 0x94, 10.0f + static_cast<float>(f));
        run(task);
        z_scale = plus(z_scale, d_at(0x80389B78));
        EXPECT_EQ(mem.f32(k + 0x04), 10.0f + static_cast<float>(f));
        EXPECT_EQ(mem.f32(k + 0x08), ay);
        EXPECT_EQ(mem.f32(k + 0x20), z_scale);
    }
}

TEST_F(Animators, FlashSpinningColumnAndTintedRingTakeTheSceneColoursEveryFrame) {
    for (uint8_t kind : {uint8_t{5}, uint8_t{10}, uint8_t{11}}) {
        const uint32_t task = started(kind);
        // The colours are set after the start, so the values found in the record must come from
        // the frame routine. The second change shows that it reads them again and does not keep
        // the first set.
        set_scene_colours({1, 2, 3}, {4, 5, 6});
        run(task);
        const uint32_t k = object_record(task);
        EXPECT_EQ(mem.u32(k + 0x48) & 0xFFFFFF00u, 0x01020300u) << unsigned{kind};
        EXPECT_EQ(mem.u32(k + 0x4C) & 0xFFFFFF00u, 0x04050600u) << unsigned{kind};
        set_scene_colours({7, 8, 9}, {10, 11, 12});
        run(task);
        EXPECT_EQ(mem.u32(k + 0x48) & 0xFFFFFF00u, 0x07080900u) << "while they change";
    }
}

TEST_F(Animators, TheStreakSlowsDownAndStretchesWithItsSpeed) {
    const uint32_t task = started(8, 3.0f);
    const uint32_t k = object_record(task);
    float vy = 3.0f;
    for (int f = 0; f < 3; ++f) {
        run(task);
        // The speed is reduced first, and the stretch along y is taken from the reduced speed of
        // the same frame, not from the one before.
        vy = static_cast<float>(static_cast<double>(vy) * d_at(0x80389BC0));
        EXPECT_EQ(mem.f32(task + 0x44), vy);
        EXPECT_EQ(mem.f32(k + 0x1C), static_cast<float>(d_at(0x80389BC8) * static_cast<double>(vy)));
    }
}

TEST_F(Animators, TheSpinningColumnTurnsFasterEveryFrameAndThins) {
    for (uint8_t direction : {uint8_t{0}, uint8_t{1}}) {
        const uint32_t task = started(10);
        mem.write_u8(task + 0xA8, direction);
        const uint32_t k = object_record(task);
        mem.write_u16(k + 0x12, 8000);
        int32_t heading = 8000;
        for (uint32_t step = 1; step <= 4; ++step) {
            run(task);
            // The turn grows by 20 each frame. From 8000 it goes to 8020, 8060, 8120 and then
            // 8200, which wraps to 8; in the other direction it goes down to 7800.
            heading = (heading + (direction == 0 ? 20 : -20) * static_cast<int32_t>(step)) & 0x1FFF;
            EXPECT_EQ(mem.u16(k + 0x12), static_cast<uint32_t>(heading));
            const float width = static_cast<float>(1.5 / (6.0 * step));
            EXPECT_EQ(mem.f32(k + 0x18), width);
            EXPECT_EQ(mem.f32(k + 0x20), width);
            // The height uses the counter before it is raised, while the turn and the width use it
            // afterwards, hence step - 1 here and step above. On the first frame the squared term
            // is therefore zero.
            const double n = step - 1;
            EXPECT_EQ(mem.f32(k + 0x1C), static_cast<float>(d_at(0x80389BF0) + d_at(0x80389BE8) * (n * n)));
        }
        EXPECT_EQ(mem.f32(k + 0x18), 0.0625f) << "0.25 / k";
    }
}

// Both x and z are expected at the same grown value taken from x, while the height stays as it
// was.
TEST_F(Animators, TheRingsGrowInXAndZ) {
    for (auto [kind, step] : {std::pair{uint8_t{11}, 0x80389BF8u}, std::pair{uint8_t{20}, 0x80389CE8u}}) {
        const uint32_t task = started(kind);
        const uint32_t k = object_record(task);
        const float x = mem.f32(k + 0x18), y = mem.f32(k + 0x1C);
        run(task);
        const float grown = static_cast<float>(static_cast<double>(x) + d_at(step));
        EXPECT_EQ(mem.f32(k + 0x18), grown);
        EXPECT_EQ(mem.f32(k + 0x20), grown);
        EXPECT_EQ(mem.f32(k + 0x1C), y);
    }
}

TEST_F(Animators, TheTumblingShapeTurnsAboutTwoAxesAndGrows) {
    const uint32_t task = started(21);
    const uint32_t k = object_record(task);
    mem.write_u16(k + 0x10, 8000);
    mem.write_u16(k + 0x14, 100);
    mem.write_u16(k + 0x12, 1234);
    const float x = mem.f32(k + 0x18), y = mem.f32(k + 0x1C), z = mem.f32(k + 0x20);
    run(task);
    // 8341 wraps to 149 within 13 bits. The angle at +0x12 is given a value of its own to show
    // that this routine leaves it alone.
    EXPECT_EQ(mem.u16(k + 0x10), (8000u + 341u) & 0x1FFF);
    EXPECT_EQ(mem.u16(k + 0x14), 441u);
    EXPECT_EQ(mem.u16(k + 0x12), 1234u);
    EXPECT_EQ(mem.f32(k + 0x18), plus(x, d_at(0x80389CF0)));
    EXPECT_EQ(mem.f32(k + 0x1C), plus(y, d_at(0x80389CF8)));
    EXPECT_EQ(mem.f32(k + 0x20), z);
}

TEST_F(Animators, TheColourRampRunsDownOverEightFramesAndStays) {
    const uint32_t task = started(22);
    const uint32_t k = object_record(task);
    // The usual start of 140 would end the effect on its ninth frame, so the alpha is raised to
    // last through all ten.
    mem.write_u8(k + 0x4B, 255);
    for (int32_t n = 0; n < 10; ++n) {
        const uint32_t before = mem.u32(k + 0x48);
        run(task);
        const uint32_t c = mem.u32(k + 0x48);
        // In frames 0 to 3 the first colour byte holds while the other two follow the factors 4 to
        // 1. In frames 4 to 7 the first two move by the same factors and the third holds; from
        // frame 8 nothing changes.
        if (n < 4) {
            EXPECT_EQ(c >> 24, before >> 24) << n;
            EXPECT_EQ((c >> 16) & 0xFF, static_cast<uint8_t>(static_cast<int32_t>(d_at(0x80389D10) + d_at(0x80389D08) * (4 - n))));
            EXPECT_EQ((c >> 8) & 0xFF, static_cast<uint8_t>(static_cast<int32_t>(d_at(0x80389D18) * (4 - n))));
        } else if (n < 8) {
            EXPECT_EQ(c >> 24, static_cast<uint8_t>(static_cast<int32_t>(d_at(0x80389D20) * (8 - n)))) << n;
            EXPECT_EQ((c >> 16) & 0xFF, static_cast<uint8_t>(static_cast<int32_t>(d_at(0x80389D28) * (8 - n))));
            EXPECT_EQ((c >> 8) & 0xFF, (before >> 8) & 0xFF);
        } else {
            EXPECT_EQ(c & 0xFFFFFF00u, before & 0xFFFFFF00u) << n;
        }
    }
}

TEST_F(Animators, TheColourRampEndsAtOnceOnItsTaskBit) {
    const uint32_t task = started(22);
    mem.write_u8(object_record(task) + 0x4B, 255);
    run(task);
    EXPECT_TRUE(alive(task, 22));
    // The alpha was raised to 255 and one frame has passed, so the fade is far from its end and
    // the task bit must be what stops the effect.
    mem.write_u32(task + 0x30, 0x20);
    run(task);
    EXPECT_FALSE(alive(task, 22));
}

TEST_F(Animators, TheOrbitingSpriteClosesInAlongACircleAndNeverWritesX) {
    // The fourth draw becomes the angle at +0xA0. The first three are fixed at zero so that the
    // script lines up with it.
    rng->script({0, 0, 0, 1000});
    const uint32_t task = started(24);
    const uint32_t k = object_record(task);
    mem.write_f32(k + 0x04, -77.0f);
    EXPECT_EQ(mem.u16(task + 0xA0), 1000u);
    for (int32_t n = 0; n < 3; ++n) {
        run(task);
        // The radius shrinks by one a frame from 14. The product with the cosine or sine is
        // rounded to single before it is added to the start position in double.
        const float r = static_cast<float>(14 - n);
        EXPECT_EQ(mem.f32(k + 0x08), static_cast<float>(static_cast<double>(ay) + static_cast<double>(r * cos13(1000)))) << n;
        EXPECT_EQ(mem.f32(k + 0x0C), static_cast<float>(static_cast<double>(az) + static_cast<double>(r * sin13(1000)))) << n;
        EXPECT_EQ(mem.f32(k + 0x04), -77.0f);
    }
}

TEST_F(Animators, TheSwellSpriteSwellsForEightFramesThenShrinks) {
    const uint32_t task = started(26);
    const uint32_t k = object_record(task);
    float s = mem.f32(k + 0x18);
    for (int n = 0; n < 10; ++n) {
        // Frames 0 to 7 add the first step and the later ones subtract the second; the three axes
        // must agree after each frame.
        run(task);
        s = n < 8 ? plus(s, d_at(0x80389D48))
                  : plus(s, -d_at(0x80389D50));
        for (uint32_t axis = 0; axis < 3; ++axis) EXPECT_EQ(mem.f32(k + 0x18 + 4 * axis), s) << n;
    }
}

TEST_F(Animators, TheSpinningDiscsZLagsItsXByTheSecondStep) {
    const uint32_t task = started(27);
    const uint32_t k = object_record(task);
    mem.write_u16(k + 0x12, 8000);
    float x = mem.f32(k + 0x18);
    for (int n = 0; n < 3; ++n) {
        run(task);
        // The x scale takes two steps per frame, and z receives the value between them. The next
        // frame starts from x, so z's own old value plays no part. Three turns of 1365 bring the
        // heading from 8000 to 3903.
        const float first = plus(x, d_at(0x80389D58));
        x = plus(first, d_at(0x80389D60));
        EXPECT_EQ(mem.f32(k + 0x20), first);
        EXPECT_EQ(mem.f32(k + 0x18), x);
    }
    EXPECT_EQ(mem.u16(k + 0x12), (8000u + 3u * 1365u) & 0x1FFF);
}

TEST_F(Animators, TheGrowingFadeGrowsXAndZEachFromItsOwnValue) {
    const uint32_t task = started(32);
    const uint32_t k = object_record(task);
    const float x = mem.f32(k + 0x18), y = mem.f32(k + 0x1C), z = mem.f32(k + 0x20);
    run(task);
    EXPECT_EQ(mem.f32(k + 0x18), plus(x, d_at(0x80389DB8)));
    EXPECT_EQ(mem.f32(k + 0x20), plus(z, d_at(0x80389DB8)));
    EXPECT_EQ(mem.f32(k + 0x1C), y);
}

TEST_F(Animators, TheCyclingGlowsSecondColourSwingsWithTheFrame) {
    const uint32_t task = started(6);
    const uint32_t k = object_record(task);
    for (int32_t n = 0; n < 3; ++n) {
        run(task);
        const int32_t rates[3] = {100, 120, 140};
        for (uint32_t ch = 0; ch < 3; ++ch) {
            // Each channel swings between 1 and 255 at its own rate. In frame 0 the cosine is 1
            // and the three are equal at 255; after that 100, 120 and 140 units a frame pull them
            // apart.
            const float v = 127.0f * cos13((n * rates[ch]) % 8192) + 128.0f;
            EXPECT_EQ(mem.u8(k + 0x4C + ch), static_cast<uint8_t>(static_cast<int32_t>(v))) << n << " " << ch;
        }
    }
}

TEST_F(Animators, TheCyclingGlowHoldsAt255UntilItsFlag) {
    const uint32_t task = started(6);
    // 255 is reached on the 31st frame, so most of the 200 frames show the hold. The first frame
    // after the flag is set already gives 253.
    for (int f = 0; f < 200; ++f) run(task);
    EXPECT_EQ(alpha(task), 255u);
    EXPECT_EQ(mem.u8(task + 0xA8), 1u);
    set_flag(315);
    run(task);
    EXPECT_EQ(alpha(task), 253u);
}

TEST_F(Animators, ThePulsingGlowGrowsShrinksForOneFrameAndHoldsBelow181) {
    set_scene_colours({21, 22, 23}, {24, 25, 26});
    rng->script({1});  // countdown 5
    const uint32_t task = started(9);
    const uint32_t k = object_record(task);
    EXPECT_EQ(mem.u16(task + 0x3C), 5u);
    float s = mem.f32(k + 0x18);
    std::vector<uint32_t> phases;
    for (int f = 0; f < 40; ++f) {
        run(task);
        phases.push_back(mem.u8(task + 0xA8));
        EXPECT_LE(alpha(task), 180u);
        EXPECT_EQ(mem.u32(k + 0x48) & 0xFFFFFF00u, 0x15161700u);
        // A countdown of 5 gives six growing frames, 0 to 5, because the frame that reaches zero
        // still grows. Frame 6 shrinks once, and from then on the scale must not move.
        if (f < 6) s = plus(s, d_at(0x80389BD8));
        else if (f == 6) s = plus(s, -d_at(0x80389BE0));
        EXPECT_EQ(mem.f32(k + 0x18), s) << f;
        EXPECT_EQ(mem.f32(k + 0x20), s) << f;
    }
    EXPECT_EQ(phases[5], 1u) << "countdown 5: six frames growing";
    EXPECT_EQ(phases[6], 2u) << "one frame shrinking";
    EXPECT_EQ(mem.u32(k + 0x30), 0x40000000u | glow_block);
    EXPECT_EQ(alpha(task), 180u) << "up by 8 to above 172, then 180";
}

TEST_F(Animators, ThePulsingGlowSendsAFlashOnItsFirstFrameAndEverySixteenth) {
    const uint32_t task = started(9);
    std::vector<int> flash_frames;
    for (int f = 0; f < 40; ++f) {
        // New effects are found by comparing the list before and after each frame. The flashes
        // themselves are not run here, so they stay in the list and are not taken for new ones
        // later.
        const std::vector<uint32_t> before = effects();
        run(task);
        for (uint32_t e : effects())
            if (std::find(before.begin(), before.end(), e) == before.end()) {
                EXPECT_EQ(mem.u8(e + 0x90), 5u);
                EXPECT_EQ(mem.f32(e + 0x44), f_at(0x80389BD0));
                flash_frames.push_back(f);
            }
    }
    EXPECT_EQ(flash_frames, (std::vector<int>{0, 16, 32}));
}

TEST_F(Animators, TheOrbitEmittersObjectBrightensBy4Below240) {
    const uint32_t task = started(25);
    // Starting at 236 puts the limit one step away: 236 rises to 240, and 240 is no longer below
    // the limit, so it stays.
    set_alpha(task, 236);
    run(task);
    EXPECT_EQ(alpha(task), 240u);
    run(task);
    EXPECT_EQ(alpha(task), 240u);
    const uint32_t child = effects().back();
    EXPECT_EQ(mem.u8(child + 0x90), 24u);
    EXPECT_EQ(mem.f32(child + 0x40), static_cast<float>(ScriptedRng::rule(rng->draws() - 1, 8192))) << "the draw as velocity x";
}

TEST_F(Animators, TheVioletSpheresSwellEachByItsOwnStep) {
    const uint32_t task = started(29);
    const uint32_t k0 = object_record(task, 0), k1 = object_record(task, 1);
    const float s0 = mem.f32(k0 + 0x18), s1 = mem.f32(k1 + 0x18);
    run(task);
    const float n0 = plus(s0, d_at(0x80389D70));
    const float n1 = plus(s1, d_at(0x80389D78));
    for (uint32_t axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(mem.f32(k0 + 0x18 + 4 * axis), n0);
        EXPECT_EQ(mem.f32(k1 + 0x18 + 4 * axis), n1);
    }
    // The burst loses 16 a frame, so both spheres began at 220. They share the fade although their
    // growth differs.
    EXPECT_EQ(mem.u8(k0 + 0x4B), 204u);
    EXPECT_EQ(mem.u8(k1 + 0x4B), 204u);
}

TEST_F(Animators, TheEmptyFrameRoutineLeavesTheTaskAsItIs) {
    const uint32_t task = started(28);
    // The routine may store its arguments in the stack slots that the calling convention reserves
    // at sp, so those 8 bytes are exempt. Anything else changed over the 100 frames fails the
    // test.
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    const testbench::MemorySnapshot before(rdram());
    for (int f = 0; f < 100; ++f) run(task);
    EXPECT_TRUE(alive(task, 28));
    EXPECT_EQ(unexpected_changes(before, {{sp, 8}}), "");
}

}  // namespace
