// One fight frame of a strike on the section-156 rig: the first fighter
// strikes the second over and over (set-up, active strike with its window
// and the contact handled once, follow-through, the fight layer's next
// state), the second takes the hit on a stand-in of its hit reception.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "combat_moves_rig.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

constexpr uint32_t begin_combatant_strike = 0x80360818;

class Rig : public CombatMovesTest {
public:
    Rig() { SetUp(); }
    ~Rig() override {
        hit.reset();
        TearDown();
    }
    void TestBody() override {}

    void prepare() {
        ready_striker();
        write_descriptor(1, 0x01900040);
        write_descriptor(2, 0x01900041);
        write_descriptor(3, 0x01900042);
        write_strike_table({{.action = 0, .start = 2, .end = 4, .strike = descriptor(1), .follow_through = descriptor(3),
                             .recovery = descriptor(2)},
                            {.action = 1, .slot = 1, .start = 2, .end = 4, .strike = descriptor(1), .follow_through = descriptor(3),
                             .recovery = descriptor(2)}});
        mem.write_u8(fight_test::record_a + 0x31, 0x20);
        mem.write_u8(fight_test::record_a + 0x2D9, 1);
        mem.write_f32(fight_test::record_a + 0x18, 1.0f);
        hit = std::make_unique<testbench::PatchedEntryFake>(velquora::section_156::receive_combatant_hit_address,
                                                           velquora::section_156::receive_combatant_hit);
        restart();
    }
    void restart() {
        ++strikes;
        combat->step_action_state.clear_calls();
        call_handler(begin_combatant_strike, fight_test::task_a);
    }
    // One frame; the contact pass reports a contact once the window is open,
    // and the strike starts again once the fight layer has it back.
    void run_frame() {
        frame();
        if (mem.u8(fight_test::record_a + 0x2DE) == 1) mem.write_u8(fight_test::record_a + 0x2E8, 2);
        if (!combat->step_action_state.calls().empty()) restart();
    }
    void drain_logs() {
        using Log = testbench::RecordingFake*;
        for (Log fake : {Log{&motion->sequence}, Log{&motion->combatant_sequence}, Log{&neighbours->sound},
                         Log{&neighbours->part_position}, Log{&neighbours->action_part_models}, Log{neighbours->rumble.get()},
                         Log{&neighbours->settle_facing}, Log{&neighbours->actor_action}, Log{&model_motion->blend},
                         Log{&model_motion->step}, Log{combat->push_from_strike.get()}, Log{&combat->face_side},
                         Log{&combat->character_request}, Log{hit.get()}})
            fake->clear_calls();
        motion->arrays_at_calls.clear();
    }

    std::unique_ptr<testbench::RecordingFake> hit;
    int64_t strikes = 0;
};

void BM_strike_frame(benchmark::State& state) {
    Rig rig;
    rig.prepare();
    for (int i = 0; i < 200; ++i) rig.run_frame();
    rig.drain_logs();
    rig.strikes = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        rig.run_frame();
        if (++frames % 256 == 0) rig.drain_logs();
    }
    state.SetItemsProcessed(frames);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_strike"] = rig.strikes > 0 ? static_cast<double>(frames) / static_cast<double>(rig.strikes) : 0.0;
}
BENCHMARK(BM_strike_frame);

}  // namespace

BENCHMARK_MAIN();
