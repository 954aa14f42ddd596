// Checks of the calls that the event overlays' set-up handlers make, on the
// event world's call log: the actor slot bindings (each slot's bank load and
// slot count when it has a bank, then its two mailbox bindings) and a screen
// fade started under the event task; the light set a light set-up leaves,
// the bank and buffer loads of an object set-up and its objects' creation
// and models. Header-only, for test programs that link the game code.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_world.h"
#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

struct ActorSlotBinding {
    uint32_t bank;  // 0: no bank load and no slot count
    uint32_t record, motion_mailbox, timed_mailbox;
};

// `calls` are exactly the bindings of slots 0, 1, ... in order.
inline void expect_actor_bindings(const std::vector<ServiceCall>& calls, std::span<const ActorSlotBinding> slots) {
    namespace s60 = velquora::section_60;
    struct Expected {
        uint32_t address, a0, a1;
        bool has_arguments;
    };
    std::vector<Expected> expected;
    for (uint32_t n = 0; n < slots.size(); ++n) {
        const ActorSlotBinding& s = slots[n];
        if (s.bank != 0) {
            expected.push_back({s60::load_bank_resources_address, s.bank, s.record, true});
            expected.push_back({s60::next_actor_slot_ok_address, 0, 0, false});
        }
        expected.push_back({s60::bind_actor_motion_mailbox_address, n, s.motion_mailbox, true});
        expected.push_back({s60::bind_actor_timed_motion_mailbox_address, n, s.timed_mailbox, true});
    }
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].address, expected[i].address) << i;
        if (!expected[i].has_arguments) continue;
        EXPECT_EQ((std::vector<uint32_t>{calls[i].a0, calls[i].a1}), (std::vector<uint32_t>{expected[i].a0, expected[i].a1}))
            << i;
    }
}

// A start_event_screen_fade call: the event task and the colour in a0..a3,
// then the duration, 0 and the mode as its stack words.
inline void expect_screen_fade(const ServiceCall& call, const RecordedCall& recorded, uint32_t event_task, uint32_t r,
                               uint32_t g, uint32_t b, uint32_t duration, uint32_t mode) {
    EXPECT_EQ(call.address, velquora::section_285::start_event_screen_fade_address);
    EXPECT_EQ((std::vector<uint32_t>{call.a0, call.a1, call.a2, call.a3}), (std::vector<uint32_t>{event_task, r, g, b}));
    EXPECT_EQ((std::vector<uint32_t>{recorded.stack[0], recorded.stack[1], recorded.stack[2]}),
              (std::vector<uint32_t>{duration, 0, mode}));
}

// The runtime's light block: the ambient colour and its copy, then 16-byte
// lights from +8 (colour, its copy, direction).
inline constexpr uint32_t event_light_block = 0x801E0BC0;

struct ExpectedLight {
    uint8_t r, g, b;
    int8_t x, y, z;  // as stored: a component of 0 is stored as 1
};

inline void expect_event_lights(const GuestMemory& mem, std::span<const ExpectedLight> lights, uint8_t ambient_r,
                                uint8_t ambient_g, uint8_t ambient_b) {
    for (uint32_t i = 0; i < lights.size(); ++i) {
        const uint32_t light = event_light_block + 8 + 16 * i;
        for (uint32_t copy : {0u, 4u}) {
            EXPECT_EQ(mem.u8(light + copy), lights[i].r) << i;
            EXPECT_EQ(mem.u8(light + copy + 1), lights[i].g) << i;
            EXPECT_EQ(mem.u8(light + copy + 2), lights[i].b) << i;
        }
        EXPECT_EQ(static_cast<int8_t>(mem.u8(light + 8)), lights[i].x) << i;
        EXPECT_EQ(static_cast<int8_t>(mem.u8(light + 9)), lights[i].y) << i;
        EXPECT_EQ(static_cast<int8_t>(mem.u8(light + 10)), lights[i].z) << i;
    }
    for (uint32_t copy : {0u, 4u}) {
        EXPECT_EQ(mem.u8(event_light_block + copy), ambient_r);
        EXPECT_EQ(mem.u8(event_light_block + copy + 1), ambient_g);
        EXPECT_EQ(mem.u8(event_light_block + copy + 2), ambient_b);
    }
}

// The light sweep over 26 calls of `run` (each one call of a sweeping
// handler, giving its outcome) from a counter of 16: light 0's x runs 16, 20,
// ..., 108 and then 16 and 20 again, its y and z stay the stored 1; every
// call gives `own`.
template <class Run>
void expect_light_sweep(const GuestMemory& mem, Run run, int32_t own) {
    std::vector<int> seen;
    for (int call = 0; call < 26; ++call) {
        EXPECT_EQ(run().v0, own);
        seen.push_back(static_cast<int8_t>(mem.u8(event_light_block + 8 + 8)));
        EXPECT_EQ(mem.u8(event_light_block + 8 + 9), 1u);
        EXPECT_EQ(mem.u8(event_light_block + 8 + 10), 1u);
    }
    std::vector<int> expected;
    for (int x = 16; x <= 108; x += 4) expected.push_back(x);
    expected.push_back(16);
    expected.push_back(20);
    EXPECT_EQ(seen, expected);
}

struct BankLoad {
    uint32_t bank, record;
};
struct BufferLoad {
    uint32_t bank, record, size;
};

// The loads of a set-up for each answer (0 or 1) of the two buffer loads:
// each bank loaded and counted in order, then each buffer's size word in
// place when it is loaded and the effect slot counted only after a load
// that answers non-zero. `run` runs the handler and gives its calls; the
// bank and slot services must be recorded, the buffer load is stood in here.
inline void expect_bank_and_buffer_loads(EventWorld& world, GuestMemory& mem, std::span<const BankLoad> banks,
                                         const BufferLoad (&buffers)[2],
                                         const std::function<std::vector<ServiceCall>()>& run) {
    namespace s60 = velquora::section_60;
    namespace s285 = velquora::section_285;
    for (const int first : {0, 1}) {
        for (const int second : {0, 1}) {
            int call = 0;
            std::vector<uint32_t> sizes_seen;
            world.stand_in_for(60, s60::load_bank_resource_into_buffer_address, [&](uint8_t*, zephr_context* c) {
                sizes_seen.push_back(mem.u32(static_cast<uint32_t>(c->r5) + 4));
                c->r2 = static_cast<uint32_t>(call++ == 0 ? first : second);
            });
            for (const BufferLoad& b : buffers) mem.write_u32(b.record + 4, 0);
            const std::vector<ServiceCall> calls = run();
            std::vector<uint32_t> expected;
            for (size_t i = 0; i < banks.size(); ++i)
                expected.insert(expected.end(), {s60::load_bank_resources_address, s285::count_bank_record_address});
            expected.push_back(s60::load_bank_resource_into_buffer_address);
            if (first) expected.push_back(s285::next_effect_slot_ok_address);
            expected.push_back(s60::load_bank_resource_into_buffer_address);
            if (second) expected.push_back(s285::next_effect_slot_ok_address);
            std::vector<uint32_t> addresses;
            for (const ServiceCall& c : calls) addresses.push_back(c.address);
            ASSERT_EQ(addresses, expected) << first << second;
            for (size_t i = 0; i < banks.size(); ++i) {
                EXPECT_EQ(calls[2 * i].a0, banks[i].bank);
                EXPECT_EQ(calls[2 * i].a1, banks[i].record);
            }
            const size_t first_load = 2 * banks.size(), second_load = first_load + (first ? 2 : 1);
            EXPECT_EQ((std::vector<uint32_t>{calls[first_load].a0, calls[first_load].a1}),
                      (std::vector<uint32_t>{buffers[0].bank, buffers[0].record}));
            EXPECT_EQ((std::vector<uint32_t>{calls[second_load].a0, calls[second_load].a1}),
                      (std::vector<uint32_t>{buffers[1].bank, buffers[1].record}));
            EXPECT_EQ(sizes_seen, (std::vector<uint32_t>{buffers[0].size, buffers[1].size}));
        }
    }
}

struct SetUpObject {
    uint32_t descriptor, bank, entry;
};

// An object set-up's calls from calls[first] on: object k created on `task`
// from its descriptor, for every k; the task's objects collected; then
// object k's bank entry set to (bank, entry), for every k.
inline void expect_object_set_up_calls(const std::vector<ServiceCall>& calls, size_t first, uint32_t task,
                                       std::span<const SetUpObject> objects) {
    const size_t n = objects.size();
    ASSERT_GE(calls.size(), first + 2 * n + 1);
    for (uint32_t k = 0; k < n; ++k) {
        const ServiceCall& c = calls[first + k];
        EXPECT_EQ(c.address, velquora::section_6::create_object_address) << k;
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1}), (std::vector<uint32_t>{task, objects[k].descriptor})) << k;
    }
    EXPECT_EQ(calls[first + n].address, velquora::section_6::collect_task_objects_address);
    EXPECT_EQ(calls[first + n].a0, task);
    for (uint32_t k = 0; k < n; ++k) {
        const ServiceCall& c = calls[first + n + 1 + k];
        EXPECT_EQ(c.address, velquora::section_11::set_indexed_object_bank_entry_address) << k;
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}),
                  (std::vector<uint32_t>{task, k, objects[k].bank, objects[k].entry}))
            << k;
    }
}

}  // namespace testbench
