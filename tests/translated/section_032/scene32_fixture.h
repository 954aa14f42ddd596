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
    // An empty state: one call changes only its two argument home words at sp and sp + 4.
    void expect_rests(uint32_t state) {
        const uint32_t t = spawn(state);
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        testbench::MemorySnapshot before(rdram());
        call(state, {t, object_array});
        EXPECT_EQ(before.describe_unexpected({{sp, 8}}, sp), "");
        EXPECT_EQ(mem.u32(sp), t);
        EXPECT_EQ(mem.u32(sp + 4), object_array);
        EXPECT_EQ(handler(t), state);
        retire(t);
    }
};

}  // namespace scene32_test
