// The glow actor family and the typed actor set-up over every row: the bank of
// the row's type, the actor made in mode 0 with byte 4; the parts 1..n-1 glow
// green (60, 255, 60) with the alphas 162, 125, 90, 54 copied to parts 13..15,
// the core hidden at scale zero; the first signal grows the core in x and y
// for 200 frames (a signal during the growth only cuts it short), the second
// narrows it in x and z for 10 frames and hides it; a leaving actor clears its
// event slot and ends 128 frames later, a holding one keeps it hidden.
#include <vector>

#include <gtest/gtest.h>

#include "scene_family_harness.h"
#include "testbench/memory_diff.h"

namespace {

using namespace scene_family_test;

class GlowActorFamily : public SceneFamilyTest {
protected:
    // A loader's two states: the type's bank with the task's value and the actor end handler, then the actor.
    void expect_set_up(uint32_t load, uint32_t create, uint16_t type, uint32_t behaviour) {
        const testbench::SceneActor a = actor(load, 2);
        mem.write_u16(a.task + 0x90, 0x0456);
        more->type_bank.script_returns({0, 0}, 1);
        frames(2);
        EXPECT_EQ(handler(a.task), load);
        frame();
        ASSERT_EQ(more->type_bank.calls().size(), 3u);
        const auto& bank = more->type_bank.calls().back();
        EXPECT_EQ(bank.a0, a.task);
        EXPECT_EQ(bank.a1, retire_actor);
        EXPECT_EQ(bank.a2, 0x0456u);
        EXPECT_EQ(bank.a3, type);
        ASSERT_EQ(handler(a.task), create);
        call_state(create, a.task);
        EXPECT_EQ(mem.u16(a.task + 0x28) & 1, 1);
        EXPECT_EQ(mem.u32(a.task + 0x18), 0x8012E5B0u);
        EXPECT_EQ(mem.u32(a.task + 0x20), 0x8012E6BCu);
        ASSERT_EQ(services->actor.calls().size(), 1u);
        const auto& c = services->actor.calls()[0];
        EXPECT_EQ(c.a0, a.task);
        EXPECT_EQ(c.a1, type);
        EXPECT_EQ(c.a2, 0u);
        EXPECT_EQ(c.a3, 4u);
        EXPECT_EQ(c.stack[0], behaviour);
        retire(a.task);
        more->type_bank.clear_calls();
        services->actor.clear_calls();
    }
};

TEST_F(GlowActorFamily, TheLoadersSetTheirTypeAndMakeTheTaskAnActor) {
    for (const GlowActorRow& r : rows::glow_actors) {
        SCOPED_TRACE(r.load);
        load_row_section(r.section);
        expect_set_up(r.load, r.create, r.type, r.setup);
    }
    for (const TypedActorRow& r : rows::typed_actors) {
        SCOPED_TRACE(r.load);
        load_row_section(r.section);
        expect_set_up(r.load, r.create, r.type, r.behaviour);
    }
}

TEST_F(GlowActorFamily, TheSetUpColoursParts1ToNAndHidesTheCore) {
    for (const GlowActorRow& r : rows::glow_actors) {
        SCOPED_TRACE(r.load);
        load_row_section(r.section);
        for (uint16_t parts : {uint16_t{19}, uint16_t{15}}) {
            SCOPED_TRACE(parts);
            const testbench::SceneActor a = actor(r.setup, parts);
            for (uint32_t k : a.records) mem.write_u32(k + 0x48, 0x11223344);
            mem.write_u32(a.records[0] + 0x30, 0x1234);
            for (int i = 0; i < 3; ++i) mem.write_f32(a.records[0] + 0x18 + 4 * static_cast<uint32_t>(i), 1.0f);
            frame();
            EXPECT_EQ(handler(a.task), r.wait_first);
            EXPECT_EQ(mem.u32(a.records[0] + 0x48), 0x11223344u);  // the core keeps its colour and display word
            EXPECT_EQ(mem.u32(a.records[0] + 0x30), 0x1234u);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(a.records[0] + 0x18 + 4 * static_cast<uint32_t>(i)), 0.0f);
            const std::vector<uint8_t> alphas{0,   162, 180, 180, 180, 180, 180, 180, 180, 180,
                                              180, 180, 180, 125, 90,  54,  125, 90,  54};
            for (uint32_t i = 1; i < parts; ++i) {
                SCOPED_TRACE(i);
                const uint32_t k = a.records[i];
                EXPECT_EQ(mem.u32(k + 0x24) & 0x100, 0x100u);
                EXPECT_EQ(mem.u32(k + 0x30), r.display | 0x40000000u);
                EXPECT_EQ(mem.u32(k + 0x48) >> 8, 0x3CFF3Cu);
                // Parts 16..18 beyond the count: 13..15 keep 180.
                const uint8_t expected = parts <= 16 && i >= 13 ? 180 : alphas[i];
                EXPECT_EQ(mem.u8(k + 0x4B), expected);
            }
            retire(a.task);
        }
    }
}

TEST_F(GlowActorFamily, GrowsOnTheFirstSignalAndNarrowsOnTheSecond) {
    for (const GlowActorRow& r : rows::glow_actors) {
        SCOPED_TRACE(r.load);
        load_row_section(r.section);
        const double depth = value(r.core_depth, 0.75);
        const double growth = value(r.growth, 0.0125);
        const double shrink = value(r.shrink_step, 0.05);
        const testbench::SceneActor a = actor(r.wait_first, 19);
        mem.write_u32(game_state + 0x10D0, a.task);
        mem.write_u32(game_state + 0x10B8, a.task);
        const uint32_t core = a.records[0];
        frames(3);
        EXPECT_EQ(handler(a.task), r.wait_first);
        mem.write_u16(a.task + 0x92, 1);
        frame();
        ASSERT_EQ(handler(a.task), r.grow);
        EXPECT_EQ(mem.f32(core + 0x20), static_cast<float>(depth));
        EXPECT_EQ(mem.u16(a.task + 0x92), 200);
        float xy = 0.0f;
        for (int i = 0; i < 200; ++i) {
            frame();
            xy = static_cast<float>(static_cast<double>(xy) + growth);
        }
        EXPECT_EQ(mem.f32(core + 0x18), xy);
        EXPECT_EQ(mem.f32(core + 0x1C), xy);
        EXPECT_EQ(handler(a.task), r.grow);
        frame();
        ASSERT_EQ(handler(a.task), r.wait_second);
        EXPECT_EQ(mem.u16(a.task + 0x92), 0);
        mem.write_u8(a.task + 0x94, 254);
        frames(3);  // the free-running byte wraps
        EXPECT_EQ(mem.u8(a.task + 0x94), 1);
        EXPECT_EQ(handler(a.task), r.wait_second);
        mem.write_u16(a.task + 0x92, 1);
        frame();
        ASSERT_EQ(handler(a.task), r.shrink);
        EXPECT_EQ(mem.u16(a.task + 0x92), 10);
        float x = xy, z = static_cast<float>(depth);
        for (int i = 0; i < 10; ++i) {
            frame();
            x = static_cast<float>(static_cast<double>(x) - shrink);
            z = static_cast<float>(static_cast<double>(z) - shrink);
        }
        EXPECT_EQ(mem.f32(core + 0x18), x);
        EXPECT_EQ(mem.f32(core + 0x20), z);
        EXPECT_EQ(mem.f32(core + 0x1C), xy);  // scale y keeps its grown value
        EXPECT_EQ(mem.u8(a.parts[0] + 0x22), 1);
        frame();
        EXPECT_EQ(mem.u8(a.parts[0] + 0x22), 0);
        if (r.end == GlowEnd::leave) {
            ASSERT_EQ(handler(a.task), r.leave);
            EXPECT_EQ(mem.u32(game_state + r.cleared_slot), 0u);
            EXPECT_EQ(mem.u16(a.task + 0x92), 128);
            frames(128);
            EXPECT_EQ(handler(a.task), r.leave);
            frame();  // the 129th frame of the leave
            EXPECT_EQ(handler(a.task), retire_actor);
            EXPECT_EQ(mem.u16(a.task + 0x92), 0xFFFF);
        } else {
            mem.write_u8(a.parts[0] + 0x22, 1);
            frame();
            EXPECT_EQ(handler(a.task), r.shrink);
            EXPECT_EQ(mem.u8(a.parts[0] + 0x22), 0);
        }
        retire(a.task);
    }
}

TEST_F(GlowActorFamily, ASignalDuringTheGrowthCutsItShortWithoutCountingAsTheSecond) {
    for (const GlowActorRow& r : rows::glow_actors) {
        SCOPED_TRACE(r.load);
        load_row_section(r.section);
        value(r.growth, 0.0125);
        const testbench::SceneActor a = actor(r.grow, 19);
        mem.write_u16(a.task + 0x92, 200);
        frames(50);
        mem.write_u16(a.task + 0x92, 1);
        frames(2);  // counts the 1 down, then ends
        EXPECT_EQ(handler(a.task), r.wait_second);
        frames(5);
        EXPECT_EQ(handler(a.task), r.wait_second);  // waits for a fresh signal
        retire(a.task);
    }
}

// Each state once through the function table: only the task's words, its parts' kind records and the cleared slot change.
TEST_F(GlowActorFamily, EachStateWritesOnlyItsFields) {
    for (const GlowActorRow& r : rows::glow_actors) {
        SCOPED_TRACE(r.load);
        load_row_section(r.section);
        struct Step {
            uint32_t state, successor;
            uint16_t counter;
        };
        std::vector<Step> steps{{r.load, r.create, 0},         {r.create, r.create, 0},       {r.setup, r.wait_first, 0},
                                {r.wait_first, r.grow, 1},     {r.grow, r.grow, 5},           {r.grow, r.wait_second, 0},
                                {r.wait_second, r.shrink, 1},  {r.shrink, r.shrink, 5}};
        steps.push_back({r.shrink, r.end == GlowEnd::leave ? r.leave : r.shrink, 0});
        if (r.end == GlowEnd::leave) {
            steps.push_back({r.leave, r.leave, 5});
            steps.push_back({r.leave, retire_actor, 0});
        }
        const testbench::SceneActor a = actor(r.load, 19);
        mem.write_u32(game_state + 0x10D0, a.task);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.state);
            mem.write_u16(a.task + 0x92, s.counter);
            std::vector<testbench::GuestRange> allowed{{a.task + 0x18, 12}, {a.task + 0x28, 2}, {a.task + 0x90, 8},
                                                       {a.parts[0] + 0x22, 1}};
            if (r.end == GlowEnd::leave) allowed.push_back({game_state + r.cleared_slot, 4});
            for (uint32_t k : a.records) allowed.push_back({k + 0x18, 0x38});
            mem.write_u32(a.task + 0x1C, s.state);
            call(s6::collect_task_objects_address, {a.task});
            testbench::MemorySnapshot before(rdram());
            call(s.state, {a.task, object_array});
            EXPECT_EQ(unexpected_changes(before, allowed), "");
            EXPECT_EQ(handler(a.task), s.state == r.create ? r.create : s.successor);
        }
        retire(a.task);
    }
}

}  // namespace
