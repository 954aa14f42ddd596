// Section 129's light fades and light directions, the walker 1 save and
// restore around the far move, the bank and buffer loads, and the set-up of
// the 23 scene objects against the module's field table.
#include <gtest/gtest.h>

#include "section129_fixture.h"
#include "velquora/event_overlay/section_129_rows.h"

namespace section129 {
namespace {

using testbench::EventCast;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

class Lights : public Section129Test {
protected:
    // Shorthand for the handlers run with the value 24. A handler that needs other arguments, such
    // as the blackout's, calls run_handler directly.
    HandlerOutcome run(uint32_t address, std::vector<testbench::GuestRange> allowed = {}) {
        return run_handler(address, 24, with_service_frames_below(std::move(allowed), 24));
    }
};

// (handler, n) -> the light colour written, or the stop with no write.
TEST_F(Lights, ColourFadesWriteFromTheCountAndStopWithoutTheirEndValue) {
    // The first two fades fit a linear ramp rounded down: n = 29 of 30 gives 29 * 150 / 30 = 145,
    // and n = 59 of 60 gives 150 + 59 * 50 / 60 = 199. The first fade stops after 145, and 150 is
    // first written by the second handler at n = 0.
    const struct {
        uint32_t address, frames, n;
        int32_t v0;
        uint32_t light;
        std::vector<uint32_t> colour;  // empty: the stop
    } cases[] = {
        {0x801E25DC, 30, 0, 4, 0, {0, 0, 0}},       {0x801E25DC, 30, 29, 4, 0, {145, 145, 145}},
        {0x801E25DC, 30, 30, 5, 0, {}},             {0x801E274C, 60, 0, 6, 0, {150, 150, 150}},
        {0x801E274C, 60, 59, 6, 0, {199, 199, 199}}, {0x801E274C, 60, 60, 7, 0, {}},
        {0x801E28F0, 30, 29, 8, 1, {0, 96, 246}},    {0x801E28F0, 30, 30, 9, 1, {}},
    };
    for (const auto& c : cases) {
        // The second argument is the answer to whether the count has been reached. It is derived
        // from the same n, so the two counter services cannot contradict each other within a case.
        set_frames(c.n, c.n >= c.frames);
        const HandlerOutcome out = run(c.address);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address << std::dec << " " << c.n;
        // The list stays empty for a stop row, which tells the check below to expect no colour
        // call.
        std::vector<uint32_t> light_rgb;
        if (!c.colour.empty()) light_rgb = {c.light, c.colour[0], c.colour[1], c.colour[2]};
        expect_light_fade_step(out, 1, 0, c.frames, light_rgb);
    }
}

// Before 12.8 s nothing; in [12.8 s, 13.8 s) both directions on every step
// and 3; from 13.8 s counter (1, 0) and 4 with no direction.
TEST_F(Lights, DirectionsAreRewrittenOnEveryStepBetweenTheTwoTimes) {
    // The call lists also fix the order of the queries. At 13.8 s a single query is followed by
    // the counter start, so the later time is asked about first; the 12.8 s query is made only
    // when that one fails. Swapping the two would keep rewriting directions past 13.8 s.
    const struct {
        uint64_t us;
        int32_t v0;
        std::vector<uint32_t> calls;
    } cases[] = {
        {12799999, 3, {s60::event_clock_reached_us_address, s60::event_clock_reached_us_address}},
        {12800000, 3, {s60::event_clock_reached_us_address, s60::event_clock_reached_us_address,
                       s60::set_event_light_direction_address, s60::set_event_light_direction_address}},
        {13799999, 3, {s60::event_clock_reached_us_address, s60::event_clock_reached_us_address,
                       s60::set_event_light_direction_address, s60::set_event_light_direction_address}},
        {13800000, 4, {s60::event_clock_reached_us_address, s60::start_event_frame_counter_address}},
    };
    for (const auto& c : cases) {
        world->set_clock_us(c.us);
        const HandlerOutcome out = run(0x801E2554);
        EXPECT_EQ(out.v0, c.v0) << c.us;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << c.us;
        // Only the rows inside the interval log four calls. The others log two, so reading entries
        // 2 and 3 for them would run past the end.
        if (c.calls.size() == 4) {
            // Registers are logged as unsigned words, so -10 is compared as 0xFFFFFFF6.
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
                      (std::vector<uint32_t>{0, 0, static_cast<uint32_t>(-10), 64}));
            EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1, out.calls[3].a2, out.calls[3].a3}),
                      (std::vector<uint32_t>{1, 0, 64, static_cast<uint32_t>(-10)}));
        }
    }
}

TEST_F(Lights, TheBlackoutWaitsForMachineTwoOfTrackThree) {
    // The states straddle the threshold: 10 still waits, 11 passes, and 12 shows that the test is
    // "at least 11" and not equality.
    for (const auto& [state, v0] : {std::pair{10, 2}, {11, 3}, {12, 3}}) {
        // Machine 0 is put well past the threshold on purpose. A handler that looked at it instead
        // of machine 2 would pass too early in the state 10 case.
        world->set_state(3, 0, 20);
        world->set_state(3, 2, state);
        const HandlerOutcome out = run_handler(0x801E2500, 32, with_service_frames_below({}, 32), 0x1C);
        EXPECT_EQ(out.v0, v0) << state;
        // While waiting, the handler makes one call; on passing it makes one more.
        EXPECT_EQ(out.calls.size(), v0 == 3 ? 2u : 1u) << state;
    }
}

// Walker 1's x saved at 27.2 s and moved to 5120.0; written back at 38.2 s,
// whatever +0x80C8 holds then.
TEST_F(Lights, WalkerOnesXIsSavedMovedFarAndRestored) {
    const uint32_t k1 = EventCast::kind(1), saved = at(0x80C8);
    mem.write_f32(k1 + 4, -12.5f);
    // The boundary lies at 27199998, slightly under the round 27.2 s, so these two values must not
    // be tidied to 27200000. The first run is also given no writable range, since it must leave x
    // and the saved word alone.
    world->set_clock_us(27199997);
    EXPECT_EQ(run(0x801E2054).v0, 8);
    EXPECT_EQ(mem.f32(k1 + 4), -12.5f);
    world->set_clock_us(27199998);
    HandlerOutcome out = run(0x801E2054, {{saved, 4}, {k1 + 4, 4}});
    EXPECT_EQ(out.v0, 9);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_b_address}));
    // Finding the old x here proves the order of the two writes: had 5120.0 been stored first, the
    // save would have picked that up and the original position would be lost.
    EXPECT_EQ(mem.f32(saved), -12.5f);
    EXPECT_EQ(mem.f32(k1 + 4), 5120.0f);
    world->set_clock_us(38199996);
    // Only x is listed as writable this time, so the restore may read the saved word but not
    // change it.
    out = run(0x801E217C, {{k1 + 4, 4}});
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(mem.f32(k1 + 4), -12.5f);
    ASSERT_EQ(out.calls.size(), 4u);
    // Values from float_at come from the module's data, while the plain literals are fixed in the
    // expectation. Call 0 is not examined.
    EXPECT_EQ(out.calls[1].f12, float_at(0x8910));
    EXPECT_EQ(out.calls[2].f12, float_at(0x8914));
    EXPECT_EQ(out.calls[2].f14, float_at(0x8918));
    EXPECT_EQ(out.calls[2].a2, float_bits(27.9f));
    EXPECT_EQ(out.calls[3].f12, 0.5f);
    EXPECT_EQ(out.calls[3].f14, float_at(0x891C));
    EXPECT_EQ(out.calls[3].a2, float_bits(49.9f));
    // Never saved: the module's own word goes back as it is.
    mem.write_u32(saved, image::sentinel(tag, 0x80C8));
    run(0x801E217C, {{k1 + 4, 4}});
    // The expected literal is the sentinel spelled out, with the tag 0x81 on top and the offset
    // 0x80C8 below. It shows that the restore copies whatever the word holds and has no check for
    // an earlier save.
    EXPECT_EQ(mem.u32(k1 + 4), 0x810080C8u);
}

class Banks : public Section129Test {};

// Three banks counted, three buffers sized 0x4000, 0x4000, 0x8000; an
// effect slot counted only after a buffer load that answers non-zero; 1 in
// every case.
TEST_F(Banks, BuffersCountAnEffectSlotOnlyWhenTheyLoad) {
    // Recording this service makes its calls appear in the log, which the expected sequences below
    // rely on.
    world->record(285, s285::next_effect_slot_ok_address);
    const uint32_t records[3] = {0x8038DF70, 0x8038DF7C, 0x8038DF88};
    const uint32_t sizes[3] = {0x4000, 0x4000, 0x8000}, banks[3] = {1131, 1132, 1133};
    // Bit i is the answer to buffer load i. Mask 5, binary 101, lets the first and third loads
    // succeed and the second fail, which shows that one failure does not end the loop.
    for (uint32_t loaded_mask : {0u, 1u, 2u, 5u, 7u}) {
        uint32_t call_number = 0;
        world->stand_in_for(60, s60::load_bank_resource_into_buffer_address, [&](uint8_t*, zephr_context* c) {
            c->r2 = (loaded_mask >> call_number++) & 1;
        });
        // The size words are cleared for each mask so that sizes left by the previous pass cannot
        // satisfy the check.
        for (uint32_t r : records) mem.write_u32(r + 4, 0);
        const HandlerOutcome out = run_handler(0x801E2C24, 24,
                                               with_service_frames_below({{0x8038DF70, 36}}, 24));
        EXPECT_EQ(out.v0, 1) << loaded_mask;
        std::vector<uint32_t> expected;
        // All three banks are loaded and counted before the first buffer is touched. For mask 5
        // the full list is 6 bank calls, 3 buffer loads and 2 slot counts, 11 in total.
        for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {s60::load_bank_resources_address, s285::count_bank_record_address});
        for (int i = 0; i < 3; ++i) {
            expected.push_back(s60::load_bank_resource_into_buffer_address);
            if ((loaded_mask >> i) & 1) expected.push_back(s285::next_effect_slot_ok_address);
        }
        EXPECT_EQ(call_addresses(out.calls), expected) << loaded_mask;
        const uint32_t bank_ids[3] = {1130, 1241, 1095}, bank_records[3] = {0x8038DD90, 0x8038DDA8, 0x8038DDC0};
        // The bank calls come in pairs at the head of the log, so the load for bank i is at 2 * i
        // whatever the mask.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out.calls[2 * i].a0, bank_ids[i]);
            EXPECT_EQ(out.calls[2 * i].a1, bank_records[i]);
            EXPECT_EQ(mem.u32(records[i] + 4), sizes[i]);
        }
        // Buffer loads have no fixed position, because each successful one pushes the next along
        // by a slot count. They are therefore found by address and matched in order.
        size_t b = 0;
        for (const testbench::ServiceCall& c : out.calls)
            if (c.address == s60::load_bank_resource_into_buffer_address) {
                EXPECT_EQ(c.a0, banks[b]);
                EXPECT_EQ(c.a1, records[b]);
                ++b;
            }
        EXPECT_EQ(b, 3u);
    }
}

class SceneObjects : public Section129Test {};

TEST_F(SceneObjects, TheTwentyThreeObjectsTakeTheirFieldsAndTheDefaultPlacement) {
    const uint32_t task = 0x80690800;
    mem.write_u32(velquora::globals::track3_task_word, task);
    // The handler takes its object count from this answer, so 23 is needed for every object to be
    // filled in.
    world->set_answer(s6::collect_task_objects_address, 23);
    world->record(11, s11::resolve_bank_entry_address_address);
    std::vector<testbench::GuestRange> allowed;
    for (uint32_t k = 0; k < 23; ++k) {
        allowed.push_back({EventCast::record(k), 0x50});
        allowed.push_back({EventCast::array_object(k) + 0x22, 1});
    }
    const HandlerOutcome out = run_handler(0x801E2D10, 24, with_service_frames_below(allowed, 24));
    EXPECT_EQ(out.v0, 2);

    // Creation: D1 x5, D0, D2 x3, D0, D1, D2, D0, D1 x5, D0 x5.
    const uint32_t d0 = 0x8038D89C, d1 = at(0x8188), d2 = at(0x8198);
    const uint32_t descriptors[23] = {d1, d1, d1, d1, d1, d0, d2, d2, d2, d0, d1, d2, d0,
                                      d1, d1, d1, d1, d1, d0, d0, d0, d0, d0};
    // This covers 23 creations and the collection. The calls after them are not counted here
    // because the sequence comparison further down is exact.
    ASSERT_GE(out.calls.size(), 24u);
    for (uint32_t k = 0; k < 23; ++k) {
        EXPECT_EQ(out.calls[k].address, s6::create_object_address) << k;
        EXPECT_EQ(out.calls[k].a0, task) << k;
        EXPECT_EQ(out.calls[k].a1, descriptors[k]) << k;
    }
    EXPECT_EQ(out.calls[23].address, s6::collect_task_objects_address);
    // Then, object by object, the bank entry before the model entry.
    struct Entry {
        uint32_t k, bank, entry;
    };
    // There are 22 rows for 23 objects: object 11 gets no indexed bank entry. Objects 4 and 5 both
    // take entry 4 of bank 1130, which is intended and not a copying slip.
    const Entry bank_entries[] = {{0, 1130, 0},  {1, 1130, 1},   {2, 1130, 2},   {3, 1130, 3},   {4, 1130, 4},
                                  {5, 1130, 4},  {6, 1130, 6},   {7, 1130, 7},   {8, 1130, 8},   {9, 1095, 1},
                                  {10, 1241, 0}, {12, 1130, 9},  {13, 1130, 14}, {14, 1130, 15}, {15, 1130, 16},
                                  {16, 1130, 17}, {17, 1130, 18}, {18, 1130, 10}, {19, 1130, 11}, {20, 1130, 12},
                                  {21, 1130, 13}, {22, 1130, 5}};
    // The remaining calls are compared as one sequence, so a missing, extra or reordered call
    // fails, not just a wrong argument.
    std::vector<std::vector<uint32_t>> seen, expected;
    for (size_t i = 24; i < out.calls.size(); ++i) {
        const testbench::ServiceCall& c = out.calls[i];
        seen.push_back({c.address, c.a0, c.a1, c.a2, c.a3});
    }
    for (const Entry& e : bank_entries) {
        expected.push_back({s11::set_indexed_object_bank_entry_address, task, e.k, e.bank, e.entry});
        // Objects 6 and 7 each need a second lookup, aimed at +0x40 of their record, directly
        // after their own bank entry.
        if (e.k == 6 || e.k == 7)
            expected.push_back({s11::resolve_bank_entry_address_address, task, EventCast::record(e.k) + 0x40, 1133, 0});
        // Object 11 has no row to hang its lookup on, so it is added after row 10, where it falls
        // in object order.
        if (e.k == 10) expected.push_back({s11::resolve_bank_entry_address_address, task, EventCast::record(11) + 0x40, 1132, 0});
    }
    EXPECT_EQ(seen, expected);

    // The field table; -1: left as created (the fixture's pattern).
    const struct {
        // The 64-bit type keeps -1 apart from real words such as 0xC01D9768, and it lets 0 stand
        // as a real expectation, as in object 11's display word.
        int64_t display, render;
        // Only the first element is tested for the marker. Writing {-1} leaves the other three at
        // 0, and they are then not read.
        int color1[4], color2[4];
        int visible;
    } fields[23] = {
        {-1, -1, {-1}, {-1}, -1},
        {0xC01D9768, 0x100, {255, 255, 255, 255}, {-1}, -1},
        {0xC01D97C0, 0x100, {0, 0, 0, 255}, {-1}, -1},
        {0xC01D97C0, 0x100, {255, 255, 255, 255}, {-1}, -1},
        {0xC01D9628, 0x100, {0, 0, 0, 255}, {-1}, -1},
        {0xC01D9FE8, 0x300, {127, 255, 255, 0}, {255, 255, 255, 0}, 0},
        {0xC01D9FE8, 0x300, {0, 255, 255, 0}, {255, 255, 255, 0}, -1},
        {0xC01D9FE8, 0x300, {0, 255, 255, 0}, {255, 255, 255, 0}, -1},
        {0xC01D96C8, 0x100, {255, 255, 255, 0}, {-1}, -1},
        {0xC01D9F00, 0x300, {72, 220, 0, 0}, {8, 30, 255, 0}, 0},
        {0xC01D9718, 0x100, {255, 255, 255, 0}, {-1}, 0},
        {0, 0x300, {255, 255, 255, 0}, {255, 255, 255, 0}, 0},
        {0xC01D9FE8, 0x300, {255, 255, 255, 0}, {255, 255, 255, 0}, 0},
        {0xC01D9628, 0x100, {0, 0, 0, 255}, {-1}, -1},
        {0xC01D9628, 0x100, {0, 0, 0, 255}, {-1}, -1},
        {0xC01D9628, 0x100, {0, 0, 0, 255}, {-1}, -1},
        {0xC01D9628, 0x100, {0, 0, 0, 255}, {-1}, -1},
        {0xC01D9628, 0x100, {0, 0, 0, 255}, {-1}, -1},
        {0xC01D9628, 0x100, {255, 255, 255, 255}, {-1}, 0},
        {0xC01D9628, 0x100, {255, 255, 255, 255}, {-1}, 0},
        {0xC01D9628, 0x100, {255, 255, 255, 255}, {-1}, 0},
        {0xC01D9628, 0x100, {255, 255, 255, 255}, {-1}, 0},
        {0xC01D9FE8, 0x300, {127, 255, 255, 0}, {255, 255, 255, 0}, 0},
    };
    // This rebuilds the fill a record starts with. For object 12 at +0x30 it gives 0x5C0C0030, the
    // literal used in the next test.
    const auto pattern = [](uint32_t k, uint32_t offset) { return 0x5C000000u | k << 16 | offset; };
    for (uint32_t k = 0; k < 23; ++k) {
        const uint32_t r = EventCast::record(k);
        const auto& f = fields[k];
        EXPECT_EQ(mem.u32(r + 0x30), f.display >= 0 ? static_cast<uint32_t>(f.display) : pattern(k, 0x30)) << k;
        EXPECT_EQ(mem.u32(r + 0x24), f.render >= 0 ? static_cast<uint32_t>(f.render) : pattern(k, 0x24)) << k;
        if (f.color1[0] >= 0) {
            for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(r + 0x48 + i), f.color1[i]) << k;
        } else {
            // An untouched colour is checked as a whole word, so a write to even one of its four
            // bytes shows.
            EXPECT_EQ(mem.u32(r + 0x48), pattern(k, 0x48)) << k;
        }
        if (f.color2[0] >= 0) {
            for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(r + 0x4C + i), f.color2[i]) << k;
        } else {
            EXPECT_EQ(mem.u32(r + 0x4C), pattern(k, 0x4C)) << k;
        }
        // The byte at +0x22 is the third byte of the big-endian word at +0x20, which is why the
        // fill is shifted right by 8 and cut to a byte.
        const uint8_t visible_before = static_cast<uint8_t>((0x0B000000u | k << 16 | 0x20) >> 8);
        EXPECT_EQ(mem.u8(EventCast::array_object(k) + 0x22), f.visible >= 0 ? f.visible : visible_before) << k;
        // The default placement pass and its exceptions.
        const float z = k == 3 ? 68.0f : k == 5 ? float_at(0x893C) : 0.0f;
        const float y = k == 10 ? -20.0f : 0.0f;
        // Objects 9 and 10 replace the default scale with floats from the module's data. One value
        // serves all three axes, so the loop below compares each against the same number.
        const float scale = k == 9 ? float_at(0x8940) : k == 10 ? float_at(0x8944) : 1.0f;
        EXPECT_EQ(mem.f32(r + 4), 0.0f) << k;
        EXPECT_EQ(mem.f32(r + 8), y) << k;
        EXPECT_EQ(mem.f32(r + 0xC), z) << k;
        EXPECT_EQ(mem.u16(r + 0x12), k == 10 ? 0x800u : 0u) << k;
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(r + 0x18 + 4 * i), scale) << k;
    }
    // Object 11's own words: the plain bank entry word, its two half-words cleared.
    const uint32_t r11 = EventCast::record(11);
    // Object 11 has no indexed bank entry, so these fields are checked on their own here; the
    // table above does not cover them.
    EXPECT_EQ(mem.u32(r11 + 0x28), 0x801D9908u);
    EXPECT_EQ(mem.u16(r11 + 0x00), 0u);
    EXPECT_EQ(mem.u16(r11 + 0x2C), 0u);
}

// A collection shorter than 23 objects: the objects past its count are left
// alone, their bank entries not asked for.
TEST_F(SceneObjects, ObjectsPastTheCollectedCountAreSkipped) {
    mem.write_u32(velquora::globals::track3_task_word, 0x80690800);
    // The count is cut to 10 while the handler's own list still covers 23 objects, which puts
    // objects 10 to 22 past the end of the collection.
    world->set_answer(s6::collect_task_objects_address, 10);
    world->record(11, s11::resolve_bank_entry_address_address);
    std::vector<testbench::GuestRange> allowed;
    // Only the first ten objects are listed as writable, so a write to a later record counts as
    // unexpected.
    for (uint32_t k = 0; k < 10; ++k) {
        allowed.push_back({EventCast::record(k), 0x50});
        allowed.push_back({EventCast::array_object(k) + 0x22, 1});
    }
    const HandlerOutcome out = run_handler(0x801E2D10, 24, with_service_frames_below(allowed, 24));
    EXPECT_EQ(out.v0, 2);
    for (const testbench::ServiceCall& c : out.calls)
        if (c.address == s11::set_indexed_object_bank_entry_address) {
            // The argument a1 carries the object index, so 9 is the highest that may be asked for.
            EXPECT_LT(c.a1, 10u);
        }
    // Object 12 would receive a display word in a full run. Its fill being intact confirms
    // directly that the skip covers the record's fields as well as the bank call.
    EXPECT_EQ(mem.u32(EventCast::record(12) + 0x30), 0x5C0C0030u);
}

}  // namespace
}  // namespace section129
