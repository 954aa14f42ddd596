// Effect tasks on the kernel's task system: the game's sections mapped, the
// effect tasks' parents in the game state, the fixed task descriptor and the
// eight prepared effects' descriptors (each naming a state handler), the
// object descriptor their objects come from, and spawning, walking and
// liveness checks.
#pragma once

#include <bit>
#include <cstdint>

#include "../kernel/task_tree_fixture.h"
#include "state_fixture.h"
#include "velquora/section_011.h"

namespace effect_test {

using state_test::game_state;

inline constexpr uint32_t table_descriptor = 0x80175C40, kind_descriptors = 0x80175BA0, markers = 0x80175D78;
inline constexpr uint32_t object_b = 0x80164F40;
inline constexpr uint32_t fading = 0x80129E68;

inline uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class EffectTaskTest : public kernel_test::TaskTreeTest {
protected:
    void SetUp() override {
        kernel_test::TaskTreeTest::SetUp();
        zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                             velquora::section_11::size);
    }
    void start(uint16_t tasks) {
        init({.tasks = tasks, .objects = 16, .large_records = 4, .small_records = 16});
        area_root = root_task(10);
        effects_parent = root_task(20);
        mem.write_u32(game_state + 0x3C, area_root);
        mem.write_u32(game_state + 0x44, effects_parent);
        mem.write_u32(game_state + 0x22C, 70);
        mem.write_u16(game_state + 0xEF0, 0);
        mem.write_words(table_descriptor, {0x4C40, 7, 0, fading, 0});
        for (uint32_t k = 0; k < 8; ++k) name_kind_handler(k, fading);
        mem.write_u32(object_b + kernel_test::object_descriptor::id, 0x77);
        mem.write_u16(object_b + kernel_test::object_descriptor::kind, 12);
        mem.write_u16(object_b + kernel_test::object_descriptor::pass_mask, 3);
    }
    // The state handler that kind k's descriptor names.
    void name_kind_handler(uint32_t kind, uint32_t handler) {
        mem.write_words(kind_descriptors + 20 * kind, {0x4B00 + kind, 5, 0, handler, 0});
    }
    uint32_t newest_child(uint32_t parent) const { return mem.u32(parent + 0x08); }
    uint32_t spawn_kind(uint32_t kind, float scale = 1.5f) {
        return testbench::call_guest(rdram(), &ctx, velquora::section_11::spawn_effect_task_by_kind_address,
                                     {0x80456780u, bits(10.0f), bits(20.0f), bits(30.0f), bits(scale), kind})
            .v0_u32();
    }
    void walk() { testbench::call_guest(rdram(), &ctx, velquora::section_6::run_task_tree_address); }
    bool alive(uint32_t task) const {
        for (uint32_t t = mem.u32(effects_parent + 0x08); t != 0; t = mem.u32(t + 0x00))
            if (t == task) return true;
        return false;
    }
    // The task's first object and that object's kind record.
    uint32_t object_of(uint32_t task) const { return mem.u32(task + 0x24); }
    uint32_t record_of(uint32_t task) const { return mem.u32(object_of(task) + 0x30); }

    uint32_t area_root = 0, effects_parent = 0;
};

}  // namespace effect_test
