// The projectiles' set-ups (one member table over the five kinds, the bomb's
// aim) and their updates (a table per kind of what one frame does and
// answers), the fade step, the ray and glow shots' life and the glow's fade-in
// and colour pulse.
#include <bit>
#include <cmath>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "boss_fixture.h"
#include "velquora/kernel/task_records.h"

namespace {

using namespace scene35_test;
using testbench::F32;

namespace shot {
// Entry addresses of the guest functions under test. The tests hand them to call(), which runs the
// function with the child task and the object array as arguments.
constexpr uint32_t setup_bomb = 0x80244CA8, update_bomb = 0x80244ED8, setup_straight = 0x802452F4,
                   update_straight = 0x802454C8, setup_trail = 0x802456A8, fade = 0x80245838,
                   update_wave = 0x802458AC, setup_red = 0x80245B20, update_ray = 0x80245CC0,
                   setup_glow = 0x80245F8C, update_glow = 0x802460E0;
}

// Adds to the boss fixture what the shots need: a scripted surface raycast, a recorder for the
// second model call, and constants in the module's data. A test makes a child with child() or
// shot_child(), runs a set-up or an update on it, then reads the results from guest memory and
// from the recorded calls.
class Scene35Shots : public Scene35Boss {
protected:
    // The base SetUp runs first because the patches and the memory writes below work on the guest
    // state it prepares.
    void SetUp() override {
        Scene35Boss::SetUp();
        namespace s11 = velquora::section_11;
        // Stands in for the nearest-surface raycast, so a test decides by script whether a shot
        // has met a surface, and can read the segment that was traced.
        raycast = std::make_unique<testbench::PatchedEntryFake>(s11::raycast_nearest_any_surface_address,
                                                                s11::raycast_nearest_any_surface);
        second_model = std::make_unique<testbench::PatchedEntryFake>(s11::set_indexed_object_model_address_address,
                                                                     s11::set_indexed_object_model_address);
        write_bank(209, 0x0209, 0x1209);
        write_bank(207, 0x0207, 0x1207);
        write_bank(3, 0x0003, 0x1003);
        // The module's scales and factors, told apart.
        data.f32(0x8024F054, 0.5f);
        // Straight shot's scales: 1.5 for x and y, 2.5 for z. The trail's pair, 0.75 and 1.25,
        // follows the same pattern. Different values show a set-up that reads its neighbour's
        // constant.
        data.f32(0x8024F090, 1.5f);
        data.f32(0x8024F094, 2.5f);
        data.f32(0x8024F098, 0.75f);
        data.f32(0x8024F09C, 1.25f);
        data.f32(0x8024F0B8, 3.0f);
        data.f32(0x8024F0C8, 2.0f);
        // The bomb's launch speed is the horizontal distance to the player times this 0.5 and the
        // next 0.25, so a distance of 50 gives 6.25.
        data.f64(0x8024F058, 0.5);
        data.f64(0x8024F060, 0.25);
        data.f64(0x8024F068, -0.25);  // the bomb's fall
        data.f64(0x8024F070, 2.0);    // its z steering: upper limit, step, lower limit, step
        data.f64(0x8024F078, 0.5);
        data.f64(0x8024F080, -2.0);
        data.f64(0x8024F088, 0.25);
        // With these values a wave's x speed of 1.0 becomes 1.5 after one update, and a draw of 10
        // gives a particle size of 0.5 + 10 / 100 = 0.6.
        data.f64(0x8024F0A0, 0.5);  // the ground wave
        data.f64(0x8024F0A8, 100.0);
        data.f64(0x8024F0B0, 0.5);
        data.f32(0x8024F0BC, 0.75f);  // the ray shot's particles
        data.f32(0x8024F0C0, 1.5f);
        data.f32(0x8024F0C4, 2.5f);
        // Added to the glow shot's x speed on each update: nine updates take 1.0 to 2.125.
        data.f64(0x8024F0D0, 0.125);  // the glow shot
        data.f64(0x8024F0D8, 3.0);
        data.f64(0x8024F0E0, 0.5);
        data.f64(0x8024F0E8, -3.0);
        data.f64(0x8024F0F0, 0.25);
        // Particle sizes of the glow shot's two endings: 3.5 when it meets a surface, 4.5 when its
        // probe hits. The tests tell the endings apart by these sizes.
        data.f32(0x8024F0F8, 3.5f);
        data.f32(0x8024F0FC, 4.5f);
        // Four neighbouring bytes that the bomb's set-up copies into its sprite's second colour.
        // The set-up table expects them back as 11, 22, 33, 44.
        mem.write_u8(gs + 0xF32, 11);
        mem.write_u8(gs + 0xF33, 22);
        mem.write_u8(gs + 0xF34, 33);
        mem.write_u8(gs + 0xF35, 44);
        // The x limits in the tests follow from this position: x + 60 is 160 for the straight shot
        // and the wave, x + 50 is 150 for the ray and glow shots.
        place_player(100.0f, 0.0f, 0.0f);
    }
    // The patches are dropped before the base TearDown, in reverse order of their making, so
    // neither outlives the fixture state it was installed on.
    void TearDown() override {
        second_model.reset();
        raycast.reset();
        Scene35Boss::TearDown();
    }

    // A child task of kind 21 at (x, y, z) with its yaw and speeds.
    uint32_t child(float x, float y, float z, uint16_t yaw = 0, float vx = 0.0f, float vy = 0.0f, float vz = 0.0f) {
        // Layout the tests rely on: position at 0x94, speeds at 0x40, 0x44 and 0x48, yaw at 0xA2,
        // kind at 0x91. The kind 21 comes back as the tuning row the probes ask for.
        const uint32_t t = spawn(m35::idle);
        write_point(t + 0x94, x, y, z);
        write_point(t + 0x40, vx, vy, vz);
        mem.write_u16(t + 0xA2, yaw);
        mem.write_u8(t + 0x91, 21);
        return t;
    }
    // A child with a sprite object as its set-up leaves it (the scenery descriptor stands in).
    uint32_t shot_child(float x, float y, float z, float vx = 0.0f, float vy = 0.0f, float vz = 0.0f) {
        // The yaw is fixed at 0x800, the angle that expect_probe looks for. A test that wants
        // another yaw writes 0xA2 afterwards.
        const uint32_t t = child(x, y, z, 0x800, vx, vy, vz);
        call(velquora::section_6::create_object_address, {t, testbench::scene_modules::scenery_descriptor});
        return t;
    }
    // Runs one update the way the tests need it: the task's objects are collected first, so that
    // object_array holds this child's sprite when the function reads it. Returns the update's
    // answer, 1 while the shot lives on and 0 when it has ended.
    uint32_t update(uint32_t function, uint32_t t) {
        call(velquora::section_6::collect_task_objects_address, {t});
        return call(function, {t, object_array}).v0_u32();
    }
    // Angle from the guest's own routine, used for expected values so that they carry the same
    // rounding. A full turn is 0x2000 and a quarter turn 0x800; yaw 0 points along z and 0x800
    // along x.
    uint32_t atan2(float x, float z) {
        return call(velquora::section_6::atan2_13bit_address, {F32{x}, F32{z}}).v0_u32();
    }

    std::unique_ptr<testbench::PatchedEntryFake> raycast, second_model;
};

// A probe as try_start_angled_velocity received it.
struct SeenProbe {
    float at[3], radius;
    uint32_t angle;
    float lift, push;
    int32_t amount;
};
// Unpacks the arguments by the o32 calling convention: the first two floats arrive in f12 and f14,
// the next two as raw bits in a2 and a3, the rest on the stack. The angle is cut to its 16 bits
// and the amount is sign-extended from 16 bits, since the rest of each stack word is not part of
// the value.
SeenProbe seen_probe(const testbench::RecordedCall& c) {
    return {{c.f12, c.f14, f32_of(c.a2)}, f32_of(c.a3), c.stack[0] & 0xFFFF, f32_of(c.stack[1]), f32_of(c.stack[2]),
            static_cast<int16_t>(c.stack[3])};
}
// Checks a whole probe. The angle 0x800 and the push 1.0 are common to all the shots tested here,
// so only the other values are parameters. An expected amount is half the member's factor: 40 for
// the bomb means a factor of 80.
void expect_probe(const testbench::RecordedCall& c, float x, float y, float z, float r, float lift, int32_t amount) {
    const SeenProbe p = seen_probe(c);
    EXPECT_EQ(p.at[0], x);
    EXPECT_EQ(p.at[1], y);
    EXPECT_EQ(p.at[2], z);
    EXPECT_FLOAT_EQ(p.radius, r);
    EXPECT_EQ(p.angle, 0x800u);
    EXPECT_EQ(p.lift, lift);
    EXPECT_EQ(p.push, 1.0f);
    EXPECT_EQ(p.amount, amount) << "tuning 0.5 times the member's factor";
}

// One set-up and what it must leave behind. The key is read from the object, and entry address,
// flags, display, scales and colours from its record. Flags are compared as a mask, so further
// bits may be set. No value in sound means that the set-up must play none.
struct SetupRow {
    const char* name;
    uint32_t function;
    uint32_t key, entry_address;
    bool second_model;
    uint32_t flags, display;
    float scale[3];
    uint8_t colours[8];  // 0xA5 where the set-up leaves the byte
    std::optional<uint32_t> sound;
};

// Each set-up runs twice. The first run checks the record's fixed fields and position; the second
// runs on the same record with its colour bytes marked, which shows the bytes the set-up leaves
// alone.
TEST_F(Scene35Shots, EachSetUpGivesItsSpriteTheMembersEntryFlagsRenderDataScalesColoursPositionAndSound) {
    const SetupRow rows[] = {
        {"lobbed bomb", shot::setup_bomb, 0x80000900, 0x10, false, 0x400, 0xC017AF90, {0.5f, 0.5f, 0.5f},
         {0xA5, 0xA5, 0xA5, 0xA5, 11, 22, 33, 44}, 790},
        {"straight shot", shot::setup_straight, 0x80000300, 0x710, false, 0x300, 0xC0249A58, {1.5f, 1.5f, 2.5f},
         {255, 255, 255, 200, 0, 0, 255, 0xA5}, 788},
        {"shot trail", shot::setup_trail, 0x80000600, 0x710, false, 0x300, 0xC0249A58, {0.75f, 0.75f, 1.25f},
         {64, 64, 255, 160, 0, 0, 100, 0xA5}, std::nullopt},
        {"red shot", shot::setup_red, 0x80000600, 0x10, true, 0x60300, 0xC0249A58, {3.0f, 3.0f, 3.0f},
         {255, 200, 200, 255, 255, 0, 0, 0xA5}, 789},
        {"glow shot", shot::setup_glow, 0x80000600, 0x10, true, 0x60300, 0xC0249A58, {2.0f, 2.0f, 2.0f},
         {0xA5, 0xA5, 0xA5, 0, 0xA5, 0xA5, 0xA5, 0xA5}, 787},
    };
    for (const SetupRow& row : rows) {
        SCOPED_TRACE(row.name);
        clear_records();
        second_model->clear_calls();
        const uint32_t t = child(7.0f, 8.0f, 9.0f, 0x400, 0.25f, 0.5f, 0.75f);
        call(row.function, {t, object_array});
        const uint32_t o = mem.u32(t + 0x24);
        // Stops here without a sprite, because the reads below follow this pointer.
        ASSERT_NE(o, 0u);
        EXPECT_EQ(mem.u32(o + 0x24), row.key);
        const uint32_t rec = mem.u32(o + 0x30);
        EXPECT_EQ(mem.u32(rec + 0x28), row.entry_address);
        EXPECT_EQ(mem.u32(rec + 0x24) & row.flags, row.flags);
        EXPECT_EQ(mem.u32(rec + 0x30), row.display);
        // Exact comparison is sound here: the scales are copied from data, and each test value is
        // a binary fraction that a float holds without rounding.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(rec + 0x18 + 4 * static_cast<uint32_t>(i)), row.scale[i]);
        EXPECT_EQ(mem.f32(rec + 4), 7.0f);
        EXPECT_EQ(mem.f32(rec + 8), 8.0f);
        EXPECT_EQ(mem.f32(rec + 0xC), 9.0f);
        // The colour bytes the set-up leaves: a second child takes the freed object and its record, whose
        // colour bytes are made 0xA5 first.
        for (uint32_t i = 0; i < 8; ++i) mem.write_u8(rec + 0x48 + i, 0xA5);
        // Destroying the first child after its colour bytes were marked is what carries the 0xA5
        // marks over to the next one. Marking the record after the second set-up would wipe out
        // the result instead.
        call(velquora::section_6::destroy_task_address, {t});
        const uint32_t t2 = child(7.0f, 8.0f, 9.0f, 0x400, 0.25f, 0.5f, 0.75f);
        // Drops the calls of the first run, so the counts of one sound and one model call below
        // belong to the second run.
        clear_records();
        second_model->clear_calls();
        call(row.function, {t2, object_array});
        const uint32_t rec2 = mem.u32(mem.u32(t2 + 0x24) + 0x30);
        // The colour check means something only on the marked record. With any other record the
        // 0xA5 entries would compare against unrelated bytes, so the test stops.
        ASSERT_EQ(rec2, rec) << "the freed record comes back";
        for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(mem.u8(rec + 0x48 + i), row.colours[i]) << "colour byte " << i;
        if (row.sound) {
            ASSERT_EQ(snd->calls().size(), 1u);
            EXPECT_EQ(snd->calls()[0].a3, *row.sound);
            EXPECT_EQ(snd->calls()[0].f12, 7.0f);
            EXPECT_EQ(snd->calls()[0].f14, 8.0f);
            EXPECT_EQ(f32_of(snd->calls()[0].a2), 9.0f);
        } else {
            EXPECT_TRUE(snd->calls().empty());
        }
        if (row.second_model) {
            ASSERT_EQ(second_model->calls().size(), 1u);
            const auto& c = second_model->calls()[0];
            EXPECT_EQ(c.a0, t2);
            EXPECT_EQ(c.a1, 1207u);
            EXPECT_EQ(c.a2, 0u);
            EXPECT_EQ(c.a3, 0u);
            // The fifth argument is a byte passed in a full stack word, so only its low 8 bits are
            // compared.
            EXPECT_EQ(c.stack[0] & 0xFF, 0u);
        } else {
            EXPECT_TRUE(second_model->calls().empty());
        }
        retire(t2);
    }
}

TEST_F(Scene35Shots, OwnStepsSetTheSpeedsAndYawsTheirMembersName) {
    // Straight shot along yaw 0x800 (a quarter turn: sine 1, cosine 0) at 14.0; sprite yaw = the child's.
    uint32_t t = child(0.0f, 0.0f, 0.0f, 0x800, 9.0f, 9.0f, 9.0f);
    // The child starts with speeds of 9.0, so a component the set-up failed to write would show.
    // The z speed gets a tolerance because the cosine of a quarter turn need not come out as
    // exactly 0.
    call(shot::setup_straight, {t, object_array});
    EXPECT_FLOAT_EQ(mem.f32(t + 0x40), 14.0f);
    EXPECT_EQ(mem.f32(t + 0x44), 0.0f);
    EXPECT_NEAR(mem.f32(t + 0x48), 0.0f, 1e-5);
    EXPECT_EQ(mem.u16(first_record(t) + 0x12), 0x800);
    // The trail takes the yaw but keeps the spawner's speeds; the red shot keeps both and leaves the
    // sprite yaw (the freed record comes back to the next child with the yaw 0x0ABC written into it).
    uint32_t freed = first_record(t);
    // The order inside the loop matters: the old child is retired to free the record, the mark
    // 0x0ABC is written into it, and then the next child takes it. The trail must replace the mark
    // with its yaw 0x300, while the red shot must leave it.
    for (uint32_t f : {shot::setup_trail, shot::setup_red}) {
        retire(t);
        mem.write_u16(freed + 0x12, 0x0ABC);
        t = child(0.0f, 0.0f, 0.0f, 0x300, 1.0f, 2.0f, 3.0f);
        call(f, {t, object_array});
        ASSERT_EQ(first_record(t), freed);
        EXPECT_EQ(mem.f32(t + 0x40), 1.0f);
        EXPECT_EQ(mem.f32(t + 0x44), 2.0f);
        EXPECT_EQ(mem.f32(t + 0x48), 3.0f);
        EXPECT_EQ(mem.u16(freed + 0x12), f == shot::setup_trail ? 0x300 : 0x0ABC);
    }
    retire(t);
    // The glow shot's colour phase starts at 0.
    t = child(0.0f, 0.0f, 0.0f);
    // A start value other than 0 shows that the set-up itself resets the phase.
    mem.write_u16(t + 0x92, 77);
    call(shot::setup_glow, {t, object_array});
    EXPECT_EQ(mem.u16(t + 0x92), 0);
    retire(t);
}

TEST_F(Scene35Shots, TheBombIsAimedAtThePlayerWithItsSpeedFromTheDistance) {
    // Player 30 along x and 40 along z away: distance 50, speed 0.25 * (0.5 * 50) = 6.25, split 0.6 / 0.8.
    place_player(30.0f, -100.0f, 40.0f);
    // The yaw 0x123, and the 5 written to 0x92 next, are markers that the set-up has to overwrite.
    uint32_t t = child(0.0f, 10.0f, 0.0f, 0x123);
    mem.write_u16(t + 0x92, 5);
    call(shot::setup_bomb, {t, object_array});
    EXPECT_EQ(mem.u16(t + 0xA2), atan2(30.0f, 40.0f));
    EXPECT_NEAR(mem.f32(t + 0x40), 3.75f, 0.01);
    EXPECT_EQ(mem.f32(t + 0x44), 4.0f);
    EXPECT_NEAR(mem.f32(t + 0x48), 5.0f, 0.01);
    EXPECT_EQ(mem.u16(t + 0x92), 0);
    EXPECT_EQ(mem.u16(first_record(t) + 0x12), 0) << "the bomb's sprite yaw is not set";
    retire(t);
    // Straight above the player: no horizontal speed, still rising at 4.0.
    place_player(5.0f, -100.0f, 7.0f);
    // With no horizontal distance the speed factor is 0, so both components must be exactly 0
    // whatever the angle comes out as.
    t = child(5.0f, 50.0f, 7.0f);
    call(shot::setup_bomb, {t, object_array});
    EXPECT_EQ(mem.f32(t + 0x40), 0.0f);
    EXPECT_EQ(mem.f32(t + 0x44), 4.0f);
    EXPECT_EQ(mem.f32(t + 0x48), 0.0f);
    retire(t);
}

// One update from a given position and speed, with the scripted answers of the probe, the
// tracked-hit check and the raycast, and what must come of it. The lists hold the expected kinds
// or ids in call order; an empty list means that no such call may happen.
struct UpdateRow {
    const char* name;
    uint32_t function;
    float at[3];
    float speed[3];
    int32_t probe_answer = 0;
    int32_t tracked_hit = 0;
    int32_t surface = 0;
    uint32_t result;
    std::vector<uint32_t> effects, snds, sounds;
    // Number of probes made. It shows the order of the checks: 0 means that the update ended
    // before it reached its probe.
    size_t probes;
    std::vector<uint32_t> children = {};
    std::vector<uint32_t> particle_kinds = {};
};

TEST_F(Scene35Shots, EachUpdateAnswersAndSpawnsAsItsPathSays) {
    // Some rows script a probe hit that must not count. The bomb shot down and the ray shot at a
    // surface both have answer 1 but expect 0 probes, because the earlier check ends them. The
    // glow shot at a surface does probe, and ends even when that probe misses. The x limit is
    // inclusive: 159 flies on, 160 ends with neither probe nor trail.
    const UpdateRow rows[] = {
        {"bomb in flight", shot::update_bomb, {0, 10, 0}, {1, 2, 0}, 0, 0, 0, 1, {22}, {}, {}, 1},
        {"bomb touching the player", shot::update_bomb, {0, 10, 0}, {1, 2, 0}, 1, 0, 0, 0, {22, 23}, {791}, {}, 1},
        {"bomb shot down", shot::update_bomb, {0, 10, 0}, {1, 2, 0}, 1, static_cast<int32_t>(0x80720000), 0, 0, {22, 30}, {968}, {}, 0},
        {"bomb below -20", shot::update_bomb, {0, -20.5f, 0}, {1, 2, 0}, 0, 0, 0, 0, {23}, {791}, {}, 1},
        {"straight shot short of x + 60", shot::update_straight, {159, 0, 0}, {0, 0, 0}, 0, 0, 0, 1, {}, {}, {}, 1, {11}},
        {"straight shot touching", shot::update_straight, {0, 0, 0}, {0, 0, 0}, 1, 0, 0, 0, {1}, {}, {}, 1, {11}},
        {"straight shot at x + 60", shot::update_straight, {160, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, {}, {}, {}, 0},
        {"ground wave", shot::update_wave, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 1, {}, {}, {}, 1, {}, {8}},
        {"ground wave touching", shot::update_wave, {0, 0, 0}, {0, 0, 0}, 1, 0, 0, 0, {7}, {994}, {1627}, 1, {}, {8}},
        {"ground wave at x + 60", shot::update_wave, {160, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, {}, {}, {1627}, 0},
        {"ray shot", shot::update_ray, {0, 0, 0}, {1, 0, 0}, 0, 0, 0, 1, {}, {}, {}, 1},
        {"ray shot touching", shot::update_ray, {0, 0, 0}, {1, 0, 0}, 1, 0, 0, 0, {}, {}, {}, 1, {}, {22}},
        {"ray shot at a surface", shot::update_ray, {0, 0, 0}, {1, 0, 0}, 1, 0, 1, 0, {}, {}, {}, 0, {}, {9}},
        {"ray shot at x + 50", shot::update_ray, {150, 0, 0}, {1, 0, 0}, 0, 0, 0, 0, {}, {}, {}, 0},
        {"glow shot", shot::update_glow, {0, 0, 0}, {1, 0, 0}, 0, 0, 0, 1, {}, {}, {}, 1},
        {"glow shot touching", shot::update_glow, {0, 0, 0}, {1, 0, 0}, 1, 0, 0, 0, {}, {}, {}, 1, {}, {22}},
        {"glow shot at a surface, probe missing", shot::update_glow, {0, 0, 0}, {1, 0, 0}, 0, 0, 1, 0, {}, {}, {}, 1,
         {}, {22}},
        {"glow shot at x + 50", shot::update_glow, {150, 0, 0}, {1, 0, 0}, 0, 0, 0, 0, {}, {}, {}, 0},
    };
    for (const UpdateRow& row : rows) {
        SCOPED_TRACE(row.name);
        clear_records();
        raycast->clear_calls();
        // All three answers are scripted anew for each row, so that none carries over from the row
        // before.
        probe->script_returns({}, row.probe_answer);
        hits->script_returns({}, row.tracked_hit);
        raycast->script_returns({}, row.surface);
        const uint32_t t = shot_child(row.at[0], row.at[1], row.at[2], row.speed[0], row.speed[1], row.speed[2]);
        EXPECT_EQ(update(row.function, t), row.result);
        EXPECT_EQ(effect_kinds(), row.effects);
        EXPECT_EQ(sounds_by_distance(), row.snds);
        EXPECT_EQ(plain_sounds(), row.sounds);
        EXPECT_EQ(probe->calls().size(), row.probes);
        EXPECT_EQ(child_kinds(), row.children);
        EXPECT_EQ(particle_kinds(), row.particle_kinds);
        // A tracked hit must be handed to the release call, once and with the same value that the
        // check returned.
        if (row.tracked_hit != 0) {
            ASSERT_EQ(release->calls().size(), 1u);
            EXPECT_EQ(release->calls()[0].a0, static_cast<uint32_t>(row.tracked_hit));
        }
        retire(t);
    }
}

TEST_F(Scene35Shots, TheBombFallsSteersInZAndTurnsItsSpriteAlongItsFlight) {
    struct Row {
        const char* name;
        float z, vz, player_z, next_vz;
    };
    // The z speed rises by 0.5 while below 2.0 and falls by 0.25 while above -2.0. The two steps
    // differ, so swapped constants would show. At a limit, or level with the player, it stays as
    // it is.
    const Row rows[] = {
        {"player beyond, below the limit", 0, 1.0f, 5, 1.5f},
        {"player beyond, at the limit", 0, 2.0f, 5, 2.0f},
        {"player behind, above the limit", 0, -1.0f, -5, -1.25f},
        {"player behind, at the limit", 0, -2.0f, -5, -2.0f},
        {"player level in z", 3, 1.0f, 3, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clear_records();
        place_player(100.0f, 0.0f, row.player_z);
        const uint32_t t = shot_child(4.0f, 10.0f, row.z, 1.0f, 2.0f, row.vz);
        EXPECT_EQ(update(shot::update_bomb, t), 1u);
        // 2.0 less the fall of 0.25.
        EXPECT_EQ(mem.f32(t + 0x44), 1.75f);
        EXPECT_EQ(mem.f32(t + 0x48), row.next_vz);
        EXPECT_EQ(mem.f32(t + 0x94), 4.0f) << "the framework moves the child, not the update";
        const uint32_t r = first_record(t);
        EXPECT_EQ(mem.f32(r + 4), 4.0f);
        EXPECT_EQ(mem.f32(r + 8), 10.0f);
        EXPECT_EQ(mem.f32(r + 0xC), row.z);
        // The sprite's pitch uses the y speed after the fall, 1.75 and not 2.0, against the x
        // speed. The negated angle wraps in unsigned arithmetic, and the mask brings it back to 13
        // bits.
        EXPECT_EQ(mem.u16(r + 0x10), (0 - atan2(1.75f, 1.0f)) & 0x1FFF);
        EXPECT_EQ(mem.u16(r + 0x12), 0x800);
        EXPECT_EQ(mem.u16(r + 0x14), 0);
        ASSERT_EQ(probe->calls().size(), 1u);
        expect_probe(probe->calls()[0], 4.0f, 10.0f, row.z, 2.0f, 1.0f, 40);
        retire(t);
    }
    // Below y -20 the burst is at y -20 with the larger radius; the sound at the bomb itself.
    clear_records();
    // At y -30 the effect and the probe are both moved up to -20, and the probe's radius grows
    // from 2 to 12. The sound keeps the bomb's own height.
    const uint32_t t = shot_child(4.0f, -30.0f, 6.0f);
    EXPECT_EQ(update(shot::update_bomb, t), 0u);
    ASSERT_EQ(effects->calls().size(), 1u);
    EXPECT_EQ(effects->calls()[0].f12, 4.0f);
    EXPECT_EQ(effects->calls()[0].f14, -20.0f);
    ASSERT_EQ(probe->calls().size(), 1u);
    expect_probe(probe->calls()[0], 4.0f, -20.0f, 6.0f, 12.0f, 1.0f, 40);
    EXPECT_EQ(snd->calls()[0].f14, -30.0f);
    retire(t);
}

TEST_F(Scene35Shots, ProbesCarryEachMembersRadiusLiftAndScaledAmount) {
    struct Row {
        const char* name;
        uint32_t function;
        int32_t surface;
        float radius, lift;
        int32_t amount;
    };
    // The glow shot appears twice because its probe differs by path: radius 5.5 in flight, but 0.6
    // with a higher lift when the raycast reports a surface.
    const Row rows[] = {
        {"straight shot", shot::update_straight, 0, 0.1f, 1.0f, 35},
        {"ground wave", shot::update_wave, 0, 9.0f, 1.0f, 60},
        {"ray shot", shot::update_ray, 0, 0.45f, 2.0f, 30},
        {"glow shot in flight", shot::update_glow, 0, 5.5f, 2.0f, 50},
        {"glow shot surface blast", shot::update_glow, 1, 0.6f, 5.0f, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clear_records();
        raycast->script_returns({}, row.surface);
        const uint32_t t = shot_child(1.0f, 2.0f, 3.0f);
        // The answer is not checked, since the surface row ends its shot and the others go on.
        update(row.function, t);
        ASSERT_EQ(probe->calls().size(), 1u);
        expect_probe(probe->calls()[0], 1.0f, 2.0f, 3.0f, row.radius, row.lift, row.amount);
        EXPECT_EQ(tuning_rows, std::vector<uint32_t>{21}) << "the tuning row is the child's kind";
        retire(t);
    }
}

TEST_F(Scene35Shots, TheStraightShotLeavesATrailChildAlongItsYawAndTurnsItsSprite) {
    const uint32_t t = shot_child(1.0f, 2.0f, 3.0f);
    // Replaces the 0x800 from shot_child, so the yaw found in the trail child and in the sprite
    // must have been read from the task.
    mem.write_u16(t + 0xA2, 0x777);
    EXPECT_EQ(update(shot::update_straight, t), 1u);
    ASSERT_EQ(children->calls().size(), 1u);
    const auto& c = children->calls()[0];
    EXPECT_EQ(c.f12, 1.0f);
    EXPECT_EQ(c.f14, 2.0f);
    EXPECT_EQ(f32_of(c.a2), 3.0f);
    EXPECT_EQ(f32_of(c.a3), 0.0f);
    EXPECT_EQ(c.stack[2] & 0xFFFF, 0u);
    EXPECT_EQ(c.stack[3] & 0xFFFF, 0x777u);
    EXPECT_EQ(c.stack[5] & 0xFF, 11u);
    EXPECT_EQ(mem.u16(first_record(t) + 0x12), 0x777);
    EXPECT_EQ(mem.f32(first_record(t) + 4), 1.0f);
}

TEST_F(Scene35Shots, TheGroundWaveAcceleratesAndSpraysAParticleWithDrawnOffsetAndSize) {
    // The first draw moves the particle in z, 3 + 20 / 10 = 5, and the second sets its size. Draws
    // in the other order would give a z of 4 and a size of 0.7.
    random->script_returns({20, 10});
    const uint32_t t = shot_child(1.0f, 2.0f, 3.0f, 1.0f);
    EXPECT_EQ(update(shot::update_wave, t), 1u);
    EXPECT_EQ(mem.f32(t + 0x40), 1.5f);
    EXPECT_EQ(draws(), (std::vector<uint32_t>{50, 30}));
    const auto p = seen_particles();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].position[0], 1.0f);
    EXPECT_EQ(p[0].position[2], 5.0f) << "z + 20 / 10";
    EXPECT_FLOAT_EQ(p[0].size, 0.6f) << "0.5 + 10 / 100";
    const uint8_t bytes[7] = {255, 255, 255, 110, 97, 168, 160};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(p[0].bytes[i], bytes[i]);
    EXPECT_EQ(p[0].fade, -2);
    EXPECT_EQ(p[0].kind, 8u);
}

TEST_F(Scene35Shots, TheRayShotTracesItsLastStepAndEndsAtOldLifeCounter600) {
    raycast->script_returns({}, 0);
    const uint32_t t = shot_child(10.0f, 20.0f, 30.0f, 1.0f, 2.0f, 3.0f);
    // The counter is tested at its old value and stored one higher. An update that reads 599 goes
    // on and leaves 600; the next reads 600, ends the shot and leaves 601.
    mem.write_u16(t + 0x3C, 599);
    EXPECT_EQ(update(shot::update_ray, t), 1u);
    EXPECT_EQ(mem.u16(t + 0x3C), 600);
    const auto& c = raycast->calls()[0];
    // The traced segment runs from the position less the speed, (9, 18, 27), to the current
    // position (10, 20, 30). It covers the step just made, so a surface crossed between two frames
    // is still found.
    EXPECT_EQ(c.f12, 9.0f);
    EXPECT_EQ(c.f14, 18.0f);
    EXPECT_EQ(f32_of(c.a2), 27.0f);
    EXPECT_EQ(f32_of(c.a3), 10.0f);
    EXPECT_EQ(f32_of(c.stack[0]), 20.0f);
    EXPECT_EQ(f32_of(c.stack[1]), 30.0f);
    EXPECT_EQ(mem.f32(first_record(t) + 8), 20.0f);
    clear_records();
    EXPECT_EQ(update(shot::update_ray, t), 0u) << "the 601st update";
    EXPECT_EQ(mem.u16(t + 0x3C), 601);
    EXPECT_TRUE(probe->calls().empty());
    // The particles: at a surface, and on a hit.
    raycast->script_returns({1});
    clear_records();
    // The counter is already past 600 here and the surface particle still appears, so the raycast
    // is answered before the life limit is tested.
    EXPECT_EQ(update(shot::update_ray, t), 0u);
    auto p = seen_particles();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].speed[1], 0.75f);
    EXPECT_EQ(p[0].size, 1.5f);
    EXPECT_EQ(p[0].fade, -2);
    EXPECT_EQ(p[0].bytes[3], 64);
    // The counter goes back to 0 because the probe comes after the life test and would otherwise
    // not be reached. The single scripted raycast answer is used up by now, so this update ends by
    // the probe's hit.
    mem.write_u16(t + 0x3C, 0);
    probe->script_returns({1});
    clear_records();
    EXPECT_EQ(update(shot::update_ray, t), 0u);
    p = seen_particles();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].size, 2.5f);
    EXPECT_EQ(p[0].fade, -6);
    const uint8_t bytes[7] = {255, 255, 255, 255, 0, 0, 210};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(p[0].bytes[i], bytes[i]);
}

TEST_F(Scene35Shots, TheGlowShotFadesInOverSevenUpdatesAndPulsesItsSecondColourEveryEight) {
    const uint32_t t = shot_child(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    const uint32_t r = first_record(t);
    // The glow shot's set-up leaves this alpha at 0. shot_child does not run that set-up, so the
    // test writes the start values of alpha and phase itself.
    mem.write_u8(r + 0x4B, 0);
    mem.write_u16(t + 0x92, 0);
    // The alpha grows by 32 per update up to 192, and the seventh update goes straight to 255
    // instead of 224. From then on it stays there.
    const uint8_t alphas[] = {32, 64, 96, 128, 160, 192, 255, 255, 255};
    // f = 0.75 + 0.25 cos(phase), the phase stepping by 0x400: 1.0 at 0, 0.5 at a half turn.
    for (int u = 0; u < 9; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(update(shot::update_glow, t), 1u);
        EXPECT_EQ(mem.u8(r + 0x4B), alphas[u]);
        // The colour is worked out from the phase before the step, so update 0 shows phase 0.
        // After eight steps of 0x400 the phase reaches 0x2000, which the mask wraps to 0.
        EXPECT_EQ(mem.u16(t + 0x92), ((u + 1) * 0x400) & 0x1FFF);
        EXPECT_EQ(mem.u8(r + 0x48), 255);
        EXPECT_EQ(mem.u8(r + 0x49), 255);
        EXPECT_EQ(mem.u8(r + 0x4A), 255);
        if (u % 8 == 0) {
            EXPECT_EQ(mem.u8(r + 0x4C), 255);
            EXPECT_EQ(mem.u8(r + 0x4D), 90);
            EXPECT_EQ(mem.u8(r + 0x4E), 26);
        }
        if (u == 4) {
            // At a half turn the factor is 0.5: 255 becomes 127.5, cut to 127, while 90 gives 45
            // and 26 gives 13.
            EXPECT_EQ(mem.u8(r + 0x4C), 127);
            EXPECT_EQ(mem.u8(r + 0x4D), 45);
            EXPECT_EQ(mem.u8(r + 0x4E), 13);
        }
    }
    EXPECT_FLOAT_EQ(mem.f32(t + 0x40), 1.0f + 9 * 0.125f);
    // Life: the update that reads 600 ends it.
    mem.write_u16(t + 0x3C, 600);
    EXPECT_EQ(update(shot::update_glow, t), 0u);
    // The surface blast probes before its particle; its answer does not change the end.
    raycast->script_returns({1});
    clear_records();
    EXPECT_EQ(update(shot::update_glow, t), 0u);
    const auto p = seen_particles();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].size, 3.5f);
    probe->script_returns({1});
    // The last update left the counter above 600. It is reset so that the flight probe is reached
    // and the hit particle of size 4.5 appears instead of the surface one.
    mem.write_u16(t + 0x3C, 0);
    clear_records();
    EXPECT_EQ(update(shot::update_glow, t), 0u);
    ASSERT_EQ(seen_particles().size(), 1u);
    EXPECT_EQ(seen_particles()[0].size, 4.5f);
}

TEST_F(Scene35Shots, TheFadeStepTakes24FromTheAlphaAndAnswers0OnceBelow24) {
    const uint32_t t = shot_child(0.0f, 0.0f, 0.0f);
    const uint32_t r = first_record(t);
    // 160 is the alpha the trail's set-up writes, so a trail lasts six fade steps: five answer 1,
    // and the sixth, going from 40 to 16, answers 0.
    mem.write_u8(r + 0x4B, 160);
    const uint8_t alphas[] = {136, 112, 88, 64, 40, 16};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(update(shot::fade, t), i < 5 ? 1u : 0u);
        EXPECT_EQ(mem.u8(r + 0x4B), alphas[i]);
    }
    // The answer depends on the alpha after the step. A result of 24 still answers 1, and anything
    // less answers 0.
    mem.write_u8(r + 0x4B, 24);
    EXPECT_EQ(update(shot::fade, t), 0u) << "24 - 24 = 0";
    mem.write_u8(r + 0x4B, 48);
    EXPECT_EQ(update(shot::fade, t), 1u) << "48 - 24 = 24";
}

// Compares guest memory before and after each function and allows changes in the listed ranges
// alone, so a stray write to a neighbouring field fails even if no other test reads that field.
TEST_F(Scene35Shots, EachSetUpAndUpdateWritesOnlyItsOutputs) {
    using testbench::GuestRange;
    struct Row {
        const char* name;
        uint32_t function;
        bool setup;  // builds the sprite: the game heap's pools and the task system's state may change
        // Builds the permitted ranges from the child and its sprite record. For a set-up the
        // record is passed as 0, because the sprite does not exist yet; those rows leave it
        // unused.
        std::function<std::vector<GuestRange>(uint32_t t, uint32_t sprite)> outputs;
    };
    // The three speed floats, 4 bytes each.
    const auto speeds = [](uint32_t t) { return GuestRange{t + 0x40, 12}; };
    const Row rows[] = {
        {"bomb set-up", shot::setup_bomb, true,
         [&](uint32_t t, uint32_t) { return std::vector<GuestRange>{speeds(t), {t + 0x92, 2}, {t + 0xA2, 2}}; }},
        {"straight shot set-up", shot::setup_straight, true,
         [&](uint32_t t, uint32_t) { return std::vector<GuestRange>{speeds(t)}; }},
        {"trail set-up", shot::setup_trail, true, [](uint32_t, uint32_t) { return std::vector<GuestRange>{}; }},
        {"red shot set-up", shot::setup_red, true, [](uint32_t, uint32_t) { return std::vector<GuestRange>{}; }},
        {"glow shot set-up", shot::setup_glow, true,
         [](uint32_t t, uint32_t) { return std::vector<GuestRange>{{t + 0x92, 2}}; }},
        {"bomb in flight", shot::update_bomb, false,
         [&](uint32_t t, uint32_t r) { return std::vector<GuestRange>{speeds(t), {r + 4, 0x12}}; }},
        {"straight shot", shot::update_straight, false,
         [](uint32_t, uint32_t r) { return std::vector<GuestRange>{{r + 4, 0x10}}; }},
        {"fade step", shot::fade, false, [](uint32_t, uint32_t r) { return std::vector<GuestRange>{{r + 0x4B, 1}}; }},
        {"ground wave", shot::update_wave, false, [&](uint32_t t, uint32_t) { return std::vector<GuestRange>{speeds(t)}; }},
        {"ray shot", shot::update_ray, false,
         [](uint32_t t, uint32_t r) { return std::vector<GuestRange>{{t + 0x3C, 2}, {r + 4, 12}}; }},
        {"glow shot", shot::update_glow, false,
         [&](uint32_t t, uint32_t r) {
             // Speeds, life counter, colour phase, the sprite's position and both of its colours.
             // The colours take 8 bytes from 0x48, alpha included.
             return std::vector<GuestRange>{speeds(t), {t + 0x3C, 2}, {t + 0x92, 2}, {r + 4, 12}, {r + 0x48, 8}};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32_t t = row.setup ? child(1.0f, 2.0f, 3.0f, 0x800, 0.5f, 0.25f, 0.125f)
                                     : shot_child(1.0f, 2.0f, 3.0f, 0.5f, 0.25f, 0.125f);
        // Collected before the snapshot, so that what the collecting writes is not counted against
        // the update.
        if (!row.setup) call(velquora::section_6::collect_task_objects_address, {t});
        const uint32_t r = row.setup ? 0 : first_record(t);
        // Gives the fade step an alpha it can lower without reaching its end: 200 - 24 = 176.
        if (r != 0) mem.write_u8(r + 0x4B, 200);
        testbench::MemorySnapshot before(rdram());
        call(row.function, {t, object_array});
        std::vector<GuestRange> allowed = row.outputs(t, r);
        if (row.setup) {
            // A set-up also links its new sprite into the task at 0x24 and takes it from the game
            // heap, so the link, the whole heap and the task system's state are exempt. Writes
            // inside the heap go unchecked for these rows.
            allowed.push_back({t + 0x24, 4});
            allowed.push_back({testbench::scene_modules::heap_start, testbench::scene_modules::heap_size});
            allowed.push_back({velquora::kernel::task_globals::task_system_state, 0x1C0});
        }
        // The result is a text naming the changes outside the allowed ranges; an empty one means
        // there were none.
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        retire(t);
    }
}

}  // namespace
