// Section 84's scene set-up and the module's own numbers of its cue rows: the
// two light sets, the tinted track-3 objects, the bank and buffer loads on
// track 2's start, the triple effect cue, the actor placements, the phase-word stores and clears, and the phased handlers'
// edges (a continued phase, bounded switches, a last phase that repeats).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section84_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/actor_placement_post.h"
#include "velquora/event_overlay/clock_effect_b.h"
#include "velquora/event_overlay/section_084_rows.h"
#include "velquora/event_overlay/step_word_script.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section84 {
namespace {

namespace rows = velquora::event_overlay::section_84;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::event_family::bits;

class SceneSetup84 : public Section84Test {
protected:
    void SetUp() override {
        Section84Test::SetUp();
        world->record(60, s60::load_bank_resource_into_buffer_address);
        world->record(285, s285::next_effect_slot_ok_address);
    }
    std::vector<uint32_t> args(const testbench::ServiceCall& c, int n) const {
        const uint32_t all[4] = {c.a0, c.a1, c.a2, c.a3};
        return std::vector<uint32_t>(all, all + n);
    }
};

// 0x801E38A8 and 0x801EA894: two lights of colours (229, 152, 112) and
// (178, 255, 253), directions (34, -12, 31) and (-48, -1, -16) or
// (-41, 60, -16), the negative ones passed sign-extended; ambient (53, 29, 10); 2.
TEST_F(SceneSetup84, TheLightSetsPassTheirColoursAndSignedDirections) {
    for (const auto& row : rows::light_set) check_light_set(row);
    const struct {
        uint32_t address;
        int32_t light1[3];
    } cases[] = {{0x801E38A8, {-48, -1, -16}}, {0x801EA894, {-41, 60, -16}}};
    for (const auto& c : cases) {
        const HandlerOutcome out = run_handler(c.address, 24);
        EXPECT_EQ(out.v0, 2);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::set_event_light_count_address, s60::set_event_light_color_address,
                                         s60::set_event_light_direction_address, s60::set_event_light_color_address,
                                         s60::set_event_light_direction_address, s60::set_event_ambient_color_address}));
        EXPECT_EQ(out.calls[0].a0, 2u);
        EXPECT_EQ(args(out.calls[1], 4), (std::vector<uint32_t>{0, 229, 152, 112}));
        EXPECT_EQ(args(out.calls[2], 4), (std::vector<uint32_t>{0, 34, static_cast<uint32_t>(-12), 31}));
        EXPECT_EQ(args(out.calls[3], 4), (std::vector<uint32_t>{1, 178, 255, 253}));
        EXPECT_EQ(args(out.calls[4], 4),
                  (std::vector<uint32_t>{1, static_cast<uint32_t>(c.light1[0]), static_cast<uint32_t>(c.light1[1]),
                                         static_cast<uint32_t>(c.light1[2])}));
        EXPECT_EQ(args(out.calls[5], 3), (std::vector<uint32_t>{53, 29, 10}));
    }
    check_light_set_prelude({0x801EA858, 1});
}

// 0x801E3C64 and 0x801EABA4 (two functions): the object created under the
// task of 0x8038D8CC with descriptor 0x8038D88C, collected, bank 1082 entry 2;
// its second kind record gets exactly (0.0, 0.0, 65.0), yaw 0, scales 1.0,
// render flags 0x400, the four game-state colour bytes and 0xC01DA0E8; 2.
// 0x801E3A08 does the same under task A with its first record.
TEST_F(SceneSetup84, TheTrackThreeObjectsArePosedTintedAndPointedAtTheRenderData) {
    const uint32_t task = 0x80610000;
    const uint8_t tint[4] = {0x12, 0x9A, 0x5E, 0xF1};
    for (const uint32_t address : {0x801E3C64u, 0x801EABA4u}) {
        cast.build_objects(2);
        mem.write_u32(0x8038D8CC, task);
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(0x801BCB22 + i, tint[i]);
        const uint32_t r = EventCast::record(0);
        const HandlerOutcome out = run_handler(
            address, 24,
            {{r + 4, 12}, {r + 0x12, 2}, {r + 0x18, 12}, {r + 0x24, 4}, {r + 0x30, 4}, {r + 0x4C, 4}}
        );
        EXPECT_EQ(out.v0, 2) << std::hex << address;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s6::create_object_address, s6::collect_task_objects_address,
                                                                     s11::set_indexed_object_bank_entry_address}));
        EXPECT_EQ(args(out.calls[0], 2), (std::vector<uint32_t>{task, 0x8038D88C}));
        EXPECT_EQ(out.calls[1].a0, task);
        EXPECT_EQ(args(out.calls[2], 4), (std::vector<uint32_t>{task, 0, 1082, 2}));
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC), mem.f32(r + 0x18), mem.f32(r + 0x1C),
                                      mem.f32(r + 0x20)}),
                  (std::vector<float>{0.0f, 0.0f, 65.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(mem.u16(r + 0x12), 0u);
        EXPECT_EQ(mem.u32(r + 0x24), 0x400u);
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(r + 0x4C + i), tint[i]) << i;
        EXPECT_EQ(mem.u32(r + 0x30), 0xC01DA0E8u);
    }
    for (const auto& row : rows::spawn_bank_object) check_spawn_bank_object(row);
}

// 0x801E3BA0 and 0x801EAB4C by track 2's first-machine state {-1, 0, 1} and
// the buffer loads' answers {0, 1}: at 0 and -1, 0 and nothing loaded; at 1,
// the banks (609, 167 / 609 only) each counted, each buffer's size word
// (0x3000, 0x1800) stored before its load, the buffer counted only after a
// load that answered non-zero; 1.
TEST_F(SceneSetup84, TheLoadsWaitForTrackTwoAndCountOnlyTheBuffersThatLoaded) {
    const uint32_t load = s60::load_bank_resources_address, count = s285::count_bank_record_address;
    const uint32_t buffer = s60::load_bank_resource_into_buffer_address, counted = s285::next_effect_slot_ok_address;
    std::vector<uint32_t> sizes;
    for (const int32_t state : {-1, 0, 1}) {
        for (const int32_t loads : {0, 1}) {
            const std::string at_case = "state " + std::to_string(state) + " loads " + std::to_string(loads);
            world->set_state(2, 0, state);
            world->stand_in_for(60, buffer, [&, loads](uint8_t*, zephr_context* c) {
                sizes.push_back(mem.u32(static_cast<uint32_t>(c->r5) + 4));
                c->r2 = static_cast<uint32_t>(loads);
            });
            for (const uint32_t r : {0x8038DF70u, 0x8038DF7Cu}) mem.write_u32(r + 4, 0x77);
            sizes.clear();
            HandlerOutcome out = run_handler(0x801E3BA0, 24, {{0x8038DF70 + 4, 4}, {0x8038DF7C + 4, 4}});
            EXPECT_EQ(out.v0, state > 0 ? 1 : 0) << at_case;
            std::vector<uint32_t> expected = {s60::get_event_track_address};
            if (state > 0) {
                expected.insert(expected.end(), {load, count, load, count, buffer});
                if (loads) expected.push_back(counted);
                expected.push_back(buffer);
                if (loads) expected.push_back(counted);
            }
            ASSERT_EQ(call_addresses(out.calls), expected) << at_case;
            EXPECT_EQ(out.calls[0].a0, 2u);
            if (state > 0) {
                EXPECT_EQ(args(out.calls[1], 2), (std::vector<uint32_t>{609, 0x8038DD90})) << at_case;
                EXPECT_EQ(args(out.calls[3], 2), (std::vector<uint32_t>{167, 0x8038DDA8})) << at_case;
                EXPECT_EQ(args(out.calls[5], 2), (std::vector<uint32_t>{1084, 0x8038DF70})) << at_case;
                EXPECT_EQ(args(out.calls[loads ? 7 : 6], 2), (std::vector<uint32_t>{1085, 0x8038DF7C})) << at_case;
                EXPECT_EQ(sizes, (std::vector<uint32_t>{0x3000, 0x1800})) << at_case;
            } else {
                EXPECT_EQ(mem.u32(0x8038DF70 + 4), 0x77u) << at_case;
            }
            out = run_handler(0x801EAB4C, 24);
            EXPECT_EQ(out.v0, state > 0 ? 1 : 0) << at_case;
            expected = {s60::get_event_track_address};
            if (state > 0) expected.insert(expected.end(), {load, count});
            ASSERT_EQ(call_addresses(out.calls), expected) << at_case;
            if (state > 0) {
                EXPECT_EQ(args(out.calls[1], 2), (std::vector<uint32_t>{609, 0x8038DD90})) << at_case;
            }
        }
    }
}

// 0x801E48E4 at 13.399999 s: kind 1 at (1.0, 6.0, -39.0), rotation
// (0, 23, 0), scales [+0x12BF4] twice; kind 0 at (-4.0, 13.0, -40.0),
// (0, 31, 19), [+0x12BF8] and 0.5; kind 0 at (-4.0, 8.0, -40.0), (0, 7, 37),
// [+0x12BFC] and 0.5; white, 3, 2 cycles each; 20 (19 a microsecond before).
TEST_F(SceneSetup84, TheTripleCueSpawnsItsThreeEffectsInOrder) {
    world->set_clock_us(13'399'998);
    HandlerOutcome out = run_handler(0x801E48E4, eo::effect_b_frame_size, {}, eo::effect_b_frame_ra);
    EXPECT_EQ(out.v0, 19);
    EXPECT_EQ(out.calls.size(), 1u);
    world->set_clock_us(13'399'999);
    out = run_handler(0x801E48E4, eo::effect_b_frame_size, {}, eo::effect_b_frame_ra);
    EXPECT_EQ(out.v0, 20);
    ASSERT_EQ(out.calls.size(), 4u);
    const struct {
        uint32_t kind;
        float x, y, z;
        uint32_t ry, rz;
        float scale_a, scale_b;
    } spawns[] = {{1, 1.0f, 6.0f, -39.0f, 23, 0, float_at(0x12BF4), float_at(0x12BF4)},
                  {0, -4.0f, 13.0f, -40.0f, 31, 19, float_at(0x12BF8), 0.5f},
                  {0, -4.0f, 8.0f, -40.0f, 7, 37, float_at(0x12BFC), 0.5f}};
    for (int i = 0; i < 3; ++i) {
        const testbench::ServiceCall& c = out.calls[1 + i];
        const auto& e = spawns[i];
        EXPECT_EQ(c.address, s60::spawn_event_effect_b_address);
        EXPECT_EQ(args(c, 4), (std::vector<uint32_t>{e.kind, bits(e.x), bits(e.y), bits(e.z)})) << i;
        std::vector<uint32_t> words;
        for (int w = 0; w < 13; ++w) words.push_back(stack_word(1 + i, w));
        EXPECT_EQ(words, (std::vector<uint32_t>{0, e.ry, e.rz, bits(e.scale_a), bits(e.scale_b), 255, 255, 255, 255, 255, 255, 3, 2}))
            << i;
    }
}

// The placements: without the actor's object the own state and nothing
// written or posted; with it the position, the yaw and the motion in one
// call. 0x801EDBF0 has no gate: it also hides the attached child and gives
// 17, and a missing object only skips its stores.
TEST_F(SceneSetup84, ThePlacementsWaitForTheirObjectThenPlaceAndPost) {
    const struct {
        uint32_t address, n;  // n: the chain position
        bool gated;
        float x, y, z;
        uint32_t yaw;
        std::vector<uint32_t> post;
        int32_t own, next;
    } cases[] = {
        {0x801E6018, 3, true, float_at(0x12C48), float_at(0x12C4C), float_at(0x12C50), 0, {2, 0x0320003C, 0, 1}, 1, 2},
        {0x801EAEF8, 1, true, 10.5f, 0.0f, -42.0f, 0x1800, {0, 0x03480034, 0, 0}, 2, 3},
        {0x801ED6E4, 3, true, float_at(0x12EEC), float_at(0x12EF0), float_at(0x12EF4), 0, {2, 0x0320004B, 0, 1}, 1, 2},
        {0x801EDBF0, 3, false, 35.0f, 0.0f, float_at(0x12EF8), 5916, {2, 0x03200052, 0, 1}, 17, 17},
    };
    for (const auto& c : cases) {
        cast.build_chain(4);
        cast.remove_object(c.n);
        HandlerOutcome out = run_motion_frame(c.address);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
        std::vector<uint32_t> calls = {s60::post_actor_motion_address};
        if (!c.gated) calls.push_back(s60::event_actor18_set_option1_address);
        EXPECT_EQ(call_addresses(out.calls), c.gated ? std::vector<uint32_t>{} : calls) << std::hex << c.address;
        cast.build_chain(4);
        const uint32_t kind = EventCast::kind(c.n);
        out = run_motion_frame(c.address, {{kind + 4, 12}, {kind + 0x12, 2}});
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}),
                  (std::vector<float>{c.x, c.y, c.z}))
            << std::hex << c.address;
        EXPECT_EQ(mem.u16(kind + 0x12), c.yaw) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls), calls) << std::hex << c.address;
        EXPECT_EQ(args(out.calls[0], 4), c.post) << std::hex << c.address;
        EXPECT_EQ(stack_word(0, 0), bits(1.0f));
        if (!c.gated) {
            EXPECT_EQ(out.calls[1].a0, 0u);
        }
    }
}

// The phase-word stores (0 into +0x10FF0, +0x110F8, +0x1187C, +0x118FC,
// +0x11A4C; 3 into +0x11A4C for 0x801EDF98), and the two clock-0 handlers
// that clear a phase word on their first call.
TEST_F(SceneSetup84, ThePhaseWordsAreSetByTheirStoresAndClockZeroClears) {
    const struct {
        uint32_t address, offset, value;
        int32_t n;
    } stores[] = {{0x801E3E48, 0x10FF0, 0, 10}, {0x801E5320, 0x110F8, 0, 5},  {0x801E57B0, 0x110F8, 0, 19},
                  {0x801EB13C, 0x1187C, 0, 15}, {0x801EB39C, 0x1187C, 0, 19}, {0x801EB67C, 0x1187C, 0, 27},
                  {0x801ECE84, 0x118FC, 0, 60}, {0x801EDD24, 0x11A4C, 0, 19}, {0x801EE788, 0x11A4C, 0, 39},
                  {0x801EDF98, 0x11A4C, 3, 23}};
    for (const auto& s : stores) {
        mem.write_u32(at(s.offset), 0x55);
        const HandlerOutcome out = run_handler(s.address, 0, {{at(s.offset), 4}});
        EXPECT_EQ(out.v0, s.n) << std::hex << s.address;
        EXPECT_EQ(mem.u32(at(s.offset)), s.value) << std::hex << s.address;
        EXPECT_TRUE(out.calls.empty());
    }
    world->set_clock_us(0);
    const struct {
        uint32_t address, offset;
        int32_t next;
    } clears[] = {{0x801EBBBC, 0x118FC, 15}, {0x801EE954, 0x11A4C, 44}};
    for (const auto& c : clears) {
        mem.write_u32(at(c.offset), 0x55);
        const HandlerOutcome out = run_handler(c.address, 24, {{at(c.offset), 4}});
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        EXPECT_EQ(mem.u32(at(c.offset)), 0u) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 0}));
    }
}

// The phased handlers' edges: 0x801E58B8 with its word at 0 gives 22 for
// ever; 0x801EB3B4 at 4 and ready gives 20 with the word kept, at 9 gives
// 19; the bounded switches give N from their table size up (0x801E6D88 at 7
// gives 31, 0x801EC85C at 7 gives 44); 0x801EC85C at 5 and not busy clears
// actor 17's target before it posts (1, 0x0348003E, 0, 0x100, 6.0) and
// gives 45 twice with the word still 5; 0x801ECE9C at 5 gives 61 posting
// nothing; 0x801ED53C at 2 gives 77 without asking actor 17; 0x801EDFB4
// passes three calls from 0 before it asks actor 18.
TEST_F(SceneSetup84, ThePhasedHandlersEdges) {
    const uint32_t busy17 = s60::event_actor17_busy_address, busy18 = s60::event_actor18_busy_address;
    const uint32_t ready1 = s60::event_actor01_is_ready_address;
    const struct {
        uint32_t address, offset, word;
        bool busy, ready;
        int32_t v0;
        uint32_t word_after;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0x801E58B8, 0x110F8, 0, false, true, 22, 0, {}},
        {0x801E58B8, 0x110F8, 0, false, true, 22, 0, {}},
        {0x801EB3B4, 0x1187C, 4, false, true, 20, 4, {ready1}},
        {0x801EB3B4, 0x1187C, 4, false, false, 19, 4, {ready1}},
        {0x801EB3B4, 0x1187C, 9, false, true, 19, 9, {}},
        {0x801EB694, 0x1187C, 5, false, true, 27, 5, {}},
        {0x801E6D88, 0x111D4, 7, false, true, 31, 7, {}},
        {0x801E6D88, 0x111D4, 5, false, true, 31, 5, {}},
        {0x801EC85C, 0x118FC, 7, false, true, 44, 7, {}},
        {0x801EC85C, 0x118FC, 6, false, true, 44, 6, {}},
        {0x801EC85C, 0x118FC, 5, false, true, 45, 5, {busy17, s60::event_actor17_set_target_address, s60::post_actor_motion_address}},
        {0x801EC85C, 0x118FC, 5, false, true, 45, 5, {busy17, s60::event_actor17_set_target_address, s60::post_actor_motion_address}},
        {0x801ECE9C, 0x118FC, 5, false, true, 61, 5, {busy17}},
        {0x801ECE9C, 0x118FC, 6, false, true, 60, 6, {}},
        {0x801ED53C, 0x118FC, 2, true, false, 77, 2, {s60::event_actor17_set_target_address}},
        {0x801EDFB4, 0x11A4C, 0, true, false, 23, 1, {}},
        {0x801EDFB4, 0x11A4C, 1, true, false, 23, 2, {}},
        {0x801EDFB4, 0x11A4C, 2, true, false, 23, 3, {}},
        {0x801EDFB4, 0x11A4C, 3, true, false, 23, 3, {busy18}},
        {0x801EDFB4, 0x11A4C, 3, false, false, 24, 3, {busy18, s60::post_actor_motion_address}},
    };
    for (const auto& c : cases) {
        for (const uint32_t a : {s60::event_actor01_busy_address, busy17, busy18}) world->set_answer(a, c.busy);
        for (const uint32_t a : {ready1, s60::event_actor17_is_ready_address, s60::event_actor18_is_ready_address})
            world->set_answer(a, c.ready);
        mem.write_u32(at(c.offset), c.word);
        const HandlerOutcome out = run_handler(c.address, eo::step_word_script_frame_size, {{at(c.offset), 4}},
                                               eo::step_word_script_frame_ra);
        const std::string at_case = std::to_string(c.v0) + " at " + std::to_string(c.word);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address << " " << at_case;
        EXPECT_EQ(mem.u32(at(c.offset)), c.word_after) << std::hex << c.address << " " << at_case;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.address << " " << at_case;
        if (c.address == 0x801EC85C && c.word == 5) {
            EXPECT_EQ(out.calls[1].a0, 0u);
            EXPECT_EQ(args(out.calls[2], 4), (std::vector<uint32_t>{1, 0x0348003E, 0, 0x100}));
            EXPECT_EQ(stack_word(2, 0), bits(6.0f));
        }
        if (c.address == 0x801EDFB4 && c.v0 == 24) {
            EXPECT_EQ(args(out.calls[1], 4), (std::vector<uint32_t>{2, 0x03200051, 0, 0x100}));
            EXPECT_EQ(stack_word(1, 0), bits(6.0f));
        }
    }
}

}  // namespace
}  // namespace section84
