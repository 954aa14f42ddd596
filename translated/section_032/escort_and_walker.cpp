// The escort actor (a loop of points until flag 115, then the far end of its
// route, a turn, a camera cut and the end of the gate's side tasks) and the
// walker actor (placed, pacing between points until flag 119 sends it to its
// exit).
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t gate_task_a = 0x8025A2A0;
constexpr uint32_t gate_task_b = 0x8025A2A4;

void destroy_side_task(uint8_t* rdram, zephr_context* ctx, uint32_t word) {
    const uint32_t side = load_u32(rdram, own(word));
    if (missing(side)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::destroy_task, side);
    }
    // The game leaves the word; it is cleared here so that a second run of the state cannot destroy the node
    // again (it may hold another task by then).
    store_u32(rdram, own(word), 0);
}

}  // namespace

// scene32_escort_touch_check(task, objects): at the loop's end, on contact: flag 115 leads on, else the loop again
ZEPHR_FUNC void func_80246874_6135F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    if (flag_test(rdram, ctx, 115)) {
        flag_clear(rdram, ctx, 115);
        set_parts_motion(rdram, ctx, objects, own(0x8025297C));
        set_handler(rdram, ctx, t, 0x802469F8);
        return;
    }
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x80246920);
}

// scene32_escort_reach_point(task, objects): back at the loop's start (radius 10): the same target, sound 437 while the
// camera's eye is short of z 500
ZEPHR_FUNC void func_80246920_6136A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!blend_then_set_motion(rdram, ctx, t, objects, own(0x8025294C), 10)) return;
    if (camera_eye_near(rdram)) sound(rdram, ctx, 437);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x80246760);
}

// scene32_escort_touch_reset(task, objects): from the 6th frame, on contact: flag 115, the parts reset, sound 1639
ZEPHR_FUNC void func_80246E34_613BB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_frame(rdram, t, task::work_90) < 5) return;
    if (!animate_model_ended(rdram, ctx, t, objects)) return;
    flag_set(rdram, ctx, 115);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::reset_model_part_values, objects, load_u32(rdram, t + task::model));
    }
    sound(rdram, ctx, 1639);
    set_handler(rdram, ctx, t, 0x80246EB8);
}

// scene32_escort_turn_reach(task, objects): the root turns by 182 a frame down to 1820; at the point (radius 30) a camera cut
ZEPHR_FUNC void func_80246F44_613CC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t root = large_record(rdram, object(rdram, objects, 0));
    if (!missing(root)) {
        const int32_t g = load_angle(rdram, root + kind::yaw);
        if (g > 1820) store_angle(rdram, root + kind::yaw, g - 182);
    }
    if (!blend_to_motion_ended(rdram, ctx, t, objects, own(0x802529A0), 30)) return;
    set_camera_block(rdram, {f32_at(rdram, 0x80258BB4), -87.5f, f32_at(rdram, 0x80258BB8), f32_at(rdram, 0x80258BBC),
                             f32_at(rdram, 0x80258BC0), f32_at(rdram, 0x80258BC4)});
    request_camera_from_block(rdram, ctx, section, t, 0x80258A00, 1232, 0, 1);
    store_u16(rdram, t + task::work_90, 0);
    set_parts_motion(rdram, ctx, objects, own(0x802529A0));
    set_handler(rdram, ctx, t, 0x802470E0);
}

// scene32_escort_finish(task, objects): from the 41st frame the gate's side tasks go and flag 115 is raised
ZEPHR_FUNC void func_802470E0_613E60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    animate_model_ended(rdram, ctx, t, arg_u32(ctx, 1));  // the answer is not used
    if (count_frame(rdram, t, task::work_90) < 40) return;
    destroy_side_task(rdram, ctx, gate_task_a);
    destroy_side_task(rdram, ctx, gate_task_b);
    flag_set(rdram, ctx, 115);
}

// scene32_walker_place(task, objects): the root part at (-300, -114, 378), the first target
ZEPHR_FUNC void func_80247184_613F04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t root = large_record(rdram, object(rdram, objects, 0));
    if (!missing(root)) {
        store_f32(rdram, root + kind::x, -300.0f);
        store_f32(rdram, root + kind::y, -114.0f);
        store_f32(rdram, root + kind::z, 378.0f);
        store_u16(rdram, root + kind::yaw, 0);
    }
    set_parts_motion(rdram, ctx, objects, own(0x802529AC));
    store_u16(rdram, t + task::work_92, 0);
    set_handler(rdram, ctx, t, 0x8024723C);
}

// scene32_walker_reach_point(task, objects): at 0x802529B8 (radius 10) the same target, both counters cleared
ZEPHR_FUNC void func_802472D4_614054(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!blend_then_set_motion(rdram, ctx, t, objects, own(0x802529B8), 10)) return;
    store_u16(rdram, t + task::work_92, 0);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, 0x80247380);
}

// scene32_walker_wait_touch(task, objects): contacts re-target the point twice, the third leaves; sound 438 on the 20th
// frame; flag 119 sends the walker to its exit, over anything else of the frame
ZEPHR_FUNC void func_80247380_614100(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (animate_model_ended(rdram, ctx, t, objects)) {
        if (count_frame(rdram, t, task::work_92) >= 2) {
            set_handler(rdram, ctx, t, 0x80247498);
        } else {
            store_u16(rdram, t + task::counter, 0);
            set_parts_motion(rdram, ctx, objects, own(0x802529B8));
        }
    }
    const uint16_t b2 = load_u16(rdram, t + task::counter);
    if (b2 == 19) {
        store_u16(rdram, t + task::counter, 20);
        if (camera_eye_near(rdram)) sound(rdram, ctx, 438);
    } else {
        store_u16(rdram, t + task::counter, static_cast<uint16_t>(b2 + 1));
    }
    if (!flag_test(rdram, ctx, 119)) return;
    flag_clear(rdram, ctx, 119);
    set_handler(rdram, ctx, t, 0x8024770C);
}

// scene32_walker_reach_exit(task, objects): at the exit point (radius 10) the last target
ZEPHR_FUNC void func_8024770C_61448C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!blend_then_set_motion(rdram, ctx, t, objects, own(0x802529D0), 10)) return;
    set_handler(rdram, ctx, t, 0x802477B0);
}
