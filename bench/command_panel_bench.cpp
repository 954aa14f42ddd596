// One command-panel turn of the command HUD (section 20) on the real object
// pool: build_command_panel builds a three-row list off screen, from the
// left and the right in turn, and nine slide_command_panel calls bring it in
// and destroy the panel it replaces. Target: at least 20,000 turns a second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "command_task_fixture.h"
#include "velquora/game_globals.h"

namespace {

constexpr uint32_t build = 0x80234ED4, slide = 0x80235394, spawn_tag = 0x802345B0, tag_list = 0x80308000;

class CommandPanel : public fight_test::CommandTaskTest {
public:
    CommandPanel() {
        SetUp();
        using namespace fight_test;
        start_object_pool(40, 40);
        for (uint32_t i = 0; i < 2; ++i)  // the side icons
            call(spawn_tag, {command_task, task_object_array, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{1}});
        mem.write_bytes(velquora::globals::panel_bar_variants, {1, 2});
        mem.write_bytes(tag_list, {3, 2, 1});
        turn(0);  // the first panel, on screen
    }
    ~CommandPanel() override { TearDown(); }
    void TestBody() override {}

    // Builds a panel on side `from` and slides it in; the number of slide calls.
    int turn(int8_t from) {
        using namespace fight_test;
        mem.write_u8(command_task + 0xA2, static_cast<uint8_t>(from));
        mem.write_u8(command_task + 0xA3, 3);
        call(build, {command_task, task_object_array, tag_list, uint32_t{0}, uint32_t{0}});
        int calls = 0;
        do {
            call(slide, {command_task, task_object_array, uint32_t{0}});
            ++calls;
        } while (mem.u8(command_task + 0xA2) != 0 && calls < 20);
        return calls;
    }
};

void BM_command_panel_build_and_nine_slides(benchmark::State& state) {
    CommandPanel panel;
    int64_t turns = 0, slides = 0;
    for (auto _ : state) {
        slides += panel.turn(turns % 2 == 0 ? 1 : -1);
        ++turns;
    }
    if (slides != 9 * turns) state.SkipWithError("a turn did not take nine slides");
    state.SetItemsProcessed(turns);
    state.counters["turns_per_second"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_command_panel_build_and_nine_slides);

}  // namespace

BENCHMARK_MAIN();
