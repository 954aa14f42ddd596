// Up to four light sweeps: each moves a point past the centre, aims a
// mirrored pair of directional lights at it and colours them by 140 over
// the distance, then fades them out; and the rising flicker pair.
#include "two_player_screen.h"

using namespace velquora::section57::two_player;

namespace {

constexpr uint32_t sweep_count = 4;
constexpr uint32_t sweep_point = 0x801CFD10;      // + 12i
constexpr uint32_t sweep_direction = 0x801CFD40;  // + 12i
constexpr uint32_t sweep_lights = 0x801CD0A0;     // + 8i: light records A and B
constexpr uint32_t sweep_descriptor = 0x801CD164;
constexpr uint32_t fade_threshold = 0x801CF3D8;  // f64
constexpr uint32_t fade_step = 0x801CF3E0;       // f64
constexpr uint32_t pair_rise = 0x801CF3D4;       // f32

constexpr uint32_t slot_byte = 0x90, speed_byte = 0x91, base_colour = 0x94, intensity = 0x9C;
constexpr uint32_t light_direction = 8;

uint32_t slot_of(const uint8_t* rdram, uint32_t t) { return load_u8(rdram, t + slot_byte); }
uint32_t light(const uint8_t* rdram, uint32_t i, uint32_t which) { return load_u32(rdram, sweep_lights + 8 * i + 4 * which); }

// Both lights of the sweep: each channel the low byte of J x base, truncated
// as an unsigned conversion (a negative product gives 255).
void colour_lights(uint8_t* rdram, uint32_t t) {
    const float j = load_f32(rdram, t + intensity);
    const uint32_t i = slot_of(rdram, t);
    for (uint32_t c = 0; c < 3; ++c) {
        const float product = j * static_cast<float>(load_s16(rdram, t + base_colour + 2 * c));
        const uint8_t v = static_cast<uint8_t>(zephr::trunc_to_u64(static_cast<double>(product)));
        for (uint32_t which = 0; which < 2; ++which) store_u8(rdram, light(rdram, i, which) + c, v);
    }
}

}  // namespace

// light_sweep_spawner(task, objects): a sweep task for every free slot; the slot is busy even when none was made.
ZEPHR_FUNC void func_801C9154_6ABB74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    for (uint32_t i = 0; i < sweep_count; ++i) {
        if (load_u8(rdram, light_sweep_slot + i) != 0) continue;
        const uint32_t s = create_child(rdram, ctx, t, sweep_descriptor);
        if (!missing(s)) {
            store_u8(rdram, s + slot_byte, static_cast<uint8_t>(i));
            store_u8(rdram, s + speed_byte, static_cast<uint8_t>(10 + call_guest(rdram, ctx, s11::rng_next, 40u)));
            for (uint32_t c = 0; c < 3; ++c)
                store_s16(rdram, s + base_colour + 2 * c,
                          static_cast<int16_t>(call_guest(rdram, ctx, s11::rng_next, 255u)));
        }
        store_u8(rdram, light_sweep_slot + i, 1);
    }
}

// light_sweep_init_handler(task, objects): the slot's start point and direction.
ZEPHR_FUNC void func_801C9234_6ABC54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t i = slot_of(rdram, t);
    set_vector(rdram, sweep_point + 12 * i, 1000.0f, 10.0f * static_cast<float>(i), 300.0f - 1000.0f);
    set_vector(rdram, sweep_direction + 12 * i, -1.0f, 0.0f, 1.0f);
    set_handler(rdram, ctx, t, s57::light_sweep_move_handler_address);
}

// light_sweep_move_handler(task, objects): advance, aim both lights, colour; fade once far.
ZEPHR_FUNC void func_801C9328_6ABD48(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t i = slot_of(rdram, t);
    const uint32_t point = sweep_point + 12 * i;
    const float speed = static_cast<float>(load_u8(rdram, t + speed_byte));
    call_guest(rdram, ctx, fn(s57::vec3_add_scaled_address), point, sweep_direction + 12 * i, std::bit_cast<uint32_t>(speed));
    const uint32_t a = light(rdram, i, 0), b = light(rdram, i, 1);
    call_guest(rdram, ctx, fn(s57::set_light_dir_from_points_address), figure_position, point, a);
    store_u8(rdram, b + light_direction, static_cast<uint8_t>(-load_s8(rdram, a + light_direction)));
    store_u8(rdram, b + light_direction + 1, load_u8(rdram, a + light_direction + 1));
    store_u8(rdram, b + light_direction + 2, load_u8(rdram, a + light_direction + 2));
    const float j = 140.0f / call_guest_f32(rdram, ctx, s11::vec3_distance, figure_position, point);
    store_f32(rdram, t + intensity, j);
    colour_lights(rdram, t);
    if (load_f64(rdram, fade_threshold) > static_cast<double>(j))
        set_handler(rdram, ctx, t, s57::light_sweep_fade_handler_address);
}

// light_sweep_fade_handler(task, objects): colour, then J less the step; below 0 the slot frees and the task ends.
ZEPHR_FUNC void func_801C9678_6AC098(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    colour_lights(rdram, t);
    const float j = static_cast<float>(static_cast<double>(load_f32(rdram, t + intensity)) - load_f64(rdram, fade_step));
    store_f32(rdram, t + intensity, j);
    if (j >= 0.0f) return;
    store_u8(rdram, light_sweep_slot + slot_of(rdram, t), 0);
    call_guest(rdram, ctx, s6::destroy_task, t);
}

// rising_flicker_pair_handler(task, objects): object 1 flickers, both rise; ends above y 60.
ZEPHR_FUNC void func_801C909C_6ABABC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t first = load_u32(rdram, t + task::first_object);
    const uint32_t second = missing(first) ? 0 : next_object(rdram, first);
    // A pair that was not made has nothing to show: the task ends.
    if (missing(second)) {
        call_guest(rdram, ctx, s6::destroy_task, t);
        return;
    }
    const uint32_t r0 = second_record(rdram, first), r1 = second_record(rdram, second);
    for (uint32_t c = 0; c < 3; ++c)
        store_u8(rdram, r1 + model_field::colour1 + c, static_cast<uint8_t>(call_guest(rdram, ctx, s11::rng_next, 256u)));
    const float rise = load_f32(rdram, pair_rise);
    const float y = load_f32(rdram, r0 + 8) + rise;
    store_f32(rdram, r0 + 8, y);
    store_f32(rdram, r1 + 8, load_f32(rdram, r1 + 8) + rise);
    if (y > 60.0f) call_guest(rdram, ctx, s6::destroy_task, t);
}
