// The cut-scene's decorations: the pulsing object, the growing object that
// spins and the fading, spinning object of bank 549 (all end on flag 0x7B),
// the drifting object that fades out as it moves, and the spawner of one
// effect at a random spot.
#include "scene32_access.h"

using namespace velquora::scene32;

namespace {

uint32_t first_record(const uint8_t* rdram, uint32_t objects) { return small_record(rdram, object(rdram, objects, 0)); }
void set_colours(uint8_t* rdram, uint32_t record, const std::array<uint8_t, 4>& colour_1, const std::array<uint8_t, 3>& colour_2) {
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x48 + i, colour_1[i]);
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, record + kind::colour_2 + i, colour_2[i]);
}
uint32_t create_and_collect(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    create_keyed_scenery(rdram, ctx, t, 0x80000600);
    return collect_objects(rdram, ctx, t);
}
// The task's three size factors (+0x90, +0x94, +0x98) times the module double `k` as the object's scale.
void scale_by_factors(uint8_t* rdram, uint32_t record, uint32_t t, double k) {
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + kind::scale_x + 4 * i, scaled(load_f32(rdram, t + 0x90 + 4 * i), k));
}
// A bank-549 decoration as set up: render flags 0x300, the module's render set-up, at (x, -128.0, z), scaled by the
// task's factors, coloured.
void dress_decoration(uint8_t* rdram, uint32_t record, uint32_t t, uint32_t x, uint32_t z, uint32_t k,
                      const std::array<uint8_t, 4>& colour_1, const std::array<uint8_t, 3>& colour_2) {
    store_u32(rdram, record + kind::flags, load_u32(rdram, record + kind::flags) | 0x300);
    store_u32(rdram, record + kind::display, own(0x80254C78) | 0x40000000);
    store_f32(rdram, record + kind::x, f32_at(rdram, x));
    store_f32(rdram, record + kind::y, -128.0f);
    store_f32(rdram, record + kind::z, f32_at(rdram, z));
    scale_by_factors(rdram, record, t, f64_at(rdram, k));
    set_colours(rdram, record, colour_1, colour_2);
}

}  // namespace

// scene32_pulse_object_init(task, objects): the pulsing object (bank 549 entry 1) with its animation, base scale and colours
ZEPHR_FUNC void func_80251688_61E408(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    create_and_collect(rdram, ctx, t);
    store_f32(rdram, t + 0x90, f32_at(rdram, 0x8025A200));
    store_f32(rdram, t + 0x98, f32_at(rdram, 0x8025A200));
    store_f32(rdram, t + 0x94, f32_at(rdram, 0x8025A204));
    set_bank_entry(rdram, ctx, t, 0, 549, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::start_task_animation_default, t, uint32_t{549}, uint32_t{0}, 1.0f);
    }
    const uint32_t record = first_record(rdram, object_array);
    if (!missing(record)) dress_decoration(rdram, record, t, 0x8025A210, 0x8025A214, 0x8025A208, {32, 64, 192, 255}, {32, 128, 255});
    set_handler(rdram, ctx, t, 0x80251884);
}

// scene32_grow_spin(task, objects): turns 34 a frame, grows its middle factor to a limit (replaced by the module's
// float in the frame it passes) and applies the scale; flag 123 ends the task after the frame's work
ZEPHR_FUNC void func_80251884_61E604(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t record = first_record(rdram, arg_u32(ctx, 1));
    if (!missing(record))
        store_u16(rdram, record + kind::yaw, static_cast<uint16_t>((load_u16(rdram, record + kind::yaw) + 34) & 0x1FFF));
    const float grown = static_cast<float>(static_cast<double>(load_f32(rdram, t + 0x94)) + f64_at(rdram, 0x8025A218));
    store_f32(rdram, t + 0x94, grown);
    if (static_cast<double>(grown) > f64_at(rdram, 0x8025A220)) store_f32(rdram, t + 0x94, f32_at(rdram, 0x8025A228));
    if (!missing(record)) scale_by_factors(rdram, record, t, f64_at(rdram, 0x8025A230));
    if (!flag_test(rdram, ctx, 0x7B)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, t);
}

// scene32_grow_single_setup(task, objects): at once, the growing object (bank 549 entry 1) with its animation, factors,
// place and colours
ZEPHR_FUNC void func_80251978_61E6F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t made = create_and_collect(rdram, ctx, t);
    store_f32(rdram, t + 0x90, 1.0f);
    store_f32(rdram, t + 0x98, 1.0f);
    store_f32(rdram, t + 0x94, f32_at(rdram, 0x8025A238));
    // The game binds and writes the object unchecked; an object that was not created is left out.
    const uint32_t grown = collected_object(rdram, made, 0);
    if (!missing(grown)) set_bank_entry(rdram, ctx, t, 0, 549, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::start_task_animation_default, t, uint32_t{549}, uint32_t{0}, uint32_t{0x3F800000},
                   uint32_t{1});
    }
    if (const uint32_t record = small_record(rdram, grown); !missing(record))
        dress_decoration(rdram, record, t, 0x8025A248, 0x8025A24C, 0x8025A240, {32, 255, 128, 0}, {128, 255, 0});
    set_handler(rdram, ctx, t, 0x80251B6C);
}

// scene32_fade_spin_object(task, objects): turns by -45 a frame, fades in to 250; ends on flag 0x7B
ZEPHR_FUNC void func_80251B6C_61E8EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t record = first_record(rdram, arg_u32(ctx, 1));
    if (!missing(record)) {
        store_u16(rdram, record + kind::yaw, static_cast<uint16_t>((load_u16(rdram, record + kind::yaw) - 45) & 0x1FFF));
        const auto alpha = static_cast<uint8_t>(load_u8(rdram, record + kind::alpha) + 3);
        store_u8(rdram, record + kind::alpha, alpha > 250 ? 250 : alpha);
    }
    if (!flag_test(rdram, ctx, 0x7B)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, t);
}

// scene32_drift_object_init(task, objects): the drifting object (bank 3 entry 5, second model from bank 652) at the
// task's start point, full alpha
ZEPHR_FUNC void func_80251BEC_61E96C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    create_and_collect(rdram, ctx, t);
    set_bank_entry(rdram, ctx, t, 0, 3, 5);
    const uint32_t record = first_record(rdram, object_array);
    if (missing(record)) return set_handler(rdram, ctx, t, 0x80251DB4);  // no object was free: the game writes through 0
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::resolve_bank_entry_address, t, record + 0x40, uint32_t{652}, uint32_t{2});
    }
    store_u32(rdram, record + kind::flags, load_u32(rdram, record + kind::flags) | 0x60300);
    store_u32(rdram, record + kind::display, own(0x80254C18) | 0x40000000);
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, record + kind::x + 4 * i, load_u32(rdram, t + 0x90 + 4 * i));
    set_colours(rdram, record, {255, 255, 255, 255}, {128, 128, 128});
    store_f32(rdram, record + kind::scale_y, f32_at(rdram, 0x8025A250));
    store_f32(rdram, record + kind::scale_z, f32_at(rdram, 0x8025A250));
    bool expanded = false;
    {
        GuestFrame frame(ctx, 0x18);
        expanded = call_guest(rdram, ctx, s11::is_expanded_and_option_1) != 0;
    }
    store_f32(rdram, record + kind::scale_x, expanded ? 0.25f : f32_at(rdram, 0x8025A254));
    set_handler(rdram, ctx, t, 0x80251DB4);
}

// scene32_drift_object_update(task, objects): moves by the task's step and fades by 1; ends at alpha 0
ZEPHR_FUNC void func_80251DB4_61EB34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t record = first_record(rdram, arg_u32(ctx, 1));
    if (missing(record)) return;  // the game does not check
    for (uint32_t i = 0; i < 3; ++i)
        store_f32(rdram, record + kind::x + 4 * i, load_f32(rdram, record + kind::x + 4 * i) + load_f32(rdram, t + 0x40 + 4 * i));
    const auto alpha = static_cast<uint8_t>(load_u8(rdram, record + kind::alpha) - 1);
    store_u8(rdram, record + kind::alpha, alpha);
    if (alpha != 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, t);
}

// scene32_spawn_random_effect(): one effect task at a random spot within 5.0 of the module's point
ZEPHR_FUNC void func_80251EF8_61EC78(uint8_t* rdram, zephr_context* ctx) {
    int32_t r1 = 0;
    int32_t r2 = 0;
    {
        GuestFrame frame(ctx, 0x18);
        r1 = call_guest(rdram, ctx, s11::rng_next, uint32_t{100});
        r2 = call_guest(rdram, ctx, s11::rng_next, uint32_t{100});
    }
    const float x = static_cast<float>((r1 - 50) / 10.0 + f64_at(rdram, 0x8025A258));
    const float z = static_cast<float>((r2 - 50) / 10.0 + f64_at(rdram, 0x8025A260));
    GuestFrame frame(ctx, 0x50);
    call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, x, -130.0f, std::bit_cast<uint32_t>(z), uint32_t{0}, 1.0f, 0.0f, 0.0f,
               uint32_t{255}, uint32_t{255}, uint32_t{255}, uint32_t{20}, uint32_t{255}, uint32_t{118}, uint32_t{220},
               static_cast<uint32_t>(-7), f32_at(rdram, 0x8025A268), uint32_t{21}, uint32_t{0});
}
