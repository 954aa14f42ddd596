// The nearest cast over all collidable tasks, with the response for a
// moving point: where it stops (0.25 unit short of the nearest accepted
// front face) and where it may slide to (its end pushed back out onto that
// face's plane), unless a second pass finds the slide itself blocked.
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
using namespace velquora::section11::collision;

constexpr uint32_t work_offset = 0x18;   // the work record in the frame
constexpr uint32_t point_offset = 0x50;  // three floats the point routines write
constexpr uint32_t frame_size = 0x68;

// The work record of task `t` for the segment from `from` to `to` (world).
void set_up_for_task(uint8_t* rdram, zephr_context* ctx, uint32_t w, uint32_t t, const Transform& tr, Vec3 from, Vec3 to) {
    const Matrix to_local = tr.rotated() ? to_local_matrix(rdram, ctx, tr) : Matrix{};
    set_up_work(rdram, w, mesh_of(rdram, t), local_point(tr, to_local, from), local_point(tr, to_local, to));
}

}  // namespace

// raycast_nearest(x0, y0, z0, x1, y1, z1) -> 1 when a collidable task was hit
ZEPHR_FUNC void func_80108868_4E7F78(uint8_t* rdram, zephr_context* ctx) {
    const Vec3 from{arg_f32(ctx, 0), arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2)};
    const Vec3 to{arg_word_f32(rdram, ctx, 3), arg_word_f32(rdram, ctx, 4), arg_word_f32(rdram, ctx, 5)};
    GuestFrame frame(ctx, frame_size);
    const uint32_t w = static_cast<uint32_t>(frame.at(work_offset));
    const uint32_t out = static_cast<uint32_t>(frame.at(point_offset));

    clear_result_block(rdram);
    bool hit = false;
    float best = 2147483648.0f;
    Vec3 kept_hit{}, kept_normal{};
    uint8_t kept_attribute = 0;

    for (uint32_t t = first_candidate(rdram); t != 0; t = next_candidate(rdram, t)) {
        if (!is_collidable(rdram, t)) continue;
        const Transform tr = transform_of(rdram, t);
        set_up_for_task(rdram, ctx, w, t, tr, from, to);
        if (on_work(rdram, ctx, s11::mesh_cast_nearest, w) == 0) continue;
        hit = true;
        const float distance2 = load_f32(rdram, w + work::distance2);
        if (distance2 >= best) continue;  // an equal distance keeps the earlier task
        best = distance2;
        const Matrix to_world = tr.rotated() ? to_world_matrix(rdram, ctx, tr) : Matrix{};
        store_vec3(rdram, result_block + gs::cast_slide_point,
                   world_point(tr, to_world, point_of(rdram, ctx, s11::cast_plane_slide_point, w, out)));
        kept_hit = world_point(tr, to_world, point_of(rdram, ctx, s11::cast_plane_hit_point, w, out));
        kept_normal = tr.rotated() ? to_world.apply(work_normal(rdram, w)) : work_normal(rdram, w);
        kept_attribute = load_u8(rdram, w + work::attribute);
        store_u32(rdram, result_block + gs::cast_hit_task, t);
    }
    if (!hit) return return_s32(ctx, 0);

    // The slide from the start to the slide point: anything in the way stops it at the hit point.
    for (uint32_t t = first_candidate(rdram); t != 0; t = next_candidate(rdram, t)) {
        if (!is_collidable(rdram, t)) continue;
        const Transform tr = transform_of(rdram, t);
        set_up_for_task(rdram, ctx, w, t, tr, from, load_vec3(rdram, result_block + gs::cast_slide_point));
        if (on_work(rdram, ctx, s11::mesh_cast_nearest, w) == 1)
            store_vec3(rdram, result_block + gs::cast_slide_point, kept_hit);
    }

    store_vec3(rdram, result_block + gs::cast_slide_delta, load_vec3(rdram, result_block + gs::cast_slide_point) - to);
    store_vec3(rdram, result_block + gs::cast_hit_normal, kept_normal);
    store_surface(rdram, kept_attribute);
    store_vec3(rdram, result_block + gs::cast_hit_point, kept_hit);
    return_s32(ctx, 1);
}
