// Section 117's object machines beyond the family harness: O1's bank and
// track-2 object, O2's banks and buffers, O2's set-up of the ten event
// objects (golden: calls, bank entries and the field table), G4's ten-frame
// move of object 4 and G7's five-frame fade of object 7.
#include <algorithm>

#include <gtest/gtest.h>

#include "section117_fixture.h"

namespace section117 {
namespace {

namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using namespace testbench::event_family;
using testbench::GuestRange;
using testbench::ServiceCall;

// Runs guest handlers one at a time, each by its address, and checks the state they return in v0,
// the calls they make and the memory they leave. A test prepares memory first, often with a
// pattern, then passes run_framed the handler and the ranges it may write, and compares the
// outcome with expected values. The ten event objects and their records are the ground shared by
// the set-up, move and fade tests. Those that count frames must set the frame number before
// starting a counter, because elapsed frames are measured from it.
constexpr uint32_t create_object = 0x80005E44, collect_task_objects = 0x80006214;
constexpr uint32_t set_indexed_object_bank_entry = 0x8012C89C, resolve_bank_entry_address = 0x8012CF8C;
// Addresses picked for the tests: effect_parent and track2_task are planted in the task words, so
// finding them again in a0 shows that the handler read those words.
constexpr uint32_t effect_parent = 0x80520000, track2_task = 0x80521000, track2_array = 0x80521100;
constexpr uint32_t descriptor_a = 0x8038D830, descriptor_b = 0x8038D88C, descriptor_c = 0x8038D89C;

// Adds to the section fixture the recorded create, collect and bank-entry routines, ten event
// objects and an empty set of frame counters.
class ObjectMachines : public Section117Test {
protected:
    void SetUp() override {
        Section117Test::SetUp();
        load_section(11);
        for (uint32_t a : {create_object, collect_task_objects}) world->record(6, a);
        for (uint32_t a : {set_indexed_object_bank_entry, resolve_bank_entry_address}) world->record(11, a);
        // The set-up handler is expected to pass this value as a0 to its ten create calls and to
        // the collect call.
        mem.write_u32(g::track3_task_word, effect_parent);
        build_event_records(0, 10);
        free_frame_counters(mem);
    }
    // Every byte of the ten objects and records a pattern, so that a field the
    // set-up leaves shows as left.
    void fill_records() {
        // Covers the 0x50 bytes of each record but only the byte at +0x22 of the object itself,
        // the same bytes that record_writes lists.
        for (uint32_t k = 0; k < 10; ++k) {
            for (uint32_t o = 0; o < 0x50; o += 4) mem.write_u32(object_record(k) + o, 0xA5A5A5A5);
            mem.write_u8(event_object(k) + 0x22, 0xA5);
        }
    }
    // The ranges for run_framed when the set-up runs: each whole record, and the single visibility
    // byte that lies outside it in the object.
    std::vector<GuestRange> record_writes() const {
        std::vector<GuestRange> out;
        for (uint32_t k = 0; k < 10; ++k) {
            out.push_back({object_record(k), 0x50});
            out.push_back({event_object(k) + 0x22, 1});
        }
        return out;
    }
};

TEST_F(ObjectMachines, O1LoadsBank1123AndSetsUpTheTrackTwoObject) {
    world->record(60, s60::load_bank_resources_address);
    HandlerOutcome out = run_framed(0x801E35B0, 24, 0x14);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::load_bank_resources_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{1123, 0x8038DD68}));

    // The handler reaches kind through a chain of pointers: the track-2 objects word gives the
    // array, its entry 0 the object, and the object's word at +0x2C the block that is filled in.
    const uint32_t object = 0x80522000, kind = 0x80522100;
    mem.write_u32(g::track2_task_word, track2_task);
    mem.write_u32(g::track2_objects_word, track2_array);
    mem.write_u32(track2_array, object);
    mem.write_u32(object + 0x2C, kind);
    // With a non-zero pattern beforehand, the zeros expected at +0x04 to +0x0C and +0x12 must come
    // from the handler.
    for (uint32_t o = 0; o < 0xB8; o += 4) mem.write_u32(kind + o, 0xA5A5A5A5);
    out = run_framed(0x801E35E4, 24, 0x14, {{kind, 0xB8}});
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{create_object, collect_task_objects, set_indexed_object_bank_entry}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{track2_task, descriptor_a}));
    EXPECT_EQ(out.calls[1].a0, track2_task);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}), (std::vector<uint32_t>{0, 1123, 0}));
    for (uint32_t o : {0x04u, 0x08u, 0x0Cu}) EXPECT_EQ(mem.f32(kind + o), 0.0f) << o;
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(kind + o), 1.0f) << o;
    EXPECT_EQ(mem.u16(kind + 0x12), 0u);
    EXPECT_EQ(mem.u32(kind + 0x30), 0x8017AE98u) << "the resident address, without the flag";
}

// The counted banks, then the buffered ones: each size stored before its
// load; an effect slot only after a load that reports it loaded now.
TEST_F(ObjectMachines, O2LoadsItsBanksAndCountsOnlyTheBuffersLoadedNow) {
    for (uint32_t a : {s60::load_bank_resources_address}) world->record(60, a);
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world->record(285, a);
    // Filled by the routine below while the handler runs, because a check made afterwards could
    // not tell whether a size was stored before or after its load.
    std::vector<std::pair<uint32_t, uint32_t>> sizes_seen;  // bank, size at the call
    world->stand_in_for(60, s60::load_bank_resource_into_buffer_address, [&](uint8_t*, zephr_context* c) {
        const uint32_t bank = static_cast<uint32_t>(c->r4);
        sizes_seen.emplace_back(bank, mem.u32(static_cast<uint32_t>(c->r5) + 4));
        // The result in r2 steers the handler: 1 for 885 and 882 should bring a slot call after
        // the load, 0 for 888 and 733 should not.
        c->r2 = bank == 885 || bank == 882 ? 1 : 0;  // 888 and 733 already resident
    });
    // Clears the size words so that a size seen at a call can only have been stored during this
    // run.
    for (uint32_t r : {0x8038DF70u, 0x8038DF7Cu, 0x8038DF88u, 0x8038DF94u}) mem.write_u32(r + 4, 0);
    // 0x30 bytes cover the four 12-byte buffer records exactly, from 0x8038DF70 up to 0x8038DFA0.
    const HandlerOutcome out = run_framed(0x801E379C, 24, 0x14, {{0x8038DF70, 0x30}});
    EXPECT_EQ(out.v0, 1);
    const uint32_t load = s60::load_bank_resources_address, count = s285::count_bank_record_address;
    const uint32_t buffer = s60::load_bank_resource_into_buffer_address, slot = s285::next_effect_slot_ok_address;
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{load, count, load, count, load, count, buffer, slot, buffer, buffer, slot, buffer}));
    // Each bank is loaded and then counted, so the three loads sit at the even call indexes 0, 2
    // and 4.
    const std::pair<uint32_t, uint32_t> banks[] = {{1124, 0x8038DD90}, {1125, 0x8038DDA8}, {883, 0x8038DDC0}};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ((std::pair{out.calls[2 * i].a0, out.calls[2 * i].a1}), banks[i]);
    EXPECT_EQ(sizes_seen, (std::vector<std::pair<uint32_t, uint32_t>>{{885, 0x800}, {888, 0x800}, {882, 0x200}, {733, 0xE000}}));
    const uint32_t records[] = {0x8038DF70, 0x8038DF7C, 0x8038DF88, 0x8038DF94};
    // Positions of the buffer loads in the list above: the slot calls at 7 and 10, after banks 885
    // and 882, push the later loads along.
    const size_t buffer_calls[] = {6, 8, 9, 11};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(out.calls[buffer_calls[i]].a1, records[i]);
}

// No writable ranges are passed, and the track query must be the only call, so a waiting step
// neither creates nor changes anything.
TEST_F(ObjectMachines, O2CreatesNothingWhileTrackTwoIsBelowStateTwo) {
    for (int32_t state : {0, 1}) {
        world->set_state(2, 0, state);
        // Machine 1 of the same track is already past the threshold, so a handler that looked at
        // the wrong machine would go ahead and fail here.
        world->set_state(2, 1, 5);  // another machine does not count
        const HandlerOutcome out = run_framed(0x801E38B4, 24, 0x14);
        EXPECT_EQ(out.v0, 1) << state;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    }
}

// The record fields the set-up writes, object by object (- : left).
struct Fields {
    float position[3];
    // When set, x is expected from the module's float at layout::object9_x and position[0] is
    // ignored, as in the last row.
    bool x_from_module;
    bool scales;
    float scale[3];
    // Held in 64 bits so that -1 stays distinct from every 32-bit word; 0xC01D9768 would turn
    // negative in an int32_t and be taken for a field that was left.
    int64_t flags, bank_word, setup;  // -1: left
    // Only element 0 is tested for -1; a row's {-1} leaves the other three at 0, and they are not
    // used. Element 3 of colour1 lands at +0x4B, the byte the fade test reads as alpha.
    int16_t colour1[4], colour2[4];   // -1 in [0]: left
    int visible;                      // -1: left
};
// The row index is the object number. Rows 1 and 2 differ only in the last byte of colour1, and
// rows 7 and 8 are alike because their difference lies in the banks they resolve, which the test
// checks separately.
constexpr Fields table[10] = {
    {{0, 0, 0}, false, true, {1, 1, 1}, 0x100, -1, 0xC01D9768, {255, 255, 255, 255}, {-1}, -1},
    {{0, 0, 0}, false, false, {}, 0x300, -1, 0xC01D9FE8, {0, 255, 255, 255}, {255, 255, 255, 255}, -1},
    {{0, 0, 0}, false, false, {}, 0x300, -1, 0xC01D9FE8, {0, 255, 255, 0}, {255, 255, 255, 255}, -1},
    {{0, 0, 0}, false, false, {}, 0x100, -1, 0xC01DA088, {255, 255, 255, 255}, {-1}, -1},
    {{-145, 0, 0}, false, true, {1, 1, 1}, -1, -1, -1, {-1}, {-1}, -1},
    {{0, 0, 0}, false, true, {1, 1, 1}, -1, -1, -1, {-1}, {-1}, 1},
    {{0, 0, 0}, false, true, {1, 1, 1}, -1, -1, -1, {-1}, {-1}, 0},
    {{0, 0, 0}, false, true, {1, 1, 1}, 0x300, 0x801D9908, 0, {255, 255, 255, 255}, {0, 255, 255, 255}, 0},
    {{0, 0, 0}, false, true, {1, 1, 1}, 0x300, 0x801D9908, 0, {255, 255, 255, 255}, {0, 255, 255, 255}, 0},
    {{0, 0, -0.5f}, true, true, {0, 3.0f, 0}, 0x300, -1, 0xC01D9F00, {0, 255, 255, 0}, {255, 255, 255, 255}, 0},
};

TEST_F(ObjectMachines, O2SetsUpTheTenEventObjectsInOneStepAtStateTwo) {
    fill_records();
    world->set_state(2, 0, 2);
    const HandlerOutcome out = run_framed(0x801E38B4, 24, 0x14, record_writes());
    EXPECT_EQ(out.v0, 2);

    // Builds the order of 22 calls: the track query, put in front last, is 0, the creates are 1 to
    // 10, the collect 11, seven bank entries 12 to 18, the two resolves 19 and 20, and object 9's
    // bank entry 21. The fixed indexes used below depend on this order.
    std::vector<uint32_t> expected(10, create_object);
    expected.push_back(collect_task_objects);
    for (int i = 0; i < 7; ++i) expected.push_back(set_indexed_object_bank_entry);
    expected.insert(expected.end(), {resolve_bank_entry_address, resolve_bank_entry_address, set_indexed_object_bank_entry});
    expected.insert(expected.begin(), s60::get_event_track_address);
    ASSERT_EQ(call_addresses(out.calls), expected);
    // Descriptors d and e lie in the module's own data, so their addresses come from the layout,
    // unlike the constant ones.
    const uint32_t d = at(layout::descriptor_d), e = at(layout::descriptor_e);
    const uint32_t descriptors[10] = {descriptor_b, descriptor_c, d, e, descriptor_b, descriptor_b, descriptor_b,
                                      descriptor_c, descriptor_c, descriptor_c};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(out.calls[1 + i].a0, effect_parent) << i;
        EXPECT_EQ(out.calls[1 + i].a1, descriptors[i]) << i;
    }
    EXPECT_EQ(out.calls[11].a0, effect_parent);
    // Each row holds the expected a1, a2 and a3, with the object number first. Objects 7 and 8 are
    // absent because they go through the resolve calls instead.
    const uint32_t entries[8][3] = {{0, 1123, 2}, {1, 1123, 3}, {2, 1123, 4}, {3, 1123, 5},
                                    {4, 1124, 0}, {5, 1124, 1}, {6, 1124, 2}, {9, 1125, 0}};
    const size_t entry_calls[8] = {12, 13, 14, 15, 16, 17, 18, 21};
    for (int i = 0; i < 8; ++i) {
        const ServiceCall& c = out.calls[entry_calls[i]];
        EXPECT_EQ((std::vector<uint32_t>{c.a1, c.a2, c.a3}),
                  (std::vector<uint32_t>{entries[i][0], entries[i][1], entries[i][2]}))
            << i;
    }
    // Objects 7 and 8 pass the address of +0x40 in their own record, with banks 885 and 888, two
    // of the buffered banks loaded by the earlier handler.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[19].a1, out.calls[19].a2, out.calls[19].a3}),
              (std::vector<uint32_t>{object_record(7) + 0x40, 885, 0}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[20].a1, out.calls[20].a2, out.calls[20].a3}),
              (std::vector<uint32_t>{object_record(8) + 0x40, 888, 0}));

    for (uint32_t k = 0; k < 10; ++k) {
        const Fields& f = table[k];
        const uint32_t r = object_record(k);
        const float x = f.x_from_module ? float_at(layout::object9_x) : f.position[0];
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}),
                  (std::vector<float>{x, f.position[1], f.position[2]}))
            << k;
        EXPECT_EQ(mem.u16(r + 0x12), 0u) << k;
        if (f.scales) {
            EXPECT_EQ((std::vector<float>{mem.f32(r + 0x18), mem.f32(r + 0x1C), mem.f32(r + 0x20)}),
                      (std::vector<float>{f.scale[0], f.scale[1], f.scale[2]}))
                << k;
        } else {
            EXPECT_EQ(mem.u32(r + 0x18), 0xA5A5A5A5u) << k;
        }
        // Compares one record word with its table value, where a negative value means that the
        // fill pattern must still be there.
        const auto word = [&](uint32_t offset, int64_t value) {
            EXPECT_EQ(mem.u32(r + offset), value < 0 ? 0xA5A5A5A5u : static_cast<uint32_t>(value))
                << k << " +0x" << std::hex << offset;
        };
        word(0x24, f.flags);
        word(0x28, f.bank_word);
        word(0x30, f.setup);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(mem.u8(r + 0x48 + i), f.colour1[0] < 0 ? 0xA5u : static_cast<uint32_t>(f.colour1[i])) << k;
            EXPECT_EQ(mem.u8(r + 0x4C + i), f.colour2[0] < 0 ? 0xA5u : static_cast<uint32_t>(f.colour2[i])) << k;
        }
        EXPECT_EQ(mem.u8(event_object(k) + 0x22), f.visible < 0 ? 0xA5u : static_cast<uint32_t>(f.visible)) << k;
    }
    // These two halfwords are checked for objects 7 and 8 only; the table has no column for them.
    for (uint32_t k : {7u, 8u}) {
        EXPECT_EQ(mem.u16(object_record(k) + 0x00), 0u) << k;
        EXPECT_EQ(mem.u16(object_record(k) + 0x2C), 0u) << k;
    }
}

// An object the pool could not supply: its writes are skipped, the others
// are made, and the calls and the state are the same.
TEST_F(ObjectMachines, O2SkipsTheWritesOfAnObjectThatWasNotCreated) {
    fill_records();
    // Clears entry 7 of the object array, which is how the handler meets a missing object.
    mem.write_u32(object_array + 4 * 7, 0);
    // State 3 instead of 2 also shows that the gate passes above the threshold and not only at it.
    world->set_state(2, 0, 3);
    const HandlerOutcome out = run_framed(0x801E38B4, 24, 0x14, record_writes());
    EXPECT_EQ(out.v0, 2);
    const std::vector<uint32_t> calls = call_addresses(out.calls);
    // The full set-up makes 22 calls; without object 7's resolve 21 remain, so its create and the
    // other objects' calls still happen.
    EXPECT_EQ(calls.size(), 21u) << "one resolve fewer";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), resolve_bank_entry_address), 1);
    for (uint32_t o = 0; o < 0x50; o += 4) EXPECT_EQ(mem.u32(object_record(7) + o), 0xA5A5A5A5u) << o;
    // Object 8 comes after the missing one, so its bank word shows that the handler carried on
    // past the gap.
    EXPECT_EQ(mem.u32(object_record(8) + 0x28), 0x801D9908u);
}

// G4: z = (n / 10) * 17 in single precision for the counts 0 to 9 of counter
// (3, 4), about n * 1.7, at most 15.3; at ten frames the counter stops, z is
// left and 7.
TEST_F(ObjectMachines, G4MovesObjectFourUpZOverTenFrames) {
    mem.write_u32(event_frame_number, 500);
    // The counter takes the current frame number, 500, as its start, so frame 500 + n gives a
    // count of n.
    velquora::guest::call_guest(rdram(), &ctx, s60::start_event_frame_counter, 3u, 4u);
    const uint32_t z = object_record(4) + 0xC;
    for (uint32_t n = 0; n < 10; ++n) {
        mem.write_u32(event_frame_number, 500 + n);
        // Only z is writable while counting; the counter records are not listed, because a
        // counting step should merely read them.
        const HandlerOutcome out = run_framed(0x801E4AD0, 24, 0x14, {{z, 4}});
        EXPECT_EQ(out.v0, 6) << n;
        // The comparison is exact, so the division must come before the multiplication, as in the
        // handler; another order could round differently. At n = 3 it gives about 5.1.
        EXPECT_EQ(mem.f32(z), static_cast<float>(n) / 10.0f * 17.0f) << n;
        EXPECT_NEAR(mem.f32(z), 1.7 * n, 1e-5) << n;
    }
    EXPECT_NEAR(mem.f32(z), 15.3, 1e-5);
    const float last = mem.f32(z);
    mem.write_u32(event_frame_number, 510);
    // Now the counter records are writable and z is not, the reverse of the counting steps.
    const HandlerOutcome out = run_framed(0x801E4AD0, 24, 0x14, {std::begin(frame_counter_records), std::end(frame_counter_records)});
    EXPECT_EQ(out.v0, 7);
    EXPECT_EQ(mem.f32(z), last) << "the tenth frame writes nothing";
    EXPECT_EQ(frame_counter_start(mem, 3, 4), 0xFFFFFFFFu) << "the counter is stopped";
}

// G4's state 5 at 6,789,999 us plays sound 606 and starts counter (3, 4);
// G7's state 6 fades object 7: alpha 255 - 51 n, hidden at five frames.
TEST_F(ObjectMachines, G7FadesObjectSevenOverFiveFramesAndHidesIt) {
    mem.write_u32(event_frame_number, 40);
    velquora::guest::call_guest(rdram(), &ctx, s60::start_event_frame_counter, 3u, 7u);
    const uint32_t alpha = object_record(7) + 0x4B, visible = event_object(7) + 0x22;
    // Starts out visible, so that the 0 expected at the end can only come from the handler hiding
    // the object.
    mem.write_u8(visible, 1);
    // 255 less 51 a frame: at n = 2 this is 255 - 102 = 153, and the last counted frame, n = 4,
    // leaves 51.
    const uint32_t expected[5] = {255, 204, 153, 102, 51};
    for (uint32_t n = 0; n < 5; ++n) {
        mem.write_u32(event_frame_number, 40 + n);
        EXPECT_EQ(run_framed(0x801E4FB8, 24, 0x14, {{alpha, 1}}).v0, 6) << n;
        EXPECT_EQ(mem.u8(alpha), expected[n]) << n;
    }
    mem.write_u32(event_frame_number, 45);
    // The visibility byte joins the counter records for the final step, while alpha is left out
    // because it must keep its last value.
    std::vector<GuestRange> allowed{std::begin(frame_counter_records), std::end(frame_counter_records)};
    allowed.push_back({visible, 1});
    EXPECT_EQ(run_framed(0x801E4FB8, 24, 0x14, allowed).v0, 7);
    EXPECT_EQ(mem.u8(visible), 0u);
    EXPECT_EQ(mem.u8(alpha), 51u) << "no alpha 0 is written";
}

}  // namespace
}  // namespace section117
