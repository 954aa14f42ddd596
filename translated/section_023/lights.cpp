// The scene's lights while the module is loaded: set-up tasks give the two
// light directions fixed values (or sweep the first one) and start a
// colour-cycle task that steps the three scene colours through a chain of
// palette records, holding each set and blending to the next.
#include <bit>

#include "scene23_access.h"

using namespace velquora::scene23;

namespace {

constexpr uint32_t palette = 0x80248DC0;  // 9 entries of r, g, b
constexpr uint32_t palette_entries = 9;
constexpr uint32_t cycle_descriptor = 0x80248E78;
constexpr uint32_t cycle_run = 0x80241378;
constexpr uint32_t cycle_finish = 0x802415B8;
constexpr uint32_t lights_idle = 0x80241640;
constexpr uint32_t lights_sweep = 0x8024175C;
constexpr uint32_t chain_a = 0x80248DDC;  // record 0
constexpr uint32_t chain_b = 0x80248E3C;  // record 8
constexpr uint32_t chain_c = 0x80248E54;  // record 10

// Colour-cycle task work fields.
namespace cycle {
constexpr uint32_t first = 0x2C;
constexpr uint32_t current = 0x30;
constexpr uint32_t counter = 0x34;
constexpr uint32_t phase = 0x35;
constexpr uint32_t parent = 0x0C;
constexpr uint32_t parent_stop = 0x6C;  // byte of the parent set-up task
}  // namespace cycle

// Colour-cycle record fields.
namespace cycle_rec {
constexpr uint32_t hold = 3;
constexpr uint32_t fade = 4;
constexpr uint32_t next = 8;
}  // namespace cycle_rec

constexpr uint32_t colour_of(uint32_t c) {
    return c == 0 ? env::colour_1 : c == 1 ? env::colour_2 : env::colour_3;
}

uint32_t palette_entry(uint32_t index) { return own(palette) + 3 * (index >= palette_entries ? 0 : index); }

void set_colour(uint8_t* rdram, zephr_context* ctx, uint32_t colour, uint32_t index) {
    const uint32_t c = game_state + colour;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s23::scene23_set_palette_color, c, c + 1, c + 2, index);
}

void blend_colour(uint8_t* rdram, zephr_context* ctx, uint32_t colour, uint32_t a, uint32_t b, float t) {
    const uint32_t c = game_state + colour;
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s23::scene23_blend_palette_colors, c, c + 1, c + 2, a, b, t);
}

void set_directions(uint8_t* rdram, int8_t z) {
    const int8_t first[3] = {64, 64, z};
    const int8_t second[3] = {-64, -64, z};
    for (uint32_t i = 0; i < 3; ++i) {
        store_s8(rdram, game_state + env::light_1 + i, first[i]);
        store_s8(rdram, game_state + env::light_2 + i, second[i]);
    }
}

// A light set-up task: the directions, the colour cycle of its chain, then the idle state.
void lights_setup(uint8_t* rdram, zephr_context* ctx, int8_t z, uint32_t chain) {
    const uint32_t t = arg_u32(ctx, 0);
    set_directions(rdram, z);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s23::scene23_spawn_color_cycle_task, t, own(chain));
    }
    set_handler(rdram, ctx, t, lights_idle);
}

}  // namespace

// scene23_set_palette_color(r, g, b pointers, index): an index above 8 is entry 0
ZEPHR_FUNC void func_80241010_5F1CB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = palette_entry(arg_u32(ctx, 3));
    for (int c = 0; c < 3; ++c) store_u8(rdram, arg_u32(ctx, c), load_u8(rdram, e + static_cast<uint32_t>(c)));
}

// scene23_blend_palette_colors(r, g, b pointers, index A, index B, f32 t): A + t (B - A), single precision, toward zero
ZEPHR_FUNC void func_80241054_5F1CF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a = palette_entry(arg_u32(ctx, 3));
    const uint32_t b = palette_entry(arg_word(rdram, ctx, 4) & 0xFF);
    const float t = arg_word_f32(rdram, ctx, 5);
    for (int c = 0; c < 3; ++c) {
        const float from = static_cast<float>(load_u8(rdram, a + static_cast<uint32_t>(c)));
        const float to = static_cast<float>(load_u8(rdram, b + static_cast<uint32_t>(c)));
        store_u8(rdram, arg_u32(ctx, c), static_cast<uint8_t>(zephr::trunc_to_s32(from + t * (to - from))));
    }
}

// scene23_spawn_color_cycle_task(parent, record) -> the new task or 0
ZEPHR_FUNC void func_80241304_5F1FA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0);
    const uint32_t record = arg_u32(ctx, 1);
    const uint32_t t = create_task(rdram, ctx, parent, cycle_descriptor);
    if (!missing(t)) store_u32(rdram, t + cycle::first, record);
    return_u32(ctx, t);
}

// scene23_color_cycle_start(task, objects): the first record, phase 0
ZEPHR_FUNC void func_80241340_5F1FE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u32(rdram, t + cycle::current, load_u32(rdram, t + cycle::first));
    store_u8(rdram, t + cycle::counter, 0);
    store_u8(rdram, t + cycle::phase, 0);
    set_handler(rdram, ctx, t, cycle_run);
}

// scene23_color_cycle_run(task, objects): set, hold, fade to the next record; ends when the parent asks
ZEPHR_FUNC void func_80241378_5F2018(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = load_u32(rdram, t + cycle::current);
    const uint32_t next = load_u32(rdram, r + cycle_rec::next);
    const uint8_t phase = load_u8(rdram, t + cycle::phase);
    const auto hold_step = [&] {
        const uint8_t counter = static_cast<uint8_t>(load_u8(rdram, t + cycle::counter) + 1);
        store_u8(rdram, t + cycle::counter, counter);
        if (counter > load_u8(rdram, r + cycle_rec::hold)) {
            store_u8(rdram, t + cycle::counter, 0);
            store_u8(rdram, t + cycle::phase, static_cast<uint8_t>(load_u8(rdram, t + cycle::phase) + 1));
        }
    };
    if (phase == 2) {
        const uint8_t c = load_u8(rdram, t + cycle::counter);
        const uint8_t fade = load_u8(rdram, r + cycle_rec::fade);
        const float f = static_cast<float>((c + 1.0) / (fade + 1.0));
        for (uint32_t k = 0; k < 3; ++k)
            blend_colour(rdram, ctx, colour_of(k), load_u8(rdram, r + k), load_u8(rdram, next + k), f);
        const uint8_t counter = static_cast<uint8_t>(c + 1);
        store_u8(rdram, t + cycle::counter, counter);
        if (counter >= fade) {
            store_u8(rdram, t + cycle::counter, 0);
            store_u8(rdram, t + cycle::phase, 0);
            store_u32(rdram, t + cycle::current, next);
        }
    } else if (phase == 1) {
        hold_step();
    } else {
        for (uint32_t k = 0; k < 3; ++k) set_colour(rdram, ctx, colour_of(k), load_u8(rdram, r + k));
        store_u8(rdram, t + cycle::counter, 0);
        store_u8(rdram, t + cycle::phase, static_cast<uint8_t>(phase + 1));
        hold_step();
    }
    if (load_u8(rdram, load_u32(rdram, t + cycle::parent) + cycle::parent_stop) != 0) set_handler(rdram, ctx, t, cycle_finish);
}

// scene23_color_cycle_finish(task, objects): destroys the colour-cycle task
ZEPHR_FUNC void func_802415B8_5F2258(uint8_t* rdram, zephr_context* ctx) {
    destroy(rdram, ctx, arg_u32(ctx, 0));
}

// scene23_lights_setup_a(task, objects): directions (64, 64, -15) / (-64, -64, -15), chain at record 0
ZEPHR_FUNC void func_802415D8_5F2278(uint8_t* rdram, zephr_context* ctx) { lights_setup(rdram, ctx, -15, chain_a); }

// scene23_lights_idle(task, objects): the set-up tasks' final state; nothing to do
ZEPHR_FUNC void func_80241640_5F22E0(uint8_t*, zephr_context*) {}

// scene23_lights_setup_b(task, objects): directions (64, 64, -26) / (-64, -64, -26), chain at record 8
ZEPHR_FUNC void func_8024164C_5F22EC(uint8_t* rdram, zephr_context* ctx) { lights_setup(rdram, ctx, -26, chain_b); }

// scene23_lights_setup_c(task, objects): directions (64, 64, -26) / (-64, -64, -26), chain at record 10
ZEPHR_FUNC void func_802416B4_5F2354(uint8_t* rdram, zephr_context* ctx) { lights_setup(rdram, ctx, -26, chain_c); }

// scene23_lights_sweep_setup(task, objects): the first direction (16, 0, 0), then the sweep
ZEPHR_FUNC void func_8024171C_5F23BC(uint8_t* rdram, zephr_context* ctx) {
    store_s8(rdram, game_state + env::light_1, 16);
    store_s8(rdram, game_state + env::light_1 + 1, 0);
    store_s8(rdram, game_state + env::light_1 + 2, 0);
    set_handler(rdram, ctx, arg_u32(ctx, 0), lights_sweep);
}

// scene23_lights_sweep(task, objects): x steps by 4 and starts again at 16 when it reaches 112
ZEPHR_FUNC void func_8024175C_5F23FC(uint8_t* rdram, zephr_context* ctx) {
    (void)ctx;
    const uint32_t x = game_state + env::light_1;
    store_u8(rdram, x, static_cast<uint8_t>(load_s8(rdram, x) + 4));
    if (load_s8(rdram, x) >= 112) store_s8(rdram, x, 16);
}
