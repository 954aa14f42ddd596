// The object group spawn: up to eight objects created under the task that
// section 285 keeps for the event's objects (its word 0x8038D8CC), each from
// its row's descriptor of section 285's data, then collect_task_objects on
// that task, then set_indexed_object_bank_entry(task, i, bank, entry) for
// each object i in order (the task word read again before every call); then
// each object's second kind record (word +0x30 of entry i of the array whose
// address section 285 keeps at 0x8038D8D0) is posed: x, y, z at +0x4..+0xC
// and the yaw half-word +0x12 and, for a lit object, the render word
// 0xC01D9110 at +0x30, the render selector 0x100 at +0x24 and the colour
// 102, 229, 229, 127 at +0x48..+0x4B, for a scaled object the module float
// of its row at the scale +0x18, +0x1C and +0x20, and for a shown or hidden
// object 1 or 0 into the object's own visible byte +0x22. The array, the entry
// and the record are read again for every store. N; a 24-byte frame with ra
// at +0x14.
//
// A task word of 0 (its create failed) takes no objects: the calls on it are
// skipped. A store whose array, entry or record cannot be followed (0, or
// outside the console's memory: an entry past the collected count is stale)
// is skipped.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

// What one object's second kind record takes.
struct ObjectPose {
    float x, y, z;
    uint16_t yaw;
    bool lit;  // the render word, the render selector 0x100 and the colour 102, 229, 229, 127
};

struct GroupObject {
    uint32_t descriptor;  // section 285's object descriptor, at its link address
    uint32_t bank, entry;
    ObjectPose pose;
    uint32_t scale;   // module address of the float of all three scales; 0: not written
    int32_t visible;  // the object's byte +0x22; -1: not written
};

inline constexpr uint32_t max_group_objects = 8;

struct ObjectGroupSpawnRow {
    uint32_t address;
    GroupObject objects[max_group_objects];
    uint32_t count;
    int32_t n;
    uint16_t section;  // where the scale floats are read
};

void object_group_spawn(uint8_t* rdram, zephr_context* ctx, const ObjectGroupSpawnRow& row);

// The task word of the event's objects, as the code reads it before each call.
uint32_t group_object_task(const uint8_t* rdram);
// The stores of one pose into object i's second kind record, each through a
// fresh walk of the array (for the group spawns written by hand).
void pose_group_object(uint8_t* rdram, uint32_t i, const ObjectPose& pose);

}  // namespace velquora::event_overlay
