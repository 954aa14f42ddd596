// Section 87's family oracles (group a): for the timed slides of an event
// object on its keyed timer, the first slide of the table, one that moves
// before its clock, one whose z is computed in double precision and the one
// that its own timer ends, as their handlers' descriptions give them. The
// family harness takes what it expects from the rows; these literals do not,
// so a wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/section_087_rows.h"
#include "velquora/event_overlay/slide_object_on_timer.h"

namespace section87 {
namespace {

namespace rows = velquora::event_overlay::section_87;
namespace eo = velquora::event_overlay;

void expect_source(const eo::SlideSource& s, double constant, uint32_t word, uint32_t handler, const char* what) {
    EXPECT_EQ(s.module_word, word) << std::hex << handler << ' ' << what;
    if (word == 0) {
        EXPECT_EQ(s.constant, constant) << std::hex << handler << ' ' << what;
    }
}

// The module is loaded at 0x801E1BE0; [+X] is the word at 0x801E1BE0 + X.
// The first, 0x801E34C4: object 1 on timer (3, 1), D [+0x7920], div 0.5, x =
// [+0x7928] + 10.5 frac, z = [+0x7930] + frac * 10.5 in double arithmetic;
// the clock first at 3,000,000 us; 3 / 2. 0x801E3648: object 1 on timer (3,
// 1), D [+0x7938], P 0.5, x = [+0x7940] + (-10.5) u, z = [+0x7944] + (-10.5)
// u in single precision; move, then the clock at 12.5 s with the final
// ([+0x7948], [+0x794C]); 10 / 9. 0x801E37F0: object 2 on timer (3, 2), D
// [+0x7950], P 0.5, x = [+0x7958] + (-10.5) u, z = [+0x7960] + (-10.5) u in
// double precision; the clock first at 3.0 s; 3 / 2. 0x801E41E4: object 5 on
// timer (3, 5), D [+0x7A10], P 1.0, x = [+0x7A1C] + [+0x7A18] u, z =
// [+0x7A20] + [+0x7A18] u; the timer first, at 1.0 s of timer (3, 5); 6 / 5.
TEST(FamilyOraclesA087, TimedSlides) {
    enum class End { clock_first, move_first, timer_first };
    const struct {
        uint32_t handler, object, divisor_word;
        double divisor;
        uint32_t x_base;
        double x_scale;
        uint32_t x_scale_word;
        bool z_double;
        uint32_t z_base;
        double z_scale;
        uint32_t z_scale_word;
        End end;
        uint32_t end_us, end_x, end_z;
        float timer_seconds;
        int32_t own, next;
    } members[] = {
        {0x801E34C4, 1, 0x801E9500, 0.5, 0x801E9508, 10.5, 0, true, 0x801E9510, 10.5, 0, End::clock_first, 3'000'000, 0, 0,
         0.0f, 2, 3},
        {0x801E3648, 1, 0x801E9518, 0.5, 0x801E9520, -10.5, 0, false, 0x801E9524, -10.5, 0, End::move_first, 12'500'000,
         0x801E9528, 0x801E952C, 0.0f, 9, 10},
        {0x801E37F0, 2, 0x801E9530, 0.5, 0x801E9538, -10.5, 0, true, 0x801E9540, -10.5, 0, End::clock_first, 3'000'000, 0, 0,
         0.0f, 2, 3},
        {0x801E41E4, 5, 0x801E95F0, 1.0, 0x801E95FC, 0.0, 0x801E95F8, false, 0x801E9600, 0.0, 0x801E95F8, End::timer_first, 0,
         0, 0, 1.0f, 5, 6},
    };
    for (const auto& m : members) {
        const eo::SlideObjectOnTimerRow* row = testbench::row_at(rows::slide_object_on_timer, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 87) << std::hex << m.handler;
        EXPECT_EQ(row->object, m.object) << std::hex << m.handler;
        EXPECT_EQ(row->key_a, 3u) << std::hex << m.handler;
        EXPECT_EQ(row->key_b, m.object) << std::hex << m.handler;
        EXPECT_EQ(row->divisor_double, m.divisor_word) << std::hex << m.handler;
        EXPECT_EQ(row->divisor, m.divisor) << std::hex << m.handler;
        expect_source(row->x_base, 0.0, m.x_base, m.handler, "x base");
        expect_source(row->x_scale, m.x_scale, m.x_scale_word, m.handler, "x scale");
        EXPECT_EQ(row->z_double, m.z_double) << std::hex << m.handler;
        expect_source(row->z_base, 0.0, m.z_base, m.handler, "z base");
        expect_source(row->z_scale, m.z_scale, m.z_scale_word, m.handler, "z scale");
        EXPECT_EQ(row->move_first, m.end == End::move_first) << std::hex << m.handler;
        EXPECT_EQ(row->timer_first, m.end == End::timer_first) << std::hex << m.handler;
        if (m.end != End::timer_first) {
            EXPECT_EQ(row->end_us, m.end_us) << std::hex << m.handler;
        } else {
            EXPECT_EQ(row->timer_seconds, m.timer_seconds) << std::hex << m.handler;
        }
        if (m.end == End::move_first) {
            EXPECT_EQ(row->end_x, m.end_x) << std::hex << m.handler;
            EXPECT_EQ(row->end_z, m.end_z) << std::hex << m.handler;
        }
        EXPECT_EQ(row->own, m.own) << std::hex << m.handler;
        EXPECT_EQ(row->next, m.next) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section87
