// A guest-memory fixture for the overlays' screen furniture: the game-state
// fixture with the kernel's real task system over a test heap, one task to
// own the objects, the real kind-12 and kind-13 set-ups (a kind-13 record,
// the image of the block it was handed, is snapshotted after each checked
// call), a bank table, the palette and the 13-bit sine table as
// the cartridge holds them.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

#include "state_fixture.h"
#include "testbench/game_heap.h"
#include "velquora/section_006.h"

namespace state_test {

inline constexpr uint32_t heap_start = 0x80200000;
inline constexpr uint32_t heap_size = 0x80000;
inline constexpr uint32_t object_array = 0x8008DA88;
inline constexpr uint32_t task_state = 0x800892B0;  // the task system's state words
inline constexpr uint32_t screen_template = 0x80181A84;
inline constexpr uint32_t bank_table = 0x80171CEC;
inline constexpr uint32_t palette = 0x801819E8;
inline constexpr uint32_t sine_table = 0x80044930;
inline constexpr uint32_t descriptors = 0x80110000;
inline constexpr uint32_t banks = 0x80120000;  // bank records, id pairs and entries
inline constexpr uint32_t counter_byte = 0x80130000;

class FurnitureTest : public StateTest {
protected:
    struct Snapshot {
        uint32_t object;
        uint32_t block;
        std::vector<uint8_t> bytes;  // the block's first 0x40 bytes during the set-up; kind 13: its record after it
    };

    void SetUp() override {
        StateTest::SetUp();
        testbench::init_game_heap(rdram(), &ctx, heap_start, heap_size);
        mem.write_u32(0x80089378 + 0x14, 0xFFFFFFFF);  // the task root sentinel's priority
        mem.write_u32(0x8008942C + 0x24, 0xFFFFFFFF);  // the object root sentinel's key
        init_tasks(10, 20, 8, 16);
        // The template of the kind-13 spawners: id, key, draw passes, kind 13.
        mem.write_u32(screen_template + 0x00, 0x77);
        mem.write_u32(screen_template + 0x04, 0x1000);
        mem.write_u16(screen_template + 0x08, 0x0002);
        mem.write_u16(screen_template + 0x0A, 13);
        for (uint32_t i = 0; i <= 2048; ++i)
            mem.write_f32(sine_table + 4 * i, static_cast<float>(std::sin(i * std::numbers::pi / 4096.0)));
    }

    // The task system afresh with these pool sizes, and a new owner task.
    void init_tasks(uint16_t tasks, uint16_t objects, uint16_t large, uint16_t small) {
        run(velquora::section_6::init_task_system_address,
            {uint32_t{tasks}, uint32_t{objects}, uint32_t{4}, uint32_t{large}, uint32_t{small}});
        mem.write_words(descriptors, {0x300, 0x10, 0, 0, 0});
        owner = run(velquora::section_6::create_root_task_address, {descriptors}).v0_u32();
    }
    // A checked call (see StateTest::call); the kind-13 objects it made are
    // snapshotted afterwards, in creation order.
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args,
                               const std::vector<testbench::GuestRange>& allowed) {
        auto result = StateTest::call(address, args, allowed);
        for (uint32_t object : objects_of(owner)) {
            if (mem.u16(object + 0x2A) != 13 || !seen_.insert(object).second || small_record(object) == 0) continue;
            snapshots.push_back({object, mem.u32(screen_template + 0x0C), mem.bytes(small_record(object), 0x40)});
        }
        return result;
    }
    // A call without the memory check, for set-up.
    testbench::CallResult run(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        return testbench::ResidentSectionsTest::call(address, args);
    }

    // Bank `id`: first resource id `resource`, entry words `entries`.
    void write_bank(uint32_t id, uint16_t resource, uint16_t second, const std::vector<uint32_t>& entries) {
        const uint32_t record = banks + 0x100 * next_bank_;
        ++next_bank_;
        mem.write_u32(bank_table + 4 * id, record);
        mem.write_u32(record + 0, record + 0x10);
        mem.write_u32(record + 4, record + 0x20);
        mem.write_u16(record + 0x10, resource);
        mem.write_u16(record + 0x12, second);
        mem.write_words(record + 0x20, entries);
    }

    // The task's objects in list order.
    std::vector<uint32_t> objects_of(uint32_t task) const {
        std::vector<uint32_t> out;
        for (uint32_t o = mem.u32(task + 0x24); o != 0; o = mem.u32(o + 0x10)) out.push_back(o);
        return out;
    }
    uint32_t small_record(uint32_t object) const { return mem.u32(object + 0x30); }

    // A kind-12 or kind-13 object made through the kernel, every byte of its
    // record `fill` but a kind-12 object's colour slot 1, which its set-up
    // makes opaque black.
    uint32_t make_object(uint32_t task, uint16_t kind, uint8_t fill = 0) {
        const uint32_t d = descriptors + 0x100 + 0x20 * next_descriptor_;
        const uint32_t block = 0x80140000 + 0x40 * next_descriptor_;
        ++next_descriptor_;
        mem.write_bytes(block, std::vector<uint8_t>(0x40, fill));
        mem.write_words(d, {0x50, 0x2000 + next_descriptor_, uint32_t{0x0001} << 16 | kind, block});
        const uint32_t object = run(velquora::section_6::create_object_address, {task, d}).v0_u32();
        seen_.insert(object);
        if (object != 0 && small_record(object) != 0) {
            mem.write_bytes(small_record(object), std::vector<uint8_t>(80, fill));
            if (kind == 12) mem.write_bytes(small_record(object) + 0x48, {0, 0, 0, 255});
        }
        return object;
    }

    uint32_t owner = 0;
    std::vector<Snapshot> snapshots;

private:
    std::set<uint32_t> seen_;
    uint32_t next_bank_ = 0;
    uint32_t next_descriptor_ = 0;
};

}  // namespace state_test
