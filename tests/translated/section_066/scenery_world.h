// What section 66's scenery tests stand on besides the event world: the
// event time that event_clock_since_mark_us reports, kept equal to the
// world's clock; a log of calls into written functions that still run; and
// the kernel's real task and object core over a test heap with the two track
// tasks of section 285, the object descriptors the set-ups name (each giving
// its objects an id of its own, so the creation order shows) and bank tables
// whose entry words name bank and entry.
#pragma once

#include <bit>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <vector>

#include "testbench/event_world.h"
#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/memory_diff.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "zephr/mod_entry_patch.h"

namespace section66 {

class EventTimeFromWorld {
public:
    explicit EventTimeFromWorld(const testbench::EventWorld& world)
        : fake_(velquora::section_60::event_clock_since_mark_us_address, velquora::section_60::event_clock_since_mark_us) {
        fake_.on_call([&world](uint8_t*, zephr_context* c) {
            const uint64_t us = world.clock_us();
            c->r2 = static_cast<int32_t>(static_cast<uint32_t>(us >> 32));
            c->r3 = static_cast<int32_t>(static_cast<uint32_t>(us));
        });
    }

private:
    testbench::PatchedEntryFake fake_;
};

// Logs the calls of written functions in one list, in order, and runs each
// as it is: the entry is put back around the call and patched again after it.
class PassThroughLog {
public:
    struct Call {
        uint32_t address, a0, a1, a2, a3;
        bool operator==(const Call&) const = default;
    };
    void watch(uint32_t address, zephr_func_t* written) {
        const zephr::mods::EntryWindow saved = zephr::mods::read_entry_window(reinterpret_cast<const void*>(written));
        auto fake = std::make_unique<testbench::PatchedEntryFake>(address, written);
        testbench::PatchedEntryFake* raw = fake.get();
        fake->on_call([this, address, written, saved, raw](uint8_t* rdram, zephr_context* c) {
            calls.push_back({address, static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5),
                             static_cast<uint32_t>(c->r6), static_cast<uint32_t>(c->r7)});
            if (!zephr::mods::restore_function_entry(reinterpret_cast<void*>(written), saved)) std::abort();
            written(rdram, c);
            if (!zephr::mods::patch_function_entry(reinterpret_cast<void*>(written), raw->function())) std::abort();
        });
        fakes_.push_back(std::move(fake));
    }
    std::vector<Call> calls;

private:
    std::vector<std::unique_ptr<testbench::PatchedEntryFake>> fakes_;
};

namespace scenery {

inline constexpr uint32_t heap = 0x80440000, heap_size = 0x100000;
inline constexpr uint32_t root_descriptors = 0x80580000;
inline constexpr uint32_t bank_records = 0x80590000, bank_entries = 0x805A0000;
inline constexpr uint32_t object_array = 0x8008DA88;
inline constexpr uint32_t single_descriptor = 0x8038D830, object_descriptor = 0x8038D88C, second_descriptor = 0x8038D89C;
inline constexpr uint32_t effect_task_descriptor = 0x801DA28C;
inline constexpr uint16_t single_id = 0x0830, object_id = 0x088C, second_id = 0x089C;
inline constexpr uint16_t banks[] = {132, 722, 723, 724};
inline constexpr uint32_t entry_word(uint32_t bank, uint32_t entry) { return 0x06000000u | bank << 12 | entry << 2; }
inline constexpr uint16_t resource_id(uint32_t bank) { return static_cast<uint16_t>(3000 + bank); }

// Section 11 (the game state's bank routine) must be loaded.
class ObjectPool {
public:
    ObjectPool(testbench::GuestMemory& mem, zephr_context& ctx) : mem_(mem), ctx_(ctx) {
        for (uint32_t i = 0; i < std::size(banks); ++i) write_bank(i, banks[i]);
        mem_.write_words(single_descriptor, {single_id, 0x100, 0x00010000u | 14u, 0});  // a large record, no set-up
        mem_.write_words(object_descriptor, {object_id, 0x100, 0x00010000u | 12u, 0});
        mem_.write_words(second_descriptor, {second_id, 0x100, 0x00010000u | 12u, 0});
        mem_.write_words(effect_task_descriptor, {0x28C, 0x10, 0, 0, 0});
    }
    // The task core afresh with room for `tasks` tasks and `objects` objects,
    // and the two track tasks with the words their handlers store every frame.
    void start(uint32_t objects, uint32_t tasks = 16) {
        namespace s6 = velquora::section_6;
        namespace kt = velquora::kernel::task_globals;
        testbench::init_game_heap(mem_.rdram(), &ctx_, heap, heap_size);
        mem_.write_u32(kt::task_root + 0x14, 0xFFFFFFFF);
        mem_.write_u32(kt::object_root + 0x24, 0xFFFFFFFF);
        testbench::call_guest(mem_.rdram(), &ctx_, s6::init_task_system_address, {tasks, objects, 2u, 4u, objects});
        mem_.write_words(root_descriptors, {0x602, 0x10, 0, 0, 0, 0x603, 0x0F, 0, 0, 0});
        track2 = testbench::call_guest(mem_.rdram(), &ctx_, s6::create_root_task_address, {root_descriptors}).v0_u32();
        track3 = testbench::call_guest(mem_.rdram(), &ctx_, s6::create_root_task_address, {root_descriptors + 20}).v0_u32();
        mem_.write_u32(0x8038D850, track2);
        mem_.write_u32(0x8038D854, object_array);
        mem_.write_u32(0x8038D8CC, track3);
        mem_.write_u32(0x8038D8D0, object_array);
    }
    // What the set-ups may change besides their frame: the heap with the
    // pools, tasks and records, the free lists, the object root's links and
    // the object array.
    std::vector<testbench::GuestRange> ranges() const {
        namespace kt = velquora::kernel::task_globals;
        return {{heap, heap_size}, {kt::task_free_list, 8}, {kt::object_root, 0x34}, {object_array, 400}};
    }
    std::vector<uint32_t> objects_of(uint32_t task) const {
        std::vector<uint32_t> out;
        for (uint32_t o = mem_.u32(task + 0x24); o != 0; o = mem_.u32(o + 0x10)) out.push_back(o);
        return out;
    }
    std::vector<uint16_t> ids_of(uint32_t task) const {
        std::vector<uint16_t> out;
        for (uint32_t o : objects_of(task)) out.push_back(mem_.u16(o + 0x20));
        return out;
    }
    std::vector<uint32_t> children_of(uint32_t task) const {
        std::vector<uint32_t> out;
        for (uint32_t t = mem_.u32(task + 0x08); t != 0; t = mem_.u32(t)) out.push_back(t);
        return out;
    }
    // The placement record of entry k of the event object table.
    uint32_t record(uint32_t k) const { return mem_.u32(mem_.u32(object_array + 4 * k) + 0x30); }

    uint32_t track2 = 0, track3 = 0;

private:
    void write_bank(uint32_t i, uint16_t id) {
        const uint32_t record = bank_records + 16 * i, entries = bank_entries + 0x400 * i;
        mem_.write_u32(0x80171CEC + 4u * id, record);
        mem_.write_u32(record, record + 8);
        mem_.write_u32(record + 4, entries);
        mem_.write_u16(record + 8, resource_id(id));
        mem_.write_u16(record + 10, resource_id(id));  // both of the bank's resources: the id the record takes
        for (uint32_t e = 0; e < 16; ++e) mem_.write_u32(entries + 4 * e, entry_word(id, e));
    }

    testbench::GuestMemory& mem_;
    zephr_context& ctx_;
};

}  // namespace scenery
}  // namespace section66
