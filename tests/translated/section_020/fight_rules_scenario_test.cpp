// A fight on both records: the drivers run 120 frames of the per-frame update
// (gauges filling, derived stats), then one exchange lands: the gauge clamp
// and a contest the acting side wins, the effect bits of its action, the
// drain, attack, defence and damage, the severity, the wear of its own weak
// slot, the defender's due status slot, the hit statistics and the number
// pop-up created from its real descriptor on the kernel's task pool.
#include <memory>

#include "fight_drivers.h"
#include "fight_rules_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_156.h"

namespace {

using namespace fight_test;
constexpr uint32_t start_number_popup = 0x801FEE94;
constexpr uint32_t action = 20, move = 6;

class FightScenario : public FightRulesTest {
protected:
    void SetUp() override {
        FightRulesTest::SetUp();
        start_task_pool();
        mem.write_words(0x802176F0, {0x57, 10, 0, start_number_popup, 0});  // the pop-up's descriptor
        level = std::make_unique<testbench::PatchedEntryFake>(0x80378EBC, velquora::section_156::level_from_experience);
        for (uint32_t r : {record_a, record_b}) {
            set_gauges(r, 1000);
            mem.write_u8(r + 0x399, 100);
        }
        mem.write_u8(fighter_model_a + 0x75, 2);  // fighting style 2: no pause at the hundreds
        mem.write_u8(opponent_slot + 0x75, 2);
        // The acting fighter: state 4 with action 20.
        mem.write_u8(record_a + 0xA6, 0xC0);
        mem.write_u16(record_a + 0x58, 100);
        mem.write_u16(record_a + 0x84, 10);
        mem.write_u16(record_a + 0x86, 20);
        mem.write_u16(record_a + 0x8C, 7);
        mem.write_u16(record_a + 0x2BC, 200);
        write_action(action, {.status_share = 50, .second_cost = 10, .base_power = 12, .drain_power = 8, .group = 0,
                              .move = move, .hit_mask = 0x04, .effect_flags = 0x05});
        take_action(record_a, action);
        write_move(record_a, move, 1, 10);
        mem.write_u8(record_a + 0x2D8, 4);
        // The responder: state 14, defence up, slots 0 and 2 weighted 10 and 30.
        mem.write_u8(record_b + 0xA6, 0xC4);
        mem.write_u16(record_b + 0x5A, 50);
        mem.write_u16(record_b + 0x00, 400);
        mem.write_u16(record_b + 0x02, 300);
        mem.write_u16(record_b + 0x8E, 10);
        mem.write_u16(record_b + 0x92, 30);
        mem.write_u16(record_b + 0x2B8, 30);
        mem.write_u16(record_b + 0x2BC, 100);
        mem.write_u16(record_b + 0x2C4, 5);
        mem.write_u16(record_b + 0x310, 4097);
        mem.write_u8(record_b + 0x2D8, 14);
    }
    void TearDown() override {
        level.reset();
        FightRulesTest::TearDown();
    }
    std::unique_ptr<testbench::RecordingFake> level;  // every level 0
};

TEST_F(FightScenario, OneHundredAndTwentyFramesThenOneExchangeLands) {
    const FightDrivers drivers;
    for (int f = 0; f < 120; ++f) drivers.frame(rdram(), &ctx);
    for (uint32_t r : {record_a, record_b}) {
        EXPECT_EQ(s16(r + 0x06), 118) << "a step a frame to 100, then nine in ten";
        EXPECT_EQ(s16(r + 0x0A), 220) << "1.5 a frame";
        EXPECT_EQ(mem.f32(r + 0x10), 2.0f);
    }
    EXPECT_EQ(s16(record_a + 0x4E), 100);
    EXPECT_EQ(s16(record_b + 0x50), 63);
    EXPECT_EQ(mem.u16(gs + 0x30), 120);

    drivers.decide(rdram(), &ctx);
    EXPECT_EQ(s16(record_a + 0x44), 70) << "limited before the contest, when the action did not yet take effect";
    EXPECT_EQ(s16(record_a + 0x300), 118);
    EXPECT_EQ(s16(record_a + 0x302), 220);
    EXPECT_EQ(s16(record_a + 0x42), 10);
    EXPECT_EQ(mem.u8(record_a + 0x2DA), 1) << "the acting side wins contest 2";
    EXPECT_EQ(mem.u8(record_b + 0x2DB), 0);
    EXPECT_EQ(mem.u8(record_b + 0x399), 140);

    mem.write_u8(record_b + 0x2FA, 1);  // the action's impact lands
    EXPECT_EQ(drivers.handle(rdram(), &ctx, task_a), 1u);
    EXPECT_EQ(mem.u8(record_b + 0x2F0), 0x05) << "effect bits 0 and 2";
    EXPECT_EQ(mem.u8(record_a + 0x2DF), 2);
    EXPECT_EQ(s16(record_b + 0x42), 32) << "drain 8 x 16 / 4";
    EXPECT_EQ(mem.u16(record_a + 0x9A), 156) << "attack 100 x 1.44 + 12";
    EXPECT_EQ(mem.u16(record_b + 0x9C), 76) << "defence 63 x 1.2";
    EXPECT_EQ(mem.u16(record_b + 0x40), 105) << "80, affinity 1.25, a random 5";
    EXPECT_EQ(mem.u16(record_b + 0x9A), 105);
    EXPECT_EQ(mem.u8(record_b + 0x2F8), 3) << "105 of 400";
    EXPECT_EQ(mem.u8(record_a + 0x30C), 1);
    EXPECT_EQ(s16(record_b + 0x2B8), -9) << "53 shared 3 : 1";
    EXPECT_EQ(s16(record_b + 0x2BC), 87);
    EXPECT_EQ(s16(record_a + 0x2BC), 172) << "its weak slot 2 wears 20 x 53 / 37";
    EXPECT_EQ(mem.u8(record_a + 0x397), 0x04);
    EXPECT_EQ(s16(record_b + 0x2AC), 30) << "slot 0 due and started for 5 x 6 frames";
    EXPECT_EQ(mem.u8(record_b + 0x30), 0x02);
    EXPECT_EQ(mem.u16(0x8017DCA8 + 4), 1) << "side 0 counted slot 2";
    EXPECT_EQ(mem.u32(task_a + 0x9C), 1u);
    EXPECT_EQ(s16(record_b + 0x312), 0);

    const uint32_t popup = mem.u32(task_a + 0x08);
    ASSERT_NE(popup, 0u) << "the pop-up is the acting task's child";
    EXPECT_EQ(mem.u32(popup + 0x1C), start_number_popup);
    EXPECT_EQ(mem.u16(popup + 0x94), 105);
    EXPECT_EQ(mem.u8(popup + 0x96), 1);
    EXPECT_EQ(mem.u8(popup + 0x97), 0);
    EXPECT_EQ(mem.u8(popup + 0x98), 1);

    drivers.frame(rdram(), &ctx);
    EXPECT_EQ(s16(record_b + 0x2AC), 29);
    EXPECT_EQ(s16(record_b + 0x2C4), 6);
    EXPECT_EQ(s16(record_b + 0x2B8), 24) << "refilled to 6 % of 400";
}

}  // namespace
