// Sounds tied to animation frames: the frame tables an animation triple is
// matched against, and the step routines that turn a matched step into a
// sound id and volume scale by the surface the last cast found.
#include "field_sound_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::sounds;

namespace {

// Two long animations whose steps play at a scale of their own.
bool scaled_step_animation(uint32_t id) { return id == 0x1900220 || id == 0x19001E6; }

constexpr float heavy_step_scale = 0.75f;

// The first entry of `table` (entries of `size` bytes, ended by id 0) whose
// animation id is the triple's, or 0.
uint32_t find_entry(const uint8_t* rdram, uint32_t animation, uint32_t table, uint32_t size) {
    const uint32_t id = animation_id(rdram, animation);
    for (uint32_t entry = table;; entry += size) {
        const uint32_t entry_id = load_u32(rdram, entry);
        if (entry_id == 0) return 0;
        if (entry_id == id) return entry;
    }
}

uint32_t step_kind(uint8_t* rdram, zephr_context* ctx, uint32_t animation) {
    return static_cast<uint32_t>(calls::call_s14(rdram, ctx, fn::get_anim_step_kind, animation));
}
uint32_t surface_class(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    return static_cast<uint32_t>(calls::call_s14(rdram, ctx, fn::surface_sound_class, id));
}
uint16_t class_sound(const uint8_t* rdram, uint32_t row, uint32_t surface_class) {
    return load_u16(rdram, datum(data::step_sound_class_table) + row * 12 + surface_class * 2);
}

}  // namespace

// get_anim_step_kind(triple): v0 = the step kind of the frame, or 0.
ZEPHR_FUNC void func_801DC250_58DCE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t animation = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x28);
    const uint32_t entry = find_entry(rdram, animation, datum(data::anim_step_table), 8);
    if (entry == 0) return return_s32(ctx, 0);
    for (uint32_t i = 0; i < 3; ++i)
        if (frame_hits(rdram, ctx, animation, load_u8(rdram, entry + 4 + i))) return return_s32(ctx, load_u8(rdram, entry + 7));
    return_s32(ctx, 0);
}

// lookup_anim_frame_value(triple, table): v0 = the entry's value when the
// frame hits one of its two frames, else 0.
ZEPHR_FUNC void func_801DC510_58DFA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t animation = arg_u32(ctx, 0), table = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    const uint32_t entry = find_entry(rdram, animation, table, 12);
    if (entry == 0) return return_s32(ctx, 0);
    if (frame_hits(rdram, ctx, animation, load_u16(rdram, entry + 4)) ||
        frame_hits(rdram, ctx, animation, load_u16(rdram, entry + 6)))
        return return_s32(ctx, load_u16(rdram, entry + 8));
    return_s32(ctx, 0);
}

// match_anim_frame_index(triple, table): v0 = 1, 2 or 3 for the entry's frame the frame hits, else 0.
ZEPHR_FUNC void func_801DC700_58E190(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t animation = arg_u32(ctx, 0), table = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    const uint32_t entry = find_entry(rdram, animation, table, 8);
    if (entry == 0) return return_s32(ctx, 0);
    for (uint32_t i = 0; i < 3; ++i)
        if (frame_hits(rdram, ctx, animation, load_u8(rdram, entry + 4 + i))) return return_s32(ctx, static_cast<int32_t>(i + 1));
    return_s32(ctx, 0);
}

// player_step_sound(triple, id*, scale*): the player's step sound of the frame.
ZEPHR_FUNC void func_801DCCB0_58E740(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t animation = arg_u32(ctx, 0), id = arg_u32(ctx, 1), scale = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x20);
    const uint32_t kind = step_kind(rdram, ctx, animation);
    const uint16_t surface = surface_id(rdram);
    switch (kind) {
        case 1:
            store_u16(rdram, id, surface);
            if (scaled_step_animation(animation_id(rdram, animation)))
                store_f32(rdram, scale, load_f32(rdram, datum(data::player_step_scale)));
            break;
        case 2:
        case 3: {
            if (kind == 2) store_f32(rdram, scale, heavy_step_scale);
            const uint32_t c = surface_class(rdram, ctx, surface);
            store_u16(rdram, id, c < 4 ? class_sound(rdram, 0, c) : surface);
            break;
        }
        default: store_u16(rdram, id, 0); break;
    }
}

// actor_step_sound(triple, id*, scale*): another actor's step sound of the frame.
ZEPHR_FUNC void func_801DE464_58FEF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t animation = arg_u32(ctx, 0), id = arg_u32(ctx, 1), scale = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x20);
    const uint32_t kind = step_kind(rdram, ctx, animation);
    if (kind < 1 || kind > 3) return store_u16(rdram, id, 0);
    const uint16_t surface = surface_id(rdram);
    const uint32_t c = surface_class(rdram, ctx, surface);
    if (kind == 2) store_f32(rdram, scale, heavy_step_scale);
    store_u16(rdram, id, c < 4 ? class_sound(rdram, kind == 1 ? 1 : 2, c) : surface);
    if (scaled_step_animation(animation_id(rdram, animation)))
        store_f32(rdram, scale, load_f32(rdram, datum(data::actor_step_scale)));
}

// task_step_sound(task, triple, id*, scale*): the player's or another actor's step sound.
ZEPHR_FUNC void func_801DE590_590020(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t animation = arg_u32(ctx, 1), id = arg_u32(ctx, 2), scale = arg_u32(ctx, 3);
    const bool player = task == calls::state_word(rdram, gs::character_task);
    calls::call_s14(rdram, ctx, player ? fn::player_step_sound : fn::actor_step_sound, animation, id, scale);
}

// task_step_sound_variant(task, triple, id*, scale*, variant): the step sound
// of the variant table. Step kinds above 3 have no column there: they give id 0.
ZEPHR_FUNC void func_801DE5E4_590074(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t animation = arg_u32(ctx, 1), id = arg_u32(ctx, 2), scale = arg_u32(ctx, 3);
    const uint32_t variant = arg_word(rdram, ctx, 4) & 0xFF;
    GuestFrame frame(ctx, 0x20);
    const uint32_t kind = step_kind(rdram, ctx, animation);
    if (kind == 0 || kind > 3) return store_u16(rdram, id, 0);
    if (kind == 2) store_f32(rdram, scale, heavy_step_scale);
    const uint32_t column = kind == 3 ? 2 : kind;
    const uint32_t row = task != calls::state_word(rdram, gs::character_task) ? 1 : 0;
    store_u16(rdram, id, load_u16(rdram, datum(data::step_variant_sound_table) + row * 16 + (variant % 3) * 4 +
                                              (column - 1) * 2));
    if (scaled_step_animation(animation_id(rdram, animation)))
        store_f32(rdram, scale, load_f32(rdram, datum(data::variant_step_scale)));
}

// play_anim_frame_sound_pair(triple, x, y, z, scale*, variant): v0 = the id of
// the frame's sound; at the third listed frame one sound plays at once and the
// scale grows for the one returned.
ZEPHR_FUNC void func_801DE6F4_590184(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t animation = arg_u32(ctx, 0);
    const Point at{std::bit_cast<float>(arg_u32(ctx, 1)), std::bit_cast<float>(arg_u32(ctx, 2)),
                   std::bit_cast<float>(arg_u32(ctx, 3))};
    const uint32_t scale = arg_word(rdram, ctx, 4);
    const uint32_t variant = arg_word(rdram, ctx, 5) & 1;
    GuestFrame frame(ctx, 0x38);
    const uint32_t ids = static_cast<uint32_t>(frame.at(0x28));
    for (uint32_t i = 0; i < 4; ++i) store_u16(rdram, ids + 2 * i, load_u16(rdram, datum(data::sound_pair_ids) + 2 * i));
    const uint32_t index = static_cast<uint32_t>(
        calls::call_s14(rdram, ctx, fn::match_anim_frame_index, animation, datum(data::sound_pair_index_table)));
    if (index == 0) return return_s32(ctx, 0);
    if (index == 3) play_at(rdram, ctx, at, load_u16(rdram, ids + variant * 4), load_f32(rdram, scale));
    store_f32(rdram, scale, static_cast<float>(static_cast<double>(load_f32(rdram, scale)) * 1.5));
    // The third frame of the second variant would read past the four ids: it gives no id.
    const uint32_t position = variant * 2 + index - 1;
    return_s32(ctx, position < 4 ? load_u16(rdram, ids + 2 * position) : 0);
}
