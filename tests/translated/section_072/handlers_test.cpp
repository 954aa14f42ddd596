// Section 72's hand-written handlers: the scene objects, the buffer load,
// the two effect spawns, actor 1's walk and placement, its synchronised
// sound, the script's reset and its six steps, the end of actor 17's run and
// actor 12's doubled ready test. Expected values are the module's, as its
// tables give them; module floats are the image's sentinels.
#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>

#include "section72_fixture.h"
#include "testbench/section60_effects.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

namespace section72 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::ServiceCall;
using testbench::event_family::bits;

constexpr uint32_t actor_frame = 32, actor_frame_ra = 0x1C;
constexpr uint32_t step_word = at(0x467C);

class Handlers72 : public Section72Test {
protected:
    std::vector<uint32_t> a(const ServiceCall& c) const { return {c.a0, c.a1, c.a2, c.a3}; }
    // The positional sound at logged call `index`: x, y, z, id, loudness, distance.
    void expect_sound(size_t index, uint32_t record, uint32_t id, float loudness, const std::string& at_case) {
        ASSERT_LT(index, world->calls().size()) << at_case;
        const ServiceCall& c = world->calls()[index];
        EXPECT_EQ(c.address, s285::play_positional_sound_address) << at_case;
        EXPECT_EQ(c.f12, mem.f32(record + 4)) << at_case;
        EXPECT_EQ(c.f14, mem.f32(record + 8)) << at_case;
        EXPECT_EQ(c.a2, bits(mem.f32(record + 0xC))) << at_case;
        EXPECT_EQ(c.a3, id) << at_case;
        EXPECT_EQ(stack_word(index, 0), bits(loudness)) << at_case;
        EXPECT_EQ(stack_word(index, 1), bits(1.0f)) << at_case;
    }
    // A post at logged call `index`: service, slot, motion, p1, p2 and the float at +0x10.
    void expect_post(size_t index, uint32_t service, uint32_t slot, uint32_t motion, uint32_t p2, float value,
                     const std::string& at_case) {
        ASSERT_LT(index, world->calls().size()) << at_case;
        const ServiceCall& c = world->calls()[index];
        EXPECT_EQ(c.address, service) << at_case;
        EXPECT_EQ(a(c), (std::vector<uint32_t>{slot, motion, 0, p2})) << at_case;
        EXPECT_EQ(stack_word(index, 0), bits(value)) << at_case;
    }
};

// ---- the set-up -------------------------------------------------------------------

// The two objects: create_object from 0x8038D840, then from a stack copy of
// the module's 16-byte descriptor at sp+0x18, collected, entries 0 and 1 of
// bank 731; each kind record zeroed in place and angle, scale 1, render word
// 0x8017AE98 from section 11's entry (moved by 0x20000 in one case).
TEST_F(Handlers72, TheSceneObjectsAreCreatedFromBothDescriptorsAndReset) {
    constexpr uint32_t task = 0x80690000, array = 0x80690400;
    const uint32_t objects[2] = {0x80690100, 0x80690200}, kinds[2] = {0x80690800, 0x80690A00};
    uint32_t* entries = zephr::game_section_addresses();
    const uint32_t saved = entries[11];
    for (const uint32_t shift : {0u, 0x20000u}) {
        mem.write_u32(0x8038D850, task);
        mem.write_u32(0x8038D854, array);
        for (uint32_t k = 0; k < 2; ++k) {
            mem.write_u32(array + 4 * k, objects[k]);
            mem.write_u32(objects[k] + 0x2C, kinds[k]);
            for (uint32_t o = 0; o < 0x40; o += 4) mem.write_u32(kinds[k] + o, 0xAB000000u | o);
        }
        entries[11] = saved + shift;
        const uint32_t entry_sp = sp();
        std::vector<testbench::GuestRange> allowed;
        for (uint32_t k = 0; k < 2; ++k) allowed.insert(allowed.end(), {{kinds[k] + 4, 12}, {kinds[k] + 0x12, 2}, {kinds[k] + 0x18, 12}, {kinds[k] + 0x30, 4}});
        allowed.push_back(below(40)[0]);
        const HandlerOutcome out = run_handler(0x801E2FCC, 40, allowed);
        entries[11] = saved;
        EXPECT_EQ(out.v0, 2);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s6::create_object_address, s6::create_object_address, s6::collect_task_objects_address,
                                         s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry_address}));
        const uint32_t copy = entry_sp - 40 + 0x18;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{task, 0x8038D840}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{task, copy}));
        for (uint32_t i = 0; i < 16; i += 4) EXPECT_EQ(mem.u32(copy + i), (uint32_t{tag} << 24) | (0x457C + i));
        EXPECT_EQ(out.calls[2].a0, task);
        EXPECT_EQ(a(out.calls[3]), (std::vector<uint32_t>{task, 0, 731, 0}));
        EXPECT_EQ(a(out.calls[4]), (std::vector<uint32_t>{task, 1, 731, 1}));
        for (uint32_t k = 0; k < 2; ++k) {
            for (uint32_t o : {4u, 8u, 0xCu}) EXPECT_EQ(mem.f32(kinds[k] + o), 0.0f);
            for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(kinds[k] + o), 1.0f);
            EXPECT_EQ(mem.u16(kinds[k] + 0x12), 0u);
            EXPECT_EQ(mem.u32(kinds[k] + 0x30), 0x8017AE98u + shift) << std::hex << shift;
        }
    }
    // A missing array entry takes no stores: nothing outside the frame changes.
    mem.write_u32(array, 0);
    mem.write_u32(array + 4, 0);
    EXPECT_EQ(run_handler(0x801E2FCC, 40, below(40)).v0, 2);
}

// Bank 1122 into the buffer record 0x8038DF70; the effect slot only after a
// load that succeeds; 1 either way.
TEST_F(Handlers72, TheBufferLoadReturnsOneWhetherOrNotItLoads) {
    for (const int loaded : {0, 1}) {
        world->set_answer(s60::load_bank_resource_into_buffer_address, loaded);
        const HandlerOutcome out = run_handler(0x801E3228, 24);
        EXPECT_EQ(out.v0, 1) << loaded;
        std::vector<uint32_t> expected = {s60::load_bank_resource_into_buffer_address};
        if (loaded) expected.push_back(s285::next_effect_slot_ok_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << loaded;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{1122, 0x8038DF70}));
    }
}

// The effect spawns: nine words, the kind and four routines of the runtime
// (each a function the loaded runtime holds), then 0, 1.0, 0, 0. Effect 0's
// first three are formed from section 60's entry and its fourth is absolute;
// effect 1's four are formed from section 14's entry. The runtime's tether
// spawner takes them: a tether task with the kind at +0xA0, the routines at
// +0xA4..+0xB0 and the four trailing words at +0x90..+0x9C.
class EffectSpawns72 : public Handlers72 {
protected:
    // The spawner's task comes from the kernel's pool.
    std::vector<uint32_t> live_services() const override { return {velquora::section_6::create_task_address}; }
};

TEST_F(EffectSpawns72, TheEffectSpawnsPassTheirRoutinesFormedFromTheirEntries) {
    testbench::EffectWorld effects(mem, ctx);
    effects.start();
    // The spawner's task: the pool's heap and the task system's words.
    std::set<uint32_t> seen;
    const std::vector<testbench::GuestRange> pool = with_service_frames_below(
        {{testbench::section60_effects::heap, testbench::section60_effects::heap_size}, {0x80089200, 0x400}}, 40);
    const auto check = [&](uint32_t handler, int32_t result, uint32_t kind, const std::vector<uint32_t>& routines,
                           const std::string& at_case) {
        const HandlerOutcome out = run_handler(handler, 40, pool, 0x24);
        EXPECT_EQ(out.v0, result) << at_case;
        ASSERT_EQ(call_addresses(out.calls).back(), spawn_event_effect_g) << at_case;
        const size_t i = out.calls.size() - 1;
        EXPECT_EQ(a(out.calls[i]), (std::vector<uint32_t>{kind, routines[0], routines[1], routines[2]})) << at_case;
        EXPECT_EQ((std::vector<uint32_t>{stack_word(i, 0), stack_word(i, 1), stack_word(i, 2), stack_word(i, 3), stack_word(i, 4)}),
                  (std::vector<uint32_t>{routines[3], 0, bits(1.0f), 0, 0}))
            << at_case;
        // The one tether task this spawn made.
        std::vector<uint32_t> made;
        for (uint32_t task : effects.tasks())
            if (seen.insert(task).second) made.push_back(task);
        ASSERT_EQ(made.size(), 1u) << at_case;
        const uint32_t t = made[0];
        EXPECT_EQ(mem.u32(t + 0x10), 0x711Fu) << "the tether's descriptor " << at_case;
        EXPECT_EQ(mem.u16(t + 0xA0), kind) << at_case;
        EXPECT_EQ((std::vector<uint32_t>{mem.u32(t + 0xA4), mem.u32(t + 0xA8), mem.u32(t + 0xAC), mem.u32(t + 0xB0)}), routines)
            << at_case;
        EXPECT_EQ((std::vector<uint32_t>{mem.u32(t + 0x90), mem.u32(t + 0x94), mem.u32(t + 0x98), mem.u32(t + 0x9C)}),
                  (std::vector<uint32_t>{0, bits(1.0f), 0, 0}))
            << at_case;
    };
    const std::vector<uint32_t> actor17 = {0x801D5288, 0x801D5294, 0x801D52A0, 0x801D52AC};
    const std::vector<uint32_t> actor1 = {0x801CE394, 0x801CE3A0, 0x801CE3AC, 0x801CE3B8};
    for (uint32_t r : actor17) EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(r)), nullptr) << std::hex << r;
    for (uint32_t r : actor1) EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(r)), nullptr) << std::hex << r;
    check(0x801E3274, 2, 0, actor17, "effect 0");
    world->set_clock_us(11'800'000);
    HandlerOutcome out = run_handler(0x801E345C, 40, pool, 0x24);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 11'800'001}));
    world->set_clock_us(11'800'001);
    check(0x801E345C, 5, 1, actor1, "effect 1");
    // Entries moved apart: each address follows the entry it is formed from.
    uint32_t* entries = zephr::game_section_addresses();
    const uint32_t saved14 = entries[14], saved60 = entries[60];
    entries[14] = saved14 + 0x100;
    entries[60] = saved60 + 0x200;
    check(0x801E3274, 2, 0, {0x801D5288 + 0x200, 0x801D5294 + 0x200, 0x801D52A0 + 0x200, 0x801D52AC}, "effect 0 moved");
    check(0x801E345C, 5, 1, {0x801CE394 + 0x100, 0x801CE3A0 + 0x100, 0x801CE3AC + 0x100, 0x801CE3B8 + 0x100}, "effect 1 moved");
    entries[14] = saved14;
    entries[60] = saved60;
}

// ---- actor 1's walk and placement ----------------------------------------------------

// The walk on timer (4, 0): x = +0x4F18 + 13.0 * (float)(elapsed / +0x4F10)
// in single precision, the footsteps on frames 20 (asked first) and 40 of
// motion 0x01680003 on every such frame; at 1.0 s the stop, the timed post, 7.
TEST_F(Handlers72, TheWalkMovesActorOneInSinglePrecisionWithItsFootsteps) {
    const struct {
        uint64_t elapsed;
        float base;
        uint32_t frame;
        bool sounds;
    } cases[] = {
        {0, float_at(0x4F18), 7, false},
        {500'000, float_at(0x4F18), 20, true},
        {937'500, float_at(0x4F18), 40, true},
        {937'500, float_at(0x4F18), 41, false},
        {0x100000000ull + 12'345, float_at(0x4F18), 20, true},  // the high word counts
        {32'902, 1.3f, 3, false},  // a product in double precision would give another float
    };
    for (const auto& c : cases) {
        cast.build_chain(3);
        const uint32_t kind = EventCast::kind(1);
        mem.write_f32(at(0x4F18), c.base);
        elapsed_us = c.elapsed;
        footfall_frame = c.frame;
        world->set_answer(s60::event_timer_reached_seconds_address, 0);
        const std::string at_case = "elapsed " + std::to_string(c.elapsed) + " frame " + std::to_string(c.frame);
        const HandlerOutcome out = run_handler(0x801E394C, actor_frame, {{kind + 4, 4}, below(actor_frame)[0]}, actor_frame_ra);
        EXPECT_EQ(out.v0, 6) << at_case;
        const float s = static_cast<float>(static_cast<double>(c.elapsed) / walk_divisor);
        const float x = c.base + 13.0f * s;
        EXPECT_EQ(bits(mem.f32(kind + 4)), bits(x)) << at_case;
        if (c.elapsed == 32'902) {
            const float in_double = static_cast<float>(static_cast<double>(c.base) + 13.0 * static_cast<double>(s));
            EXPECT_NE(bits(in_double), bits(x)) << "the case does not tell the precisions apart";
        }
        std::vector<uint32_t> expected = {s60::event_timer_reached_seconds_address, s60::event_timer_elapsed_us_address,
                                          s60::event_actor01_motion_is_address};
        if (c.frame != 20) expected.push_back(s60::event_actor01_motion_is_address);
        if (c.sounds) expected.push_back(s285::play_positional_sound_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << at_case;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{4, 0, bits(1.0f)}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 0}));
        const auto tests = calls_of(s60::event_actor01_motion_is_address);
        EXPECT_EQ((std::vector<uint32_t>{tests[0].a0, tests[0].a1}), (std::vector<uint32_t>{0x01680003, 20}));
        if (tests.size() > 1) {
            EXPECT_EQ((std::vector<uint32_t>{tests[1].a0, tests[1].a1}), (std::vector<uint32_t>{0x01680003, 40}));
        }
        if (c.sounds) expect_sound(out.calls.size() - 1, kind, 1654, float_at(0x4F1C), at_case);
    }
    // At the end: the timer stops and the timed motion goes out; no move.
    cast.build_chain(3);
    world->set_answer(s60::event_timer_reached_seconds_address, 1);
    const HandlerOutcome out = run_handler(0x801E394C, actor_frame, below(actor_frame), actor_frame_ra);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                s60::stop_event_timer_address,
                                                                s60::post_actor_timed_motion_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 0}));
    expect_post(2, s60::post_actor_timed_motion_address, 0, 0x0348007A, 0, 15.0f, "end");
    // Without actor 1's object: no store, no sound, still 6.
    world->set_answer(s60::event_timer_reached_seconds_address, 0);
    cast.build_chain(3);
    cast.remove_object(1);
    footfall_frame = 20;
    const HandlerOutcome missing = run_handler(0x801E394C, actor_frame, below(actor_frame), actor_frame_ra);
    EXPECT_EQ(missing.v0, 6);
    EXPECT_TRUE(calls_of(s285::play_positional_sound_address).empty());
}

// At 3.8 s less 1 us: the motion, then the placement; without the object the
// motion still goes out and 16 is returned.
TEST_F(Handlers72, TheThreePointEightSecondPlacementPostsFirstAndToleratesAMissingObject) {
    cast.build_chain(3);
    const uint32_t kind = EventCast::kind(1);
    world->set_clock_us(3'799'998);
    HandlerOutcome out = run_handler(0x801E3BE8, actor_frame, {}, actor_frame_ra);
    EXPECT_EQ(out.v0, 15);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 3'799'999u);
    world->set_clock_us(3'799'999);
    out = run_handler(0x801E3BE8, actor_frame, {{kind + 4, 12}, {kind + 0x12, 2}}, actor_frame_ra);
    EXPECT_EQ(out.v0, 16);
    ASSERT_EQ(out.calls.size(), 2u);
    expect_post(1, s60::post_actor_motion_address, 0, 0x0168001F, 1, 1.0f, "placed");
    EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}),
              (std::vector<float>{float_at(0x4F20), 23.0f, -41.0f}));
    EXPECT_EQ(mem.u16(kind + 0x12), 0x1800u);
    cast.remove_object(1);
    out = run_handler(0x801E3BE8, actor_frame, {}, actor_frame_ra);
    EXPECT_EQ(out.v0, 16);
    ASSERT_EQ(out.calls.size(), 2u);
    expect_post(1, s60::post_actor_motion_address, 0, 0x0168001F, 1, 1.0f, "no object");
}

// Timer (4, 0) at 4.000001 s (0x40800002): stop, 18; before it sound 1703 on
// frames 0 and 16 of motion 0x0168001F, 17 on every path.
TEST_F(Handlers72, TheSynchronisedSoundPlaysOnItsTwoFramesAndKeepsSeventeen) {
    cast.build_chain(3);
    const uint32_t kind = EventCast::kind(1);
    world->set_answer(s60::event_timer_reached_seconds_address, 0);
    for (const auto& [frame, sounds, asked] : {std::tuple{0u, true, 1u}, {16u, true, 2u}, {17u, false, 2u}}) {
        footfall_frame = frame;
        const HandlerOutcome out = run_handler(0x801E3D30, actor_frame, {}, actor_frame_ra);
        const std::string at_case = "frame " + std::to_string(frame);
        EXPECT_EQ(out.v0, 17) << at_case;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{4, 0, 0x40800002}));
        const auto tests = calls_of(s60::event_actor01_motion_is_address);
        ASSERT_EQ(tests.size(), asked) << at_case;
        EXPECT_EQ((std::vector<uint32_t>{tests[0].a0, tests[0].a1}), (std::vector<uint32_t>{0x0168001F, 0}));
        if (asked > 1) {
            EXPECT_EQ((std::vector<uint32_t>{tests[1].a0, tests[1].a1}), (std::vector<uint32_t>{0x0168001F, 16}));
        }
        EXPECT_EQ(calls_of(s285::play_positional_sound_address).size(), sounds ? 1u : 0u) << at_case;
        if (sounds) expect_sound(out.calls.size() - 1, kind, 1703, float_at(0x4F24), at_case);
    }
    world->set_answer(s60::event_timer_reached_seconds_address, 1);
    const HandlerOutcome out = run_handler(0x801E3D30, actor_frame, {}, actor_frame_ra);
    EXPECT_EQ(out.v0, 18);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 0}));
}

// ---- the motion script ---------------------------------------------------------------

// The reset: y of actor 1 is 0.0 on every call; at 5 s the step word takes 0, 23.
TEST_F(Handlers72, TheScriptResetGroundsActorOneAndClearsTheStepAtFiveSeconds) {
    cast.build_chain(3);
    const uint32_t kind = EventCast::kind(1);
    for (const auto& [now, result] : {std::pair{uint64_t{4'999'999}, 22}, {uint64_t{5'000'000}, 23}}) {
        world->set_clock_us(now);
        mem.write_f32(kind + 8, 7.5f);
        mem.write_u32(step_word, 4);
        const HandlerOutcome out = run_handler(0x801E3F3C, 24, {{kind + 8, 4}, {step_word, 4}});
        EXPECT_EQ(out.v0, result) << now;
        EXPECT_EQ(mem.f32(kind + 8), 0.0f) << now;
        EXPECT_EQ(mem.u32(step_word), result == 23 ? 0u : 4u) << now;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, 5'000'000u);
    }
}

// The six steps by step and condition: the call made, the step word after,
// y of actor 1 written 0.0 on every call and 23 on every path; a step of 6
// or more, or negative, does nothing else; junk in the game's jump table
// (+0x4F2C to +0x4F43) changes nothing.
TEST_F(Handlers72, TheSixStepScriptActsByStepAndCondition) {
    struct Post {
        uint32_t service, motion, p2;
        float value;
    };
    const Post walk0{s60::post_actor_motion_address, 0x0348001F, 0, 6.0f};
    const Post walk1{s60::post_actor_motion_address, 0x03480020, 0, 5.0f};
    const Post walk2{s60::post_actor_motion_address, 0x03480021, 0, 5.0f};
    const Post timed3{s60::post_actor_timed_motion_address, 0x01B8001B, 0, 5.0f};
    const Post last4{s60::post_actor_motion_address, 0x01B8001B, 256, 2.0f};
    const uint32_t ready = s60::event_actor01_is_ready_address, busy = s60::event_actor01_busy_address,
                   motion_is = s60::event_actor01_motion_is_address;
    const struct {
        int32_t step;
        int ready, busy;
        uint32_t frame;
        std::vector<uint32_t> asked;
        const Post* post;
        int32_t after;
        bool sounds;
    } cases[] = {
        {0, 0, 1, 0, {}, &walk0, 1, false},
        {1, 0, 0, 0, {ready}, nullptr, 1, false},
        {1, 1, 0, 0, {ready}, &walk1, 2, false},
        {2, 0, 0, 0, {ready}, nullptr, 2, false},
        {2, 1, 0, 0, {ready}, &walk2, 3, false},
        {3, 0, 0, 0, {ready}, nullptr, 3, false},
        {3, 1, 0, 0, {ready}, &timed3, 4, false},
        {4, 1, 1, 0, {busy}, nullptr, 4, false},
        {4, 0, 0, 0, {busy}, &last4, 5, false},
        {5, 1, 0, 23, {motion_is, motion_is}, nullptr, 5, false},
        {5, 1, 0, 24, {motion_is}, nullptr, 5, true},
        {5, 1, 0, 60, {motion_is, motion_is}, nullptr, 5, true},
        {6, 1, 0, 24, {}, nullptr, 6, false},
        {7, 1, 0, 24, {}, nullptr, 7, false},
        {0x7FFFFFFF, 1, 0, 24, {}, nullptr, 0x7FFFFFFF, false},
        {-1, 1, 0, 24, {}, nullptr, -1, false},
    };
    for (const bool junk : {false, true}) {
        for (uint32_t o = 0x4F2C; o < 0x4F44; o += 4)
            mem.write_u32(at(o), junk ? 0xDEAD0000u | o : (uint32_t{tag} << 24 | o));
        for (const auto& c : cases) {
            cast.build_chain(3);
            const uint32_t kind = EventCast::kind(1);
            mem.write_f32(kind + 8, 7.5f);
            mem.write_u32(step_word, static_cast<uint32_t>(c.step));
            world->set_answer(ready, c.ready);
            world->set_answer(busy, c.busy);
            footfall_frame = c.frame;
            const std::string at_case = "step " + std::to_string(c.step) + " ready " + std::to_string(c.ready) + " busy " +
                                        std::to_string(c.busy) + " frame " + std::to_string(c.frame) + (junk ? " junk" : "");
            // Step 5 sounds on every call: twice in a row.
            for (int repeat = 0; repeat < (c.step == 5 ? 2 : 1); ++repeat) {
                const HandlerOutcome out =
                    run_handler(0x801E3FA0, actor_frame, {{kind + 8, 4}, {step_word, 4}}, actor_frame_ra);
                EXPECT_EQ(out.v0, 23) << at_case;
                EXPECT_EQ(bits(mem.f32(kind + 8)), bits(0.0f)) << at_case;
                EXPECT_EQ(static_cast<int32_t>(mem.u32(step_word)), c.after) << at_case;
                std::vector<uint32_t> expected = c.asked;
                if (c.post) expected.push_back(c.post->service);
                if (c.sounds) expected.push_back(s285::play_positional_sound_address);
                ASSERT_EQ(call_addresses(out.calls), expected) << at_case;
                if (c.post) expect_post(out.calls.size() - 1, c.post->service, 0, c.post->motion, c.post->p2, c.post->value, at_case);
                if (c.step == 5) {
                    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0x01B8001B, 24}));
                    if (c.asked.size() > 1) {
                        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{0x01B8001B, 60}));
                    }
                }
                if (c.sounds) expect_sound(out.calls.size() - 1, kind, 1654, float_at(0x4F44), at_case);
            }
        }
    }
}

// ---- actor 17's run end and actor 12's test --------------------------------------------

// Timer (4, 1) at 7.8 s (0x40F9999A): stop, sound 532 at actor 17 with the
// loudness +0x4F4C, x of actor 17 = 5120.0, 15; before it actor 17's
// footsteps on frames 20 and 56 of motion 0x03480052 with +0x4F50, 14.
TEST_F(Handlers72, TheEndOfActorSeventeensRunSoundsAndParksIt) {
    cast.build_chain(3);
    const uint32_t kind = EventCast::kind(2);
    world->set_answer(s60::event_timer_reached_seconds_address, 0);
    for (const auto& [frame, sounds] : {std::pair{20u, true}, {56u, true}, {57u, false}}) {
        footfall_frame = frame;
        const std::string at_case = "frame " + std::to_string(frame);
        for (int repeat = 0; repeat < 2; ++repeat) {
            const HandlerOutcome out = run_handler(0x801E4630, actor_frame, {}, actor_frame_ra);
            EXPECT_EQ(out.v0, 14) << at_case;
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                      (std::vector<uint32_t>{4, 1, 0x40F9999A}));
            const auto tests = calls_of(s60::event_actor17_motion_is_address);
            EXPECT_EQ((std::vector<uint32_t>{tests[0].a0, tests[0].a1}), (std::vector<uint32_t>{0x03480052, 20}));
            if (tests.size() > 1) {
            EXPECT_EQ((std::vector<uint32_t>{tests[1].a0, tests[1].a1}), (std::vector<uint32_t>{0x03480052, 56}));
        }
            EXPECT_EQ(calls_of(s285::play_positional_sound_address).size(), sounds ? 1u : 0u) << at_case;
            if (sounds) expect_sound(out.calls.size() - 1, kind, 1654, float_at(0x4F50), at_case);
        }
    }
    world->set_answer(s60::event_timer_reached_seconds_address, 1);
    const float x = mem.f32(kind + 4), y = mem.f32(kind + 8), z = mem.f32(kind + 0xC);
    const HandlerOutcome out = run_handler(0x801E4630, actor_frame, {{kind + 4, 4}}, actor_frame_ra);
    EXPECT_EQ(out.v0, 15);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address,
                                                                s285::play_positional_sound_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 1}));
    EXPECT_EQ((std::vector<float>{out.calls[2].f12, out.calls[2].f14}), (std::vector<float>{x, y}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a2, out.calls[2].a3, stack_word(2, 0), stack_word(2, 1)}),
              (std::vector<uint32_t>{bits(z), 532, bits(float_at(0x4F4C)), bits(1.0f)}));
    EXPECT_EQ(mem.f32(kind + 4), 5120.0f);
    // Without actor 17's object: the timer still stops, no sound, 15.
    cast.remove_object(2);
    const HandlerOutcome missing = run_handler(0x801E4630, actor_frame, {}, actor_frame_ra);
    EXPECT_EQ(missing.v0, 15);
    EXPECT_EQ(call_addresses(missing.calls),
              (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address}));
}

// Actor 12's ready test is asked twice and the second answer decides: 12
// exactly when it is non-zero.
class ActorTwelveTest72 : public Handlers72 {
protected:
    std::vector<uint32_t> ready_services() const override {
        return {s60::event_actor01_is_ready_address, s60::event_actor17_is_ready_address};
    }
};

TEST_F(ActorTwelveTest72, TheDoubledReadyTestUsesItsSecondAnswer) {
    std::vector<int> answers;
    size_t next = 0;
    world->stand_in_for(60, s60::event_actor12_is_ready_address,
                        [&](uint8_t*, zephr_context* c) { c->r2 = static_cast<uint32_t>(answers.at(next++)); });
    for (const auto& [first, second, result] : {std::tuple{0, 0, 11}, {1, 0, 11}, {0, 1, 12}, {1, 1, 12}, {0, -1, 12}}) {
        answers = {first, second};
        next = 0;
        const HandlerOutcome out = run_handler(0x801E4A68, 24);
        EXPECT_EQ(out.v0, result) << first << " " << second;
        EXPECT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_actor12_is_ready_address, s60::event_actor12_is_ready_address}));
    }
}

}  // namespace
}  // namespace section72
