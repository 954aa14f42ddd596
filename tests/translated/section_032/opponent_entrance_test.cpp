// The opponent's entrance: the entry on flag 0x7B with the opponent, the dark
// colours and two drifting objects; the camera's sweep and its fixed view
// from module data; the start of the fight retried from count 150.
#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/section_017.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::PatchedEntryFake;

// The fixture prepares two tasks to stand in for the drifting objects and makes task creation hand
// them out, so that the tests can read what the scene writes into them.
class Scene32OpponentEntrance : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        data.task_descriptor(0x80254AA4, 0x75, 5, 0x80244BF0);
        mem.write_u32(game_state + 0x3C, 0x80561A00);
        drift_a = spawn(0x80244BF0);
        drift_b = spawn(0x80244BF0);
        // The fake goes in after both drift tasks exist and answers with their addresses in turn,
        // then with 0.
        created = std::make_unique<PatchedEntryFake>(velquora::section_11::create_task_from_descriptor_address,
                                                     velquora::section_11::create_task_from_descriptor);
        created->script_returns({static_cast<int32_t>(drift_a), static_cast<int32_t>(drift_b)}, 0);
    }
    void TearDown() override {
        // The fake is removed before the base fixture is torn down. Left to the member's
        // destructor, it would outlive that step.
        created.reset();
        Scene32Events::TearDown();
    }
    // Gathers the six floats a drift receives, +0x90 to +0x98 first and then +0x40 to +0x48, so a
    // test can compare them in one go.
    std::vector<float> drift_of(uint32_t t) const {
        return {mem.f32(t + 0x90), mem.f32(t + 0x94), mem.f32(t + 0x98), mem.f32(t + 0x40), mem.f32(t + 0x44), mem.f32(t + 0x48)};
    }
    uint32_t drift_a = 0, drift_b = 0;
    std::unique_ptr<PatchedEntryFake> created;
};

TEST_F(Scene32OpponentEntrance, OnFlag0x7BTheEntrySpawnsTheOpponentTwoDriftsAndTheDarkColours) {
    PatchedEntryFake spawn_opponent{velquora::section_11::spawn_task_from_table_83300_address,
                                    velquora::section_11::spawn_task_from_table_83300};
    spawn_opponent.script_returns({0x7A0});
    // This is the byte after the fifteen that the entry writes from +0xF20. It must still be 0x5A
    // in the comparison at the end, which catches a write that runs one too far.
    mem.write_u8(game_state + 0xF2F, 0x5A);
    const uint32_t t = spawn(0x80250814);
    // Two frames without the flag must neither change the state nor spawn the opponent.
    frames(2);
    EXPECT_EQ(handler(t), 0x80250814u);
    EXPECT_TRUE(spawn_opponent.calls().empty());
    set_flag(0x7B);
    frame();
    EXPECT_EQ(handler(t), 0x80250914u);
    EXPECT_EQ(spawn_opponent.calls().at(0).a0 & 0xFFFF, 329u);
    // The spawn's answer is kept in this word, where the later fight state looks for the
    // opponent's task.
    EXPECT_EQ(mem.u32(0x8025A2FC), 0x7A0u);
    EXPECT_EQ(drift_of(drift_a), (std::vector<float>{-160.0f, -123.0f, 460.0f, 0.0f, 0.0f, synthetic(0x8025A160)}));
    EXPECT_EQ(drift_of(drift_b), (std::vector<float>{-162.0f, -123.0f, 440.0f, 0.0f, 0.0f, synthetic(0x8025A164)}));
    const auto& c = created->calls().at(0);
    // The first four argument words travel in registers and the rest on the stack. The layer is a
    // byte, so the upper bits of its word are masked off.
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2] & 0xFF}),
              (std::vector<uint32_t>{0x80561A00, 0x75, 5, 0, 0x80244BF0, 0, 2})) << "the descriptor by value, layer 2";
    std::vector<uint8_t> colours;
    for (uint32_t i = 0; i < 16; ++i) colours.push_back(mem.u8(game_state + 0xF20 + i));
    EXPECT_EQ(colours, (std::vector<uint8_t>{32, 32, 32, 255, 255, 255, 192, 0, 0, 0, 0, 0, 192, 0, 0, 0x5A}));
}

TEST_F(Scene32OpponentEntrance, TheSweepEndsInAFixedViewFromTheDataAndAThirdDrift) {
    // The first answer, 1, keeps the sweep going for another frame. The 0 in the second frame ends
    // it, and the fixed view is requested in that same frame, which makes three requests in all.
    services->camera.script_returns({1, 0, 0});
    // The block is filled with 7 so that a fixed view that also wrote its points there would be
    // noticed.
    for (uint32_t i = 0; i < 24; i += 4) mem.write_f32(game_state + 0x1E8 + i, 7.0f);
    const uint32_t t = spawn(0x80250AB0);
    // The counter starts at 4 to show both effects: it rises to 5 while the sweep runs and returns
    // to 0 when it ends.
    mem.write_u16(t + 0x90, 4);
    frame();
    EXPECT_EQ(handler(t), 0x80250AB0u);
    EXPECT_EQ(mem.u16(t + 0x90), 5);
    const auto sweep = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{sweep.tag, sweep.number, sweep.mode, sweep.kind}), (std::vector<uint32_t>{0x80259EDC, 1560, 0, 2}));
    EXPECT_EQ((std::vector<float>{sweep.eye_time, sweep.eye[0], sweep.eye[1], sweep.eye[2], sweep.target_time, sweep.target[0],
                                  sweep.target[1], sweep.target[2]}),
              (std::vector<float>{synthetic(0x8025A178), synthetic(0x8025A17C), -124.0f, 450.0f, 4294967296.0f,
                                  synthetic(0x8025A180), synthetic(0x8025A184), 450.0f}));
    frame();
    EXPECT_EQ(handler(t), 0x80250C58u);
    EXPECT_EQ(mem.u16(t + 0x90), 0);
    ASSERT_EQ(services->camera.calls().size(), 3u);
    const auto fixed = camera_request(services->camera.calls()[2]);
    EXPECT_EQ((std::vector<uint32_t>{fixed.tag, fixed.number, fixed.mode, fixed.kind}), (std::vector<uint32_t>{0x80259F1C, 1564, 0, 1}));
    EXPECT_EQ((std::vector<float>{fixed.eye[0], fixed.eye[1], fixed.eye[2], fixed.target[0], fixed.target[1], fixed.target[2]}),
              (std::vector<float>{synthetic(0x8025A188), synthetic(0x8025A18C), synthetic(0x8025A190), synthetic(0x8025A194),
                                  synthetic(0x8025A198), synthetic(0x8025A19C)}));
    EXPECT_EQ(camera_block(0), 7.0f) << "the point block untouched";
    // This is the first creation within this test, so the fake hands out drift_a for it.
    EXPECT_EQ(drift_of(drift_a), (std::vector<float>{-180.0f, -130.0f, 450.0f, 0.06f, 0.0f, 0.0f}));
}

TEST_F(Scene32OpponentEntrance, TheFightStartsFromCount150RetriedUntilTheCombatOverlayTakesTheOpponent) {
    PatchedEntryFake switch_fight{velquora::section_11::switch_to_overlay20_handler_address,
                                  velquora::section_11::switch_to_overlay20_handler};
    PatchedEntryFake singleton{velquora::section_17::ensure_overlay17_singleton_task_address,
                               velquora::section_17::ensure_overlay17_singleton_task};
    PatchedEntryFake sound_alt{velquora::section_6::play_sound_alt_address, velquora::section_6::play_sound_alt};
    // With destruction replaced, the scene task stays readable and the test can check that the
    // task asked to be destroyed is the scene's own.
    PatchedEntryFake destroy{velquora::section_6::destroy_task_address, velquora::section_6::destroy_task};
    PatchedEntryFake word_3a2{velquora::section_11::set_game_state_word_3a2_address, velquora::section_11::set_game_state_word_3a2};
    // The overlay refuses twice and accepts the third time, so the attempts fall on counts 150,
    // 151 and 152.
    switch_fight.script_returns({0, 0, 1});
    const testbench::SceneActor opponent = actor(0x80244BF0);
    mem.write_u16(opponent.task + 0x28, 2);
    mem.write_u32(0x8025A2FC, opponent.task);
    data.point(0x80254B54, 1.5f, 2.5f, 3.5f);
    const uint32_t t = spawn(0x80251504);
    // The counter starts at 0, so 35 frames cover counts 0 to 34 and the opponent must not have
    // been sent anywhere yet.
    frames(35);
    EXPECT_EQ(mem.u8(opponent.task + 0x91), 0);
    frame();  // count 35
    EXPECT_EQ(mem.f32(opponent.task + 0x98), 1.5f) << "sent to 0x80254B54";
    // 36 frames have run; 84 more end at count 119, one short of the singleton's creation.
    frames(84);
    EXPECT_TRUE(singleton.calls().empty());
    frame();  // count 120
    EXPECT_EQ(singleton.calls().size(), 1u);
    frames(29);
    EXPECT_TRUE(switch_fight.calls().empty());
    frames(2);  // counts 150 and 151: refused
    EXPECT_EQ(switch_fight.calls().size(), 2u);
    EXPECT_TRUE(destroy.calls().empty());
    // At count 152 the switch is accepted, and the remaining work follows in the same frame: the
    // game state words, the sound and the end of the scene task.
    frame();
    EXPECT_EQ(switch_fight.calls().at(2).a0, opponent.task);
    EXPECT_EQ(mem.u16(game_state + 0x3A4), 127);
    ASSERT_EQ(word_3a2.calls().size(), 1u);
    EXPECT_EQ(word_3a2.calls()[0].a0, 0u);
    EXPECT_EQ(sound_alt.calls().at(0).a0, 7u);
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
}

}  // namespace
