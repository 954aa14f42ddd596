// The two-player set-up screen's records and what its handlers share: the
// screen variables (BSS from 0x801CFD70 and three words of the module's
// initialised data), the module tables it reads, controller p's halfwords
// and the small object helpers. p is always byte +0x90 of the running task.
#pragma once

#include <cstdint>

#include "menu_calls.h"
#include "zephr/convert.h"

namespace velquora::section57::two_player {

using namespace velquora::section57::calls;

// Screen variables (zero when the module is loaded).
inline constexpr uint32_t light_sweep_slot = 0x801CFD70;  // 4 x u8 busy bytes
inline constexpr uint32_t panel_task = 0x801CFD78;        // + 4p
inline constexpr uint32_t panel_root = 0x801CFD80;        // + 4p
inline constexpr uint32_t panel_items = 0x801CFD88;       // + 4p
inline constexpr uint32_t panel_arrows = 0x801CFD90;      // + 4p
inline constexpr uint32_t panel_badge = 0x801CFD98;       // + 4p
inline constexpr uint32_t choice_picture = 0x801CFDA0;
inline constexpr uint32_t panel_badge_index = 0x801CFDA4;  // + p
inline constexpr uint32_t panel_row = 0x801CFDA6;          // + p, s8: 1 figure, 2 adjustment, 3 confirm, 4 quit
inline constexpr uint32_t figure_variant = 0x801CFDA8;     // + p
inline constexpr uint32_t figure_id = 0x801CFDAC;          // + 2p
inline constexpr uint32_t variant_count = 0x801CFDB0;      // + p
inline constexpr uint32_t player_ready = 0x801CFDB8;       // + 4p
inline constexpr uint32_t choice_index = 0x801CFDC0;
// Initialised data of the module.
inline constexpr uint32_t player_adjust = 0x801CD0C8;  // + p, s8
inline constexpr uint32_t quit_requested = 0x801CD0CC;
inline constexpr uint32_t last_confirmed_player = 0x801CD0D0;

// Module tables.
inline constexpr uint32_t panel_position = 0x801CCF68;  // + 12p, 3 x f32
inline constexpr uint32_t figure_position = 0x801CD094;  // 3 x f32, also the light sweeps' centre
inline constexpr uint32_t panel_descriptor = 0x801CD100;
inline constexpr uint32_t figure_loader_descriptor = 0x801CD114;
inline constexpr uint32_t sparkle_descriptor = 0x801CD128;
inline constexpr uint32_t glow_descriptor = 0x801CD13C;
inline constexpr uint32_t light_sweep_spawner_descriptor = 0x801CD150;
inline constexpr uint32_t effect_object_descriptor = 0x801CD178;  // + 16p
inline constexpr uint32_t object_template = 0x80164F40;           // segment-2 object descriptor

inline constexpr uint32_t panel_bank = 553;
inline constexpr uint32_t tagged = 0x40000000;  // display-data words are stored with bit 30 set

// Task fields.
inline constexpr uint32_t player_byte = 0x90;
inline constexpr uint32_t frame_count = 0x3C;  // u16
inline constexpr uint32_t actor_record = 0x5C;

// Controller p: newly pressed and pressed-or-repeated buttons.
inline constexpr uint32_t pad_new = 0x80089478;
inline constexpr uint32_t pad_repeat = 0x80089480;
inline constexpr uint32_t pad_stride = 32;
inline constexpr uint16_t dpad_left = 0x0200;
inline constexpr uint16_t dpad_right = 0x0100;

inline uint8_t player_of(const uint8_t* rdram, uint32_t task_node) { return load_u8(rdram, task_node + player_byte); }
inline uint16_t new_buttons(const uint8_t* rdram, uint32_t p) { return load_u16(rdram, pad_new + pad_stride * p); }
inline uint16_t repeat_buttons(const uint8_t* rdram, uint32_t p) { return load_u16(rdram, pad_repeat + pad_stride * p); }
inline int8_t row_of(const uint8_t* rdram, uint32_t p) { return load_s8(rdram, panel_row + p); }
inline uint32_t ready_of(const uint8_t* rdram, uint32_t p) { return load_u32(rdram, player_ready + 4 * p); }
// print_text's x that centres a line on player p's panel.
inline uint32_t panel_text_x(const uint8_t* rdram, uint32_t p) {
    return static_cast<uint32_t>(1000 + zephr::trunc_to_s32(load_f32(rdram, panel_position + 12 * p)));
}

// The record at object word +0x30 (the panel's objects, sprites and effects).
inline uint32_t second_record(const uint8_t* rdram, uint32_t obj) { return load_u32(rdram, obj + object::small_record); }
inline uint32_t next_object(const uint8_t* rdram, uint32_t obj) { return load_u32(rdram, obj + object::task_next); }
inline void or_word(uint8_t* rdram, uint32_t address, uint32_t bits) {
    store_u32(rdram, address, load_u32(rdram, address) | bits);
}
inline void set_scale(uint8_t* rdram, uint32_t record, float x, float y, float z) {
    set_vector(rdram, record + model_field::scale, x, y, z);
}

inline void colour1(uint8_t* rdram, zephr_context* ctx, uint32_t obj, uint32_t r, uint32_t gr, uint32_t b, uint32_t a) {
    call_guest(rdram, ctx, s11::set_object_color1_rgba, obj, r, gr, b, a);
}
inline void colour2(uint8_t* rdram, zephr_context* ctx, uint32_t obj, uint32_t r, uint32_t gr, uint32_t b, uint32_t a) {
    call_guest(rdram, ctx, s11::set_object_color2_rgba, obj, r, gr, b, a);
}
// A colour from three table bytes and an alpha.
inline void colour1_from(uint8_t* rdram, zephr_context* ctx, uint32_t obj, uint32_t rgb, uint32_t a) {
    colour1(rdram, ctx, obj, load_u8(rdram, rgb), load_u8(rdram, rgb + 1), load_u8(rdram, rgb + 2), a);
}
inline void colour2_from(uint8_t* rdram, zephr_context* ctx, uint32_t obj, uint32_t rgb, uint32_t a) {
    colour2(rdram, ctx, obj, load_u8(rdram, rgb), load_u8(rdram, rgb + 1), load_u8(rdram, rgb + 2), a);
}

inline bool call_test(uint8_t* rdram, zephr_context* ctx, uint32_t address) { return call_result(rdram, ctx, address) != 0; }
inline bool conflict(uint8_t* rdram, zephr_context* ctx, uint32_t p) {
    return call_guest(rdram, ctx, fn(s57::other_player_confirmed_same_address), p) != 0;
}

// The five-word descriptor at `descriptor` handed to create_task_from_descriptor
// under the layer parent (game_state word +0x3C), layer byte 3.
inline uint32_t create_layer_task(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::create_task_from_descriptor, load_u32(rdram, game_state + 0x3C),
                                            load_u32(rdram, descriptor), load_u32(rdram, descriptor + 4),
                                            load_u32(rdram, descriptor + 8), load_u32(rdram, descriptor + 12),
                                            load_u32(rdram, descriptor + 16), 3u));
}

// A 16-byte object descriptor copied to the frame at `local`, its sort key and value changed.
inline uint32_t local_descriptor(uint8_t* rdram, const GuestFrame& frame, uint32_t offset, uint32_t source,
                                 uint32_t sort_key) {
    const uint32_t local = static_cast<uint32_t>(frame.at(offset));
    copy_guest_bytes(rdram, local, source, 16);
    store_u32(rdram, local + 4, sort_key);
    return local;
}

}  // namespace velquora::section57::two_player
