// A paired action on the module's real handlers and the rig's walk: task a
// starts action 40 on task b with a wall behind it; the pair positions, holds
// to the threshold and runs back, where b (state 16, +0x2DB set) takes the
// actor's role with action 78; b's impact lands on a at the entry's frame,
// both sequences run out, b turns and ends its strike, and a lands in stance
// 1 and goes on to its stance recovery.
#include <gtest/gtest.h>

#include <algorithm>

#include "combat_moves_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

constexpr uint32_t start_paired_action = 0x80367914;
constexpr uint32_t positioning_handler = 0x80367C30, idle_handler = 0x80367C24, hold_handler = 0x8036920C;
constexpr uint32_t release_handler = 0x803693E4, impact_handler = 0x80368374, target_end_handler = 0x80369094;
constexpr uint32_t landing_outcome_handler = 0x803690F8, end_strike_handler = 0x8036265C;
constexpr uint32_t table = 0x80387010, hold_fraction = 0x8038AD60, landing_template = 0x80387258;
constexpr uint32_t landing_motions = 0x80387264, impact_sounds = 0x80387274;
constexpr uint32_t actions = 0x801842A0;

class PairedScenario : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        combat->paired_action.reset();
        stand_ins = std::make_unique<StandIns>();
        stand_ins->last_frame.script_returns({}, 11);  // hold threshold 11 x 0.5: frame 5
        stand_ins->cast.script_returns({1}, 0);        // a wall only behind task a
        stand_ins->surface.script_returns({}, 0);
        mem.write_u8(gs + 0x1031, 5);
        mem.write_f64(hold_fraction, 0.5);
        write_entry(0, 40, 0x00, 0, 0, 0, 0, descriptor(10), descriptor(11));
        // Action 78: landing mode 1, actor event code 2 at frame 2, impact at frame 3, turns 512 and -1024.
        write_entry(1, 78, 0x40 | (2 << 3), 2, 3, 512, -1024, descriptor(12), descriptor(13));
        mem.write_u8(table + 40, 87);
        write_descriptor(10, 0x01B00040);
        write_descriptor(11, 0x01B00041);
        write_descriptor(12, 0x01B00078);
        write_descriptor(13, 0x01B00079);
        mem.write_u32(landing_template, 0x01FE0000);
        mem.write_u32(landing_template + 4, 0);
        mem.write_f32(landing_template + 8, 1.0f);
        for (uint32_t k = 0; k < 4; ++k) mem.write_u32(landing_motions + 4 * k, 0x01900100 + k);
        for (uint32_t k = 0; k < 6; ++k) mem.write_u16(impact_sounds + 2 * k, static_cast<uint16_t>(901 + k));
        mem.write_u8(model_a + 0x74, 0);
        mem.write_u8(model_b + 0x74, 1);
        place(kind_a, 0.0f, 0.0f, 0.0f, 0);
        place(kind_b, 0.0f, 0.0f, 30.0f, 4096);
        set_motion(model_a, 0x01900010, 0);
        set_motion(model_b, 0x01900011, 0);
        mem.write_u8(record_a + 0x2D8, 2);
        mem.write_u8(record_a + 0x2D9, 40);
        mem.write_u8(record_a + 0x2DA, 0);
        mem.write_u8(record_b + 0x2D8, 16);
        mem.write_u8(record_b + 0x2DB, 1);
        mem.write_u8(record_b + 0x2D9, 0);
        mem.write_u8(gs + 0x1030, 0);
    }
    void TearDown() override {
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    void write_entry(uint32_t i, uint8_t key, uint8_t modes, uint16_t event_frame, uint16_t impact_frame, int16_t actor_turn,
                     int16_t target_turn, uint32_t actor_sequence, uint32_t target_sequence) {
        const uint32_t e = table + 20 * i;
        for (uint32_t k = 0; k < 20; k += 4) mem.write_u32(e + k, 0);
        mem.write_u8(e, key);
        mem.write_u8(e + 1, modes);
        mem.write_u16(e + 2, event_frame);
        mem.write_u16(e + 4, impact_frame);
        mem.write_u16(e + 6, static_cast<uint16_t>(actor_turn));
        mem.write_u16(e + 8, static_cast<uint16_t>(target_turn));
        mem.write_u32(e + 0x0C, actor_sequence);
        mem.write_u32(e + 0x10, target_sequence);
    }
    struct StandIns {
        testbench::PatchedEntryFake last_frame{velquora::section_6::get_anim_last_frame_address, velquora::section_6::get_anim_last_frame};
        testbench::PatchedEntryFake cast{velquora::section_11::raycast_nearest_any_surface_address,
                                         velquora::section_11::raycast_nearest_any_surface};
        testbench::PatchedEntryFake surface{velquora::section_14::task_over_marked_surface_2_address,
                                            velquora::section_14::task_over_marked_surface_2};
        testbench::PatchedEntryFake recovery{s156::start_combatant_stance_recovery_address, s156::start_combatant_stance_recovery};
        testbench::PatchedEntryFake burst{s156::spawn_status_burst_task_address, s156::spawn_status_burst_task};
    };
    std::unique_ptr<StandIns> stand_ins;
};

TEST_F(PairedScenario, PositionHoldExchangeImpactAndLand) {
    call_handler(start_paired_action, task_a);
    std::vector<uint32_t> seen_a{handler_of(task_a)}, seen_b{handler_of(task_b)};
    int16_t yaw_before_landing = 0;
    int impact_frame_of_a = -1, n = 0;
    for (; n < 200 && stand_ins->recovery.calls().empty(); ++n) {
        if (handler_of(task_a) == target_end_handler) yaw_before_landing = static_cast<int16_t>(mem.u16(kind_a + 0x12));
        const size_t bursts = stand_ins->burst.calls().size();
        frame();
        if (bursts == 0 && !stand_ins->burst.calls().empty()) impact_frame_of_a = mem.u16(model_a + 0x20);
        if (handler_of(task_a) != seen_a.back()) seen_a.push_back(handler_of(task_a));
        if (handler_of(task_b) != seen_b.back()) seen_b.push_back(handler_of(task_b));
    }
    ASSERT_EQ(stand_ins->recovery.calls().size(), 1u) << "after " << n << " frames";
    EXPECT_EQ(stand_ins->recovery.calls()[0].a0, task_a);

    EXPECT_EQ(seen_a, (std::vector<uint32_t>{positioning_handler, hold_handler, release_handler, impact_handler, target_end_handler,
                                             landing_outcome_handler}));
    EXPECT_EQ(seen_b, (std::vector<uint32_t>{idle_handler, hold_handler, release_handler, impact_handler, end_strike_handler}));
    // The wall behind a (probe mask 1): the first positioning pair on the parts.
    EXPECT_EQ(mem.u32(kind_b + 0x5C), 0x01900083u);
    // The exchange: b acts with action 78, the side selector flipped.
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 78);
    EXPECT_EQ(mem.u32(record_b + 0x2D4), actions + 78u * 28u);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 2);
    EXPECT_EQ(mem.u8(gs + 0x1030), 1);
    EXPECT_EQ(mem.u8(record_a + 0x32) & 0x10, 0x10) << "a is the target now";
    // Action 78's impact on a at the entry's frame 3: burst, impact sound of strength 1, task action 2;
    // b's event code 2 starts task action 1.
    ASSERT_EQ(stand_ins->burst.calls().size(), 1u);
    EXPECT_EQ(stand_ins->burst.calls()[0].a0, task_a);
    EXPECT_EQ(impact_frame_of_a, 4) << "seen after the step that follows frame 3";
    const std::vector<uint32_t> sounds = neighbours->sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 902u), 1);
    std::vector<std::pair<uint32_t, uint32_t>> task_actions;
    for (const auto& c : neighbours->actor_action.calls()) task_actions.emplace_back(c.a0, c.a2);
    EXPECT_NE(std::find(task_actions.begin(), task_actions.end(), std::pair<uint32_t, uint32_t>{task_a, 2}), task_actions.end());
    EXPECT_NE(std::find(task_actions.begin(), task_actions.end(), std::pair<uint32_t, uint32_t>{task_b, 1}), task_actions.end());
    // b ended its strike through the fight layer's action step.
    ASSERT_FALSE(combat->step_action_state.calls().empty());
    EXPECT_EQ(combat->step_action_state.calls()[0].a0, task_b);
    // a landed: turned by -1024, stance 1, the landing motion of mode 1, mirror bits clear, out of the action.
    EXPECT_EQ(mem.u16(kind_a + 0x12), static_cast<uint16_t>((yaw_before_landing - 1024) & 0x1FFF));
    EXPECT_EQ((mem.u8(record_a + 0x31) >> 3) & 3, 1);
    EXPECT_EQ((mem.u8(record_a + 0x31) >> 5) & 3, 0);
    EXPECT_EQ(mem.u32(model_a + 0x1C), 0x01900101u);
    EXPECT_EQ(mem.u8(record_a + 0x2FA), 0);
    EXPECT_EQ(mem.u8(record_a + 0x30) & 1, 0);
}

}  // namespace
