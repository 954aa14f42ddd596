// The guided walk: the spawn's marker object and guide, the placement, the
// five stops as a table (held while the guide moves or a message shows), the
// flash variant acting on its 24th, 26th and 29th calls, and the turn away.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::SceneActor;

constexpr uint32_t spawn_state = 0x8024D8A4;
constexpr uint32_t place_state = 0x8024DA04;
constexpr uint32_t stops = 0x8024DB10;
constexpr uint32_t later_stops = 0x8024DFA4;
// This word holds the address of the guide's task. The spawn state stores it, and the later states
// reach the guide through it, since their calls pass just their own task and the object array.
constexpr uint32_t guide_word = 0x8025A2E4;

// Each point is seeded as (n, 10n, 100n), so its x alone identifies it and the tests can name a
// destination by one small number. The guide is a prepared actor whose state bytes the tests set
// by hand.
class Scene32GuidedWalk : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        write_bank(3, 0x0003, 0x1003);
        const std::pair<uint32_t, float> points[] = {{0x80254208, 1.0f}, {0x80254214, 2.0f}, {0x80254220, 3.0f},
                                                     {0x8025422C, 4.0f}, {0x80254238, 5.0f}, {0x80254250, 6.0f}};
        for (const auto& [address, x] : points) data.point(address, x, 10.0f * x, 100.0f * x);
        guide = actor(0x80244BF0);
        mem.write_u16(guide.task + 0x28, 2);  // a spawned mover
        mem.write_u32(guide_word, guide.task);
    }
    // The point the guide was last sent to (its target x).
    float target_x() const { return mem.f32(guide.task + 0x98); }
    SceneActor guide;
};

TEST_F(Scene32GuidedWalk, TheSpawnMakesTheMarkerAndTheGuideAndThePlacementWaitsUntilTheGuideCanMove) {
    testbench::PatchedEntryFake spawn_mover{velquora::section_11::spawn_task_from_table_83300_address,
                                            velquora::section_11::spawn_task_from_table_83300};
    // The spawn call hands back the fixture's prepared actor, so the state stores a guide whose
    // records the test can inspect. The guide word is zeroed next, otherwise the value left by the
    // set-up would satisfy the check.
    spawn_mover.script_returns({static_cast<int32_t>(guide.task)});
    mem.write_u32(guide_word, 0);
    const uint32_t t = spawn(spawn_state);
    frame();
    EXPECT_EQ(handler(t), place_state);
    // Only the low sixteen bits of the argument are compared.
    EXPECT_EQ(spawn_mover.calls().at(0).a0 & 0xFFFF, 48u);
    EXPECT_EQ(mem.u32(guide_word), guide.task);
    const uint32_t r = scenery(t, 0);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000C00u);
    EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u) << "bank 3 entry 1";
    EXPECT_EQ(mem.u32(r + 0x30), 0x80254260u);
    EXPECT_EQ(mem.u32(r + 0x24), 0x100u) << "stored, not or-ed";
    EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC), mem.f32(r + 0x18), mem.f32(r + 0x1C),
                                  mem.f32(r + 0x20)}),
              (std::vector<float>{-600.0f, 0.0f, -20.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(mem.u32(r + 0x48), 0xFFFFFFFFu);

    // While this byte on the guide is nonzero the placement must stay in its state. The counter is
    // then set to 9, so that its reset on the placing frame can be seen.
    mem.write_u8(guide.task + 0x90, 1);  // blocked
    frames(3);
    EXPECT_EQ(handler(t), place_state);
    mem.write_u8(guide.task + 0x90, 0);
    mem.write_u16(t + 0x90, 9);
    frame();
    EXPECT_EQ(handler(t), 0x8024DA8Cu);
    // The position is compared as raw float bits, which avoids rounding in the expected values;
    // they are about 590.8, 370.0 and 110.7.
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(guide.records[0] + 4), mem.u32(guide.records[0] + 8), mem.u32(guide.records[0] + 0xC)}),
              (std::vector<uint32_t>{0x4413B333, 0x43B90000, 0x42DD6666}));
    EXPECT_EQ(mem.u16(guide.records[0] + 0x12), 4096);
    EXPECT_EQ(target_x(), 1.0f) << "sent to 0x80254208";
    EXPECT_EQ(mem.u16(t + 0x90), 0);
}

TEST_F(Scene32GuidedWalk, TheStopsAdvanceOnlyWithTheGuideStandingAndNoMessageAndLaterCountsOnlyCount) {
    struct Stop {
        uint16_t c;
        float point;        // the target x of the point the guide is sent to
        uint32_t message;
        uint32_t next;
        uint16_t counter_after;
    };
    // Counts 0 to 3 keep the handler and add one to the counter. Count 4 hands over to the later
    // stops and clears the counter, so the next state starts counting from zero.
    const std::vector<Stop> table{{0, 2.0f, 0x802542F0, stops, 1}, {1, 4.0f, 0x8025438C, stops, 2},
                                  {2, 3.0f, 0x80254470, stops, 3}, {3, 5.0f, 0x802544D4, stops, 4},
                                  {4, 4.0f, 0x802545D4, later_stops, 0}};
    for (const Stop& s : table) {
        SCOPED_TRACE(s.c);
        // Camera calls are cleared for each row because the check below expects exactly one for
        // count 4 and none for the others.
        services->camera.clear_calls();
        const uint32_t t = spawn(stops);
        mem.write_u16(t + 0x90, s.c);
        // No seeded point has an x of -1, so this value survives just as long as the guide has not
        // been sent anywhere.
        mem.write_f32(guide.task + 0x98, -1.0f);
        // Moving, then standing under a message: held.
        mem.write_u8(guide.task + 0x91, 1);
        // Each held call has one obstacle alone: first a moving guide with no message, then a
        // standing guide under a message. A state that tested only one of the two conditions would
        // advance in one of these calls.
        end_message();
        call(stops, {t, object_array});
        mem.write_u8(guide.task + 0x91, 0);
        mem.write_u32(testbench::scene_modules::current_message, 0x80250000);
        call(stops, {t, object_array});
        EXPECT_EQ(mem.u16(t + 0x90), s.c) << "held";
        EXPECT_EQ(target_x(), -1.0f);
        end_message();
        call(stops, {t, object_array});
        EXPECT_EQ(handler(t), s.next);
        EXPECT_EQ(mem.u16(t + 0x90), s.counter_after);
        EXPECT_EQ(target_x(), s.point);
        EXPECT_EQ(current_message(), s.message);
        EXPECT_EQ(services->camera.calls().size(), s.c == 4 ? 1u : 0u);
        if (s.c == 4) {
            const auto v = camera_request(services->camera.calls()[0]);
            EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.mode, v.kind}), (std::vector<uint32_t>{0x80259928, 517, 0, 1}));
            // The eye's height and depth are fixed values, while the other four coordinates are
            // compared with the synthetic value belonging to their data address, which catches a
            // read from a neighbouring word.
            EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
                      (std::vector<float>{synthetic(0x80259AAC), -120.0f, 71.0f, synthetic(0x80259AB0), synthetic(0x80259AB4),
                                          synthetic(0x80259AB8)}));
        }
        retire(t);
    }
    // Nothing holds the state back here, yet past count 4 it may change just its two-byte counter:
    // 5 becomes 6 and 0xFFFE becomes 0xFFFF.
    for (uint16_t c : {5, 6, 0xFFFE}) {
        SCOPED_TRACE(c);
        end_message();
        mem.write_u8(guide.task + 0x91, 0);  // standing
        const uint32_t t = spawn(stops);
        mem.write_u16(t + 0x90, c);
        testbench::MemorySnapshot before(rdram());
        call(stops, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {{t + 0x90, 2}}), "");
        EXPECT_EQ(mem.u16(t + 0x90), static_cast<uint16_t>(c + 1));
        retire(t);
    }
}

TEST_F(Scene32GuidedWalk, TheFlashVariantActsOnIts24th26thAnd29thCalls) {
    const uint32_t t = spawn(0x8024DD24);
    // The input word starts at 2 so that its clearing on the acting call is visible. It is set
    // again before the second stage for the same reason.
    mem.write_u16(input_block, 2);
    // Twenty-three calls pass without a fade and the next one acts. That call also resets the
    // counter, so the following state counts from its own first call.
    for (int i = 1; i < 24; ++i) call(0x8024DD24, {t, object_array});
    EXPECT_TRUE(events->fade.calls().empty());
    call(0x8024DD24, {t, object_array});
    EXPECT_EQ(handler(t), 0x8024DDA0u);
    EXPECT_EQ(mem.u16(input_block), 0);
    ASSERT_EQ(events->fade.calls().size(), 1u);
    const auto& f1 = events->fade.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{f1.a0, f1.a1, f1.a2, f1.a3, f1.stack[0], f1.stack[1], f1.stack[2], f1.stack[3]}),
              (std::vector<uint32_t>{t, 255, 255, 255, 20, 0, 1, 0}));
    EXPECT_EQ(mem.u16(t + 0x90), 0);

    // The stage writes nine colour bytes from +0xF20. This marks the byte just after them, and the
    // ten-byte comparison fails if the write runs over.
    mem.write_u8(game_state + 0xF29, 0x5A);
    mem.write_u16(input_block, 2);
    for (int i = 1; i < 26; ++i) call(0x8024DDA0, {t, object_array});
    EXPECT_EQ(events->fade.calls().size(), 1u);
    call(0x8024DDA0, {t, object_array});
    EXPECT_EQ(handler(t), 0x8024DF34u);
    std::vector<uint8_t> colours;
    for (uint32_t i = 0; i < 10; ++i) colours.push_back(mem.u8(game_state + 0xF20 + i));
    EXPECT_EQ(colours, (std::vector<uint8_t>{117, 108, 64, 255, 176, 128, 0, 64, 0, 0x5A}));
    const auto v = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number}), (std::vector<uint32_t>{0x802599A8, 619}));
    EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
              (std::vector<float>{synthetic(0x80259ABC), -120.0f, 71.0f, synthetic(0x80259AC0), synthetic(0x80259AC4),
                                  synthetic(0x80259AC8)}));
    EXPECT_EQ(mem.u16(input_block), 0);
    const auto& f2 = events->fade.calls().at(1);
    EXPECT_EQ((std::vector<uint32_t>{f2.a1, f2.a2, f2.a3, f2.stack[0], f2.stack[2]}), (std::vector<uint32_t>{255, 255, 255, 8, 2}));

    // After 28 calls neither the handler nor the message has changed. The 29th ends as count 4 of
    // the stops does, with the same message, point and successor and a cleared counter, so both
    // routes join in the later stops.
    for (int i = 1; i < 29; ++i) call(0x8024DF34, {t, object_array});
    EXPECT_EQ(handler(t), 0x8024DF34u);
    EXPECT_EQ(current_message(), 0u);
    call(0x8024DF34, {t, object_array});
    EXPECT_EQ(handler(t), later_stops);
    EXPECT_EQ(current_message(), 0x802545D4u);
    EXPECT_EQ(target_x(), 4.0f) << "sent to 0x8025422C";
    EXPECT_EQ(mem.u16(t + 0x90), 0);
}

TEST_F(Scene32GuidedWalk, TheTurnAwayTurnsTheGuideEveryFrameAndSendsItOffOnceItStands) {
    const uint32_t t = spawn(0x8024E2BC);
    mem.write_u16(guide.records[0] + 0x12, 100);
    mem.write_u8(guide.task + 0x91, 1);
    // The guide turns by 113 a frame even while it is moving: 100 + 3 * 113 = 439. The frame that
    // finds it standing turns it once more, to 552, before the state is left.
    frames(3);
    EXPECT_EQ(mem.u16(guide.records[0] + 0x12), 100 + 3 * 113);
    EXPECT_EQ(handler(t), 0x8024E2BCu);
    mem.write_u8(guide.task + 0x91, 0);
    mem.write_u16(t + 0x90, 4);
    frame();
    EXPECT_EQ(handler(t), 0x8024E324u);
    EXPECT_EQ(mem.u16(guide.records[0] + 0x12), 100 + 4 * 113);
    EXPECT_EQ(target_x(), 6.0f) << "sent to 0x80254250";
    EXPECT_EQ(mem.u16(t + 0x90), 0);
    retire(t);
}

}  // namespace
