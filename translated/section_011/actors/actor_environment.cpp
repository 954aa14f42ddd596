// An actor touches the world through up to sixteen reference points around
// its body: each frame they are rebuilt from the position, yaw and size
// bytes, a ray from the body's centre to each point gathers the push-back the
// nearest surfaces ask for, the actor is moved out, and the status bits
// (grounded, wall, facing a wall) are set. Two helpers drop a point or an
// object onto the ground below it.
#include <bit>
#include <cmath>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/actor_model_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace task_field = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

constexpr uint32_t point_table = velquora::section11::point_table::address;
namespace point = velquora::section11::point_table;
constexpr uint32_t work_flags = 0x2C, status = 0x30, vertical_velocity = 0x44;
constexpr uint32_t half_width = 0x4C, height = 0x4D, half_length = 0x4E, y_offset = 0x4F, z_offset = 0x50;
// Both masks use the same kind bits, one per reference point: point_mask picks the points to build
// and test, and hit_mask receives the ones that met a surface.
constexpr uint32_t point_mask = 0x54, hit_mask = 0x58;
constexpr uint32_t points_on = 0x100, push_on = 0x200, halfword_points = 0x2000;

constexpr uint32_t halfword_x = gs::address + 0x11E, halfword_y = gs::address + 0x130, halfword_z = gs::address + 0x142;
// Each set is three arrays of sixteen floats, 0xC0 bytes in all, so set B starts right where set A
// ends and current_mask follows set B. An index above 15 would run into the next axis.
constexpr uint32_t set_a = gs::address + 0xBA8, set_b = gs::address + 0xC68;
constexpr uint32_t axis_stride = 0x40;  // x, y, z arrays of 16 floats
constexpr uint32_t current_mask = gs::address + 0xD28, current_hits = gs::address + 0xD2C;
constexpr uint32_t front_vector = gs::address + 0xD30, front_type = gs::address + 0xD3C;
constexpr uint32_t cast_push = gs::address + gs::cast_slide_delta;
constexpr uint32_t cast_vector = gs::address + gs::cast_hit_normal;
constexpr uint32_t cast_point = gs::address + gs::cast_slide_point;

// The groups add up to 0x1F for floors and 0x1E0 for walls. collide_task_with_environment tests
// the same groups as literals, so a change here must be made there too. Kind 0x400 belongs to no
// group: its point is built but no ray is cast for it.
constexpr uint32_t floor_kinds = 0x1 | 0x2 | 0x4 | 0x8 | 0x10, wall_kinds = 0x20 | 0x40 | 0x80 | 0x100, top_kind = 0x200;
constexpr uint32_t front_wall = 0x20;
constexpr uint32_t was_grounded = 0x2, grounded = 0x4, wall = 0x8, facing_wall = 0x10;
constexpr uint32_t facing_wall_33 = 0x40, wall_33 = 0x80;
constexpr uint8_t surface_33 = 33;

// Prefers the large record and falls back to the small one; 0 means the task has no object or
// neither record is set. Callers use the result at the same position offsets whichever record it
// is.
uint32_t large_or_small(const uint8_t* rdram, uint32_t task) {
    const uint32_t obj = load_u32(rdram, task + task_field::first_object);
    if (missing(obj)) return 0;
    const uint32_t large = load_u32(rdram, obj + object::large_record);
    return large != 0 ? large : load_u32(rdram, obj + object::small_record);
}

struct V3 {
    float x, y, z;
};
// Gathers one point from the three parallel arrays: for i = 3 in set B, x is at +0xC74, y at
// +0xCB4 and z at +0xCF4 from the game state.
V3 point_of(const uint8_t* rdram, uint32_t set, uint32_t i) {
    return {load_f32(rdram, set + 4 * i), load_f32(rdram, set + axis_stride + 4 * i),
            load_f32(rdram, set + 2 * axis_stride + 4 * i)};
}

// The kind's offset in the actor's own frame, false for a mask outside the eleven kinds.
bool kind_offset(const uint8_t* rdram, uint32_t task, uint32_t m, V3& out) {
    const float w = static_cast<float>(load_u8(rdram, task + half_width));
    const float h = static_cast<float>(load_u8(rdram, task + height));
    const float l = static_cast<float>(load_u8(rdram, task + half_length));
    // The offsets are signed bytes, unlike the three sizes: 0xF6 means -10 here, while as a size
    // it would be 246.
    const float y0 = static_cast<float>(static_cast<int8_t>(load_u8(rdram, task + y_offset)));
    const float z0 = static_cast<float>(static_cast<int8_t>(load_u8(rdram, task + z_offset)));
    // Wall points sit halfway up the body: with a height of 40 and a y offset of -10, mid is 10.
    const float mid = h / 2.0f + y0;
    switch (m) {
        case 0x001: out = {0.0f, y0, z0}; return true;
        case 0x002: out = {0.0f, y0, l + z0}; return true;
        case 0x004: out = {-w, y0, z0}; return true;
        case 0x008: out = {w, y0, z0}; return true;
        case 0x010: out = {0.0f, y0, z0 - l}; return true;
        case 0x020: out = {0.0f, mid, z0 + l}; return true;
        case 0x040: out = {-w, mid, z0}; return true;
        case 0x080: out = {w, mid, z0}; return true;
        case 0x100: out = {0.0f, mid, z0 - l}; return true;
        case 0x200: out = {0.0f, h + y0, z0}; return true;
        case 0x400: out = {0.0f, y0, z0}; return true;
        default: return false;
    }
}

// Negative zero counts as no push, while a NaN counts as one.
bool differs_from_zero(float v) { return !(v == 0.0f); }

// The wider of two pushes; a tie keeps the earlier.
float wider(float push, float candidate) { return std::fabs(candidate) > std::fabs(push) ? candidate : push; }

// The callers here ignore the return value and read the push from the game state, where the next
// cast may replace it.
bool cast_skip_3(uint8_t* rdram, zephr_context* ctx, V3 from, V3 to) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::raycast_skip_surfaces_3_hit, from.x, from.y, from.z, to.x, to.y, to.z) != 0;
}

}  // namespace

// build_task_part_points(task, set selector): the points of the task's mask in set A (0) or B.
ZEPHR_FUNC void func_8012B1E4_50A8F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), selector = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x40);
    if ((load_u32(rdram, task + work_flags) & points_on) == 0) return;
    // collide_task_part_points takes its points from this shared mask and not from the task, so
    // the sets must be built for the same task just before it runs.
    store_u32(rdram, current_mask, load_u32(rdram, task + point_mask));
    const uint32_t set = selector == 0 ? set_a : set_b;
    const uint32_t record = large_or_small(rdram, task);
    if (missing(record)) return;
    // The offset lives in the frame: a record of an unknown kind takes the
    // previous one's (already rotated) and rotates it again; zero at first.
    const uint32_t ox = static_cast<uint32_t>(frame.at(0x30)), oz = static_cast<uint32_t>(frame.at(0x34));
    // x and z are kept in guest memory because the rotation call takes their addresses and
    // rewrites them in place. The height is not rotated, so it stays a local.
    store_f32(rdram, ox, 0.0f);
    store_f32(rdram, oz, 0.0f);
    float oy = 0.0f;
    for (uint32_t entry = point_table;; entry += point::record_size) {
        const uint16_t m = load_u16(rdram, entry + point::mask);
        if (m == 0) break;
        if ((load_u32(rdram, current_mask) & m) == 0) continue;
        const uint16_t i = load_u16(rdram, entry + point::index);
        V3 offset{};
        if (kind_offset(rdram, task, m, offset)) {
            store_f32(rdram, ox, offset.x);
            oy = offset.y;
            store_f32(rdram, oz, offset.z);
        }
        const int32_t yaw = load_angle(rdram, record + 0x12);
        // The offset is turned about the actor's own origin first and the position added
        // afterwards; adding it earlier would swing the point around the world origin.
        call_guest(rdram, ctx, s11::rotate_xz_by_angle, static_cast<uint32_t>(-yaw), ox, oz);
        store_f32(rdram, set + 4 * i, load_f32(rdram, record + 0x04) + load_f32(rdram, ox));
        store_f32(rdram, set + axis_stride + 4 * i, load_f32(rdram, record + 0x08) + oy);
        store_f32(rdram, set + 2 * axis_stride + 4 * i, load_f32(rdram, record + 0x0C) + load_f32(rdram, oz));
    }
}

// raycast_skip_surfaces_3_hit(start, end) -> 1 on a hit
ZEPHR_FUNC void func_8012B81C_50AF2C(uint8_t* rdram, zephr_context* ctx) {
    const float sx = arg_f32(ctx, 0), sy = arg_f32(ctx, 1);
    const uint32_t sz = arg_word(rdram, ctx, 2), ex = arg_word(rdram, ctx, 3);
    const uint32_t ey = arg_word(rdram, ctx, 4), ez = arg_word(rdram, ctx, 5);
    GuestFrame frame(ctx, 0x18);
    const int32_t hit = call_guest(rdram, ctx, s11::raycast_nearest_skip_surfaces_3, sx, sy, sz, ex, ey, ez);
    return_s32(ctx, hit != 0 ? 1 : 0);
}

// collide_task_part_points(task) -> the low 16 bits of the hit mask when the push is applied, else 0
ZEPHR_FUNC void func_8012B85C_50AF6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x48);
    // Cleared before the record is looked up, so a task without a record reports no hits instead
    // of those of the previous task.
    store_u32(rdram, current_hits, 0);
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    const uint32_t record = large_or_small(rdram, task);
    const uint32_t flags = load_u32(rdram, task + work_flags);
    if (!missing(record)) {
        const float x = load_f32(rdram, record + 0x04), y = load_f32(rdram, record + 0x08), z = load_f32(rdram, record + 0x0C);
        const float h = static_cast<float>(load_u8(rdram, task + height));
        const float y0 = static_cast<float>(static_cast<int8_t>(load_u8(rdram, task + y_offset)));
        // The half height is added in double precision and rounded to float before y0 is added;
        // regrouping the sum can change the last bit. With y = 100, height 40 and y0 = -10 the
        // centre is at 110.
        const V3 centre{x, static_cast<float>(static_cast<double>(y) + static_cast<double>(h) * 0.5) + y0, z};
        for (uint32_t entry = point_table;; entry += point::record_size) {
            const uint16_t m = load_u16(rdram, entry + point::mask);
            if (m == 0) break;
            if ((load_u32(rdram, current_mask) & m) == 0) continue;
            const uint16_t i = load_u16(rdram, entry + point::index);
            const V3 b = point_of(rdram, set_b, i);
            if ((flags & halfword_points) != 0) {
                // Only the low 16 bits of the integer are kept, so -1 is stored as 0xFFFF.
                store_u16(rdram, halfword_x + 2 * i, static_cast<uint16_t>(zephr::trunc_to_s32(b.x)));
                store_u16(rdram, halfword_y + 2 * i, static_cast<uint16_t>(zephr::trunc_to_s32(b.y)));
                store_u16(rdram, halfword_z + 2 * i, static_cast<uint16_t>(zephr::trunc_to_s32(b.z)));
            }
            const auto push = [&](uint32_t axis) { return load_f32(rdram, cast_push + 4 * axis); };
            if ((m & floor_kinds) != 0) {
                // The ray ends one unit below the point, so a floor exactly at the point's height
                // lies inside the ray and not at its very end.
                cast_skip_3(rdram, ctx, centre, {b.x, b.y - 1.0f, b.z});
                // Pushes are not summed: 3 followed by -5 leaves -5. Several points touching the
                // same wall therefore move the actor out once, not once per point.
                px = wider(px, push(0));
                // A floor point can only raise py, which starts at 0; a downward push leaves it
                // alone but still marks the hit below.
                if (push(1) > py) py = push(1);
                pz = wider(pz, push(2));
                if (differs_from_zero(push(1))) store_u32(rdram, current_hits, load_u32(rdram, current_hits) | m);
            } else if ((m & wall_kinds) != 0) {
                cast_skip_3(rdram, ctx, centre, {b.x, b.y - 1.0f, b.z});
                px = wider(px, push(0));
                pz = wider(pz, push(2));
                if (differs_from_zero(push(0)) || differs_from_zero(push(2)))
                    store_u32(rdram, current_hits, load_u32(rdram, current_hits) | m);
                // Later casts reuse the same result fields, so the front point's vector and
                // surface type are copied out now for the facing test in
                // collide_task_with_environment.
                if (m == front_wall) {
                    for (uint32_t axis = 0; axis < 3; ++axis)
                        store_s32(rdram, front_vector + 4 * axis, zephr::trunc_to_s32(load_f32(rdram, cast_vector + 4 * axis)));
                    store_s32(rdram, front_type, load_u8(rdram, gs::address + gs::cast_surface_type));
                }
            } else if (m == top_kind) {
                // This ray starts at the same point in set A, not at the centre, so set A has to
                // be built as well as set B.
                cast_skip_3(rdram, ctx, point_of(rdram, set_a, i), {b.x, b.y + 1.0f, b.z});
                if (differs_from_zero(push(1))) {
                    // The lower value replaces py instead of being added: a floor push of 4
                    // followed by a top push of -2 gives -2, not 2. The order of the table entries
                    // therefore affects the result.
                    if (push(1) < py) py = push(1);
                    store_u32(rdram, current_hits, load_u32(rdram, current_hits) | m);
                }
            }
        }
    }
    // Without push_on the position stays put and the result is 0, but current_hits keeps the hits
    // found, and the caller still copies them into the task.
    if ((flags & push_on) == 0) return return_s32(ctx, 0);
    if (!missing(record)) {
        // The push is added to the position as it stands after the casts, not to the copy read
        // before them.
        store_f32(rdram, record + 0x04, load_f32(rdram, record + 0x04) + px);
        store_f32(rdram, record + 0x08, load_f32(rdram, record + 0x08) + py);
        store_f32(rdram, record + 0x0C, load_f32(rdram, record + 0x0C) + pz);
    }
    return_s32(ctx, static_cast<int32_t>(load_u32(rdram, current_hits) & 0xFFFF));
}

// collide_task_with_environment(task): the status bits from this frame's collision.
ZEPHR_FUNC void func_8012BFA0_50B6B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x28);
    if ((load_u32(rdram, task + work_flags) & points_on) == 0) return;
    uint32_t s = load_u32(rdram, task + status);
    // Last frame's grounded bit moves into was_grounded, which must happen before the next line
    // clears it: 0x4 becomes 0x6 and then 0x2, and a lone 0x2 becomes 0.
    s = (s & ~was_grounded) | ((s & grounded) != 0 ? was_grounded : 0);
    s &= ~(grounded | wall | facing_wall | facing_wall_33 | wall_33);
    store_u32(rdram, task + status, s);
    const uint32_t h = static_cast<uint32_t>(call_guest(rdram, ctx, s11::collide_task_part_points, task));
    store_u32(rdram, task + hit_mask, load_u32(rdram, current_hits));
    // With no hit, or with pushing off, the collision bits stay cleared and the vertical velocity
    // is left as it was.
    if (h == 0) return;
    s = load_u32(rdram, task + status);
    // 0x21F is the floor kinds plus the top kind, so a hit overhead also sets grounded and stops
    // the vertical movement.
    if ((h & 0x21F) != 0) {
        s |= grounded;
        store_f32(rdram, task + vertical_velocity, 0.0f);
    }
    if ((h & 0x1E0) != 0) {
        const bool type_33 = load_s32(rdram, front_type) == surface_33;
        s |= type_33 ? wall_33 : wall;
        if ((h & front_wall) != 0) {
            // The surface vector's components as unsigned integers (a negative one wraps).
            const float fx = static_cast<float>(static_cast<uint32_t>(-load_s32(rdram, front_vector + 8)));
            const float fz = static_cast<float>(static_cast<uint32_t>(load_s32(rdram, front_vector)));
            // The status goes back to memory before the guest call and is reloaded after it, so a
            // change made by the callee is not overwritten.
            store_u32(rdram, task + status, s);
            const int32_t a = call_guest(rdram, ctx, s6::atan2_13bit, fx, fz);
            s = load_u32(rdram, task + status);
            const uint32_t obj = load_u32(rdram, task + task_field::first_object);
            // Only the large record supplies a yaw here; an actor with just a small record is
            // tested as if its yaw were 0.
            const uint32_t record = missing(obj) ? 0 : load_u32(rdram, obj + object::large_record);
            const int32_t yaw = missing(record) ? 0 : load_angle(rdram, record + 0x12);
            // Angles have 8192 steps to a turn and the mask wraps negative differences: yaw 2048
            // with a = 0 gives -4096, which becomes 4096.
            const uint32_t n = static_cast<uint32_t>(yaw - (a + 6144)) & 0x1FFF;
            // Flipping this bit adds half a turn, so n = 4096 gives 0, straight at the wall. The
            // test below accepts about an eighth of a turn to either side.
            const uint32_t o = n ^ 0x1000;
            // The facing test keeps the game's unsigned conversion and its one-unit gap at 4095.
            if (o <= 1023 || (o > 7168 && n != 4095)) s |= type_33 ? facing_wall_33 : facing_wall;
        }
    }
    store_u32(rdram, task + status, s);
}

// cast_ray_and_snap_point(start, &end x, &end y, &end z) -> nonzero after a hit, which moves the end
ZEPHR_FUNC void func_8012C148_50B858(uint8_t* rdram, zephr_context* ctx) {
    const float sx = arg_f32(ctx, 0), sy = arg_f32(ctx, 1);
    const uint32_t sz = arg_word(rdram, ctx, 2);
    const uint32_t end_x = arg_word(rdram, ctx, 3), end_y = arg_word(rdram, ctx, 4), end_z = arg_word(rdram, ctx, 5);
    GuestFrame frame(ctx, 0x20);
    // The end coordinates are passed by address and serve as both input and output; their float
    // bits go to the raycast unconverted.
    const int32_t r = call_guest(rdram, ctx, s11::raycast_nearest_any_surface, sx, sy, sz, load_u32(rdram, end_x),
                                 load_u32(rdram, end_y), load_u32(rdram, end_z));
    // Only a result of exactly 1 moves the end; any other value is returned with the end
    // untouched.
    if (r == 1) {
        store_f32(rdram, end_x, load_f32(rdram, cast_point));
        store_f32(rdram, end_y, load_f32(rdram, cast_point + 4));
        store_f32(rdram, end_z, load_f32(rdram, cast_point + 8));
    }
    return_s32(ctx, r);
}

// snap_task_to_ground(task): the first object onto a surface within 20 below it (the large record only).
ZEPHR_FUNC void func_8012C1BC_50B8CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    const uint32_t obj = load_u32(rdram, task + task_field::first_object);
    const uint32_t record = missing(obj) ? 0 : load_u32(rdram, obj + object::large_record);
    if (missing(record)) return;
    // The record's own y becomes the ray's end, so it is lowered before the cast. From y = 100 the
    // ray runs from 120 down to 80, and without a hit the object stays at 80.
    store_f32(rdram, record + 0x08, load_f32(rdram, record + 0x08) - 20.0f);
    const float x = load_f32(rdram, record + 0x04), y = load_f32(rdram, record + 0x08), z = load_f32(rdram, record + 0x0C);
    // The fifth and sixth arguments travel on the stack. They are the addresses of the record's y
    // and z, so a hit writes straight into the object's position.
    frame.set_stack_argument(rdram, 0x10, record + 0x08);
    frame.set_stack_argument(rdram, 0x14, record + 0x0C);
    set_arguments(rdram, ctx, x, y + 40.0f, std::bit_cast<uint32_t>(z), record + 0x04);
    s11::cast_ray_and_snap_point(rdram, ctx);
}
