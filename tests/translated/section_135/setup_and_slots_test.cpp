// Section 135's shot at 5.5 s, the shot timer, the two lights, the 22-object
// set-up (a golden of every record it writes), the orientation reset, the
// animated object slots, the alpha and pulse reset, the track-3 wait with
// its sound, the counter start and the two screen fades, with the values of
// the event's handlers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>

#include "section135_fixture.h"
#include "velquora/event_overlay/section_135_rows.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section135 {
namespace {

namespace rows = velquora::event_overlay::section_135;
using testbench::EventCast;
using testbench::GuestRange;

// Turns an offset in the section into its address. For example, +0x1F58 becomes 0x801E3B38, the
// first of the pan's floats.
constexpr uint32_t module_at(uint32_t offset) { return 0x801E1BE0 + offset; }
constexpr uint32_t task = 0x80654320;
// One word per slot. The fourteen words take 0x38 bytes, so the step words at +0x21E8 follow
// directly. Both arrays begin where the synthetic image ends, so no sentinel fills them and each
// test that depends on their contents sets them first.
constexpr uint32_t active(uint32_t i) { return module_at(0x21B0) + 4 * i; }
constexpr uint32_t step(uint32_t i) { return module_at(0x21E8) + 4 * i; }
// Both lie inside the synthetic image and hold sentinels until a test overwrites them. A test that
// steps an active slot must therefore write a cycle length first, and table entries if it checks
// the resolved entry.
constexpr uint32_t cycle = module_at(0x1EAC), table = module_at(0x1F20);
// The last two are the addresses that the shared fixture calls show_effect and step_effect and
// replaces with recorders.
constexpr uint32_t slot_reset = 0x801E2D40, slot_set = 0x801E2E14, slot_step = 0x801E2EAC;
constexpr uint32_t resolve = velquora::section_11::resolve_bank_entry_address_address;

// The section's fixture without the other share's stand-ins for the slot
// routines, which run for real here.
class SetUpAndSlots : public testbench::EventFamilyHarness {
protected:
    SetUpAndSlots() : EventFamilyHarness(section) {}
    // The section's image with the shot's floats (+0x1F40 to +0x1F54) distinct floats too.
    void write_image() override {
        testbench::event_module_image::write(mem, tag, data_start, image_end, {{0x1F40, floats_last}}, {});
    }
    void SetUp() override {
        EventFamilyHarness::SetUp();
        // The bank-entry routines recorded below belong to section 11, which is loaded here on top
        // of what the base set-up provides. The base set-up has to come first, since the objects
        // and the task word are written into the memory it prepares.
        load_section(11);
        cast.build_objects(22);
        cast.build_camera();
        // The handlers take the task from this word and hand it on as a0, so the tests can
        // recognise it in the recorded calls.
        mem.write_u32(testbench::event_cast::object_task_word, task);
        world->record(6, velquora::section_6::create_object_address);
        world->record(6, velquora::section_6::collect_task_objects_address);
        world->record(11, velquora::section_11::set_indexed_object_bank_entry_address);
        world->record(11, resolve);
        for (uint32_t a : {s60::set_event_light_count_address, s60::set_event_light_color_address,
                           s60::set_event_light_direction_address, s60::set_event_ambient_color_address,
                           s60::start_event_frame_counter_address})
            world->record(60, a);
        for (uint32_t a : {s285::set_camera_scalar_address, s285::set_camera_eye_address,
                           s285::set_camera_target_address, s285::set_shot_global_float_address,
                           s285::start_shot_timer_b_address, s285::play_event_sound_address,
                           s285::start_event_screen_fade_address})
            world->record(285, a);
    }
    // The visibility byte is in the object itself, whereas the position, rotation, scale and
    // colours are in the separate 80-byte record whose address kind returns. Tests add field
    // offsets to that address.
    static uint32_t visible(uint32_t element) { return EventCast::array_object(element) + 0x22; }
    static uint32_t kind(uint32_t element) { return EventCast::record(element); }
    // The slot routines are plain calls: a0.., the fifth word at sp+0x10.
    void call_slot_set(uint32_t i, uint32_t on, float x, float y, float z) {
        // The o32 convention keeps the first sixteen bytes at sp for a0 to a3, which puts the
        // fifth argument at sp + 0x10. It has to be in place before the call.
        mem.write_stack_u32(sp() + 0x10, bits(z));
        call(slot_set, {i, on, bits(x), bits(y)});
    }
    // The memory that the slot routines own together: the active words, the step words and the
    // visibility bytes of elements 8 to 21. Slot i always maps to element i + 8, so element 8 is
    // slot 0 and element 21 is slot 13.
    std::vector<GuestRange> slot_writes() const {
        std::vector<GuestRange> r = {{active(0), 14 * 4}, {step(0), 14 * 4}};
        for (uint32_t e = 8; e < 22; ++e) r.push_back({visible(e), 1});
        return r;
    }
};

TEST_F(SetUpAndSlots, RowCountsOfTheFamilyTables) {
    EXPECT_EQ(std::size(rows::constant), 4u);
    EXPECT_EQ(std::size(rows::scene_flag_gate), 2u);
    EXPECT_EQ(std::size(rows::gated_actions), 2u);
    EXPECT_EQ(std::size(rows::fade_cue), 2u);
    EXPECT_EQ(std::size(rows::light_set), 1u);
    EXPECT_EQ(std::size(rows::track_copy_gate), 1u);
}

TEST_F(SetUpAndSlots, ShotChangesAtFiveAndAHalfSeconds) {
    for (const bool later : {false, true}) {
        // The two times are one microsecond apart, which shows that the limit is inclusive:
        // 5499999 keeps the first shot and state 0, and 5500000 gives the second shot and state 1.
        world->set_clock_us(later ? 5500000 : 5499999);
        const HandlerOutcome out = run_handler(0x801E1BE0, 24);
        EXPECT_EQ(out.v0, later ? 1 : 0);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s285::set_shot_global_float_address, s60::event_clock_reached_us_address,
                                         s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                         s285::set_camera_target_address}));
        EXPECT_EQ(out.calls[0].f12, 5.0f);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{0, 5500000}));
        // Each shot has three floats of its own in the image: scalar, eye x and eye y, from
        // +0x1F40 for the later shot and from +0x1F4C for the earlier one. The third coordinate is
        // a third float argument, so it arrives as bits in a2.
        EXPECT_EQ(out.calls[2].f12, float_at(module_at(later ? 0x1F40 : 0x1F4C)));
        EXPECT_EQ(out.calls[3].f12, float_at(module_at(later ? 0x1F44 : 0x1F50)));
        EXPECT_EQ(out.calls[3].f14, float_at(module_at(later ? 0x1F48 : 0x1F54)));
        EXPECT_EQ(out.calls[3].a2, bits(later ? 45.4f : 0.0f));
        EXPECT_EQ(out.calls[4].f12, later ? -143.0f : 182.0f);
        EXPECT_EQ(out.calls[4].f14, later ? 14.5f : 20.0f);
        EXPECT_EQ(out.calls[4].a2, bits(0.0f));
    }
}

TEST_F(SetUpAndSlots, ShotTimerStartsAtNineAndAHalfSeconds) {
    // Again one microsecond before the limit, where the clock is asked but the timer must not
    // start and the state stays 1. At exactly 9500000 the timer starts and the state becomes 2.
    world->set_clock_us(9499999);
    HandlerOutcome out = run_handler(0x801E1CA8, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 9500000u);
    world->set_clock_us(9500000);
    out = run_handler(0x801E1CA8, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_b_address}));
}

TEST_F(SetUpAndSlots, TwoGreyLightsFacingEachOtherAndAGreyAmbient) {
    const HandlerOutcome out = run_handler(0x801E1E14, 24);
    EXPECT_EQ(out.v0, 2);
    using V = std::vector<uint32_t>;
    const std::vector<std::pair<uint32_t, V>> expected = {
        {s60::set_event_light_count_address, {2}},
        {s60::set_event_light_color_address, {0, 179, 179, 179}},
        {s60::set_event_light_direction_address, {0, static_cast<uint32_t>(-64), static_cast<uint32_t>(-64), 26}},
        {s60::set_event_light_color_address, {1, 179, 179, 179}},
        {s60::set_event_light_direction_address, {1, 64, 64, static_cast<uint32_t>(-26)}},
        {s60::set_event_ambient_color_address, {40, 40, 40}}};
    ASSERT_EQ(out.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const testbench::ServiceCall& c = out.calls[i];
        EXPECT_EQ(c.address, expected[i].first) << i;
        const V args = {c.a0, c.a1, c.a2, c.a3};
        // Only as many registers are compared as the expected row lists, because the others hold
        // whatever was left in them. The light count checks a0 alone, for instance, and the
        // ambient colour checks three registers.
        EXPECT_EQ(V(args.begin(), args.begin() + static_cast<long>(expected[i].second.size())), expected[i].second) << i;
    }
}

TEST_F(SetUpAndSlots, SetUpCreatesTwentyTwoObjectsAndWritesTheirRecords) {
    // Everything starts visible, so the final check can tell the two groups apart: elements 8 to
    // 21 must have been hidden, and 0 to 7 must still hold the 1 written here.
    for (uint32_t e = 0; e < 22; ++e) mem.write_u8(visible(e), 1);
    // The records before, then the fields of the event's table.
    std::array<std::array<uint8_t, 80>, 22> expected{};
    // Starting from the bytes already in memory means that a field the handler should leave alone
    // is checked too: any stray write into a record shows up as a difference in the final
    // comparison.
    for (uint32_t e = 0; e < 22; ++e)
        for (uint32_t b = 0; b < 80; ++b) expected[e][b] = mem.u8(kind(e) + b);
    // Guest memory is big-endian, so the highest byte goes first: 0x300 at +0x24 is expected as 00
    // 00 03 00.
    const auto word = [&](uint32_t e, uint32_t off, uint32_t v) {
        for (uint32_t b = 0; b < 4; ++b) expected[e][off + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
    };
    const auto half = [&](uint32_t e, uint32_t off, uint16_t v) {
        expected[e][off] = static_cast<uint8_t>(v >> 8);
        expected[e][off + 1] = static_cast<uint8_t>(v);
    };
    const auto rgba = [&](uint32_t e, uint32_t off, std::array<uint8_t, 4> c) {
        for (uint32_t b = 0; b < 4; ++b) expected[e][off + b] = c[b];
    };
    // A zero display or flags value, or a false has_c1, has_c2 or scale, means that the handler
    // does not write that field, so the expected record keeps its earlier bytes there. It does not
    // mean that zero is stored.
    struct First {
        uint32_t descriptor, bank, entry, display, flags;
        std::array<uint8_t, 4> c1, c2;
        bool has_c1, has_c2, scale;
    };
    const std::array<First, 8> first = {{
        {0x1E24, 1123, 0, 0, 0, {}, {}, false, false, true},
        {0x1E24, 1123, 2, 0x801D9768, 0x100, {255, 255, 255, 255}, {}, true, false, true},
        {0x1E64, 1123, 3, 0x801D9FE8, 0x300, {0, 255, 255, 127}, {255, 255, 255, 127}, true, true, false},
        {0x1E64, 1123, 4, 0x801D9FE8, 0x300, {255, 0, 0, 127}, {255, 255, 255, 127}, true, true, false},
        {0x1E64, 1123, 5, 0x801DA088, 0x100, {255, 255, 255, 127}, {}, true, false, false},
        {0x1E14, 1124, 2, 0, 0, {}, {}, false, false, true},
        {0x1E54, 1124, 3, 0x801D96C8, 0x100, {255, 255, 255, 255}, {}, true, false, false},
        {0x1E64, 1124, 4, 0x801DA0B8, 0x300, {0, 0, 0, 127}, {63, 93, 41, 127}, true, true, false},
    }};
    for (uint32_t e = 0; e < 8; ++e) {
        const First& f = first[e];
        for (uint32_t off : {0x4u, 0x8u, 0xCu}) word(e, off, 0);
        // The stored word is the address with bit 30 set as well: 0x801D9768 becomes 0xC01D9768.
        if (f.display) word(e, 0x30, f.display | 0x40000000);
        if (f.flags) word(e, 0x24, f.flags);
        if (f.has_c1) rgba(e, 0x48, f.c1);
        if (f.has_c2) rgba(e, 0x4C, f.c2);
        half(e, 0x12, 0);
        if (f.scale)
            for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) word(e, off, bits(1.0f));
    }
    // The fourteen effect elements share one set of values. Their position and scale are absent
    // here because set-up leaves them alone: the orientation reset writes the scale, and the slot
    // set routine writes the position when an effect is shown.
    for (uint32_t e = 8; e < 22; ++e) {
        word(e, 0x30, 0x801D9F00 | 0x40000000);
        word(e, 0x24, 0x300);
        rgba(e, 0x48, {255, 255, 255, 127});
        rgba(e, 0x4C, {255, 255, 255, 127});
    }
    // One range spans all the records from the first to the end of the last. It is deliberately
    // coarse, since the byte-by-byte comparison at the end decides which fields may have changed.
    std::vector<GuestRange> writes = {{kind(0), EventCast::record(21) + 80 - kind(0)}};
    for (uint32_t e = 8; e < 22; ++e) writes.push_back({visible(e), 1});
    writes.push_back({sp() - 48 - testbench::event_handler_call::service_frames,
                      48 + testbench::event_handler_call::service_frames});
    const HandlerOutcome out = run_handler(0x801E1F44, 48, writes, 0x2C);
    EXPECT_EQ(out.v0, 2);

    // 22 creations from the frame copies of the descriptors, the collection,
    // 22 bank entries, 14 model entries of bank 1135.
    ASSERT_EQ(out.calls.size(), 22u + 1 + 22 + 14);
    // The log has four runs in a fixed order: creations at 0 to 21, the collection at 22, bank
    // entries at 23 to 44 and the model entries at 45 to 58. The offsets 23 and 45 used below
    // follow from that.
    for (uint32_t e = 0; e < 22; ++e) {
        const testbench::ServiceCall& c = out.calls[e];
        EXPECT_EQ(c.address, velquora::section_6::create_object_address);
        EXPECT_EQ(c.a0, task);
        // The descriptor pointer must fall inside the handler's own 48-byte frame, which shows
        // that a copy is passed and not the descriptor in the section's data. What the copy
        // contains is checked by the next test.
        EXPECT_GE(c.a1, sp() - 48);
        EXPECT_LT(c.a1, sp());
    }
    EXPECT_EQ(out.calls[22].address, velquora::section_6::collect_task_objects_address);
    EXPECT_EQ(out.calls[22].a0, task);
    for (uint32_t e = 0; e < 22; ++e) {
        const testbench::ServiceCall& c = out.calls[23 + e];
        EXPECT_EQ(c.address, velquora::section_11::set_indexed_object_bank_entry_address);
        const std::vector<uint32_t> want = {task, e, e < 8 ? first[e].bank : 1134u, e < 8 ? first[e].entry : 0u};
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), want) << e;
    }
    for (uint32_t e = 8; e < 22; ++e) {
        const testbench::ServiceCall& c = out.calls[45 + e - 8];
        EXPECT_EQ(c.address, resolve);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{task, kind(e) + 0x40, 1135, 0}));
    }
    for (uint32_t e = 0; e < 22; ++e) {
        for (uint32_t b = 0; b < 80; ++b) EXPECT_EQ(mem.u8(kind(e) + b), expected[e][b]) << "element " << e << " +" << b;
        EXPECT_EQ(mem.u8(visible(e)), e < 8 ? 1 : 0) << e;
    }
}

TEST_F(SetUpAndSlots, SetUpCopiesEachDescriptorIntoItsFrame) {
    std::vector<std::vector<uint32_t>> copies;
    // The four words have to be read while the call is in progress, since the handler can reuse
    // the same frame space for the next descriptor. Register r5 is a1, the pointer to the copy.
    world->stand_in_for(6, velquora::section_6::create_object_address, [&](uint8_t*, zephr_context* c) {
        const uint32_t a = static_cast<uint32_t>(c->r5);
        copies.push_back({mem.u32(a), mem.u32(a + 4), mem.u32(a + 8), mem.u32(a + 12)});
    });
    call(0x801E1F44);
    // Image offsets by element. Each descriptor is 16 bytes long, and as the image gives every
    // word a distinct value, a copy taken from a neighbouring descriptor would not match.
    const uint32_t order[22] = {0x1E24, 0x1E24, 0x1E64, 0x1E64, 0x1E64, 0x1E14, 0x1E54, 0x1E64, 0x1E54, 0x1E54, 0x1E54,
                                0x1E54, 0x1E54, 0x1E54, 0x1E54, 0x1E54, 0x1E54, 0x1E54, 0x1E54, 0x1E54, 0x1E54, 0x1E54};
    ASSERT_EQ(copies.size(), 22u);
    for (uint32_t e = 0; e < 22; ++e) {
        const uint32_t d = module_at(order[e]);
        EXPECT_EQ(copies[e], (std::vector<uint32_t>{mem.u32(d), mem.u32(d + 4), mem.u32(d + 8), mem.u32(d + 12)})) << e;
    }
}

TEST_F(SetUpAndSlots, OrientationResetTurnsTheLastEightAndResetsEverySlot) {
    for (uint32_t i = 0; i < 14; ++i) {
        mem.write_u32(active(i), 1);
        mem.write_u32(step(i), 3);
        mem.write_u8(visible(8 + i), 1);
    }
    std::vector<GuestRange> writes = slot_writes();
    // The 0x14 bytes from +0x10 reach from the three rotation halfwords to the end of the three
    // scale floats at +0x23.
    for (uint32_t e = 8; e < 22; ++e) writes.push_back({kind(e) + 0x10, 0x14});
    writes.push_back({sp() - 24 - testbench::event_handler_call::service_frames,
                      testbench::event_handler_call::service_frames});
    const HandlerOutcome out = run_handler(0x801E2F70, 24, writes);
    EXPECT_EQ(out.v0, 2);
    for (uint32_t e = 8; e < 22; ++e) {
        // Elements 14 to 21 are slots 6 to 13. They get 6144 in the third rotation halfword and
        // half scale on two axes, while the first six slots are reset to no rotation and full
        // scale.
        const bool turned = e >= 14;
        EXPECT_EQ((std::vector<uint32_t>{mem.u16(kind(e) + 0x10), mem.u16(kind(e) + 0x12), mem.u16(kind(e) + 0x14)}),
                  (std::vector<uint32_t>{0, 0, turned ? 6144u : 0u}))
            << e;
        EXPECT_EQ(mem.f32(kind(e) + 0x18), turned ? 0.5f : 1.0f) << e;
        EXPECT_EQ(mem.f32(kind(e) + 0x1C), turned ? 0.5f : 1.0f) << e;
        EXPECT_EQ(mem.f32(kind(e) + 0x20), 1.0f) << e;
        EXPECT_EQ(mem.u8(visible(e)), 0u) << e;
        EXPECT_EQ(mem.u32(active(e - 8)), 0u);
        EXPECT_EQ(mem.u32(step(e - 8)), 0u);
    }
}

TEST_F(SetUpAndSlots, SlotsAnimateWhileActiveResumeWhereTheyStoppedAndHideWhenInactive) {
    for (uint32_t i = 0; i < 14; ++i) {
        mem.write_u32(active(i), 0);
        mem.write_u32(step(i), 0);
    }
    mem.write_u32(cycle, 3);
    mem.write_words(table, {40, 41, 42});
    call_slot_set(2, 1, 230.0f, 20.0f, 5.0f);
    EXPECT_EQ(mem.u32(active(2)), 1u);
    EXPECT_EQ(mem.u8(visible(10)), 1u);
    EXPECT_EQ((std::vector<float>{mem.f32(kind(10) + 4), mem.f32(kind(10) + 8), mem.f32(kind(10) + 0xC)}),
              (std::vector<float>{230.0f, 20.0f, 5.0f}));
    std::vector<uint32_t> entries;
    // A step resolves the table entry at the slot's current step and then advances, going back to
    // 0 at the cycle length. With a length of 3, four calls use steps 0, 1, 2 and 0, giving
    // entries 40, 41, 42 and 40, and leave the step at 1.
    for (int n = 0; n < 4; ++n) {
        world->clear_log();
        call(slot_step, {2u});
        ASSERT_EQ(call_addresses(world->calls()), std::vector<uint32_t>{resolve});
        const testbench::ServiceCall& c = world->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2}), (std::vector<uint32_t>{task, kind(10) + 0x40, 1135}));
        entries.push_back(c.a3);
    }
    EXPECT_EQ(entries, (std::vector<uint32_t>{40, 41, 42, 40}));
    EXPECT_EQ(mem.u32(step(2)), 1u);

    // Inactive: hidden, the position still written, no step, the step kept.
    call_slot_set(2, 0, -130.0f, -59.0f, 33.0f);
    EXPECT_EQ(mem.u8(visible(10)), 0u);
    EXPECT_EQ(mem.f32(kind(10) + 4), -130.0f);
    EXPECT_EQ(mem.f32(kind(10) + 0xC), 33.0f);
    world->clear_log();
    call(slot_step, {2u});
    EXPECT_TRUE(world->calls().empty());
    EXPECT_EQ(mem.u32(step(2)), 1u);
    // Any nonzero value switches the slot on, and the visibility byte still becomes 1 rather than
    // 7. Switching on does not restart the animation, so the next entry is 41, from the step kept
    // at 1.
    call_slot_set(2, 7, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(mem.u8(visible(10)), 1u);
    world->clear_log();
    call(slot_step, {2u});
    EXPECT_EQ(world->calls().at(0).a3, 41u) << "resumes at its step";

    // L = 1: every step resolves entry 0.
    mem.write_u32(cycle, 1);
    mem.write_u32(step(2), 0);
    for (int n = 0; n < 3; ++n) {
        world->clear_log();
        call(slot_step, {2u});
        EXPECT_EQ(world->calls().at(0).a3, 40u);
        EXPECT_EQ(mem.u32(step(2)), 0u);
    }
}

TEST_F(SetUpAndSlots, SlotResetClearsAllFourteenSlots) {
    for (uint32_t i = 0; i < 14; ++i) {
        mem.write_u32(active(i), 1);
        mem.write_u32(step(i), 5);
        mem.write_u8(visible(8 + i), 1);
    }
    // Element 7 is the last one before the slots. It has to stay visible, which catches a reset
    // that starts one element too early.
    mem.write_u8(visible(7), 1);
    call(slot_reset);
    for (uint32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(mem.u32(active(i)), 0u);
        EXPECT_EQ(mem.u32(step(i)), 0u);
        EXPECT_EQ(mem.u8(visible(8 + i)), 0u);
    }
    EXPECT_EQ(mem.u8(visible(7)), 1u);
}

using SetUpAndSlotsDeathTest = SetUpAndSlots;
// The slot is made active because an inactive one returns before it uses the cycle length. The
// name ends in DeathTest so that GoogleTest runs it ahead of the ordinary suites. EXPECT_EXIT runs
// the block in a child process and matches only its standard error, hence the redirection inside
// the block.
TEST_F(SetUpAndSlotsDeathTest, CycleLengthZeroStopsTheSlotStep) {
    mem.write_u32(active(0), 1);
    mem.write_u32(step(0), 0);
    mem.write_u32(cycle, 0);
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the trap reports on standard output
            call(slot_step, {0u});
        },
        testing::ExitedWithCode(1), "Encountered break at original vram 0x801E2F44\n");
}

TEST_F(SetUpAndSlots, AlphaAndPulseReset) {
    // All three start at values other than their reset values, so a missed write is visible. The
    // result, full alpha with step 0 and direction 0, is exactly where the pulse handler begins to
    // fall from the red.
    mem.write_u32(pulse_step, 17);
    mem.write_u32(pulse_direction, 1);
    mem.write_u8(kind(6) + 0x4B, 12);
    const HandlerOutcome out = run_handler(0x801E2970, 0, {{kind(6) + 0x4B, 1}, {pulse_step, 8}});
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.u8(kind(6) + 0x4B), 255u);
    EXPECT_EQ(mem.u32(pulse_step), 0u);
    EXPECT_EQ(mem.u32(pulse_direction), 0u);
}

TEST_F(SetUpAndSlots, TrackThreeWaitSoundsOnceItsCopyIsAtStateTwo) {
    for (const int32_t state : {1, 2}) {
        // State 1 keeps the handler waiting in state 0 without a sound, and state 2 lets it move
        // on to 1 with sound 1282. The track copy is made in both cases, before the state is
        // judged.
        world->set_state(3, 0, state);
        const HandlerOutcome out = run_handler(0x801E2CF0, velquora::event_overlay::track_copy_frame_size);
        EXPECT_EQ(out.v0, state >= 2 ? 1 : 0);
        std::vector<uint32_t> expected = {s60::copy_event_track_address};
        if (state >= 2) expected.push_back(s285::play_event_sound_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ(out.calls[0].a0, 3u);
        if (state >= 2) {
            EXPECT_EQ(out.calls[1].a0, 1282u);
        }
    }
}

TEST_F(SetUpAndSlots, CounterStartAndScreenFades) {
    HandlerOutcome out = run_handler(0x801E3420, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 3);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::start_event_frame_counter_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{3, 1}));

    // A recognisable value, so that finding it in a0 of the fade call shows that the handler read
    // this word.
    mem.write_u32(0x801D8D60, 0x80512340);
    // Field a is the state returned once the fade has been started, and b is the one returned
    // while the handler still waits.
    struct Fade {
        uint32_t address, time, duration, mode;
        int32_t a, b;
    };
    for (const Fade f : {Fade{0x801E3804, 500000, 30, 2, 1, 0}, Fade{0x801E38CC, 13500000, 60, 1, 4, 3}}) {
        mem.write_u16(0x80089354, 0x0101);
        mem.write_u8(0x801BBD54, 1);
        // The time is already a second past the limit, so only the byte at 0x801BBD54 can be
        // holding the fade back. This shows that the byte is tested before the clock.
        world->set_clock_us(f.time + 1000000);
        out = run_handler(f.address, 40, {}, 0x24);
        EXPECT_EQ(out.v0, f.b);
        EXPECT_TRUE(out.calls.empty()) << "the clock is not read while the byte is set";
        mem.write_u8(0x801BBD54, 0);
        // With the byte clear, the clock is asked but is one microsecond short, so no fade starts.
        // The third run sets the exact time and passes the limit.
        world->set_clock_us(f.time - 1);
        out = run_handler(f.address, 40, {}, 0x24);
        EXPECT_EQ(out.v0, f.b);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, f.time);
        world->set_clock_us(f.time);
        out = run_handler(f.address, 40, {{0x80089354, 2}}, 0x24);
        EXPECT_EQ(out.v0, f.a);
        EXPECT_EQ(mem.u16(0x80089354), 0u);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_event_screen_fade_address}));
        const testbench::ServiceCall& c = out.calls[1];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0x80512340, 0, 0, 0}));
        // Arguments five to seven of the fade call are on the stack: the first fade passes 30, 0
        // and 2, and the second 60, 0 and 1.
        EXPECT_EQ((std::vector<uint32_t>{stack_word(1, 0), stack_word(1, 1), stack_word(1, 2)}),
                  (std::vector<uint32_t>{f.duration, 0, f.mode}));
    }
}

}  // namespace
}  // namespace section135
