// A guest-memory fixture for the task and object trees: the game's sections
// mapped, the game's own heap over a test area (its free space filled with a
// garbage byte, so a field nobody writes shows), stand-ins for the services
// not written yet (memory clearing), the sentinels as the game's start-up
// leaves them, and builders and readers of tasks and objects. Every kind's
// set-up is the game's own (on a console without the memory expansion here).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/memory_diff.h"
#include "velquora/game_code.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "zephr/sections.h"

namespace kernel_test {

using namespace velquora::kernel;
namespace s6 = velquora::section_6;
using testbench::call_guest;

inline constexpr uint32_t heap_start = 0x80200000;
inline constexpr uint32_t heap_size = 0x80000;
inline constexpr uint32_t heap_garbage = 0xA5;
inline constexpr uint32_t descriptor_area = 0x80100000;
inline constexpr uint32_t handler_area = 0x80500000;  // fake guest addresses of handlers

inline constexpr uint32_t last_view_kind = 5;

// What a view's set-up leaves on a console without the memory expansion: the
// object shown and its record's rectangle at (16, 8) to (304, 232).
inline bool view_setup_ran(const testbench::GuestMemory& mem, uint32_t object) {
    const uint32_t record = mem.u32(object + game_object::large_record);
    return mem.u8(object + game_object::visible) == 1 && record != 0 && mem.u16(record) == 16 &&
           mem.u16(record + 2) == 8 && mem.u16(record + 4) == 304 && mem.u16(record + 6) == 232;
}

// What the other set-ups leave: the object shown and a mark of each kind's
// record: a box's copied position, a model's position x from the data's
// first word (in the small record for kind 12), a tile map's origin x with
// its scale 1.0, a tile layer's opaque white colour, a rectangle's scales of 1.0.
inline bool screen_setup_ran(const testbench::GuestMemory& mem, uint32_t object, uint32_t kind, uint32_t kind_data) {
    if (mem.u8(object + game_object::visible) != 1) return false;
    const uint32_t large = mem.u32(object + game_object::large_record);
    const uint32_t small = mem.u32(object + game_object::small_record);
    switch (kind) {
        case 6: return large != 0 && mem.u32(large + 0x04) == mem.u32(kind_data);
        case 7: return large != 0 && mem.u32(large) == mem.u32(kind_data) && mem.f32(large + 0x08) == 1.0f;
        case 8: return large != 0 && mem.u32(large) == mem.u32(kind_data);
        case 12: return small != 0 && mem.u32(small + 0x04) == mem.u32(kind_data);
        case 11: return large != 0 && mem.u32(large + 0x18) == 0xFFFFFFFFu;
        case 13: return small != 0 && mem.f32(small + 0x34) == 1.0f && mem.f32(small + 0x38) == 1.0f;
        default: return false;
    }
}

struct PoolSizes {
    uint16_t tasks = 10;
    uint16_t objects = 20;
    uint16_t matrices = 4;
    uint16_t large_records = 8;
    uint16_t small_records = 4;
};

class TaskTreeTest : public testbench::GuestTest {
protected:
    void SetUp() override {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        zephr::init_section_registry();
        zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400u), 0x100000);

        bzero_ = std::make_unique<testbench::RecordingFake>(s6::bzero_address);
        bzero_->on_call([](uint8_t* rdram, zephr_context* c) {
            const int32_t count = static_cast<int32_t>(c->r5);
            for (int32_t i = 0; i < count; ++i) zephr::store_u8(rdram, static_cast<uint32_t>(c->r4) + i, 0);
        });

        reset_heap();
        std::memset(zephr::guest_ptr(rdram(), zephr::guest_address(heap_start + 16)), heap_garbage, heap_size - 32);
        // What the game's start-up leaves in the sentinels.
        mem.write_u32(task_globals::task_root + game_task::priority, 0xFFFFFFFF);
        mem.write_u32(task_globals::object_root + game_object::key, 0xFFFFFFFF);
    }
    void TearDown() override { zephr::reset_section_registry_for_tests(); }

    // ---- the heap ----------------------------------------------------------------
    // The game's heap set up afresh over the test area (cleared, as the game does).
    void reset_heap() { testbench::init_game_heap(rdram(), &ctx, heap_start, heap_size); }
    // A heap with room for nothing but its two sentinels.
    void exhaust_heap() { testbench::init_game_heap(rdram(), &ctx, heap_start, 32); }
    std::vector<uint32_t> heap_block_sizes() const { return testbench::game_heap_block_sizes(mem); }

    void init(const PoolSizes& sizes = {}) {
        call_guest(rdram(), &ctx, s6::init_task_system_address,
                   {uint32_t{sizes.tasks}, uint32_t{sizes.objects}, uint32_t{sizes.matrices},
                    uint32_t{sizes.large_records}, uint32_t{sizes.small_records}});
    }

    // ---- builders ------------------------------------------------------------
    uint32_t task_descriptor(uint32_t id, uint32_t priority, uint32_t pre = 0, uint32_t state = 0, uint32_t post = 0) {
        const uint32_t d = next_descriptor_;
        next_descriptor_ += 0x20;
        mem.write_words(d, {id, priority, pre, state, post});
        return d;
    }
    uint32_t object_descriptor(uint32_t id, uint32_t key, uint16_t kind = 1, uint16_t pass_mask = 0x0003,
                               uint32_t kind_data = 0x80110000) {
        const uint32_t d = next_descriptor_;
        next_descriptor_ += 0x20;
        mem.write_u32(d + object_descriptor::id, id);
        mem.write_u32(d + object_descriptor::key, key);
        mem.write_u16(d + object_descriptor::pass_mask, pass_mask);
        mem.write_u16(d + object_descriptor::kind, kind);
        mem.write_u32(d + object_descriptor::kind_data, kind_data);
        return d;
    }
    uint32_t root_task(uint32_t priority, uint32_t id = 0x100, uint32_t state = 0) {
        return call_guest(rdram(), &ctx, s6::create_root_task_address, {task_descriptor(id, priority, 0, state)}).v0_u32();
    }
    uint32_t child_task(uint32_t parent, uint32_t priority, uint32_t id = 0x200, uint32_t state = 0) {
        return call_guest(rdram(), &ctx, s6::create_task_address, {parent, task_descriptor(id, priority, 0, state)})
            .v0_u32();
    }
    uint32_t object(uint32_t task, uint32_t key, uint16_t kind = 1, uint32_t id = 0x10) {
        return call_guest(rdram(), &ctx, s6::create_object_address, {task, object_descriptor(id, key, kind)}).v0_u32();
    }
    uint32_t child_object(uint32_t task, uint32_t parent, uint32_t key, uint16_t kind = 1, uint32_t id = 0x20) {
        return call_guest(rdram(), &ctx, s6::create_child_object_address, {task, parent, object_descriptor(id, key, kind)})
            .v0_u32();
    }
    void destroy_task(uint32_t task) { call_guest(rdram(), &ctx, s6::destroy_task_address, {task}); }
    void destroy_object(uint32_t object) { call_guest(rdram(), &ctx, s6::destroy_object_address, {object}); }
    uint32_t count_free_tasks() { return call_guest(rdram(), &ctx, s6::count_free_tasks_address).v0_u32(); }

    // A comb: a chain of tasks each with a later sibling of lower priority, so
    // a depth-first visit keeps one pending sibling per level.
    struct Comb {
        std::vector<uint32_t> spine;
        std::vector<uint32_t> teeth;
    };
    Comb comb(uint32_t depth, uint32_t state_handler = 0) {
        Comb c;
        uint32_t parent = 0;
        for (uint32_t level = 0; level < depth; ++level) {
            const uint32_t spine = parent == 0 ? root_task(2, 0x1000 + level, state_handler)
                                               : child_task(parent, 2, 0x1000 + level, state_handler);
            const uint32_t tooth = parent == 0 ? root_task(1, 0x2000 + level, state_handler)
                                               : child_task(parent, 1, 0x2000 + level, state_handler);
            c.spine.push_back(spine);
            c.teeth.push_back(tooth);
            parent = spine;
        }
        return c;
    }
    // Marks the 100 words after a 100-word stack, to show nothing writes past it.
    static uint32_t sentinel(uint32_t i) { return 0x5EB00000u + i; }
    void write_sentinels_after(uint32_t stack) {
        for (uint32_t i = 0; i < 100; ++i) mem.write_u32(stack + 400 + 4 * i, sentinel(i));
    }
    void expect_sentinels_after(uint32_t stack) {
        for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(mem.u32(stack + 400 + 4 * i), sentinel(i)) << i;
    }

    // ---- readers ---------------------------------------------------------------
    // Siblings from a first node along `next`.
    std::vector<uint32_t> siblings_from(uint32_t first) const {
        std::vector<uint32_t> list;
        for (uint32_t n = first; n != 0 && list.size() < 1000; n = mem.u32(n + game_task::next)) list.push_back(n);
        return list;
    }
    std::vector<uint32_t> top_level_tasks() const { return siblings_from(mem.u32(task_globals::task_root)); }
    std::vector<uint32_t> child_tasks(uint32_t parent) const { return siblings_from(mem.u32(parent + game_task::first_child)); }
    std::vector<uint32_t> top_level_objects() const { return siblings_from(mem.u32(task_globals::object_root)); }
    std::vector<uint32_t> child_objects(uint32_t parent) const {
        return siblings_from(mem.u32(parent + game_object::first_child));
    }
    std::vector<uint32_t> task_objects(uint32_t task) const {
        std::vector<uint32_t> list;
        for (uint32_t o = mem.u32(task + game_task::first_object); o != 0 && list.size() < 1000;
             o = mem.u32(o + game_object::task_next))
            list.push_back(o);
        return list;
    }
    std::vector<uint32_t> words_at(const std::vector<uint32_t>& nodes, uint32_t offset) const {
        std::vector<uint32_t> values;
        for (uint32_t n : nodes) values.push_back(mem.u32(n + offset));
        return values;
    }
    uint32_t free_list_length(uint32_t head_word) const { return static_cast<uint32_t>(siblings_from(mem.u32(head_word)).size()); }

    // The back links of a sibling list agree with its forward links: the first
    // one's prev is `first_prev`, every node's parent is `parent`.
    void expect_linked(const std::vector<uint32_t>& list, uint32_t first_prev, uint32_t parent) const {
        uint32_t prev = first_prev;
        for (uint32_t n : list) {
            EXPECT_EQ(mem.u32(n + game_task::prev), prev) << std::hex << "node 0x" << n;
            EXPECT_EQ(mem.u32(n + game_task::parent), parent) << std::hex << "node 0x" << n;
            prev = n;
        }
    }
    // The task list of objects agrees both ways and every object names the task.
    void expect_task_list(uint32_t task, const std::vector<uint32_t>& expected) const {
        EXPECT_EQ(task_objects(task), expected);
        uint32_t prev = 0;
        for (uint32_t o : expected) {
            EXPECT_EQ(mem.u32(o + game_object::task_prev), prev);
            EXPECT_EQ(mem.u32(o + game_object::task), task);
            prev = o;
        }
    }

    std::unique_ptr<testbench::RecordingFake> bzero_;

private:
    uint32_t next_descriptor_ = descriptor_area;
};

// Names parameterised cases by their `name` field.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& param_info) {
    return param_info.param.name;
}

// Handlers at fake guest addresses that log their calls into one script.
class HandlerScript {
public:
    struct Entry {
        std::string handler;
        uint32_t task;
        bool operator==(const Entry&) const = default;
    };

    // A handler named `name` at the next fake address; `action` runs on each call.
    uint32_t add(const std::string& name, std::function<void(uint32_t task)> action = {}) {
        const uint32_t address = handler_area + 0x10 * static_cast<uint32_t>(fakes_.size());
        auto fake = std::make_unique<testbench::RecordingFake>(address);
        fake->on_call([this, name, action](uint8_t*, zephr_context* c) {
            const uint32_t task = static_cast<uint32_t>(c->r4);
            log.push_back({name, task});
            last_a1 = static_cast<uint32_t>(c->r5);
            if (action) action(task);
        });
        fakes_.push_back(std::move(fake));
        return address;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const Entry& e : log) n.push_back(e.handler);
        return n;
    }

    std::vector<Entry> log;
    uint32_t last_a1 = 0;

private:
    std::vector<std::unique_ptr<testbench::RecordingFake>> fakes_;
};

}  // namespace kernel_test
