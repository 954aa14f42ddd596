// Section 96's hand-written camera, object and effect handlers: the
// actor-anchored shot, the rise starts of objects 2 and 3, the colour pulse
// of object 6, the thirteen coloured effects, the two timed effects of the
// second kind, and the rows of the loads and the model object pinned to the
// module's numbers.
#include <gtest/gtest.h>

#include "section96_fixture.h"
#include "velquora/event_overlay/section_096_rows.h"
#include "velquora/section_006.h"

namespace section96 {
namespace {

namespace rows = velquora::event_overlay::section_96;
namespace s6 = velquora::section_6;
using testbench::EventCast;

constexpr uint32_t anchored_shot = 0x801E292C;
// Scene96 stores 0x80650000 here so that a handler reading this word gets a known value; the
// anchored shot's first phase is checked to hand that value to collect_task_objects as a0.
constexpr uint32_t task_b_word = 0x8038D8CC;

// Lays a chain, eight objects and a camera over the harness's memory. The base SetUp runs first,
// because the cast writes into the guest memory that the harness prepares.
class Scene96 : public Section96Shots {
protected:
    void SetUp() override {
        Section96Shots::SetUp();
        cast.build_chain(2);
        cast.build_objects(8);
        cast.build_camera();
        mem.write_u32(task_b_word, 0x80650000);
    }
    testbench::EventCast cast{mem};
};

// ---- the actor-anchored shot ------------------------------------------------------

class AnchoredShot : public Scene96 {
protected:
    // Puts the phase word +0x4D00 at 0, over its poisoned start value, and gives actor 1's object
    // the position (3, 5, -7). The three values differ, so a swapped axis or a lost sign shows in
    // the anchor.
    void SetUp() override {
        Scene96::SetUp();
        mem.write_u32(at(0x4D00), 0);
        mem.write_f32(EventCast::kind(1) + 4, 3.0f);
        mem.write_f32(EventCast::kind(1) + 8, 5.0f);
        mem.write_f32(EventCast::kind(1) + 0xC, -7.0f);
    }
    // The point that the relative points are measured from: three floats at +0x5144, +0x5148 and
    // +0x514C for i = 0 to 2.
    static float base(int i) { return float_at(0x5144 + 4 * static_cast<uint32_t>(i)); }
    // The module's relative points, in groups eye from, eye to, target from, target to.
    static float relative(int group, int i) {
        // Each point is a module float less the base of the same axis. Group 1 takes its z from
        // the constant 45.5, because +0x515C + 8 is +0x5164, which is already the x of group 3.
        // Group 2 is the base itself, hence zero on each axis.
        const uint32_t o = 4 * static_cast<uint32_t>(i);
        switch (group) {
        case 0: return float_at(0x5150 + o) - base(i);
        case 1: return (i == 2 ? 45.5f : float_at(0x515C + o)) - base(i);
        case 2: return 0.0f;
        default: return float_at(0x5164 + o) - base(i);
        }
    }
    // What phase 0 writes: the base point at +0x5270, the four relative points from +0x5280 in
    // steps of 0x10, the anchor at +0x52C0 and the phase word. The anchor and the phase word must
    // stay the last two entries, because the test without actor 1's object cuts exactly those two
    // off.
    const std::vector<testbench::GuestRange> phase0_writes = {
        {at(0x5270), 12}, {at(0x5280), 12}, {at(0x5290), 12}, {at(0x52A0), 12}, {at(0x52B0), 12}, {at(0x52C0), 12},
        {at(0x4D00), 4}};
};

// With machine 2 still in state 1 the handler asks for the track, returns its own state 15 and
// leaves the phase word at 0, so the next frame asks again.
TEST_F(AnchoredShot, WaitsUntilMachine2OfTrack3ReachesState2) {
    world->set_state(3, 2, 1);
    world->set_state(3, 0, 9);  // machine 0 is not the one it reads
    const HandlerOutcome out = run_with_services(anchored_shot, 72, 0x44);
    EXPECT_EQ(out.v0, 15);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    EXPECT_EQ(mem.u32(at(0x4D00)), 0u);
}

TEST_F(AnchoredShot, FixesTheRelativePointsAndTheAnchorThenRunsTheShotAroundIt) {
    world->set_state(3, 2, 2);
    HandlerOutcome out = run_with_services(anchored_shot, 72, 0x44, phase0_writes);
    EXPECT_EQ(out.v0, 15);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s6::collect_task_objects_address,
                                     s285::start_shot_timer_b_address}));
    EXPECT_EQ(out.calls[1].a0, 0x80650000u);
    for (int i = 0; i < 3; ++i) {
        const uint32_t o = 4 * static_cast<uint32_t>(i);
        EXPECT_EQ(mem.f32(at(0x5270 + o)), base(i)) << i;
        // Group g lies at +0x5280 + 0x10 * g, three floats followed by one word that is not
        // checked here: g = 3 gives +0x52B0.
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ(mem.f32(at(0x5280 + 0x10 * static_cast<uint32_t>(g) + o)), relative(g, i)) << g << " " << i;
    }
    EXPECT_EQ(mem.f32(at(0x52C0)), 3.0f);
    EXPECT_EQ(mem.f32(at(0x52C4)), 21.5f);  // the object's y + 16.5
    EXPECT_EQ(mem.f32(at(0x52C8)), -7.0f);
    EXPECT_EQ(mem.u32(at(0x4D00)), 1u);

    // Phase 1: a later move of the actor does not move the shot.
    mem.write_f32(EventCast::kind(1) + 4, 100.0f);
    // State 0 would hold phase 0. The shot runs on regardless, and the call list shows that phase
    // 1 no longer asks for the track.
    world->set_state(3, 2, 0);
    out = run_with_services(anchored_shot, 72, 0x44);
    EXPECT_EQ(out.v0, 15);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address});
    // Phase 1 must add this stored anchor, with the old x of 3, and not the x of 100 that the
    // object has now.
    const float anchor[3] = {3.0f, 21.5f, -7.0f};
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].f14, 1.0f);
    // The two floats in f12 and f14 are followed by the eye's x and y in a2 and a3; its z is the
    // first word on the stack.
    EXPECT_EQ(out.calls[0].a2, bits(relative(0, 0) + anchor[0]));
    EXPECT_EQ(out.calls[0].a3, bits(relative(0, 1) + anchor[1]));
    const testbench::RecordedCall& shot = world->recorded(0);
    EXPECT_EQ(shot.stack[0], bits(relative(0, 2) + anchor[2]));
    // Words 1 to 9 hold the other three points: 3 * g - 2 + i gives 1 to 3 for g = 1, 4 to 6 for g
    // = 2 and 7 to 9 for g = 3. Word 0 is the z of group 0, and words 10 and 11 carry the same
    // module float twice.
    for (int g = 1; g < 4; ++g)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shot.stack[3 * g - 2 + i], bits(relative(g, i) + anchor[i])) << g << " " << i;
    EXPECT_EQ(shot.stack[10], bits(float_at(0x5170)));
    EXPECT_EQ(shot.stack[11], bits(float_at(0x5170)));

    // An answer of 1 from the interpolation ends the shot: the handler then starts the shot timer
    // and returns 16. With the earlier answer it stayed in 15.
    world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
    out = run_with_services(anchored_shot, 72, 0x44);
    EXPECT_EQ(out.v0, 16);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address,
                                                                s285::start_shot_timer_b_address}));
}

TEST_F(AnchoredShot, AnyOtherPhaseHoldsWithoutACall) {
    // One value just past the two phases in use and one that is -1 when read as signed, so a
    // signed comparison such as "phase < 1" would be caught.
    for (uint32_t phase : {2u, 0xFFFFFFFFu}) {
        mem.write_u32(at(0x4D00), phase);
        const HandlerOutcome out = run_with_services(anchored_shot, 72, 0x44);
        EXPECT_EQ(out.v0, 15);
        EXPECT_TRUE(out.calls.empty()) << phase;
    }
}

// ---- the rise starts --------------------------------------------------------------

TEST_F(Scene96, RiseStartsTakeTheObjectsHeightAtTheirTime) {
    // The word at start_word receives the object's starting height; sounds lists the ids expected
    // in the starting call, empty for object 3.
    struct Case {
        uint32_t address;
        uint32_t object, start_word;
        std::vector<uint32_t> sounds;
    };
    for (const Case& c : {Case{0x801E38D0, 2, 0x4DD0, {587}}, Case{0x801E3A4C, 3, 0x4DE4, {}}}) {
        // The last microsecond at which the handler still waits: 18,800,000 holds state 1 with an
        // empty timer slot, and 18,800,001 starts the rise. The clock is set back here for the
        // second case, whose slot is still empty because it belongs to another object.
        world->set_clock_us(18'800'000);
        HandlerOutcome out = run_with_services(c.address, 24, 0x14);
        EXPECT_EQ(out.v0, 1) << std::hex << c.address;
        EXPECT_EQ(world->timer_slot(3, c.object), 0u);
        world->set_clock_us(18'800'001);
        // Besides the start height, starting a timer changes the world's slot table and its count,
        // so these ranges are listed as well.
        out = run_with_services(c.address, 24, 0x14,
                  {{at(c.start_word), 4},
                   {testbench::event_world::timer_slots, testbench::event_world::timer_slot_count * 16},
                   {testbench::event_world::timer_count, 4}});
        EXPECT_EQ(out.v0, 2) << std::hex << c.address;
        std::vector<uint32_t> sounds;
        // The starting call makes other service calls too, so the sounds are picked out by address
        // before they are compared.
        for (const testbench::ServiceCall& call : out.calls)
            if (call.address == s285::play_event_sound_address) sounds.push_back(call.a0);
        EXPECT_EQ(sounds, c.sounds) << std::hex << c.address;
        EXPECT_NE(world->timer_slot(3, c.object), 0u) << std::hex << c.address;
        // Compares the raw words, so the height in the record at +8 must arrive bit for bit.
        EXPECT_EQ(mem.u32(at(c.start_word)), mem.u32(EventCast::record(c.object) + 8)) << std::hex << c.address;
    }
}

// ---- the colour pulse -------------------------------------------------------------

TEST_F(Scene96, ColourPulseStepsTheGreyOfObject6AndTurnsAfterThirtyOne) {
    struct Case {
        uint32_t phase, counter;
        uint8_t grey;
        uint32_t next_counter, next_phase;
    };
    // The greys fit 127 + 128 * c / 30 while rising and 255 - 128 * c / 30 while falling, cut to
    // whole numbers: c = 29 gives 250.7, so 250, and 131.3, so 131. At c = 30 the counter returns
    // to 0 and the phase flips.
    const Case cases[] = {
        {0, 0, 127, 1, 0},  {0, 15, 191, 16, 0}, {0, 29, 250, 30, 0}, {0, 30, 255, 0, 1},
        {1, 0, 255, 1, 1},  {1, 15, 191, 16, 1}, {1, 29, 131, 30, 1}, {1, 30, 127, 0, 0},
    };
    const uint32_t record = EventCast::record(6);
    for (const Case& c : cases) {
        mem.write_u32(at(0x4E18), c.counter);
        mem.write_u32(at(0x4E1C), c.phase);
        // Four different bytes: the first three must all become the grey, while the fourth, 0x44,
        // must survive the step.
        mem.write_u32(record + 0x48, 0x11223344);
        call(0x801E3CB8);
        EXPECT_EQ(mem.u8(record + 0x48), c.grey) << c.phase << " " << c.counter;
        EXPECT_EQ(mem.u8(record + 0x49), c.grey);
        EXPECT_EQ(mem.u8(record + 0x4A), c.grey);
        EXPECT_EQ(mem.u8(record + 0x4B), 0x44u);
        EXPECT_EQ(mem.u32(at(0x4E18)), c.next_counter) << c.phase << " " << c.counter;
        EXPECT_EQ(mem.u32(at(0x4E1C)), c.next_phase) << c.phase << " " << c.counter;
    }
}

TEST_F(Scene96, ThePulseResetThenSixtyTwoStepsRunOneWholeCycle) {
    // Starts in the middle of the falling phase, so the reset has to clear both the counter and
    // the phase for the first grey to be 127.
    mem.write_u32(at(0x4E18), 17);
    mem.write_u32(at(0x4E1C), 1);
    call(0x801E3CA4);
    std::vector<int> greys;
    // Two phases of 31 calls make 62; the 63rd call shows the cycle starting over and leaves the
    // counter at 1. Both turning values appear twice in a row, since one phase ends on the grey
    // that the next begins with.
    for (int i = 0; i < 63; ++i) {
        call(0x801E3CB8);
        greys.push_back(mem.u8(EventCast::record(6) + 0x48));
    }
    EXPECT_EQ(greys[0], 127);
    EXPECT_EQ(greys[30], 255);   // the 31st call of the rising phase
    EXPECT_EQ(greys[31], 255);   // c = 0 of the falling phase
    EXPECT_EQ(greys[61], 127);   // its 31st call
    EXPECT_EQ(greys[62], 127);   // c = 0 of the rising phase again
    EXPECT_EQ(mem.u32(at(0x4E18)), 1u);
    EXPECT_EQ(mem.u32(at(0x4E1C)), 0u);
}

// ---- the coloured effects ---------------------------------------------------------

TEST_F(Scene96, ThirteenColouredEffectsAreSpawnedInOrderWithElevenArguments) {
    // The eleven arguments in order: the address of number_word in a0, p[0] to p[2] in a1 to a3,
    // p[3] to p[7] in stack words 0 to 4, then b1 and b2 in words 5 and 6.
    struct Effect {
        uint32_t number_word;
        float p[8];
        uint32_t b1, b2;
    };
    // Two of the parameters are module floats, which the synthetic image fills with distinct
    // values, so they are read from memory here and not written as numbers.
    const float a = float_at(0x51B0), b = float_at(0x51B4);
    const Effect effects[13] = {
        {0x5230, {-62.0f, 72.0f, -45.0f, 90.0f, 26.0f, 90.0f, 4.0f, 2.0f}, 0, 0},
        {0x5234, {-37.0f, 50.0f, -62.0f, 0.0f, 0.0f, 63.0f, 2.0f, 2.0f}, 0, 0},
        {0x5238, {55.0f, 50.0f, -62.0f, 0.0f, 0.0f, 90.0f, 4.0f, 2.0f}, 0, 0},
        {0x523C, {64.0f, 112.0f, -20.0f, a, 37.0f, 270.0f, 4.0f, 2.0f}, 0, 0},
        {0x5240, {64.0f, 25.0f, -27.0f, 270.0f, 39.0f, 270.0f, 4.0f, 2.0f}, 0, 0},
        {0x5244, {62.0f, 112.0f, 43.0f, b, 37.0f, 270.0f, 4.0f, 2.0f}, 0, 0},
        {0x5248, {-62.0f, 72.0f, -45.0f, 90.0f, 26.0f, 90.0f, 4.0f, 2.0f}, 0, 0},
        {0x5258, {-33.0f, 99.0f, -62.0f, 0.0f, 34.0f, 0.0f, 2.0f, 2.0f}, 0, 1},
        {0x525C, {23.0f, 107.0f, -62.0f, 0.0f, 0.0f, 0.0f, 2.0f, 4.0f}, 0, 1},
        {0x5260, {23.0f, 70.0f, -62.0f, 0.0f, 0.0f, 34.0f, 2.0f, 2.0f}, 0, 1},
        {0x5264, {69.0f, 28.0f, 9.0f, 0.0f, 270.0f, 0.0f, 2.0f, 4.0f}, 0, 1},
        {0x5268, {62.0f, 205.0f, 44.0f, 90.0f, 90.0f, 270.0f, 4.0f, 4.0f}, 0, 1},
        {0x526C, {29.0f, 45.0f, 67.0f, 0.0f, 0.0f, 153.0f, 2.0f, 4.0f}, 0, 1},
    };
    const HandlerOutcome out = run_with_services(0x801E3FAC, 48, 0x2C);
    EXPECT_EQ(out.v0, 3);
    ASSERT_EQ(out.calls.size(), 13u);
    for (size_t i = 0; i < 13; ++i) {
        const Effect& e = effects[i];
        const testbench::ServiceCall& c = out.calls[i];
        EXPECT_EQ(c.address, s60::spawn_scripted_event_effect_address) << i;
        EXPECT_EQ(c.a0, at(e.number_word)) << i;
        EXPECT_EQ(c.a1, bits(e.p[0])) << i;
        EXPECT_EQ(c.a2, bits(e.p[1])) << i;
        EXPECT_EQ(c.a3, bits(e.p[2])) << i;
        const testbench::RecordedCall& r = world->recorded(i);
        for (int w = 0; w < 5; ++w) EXPECT_EQ(r.stack[w], bits(e.p[3 + w])) << i << " p" << 4 + w;
        // Just the low byte of these two words is compared; the upper bits are left unchecked.
        EXPECT_EQ(r.stack[5] & 0xFF, e.b1) << i;
        EXPECT_EQ(r.stack[6] & 0xFF, e.b2) << i;
    }
}

// ---- the timed effects of the second kind ---------------------------------------

TEST_F(Scene96, TheTimedEffectsSpawnAtTheirTimeAndTheFirstEntersItsEffectTwice) {
    // own is the state returned while waiting and next the one after the spawn; own_entry marks
    // the case that also pushes an effect entry.
    struct Case {
        uint32_t address;
        uint32_t time_us;
        int32_t own, next;
        float x, y, z;
        uint32_t r1, r2, r3;
        float scale;
        uint32_t duration;
        bool own_entry;
    };
    const Case cases[] = {
        {0x801E43F0, 15'700'000, 1, 2, 41.0f, 167.0f, 32.0f, 0, 245, 35, 8.0f, 32, true},
        {0x801E44B4, 18'800'001, 2, 3, -3.0f, 64.0f, 45.0f, 256, 0, 0, 4.0f, 20, false},
    };
    for (const Case& c : cases) {
        // One microsecond early the handler asks the clock and does nothing else; at time_us
        // itself it plays the sound and spawns the effect in the same call.
        world->set_clock_us(c.time_us - 1);
        HandlerOutcome out = run_with_services(c.address, 72, 0x44);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        world->set_clock_us(c.time_us);
        out = run_with_services(c.address, 72, 0x44);
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        std::vector<uint32_t> expected = {s60::event_clock_reached_us_address, s285::play_event_sound_address,
                                          s60::spawn_event_effect_c_address};
        if (c.own_entry) expected.push_back(s285::push_effect_entry_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << c.address;
        EXPECT_EQ(out.calls[1].a0, 586u);
        const testbench::ServiceCall& spawn = out.calls[2];
        EXPECT_EQ(spawn.a0 & 0xFFFF, 1u);
        EXPECT_EQ(spawn.a1, bits(c.x));
        EXPECT_EQ(spawn.a2, bits(c.y));
        EXPECT_EQ(spawn.a3, bits(c.z));
        const testbench::RecordedCall& r = world->recorded(2);
        // The twelve stack words after the four register arguments. The scale is passed twice, the
        // duration comes last, and the words between them are the same in both cases.
        const uint32_t words[12] = {c.r1, c.r2, c.r3, bits(c.scale), bits(c.scale), 255, 255, 112, 216, 32, 0, c.duration};
        for (int w = 0; w < 12; ++w) EXPECT_EQ(r.stack[w], words[w]) << std::hex << c.address << " word " << w;
        if (c.own_entry) {
            EXPECT_EQ(out.calls[3].a0, 2u);
            EXPECT_EQ(out.calls[3].a1, 0u);
        }
    }
}

// ---- the loads and the model object ----------------------------------------------

TEST_F(Scene96, TheLoadsCountEachBankAndOnlyTheBuffersThatLoaded) {
    ASSERT_EQ(std::size(rows::bank_buffer_loads), 1u);
    EXPECT_EQ(rows::bank_buffer_loads[0].address, 0x801E3018u);
    // The test counts the calls of this service, so the world is told to record it.
    world->record(285, s285::next_effect_slot_ok_address);
    struct Case {
        int32_t first, second;
        size_t counted;
    };
    for (const Case& c : {Case{1, 1, 2}, Case{0, 1, 1}, Case{1, 0, 1}, Case{0, 0, 0}}) {
        world->stand_in_for(60, s60::load_bank_resource_into_buffer_address, [c](uint8_t*, zephr_context* service) {
            const int32_t v0 = static_cast<uint32_t>(service->r4) == 1084 ? c.first : c.second;
            service->r2 = static_cast<uint64_t>(static_cast<int64_t>(v0));
        });
        const HandlerOutcome out =
            run_with_services(0x801E3018, 24, 0x14, {{0x8038DF74, 4}, {0x8038DF80, 4}});
        EXPECT_EQ(out.v0, 1);
        std::vector<uint32_t> expected;
        const uint32_t banks[4][2] = {{1092, 0x8038DD90}, {611, 0x8038DDA8}, {615, 0x8038DDC0}, {167, 0x8038DDD8}};
        for (size_t i = 0; i < 4; ++i) {
            expected.push_back(s60::load_bank_resources_address);
            expected.push_back(s285::count_bank_record_address);
            // Loads and counts alternate, so bank i is loaded by call 2 * i. The four pairs fill
            // calls 0 to 7, which makes call 8 the first buffer load.
            EXPECT_EQ(out.calls[2 * i].a0, banks[i][0]);
            EXPECT_EQ(out.calls[2 * i].a1, banks[i][1]);
        }
        expected.push_back(s60::load_bank_resource_into_buffer_address);
        if (c.first != 0) expected.push_back(s285::next_effect_slot_ok_address);
        expected.push_back(s60::load_bank_resource_into_buffer_address);
        if (c.second != 0) expected.push_back(s285::next_effect_slot_ok_address);
        EXPECT_EQ(call_addresses(out.calls), expected) << c.first << c.second;
        EXPECT_EQ(out.calls[8].a0, 1084u);
        EXPECT_EQ(out.calls[8].a1, 0x8038DF70u);
        // Both words are written whatever the loads answer, even in the case where neither
        // succeeds.
        EXPECT_EQ(mem.u32(0x8038DF74), 0x3000u);
        EXPECT_EQ(mem.u32(0x8038DF80), 0xE000u);
        size_t counted = 0;
        for (const testbench::ServiceCall& call : out.calls) counted += call.address == s285::next_effect_slot_ok_address;
        EXPECT_EQ(counted, c.counted);
    }
}

TEST_F(Scene96, TheModelObjectIsBank1091UnderTaskA) {
    ASSERT_EQ(std::size(rows::spawn_bank_object_by_descriptor), 1u);
    const auto& row = rows::spawn_bank_object_by_descriptor[0];
    EXPECT_EQ(row.spawn.address, 0x801E2EE0u);
    EXPECT_EQ(row.spawn.bank, 1091u);
    EXPECT_EQ(row.spawn.object, 0u);
    EXPECT_EQ(row.spawn.render, 0x8017AE98u);
    EXPECT_EQ(row.spawn.n, 2);
    check_spawn_bank_object(row.spawn, 0x8038D840);
}

}  // namespace
}  // namespace section96

namespace section96 {
namespace {

// A lost actor must not stall the shot: phase 0 still stores its relative points and moves to
// phase 1, but leaves the anchor untouched.
TEST_F(AnchoredShot, WithoutActor1sObjectTheAnchorIsNotWrittenAndThePhaseStillMovesOn) {
    cast.remove_object(1);
    world->set_state(3, 2, 2);
    // Drops the anchor and the phase word from the end of the list, then puts the phase word back,
    // so the anchor is not among the expected writes.
    std::vector<testbench::GuestRange> writes(phase0_writes.begin(), phase0_writes.end() - 2);
    writes.push_back({at(0x4D00), 4});
    const HandlerOutcome out = run_with_services(anchored_shot, 72, 0x44, writes);
    EXPECT_EQ(out.v0, 15);
    EXPECT_EQ(mem.u32(at(0x4D00)), 1u);
    // The image fills this word with a sentinel built from the tag and its own offset, 0x600052C0;
    // finding it intact proves that nothing was stored there.
    EXPECT_EQ(mem.u32(at(0x52C0)), static_cast<uint32_t>(tag) << 24 | 0x52C0) << "the poisoned anchor stays";
}

}  // namespace
}  // namespace section96

namespace section96 {
namespace {

// While the interpolation is unfinished the handler stays in state 5 and makes just that one call.
// On an answer of 1 it places actor 1's object, restarts the shot timer and returns 6.
TEST_F(Scene96, TheFourthShotParksActor1AtItsEndThenRestartsTheShotTimer) {
    const uint32_t k = EventCast::kind(1);
    HandlerOutcome out = run_with_services(0x801E1FA8, 72, 0x44);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address});
    world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
    // The ending may touch the object's three position floats at +4 and the halfword at +0x12,
    // nothing else of the object.
    out = run_with_services(0x801E1FA8, 72, 0x44, {{k + 4, 12}, {k + 0x12, 2}});
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address,
                                                                s285::start_shot_timer_b_address}));
    EXPECT_EQ(mem.f32(k + 4), 9.0f);
    EXPECT_EQ(mem.f32(k + 8), 0.0f);
    EXPECT_EQ(mem.f32(k + 0xC), -2.0f);
    EXPECT_EQ(mem.u16(k + 0x12), 0x13D2u);
    // The end time is the module float +0x4FF4, the scalar +0x4FF0 at both ends.
    EXPECT_EQ(out.calls[0].f14, float_at(0x4FF4));
    EXPECT_EQ(world->recorded(0).stack[10], bits(float_at(0x4FF0)));
    EXPECT_EQ(world->recorded(0).stack[11], bits(float_at(0x4FF0)));
}

}  // namespace
}  // namespace section96
