// The jump, the fall and the fall-and-land mode: take-off, flight, landings
// (soft, hard with rumble, special, moving on by the stick) and the steps
// that only run on some frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_014.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;

// Entry addresses of the three modes under test. A test hands one to call_state with the model
// result for that frame: 0 while the motion goes on, 1 to let the state move to its next step.
constexpr uint32_t jump = 0x801E7C30;
constexpr uint32_t fall = 0x801E8BD0;
constexpr uint32_t fall_and_land = 0x801EDF0C;

class Airborne : public Section17Test {
protected:
    // The tests here run single handler calls and place their own geometry, so the quads are
    // emptied last. Both rumble channels are marked present so that a hard landing has somewhere
    // to write its pattern and countdown. A yaw of 0x800 is a quarter of the 0x2000 turn, which
    // puts forward speed wholly in x and leaves z at 0.
    void SetUp() override {
        Section17Test::SetUp();
        for (uint32_t channel = 0; channel < 2; ++channel) mem.write_u32(g::rumble_present + 4 * channel, 1);
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        set_player(0.0f, 10.0f, 0.0f, 0x800);  // facing +x: sine 1, cosine 0
        world->quads.clear();
    }
    void set_flags(uint16_t f) { mem.write_u16(gs::address + gs::control_flags, f); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }
    // Writes the whole status word, so it also drops bit 0x8, which the damping tests use. Call it
    // before setting other bits, not after.
    void grounded(bool on) { mem.write_u32(character.task + 0x30, on ? 0x4u : 0u); }
    uint16_t rumble_duration() const { return mem.u16(g::rumble_countdowns); }
    uint8_t rumble_pattern() const { return mem.u8(g::rumble_patterns); }
    float rate() const { return mem.f32(character.model + 0x24); }
    uint16_t frame_now() const { return mem.u16(character.model + 0x20); }
    // The fall takes the pad address as an extra argument, unlike the calls to the other two
    // modes, so its tests go through this helper.
    void call_fall(uint32_t result) { call_state(fall, result, pad_address); }
};

// ---- landings ----------------------------------------------------------------------------------

struct LandingRow {
    const char* name;
    uint32_t mode;
    uint32_t state;
    float rate_before;
    // Goes into fall_frame_count before the call. The landing turns hard at 20 frames; 19 is still
    // soft.
    uint16_t counted;
    uint8_t ground_kind;
    uint32_t state_after;
    uint16_t frame_after;
    float rate_after;
    uint8_t pattern, duration;  // 0, 0: no rumble
};
// Lets gtest print a failing row by its name instead of by its raw bytes.
std::ostream& operator<<(std::ostream& os, const LandingRow& r) { return os << r.name; }
class Landing : public Airborne, public ::testing::WithParamInterface<LandingRow> {};

TEST_P(Landing, PicksTheLandingByTheFlightTime) {
    const LandingRow& r = GetParam();
    // The jump rows start at frame 5 because the jump does not test for a landing on frames 0 to
    // 4. The other two modes can land from frame 0.
    set_motion(r.state, r.mode == jump ? 5 : 0, 0, r.rate_before);
    grounded(true);
    mem.write_u16(g::fall_frame_count, r.counted);
    mem.write_u8(gs::address + gs::ground_kind, r.ground_kind);
    // With the stick at rest no moving landing can be picked, so the flight time and the ground
    // kind alone decide the row.
    mem.write_f32(g::stick_magnitude, 0.0f);
    set_velocity(1.0f, 1.0f);
    if (r.mode == fall) call_fall(0);
    else call_state(r.mode, 0);
    EXPECT_EQ(motion_id(), r.state_after);
    EXPECT_EQ(frame_now(), r.frame_after);
    EXPECT_EQ(rate(), r.rate_after);
    EXPECT_EQ(rumble_pattern(), r.pattern);
    EXPECT_EQ(rumble_duration(), r.duration);
    // The velocity was set to 1 above, so a 0 here shows that the landing itself stopped the
    // character.
    EXPECT_EQ(velocity_x(), 0.0f);
    // Ground kind 24 has its own landing state. It stores the yaw the character landed with, here
    // the 0x800 from SetUp, and leaves 1 in the word at 0x54 where the other landings leave
    // 0x0101, the value SetUp gave normal_part_mask.
    if (r.ground_kind == 24) {
        EXPECT_EQ(mem.u8(character.task + 0x3E), 175);
        EXPECT_EQ(mem.u16(g::special_landing_yaw), 0x800);
        EXPECT_EQ(mem.u32(character.task + 0x54), 1u);
    } else {
        EXPECT_EQ(mem.u32(character.task + 0x54), 0x0101u);
    }
}

// The rows sit on both sides of the 19/20 limit. The special rows count 3, 30 and 25 frames and
// still end alike, so ground kind 24 overrides the flight time. In the falling mode the rate
// before landing matters too: at 1.0 the rumble is 3 for 6, above 1.0 it is 7 for 8. The new rate
// does not scale evenly: 1.0 and 1.5 both give 3.0, while 2.0 gives 6.0.
INSTANTIATE_TEST_SUITE_P(
    Rows, Landing,
    ::testing::Values(
        LandingRow{"Jump19", jump, 0x168004C, 1.0f, 19, 0, 0x168004D, 0, 1.0f, 0, 0},
        LandingRow{"Jump20", jump, 0x168004C, 1.0f, 20, 0, 0x168004D, 0, 1.0f, 3, 6},
        LandingRow{"JumpSpecial", jump, 0x168004C, 1.5f, 3, 24, 0x168002B, 2, 1.0f, 3, 5},
        LandingRow{"Fall19", fall, 0x1680050, 1.5f, 19, 0, 0x1680051, 1, 1.0f, 0, 0},
        LandingRow{"Fall20", fall, 0x1680050, 1.5f, 20, 0, 0x1680052, 1, 3.0f, 3, 6},
        LandingRow{"FallSpecial", fall, 0x1680050, 1.5f, 30, 24, 0x168002B, 2, 1.0f, 3, 5},
        LandingRow{"Falling19", fall_and_land, 0x1680053, 1.5f, 19, 0, 0x1680051, 1, 1.0f, 0, 0},
        LandingRow{"Falling20AtRate1", fall_and_land, 0x1680053, 1.0f, 20, 0, 0x1680052, 1, 3.0f, 3, 6},
        LandingRow{"Falling20AboveRate1", fall_and_land, 0x1680053, 1.5f, 20, 0, 0x1680052, 1, 3.0f, 7, 8},
        LandingRow{"Falling20AtRate2", fall_and_land, 0x1680053, 2.0f, 20, 0, 0x1680052, 1, 6.0f, 7, 8},
        LandingRow{"FallingSpecial", fall_and_land, 0x168002A, 1.5f, 25, 24, 0x168002B, 2, 1.0f, 3, 5}),
    [](const auto& row_info) { return std::string(row_info.param.name); });

struct StickLandingRow {
    float magnitude;
    uint32_t state_after;
    uint16_t frame_after;
};
class StickLanding : public Airborne, public ::testing::WithParamInterface<StickLandingRow> {};

// Lands from the falling state with the stick held. The magnitude is compared with 1, 6 and 14,
// and a value equal to a limit stays in the slower class: 6.0 gives 0x168003E, the next float
// above it 0x168003F.
TEST_P(StickLanding, StrictlyGreaterPicksTheMovingLanding) {
    const StickLandingRow& r = GetParam();
    set_motion(0x1680053, 0, 0, 1.5f);
    grounded(true);
    set_flags(0x0208);
    mem.write_f32(g::stick_magnitude, r.magnitude);
    set_velocity(1.0f, 1.0f);
    call_state(fall_and_land, 0);
    EXPECT_EQ(motion_id(), r.state_after);
    EXPECT_EQ(frame_now(), r.frame_after);
    // A standing landing stops the character, resets the rate to 1.0 and leaves flag 0x0008 set. A
    // moving one does the opposite on all three counts.
    if (r.state_after == 0x1680051) {
        EXPECT_EQ(velocity_x(), 0.0f);
        EXPECT_EQ(flags(), 0x0208);
        EXPECT_EQ(rate(), 1.0f);
    } else {
        EXPECT_EQ(velocity_x(), 1.0f) << "a moving landing keeps the velocity";
        EXPECT_EQ(flags(), 0x0200) << "and ends ledge catching";
        EXPECT_EQ(rate(), 1.5f);
    }
    // Holds for standing and moving landings alike: work bit 0x80 is set and the animation is
    // stepped exactly once in the landing frame.
    EXPECT_EQ(work_flags() & 0x80, 0x80u);
    EXPECT_EQ(animation->step.calls().size(), 1u);
}

// nextafter gives the smallest float above each limit, so a >= in place of > would fail the rows
// at exactly 1, 6 and 14.
INSTANTIATE_TEST_SUITE_P(Rows, StickLanding,
                         ::testing::Values(StickLandingRow{1.0f, 0x1680051, 1},
                                           StickLandingRow{std::nextafter(1.0f, 2.0f), 0x168003E, 9},
                                           StickLandingRow{6.0f, 0x168003E, 9},
                                           StickLandingRow{std::nextafter(6.0f, 7.0f), 0x168003F, 8},
                                           StickLandingRow{14.0f, 0x168003F, 8},
                                           StickLandingRow{std::nextafter(14.0f, 15.0f), 0x1680040, 8}));

// Here the landing motion has already finished (result 1). The limits are the same as at
// touchdown, but the walk or run starts at frame 0 with rate 1.0 instead of at frame 8 or 9 with
// the old rate, and both flight bits of 0x0208 are cleared.
TEST_F(Airborne, StandingAfterALandingWalksOnByTheStickOrBlendsTowardIdle) {
    const struct {
        float magnitude;
        uint32_t state;
    } rows[] = {{14.0f, 0x168003F}, {std::nextafter(14.0f, 15.0f), 0x1680040}, {6.0f, 0x168003E},
                {std::nextafter(6.0f, 7.0f), 0x168003F}, {1.0f, 0x1680051}};
    for (const auto& r : rows) {
        set_motion(0x1680051, 4, 0, 1.5f);
        set_flags(0x0208);
        mem.write_f32(g::stick_magnitude, r.magnitude);
        animation->blend.clear_calls();
        call_state(fall_and_land, 1);
        EXPECT_EQ(motion_id(), r.state) << r.magnitude;
        EXPECT_EQ(flags(), 0);
        // At exactly 1.0 the character stays in the landing state and a blend toward the idle
        // animation is requested instead.
        if (r.state == 0x1680051) {
            ASSERT_EQ(animation->blend.calls().size(), 1u);
            EXPECT_EQ(animation->blend.calls()[0].a2, data.idle_animation.motion_id);
            EXPECT_EQ(animation->blend.calls()[0].stack[1], 10u);
        } else {
            EXPECT_EQ(frame_now(), 0);
            EXPECT_EQ(rate(), 1.0f);
        }
    }
}

TEST_F(Airborne, RHeldOnLandingBeatsTheCButtonsAndZ) {
    // These answers from the neighbours and the floor at the player's height of 10 are the setting
    // in which Z alone reaches the crawl.
    neighbours->camera_state_code.script_returns({0});
    neighbours->spot_is_clear.script_returns({1});
    world->floor(10.0f, -50.0f, 50.0f, -50.0f, 50.0f, 1);
    const uint32_t handler_before = mem.u32(character.task + 0x1C);
    // Each row drops the winner of the row before. 0x2017 holds Z, R (0x0010) and three C buttons
    // (0x0007), and R wins. 0x2007 lacks R, so the C buttons win over Z. 0x2000 is Z alone and
    // runs the crawl.
    const struct {
        uint16_t held;
        uint32_t handler;  // 0: the crawl runs, the handler stays
    } rows[] = {{0x2017, 0x801EFF78}, {0x2007, 0x80118500}, {0x2000, 0}};
    for (const auto& r : rows) {
        // A row that wins by R or a C button replaces the handler address, so it is put back
        // before the next row; otherwise the crawl row could not show that the handler stays.
        mem.write_u32(character.task + 0x1C, handler_before);
        set_motion(0x1680051);
        neighbours->crawl->clear_calls();
        set_pad(r.held, 0, 0, 0);
        call_state(fall_and_land, 1);
        EXPECT_EQ(mem.u32(character.task + 0x1C), r.handler ? r.handler : handler_before) << std::hex << r.held;
        EXPECT_EQ(neighbours->crawl->calls().size(), r.handler ? 0u : 1u) << std::hex << r.held;
        EXPECT_EQ(animation->blend.calls().size(), 0u);
    }
}

// While the landing motion still plays, a stick of 16, well past the run limit of 14, must not
// start a walk. The snapshot allows changes in the two bytes of control_flags and nowhere else.
TEST_F(Airborne, AZeroModelResultInTheLandingStateChangesNothingButTheFlags) {
    for (uint32_t state : {0x168004Du, 0x1680052u}) {
        set_motion(state, 3, 0, 1.0f);
        set_flags(0x0A0F);
        mem.write_u32(g::landing_blend_count, 0);
        mem.write_f32(g::stick_magnitude, 16.0f);
        set_velocity(1.0f, 2.0f);
        const testbench::MemorySnapshot before(rdram());
        call_state(state == 0x168004D ? jump : fall_and_land, 0);
        EXPECT_EQ(unexpected_changes(before, {{gs::address + gs::control_flags, 2}}), "");
        // From 0x0A0F the jump clears 0x0200 and 0x0008, giving 0x0807. The fall-and-land mode
        // clears just 0x0008, giving 0x0A07.
        EXPECT_EQ(flags(), state == 0x168004D ? 0x0807 : 0x0A07);
        EXPECT_EQ(mem.u32(g::landing_blend_count), 0u);
    }
}

TEST_F(Airborne, TheLandingRunsIntoTheRunAtAStickDifferenceOf7FFButNot800) {
    mem.write_u16(gs::address + gs::kept_view_heading, 0x800);  // (0x2800 - 0x800) & 0x1FFF = 0
    set_pad(0, 0, 30, 70);
    // The expected stick heading comes from the game's own arctangent, fed the stick divided by 20
    // with x negated, so the rows below can sit exactly on the limit without a rounding error of
    // their own.
    const int32_t a = call(velquora::section_6::atan2_13bit_address, {testbench::F32{-30.0f / 20.0f}, testbench::F32{70.0f / 20.0f}})
                          .v0_s32();
    const struct {
        int32_t difference;
        bool runs;
    } rows[] = {{0x7FF, true}, {0x800, false}, {-0x7FF, true}, {-0x800, false}};
    for (const auto& r : rows) {
        // Turning the player to a minus the difference makes stick heading minus yaw equal the
        // row's value. The mask keeps the yaw within the 13-bit turn. The run is taken strictly
        // inside a quarter turn (0x800) to either side.
        set_player(0.0f, 10.0f, 0.0f, static_cast<int16_t>((a - r.difference) & 0x1FFF));
        set_motion(0x168004D, 3, 0, 1.0f);
        mem.write_u32(g::landing_blend_count, 0);
        mem.write_f32(g::stick_magnitude, std::nextafter(6.0f, 7.0f));
        call_state(jump, 1);
        EXPECT_EQ(motion_id(), r.runs ? 0x168004Eu : 0x168004Du) << std::hex << r.difference;
    }
    // Not on the second test: the blend count has moved on.
    set_player(0.0f, 10.0f, 0.0f, static_cast<int16_t>(a & 0x1FFF));
    set_motion(0x168004D);
    mem.write_u32(g::landing_blend_count, 1);
    call_state(jump, 1);
    EXPECT_EQ(motion_id(), 0x168004Du);
    EXPECT_EQ(mem.u32(g::landing_blend_count), 2u);
}

TEST_F(Airborne, TheLandingIntoTheRunAndItsEnd) {
    mem.write_u16(gs::address + gs::kept_view_heading, 0x800);
    set_pad(0, 0, 0, 0);
    set_motion(0x168004E, 5);
    call_state(jump, 0);
    EXPECT_EQ(motion_id(), 0x168004Eu);
    // The same state is called twice: result 0 leaves it alone, result 1 enters the run at frame
    // 1. The speed of 2.5 goes along the facing, so with yaw 0x800 it is all in x.
    call_state(jump, 1);
    EXPECT_EQ(motion_id(), 0x1680040u);
    EXPECT_EQ(frame_now(), 1);
    EXPECT_EQ(velocity_x(), 2.5f);
    EXPECT_EQ(velocity_z(), 0.0f);
    EXPECT_EQ(work_flags() & 0xA0, 0x20u);
}

// Two calls in a row on one landing. The first, at blend count 0, sets a speed by takeoff_kind:
// 2.0 for kind 0, 1.0 for kinds 1 and 2. Kind 3 keeps the velocity it finds, which is why z stays
// 0.25 in that row. The second call, at count 1, stops the character whatever the kind.
TEST_F(Airborne, TheFirstLandingBlendGivesTheTakeOffVelocityAndTheNextStops) {
    const struct {
        uint8_t kind;
        float vx;
    } rows[] = {{0, 2.0f}, {1, 1.0f}, {2, 1.0f}, {3, 0.25f}};
    for (const auto& r : rows) {
        set_motion(0x168004D, 3);
        mem.write_u8(g::takeoff_kind, r.kind);
        mem.write_u32(g::landing_blend_count, 0);
        mem.write_f32(g::stick_magnitude, 0.0f);
        set_velocity(0.25f, 0.25f);
        call_state(jump, 1);
        EXPECT_EQ(velocity_x(), r.vx) << int{r.kind};
        EXPECT_EQ(velocity_z(), r.kind == 3 ? 0.25f : 0.0f);
        // Work bit 0x80 is clear while the character still moves and is set again by the second
        // call, which zeroes the velocity.
        EXPECT_EQ(work_flags() & 0xA0, 0x20u);
        EXPECT_EQ(animation->blend.calls().back().stack[1], 6u);
        call_state(jump, 1);
        EXPECT_EQ(velocity_x(), 0.0f);
        EXPECT_EQ(work_flags() & 0x80, 0x80u);
        EXPECT_EQ(mem.u32(g::landing_blend_count), 2u);
    }
}

// ---- take-off and flight ----------------------------------------------------------------------

TEST_F(Airborne, TheTakeOffKeepsTheStepPhaseOfTheStateItLeaves) {
    testbench::PatchedEntryFake sound(0x801DFE50, velquora::section_14::play_task_sound_by_scene);
    // Flag 0x10 records the step phase and depends on the state left. It is set from frame 10 in
    // 0x1680040 and 0x168003F but from frame 11 in 0x1680041, and it is clear again at frame 22 of
    // 0x168003F and frame 29 of 0x1680041.
    const struct {
        uint32_t from;
        uint16_t frame;
        uint16_t flags;
        uint8_t kind;
    } rows[] = {{0x1680040, 9, 0, 0},  {0x1680040, 10, 0x10, 0}, {0x168003F, 9, 0, 1},   {0x168003F, 10, 0x10, 1},
                {0x168003F, 22, 0, 1}, {0x1680041, 10, 0, 2},    {0x1680041, 11, 0x10, 2}, {0x1680041, 29, 0, 2}};
    for (const auto& r : rows) {
        sound.clear_calls();
        // The starting flag 0x0004 and the rate of 1.5 are there to be lost: the take-off replaces
        // the motion flags outright and resets the rate to 1.0.
        set_motion(r.from, r.frame, 0x0004, 1.5f);
        mem.write_u32(character.task + 0x2C, 0x40);
        set_velocity(1.0f, 1.0f);
        call_state(jump, 0);
        EXPECT_EQ(motion_id(), 0x168004Cu);
        EXPECT_EQ(frame_now(), 1);
        EXPECT_EQ(motion_flags(), r.flags) << std::hex << r.from << " " << r.frame;
        EXPECT_EQ(rate(), 1.0f);
        EXPECT_EQ(mem.u8(g::takeoff_kind), r.kind);
        EXPECT_EQ(work_flags() & 0xC0, 0x80u);
        EXPECT_EQ(velocity_x(), 0.0f);
        // Of the three states left here, the run alone plays the take-off sound.
        EXPECT_EQ(sound.calls().size(), r.from == 0x1680040 ? 1u : 0u);
        if (!sound.calls().empty()) {
            EXPECT_EQ(sound.calls()[0].a1, 0u);
        }
    }
    EXPECT_GE(animation->reset_parts.calls().size(), 8u);
}

// The player is grounded and the model result is 1, so a landing test on these early frames would
// show up as a state change.
TEST_F(Airborne, FramesZeroToFourRunOnlyTheFrameTwoEventAndTheCancel) {
    grounded(true);
    for (uint16_t f = 0; f < 5; ++f) {
        set_motion(0x168004C, f);
        set_flags(0);
        mem.write_u8(g::takeoff_kind, 1);
        mem.write_u32(character.task + 0x2C, 0x80);
        const testbench::MemorySnapshot before(rdram());
        call_state(jump, 1);
        // Off frame 2 the call must leave memory exactly as it was.
        if (f != 2) {
            EXPECT_EQ(unexpected_changes(before, {}), "") << f;
            continue;
        }
        // Frame 2 swaps work bit 0x80 for 0x40, undoing the swap made at take-off, and sets flag
        // 0x0008, which allows ledge catching. The byte at 0x3F follows takeoff_kind: 10 for kind
        // 1, 4 for kind 0, 11 for kind 2.
        EXPECT_EQ(work_flags() & 0xC0, 0x40u);
        EXPECT_EQ(flags(), 0x0008);
        EXPECT_EQ(mem.u8(character.task + 0x3F), 10);
        EXPECT_EQ(motion_id(), 0x168004Cu) << "no landing before frame 5";
    }
    const uint8_t kinds[][2] = {{0, 4}, {2, 11}, {3, 11}};  // kind 3 leaves the byte as it was
    // The order of the rows matters: the 11 expected for kind 3 is what the kind 2 row has just
    // written.
    for (const auto& k : kinds) {
        set_motion(0x168004C, 2);
        mem.write_u8(g::takeoff_kind, k[0]);
        call_state(jump, 0);
        EXPECT_EQ(mem.u8(character.task + 0x3F), k[1]);
    }
    // The cancel bit.
    mem.write_u32(gs::address + 0xEC4, 0x20);
    // Frame 1 has no event of its own, so the switch to the falling state comes from the cancel
    // bit. It keeps the rate, unlike a take-off, and stops the character.
    set_motion(0x168004C, 1, 0, 1.5f);
    set_flags(0);
    set_velocity(1.0f, 1.0f);
    call_state(jump, 0);
    EXPECT_EQ(motion_id(), 0x1680053u);
    EXPECT_EQ(rate(), 1.5f);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(flags(), 0x0008);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x010Du);
}

TEST_F(Airborne, InFlightAWallBouncesBackUnlessItIsPassThrough) {
    for (uint8_t kind : {0x0D, 0x0E, 0x21, 0x02}) {
        // Walls left from an earlier kind would still stand in the way, so each kind gets an empty
        // world.
        world->quads.clear();
        world->wall_x(4.0f, 0.0f, 30.0f, -20.0f, 20.0f, kind);  // 4 ahead of the player facing +x
        set_motion(0x168004C, 14, 0, 1.5f);
        mem.write_u16(g::fall_frame_count, 3);
        set_velocity(1.0f, 2.0f);
        call_state(jump, 0);
        // Passing through, the flight goes on and the frame counts, 3 to 4. On a bounce the count
        // stays at 3 and both velocity parts are divided by -2.5: 1 becomes -0.4 and 2 becomes
        // -0.8.
        if (kind != 0x02) {
            EXPECT_EQ(motion_id(), 0x168004Cu) << int{kind};
            EXPECT_EQ(mem.u16(g::fall_frame_count), 4);
            EXPECT_EQ(velocity_x(), 1.0f);
        } else {
            EXPECT_EQ(motion_id(), 0x168002Au);
            EXPECT_EQ(rate(), 1.5f);
            EXPECT_EQ(velocity_x(), 1.0f / -2.5f);
            EXPECT_EQ(velocity_z(), 2.0f / -2.5f);
            EXPECT_EQ(mem.u16(g::fall_frame_count), 3);
        }
    }
}

TEST_F(Airborne, FlightCountsFromFrame14AndDampsOnlyWithStatusBit8) {
    set_motion(0x168004C, 13);
    mem.write_u16(g::fall_frame_count, 0);
    set_velocity(0.7f, 0.7f);
    call_state(jump, 0);
    EXPECT_EQ(mem.u16(g::fall_frame_count), 0);
    EXPECT_EQ(velocity_x(), 0.7f);
    set_motion(0x168004C, 14);
    // This sets bit 0x8 and clears the grounded bit 0x4, so the frame stays in flight. The
    // velocity is still the 0.7 that the frame 13 call left untouched.
    mem.write_u32(character.task + 0x30, 0x8);
    call_state(jump, 0);
    EXPECT_EQ(mem.u16(g::fall_frame_count), 1);
    const float damped = static_cast<float>(double{0.7f} * 0.93);
    EXPECT_EQ(velocity_x(), damped);
    EXPECT_NE(damped, 0.7f * static_cast<float>(0.93)) << "single rounding would differ";
}

TEST_F(Airborne, TheFallingModeDampsWithItsOwnFactor) {
    set_motion(0x1680053);
    mem.write_u32(character.task + 0x30, 0x8);
    set_velocity(1.5f, 1.5f);
    call_state(fall_and_land, 0);
    // The product is formed in double and rounded once to float. The check below proves that 1.5
    // is a value for which float arithmetic gives another result, so the test can tell the two
    // apart.
    const float damped = static_cast<float>(double{1.5f} * 0.87);
    EXPECT_EQ(velocity_x(), damped);
    EXPECT_NE(damped, 1.5f * static_cast<float>(0.87));
}

// ---- the fall -----------------------------------------------------------------------------------

TEST_F(Airborne, TheFallStartHoldsTheVelocityAtZeroUntilTheResult) {
    set_motion(0x1680041, 7, 0, 1.5f);
    set_flags(0);
    call_fall(1);
    EXPECT_EQ(motion_id(), 0x168004Fu);
    EXPECT_EQ(rate(), 1.0f);
    EXPECT_EQ(flags(), 0x0008);
    EXPECT_EQ(work_flags() & 0x80, 0x80u);
    for (int i = 0; i < 3; ++i) {
        // Set again before every call, so the 0 has to come from that call and not from an earlier
        // one.
        set_velocity(1.0f, 1.0f);
        call_fall(0);
        EXPECT_EQ(velocity_x(), 0.0f);
        EXPECT_EQ(motion_id(), 0x168004Fu);
    }
    set_velocity(1.0f, 1.0f);
    // The call that ends the start still zeroes the velocity. It also clears work bit 0x80, which
    // the first call had set.
    call_fall(1);
    EXPECT_EQ(motion_id(), 0x1680050u);
    EXPECT_EQ(motion_flags(), 1);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(mem.u8(character.task + 0x3F), 3);
    EXPECT_EQ(work_flags() & 0x80, 0u);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x010Du);
}

// The value at 0x44 must be below 0 to count: at exactly 0.0 the count stays at 5 and the hold is
// not cleared, at -0.5 it goes to 6 and the hold is cleared once.
TEST_F(Airborne, TheFallCountsAndClearsTheHoldOnlyWhileGoingDown) {
    set_motion(0x1680050, 0, 1);
    mem.write_u16(g::fall_frame_count, 5);
    mem.write_f32(character.task + 0x44, 0.0f);
    call_fall(0);
    EXPECT_EQ(mem.u16(g::fall_frame_count), 5);
    EXPECT_EQ(animation->clear_0001.calls().size(), 0u);
    mem.write_f32(character.task + 0x44, -0.5f);
    call_fall(0);
    EXPECT_EQ(mem.u16(g::fall_frame_count), 6);
    ASSERT_EQ(animation->clear_0001.calls().size(), 1u);
    EXPECT_EQ(animation->clear_0001.calls()[0].a1, character.model + 0x22);
}

TEST_F(Airborne, TheStickSteersTheFallingCharacterOnlyTheWayItFaces) {
    mem.write_u16(gs::address + gs::kept_view_heading, 0x800);
    // Stick x of -19 points the same way as -60, the way the character faces, yet does not move
    // it: a deflection under 20 counts as none. At 60 the stick points backward and the negative
    // cosine adds nothing.
    const struct {
        int16_t sx, sy;
        bool moves;
    } rows[] = {{-19, 0, false}, {0, 19, false}, {-60, 0, true}, {60, 0, false}};
    for (const auto& r : rows) {
        set_player(0.1f, 10.0f, 0.0f, 0x800);
        set_motion(0x1680050);
        set_pad(0, 0, r.sx, r.sy);
        call_fall(0);
        const float x = mem.f32(character.player_record(mem) + 4);
        if (!r.moves) {
            EXPECT_EQ(x, 0.1f) << r.sx << "," << r.sy;
            continue;
        }
        // fx = 3, m = 9, heading atan2(3, 0) + 0 faces the yaw: k = 1; x += D4 * k * m * s in double.
        const double k = 1.0;
        // For -60 this is 0.1 + 0.23 * 9, about 2.17. The movement follows the facing, so z stays
        // 0.
        EXPECT_EQ(x, static_cast<float>(double{0.1f} + 0.23 * k * 9.0 * 1.0)) << r.sx;
        EXPECT_EQ(mem.f32(character.player_record(mem) + 0xC), 0.0f);
    }
    EXPECT_NE(static_cast<float>(double{0.1f} + 0.23 * 9.0), 0.1f + static_cast<float>(0.23) * 9.0f)
        << "single rounding would differ";
}

}  // namespace
