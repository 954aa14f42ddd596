// The sine and cosine constants that the tests put in guest memory. They are
// fixture values, not the game's: the two tables differ, and the huge- and
// NaN-argument results are sentinels, so a routine that read the wrong datum
// shows.
#pragma once

#include <cstdint>

#include "testbench/guest_memory.h"

namespace sdk_tests {

struct TrigTable {
    uint32_t base;  // P1; the unread entry sits 8 bytes before it
    double p1, p2, p3, p4, reciprocal_pi, pi_high, pi_low;
    uint32_t large_result;
    uint32_t large_bits;
};

constexpr TrigTable sin_table{0x8004D308, -0.16666659550427756, 0.008333066246082155, -0.0001980741872212729,
                              2.590406870172708e-06, 0.3183098861837907, 3.1415926218032837, 3.178650954705639e-08,
                              0x8004D340, 0x3E800001};
constexpr TrigTable cos_table{0x8004D488, -0.16666666666666666, 0.008333333333333333, -0.0001984126984126984,
                              2.7557319223985893e-06, 0.3183098861837907, 3.141592653589793, 1.2246467991473532e-16,
                              0x8004D4C0, 0x3F400001};
constexpr uint32_t nan_result = 0x8004D4D0;
constexpr uint32_t nan_result_bits = 0x7FC01234;

inline void write_trig_table(testbench::GuestMemory& mem, const TrigTable& t) {
    mem.write_f64(t.base - 8, 123.0);  // never read: a routine that used it would be far off
    const double values[] = {t.p1, t.p2, t.p3, t.p4, t.reciprocal_pi, t.pi_high, t.pi_low};
    for (uint32_t i = 0; i < 7; ++i) mem.write_f64(t.base + 8 * i, values[i]);
    mem.write_u32(t.large_result, t.large_bits);
}

inline void write_trig_tables(testbench::GuestMemory& mem) {
    write_trig_table(mem, sin_table);
    write_trig_table(mem, cos_table);
    mem.write_u32(nan_result, nan_result_bits);
}

}  // namespace sdk_tests
