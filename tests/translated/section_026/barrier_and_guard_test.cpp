// The barrier (collision data from bank 128, collidable while flag 4, its
// 100-frame hold before the end bit counts) and the type-81 guard: the
// spawner, the actor's state chain over scripted contact and model answers,
// its countdown and the hand-over to the combat overlay.
#include <gtest/gtest.h>

#include "scene26_fixture.h"

namespace {

using namespace scene26_test;
using testbench::SceneActor;

constexpr uint32_t barrier_setup = 0x80242780;
constexpr uint32_t barrier_update = 0x80242840;
constexpr uint32_t guard_start = 0x802428C0;
constexpr uint32_t guard_spawn = 0x802428E8;
constexpr uint32_t guard_init = 0x80242958;
constexpr uint32_t wait_flag8 = 0x802429A8;
constexpr uint32_t guard_return = 0x80242A3C;
constexpr uint32_t wait_flag10 = 0x80242B00;
constexpr uint32_t guard_countdown = 0x80242BAC;
constexpr uint32_t engage = 0x80242C58;

// Prepares the barrier's object descriptor and the five contact records that the guard's states
// pass to the contact test.
class Scene26Barrier : public Scene26Test {
protected:
    void SetUp() override {
        Scene26Test::SetUp();
        data.object_descriptor(0x80164F30, 0x0526, 0x20, 0x0003, 1);
        // The records lie 12 bytes apart, three words each. Every word varies with i, so a
        // recorded call can be matched to one record: i = 2 gives 0x01000002, 0x00040003 and
        // 0x3F800002.
        const uint32_t records[] = {0x80245DD4, 0x80245DE0, 0x80245DEC, 0x80245DF8, 0x80245E04};
        for (uint32_t i = 0; i < 5; ++i)
            mem.write_words(records[i], {0x01000000 + i, 0x00020003 + (i << 16), 0x3F800000 + i});
    }
    // The contact record a contact-test call carried (its three words).
    static bool carried(const testbench::RecordedCall& c, uint32_t record, const testbench::GuestMemory& m) {
        // The record travels by value: its first two words are the third and fourth register
        // arguments and its last word is the first one on the stack.
        return c.a2 == m.u32(record) && c.a3 == m.u32(record + 4) && c.stack[0] == m.u32(record + 8);
    }
};

TEST_F(Scene26Barrier, TheSetUpLocatesTheCollisionDataOfBank128Entry9AndClearsItsFields) {
    PatchedEntryFake address(s6::resource_address_at_address, s6::resource_address_at);
    address.script_returns({static_cast<int32_t>(0x80451234)});
    const uint32_t t = spawn(barrier_setup);
    // Fills the work area with a pattern, so cleared fields show as real writes and +0x8A, which
    // must stay 0xEEEE, shows that the clearing stops before it.
    for (uint32_t a = 0x74; a < 0x94; a += 4) mem.write_u32(t + a, 0xEEEEEEEE);
    frame();
    ASSERT_EQ(address.calls().size(), 1u);
    EXPECT_EQ(address.calls()[0].a0, 0x0128u);
    EXPECT_EQ(address.calls()[0].a1, 0x910u);  // entry 9's word
    EXPECT_EQ(mem.u32(t + 0x74), 0x80451234u);
    const uint32_t k = mem.u32(object_of(t, 0) + 0x2C);
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + f), 1.0f);
    for (uint32_t f : {0x78u, 0x7Cu, 0x80u}) EXPECT_EQ(mem.f32(t + f), 0.0f);
    for (uint32_t f : {0x84u, 0x86u, 0x88u}) EXPECT_EQ(mem.u16(t + f), 0);
    EXPECT_EQ(mem.u16(t + 0x8A), 0xEEEE);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x90)), 100);
    EXPECT_EQ(handler(t), barrier_update);
}

TEST_F(Scene26Barrier, TheWorkWordFollowsFlag4AndTheBarrierEndsOnlyFromIts101stFrame) {
    PatchedEntryFake destroy(s6::destroy_task_address, s6::destroy_task);
    const uint32_t t = spawn(barrier_update);
    mem.write_u16(t + 0x90, 100);
    // The end byte is set from the first frame on, so only the countdown at +0x90 holds the
    // barrier back. It goes from 100 to 0 in 100 calls, and the 101st asks for the end.
    mem.write_u8(game_state + 0x435, 1);
    for (int f = 1; f <= 101; ++f) {
        // Flag 4 is set on even frames and clear on odd ones, so the work word has to follow it in
        // both directions.
        set_flag(4, f % 2 == 0);
        // Starts each frame from 0x8021: a result of exactly 0x800 or 0 shows that the whole word
        // is replaced and no old bits survive.
        mem.write_u32(t + 0x2C, 0x8021);
        testbench::MemorySnapshot before(rdram());
        call(barrier_update, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {{t + 0x2C, 4}, {t + 0x90, 2}}), "");
        EXPECT_EQ(mem.u32(t + 0x2C), f % 2 == 0 ? 0x800u : 0u) << f;
        EXPECT_EQ(destroy.calls().size(), f == 101 ? 1u : 0u) << f;
    }
    EXPECT_EQ(destroy.calls()[0].a0, t);
    EXPECT_EQ(mem.u16(t + 0x90), 0);
    // With the countdown already at 0, the end byte alone decides; once it is clear, no further
    // destroy call may come.
    mem.write_u8(game_state + 0x435, 0);
    call(barrier_update, {t, object_array});
    EXPECT_EQ(destroy.calls().size(), 1u);
}

TEST_F(Scene26Barrier, TheGuardSpawnerEndsAtFlag8AndOtherwiseBecomesTheType81ActorOnceTheBankIsReady) {
    PatchedEntryFake destroy(s6::destroy_task_address, s6::destroy_task);
    const uint32_t t = spawn(guard_start);
    testbench::MemorySnapshot start(rdram());
    call(guard_start, {t, object_array});
    EXPECT_EQ(unexpected_changes(start, {{t + 0x1C, 4}}), "");
    EXPECT_EQ(handler(t), guard_spawn);

    // Flag 8 is tested before the bank is requested, so the spawner ends without a single bank
    // call.
    set_flag(8);
    call(guard_spawn, {t, object_array});
    EXPECT_EQ(destroy.calls().size(), 1u);
    EXPECT_TRUE(services->bank.calls().empty());
    set_flag(8, false);
    // The first answer, 0, means not ready: the spawner must keep its handler and create no actor.
    // The second lets it become the actor.
    services->bank.script_returns({0, 1});
    testbench::MemorySnapshot before(rdram());
    call(guard_spawn, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "");  // the bank stand-in answers 0 and writes nothing
    EXPECT_TRUE(services->actor.calls().empty());
    call(guard_spawn, {t, object_array});
    EXPECT_EQ(services->bank.calls()[1].a1, 0x80127014u);
    ASSERT_EQ(services->actor.calls().size(), 1u);
    expect_becomes_actor(services->actor.calls()[0], t, 81, 3, guard_init);
}

TEST_F(Scene26Barrier, TheGuardChainRunsOverScriptedAnswersToTheCombatHandOver) {
    const SceneActor g = actor(guard_init);
    mem.write_f32(g.records[0] + 0x04, 120.0f);
    // The fight routine refuses the first hand-over and accepts the second, so the last state has
    // to try again.
    more->fight.script_returns({0, 1});
    mem.write_u16(game_state + 0x12, 0x1111);
    mem.write_u16(game_state + 0x14, 0x2222);
    // A recognisable value at +0x02; it must turn up at +0x3A2 once the hand-over succeeds.
    mem.write_u16(game_state + 0x02, 0x0077);
    frame();
    // The start state moves the guard 800 units down in X, here to -680.
    EXPECT_EQ(mem.f32(g.records[0] + 0x04), 120.0f - 800.0f);
    EXPECT_EQ(mem.u16(g.model + 0x78), 1);
    EXPECT_EQ(handler(g.task), wait_flag8);
    frames(2);
    EXPECT_EQ(handler(g.task), wait_flag8);
    set_flag(8);
    frame();
    EXPECT_EQ(handler(g.task), guard_return);
    // The model's end is reported on the third frame. The 800 is added back on the first, and as
    // 120 is no longer negative the other two frames leave it alone.
    services->animate_model_ended.script_returns({0, 0, 1});
    frames(3);
    EXPECT_EQ(mem.f32(g.records[0] + 0x04), 120.0f);  // restored once, while negative
    EXPECT_EQ(handler(g.task), wait_flag10);
    // Flag 9 alone does not end this wait; flag 10 does.
    set_flag(9);
    frames(2);
    EXPECT_EQ(handler(g.task), wait_flag10);
    set_flag(10);
    frame();
    EXPECT_EQ(handler(g.task), guard_countdown);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(g.task + 0x94)), 128);
    // Frames with a contact answer of 1 do not count.
    more->contact.script_returns({1, 1, 1}, 0);
    frames(3);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(g.task + 0x94)), 128);
    // A start value of 128 takes 129 counted frames, because the state still runs once after the
    // count has used up its 128 steps. Flag 11 must stay clear until that last frame.
    for (int f = 1; f <= 129; ++f) {
        ASSERT_EQ(handler(g.task), guard_countdown) << f;
        EXPECT_FALSE(flag(11));
        frame();
    }
    EXPECT_TRUE(flag(11));
    EXPECT_EQ(ids(more->sound_alt), std::vector<uint32_t>{824});
    EXPECT_EQ(handler(g.task), engage);
    services->animate_model_ended.script_returns({0, 1, 1}, 1);
    frames(2);  // no report, then a refused hand-over
    EXPECT_EQ(more->fight.calls().size(), 1u);
    // A refused hand-over must leave the game state as it was; the halfwords are cleared only
    // after the fight routine answers 1.
    EXPECT_EQ(mem.u16(game_state + 0x12), 0x1111);
    frame();
    ASSERT_EQ(more->fight.calls().size(), 2u);
    EXPECT_EQ(more->fight.calls()[1].a0, g.task);
    EXPECT_EQ(mem.u16(game_state + 0x12), 0);
    EXPECT_EQ(mem.u16(game_state + 0x14), 0);
    EXPECT_EQ(mem.u16(game_state + 0x3A2), 0x0077);  // set_game_state_word_3a2(0)
    // Each state's contact test carried its own record and the count 10.
    const uint32_t records[] = {0x80245DD4, 0x80245DE0, 0x80245DEC, 0x80245DF8, 0x80245E04};
    // The contact test ran on many frames, so each record is searched for among all recorded calls
    // and must occur at least once, with the guard's model as second argument.
    for (uint32_t r : records) {
        bool seen = false;
        for (const auto& c : more->contact.calls())
            if (carried(c, r, mem)) {
                seen = true;
                EXPECT_EQ(c.stack[1], 10u);
                EXPECT_EQ(c.a1, g.model);
            }
        EXPECT_TRUE(seen) << std::hex << r;
    }
}

TEST_F(Scene26Barrier, EachGuardStateWritesOnlyTheArmHalfwordItsCountdownAndItsSuccessor) {
    struct Row {
        uint32_t state, successor;
        std::vector<uint32_t> flags;
        int model_answer;
    };
    // Each row holds the flags and the model answer that let its state finish in one call. The
    // last state names itself as successor, since its hand-over goes through the fight routine and
    // leaves the handler word alone.
    for (const Row& row : {Row{wait_flag8, guard_return, {8}, 0}, Row{guard_return, wait_flag10, {}, 1},
                           Row{wait_flag10, guard_countdown, {9, 10}, 0}, Row{guard_countdown, engage, {}, 0},
                           Row{engage, engage, {}, 1}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        const SceneActor g = actor(row.state);
        for (uint32_t f : row.flags) set_flag(f);
        services->animate_model_ended.script_returns({}, row.model_answer);
        // A positive X must not be shifted by any state here; the coordinate is missing from the
        // allowed ranges, so a write that changed it would fail.
        mem.write_f32(g.records[0] + 0x04, 5.0f);
        // Called before the snapshot, so whatever collecting the objects writes is not charged to
        // the state under test.
        call(s6::collect_task_objects_address, {g.task});
        testbench::MemorySnapshot before(rdram());
        call(row.state, {g.task, object_array});
        std::vector<testbench::GuestRange> allowed{{g.task + 0x1C, 4}, {g.model + 0x78, 2}, {g.task + 0x94, 2},
                                                   {testbench::scene_modules::game_flags, 2}};
        // Four bytes from +0x12 cover both halfwords, +0x12 and +0x14, that the hand-over clears.
        if (row.state == engage) allowed.push_back({game_state + 0x12, 4});
        if (row.state == engage) allowed.push_back({game_state + 0x3A2, 2});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(g.task), row.successor);
        // Flags are shared by all rows, so they are cleared and the actor retired before the next
        // state runs; a flag left set could let that state through by itself.
        for (uint32_t f : row.flags) set_flag(f, false);
        set_flag(11, false);
        retire(g.task);
    }
}

TEST_F(Scene26Barrier, AGuardAt800OrMoreKeepsItsOffsetBecauseOnlyANegativeXIsRestored) {
    const SceneActor g = actor(guard_init);
    // 800 - 800 gives exactly 0, the boundary case: 0 is not negative, so the three frames of the
    // return state and its successor leave X at 0, unlike the start at 120.
    mem.write_f32(g.records[0] + 0x04, 800.0f);
    frame();
    set_flag(8);
    frame();
    services->animate_model_ended.script_returns({}, 1);
    frames(3);
    EXPECT_EQ(mem.f32(g.records[0] + 0x04), 0.0f);
}

}  // namespace
