/*
 * Creates a group of objects under the event's object task, then gives each its model entry, pose,
 * scale and visibility. Row entry i is matched to entry i of the task's object array, so the order
 * of the row matters. The helpers follow task, array, object and record from guest memory at each
 * use instead of keeping addresses across calls. Where a link cannot be followed, that store is
 * dropped and the rest go on.
 */
#include "velquora/event_overlay/object_group_spawn.h"

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

namespace {

constexpr uint32_t object_task_word = 0x8038D8CC;   // section 285: the task of the event's objects
constexpr uint32_t object_array_word = 0x8038D8D0;  // section 285: the address of its object array
// The two parts combine to 0xC01D9110.
constexpr uint32_t lit_render_word = 0x801D9110u | 0x40000000u;

// Object i, the array read afresh; 0 when the array or the entry cannot be followed.
uint32_t group_object(const uint8_t* rdram, uint32_t i) {
    // The creation calls run guest code that may change this word, so an address kept from before
    // them could be stale.
    const uint32_t array = load_u32(rdram, event_module_word(object_array_word));
    if (!followable(array)) return 0;
    const uint32_t object = load_u32(rdram, array + 4 * i);
    return followable(object) ? object : 0;
}
// Object i's second kind record, the array and the object read afresh; 0
// when the array, the entry or the record cannot be followed.
uint32_t group_record(const uint8_t* rdram, uint32_t i) {
    const uint32_t object = group_object(rdram, i);
    if (object == 0) return 0;
    const uint32_t record = load_u32(rdram, object + 0x30);
    return followable(record) ? record : 0;
}

}  // namespace

uint32_t group_object_task(const uint8_t* rdram) { return load_u32(rdram, event_module_word(object_task_word)); }

// Each field looks the record up again and is skipped by itself when there is none, so the
// function reports nothing to its caller.
void pose_group_object(uint8_t* rdram, uint32_t i, const ObjectPose& pose) {
    const auto put_f32 = [&](uint32_t offset, float value) {
        if (const uint32_t k = group_record(rdram, i)) store_f32(rdram, k + offset, value);
    };
    put_f32(0x4, pose.x);
    put_f32(0x8, pose.y);
    put_f32(0xC, pose.z);
    if (const uint32_t k = group_record(rdram, i)) store_u16(rdram, k + 0x12, pose.yaw);
    // An unlit pose leaves the render word, the flags at +0x24 and the colour as they were.
    if (!pose.lit) return;
    if (const uint32_t k = group_record(rdram, i)) store_u32(rdram, k + 0x30, lit_render_word);
    if (const uint32_t k = group_record(rdram, i)) store_u32(rdram, k + 0x24, 0x100);
    // Goes byte by byte to +0x48 up to +0x4B, so 102 lands at +0x48 and 127 at +0x4B.
    const uint8_t color[4] = {102, 229, 229, 127};
    for (uint32_t c = 0; c < 4; ++c)
        if (const uint32_t k = group_record(rdram, i)) store_u8(rdram, k + 0x48 + c, color[c]);
}

void object_group_spawn(uint8_t* rdram, zephr_context* ctx, const ObjectGroupSpawnRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    // Without a task nothing is created, but the loop further down still poses whatever the object
    // array holds.
    if (!missing(group_object_task(rdram))) {
        // The order is fixed: create the whole group, collect once, then set the bank entries by
        // index. The index calls name objects by position, so they must come after the collection.
        for (uint32_t i = 0; i < row.count; ++i)
            call_guest(rdram, ctx, velquora::section_6::create_object, group_object_task(rdram),
                       event_module_word(row.objects[i].descriptor));
        call_guest(rdram, ctx, velquora::section_6::collect_task_objects, group_object_task(rdram));
        for (uint32_t i = 0; i < row.count; ++i)
            call_guest(rdram, ctx, velquora::section_11::set_indexed_object_bank_entry, group_object_task(rdram), i,
                       row.objects[i].bank, row.objects[i].entry);
    }
    for (uint32_t i = 0; i < row.count; ++i) {
        pose_group_object(rdram, i, row.objects[i].pose);
        // A scale of 0 means no scale is written; otherwise it is the module address of one float,
        // which goes to +0x18, +0x1C and +0x20 alike.
        if (row.objects[i].scale != 0)
            for (uint32_t offset = 0x18; offset <= 0x20; offset += 4)
                if (const uint32_t k = group_record(rdram, i))
                    store_f32(rdram, k + offset, module_f32(rdram, row.section, row.objects[i].scale));
        // A negative value leaves the byte at +0x22 alone; 0 and above are stored in it.
        if (row.objects[i].visible >= 0)
            if (const uint32_t object = group_object(rdram, i))
                store_u8(rdram, object + 0x22, static_cast<uint8_t>(row.objects[i].visible));
    }
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
