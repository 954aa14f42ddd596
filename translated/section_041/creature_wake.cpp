// The creature's wake-up: flag 318, 80 frames and sound 1640, a model
// collision, 160 frames, yaw 4096 until flag 320 whitens its parts, then the
// activation (contact record, fight fields, registry entry) into the watch.
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {
constexpr uint32_t wake_sound_factor = 0x8025BF5C;
constexpr uint32_t white_display = 0x80258DF8;
constexpr uint32_t counter = task::work_94;  // u16
}  // namespace

// scene41_creature_wait_flag_318(task, objects)
ZEPHR_FUNC void func_802429C0_655170(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (contact_step(rdram, ctx, t, objects, contact::d8c, 20).stop) return;
    if (!flag_test(rdram, ctx, 318)) return;
    arm_blend(rdram, t);
    store_u16(rdram, t + counter, 80);
    install41(rdram, ctx, t, s41::scene41_creature_wake_delay_address);
}

// scene41_creature_wake_delay(task, objects): 80 counted frames, then sound 1640
ZEPHR_FUNC void func_80242A5C_65520C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!counted_out(rdram, ctx, t, objects, contact::da4, 10)) return;
    sound_at_creature(rdram, ctx, t, 1640, wake_sound_factor);
    install41(rdram, ctx, t, s41::scene41_creature_wait_touch_address);
}

// scene41_creature_wait_touch(task, objects): a model collision
ZEPHR_FUNC void func_80242B30_6552E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    on_collision(rdram, ctx, t, objects, contact::d80, 20, 160, s41::scene41_creature_touch_delay_address);
}

// scene41_creature_touch_delay(task, objects): 160 counted frames
ZEPHR_FUNC void func_80242BC4_655374(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (counted_out(rdram, ctx, t, objects, contact::da4, 20))
        install41(rdram, ctx, t, s41::scene41_creature_wait_flag_320_address);
}

// scene41_creature_wait_flag_320(task, objects): yaw 4096 every frame; flag 320 whitens parts 1..n-1
ZEPHR_FUNC void func_80242C60_655410(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t root = first_part_record(rdram, t);
    if (!missing(root)) store_u16(rdram, root + kind::yaw, 4096);
    if (contact_step(rdram, ctx, t, objects, contact::d8c, 20).stop) return;
    if (!flag_test(rdram, ctx, 320)) return;
    tint_parts(rdram, t, objects, white_display, 255, 255, 255);
    install41(rdram, ctx, t, s41::scene41_creature_activate_address);
}

// scene41_creature_activate(task, objects): its contact record, the section-17 flag, the fight fields, the registry entry
ZEPHR_FUNC void func_80242D98_655548(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    join_fight(rdram, ctx, t, objects, contact::da4);
    install41(rdram, ctx, t, creature::watch);
}
