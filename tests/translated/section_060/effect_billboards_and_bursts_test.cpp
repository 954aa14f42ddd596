// Effect lists and billboards, particle bursts and the arc motion, the
// camera-facing sprite states and the rising, burst-point and camera
// flip-book states.
#include "effect_fixture.h"

#include <array>
#include <cmath>

namespace {

using namespace effect_test;

// The effects' generator as its description gives it.
class Lcg {
public:
    // The multiplication wraps at 32 bits, and the top byte over 255 gives a value from 0 to 1
    // with both ends possible. From state 1 the first step gives 0x5D588B66, whose top byte 93
    // yields about 0.365. Tests compare the results exactly, so the arithmetic has to stay in
    // float.
    float unit() {
        state_ = state_ * 0x5D588B65u + 1;
        return static_cast<float>(state_ >> 24) / 255.0f;
    }
    uint32_t state() const { return state_; }

private:
    // Matches the value that start_effect_list leaves in the generator's word, so a fresh Lcg runs
    // in step with a freshly seeded one.
    uint32_t state_ = 1;
};

class EffectLists : public EffectTest {
protected:
    static constexpr uint32_t records = 0x80582000;
    // The first two words of a record are floats and the rest are integers that encode their own
    // place. Record 2 holds 20.0, 21.0, 202, 203 and so on, so a word passed from the wrong record
    // or slot shows up in the comparison.
    void write_records(uint32_t words_each, uint32_t count) {
        for (uint32_t r = 0; r < count; ++r)
            for (uint32_t w = 0; w < words_each; ++w)
                mem.write_u32(records + 4 * (words_each * r + w), w < 2 ? bits(static_cast<float>(10 * r + w)) : 100 * r + w);
    }
};

// The 77 stands for a generator already in use, which the start has to put back to 1.
TEST_F(EffectLists, StartReseedsAndRaisesTheFlag) {
    mem.write_u32(g::event_effect_random_state, 77);
    call(s60::start_effect_list_address);
    EXPECT_EQ(mem.u32(g::event_effect_random_state), 1u);
    EXPECT_EQ(mem.u32(g::effect_list_active), 1u);
}

// Replacing the spawner lets the test read the raw arguments. The two leading floats travel in f12
// and f14, words 2 and 3 in a2 and a3, and the last three on the stack. A count of 0 must make no
// call even though valid records follow the pointer.
TEST_F(EffectLists, The28ByteListCallsTheBillboardSpawnerPerRecord) {
    const auto spawner = patched(s60::spawn_event_sparkle_address);
    write_records(7, 3);
    call(s60::spawn_billboard_effect_list_address, {0u, records});
    EXPECT_TRUE(spawner->calls().empty());
    call(s60::spawn_billboard_effect_list_address, {3u, records});
    ASSERT_EQ(spawner->calls().size(), 3u);
    for (uint32_t r = 0; r < 3; ++r) {
        const auto& c = spawner->calls()[r];
        EXPECT_EQ(c.f12, static_cast<float>(10 * r));
        EXPECT_EQ(c.f14, static_cast<float>(10 * r + 1));
        EXPECT_EQ(c.a2, 100 * r + 2);
        EXPECT_EQ(c.a3, 100 * r + 3);
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(c.stack[k], 100 * r + 4 + k);
    }
}

// One word longer than the other list, so the stride is 32 bytes and a fourth stack word appears.
// For record 2 that is word 7, expected as 207; a 28-byte stride would show here as shifted
// values.
TEST_F(EffectLists, The32ByteListCallsTheEffectHSpawnerPerRecord) {
    write_records(8, 3);
    const auto spawner = patched(s60::spawn_event_effect_h_address);
    call(s60::spawn_effect_list_32_address, {0u, records});
    EXPECT_TRUE(spawner->calls().empty());
    call(s60::spawn_effect_list_32_address, {3u, records});
    ASSERT_EQ(spawner->calls().size(), 3u);
    EXPECT_EQ(spawner->calls()[2].f12, 20.0f);
    EXPECT_EQ(spawner->calls()[2].f14, 21.0f);
    EXPECT_EQ(spawner->calls()[2].a2, 202u);
    EXPECT_EQ(spawner->calls()[2].stack[3], 207u);
}

TEST_F(EffectLists, AnEffectHTaskTakesItsRecord) {
    write_records(8, 2);
    // Starting at the second record checks that the walker works from the pointer it is given. The
    // task should hold 10.0, 11.0 and 102 onwards.
    call(s60::spawn_effect_list_32_address, {1u, records + 32});
    const uint32_t task = world.tasks().at(0);
    EXPECT_EQ(mem.f32(task + 0x90), 10.0f);
    EXPECT_EQ(mem.f32(task + 0x94), 11.0f);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(mem.u32(task + 0x98 + 4 * k), 102 + k);
    // Words 6 and 7 of the record are narrowed to halfwords at 0xAA and 0xB2. The halfwords at
    // 0xA8 and 0xB0 start at zero, the latter being the frame counter that the billboard tests
    // read.
    EXPECT_EQ(mem.u16(task + 0xA8), 0u);
    EXPECT_EQ(mem.u16(task + 0xAA), 106u);
    EXPECT_EQ(mem.u16(task + 0xB0), 0u);
    EXPECT_EQ(mem.u16(task + 0xB2), 107u);
    EXPECT_EQ(mem.u32(task + 0x10), 0x7114u);  // from the effect-h descriptor
}

class Billboards : public EffectTest {
protected:
    // The loop length in frames is at 0xB2 and its counter at 0xB0, so a new task begins at the
    // first image.
    uint32_t billboard(uint16_t period) {
        const uint32_t task = world.plain_task();
        mem.write_u16(task + 0xB2, period);
        return task;
    }
};

TEST_F(Billboards, SixteenFramesALoopShowEachImageTwice) {
    mem.write_u32(g::effect_list_active, 1);
    const uint32_t task = billboard(16);
    const uint32_t r = record(task);
    // Twenty frames carry the test past the wrap. Frame 15 shows image 7 and sets the counter to
    // 0, then frame 16 shows image 0 again.
    for (uint32_t c = 0; c < 20; ++c) {
        run(s60::billboard_flip_book_update_address, task);
        EXPECT_EQ(mem.u32(r + 0x40), table_image(1139, (c % 16) / 2)) << c;
        EXPECT_EQ(mem.u16(task + 0xB0), (c + 1) % 16);
    }
    EXPECT_EQ(mem.u8(world.objects_of(task)[0] + 0x22), 1u);
    EXPECT_TRUE(world.alive(task));
}

TEST_F(Billboards, ItFacesTheCameraAndItsColourTwoCountsUpWrapping) {
    mem.write_u32(g::effect_list_active, 1);
    const uint32_t task = billboard(8);
    const uint32_t r = record(task);
    // The differences from the first point to the second are 3, -4 and 4. Yaw takes the x and z
    // parts, and pitch needs all three.
    world.set_camera({1.0f, 2.0f, 3.0f}, {4.0f, -2.0f, 7.0f});
    mem.write_bytes(r + 0x4C, {255, 7, 128, 99});
    run(s60::billboard_flip_book_update_address, task);
    EXPECT_EQ(mem.u16(r + 0x12), facing_yaw(3.0f, 4.0f));
    EXPECT_EQ(mem.u16(r + 0x10), facing_pitch(3.0f, -4.0f, 4.0f));
    // Three bytes go up by one with a plain byte wrap, 255 to 0, and the fourth byte stays at 99.
    EXPECT_EQ(mem.bytes(r + 0x4C, 4), (std::vector<uint8_t>{0, 8, 129, 99}));
}

// The flag is tested after the frame's work, so image, yaw and colour are still written on the
// frame that ends the task. Testing it first would leave the record untouched.
TEST_F(Billboards, AClearedFlagStillDressesOnceThenEnds) {
    mem.write_u32(g::effect_list_active, 0);
    const uint32_t task = billboard(8);
    const uint32_t r = record(task);
    world.set_camera({0, 0, 0}, {0, 0, 5.0f});
    run(s60::billboard_flip_book_update_address, task);
    EXPECT_FALSE(world.alive(task));
    EXPECT_EQ(mem.u32(r + 0x40), table_image(1139, 0));
    EXPECT_EQ(mem.u16(r + 0x12), facing_yaw(0.0f, 5.0f));
    EXPECT_EQ(mem.u8(r + 0x4C), 1u);
}

TEST_F(Billboards, StopEndsEveryBillboardOnItsNextFrame) {
    call(s60::start_effect_list_address);
    // Two 28-byte records {x, y, z, -, -, -, frames per loop} through the list walker.
    const uint32_t list = 0x80582000;
    mem.write_words(list, {bits(1.0f), bits(2.0f), bits(3.0f), 0, 0, 0, 8, bits(4.0f), bits(5.0f), bits(6.0f), 0, 0, 0, 16});
    call(s60::spawn_billboard_effect_list_address, {2u, list});
    EXPECT_EQ(world.tasks().size(), 2u);
    for (int f = 0; f < 5; ++f) world.frame();
    EXPECT_EQ(world.tasks().size(), 2u);
    // Clearing the one shared word is enough: each billboard sees it when its own update next
    // runs, with no list of tasks to walk.
    mem.write_u32(g::effect_list_active, 0);  // what stop_effect_list does
    world.frame();
    EXPECT_TRUE(world.tasks().empty());
}

class Bursts : public EffectTest {};

// For height h over n frames, 4h/n gives the speed, 40 / 20 = 2, and 8h/n² the deceleration, 80 /
// 400 = 0.2. After 10 frames the height is 2 x 10 - 0.2 x 100 / 2 = 10.
TEST_F(Bursts, SetArcMotionGivesSpeedAndDeceleration) {
    call(s60::set_arc_motion_address, {testbench::F32{10.0f}, 20u});
    EXPECT_EQ(mem.f32(g::arc_start_speed), 2.0f);
    EXPECT_EQ(mem.f32(g::arc_deceleration), 0.2f);
    const float v = 2.0f, a = 0.2f;
    EXPECT_FLOAT_EQ(v * 10 - a * 10 * 10 / 2, 10.0f);  // the peak at t = n / 2
}

TEST_F(Bursts, ASeededBoxBurstGivesTheSameSixtyOffsets) {
    const auto spawner = patched(s60::spawn_burst_particle_801C8828_address);
    // These seven values are what ends up in the parameter block. The spread s is passed fourth,
    // between p[2] and p[3], and is not stored there.
    const float p[7] = {100.0f, 4.0f, 50.0f, 10.0f, 3.0f, 0.5f, 9.0f};
    const float s = 2.0f;
    auto burst = [&] {
        call(s60::seed_event_effect_random_address);
        call(s60::burst_particles_in_box_address, {testbench::F32{p[0]}, testbench::F32{p[1]}, bits(p[2]), bits(s), bits(p[3]),
                                                   bits(p[4]), bits(p[5]), bits(p[6])});
    };
    burst();
    for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(mem.f32(g::event_param_block + 4 * k), p[k]);
    ASSERT_EQ(spawner->calls().size(), 60u);
    Lcg lcg;
    // The spread scales the width, 2 x 10 = 20, so x and z offsets run from -10 to 10. Heights run
    // from 0 to 4 x 3 = 12.
    const float w = s * p[3], h = p[1] * p[4];
    for (uint32_t i = 0; i < 30; ++i) {
        // The draw order matters: x first, then z, then one height for each of the two particles
        // sharing that x and z. That makes four draws a pair, and swapping any two would shift the
        // expected values.
        const float dx = w * (lcg.unit() - 0.5f), dz = w * (lcg.unit() - 0.5f);
        for (uint32_t twice = 0; twice < 2; ++twice) {
            const auto& c = spawner->calls()[2 * i + twice];
            EXPECT_EQ(c.f12, dx) << i;
            EXPECT_EQ(c.f14, h * lcg.unit()) << i;
            EXPECT_EQ(c.a2, bits(dz)) << i;
        }
    }
    // This has to be a copy, because clear_calls empties the recorder before the second burst is
    // compared with the first.
    const auto first = spawner->calls();
    spawner->clear_calls();
    burst();
    ASSERT_EQ(spawner->calls().size(), 60u);
    for (uint32_t i = 0; i < 60; ++i) {
        EXPECT_EQ(spawner->calls()[i].f12, first[i].f12);
        EXPECT_EQ(spawner->calls()[i].a2, first[i].a2);
    }
}

TEST_F(Bursts, AZeroSpreadPutsEveryParticleOnTheCentreLine) {
    const auto spawner = patched(s60::spawn_burst_particle_801C8828_address);
    call(s60::burst_particles_in_box_address, {testbench::F32{0.0f}, testbench::F32{1.0f}, bits(0.0f), bits(0.0f), bits(1.0f),
                                               bits(1.0f), bits(1.0f), bits(1.0f)});
    ASSERT_EQ(spawner->calls().size(), 60u);
    for (const auto& c : spawner->calls()) {
        // A zero width times a negative offset gives -0.0, so the sign is removed before
        // comparing.
        EXPECT_EQ(std::fabs(c.f12), 0.0f);
        EXPECT_EQ(std::fabs(std::bit_cast<float>(c.a2)), 0.0f);
    }
}

TEST_F(Bursts, TheArcBurstThrowsThirtyArcsAroundTheEndPoint) {
    const auto spawner = patched(s60::spawn_event_arc_effect_address);
    call(s60::seed_event_effect_random_address);
    call(s60::burst_arc_particles_address, {testbench::F32{1.0f}, testbench::F32{2.0f}, bits(30.0f), bits(40.0f), bits(5.0f),
                                            bits(8.0f), bits(6.0f), 0xABCD0014u});
    ASSERT_EQ(spawner->calls().size(), 30u);
    Lcg lcg;
    for (const auto& c : spawner->calls()) {
        // Three draws an arc, in this order: end x, end z, then height. With a spread of 6 the end
        // point moves by up to 3 either way from 30 and 40, while the start stays fixed.
        const float r1 = lcg.unit(), r2 = lcg.unit(), r3 = lcg.unit();
        EXPECT_EQ(c.f12, 1.0f);
        EXPECT_EQ(c.f14, 2.0f);
        EXPECT_EQ(c.a2, bits(30.0f + 6.0f * (r1 - 0.5f)));
        EXPECT_EQ(c.a3, bits(40.0f + 6.0f * (r2 - 0.5f)));
        EXPECT_EQ(c.stack[0], bits(5.0f));
        EXPECT_EQ(c.stack[1], bits(8.0f * r3));
        // The frame count is a halfword argument, so the upper half of 0xABCD0014 is masked off
        // and 0x14 is 20.
        EXPECT_EQ(c.stack[2] & 0xFFFF, 20u);
    }
}

TEST_F(Bursts, TheSpawnersFillTheirWorkAreas) {
    ASSERT_EQ(call_u32(s60::spawn_burst_particle_801C8828_address, {testbench::F32{1.0f}, testbench::F32{2.0f}, bits(3.0f)}), 1u);
    uint32_t t = world.tasks().back();
    EXPECT_EQ(mem.f32(t + 0x90), 1.0f);
    EXPECT_EQ(mem.f32(t + 0x94), 2.0f);
    EXPECT_EQ(mem.f32(t + 0x98), 3.0f);
    EXPECT_EQ(mem.u32(t + 0x10), 0x7115u);
    call(s60::spawn_event_effect_i_address, {testbench::F32{4.0f}, testbench::F32{5.0f}, bits(6.0f), 0x77u, 0x88u,
                                                                   0x12340099u});
    // Tasks from the earlier spawn are still in the list, so the new one is found by its
    // identifier. Zeroing t first lets the assertion below catch a spawn that made nothing.
    t = 0;
    for (uint32_t task : world.tasks())
        if (mem.u32(task + 0x10) == 0x7116) t = task;
    ASSERT_NE(t, 0u);
    EXPECT_EQ(mem.f32(t + 0x98), 6.0f);
    EXPECT_EQ(mem.f32(t + 0x9C), 0.0f);
    EXPECT_EQ(mem.u32(t + 0xA8), 0x77u);
    EXPECT_EQ(mem.u32(t + 0xAC), 0x88u);
    EXPECT_EQ(mem.u16(t + 0xB2), 0x99u);
    call(s60::spawn_event_effect_e_address, {testbench::F32{7.0f}, testbench::F32{8.0f}, 1u, 2u, 3u, 4u, 5u, 0x5550006u});
    for (uint32_t task : world.tasks())
        if (mem.u32(task + 0x10) == 0x7117) t = task;
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(mem.u32(t + 0x98 + 4 * k), k + 1);
    EXPECT_EQ(mem.f32(t + 0x90), 7.0f);
    EXPECT_EQ(mem.u16(t + 0xB2), 6u);
    // With no parent task the spawner cannot make a child, and it reports that by returning 0.
    mem.write_u32(fx::effect_parent_word, 0);
    EXPECT_EQ(call_u32(s60::spawn_event_effect_e_address, {testbench::F32{7.0f}, testbench::F32{8.0f}, 1u, 2u, 3u, 4u, 5u, 6u}), 0u);
}

class PoorBursts : public EffectTest {
protected:
    // Set in the constructor because gtest runs that before SetUp, so the smaller number is in
    // place by the time the base fixture prepares its world.
    PoorBursts() { tasks_wanted = 20; }
};

TEST_F(PoorBursts, ABurstPastTheTaskPoolStillTakesEveryDraw) {
    call(s60::seed_event_effect_random_address);
    call(s60::burst_particles_in_box_address, {testbench::F32{0.0f}, testbench::F32{1.0f}, bits(0.0f), bits(1.0f), bits(1.0f),
                                               bits(1.0f), bits(1.0f), bits(1.0f)});
    Lcg lcg;
    // Thirty pairs at four draws each make 120. The state must match even though some spawns fail,
    // otherwise later effects would depend on how full the task pool was.
    for (int i = 0; i < 120; ++i) lcg.unit();
    EXPECT_EQ(mem.u32(g::event_effect_random_state), lcg.state());
    const size_t made = world.tasks().size();
    EXPECT_GT(made, 0u);
    EXPECT_LT(made, 60u);
    world.frame();  // their set-ups run
    for (uint32_t t : world.tasks()) EXPECT_EQ(handler_of(t), fx::at::grid_model_step);
}

}  // namespace
