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
constexpr const char* turn_trap =
    "\\(face_side_direction\\) at 0x80224AC4 is not translated: the size of the step a frame turns the fighter by is "
    "not described";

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
    EXPECT_EXIT(call_to_the_end(0x80224AC4, {task_b, uint32_t{0}}), testing::ExitedWithCode(1), turn_trap)
        << "the second side's opponent model is not in posture 2: it has to turn";
}

// {side facing, second side, flag, yaw}: a fighter off its facing has to turn
// by a step whose size is not known: the routine ends in its trap.
class FaceSideTurn : public FaceSide, public testing::WithParamInterface<FacingCase> {};
TEST_P(FaceSideTurn, AFighterThatHasToTurnEndsInTheTrap) {
    const FacingCase c = GetParam();
    mem.write_u16(gs + 0xB98, c.side_facing);
    mem.write_u16((c.second ? kind_b : kind_a) + 0x12, c.yaw);
    EXPECT_EXIT(call_to_the_end(0x80224AC4, {c.second ? task_b : task_a, c.flag}), testing::ExitedWithCode(1), turn_trap);
}
INSTANTIATE_TEST_SUITE_P(Turns, FaceSideTurn, testing::Values(
    FacingCase{100, false, 0, 101},   // one unit off
    FacingCase{100, false, 1, 100},   // the flag asks for a half turn further
    FacingCase{100, true, 0, 100},    // the second side faces the side facing + 4096
    FacingCase{100, true, 1, 4196}));

TEST_F(FightGeometry, TheStickRelativeToTheCameraEndsInItsTrap) {
    place(0, 0, 10, 0);
    mem.write_f32(gs + 0xB94, 10.0f);
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            velquora::guest::call_guest(rdram(), &ctx, velquora::section20::ai_stick_relative_to_camera, ai_a, pad, 4u,
                                        15.0f);
        },
        testing::ExitedWithCode(1),
        "^Routine ai_stick_relative_to_camera has no guest address and is not translated: its arguments \\(task, pad, "
        "byte mask, float\\) are given, and that the camera yaw and game_state float \\+0xB94 decide the half turn of "
        "the stick; how they decide it is not described \\(that the float argument is a distance compared with "
        "\\+0xB94 is this port's reading\\)\n$");
}

}  // namespace
