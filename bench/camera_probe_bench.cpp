// The fight camera's probe in a closed room of eight walls (the walls of yaw
// 0's eight rays overlap): eight cosines and sines, eight any-hit ray casts
// against the walls, the choice and its two text lines, per probe, with the
// asked yaw turning a little every probe.
// Target: at least 100 k probes a second.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "fight_rules_fixture.h"
#include "probe_walls.h"

namespace {

constexpr uint32_t probe = 0x80233430, slot_byte = 0x8023E390, out = 0x80306300;

class Room : public fight_test::FightRulesTest {
public:
    Room() { SetUp(); }
    ~Room() override { TearDown(); }
    void TestBody() override {}

    void prepare() {
        using namespace fight_test;
        map_second_segment();
        place_probe_camera(mem, gs);
        build_probe_walls(mem, 0, {0, 1, 2, 3, 4, 5, 6, 7});
        mem.write_u8(slot_byte, 4);
    }
    uint8_t* guest() { return rdram(); }
    zephr_context* context() { return &ctx; }
};

void BM_camera_probe_eight_wall_room(benchmark::State& state) {
    Room room;
    room.prepare();
    zephr_func_t* const f = zephr::lookup_function(static_cast<int32_t>(probe));
    uint8_t* const rdram = room.guest();
    zephr_context* const ctx = room.context();
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    int64_t probes = 0;
    for (auto _ : state) {
        zephr::gpr_array(ctx)[4] = static_cast<gpr>((probes * 7) & 0x1FFF);
        zephr::gpr_array(ctx)[5] = static_cast<gpr>(static_cast<int32_t>(std::bit_cast<uint32_t>(55.0f)));
        zephr::gpr_array(ctx)[6] = static_cast<gpr>(static_cast<int32_t>(std::bit_cast<uint32_t>(10.0f)));
        zephr::gpr_array(ctx)[7] = 0;
        zephr::store_u32(rdram, sp + 0x10, out);
        f(rdram, ctx);
        ++probes;
    }
    state.SetItemsProcessed(probes);
    state.counters["probes_per_second"] = benchmark::Counter(static_cast<double>(probes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_camera_probe_eight_wall_room);

}  // namespace

BENCHMARK_MAIN();
