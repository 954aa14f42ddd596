// Section 135's family oracles (group a): the camera pan with a scalar and a
// sound at its end, the family's one member, as its handler's description
// gives it. The family harness takes what it expects from the rows; these
// literals do not, so a wrong cell in this row fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/scalar_shot_move_sound.h"
#include "velquora/event_overlay/section_135_rows.h"

namespace section135 {
namespace {

namespace rows = velquora::event_overlay::section_135;
namespace eo = velquora::event_overlay;
using F = testbench::LiteralFloat;
using testbench::module_float;

// ev135_pan_camera (0x801E1CF4): from 0.0 to 3.0 s; the eye at start and at
// end (F[0x801E3B38], 70.5, F[0x801E3B3C]); the target from (F[0x801E3B40],
// F[0x801E3B44], F[0x801E3B48]) to (145.0, F[0x801E3B4C], F[0x801E3B50]);
// scalar 33.0 at start and end; at the end sound 1589 and 3, else 2.
TEST(FamilyOraclesA135, CameraPanWithASoundAtItsEnd) {
    const std::vector<F> values = {F{0.0f},
                                   F{3.0f},
                                   module_float(0x801E3B38),
                                   F{70.5f},
                                   module_float(0x801E3B3C),
                                   module_float(0x801E3B38),
                                   F{70.5f},
                                   module_float(0x801E3B3C),
                                   module_float(0x801E3B40),
                                   module_float(0x801E3B44),
                                   module_float(0x801E3B48),
                                   F{145.0f},
                                   module_float(0x801E3B4C),
                                   module_float(0x801E3B50),
                                   F{33.0f},
                                   F{33.0f}};
    const eo::ScalarShotMoveSoundRow* row =
        testbench::row_at(rows::scalar_shot_move_sound, 0x801E1CF4, [](const auto& r) { return r.move.address; });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->move.section, 135);
    testbench::expect_float_sources(row->move.values, std::size(row->move.values), values, 0x801E1CF4, "value");
    EXPECT_EQ(row->move.own, 2);
    EXPECT_EQ(row->move.next, 3);
    EXPECT_EQ(row->sound, 1589u);
}

}  // namespace
}  // namespace section135
