// A fight exchange on the module's real handlers: the first fighter plays the
// three-landing action 21 while the second stands in the fight layer's
// handler; the markers fly, land on the second fighter (hit effect,
// knock-back, hit level) and the action ends in the fight layer's
// combatant_clear_status_and_step once every marker and the hit effect are
// gone.
#include <gtest/gtest.h>

#include "section156_rig.h"

namespace {

using namespace section156_rig;

TEST(FightScenarioNames, TheRigsAddressesAreTheModules) {
    EXPECT_EQ(current_action_effect_task, 0x8038CC10u);
    EXPECT_EQ(current_hit_effect_task, 0x8038CC14u);
}

class FightScenario : public Section156Test {};

TEST_F(FightScenario, AMultiImpactActionLandsThreeTimesAndHandsBothFightersBack) {
    mem.write_f32(model_a + 0x24, 1.0f);
    mem.write_u8(record_a + 0x2D8, 12);
    mem.write_u8(record_a + 0x2D9, 21);
    mem.write_u8(record_a + 0x2DA, 1);
    mem.write_u32(task_b + 0x1C, fight_handler);
    // The hit reaction (not written yet) takes the struck task back to the fight layer.
    neighbours->hit_reaction->on_call([](uint8_t* rdram, zephr_context* c) {
        zephr::store_u32(rdram, static_cast<uint32_t>(c->r4) + 0x1C, fight_handler);
    });
    std::vector<std::pair<uint32_t, uint32_t>> part_calls;  // (model, the array's first word)
    neighbours->part_position.on_call([&part_calls, this](uint8_t* rdram, zephr_context* c) {
        part_calls.emplace_back(static_cast<uint32_t>(c->r6), zephr::load_u32(rdram, object_array));
        const auto out = static_cast<uint32_t>(c->r4);
        const uint32_t kind = static_cast<uint32_t>(c->r6) == model_b ? kind_b : fight_test::kind_a;
        const auto part = static_cast<float>(c->r7 & 0xFFFF);
        zephr::store_f32(rdram, out, mem.f32(kind + 4) + part);
        zephr::store_f32(rdram, out + 4, mem.f32(kind + 8) + 2.0f * part);
        zephr::store_f32(rdram, out + 8, mem.f32(kind + 0xC) - part);
    });
    call_handler(0x8035C048, task_a);
    int n = 0;
    for (; n < 600 && handler_of(task_a) != clear_status_and_step; ++n) frame();
    ASSERT_EQ(handler_of(task_a), clear_status_and_step) << "after " << n << " frames";
    // Three landings, three knock-backs; the third (landing count 3) gives hit level 4.
    std::vector<uint32_t> landing_sounds;
    for (uint32_t id : neighbours->sounds())
        if (id == 934 || id == 935) landing_sounds.push_back(id);
    EXPECT_EQ(landing_sounds, (std::vector<uint32_t>{934, 935, 934}));
    EXPECT_EQ(neighbours->hit_reaction->calls().size(), 3u);
    EXPECT_EQ(mem.u8(record_b + 0x2F8), 4);
    EXPECT_EQ(mem.u8(record_b + 0x320), 2) << "struck from straight ahead of its facing";
    EXPECT_EQ(handler_of(task_b), fight_handler);
    // The hit effect of kind 1 (class 12, action 21): its sound, then the
    // landings that came while it lived answered with its own sound again.
    const std::vector<uint32_t> sounds = neighbours->sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), 261u), sounds.end());
    // Every marker's target was taken with the array filled for the opponent.
    bool any_opponent_call = false;
    for (const auto& [model, first] : part_calls) {
        if (model != model_b) continue;
        any_opponent_call = true;
        EXPECT_EQ(first, fight_test::object_b);
    }
    EXPECT_TRUE(any_opponent_call);
    EXPECT_TRUE(children_of(task_a).empty());
    EXPECT_TRUE(children_of(task_b).empty());
    EXPECT_EQ(mem.u32(current_action_effect_task), 0u);
    EXPECT_EQ(mem.u32(current_hit_effect_task), 0u);
    EXPECT_EQ(mem.u8(record_a + 0x394), 1);
    EXPECT_EQ(mem.u8(record_a + 0x30) & 0x81, 0);
}

}  // namespace
