// One frame of scene module 35's arena on the task walk: the hazard
// controller (variant A, in its final state), four jets in their push window
// and three bursts mid-emission, the boss controller called as its child
// task's update, running its attack cycle freely, and twelve projectiles (two
// of each update kind) called as theirs, put back on their start point and
// life every frame so that each stays in flight. The neighbours the boss and
// the hazards call are the tests' recording stand-ins, cleared every frame
// (their logs keep their capacity). Reports frames per second and the heap
// allocations per frame after a warm-up of one attack cycle and more.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "boss_fixture.h"
#include "testbench/allocation_counter.h"
#include "velquora/section_006.h"
#include "zephr/func.h"

namespace {

using namespace scene35_test;

class Arena : public Scene35Boss {
public:
    Arena() { SetUp(); }
    ~Arena() override { TearDown(); }
    void TestBody() override {}

    void prepare() {
        place_player(500.0f, 0.0f, 0.0f);
        write_bank(925, 0x0925, 0x1925);
        write_bank(920, 0x0920, 0x1920);
        controller_task = spawn(m35::hazard_a_setup);
        call(velquora::section_6::run_task_tree_address);  // the set-up
        for (int i = 0; i < 4; ++i)
            call(m35::spawn_jet, {testbench::F32{495.0f + 3.0f * static_cast<float>(i)}, testbench::F32{0.0f},
                                  testbench::F32{10.0f * static_cast<float>(i)}, uint32_t(i % 2)});
        for (int i = 0; i < 3; ++i)
            call(m35::spawn_burst, {testbench::F32{-50.0f + 40.0f * static_cast<float>(i)}, testbench::F32{230.0f},
                                    testbench::F32{-250.0f}, uint32_t{0}, testbench::F32{3.0f}, testbench::F32{0.1f}});
        call(velquora::section_6::run_task_tree_address);  // the hazards' starts
        mem.write_u8(controller_task + 0x94, 3);
        in_state(13, 0);
        run = LOOKUP_FUNC(velquora::section_6::run_task_tree_address);
        collect = LOOKUP_FUNC(velquora::section_6::collect_task_objects_address);
        boss = LOOKUP_FUNC(boss_update);
        // Two shots of each kind through their set-ups, on the far side of the player from their end.
        for (uint32_t bank : {209u, 207u, 3u, 1207u}) write_bank(bank, static_cast<uint16_t>(bank), 0x1000);
        const uint32_t kinds[][2] = {{0x80244CA8, 0x80244ED8}, {0x802452F4, 0x802454C8}, {0x802456A8, 0x80245838},
                                     {0x802456A8, 0x802458AC}, {0x80245B20, 0x80245CC0}, {0x80245F8C, 0x802460E0}};
        for (const auto& k : kinds)
            for (int i = 0; i < 2; ++i) {
                const uint32_t t = spawn(m35::idle);
                write_point(t + 0x94, 0.0f, 10.0f, 3.0f * static_cast<float>(i));
                mem.write_u16(t + 0xA2, 0x800);
                mem.write_u8(t + 0x91, 21);
                call(k[0], {t, object_array});
                shots.push_back({t, LOOKUP_FUNC(k[1])});
            }
    }

    void frame() {
        // Keep the hazards alive in their busiest frames: jets in the push window, bursts emitting.
        for (uint32_t t = mem.u32(parent + 0x08); t != 0; t = mem.u32(t)) {
            const uint32_t h = mem.u32(t + 0x1C);
            if (h == m35::jet_run) mem.write_u16(t + 0x3C, 40);
            if (h == m35::burst_emit) mem.write_u16(t + 0x3C, 2);
        }
        mem.write_u16(controller_task + 0x90, 60000);
        mem.write_u16(controller_task + 0x92, 60000);
        run(rdram(), &ctx);
        ctx.r4 = static_cast<int32_t>(controller);
        collect(rdram(), &ctx);
        ctx.r4 = static_cast<int32_t>(controller);
        ctx.r5 = static_cast<int32_t>(object_array);
        boss(rdram(), &ctx);
        for (const Shot& s : shots) {
            write_point(s.task + 0x94, 0.0f, 10.0f, 0.0f);
            mem.write_u16(s.task + 0x3C, 0);
            mem.write_u8(mem.u32(mem.u32(s.task + 0x24) + 0x30) + 0x4B, 200);  // the fade step keeps going
            ctx.r4 = static_cast<int32_t>(s.task);
            collect(rdram(), &ctx);
            ctx.r4 = static_cast<int32_t>(s.task);
            ctx.r5 = static_cast<int32_t>(object_array);
            s.update(rdram(), &ctx);
        }
        clear_records();
        using Fake = testbench::RecordingFake*;
        for (Fake f : std::initializer_list<Fake>{random.get(), particles.get(), volume_sound.get(), bank_entries.get(),
                                                  push.get(), &services->camera, &services->bank, &services->sound})
            f->clear_calls();
    }
    uint32_t live_hazards() const {
        uint32_t n = 0;
        for (uint32_t t = mem.u32(parent + 0x08); t != 0; t = mem.u32(t)) ++n;
        return n;
    }

    struct Shot {
        uint32_t task;
        zephr_func_t* update;
    };
    std::vector<Shot> shots;
    uint32_t controller_task = 0;
    zephr_func_t* run = nullptr;
    zephr_func_t* collect = nullptr;
    zephr_func_t* boss = nullptr;
};

void BM_scene35_arena_frame(benchmark::State& state) {
    Arena arena;
    arena.prepare();
    // A whole attack cycle first (about 500 frames), so that every stand-in's log has grown to its peak.
    for (int warm_up = 0; warm_up < 1000; ++warm_up) arena.frame();
    uint64_t counted = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t before = testbench::thread_allocations();
        arena.frame();
        counted += testbench::thread_allocations() - before;
        ++frames;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames == 0 ? 0.0 : static_cast<double>(counted) / static_cast<double>(frames));
    state.counters["hazard_tasks"] = benchmark::Counter(static_cast<double>(arena.live_hazards()));
}
BENCHMARK(BM_scene35_arena_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
