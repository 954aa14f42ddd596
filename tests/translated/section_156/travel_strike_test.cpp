// The travelling strike: the colours by variant, and the travel frame by
// frame against the path's rule (step by height and object type, progress,
// blended colour, alpha, reach W in double precision, scale), with the hit
// test's arguments and the end of the travel.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

constexpr uint32_t colour_state = 0x80372CB0, move_state = 0x80372F8C, hit_test = 0x80372D9C, end_state = 0x80373634;
constexpr uint32_t descriptor = 0x80387C3C;
// The synthetic constants: K, H, A285, A, B, C.
constexpr double k_limit = 2.0, a285 = 0.3, a_factor = 0.1, b_factor = 0.07, c_factor = 0.09;
constexpr float h_least = 4.0f;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

struct Path {
    uint16_t type;
    uint8_t variant;
    float sx, sy, sz, fx, fy, fz;
};

// The words of one frame's particle and hit test by the travel's rule.
struct Expected {
    std::vector<uint32_t> particle;  // a1, a2, a3, then 24 stack words
    std::array<uint32_t, 3> hit;     // x, z, reach
    bool ends;
    float x, y, z, reach;
};
Expected expected_frame(const Path& p, uint16_t n, std::array<uint8_t, 4> a, std::array<uint8_t, 4> b) {
    const float h = p.sy - p.fy;
    float s = 1.0f;
    if (p.type == 285 && n <= 4) s = static_cast<float>(static_cast<double>(h) / 12.0);
    else if (h < 6.0f) s = static_cast<float>(static_cast<double>(h) / 6.0);
    else if (h > 10.0f) s = static_cast<float>(static_cast<double>(h) / 10.0);
    const float y = p.sy - static_cast<float>(n) * s;
    const float hp = static_cast<double>(h) < k_limit ? h_least : h;
    const float t = std::clamp((p.sy - y) / hp, 0.0f, 1.0f);
    const float x = p.sx + (p.fx - p.sx) * t, z = p.sz + (p.fz - p.sz) * t;
    std::array<uint32_t, 3> rgb1{a[0], a[1], a[2]};
    if (p.variant != 1)
        for (int c = 0; c < 3; ++c) rgb1[c] = static_cast<uint32_t>(std::trunc(static_cast<float>(a[c]) + static_cast<float>(b[c] - a[c]) * t / 2.0f));
    const auto alpha = static_cast<uint32_t>(std::trunc(192.0f * t + 63.0f));
    float w = static_cast<float>((p.type == 285 ? a285 : a_factor) * n);
    if (y <= p.fy) w *= 2.0f;
    const float scale = n < 5 ? static_cast<float>(b_factor * n) : static_cast<float>(c_factor * (n + 10));
    Expected e;
    e.particle = {p.variant == 1 ? 47u : 48u, bits(x), bits(y), bits(z), rgb1[0], rgb1[1], rgb1[2], alpha, rgb1[0], rgb1[1], rgb1[2], 0,
                  b[0], b[1], b[2], alpha, b[0], b[1], b[2], 0, 1, 60, bits(scale), bits(scale), bits(scale), bits(w), 5};
    e.hit = {bits(x), bits(z), bits(w + 1.0f)};
    e.ends = !(y > p.fy && n + 1 < 13);
    e.x = x, e.y = y, e.z = z, e.reach = w + 1.0f;
    return e;
}

class TravelStrike : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        mem.write_words(descriptor, {0x00156301, 0x40, 0, colour_state, 0});
        mem.write_f64(0x8038B448, k_limit);
        mem.write_f32(0x8038B450, h_least);
        mem.write_f64(0x8038B458, a285);
        mem.write_f64(0x8038B460, a_factor);
        mem.write_f64(0x8038B468, b_factor);
        mem.write_f64(0x8038B470, c_factor);
        hits = std::make_unique<testbench::PatchedEntryFake>(hit_test, velquora::section_156::ranged_marker_reach_test);
    }
    void TearDown() override {
        hits.reset();
        Section156Test::TearDown();
    }
    uint32_t start(const Path& p) {
        mem.write_u16(task_a + 0x36, p.type);
        const uint32_t e = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, descriptor}).v0_u32();
        mem.write_u8(e + 0x40, p.variant);
        const float words[6] = {p.sx, p.sy, p.sz, p.fx, p.fy, p.fz};
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(e + 0x6C + 4 * i, words[i]);
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(e + 0x80 + 4 * i, words[3 + i]);
        mem.write_u32(e + 0x8C, task_a);
        mem.write_u32(e + 0x90, task_b);
        return e;
    }
    std::array<uint8_t, 4> colour(uint32_t at) const { return {mem.u8(at), mem.u8(at + 1), mem.u8(at + 2), mem.u8(at + 3)}; }
    // Runs the travel to its end; the number of frames of the move state.
    int travel(uint32_t e, const Path& p) {
        call_handler(colour_state, e);
        EXPECT_EQ(handler_of(e), move_state);
        const auto a = colour(e + 0x34), b = colour(e + 0x38);
        const Path path = p;
        for (uint16_t n = 0; n < 20; ++n) {
            const Expected x = expected_frame(path, n, a, b);
            testbench::MemorySnapshot before(rdram());
            call_handler(move_state, e);
            EXPECT_EQ(unexpected_changes(before, {{e + 0x1C, 4}, {e + 0x3C, 2}, {e + 0x44, 4}, {e + 0x4E, 2}, {e + 0x80, 12}}), "") << n;
            const testbench::RecordedCall& d = effects->direct.calls().back();
            std::vector<uint32_t> got{d.a1, d.a2, d.a3};
            got.insert(got.end(), d.stack, d.stack + 24);
            EXPECT_EQ(got, x.particle) << "frame n = " << n;
            EXPECT_EQ(effects->direct.calls().size(), n + 1u);
            const testbench::RecordedCall& h = hits->calls().back();
            EXPECT_EQ((std::array<uint32_t, 4>{h.a0, h.a1, h.a2, h.a3}), (std::array<uint32_t, 4>{e, x.hit[0], x.hit[1], x.hit[2]})) << n;
            EXPECT_EQ(mem.u16(e + 0x3C), n + 1);
            if (x.ends) {
                EXPECT_EQ(handler_of(e), end_state);
                EXPECT_EQ(mem.f32(e + 0x80), x.x);
                EXPECT_EQ(mem.f32(e + 0x84), x.y);
                EXPECT_EQ(mem.f32(e + 0x88), x.z);
                EXPECT_EQ(mem.f32(e + 0x44), x.reach);
                return n + 1;
            }
            EXPECT_EQ(handler_of(e), move_state) << n;
        }
        return -1;
    }
    std::unique_ptr<testbench::RecordingFake> hits;
};

// {variant, colour A, colour B}
struct ColourCase { uint8_t variant; std::array<uint8_t, 4> a, b; };
class TravelColours : public TravelStrike, public testing::WithParamInterface<ColourCase> {};
TEST_P(TravelColours, TheVariantSetsBothTrailColoursAndTheCountersAreCleared) {
    const ColourCase c = GetParam();
    const uint32_t e = start({80, c.variant, 0, 10, 0, 0, 2, 20});
    for (uint32_t at : {0x3Cu, 0x4Cu, 0x4Eu}) mem.write_u16(e + at, 9);
    mem.write_u8(e + 0x7C, 1);
    mem.write_u8(e + 0x7D, 1);
    testbench::MemorySnapshot before(rdram());
    call_handler(colour_state, e);
    EXPECT_EQ(colour(e + 0x34), c.a);
    EXPECT_EQ(colour(e + 0x38), c.b);
    for (uint32_t at : {0x3Cu, 0x4Cu, 0x4Eu}) EXPECT_EQ(mem.u16(e + at), 0) << at;
    EXPECT_EQ(mem.u8(e + 0x7C), 0);
    EXPECT_EQ(mem.u8(e + 0x7D), 0);
    EXPECT_EQ(unexpected_changes(before, {{e + 0x1C, 4}, {e + 0x34, 12}, {e + 0x4C, 4}, {e + 0x7C, 2}}), "");
}
INSTANTIATE_TEST_SUITE_P(Variants, TravelColours, testing::Values(
    ColourCase{1, {0xFF, 0xFF, 0x40, 0xFF}, {0xFF, 0x20, 0x00, 0x00}}, ColourCase{2, {0xFF, 0xFF, 0xFF, 0xFF}, {0x80, 0xA0, 0xC0, 0x00}},
    ColourCase{0, {0xFF, 0xA0, 0xFF, 0xFF}, {0xBE, 0x00, 0xFF, 0x00}}, ColourCase{7, {0xFF, 0xA0, 0xFF, 0xFF}, {0xBE, 0x00, 0xFF, 0x00}}));

// {path, frames of the travel}
struct TravelCase { const char* name; Path path; int frames; };
class TravelPath : public TravelStrike, public testing::WithParamInterface<TravelCase> {};
TEST_P(TravelPath, FrameByFrameAlongThePath) {
    const TravelCase c = GetParam();
    const uint32_t e = start(c.path);
    EXPECT_EQ(travel(e, c.path), c.frames);
}
INSTANTIATE_TEST_SUITE_P(Paths, TravelPath, testing::Values(
    // h = 8: step 1.0, the ninth frame (n = 8) reaches the end height
    TravelCase{"h8", {80, 0, 1, 10, 2, 9, 2, 30}, 9},
    // h = 3: step 0.5, the seventh frame (n = 6)
    TravelCase{"h3", {80, 1, 0, 5, 0, 4, 2, 12}, 7},
    // h = 12 and 30: step h / 10, eleven frames
    TravelCase{"h12", {80, 2, 0, 12, 0, -5, 0, 5}, 11}, TravelCase{"h30", {80, 3, 0, 40, 0, 3, 10, 3}, 11},
    // type 285: h / 12 for n = 0..4, then the ordinary step: the height jumps at n = 5
    TravelCase{"type285", {285, 0, 0, 10, 0, 0, 2, 16}, 9},
    // below K the progress divides by H
    TravelCase{"h1_5", {80, 0, 0, 3.5f, 0, 6, 2, 6}, 7},
    // no height: the first frame ends it, with W doubled
    TravelCase{"h0", {80, 2, 3, 2, 3, 3, 2, 3}, 1}),
    [](const testing::TestParamInfo<TravelCase>& row) { return std::string(row.param.name); });

TEST_F(TravelStrike, TheRuleItselfOnLiterals) {
    // The h = 8 path at its ninth frame: y = F.y, t = 1, W = 2 x A x 8 (double product), alpha 255,
    // the colour halfway from A to B; the h = 3 path at n = 2: y = 4.0, t = 1/3.
    const Expected last = expected_frame({80, 0, 1, 10, 2, 9, 2, 30}, 8, {0xFF, 0xA0, 0xFF, 0xFF}, {0xBE, 0x00, 0xFF, 0x00});
    EXPECT_EQ(last.y, 2.0f);
    EXPECT_EQ(last.particle[7], 255u);
    EXPECT_EQ((std::vector<uint32_t>{last.particle[4], last.particle[5], last.particle[6]}), (std::vector<uint32_t>{222, 80, 255}));
    EXPECT_EQ(last.particle[25], bits(2.0f * static_cast<float>(0.1 * 8)));
    EXPECT_EQ(last.particle[22], bits(static_cast<float>(0.09 * 18)));
    const Expected mid = expected_frame({80, 1, 0, 5, 0, 4, 2, 12}, 2, {0xFF, 0xFF, 0x40, 0xFF}, {0xFF, 0x20, 0x00, 0x00});
    EXPECT_EQ(mid.y, 4.0f);
    EXPECT_EQ(mid.particle[7], 127u) << "192 / 3 + 63 = 127";
    EXPECT_EQ(mid.particle[4], 0xFFu);
    // Each synthetic factor makes its double product differ from a single one on a frame the paths run.
    const auto differs = [](double factor, int n) { return static_cast<float>(factor * n) != static_cast<float>(factor) * static_cast<float>(n); };
    EXPECT_TRUE(differs(a_factor, 9));
    EXPECT_TRUE(differs(a285, 3));
    EXPECT_TRUE(differs(b_factor, 3));
    EXPECT_TRUE(differs(c_factor, 7 + 10));
}

TEST_F(TravelStrike, TheType285HeightJumpsWhenTheOrdinaryStepTakesOver) {
    const Path p{285, 0, 0, 10, 0, 0, 2, 16};
    const uint32_t e = start(p);
    call_handler(colour_state, e);
    std::vector<float> heights;
    for (int n = 0; n < 6; ++n) {
        call_handler(move_state, e);
        heights.push_back(std::bit_cast<float>(effects->direct.calls().back().a3));
    }
    const float s = static_cast<float>(8.0 / 12.0);
    EXPECT_EQ(heights, (std::vector<float>{10.0f, 10.0f - s, 10.0f - 2 * s, 10.0f - 3 * s, 10.0f - 4 * s, 5.0f}));
}

}  // namespace
