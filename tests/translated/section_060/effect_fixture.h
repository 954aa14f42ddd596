// The event effects' tests: the section-60 fixture with the effects' world
// (testbench/section60_effects.h) started, and the helpers the effect tests
// share: float arguments as bits, a task's kind record, the image an entry
// resolves to, and a state run on a task as the walk runs it.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "testbench/section60_effects.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"

namespace effect_test {

namespace fx = testbench::section60_effects;
namespace g = velquora::globals;
namespace s60 = velquora::section_60;
using testbench::MemorySnapshot;

inline uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
// The image address of entry `entry` of bank `bank`, and of index i of an image table.
inline uint32_t image_at(uint32_t bank, uint32_t entry) { return fx::image(bank, entry); }
inline uint32_t table_image(uint32_t bank, uint32_t i) { return fx::image(bank, fx::table_entry(i)); }

class EffectTest : public testbench::Section60Test {
protected:
    void SetUp() override {
        testbench::Section60Test::SetUp();
        parent = world.start(tasks_wanted, objects_wanted);
    }
    // A state run once on the task, as the walk runs it.
    void run(uint32_t state, uint32_t task) { world.run_state(state, task); }
    uint32_t record(uint32_t task, uint32_t i = 0) const { return world.record(task, i); }
    uint32_t image_of(uint32_t task) const { return mem.u32(record(task) + 0x40); }
    uint32_t handler_of(uint32_t task) const { return mem.u32(task + 0x1C); }
    // What changed outside `allowed`, the stack below sp and the caller's argument words above it.
    std::string unexpected(const MemorySnapshot& before, std::vector<testbench::GuestRange> allowed) const {
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        allowed.push_back({sp, 0x80});
        return before.describe_unexpected(allowed, sp);
    }

    // Calls `state` until the task is gone; the image of every call.
    std::vector<uint32_t> images_until_gone(uint32_t state, uint32_t task, uint32_t limit = 200) {
        const uint32_t r = record(task);
        std::vector<uint32_t> out;
        while (world.alive(task) && out.size() < limit) {
            run(state, task);
            out.push_back(mem.u32(r + 0x40));
        }
        return out;
    }
    // The angles the camera-facing step gives for the view (dx, dy, dz): yaw with half a turn, pitch.
    uint16_t facing_yaw(float dx, float dz) {
        return static_cast<uint16_t>((call_u32(velquora::section_6::atan2_13bit_address, {testbench::F32{dx}, testbench::F32{dz}}) + 4096) & 0x1FFF);
    }
    uint16_t facing_pitch(float dx, float dy, float dz) {
        const float d = call(velquora::section_6::sqrtf_address, {testbench::F32{dx * dx + dz * dz}}).f0;
        return static_cast<uint16_t>(call_u32(velquora::section_6::atan2_13bit_address, {testbench::F32{dy}, testbench::F32{d}}) & 0x1FFF);
    }

    // Takes every free task of the pool with plain tasks; their addresses.
    std::vector<uint32_t> exhaust_tasks() {
        std::vector<uint32_t> taken;
        for (uint32_t t = world.plain_task(false); t != 0; t = world.plain_task(false)) taken.push_back(t);
        return taken;
    }
    void destroy_task(uint32_t task) { call(velquora::section_6::destroy_task_address, {task}); }

    uint32_t tasks_wanted = 80, objects_wanted = 80;
    testbench::EffectWorld world{mem, ctx};
    uint32_t parent = 0;
};

}  // namespace effect_test
