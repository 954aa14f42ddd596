// The camera machines' scalar shot moves as their machine tables give them,
// checked against the handlers: each move in its 72-byte frame (ra at
// +0x44); the interpolation's 0 keeps the own state with no other call, its
// 1 gives the next state and the on-done calls in order; both pass the
// sixteen values (f12, f14, a2, a3, then twelve stack words) bit for bit,
// the bracketed words as the module image's float sentinels.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_module_image.h"
#include "testbench/event_shape_harness.h"
#include "velquora/section_285.h"

namespace testbench {

namespace shot_moves {

// A value of the table: a constant, or the float at a module offset.
struct V {
    float constant;
    uint32_t offset;  // 0: the constant
};
constexpr V k(float value) { return {value, 0}; }
constexpr V w(uint32_t offset) { return {0.0f, offset}; }

struct Move {
    uint32_t address;
    int32_t own;
    V values[16];  // t0, t1, eye from, eye to, target from, target to, scalar from, to
    std::vector<uint32_t> on_done;
};

}  // namespace shot_moves

class EventShotMoveHarness : public EventShapeHarness {
protected:
    using EventShapeHarness::EventShapeHarness;

    void expect_shot_moves(std::span<const shot_moves::Move> moves) {
        namespace s285 = velquora::section_285;
        const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
        const auto value = [](const shot_moves::V& v) {
            return v.offset != 0 ? event_module_image::float_sentinel(v.offset) : v.constant;
        };
        for (const shot_moves::Move& m : moves) {
            for (const int done : {0, 1}) {
                world->set_answer(s285::interpolate_camera_shot_scalar_address, done);
                const HandlerOutcome out = run_handler(m.address, 72, {{sp() - 72 - 0x400, 0x400}}, 0x44);
                EXPECT_EQ(out.v0, m.own + done) << std::hex << m.address;
                std::vector<uint32_t> expected = {s285::interpolate_camera_shot_scalar_address};
                if (done) expected.insert(expected.end(), m.on_done.begin(), m.on_done.end());
                ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << m.address;
                const ServiceCall& c = out.calls[0];
                std::vector<uint32_t> passed = {bits(c.f12), bits(c.f14), c.a2, c.a3};
                for (int i = 0; i < 12; ++i) passed.push_back(stack_word(0, i));
                std::vector<uint32_t> table;
                for (const shot_moves::V& v : m.values) table.push_back(bits(value(v)));
                EXPECT_EQ(passed, table) << std::hex << m.address;
            }
        }
    }
};

}  // namespace testbench
