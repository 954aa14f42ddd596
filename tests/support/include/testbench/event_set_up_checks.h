// Checks of the set-up steps that event overlays share in shape: the light
// set as the runtime's light services leave it, and the bank and buffer
// loads with their slot counters (each buffer counted only when it was
// loaded now, its size word in place when its load is called).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_world.h"
#include "testbench/guest_memory.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench::event_set_up {

inline constexpr uint32_t light_block = 0x801E0BC0;  // ambient and its copy, then 16-byte lights from +8
inline constexpr uint32_t light_count = 0x801DAB20;

struct Light {
    uint8_t r, g, b;
    int8_t x, y, z;  // as stored: a component of 0 reads 1, -128 reads 127
};
struct Rgb {
    uint8_t r, g, b;
};

// The light count, each light's colour (twice) and direction, and the ambient colour (twice).
inline void expect_lights(const GuestMemory& mem, std::span<const Light> lights, Rgb ambient) {
    EXPECT_EQ(mem.u32(light_count), lights.size());
    for (uint32_t i = 0; i < lights.size(); ++i) {
        const uint32_t light = light_block + 8 + 16 * i;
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
        EXPECT_EQ(mem.u8(light_block + copy), ambient.r);
        EXPECT_EQ(mem.u8(light_block + copy + 1), ambient.g);
        EXPECT_EQ(mem.u8(light_block + copy + 2), ambient.b);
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
        seen.push_back(static_cast<int8_t>(mem.u8(light_block + 8 + 8)));
        EXPECT_EQ(mem.u8(light_block + 8 + 9), 1u);
        EXPECT_EQ(mem.u8(light_block + 8 + 10), 1u);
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

// `run` calls the loading handler once and gives its outcome ({v0, calls});
// it runs four times, the two buffer loads answering each of 0 and 1.
template <class Run>
void check_bank_and_buffer_loads(EventWorld& world, GuestMemory& mem, uint16_t section_60, uint16_t section_285,
                                 Run run, std::span<const BankLoad> banks, const BufferLoad (&buffers)[2],
                                 int32_t result) {
    namespace s60 = velquora::section_60;
    namespace s285 = velquora::section_285;
    world.record(section_60, s60::load_bank_resources_address);
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world.record(section_285, a);
    std::vector<uint32_t> sizes_seen;
    for (const int first : {0, 1}) {
        for (const int second : {0, 1}) {
            int call = 0;
            world.stand_in_for(section_60, s60::load_bank_resource_into_buffer_address, [&](uint8_t*, zephr_context* c) {
                sizes_seen.push_back(mem.u32(static_cast<uint32_t>(c->r5) + 4));
                c->r2 = static_cast<uint32_t>(call++ == 0 ? first : second);
            });
            for (const BufferLoad& b : buffers) mem.write_u32(b.record + 4, 0);
            sizes_seen.clear();
            const auto out = run();
            EXPECT_EQ(out.v0, result);
            std::vector<uint32_t> expected;
            for (size_t i = 0; i < banks.size(); ++i)
                expected.insert(expected.end(), {s60::load_bank_resources_address, s285::count_bank_record_address});
            expected.push_back(s60::load_bank_resource_into_buffer_address);
            if (first) expected.push_back(s285::next_effect_slot_ok_address);
            expected.push_back(s60::load_bank_resource_into_buffer_address);
            if (second) expected.push_back(s285::next_effect_slot_ok_address);
            std::vector<uint32_t> seen;
            for (const ServiceCall& c : out.calls) seen.push_back(c.address);
            ASSERT_EQ(seen, expected) << first << second;
            for (size_t i = 0; i < banks.size(); ++i) {
                EXPECT_EQ(out.calls[2 * i].a0, banks[i].bank) << i;
                EXPECT_EQ(out.calls[2 * i].a1, banks[i].record) << i;
            }
            const size_t at_first = 2 * banks.size(), at_second = at_first + (first ? 2 : 1);
            EXPECT_EQ(out.calls[at_first].a0, buffers[0].bank);
            EXPECT_EQ(out.calls[at_first].a1, buffers[0].record);
            EXPECT_EQ(out.calls[at_second].a0, buffers[1].bank);
            EXPECT_EQ(out.calls[at_second].a1, buffers[1].record);
            EXPECT_EQ(sizes_seen, (std::vector<uint32_t>{buffers[0].size, buffers[1].size}));
        }
    }
}

}  // namespace testbench::event_set_up
