// The zone triggers: the proximity trigger fires within its squared radius
// of (430, -500, 128) (a point exactly on it fires) while flag 417 is clear
// and the player actor is ready, posting the state-5 request with its
// parameter block even while another request is pending; the doorway trigger
// fires in the doorway's approach zone only without a pending request and
// with flag 423 clear. Both wait for the acknowledgement and run their script
// once.
#include <gtest/gtest.h>

#include "scene50_fixture.h"

namespace {

using namespace scene50_test;

class Scene50Triggers : public Scene50Test {
protected:
    void SetUp() override {
        Scene50Test::SetUp();
        data.f32(0x80256F7C, 400.0f);  // radius 20
        // Six words in a row from 0x80256F80, all different, so that a parameter read from the
        // wrong word shows up. The proximity block takes the first two; the doorway takes its zone
        // coordinate from the third, which its test overwrites, and its block from the last three.
        data.floats(0x80256F80, {-12.5f, 33.25f, 451.5f, -390.75f, 70.5f, 0.125f});
        partner = parked();
        mem.write_u32(game_state + 0x40, partner);
        player_ready();
    }
    // A double holds every 32-bit word exactly, so one value column serves all three widths.
    // Negative values belong in float rows only, because converting a negative double to uint32_t
    // is undefined.
    struct Param {
        uint32_t offset;
        int width;  // 2, 4 (word) or 0 (a float)
        double value;
    };
    void expect_parameters(const std::vector<Param>& rows) {
        for (const Param& p : rows) {
            SCOPED_TRACE(p.offset);
            if (p.width == 0) {
                EXPECT_EQ(mem.f32(game_state + p.offset), static_cast<float>(p.value));
            } else if (p.width == 2) {
                EXPECT_EQ(mem.u16(game_state + p.offset), static_cast<uint32_t>(p.value));
            } else {
                EXPECT_EQ(mem.u32(game_state + p.offset), static_cast<uint32_t>(p.value));
            }
        }
    }
    uint32_t partner = 0;
};

TEST_F(Scene50Triggers, TheProximityTriggerLoadsItsBankAndBecomesAnActor) {
    const uint32_t t = placed(s50::scene50_proximity_trigger_load_address);
    // A recognisable number in the record that the task points to at 0x38; it must come back as
    // the second argument of the actor call.
    mem.write_u16(mem.u32(t + 0x38) + 0x02, 0x0123);
    // Two refusals, so the first two frames must not create the actor; the third finds the bank
    // ready and creates it in that same frame.
    services->bank.script_returns({0, 0}, 1);
    frames(2);
    EXPECT_TRUE(services->actor.calls().empty());
    frame();
    EXPECT_EQ(services->bank.calls().back().a1, retire_actor);
    ASSERT_EQ(services->actor.calls().size(), 1u);
    const auto& c = services->actor.calls()[0];
    EXPECT_EQ(c.a0, t);
    EXPECT_EQ(c.a1, 0x0123u);
    EXPECT_EQ(c.a2, 2u);
    EXPECT_EQ(c.a3, 4u);
    EXPECT_EQ(c.stack[0], s50::scene50_proximity_trigger_watch_address);
    EXPECT_EQ(mem.u32(t + 0x18), 0x8012E5B0u);
    EXPECT_EQ(mem.u32(t + 0x20), 0x8012E6BCu);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
}

TEST_F(Scene50Triggers, TheProximityRadiusIsInclusiveAndTheFlagAndPlayerGateIt) {
    struct Case {
        const char* name;
        float x, y, z;
        bool ready, flag417, fires;
    };
    // The squares are compared with 400. From the centre, (442, -516, 128) is 12 and 16 away,
    // giving 144 + 256 = 400, which fires. Another 0.125 in z adds 0.015625 and is outside. The z
    // case gives 20 squared, again 400. The last two cases stand at the centre, so only the flag
    // or the player's readiness can hold the trigger back.
    for (const Case& c : std::vector<Case>{{"centre", 430.0f, -500.0f, 128.0f, true, false, true},
                                           {"exactly on the radius", 442.0f, -516.0f, 128.0f, true, false, true},
                                           {"just outside", 442.0f, -516.0f, 128.125f, true, false, false},
                                           {"on the radius in z", 430.0f, -500.0f, 108.0f, true, false, true},
                                           {"flag 417 set", 430.0f, -500.0f, 128.0f, true, true, false},
                                           {"player actor not ready", 430.0f, -500.0f, 128.0f, false, false, false}}) {
        SCOPED_TRACE(c.name);
        place_player(c.x, c.y, c.z);
        player_ready(c.ready);
        set_flag(417, c.flag417);
        // A case that fires leaves its request behind, and the cases that must not fire expect 0
        // at 0x192, so both words are cleared each time.
        mem.write_u16(game_state + 0x18E, 0);
        mem.write_u16(game_state + 0x192, 0);
        const uint32_t t = spawn(s50::scene50_proximity_trigger_watch_address);
        frames(2);
        EXPECT_EQ(handler(t), c.fires ? s50::scene50_proximity_trigger_start_script_address
                                      : s50::scene50_proximity_trigger_watch_address);
        EXPECT_EQ(mem.u16(game_state + 0x192), c.fires ? 5 : 0);
        retire(t);
    }
}

TEST_F(Scene50Triggers, TheProximityTriggerPostsItsBlockAndRunsItsScriptOnTheAcknowledgement) {
    place_player(430.0f, -500.0f, 128.0f);
    mem.write_u16(game_state + 0x18E, 3);  // another request pending: the block is still written
    // Any value but 1 will do here: the trigger must not take it for the acknowledgement, which is
    // written as 1 further down.
    mem.write_u16(game_state + 0x196, 7);
    const uint32_t t = spawn(s50::scene50_proximity_trigger_watch_address);
    frame();
    ASSERT_EQ(handler(t), s50::scene50_proximity_trigger_start_script_address);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 3) << "the refused request changes nothing";
    // Only -12.5 and 33.25 come from the words set in SetUp. The other numbers are fixed in the
    // trigger, so changing the module data must not move them.
    expect_parameters({{0x192, 2, 5},
                       {0x198, 0, -12.5},
                       {0x1A0, 0, 177.0},
                       {0xF00, 2, 4352},
                       {0xF04, 0, 33.25},
                       {0xF08, 0, 1.0},
                       {0xF0C, 2, 0},
                       {0xF10, 4, 0x0168003E},
                       {0xF14, 0, 382.0},
                       {0xF18, 0, 169.0}});
    frames(3);  // no acknowledgement: it waits
    EXPECT_EQ(handler(t), s50::scene50_proximity_trigger_start_script_address);
    EXPECT_TRUE(scripts->init.calls().empty());
    // The frame that sees the acknowledgement also starts the script and fills both slots, 0x1088
    // with the trigger itself and 0x10A0 with the partner taken from 0x40.
    mem.write_u16(game_state + 0x196, 1);
    frame();
    ASSERT_EQ(scripts->init.calls().size(), 1u);
    EXPECT_EQ(scripts->init.calls()[0].a0, t);
    EXPECT_EQ(scripts->init.calls()[0].a1, 0x80245DFCu);
    EXPECT_EQ(mem.u32(game_state + 0x1088), t);
    EXPECT_EQ(mem.u32(game_state + 0x10A0), partner);
    EXPECT_EQ(handler(t), s50::scene50_proximity_trigger_wait_slots_address);
    // Readiness is asked once a frame, so two refusals hold the state for two frames and the third
    // lets it go on. The run results below work the same way, with 1 meaning that the script has
    // ended.
    scripts->ready.script_returns({0, 0}, 1);
    frames(2);
    EXPECT_EQ(handler(t), s50::scene50_proximity_trigger_wait_slots_address);
    frame();
    EXPECT_EQ(handler(t), s50::scene50_proximity_trigger_run_script_address);
    scripts->run.script_returns({0, 0, 1}, 0);
    frames(2);
    EXPECT_EQ(handler(t), s50::scene50_proximity_trigger_run_script_address);
    frame();
    EXPECT_EQ(handler(t), s50::scene50_proximity_trigger_done_address);
    frames(3);
    EXPECT_EQ(scripts->run.calls().size(), 3u);
    EXPECT_EQ(scripts->init.calls().size(), 1u) << "a trigger that fired never watches again";
}

TEST_F(Scene50Triggers, TheDoorwayTriggerAsksTheApproachZoneAndRunsItsScript) {
    data.f32(0x80256F88, -80.5f);
    // Outside the zone on the first question and inside on every later one, so the second frame is
    // the one that fires.
    more->approach.script_returns({0}, 1);
    // A marker in slot 0. The proximity trigger writes itself there, while this one must leave the
    // slot alone.
    mem.write_u32(game_state + 0x1088, 0x1234);
    const uint32_t t = spawn(s50::scene50_doorway_trigger_watch_address);
    frame();  // outside the zone
    EXPECT_EQ(handler(t), s50::scene50_doorway_trigger_watch_address);
    ASSERT_EQ(more->approach.calls().size(), 1u);
    const auto& z = more->approach.calls()[0];
    // Under the MIPS calling convention the first two floats travel in f12 and f14 and the rest in
    // integer registers and on the stack, so the later ones are compared as bit patterns. The
    // value at 0x80256F88 is passed twice, as the first and the fourth argument.
    EXPECT_EQ(z.f12, -80.5f);
    EXPECT_EQ(z.f14, -364.0f);
    EXPECT_EQ(z.a2, bits_of(-739.0f));
    EXPECT_EQ(z.a3, bits_of(-80.5f));
    EXPECT_EQ(z.stack[0], bits_of(-720.0f));
    EXPECT_EQ(z.stack[1], bits_of(30.0f));
    EXPECT_EQ(z.stack[2], 0u);
    frame();
    ASSERT_EQ(handler(t), s50::scene50_doorway_trigger_wait_ack_address);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
    expect_parameters({{0x192, 2, 5},
                       {0x198, 0, -390.75},
                       {0x1A0, 0, 70.5},
                       {0xF00, 2, 4352},
                       {0xF04, 0, 0.125},
                       {0xF08, 0, 1.0},
                       {0xF0C, 2, 0},
                       {0xF10, 4, 0x0168003E},
                       {0xF14, 0, -390.75},
                       {0xF18, 0, -720.0}});
    frames(2);
    EXPECT_EQ(handler(t), s50::scene50_doorway_trigger_wait_ack_address);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
    // Here the acknowledgement takes a frame of its own: it sets the request state at 0x192 back
    // from 5 to 1 and moves on, and the script starts only in the next frame.
    mem.write_u16(game_state + 0x196, 1);
    frame();
    EXPECT_EQ(mem.u16(game_state + 0x192), 1);
    ASSERT_EQ(handler(t), s50::scene50_doorway_trigger_start_script_address);
    scripts->ready.script_returns({}, 0);  // its answer is not waited for
    frame();
    ASSERT_EQ(scripts->init.calls().size(), 1u);
    EXPECT_EQ(scripts->init.calls()[0].a1, 0x80247B48u);
    EXPECT_EQ(scripts->ready.calls().size(), 1u);
    EXPECT_EQ(mem.u32(game_state + 0x1088), 0x1234u) << "slot 0 is not written";
    EXPECT_EQ(mem.u32(game_state + 0x10A0), partner);
    EXPECT_EQ(handler(t), s50::scene50_doorway_trigger_run_script_address);
    scripts->run.script_returns({1}, 0);
    frame();
    EXPECT_EQ(handler(t), s50::scene50_doorway_trigger_done_address);
}

TEST_F(Scene50Triggers, TheDoorwayTriggerWatchesOnlyWithoutAPendingRequestAndWithFlag423Clear) {
    // The zone answers yes to every question, so only the gate under test can keep the trigger
    // watching. Each case closes one gate and sets the other two open again, and the zone must not
    // even be asked while a gate is closed.
    more->approach.script_returns({}, 1);
    struct Case {
        const char* name;
        bool ready;
        uint16_t pending;
        bool flag423;
    };
    for (const Case& c : std::vector<Case>{{"player actor not ready", false, 0, false},
                                           {"a request pending", true, 1, false},
                                           {"flag 423 set", true, 0, true}}) {
        SCOPED_TRACE(c.name);
        player_ready(c.ready);
        mem.write_u16(game_state + 0x18E, c.pending);
        set_flag(423, c.flag423);
        const uint32_t t = spawn(s50::scene50_doorway_trigger_watch_address);
        frames(3);
        EXPECT_EQ(handler(t), s50::scene50_doorway_trigger_watch_address);
        EXPECT_TRUE(more->approach.calls().empty());
        retire(t);
    }
}

}  // namespace
