// The light column family: on its signal the type-9 bank, then seven objects
// (five rings, the column, the flash); the flash fades in, the column
// stretches and widens and signals the event-slot task, the rings rise in a
// loop until the second signal, which the column passes on before it fades out.
#include <bit>

#include "velquora/scene_family/families.h"
#include "velquora/scene_family/scene_slot.h"

namespace velquora::scene_family {

using namespace velquora::scene_slot;

namespace {
// Objects 0 to 4 are the rings, 5 the column and 6 the flash. The set-up creates exactly these
// seven, so a change here must be matched in its creation loop.
constexpr uint32_t ring_count = 5;
constexpr uint32_t column = 5;
constexpr uint32_t flash = 6;
// Serves both as the type whose bank the load state waits for and as the bank the objects' entries
// and the column's animation come from.
constexpr uint32_t effect_bank = 9;
constexpr uint16_t stage_frames = 20;

float f32_of(const uint8_t* rdram, uint16_t section, const Value& v) {
    return static_cast<float>(value_of(rdram, section, v));
}
uint32_t display_word(uint16_t section, uint32_t block) { return own(section, block) | module_display; }
}  // namespace

// Reads a row value as a double: a float in the section is widened, a double is read as it is, and
// a constant comes from the row without touching guest memory. The glow actor's steps use it too.
double value_of(const uint8_t* rdram, uint16_t section, const Value& v) {
    switch (v.kind) {
    case Value::Kind::f32_at: return static_cast<double>(load_f32(rdram, own(section, v.address)));
    case Value::Kind::f64_at: return load_f64(rdram, own(section, v.address));
    case Value::Kind::constant: break;
    }
    return v.constant;
}

void light_column_load(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    // The bank is not asked for until the signal arrives. The signal is left set, so later calls
    // go on to the bank check until it succeeds.
    if (load_u16(rdram, t + task::signal) == 0) return;
    if (!type_bank_ready(rdram, ctx, t, retire_task, load_u16(rdram, t + task::param), effect_bank)) return;
    install_own(rdram, ctx, row.section, t, row.setup);
}

void light_column_setup(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint16_t s = row.section;
    pausable(rdram, ctx, t);
    // All seven objects are created and collected before the code below addresses any of them by
    // index.
    for (uint32_t i = 0; i < 7; ++i) create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    const float x = f32_of(rdram, s, row.x);
    const float z = f32_of(rdram, s, row.z);
    const float column_y = f32_of(rdram, s, row.column_y);
    const float scale_a = f32_of(rdram, s, row.scale_a);
    const float scale_b = f32_of(rdram, s, row.scale_b);
    const double base = value_of(rdram, s, row.ring_base);
    for (uint32_t i = 0; i < ring_count; ++i) {
        set_bank_entry(rdram, ctx, t, i, effect_bank, 1);
        sort_key(rdram, ctx, object(rdram, objects, i), 0x80000500);
        const uint32_t r = scenery_record(rdram, objects, i);
        or_u32(rdram, r, kind::flags, 0x100);
        if (!missing(r)) store_u32(rdram, r + kind::display, display_word(s, row.ring_display));
        put_colour(rdram, r, kind::colour_1, 0, 255, 0, 64);
        // The rings start 3 units apart: a base of 1 gives heights 1, 4, 7, 10 and 13. The sum is
        // made in double precision and narrowed once.
        put_position(rdram, r, x, static_cast<float>(static_cast<double>(3 * i) + base), z);
        put_scale(rdram, r, scale_a, scale_b, scale_a);
    }
    set_bank_entry(rdram, ctx, t, column, effect_bank, 3);
    {
        // The call has six arguments. Under o32 the fifth and sixth lie on the stack at offsets 16
        // and 20, which the 0x20-byte frame covers; the block releases the frame right after the
        // call. The float travels as its bit pattern because arguments are words.
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s11::start_task_animation, t, effect_bank, uint32_t{0}, std::bit_cast<uint32_t>(1.0f),
                   uint32_t{1}, column);
    }
    const uint32_t c = scenery_record(rdram, objects, column);
    const float scale_c = f32_of(rdram, s, row.scale_c);
    // The column takes flag 0x200 on top of the 0x100 that the rings and the flash get, and it
    // alone is given a second colour.
    or_u32(rdram, c, kind::flags, 0x300);
    if (!missing(c)) store_u32(rdram, c + kind::display, display_word(s, row.column_display));
    put_colour(rdram, c, kind::colour_1, 0, 255, 0, 128);
    put_colour(rdram, c, kind::colour_2, 0, 255, 0);
    put_position(rdram, c, x, column_y, z);
    // With a y scale of 0 the column starts flat; the grow state stretches it from there.
    put_scale(rdram, c, scale_c, 0.0f, scale_c);
    set_bank_entry(rdram, ctx, t, flash, effect_bank, 4);
    const uint32_t f = scenery_record(rdram, objects, flash);
    or_u32(rdram, f, kind::flags, 0x100);
    sort_key(rdram, ctx, object(rdram, objects, flash), 0x80000A0A);
    if (!missing(f)) store_u32(rdram, f + kind::display, display_word(s, row.flash_display));
    // Alpha starts at 0, so the flash is invisible until the fade-in state raises it.
    put_colour(rdram, f, kind::colour_1, 255, 255, 255, 0);
    put_scale(rdram, f, scale_b, scale_b, scale_b);
    put_position(rdram, f, x, column_y, z);
    sound_alt(rdram, ctx, 563);
    store_u16(rdram, t + task::signal, stage_frames);
    install_own(rdram, ctx, s, t, row.fade_in);
}

void light_column_fade_in(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    // Twenty steps of 12 bring the flash to 240, which stays within the byte. A longer stage or a
    // larger step could pass 255.
    if (count_down(rdram, t)) return add_u8(rdram, scenery_record(rdram, arg_u32(ctx, 1), flash), kind::alpha, 12);
    store_u16(rdram, t + task::signal, stage_frames);
    install_own(rdram, ctx, row.section, t, row.grow);
}

void light_column_grow(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_down(rdram, t)) {
        // Only the y scale changes in this stage; x and z keep their set-up value until the widen
        // state.
        return add_f64(rdram, scenery_record(rdram, arg_u32(ctx, 1), column), kind::scale_y,
                       value_of(rdram, row.section, row.stretch));
    }
    store_u16(rdram, t + task::signal, stage_frames);
    sound_alt(rdram, ctx, 564);
    install_own(rdram, ctx, row.section, t, row.widen);
}

void light_column_widen(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_down(rdram, t)) {
        const uint32_t c = scenery_record(rdram, arg_u32(ctx, 1), column);
        // The same step goes to x and z, which started equal, so the column's cross-section keeps
        // its proportions.
        const double step = value_of(rdram, row.section, row.widening);
        add_f64(rdram, c, kind::scale_x, step);
        add_f64(rdram, c, kind::scale_z, step);
        return;
    }
    // This is the first of two signals to the slot's task; the rings state sends the second.
    signal_task_in(rdram, row.signalled_slot);
    install_own(rdram, ctx, row.section, t, row.rings);
    // Clears the spent count, since the rings state takes any nonzero value as its cue to end.
    store_u16(rdram, t + task::signal, 0);
}

void light_column_rings(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const double top = value_of(rdram, row.section, row.ring_top);
    const float restart = f32_of(rdram, row.section, row.ring_restart);
    for (uint32_t i = 0; i < ring_count; ++i) {
        const uint32_t r = scenery_record(rdram, objects, i);
        // At 0.125 a call, a 3-unit gap between rings takes 24 calls. A ring that reaches the top
        // is put exactly at the restart height, without carrying over any excess. If top and
        // restart lie 15 apart, a loop lasts 120 calls and the five rings stay evenly spaced.
        add_f64(rdram, r, kind::y, 0.125);
        if (!missing(r) && static_cast<double>(load_f32(rdram, r + kind::y)) >= top) store_f32(rdram, r + kind::y, restart);
    }
    // Tested after the movement, so the rings still rise on the call that sees the signal.
    if (load_u16(rdram, t + task::signal) == 0) return;
    // The rings vanish at once; only the column and the flash fade.
    for (uint32_t i = 0; i < ring_count; ++i) put_u8(rdram, scenery_record(rdram, objects, i), kind::alpha, 0);
    signal_task_in(rdram, row.signalled_slot);
    store_u16(rdram, t + task::signal, stage_frames);
    sound_alt(rdram, ctx, 1615);
    install_own(rdram, ctx, row.section, t, row.fade_out);
}

void light_column_fade_out(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t c = scenery_record(rdram, objects, column);
    if (count_down(rdram, t)) {
        // Twenty steps of 6 take the column from 128 to 8, and twenty of 12 take the flash from
        // 240 to 0, so neither byte wraps below zero. The column's remainder is cleared when the
        // count ends.
        add_u8(rdram, c, kind::alpha, -6);
        add_u8(rdram, scenery_record(rdram, objects, flash), kind::alpha, -12);
        return;
    }
    // With ColumnEnd::hold the column is made transparent but no new handler is installed, so the
    // task is not retired from here.
    if (row.end == ColumnEnd::hold) return put_u8(rdram, c, kind::alpha, 0);
    store_u16(rdram, t + task::signal, 0xFFFF);
    put_u8(rdram, c, kind::alpha, 0);
    install(rdram, ctx, t, retire_task);
}

}  // namespace velquora::scene_family
