// The scatter pieces: the set-up, the launch strictly inside the launch
// distance with its velocity, effect and z sound mark (also on the platform
// point itself), and the flight's gravity, spin, trail and end below -400.
#include <bit>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_153.h"

namespace {

using namespace scene38_test;
using testbench::PatchedEntryFake;

namespace sp {
constexpr uint32_t setup = 0x802436EC;
constexpr uint32_t wait = 0x80243828;
constexpr uint32_t fly = 0x80243988;
// The platform point, three floats in a row. The tests write it to set the distance from the
// piece.
constexpr uint32_t point = 0x8025DDA0;
}  // namespace sp

constexpr double launch = 40.0;

// Loads the section and bank the pieces need, seeds their three constants and replaces effect,
// particle and random calls with fakes, so each launch and trail can be checked exactly.
class Scene38Scatter : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        load_section(153);
        write_bank(762, 0x762, 0x1762, 10);
        // The three doubles are the launch distance, the gravity taken from the y speed each
        // frame, and the base that is added to 20 / 100 for the trail's size argument.
        data.f64(base + 0x1BE80, launch);
        data.f64(base + 0x1BE88, 0.5);
        data.f64(base + 0x1BE90, 0.25);
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(0x41 + i));
        effects = std::make_unique<PatchedEntryFake>(velquora::section_153::spawn_effect_task_at_address,
                                                     velquora::section_153::spawn_effect_task_at);
        particles = std::make_unique<PatchedEntryFake>(velquora::section_11::spawn_task_from_table_75c40_address,
                                                       velquora::section_11::spawn_task_from_table_75c40);
        random = std::make_unique<PatchedEntryFake>(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
        // Always returns half the limit passed in, so a draw is fixed and a spread centred on its
        // middle comes out as zero.
        random->on_call([](uint8_t*, zephr_context* c) { c->r2 = static_cast<int32_t>(static_cast<uint32_t>(c->r4) / 2); });
    }
    void TearDown() override {
        random.reset();
        particles.reset();
        effects.reset();
        Scene38Test::TearDown();
    }
    // Makes a piece that has finished its set-up. The position must be written before the frame,
    // because the set-up copies it into the object's record.
    uint32_t piece(float x, float y, float z) {
        const uint32_t t = spawn(sp::setup);
        write_point(t + 0x90, x, y, z);
        frame();
        EXPECT_EQ(handler(t), sp::wait);
        return t;
    }
    // Looks the task up in the kernel's list and does not read the task's own memory, which says
    // nothing reliable once it has been destroyed.
    bool alive(uint32_t t) {
        for (uint32_t c = mem.u32(velquora::kernel::task_globals::task_root); c != 0; c = mem.u32(c))
            if (c == t) return true;
        return false;
    }
    std::unique_ptr<PatchedEntryFake> effects, particles, random;
};

TEST_F(Scene38Scatter, ThePieceIsPlacedWithItsModelAndTheSceneColour) {
    const uint32_t t = piece(-182.0f, 95.0f, 0.0f);
    EXPECT_EQ(mem.u32(first_object(t) + 0x24), 0x80000900u);
    const uint32_t r = first_record(t);
    EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u * 7);
    EXPECT_EQ(mem.u32(r + 0x24) & 0x400u, 0x400u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC017AD28u);
    EXPECT_EQ(mem.f32(r + 4), -182.0f);
    EXPECT_EQ(mem.f32(r + 8), 95.0f);
    EXPECT_EQ(mem.u32(r + 0x4C), 0x41424344u);
}

// The platform point lies straight below the piece, so the distance is the gap itself and the
// velocity must point along +y. Exactly 40.0 does not launch; 39.5 does.
TEST_F(Scene38Scatter, ThePieceLaunchesStrictlyInsideTheDistanceAwayFromThePlatform) {
    struct Case {
        const char* name;
        float z;      // the piece at (30, 95, z)
        float gap;    // the platform point at (30, 95 - gap, z)
        bool launches;
        bool sound;
    };
    const Case cases[] = {{"at the distance", 0.0f, 40.0f, false, false},
                          {"just inside, z 0.0", 0.0f, 39.5f, true, true},
                          {"just inside, z 40.0", 40.0f, 39.5f, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        services->sound.clear_calls();
        effects->clear_calls();
        const uint32_t t = piece(30.0f, 95.0f, k.z);
        write_point(sp::point, 30.0f, 95.0f - k.gap, k.z);
        // A leftover count is planted so that the launch's reset to 0 is visible.
        mem.write_u16(t + 0x3C, 9);
        frame();
        EXPECT_EQ(handler(t), k.launches ? sp::fly : sp::wait);
        if (!k.launches) {
            EXPECT_TRUE(effects->calls().empty());
            retire(t);
            continue;
        }
        EXPECT_EQ(mem.f32(t + 0x40), 0.0f);
        // The offset scaled to a speed of 12: 39.5 * 12 / 39.5 = 12. It is worked out in double
        // and then narrowed, so the comparison can be exact.
        EXPECT_EQ(mem.f32(t + 0x44), static_cast<float>(static_cast<double>(k.gap) * 12.0 / static_cast<double>(k.gap)));
        EXPECT_EQ(mem.f32(t + 0x48), 0.0f);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        ASSERT_EQ(effects->calls().size(), 1u);
        const auto& e = effects->calls()[0];
        EXPECT_EQ(e.f12, 30.0f);
        EXPECT_EQ(e.f14, 95.0f);
        EXPECT_EQ(e.stack[2] & 0xFF, 15u);
        EXPECT_EQ(services->sound.calls().size(), k.sound ? 1u : 0u);
        // The sound is played when the first byte of z is 0, and that byte is then set to 1. For z
        // 0.0 the word becomes 0x01000000. For z 40.0 the word is 0x42200000, whose first byte
        // already looks marked, so there is no sound and z stays 40.0.
        if (k.sound) {
            EXPECT_EQ(services->sound.calls()[0].a0, 406u);
            EXPECT_EQ(mem.u32(t + 0x98), 0x01000000u) << "the z's first byte is the mark";
        } else {
            EXPECT_EQ(mem.f32(t + 0x98), 40.0f);
        }
        retire(t);
    }
}

// At distance zero the scaling would divide 0 by 0. The raw words are compared, so both NaN and
// -0.0 would fail.
TEST_F(Scene38Scatter, OnThePlatformPointItselfThePieceLaunchesWithoutSpeed) {
    const uint32_t t = piece(5.0f, 6.0f, 7.0f);
    write_point(sp::point, 5.0f, 6.0f, 7.0f);
    frame();
    EXPECT_EQ(handler(t), sp::fly);
    for (uint32_t o : {0x40u, 0x44u, 0x48u}) EXPECT_EQ(mem.u32(t + o), 0u) << "0.0, not NaN";
}

TEST_F(Scene38Scatter, TheFlightFallsSpinsLeavesATrailEveryOtherFrameAndEndsBelowMinus400) {
    const uint32_t t = piece(0.0f, -390.0f, 10.0f);
    mem.write_u32(t + 0x1C, sp::fly);
    write_point(t + 0x40, -30.0f, 2.0f, 1.5f);  // fast backward in x
    const uint32_t r = first_record(t);
    mem.write_u16(r + 0x10, 100);
    frame();
    // The position moves by the old velocity before gravity acts: y goes from -390 to -388 with
    // speed 2, and only then does the speed drop to 1.5.
    EXPECT_EQ(mem.f32(t + 0x90), -30.0f);
    EXPECT_EQ(mem.f32(t + 0x94), -388.0f);
    EXPECT_EQ(mem.f32(t + 0x44), 1.5f) << "gravity 0.5";
    EXPECT_EQ(mem.f32(r + 8), -388.0f);
    // The angle turns by ten times the speed, here -300, and is kept to 13 bits: 100 - 300 = -200
    // becomes 8192 - 200 = 7992.
    EXPECT_EQ(mem.u16(r + 0x10), (100 - 300) & 0x1FFF) << "backward through 0";
    EXPECT_EQ(mem.u16(r + 0x14), 15);
    ASSERT_EQ(particles->calls().size(), 1u);
    const auto& p = particles->calls()[0];
    EXPECT_EQ(p.f12, -30.0f + 0.0f) << "r1 = 100: no offset";
    EXPECT_EQ(p.stack[0], 0u);
    for (int i = 3; i < 9; ++i) EXPECT_EQ(p.stack[i], 96u) << i;
    EXPECT_EQ(p.stack[9], 100u);
    EXPECT_EQ(static_cast<int8_t>(p.stack[10]), -6);
    EXPECT_EQ(std::bit_cast<float>(p.stack[11]), static_cast<float>(0.25 + 20 / 100.0));
    EXPECT_EQ(p.stack[12], 5u);
    frame();
    EXPECT_EQ(particles->calls().size(), 1u) << "not on two frames in a row";
    frame();
    EXPECT_EQ(particles->calls().size(), 2u);
    // y = -400.0 exactly survives; below it the task goes.
    write_point(t + 0x90, 0.0f, -399.0f, 0.0f);
    write_point(t + 0x40, 0.0f, -1.0f, 0.0f);
    // Gravity is switched off so that the speed stays at -1. The piece then lands on exactly -400
    // in one frame and passes below it in the next.
    data.f64(base + 0x1BE88, 0.0);
    frame();
    EXPECT_EQ(mem.f32(t + 0x94), -400.0f);
    EXPECT_TRUE(alive(t));
    frame();
    EXPECT_FALSE(alive(t));
}

}  // namespace
