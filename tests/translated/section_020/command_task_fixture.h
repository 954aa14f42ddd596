// The command task's tests: the two fighters with cleared records, a command
// task whose work area names the model record, a pad record and both
// combatant records. With the object pool started the task comes from the
// kernel's real pool and its screen objects are made by the landed spawners
// (bank 544 in the bank table, the kind-13 screen template).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fight_rules_fixture.h"
#include "testbench/game_heap.h"
#include "velquora/section_006.h"

namespace fight_test {

inline constexpr uint32_t command_pad = 0x80306400;
inline constexpr uint32_t hud_heap = 0x80400000, hud_heap_size = 0x80000;
inline constexpr uint32_t task_object_array = 0x8008DA88;  // 100 words
inline constexpr uint32_t hud_bank_table = 0x80171CEC, screen_template = 0x80181A84;
inline constexpr uint32_t hud_descriptors = 0x80306800, hud_bank_record = 0x80306900;

class CommandTaskTest : public FightRulesTest {
protected:
    void SetUp() override {
        FightRulesTest::SetUp();
        write_work_area();
    }
    // The kernel's pools with room for `objects` objects and `kind_records`
    // small kind records (one per screen object), and the command task made
    // from them.
    void start_object_pool(uint16_t objects, uint16_t kind_records = 16) {
        testbench::init_game_heap(rdram(), &ctx, hud_heap, hud_heap_size);
        mem.write_u32(0x80089378 + 0x14, 0xFFFFFFFF);  // the task root sentinel's priority
        mem.write_u32(0x8008942C + 0x24, 0xFFFFFFFF);  // the object root sentinel's key
        call(velquora::section_6::init_task_system_address,
             {uint32_t{8}, uint32_t{objects}, uint32_t{4}, uint32_t{8}, uint32_t{kind_records}});
        mem.write_words(hud_descriptors, {0x300, 0x10, 0, 0, 0});
        command_task = call(velquora::section_6::create_root_task_address, {hud_descriptors}).v0_u32();
        ASSERT_NE(command_task, 0u);
        write_work_area();
        // The kind-13 template: id, key, draw passes, kind.
        mem.write_u32(screen_template + 0x00, 0x77);
        mem.write_u32(screen_template + 0x04, 0x1000);
        mem.write_u16(screen_template + 0x08, 0x0002);
        mem.write_u16(screen_template + 0x0A, 13);
        // Bank 544: resource ids 0x0220/0x0221, entries 0..3.
        mem.write_u32(hud_bank_table + 4 * 544, hud_bank_record);
        mem.write_u32(hud_bank_record + 0, hud_bank_record + 0x10);
        mem.write_u32(hud_bank_record + 4, hud_bank_record + 0x20);
        mem.write_u16(hud_bank_record + 0x10, 0x0220);
        mem.write_u16(hud_bank_record + 0x12, 0x0221);
        mem.write_words(hud_bank_record + 0x20, {0x0E000100, 0x0E000200, 0x0E000300, 0x0E000400});
    }
    // The command task's objects in list order.
    std::vector<uint32_t> task_objects() const {
        std::vector<uint32_t> out;
        for (uint32_t o = mem.u32(command_task + 0x24); o != 0; o = mem.u32(o + 0x10)) out.push_back(o);
        return out;
    }
    // An object's kind record: left x, top y, width, height.
    std::vector<int16_t> geometry(uint32_t object) const {
        const uint32_t kind = mem.u32(object + 0x30);
        return {s16(kind), s16(kind + 2), s16(kind + 4), s16(kind + 6)};
    }
    testbench::CallResult call_task(uint32_t address) { return call(address, {command_task}); }
    uint32_t command_task = 0x80306000;

private:
    void write_work_area() {
        for (uint32_t i = 0x90; i < 0xB4; i += 4) mem.write_u32(command_task + i, 0);
        mem.write_u32(command_task + 0x90, fighter_model_a);
        mem.write_u32(command_task + 0x94, command_pad);
        mem.write_u32(command_task + 0x98, record_a);
        mem.write_u32(command_task + 0x9C, record_b);
    }
};

}  // namespace fight_test
