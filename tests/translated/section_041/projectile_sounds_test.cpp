// The projectiles' sounds: the variant x sound-set x launch/arrival id table,
// no sound outside variants 0..3, the variant counter across its 8-bit wrap,
// the steering of the current id (following a sound set cleared in flight)
// and sound 568's two parameters from the camera.
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;

// Guest addresses of the six sound routines, run through call() with the projectile task in a0.
// pick_variant stores a variant in the task's halfword at +0x98; the launch, arrival and flight
// routines combine that halfword with the sound_set byte to choose an id. steer_568 works from the
// camera and the projectile's yaw instead.
constexpr uint32_t pick_variant = 0x80248D10, play_launch = 0x80248D34, steer_568 = 0x80248E34,
                   steer_flight = 0x80248FA0, play_arrival = 0x802490C4, steer_arrival = 0x802491C4;
constexpr uint32_t variant_counter = 0x8025C705, sound_set = 0x8025C7E8;

// Only the first two floats of these calls travel in f12 and f14. Later ones arrive in a2 and a3
// as raw words, so they are compared by bit pattern.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Adds recorders for the three entries the steering routines call: level and pan for the current
// id, param for sound 568. They are installed after the base fixture is set up and dropped before
// it is torn down.
class Scene41ProjectileSounds : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        level = std::make_unique<PatchedEntryFake>(s17::set_sound_level_by_distance_address,
                                                   s17::set_sound_level_by_distance);
        pan = std::make_unique<PatchedEntryFake>(s17::set_sound_pan_by_bearing_address, s17::set_sound_pan_by_bearing);
        param = std::make_unique<PatchedEntryFake>(s6::set_playing_sound_param_address, s6::set_playing_sound_param);
    }
    void TearDown() override {
        level.reset();
        pan.reset();
        param.reset();
        Scene41Test::TearDown();
    }
    // A projectile task with one scenery object at (x, y, z), yaw `yaw`.
    uint32_t projectile(float x, float y, float z, int16_t yaw = 0) {
        // The task is parked in the module's empty handler, so the sound routines run only when a
        // test calls them.
        const uint32_t t = spawn(0x80240C38);
        call(s6::create_object_wrapper_address, {t, uint32_t{0x80164F40}});
        const uint32_t k = scenery(t, 0);
        mem.write_f32(k + 0x04, x);
        mem.write_f32(k + 0x08, y);
        mem.write_f32(k + 0x0C, z);
        // The yaw is a signed halfword; the cast keeps its bit pattern, so negative angles
        // survive.
        mem.write_u16(k + 0x12, static_cast<uint16_t>(yaw));
        return t;
    }
    std::unique_ptr<PatchedEntryFake> level, pan, param;
};

TEST_F(Scene41ProjectileSounds, TheIdsFollowTheVariantTheSoundSetAndLaunchOrArrival) {
    struct Row {
        uint16_t variant;
        uint8_t set;
        uint32_t launch, arrival;  // 0: no sound
    };
    // With the set on, ids are 1480 + variant at launch and 1484 + variant on arrival; with it
    // cleared, 1738 + variant and 1399 + variant. Variant 4 is the first past the table, and
    // 0xFFFF is out of range whether read as 65535 or as -1.
    const std::vector<Row> rows{{0, 1, 1480, 1484}, {1, 1, 1481, 1485}, {2, 1, 1482, 1486}, {3, 1, 1483, 1487},
                                {0, 0, 1738, 1399}, {1, 0, 1739, 1400}, {2, 0, 1740, 1401}, {3, 0, 1741, 1402},
                                {4, 1, 0, 0},       {0xFFFF, 0, 0, 0}};
    const uint32_t t = projectile(1.0f, 2.0f, 3.0f);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.variant) + " set " + std::to_string(r.set));
        mem.write_u16(t + 0x98, r.variant);
        mem.write_u8(sound_set, r.set);
        for (auto [routine, id] : {std::pair{play_launch, r.launch}, std::pair{play_arrival, r.arrival}}) {
            // Cleared before each routine, so the comparison proves exactly one sound, or none,
            // from that call alone.
            more->sound_alt.clear_calls();
            call(routine, {t});
            EXPECT_EQ(a0s(more->sound_alt), id != 0 ? std::vector<uint32_t>{id} : std::vector<uint32_t>{});
        }
    }
}

TEST_F(Scene41ProjectileSounds, TheVariantCounterWrapsAndTheVariantsStayInOrder) {
    // The variant is the counter's low two bits before the increment: 254 gives 2, 255 gives 3,
    // then the byte wraps to 0 and the order continues unbroken. Six picks leave 254 + 6 - 256 =
    // 4.
    mem.write_u8(variant_counter, 254);
    const uint32_t t = projectile(0.0f, 0.0f, 0.0f);
    std::vector<uint16_t> seen;
    for (int i = 0; i < 6; ++i) {
        call(pick_variant, {t});
        seen.push_back(mem.u16(t + 0x98));
    }
    EXPECT_EQ(seen, (std::vector<uint16_t>{2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(var_u8(variant_counter), 4);
}

TEST_F(Scene41ProjectileSounds, TheSteeringAddressesTheCurrentIdAtTheFirstObject) {
    const uint32_t t = projectile(10.0f, 20.0f, -30.0f);
    mem.write_u16(t + 0x98, 2);
    struct Row {
        const char* name;
        uint32_t routine;
        uint8_t set;
        uint32_t id;
    };
    // The variant stays 2 while the set changes, so the id must be worked out at each call and not
    // remembered from launch: 1480 + 2 = 1482 becomes 1738 + 2 = 1740 once the set is cleared.
    for (const Row& r : {Row{"flight, set", steer_flight, 1, 1482}, Row{"flight, set cleared", steer_flight, 0, 1740},
                         Row{"arrival, set", steer_arrival, 1, 1486}, Row{"arrival, cleared", steer_arrival, 0, 1401}}) {
        SCOPED_TRACE(r.name);
        mem.write_u8(sound_set, r.set);
        level->clear_calls();
        pan->clear_calls();
        call(r.routine, {t});
        // Must stop the test on a mismatch, since calls()[0] is read next.
        ASSERT_EQ(level->calls().size(), 1u);
        const auto& l = level->calls()[0];
        EXPECT_EQ(l.f12, 10.0f);
        EXPECT_EQ(l.f14, 20.0f);
        EXPECT_EQ(l.a2, bits(-30.0f));
        EXPECT_EQ(l.a3, bits(700.0f));
        // The id is the fifth argument, hence on the stack; only its low halfword is compared.
        EXPECT_EQ(l.stack[0] & 0xFFFF, r.id);
        ASSERT_EQ(pan->calls().size(), 1u);
        const auto& p = pan->calls()[0];
        EXPECT_EQ(p.f12, 10.0f);
        EXPECT_EQ(p.f14, 20.0f);
        EXPECT_EQ(p.a2, bits(-30.0f));
        EXPECT_EQ(p.a3 & 0xFFFF, r.id);
    }
}

TEST_F(Scene41ProjectileSounds, Sound568TakesTheEyesSideOffsetAndTheViewAgainstTheYaw) {
    const uint32_t cam_object = 0x80579000, cam = 0x80579100;
    // The camera is reached through two pointers: game_state + 0xE8 to an object, then that
    // object's +0x2C.
    mem.write_u32(game_state + 0xE8, cam_object);
    mem.write_u32(cam_object + 0x2C, cam);
    // Expected values use the guest's own 13-bit trigonometry (0x2000 units to a turn), so its
    // rounding matches the routine's.
    auto angle = [&](float x, float z) {
        return static_cast<int16_t>(call(s6::atan2_13bit_address, {testbench::F32{x}, testbench::F32{z}}).v0_s32());
    };
    auto sine = [&](uint32_t a) { return call(s6::sin_13bit_address, {a}).f0; };
    auto cosine = [&](uint32_t a) { return call(s6::cos_13bit_address, {a}).f0; };
    struct Row {
        const char* name;
        float ex, ez, tx, tz;  // the eye and target; the object at (0, 5, 0)
    };
    for (const Row& r : {Row{"eye straight ahead, looking back", 0.0f, 100.0f, 0.0f, 0.0f},
                         Row{"eye to the side, looking along", 100.0f, 0.0f, 100.0f, 100.0f},
                         Row{"eye behind and left", -60.0f, -80.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(r.name);
        const int16_t yaw = angle(0.0f, 100.0f);  // the object faces +z
        const uint32_t t = projectile(0.0f, 5.0f, 0.0f, yaw);
        mem.write_f32(cam + 0x30, r.ex);
        mem.write_f32(cam + 0x38, r.ez);
        mem.write_f32(cam + 0x3C, r.tx);
        mem.write_f32(cam + 0x44, r.tz);
        param->clear_calls();
        call(steer_568, {t});
        // Masking brings a negative difference back into one turn before the sine lookup.
        const uint32_t rel = static_cast<uint32_t>(angle(r.ex, r.ez) - yaw) & 0x1FFF;
        const float d = std::sqrt(r.ex * r.ex + r.ez * r.ez);
        // The eye's sideways distance over 50, times -64, truncated toward zero. The object sits
        // at x = z = 0, so the eye's coordinates are the offset. An eye 100 to the side gives a
        // magnitude of about 128, with no clamp at 127.
        const int16_t k1 = static_cast<int16_t>(static_cast<int32_t>(sine(rel) * d / 50.0f * -64.0f));
        const uint32_t view = static_cast<uint32_t>(angle(r.tx - r.ex, r.tz - r.ez) - yaw) & 0x1FFF;
        // Looking along the yaw gives about 127 and looking back against it about -127; the third
        // row's view (60, 80) has cosine 0.8, so about 101.
        const int16_t k2 = static_cast<int16_t>(static_cast<int32_t>(cosine(view) * 127.0f));
        ASSERT_EQ(param->calls().size(), 2u);
        EXPECT_EQ(param->calls()[0].a0, 568u);
        EXPECT_EQ(param->calls()[0].a1, 1u);
        EXPECT_EQ(static_cast<int16_t>(param->calls()[0].a2), k1);
        EXPECT_EQ(param->calls()[1].a0, 568u);
        EXPECT_EQ(param->calls()[1].a1, 2u);
        EXPECT_EQ(static_cast<int16_t>(param->calls()[1].a2), k2);
        if (r.ex == 0.0f) {
            EXPECT_EQ(k1, 0) << "the eye ahead along the yaw: no side offset";
        }
        // Each row spawns its own projectile, and the rig's pools are small.
        retire(t);
    }
}

TEST_F(Scene41ProjectileSounds, OnlyThePickWritesAndOnlyTheVariantAndCounter) {
    const uint32_t t = projectile(10.0f, 20.0f, -30.0f);
    // steer_568 follows these pointers, so they must be valid before the loop.
    mem.write_u32(game_state + 0xE8, 0x80579000);
    mem.write_u32(0x80579000 + 0x2C, 0x80579100);
    mem.write_f32(0x80579100 + 0x30, 50.0f);
    // The pick runs first and leaves a variant in 0..3, so the later routines take their sounding
    // paths.
    for (uint32_t routine : {pick_variant, play_launch, steer_568, steer_flight, play_arrival, steer_arrival}) {
        SCOPED_TRACE(routine);
        // Taken anew for each routine, so one routine's writes are not charged to the next.
        testbench::MemorySnapshot before(rdram());
        call(routine, {t});
        EXPECT_EQ(unexpected_changes(before, routine == pick_variant
                                                 ? std::vector<testbench::GuestRange>{{t + 0x98, 2}, {variant_counter, 1}}
                                                 : std::vector<testbench::GuestRange>{}),
                  "");
    }
}

}  // namespace
