// Five small placed props: the drifting prop (toward a fixed point while flag
// 429 is set), the launched prop (on its spawn record's flag it takes off,
// spins 33 frames and is gone), the sliding prop (a loop along z), the turning
// prop (six turning frames on flag 428) and the red marker.
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t marker_display = 0x80250F40;
constexpr uint32_t counter = task::param;
constexpr uint32_t velocity_y = 0x44;

// The standard prop set-up with the model of the task's type bank entry (spawn byte +0x10).
void typed_prop(uint8_t* rdram, zephr_context* ctx, bool pausable_first, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (pausable_first) pausable(rdram, ctx, t);
    const uint32_t r = standard_prop_begin(rdram, ctx, t, objects);
    type_bank_entry(rdram, ctx, t, 0, spawn_u8(rdram, t, spawn::variant));
    put_scale(rdram, r, 1.0f, 1.0f, 1.0f);
    install50(rdram, ctx, t, next);
}
void turn(uint8_t* rdram, uint32_t objects, int32_t step) {
    add_u16(rdram, scenery_record(rdram, objects, 0), kind::tilt, step);
}
}  // namespace

// scene50_drifting_prop_setup(task, objects)
ZEPHR_FUNC void func_80244AF0_67B5A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    pausable(rdram, ctx, t);
    const uint32_t r = standard_prop_begin(rdram, ctx, t, objects);
    set_bank_entry(rdram, ctx, t, 0, 0x508, 5);
    put_scale(rdram, r, 1.0f, 1.0f, 1.0f);
    install50(rdram, ctx, t, s50::scene50_drifting_prop_update_address);
}

// scene50_drifting_prop_update(task, objects): with flag 429 toward (200, -1200, -741), turning while it moves
ZEPHR_FUNC void func_80244C14_67B6C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!flag_test(rdram, ctx, 429)) return;
    if (move_toward(rdram, ctx, t, 200.0f, -1200.0f, -741.0f, 1.0f)) turn(rdram, objects, 5);
}

// scene50_launched_prop_setup(task, objects)
ZEPHR_FUNC void func_80244C80_67B730(uint8_t* rdram, zephr_context* ctx) {
    typed_prop(rdram, ctx, false, s50::scene50_launched_prop_wait_address);
}

// scene50_launched_prop_wait(task, objects): the record's flag: work word 0x60, the upward speed, 32
ZEPHR_FUNC void func_80244DA0_67B850(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, spawn_u16(rdram, t, spawn::flag))) return;
    store_u32(rdram, t + task::work_flags, 0x60);
    store_f32(rdram, t + velocity_y, static_cast<float>(spawn_u16(rdram, t, spawn::speed)));
    store_u16(rdram, t + counter, 32);
    install50(rdram, ctx, t, s50::scene50_launched_prop_spin_address);
}

// scene50_launched_prop_spin(task, objects): 128 a frame (by the flag number's bit 0) for 33 frames, then gone
ZEPHR_FUNC void func_80244E28_67B8D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    turn(rdram, arg_u32(ctx, 1), (spawn_u16(rdram, t, spawn::flag) & 1) != 0 ? 128 : -128);
    if (count_down(rdram, t, counter)) return;
    store_u16(rdram, t + counter, 0xFFFF);
    destroy(rdram, ctx, t);
}

// scene50_red_marker_setup(task, objects)
ZEPHR_FUNC void func_80244E9C_67B94C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    pausable(rdram, ctx, t);
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    set_bank_entry(rdram, ctx, t, 0, 0x507, 2);
    const uint32_t r = scenery_record(rdram, objects, 0);
    or_u32(rdram, r, kind::flags, 0x300);
    put_u32(rdram, r, kind::display, module_block(marker_display));
    put_colour(rdram, r, kind::colour_1, 255, 0, 0, 0);
    put_colour(rdram, r, kind::colour_2, 0, 0, 0);
    put_scale(rdram, r, 1.0f, 1.0f, 1.0f);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000500);
    install50(rdram, ctx, t, s50::scene50_red_marker_idle_address);
}

// scene50_red_marker_idle(task, objects)
ZEPHR_FUNC void func_80244FCC_67BA7C(uint8_t*, zephr_context*) {}

// scene50_sliding_prop_setup(task, objects)
ZEPHR_FUNC void func_80245680_67C130(uint8_t* rdram, zephr_context* ctx) {
    typed_prop(rdram, ctx, true, s50::scene50_sliding_prop_update_address);
}

// scene50_sliding_prop_update(task, objects): z += 1.5, back to 0 at 40
ZEPHR_FUNC void func_802457A8_67C258(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    if (missing(r)) return;
    if (step_f64(rdram, r, kind::z, 1.5) >= 40.0f) store_f32(rdram, r + kind::z, 0.0f);
}

// scene50_turning_prop_setup(task, objects): count 5
ZEPHR_FUNC void func_8024580C_67C2BC(uint8_t* rdram, zephr_context* ctx) {
    store_u16(rdram, arg_u32(ctx, 0) + counter, 5);
    typed_prop(rdram, ctx, true, s50::scene50_turning_prop_update_address);
}

// scene50_turning_prop_update(task, objects): with flag 428 the angle plus the module's step, six frames
ZEPHR_FUNC void func_8024593C_67C3EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    if (!flag_test(rdram, ctx, 428)) return;
    if (!missing(r)) {
        const double a = static_cast<double>(load_s16(rdram, r + kind::tilt)) + data_f64(rdram, 0x80257148);
        store_u16(rdram, r + kind::tilt, static_cast<uint16_t>(zephr::trunc_to_s32(a)));
    }
    if (count_down(rdram, t, counter)) return;
    store_u16(rdram, t + counter, 0xFFFF);
    install50(rdram, ctx, t, s50::scene50_turning_prop_idle_address);
}

// scene50_turning_prop_idle(task, objects)
ZEPHR_FUNC void func_802459C8_67C478(uint8_t*, zephr_context*) {}
