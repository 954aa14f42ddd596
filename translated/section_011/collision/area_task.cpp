// The area task: the collidable task whose collision data starts with a
// header record. Its code (tens and units digit of the current area id, each
// plus one) indexes the camera zones; the area-only cast reports a hit only
// when the nearest hit lies on that task.
#include <cstdint>

#include "cast_geometry.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/collision_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace cd = velquora::section11::collision_data;
using namespace velquora::section11::collision;

constexpr uint32_t scenes_with_a_code = 100;  // scene ids at or above it give no code

}  // namespace

// compute_area_number_code() -> ((id / 10) << 8) + id % 10 + 0x101, or 0
ZEPHR_FUNC void func_80108280_4E7990(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    store_u32(rdram, g::area_task, 0);
    int32_t result = 0;
    for (uint32_t t = first_candidate(rdram); t != 0; t = next_candidate(rdram, t)) {
        if (!is_collidable(rdram, t) || load_u8(rdram, mesh_of(rdram, t)) != cd::header_tag) continue;
        store_u32(rdram, g::area_task, t);
        const int32_t a = call_guest(rdram, ctx, s11::get_current_area_id) & 0xFFFF;
        const int32_t b = call_guest(rdram, ctx, s11::get_current_area_id);
        const int32_t code = ((a / 10) * 256 + b % 10 + 0x101) & 0xFFFF;
        result = load_u16(rdram, gs::address + gs::request_area_id) < scenes_with_a_code ? code : 0;
    }
    return_s32(ctx, result);
}

// raycast_nearest_area_task_only(x0, y0, z0, x1, y1, z1) -> 1 when the nearest hit is on the area task
ZEPHR_FUNC void func_801083BC_4E7ACC(uint8_t* rdram, zephr_context* ctx) {
    const float x0 = arg_f32(ctx, 0), y0 = arg_f32(ctx, 1);
    const uint32_t z0 = arg_u32(ctx, 2), x1 = arg_u32(ctx, 3), y1 = arg_word(rdram, ctx, 4), z1 = arg_word(rdram, ctx, 5);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s11::compute_area_number_code);
    store_u32(rdram, g::surface_filter, s11::surface_filter_accept_all_address);
    const int32_t hit = call_guest(rdram, ctx, s11::raycast_nearest, x0, y0, z0, x1, y1, z1);
    const bool on_area_task = load_u32(rdram, result_block + gs::cast_hit_task) == load_u32(rdram, g::area_task);
    return_s32(ctx, on_area_task ? hit : 0);
}
