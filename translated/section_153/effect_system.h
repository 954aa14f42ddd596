// What the effect system of section 153 shares: the effect task's work
// fields and its object's kind-record fields, the module's data where the
// section is loaded, the services the start and frame routines call (random
// numbers, 13-bit sine and cosine, game flags, particles and child effects),
// and the game's float steps (a single widened to double, the double result
// stored as a single).
#pragma once

#include <cstddef>
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_153.h"
#include "velquora/section_data.h"
#include "zephr/convert.h"
#include "zephr/func.h"

namespace velquora::section153 {

using namespace velquora::guest;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s153 = velquora::section_153;
namespace task_rec = velquora::kernel::game_task;
namespace object_rec = velquora::kernel::game_object;

inline constexpr uint32_t kind_count = 34;

// The effect task's work fields.
namespace effect {
inline constexpr uint32_t status = 0x30;          // u32; bit 0x20 ends the colour-ramp flash
inline constexpr uint32_t counter = 0x3C;         // u16 frame counter, phase or countdown
inline constexpr uint32_t velocity = 0x40;        // f32 x3
inline constexpr uint32_t kind = 0x90;            // u8, 0..33
inline constexpr uint32_t position = 0x94;        // f32 x3
inline constexpr uint32_t angle = 0xA0;           // s16 / u16
inline constexpr uint32_t field_a2 = 0xA2, field_a4 = 0xA4;  // u16
inline constexpr uint32_t second_counter = 0xA6;  // u16
inline constexpr uint32_t phase = 0xA8;           // u8
inline constexpr uint32_t status_end_bit = 0x20;
}  // namespace effect

// The 80-byte kind record of an effect object (object word +0x30).
namespace record {
inline constexpr uint32_t position = 0x04;     // f32 x3
inline constexpr uint32_t rotation_x = 0x10, yaw = 0x12, rotation_z = 0x14;  // u16, 13-bit
inline constexpr uint32_t scale = 0x18;        // f32 x3
inline constexpr uint32_t draw_flags = 0x24;   // u32
inline constexpr uint32_t draw_block = 0x30;   // u32, an address with bit 0x40000000
inline constexpr uint32_t model = 0x40;        // u32
inline constexpr uint32_t colour1 = 0x48;      // u8 x4: red, green, blue, alpha
inline constexpr uint32_t alpha = 0x4B;
inline constexpr uint32_t colour2 = 0x4C;      // u8 x3
}  // namespace record

inline constexpr uint32_t draw_block_bit = 0x40000000;
// Bit 0x10 of the flag word game_state +0xEF0: the pause screen is open.
inline constexpr uint16_t pause_screen_open = 0x0010;

// An address of the module's data where the section is loaded now.
inline uint32_t module_address(uint32_t link_address) {
    return relocated_address(153, section_153::link_address, link_address);
}
inline float module_f32(const uint8_t* rdram, uint32_t link_address) { return load_f32(rdram, module_address(link_address)); }
inline double module_f64(const uint8_t* rdram, uint32_t link_address) { return load_f64(rdram, module_address(link_address)); }

struct Point {
    float x, y, z;
};
inline Point load_point(const uint8_t* rdram, uint32_t address) {
    return {load_f32(rdram, address), load_f32(rdram, address + 4), load_f32(rdram, address + 8)};
}
inline Point effect_position(const uint8_t* rdram, uint32_t task) { return load_point(rdram, task + effect::position); }

// The game's float steps.
inline float widen_add(float value, double step) { return static_cast<float>(static_cast<double>(value) + step); }
inline float widen_mul(float value, double factor) { return static_cast<float>(static_cast<double>(value) * factor); }
// T(v): the double truncated toward zero to a 32-bit integer, its low byte.
inline uint8_t low_byte_of(double value) { return static_cast<uint8_t>(zephr::trunc_to_s32(value)); }
inline uint8_t low_byte_of(float value) { return static_cast<uint8_t>(zephr::trunc_to_s32(value)); }

// The row of a member's table whose address is the member's, found when the member is compiled.
template <const auto& Rows, uint32_t Address>
constexpr const auto& row_of() {
    constexpr std::size_t index = [] {
        for (std::size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i].address == Address) return i;
        return Rows.size();
    }();
    static_assert(index < Rows.size(), "no row for this member");
    return Rows[index];
}

// ---- services ------------------------------------------------------------------------

inline uint32_t random(uint8_t* rdram, zephr_context* ctx, uint32_t range) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::rng_next, range));
}
inline float sin13(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
}
inline float cos13(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::cos_13bit, angle);
}
inline bool game_flag(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::game_flag_test, flag) != 0;
}
inline void destroy_task(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}
inline void set_task_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t link_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, module_address(link_address));
}
inline uint32_t collect_task_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
}

// One particle task: the argument list of spawn_task_from_table_75c40.
struct Particle {
    Point at;
    Point velocity;
    float rise = 0.0f;  // added to the y velocity every frame
    uint8_t colour1[3] = {0, 0, 0};
    uint8_t colour2[3] = {0, 0, 0};
    uint8_t alpha = 0;
    int8_t alpha_step = 0;
    float scale = 0.0f;
    uint8_t type = 0;
};
inline void emit_particle(uint8_t* rdram, zephr_context* ctx, const Particle& p) {
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, p.at.x, p.at.y, p.at.z, p.velocity.x, p.velocity.y,
               p.velocity.z, p.rise, uint32_t{p.colour1[0]}, uint32_t{p.colour1[1]}, uint32_t{p.colour1[2]},
               uint32_t{p.colour2[0]}, uint32_t{p.colour2[1]}, uint32_t{p.colour2[2]}, uint32_t{p.alpha},
               int32_t{p.alpha_step}, p.scale, uint32_t{p.type}, uint32_t{0});
}
inline void spawn_child_effect(uint8_t* rdram, zephr_context* ctx, Point at, Point velocity, uint32_t kind) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s153::spawn_effect_task_at, at.x, at.y, at.z, velocity.x, velocity.y, velocity.z, kind);
}

// ---- objects ---------------------------------------------------------------------------

// The kind record of object `index` of the effect task's own list, 0 when the
// task has no such object (its start routine could not create it). The
// object array the walk hands over holds the same objects in the same order,
// but keeps older entries past the task's own.
inline uint32_t own_object_record(const uint8_t* rdram, uint32_t task, uint32_t index) {
    uint32_t object = load_u32(rdram, task + task_rec::first_object);
    for (uint32_t i = 0; i < index && !missing(object); ++i) object = load_u32(rdram, object + object_rec::task_next);
    return missing(object) ? 0 : load_u32(rdram, object + object_rec::small_record);
}

inline void store_scale3(uint8_t* rdram, uint32_t record_address, float x, float y, float z) {
    store_f32(rdram, record_address + record::scale, x);
    store_f32(rdram, record_address + record::scale + 4, y);
    store_f32(rdram, record_address + record::scale + 8, z);
}
inline void store_rgb(uint8_t* rdram, uint32_t at, const uint8_t rgb[3]) {
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, at + i, rgb[i]);
}
// The effect colour pair of game_state into colour 1 and colour 2 (the alphas stay).
inline void copy_scene_colours(uint8_t* rdram, uint32_t record_address) {
    copy_guest_bytes(rdram, record_address + record::colour1, gs::address + 0x204, 3);
    copy_guest_bytes(rdram, record_address + record::colour2, gs::address + 0x208, 3);
}

}  // namespace velquora::section153
