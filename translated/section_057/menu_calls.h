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
#include <initializer_list>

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

// The fields of a model's record that the module's set-ups write (the kind
// record at object word +0x2C, or the second record at +0x30).
namespace model_field {
inline constexpr uint32_t position = 0x04;
inline constexpr uint32_t rotation_x = 0x10, rotation_y = 0x12, rotation_z = 0x14;
inline constexpr uint32_t scale = 0x18;
inline constexpr uint32_t draw_flags = 0x24;
inline constexpr uint32_t display_data = 0x30;  // the model data or display-list address
inline constexpr uint32_t colour1 = 0x48, colour2 = 0x4C;
}  // namespace model_field

inline uint16_t counter(const uint8_t* rdram, uint32_t t) { return load_u16(rdram, t + title_counter); }
inline void set_counter(uint8_t* rdram, uint32_t t, uint16_t value) { store_u16(rdram, t + title_counter, value); }
// One frame of a countdown: true when it read 0 (the caller acts), else one less.
inline bool countdown_ended(uint8_t* rdram, uint32_t t) {
    if (counter(rdram, t) == 0) return true;
    set_counter(rdram, t, static_cast<uint16_t>(counter(rdram, t) - 1));
    return false;
}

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

// Steps 1..3 of a list screen's run handler: the cursor over rows 0..last
// and the highlight line at top + 10 x cursor; gives the cursor.
inline uint8_t run_list_cursor(uint8_t* rdram, zephr_context* ctx, uint8_t last, uint32_t x, uint32_t top,
                               uint32_t highlight_text) {
    const uint8_t cursor = step_list_cursor(rdram, ctx, sub_cursor(rdram), last);
    set_sub_cursor(rdram, cursor);
    print(rdram, ctx, 0, x, top + 10u * cursor, highlight_text);
    return cursor;
}
// Steps 4 and 5 read the pressed halfword afresh each.
inline bool back_pressed(uint8_t* rdram, zephr_context* ctx) { return (pressed(rdram, ctx) & button_b) != 0; }
inline bool confirm_pressed(uint8_t* rdram, zephr_context* ctx) { return (pressed(rdram, ctx) & confirm_buttons) != 0; }

// The slots a screen leaves blank, rewritten with the screen's short texts at (0, 0).
inline void blank_slots(uint8_t* rdram, zephr_context* ctx, uint32_t first_slot, std::initializer_list<uint32_t> texts) {
    uint32_t slot = first_slot;
    for (uint32_t text : texts) print(rdram, ctx, slot++, 0, 0, text);
}

// set_camera_goal with the menu's kind 1, speeds 3.0 and last four words.
struct CameraGoal {
    uint32_t tag, tag_number;
    float eye_x, eye_y, eye_z, target_x, target_y, target_z;
};
inline void camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const CameraGoal& goal) {
    call_guest(rdram, ctx, s11::set_camera_goal, goal.tag, goal.tag_number, owner, 0u, 1u, 3.0f, goal.eye_x,
               goal.eye_y, goal.eye_z, 3.0f, goal.target_x, goal.target_y, goal.target_z, 0.0f, 30.0f, 0xFFFFFFFFu,
               0xFFFFFFFFu);
}

inline uint32_t create_child(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, descriptor));
}
inline void begin_fade(uint8_t* rdram, zephr_context* ctx, int8_t step) {
    call_guest(rdram, ctx, fn(s57::begin_title_fade_address), static_cast<uint32_t>(static_cast<uint8_t>(step)));
}
inline void release_fade(uint8_t* rdram, zephr_context* ctx, int8_t step) {
    call_guest(rdram, ctx, fn(s57::release_title_fade_address), static_cast<uint32_t>(static_cast<uint8_t>(step)));
}
inline uint8_t fade_state(const uint8_t* rdram) { return load_u8(rdram, g::title_fade_state); }
inline void back_to_menu(uint8_t* rdram, zephr_context* ctx, uint32_t title) {
    set_handler(rdram, ctx, title, s57::back_to_main_menu_address);
}

// A handler that calls one routine and moves its task (a0) on to `next`.
inline void call_then_install(uint8_t* rdram, zephr_context* ctx, zephr_func_t* routine, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, routine);
    set_handler(rdram, ctx, t, next);
}

inline void set_vector(uint8_t* rdram, uint32_t at, float x, float y, float z) {
    store_f32(rdram, at, x);
    store_f32(rdram, at + 4, y);
    store_f32(rdram, at + 8, z);
}

// The marking argument of a value row: 2 on the current value, 6 elsewhere.
constexpr uint32_t mark(bool current) { return current ? 2 : 6; }

// The first object of the task's object array after collect_task_objects.
inline uint32_t collected_object(uint8_t* rdram, zephr_context* ctx, uint32_t task_node, uint32_t index = 0) {
    call_guest(rdram, ctx, s6::collect_task_objects, task_node);
    return word(rdram, object_array + 4 * index);
}

// The nine-piece banner of bank 552 at y 86 (pieces 0..7 32 wide, the ninth
// 16), each piece given the colours (13, 13) when `coloured`.
inline void spawn_nine_piece_banner(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const GuestFrame& frame,
                                    bool coloured) {
    for (uint32_t k = 0; k < 9; ++k) {
        call_guest(rdram, ctx, s11::spawn_bank_object, owner, static_cast<uint32_t>(frame.at(local_byte)), 102u,
                   k == 8 ? 280u : 24u + 32u * k, 86u, k == 8 ? 16u : 32u, 64u, 0u, 0u, 0u, 552u, k);
        if (coloured) call_guest(rdram, ctx, s11::set_indexed_object_colors, owner, 13u, 13u);
    }
}
// The first `n` objects of the task's list in the draw pass (half-word +0x28 = 0x100).
inline void show_first_objects(uint8_t* rdram, uint32_t owner, uint32_t n) {
    uint32_t o = load_u32(rdram, owner + task::first_object);
    for (uint32_t i = 0; i < n && !missing(o); ++i, o = load_u32(rdram, o + object::task_next))
        store_u16(rdram, o + object::pass_mask, 0x100);
}
// Text window `window` over the screen with border 8 and shade `shade`.
inline void screen_window(uint8_t* rdram, zephr_context* ctx, uint32_t window, uint32_t spec, uint32_t shade) {
    call_guest(rdram, ctx, s6::set_text_window, window, spec, 8u, 8u, 304u, 224u, 8u, 0u, 0u, 0u, shade, 0u, 0u, 0u,
               shade);
}

// A banner handler of the list screens: the coloured nine-piece banner in the
// draw pass, window 0 with `spec`, then `next`.
inline void banner_screen_handler(uint8_t* rdram, zephr_context* ctx, uint32_t spec, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    spawn_nine_piece_banner(rdram, ctx, t, frame, true);
    show_first_objects(rdram, t, 9);
    screen_window(rdram, ctx, 0, spec, 255);
    set_handler(rdram, ctx, t, next);
}

}  // namespace velquora::section57::calls
