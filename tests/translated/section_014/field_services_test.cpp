// The small field services: the two state bytes, the guarded step offset, the
// proximity test, the heading to the player and the cast reduced to a flag.
#include "handover_fixture.h"

namespace field_test {
namespace {

// Each test calls a guest routine by address through call_kept, then checks the returned v0, guest
// memory or both. Inputs reach the routine as arguments and as values written to memory
// beforehand, so the setup has to come before the call. The parameterised suites share this
// fixture and take one row per case, with the expected v0 in the row. Where a routine relies on a
// callee, a scripted fake stands in, and the test checks the arguments handed over and what
// becomes of the result.
class FieldServices : public HandoverTest {};

TEST_F(FieldServices, TheStateBytesTakeTheLowByte) {
    call_kept(0x801BF1A0, {uint32_t{0x1FF}});
    EXPECT_EQ(mem.u8(0x801E4010), 255u) << "a case that selects none";
    // 0x301 tells truncation from clamping: the low byte is 1, while a clamp would store 255. The
    // 0x1FF case gives 255 either way.
    call_kept(0x801BF1B0, {uint32_t{0x301}});
    EXPECT_EQ(mem.u8(game_state + 0xBA3), 1u);
}

struct StepRow {
    float dx, dy, dz, limit;
    uint32_t v0;
};
class StepOffset : public FieldServices, public ::testing::WithParamInterface<StepRow> {};
TEST_P(StepOffset, AppliedOnlyWithinTheLimit) {
    const StepRow row = GetParam();
    place(s->record, 1.0f, 2.0f, 3.0f);
    mem.write_f32(game_state + 0x438, row.dx);
    mem.write_f32(game_state + 0x43C, row.dy);
    mem.write_f32(game_state + 0x440, row.dz);
    EXPECT_EQ(call_kept(0x801C3C60, {s->task, bits(row.limit)}).v0, row.v0);
    const bool moved = row.v0 == 1;
    // Exact float comparison works because the positions and steps are small whole numbers; the
    // last row moves 1, 2, 3 to 0, 4, 1.
    EXPECT_EQ(mem.f32(s->record + 0x04), moved ? 1.0f + row.dx : 1.0f);
    EXPECT_EQ(mem.f32(s->record + 0x08), moved ? 2.0f + row.dy : 2.0f);
    EXPECT_EQ(mem.f32(s->record + 0x0C), moved ? 3.0f + row.dz : 3.0f);
}
// The step 3, 0, 4 has length 5, so a limit of 5 applies it and 4.99 leaves the position
// untouched.
INSTANTIATE_TEST_SUITE_P(Rows, StepOffset,
                         ::testing::Values(StepRow{0, 0, 0, 0.0f, 1},        // length 0 is not above 0
                                           StepRow{3, 0, 4, 5.0f, 1},        // exactly the limit
                                           StepRow{3, 0, 4, 4.99f, 0},
                                           StepRow{0, 0, 0, -1.0f, 0},       // a negative limit never applies
                                           StepRow{-1, 2, -2, 3.0f, 1}));

struct NearRow {
    float tx, tz, radius;
    uint32_t v0;
};
class NearPlayer : public FieldServices, public ::testing::WithParamInterface<NearRow> {};
TEST_P(NearPlayer, StrictlyWithinTheRadiusOnTheGroundPlane) {
    place(s->player_record, 10.0f, 100.0f, 20.0f);
    // The heights differ by 150, more than any radius in the rows, so a test that counted y would
    // fail the rows expecting 1.
    place(s->record, GetParam().tx, -50.0f, GetParam().tz);
    EXPECT_EQ(call_kept(0x801C47E0, {s->task, bits(GetParam().radius)}).v0, GetParam().v0);
}
INSTANTIATE_TEST_SUITE_P(Rows, NearPlayer,
                         ::testing::Values(NearRow{13.0f, 24.0f, 5.0f, 0},   // exactly the radius
                                           NearRow{13.0f, 24.0f, 5.01f, 1}, NearRow{10.0f, 20.0f, 0.5f, 1},
                                           NearRow{30.0f, 20.0f, 19.0f, 0}));

struct HeadingRow {
    float px, pz;
    uint32_t v0;
};
class HeadingToPlayer : public FieldServices, public ::testing::WithParamInterface<HeadingRow> {};
TEST_P(HeadingToPlayer, TheThirteenBitHeadingFromTheTask) {
    place(s->record, 5.0f, 0.0f, 5.0f);
    place(s->player_record, GetParam().px, 0.0f, GetParam().pz);
    testbench::PatchedEntryFake atan(0x8001EF38, velquora::section_6::atan2_13bit);
    // The fake returns the row's v0, so the expected heading is not computed from the coordinates.
    // The row with 5000 would come back as 904 if the result were cut to 12 bits.
    atan.script_returns({static_cast<int32_t>(GetParam().v0)});
    EXPECT_EQ(call_kept(0x801C4848, {s->task}).v0, GetParam().v0);
    ASSERT_EQ(atan.calls().size(), 1u);
    EXPECT_EQ(atan.calls()[0].f12, GetParam().px - 5.0f) << "player x - task x";
    EXPECT_EQ(atan.calls()[0].f14, GetParam().pz - 5.0f) << "player z - task z";
}
INSTANTIATE_TEST_SUITE_P(Rows, HeadingToPlayer,
                         ::testing::Values(HeadingRow{5.0f, 9.0f, 0}, HeadingRow{9.0f, 5.0f, 2048},
                                           HeadingRow{1.0f, 2.0f, 5000}));

TEST_F(FieldServices, TheCastPassesItsSixArgumentsAndReducesAHitToOne) {
    testbench::PatchedEntryFake cast(0x80108480, velquora::section_11::raycast_nearest_skip_surfaces_1);
    // The hit value is negative as a signed int, so a check for greater than zero would miss it.
    cast.script_returns({static_cast<int32_t>(0x80360100), 0});
    // The first two floats travel in f12 and f14; the other four go as raw bits in a2, a3 and two
    // stack words.
    const std::vector<testbench::GuestArg> args{testbench::F32{1.0f}, testbench::F32{2.0f}, bits(3.0f), bits(4.0f),
                                                bits(5.0f), bits(6.0f)};
    EXPECT_EQ(call_kept(0x801C5A1C, args).v0, 1u);
    EXPECT_EQ(call_kept(0x801C5A1C, args).v0, 0u);
    ASSERT_EQ(cast.calls().size(), 2u);
    const auto& c = cast.calls()[0];
    EXPECT_EQ(c.f12, 1.0f);
    EXPECT_EQ(c.f14, 2.0f);
    EXPECT_EQ(c.a2, bits(3.0f));
    EXPECT_EQ(c.a3, bits(4.0f));
    EXPECT_EQ(c.stack[0], bits(5.0f));
    EXPECT_EQ(c.stack[1], bits(6.0f));
}

}  // namespace
}  // namespace field_test
