// The harness of the scene modules' shared families: the scene-module rig
// with a row's section in the slot, synthetic module data written at the
// addresses the row names, and the row's values as the tests expect them (a
// constant of the row, or the synthetic datum at its address).
#pragma once

#include <cstdint>
#include <memory>

#include "testbench/fakes.h"
#include "testbench/scene_modules.h"
#include "velquora/scene_family/family_rows.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace scene_family_test {

using namespace velquora::scene_family;
using testbench::PatchedEntryFake;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t game_state = testbench::scene_modules::game_state;
inline constexpr uint32_t retire_actor = 0x80127014;
inline constexpr uint32_t retire_task = 0x80126EAC;

struct FamilyServices {
    PatchedEntryFake type_bank{s11::set_task_type_and_load_bank_address, s11::set_task_type_and_load_bank};
    PatchedEntryFake sound_alt{s6::play_sound_alt_address, s6::play_sound_alt};
    PatchedEntryFake animation{s11::start_task_animation_address, s11::start_task_animation};
    FamilyServices() { type_bank.script_returns({}, 1); }
};

class SceneFamilyTest : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        more = std::make_unique<FamilyServices>();
        write_bank(9, 0x0009, 0x1009, 8);
    }
    void TearDown() override {
        more.reset();
        SceneModuleTest::TearDown();
    }
    // Loads the row's section and writes a synthetic value at every datum the row names.
    void load_row_section(uint16_t section) { load_scene(section); }
    // A value of the row: the synthetic datum written at its address, or the row's constant.
    double value(const Value& v, double synthetic) {
        if (v.kind == Value::Kind::f32_at) mem.write_f32(v.address, static_cast<float>(synthetic));
        if (v.kind == Value::Kind::f64_at) data.f64(v.address, synthetic);
        if (v.kind == Value::Kind::f32_at) return static_cast<double>(static_cast<float>(synthetic));
        return v.kind == Value::Kind::constant ? v.constant : synthetic;
    }
    // The kind records of a task's objects (scenery: +0x30) in list order.
    uint32_t object_of(uint32_t task, uint32_t i) const {
        uint32_t o = mem.u32(task + 0x24);
        for (uint32_t k = 0; k < i; ++k) o = mem.u32(o + 0x10);
        return o;
    }
    uint32_t scenery(uint32_t task, uint32_t i) const { return mem.u32(object_of(task, i) + 0x30); }
    uint32_t object_count(uint32_t task) const {
        uint32_t n = 0;
        for (uint32_t o = mem.u32(task + 0x24); o != 0; o = mem.u32(o + 0x10)) ++n;
        return n;
    }

    std::unique_ptr<FamilyServices> more;
};

}  // namespace scene_family_test
