// The travelling strike: the trail colours by the strike's variant, then one
// particle a frame along the path from the start point forward and down to
// the end point, testing the opponent against each position, until the end
// height is reached or 13 frames have passed.
#include "effect_particles.h"
#include "zephr/convert.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

// Byte offsets into the travel task. The two colours are four single bytes each, r, g, b, a, and
// run straight up to the frame count at 0x3C.
constexpr uint32_t colour_a = 0x34, colour_b = 0x38, travel_frame = 0x3C, variant = 0x40, last_reach = 0x44;
constexpr uint32_t hit_done = 0x7C, cleared_7d = 0x7D, end_point = 0x80, actor_task = 0x8C;
constexpr uint32_t move_state = 0x80372F8C, hit_test = 0x80372D9C, end_state = 0x80373634;
// Doubles and a float of the module's data.
constexpr uint32_t least_height_limit = 0x8038B448, least_height = 0x8038B450;
constexpr uint32_t reach_factor_285 = 0x8038B458, reach_factor = 0x8038B460;
constexpr uint32_t early_scale_factor = 0x8038B468, late_scale_factor = 0x8038B470;
constexpr uint16_t type_285 = 285;
// Compared with the count after it has been raised, so the last frame the move state can run has n
// = 12.
constexpr uint16_t frame_limit = 13;

void write_rgba(uint8_t* rdram, uint32_t at, Rgba c) {
    store_u8(rdram, at, c.r);
    store_u8(rdram, at + 1, c.g);
    store_u8(rdram, at + 2, c.b);
    store_u8(rdram, at + 3, c.a);
}
Rgba read_rgba(const uint8_t* rdram, uint32_t at) {
    return {load_u8(rdram, at), load_u8(rdram, at + 1), load_u8(rdram, at + 2), load_u8(rdram, at + 3)};
}
double module_f64(const uint8_t* rdram, uint32_t address) { return load_f64(rdram, module_data(address)); }
// The cast keeps only the low eight bits and does not clamp, so callers must keep the value
// between 0 and 255.
uint8_t truncated_byte(float value) { return static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(value))); }

}  // namespace

// travel_effect_color_state(travel task)
ZEPHR_FUNC void func_80372CB0_8168D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t travel = arg_u32(ctx, 0);
    switch (load_u8(rdram, travel + variant)) {
    case 1:
        write_rgba(rdram, travel + colour_a, {0xFF, 0xFF, 0x40, 0xFF});
        write_rgba(rdram, travel + colour_b, {0xFF, 0x20, 0x00, 0x00});
        break;
    case 2:
        write_rgba(rdram, travel + colour_a, {0xFF, 0xFF, 0xFF, 0xFF});
        write_rgba(rdram, travel + colour_b, {0x80, 0xA0, 0xC0, 0x00});
        break;
    default:
        write_rgba(rdram, travel + colour_a, {0xFF, 0xA0, 0xFF, 0xFF});
        write_rgba(rdram, travel + colour_b, {0xBE, 0x00, 0xFF, 0x00});
        break;
    }
    store_u16(rdram, travel + effects_spawned, 0);
    store_u16(rdram, travel + effects_ended, 0);
    // The move state reads this count as n, so it must be zero before that state is installed; n =
    // 0 puts the first particle at the start point itself.
    store_u16(rdram, travel + travel_frame, 0);
    store_u8(rdram, travel + cleared_7d, 0);
    store_u8(rdram, travel + hit_done, 0);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, travel, move_state);
}

// travel_effect_move_state(travel task)
ZEPHR_FUNC void func_80372F8C_816BAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t travel = arg_u32(ctx, 0);
    // Each position is worked out afresh from the start point and n, not added to the last one, so
    // the stored start must stay unchanged while the strike travels.
    const Point start = load_point(rdram, travel + effect_position), end = load_point(rdram, travel + end_point);
    const uint32_t actor = load_u32(rdram, travel + actor_task);
    const bool type285 = !missing(actor) && load_u16(rdram, actor + task_type) == type_285;
    const float h = start.y - end.y;
    const uint16_t n = load_u16(rdram, travel + travel_frame);
    float step = 1.0f;
    // The drop sets the fall per frame: under 6 it takes six steps, from 6 to 10 it falls 1 a
    // frame, above 10 it takes ten steps. Type 285 falls slower for n of 0 to 4, then joins the
    // common rule: with a drop of 24 it is 8 down at n = 4 and 12 down at n = 5.
    if (type285 && n <= 4) step = static_cast<float>(static_cast<double>(h) / 12.0);
    else if (h < 6.0f) step = static_cast<float>(static_cast<double>(h) / 6.0);
    else if (h > 10.0f) step = static_cast<float>(static_cast<double>(h) / 10.0);
    const float y = start.y - static_cast<float>(n) * step;
    // A drop below the limit is replaced as divisor by the stored least height; the step above
    // still uses the true drop.
    const float height = static_cast<double>(h) < module_f64(rdram, least_height_limit) ? load_f32(rdram, module_data(least_height)) : h;
    float t = (start.y - y) / height;
    if (t <= 0.0f) t = 0.0f;
    if (t >= 1.0f) t = 1.0f;
    // Sideways travel follows the share of the drop covered, and the clamp on t stops it at the
    // end point even if y falls lower.
    const float x = start.x + (end.x - start.x) * t, z = start.z + (end.z - start.z) * t;

    const uint8_t v = load_u8(rdram, travel + variant);
    const Rgba a = read_rgba(rdram, travel + colour_a), b = read_rgba(rdram, travel + colour_b);
    Rgba rgb1 = a;
    // The blend is taken in single precision: each channel goes at most halfway from A to B.
    const auto blend = [t](uint8_t from, uint8_t to) {
        // For variant 2 at t = 1, red goes from 255 towards 128 and gives 191.5, stored as 191.
        return truncated_byte(static_cast<float>(from) + static_cast<float>(to - from) * t / 2.0f);
    };
    if (v != 1) rgb1 = {blend(a.r, b.r), blend(a.g, b.g), blend(a.b, b.b), 0};
    // Rises from 63 at the start to 255 at t = 1, the most a byte holds.
    const uint8_t alpha = truncated_byte(192.0f * t + 63.0f);
    // Zero on the first frame, so the first hit test has a reach of just 1.
    float w = static_cast<float>(module_f64(rdram, type285 ? reach_factor_285 : reach_factor) * n);
    if (y <= end.y) w *= 2.0f;
    // From n = 5 the multiplier jumps to n + 10, so it goes from 4 to 15 between two frames, under
    // a different factor.
    const float scale = n < 5 ? static_cast<float>(module_f64(rdram, early_scale_factor) * n)
                              : static_cast<float>(module_f64(rdram, late_scale_factor) * (n + 10));
    const Rgba colours[4] = {{rgb1.r, rgb1.g, rgb1.b, alpha}, {rgb1.r, rgb1.g, rgb1.b, 0}, {b.r, b.g, b.b, alpha}, {b.r, b.g, b.b, 0}};
    spawn_effect_direct(rdram, ctx, travel, v == 1 ? 47 : 48, x, y, z, colours, 1, 60, scale, scale, scale, w, 5);
    const auto next = static_cast<uint16_t>(n + 1);
    store_u16(rdram, travel + travel_frame, next);
    const float reach = w + 1.0f;
    {
        GuestFrame frame(ctx, 0x18);
        // Runs before the end check, so the last position is tested too, with the doubled width if
        // the end height was reached.
        call_guest(rdram, ctx, LOOKUP_FUNC(hit_test), travel, x, z, reach);
    }
    // Falling from 20 to 0 the step is 2, so y meets the end at n = 10 and the strike ends on its
    // eleventh frame. A start at or below the end height finishes on the first frame.
    if (y > end.y && next < frame_limit) return;
    // The planned end is overwritten by the position really reached, and the last reach is stored
    // beside it, before the end state takes over.
    store_point(rdram, travel + end_point, {x, y, z});
    store_f32(rdram, travel + last_reach, reach);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, travel, end_state);
}
