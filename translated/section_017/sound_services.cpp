// The overlay's sound services: the one-slot sound cue in the game state
// (start now, after a delay, or keep a per-frame step running) and its task,
// sounds placed in the world by pan and volume relative to the camera, the
// retuning of sounds already playing, music that starts only when idle, and
// the level and pan of ambient sound 505 along its line.
#include <cmath>

#include "field_access.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s17 = velquora::section_17;
namespace cue = velquora::section17::sound_cue;
using velquora::section17::data_address;
using velquora::section17::field::Point;
namespace field = velquora::section17::field;
namespace access = velquora::section17::access;

constexpr uint32_t state = gs::address;
constexpr uint32_t ambient_505 = 505;
constexpr uint32_t level_param = 1;
constexpr uint32_t pan_param = 2;

void sound_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, service, id);
}
void set_param(uint8_t* rdram, zephr_context* ctx, uint32_t id, uint32_t kind, int32_t value) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_playing_sound_param, id, kind, static_cast<uint32_t>(static_cast<uint16_t>(value)));
}

uint16_t cue_id(const uint8_t* rdram) { return load_u16(rdram, state + cue::id); }

// Kinds 2 and 5: the countdown runs down by one a frame (as a signed 16-bit
// value) and the cue plays and ends on the step that leaves it at 0.
void step_delayed(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service) {
    const int16_t left = static_cast<int16_t>(load_s16(rdram, state + cue::countdown) - 1);
    store_s16(rdram, state + cue::countdown, left);
    if (left != 0) return;
    sound_call(rdram, ctx, service, cue_id(rdram));
    store_u16(rdram, state + cue::cleared, 0);
    store_u16(rdram, state + cue::kind, 0);
}

// The world point of a positional service: f12 x, f14 y, a2 z.
Point argument_point(const uint8_t* rdram, zephr_context* ctx) {
    return {arg_f32(ctx, 0), arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2)};
}

// The bearing of a point from the eye against the view: sin((yaw - dir) & 0x1FFF).
float bearing_sine(uint8_t* rdram, zephr_context* ctx, Point p) {
    const int32_t yaw = field::view_yaw(rdram, ctx);
    const Point eye = field::camera_eye(rdram);
    const int32_t dir = field::atan2_13bit(rdram, ctx, p.x - eye.x, p.z - eye.z);
    return access::sin_13bit(rdram, ctx, (yaw - dir) & 0x1FFF);
}

// The distance factor of a positional service: its data double over the range.
float distance_factor(const uint8_t* rdram, uint32_t datum, float range) {
    return static_cast<float>(load_f64(rdram, data_address(datum)) / static_cast<double>(range));
}

}  // namespace

// start_sound_cue_task(task): the cue is cleared and the step runs from the next frame
ZEPHR_FUNC void func_801FC490_5AD490(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u16(rdram, state + cue::kind, 0);
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::run_sound_cue_step_address));
}

// run_sound_cue_step(task, objects): the step the cue's kind names in the table, if any
ZEPHR_FUNC void func_801FC4C0_5AD4C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // The kind-3 entry is whatever the table word names; an address with no
    // function ends the program at the lookup, naming it.
    field::call_table_entry(rdram, ctx, g::sound_cue_step_table, load_u16(rdram, state + cue::kind), task, objects);
}

// step_delayed_sound_cue()
ZEPHR_FUNC void func_801FC504_5AD504(uint8_t* rdram, zephr_context* ctx) { step_delayed(rdram, ctx, s6::play_sound); }

// step_delayed_music_cue()
ZEPHR_FUNC void func_801FC6AC_5AD6AC(uint8_t* rdram, zephr_context* ctx) { step_delayed(rdram, ctx, s6::play_music); }

// update_line_ambience_505(): the ambience's level by the eye's place beside
// its line, its pan by the view.
ZEPHR_FUNC void func_801FC558_5AD558(uint8_t* rdram, zephr_context* ctx) {
    const Point eye = field::camera_eye(rdram);
    const float x1 = load_f32(rdram, data_address(g::ambience_line_x1));
    const float x2 = load_f32(rdram, data_address(g::ambience_line_x2));
    const int32_t a = (field::atan2_13bit(rdram, ctx, eye.x - x1, eye.z + 328.0f) + 624) & 0x1FFF;
    const float dx = x2 - eye.x;
    const float dz = -328.0f - eye.z;
    const float d = field::square_root(rdram, ctx, dx * dx + dz * dz);
    const float level = access::sin_13bit(rdram, ctx, a) * d / 268.0f * -64.0f;
    set_param(rdram, ctx, ambient_505, level_param, zephr::trunc_to_s32(level));
    const int32_t b = (field::view_yaw(rdram, ctx) + 624) & 0x1FFF;
    set_param(rdram, ctx, ambient_505, pan_param, zephr::trunc_to_s32(access::cos_13bit(rdram, ctx, b) * 127.0f));
}

// clear_sound_cue()
ZEPHR_FUNC void func_801FC700_5AD700(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    store_u16(rdram, state + cue::kind, 0);
    store_u32(rdram, state + cue::word, 0);
    store_u16(rdram, state + cue::cleared, 0);
    store_s16(rdram, state + cue::countdown, 0);
    store_u16(rdram, state + cue::id, 0);
}

// set_sound_cue(id, kind, word) -> 1 when kind < 6, else 0 (the cue untouched)
ZEPHR_FUNC void func_801FC720_5AD720(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint16_t kind = static_cast<uint16_t>(arg_u32(ctx, 1));
    const uint32_t word = arg_u32(ctx, 2);
    if (kind >= cue::kind_count) return return_s32(ctx, 0);
    store_u16(rdram, state + cue::id, id);
    store_u16(rdram, state + cue::kind, kind);
    store_u32(rdram, state + cue::word, word);
    store_u16(rdram, state + cue::cleared, 0);
    store_s16(rdram, state + cue::countdown, 0);
    switch (kind) {
        case 0:
            store_u16(rdram, state + cue::id, 0);
            store_u16(rdram, state + cue::kind, 0);
            break;
        case 1:
            sound_call(rdram, ctx, s6::play_sound, cue_id(rdram));
            store_u16(rdram, state + cue::kind, 0);
            break;
        case 4:
            sound_call(rdram, ctx, s6::play_music, cue_id(rdram));
            store_u16(rdram, state + cue::kind, 0);
            break;
        case 2:
        case 5: store_u16(rdram, state + cue::countdown, static_cast<uint16_t>(word)); break;
        case 3: sound_call(rdram, ctx, s6::play_sound, cue_id(rdram)); break;
        default: break;
    }
    return_s32(ctx, 1);
}

// get_sound_cue_kind() -> the cue's kind
ZEPHR_FUNC void func_801FC824_5AD824(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u16(rdram, state + cue::kind));
}

// play_sound_at_point_panned(f12 x, f14 y, a2 z, a3 range, id): panned by the
// bearing from the view, louder the nearer; range 0 plays at the default volume.
ZEPHR_FUNC void func_801FC830_5AD830(uint8_t* rdram, zephr_context* ctx) {
    const Point p = argument_point(rdram, ctx);
    float range = arg_word_f32(rdram, ctx, 3);
    const uint32_t id = arg_word(rdram, ctx, 4) & 0xFFFF;
    // The constants of the pan are single-precision, as the sine is.
    const uint32_t pan = static_cast<uint32_t>(zephr::trunc_to_s32(bearing_sine(rdram, ctx, p) * 63.0f + 64.0f)) & 0xFF;
    const float d = field::distance_3d(rdram, ctx, p, field::camera_eye(rdram));
    GuestFrame frame(ctx, 0x18);
    if (range == 0.0f) {
        call_guest(rdram, ctx, s6::queue_sound_request, id, pan, 0u);
        return;
    }
    range = std::fabs(range);
    const int32_t volume = zephr::trunc_to_s32(255.0f - d * distance_factor(rdram, g::panned_volume_factor, range));
    if (volume > 0) call_guest(rdram, ctx, s6::queue_sound_request, id, pan, static_cast<uint32_t>(volume) & 0xFF);
}

// play_sound_at_point_attenuated(f12 x, f14 y, a2 z, a3 range, id): volume by distance only.
ZEPHR_FUNC void func_801FC9C0_5AD9C0(uint8_t* rdram, zephr_context* ctx) {
    const Point p = argument_point(rdram, ctx);
    const float range = arg_word_f32(rdram, ctx, 3);
    const uint32_t id = arg_word(rdram, ctx, 4) & 0xFFFF;
    const float d = field::distance_3d(rdram, ctx, p, field::camera_eye(rdram));
    const int32_t volume = zephr::trunc_to_s32(255.0f - distance_factor(rdram, g::attenuated_volume_factor, range) * d);
    if (volume <= 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound_with_arg, id, static_cast<uint32_t>(volume) & 0xFF);
}

// set_sound_level_by_distance(f12 x, f14 y, a2 z, a3 range, id): a level offset 0 down to -255.
ZEPHR_FUNC void func_801FCA4C_5ADA4C(uint8_t* rdram, zephr_context* ctx) {
    const Point p = argument_point(rdram, ctx);
    const float range = arg_word_f32(rdram, ctx, 3);
    const uint32_t id = arg_word(rdram, ctx, 4) & 0xFFFF;
    const float d = field::distance_3d(rdram, ctx, p, field::camera_eye(rdram));
    int32_t level = zephr::trunc_to_s32(-(distance_factor(rdram, g::level_distance_factor, range) * d));
    if (level < -255) level = -255;
    set_param(rdram, ctx, id, level_param, level);
}

// set_sound_pan_by_bearing(f12 x, f14 y, a2 z, a3 id): the pan offset by the bearing from the view.
ZEPHR_FUNC void func_801FCAE0_5ADAE0(uint8_t* rdram, zephr_context* ctx) {
    const Point p = argument_point(rdram, ctx);
    const uint32_t id = arg_u32(ctx, 3) & 0xFFFF;
    set_param(rdram, ctx, id, pan_param, zephr::trunc_to_s32(bearing_sine(rdram, ctx, p) * 127.0f));
}

// play_music_if_idle(id)
ZEPHR_FUNC void func_801FCBA8_5ADBA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t id = arg_u32(ctx, 0) & 0xFFFF;
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s6::sound_is_playing, id) == 0) call_guest(rdram, ctx, s6::play_music, id);
}
