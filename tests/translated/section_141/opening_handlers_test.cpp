// Section 141's opening handlers with their expected values: the effect
// sequence over every step, the growth of object 9, the fixed shot and its
// timer restart, the bank and buffer loads and the ten-object set-up (golden).
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "section141_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/memory.h"

namespace section141 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t effect_step = 0x801E57E8;
constexpr uint32_t spawn = s60::spawn_event_effect_g_801C81F0_address;

class OpeningHandlers : public Section141Test {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines after it already use the world to record
        // services.
        Section141Test::SetUp();
        world->record(60, spawn);
        world->record(285, s285::start_shot_timer_b_address);
    }
};

TEST_F(OpeningHandlers, EffectSequenceSpawnsItsStepsEffectsThenAdvances) {
    // The step table: x (a module float, or the constant -2.5) and z of each effect.
    const float m = 0.0f;  // marks an x read from the module float beside it
    // Keyed by the step counter on entry. Steps 20 to 32 repeat the z values of steps 0 to 12,
    // with one more effect at step 28, which gives 9 + 10 = 19 effects. A non-zero address means x
    // is read from the module; zero means the float beside it is x itself.
    const std::map<int32_t, std::vector<std::pair<std::pair<float, uint32_t>, float>>> table = {
        {0, {{{m, 0x801E5A20}, 37.8f}, {{-2.5f, 0}, 31.3f}}},
        {3, {{{m, 0x801E5A24}, 35.4f}, {{m, 0x801E5A28}, 41.6f}}},
        {5, {{{m, 0x801E5A2C}, 35.5f}}},
        {8, {{{m, 0x801E5A30}, 31.7f}}},
        {10, {{{m, 0x801E5A34}, 33.1f}, {{m, 0x801E5A38}, 34.2f}}},
        {12, {{{m, 0x801E5A3C}, 34.0f}}},
        {20, {{{m, 0x801E5A40}, 37.8f}, {{-2.5f, 0}, 31.3f}}},
        {23, {{{m, 0x801E5A44}, 35.4f}, {{m, 0x801E5A48}, 41.6f}}},
        {25, {{{m, 0x801E5A4C}, 35.5f}}},
        {28, {{{m, 0x801E5A50}, 31.7f}, {{m, 0x801E5A54}, 32.8f}}},
        {30, {{{m, 0x801E5A58}, 33.1f}, {{m, 0x801E5A5C}, 34.2f}}},
        {32, {{{m, 0x801E5A60}, 34.0f}}},
    };
    size_t spawned = 0;
    // The range runs past both ends of the table: -1 and 33 to 40 spawn nothing but must still
    // raise the counter by one.
    for (int32_t k = -1; k <= 40; ++k) {
        mem.write_u32(effect_step, static_cast<uint32_t>(k));
        const HandlerOutcome out = run_handler(0x801E2CFC, 40, with_service_frames_below({{effect_step, 4}}, 40), 0x24);
        // The raised counter decides the step: on entry with 32 it becomes 33 and the handler
        // stays at 2; on entry with 33 it becomes 34 and the handler goes on to 3.
        EXPECT_EQ(out.v0, k + 1 < 34 ? 2 : 3) << k;
        EXPECT_EQ(static_cast<int32_t>(mem.u32(effect_step)), k + 1) << k;
        const auto step = table.find(k);
        // A step that is not in the table must make no calls at all, so gaps such as 1 and 2 are
        // tested too.
        const size_t expected = step == table.end() ? 0 : step->second.size();
        ASSERT_EQ(out.calls.size(), expected) << k;
        spawned += expected;
        for (size_t i = 0; i < expected; ++i) {
            const auto& [x, z] = step->second[i];
            const testbench::ServiceCall& c = out.calls[i];
            EXPECT_EQ(c.address, spawn);
            EXPECT_EQ(c.f12, x.second != 0 ? float_at(x.second) : x.first) << k << " " << i;
            EXPECT_EQ(c.f14, 0.0f);
            EXPECT_EQ(c.a2, bits(z)) << k << " " << i;
            EXPECT_EQ(c.a3, bits(1.0f));
            // The call has eight arguments. The first four are checked in registers above, and
            // these are the four stack words of call i: three floats as bit patterns, then the
            // integer 40.
            EXPECT_EQ((std::vector<uint32_t>{stack_word(i, 0), stack_word(i, 1), stack_word(i, 2), stack_word(i, 3)}),
                      (std::vector<uint32_t>{bits(1.0f), bits(1.0f), bits(0.5f), 40u}))
                << k;
        }
    }
    // Totals the loop, so an entry dropped from the table or a key outside the tested range is
    // noticed.
    EXPECT_EQ(spawned, 19u);
}

TEST_F(OpeningHandlers, ObjectNineGrowsForThirtyFramesAndIsHiddenOnTheThirtieth) {
    const uint32_t record = EventCast::record(9), object = EventCast::array_object(9);
    for (uint32_t n : {0u, 1u, 15u, 29u, 30u}) {
        // Set back to 1 before each count, so that the 0 at the thirtieth frame must come from
        // that call.
        mem.write_u8(object + 0x22, 1);
        const bool reached = n == 30;
        set_frames(n, reached);
        // Eight bytes cover the two growing floats at +0x18 and +0x1C. The byte at +0x22 may
        // change only in the reached case.
        std::vector<GuestRange> allowed = {{record + 0x18, 8}};
        if (reached) allowed.push_back({object + 0x22, 1});
        const HandlerOutcome out = run_handler(0x801E2B54, 24, allowed);
        EXPECT_EQ(out.v0, reached ? 5 : 4) << n;
        // Kept as a division followed by a multiplication, because the results are compared
        // exactly and a shortened form could round differently. For n = 15 this is 0.5 * 30 = 15.
        const float v = static_cast<float>(n) / 30.0f * 30.0f;
        EXPECT_EQ(mem.f32(record + 0x18), v) << n;
        EXPECT_EQ(mem.f32(record + 0x1C), v) << n;
        EXPECT_EQ(mem.u8(object + 0x22), reached ? 0u : 1u) << n;
        std::vector<uint32_t> calls = {s60::event_frames_since_address, s60::event_frame_counter_reached_address};
        if (reached) calls.push_back(s60::stop_event_frame_counter_address);
        ASSERT_EQ(call_addresses(out.calls), calls) << n;
        // The end test asks about the same counter, 3 and 0, that is stopped below, with a limit
        // of 30 frames.
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2}),
                  (std::vector<uint32_t>{3, 0, 30}));
        if (reached) {
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{3, 0}));
        }
    }
    EXPECT_EQ(mem.f32(record + 0x18), 30.0f);
}

TEST_F(OpeningHandlers, FixedShotFromEightPointThreeSecondsAndTimerRestartAtTenPointThree) {
    const uint32_t scalar = s285::set_camera_scalar_address, eye = s285::set_camera_eye_address,
                   target = s285::set_camera_target_address, restart = s285::start_shot_timer_b_address;
    const uint32_t clock = s60::event_clock_reached_us_address;
    struct Case {
        uint64_t us;
        int32_t v0;
        std::vector<uint32_t> calls;
    };
    // The later time is asked first. Before 10.3 s that answer is no, so the 8.3 s question
    // follows and, once it is reached, the shot is set again on every call. At 10.3 s the first
    // answer is yes, and the handler restarts the timer without asking again or setting the shot.
    const Case cases[] = {
        {8'299'999, 2, {clock, clock}},
        {8'300'000, 2, {clock, clock, scalar, eye, target}},
        {10'299'999, 2, {clock, clock, scalar, eye, target}},
        {10'300'000, 3, {clock, restart}},
    };
    // The shot's module floats +0x3D74..+0x3D84.
    const float shot[5] = {0.75f, -12.5f, 40.25f, 3.5f, -6.0f};
    for (uint32_t i = 0; i < 5; ++i) mem.write_f32(0x801E5954 + 4 * i, shot[i]);
    for (const Case& c : cases) {
        world->set_clock_us(c.us);
        const HandlerOutcome out = run_handler(0x801E1D00, 24, with_service_frames_below({}, 24));
        EXPECT_EQ(out.v0, c.v0) << c.us;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << c.us;
        EXPECT_EQ(out.calls[0].a1, 10'300'000u);
        // Cases with fewer than five calls set no shot, so the indexes below would run past the
        // end of the list.
        if (c.calls.size() < 5) continue;
        EXPECT_EQ(out.calls[1].a1, 8'300'000u);
        EXPECT_EQ(out.calls[2].f12, shot[0]);
        EXPECT_EQ(out.calls[3].f12, shot[1]);
        EXPECT_EQ(out.calls[3].f14, shot[2]);
        // The third coordinate of the eye and of the target is a constant in the handler, not one
        // of the five floats replaced above.
        EXPECT_EQ(out.calls[3].a2, bits(-74.1f));
        EXPECT_EQ(out.calls[4].f12, shot[3]);
        EXPECT_EQ(out.calls[4].f14, shot[4]);
        EXPECT_EQ(out.calls[4].a2, bits(18.7f));
    }
}

TEST_F(OpeningHandlers, BanksLoadAndBuffersCountAsEffectSlotsOnlyWhenLoadedNow) {
    for (uint32_t a : {s60::load_bank_resources_address}) world->record(60, a);
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world->record(285, a);
    const uint32_t buffer = s60::load_bank_resource_into_buffer_address, slot = s285::next_effect_slot_ok_address;
    // Both answers of the buffer load are tried: 0 must skip the slot call and 1 must bring one
    // after each of the two loads.
    for (int loaded_now : {0, 1}) {
        std::vector<uint32_t> sizes_at_load;
        // Reads the word at +4 of the record passed in r5 while the load is being called. This
        // proves the size is stored before the call; a look at memory afterwards could not tell
        // the order.
        world->stand_in_for(60, buffer, [&](uint8_t* r, zephr_context* c) {
            sizes_at_load.push_back(zephr::load_u32(r, static_cast<uint32_t>(c->r5) + 4));
            c->r2 = loaded_now;
        });
        // Cleared on each pass, so that sizes left by the first pass cannot satisfy the second.
        mem.write_u32(0x8038DF74, 0);
        mem.write_u32(0x8038DF80, 0);
        const HandlerOutcome out = run_handler(0x801E1FC4, 24, with_service_frames_below({{0x8038DF74, 4}, {0x8038DF80, 4}}, 24));
        EXPECT_EQ(out.v0, 1);
        std::vector<uint32_t> calls = {s60::load_bank_resources_address, s285::count_bank_record_address, buffer};
        if (loaded_now) calls.push_back(slot);
        calls.push_back(buffer);
        if (loaded_now) calls.push_back(slot);
        ASSERT_EQ(call_addresses(out.calls), calls) << loaded_now;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{1136, 0x8038DD90}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{888, 0x8038DF70}));
        // With a slot call between the loads the second load is call 4, otherwise call 3.
        const testbench::ServiceCall& second = out.calls[loaded_now ? 4 : 3];
        EXPECT_EQ((std::vector<uint32_t>{second.a0, second.a1}), (std::vector<uint32_t>{1137, 0x8038DF7C}));
        EXPECT_EQ(sizes_at_load, (std::vector<uint32_t>{2048, 4096}));
    }
}

TEST_F(OpeningHandlers, SetUpCreatesTheTenObjectsAndWritesTheirRecords) {
    const uint32_t create = s6::create_object_address, collect = s6::collect_task_objects_address,
                   entry = s11::set_indexed_object_bank_entry_address, resolve = s11::resolve_bank_entry_address_address;
    std::vector<std::vector<uint32_t>> copies;  // each descriptor's words as create_object sees them
    world->stand_in_for(6, create, [&](uint8_t* rd, zephr_context* c) {
        const uint32_t d = static_cast<uint32_t>(c->r5);
        copies.push_back({zephr::load_u32(rd, d), zephr::load_u32(rd, d + 4), zephr::load_u32(rd, d + 8),
                          zephr::load_u32(rd, d + 12)});
        c->r2 = 1;
    });
    world->record(6, collect);
    // Section 11 is loaded before its two services are recorded.
    load_section(11);
    for (uint32_t a : {entry, resolve}) world->record(11, a);
    constexpr uint32_t task = 0x80431230;
    // The handler takes its task from this word, and the same value is expected as the first
    // argument of all 21 calls.
    mem.write_u32(0x8038D8CC, task);
    // The eight descriptors at +0x3B58, each word distinct.
    for (uint32_t w = 0; w < 32; ++w) mem.write_u32(0x801E5738 + 4 * w, 0xD0C00000u + w);
    // All ten start at 1, so the two objects that must be hidden show a change and the other eight
    // show that they were left alone.
    for (uint32_t k = 0; k < 10; ++k) mem.write_u8(EventCast::array_object(k) + 0x22, 1);
    const uint32_t r9 = EventCast::record(9);
    const uint32_t before_r9_00 = mem.u32(r9);  // the half-word +0x00 is written, +0x02 is not

    std::vector<GuestRange> allowed;
    // Every object gets a position, the three floats from +4, and a half-word at +0x12. The loops
    // that follow add the fields which only some objects receive.
    for (uint32_t k = 0; k < 10; ++k) {
        const uint32_t r = EventCast::record(k);
        allowed.push_back({r + 4, 12});
        allowed.push_back({r + 0x12, 2});
    }
    // Objects 6, 7 and 8 are missing on purpose: their scales must not be written.
    for (uint32_t k : {0u, 1u, 2u, 3u, 4u, 5u, 9u}) allowed.push_back({EventCast::record(k) + 0x18, 12});
    for (uint32_t k : {5u, 6u, 7u, 8u, 9u}) allowed.push_back({EventCast::record(k) + 0x24, 4});
    for (uint32_t k : {5u, 6u, 7u, 8u, 9u}) allowed.push_back({EventCast::record(k) + 0x30, 4});  // 9: cleared
    for (uint32_t k : {5u, 6u, 7u, 8u, 9u}) allowed.push_back({EventCast::record(k) + 0x48, 4});
    // The second colour at +0x4C, and below it the hiding, apply to objects 8 and 9 only.
    for (uint32_t k : {8u, 9u}) allowed.push_back({EventCast::record(k) + 0x4C, 4});
    for (uint32_t k : {8u, 9u}) allowed.push_back({EventCast::array_object(k) + 0x22, 1});
    allowed.push_back({r9, 2});
    allowed.push_back({r9 + 0x10, 2});
    allowed.push_back({r9 + 0x14, 2});
    allowed.push_back({r9 + 0x28, 4});
    allowed.push_back({r9 + 0x2C, 2});
    const HandlerOutcome out = run_handler(0x801E2054, 160, with_service_frames_below(allowed, 160), 0x9C);
    EXPECT_EQ(out.v0, 2);

    // The order fixes the indexes used below: calls 0 to 9 create, 10 collects, 11 to 19 set bank
    // entries and 20 resolves one address.
    std::vector<uint32_t> calls(10, create);
    calls.push_back(collect);
    calls.insert(calls.end(), 9, entry);
    calls.push_back(resolve);
    ASSERT_EQ(call_addresses(out.calls), calls);
    // Offsets from the module's start, one for each object. Objects 0 to 5 share a descriptor, 6
    // and 9 share another, and 7 and 8 a third.
    const uint32_t descriptor_of[10] = {0x3B68, 0x3B68, 0x3B68, 0x3B68, 0x3B68, 0x3B68, 0x3B98, 0x3BA8, 0x3BA8, 0x3B98};
    const uint32_t frame_low = sp() - 160;
    for (uint32_t k = 0; k < 10; ++k) {
        const testbench::ServiceCall& c = out.calls[k];
        EXPECT_EQ(c.a0, task);
        // The pointer must lie inside the handler's 160-byte frame, which shows that a copy is
        // passed and not the module's own descriptor.
        EXPECT_GE(c.a1, frame_low) << "a copy in the frame, " << k;
        EXPECT_LT(c.a1 + 16, sp()) << k;
        const uint32_t d = 0x801E1BE0 + descriptor_of[k];
        // The module's descriptors are not in the allowed ranges, so they still hold the numbered
        // words and can be compared after the run.
        EXPECT_EQ(copies.at(k), (std::vector<uint32_t>{mem.u32(d), mem.u32(d + 4), mem.u32(d + 8), mem.u32(d + 12)}))
            << k;
    }
    EXPECT_EQ(out.calls[10].a0, task);
    // Bank entries for objects 0 to 8, all from bank 1136. Objects 0 and 2 share entry 6, and 1
    // and 3 share entry 7. Object 9 is not in this list; its address at +0x40 comes from the
    // resolve call with 888.
    const uint32_t entries[9] = {6, 7, 6, 7, 0, 2, 3, 4, 8};
    for (uint32_t k = 0; k < 9; ++k) {
        const testbench::ServiceCall& c = out.calls[11 + k];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{task, k, 1136, entries[k]}));
    }
    const testbench::ServiceCall& r = out.calls[20];
    EXPECT_EQ((std::vector<uint32_t>{r.a0, r.a1, r.a2, r.a3}), (std::vector<uint32_t>{task, r9 + 0x40, 888, 0}));

    // The records, element by element.
    struct Expected {
        float z;
        bool scale;
        // Zero here means that the value is not compared, not that zero is expected. Object 9's
        // +0x30 is really cleared and is therefore checked on its own after the loop.
        uint32_t word30, word24;
        // Bytes at +0x48 and +0x4C. An empty list skips the comparison, and the allowed ranges
        // then guard the field against writes.
        std::vector<uint8_t> colour, second;
        bool hidden;
    };
    const Expected expected[10] = {
        {125.0f, true, 0, 0, {}, {}, false},
        {125.0f, true, 0, 0, {}, {}, false},
        {-125.0f, true, 0, 0, {}, {}, false},
        {-125.0f, true, 0, 0, {}, {}, false},
        {0.0f, true, 0, 0, {}, {}, false},
        {0.0f, true, 0xC01D9768, 0x100, {255, 255, 255, 255}, {}, false},
        {0.0f, false, 0xC01D96C8, 0x100, {255, 255, 255, 255}, {}, false},
        {0.0f, false, 0xC01DA058, 0x100, {255, 255, 255, 127}, {}, false},
        {0.0f, false, 0xC01DA0B8, 0x300, {0, 0, 0, 127}, {63, 93, 41, 127}, true},
        {0.0f, true, 0, 0x300, {0, 200, 255, 127}, {255, 255, 255, 127}, true},
    };
    for (uint32_t k = 0; k < 10; ++k) {
        const Expected& e = expected[k];
        const uint32_t rec = EventCast::record(k);
        EXPECT_EQ(mem.u32(rec + 4), 0u) << k;
        EXPECT_EQ(mem.u32(rec + 8), 0u) << k;
        EXPECT_EQ(mem.f32(rec + 0xC), e.z) << k;
        EXPECT_EQ(mem.u16(rec + 0x12), 0u) << k;
        // The scale flag is part of the loop condition, so objects without a scale skip the loop
        // entirely.
        for (uint32_t i = 0; i < 3 && e.scale; ++i) EXPECT_EQ(mem.f32(rec + 0x18 + 4 * i), 1.0f) << k;
        if (e.word30 != 0) {
            EXPECT_EQ(mem.u32(rec + 0x30), e.word30) << k;
        }
        if (e.word24 != 0) {
            EXPECT_EQ(mem.u32(rec + 0x24), e.word24) << k;
        }
        for (uint32_t i = 0; i < e.colour.size(); ++i) EXPECT_EQ(mem.u8(rec + 0x48 + i), e.colour[i]) << k;
        for (uint32_t i = 0; i < e.second.size(); ++i) EXPECT_EQ(mem.u8(rec + 0x4C + i), e.second[i]) << k;
        EXPECT_EQ(mem.u8(EventCast::array_object(k) + 0x22), e.hidden ? 0u : 1u) << k;
    }
    // Object 9's special words.
    EXPECT_EQ(mem.u32(r9 + 0x30), 0u);
    EXPECT_EQ(mem.u32(r9 + 0x28), 0x801D9908u);
    EXPECT_EQ(mem.u16(r9), 0u);
    // Guest memory is big-endian, so the half-word at +2 is the low half of the word saved before
    // the run. It must survive the clearing of the half-word at +0.
    EXPECT_EQ(mem.u16(r9 + 2), before_r9_00 & 0xFFFF);
    EXPECT_EQ(mem.u16(r9 + 0x2C), 0u);
    EXPECT_EQ(mem.u16(r9 + 0x10), 0x800u);
    EXPECT_EQ(mem.u16(r9 + 0x14), 0u);
}

}  // namespace
}  // namespace section141
