// One frame of the overlay's field services on the section-17 rig: the task
// walk over 40 field objects (the host's update step with the box test and
// the velocity step), 48 live placements (the per-frame step and the
// proximity switch) and 4 player shots in flight (a ray cast each; a shot
// that has flown its 150 units is released and a new one launched).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "section17_rig.h"
#include "testbench/section_stand_ins.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_017.h"

namespace {

namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s17 = velquora::section_17;

constexpr uint32_t kind_update = 0x8020A7D4;
constexpr uint8_t kind = 5;
constexpr int field_objects = 40;
constexpr int placements = 48;
constexpr int shots = 4;

// The kind's update keeps the object alive; the freeze bit is clear; the shot's flash is made elsewhere.
void keep_alive(uint8_t*, zephr_context* ctx) { ctx->r2 = 1; }
void answer_zero(uint8_t*, zephr_context* ctx) { ctx->r2 = 0; }

class Rig : public section17_rig::Section17Test {
public:
    Rig() {
        pool_tasks = 160;
        pool_objects = 64;
        SetUp();
    }
    ~Rig() override { TearDown(); }
    void TestBody() override {}

    void prepare() {
        build_layer_parents();
        testbench::register_section_fake({17, kind_update}, keep_alive);
        testbench::register_section_fake({11, 0x80150584}, answer_zero);
        testbench::register_section_fake({11, 0x80129FB8}, answer_zero);
        // The character stands aside: its task has no handler in this walk.
        mem.write_u32(character.task + velquora::kernel::game_task::state_handler, 0);
        mem.write_u32(0x802171F0 + 4 * kind, kind_update);
        write_descriptor(0x802172A4, 0x0C11, 6, s17::start_object_kind_address);
        write_descriptor(0x80217710, 0x7101, 3, s17::start_placement_task_address);
        write_descriptor(0x802172B8, 0x5407, 9, s17::start_tracked_shot_address);
        for (int i = 0; i < field_objects; ++i) {
            const float x = -400.0f + 20.0f * static_cast<float>(i);
            call(s17::spawn_overlay17_child_task_address,
                 {testbench::F32{x}, testbench::F32{0.0f}, testbench::F32{300.0f}, testbench::F32{0.0f},
                  testbench::F32{0.0f}, testbench::F32{0.0f}, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{kind},
                  uint32_t{0}, uint32_t{0}});
        }
        for (int i = 0; i < placements; ++i) {
            const float x = -480.0f + 20.0f * static_cast<float>(i);
            const uint32_t t = call_u32(s17::create_live_placement_task_address,
                                        {testbench::F32{x}, testbench::F32{0.0f}, testbench::F32{-300.0f},
                                         uint32_t{0}, uint32_t{0}, uint32_t{3}, uint32_t{0}});
            if (t != 0) mem.write_u32(t + 0x74, 0x80546000);  // collision data: the proximity switch runs
        }
        for (int i = 0; i < 8; ++i) frame();
    }

    void frame() {
        call(s6::run_task_tree_address);
        for (uint32_t i = 0; i < 4; ++i) {
            if (mem.u32(gs::address + 0x20C + 4 * i) != 0) continue;
            call(s17::launch_tracked_shot_address, {testbench::F32{0.0f}, testbench::F32{10.0f}, testbench::F32{0.0f},
                                                    testbench::F32{1.0f}, testbench::F32{0.0f}, testbench::F32{1.0f}});
        }
    }

    int live_shots() const {
        int n = 0;
        for (uint32_t i = 0; i < 4; ++i) n += mem.u32(gs::address + 0x20C + 4 * i) != 0 ? 1 : 0;
        return n;
    }
    size_t tasks_under(uint32_t parent_field) const {
        return children_of(mem.u32(gs::address + parent_field)).size();
    }
};

void BM_field_services_frame(benchmark::State& state) {
    Rig rig;
    rig.prepare();
    int64_t frames = 0;
    for (auto _ : state) {
        rig.frame();
        ++frames;
    }
    if (rig.tasks_under(0x4C) != field_objects || rig.tasks_under(0x50) != placements || rig.live_shots() != shots)
        state.SkipWithError("the scene lost a task");
    state.SetItemsProcessed(frames);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_field_services_frame);

}  // namespace

BENCHMARK_MAIN();
