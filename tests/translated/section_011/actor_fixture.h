// A fixture for the actor code of the second segment: the kernel's real heap,
// task system and task walk, a small actor type table and the two child-task
// descriptors in the segment's data, and an owner task to create actors under.
#pragma once

#include <cstdint>
#include <vector>

#include "state_fixture.h"
#include "testbench/game_heap.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace actor_test {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using state_test::game_state;

inline constexpr uint32_t records = 0x801BD980, in_use = 0x801BEB00, record_size = 224;
inline constexpr uint32_t type_table = 0x8017D460;
inline constexpr uint32_t child_descriptor = 0x8017BDF4, child_descriptor_alt = 0x8017BE08;
inline constexpr uint32_t default_values = 0x8017D08C;
inline constexpr uint32_t init_handler = 0x8013B8E0, default_next = 0x8013BCD8, fighter_next = 0x8013BF54;
inline constexpr uint32_t part_values_a = 0x80360000;  // three words of type 41's own part values

struct TypeRow {
    uint16_t id;
    uint8_t part_count;
    uint8_t flag_kind = 0;
    uint32_t face_record = 0;
};

class ActorTest : public state_test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        mem.write_u32(0x80089378 + 0x14, 0xFFFFFFFF);
        mem.write_u32(0x8008942C + 0x24, 0xFFFFFFFF);
        testbench::init_game_heap(rdram(), &ctx, 0x80200000 - 16, 0x100000);
        testbench::call_guest(rdram(), &ctx, s6::init_task_system_address, {40u, 100u, 10u, 10u, 10u});
        types({{40, 3}, {41, 5, 1}, {285, 2, 2}});
        mem.write_words(child_descriptor, {0xC0, 1, 0, 0x80170000, 0});
        mem.write_words(child_descriptor_alt, {0xC1, 1, 0, 0x80170004, 0});
        mem.write_words(default_values, {0x01020304, 0x05060708, 0x090A0B0C});
        mem.write_words(part_values_a, {0x11111111, 0x22222222, 0x33333333});
        mem.write_words(0x80100000, {1, 1, 0, 0, 0});
        owner = root_task(0x80100000);
    }
    // The type table: each row's part table, entries and sound group derived from its index.
    void types(const std::vector<TypeRow>& rows) {
        uint32_t at = type_table;
        uint32_t index = 0;
        for (const TypeRow& r : rows) {
            for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(at + i, 0);
            mem.write_u32(at + 0x00, 0x80370000 + 0x100 * index);  // part table
            mem.write_u16(at + 0x04, r.id);
            mem.write_u16(at + 0x06, static_cast<uint16_t>(0x300 + index));
            mem.write_u32(at + 0x08, 20 + index);
            mem.write_u32(at + 0x0C, 30 + index);
            mem.write_u8(at + 0x10, r.part_count);
            mem.write_u8(at + 0x11, r.flag_kind);
            mem.write_u32(at + 0x14, r.face_record);
            mem.write_u32(at + 0x18, part_values_a);
            mem.write_u16(at + 0x1C, static_cast<uint16_t>(7 + index));
            at += 32;
            ++index;
        }
        mem.write_u16(at + 0x04, 0xFFFF);
    }
    uint32_t root_task(uint32_t descriptor) {
        return testbench::call_guest(rdram(), &ctx, s6::create_root_task_address, {descriptor}).v0_u32();
    }
    // create_actor_task(owner, id, flags, side, next, value) through get_function.
    uint32_t create(uint32_t id, uint32_t flags, uint32_t side, uint32_t next = 0, uint32_t value = 4096) {
        return testbench::call_guest(rdram(), &ctx, s11::create_actor_task_address, {owner, id, flags, side, next, value})
            .v0_u32();
    }
    // A fresh owner task for an in-place actor.
    uint32_t new_owner() { return root_task(0x80100000); }
    static uint32_t record_of(uint32_t slot) { return records + record_size * slot; }
    void walk() { testbench::call_guest(rdram(), &ctx, s6::run_task_tree_address); }

    uint32_t owner = 0;
};

}  // namespace actor_test
