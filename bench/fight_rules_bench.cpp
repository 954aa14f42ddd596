// The fight rules' per-frame update of both combatant records: derived
// stats, status slots, both gauge ticks with their steps applied, the bias,
// the countdowns and the status timers, in the fight layer's calling order.
// Target: at least 1 M record-frames a second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fight_drivers.h"
#include "fight_rules_fixture.h"

namespace {

class Fighters : public fight_test::FightRulesTest {
public:
    Fighters() { SetUp(); }
    ~Fighters() override { TearDown(); }
    void TestBody() override {}

    void prepare() {
        using namespace fight_test;
        for (uint32_t r : {record_a, record_b}) {
            set_gauges(r, 600);
            mem.write_u16(r + 0x00, 400);
            mem.write_u16(r + 0x58, 100);
            mem.write_u16(r + 0x5A, 80);
            mem.write_u16(r + 0x2AE, 600);     // slot 1 runs with counter 3
            mem.write_u16(r + 0x2C6, 3);
        }
        mem.write_u8(record_a + 0xA6, 0xC1);
        mem.write_u8(record_b + 0xA6, 0x14);
        mem.write_u8(fighter_model_a + 0x75, 1);
        mem.write_u8(opponent_slot + 0x75, 3);
    }
    // Slot 1 starts again whenever it has run out, so the countdown keeps running.
    void keep_slot_running() {
        for (uint32_t r : {fight_test::record_a, fight_test::record_b})
            if (mem.u16(r + 0x2AE) == 0) mem.write_u16(r + 0x2AE, 600);
    }
    uint8_t* guest() { return rdram(); }
    zephr_context* context() { return &ctx; }
};

void BM_fight_rules_two_record_frame(benchmark::State& state) {
    Fighters fighters;
    fighters.prepare();
    const fight_test::FightDrivers drivers;
    int64_t frames = 0;
    for (auto _ : state) {
        drivers.frame(fighters.guest(), fighters.context());
        if (++frames % 512 == 0) fighters.keep_slot_running();
    }
    state.SetItemsProcessed(2 * frames);
    state.counters["record_frames_per_second"] = benchmark::Counter(static_cast<double>(2 * frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_fight_rules_two_record_frame);

}  // namespace

BENCHMARK_MAIN();
