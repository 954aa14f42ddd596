// The cut-scene actor, steps 18 to 29: talk stops and views, the wait for
// the model's contact, two interpolated camera glides, the last motions, the effects
// around the director's first side task, the white flash, the actor hidden
// with flag 0x7B set, and its task's end; and the effect spawner.
#include "scene32_access.h"
#include "velquora/section_153.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t director_side_task = 0x8025A2F4;  // scene32_director_side_tasks, the first
constexpr uint32_t input_block = 0x80089354;
constexpr uint32_t spawn_effect = 0x802515AC;

void effect(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(own(spawn_effect)), t);
}

}  // namespace

// scene32_actor_step18_camera(task, objects): motion end and no message: a view and the next motion
ZEPHR_FUNC void func_8024FB64_61C8E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!step_done_and_quiet(rdram, ctx)) return;
    show_view(rdram, ctx, t, {0x80259C7C, 1224, {0x8025A0D8, -127.5f, 0x8025A0DC, 0x8025A0E0, 0x8025A0E4, 0x8025A0E8}});
    set_parts_motion(rdram, ctx, objects, own(0x80254B0C));
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x8024FCC0);
}

// scene32_actor_step19_camera_glide(task, objects): a message at count 30; the glide every frame; past count 30 the
// glide done and the motion ended in one frame go on
ZEPHR_FUNC void func_8024FCC0_61CA40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = count_frame(rdram, t, task::work_90);
    if (c == 30) start_message(rdram, ctx, section, 0x80255078);
    const bool ended = c >= 30 && animate_model_ended(rdram, ctx, t, objects);
    const auto b = camera_block(rdram);
    const float rate = f32_at(rdram, 0x8025A0EC);
    const int32_t moving =
        request_camera(rdram, ctx, section, t, {0x80259CBC, 1253, 0, 2, rate, {b[0], f32_at(rdram, 0x8025A0F0), b[2]}, rate, {b[3], -114.5f, b[5]}});
    if (moving != 0 || c <= 30 || !ended) return;
    set_parts_motion(rdram, ctx, objects, own(0x80254B18));
    set_handler(rdram, ctx, t, 0x8024FE38);
}

// scene32_actor_step20_talk, step21_talk, step22_talk(task, objects): three talk stops
ZEPHR_FUNC void func_8024FE38_61CBB8(uint8_t* rdram, zephr_context* ctx) { talk_on_step(rdram, ctx, 0x80254AD0, 0x8025513C, false, 0x8024FECC); }
ZEPHR_FUNC void func_8024FECC_61CC4C(uint8_t* rdram, zephr_context* ctx) { talk_on_step(rdram, ctx, 0x80254AC4, 0x8025522C, false, 0x8024FF60); }
ZEPHR_FUNC void func_8024FF60_61CCE0(uint8_t* rdram, zephr_context* ctx) { talk_on_step(rdram, ctx, 0x80254B0C, 0x80255324, true, 0x8024FFF4); }

// scene32_actor_step23_camera(task, objects): motion end and no message: a view
ZEPHR_FUNC void func_8024FFF4_61CD74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!step_done_and_quiet(rdram, ctx)) return;
    show_view(rdram, ctx, t, {0x80259CFC, 1312, {0x8025A0F4, 0x8025A0F8, 0x8025A0FC, 0x8025A100, 0x8025A104, 0x8025A108}});
    set_handler(rdram, ctx, t, 0x80250110);
}

// scene32_actor_step24_blend_motion(task, objects): the blend toward 0x80254B24 (30 frames), then that motion
ZEPHR_FUNC void func_80250110_61CE90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (blend_then_set_motion(rdram, ctx, t, arg_u32(ctx, 1), own(0x80254B24), 30)) set_handler(rdram, ctx, t, 0x802501B4);
}

// scene32_contact_actor_wait_contact(task, objects): the model's contact: on to the last camera
ZEPHR_FUNC void func_802501B4_61CF34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1))) set_handler(rdram, ctx, t, 0x802501F4);
}

// scene32_actor_step26_blend_motion(task, objects): the blend toward 0x80254B30 (20 frames), then a view
ZEPHR_FUNC void func_802501F4_61CF74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!blend_to_motion_ended(rdram, ctx, t, arg_u32(ctx, 1), own(0x80254B30), 20)) return;
    show_view(rdram, ctx, t, {0x80259D3C, 1357, {0x8025A10C, -113.0f, 454.0f, 0x8025A110, 0x8025A114, 0x8025A118}});
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x80250334);
}

// scene32_actor_step27_effects(task, objects): moved at count 0, flag 0x77 at 20, an effect a frame from 30 (a view
// at 50), at 100 a view and the last motion
ZEPHR_FUNC void func_80250334_61D0B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = count_frame(rdram, t, task::work_90);
    if (c == 0) {
        if (const uint32_t root = large_record(rdram, object(rdram, objects, 0)); !missing(root)) {
            store_f32(rdram, root + kind::x, f32_at(rdram, 0x8025A11C));
            store_f32(rdram, root + kind::z, f32_at(rdram, 0x8025A120));
        }
    }
    if (c == 20) flag_set(rdram, ctx, 0x77);
    if (c >= 30) {
        effect(rdram, ctx, t);
        if (c == 50)
            show_view(rdram, ctx, t, {0x80259D7C, 1397, {0x8025A124, 0x8025A128, 454.0f, 0x8025A12C, 0x8025A130, 0x8025A134}});
    }
    if (c != 100) return;
    show_view(rdram, ctx, t, {0x80259DBC, 1410, {0x8025A138, -116.0f, 450.0f, 0x8025A13C, -111.5f, 450.0f}});
    set_parts_motion(rdram, ctx, objects, own(0x80254B3C));
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x802505C0);
}

// scene32_actor_step28_flash_vanish(task, objects): an effect a frame, the white flash at count 130, the glide every
// frame; when it is done, a view, the actor hidden and flag 0x7B
ZEPHR_FUNC void func_802505C0_61D340(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = count_frame(rdram, t, task::work_90);
    effect(rdram, ctx, t);
    animate_model_ended(rdram, ctx, t, objects);  // the model keeps moving; its answer is not used
    if (c == 130) {
        store_u16(rdram, input_block, 0);
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s6::start_screen_fade, t, uint32_t{255}, uint32_t{255}, uint32_t{255}, uint32_t{30}, uint32_t{0},
                   uint32_t{1}, uint32_t{0});
    }
    const auto b = camera_block(rdram);
    if (request_camera(rdram, ctx, section, t,
                       {0x80259DFC, 1444, 0, 2, f32_at(rdram, 0x8025A140), {f32_at(rdram, 0x8025A144), b[1], b[2]}, 0.0f,
                        {b[3], b[4], b[5]}}) != 0)
        return;
    show_view(rdram, ctx, t, {0x80259E3C, 1456, {0x8025A148, 0x8025A14C, 0x8025A150, 0x8025A154, 0x8025A158, 0x8025A15C}});
    if (const uint32_t root = object(rdram, objects, 0); !missing(root)) store_u8(rdram, root + 0x22, 0);
    flag_set(rdram, ctx, 0x7B);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x802507D8);
}

// scene32_actor_step29_remove(task, objects): the task's end on the call with the old counter 5
ZEPHR_FUNC void func_802507D8_61D558(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t, task::work_90) <= 4) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, t);
}

// scene32_actor_spawn_effect(task): unless bit 0 of the task's +0x92 is set, one effect at a random offset of up to
// 7.0 in x and z around the director's first side task
ZEPHR_FUNC void func_802515AC_61E32C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if ((load_u16(rdram, t + task::work_92) & 1) != 0) return;
    int32_t r1 = 0;
    int32_t r2 = 0;
    {
        GuestFrame frame(ctx, 0x18);
        r1 = call_guest(rdram, ctx, s11::rng_next, uint32_t{140});
        r2 = call_guest(rdram, ctx, s11::rng_next, uint32_t{140});
    }
    const uint32_t side = load_u32(rdram, own(director_side_task));
    const uint32_t centre = missing(side) ? 0 : large_record(rdram, load_u32(rdram, side + task::first_object));
    if (missing(centre)) return;  // the game does not check
    const float x = static_cast<float>(static_cast<double>(load_f32(rdram, centre + kind::x)) + (r1 - 70) / 10.0);
    const float y = load_f32(rdram, centre + kind::y);
    const float z = static_cast<float>(static_cast<double>(load_f32(rdram, centre + kind::z)) + (r2 - 70) / 10.0);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_153::spawn_effect_task_at_address), x, y, std::bit_cast<uint32_t>(z),
               uint32_t{0}, f32_at(rdram, 0x8025A1FC), 0.0f, uint32_t{3});
}
