// The objects an event overlay's set-up creates under the track-3 task and
// then writes through the event object array: the set-up collects the task's
// objects once and writes only the entries below the count it collected, so
// that when fewer objects could be created than asked, entries past the
// task's own objects (stale words of another task's walk) are left alone.
#pragma once

#include <cstdint>
#include <span>

#include "zephr/context.h"

namespace velquora::event_overlay {

// create_object(track-3 task, descriptor) `count` times (results not kept),
// then collect_task_objects(track-3 task); gives the collected count.
uint32_t create_and_collect_track3_objects(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor, uint32_t count);

// The same for runs of objects from several descriptors, in run order.
struct ObjectRun {
    uint32_t descriptor;  // guest address
    uint32_t count;
};
uint32_t create_and_collect_track3_objects(uint8_t* rdram, zephr_context* ctx, std::span<const ObjectRun> runs);

// The kind record (object word +0x30) of entry k of the event object array
// while k is below `collected`; 0 for an entry the set-up must not write.
uint32_t collected_object_record(const uint8_t* rdram, uint32_t k, uint32_t collected);

// set_indexed_object_bank_entry(track-3 task, k, bank, entry).
void set_track3_bank_entry(uint8_t* rdram, zephr_context* ctx, uint32_t k, uint32_t bank, uint32_t entry);

// A kind record's place: x, y, z (+4, +8, +0xC), then the yaw (+0x12).
void write_place(uint8_t* rdram, uint32_t record, float x, float y, float z, uint16_t yaw);

// Kind-record writes the set-ups share: scales +0x18, +0x1C, +0x20 = 1.0; or
// a display set-up: +0x30 = `display` (section 60 data) with bit 30 set,
// drawing flags +0x24 = 0x100, an opaque black colour +0x48..+0x4B.
void write_unit_scales(uint8_t* rdram, uint32_t record);
void write_display_setup(uint8_t* rdram, uint32_t record, uint32_t display);

}  // namespace velquora::event_overlay
