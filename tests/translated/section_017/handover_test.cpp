// The hand-over driver: each action runs on through its own mode until the
// character stands idle, then the driver reports 1 and tells the field
// support module; the fallback step stands the character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_014/field_support.h"
#include "velquora/section_006.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace saved = velquora::section14::saved_combatant_state;

constexpr uint32_t driver = 0x801EF6F8;
constexpr uint32_t fallback = 0x801ED1F4;
constexpr uint32_t saved_block = 0x801BF1A0 + saved::offset;  // section 14 at its link address

class HandOverDriver : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        world->quads.clear();
        world->floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f);
    }
    // The collect call comes first because the driver is handed the task object array as its
    // second argument. One call here stands for one frame, so calling it twice without a new
    // set_motion checks what carries over.
    uint32_t run_driver() {
        call(velquora::section_6::collect_task_objects_address, {character.task});
        return call(driver, {character.task, uint32_t{velquora::kernel::task_globals::task_object_array}, character.model})
            .v0_u32();
    }
    void set_flags(uint16_t f) { mem.write_u16(gs::address + gs::control_flags, f); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }
    std::vector<uint32_t> requests() const {
        std::vector<uint32_t> v;
        for (const auto& c : neighbours->request_byte.calls()) v.push_back(c.a0);
        return v;
    }
    uint32_t part_mask() const { return mem.u32(character.task + 0x54); }
};

TEST_F(HandOverDriver, ModesFiveAndSixHandOverAtOnceWithoutLookingAtTheMotion) {
    for (uint16_t mode : {5, 6}) {
        neighbours->request_byte.clear_calls();
        mem.write_u16(gs::address + gs::request_value, mode);
        set_motion(0x168004C, 0, 0, 1.5f);
        set_flags(0x0F0E);
        mem.write_u32(character.task + 0x54, 0);
        // Zeroed on each pass, so the saved state checked below must come from this call and not
        // from the mode before it.
        mem.write_u32(saved_block + saved::animation_id, 0);
        animation->step.clear_calls();
        EXPECT_EQ(run_driver(), 1u) << mode;
        EXPECT_EQ(motion_id(), 0x168004Cu);
        EXPECT_EQ(animation->step.calls().size(), 0u);
        EXPECT_EQ(requests(), (std::vector<uint32_t>{1}));
        EXPECT_EQ(part_mask(), 0x0101u);
        // 0x0F0E has no bit in common with the mask 0xF0F1 used in the fidget test, so bit 0x20 is
        // all that remains.
        EXPECT_EQ(flags(), 0x0020);
        EXPECT_EQ(mem.u32(saved_block + saved::animation_id), 0x168004Cu) << "the state is saved for section 14";
    }
}

TEST_F(HandOverDriver, AFidgetTurnsIdleInTheSameCallWhichAlreadyReportsIt) {
    for (uint16_t mode : {0, 1}) {
        // The five fidget states are consecutive ids, and each starts at frame 9 with rate 1.5 and
        // flags set, so the reset to frame 0 and rate 1.0 shows.
        for (uint32_t fidget = 0x1680054; fidget <= 0x1680058; ++fidget) {
            neighbours->request_byte.clear_calls();
            mem.write_u16(gs::address + gs::request_value, mode);
            set_motion(fidget, 9, 0x10, 1.5f);
            set_flags(0x0FFE);
            mem.write_u32(character.task + 0x2C, 0);
            set_velocity(1.0f, 2.0f);
            EXPECT_EQ(run_driver(), 1u) << std::hex << fidget;
            EXPECT_EQ(motion_id(), 0x1680041u);
            EXPECT_EQ(mem.u16(character.model + 0x20), 0);
            EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
            EXPECT_EQ(requests(), (std::vector<uint32_t>{1}));
            // Worked out: 0x0FFE & 0xF0F1 is 0x00F0, which already contains 0x20, so the flags end
            // as 0x00F0.
            EXPECT_EQ(flags(), (0x0FFE & 0xF0F1) | 0x20);
            EXPECT_EQ(work_flags(), 0xE0u);
            // Mode 1 gives the idle character the mask 0x3F; mode 0 gives it the normal part mask
            // written in SetUp.
            EXPECT_EQ(part_mask(), mode == 1 ? 0x3Fu : 0x0101u);
            EXPECT_EQ(velocity_x(), 0.0f);
            EXPECT_EQ(mem.u32(character.task + 0x48), 0u);
            EXPECT_EQ(mem.u32(saved_block + saved::animation_id), 0x1680041u);
        }
    }
}

TEST_F(HandOverDriver, CrawlingStandsUpAtHalfRateAndStillWaits) {
    for (uint32_t crawl : {0x1680015u, 0x1680017u}) {
        neighbours->request_byte.clear_calls();
        neighbours->crawl->clear_calls();
        set_motion(crawl, 7, 0x10, 1.0f);
        set_flags(0x0120);
        animation->last_frame[0x1680016] = 1;
        EXPECT_EQ(run_driver(), 0u);
        EXPECT_EQ(motion_id(), 0x1680016u);
        EXPECT_EQ(mem.f32(character.model + 0x24), 0.5f);
        EXPECT_EQ(motion_flags(), 0);
        EXPECT_EQ(requests(), (std::vector<uint32_t>{13}));
        EXPECT_EQ(part_mask(), 0x0101u);
        ASSERT_EQ(neighbours->crawl->calls().size(), 1u);
        EXPECT_EQ(neighbours->crawl->calls()[0].a3, 1u) << "the model result";
        EXPECT_EQ(neighbours->crawl->calls()[0].stack[0], 0u);
        EXPECT_EQ(flags(), 0x0100) << "0x20 cleared on a 0";
    }
}

TEST_F(HandOverDriver, GettingDownIsReappliedOnlyOnce) {
    for (uint32_t state : {0x1680012u, 0x1680013u, 0x1680014u}) {
        set_motion(state, 4, 0x10, 1.25f);
        neighbours->crawl->clear_calls();
        animation->vec5c_all.clear_calls();
        EXPECT_EQ(run_driver(), 0u);
        // The driver marks the motion with bit 0x2 when it re-applies it: 0x10 becomes 0x12. That
        // bit is what stops the second call from applying it again.
        EXPECT_EQ(motion_flags(), 0x12);
        ASSERT_EQ(animation->vec5c_all.calls().size(), 1u);
        EXPECT_EQ(animation->vec5c_all.calls()[0].a1, state);
        // The word packs the frame in its upper half and the flags in its lower half: frame 4 with
        // flags 0x12 is 0x00040012.
        EXPECT_EQ(animation->vec5c_all.calls()[0].a2, (4u << 16) | 0x12u);
        EXPECT_EQ(neighbours->crawl->calls().size(), 1u);
        run_driver();
        EXPECT_EQ(animation->vec5c_all.calls().size(), 1u) << "the second frame finds bit 0x2";
        EXPECT_EQ(neighbours->crawl->calls().size(), 2u);
    }
}

TEST_F(HandOverDriver, TheAirborneStatesRunOnThroughTheirModesWithBit200) {
    // The jump in flight at frame 0 waits; the fall's start ends on the model result with the pad in the fifth word.
    set_motion(0x168004C, 0);
    // Cleared before the call, so the 0x0200 read afterwards was set by this call.
    set_flags(0);
    EXPECT_EQ(run_driver(), 0u);
    EXPECT_EQ(flags(), 0x0200);
    EXPECT_EQ(motion_id(), 0x168004Cu);

    animation->last_frame[0x168004F] = 1;
    set_motion(0x168004F);
    set_flags(0);
    set_pad(0, 0, 0, 0);
    EXPECT_EQ(run_driver(), 0u);
    EXPECT_EQ(motion_id(), 0x1680050u);
    EXPECT_EQ(flags(), 0x0200);

    // Falling on, landing: the landing mode stands the character after a short fall.
    set_motion(0x1680053, 0, 0, 1.0f);
    mem.write_u32(character.task + 0x30, 0x4);
    // Two counted fall frames and a stick at rest lead to the landing state 0x1680051; the driver
    // still returns 0 because the character is not idle yet.
    mem.write_u16(g::fall_frame_count, 2);
    mem.write_f32(g::stick_magnitude, 0.0f);
    EXPECT_EQ(run_driver(), 0u);
    EXPECT_EQ(motion_id(), 0x1680051u);
}

TEST_F(HandOverDriver, TheFallbackSetsTheSequenceByteAndStands) {
    data = DataImage::game_like();
    data.write(mem);
    for (uint32_t state : {0x1680020u, 0x168004Du, 0x168004Eu, 0x1680003u}) {
        set_motion(state, 5, 0x0104, 1.5f);
        // Reset for each state, so the 1 read below is written anew each time.
        mem.write_u8(gs::address + gs::under_sequence, 0);
        animation->vec5c_all.clear_calls();
        EXPECT_EQ(run_driver(), 0u) << std::hex << state;
        EXPECT_EQ(mem.u8(gs::address + gs::under_sequence), 1);
        ASSERT_GE(animation->vec5c_all.calls().size(), 1u);
        EXPECT_EQ(animation->vec5c_all.calls()[0].a1, state) << "re-applied with the flags cleared";
        // Frame 5 is kept in the upper half, while the flags 0x0104 are gone from the lower half.
        EXPECT_EQ(animation->vec5c_all.calls()[0].a2, 5u << 16);
    }
    // Called directly, the stand state then brings an idle character to report.
    set_motion(0x1680041, 0, 0, 1.0f);
    call(velquora::section_6::collect_task_objects_address, {character.task});
    call(fallback, {character.task, uint32_t{velquora::kernel::task_globals::task_object_array}, character.model});
    EXPECT_EQ(mem.u8(gs::address + gs::under_sequence), 1);
    EXPECT_EQ(motion_id(), 0x1680041u);
    EXPECT_EQ(run_driver(), 1u);
}

TEST_F(HandOverDriver, TheModelStepNeverMovesThePlayer) {
    // The animation offers 3.0 of movement along x, so a position that took it over would show up
    // in the record.
    animation->root_motion_x = 3.0f;
    set_player(1.25f, 2.5f, -3.75f, 0);
    // set_player has to run before the raw write to the record, or it would overwrite the bit
    // pattern placed in x.
    const uint32_t record = character.player_record(mem);
    mem.write_u32(record + 4, 0x807FFFFF);  // a negative subnormal: any float round trip shows
    for (uint32_t state : {0x168004Cu, 0x1680016u}) {
        set_motion(state, 0);
        animation->step.clear_calls();
        // Taken after set_motion, so the test's own writes do not count as changes made by the
        // driver.
        const testbench::MemorySnapshot before(rdram());
        run_driver();
        ASSERT_EQ(animation->step.calls().size(), 1u);
        // Compared as an integer, since the exact bits matter here and not the float value.
        EXPECT_EQ(mem.u32(record + 4), 0x807FFFFFu);
        EXPECT_EQ(mem.f32(record + 8), 2.5f);
        EXPECT_EQ(mem.f32(record + 0xC), -3.75f);
        // Each pair is a start address and a length in bytes; a change outside these four ranges
        // is reported and fails the test.
        EXPECT_EQ(unexpected_changes(before, {{gs::address + gs::control_flags, 2},
                                              {gs::address + 0x438, 12},
                                              {character.task + 0x40, 4},
                                              {character.task + 0x48, 4}}),
                  "");
    }
}

}  // namespace
