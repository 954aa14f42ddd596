// The actor's walk to an engage goal: the step motion by direction and
// distance, the sideways correction, the placement within 2 units and the
// settle and approach handlers.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section156_rig;

// The first three are called directly with the goal or the offset to it as arguments; the two
// handlers below work the goal out for themselves from the table entry and the target.
constexpr uint32_t choose_step_motion = 0x8036A4AC, start_engage_approach = 0x8036A5AC, step_engage_approach = 0x8036A680;
constexpr uint32_t engage_settle_handler = 0x8036A874, engage_approach_handler = 0x8036A8EC, engage_align_handler = 0x8036AC14;
constexpr uint32_t engage_table = 0x80387860, engage_side_byte = 0x8038CC60, sideways_correction = 0x8038B0E0;
constexpr uint32_t step_table = 0x8023C280, c7 = 0x8038B0D8;

// Gives the raw bits of a float, for guest functions that take floats in integer registers or on
// the stack.
uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }

// Places the target at the origin with yaw 0 and gives the table entry the offset (0, 5), so the
// goal is simply x = 0, z = 5. The random source is faked because the sideways correction depends
// on it, and so is the wall raycast.
class EngageApproach : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        cast = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::raycast_nearest_any_surface_address,
                                                             velquora::section_11::raycast_nearest_any_surface);
        rng = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
        rng->script_returns({}, 2);  // n = 0: no sideways correction unless a test scripts one
        // Maps step index k to motion 0x40 + k, so the motion id found afterwards shows directly
        // which k was chosen.
        for (uint32_t k = 0; k < 16; ++k) mem.write_u8(step_table + k, static_cast<uint8_t>(0x40 + k));
        // Entry 71 with the offset (0, 5); the size correction of state 7 cancels (0.75 - 0.75).
        for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(engage_table + i, 0);
        mem.write_u8(engage_table, 71);
        mem.write_f32(engage_table + 0x10, 0.0f);
        mem.write_f32(engage_table + 0x14, 5.0f);
        mem.write_u8(engage_table + 32, 87);
        mem.write_f64(c7, 0.75);
        mem.write_f32(model_b + 0x60, 0.75f);
        mem.write_f32(model_a + 0x68, 1.0f);
        mem.write_f64(sideways_correction, 0.25);
        mem.write_u8(record_a + 0x2D8, 7);
        mem.write_u8(record_a + 0x2D9, 71);
        place(kind_b, 0.0f, 0.0f, 0.0f, 0);
        mem.write_u16(gs + 0xB98, 0);
    }
    void TearDown() override {
        // Both fakes go before the base class is torn down.
        rng.reset();
        cast.reset();
        CombatMovesTest::TearDown();
    }
    // The heading comes from the guest's own routine, so the tests can sit exactly on the edge
    // between two eighths.
    uint16_t atan2(float dx, float dz) {
        return static_cast<uint16_t>(testbench::call_guest(rdram(), &ctx, velquora::section_6::atan2_13bit_address,
                                                           {testbench::F32{dx}, testbench::F32{dz}})
                                         .v0_u32());
    }
    uint32_t choose(float dx, float dz, float d) {
        return call_handler_with(choose_step_motion, {task_a, object_array, f(dx), f(dz), f(d)});
    }
    // Fills the object array with the actor's objects first, because the called functions receive
    // that array and would otherwise work on whatever was collected last.
    uint32_t call_handler_with(uint32_t address, std::vector<testbench::GuestArg> args) {
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
        return testbench::call_guest(rdram(), &ctx, address, args).v0_u32();
    }
    // The stage is the top three bits of the byte: 0 before a step was chosen, 1 for short steps,
    // 2 for long ones.
    uint8_t stage(uint32_t record) const { return mem.u8(record + 0x32) >> 5; }
    std::unique_ptr<testbench::PatchedEntryFake> cast, rng;
};

// The eighth is (delta + 512) / 1024 rounded down, modulo 8: 511 gives 0, 512 gives 1 and -513
// gives 7. Mirror value 3 reverses the direction, turning 1 into 7, while 2 does not. A distance
// above 10 adds 8 to k and sets stage 2, so the mirrored long step is 7 + 8 = 15; exactly 10 is
// still short.
TEST_F(EngageApproach, ChoosesTheStepByTheEighthAndTheDistance) {
    const float dx = 3.0f, dz = 4.0f;
    const auto a = static_cast<int32_t>(atan2(dx, dz));
    const struct {
        int32_t delta;
        uint32_t mirror;
        float d;
        uint32_t k;
        uint8_t stage_after;
    } cases[] = {
        {-513, 0, 5.0f, 7, 0}, {-512, 0, 5.0f, 0, 0}, {511, 0, 5.0f, 0, 0}, {512, 0, 5.0f, 1, 0},
        {1024, 0, 5.0f, 1, 0}, {1536, 0, 5.0f, 2, 0}, {4096, 0, 5.0f, 4, 0}, {512, 3, 5.0f, 7, 0}, {512, 2, 5.0f, 1, 0},
        {0, 0, 10.0f, 0, 0},   {0, 0, 10.01f, 8, 2},  {512, 3, 10.01f, 15, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta << " mirror " << c.mirror << " d " << c.d);
        // Picks the yaw that lies delta short of the heading, wrapped to 13 bits, so the row's
        // delta is what the function computes.
        mem.write_u16(kind_a + 0x12, static_cast<uint16_t>((a - c.delta) & 0x1FFF));
        set_status(record_a, 21, 2, c.mirror);
        // A long step leaves stage 2 behind, which would hide what the next row does.
        mem.write_u8(record_a + 0x32, 0);
        EXPECT_EQ(choose(dx, dz, c.d), 0x40 + c.k);
        EXPECT_EQ(stage(record_a), c.stage_after);
    }
}

TEST_F(EngageApproach, TheFirstStepMotionGoesToEveryPart) {
    place(kind_a, 0.0f, 0.0f, 20.0f, 0);  // the goal (0, 5) lies 15 units behind: k = 4, long steps
    call_handler_with(start_engage_approach, {task_a, object_array, f(0.0f), f(5.0f)});
    // The heading is half a turn away, k = 4, and 15 units are more than 10, which adds 8: index
    // 12.
    EXPECT_EQ(mem.u32(kind_a + 0x5C), character_motion_id(0x40 + 12));
    EXPECT_EQ(stage(record_a), 2);
}

// One frame of the walk: the sideways correction J x (dx / d) x n and the placement within 2 units.
TEST_F(EngageApproach, StepsSidewaysOrPlacesTheActorOnTheGoal) {
    const struct {
        float x, z;
        // n is the scripted value less 2, so 4, 2 and 0 give +2, 0 and -2. With J = 0.25 and dx /
        // d = -1, a 4 moves the actor from x = 10 to 9.5 and a 0 moves it to 10.5.
        int32_t rng;
        float x_after, z_after;
        uint32_t placed;
        // The random source is asked only if the actor is still 2 units or more away on entry, so
        // the rows at 1.9 units expect no call and the row at 2.4 expects one.
        size_t rng_calls;
    } cases[] = {
        {0.0f, 6.9f, 4, 0.0f, 5.0f, 1, 0},  // 1.9 units: placed at once, no correction
        {1.9f, 5.0f, 4, 0.0f, 5.0f, 1, 0},
        // 10 units along x, n = 2: P.x += 0.25 x (-1) x 2
        {10.0f, 5.0f, 4, static_cast<float>(10.0 + 0.25 * -1.0 * 2.0), 5.0f, 0, 1},
        {10.0f, 5.0f, 0, static_cast<float>(10.0 + 0.25 * -1.0 * -2.0), 5.0f, 0, 1},
        {10.0f, 5.0f, 2, 10.0f, 5.0f, 0, 1},
        // 2.4 units, n = 2 moves 0.5 to 1.9 units: placed in the same call
        {2.4f, 5.0f, 4, 0.0f, 5.0f, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.z << " rng " << c.rng);
        place(kind_a, c.x, 0.0f, c.z, 0);
        // Starts the motion at frame 1, so that the count of 2 checked at the end means exactly
        // one frame was played, also when the actor was placed on the goal.
        set_motion(model_a, character_motion_id(0x40), 1);
        rng->clear_calls();
        rng->script_returns({c.rng}, 2);
        mem.write_u8(record_a + 0x32, 0);
        EXPECT_EQ(call_handler_with(step_engage_approach, {task_a, object_array, f(0.0f), f(5.0f)}), c.placed);
        EXPECT_FLOAT_EQ(mem.f32(kind_a + 0x04), c.x_after);
        EXPECT_FLOAT_EQ(mem.f32(kind_a + 0x0C), c.z_after);
        EXPECT_EQ(stage(record_a), 1);
        ASSERT_EQ(rng->calls().size(), c.rng_calls);
        if (c.rng_calls != 0) {
            EXPECT_EQ(rng->calls()[0].a0, 5u);
        }
        EXPECT_EQ(mem.u16(model_a + 0x20), 2) << "one frame of the step motion";
    }
}

TEST_F(EngageApproach, AnEndedStepMotionLeadsToTheNextOne) {
    place(kind_a, 0.0f, 0.0f, 10.0f, 0);  // 5 units behind: k = 4, short steps
    // The motion is set to frame 5, where it has ended, so the call has to choose a new step.
    set_motion(model_a, character_motion_id(0x40), 5);
    // Cleared so that the id found afterwards must come from this call.
    mem.write_u32(kind_a + 0x5C, 0);
    call_handler_with(step_engage_approach, {task_a, object_array, f(0.0f), f(5.0f)});
    EXPECT_EQ(mem.u32(kind_a + 0x5C), character_motion_id(0x44));
}

TEST_F(EngageApproach, TheSettleHandlerWaitsForTheSideFacing) {
    place(kind_a, 0.0f, 0.0f, 6.9f, 0);
    mem.write_u8(engage_side_byte, 0);
    mem.write_u32(task_a + 0x1C, engage_settle_handler);
    // The first call reports that the actor is still turning to the side, and later ones report 0,
    // finished. The handler must change nothing on the first call and move on with the second.
    neighbours->settle_facing.script_returns({1}, 0);
    const testbench::MemorySnapshot before(rdram());
    call_handler(engage_settle_handler, task_a);
    EXPECT_EQ(handler_of(task_a), engage_settle_handler);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    call_handler(engage_settle_handler, task_a);
    EXPECT_EQ(handler_of(task_a), engage_approach_handler);
    // The side facing 0 and the target's yaw 0: (4096 - 0) is not below 4096, side 1.
    EXPECT_EQ(mem.u8(engage_side_byte), 1);
    EXPECT_EQ(mem.u32(kind_a + 0x5C), character_motion_id(0x44)) << "the first step motion";
}

// An actor 1.9 units from the goal is placed on it and moves on in the same frame.
TEST_F(EngageApproach, TheApproachEndsOnTheGoal) {
    // 15 units from the goal one frame cannot finish the walk, so the handler stays installed and
    // only the facing routine is seen to be called.
    place(kind_a, 0.0f, 0.0f, 20.0f, 0);
    mem.write_u32(task_a + 0x1C, engage_approach_handler);
    call_handler(engage_approach_handler, task_a);
    EXPECT_EQ(handler_of(task_a), engage_approach_handler);
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(combat->face_side.calls().empty());
    EXPECT_EQ(combat->face_side.calls().back().a0, task_a);
    EXPECT_EQ(combat->face_side.calls().back().a1, 0u);
    // Moves the actor to 1.9 units from the goal, inside the 2-unit limit, so the next call has to
    // set z to exactly 5 and switch to the align handler.
    place(kind_a, 0.0f, 0.0f, 6.9f, 0);
    call_handler(engage_approach_handler, task_a);
    EXPECT_EQ(handler_of(task_a), engage_align_handler);
    EXPECT_EQ(mem.f32(kind_a + 0x0C), 5.0f);
}

}  // namespace
