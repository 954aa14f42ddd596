// What the segment casts share: the chain of collidable tasks under the
// parent that game_state names, a task's transform from its first object's
// kind record, the rotations between world and an object's local frame, and
// the work record a cast hands to the collision-data walkers.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/collision_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"

namespace velquora::section11::collision {

struct Vec3 {
    float x, y, z;
};

inline Vec3 load_vec3(const uint8_t* rdram, uint32_t address) {
    return {guest::load_f32(rdram, address), guest::load_f32(rdram, address + 4), guest::load_f32(rdram, address + 8)};
}
inline void store_vec3(uint8_t* rdram, uint32_t address, Vec3 v) {
    guest::store_f32(rdram, address, v.x);
    guest::store_f32(rdram, address + 4, v.y);
    guest::store_f32(rdram, address + 8, v.z);
}
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

inline constexpr uint32_t result_block = game_state::address;

// ---- the collidable tasks --------------------------------------------------------

// The first child of the collidable parent; 0 when there is no parent.
inline uint32_t first_candidate(const uint8_t* rdram) {
    const uint32_t parent = guest::load_u32(rdram, game_state::address + game_state::character_task_50);
    return guest::missing(parent) ? 0 : guest::load_u32(rdram, parent + kernel::game_task::first_child);
}
inline uint32_t next_candidate(const uint8_t* rdram, uint32_t task) {
    return guest::load_u32(rdram, task + kernel::game_task::next);
}
// A child counts when it has a first object, collision data and the collidable work flag.
inline bool is_collidable(const uint8_t* rdram, uint32_t task) {
    return guest::load_u32(rdram, task + kernel::game_task::first_object) != 0 &&
           guest::load_u32(rdram, task + collision_task::mesh) != 0 &&
           (guest::load_u32(rdram, task + kernel::game_task::work) & collision_task::collidable) != 0;
}
inline uint32_t mesh_of(const uint8_t* rdram, uint32_t task) { return guest::load_u32(rdram, task + collision_task::mesh); }

// ---- transforms -------------------------------------------------------------------

struct Transform {
    Vec3 position;
    int16_t rx, ry, rz;
    bool rotated() const { return rx != 0 || ry != 0 || rz != 0; }
};

// The task's transform from its first object's small kind record, else its
// large one. A record the object lacks reads as no offset and no rotation.
inline Transform transform_of(const uint8_t* rdram, uint32_t task) {
    const uint32_t object = guest::load_u32(rdram, task + kernel::game_task::first_object);
    uint32_t record = guest::load_u32(rdram, object + kernel::game_object::small_record);
    if (record == 0) record = guest::load_u32(rdram, object + kernel::game_object::large_record);
    if (guest::missing(record)) return {{0.0f, 0.0f, 0.0f}, 0, 0, 0};
    return {load_vec3(rdram, record + kind_transform::position), guest::load_s16(rdram, record + kind_transform::rotation),
            guest::load_s16(rdram, record + kind_transform::rotation + 2),
            guest::load_s16(rdram, record + kind_transform::rotation + 4)};
}

struct Matrix {
    float m[3][3];
    Vec3 apply(Vec3 v) const {
        return {(m[0][0] * v.x + m[0][1] * v.y) + m[0][2] * v.z, (m[1][0] * v.x + m[1][1] * v.y) + m[1][2] * v.z,
                (m[2][0] * v.x + m[2][1] * v.y) + m[2][2] * v.z};
    }
};

struct SineCosine {
    float s, c;
};
// The game's 13-bit sine and cosine of an angle given as a signed half-word.
inline SineCosine sine_cosine(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    const int32_t a = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(angle)));
    const float s = guest::call_guest_f32(rdram, ctx, section_6::sin_13bit, a);
    return {s, guest::call_guest_f32(rdram, ctx, section_6::cos_13bit, a)};
}

// World to local: Rx(-rx) Ry(-ry) Rz(-rz), from the sines of the negated angles.
inline Matrix to_local_matrix(uint8_t* rdram, zephr_context* ctx, const Transform& t) {
    const SineCosine a = sine_cosine(rdram, ctx, -t.rx), b = sine_cosine(rdram, ctx, -t.ry),
                     c = sine_cosine(rdram, ctx, -t.rz);
    return {{{b.c * c.c, -b.c * c.s, b.s},
             {a.s * b.s * c.c + a.c * c.s, a.c * c.c - a.s * b.s * c.s, -a.s * b.c},
             {a.s * c.s - a.c * b.s * c.c, a.c * b.s * c.s + a.s * c.c, a.c * b.c}}};
}
// Local to world: Rz(rz) Ry(ry) Rx(rx), from the sines of the angles themselves.
inline Matrix to_world_matrix(uint8_t* rdram, zephr_context* ctx, const Transform& t) {
    const SineCosine a = sine_cosine(rdram, ctx, t.rx), b = sine_cosine(rdram, ctx, t.ry),
                     c = sine_cosine(rdram, ctx, t.rz);
    return {{{b.c * c.c, a.s * b.s * c.c - a.c * c.s, a.s * c.s + a.c * b.s * c.c},
             {b.c * c.s, a.c * c.c + a.s * b.s * c.s, a.c * b.s * c.s - a.s * c.c},
             {-b.s, a.s * b.c, a.c * b.c}}};
}

// A world point in an object's frame, and back; `matrix` is used only for a
// rotated object (an unrotated one is translated only).
inline Vec3 local_point(const Transform& t, const Matrix& to_local, Vec3 world) {
    return t.rotated() ? to_local.apply(world - t.position) : world - t.position;
}
inline Vec3 world_point(const Transform& t, const Matrix& to_world, Vec3 local) {
    return t.rotated() ? t.position + to_world.apply(local) : local + t.position;
}

// ---- the work record -----------------------------------------------------------------

inline void set_up_work(uint8_t* rdram, uint32_t work, uint32_t mesh, Vec3 start, Vec3 end) {
    guest::store_u32(rdram, work + cast_work::record, mesh);
    store_vec3(rdram, work + cast_work::start, start);
    store_vec3(rdram, work + cast_work::end, end);
}
inline Vec3 work_start(const uint8_t* rdram, uint32_t work) { return load_vec3(rdram, work + cast_work::start); }
inline Vec3 work_normal(const uint8_t* rdram, uint32_t work) { return load_vec3(rdram, work + cast_work::normal); }

// Runs a walker or point routine of the collision data on a work record.
inline int32_t on_work(uint8_t* rdram, zephr_context* ctx, zephr_func_t* routine, uint32_t work) {
    return guest::call_guest(rdram, ctx, routine, work);
}
// A point routine (hit or slide point) into three floats at `out`.
inline Vec3 point_of(uint8_t* rdram, zephr_context* ctx, zephr_func_t* routine, uint32_t work, uint32_t out) {
    guest::call_guest(rdram, ctx, routine, work, out, out + 4, out + 8);
    return load_vec3(rdram, out);
}

// Clears the result block: the two surface bytes, the twelve floats and the task word.
inline void clear_result_block(uint8_t* rdram) {
    guest::store_u8(rdram, result_block + game_state::cast_surface_type, 0);
    guest::store_u8(rdram, result_block + game_state::cast_surface_class, 0);
    for (uint32_t i = 0; i < 12; ++i) guest::store_f32(rdram, result_block + game_state::cast_hit_normal + 4 * i, 0.0f);
    guest::store_u32(rdram, result_block + game_state::cast_hit_task, 0);
}
inline void store_surface(uint8_t* rdram, uint8_t attribute) {
    guest::store_u8(rdram, result_block + game_state::cast_surface_type, attribute & collision_face::type_mask);
    guest::store_u8(rdram, result_block + game_state::cast_surface_class,
                    static_cast<uint8_t>(attribute >> collision_face::class_shift));
}

}  // namespace velquora::section11::collision
