// One frame of an AI main handler through get_function, for each of the 28
// handlers in its module: the second fighter engaged at close range in fight
// phase 5, able to act, the hold counter letting the frame through to the
// module's own decisions. The work bytes the frame moves are set before each
// frame, the close-range substate going round 1 to 5, so the frames take the
// module's close-range paths in turn rather than settling in one.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "main_handler_table.h"
#include "main_handlers_harness.h"

namespace {

using namespace ai_family_test;

class Rig : public MainHandlerTest {
public:
    explicit Rig(const Handler& of) : handler(of) {
        SetUp();
        load_module(handler.section);
        place_own_fighter();
        gauge(100);
        for (testbench::RecordingFake* fake : fakes()) fake->script_returns({}, 0);
        facing->script_returns({}, 1);
    }
    ~Rig() override { TearDown(); }
    void TestBody() override {}

    void run_frame(uint8_t substate) {
        work_u8(ai_state, 1);
        work_u8(ai_step_counter, 0);
        close_engaged(substate);
        frame(handler.address);
    }
    std::array<testbench::RecordingFake*, 12> fakes() const {
        return {hold94.get(), hold_a8.get(), facing.get(), buttons.get(), heading.get(), circle.get(),
                toward.get(),  raycast.get(), motion.get(), atan2.get(),  rng.get(),     choose.get()};
    }
    // The service calls logged since the last drain, then clears the logs.
    size_t drain_logs() {
        size_t calls = 0;
        for (testbench::RecordingFake* fake : fakes()) {
            calls += fake->calls().size();
            fake->clear_calls();
        }
        return calls;
    }

    const Handler handler;
};

void BM_ai_main_handler_frame(benchmark::State& state) {
    const Handler& handler = main_handlers[state.range(0)];
    Rig rig(handler);
    int64_t frames = 0;
    size_t calls = 0;
    for (auto _ : state) {
        rig.run_frame(static_cast<uint8_t>(1 + frames % 5));
        if (++frames % 256 == 0) calls += rig.drain_logs();
    }
    state.SetLabel("module " + std::to_string(handler.section));
    state.SetItemsProcessed(frames);
    // How far the frames get: the fight-layer services they call per frame.
    state.counters["calls_per_frame"] = frames >= 256 ? static_cast<double>(calls) / static_cast<double>(frames / 256 * 256) : 0.0;
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ai_main_handler_frame)->DenseRange(0, static_cast<int>(std::size(main_handlers)) - 1);

}  // namespace

BENCHMARK_MAIN();
