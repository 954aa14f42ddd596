// The fixture of scene module 38's tests: the scene-module rig with section
// 38 in the slot, the parents of the module's tasks (game_state +0x3C, and
// +0x50 for the collidable layer-2 tasks), the walk-up task descriptor, and
// the module's floats the tests name.
#pragma once

#include <cstdint>

#include "testbench/scene_modules.h"
#include "velquora/section_006.h"
#include "velquora/section_038.h"

namespace scene38_test {

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t gs = testbench::scene_modules::game_state;
inline constexpr uint32_t base = 0x802408F0;

// The module's addresses the tests name.
namespace m38 {
inline constexpr uint32_t walkup_init = 0x802408F0;
inline constexpr uint32_t walkup_idle = 0x802411EC;
inline constexpr uint32_t walkup_b_init = 0x802411F8;
inline constexpr uint32_t walkup_b_idle = 0x80241784;
inline constexpr uint32_t spawn_walkup = 0x80241790;
inline constexpr uint32_t walkup_descriptor = 0x80258590;
inline constexpr uint32_t walkup_b_descriptor = 0x802585A4;
inline constexpr uint32_t walkup_r1 = 0x8025DDB0;
inline constexpr uint32_t walkup_r2 = 0x8025DDC0;
inline constexpr uint32_t walkup_r3 = 0x8025DDD0;
}  // namespace m38

class Scene38Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_scene(38, 0x88);
        // A parent that no frame runs into: the walk-up tasks are created under it without being walked.
        layer_parent = spawn(m38::walkup_idle, 50);
        parent = layer_parent;
        mem.write_u32(gs + 0x3C, parent);
        mem.write_u32(gs + 0x50, layer_parent);
        data.task_descriptor(m38::walkup_descriptor, 0x380, 20, m38::walkup_init);
        data.task_descriptor(m38::walkup_b_descriptor, 0x381, 20, m38::walkup_b_init);
    }

    float sin13(uint32_t angle) { return call(velquora::section_6::sin_13bit_address, {angle}).f0; }
    float cos13(uint32_t angle) { return call(velquora::section_6::cos_13bit_address, {angle}).f0; }
    // The first object of a task and its kind record (word +0x30: the module's objects are kind 12).
    uint32_t first_object(uint32_t task) const { return mem.u32(task + 0x24); }
    uint32_t first_record(uint32_t task) const { return mem.u32(first_object(task) + 0x30); }
    uint32_t child_count(uint32_t task) {
        uint32_t n = 0;
        for (uint32_t c = mem.u32(task + velquora::kernel::game_task::first_child); c != 0;
             c = mem.u32(c + velquora::kernel::game_task::next))
            ++n;
        return n;
    }

    uint32_t parent = 0;
    uint32_t layer_parent = 0;
};

}  // namespace scene38_test
