// The surface sequence's two character modes: pressing against a surface
// (the placement by the surface's kind, the abort, the sidle and the two ways
// of leaving) and turning away (the two motion sets, the mirrored loop and
// the end), each handing the task back when the sequence flag goes.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_017.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;

// These two are the guest addresses of the modes under test, called directly through run with a
// direction code. The two handler addresses below are not called here, only compared with the
// task's word at +0x1C to see who owns the task after a call.
constexpr uint32_t press = 0x801EBCC4;
constexpr uint32_t turn = 0x801ED2D4;
constexpr uint32_t sequence_handler = 0x8037BE10;
constexpr uint32_t character_handler_address = 0x801E5010;

// Six different heights, so the start of a recorded ray tells which global it was read from. They
// are exact in binary, which lets the float comparisons be for equality: from a player at y 2, h2
// gives 12.25 and h5 gives 11.5.
constexpr double h1 = 12.5, h2 = 10.25, h3 = 8.5, h4 = 6.75, h5 = 9.5, h6 = 7.25;

// Each test sets up guest memory as if the sequence were under way, makes single calls of one mode
// and reads the outcome from the same memory. No effect handler runs in between, so the phase byte
// and direction code are whatever the test supplies.
class SurfaceSequence : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        // Rays can then hit only the walls a test adds itself.
        world->quads.clear();
        mem.write_f64(g::surface_leave_ray_height, h1);
        mem.write_f64(g::surface_entry_ray_height, h2);
        mem.write_f64(g::surface_kind23_ray_height, h3);
        mem.write_f64(g::surface_kind23_second_ray_height, h4);
        mem.write_f64(g::surface_kind28_ray_height, h5);
        mem.write_f64(g::surface_kind28_second_ray_height, h6);
        // Differs from the 1.0 and 1.5 the tests give the running motion, so a rate of 0.625 after
        // a turn entry must have come from this global.
        mem.write_f32(g::turn_away_step_rate, 0.625f);
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        // Facing vector (0, -1): atan2(1, 0) = 0x800, so Y = 0 (toward +z) and B = 0x1000.
        mem.write_f32(gs::address + gs::surface_facing_x, 0.0f);
        mem.write_f32(gs::address + gs::surface_facing_z, -1.0f);
        // Phase, request and flag 0x40 all start out non-zero, so that their clearing at the end
        // of the sequence can be seen. The turning tests replace the 13 with 42 or 45.
        mem.write_u8(gs::address + gs::surface_sequence_phase, 13);
        mem.write_u32(gs::address + gs::surface_sequence_request, 0x80500000);
        set_flags(0x0040);
        set_player(10.0f, 0.0f, 20.0f, 0x0123);
        // The task starts in the sequence handler's hands; a mode that gives it back must
        // overwrite this word with the character handler's address.
        mem.write_u32(character.task + 0x1C, sequence_handler);
    }
    void run(uint32_t mode, uint32_t d) { call_state(mode, d); }
    // Replaces the whole halfword, so flags other than those passed are dropped.
    void set_flags(uint16_t f) { mem.write_u16(gs::address + gs::control_flags, f); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }
    uint32_t handler_word() const { return mem.u32(character.task + 0x1C); }
    uint16_t frame_now() const { return mem.u16(character.model + 0x20); }
    float x() const { return mem.f32(character.player_record(mem) + 4); }
    float z() const { return mem.f32(character.player_record(mem) + 0xC); }
    // The first argument of the recorded calls, oldest first. Nothing here clears the record, so
    // in a test that runs a mode several times it covers the earlier runs too.
    std::vector<uint32_t> requests() const {
        std::vector<uint32_t> v;
        for (const auto& c : neighbours->request_byte.calls()) v.push_back(c.a0);
        return v;
    }
    // The state shared by the regular endings of both modes. The handler word is left out because
    // the endings differ: motion 0x168001E leaves it for a later frame, while 0x1680020 and the
    // last turning motions restore it in the same call. The aborted entry ends in another motion
    // and has its own checks.
    void expect_sequence_ended() {
        EXPECT_EQ(motion_id(), 0x1680041u);
        EXPECT_EQ(frame_now(), 0);
        EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
        EXPECT_EQ(mem.u16(character.model + 0x18), 0);
        EXPECT_EQ(flags() & 0x40, 0);
        EXPECT_EQ(work_flags() & 0xC0, 0xC0u);
        EXPECT_EQ(velocity_x(), 0.0f);
        EXPECT_EQ(velocity_z(), 0.0f);
        EXPECT_EQ(mem.u32(character.task + 0x54), 0x0101u);
        EXPECT_EQ(mem.u8(gs::address + gs::surface_sequence_phase), 0);
        EXPECT_EQ(mem.u32(gs::address + gs::surface_sequence_request), 0u);
    }
};

// ---- pressing against a surface -----------------------------------------------

struct EntryRow {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    uint8_t kind;         // of the surface ahead (0: none)
    uint8_t sidle_kind;   // of the surface along the sidle (kinds 23, 28; 0: none)
    uint32_t state;
    // 29 goes with bit 0x2 in the flags: the motion is played backwards and so starts from its far
    // end.
    uint16_t frame;
    uint16_t anim_flags;
    float x, z;           // the player afterwards
    // The test puts 0x77 there beforehand: 0x77 means the entry left the mask alone, 0 that it
    // cleared it, 0x0101 that the abort restored the normal mask.
    uint32_t part_mask;
    std::vector<uint32_t> requests;
    // Rays cast in the call: one ahead, then for kinds 23 and 28 one or two along the sidle.
    size_t casts;
};
// Lets GoogleTest print a failing row by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const EntryRow& r) { return os << r.name; }
class PressEntry : public SurfaceSequence, public ::testing::WithParamInterface<EntryRow> {};

TEST_P(PressEntry, TheSurfaceKindPlacesTheCharacter) {
    const EntryRow& r = GetParam();
    if (r.kind != 0) world->wall_z(24.0f, 0.0f, 20.0f, -10.0f, 40.0f, r.kind);
    // The side wall stands 6 units from the player's x of 10, within the ray's reach of 10. It
    // begins at z 24.5, beyond the front wall, because the sidle ray runs at z 27.
    if (r.sidle_kind != 0) {
        // Kind 23 sidles toward -x (Z = 0x1800), kind 28 toward +x (Z = 0x800).
        if (r.kind == 23) world->wall_x(4.0f, -10.0f, 40.0f, 24.5f, 40.0f, r.sidle_kind);
        else world->wall_x(16.0f, -10.0f, 40.0f, 24.5f, 40.0f, r.sidle_kind);
    }
    set_player(10.0f, 0.0f, 20.0f, 0);
    // Frame 5 and flag 0x40 match no expected result, so both must be rewritten by the entry,
    // while the rate of 1.5 must survive it.
    set_motion(0x1680041, 5, 0x40, 1.5f);
    mem.write_u32(character.task + 0x54, 0x77);
    // Bit 0x40 is set beforehand because the entry has to clear it as well as set 0x80.
    mem.write_u32(character.task + 0x2C, 0x41);
    set_velocity(1.0f, 2.0f);
    const size_t steps = animation->step.calls().size();
    run(press, 0);
    EXPECT_EQ(motion_id(), r.state);
    EXPECT_EQ(frame_now(), r.frame);
    EXPECT_EQ(motion_flags(), r.anim_flags);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.5f) << "the rate kept";
    EXPECT_EQ(x(), r.x);
    EXPECT_EQ(z(), r.z);
    EXPECT_EQ(mem.u32(character.task + 0x54), r.part_mask);
    EXPECT_EQ(requests(), r.requests);
    EXPECT_EQ(world->segments.size(), r.casts);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(velocity_z(), 0.0f);
    EXPECT_EQ(work_flags() & 0xC0, 0x80u);
    EXPECT_EQ(animation->step.calls().size(), steps + 2) << "the in-place step and the tail's step";
    EXPECT_EQ(mem.u8(g::sidle_direction), 0);
    // The abort. The player must be back at (10, 20) even in the kind 23 row, where the failed
    // sidle ray had been cast from a shifted point, and the task is returned within this call.
    if (r.state == 0x1680007) {
        EXPECT_EQ(player_yaw(), 0) << "the yaw from before (kind 23 had turned it to 0x1800)";
        EXPECT_EQ(flags() & 0x40, 0);
        EXPECT_EQ(mem.u8(gs::address + gs::surface_sequence_phase), 0);
        EXPECT_EQ(mem.u32(gs::address + gs::surface_sequence_request), 0u);
        EXPECT_EQ(handler_word(), character_handler_address);
    } else {
        EXPECT_EQ(player_yaw(), r.kind == 23 ? 0x1800 : r.kind == 28 ? 0x0800 : 0) << "Y, or the sidle heading";
        EXPECT_EQ(flags() & 0x40, 0x40);
        EXPECT_EQ(handler_word(), sequence_handler) << "the sequence goes on";
    }
}

// Kind 28 mirrors kind 23: placed at z 22 and offset to z 27, its ray toward +x hits the wall at
// 16, giving x = 16 - 4.5 = 11.5 and z = 27 - 5 = 22. Its flags add the mirror bit 0x10 to the
// backwards bit 0x2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PressEntry,
    ::testing::Values(
        EntryRow{"kind_10", 10, 0, 0x168001E, 0, 0x0, 10.0f, 24.0f - 5.0f, 0x77, {}, 1},
        EntryRow{"kind_27", 27, 0, 0x1680020, 29, 0x2, 10.0f, 24.0f - 3.0f, 0x0, {3}, 1},
        // Placed 2 off (z 22), offset 5 back (z 27), the sidle wall hit at x 4: 4 + 4.5 and 27 − 5.
        EntryRow{"kind_23", 23, 9, 0x168002F, 29, 0x2, 4.0f + 4.5f, 22.0f, 0x0, {3}, 3},
        EntryRow{"kind_23_sidle_kind_3_skips_the_second_ray", 23, 3, 0x168002F, 29, 0x2, 4.0f + 4.5f, 22.0f, 0x0, {3}, 2},
        EntryRow{"kind_28", 28, 9, 0x168002F, 29, 0x12, 16.0f - 4.5f, 22.0f, 0x0, {3}, 3},
        EntryRow{"kind_23_nothing_along_aborts", 23, 0, 0x1680007, 0, 0x0, 10.0f, 20.0f, 0x0101, {}, 2},
        EntryRow{"other_kind_aborts", 5, 0, 0x1680007, 0, 0x0, 10.0f, 20.0f, 0x0101, {}, 1},
        EntryRow{"no_surface_aborts", 0, 0, 0x1680007, 0, 0x0, 10.0f, 20.0f, 0x0101, {}, 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SurfaceSequence, TheEntryRaysRunAtTheirHeights) {
    world->wall_z(24.0f, 0.0f, 20.0f, -10.0f, 40.0f, 28);
    world->wall_x(16.0f, -10.0f, 40.0f, 24.5f, 40.0f, 9);
    // A player at y 2 shows that the heights are added to the player's own y and not used as
    // absolute ones.
    set_player(10.0f, 2.0f, 20.0f, 0);
    set_motion(0x1680041, 5, 0, 1.0f);
    run(press, 0);
    // Must stop the test on failure, since the lines below index three segments.
    ASSERT_EQ(world->segments.size(), 3u);
    EXPECT_EQ(world->segments[0].from[1], static_cast<float>(2.0 + h2));
    EXPECT_EQ(world->segments[0].to[2], 30.0f) << "10 ahead";
    EXPECT_EQ(world->segments[1].from[1], static_cast<float>(2.0 + h5));
    EXPECT_EQ(world->segments[1].from[0], 10.0f);
    // The wall at 24 less the placing distance of 2, plus the offset of 5.
    EXPECT_EQ(world->segments[1].from[2], 27.0f) << "from the offset point";
    EXPECT_EQ(world->segments[1].to[0], 20.0f);
    EXPECT_EQ(world->segments[2].from[1], static_cast<float>(2.0 + h6));
    EXPECT_EQ(world->segments[2].from[0], 8.0f) << "2 behind";
    EXPECT_EQ(world->segments[2].to[0], 20.0f);
    EXPECT_EQ(player_yaw(), 0x800) << "the sidle heading";
}

struct SidleRow {
    uint32_t d;
    // In these flags 0x1 pauses the loop, 0x2 plays it backwards and 0x0300 are the repeat bits.
    uint16_t before, after;
};
std::ostream& operator<<(std::ostream& os, const SidleRow& r) { return os << "d" << r.d; }
class Sidle : public SurfaceSequence, public ::testing::WithParamInterface<SidleRow> {};

TEST_P(Sidle, TheDirectionPlaysPausesOrReversesTheLoop) {
    const SidleRow& r = GetParam();
    set_motion(0x168001F, 4, r.before, 1.0f);
    // No row passes 9, so the mode must have stored the direction itself.
    mem.write_u8(g::sidle_direction, 9);
    run(press, r.d);
    EXPECT_EQ(motion_id(), 0x168001Fu);
    EXPECT_EQ(motion_flags(), r.after);
    // The code is stored as passed, even the 7 that the mode treats as a pause.
    EXPECT_EQ(mem.u8(g::sidle_direction), r.d);
    EXPECT_EQ(handler_word(), sequence_handler);
}

// Pausing drops the repeat bits but keeps the backwards bit, so 0x0302 becomes 0x0003. Directions
// 1 and 2 clear the pause, set 0x0100 and choose the way: 0x0003 becomes 0x0100 going forward,
// 0x0001 becomes 0x0102 going back.
INSTANTIATE_TEST_SUITE_P(Directions, Sidle,
                         ::testing::Values(SidleRow{0, 0x0301, 0x0001}, SidleRow{0, 0x0302, 0x0003},
                                           SidleRow{1, 0x0003, 0x0100}, SidleRow{2, 0x0001, 0x0102},
                                           SidleRow{7, 0x0100, 0x0001}));

// Kind 10 leaves through 0x168001E backwards from frame 29, another kind through 0x1680020
// forwards from frame 0. From 0x0113 both drop the pause and repeat bits and keep the mirror bit
// 0x10, which gives 0x12 and 0x10.
TEST_F(SurfaceSequence, LeavingTheSidleByTheKindOfTheLastHit) {
    for (uint8_t kind : {10, 4}) {
        world->quads.clear();
        world->wall_z(24.0f, 0.0f, 20.0f, -10.0f, 40.0f, kind);
        set_player(10.0f, 0.0f, 20.0f, 0);
        set_motion(0x168001F, 4, 0x0113, 1.0f);
        run(press, 3);
        EXPECT_EQ(motion_id(), kind == 10 ? 0x168001Eu : 0x1680020u);
        EXPECT_EQ(frame_now(), kind == 10 ? 29 : 0);
        EXPECT_EQ(motion_flags(), kind == 10 ? 0x12 : 0x10);
        // The last segment is taken because the record grows over both passes of the loop.
        EXPECT_EQ(world->segments.back().from[1], static_cast<float>(h1));
        EXPECT_EQ(mem.u8(g::sidle_direction), 3);
    }
    // No hit: the kind left by an earlier cast decides.
    world->quads.clear();
    // The last hit was on kind 4, so without this write the ray that misses would lead to
    // 0x1680020.
    mem.write_u8(gs::address + gs::cast_surface_type, 10);
    set_motion(0x168001F, 4, 0x0001, 1.0f);
    run(press, 3);
    EXPECT_EQ(motion_id(), 0x168001Eu);
}

TEST_F(SurfaceSequence, LeavingThroughTheFirstFormEndsWithoutTheHandlerThatFrame) {
    set_motion(0x168001E, 1, 0x2, 1.5f);  // played backwards, the step reaches frame 0
    set_velocity(1.0f, 2.0f);
    // Starts with neither bit of 0xC0 set, so the ending has to set both.
    mem.write_u32(character.task + 0x2C, 0);
    mem.write_u16(character.model + 0x18, 0x1234);
    run(press, 0);
    expect_sequence_ended();
    EXPECT_EQ(requests(), std::vector<uint32_t>{13});
    EXPECT_EQ(handler_word(), sequence_handler) << "not reinstalled in this frame";
}

// The backwards bit tells entering from leaving: 0x168001E played forwards is the way in and
// finishes in the paused sidle loop, whereas played backwards it finishes the sequence.
TEST_F(SurfaceSequence, TheFirstFormWithoutTheBackwardsBitTakesUpTheSidleAgain) {
    set_motion(0x168001E, 11, 0x0, 1.5f);
    mem.write_u8(g::sidle_direction, 2);
    run(press, 0);
    EXPECT_EQ(motion_id(), 0x168001Fu);
    EXPECT_EQ(frame_now(), 0);
    EXPECT_EQ(motion_flags(), 0x1);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
    EXPECT_EQ(mem.u8(g::sidle_direction), 0);
    set_motion(0x168001E, 3, 0x2, 1.5f);
    run(press, 0);
    EXPECT_EQ(motion_id(), 0x168001Eu) << "waits for the motion's end";
}

// The backwards bit means the reverse of what it does for 0x168001E: 0x1680020 is entered
// backwards and left forwards. Forwards it therefore ends the sequence, and backwards, in the
// second half, it leads into the sidle.
TEST_F(SurfaceSequence, TheSecondFormEndsTheSequenceAndHandsTheTaskBackAtOnce) {
    set_motion(0x1680020, 11, 0x0, 1.5f);
    run(press, 0);
    expect_sequence_ended();
    EXPECT_EQ(requests(), std::vector<uint32_t>{13});
    EXPECT_EQ(handler_word(), character_handler_address);
    // The first run cleared the flag and gave the task back; both are put back so that the second
    // run starts inside a sequence.
    set_flags(0x40);
    mem.write_u32(character.task + 0x1C, sequence_handler);
    set_motion(0x1680020, 1, 0x2, 1.5f);
    run(press, 0);
    EXPECT_EQ(motion_id(), 0x168001Fu);
    EXPECT_EQ(motion_flags(), 0x1);
    EXPECT_EQ(handler_word(), sequence_handler);
}

// 0x12 becomes 0x11: the backwards bit goes, the pause bit comes and the mirror bit stays, so a
// kind 28 entry sidles mirrored. The direction 2 passed in is not acted on in this call; the loop
// starts paused with direction 0.
TEST_F(SurfaceSequence, TakingUpTheSidleKeepsTheMirrorBit) {
    for (uint16_t before : {uint16_t{0x12}, uint16_t{0x02}}) {
        set_motion(0x168002F, 1, before, 0.5f);  // backwards: ends at frame 0
        run(press, 2);
        EXPECT_EQ(motion_id(), 0x168001Fu);
        EXPECT_EQ(frame_now(), 0);
        EXPECT_EQ(motion_flags(), before == 0x12 ? 0x11 : 0x01);
        EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
        EXPECT_EQ(mem.u8(g::sidle_direction), 0);
    }
}

// ---- turning away ---------------------------------------------------------------

TEST_F(SurfaceSequence, TurnEntryBySetTheFiveUnitStepOnlyForTheSecond) {
    for (uint8_t phase : {42, 45}) {
        mem.write_u8(gs::address + gs::surface_sequence_phase, phase);
        // Facing +x while the sequence wants yaw 0 shows the order of the steps: the five units go
        // along the old heading, to x 15. Turning first would have moved z to 25 instead.
        set_player(10.0f, 0.0f, 20.0f, 0x0800);  // facing +x
        set_motion(0x1680041, 5, 0x3, 1.5f);
        set_velocity(1.0f, 2.0f);
        mem.write_u32(character.task + 0x2C, 0x41);
        const size_t steps = animation->step.calls().size();
        run(turn, 0);
        EXPECT_EQ(motion_id(), phase == 42 ? 0x1680018u : 0x168001Bu);
        EXPECT_EQ(frame_now(), 0);
        EXPECT_EQ(motion_flags(), 0x10);
        EXPECT_EQ(mem.f32(character.model + 0x24), 0.625f);
        EXPECT_EQ(x(), phase == 42 ? 10.0f : 15.0f);
        EXPECT_EQ(z(), 20.0f);
        EXPECT_EQ(player_yaw(), 0) << "(atan2(1, 0) + 0x1800) & 0x1FFF";
        // The whole word is compared here: 0x41 loses 0x40, gains 0x80 and keeps bit 0x01.
        EXPECT_EQ(work_flags(), 0x81u);
        EXPECT_EQ(velocity_x(), 0.0f);
        EXPECT_EQ(animation->step.calls().size(), steps + 2);
        EXPECT_EQ(handler_word(), sequence_handler);
    }
}

// The loop is chosen by the phase byte and not by the motion that led to it, so each start motion
// is tried under both phases: 0x1680018 under phase 45 goes to 0x1680030.
TEST_F(SurfaceSequence, TheTurnStartRunsIntoTheLoopOfItsSet) {
    for (uint8_t phase : {42, 45}) {
        mem.write_u8(gs::address + gs::surface_sequence_phase, phase);
        for (uint32_t start : {0x1680018u, 0x168001Bu}) {
            set_motion(start, 11, 0x10, 0.625f);
            run(turn, 0);
            EXPECT_EQ(motion_id(), phase == 42 ? 0x1680019u : 0x1680030u);
            EXPECT_EQ(frame_now(), 0);
            EXPECT_EQ(motion_flags(), 0x10);
            EXPECT_EQ(mem.f32(character.model + 0x24), 0.625f);
        }
    }
}

struct LoopRow {
    const char* name;
    uint32_t state;
    uint16_t frame;  // 11: the step ends the motion
    uint16_t before;
    uint32_t d;
    uint32_t after_state;
    uint16_t after_flags;
    uint16_t after_frame;
};
std::ostream& operator<<(std::ostream& os, const LoopRow& r) { return os << r.name; }
class TurnLoop : public SurfaceSequence, public ::testing::WithParamInterface<LoopRow> {};

TEST_P(TurnLoop, TheLoopMirrorsItselfUntilDirectionThree) {
    const LoopRow& r = GetParam();
    // Phase 42 for all rows, which is why even loop 0x1680030 leaves through 0x168001A.
    mem.write_u8(gs::address + gs::surface_sequence_phase, 42);
    set_motion(r.state, r.frame, r.before, 0.625f);
    run(turn, r.d);
    EXPECT_EQ(motion_id(), r.after_state);
    EXPECT_EQ(motion_flags(), r.after_flags);
    EXPECT_EQ(frame_now(), r.after_frame);
}

// A loop that has ended or is paused flips the mirror bit, whether it restarts or leaves: 0x0010
// becomes 0x0000 and back. A restart also clears the pause bit, 0x0001 to 0x0010, but leaving
// keeps it, 0x0001 to 0x0011. While the loop still runs, direction 3 only removes the repeat bits,
// so that it can come to an end.
INSTANTIATE_TEST_SUITE_P(
    Rows, TurnLoop,
    ::testing::Values(LoopRow{"running_d3_clears_the_repeat_bits", 0x1680019, 2, 0x0310, 3, 0x1680019, 0x0010, 2},
                      LoopRow{"running_d1_nothing", 0x1680019, 2, 0x0310, 1, 0x1680019, 0x0310, 2},
                      LoopRow{"ended_restarts_mirrored", 0x1680019, 11, 0x0010, 1, 0x1680019, 0x0000, 0},
                      LoopRow{"paused_restarts_mirrored", 0x1680019, 2, 0x0001, 0, 0x1680019, 0x0010, 0},
                      LoopRow{"ended_d3_to_the_last", 0x1680019, 11, 0x0010, 3, 0x168001A, 0x0000, 0},
                      LoopRow{"loop_1c_is_a_loop", 0x168001C, 11, 0x0000, 2, 0x168001C, 0x0010, 0},
                      LoopRow{"loop_30_paused_d3_to_the_last_of_set_42", 0x1680030, 2, 0x0001, 3, 0x168001A, 0x0011, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SurfaceSequence, TheLastMotionEndsTheSequenceAndHandsTheTaskBackInTheSameCall) {
    for (uint32_t last : {0x168001Au, 0x168001Du}) {
        // The ending clears the flag, phase and request and changes the handler word, so the
        // second motion needs them set again.
        set_flags(0x0040);
        mem.write_u8(gs::address + gs::surface_sequence_phase, 42);
        mem.write_u32(gs::address + gs::surface_sequence_request, 0x80500000);
        mem.write_u32(character.task + 0x1C, sequence_handler);
        mem.write_u32(character.task + 0x2C, 0);
        mem.write_f32(character.task + 0x44, 3.0f);
        set_motion(last, 3, 0x10, 0.625f);
        // Direction 3 does not cut the last motion short.
        run(turn, 3);
        EXPECT_EQ(motion_id(), last) << "waits for the motion's end";
        set_motion(last, 11, 0x10, 0.625f);
        run(turn, 0);
        expect_sequence_ended();
        EXPECT_EQ(mem.f32(character.task + 0x44), 0.0f) << "the whole velocity";
        // Unlike the pressing mode, which sends request 13 when it ends, this ending sends none,
        // over both motions.
        EXPECT_TRUE(requests().empty());
        EXPECT_EQ(handler_word(), character_handler_address);
    }
}

}  // namespace
