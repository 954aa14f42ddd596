// The strike motion sequence: the reset's fields, the turn by type and
// action, the motion entry and next state by (type, action), the opponent's
// hold, the collision query's flags, the travelling strike's 60-frame
// countdown, and the glow controller's creator.
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// Handlers in the order a strike passes through them: reset installs face_state, which installs
// motion_state once the turn is done. From there the type and action lead to travel_state,
// next_328 or next_small, and travel_state finishes in strike_end. The glow creator is called
// directly and is not part of this chain.
constexpr uint32_t reset = 0x8036F9B0, face_state = 0x8036FAA0, motion_state = 0x8036FB74, travel_state = 0x8037036C;
constexpr uint32_t glow_creator = 0x803704DC;
constexpr uint32_t next_328 = 0x8036FEA4, next_small = 0x8036FF7C, strike_end = 0x8035C4C0;

// Recorded arguments are raw words, so an expected float is compared by its bit pattern.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Fixture that replaces the animation, turning and model part routines by fakes. A test scripts
// their results to drive the state handlers and reads their recorded arguments; the handlers under
// test run for real on guest memory.
class StrikeSequence : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        mask_parts = std::make_unique<testbench::PatchedEntryFake>(0x803602D4, velquora::section_156::mask_model_part_flags);
        travel_effect = std::make_unique<testbench::PatchedEntryFake>(0x80372A48, velquora::section_156::spawn_ranged_impact_marker);
        reset_parts = std::make_unique<testbench::PatchedEntryFake>(s6::reset_model_part_values_address, s6::reset_model_part_values);
        animate = std::make_unique<testbench::PatchedEntryFake>(s6::animate_model_address, s6::animate_model);
        blend = std::make_unique<testbench::PatchedEntryFake>(s6::blend_model_animation_address, s6::blend_model_animation);
        face = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::face_side_direction_address,
                                                             velquora::section_20::face_side_direction);
        vec_all = std::make_unique<testbench::PatchedEntryFake>(s11::set_objects_vec5c_all_address, s11::set_objects_vec5c_all);
        vec_mask = std::make_unique<testbench::PatchedEntryFake>(s11::set_objects_vec5c_by_mask_address, s11::set_objects_vec5c_by_mask);
        type_values = std::make_unique<testbench::PatchedEntryFake>(s11::get_actor_type_part_values_address, s11::get_actor_type_part_values);
        // Three recognisable words are written through the pointer in r4. The travelling strike
        // test expects them again, in the same order, as arguments of set_objects_vec5c_by_mask.
        type_values->on_call([](uint8_t* rdram, zephr_context* c) {
            const auto out = static_cast<uint32_t>(c->r4);
            zephr::store_u32(rdram, out, 0x11111111);
            zephr::store_u32(rdram, out + 4, 0x22222222);
            zephr::store_u32(rdram, out + 8, 0x33333333);
        });
        // The fourth word is the handler address that the glow controller test expects to find on
        // the created task.
        mem.write_words(0x80387B94, {0x00156501, 0x40, 0, 0x8037073C, 0});
    }
    // The fakes go in the reverse order of their creation, and before the base fixture is torn
    // down.
    void TearDown() override {
        type_values.reset();
        vec_mask.reset();
        vec_all.reset();
        face.reset();
        blend.reset();
        animate.reset();
        reset_parts.reset();
        travel_effect.reset();
        mask_parts.reset();
        Section156Test::TearDown();
    }
    // Sets the two keys the handlers branch on: the type as a halfword in the task, since 285 and
    // 328 do not fit in a byte, and the action as a byte in the striker's record.
    void as(uint16_t type, uint8_t action) {
        mem.write_u16(task_a + 0x36, type);
        mem.write_u8(record_a + 0x2D9, action);
    }
    // These two are held through the base type, so releasing them correctly relies on
    // RecordingFake having a virtual destructor.
    std::unique_ptr<testbench::RecordingFake> mask_parts, travel_effect;
    std::unique_ptr<testbench::PatchedEntryFake> reset_parts, animate, blend, face, vec_all, vec_mask, type_values;
};

TEST_F(StrikeSequence, TheResetClearsTheBookkeepingAndTurnsToFace) {
    mem.write_u32(0x8038CC14, 0x80309990);
    // With all bits set beforehand, the expected 0x1F shows that the reset drops the top three
    // bits and keeps the low five.
    mem.write_u8(record_a + 0x32, 0xFF);
    // The bytes start at 7 so that the clearing is visible; the opponent's byte at 0x2F8 is preset
    // as well, because the reset reaches into that record too.
    for (uint32_t at : {0x2E8u, 0x32Cu, 0x2DEu, 0x2F8u, 0x2FAu, 0x394u}) mem.write_u8(record_a + at, 7);
    mem.write_u8(record_b + 0x2F8, 7);
    mem.write_f32(record_a + 0x2F4, 3.0f);
    mem.write_u8(model_a + 0x84, 7);
    testbench::MemorySnapshot before(rdram());
    call_handler(reset, task_a);
    EXPECT_EQ(mem.u32(0x8038CC14), 0u);
    EXPECT_EQ(mem.u8(record_a + 0x32), 0x1F);
    for (uint32_t at : {0x2E8u, 0x32Cu, 0x2DEu, 0x2F8u, 0x2FAu, 0x394u}) EXPECT_EQ(mem.u8(record_a + at), 0) << at;
    EXPECT_EQ(mem.u8(record_b + 0x2F8), 0);
    // This field is set to 1.0, unlike its neighbours, which are cleared.
    EXPECT_EQ(mem.f32(record_a + 0x2EC), 1.0f);
    EXPECT_EQ(mem.f32(record_a + 0x2F4), 0.0f);
    EXPECT_EQ(mem.u8(model_a + 0x84), 0);
    ASSERT_EQ(mask_parts->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{mask_parts->calls()[0].a0, mask_parts->calls()[0].a1}), (std::vector<uint32_t>{task_a, object_array}));
    ASSERT_EQ(reset_parts->calls().size(), 1u);
    EXPECT_EQ(reset_parts->calls()[0].a1, model_a);
    ASSERT_EQ(neighbours->action_part_models.calls().size(), 1u);
    EXPECT_EQ(neighbours->action_part_models.calls()[0].a2, 0u);
    EXPECT_EQ(handler_of(task_a), face_state);
    // The full list of permitted writes. A field newly touched by the reset has to be added here,
    // or the test fails.
    EXPECT_EQ(unexpected_changes(before, {{0x8038CC14, 4}, {record_a + 0x32, 1}, {record_a + 0x2DE, 1}, {record_a + 0x2E8, 1},
                                          {record_a + 0x2EC, 4}, {record_a + 0x2F4, 4}, {record_a + 0x2F8, 1}, {record_a + 0x2FA, 1},
                                          {record_a + 0x32C, 1}, {record_a + 0x394, 1}, {record_b + 0x2F8, 1}, {model_a + 0x84, 1},
                                          {task_a + 0x1C, 4}}),
              "");
}

// {type, action, turn routine: 0 none, 1 face_side_direction, 2 settle}
struct FaceCase { uint16_t type; uint8_t action; int routine; };
// Type 285 skips the turn for actions 5 and 9 but uses face_side_direction for 0 and 4. Type 328
// uses it for action 4 and settles for 5, and the other types in the table settle.
class StrikeFace : public StrikeSequence, public testing::WithParamInterface<FaceCase> {};
TEST_P(StrikeFace, TurnsByTypeAndActionUntilDone) {
    const FaceCase c = GetParam();
    as(c.type, c.action);
    // A turn routine returns nonzero while it is still turning. The second value, 0x10000, is
    // nonzero as a word but has zero low 16 bits, so it must count as finished.
    face->script_returns({1, 0x10000});
    neighbours->settle_facing.script_returns({1, 0x10000});
    mem.write_u8(record_a + 0x392, 1);
    testbench::MemorySnapshot before(rdram());
    call_handler(face_state, task_a);
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x392, 1}, {task_a + 0x1C, 4}}), "");
    // The byte was preset to 1 and is cleared even on a call that leaves the turn unfinished.
    EXPECT_EQ(mem.u8(record_a + 0x392), 0);
    EXPECT_EQ(face->calls().size(), c.routine == 1 ? 1u : 0u);
    EXPECT_EQ(neighbours->settle_facing.calls().size(), c.routine == 2 ? 1u : 0u);
    if (c.routine == 1) {
        EXPECT_EQ(face->calls()[0].a1, 0u);
    }
    // The task's handler slot still holds 0 until a state installs its successor, so 0 here means
    // that no change of state took place.
    EXPECT_EQ(handler_of(task_a), c.routine == 0 ? motion_state : 0u) << "a turn still running";
    // The second call consumes the second scripted value. Rows without a turn have already moved
    // on and simply arrive at the same state again.
    call_handler(face_state, task_a);
    EXPECT_EQ(handler_of(task_a), motion_state) << "only the low 16 bits count";
}
INSTANTIATE_TEST_SUITE_P(Types, StrikeFace, testing::Values(
    FaceCase{285, 5, 0}, FaceCase{285, 9, 0}, FaceCase{285, 4, 1}, FaceCase{285, 0, 1}, FaceCase{328, 4, 1}, FaceCase{328, 5, 2},
    FaceCase{80, 2, 2}, FaceCase{80, 7, 2}, FaceCase{245, 1, 2}));

// {type, action, motion entry, turned, next state}
struct MotionCase { uint16_t type; uint8_t action; uint32_t entry; bool turns; uint32_t next; };
// The state is left when its conditions hold together: the blend query reports contact and the
// turn, where there is one, has finished. The 0x03200063 entry makes no blend query and waits for
// the turn alone.
class StrikeMotion : public StrikeSequence, public testing::WithParamInterface<MotionCase> {};
TEST_P(StrikeMotion, TheEntryAndTheNextStateByTypeAndAction) {
    const MotionCase c = GetParam();
    as(c.type, c.action);
    // Only the low byte of this result counts as still turning, and 0x101 has 1 there.
    face->script_returns({0x101, 0});  // still turning (low byte 1), then done
    blend->script_returns({0, 1}, 1);
    mem.write_u8(record_a + 0x32D, 3);
    mem.write_u8(gs + 0x1030, 7);
    // Decided by the entry and not by the type, because type 328 with action 6 plays 0x01910003
    // and follows the ordinary path.
    const bool is_328 = c.entry == 0x03200063;
    testbench::MemorySnapshot before(rdram());
    call_handler(motion_state, task_a);
    // The handler slot is absent from the permitted changes, so the first call must not leave the
    // state.
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x32D, 1}, {record_a + 0x392, 1}, {gs + 0x1030, 1}}), "");
    EXPECT_EQ(mem.u8(record_a + 0x32D), 0);
    EXPECT_EQ(mem.u8(gs + 0x1030), 0) << "the first side";
    if (is_328) {
        ASSERT_EQ(vec_all->calls().size(), 1u);
        const testbench::RecordedCall& v = vec_all->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{v.a0, v.a1, v.a3}), (std::vector<uint32_t>{object_array, c.entry, bits(2.0f)}));
        EXPECT_TRUE(blend->calls().empty());
    } else {
        ASSERT_EQ(blend->calls().size(), 1u);
        const testbench::RecordedCall& b = blend->calls()[0];
        // The last two values are the fifth and sixth arguments, which are passed on the stack.
        EXPECT_EQ((std::vector<uint32_t>{b.a0, b.a1, b.a2, b.a3, b.stack[0], b.stack[1]}),
                  (std::vector<uint32_t>{object_array, model_a, c.entry, 0, bits(1.0f), 10}));
    }
    EXPECT_EQ(face->calls().size(), c.turns ? 1u : 0u);
    EXPECT_EQ(handler_of(task_a), 0u) << (is_328 ? "turning" : "no contact yet");
    // The scripts now give contact (1) and a finished turn (0), so both conditions are met.
    call_handler(motion_state, task_a);
    EXPECT_EQ(handler_of(task_a), c.next) << "in contact and turned";
}
// In these rows actions 5 and 6 lead to the travelling strike and lower ones do not. Types 244 and
// 246 share an entry while 247 takes another, so the types around 245 must not be treated as one
// range.
INSTANTIATE_TEST_SUITE_P(Types, StrikeMotion, testing::Values(
    MotionCase{285, 5, 0x019100A0, false, 0x8037036C}, MotionCase{285, 4, 0x019100A1, true, next_small},
    MotionCase{80, 5, 0x01910003, true, 0x8037036C}, MotionCase{328, 6, 0x01910003, true, 0x8037036C},
    MotionCase{328, 4, 0x03200063, true, next_328}, MotionCase{244, 3, 0x019100AF, true, next_small},
    MotionCase{246, 0, 0x019100AF, true, next_small}, MotionCase{247, 0, 0x01910004, true, next_small},
    MotionCase{80, 4, 0x01910004, true, next_small}));

// An opponent counts as held when its class byte at 0x2D8 is 12 and bit 24 of the word at 0x30 is
// set. The blend query is then skipped and the byte at gs + 0x1030 receives the other side's
// value: 1 instead of 0 for task a, and 0 instead of 1 for task b.
TEST_F(StrikeSequence, AnOpponentHeldInClass12StopsTheMotion) {
    as(80, 2);
    mem.write_u8(record_b + 0x2D8, 12);
    mem.write_u32(record_b + 0x30, 1u << 24);
    call_handler(motion_state, task_a);
    EXPECT_EQ(mem.u8(gs + 0x1030), 1);
    call_handler(motion_state, task_b);
    EXPECT_EQ(mem.u8(gs + 0x1030), 1) << "record A holds nothing: the second side's motion runs and sets 1";
    mem.write_u8(record_a + 0x2D8, 12);
    mem.write_u32(record_a + 0x30, 1u << 24);
    call_handler(motion_state, task_b);
    EXPECT_EQ(mem.u8(gs + 0x1030), 0);
    // Of the three calls only the middle one, made while record A held nothing, reached the blend
    // query.
    EXPECT_EQ(blend->calls().size(), 1u);
    EXPECT_EQ(face->calls().size(), 3u) << "the turn is still asked";
}

// Two sources are combined in the query's flags: the bits at 0x30 give 0x10 and the nonzero byte
// at 0x374 adds 0x100, which makes 0x110.
TEST_F(StrikeSequence, TheHoldScalingByteFlagsTheQuery) {
    as(80, 2);
    mem.write_u32(record_a + 0x30, 3u << 21);  // the request's own flag 16
    mem.write_u8(record_a + 0x374, 0xFF);
    call_handler(motion_state, task_a);
    ASSERT_EQ(blend->calls().size(), 1u);
    EXPECT_EQ(blend->calls()[0].a3, 0x110u);
}

// The countdown is loaded with 60 and lowered in the same call, so it reads 59 after the first.
// Calls 2 to 59 bring it down to 1, and the 60th reaches 0 and installs strike_end.
TEST_F(StrikeSequence, TheTravellingStrikeStartsOnFrame0AndEnds60CallsLater) {
    // {type, action, sound, part count, triple given}
    const std::tuple<uint16_t, uint8_t, uint32_t, uint16_t, bool> rows[] = {
        {80, 5, 261, 22, true}, {285, 6, 262, 21, false}, {80, 7, 263, 1, false}};
    for (const auto& [type, action, sound, parts, triple] : rows) {
        SCOPED_TRACE(sound);
        as(type, action);
        // The part count decides whether the type's three values are applied: 22 parts get them,
        // 21 and 1 do not.
        mem.write_u16(model_a + 0x0C, parts);
        mem.write_u16(model_a + 0x20, 0);
        mem.write_u8(record_a + 0x2DA, 1);
        // The previous row ended with strike_end in this slot, so the state has to be put back.
        mem.write_u32(task_a + 0x1C, travel_state);
        neighbours->sound.clear_calls();
        neighbours->actor_action.clear_calls();
        travel_effect->clear_calls();
        vec_mask->clear_calls();
        testbench::MemorySnapshot before(rdram());
        call_handler(travel_state, task_a);
        EXPECT_EQ(unexpected_changes(before, {{record_a + 0x2DA, 1}, {record_a + 0x312, 2}, {record_a + 0x392, 1}, {gs + 0x230, 2}}), "");
        EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{sound}));
        EXPECT_EQ(mem.u8(record_a + 0x2DA), 0);
        ASSERT_EQ(travel_effect->calls().size(), 1u);
        EXPECT_EQ(travel_effect->calls()[0].a1, object_array);
        EXPECT_EQ(neighbours->actor_action.calls().size(), type == 285 ? 1u : 0u);
        EXPECT_EQ(mem.u16(record_a + 0x312), 59);
        // The animation is faked and does not advance the frame, so the test moves it off 0 by
        // hand. Left at 0, the strike's start would be met again on the next call.
        mem.write_u16(model_a + 0x20, 1);
        for (int call = 2; call < 60; ++call) call_handler(travel_state, task_a);
        EXPECT_EQ(handler_of(task_a), travel_state);
        call_handler(travel_state, task_a);
        EXPECT_EQ(handler_of(task_a), strike_end);
        EXPECT_EQ(travel_effect->calls().size(), 1u);
        EXPECT_EQ(neighbours->sounds().size(), 1u);
        // This log is not cleared between rows and adds up over them, hence a check for a multiple
        // of 60 and not for a fixed number.
        EXPECT_EQ(animate->calls().size() % 60, 0u);
        ASSERT_EQ(vec_mask->calls().size(), triple ? 1u : 0u);
        if (triple) {
            const testbench::RecordedCall& m = vec_mask->calls()[0];
            // The three words come from the type_values fake, and the part mask 0x180000 follows
            // as the fifth argument on the stack.
            EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}),
                      (std::vector<uint32_t>{object_array, 0x11111111, 0x22222222, 0x33333333, 0x180000}));
        }
    }
}

TEST_F(StrikeSequence, TheGlowControllerIsAChildOfTheGivenTask) {
    const uint32_t glow = testbench::call_guest(rdram(), &ctx, glow_creator, {task_b}).v0_u32();
    ASSERT_NE(glow, 0u);
    // The word at 0x0C of the new task links it to its parent.
    EXPECT_EQ(mem.u32(glow + 0x0C), task_b);
    EXPECT_EQ(handler_of(glow), 0x8037073Cu);
    // Installed only now, because the first call needed the real create_task to obtain a task.
    // From here on creation yields 0, and the creator must hand that 0 back to its caller.
    testbench::PatchedEntryFake create(velquora::section_6::create_task_address, velquora::section_6::create_task);
    create.script_returns({}, 0);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, glow_creator, {task_b}).v0_u32(), 0u);
}

}  // namespace
