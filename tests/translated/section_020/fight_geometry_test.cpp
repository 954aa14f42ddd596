// Heading, facing arcs and AI sticks of the fight layer, on the two fighters
// of a fight (the player object at game_state+0xE0, the opponent's task named
// through game_state+0x448) with an AI control task under each combatant
// task, using the engine's own 13-bit sine, cosine and arctangent.
#include <bit>

#include "testbench/memory_diff.h"
#include "two_fighters_fixture.h"
#include "velquora/guest.h"
#include "velquora/section_020/ai_sticks.h"

namespace {

using namespace fight_test;
constexpr uint32_t parent_a = 0x80300800, parent_b = 0x80300C00;  // the decision tasks
constexpr uint32_t ai_a = 0x80301000, ai_b = 0x80301400;          // the control tasks
constexpr uint32_t pad = 0x80305000;

class FightGeometry : public TwoFightersTest {
protected:
    void SetUp() override {
        TwoFightersTest::SetUp();
        mem.write_u32(parent_a + 0x0C, task_a);
        mem.write_u32(parent_b + 0x0C, task_b);
        mem.write_u32(ai_a + 0x0C, parent_a);
        mem.write_u32(ai_b + 0x0C, parent_b);
        mem.write_u32(pad + 4, 0);
        mem.write_u32(pad + 8, 0);
    }
    void place(float ax, float az, float bx, float bz) {
        mem.write_f32(kind_a + 4, ax);
        mem.write_f32(kind_a + 0xC, az);
        mem.write_f32(kind_b + 4, bx);
        mem.write_f32(kind_b + 0xC, bz);
    }
    int16_t stick_x() { return static_cast<int16_t>(mem.u16(pad + 6)); }
    int16_t stick_y() { return static_cast<int16_t>(mem.u16(pad + 8)); }
};

TEST_F(FightGeometry, HeadingToOpponentFromEitherSide) {
    place(0, 0, 0, 10);  // dz = 10: a quarter turn
    EXPECT_EQ(call(0x80228C20, {ai_a}).v0_s32(), 2048);
    EXPECT_EQ(call(0x80228C20, {ai_b}).v0_s32(), 6144) << "the second side looks back";
    place(5, 5, 15, 5);  // dx = 10
    EXPECT_EQ(call(0x80228C20, {ai_a}).v0_s32(), 0);
    EXPECT_EQ(call(0x80228C20, {ai_b}).v0_s32(), 4096);
}

// {yaw, arc +0x310, second side, v0}
struct ArcCase { uint16_t yaw; int16_t arc; bool second; int32_t v0; };
class SideArc : public FightGeometry, public testing::WithParamInterface<ArcCase> {};
TEST_P(SideArc, FacesWithinTheRecordsArc) {
    const ArcCase c = GetParam();
    mem.write_u16(gs + 0xB98, 100);
    mem.write_u16((c.second ? kind_b : kind_a) + 0x12, c.yaw);
    mem.write_u16((c.second ? record_b : record_a) + 0x310, static_cast<uint16_t>(c.arc));
    EXPECT_EQ(call(0x80228D90, {c.second ? ai_b : ai_a}).v0_s32(), c.v0);
}
INSTANTIATE_TEST_SUITE_P(Arcs, SideArc, testing::Values(
    ArcCase{611, 512, false, 1}, ArcCase{612, 512, false, 0},  // arc = limit: not within
    ArcCase{static_cast<uint16_t>((100 - 511) & 0x1FFF), 512, false, 1}, ArcCase{static_cast<uint16_t>((100 - 512) & 0x1FFF), 512, false, 0},
    ArcCase{4196, 512, true, 1}, ArcCase{4196 + 512, 512, true, 0}, ArcCase{100, 512, true, 0},
    ArcCase{100 + 4096, 4096, false, 0}));

class HalfArc : public FightGeometry, public testing::WithParamInterface<ArcCase> {};
TEST_P(HalfArc, FacesWithinHalfTheRecordsArc) {
    const ArcCase c = GetParam();
    mem.write_u16(gs + 0xB98, 8000);
    mem.write_u16((c.second ? kind_b : kind_a) + 0x12, c.yaw);
    mem.write_u16((c.second ? record_b : record_a) + 0x310, static_cast<uint16_t>(c.arc));
    EXPECT_EQ(call(0x802242D0, {c.second ? task_b : task_a}).v0_s32(), c.v0);
}
INSTANTIATE_TEST_SUITE_P(Arcs, HalfArc, testing::Values(
    ArcCase{(8000 + 255) & 0x1FFF, 512, false, 1}, ArcCase{(8000 + 256) & 0x1FFF, 512, false, 0},
    ArcCase{8000 - 255, 512, false, 1}, ArcCase{(8000 + 4096 + 100) & 0x1FFF, 512, true, 1},
    ArcCase{(8000 + 4096 + 256) & 0x1FFF, 512, true, 0}, ArcCase{8000, 512, true, 0}));

// {camera yaw, tick & mask set, stick x, stick y}
struct CircleCase { uint16_t camera; bool ticking; int16_t x, y; };
class CircleStick : public FightGeometry, public testing::WithParamInterface<CircleCase> {};
TEST_P(CircleStick, AQuarterTurnOffTheHeading) {
    const CircleCase c = GetParam();
    place(0, 0, 10, 0);  // heading 0 for the first side
    mem.write_u16(gs + 0x232, c.camera);
    mem.write_u32(ai_a + 0x9C, c.ticking ? 0x12 : 0x10);
    call(0x80228FD0, {ai_a, pad, uint32_t{0x102}});
    EXPECT_EQ(stick_x(), c.x);
    EXPECT_EQ(stick_y(), c.y);
}
INSTANTIATE_TEST_SUITE_P(Cameras, CircleStick, testing::Values(
    CircleCase{2048, true, 0, 40}, CircleCase{2048, false, 0, -40},  // camera term 0: angle 2048 / 6144
    CircleCase{0, true, 40, 0}, CircleCase{0, false, -40, 0},        // camera term 2048
    CircleCase{3072, true, -28, 28}, CircleCase{3072, false, 28, -28}));  // 0.7071 x 40 truncates to 28

// {counter +0xA4 with n = 4, stick written, x, y, counter after}
struct TowardCase { uint8_t c; bool writes; int16_t x, y; uint8_t after; };
class TowardStick : public FightGeometry, public testing::WithParamInterface<TowardCase> {};
TEST_P(TowardStick, AwayThenStillThenTowardThenReset) {
    const TowardCase c = GetParam();
    place(0, 0, 10, 0);
    mem.write_u16(gs + 0x232, 2048);  // camera term 0: toward is angle 0 (x -40)
    mem.write_u16(pad + 6, 0x7777);
    mem.write_u16(pad + 8, 0x7777);
    mem.write_u8(ai_a + 0xA4, c.c);
    call(0x80228E5C, {ai_a, pad, uint32_t{4}});
    EXPECT_EQ(stick_x(), c.writes ? c.x : 0x7777);
    EXPECT_EQ(stick_y(), c.writes ? c.y : 0x7777);
    EXPECT_EQ(mem.u8(ai_a + 0xA4), c.after);
}
INSTANTIATE_TEST_SUITE_P(Phases, TowardStick, testing::Values(
    TowardCase{0, true, 40, 0, 0}, TowardCase{3, true, 40, 0, 3}, TowardCase{4, false, 0, 0, 4},
    TowardCase{11, false, 0, 0, 11}, TowardCase{12, true, -40, 0, 12}, TowardCase{15, true, -40, 0, 15},
    TowardCase{16, false, 0, 0, 0}, TowardCase{200, false, 0, 0, 0}));

}  // namespace

namespace {

// The game follows the parent links without a check; an AI task cut off from
// its combatant answers "not facing" instead of reading through address 0.
TEST_F(FightGeometry, AnAiTaskWithoutParentsIsNotFacing) {
    constexpr uint32_t orphan = 0x80301800;
    mem.write_u32(orphan + 0x0C, 0);
    EXPECT_EQ(call(0x80228D90, {orphan}).v0_s32(), 0);
    mem.write_u32(orphan + 0x0C, 0x80301900);  // a parent without a parent
    mem.write_u32(0x80301900 + 0x0C, 0);
    EXPECT_EQ(call(0x80228D90, {orphan}).v0_s32(), 0);
}

}  // namespace

namespace {

constexpr uint32_t model_a = 0x80306000, model_b = 0x80306200;

class FaceSide : public FightGeometry {
protected:
    void SetUp() override {
        FightGeometry::SetUp();
        mem.write_u32(task_a + 0x5C, model_a);
        mem.write_u32(task_b + 0x5C, model_b);
        mem.write_u8(model_a + 0x9C, 1);
        mem.write_u8(model_b + 0x9C, 1);
    }
};

// {side facing, second side, flag, yaw}: yaw is the facing, so nothing turns and v0 is 0.
struct FacingCase { uint16_t side_facing; bool second; uint32_t flag; uint16_t yaw; };
class FaceSideFacing : public FaceSide, public testing::WithParamInterface<FacingCase> {};
TEST_P(FaceSideFacing, AFighterFacingItsSideFacingDoesNotTurn) {
    const FacingCase c = GetParam();
    mem.write_u16(gs + 0xB98, c.side_facing);
    mem.write_u16((c.second ? kind_b : kind_a) + 0x12, c.yaw);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(0x80224AC4, {c.second ? task_b : task_a, c.flag}).v0_s32(), 0);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}
INSTANTIATE_TEST_SUITE_P(Sides, FaceSideFacing, testing::Values(
    FacingCase{100, false, 0, 100}, FacingCase{100, false, 1, 4196},     // the flag: a half turn further
    FacingCase{100, true, 0, 4196}, FacingCase{100, true, 1, 100},       // the second side: a half turn
    FacingCase{6000, true, 0, 1904}, FacingCase{6000, true, 0, 1904 + 8192}));  // 13-bit angles

TEST_F(FaceSide, TheOpponentModelInPosture2HoldsTheFacing) {
    mem.write_u16(gs + 0xB98, 100);
    mem.write_u16(kind_a + 0x12, 3000);
    mem.write_u16(kind_b + 0x12, 3000);
    mem.write_u8(model_b + 0x9C, 2);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(0x80224AC4, {task_a, uint32_t{0}}).v0_s32(), 0) << "the first side's opponent is the second";
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_EQ(call(0x80224AC4, {task_b, uint32_t{0}}).v0_s32(), 1)
        << "the second side's opponent model is not in posture 2: it turns";
    EXPECT_EQ(mem.u16(kind_b + 0x12), 3000 + 256);
}

// {side facing, second side, flag, yaw before, v0, yaw after}: a frame turns
// by at most 256 the shorter way; a turn of a step or less lands on the facing.
struct TurnCase { uint16_t side_facing; bool second; uint32_t flag; uint16_t yaw; int32_t v0; uint16_t after; };
class FaceSideTurn : public FaceSide, public testing::WithParamInterface<TurnCase> {};
TEST_P(FaceSideTurn, OneFrameTurnsOneStepTowardTheSideFacing) {
    const TurnCase c = GetParam();
    mem.write_u16(gs + 0xB98, c.side_facing);
    const uint32_t kind = c.second ? kind_b : kind_a;
    mem.write_u16(kind + 0x12, c.yaw);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(0x80224AC4, {c.second ? task_b : task_a, c.flag}).v0_s32(), c.v0);
    EXPECT_EQ(mem.u16(kind + 0x12), c.after);
    EXPECT_EQ(before.describe_unexpected({{kind + 0x12, 2}}, static_cast<uint32_t>(ctx.r29)), "");
}
INSTANTIATE_TEST_SUITE_P(Turns, FaceSideTurn, testing::Values(
    TurnCase{100, false, 0, 101, 0, 100},    // less than a step: on the facing, done
    TurnCase{100, false, 0, 356, 0, 100},    // exactly a step
    TurnCase{100, false, 0, 357, 1, 101},    // a step and one: still turning
    TurnCase{1000, false, 0, 100, 1, 356},   // the other way round
    TurnCase{100, true, 0, 3000, 1, 3256},   // the second side turns toward facing + 4096
    TurnCase{100, true, 1, 8000, 1, 8256})); // with the flag, back to 100, across the wrap

TEST_F(FaceSide, AHalfTurnTakesSixteenFramesAndTheLastReportsFacing) {
    mem.write_u16(gs + 0xB98, 100);
    mem.write_u16(kind_a + 0x12, 4196);
    for (int frame = 1; frame <= 15; ++frame) ASSERT_EQ(call(0x80224AC4, {task_a, uint32_t{0}}).v0_s32(), 1) << frame;
    EXPECT_EQ(mem.u16(kind_a + 0x12), 356);
    EXPECT_EQ(call(0x80224AC4, {task_a, uint32_t{0}}).v0_s32(), 0);
    EXPECT_EQ(mem.u16(kind_a + 0x12), 100);
    EXPECT_EQ(call(0x80224AC4, {task_a, uint32_t{0}}).v0_s32(), 0) << "facing: no turn";
}

// {distance +0xB94, distance argument, tick & mask set, stick x, y}, heading 0 and camera term 0.
struct CameraStickCase { float distance; float limit; bool ticking; int16_t x, y; };
class CameraStick : public FightGeometry, public testing::WithParamInterface<CameraStickCase> {};
TEST_P(CameraStick, TheCirclingStickReversedWhileCloserThanTheDistance) {
    const CameraStickCase c = GetParam();
    place(0, 0, 10, 0);
    mem.write_u16(gs + 0x232, 2048);
    mem.write_f32(gs + 0xB94, c.distance);
    mem.write_u32(ai_a + 0x9C, c.ticking ? 0x04 : 0x10);
    velquora::guest::call_guest(rdram(), &ctx, velquora::section20::ai_stick_relative_to_camera, ai_a, pad, 0x104u,
                                c.limit);
    EXPECT_EQ(stick_x(), c.x);
    EXPECT_EQ(stick_y(), c.y);
}
INSTANTIATE_TEST_SUITE_P(Distances, CameraStick, testing::Values(
    CameraStickCase{10.0f, 0.0f, true, 0, 40}, CameraStickCase{10.0f, 0.0f, false, 0, -40},  // as the circle
    CameraStickCase{14.9f, 15.0f, true, 0, -40}, CameraStickCase{14.9f, 15.0f, false, 0, 40},  // closer: reversed
    CameraStickCase{15.0f, 15.0f, true, 0, 40}));  // at the distance: not closer

}  // namespace
