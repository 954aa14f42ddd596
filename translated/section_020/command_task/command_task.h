// What the command task's states share: the pad and model fields of the
// work area, the button bits, state changes to handlers of this section, and
// the small calls every state makes (sounds, section-20 queries, the kernel's
// object count).
#pragma once

#include <cstdint>

#include "../command_hud/command_hud.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace velquora::section20::turn {

using namespace velquora::section20::hud;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;
namespace s156 = velquora::section_156;
using velquora::section20::rules::overlay_function;

// ControllerState fields and button bits.
namespace pad {
inline constexpr uint32_t held = 0x02, pressed = 0x04, stick_x = 0x06, stick_y = 0x08, repeat = 0x0C;
inline constexpr uint16_t right = 0x0100, left = 0x0200, a = 0x8000, b = 0x4000, z = 0x2000, r = 0x0010;
inline constexpr uint16_t c_up = 0x0008, c_right = 0x0001, c_down = 0x0004, c_left = 0x0002;
}  // namespace pad

// GameTask fields.
inline constexpr uint32_t task_first_child = 0x08, task_handler = 0x1C, task_objects = 0x24, task_parent = 0x0C;
inline constexpr uint32_t task_halfword_3c = 0x3C, task_model = 0x5C;
// Object and kind-record fields.
inline constexpr uint32_t object_next = 0x10, object_visible = 0x22, object_kind = 0x30, kind_alpha = 0x0B;
// game_state fields.
inline constexpr uint32_t gs_side = 0x1030, gs_phase = 0x1031, gs_flag_1035 = 0x1035;
inline constexpr uint32_t gs_current_task = 0xDC, gs_other_task = 0xEC, gs_root_task = 0x3C;
// Combatant record fields.
inline constexpr uint32_t rec_status = 0x30, rec_status_byte = 0x31, rec_low_byte = 0x33, rec_state = 0x38;
inline constexpr uint32_t rec_cancel = 0x44, rec_technique = 0x2D4, rec_class = 0x2D8, rec_action = 0x2D9;
inline constexpr uint32_t model_kind = 0x74;

inline constexpr uint32_t sound_move = 768, sound_confirm = 260;
inline constexpr uint16_t commit_wait = 32;

inline uint16_t pad_u16(const uint8_t* rdram, uint32_t t, uint32_t field) {
    return load_u16(rdram, load_u32(rdram, t + task::pad) + field);
}
inline bool repeated(const uint8_t* rdram, uint32_t t, uint16_t bits) { return (pad_u16(rdram, t, pad::repeat) & bits) != 0; }
inline bool pressed(const uint8_t* rdram, uint32_t t, uint16_t bits) { return (pad_u16(rdram, t, pad::pressed) & bits) != 0; }

inline uint8_t side_byte(const uint8_t* rdram) { return load_u8(rdram, g::game_state + gs_side); }
inline uint32_t game_word(const uint8_t* rdram, uint32_t offset) { return load_u32(rdram, g::game_state + offset); }

// The model kind byte of the combatant the task works for (0 when the model record is missing).
inline uint8_t kind_of(const uint8_t* rdram, uint32_t t) {
    const uint32_t model = load_u32(rdram, t + task::model_record);
    return missing(model) ? 0 : load_u8(rdram, model + model_kind);
}
inline bool player_kind(const uint8_t* rdram, uint32_t t) { return kind_of(rdram, t) <= 2; }

inline void set_u8(uint8_t* rdram, uint32_t t, uint32_t field, int32_t value) {
    store_u8(rdram, t + field, static_cast<uint8_t>(value));
}
inline uint8_t data_u8(const uint8_t* rdram, uint32_t datum) { return load_u8(rdram, section20_data(datum)); }
inline void set_data_u8(uint8_t* rdram, uint32_t datum, int32_t value) {
    store_u8(rdram, section20_data(datum), static_cast<uint8_t>(value));
}

// Calls with a frame of their own for the callee's argument area.
template <typename... Args>
int32_t call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, Args... args) {
    GuestFrame frame(ctx, 0x40);
    return call_guest(rdram, ctx, function, args...);
}
// A function of this section (or of a module loaded beside it) by its address.
template <typename... Args>
int32_t call20(uint8_t* rdram, zephr_context* ctx, uint32_t address, Args... args) {
    return call(rdram, ctx, overlay_function(address), args...);
}

inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t handler) {
    call(rdram, ctx, s6::set_task_handler, t, section20_data(handler));
}
inline void sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) { call(rdram, ctx, s6::play_sound_alt, id); }
inline bool query(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t t) {
    return call20(rdram, ctx, address, t) != 0;
}
inline uint32_t object_count(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    return static_cast<uint32_t>(call(rdram, ctx, s6::collect_task_objects, t));
}
inline void clear_text(uint8_t* rdram, zephr_context* ctx, uint32_t count) { call(rdram, ctx, s11::clear_text_lines, count); }

// spawn_bank_object with its scratch byte in this frame.
struct BankObject {
    uint32_t flags;
    int32_t x, y;
    uint32_t width, height, word_1c, word_20, alpha, bank, entry;
};
inline int32_t spawn_bank(uint8_t* rdram, zephr_context* ctx, uint32_t t, const BankObject& o) {
    GuestFrame frame(ctx, 0x48);
    const uint32_t scratch = static_cast<uint32_t>(frame.at(0x40));
    store_u8(rdram, scratch, 0);
    return call_guest(rdram, ctx, s11::spawn_bank_object, t, scratch, o.flags, static_cast<uint32_t>(o.x),
                      static_cast<uint32_t>(o.y), o.width, o.height, o.word_1c, o.word_20, o.alpha, o.bank, o.entry);
}

// The same, answering the new object: the object array's entry at the task's
// object count before the spawn (0 when none was made).
inline uint32_t spawn_bank_object_of(uint8_t* rdram, zephr_context* ctx, uint32_t t, const BankObject& o) {
    const uint32_t index = object_count(rdram, ctx, t);
    if (spawn_bank(rdram, ctx, t, o) != 0 || object_count(rdram, ctx, t) <= index) return 0;
    return load_u32(rdram, g::task_object_array + 4 * index);
}

// The alpha byte of an object's kind record (0 when the object or its record is missing).
inline uint32_t alpha_address(const uint8_t* rdram, uint32_t object) {
    const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + object_kind);
    return missing(kind) ? 0 : kind + kind_alpha;
}
inline uint8_t alpha_of(const uint8_t* rdram, uint32_t object) {
    const uint32_t a = alpha_address(rdram, object);
    return missing(a) ? 0 : load_u8(rdram, a);
}
inline void set_alpha(uint8_t* rdram, uint32_t object, int32_t value) {
    const uint32_t a = alpha_address(rdram, object);
    if (!missing(a)) store_u8(rdram, a, static_cast<uint8_t>(value));
}
inline void set_visible(uint8_t* rdram, uint32_t object, bool shown) {
    if (!missing(object)) store_u8(rdram, object + object_visible, shown ? 1 : 0);
}

// The combatant task of the acting side (by the side byte) and of the other side.
inline uint32_t acting_combatant_task(const uint8_t* rdram) {
    return game_word(rdram, side_byte(rdram) == 0 ? gs_current_task : gs_other_task);
}

}  // namespace velquora::section20::turn
