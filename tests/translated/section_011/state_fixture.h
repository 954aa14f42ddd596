// A guest-memory fixture for the game-state services of the second segment:
// the game's sections registered, the state record's address and fields
// written as literals, tasks built as bare records with their sibling links,
// and a call that checks no byte outside the allowed ranges moved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "testbench/resident_sections.h"

namespace state_test {

inline constexpr uint32_t game_state = 0x801BBBF0;
inline constexpr uint32_t flags_main = 0x8008DC20;
inline constexpr uint32_t flags_b = 0x801BCD90;
inline constexpr uint32_t flags_c = 0x801BCDF8;
inline constexpr uint32_t frame_interval = 0x8017AA90;
inline constexpr uint32_t rng_scale = 0x8018D530;
inline constexpr uint32_t task_area = 0x80300000;  // bare task records, 0xB4 apart

class StateTest : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        testbench::ResidentSectionsTest::SetUp();
        map_second_segment();
    }
    uint32_t sp() const { return static_cast<uint32_t>(ctx.r29); }

    // Calls through get_function and fails the test when a byte outside
    // `allowed` (and the stack the call may use) changed.
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args,
                               const std::vector<testbench::GuestRange>& allowed) {
        testbench::MemorySnapshot before(rdram());
        auto result = testbench::call_guest(rdram(), &ctx, address, args);
        EXPECT_EQ(before.describe_unexpected(allowed, sp() + 0x100), "") << std::hex << address;
        return result;
    }

    // A task record at task_area + index * 0xB4 with the layer and selection bytes.
    uint32_t task(uint32_t index, uint8_t layer = 0, uint8_t selection = 0) {
        const uint32_t t = task_area + index * 0xB4;
        mem.write_u8(t + 0x34, layer);
        mem.write_u8(t + 0x35, selection);
        return t;
    }
    // Links `children` as the child list of `parent` (first child +0x08, next sibling +0x00).
    void link_children(uint32_t parent, const std::vector<uint32_t>& children) {
        mem.write_u32(parent + 0x08, children.empty() ? 0 : children[0]);
        for (size_t i = 0; i < children.size(); ++i)
            mem.write_u32(children[i] + 0x00, i + 1 < children.size() ? children[i + 1] : 0);
    }
};

}  // namespace state_test
