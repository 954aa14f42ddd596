// The fixture of scene module 32's tests: the scene-module rig with section 32 in the slot.
#pragma once

#include <cstdint>

#include "testbench/memory_diff.h"
#include "testbench/scene_modules.h"
#include "velquora/section_032.h"

namespace scene32_test {

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;

class Scene32Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_scene(32);
    }
};

}  // namespace scene32_test
