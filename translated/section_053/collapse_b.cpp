// Quake sequence B's frame (1020 frames on the module's counter: sounds, the
// eleven parts started one after another, the tint in its bands, particles,
// the rumble rows, the camera in six stages, then game mode 15 for scene 93
// once) and the small routines both sequences call: the fall speed step, the
// sine offset and the second 60-frame blink pattern.
#include "scene53_access.h"

using namespace velquora::scene53;

namespace {
constexpr uint32_t counters = 0x802528D0;  // eleven u16
constexpr uint32_t sequence = 0x802528E6;
constexpr uint32_t speeds = 0x802528E8;    // eleven f32
constexpr uint32_t saved_colours = 0x80252914;
constexpr uint32_t camera_tag = 0x8025272C;
constexpr uint32_t parts = 11;

struct PartStart {
    uint16_t frame;
    uint8_t parts[2];
    uint8_t count;
};
constexpr PartStart starts[] = {{190, {2}, 1},  {300, {3}, 1},  {310, {9}, 1},  {340, {0, 7}, 2}, {530, {1, 8}, 2},
                                {570, {4}, 1},  {650, {10}, 1}, {840, {6}, 1},  {880, {5}, 1}};
constexpr struct {
    uint16_t frame, id;
} sounds[] = {{90, 625}, {150, 626}, {320, 626}, {448, 626}, {920, 627}, {960, 627}};
constexpr struct {
    uint16_t frame, pattern, frames;
} rumbles[] = {{90, 0, 60}, {150, 3, 90}, {250, 1, 50}, {300, 3, 200}, {500, 1, 30}, {830, 0, 50}, {880, 1, 20},
               {900, 2, 60}};

void tint(uint8_t* rdram, zephr_context* ctx, uint16_t n) {
    if (n == 500) return;
    if (n <= 150 || (n >= 240 && n <= 300)) return set_tint(rdram, false, saved_colours);
    if (n <= 239) return set_tint(rdram, true, saved_colours);
    if (n <= 499) return set_tint(rdram, (n & 0x40) != 0, saved_colours);
    ease_tint(rdram, pattern_on(rdram, ctx, s53::scene53_pulse_pattern_60_address, n), saved_colours);
}

void camera(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint16_t n) {
    const uint32_t h = shake_rate(rdram, ctx);
    const auto wave = [&](float base, float amplitude) { return sine_offset(rdram, ctx, base, n, amplitude, h); };
    const auto F = [&](uint32_t link) { return data_f32(rdram, link); };
    if (n <= 500) {
        float ey = -736.0f, ty = F(0x80252898);
        if (n > 90) {
            const float a = n <= 150 ? static_cast<float>((n - 90) / 60.0) : n <= 300 ? 2.0f : 3.0f;
            const uint32_t base = n <= 150 ? 0x80252894 : n <= 300 ? 0x80252890 : 0x8025288C;
            ey = wave(-736.0f, a);
            ty = wave(F(base), a);
        }
        const float eye[3] = {F(0x80252888), ey, -106.0f};
        const float target[3] = {-141.0f, ty, -196.0f};
        return collapse_camera(rdram, ctx, camera_tag, 579, t, eye, target);
    }
    if (n <= 830) {
        const float eye[3] = {F(0x80252884), wave(F(0x8025287C), 3.0f), 320.0f};
        const float target[3] = {-160.0f, wave(F(0x80252880), 3.0f), -124.0f};
        return collapse_camera(rdram, ctx, camera_tag, 579, t, eye, target);
    }
    const float eye[3] = {-78.0f, wave(F(0x80252870), 3.0f), F(0x80252878)};
    const float target[3] = {-24.0f, wave(F(0x80252874), 3.0f), 262.0f};
    collapse_camera(rdram, ctx, camera_tag, 579, t, eye, target);
}
}  // namespace

// scene53_collapse_b_frame(task, objects): one frame of quake sequence B on counter n
ZEPHR_FUNC void func_80245B04_692E14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!collapse_running(rdram, ctx)) return;
    const uint16_t n = load_u16(rdram, own53(sequence));
    for (const auto& s : sounds)
        if (s.frame == n) sound(rdram, ctx, s.id);
    for (const PartStart& s : starts)
        if (s.frame == n)
            for (uint32_t i = 0; i < s.count; ++i) store_u16(rdram, own53(counters + 2 * s.parts[i]), 1);
    tint(rdram, ctx, n);
    for (uint32_t i = 0; i < parts; ++i)
        part_step(rdram, ctx, scenery_record(rdram, objects, i), counters + 2 * i, speeds + 4 * i, 80);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(own53(s53::scene53_quake_b_spawn_effects_address)), uint32_t{n});
    }
    for (const auto& r : rumbles)
        if (r.frame == n) rumble(rdram, ctx, 0, r.pattern, r.frames);
    if ((n >= 530 && n <= 829) || n >= 960)
        rumble(rdram, ctx, 0, pattern_on(rdram, ctx, s53::scene53_blink_pattern_a_address, n) ? 7 : 0, 10);
    camera(rdram, ctx, t, n);
    if (n != 1020) return store_u16(rdram, own53(sequence), static_cast<uint16_t>(n + 1));
    // A refused request is not asked again: the pending request already changes the mode.
    store_u16(rdram, own53(sequence), 1021);
    sound(rdram, ctx, 1727);
    store_u16(rdram, game_state + gs::exit_kind, 4);
    request_mode(rdram, ctx, 15, 93, 2, 2, 2);
}

// scene53_fall_speed_step(speed): speed + the module's acceleration (in double), not below -10.0
ZEPHR_FUNC void func_80242A20_68FD30(uint8_t* rdram, zephr_context* ctx) {
    const float r = static_cast<float>(data_f64(rdram, 0x80252620) + static_cast<double>(arg_f32(ctx, 0)));
    return_f32(ctx, r < -10.0f ? -10.0f : r);
}

// scene53_sine_offset(base, step, amplitude, rate): base + amplitude * sin of (step * rate) in 16 bits
ZEPHR_FUNC void func_80242A68_68FD78(uint8_t* rdram, zephr_context* ctx) {
    const float base = arg_f32(ctx, 0);
    const uint32_t step = arg_u32(ctx, 1) & 0xFFFF;
    const float amplitude = std::bit_cast<float>(arg_u32(ctx, 2));
    const uint32_t rate = arg_u32(ctx, 3) & 0xFFFF;
    float s = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        s = call_guest_f32(rdram, ctx, s6::sin_13bit, (step * rate) & 0xFFFF);
    }
    return_f32(ctx, base + amplitude * s);
}

// scene53_blink_pattern_a(counter): 1 for frames 0-2, 5-9, 18-20, 23-25, 36-39 and 44-49 of every 60
ZEPHR_FUNC void func_80242B3C_68FE4C(uint8_t*, zephr_context* ctx) {
    const uint32_t m = (arg_u32(ctx, 0) & 0xFFFF) % 60;
    const bool on = m <= 2 || (m >= 5 && m <= 9) || (m >= 18 && m <= 20) || (m >= 23 && m <= 25) ||
                    (m >= 36 && m <= 39) || (m >= 44 && m <= 49);
    return_u32(ctx, on ? 1 : 0);
}
