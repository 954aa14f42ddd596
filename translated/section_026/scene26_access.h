// What the tasks of scene module 26 share beyond the slot modules' common
// layer: the module's own addresses (formed from the section's address slot),
// its countdown, float-step and float-to-byte rules, and the section-14 mode
// requests its states write.
#pragma once

#include <cstdint>

#include "velquora/scene_family/scene_support.h"
#include "velquora/section_026.h"
#include "zephr/convert.h"

namespace velquora::scene26 {

using namespace velquora::scene_slot;

namespace s26 = velquora::section_26;

inline constexpr uint16_t section = 26;
// A datum or handler of the module at its link-time address, where the code finds it now.
inline uint32_t own(uint32_t link_address) { return scene_slot::own(section, link_address); }
inline float f32_at(const uint8_t* rdram, uint32_t link_address) { return load_f32(rdram, own(link_address)); }
inline double f64_at(const uint8_t* rdram, uint32_t link_address) { return load_f64(rdram, own(link_address)); }
inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    install_own(rdram, ctx, section, task_address, handler);
}

// Section 11's object descriptor of the barrier, which the module copies beside its scenery.
inline constexpr uint32_t barrier_descriptor = 0x80164F30;
// The kind-record flag (word +0x24) that every scenery object of the module sets beside its render set-up word.
inline constexpr uint32_t drawn_by_setup = 0x100;
// Every part of the actors' 21-part models.
inline constexpr uint32_t walker_parts = 0x1FFFFF;
inline constexpr uint32_t object_sort_key = kernel::game_object::key;  // object word

// A float field stepped by a double: widened, stepped, rounded back.
inline void add_f64(uint8_t* rdram, uint32_t address, double step) {
    if (missing(address)) return;  // a record that was not created: the step is skipped
    store_f32(rdram, address, static_cast<float>(static_cast<double>(load_f32(rdram, address)) + step));
}
inline void add_f32(uint8_t* rdram, uint32_t address, float step) {
    if (!missing(address)) store_f32(rdram, address, load_f32(rdram, address) + step);
}
inline void put_f32(uint8_t* rdram, uint32_t address, float value) {
    if (!missing(address)) store_f32(rdram, address, value);
}
inline void add_u16(uint8_t* rdram, uint32_t address, int32_t step) {
    if (!missing(address)) store_u16(rdram, address, static_cast<uint16_t>(load_u16(rdram, address) + step));
}
inline void add_u8(uint8_t* rdram, uint32_t address, int32_t step) {
    if (!missing(address)) store_u8(rdram, address, static_cast<uint8_t>(load_u8(rdram, address) + step));
}
// The field of a record that may be missing (0): its address, or 0.
inline uint32_t field(uint32_t record, uint32_t offset) { return missing(record) ? 0 : record + offset; }

// The module's float-to-byte conversions: toward zero, any negative result
// replaced by -1 (the unsigned conversion the game uses); -1 < v <= 0 gives 0.
inline uint32_t to_unsigned(float value) {
    const int32_t t = zephr::trunc_to_s32(value);
    return t < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(t);
}

// Section-14 mode requests: the fields a state writes, in one frame.
namespace mode_request {
inline constexpr uint32_t start = 0x194;
inline constexpr uint32_t mode = 0x192;
inline constexpr uint32_t point_x = 0x198;
inline constexpr uint32_t point_z = 0x1A0;
inline constexpr uint32_t p00 = 0xF00;
inline constexpr uint32_t p04 = 0xF04;
inline constexpr uint32_t p08 = 0xF08;
inline constexpr uint32_t p0c = 0xF0C;
inline constexpr uint32_t p10 = 0xF10;
inline constexpr uint32_t p14 = 0xF14;
inline constexpr uint32_t p18 = 0xF18;
}  // namespace mode_request
// The request of modes 3 and 4: +0x194 = 1, +0x192, +0xF10, +0xF0C, +0xF00, +0xF08.
inline void request_support_mode(uint8_t* rdram, uint16_t mode, uint32_t word, uint16_t p0c, uint16_t p00, float p08) {
    namespace m = mode_request;
    store_u16(rdram, game_state + m::start, 1);
    store_u16(rdram, game_state + m::mode, mode);
    store_u32(rdram, game_state + m::p10, word);
    store_u16(rdram, game_state + m::p0c, p0c);
    store_u16(rdram, game_state + m::p00, p00);
    store_f32(rdram, game_state + m::p08, p08);
}
// The request of mode 2 around a point: the fields above and the point and +0xF04.
inline void request_support_mode2(uint8_t* rdram, float x, float z, uint32_t word, uint16_t p0c, uint16_t p00, float p04,
                          float p08) {
    namespace m = mode_request;
    store_f32(rdram, game_state + m::point_x, x);
    store_f32(rdram, game_state + m::point_z, z);
    store_f32(rdram, game_state + m::p04, p04);
    request_support_mode(rdram, 2, word, p0c, p00, p08);
}

// place_indexed_object(task, object, x, y, z, 0).
inline void place_at(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t index, float x, float y, float z) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::place_indexed_object, task_address, index, x, y, z, uint32_t{0});
}
// The bank resource id of the task's type: the first u16 of its bank record's id
// list; false when the type has no bank record (the game reads through it unchecked).
inline bool bank_resource_id(const uint8_t* rdram, uint32_t task_address, uint16_t& id) {
    const uint32_t record = load_u32(rdram, bank_table + 4 * load_u16(rdram, task_address + 0x36));
    if (missing(record) || missing(load_u32(rdram, record))) return false;
    id = load_u16(rdram, load_u32(rdram, record));
    return true;
}

}  // namespace velquora::scene26
