// The event camera: setters of the camera kind record's eye, target, third
// vector and scalar, the glides of a shot over the shot timer, the scalar
// timer or the shot frame counter, and the default camera goal of an event.
#include "module_calls.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section285::calls;
namespace s11 = velquora::section_11;

void set_vector(uint8_t* rdram, uint32_t offset, float x, float y, float z) {
    set_camera_field(rdram, offset, x);
    set_camera_field(rdram, offset + 4, y);
    set_camera_field(rdram, offset + 8, z);
}
void add_vector(uint8_t* rdram, uint32_t offset, float dx, float dy, float dz) {
    set_camera_field(rdram, offset, camera_field(rdram, offset) + dx);
    set_camera_field(rdram, offset + 4, camera_field(rdram, offset + 4) + dy);
    set_camera_field(rdram, offset + 8, camera_field(rdram, offset + 8) + dz);
}

// (x f12, y f14, z in a2)
struct Vector {
    float x, y, z;
};
Vector vector_arguments(const uint8_t* rdram, zephr_context* ctx) {
    return {arg_f32(ctx, 0), arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2)};
}

float lerp(float start, float end, float f) { return (end - start) * f + start; }

// The floats of a shot: start and end eye, start and end target, from
// argument word 2 on; with the scalar, start and end scalar after them.
struct Shot {
    float eye0[3], eye1[3], target0[3], target1[3], scalar0, scalar1;
};
Shot shot_arguments(const uint8_t* rdram, const zephr_context* ctx, bool with_scalar) {
    Shot s{};
    for (int i = 0; i < 3; ++i) {
        s.eye0[i] = arg_word_f32(rdram, ctx, 2 + i);
        s.eye1[i] = arg_word_f32(rdram, ctx, 5 + i);
        s.target0[i] = arg_word_f32(rdram, ctx, 8 + i);
        s.target1[i] = arg_word_f32(rdram, ctx, 11 + i);
    }
    if (with_scalar) {
        s.scalar0 = arg_word_f32(rdram, ctx, 14);
        s.scalar1 = arg_word_f32(rdram, ctx, 15);
    }
    return s;
}
void write_shot(uint8_t* rdram, const Shot& s, float f) {
    for (uint32_t i = 0; i < 3; ++i) set_camera_field(rdram, camera::eye + 4 * i, lerp(s.eye0[i], s.eye1[i], f));
    for (uint32_t i = 0; i < 3; ++i)
        set_camera_field(rdram, camera::target + 4 * i, lerp(s.target0[i], s.target1[i], f));
}

// The fraction of a timed glide from t0 to t1 now, or nothing: the glide
// ends (the timer stopped, 1 returned) once t1 is reached, and has not begun before t0.
enum class Glide { before, during, ended };
Glide timed_fraction(uint8_t* rdram, zephr_context* ctx, TimerKey key, uint32_t scale, float t0, float t1,
                     float& f) {
    if (timer_reached(rdram, ctx, key, t1)) {
        stop_timer(rdram, ctx, key);
        return Glide::ended;
    }
    if (!timer_reached(rdram, ctx, key, t0)) return Glide::before;
    call_guest(rdram, ctx, lookup(s60::event_timer_elapsed_us_address), key.a, key.b);
    const uint64_t us = result_u64(ctx);
    call_guest(rdram, ctx, __ull_to_d_zephr, DoubleWord{us});
    const double seconds = result_f64(ctx) / load_f64(rdram, scale);
    f = static_cast<float>(seconds - static_cast<double>(t0)) / (t1 - t0);
    return Glide::during;
}

}  // namespace

// set_camera_eye(x, y, z)
ZEPHR_FUNC void func_8038BD50_850B10(uint8_t* rdram, zephr_context* ctx) {
    const Vector v = vector_arguments(rdram, ctx);
    set_vector(rdram, camera::eye, v.x, v.y, v.z);
}

// set_camera_target(x, y, z)
ZEPHR_FUNC void func_8038BD88_850B48(uint8_t* rdram, zephr_context* ctx) {
    const Vector v = vector_arguments(rdram, ctx);
    set_vector(rdram, camera::target, v.x, v.y, v.z);
}

// add_camera_eye(dx, dy, dz)
ZEPHR_FUNC void func_8038BDC0_850B80(uint8_t* rdram, zephr_context* ctx) {
    const Vector v = vector_arguments(rdram, ctx);
    add_vector(rdram, camera::eye, v.x, v.y, v.z);
}

// add_camera_target(dx, dy, dz)
ZEPHR_FUNC void func_8038BE10_850BD0(uint8_t* rdram, zephr_context* ctx) {
    const Vector v = vector_arguments(rdram, ctx);
    add_vector(rdram, camera::target, v.x, v.y, v.z);
}

// set_camera_third_vector(x, y, z)
ZEPHR_FUNC void func_8038BE60_850C20(uint8_t* rdram, zephr_context* ctx) {
    const Vector v = vector_arguments(rdram, ctx);
    set_vector(rdram, camera::third, v.x, v.y, v.z);
}

// set_camera_scalar(s)
ZEPHR_FUNC void func_8038BE98_850C58(uint8_t* rdram, zephr_context* ctx) {
    set_camera_field(rdram, camera::scalar, arg_f32(ctx, 0));
}

// set_camera_scalar_33()
ZEPHR_FUNC void func_8038BEAC_850C6C(uint8_t* rdram, zephr_context*) { set_camera_field(rdram, camera::scalar, 33.0f); }

// set_shot_global_float(v)
ZEPHR_FUNC void func_8038BEC8_850C88(uint8_t* rdram, zephr_context* ctx) {
    store_f32(rdram, g::event_shot_float_a, arg_f32(ctx, 0));
}

// start_shot_timer()
ZEPHR_FUNC void func_8038BED4_850C94(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    start_timer(rdram, ctx, shot_timer);
}

// interpolate_camera_shot(t0, t1, eye and target from and to) -> 1 on the call that ends the glide
ZEPHR_FUNC void func_8038BEF8_850CB8(uint8_t* rdram, zephr_context* ctx) {
    const float t0 = arg_f32(ctx, 0), t1 = arg_f32(ctx, 1);
    const Shot s = shot_arguments(rdram, ctx, false);
    GuestFrame frame(ctx, 0x20);
    float f = 0.0f;
    const Glide glide = timed_fraction(rdram, ctx, shot_timer, g::shot_us_per_second, t0, t1, f);
    if (glide == Glide::during) write_shot(rdram, s, f);
    return_s32(ctx, glide == Glide::ended ? 1 : 0);
}

// start_scalar_timer()
ZEPHR_FUNC void func_8038C068_850E28(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    start_timer(rdram, ctx, scalar_timer);
}

// interpolate_camera_scalar(t0, t1, from, to) -> 1 on the call that ends the glide
ZEPHR_FUNC void func_8038C08C_850E4C(uint8_t* rdram, zephr_context* ctx) {
    const float t0 = arg_f32(ctx, 0), t1 = arg_f32(ctx, 1);
    const float from = arg_word_f32(rdram, ctx, 2), to = arg_word_f32(rdram, ctx, 3);
    GuestFrame frame(ctx, 0x20);
    float f = 0.0f;
    const Glide glide = timed_fraction(rdram, ctx, scalar_timer, g::scalar_us_per_second, t0, t1, f);
    if (glide == Glide::during) set_camera_field(rdram, camera::scalar, lerp(from, to, f));
    return_s32(ctx, glide == Glide::ended ? 1 : 0);
}

// start_shot_timer_b()
ZEPHR_FUNC void func_8038C158_850F18(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    start_timer(rdram, ctx, shot_timer);
}

// interpolate_camera_shot_scalar(t0, t1, eye, target and scalar from and to) -> 1 on the call that ends the glide
ZEPHR_FUNC void func_8038C17C_850F3C(uint8_t* rdram, zephr_context* ctx) {
    const float t0 = arg_f32(ctx, 0), t1 = arg_f32(ctx, 1);
    const Shot s = shot_arguments(rdram, ctx, true);
    GuestFrame frame(ctx, 0x20);
    float f = 0.0f;
    const Glide glide = timed_fraction(rdram, ctx, shot_timer, g::shot_scalar_us_per_second, t0, t1, f);
    if (glide == Glide::during) {
        write_shot(rdram, s, f);
        set_camera_field(rdram, camera::scalar, lerp(s.scalar0, s.scalar1, f));
    }
    return_s32(ctx, glide == Glide::ended ? 1 : 0);
}

// start_shot_frame_counter()
ZEPHR_FUNC void func_8038C30C_8510CC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, lookup(s60::start_event_frame_counter_address), shot_frame_counter.a, shot_frame_counter.b);
}

// interpolate_camera_shot_frames(start frame, end frame, eye, target and scalar from and to)
// -> 1 once the end frame is reached; that call writes its position first
ZEPHR_FUNC void func_8038C330_8510F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t first = arg_u32(ctx, 0), last = arg_u32(ctx, 1);
    const Shot s = shot_arguments(rdram, ctx, true);
    GuestFrame frame(ctx, 0x20);
    const TimerKey key = shot_frame_counter;
    zephr_func_t* reached = lookup(s60::event_frame_counter_reached_address);
    if (call_guest(rdram, ctx, reached, key.a, key.b, first) != 0) {
        const uint32_t n = static_cast<uint32_t>(call_guest(rdram, ctx, lookup(s60::event_frames_since_address), key.a, key.b));
        const float f = static_cast<float>(n - first) / static_cast<float>(last - first);
        write_shot(rdram, s, f);
        set_camera_field(rdram, camera::scalar, lerp(s.scalar0, s.scalar1, f));
    }
    if (call_guest(rdram, ctx, reached, key.a, key.b, last) == 0) return return_s32(ctx, 0);
    call_guest(rdram, ctx, lookup(s60::stop_event_frame_counter_address), key.a, key.b);
    return_s32(ctx, 1);
}

// request_default_camera_goal(owner task, ignored) -> 1
ZEPHR_FUNC void func_8038C548_851308(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s11::set_camera_goal, g::default_camera_goal_tag, 366, owner, 0, 1, 0.0f, 0.0f, 0.0f, 0.0f,
               0.0f, 0.0f, 0.0f, -4.0f, 0.0f, 35.0f, -1, -1);
    return_s32(ctx, 1);
}
