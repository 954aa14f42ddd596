// One exchange and the fight's end on the rig's walk: a camera shot around
// the attacker, an item attack with its pop-up and the hit effect on the
// struck side, every task gone when its work is done; then the growth,
// learning and mastery that the fight's results read.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"
#include "velquora/section_020.h"

namespace {

using namespace section156_rig;

class FightEffectsScenario : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        namespace s11 = velquora::section_11;
        goal = std::make_unique<testbench::PatchedEntryFake>(s11::set_camera_goal_address, s11::set_camera_goal);
        classify = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::classify_hit_severity_address,
                                                                 velquora::section_20::classify_hit_severity);
        play_frame = std::make_unique<testbench::PatchedEntryFake>(0x80374994, velquora::section_156::step_camera_path);
        cap = std::make_unique<testbench::PatchedEntryFake>(0x80376D10, velquora::section_156::level_cap);
        cap->script_returns({}, 99);
        mem.write_words(0x80387C50, {0x00156801, 0x40, 0, 0x80374B74, 0});  // the direct shot starts playing
        mem.write_words(0x80387BB0, {0x00156802, 0x40, 0, 0x80370AB4, 0});
        mem.write_words(0x802176F0, {0x00017001, 0x40, 0, 0, 0});
        mem.write_u32(gs + 0x1118, 0);
        mem.write_u8(record_b + 0xA2, 60);
    }
    void TearDown() override {
        cap.reset();
        play_frame.reset();
        classify.reset();
        goal.reset();
        Section156Test::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> goal, classify;
    std::unique_ptr<testbench::RecordingFake> play_frame, cap;
};

TEST_F(FightEffectsScenario, AnExchangeThenTheFightsEnd) {
    // the exchange: a shot around A, A's item attack on B, the hit marked on B
    testbench::call_guest(rdram(), &ctx, 0x8037470C, {task_a, uint32_t{5}, uint32_t{2}, testbench::F32{1.0f}});
    const uint32_t shot = mem.u32(gs + 0x1118);
    ASSERT_NE(shot, 0u);
    mem.write_u8(record_a + 0x2D9, 20);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, 0x80379904, {task_a, record_a}).v0_u32(), 60u);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(record_b + 0x40)), 60);
    testbench::call_guest(rdram(), &ctx, 0x803709D0, {task_b, testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}, uint32_t{2}});
    EXPECT_EQ(children_of(task_a).size(), 2u) << "the shot and the pop-up";
    EXPECT_EQ(children_of(task_b).size(), 1u) << "the hit effect";
    play_frame->script_returns({0, 0, 0, 0, 1});
    int frames_run = 0;
    while (frames_run < 100 && (mem.u32(gs + 0x1118) != 0 || !children_of(task_b).empty())) {
        frame();
        ++frames_run;
    }
    EXPECT_EQ(mem.u32(gs + 0x1118), 0u) << "the shot released the camera and cleared its slot";
    EXPECT_EQ(goal->calls().size(), 1u);
    EXPECT_TRUE(children_of(task_b).empty()) << "the hit effect waited for its particles and went";
    EXPECT_EQ(children_of(task_a).size(), 1u) << "the pop-up (section 17's task) stays";
    EXPECT_EQ(classify->calls().size(), 1u);

    // the fight's end: A grows from B's list, learns B's taught pair, and B's action earns mastery
    mem.write_u8(gs + 0x1030, 1);
    mem.write_u8(record_a + 0x2D8, 14);
    mem.write_u8(record_b + 0x2D8, 0);
    mem.write_u8(record_b + 0x2DF, 2);
    mem.write_u8(record_b + 0x2E0, 6);
    mem.write_u8(record_b + 0x2E1, 16);
    for (uint32_t k = 0; k < 6; ++k) mem.write_u16(record_a + 0x8E + 2 * k, 1);
    for (uint32_t k = 0; k < 6; ++k) mem.write_u16(0x803891FA + 198 * k + 2, 1);  // level 1 needs 1 point
    for (uint32_t i = 0; i < 0x24; ++i) mem.write_u8(0x80240730 + i, 0);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, 0x80378020, {}).v0_u32(), 0x11u);
    mem.write_u16(gs + 0x2C, 5);
    mem.write_u32(gs + 0x448, model_b);
    mem.write_u8(model_b + 0x74, 3);
    mem.write_u32(record_b + 0x2D4, 0x801842A0 + 28 * 9);
    mem.write_u8(0x801842A0 + 28 * 9 + 0x0A, 16);
    mem.write_u8(0x801842A0 + 28 * 9 + 0x0E, 1);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, 0x80378764, {}).v0_u32(), 1u);
    mem.write_u8(record_b + 0x2D9, 9);
    mem.write_u8(0x801840E8 + 9, 50);
    mem.write_u16(0x80183CE0 + 6 * 9 + 2, 7);
    testbench::call_guest(rdram(), &ctx, 0x80378CF0, {});
    // what the result screens read
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(0x80240730), mem.u8(0x80240731), mem.u8(0x80240750)}), (std::vector<uint32_t>{16, 17, 2}));
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(0x8024074A), mem.u8(0x8024074E), mem.u8(0x80240752)}), (std::vector<uint32_t>{1, 1, 2}));
    EXPECT_EQ(mem.u16(0x80183CE0 + 6 * 9 + 2), 8);
    EXPECT_EQ(mem.u8(record_a + 0x388), 2);
}

}  // namespace
