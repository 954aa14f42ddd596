// What the encounter tests share: an encounter task from the rig's task pool
// with one object (its kind record holds the position and yaw), a model
// record and a spawn record, and the stand-ins of the unwritten neighbours,
// each bound to its own section.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "section17_rig.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace encounter_fixture {

inline constexpr uint32_t spawn_record = 0x80547000;
inline constexpr uint32_t model_record = 0x80547100;
inline constexpr uint32_t objects = velquora::kernel::task_globals::task_object_array;
namespace gs = velquora::section11::game_state;

class EncounterTest : public section17_rig::Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        parents = build_layer_parents();
        // The character stands aside: its task has no handler on these walks.
        mem.write_u32(character.task + velquora::kernel::game_task::state_handler, 0);
        mem.write_words(0x80547200, {0x0E0C, 6, 0, 0, 0});
        task = call_u32(velquora::section_6::create_root_task_address, {uint32_t{0x80547200}});
        ASSERT_NE(task, 0u);
        mem.write_u32(0x80547220, 0x0E01);
        mem.write_u32(0x80547224, 0x10);
        mem.write_u16(0x80547228, 0x0003);
        mem.write_u16(0x8054722A, 1);
        mem.write_u32(0x8054722C, 0);
        object = call_u32(velquora::section_6::create_object_address, {task, uint32_t{0x80547220}});
        ASSERT_NE(object, 0u);
        record = mem.u32(object + velquora::kernel::game_object::large_record);
        ASSERT_NE(record, 0u);
        for (uint32_t i = 0; i < 0x80; i += 4) mem.write_u32(model_record + i, 0);
        mem.write_u32(task + 0x5C, model_record);
        for (uint32_t i = 0; i < 0x20; i += 4) mem.write_u32(spawn_record + i, 0);
        mem.write_u32(task + 0x38, spawn_record);
        place_object(0.0f, 0.0f, 0.0f, 0);
        set_player(0.0f, 0.0f, 100.0f, 0);
    }
    void place_object(float x, float y, float z, uint16_t yaw) {
        mem.write_f32(record + 4, x);
        mem.write_f32(record + 8, y);
        mem.write_f32(record + 0xC, z);
        mem.write_u16(record + 0x12, yaw);
    }
    uint16_t object_yaw() const { return mem.u16(record + 0x12); }
    void spawn_at(int16_t x, int16_t y, int16_t z) {
        mem.write_u16(spawn_record + 6, static_cast<uint16_t>(x));
        mem.write_u16(spawn_record + 8, static_cast<uint16_t>(y));
        mem.write_u16(spawn_record + 0xA, static_cast<uint16_t>(z));
    }
    uint32_t handler_of(uint32_t t) const { return mem.u32(t + velquora::kernel::game_task::state_handler); }
    bool flag(uint32_t n) { return call_u32(velquora::section_11::game_flag_test_address, {n}) != 0; }
    void set_flag(uint32_t n) { call(velquora::section_11::game_flag_set_address, {n}); }

    LayerParents parents;
    uint32_t task = 0;
    uint32_t object = 0;
    uint32_t record = 0;
};

}  // namespace encounter_fixture
