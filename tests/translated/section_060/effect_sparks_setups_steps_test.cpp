// The spark sprites, the particle bursts and drift particles, the effect
// set-ups and the per-frame handlers: images frame by frame, tints, random
// draws, the set-ups' placement rules and the handlers' ends.
#include "effect_fixture.h"

#include <deque>
#include <memory>

#include "velquora/section_011.h"

namespace {

using namespace effect_test;
namespace s6 = velquora::section_6;

// Float arguments that travel in integer registers or on the stack are passed and compared as
// their bit pattern.
uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }

// Shared by the spark, burst and drift tests: it replaces the effects' random fraction by scripted
// values and builds tasks with known spark fields.
class Sprites : public EffectTest {
protected:
    // The effects' random fraction as a script of values.
    void script_random(std::vector<float> values) {
        random_values.assign(values.begin(), values.end());
        random = patched(s60::event_effect_random_unit_address);
        random->on_call([this](uint8_t*, zephr_context* c) {
            // Once the script has run out each further draw gives 0.25, so an empty script means a
            // constant 0.25 rather than an error. The value is returned in f0, where the caller
            // expects a float result.
            c->f0.fl = random_values.empty() ? 0.25f : random_values.front();
            if (!random_values.empty()) random_values.pop_front();
        });
    }
    // Fills +0x90 to +0xA4 with 1.0 to 6.0, which the set-ups read as position (1, 2, 3) and scale
    // (4, 5, 6). The delay goes to +0xAA and the life to +0xB2. The task starts without an object,
    // as the set-up under test has to make its own.
    uint32_t spark_task(uint16_t delay, uint16_t life) {
        const uint32_t task = world.plain_task(false);
        for (uint32_t k = 0; k < 6; ++k) mem.write_f32(task + 0x90 + 4 * k, 1.0f + k);
        mem.write_u16(task + 0xAA, delay);
        mem.write_u16(task + 0xB2, life);
        return task;
    }
    uint8_t visible(uint32_t task) const { return mem.u8(world.objects_of(task).at(0) + 0x22); }
    std::deque<float> random_values;
    // Declared after random_values, so it is destroyed first and its callback cannot outlive the
    // queue it reads. Being a member also lets the tests count the draws afterwards.
    std::unique_ptr<testbench::PatchedEntryFake> random;
};

TEST_F(Sprites, AnEmberWaitsItsDelayThenShowsItsEightImagesAndEnds) {
    script_random({0.0f, 1.0f});
    const uint32_t task = spark_task(2, 8);
    run(s60::event_ember_setup_address, task);
    const uint32_t r = record(task);
    ASSERT_NE(r, 0u);
    EXPECT_EQ(handler_of(task), s60::event_ember_step_address);
    EXPECT_EQ(visible(task), 0u);
    EXPECT_EQ(mem.u32(r + 0x24), 0x300u);
    EXPECT_EQ(mem.u32(r + 0x28), 0x801D9908u);
    EXPECT_EQ(mem.u32(r + 0x30), 0u);
    EXPECT_EQ(mem.u32(r + 0x40), image_at(1140, 0));
    EXPECT_EQ(mem.u32(r + 0x48), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(r + 0x4C), 0xA0A000FFu);  // draws 0.0 and 1.0: (160, 160, 0)
    EXPECT_EQ(mem.f32(r + 0x04), 1.0f);
    EXPECT_EQ(mem.f32(r + 0x18), 4.0f);
    EXPECT_EQ(mem.f32(r + 0x20), 6.0f);
    // The delay of 2 takes two frames in which the sprite stays hidden and the image does not
    // advance.
    for (int frame = 0; frame < 2; ++frame) {
        run(s60::event_ember_step_address, task);
        EXPECT_EQ(visible(task), 0u);
        EXPECT_EQ(mem.u32(r + 0x40), image_at(1140, 0));
    }
    std::vector<uint32_t> images;
    // The cap of 20 ends the loop if the task never dies; the comparison below then fails instead
    // of the test hanging.
    while (world.alive(task) && images.size() < 20) {
        run(s60::event_ember_step_address, task);
        // The record's address was fetched while the task was alive, so the image can still be
        // read in the frame in which the task ends.
        images.push_back(mem.u32(r + 0x40));
        if (world.alive(task)) {
            EXPECT_EQ(visible(task), 1u);
        }
    }
    std::vector<uint32_t> expected;
    // Eight images for a life of 8, then a ninth step that wraps to image 0 and ends the task in
    // the same call.
    for (uint32_t i : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 0u}) expected.push_back(table_image(1140, i));
    EXPECT_EQ(images, expected);
}

TEST_F(Sprites, TheOtherEmberDrawsGiveRed) {
    // The same two draws as in the test above, swapped: the tint depends on their order, and this
    // order gives pure red instead of (160, 160, 0).
    script_random({1.0f, 0.0f});
    const uint32_t task = spark_task(0, 4);
    run(s60::event_ember_setup_address, task);
    EXPECT_EQ(mem.u32(record(task) + 0x4C), 0xFF0000FFu);
}

TEST_F(Sprites, ARisingSparksTintCreepsUpAndWraps) {
    const uint32_t task = spark_task(0, 40);
    // The rise per shown frame, added to the height, which starts at 2.0.
    mem.write_f32(task + 0xAC, 0.5f);
    run(s60::event_rising_spark_setup_address, task);
    const uint32_t r = record(task);
    EXPECT_EQ(mem.u32(r + 0x4C), 0xF0F000FFu);
    EXPECT_EQ(mem.u32(r + 0x28), 0x801D9B60u);
    EXPECT_EQ(mem.u32(r + 0x40), image_at(1141, 0));
    // Each shown frame adds 1 to the three colour bytes, which start at (240, 240, 0). After 15
    // frames they are (255, 255, 15); the next one wraps the first two to 0 without a carry into
    // their neighbours and leaves alpha at 255.
    for (int shown = 1; shown <= 14; ++shown) run(s60::event_rising_spark_step_address, task);
    run(s60::event_rising_spark_step_address, task);
    EXPECT_EQ(mem.u32(r + 0x4C), 0xFFFF0FFFu);  // the 15th shown frame
    run(s60::event_rising_spark_step_address, task);
    EXPECT_EQ(mem.u32(r + 0x4C), 0x000010FFu);  // the 16th
    // The height moves in each of the 16 shown frames, the first included: 2.0 + 16 x 0.5 = 10.0.
    EXPECT_EQ(mem.f32(r + 0x08), 2.0f + 16 * 0.5f);
}

TEST_F(Sprites, ASparkleIsHalvedAndTintedByThreeDraws) {
    script_random({0.0f, 0.5f, 1.0f});
    const uint32_t task = spark_task(0, 8);
    world.set_camera({0, 0, 0}, {3.0f, 4.0f, 5.0f});
    run(s60::event_sparkle_setup_address, task);
    const uint32_t r = record(task);
    // The position has to be copied out of the task before the tint is stored, because the draws
    // are written over the same fields from +0x90 on.
    EXPECT_EQ(mem.f32(r + 0x04), 1.0f);
    // Half of the task's scale fields: 4.0 becomes 2.0 and 5.0 becomes 2.5.
    EXPECT_EQ(mem.f32(r + 0x18), 2.0f);
    EXPECT_EQ(mem.f32(r + 0x1C), 2.5f);
    EXPECT_EQ(mem.u16(r + 0x12), facing_yaw(3.0f, 5.0f));
    EXPECT_EQ(mem.u16(r + 0x10), facing_pitch(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(mem.f32(task + 0x90), 0.0f);
    EXPECT_EQ(mem.f32(task + 0x94), 127.5f);
    EXPECT_EQ(mem.f32(task + 0x98), 255.0f);
    EXPECT_EQ(mem.f32(task + 0x9C), 0.0f);
    // The three draws times 255 are 0, 127.5 and 255. The floats keep the fraction, while the
    // packed colour cuts 127.5 down to 0x7F.
    EXPECT_EQ(mem.u32(r + 0x4C), 0x007FFFFFu);
    EXPECT_EQ(mem.u32(r + 0x40), image_at(1139, 0));
    // Still hidden after the set-up although the delay is 0; showing the sprite is left to the
    // handler installed below.
    EXPECT_EQ(visible(task), 0u);
    EXPECT_EQ(handler_of(task), s60::billboard_flip_book_update_address);
}

// ---- bursts and drift ----

TEST_F(Sprites, ABurstOfSizeZeroPutsEveryParticleOnThePointAndDrawsFourAPair) {
    // With an empty script each draw is 0.25. A size of 0 cancels the random offset of the
    // position, so the draw is visible in the speed argument alone: 3.0 x 0.25 = 0.75.
    script_random({});
    const auto particle = patched(s60::spawn_burst_particle_801C88A4_address);
    call(s60::spawn_particle_burst_address, {testbench::F32{1.0f}, testbench::F32{2.0f}, f(3.0f), f(0.0f)});
    ASSERT_EQ(particle->calls().size(), 60u);
    // Two draws for each of the 60 particles, which makes four for a pair.
    EXPECT_EQ(random->calls().size(), 120u);
    for (const auto& c : particle->calls()) {
        EXPECT_EQ(c.f12, 1.0f);
        EXPECT_EQ(c.f14, 2.0f);
        EXPECT_EQ(c.a2, f(3.0f));
        EXPECT_EQ(c.a3, f(1.0f));
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(c.stack[k], f(1.0f));
        EXPECT_EQ(c.stack[3], f(3.0f * 0.25f));  // the speed scale 3.0 times the draw
        EXPECT_EQ(c.stack[4], 90u);
    }
}

TEST_F(Sprites, TheCentredBurstKeepsItsCentreAndSize) {
    // One value for each of the first particle's three draws, x offset, z offset and speed; the
    // particles after it get the constant 0.25.
    script_random({0.0f, 1.0f, 0.5f});
    const auto particle = patched(s60::spawn_centred_burst_particle_address);
    call(s60::spawn_centred_particle_burst_address, {testbench::F32{1.0f}, testbench::F32{2.0f}, f(3.0f), f(4.0f)});
    EXPECT_EQ(mem.f32(0x801E0650), 1.0f);
    EXPECT_EQ(mem.f32(0x801E0654), 2.0f);
    EXPECT_EQ(mem.f32(0x801E0658), 3.0f);
    EXPECT_EQ(mem.f32(0x801DA6EC), 4.0f);
    ASSERT_EQ(particle->calls().size(), 50u);
    EXPECT_EQ(random->calls().size(), 150u);
    // The offset is the size times (draw - 0.5). With size 4 the draw 0.0 gives x = 1 - 2 = -1,
    // and the draw 1.0 gives z = 3 + 2 = 5.
    EXPECT_EQ(particle->calls()[0].f12, 1.0f - 2.0f);
    EXPECT_EQ(particle->calls()[0].a2, f(3.0f + 2.0f));
    EXPECT_EQ(particle->calls()[0].stack[3], f(5.0f * 0.5f));
    // A value that is neither 0 nor 1: the clear must set this word to 1, while it zeroes the
    // centre and the size.
    mem.write_u32(0x801DA610, 99);
    call(s60::clear_particle_burst_centre_address);
    EXPECT_EQ(mem.u32(0x801DA610), 1u);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.f32(0x801E0650 + 4 * k), 0.0f);
    EXPECT_EQ(mem.f32(0x801DA6EC), 0.0f);
}

// A drift particle on a known grid. Its place is origin + spacing x offset, with the offsets at
// +0x90 and +0x98 of the task and the height kept in the object's record.
class Drift : public Sprites {
protected:
    void SetUp() override {
        // The base set-up comes first, since the writes below need the world and its memory.
        Sprites::SetUp();
        // Origin (10, -, 20), spacing 2, scale 0.75, fall 0.5.
        const float block[7] = {10.0f, 4.0f, 20.0f, 2.0f, 3.0f, 0.75f, 0.5f};
        for (uint32_t k = 0; k < 7; ++k) mem.write_f32(g::event_param_block + 4 * k, block[k]);
        task = world.plain_task();
        mem.write_f32(task + 0x90, 1.0f);
        mem.write_f32(task + 0x98, 3.0f);
        mem.write_f32(record(task) + 0x08, 5.0f);
    }
    uint32_t task = 0;
};

TEST_F(Drift, AGustOfLengthZeroRunsOneFrame) {
    // In order: 0.75 starts a gust, 0.004 gives it length 0, and 1.0 and 0.0 are its x and z
    // pushes. The 0.2 in the second frame starts no gust, so the sixth value is left over.
    script_random({0.75f, 0.004f, 1.0f, 0.0f, 0.2f, 0.2f});
    run(s60::drift_particle_step_address, task);
    const uint32_t r = record(task);
    // The place is computed before the gust moves the offsets: x = 10 + 2 x 1 = 12 and z = 20 + 2
    // x 3 = 26.
    EXPECT_EQ(mem.f32(r + 0x04), 12.0f);
    EXPECT_EQ(mem.f32(r + 0x0C), 26.0f);
    EXPECT_EQ(mem.f32(r + 0x1C), 0.75f);
    EXPECT_EQ(mem.f32(r + 0x08), 4.5f);
    EXPECT_EQ(mem.u16(task + 0xAA), 0u);
    EXPECT_EQ(mem.f32(task + 0xAC), 0.25f);     // 0.5 x (1.0 - 0.5)
    EXPECT_EQ(mem.f32(task + 0xB0), -0.125f);   // 0.25 x (0.0 - 0.5)
    EXPECT_EQ(mem.f32(task + 0x90), 1.25f);
    EXPECT_EQ(mem.u16(task + 0xA4), 0u);        // ended after its one frame
    run(s60::drift_particle_step_address, task);
    EXPECT_EQ(mem.f32(r + 0x04), 12.5f);        // the move shows in the next frame
    // The z offset went from 3 to 3 - 0.125 = 2.875, so z = 20 + 2 x 2.875 = 25.75.
    EXPECT_EQ(mem.f32(r + 0x0C), 25.75f);
    EXPECT_EQ(mem.f32(task + 0x90), 1.25f);     // no gust: the draw was 0.2
    // Four draws in the frame with the gust and a single one in the frame without.
    EXPECT_EQ(random->calls().size(), 5u);
}

TEST_F(Drift, BelowTheFloorItFadesWithoutADrawOrAFall) {
    script_random({});
    // Already below the floor: the step hands over to the fade handler and returns before the
    // fall, which would have taken the height to -11.0.
    mem.write_f32(record(task) + 0x08, -10.5f);
    run(s60::drift_particle_step_address, task);
    EXPECT_EQ(handler_of(task), s60::grid_model_fade_address);
    EXPECT_TRUE(random->calls().empty());
    EXPECT_EQ(mem.f32(record(task) + 0x08), -10.5f);
}

// ---- set-ups ----

struct SetupRow {
    const char* name;
    uint32_t address;
    // Tells which record word holds the display list: true means +0x28, with +0x30 zero; false
    // means +0x30, with the bit 0x40000000 set on top of the address.
    bool list_in_28;
    uint32_t list;
    uint32_t image;  // 0: none
    uint32_t colour1, colour2;
    uint32_t next;
};
class Setups : public EffectTest, public ::testing::WithParamInterface<SetupRow> {};

TEST_P(Setups, ListImageColoursFlagsAndNext) {
    const SetupRow& row = GetParam();
    const uint32_t task = world.plain_task(false);
    // The last float, 9.0 at +0xB0, has zero low bytes. That leaves 0 at +0xB2, the flash's
    // selector, and so gives the first image that its row expects.
    for (uint32_t k = 0; k < 9; ++k) mem.write_f32(task + 0x90 + 4 * k, 1.0f + k);
    // The set-up's object keeps the flag bits it had (0x5 here).
    const auto collect = patched(s6::collect_task_objects_address);
    // Plants the old flag bits when the set-up collects its objects, which is after the object
    // exists and before the set-up writes its flags. The check for 0x305 below then proves that
    // 0x300 is added to the 0x5 and does not replace it.
    collect->on_call([this, task](uint8_t*, zephr_context*) {
        for (uint32_t o : world.objects_of(task)) mem.write_u32(mem.u32(o + 0x30) + 0x24, 0x5);
    });
    run(row.address, task);
    const uint32_t r = record(task);
    ASSERT_NE(r, 0u);
    if (row.list_in_28) {
        EXPECT_EQ(mem.u32(r + 0x28), row.list);
        EXPECT_EQ(mem.u32(r + 0x30), 0u);
    } else {
        EXPECT_EQ(mem.u32(r + 0x30), row.list | 0x40000000u);
    }
    EXPECT_EQ(mem.u32(r + 0x40), row.image);
    EXPECT_EQ(mem.u32(r + 0x48), row.colour1);
    EXPECT_EQ(mem.u32(r + 0x4C), row.colour2);
    EXPECT_EQ(mem.u32(r + 0x24), 0x305u);
    EXPECT_EQ(handler_of(task), row.next);
}

// One row per set-up, checked by the same test body. The facing model's image is 0 because it
// takes a model instead, which has a test of its own below.
const SetupRow kSetups[] = {
    {"tinted_quad_setup", s60::tinted_quad_setup_address, true, 0x801D9908, image_at(733, 0), 0xFFFF78FF, 0xF40000FF,
     s60::rising_flip_book_update_address},
    {"scripted_flash_setup", s60::scripted_flash_setup_address, false, 0x801D8FA0, image_at(1084, 0), 0xFFFFFFFF, 0xFFFFFFFF,
     s60::scripted_flash_step_address},
    {"tracked_effect_setup", s60::tracked_effect_setup_address, false, 0x801D8FA0, image_at(733, 0), 0xFFFF78FF, 0xF40000FF,
     s60::tracked_effect_step_address},
    {"facing_quad_setup", s60::facing_quad_setup_address, true, 0x801D9908, image_at(733, 0), 0xFFFFFF70, 0xFFFFFFFF,
     s60::cycling_billboard_update_address},
    {"facing_quad_b_setup", s60::facing_quad_b_setup_address, true, 0x801D9B60, image_at(1137, 0), 0xFFFFFF70, 0xFFFFFFFF,
     s60::billboard_8_update_address},
    {"facing_model_setup", s60::facing_model_setup_address, false, 0x801D9F00, 0, 0xFFFF647F, 0xFF4600FF,
     s60::arc_flight_update_address},
    {"scaled_quad_setup", s60::scaled_quad_setup_address, true, 0x801D9B60, image_at(882, 0), 0xFFFFFF70, 0xFFFFFFFF,
     s60::rising_spin_fade_update_address},
    {"turned_quad_setup", s60::turned_quad_setup_address, true, 0x801D9908, image_at(1138, 0), 0xFFFFFF7F, 0xFFFFFF7F,
     s60::facing_sprite12_step_address},
};
// The row's name becomes part of the test's name, so it must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Members, Setups, ::testing::ValuesIn(kSetups),
                         [](const ::testing::TestParamInfo<SetupRow>& p) { return std::string(p.param.name); });

class SetupRules : public EffectTest {
protected:
    // Each field holds its own number, 1.0 at +0x90 up to 9.0 at +0xB0, so a value found in the
    // record tells which field it was read from: 5.0 can only be +0xA0.
    uint32_t task_with_fields() {
        const uint32_t task = world.plain_task(false);
        for (uint32_t k = 0; k < 9; ++k) mem.write_f32(task + 0x90 + 4 * k, 1.0f + k);
        return task;
    }
};

TEST_F(SetupRules, DegreeAnglesPositionAndScale) {
    const uint32_t task = task_with_fields();
    mem.write_f32(task + 0x9C, 90.0f);
    mem.write_f32(task + 0xA0, -45.0f);
    mem.write_f32(task + 0xA4, 1.0f);
    run(s60::tinted_quad_setup_address, task);
    const uint32_t r = record(task);
    // A full turn is 8192 units, so 90 degrees is 2048, -45 is -1024 or 0xFC00, and 1 degree is
    // 22.75, cut to 22.
    EXPECT_EQ(mem.u16(r + 0x10), 2048u);
    EXPECT_EQ(mem.u16(r + 0x12), 0xFC00u);
    EXPECT_EQ(mem.u16(r + 0x14), 22u);
    EXPECT_EQ(mem.f32(r + 0x04), 1.0f);
    EXPECT_EQ(mem.f32(r + 0x0C), 3.0f);
    EXPECT_EQ(mem.f32(r + 0x18), 7.0f);   // +0xA8
    EXPECT_EQ(mem.f32(r + 0x1C), 8.0f);   // +0xAC
    EXPECT_EQ(mem.f32(r + 0x20), 1.0f);
    // These two fields held x and y until now. The set-up reuses them for its handler, so it must
    // copy the position first; the x of 1.0 checked above shows that it did.
    EXPECT_EQ(mem.f32(task + 0x90), 0.75f);  // the section's start value
    EXPECT_EQ(mem.f32(task + 0x94), -0.5f);
}

TEST_F(SetupRules, TheFacingModelSitsAtX_A0_94AndTakesItsModel) {
    const auto model = patched(velquora::section_11::set_indexed_object_bank_entry_address);
    const uint32_t task = task_with_fields();
    world.set_camera({0, 0, 0}, {1.0f, 2.0f, 3.0f});
    run(s60::facing_model_setup_address, task);
    const uint32_t r = record(task);
    // The fields are not in x, y, z order: the height comes from +0xA0, and z from +0x94, directly
    // after x.
    EXPECT_EQ(mem.f32(r + 0x04), 1.0f);  // +0x90
    EXPECT_EQ(mem.f32(r + 0x08), 5.0f);  // +0xA0
    EXPECT_EQ(mem.f32(r + 0x0C), 2.0f);  // +0x94
    EXPECT_EQ(mem.f32(r + 0x18), 1.5f);
    EXPECT_EQ(mem.f32(r + 0x20), 1.5f);
    EXPECT_EQ(mem.u16(r + 0x12), facing_yaw(1.0f, 3.0f));
    ASSERT_EQ(model->calls().size(), 1u);
    EXPECT_EQ(model->calls()[0].a2, 883u);
    EXPECT_EQ(model->calls()[0].a3, 1u);
}

TEST_F(SetupRules, TheScaledQuadMultipliesItsSizesAndWritesNoRotation) {
    const uint32_t task = task_with_fields();
    run(s60::scaled_quad_setup_address, task);
    const uint32_t r = record(task);
    EXPECT_EQ(mem.f32(r + 0x18), 4.0f * 2.5f);
    EXPECT_EQ(mem.f32(r + 0x1C), 5.0f * 2.5f);
    EXPECT_EQ(mem.f32(r + 0x20), 6.0f * 2.5f);
    EXPECT_EQ(mem.u16(r + 0x10) | mem.u16(r + 0x12) | mem.u16(r + 0x14), 0u);
}

TEST_F(SetupRules, TheFlashImageFollowsItsSelector) {
    const uint32_t images[] = {image_at(1084, 0), image_at(1084, 3), 0};
    for (uint8_t selector = 0; selector < 3; ++selector) {
        const uint32_t task = task_with_fields();
        // Must follow the fill, because the ninth float covers +0xB0 to +0xB3 and would overwrite
        // the selector. Selector 2 stands for a value without an image: the word stays 0.
        mem.write_u8(task + 0xB2, selector);
        run(s60::scripted_flash_setup_address, task);
        EXPECT_EQ(mem.u32(record(task) + 0x40), images[selector]) << int{selector};
    }
}

TEST_F(SetupRules, TheKeyedPathMakesThreeModelsAndResetsTheKeyPoints) {
    const auto model = patched(velquora::section_11::set_indexed_object_bank_entry_address);
    // Fills the key points with a value that the set-up does not write, so that an untouched one
    // shows. They are 27 floats, nine (36 bytes) for each of the three models.
    for (uint32_t k = 0; k < 27; ++k) mem.write_f32(0x801E04E0 + 4 * k, 9.0f);
    const uint32_t task = world.plain_task(false);
    run(s60::keyed_path_effect_setup_address, task);
    ASSERT_EQ(world.objects_of(task).size(), 3u);
    ASSERT_EQ(model->calls().size(), 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(model->calls()[k].a1, k);
        EXPECT_EQ(model->calls()[k].a2, 1095u);
        // The third model differs from the first two in this argument and in its first colour; the
        // rest of its record is the same.
        EXPECT_EQ(model->calls()[k].a3, k == 2 ? 1u : 0u);
        const uint32_t r = record(task, k);
        EXPECT_EQ(mem.u32(r + 0x30), 0x40000000u | 0x801D9FE8u);
        EXPECT_EQ(mem.u32(r + 0x48), k == 2 ? 0x4808007Fu : 0x3000007Fu);
        EXPECT_EQ(mem.u32(r + 0x4C), 0xFF50087Fu);
        EXPECT_EQ(mem.f32(r + 0x1C), 1.0f);
        // Of each model's nine floats the first three are reset to 1.0 and the other six to 0.0.
        for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem.f32(0x801E04E0 + 36 * k + 4 * i), i < 3 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(handler_of(task), s60::three_part_model_update_address);
}

class PoorSetups : public EffectTest {
protected:
    // Set in the constructor, which runs before SetUp, so the pool of one object is in force when
    // the world is built.
    PoorSetups() { objects_wanted = 1; }
};

TEST_F(PoorSetups, ThePairsFirstSetUpWaitsForAnObject) {
    const uint32_t holder = world.plain_task(true);  // takes the one object
    const uint32_t task = world.plain_task(false);
    // The test calls the set-up directly, so it is stored as the task's handler by hand. Otherwise
    // the check that the handler stays the same would have nothing to compare with.
    mem.write_u32(task + 0x1C, s60::effect_pair_first_setup_address);
    run(s60::effect_pair_first_setup_address, task);
    EXPECT_EQ(handler_of(task), s60::effect_pair_first_setup_address);
    // Gives the one object back, so the second try succeeds and moves on to the waiting handler.
    destroy_task(holder);
    run(s60::effect_pair_first_setup_address, task);
    EXPECT_EQ(handler_of(task), s60::pair_wait_end_address);
    EXPECT_EQ(world.objects_of(task).size(), 1u);
}

TEST_F(PoorSetups, ASetUpWithoutAnObjectStillInstallsItsHandler) {
    world.plain_task(true);
    const uint32_t task = world.plain_task(false);
    // Unlike the pair's first set-up this one does not try again: it installs its handler even
    // though the pool is empty.
    run(s60::turned_quad_setup_address, task);
    EXPECT_EQ(handler_of(task), s60::facing_sprite12_step_address);
}

// ---- per-frame handlers ----

class Steps : public EffectTest {};

TEST_F(Steps, Sprite12SpreadsTwelveImagesOverTenFrames) {
    const uint32_t task = world.plain_task();
    mem.write_u16(task + 0xB2, 10);
    std::vector<uint32_t> expected;
    // The image is frame x 12 / 10, rounded down: frame 4 gives 4.8 and so 4, frame 5 gives 6.
    // Images 5 and 11 are skipped.
    for (uint32_t i : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 10u}) expected.push_back(table_image(1138, i));
    EXPECT_EQ(images_until_gone(s60::facing_sprite12_step_address, task), expected);
    EXPECT_EQ(mem.u16(task + 0xB0), 10u);
}

TEST_F(Steps, Sprite20ShowsLifePlusOneFrames) {
    const uint32_t task = world.plain_task();
    mem.write_u16(task + 0xB2, 10);
    world.set_camera({0, 0, 0}, {-1.0f, 0.0f, 1.0f});
    std::vector<uint32_t> expected;
    // Eleven images for a life of 10, because frame 10 is still shown; the twelve-image step above
    // ends after ten.
    for (uint32_t i = 0; i <= 10; ++i) expected.push_back(table_image(733, i));
    EXPECT_EQ(images_until_gone(s60::facing_sprite20_step_address, task), expected);
}

TEST_F(Steps, StretchingFadeReachesZeroAtHalfItsLife) {
    const uint32_t task = world.plain_task();
    mem.write_u16(task + 0xB2, 10);
    mem.write_f32(task + 0xA8, 0.5f);
    mem.write_f32(task + 0xA0, 2.0f);
    const uint32_t r = record(task);
    // The camera is placed off the horizontal, so a step that also wrote the pitch would replace
    // this marker.
    mem.write_u16(r + 0x10, 0x123);
    world.set_camera({0, 0, 0}, {1.0f, 1.0f, 0.0f});
    std::vector<uint32_t> alphas;
    while (world.alive(task) && alphas.size() < 20) {
        run(s60::stretching_fade_step_address, task);
        alphas.push_back(mem.u8(r + 0x4B));
    }
    // Alpha is the low byte of the colour word at +0x48 and drops by 51 a frame, 255 x 2 / 10,
    // reaching 0 at frame 5 of 10. The seventh step puts 255 back and ends the task.
    EXPECT_EQ(alphas, (std::vector<uint32_t>{255, 204, 153, 102, 51, 0, 255}));
    // The brackets keep the order of the float operations, since the comparison is exact.
    EXPECT_EQ(mem.f32(r + 0x1C), ((0.5f * 2.0f) * 300.0f) * 1.2f);
    EXPECT_EQ(mem.u16(r + 0x12), facing_yaw(1.0f, 0.0f));
    EXPECT_EQ(mem.u16(r + 0x10), 0x123u);  // the pitch is left alone
}

TEST_F(Steps, TheFlashScriptBlinksUntilItsFlagIsCleared) {
    const uint32_t task = world.plain_task();
    mem.write_u8(task + 0xB0, 3);
    // The task's byte at +0xB0 picks its flag word: 3 x 4 = 12 bytes into the array. The effect
    // runs as long as this word is not zero.
    mem.write_u32(0x801E0550 + 12, 1);
    std::vector<uint32_t> shown;
    for (int frame = 0; frame < 11; ++frame) {
        run(s60::scripted_flash_step_address, task);
        shown.push_back(mem.u8(world.objects_of(task).at(0) + 0x22));
    }
    // The pattern 1, 0, 1, 0, 0 takes five frames and repeats; eleven frames cover two rounds and
    // the start of the third.
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(image_of(task), table_image(1084, 0));
    mem.write_u32(0x801E0550 + 12, 0);
    run(s60::scripted_flash_step_address, task);
    EXPECT_FALSE(world.alive(task));
}

TEST_F(Steps, AFlashOp4EndsTheTaskInThatFrame) {
    const uint32_t task = world.plain_task();
    mem.write_u8(task + 0xB0, 2);
    mem.write_u8(task + 0xB1, 1);  // {1, 2, 4}
    mem.write_u8(task + 0xB2, 1);  // the second flash table
    mem.write_u32(0x801E0550 + 8, 1);
    run(s60::scripted_flash_step_address, task);
    EXPECT_EQ(image_of(task), image_at(1084, 21));
    run(s60::scripted_flash_step_address, task);
    EXPECT_EQ(image_of(task), image_at(1084, 22));
    run(s60::scripted_flash_step_address, task);
    // Here the script clears the flag word itself and ends the task in the same step, whereas the
    // blinking script above has to be stopped from outside.
    EXPECT_EQ(mem.u32(0x801E0550 + 8), 0u);
    EXPECT_FALSE(world.alive(task));
}

TEST_F(Steps, TheTrackedStepWrapsAt256) {
    const uint32_t task = world.plain_task();
    mem.write_u8(task + 0xB0, 4);
    mem.write_u32(0x801E05D0 + 16, 1);
    // The frame counter is a single byte: 254 and 255 show images 14 and 15, and the next step
    // wraps it to 0 and starts again with image 0.
    mem.write_u8(task + 0xB3, 254);
    std::vector<uint32_t> images;
    for (int frame = 0; frame < 3; ++frame) {
        run(s60::tracked_effect_step_address, task);
        images.push_back(image_of(task));
    }
    EXPECT_EQ(images, (std::vector<uint32_t>{table_image(733, 14), table_image(733, 15), table_image(733, 0)}));
    mem.write_u32(0x801E05D0 + 16, 0);
    run(s60::tracked_effect_step_address, task);
    EXPECT_FALSE(world.alive(task));
}

TEST_F(Steps, ThePairsSecondTaskFollowsItsWords) {
    const uint32_t task = world.plain_task();
    mem.write_u32(g::effect_pair_alive, 1);
    // A nonzero word whose low byte is 0x34: the object's visible byte must become exactly 1, not
    // a copy of the low byte.
    mem.write_u32(g::effect_pair_visible, 0x80001234);
    run(s60::effect_pair_second_step_address, task);
    EXPECT_EQ(mem.u8(world.objects_of(task).at(0) + 0x22), 1u);
    mem.write_u32(g::effect_pair_visible, 0);
    run(s60::effect_pair_second_step_address, task);
    EXPECT_EQ(mem.u8(world.objects_of(task).at(0) + 0x22), 0u);
    // The alive word decides about the task itself: at zero the step ends it, while a zero visible
    // word merely hides the object.
    mem.write_u32(g::effect_pair_alive, 0);
    run(s60::effect_pair_second_step_address, task);
    EXPECT_FALSE(world.alive(task));
}

}  // namespace

namespace {

using namespace effect_test;

// Every set-up run with the object pool exhausted: no write through the
// shared array's stale entries, the task only taking its handler and fields.
struct NoObjectCase {
    const char* name;
    uint32_t setup, next;
    // Start and length of each span that the set-up may write besides its own task and the shared
    // arrays.
    std::vector<testbench::GuestRange> also;  // section words written without an object
};
class SetupsWithoutObjects : public EffectTest, public ::testing::WithParamInterface<NoObjectCase> {
protected:
    SetupsWithoutObjects() { objects_wanted = 1; }
};

TEST_P(SetupsWithoutObjects, InstallTheirHandlerAndWriteOnlyTheirTask) {
    const NoObjectCase& c = GetParam();
    const uint32_t other = world.plain_task(true);  // the one object, left in the shared array
    // Leaves the other task's object in the shared array. A set-up that used entry 0 without
    // checking would write into that object, outside the allowed spans.
    world.run_state(velquora::section_6::collect_task_objects_address, other);
    const uint32_t task = world.plain_task(false);
    const MemorySnapshot before(rdram());
    // Passes the shared array as it stands, stale entry included, with the task as first argument.
    call(c.setup, {task, fx::object_array});
    EXPECT_EQ(handler_of(task), c.next) << c.name;
    EXPECT_TRUE(world.objects_of(task).empty());
    std::vector<testbench::GuestRange> allowed = c.also;
    // 0xB4 bytes reach to the end of the work area, whose last byte is +0xB3.
    allowed.push_back({task, 0xB4});
    allowed.push_back({fx::object_array, 0x190});
    allowed.push_back({0x80089200, 0x260});
    EXPECT_EQ(unexpected(before, allowed), "") << c.name;
}

// Some set-ups touch section data even without an object: the sparkle and the ember may advance
// the random state, the tether may write one 840-byte slot buffer, and the keyed path its 108
// bytes of key points, 27 floats.
const NoObjectCase kNoObjects[] = {
    {"event_flare_setup", s60::event_flare_setup_address, s60::looping_flip_book_update_address, {}},
    {"event_tether_setup", s60::event_tether_setup_address, s60::event_tether_step_address, {{0x801DF7A0, 840}}},
    {"event_sparkle_setup", s60::event_sparkle_setup_address, s60::billboard_flip_book_update_address, {{g::event_effect_random_state, 4}}},
    {"event_ember_setup", s60::event_ember_setup_address, s60::event_ember_step_address, {{g::event_effect_random_state, 4}}},
    {"event_rising_spark_setup", s60::event_rising_spark_setup_address, s60::event_rising_spark_step_address, {}},
    {"color_transition_setup", s60::color_transition_setup_address, s60::color_transition_load_state_address,
     {{0x801DA2AC, 4}, {0x801DEF90, 8}}},
    {"keyed_path_effect_setup", s60::keyed_path_effect_setup_address, s60::three_part_model_update_address, {{0x801E04E0, 108}}},
    {"tinted_quad_setup", s60::tinted_quad_setup_address, s60::rising_flip_book_update_address, {}},
    {"scripted_flash_setup", s60::scripted_flash_setup_address, s60::scripted_flash_step_address, {}},
    {"tracked_effect_setup", s60::tracked_effect_setup_address, s60::tracked_effect_step_address, {}},
    {"facing_quad_setup", s60::facing_quad_setup_address, s60::cycling_billboard_update_address, {}},
    {"facing_quad_b_setup", s60::facing_quad_b_setup_address, s60::billboard_8_update_address, {}},
    {"facing_model_setup", s60::facing_model_setup_address, s60::arc_flight_update_address, {}},
    {"scaled_quad_setup", s60::scaled_quad_setup_address, s60::rising_spin_fade_update_address, {}},
    {"turned_quad_setup", s60::turned_quad_setup_address, s60::facing_sprite12_step_address, {}},
};
INSTANTIATE_TEST_SUITE_P(Members, SetupsWithoutObjects, ::testing::ValuesIn(kNoObjects),
                         [](const ::testing::TestParamInfo<NoObjectCase>& p) { return std::string(p.param.name); });

class TetherSlots : public EffectTest {};

TEST_F(TetherSlots, TwoTethersOfOneSlotShareItsBuffer) {
    const uint32_t first = world.plain_task(false), second = world.plain_task(false);
    for (uint32_t t : {first, second}) mem.write_u16(t + 0xA0, 2);
    run(s60::event_tether_setup_address, first);
    run(s60::event_tether_setup_address, second);
    // The slot number at +0xA0 picks an 840-byte buffer; for slot 2 that is 0x801DF7A0 + 1680 =
    // 0x801DFE30.
    const uint32_t buffer = 0x801DF7A0 + 2 * 840;
    EXPECT_EQ(mem.u32(record(first) + 0x28), buffer + 0xC8);
    EXPECT_EQ(mem.u32(record(second) + 0x28), buffer + 0xC8);
    run(s60::event_tether_step_address, first);
    run(s60::event_tether_step_address, second);  // the flip word is shared: the second frame hands out list 0
    // The first step flips to the list at +0x208 and the second flips back to +0xC8. With a flip
    // word of its own the second tether would have got +0x208 as well.
    EXPECT_EQ(mem.u32(record(first) + 0x28), buffer + 0x208);
    EXPECT_EQ(mem.u32(record(second) + 0x28), buffer + 0xC8);
}

}  // namespace
