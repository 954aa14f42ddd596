// One fight frame of the combat companion module on the section-156 rig:
// the first fighter plays the landing action 20 over and over (its impact
// markers landing on the second fighter), the second takes the knock-back,
// the hit effect and a light flash. The rig's walk runs every task of both
// fighters once a frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "section156_rig.h"

namespace {

using namespace section156_rig;

class Rig : public Section156Test {
public:
    Rig() { SetUp(); }
    ~Rig() override { TearDown(); }
    void TestBody() override {}

    void prepare() {
        mem.write_f32(model_a + 0x24, 1.0f);
        mem.write_u8(fight_test::record_a + 0x2D8, 12);
        mem.write_u8(fight_test::record_a + 0x2D9, 20);
        mem.write_u8(fight_test::record_a + 0x2DA, 1);
        mem.write_u8(gs + 0x1031, 5);
        neighbours->hit_reaction->on_call([](uint8_t* rdram, zephr_context* c) {
            zephr::store_u32(rdram, static_cast<uint32_t>(c->r4) + 0x1C, fight_handler);
        });
        mem.write_u32(fight_test::task_b + 0x1C, fight_handler);
        mem.write_words(0x80390400, {0x00156010, 3, 0, 0x8035A070, 0});
        testbench::call_guest(rdram(), &ctx, 0x80005670, {fight_test::task_b, uint32_t{0x80390400}});
        mem.write_u8(fight_test::record_b + 0x33, 0x60);
        restart();
    }
    void restart() { call_handler(0x8035C048, fight_test::task_a); }

    // One frame; the action starts again once it has handed the fighter back.
    void run_frame() {
        frame();
        if (handler_of(fight_test::task_a) == clear_status_and_step) restart();
        mem.write_u16(fight_test::record_b + 0x32E, 40);
    }
    int live_task_count() const { return static_cast<int>(live_tasks().size()); }

    void drain_logs() {
        using Log = testbench::RecordingFake*;
        for (Log fake : {Log{&motion->sequence}, Log{&motion->combatant_sequence}, Log{&effects->direct}, Log{&effects->axis},
                         Log{&effects->uniform}, Log{&effects->full}, Log{&neighbours->sound}, Log{&neighbours->part_position},
                         Log{&neighbours->action_part_models}, Log{neighbours->rumble.get()}, Log{&neighbours->settle_facing},
                         Log{&neighbours->fight}, Log{neighbours->push.get()},
                         Log{neighbours->hit_reaction.get()}})
            fake->clear_calls();
        effects->spawns.clear();
        motion->arrays_at_calls.clear();
        neighbours->arrays_at_presentation.clear();
    }
};

void BM_fight_frame_both_acting(benchmark::State& state) {
    Rig rig;
    rig.prepare();
    for (int i = 0; i < 200; ++i) rig.run_frame();
    rig.drain_logs();
    int64_t frames = 0;
    int64_t tasks = 0;
    for (auto _ : state) {
        rig.run_frame();
        if (++frames % 256 == 0) {
            tasks += rig.live_task_count();
            rig.drain_logs();
        }
    }
    state.SetItemsProcessed(frames);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["tasks_per_frame"] = frames >= 256 ? static_cast<double>(tasks) / static_cast<double>(frames / 256) : 0.0;
}
BENCHMARK(BM_fight_frame_both_acting);

}  // namespace

BENCHMARK_MAIN();
