// Scene module 47's cycling object: one pausable object whose kind-record
// bytes +0x4C and +0x4D count up together every frame for its render set-up.
#include "scene47_access.h"

using namespace velquora::scene47;

namespace {

constexpr uint32_t update = 0x80243224;
constexpr uint32_t display = 0x80244338;

}  // namespace

// scene47_cycle_object_setup(task, objects): the object with its two models, in its first frame
ZEPHR_FUNC void func_802430FC_67383C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    build_keyed_scenery(rdram, ctx, t, 0x80000600);
    set_bank_entry(rdram, ctx, t, 0, 659, 2);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_indexed_object_model_address, t, uint32_t{659}, uint32_t{3}, uint32_t{0},
                   uint32_t{0});
    }
    const uint32_t r = scenery_record(rdram, object_array, 0);
    or_u32(rdram, r, kind::flags, 0x4100);
    put_u32(rdram, r, kind::display, own47(display) | module_display);
    put_u8(rdram, r, kind::alpha, 128);
    put_colour(rdram, r, kind::colour_2, 0, 0, 255, 255);
    pausable(rdram, ctx, t);
    next(rdram, ctx, t, update);
}

// scene47_cycle_object_update(task, objects): bytes +0x4C and +0x4D up by one, wrapping
ZEPHR_FUNC void func_80243224_673964(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    add_u8(rdram, r, kind::colour_2, 1);
    add_u8(rdram, r, kind::colour_2 + 1, 1);
}
