// The five event directors as a table of chains (gate, bank, actor set-up,
// script to its end, the state they end in), director 1's slot order, side
// tasks and registration, director 2's volley point, and the script callbacks.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
using testbench::GuestRange;

constexpr uint32_t descriptors = 0x8024F6A0;
// A descriptor is five words, 20 bytes, so descriptor(8) is 0x8024F6A0 + 160 = 0x8024F740.
constexpr uint32_t descriptor(uint32_t k) { return descriptors + 20 * k; }
constexpr uint32_t idle_a = 0x80240C38;
constexpr uint32_t idle_b = 0x80241F3C;
constexpr uint32_t hold_slot1 = 0x80241DA4;  // the callback every chain's script calls: slot 1's hold word = 1

// Sets up the tasks that the directors look up through game_state: a ready one at +0x40, which
// they put in slot 1, and one at +0x44, which becomes the parent of director 1's side tasks.
class Scene41Directors : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        partner = spawn(idle_b);
        mem.write_u8(partner + 0x63, 1);
        mem.write_u32(game_state + 0x40, partner);
        side_parent = spawn(idle_b, 50);
        mem.write_u32(game_state + 0x44, side_parent);
        // Descriptor k carries the id 0x4100 + k, so a created task shows where it came from:
        // 0x4106 at its +0x10 means descriptor 6.
        for (uint32_t k = 0; k < 11; ++k) data.task_descriptor(descriptor(k), 0x4100 + k, 5, idle_b);
    }
    uint32_t partner = 0, side_parent = 0;
};

// One director's expected course, walked by a single loop. The first chain entry repeats the
// behaviour handler, which the test installs itself, so the frames checked start at the second
// entry.
struct DirectorRow {
    const char* name;
    uint32_t start;
    std::function<void(bool open)> gate;  // closes or opens the director's gate
    uint32_t actor_byte;
    uint32_t behaviour;   // handed to create_actor_task_default, installed by the actor preparation
    uint32_t script;
    std::vector<uint32_t> chain;  // the states from the behaviour on, the last one kept
    std::vector<uint32_t> sounds, music;
};

// Each row takes the same order: gate closed (where there is one), gate open, actor request, the
// preparation's result written by the test, then one state per frame. The rows share one
// game_state, so each has to clear its slots, flags and recorded calls before the next begins.
TEST_F(Scene41Directors, EachDirectorWaitsForItsGateThenRunsItsScriptToItsEnd) {
    const auto no_gate = [](bool) {};
    const auto player = [this](bool open) { player_ready(open); };
    const auto flag_327 = [this](bool open) { set_flag(327, !open); };
    // Keeps the player ready in both positions, so flag 325 alone decides whether the gate is
    // open.
    const auto player_and_325 = [this](bool open) {
        player_ready(true);
        set_flag(325, !open);
    };
    const auto pillar = [this](bool open) { mem.write_u8(var::pillar_stage, open ? 100 : 101); };
    const std::vector<DirectorRow> rows{
        {"director 1", 0x80240964, flag_327, 3, 0x80240B80, 0x8024FAC4, {0x80240B80, 0x80240C04, idle_a}, {}, {}},
        {"director 2", 0x80241BB8, player, 4, 0x80241CA0, 0x802545D0, {0x80241CA0, 0x80241CD4, retire_actor}, {84}, {}},
        {"director 3", 0x80241DE0, no_gate, 4, 0x80241EB0, 0x80255FFC, {0x80241EB0, 0x80241F08, idle_b}, {}, {}},
        {"director 4", 0x802420FC, pillar, 4, 0x80242178, 0x80257618,
         {0x80242178, 0x802421D8, 0x80242218, retire_actor}, {}, {74}},
        {"director 5", 0x80242240, player_and_325, 3, 0x80242310, 0x80257D5C, {0x80242310, 0x80242344}, {}, {}},
    };
    for (const DirectorRow& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32_t t = spawn(row.start);
        spawn_record(t, 0x77);
        write_script(row.script, {hold_slot1});
        // Slot 1's hold word is still 1 from the row before. Without this reset the callback check
        // at the end would pass even if this row's script never ran.
        mem.write_u32(partner + 0x54, 0);
        if (row.start != 0x80241DE0) {  // director 3 has no gate: it repeats its set-up until the actor takes over
            row.gate(false);
            frames(3);
            EXPECT_EQ(handler(t), row.start) << "waits behind its gate";
            EXPECT_TRUE(services->bank.calls().empty());
        }
        row.gate(true);
        // Gives the set-up at most four frames and stops at the first request; the assertion that
        // follows fails if there was none.
        for (int f = 0; f < 4 && services->actor.calls().empty(); ++f) frame();
        ASSERT_EQ(services->actor.calls().size(), 1u);
        const auto& a = services->actor.calls()[0];
        EXPECT_EQ(a.a0, t);
        EXPECT_EQ(a.a1, 0x77u);
        EXPECT_EQ(a.a2, 2u);
        EXPECT_EQ(a.a3, row.actor_byte);
        EXPECT_EQ(a.stack[0], row.behaviour);
        EXPECT_EQ(services->bank.calls().back().a1, retire_actor);
        EXPECT_EQ(mem.u32(t + 0x18), 0x8012E5B0u);
        EXPECT_EQ(mem.u32(t + 0x20), 0x8012E6BCu);
        // The actor preparation: ready, then the behaviour handler; the director's own slot 0 (slot 2 for director 1).
        mem.write_u8(t + 0x63, 1);
        mem.write_u32(t + 0x1C, row.behaviour);
        // Each link must take exactly one frame. A director that lingers in a state or skips one
        // stops the test here, since the later links would be out of step anyway.
        for (size_t i = 1; i < row.chain.size(); ++i) {
            frame();
            ASSERT_EQ(handler(t), row.chain[i]) << "step " << i;
        }
        if (row.chain.back() == 0x80242344) {  // director 5 runs its script every frame and keeps its state
            frames(3);
            EXPECT_EQ(handler(t), 0x80242344u);
        }
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1) << "pausable";
        EXPECT_EQ(mem.u32(game_state + 0x10A0), partner);
        // The slots lie 24 bytes apart from 0x1088, so slot 1 is at 0x10A0 and slot 2 at 0x10B8.
        EXPECT_EQ(mem.u32(game_state + (row.start == 0x80240964 ? 0x10B8 : 0x1088)), t);
        EXPECT_EQ(mem.u32(partner + 0x54), 1u) << "the script ran its callback";
        EXPECT_EQ(a0s(services->sound), row.sounds);
        EXPECT_EQ(a0s(more->music), row.music);
        retire(t);
        for (uint32_t s = 0; s < 5; ++s) mem.write_u32(game_state + 0x1088 + 24 * s, 0);
        set_flag(327, false);
        set_flag(325, false);
        services->bank.clear_calls();
        services->actor.clear_calls();
        services->sound.clear_calls();
        more->music.clear_calls();
    }
}

// The neighbours 99 and 101 rule out a threshold in either direction. The same task is kept
// throughout, so the rejected frames must leave it unchanged, and at 100 a single frame is enough
// to reach the actor request.
TEST_F(Scene41Directors, DirectorFourStartsOnlyAtPillarStageExactly100) {
    const uint32_t t = spawn(0x802420FC);
    spawn_record(t, 0x77);
    for (uint8_t stage : {uint8_t{0}, uint8_t{99}, uint8_t{101}, uint8_t{200}}) {
        mem.write_u8(var::pillar_stage, stage);
        frame();
        EXPECT_EQ(handler(t), 0x802420FCu) << int{stage};
    }
    EXPECT_TRUE(services->bank.calls().empty());
    mem.write_u8(var::pillar_stage, 100);
    frame();
    EXPECT_EQ(services->actor.calls().size(), 1u);
}

TEST_F(Scene41Directors, DirectorOneFillsSlots2And1ThenRegistersItsFourTasks) {
    const uint32_t t = spawn(0x802409B4);
    spawn_record(t, 0x77);
    mem.write_u16(t + 0x72, 0x0ABC);
    // The counter starts just below a byte boundary. The four tasks get the low bytes 0xFE, 0xFF,
    // 0x00 and 0x01, while the 16-bit counter itself carries on to 0x0202.
    mem.write_u16(game_state + 0x104, 0x01FE);
    const uint32_t slot0 = spawn(idle_b), slot3 = spawn(idle_b);
    more->from_descriptor.script_returns({static_cast<int32_t>(slot0), static_cast<int32_t>(slot3)}, 0);
    std::vector<std::pair<uint32_t, uint32_t>> slots_at_create;
    // The slots are read at the moment of each call; after the frame they are all filled and the
    // order could no longer be seen.
    more->from_descriptor.on_call([&](uint8_t*, zephr_context*) {
        slots_at_create.emplace_back(mem.u32(game_state + 0x10B8), mem.u32(game_state + 0x10A0));
    });
    frame();
    // Only the two slot actors go through this service. Each call passes the parent, then the
    // descriptor's five words in a1 to a3 and the first two stack words. The side tasks are
    // checked further down through their own parent and id fields.
    ASSERT_EQ(more->from_descriptor.calls().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& c = more->from_descriptor.calls()[i];
        const uint32_t d = descriptor(i == 0 ? 8 : 9);
        EXPECT_EQ(c.a0, t);
        EXPECT_EQ(c.a1, mem.u32(d));
        EXPECT_EQ(c.a2, mem.u32(d + 4));
        EXPECT_EQ(c.a3, mem.u32(d + 8));
        EXPECT_EQ(c.stack[0], mem.u32(d + 12));
        EXPECT_EQ(c.stack[1], mem.u32(d + 16));
        EXPECT_EQ(c.stack[2], 3u);
        EXPECT_EQ(slots_at_create[i], std::make_pair(t, partner)) << "slots 2 and 1 come first";
    }
    EXPECT_EQ(mem.u32(game_state + 0x1088), slot0);
    EXPECT_EQ(mem.u32(game_state + 0x10D0), slot3);
    const uint32_t a = mem.u32(game_state + 0x1100), b = mem.u32(game_state + 0x1104);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(mem.u32(a + 0x0C), side_parent) << "side tasks under game_state +0x44";
    EXPECT_EQ(mem.u32(b + 0x0C), side_parent);
    EXPECT_EQ(mem.u32(a + 0x10), 0x4106u);
    EXPECT_EQ(mem.u32(b + 0x10), 0x4107u);
    const std::vector<uint32_t> registered{slot0, slot3, a, b};
    for (size_t i = 0; i < registered.size(); ++i) {
        EXPECT_EQ(mem.u8(registered[i] + 0x35), static_cast<uint8_t>(0xFE + i)) << i;
        EXPECT_EQ(mem.u16(registered[i] + 0x90), 0x0ABC) << i;
    }
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x0202);
    // The descriptor-0 task once the slots are ready.
    for (uint32_t s : {slot0, slot3, t}) mem.write_u8(s + 0x63, 1);
    more->from_descriptor.clear_calls();
    mem.write_u32(t + 0x1C, 0x80240B80);
    // All but slot 3 are ready, so one missing ready byte must be enough to hold back the
    // descriptor-0 task. Once it is set, the creation and the move to the next state fall in the
    // same frame.
    mem.write_u8(slot3 + 0x63, 0);
    frame();
    EXPECT_EQ(handler(t), 0x80240B80u) << "a slot not ready keeps it waiting";
    mem.write_u8(slot3 + 0x63, 1);
    frame();
    ASSERT_EQ(more->from_descriptor.calls().size(), 1u);
    EXPECT_EQ(more->from_descriptor.calls()[0].a1, mem.u32(descriptor(0)));
    EXPECT_EQ(more->from_descriptor.calls()[0].stack[2], 3u);
    EXPECT_EQ(handler(t), 0x80240C04u);
}

// A creation that returns 0 must leave a zero in the slot and skip the registration, which would
// otherwise write to a task at address 0. The serial goes from 5 to 7, for the side tasks alone.
TEST_F(Scene41Directors, ATaskNotCreatedIsStoredAsZeroAndNotRegistered) {
    const uint32_t t = spawn(0x802409B4);
    spawn_record(t, 0x77);
    mem.write_u16(game_state + 0x104, 5);
    more->from_descriptor.script_returns({}, 0);
    frame();
    EXPECT_EQ(mem.u32(game_state + 0x1088), 0u);
    EXPECT_EQ(mem.u32(game_state + 0x10D0), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x104), 7) << "only the two side tasks took a serial";
}

// Each coordinate is multiplied by 1000 and cut toward zero, with its sign kept: 12.3456 gives
// 12345.6 and then 12345, and -0.0009 gives -0.9 and then 0, where rounding down would give -1.
TEST_F(Scene41Directors, DirectorTwoMirrorsTheVolleyPointInThousandthsTruncated) {
    struct Row {
        float x, y, z;
        int32_t ex, ey, ez;
    };
    main_actor(500.0f, 500.0f);
    for (const Row& r : std::vector<Row>{{1.5f, -2.25f, 0.0009f, 1500, -2250, 0},
                                         {-0.0009f, 12.3456f, -7.0f, 0, 12345, -7000}}) {
        const uint32_t t = spawn(0x80241CD4);
        mem.write_f32(var::volley, r.x);
        mem.write_f32(var::volley + 4, r.y);
        mem.write_f32(var::volley + 8, r.z);
        write_script(0x802545D0, {}, false);  // the script ends at once: the point is written on that frame too
        // The task starts directly in the state that runs the script, so the script has to be
        // attached by hand before the frame.
        call(s17::init_event_script_address, {t, uint32_t{0x802545D0}});
        frame();
        EXPECT_EQ(handler(t), retire_actor);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x1064)), r.ex);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x1068)), r.ey);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x106C)), r.ez);
        retire(t);
    }
    // Without the main actor nothing is written.
    mem.write_u32(var::actor_task, 0);
    // A pattern rather than zero, so that writing a zero point would be noticed too.
    for (uint32_t i = 0; i < 3; ++i) mem.write_u32(game_state + 0x1064 + 4 * i, 0x5A5A5A5A);
    const uint32_t t = spawn(0x80241CD4);
    write_script(0x802545D0, {hold_slot1}, true);
    call(s17::init_event_script_address, {t, uint32_t{0x802545D0}});
    frame();
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u32(game_state + 0x1064 + 4 * i), 0x5A5A5A5Au);
}

// Each callback once through the function table: its effect, and nothing else written.
TEST_F(Scene41Directors, TheScriptCallbacksWriteOnlyTheirWords) {
    const uint32_t a = spawn(idle_b), b = spawn(idle_b), slot1 = spawn(idle_b), slot0 = spawn(idle_b);
    mem.write_u32(game_state + 0x1100, a);
    mem.write_u32(game_state + 0x1104, b);
    mem.write_u32(game_state + 0x10A0, slot1);
    mem.write_u32(game_state + 0x1088, slot0);
    // The game_state list: entry 6 a record with its byte +0x92, entries 7 and 10 two words.
    const uint32_t list = 0x80571000;
    // A count of 11 makes entries 0 to 10 valid, so entry 10 is the last that can be selected.
    mem.write_u16(game_state + 0x3B8, 11);
    mem.write_u32(game_state + 0x3BC + 4 * 6, list);
    mem.write_u32(game_state + 0x3BC + 4 * 7, 0x80561234);
    mem.write_u32(game_state + 0x3BC + 4 * 10, 0x8056ABCD);
    // The writes list gives the address and length of each range the callback may change, and
    // check then confirms the values. Where arrange presets a word, it differs from the result, so
    // a callback that does nothing fails.
    struct Row {
        const char* name;
        uint32_t callback;
        std::function<void()> arrange;
        std::vector<GuestRange> writes;
        std::function<void()> check;
    };
    const std::vector<Row> rows{
        {"signal cue task a", 0x802408F0, [&] { mem.write_u16(a + 0x92, 0); }, {{a + 0x92, 2}},
         [&] { EXPECT_EQ(mem.u16(a + 0x92), 1); }},
        {"signal cue task b", 0x80240904, [&] { mem.write_u16(b + 0x92, 0); }, {{b + 0x92, 2}},
         [&] { EXPECT_EQ(mem.u16(b + 0x92), 1); }},
        {"clear cue task b", 0x80240918, [&] { mem.write_u16(b + 0x92, 7); }, {{b + 0x92, 2}},
         [&] { EXPECT_EQ(mem.u16(b + 0x92), 0); }},
        {"mark entry 6, select entry 7", 0x80240928, [&] { mem.write_u8(list + 0x92, 0x01); },
         {{list + 0x92, 1}, {game_state + 0x1A8, 4}},
         [&] {
             // 0x01 | 0x40 = 0x41: the mark is added and the bit already there stays.
             EXPECT_EQ(mem.u8(list + 0x92), 0x41);
             EXPECT_EQ(mem.u32(game_state + 0x1A8), 0x80561234u);
         }},
        {"release gate", 0x80241D84, [&] { mem.write_u32(slot1 + 0x54, 1); }, {{a + 0x90, 2}, {slot1 + 0x54, 4}},
         [&] {
             EXPECT_EQ(mem.u16(a + 0x90), 1);
             EXPECT_EQ(mem.u32(slot1 + 0x54), 0u);
         }},
        {"hold slot 1", 0x80241DA4, [&] { mem.write_u32(slot1 + 0x54, 0); }, {{slot1 + 0x54, 4}},
         [&] { EXPECT_EQ(mem.u32(slot1 + 0x54), 1u); }},
        {"select entry 10", 0x80241DB8, [] {}, {{game_state + 0x1A8, 4}},
         [&] { EXPECT_EQ(mem.u32(game_state + 0x1A8), 0x8056ABCDu); }},
        {"black fade", 0x80241B70, [] {}, {}, [&] {
             ASSERT_EQ(more->fade.calls().size(), 1u);
             const auto& c = more->fade.calls()[0];
             EXPECT_EQ(c.a0, slot0);
             EXPECT_EQ(c.a1 | c.a2 | c.a3, 0u);
             EXPECT_EQ(c.stack[0], 15u);
             EXPECT_EQ(c.stack[1], 0u);
             EXPECT_EQ(c.stack[2], 2u);
             EXPECT_EQ(c.stack[3], 0u);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        // Taken after arrange, so the preset values do not count as changes. An empty string from
        // the comparison means that nothing outside the row's ranges was altered.
        testbench::MemorySnapshot before(rdram());
        call(row.callback);
        EXPECT_EQ(unexpected_changes(before, row.writes), "");
        row.check();
    }
    // Entry 6 missing: nothing marked, entry 7 still selected.
    mem.write_u16(game_state + 0x3B8, 6);
    mem.write_u32(game_state + 0x1A8, 1);
    call(0x80240928);
    EXPECT_EQ(mem.u32(game_state + 0x1A8), 0u);
}

}  // namespace
