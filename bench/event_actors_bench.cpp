// One frame of the event actors: the 24 actors' updates over guest memory,
// section 60 loaded in its slot, each actor a task with a 20-part model. Each
// frame every actor takes its plain model step; every fourth frame each also
// consumes an untimed motion, and a timed motion runs for two frames of
// eight. The model routines of the drawing code are recording stand-ins
// whose logs are cleared every frame. The updates of the actors whose
// handlers belong to the other share of the section run the same family
// routine their generated members will run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "testbench/section60_image.h"
#include "velquora/game_code.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_060/event_actor_rows.h"
#include "zephr/context.h"
#include "zephr/func.h"
#include "zephr/memory.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace actors = velquora::section60::actors;
namespace rows = velquora::section60::actors::rows;

constexpr uint32_t object_array = 0x8008DA88;
constexpr uint32_t actor_count = 24, part_count = 20;

// Finds a section by its index in the registry and announces it at its own ROM and RAM addresses;
// an index that matches no section loads nothing.
void load(uint16_t index) {
    for (size_t i = 0; i < zephr::num_code_sections(); ++i) {
        const auto& s = zephr::get_code_section(i);
        if (s.index == index) zephr::announce_load(s.rom, s.ram, s.size);
    }
}

// Tasks and records are spaced 0x100 apart in separate areas: actor 23 has its task at 0x80501700
// and its record at 0x80511700, so the two runs do not meet.
uint32_t task_of(uint32_t n) { return 0x80500000 + 0x100 * n; }
uint32_t record_of(uint32_t n) { return 0x80510000 + 0x100 * n; }

struct ActorFrame {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    std::vector<const actors::ActorRow*> actor_rows;
    std::vector<std::unique_ptr<testbench::PatchedEntryFake>> stand_ins;

    ActorFrame() {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::init_section_registry();
        zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
        zephr::map_rom_range(s11::rom, static_cast<int32_t>(s11::link_address), s11::size);
        load(60);
        // The reset comes before the stack pointer is set, so that it cannot undo the value in
        // r29.
        zephr::reset_context(&ctx);
        ctx.r29 = zephr::guest_address(0x80700000u);
        for (const auto* row : {&rows::actor_01, &rows::actor_02, &rows::actor_03, &rows::actor_04, &rows::actor_05,
                                &rows::actor_06, &rows::actor_07, &rows::actor_08, &rows::actor_09, &rows::actor_10,
                                &rows::actor_11, &rows::actor_12, &rows::actor_13, &rows::actor_14, &rows::actor_15,
                                &rows::actor_16, &rows::actor_17, &rows::actor_18, &rows::actor_19, &rows::actor_20,
                                &rows::actor_21, &rows::actor_22, &rows::actor_23, &rows::actor_24})
            actor_rows.push_back(row);
        stand_ins.push_back(std::make_unique<testbench::PatchedEntryFake>(s6::set_task_handler_address, s6::set_task_handler));
        stand_ins.push_back(std::make_unique<testbench::PatchedEntryFake>(s6::collect_task_objects_address, s6::collect_task_objects));
        stand_ins.push_back(std::make_unique<testbench::PatchedEntryFake>(s6::animate_model_address, s6::animate_model));
        stand_ins.back()->script_returns({}, 1);
        stand_ins.push_back(std::make_unique<testbench::PatchedEntryFake>(s6::blend_model_animation_address,
                                                                          s6::blend_model_animation));
        // These three wrap whatever function is mapped at the address, so section 11 must be
        // mapped before this loop runs.
        for (uint32_t address : {s11::set_objects_vec5c_all_address, s11::set_objects_vec5c_by_mask_address,
                                 s11::get_part_world_position_address})
            stand_ins.push_back(std::make_unique<testbench::PatchedEntryFake>(
                address, zephr::find_mapped_function(static_cast<int32_t>(address))));
        mem.write_u32(0x801DAAC8, 1);  // released
        for (uint32_t n = 0; n < actor_count; ++n) {
            const actors::ActorRow& row = *actor_rows[n];
            mem.write_u32(task_of(n) + 0x24, 0x80520000);
            mem.write_u32(task_of(n) + 0x5C, record_of(n));
            mem.write_u16(record_of(n) + 0x0C, part_count);
            // Clears the word of each extra step except those marked none or registry, whose words
            // are left alone.
            for (const actors::Extra& x : row.extras)
                if (x.step != actors::Step::none && x.step != actors::Step::registry) mem.write_u32(x.word, 0);
            // A gate of 0 means the row has none, and the test keeps the write away from guest
            // address 0.
            if (row.gate != 0) mem.write_u32(row.gate, 0);
            // Each actor has its own three-word motion block, 12 bytes long; actor 2's lies at
            // 0x80530018. The timed loop posts only the block's address, so the contents are
            // written just once.
            mem.write_words(0x80530000 + 12 * n, {n, 0x00010002, 0x40000000});
        }
        // Fills the 20 array entries with objects 0x40 apart, each pointing at +0x2C to its own
        // 0x100-byte area: part 3 is the object at 0x805400C0 with its area at 0x80560300.
        for (uint32_t i = 0; i < part_count; ++i) {
            mem.write_u32(object_array + 4 * i, 0x80540000 + 0x40 * i);
            mem.write_u32(0x80540000 + 0x40 * i + 0x2C, 0x80560000 + 0x100 * i);
        }
    }
    void clear_logs() {
        for (auto& s : stand_ins) s->clear_calls();
    }
};

void BM_event_actors_24_updates(benchmark::State& state) {
    ActorFrame frame;
    uint8_t* const rdram = frame.mem.rdram();
    zephr_context& ctx = frame.ctx;
    uint32_t f = 0;
    for (auto _ : state) {
        for (uint32_t n = 0; n < actor_count; ++n) {
            const actors::ActorRow& row = *frame.actor_rows[n];
            // The first mailbox word is filled on frames 0, 4, 8 and so on, the second on frames
            // 1, 9, 17, so the two are never posted in the same frame.
            if ((f & 3) == 0) zephr::store_u32(rdram, row.mailbox, 0x80530000 + 12 * n);
            if ((f & 7) == 1) zephr::store_u32(rdram, row.mailbox + 4, 0x80530000 + 12 * n);
            // Both argument registers are loaded again for every actor, because the context is
            // shared and a previous update may have changed them.
            ctx.r4 = zephr::guest_address(task_of(n));
            ctx.r5 = zephr::guest_address(object_array);
            actors::update(rdram, &ctx, row, row.update);
        }
        benchmark::DoNotOptimize(ctx.r2);
        frame.clear_logs();
        // The counter runs on across iterations to keep the eight-frame pattern; wrapping at 2^32,
        // a multiple of 8, does not disturb it.
        ++f;
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_event_actors_24_updates);

}  // namespace

BENCHMARK_MAIN();
