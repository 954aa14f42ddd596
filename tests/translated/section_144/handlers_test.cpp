// Section 144's hand-written handlers with their values: the panels that
// slide apart on counter (3, 0), the opening shot, the lead walk with its
// footsteps, the sounding post, the copy that sets the level 3 variant and
// the placing of the level 3 body.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "section144_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/memory.h"

namespace section144 {
namespace {

using testbench::EventCast;

using testbench::GuestRange;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::ServiceCall;
// The record takes 504 of these bytes, which leaves 24 for the rest of the frame.
constexpr uint32_t eo_copy_frame = 528;  // the track copy's frame with its 0x1F8-byte record

class Handlers : public Section144Test {
protected:
    void SetUp() override {
        Section144Test::SetUp();
        // The first argument packs 360 in the high half and 63 in the low half, 0x0168003F. The
        // lambda captures this, not a copy of the step, so a motion_step set after SetUp still
        // decides the answer.
        world->stand_in_for(60, s60::event_actor01_motion_is_address, [this](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<uint32_t>(c->r4) == 0x0168003Fu && static_cast<uint32_t>(c->r5) == motion_step ? 1 : 0;
        });
        // The fifth and sixth arguments travel on the guest stack, at 0x10 and 0x14 above its
        // pointer. They have to be read during the call, because the handler's frame is gone once
        // it returns.
        world->stand_in_for(285, s285::play_positional_sound_address, [this](uint8_t* r, zephr_context* c) {
            const uint32_t at = static_cast<uint32_t>(c->r29);
            sound_stack.push_back({zephr::load_f32(r, at + 0x10), zephr::load_f32(r, at + 0x14)});
        });
        world->record(60, s60::event_actor01_busy_address);
    }
    // Adds the stack that called services use, which lies directly under the handler's own frame.
    // With a frame of 32 the added range ends at sp - 32. The vector is taken by value, so the
    // caller's list does not change.
    std::vector<GuestRange> with_service_frames(std::vector<GuestRange> allowed, uint32_t frame) const {
        allowed.push_back({sp() - frame - testbench::event_handler_call::service_frames,
                           testbench::event_handler_call::service_frames});
        return allowed;
    }
    uint32_t kind(uint32_t level) const { return EventCast::kind(level); }
    uint32_t motion_step = 0;  // the step of motion 360/63 that actor 1 reports
    std::vector<std::pair<float, float>> sound_stack;  // loudness and distance factor of each footstep
};

TEST_F(Handlers, PanelsSlideApartForTenFramesThenTheCounterStops) {
    struct Case {
        uint32_t n;
        bool reached;
        float x;  // of panel 2; panel 3 is its negative
    };
    // The offset is n / 10 * 15, so 5 frames give 7.5 and 10 give 15. The row with 12 frames
    // expects 18, which shows that the handler does not clamp the position when the counter is
    // read late.
    const Case cases[] = {{0, false, 0.0f}, {5, false, 7.5f}, {10, true, 15.0f}, {12, true, 18.0f}};
    const uint32_t left = EventCast::record(2), right = EventCast::record(3);
    for (const Case& c : cases) {
        set_frames(c.n, c.reached);
        // Only the x word of each record is listed, so the other fields of the two panels have to
        // stay as they are.
        const HandlerOutcome out = run_handler(0x801E2E38, 24, {{left + 4, 4}, {right + 4, 4}});
        EXPECT_EQ(out.v0, c.reached ? 4 : 3) << c.n;
        EXPECT_EQ(mem.f32(left + 4), c.x) << c.n;
        EXPECT_EQ(mem.f32(right + 4), -c.x) << c.n;
        std::vector<uint32_t> expected = {s60::event_frames_since_address, s60::event_frame_counter_reached_address};
        // The stop is expected only once the limit is reached, and after both counter questions.
        if (c.reached) expected.push_back(s60::stop_event_frame_counter_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << c.n;
        EXPECT_EQ(out.calls[0].a0, 3u);
        EXPECT_EQ(out.calls[0].a1, 0u);
        EXPECT_EQ(out.calls[1].a0, 3u);
        EXPECT_EQ(out.calls[1].a1, 0u);
        EXPECT_EQ(out.calls[1].a2, 10u);
        if (c.reached) {
            EXPECT_EQ(out.calls[2].a0, 3u);
            EXPECT_EQ(out.calls[2].a1, 0u);
        }
    }
}

TEST_F(Handlers, PanelsWithAnEmptySlotMoveTheOtherOne) {
    // Array entries are 4 bytes wide and 0 means no object. Record 2 is also left out of the
    // allowed ranges below, so a write through the missing object would not be covered.
    mem.write_u32(testbench::event_cast::kernel_object_array + 4 * 2, 0);
    const uint32_t right = EventCast::record(3);
    set_frames(4, false);
    const HandlerOutcome out = run_handler(0x801E2E38, 24, {{right + 4, 4}});
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.f32(right + 4), (4.0f / 10.0f) * -15.0f);
}

// The set with every object created: the descriptors in their order (the
// local copies' bytes), the bank-1136 entries and each kind record's fields.
TEST_F(Handlers, SetIsBuiltFromItsDescriptorsWithItsKindFields) {
    struct Created {
        uint32_t task, first_word, last_word;
    };
    std::vector<Created> created;
    world->stand_in_for(6, s6::create_object_address, [&](uint8_t* r, zephr_context* c) {
        // The second argument points to a descriptor of which the first and the last of four words
        // are kept. They are read now because the handler passes copies in its own frame, which do
        // not outlive the run.
        const uint32_t d = static_cast<uint32_t>(c->r5);
        created.push_back({static_cast<uint32_t>(c->r4), zephr::load_u32(r, d), zephr::load_u32(r, d + 12)});
        c->r2 = 1;
    });
    world->record(6, s6::collect_task_objects_address);
    load_section(11);
    world->record(11, s11::set_indexed_object_bank_entry_address);
    const uint32_t task = mem.u32(0x8038D8CC);
    // Three descriptors serve ten objects: objects 0 to 5 and 9 share the first, object 6 has its
    // own, and objects 7 and 8 share the third.
    const uint32_t descriptor[10] = {0x801E80AC, 0x801E80AC, 0x801E80AC, 0x801E80AC, 0x801E80AC,
                                     0x801E80AC, 0x801E80DC, 0x801E80EC, 0x801E80EC, 0x801E80AC};
    const uint32_t entry[10] = {6, 7, 6, 7, 0, 2, 3, 4, 8, 5};
    std::vector<GuestRange> allowed;
    for (uint32_t k = 0; k < 10; ++k) allowed.push_back({EventCast::record(k), 0x50});
    allowed.push_back({sp() - 160, 160});
    const HandlerOutcome out = run_handler(0x801E2500, 160, with_service_frames(allowed, 160), 0x9C);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(created.size(), 10u);
    for (uint32_t k = 0; k < 10; ++k) {
        EXPECT_EQ(created[k].task, task) << k;
        EXPECT_EQ(created[k].first_word, mem.u32(descriptor[k])) << k;
        EXPECT_EQ(created[k].last_word, mem.u32(descriptor[k] + 12)) << k;
    }
    // The order is part of the check: all ten creations, one collection, then the ten bank
    // entries.
    std::vector<uint32_t> expected(10, s6::create_object_address);
    expected.push_back(s6::collect_task_objects_address);
    expected.insert(expected.end(), 10, s11::set_indexed_object_bank_entry_address);
    ASSERT_EQ(call_addresses(out.calls), expected);
    for (uint32_t k = 0; k < 10; ++k) {
        // Ten creations fill calls 0 to 9 and the collection is call 10, so the bank entry of
        // object 0 is call 11 and that of object 9 is call 20.
        const ServiceCall& set = out.calls[11 + k];
        EXPECT_EQ(set.a0, task);
        EXPECT_EQ(set.a1, k);
        EXPECT_EQ(set.a2, 1136u);
        EXPECT_EQ(set.a3, entry[k]) << k;
    }
    const float z[10] = {125.0f, 125.0f, -125.0f, -125.0f, 0.0f, 0.0f, 0.0f, 0.0f, float_at(0x801E992C), float_at(0x801E9930)};
    const bool scaled[10] = {true, true, true, true, true, true, false, false, false, true};
    const uint32_t display[10] = {0, 0, 0, 0, 0, 0xC01D9768, 0xC01D96C8, 0xC01DA058, 0xC01DA0B8, 0};
    const uint32_t detail[10] = {0, 0, 0, 0, 0, 256, 256, 256, 768, 0};
    const uint32_t colour[10] = {0, 0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFF7F, 0, 0};
    for (uint32_t k = 0; k < 10; ++k) {
        const uint32_t r = EventCast::record(k);
        EXPECT_EQ(mem.f32(r + 4), 0.0f) << k;
        EXPECT_EQ(mem.f32(r + 8), 0.0f) << k;
        EXPECT_EQ(mem.f32(r + 0xC), z[k]) << k;
        EXPECT_EQ(mem.u16(r + 0x12), 0u) << k;
        // False means that the scale is not compared for this object, not that it should differ
        // from 1.
        if (scaled[k]) {
            for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(r + 0x18 + 4 * i), 1.0f) << k;
        }
        // A zero in the display table marks an object whose three fields are not compared. It does
        // not say that they should be zero, and only objects 5 to 8 are checked here.
        if (display[k] != 0) {
            EXPECT_EQ(mem.u32(r + 0x30), display[k]) << k;
            EXPECT_EQ(mem.u32(r + 0x24), detail[k]) << k;
            EXPECT_EQ(mem.u32(r + 0x48), colour[k]) << k;
        }
    }
    EXPECT_EQ(mem.u32(EventCast::record(8) + 0x4C), 0u);
}

// An object that was not created (its array entry 0) gets no record writes;
// the others are still built.
TEST_F(Handlers, SetSkipsAnObjectThatWasNotCreated) {
    world->record(6, s6::create_object_address);
    world->record(6, s6::collect_task_objects_address);
    load_section(11);
    world->record(11, s11::set_indexed_object_bank_entry_address);
    mem.write_u32(testbench::event_cast::kernel_object_array + 4 * 6, 0);
    std::vector<GuestRange> allowed;
    // Record 6 is kept out of the allowed ranges, which is how a write to the skipped object would
    // show up.
    for (uint32_t k = 0; k < 10; ++k)
        if (k != 6) allowed.push_back({EventCast::record(k), 0x50});
    allowed.push_back({sp() - 160, 160});
    const HandlerOutcome out = run_handler(0x801E2500, 160, with_service_frames(allowed, 160), 0x9C);
    EXPECT_EQ(out.v0, 2);
    // Object 7 comes right after the gap, so its display word shows that the handler goes on past
    // the missing one.
    EXPECT_EQ(mem.u32(EventCast::record(7) + 0x30), 0xC01DA058u);
}

// The buffer loads: each size stored before its load, the effect slot
// counted only after a load that reports it loaded now.
TEST_F(Handlers, BanksLoadIntoTheirBuffersAndCountTheLoadedOnes) {
    world->record(60, s60::load_bank_resources_address);
    world->record(285, s285::count_bank_record_address);
    world->record(285, s285::next_effect_slot_ok_address);
    const struct {
        uint32_t record, size, bank;
    } buffers[] = {{0x8038DF70, 512, 882}, {0x8038DF7C, 4096, 1137}, {0x8038DF88, 0x4000, 1139},
                   {0x8038DF94, 0x4000, 1140}, {0x8038DFA0, 4096, 1141}};
    // Banks 1137 and 1140 were loaded already (0), the others load now (1).
    std::vector<uint32_t> sizes_at_load;
    // The size is read while the load is being called. The check of the same word after the run
    // could not tell whether it was stored before or after the load.
    world->stand_in_for(60, s60::load_bank_resource_into_buffer_address, [&](uint8_t* r, zephr_context* c) {
        sizes_at_load.push_back(zephr::load_u32(r, static_cast<uint32_t>(c->r5) + 4));
        c->r2 = (c->r4 == 1137 || c->r4 == 1140) ? 0 : 1;
    });
    std::vector<GuestRange> allowed;
    // Only the size word at offset 4 of each buffer record may change.
    for (const auto& b : buffers) allowed.push_back({b.record + 4, 4});
    const HandlerOutcome out = run_handler(0x801E23EC, 24, with_service_frames(allowed, 24));
    EXPECT_EQ(out.v0, 1);
    const uint32_t buffer = s60::load_bank_resource_into_buffer_address, slot = s285::next_effect_slot_ok_address;
    // Banks 882, 1139 and 1141 answer 1 and are each followed by a slot call. Banks 1137 and 1140
    // answer 0, so the next load follows them directly.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::load_bank_resources_address, s285::count_bank_record_address, buffer, slot,
                                     buffer, buffer, slot, buffer, buffer, slot}));
    EXPECT_EQ(out.calls[0].a0, 1136u);
    EXPECT_EQ(out.calls[0].a1, 0x8038DD90u);
    // These are the positions of the five loads in that list. They are unevenly spaced because a
    // slot call stands only after some of them.
    const size_t at[5] = {2, 4, 5, 7, 8};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(out.calls[at[i]].a0, buffers[i].bank);
        EXPECT_EQ(out.calls[at[i]].a1, buffers[i].record);
        EXPECT_EQ(mem.u32(buffers[i].record + 4), buffers[i].size);
    }
    EXPECT_EQ(sizes_at_load, (std::vector<uint32_t>{512, 4096, 0x4000, 0x4000, 4096}));
}

// The effect sequence from each state: its calls, the batches' counts and
// copied records, the state written and the result.
TEST_F(Handlers, EffectSequenceStepsThroughItsSixStates) {
    constexpr uint32_t state_word = 0x801E8184;
    const uint32_t on_flag = s60::start_effect_list_address, off = s60::stop_event_sparkles_address,
                   on = s60::restart_effect_random_address, a = s60::spawn_billboard_effect_list_address,
                   b = s60::spawn_effect_list_32_address, c = s60::spawn_event_rising_sparks_address;
    std::vector<std::pair<uint32_t, uint32_t>> copied;  // first and last word of each spawned buffer
    for (uint32_t spawn : {a, b, c})
        world->stand_in_for(60, spawn, [&, spawn](uint8_t* r, zephr_context* ctx_) {
            const uint32_t buffer = static_cast<uint32_t>(ctx_->r5), n = static_cast<uint32_t>(ctx_->r4);
            // Records of the billboard list are 28 bytes and those of the other two are 32. This
            // gives the sizes in the table: 20 * 28 = 560, 55 * 32 = 1760 and 60 * 32 = 1920.
            const uint32_t size = n * (spawn == a ? 28 : 32);
            copied.push_back({zephr::load_u32(r, buffer), zephr::load_u32(r, buffer + size - 4)});
        });
    for (uint32_t f : {on_flag, off, on}) world->record(60, f);
    struct Case {
        uint32_t state;
        uint64_t clock_us;
        std::vector<uint32_t> calls;
        uint32_t next_state;
        int32_t result;
        uint32_t batch, count, size;  // the batch spawned, or 0
    };
    // States 1 and 3 are tried one microsecond before their time and exactly on it, so the limit
    // itself counts as reached. State 5 stays where it is and is the only one that returns 3. The
    // values 6 and 0xFFFFFFFF lie outside the sequence and must change nothing, make no effect
    // call and return 2.
    const Case cases[] = {
        {0, 0, {on_flag, a}, 1, 2, 0x801E8188, 20, 560},
        {1, 5299999, {}, 1, 2, 0, 0, 0},
        {1, 5300000, {off}, 2, 2, 0, 0, 0},
        {2, 0, {b}, 3, 2, 0x801E83B8, 55, 1760},
        {3, 5799999, {}, 3, 2, 0, 0, 0},
        {3, 5800000, {}, 4, 2, 0, 0, 0},
        {4, 0, {on, c}, 5, 2, 0x801E8A98, 60, 1920},
        {5, 0, {}, 5, 3, 0, 0, 0},
        {6, 0, {}, 6, 2, 0, 0, 0},
        {0xFFFFFFFF, 0, {}, 0xFFFFFFFF, 2, 0, 0, 0},
    };
    for (const Case& k : cases) {
        mem.write_u32(state_word, k.state);
        world->set_clock_us(k.clock_us);
        copied.clear();
        // The frame of 0x7A0 is 1952 bytes, enough for the largest batch of 1920 bytes and 32
        // more.
        std::vector<GuestRange> allowed = {{sp() - 0x7A0, 0x7A0}};
        // The state word is an allowed write only in the cases that move to another state.
        if (k.next_state != k.state) allowed.push_back({state_word, 4});
        const HandlerOutcome out = run_handler(0x801E33D4, 0x7A0, with_service_frames(allowed, 0x7A0));
        EXPECT_EQ(out.v0, k.result) << k.state;
        EXPECT_EQ(mem.u32(state_word), k.next_state) << k.state;
        std::vector<uint32_t> calls = call_addresses(out.calls);
        // Clock questions are taken out so that the table lists effect calls alone. How often the
        // handler asks the clock is not fixed by this test.
        calls.erase(std::remove(calls.begin(), calls.end(), s60::event_clock_reached_us_address), calls.end());
        EXPECT_EQ(calls, k.calls) << k.state;
        if (k.batch == 0) continue;
        // The spawn is the last call in each state that has a batch; in state 4 it follows the
        // restart.
        EXPECT_EQ(out.calls.back().a0, k.count) << k.state;
        ASSERT_EQ(copied.size(), 1u);
        EXPECT_EQ(copied[0].first, mem.u32(k.batch)) << k.state;
        EXPECT_EQ(copied[0].second, mem.u32(k.batch + k.size - 4)) << k.state;
    }
}

TEST_F(Handlers, OpeningShotWaitsForStateTenOfTrackFourMachineOne) {
    cast.build_chain(3);
    world->set_state(4, 1, 9);
    // The value 20 lies past the awaited 10, so a handler that read machine 0 by mistake would not
    // wait here.
    world->set_state(4, 0, 20);  // machine 0 is not the one read
    // While it waits the handler may write nothing, hence the empty list of ranges.
    HandlerOutcome out = run_handler(0x801E1EDC, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    world->set_state(4, 1, 10);
    // The 12 bytes from offset 4 cover the three position floats, and the 2 bytes at 0x12 the
    // facing.
    out = run_handler(0x801E1EDC, 32, with_service_frames({{kind(1) + 4, 12}, {kind(1) + 0x12, 2}, {kind(2) + 4, 12},
                                                           {kind(2) + 0x12, 2}}, 32), 0x1C);
    EXPECT_EQ(out.v0, 5);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s285::set_camera_scalar_address,
                                     s285::set_camera_eye_address, s285::set_camera_target_address,
                                     s60::post_actor_motion_address}));
    EXPECT_EQ(out.calls[1].f12, float_at(0x801E98E0));
    EXPECT_EQ(out.calls[2].f12, float_at(0x801E98E4));
    EXPECT_EQ(out.calls[2].f14, float_at(0x801E98E8));
    // The first two floats of a call arrive in f12 and f14 and the third in the integer register
    // a2, so it is compared by its bits.
    EXPECT_EQ(out.calls[2].a2, 0xC3D9B333u);  // -435.4
    EXPECT_EQ(out.calls[3].f12, float_at(0x801E98EC));
    EXPECT_EQ(out.calls[3].f14, float_at(0x801E98F0));
    EXPECT_EQ(out.calls[3].a2, bits(-464.8f));
    const struct {
        uint32_t level;
        float x, z;
        uint16_t facing;
    } bodies[] = {{1, float_at(0x801E98F4), float_at(0x801E98F8), 4096}, {2, float_at(0x801E98FC), float_at(0x801E9900), 7736}};
    for (const auto& b : bodies) {
        EXPECT_EQ(mem.f32(kind(b.level) + 4), b.x) << b.level;
        EXPECT_EQ(mem.f32(kind(b.level) + 8), 0.0f) << b.level;
        EXPECT_EQ(mem.f32(kind(b.level) + 0xC), b.z) << b.level;
        EXPECT_EQ(mem.u16(kind(b.level) + 0x12), b.facing) << b.level;
    }
    EXPECT_EQ(out.calls[4].a0, 1u);
    // A motion is posted as one word with the bank number in the high half, here 680, and the
    // motion's number in the low half, 69.
    EXPECT_EQ(out.calls[4].a1, (680u << 16) | 69u);
}

TEST_F(Handlers, LeadWalkMovesTheBodyPlaysFootstepsAndEndsAtEightyFrames) {
    struct Case {
        uint32_t n, step;
        bool reached;
        float z;
        bool footstep;
    };
    // The z is n / 80 * -73.5 - 39.5, so 40 frames give -76.25 and 80 give -113. Steps 10 and 22
    // sound a footstep, while 0 and 11 do not. The inexact values are written as float expressions
    // because the comparison is exact.
    const Case cases[] = {{0, 0, false, -39.5f, false},      {40, 10, false, -76.25f, true},
                          {41, 22, false, (41.0f / 80.0f) * -73.5f + -39.5f, true},
                          {42, 11, false, (42.0f / 80.0f) * -73.5f + -39.5f, false},
                          {80, 10, true, -113.0f, false}};  // the last call plays no footstep
    for (const Case& c : cases) {
        // The chain is built anew for each case, so that no case starts from the position the last
        // one left.
        cast.build_chain(3);
        motion_step = c.step;
        sound_stack.clear();
        set_frames(c.n, c.reached);
        const HandlerOutcome out = run_handler(0x801E44F4, 32, with_service_frames({{kind(1) + 0xC, 4}}, 32), 0x1C);
        EXPECT_EQ(out.v0, c.reached ? 13 : 12) << c.n;
        EXPECT_EQ(mem.f32(kind(1) + 0xC), c.z) << c.n;
        std::vector<uint32_t> expected = {s60::event_frames_since_address, s60::event_frame_counter_reached_address};
        if (c.reached) {
            // At the end the handler asks nothing about the motion, so step 10 in the last case
            // stays silent although it would match.
            expected.insert(expected.end(), {s60::stop_event_frame_counter_address, s60::post_actor_timed_motion_address});
        } else {
            expected.push_back(s60::event_actor01_motion_is_address);
            // The handler asks for step 10 first and asks again only if the answer is no. Step 10
            // therefore costs one question, and 22, 11 and 0 cost two.
            if (c.step != 10) expected.push_back(s60::event_actor01_motion_is_address);
            if (c.footstep) expected.push_back(s285::play_positional_sound_address);
        }
        ASSERT_EQ(call_addresses(out.calls), expected) << c.n;
        EXPECT_EQ(out.calls[0].a0, 4u);
        EXPECT_EQ(out.calls[1].a2, 80u);
        if (c.reached) {
            EXPECT_EQ(out.calls[3].a0, 0u);
            EXPECT_EQ(out.calls[3].a1, (840u << 16) | 122u);
            EXPECT_EQ(out.calls[3].a2, 0u);
            EXPECT_EQ(out.calls[3].a3, 0u);
        }
        if (c.footstep) {
            const ServiceCall& sound = out.calls.back();
            EXPECT_EQ(sound.f12, mem.f32(kind(1) + 4));
            EXPECT_EQ(sound.f14, mem.f32(kind(1) + 8));
            // The sound gets the z of this very frame, so the body has to be moved before the
            // footstep is played.
            EXPECT_EQ(sound.a2, bits(c.z));
            EXPECT_EQ(sound.a3, 1655u);
            ASSERT_EQ(sound_stack.size(), 1u);
            EXPECT_EQ(sound_stack[0].first, float_at(0x801E994C));
            EXPECT_EQ(sound_stack[0].second, 1.0f);
        }
    }
}

TEST_F(Handlers, SoundingPostPlaysAtTheBodyThenPostsOnceTheActorIsFree) {
    cast.build_chain(3);
    world->set_answer(s60::event_actor01_busy_address, 1);
    // A busy actor ends the run after one question, with no sound, no post and the result 41, so
    // the handler can be run again in the same state.
    HandlerOutcome out = run_handler(0x801E4FE0, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 41);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_busy_address});
    world->set_answer(s60::event_actor01_busy_address, 0);
    out = run_handler(0x801E4FE0, 32, with_service_frames({}, 32), 0x1C);
    EXPECT_EQ(out.v0, 42);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_actor01_busy_address,
                                                               s285::play_positional_sound_address,
                                                               s60::post_actor_motion_address}));
    EXPECT_EQ(out.calls[1].a3, 1659u);
    EXPECT_EQ(out.calls[1].f12, mem.f32(kind(1) + 4));
    // The list is not cleared between the two runs, so a size of 1 also shows that the busy run
    // played nothing.
    ASSERT_EQ(sound_stack.size(), 1u);
    EXPECT_EQ(sound_stack[0].first, float_at(0x801E9974));
    EXPECT_EQ(out.calls[2].a0, 0u);
    EXPECT_EQ(out.calls[2].a1, (1040u << 16) | 69u);
}

TEST_F(Handlers, CopyOfTrackFourSetsTheVariantOnlyWhenItGoesOn) {
    constexpr uint32_t variant = 0x801E9434;
    // The handler writes 1 when it goes on. Starting from 0x77 makes an untouched word differ from
    // a written one.
    mem.write_u32(variant, 0x77);
    world->set_state(4, 0, 1);
    // State 1 is still too early, and no range is allowed for the variant. State 2 lets the copy
    // go on, and only then may the word change.
    HandlerOutcome out = run_handler(0x801E6534, eo_copy_frame);
    EXPECT_EQ(out.v0, 0);
    EXPECT_EQ(mem.u32(variant), 0x77u);
    world->set_state(4, 0, 2);
    out = run_handler(0x801E6534, eo_copy_frame, {{variant, 4}});
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(mem.u32(variant), 1u);
}

TEST_F(Handlers, ThirdActorIsPlacedByItsVariantOnceItHasItsObject) {
    constexpr uint32_t variant = 0x801E9434;
    // Without its object the handler returns 1 and calls nothing, so it can wait for the object to
    // appear.
    cast.remove_object(3);
    HandlerOutcome out = run_handler(0x801E6584, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 1);
    EXPECT_TRUE(out.calls.empty());
    // Variant 1 goes with motion 400/23 and variant 0 with 400/24, each with its own z. The x, the
    // y and the facing are the same for both.
    for (const auto& [flag, z, motion] : {std::tuple{1u, float_at(0x801E9984), (400u << 16) | 23u},
                                          {0u, float_at(0x801E9988), (400u << 16) | 24u}}) {
        // This brings back the object removed above and gives each variant a fresh body.
        cast.build_chain(3);
        mem.write_u32(variant, flag);
        out = run_handler(0x801E6584, 32, with_service_frames({{kind(3) + 4, 12}, {kind(3) + 0x12, 2}}, 32), 0x1C);
        EXPECT_EQ(out.v0, 2) << flag;
        EXPECT_EQ(mem.f32(kind(3) + 4), 0.0f);
        EXPECT_EQ(mem.f32(kind(3) + 8), 0.0f);
        EXPECT_EQ(mem.f32(kind(3) + 0xC), z) << flag;
        EXPECT_EQ(mem.u16(kind(3) + 0x12), 4096u);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
        // The post counts actors from 0 while kind counts levels from 1, so the body of level 3 is
        // actor 2.
        EXPECT_EQ(out.calls[0].a0, 2u);
        EXPECT_EQ(out.calls[0].a1, motion) << flag;
        EXPECT_EQ(out.calls[0].a2, 0u);
        EXPECT_EQ(out.calls[0].a3, 1u);
    }
}

}  // namespace
}  // namespace section144
