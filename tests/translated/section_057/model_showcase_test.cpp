// The model showcase: the camera's skip, goals, state-3 count, the state-4
// request and the model's turn; the actor's steps, its rise and the retiring
// handler once the camera reached state 3.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

namespace sc = testbench::section57_fixture::showcase;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

// Exercises two sets of handlers that work together through one state byte. The camera handler
// picks a goal by that state, prints text, turns the model and finally writes the request word.
// The actor runs a chain of steps, each installing the next in the task's handler word, and two of
// them set the state that the camera acts on. Camera states 0 to 3 can be skipped to 4, and an
// actor that finds state 3 is given a retiring handler. Most tests call a handler directly on
// hand-made task, model and record addresses, with engine calls replaced by recording fakes.
constexpr uint32_t t = 0x803B0000;
constexpr uint32_t model = 0x803B1000;
constexpr uint32_t record = 0x803B1100;

class Showcase : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        goal = patched(s11::set_camera_goal_address);
        // The fake answers 1 unless a test scripts otherwise. The camera takes a nonzero answer as
        // a goal not yet reached, so states do not advance by accident.
        goal->script_returns({}, 1);
        mem.write_u32(t + 0x24, model);
        mem.write_u32(model + 0x2C, record);
        // Three different values stand in the words that goals read for their target, so the
        // number recorded in a call tells which word was used.
        mem.write_f32(0x801CFCDC, 701.0f);
        mem.write_f32(0x801CFCE0, 702.0f);
        mem.write_f32(0x801CFCE4, 703.0f);
        for (uint32_t a : {0x801CFB80u, 0x801CFC4Cu}) image.text(a);
    }
    void TearDown() override {
        // The fake has to go before the base fixture is torn down; as a member it would otherwise
        // live until the test object is destroyed, which is after TearDown.
        goal.reset();
        Section57Test::TearDown();
    }
    void camera() { call(s57::showcase_camera_handler_address, {t, uint32_t{0x8008DA88}}); }
    uint32_t yaw() const { return mem.u16(record + 0x12); }
    static float f(uint32_t bits) { return std::bit_cast<float>(bits); }
    // The goal call's tag, tag number, kind, then its eye and target values as floats.
    std::vector<float> goal_values(const testbench::RecordedCall& c) const {
        // The tag is taken relative to 0x801CF000 to keep it small: 0x801CFB44 becomes 0xB44.
        // Whole numbers of this size are exact in a float, so the vectors can be compared with
        // plain equality.
        return {static_cast<float>(c.a0 - 0x801CF000), static_cast<float>(c.a1), static_cast<float>(c.stack[0]),
                f(c.stack[1]), f(c.stack[2]), f(c.stack[3]), f(c.stack[4]), f(c.stack[5]), f(c.stack[6]),
                f(c.stack[7]), f(c.stack[8]), f(c.stack[9]), f(c.stack[10])};
    }
    std::unique_ptr<testbench::PatchedEntryFake> goal;
};

TEST_F(Showcase, ASkipInStates0To3JumpsTo4AndTheCameraGoesOnWithGoalC) {
    for (uint8_t s : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
        goal->clear_calls();
        print->clear_calls();
        mem.write_u8(sc::state, s);
        // Timer and yaw are set again for every state because the previous pass has already
        // advanced the camera by a frame.
        mem.write_u16(sc::timer, 0);
        mem.write_u16(record + 0x12, 100);
        pad(0x2000);
        camera();
        EXPECT_EQ(mem.u8(sc::state), 4u) << int{s};
        ASSERT_EQ(goal->calls().size(), 2u) << int{s};
        // Two goals in one call show that the skip places the camera with the first and then
        // carries on with the work of state 4 in the same frame, instead of waiting for the next
        // one.
        const auto& g = goal->calls()[0];
        EXPECT_EQ(goal_values(g), (std::vector<float>{0xB44, 193, 2, 0, 15, 226, 860, 0, 12, 160, 701, 0, 35}));
        EXPECT_EQ(g.a2, t);
        EXPECT_EQ(g.a3, 0u);
        EXPECT_EQ(g.stack[11], 0xFFFFFFFFu);
        EXPECT_EQ(g.stack[12], 0xFFFFFFFFu);
        EXPECT_EQ(goal_values(goal->calls()[1]),
                  (std::vector<float>{0xC80, 238, 1, 10, 15, 226, 860, 10, 12, 160, 703, 0, 35}));
        ASSERT_EQ(print->calls().size(), 1u);
        const auto& p = print->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2]}),
                  (std::vector<uint32_t>{15, 2000, 180, 0x801CFB80, 255, 4, 1}));
        // The yaw started at 100 and turns 32 a frame.
        EXPECT_EQ(yaw(), 132u);
        // The press that skips must not also count as the press that ends state 4, although both
        // happen in this frame.
        EXPECT_EQ(mem.u16(sc::request_word), 0u);
    }
}

TEST_F(Showcase, InState4APressRequestsAtOnceElseThe152ndFrameDoes) {
    mem.write_u8(sc::state, 4);
    pad(0x8000);
    camera();
    EXPECT_EQ(mem.u16(sc::request_word), 1u);
    // The requesting frame returns without setting a goal, which is also why the timed run below
    // counts one goal call fewer than frames.
    EXPECT_TRUE(goal->calls().empty());
    mem.write_u16(sc::request_word, 0);
    pad(0);
    int requested_on = 0;
    // The loop stops at the first frame that writes the word; the bound of 200 only keeps a
    // request that never comes from hanging the test.
    for (int i = 1; i <= 200 && requested_on == 0; ++i) {
        camera();
        if (mem.u16(sc::request_word) == 1) requested_on = i;
    }
    EXPECT_EQ(requested_on, 152);
    EXPECT_EQ(goal->calls().size(), 151u) << "goal C on every frame before it";
}

TEST_F(Showcase, State3Prints1To255Then255AgainAndTheModelTurns32AFrame) {
    mem.write_u8(sc::state, 3);
    // The start lies just below 0x2000, where the 13-bit yaw wraps.
    mem.write_u16(record + 0x12, 0x1FF0);
    std::vector<uint32_t> values;
    int n = 0;
    while (mem.u8(sc::state) == 3 && n < 300) {
        camera();
        ++n;
        // Calls are not cleared between frames, so the total must equal the frame number: exactly
        // one print each.
        ASSERT_EQ(print->calls().size(), static_cast<size_t>(n));
        EXPECT_EQ(print->calls().back().a3, 0x801CFC4Cu);
        // A print whose first argument is not 15 is recorded as 0, which fails the comparison
        // below.
        values.push_back(print->calls().back().a0 == 15 ? print->calls().back().stack[0] : 0);
    }
    EXPECT_EQ(n, 256);
    ASSERT_EQ(values.size(), 256u);
    for (uint32_t i = 0; i < 255; ++i) EXPECT_EQ(values[i], i + 1);
    // The count stops at 255 and the state changes one frame later, so 256 frames print 1 to 255
    // and then 255 once more.
    EXPECT_EQ(values[255], 255u);
    EXPECT_EQ(print->calls().back().stack[1], 4u);
    EXPECT_EQ(print->calls().back().stack[2], 1u);
    // 32 * 256 is 0x2000, a full turn, so after the mask the expected yaw is 0x1FF0 again.
    EXPECT_EQ(yaw(), (0x1FF0u + 32 * 256) & 0x1FFF);
    EXPECT_EQ(goal->calls().size(), 256u);
}

TEST_F(Showcase, GoalBLeadsToState3WhenItArrivesAndGoalAHoldsState1) {
    mem.write_u8(sc::state, 1);
    camera();
    ASSERT_EQ(goal->calls().size(), 1u);
    EXPECT_EQ(goal_values(goal->calls()[0]),
              (std::vector<float>{0xBD4, 220, 1, 10, 0, 120, 50, 10, 0, 95, -200, 0, 35}));
    EXPECT_EQ(mem.u8(sc::state), 1u);
    // The model does not turn in state 1.
    EXPECT_EQ(yaw(), 0u);
    mem.write_u8(sc::state, 2);
    goal->clear_calls();
    // The first answer keeps the camera in state 2, and the 0 on the second call reports arrival.
    goal->script_returns({1, 0});
    camera();
    EXPECT_EQ(mem.u8(sc::state), 2u);
    EXPECT_EQ(goal_values(goal->calls()[0]),
              (std::vector<float>{0xC10, 226, 2, 10, 15, 226, 860, 4294967296.0f, 12, 160, 702, 0, 35}));
    camera();
    EXPECT_EQ(mem.u8(sc::state), 3u);
    // The arrival frame only changes the state. State 3 would have set a further goal and printed,
    // so its work begins with the next frame, unlike the skip, which goes straight on.
    EXPECT_EQ(goal->calls().size(), 2u);
    EXPECT_TRUE(print->calls().empty());
}

TEST_F(Showcase, TheStartPlacesTheModelOfBank232AtScaleOne) {
    boot();
    // The camera's model as a kind-6 object, its record at +0x2C.
    mem.write_words(model_descriptor_b, {0x68, 0, 0x0000000C, 0});
    // This halfword lies inside the third word written just above, so it has to be stored after it
    // or the 6 would be lost.
    mem.write_u16(model_descriptor_b + 0x0A, 6);
    auto place = patched(s11::place_indexed_object_from_spawn_record_address);
    auto entry = patched(s11::set_indexed_object_bank_entry_address);
    auto sort = patched(s6::set_object_sort_key_address);
    // Leftovers from an earlier run: the start handler must bring all three back to 0, as checked
    // below.
    mem.write_u8(sc::state, 3);
    mem.write_u8(sc::counter, 9);
    mem.write_u16(sc::timer, 9);
    const uint32_t cam = create_root_task(s57::showcase_camera_start_handler_address);
    frame();
    EXPECT_EQ(handler_of(cam), s57::showcase_camera_handler_address);
    const uint32_t o = mem.u32(cam + 0x24);
    ASSERT_NE(o, 0u);
    ASSERT_EQ(place->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{place->calls()[0].a0, place->calls()[0].a1}), (std::vector<uint32_t>{cam, 0}));
    ASSERT_EQ(entry->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{entry->calls()[0].a0, entry->calls()[0].a1, entry->calls()[0].a2,
                                     entry->calls()[0].a3}),
              (std::vector<uint32_t>{cam, 0, 232, 0}));
    ASSERT_EQ(sort->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{sort->calls()[0].a0, sort->calls()[0].a1}),
              (std::vector<uint32_t>{o, 0x80000C00}));
    const uint32_t r = mem.u32(o + 0x2C);
    ASSERT_NE(r, 0u);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.f32(r + 0x18 + 4 * k), 1.0f);
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(sc::state), mem.u8(sc::counter), mem.u16(sc::timer)}),
              (std::vector<uint32_t>{0, 0, 0}));
    // On the walk: a skip, a frame without a press, then the press that requests.
    pad(0x1000);
    // 0x1000 skips just as 0x2000 does in the direct test.
    frame();
    EXPECT_EQ(mem.u8(sc::state), 4u);
    pad(0);
    frame();
    EXPECT_EQ(mem.u16(sc::request_word), 0u);
    pad(0x8000);
    frame();
    EXPECT_EQ(mem.u16(sc::request_word), 1u);
}

// ---- the actor ------------------------------------------------------------------------------

class ShowcaseActor : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        // The actor reads this fake's answer as its contact result: 0 keeps a waiting step in
        // place, nonzero completes it.
        contact = patched(velquora::section_6::animate_model_address);
        vectors = patched(s11::set_objects_vec5c_all_address);
        mem.write_u32(t + 0x5C, 0x803B2000);
        // The step's second argument is a list of object pointers, here with the model as its
        // first entry.
        mem.write_u32(objects, model);
        mem.write_u32(model + 0x2C, record);
    }
    void TearDown() override {
        contact.reset();
        vectors.reset();
        Section57Test::TearDown();
    }
    void step(uint32_t address) { call(address, {t, objects}); }
    static constexpr uint32_t objects = 0x803B3000;
    std::unique_ptr<testbench::PatchedEntryFake> contact, vectors;
};

TEST_F(ShowcaseActor, EachStepSetsItsVectorOnContactAndMovesOn) {
    struct Case {
        uint32_t step, vector, next;
        int state;  // the state the step leaves, -1 unchanged
    };
    const Case cases[] = {
        {s57::showcase_actor_step_1_address, 0x801CE6AC, s57::showcase_actor_step_2_address, -1},
        {s57::showcase_actor_step_2_address, 0x801CE6B8, s57::showcase_actor_step_3_address, -1},
        {s57::showcase_actor_step_4_address, 0x801CE6D0, s57::showcase_actor_step_5_address, 1},
        {s57::showcase_actor_step_5_address, 0x801CE6DC, s57::showcase_actor_step_6_address, -1},
        {s57::showcase_actor_step_6_address, 0x801CE6E8, s57::showcase_actor_step_7_address, -1},
        {s57::showcase_actor_step_7_address, 0x801CE694, s57::showcase_actor_step_7_address, 2},
    };
    // Steps 0 and 3 are absent because they do not wait for contact; they have tests of their own.
    for (const auto& c : cases) {
        // The handler word starts as the step itself, so a step that has not completed can be seen
        // to leave it alone.
        mem.write_u32(t + 0x1C, c.step);
        // State 0 keeps the retiring rule, which applies from state 3, out of these cases.
        mem.write_u8(sc::state, 0);
        vectors->clear_calls();
        contact->clear_calls();
        contact->script_returns({0, 1});
        step(c.step);
        EXPECT_TRUE(vectors->calls().empty());
        EXPECT_EQ(handler_of(t), c.step) << std::hex << c.step;
        step(c.step);
        ASSERT_EQ(contact->calls().size(), 2u);
        EXPECT_EQ((std::vector<uint32_t>{contact->calls()[1].a0, contact->calls()[1].a1}),
                  (std::vector<uint32_t>{objects, 0x803B2000}));
        ASSERT_EQ(vectors->calls().size(), 1u);
        EXPECT_EQ((std::vector<uint32_t>{vectors->calls()[0].a0, vectors->calls()[0].a1}),
                  (std::vector<uint32_t>{objects, c.vector}));
        // Step 7 is the last in the chain and names itself, so the actor stays there.
        EXPECT_EQ(handler_of(t), c.next) << std::hex << c.step;
        EXPECT_EQ(mem.u8(sc::state), c.state < 0 ? 0u : static_cast<uint32_t>(c.state));
    }
    // No later step in the table touches the speed, so the value survives to the end of the loop.
    // It is the speed that step 3 starts from.
    EXPECT_EQ(mem.f32(sc::rise_speed), 3.0f) << "step 2 set the rise speed";
}

TEST_F(ShowcaseActor, FromState3TheRetiringHandlerUnlessTheStepCompletesTooThenTheLaterInstallWins) {
    mem.write_u8(sc::state, 3);
    mem.write_u32(t + 0x1C, s57::showcase_actor_step_5_address);
    contact->script_returns({0, 1});
    step(s57::showcase_actor_step_5_address);
    EXPECT_EQ(handler_of(t), sc::retire_handler);
    step(s57::showcase_actor_step_5_address);
    // Both handlers are installed in this call, the retiring one first, so the step's own
    // successor is what remains in the word.
    EXPECT_EQ(handler_of(t), s57::showcase_actor_step_6_address);
}

TEST_F(ShowcaseActor, StepZeroSetsItsVectorFirstAndTheModelFlag) {
    // Contact answers 0 throughout, yet the step still moves on: step 0 animates once and does not
    // wait.
    contact->script_returns({}, 0);
    step(s57::showcase_actor_step_0_address);
    ASSERT_EQ(vectors->calls().size(), 1u);
    EXPECT_EQ(vectors->calls()[0].a1, 0x801CE688u);
    EXPECT_EQ(contact->calls().size(), 1u);
    EXPECT_EQ(mem.u16(0x803B2000 + 0x78), 1u);
    EXPECT_EQ(handler_of(t), s57::showcase_actor_step_1_address);
}

TEST_F(ShowcaseActor, TheRiseSlowsByTheDecelerationUntilItsSpeedIsSpent) {
    contact->script_returns({}, 0);  // the rise ignores the contact result
    mem.write_f32(sc::rise_speed, 3.0f);
    // The deceleration is a double while the speed is a float, so the two need different writes.
    mem.write_f64(sc::deceleration, 1.0);
    mem.write_f32(record + 8, 10.0f);
    mem.write_u32(t + 0x1C, s57::showcase_actor_step_3_address);
    std::vector<float> ys;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(handler_of(t), s57::showcase_actor_step_3_address);
        step(s57::showcase_actor_step_3_address);
        ys.push_back(mem.f32(record + 8));
    }
    // The speed is added before it is reduced: 10 + 3 = 13, then 13 + 2 = 15, then 15 + 1 = 16.
    // The speed is now 0, so this same call sets the vector and installs step 4.
    EXPECT_EQ(ys, (std::vector<float>{13.0f, 15.0f, 16.0f}));
    EXPECT_EQ(handler_of(t), s57::showcase_actor_step_4_address);
    ASSERT_EQ(vectors->calls().size(), 1u);
    EXPECT_EQ(vectors->calls()[0].a1, 0x801CE6C4u);
}

TEST_F(ShowcaseActor, TheSpawnCreatesTheActorWithStepZero) {
    auto create = patched(s11::create_actor_task_default_address);
    call(s57::showcase_actor_spawn_address, {uint32_t{0x80345678}});
    ASSERT_EQ(create->calls().size(), 1u);
    const auto& c = create->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0]}),
              (std::vector<uint32_t>{0x80345678, 80, 2, 3, s57::showcase_actor_step_0_address}));
}

}  // namespace
