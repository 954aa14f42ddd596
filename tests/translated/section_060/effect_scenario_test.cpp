// One scripted effect sequence on the task walk to its end states: a seeded
// burst of 60 box particles and 30 arcs, three billboards facing a camera that
// moves every frame, and a screen capture through its whole chain.
#include "effect_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "testbench/game_heap.h"

namespace {

using namespace effect_test;

class EffectScenario : public EffectTest {
protected:
    EffectScenario() {
        tasks_wanted = 120;
        objects_wanted = 120;
    }
    std::vector<uint32_t> tasks_of(uint32_t descriptor_id) const {
        std::vector<uint32_t> out;
        for (uint32_t t : world.tasks())
            if (mem.u32(t + 0x10) == descriptor_id) out.push_back(t);
        return out;
    }
};

// The effects' generator as its description gives it.
struct Lcg {
    uint32_t state = 1;
    float unit() {
        state = state * 0x5D588B65u + 1;
        return static_cast<float>(state >> 24) / 255.0f;
    }
};

TEST_F(EffectScenario, BurstArcsBillboardsAndCaptureRunToTheirEnds) {
    constexpr uint32_t steps = 10;
    const float p[7] = {100.0f, 4.0f, 50.0f, 10.0f, 3.0f, 0.5f, 0.0f};
    const float spread = 6.0f;
    call(s60::start_effect_list_address);
    call(s60::burst_particles_in_box_address, {testbench::F32{p[0]}, testbench::F32{p[1]}, bits(p[2]), bits(2.0f), bits(p[3]),
                                               bits(p[4]), bits(p[5]), bits(p[6])});
    call(s60::burst_arc_particles_address, {testbench::F32{0.0f}, testbench::F32{0.0f}, bits(30.0f), bits(40.0f), bits(1.0f),
                                            bits(8.0f), bits(spread), steps});
    const uint32_t list = 0x80584000;
    mem.write_words(list, {bits(1.0f), bits(2.0f), bits(3.0f), 0, 0, 0, 8, bits(-5.0f), bits(0.0f), bits(9.0f), 0, 0, 0, 16,
                           bits(7.0f), bits(7.0f), bits(7.0f), 0, 0, 0, 4});
    call(s60::spawn_billboard_effect_list_address, {3u, list});
    ASSERT_EQ(call_u32(fx::at::spawn_screen_capture_effect), 1u);
    EXPECT_EQ(call_u32(s60::screen_capture_idle_address), 0u);

    const auto box = tasks_of(0x7115), arcs = tasks_of(0x7103), billboards = tasks_of(0x7102);
    ASSERT_EQ(box.size(), 60u);
    ASSERT_EQ(arcs.size(), 30u);
    ASSERT_EQ(billboards.size(), 3u);

    // The camera circles; every billboard faces it on every frame. Each arc's
    // place on the frame it ends is kept (its record is read right after).
    // Every spawn drew from the generator: 120 draws for the box, 90 for the arcs.
    Lcg spawned;
    for (int i = 0; i < 210; ++i) spawned.unit();
    EXPECT_EQ(mem.u32(g::event_effect_random_state), spawned.state);

    // Each box particle's place as its set-up leaves it (its drift moves it from the next frame on).
    std::vector<std::array<float, 3>> placed(box.size());
    std::vector<std::array<float, 3>> last(arcs.size());
    std::vector<uint32_t> arc_records(arcs.size(), 0);
    std::vector<bool> landed(arcs.size(), false);
    for (uint32_t frame = 0; frame < steps + 8; ++frame) {
        const float eye[3] = {10.0f * std::cos(0.3f * frame), 5.0f, 10.0f * std::sin(0.3f * frame)};
        world.set_camera({eye[0], eye[1], eye[2]}, {0.0f, 1.0f, 0.0f});
        world.frame();
        for (size_t a = 0; a < arcs.size(); ++a) {
            if (world.alive(arcs[a])) {
                arc_records[a] = record(arcs[a]);
            } else if (!landed[a] && arc_records[a] != 0) {
                landed[a] = true;
                for (uint32_t k = 0; k < 3; ++k) last[a][k] = mem.f32(arc_records[a] + 0x04 + 4 * k);
            }
        }
        if (frame == 0) {  // the set-ups' frame
            for (size_t b = 0; b < box.size(); ++b)
                for (uint32_t k = 0; k < 3; ++k) placed[b][k] = mem.f32(record(box[b]) + 0x04 + 4 * k);
            continue;
        }
        for (uint32_t b : billboards) {
            const uint32_t r = record(b);
            EXPECT_EQ(mem.u16(r + 0x12), facing_yaw(-eye[0], -eye[2])) << frame;
            EXPECT_EQ(mem.u16(r + 0x10), facing_pitch(-eye[0], -4.0f, -eye[2])) << frame;
        }
    }

    // The arcs have landed around the end point and ended.
    for (uint32_t a : arcs) EXPECT_FALSE(world.alive(a));
    // The capture chain ran to its finish: idle, its list freed, its task gone.
    EXPECT_EQ(call_u32(s60::screen_capture_idle_address), 1u);
    const auto sizes = testbench::game_heap_block_sizes(mem);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), testbench::heap_block_size(3288)), 0);
    EXPECT_TRUE(tasks_of(0x7101).empty());

    // The box particles sit on the grid where the seeded draws put them.
    Lcg lcg;
    const float w = 2.0f * p[3], h = p[1] * p[4];
    for (uint32_t i = 0; i < 30; ++i) {
        const float dx = w * (lcg.unit() - 0.5f), dz = w * (lcg.unit() - 0.5f);
        for (uint32_t twice = 0; twice < 2; ++twice) {
            const float y = h * lcg.unit();
            bool found = false;
            for (const auto& at : placed)
                if (at[0] == p[0] + p[3] * dx && at[2] == p[2] + p[3] * dz && at[1] == y) found = true;
            EXPECT_TRUE(found) << i;
        }
    }
    // The arcs landed, at the base height, where the next 90 draws put them.
    for (uint32_t i = 0; i < 30; ++i) {
        const float r1 = lcg.unit(), r2 = lcg.unit();
        lcg.unit();
        const float x = 30.0f + spread * (r1 - 0.5f), z = 40.0f + spread * (r2 - 0.5f);
        // The height comes back to the base up to the rounding of v n - a n^2 / 2 in f32.
        EXPECT_TRUE(std::any_of(last.begin(), last.end(), [&](const std::array<float, 3>& at) {
            return at[0] == x && at[2] == z && std::fabs(at[1] - 1.0f) < 1e-5f;
        })) << i;
    }

    // Stopping the list ends the billboards on the next frame; the box particles stay.
    mem.write_u32(g::effect_list_active, 0);
    world.frame();
    for (uint32_t b : billboards) EXPECT_FALSE(world.alive(b));
    EXPECT_EQ(tasks_of(0x7115).size(), 60u);
}

}  // namespace
