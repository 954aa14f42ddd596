// Event sounds: plain sounds by id through the sound driver, the tests of a
// playing sound and of the driver's status byte, positional sounds whose
// volume falls with the distance from the camera's eye and whose pan follows
// the bearing from the camera's view, and the one moving sound.
#include "module_calls.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section285::calls;

namespace moving {
constexpr uint32_t start = 0x00, end = 0x0C;  // f32 x, y, z
constexpr uint32_t duration = 0x18, sound = 0x1C, first_cue = 0x20, second_cue = 0x24, period = 0x28;
constexpr uint32_t frame = 0x2C, cycle = 0x30;
}  // namespace moving

// Float to byte as the game converts it: toward zero, a negative result as -1, its low byte.
uint32_t to_byte(double value) {
    const int32_t n = zephr::trunc_to_s32(value);
    return static_cast<uint32_t>(n < 0 ? -1 : n) & 0xFF;
}

uint16_t sound_id(const zephr_context* ctx) { return static_cast<uint16_t>(arg_u32(ctx, 0)); }

void return_both(zephr_context* ctx, bool value) {
    return_s32(ctx, value ? 1 : 0);
    ctx->r3 = value ? 1 : 0;
}

}  // namespace

// play_event_sound(id)
ZEPHR_FUNC void func_8038D28C_85204C(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = sound_id(ctx);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, id);
}

// send_sound_id(id): the driver drops the id from its active sound entries
ZEPHR_FUNC void func_8038D2B0_852070(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = sound_id(ctx);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::remove_active_sound, id);
}

// event_sound_is_playing(id) -> v0 = v1 = 1 while it plays
ZEPHR_FUNC void func_8038D2D4_852094(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t id = sound_id(ctx);
    GuestFrame frame(ctx, 0x18);
    return_both(ctx, call_guest(rdram, ctx, s6::sound_is_playing, id) != 0);
}

// sound_status_byte_set(ignored) -> v0 = v1 = 1 while the driver's status byte 0 is non-zero.
// The driver's accessor of that byte has no guest address of its own here, so the byte is read directly.
ZEPHR_FUNC void func_8038D308_8520C8(uint8_t* rdram, zephr_context* ctx) {
    return_both(ctx, load_u8(rdram, g::sound_ring_count) != 0);
}

// play_positional_sound(x, y, z, id; base volume, distance scale on the stack)
ZEPHR_FUNC void func_8038D33C_8520FC(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1), z = arg_word_f32(rdram, ctx, 2);
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 3));
    const uint32_t base_volume_at = static_cast<uint32_t>(ctx->r29) + first_stack_argument;
    if (0.0f > load_f32(rdram, base_volume_at)) store_f32(rdram, base_volume_at, 0.0f);
    const float base_volume = load_f32(rdram, base_volume_at);
    const float scale = arg_word_f32(rdram, ctx, 5);
    GuestFrame frame(ctx, 0x28);

    const float ex = camera_field(rdram, camera::eye), ey = camera_field(rdram, camera::eye + 4),
                ez = camera_field(rdram, camera::eye + 8);
    const float d = call_guest_f32(rdram, ctx, s6::sqrtf, ((y - ey) * (y - ey) + (x - ex) * (x - ex)) + (z - ez) * (z - ez));
    const float t = scale * d;
    uint32_t volume = 200;
    if (!(t < 21.0f)) {
        float v = base_volume * (load_f32(rdram, g::positional_volume_numerator) / (t + 178.0f));
        if (v > 255.0f) v = 255.0f;
        volume = to_byte(v);
    }

    const int32_t source = call_guest(rdram, ctx, s6::atan2_13bit, z - ez, x - ex);
    const float tx = camera_field(rdram, camera::target), tz = camera_field(rdram, camera::target + 8);
    const int32_t view = call_guest(rdram, ctx, s6::atan2_13bit, tz - ez, tx - ex);
    const uint32_t difference = static_cast<uint32_t>(source - view);
    const uint32_t bearing = (difference & 0x1000) != 0 ? difference | ~0x1FFFu : difference & 0xFFF;
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, bearing);
    const uint32_t pan = to_byte(load_f64(rdram, g::positional_pan_scale) * static_cast<double>(s) + 64.0);

    call_guest(rdram, ctx, s6::queue_sound_request, id, pan, volume);
}

// set_moving_sound(start x, y, z, end x; end y, end z, duration, id, first cue, second cue, period)
ZEPHR_FUNC void func_8038D5F4_8523B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = g::moving_sound;
    store_f32(rdram, m + moving::start, arg_f32(ctx, 0));
    store_f32(rdram, m + moving::start + 4, arg_f32(ctx, 1));
    for (int i = 2; i <= 10; ++i) set_word(rdram, m + 4 * static_cast<uint32_t>(i), arg_word(rdram, ctx, i));
    set_word(rdram, m + moving::frame, 0);
    set_word(rdram, m + moving::cycle, 0);
}

// step_moving_sound() -> 1 once the path is done: one frame along the path, the cues on their cycle counts
ZEPHR_FUNC void func_8038D660_852420(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t m = g::moving_sound;
    const uint32_t duration = word(rdram, m + moving::duration), step = word(rdram, m + moving::frame);
    if (duration < step) return return_s32(ctx, 1);
    const float f = static_cast<float>(step) / static_cast<float>(duration);
    float at[3];
    for (uint32_t i = 0; i < 3; ++i) {
        const float from = load_f32(rdram, m + moving::start + 4 * i), to = load_f32(rdram, m + moving::end + 4 * i);
        at[i] = (to - from) * f + from;
    }
    GuestFrame frame(ctx, 0x20);
    const uint32_t c = word(rdram, m + moving::cycle);
    const uint32_t id = word(rdram, m + moving::sound);
    uint32_t volume_at = 0;
    if (c == word(rdram, m + moving::first_cue)) volume_at = g::moving_sound_volume_a;
    else if (c == word(rdram, m + moving::second_cue)) volume_at = g::moving_sound_volume_b;
    if (volume_at != 0)
        call_guest(rdram, ctx, lookup(s285::play_positional_sound_address), at[0], at[1], at[2], id,
                   load_f32(rdram, volume_at), 1.0f);
    set_word(rdram, m + moving::cycle, word(rdram, m + moving::period) < c + 1 ? 0 : c + 1);
    set_word(rdram, m + moving::frame, step + 1);
    return_s32(ctx, 0);
}
