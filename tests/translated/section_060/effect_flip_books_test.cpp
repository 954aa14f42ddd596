// The model tasks, the scaled flip-book quad and the flip-book sprites, on
// the game's task walk.
#include "effect_fixture.h"

#include <array>

#include "velquora/section_006.h"

namespace {

using namespace effect_test;
namespace s6 = velquora::section_6;

// The arguments of spawn_event_effect_b.
struct QuadSpawn {
    // The defaults are chosen for their conversions: 360 degrees is a full turn, and 0.99 is not a
    // whole number of sixteenths.
    uint32_t set = 0;
    float x = 30.0f, y = 5.0f, z = 40.0f;
    uint32_t ax = 90, ay = 360, az = 45;
    float sx = 1.0f, sy = 0.99f;
    std::array<uint32_t, 3> c1{10, 20, 30}, c2{40, 50, 60};
    uint32_t value = 0x1234, cycles = 3;
};

class FlipBookQuad : public EffectTest {
protected:
    // Every integer argument gets stray bits above the width that is kept, such as 0xAB00 over the
    // set's byte and 0x10000 over an angle's halfword. Each test that spawns through here
    // therefore also checks the narrowing.
    uint32_t spawn(const QuadSpawn& s) {
        std::vector<testbench::GuestArg> a{0xAB00u | s.set, bits(s.x), bits(s.y), bits(s.z), 0x10000u | s.ax,
                                           0x10000u | s.ay, 0x10000u | s.az, bits(s.sx), bits(s.sy)};
        for (uint32_t c : s.c1) a.push_back(0x100u | c);
        for (uint32_t c : s.c2) a.push_back(0x100u | c);
        a.push_back(0xFFFF0000u | s.value);
        a.push_back(0x700u | s.cycles);
        return call_u32(s60::spawn_event_effect_b_address, a);
    }
    void scaling(float x0, float z0, float k) { call(s60::set_event_effect_scaling_address, {testbench::F32{x0}, testbench::F32{z0}, bits(k)}); }
    // The size check does not stop the test, so an empty list gives 0 instead of an access past
    // its end.
    uint32_t only_task() {
        const auto t = world.tasks();
        EXPECT_EQ(t.size(), 1u);
        return t.empty() ? 0 : t[0];
    }
};

TEST_F(FlipBookQuad, TheScalingMovesThePointAboutTheCentre) {
    // The point becomes centre + k x (point - centre). With centre (10, 0) and k = 0.5, x = 10 +
    // 0.5 x 20 = 20 and z = 0.5 x 40 = 20. A factor of 1 changes nothing and 0 lands on the
    // centre.
    const struct {
        float x0, z0, k, x, z, want_x, want_z;
    } cases[] = {{10, 7, 1.0f, 30, 40, 30, 40}, {10, 7, 0.0f, 30, 40, 10, 7}, {10, 0, 0.5f, 30, 40, 20, 20}};
    for (const auto& c : cases) {
        scaling(c.x0, c.z0, c.k);
        EXPECT_EQ(mem.f32(g::event_effect_scaling), c.x0);
        EXPECT_EQ(mem.f32(g::event_effect_scaling + 8), c.k);
        QuadSpawn s;
        s.x = c.x, s.z = c.z;
        ASSERT_EQ(spawn(s), 1u);
        const uint32_t task = world.tasks().front();
        EXPECT_EQ(mem.f32(task + 0x90), c.want_x) << c.k;
        // The height takes no part in the scaling.
        EXPECT_EQ(mem.f32(task + 0x94), 5.0f);
        EXPECT_EQ(mem.f32(task + 0x98), c.want_z) << c.k;
        // The task is removed so that front() finds the new one on the next turn.
        call(s6::destroy_task_address, {task});
    }
}

TEST_F(FlipBookQuad, TheSpawnFillsTheWorkAreaAndNothingElse) {
    // A factor of 1 about the origin passes positions through unchanged.
    scaling(0, 0, 1);
    const MemorySnapshot before(rdram());
    ASSERT_EQ(spawn({}), 1u);
    const uint32_t task = only_task();
    EXPECT_EQ(unexpected(before, {{fx::heap, fx::heap_size}, {0x80089200, 0x200}}), "");
    EXPECT_EQ(mem.u8(task + 0xA8), 0u);
    // The angles are not stored in argument order: x goes to 0x9E, y to 0xAC and z to 0x9C.
    EXPECT_EQ(mem.u16(task + 0x9E), 90u);
    EXPECT_EQ(mem.u16(task + 0xAC), 360u);
    EXPECT_EQ(mem.u16(task + 0x9C), 45u);
    // Scales are stored as bytes in sixteenths, so 1.0 becomes 16.
    EXPECT_EQ(mem.u8(task + 0xA3), 16u);
    EXPECT_EQ(mem.u8(task + 0xA7), 15u);  // 0.99 x 16 = 15.84
    // Each colour fills three bytes, and the fourth byte of the group holds a scale, not an alpha.
    EXPECT_EQ(mem.bytes(task + 0xA0, 3), (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ(mem.bytes(task + 0xA4, 3), (std::vector<uint8_t>{40, 50, 60}));
    EXPECT_EQ(mem.u16(task + 0xB2), 0x1234u);
    EXPECT_EQ(mem.u8(task + 0xAA), 3u);
    EXPECT_EQ(mem.u8(task + 0xA9), 0u);
    EXPECT_EQ(mem.u16(task + 0xB0), 0u);
    EXPECT_EQ(mem.u32(task + 0x1C), fx::at::effect_b_setup);
}

TEST_F(FlipBookQuad, NoFreeTaskStoresNothing) {
    // With no parent word the spawn fails without the pool having to be filled first. It must
    // return 0 and leave guest memory as it was.
    mem.write_u32(fx::effect_parent_word, 0);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(spawn({}), 0u);
    EXPECT_EQ(unexpected(before, {}), "");
}

TEST_F(FlipBookQuad, TheSetUpDressesTheQuad) {
    scaling(0, 0, 1);
    spawn({});
    const uint32_t task = only_task();
    // The spawn only fills the work area; the object and its record exist once the set-up has run
    // in this frame.
    world.frame();
    const uint32_t r = record(task);
    ASSERT_NE(r, 0u);
    EXPECT_EQ(mem.u32(r + 0x28), fx::bank_entry_word(167, 0));
    EXPECT_EQ(mem.u32(r + 0x40), image_at(1084, 0));
    EXPECT_EQ(mem.f32(r + 0x04), 30.0f);
    EXPECT_EQ(mem.f32(r + 0x0C), 40.0f);
    EXPECT_EQ(mem.u16(r + 0x10), 2048u);  // 90 degrees
    // A full turn is kept as 8192 and is not wrapped to 0.
    EXPECT_EQ(mem.u16(r + 0x12), 8192u);  // 360 degrees
    EXPECT_EQ(mem.u16(r + 0x14), 1024u);  // 45 degrees
    // The set-up writes 255 as the alpha of both colours; the scale bytes 16 and 15 stored beside
    // them do not leak in.
    EXPECT_EQ(mem.bytes(r + 0x48, 8), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    EXPECT_EQ(mem.u32(r + 0x24) & 0x300, 0x300u);
    EXPECT_EQ(mem.f32(r + 0x18), 1.0f);
    // 15 / 16. The 0.99 asked for was truncated to 15 sixteenths when it was stored.
    EXPECT_EQ(mem.f32(r + 0x1C), 0.9375f);
    EXPECT_EQ(mem.f32(r + 0x20), 1.0f);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC01D8FA0u);
    EXPECT_EQ(handler_of(task), s60::event_effect_b_update_address);
}

TEST_F(FlipBookQuad, ImageSetsTakeTheirBankAndEntries) {
    // The set-up shows an entry of its own, outside the run of three that the updates use. Set 1,
    // for example, starts on entry 3 and then shows 20, 21, 22 and 20 again.
    const struct {
        uint32_t set, bank, setup_entry, first;
    } cases[] = {{0, 1084, 0, 10}, {1, 1084, 3, 20}, {2, 1085, 0, 30}};
    for (const auto& c : cases) {
        QuadSpawn s;
        s.set = c.set;
        spawn(s);
        const uint32_t task = world.tasks().front();
        world.frame();
        EXPECT_EQ(image_of(task), image_at(c.bank, c.setup_entry)) << c.set;
        std::vector<uint32_t> seen;
        for (int f = 0; f < 4; ++f) {
            world.frame();
            seen.push_back(image_of(task));
        }
        EXPECT_EQ(seen, (std::vector<uint32_t>{image_at(c.bank, c.first), image_at(c.bank, c.first + 1),
                                               image_at(c.bank, c.first + 2), image_at(c.bank, c.first)}))
            << c.set;
        call(s6::destroy_task_address, {task});
    }
}

TEST_F(FlipBookQuad, ThreeCyclesEndOnTheTwelfthUpdateAndZeroCyclesAfterOne) {
    // A cycle lasts four updates, so 3 cycles make 12. A count of 0 behaves like 1. The set-up
    // frame is not counted.
    const struct {
        uint32_t cycles, updates;
    } cases[] = {{3, 12}, {1, 4}, {0, 4}};
    for (const auto& c : cases) {
        QuadSpawn s;
        s.cycles = c.cycles;
        spawn(s);
        const uint32_t task = world.tasks().front();
        world.frame();  // the set-up
        uint32_t updates = 0;
        while (world.alive(task) && updates < 50) {
            world.frame();
            ++updates;
        }
        EXPECT_EQ(updates, c.updates) << c.cycles;
    }
}

TEST_F(FlipBookQuad, AnImageSetOutsideTheThreeShowsNoImageAndNeverEnds) {
    QuadSpawn s;
    s.set = 3;
    s.cycles = 1;
    spawn(s);
    const uint32_t task = only_task();
    // With one cycle a known set would be gone after four updates; twenty frames show that this
    // one does not count its cycles down.
    for (int f = 0; f < 20; ++f) world.frame();
    EXPECT_TRUE(world.alive(task));
    EXPECT_EQ(image_of(task), 0u);
}

class FlipBookSprites : public EffectTest {
protected:
    // A task with one object whose counter and life words are set.
    uint32_t sprite(uint32_t life_word, uint16_t life) {
        const uint32_t task = world.plain_task();
        mem.write_u16(task + life_word, life);
        return task;
    }
};

TEST_F(FlipBookSprites, TwentyImagesSpreadOverTheLife) {
    // Call i shows image i x 20 / life in whole numbers. A life of 40 holds each image for two
    // calls, and a life of 1 shows image 0 and ends.
    const struct {
        uint16_t life;
        uint32_t calls;
    } cases[] = {{20, 20}, {40, 40}, {1, 1}};
    for (const auto& c : cases) {
        // The list includes the call that ends the task, so its length equals the life.
        const auto images = images_until_gone(s60::event_effect_c_update_address, sprite(0xA8, c.life));
        ASSERT_EQ(images.size(), c.calls) << c.life;
        for (uint32_t i = 0; i < c.calls; ++i)
            EXPECT_EQ(images[i], table_image(733, i * 20 / c.life)) << c.life << " call " << i;
    }
}

TEST_F(FlipBookSprites, ALifeOfZeroEndsOnTheFirstCall) {
    for (uint32_t state : {s60::event_effect_c_update_address, s60::rising_flip_book_update_address}) {
        const uint32_t task = sprite(state == s60::event_effect_c_update_address ? 0xA8 : 0xB2, 0);
        run(state, task);
        EXPECT_FALSE(world.alive(task)) << std::hex << state;
    }
}

TEST_F(FlipBookSprites, TheLoopingFlipBookStepsByTwoAndWrapsAfterImageSeven) {
    const uint32_t task = sprite(0xB2, 4);
    const uint32_t r = record(task);
    for (uint32_t call_index = 0; call_index < 20; ++call_index) {
        // The counter is read before the call, which then raises it by 2. A period of 4 therefore
        // holds each image for two calls, and call 16 is back at image 0.
        EXPECT_EQ(mem.u16(task + 0xB0), 2 * call_index);
        run(s60::looping_flip_book_update_address, task);
        EXPECT_EQ(mem.u32(r + 0x40), table_image(733, (call_index / 2) % 8)) << call_index;
    }
    EXPECT_TRUE(world.alive(task));
    // A period of 0 counts as 1: counter 42 shows image 42 and 7 = 2.
    mem.write_u16(task + 0xB2, 0);
    // Dividing by the period would fail for 0, so this case needs the substitute of 1.
    mem.write_u16(task + 0xB0, 42);
    run(s60::looping_flip_book_update_address, task);
    EXPECT_EQ(mem.u32(r + 0x40), table_image(733, 2));
    EXPECT_EQ(mem.u16(task + 0xB0), 44u);
}

TEST_F(FlipBookSprites, TheRisingFlipBookRisesBySpeedThenAcceleration) {
    const uint32_t task = sprite(0xB2, 3);
    const uint32_t r = record(task);
    // Speed at 0x90 and acceleration at 0x94. Each call adds the speed to the height first and the
    // acceleration to the speed afterwards, so the first rise is the full 1.0.
    mem.write_f32(task + 0x90, 1.0f);
    mem.write_f32(task + 0x94, -0.1f);
    std::vector<float> heights, speeds;
    std::vector<uint32_t> images;
    while (world.alive(task) && heights.size() < 10) {
        run(s60::rising_flip_book_update_address, task);
        heights.push_back(mem.f32(r + 0x08));
        speeds.push_back(mem.f32(task + 0x90));
        images.push_back(mem.u32(r + 0x40));
    }
    // Rises of 1.0, 0.9 and 0.8 from 0.
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_FLOAT_EQ(heights[0], 1.0f);
    EXPECT_FLOAT_EQ(heights[1], 1.9f);
    EXPECT_FLOAT_EQ(heights[2], 2.7f);
    EXPECT_FLOAT_EQ(speeds[0], 0.9f);
    EXPECT_FLOAT_EQ(speeds[2], 0.7f);
    // i x 20 / 3 gives 0, 6.67 and 13.33, truncated to 0, 6 and 13.
    EXPECT_EQ(images, (std::vector<uint32_t>{table_image(733, 0), table_image(733, 6), table_image(733, 13)}));
}

TEST_F(FlipBookSprites, TheSinkingEffectSetUp) {
    const uint32_t task = world.plain_task(false);
    const float at[3] = {1.5f, 2.5f, 3.5f}, degrees[3] = {90.0f, 45.0f, 360.0f};
    for (uint32_t k = 0; k < 3; ++k) {
        mem.write_f32(task + 0x90 + 4 * k, at[k]);
        // This effect keeps its angles as floats in degrees, unlike effect B, which stores them as
        // halfwords.
        mem.write_f32(task + 0x9C + 4 * k, degrees[k]);
    }
    run(s60::event_effect_d_setup_address, task);
    const uint32_t r = record(task);
    ASSERT_NE(r, 0u);
    EXPECT_EQ(mem.u16(world.objects_of(task)[0] + 0x20), 0x7003u);  // from the event module's descriptor
    EXPECT_EQ(mem.u32(r + 0x28), fx::bank_entry_word(729, 8));
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(mem.f32(r + 0x04 + 4 * k), at[k]);
        // All three axes get the same scale.
        EXPECT_EQ(mem.f32(r + 0x18 + 4 * k), 1.25f);  // the section's scale constant
    }
    EXPECT_EQ(mem.u16(r + 0x10), 2048u);
    EXPECT_EQ(mem.u16(r + 0x12), 1024u);
    EXPECT_EQ(mem.u16(r + 0x14), 8192u);
    EXPECT_EQ(handler_of(task), fx::at::sink_effect_d_update);
}

class ModelTasks : public EffectTest {
protected:
    // Fills the work area that the kind A and kind C inits read: position bytes at 0x90, a colour
    // at 0x94, the display word at 0x98, the length at 0xA0 and a second colour at 0xA4.
    uint32_t model_task(std::array<uint8_t, 3> position, uint16_t length) {
        const uint32_t task = world.plain_task(false);
        for (uint32_t k = 0; k < 3; ++k) mem.write_u8(task + 0x90 + k, position[k]);
        mem.write_bytes(task + 0x94, {11, 22, 33, 44});
        mem.write_u32(task + 0x98, 0x00123450);
        mem.write_u16(task + 0xA0, length);
        mem.write_bytes(task + 0xA4, {55, 66, 77, 88});
        return task;
    }
};

TEST_F(ModelTasks, KindAAnimatesItsStepsForLengthPlusOneFrames) {
    const uint32_t task = model_task({10, 200, 30}, 3);
    run(s60::event_model_a_init_address, task);
    const uint32_t r = record(task);
    ASSERT_NE(r, 0u);
    EXPECT_EQ(mem.f32(r + 0x04), 10.0f);
    EXPECT_EQ(mem.f32(r + 0x08), 200.0f);  // unsigned bytes
    EXPECT_EQ(mem.f32(r + 0x0C), 30.0f);
    EXPECT_EQ(mem.u16(r + 0x12), 0u);
    EXPECT_EQ(mem.f32(r + 0x18), 1.0f);
    EXPECT_EQ(mem.u32(r + 0x24) & 0x100, 0x100u);
    EXPECT_EQ(mem.u32(r + 0x28), fx::bank_entry_word(167, 0));
    // The display word from the work area with 0x40000000 added.
    EXPECT_EQ(mem.u32(r + 0x30), 0x40123450u);
    EXPECT_EQ(mem.u32(r + 0x40), image_at(168, 0));
    EXPECT_EQ(mem.bytes(r + 0x48, 4), (std::vector<uint8_t>{11, 22, 33, 44}));
    EXPECT_EQ(handler_of(task), s60::event_model_a_step_address);
    // Steps trunc(frame / 3 x 7): 0, 2, 4, 7; the fourth call ends the task.
    EXPECT_EQ(images_until_gone(s60::event_model_a_step_address, task), (std::vector<uint32_t>{table_image(168, 0), table_image(168, 2), table_image(168, 4),
                                             table_image(168, 7)}));
}

TEST_F(ModelTasks, KindAWithLengthZeroShowsStepZeroOnce) {
    const uint32_t task = model_task({1, 2, 3}, 0);
    run(s60::event_model_a_init_address, task);
    // The record's address is taken before the step, because the task is gone when the image is
    // read.
    const uint32_t r = record(task);
    run(s60::event_model_a_step_address, task);
    EXPECT_EQ(mem.u32(r + 0x40), table_image(168, 0));
    EXPECT_FALSE(world.alive(task));
}

TEST_F(ModelTasks, TwoKindBSpawnsInOneFrameBothTakeTheSecondPosition) {
    // The colour words and the length again carry stray high bits: 0x101 must be stored as 1 and
    // 0x30005 as 5.
    auto spawn_b = [&](float x) {
        return call_u32(s60::spawn_event_model_b_address, {testbench::F32{x}, testbench::F32{2.0f}, bits(3.0f), 0x101u, 0x102u,
                                                           0x103u, 0x104u, 0x00ABC000u, 0x30005u});
    };
    // Both spawns come before any frame. The colour, display word and length belong to each task,
    // but the position is shared until the init reads it, so the second spawn replaces the first
    // one's.
    ASSERT_EQ(spawn_b(7.0f), 1u);
    ASSERT_EQ(spawn_b(9.0f), 1u);
    const auto tasks = world.tasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(mem.bytes(tasks[0] + 0x94, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(mem.u32(tasks[0] + 0x98), 0x00ABC000u);
    EXPECT_EQ(mem.u16(tasks[0] + 0xA0), 5u);
    world.frame();
    for (uint32_t t : tasks) {
        const uint32_t r = record(t);
        // 9 for both tasks, although the first was asked for 7.
        EXPECT_EQ(mem.f32(r + 0x04), 9.0f);
        EXPECT_EQ(mem.f32(r + 0x08), 2.0f);
        EXPECT_EQ(mem.f32(r + 0x0C), 3.0f);
        EXPECT_EQ(mem.u16(r + 0x12), 4096u);
        EXPECT_EQ(mem.u32(r + 0x28), fx::bank_entry_word(169, 0));
        EXPECT_EQ(mem.u32(r + 0x40), image_at(170, 0));
        EXPECT_EQ(mem.u32(r + 0x30), 0x40ABC000u);
    }
    uint32_t frames = 0;
    while (world.alive(tasks[0]) && frames < 10) {
        world.frame();
        ++frames;
    }
    // Together with the init's frame above this makes five frames, the length that was given.
    EXPECT_EQ(frames, 4u);
    EXPECT_FALSE(world.alive(tasks[1]));
}

TEST_F(ModelTasks, KindCFollowsItsObjectAndEndsBelowTheGround) {
    const uint32_t followed = world.plain_task();
    const uint32_t target = record(followed);
    mem.write_f32(target + 0x04, 100.0f);
    mem.write_f32(target + 0x08, 50.0f);
    mem.write_f32(target + 0x0C, -20.0f);
    // Kind C reads the position bytes as signed offsets, so 0xFB is -5, whereas kind A takes its
    // bytes as unsigned.
    const uint32_t task = model_task({0xFB, 10, 0x05}, 0);  // offsets -5, 10, 5
    mem.write_u32(task + 0xA8, world.objects_of(followed)[0]);
    run(s60::event_model_c_init_address, task);
    const uint32_t r = record(task);
    // The init stores the bare offset; the followed object's position is added by the step.
    EXPECT_EQ(mem.f32(r + 0x04), -5.0f);
    EXPECT_EQ(mem.f32(r + 0x18), 0.5f);
    EXPECT_EQ(mem.f32(r + 0x1C), 2.0f);
    EXPECT_EQ(mem.bytes(r + 0x4C, 4), (std::vector<uint8_t>{55, 66, 77, 88}));
    EXPECT_EQ(mem.u32(r + 0x40), image_at(732, 0));
    std::vector<uint32_t> images;
    for (int i = 0; i < 5; ++i) {
        run(s60::event_model_c_step_address, task);
        images.push_back(mem.u32(r + 0x40));
    }
    // Image 0 appears on both the fourth and the fifth call, so the sequence is not a plain cycle
    // of three.
    EXPECT_EQ(images, (std::vector<uint32_t>{table_image(732, 0), table_image(732, 1), table_image(732, 2),
                                             table_image(732, 0), table_image(732, 0)}));
    // Target plus offset: 100 - 5, 50 + 10 and -20 + 5.
    EXPECT_EQ(mem.f32(r + 0x04), 95.0f);
    EXPECT_EQ(mem.f32(r + 0x08), 60.0f);
    EXPECT_EQ(mem.f32(r + 0x0C), -15.0f);
    mem.write_f32(target + 0x08, -10.5f);  // below 0 with the offset
    // The height is now -10.5 + 10 = -0.5. The sum decides whether the task ends, not the target's
    // height alone.
    run(s60::event_model_c_step_address, task);
    EXPECT_FALSE(world.alive(task));
}

TEST_F(ModelTasks, KindDTakesItsKeyAndDressesTheQuadModel) {
    const uint32_t task = world.plain_task(false);
    mem.write_u16(task + 0xB2, 1);
    mem.write_f32(task + 0x90, 4.0f);
    mem.write_u16(task + 0x9E, 90);
    mem.write_u16(task + 0xAC, 180);
    mem.write_u16(task + 0x9C, 45);
    // The fourth byte of each group is a scale in sixteenths. The record gets 255 as alpha in both
    // places instead.
    mem.write_bytes(task + 0xA0, {1, 2, 3, 16, 4, 5, 6, 8});
    run(s60::event_model_d_init_address, task);
    // The key is written into the shared descriptor, and the created object carries the same
    // value, so the write has to come before the create.
    EXPECT_EQ(mem.u32(g::model_d_object_descriptor + 4), 0x201u);
    EXPECT_EQ(mem.u32(world.objects_of(task)[0] + 0x24), 0x201u);  // the object's sort key
    const uint32_t r = record(task);
    EXPECT_EQ(mem.f32(r + 0x04), 4.0f);
    EXPECT_EQ(mem.u16(r + 0x10), 2048u);
    EXPECT_EQ(mem.u16(r + 0x12), 4096u);
    EXPECT_EQ(mem.u16(r + 0x14), 1024u);
    EXPECT_EQ(mem.f32(r + 0x18), 1.5f);   // 16 x 0.0625 x 1.5
    EXPECT_EQ(mem.f32(r + 0x1C), 0.75f);  // 8 x 0.0625 x 1.5
    EXPECT_EQ(mem.f32(r + 0x20), 1.0f);
    EXPECT_EQ(mem.u32(r + 0x24) & 0x300, 0x300u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC01D8FA0u);
    EXPECT_EQ(mem.u32(r + 0x40), image_at(733, 0));
    EXPECT_EQ(mem.bytes(r + 0x48, 8), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
    EXPECT_EQ(handler_of(task), s60::event_effect_c_update_address);
}

TEST_F(ModelTasks, AFailedCreateWritesIntoNoStaleArrayEntry) {
    // Entry 0 of the object array names another task's object.
    const uint32_t other = world.plain_task();
    // Leaves the other task's object in the array, the entry that an init must not use when its
    // own create fails.
    call(s6::collect_task_objects_address, {other});
    const uint32_t stale = record(other);
    const auto create = patched(s6::create_object_address);
    create->script_returns({}, 0);
    for (uint32_t init : {s60::event_model_a_init_address, s60::event_model_b_init_address, s60::event_model_c_init_address,
                          s60::event_model_d_init_address}) {
        const uint32_t task = world.plain_task(false);
        const MemorySnapshot before(rdram());
        // Called directly with the task and the array, so entry 0 is still the stale one collected
        // above.
        call(init, {task, fx::object_array});
        EXPECT_NE(handler_of(task), 0u) << std::hex << init;
        // The heap is not among the allowed ranges, so a write into another task's memory would be
        // reported. The handler word may change, as may the descriptor word that kind D fills.
        EXPECT_EQ(unexpected(before, {{task + 0x1C, 4}, {g::model_d_object_descriptor + 4, 4}, {0x8008DA88, 0x190}}), "")
            << std::hex << init;
        // The word the inits fill with a bank entry must still be 0 in the other task's record.
        EXPECT_EQ(mem.u32(stale + 0x28), 0u);
    }
}

}  // namespace
