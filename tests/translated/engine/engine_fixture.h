// A guest-memory fixture for the engine services: the resident code mapped
// and the game's numeric tables and constants written at their addresses
// with fixture values: a sentinel or a realistic sine and arctangent table,
// and constants that no literal in the code under test could equal.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "testbench/resident_sections.h"

namespace engine_test {

using testbench::F32;
using testbench::F64;

// Addresses of the game data the routines read.
inline constexpr uint32_t sine_table = 0x80044930;    // 2049 f32
inline constexpr uint32_t atan_table = 0x80046934;    // 2049 s16, right after the sine table
inline constexpr uint32_t asin_limits = 0x8004D020;   // radicand, root
inline constexpr uint32_t acos_limits = 0x8004D030;   // radicand, root
inline constexpr uint32_t ratio_table_f = 0x80043860; // 513 f32
inline constexpr uint32_t float_constants = 0x8004C810;

// Fixture values of the limits: small, and unlike any constant of the code.
inline constexpr double asin_radicand_limit = 3.0e-7;
inline constexpr double asin_root_limit = 7.0e-4;
inline constexpr double acos_radicand_limit = 5.0e-7;
inline constexpr double acos_root_limit = 9.0e-4;

// The doubles and the float of the float arctangent and the wrapping, by
// address. The period and the bounds are not the game's (which are a turn and
// its fractions): a routine that carried its own copy would show.
struct FloatConstants {
    double atan_above = 1.6;         // 0x8004C810
    double atan_below = -1.55;       // 0x8004C818
    double atan2_complement = 90.25; // 0x8004C820
    float atan2_diagonal = 45.125f;  // 0x8004C828 (a float)
    double quadrant_2 = 180.5;       // 0x8004C830
    double quadrant_3 = 181.5;       // 0x8004C838
    double quadrant_4 = 361.0;       // 0x8004C840
    double wrap_bound = 100.0;       // 0x8004C848
    double wrap_period = 96.0;       // 0x8004C850
    double delta_limits[5] = {-10.0, 10.0, 96.0, 48.0, 96.0};  // 0x8004C858..
};

inline constexpr double units_per_radian = 8192.0 / (2.0 * std::numbers::pi);

class EngineTest : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        write_float_constants();
        mem.write_f64(asin_limits, asin_radicand_limit);
        mem.write_f64(asin_limits + 8, asin_root_limit);
        mem.write_f64(acos_limits, acos_radicand_limit);
        mem.write_f64(acos_limits + 8, acos_root_limit);
    }

    // sine_table[i] = i, so the entry read, its quadrant and its sign show.
    void write_sentinel_sine_table() {
        for (uint32_t i = 0; i <= 2048; ++i) mem.write_f32(sine_table + 4 * i, static_cast<float>(i));
    }
    // atan_table[i] = 3 * i + 5: the entry read shows, and no entry is an
    // angle a routine could compute.
    void write_sentinel_atan_table() {
        for (uint32_t i = 0; i <= 2048; ++i) mem.write_u16(atan_table + 2 * i, static_cast<uint16_t>(3 * i + 5));
    }
    // The tables as the cartridge holds them: sine of i units, and the angle
    // of the ratio i / 2048 rounded to whole units.
    void write_realistic_tables() {
        for (uint32_t i = 0; i <= 2048; ++i) {
            mem.write_f32(sine_table + 4 * i, static_cast<float>(std::sin(i / units_per_radian)));
            mem.write_u16(atan_table + 2 * i, static_cast<uint16_t>(std::lround(std::atan(i / 2048.0) * units_per_radian)));
        }
    }
    // ratio_table_f[i] = 1000 + i / 4: the entry read shows exactly.
    void write_sentinel_ratio_table() {
        for (uint32_t i = 0; i <= 512; ++i) mem.write_f32(ratio_table_f + 4 * i, 1000.0f + static_cast<float>(i) / 4.0f);
    }
    void write_float_constants() {
        const FloatConstants& k = constants;
        mem.write_f64(0x8004C810, k.atan_above);
        mem.write_f64(0x8004C818, k.atan_below);
        mem.write_f64(0x8004C820, k.atan2_complement);
        mem.write_f32(0x8004C828, k.atan2_diagonal);
        mem.write_f64(0x8004C830, k.quadrant_2);
        mem.write_f64(0x8004C838, k.quadrant_3);
        mem.write_f64(0x8004C840, k.quadrant_4);
        mem.write_f64(0x8004C848, k.wrap_bound);
        mem.write_f64(0x8004C850, k.wrap_period);
        for (uint32_t i = 0; i < 5; ++i) mem.write_f64(0x8004C858 + 8 * i, k.delta_limits[i]);
    }

    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
    // Calls and checks that nothing but the given ranges (and the stack below
    // sp) changed.
    testbench::CallResult call_changing(uint32_t address, const std::vector<testbench::GuestArg>& args,
                                        const std::vector<testbench::GuestRange>& allowed) {
        testbench::MemorySnapshot before(rdram());
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        testbench::CallResult r = call(address, args);
        // The caller's outgoing argument words at sp + 0x10.. are the test's own.
        std::vector<testbench::GuestRange> with_arguments = allowed;
        with_arguments.push_back({sp + 0x10, 0x30});
        EXPECT_EQ(before.describe_unexpected(with_arguments, sp), "");
        EXPECT_EQ(static_cast<uint32_t>(ctx.r29), sp) << "the stack pointer comes back";
        return r;
    }

    FloatConstants constants;
};

// Names parameterised cases by their `name` field.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace engine_test
