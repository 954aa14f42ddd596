// What the pause menu's sub-screens of this module share (status, catalogue,
// options): they run as state handlers on the four-way menu's own task,
// draw with sprites of the banks and plain rectangles appended to that
// task's object list and with the text slots, read the controller record
// the task names, and hand the task back to the menu through
// start_task_state5. Module words remember the first object of each group
// between frames.
#pragma once

#include "effect_system.h"

namespace velquora::section153::menu {

// Screen task fields.
inline constexpr uint32_t page = 0x91;            // s8
inline constexpr uint32_t page_changed = 0x94;    // u8
inline constexpr uint32_t entry_count = 0x95;     // u8
inline constexpr uint32_t row = 0x96;             // s8: first visible row, or the options' cursor
inline constexpr uint32_t choice = 0x97;          // s8: category, then topic
inline constexpr uint32_t controller = 0xA4;      // word: ControllerState address

// ControllerState fields and bits.
inline constexpr uint32_t pressed = 0x4, directions = 0xC;
inline constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_start = 0x1000;
inline constexpr uint16_t stick_up = 0x0800, stick_down = 0x0400, stick_left = 0x0200, stick_right = 0x0100;

// Sprite kind record fields (object word +0x30).
inline constexpr uint32_t sprite_y = 0x02, sprite_alpha = 0x0B;

// Module words.
inline constexpr uint32_t option_choices = 0x8038A950, entry_list = 0x8038A960;
inline constexpr uint32_t screen_title_object = 0x8038A99C, status_caption_object = 0x8038A9A0;
inline constexpr uint32_t status_page_digits_object = 0x8038A9A4, status_selector_object = 0x8038A9A8;
inline constexpr uint32_t entry_list_frame_object = 0x8038A9AC, category_box_object = 0x8038A9B0;
inline constexpr uint32_t category_label_object = 0x8038A9B4, topic_box_object = 0x8038A9B8;
inline constexpr uint32_t topic_marker_object = 0x8038A9BC, screen_arrow_object = 0x8038A9C0;
inline constexpr uint32_t slide_anchor_object = 0x8038A9C4, option_grid_object = 0x8038A9C8;
inline constexpr uint32_t category_label_entries = 0x80388C00;

// The menu's handlers the screens leave to.
inline constexpr uint32_t four_way_menu_setup = 0x801498CC, four_way_menu_leave = 0x8014AB48;
inline constexpr uint32_t object_array = 0x8008DA88;

inline constexpr uint32_t sound_cursor = 768, sound_confirm = 260;

inline uint32_t word(const uint8_t* rdram, uint32_t link_address) { return load_u32(rdram, module_address(link_address)); }
inline void set_word(uint8_t* rdram, uint32_t link_address, uint32_t value) {
    store_u32(rdram, module_address(link_address), value);
}
inline uint8_t module_byte(const uint8_t* rdram, uint32_t link_address) { return load_u8(rdram, module_address(link_address)); }

inline uint16_t sticks(const uint8_t* rdram, uint32_t task) {
    return load_u16(rdram, load_u32(rdram, task + controller) + directions);
}
inline uint16_t buttons(const uint8_t* rdram, uint32_t task) { return load_u16(rdram, load_u32(rdram, task + controller) + pressed); }

inline uint32_t array_object(const uint8_t* rdram, uint32_t index) { return load_u32(rdram, object_array + 4 * index); }
inline uint32_t next_object(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + object_rec::task_next);
}
inline uint32_t sprite_record(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + object_rec::small_record);
}
inline void set_visible(uint8_t* rdram, uint32_t object, bool shown) {
    if (!missing(object)) store_u8(rdram, object + object_rec::visible, shown ? 1 : 0);
}

// One sprite of spawn_bank_object.
struct Sprite {
    uint32_t flags;
    int32_t x, y;
    uint32_t width, height;
    uint32_t bank, entry;
    uint32_t s = 0, t = 0;
    uint32_t alpha = 255;
};

// A builder's creation counter byte, in its own guest frame.
class Builder {
public:
    Builder(uint8_t* rdram, zephr_context* ctx, uint32_t task) : rdram_(rdram), ctx_(ctx), task_(task), frame_(ctx, 0x20) {
        counter_ = static_cast<uint32_t>(frame_.at(0x18));
        store_u8(rdram_, counter_, 0);
    }
    // n: the task's object count now, the index of the next object made.
    uint32_t collect() { return collect_task_objects(rdram_, ctx_, task_); }
    // The sprite; true when it was made.
    bool sprite(const Sprite& s) {
        GuestFrame frame(ctx_, 0x38);
        return call_guest(rdram_, ctx_, s11::spawn_bank_object, task_, counter_, s.flags, s.x, s.y, s.width, s.height, s.s,
                          s.t, s.alpha, s.bank, s.entry) == 0;
    }
    // The sprite coloured with two palette entries (the task's last object).
    bool sprite(const Sprite& s, uint32_t colour1, uint32_t colour2) {
        if (!sprite(s)) return false;
        GuestFrame frame(ctx_, 0x18);
        call_guest(rdram_, ctx_, s11::set_indexed_object_colors, task_, colour1, colour2);
        return true;
    }
    // A plain rectangle.
    bool rectangle(int32_t x, int32_t y, uint32_t width, uint32_t height, uint32_t flags, uint32_t r, uint32_t g, uint32_t b,
                   uint32_t alpha) {
        GuestFrame frame(ctx_, 0x30);
        return call_guest(rdram_, ctx_, s11::spawn_object_one_color, task_, counter_, x, y, width, height, flags, r, g, b,
                          alpha) == 0;
    }
    // The object made just now (the last one after a refresh), 0 when the count says none was.
    uint32_t last() {
        const uint32_t n = collect();
        return n == 0 ? 0 : array_object(rdram_, n - 1);
    }
    // The first object of a group whose count before it was n, 0 when none of the group was made.
    uint32_t first_since(uint32_t n) { return collect() > n ? array_object(rdram_, n) : 0; }

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t task_;
    GuestFrame frame_;
    uint32_t counter_ = 0;
};

inline void set_colours(uint8_t* rdram, zephr_context* ctx, uint32_t object, uint32_t colour1, uint32_t colour2) {
    if (missing(object)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_object_colors_from_palette, object, colour1, colour2);
}
// blend_object_colors(object, step, phase slot 0, a1; b1, a2, b2).
inline void pulse(uint8_t* rdram, zephr_context* ctx, uint32_t object, uint32_t step, uint32_t a1, uint32_t b1, uint32_t a2,
                  uint32_t b2) {
    if (missing(object)) return;
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s11::blend_object_colors, object, step, 0u, a1, b1, a2, b2);
}
// The arrows' pulse, palette entries (26, 1) and (3, 26).
inline void pulse_arrow(uint8_t* rdram, zephr_context* ctx, uint32_t object, uint32_t step) {
    pulse(rdram, ctx, object, step, 26, 1, 3, 26);
}
inline void destroy_object(uint8_t* rdram, zephr_context* ctx, uint32_t object) {
    if (missing(object)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_object, object);
}
inline void destroy_chain(uint8_t* rdram, zephr_context* ctx, uint32_t object) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::destroy_object_chain, object);
}
inline void fade_chain(uint8_t* rdram, zephr_context* ctx, uint32_t object) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::fade_out_object_chain, object);
}
inline void play(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound_alt, sound);
}
inline void clear_text_from(uint8_t* rdram, zephr_context* ctx, uint32_t first_slot) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::clear_text_lines_from, first_slot);
}
// print_text(slot, x, y, the module's format, the further words on the stack).
template <typename... Words>
void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, int32_t x, int32_t y, uint32_t format, Words... words) {
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, s6::print_text, slot, x, y, module_address(format), static_cast<uint32_t>(words)...);
}
inline bool resource_loaded(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t resource) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::request_resource_load_checked, task, resource, 0u) != 0;
}

// The two exits: B back to the four-way menu (the caller has destroyed its
// objects and blanked its text), START out of the pause screen.
inline void back_to_menu(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t hook) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::start_task_state5, task, four_way_menu_setup, hook, 0u);
}
inline void leave_pause_screen(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t hook) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::clear_all_text_and_objects, task);
    call_guest(rdram, ctx, s11::start_task_state5, task, four_way_menu_leave, hook, 1u);
}

}  // namespace velquora::section153::menu
