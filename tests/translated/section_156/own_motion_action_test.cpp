// The own-motion actions 13, 14, 15, 33 and 34 played to their end in the
// walk: the combatant chain (arm, run, finish) beside the action effect task
// (begin, emitter, end), and the motion-state routines.
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/memory_diff.h"

namespace {

using namespace section156_rig;

constexpr uint32_t arm_own = 0x803596BC, run_own = 0x803597DC, finish_action = 0x80359858;
constexpr uint32_t effect_begin = 0x80358820;
// Recorded calls keep float arguments as raw register and stack words, so expected floats are
// compared by bit pattern and not by value.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// One row holds what the walk must produce for one action: the arguments of the single spawner
// call, the sound, and the effect task's second and third handlers.
struct OwnCase {
    uint8_t action;
    bool uniform;  // spawn_colored_effect_uniform_scale, else the axis-scale spawner
    uint8_t kind;
    uint8_t c1[4], c2[4];
    // The scale is given as the address it is loaded from and read through scale_at when compared.
    // The duration serves twice: as a spawner argument and as the number of frames run before the
    // effect task must be gone.
    uint32_t count, duration, scale_at_address, byte96, sound;
    uint32_t emitter, wait_end, sequence;
};

// The TEST_F tests below share this setup with the TEST_P test, but GetParam has a value only in
// the TEST_P runs, so nothing in SetUp may call it.
class OwnMotionAction : public Section156Test, public testing::WithParamInterface<OwnCase> {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        place(kind_a, 3.0f, 4.0f, -5.0f, 100);
        // Motion word and frame 7 are what the resume entry must hold later. The low half of the
        // word, 0x0456, is expected there a second time as a halfword at +6.
        set_motion(model_a, 0x01230456, 7);
        // Bit 0 starts clear, so the 0x0011 expected in the resume entry shows that the bit was
        // added to the saved flags.
        mem.write_u16(model_a + 0x22, 0x0010);
        // The sequence pointer and the halfwords 0 and 9 are the state in play before the action.
        // They differ from what the arm installs, so a missing restore shows.
        mem.write_u32(model_a + 0x7C, 0x80390100);
        mem.write_u16(model_a + 0x80, 0);
        mem.write_u16(model_a + 0x82, 9);
        // The live words at +0x30 and +0x38 differ from the words beside them at +0x34 and +0x3C,
        // which tells at the finish which of them the result was taken from.
        mem.write_u32(record_a + 0x30, 0x12345678);
        mem.write_u32(record_a + 0x34, 0xFFFFFFFF);
        mem.write_u32(record_a + 0x38, 0x11111111);
        mem.write_u32(record_a + 0x3C, 0x000000F0);
        // The finish hands the actor over to the handler stored here. The loops below take its
        // appearance on the task as the end of the chain.
        mem.write_u32(record_a + 0x324, fight_handler);
        mem.write_u8(record_b + 0x2DA, 1);
        // With this byte at 0 the effect task stays in its begin state and the actor in its arm,
        // so the flag must be up for the chain to advance.
        mem.write_u8(gs + 0x1035, 1);
    }
};

TEST_P(OwnMotionAction, RunsArmRunFinishBesideTheEffectTaskToItsEnd) {
    const OwnCase c = GetParam();
    mem.write_u8(record_a + 0x2D9, c.action);
    // Starting the action also creates the effect task and leaves its address in
    // current_action_effect_task, so the address is read only after this call.
    testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
    const uint32_t effect = mem.u32(current_action_effect_task);
    ASSERT_NE(effect, 0u);
    std::vector<uint32_t> actor, effect_states;
    // The cap of 40 frames turns a stuck chain into a failed assertion instead of an endless loop.
    // Handlers are sampled before each frame, so the last sample is the handler that ran just
    // before the saved one came back.
    for (int i = 0; i < 40 && handler_of(task_a) != fight_handler; ++i) {
        actor.push_back(handler_of(task_a));
        effect_states.push_back(handler_of(effect));
        frame();
    }
    ASSERT_EQ(handler_of(task_a), fight_handler) << "the saved handler of the record";
    // The actor waits one frame for the begin state and one for the emitter.
    EXPECT_EQ(std::vector<uint32_t>(actor.begin(), actor.begin() + 4), (std::vector<uint32_t>{arm_own, arm_own, arm_own, run_own}));
    // The begin state and the emitter each last one frame, which matches the two extra frames the
    // actor spends in its arm.
    EXPECT_EQ(std::vector<uint32_t>(effect_states.begin(), effect_states.begin() + 3),
              (std::vector<uint32_t>{effect_begin, c.emitter, c.wait_end}));
    EXPECT_EQ(actor.back(), finish_action);
    EXPECT_EQ(mem.u8(gs + 0x1035), 0);
    // The resume entry holds the motion from before the action, bit 0 of its flags set.
    EXPECT_EQ(mem.u32(motion_resume_entry), 0x01230456u);
    EXPECT_EQ(mem.u16(motion_resume_entry + 4), 0x0011);
    EXPECT_EQ(mem.u16(motion_resume_entry + 6), 0x0456);
    EXPECT_EQ(mem.u32(motion_resume_entry + 8), 0u);
    EXPECT_EQ(mem.u16(motion_resume_entry + 0xC), 7);
    // The sequence state saved at the arm and put back at the finish.
    EXPECT_EQ(mem.u32(model_a + 0x94), 0x80390100u);
    EXPECT_EQ(mem.u32(model_a + 0x7C), 0x80390100u);
    EXPECT_EQ(mem.u16(model_a + 0x82), 9);
    // The restored words, with the action's bits cleared from them.
    EXPECT_EQ(mem.u32(record_a + 0x30), 0x7E78FFFFu);
    EXPECT_EQ(mem.u32(record_a + 0x38), 0x000000F0u);
    EXPECT_EQ(neighbours->end_presentation.calls().size(), 1u);
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{c.sound}));
    // The one effect, at the actor's position when the presentation began.
    const testbench::RecordingFake& spawner = c.uniform ? effects->uniform : effects->axis;
    ASSERT_EQ(spawner.calls().size(), 1u);
    const testbench::RecordedCall& s = spawner.calls()[0];
    EXPECT_EQ(s.a0, effect);
    EXPECT_EQ(s.a1, c.kind);
    EXPECT_EQ(s.a2, bits(3.0f));
    EXPECT_EQ(s.a3, bits(4.0f));
    EXPECT_EQ(s.stack[0], bits(-5.0f));
    // Each colour byte takes a whole stack word: words 1 to 4 hold the first colour and 5 to 8 the
    // second, after z in word 0 and before the count in word 9.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.stack[1 + i], c.c1[i]) << i;
        EXPECT_EQ(s.stack[5 + i], c.c2[i]) << i;
    }
    EXPECT_EQ(s.stack[9], c.count);
    EXPECT_EQ(s.stack[10], c.duration);
    EXPECT_EQ(s.stack[11], bits(scale_at(c.scale_at_address)));
    EXPECT_EQ(s.stack[12], c.byte96);
    EXPECT_EQ(motion->arrays_at_calls.front(), fight_test::object_a);
    // The effect task: the snapshot, then gone once its effect ended after the stop bit.
    EXPECT_EQ(mem.u32(effect + 0x8C), task_a);
    // This is the last argument given to place for the actor in SetUp, copied into the effect
    // task.
    EXPECT_EQ(mem.u16(effect + 0x78), 100);
    EXPECT_EQ(mem.u8(effect + 0x7C), 1) << "the opponent's byte +0x2DA";
    // The effect task outlives the actor's chain, so it gets as many further frames as its effect
    // lasts, 10 for action 13 and 90 for action 33, before its absence is checked.
    frames(static_cast<int>(c.duration));
    EXPECT_TRUE(children_of(task_a).empty());
    EXPECT_EQ(mem.u32(current_action_effect_task), effect) << "the word keeps naming the destroyed task";
    EXPECT_EQ(mem.u8(effect + 0x30), c.action) << "the freed node keeps its fields";
}
// Actions 13 and 14 differ only in their colours. Action 15 has its own emitter but shares their
// waiting state, while 33 and 34 use the uniform spawner with an emitter and a waiting state of
// their own.
INSTANTIATE_TEST_SUITE_P(Actions, OwnMotionAction, testing::Values(
    OwnCase{13, false, 4, {0, 208, 255, 255}, {0, 208, 255, 0}, 7, 10, 0x80389EC8, 12, 272, 0x80358964, 0x80358A40, own_sequence},
    OwnCase{14, false, 4, {0, 255, 64, 255}, {0, 255, 64, 0}, 7, 10, 0x80389EC8, 12, 272, 0x80358964, 0x80358A40, own_sequence},
    OwnCase{15, false, 5, {255, 215, 0, 160}, {255, 255, 255, 32}, 6, 60, 0x80389ECC, 12, 273, 0x80358A80, 0x80358A40, own_sequence},
    OwnCase{33, true, 2, {255, 0, 0, 255}, {255, 0, 0, 0}, 30, 90, 0x80389ED0, 9, 266, 0x80358B50, 0x80358C2C, own_sequence_b},
    OwnCase{34, true, 2, {255, 96, 0, 255}, {255, 96, 0, 0}, 30, 90, 0x80389ED0, 9, 266, 0x80358B50, 0x80358C2C, own_sequence_b}));

TEST_F(OwnMotionAction, AnEffectThatCannotBeCreatedLeavesTheChainsAsTheyAre) {
    effects->pool_full = true;
    mem.write_u8(record_a + 0x2D9, 15);
    testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
    const uint32_t effect = mem.u32(current_action_effect_task);
    // The actor gets back to its saved handler within the same cap, so its chain does not depend
    // on a spawn having succeeded.
    for (int i = 0; i < 40 && handler_of(task_a) != fight_handler; ++i) frame();
    EXPECT_EQ(handler_of(task_a), fight_handler);
    EXPECT_EQ(mem.u16(effect + 0x4E), 0) << "nothing spawned, nothing counted";
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{273}));
    // With a count of 0 there is no effect to wait for, so one more frame is enough for the task
    // to go.
    frame();
    EXPECT_TRUE(children_of(task_a).empty()) << "P = 0x8001 reaches S + 0x8001 with S = 0";
}

TEST_F(OwnMotionAction, TheSecondTableIsPlayedForActions33And34) {
    // The values lie on both sides of the switch at 33: 13 and 15 take the first sequence, 33 and
    // 34 the second.
    for (uint8_t action : {13, 15, 33, 34}) {
        mem.write_u8(record_a + 0x2D9, action);
        testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
        // Setting the effect task's +0x4C to 1 by hand lets a single call of arm_own start the
        // sequence, with no frame of the effect task run in between.
        mem.write_u16(mem.u32(current_action_effect_task) + 0x4C, 1);
        call_handler(arm_own, task_a);
        EXPECT_EQ(mem.u32(model_a + 0x7C), action >= 33 ? own_sequence_b : own_sequence) << int{action};
        EXPECT_EQ(mem.u16(model_a + 0x80), 3);
        EXPECT_EQ(mem.u16(model_a + 0x82), 3);
    }
}

TEST_F(OwnMotionAction, WhileThePresentationFlagIsDownTheEffectTaskHoldsTheActorBack) {
    mem.write_u8(gs + 0x1035, 0);
    mem.write_u8(record_a + 0x2D9, 13);
    testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
    const uint32_t effect = mem.u32(current_action_effect_task);
    // The 5 is only a nonzero marker: it makes visible that the begin state writes 0 here while
    // the flag is down.
    mem.write_u16(effect + 0x4C, 5);
    call_handler(effect_begin, effect);
    EXPECT_EQ(mem.u16(effect + 0x4C), 0);
    // Four frames give the four presentation calls counted below, and neither task leaves its
    // first state during them.
    frames(4);
    EXPECT_EQ(mem.u16(effect + 0x4C), 0);
    EXPECT_EQ(handler_of(effect), effect_begin);
    EXPECT_EQ(handler_of(task_a), arm_own);
    EXPECT_EQ(neighbours->begin_presentation.calls().size(), 4u) << "the presentation starts on every frame of the arm";
    EXPECT_TRUE(effects->spawns.empty());
}

TEST_F(OwnMotionAction, AnyOtherNumberGetsTheKind5Effect) {
    mem.write_u8(record_a + 0x2D9, 13);
    testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
    const uint32_t effect = mem.u32(current_action_effect_task);
    // The numbers include gaps between the listed actions (16, 20) and values above them (38,
    // 200). All must reach the emitter that action 15 uses.
    for (uint8_t n : {15, 16, 20, 38, 200}) {
        mem.write_u8(effect + 0x30, n);
        // A successful begin moves the task on to the emitter, so the handler is put back before
        // each number is tried.
        mem.write_u32(effect + 0x1C, effect_begin);
        call_handler(effect_begin, effect);
        EXPECT_EQ(handler_of(effect), 0x80358A80u) << int{n};
    }
}

TEST_F(OwnMotionAction, FinishWithoutASaveRestoresWhateverTheSavedCopiesHold) {
    // Action 24 reaches the finish without the arm's save. The saved copies are therefore filled
    // by hand with values unlike the live ones, and one frame must bring exactly those back.
    mem.write_u8(record_a + 0x2D9, 24);
    mem.write_u32(model_a + 0x94, 0x80391230);
    mem.write_u16(model_a + 0x98, 2);
    mem.write_u16(model_a + 0x9A, 5);
    mem.write_u16(model_a + 0x22, 0x0011);
    testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
    frame();
    EXPECT_EQ(mem.u32(model_a + 0x7C), 0x80391230u);
    EXPECT_EQ(mem.u16(model_a + 0x80), 2);
    EXPECT_EQ(mem.u16(model_a + 0x82), 5);
    EXPECT_EQ(mem.u16(model_a + 0x22), 0x0010) << "flag 0x0001 cleared";
    EXPECT_EQ(handler_of(task_a), fight_handler);
    EXPECT_TRUE(effects->spawns.empty());
}

TEST_F(Section156Test, SaveAndRestoreCopyTheThreeSequenceFields) {
    mem.write_u32(model_b + 0x7C, 0x80391000);
    mem.write_u16(model_b + 0x80, 3);
    mem.write_u16(model_b + 0x82, 12);
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, 0x80359674, {task_b});
    // The save may touch eight bytes only: the pointer at +0x94, and the halfwords at +0x98 and
    // +0x9A under one four-byte range. Each copy lies 0x18 above its source.
    EXPECT_EQ(unexpected_changes(before, {{model_b + 0x94, 4}, {model_b + 0x98, 4}}), "");
    EXPECT_EQ(mem.u32(model_b + 0x94), 0x80391000u);
    EXPECT_EQ(mem.u16(model_b + 0x98), 3);
    EXPECT_EQ(mem.u16(model_b + 0x9A), 12);
    // The live fields are zeroed first, so the values read afterwards can only come from the saved
    // copies.
    mem.write_u32(model_b + 0x7C, 0);
    mem.write_u16(model_b + 0x80, 0);
    mem.write_u16(model_b + 0x82, 0);
    testbench::call_guest(rdram(), &ctx, 0x80359698, {task_b});
    EXPECT_EQ(mem.u32(model_b + 0x7C), 0x80391000u);
    EXPECT_EQ(mem.u16(model_b + 0x80), 3);
    EXPECT_EQ(mem.u16(model_b + 0x82), 12);
}

}  // namespace
