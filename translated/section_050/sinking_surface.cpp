// The sinking surface: on flag 422 it sinks from where object creation put
// it, braking once below -20, to -32 and rests there; colour 2's green byte
// steps every frame in every state.
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t surface_display = 0x80250FA0;
constexpr uint32_t sink_speed = 0x9C;  // float of the surface's task

// Colour 2's green byte: +1 a frame, wrapping.
void surface_colour_step(uint8_t* rdram, uint32_t objects) {
    add_u8(rdram, scenery_record(rdram, objects, 0), kind::colour_2 + 1, 1);
}
}  // namespace
// scene50_sinking_surface_setup(task, objects): the surface object; flag 422 set: straight to rest
ZEPHR_FUNC void func_80244478_67AF28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    pausable(rdram, ctx, t);
    create_scenery_keyed(rdram, ctx, t, 0x80000600);
    collect_objects(rdram, ctx, t);
    set_bank_entry(rdram, ctx, t, 0, 0x502, 2);
    set_model(rdram, ctx, t, 0x500, 4, 0);
    const uint32_t r = scenery_record(rdram, objects, 0);
    or_u32(rdram, r, kind::flags, 0x4100);
    put_u32(rdram, r, kind::display, module_block(surface_display));
    put_u8(rdram, r, kind::alpha, 128);
    put_colour(rdram, r, kind::colour_2, 0, 0, 255, 255);
    store_f32(rdram, t + sink_speed, data_f32(rdram, 0x802570F8));
    install50(rdram, ctx, t,
              flag_test(rdram, ctx, 422) ? s50::scene50_sinking_surface_rest_address
                                         : s50::scene50_sinking_surface_wait_address);
}

// scene50_sinking_surface_wait(task, objects)
ZEPHR_FUNC void func_802445E8_67B098(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    surface_colour_step(rdram, arg_u32(ctx, 1));
    if (flag_test(rdram, ctx, 422)) install50(rdram, ctx, t, s50::scene50_sinking_surface_sink_address);
}

// scene50_sinking_surface_sink(task, objects): down by the speed, braking below -20, to -32
ZEPHR_FUNC void func_80244644_67B0F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t r = scenery_record(rdram, objects, 0);
    if (missing(r)) return;
    const float speed = load_f32(rdram, t + sink_speed);
    const float y = load_f32(rdram, r + kind::y) - speed;
    store_f32(rdram, r + kind::y, y);
    if (static_cast<double>(speed) > data_f64(rdram, 0x80257100) && y < -20.0f)
        step_f64(rdram, t, sink_speed, -data_f64(rdram, 0x80257108));
    surface_colour_step(rdram, objects);
    if (y <= -32.0f) install50(rdram, ctx, t, s50::scene50_sinking_surface_rest_address);
}

// scene50_sinking_surface_rest(task, objects)
ZEPHR_FUNC void func_80244720_67B1D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t objects = arg_u32(ctx, 1);
    surface_colour_step(rdram, objects);
    put_f32(rdram, scenery_record(rdram, objects, 0), kind::y, -32.0f);
}
