// The entry points of the segment casts and the surface predicates they
// choose. Each wrapper stores its predicate in surface_filter (and leaves it
// there), then hands its arguments unchanged to the cast; each skip-list
// predicate rejects the surface types its list names, whatever the class bits.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/cast_observer.h"
#include "velquora/section_011/collision_records.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s11 = velquora::section_11;
namespace g = velquora::globals;
namespace cd = velquora::section11::collision_data;
namespace face = velquora::section11::collision_face;

// The nearest cast's arguments: f12 = x0, f14 = y0, a2 = z0, a3 = x1, stack words y1, z1.
void nearest_through(uint8_t* rdram, zephr_context* ctx, uint32_t wrapper, uint32_t predicate) {
    velquora::section11::collision::note_cast(wrapper, rdram, ctx);
    const float x0 = arg_f32(ctx, 0), y0 = arg_f32(ctx, 1);
    const uint32_t z0 = arg_u32(ctx, 2), x1 = arg_u32(ctx, 3), y1 = arg_word(rdram, ctx, 4), z1 = arg_word(rdram, ctx, 5);
    store_u32(rdram, g::surface_filter, predicate);
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, call_guest(rdram, ctx, s11::raycast_nearest, x0, y0, z0, x1, y1, z1));
}

int32_t skip_list_accepts(const uint8_t* rdram, uint32_t list, uint32_t attribute) {
    const uint8_t type = static_cast<uint8_t>(attribute & 0xFF) & face::type_mask;
    for (uint32_t i = 0;; ++i) {
        const uint8_t listed = load_u8(rdram, list + i);
        if (listed == cd::end_tag) return 1;
        if (listed == type) return 0;
    }
}

}  // namespace

// raycast_nearest_any_surface(x0, y0, z0, x1, y1, z1) -> 1 on a hit
ZEPHR_FUNC void func_8010843C_4E7B4C(uint8_t* rdram, zephr_context* ctx) {
    nearest_through(rdram, ctx, s11::raycast_nearest_any_surface_address, s11::surface_filter_accept_all_address);
}
// raycast_nearest_skip_surfaces_1(...)
ZEPHR_FUNC void func_80108480_4E7B90(uint8_t* rdram, zephr_context* ctx) {
    nearest_through(rdram, ctx, s11::raycast_nearest_skip_surfaces_1_address, s11::surface_filter_skip_list_1_address);
}
// raycast_nearest_skip_surfaces_2(...)
ZEPHR_FUNC void func_801084C4_4E7BD4(uint8_t* rdram, zephr_context* ctx) {
    nearest_through(rdram, ctx, s11::raycast_nearest_skip_surfaces_2_address, s11::surface_filter_skip_list_2_address);
}
// raycast_nearest_skip_surfaces_6(...)
ZEPHR_FUNC void func_80108508_4E7C18(uint8_t* rdram, zephr_context* ctx) {
    nearest_through(rdram, ctx, s11::raycast_nearest_skip_surfaces_6_address, s11::surface_filter_skip_list_6_address);
}
// raycast_nearest_skip_surfaces_3(...)
ZEPHR_FUNC void func_8010854C_4E7C5C(uint8_t* rdram, zephr_context* ctx) {
    nearest_through(rdram, ctx, s11::raycast_nearest_skip_surfaces_3_address, s11::surface_filter_skip_list_3_address);
}
// raycast_nearest_skip_surfaces_4(...)
ZEPHR_FUNC void func_80108590_4E7CA0(uint8_t* rdram, zephr_context* ctx) {
    nearest_through(rdram, ctx, s11::raycast_nearest_skip_surfaces_4_address, s11::surface_filter_skip_list_4_address);
}

// raycast_any_hit_skip_surfaces_5(mode, x0, y0, z0, x1, y1, z1) -> 1 at the first hit
ZEPHR_FUNC void func_801085D4_4E7CE4(uint8_t* rdram, zephr_context* ctx) {
    velquora::section11::collision::note_cast(s11::raycast_any_hit_skip_surfaces_5_address, rdram, ctx);
    const uint32_t mode = arg_u32(ctx, 0) & 0xFF;
    const uint32_t x0 = arg_u32(ctx, 1), y0 = arg_u32(ctx, 2), z0 = arg_u32(ctx, 3);
    const uint32_t x1 = arg_word(rdram, ctx, 4), y1 = arg_word(rdram, ctx, 5), z1 = arg_word(rdram, ctx, 6);
    store_u32(rdram, g::surface_filter, s11::surface_filter_skip_list_5_address);
    GuestFrame frame(ctx, 0x20);
    return_s32(ctx, call_guest(rdram, ctx, s11::raycast_first_hit, mode, x0, y0, z0, x1, y1, z1));
}

// raycast_nearest_alt_any_surface(x, y, z) -> 1 when a moved object swept over the point
ZEPHR_FUNC void func_80108634_4E7D44(uint8_t* rdram, zephr_context* ctx) {
    velquora::section11::collision::note_cast(s11::raycast_nearest_alt_any_surface_address, rdram, ctx);
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1);
    const uint32_t z = arg_u32(ctx, 2);
    store_u32(rdram, g::surface_filter, s11::surface_filter_accept_all_address);
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, call_guest(rdram, ctx, s11::raycast_moved_objects, x, y, z));
}

// surface_filter_accept_all(attribute) -> 1
ZEPHR_FUNC void func_80108664_4E7D74([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) { return_s32(ctx, 1); }

// surface_filter_skip_list_N(attribute) -> 0 when the attribute's type is listed, else 1
ZEPHR_FUNC void func_80108670_4E7D80(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, skip_list_accepts(rdram, g::surface_skip_list_1, arg_u32(ctx, 0)));
}
ZEPHR_FUNC void func_801086C4_4E7DD4(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, skip_list_accepts(rdram, g::surface_skip_list_2, arg_u32(ctx, 0)));
}
ZEPHR_FUNC void func_80108718_4E7E28(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, skip_list_accepts(rdram, g::surface_skip_list_6, arg_u32(ctx, 0)));
}
ZEPHR_FUNC void func_8010876C_4E7E7C(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, skip_list_accepts(rdram, g::surface_skip_list_3, arg_u32(ctx, 0)));
}
ZEPHR_FUNC void func_801087C0_4E7ED0(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, skip_list_accepts(rdram, g::surface_skip_list_4, arg_u32(ctx, 0)));
}
ZEPHR_FUNC void func_80108814_4E7F24(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, skip_list_accepts(rdram, g::surface_skip_list_5, arg_u32(ctx, 0)));
}
