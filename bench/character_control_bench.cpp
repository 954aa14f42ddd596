// One frame of the character-control handler on the section-17 rig's box
// world: walking, running, and in flight (the jump mode holds the character
// in the air at its first frame). Reports the ray casts a frame makes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "section17_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_017.h"

namespace {

class Rig : public section17_rig::Section17Test {
public:
    Rig() { SetUp(); }
    ~Rig() override { TearDown(); }
    void TestBody() override {}
    using Section17Test::motion_id;

    void prepare(uint32_t motion, int16_t stick_y) {
        data = section17_rig::DataImage::game_like();
        data.write(mem);
        world->floor(0.0f, -1000.0f, 1000.0f, -1000.0f, 1000.0f);
        world->wall_x(500.0f, 0.0f, 50.0f, -1000.0f, 1000.0f);
        set_player(0.0f, 0.0f, 0.0f, 0);
        set_motion(motion);
        set_pad(0, 0, 0, stick_y);
        call(velquora::section_6::collect_task_objects_address, {character.task});
        handler_ = zephr::get_function(static_cast<int32_t>(velquora::section_17::character_control_handler_address));
    }

    void run_frame() {
        ctx.r4 = zephr::guest_address(character.task);
        ctx.r5 = zephr::guest_address(0x8008DA88u);
        handler_(rdram(), &ctx);
    }

    // Keeps the stand-ins' logs short over a long run; answers the casts logged.
    size_t drain_logs() {
        const size_t casts = world->segments.size();
        world->segments.clear();
        using Log = testbench::RecordingFake*;
        for (Log fake : {Log{&animation->step}, Log{&animation->blend}, Log{&animation->set_0100},
                         Log{&animation->clear_0300}, Log{&animation->vec5c_all}, Log{&animation->clear_0001},
                         Log{neighbours->placement.get()}, Log{&neighbours->part_points}})
            fake->clear_calls();
        return casts;
    }

private:
    zephr_func_t* handler_ = nullptr;
};

void run_frames(benchmark::State& state, uint32_t motion, int16_t stick_y, uint32_t expected_motion) {
    Rig rig;
    rig.prepare(motion, stick_y);
    for (int i = 0; i < 40; ++i) rig.run_frame();  // past the blends into the steady state
    rig.drain_logs();
    size_t casts = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        rig.run_frame();
        if (++frames % 1024 == 0) casts += rig.drain_logs();
    }
    casts += rig.drain_logs();
    if (rig.motion_id() != expected_motion) state.SkipWithError("the character left the state being measured");
    state.SetItemsProcessed(frames);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["casts_per_frame"] = frames > 0 ? static_cast<double>(casts) / static_cast<double>(frames) : 0.0;
}

void BM_character_frame_walking(benchmark::State& state) { run_frames(state, 0x1680041, 55, 0x168003F); }
void BM_character_frame_running(benchmark::State& state) { run_frames(state, 0x1680041, 80, 0x1680040); }
void BM_character_frame_in_flight(benchmark::State& state) { run_frames(state, 0x168004C, 0, 0x168004C); }
BENCHMARK(BM_character_frame_walking);
BENCHMARK(BM_character_frame_running);
BENCHMARK(BM_character_frame_in_flight);

}  // namespace

BENCHMARK_MAIN();
