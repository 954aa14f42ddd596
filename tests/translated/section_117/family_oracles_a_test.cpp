// Section 117's family oracles (group a): for actor 2's arc and walk steps,
// the frame-counter fades and the gated particle bursts, the first row of each table and a member with
// an unusual value, as their handlers' descriptions give them. The family
// harness takes what it expects from the rows; these literals do not, so a
// wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/counter_path_step.h"
#include "velquora/event_overlay/frame_counter_fade.h"
#include "velquora/event_overlay/gated_particle_burst.h"
#include "velquora/event_overlay/section_117_rows.h"

namespace section117 {
namespace {

namespace rows = velquora::event_overlay::section_117;
namespace eo = velquora::event_overlay;
using Act = eo::EventAction::Kind;
using F = testbench::LiteralFloat;
using testbench::LiteralAction;
using testbench::module_float;
using testbench::row_at;

// The module is loaded at 0x801E1BE0; +X is the word at 0x801E1BE0 + X.

// The first arc step: from step k = 0, m = 20 frames of counter (4, 1) over
// 25.0 steps, slot 1, x (+0xC224, +0xC228), z (+0xC22C, +0xC230), effect
// values (+0xC234, +0xC238), no finishing calls; 43 / 44. The second jump's
// last arc: k = 20, m = 5, x (+0xC270, +0xC274), z (+0xC278, +0xC27C),
// effects (+0xC280, +0xC284), finishing with sound 605 and then
// post_actor_timed_motion(1, 0x01B80036, 0, 0, 5.0); 51 / 52. The first
// walk: 25 frames over 25.0, x (+0xC254, +0xC258), target height +0xC25C
// from the saved height +0xB418, z (+0xC260, +0xC264); 47 / 48.
TEST(FamilyOraclesA117, ArcAndWalkSteps) {
    const struct {
        uint32_t handler;
        bool arc;
        uint32_t start_step, frames;
        uint32_t x_slope, x_base, target, saved, z_slope, z_base, effect_e, effect_f;
        std::vector<LiteralAction> finish;
        int32_t n;
    } members[] = {
        {0x801E8CF4, true, 0, 20, 0x801EDE04, 0x801EDE08, 0, 0, 0x801EDE0C, 0x801EDE10, 0x801EDE14, 0x801EDE18, {}, 43},
        {0x801E93B8, true, 20, 5, 0x801EDE50, 0x801EDE54, 0, 0, 0x801EDE58, 0x801EDE5C, 0x801EDE60, 0x801EDE64,
         {{Act::call, 0x8038D28C, {605}}, {Act::post, 0x801CC4D8, {1, 0x01B80036, 0, 0}, 5.0f}}, 51},
        {0x801E9198, false, 0, 25, 0x801EDE34, 0x801EDE38, 0x801EDE3C, 0x801ECFF8, 0x801EDE40, 0x801EDE44, 0, 0, {}, 47},
    };
    for (const auto& m : members) {
        const eo::CounterPathStepRow* row = row_at(rows::counter_path_step, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 117) << std::hex << m.handler;
        EXPECT_EQ(row->arc, m.arc) << std::hex << m.handler;
        if (m.arc) {
            EXPECT_EQ(row->start_step, m.start_step) << std::hex << m.handler;
            EXPECT_EQ(row->effect_e, m.effect_e) << std::hex << m.handler;
            EXPECT_EQ(row->effect_f, m.effect_f) << std::hex << m.handler;
        } else {
            EXPECT_EQ(row->target, m.target) << std::hex << m.handler;
            EXPECT_EQ(row->saved, m.saved) << std::hex << m.handler;
        }
        EXPECT_EQ(row->frames, m.frames) << std::hex << m.handler;
        EXPECT_EQ(row->steps, 25.0f) << std::hex << m.handler;
        EXPECT_EQ(row->slot, 1u) << std::hex << m.handler;
        EXPECT_EQ(row->key_a, 4u) << std::hex << m.handler;
        EXPECT_EQ(row->key_b, 1u) << std::hex << m.handler;
        EXPECT_EQ(row->x_slope, m.x_slope) << std::hex << m.handler;
        EXPECT_EQ(row->x_base, m.x_base) << std::hex << m.handler;
        EXPECT_EQ(row->z_slope, m.z_slope) << std::hex << m.handler;
        EXPECT_EQ(row->z_base, m.z_base) << std::hex << m.handler;
        testbench::expect_actions(row->finish, row->finish_count, m.finish, m.handler);
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// The first fade: object 7 over 5 frames of counter (3, 7), its scale not
// written; 6 / 7. Object 8's last fade: 10 frames of counter (3, 8), scale
// 19.0 g + 1.0; 18 / 19.
TEST(FamilyOraclesA117, FrameCounterFades) {
    const struct {
        uint32_t handler, key_b, frames, element;
        bool grows;
        float grow, base;
        int32_t n;
    } members[] = {{0x801E4FB8, 7, 5, 7, false, 0.0f, 0.0f, 6}, {0x801E5AC4, 8, 10, 8, true, 19.0f, 1.0f, 18}};
    for (const auto& m : members) {
        const eo::FrameCounterFadeRow* row = row_at(rows::frame_counter_fade, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->key_a, 3u) << std::hex << m.handler;
        EXPECT_EQ(row->key_b, m.key_b) << std::hex << m.handler;
        EXPECT_EQ(row->frames, m.frames) << std::hex << m.handler;
        EXPECT_EQ(row->element, m.element) << std::hex << m.handler;
        EXPECT_EQ(row->grows, m.grows) << std::hex << m.handler;
        if (m.grows) {
            EXPECT_EQ(row->grow, m.grow) << std::hex << m.handler;
            EXPECT_EQ(row->base, m.base) << std::hex << m.handler;
        }
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

// 0x801E6340: at 6,000,000 us, no reseed, 0x801C83BC with (0.0, 8.0, 0.0,
// 15.0); 1 / 2. 0x801E662C: at 1,149,999 us, 0x801C8284 then 0x801C82A4 with
// (+0xC16C, +0xC170, 63.0, -1.0, +0xC174, 3.0, 5.0) and the count 30; 16 /
// 17. 0x801E6500: when track 0 reaches 17, the same routines with (+0xC164,
// +0xC168, 30.2, -37.7, 10.5, 3.0, 5.0) and 30; 6 / 7.
TEST(FamilyOraclesA117, GatedParticleBursts) {
    using K = eo::ClockOrTrackCondition::Kind;
    const struct {
        uint32_t handler;
        K kind;
        uint32_t clock_us, track;
        int32_t threshold;
        uint32_t reseed, burst;
        std::vector<F> floats;
        bool counted;
        uint32_t count;
        int32_t n;
    } members[] = {
        {0x801E6340, K::clock, 6'000'000, 0, 0, 0, 0x801C83BC, {F{0.0f}, F{8.0f}, F{0.0f}, F{15.0f}}, false, 0, 1},
        {0x801E662C, K::clock, 1'149'999, 0, 0, 0x801C8284, 0x801C82A4,
         {module_float(0x801EDD4C), module_float(0x801EDD50), F{63.0f}, F{-1.0f}, module_float(0x801EDD54), F{3.0f}, F{5.0f}},
         true, 30, 16},
        {0x801E6500, K::track, 0, 0, 17, 0x801C8284, 0x801C82A4,
         {module_float(0x801EDD44), module_float(0x801EDD48), F{30.2f}, F{-37.7f}, F{10.5f}, F{3.0f}, F{5.0f}}, true, 30, 6},
    };
    for (const auto& m : members) {
        const eo::GatedParticleBurstRow* row = row_at(rows::gated_particle_burst, m.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 117) << std::hex << m.handler;
        EXPECT_EQ(row->condition.kind, m.kind) << std::hex << m.handler;
        if (m.kind == K::clock) {
            EXPECT_EQ(row->condition.value, m.clock_us) << std::hex << m.handler;
        } else {
            EXPECT_EQ(row->condition.track, m.track) << std::hex << m.handler;
            EXPECT_EQ(row->condition.threshold, m.threshold) << std::hex << m.handler;
        }
        EXPECT_EQ(row->reseed, m.reseed) << std::hex << m.handler;
        EXPECT_EQ(row->burst, m.burst) << std::hex << m.handler;
        testbench::expect_float_sources(row->floats, row->float_count, m.floats, m.handler, "float");
        EXPECT_EQ(row->counted, m.counted) << std::hex << m.handler;
        if (m.counted) {
            EXPECT_EQ(row->count, m.count) << std::hex << m.handler;
        }
        EXPECT_EQ(row->n, m.n) << std::hex << m.handler;
    }
}

}  // namespace
}  // namespace section117
