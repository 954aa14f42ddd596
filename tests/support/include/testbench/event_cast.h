// The guest records the event overlays' handlers walk, built in free guest
// memory: the anchor task chain (the task in the word 0x801DAB14, its first
// child C1, C1's first child C2, ...; each Cn with a first object On at task
// +0x24 whose word +0x2C is its 184-byte kind record Kn), the event object
// array (section 285's word 0x8038D8D0, aliased to the kernel's array
// 0x8008DA88; element k an object whose word +0x30 is its 80-byte record),
// and the camera (the object in the word 0x801BBCD8, its kind record at +0x2C).
// Header-only, for test programs that link the game code.
#pragma once

#include <cstdint>

#include "testbench/guest_memory.h"

namespace testbench {

namespace event_cast {
inline constexpr uint32_t anchor_word = 0x801DAB14;
inline constexpr uint32_t objects_word = 0x8038D8D0;   // section 285: the object array's address
inline constexpr uint32_t object_task_word = 0x8038D8CC;
inline constexpr uint32_t kernel_object_array = 0x8008DA88;
inline constexpr uint32_t camera_word = 0x801BBCD8;
inline constexpr uint32_t area = 0x80680000;           // where the records lie
inline constexpr uint32_t task_stride = 0x100;          // task record, object, kind record
inline constexpr uint32_t kind_record_size = 184;
inline constexpr uint32_t object_record_size = 80;
}  // namespace event_cast

class EventCast {
public:
    explicit EventCast(GuestMemory& mem) : mem_(mem) {}

    // The anchor task and `depth` descendants, each with a first object and
    // its kind record filled with a pattern (so a wrong field shows).
    void build_chain(uint32_t depth) {
        using namespace event_cast;
        mem_.write_u32(anchor_word, task(0));
        for (uint32_t n = 0; n <= depth; ++n) {
            const uint32_t t = task(n);
            for (uint32_t i = 0; i < 0x30; i += 4) mem_.write_u32(t + i, 0);
            mem_.write_u32(t + 8, n < depth ? task(n + 1) : 0);
            mem_.write_u32(t + 0x24, n == 0 ? 0 : object(n));
            if (n == 0) continue;
            mem_.write_u32(object(n) + 0x2C, kind(n));
            for (uint32_t i = 0; i < kind_record_size; i += 4) mem_.write_u32(kind(n) + i, 0x4B000000u | n << 16 | i);
        }
    }
    // Cn's first object removed (a placement waits for it).
    void remove_object(uint32_t n) { mem_.write_u32(task(n) + 0x24, 0); }

    static uint32_t task(uint32_t n) { return event_cast::area + 0x400 * n; }
    static uint32_t object(uint32_t n) { return task(n) + 0x100; }
    static uint32_t kind(uint32_t n) { return task(n) + 0x200; }  // Kn

    // `count` objects in the object array, the array word aliased to the
    // kernel's array, each 80-byte record filled with a pattern.
    void build_objects(uint32_t count) {
        using namespace event_cast;
        mem_.write_u32(objects_word, kernel_object_array);
        for (uint32_t k = 0; k < count; ++k) {
            mem_.write_u32(kernel_object_array + 4 * k, array_object(k));
            for (uint32_t i = 0; i < 0x40; i += 4) mem_.write_u32(array_object(k) + i, 0x0B000000u | k << 16 | i);
            mem_.write_u32(array_object(k) + 0x30, record(k));
            for (uint32_t i = 0; i < object_record_size; i += 4) mem_.write_u32(record(k) + i, 0x5C000000u | k << 16 | i);
        }
    }
    static uint32_t array_object(uint32_t k) { return event_cast::area + 0x8000 + 0x100 * k; }
    static uint32_t record(uint32_t k) { return array_object(k) + 0x80; }

    // The camera object and its kind record (the eye at +0x30, the target at +0x3C).
    void build_camera() {
        using namespace event_cast;
        mem_.write_u32(camera_word, camera_object());
        mem_.write_u32(camera_object() + 0x2C, camera());
        for (uint32_t i = 0; i < kind_record_size; i += 4) mem_.write_u32(camera() + i, 0xCA000000u | i);
    }
    static uint32_t camera_object() { return event_cast::area + 0xC000; }
    static uint32_t camera() { return camera_object() + 0x100; }

private:
    GuestMemory& mem_;
};

}  // namespace testbench
