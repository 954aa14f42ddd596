// The overlay-14 action interface: the starter's table over request state,
// mode, a running action and the block; its refusals change nothing; the
// readiness test; the accessors; the saved part mask given back once; and the
// road of one scripted walk from the request to the hand-back.
#include "handover_fixture.h"

namespace field_test {
namespace {

// Calls the starter, the readiness test and the accessors by address and checks the request fields
// in game_state: state at +0x18E, mode at +0x190, result at +0x1A4, action number at +0x1B2,
// restart word at +0x1B4 and the 32-byte parameter block at +0x1B8. The starter only fills these
// in; the task's handler acts on them in a later frame. The last two tests therefore mix calls
// with frame() and follow the handler from state to state.
constexpr uint32_t start_action = 0x801C2F0C, ready = 0x801C2FF8, get_action = 0x801C3044;
// The speed word of the action task's animation request. The starter saves it at +0x1E0, from
// where action 1 puts it back.
constexpr uint32_t rate_word = 0x801E0B18;  // S14+0x21978
constexpr uint32_t block = 0x80340000;

class ActionRequests : public HandoverTest {
protected:
    // The block and the parameter area get different patterns, so a copied word can be told from
    // one left alone.
    void SetUp() override {
        HandoverTest::SetUp();
        mem.write_f32(rate_word, 6.5f);
        for (uint32_t i = 0; i < 8; ++i) mem.write_u32(block + 4 * i, 0xB0C00000 + i);
        for (uint32_t i = 0; i < 8; ++i) mem.write_u32(game_state + 0x1B8 + 4 * i, 0x01D00000 + i);
    }
};

// v0 is 1 for an accepted start and 0 for a refusal. A refused row's restart value is not looked
// at, since the test returns first.
struct StartRow {
    uint16_t state, mode, running;
    bool with_block;
    uint32_t v0;
    uint16_t restart;  // +0x1B4 after the start
};

class Starter : public ActionRequests, public ::testing::WithParamInterface<StartRow> {};

TEST_P(Starter, StartsOrRefusesByStateModeAndRunningAction) {
    const StartRow row = GetParam();
    set_state(0x18E, row.state);
    set_state(0x190, row.mode);
    set_state(0x1B2, row.running);
    // Other bits are set beforehand to show that the whole halfword is replaced, not merged:
    // 0x8002 becomes 1 with action 3 running and 0 with none.
    set_state(0x1B4, 0x8002);
    set_state(0x1A4, 4);
    mem.write_u32(game_state + 0x1E0, 0x11111111);
    testbench::MemorySnapshot before(rdram());
    const auto r = call_kept(start_action, {uint32_t{0x10005}, row.with_block ? block : 0u});
    EXPECT_EQ(r.v0, row.v0);
    if (row.v0 == 0) {
        EXPECT_EQ(before.describe_unexpected({}, sp()), "") << "a refusal changes nothing";
        return;
    }
    EXPECT_EQ(mem.u16(game_state + 0x1B4), row.restart);
    EXPECT_EQ(mem.u16(game_state + 0x1B2), 5u) << "the low 16 bits of the number";
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 0u);
    EXPECT_EQ(mem.f32(game_state + 0x1E0), 6.5f);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(mem.u32(game_state + 0x1B8 + 4 * i), row.with_block ? 0xB0C00000 + i : 0x01D00000 + i) << i;
    // The four bytes at +0x1B2 cover both the action number and the restart word; the 0x20 bytes
    // are the eight block words.
    EXPECT_EQ(before.describe_unexpected({{game_state + 0x1A4, 2}, {game_state + 0x1B2, 4}, {game_state + 0x1B8, 0x20},
                                          {game_state + 0x1E0, 4}},
                                         sp()),
              "");
}

// States 2 and 3 are accepted, and only in mode 2. The last row shows that a running action does
// not make up for the wrong mode.
INSTANTIATE_TEST_SUITE_P(Rows, Starter,
                         ::testing::Values(StartRow{2, 2, 0, true, 1, 0}, StartRow{2, 2, 3, true, 1, 1},
                                           StartRow{3, 2, 0, true, 1, 0}, StartRow{2, 2, 0, false, 1, 0},
                                           StartRow{1, 2, 0, true, 0, 0}, StartRow{0, 2, 0, true, 0, 0},
                                           StartRow{2, 1, 0, true, 0, 0}, StartRow{2, 3, 3, true, 0, 0}));

struct ReadyRow {
    uint16_t state, mode;
    uint32_t v0;
};
class Ready : public ActionRequests, public ::testing::WithParamInterface<ReadyRow> {};
TEST_P(Ready, OnceAcceptedInTheActionMode) {
    set_state(0x18E, GetParam().state);
    set_state(0x190, GetParam().mode);
    EXPECT_EQ(call_kept(ready).v0, GetParam().v0);
}
INSTANTIATE_TEST_SUITE_P(Rows, Ready,
                         ::testing::Values(ReadyRow{2, 2, 1}, ReadyRow{3, 2, 1}, ReadyRow{1, 2, 0}, ReadyRow{0, 2, 0},
                                           ReadyRow{2, 1, 0}, ReadyRow{2, 6, 0}));

// Arguments carry bits above the low 16 to show that the setters store a halfword: 0x30002 is kept
// as 2.
TEST_F(ActionRequests, TheAccessors) {
    call_kept(0x801C3B10, {uint32_t{0x30002}});
    EXPECT_EQ(mem.u16(game_state + 0x18E), 2u);
    EXPECT_EQ(call_kept(0x801C3B20).v0, 2u);
    call_kept(0x801C3B2C, {uint32_t{0x1FFFF}});
    EXPECT_EQ(mem.u16(game_state + 0x190), 0xFFFFu);
    EXPECT_EQ(call_kept(0x801C3B3C).v0, 0xFFFFu) << "zero-extended";
    call_kept(0x801C3BAC, {uint32_t{0x20007}});
    EXPECT_EQ(mem.u16(game_state + 0x1B2), 7u);
    EXPECT_EQ(call_kept(get_action).v0, 7u);
    set_state(0x1A4, 4);
    EXPECT_EQ(call_kept(0x801C3B5C).v0, 4u);
    EXPECT_EQ(call_kept(0x801C3B5C).v0, 0u) << "taken once";
    set_state(0x1A4, 1);
    call_kept(0x801C3B70);
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 0u);
    call_kept(0x801C3B7C, {uint32_t{0x80345678}});
    EXPECT_EQ(mem.u32(game_state + 0x1A8), 0x80345678u);
    EXPECT_EQ(call_kept(0x801C3B88).v0_u32(), 0x80345678u);
    mem.write_u32(game_state + 0x1AC, 0x80111111);
    EXPECT_EQ(call_kept(0x801C3BA0).v0_u32(), 0x80111111u);
}

// Zero at +0x1E4 means that no mask is saved. Giving the mask back clears the word, so a repeated
// call does nothing.
TEST_F(ActionRequests, TheSavedPartMaskIsGivenBackOnceAndThePointsRebuilt) {
    testbench::PatchedEntryFake points(0x801C4A5C, velquora::section_14::update_task_part_points);
    mem.write_u32(s->task + 0x54, 0x3);
    testbench::MemorySnapshot before(rdram());
    call_kept(0x801C3BF0);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "") << "nothing saved: nothing changes";
    EXPECT_EQ(points.calls().size(), 0u);

    mem.write_u32(game_state + 0x1E4, 0xFFFF);
    call_kept(0x801C3BF0);
    EXPECT_EQ(mem.u32(s->task + 0x54), 0xFFFFu);
    EXPECT_EQ(mem.u32(game_state + 0x1E4), 0u);
    ASSERT_EQ(points.calls().size(), 1u);
    EXPECT_EQ(points.calls()[0].a0, s->task);
    EXPECT_EQ(points.calls()[0].a1, 0u);
}

// Number 0 is accepted and raises the restart bit. In the first frame the handler of action 3
// clears the bit and goes idle; idle then finds number 0 and stays.
TEST_F(ActionRequests, NumberZeroStopsARunningActionAndTheModeWaits) {
    set_state(0x18E, 2);
    set_state(0x190, 2);
    set_state(0x1B2, 3);
    mem.write_u32(s->task + 0x1C, 0x801C29BC);  // action 3 runs
    EXPECT_EQ(call_kept(start_action, {uint32_t{0}, uint32_t{0}}).v0, 1u);
    EXPECT_EQ(mem.u16(game_state + 0x1B4), 1u);
    frame();
    EXPECT_EQ(handler(), 0x801C2580u);
    EXPECT_EQ(mem.u16(game_state + 0x1B4), 0u);
    frame();
    frame();
    EXPECT_EQ(handler(), 0x801C2580u) << "the action mode waits";
    EXPECT_EQ(play().calls().size(), 0u);
}

// The road of one scripted walk: a requester raises the request in mode 2, the
// character control (a stand-in here) accepts it, the machine reaches the
// action mode, the walk runs to within 1.5 of the point, the result reads 4
// once, and action 1 hands the character back.
TEST_F(ActionRequests, TheRoadOfOneScriptedWalk) {
    testbench::PatchedEntryFake control(0x801E5010, velquora::section_17::character_control_handler);
    // Accepts only a raised request (state 1), moving it to state 2 and handing the task to the
    // machine.
    control.on_call([this](uint8_t* rdram, zephr_context*) {
        if (zephr::load_u16(rdram, game_state + 0x18E) != 1) return;
        zephr::store_u16(rdram, game_state + 0x18E, 2);
        zephr::store_u32(rdram, s->task + 0x1C, 0x801C1970);
    });
    mem.write_u32(s->task + 0x1C, 0x801E5010);
    mem.write_u32(s->task + 0x54, 0x7);
    mem.write_u32(game_state + 0x1E4, 0x7);
    place(s->record, 0.0f, 0.0f, 0.0f);
    play().script_returns({1}, 1);  // every blend completes at once

    call_kept(0x801C3B2C, {uint32_t{2}});
    call_kept(0x801C3B10, {uint32_t{1}});
    EXPECT_EQ(call_kept(ready).v0, 0u);
    frame();
    EXPECT_EQ(handler(), 0x801C1970u);
    frame();
    EXPECT_EQ(handler(), 0x801C2580u);
    EXPECT_EQ(call_kept(ready).v0, 1u);

    // Walk to (0, 12) at 2 units a frame, the walk animation 0x00050006.
    const uint32_t walk = 0x80340100;
    // Copied to +0x1B8 onward: the point's x and z, the walking speed, and later the animation's
    // id at +0x1C8 and its speed at +0x1CC.
    mem.write_words(walk, {bits(0.0f), bits(12.0f), bits(2.0f), 0x1100'0000, 0x00050006, bits(1.0f), 0, 0});
    ASSERT_EQ(call_kept(start_action, {uint32_t{2}, walk}).v0, 1u);
    frame();
    EXPECT_EQ(handler(), 0x801C2820u);
    int frames = 0;
    // The bound of 20 makes a walk that never arrives fail the checks below instead of looping
    // forever.
    while (handler() == 0x801C2820u && frames < 20) {
        frame();
        ++frames;
    }
    EXPECT_EQ(handler(), 0x801C2580u);
    EXPECT_EQ(frames, 7) << "tested at z = 0, 2, ... 12: only 12 is within 1.5";
    EXPECT_EQ(mem.u16(game_state + 0x1B2), 0u);
    EXPECT_EQ(call_kept(0x801C3B5C).v0, 4u);
    EXPECT_EQ(call_kept(0x801C3B5C).v0, 0u);

    // The finished walk only went back to idle; leaving the action mode takes action 1, which also
    // clears state and mode.
    ASSERT_EQ(call_kept(start_action, {uint32_t{1}, uint32_t{0}}).v0, 1u);
    frame();
    EXPECT_EQ(handler(), 0x801E5010u);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x190), 0u);
    EXPECT_EQ(mem.u32(game_state + 0x1E4), 0u) << "the mask was given back";
    EXPECT_EQ(mem.u32(s->task + 0x2C) & 0x40, 0x40u);
}

}  // namespace
}  // namespace field_test
