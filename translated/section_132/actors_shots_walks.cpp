// Section 132's actor handlers that fit no family: the opening shot with the
// placing of the five bodies, the camera that follows the level 1 body, the
// walks of the level 1 and level 2 bodies with their footsteps, the turn of
// the level 2 body and the counted post of actor 1. The actor-task set-up,
// the placements, the posts and the fade are rows of the family tables.
#include "module.h"
#include "zephr/convert.h"

using namespace velquora::section132;

namespace {

constexpr uint32_t follow_level1 = 0x801E2044;
constexpr uint32_t eye_offset = 0x801E7770, target_offset = 0x801E7780;  // x, y, z each
constexpr uint32_t walk_motion = 0x01B8001B;

uint32_t camera_record(const uint8_t* rdram) {
    const uint32_t camera = load_u32(rdram, globals::camera_holder);
    return missing(camera) ? 0 : load_u32(rdram, camera + 0x2C);
}

// The camera point: the level 1 position plus the three module offsets,
// the position read anew.
void follow(uint8_t* rdram, zephr_context* ctx, uint32_t offsets, uint32_t setter) {
    const uint32_t record = body(rdram, 1);
    if (missing(record)) return;  // no body to follow: the camera is left alone
    float point[3];
    for (uint32_t i = 0; i < 3; ++i) point[i] = load_f32(rdram, record + 4 + 4 * i) + module_float(rdram, offsets + 4 * i);
    call_guest(rdram, ctx, LOOKUP_FUNC(setter), point[0], point[1], point[2]);
}

}  // namespace

// ev132_follow_level1: the camera eye, then the target, at the level 1 body
// plus the offsets the opening shot stored.
ZEPHR_FUNC void func_801E2044_7BC5C4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, eo::small_frame_size);
    store_u32(rdram, static_cast<uint32_t>(frame.at(eo::small_frame_ra)), static_cast<uint32_t>(ctx->r31));
    follow(rdram, ctx, eye_offset, s285::set_camera_eye_address);
    follow(rdram, ctx, target_offset, s285::set_camera_target_address);
    ctx->r31 = guest_word(load_u32(rdram, static_cast<uint32_t>(frame.at(eo::small_frame_ra))));
}

// ev132_open_shot (own 10, next 11): once track 4's first machine is at 15.
ZEPHR_FUNC void func_801E20F4_7BC674(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    if (machine_state(rdram, ctx, 4) < 15) return return_s32(ctx, 10);
    const auto f = [&](uint32_t address) { return module_float(rdram, address); };
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), f(0x801E7688));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), f(0x801E768C), f(0x801E7690), 100.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), f(0x801E7694), f(0x801E7698), 100.6f);
    place_body(rdram, 1, f(0x801E769C), 0.0f, 97.0f, 0);

    const uint32_t level1 = body(rdram, 1), camera = camera_record(rdram);
    if (!missing(level1) && !missing(camera)) {
        for (uint32_t i = 0; i < 3; ++i) {
            const float position = load_f32(rdram, level1 + 4 + 4 * i);
            store_f32(rdram, at(eye_offset + 4 * i), load_f32(rdram, camera + 0x30 + 4 * i) - position);
            store_f32(rdram, at(target_offset + 4 * i), load_f32(rdram, camera + 0x3C + 4 * i) - position);
        }
    }
    place_body(rdram, 2, f(0x801E76A0), 0.0f, 105.5f, 0);
    post_motion(rdram, ctx, false, 1, walk_motion, 0, 0x1100, 2.0f);
    place_body(rdram, 3, f(0x801E76A4), 0.0f, f(0x801E76A8), 5807);
    place_body(rdram, 4, f(0x801E76AC), 0.0f, f(0x801E76B0), 6353);
    place_body(rdram, 5, f(0x801E76B4), 0.0f, f(0x801E76B8), 4826);
    LOOKUP_FUNC(at(follow_level1))(rdram, ctx);
    return_s32(ctx, 11);
}

// ev132_walk_actor1 (own 3, next 4), by the phase in the step word.
ZEPHR_FUNC void func_801E3DD0_7BE350(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const int32_t phase = load_s32(rdram, at(step_word));
    if (phase == 2) return return_s32(ctx, 4);
    if (phase == 1) {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_busy_address)) == 0) {
            footstep(rdram, ctx, 1, 0x801E76F4);
            post_motion(rdram, ctx, false, 0, 0x0348007A, 0, 0x100, 10.0f);
            store_s32(rdram, at(step_word), 2);
        }
        return return_s32(ctx, 3);
    }
    if (phase != 0) return return_s32(ctx, 3);
    if (frames_reached(rdram, ctx, 4, 0, 70)) {
        stop_counter(rdram, ctx, 4, 0);
        store_s32(rdram, at(step_word), 1);
        post_motion(rdram, ctx, true, 0, 0x0348007A, 0, 0, 5.0f);
        return return_s32(ctx, 3);
    }
    const float r = eo::unsigned_to_float(frames_since(rdram, ctx, 4, 0)) / 70.0f;
    const uint32_t record = body(rdram, 1);
    if (!missing(record)) {
        store_f32(rdram, record + 4, module_float(rdram, 0x801E76E8) + module_float(rdram, 0x801E76E4) * r);
        store_f32(rdram, record + 0xC, module_float(rdram, 0x801E76EC) * r + 50.0f);
    }
    footsteps(rdram, ctx, 1, s60::event_actor01_motion_is_address, walk_motion, 12, 30, 0x801E76F0);
    return_s32(ctx, 3);
}

// ev132_delayed_post_actor1 (own 8, next 9): the clock at 0 is reached at
// once; the step word counts the calls and the twelfth posts.
ZEPHR_FUNC void func_801E4048_7BE5C8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 0)) return return_s32(ctx, 8);
    const int32_t count = load_s32(rdram, at(step_word));
    if (count >= 11) {
        post_motion(rdram, ctx, true, 0, 0x01B8003C, 0, 0, 5.0f);
        return return_s32(ctx, 9);
    }
    store_s32(rdram, at(step_word), count + 1);
    return_s32(ctx, 8);
}

// ev132_turn_actor2 (own 20, next 21): the level 2 body turns from 62 to 30
// degrees over 20 frames of counter (4, 1) until track 0's first machine is at 11.
ZEPHR_FUNC void func_801E5018_7BF598(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (machine_state(rdram, ctx, 0) >= 11) {
        stop_counter(rdram, ctx, 4, 1);
        start_counter(rdram, ctx, 4, 1);
        return return_s32(ctx, 21);
    }
    const uint32_t n = frames_since(rdram, ctx, 4, 1);
    if (n < 20) {
        const float degrees = (eo::unsigned_to_float(n) / 20.0f) * -32.0f + 62.0f;
        const uint32_t record = body(rdram, 2);
        if (!missing(record))
            store_u16(rdram, record + 0x12, static_cast<uint16_t>(zephr::trunc_to_s32(degrees * 2048.0f / 90.0f)));
    }
    return_s32(ctx, 20);
}

// ev132_walk_actor2 (own 23, next 24): 75 frames of counter (4, 1).
ZEPHR_FUNC void func_801E527C_7BF7FC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    if (frames_reached(rdram, ctx, 4, 1, 75)) {
        stop_counter(rdram, ctx, 4, 1);
        return return_s32(ctx, 24);
    }
    const float r = eo::unsigned_to_float(frames_since(rdram, ctx, 4, 1)) / 75.0f;
    const uint32_t record = body(rdram, 2);
    if (!missing(record)) {
        store_f32(rdram, record + 4, module_float(rdram, 0x801E7734) + module_float(rdram, 0x801E7730) * r);
        store_f32(rdram, record + 0xC, module_float(rdram, 0x801E7738) + r * 34.0f);
    }
    footsteps(rdram, ctx, 2, s60::event_actor02_motion_is_address, walk_motion, 24, 60, 0x801E773C);
    return_s32(ctx, 23);
}
