// Section 120's two object set-ups: six objects created under section 285's
// task, collected into the object array, given their bank entries, and their
// 80-byte records written from a table of fields.
#pragma once

#include <cstdint>

#include "scene_calls.h"
#include "velquora/event_overlay/byte_pulse_step.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace velquora::section120 {

// The fields of one object's 80-byte record that a set-up writes; the
// others are left alone.
struct RecordFields {
    float position[3];       // +0x4, +0x8, +0xC; the u16 +0x12 takes 0 with them
    bool scales;             // +0x18, +0x1C, +0x20 take 1.0
    uint32_t render_flags;   // word +0x24, 0: not written
    uint32_t display_setup;  // word +0x30, 0: not written (stored with bit 30 set)
    int16_t color1[4];       // bytes +0x48..+0x4B, -1 in [0]: not written
    int16_t color2[4];       // bytes +0x4C..+0x4F, -1 in [0]: not written
};

struct ObjectSetup {
    uint32_t descriptors[6];  // guest addresses, in creation order
    RecordFields records[6];
};

// Track 2's first machine below state 2 gives 1; else the set-up and 2.
inline void run_object_setup(uint8_t* rdram, zephr_context* ctx, const ObjectSetup& setup) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (machine_state(rdram, ctx, 2) < 2) return return_s32(ctx, 1);
    const auto parent = [&] { return load_u32(rdram, globals::track3_task_word); };
    for (uint32_t descriptor : setup.descriptors) call_guest(rdram, ctx, section_6::create_object, parent(), descriptor);
    call_guest(rdram, ctx, section_6::collect_task_objects, parent());
    for (uint32_t i = 0; i < 4; ++i)
        call_guest(rdram, ctx, section_11::set_indexed_object_bank_entry, parent(), i, 1123u, i + 2);
    call_guest(rdram, ctx, section_11::set_indexed_object_bank_entry, parent(), 4u, 1124u, 0u);
    call_guest(rdram, ctx, section_11::set_indexed_object_bank_entry, parent(), 5u, 1124u, 2u);
    for (uint32_t k = 0; k < 6; ++k) {
        const RecordFields& f = setup.records[k];
        const uint32_t record = eo::event_object_record(rdram, k);
        if (missing(record)) continue;  // an empty element is skipped rather than written through 0
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 4 + 4 * i, f.position[i]);
        store_u16(rdram, record + 0x12, 0);
        if (f.scales)
            for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, 1.0f);
        if (f.render_flags != 0) store_u32(rdram, record + 0x24, f.render_flags);
        if (f.display_setup != 0) store_u32(rdram, record + 0x30, f.display_setup | 0x40000000u);
        if (f.color1[0] >= 0)
            for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x48 + i, static_cast<uint8_t>(f.color1[i]));
        if (f.color2[0] >= 0)
            for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x4C + i, static_cast<uint8_t>(f.color2[i]));
    }
    return_s32(ctx, 2);
}

}  // namespace velquora::section120
