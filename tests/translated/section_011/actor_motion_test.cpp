// The actor motion steps: gravity by the divisor with the terminal speed and
// the ground pulls (the area list, the player's surface from the
// character-control overlay only while it is loaded, the status bit 0x80),
// the velocity, the scene drift and the previous position each behind its
// work flag, and the one-shot tests armed through the model record.
#include <bit>
#include <memory>

#include "testbench/fakes.h"
#include "testbench/overlay_sections.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t gs = 0x801BBBF0;
// The four records sit 0x1000 apart, so the 0x4000 bytes that SetUp clears from task onward cover
// all of them.
constexpr uint32_t task = 0x80300000, object = 0x80301000, record = 0x80302000, model = 0x80303000;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Builds the smallest pointer chain the motion steps follow: the task's +0x24 leads to the object,
// and the object's +0x2C to the record that holds the position. Section 17 is loaded because the
// ground pull asks it for the player's surface; one test replaces it on purpose.
class ActorMotion : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        map_second_segment();
        load_section(17);
        // Work flags, speeds and the model's arming halfword all start at zero, so a step does
        // nothing until a test sets its flag.
        for (uint32_t a = task; a < task + 0x4000; a += 4) mem.write_u32(a, 0);
        mem.write_u32(task + 0x24, object);
        mem.write_u32(object + 0x2C, record);
    }
    // Runs one gravity step and returns the new vertical speed. All four inputs are rewritten on
    // each call, the work flag 0x40, the divisor byte, the speed and the grounded bit 0x4, so no
    // case inherits the result of the one before. The address parameter lets the plain step and
    // the one with the area pull share the same setup.
    float fall(uint8_t g, float vy, bool grounded, uint32_t address = s11::apply_task_gravity_address) {
        mem.write_u32(task + 0x2C, 0x40);
        mem.write_u8(task + 0x3E, g);
        mem.write_f32(task + 0x44, vy);
        mem.write_u32(task + 0x30, grounded ? 0x4 : 0);
        testbench::call_guest(rdram(), &ctx, address, {task});
        return mem.f32(task + 0x44);
    }
};

struct GravityCase {
    uint8_t g;
    float vy;
    bool grounded;
    float after;
};

TEST_F(ActorMotion, GravityFallsByTheDivisorStopsAtTheTerminalSpeedAndPullsAGroundedActor) {
    // The rows fit a step of g / 25: 25 takes off 1.0, 50 takes off 2.0 and 5 takes off 0.2. From
    // -9.5 a step of 1.0 would reach -10.5 and is held at -10. A grounded actor at rest with g 5
    // would get -0.2 but is pulled to -0.5; from -0.5 it reaches -0.7, already faster, and keeps
    // it. From 1.0 it gets 0.8, since a rising actor is not pulled down.
    for (const GravityCase& c : {GravityCase{25, 0.0f, false, -1.0f}, GravityCase{50, 0.0f, false, -2.0f},
                                 GravityCase{25, -9.5f, false, -10.0f}, GravityCase{50, -9.0f, true, -10.0f},
                                 GravityCase{5, 0.0f, false, -0.2f}, GravityCase{5, 0.0f, true, -0.5f},
                                 GravityCase{5, -0.5f, true, -0.7f}, GravityCase{25, 0.0f, true, -1.0f},
                                 GravityCase{5, 1.0f, true, 0.8f}}) {
        EXPECT_FLOAT_EQ(fall(c.g, c.vy, c.grounded), c.after) << int{c.g} << " " << c.vy << " " << c.grounded;
    }
    // Set up by hand because fall() always sets 0x40. The speed of 3.0 would show a fall as well
    // as a reset to zero.
    mem.write_u32(task + 0x2C, 0);
    mem.write_f32(task + 0x44, 3.0f);
    testbench::call_guest(rdram(), &ctx, s11::apply_task_gravity_address, {task});
    EXPECT_EQ(mem.f32(task + 0x44), 3.0f) << "flag 0x40 clear";
}

TEST_F(ActorMotion, TheAreaPullIsOneWhereThePlayerStandsOnSurface17) {
    // The character-control overlay answers the surface byte +0xEF6.
    mem.write_u8(gs + 0xEF6, 17);
    mem.write_u16(gs + 0x04, 12);  // an area of the list, in the low byte +0x05
    constexpr uint32_t pull = s11::apply_task_gravity_with_ground_pull_address;
    // With area, surface and status bit all right the pull is -1.0 in place of -0.5. Each check
    // below breaks one of these conditions and restores it before the next, so a failure points at
    // a single condition.
    EXPECT_FLOAT_EQ(fall(5, 0.0f, true, pull), -1.0f);
    mem.write_u16(gs + 0xEF0, 0x80);
    EXPECT_FLOAT_EQ(fall(5, 0.0f, true, pull), -0.5f) << "status bit 0x80";
    mem.write_u16(gs + 0xEF0, 0);
    mem.write_u8(gs + 0xEF6, 16);
    EXPECT_FLOAT_EQ(fall(5, 0.0f, true, pull), -0.5f) << "another surface";
    mem.write_u8(gs + 0xEF6, 17);
    mem.write_u16(gs + 0x04, 13);
    EXPECT_FLOAT_EQ(fall(5, 0.0f, true, pull), -0.5f) << "an area not in the list";
    // The area is still 13, so the pull in force is -0.5; -1.5 - 0.2 = -1.7 is already past it and
    // stays.
    EXPECT_FLOAT_EQ(fall(5, -1.5f, true, pull), -1.7f) << "a faster fall is kept";
    EXPECT_FLOAT_EQ(fall(25, -9.5f, false, pull), -10.0f);
}

TEST_F(ActorMotion, WithAnotherModuleOverTheCharacterOverlayTheSurfaceCountsAsZero) {
    mem.write_u16(gs + 0x04, 12);
    mem.write_u8(gs + 0xEF6, 17);
    // Area 12 and surface byte 17 would give -1.0 with section 17 loaded. The byte stays in
    // memory, but with its overlay replaced it must not be used, so the ordinary -0.5 comes back.
    load_section(63);  // loaded over 0x801F1114
    ASSERT_NE(section_at(0x801F1114), 17);
    EXPECT_FLOAT_EQ(fall(5, 0.0f, true, s11::apply_task_gravity_with_ground_pull_address), -0.5f);
}

TEST_F(ActorMotion, TheAreaListMatchesTheLowByteOnly) {
    std::vector<uint32_t> members;
    for (uint32_t area = 0; area < 256; ++area)
        if (testbench::call_guest(rdram(), &ctx, s11::area_uses_surface_pull_address, {area}).v0_u32() == 1)
            members.push_back(area);
    EXPECT_EQ(members, (std::vector<uint32_t>{12, 17, 20, 23, 25, 26, 37, 40, 70, 75, 76, 80, 81, 91, 93}));
    // 0x10C is 268, outside the sweep above, but its low byte is 12, a member of the list.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::area_uses_surface_pull_address, {0x10Cu}).v0_u32(), 1u);
}

TEST_F(ActorMotion, VelocityDriftAndThePreviousPositionEachNeedTheirFlag) {
    mem.write_f32(record + 0x04, 1.0f);
    mem.write_f32(record + 0x08, 2.0f);
    mem.write_f32(record + 0x0C, 3.0f);
    mem.write_f32(task + 0x40, 0.5f);
    mem.write_f32(task + 0x44, -0.25f);
    mem.write_f32(task + 0x48, 4.0f);
    mem.write_f32(gs + 0x438, 10.0f);
    mem.write_f32(gs + 0x43C, 20.0f);
    mem.write_f32(gs + 0x440, 30.0f);
    auto position = [&] {
        return std::vector<float>{mem.f32(record + 0x04), mem.f32(record + 0x08), mem.f32(record + 0x0C)};
    };
    // SetUp left the work flags at zero, so none of the three steps may touch the position or the
    // saved copy.
    for (uint32_t fn : {s11::apply_task_velocity_address, s11::apply_scene_drift_address, s11::save_task_previous_position_address})
        testbench::call_guest(rdram(), &ctx, fn, {task});
    EXPECT_EQ(position(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(mem.f32(task + 0x78), 0.0f);
    // All three gates open together, and the position is checked after each call, so every step
    // has to account for its own change alone.
    mem.write_u32(task + 0x2C, 0x20 | 0x80 | 0x400);
    testbench::call_guest(rdram(), &ctx, s11::apply_task_velocity_address, {task});
    // 1 + 0.5, 2 - 0.25 and 3 + 4. These values and the drift sums below are exact in binary,
    // which is why plain equality works.
    EXPECT_EQ(position(), (std::vector<float>{1.5f, 1.75f, 7.0f}));
    testbench::call_guest(rdram(), &ctx, s11::apply_scene_drift_address, {task});
    EXPECT_EQ(position(), (std::vector<float>{11.5f, 21.75f, 37.0f}));
    testbench::call_guest(rdram(), &ctx, s11::save_task_previous_position_address, {task});
    EXPECT_EQ((std::vector<float>{mem.f32(task + 0x78), mem.f32(task + 0x7C), mem.f32(task + 0x80)}), position());

    // The drift moves only a large record; the previous position needs an object.
    mem.write_u32(object + 0x2C, 0);
    // The same record now hangs from +0x30, so a drift that followed that pointer would show up in
    // position().
    mem.write_u32(object + 0x30, record);
    testbench::call_guest(rdram(), &ctx, s11::apply_scene_drift_address, {task});
    EXPECT_EQ(position(), (std::vector<float>{11.5f, 21.75f, 37.0f}));
    mem.write_u32(task + 0x24, 0);
    // A marker unlike both zero and the 11.5 saved earlier, so any write would be seen.
    mem.write_f32(task + 0x78, -1.0f);
    testbench::call_guest(rdram(), &ctx, s11::save_task_previous_position_address, {task});
    EXPECT_EQ(mem.f32(task + 0x78), -1.0f);
}

// The fakes replace the two blend entries, so the scripted return value decides whether the test
// is met. An answer of 1 means still waiting; 0 comes back both when the test is met and when it
// was never armed.
TEST_F(ActorMotion, TheOneShotTestAnswersOneWhileArmedAndDisarmsWhenMet) {
    testbench::PatchedEntryFake test(s6::blend_model_animation_address, s6::blend_model_animation);
    testbench::PatchedEntryFake masked(s6::blend_model_animation_masked_address, s6::blend_model_animation_masked);
    const std::vector<testbench::GuestArg> args = {0x8008DA88u, model, bits(1.0f), bits(2.0f), bits(3.0f), 0x10007u};
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::test_task_contact_once_address, args).v0_u32(), 0u);
    EXPECT_TRUE(test.calls().empty()) << "not armed: no test";
    mem.write_u16(model + 0x78, 1);
    // The first call returns 0, not met, and must leave the arming halfword at 1; the second
    // returns 1 and must clear it.
    test.script_returns({0, 1});
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::test_task_contact_once_address, args).v0_u32(), 1u);
    EXPECT_EQ(mem.u16(model + 0x78), 1u);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::test_task_contact_once_address, args).v0_u32(), 0u);
    EXPECT_EQ(mem.u16(model + 0x78), 0u) << "met: disarmed";
    const testbench::RecordedCall& c = test.calls().back();
    EXPECT_EQ(c.a0, 0x8008DA88u);
    EXPECT_EQ(c.a1, model);
    EXPECT_EQ(c.a2, bits(1.0f));
    EXPECT_EQ(c.a3, bits(2.0f));
    EXPECT_EQ(c.stack[0], bits(3.0f));
    EXPECT_EQ(c.stack[1], 7u) << "the size's 16 bits";

    // The met test above disarmed the record, so it is armed again for the masked variant, whose
    // seventh argument has to arrive as the third stack word.
    mem.write_u16(model + 0x78, 1);
    masked.script_returns({1});
    std::vector<testbench::GuestArg> masked_args = args;
    masked_args.push_back(0xABCDu);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s11::test_task_contact_once_b_address, masked_args).v0_u32(), 0u);
    EXPECT_EQ(masked.calls().back().stack[2], 0xABCDu);
    EXPECT_EQ(mem.u16(model + 0x78), 0u);
}

}  // namespace
