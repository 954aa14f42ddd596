// Section 69's object groups: the long spawn handlers create their objects
// under the task that section 285 keeps for the event's objects, give each a
// bank entry and then pose each object's second kind record (object word
// +0x30), found through section 285's object array. Shared by the handlers
// of both halves of the section.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "zephr/context.h"

namespace velquora::section69 {

inline constexpr uint32_t object_task_word = 0x8038D8CC;   // section 285: the task of the event's objects
inline constexpr uint32_t object_array_word = 0x8038D8D0;  // section 285: the address of its object array
inline constexpr uint32_t lit_render_word = 0x801D9110u | 0x40000000u;

// What a long spawn handler stores into one object's second kind record.
struct ObjectPose {
    float x, y, z;
    uint16_t yaw;
    bool lit;  // the render word, the render selector 0x100 and the colour 102, 229, 229, 127
};

// The task word, as the code reads it before each call.
inline uint32_t object_task(const uint8_t* rdram) {
    return velquora::guest::load_u32(rdram, event_overlay::event_module_word(object_task_word));
}

// Object i's second kind record, the array and the object read afresh; 0
// when the array, the entry or the record cannot be followed.
inline uint32_t group_record(const uint8_t* rdram, uint32_t i) {
    using velquora::guest::load_u32;
    const uint32_t array = load_u32(rdram, event_overlay::event_module_word(object_array_word));
    if (!event_overlay::followable(array)) return 0;
    const uint32_t object = load_u32(rdram, array + 4 * i);
    if (!event_overlay::followable(object)) return 0;
    const uint32_t record = load_u32(rdram, object + 0x30);
    return event_overlay::followable(record) ? record : 0;
}

// The stores of one pose, each through a fresh walk of the array; a record
// that cannot be followed skips its store.
inline void pose_group_object(uint8_t* rdram, uint32_t i, const ObjectPose& pose) {
    using namespace velquora::guest;
    const auto put_f32 = [&](uint32_t offset, float value) {
        if (const uint32_t k = group_record(rdram, i)) store_f32(rdram, k + offset, value);
    };
    put_f32(0x4, pose.x);
    put_f32(0x8, pose.y);
    put_f32(0xC, pose.z);
    if (const uint32_t k = group_record(rdram, i)) store_u16(rdram, k + 0x12, pose.yaw);
    if (!pose.lit) return;
    if (const uint32_t k = group_record(rdram, i)) store_u32(rdram, k + 0x30, lit_render_word);
    if (const uint32_t k = group_record(rdram, i)) store_u32(rdram, k + 0x24, 0x100);
    const uint8_t color[4] = {102, 229, 229, 127};
    for (uint32_t c = 0; c < 4; ++c)
        if (const uint32_t k = group_record(rdram, i)) store_u8(rdram, k + 0x48 + c, color[c]);
}

}  // namespace velquora::section69
