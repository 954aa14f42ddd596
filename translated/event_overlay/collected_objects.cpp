/*
 * Helpers for setting up groups of objects: create them on the track 3 task, collect them, then
 * fill in their records. Creation comes first, and the value returned by the collect call is the
 * limit that collected_object_record checks an index against. The write helpers take a record
 * address and store to it directly.
 */
#include "velquora/event_overlay/collected_objects.h"

#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
namespace s6 = velquora::section_6;

namespace velquora::event_overlay {

uint32_t create_and_collect_track3_objects(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, uint32_t count) {
    const ObjectRun run{descriptor, count};
    // The single-descriptor form is a run list of length one, so both forms share one path.
    return create_and_collect_track3_objects(rdram, ctx, std::span<const ObjectRun>(&run, 1));
}

uint32_t create_and_collect_track3_objects(uint8_t* rdram, zephr_context* ctx, std::span<const ObjectRun> runs) {
    // All runs are created before the one collect call. Runs of 2 and 3 objects make five create
    // calls and then a single collect.
    for (const ObjectRun& run : runs)
        for (uint32_t i = 0; i < run.count; ++i)
            call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), load_u32(rdram, globals::track3_task_word),
                       run.descriptor);
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address),
                                            load_u32(rdram, globals::track3_task_word)));
}

uint32_t collected_object_record(const uint8_t* rdram, uint32_t k, uint32_t collected) {
    // An index at or past the collected count gives 0: with 3 collected, k = 3 has no record.
    return k < collected ? event_object_record(rdram, k) : 0;
}

void set_track3_bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t k, uint32_t bank, uint32_t entry) {
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_11::set_indexed_object_bank_entry_address),
               load_u32(rdram, globals::track3_task_word), k, bank, entry);
}

// The write helpers do not test the record, so callers must rule out the 0 that
// collected_object_record can return.
void write_place(uint8_t* rdram, uint32_t record, float x, float y, float z, uint16_t yaw) {
    store_f32(rdram, record + 4, x);
    store_f32(rdram, record + 8, y);
    store_f32(rdram, record + 0xC, z);
    store_u16(rdram, record + 0x12, yaw);
}

void write_unit_scales(uint8_t* rdram, uint32_t record) {
    // Covers the three floats at 0x18, 0x1C and 0x20.
    for (uint32_t f = 0x18; f <= 0x20; f += 4) store_f32(rdram, record + f, 1.0f);
}

void write_display_setup(uint8_t* rdram, uint32_t record, uint32_t display) {
    // The flag bit is ORed in, so a display value that already carries it is unchanged.
    store_u32(rdram, record + 0x30, display | 0x40000000u);
    store_u32(rdram, record + 0x24, 0x100);
    store_u8(rdram, record + 0x48, 0);
    store_u8(rdram, record + 0x49, 0);
    store_u8(rdram, record + 0x4A, 0);
    store_u8(rdram, record + 0x4B, 255);
}

}  // namespace velquora::event_overlay
