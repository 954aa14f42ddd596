// Crawling: getting down and back up, the crawl step with its probes in
// front, behind and above, crawling on the spot, standing up, dropping back
// over an edge and crawling off a front edge into the fall.
#include <gtest/gtest.h>

#include <bit>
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

constexpr uint32_t crawl = 0x801E95D4;
constexpr uint32_t scene_camera_flag = 0xBA3;  // game_state byte

// A deep side has no floor at all past the edge, while a step side has one 10 lower. The probe
// reaches 18 below the player, so it finds the lower floor of a step and finds nothing over a deep
// drop.
enum class Ground { flat, deep_front, step_front, deep_back, step_back };

// Runs the crawl routine for one frame at a time against a floor drawn by the test. A test sets
// the motion, the flags and the velocity, calls run() with an animation result and a direction,
// and then reads the new state back from the model, the task and the game state.
class Crawl : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        // The base's set is released before the new one is built. A plain assignment would
        // construct the second set while the first still held the same entries.
        neighbours.reset();
        neighbours = std::make_unique<NeighbourStandIns>(false);  // the crawl runs for real
        // The spot counts as clear unless a test scripts a 0, because a failed spot test overrides
        // the direction and would hide what the other cases check.
        neighbours->spot_is_clear.script_returns({}, 1);
        // Drops the floors of the base fixture, so the casts meet nothing but what the test draws
        // itself.
        world->quads.clear();
        // This is the mask the task should have again once the character stands. The crawl and
        // fall masks, 0xF181 and 0x010D, differ from it.
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        // Kind 0 leaves the choice to the direction and the probes. Kinds 0x11 and 0x14 change the
        // outcome and are set by the rows that need them.
        mem.write_u8(gs::address + gs::ground_kind, 0);
        // Facing +z (yaw 0): the front probe at z 24, the back probe at z 14.
        set_player(10.0f, 0.5f, 20.0f, 0);
    }
    // The floor at y 0 around the player; in front (z > 22) or behind (z < 16)
    // it drops away by the ground's depth.
    void ground(Ground kind, uint8_t surface = 1) {
        // In each case the floor still lies under the player at z 20. What differs is whether the
        // front probe at z 24 or the back probe at z 14 is still over it.
        switch (kind) {
            case Ground::flat: world->floor(0.0f, 0.0f, 20.0f, 0.0f, 40.0f, surface); break;
            // The floor ends at z 22, so the front probe at z 24 has nothing below it.
            case Ground::deep_front: world->floor(0.0f, 0.0f, 20.0f, 0.0f, 22.0f, surface); break;
            case Ground::step_front:
                world->floor(0.0f, 0.0f, 20.0f, 0.0f, 22.0f, surface);
                world->floor(-10.0f, 0.0f, 20.0f, 22.0f, 40.0f, surface);
                break;
            // The floor starts at z 16, so the back probe at z 14 has nothing below it.
            case Ground::deep_back: world->floor(0.0f, 0.0f, 20.0f, 16.0f, 40.0f, surface); break;
            case Ground::step_back:
                world->floor(0.0f, 0.0f, 20.0f, 16.0f, 40.0f, surface);
                world->floor(-10.0f, 0.0f, 20.0f, 0.0f, 16.0f, surface);
                break;
        }
    }
    // Lies 14.5 above the player's y of 0.5, low enough to refuse standing up.
    void ceiling() { world->floor(15.0f, 0.0f, 20.0f, 0.0f, 40.0f, 3); }
    // A result of 0 means the current animation is still running and 1 means it has ended. The
    // directions used are 1 forward, 2 backward, 3 stand up and 4 get up; other codes count as no
    // direction.
    void run(uint32_t result, uint32_t direction = 0) { call_state(crawl, result, direction); }
    void set_flags(uint16_t f) { mem.write_u16(gs::address + gs::control_flags, f); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }
    uint16_t frame_now() const { return mem.u16(character.model + 0x20); }
    float rate() const { return mem.f32(character.model + 0x24); }
    uint32_t part_mask() const { return mem.u32(character.task + 0x54); }
    float velocity_y() const { return mem.f32(character.task + 0x44); }
    // Collects the first argument of each recorded request in call order, so a test can compare
    // the whole list and also notice an extra request.
    std::vector<uint32_t> requests() const {
        std::vector<uint32_t> v;
        for (const auto& c : neighbours->request_byte.calls()) v.push_back(c.a0);
        return v;
    }
};

TEST_F(Crawl, CalledInAnyOtherStateItGetsDown) {
    // Three motions from outside the crawl. The entry does not wait for them to end: it happens
    // with result 0.
    for (uint32_t from : {0x1680041u, 0x168003Fu, 0x1680031u}) {
        // The recorders are emptied for each starting state, because the checks below expect
        // exactly one call per pass.
        neighbours->request_byte.clear_calls();
        neighbours->part_points.clear_calls();
        set_motion(from, 7, 0x13, 1.5f);
        // Starts with 0x80 set so that its clearing shows: 0xE1 becomes 0x61 and the other bits
        // stay.
        mem.write_u32(character.task + 0x2C, 0xE1);
        mem.write_f32(character.task + 0x40, 1.0f);
        mem.write_f32(character.task + 0x44, 2.0f);
        mem.write_f32(character.task + 0x48, 3.0f);
        set_flags(0x0006);
        run(0, 1);
        EXPECT_EQ(requests(), std::vector<uint32_t>{6});
        EXPECT_EQ(motion_id(), 0x1680012u);
        EXPECT_EQ(frame_now(), 0);
        EXPECT_EQ(motion_flags(), 0);
        EXPECT_EQ(rate(), 0.5f);
        EXPECT_EQ(part_mask(), 0xF181u);
        ASSERT_EQ(neighbours->part_points.calls().size(), 1u);
        EXPECT_EQ(neighbours->part_points.calls()[0].a0, character.task);
        EXPECT_EQ(neighbours->part_points.calls()[0].a1, 2u);
        EXPECT_EQ(work_flags(), 0x61u) << "0x80 cleared";
        EXPECT_EQ(velocity_x(), 0.0f);
        EXPECT_EQ(velocity_z(), 0.0f);
        EXPECT_EQ(velocity_y(), 2.0f) << "only the horizontal velocity is zeroed";
        // Bit 0x0100 is added to the 0x0006 set above. The tests for getting up and standing up
        // expect it to be gone again at the end.
        EXPECT_EQ(flags(), 0x0106);
        ASSERT_FALSE(animation->vec5c_all.calls().empty());
        EXPECT_EQ(animation->vec5c_all.calls().back().a1, 0x1680012u);
        // The rate travels as the raw bits of a float in an integer register, so the expected
        // value is converted in the same way.
        EXPECT_EQ(animation->vec5c_all.calls().back().a3, std::bit_cast<uint32_t>(0.5f));
    }
}

// Follows the stages 0x1680012, 0x1680013, 0x1680014 and then 0x1680017. Each moves on when its
// animation ends and otherwise leaves the character as it is.
TEST_F(Crawl, GettingDownRunsToTheCrawlOnTheSpotAndWaitsForEachStagesEnd) {
    ground(Ground::flat);
    set_motion(0x1680012, 5, 0, 0.5f);
    set_velocity(1.0f, 2.0f);
    // Cleared so that the 0x80 expected at the end must come from the last stage.
    mem.write_u32(character.task + 0x2C, 0);
    {
        const testbench::MemorySnapshot before(rdram());
        run(0);
        // The first stage still checks the ground on each frame, so the cast's result area may
        // change. The two later stages are given an empty list and may write nothing.
        EXPECT_EQ(unexpected_changes(before, {{gs::address + 0x35A, 0x36}}), "") << "only the ground cast's result";
    }
    run(1);
    EXPECT_EQ(motion_id(), 0x1680013u);
    EXPECT_EQ(rate(), 0.5f) << "rate kept";
    for (uint32_t id : {0x1680013u, 0x1680014u}) {
        set_motion(id, 5, 0, 0.5f);
        const testbench::MemorySnapshot before(rdram());
        run(0);
        EXPECT_EQ(unexpected_changes(before, {}), "") << std::hex << id;
    }
    // Steps back to the second stage, because the loop above left the motion at 0x1680014.
    set_motion(0x1680013, 5, 0, 0.5f);
    run(1);
    EXPECT_EQ(motion_id(), 0x1680014u);
    EXPECT_EQ(frame_now(), 0);
    EXPECT_EQ(motion_flags(), 0);
    EXPECT_EQ(rate(), 0.5f);
    run(1);
    EXPECT_EQ(motion_id(), 0x1680017u);
    EXPECT_EQ(frame_now(), 0);
    // The stages keep the rate of 0.5, and the change to crawling on the spot sets it back to 1.
    EXPECT_EQ(rate(), 1.0f);
    EXPECT_EQ(work_flags(), 0x80u);
    EXPECT_EQ(velocity_x(), 1.0f) << "getting down does not touch the velocity";
}

// Bit 0x2 of the animation flags makes the stages run in reverse: 0x1680014 goes to 0x1680013,
// then to 0x1680012, then to idle. Each earlier stage is entered at frame 30 with the bit and the
// rate kept.
TEST_F(Crawl, GettingUpRunsTheStagesBackwardsFromFrameThirtyIntoTheIdleMotion) {
    ground(Ground::flat);
    set_flags(0x0106);
    set_motion(0x1680014, 5, 0x2, 0.75f);
    run(1);
    EXPECT_EQ(motion_id(), 0x1680013u);
    EXPECT_EQ(frame_now(), 30);
    EXPECT_EQ(motion_flags(), 0x2);
    EXPECT_EQ(rate(), 0.75f);
    run(1);
    EXPECT_EQ(motion_id(), 0x1680012u);
    EXPECT_EQ(frame_now(), 30);
    EXPECT_EQ(motion_flags(), 0x2);
    // The velocity and work flags are set just before the last stage ends, so the zeroed velocity
    // and the 0x80 below belong to the change into the idle motion.
    set_velocity(1.0f, 2.0f);
    mem.write_u32(character.task + 0x2C, 0);
    // Forgets the calls of the two earlier stages, so the single call checked next is the one that
    // starts the idle motion.
    animation->vec5c_all.clear_calls();
    run(1);
    ASSERT_EQ(animation->vec5c_all.calls().size(), 1u);
    const auto& c = animation->vec5c_all.calls()[0];
    EXPECT_EQ(c.a1, data.idle_animation.motion_id);
    EXPECT_EQ(c.a2, data.idle_animation.frame_word());
    EXPECT_EQ(c.a3, std::bit_cast<uint32_t>(data.idle_animation.rate));
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(velocity_z(), 0.0f);
    EXPECT_EQ(work_flags(), 0x80u);
    EXPECT_EQ(part_mask(), 0x0101u);
    // Bit 0x0100 is dropped and the other bits stay: 0x0106 becomes 0x0006.
    EXPECT_EQ(flags(), 0x0006);
}

TEST_F(Crawl, LosingTheGroundWhileGettingDownFallsWithHalfTheVelocity) {
    world->floor(-3.0f, 0.0f, 20.0f, 0.0f, 40.0f);  // below the check's reach of 2
    // Losing the ground comes before the end of the stage: with result 1 the character falls as
    // well and does not go on to the next stage.
    for (uint32_t result : {0u, 1u}) {
        set_motion(0x1680012, 5, 0x2, 0.75f);
        set_velocity(3.0f, -5.0f);
        set_flags(0x0106);
        run(result);
        EXPECT_EQ(motion_id(), 0x1680053u);
        EXPECT_EQ(frame_now(), 0);
        // The flags are replaced rather than combined, so the reverse bit 0x2 does not carry over
        // into the fall.
        EXPECT_EQ(motion_flags(), 0x1);
        EXPECT_EQ(rate(), 0.75f) << "rate kept";
        EXPECT_EQ(velocity_x(), 1.5f);
        EXPECT_EQ(velocity_z(), -2.5f);
        // The normal mask 0x0101 with 0x000C added.
        EXPECT_EQ(part_mask(), 0x010Du);
        // Bits 0x0200 and 0x0008 are added and 0x0100 is kept: 0x0106 becomes 0x030E.
        EXPECT_EQ(flags(), 0x030E);
        const Segment& s = world->segments.back();
        // From the player's y of 0.5 the cast starts 1 above and ends 2 below, at -1.5, so the
        // floor at -3 is out of reach.
        EXPECT_EQ(s.from[1], 1.5f);
        EXPECT_EQ(s.to[1], -1.5f);
    }
}

// The crawl step (0x1680015) by direction and ground.
struct StepRow {
    // Also becomes the suffix of the generated test's name, so it has to be unique and made of
    // letters, digits and underscores.
    const char* name;
    Ground ground;
    bool ceiling;
    // The direction handed to the routine. The ground kind, the surface of the last cast or a
    // failed spot test can replace it with 3.
    uint32_t direction;
    uint32_t result;
    uint16_t old_flags;   // +0x22 before
    uint8_t ground_kind;  // game_state +0xEF6
    uint8_t ba3;
    uint32_t state;       // afterwards
    uint16_t frame;
    uint16_t anim_flags;
    std::vector<uint32_t> requests;
};
std::ostream& operator<<(std::ostream& os, const StepRow& r) { return os << r.name; }
class CrawlStep : public Crawl, public ::testing::WithParamInterface<StepRow> {};

// The floor and ceiling are drawn before the call because the routine casts against them while it
// decides. Frame 7 and rate 1.25 serve as marks: a row that expects frame 7 expects the motion not
// to be restarted.
TEST_P(CrawlStep, TheDirectionAndTheProbesDecide) {
    const StepRow& r = GetParam();
    ground(r.ground);
    if (r.ceiling) ceiling();
    mem.write_u8(gs::address + gs::ground_kind, r.ground_kind);
    mem.write_u8(gs::address + scene_camera_flag, r.ba3);
    set_motion(0x1680015, 7, r.old_flags, 1.25f);
    set_flags(0x0106);
    run(r.result, r.direction);
    EXPECT_EQ(motion_id(), r.state);
    EXPECT_EQ(frame_now(), r.frame);
    EXPECT_EQ(motion_flags(), r.anim_flags);
    EXPECT_EQ(requests(), r.requests);
    // Standing up has its own rate of 0.5 and restores the normal mask at once. The other outcomes
    // in the table keep the rate they came with.
    if (r.state == 0x1680016) {
        EXPECT_EQ(rate(), 0.5f);
        EXPECT_EQ(part_mask(), 0x0101u);
        EXPECT_EQ(flags(), 0x0106) << "crawling until the stand-up ends";
    } else {
        EXPECT_EQ(rate(), 1.25f);
    }
}

// In the flags, 0x2 marks a backward step and 0x10 the phase. While a step runs, the direction
// sets 0x2, so 0x13 becomes 0x10 forward and 0x11 becomes 0x12 backward. When a forward step ends,
// 0x10 flips; a backward one only loses 0x2, so 0x12 becomes 0x10. A step down under a low ceiling
// holds at frame 7 with 0x1 added. On ground kind 0x14 the character does not stand up either.
INSTANTIATE_TEST_SUITE_P(
    Rows, CrawlStep,
    ::testing::Values(
        // Floor close in front / behind: keep moving until the step ends, then crawl on the spot.
        StepRow{"forward_moving", Ground::flat, false, 1, 0, 0x13, 0, 0, 0x1680015, 7, 0x10, {}},
        StepRow{"backward_moving", Ground::flat, false, 2, 0, 0x11, 0, 0, 0x1680015, 7, 0x12, {}},
        StepRow{"forward_next_step", Ground::flat, false, 1, 1, 0x10, 0, 0, 0x1680017, 0, 0x00, {}},
        StepRow{"forward_next_step_other_phase", Ground::flat, false, 1, 1, 0x00, 0, 0, 0x1680017, 0, 0x10, {}},
        StepRow{"backward_next_step_clears_backwards", Ground::flat, false, 2, 1, 0x12, 0, 0, 0x1680017, 0, 0x10, {}},
        // A step down of 10 in front or behind: stand up where there is room, camera 13 or 12 by +0xBA3.
        StepRow{"step_down_front_stands", Ground::step_front, false, 1, 0, 0x10, 0, 0, 0x1680016, 0, 0x10, {13}},
        StepRow{"step_down_front_stands_12", Ground::step_front, false, 1, 0, 0x02, 0, 1, 0x1680016, 0, 0x00, {12}},
        StepRow{"step_down_back_stands", Ground::step_back, false, 2, 1, 0x12, 0, 0, 0x1680016, 0, 0x10, {13}},
        StepRow{"step_down_low_ceiling_holds", Ground::step_front, true, 1, 1, 0x10, 0, 0, 0x1680015, 7, 0x11, {}},
        StepRow{"step_down_kind_14_stays", Ground::step_front, false, 1, 1, 0x10, 0x14, 0, 0x1680015, 7, 0x10, {}},
        // Direction 3: stand up on a floor with headroom.
        StepRow{"stand", Ground::flat, false, 3, 0, 0x10, 0, 0, 0x1680016, 0, 0x10, {13}},
        StepRow{"stand_low_ceiling", Ground::flat, true, 3, 1, 0x10, 0, 0, 0x1680015, 7, 0x10, {}},
        StepRow{"stand_near_a_front_edge", Ground::deep_front, false, 3, 1, 0x10, 0, 0, 0x1680016, 0, 0x10, {13}},
        // Byte +0xEF6 = 0x11 forces direction 3, whatever the stick gave.
        StepRow{"ground_0x11_forces_stand", Ground::flat, false, 1, 1, 0x10, 0x11, 0, 0x1680016, 0, 0x10, {13}},
        StepRow{"get_up", Ground::flat, false, 4, 0, 0x10, 0, 0, 0x1680014, 20, 0x02, {}},
        StepRow{"none_moving", Ground::flat, false, 0, 0, 0x311, 0, 0, 0x1680015, 7, 0x011, {}},
        StepRow{"none_next_step", Ground::flat, false, 0, 1, 0x10, 0, 0, 0x1680017, 0, 0x00, {}},
        StepRow{"other_code_next_step", Ground::flat, false, 9, 1, 0x00, 0, 0, 0x1680017, 0, 0x10, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Crawl, StandingUpNeedsFloorUnderThePlayerOfAnotherKindThanFourteen) {
    // The last argument is the surface, here 0x14. The floor is close enough to stand on, so the
    // refusal comes from its kind alone.
    world->floor(0.0f, 0.0f, 20.0f, 0.0f, 40.0f, 0x14);
    set_motion(0x1680015, 7, 0x10, 1.25f);
    run(1, 3);
    EXPECT_EQ(motion_id(), 0x1680015u);
    EXPECT_TRUE(requests().empty());
    // With the floor removed, the same request fails for the other reason, that nothing is found
    // below.
    world->quads.clear();
    run(1, 3);
    EXPECT_EQ(motion_id(), 0x1680015u) << "no floor within 5 below: stays down";
    const Segment& floor = world->segments.back();
    // The cast runs from 1 above the player's y of 0.5 to 5 below it, at -4.5.
    EXPECT_EQ(floor.from[1], 1.5f);
    EXPECT_EQ(floor.to[1], -4.5f);
}

TEST_F(Crawl, TheSurfaceKindOfTheLastCastAndTheSpotTestForceDirectionThree) {
    ground(Ground::flat);
    set_motion(0x1680015, 7, 0x10, 1.25f);
    // Planted before the call with direction 1. On this flat floor that would lead to 0x1680017 at
    // the end of the step, so standing up shows that the direction was replaced.
    mem.write_u8(gs::address + gs::cast_surface_type, 0x28);
    run(1, 1);
    EXPECT_EQ(motion_id(), 0x1680016u);
    set_motion(0x1680015, 7, 0x10, 1.25f);
    // Returns the surface to an ordinary kind, so the second half depends on the spot test alone.
    mem.write_u8(gs::address + gs::cast_surface_type, 1);
    neighbours->spot_is_clear.script_returns({0});
    run(1, 4);
    EXPECT_EQ(motion_id(), 0x1680016u) << "the spot test overrides even direction 4";
}

// With no floor within the back probe's reach, a backward step becomes 0x1680031 entered at frame
// 81. It happens in the middle of a step, with result 0.
TEST_F(Crawl, ADeepDropBehindLetsTheCharacterBackDownOverTheEdge) {
    ground(Ground::deep_back);
    // Both phases are tried because bit 0x10 is carried over while 0x2 is added: 0x10 gives 0x12
    // and 0x00 gives 0x02.
    for (uint16_t old : {uint16_t{0x10}, uint16_t{0x00}}) {
        set_motion(0x1680015, 7, old, 1.25f);
        set_flags(0x0106);
        // Bit 0x40 is set and 0x80 clear, so both changes are visible: 0x41 becomes 0x81.
        mem.write_u32(character.task + 0x2C, 0x41);
        mem.write_f32(character.task + 0x40, 1.0f);
        mem.write_f32(character.task + 0x44, 2.0f);
        mem.write_f32(character.task + 0x48, 3.0f);
        run(0, 2);
        EXPECT_EQ(motion_id(), 0x1680031u);
        EXPECT_EQ(frame_now(), 81);
        EXPECT_EQ(motion_flags(), old == 0x10 ? 0x12 : 0x02);
        EXPECT_EQ(rate(), 1.25f);
        EXPECT_EQ(work_flags(), 0x81u);
        EXPECT_EQ(velocity_x(), 0.0f);
        EXPECT_EQ(velocity_y(), 0.0f);
        EXPECT_EQ(velocity_z(), 0.0f);
        EXPECT_EQ(part_mask(), 0xDu);
        // The crawl bit 0x0100 is exchanged for 0x0400, and 0x0006 stays.
        EXPECT_EQ(flags(), 0x0406);
        const Segment& s = world->segments.front();
        // The player stands at z 20, so 6 behind is z 14, outside the floor that starts at z 16.
        EXPECT_EQ(s.from[2], 14.0f) << "6 behind";
        EXPECT_EQ(s.to[1], 0.5f - 18.0f);
    }
}

// Goes through the whole exit: 0x1680032 at the edge, 0x1680033 when that ends, and then the fall
// 0x1680053. The velocity is zeroed on leaving the edge and the fall starts with -1 downward.
TEST_F(Crawl, ADeepDropInFrontCrawlsOffTheEdgeIntoTheFall) {
    ground(Ground::deep_front);
    set_motion(0x1680015, 7, 0x10, 1.25f);
    set_flags(0x0106);
    mem.write_u32(character.task + 0x2C, 0x41);
    mem.write_f32(character.task + 0x44, 2.0f);
    set_velocity(1.0f, 3.0f);
    run(0, 1);
    EXPECT_EQ(motion_id(), 0x1680032u);
    EXPECT_EQ(frame_now(), 0);
    EXPECT_EQ(motion_flags(), 0);
    EXPECT_EQ(rate(), 1.0f);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(velocity_y(), 0.0f);
    EXPECT_EQ(velocity_z(), 0.0f);
    EXPECT_EQ(work_flags(), 0x81u);
    // Bit 0x0100 goes and both 0x0200 and 0x0400 come: 0x0106 becomes 0x0606.
    EXPECT_EQ(flags(), 0x0606);
    EXPECT_EQ(requests(), std::vector<uint32_t>{7});
    const Segment& s = world->segments.front();
    EXPECT_EQ(s.from[2], 24.0f) << "4 in front";
    EXPECT_EQ(s.from[1], 1.5f);

    set_flags(0x0606);
    {
        const testbench::MemorySnapshot before(rdram());
        // While the animation runs, nothing may be written, not even a cast result.
        run(0);
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
    run(1);
    EXPECT_EQ(motion_id(), 0x1680033u);
    EXPECT_EQ(rate(), 1.0f);
    // Bit 0x0400 is cleared when the first motion ends, while 0x0200 stays on into the fall.
    EXPECT_EQ(flags(), 0x0206);
    EXPECT_EQ(part_mask(), 0x0101u);
    // The flags are set again so that the clearing of 0x0400 can also be seen at the end of
    // 0x1680033, the motion the previous call left.
    set_flags(0x0606);
    mem.write_u32(character.task + 0x2C, 0);
    run(1);
    EXPECT_EQ(motion_id(), 0x1680053u);
    EXPECT_EQ(frame_now(), 0);
    EXPECT_EQ(rate(), 1.0f);
    // The work flags were zeroed before the call, so 0x40 was set by the change into the fall.
    EXPECT_EQ(work_flags(), 0x40u);
    EXPECT_EQ(velocity_y(), -1.0f);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(flags(), 0x0206);
    EXPECT_EQ(part_mask(), 0x010Du);
}

// Crawling on the spot (0x1680017).
struct SpotRow {
    // Used as the test name suffix, under the same naming rule as the step rows.
    const char* name;
    Ground ground;
    uint32_t direction;
    uint8_t ground_kind;
    uint32_t state;
    uint16_t frame;
    uint16_t anim_flags;
};
std::ostream& operator<<(std::ostream& os, const SpotRow& r) { return os << r.name; }
class OnTheSpot : public Crawl, public ::testing::WithParamInterface<SpotRow> {};

TEST_P(OnTheSpot, TheDirectionStartsAStep) {
    const SpotRow& r = GetParam();
    ground(r.ground);
    mem.write_u8(gs::address + gs::ground_kind, r.ground_kind);
    // Starts with both 0x10 and 0x2 set, so the table shows which of them each outcome clears and
    // which it keeps.
    set_motion(0x1680017, 7, 0x13, 1.25f);
    run(1, r.direction);
    EXPECT_EQ(motion_id(), r.state);
    EXPECT_EQ(frame_now(), r.frame);
    EXPECT_EQ(motion_flags(), r.anim_flags);
    // As in the crawl step, standing up sets its own rate and the other outcomes keep 1.25.
    EXPECT_EQ(rate(), r.state == 0x1680016 ? 0.5f : 1.25f);
}

// A forward step starts at frame 0 and a backward one at frame 21, with flags 0x11 and 0x03. A
// drop of 10 on the chosen side turns the step round, so forward at a front step gives the
// backward values. Ground kind 0x11 does not force standing up here, unlike during a crawl step,
// and with no direction the motion goes on at frame 7 with its flags unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rows, OnTheSpot,
    ::testing::Values(SpotRow{"forward", Ground::flat, 1, 0, 0x1680015, 0, 0x11},
                      SpotRow{"backward", Ground::flat, 2, 0, 0x1680015, 21, 0x03},
                      SpotRow{"forward_at_a_step_turns_backward", Ground::step_front, 1, 0, 0x1680015, 21, 0x03},
                      SpotRow{"backward_at_a_step_turns_forward", Ground::step_back, 2, 0, 0x1680015, 0, 0x11},
                      SpotRow{"get_up", Ground::flat, 4, 0, 0x1680014, 20, 0x02},
                      SpotRow{"stand", Ground::flat, 3, 0, 0x1680016, 0, 0x10},
                      SpotRow{"ground_0x11_not_forced_here", Ground::flat, 1, 0x11, 0x1680015, 0, 0x11},
                      SpotRow{"none", Ground::flat, 0, 0, 0x1680017, 7, 0x13}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Crawl, OnTheSpotAFailedSpotTestStandsUp) {
    ground(Ground::flat);
    set_motion(0x1680017, 7, 0x10, 1.25f);
    neighbours->spot_is_clear.script_returns({0});
    // The result is 0, so the failed spot test takes effect at once and does not wait for the
    // animation to end.
    run(0, 1);
    EXPECT_EQ(motion_id(), 0x1680016u);
}

TEST_F(Crawl, StandingUpChangesOnlyFrameTenWhileTheResultIsZeroThenEndsIdle) {
    // Frame 9 is one short of the frame that gets special treatment, so nothing may change.
    set_motion(0x1680016, 9, 0x10, 0.5f);
    {
        const testbench::MemorySnapshot before(rdram());
        run(0);
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
    // On frame 10 the motion is started again one frame further on, at 11, with the same flags and
    // rate. Flags and velocity outside the animation stay as they were.
    set_motion(0x1680016, 10, 0x10, 0.5f);
    animation->vec5c_all.clear_calls();
    set_flags(0x0106);
    set_velocity(1.0f, 2.0f);
    run(0);
    EXPECT_EQ(motion_id(), 0x1680016u);
    EXPECT_EQ(motion_flags(), 0x10);
    EXPECT_EQ(rate(), 0.5f);
    EXPECT_EQ(flags(), 0x0106);
    EXPECT_EQ(velocity_x(), 1.0f);
    EXPECT_EQ(frame_now(), 11);
    ASSERT_EQ(animation->vec5c_all.calls().size(), 1u);
    // The frame sits in the upper half of the word and the flags in the lower: frame 11 with 0x10
    // gives 0x000B0010.
    EXPECT_EQ(animation->vec5c_all.calls()[0].a2, (11u << 16) | 0x10u);
    set_flags(0x0106);
    set_velocity(1.0f, 2.0f);
    // Zeroed so that the 0x80 below can only come from the end of standing up.
    mem.write_u32(character.task + 0x2C, 0);
    run(1);
    EXPECT_EQ(motion_id(), 0x1680041u);
    EXPECT_EQ(frame_now(), 0);
    EXPECT_EQ(motion_flags(), 0);
    EXPECT_EQ(rate(), 1.0f);
    EXPECT_EQ(work_flags(), 0x80u);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(velocity_z(), 0.0f);
    EXPECT_EQ(part_mask(), 0x0101u);
    // The crawl bit 0x0100 is given up here, when the stand-up ends, and not when it starts.
    EXPECT_EQ(flags(), 0x0006);
}

}  // namespace
