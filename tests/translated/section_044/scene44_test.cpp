// Scene module 44 in the slot: the gate on game flags 356 to 359 with the
// raised byte of the scene list's first record, and the exit past x = 96
// with sound 10 and the request of game mode 16 for scene 30. Every function
// once through the function table, memory-diff checked.
#include <vector>

#include <gtest/gtest.h>

#include "testbench/memory_diff.h"
#include "testbench/scene_modules.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_044.h"

namespace {

using testbench::GuestRange;
using testbench::MemorySnapshot;
namespace s44 = velquora::section_44;
namespace sm = testbench::scene_modules;

constexpr uint32_t gs = sm::game_state;
constexpr uint32_t handler_word = velquora::kernel::game_task::state_handler;
// Both scene-list tests use this one record. SetUp clears its byte at +0xA5, so a 1 found there
// later can come from the gate alone.
constexpr uint32_t scene_record = 0x80570000;  // the record scene-list entry 0 names

class Scene44 : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_scene(44);
        mem.write_u8(scene_record + 0xA5, 0);
    }
    // The pointer to the record is written whatever the count is. With a count of 0 the slot still
    // holds a usable address, so the empty-list case passes only if the gate looks at the count
    // and not at the pointer.
    void scene_list(uint16_t count) {
        mem.write_u16(gs + 0x3B8, count);
        mem.write_u32(gs + 0x3BC, scene_record);
    }
    void place_player_x(float x) { mem.write_f32(player_record + 0x04, x); }
    std::vector<GuestRange> handler_of(uint32_t t) const { return {{t + handler_word, 4}}; }
};

TEST_F(Scene44, TheGateOpensOnlyWithAllFourFlagsAndAFirstSceneListEntry) {
    struct Case {
        const char* name;
        std::vector<uint32_t> flags;
        uint16_t list_count;
        bool opens;
    };
    const Case cases[] = {
        {"all four, one entry", {356, 357, 358, 359}, 1, true},
        {"358 clear", {356, 357, 359}, 1, false},
        {"356 clear", {357, 358, 359}, 1, false},
        {"359 clear", {356, 357, 358}, 1, false},
        {"none", {}, 1, false},
        {"all four, empty list", {356, 357, 358, 359}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flags stay set from one case to the next inside the test, so all four are cleared before
        // the case's own are raised. Otherwise "358 clear" would still see 358 from the case
        // before it and open.
        for (uint32_t f = 356; f <= 359; ++f) set_flag(f, false);
        for (uint32_t f : c.flags) set_flag(f);
        scene_list(c.list_count);
        mem.write_u8(scene_record + 0xA5, 0);
        const uint32_t t = spawn(s44::scene44_flag_gate_address);
        MemorySnapshot before(rdram());
        call(s44::scene44_flag_gate_address, {t, sm::object_array});
        if (c.opens) {
            // Each pair is an address and a length in bytes. The gate may change the single byte
            // at +0xA5 and the handler word; a change anywhere else in the snapshot makes the
            // string non-empty and fails the case.
            EXPECT_EQ(unexpected_changes(before, {{scene_record + 0xA5, 1}, {t + handler_word, 4}}), "");
            EXPECT_EQ(mem.u8(scene_record + 0xA5), 1);
            EXPECT_EQ(handler(t), s44::scene44_flag_gate_done_address);
        } else {
            EXPECT_EQ(unexpected_changes(before, {}), "");
            EXPECT_EQ(handler(t), s44::scene44_flag_gate_address) << "waits";
        }
        retire(t);
    }
}

// Six frames run in all: three with 358 missing, one that opens the gate and two in the done
// state. The trace holds the handler as it stands after each frame, so the fourth entry is already
// the done address.
TEST_F(Scene44, TheGateWaitsOnTheWalkUntilTheLastFlagAndThenRests) {
    scene_list(1);
    for (uint32_t f : {356u, 357u, 359u}) set_flag(f);
    const uint32_t t = spawn(s44::scene44_flag_gate_address);
    frames(3);
    EXPECT_EQ(mem.u8(scene_record + 0xA5), 0);
    set_flag(358);
    frame();
    EXPECT_EQ(mem.u8(scene_record + 0xA5), 1);
    // The byte is lowered by hand because a second raise would be invisible on a byte that is
    // already 1.
    mem.write_u8(scene_record + 0xA5, 0);
    frames(2);
    EXPECT_EQ(mem.u8(scene_record + 0xA5), 0) << "the done state does nothing";
    EXPECT_EQ(trace(t), (std::vector<uint32_t>{s44::scene44_flag_gate_address, s44::scene44_flag_gate_address,
                                               s44::scene44_flag_gate_address, s44::scene44_flag_gate_done_address,
                                               s44::scene44_flag_gate_done_address,
                                               s44::scene44_flag_gate_done_address}));
}

TEST_F(Scene44, TheExitSetupWaitsForTheCombatantFlag) {
    const uint32_t t = spawn(s44::scene44_exit_setup_address);
    // A 7 is planted in the halfword at +0x3C so that its reset to 0 shows up. The idle call must
    // leave the 7 alone; the call that installs the watch state clears it.
    mem.write_u16(t + 0x3C, 7);
    mem.write_u8(player_task + 0x63, 0);
    MemorySnapshot idle(rdram());
    call(s44::scene44_exit_setup_address, {t, sm::object_array});
    EXPECT_EQ(unexpected_changes(idle, {}), "");
    EXPECT_EQ(handler(t), s44::scene44_exit_setup_address);
    mem.write_u8(player_task + 0x63, 1);
    MemorySnapshot before(rdram());
    call(s44::scene44_exit_setup_address, {t, sm::object_array});
    EXPECT_EQ(unexpected_changes(before, {{t + 0x3C, 2}, {t + handler_word, 4}}), "");
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(handler(t), s44::scene44_exit_watch_address);
}

TEST_F(Scene44, TheExitTriggersPast96WithSound10AndGameMode16ForScene30) {
    struct Case {
        float x;
        bool leaves;
    };
    // The comparison is strict: at exactly 96 the player stays, at 96.01 the exit fires. The third
    // case, far on the other side, shows that the test is on the signed x and not on a distance
    // from 0.
    for (const Case c : {Case{96.0f, false}, Case{96.01f, true}, Case{-200.0f, false}}) {
        SCOPED_TRACE(c.x);
        // The leaving case ends with a 1 at +0x17D and 30 in the scene id. Both are put back in
        // each round, or the request would count as pending in the next one.
        mem.write_u8(gs + 0x17D, 0);
        mem.write_u16(gs + 0x04, 44);
        place_player_x(c.x);
        const uint32_t t = spawn(s44::scene44_exit_watch_address);
        services->sound.clear_calls();
        MemorySnapshot before(rdram());
        call(s44::scene44_exit_watch_address, {t, sm::object_array});
        if (!c.leaves) {
            EXPECT_EQ(unexpected_changes(before, {}), "");
            EXPECT_TRUE(services->sound.calls().empty());
            EXPECT_EQ(handler(t), s44::scene44_exit_watch_address);
        } else {
            // The allowed ranges are wider than the bytes written: four bytes from +0x164 cover
            // +0x165 and +0x166, eight from +0x17C cover +0x17C, +0x17D and +0x180. The
            // expectations below pin the exact values inside them.
            EXPECT_EQ(unexpected_changes(before, {{gs + 0x04, 2}, {gs + 0x164, 4}, {gs + 0x17C, 8},
                                                  {t + handler_word, 4}}),
                      "");
            ASSERT_EQ(services->sound.calls().size(), 1u);
            EXPECT_EQ(services->sound.calls()[0].a0, 10u);
            EXPECT_EQ(mem.u16(gs + 0x04), 30);
            EXPECT_EQ(mem.u8(gs + 0x17C), 16);
            EXPECT_EQ(mem.u8(gs + 0x165), 1);
            EXPECT_EQ(mem.u8(gs + 0x166), 1);
            EXPECT_EQ(mem.u8(gs + 0x180), 0);
            EXPECT_EQ(mem.u8(gs + 0x17D), 1);
            EXPECT_EQ(handler(t), s44::scene44_exit_done_address);
        }
        retire(t);
    }
}

// The scene id and the mode request are independent writes. With +0x17D already 1 the mode byte
// keeps its 5, yet the scene id still becomes 30 and the task still moves to its done state, so
// the request is not tried again.
TEST_F(Scene44, ARefusedModeRequestStillEndsTheExitWithScene30InTheSceneId) {
    mem.write_u8(gs + 0x17D, 1);  // another request pending
    mem.write_u8(gs + 0x17C, 5);
    mem.write_u16(gs + 0x04, 44);
    place_player_x(120.0f);
    const uint32_t t = spawn(s44::scene44_exit_watch_address);
    call(s44::scene44_exit_watch_address, {t, sm::object_array});
    EXPECT_EQ(mem.u16(gs + 0x04), 30);
    EXPECT_EQ(mem.u8(gs + 0x17C), 5) << "the pending request stays";
    EXPECT_EQ(handler(t), s44::scene44_exit_done_address);
}

// Both addresses are the end states that the gate and the exit watch install.
TEST_F(Scene44, TheEmptyHandlersChangeNothing) {
    expect_does_nothing(s44::scene44_flag_gate_done_address);
    expect_does_nothing(s44::scene44_exit_done_address);
}

}  // namespace
