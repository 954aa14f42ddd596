// door_watch_player for a scene's 30 doors in one frame: each door tests the
// player's range and height band and whether it was activated (none is). The
// field support overlay is loaded for the range test and the activation word.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "testbench/angle_tables.h"
#include "testbench/guest_memory.h"
#include "velquora/game_code.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "zephr/context.h"
#include "zephr/memory.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;

// Lays out a small scene in guest memory by hand and times the watch routine over it. The Doors
// constructor registers and maps the code sections first, then writes the door type, the player
// and the linked records of each door. A timed frame passes every door's task address to the
// routine through the context registers, so all calls share one context and one memory image. What
// the routine leaves in the door objects is read back once, after the timing loop.
constexpr uint32_t game_state = 0x801BBBF0;
// Entry 3 of a table with 20-byte entries, so 0x8018294C + 60 = 0x80182988; the index has to agree
// with the byte 3 written at +0x90 of each door.
constexpr uint32_t door_type_3 = 0x8018294C + 3 * 20;
constexpr uint32_t doors = 0x80400000;  // 0x200 apart: task, object +0x100, kind record +0x140, spawn +0x1A0
constexpr uint32_t player_object = 0x80300000, player = 0x80300100;
constexpr uint32_t door_count = 30;

class Doors {
public:
    Doors() {
        // The registry is emptied before the sections are registered, and the ranges are mapped
        // only after it is initialised.
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        zephr::init_section_registry();
        zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
        zephr::map_rom_range(s11::rom, static_cast<int32_t>(s11::link_address), s11::size);
        zephr::announce_load(s14::rom, s14::link_address, s14::size);
        testbench::write_angle_tables(mem.rdram());
        ctx.r29 = zephr::guest_address(0x80700000u);
        mem.write_u16(door_type_3 + 0x04, 5);  // a door with hooks, none of them a frame hook
        mem.write_u16(door_type_3 + 0x06, 16);
        mem.write_u32(game_state + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player);
        mem.write_f32(player + 4, 55.0f);
        mem.write_f32(player + 0xC, 55.0f);
        for (uint32_t i = 0; i < door_count; ++i) {
            const uint32_t d = door(i);
            // The task points to its object, the object to its kind record, and the task also to
            // its spawn record; all of them lie inside the door's own 0x200 bytes, so doors never
            // overlap.
            mem.write_u32(d + 0x24, d + 0x100);
            mem.write_u32(d + 0x100 + 0x30, d + 0x140);
            mem.write_u32(d + 0x38, d + 0x1A0);
            // Six doors to a row, 100 units apart: door 7 gets 100 * (7 % 6) = 100 here and 100 *
            // (7 / 6) = 100 below, while the player stands at 55 on both axes, inside the grid.
            mem.write_u16(d + 0x1A0 + 6, static_cast<uint16_t>(100 * (i % 6)));
            mem.write_u16(d + 0x1A0 + 0xA, static_cast<uint16_t>(100 * (i / 6)));
            mem.write_u8(d + 0x90, 3);
            mem.write_u32(game_state + 0x3BC + 4 * i, d);
        }
        mem.write_u16(game_state + 0x3B8, door_count);
    }
    ~Doors() { zephr::reset_section_registry_for_tests(); }

    static uint32_t door(uint32_t i) { return doors + 0x200 * i; }
    void frame() {
        for (uint32_t i = 0; i < door_count; ++i) {
            // The cast turns an address such as 0x80400000 into a negative 32-bit value, so
            // widening it copies the sign bit.
            ctx.r4 = static_cast<int32_t>(door(i));
            ctx.r5 = static_cast<int32_t>(0x8008DA88u);
            s11::door_watch_player(mem.rdram(), &ctx);
        }
    }
    uint32_t collidable() const {
        uint32_t n = 0;
        // Counts doors whose object word at +0x2C has bit 0x800 set, which reflects the state
        // after the last frame run.
        for (uint32_t i = 0; i < door_count; ++i) n += (mem.u32(door(i) + 0x2C) & 0x800) != 0 ? 1 : 0;
        return n;
    }

private:
    testbench::GuestMemory mem;
    zephr_context ctx{};
};

void BM_door_watch_player_30_doors(benchmark::State& state) {
    Doors scene;
    for (auto _ : state) scene.frame();
    state.counters["doors in range"] = static_cast<double>(scene.collidable());
    state.SetItemsProcessed(state.iterations() * door_count);
}
BENCHMARK(BM_door_watch_player_30_doors);

}  // namespace

BENCHMARK_MAIN();
