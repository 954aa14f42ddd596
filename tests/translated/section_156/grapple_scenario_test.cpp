// Grapples and the side throw on the module's real handlers and the rig's
// walk with both fighters: one combatant grapples the other, which stands
// braced in stance 1 facing -x; the grappler starts within reach of the grip
// point 16 ahead of it.
//  - b grapples a braced a: b grips, the throw lands, a falls and recovers
//    its stance, b's grapple ends in combatant_clear_status_and_step;
//  - in the others task a acts on task b:
//  - b in state 15 counters: b strikes a, which reacts on the fifth frame,
//    and b ends its strike;
//  - b in state 14 sidesteps out of the grip and holds its stance again;
//  - a side-throws b (stance 2): the throw connects at its scaled frame 7,
//    b falls into stance 1 and recovers, a ends in
//    combatant_clear_status_and_step.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "combat_moves_rig.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

constexpr uint32_t start_grapple_action = 0x8036C110, grapple_settle_handler = 0x8036C67C;
constexpr uint32_t grapple_approach_handler = 0x8036C6E0, grapple_grip_handler = 0x8036C744;
constexpr uint32_t grapple_hold_handler = 0x8036CC5C, engage_target_hold_handler = 0x8036B0D4;
constexpr uint32_t engage_idle_handler = 0x8036B14C, stance_fall_handler = 0x8036D7FC;
constexpr uint32_t recovery_motion_handler = 0x80366090, hold_stance_handler = 0x80366278;
constexpr uint32_t grapple_counter_handler = 0x8036BBBC, counter_hit_delay_handler = 0x8036BF18;
constexpr uint32_t end_strike_handler = 0x8036265C;
constexpr uint32_t sidestep_blend_handler = 0x8036D9F8, sidestep_land_handler = 0x8036DB90;
constexpr uint32_t start_side_throw = 0x8036DD08, side_throw_settle = 0x8036DF48, side_throw_approach = 0x8036E0A4;
constexpr uint32_t side_throw_blend = 0x8036E204, side_throw_handler = 0x8036E39C, side_throw_fall = 0x8036E780;
constexpr uint32_t grapple_table = 0x80387A40, counter_table = 0x803872D0;
constexpr uint32_t stance_fall_request = 0x80387AF0, sidestep_request = 0x80387AFC, sidestep_motions = 0x80387B08;
constexpr uint32_t sidestep_land_request = 0x80387B20, side_throw_request = 0x80387B2C, side_fall_request = 0x80387B38;
constexpr uint32_t recovery_template = 0x80386A00;
constexpr uint32_t side_bounds_factor = 0x8038B128, side_extent_factor = 0x8038B130, side_throw_speed = 0x8038B138;
constexpr uint32_t grip_motion = 0x01B00063, counter_motion = 0x01B00015;

class GrappleScenario : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        stand_ins = std::make_unique<StandIns>();
        stand_ins->cast.script_returns({}, 0);  // open ground
        give_parts_to_a();
        write_limb_parts();
        mem.write_u8(gs + 0x1031, 5);
        mem.write_u16(gs + 0xB98, 0);
        mem.write_u8(model_a + 0x74, 0);
        mem.write_u8(model_b + 0x74, 1);
        // Grapple entries 62 and 63: limb slot 1, grip frame 2, release frame 5.
        write_grapple_entry(0, 62, descriptor(20));
        write_grapple_entry(1, 63, descriptor(21));
        mem.write_u8(grapple_table + 64, 87);
        write_descriptor(20, grip_motion);
        write_descriptor(21, grip_motion);
        // Counter variant 2 (b in stance 1, a quarter turn off): part 5, hit frame 3, turn 1000, landing stance 0.
        for (uint32_t v = 0; v < 4; ++v) {
            const uint32_t at = counter_table + 12 * v;
            mem.write_u32(at, 0);
            mem.write_u8(at + 1, 5);
            mem.write_u16(at + 2, 3);
            mem.write_u16(at + 4, 1000);
            mem.write_u32(at + 8, descriptor(22));
        }
        write_descriptor(22, counter_motion);
        write_request(stance_fall_request, 0, 0, 1.0f);
        write_request(sidestep_request, 0, 0, 1.0f);
        for (uint32_t k = 0; k < 6; ++k) mem.write_u32(sidestep_motions + 4 * k, 0x01B00030 + k);
        write_request(sidestep_land_request, 0, 0, 1.0f);
        write_request(side_throw_request, 0x01FD0000, 0, 1.0f);
        write_request(side_fall_request, 0x01FD0001, 0, 1.0f);
        write_request(recovery_template, 0, 0, 1.0f);
        mem.write_f64(side_bounds_factor, 0.25);
        mem.write_f64(side_extent_factor, 0.5);
        mem.write_f32(side_throw_speed, 0.75f);
        stage_grapple(record_a, kind_a, record_b, kind_b);
        mem.write_u32(task_a + 0x1C, 0);
        mem.write_u32(task_b + 0x1C, 0);
    }
    void TearDown() override {
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    // The grappler 16.5 units ahead of the braced target (stance 1, facing -x), within reach of
    // the grip point 16 ahead of it; the grappler in state 8 with action 63.
    void stage_grapple(uint32_t actor_record, uint32_t actor_kind, uint32_t target_record, uint32_t target_kind) {
        set_status(target_record, 19, 2, 1);
        set_status(actor_record, 19, 2, 0);
        place(target_kind, 0.0f, 0.0f, 0.0f, 6144);
        place(actor_kind, -16.5f, 0.0f, 0.0f, 2048);
        mem.write_u8(target_record + 0x2D8, 0);
        mem.write_u8(target_record + 0x2D9, 0);
        mem.write_u8(actor_record + 0x2D8, 8);
        mem.write_u8(actor_record + 0x2D9, 63);
    }
    void write_grapple_entry(uint32_t i, uint8_t key, uint32_t sequence) {
        const uint32_t at = grapple_table + 32 * i;
        for (uint32_t k = 0; k < 32; k += 4) mem.write_u32(at + k, 0);
        mem.write_u8(at, key);
        mem.write_u8(at + 1, 1);
        mem.write_u16(at + 4, 2);
        mem.write_u16(at + 6, 5);
        mem.write_u32(at + 0x10, sequence);
    }
    // Frames of the walk until `done`, at most 200; the handlers each task went through.
    template <typename Done>
    int walk(Done done) {
        seen_a = {handler_of(task_a)};
        seen_b = {handler_of(task_b)};
        int n = 0;
        for (; n < 200 && !done(); ++n) {
            frame();
            if (handler_of(task_a) != seen_a.back()) seen_a.push_back(handler_of(task_a));
            if (handler_of(task_b) != seen_b.back()) seen_b.push_back(handler_of(task_b));
        }
        return n;
    }
    static bool holds(const std::vector<uint32_t>& seen, uint32_t handler) {
        return std::find(seen.begin(), seen.end(), handler) != seen.end();
    }
    struct StandIns {
        testbench::PatchedEntryFake cast{velquora::section_11::raycast_nearest_any_surface_address,
                                         velquora::section_11::raycast_nearest_any_surface};
        testbench::PatchedEntryFake effect{s156::spawn_combatant_effect_address, s156::spawn_combatant_effect};
    };
    std::unique_ptr<StandIns> stand_ins;
    std::vector<uint32_t> seen_a, seen_b;
};

// Here b grapples a: the braced combatant comes first in the walk, so the
// frame of the throw has run its brace before the fall starts (the walk runs
// the handler each task held when the frame began).
TEST_F(GrappleScenario, TheGripThrowsTheBracedOpponent) {
    stage_grapple(record_b, kind_b, record_a, kind_a);
    call_handler(start_grapple_action, task_b);
    // The actor's strike lands once it holds the grip: the hit state the throw waits for.
    const int n = walk([this] {
        if (mem.u8(record_b + 0x2DE) == 1) mem.write_u8(record_b + 0x2E8, 2);
        return handler_of(task_b) == clear_status_and_step && holds(seen_a, recovery_motion_handler);
    });
    ASSERT_EQ(handler_of(task_b), clear_status_and_step) << "after " << n << " frames";
    ASSERT_TRUE(holds(seen_a, recovery_motion_handler)) << "after " << n << " frames";
    EXPECT_EQ(seen_b, (std::vector<uint32_t>{grapple_settle_handler, grapple_approach_handler, grapple_grip_handler,
                                             grapple_hold_handler, clear_status_and_step}));
    EXPECT_EQ(seen_a, (std::vector<uint32_t>{engage_target_hold_handler, stance_fall_handler, recovery_motion_handler}));
    EXPECT_EQ(mem.f32(kind_b + 0x04), -16.0f) << "placed on the grip point";
    EXPECT_EQ(mem.u8(record_b + 0x2DA), 1) << "b holds the grip";
    EXPECT_EQ(mem.u8(record_b + 0x32C), 1) << "the throw applied once";
    ASSERT_EQ(stand_ins->effect.calls().size(), 1u);
    EXPECT_EQ(stand_ins->effect.calls()[0].a0, task_a);
    EXPECT_EQ(stand_ins->effect.calls()[0].stack[0] & 0xFF, 3u);
    std::vector<std::pair<uint32_t, uint32_t>> sounds;
    for (const auto& c : combat->mapped_sound.calls()) sounds.emplace_back(c.a0, c.a1);
    EXPECT_EQ(sounds, (std::vector<std::pair<uint32_t, uint32_t>>{{task_b, 949}}));
    bool thrown = false;
    for (const auto& c : neighbours->actor_action.calls()) thrown = thrown || (c.a0 == task_a && c.a2 == 2);
    EXPECT_TRUE(thrown) << "the thrown opponent's task action 2";
    EXPECT_EQ(mem.u32(descriptor(21) + 8), 0u) << "the grip motion no longer repeats";
    // The fall of stance 1 has ended: out of the fall, into the recovery blend.
    EXPECT_EQ(mem.u8(record_a + 0x30) & 0x81, 0);
    EXPECT_EQ((mem.u8(record_a + 0x31) >> 3) & 3, 1);
}

TEST_F(GrappleScenario, TheOpponentCountersTheGrapple) {
    mem.write_u8(record_b + 0x2D8, 15);
    mem.write_u8(record_b + 0x2DB, 1);
    // The struck combatant's reaction takes it back to the fight layer.
    neighbours->hit_reaction->on_call([](uint8_t* rdram, zephr_context* c) {
        zephr::store_u32(rdram, static_cast<uint32_t>(c->r4) + 0x1C, fight_handler);
    });
    call_handler(start_grapple_action, task_a);
    const int n = walk([this] { return handler_of(task_a) == fight_handler && handler_of(task_b) == end_strike_handler; });
    ASSERT_EQ(handler_of(task_b), end_strike_handler) << "after " << n << " frames";
    EXPECT_EQ(seen_a, (std::vector<uint32_t>{grapple_settle_handler, grapple_approach_handler, grapple_grip_handler,
                                             engage_idle_handler, counter_hit_delay_handler, fight_handler}));
    EXPECT_EQ(seen_b, (std::vector<uint32_t>{engage_target_hold_handler, grapple_counter_handler, end_strike_handler}));
    EXPECT_EQ(mem.u8(record_a + 0x2DA), 0);
    EXPECT_EQ(mem.u8(gs + 0x1030), 1) << "the side selector flipped by the counter";
    ASSERT_EQ(neighbours->hit_reaction->calls().size(), 1u);
    EXPECT_EQ(neighbours->hit_reaction->calls()[0].a0, task_a);
    EXPECT_EQ(mem.u8(record_a + 0x2F8), 3);
    EXPECT_EQ(mem.u8(record_a + 0x2FA), 1);
    ASSERT_EQ(stand_ins->effect.calls().size(), 1u);
    EXPECT_EQ(stand_ins->effect.calls()[0].a0, task_a);
    EXPECT_EQ(stand_ins->effect.calls()[0].stack[0] & 0xFF, 2u);
    // The counterer lands in stance 0 and turns by the entry's 1000, negated with mirror bits 3
    // (which a's grip gave it by the side it stands on).
    const int32_t turn = ((mem.u8(record_b + 0x31) >> 5) & 3) == 3 ? -1000 : 1000;
    EXPECT_EQ(mem.u16(kind_b + 0x12), (6144 + turn) & 0x1FFF);
    EXPECT_EQ(mem.u8(record_b + 0x32) & 0x10, 0) << "the counterer acts";
    EXPECT_EQ(mem.u8(record_a + 0x32) & 0x10, 0x10);
}

TEST_F(GrappleScenario, TheOpponentSidestepsOutOfTheGrip) {
    mem.write_u8(record_b + 0x2D8, 14);
    mem.write_u8(record_b + 0x2DB, 1);
    // A long grip motion: the sidestep ends before a's release frame.
    model_motion->last_frame[0x01B00033] = 4;
    motion->last_frame[grip_motion] = 30;
    mem.write_u16(grapple_table + 32 + 6, 20);
    call_handler(start_grapple_action, task_a);
    const int n = walk([this] { return handler_of(task_b) == hold_stance_handler; });
    ASSERT_EQ(handler_of(task_b), hold_stance_handler) << "after " << n << " frames";
    EXPECT_EQ(seen_a, (std::vector<uint32_t>{grapple_settle_handler, grapple_approach_handler, grapple_grip_handler,
                                             grapple_hold_handler}));
    EXPECT_EQ(seen_b, (std::vector<uint32_t>{engage_target_hold_handler, sidestep_blend_handler, sidestep_land_handler,
                                             hold_stance_handler}));
    EXPECT_EQ(mem.u8(record_a + 0x2DA), 0) << "a holds nothing";
    EXPECT_EQ(mem.u8(record_b + 0x2DB), 1);
    // b's action byte 0 and stance 1: row 1, column 0 of the sidestep motions; it stays in stance 1.
    EXPECT_EQ(model_motion->blend.calls().back().a2, 0x01B00033u);
    EXPECT_EQ(mem.u32(kind_b + 0x5C), 0x0190001Bu);
    EXPECT_EQ((mem.u8(record_b + 0x31) >> 3) & 3, 1);
    EXPECT_TRUE(stand_ins->effect.calls().empty());
}

TEST_F(GrappleScenario, ASideThrow) {
    set_status(record_b, 19, 2, 2);
    place(kind_b, 0.0f, 0.0f, 0.0f, 0);
    // The point beside b: side 4096, yaw 0, L = 0.25 x 4 + 0.5 x (10 - 2) = 5: (5, 0, 0).
    mem.write_f32(model_a + 0x50, 10.0f);
    mem.write_f32(model_a + 0x60, 2.0f);
    mem.write_f32(model_b + 0x68, 4.0f);
    place(kind_a, 5.5f, 0.0f, 0.5f, 0);
    mem.write_u8(record_a + 0x2D8, 0);
    model_motion->last_frame[0x019001C0] = 12;
    std::vector<uint16_t> connect_frames;
    neighbours->sound.on_call([this, &connect_frames](uint8_t*, zephr_context* c) {
        if (c->r4 == 957) connect_frames.push_back(mem.u16(model_a + 0x20));
    });
    call_handler(start_side_throw, task_a);
    const int n = walk([this] { return handler_of(task_a) == clear_status_and_step && holds(seen_b, recovery_motion_handler); });
    ASSERT_EQ(handler_of(task_a), clear_status_and_step) << "after " << n << " frames";
    EXPECT_EQ(seen_a, (std::vector<uint32_t>{side_throw_settle, side_throw_approach, side_throw_blend, side_throw_handler,
                                             clear_status_and_step}));
    EXPECT_EQ(seen_b, (std::vector<uint32_t>{0u, side_throw_fall, recovery_motion_handler}));
    EXPECT_EQ(mem.f32(kind_a + 0x04), 5.0f) << "placed beside b";
    EXPECT_EQ(mem.f32(kind_a + 0x0C), 0.0f);
    // Speed 0.75 from the blend: the throw connects at frame (u16)(7 x 0.75) = 5.
    EXPECT_EQ(connect_frames, std::vector<uint16_t>{5});
    // b fell from stance 2 into stance 1, half a turn round, and recovers.
    EXPECT_EQ((mem.u8(record_b + 0x31) >> 3) & 3, 1);
    EXPECT_EQ(mem.u16(kind_b + 0x12), 4096);
}

}  // namespace
