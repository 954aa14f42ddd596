// The first-hit cast: whether a segment is blocked at all, under a side
// mode, stopping at the first collidable task whose faces it hits. It
// writes nothing outside its own frame.
#include <cstdint>

#include "cast_geometry.h"
#include "velquora/guest.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
using namespace velquora::section11::collision;

constexpr uint32_t work_offset = 0x18;           // start -> end
constexpr uint32_t reversed_work_offset = 0x50;  // end -> start
constexpr uint32_t frame_size = 0x88;

constexpr uint32_t front_faces = 0x01;  // faces whose normal points toward the start
constexpr uint32_t back_faces = 0x10;   // faces whose normal points toward the end

}  // namespace

// raycast_first_hit(mode, x0, y0, z0, x1, y1, z1) -> 1 at the first hit
ZEPHR_FUNC void func_8010A1AC_4E98BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t mode = arg_u32(ctx, 0) & (front_faces | back_faces);
    const Vec3 from{arg_word_f32(rdram, ctx, 1), arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3)};
    const Vec3 to{arg_word_f32(rdram, ctx, 4), arg_word_f32(rdram, ctx, 5), arg_word_f32(rdram, ctx, 6)};
    GuestFrame frame(ctx, frame_size);
    const uint32_t w = static_cast<uint32_t>(frame.at(work_offset));
    const uint32_t reversed = static_cast<uint32_t>(frame.at(reversed_work_offset));

    for (uint32_t t = first_candidate(rdram); t != 0; t = next_candidate(rdram, t)) {
        if (!is_collidable(rdram, t)) continue;
        const Transform tr = transform_of(rdram, t);
        const Matrix to_local = tr.rotated() ? to_local_matrix(rdram, ctx, tr) : Matrix{};
        const Vec3 start = local_point(tr, to_local, from), end = local_point(tr, to_local, to);
        set_up_work(rdram, w, mesh_of(rdram, t), start, end);
        set_up_work(rdram, reversed, mesh_of(rdram, t), end, start);
        int32_t hit = 0;
        if (mode == front_faces) hit = on_work(rdram, ctx, s11::mesh_cast_any_front, w);
        else if (mode == back_faces) hit = on_work(rdram, ctx, s11::mesh_cast_any_front, reversed);
        else if (mode == (front_faces | back_faces)) hit = on_work(rdram, ctx, s11::mesh_cast_any_two_sided, w);
        if (hit != 0) return return_s32(ctx, 1);
    }
    return_s32(ctx, 0);
}
