// Section 14's coloured effects on the game's own task core: the effect
// harness (testbench/effect_harness.h) over a test heap with a root task as
// parent, and helpers that read an effect's objects and call its routines as
// the task walk would.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/effect_harness.h"
#include "testbench/fakes.h"
#include "testbench/section14.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace effect_test {

namespace hd = testbench::effect_harness_data;
inline uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// rng_next on its patched entry: scripted draws, and the n each call asked for.
class ScriptedRng : public testbench::PatchedEntryFake {
public:
    ScriptedRng() : PatchedEntryFake(velquora::section_11::rng_next_address, velquora::section_11::rng_next) {}
    std::vector<uint32_t> draws() const {
        std::vector<uint32_t> n;
        for (const auto& c : calls()) n.push_back(c.a0);
        return n;
    }
};

class EffectTest : public testbench::Section14Test {
protected:
    void SetUp() override {
        testbench::Section14Test::SetUp();
        fx = std::make_unique<testbench::EffectHarness>(mem, ctx);
        parent = fx->start(tasks_wanted, objects_wanted);
    }
    // The task's objects in list order.
    std::vector<uint32_t> objects_of(uint32_t task) const {
        std::vector<uint32_t> out;
        for (uint32_t o = mem.u32(task + 0x24); o != 0; o = mem.u32(o + 0x10)) out.push_back(o);
        return out;
    }
    uint32_t record_of(uint32_t object) const { return mem.u32(object + 0x30); }
    // The object array as the walk hands it to the task's handlers.
    uint32_t collect(uint32_t task) {
        return call(velquora::section_6::collect_task_objects_address, {task}).v0_u32();
    }
    // Runs a task handler once, as the walk does: objects collected, then (task, array).
    void run_handler(uint32_t address, uint32_t task) {
        collect(task);
        call(address, {task, hd::object_array});
    }
    uint32_t handler_of(uint32_t task) const { return mem.u32(task + 0x1C); }
    // An effect of `kind` spawned with the given count, lifetime and flags.
    uint32_t spawn(uint8_t kind, uint8_t count, uint16_t lifetime, uint8_t flags = 0, uint32_t under = 0) {
        testbench::EffectSpawn s;
        s.kind = kind;
        s.count = count;
        s.lifetime = lifetime;
        s.flags = flags;
        for (uint32_t i = 0; i < 16; ++i) s.colours[i] = static_cast<uint8_t>(10 * i);
        return fx->spawn(s, under);
    }
    // Frames until the task is gone (at most `limit`); the number run.
    uint32_t frames_until_gone(uint32_t task, uint32_t limit = 200) {
        for (uint32_t f = 1; f <= limit; ++f) {
            fx->frame();
            if (!task_alive(task)) return f;
        }
        return limit + 1;
    }
    // A task is alive while its parent's first-child chain holds it.
    bool task_alive(uint32_t task) const {
        for (uint32_t t = mem.u32(parent + 0x08); t != 0; t = mem.u32(t + 0x00))
            if (t == task) return true;
        return false;
    }

    // An effect whose kind 1 runs `setup` (group `group`), at (10, 20, 30),
    // scale (2, 3, 4), colour 1 from `c1s` to `c1e`, colour 2 from white to black.
    uint32_t effect_of(uint32_t setup, uint8_t group, uint8_t count, uint16_t lifetime, std::array<uint8_t, 4> c1s = {0, 0, 0, 0},
                       std::array<uint8_t, 4> c1e = {200, 100, 40, 255}, uint32_t under = 0, uint32_t parameter = 0) {
        fx->kinds({{1, group, setup}});
        testbench::EffectSpawn s;
        s.kind = 1;
        s.count = count;
        s.lifetime = lifetime;
        s.position[0] = 10.0f, s.position[1] = 20.0f, s.position[2] = 30.0f;
        s.scale[0] = 2.0f, s.scale[1] = 3.0f, s.scale[2] = 4.0f;
        s.parameter = parameter;
        for (uint32_t k = 0; k < 4; ++k) {
            s.colours[k] = c1s[k];
            s.colours[4 + k] = c1e[k];
            s.colours[8 + k] = 255;
            s.colours[12 + k] = 0;
        }
        return fx->spawn(s, under);
    }
    // A child of the harness's parent, for effects that read their grandparent.
    uint32_t middle_task() {
        mem.write_words(0x80632000, {0x600, 0x8, 0, 0, 0});
        return call_u32(velquora::section_6::create_task_address, {parent, 0x80632000u});
    }
    uint32_t record_at(uint32_t task, uint32_t i) const { return record_of(objects_of(task).at(i)); }

    uint32_t tasks_wanted = 64, objects_wanted = 64;
    std::unique_ptr<testbench::EffectHarness> fx;
    uint32_t parent = 0;
};

}  // namespace effect_test
