// Walking the player into a spot and turning it toward a heading, a quarter
// of the gap a call; the arrival test of the first stepper.
#include <gtest/gtest.h>

#include "section17_rig.h"
#include "velquora/game_globals.h"

namespace {

using namespace section17_rig;
using testbench::F32;
constexpr uint32_t approach = 0x801F11C0;
constexpr uint32_t step_toward = 0x801F13B8;

class ApproachSpot : public Section17Test {
protected:
    // (x0, unused, z0, r, heading)
    testbench::CallResult go(uint32_t address, float x0, float z0, float r, uint32_t heading) {
        return call(address, {F32{x0}, F32{99.0f}, F32{z0}, F32{r}, heading});
    }
    float x() const { return mem.f32(character.player_record(mem) + 4); }
    float z() const { return mem.f32(character.player_record(mem) + 0xC); }
    uint16_t yaw() const { return mem.u16(character.player_record(mem) + 0x12); }
};

TEST_F(ApproachSpot, StepsAQuarterOfTheWayToTheSpotOppositeTheHeading) {
    // Heading 0 faces +z, so the spot lies r = 2 behind (10, 20): (10, 18).
    set_player(2.0f, 7.0f, 2.0f, 0);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(go(approach, 10.0f, 20.0f, 2.0f, 0).v0_u32(), 0u);
    EXPECT_EQ(x(), 4.0f);
    EXPECT_EQ(z(), 6.0f);
    EXPECT_EQ(mem.f32(character.player_record(mem) + 8), 7.0f) << "y is not touched";
    const uint32_t record = character.player_record(mem);
    EXPECT_EQ(unexpected_changes(before, {{record + 4, 4}, {record + 0xC, 4}, {record + 0x12, 2}}), "");
}

TEST_F(ApproachSpot, OnTheSpotAndFacingTheHeadingTheFirstCallArrives) {
    set_player(10.0f, 0.0f, 18.0f, 0);
    EXPECT_EQ(go(approach, 10.0f, 20.0f, 2.0f, 0x10000).v0_u32(), 1u) << "the low 16 bits of the heading";
    EXPECT_EQ(yaw(), 0);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_EQ(z(), 18.0f);
}

struct ArrivalRow {
    const char* name;
    int32_t yaw_gap;  // heading - yaw before the step
    float offset;     // distance from the spot before the step, along x
    uint32_t arrived;
    uint16_t yaw_after;
};
std::ostream& operator<<(std::ostream& os, const ArrivalRow& r) { return os << r.name; }

class Arrival : public ApproachSpot, public ::testing::WithParamInterface<ArrivalRow> {};

TEST_P(Arrival, NeedsTheHeadingWithinEightyAndTheDistanceWithinTheDataLimit) {
    const ArrivalRow& row = GetParam();
    // The spot of (0, 0) at r = 0 is (0, 0). The step adds trunc(yaw + gap / 4):
    // from 0x1000 - 106 it leaves a gap of 80, from 0x1000 - 107 one of 81,
    // from 0x1000 + 107 one of -80 and from 0x1000 + 108 one of -81.
    const int32_t heading = 0x1000;
    set_player(row.offset, 0.0f, 0.0f, static_cast<int16_t>(heading - row.yaw_gap));
    EXPECT_EQ(go(approach, 0.0f, 0.0f, 0.0f, heading).v0_u32(), row.arrived);
    EXPECT_EQ(yaw(), row.yaw_after);
}

// The arrival distance of the data is 0.375: an offset of 0.5 leaves 0.375, 0.6 leaves 0.45.
INSTANTIATE_TEST_SUITE_P(Cases, Arrival,
                         ::testing::Values(ArrivalRow{"GapEighty", 106, 0.0f, 1, 0x1000},
                                           ArrivalRow{"GapEightyOne", 107, 0.0f, 0, 0x1000 - 81},
                                           ArrivalRow{"GapMinusEighty", -107, 0.0f, 1, 0x1000},
                                           ArrivalRow{"GapMinusEightyOne", -108, 0.0f, 0, 0x1000 + 81},
                                           ArrivalRow{"DistanceAtTheLimit", 0, 0.5f, 1, 0x1000},
                                           ArrivalRow{"DistanceBeyond", 0, 0.6f, 0, 0x1000}),
                         [](const auto& row_info) { return std::string(row_info.param.name); });

struct TurnRow {
    const char* name;
    uint16_t yaw;
    uint32_t heading;
    uint16_t after;
};
std::ostream& operator<<(std::ostream& os, const TurnRow& r) { return os << r.name; }

class TurnStep : public ApproachSpot, public ::testing::WithParamInterface<TurnRow> {};

TEST_P(TurnStep, TurnsAQuarterOfTheSigned13BitGapTruncated) {
    set_player(0.0f, 0.0f, 0.0f, static_cast<int16_t>(GetParam().yaw));
    go(step_toward, 50.0f, 50.0f, 0.0f, GetParam().heading);
    EXPECT_EQ(yaw(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnStep,
    ::testing::Values(TurnRow{"HalfATurnBack", 0x1000, 0x0000, 0x0C00},       // delta -4096: -1024
                      TurnRow{"AlmostHalfATurn", 0x0000, 0x0FFF, 0x03FF},     // delta +4095: +1023
                      TurnRow{"PastTheTop", 0x1FF0, 0x0010, 0x1FF8},          // 0x1FF0 + 0x20 / 4
                      TurnRow{"DownToZero", 0x0010, 0x1FD0, 0x0000},          // 0x10 - 0x40 / 4
                      TurnRow{"BelowZero", 0x0008, 0x1FC8, 0xFFF8},           // 0x08 - 0x40 / 4, unmasked
                      TurnRow{"TruncatedTowardZero", 0x0100, 0x0106, 0x0101}),  // +1.5
    [](const auto& row_info) { return std::string(row_info.param.name); });

TEST_F(ApproachSpot, TheSecondStepperDoesNotSnapToTheHeading) {
    set_player(10.0f, 0.0f, 18.0f, 0x0400);
    go(step_toward, 10.0f, 20.0f, 2.0f, 0x0410);
    EXPECT_EQ(yaw(), 0x0404);
}

}  // namespace
