// Section 120's two object set-ups against their field tables: the wait on
// track 2, the six create_object calls in order under section 285's task, the
// collection, the bank entries, and exactly the record fields each table
// names (every other byte of the records stays as it was).
#include <gtest/gtest.h>

#include "section120_fixture.h"

namespace section120 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// The first test case doesn't use this; the second stores it in the object task word before the
// handler runs, then expects it back as the first argument of the create, collect and bank entry
// calls.
constexpr uint32_t parent_task = 0x80612000;
// Combined with a display set-up address by OR, so 0x801D9768 is expected in the record as
// 0xC01D9768.
constexpr uint32_t bit30 = 0x40000000;

// One object's row of a set-up's table; -1 in a colour: not written.
struct Row {
    float position[3];
    // When false, the three scale floats are neither declared as writable nor compared.
    bool scales;
    // Zero in either means the set-up doesn't write that field, so a row can't express a field
    // that is written as zero.
    uint32_t render_flags, display_setup;
    // Only the first channel is tested for -1, so a colour is written whole or not at all; a -1 in
    // a later channel alone would be compared as a value.
    int color1[4], color2[4];
};
struct SetupTable {
    uint32_t handler;
    // In creation order: entry i is the second argument of the create call i. Repeats are meant,
    // as several objects share a descriptor.
    uint32_t descriptors[6];
    Row rows[6];
};

// Rows 1 and 2 of each set-up differ only in the last byte of the first colour, 255 against 0, so
// swapping them would fail the test.
const SetupTable setups[] = {
    {0x801E2818,
     {0x8038D88C, at(0x6518), at(0x6518), at(0x6528), at(0x6508), at(0x6508)},
     {
         {{0.0f, 0.0f, 0.0f}, true, 256, 0x801D9768 | bit30, {255, 255, 255, 255}, {-1, -1, -1, -1}},
         {{0.0f, 0.0f, 0.0f}, false, 768, 0x801D9FE8 | bit30, {0, 255, 255, 255}, {255, 255, 255, 255}},
         {{0.0f, 0.0f, 0.0f}, false, 768, 0x801D9FE8 | bit30, {0, 255, 255, 0}, {255, 255, 255, 255}},
         {{0.0f, 0.0f, 0.0f}, false, 256, 0x801DA088 | bit30, {255, 255, 255, 127}, {-1, -1, -1, -1}},
         {{-145.0f, 0.0f, 0.0f}, true, 0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
         {{0.0f, 0.0f, 0.0f}, true, 0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
     }},
    {0x801E4918,
     {at(0x67C0), at(0x67C0), at(0x67D0), at(0x67E0), at(0x67C0), at(0x67C0)},
     {
         {{0.0f, 0.0f, 0.0f}, true, 0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
         {{0.0f, 0.0f, 0.0f}, false, 768, 0x801D9F00 | bit30, {0, 255, 255, 255}, {255, 255, 255, 255}},
         {{0.0f, 0.0f, 0.0f}, false, 768, 0x801D9F00 | bit30, {0, 255, 255, 0}, {255, 255, 255, 255}},
         {{0.0f, 0.0f, 0.0f}, false, 256, 0x801DA088 | bit30, {255, 255, 255, 127}, {-1, -1, -1, -1}},
         {{-145.0f, 0.0f, 0.0f}, true, 0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
         {{0.0f, 0.0f, 0.0f}, true, 0, 0, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
     }},
};

class ObjectSetup : public Section120Test {};

// Track 2 is held at state 1, one short of the state 2 that the other test uses. The handler must
// then return 1 with the track query as its sole call, which rules out any creation.
TEST_F(ObjectSetup, WaitsForTrackTwoAndCreatesNothingBefore) {
    for (const SetupTable& setup : setups) {
        world->set_state(2, 0, 1);
        const HandlerOutcome out = run_handler(setup.handler, 24);
        EXPECT_EQ(out.v0, 1) << std::hex << setup.handler;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
        EXPECT_EQ(out.calls[0].a0, 2u);
    }
}

TEST_F(ObjectSetup, CreatesCollectsAndWritesTheFieldsOfItsTable) {
    for (const SetupTable& setup : setups) {
        // Done for each set-up, since both write the same six records and many of their expected
        // values are equal.
        cast.build_objects(6);
        mem.write_u32(testbench::event_cast::object_task_word, parent_task);
        world->set_state(2, 0, 2);
        // The byte ranges this handler may change, built from the same row conditions as the value
        // checks below. A new optional field needs its condition in both places.
        std::vector<GuestRange> fields;
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t r = EventCast::record(k);
            const Row& row = setup.rows[k];
            fields.push_back({r + 4, 12});
            // Position and this halfword are expected for every object, so they have no condition.
            fields.push_back({r + 0x12, 2});
            if (row.scales) fields.push_back({r + 0x18, 12});
            if (row.render_flags != 0) fields.push_back({r + 0x24, 4});
            if (row.display_setup != 0) fields.push_back({r + 0x30, 4});
            if (row.color1[0] >= 0) fields.push_back({r + 0x48, 4});
            if (row.color2[0] >= 0) fields.push_back({r + 0x4C, 4});
        }
        const HandlerOutcome out = run_handler(setup.handler, 24, fields);
        EXPECT_EQ(out.v0, 2) << std::hex << setup.handler;

        // Fourteen calls in a fixed order: index 0 is the track query, 1 to 6 the creates, 7 the
        // collection and 8 to 13 the bank entries. The argument checks below rely on these
        // indexes.
        std::vector<uint32_t> expected_calls = {s60::get_event_track_address};
        for (int i = 0; i < 6; ++i) expected_calls.push_back(create_object_address);
        expected_calls.push_back(collect_task_objects_address);
        for (int i = 0; i < 6; ++i) expected_calls.push_back(set_indexed_object_bank_entry_address);
        // An assert, because the loops below index the log up to 13 and a shorter one would be
        // read past its end.
        ASSERT_EQ(call_addresses(out.calls), expected_calls) << std::hex << setup.handler;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(out.calls[1 + i].a0, parent_task);
            EXPECT_EQ(out.calls[1 + i].a1, setup.descriptors[i]) << std::hex << setup.handler << " create " << i;
        }
        EXPECT_EQ(out.calls[7].a0, parent_task);
        // Each entry holds the object index and the two values passed after it: object 4, for
        // example, expects the arguments 4, 1124 and 0 in call 12.
        const uint32_t entries[6][3] = {{0, 1123, 2}, {1, 1123, 3}, {2, 1123, 4}, {3, 1123, 5}, {4, 1124, 0}, {5, 1124, 2}};
        for (int i = 0; i < 6; ++i) {
            const testbench::ServiceCall& c = out.calls[8 + i];
            EXPECT_EQ(c.a0, parent_task);
            EXPECT_EQ(c.a1, entries[i][0]);
            EXPECT_EQ(c.a2, entries[i][1]);
            EXPECT_EQ(c.a3, entries[i][2]);
        }
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t r = EventCast::record(k);
            const Row& row = setup.rows[k];
            for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(r + 4 + 4 * i), row.position[i]) << k;
            EXPECT_EQ(mem.u16(r + 0x12), 0u) << k;
            if (row.scales) {
                for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(r + 0x18 + 4 * i), 1.0f) << k;
            }
            if (row.render_flags != 0) {
                EXPECT_EQ(mem.u32(r + 0x24), row.render_flags) << k;
            }
            if (row.display_setup != 0) {
                EXPECT_EQ(mem.u32(r + 0x30), row.display_setup) << std::hex << k;
            }
            // Colours are compared byte by byte in address order, so {0, 255, 255, 0} puts its
            // last 0 at +0x4B.
            for (uint32_t i = 0; i < 4; ++i) {
                if (row.color1[0] >= 0) {
                    EXPECT_EQ(mem.u8(r + 0x48 + i), row.color1[i]) << k;
                }
                if (row.color2[0] >= 0) {
                    EXPECT_EQ(mem.u8(r + 0x4C + i), row.color2[i]) << k;
                }
            }
        }
    }
}

}  // namespace
}  // namespace section120
