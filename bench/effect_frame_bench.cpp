// One frame of the effect system on the section-153 rig: 50 effects of kinds
// 13, 7, 18 and 10 (bursts, fires, green fires with their child effects,
// spinning columns) kept alive together; each frame is one walk of the task
// tree, which reaches every effect's state through the function map. Effects
// that end are replaced after the frame. Particles go to the rig's recording
// stand-in; random numbers are the game's own.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "section153_rig.h"

namespace {

using namespace section153_rig;

constexpr uint8_t kinds[4] = {13, 7, 18, 10};
constexpr size_t concurrent = 50;

class Rig : public Section153Test {
public:
    Rig() {
        SetUp();
        rng.reset();
    }
    ~Rig() override { TearDown(); }
    void TestBody() override {}

    size_t main_effects() const {
        size_t n = 0;
        for (uint32_t e : effects()) {
            const uint8_t k = mem.u8(e + 0x90);
            n += k == 13 || k == 7 || k == 18 || k == 10;
        }
        return n;
    }
    void top_up() {
        for (size_t n = main_effects(); n < concurrent; ++n) {
            const float x = static_cast<float>(next_ % 97), z = static_cast<float>(next_ % 31);
            spawn(x, 2.0f, z, 0.0f, 0.25f, 0.0f, kinds[next_++ % 4]);
        }
    }
    void run_frame() {
        frame();
        top_up();
    }
    void drain_logs() {
        particles->particles.clear();
        particles->fake.clear_calls();
    }
    size_t effect_count() const { return effects().size(); }
    uint32_t next_ = 0;
};

void BM_effect_frame_50_effects(benchmark::State& state) {
    Rig rig;
    rig.top_up();
    for (int i = 0; i < 100; ++i) rig.run_frame();
    rig.drain_logs();
    int64_t frames = 0;
    for (auto _ : state) {
        rig.run_frame();
        if (++frames % 256 == 0) rig.drain_logs();
    }
    state.SetItemsProcessed(frames);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["effects"] = static_cast<double>(rig.effect_count());
}
BENCHMARK(BM_effect_frame_50_effects);

}  // namespace

BENCHMARK_MAIN();
