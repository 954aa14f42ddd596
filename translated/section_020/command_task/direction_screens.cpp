// The direction screens: a ring of eight markers (or a pair a quarter turn
// to either side) around a combatant in the scene, stepped with the
// auto-repeated direction buttons, left with B for the choice menu and
// committed with A into the own record as class 14.
#include "command_task.h"

using namespace velquora::section20::turn;

namespace {

constexpr uint32_t repeat_mask = 0x0F000000, repeat_delay = 8, repeat_interval = 2;
constexpr uint32_t marker_bank = 544, marker_entry = 0, marker_colour = 13;
constexpr uint32_t descriptor_size = 16, draw_bits = 0x300, kseg_flag = 0x40000000;
constexpr uint32_t kind_flags = 0x24, kind_model = 0x30, kind_model_second = 0x34;
constexpr uint32_t kind_x = 0x04, kind_y = 0x08, kind_z = 0x0C, kind_word_10 = 0x10, kind_yaw = 0x12, kind_word_14 = 0x14;
constexpr uint32_t kind_scale = 0x18, object_kind_record = 0x2C;
constexpr uint32_t class_direction = 14;

struct Screen {
    uint32_t markers;
    int32_t yaw_step, yaw_start;
    uint32_t scale, tag_entry;
    int32_t x, y;
    uint32_t input_state;
};
constexpr Screen ring{8, 1024, 0, g::ring_marker_scale, 12, 0, -20, s20::direction_ring_input_state_address};
constexpr Screen pair{2, 4096, -2048, g::pair_marker_scale, 15, -70, 0, s20::direction_pair_input_state_address};

// The object the markers stand around: the player object on side 1, else
// the first object of the task that the model record named by the word at
// game_state+0x448 leads to.
uint32_t centre_object(const uint8_t* rdram) {
    if (side_byte(rdram) == 1) return game_word(rdram, 0xE0);
    const uint32_t model = game_word(rdram, 0x448);
    const uint32_t task = missing(model) ? 0 : load_u32(rdram, model);
    return missing(task) ? 0 : load_u32(rdram, task + task_objects);
}

void build(uint8_t* rdram, zephr_context* ctx, const Screen& s) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    const uint32_t descriptor = static_cast<uint32_t>(frame.at(0x18));
    copy_guest_bytes(rdram, descriptor, g::direction_marker_descriptor, descriptor_size);
    call(rdram, ctx, s11::destroy_task_objects, t);
    call(rdram, ctx, s6::set_button_repeat, repeat_mask, repeat_delay, repeat_interval, uint32_t{side_byte(rdram) ^ 1u});
    const bool expanded = call(rdram, ctx, s11::is_expanded_and_option_1) != 0;
    const uint32_t centre = centre_object(rdram);
    const uint32_t centre_kind = missing(centre) ? 0 : load_u32(rdram, centre + object_kind_record);
    for (uint32_t i = 0; i < s.markers; ++i) {
        const uint32_t marker = static_cast<uint32_t>(call(rdram, ctx, s6::create_object, t, descriptor));
        object_count(rdram, ctx, t);
        call(rdram, ctx, s11::set_indexed_object_bank_entry, t, i, marker_bank, marker_entry);
        const uint32_t kind = missing(marker) ? 0 : load_u32(rdram, marker + object_kind);
        // A marker the pool could not make is left out; the others keep their places.
        if (missing(kind)) continue;
        store_u32(rdram, kind + kind_flags, load_u32(rdram, kind + kind_flags) | draw_bits);
        if (expanded) {
            store_u32(rdram, kind + kind_model, section20_data(g::direction_marker_model_expanded) | kseg_flag);
            store_u32(rdram, kind + kind_model_second, section20_data(g::direction_marker_model_second) | kseg_flag);
        } else {
            store_u32(rdram, kind + kind_model, section20_data(g::direction_marker_model) | kseg_flag);
        }
        call(rdram, ctx, s11::set_object_colors_from_palette, marker, marker_colour, marker_colour);
        if (!missing(centre_kind)) {
            store_f32(rdram, kind + kind_x, load_f32(rdram, centre_kind + kind_x));
            store_f32(rdram, kind + kind_y, load_f32(rdram, centre_kind + kind_y) + 1.0f);
            store_f32(rdram, kind + kind_z, load_f32(rdram, centre_kind + kind_z));
            store_u16(rdram, kind + kind_yaw,
                      static_cast<uint16_t>(load_u16(rdram, centre_kind + kind_yaw) + static_cast<int32_t>(i) * s.yaw_step +
                                            s.yaw_start));
        }
        const uint32_t scale = section20_data(s.scale);
        store_f32(rdram, kind + kind_scale, load_f32(rdram, scale + 8));
        store_f32(rdram, kind + kind_scale + 4, load_f32(rdram, scale + 4));
        store_f32(rdram, kind + kind_scale + 8, load_f32(rdram, scale));
        store_u16(rdram, kind + kind_word_10, 0);
        store_u16(rdram, kind + kind_word_14, 0);
    }
    const uint32_t bar = static_cast<uint32_t>(call20(rdram, ctx, s20::spawn_panel_bar_address, t, objects, 1u,
                                                      static_cast<uint32_t>(s.x), static_cast<uint32_t>(s.y), 1u, 3u));
    const uint32_t tag = static_cast<uint32_t>(call20(rdram, ctx, s20::spawn_panel_tag_address, t, objects, s.tag_entry,
                                                      static_cast<uint32_t>(s.x), static_cast<uint32_t>(s.y), 1u));
    store_u32(rdram, section20_data(g::chosen_bar_object), bar);
    store_u32(rdram, section20_data(g::chosen_tag_object), tag);
    store_u32(rdram, section20_data(g::trail_anchor_object), missing(bar) ? 0 : load_u32(rdram, bar + 0x14));
    store_u16(rdram, t + task::frame_count, 0);
    set_u8(rdram, t, task::new_rows, static_cast<int32_t>(s.markers));
    set_u8(rdram, t, task::cursor, 0);
    set_handler(rdram, ctx, t, s.input_state);
}

void input(uint8_t* rdram, zephr_context* ctx, const Screen& s, bool back_always) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    call20(rdram, ctx, s20::glide_chosen_bar_address, t, objects, s.tag_entry);
    const int32_t count = static_cast<int32_t>(s.markers);
    int32_t c = task_s8(rdram, t, task::cursor);
    if (repeated(rdram, t, pad::right)) {
        sound(rdram, ctx, sound_move);
        if (--c < 0) c = count - 1;
    } else if (repeated(rdram, t, pad::left)) {
        sound(rdram, ctx, sound_move);
        ++c;
    }
    set_u8(rdram, t, task::cursor, c % count);
    call20(rdram, ctx, s20::highlight_selected_rows_address, t, objects);
    if (pressed(rdram, t, pad::b) && (back_always || load_u8(rdram, t + task::facing_flag) != 0)) {
        call(rdram, ctx, s11::destroy_task_objects, t);
        set_handler(rdram, ctx, t, s20::build_command_choice_menu_address);
    }
    if (pressed(rdram, t, pad::a)) {
        sound(rdram, ctx, sound_confirm);
        set_handler(rdram, ctx, t, s20::commit_direction_choice_address);
    }
}

}  // namespace

// build_direction_ring(task, objects): eight markers an eighth turn apart.
ZEPHR_FUNC void func_80239048_5E9EA8(uint8_t* rdram, zephr_context* ctx) { build(rdram, ctx, ring); }

// build_direction_pair(task, objects): two markers a quarter turn to either side.
ZEPHR_FUNC void func_802393F8_5EA258(uint8_t* rdram, zephr_context* ctx) { build(rdram, ctx, pair); }

// direction_ring_input_state(task, objects): B returns only when the opening allowed it.
ZEPHR_FUNC void func_802397A8_5EA608(uint8_t* rdram, zephr_context* ctx) { input(rdram, ctx, ring, false); }

// direction_pair_input_state(task, objects): B always returns to the choice menu.
ZEPHR_FUNC void func_802398FC_5EA75C(uint8_t* rdram, zephr_context* ctx) { input(rdram, ctx, pair, true); }

// commit_direction_choice(task): the table, class 14 and the direction into the own record.
ZEPHR_FUNC void func_80239A18_5EA878(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t own = own_record(rdram, t);
    store_u32(rdram, own + rec_technique, load_u32(rdram, t + task::technique_table));
    store_u8(rdram, own + rec_class, class_direction);
    store_u8(rdram, own + rec_action, load_u8(rdram, t + task::cursor));
    set_handler(rdram, ctx, t, s20::mark_command_ready_address);
}
