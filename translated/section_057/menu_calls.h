// What the menu module's functions share: its module words, the calls into
// the module itself (through the function map, so a mod's replacement and
// the module's own routines reached by address resolve the same way; the
// resident segments are called directly), text printing, controller 0 and the list screens'
// cursor steps.
//
// Section 57 always sits at its link address (0x801BF1A0), so its data and
// BSS are reached at their fixed addresses.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace velquora::section57::calls {

using namespace velquora::guest;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

inline constexpr uint32_t game_state = g::game_state;
inline constexpr uint32_t boot_descriptor = g::boot_descriptor_44090;
inline constexpr uint32_t object_array = g::task_object_array;
// Bit 0 enables the main menu's fifth entry; the value 1 selects its normal text.
inline constexpr uint32_t menu_enable_flags = g::memory_not_4mb;

// Task fields of the module's chains.
inline constexpr uint32_t title_counter = 0x3C;  // u16 frame counter of the title main task
inline constexpr uint32_t task_byte_90 = 0x90;   // the fade task's signed step

// Controller 0's halfwords.
inline constexpr uint32_t pad0_held = 0x80089476;
inline constexpr uint32_t pad0_new = 0x80089478;
inline constexpr uint32_t pad0_repeat = 0x80089480;
inline constexpr uint16_t button_a = 0x8000;
inline constexpr uint16_t button_b = 0x4000;
inline constexpr uint16_t confirm_buttons = 0xB000;  // A, Z, START
inline constexpr uint16_t any_button = 0xF000;
inline constexpr uint16_t dpad_up = 0x0800;
inline constexpr uint16_t dpad_down = 0x0400;
inline constexpr uint32_t menu_repeat_masks = 0x0C000C0C;

inline constexpr uint32_t centred = 2000;  // print_text's x that centres a line

inline zephr_func_t* fn(uint32_t address) { return LOOKUP_FUNC(address); }

inline uint32_t word(const uint8_t* rdram, uint32_t address) { return load_u32(rdram, address); }
inline void set_word(uint8_t* rdram, uint32_t address, uint32_t value) { store_u32(rdram, address, value); }

// The frame every handler of the module opens: room for a call's stack
// arguments (set_camera_goal passes 13 words from sp + 0x10) and a few locals.
inline constexpr uint32_t frame_size = 0x80;
inline constexpr uint32_t local_byte = 0x60;  // a byte local whose address is passed on

inline void set_handler(uint8_t* rdram, zephr_context* ctx, uint32_t task_node, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task_node, handler);
}
inline void call0(uint8_t* rdram, zephr_context* ctx, uint32_t address) { call_guest(rdram, ctx, fn(address)); }
inline int32_t call_result(uint8_t* rdram, zephr_context* ctx, uint32_t address) {
    return call_guest(rdram, ctx, fn(address));
}

// print_text(slot, x, y, text) and the form with one or more format arguments.
inline void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t x, uint32_t y, uint32_t text) {
    call_guest(rdram, ctx, s6::print_text, slot, x, y, text);
}
template <typename... Args>
inline void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t x, uint32_t y, uint32_t text,
                  Args... format_arguments) {
    call_guest(rdram, ctx, s6::print_text, slot, x, y, text, static_cast<uint32_t>(format_arguments)...);
}

inline void play_sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) { call_guest(rdram, ctx, s6::play_sound, id); }

// request_game_mode(mode, scene, a2, a3, fifth); the result is not used.
inline void request_mode(uint8_t* rdram, zephr_context* ctx, uint32_t mode, uint32_t scene, uint32_t a2,
                         uint32_t a3, uint32_t fifth) {
    call_guest(rdram, ctx, s11::request_game_mode, mode, scene, a2, a3, fifth);
}

// Destroys the task a module word names, when it names one, and clears the word.
inline void destroy_and_clear(uint8_t* rdram, zephr_context* ctx, uint32_t word_address) {
    const uint32_t t = word(rdram, word_address);
    if (!missing(t)) call_guest(rdram, ctx, s6::destroy_task, t);
    set_word(rdram, word_address, 0);
}

inline uint16_t pressed(uint8_t* rdram, zephr_context* ctx) {
    return static_cast<uint16_t>(call_result(rdram, ctx, s57::pad0_pressed_address));
}
inline uint16_t repeat_pressed(uint8_t* rdram, zephr_context* ctx) {
    return static_cast<uint16_t>(call_result(rdram, ctx, s57::pad0_repeat_pressed_address));
}

// The list screens' cursor step over rows 0..last, wrapping: up first, then
// down, each from the repeat halfword read afresh.
inline uint8_t step_list_cursor(uint8_t* rdram, zephr_context* ctx, uint8_t cursor, uint8_t last) {
    if (repeat_pressed(rdram, ctx) & dpad_up) cursor = cursor == 0 ? last : static_cast<uint8_t>(cursor - 1);
    if (repeat_pressed(rdram, ctx) & dpad_down) cursor = cursor == last ? 0 : static_cast<uint8_t>(cursor + 1);
    return cursor;
}
inline uint8_t sub_cursor(const uint8_t* rdram) { return load_u8(rdram, g::sub_menu_cursor); }
inline void set_sub_cursor(uint8_t* rdram, uint8_t value) { store_u8(rdram, g::sub_menu_cursor, value); }

// The marking argument of a value row: 2 on the current value, 6 elsewhere.
constexpr uint32_t mark(bool current) { return current ? 2 : 6; }

// The first object of the task's object array after collect_task_objects.
inline uint32_t collected_object(uint8_t* rdram, zephr_context* ctx, uint32_t task_node, uint32_t index = 0) {
    call_guest(rdram, ctx, s6::collect_task_objects, task_node);
    return word(rdram, object_array + 4 * index);
}

}  // namespace velquora::section57::calls
