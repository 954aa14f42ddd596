// One fight frame of scene module 41 on the task walk: the large actor in its
// director (turning toward the player between its inner rings, with the
// follow camera on), the creature in its watch, the target marker following
// the player, and nine projectiles at once: three arcing ones rising, two
// diving, two straight ones flying, and two impact bursts (one of each member)
// with their columns standing. Each frame the projectiles are held in those
// states (the rising keep their speed, the flying are put back on their way,
// the bursts' timers stay in the growth phase). The neighbours are the tests'
// recording stand-ins, cleared every frame. Target: at least 20,000 frames/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "scene41_fixture.h"
#include "velquora/section_006.h"
#include "zephr/func.h"

namespace {

using namespace scene41_test;

constexpr uint32_t director = 0x8024564C, creature_watch = 0x80242E5C, marker_start = 0x80248938,
                   marker_follow = 0x80248B4C;
constexpr uint32_t arc_launch = 0x8024AAEC, arc_dive = 0x8024B2FC, straight_start = 0x802492E8,
                   straight_fly = 0x80249704, burst_a = 0x80249A58, burst_b = 0x8024B5B0;

class Fight : public Scene41Test {
public:
    Fight() { SetUp(); }
    ~Fight() override { TearDown(); }
    void TestBody() override {}

    void prepare() {
        widen_pools();
        write_bank(3, 0x0003, 0x1003, 8);
        write_bank(976, 0x03D0, 0x13D0, 12);
        for (uint32_t a = 0x8025C5DC; a < 0x8025C6E0; a += 4) mem.write_f32(a, 0.5f);
        for (uint32_t a : {0x8025C5F0u, 0x8025C5F8u, 0x8025C600u, 0x8025C608u, 0x8025C610u, 0x8025C618u, 0x8025C628u,
                           0x8025C630u, 0x8025C648u, 0x8025C650u, 0x8025C658u, 0x8025C660u, 0x8025C668u, 0x8025C670u,
                           0x8025C680u, 0x8025C688u})
            data.f64(a, 0.05);
        mem.write_f32(0x8025C640, 4.0f);  // the dive speed
        more->rng.script_returns({}, 7);
        place_player(0.0f, 200.0f, 80.0f);
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 300.0f);

        // The marker first: its wait goes on once the shown word is set, before the director clears it.
        const uint32_t marker = spawn(marker_start);
        mem.write_u32(var::marker, 1);
        for (int i = 0; i < 3; ++i) frame();

        const int16_t ahead = static_cast<int16_t>(
            call(s6::atan2_13bit_address, {testbench::F32{0.0f}, testbench::F32{80.0f}}).v0_s32());
        actor_task = creature(director, 8, 0.0f, 0.0f, ahead).task;
        mem.write_u32(var::actor_task, actor_task);
        mem.write_u8(var::follow_camera, 1);
        creature_task = creature(creature_watch, 13, 0.0f, 280.0f, 0).task;
        mem.write_u32(var::creature_task, creature_task);

        for (uint32_t n = 0; n < 9; ++n) {
            mem.write_u8(var::projectile_slots + 20 * n, 1);
            mem.write_words(var::projectile_slots + 20 * n + 4, {0, 200, 600 + 10 * n, 0});
            const bool arcing = n < 5 || n == 8;
            const uint32_t t = spawn(arcing ? arc_launch : straight_start);
            mem.write_u16(t + 0x90, static_cast<uint16_t>(n));
            mem.write_u16(t + 0x92, static_cast<uint16_t>(n % 4));
            mem.write_u16(t + 0x9A, static_cast<uint16_t>(n));
            projectiles.push_back(t);
        }
        frame();
        for (uint32_t n = 5; n < 8; ++n) mem.write_u16(projectiles[n] + 0x92, 0);  // the straight ones' start wait
        frame();
        // Two divers and two bursts; the bursts run past their column's set-up.
        for (uint32_t n : {3u, 4u}) {
            mem.write_u32(projectiles[n] + 0x1C, arc_dive);
            mem.write_f32(scenery(projectiles[n], 1) + 0x0C, 900.0f);  // the landing point, far off
        }
        mem.write_u32(projectiles[7] + 0x1C, burst_a);
        mem.write_u32(projectiles[8] + 0x1C, burst_b);
        frame();
        for (uint32_t n : {7u, 8u}) mem.write_u16(projectiles[n] + 0x92, 57);
        for (int i = 0; i < 3; ++i) frame();
        if (handler(marker) != marker_follow) std::abort();
        run = LOOKUP_FUNC(velquora::section_6::run_task_tree_address);
    }

    // Holds every projectile in its state, then runs the walk.
    void fight_frame() {
        for (uint32_t n = 0; n < 9; ++n) {
            const uint32_t t = projectiles[n];
            if (n < 3) {
                mem.write_f32(t + 0x44, 5.0f);  // still rising
            } else if (n < 7) {
                const uint32_t o0 = scenery(t, 0);
                mem.write_f32(o0 + 0x04, 0.0f);
                mem.write_f32(o0 + 0x08, 230.0f);
                mem.write_f32(o0 + 0x0C, 0.0f);
            } else {
                mem.write_u16(t + 0x92, 40);
                mem.write_u8(scenery(t, 5) + 0x4B, 255);
            }
        }
        run(rdram(), &ctx);
        using Fake = testbench::RecordingFake*;
        for (Fake f : std::initializer_list<Fake>{
                 push.get(), &services->camera, &services->animate_model_ended, &services->sound, &more->sound_alt,
                 &more->positional, &more->contact, &more->contact_b, &more->masked, &more->rng, &more->part_position,
                 &more->animation, &more->type_bank, &more->from_descriptor})
            f->clear_calls();
    }
    // The states the frame holds, in the order of `projectiles`, and the actor's and creature's.
    bool in_place() const {
        const uint32_t expected[9] = {0x8024AF84, 0x8024AF84, 0x8024AF84, arc_dive, arc_dive,
                                      straight_fly, straight_fly, 0x8024A168, 0x8024BCE4};
        for (uint32_t n = 0; n < 9; ++n)
            if (mem.u32(projectiles[n] + 0x1C) != expected[n]) return false;
        return mem.u32(actor_task + 0x1C) == director && mem.u32(creature_task + 0x1C) == creature_watch;
    }

    uint32_t actor_task = 0, creature_task = 0;
    std::vector<uint32_t> projectiles;
    zephr_func_t* run = nullptr;
};

void BM_scene41_fight_frame(benchmark::State& state) {
    Fight fight;
    fight.prepare();
    for (int warm_up = 0; warm_up < 200; ++warm_up) fight.fight_frame();
    if (!fight.in_place()) {
        state.SkipWithError("a task left the state the frame holds");
        return;
    }
    uint64_t frames = 0;
    for (auto _ : state) {
        fight.fight_frame();
        ++frames;
    }
    if (!fight.in_place()) state.SkipWithError("a task left the state the frame holds");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_scene41_fight_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
