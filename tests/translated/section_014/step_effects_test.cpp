// The step effects: the two ground casts, the scene and marking test, the
// puff-size draw on every passing frame, each animation row at rates 1.0,
// 0.5 and 0.0 (the random draws pinned to 0, so every "1 in n" fires), the
// spawner's exact argument words for markers and puffs at two yaws, and the
// set-up handler.
#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "testbench/geometric_cast.h"
#include "velquora/section_014.h"

namespace field_test {
namespace {

// setup installs handler_address, which does one frame of work per call: it casts for ground under
// the player and ahead, tests scene and marking, draws the puff size, then picks effects by
// animation id, frame and rate. The cast and the spawner are replaced by fakes, so the tests judge
// a frame by the spawner's argument words and by whether the seed moved.
constexpr uint32_t setup = 0x801C8E48, handler_address = 0x801C8E84;
// Factor on the generator's output. 1.0 / 4535.0 matches the modulus of the seed step, so draws
// then vary with the seed.
constexpr uint32_t rng_scale = 0x8018D530;
constexpr uint32_t seed = 0x801BBBF0 + 0x2A;

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
// The s14 writers take offsets from the section's start, while the constants in these tests are
// full addresses.
uint32_t off(uint32_t address) { return address - 0x801BF1A0; }

// The defaults let a frame pass: player at (10, 0, 20) with yaw 0, scene 77, marking 3 underfoot,
// draws pinned to 0 and an animation id that falls to the default row. A test then changes what it
// is about.
class StepEffects : public FieldTaskTest {
protected:
    void SetUp() override {
        FieldTaskTest::SetUp();
        cast_ = std::make_unique<testbench::GeometricCast>(0x80108480u, velquora::section_11::raycast_nearest_skip_surfaces_1);
        spawn_ = std::make_unique<testbench::PatchedEntryFake>(0x801E02DC, velquora::section_14::spawn_particle_task);
        place(s->player_record, 10.0f, 0.0f, 20.0f, 0);
        mem.write_u16(game_state + 0x04, 77);
        ground(3, 10.0f, 20.0f);
        // Marker scales 0x801E30F0.. as their last byte; the puff sizes; the speed factors.
        for (uint32_t a : {0x801E30F0u, 0x801E30F4u, 0x801E30F8u, 0x801E30FCu, 0x801E3110u, 0x801E3114u, 0x801E3118u,
                           0x801E311Cu, 0x801E3120u, 0x801E3124u, 0x801E3128u, 0x801E3138u})
            s14.f32(off(a), static_cast<float>(a & 0xFF));
        // Three pairs of puff size and height: drawing entry 0 gives 1.5 and 0.25, entry 2 gives
        // 3.5 and 0.75.
        s14.floats(0x21AE8, {1.5f, 0.25f, 2.5f, 0.5f, 3.5f, 0.75f});
        s14.f64(off(0x801E3100), 0.375);
        s14.f64(off(0x801E3108), 0.625);
        s14.f64(off(0x801E3130), 0.875);
        mem.write_f64(rng_scale, 0.0);  // every draw 0
        mem.write_u16(seed, 100);
        animation(0x1900050, 0, 1.0f);
    }
    // A square of ground with the marking, centred on (x, z).
    void ground(uint8_t marking, float x, float z) {
        // The new square replaces the old one and reaches 1.0 each way. The cast ahead lands 5.0
        // away, so one square can't answer both casts and each can be tested alone.
        cast_->clear();
        cast_->add({1, 0.0f, {x - 1.0f, 0, z - 1.0f}, {x + 1.0f, 0, z + 1.0f}, {0, 1, 0}, 3, 0, marking});
    }
    void animation(uint32_t id, uint16_t frame, float rate) {
        mem.write_u32(s->model + 0x1C, id);
        mem.write_u16(s->model + 0x20, frame);
        mem.write_f32(s->model + 0x24, rate);
    }
    void run_handler() { call(handler_address, {s->task, s->object_array}); }
    testbench::GeometricCast& geo() { return *cast_; }
    testbench::RecordingFake& spawn() { return *spawn_; }

    // What a spawn was: a marker of scale s or a puff at angle offset (the first draw 0: size entry 0).
    std::string describe(const testbench::RecordedCall& c) {
        // Stack word 12 is 0 for a marker and 1 for a puff; word 11 is the scale. SetUp gave each
        // marker scale the low byte of its own address, so "marker 248" shows that 0x801E30F8 was
        // read (0xF8 = 248).
        if (c.stack[12] == 0) return "marker " + std::to_string(static_cast<int>(std::bit_cast<float>(c.stack[11])));
        return "puff";
    }
    std::vector<std::string> spawned() {
        std::vector<std::string> out;
        for (const auto& c : spawn().calls()) out.push_back(describe(c));
        return out;
    }

private:
    std::unique_ptr<testbench::GeometricCast> cast_;
    std::unique_ptr<testbench::PatchedEntryFake> spawn_;
};

TEST_F(StepEffects, TheSetUpResetsTheSlotsMakesTheTaskPausableAndInstallsTheHandler) {
    testbench::PatchedEntryFake reset(0x801E0294, velquora::section_14::reset_particle_colors);
    // Starting from 0x0002 makes the expected 0x0003 show that bit 0 is added and the bits already
    // there are kept.
    mem.write_u16(s->task + 0x28, 0x0002);
    call(setup, {s->task, s->object_array});
    EXPECT_EQ(reset.calls().size(), 1u);
    EXPECT_EQ(mem.u16(s->task + 0x28), 0x0003u);
    EXPECT_EQ(mem.u32(s->task + 0x1C), handler_address);
}

// Both casts miss and the handler stops before its first draw, which the unmoved seed shows. The
// second cast is made at y 0.5 and z 20 + 5 = 25, as yaw 0 points along +z.
TEST_F(StepEffects, WithoutGroundUnderOrAheadNothingIsDrawn) {
    geo().clear();
    mem.write_f64(rng_scale, 1.0 / 4535.0);
    run_handler();
    EXPECT_EQ(geo().calls().size(), 2u);
    EXPECT_EQ(mem.u16(seed), 100u) << "no rng_next";
    EXPECT_EQ(spawn().calls().size(), 0u);
    const auto& ahead = geo().calls()[1];
    EXPECT_EQ(ahead.f12, 10.0f);
    EXPECT_EQ(ahead.f14, 0.5f);
    EXPECT_EQ(ahead.a2, bits(25.0f)) << "5.0 ahead along yaw 0";
    EXPECT_EQ(ahead.stack[0], bits(-1.0f));
}

TEST_F(StepEffects, GroundAheadAloneIsEnough) {
    // This square covers z 24 to 26, so the cast at the player's z of 20 misses and the one at 25
    // hits.
    ground(3, 10.0f, 25.0f);
    run_handler();
    EXPECT_EQ(geo().calls().size(), 2u);
    EXPECT_EQ(spawned(), std::vector<std::string>{"marker 56"}) << "the default row's 1 in 30";
}

struct SceneRow {
    uint16_t scene;
    uint8_t marking;
    bool passes;
};
class SceneTest : public StepEffects, public ::testing::WithParamInterface<SceneRow> {};

// Frame 5 of this id spawns nothing, which leaves the puff-size draw as the one use of the
// generator. The seed thus tells whether the frame passed: 100 * 23 + 2345 = 4645, and 4645 mod
// 4535 = 110, against 100 when it is refused.
TEST_P(SceneTest, ScenesAndMarkings) {
    const auto row = GetParam();
    mem.write_u16(game_state + 0x04, row.scene);
    ground(row.marking, 10.0f, 20.0f);
    mem.write_f64(rng_scale, 1.0 / 4535.0);
    animation(0x1680002, 5, 1.0f);  // no effect on this frame
    run_handler();
    // One draw moves the seed once: (100 * 23 + 2345) mod 4535.
    EXPECT_EQ(mem.u16(seed), row.passes ? (100 * 23 + 2345) % 4535 : 100);
    EXPECT_EQ(spawn().calls().size(), 0u);
}

// Markings 2 and 3 pass in scenes 77 and 80, but scene 81 takes marking 2 alone, so the marking
// test depends on the scene. Scene 76 is refused even with marking 3.
INSTANTIATE_TEST_SUITE_P(Rows, SceneTest,
                         ::testing::Values(SceneRow{77, 0, false}, SceneRow{77, 1, false}, SceneRow{77, 2, true},
                                           SceneRow{77, 3, true}, SceneRow{80, 1, false}, SceneRow{80, 2, true},
                                           SceneRow{80, 3, true}, SceneRow{81, 1, false}, SceneRow{81, 2, true},
                                           SceneRow{81, 3, false}, SceneRow{76, 3, false}));

struct AnimationRow {
    const char* name;
    uint32_t id;
    float rate;
    uint16_t frame;
    std::vector<std::string> effects;
};
std::ostream& operator<<(std::ostream& os, const AnimationRow& r) { return os << r.name; }
class AnimationRows : public StepEffects, public ::testing::WithParamInterface<AnimationRow> {};

// The lists are compared in order, so the sequence of spawns within a frame matters as well as
// their kinds.
TEST_P(AnimationRows, SpawnTheirEffects) {
    const auto& row = GetParam();
    animation(row.id, row.frame, row.rate);
    run_handler();
    EXPECT_EQ(spawned(), row.effects);
}

const std::vector<std::string> none{};

INSTANTIATE_TEST_SUITE_P(
    Table, AnimationRows,
    ::testing::Values(
        AnimationRow{"id02_at_13", 0x1680002, 1.0f, 13, {"marker 240"}},
        AnimationRow{"id02_off_frame", 0x1680002, 1.0f, 12, none},
        AnimationRow{"id02_half_rate", 0x1680002, 0.5f, 6, {"marker 240"}},
        AnimationRow{"id02_rate_zero", 0x1680002, 0.0f, 0, {"marker 240"}},
        AnimationRow{"id15_at_10", 0x1680015, 1.0f, 10, {"marker 24", "marker 28"}},
        AnimationRow{"id15_at_30", 0x1680015, 1.0f, 30, {"marker 24", "marker 28"}},
        AnimationRow{"id15_between", 0x1680015, 1.0f, 20, {"marker 28"}},
        AnimationRow{"id15_half_rate", 0x1680015, 0.5f, 15, {"marker 24", "marker 28"}},
        AnimationRow{"id15_rate_zero_once", 0x1680015, 0.0f, 0, {"marker 24", "marker 28"}},
        AnimationRow{"id17", 0x1680017, 1.0f, 3, {"marker 28"}},
        AnimationRow{"id37", 0x1680037, 0.0f, 3, {"marker 28"}},
        AnimationRow{"id38", 0x1680038, 0.5f, 3, {"marker 28"}},
        AnimationRow{"id3E_at_28", 0x168003E, 1.0f, 28, {"marker 244"}},
        AnimationRow{"id3E_half_rate", 0x168003E, 0.5f, 5, {"marker 244"}},
        AnimationRow{"id3F_at_9", 0x168003F, 1.0f, 9, {"puff", "marker 248"}},
        AnimationRow{"id3F_at_15", 0x168003F, 1.0f, 15, {"puff", "marker 252"}},
        AnimationRow{"id3F_half_rate", 0x168003F, 0.5f, 9, {"puff", "marker 248"}},
        AnimationRow{"id3F_rate_zero_both", 0x168003F, 0.0f, 0, {"puff", "marker 248", "puff", "marker 252"}},
        AnimationRow{"id40_at_8", 0x1680040, 1.0f, 8, {"puff"}},
        AnimationRow{"id40_at_18", 0x1680040, 1.0f, 18, {"puff", "marker 16"}},
        AnimationRow{"id4E_at_15", 0x168004E, 1.0f, 15, {"puff", "marker 20"}},
        AnimationRow{"id40_half_rate", 0x1680040, 0.5f, 4, {"puff", "puff", "marker 16"}},
        AnimationRow{"id40_rate_zero_all_six", 0x1680040, 0.0f, 0,
                     {"puff", "puff", "marker 16", "puff", "puff", "puff", "marker 20", "puff"}},
        AnimationRow{"id4C", 0x168004C, 1.0f, 40, {"puff", "puff", "puff", "marker 32"}},
        AnimationRow{"id4D_below_5", 0x168004D, 1.0f, 4,
                     {"marker 40", "puff", "puff", "puff", "puff", "marker 56"}},
        AnimationRow{"id50_at_5", 0x1680050, 1.0f, 5, {"marker 56"}},
        AnimationRow{"id52_half_rate", 0x1680052, 0.5f, 1,
                     {"marker 40", "puff", "puff", "puff", "puff", "marker 56"}},
        AnimationRow{"id51_rate_zero_never_below", 0x1680051, 0.0f, 0, {"marker 56"}},
        AnimationRow{"id1900045_below_5", 0x1900045, 1.0f, 0, {"marker 36", "puff", "puff", "puff", "puff"}},
        AnimationRow{"id1900072_half_rate", 0x1900072, 0.5f, 1, {"marker 36", "puff", "puff", "puff", "puff"}},
        AnimationRow{"id190006A_at_5", 0x190006A, 1.0f, 5, none},
        AnimationRow{"id190006D_rate_zero", 0x190006D, 0.0f, 0, none},
        AnimationRow{"id190006C_the_default_row", 0x190006C, 1.0f, 0, {"marker 56"}},
        AnimationRow{"another_id", 0x1234567, 1.0f, 0, {"marker 56"}}),
    [](const ::testing::TestParamInfo<AnimationRow>& row) { return std::string(row.param.name); });

// The exact words of a marker and of a puff (id 0x168003F at frame 9), at yaw 0 and 0x0800.
class SpawnWords : public StepEffects, public ::testing::WithParamInterface<int16_t> {};

// The expected positions use the guest's own sine and cosine, so exact equality can be asked for.
// This puff sits 3.0 from the player at angle yaw + 0x100, while the marker stays on the player's
// x and z whatever the yaw.
TEST_P(SpawnWords, MarkerAndPuffArguments) {
    const int16_t yaw = GetParam();
    place(s->player_record, 10.0f, 0.0f, 20.0f, yaw);
    animation(0x168003F, 9, 1.0f);
    run_handler();
    ASSERT_EQ(spawn().calls().size(), 2u);
    const auto sn = [this](int32_t a) { return testbench::call_guest(rdram(), &ctx, 0x8001EAD0, {a}).f0; };
    const auto cs = [this](int32_t a) { return testbench::call_guest(rdram(), &ctx, 0x8001EB64, {a}).f0; };
    const int32_t a = yaw + 0x100;
    const auto& puff = spawn().calls()[0];
    EXPECT_EQ(puff.f12, 10.0f + 3.0f * sn(a));
    EXPECT_EQ(puff.f14, 0.0f + 0.25f) << "the height of size entry 0";
    EXPECT_EQ(puff.a2, bits(20.0f + 3.0f * cs(a)));
    EXPECT_EQ(puff.a3, bits(0.0f)) << "no velocity";
    // f12, f14 and a2 carry the position; a3 and words 0 and 1 carry the velocity in x, y, z
    // order. Word 11 is the size and word 12 the choice between puff and marker.
    const uint32_t puff_words[14] = {bits(0.0f), bits(0.0f), bits(0.0f), 128, 128, 128, 0, 0, 0, 150,
                                     0xFFFFFFFE, bits(1.5f), 1, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(puff.stack[i], puff_words[i]) << "puff word " << i;
    const auto& marker = spawn().calls()[1];
    EXPECT_EQ(marker.f12, 10.0f);
    EXPECT_EQ(marker.f14, 3.0f);
    EXPECT_EQ(marker.a2, bits(20.0f));
    EXPECT_EQ(marker.a3, bits(0.0f));
    const uint32_t marker_words[14] = {bits(0.0f), bits(0.0f), bits(0.0f), 160, 160, 160, 0, 0, 0, 80,
                                       0xFFFFFFFF, bits(248.0f), 0, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(marker.stack[i], marker_words[i]) << "marker word " << i;
}

INSTANTIATE_TEST_SUITE_P(Yaws, SpawnWords, ::testing::Values(int16_t{0}, int16_t{0x0800}));

// Frame 8 of this id makes one puff at angle yaw + 0x280 with the 0.375 factor. Its velocity is
// 0.375 * sine in x and 0.375 * cosine in z, with y left at 0.
TEST_F(StepEffects, APuffWithASpeedFactorMovesOutwardAlongItsAngle) {
    place(s->player_record, 10.0f, 0.0f, 20.0f, 0x0800);
    animation(0x1680040, 8, 1.0f);
    run_handler();
    ASSERT_EQ(spawn().calls().size(), 1u);
    const auto& puff = spawn().calls()[0];
    const double sa = testbench::call_guest(rdram(), &ctx, 0x8001EAD0, {0x0800 + 0x280}).f0;
    const double ca = testbench::call_guest(rdram(), &ctx, 0x8001EB64, {0x0800 + 0x280}).f0;
    EXPECT_EQ(puff.a3, bits(static_cast<float>(0.375 * sa)));
    EXPECT_EQ(puff.stack[0], bits(0.0f));
    EXPECT_EQ(puff.stack[1], bits(static_cast<float>(0.375 * ca)));
}

TEST_F(StepEffects, ThePuffSizeIsDrawnOnEveryPassingFrameAndUsedForEveryPuff) {
    // The factor of 0.0 from SetUp has to go, or the search below could not find a seed that draws
    // 2.
    mem.write_f64(rng_scale, 1.0 / 4535.0);
    // Find a seed whose first draw of 3 is 2.
    uint16_t s0 = 0;
    for (; s0 < 4535; ++s0) {
        mem.write_u16(seed, s0);
        if (testbench::call_guest(rdram(), &ctx, 0x8012C6B4, {3}).v0_s32() == 2) break;
    }
    // The probe call itself moves the seed, so the found value is written back for the handler's
    // first draw, the puff size, to come out as 2.
    mem.write_u16(seed, s0);
    animation(0x168003F, 0, 0.0f);  // both puffs
    run_handler();
    // Rate 0.0 gives puff, marker, puff, marker, so calls 0 and 2 are the puffs. Both must have
    // entry 2's size of 3.5, as one draw serves the whole frame.
    ASSERT_EQ(spawn().calls().size(), 4u);
    EXPECT_EQ(spawn().calls()[0].stack[11], bits(3.5f));
    EXPECT_EQ(spawn().calls()[2].stack[11], bits(3.5f));
    EXPECT_EQ(spawn().calls()[2].f14, 0.75f);
}

}  // namespace
}  // namespace field_test
