// Climbing: the test at head and foot height, the start by the surface's
// kind, the pull toward the wall point and the pull-up, and the climb's
// endings in the walk, the crawl or a fall.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <ostream>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_017.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;

constexpr uint32_t climb = 0x801ED72C;

class ClimbMode : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        neighbours.reset();
        neighbours = std::make_unique<NeighbourStandIns>(false);  // the climb runs for real
        world->quads.clear();
        mem.write_f64(g::climb_drop_height, 1.7);
        // This mask is the value the walk ending is later expected to put at task + 0x54.
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        set_player(10.0f, 0.0f, 20.0f, 0);
    }
    uint32_t run(uint32_t result) { return call_state(climb, result).v0_u32(); }
    void set_flags(uint16_t f) { mem.write_u16(gs::address + gs::control_flags, f); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }
    uint32_t record() const { return character.player_record(mem); }
    // A climbable face 4 ahead at foot height (its top below the head ray).
    Quad& face_ahead(uint8_t kind, float top = 10.0f) { return world->wall_z(24.0f, 0.0f, 20.0f, -5.0f, top, kind); }
};

// The snapshot is taken after the motion is set, so the test's own writes do not count. A failed
// climb may then change only the surface record the ray cast fills; motion, velocity and ledge
// point must stay as they were.
TEST_F(ClimbMode, AnythingAtHeadHeightFailsTheTest) {
    face_ahead(14, 40.0f);  // reaches the head ray too
    set_motion(0x1680041, 3, 0x10, 1.5f);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(run(0), 0u);
    EXPECT_EQ(unexpected_changes(before, {{gs::address + gs::cast_surface_type, 0x36}}), "");
    EXPECT_EQ(world->segments.size(), 1u) << "the foot ray is not cast";
}

// Rows with result 0 leave the remaining fields at zero, because the test returns before it reads
// them.
struct KindRow {
    uint8_t kind;
    uint32_t result;  // v0
    uint32_t state;
    uint32_t part_mask;
    bool placed;      // the player put 3.0 short of the hit
};
// The cast to int matters: a uint8_t would be streamed as a character, and the failing kind would
// be unreadable in the test's output.
std::ostream& operator<<(std::ostream& os, const KindRow& r) { return os << int{r.kind}; }
class ClimbStart : public ClimbMode, public ::testing::WithParamInterface<KindRow> {};

TEST_P(ClimbStart, TheSurfacesKindChoosesTheClimb) {
    const KindRow& r = GetParam();
    face_ahead(r.kind);
    set_motion(0x1680041, 3, 0x10, 1.5f);
    set_velocity(1.0f, 2.0f);
    // Bit 0x01 stands beside 0x40 and 0x20 to show that the start clears just those two and does
    // not zero the word.
    mem.write_u32(character.task + 0x2C, 0x61);
    mem.write_u32(character.task + 0x54, 0x77);
    // A marker value: a refused kind must leave it alone, while an accepted one overwrites it with
    // the wall's angle.
    mem.write_u16(g::ledge_wall_angle, 0x1234);
    EXPECT_EQ(run(0), r.result);
    if (r.result == 0) {
        EXPECT_EQ(motion_id(), 0x1680041u);
        EXPECT_EQ(velocity_x(), 1.0f);
        EXPECT_EQ(mem.u16(g::ledge_wall_angle), 0x1234);
        return;
    }
    EXPECT_EQ(motion_id(), r.state);
    EXPECT_EQ(mem.u16(character.model + 0x20), 0);
    EXPECT_EQ(motion_flags(), 0);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.5f) << "the rate kept";
    EXPECT_EQ(mem.u32(character.task + 0x54), r.part_mask);
    EXPECT_EQ(work_flags(), 0x01u) << "0x40 and 0x20 cleared";
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(velocity_z(), 0.0f);
    // A full turn is 0x2000, so atan2(1, 0) is a quarter turn, 0x800. Adding 0x1800 gives 0x2000,
    // which the mask wraps to 0, the heading the player already has.
    EXPECT_EQ(mem.u16(g::ledge_wall_angle), 0) << "(atan2(1, 0) + 0x1800) & 0x1FFF";
    // Kind 14 moves the player at once, to z = 21. The other climbs leave the player at z = 20 and
    // store the hit point, which the pull-up uses as its target in later frames.
    if (r.placed) {
        EXPECT_EQ(mem.f32(record() + 0xC), 24.0f - 3.0f);
        EXPECT_EQ(mem.f32(record() + 4), 10.0f);
    } else {
        EXPECT_EQ(mem.f32(g::ledge_wall_x), 10.0f);
        EXPECT_EQ(mem.f32(g::ledge_wall_z), 24.0f);
        EXPECT_EQ(mem.f32(record() + 0xC), 20.0f) << "the position stays";
    }
}

// Kinds 16 and 34 share a motion and differ only in the part mask, so the mask has to be checked
// along with the state. Kinds 2 and 17 are refused although the foot ray hits them.
INSTANTIATE_TEST_SUITE_P(Kinds, ClimbStart,
                         ::testing::Values(KindRow{14, 1, 0x1680023, 0xE, true}, KindRow{15, 1, 0x1680024, 0xC, false},
                                           KindRow{16, 1, 0x1680025, 0xC, false}, KindRow{34, 1, 0x1680025, 0x0, false},
                                           KindRow{2, 0, 0, 0, false}, KindRow{17, 0, 0, 0, false}));

// With no quads both rays miss. The second segment shows that a clear head ray leads on to the
// foot ray, in contrast to the head-height test, which stops after one.
TEST_F(ClimbMode, NoFaceAtTheFeetFailsTheTest) {
    set_motion(0x1680030, 0, 0, 1.0f);
    EXPECT_EQ(run(0), 0u);
    EXPECT_EQ(world->segments.size(), 2u);
}

TEST_F(ClimbMode, ThePullUpApproachesOnlyWhileTheResultIsZero) {
    // The approach step is replaced by a recorder, so the player does not move and the arguments
    // can be read back.
    testbench::PatchedEntryFake step(0x801F13B8, velquora::section_17::step_toward_spot_and_heading);
    mem.write_f32(g::ledge_wall_x, 11.0f);
    mem.write_f32(g::ledge_wall_y, 6.5f);
    mem.write_f32(g::ledge_wall_z, 24.0f);
    mem.write_u16(g::ledge_wall_angle, 0x0100);
    for (uint32_t id : {0x1680024u, 0x1680025u}) {
        // Clearing per motion keeps the count of one meaningful for the second id as well.
        step.clear_calls();
        set_motion(id, 4, 0, 1.25f);
        mem.write_u32(character.task + 0x2C, 0);
        EXPECT_EQ(run(0), 1u);
        EXPECT_EQ(work_flags(), 0x80u);
        ASSERT_EQ(step.calls().size(), 1u);
        EXPECT_EQ(step.calls()[0].f12, 11.0f);
        EXPECT_EQ(step.calls()[0].f14, 6.5f);
        // Under the MIPS o32 convention only the first two floats travel in f12 and f14. The third
        // and fourth arrive as raw bits in a2 and a3, hence the bit_cast, and the fifth argument
        // is on the stack. The step length is 1.0, not the motion's rate of 1.25.
        EXPECT_EQ(step.calls()[0].a2, std::bit_cast<uint32_t>(24.0f));
        EXPECT_EQ(step.calls()[0].a3, std::bit_cast<uint32_t>(1.0f));
        EXPECT_EQ(step.calls()[0].stack[0], 0x0100u);
        EXPECT_EQ(motion_id(), id);
    }
}

// The nonzero result ends the pull-up, and the surface at the feet is tested again: kind 34 goes
// on to its own climb at the same height, while kind 15 stands for the ordinary ending, which
// lowers the player. Both keep the rate of 1.25.
TEST_F(ClimbMode, AtTheEndOfThePullUpTheFootSurfaceChoosesTheEnding) {
    for (uint8_t kind : {34, 15}) {
        world->quads.clear();
        face_ahead(kind);
        neighbours->request_byte.clear_calls();
        set_motion(0x1680025, 4, 0, 1.25f);
        set_player(10.0f, 1.0f, 20.0f, 0);
        set_flags(0x0006);
        mem.write_u32(character.task + 0x2C, 0);
        EXPECT_EQ(run(1), 1u);
        EXPECT_EQ(work_flags(), 0xA0u);
        if (kind == 34) {
            EXPECT_EQ(motion_id(), 0x1680031u);
            EXPECT_EQ(flags(), 0x0106);
            ASSERT_EQ(neighbours->request_byte.calls().size(), 1u);
            EXPECT_EQ(neighbours->request_byte.calls()[0].a0, 6u);
            EXPECT_EQ(mem.f32(record() + 8), 1.0f);
        } else {
            EXPECT_EQ(motion_id(), 0x1680026u);
            // The drop height is stored as a double, so the subtraction must happen in double and
            // be rounded once. Done in floats, 1.7f is already slightly too large and the result
            // differs from -0.7f in its last bits.
            EXPECT_EQ(mem.f32(record() + 8), static_cast<float>(1.0 - 1.7)) << "dropped by the double";
            EXPECT_NE(mem.f32(record() + 8), 1.0f - 1.7f) << "not in single precision";
            EXPECT_EQ(neighbours->request_byte.calls().size(), 0u);
        }
        EXPECT_EQ(mem.f32(character.model + 0x24), 1.25f);
    }
}

TEST_F(ClimbMode, TheClimbOntoAFaceAndThePullUpFinishInTheWalk) {
    set_flags(0x0306);
    set_motion(0x1680023, 4, 0, 1.0f);
    mem.write_u32(character.task + 0x2C, 0);
    EXPECT_EQ(run(0), 1u) << "a zero result still answers 1";
    EXPECT_EQ(work_flags(), 0x80u);
    // The second call builds on the first: 0x80 is already set, and the ending adds 0x60 to reach
    // 0xE0. The control flags lose the bits of 0x0006 and keep 0x0300.
    EXPECT_EQ(run(1), 1u);
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    EXPECT_EQ(animation->blend.calls()[0].a2, data.idle_animation.motion_id);
    EXPECT_EQ(animation->blend.calls()[0].stack[1], 10u);
    EXPECT_EQ(work_flags(), 0xE0u);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x0101u);
    EXPECT_EQ(flags(), 0x0300);
    set_flags(0x0006);
    // The pull-up's last motion takes another way into the walk: it starts motion 0x168003E at 29
    // and resets the rate from 0.5 to 1.0, where the endings above carry the rate over.
    set_motion(0x1680026, 4, 0x10, 0.5f);
    EXPECT_EQ(run(1), 1u);
    EXPECT_EQ(motion_id(), 0x168003Eu);
    EXPECT_EQ(mem.u16(character.model + 0x20), 29);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
    EXPECT_EQ(flags(), 0);
}

TEST_F(ClimbMode, TheKind34ClimbEndsInTheCrawlOrAFall) {
    set_flags(0x0F06);
    set_motion(0x1680031, 4, 0x0000, 1.0f);
    set_velocity(1.0f, 2.0f);
    mem.write_u32(character.task + 0x2C, 0);
    neighbours->part_points.clear_calls();
    EXPECT_EQ(run(1), 1u);
    EXPECT_EQ(motion_id(), 0x1680017u);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0xF181u);
    ASSERT_EQ(neighbours->part_points.calls().size(), 1u);
    EXPECT_EQ(neighbours->part_points.calls()[0].a0, character.task);
    EXPECT_EQ(neighbours->part_points.calls()[0].a1, 0u);
    EXPECT_EQ(work_flags(), 0xC0u);
    EXPECT_EQ(flags(), 0x0F00);
    EXPECT_EQ(velocity_x(), 0.0f);
    set_flags(0x0F06);
    // The same motion and result as before, now with 0x0002 in the motion's flags, which turns the
    // crawl into a fall.
    set_motion(0x1680031, 4, 0x0002, 1.0f);
    mem.write_u32(character.task + 0x2C, 0);
    mem.write_f32(character.task + 0x44, 3.0f);
    EXPECT_EQ(run(1), 1u);
    EXPECT_EQ(motion_id(), 0x1680053u);
    EXPECT_EQ(work_flags(), 0x60u) << "0x80 cleared after 0x60";
    EXPECT_EQ(mem.f32(character.task + 0x44), 0.0f);
    // The fall clears 0x0500 and leaves 0x0006 set, giving 0x0A06; the crawl does the reverse,
    // clearing 0x0006 and keeping 0x0F00.
    EXPECT_EQ(flags(), 0x0F06 & 0xFAFF);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x010Du);
    // With a zero result the 0x0002 flag alone does not start the fall; the motion has to finish
    // first.
    set_motion(0x1680031, 4, 0x0002, 1.0f);
    EXPECT_EQ(run(0), 1u);
    EXPECT_EQ(motion_id(), 0x1680031u);
}

}  // namespace
