// The sweep of moved collidable objects over a point: a point carried along
// with an object's motion since the previous call is cast back to where it
// is, so a front face that passed over it reports where it must go. Every
// collidable task keeps its transform of this call for the next one.
#include <cmath>
#include <cstdint>

#include "cast_geometry.h"
#include "velquora/guest.h"
#include "velquora/section_011/collision_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace work = velquora::section11::cast_work;
namespace ct = velquora::section11::collision_task;
using namespace velquora::section11::collision;

constexpr uint32_t work_offset = 0x18;        // the cast from the carried point to the point
constexpr uint32_t slide_work_offset = 0x50;  // the check of the push inside the same object
constexpr uint32_t point_offset = 0x88;
constexpr uint32_t frame_size = 0xA0;
constexpr float proximity = 50.0f;

// The transform a task kept at the previous call.
Transform previous_transform_of(const uint8_t* rdram, uint32_t t) {
    return {load_vec3(rdram, t + ct::position), load_s16(rdram, t + ct::angles), load_s16(rdram, t + ct::angles + 2),
            load_s16(rdram, t + ct::angles + 4)};
}

void keep_transform(uint8_t* rdram, uint32_t t, const Transform& tr) {
    store_vec3(rdram, t + ct::position, tr.position);
    store_s16(rdram, t + ct::angles, tr.rx);
    store_s16(rdram, t + ct::angles + 2, tr.ry);
    store_s16(rdram, t + ct::angles + 4, tr.rz);
}

// The sum of the six changes; opposite changes cancel and count as no motion.
float movement(const Transform& now, const Transform& before) {
    return (((((before.position.y - now.position.y) + (before.position.x - now.position.x)) +
              (before.position.z - now.position.z)) +
             static_cast<float>(int32_t{before.rx} - int32_t{now.rx})) +
            static_cast<float>(int32_t{before.ry} - int32_t{now.ry})) +
           static_cast<float>(int32_t{before.rz} - int32_t{now.rz});
}

}  // namespace

// raycast_moved_objects(x, y, z) -> 1 when a moved object swept over the point
ZEPHR_FUNC void func_80109560_4E8C70(uint8_t* rdram, zephr_context* ctx) {
    const Vec3 p{arg_f32(ctx, 0), arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2)};
    GuestFrame frame(ctx, frame_size);
    const uint32_t w = static_cast<uint32_t>(frame.at(work_offset));
    const uint32_t w2 = static_cast<uint32_t>(frame.at(slide_work_offset));
    const uint32_t out = static_cast<uint32_t>(frame.at(point_offset));

    int32_t result = 0;
    clear_result_block(rdram);
    for (uint32_t t = first_candidate(rdram); t != 0; t = next_candidate(rdram, t)) {
        if (!is_collidable(rdram, t)) continue;
        const Transform now = transform_of(rdram, t);
        const Transform before = previous_transform_of(rdram, t);
        const bool near = std::fabs(p.x - before.position.x) < proximity &&
                          std::fabs(p.y - before.position.y) < proximity &&
                          std::fabs(p.z - before.position.z) < proximity;
        if (near && movement(now, before) != 0.0f) {
            // Where the point would be had it been fixed to the object.
            const Vec3 fixed = to_local_matrix(rdram, ctx, before).apply(p - before.position);
            const Matrix to_world = to_world_matrix(rdram, ctx, now);
            const Vec3 carried = now.position + to_world.apply(fixed);
            const Matrix to_local = to_local_matrix(rdram, ctx, now);
            const uint32_t mesh = mesh_of(rdram, t);
            set_up_work(rdram, w, mesh, to_local.apply(carried - now.position), to_local.apply(p - now.position));
            if (on_work(rdram, ctx, s11::mesh_cast_nearest, w) != 0) {
                result = 1;
                store_surface(rdram, load_u8(rdram, w + work::attribute));
                Vec3 normal = work_normal(rdram, w);
                Vec3 q = point_of(rdram, ctx, s11::cast_plane_slide_point, w, out);
                set_up_work(rdram, w2, mesh, work_start(rdram, w), q);
                if (on_work(rdram, ctx, s11::mesh_cast_nearest, w2) == 1) {
                    // The push runs into another face: stop short of the first face instead.
                    store_surface(rdram, load_u8(rdram, w2 + work::attribute));
                    normal = work_normal(rdram, w2);
                    q = point_of(rdram, ctx, s11::cast_plane_hit_point, w, out);
                }
                const Vec3 slide = now.position + to_world.apply(q);
                store_vec3(rdram, result_block + gs::cast_slide_point, slide);
                store_vec3(rdram, result_block + gs::cast_slide_delta, slide - p);
                const Vec3 h = point_of(rdram, ctx, s11::cast_plane_hit_point, w, out);
                store_vec3(rdram, result_block + gs::cast_hit_point, now.position + to_world.apply(h));
                store_vec3(rdram, result_block + gs::cast_hit_normal, to_world.apply(normal));
                store_u32(rdram, result_block + gs::cast_hit_task, t);
            }
        }
        keep_transform(rdram, t, now);
    }
    return_s32(ctx, result);
}
