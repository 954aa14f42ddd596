// The recovery after a field-support sequence: the wait for the current
// motion's end (its repeat bits cleared from the 32nd frame), the recovery
// motion at two steps a frame, the blend into idle and the hand-back with the
// control flags reset.
#include <gtest/gtest.h>

#include <memory>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_017.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;

// The three handlers of the sequence in the order they run: start installs wait_end, and wait_end
// installs play once the current motion has ended.
constexpr uint32_t start = 0x801EFBEC;
constexpr uint32_t wait_end = 0x801EFC50;
constexpr uint32_t play = 0x801EFD14;
constexpr uint32_t recovery_id = 0x3480010;
constexpr uint32_t objects_array = 0x8008DA88;

// Gives the recovery and idle motions known ids and makes the recovery motion short, then offers
// shortcuts to the handler word and the frame counter that the handlers use to pass on their
// progress.
class Recovery : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        data.recovery_animation = {recovery_id, 0, 0, 2.0f};
        data.idle_animation = {0x1680041, 0, 0, 1.0f};
        // The base set-up has already written the data image, so the changed triples reach guest
        // memory only through this second write.
        data.write(mem);
        animation->last_frame[recovery_id] = 6;
    }
    uint32_t handler_word() const { return mem.u32(character.task + 0x1C); }
    uint16_t counter() const { return mem.u16(g::recovery_frame_counter); }
    void call_handler(uint32_t address) {
        call(velquora::section_6::collect_task_objects_address, {character.task});
        call(address, {character.task, objects_array});
    }
};

TEST_F(Recovery, TheStartResetsThePartsAndInstallsTheWait) {
    mem.write_u16(g::recovery_frame_counter, 7);
    // Bit 0x80 is the one that has to go: 0xE1 becomes 0x61, and the other work flags stay.
    mem.write_u32(character.task + 0x2C, 0xE1);
    mem.write_u8(gs::address + 0x230, 0);
    call(velquora::section_6::collect_task_objects_address, {character.task});
    const testbench::MemorySnapshot before(rdram());
    call(start, {character.task, objects_array});
    EXPECT_EQ(unexpected_changes(before, {{g::recovery_frame_counter, 2},
                                          {character.task + 0x2C, 4},
                                          {character.task + 0x1C, 4},
                                          {gs::address + 0x230, 1},
                                          {character.model + 0x76, 1}}),
              "");
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(work_flags(), 0x61u);
    EXPECT_EQ(mem.u8(gs::address + 0x230), 1);
    EXPECT_EQ(handler_word(), wait_end);
    ASSERT_EQ(animation->reset_parts.calls().size(), 1u);
    EXPECT_EQ(animation->reset_parts.calls()[0].a0, objects_array);
    EXPECT_EQ(animation->reset_parts.calls()[0].a1, character.model);
}

TEST_F(Recovery, ARepeatingMotionLosesItsRepeatBitsFromTheThirtySecondFrameButKeepsTheHold) {
    set_motion(0x1680055, 0, 0x0101);
    mem.write_u16(g::recovery_frame_counter, 0);
    for (int call_no = 1; call_no <= 31; ++call_no) {
        call_handler(wait_end);
        ASSERT_EQ(motion_flags(), 0x0101) << call_no;
    }
    EXPECT_EQ(animation->clear_0300.calls().size(), 0u);
    call_handler(wait_end);
    EXPECT_EQ(animation->clear_0300.calls().size(), 1u) << "the 32nd call";
    EXPECT_EQ(motion_flags(), 0x0001) << "the hold flag is not touched";
    call_handler(wait_end);
    EXPECT_EQ(animation->clear_0300.calls().size(), 2u) << "every frame from then on";
    EXPECT_EQ(handler_word() == play, false) << "held: the motion never ends";
    // 31 calls in the loop and two after it: the counter goes on counting once the repeat bits are
    // gone.
    EXPECT_EQ(counter(), 33);
}

// Lets the task tree walk run the handlers instead of calling them directly, so each phase must
// install the next by itself.
TEST_F(Recovery, TheWholeSequenceUnderTheTaskWalk) {
    animation->last_frame[0x1680055] = 8;
    set_motion(0x1680055, 0, 0x0100);  // repeating: ends only once its bits are cleared
    mem.write_u16(gs::address + gs::control_flags, 0x0F4F);
    mem.write_u32(character.task + 0x1C, start);
    int frames = 0;
    // The frame limit turns a sequence that gets stuck into a failed assertion instead of an
    // endless loop. The later limits of 100 and 200 go on from the same count.
    while (handler_word() != play && frames < 60) {
        frame();
        ++frames;
    }
    ASSERT_EQ(handler_word(), play);
    EXPECT_GT(frames, 32) << "the repeat bits go only from the 32nd waiting frame";
    EXPECT_EQ(counter(), 0);
    ASSERT_FALSE(animation->blend.calls().empty());
    EXPECT_EQ(animation->blend.calls().back().a2, recovery_id);
    EXPECT_EQ(animation->blend.calls().back().stack[1], 20u);
    // The blend in (20 frames in all, the first made by the wait), then two steps a frame.
    while (motion_id() != recovery_id && frames < 100) {
        frame();
        ++frames;
    }
    ASSERT_EQ(motion_id(), recovery_id);
    // Counted once the recovery motion is current, because during the blend a play call makes a
    // single step.
    const size_t steps_before = animation->step.calls().size();
    frame();
    EXPECT_EQ(animation->step.calls().size(), steps_before + 2) << "two steps per play call";
    while (motion_id() != 0x1680041u && frames < 200) {
        frame();
        ++frames;
    }
    ASSERT_EQ(motion_id(), 0x1680041u);
    EXPECT_EQ(animation->blend.calls().back().a2, 0x1680041u);
    EXPECT_EQ(animation->blend.calls().back().stack[1], 10u);
    EXPECT_EQ(handler_word(), play) << "the end is seen on the next call";
    frame();
    // The old 0x0F4F shares no bit with 0x0080, so any flag that had merely been kept would show.
    EXPECT_EQ(mem.u16(gs::address + gs::control_flags), 0x0080) << "the whole word replaced";
    EXPECT_EQ(handler_word(), 0x801E5010u);
}

// When idle is already the current motion, the play handler makes one step, starts no blend and
// hands back control in the same call.
TEST_F(Recovery, IdleAlreadyCurrentEndsAtOnce) {
    set_motion(0x1680041, 0, 0);
    mem.write_u16(gs::address + gs::control_flags, 0x0042);
    mem.write_u32(character.task + 0x1C, play);
    call_handler(play);
    EXPECT_EQ(mem.u16(gs::address + gs::control_flags), 0x0080);
    EXPECT_EQ(handler_word(), 0x801E5010u);
    EXPECT_EQ(animation->blend.calls().size(), 0u);
    EXPECT_EQ(animation->step.calls().size(), 1u);
}

// As long as the current motion is not yet the recovery motion, a play call asks for the same
// 20-frame blend again and steps once instead of twice.
TEST_F(Recovery, WhileTheBlendIntoTheRecoveryRunsItIsCalledAgain) {
    set_motion(0x1680055, 4, 0);
    call_handler(play);
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    EXPECT_EQ(animation->blend.calls()[0].a2, recovery_id);
    EXPECT_EQ(animation->blend.calls()[0].stack[1], 20u);
    EXPECT_EQ(animation->step.calls().size(), 1u);
}

}  // namespace
